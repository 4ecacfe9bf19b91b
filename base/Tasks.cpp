/*
 * Yields to the event loop through a zero-length timer, and runs unawaited tasks inside a guarding
 * coroutine that turns an escaping exception into text.
 */
#include "base/Tasks.h"

#include "base/Error.h"

#include <QtDebug>

#include <qcoro/qcorotimer.h>

#include <chrono>

using namespace std::chrono_literals;

QCoro::Task<> Letpendingeventsrun() {
    co_await QCoro::sleepFor(0ms);
}

namespace {
// Both parameters are taken by value so that they live in the coroutine's frame after
// Startdetached has returned.
QCoro::Task<> Guarded(QCoro::Task<> task, Failurereport report) {
    QString failure;
    try {
        co_await std::move(task);
        co_return;
    } catch (const std::exception &error) {
        failure = Errortext(error);
    } catch (...) {
        failure = QStringLiteral("Unbekannter Fehler");
    }
    if (report)
        report(failure);
    else
        qWarning("%s", qUtf8Printable(failure));
}
} // namespace

void Startdetached(QCoro::Task<> task, Failurereport report) {
    // The guard runs on by itself; its frame goes when the task has ended.
    Guarded(std::move(task), std::move(report));
}
