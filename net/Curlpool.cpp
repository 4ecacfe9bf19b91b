#include "net/Curlpool.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <utility>
#include <vector>

struct Curlpool::Watch {
    QSocketNotifier *read = nullptr;
    QSocketNotifier *write = nullptr;
};

Curlpool &Curlpool::Instance() {
    static Curlpool pool;
    return pool;
}

Curlpool::Curlpool() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_share = curl_share_init();
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    m_timer = new QTimer;
    m_timer->setSingleShot(true);
    QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] { Action(CURL_SOCKET_TIMEOUT, 0); });
    // The notifiers and the timer belong to the application's event loop: they go with it.
    if (QCoreApplication *application = QCoreApplication::instance())
        QObject::connect(application, &QObject::destroyed, [this] { Teardown(); });
    Makemulti(1);
}

void Curlpool::Makemulti(int perhost) {
    m_multi = curl_multi_init();
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &Curlpool::Socketcallback);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &Curlpool::Timercallback);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_PIPELINING, long(CURLPIPE_MULTIPLEX));
    curl_multi_setopt(m_multi, CURLMOPT_MAX_HOST_CONNECTIONS, long(perhost));
    m_perhost = perhost;
}

Curlpool::~Curlpool() {
    Teardown();
    curl_share_cleanup(m_share);
}

// With the application's event loop the pool ends: transfers still running are dropped and the
// kept connections closed (their watches deleted at once, no loop is left to do it later).
void Curlpool::Teardown() {
    delete std::exchange(m_timer, nullptr);
    if (!m_multi)
        return;
    for (auto running = m_running.cbegin(); running != m_running.cend(); ++running)
        curl_multi_remove_handle(m_multi, running.key());
    m_running.clear();
    Closemulti();
}

// Closes every kept connection; a socket curl did not report removed loses its watch here.
void Curlpool::Closemulti() {
    curl_multi_cleanup(std::exchange(m_multi, nullptr));
    for (Watch *watch : QSet<Watch *>(m_watches))
        Watchsocket(CURL_SOCKET_BAD, CURL_POLL_REMOVE, watch);
}

// A run on another number of connections starts on new ones: a kept HTTP/1.1 connection of
// a run on one would otherwise carry requests of a run that speaks HTTP/2. Connections under
// way (the update check beside a run) are kept.
void Curlpool::Setmostconnections(int perhost) {
    perhost = std::max(1, perhost);
    if (!m_multi || perhost == m_perhost)
        return;
    if (m_running.isEmpty()) {
        Closemulti();
        Makemulti(perhost);
    } else {
        curl_multi_setopt(m_multi, CURLMOPT_MAX_HOST_CONNECTIONS, long(perhost));
        m_perhost = perhost;
    }
}

bool Curlpool::Add(CURL *easy, std::function<void(CURLcode)> done) {
    Remove(easy);
    if (!m_multi || m_inside)
        return false; // the application has gone, or curl is at work in this call chain
    m_running.insert(easy, Running{++m_nextid, std::move(done)});
    if (curl_multi_add_handle(m_multi, easy) != CURLM_OK) {
        m_running.remove(easy);
        return false;
    }
    return true; // curl asks for a timer of 0 ms: the transfer starts from the event loop
}

void Curlpool::Remove(CURL *easy) {
    if (m_running.remove(easy) && m_multi)
        curl_multi_remove_handle(m_multi, easy);
}

int Curlpool::Socketcallback(CURL *, curl_socket_t socket, int what, void *pool, void *watch) {
    static_cast<Curlpool *>(pool)->Watchsocket(socket, what, static_cast<Watch *>(watch));
    return 0;
}

int Curlpool::Timercallback(CURLM *, long milliseconds, void *pool) {
    QTimer *timer = static_cast<Curlpool *>(pool)->m_timer;
    if (!timer)
        return 0;
    if (milliseconds < 0)
        timer->stop();
    else
        timer->start(int(std::min<long>(milliseconds, 24L * 3600 * 1000)));
    return 0;
}

void Curlpool::Watchsocket(curl_socket_t socket, int what, Watch *watch) {
    if (what == CURL_POLL_REMOVE) {
        if (watch) {
            // Called from inside a notifier's own signal at times: disabled now, deleted later
            // (at once when the event loop has gone).
            for (QSocketNotifier *notifier : {watch->read, watch->write}) {
                notifier->setEnabled(false);
                if (m_timer)
                    notifier->deleteLater();
                else
                    delete notifier;
            }
            m_watches.remove(watch);
            delete watch;
        }
        return;
    }
    if (!m_timer)
        return; // the application has gone
    if (!watch) {
        watch = new Watch;
        watch->read = new QSocketNotifier(socket, QSocketNotifier::Read);
        watch->write = new QSocketNotifier(socket, QSocketNotifier::Write);
        QObject::connect(watch->read, &QSocketNotifier::activated, m_timer,
                         [this, socket] { Action(socket, CURL_CSELECT_IN); });
        QObject::connect(watch->write, &QSocketNotifier::activated, m_timer,
                         [this, socket] { Action(socket, CURL_CSELECT_OUT); });
        curl_multi_assign(m_multi, socket, watch);
        m_watches.insert(watch);
    }
    watch->read->setEnabled((what & CURL_POLL_IN) != 0);
    watch->write->setEnabled((what & CURL_POLL_OUT) != 0);
}

void Curlpool::Action(curl_socket_t socket, int events) {
    if (!m_multi)
        return;
    if (m_inside) { // a callback let events run: curl goes on once it has returned
        if (m_timer)
            m_timer->start(0);
        return;
    }
    int running = 0;
    m_inside = true;
    curl_multi_socket_action(m_multi, socket, events, &running);
    m_inside = false;
    Deliver();
}

void Curlpool::Deliver() {
    struct Ended {
        CURL *easy;
        quint64 id;
        CURLcode result;
    };
    std::vector<Ended> ended;
    int left = 0;
    while (CURLMsg *message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        const auto running = m_running.constFind(message->easy_handle);
        if (running != m_running.cend())
            ended.push_back({message->easy_handle, running->id, message->data.result});
    }
    // Each done may start further transfers, end others or let events run: it is told only
    // while its transfer is still the one that ended.
    for (const Ended &each : ended) {
        const auto running = m_running.find(each.easy);
        if (running == m_running.end() || running->id != each.id)
            continue;
        std::function<void(CURLcode)> done = std::move(running->done);
        m_running.erase(running);
        curl_multi_remove_handle(m_multi, each.easy);
        done(each.result);
    }
}
