/*
 * Loads a small QML scene into a real window and compares what Qt's accessibility layer reports
 * with the state of the items behind it. Each test function calls showScene first, which replaces
 * the previous window and item tree, then looks items up by objectName and asks for their
 * accessible interfaces. Changes are made on the item and read back through the interface, or the
 * other way round for actions, so both directions are covered. The engine is shared by all scenes
 * and outlives them.
 */
#include "app/Registration.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

// What a screen reader is told of the welcome page's device tiles and of the update gauge, read
// straight from their accessible interfaces: the tile is a button, named, unavailable while it
// is disabled; the gauge is a progress bar with its value. Both sit in Qt Quick's tree.
class TestControlAccessibility : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void tile_data();
    void tile();
    void tileFollowsItsDevice();
    void gauge();

private:
    // The scene below in a shown window; its "page" holds a tile and a gauge, one wrapper between.
    QQuickItem* showScene();
    QQuickItem* find(const char* name) const;

    // Declared first so that it is destroyed last, after the items created from it.
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QObject> m_root;
};

namespace {
// The page has an accessible role, while the root and the wrapper have none; the parent checks
// depend on that difference. The presses counter on the root makes a click visible to C++.
constexpr char kScene[] = R"(
import QtQuick 2.12
import "parts"
import "controls"

Item {
    width: 540
    height: 440
    property int presses: 0

    Item {
        objectName: "page"
        anchors.fill: parent
        Accessible.role: Accessible.PageTab
        Accessible.name: "Welcome"

        Item {
            width: 400
            height: 200
            DeviceButton {
                objectName: "tile"
                enabledImage: "qrc:/images/device/dongle.png"
                disabledImage: "qrc:/images/device/dongle_disabled.png"
                disabledText: "No receiver connected"
                actionDescription: "Shows the receiver’s firmware."
                Accessible.name: enabled ? "Receiver, firmware 1.40" : "Receiver, not connected"
                onClicked: presses++
            }
            KesProgressBar {
                objectName: "gauge"
                x: 250
                from: 0
                to: 100
                value: 40
                Accessible.name: "Receiver update"
            }
        }
    }
}
)";

QAccessibleInterface* accessible(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}
} // namespace

void TestControlAccessibility::initTestCase()
{
    registerTypes();
}

void TestControlAccessibility::cleanupTestCase()
{
    // Runs once after the last test, not between tests. The items go before the window that
    // displays them, and both before the engine.
    m_root.reset();
    m_window.reset();
}

QQuickItem* TestControlAccessibility::showScene()
{
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(540, 440);
    QQmlComponent component(&m_engine);
    // The URL names no real file; it is the base against which the relative imports are resolved,
    // so "parts" is looked up as qrc:/parts.
    component.setData(kScene, QUrl(QStringLiteral("qrc:/tst_controlaccessibility.qml")));
    m_root.reset(component.create());
    auto* root = qobject_cast<QQuickItem*>(m_root.get());
    // create() returns null when the QML does not load, and the cast does so when the root is no
    // item; either way the caller's QVERIFY stops the test.
    if (!root) {
        qWarning() << component.errors();
        return nullptr;
    }
    // This sets the visual parent only; m_root keeps ownership of the item.
    root->setParentItem(m_window->contentItem());
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get())) {
        return nullptr;
    }
    return root;
}

QQuickItem* TestControlAccessibility::find(const char* name) const
{
    // Needs a successful showScene, since m_root is dereferenced. The search covers all
    // descendants but not the root itself, and gives null for an unknown name.
    return m_root->findChild<QQuickItem*>(QLatin1String(name));
}

void TestControlAccessibility::tile_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");

    QTest::newRow("device plugged in")
        << true << "Receiver, firmware 1.40" << QStringLiteral("Shows the receiver’s firmware.");
    // The name comes from the scene's binding on enabled, but this description appears nowhere in
    // the scene: the tile has to supply it in place of its actionDescription.
    QTest::newRow("no device") << false << "Receiver, not connected"
                               << "Unavailable until the device is plugged in.";
}

void TestControlAccessibility::tile()
{
    QFETCH(bool, enabled);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QVERIFY(showScene());
    QQuickItem* tile = find("tile");
    tile->setEnabled(enabled);
    // A disabled item cannot hold active focus, so only the enabled row asks for it, and the
    // focused state is expected to equal enabled.
    if (enabled) {
        tile->forceActiveFocus();
    }

    QAccessibleInterface* button = accessible(tile);
    QVERIFY(button);
    QCOMPARE(button->role(), QAccessible::Button);
    QCOMPARE(button->text(QAccessible::Name), name);
    QCOMPARE(button->text(QAccessible::Description), description);
    QCOMPARE(button->state().disabled, !enabled);
    QCOMPARE(button->state().focusable, enabled);
    QCOMPARE(button->state().focused, enabled);
    QVERIFY(!button->state().invisible);
    // The tile must appear as one leaf, with its inner items kept out of the accessible tree.
    QCOMPARE(button->childCount(), 0);
    // Accessible rectangles are in screen coordinates, so the tile's origin is mapped to the scene
    // and then through the window to the screen.
    QCOMPARE(
        button->rect(),
        QRect(m_window->mapToGlobal(tile->mapToScene(QPointF()).toPoint()), tile->size().toSize()));

    // In the page's tree, past the wrapper item that is not in it.
    QAccessibleInterface* page = button->parent();
    QVERIFY(page);
    QCOMPARE(page->object(), find("page"));
    // Parent and child must agree in both directions: the index found for the button has to lead
    // back to the same interface.
    const int index = page->indexOfChild(button);
    QVERIFY(index >= 0);
    QCOMPARE(page->child(index), button);
    // The scene's root item is passed over as well, so the window comes directly above the page.
    QCOMPARE(page->parent()->object(), m_window.get());

    QAccessibleActionInterface* actions = button->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()), enabled);
    // The action is sent in both rows. The enabled tile counts one press, while the disabled one
    // must ignore it and leave presses at 0.
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(m_root->property("presses").toInt(), enabled ? 1 : 0);
    QVERIFY(!button->valueInterface());
}

void TestControlAccessibility::tileFollowsItsDevice()
{
    QVERIFY(showScene());
    QQuickItem* tile = find("tile");
    QAccessibleInterface* button = accessible(tile);
    tile->setEnabled(false);
    QVERIFY(button->state().disabled);
    tile->setEnabled(true);
    // A screen reader may hold on to an interface, so it has to stay the same object while its
    // state and name are read afresh after each change.
    QCOMPARE(accessible(tile), button);
    QVERIFY(!button->state().disabled);
    QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Receiver, firmware 1.40"));

    // Checked beforehand so that the focus seen below can only come from the action.
    QVERIFY(!tile->hasActiveFocus());
    button->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    QVERIFY(tile->hasActiveFocus());
}

void TestControlAccessibility::gauge()
{
    QVERIFY(showScene());
    QQuickItem* item = find("gauge");
    QAccessibleInterface* gauge = accessible(item);
    QVERIFY(gauge);
    QCOMPARE(gauge->role(), QAccessible::ProgressBar);
    QCOMPARE(gauge->text(QAccessible::Name), QStringLiteral("Receiver update"));
    QCOMPARE(gauge->parent()->object(), find("page"));
    QAccessibleValueInterface* value = gauge->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->currentValue().toDouble(), 40.0);
    QCOMPARE(value->minimumValue().toDouble(), 0.0);
    QCOMPARE(value->maximumValue().toDouble(), 100.0);
    // The value interface was obtained before this change, so reading 75 through it shows that it
    // follows the item and holds no copy of the initial 40.
    item->setProperty("value", 75);
    QCOMPARE(value->currentValue().toDouble(), 75.0);
    // Read, not set, through the screen reader.
    value->setCurrentValue(10);
    QCOMPARE(item->property("value").toDouble(), 75.0);
    QVERIFY(!gauge->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
}

QTEST_MAIN(TestControlAccessibility)
#include "tst_controlaccessibility.moc"
