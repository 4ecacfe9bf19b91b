#pragma once
#include "download/Http.h"
#include "download/Imagenames.h"
#include "download/Registry.h"
#include "download/Statusview.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QFileDialog;
class QLabel;
class QPushButton;
class Downloader;
class Statusstrip;
class Teinstellungsformular;
class Tinfodialog;

// The main window: menu, the 512 x 512 image area, the status strip, the two labels and the
// cancel button. It owns the known-image registry, the link table, the protocol and the HTTP
// client for images, starts the runs and shows what they report.
class Torbelindownloader : public QMainWindow, public Statusview {
    Q_OBJECT
public:
    explicit Torbelindownloader(QWidget *parent = nullptr);
    ~Torbelindownloader() override;

    // The other two program-wide windows, known once they exist.
    void Setwindows(Teinstellungsformular *settings, Tinfodialog *info);

    Registry &Knownimages() { return m_registry; }
    Linktable &Dateinamen() { return m_dateinamen; }
    QStringList &Protokoll() { return m_protokoll; }
    // The download runs, there once the settings dialog is known.
    Downloader *Engine() const { return m_downloader.get(); }
    bool Running() const { return m_running; }

    // Statusview: the strip, the labels, the protocol, the image area and message boxes.
    void Mark(int row, const QColor &colour) override;
    void Clearmarks() override;
    void Setdownloadurl(const QString &text) override;
    void Setstatus2(const QString &text) override;
    void Protocol(const QString &line) override;
    void Showpicture(const QImage &picture) override;
    QCoro::Task<> Tell(const QString &message) override;

    // Modal boxes of the window's own commands; tests answer them instead of a person.
    std::function<QString()> Choosepicture;
    std::function<void(const QString &)> Showerror;

    // Handlers, named after their menu items and controls.
    void Downloadtelebutclick(Camera camera);
    void Normalermodus1Click();
    void Cancelbutclick();
    void Beenden1Click();
    void Einstellungen2Click();
    void Hilfe2Click();
    void Ffnebilddatei1Click();
    // Shows any picture file Qt can read, halved when wide; throws Error.
    void Openpicture(const QString &path);
    // Writes the protocol of this program run to the settings file's ".erg" companion.
    void Writeprotocol() const;

    // Controls, public for the tests that look at the window as a user would.
    QLabel *Image1 = nullptr;
    Statusstrip *Status = nullptr;
    QLabel *Status2 = nullptr;
    QLabel *Downloadurl = nullptr;
    QPushButton *cancelbut = nullptr;
    QFileDialog *OpenPictureDialog = nullptr;

signals:
    // A run has ended (after its last protocol line).
    void Runfinished();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void Buildcontrols();
    void Buildmenu();
    QAction *Additem(QMenu *menu, const char *name, const QString &caption, const QKeySequence &shortcut);
    // Runs one command at a time: while it runs, the run commands are disabled.
    void Startrun(const std::function<QCoro::Task<>()> &run);
    QCoro::Task<> Awaitrun(QCoro::Task<> run);

    Registry m_registry;
    Linktable m_dateinamen;
    QStringList m_protokoll;
    Teinstellungsformular *m_settings = nullptr;
    Tinfodialog *m_info = nullptr;
    Http m_http;
    std::unique_ptr<Downloader> m_downloader;
    QList<QAction *> m_runcommands;
    bool m_running = false;
    bool m_closewhenstopped = false;
};
