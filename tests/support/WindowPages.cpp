/*
 * Loads the window into an engine of its own and drives it by object names. Lookups start at
 * page(), the stack's current item, and are made afresh on each call, so they follow the window as
 * it changes pages. The waiting methods poll those lookups while events are processed, and
 * openPage() chains them: wait for the button, click it, wait for the new page.
 */
#include "tests/support/WindowPages.h"

#include "app/Application.h"
#include "app/Startup.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

WindowPages::WindowPages(Application& app)
    : m_app(app)
{
}

WindowPages::~WindowPages() = default;

bool WindowPages::open()
{
    m_engine = std::make_unique<QQmlApplicationEngine>();
    prepareEngine(*m_engine, m_app);
    m_engine->load(QUrl(QStringLiteral("qrc:/main.qml")));
    if (m_engine->rootObjects().size() != 1) {
        qWarning("main.qml made %d root objects", int(m_engine->rootObjects().size()));
        return false;
    }
    m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().constFirst());
    // Mouse events and rendering need a window that is really on screen, so a loaded but unexposed
    // one counts as a failure.
    if (!m_window || !QTest::qWaitForWindowExposed(m_window)) {
        qWarning("the main window is not shown");
        return false;
    }
    return true;
}

void WindowPages::closeWindow()
{
    // The engine owns the root objects, so the window goes with it; m_window is a plain pointer
    // and has to be cleared for page() to answer null afterwards.
    m_engine.reset();
    m_window = nullptr;
}

QQuickItem* WindowPages::page() const
{
    if (!m_window) {
        return nullptr;
    }
    auto* stack = m_window->findChild<QQuickItem*>(QStringLiteral("stack"));
    return stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
}

QString WindowPages::pageName() const
{
    QQuickItem* current = page();
    return current ? current->objectName() : QString();
}

QQuickItem* WindowPages::item(const char* name) const
{
    QQuickItem* current = page();
    // Searches the QObject tree below the page, not the page itself, and gives one match. items()
    // walks the visual tree instead.
    return current ? current->findChild<QQuickItem*>(QLatin1String(name)) : nullptr;
}

QList<QQuickItem*> WindowPages::items(const char* name) const
{
    QList<QQuickItem*> found;
    QList<QQuickItem*> pending;
    if (QQuickItem* current = page()) {
        pending.append(current);
    }
    // Breadth first, starting with the page itself, so matches nearer the page come first. A
    // repeater's delegates are visual children of its parent item, which is why childItems()
    // reaches them.
    while (!pending.isEmpty()) {
        QQuickItem* next = pending.takeFirst();
        if (next->objectName() == QLatin1String(name)) {
            found.append(next);
        }
        pending.append(next->childItems());
    }
    return found;
}

void WindowPages::click(QQuickItem* target) const
{
    // Mapped from the item's own coordinates, so the click lands right however deeply the item is
    // nested. An item 100 by 40 is clicked at its (50, 20).
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

bool WindowPages::waitForPage(const QString& name, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return pageName() == name; }, timeoutMs);
}

bool WindowPages::clickWhenReady(const char* name, int timeoutMs) const
{
    const bool ready = QTest::qWaitFor(
        [&] {
            // Looked up on every poll, since the item may appear late or belong to a page that is
            // replaced during the wait.
            QQuickItem* target = item(name);
            return target && target->isVisible() && target->isEnabled();
        },
        timeoutMs);
    if (!ready) {
        qWarning("%s is not there to click on %s", name, qPrintable(pageName()));
        return false;
    }
    // No events run between the last successful poll and this lookup, so the item is still there.
    click(item(name));
    return true;
}

bool WindowPages::openPage(const char* button, const QString& name, int timeoutMs) const
{
    // Without a window the wait for the button could not succeed and would use up its whole
    // timeout.
    if (!m_window) {
        qWarning("the window is not shown");
        return false;
    }
    // Each wait has the full timeout to itself, so the call can take up to twice timeoutMs.
    if (!clickWhenReady(button, timeoutMs) || !waitForPage(name, timeoutMs)) {
        qWarning("the page %s did not show", qPrintable(name));
        return false;
    }
    return true;
}
