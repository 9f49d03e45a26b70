#pragma once

#include "io/IIoContext.h"
#include "io/IoDeviceId.h"

#include <QString>

namespace UIMediator {

// The program's own number for a result code of the firmware transfer library: 0 is success,
// every other number a failure. Codes the library does not define are failures too.
int dfuErrorCode(int libraryResult);
// The name of a library result code as the library's header spells it ("HID_DFU_ERR_IO"), or
// "unknown result" for a code it does not define.
QString dfuResultName(int libraryResult);
// One translated line for the user on what a library failure means.
QString dfuResultText(int libraryResult);

// One connection of the firmware transfer library, for the length of one update run. Created on
// the worker's stack before the first library call; its destructor disconnects, whatever the
// outcome, so the library is never left connected. The first failure is kept, with its result
// code and, where hidapi failed underneath, hidapi's text, and logged under "pellora.dfu".
class DfuSession {
public:
    // hidapi's error text is read under the context's lock; without a context it is not read.
    explicit DfuSession(Io::IIoContext::Shared context = nullptr);
    ~DfuSession();

    DfuSession(const DfuSession&) = delete;
    DfuSession& operator=(const DfuSession&) = delete;

    // The value the library stored for the connection: 1 when connected.
    quint16 connectDevice(const IoDeviceId& id);
    // The same, on the one interface `id` of the device with `serialNumber` only: never on
    // another device in update mode, and on none when two carry that serial number.
    quint16 connectDevice(const IoDeviceId& id, const QString& serialNumber);
    // True when the transfer of the image at `filePath` has begun.
    bool startUpgrade(const QString& filePath);
    // The percentage in the low 8 bits.
    int progress();
    bool hasFailed();
    bool resetDevice();

    // The library's code of the first failed call, HID_DFU_OK while none has failed.
    int failureResult() const;
    // hidapi's text for the failure when the library could not open the device, else empty.
    QString hidError() const;
    // The first failure as one translated line for the error page; empty while none has failed.
    QString failureCause() const;

private:
    // Keeps and logs the first failure; true when `result` is success.
    bool check(const char* call, int result);

    Io::IIoContext::Shared m_context;
    int m_failureResult = 0;
    QString m_hidError;
};

} // namespace UIMediator
