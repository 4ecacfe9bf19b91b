#include "download/Fetch.h"

#include "base/Diskthreads.h"
#include "base/Error.h"
#include "base/Files.h"
#include "collection/Folderscan.h"
#include "download/Bodyfile.h"
#include "download/Pagescan.h"
#include "download/Preview.h"
#include "download/Statusview.h"
#include "net/Http.h"
#include "settings/Settingsvalues.h"

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

using namespace std::chrono_literals;

Fetchedbody::Fetchedbody(const QString &folder, const QString &name) : m_created(Makefolder(folder)) {
    try {
        m_file = std::make_unique<Safefile>(folder + name);
    } catch (...) {
        Removecreated(m_created);
        throw;
    }
}

Fetchedbody::~Fetchedbody() {
    if (m_stored)
        return;
    m_file.reset();
    Removecreated(m_created);
}

QCoro::Task<> Fetchedbody::Sync() {
    const std::function<void()> sync = [this] { m_file->Sync(); };
    co_await Offthread(sync);
}

QCoro::Task<> Fetchedbody::Store() {
    const std::function<void()> commit = [this] { m_file->Commit(); };
    co_await Offthread(commit);
    m_stored = true;
}

Fetcher::Fetcher(Http &http, Statusview &view, Settingsvalues &settings)
    : m_http(http), m_view(view), m_settings(settings) {}

void Fetcher::Heard(bool answered) {
    if (answered) {
        m_unanswered = 0;
        return;
    }
    if (++m_unanswered == Unansweredlimit && Onserverdown)
        Onserverdown();
}

QCoro::Task<> Fetcher::Statusmark(Outcomekind kind, QString line, QString shown, QString name,
                                  Failurecause cause) {
    if (kind == Outcomekind::Stored || kind == Outcomekind::Notimage || kind == Outcomekind::Outofsize)
        Heard(true);
    Last = Reported{kind, cause, 0, QString()};
    const QColor colour = Outcomecolour(kind);
    m_view.Mark(int(Offset), colour);
    m_view.Outcome(int(Offset), name, kind, cause);
    m_view.Protocol(line, colour);
    m_view.Setdownloadurl(shown);
    co_return;
}

QCoro::Task<bool> Fetcher::Notfound(QString name) {
    co_await Statusmark(Outcomekind::Notimage, name + QStringLiteral(" wurde nicht gefunden"),
                        tr("%1 wurde nicht gefunden").arg(name), name);
    co_return false;
}

QCoro::Task<> Fetcher::Skipsize(QString name, qint64 bytes) {
    co_await Statusmark(Outcomekind::Outofsize,
                        name + QStringLiteral(" (%1) Bytes wird übersprungen").arg(bytes),
                        tr("%1 (%2) Bytes wird übersprungen").arg(name, QString::number(bytes)), name);
}

QCoro::Task<> Fetcher::Existsalready(QString name) {
    co_await Statusmark(Outcomekind::Present,
                        QStringLiteral("Datei: ") + name + QStringLiteral(" existiert schon !"),
                        tr("Datei: %1 existiert schon !").arg(name), name);
}

QCoro::Task<> Fetcher::Failed(QString name, QString message, Outcomekind kind, Failurecause cause,
                              Failureanswer answer) {
    co_await Statusmark(kind, name + u' ' + message, name + u' ' + message, name, cause);
    Last.code = answer.code;
    Last.retryafter = answer.retryafter;
    Heard(cause != Failurecause::Network);
}

Failureanswer Failureanswerof(const std::exception &error) {
    if (const auto *http = dynamic_cast<const Httperror *>(&error))
        return Failureanswer{http->code(), http->retryafter()};
    return Failureanswer{};
}

void Fetcher::Clearstrip() {
    m_view.Clearmarks();
    Offset = 0;
}

void Fetcher::Nextrow() {
    if (Offset < unsigned(Stripheight))
        ++Offset;
    else
        Clearstrip();
}

void Fetcher::Showsize(const Fetchturn &turn, qint64 filelen) {
    if (!turn.live || !turn.sizecaption)
        return;
    Filelen = filelen;
    m_view.Setstatus2(tr("Downloadgröße: %1 Bytes").arg(filelen));
}

void Fetcher::httpWork(qint64 count) {
    m_view.Setstatus2(tr("%1 von %2 Bytes empfangen").arg(count).arg(Filelen));
}

QCoro::Task<> Fetcher::Showimage(QString path) {
    QImage picture;
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): a lambda, no parameter
    const std::function<void()> decode = [&picture, path] { picture = Previewjpeg(path); };
    co_await Offthread(decode);
    m_view.Showpicture(picture);
}

QCoro::Task<> Fetcher::Checkimage(QString path) {
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): a lambda, no parameter
    const std::function<void()> check = [path] { Checkjpeg(path); };
    co_await Offthread(check);
}

QCoro::Task<> Fetcher::Showlaststored() {
    const QString path = std::exchange(m_unshown, QString());
    if (path.isEmpty())
        co_return;
    try {
        co_await Showimage(path);
    } catch (const std::exception &) {
        // It was read once already; a file changed since then keeps the picture shown.
    }
}

qint64 Fetcher::Bodylimit() const {
    return std::max<qint64>(1000000, (qint64(m_settings.ValueInt(Number::Groesser)) + 1) * 1024);
}

namespace {
// The answer tests in their order: image type, status 200, a positive length, then the size
// window in KByte.
Serveranswer Judge(const Httpreply &answer, int smallest, int largest) {
    if (!answer.contenttype.toUpper().contains(QStringLiteral("IMAGE")) || answer.code != 200 ||
        answer.contentlength <= 0)
        return Serveranswer::Notfound;
    const qint64 kbyte = answer.contentlength / 1024;
    if (kbyte < smallest || kbyte > largest)
        return Serveranswer::Outofsize;
    return Serveranswer::Accepted;
}
} // namespace

bool Fetcher::Admit(const Httpreply &headers, Fetchresult &result, const Fetchturn &turn, int smallest,
                    int largest) {
    result.filelen = headers.contentlength;
    result.answer = Judge(headers, smallest, largest);
    if (result.answer != Serveranswer::Accepted)
        return false;
    Showsize(turn, result.filelen);
    return true;
}

namespace {
// Ends a GET whose headers the answer tests refuse, before its body is read.
struct Refusedheaders {};
} // namespace

QCoro::Task<Fetchresult> Fetcher::Fetch(Http *client, Fetchorder order, std::shared_ptr<Fetchturn> turn) {
    Fetchresult result;
    try {
        client->Setreadtimeout(m_settings.ValueInt(Number::Timeout));
        client->Setrequestbound(Longestimage);
        const int smallest = m_settings.ValueInt(Number::Kleiner);
        const int largest = m_settings.ValueInt(Number::Groesser);
        std::optional<Httpreply> head;
        if (!m_nohead && !turn->onerequest) {
            try {
                head = co_await client->Head(order.url);
            } catch (const Httperror &error) {
                if (!Refusedhead(error.code()))
                    throw;
                m_nohead = true;
            }
        }
        result.headrefused = !head && !turn->onerequest;
        if (head && !Admit(*head, result, *turn, smallest, largest))
            co_return result;
        // Creating the file (and its folders) waits for the file system's journal, which on a
        // busy disk takes a tenth of a second and more: not on the event loop. After HEAD the
        // file is made before the GET; a GET that is the first request makes it once its
        // headers are accepted, so the many names a directory's page lists that the server
        // does not hold make no file.
        Bodyfile body(order.folder, order.name);
        if (head)
            co_await body.Made();
        // Cancel or close may have come while the caption was shown or the file was made:
        // a dropped turn sends no GET.
        if (turn->dropped)
            throw Httperror(QStringLiteral("Anfrage abgebrochen"), 0);
        Htmlscan scan;
        const qint64 filelen = result.filelen;
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): a lambda, no parameter
        const Http::Progress progress = [this, turn, filelen](qint64 count) {
            if (turn->live) {
                Filelen = filelen;
                httpWork(count);
            }
        };
        // Once the body shows to be a page, the rest is not written: it is dropped anyway.
        const Http::Sink sink = [&scan, &body](QByteArrayView part) {
            scan.Feed(part);
            if (!scan.Found())
                body.Write(part);
        };
        // Without HEAD (refused, or one request per image) the same tests see the GET's
        // headers; a refused answer's body is not taken.
        // NOLINTBEGIN(cppcoreguidelines-avoid-reference-coroutine-parameters): a lambda, no parameter
        const Http::Headercheck check = [this, &result, &body, turn, smallest,
                                         largest](const Httpreply &headers) {
            // NOLINTEND(cppcoreguidelines-avoid-reference-coroutine-parameters)
            if (!Admit(headers, result, *turn, smallest, largest))
                throw Refusedheaders();
            body.Start();
        };
        // A named value: GCC 12 mishandles a temporary made inside a co_await expression.
        const Http::Headercheck getcheck = head ? Http::Headercheck() : check;
        Httpreply answer;
        bool refused = false;
        std::exception_ptr failure;
        try {
            answer = co_await client->Get(order.url, Bodylimit(), progress, sink, getcheck);
        } catch (const Refusedheaders &) {
            refused = true;
        } catch (...) {
            failure = std::current_exception();
        }
        if (refused)
            co_return result; // the body goes with its file
        // An accepted answer needs its file, as after HEAD, even when its body shows a page or
        // breaks off: a file that cannot be made is the outcome, as it is after HEAD.
        if (failure) {
            if (body.Started())
                co_await body.Made();
            std::rethrow_exception(failure);
        }
        co_await body.Made();
        result.seen = turn->live;
        if (scan.Found()) {
            result.page = true;
            co_return result;
        }
        // The body is judged by its own answer's length: HEAD's decides the size window only,
        // the file receives what the GET delivers.
        if (answer.contentlength >= 0 && answer.received != answer.contentlength)
            throw Error(QStringLiteral("%1 Bytes empfangen, angekündigt waren %2 Bytes: nicht gespeichert")
                            .arg(answer.received)
                            .arg(answer.contentlength));
        std::unique_ptr<Fetchedbody> made = body.Take();
        // The wait for the disk while the body may still wait for its turn, not in it.
        co_await made->Sync();
        result.body = std::move(made);
    } catch (const std::exception &error) {
        result.failure = Errortext(error);
        result.cause = Causeof(error);
        if (const auto *http = dynamic_cast<const Httperror *>(&error)) {
            result.failurecode = http->code();
            result.location = http->location();
            result.retryafter = http->retryafter();
        }
        if (const auto *write = dynamic_cast<const Writeerror *>(&error))
            result.diskfull = write->Diskfull();
    }
    co_return result;
}

QCoro::Task<Serveranswer> Fetcher::Reportoutcome(Fetchresult result, QString name) {
    Filelen = result.filelen;
    if (result.headrefused && !std::exchange(m_headnoted, true))
        m_view.Protocol(QStringLiteral("Server erlaubt kein HEAD, frage mit GET"));
    if (result.failure) {
        Fetchfailure failure(*result.failure, result.failurecode, result.cause);
        failure.setRetryafter(result.retryafter);
        throw failure;
    }
    if (result.answer == Serveranswer::Notfound || result.page) {
        co_await Notfound(name);
        co_return Serveranswer::Notfound;
    }
    if (result.answer == Serveranswer::Outofsize) {
        co_await Skipsize(name, result.filelen);
        co_return Serveranswer::Outofsize;
    }
    if (!result.seen)
        httpWork(result.body->Size()); // fetched ahead: the caption a transfer seen ends with
    Fetchedbody &body = *result.body;
    co_await body.Store();
    if (Presence)
        Presence->Add(body.Path());
    // Every stored image is read as a JPEG before it counts; only the one that stays on the
    // screen is decoded for it.
    if (result.followed) {
        co_await Checkimage(body.Path());
        m_unshown = body.Path();
    } else {
        co_await Showimage(body.Path());
        m_unshown.clear();
    }
    co_await Statusmark(Outcomekind::Stored,
                        QStringLiteral("Nur HTML: ") + name + QStringLiteral(" (%1) Bytes").arg(body.Size()),
                        tr("Nur HTML: %1 (%2) Bytes").arg(name, QString::number(body.Size())), name);
    co_return Serveranswer::Accepted;
}

QCoro::Task<bool> Fetcher::Fetchimage(QString folder, QString name, QString url) {
    auto turn = std::make_shared<Fetchturn>();
    turn->live = true;
    const Fetchorder order{folder, name, url};
    Fetchresult result = co_await Fetch(&m_http, order, turn);
    const bool stored = co_await Finishimage(std::move(result), name);
    co_return stored;
}

QCoro::Task<bool> Fetcher::Finishimage(Fetchresult result, QString name) {
    std::optional<QString> failure;
    Outcomekind kind = Outcomekind::Failed;
    Failurecause cause = Failurecause::Answer;
    Serveranswer outcome = Serveranswer::Notfound;
    const bool paused = result.paused;
    Failureanswer answer;
    try {
        // Whatever is not stored leaves nothing behind when the result goes.
        outcome = co_await Reportoutcome(std::move(result), name);
    } catch (const std::exception &error) {
        failure = Errortext(error);
        kind = Failurekind(error);
        cause = Causeof(error);
        answer = Failureanswerof(error);
    }
    if (failure) {
        co_await Failed(name, *failure, kind, cause, answer);
        if (!paused) // on several connections the one that failed has paused instead
            co_await QCoro::sleepFor(100ms);
        co_return false;
    }
    if (outcome == Serveranswer::Notfound)
        Lastok = false;
    if (outcome != Serveranswer::Accepted)
        co_return false;
    m_view.Setdownloadurl(tr("Geladen: %1").arg(name));
    co_return true;
}
