#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// `anywhere-lobby --check` as a new player runs it in a terminal: a fresh home folder without GTA2
// or a Wine prefix, no display. It answers on its own, says what is missing with the fix, ends with a
// code that tells, and leaves the home folder as it found it.
class SetupCheckCommandTest : public QObject {
    Q_OBJECT

private slots:
    void freshHome()
    {
        QTemporaryDir root;
        QDir dir(root.path());
        QVERIFY(dir.mkpath(u"home"_s) && dir.mkpath(u"lobby"_s));
        QProcessEnvironment env;
        env.insert(u"PATH"_s, qEnvironmentVariable("PATH"));
        env.insert(u"HOME"_s, dir.filePath(u"home"_s));
        env.insert(u"ANYWHERE_LOBBY_HOME"_s, dir.filePath(u"lobby"_s));
        env.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
        env.insert(u"ASAN_OPTIONS"_s, u"detect_leaks=0"_s);
        QProcess check;
        check.setProcessEnvironment(env);
        check.setProcessChannelMode(QProcess::SeparateChannels);
        check.start(QStringLiteral(LOBBY_EXECUTABLE), {u"--check"_s});
        QVERIFY(check.waitForFinished(90000));
        const QString out = QString::fromUtf8(check.readAllStandardOutput());
        const QString err = QString::fromUtf8(check.readAllStandardError());
        QVERIFY2(check.exitStatus() == QProcess::NormalExit && check.exitCode() == 1, qPrintable(out + err));
        QVERIFY2(out.contains(u"\nPROBLEM  GTA2's folder: No folder is chosen, and none of the usual places holds gta2.exe.\n"
                              "         Fix: Choose GTA2's folder in Tools > Settings"_s),
                 qPrintable(out));
#ifndef Q_OS_WIN
        QVERIFY2(out.contains(u"PROBLEM  Wine prefix: There is no Wine prefix at ~/.wine."_s), qPrintable(out));
#endif
        QVERIFY(out.contains(u"\nOK       Ports: "_s) || out.contains(u"\nPROBLEM  Ports: "_s));
        QVERIFY(out.contains(u"Hamachi: "_s));
        QVERIFY(QRegularExpression(u"\n\\d+ problems? found.\n$"_s).match(out).hasMatch());
        // Nothing made: no settings folder, no Wine prefix, nothing else.
        QStringList made;
        for (QDirIterator it(dir.filePath(u"home"_s), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories); it.hasNext();)
            made << it.next();
        QCOMPARE(made, QStringList());
    }
};

QTEST_GUILESS_MAIN(SetupCheckCommandTest)
#include "tst_setup_check_command.moc"
