#include "KeepGlDriver.h"

#include <QByteArray>

#include <dlfcn.h>
#include <link.h>

namespace {

int keepDriver(dl_phdr_info* info, size_t, void*)
{
    if (QByteArray(info->dlpi_name).endsWith("_dri.so")) {
        // The handle stays open on purpose: it is what keeps the driver loaded.
        dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}

} // namespace

void keepOpenGlDriverLoaded()
{
    dl_iterate_phdr(keepDriver, nullptr);
}
