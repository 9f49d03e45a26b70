#pragma once

#include "utils/SmartType.h"

#include <QObject>

namespace Common {

// The desktop integration that the application object and QML use: the single-instance commands,
// the main window's close button and the system's sleep while an operation runs.
class IAppExtension : public QObject, public Utils::SmartType<IAppExtension> {
    Q_OBJECT

public:
    ~IAppExtension() override;

    IAppExtension(const IAppExtension&) = delete;
    IAppExtension& operator=(const IAppExtension&) = delete;

    // Holds off (false) or allows again (true) system sleep; true when the system accepted it.
    Q_INVOKABLE virtual bool setSystemSleepEnabled(bool _enabled) = 0;
    // True when another instance held the marker when this object was built.
    Q_INVOKABLE virtual bool hasRunningInstance() = 0;
    // Ask the running instance to come to the front / to quit; true when it acknowledged.
    Q_INVOKABLE virtual bool activateRunningInstance() = 0;
    Q_INVOKABLE virtual bool closeRunningInstance() = 0;
    // One chance to adjust the main window once QML has created it.
    Q_INVOKABLE virtual void decorateWindow(QObject* _obj) = 0;
    // Greys (false) or restores (true) the close function of the window `_obj`.
    Q_INVOKABLE virtual void setCloseButtonEnabled(QObject* _obj, bool _enabled) = 0;

    // Why this process can neither be the running instance nor reach one (one line for the
    // user, who then gets no window); empty when it can.
    virtual QString instanceProblem() const = 0;

signals:
    void activateRequested();
    void closeRequested();

protected:
    IAppExtension();
};

} // namespace Common
