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
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kModeSwitchDelayMs = 300;
constexpr int kSettleTimeoutMs = 10000;

} // namespace

WindowRig::WindowRig(Application& app)
    : WindowPages(app)
    , m_host(std::make_unique<SimulatedHost>(SimulatedHost::Access::Program, kModeSwitchDelayMs))
{
}

WindowRig::~WindowRig() = default;

void WindowRig::close()
{
    closeWindow();
    // A new host empties the bus and drops the old one's devices.
    m_host.reset();
    m_host = std::make_unique<SimulatedHost>(SimulatedHost::Access::Program, kModeSwitchDelayMs);
    // The next window starts from the empty bus, not from the last devices on their way out: the
    // pages follow every list the watch takes, a late one of this run's unplugs too.
    auto* mediator =
        qobject_cast<UIMediator::UIFirmwareUpdateMediator*>(application().firmwareUpdateMediator());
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
