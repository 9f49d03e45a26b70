#include "cli/ProgramModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>

namespace Cli {

namespace {

int refuse(const char* program, const char* what, const std::string& why)
{
    std::fprintf(stderr, "%s: %s: %s\n", program, what, why.c_str());
    return 1;
}

} // namespace

std::string ProgramModule::programFolder()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return std::string();
    }
    const std::string program(path, static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/'));
}

int ProgramModule::run(const char* pathFromProgram, const char* entry, Symbols symbols,
                       const char* what, int& argc, char** argv)
{
    const char* program = argc > 0 && argv[0] ? argv[0] : "pellora";
    const std::string folder = programFolder();
    if (folder.empty()) {
        return refuse(program, what, "the program's own folder is unknown (/proc is not mounted?)");
    }
    // A module that shares its symbols was linked with every symbol it calls resolved: its
    // functions, and those of the libraries it brings, are bound when first called, as a
    // program's are, rather than all of them at once. The other kind is bound at once, so that
    // one it cannot find is told here.
    const int mode = symbols == Symbols::Shared ? RTLD_LAZY | RTLD_GLOBAL : RTLD_NOW | RTLD_LOCAL;
    void* module = dlopen((folder + '/' + pathFromProgram).c_str(), mode);
    if (!module) {
        return refuse(program, what, dlerror());
    }
    void* function = dlsym(module, entry);
    if (!function) {
        return refuse(program, what, dlerror());
    }
    using Entry = int (*)(int*, char**);
    return reinterpret_cast<Entry>(function)(&argc, argv);
}

} // namespace Cli
