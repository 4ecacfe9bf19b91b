/*
 * Drives the window dialogs by opening real Qt boxes over test widgets. A box test starts a local
 * coroutine that awaits one dialog call, finds the box among the children of a shown window,
 * checks its texts and then answers it. The coroutine resumes with the answer and sets a local
 * flag or optional, for which the test waits. These locals are captured by reference, so a test
 * has to stay in scope until its coroutine has ended. Two further tests cover the nested busy
 * pointer and the check whether a path lies inside a root folder.
 */
#include "forms/Windowdialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <stdexcept>

namespace {

// The one visible dialog of type T over owner, once it is shown; null when none comes.
template <typename T> T *Shown(QWidget &owner) {
    T *found = nullptr;
    // The lookup is repeated while events are processed, for up to 5 seconds. A box that exists
    // but is still hidden does not end the wait.
    const bool shown =
        QTest::qWaitFor([&] { return (found = owner.findChild<T *>()) && found->isVisible(); }, 5000);
    // After a timeout found may still point at a hidden box, so the result of the wait decides and
    // not the pointer.
    return shown ? found : nullptr;
}

} // namespace

// The windows' dialogs with Qt's real boxes, answered as a person would.
class Dialogstest : public QObject {
    Q_OBJECT
private slots:
    void tellShowsPlainTextWithLineBreaks_data() {
        QTest::addColumn<bool>("error");
        QTest::newRow("information") << false;
        QTest::newRow("error") << true;
    }
    void tellShowsPlainTextWithLineBreaks() {
        QFETCH(bool, error);
        QWidget owner;
        owner.setWindowTitle(QStringLiteral("Besitzer"));
        owner.show();
        Windowdialogs dialogs(&owner);
        bool done = false;
        auto tell = [&]() -> QCoro::Task<> {
            // The text holds a tag and a lone carriage return: the tag has to stay literal, and \r
            // has to reach the box as \n.
            co_await dialogs.Tell(error ? Dialogs::Kind::Error : Dialogs::Kind::Information,
                                  QStringLiteral("<b>Zeile 1</b>\rZeile 2"));
            done = true;
        };
        // The task is not awaited: the coroutine runs to its first suspension and control comes
        // back here. Its captures live in the lambda object, so tell must outlive it.
        tell();
        QMessageBox *box = Shown<QMessageBox>(owner);
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("<b>Zeile 1</b>\nZeile 2"));
        // With Qt's default format, text that looks like HTML is rendered, so comparing the string
        // alone would not show that the tag stays visible.
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QCOMPARE(box->icon(), error ? QMessageBox::Critical : QMessageBox::Information);
        // Tell is given no title, so the box has to take it from the owner.
        QCOMPARE(box->windowTitle(), QStringLiteral("Besitzer"));
        QVERIFY(!done); // the caller waits for the box
        box->button(QMessageBox::Ok)->click();
        QTRY_VERIFY(done);
    }

    void aBoxOfAHiddenDialogStandsOverItsShownWindow() {
        // The info dialog's update check, started from the menu while the dialog is hidden.
        QWidget mainwindow;
        mainwindow.setWindowTitle(QStringLiteral("Hauptfenster"));
        mainwindow.show();
        QDialog hidden(&mainwindow);
        hidden.setWindowTitle(QStringLiteral("Info"));
        Windowdialogs dialogs(&hidden);
        bool done = false;
        auto tell = [&]() -> QCoro::Task<> {
            co_await dialogs.Tell(Dialogs::Kind::Information, QStringLiteral("Nachricht"));
            done = true;
        };
        tell();
        QMessageBox *box = Shown<QMessageBox>(mainwindow);
        QVERIFY(box);
        // findChild searches recursively and would also find a box placed under the hidden dialog;
        // the direct parent tells the two cases apart.
        QCOMPARE(box->parentWidget(), &mainwindow);
        QCOMPARE(box->windowTitle(), QStringLiteral("Hauptfenster"));
        box->button(QMessageBox::Ok)->click();
        QTRY_VERIFY(done);
    }

    void askAnswersYesOrNo_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void askAnswersYesOrNo() {
        QFETCH(bool, yes);
        QWidget owner;
        owner.show();
        Windowdialogs dialogs(&owner);
        // Empty until the coroutine resumes, so the answer No, which is false, differs from no
        // answer yet.
        std::optional<bool> answer;
        auto ask = [&]() -> QCoro::Task<> { answer = co_await dialogs.Ask(QStringLiteral("Weiter?")); };
        ask();
        QMessageBox *box = Shown<QMessageBox>(owner);
        QVERIFY(box);
        box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, yes);
    }

    void inputGivesTheEditedTextOrNothing_data() {
        QTest::addColumn<bool>("accept");
        QTest::newRow("OK gives the edited text") << true;
        QTest::newRow("Cancel gives nothing") << false;
    }
    void inputGivesTheEditedTextOrNothing() {
        QFETCH(bool, accept);
        QWidget owner;
        owner.show();
        Windowdialogs dialogs(&owner);
        // A cancelled input leaves answer empty, just as it is before the reply, so the end of the
        // call needs its own flag.
        bool done = false;
        std::optional<QString> answer;
        auto input = [&]() -> QCoro::Task<> {
            answer = co_await dialogs.Input(QStringLiteral("Lücken auffüllen"),
                                            QStringLiteral("Höchste nummer:"), QStringLiteral("53"));
            done = true;
        };
        input();
        QInputDialog *box = Shown<QInputDialog>(owner);
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("Lücken auffüllen"));
        QCOMPARE(box->labelText(), QStringLiteral("Höchste nummer:"));
        QCOMPARE(box->textValue(), QStringLiteral("53"));
        // The text differs from the suggested 53, so accepting must give 12 and a returned default
        // would be noticed.
        box->setTextValue(QStringLiteral("12"));
        accept ? box->accept() : box->reject();
        QTRY_VERIFY(done);
        QCOMPARE(answer, accept ? std::optional<QString>(QStringLiteral("12")) : std::nullopt);
    }

    void saveChooserSuggestsNameAndExtension() {
        QWidget owner;
        owner.show();
        Windowdialogs dialogs(&owner);
        bool done = false;
        std::optional<QString> answer;
        const Dialogs::Filechoice choice{.title = QStringLiteral("Exportlisten speichern"),
                                         .folder = QDir::tempPath(),
                                         .name = QStringLiteral("nacliste.bin"),
                                         .filter = QStringLiteral("Importdateien (*.bin);;Alles (*)"),
                                         .extension = QStringLiteral("bin")};
        auto save = [&]() -> QCoro::Task<> {
            answer = co_await dialogs.Savefile(choice);
            done = true;
        };
        save();
        QFileDialog *chooser = Shown<QFileDialog>(owner);
        QVERIFY(chooser);
        QCOMPARE(chooser->windowTitle(), QStringLiteral("Exportlisten speichern"));
        QCOMPARE(chooser->acceptMode(), QFileDialog::AcceptSave);
        // The one filter string is split at ;; into two entries.
        QCOMPARE(chooser->nameFilters(), (QStringList{"Importdateien (*.bin)", "Alles (*)"}));
        QCOMPARE(chooser->defaultSuffix(), QStringLiteral("bin"));
        // Cancelling ends the call with an empty optional; no file is written.
        chooser->reject();
        QTRY_VERIFY(done);
        QCOMPARE(answer, std::nullopt);
    }

    // Qt keeps override cursors on a stack. The throw leaves both scopes, so each Busypointer has
    // to take back its own entry; with one left over, overrideCursor would not be null at the end.
    void busyPointerIsRestoredWhenAnExceptionPasses() {
        QWidget owner;
        Windowdialogs dialogs(&owner);
        try {
            Busypointer outer(dialogs);
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            Busypointer inner(dialogs);
            throw std::runtime_error("fails while busy");
        } catch (const std::runtime_error &) {
        }
        QVERIFY(!QApplication::overrideCursor());
    }

    void insideARootFolder_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("root");
        QTest::addColumn<bool>("inside");
        QTest::newRow("the root itself") << "/home/a/Bilder"
                                         << "/home/a/Bilder/" << true;
        QTest::newRow("a folder below") << "/home/a/Bilder/S05"
                                        << "/home/a/Bilder" << true;
        // A bare prefix comparison would accept this path, so the match has to end at a folder
        // boundary.
        QTest::newRow("a neighbour whose name starts alike") << "/home/a/Bilder2"
                                                             << "/home/a/Bilder" << false;
        QTest::newRow("the parent") << "/home/a"
                                    << "/home/a/Bilder" << false;
        // The text starts with the root, but once .. is resolved the path is /home/a/Andere, which
        // lies beside it.
        QTest::newRow("a way out through ..") << "/home/a/Bilder/../Andere"
                                              << "/home/a/Bilder" << false;
        QTest::newRow("another letter case is another folder") << "/home/a/bilder"
                                                               << "/home/a/Bilder" << false;
        QTest::newRow("no root holds everything") << "/etc"
                                                  << "" << true;
    }
    void insideARootFolder() {
        QFETCH(QString, path);
        QFETCH(QString, root);
        QFETCH(bool, inside);
        QCOMPARE(Isinside(path, root), inside);
    }
};

// The widgets and the override cursor need the QApplication that this macro sets up.
QTEST_MAIN(Dialogstest)
#include "tst_dialogs.moc"
