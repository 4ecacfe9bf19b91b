#pragma once
#include <QTest>

#include <csignal>
#include <sys/resource.h>

// For its scope, a write that would make any file of this process larger than the limit
// fails with EFBIG, as writes on a full disk fail with ENOSPC: the first bytes of a file land,
// the rest is refused. A real fault of the system, not a mock.
class Filesizelimit {
public:
    explicit Filesizelimit(rlim_t bytes) {
        m_handler = std::signal(SIGXFSZ, SIG_IGN); // the write fails instead of killing
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &m_old) == 0);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &limit) == 0);
    }
    ~Filesizelimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }
    Filesizelimit(const Filesizelimit &) = delete;
    Filesizelimit &operator=(const Filesizelimit &) = delete;

private:
    rlimit m_old{};
    void (*m_handler)(int) = SIG_DFL;
};
