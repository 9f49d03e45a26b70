#include "cli/DesktopServices.h"

#include "cli/DesktopServicesEntry.h"
#include "cli/ProgramModule.h"

#include <QCoreApplication>

#include <string>

namespace Cli {

namespace {

// The desktop module's entry points, looked up once: the first time a service is asked for.
struct Module {
    decltype(&pelloraDesktopAppExtension) appExtension = nullptr;
    decltype(&pelloraDesktopNotice) notice = nullptr;
    QString problem; // why it could not be loaded
};

const Module& module()
{
    static const Module loaded = [] {
        Module entries;
        std::string why;
        // What it calls of the layers comes from the commands' module, which opened it; the
        // window's module, opened after it, calls its code in turn.
        void* appExtension = ProgramModule::symbol(PELLORA_DESKTOP_MODULE,
                                                   "pelloraDesktopAppExtension",
                                                   ProgramModule::Symbols::Extending, why);
        void* notice = appExtension
            ? ProgramModule::symbol(PELLORA_DESKTOP_MODULE, "pelloraDesktopNotice",
                                    ProgramModule::Symbols::Extending, why)
            : nullptr;
        if (!appExtension || !notice) {
            entries.problem = QCoreApplication::translate("Cli::DesktopServices",
                                                          "Pellora's desktop module cannot be "
                                                          "loaded: %1")
                                  .arg(QString::fromLocal8Bit(why.c_str()));
            return entries;
        }
        entries.appExtension =
            reinterpret_cast<decltype(&pelloraDesktopAppExtension)>(appExtension);
        entries.notice = reinterpret_cast<decltype(&pelloraDesktopNotice)>(notice);
        return entries;
    }();
    return loaded;
}

} // namespace

bool DesktopServices::load(QString& problem)
{
    problem = module().problem;
    return problem.isEmpty();
}

std::unique_ptr<Common::IAppExtension> DesktopServices::appExtension(const QString& instanceKey,
                                                                     QString& problem)
{
    if (!load(problem)) {
        return nullptr;
    }
    return std::unique_ptr<Common::IAppExtension>(module().appExtension(&instanceKey));
}

bool DesktopServices::showNotice(const QString& summary, const QString& body)
{
    QString problem;
    return load(problem) && module().notice(&summary, &body);
}

} // namespace Cli
