// Linked into every test program of the ThreadSanitizer build: the GUI thread's list of posted
// events gets room for many events before the first test runs.
//
// Worker threads post their queued signals to that list, under a lock QtCore keeps in its own
// uninstrumented code, which ThreadSanitizer cannot see. When a post finds the list full, the
// posting thread grows it (QtCore allocates, copies and frees the list's memory), and the next
// thread to touch it looks like it races with that growth; no frame of such a report has a name,
// so no suppression could say what it hides. With the room made here, from the GUI thread, the
// list never grows again (delivering events keeps its room), and those reports are never made.
// What our own code hands between threads is untouched by this.

#include <QCoreApplication>
#include <QEvent>

namespace {

constexpr int kRoom = 4096;

void makeRoomForPostedEvents()
{
    QCoreApplication* app = QCoreApplication::instance();
    for (int i = 0; i < kRoom; ++i) {
        QCoreApplication::postEvent(app, new QEvent(QEvent::None));
    }
    QCoreApplication::sendPostedEvents(app, QEvent::None);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(makeRoomForPostedEvents)
