#pragma once
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// What a command asks of the person in front of the program: message boxes, a question, one
// line of input, the file and folder choosers, and the busy mouse pointer. Every box is
// awaited: the window keeps serving events while it is open, and the command goes on when it
// closes. The windows implement this with Qt's standard dialogs; tests answer from a script.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    enum class Kind { Information, Error };

    // The message in a box with an OK button.
    virtual QCoro::Task<> Tell(Kind kind, QString message) = 0;
    // The question in a box with Yes and No; true for Yes.
    virtual QCoro::Task<bool> Ask(QString question) = 0;
    // A box with a caption, a prompt and one edit line holding text; the edited text, or
    // nothing when cancelled.
    virtual QCoro::Task<std::optional<QString>> Input(QString caption, QString prompt, QString text) = 0;

    struct Filechoice {
        QString title;
        QString folder;           // where the chooser starts
        QString name;             // the suggested file name
        QString filter;           // name filters, ";;" between them: "Importdateien (*.bin);;Alles (*)"
        QString extension;        // appended to a typed name without one (save only), without "."
        bool askoverwrite = true; // save only: the chooser asks before an existing file is chosen
    };
    // The full path of the chosen file, or nothing when cancelled. Pass a named Filechoice:
    // GCC 12 mishandles an aggregate built inside a co_await expression.
    virtual QCoro::Task<std::optional<QString>> Openfile(Filechoice choice) = 0;
    virtual QCoro::Task<std::optional<QString>> Savefile(Filechoice choice) = 0;
    // A folder at or below root (any folder when root is empty), starting at start; the
    // chosen folder, or nothing when cancelled.
    virtual QCoro::Task<std::optional<QString>> Choosefolder(QString title, QString root, QString start) = 0;

    // The busy pointer shows from the first Beginbusy to the matching last Endbusy; use
    // Busypointer rather than these.
    virtual void Beginbusy() = 0;
    virtual void Endbusy() = 0;
};

// Holds the busy pointer for its scope, also when an exception passes or a coroutine that
// holds it is destroyed.
class Busypointer {
public:
    explicit Busypointer(Dialogs &dialogs) : m_dialogs(dialogs) { m_dialogs.Beginbusy(); }
    ~Busypointer() { m_dialogs.Endbusy(); }
    Busypointer(const Busypointer &) = delete;
    Busypointer &operator=(const Busypointer &) = delete;

private:
    Dialogs &m_dialogs;
};
