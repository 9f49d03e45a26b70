#include "cli/CommandSession.h"

#include "io/IoContext.h"
#include "journal/JournalService.h"

#include <QMetaEnum>

namespace Cli {

CommandSession::CommandSession()
    : m_context(std::make_shared<Io::IoContext>())
    , m_scanner(std::make_shared<Io::IoDeviceScanner>(m_context, nullptr))
    , m_mediator(
          std::make_unique<UIMediator::UIFirmwareUpdateMediator>(m_context, m_scanner, nullptr))
{
    m_mediator->setJournal(std::make_shared<Journal::JournalService>());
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
    switch (type) {
    case DeviceType::TessolinReceiver:
        return QStringLiteral("receiver");
    case DeviceType::TessolinHeadset:
        return QStringLiteral("headset");
    case DeviceType::Unknown:
        break;
    }
    return QStringLiteral("device");
}

QString CommandSession::statusName(Status status)
{
    return QString::fromLatin1(QMetaEnum::fromType<Status>().valueToKey(static_cast<int>(status)));
}

} // namespace Cli
