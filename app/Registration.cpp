#include "app/Registration.h"

#include "app/Theme.h"

#include <QQmlEngine>

void registerTypes()
{
    qmlRegisterSingletonType<Theme>("Kestrova.Theme", 1, 0, "Theme",
                                    [](QQmlEngine*, QJSEngine*) -> QObject* { return new Theme(); });
}
