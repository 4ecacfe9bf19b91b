#include "download/Fetchqueue.h"
#include "net/Http.h"

#include <QTest>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {
// A fetch step the test drives: each fetch waits at its head gate (the HEAD under way), then,
// unless its turn was dropped meanwhile, records its GET and waits at its body gate (the body
// and the disk work, which an abort does not end). The gates open when the test says so.
class Fakefetch {
public:
    enum class Stage { Head, Body };
    struct Fetch {
        Fetchorder order;
        Http *client = nullptr;
        std::shared_ptr<Fetchturn> turn;
        bool got = false;      // the GET was sent
        bool finished = false; // the step has returned
        std::map<Stage, bool> open;
        std::coroutine_handle<> waiter;
    };

    struct Gate {
        Fetch *fetch;
        Stage stage;
        bool await_ready() const noexcept { return fetch->open[stage]; }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { fetch->waiter = waiter; }
        void await_resume() const noexcept {}
    };

    Fetchqueue::Fetchstep Step() {
        return [this](Http *client, Fetchorder order, std::shared_ptr<Fetchturn> turn) {
            return Run(client, std::move(order), std::move(turn));
        };
    }

    QCoro::Task<Fetchresult> Run(Http *client, Fetchorder order, std::shared_ptr<Fetchturn> turn) {
        auto fetch = std::make_shared<Fetch>();
        fetch->order = order;
        fetch->client = client;
        fetch->turn = turn;
        fetches[order.name] = fetch;
        started << order.name;
        Fetchresult result;
        co_await Gate{fetch.get(), Stage::Head};
        if (turn->dropped) {
            result.failure = QStringLiteral("Anfrage abgebrochen");
        } else {
            fetch->got = true;
            co_await Gate{fetch.get(), Stage::Body};
            if (order.name.startsWith(u'X'))
                throw std::runtime_error("the step broke");
            result.answer = Serveranswer::Notfound;
            result.failure = order.name; // tells the test which fetch the result came from
            // A D image finds no room on the disk while fetched ahead; in its turn it has room.
            result.diskfull = order.name.startsWith(u'D') && !turn->live;
        }
        fetch->finished = true;
        co_return result;
    }

    // Opens a gate of name's latest fetch (and with Stage::Body its head gate too).
    void Open(const QString &name, Stage stage = Stage::Body) { Open(fetches.at(name), stage); }
    static void Open(const std::shared_ptr<Fetch> &fetch, Stage stage = Stage::Body) {
        fetch->open[Stage::Head] = true;
        fetch->open[stage] = true;
        if (std::coroutine_handle<> waiter = std::exchange(fetch->waiter, {}))
            waiter.resume();
    }

    std::map<QString, std::shared_ptr<Fetch>> fetches;
    QStringList started; // the names in the order their fetches began
};

QString Name(qint64 position) {
    return QStringLiteral("N%1.jpg").arg(position, 8, 10, QLatin1Char('0'));
}

Fetchorder Order(qint64 position) {
    return Fetchorder{QStringLiteral("/f/"), Name(position), QStringLiteral("http://h/") + Name(position)};
}

// A queue over positions 0 to places - 1 on connections clients, each place an image unless
// refused.
struct Fixture {
    explicit Fixture(int connections, qint64 places = 4, Fetchqueue::Upcoming upcoming = {}) {
        for (int i = 0; i < connections; ++i)
            clients.push_back(std::make_unique<Http>());
        QList<Http *> list;
        for (const auto &client : clients)
            list << client.get();
        if (!upcoming)
            upcoming = [](qint64 position) -> std::optional<Fetchorder> { return Order(position); };
        queue = std::make_unique<Fetchqueue>(fake.Step(), list, 0, places, upcoming);
    }

    // Takes position's result; the test looks at it once it is there.
    std::shared_ptr<std::optional<Fetchresult>> Take(qint64 position, std::optional<Fetchorder> order = {}) {
        auto into = std::make_shared<std::optional<Fetchresult>>();
        Into(queue.get(), position, order.value_or(Order(position)), into);
        return into;
    }
    static QCoro::Task<> Into(Fetchqueue *queue, qint64 position, Fetchorder order,
                              std::shared_ptr<std::optional<Fetchresult>> into) {
        *into = co_await queue->Take(position, order);
    }

    Fakefetch fake;
    std::vector<std::unique_ptr<Http>> clients;
    std::unique_ptr<Fetchqueue> queue;
};

QString From(const std::shared_ptr<std::optional<Fetchresult>> &taken) {
    return taken->has_value() ? (*taken)->failure.value_or(QString()) : QStringLiteral("(none)");
}
} // namespace

// The fetch queue on its own: a fake fetch step whose stages end when the test says, so that
// every order of events is made on purpose rather than by timing.
class Fetchqueuetest : public QObject {
    Q_OBJECT
private slots:
    void resultsComeInTurnOrder_data() {
        QTest::addColumn<QList<int>>("finishing"); // the order the fetches end in
        QTest::newRow("in turn order") << QList<int>{0, 1, 2, 3};
        QTest::newRow("the places ahead first, the last one first") << QList<int>{3, 2, 1, 0};
        QTest::newRow("the current place last") << QList<int>{1, 2, 3, 0};
        QTest::newRow("interleaved") << QList<int>{2, 0, 3, 1};
    }
    void resultsComeInTurnOrder() {
        QFETCH(QList<int>, finishing);
        Fixture fixture(4);
        auto first = fixture.Take(0);
        // The current place on the run's own connection, the others ahead on the rest.
        QCOMPARE(fixture.fake.started, (QStringList{Name(0), Name(1), Name(2), Name(3)}));
        QCOMPARE(fixture.fake.fetches.at(Name(0))->client, fixture.clients[0].get());
        QVERIFY(fixture.fake.fetches.at(Name(0))->turn->live);
        QVERIFY(!fixture.fake.fetches.at(Name(1))->turn->live);
        for (int position : finishing) {
            fixture.fake.Open(Name(position));
            QCoreApplication::processEvents();
            // The turn's result comes with its own fetch, never with one ahead of it.
            QCOMPARE(first->has_value(), fixture.fake.fetches.at(Name(0))->finished);
        }
        QTRY_COMPARE(From(first), Name(0));
        for (qint64 position = 1; position < 4; ++position) {
            auto taken = fixture.Take(position);
            QTRY_COMPARE(From(taken), Name(position));
        }
        QCOMPARE(fixture.fake.started.size(), 4); // nothing fetched twice
        QCoro::waitFor(fixture.queue->Finish());
    }

    void oneConnectionFetchesOnlyInTurn() {
        Fixture fixture(1);
        auto first = fixture.Take(0);
        QCOMPARE(fixture.fake.started, QStringList{Name(0)});
        fixture.fake.Open(Name(0));
        QTRY_COMPARE(From(first), Name(0));
        QCOMPARE(fixture.fake.started, QStringList{Name(0)});
        auto second = fixture.Take(1);
        QCOMPARE(fixture.fake.started, (QStringList{Name(0), Name(1)}));
        fixture.fake.Open(Name(1));
        QTRY_COMPARE(From(second), Name(1));
        QCoro::waitFor(fixture.queue->Finish());
    }

    void aPlacePassedOverIsDroppedBeforeItsGet() {
        Fixture fixture(3);
        auto first = fixture.Take(0);
        fixture.fake.Open(Name(0));
        QTRY_VERIFY(first->has_value());
        // Place 1's HEAD is under way when the walk passes over it to place 2.
        auto third = fixture.Take(2);
        const auto &passed = fixture.fake.fetches.at(Name(1));
        QVERIFY(passed->turn->dropped);
        fixture.fake.Open(Name(1), Fakefetch::Stage::Head);
        QTRY_VERIFY(passed->finished);
        QVERIFY(!passed->got); // its GET was never sent
        fixture.fake.Open(Name(2));
        QTRY_COMPARE(From(third), Name(2));
        fixture.fake.Open(Name(3));
        QCoro::waitFor(fixture.queue->Finish());
    }

    void stopWaitsForDiskWorkAndStartsNothing() {
        Fixture fixture(2, 6);
        auto first = fixture.Take(0);
        QCOMPARE(fixture.fake.started, (QStringList{Name(0), Name(1)}));
        // Place 1 has its body and waits for the disk: an abort cannot end that.
        fixture.fake.Open(Name(1), Fakefetch::Stage::Head);
        QTRY_VERIFY(fixture.fake.fetches.at(Name(1))->got);
        fixture.queue->Stop();
        QVERIFY(fixture.fake.fetches.at(Name(1))->turn->dropped);
        QVERIFY(!fixture.fake.fetches.at(Name(0))->turn->dropped); // the current image goes on
        fixture.fake.Open(Name(0));
        QTRY_COMPARE(From(first), Name(0));
        bool finished = false;
        const auto finish = [](Fetchqueue *queue, bool *done) -> QCoro::Task<> {
            co_await queue->Finish();
            *done = true;
        };
        finish(fixture.queue.get(), &finished);
        QCoreApplication::processEvents();
        QVERIFY(!finished); // the disk work still runs
        fixture.fake.Open(Name(1));
        QTRY_VERIFY(finished);
        QCOMPARE(fixture.fake.started, (QStringList{Name(0), Name(1)})); // nothing after the stop
    }

    void abortDropsTheCurrentFetchToo() {
        Fixture fixture(2);
        auto first = fixture.Take(0);
        fixture.queue->Abort();
        QVERIFY(fixture.fake.fetches.at(Name(0))->turn->dropped);
        QVERIFY(fixture.fake.fetches.at(Name(1))->turn->dropped);
        fixture.fake.Open(Name(0), Fakefetch::Stage::Head);
        QTRY_COMPARE(From(first), QStringLiteral("Anfrage abgebrochen"));
        QVERIFY(!fixture.fake.fetches.at(Name(0))->got);
        fixture.fake.Open(Name(1), Fakefetch::Stage::Head);
        QCoro::waitFor(fixture.queue->Finish());
        QVERIFY(!fixture.fake.fetches.at(Name(1))->got);
    }

    void aPlaceWhoseLookThrowsIsFetchedInItsTurn() {
        const Fetchqueue::Upcoming upcoming = [](qint64 position) -> std::optional<Fetchorder> {
            if (position == 1)
                throw std::runtime_error("refused");
            return Order(position);
        };
        Fixture fixture(3, 3, upcoming);
        auto first = fixture.Take(0);
        QCOMPARE(fixture.fake.started, (QStringList{Name(0), Name(2)}));
        fixture.fake.Open(Name(0));
        QTRY_VERIFY(first->has_value());
        auto second = fixture.Take(1);
        QCOMPARE(fixture.fake.started, (QStringList{Name(0), Name(2), Name(1)}));
        fixture.fake.Open(Name(1));
        QTRY_COMPARE(From(second), Name(1));
        fixture.fake.Open(Name(2));
        QCoro::waitFor(fixture.queue->Finish());
    }

    void aFetchAheadThatFindsTheDiskFullIsFetchedAgainInItsTurn() {
        // Place 2's image finds no room while fetched ahead: the places after it give their room
        // back, nothing more is fetched ahead, and place 2 is fetched again in its turn.
        const auto order = [](qint64 position) {
            Fetchorder made = Order(position);
            if (position == 2)
                made.name = QStringLiteral("D2.jpg");
            return made;
        };
        Fixture fixture(4, 6,
                        [order](qint64 position) -> std::optional<Fetchorder> { return order(position); });
        auto first = fixture.Take(0, order(0));
        QCOMPARE(fixture.fake.started, (QStringList{Name(0), Name(1), "D2.jpg", Name(3)}));
        const std::shared_ptr<Fakefetch::Fetch> third = fixture.fake.fetches.at(Name(3));
        fixture.fake.Open(QStringLiteral("D2.jpg"));
        QTRY_VERIFY(third->turn->dropped); // what it would hold on the disk is given back
        Fakefetch::Open(third, Fakefetch::Stage::Head);
        fixture.fake.Open(Name(1));
        fixture.fake.Open(Name(0));
        QTRY_COMPARE(From(first), Name(0));
        QCOMPARE(fixture.fake.started.size(), 4); // nothing more ahead
        auto second = fixture.Take(1, order(1));
        QTRY_COMPARE(From(second), Name(1));
        auto again = fixture.Take(2, order(2));
        QTRY_COMPARE(fixture.fake.started.size(), 5);
        QCOMPARE(fixture.fake.started.last(), QStringLiteral("D2.jpg"));
        fixture.fake.Open(QStringLiteral("D2.jpg"));
        QTRY_COMPARE(From(again), QStringLiteral("D2.jpg"));
        QVERIFY(!(*again)->diskfull);
        auto fourth = fixture.Take(3, order(3));
        QCOMPARE(fixture.fake.started.last(), Name(3)); // fetched anew, in its turn
        QCOMPARE(fixture.fake.started.size(), 6);
        fixture.fake.Open(Name(3));
        QTRY_COMPARE(From(fourth), Name(3));
        QCoro::waitFor(fixture.queue->Finish());
    }

    void aFetchStepThatThrowsGivesAFailure() {
        const Fetchqueue::Upcoming upcoming = [](qint64) -> std::optional<Fetchorder> {
            return Fetchorder{QStringLiteral("/f/"), QStringLiteral("X1.jpg"),
                              QStringLiteral("http://h/X1.jpg")};
        };
        Fixture fixture(1, 1, upcoming);
        auto into = std::make_shared<std::optional<Fetchresult>>();
        const auto take = [](Fetchqueue *queue,
                             std::shared_ptr<std::optional<Fetchresult>> result) -> QCoro::Task<> {
            *result = co_await queue->Take(0, Fetchorder{QStringLiteral("/f/"), QStringLiteral("X1.jpg"),
                                                         QStringLiteral("http://h/X1.jpg")});
        };
        take(fixture.queue.get(), into);
        fixture.fake.Open(QStringLiteral("X1.jpg"));
        QTRY_COMPARE(From(into), QStringLiteral("the step broke"));
        QCoro::waitFor(fixture.queue->Finish());
    }

    void anOrderChangedMeanwhileIsFetchedAnew() {
        Fixture fixture(2);
        auto first = fixture.Take(0);
        fixture.fake.Open(Name(0));
        QTRY_VERIFY(first->has_value());
        // The settings changed: place 1's turn asks for another address than the one fetched.
        const std::shared_ptr<Fakefetch::Fetch> ahead = fixture.fake.fetches.at(Name(1));
        auto into = std::make_shared<std::optional<Fetchresult>>();
        const auto take = [](Fetchqueue *queue,
                             std::shared_ptr<std::optional<Fetchresult>> result) -> QCoro::Task<> {
            Fetchorder other = Order(1);
            other.url = QStringLiteral("http://other/") + Name(1);
            *result = co_await queue->Take(1, other);
        };
        take(fixture.queue.get(), into);
        QVERIFY(ahead->turn->dropped);
        Fakefetch::Open(ahead, Fakefetch::Stage::Head); // its connection comes free
        QTRY_COMPARE(fixture.fake.fetches.at(Name(1))->order.url, QStringLiteral("http://other/") + Name(1));
        QVERIFY(!ahead->got);
        fixture.fake.Open(Name(1));
        QTRY_VERIFY(into->has_value());
        // The connections come free after the pause each takes after a failed fetch.
        QTRY_VERIFY(fixture.fake.fetches.count(Name(2)) && fixture.fake.fetches.count(Name(3)));
        fixture.fake.Open(Name(2));
        fixture.fake.Open(Name(3));
        QCoro::waitFor(fixture.queue->Finish());
    }

    // After a failed fetch its connection waits before its next request; the result is there
    // for its turn at once, and the other connections go on.
    void aConnectionPausesAfterAFailureNotTheTurns_data() {
        QTest::addColumn<bool>("pausing");
        QTest::newRow("a walk that pauses after a failure (range, gap filling)") << true;
        QTest::newRow("a walk that does not (whole directory)") << false;
    }
    void aConnectionPausesAfterAFailureNotTheTurns() {
        QFETCH(bool, pausing);
        Fixture fixture(2, 4);
        fixture.queue->Pauseafterfailure = pausing;
        auto first = fixture.Take(0);
        QTRY_VERIFY(fixture.fake.fetches.count(Name(1)));
        Http *failing = fixture.fake.fetches.at(Name(0))->client;
        fixture.fake.Open(Name(0));
        QTRY_VERIFY(first->has_value());
        QCOMPARE((*first)->paused, pausing); // the turn takes no pause of its own when the connection does
        // The connection that failed waits before its next request, or goes on at once.
        QCOMPARE(fixture.fake.fetches.count(Name(2)), size_t(pausing ? 0 : 1));
        QTRY_VERIFY(fixture.fake.fetches.count(Name(2)));
        QCOMPARE(fixture.fake.fetches.at(Name(2))->client, failing);
        for (const auto &[name, fetch] : fixture.fake.fetches)
            Fakefetch::Open(fetch);
        QCoro::waitFor(fixture.queue->Finish());
    }
};

QTEST_GUILESS_MAIN(Fetchqueuetest)
#include "tst_fetchqueue.moc"
