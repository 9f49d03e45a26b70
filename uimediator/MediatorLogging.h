#pragma once

#include <QLoggingCategory>

// "pellora.dfu": every failed call of the firmware transfer library, with its result code.
Q_DECLARE_LOGGING_CATEGORY(lcDfu)
// "pellora.update": how an update run went, step by step, and why it ended as it did.
Q_DECLARE_LOGGING_CATEGORY(lcUpdate)
// "pellora.repair": the same for a re-pair run.
Q_DECLARE_LOGGING_CATEGORY(lcRepair)
// "pellora.protocol": each report exchange of the device protocol that fails, with the step and
// the device. Debug only: the devices are read whenever they appear.
Q_DECLARE_LOGGING_CATEGORY(lcProtocol)
