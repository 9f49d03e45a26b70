#include "cli/WindowModule.h"

#include "cli/WindowEntry.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

namespace Cli {

namespace {

// The module's path from the program's folder, the same in the build tree and where the program
// is installed (bin/ and lib/.../pellora/ side by side).
constexpr char kModulePath[] = PELLORA_WINDOW_MODULE;

std::string programFolder()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return std::string();
    }
    const std::string program(path, static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/'));
}

int refuse(const char* program, const std::string& why)
{
    std::fprintf(stderr, "%s: the window cannot be shown: %s\n", program, why.c_str());
    return 1;
}

} // namespace

int WindowModule::run(int& argc, char** argv)
{
    const char* program = argc > 0 && argv[0] ? argv[0] : "pellora";
    const std::string folder = programFolder();
    if (folder.empty()) {
        return refuse(program, "the program's own folder is unknown (/proc is not mounted?)");
    }
    // Everything the module calls that is not Qt's is the program's own (it exports its symbols),
    // so the window and the program share one device layer and one set of simulated devices.
    // The module stays loaded until the process ends: Qt's objects outlive this call.
    void* module = dlopen((folder + '/' + kModulePath).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        return refuse(program, dlerror());
    }
    void* entry = dlsym(module, "pelloraWindowMain");
    if (!entry) {
        return refuse(program, dlerror());
    }
    return reinterpret_cast<decltype(&pelloraWindowMain)>(entry)(&argc, argv);
}

} // namespace Cli
