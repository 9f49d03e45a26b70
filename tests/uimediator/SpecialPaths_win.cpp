#include "SpecialPaths.h"

#include <QCoreApplication>
#include <QtTest>

#include <windows.h>

using Problem = UIMediator::FirmwareFileFacts::Problem;

namespace SpecialPaths {

namespace {

// The server end of the test's named pipe, open until the program ends: a reader that connects
// would wait on it for data.
HANDLE g_pipeServer = INVALID_HANDLE_VALUE;

QString pipePath()
{
    return QStringLiteral("\\\\.\\pipe\\pellora-test-picked-file-%1")
        .arg(QCoreApplication::applicationPid());
}

} // namespace

bool addRows(const QString& folder)
{
    Q_UNUSED(folder)
    if (g_pipeServer == INVALID_HANDLE_VALUE) {
        g_pipeServer = CreateNamedPipeW(reinterpret_cast<LPCWSTR>(pipePath().utf16()),
                                        PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 4, 4096,
                                        4096, 0, nullptr);
    }
    if (g_pipeServer == INVALID_HANDLE_VALUE) {
        return false;
    }
    QTest::newRow("named pipe") << pipePath() << Problem::NotAFile;
    QTest::newRow("named pipe, other slashes")
        << QString(pipePath()).replace(QLatin1Char('\\'), QLatin1Char('/')) << Problem::NotAFile;
    QTest::newRow("NUL device") << QStringLiteral("NUL") << Problem::NotAFile;
    QTest::newRow("NUL device, device path") << QStringLiteral("\\\\.\\NUL") << Problem::NotAFile;
    return true;
}

void wake(const QString& path)
{
    // A reader that connected to the pipe waits for data: disconnecting it ends the wait.
    if (path.compare(pipePath(), Qt::CaseInsensitive) == 0
        || path.compare(QString(pipePath()).replace(QLatin1Char('\\'), QLatin1Char('/')),
                        Qt::CaseInsensitive)
            == 0) {
        DisconnectNamedPipe(g_pipeServer);
    }
}

} // namespace SpecialPaths
