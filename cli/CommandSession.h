#pragma once

#include "io/IIoContext.h"
#include "io/IoDeviceScanner.h"
#include "uimediator/UIFirmwareUpdateMediator.h"

#include <QString>

#include <memory>

namespace Cli {

// The device objects a command drives, built as the window's application object builds them: the
// HID access context, the scanner and the mediator that starts the same workers.
class CommandSession {
public:
    using DeviceType = UIMediator::UIFirmwareUpdateMediator::DeviceType;
    using Status = UIMediator::UIFirmwareUpdateMediator::Status;

    CommandSession();
    ~CommandSession();

    CommandSession(const CommandSession&) = delete;
    CommandSession& operator=(const CommandSession&) = delete;

    UIMediator::UIFirmwareUpdateMediator& mediator() { return *m_mediator; }
    Io::IIoContext::Shared context() const { return m_context; }
    Io::IoDeviceScanner& scanner() { return *m_scanner; }
    Io::IoDeviceScanner::Shared scannerHandle() const { return m_scanner; }

    // "receiver" or "headset", as the command line names them.
    static QString kindName(DeviceType type);
    // The status as the mediator's enumeration names it ("Started", "Updating", ...).
    static QString statusName(Status status);

private:
    Io::IIoContext::Shared m_context;
    Io::IoDeviceScanner::Shared m_scanner;
    std::unique_ptr<UIMediator::UIFirmwareUpdateMediator> m_mediator;
};

} // namespace Cli
