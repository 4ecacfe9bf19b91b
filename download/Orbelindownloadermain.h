#pragma once
#include "download/Registry.h"

#include <QMainWindow>
#include <QStringList>

class QAction;
class QLabel;
class QPushButton;
class Statusstrip;
class Teinstellungsformular;
class Tinfodialog;

// The main window: menu, the 512 x 512 image area, the status strip, the two labels and the
// cancel button. It owns the known-image registry, the link table and the protocol.
class Torbelindownloader : public QMainWindow {
    Q_OBJECT
public:
    explicit Torbelindownloader(QWidget *parent = nullptr);

    // The other two program-wide windows, known once they exist.
    void Setwindows(Teinstellungsformular *settings, Tinfodialog *info);

    Registry &Knownimages() { return m_registry; }
    Linktable &Dateinamen() { return m_dateinamen; }
    QStringList &Protokoll() { return m_protokoll; }
    bool Cancel() const { return m_cancel; }

    // Handlers, named after their menu items and controls.
    void Normalermodus1Click();
    void Cancelbutclick();
    void Beenden1Click();
    void Einstellungen2Click();
    void Hilfe2Click();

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
};
