#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace UIMediator {

// Reads a whole regular file of bounded size. Anything else (a folder, a device, a pipe, a socket,
// a link to one of them, a file above the bound) is refused from its metadata, before it is opened,
// so that no path can block the caller or fill its memory; the read itself never takes more than
// the bound either, should the file grow meanwhile. Qt resource paths (":/...") are read through
// the resource system.
class RegularFileReader {
public:
    enum class Outcome {
        Read,
        Missing,  // no such file, or it cannot be opened or read
        NotAFile, // a folder, a device, a pipe or a socket, after links
        TooLarge, // more than the bound
    };

    // `contents` receives the whole file when the outcome is Read and is emptied otherwise.
    static Outcome read(const QString& path, qint64 maxBytes, QByteArray* contents);

private:
    // The platform's part: a path of the local file system.
    static Outcome readLocal(const QString& path, qint64 maxBytes, QByteArray* contents);
};

} // namespace UIMediator
