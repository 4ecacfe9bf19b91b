#include "base/Diskthreads.h"

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <exception>

namespace {
struct Diskpool : QThreadPool {
    Diskpool() { setMaxThreadCount(8); }
};
} // namespace

QThreadPool &Diskthreads() {
    static Diskpool pool;
    return pool;
}

QCoro::Task<> Offthread(std::function<void()> work) {
    std::exception_ptr failure;
    co_await QtConcurrent::run(&Diskthreads(), [&work, &failure] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    if (failure)
        std::rethrow_exception(failure);
}
