// The demonstration program's scenario loader: any file gives either devices within the limits
// the loader promises, or a reason and no devices.

#include "FuzzCheck.h"

#include "demo/DemoScenario.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QString error;
    const DemoScenario scenario =
        DemoScenario::fromJson(QByteArray(reinterpret_cast<const char*>(data), int(size)), &error);
    if (!error.isEmpty()) {
        FUZZ_CHECK(scenario.devices().isEmpty());
        return 0;
    }
    FUZZ_CHECK(scenario.devices().size() <= 16);
    for (const DemoScenario::Device& device : scenario.devices()) {
        FUZZ_CHECK(!device.name.isEmpty());
        FUZZ_CHECK(device.serialNumber.size() <= 126);
        FUZZ_CHECK(device.modeSwitchDelayMs >= 0);
    }
    return 0;
}
