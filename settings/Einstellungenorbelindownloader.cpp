#include "settings/Einstellungenorbelindownloader.h"

#include "base/Diskthreads.h"
#include "base/Error.h"
#include "base/Files.h"
#include "base/Folders.h"
#include "base/Inifile.h"
#include "base/Tasks.h"
#include "forms/Formstore.h"
#include "forms/Numericedit.h"
#include "settings/Combohistory.h"
#include "settings/Historyfiles.h"
#include "settings/Numbersearch.h"
#include "settings/Settingdefaults.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A caption for field, which a screen reader announces as the field's name.
QLabel *Makelabel(const char *name, const QString &text, QWidget *field, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(field);
    QString spoken = text;
    if (spoken.endsWith(u':'))
        spoken.chop(1);
    if (field->accessibleName().isEmpty())
        field->setAccessibleName(spoken);
    // An editable box takes the focus in its line, and opens a list: both carry its name.
    if (auto *box = qobject_cast<QComboBox *>(field)) {
        box->lineEdit()->setAccessibleName(spoken);
        box->view()->setAccessibleName(spoken);
    }
    return label;
}

Numericedit *Makefield(Number number, int width, QWidget *parent) {
    const Numbersetting &setting = Setting(number);
    auto *field = new Numericedit(QString::number(setting.initial), parent);
    field->setObjectName(QLatin1String(setting.control));
    field->setFixedWidth(width + 16);
    return field;
}

QComboBox *Makebox(const char *name, QWidget *parent) {
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert); // the lists change only by the designed rules
    // Completion and the match made when the box is left respect letter case: a typed
    // "/home/a/bilder/" is another folder than a listed "/home/a/Bilder/" and must not become it.
    box->completer()->setCaseSensitivity(Qt::CaseSensitive);
    box->setMinimumWidth(365);
    return box;
}

// camera names the camera whose field the button serves, so that a screen reader tells the two
// rows' buttons apart; empty for a button of its own.
QToolButton *Makespeedbutton(const char *name, QStyle::StandardPixmap picture, int tag, const QString &hint,
                             const QString &camera, QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(parent->style()->standardIcon(picture));
    button->setFixedSize(24, 24);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setProperty("Tag", tag);
    // "tooltip|long hint": the part before the bar is the tooltip, the rest the status text.
    const qsizetype bar = hint.indexOf(u'|');
    button->setToolTip(bar < 0 ? hint : hint.left(bar));
    button->setAccessibleName(camera.isEmpty() ? button->toolTip()
                                               : QStringLiteral("%1 (%2)").arg(button->toolTip(), camera));
    if (bar >= 0) {
        button->setStatusTip(hint.mid(bar + 1));
        button->setAccessibleDescription(hint.mid(bar + 1));
    }
    return button;
}

} // namespace

Teinstellungsformular::Teinstellungsformular(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("einstellungsformular"));
    setWindowTitle(tr("Einstellungen"));
    Buildcontrols();
    Buildlayout();
    m_urllist = Combohistory(Url);
    m_verzeichnislist = Combohistory(Verzeichnis);
}

void Teinstellungsformular::Programending() {
    m_programending = true;
}

void Teinstellungsformular::Buildcontrols() {
    // Created in the order of the form's design: the form store walks them in this order.
    Telestart = Makefield(Number::Telestart, 48, this);
    Teleend = Makefield(Number::Teleend, 48, this);
    Url = Makebox("url", this);
    Verzeichnis = Makebox("verzeichnis", this);
    Wwstart = Makefield(Number::Wwstart, 48, this);
    Wwend = Makefield(Number::Wwend, 49, this);
    Groupbox1 = new QGroupBox(tr("Folgende Bilder nicht laden"), this);
    Groupbox1->setObjectName(QStringLiteral("Groupbox1"));
    Kleiner = Makefield(Number::Kleiner, 53, Groupbox1);
    Groesser = Makefield(Number::Groesser, 52, Groupbox1);
    Urlmap = new QCheckBox(tr("URL auf  Dir abbilden"), this);
    Urlmap->setObjectName(QStringLiteral("urlmap"));
    Urlmap->setChecked(Initialurlmap);
    timeout = Makefield(Number::Timeout, 49, this);
    // Beside the design, stored after it: how many images a run fetches at once.
    Verbindungen = Makefield(Number::Verbindungen, 49, this);
    Verbindungen->setToolTip(
        tr("Wie viele Bilder ein Download gleichzeitig vom Server holt (1 bis 16). 1 ist die höfliche "
           "Voreinstellung für einen öffentlichen Server; Meldungen und Dateien folgen immer der Reihe "
           "der Nummern."));
    // Beside the design, stored last: the server gap filling asks.
    Lueckenserver = new QLineEdit(Initialgapserver(), this);
    Lueckenserver->setObjectName(QStringLiteral("lueckenserver"));
    Lueckenserver->setMinimumWidth(120);
    Lueckenserver->setToolTip(tr("Der Server, den \"Lücken füllen\" fragt (Schema, Rechner und Port): "
                                 "dahinter folgen /multimedia/images/raw/orbJPGFullS und die Nummer des "
                                 "Verzeichnisses."));

    // The size fields sit in a box whose title is no name for either of them.
    Kleiner->setAccessibleName(tr("kleiner als (KByte)"));
    Groesser->setAccessibleName(tr("größer als (KByte)"));
    for (QWidget *field : {static_cast<QWidget *>(Kleiner), static_cast<QWidget *>(Groesser)})
        field->setAccessibleDescription(Groupbox1->title());
    Label3 = Makelabel("Label3", tr("URL:"), Url, this);
    Label4 = Makelabel("Label4", tr("Verzeichnis:"), Verzeichnis, this);
    Statictext1 = Makelabel("Statictext1", tr("NAC Startnummer:"), Telestart, this);
    Statictext2 = Makelabel("Statictext2", tr("NAC Endnummer:"), Teleend, this);
    Statictext5 = Makelabel("Statictext5", tr("WAC Startnummer:"), Wwstart, this);
    Statictext6 = Makelabel("Statictext6", tr("WAC Endnummer:"), Wwend, this);
    Label5 = Makelabel("Label5", tr("Timeout [ms]"), timeout, this);
    Label6 = Makelabel("Label6", tr("Verbindungen"), Verbindungen, this);
    Label7 = Makelabel("Label7", tr("Lücken-Server"), Lueckenserver, this);
    Statictext3 = Makelabel("Statictext3", tr("kleiner als"), Kleiner, Groupbox1);
    Label1 = Makelabel("Label1", tr("KByte"), Kleiner, Groupbox1);
    Statictext4 = Makelabel("Statictext4", tr("größer als"), Groesser, Groupbox1);
    Label2 = Makelabel("Label2", tr("KByte"), Groesser, Groupbox1);

    const QString gapHint = tr("Suche Lücke ab linker Startnummer");
    const QString nac = QStringLiteral("NAC"), wac = QStringLiteral("WAC");
    const QString highestHint = tr("Suche Bild mit höchster Nummer|Suche erste Nummer nach dem Start");
    Speedbutton1 =
        Makespeedbutton("Speedbutton1", QStyle::SP_DirOpenIcon, 0, tr("Verzeichnis wählen"), QString(), this);
    Suchetele = Makespeedbutton("Suchetele", QStyle::SP_FileDialogContentsView, 0, gapHint, nac, this);
    Speedbutton2 = Makespeedbutton("Speedbutton2", QStyle::SP_ArrowUp, 0, highestHint, nac, this);
    Sucheww = Makespeedbutton("Sucheww", QStyle::SP_FileDialogContentsView, 1, gapHint, wac, this);
    Speedbutton3 = Makespeedbutton("Speedbutton3", QStyle::SP_ArrowUp, 1, highestHint, wac, this);
    connect(Speedbutton1, &QToolButton::clicked, this, [this] { Startdetached(Speedbutton1Click()); });
    for (QToolButton *button : {Suchetele, Sucheww})
        connect(button, &QToolButton::clicked, this,
                [this, button] { Sucheteleclick(button->property("Tag").toInt()); });
    for (QToolButton *button : {Speedbutton2, Speedbutton3})
        connect(button, &QToolButton::clicked, this,
                [this, button] { Speedbutton2Click(button->property("Tag").toInt()); });
    connect(Url, &QComboBox::editTextChanged, this, &Teinstellungsformular::Placeschanged);
    connect(Verzeichnis, &QComboBox::editTextChanged, this, &Teinstellungsformular::Placeschanged);
    // Leaving a box runs its handler.
    Url->installEventFilter(this);
    Verzeichnis->installEventFilter(this);

    Bitbtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), tr("OK"), this);
    Bitbtn1->setObjectName(QStringLiteral("Bitbtn1"));
    Bitbtn1->setDefault(true);
    Bitbtn1->setMinimumSize(79, 27);
    connect(Bitbtn1, &QPushButton::clicked, this, &Teinstellungsformular::Bitbtn1Click);

    // The designed order; the added fields and the icon buttons after it, so that Tab from a
    // field reaches the next field as designed.
    const QList<QWidget *> chain{Url,           Verzeichnis,  Telestart, Teleend,      Wwstart, Wwend,
                                 Urlmap,        Kleiner,      Groesser,  Bitbtn1,      timeout, Verbindungen,
                                 Lueckenserver, Speedbutton1, Suchetele, Speedbutton2, Sucheww, Speedbutton3};
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void Teinstellungsformular::Buildlayout() {
    auto *group = new QGridLayout(Groupbox1);
    group->addWidget(Statictext3, 0, 0, 1, 2);
    group->addWidget(Statictext4, 0, 2, 1, 2);
    group->addWidget(Kleiner, 1, 0);
    group->addWidget(Label1, 1, 1);
    group->addWidget(Groesser, 1, 2);
    group->addWidget(Label2, 1, 3);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->addWidget(Statictext1, 0, 0);
    grid->addWidget(Telestart, 0, 1);
    grid->addWidget(Suchetele, 0, 2);
    grid->addWidget(Speedbutton2, 0, 3);
    grid->addWidget(Statictext2, 0, 5);
    grid->addWidget(Teleend, 0, 6);
    grid->addWidget(Statictext5, 1, 0);
    grid->addWidget(Wwstart, 1, 1);
    grid->addWidget(Sucheww, 1, 2);
    grid->addWidget(Speedbutton3, 1, 3);
    grid->addWidget(Statictext6, 1, 5);
    grid->addWidget(Wwend, 1, 6);
    grid->addWidget(Label5, 2, 5);
    grid->addWidget(timeout, 2, 6);
    grid->addWidget(Urlmap, 2, 0, 1, 4);
    grid->setColumnStretch(4, 1);

    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(Verzeichnis, 1);
    folderRow->addWidget(Speedbutton1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Bitbtn1, 0, Qt::AlignBottom);
    bottom->addSpacing(12);
    bottom->addWidget(Label6, 0, Qt::AlignBottom);
    bottom->addWidget(Verbindungen, 0, Qt::AlignBottom);
    bottom->addStretch(1);
    bottom->addWidget(Groupbox1);

    auto *column = new QVBoxLayout(this);
    column->addWidget(Label3);
    column->addWidget(Url);
    column->addWidget(Label4);
    column->addLayout(folderRow);
    column->addSpacing(8);
    column->addLayout(grid);
    column->addLayout(bottom);
    // Under the connections, as the other setting beside the design.
    auto *gapRow = new QHBoxLayout;
    gapRow->addWidget(Label7);
    gapRow->addWidget(Lueckenserver, 1);
    column->addLayout(gapRow);
}

QString Teinstellungsformular::Urltext() const {
    return Url->currentText();
}

void Teinstellungsformular::setUrltext(const QString &text) {
    Url->setEditText(text);
}

QString Teinstellungsformular::Verzeichnistext() const {
    return Verzeichnis->currentText();
}

void Teinstellungsformular::setVerzeichnistext(const QString &text) {
    Verzeichnis->setEditText(text);
}

Numericedit *Teinstellungsformular::Field(Number field) const {
    switch (field) {
    case Number::Telestart:
        return Telestart;
    case Number::Teleend:
        return Teleend;
    case Number::Wwstart:
        return Wwstart;
    case Number::Wwend:
        return Wwend;
    case Number::Kleiner:
        return Kleiner;
    case Number::Groesser:
        return Groesser;
    case Number::Timeout:
        return timeout;
    case Number::Verbindungen:
        return Verbindungen;
    }
    return Telestart;
}

int Teinstellungsformular::ValueInt(Number field) const {
    return Field(field)->ValueInt();
}

void Teinstellungsformular::setValueInt(Number field, int value) {
    Field(field)->setValueInt(value);
}

bool Teinstellungsformular::Urlmapticked() const {
    return Urlmap->isChecked();
}

QString Teinstellungsformular::Gapservertext() const {
    return Lueckenserver->text();
}

void Teinstellungsformular::FormCreate() {
    const QString file = Programfolders().Settingsfile;
    Loadformpos(this, file);
    Loadformvalues(this, file);
    Loadhistory(*this, file);
    // The lists' error boxes are awaited while the program starts; the import goes on by
    // itself when they are closed.
    if (m_startupimport && !Verzeichnistext().trimmed().isEmpty())
        Startdetached(m_startupimport());
}

std::function<void()> Teinstellungsformular::Closewrite(std::shared_ptr<QStringList> failures) {
    // Everything the files take is gathered here, on the GUI thread: the dialog's keys into an
    // INI of its own, merged into the settings file by the writer thread, which replaces the
    // file once, whole or not at all.
    Inifile values(QString(), Inifile::Mode::Readall);
    Saveformpos(this, values);
    Saveformvalues(this, values);
    Comboboxupdate();
    const QString file = Programfolders().Settingsfile;
    const QString listfile = Companionfile(QStringLiteral(".list"));
    const QString verzfile = Companionfile(QStringLiteral(".verz"));
    const QStringList urls = Listforfile(Urllist().items());
    const QStringList folders = Listforfile(Verzeichnislist().items());
    const std::function<void()> protocol = m_protocolwriter ? m_protocolwriter() : std::function<void()>();
    return [=] {
        const auto attempt = [&failures](const std::function<void()> &save) {
            try {
                save();
            } catch (const std::exception &error) {
                *failures << Errortext(error);
            }
        };
        attempt([&] {
            Inifile ini(file, Inifile::Mode::Readall);
            values.Mergeinto(ini);
            ini.Updatefile();
        });
        attempt([&] { Writelines(listfile, urls); });
        attempt([&] { Writelines(verzfile, folders); });
        if (protocol)
            attempt(protocol);
    };
}

QCoro::Task<std::optional<QString>> Teinstellungsformular::FormClose() {
    auto failures = std::make_shared<QStringList>();
    const std::function<void()> write = Closewrite(failures);
    co_await Inorder(write);
    if (failures->isEmpty())
        co_return std::nullopt;
    failures->removeDuplicates();
    co_return failures->join(u'\r');
}

void Teinstellungsformular::closeEvent(QCloseEvent *event) {
    // The program's end closes the dialog too; its values are saved only when the dialog
    // itself is closed.
    if (m_programending || m_closeanyway) {
        event->accept(); // hidden, kept for the program run
        return;
    }
    if (m_offering || m_saving) {
        event->ignore(); // the question after a failed save, or the save under way, answers it
        return;
    }
    event->ignore(); // closed once its files are written
    Startdetached(Closeaftersave());
}

QCoro::Task<> Teinstellungsformular::Closeaftersave() {
    std::optional<QString> failure;
    {
        Flagscope saving(m_saving);
        failure = co_await FormClose();
    }
    if (m_programending)
        co_return; // the program's end has closed the dialog meanwhile
    if (failure) {
        co_await Offerclosing(*failure); // the box needs the dialog; it closes if the person says so
        co_return;
    }
    m_closeanyway = true;
    close();
    m_closeanyway = false;
}

QCoro::Task<> Teinstellungsformular::Offerclosing(QString failure) {
    bool close = false;
    {
        Flagscope offering(m_offering);
        close = co_await Boxes().Ask(failure + QStringLiteral("\r\r") +
                                     tr("Die genannten Dateien behalten ihren bisherigen "
                                        "Inhalt. Einstellungen trotzdem schließen?"));
    }
    if (!close)
        co_return;
    // Queued: the answer may come while the refused close is still on the stack.
    QTimer::singleShot(0, this, [this] {
        m_closeanyway = true;
        this->close();
        m_closeanyway = false;
    });
}

void Teinstellungsformular::reject() {
    close(); // Esc closes like the close box: the values are the settings, there is nothing to undo
}

void Teinstellungsformular::Bitbtn1Click() {
    close();
}

bool Teinstellungsformular::eventFilter(QObject *watched, QEvent *event) {
    // Leaving means focus moving to another control of the dialog: not the box's own list
    // opening (which may also say "other reason"), and not the dialog losing the focus to
    // another window or being hidden.
    const auto reason = event->type() == QEvent::FocusOut ? static_cast<QFocusEvent *>(event)->reason()
                                                          : Qt::OtherFocusReason;
    auto *box = qobject_cast<QComboBox *>(watched);
    if (event->type() == QEvent::FocusOut && box && reason != Qt::PopupFocusReason &&
        reason != Qt::ActiveWindowFocusReason && !box->view()->window()->isVisible()) {
        if (watched == Url)
            Urlexit();
        else if (watched == Verzeichnis)
            Verzeichnisexit();
    }
    return QDialog::eventFilter(watched, event);
}

void Teinstellungsformular::Urlexit() {
    ::Urlexit(*this);
}

void Teinstellungsformular::Verzeichnisexit() {
    ::Verzeichnisexit(*this);
}

QCoro::Task<> Teinstellungsformular::Speedbutton1Click() {
    Dropmissingfolders(*this);
    if (!QFileInfo(Downloadfolder(*this)).isDir())
        setVerzeichnistext(QString());
    const std::optional<QString> chosen =
        co_await Boxes().Choosefolder(tr("Download Verzeichnis"), QString(), Verzeichnistext());
    if (chosen && !chosen->isEmpty())
        setVerzeichnistext(QDir::toNativeSeparators(*chosen));
    Verzeichnisexit();
}

Numericedit *Teinstellungsformular::Startfield(int tag) const {
    return tag == 0 ? Telestart : Wwstart;
}

void Teinstellungsformular::Sucheteleclick(int tag) {
    const QString folder = Searchfolder(*this);
    Busypointer busy(Boxes());
    Numericedit *field = Startfield(tag);
    field->setValueInt(Findgap(folder, tag == 0 ? u'N' : u'W', field->ValueInt()));
}

void Teinstellungsformular::Speedbutton2Click(int tag) {
    const QString folder = Searchfolder(*this);
    Busypointer busy(Boxes());
    Numericedit *field = Startfield(tag);
    field->setValueInt(Findhighest(folder, tag == 0 ? u'N' : u'W', field->ValueInt()));
}
