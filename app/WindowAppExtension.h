#pragma once

#include "common/AppExtension.h"

#include <QString>

// The desktop integration of the window: the single-instance guard and sleep as the commands have
// them, and the window's close button, which only the window has.
class WindowAppExtension : public Common::AppExtension {
public:
    explicit WindowAppExtension(const QString& instanceKey);

    void setCloseButtonEnabled(QObject* window, bool enabled) override;
};
