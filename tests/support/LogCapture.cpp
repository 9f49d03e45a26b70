/*
 * Puts itself in Qt's message handler slot for its lifetime. The handler is a plain static
 * function, so it finds the live object through the file's global pointer, stores the line under
 * the mutex and calls the previous handler.
 */
#include "LogCapture.h"

namespace {

LogCapture* current = nullptr;

} // namespace

LogCapture::LogCapture()
{
    Q_ASSERT(!current);
    current = this;
    m_previous = qInstallMessageHandler(&LogCapture::handle);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    current = nullptr;
}

void LogCapture::handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    LogCapture* self = current;
    if (!self) {
        return;
    }
    {
        // Released before forwarding: the mutex is not recursive, and an earlier handler that
        // called lines() would deadlock.
        const std::lock_guard<std::mutex> guard(self->m_mutex);
        self->m_lines.append(QStringLiteral("%1: %2").arg(
            QString::fromLatin1(context.category ? context.category : "default"), text));
    }
    if (self->m_previous) {
        self->m_previous(type, context, text);
    }
}

QStringList LogCapture::lines() const
{
    const std::lock_guard<std::mutex> guard(m_mutex);
    return m_lines;
}

QStringList LogCapture::linesOf(const QString& category) const
{
    const QString prefix = category + QStringLiteral(": ");
    QStringList found;
    // lines() returns a copy, so the filtering runs without the lock.
    for (const QString& line : lines()) {
        if (line.startsWith(prefix)) {
            found.append(line.mid(prefix.size()));
        }
    }
    return found;
}
