#ifndef PELLORA_HIDDFU_H
#define PELLORA_HIDDFU_H

/*
 * Firmware transfer to a device in update mode, over 64-byte HID reports (docs/dfu-protocol.md).
 *
 * One connection per process. Every call may be made from any thread and in any order: a call
 * that does not fit the current state returns an error code and changes nothing. The library
 * talks to the device through hidapi; the caller initialises hidapi before connecting and shuts it
 * down only after hidDfuDisconnect. Nothing is printed.
 */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes: 0 is success, every other code a failure. */
enum HidDfuResult {
    HID_DFU_OK = 0,
    HID_DFU_ERR_NOT_CONNECTED = -1,      /* the call needs a connection and there is none */
    HID_DFU_ERR_ALREADY_CONNECTED = -2,  /* hidDfuConnect while a connection is open */
    HID_DFU_ERR_INVALID_ARGUMENT = -3,   /* null pointer or a zero vendor/product ID */
    HID_DFU_ERR_DEVICE_NOT_FOUND = -4,   /* no interface with the given identity is present */
    HID_DFU_ERR_OPEN_FAILED = -5,        /* the interface is present but cannot be opened */
    HID_DFU_ERR_UNSUPPORTED_DEVICE = -6, /* the device's information report is unusable */
    HID_DFU_ERR_BUSY = -7,               /* a transfer is already running */
    HID_DFU_ERR_FILE_UNREADABLE = -8,    /* not a readable regular file, or reading it failed */
    HID_DFU_ERR_FILE_NO_SUFFIX = -9,     /* the DFU file suffix is missing or malformed */
    HID_DFU_ERR_FILE_CRC = -10,          /* the file's CRC-32 does not match its contents */
    HID_DFU_ERR_FILE_VENDOR = -11,       /* the file is for another vendor ID */
    HID_DFU_ERR_FILE_PRODUCT = -12,      /* the file is for another product ID (0xFFFF is any) */
    HID_DFU_ERR_FILE_EMPTY = -13,        /* the file holds no payload */
    HID_DFU_ERR_FILE_TOO_LARGE = -14,    /* the payload exceeds the device's capacity */
    HID_DFU_ERR_NO_RESOURCES = -15,      /* memory or the transfer thread could not be had */
    HID_DFU_ERR_IO = -16,                /* a report could not be written or read: device gone */
    HID_DFU_ERR_TIMEOUT = -17,           /* the device did not answer in time */
    HID_DFU_ERR_DEVICE_ERROR = -18,      /* the device answered with an error report */
    HID_DFU_ERR_PROTOCOL = -19,          /* the device's answer makes no sense at this point */
    HID_DFU_ERR_VERIFY = -20,            /* the device's CRC of the written image does not match */
    HID_DFU_ERR_CANCELED = -21,          /* the transfer was stopped by the host */
    HID_DFU_ERR_AMBIGUOUS_DEVICE = -22   /* more than one interface has the identity and serial */
};

/*
 * Opens the update-mode interface (vendorId, productId, usagePage, usage) and asks the device for
 * its capacity. Stores 1 through `connected` on success and 0 otherwise.
 */
int hidDfuConnect(uint16_t vendorId, uint16_t productId, uint16_t usage, uint16_t usagePage,
                  uint16_t* connected);

/*
 * As hidDfuConnect, on the one interface with that identity whose device has the serial number
 * `serialNumber` (UTF-8; empty matches a device without one). Refuses with
 * HID_DFU_ERR_AMBIGUOUS_DEVICE, opening nothing, when more than one interface matches, and with
 * HID_DFU_ERR_DEVICE_NOT_FOUND when none does: another device in update mode is never taken for
 * the one meant.
 */
int hidDfuConnectSerial(uint16_t vendorId, uint16_t productId, uint16_t usage, uint16_t usagePage,
                        const char* serialNumber, uint16_t* connected);

/*
 * Checks the file at `path` (UTF-8) and, if it is fit for the connected device, starts sending
 * its payload on the library's own thread and returns HID_DFU_OK. A refused file never reaches
 * the device. Each transfer starts from the beginning, whatever state the device was left in.
 */
int hidDfuUpgrade(const char* path);

/*
 * The share of the payload the device has confirmed written, 0 to 100. It only grows during a
 * transfer; 100 means the transfer is over: either the device has confirmed the whole image and
 * its CRC (hidDfuGetResult is HID_DFU_OK) or the transfer failed (hidDfuGetResult says why).
 */
int hidDfuGetProgress(void);

/* HID_DFU_OK while no transfer has failed on this connection, else the code of the failure. */
int hidDfuGetResult(void);

/*
 * Stops a running transfer, then asks the device to leave update mode and restart. HID_DFU_OK
 * once the device has acknowledged; it re-enumerates shortly after.
 */
int hidDfuResetDevice(void);

/* Stops a running transfer (the device is told to drop it) and closes the connection. */
int hidDfuDisconnect(void);

#ifdef __cplusplus
}
#endif

#endif
