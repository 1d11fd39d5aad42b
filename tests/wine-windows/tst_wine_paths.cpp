// Paths of this system as Wine in a prefix names them, through the prefix's drive links.
#include "platform/linux/wine_prefix.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestWinePaths : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void toWindowsPath_data();
    void toWindowsPath();
    void toUnixPath_data();
    void toUnixPath();
    void prefixWithoutDriveLinks();

private:
    QTemporaryDir m_root;
    QString m_prefix;
};

// A prefix with c: on its drive_c, d: on a games folder outside it, z: on the file-system root.
void TestWinePaths::initTestCase()
{
    QVERIFY(m_root.isValid());
    const QString root = QFileInfo(m_root.path()).canonicalFilePath();
    m_prefix = root + u"/prefix"_s;
    QVERIFY(QDir().mkpath(m_prefix + u"/dosdevices"_s));
    QVERIFY(QDir().mkpath(m_prefix + u"/drive_c/Program Files/GTA2"_s));
    QVERIFY(QDir().mkpath(root + u"/games/Grand Thé Auto 2"_s));
    QVERIFY(QFile::link(u"../drive_c"_s, m_prefix + u"/dosdevices/c:"_s));
    QVERIFY(QFile::link(root + u"/games"_s, m_prefix + u"/dosdevices/d:"_s));
    QVERIFY(QFile::link(u"/"_s, m_prefix + u"/dosdevices/z:"_s));
    // A device entry, not a drive.
    QVERIFY(QFile::link(u"/dev/null"_s, m_prefix + u"/dosdevices/c::"_s));
    // A link to the GTA2 folder from elsewhere.
    QVERIFY(QFile::link(m_prefix + u"/drive_c/Program Files/GTA2"_s, root + u"/gta2-link"_s));
}

void TestWinePaths::toWindowsPath_data()
{
    QTest::addColumn<QString>("path"); // below the test root
    QTest::addColumn<QString>("expected");
    const QString root = QFileInfo(m_root.path()).canonicalFilePath();
    const QString z = u"Z:"_s + QString(root).replace(u'/', u'\\');
    QTest::newRow("in drive_c") << u"/prefix/drive_c/Program Files/GTA2/gta2.exe"_s << u"C:\\Program Files\\GTA2\\gta2.exe"_s;
    QTest::newRow("folder with its slash") << u"/prefix/drive_c/Program Files/GTA2/"_s << u"C:\\Program Files\\GTA2\\"_s;
    QTest::newRow("drive root") << u"/prefix/drive_c"_s << u"C:\\"_s;
    QTest::newRow("deeper drive wins over z:") << u"/games/Grand Thé Auto 2/GTA2MA~1.EXE"_s << u"D:\\Grand Thé Auto 2\\GTA2MA~1.EXE"_s;
    QTest::newRow("through a link") << u"/gta2-link/gta2.exe"_s << u"C:\\Program Files\\GTA2\\gta2.exe"_s;
    QTest::newRow("missing folders") << u"/prefix/drive_c/no/such/x.exe"_s << u"C:\\no\\such\\x.exe"_s;
    QTest::newRow("dot dot resolved") << u"/prefix/drive_c/Program Files/../x.exe"_s << u"C:\\x.exe"_s;
    QTest::newRow("elsewhere: z:") << u"/other folder/a.exe"_s << z + u"\\other folder\\a.exe"_s;
}

void TestWinePaths::toWindowsPath()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(WinePrefix::toWindowsPath(m_prefix, QFileInfo(m_root.path()).canonicalFilePath() + path), expected);
}

// Drive links are followed: a path Wine is later handed may not hold a link's "c:".
void TestWinePaths::toUnixPath_data()
{
    QTest::addColumn<QString>("windowsPath");
    QTest::addColumn<QString>("expected"); // below the test root; starting with "=": as it stands
    QTest::newRow("c: is drive_c") << u"C:\\Program Files\\GTA2\\"_s << u"/prefix/drive_c/Program Files/GTA2/"_s;
    QTest::newRow("d: elsewhere") << u"d:\\Grand Th\u00e9 Auto 2\\gta2.exe"_s << u"/games/Grand Th\u00e9 Auto 2/gta2.exe"_s;
    QTest::newRow("z: is the root") << u"Z:\\etc\\hosts"_s << u"=/etc/hosts"_s;
    QTest::newRow("no such drive") << u"Q:\\x"_s << u"="_s;
}

void TestWinePaths::toUnixPath()
{
    QFETCH(QString, windowsPath);
    QFETCH(QString, expected);
    const QString root = QFileInfo(m_root.path()).canonicalFilePath();
    QCOMPARE(WinePrefix::toUnixPath(m_prefix, windowsPath), expected.startsWith(u'=') ? expected.mid(1) : root + expected);
}

// Without drive links only drive_c is known; a relative path names nothing.
void TestWinePaths::prefixWithoutDriveLinks()
{
    QTemporaryDir bare;
    QVERIFY(QDir().mkpath(bare.path() + u"/drive_c/GTA2"_s));
    const QString canonical = QFileInfo(bare.path()).canonicalFilePath();
    QCOMPARE(WinePrefix::toWindowsPath(canonical, canonical + u"/drive_c/GTA2/gta2.exe"_s), u"C:\\GTA2\\gta2.exe"_s);
    QCOMPARE(WinePrefix::toWindowsPath(canonical, u"/elsewhere/gta2.exe"_s), QString());
    QCOMPARE(WinePrefix::toWindowsPath(m_prefix, u"gta2.exe"_s), QString());
}

QTEST_GUILESS_MAIN(TestWinePaths)
#include "tst_wine_paths.moc"
