#pragma once

#include <QLoggingCategory>

// "pellora.io": opening, reading and writing HID interfaces, with hidapi's own text of a failure.
// Debug only: the pages poll every 200 ms, and a device that cannot be opened would repeat itself.
Q_DECLARE_LOGGING_CATEGORY(lcIo)
