/*
 * Shows messages, questions, inputs and file or folder choosers over one window, each as a
 * coroutine. A command builds its Qt dialog under the window Owner() finds, puts it in a Box and
 * awaits Openandwait(); the answer is read from the dialog before the Box leaves scope and
 * schedules the deletion. A cancelled input or chooser gives no value, which callers can tell from
 * an accepted empty text. The busy cursor works apart from the dialogs.
 */
#include "forms/Windowdialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>

#include <qcoro/qcorosignal.h>

namespace {

// The carriage return of a message text stands for a line break.
QString Linebreaks(QString text) {
    // The pair goes first: "a\r\nb" becomes one line feed, where replacing single returns first
    // would leave two.
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
}

// A dialog of the owner, released once the command has read its answer. (Not deleted on
// close: that would drop the awaited "finished" before it reaches the command.)
template <typename T> class Box {
public:
    explicit Box(T *dialog) : m_dialog(dialog) {}
    ~Box() {
        if (m_dialog)
            m_dialog->deleteLater();
    }
    Box(const Box &) = delete;
    Box &operator=(const Box &) = delete;
    T *operator->() const { return m_dialog.data(); }
    T *get() const { return m_dialog.data(); }

private:
    // The dialog is also a child of its owner window, which may delete it first; the pointer is
    // then null and the destructor leaves it alone.
    QPointer<T> m_dialog;
};

// The owner must not be null, since its title is read here. The format is set to plain because Qt
// would otherwise detect markup in the message by itself.
QMessageBox *Makebox(QWidget *owner, QMessageBox::Icon icon, const QString &message,
                     QMessageBox::StandardButtons buttons) {
    auto *box = new QMessageBox(icon, owner->windowTitle(), Linebreaks(message), buttons, owner);
    box->setTextFormat(Qt::PlainText);
    return box;
}

std::optional<QString> Firstchosen(const QFileDialog *dialog, int result) {
    if (result != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(dialog->selectedFiles().constFirst());
}

} // namespace

QCoro::Task<int> Openandwait(QDialog *dialog) {
    dialog->open();
    co_return co_await qCoro(dialog, &QDialog::finished);
}

// Compares cleaned texts without asking the disk, so ".." is resolved but links are not. The added
// slash keeps siblings out: "/data/ab" starts with "/data/a" but not with "/data/a/". A root such
// as "/" already ends in one and gets no second.
bool Isinside(const QString &path, const QString &folder) {
    if (folder.isEmpty())
        return true;
    const QString inner = QDir::cleanPath(QDir::fromNativeSeparators(path));
    const QString outer = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    return inner == outer || inner.startsWith(outer.endsWith(u'/') ? outer : outer + u'/');
}

QWidget *Windowdialogs::Owner() const {
    // A box over a hidden window (the info dialog's update check started from the menu) would
    // stand in the screen's corner: it goes over the nearest shown window it belongs to.
    QWidget *owner = m_owner;
    // When no window up the chain is shown, the loop ends at the topmost one, so the result is
    // null only if m_owner is.
    while (owner && !owner->isVisible() && owner->parentWidget())
        owner = owner->parentWidget();
    return owner;
}

// The text is taken by value, here and in the other commands, because the coroutine outlives the
// caller's expression while it waits.
QCoro::Task<> Windowdialogs::Tell(Kind kind, QString message) {
    const auto icon = kind == Kind::Error ? QMessageBox::Critical : QMessageBox::Information;
    const Box box(Makebox(Owner(), icon, message, QMessageBox::Ok));
    co_await Openandwait(box.get());
}

QCoro::Task<bool> Windowdialogs::Ask(QString question) {
    const Box box(Makebox(Owner(), QMessageBox::Question, question, QMessageBox::Yes | QMessageBox::No));
    box->setDefaultButton(QMessageBox::Yes);
    // Closing the box with Esc counts as No, the only button Qt can take as its escape button.
    co_return co_await Openandwait(box.get()) == QMessageBox::Yes;
}

QCoro::Task<std::optional<QString>> Windowdialogs::Input(QString caption, QString prompt, QString text) {
    const Box box(new QInputDialog(Owner()));
    box->setWindowTitle(caption);
    box->setLabelText(prompt);
    box->setTextValue(text);
    if (co_await Openandwait(box.get()) != QDialog::Accepted)
        co_return std::nullopt;
    co_return box->textValue();
}

QCoro::Task<std::optional<QString>> Windowdialogs::Choosefile(Filechoice choice, bool save) {
    const Box dialog(new QFileDialog(Owner(), choice.title, choice.folder));
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile lets a name be typed that does not exist yet; ExistingFile refuses it.
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!choice.filter.isEmpty())
        dialog->setNameFilters(choice.filter.split(QLatin1String(";;")));
    if (!choice.extension.isEmpty())
        dialog->setDefaultSuffix(choice.extension);
    if (!choice.name.isEmpty())
        dialog->selectFile(choice.name);
    // The caller that turns this off has to ask about overwriting itself, as Exportlists() does
    // for two files at once.
    if (save && !choice.askoverwrite)
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
    const int result = co_await Openandwait(dialog.get());
    co_return Firstchosen(dialog.get(), result);
}

QCoro::Task<std::optional<QString>> Windowdialogs::Openfile(Filechoice choice) {
    return Choosefile(choice, false);
}

QCoro::Task<std::optional<QString>> Windowdialogs::Savefile(Filechoice choice) {
    return Choosefile(choice, true);
}

QCoro::Task<std::optional<QString>> Windowdialogs::Choosefolder(QString title, QString root, QString start) {
    const Box dialog(new QFileDialog(Owner(), title, start.isEmpty() ? root : start));
    dialog->setFileMode(QFileDialog::Directory);
    // setOptions() replaces the whole set, so it has to come before the single option added for a
    // root below.
    dialog->setOptions(QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
    if (!root.isEmpty()) {
        // Qt's own chooser, so that it can be held inside the root: leaving it leads back.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        QFileDialog *chooser = dialog.get();
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): a lambda, no parameter
        const auto holdinside = [chooser, root](const QString &entered) {
            if (!Isinside(entered, root))
                chooser->setDirectory(root);
        };
        QObject::connect(chooser, &QFileDialog::directoryEntered, chooser, holdinside);
    }
    const int result = co_await Openandwait(dialog.get());
    const std::optional<QString> chosen = Firstchosen(dialog.get(), result);
    // directoryEntered reports only folders that were navigated to, so the accepted path is
    // checked once more; one outside the root counts as cancelled. An empty root lets everything
    // pass.
    if (chosen && !Isinside(*chosen, root))
        co_return std::nullopt;
    co_return chosen;
}

// Qt stacks override cursors: each call needs its own Endbusy(), or the wait cursor stays.
void Windowdialogs::Beginbusy() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void Windowdialogs::Endbusy() {
    QApplication::restoreOverrideCursor();
}
