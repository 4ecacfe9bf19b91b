#pragma once
#include "base/Dialogs.h"

class QDialog;
class QWidget;

// The dialogs of one window, with Qt's standard boxes and choosers. Each box is window-modal
// over its owner and titled like it, opened with open() and awaited, so the event loop goes
// on serving the program while it is shown. Texts are always plain text: file names and
// server answers are never rendered as rich text; a carriage return is a line break.
class Windowdialogs : public Dialogs {
public:
    explicit Windowdialogs(QWidget *owner) : m_owner(owner) {}

    QCoro::Task<> Tell(Kind kind, QString message) override;
    QCoro::Task<bool> Ask(QString question) override;
    QCoro::Task<std::optional<QString>> Input(QString caption, QString prompt, QString text) override;
    QCoro::Task<std::optional<QString>> Openfile(Filechoice choice) override;
    QCoro::Task<std::optional<QString>> Savefile(Filechoice choice) override;
    QCoro::Task<std::optional<QString>> Choosefolder(QString title, QString root, QString start) override;
    void Beginbusy() override;
    void Endbusy() override;

private:
    QCoro::Task<std::optional<QString>> Choosefile(Filechoice choice, bool save);

    // The window the boxes stand over: the owner, or while it is hidden the nearest shown
    // window above it.
    QWidget *Owner() const;
    QWidget *m_owner;
};

// Shows dialog window-modal and waits until it is closed; its result code. The dialog must
// outlive the wait by a turn of the event loop: the answer arrives queued.
QCoro::Task<int> Openandwait(QDialog *dialog);

// True when path is folder or lies below it (both absolute; an empty folder holds everything).
bool Isinside(const QString &path, const QString &folder);
