// The YAML subset the Wine managers' files are read with: what it reads (quotes, comments, nesting by
// indentation) and what it skips without losing the rest.
#include "platform/linux/yaml_mapping.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Feeds small YAML texts to YamlMapping::read and compares the scalar found under a path of keys
// with the expected one. value_data holds one text and one path per row, and value runs once for
// each; depthIsBounded builds its inputs in loops, two of them sized by kMaxDepth and kMaxBytes.
// The tests share no state, so their order does not matter.
class TestYamlMapping : public QObject {
    Q_OBJECT

private slots:
    void value_data();
    void value();
    void depthIsBounded();
};

void TestYamlMapping::value_data()
{
    QTest::addColumn<QByteArray>("yaml");
    QTest::addColumn<QString>("path"); // keys joined by '/'
    QTest::addColumn<QVariant>("expected"); // a string, or none: no scalar there

    // An invalid variant stands for no scalar at the path. QVariant(QString()) is valid, so the
    // row with ~ expects a scalar that is found and has empty text.
    const QVariant none;
    QTest::newRow("plain, comment after it") << QByteArray("a: b c  # note\n") << u"a"_s << QVariant(u"b c"_s);
    QTest::newRow("hash inside a plain value") << QByteArray("a: b#c\n") << u"a"_s << QVariant(u"b#c"_s);
    QTest::newRow("double quotes, escapes") << QByteArray("a: \"x\\\"y\\\\z\\u00e9\\x41 # kept\"  # dropped\n") << u"a"_s
                                            << QVariant(u"x\"y\\z\u00e9A # kept"_s);
    QTest::newRow("single quotes, doubled quote") << QByteArray("a: 'it''s \\n'\n") << u"a"_s << QVariant(u"it's \\n"_s);
    QTest::newRow("quoted key, null value") << QByteArray("\"a b\": ~\n") << u"a b"_s << QVariant(QString());
    QTest::newRow("nesting and dedent") << QByteArray("a:\n  b:\n    c: 1\n  d: 2\ne: 3\n") << u"a/d"_s << QVariant(u"2"_s);
    QTest::newRow("deeper value") << QByteArray("a:\n  b:\n    c: 1\n  d: 2\ne: 3\n") << u"a/b/c"_s << QVariant(u"1"_s);
    QTest::newRow("a mapping is no scalar") << QByteArray("a:\n  b: 1\n") << u"a"_s << none;
    QTest::newRow("list skipped with its block") << QByteArray("a:\n  - x: 1\n    y: 2\n  z: 3\n") << u"a/z"_s << QVariant(u"3"_s);
    // Same text as the row above: y is indented by 4 and belongs to the list item, while z at 2 is
    // back among the keys of a.
    QTest::newRow("list item's keys not read") << QByteArray("a:\n  - x: 1\n    y: 2\n  z: 3\n") << u"a/y"_s << none;
    QTest::newRow("flow mapping over two lines skipped") << QByteArray("a: {b: 1,\n  c: 2}\nd: 4\n") << u"d"_s << QVariant(u"4"_s);
    QTest::newRow("block scalar skipped") << QByteArray("a: |\n  b: 1\nc: 2\n") << u"a/b"_s << none;
    QTest::newRow("unterminated quote skipped") << QByteArray("a:\n  b: \"abc\n  c: 1\n") << u"a/c"_s << QVariant(u"1"_s);
    QTest::newRow("tab indentation ends the reading") << QByteArray("a: 1\nb:\n\tc: 2\nd: 3\n") << u"d"_s << none;
    QTest::newRow("anchor dropped, alias skipped") << QByteArray("a: &x\n  b: 1\nc: *x\n") << u"a/b"_s << QVariant(u"1"_s);
    QTest::newRow("CRLF, comments, later key wins") << QByteArray("# top\r\na:\r\n  # inside\r\n  b: 1\r\n  b: 2\r\n") << u"a/b"_s
                                                    << QVariant(u"2"_s);
    QTest::newRow("second document not read") << QByteArray("---\na: 1\n---\nb: 2\n") << u"b"_s << none;
}

void TestYamlMapping::value()
{
    QFETCH(QByteArray, yaml);
    QFETCH(QString, path);
    QFETCH(QVariant, expected);
    const std::optional<QString> found = YamlMapping::read(yaml).value(path.split(u'/'));
    QCOMPARE(found.has_value(), expected.isValid());
    if (found)
        QCOMPARE(*found, expected.toString());
}

// Mappings nested deeper than the bound are skipped, and what follows them is still read; a larger
// file gives nothing.
void TestYamlMapping::depthIsBounded()
{
    QByteArray yaml;
    QStringList path;
    for (int level = 0; level < 100; ++level) {
        yaml += QByteArray(2 * level, ' ') + "k:\n";
        path << u"k"_s;
    }
    // Level 100 needs 2 * 100 spaces to sit under the last k. The next key is back at column 0,
    // which ends all the nested mappings at once.
    yaml += QByteArray(200, ' ') + "v: deep\nafter: yes\n";
    const YamlMapping mapping = YamlMapping::read(yaml);
    QCOMPARE(mapping.entries().size(), 1);
    QCOMPARE(mapping.text({u"after"_s}), u"yes"_s);

    // kMaxDepth - 1 times k plus the final v makes a path of exactly kMaxDepth keys, which must
    // still be read.
    QStringList deepest = path.mid(0, YamlMapping::kMaxDepth - 1);
    QByteArray bounded;
    for (int level = 0; level < YamlMapping::kMaxDepth - 1; ++level)
        bounded += QByteArray(2 * level, ' ') + "k:\n";
    bounded += QByteArray(2 * (YamlMapping::kMaxDepth - 1), ' ') + "v: deepest\n";
    QCOMPARE(YamlMapping::read(bounded).text(deepest << u"v"_s), u"deepest"_s);

    // The first line takes 5 bytes with its newline, so the text is 5 over kMaxBytes. The rest is
    // one comment, which leaves the size as the reason for finding no entry.
    const QByteArray large = "a: 1\n" + QByteArray(YamlMapping::kMaxBytes, '#');
    QVERIFY(YamlMapping::read(large).entries().isEmpty());
}

QTEST_GUILESS_MAIN(TestYamlMapping)
#include "tst_yaml_mapping.moc"
