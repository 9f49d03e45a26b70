/*
 * Loads the main window into a QML engine of its own and drives it with synthetic mouse events.
 * When loading or showing fails, m_window stays null and the lookups find nothing. Pages and items
 * are reached through the current item of the item named "stack", so a page lying beneath it is
 * not searched.
 */
#include "BenchWindow.h"

#include "app/Application.h"
#include "app/Startup.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <cstdio>

BenchWindow::BenchWindow(Application& app)
    : m_engine(std::make_unique<QQmlApplicationEngine>())
{
    prepareEngine(*m_engine, app);
    m_engine->load(QUrl(QStringLiteral("qrc:/main.qml")));
    // A failed load leaves the list of root objects empty instead of raising an error.
    if (m_engine->rootObjects().size() != 1)
        return;
    auto* window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().constFirst());
    // The engine owns the window; m_window only points to it and is valid as long as the engine
    // lives.
    if (window && QTest::qWaitForWindowExposed(window))
        m_window = window;
}

BenchWindow::~BenchWindow() = default;

QString BenchWindow::pageName() const
{
    auto* stack = m_window ? m_window->findChild<QQuickItem*>(QStringLiteral("stack")) : nullptr;
    auto* page = stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
    return page ? page->objectName() : QString();
}

QQuickItem* BenchWindow::item(const char* name) const
{
    auto* stack = m_window ? m_window->findChild<QQuickItem*>(QStringLiteral("stack")) : nullptr;
    auto* page = stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
    return page ? page->findChild<QQuickItem*>(QLatin1String(name)) : nullptr;
}

bool BenchWindow::click(const char* name, int timeoutMs)
{
    const bool ready = QTest::qWaitFor(
        [&] {
            QQuickItem* target = item(name);
            return target && target->isVisible() && target->isEnabled();
        },
        timeoutMs);
    if (!ready)
        return false;
    QQuickItem* target = item(name);
    // The click needs window coordinates: an item of 100 by 40 at (10, 20) is clicked at (60, 40).
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    return true;
}

bool BenchWindow::waitForPage(const QString& name, int timeoutMs)
{
    return QTest::qWaitFor([&] { return pageName() == name; }, timeoutMs);
}

bool BenchWindow::openPage(const char* button, const QString& name, int timeoutMs)
{
    if (!isShown()) {
        std::fprintf(stderr, "the window did not show\n");
        return false;
    }
    // Each of the two steps may use the full `timeoutMs`, so the call can take about twice as
    // long.
    if (!click(button, timeoutMs) || !waitForPage(name, timeoutMs)) {
        std::fprintf(stderr, "the page %s did not show\n", qPrintable(name));
        return false;
    }
    return true;
}
