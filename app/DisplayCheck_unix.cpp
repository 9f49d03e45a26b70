#include "app/DisplayCheck.h"

#include <QDir>
#include <QFileInfo>

namespace DisplayCheck {

namespace {

// The value after `option` ("-platform xcb" or "--platform xcb"); empty without it.
QString optionValue(const QStringList& arguments, const QString& option)
{
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1Char('-') + option
            || arguments[i] == QLatin1String("--") + option) {
            return arguments[i + 1];
        }
    }
    return QString();
}

bool hasOption(const QStringList& arguments, const QString& option)
{
    return !optionValue(arguments, option).isEmpty();
}

bool platformUsable(const QString& platform, const QStringList& arguments)
{
    if (platform.startsWith(QLatin1String("xcb"))) {
        return !qEnvironmentVariableIsEmpty("DISPLAY")
            || hasOption(arguments, QStringLiteral("display"));
    }
    if (platform.startsWith(QLatin1String("wayland"))) {
        if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
            return true;
        }
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        return !runtime.isEmpty()
            && QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("wayland-0")));
    }
    // The offscreen and minimal platforms, a frame buffer, VNC...: no display to look for.
    return true;
}

} // namespace

bool displayNamed(const QStringList& arguments)
{
    QString platforms = optionValue(arguments, QStringLiteral("platform"));
    if (platforms.isEmpty()) {
        platforms = qEnvironmentVariable("QT_QPA_PLATFORM");
    }
    if (platforms.trimmed().isEmpty()) {
        platforms = QStringLiteral("xcb"); // Qt's own choice on this system
    }
    // "wayland;xcb": Qt tries each in turn.
    for (const QString& platform : platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (platformUsable(platform.trimmed(), arguments)) {
            return true;
        }
    }
    return false;
}

} // namespace DisplayCheck
