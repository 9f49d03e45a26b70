#include "uimediator/MediatorLogging.h"

// Warnings and worse are on, debug and info off, unless QT_LOGGING_RULES says otherwise.
Q_LOGGING_CATEGORY(lcDfu, "pellora.dfu", QtWarningMsg)
Q_LOGGING_CATEGORY(lcUpdate, "pellora.update", QtWarningMsg)
Q_LOGGING_CATEGORY(lcRepair, "pellora.repair", QtWarningMsg)
Q_LOGGING_CATEGORY(lcProtocol, "pellora.protocol", QtWarningMsg)
