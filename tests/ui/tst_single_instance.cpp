#include "platform/single_instance.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void onlyOneHolderAtATime()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("not/yet/there"));
        {
            SingleInstance first(folder);
            QVERIFY(first.acquire());
            SingleInstance second(folder);
            QVERIFY(!second.acquire());
        }
        SingleInstance later(folder);
        QVERIFY(later.acquire());
    }

    // A lock left behind by a copy whose process id the system has since given to this one (Wine
    // does so after a restart) is taken over. (A lock held by a live copy is not: see above.)
    void lockNamingThisProcessIsTakenOver()
    {
        QTemporaryDir dir;
        QFile lock(dir.filePath(QStringLiteral("anywhere-lobby.lock")));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        // The process that holds it, the program's name, the machine: QLockFile's own format.
        lock.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n' + QCoreApplication::applicationName().toUtf8()
                   + '\n' + QSysInfo::machineHostName().toUtf8() + '\n');
        lock.close();
        SingleInstance instance(dir.path());
        QVERIFY(instance.acquire());
    }

    // The real program: a second copy ends at once, silently; a copy that died leaves no hold.
    void secondCopyOfTheProgramEndsAtOnce()
    {
        QTemporaryDir dir;
        QDir root(dir.path());
        QVERIFY(root.mkpath(QStringLiteral("config")) && root.mkpath(QStringLiteral("home")) && root.mkpath(QStringLiteral("run")));
        QFile::setPermissions(root.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("run")));
        env.insert(QStringLiteral("ANYWHERE_LOBBY_HOME"), root.filePath(QStringLiteral("home")));
        const QString lockPath = root.filePath(QStringLiteral("config/anywhere-lobby/anywhere-lobby.lock"));
        auto start = [&env](QProcess &process) {
            process.setProcessEnvironment(env);
            process.start(QStringLiteral(LOBBY_EXECUTABLE), QStringList());
            return process.waitForStarted(10000);
        };
        auto lockHolder = [&lockPath] {
            QFile lock(lockPath);
            return lock.open(QIODevice::ReadOnly) ? lock.readLine().trimmed().toLongLong() : -1;
        };

        QProcess first;
        QVERIFY(start(first));
        QTRY_COMPARE_WITH_TIMEOUT(lockHolder(), first.processId(), 20000);

        QProcess second;
        QVERIFY(start(second));
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(second.readAllStandardOutput().isEmpty());
        QCOMPARE(first.state(), QProcess::Running);

        first.kill();
        QVERIFY(first.waitForFinished(10000));
        QVERIFY(QFile::exists(lockPath));
        QProcess third;
        QVERIFY(start(third));
        QTRY_COMPARE_WITH_TIMEOUT(lockHolder(), third.processId(), 20000);
        QCOMPARE(third.state(), QProcess::Running);
        third.kill();
        third.waitForFinished(10000);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
