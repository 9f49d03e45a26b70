#pragma once

#include "io/IIoContext.h"

namespace UIMediator {

class DeviceProtocol;
class OperationRunner;
class UIFirmwareUpdateMediator;

// What a worker works with, none of it owned: the mediator whose signals it emits and whose
// catalogue it asks, the runner that holds the status word and takes the failure cause, the
// report protocol and the HID access context. All of it outlives every run.
struct WorkerContext {
    UIFirmwareUpdateMediator* mediator = nullptr;
    OperationRunner* runner = nullptr;
    const DeviceProtocol* protocol = nullptr;
    Io::IIoContext::Shared io;
};

} // namespace UIMediator
