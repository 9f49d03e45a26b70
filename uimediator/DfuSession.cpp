#include "uimediator/DfuSession.h"

#include "hiddfu/HidDfu.h"

#include <QByteArray>

namespace UIMediator {

namespace {

// The library's failure codes run from -1 down to this one.
constexpr int kLowestLibraryCode = HID_DFU_ERR_AMBIGUOUS_DEVICE;
// Anything outside the library's range.
constexpr int kUnknownError = -kLowestLibraryCode + 1;

} // namespace

int dfuErrorCode(int libraryResult)
{
    if (libraryResult > HID_DFU_OK || libraryResult < kLowestLibraryCode) {
        return kUnknownError;
    }
    return -libraryResult;
}

DfuSession::~DfuSession()
{
    hidDfuDisconnect();
}

quint16 DfuSession::connectDevice(const IoDeviceId& id)
{
    quint16 connected = 0;
    // Usage before usage page: the library's order.
    hidDfuConnect(id.vendorId(), id.productId(), id.usage(), id.usagePage(), &connected);
    return connected;
}

quint16 DfuSession::connectDevice(const IoDeviceId& id, const QString& serialNumber)
{
    quint16 connected = 0;
    const QByteArray serial = serialNumber.toUtf8();
    hidDfuConnectSerial(id.vendorId(), id.productId(), id.usage(), id.usagePage(),
                        serial.constData(), &connected);
    return connected;
}

bool DfuSession::startUpgrade(const QString& filePath)
{
    const QByteArray path = filePath.toUtf8();
    return dfuErrorCode(hidDfuUpgrade(path.constData())) == 0;
}

int DfuSession::progress()
{
    return hidDfuGetProgress();
}

bool DfuSession::hasFailed()
{
    return dfuErrorCode(hidDfuGetResult()) != 0;
}

bool DfuSession::resetDevice()
{
    return dfuErrorCode(hidDfuResetDevice()) == 0;
}

} // namespace UIMediator
