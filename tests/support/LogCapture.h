#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <mutex>

// Records every message logged while it lives, from any thread, as "category: text" lines, and
// passes each on to the handler that was in place before (QtTest's own, which prints it). One at
// a time.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();

    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const;
    // The lines of one category, without the category.
    QStringList linesOf(const QString& category) const;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text);

    mutable std::mutex m_mutex;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};
