/*
 * Finds the journal's folders on Windows, makes the user's one, probes whether a folder accepts
 * new files and creates the file itself. Paths stay in Qt's forward-slash form between these
 * functions and become native wide strings just before a Win32 call. createFile reports success as
 * an empty string and failure as a message.
 */
#include "journal/JournalPlatform.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

namespace Journal::JournalPlatform {

namespace {

std::wstring wide(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

QString folderOf(const wchar_t* variable, const QString& fallback)
{
    wchar_t buffer[MAX_PATH];
    const DWORD n = GetEnvironmentVariableW(variable, buffer, MAX_PATH);
    // The call returns 0 for an unset variable and the needed size, terminator included, for a
    // value that does not fit: 300 characters give 301, so the fallback is used.
    if (n == 0 || n >= MAX_PATH) {
        return fallback;
    }
    return QDir::fromNativeSeparators(QString::fromWCharArray(buffer, int(n)));
}

} // namespace

QString createFile(const QString& path, bool /*shared*/)
{
    // The folder's own access list decides who may write it, the machine's as the user's.
    HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return QString();
    }
    // Read first, because the file queries made through QFileInfo can overwrite the thread's last
    // error.
    const DWORD error = GetLastError();
    const QFileInfo info(path);
    // CREATE_NEW never opens an existing file, so a regular file already there counts as success
    // and is left untouched.
    if (error == ERROR_FILE_EXISTS) {
        return info.isFile() && !info.isSymLink()
            ? QString()
            : QStringLiteral("%1 is not a regular file").arg(path);
    }
    return QStringLiteral("%1: Windows error %2").arg(path).arg(error);
}

bool isWritableFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.isDir() || info.isSymLink()) {
        return false;
    }
    // Whether the folder's access list lets this user make a file: try it.
    const QString probe = folder + QStringLiteral("/.pellora-write-probe");
    // Closing the handle also deletes the probe, so a successful try leaves no file behind.
    HANDLE file = CreateFileW(wide(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(file);
    return true;
}

QString userName()
{
    wchar_t buffer[256];
    DWORD size = 256;
    // On success size includes the terminator: "user" gives 5, and 4 characters are taken.
    return GetUserNameW(buffer, &size) && size > 0 ? QString::fromWCharArray(buffer, int(size - 1))
                                                   : QString();
}

QString machineFolder()
{
    return folderOf(L"ProgramData", QStringLiteral("C:/ProgramData")) + QStringLiteral("/Pellora");
}

QString userFolder()
{
    return folderOf(L"LOCALAPPDATA", QDir::homePath() + QStringLiteral("/AppData/Local"))
        + QStringLiteral("/Pellora");
}

bool makeUserFolder(const QString& folder)
{
    return QDir().mkpath(folder) && !QFileInfo(folder).isSymLink();
}

} // namespace Journal::JournalPlatform
