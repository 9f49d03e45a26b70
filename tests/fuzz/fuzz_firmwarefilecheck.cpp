// The check of a picked firmware file, on the file itself: whatever the file holds, the check
// gives one verdict, accepts only what the transfer library's parser accepts for that device, and
// hands over exactly the bytes it checked.

#include "FuzzCheck.h"

#include "hiddfu/DfuImage.h"
#include "io/KnownDevices.h"
#include "uimediator/FirmwareFileCheck.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace UIMediator;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("picked_T1.41.0.dfu"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(bytes) == bytes.size());
    }
    for (const DeviceKind kind : {DeviceKind::ReceiverDfu, DeviceKind::HeadsetDfu}) {
        const IoDeviceId target = idOfKind(kind);
        QByteArray contents;
        const FirmwareFileFacts facts = FirmwareFileCheck(target).check(path, &contents);
        const HidDfu::DfuImage image =
            HidDfu::DfuImage::parse(std::vector<std::uint8_t>(data, data + size));
        if (facts.isUsable()) {
            FUZZ_CHECK(contents == bytes);
            FUZZ_CHECK(image.isValid());
            FUZZ_CHECK(image.idVendor() == target.vendorId());
            FUZZ_CHECK(image.idProduct() == target.productId()
                       || image.idProduct() == HidDfu::DfuImage::kAnyProduct);
        } else {
            FUZZ_CHECK(!facts.problemText().isEmpty());
        }
        if (image.isValid() && image.idVendor() == target.vendorId()
            && image.idProduct() == target.productId()) {
            FUZZ_CHECK(facts.isUsable());
        }
    }
    return 0;
}
