#pragma once

#include <QString>

// File names as the system gives them. On Linux a name is bytes, which need not be UTF-8: install()
// makes Qt's local encoding (QFile::encodeName, QFile::decodeName, the program's arguments) UTF-8
// that keeps every byte (NativeNameCodec), so that such a name still opens the file it names. On
// Windows names are UTF-16 already and nothing changes. One implementation per platform, chosen by
// the build.
namespace NativeNames {

// Called once, before the first name is decoded and before other threads start; calling it again
// changes nothing.
void install();

// A name fit to be read, on a page or in JSON: each byte that is not UTF-8 as U+FFFD.
QString readable(const QString& name);

// A name for the command line's text, where the exact bytes help: each byte that is not UTF-8 as
// \xNN (lower-case hex digits).
QString escaped(const QString& name);

} // namespace NativeNames
