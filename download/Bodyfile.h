#pragma once
#include "download/Fetch.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFuture>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>

// The temporary file of one GET's body, made in a disk thread (making a file waits for the
// file system's journal). It can be started while the body is already arriving: parts that
// come before the file exists wait in memory and follow in order; a failure to make the file
// is raised by the next Write, or by Made.
class Bodyfile {
public:
    Bodyfile(QString folder, QString name) : m_folder(std::move(folder)), m_name(std::move(name)) {}

    // Starts making the file; once.
    void Start();
    bool Started() const { return m_started; }
    // Waits until the file is made (starting it if need be) and writes what waited; raises the
    // failure to make it.
    QCoro::Task<> Made();
    // The part to the file, or kept until the file is made. Throws the failure to make it.
    void Write(QByteArrayView part);
    // The made file, with everything written (after Made).
    std::unique_ptr<Fetchedbody> Take() { return std::move(m_made->body); }

private:
    // Shared with the disk thread, which may outlive this object when a transfer fails.
    struct Shared {
        std::unique_ptr<Fetchedbody> body;
        std::exception_ptr failure;
    };
    bool Ready();

    QString m_folder;
    QString m_name;
    std::shared_ptr<Shared> m_made = std::make_shared<Shared>();
    QFuture<void> m_making;
    bool m_started = false;
    QByteArray m_waiting;
};
