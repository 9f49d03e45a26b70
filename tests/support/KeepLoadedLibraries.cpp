// Linked into every test program (and the screenshot tool): once the application object goes,
// before the platform integration closes the display, every library loaded by then stays in
// memory to the end of the process.
//
// Closing the display makes Mesa unload its OpenGL driver and the libraries the driver brought
// (its shader compiler among them), before LeakSanitizer looks. What the driver keeps in its own
// globals for the process's lifetime (on some processors what it learnt of their caches) would then
// be reported as leaked, from frames of an unloaded, unnamed module that no suppression can tell
// from ours. Kept loaded, those globals still point at the memory, so it is no leak at all, and any
// real report names its frames whichever unwinder LeakSanitizer uses and whichever driver ran.

#include <QCoreApplication>
#include <QtGlobal>

#include <dlfcn.h>
#include <link.h>

namespace {

int keepLibrary(dl_phdr_info* info, size_t, void*)
{
    // The program itself has no name here, and the kernel's vDSO cannot be opened: both stay.
    if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
        // The handle stays open on purpose: with RTLD_NODELETE it is what keeps the library.
        dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}

void keepLoadedLibraries()
{
    dl_iterate_phdr(keepLibrary, nullptr);
}

// Post routines run as the application object is destroyed, before the platform integration is.
void keepLibrariesPastTheApplication()
{
    qAddPostRoutine(keepLoadedLibraries);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(keepLibrariesPastTheApplication)
