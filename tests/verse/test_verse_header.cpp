// The verse library's public headers stand on their own: a user of the lookup
// sees none of the JSON reader behind it. This file includes nothing else of
// the library, so it fails to compile when one of them brings RapidJSON in.
#include "verse/json_numbers.h"
#include "verse/verse_api.h"

#if defined(RAPIDJSON_RAPIDJSON_H_)
#error "a public header of the verse library includes RapidJSON"
#endif

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestVerseHeader : public QObject {
    Q_OBJECT
private slots:
    void read_text_member_data();
    void read_text_member();
    void empty_objects();
    void verse_list_from_bytes();
};

void TestVerseHeader::read_text_member_data()
{
    QTest::addColumn<QByteArray>("bytes");  // no file when null
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("text");
    QTest::newRow("text member") << QByteArray(R"({"a": 1, "v": "KJV"})") << "v" << true << "KJV";
    QTest::newRow("the last of a name given twice")
        << QByteArray(R"({"v": "KJV", "v": "WEB"})") << "v" << true << "WEB";
    QTest::newRow("after a byte-order mark")
        << QByteArray("\xEF\xBB\xBF{\"v\": \"WEB\"}") << "v" << true << "WEB";
    QTest::newRow("non-ASCII name and text")
        << QByteArray(u8"{\"\u00e9\": \"\u0416\"}") << u8"\u00e9" << true << u8"\u0416";
    QTest::newRow("text with a NUL")
        << QByteArray(R"({"v": "K\u0000J"})") << "v" << true << QString::fromUtf8("K\0J", 3);
    QTest::newRow("not text") << QByteArray(R"({"v": 6})") << "v" << false << "";
    QTest::newRow("absent") << QByteArray(R"({"w": "KJV"})") << "v" << false << "";
    QTest::newRow("nested member not taken")
        << QByteArray(R"({"o": {"v": "KJV"}})") << "v" << false << "";
    QTest::newRow("top level a list") << QByteArray(R"(["v", "KJV"])") << "v" << false << "";
    QTest::newRow("broken") << QByteArray(R"({"v": "KJV")") << "v" << false << "";
    QTest::newRow("no file") << QByteArray() << "v" << false << "";
}

void TestVerseHeader::read_text_member()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(bool, found);
    QFETCH(QString, text);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (!bytes.isNull()) {
        QFile f(dir.filePath("settings.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    const std::optional<QString> got = verse::read_text_member(dir.path(), "settings.json", name);
    QCOMPARE(got.has_value(), found);
    if (found)
        QCOMPARE(*got, text);
}

// Default and moved-from objects are empty, never invalid.
void TestVerseHeader::empty_objects()
{
    const verse::Translation none;
    QVERIFY(!none.loaded());
    QCOMPARE(none.indexed_verses(), size_t(0));
    QVERIFY(!verse::get_passage_text(none, "John", "3", 16));
    QCOMPARE(verse::find_passage(none, "John", {{"3", 16, 16}}), verse::PassageFound::NoneFound);
    const verse::PassageResult r = verse::lookup_entry(none, "John 3:16");
    QVERIFY(r.valid);
    QCOMPARE(r.passage_text, QString("Passage not found"));

    const QByteArray json =
        R"({"verses": [{"book_name": "John", "chapter": 3, "verse": 16, "text": "t"}]})";
    verse::Translation t = verse::Translation::parse(json.constData(), size_t(json.size()));
    QCOMPARE(t.indexed_verses(), size_t(1));
    verse::Translation other = std::move(t);
    QCOMPARE(verse::get_passage_text(other, "John", "3", 16), QString("t"));
    QCOMPARE(t.indexed_verses(), size_t(0));
    QVERIFY(!verse::get_passage_text(t, "John", "3", 16));

    verse::VerseList list;
    QVERIFY(!list.loaded());
    QCOMPARE(list.size(), size_t(0));
    QCOMPARE(list.entry_text(0), QString(""));
}

void TestVerseHeader::verse_list_from_bytes()
{
    const QByteArray json = "\xEF\xBB\xBF[{\"verse\": \" John 3:16 \"}, {\"verse\": null}, 3]";
    verse::VerseList list = verse::VerseList::parse(json.constData(), size_t(json.size()));
    QVERIFY(list.loaded());
    QCOMPARE(list.size(), size_t(3));
    QCOMPARE(list.entry_text(0), QString(" John 3:16 "));
    QCOMPARE(list.entry_text(1), QString(""));
    QCOMPARE(list.entry_text(2), QString(""));
    verse::VerseList moved = std::move(list);
    QCOMPARE(moved.size(), size_t(3));
    QCOMPARE(list.size(), size_t(0));

    const QByteArray broken = "[{\"verse\": \"John 3:16\"}";
    const verse::VerseList none =
        verse::VerseList::parse(broken.constData(), size_t(broken.size()));
    QVERIFY(!none.loaded());
    QCOMPARE(none.size(), size_t(0));
}

QTEST_APPLESS_MAIN(TestVerseHeader)
#include "test_verse_header.moc"
