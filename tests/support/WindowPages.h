#pragma once

#include <QList>
#include <QString>

#include <memory>

class Application;
class QQmlApplicationEngine;
class QQuickItem;
class QQuickWindow;

// The real main window as the application object's engine shows it, over whatever HID access the
// program was linked with, and the current page's items by name: what the tests and benchmarks
// that click through its pages need of it.
class WindowPages {
public:
    explicit WindowPages(Application& app);
    ~WindowPages();

    WindowPages(const WindowPages&) = delete;
    WindowPages& operator=(const WindowPages&) = delete;

    // Loads main.qml; false, with a warning, when no window comes up exposed.
    bool open();
    QQuickWindow* window() const { return m_window; }

    // The page the window's stack shows, and its name; null or empty without one.
    QQuickItem* page() const;
    QString pageName() const;
    // The item of the current page with that object name.
    QQuickItem* item(const char* name) const;
    // The items of the current page's visual tree with that object name, a repeater's too.
    QList<QQuickItem*> items(const char* name) const;
    // A left click with real mouse events at the item's centre in the window.
    void click(QQuickItem* target) const;
    // Processes events until the page `name` is shown or `timeoutMs` passed.
    bool waitForPage(const QString& name, int timeoutMs) const;
    // Waits for the item to be shown and enabled on the current page, then clicks it; false, with
    // a warning, when it did not come.
    bool clickWhenReady(const char* name, int timeoutMs) const;
    // The welcome page's `button` clicked and the page `name` come; false, with a warning, when
    // the window, the button or the page did not.
    bool openPage(const char* button, const QString& name, int timeoutMs) const;

protected:
    Application& application() const { return m_app; }
    // Closes the window and its engine.
    void closeWindow();

private:
    Application& m_app;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow* m_window = nullptr;
};
