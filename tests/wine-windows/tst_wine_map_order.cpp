// GTA2's map order under real Wine: the lister returns the maps in the order Wine's FindFirstFile
// gives them, which is neither the Linux folder's order, nor byte order, nor the descriptions' order.
// As measured on Wine 8: names compared letter by letter in upper case (so "_" and "[" come after
// "Z"), equal ones in their own code order. Folders that do not exist, hold no maps or carry names
// beyond ASCII, and requests the helper cannot read.
#include "platform/linux/wine_helper_client.h"
#include "platform/linux/wine_map_lister.h"
#include "wine_env.h"
#include "wine_helper_options.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kWineTimeoutMs = 30000;

QString binary(const QString &name)
{
    return qEnvironmentVariable("LOBBY_BINARY_DIR") + u"/bin/"_s + name;
}

// Wine's order, as measured: upper-case letters one code unit at a time, ties in their own code order.
bool winesOrder(const QString &a, const QString &b)
{
    for (qsizetype i = 0; i < qMin(a.size(), b.size()); ++i) {
        const char16_t x = a[i].toUpper().unicode();
        const char16_t y = b[i].toUpper().unicode();
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

QStringList sorted(QStringList names, bool (*before)(const QString &, const QString &))
{
    std::sort(names.begin(), names.end(), before);
    return names;
}

bool writeMap(const QString &path, const QString &description)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The description on the fifth line, where GTA2's numbering reads it.
    const QString text = u"[MapFiles]\r\nGMPFile = x.gmp\r\nSTYFile = x.sty\r\nSCRFile = x.scr\r\nDescription = "_s + description + u"\r\n"_s;
    return file.write(text.toUtf8()) > 0;
}

} // namespace

class TestWineMapOrder : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void followsWinesSearchNotTheFolder();
    void folders_data();
    void folders();
    void malformedRequestsAreRefused_data();
    void malformedRequestsAreRefused();

private:
    QString newFolder(const QString &name);

    WineEnv m_wine;
    std::shared_ptr<WineHelperClient> m_helper;
    QStringList m_notices;
    int m_run = 0;
};

void TestWineMapOrder::initTestCase()
{
    if (!QFile::exists(binary(u"lobby-wine-helper.exe"_s)))
        QSKIP("the Win32 programs are not built (LOBBY_BUILD_WIN32=OFF)");
    if (const QString missing = WineEnv::missingTools(); !missing.isEmpty())
        QSKIP(qPrintable(u"not installed: "_s + missing));
    QString error;
    QVERIFY2(m_wine.start(&error), qPrintable(error));
    m_helper = std::make_shared<WineHelperClient>(wineHelperOptions(m_wine, [this](const QString &line) { m_notices << line; }));
}

void TestWineMapOrder::cleanupTestCase()
{
    m_helper.reset();
    m_wine.stop();
    QVERIFY2(m_notices.isEmpty(), qPrintable(m_notices.join(u'\n')));
}

QString TestWineMapOrder::newFolder(const QString &name)
{
    const QString folder = m_wine.root() + u'/' + QString::number(++m_run) + u' ' + name;
    return QDir().mkpath(folder) ? folder : QString();
}

// 150 maps, more than GTA2 sees, whose names start with "_", digits, upper and lower case letters,
// written in a shuffled order with descriptions that sort another way again.
void TestWineMapOrder::followsWinesSearchNotTheFolder()
{
    const QStringList stems = {u"_a"_s, u"_B"_s, u"a_"_s, u"A-"_s, u"b"_s, u"B_"_s, u"Zeta"_s, u"omega"_s,
                               u"Mid"_s, u"m"_s, u"Q"_s, u"q_"_s, u"10x"_s, u"2x"_s, u"[z"_s};
    QStringList names;
    QHash<QString, QString> descriptions;
    for (qsizetype i = 0; i < stems.size() * 10; ++i) {
        const QString name = stems[i % stems.size()] + QString::number(i / stems.size()) + u".mmp"_s;
        names << name;
        descriptions[name] = u"Map %1"_s.arg((i * 67) % 150, 3, 10, QLatin1Char('0'));
    }
    const QString data = newFolder(u"data"_s);
    QVERIFY(!data.isEmpty());
    QStringList shuffled = names;
    QRandomGenerator random(150);
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    for (const QString &name : std::as_const(shuffled))
        QVERIFY(writeMap(data + u'/' + name, descriptions[name]));
    // Neither other files nor a folder count as maps.
    QVERIFY(writeMap(data + u"/readme.txt"_s, u"not a map"_s));
    QVERIFY(writeMap(data + u"/m0.mmp.txt"_s, u"not a map"_s));
    QVERIFY(QDir().mkpath(data + u"/folder.mmp"_s));

    const QStringList expected = sorted(names, winesOrder);
    // The fixture tells the orders apart, or the test would show nothing.
    QVERIFY(expected != sorted(names, [](const QString &a, const QString &b) { return a < b; }));
    QVERIFY(expected != sorted(names, [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; }));
    QStringList byDescription = names;
    std::sort(byDescription.begin(), byDescription.end(),
              [&](const QString &a, const QString &b) { return descriptions[a] < descriptions[b]; });
    QVERIFY(expected != byDescription);
    QVERIFY(expected != QDir(data).entryList({u"*.mmp"_s}, QDir::Files, QDir::Unsorted));

    WineMapLister lister(m_helper);
    const std::optional<QStringList> listed = lister.listMaps(data);
    QVERIFY(listed);
    QCOMPARE(*listed, expected);
    // A trailing slash names the same folder.
    QCOMPARE(lister.listMaps(data + u'/'), listed);
}

void TestWineMapOrder::folders_data()
{
    QTest::addColumn<QString>("folderName");   // empty: the folder is not made
    QTest::addColumn<QStringList>("files");    // written into the folder; a trailing "/" makes a folder
    QTest::addColumn<QString>("asked");        // appended to the folder's path
    QTest::addColumn<bool>("listed");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("no such folder") << QString() << QStringList() << u"/data"_s << false << QStringList();
    QTest::newRow("a file, not a folder") << u"gta2"_s << QStringList{u"data"_s} << u"/data"_s << false << QStringList();
    QTest::newRow("no maps") << u"data"_s << QStringList{u"readme.txt"_s, u"old.mmp/"_s} << QString() << true << QStringList();
    QTest::newRow("names beyond ASCII with blanks")
        << u"d\u00e9j\u00e0 vu data"_s
        << QStringList{u"\u00e9t\u00e9 carte.mmp"_s, u"Zone 2.mmp"_s, u"\u00c4rger im Park.mmp"_s, u"\u00c9T\u00c92.mmp"_s,
                       u"zz \u4e2d\u6587.mmp"_s, u"a b.mmp"_s}
        << QString() << true
        << QStringList{u"a b.mmp"_s, u"Zone 2.mmp"_s, u"zz \u4e2d\u6587.mmp"_s, u"\u00c4rger im Park.mmp"_s,
                       u"\u00e9t\u00e9 carte.mmp"_s, u"\u00c9T\u00c92.mmp"_s};
    // Wine would read the backslash as a separator and list another folder.
    QTest::newRow("a name Windows does not allow") << u"a\\data"_s << QStringList{u"x.mmp"_s} << QString() << false << QStringList();
}

void TestWineMapOrder::folders()
{
    QFETCH(QString, folderName);
    QFETCH(QStringList, files);
    QFETCH(QString, asked);
    QFETCH(bool, listed);
    QFETCH(QStringList, expected);

    QString folder = m_wine.root() + u"/missing"_s;
    if (!folderName.isEmpty()) {
        folder = newFolder(folderName);
        QVERIFY(!folder.isEmpty());
    }
    for (const QString &file : std::as_const(files)) {
        if (file.endsWith(u'/'))
            QVERIFY(QDir().mkpath(folder + u'/' + file));
        else
            QVERIFY(writeMap(folder + u'/' + file, file));
    }
    // The expectation agrees with the measured rule.
    QCOMPARE(sorted(expected, winesOrder), expected);

    const std::optional<QStringList> maps = WineMapLister(m_helper).listMaps(folder + asked);
    QCOMPARE(maps.has_value(), listed);
    if (maps)
        QCOMPARE(*maps, expected);
    QVERIFY(!m_helper->unavailable());
}

void TestWineMapOrder::malformedRequestsAreRefused_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("no folder") << QByteArray("listmaps");
    QTest::newRow("empty folder") << QByteArray("listmaps ");
    QTest::newRow("folder not hex") << QByteArray("listmaps C:\\data");
    QTest::newRow("folder with a zero") << QByteArray("listmaps 43003a000000");
    QTest::newRow("two folders") << QByteArray("listmaps 4300 4400");
}

void TestWineMapOrder::malformedRequestsAreRefused()
{
    QFETCH(QByteArray, line);
    QCOMPARE(m_helper->request(line), QList<QByteArray>{"bad"});
    // Still in step: the next answer belongs to the next request.
    QCOMPARE(m_helper->request("listmaps " + WineHelperClient::textWord(u"C:\\no such folder"_s)), QList<QByteArray>{"none"});
}

QTEST_GUILESS_MAIN(TestWineMapOrder)
#include "tst_wine_map_order.moc"
