// The lobby's Win32 Hamachi code under Wine with our stand-in hamachi.exe: the install location read
// from the registry, the process found by name, Hamachi started in its own folder, and the command
// file opened with the shell so that Hamachi receives it with its three lines.
#include "wine_env.h"

#include "gta2/hamachi_command_file.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int kWineTimeoutMs = 30000;
// kInstalled holds this same path with its backslashes doubled for the registry file, so the two
// have to be changed together.
const QString kFolder = QStringLiteral("C:\\Program Files (x86)\\Hamachi");

// Hamachi's installer leaves its folder in the 32-bit view and makes hamachi.exe the handler of its files.
const QString kInstalled = QStringLiteral(
    "Windows Registry Editor Version 5.00\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Applied Networking\\Hamachi]\n"
    "\"LocationW\"=\"C:\\\\Program Files (x86)\\\\Hamachi\"\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\.hamachi]\n"
    "@=\"Hamachi.Command\"\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\Hamachi.Command\\shell\\open\\command]\n"
    "@=\"\\\"C:\\\\Program Files (x86)\\\\Hamachi\\\\hamachi.exe\\\" \\\"%1\\\"\"\n"
    "\n");

QString binary(const QString &name)
{
    // If the variable is not set, the path becomes "/bin/" and the name. The program is normally
    // not found there, and initTestCase skips the tests.
    return qEnvironmentVariable("LOBBY_BINARY_DIR") + u"/bin/"_s + name;
}

} // namespace

class HamachiUnderWineTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void hamachiIsFoundStartedAndToldToJoin();

private:
    // Runs hamachi-check.exe for one call and returns what it prints.
    QString check(const QStringList &arguments);
    QString unixPath(const QString &windowsPath);
    QString recorded(const QString &key, int entry);

    WineEnv m_wine;
    // Stays empty until the test knows the install folder; recorded() must not be used before
    // that.
    QString m_record;
};

void HamachiUnderWineTest::initTestCase()
{
    if (!QFile::exists(binary(u"hamachi-check.exe"_s)))
        QSKIP("the Win32 programs are not built (LOBBY_BUILD_WIN32=OFF)");
    if (const QString missing = WineEnv::missingTools(); !missing.isEmpty())
        QSKIP(qPrintable(u"not installed: "_s + missing));
    QString error;
    QVERIFY2(m_wine.start(&error), qPrintable(error));
}

void HamachiUnderWineTest::cleanupTestCase()
{
    m_wine.stop();
}

QString HamachiUnderWineTest::check(const QStringList &arguments)
{
    const WineEnv::Result result = m_wine.run(QStringList{binary(u"hamachi-check.exe"_s)} + arguments, kWineTimeoutMs);
    // A timeout or a non-zero exit code turns into "<failed>", which equals none of the expected
    // answers. A call that reports "failed" and a reason exits with 0, so its text comes through
    // and appears in the comparison.
    return result.finished && result.exitCode == 0 ? QString::fromUtf8(result.output).trimmed() : u"<failed>"_s;
}

QString HamachiUnderWineTest::unixPath(const QString &windowsPath)
{
    const WineEnv::Result result = m_wine.run({u"winepath"_s, u"-u"_s, windowsPath}, kWineTimeoutMs);
    // The exit code is not looked at, so a failed conversion can give an empty path, which the
    // caller has to check for.
    return QString::fromUtf8(result.output).trimmed();
}

// The value of `key` in the stand-in's `entry`-th start (0-based); null when it has not started that often.
QString HamachiUnderWineTest::recorded(const QString &key, int entry)
{
    QFile file(m_record);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    int starts = -1;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.startsWith(u"cwd="_s))
            ++starts;
        if (starts == entry && line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    }
    return {};
}

void HamachiUnderWineTest::hamachiIsFoundStartedAndToldToJoin()
{
    QCOMPARE(check({u"installed"_s}), u"no"_s);

    const QString folder = unixPath(kFolder);
    QVERIFY(!folder.isEmpty());
    QVERIFY(QDir().mkpath(folder));
    // QFile::copy does not overwrite, so this also fails if the folder already holds a
    // hamachi.exe.
    QVERIFY(QFile::copy(binary(u"hamachi-standin/hamachi.exe"_s), folder + u"/hamachi.exe"_s));
    m_record = folder + u"/record.txt"_s;
    QVERIFY(m_wine.importRegistry(kInstalled));
    QCOMPARE(check({u"installed"_s}), u"yes "_s + kFolder + u"\\hamachi.exe"_s);
    QCOMPARE(check({u"running"_s}), u"no"_s);

    QCOMPARE(check({u"start"_s}), u"ok"_s);
    // The start is reported before the new process has written its record, so the test waits for
    // it. The block is written in one go, so once "cwd" is there the other keys are too.
    QTRY_VERIFY_WITH_TIMEOUT(!recorded(u"cwd"_s, 0).isNull(), kWineTimeoutMs);
    // Windows paths ignore case, so both sides are compared in lower case.
    QCOMPARE(recorded(u"cwd"_s, 0).toLower(), kFolder.toLower());
    QCOMPARE(recorded(u"argument"_s, 0), QString());
    QCOMPARE(check({u"running"_s}), u"yes"_s);

    const QString documents = check({u"documents"_s});
    // A drive letter brings a colon with it, so neither an empty answer nor "<failed>" passes for
    // a folder.
    QVERIFY2(documents.contains(u':'), qPrintable(documents));
    const QString commandFile = documents + u"\\"_s + HamachiCommandFile::fileName();
    const QByteArray bytes = HamachiCommandFile::contents(u"ournet"_s, u"pw1"_s);
    {
        const QString localFolder = unixPath(documents);
        QVERIFY(QDir().mkpath(localFolder));
        QFile file(localFolder + u'/' + HamachiCommandFile::fileName());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    QCOMPARE(check({u"open"_s, commandFile}), u"ok"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!recorded(u"cwd"_s, 1).isNull(), kWineTimeoutMs);
    QCOMPARE(recorded(u"argument"_s, 1).toLower(), commandFile.toLower());
    // Opened through its file, Hamachi starts in the folder of that file and not in its own,
    // unlike the first start.
    QCOMPARE(recorded(u"cwd"_s, 1).toLower(), documents.toLower());
    // The record is read line by line, so the file's bytes are stored in hex: their own line
    // breaks would split the entry.
    QCOMPARE(QByteArray::fromHex(recorded(u"file"_s, 1).toLatin1()), bytes);
}

QTEST_GUILESS_MAIN(HamachiUnderWineTest)
#include "tst_hamachi_under_wine.moc"
