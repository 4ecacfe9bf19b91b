/*
 * Shows the program's version, file date and homepage in a dialog and turns its buttons into
 * actions, among them an update check. Construction has a fixed order: texts and addresses first,
 * then the controls that take their captions from those texts, then the check, whose callbacks
 * write to the status bar and show or hide the cancel button. The version, date and homepage lines
 * hold placeholder text until FormShow fills them. The check runs as a detached coroutine, so
 * clicking its button returns at once and the dialog stays usable.
 */
#include "about/Info.h"

#include "Buildsettings.h"
#include "about/Version.h"
#include "base/Dialogs.h"
#include "base/Folders.h"
#include "base/Tasks.h"
#include "collection/Protocol.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

QString Filedatetext(const QDateTime &moment, const QLocale &locale) {
    // QTime compares down to the millisecond, so 00:00:00.001 still gets its time shown. The date
    // is the part of Protocoltime's text before the first space.
    if (moment.time() == QTime(0, 0))
        return Protocoltime(moment, locale).section(u' ', 0, 0);
    return Protocoltime(moment, locale);
}

Tinfodialog::Tinfodialog(QWidget *parent, const QLocale &locale) : QDialog(parent) {
    setObjectName(QStringLiteral("Infodialog"));
    // FormCreate: the archive's name, the fixed addresses and the language, once.
    Zipname = ::Zipname(QCoreApplication::applicationFilePath());
    Homepage = QString::fromUtf8(Buildsettings::Homepage);
    Mailadresse = QString::fromUtf8(Buildsettings::Mailadresse);
    // Must come before Buildcontrols, which reads the captions, and before Makecheck, which hands
    // the texts to the check.
    m_texts = Infotextsfor(Uilanguage(locale));
    Buildcontrols();
    Makecheck(m_boxes);
}

void Tinfodialog::Buildcontrols() {
    // Plain text keeps Qt from reading anything in a label as markup. The dialog is the parent and
    // so owns the control.
    auto label = [this](const char *name, const QString &text, const QString &hint) {
        auto *control = new QLabel(text, this);
        control->setObjectName(QLatin1String(name));
        control->setToolTip(hint);
        control->setTextFormat(Qt::PlainText);
        return control;
    };
    Versionlabel = label("Versionlabel", QStringLiteral("version"),
                         tr("Geben Sie diese Informationen bei Kontaktaufnahme an"));
    Datumlabel = label("Datumlabel", QStringLiteral("Datum"), tr("Speicherdatum dieser Version"));
    Copyrightlabel = label("Copyrightlabel", QStringLiteral("Copyright © Talmor"),
                           tr("Der Programmierer dieses Programmes"));
    Homepagelabel =
        label("Homepagelabel", QStringLiteral("Homepage"), tr("Die Homepage mit interessanten Themen"));

    auto button = [this](const char *name, const QString &text, const QString &hint,
                         QStyle::StandardPixmap icon) {
        auto *control = new QPushButton(style()->standardIcon(icon), text, this);
        control->setObjectName(QLatin1String(name));
        control->setToolTip(hint);
        // Buttons in a QDialog are auto-default unless told otherwise. With that off, Enter goes
        // to Okbut, the one default button, even when another button has the focus.
        control->setAutoDefault(false);
        return control;
    };
    Okbut = button("Okbut", QStringLiteral("&OK"), QString(), QStyle::SP_DialogOkButton);
    Okbut->setDefault(true);
    Getnewversion =
        button("Getnewversion", m_texts.getnewversion,
               tr("Holt eine neue Version dieses Programmes über das Internet"), QStyle::SP_ArrowDown);
    Homepagebut = button("Homepagebut", m_texts.homepage, tr("Springt zur Homepage des Autors"),
                         QStyle::SP_DirHomeIcon);
    Emailbut = button("Emailbut", m_texts.email, tr("Schreibt E-Mail an den Autor"),
                      QStyle::SP_FileDialogContentsView);
    Statusbar = new QStatusBar(this);
    Statusbar->setObjectName(QStringLiteral("Statusbar"));
    Statusbar->setSizeGripEnabled(false);
    Cancelbut = button("Cancelbut", m_texts.cancel, QString(), QStyle::SP_DialogCancelButton);
    Statusbar->addPermanentWidget(Cancelbut);
    // Hidden explicitly, so showing the dialog does not bring it up. The check's Oncancellable
    // callback shows it for the length of a transfer.
    Cancelbut->hide();

    // The labels and OK in the design's larger font, where the desktop has it.
    QFont large = font();
    // The dialog's own family is the fallback where Tahoma is not installed.
    large.setFamilies({QStringLiteral("Tahoma"), font().family()});
    large.setPixelSize(15);
    for (QWidget *control : {static_cast<QWidget *>(Versionlabel), static_cast<QWidget *>(Datumlabel),
                             static_cast<QWidget *>(Copyrightlabel), static_cast<QWidget *>(Homepagelabel),
                             static_cast<QWidget *>(Okbut)})
        control->setFont(large);

    auto *labels = new QVBoxLayout;
    labels->setContentsMargins(32, 8, 8, 0);
    for (QLabel *control : {Versionlabel, Datumlabel, Copyrightlabel, Homepagelabel})
        labels->addWidget(control);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(6, 8, 12, 8);
    for (QPushButton *control : {Okbut, Getnewversion, Homepagebut, Emailbut})
        buttons->addWidget(control);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(labels);
    column->addLayout(buttons);
    // Takes up spare height, so the status bar stays at the lower edge when the dialog grows.
    column->addStretch(1);
    column->addWidget(Statusbar);
    setMinimumSize(489, 194);

    setTabOrder(Okbut, Getnewversion);
    setTabOrder(Getnewversion, Homepagebut);
    setTabOrder(Homepagebut, Emailbut);
    connect(Okbut, &QPushButton::clicked, this, &Tinfodialog::Okbutclick);
    connect(Getnewversion, &QPushButton::clicked, this, &Tinfodialog::Getnewversionclick);
    connect(Homepagebut, &QPushButton::clicked, this, &Tinfodialog::Homepagebutclick);
    connect(Emailbut, &QPushButton::clicked, this, &Tinfodialog::Emailbutclick);
    // Looks up m_check at the click, not at the connecting, because Usedialogs can replace the
    // check later.
    connect(Cancelbut, &QPushButton::clicked, this, [this] { m_check->Cancel(); });
}

// Assigning m_check destroys the check before it. The new one keeps references to m_http and
// dialogs, so whatever is passed here must outlive it. The public fields are filled before anyone
// can call Run.
void Tinfodialog::Makecheck(Dialogs &dialogs) {
    m_check = std::make_unique<Updatecheck>(
        m_http, dialogs, m_texts, [this](const QString &text) { Statusbar->showMessage(text); },
        [](const QUrl &file) { return QDesktopServices::openUrl(file); });
    m_check->Updatefolder = QString::fromUtf8(Buildsettings::Updatefolder);
    m_check->Programpath = QCoreApplication::applicationFilePath();
    m_check->Programfolder = Programfolders().Programfolder;
    m_check->Ownnumber = Versionnumber(Ownversion());
    m_check->Oncancellable = [this](bool transferring) { Cancelbut->setVisible(transferring); };
}

// A running check is a suspended coroutine that still uses its Updatecheck object. Replacing the
// object then would leave it with a dangling pointer, so the call has no effect until the check is
// over.
void Tinfodialog::Usedialogs(Dialogs &dialogs) {
    if (!m_check->Running())
        Makecheck(dialogs);
}

void Tinfodialog::showEvent(QShowEvent *event) {
    // Before the base handler, so the lines are filled when the dialog appears.
    FormShow();
    QDialog::showEvent(event);
}

void Tinfodialog::FormShow() {
    // The caption text ends with a space, so the program's name can follow directly.
    setWindowTitle(m_texts.caption + QCoreApplication::applicationName());
    Version = Versiontext(Ownversion());
    Versionlabel->setText(QStringLiteral("Version : ") + Version);
    Homepagelabel->setText(QStringLiteral("Homepage: ") + Homepage);
    // The file date stamp's resolution is two seconds.
    QDateTime written = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
    // Rounds down to an even second: 12:30:45.678 loses 1 s and 678 ms and becomes 12:30:44.000. A
    // file written at 00:00:01.500 becomes exact midnight, and Filedatetext then shows its date
    // alone.
    written = written.addSecs(-(written.time().second() % 2)).addMSecs(-written.time().msec());
    Datumlabel->setText(m_texts.dateprefix + Filedatetext(written));
}

void Tinfodialog::Okbutclick() {
    // A check under way goes on, since it depends on the dialog object and not on its being
    // visible.
    close(); // hidden, kept for the program run
}

// Run turns the failures of its transfers into boxes itself, so the handler here is for what is
// thrown outside them. A click during a running check starts a second Run that returns
// immediately.
void Tinfodialog::Getnewversionclick() {
    // Whatever escapes the check is shown in a box; the check stays usable for the next try.
    Startdetached(m_check->Run(), [this](const QString &failure) {
        // The handler is no coroutine and cannot wait for the box, so the box is detached as well.
        Startdetached(m_check->Boxes().Tell(Dialogs::Kind::Error, failure));
    });
}

void Tinfodialog::Homepagebutclick() {
    QDesktopServices::openUrl(QUrl(Homepage));
}

void Tinfodialog::Emailbutclick() {
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + Mailadresse));
}
