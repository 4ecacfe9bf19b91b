#pragma once
#include "about/Update.h"
#include "forms/Windowdialogs.h"
#include "net/Http.h"

#include <QDialog>
#include <QLocale>

#include <memory>

class QLabel;
class QPushButton;
class QStatusBar;

// The date line's date and time: the user's short date and long time, the time left out at
// exactly midnight.
QString Filedatetext(const QDateTime &moment, const QLocale &locale = QLocale());

// The info dialog: version, file date, homepage, mail and the update check. Created hidden at
// start-up and kept for the program run; its texts follow the user's language, chosen once.
class Tinfodialog : public QDialog {
    Q_OBJECT
public:
    explicit Tinfodialog(QWidget *parent = nullptr, const QLocale &locale = QLocale::system());

    // The boxes and the save dialog of the update check: its own, unless others are given.
    void Usedialogs(Dialogs &dialogs);
    Updatecheck &Check() { return *m_check; }

    // Handlers, named after their controls.
    void FormShow();
    void Okbutclick();
    // Starts the update check; it runs on by itself.
    void Getnewversionclick();
    void Homepagebutclick();
    void Emailbutclick();

    QString Version; // shown after "Version : "
    QString Zipname; // the archive's name on the update server
    QString Homepage;
    QString Mailadresse;

    QLabel *Versionlabel = nullptr;
    QLabel *Datumlabel = nullptr;
    QLabel *Copyrightlabel = nullptr;
    QLabel *Homepagelabel = nullptr;
    QPushButton *Okbut = nullptr;
    QPushButton *Getnewversion = nullptr;
    QPushButton *Homepagebut = nullptr;
    QPushButton *Emailbut = nullptr;
    QStatusBar *Statusbar = nullptr;
    QPushButton *Cancelbut = nullptr; // in the status bar while the check transfers

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Buildcontrols();
    void Makecheck(Dialogs &dialogs);

    Infotexts m_texts;
    Http m_http;
    Windowdialogs m_boxes{this};
    std::unique_ptr<Updatecheck> m_check;
};
