#pragma once
#include "forms/Windowdialogs.h"
#include "settings/Combohistory.h"
#include "settings/Settingsvalues.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class Numericedit;

// The settings dialog: its controls are the settings values.
class Teinstellungsformular : public QDialog, public Settingsvalues {
    Q_OBJECT
public:
    explicit Teinstellungsformular(QWidget *parent = nullptr);

    QString Urltext() const override;
    void setUrltext(const QString &text) override;
    QString Verzeichnistext() const override;
    void setVerzeichnistext(const QString &text) override;
    Historylist &Urllist() override { return m_urllist; }
    Historylist &Verzeichnislist() override { return m_verzeichnislist; }
    int ValueInt(Number field) const override;
    void setValueInt(Number field, int value) override;
    bool Urlmapticked() const override;
    QString Gapservertext() const override;

    Numericedit *Field(Number field) const;

    // The boxes and choosers the dialog shows: its own, unless others are given.
    Dialogs &Boxes() const { return *m_dialogs; }
    void Usedialogs(Dialogs &dialogs) { m_dialogs = &dialogs; }
    // What the dialog's close writes of the program run's protocol: asked on the GUI thread, it
    // gives the write (with the lines it holds) for the writer thread.
    using Protocolwrite = std::function<std::function<void()>()>;
    void Setprotocolwriter(Protocolwrite writer) { m_protocolwriter = std::move(writer); }
    // What imports the known-image lists from the download folder at the end of creation.
    void Setstartupimport(std::function<QCoro::Task<>()> import) { m_startupimport = std::move(import); }

    // Creation: placement, values (with the backup repair), the two recently-used lists, then
    // the import of the known-image lists from the download folder (skipped while no download
    // folder is set, as on a first start).
    void FormCreate();
    // Closing: placement, values, lists and their files, the protocol file. The values are
    // taken here; the files are written in the writer thread (Inorder), the event loop going
    // on meanwhile. Every file is tried; the failures, each naming its file and the reason, or
    // nothing when all were written. A file that cannot be written keeps its old content.
    QCoro::Task<std::optional<QString>> FormClose();

    // Handlers, named after their controls.
    void Urlexit();
    void Verzeichnisexit();
    QCoro::Task<> Speedbutton1Click();
    void Sucheteleclick(int tag);
    void Speedbutton2Click(int tag);
    void Bitbtn1Click();

    // Controls in the order of the form's design (the order their values are stored in).
    Numericedit *Telestart = nullptr;
    Numericedit *Teleend = nullptr;
    QComboBox *Url = nullptr;
    QComboBox *Verzeichnis = nullptr;
    Numericedit *Wwstart = nullptr;
    Numericedit *Wwend = nullptr;
    QGroupBox *Groupbox1 = nullptr;
    Numericedit *Kleiner = nullptr;
    Numericedit *Groesser = nullptr;
    QCheckBox *Urlmap = nullptr;
    Numericedit *timeout = nullptr;
    Numericedit *Verbindungen = nullptr; // connections a run uses at once (1 to 16)
    QLineEdit *Lueckenserver = nullptr;  // the server gap filling asks

    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Statictext1 = nullptr;
    QLabel *Statictext2 = nullptr;
    QLabel *Statictext5 = nullptr;
    QLabel *Statictext6 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *Statictext3 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Statictext4 = nullptr;
    QLabel *Label2 = nullptr;
    QToolButton *Speedbutton1 = nullptr;
    QToolButton *Suchetele = nullptr;
    QToolButton *Speedbutton2 = nullptr;
    QToolButton *Sucheww = nullptr;
    QToolButton *Speedbutton3 = nullptr;
    QPushButton *Bitbtn1 = nullptr;

    // The main window has closed and the program ends: Qt may close the dialog on the way out,
    // which saves nothing (its values are saved only when the person closes it).
    void Programending();

    void reject() override;

signals:
    // The text of the URL or the folder box has changed.
    void Placeschanged();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Buildcontrols();
    void Buildlayout();
    Numericedit *Startfield(int tag) const;
    // The writes of a close, with the values taken now; failures collects what failed.
    std::function<void()> Closewrite(std::shared_ptr<QStringList> failures);
    // A close asked by the person: the files are written, then the dialog closes, or a failure
    // is offered.
    QCoro::Task<> Closeaftersave();
    // After a failed save: the failure in a question box that offers to close anyway.
    QCoro::Task<> Offerclosing(QString failure);

    Combohistory m_urllist{nullptr};
    Combohistory m_verzeichnislist{nullptr};
    Windowdialogs m_boxes{this};
    Dialogs *m_dialogs = &m_boxes;
    Protocolwrite m_protocolwriter;
    std::function<QCoro::Task<>()> m_startupimport;
    bool m_programending = false; // the program is ending: closing saves nothing
    bool m_closeanyway = false;   // the person chose to close although saving failed
    bool m_offering = false;      // the question after a failed save is open
    bool m_saving = false;        // a close's files are being written
};
