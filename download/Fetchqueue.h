#pragma once
#include "download/Fetch.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <coroutine>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class Http;

// Fetches the images of one walk ahead of their turn, on as many connections as it is given,
// and hands each result over in its turn, so that everything the walk reports, stores and
// shows happens in the order of a walk on one connection. The walk numbers its places by an
// increasing position; upcoming(position) says what that place will fetch, or nothing when a
// look now says the walk will not fetch there (a known or present image, a name it refuses).
// With one connection nothing is fetched ahead: each image is fetched in its turn on that
// connection, request for request as without the queue.
class Fetchqueue : public QObject {
public:
    // Fetches one order on a connection (Fetcher::Fetch for the runs). It reports failures in
    // the result; should it throw all the same, the text becomes the result's failure.
    using Fetchstep = std::function<QCoro::Task<Fetchresult>(Http *client, Fetchorder order,
                                                             std::shared_ptr<Fetchturn> turn)>;
    // What a place will fetch. It may throw: the place is then not fetched ahead, and the
    // walk meets the same refusal in its turn.
    using Upcoming = std::function<std::optional<Fetchorder>(qint64 position)>;
    // Positions from first up to end (exclusive) belong to the walk.
    Fetchqueue(Fetchstep fetch, QList<Http *> clients, qint64 first, qint64 end, Upcoming upcoming);
    ~Fetchqueue() override;

    // The result for position, whose turn it is: the one fetched ahead, or fetched now with
    // order. Fetches ahead for earlier positions that were not taken are dropped.
    QCoro::Task<Fetchresult> Take(qint64 position, Fetchorder order);
    // The walk ends after the current image (Cancel): the fetches ahead are aborted and
    // dropped, and none is started any more.
    void Stop();
    // The walk ends now (the program closes): every fetch, the current one too, is aborted
    // and dropped, and none is started any more.
    void Abort();
    // Waits until no fetch runs any more; every walk awaits it before the queue goes.
    QCoro::Task<> Finish();

    // Whether an accepted answer shows the size caption (the range run's and gap filling's).
    bool Sizecaption = true;
    // Whether the walk pauses after a failed image (the range run and gap filling; the
    // whole-directory walk does not). On several connections the connection that failed pauses.
    bool Pauseafterfailure = true;

    // How far ahead of the current place the queue looks for images to fetch, and how many
    // fetched images may wait for their turn per connection (each in its temporary file, so
    // fetching goes on while the turn waits, as it does after a failure).
    static constexpr qint64 Lookahead = 4096;
    // The pause a connection takes after a failed fetch before its next request (on one
    // connection the walk takes it in the image's turn).
    static constexpr std::chrono::milliseconds Failurepause{100};
    static constexpr int Waitingperconnection = 4;

private:
    // Waits until the next fetch has ended. (Awaiting a signal of QCoro resumed a waiter twice
    // when the signal came twice.)
    struct Settledwait {
        Fetchqueue *queue;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiter) { queue->m_waiters.push_back(waiter); }
        void await_resume() const noexcept {}
    };
    Settledwait Settled() { return Settledwait{this}; }
    // A fetch has ended: every waiter goes on, from the event loop.
    void Wake();

    struct Slot {
        Fetchorder order;
        Http *client = nullptr;
        bool ahead = false; // started ahead of its turn
        std::shared_ptr<Fetchturn> turn = std::make_shared<Fetchturn>();
        bool done = false;
        Fetchresult result;
    };
    void Refill();
    // Starts position's fetch in its turn, once a connection is free.
    QCoro::Task<> Startinturn(qint64 position, Fetchorder order);
    void Start(qint64 position, const Fetchorder &order, Http *client, bool ahead);
    // A fetch ahead found the disk without room: the places after it are dropped (their files
    // give their room back) and from here on every place is fetched in its turn, so a full
    // disk ends with the same files as on one connection.
    void Diskfullahead(qint64 position);
    static QCoro::Task<> Run(std::shared_ptr<Fetchqueue *> queue, std::shared_ptr<Slot> slot);
    void Drop(Slot &slot);

    Fetchstep m_fetch;
    // Tells a fetch that ends after the queue has gone not to touch it.
    std::shared_ptr<Fetchqueue *> m_self = std::make_shared<Fetchqueue *>(this);
    QList<Http *> m_free;
    const qsizetype m_connections;
    qint64 m_current;
    qint64 m_next; // the first position not yet looked at
    qint64 m_end;
    Upcoming m_upcoming;
    std::map<qint64, std::shared_ptr<Slot>> m_slots;
    int m_running = 0;
    bool m_stopped = false;
    bool m_waiting = false; // Take waits for a connection: none goes to places ahead
    bool m_inturn = false;  // a disk-full fetch ahead: nothing is fetched ahead any more
    std::vector<std::coroutine_handle<>> m_waiters;
};
