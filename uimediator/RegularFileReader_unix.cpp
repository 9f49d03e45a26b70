#include "uimediator/RegularFileReader.h"

#include "utils/UniqueFd.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace UIMediator {

namespace {

constexpr qint64 kChunk = 64 * 1024;

RegularFileReader::Outcome judge(const struct stat& info, qint64 maxBytes)
{
    if (!S_ISREG(info.st_mode)) {
        return RegularFileReader::Outcome::NotAFile;
    }
    if (info.st_size > maxBytes) {
        return RegularFileReader::Outcome::TooLarge;
    }
    return RegularFileReader::Outcome::Read;
}

} // namespace

RegularFileReader::Outcome RegularFileReader::readLocal(const QString& path, qint64 maxBytes,
                                                        QByteArray* contents)
{
    const QByteArray name = QFile::encodeName(path);
    // Judged by the metadata of what the links lead to, before anything is opened: opening a
    // pipe waits for a writer, and opening some devices does something.
    struct stat before {};
    if (::stat(name.constData(), &before) != 0) {
        return Outcome::Missing;
    }
    const Outcome verdict = judge(before, maxBytes);
    if (verdict != Outcome::Read) {
        return verdict;
    }
    // Non-blocking all the same, and judged again once open, in case the path was swapped.
    const UniqueFd file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        return Outcome::Missing;
    }
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0) {
        return Outcome::Missing;
    }
    const Outcome again = judge(opened, maxBytes);
    if (again != Outcome::Read) {
        return again;
    }

    QByteArray bytes;
    bytes.reserve(int(opened.st_size));
    qint64 total = 0;
    // One byte past the bound tells a file that grew meanwhile.
    while (total <= maxBytes) {
        const qint64 want = qMin(kChunk, maxBytes + 1 - total);
        bytes.resize(int(total + want));
        const ssize_t got = ::read(file.get(), bytes.data() + total, static_cast<size_t>(want));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Outcome::Missing;
        }
        if (got == 0) {
            break;
        }
        total += got;
    }
    if (total > maxBytes) {
        return Outcome::TooLarge;
    }
    bytes.resize(int(total));
    *contents = bytes;
    return Outcome::Read;
}

} // namespace UIMediator
