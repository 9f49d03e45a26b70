/*
 * Gives the process-wide DfuConnection a C interface: an entry point forwards its arguments to the
 * single instance and hands back the int it gets. Connecting, upgrading, resetting and
 * disconnecting go through HIDDFU_GUARDED, which returns on both of its paths, so a statement
 * placed after it would not run.
 */
#include "hiddfu/HidDfu.h"

#include "hiddfu/DfuConnection.h"

#include <new>

// Nothing may leave through the C interface, an exception least of all.
#define HIDDFU_GUARDED(call)                                                                       \
    try {                                                                                          \
        return HidDfu::DfuConnection::instance().call;                                             \
    } catch (...) {                                                                                \
        return HID_DFU_ERR_NO_RESOURCES;                                                           \
    }

extern "C" {

int hidDfuConnect(uint16_t vendorId, uint16_t productId, uint16_t usage, uint16_t usagePage,
                  uint16_t* connected)
{
    HIDDFU_GUARDED(connect(vendorId, productId, usage, usagePage, connected))
}

int hidDfuConnectSerial(uint16_t vendorId, uint16_t productId, uint16_t usage, uint16_t usagePage,
                        const char* serialNumber, uint16_t* connected)
{
    // Refused before the connection is asked, so the "not connected" value has to be stored here.
    if (!serialNumber) {
        if (connected)
            *connected = 0;
        return HID_DFU_ERR_INVALID_ARGUMENT;
    }
    HIDDFU_GUARDED(connect(vendorId, productId, usage, usagePage, connected, serialNumber))
}

int hidDfuUpgrade(const char* path)
{
    HIDDFU_GUARDED(upgrade(path))
}

int hidDfuGetProgress(void)
{
    // Called outside the guard, so progress(), like result() below, must not throw.
    return HidDfu::DfuConnection::instance().progress();
}

int hidDfuGetResult(void)
{
    return HidDfu::DfuConnection::instance().result();
}

int hidDfuResetDevice(void)
{
    HIDDFU_GUARDED(resetDevice())
}

int hidDfuDisconnect(void)
{
    HIDDFU_GUARDED(disconnect())
}

} // extern "C"
