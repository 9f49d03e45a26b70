/*
 * Reads udev rules from text and works out which tags they leave on a device. Parsing joins
 * continued lines, splits each rule into keys and checks every key against a table; the first
 * error discards all rules and is kept as the message. For the tags, a device comes as a chain
 * that starts with the device itself, and the rules are applied in file order, each one changing
 * the list its predecessors left. Whatever this evaluation cannot decide gives no answer at all,
 * which is different from an empty list of tags.
 */
#include "UdevRules.h"

#include <QRegularExpression>

#include <fnmatch.h>

namespace {

// Whether braces may follow a key's name. parseRule tests only the first two values, so a
// MayHaveAttribute key passes with braces or without.
enum Attribute { NoAttribute, NeedsAttribute, MayHaveAttribute };

// matches allows == and !=, assigns the other operators. MODE has matches false, so MODE=="0660"
// is refused; ATTR has both and takes either kind.
struct KeyKind {
    Attribute attribute;
    bool matches;
    bool assigns;
};

// The keys of udev 252 with where they may stand.
const QHash<QString, KeyKind>& keyKinds()
{
    static const QHash<QString, KeyKind> kinds{
        {QStringLiteral("ACTION"), {NoAttribute, true, false}},
        {QStringLiteral("DEVPATH"), {NoAttribute, true, false}},
        {QStringLiteral("KERNEL"), {NoAttribute, true, false}},
        {QStringLiteral("SUBSYSTEM"), {NoAttribute, true, false}},
        {QStringLiteral("DRIVER"), {NoAttribute, true, false}},
        {QStringLiteral("KERNELS"), {NoAttribute, true, false}},
        {QStringLiteral("SUBSYSTEMS"), {NoAttribute, true, false}},
        {QStringLiteral("DRIVERS"), {NoAttribute, true, false}},
        {QStringLiteral("TAGS"), {NoAttribute, true, false}},
        {QStringLiteral("RESULT"), {NoAttribute, true, false}},
        {QStringLiteral("PROGRAM"), {NoAttribute, true, false}},
        {QStringLiteral("ATTRS"), {NeedsAttribute, true, false}},
        {QStringLiteral("CONST"), {NeedsAttribute, true, false}},
        {QStringLiteral("TEST"), {MayHaveAttribute, true, false}},
        {QStringLiteral("IMPORT"), {NeedsAttribute, true, false}},
        {QStringLiteral("NAME"), {NoAttribute, true, true}},
        {QStringLiteral("SYMLINK"), {NoAttribute, true, true}},
        {QStringLiteral("TAG"), {NoAttribute, true, true}},
        {QStringLiteral("ATTR"), {NeedsAttribute, true, true}},
        {QStringLiteral("SYSCTL"), {NeedsAttribute, true, true}},
        {QStringLiteral("ENV"), {NeedsAttribute, true, true}},
        {QStringLiteral("OWNER"), {NoAttribute, false, true}},
        {QStringLiteral("GROUP"), {NoAttribute, false, true}},
        {QStringLiteral("MODE"), {NoAttribute, false, true}},
        {QStringLiteral("OPTIONS"), {NoAttribute, false, true}},
        {QStringLiteral("LABEL"), {NoAttribute, false, true}},
        {QStringLiteral("GOTO"), {NoAttribute, false, true}},
        {QStringLiteral("SECLABEL"), {NeedsAttribute, false, true}},
        {QStringLiteral("RUN"), {MayHaveAttribute, false, true}},
    };
    return kinds;
}

// KEY{attribute}OP"value", then a comma before the next key or the end of the line.
const QRegularExpression& keyPattern()
{
    // \G ties the match to the given offset; without it the search would skip over unreadable text
    // to the next key. For TAG+="seat" at the end of a line the captures are TAG, an empty
    // attribute, +=, seat, and an empty fifth one where a comma would stand.
    static const QRegularExpression pattern(QStringLiteral(
        R"re(\G\s*([A-Z_]+)(?:\{([^{}"\s]+)\})?\s*(==|!=|\+=|-=|:=|=)\s*"((?:[^"\\]|\\.)*)"\s*(,|$))re"));
    return pattern;
}

// Drops a backslash and keeps the character after it, whatever it is: a\"b becomes a"b, and two
// backslashes become one. Skipping ahead first keeps the second of the two from being taken as
// another escape.
QString unescape(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (int i = 0; i < value.size(); ++i) {
        if (value.at(i) == QLatin1Char('\\') && i + 1 < value.size()) {
            ++i;
        }
        out.append(value.at(i));
    }
    return out;
}

// Reads key after key, each match starting where the last one ended. On failure it returns nothing
// and sets error; the column counts from 1 within the joined, trimmed line that parse hands over,
// not within the file's own line.
std::optional<UdevRules::Rule> parseRule(const QString& line, QString& error)
{
    UdevRules::Rule rule;
    int position = 0;
    while (position < line.size()) {
        const QRegularExpressionMatch match = keyPattern().match(line, position);
        if (!match.hasMatch()) {
            error = QStringLiteral("cannot read a key at column %1").arg(position + 1);
            return std::nullopt;
        }
        UdevRules::Key key{match.captured(1), match.captured(2), match.captured(3),
                           unescape(match.captured(4))};
        const auto kind = keyKinds().constFind(key.name);
        if (kind == keyKinds().constEnd()) {
            error = QStringLiteral("unknown key %1").arg(key.name);
            return std::nullopt;
        }
        if (kind->attribute == NeedsAttribute && key.attribute.isEmpty()) {
            error = QStringLiteral("%1 needs an attribute in braces").arg(key.name);
            return std::nullopt;
        }
        if (kind->attribute == NoAttribute && !key.attribute.isEmpty()) {
            error = QStringLiteral("%1 takes no attribute").arg(key.name);
            return std::nullopt;
        }
        if (key.isMatch() ? !kind->matches : !kind->assigns) {
            error = QStringLiteral("%1 does not take the operator %2").arg(key.name, key.op);
            return std::nullopt;
        }
        rule.append(key);
        position = match.capturedEnd(0);
        // No comma was captured, so the match reached the end of the line and the rule is
        // complete.
        if (match.captured(5).isEmpty()) {
            break;
        }
        if (position >= line.size()) {
            error = QStringLiteral("a comma ends the rule");
            return std::nullopt;
        }
    }
    return rule;
}

// A udev pattern: shell globs, alternatives separated by '|'.
bool patternMatches(const QString& pattern, const QString& text)
{
    const QByteArray subject = text.toUtf8();
    const QStringList alternatives = pattern.split(QLatin1Char('|'));
    for (const QString& alternative : alternatives) {
        if (fnmatch(alternative.toUtf8().constData(), subject.constData(), 0) == 0) {
            return true;
        }
    }
    return false;
}

// The operator applies to the whole pattern: KERNEL!="sd*|hid*" fails for hidraw0, because one
// alternative matches and != asks for none.
bool keyHolds(const UdevRules::Key& key, const QString& text)
{
    return patternMatches(key.value, text) == (key.op == QLatin1String("=="));
}

// Where a match key looks for its value: in the device itself, or in any one device of the chain.
// Unknown makes tagsFor give up, since the chain holds nothing to compare such a key with.
enum class Scope { Device, Parent, Unknown };

Scope scopeOf(const UdevRules::Key& key)
{
    static const QStringList device{QStringLiteral("SUBSYSTEM"), QStringLiteral("KERNEL"),
                                    QStringLiteral("DRIVER"), QStringLiteral("ATTR")};
    static const QStringList parent{QStringLiteral("SUBSYSTEMS"), QStringLiteral("KERNELS"),
                                    QStringLiteral("DRIVERS"), QStringLiteral("ATTRS")};
    if (device.contains(key.name)) {
        return Scope::Device;
    }
    if (parent.contains(key.name)) {
        return Scope::Parent;
    }
    return Scope::Unknown;
}

QString fieldOf(const UdevRules::SysDevice& device, const UdevRules::Key& key)
{
    // The prefix covers the singular and the plural key, which read the same field; only the
    // device asked differs. Names other than these three fall through to the attributes, so
    // callers pass only keys that scopeOf knows.
    if (key.name.startsWith(QLatin1String("SUBSYSTEM"))) {
        return device.subsystem;
    }
    if (key.name.startsWith(QLatin1String("KERNEL"))) {
        return device.kernel;
    }
    if (key.name.startsWith(QLatin1String("DRIVER"))) {
        return device.driver;
    }
    return device.attributes.value(key.attribute);
}

// Has to be asked before keyHolds: fieldOf gives an empty string for a missing attribute, and a !=
// would accept that as a different value.
bool attributeMissing(const UdevRules::SysDevice& device, const UdevRules::Key& key)
{
    return key.name.startsWith(QLatin1String("ATTR")) && !device.attributes.contains(key.attribute);
}

// udev asks every parent key of a rule of one and the same device of the chain.
bool parentKeysHold(const QVector<UdevRules::Key>& keys, const UdevRules::DeviceChain& chain)
{
    if (keys.isEmpty()) {
        return true;
    }
    // The chain includes the device itself, so parent keys can also be met by it.
    for (const UdevRules::SysDevice& candidate : chain) {
        bool all = true;
        for (const UdevRules::Key& key : keys) {
            if (attributeMissing(candidate, key) || !keyHolds(key, fieldOf(candidate, key))) {
                all = false;
                break;
            }
        }
        if (all) {
            return true;
        }
    }
    return false;
}

} // namespace

bool UdevRules::Key::isMatch() const
{
    return op == QLatin1String("==") || op == QLatin1String("!=");
}

UdevRules UdevRules::parse(const QString& text)
{
    UdevRules result;
    const QStringList lines = text.split(QLatin1Char('\n'));
    QString pending;
    int firstLine = 0;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (pending.isEmpty()) {
            firstLine = i + 1;
        }
        if (line.endsWith(QLatin1Char('\\'))) {
            line.chop(1);
            pending += line;
            continue;
        }
        line = pending + line;
        pending.clear();

        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#'))) {
            continue;
        }
        QString error;
        const std::optional<Rule> rule = parseRule(trimmed, error);
        if (!rule) {
            result.m_rules.clear();
            result.m_error = QStringLiteral("line %1: %2").arg(firstLine).arg(error);
            return result;
        }
        result.m_rules.append(*rule);
    }
    if (!pending.isEmpty()) {
        result.m_rules.clear();
        result.m_error =
            QStringLiteral("line %1: the file ends inside a continued line").arg(firstLine);
    }
    return result;
}

bool UdevRules::isValid() const
{
    return m_error.isEmpty();
}

QString UdevRules::error() const
{
    return m_error;
}

const QVector<UdevRules::Rule>& UdevRules::rules() const
{
    return m_rules;
}

// Returns nothing for invalid rules, an empty chain or a rule it cannot evaluate. The match keys
// are sorted in a first pass and the TAG assignments follow in a second, so a rule's tags count
// only once all its conditions hold, wherever they stand in the line.
std::optional<QStringList> UdevRules::tagsFor(const DeviceChain& device) const
{
    if (!isValid() || device.isEmpty()) {
        return std::nullopt;
    }
    QStringList tags;
    for (const Rule& rule : m_rules) {
        QVector<Key> parentKeys;
        bool holds = true;
        for (const Key& key : rule) {
            if (!key.isMatch()) {
                if (key.name == QLatin1String("GOTO") || key.name == QLatin1String("LABEL")) {
                    // The rules are walked straight through, so a jump that skips some of them
                    // cannot be followed.
                    return std::nullopt;
                }
                continue;
            }
            switch (scopeOf(key)) {
            case Scope::Unknown:
                return std::nullopt;
            case Scope::Parent:
                parentKeys.append(key);
                break;
            case Scope::Device:
                if (attributeMissing(device.first(), key)
                    || !keyHolds(key, fieldOf(device.first(), key))) {
                    // No early exit: the remaining keys are still looked at, so a key that cannot
                    // be evaluated gives no answer even in a rule that does not hold.
                    holds = false;
                }
                break;
            }
        }
        if (!holds || !parentKeysHold(parentKeys, device)) {
            continue;
        }
        for (const Key& key : rule) {
            if (key.name != QLatin1String("TAG") || key.isMatch()) {
                continue;
            }
            // Clears first and then falls to the append below: with tags a and b, TAG="c" leaves
            // only c, and a later TAG+="c" does not add it twice.
            if (key.op == QLatin1String("=") || key.op == QLatin1String(":=")) {
                tags.clear();
            }
            if (key.op == QLatin1String("-=")) {
                tags.removeAll(key.value);
            } else if (!tags.contains(key.value)) {
                tags.append(key.value);
            }
        }
    }
    return tags;
}
