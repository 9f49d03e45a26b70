#include "KernelHidTestbed.h"

#include <QMutex>
#include <QMutexLocker>

#include <umockdev.h>

#include <linux/hidraw.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Any major number will do; the preload library fakes the node's type from it.
constexpr int kHidrawMajor = 247;

// What the testbed's thread, which runs the handlers, shares with the test's thread.
struct NodeState {
    QByteArray descriptor;
    QMutex mutex;
    QList<QByteArray> writes;
    bool unplugged = false;
};

gboolean answerIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data)
{
    auto* state = static_cast<NodeState*>(data);
    if (umockdev_ioctl_client_get_request(client) != HIDIOCGRDESCSIZE)
        return FALSE;
    QMutexLocker locker(&state->mutex);
    if (state->unplugged) {
        umockdev_ioctl_client_complete(client, -1, ENODEV);
        return TRUE;
    }
    GError* error = nullptr;
    UMockdevIoctlData* size = umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0,
                                                          sizeof(int), &error);
    if (!size) {
        g_clear_error(&error);
        umockdev_ioctl_client_complete(client, -1, EFAULT);
        return TRUE;
    }
    const int value = state->descriptor.size();
    std::memcpy(size->data, &value, sizeof value);
    umockdev_ioctl_client_complete(client, 0, 0);
    g_object_unref(size);
    return TRUE;
}

// Taking the write here instead of letting it reach the pty keeps each write() one report.
gboolean recordWrite(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data)
{
    auto* state = static_cast<NodeState*>(data);
    const UMockdevIoctlData* buffer = umockdev_ioctl_client_get_arg(client);
    QMutexLocker locker(&state->mutex);
    if (state->unplugged) {
        umockdev_ioctl_client_complete(client, -1, ENODEV);
        return TRUE;
    }
    state->writes.append(QByteArray(reinterpret_cast<const char*>(buffer->data), buffer->data_len));
    umockdev_ioctl_client_complete(client, buffer->data_len, 0);
    return TRUE;
}

QByteArray hex4(quint16 value)
{
    return QByteArray::number(value, 16).rightJustified(4, '0');
}

} // namespace

struct KernelHidTestbed::Node {
    QByteArray devnode;
    QByteArray hidrawPath;
    QByteArray hidPath;
    QByteArray interfacePath;
    UMockdevIoctlBase* handler = nullptr;
    NodeState state;
    // A slave end of the unplugged node's pty, held until the testbed goes: while it is open the
    // pty keeps its number, so that a device plugged later gets a pty of its own, not one the
    // testbed still maps to this node.
    int heldPeer = -1;
};

struct KernelHidTestbed::Device {
    QByteArray usbPath;
    std::vector<std::unique_ptr<Node>> nodes;
    bool plugged = true;
};

KernelHidTestbed::KernelHidTestbed()
    : m_testbed(umockdev_testbed_new())
{
}

KernelHidTestbed::~KernelHidTestbed()
{
    for (int device = int(m_devices.size()) - 1; device >= 0; --device)
        unplug(device);
    // The testbed's thread calls the handlers; it has to be gone before they and their nodes go.
    g_object_unref(m_testbed);
    for (const auto& device : m_devices) {
        for (const auto& node : device->nodes) {
            if (node->handler)
                g_object_unref(node->handler);
            if (node->heldPeer >= 0)
                close(node->heldPeer);
        }
    }
}

bool KernelHidTestbed::isPreloaded()
{
    return qEnvironmentVariable("LD_PRELOAD").contains(QLatin1String("libumockdev-preload"));
}

int KernelHidTestbed::plug(quint16 vendorId, quint16 productId, const QString& serialNumber,
                           const QList<QByteArray>& reportDescriptors)
{
    // Kept even when a step below fails, so that the destructor removes what was added and detaches
    // the handlers before their nodes go.
    m_devices.push_back(std::make_unique<Device>());
    Device* device = m_devices.back().get();
    const int index = int(m_devices.size()) - 1;
    const QByteArray port = "1-" + QByteArray::number(index + 1);
    const QByteArray serial = serialNumber.toUtf8();

    gchar* usb = umockdev_testbed_add_device(
        m_testbed, "usb", port.constData(), nullptr, "idVendor", hex4(vendorId).constData(),
        "idProduct", hex4(productId).constData(), "bcdDevice", "0100", "manufacturer", "Emulated",
        "product", "Emulated HID device", "serial", serial.constData(), nullptr, "DEVTYPE",
        "usb_device", nullptr);
    device->usbPath = usb;
    g_free(usb);

    int interfaceNumber = 0;
    for (const QByteArray& descriptor : reportDescriptors) {
        device->nodes.push_back(std::make_unique<Node>());
        Node* node = device->nodes.back().get();
        node->state.descriptor = descriptor;

        const QByteArray interfaceName = port + ":1." + QByteArray::number(interfaceNumber);
        gchar* interface = umockdev_testbed_add_device(
            m_testbed, "usb", interfaceName.constData(), device->usbPath.constData(),
            "bInterfaceNumber", hex4(quint16(interfaceNumber)).right(2).constData(),
            "bInterfaceClass", "03", nullptr, "DEVTYPE", "usb_interface", nullptr);
        node->interfacePath = interface;
        g_free(interface);

        const QByteArray hidName = "0003:" + hex4(vendorId).toUpper() + ':'
            + hex4(productId).toUpper() + '.' + hex4(quint16(m_nextHid++)).toUpper();
        const QByteArray hidId = "0003:0000" + hex4(vendorId).toUpper() + ":0000"
            + hex4(productId).toUpper();
        gchar* hid = umockdev_testbed_add_device(
            m_testbed, "hid", hidName.constData(), node->interfacePath.constData(), nullptr,
            "HID_ID", hidId.constData(), "HID_NAME", "Emulated HID device", "HID_UNIQ",
            serial.constData(), nullptr);
        node->hidPath = hid;
        g_free(hid);
        umockdev_testbed_set_attribute_binary(
            m_testbed, node->hidPath.constData(), "report_descriptor",
            reinterpret_cast<guint8*>(node->state.descriptor.data()),
            node->state.descriptor.size());

        // umockdev makes a stream node (a pty) in /dev only for a device added from a record.
        const QByteArray name = "hidraw" + QByteArray::number(m_nextNode);
        node->devnode = "/dev/" + name;
        const QByteArray hidrawPath = node->hidPath + "/hidraw/" + name;
        const QByteArray record = "P: " + hidrawPath.mid(4)
            + "\n"
              "N: "
            + name
            + "\n"
              "E: SUBSYSTEM=hidraw\n"
              "E: DEVNAME="
            + node->devnode
            + "\n"
              "A: dev="
            + QByteArray::number(kHidrawMajor) + ':' + QByteArray::number(m_nextNode)
            + "\n"
              "L: device=../../../"
            + hidName + "\n";
        ++m_nextNode;
        GError* error = nullptr;
        if (!umockdev_testbed_add_from_string(m_testbed, record.constData(), &error)) {
            g_clear_error(&error);
            return -1;
        }
        node->hidrawPath = hidrawPath;

        // Reports are binary: no byte of theirs may pass for a line-discipline control character.
        const int master = umockdev_testbed_get_dev_fd(m_testbed, node->devnode.constData());
        termios attributes{};
        if (master < 0 || tcgetattr(master, &attributes) != 0)
            return -1;
        cfmakeraw(&attributes);
        if (tcsetattr(master, TCSANOW, &attributes) != 0)
            return -1;

        node->handler = umockdev_ioctl_base_new();
        g_signal_connect(node->handler, "handle-ioctl", G_CALLBACK(answerIoctl), &node->state);
        g_signal_connect(node->handler, "handle-write", G_CALLBACK(recordWrite), &node->state);
        if (!umockdev_testbed_attach_ioctl(m_testbed, node->devnode.constData(), node->handler,
                                           &error)) {
            g_clear_error(&error);
            return -1;
        }
        ++interfaceNumber;
    }
    return index;
}

void KernelHidTestbed::unplug(int device)
{
    if (device < 0 || device >= int(m_devices.size()) || !m_devices[device]->plugged)
        return;
    Device& unplugged = *m_devices[device];
    for (auto it = unplugged.nodes.rbegin(); it != unplugged.nodes.rend(); ++it) {
        Node& node = **it;
        {
            QMutexLocker locker(&node.state.mutex);
            node.state.unplugged = true;
        }
        // Closing the pty's master end hangs up the program's open handle; /dev/null takes over the
        // descriptor number because the testbed owns it and closes it when it goes.
        const int master = umockdev_testbed_get_dev_fd(m_testbed, node.devnode.constData());
        if (master >= 0)
            node.heldPeer = ioctl(master, TIOCGPTPEER, O_RDWR | O_NOCTTY | O_CLOEXEC);
        const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
        if (master >= 0 && null >= 0)
            dup2(null, master);
        if (null >= 0)
            close(null);
        // Removing a device leaves its children's class links and /dev nodes behind.
        for (const QByteArray* path : {&node.hidrawPath, &node.hidPath, &node.interfacePath})
            removeDevice(*path);
    }
    removeDevice(unplugged.usbPath);
    unplugged.plugged = false;
}

void KernelHidTestbed::announce(int device, const char* action)
{
    if (device < 0 || device >= int(m_devices.size()) || !m_devices[device]->plugged)
        return;
    for (const auto& node : m_devices[device]->nodes)
        umockdev_testbed_uevent(m_testbed, node->hidrawPath.constData(), action);
}

QByteArray KernelHidTestbed::devnode(int device, int interfaceIndex) const
{
    if (device < 0 || device >= int(m_devices.size()))
        return {};
    const auto& nodes = m_devices[device]->nodes;
    if (interfaceIndex < 0 || interfaceIndex >= int(nodes.size()))
        return {};
    return nodes[interfaceIndex]->devnode;
}

bool KernelHidTestbed::inject(const QByteArray& devnode, const QByteArray& report)
{
    Node* node = findNode(devnode);
    if (!node)
        return false;
    {
        QMutexLocker locker(&node->state.mutex);
        if (node->state.unplugged)
            return false;
    }
    const int master = umockdev_testbed_get_dev_fd(m_testbed, node->devnode.constData());
    if (master < 0)
        return false;
    return write(master, report.constData(), size_t(report.size())) == report.size();
}

QList<QByteArray> KernelHidTestbed::written(const QByteArray& devnode) const
{
    Node* node = findNode(devnode);
    if (!node)
        return {};
    QMutexLocker locker(&node->state.mutex);
    return node->state.writes;
}

void KernelHidTestbed::removeDevice(const QByteArray& syspath)
{
    if (!syspath.isEmpty())
        umockdev_testbed_remove_device(m_testbed, syspath.constData());
}

KernelHidTestbed::Node* KernelHidTestbed::findNode(const QByteArray& devnode) const
{
    for (const auto& device : m_devices) {
        for (const auto& node : device->nodes) {
            if (node->devnode == devnode)
                return node.get();
        }
    }
    return nullptr;
}
