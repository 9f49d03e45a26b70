/*
 * Checks the mediator that the application object exposes as its firmwareUpdateMediator property,
 * first from C++ and then from small QML documents compiled at run time. One Application, built in
 * main, serves the whole run, so the tests share its mediator. The QML rows plug a simulated
 * receiver, wait until the mediator reports its version, and then evaluate one expression against
 * the mediator under the name m. The simulation is reached through a static accessor and is reset
 * after the last test.
 */
#include "SimulatedBus.h"

#include "app/Application.h"
#include "app/Registration.h"
#include "uimediator/UIFirmwareUpdateMediator.h"

#include <QMetaType>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtTest>

#include <memory>

using UIMediator::UIFirmwareUpdateMediator;
using DeviceType = UIFirmwareUpdateMediator::DeviceType;
using Status = UIFirmwareUpdateMediator::Status;

// The mediator as the application object publishes it and as QML reaches it.
class TestMediatorRegistration : public QObject {
    Q_OBJECT

public:
    explicit TestMediatorRegistration(Application& application)
        : m_app(application)
    {
    }

private slots:
    void published();
    void metaTypes_data();
    void metaTypes();
    void fromQml_data();
    void fromQml();
    void uncreatable();
    void cleanupTestCase();

private:
    // Returns the root object of a document made from body, or null if it did not compile; errors
    // may be null.
    std::unique_ptr<QObject> create(QQmlEngine& engine, const QByteArray& body, QString* errors);

    // Not owned: main builds it before this object, and it is destroyed after it.
    Application& m_app;
};

std::unique_ptr<QObject> TestMediatorRegistration::create(QQmlEngine& engine,
                                                          const QByteArray& body, QString* errors)
{
    QQmlComponent component(&engine);
    component.setData("import QtQml 2.12\nimport Kestrova.UIMediator.Enums 1.0\n" + body, QUrl());
    // QQmlComponent::create leaves ownership of the new object to the caller, hence the
    // unique_ptr.
    std::unique_ptr<QObject> object(component.create());
    // The text has to be copied out here because the component ends with this function.
    if (errors) {
        *errors = component.errorString();
    }
    return object;
}

void TestMediatorRegistration::published()
{
    QObject* first = m_app.property("firmwareUpdateMediator").value<QObject*>();
    QVERIFY(qobject_cast<UIFirmwareUpdateMediator*>(first));
    // A second read must give the same pointer, so reading the property may not build another
    // mediator.
    QCOMPARE(m_app.property("firmwareUpdateMediator").value<QObject*>(), first);
    QCOMPARE(QQmlEngine::objectOwnership(first), QQmlEngine::CppOwnership);
}

void TestMediatorRegistration::metaTypes_data()
{
    // The names are wrapped in QByteArray below because a bare literal would be stored as a
    // QString and not match this column.
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("id");

    QTest::newRow("Status") << QByteArray("Status") << qMetaTypeId<Status>();
    QTest::newRow("DeviceType") << QByteArray("DeviceType") << qMetaTypeId<DeviceType>();
}

void TestMediatorRegistration::metaTypes()
{
    QFETCH(QByteArray, name);
    QFETCH(int, id);
    // type() returns 0 for a name that was never registered, which differs from the id of a
    // declared type.
    QCOMPARE(QMetaType::type(name.constData()), id);
}

void TestMediatorRegistration::fromQml_data()
{
    QTest::addColumn<QByteArray>("expression");
    QTest::addColumn<QVariant>("value");

    // One receiver at 1.40 is plugged in for every row.
    QTest::newRow("enum value") << QByteArray("UIFirmwareUpdateMediator.TessolinReceiver")
                                << QVariant(2);
    QTest::newRow("status value") << QByteArray("UIFirmwareUpdateMediator.IOError") << QVariant(9);
    QTest::newRow("count") << QByteArray("m.count(UIFirmwareUpdateMediator.TessolinReceiver)")
                           << QVariant(1);
    QTest::newRow("count, headset")
        << QByteArray("m.count(UIFirmwareUpdateMediator.TessolinHeadset)") << QVariant(0);
    // The comma expression first makes a fresh count, which fills the cache, and yields only the
    // cached version read after it.
    QTest::newRow("version, cached")
        << QByteArray("(m.count(UIFirmwareUpdateMediator.TessolinReceiver), "
                      "m.getVersionString(UIFirmwareUpdateMediator.TessolinReceiver, true))")
        << QVariant(QStringLiteral("1.40"));
    QTest::newRow("isDFU") << QByteArray("m.isDFU(UIFirmwareUpdateMediator.TessolinReceiver)")
                           << QVariant(false);
    // Strict equality converts nothing, so the returned status must reach QML as the same kind of
    // value as the enum.
    QTest::newRow("last status") << QByteArray(
        "m.getLastStatus() === UIFirmwareUpdateMediator.None")
                                 << QVariant(true);
    QTest::newRow("not running") << QByteArray("m.isRunning()") << QVariant(false);
    QTest::newRow("cancel") << QByteArray("m.cancel()") << QVariant(false);
}

void TestMediatorRegistration::fromQml()
{
    QFETCH(QByteArray, expression);
    QFETCH(QVariant, value);

    SimulatedBus bus;
    QVERIFY(bus.plug({QStringLiteral("R1.40")}));
    // The application's mediator learns of devices and their versions in the background.
    auto* mediator = qobject_cast<UIFirmwareUpdateMediator*>(
        m_app.property("firmwareUpdateMediator").value<QObject*>());
    QVERIFY(mediator);
    // The retry keeps the event loop running, so results from the background can arrive before the
    // expression is evaluated.
    QTRY_COMPARE(mediator->getVersionString(DeviceType::TessolinReceiver), QStringLiteral("1.40"));

    QQmlEngine engine;
    // The name m must be in the context before the object is created, as its binding is evaluated
    // during creation.
    engine.rootContext()->setContextProperty(
        QStringLiteral("m"), m_app.property("firmwareUpdateMediator").value<QObject*>());
    QString errors;
    // A var property keeps a number, string or bool as it is. The object is declared after the
    // engine and so is destroyed before it.
    const auto object = create(engine, "QtObject { property var value: " + expression + " }",
                               &errors);
    QVERIFY2(object, qPrintable(errors));
    QCOMPARE(object->property("value"), value);
}

void TestMediatorRegistration::uncreatable()
{
    QQmlEngine engine;
    QString errors;
    const auto object = create(engine, "UIFirmwareUpdateMediator {}", &errors);
    QVERIFY(!object);
    // Only part of the text is compared, since errorString also gives the place of the error.
    QVERIFY2(errors.contains(QStringLiteral("Error - class UIFirmwareUpdateMediator uncreatable")),
             qPrintable(errors));
}

void TestMediatorRegistration::cleanupTestCase()
{
    SimulatedBus::sim().reset();
}

int main(int argc, char** argv)
{
    registerTypes();
    Application app(argc, argv);
    // Written out instead of using QTEST_MAIN, which would build a plain Qt application object and
    // leave the test without an Application.
    TestMediatorRegistration test(app);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mediatorregistration.moc"
