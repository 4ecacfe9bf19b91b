#pragma once
#include "download/Http.h"
#include "download/Registry.h"
#include "download/Statusview.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QPushButton;
class Statusstrip;
class Teinstellungsformular;
class Tinfodialog;
class Fetcher;

// The main window: menu, the 512 x 512 image area, the status strip, the two labels and the
// cancel button. It owns the known-image registry, the link table, the protocol and the HTTP
// client for images, and shows what the runs report.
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
    bool Cancel() const { return m_cancel; }
    // The fetch engine, there once the settings dialog is known.
    Fetcher *Engine() const { return m_fetcher.get(); }

    // Statusview: the strip, the labels, the protocol and the image area.
    void Mark(int row, const QColor &colour) override;
    void Clearmarks() override;
    void Setdownloadurl(const QString &text) override;
    void Setstatus2(const QString &text) override;
    void Protocol(const QString &line) override;
    void Showpicture(const QImage &picture) override;

    // Modal boxes of the window's own commands; tests answer them instead of a person.
    std::function<QString()> Choosepicture;
    std::function<void(const QString &)> Showerror;

    // Handlers, named after their menu items and controls.
    void Normalermodus1Click();
    void Cancelbutclick();
    void Beenden1Click();
    void Einstellungen2Click();
    void Hilfe2Click();
    void Ffnebilddatei1Click();
    // Shows any picture file Qt can read, halved when wide; throws Error.
    void Openpicture(const QString &path);

    // Controls, public for the tests that look at the window as a user would.
    QLabel *Image1 = nullptr;
    Statusstrip *Status = nullptr;
    QLabel *Status2 = nullptr;
    QLabel *Downloadurl = nullptr;
    QPushButton *cancelbut = nullptr;

private:
    void FormCreate();
    void Buildcontrols();
    void Buildmenu();
    QAction *Additem(QMenu *menu, const char *name, const QString &caption, const QKeySequence &shortcut);

    Registry m_registry;
    Linktable m_dateinamen;
    QStringList m_protokoll;
    bool m_cancel = false;
    Teinstellungsformular *m_settings = nullptr;
    Tinfodialog *m_info = nullptr;
    Http m_http;
    std::unique_ptr<Fetcher> m_fetcher;
    QString m_picturefolder; // initial folder of the picture-open dialog
};
