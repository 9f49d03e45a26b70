/*
 * Defines the journal's logging category, which shows warnings and worse by default.
 */
#include "journal/JournalLogging.h"

Q_LOGGING_CATEGORY(lcJournal, "pellora.journal", QtWarningMsg)
