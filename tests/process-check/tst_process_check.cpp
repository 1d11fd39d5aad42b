// The process check against real processes: renamed copies of sleep, and sleep started with a Windows
// or Unix path as its first argument, as GTA2 shows under Wine.

#include "platform/process_check.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A name no other process on this machine uses, so parallel runs and real games cannot interfere.
QString uniqueName(const QString &stem)
{
    return stem + QString::number(QCoreApplication::applicationPid()) + QStringLiteral(".exe");
}

QString firstArgumentOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray cmdline = file.readAll();
    return QString::fromUtf8(cmdline.left(cmdline.indexOf('\0')));
}

} // namespace

class TestProcessCheck : public QObject {
    Q_OBJECT

private slots:
    void findsRunningProcessByName_data()
    {
        QTest::addColumn<QString>("fileName"); // run a copy of sleep under this name; empty: sleep itself
        QTest::addColumn<QString>("argv0");    // the first argument it shows; empty: its own path
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<bool>("found");

        const QString name = uniqueName(QStringLiteral("lt")); // short enough for the kernel to keep whole
        const QString longName = uniqueName(QStringLiteral("lobbytest-with-a-rather-long-name-"));
        const QString other = QStringLiteral("unrelated");
        QTest::newRow("exact name") << name << QString() << name << true;
        QTest::newRow("name in capitals") << name.toUpper() << QString() << name << true;
        QTest::newRow("searched in capitals") << name << QString() << name.toUpper() << true;
        QTest::newRow("process name alone") << name << other << name << true;
        QTest::newRow("process name cut by the kernel") << longName << other << longName << true;
        QTest::newRow("name only ends like it") << QStringLiteral("x") + name << QString() << name << false;
        QTest::newRow("name only starts like it") << name + QStringLiteral(".bak") << QString() << name << false;
        QTest::newRow("windows path under wine") << QString() << QStringLiteral("C:\\Games\\GTA2\\") + name << name << true;
        QTest::newRow("unix path under wine")
            << QString() << QStringLiteral("/home/x/.wine/drive_c/Games/GTA2/") + name.toUpper() << name << true;
        QTest::newRow("folder named like it") << QString() << QStringLiteral("C:\\") + name + QStringLiteral("\\sleep") << name << false;
    }

    void findsRunningProcessByName()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, argv0);
        QFETCH(QString, wanted);
        QFETCH(bool, found);

        std::unique_ptr<ProcessCheck> check = ProcessCheck::createDefault();
        QStringList failures;
        check->setFailureHandler([&failures](const QString &description) { failures << description; });
        QVERIFY(!check->isRunning(wanted));

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString program = QStringLiteral("/bin/sleep");
        if (!fileName.isEmpty()) {
            program = dir.filePath(fileName);
            QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), program));
            QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
        }
        if (argv0.isEmpty())
            argv0 = program;
        QProcess process;
        process.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), QStringLiteral("exec -a \"$0\" \"$1\" 30"), argv0, program});
        QVERIFY(process.waitForStarted());
        auto stop = qScopeGuard([&process] {
            process.kill();
            process.waitForFinished();
        });
        QTRY_COMPARE(firstArgumentOf(process.processId()), argv0);

        QCOMPARE(check->isRunning(wanted), found);

        stop.dismiss();
        process.kill();
        QVERIFY(process.waitForFinished());
        QVERIFY(!check->isRunning(wanted));
        QVERIFY(failures.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestProcessCheck)
#include "tst_process_check.moc"
