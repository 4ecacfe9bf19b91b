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
    m_multi = curl_multi_init();
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &Curlpool::Socketcallback);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &Curlpool::Timercallback);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_PIPELINING, long(CURLPIPE_MULTIPLEX));
    Setmostconnections(1);
    m_timer = new QTimer;
    m_timer->setSingleShot(true);
    QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] { Action(CURL_SOCKET_TIMEOUT, 0); });
    // The notifiers and the timer belong to the application's event loop: they go with it.
    if (QCoreApplication *application = QCoreApplication::instance())
        QObject::connect(application, &QObject::destroyed, [this] { Teardown(); });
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
    curl_multi_cleanup(std::exchange(m_multi, nullptr));
    for (Watch *watch : std::exchange(m_watches, {}))
        Watchsocket(CURL_SOCKET_BAD, CURL_POLL_REMOVE, watch);
}

void Curlpool::Setmostconnections(int perhost) {
    if (m_multi)
        curl_multi_setopt(m_multi, CURLMOPT_MAX_HOST_CONNECTIONS, long(std::max(1, perhost)));
}

void Curlpool::Add(CURL *easy, std::function<void(CURLcode)> done) {
    Remove(easy);
    if (!m_multi)
        return; // the application has gone: nothing runs any more
    m_running.insert(easy, Running{++m_nextid, std::move(done)});
    curl_multi_add_handle(m_multi, easy); // asks for a timer of 0 ms: the transfer starts from the loop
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
    int running = 0;
    curl_multi_socket_action(m_multi, socket, events, &running);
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
