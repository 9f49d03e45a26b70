#pragma once

#include <QLoggingCategory>

// "pellora.journal": which journal is written, and what went wrong with one.
Q_DECLARE_LOGGING_CATEGORY(lcJournal)
