/*
 * Opens the device access a command needs: one HID context, a scanner built on it, and a mediator
 * that is given both. Its static helpers turn types and statuses into text.
 */
#include "cli/CommandSession.h"

#include "io/IoContext.h"
#include "io/KnownDevices.h"

#include <QMetaEnum>

namespace Cli {

CommandSession::CommandSession()
    : m_context(std::make_shared<Io::IoContext>())
    , m_scanner(std::make_shared<Io::IoDeviceScanner>(m_context, nullptr))
    , m_mediator(
          std::make_unique<UIMediator::UIFirmwareUpdateMediator>(m_context, m_scanner, nullptr))
{
}

CommandSession::~CommandSession()
{
    // The mediator first: it waits for a running worker, which still uses the devices.
    m_mediator.reset();
    m_scanner.reset();
    m_context.reset();
}

QString CommandSession::kindName(DeviceType type)
{
    // A type without an entry in the family table gets the neutral word "device" instead of a null
    // dereference.
    const DeviceFamily* family = familyById(static_cast<int>(type));
    return family ? QString::fromLatin1(family->name) : QStringLiteral("device");
}

QString CommandSession::statusName(Status status)
{
    return QString::fromLatin1(QMetaEnum::fromType<Status>().valueToKey(static_cast<int>(status)));
}

} // namespace Cli
