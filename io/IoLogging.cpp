/*
 * Defines the category with warnings as its default threshold, leaving debug messages off.
 */
#include "io/IoLogging.h"

Q_LOGGING_CATEGORY(lcIo, "pellora.io", QtWarningMsg)
