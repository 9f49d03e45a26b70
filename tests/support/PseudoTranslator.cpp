/*
 * Makes a pseudo-translation from the source text itself, with no translation file. translate()
 * hands each text to stretch(), which gathers letters into words, accents and lengthens each one,
 * and copies everything else unchanged.
 */
#include "PseudoTranslator.h"

#include <QHash>

namespace {

// Each word grows by this share of its letters (rounded up), repeated from its own end.
constexpr int kGrowthPercent = 40;

QChar accented(QChar c)
{
    // Built once, on first use. The two strings pair up by position, so they must keep the same
    // length and order.
    static const QHash<QChar, QChar> table = [] {
        const QString plain = QStringLiteral("aceinorsuyzACEINORSUYZ");
        const QString marked = QStringLiteral("áçéíñöŕšüýžÁÇÉÍÑÖŔŠÜÝŽ");
        QHash<QChar, QChar> map;
        for (int i = 0; i < plain.size(); ++i) {
            map.insert(plain.at(i), marked.at(i));
        }
        return map;
    }();
    return table.value(c, c);
}

// Length of the argument marker at `i` (%1, %n, %L1), or 0.
int argumentLength(const QString& text, int i)
{
    if (text.at(i) != QLatin1Char('%') || i + 1 >= text.size()) {
        return 0;
    }
    int j = i + 1;
    if (text.at(j) == QLatin1Char('n')) {
        return 2;
    }
    if (text.at(j) == QLatin1Char('L')) {
        ++j;
    }
    const int digits = j;
    while (j < text.size() && text.at(j).isDigit()) {
        ++j;
    }
    // "%L1" gives 3 and "%12" gives 3; "%L" or "%s" has no digits and gives 0, so it is treated as
    // ordinary text.
    return j > digits ? j - i : 0;
}

} // namespace

PseudoTranslator::PseudoTranslator(QObject* parent)
    : QTranslator(parent)
{
}

PseudoTranslator::~PseudoTranslator() = default;

QString PseudoTranslator::translate(const char* /*context*/, const char* sourceText,
                                    const char* /*disambiguation*/, int /*n*/) const
{
    return sourceText ? stretch(QString::fromUtf8(sourceText)) : QString();
}

bool PseudoTranslator::isEmpty() const
{
    // A QTranslator with no file loaded reports itself empty, though this one does translate.
    return false;
}

QString PseudoTranslator::stretch(const QString& text)
{
    QString out;
    QString word;
    const auto endWord = [&out, &word] {
        if (word.isEmpty()) {
            return;
        }
        out += word;
        // Adding 99 rounds up: 5 letters give (200 + 99) / 100 = 2 more, so "Hello" becomes
        // "Héllööl".
        const int extra = (word.size() * kGrowthPercent + 99) / 100;
        for (int k = 0; k < extra; ++k) {
            out += word.at(word.size() - 1 - (k % word.size()));
        }
        word.clear();
    };
    for (int i = 0; i < text.size();) {
        const int argument = argumentLength(text, i);
        if (argument > 0) {
            // Markers are copied whole, neither accented nor stretched, so that the arguments can
            // still be filled in.
            endWord();
            out += text.mid(i, argument);
            i += argument;
            continue;
        }
        const QChar c = text.at(i);
        if (c.isLetter()) {
            word += accented(c);
        } else {
            endWord();
            out += c;
        }
        ++i;
    }
    // A text that ends in a letter still has its last word pending.
    endWord();
    return out;
}
