#pragma once

#include <QString>
#include <QTranslator>

// A stand-in for a translation into a language of long words: every text comes back about 40 %
// longer, its letters accented (Ŕéçéíṽéŕ), its arguments (%1, %n, %L1) and line breaks kept. Pages
// rendered with it show where a real translation would be clipped or run into its neighbours.
class PseudoTranslator : public QTranslator {
    Q_OBJECT

public:
    explicit PseudoTranslator(QObject* parent = nullptr);
    ~PseudoTranslator() override;

    PseudoTranslator(const PseudoTranslator&) = delete;
    PseudoTranslator& operator=(const PseudoTranslator&) = delete;

    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override;

    // The pseudo-translation of one text.
    static QString stretch(const QString& text);
};
