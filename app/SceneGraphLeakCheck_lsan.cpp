#include "app/SceneGraphLeakCheck.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQuickWindow>

#include <sanitizer/lsan_interface.h>

namespace {

constexpr char kExempted[] = "pelloraSyncLeakExempt";

// Every window is watched from its first show on, before it draws its first frame.
class WindowShowWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            auto* window = qobject_cast<QQuickWindow*>(watched);
            if (window != nullptr && !window->property(kExempted).toBool()) {
                window->setProperty(kExempted, true);
                // Both signals come from the thread that synchronises, around one sync each.
                connect(
                    window, &QQuickWindow::beforeSynchronizing, window, [] { __lsan_disable(); },
                    Qt::DirectConnection);
                connect(
                    window, &QQuickWindow::afterSynchronizing, window, [] { __lsan_enable(); },
                    Qt::DirectConnection);
            }
        }
        return false;
    }
};

} // namespace

void exemptSceneGraphSyncFromLeakCheck()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app != nullptr) {
        app->installEventFilter(new WindowShowWatch(app));
    }
}
