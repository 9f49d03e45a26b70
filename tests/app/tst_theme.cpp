#include "app/Registration.h"

#include <QtQuickTest>

// Registers the application's QML types before the test files load.
class ThemeTestSetup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() { registerTypes(); }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_theme, ThemeTestSetup)
#include "tst_theme.moc"
