#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// A strict reader of udev rule files and an evaluator of their device-matching keys against a
// described device, so that a rule file can be checked without udev running.
class UdevRules {
public:
    struct Key {
        QString name;      // "SUBSYSTEM", "ATTRS", ...
        QString attribute; // the text in braces, empty when there is none
        QString op;        // "==", "!=", "=", "+=", "-=" or ":="
        QString value;

        bool isMatch() const;
    };
    using Rule = QVector<Key>;

    // One device as sysfs shows it.
    struct SysDevice {
        QString subsystem;
        QString kernel;
        QString driver;
        QHash<QString, QString> attributes;
    };
    // The device an event is about, followed by its parents up to the root.
    using DeviceChain = QVector<SysDevice>;

    // The rules of a whole file; an invalid result when any line is malformed.
    static UdevRules parse(const QString& text);

    bool isValid() const;
    QString error() const; // "line N: ..." for the first malformed line
    const QVector<Rule>& rules() const;

    // The tags that the rules leave on the device, or nothing when a rule uses a key whose outcome
    // depends on more than the described device (a program, an environment, a jump).
    std::optional<QStringList> tagsFor(const DeviceChain& device) const;

private:
    QVector<Rule> m_rules;
    QString m_error;
};
