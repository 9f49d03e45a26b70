#pragma once

#include <QObject>
#include <QString>

class QQmlEngine;
class QTranslator;

// One translation at a time, for programs that render the pages (the QML tests as "Language", the
// screenshot tool): "" for the English source texts, "pseudo" for the stretched pseudo-translation,
// or a compiled-in language ("de", "fr"). Every switch retranslates the engine's bindings.
class LanguageSwitch : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString current READ current NOTIFY currentChanged)

public:
    explicit LanguageSwitch(QObject* parent = nullptr);
    ~LanguageSwitch() override;

    LanguageSwitch(const LanguageSwitch&) = delete;
    LanguageSwitch& operator=(const LanguageSwitch&) = delete;

    void setEngine(QQmlEngine* engine);
    QString current() const;

    // False, and English, for a language that is not compiled in.
    Q_INVOKABLE bool use(const QString& language);

signals:
    void currentChanged();

private:
    void removeTranslator();

    QQmlEngine* m_engine = nullptr;
    QTranslator* m_translator = nullptr;
    QString m_current;
};
