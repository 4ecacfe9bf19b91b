#include "download/Runcontrol.h"

#include "base/Addresses.h"
#include "base/Dialogs.h"
#include "base/Diskthreads.h"
#include "base/Error.h"
#include "base/Tasks.h"
#include "collection/Protocol.h"
#include "download/Downloader.h"

#include <optional>

Runcontrol::Runcontrol(Statusview &view, Dialogs &dialogs) : m_view(view), m_dialogs(&dialogs) {}

Runcontrol::~Runcontrol() = default;

void Runcontrol::Makedownloads() {
    Q_ASSERT(!m_running);
    m_downloads = m_settings
                      ? std::make_unique<Downloader>(m_http, *this, *m_dialogs, *m_settings, m_registry)
                      : nullptr;
}

void Runcontrol::Setsettings(Settingsvalues *settings) {
    m_settings = settings;
    Makedownloads();
}

void Runcontrol::Usedialogs(Dialogs &dialogs) {
    m_dialogs = &dialogs;
    Makedownloads(); // the runs ask through them too
}

void Runcontrol::Writeprotocol() const {
    Writeprotocolfile(m_protocol);
}

std::function<void()> Runcontrol::Protocolwrite() const {
    return [lines = m_protocol] { Writeprotocolfile(lines); };
}

bool Runcontrol::Start(const Command &command) {
    if (m_running || !m_downloads || !command)
        return false; // a shortcut queued before the commands were disabled is dropped
    m_running = true;
    m_closerequested = false;
    m_downloads->Reset();
    emit Runningchanged(true);
    Startdetached(Awaitcommand(command)); // Awaitcommand reports every failure itself
    return true;
}

QCoro::Task<> Runcontrol::Awaitcommand(Command command) {
    std::optional<QString> failure;
    try {
        co_await command();
    } catch (const std::exception &error) {
        failure = Errortext(error);
    }
    if (m_progressopen)
        Runend(); // a run that ended by an error still shows how far it came
    // The protocol reaches its file after every command, so a crash keeps the finished runs;
    // the writer thread waits for the disk, not the window.
    try {
        const std::function<void()> write = Protocolwrite();
        co_await Inorder(write);
    } catch (const std::exception &error) {
        m_view.Runnote(tr("Protokoll nicht gespeichert: %1").arg(Errortext(error)));
    }
    if (failure) {
        try {
            co_await m_dialogs->Tell(Dialogs::Kind::Error, Hidepasswords(*failure));
        } catch (const std::exception &error) {
            qWarning("%s: %s", qUtf8Printable(*failure), error.what()); // the commands stay usable
        }
    }
    m_running = false;
    emit Runningchanged(false);
    emit Finished();
}

void Runcontrol::Cancel() {
    if (m_downloads)
        m_downloads->Requestcancel();
}

bool Runcontrol::Endforclose() {
    if (!m_running)
        return true;
    m_closerequested = true;
    if (m_downloads)
        m_downloads->Abortnow();
    return false;
}

void Runcontrol::Mark(int row, const QColor &colour) {
    m_view.Mark(row, colour);
}

void Runcontrol::Clearmarks() {
    m_view.Clearmarks();
}

// An address with a password (http://user:password@host/) shows and is written with "***".
void Runcontrol::Setdownloadurl(const QString &text) {
    m_view.Setdownloadurl(Hidepasswords(text));
}

void Runcontrol::Setstatus2(const QString &text) {
    m_view.Setstatus2(Hidepasswords(text));
}

void Runcontrol::Protocol(const QString &line) {
    Protocol(line, QColor());
}

void Runcontrol::Protocol(const QString &text, const QColor &colour) {
    const QString line = Hidepasswords(text);
    m_protocol << line;
    m_view.Protocol(line, colour);
}

void Runcontrol::Outcome(int row, const QString &name, Outcomekind kind, Failurecause cause) {
    if (m_progressopen)
        m_tally.Count(kind, cause);
    m_view.Outcome(row, name, kind, cause);
}

void Runcontrol::Runbegin(qint64 total) {
    m_progressopen = true;
    m_tally.Begin(total);
    m_view.Runbegin(total);
}

void Runcontrol::Runstep() {
    if (m_progressopen)
        m_tally.Step();
    m_view.Runstep();
}

void Runcontrol::Runend() {
    m_progressopen = false;
    m_tally.End();
    m_view.Runend();
}

void Runcontrol::Runlonger(qint64 total) {
    m_tally.total = total;
    m_view.Runlonger(total);
}

void Runcontrol::Ratelimited() {
    m_tally.Stoppedforratelimit();
    m_view.Ratelimited();
}

void Runcontrol::Serverdown() {
    m_tally.Stoppedforserver();
    m_view.Serverdown();
}

void Runcontrol::Runnote(const QString &note) {
    m_view.Runnote(Hidepasswords(note));
}

void Runcontrol::Showpicture(const QImage &picture) {
    m_view.Showpicture(picture);
}
