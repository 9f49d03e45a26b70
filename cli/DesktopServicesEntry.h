#pragma once

#include "common/IAppExtension.h"

#include <QString>

// The entry points of the desktop module (Linux, the production program), which
// DesktopServices_module.cpp looks up when it opens it.

// A new desktop integration for the instance key; the caller owns it.
extern "C" Common::IAppExtension* pelloraDesktopAppExtension(const QString* instanceKey);
// DesktopNotice::show.
extern "C" bool pelloraDesktopNotice(const QString* summary, const QString* body);
