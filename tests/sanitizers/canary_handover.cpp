// A deliberate data race for the ThreadSanitizer stage to find: a worker thread hands a Qt value
// to the main thread through a plain member, with no lock and no queued signal between them. The
// value's memory is filled by Qt's own, uninstrumented code, so the only write ThreadSanitizer sees
// on the worker's side is the allocation: the project's suppressions must still let it through.
// Usage: canary_handover string|vector

#include <QCoreApplication>
#include <QString>
#include <QThread>
#include <QVector>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct Handover {
    QString text;
    QVector<int> values;
    // Relaxed on purpose: it orders the two threads in time without synchronising them, so that
    // the read comes after the write and ThreadSanitizer still sees no order between them.
    std::atomic<bool> written{false};
};

// Not inlined, so that their names are in the report the test looks for.
__attribute__((noinline)) void writeOnWorker(Handover& handover, bool vector)
{
    if (vector) {
        QVector<int> values;
        for (int i = 0; i < 64; ++i) {
            values.append(i);
        }
        handover.values = values;
    } else {
        const QString text = QString::number(1234567).repeated(8);
        handover.text = text;
    }
    handover.written.store(true, std::memory_order_relaxed);
}

__attribute__((noinline)) int readOnMain(const Handover& handover, bool vector)
{
    if (vector) {
        const QVector<int> copy = handover.values;
        return copy.size() + copy.value(63);
    }
    const QString copy = handover.text;
    return copy.size();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool vector = argc > 1 && std::strcmp(argv[1], "vector") == 0;
    Handover handover;
    std::unique_ptr<QThread> worker(
        QThread::create([&handover, vector] { writeOnWorker(handover, vector); }));
    worker->start();
    while (!handover.written.load(std::memory_order_relaxed)) {
        QThread::yieldCurrentThread();
    }
    const int read = readOnMain(handover, vector);
    worker->wait();
    std::printf("read %d\n", read);
    return 0;
}
