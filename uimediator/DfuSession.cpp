/*
 * Drives one connection of the firmware transfer library and turns its integer results into error
 * numbers, log names and translated sentences. The results of connecting, starting, polling and
 * resetting go through check(), which keeps the first failure and logs it once. failureResult(),
 * hidError() and failureCause() read what check() stored, so they tell why a run failed even after
 * later calls fail too. A run connects, starts the upgrade, polls progress() and hasFailed(), and
 * ends with the destructor's disconnect.
 */
#include "uimediator/DfuSession.h"

#include "hiddfu/HidDfu.h"
#include "io/HIDDevice.h"
#include "uimediator/MediatorLogging.h"

#include <QByteArray>
#include <QCoreApplication>

#include <utility>

namespace UIMediator {

namespace {

// The library's failure codes run from -1 down to this one.
constexpr int kLowestLibraryCode = HID_DFU_ERR_AMBIGUOUS_DEVICE;
// Anything outside the library's range.
constexpr int kUnknownError = -kLowestLibraryCode + 1;

// `name` goes untranslated into the log, `text` is shown to the user. Both point to string
// literals, so rows can be handed out by pointer.
struct ResultRow {
    int result;
    const char* name;
    const char* text; // translated in the "DfuSession" context
};

// One row per result code of the library, in the header's order.
constexpr ResultRow kResults[] = {
    {HID_DFU_OK, "HID_DFU_OK", QT_TRANSLATE_NOOP("DfuSession", "The transfer succeeded.")},
    {HID_DFU_ERR_NOT_CONNECTED, "HID_DFU_ERR_NOT_CONNECTED",
     QT_TRANSLATE_NOOP("DfuSession", "The device was not connected for the transfer.")},
    {HID_DFU_ERR_ALREADY_CONNECTED, "HID_DFU_ERR_ALREADY_CONNECTED",
     QT_TRANSLATE_NOOP("DfuSession", "Another transfer was still connected.")},
    {HID_DFU_ERR_INVALID_ARGUMENT, "HID_DFU_ERR_INVALID_ARGUMENT",
     QT_TRANSLATE_NOOP("DfuSession", "The transfer was started with an invalid device.")},
    {HID_DFU_ERR_DEVICE_NOT_FOUND, "HID_DFU_ERR_DEVICE_NOT_FOUND",
     QT_TRANSLATE_NOOP("DfuSession", "The device was not found in update mode.")},
    {HID_DFU_ERR_OPEN_FAILED, "HID_DFU_ERR_OPEN_FAILED",
     QT_TRANSLATE_NOOP("DfuSession", "The device could not be opened.")},
    {HID_DFU_ERR_UNSUPPORTED_DEVICE, "HID_DFU_ERR_UNSUPPORTED_DEVICE",
     QT_TRANSLATE_NOOP("DfuSession", "The device does not take updates this way.")},
    {HID_DFU_ERR_BUSY, "HID_DFU_ERR_BUSY",
     QT_TRANSLATE_NOOP("DfuSession", "Another transfer was already running.")},
    {HID_DFU_ERR_FILE_UNREADABLE, "HID_DFU_ERR_FILE_UNREADABLE",
     QT_TRANSLATE_NOOP("DfuSession", "The firmware file could not be read.")},
    {HID_DFU_ERR_FILE_NO_SUFFIX, "HID_DFU_ERR_FILE_NO_SUFFIX",
     QT_TRANSLATE_NOOP("DfuSession", "The file is not a firmware file.")},
    {HID_DFU_ERR_FILE_CRC, "HID_DFU_ERR_FILE_CRC",
     QT_TRANSLATE_NOOP("DfuSession", "The firmware file is damaged.")},
    {HID_DFU_ERR_FILE_VENDOR, "HID_DFU_ERR_FILE_VENDOR",
     QT_TRANSLATE_NOOP("DfuSession", "The firmware file is for another maker’s device.")},
    {HID_DFU_ERR_FILE_PRODUCT, "HID_DFU_ERR_FILE_PRODUCT",
     QT_TRANSLATE_NOOP("DfuSession", "The firmware file is for another device.")},
    {HID_DFU_ERR_FILE_EMPTY, "HID_DFU_ERR_FILE_EMPTY",
     QT_TRANSLATE_NOOP("DfuSession", "The firmware file holds no firmware.")},
    {HID_DFU_ERR_FILE_TOO_LARGE, "HID_DFU_ERR_FILE_TOO_LARGE",
     QT_TRANSLATE_NOOP("DfuSession", "The firmware is too large for the device.")},
    {HID_DFU_ERR_NO_RESOURCES, "HID_DFU_ERR_NO_RESOURCES",
     QT_TRANSLATE_NOOP("DfuSession", "The computer ran out of resources for the transfer.")},
    {HID_DFU_ERR_IO, "HID_DFU_ERR_IO",
     QT_TRANSLATE_NOOP("DfuSession", "The connection to the device was lost.")},
    {HID_DFU_ERR_TIMEOUT, "HID_DFU_ERR_TIMEOUT",
     QT_TRANSLATE_NOOP("DfuSession", "The device stopped answering.")},
    {HID_DFU_ERR_DEVICE_ERROR, "HID_DFU_ERR_DEVICE_ERROR",
     QT_TRANSLATE_NOOP("DfuSession", "The device reported an error.")},
    {HID_DFU_ERR_PROTOCOL, "HID_DFU_ERR_PROTOCOL",
     QT_TRANSLATE_NOOP("DfuSession", "The device answered out of turn.")},
    {HID_DFU_ERR_VERIFY, "HID_DFU_ERR_VERIFY",
     QT_TRANSLATE_NOOP("DfuSession", "The device did not confirm the written firmware.")},
    {HID_DFU_ERR_CANCELED, "HID_DFU_ERR_CANCELED",
     QT_TRANSLATE_NOOP("DfuSession", "The transfer was stopped.")},
    {HID_DFU_ERR_AMBIGUOUS_DEVICE, "HID_DFU_ERR_AMBIGUOUS_DEVICE",
     QT_TRANSLATE_NOOP("DfuSession", "More than one device in update mode looked like this one.")},
};

// Compares the number of rows, not their contents. With 23 rows the lowest code must be -22, and
// kUnknownError is then 23, one past the last number a defined code can give.
static_assert(sizeof(kResults) / sizeof(kResults[0]) == -kLowestLibraryCode + 1,
              "one row per result code of the library");

// The row is found by its code, not by position, so the order of the table does not matter here.
// Null for a code the library does not define; both callers have a fallback for that.
const ResultRow* rowOf(int libraryResult)
{
    for (const ResultRow& row : kResults) {
        if (row.result == libraryResult) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

int dfuErrorCode(int libraryResult)
{
    // The range is tested before the sign is turned: a positive result would otherwise come out
    // negative, and the lowest int has no positive counterpart. So -22 gives 22, while 3 and -40
    // both give kUnknownError.
    if (libraryResult > HID_DFU_OK || libraryResult < kLowestLibraryCode) {
        return kUnknownError;
    }
    return -libraryResult;
}

QString dfuResultName(int libraryResult)
{
    const ResultRow* row = rowOf(libraryResult);
    return row ? QString::fromLatin1(row->name) : QStringLiteral("unknown result");
}

QString dfuResultText(int libraryResult)
{
    const ResultRow* row = rowOf(libraryResult);
    // Translated at each call, not when the table is built, so the text follows the translator
    // installed at that moment.
    return row ? QCoreApplication::translate("DfuSession", row->text)
               : QCoreApplication::translate("DfuSession", "The transfer failed.");
}

DfuSession::DfuSession(Io::IIoContext::Shared context)
    : m_context(std::move(context))
{
}

DfuSession::~DfuSession()
{
    // Runs even when no connect succeeded or none was tried; the result is dropped because nobody
    // is left to act on it.
    hidDfuDisconnect();
}

// Returns whether this one `result` is a success, not whether the session is still free of
// failures: a success after a failure gives true and leaves the stored failure in place. `call` is
// used for the log alone.
bool DfuSession::check(const char* call, int result)
{
    if (dfuErrorCode(result) == 0) {
        return true;
    }
    if (m_failureResult != HID_DFU_OK) {
        return false; // the first failure says why; later ones follow from it
    }
    m_failureResult = result;
    // For these two results the HID layer may know a more precise reason. It is fetched right
    // here, before another open can replace the last error. Without a context m_hidError stays
    // empty and the shorter log line is used.
    if ((result == HID_DFU_ERR_OPEN_FAILED || result == HID_DFU_ERR_DEVICE_NOT_FOUND)
        && m_context) {
        m_hidError = Io::HIDDevice::lastOpenError(*m_context);
    }
    if (m_hidError.isEmpty()) {
        qCWarning(lcDfu, "%s failed: %s (%d)", call, qPrintable(dfuResultName(result)), result);
    } else {
        qCWarning(lcDfu, "%s failed: %s (%d); hidapi: %s", call, qPrintable(dfuResultName(result)),
                  result, qPrintable(m_hidError));
    }
    return false;
}

quint16 DfuSession::connectDevice(const IoDeviceId& id)
{
    // Stays 0 unless the library writes to it, so a failed connect does not read as 1. The outcome
    // of check() is not returned; the caller judges by this value and finds the reason in
    // failureResult().
    quint16 connected = 0;
    // Usage before usage page: the library's order.
    const int result = hidDfuConnect(id.vendorId(), id.productId(), id.usage(), id.usagePage(),
                                     &connected);
    check("hidDfuConnect", result);
    return connected;
}

quint16 DfuSession::connectDevice(const IoDeviceId& id, const QString& serialNumber)
{
    quint16 connected = 0;
    // constData() points into this buffer, so it has to stay in scope until the library call
    // returns.
    const QByteArray serial = serialNumber.toUtf8();
    const int result = hidDfuConnectSerial(id.vendorId(), id.productId(), id.usage(),
                                           id.usagePage(), serial.constData(), &connected);
    check("hidDfuConnectSerial", result);
    return connected;
}

bool DfuSession::startUpgrade(const QString& filePath)
{
    const QByteArray path = filePath.toUtf8();
    return check("hidDfuUpgrade", hidDfuUpgrade(path.constData()));
}

int DfuSession::progress()
{
    // Passed on unmasked and not through check(): the value is a progress report, not a result
    // code, so a failure shows up in hasFailed() alone.
    return hidDfuGetProgress();
}

// Meant for repeated polling: a failure that persists is logged the first time, since check()
// stays silent once one is stored. It reports the library's present result, not an earlier stored
// failure.
bool DfuSession::hasFailed()
{
    return !check("hidDfuGetResult", hidDfuGetResult());
}

bool DfuSession::resetDevice()
{
    return check("hidDfuResetDevice", hidDfuResetDevice());
}

int DfuSession::failureResult() const
{
    return m_failureResult;
}

QString DfuSession::hidError() const
{
    return m_hidError;
}

QString DfuSession::failureCause() const
{
    // HID_DFU_OK doubles as "no failure so far", hence the empty string.
    if (m_failureResult == HID_DFU_OK) {
        return QString();
    }
    // The number is filled in first and cannot contain a place marker, so the second arg() meets
    // just %2. Result -22 reads "Transfer error 22: More than one device in update mode looked
    // like this one."; an undefined code reads "Transfer error 23: The transfer failed."
    return QCoreApplication::translate("DfuSession", "Transfer error %1: %2")
        .arg(dfuErrorCode(m_failureResult))
        .arg(dfuResultText(m_failureResult));
}

} // namespace UIMediator
