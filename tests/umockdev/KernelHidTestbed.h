#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

typedef struct _UMockdevTestbed UMockdevTestbed;

// Emulated USB HID devices as the kernel shows them: sysfs (usb device, usb interfaces, hid
// devices with their report descriptors, hidraw class devices) and /dev/hidrawN nodes that the
// real hidapi opens. Needs the process to run under umockdev-wrapper.
//
// Each node keeps every write() the program makes as one report, answers HIDIOCGRDESCSIZE from its
// descriptor, and delivers injected input reports. An unplugged device fails its open handles the
// way a vanished hidraw device does: writes with ENODEV, poll with a hang-up. Devices may be
// plugged and unplugged any number of times; each plug makes new nodes.
//
// umockdev does not wrap fstat(), so hidapi's lookups on an open handle (its device info and the
// strings it derives from it) see the pty behind the node, not the node; the tests stay with
// enumeration, open, write, read and close.
class KernelHidTestbed {
public:
    KernelHidTestbed();
    ~KernelHidTestbed();
    KernelHidTestbed(const KernelHidTestbed&) = delete;
    KernelHidTestbed& operator=(const KernelHidTestbed&) = delete;

    // Whether the umockdev preload library redirects this process's device access.
    static bool isPreloaded();

    // Plugs a USB device with one HID interface per report descriptor, in that order; an empty
    // serial number leaves HID_UNIQ empty. Returns the device's handle for the calls below.
    int plug(quint16 vendorId, quint16 productId, const QString& serialNumber,
             const QList<QByteArray>& reportDescriptors);

    // Removes the device, bottom-up (hidraw, hid, usb interface, then the usb device).
    void unplug(int device);

    // Sends the uevent `action` ("add", "remove") of each hidraw node of a plugged device to the
    // program's udev monitors, as udev does once its rules have run.
    void announce(int device, const char* action);

    // "/dev/hidrawN" of one interface of a plugged device, or empty.
    QByteArray devnode(int device, int interfaceIndex) const;

    // Queues one input report for the program to read. The node is a byte stream, so a test
    // injects one report and lets the program read it before it injects the next.
    bool inject(const QByteArray& devnode, const QByteArray& report);

    // Every write() the program made on the node since plugging, one entry per call.
    QList<QByteArray> written(const QByteArray& devnode) const;

private:
    struct Node;
    struct Device;

    Node* findNode(const QByteArray& devnode) const;
    void removeDevice(const QByteArray& syspath);

    UMockdevTestbed* m_testbed = nullptr;
    std::vector<std::unique_ptr<Device>> m_devices;
    int m_nextNode = 0;
    int m_nextHid = 1;
};
