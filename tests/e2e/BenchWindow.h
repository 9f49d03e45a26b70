#pragma once

#include <QQmlApplicationEngine>
#include <QString>

#include <memory>

class Application;
class QQuickItem;
class QQuickWindow;

// The real main window over the simulated devices for the benchmarks: loads it, tells which page
// it shows and clicks its items with real mouse events.
class BenchWindow {
public:
    explicit BenchWindow(Application& app);
    ~BenchWindow();

    BenchWindow(const BenchWindow&) = delete;
    BenchWindow& operator=(const BenchWindow&) = delete;

    // False when the window did not load or show.
    bool isShown() const { return m_window != nullptr; }
    QQuickWindow* window() const { return m_window; }
    QString pageName() const;
    QQuickItem* item(const char* name) const;
    // Waits for the item to be shown and enabled on the current page, then clicks it.
    bool click(const char* name, int timeoutMs);
    // Processes events until the page `name` is shown or `timeoutMs` passed.
    bool waitForPage(const QString& name, int timeoutMs);
    // Shown, then the welcome page's `button` clicked and the page `name` come: what every
    // benchmark begins with. Says on the error output what did not come.
    bool openPage(const char* button, const QString& name, int timeoutMs);

private:
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow* m_window = nullptr;
};
