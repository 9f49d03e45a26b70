// The firmware file parser and the version check: any bytes give a clear verdict, a file the
// parser accepts is exactly the file that its fields build again, and the version check reads
// the same suffix the parser does.

#include "FuzzCheck.h"

#include "hiddfu/DfuImage.h"
#include "uimediator/ImageVersion.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

using HidDfu::DfuImage;
using UIMediator::ImageVersion;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> file(data, data + size);
    const DfuImage image = DfuImage::parse(file);
    if (size < DfuImage::kSuffixSize) {
        FUZZ_CHECK(image.error() == DfuImage::Error::NoSuffix);
    }
    if (image.isValid()) {
        FUZZ_CHECK(!image.payload().empty());
        FUZZ_CHECK(image.payload().size() + DfuImage::kSuffixSize == size);
        FUZZ_CHECK(
            DfuImage::build(image.payload(), image.bcdDevice(), image.idProduct(), image.idVendor())
            == file);
    } else {
        FUZZ_CHECK(image.payload().empty());
    }

    const ImageVersion version =
        ImageVersion::fromFileBytes(QByteArray(reinterpret_cast<const char*>(data), int(size)),
                                    QString()); // no file name: the suffix alone says

    if (image.error() == DfuImage::Error::NoSuffix) {
        FUZZ_CHECK(!version.suffixVersion().isValid());
    }
    if (image.isValid()) {
        FUZZ_CHECK(version.suffixVersion().number()
                   == ImageVersion::fromBcdDevice(image.bcdDevice()).number());
    }
    FUZZ_CHECK(!version.nameVersion().isValid() && !version.isContradictory());
    FUZZ_CHECK(version.expected().number() == version.suffixVersion().number());
    return 0;
}
