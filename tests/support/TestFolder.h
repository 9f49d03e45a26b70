#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

// A temporary folder for a test's files, with the firmware images the tests feed the transfer.
class TestFolder {
public:
    // A folder made from `pathTemplate` (QTemporaryDir's form); by default in the temporary folder.
    explicit TestFolder(const QString& pathTemplate = QString());

    QString path() const { return m_dir.path(); }
    // Writes `bytes` as they are to a file of that name; its path, or empty when it failed.
    QString writeFile(const QString& name, const QByteArray& bytes);
    // A valid DFU image around `payload` for the product (and the build's vendor ID unless
    // `vendor` is given), written to a file of that name.
    QString writeImage(const QString& name, const QByteArray& payload, quint16 bcdDevice,
                       quint16 product, quint16 vendor = 0);

    // `size` deterministic bytes; another seed gives other bytes.
    static QByteArray payload(int size, quint32 seed = 1);

private:
    QTemporaryDir m_dir;
};
