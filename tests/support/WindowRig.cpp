#include "tests/support/WindowRig.h"

#include "app/Application.h"
#include "app/Registration.h"
#include "app/Startup.h"
#include "hidsim/HidSim.h"
#include "hidsim/SimHeadset.h"
#include "hidsim/SimReceiver.h"
#include "tests/support/SimulatedHost.h"
#include "uimediator/UIFirmwareUpdateMediator.h"

#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kModeSwitchDelayMs = 300;
constexpr int kSettleTimeoutMs = 10000;

} // namespace

WindowRig::WindowRig(Application& app)
    : m_app(app)
    , m_host(std::make_unique<SimulatedHost>(SimulatedHost::Access::Program, kModeSwitchDelayMs))
{
}

WindowRig::~WindowRig() = default;

bool WindowRig::open()
{
    m_engine = std::make_unique<QQmlApplicationEngine>();
    prepareEngine(*m_engine, m_app);
    m_engine->load(QUrl(QStringLiteral("qrc:/main.qml")));
    if (m_engine->rootObjects().size() != 1) {
        qWarning("main.qml made %d root objects", int(m_engine->rootObjects().size()));
        return false;
    }
    m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().constFirst());
    if (!m_window || !QTest::qWaitForWindowExposed(m_window)) {
        qWarning("the main window is not shown");
        return false;
    }
    return true;
}

void WindowRig::close()
{
    m_engine.reset();
    m_window = nullptr;
    // A new host empties the bus and drops the old one's devices.
    m_host.reset();
    m_host = std::make_unique<SimulatedHost>(SimulatedHost::Access::Program, kModeSwitchDelayMs);
    // The next window starts from the empty bus, not from the last devices on their way out: the
    // pages follow every list the watch takes, a late one of this run's unplugs too.
    auto* mediator =
        qobject_cast<UIMediator::UIFirmwareUpdateMediator*>(m_app.firmwareUpdateMediator());
    using DeviceType = UIMediator::UIFirmwareUpdateMediator::DeviceType;
    if (mediator
        && !QTest::qWaitFor(
            [mediator] {
                return mediator->count(DeviceType::TessolinReceiver) == 0
                    && mediator->count(DeviceType::TessolinHeadset) == 0;
            },
            kSettleTimeoutMs)) {
        qWarning("the device watch still lists devices of the last run");
    }
    QCoreApplication::processEvents();
}

HidSim::SimReceiver& WindowRig::addReceiver(const Version& firmware)
{
    return m_host->add(
        std::make_unique<HidSim::SimReceiver>(QStringLiteral("RX-%1").arg(++m_serial), firmware));
}

HidSim::SimHeadset& WindowRig::addHeadset(const Version& firmware)
{
    return m_host->add(
        std::make_unique<HidSim::SimHeadset>(QStringLiteral("HS-%1").arg(++m_serial), firmware));
}

QQuickItem* WindowRig::page() const
{
    if (!m_window) {
        return nullptr;
    }
    auto* stack = m_window->findChild<QQuickItem*>(QStringLiteral("stack"));
    return stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
}

QString WindowRig::pageName() const
{
    QQuickItem* current = page();
    return current ? current->objectName() : QString();
}

QQuickItem* WindowRig::item(const char* name) const
{
    QQuickItem* current = page();
    return current ? current->findChild<QQuickItem*>(QLatin1String(name)) : nullptr;
}

QList<QQuickItem*> WindowRig::items(const char* name) const
{
    QList<QQuickItem*> found;
    QList<QQuickItem*> pending;
    if (QQuickItem* current = page()) {
        pending.append(current);
    }
    while (!pending.isEmpty()) {
        QQuickItem* next = pending.takeFirst();
        if (next->objectName() == QLatin1String(name)) {
            found.append(next);
        }
        pending.append(next->childItems());
    }
    return found;
}

void WindowRig::click(QQuickItem* target) const
{
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

bool WindowRig::waitForPage(const QString& name, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return pageName() == name; }, timeoutMs);
}

bool WindowRig::clickWhenReady(const char* name, int timeoutMs) const
{
    const bool ready = QTest::qWaitFor(
        [&] {
            QQuickItem* target = item(name);
            return target && target->isVisible() && target->isEnabled();
        },
        timeoutMs);
    if (!ready) {
        qWarning("%s is not there to click on %s", name, qPrintable(pageName()));
        return false;
    }
    click(item(name));
    return true;
}

bool WindowRig::openPage(const char* button, const QString& name, int timeoutMs) const
{
    if (!m_window) {
        qWarning("the window is not shown");
        return false;
    }
    if (!clickWhenReady(button, timeoutMs) || !waitForPage(name, timeoutMs)) {
        qWarning("the page %s did not show", qPrintable(name));
        return false;
    }
    return true;
}

int WindowRig::runApplication(int argc, char** argv, const std::function<int(Application&)>& body)
{
    QTemporaryDir runtime;
    if (!runtime.isValid()) {
        return 1;
    }
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));

    registerTypes();
    Application app(argc, argv);
    loadFonts();
    chooseRenderer();
    return body(app);
}
