#include "download/Fetchqueue.h"

#include "base/Error.h"
#include "net/Http.h"

#include <QMetaObject>

#include <qcoro/qcorotimer.h>

Fetchqueue::Fetchqueue(Fetchstep fetch, QList<Http *> clients, qint64 first, qint64 end, Upcoming upcoming)
    : m_fetch(std::move(fetch)), m_free(std::move(clients)), m_connections(m_free.size()), m_current(first),
      m_next(first), m_end(end), m_upcoming(std::move(upcoming)) {}

Fetchqueue::~Fetchqueue() {
    // Normally Finish has run. Otherwise what still runs is aborted and finds the queue gone.
    *m_self = nullptr;
    for (auto &[position, slot] : m_slots)
        Drop(*slot);
}

void Fetchqueue::Drop(Slot &slot) {
    slot.turn->dropped = true;
    if (!slot.done)
        slot.client->Abort();
}

void Fetchqueue::Stop() {
    m_stopped = true;
    // The current place keeps its fetch; the rest goes.
    for (auto it = m_slots.upper_bound(m_current); it != m_slots.end(); it = m_slots.erase(it))
        Drop(*it->second);
}

void Fetchqueue::Abort() {
    m_stopped = true;
    // Take holds the current place's slot: it learns of the end when its fetch returns.
    for (auto &[position, slot] : m_slots)
        Drop(*slot);
    m_slots.clear();
}

QCoro::Task<> Fetchqueue::Finish() {
    Abort();
    while (m_running > 0)
        co_await Settled();
}

void Fetchqueue::Start(qint64 position, const Fetchorder &order, Http *client, bool ahead) {
    auto slot = std::make_shared<Slot>();
    slot->order = order;
    slot->client = client;
    slot->ahead = ahead;
    slot->turn->sizecaption = Sizecaption;
    // With several connections the requests go ahead of their turn anyway: one GET per image
    // tells what HEAD and GET would, in half the round trips.
    slot->turn->onerequest = m_connections > 1;
    m_slots[position] = slot;
    ++m_running;
    Startdetached(Run(m_self, slot)); // it ends by itself and tells through Settled
}

QCoro::Task<> Fetchqueue::Run(std::shared_ptr<Fetchqueue *> queue, std::shared_ptr<Slot> slot) {
    const Fetchstep fetch = (*queue)->m_fetch; // a copy: the queue may go while this runs
    Fetchresult result;
    try {
        result = co_await fetch(slot->client, slot->order, slot->turn);
    } catch (const std::exception &error) {
        result.failure = Errortext(error);
        result.cause = Causeof(error);
    }
    // After a failure the pause is the connection's: its next request waits, the turns do not.
    const bool pause = result.failure && (*queue) && (*queue)->Pauseafterfailure &&
                       (*queue)->m_connections > 1 && !slot->turn->dropped;
    result.paused = pause;
    slot->result = std::move(result);
    slot->done = true;
    if (pause && *queue) {
        (*queue)->Wake(); // the result is there for its turn meanwhile
        co_await QCoro::sleepFor(Failurepause);
    }
    Fetchqueue *self = *queue;
    if (!self)
        co_return;
    self->m_free << slot->client;
    --self->m_running;
    if (slot->ahead && slot->result.diskfull && !slot->turn->dropped) {
        for (const auto &[position, held] : self->m_slots)
            if (held == slot)
                self->Diskfullahead(position);
    }
    self->Refill();
    self->Wake();
}

void Fetchqueue::Diskfullahead(qint64 position) {
    m_inturn = true;
    for (auto it = m_slots.upper_bound(position); it != m_slots.end(); it = m_slots.erase(it))
        Drop(*it->second);
}

void Fetchqueue::Wake() {
    std::vector<std::coroutine_handle<>> waiters;
    waiters.swap(m_waiters);
    // Resumed from the event loop, not inside the fetch that has just ended; a queue gone by
    // then takes its waiters' calls with it.
    for (std::coroutine_handle<> waiter : waiters)
        QMetaObject::invokeMethod(
            this, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
}

void Fetchqueue::Refill() {
    // With one connection every place is fetched in its turn; with more, a few fetched places
    // per connection may wait for theirs.
    if (m_connections < 2 || m_waiting || m_inturn)
        return;
    const size_t most = size_t(m_connections * Waitingperconnection);
    while (!m_stopped && !m_free.isEmpty() && m_slots.size() < most && m_next < m_end &&
           m_next <= m_current + Lookahead) {
        const qint64 position = m_next++;
        if (position == m_current)
            continue; // the current place is fetched by Take
        std::optional<Fetchorder> order;
        try {
            order = m_upcoming(position);
        } catch (const std::exception &) {
            continue; // refused in its turn, where the walk reports it
        }
        if (order)
            Start(position, *order, m_free.takeLast(), true);
    }
}

QCoro::Task<> Fetchqueue::Startinturn(qint64 position, Fetchorder order) {
    m_waiting = true;
    while (m_free.isEmpty())
        co_await Settled();
    m_waiting = false;
    // The run's own connection first, so that one connection makes every request.
    Start(position, order, m_free.takeFirst(), false);
}

QCoro::Task<Fetchresult> Fetchqueue::Take(qint64 position, Fetchorder order) {
    // Places passed over are not fetched any more.
    for (auto it = m_slots.begin(); it != m_slots.end() && it->first < position;) {
        Drop(*it->second);
        it = m_slots.erase(it);
    }
    m_current = position;
    m_next = std::max(m_next, position + 1);

    // A place fetched ahead for another image or address (the settings changed meanwhile) is
    // fetched anew.
    if (const auto found = m_slots.find(position);
        found != m_slots.end() &&
        (found->second->order.folder != order.folder || found->second->order.name != order.name ||
         found->second->order.url != order.url)) {
        Drop(*found->second);
        m_slots.erase(found);
    }
    if (m_slots.find(position) == m_slots.end())
        co_await Startinturn(position, order);
    std::shared_ptr<Slot> slot = m_slots[position];
    slot->turn->live = true;
    Refill();
    while (!slot->done)
        co_await Settled();
    if (slot->ahead && slot->result.diskfull) {
        // Fetched ahead, it found no room on the disk: in its turn it finds the disk as one
        // connection would.
        m_slots.erase(position);
        co_await Startinturn(position, order);
        slot = m_slots[position];
        slot->turn->live = true;
        while (!slot->done)
            co_await Settled();
    }
    m_slots.erase(position);
    for (auto later = m_slots.upper_bound(position); later != m_slots.end(); ++later)
        if (later->second->done && later->second->result.body)
            slot->result.followed = true;
    co_return std::move(slot->result);
}
