#include "base/Diskthreads.h"

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <exception>

namespace {
struct Diskpool : QThreadPool {
    Diskpool() { setMaxThreadCount(8); }
};
// One thread: its tasks run in the order they were started.
struct Writerpool : QThreadPool {
    Writerpool() {
        setMaxThreadCount(1);
        setExpiryTimeout(-1);
    }
};
} // namespace

QThreadPool &Diskthreads() {
    static Diskpool pool;
    return pool;
}

namespace {
QThreadPool &Writerthread() {
    static Writerpool pool;
    return pool;
}

QCoro::Task<> Runin(QThreadPool *pool, std::function<void()> work) {
    std::exception_ptr failure;
    co_await QtConcurrent::run(pool, [&work, &failure] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    if (failure)
        std::rethrow_exception(failure);
}
} // namespace

QCoro::Task<> Offthread(std::function<void()> work) {
    co_await Runin(&Diskthreads(), std::move(work));
}

QCoro::Task<> Inorder(std::function<void()> work) {
    co_await Runin(&Writerthread(), std::move(work));
}

void Waitforwrites() {
    Writerthread().waitForDone();
}
