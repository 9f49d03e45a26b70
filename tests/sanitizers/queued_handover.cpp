// The hand-over the program's threads use to tell the GUI thread of something: a signal of a
// GUI-thread object, emitted on the worker and queued to the object's public signal. Its posted
// event is QtCore's own, so the receiving thread reads nothing that the worker wrote outside Qt;
// with the project's suppressions ThreadSanitizer must find nothing here, however the two threads
// happen to run. (A posted functor that captures anything is no such hand-over: the receiving
// thread reads its captures, written by the worker, with nothing between them that ThreadSanitizer
// can see, since Qt's own locks are invisible to it.)
// The main thread waits for the worker with a relaxed flag, which orders them in time without
// synchronising them: only the hand-over itself may.

#include <QCoreApplication>
#include <QObject>

#include <atomic>
#include <cstdio>
#include <thread>

namespace {

class Told : public QObject {
    Q_OBJECT

public:
    Told() { connect(this, &Told::noted, this, &Told::changed, Qt::QueuedConnection); }

signals:
    void changed();
    void noted(QPrivateSignal);

public:
    void noteOnWorker() { emit noted(QPrivateSignal()); }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Told told;
    int changes = 0;
    QObject::connect(&told, &Told::changed, [&changes] { ++changes; });
    std::atomic<bool> noted{false};
    std::thread worker([&] {
        told.noteOnWorker();
        noted.store(true, std::memory_order_relaxed);
    });
    while (!noted.load(std::memory_order_relaxed)) {
        std::this_thread::yield();
    }
    QCoreApplication::sendPostedEvents();
    worker.join();
    std::printf("changes %d\n", changes);
    return changes == 1 ? 0 : 1;
}

#include "queued_handover.moc"
