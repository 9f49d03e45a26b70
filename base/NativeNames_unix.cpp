#include "base/NativeNames.h"

#include "base/NativeNameCodec.h"

namespace NativeNames {

void install()
{
    static const bool installed = [] {
        // Only where names are taken as UTF-8 already: another local encoding stays as it is.
        if (QTextCodec::codecForLocale()->mibEnum() != 106) {
            return false;
        }
        // Qt owns the codecs and deletes them at exit.
        QTextCodec::setCodecForLocale(new NativeNameCodec);
        return true;
    }();
    Q_UNUSED(installed)
}

} // namespace NativeNames
