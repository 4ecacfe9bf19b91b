#pragma once
#include "base/Imagenames.h"
#include "download/Fetch.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <qcoro/qcorotask.h>

class Dialogs;
class Http;
class Registry;
class Settingsvalues;
class Statusview;

// Date and time of a protocol line: the short date with a four-digit year, then the long
// time without time zone (14.12.2025 13:45:10 in a German locale).
QString Protocoltime(const QDateTime &moment, const QLocale &locale = QLocale());

// The download runs. Each reads the settings when it needs them, asks the registry and the
// disk before the network, fetches through Fetcher's steps, reports through the status view
// and asks the person through the dialogs.
class Downloader {
public:
    Downloader(Http &http, Statusview &view, Dialogs &dialogs, Settingsvalues &settings, Registry &registry);

    // The range download of one camera: from its start number to its end number, skipping
    // known and present images; the start number moves up behind the run. Ends early when
    // Cancel is seen between numbers.
    QCoro::Task<> Downloadtele(Camera camera);

    Fetcher &Fetch() { return m_fetcher; }

    // Cancel (button or Esc): the run ends after the current number. The request under way
    // may finish, but one still running when the settings' timeout has passed since now is
    // aborted, so a server that trickles cannot hold the run.
    void Requestcancel();

    bool Cancel = false; // a request to end the run after the current number

private:
    // What every run does first: no cancel pending, no deadline on the requests.
    void Beginrun();

    Http &m_http;
    Statusview &m_view;
    Dialogs &m_dialogs;
    Settingsvalues &m_settings;
    Registry &m_registry;
    Fetcher m_fetcher;
};
