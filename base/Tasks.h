#pragma once
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

// Lets the event loop serve pending events (repaint, Cancel, Esc) before the caller goes on.
QCoro::Task<> Letpendingeventsrun();

// Starts a task that nobody awaits. Whatever escapes it is handed to report as the text a
// person can read, never lost (an exception escaping a task that nobody awaits would
// otherwise vanish without a trace). Without a report the text goes to Qt's warning log.
using Failurereport = std::function<void(const QString &failure)>;
void Startdetached(QCoro::Task<> task, Failurereport report = {});

// Sets a flag for its scope and resets it, also when an exception passes or the coroutine
// holding it is destroyed.
class Flagscope {
public:
    explicit Flagscope(bool &flag) : m_flag(flag) { m_flag = true; }
    ~Flagscope() { m_flag = false; }
    Flagscope(const Flagscope &) = delete;
    Flagscope &operator=(const Flagscope &) = delete;

private:
    bool &m_flag;
};
