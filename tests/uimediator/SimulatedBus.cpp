#include "SimulatedBus.h"

#include "hidsim/SimHeadset.h"
#include "hidsim/SimReceiver.h"
#include "io/IoContext.h"

#include <memory>

SimulatedBus::SimulatedBus()
{
    sim().reset();
    context = std::make_shared<Io::IoContext>();
    scanner = std::make_shared<Io::IoDeviceScanner>(context);
}

SimulatedBus::~SimulatedBus()
{
    scanner.reset();
    context.reset();
    sim().reset();
}
