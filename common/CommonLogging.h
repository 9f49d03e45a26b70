#pragma once

#include <QLoggingCategory>

// "pellora.instance": the single-instance marker and the command channel between two instances.
Q_DECLARE_LOGGING_CATEGORY(lcInstance)
// "pellora.sleep": the locks that hold off sleep, the lid switch and the suspend key.
Q_DECLARE_LOGGING_CATEGORY(lcSleep)
