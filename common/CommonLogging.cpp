#include "common/CommonLogging.h"

Q_LOGGING_CATEGORY(lcInstance, "pellora.instance", QtWarningMsg)
