/*
 * Checks, from both ends of a Unix socket, how a second start of the program finds the running one
 * and sends it a command. Of several AppExtension objects with the same key and folder, the first
 * holds the marker and serves the socket; a later one sees a running instance and can ask it to
 * activate or close. A message is one 32-bit little-endian number: 2 activates, 3 closes, 1
 * acknowledges. Either a raw client runs on a second thread while the test thread serves Qt
 * events, or a raw server runs there while the test thread sends the command.
 */
#include "common/AppExtension.h"
#include "common/InstanceMarker.h"
#include "utils/UniqueFd.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// The instance channel in one process: the running instance's server answers clients on other
// threads, and the command functions talk to a server on another thread. The peers on those
// threads speak plain Unix sockets, so the wire format is checked against something not Qt.
class TestAppExtension : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void markerScope_data();
    void markerScope();
    void markerReleasedWithHolder();
    void commandWithoutRunningInstance();
    void staleSocketReplaced();
    void serverAnswersClients_data();
    void serverAnswersClients();
    void commandFunctionsReadTheAnswer_data();
    void commandFunctionsReadTheAnswer();
    void idleClientsHoldUpNoCommand();
    void fallbackFolder_data();
    void fallbackFolder();

private:
    // The runtime directory of the current test. It is deleted together with this object, sockets
    // included.
    std::unique_ptr<QTemporaryDir> m_runtime;
};

namespace {

// Objects meet only if they share this key. The path of the socket follows from the key and the
// folder in use, so a temporary InstanceMarker with the same key can name it without holding the
// marker.
const QString kKey = QStringLiteral("3d1f0c52-6a3e-4c1b-9d55-0b6f2f9e7a10");
// Well above the 1000 ms the server waits for data, so a client sees the server hang up before it
// gives up itself.
constexpr int kClientWaitMs = 5000;

// The byte order is fixed whatever the machine: 2 becomes 02 00 00 00. The buffer may start
// uninitialized because the next line writes its four bytes.
QByteArray message(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// A plain Unix socket peer: connect, listen, accept, write and read with time-outs.
class RawSocket {
public:
    RawSocket() = default;
    explicit RawSocket(int fd)
        : m_fd(fd)
    {
    }

    bool isValid() const { return m_fd.isValid(); }

    bool connectTo(const QString& path) { return open(path, false); }
    bool listenOn(const QString& path) { return open(path, true); }

    // Returns null when nobody connects in time or the accept fails. The wait comes first because
    // accept4 on a blocking socket has no time limit of its own.
    std::unique_ptr<RawSocket> accept(int timeoutMs)
    {
        if (!waitFor(POLLIN, timeoutMs)) {
            return nullptr;
        }
        const int fd = ::accept4(m_fd.get(), nullptr, nullptr, SOCK_CLOEXEC);
        return fd < 0 ? nullptr : std::make_unique<RawSocket>(fd);
    }

    // True only if the whole message went out in one call. MSG_NOSIGNAL turns writing to a peer
    // that hung up into an error return; otherwise SIGPIPE would end the test process.
    bool write(const QByteArray& bytes)
    {
        return ::send(m_fd.get(), bytes.constData(), static_cast<size_t>(bytes.size()),
                      MSG_NOSIGNAL)
            == bytes.size();
    }

    // Everything until `size` bytes came, the peer hung up, or nothing came for `timeoutMs`.
    QByteArray read(int size, int timeoutMs)
    {
        // The time-out starts again with each piece that arrives. The result can be longer than
        // `size`, as one recv takes up to 64 bytes, so surplus bytes in an answer show up in the
        // comparison and are not cut off.
        QByteArray bytes;
        while (bytes.size() < size && waitFor(POLLIN, timeoutMs)) {
            char buffer[64];
            const ssize_t n = ::recv(m_fd.get(), buffer, sizeof buffer, 0);
            // 0 is the end of the stream and a negative number an error; in both cases the bytes
            // received so far are returned.
            if (n <= 0) {
                break;
            }
            bytes.append(buffer, static_cast<int>(n));
        }
        return bytes;
    }

    // Waits until the peer hangs up; false when it is still connected after `timeoutMs`.
    bool waitForHangUp(int timeoutMs)
    {
        char byte = 0;
        // The end of a stream also makes a socket readable, and recv then returns 0. MSG_PEEK
        // leaves waiting data in place; such data means the peer has not been seen to hang up, so
        // the result is false at once, without waiting out the time.
        return waitFor(POLLIN, timeoutMs) && ::recv(m_fd.get(), &byte, 1, MSG_PEEK) <= 0;
    }

private:
    bool open(const QString& path, bool listen)
    {
        const QByteArray name = QFile::encodeName(path);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The path needs room for a closing zero byte, hence >= and not >. On Linux sun_path has
        // 108 bytes, so 107 is the longest path; the zero itself comes from the initialization of
        // the structure.
        if (static_cast<size_t>(name.size()) >= sizeof address.sun_path) {
            return false;
        }
        std::copy(name.begin(), name.end(), address.sun_path);
        // The result is not checked here: with an invalid descriptor bind and connect fail as
        // well, and the check below covers all of these cases.
        m_fd.reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        const auto* generic = reinterpret_cast<const sockaddr*>(&address);
        const bool ok = listen
            ? ::bind(m_fd.get(), generic, sizeof address) == 0 && ::listen(m_fd.get(), 4) == 0
            : ::connect(m_fd.get(), generic, sizeof address) == 0;
        if (!ok) {
            m_fd.reset();
        }
        return ok;
    }

    // True also when the peer hung up or the socket has an error, since poll reports those
    // unasked; the recv or accept that follows then tells which it is.
    bool waitFor(short events, int timeoutMs)
    {
        pollfd entry{m_fd.get(), events, 0};
        return ::poll(&entry, 1, timeoutMs) > 0;
    }

    UniqueFd m_fd;
};

// Runs `work` on its own thread while this thread keeps serving events, and returns the longest
// time this thread went without handling a timer event meanwhile.
qint64 runBesideEventLoop(const std::function<void()>& work)
{
    // Atomic because one thread sets it while the other reads it. Results that `work` stores in
    // plain variables may be read only after this function returns, when the thread has been
    // joined.
    std::atomic<bool> done{false};
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longestGap = qMax(longestGap, sinceTick.restart()); });
    sinceTick.start();
    ticker.start();
    std::thread thread([&] {
        work();
        done = true;
    });
    QElapsedTimer overall;
    overall.start();
    // The limit ends the serving of events, not the thread: join() below still waits for it.
    // Whatever `work` does therefore needs its own time-outs.
    while (!done && overall.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    thread.join();
    // A block that lasts until the end is followed by no further tick, so the time since the last
    // one has to be counted too.
    longestGap = qMax(longestGap, sinceTick.elapsed());
    return longestGap;
}

// What the instance listening on `channel` answers a raw client that asks it to activate (the
// value 2), asked while this thread serves the instance's events.
QByteArray askToActivate(const QString& channel)
{
    // Stays empty if the client cannot connect or write, or gets no answer. The client needs its
    // own thread: the instance is served by this one, so waiting here for the answer would keep it
    // from being sent.
    QByteArray answer;
    runBesideEventLoop([&] {
        RawSocket client;
        if (client.connectTo(channel) && client.write(message(2))) {
            answer = client.read(4, kClientWaitMs);
        }
    });
    return answer;
}

} // namespace

void TestAppExtension::init()
{
    m_runtime = std::make_unique<QTemporaryDir>();
    QVERIFY(m_runtime->isValid());
    // Has to be set before a test builds its objects, because the folder is chosen from the
    // environment at that time.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
}

void TestAppExtension::cleanup()
{
    // Runs after the test function has returned, so its local instances are gone before their
    // directory is deleted.
    m_runtime.reset();
}

// The same key is not enough to be found: the second row uses one key in two directories, and the
// instances do not see each other.
void TestAppExtension::markerScope_data()
{
    QTest::addColumn<bool>("sameDirectory");
    QTest::addColumn<bool>("runtimeDirSet");
    QTest::addColumn<bool>("secondSeesFirst");

    QTest::newRow("same runtime directory") << true << true << true;
    QTest::newRow("other runtime directory") << false << true << false;
    QTest::newRow("no runtime directory, shared") << true << false << true;
}

void TestAppExtension::markerScope()
{
    QFETCH(bool, sameDirectory);
    QFETCH(bool, runtimeDirSet);
    QFETCH(bool, secondSeesFirst);

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    // TMPDIR matters only while the two objects are built. It is put back before the first check,
    // since a failed check leaves the function at once.
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    if (!runtimeDirSet) {
        qunsetenv("XDG_RUNTIME_DIR");
    }

    Common::AppExtension first(kKey);
    QTemporaryDir other;
    if (!sameDirectory) {
        // Changed between the two constructions, so `first` stays in the old directory and only
        // `second` looks in the new one.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(other.path()));
    }
    Common::AppExtension second(kKey);
    qputenv("TMPDIR", oldTmp);

    QVERIFY(!first.hasRunningInstance());
    QCOMPARE(second.hasRunningInstance(), secondSeesFirst);
    if (!runtimeDirSet) {
        const QFileInfo fallback(tmp.path() + QStringLiteral("/pellora-%1").arg(::getuid()));
        QVERIFY(fallback.isDir());
        // Keeps only the bits for group and others; none may be left. A folder with mode 0700
        // passes, one with 0755 would leave read and search rights and fail.
        QCOMPARE(fallback.permissions()
                     & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther
                        | QFile::ExeGroup | QFile::ExeOther),
                 QFile::Permissions());
    }
}

void TestAppExtension::markerReleasedWithHolder()
{
    auto first = std::make_unique<Common::AppExtension>(kKey);
    QVERIFY(!first->hasRunningInstance());
    // The temporary object finds the marker taken and is destroyed at the end of the statement.
    QVERIFY(Common::AppExtension(kKey).hasRunningInstance());
    // Destroying the holder frees the marker at once, so the next object finds nobody running and
    // becomes the holder itself.
    first.reset();
    QVERIFY(!Common::AppExtension(kKey).hasRunningInstance());
}

// The only instance holds the marker itself, so there is nobody to send a command to. Both calls
// must return false and must not reach the instance's own signals.
void TestAppExtension::commandWithoutRunningInstance()
{
    Common::AppExtension only(kKey);
    QSignalSpy closed(&only, &Common::IAppExtension::closeRequested);
    QSignalSpy activated(&only, &Common::IAppExtension::activateRequested);
    QVERIFY(!only.closeRunningInstance());
    QVERIFY(!only.activateRunningInstance());
    // Gives a signal that was wrongly queued the chance to arrive before the counts are compared
    // with 0.
    QCoreApplication::processEvents();
    QCOMPARE(closed.count(), 0);
    QCOMPARE(activated.count(), 0);
}

void TestAppExtension::staleSocketReplaced()
{
    const QString channel = Common::InstanceMarker(kKey).channelName();
    QFile leftover(channel);
    // Something already lying at the socket's path makes a bind fail, so the new instance has to
    // clear it away first. A plain file is enough to bring this about.
    QVERIFY(leftover.open(QIODevice::WriteOnly));
    leftover.close();

    Common::AppExtension running(kKey);
    QVERIFY(!running.hasRunningInstance());
    QSignalSpy activated(&running, &Common::IAppExtension::activateRequested);
    // An answer proves that the new instance listens at the very path that was occupied.
    QCOMPARE(askToActivate(channel), message(1));
    QTRY_COMPARE(activated.count(), 1);
}

void TestAppExtension::serverAnswersClients_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks"); // written one by one, 400 ms apart
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("activations");
    QTest::addColumn<int>("closes");

    const QByteArray ack = message(1);
    QTest::newRow("activate") << QList<QByteArray>{message(2)} << ack << 1 << 0;
    QTest::newRow("close") << QList<QByteArray>{message(3)} << ack << 0 << 1;
    // The acknowledgement says that a message arrived, not that it had an effect: unknown values
    // get the same answer but raise no signal.
    QTest::newRow("value 7") << QList<QByteArray>{message(7)} << ack << 0 << 0;
    QTest::newRow("value 1") << QList<QByteArray>{message(1)} << ack << 0 << 0;
    // Read as little-endian, the bytes 00 00 00 02 are 33554432, which is just another unknown
    // value.
    QTest::newRow("big-endian 2") << QList<QByteArray>{QByteArray("\0\0\0\2", 4)} << ack << 0 << 0;
    QTest::newRow("sends nothing") << QList<QByteArray>{} << QByteArray() << 0 << 0;
    QTest::newRow("three bytes") << QList<QByteArray>{message(2).left(3)} << QByteArray() << 0 << 0;
    // The fourth byte would come after 3 x 400 = 1200 ms, past the server's 1000 ms. The row
    // expects no answer and no close, so the wait covers the whole message and does not start
    // again with each byte.
    QTest::newRow("slowly, byte by byte")
        << QList<QByteArray>{QByteArray(1, '\3'), QByteArray(1, '\0'), QByteArray(1, '\0'),
                             QByteArray(1, '\0')}
        << QByteArray() << 0 << 0;
}

void TestAppExtension::serverAnswersClients()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QByteArray, answer);
    QFETCH(int, activations);
    QFETCH(int, closes);

    Common::AppExtension running(kKey);
    QVERIFY(!running.hasRunningInstance());
    QSignalSpy activated(&running, &Common::IAppExtension::activateRequested);
    QSignalSpy closed(&running, &Common::IAppExtension::closeRequested);
    const QString channel = Common::InstanceMarker(kKey).channelName();

    bool connected = false;
    QByteArray received;
    const qint64 longestBlock = runBesideEventLoop([&] {
        RawSocket client;
        connected = client.connectTo(channel);
        for (int i = 0; connected && i < chunks.size(); ++i) {
            if (i > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
            }
            // The result is ignored on purpose: in the slow row the server may have hung up before
            // the last byte is sent. What counts is the answer read afterwards.
            client.write(chunks.at(i));
        }
        // Until the server answers or hangs up.
        received = connected ? client.read(8, kClientWaitMs) : QByteArray();
    });

    QVERIFY(connected);
    QCOMPARE(received, answer);
    // The acknowledgement comes first, the signal after it.
    QTRY_COMPARE(activated.count(), activations);
    QTRY_COMPARE(closed.count(), closes);
    // Where 0 signals are expected, the waits above succeed at once. Serving events once more and
    // counting again catches a signal that comes late or twice.
    QCoreApplication::processEvents();
    QCOMPARE(activated.count(), activations);
    QCOMPARE(closed.count(), closes);
    // The server waits 1000 ms for data and 1000 ms to send its answer, never longer.
    QVERIFY2(longestBlock < 2500, qPrintable(QStringLiteral("blocked %1 ms").arg(longestBlock)));
}

// A command succeeds only on a complete four-byte answer with the value 1. "big-endian 1" has the
// right length but reads as 16777216, and "three bytes of an answer" starts correctly but never
// becomes complete.
void TestAppExtension::commandFunctionsReadTheAnswer_data()
{
    QTest::addColumn<bool>("close");
    QTest::addColumn<bool>("listening");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("result");

    QTest::newRow("activate, acknowledged") << false << true << message(1) << true;
    QTest::newRow("close, acknowledged") << true << true << message(1) << true;
    QTest::newRow("acknowledged with 0") << false << true << message(0) << false;
    QTest::newRow("acknowledged with 2") << false << true << message(2) << false;
    QTest::newRow("big-endian 1") << true << true << QByteArray("\0\0\0\1", 4) << false;
    QTest::newRow("three bytes of an answer") << false << true << message(1).left(3) << false;
    QTest::newRow("no answer") << true << true << QByteArray() << false;
    // The marker is held but there is no socket, so an instance is found and the command still
    // fails.
    QTest::newRow("nobody listening") << false << false << QByteArray() << false;
}

void TestAppExtension::commandFunctionsReadTheAnswer()
{
    QFETCH(bool, close);
    QFETCH(bool, listening);
    QFETCH(QByteArray, reply);
    QFETCH(bool, result);

    // A stand-in for the running instance on its own thread: it holds the marker and answers
    // the first command with `reply`.
    std::atomic<bool> ready{false};
    std::atomic<bool> stop{false};
    QByteArray command;
    std::thread server([&] {
        Common::InstanceMarker marker(kKey);
        RawSocket local;
        if (!marker.acquire() || (listening && !local.listenOn(marker.channelName()))) {
            ready = true;
            return;
        }
        // Set only once the marker is held and the socket listens. An AppExtension built earlier
        // could take the marker itself and find nobody running.
        ready = true;
        std::unique_ptr<RawSocket> connection = listening ? local.accept(kClientWaitMs) : nullptr;
        if (connection) {
            command = connection->read(4, kClientWaitMs);
            connection->write(reply);
            // Keeps the connection open until the caller gives up. In the rows with a short or
            // missing answer the caller thus meets silence and has to end the wait by itself.
            connection->waitForHangUp(kClientWaitMs);
        }
        // The marker is a local variable of this thread, so leaving the function early would free
        // it while the test still needs a running instance.
        while (!stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    while (!ready) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    bool sent = false;
    {
        Common::AppExtension second(kKey);
        QVERIFY(second.hasRunningInstance());
        sent = close ? second.closeRunningInstance() : second.activateRunningInstance();
    }
    stop = true;
    server.join();

    QCOMPARE(sent, result);
    // The command is checked even where the answer was bad, because the right number must have
    // been sent in any case. Reading it is allowed now that the thread has been joined.
    if (listening) {
        QCOMPARE(command, message(close ? 3 : 2));
    }
}

void TestAppExtension::idleClientsHoldUpNoCommand()
{
    Common::AppExtension running(kKey);
    QVERIFY(!running.hasRunningInstance());
    QSignalSpy activated(&running, &Common::IAppExtension::activateRequested);
    const QString channel = Common::InstanceMarker(kKey).channelName();

    // If the server waited 1000 ms for one silent client after another, the real one, which
    // connects last, would be reached after about 20 s. It gives up after 5 s, so the test would
    // fail.
    constexpr int kIdle = 20;
    int idleConnected = 0;
    int idleStillOpen = 0;
    int idleDroppedLater = 0;
    QByteArray answer;
    const qint64 longestBlock = runBesideEventLoop([&] {
        std::vector<std::unique_ptr<RawSocket>> idle;
        for (int i = 0; i < kIdle; ++i) {
            auto client = std::make_unique<RawSocket>();
            idleConnected += client->connectTo(channel) ? 1 : 0;
            idle.push_back(std::move(client));
        }
        RawSocket real;
        if (real.connectTo(channel) && real.write(message(2))) {
            answer = real.read(4, kClientWaitMs);
        }
        // Served while the idle ones still wait for their time to run out.
        for (const auto& client : idle) {
            // With a time-out of 0 this only looks at the present state and does not wait.
            idleStillOpen += client->waitForHangUp(0) ? 0 : 1;
        }
        for (const auto& client : idle) {
            // The server has to drop silent clients by itself; they stay connected and do nothing
            // until then.
            idleDroppedLater += client->waitForHangUp(kClientWaitMs) ? 1 : 0;
        }
    });

    QCOMPARE(idleConnected, kIdle);
    QCOMPARE(answer, message(1));
    QCOMPARE(idleStillOpen, kIdle);
    QCOMPARE(idleDroppedLater, kIdle); // each after its own wait, with no answer
    QTRY_COMPARE(activated.count(), 1);
    // Below the server's wait of 1000 ms, so even one such wait that blocked this thread would be
    // noticed.
    QVERIFY2(longestBlock < 900, qPrintable(QStringLiteral("blocked %1 ms").arg(longestBlock)));
}

// The rows go through the folders in order of preference: runtime folder, temporary folder, cache
// folder. Several can be spoiled in one row because the test only looks for the parts of the text.
void TestAppExtension::fallbackFolder_data()
{
    QTest::addColumn<QString>("spoiled"); // which candidates are made unusable, and how
    QTest::addColumn<QString>("chosen");  // "tmp", "cache", or "" for none

    QTest::newRow("runtime folder path too long for a socket") << "long runtime"
                                                               << "tmp";
    // A folder that already exists with rights for everyone is passed over; the program must not
    // use it just because the name fits.
    QTest::newRow("temporary folder open to others") << "tmp open"
                                                     << "cache";
    QTest::newRow("temporary folder is a link") << "tmp link"
                                                << "cache";
    QTest::newRow("no folder left") << "tmp open, cache open"
                                    << "";
    QTest::newRow("every path too long") << "long runtime, long tmp, long home"
                                         << "";
}

void TestAppExtension::fallbackFolder()
{
    QFETCH(QString, spoiled);
    QFETCH(QString, chosen);
    if (QFileInfo(QStringLiteral("/run/user/%1").arg(::getuid())).isDir()) {
        QSKIP("this user has a runtime folder under /run/user, which comes first");
    }
    QTemporaryDir tmp;
    QTemporaryDir home;
    QVERIFY(tmp.isValid() && home.isValid());
    // Adds 61 characters, a slash and 60 letters, which makes the path of the socket longer than a
    // socket address can hold.
    const QString padding = QStringLiteral("/%1").arg(QString(60, QLatin1Char('x')));
    const QString tmpRoot = tmp.path() + (spoiled.contains("long tmp") ? padding : QString());
    const QString homeRoot = home.path() + (spoiled.contains("long home") ? padding : QString());
    QVERIFY(QDir().mkpath(tmpRoot) && QDir().mkpath(homeRoot));
    const QString tmpFolder = tmpRoot + QStringLiteral("/pellora-%1").arg(::getuid());
    const QString cacheFolder = homeRoot
        + QStringLiteral("/.cache/pellora-%1").arg(QSysInfo::machineHostName());
    if (spoiled.contains("tmp open")) {
        QVERIFY(QDir().mkpath(tmpFolder));
        // chmod sets exactly 0777, whereas the mode given when a folder is made would be reduced
        // by the umask.
        QVERIFY(::chmod(QFile::encodeName(tmpFolder).constData(), 0777) == 0);
    }
    if (spoiled.contains("tmp link")) {
        // The link leads to an existing folder that this user can write to, so only the fact that
        // it is a link can rule it out.
        QVERIFY(QFile::link(home.path(), tmpFolder));
    }
    if (spoiled.contains("cache open")) {
        QVERIFY(QDir().mkpath(cacheFolder));
        QVERIFY(::chmod(QFile::encodeName(cacheFolder).constData(), 0777) == 0);
    }
    // Made in each row, although only some use it, so that a long runtime folder is refused for
    // its length and not because it is missing.
    const QString longRuntime = m_runtime->path() + padding;
    QVERIFY(QDir().mkpath(longRuntime));

    const QByteArray oldTmp = qgetenv("TMPDIR");
    const QByteArray oldHome = qgetenv("HOME");
    // The changed environment has to cover the four constructions below, as each object picks its
    // folder from it. It is put back before the checks, which may leave the function early.
    qputenv("TMPDIR", QFile::encodeName(tmpRoot));
    qputenv("HOME", QFile::encodeName(homeRoot));
    if (spoiled.contains("long runtime")) {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(longRuntime));
    } else {
        qunsetenv("XDG_RUNTIME_DIR");
    }
    auto first = std::make_unique<Common::AppExtension>(kKey);
    auto second = std::make_unique<Common::AppExtension>(kKey);
    const QString channel = Common::InstanceMarker(kKey).channelName();
    const QString problem = Common::InstanceMarker(kKey).problem();
    qputenv("TMPDIR", oldTmp);
    qputenv("HOME", oldHome);

    if (chosen.isEmpty()) {
        // No silent exit: the reason is there for the program to tell the user.
        QVERIFY2(problem.contains(QLatin1String("XDG_RUNTIME_DIR")), qPrintable(problem));
        // The instance passes on the same text as the marker, and without a usable folder there is
        // no channel name either.
        QCOMPARE(first->instanceProblem(), problem);
        QCOMPARE(channel, QString());
        return;
    }
    QCOMPARE(problem, QString());
    QCOMPARE(first->instanceProblem(), QString());
    const QString folder = chosen == QLatin1String("tmp") ? tmpFolder : cacheFolder;
    QCOMPARE(QFileInfo(channel).absolutePath(), folder);
    // The size is taken after encoding, since the limit counts bytes and one character may need
    // several.
    QVERIFY(QFile::encodeName(channel).size() < 108);
    // The socket is there because `first` is already listening; asking for its name alone would
    // not create it.
    QVERIFY(QFileInfo::exists(channel));
    QCOMPARE(QFileInfo(folder).permissions()
                 & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther | QFile::WriteGroup),
             QFile::Permissions());
    // The two meet there.
    QVERIFY(!first->hasRunningInstance());
    QVERIFY(second->hasRunningInstance());
    QSignalSpy activated(first.get(), &Common::IAppExtension::activateRequested);
    // Having the marker is not enough: the socket in the chosen folder must also take a command
    // and answer it.
    QCOMPARE(askToActivate(channel), message(1));
    QTRY_COMPARE(activated.count(), 1);
}

QTEST_GUILESS_MAIN(TestAppExtension)
#include "tst_appextension.moc"
