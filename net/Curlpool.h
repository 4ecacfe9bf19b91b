#pragma once
#include <QHash>
#include <QSet>

#include <curl/curl.h>

#include <functional>

class QTimer;

// The one libcurl multi handle and share object (cookies, name lookups, TLS sessions) of the
// program run, driven by the event loop of the GUI thread: curl's socket callback maps to a pair
// of socket notifiers per socket, its timer callback to one single-shot timer, and every
// transfer that ends is handed to the function it was added with. No thread of ours; curl's
// resolver may use one.
class Curlpool {
public:
    static Curlpool &Instance();
    ~Curlpool();
    Curlpool(const Curlpool &) = delete;
    Curlpool &operator=(const Curlpool &) = delete;

    CURLSH *Share() const { return m_share; }
    // Starts easy's transfer; done hears its result once it has ended and left the pool. It is
    // called from the event loop, never from inside a curl callback. False when nothing can run
    // (the program is ending, or the call comes from inside curl).
    bool Add(CURL *easy, std::function<void(CURLcode)> done);
    // Ends easy's transfer, if any, without calling its done.
    void Remove(CURL *easy);
    // Whether curl is at work in this call chain: its callbacks may not add or remove a transfer.
    bool Inside() const { return m_inside; }
    // The most connections to one server at once (the run's "Verbindungen").
    void Setmostconnections(int perhost);

private:
    Curlpool();
    struct Watch;
    static int Socketcallback(CURL *easy, curl_socket_t socket, int what, void *pool, void *watch);
    static int Timercallback(CURLM *multi, long milliseconds, void *pool);
    void Watchsocket(curl_socket_t socket, int what, Watch *watch);
    void Action(curl_socket_t socket, int events);
    void Deliver();
    void Teardown();
    void Makemulti(int perhost);
    void Closemulti();

    struct Running {
        quint64 id;
        std::function<void(CURLcode)> done;
    };
    CURLM *m_multi = nullptr;
    CURLSH *m_share = nullptr;
    QTimer *m_timer = nullptr;
    QHash<CURL *, Running> m_running;
    QSet<Watch *> m_watches;
    quint64 m_nextid = 0;
    bool m_inside = false;
    int m_perhost = 1;
};
