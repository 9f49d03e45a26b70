/*
 * Defines the logging categories: by default lcInstance starts at warnings, lcSleep at info.
 */
#include "common/CommonLogging.h"

Q_LOGGING_CATEGORY(lcInstance, "pellora.instance", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSleep, "pellora.sleep", QtInfoMsg)
