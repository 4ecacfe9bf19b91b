#include "download/Bodyfile.h"

#include "base/Diskthreads.h"

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

void Bodyfile::Start() {
    if (m_started)
        return;
    m_started = true;
    m_making = QtConcurrent::run(&Diskthreads(), [made = m_made, folder = m_folder, name = m_name] {
        try {
            made->body = std::make_unique<Fetchedbody>(folder, name);
        } catch (...) {
            made->failure = std::current_exception();
        }
    });
}

bool Bodyfile::Ready() {
    if (!m_started || !m_making.isFinished())
        return false;
    // Finished: what the disk thread wrote is visible here from now on.
    if (m_made->failure)
        std::rethrow_exception(m_made->failure);
    if (!m_waiting.isEmpty()) {
        m_made->body->Write(m_waiting);
        m_waiting.clear();
    }
    return true;
}

QCoro::Task<> Bodyfile::Made() {
    Start();
    // A named value: GCC 12 mishandles a temporary made inside a co_await expression.
    QFuture<void> making = m_making;
    co_await making;
    Ready();
}

void Bodyfile::Write(QByteArrayView part) {
    if (Ready())
        m_made->body->Write(part);
    else
        m_waiting.append(part.data(), part.size());
}
