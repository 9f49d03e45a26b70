#include "CommandProcess.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QtTest>

// The fleet example of the README: the playbook in docs/fleet run with ansible-playbook against
// this machine (local connection), over the demonstration program's simulated devices.
class TestFleet : public QObject {
    Q_OBJECT

private slots:
    void playbook_data();
    void playbook();
};

namespace {

QByteArray machineWith(const QString& receiverFirmware, const QString& headsetFirmware,
                       const QString& headsetFaults = QString())
{
    const QString device = QStringLiteral(
        "{ \"kind\": \"%1\", \"serial\": \"%2\", \"firmware\": \"%3\", \"modeSwitchDelayMs\": 50, "
        "\"linkIntervalUs\": 0%4 }");
    return QStringLiteral("{ \"deviceWaitMs\": 3000, \"devices\": [ %1, %2 ] }")
        .arg(device.arg(QStringLiteral("receiver"), QStringLiteral("RX-1"), receiverFirmware,
                        QString()),
             device.arg(QStringLiteral("headset"), QStringLiteral("HS-1"), headsetFirmware,
                        headsetFaults.isEmpty() ? QString() : QStringLiteral(", ") + headsetFaults))
        .toUtf8();
}

} // namespace

void TestFleet::playbook_data()
{
    QTest::addColumn<QByteArray>("machine");
    QTest::addColumn<int>("changed");
    QTest::addColumn<int>("failed");
    QTest::addColumn<QStringList>("firmwareAfter");
    QTest::addColumn<QString>("message");

    QTest::newRow("devices at 1.40")
        << machineWith("1.40", "1.40") << 1 << 0 << QStringList{"1.41.0", "1.41.0"} << QString();
    QTest::newRow("devices at 1.41")
        << machineWith("1.41", "1.41") << 0 << 0 << QStringList{"1.41.0", "1.41.0"} << QString();
    QTest::newRow("failing transfer")
        << machineWith("1.41", "1.40", QStringLiteral("\"update\": {\"errorAtPercent\": 60}")) << 0
        << 1 << QStringList{"1.41.0", "1.40.0"}
        << "pellora update headset (exit code 4): Failed: The transfer to your headset failed. The "
           "headset "
           "keeps working; run the update again";
}

void TestFleet::playbook()
{
    QFETCH(QByteArray, machine);
    QFETCH(int, changed);
    QFETCH(int, failed);
    QFETCH(QStringList, firmwareAfter);
    QFETCH(QString, message);

    CommandProcess fixture;
    fixture.writeState(machine);
    QTemporaryDir home;
    QFile inventory(home.filePath(QStringLiteral("inventory.ini")));
    QVERIFY(inventory.open(QIODevice::WriteOnly));
    inventory.write(
        "[headset_desks]\n"
        "localhost ansible_connection=local ansible_python_interpreter=/usr/bin/python3\n");
    inventory.close();

    QProcessEnvironment env = fixture.environment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("ANSIBLE_LOCAL_TEMP"), home.filePath(QStringLiteral("ansible-tmp")));
    env.insert(QStringLiteral("ANSIBLE_NOCOLOR"), QStringLiteral("1"));
    env.insert(QStringLiteral("ANSIBLE_RETRY_FILES_ENABLED"), QStringLiteral("false"));
    env.remove(QStringLiteral("ANSIBLE_CONFIG"));
    // The playbook's own environment for pellora carries the state file; ansible's is not relied
    // on.
    env.remove(QStringLiteral("PELLORA_DEMO_STATE"));
    const QString extra =
        QStringLiteral("{\"pellora_become\": false, \"pellora_command\": \"%1\", "
                       "\"pellora_environment\": {\"PELLORA_DEMO_STATE\": \"%2\", "
                       "\"XDG_RUNTIME_DIR\": \"%3\"}}")
            .arg(CommandProcess::demoProgram(), fixture.statePath(), fixture.runtimeDir());
    QProcess ansible;
    ansible.setProcessEnvironment(env);
    ansible.setProcessChannelMode(QProcess::MergedChannels);
    ansible.start(QStringLiteral(ANSIBLE_PLAYBOOK),
                  {QStringLiteral("-i"), inventory.fileName(), QStringLiteral("-e"), extra,
                   QStringLiteral(PELLORA_FLEET_DIR "/pellora-update.yml")});
    QVERIFY2(ansible.waitForStarted(30000),
             "ansible-playbook did not start: apt-get install ansible-core");
    QVERIFY(ansible.waitForFinished(240000));
    const QString output = QString::fromUtf8(ansible.readAll());

    const QRegularExpression recap(QStringLiteral(
        "localhost\\s*: ok=(\\d+)\\s+changed=(\\d+)\\s+unreachable=0\\s+failed=(\\d+)"));
    const QRegularExpressionMatch m = recap.match(output);
    QVERIFY2(m.hasMatch(), qPrintable(output));
    QCOMPARE(m.captured(2).toInt(), changed);
    QCOMPARE(m.captured(3).toInt(), failed);
    // A failed host is a failed run.
    QCOMPARE(ansible.exitCode() != 0, failed > 0);
    if (!message.isEmpty()) {
        QVERIFY2(output.contains(message), qPrintable(output));
    }

    QStringList firmware;
    for (const QJsonValue& v : fixture.readState().value(QStringLiteral("devices")).toArray()) {
        firmware << v.toObject().value(QStringLiteral("firmware")).toString();
    }
    QCOMPARE(firmware, firmwareAfter);
}

QTEST_GUILESS_MAIN(TestFleet)
#include "tst_fleet.moc"
