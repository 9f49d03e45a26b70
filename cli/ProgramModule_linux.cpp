#include "cli/ProgramModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>

namespace Cli {

namespace {

std::string loaderError()
{
    const char* error = dlerror();
    return error ? std::string(error) : std::string("the dynamic loader gave no reason");
}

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

void* ProgramModule::symbol(const char* pathFromProgram, const char* name, Symbols symbols,
                            std::string& why)
{
    const std::string folder = programFolder();
    if (folder.empty()) {
        why = "the program's own folder is unknown (/proc is not mounted?)";
        return nullptr;
    }
    // A module that shares its symbols was linked with every symbol it calls resolved: its
    // functions, and those of the libraries it brings, are bound when first called, as a
    // program's are, rather than all of them at once. The other kinds are bound at once, so that
    // one it cannot find is told here.
    int mode = RTLD_NOW | RTLD_LOCAL;
    switch (symbols) {
    case Symbols::Private:
        break;
    case Symbols::Shared:
        mode = RTLD_LAZY | RTLD_GLOBAL;
        break;
    case Symbols::Extending:
        mode = RTLD_NOW | RTLD_GLOBAL;
        break;
    }
    void* module = dlopen((folder + '/' + pathFromProgram).c_str(), mode);
    if (!module) {
        why = loaderError();
        return nullptr;
    }
    void* address = dlsym(module, name);
    if (!address) {
        why = loaderError();
    }
    return address;
}

int ProgramModule::run(const char* pathFromProgram, const char* entry, Symbols symbols,
                       const char* what, int& argc, char** argv)
{
    const char* program = argc > 0 && argv[0] ? argv[0] : "pellora";
    std::string why;
    void* function = symbol(pathFromProgram, entry, symbols, why);
    if (!function) {
        return refuse(program, what, why);
    }
    using Entry = int (*)(int*, char**);
    return reinterpret_cast<Entry>(function)(&argc, argv);
}

} // namespace Cli
