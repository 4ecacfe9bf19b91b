#pragma once
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Dialogs;
class Http;

// The info dialog's texts in the user's language: German, or English for any other.
struct Infotexts {
    QString caption;    // "Info über "
    QString dateprefix; // "vom "
    QString progress;   // %1 bytes so far, %2 announced length
    QString nonewer;
    QString offer;   // %1 installed, %2 on the server
    QString nounzip; // the shell cannot open the archive
    QString closing; // %1 installed, %2 on the server
    QString connection;
    QString unreadable;                     // the version file holds no version number
    QString filter;                         // the save dialog's one filter
    QString getnewversion, homepage, email; // button captions
    QString cancel;                         // the button that ends a transfer of the check
    QString cancelled;                      // the status after it was pressed
};
Infotexts Infotextsfor(int uilanguage);

// The update check: reads the version file of the update folder, offers a different version,
// fetches its archive, saves it where the person says and hands it to the desktop to unpack.
// Every request has a read time-out and the archive a largest size; the archive is received
// into a temporary file, so memory stays small whatever its size. The person can cancel the
// check's transfers; a check started while one runs is refused.
class Updatecheck {
public:
    using Status = std::function<void(const QString &text)>;
    using Opener = std::function<bool(const QUrl &file)>;
    // Told true when a transfer that Cancel ends begins, false when it is over.
    using Cancellable = std::function<void(bool transferring)>;
    Updatecheck(Http &http, Dialogs &dialogs, Infotexts texts, Status status, Opener opener);
    // The boxes the check shows.
    Dialogs &Boxes() const { return m_dialogs; }

    // Getnewversionclick.
    QCoro::Task<> Run();
    bool Running() const { return m_running; }
    // Ends the check's transfer under way, and the check with it, without a box.
    void Cancel();
    Cancellable Oncancellable;

    QString Updatefolder;            // ends with "/"
    QString Programpath;             // the program file: the archive's names follow from it
    QString Programfolder;           // where the save dialog starts
    std::optional<double> Ownnumber; // Versionnumber; nothing: the check ends silently
    qint64 Filelen = -1;             // announced length of the transfer under way
    static constexpr int Readtimeout = 30000;
    static constexpr qint64 Archivelimit = qint64(256) * 1024 * 1024;
    // The version file is read up to here: its number stands at its start.
    static constexpr qint64 Versionfilelimit = qint64(64) * 1024;

private:
    // The number of the server's version file, or why there is none.
    struct Serverversion {
        std::optional<double> number;
        QByteArray digits; // as the file writes the number
        QString failure;
    };
    QCoro::Task<Serverversion> Readservernumber();
    QCoro::Task<> Fetcharchive(QString own, QString server);
    void httpWork(qint64 count);
    void Showstatus(const QString &text);
    void Transferring(bool transferring);

    Http &m_http;
    Dialogs &m_dialogs;
    Infotexts m_texts;
    Status m_status;
    Opener m_opener;
    bool m_running = false;
    bool m_cancelled = false;
};
