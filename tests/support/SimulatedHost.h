#pragma once

#include "hidsim/HidSim.h"
#include "hidsim/SimDevice.h"
#include "io/IIoContext.h"
#include "io/IoDeviceScanner.h"

#include <memory>
#include <type_traits>
#include <vector>

// A fresh simulated bus with the HID access context and the scanner on it, as the application
// builds them, and the device models plugged through it. Starts (unless the program under test
// brings its own HID access) and ends with an empty bus.
class SimulatedHost {
public:
    // Short, so that the cases that watch a device switch modes do not wait long.
    static constexpr int kModeSwitchDelayMs = 50;

    // Whether the host builds the context and the scanner, or the program under test does (the
    // window's application object builds its own).
    enum class Access { Own, Program };

    explicit SimulatedHost(Access access = Access::Own, int modeSwitchDelayMs = kModeSwitchDelayMs);
    ~SimulatedHost();

    SimulatedHost(const SimulatedHost&) = delete;
    SimulatedHost& operator=(const SimulatedHost&) = delete;

    static HidSim::Simulator& sim() { return HidSim::Simulator::instance(); }

    // Keeps the model, gives it the short mode switch and plugs it in at `position` in
    // enumeration order (-1: last); links are set before.
    template <typename Model>
    Model& add(std::unique_ptr<Model> device, int position = -1)
    {
        static_assert(std::is_base_of<HidSim::SimDevice, Model>::value, "a device model");
        Model& ref = *device;
        adopt(std::move(device), position);
        return ref;
    }
    // The model plugged under that id, or null.
    HidSim::SimDevice* model(HidSim::DeviceId device) const;
    int size() const { return int(m_models.size()); }

    // Gone before the bus is emptied: the mediator or anything else that holds them.
    void release();

    Io::IIoContext::Shared context; // null with Access::Program
    Io::IoDeviceScanner::Shared scanner;

private:
    void adopt(std::unique_ptr<HidSim::SimDevice> device, int position);

    int m_modeSwitchDelayMs;
    std::vector<std::unique_ptr<HidSim::SimDevice>> m_models;
};
