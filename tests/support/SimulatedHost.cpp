#include "SimulatedHost.h"

#include "io/IoContext.h"

SimulatedHost::SimulatedHost(Access access, int modeSwitchDelayMs)
    : m_modeSwitchDelayMs(modeSwitchDelayMs)
{
    // The program under test may have plugged devices of its own already: its bus is left as it is.
    if (access == Access::Own) {
        sim().reset();
        context = std::make_shared<Io::IoContext>();
        scanner = std::make_shared<Io::IoDeviceScanner>(context);
    }
}

SimulatedHost::~SimulatedHost()
{
    release();
    // Drops a reboot still scheduled for a device before the device goes.
    sim().reset();
    m_models.clear();
}

void SimulatedHost::release()
{
    scanner.reset();
    context.reset();
}

void SimulatedHost::adopt(std::unique_ptr<HidSim::SimDevice> device, int position)
{
    device->setModeSwitchDelayMs(m_modeSwitchDelayMs);
    device->plug(position);
    m_models.push_back(std::move(device));
}

HidSim::SimDevice* SimulatedHost::model(HidSim::DeviceId device) const
{
    for (const auto& m : m_models) {
        if (m->id() == device) {
            return m.get();
        }
    }
    return nullptr;
}
