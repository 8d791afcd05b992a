// Book-name normalisation and matching, entry splitting and reference parsing.
#include "tests/verse/test_support.h"

#include <QtTest>

using verse::VerseRange;
using Ranges = std::vector<VerseRange>;
// Puts the list type into Qt's metatype system, which addColumn<Ranges> and QFETCH need because
// the test table stores its cells by metatype. The macro has to stand at global scope, outside any
// namespace.
Q_DECLARE_METATYPE(Ranges)

namespace QTest {
// QCOMPARE calls this to print both lists when they differ. {{"8", 28, 28}, {"8", 31, 31}} prints
// as (8,28,28)(8,31,31), and an empty list as an empty string. The specialisation must come before
// the first QCOMPARE on Ranges.
template <>
char* toString(const Ranges& ranges)
{
    QString s;
    for (const VerseRange& r : ranges)
        s += QStringLiteral("(%1,%2,%3)").arg(r.chapter).arg(r.start).arg(r.end);
    // Qt Test frees the result with delete[], so it has to come from qstrdup, which copies the
    // bytes before the temporary QByteArray dies.
    return qstrdup(s.toUtf8().constData());
}
}  // namespace QTest

namespace {
// The parenthesis makes u8("...") a call to this function; without it, u8 would be the language's
// own literal prefix.
QString u8(const char* s) { return QString::fromUtf8(s); }
}  // namespace

// Qt Test pairs each slot with the _data slot of the same name and runs it once per row. Renaming
// one of a pair without the other leaves the test without its table.
class TestVerseText : public QObject {
    Q_OBJECT
private slots:
    void normalize_data();
    void normalize();
    void match_data();
    void match();
    void split_entry_data();
    void split_entry();
    void segments_data();
    void segments();
};

// The rows pin an order of steps: the numeral prefix is replaced while case still counts, then the
// name is lower-cased, then characters other than ASCII letters, digits and spaces are deleted,
// and the spaces are tidied last.
void TestVerseText::normalize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("normalised");

    QTest::newRow("plain") << "1 John"
                           << "1 john";
    QTest::newRow("II prefix") << "II Samuel"
                               << "2 samuel";
    QTest::newRow("III prefix") << "III John"
                                << "3 john";
    QTest::newRow("I prefix") << "I Kings"
                              << "1 kings";
    QTest::newRow("1st prefix") << "1st Corinthians"
                                << "1 corinthians";
    QTest::newRow("2nd prefix") << "2nd Timothy"
                                << "2 timothy";
    QTest::newRow("3rd prefix") << "3rd John"
                                << "3 john";
    QTest::newRow("prefixes are case-sensitive") << "ii kings"
                                                 << "ii kings";
    QTest::newRow("prefix needs its space") << "III"
                                            << "iii";
    QTest::newRow("only one prefix") << "I II Kings"
                                     << "1 ii kings";
    QTest::newRow("inner spaces") << "Song of Solomon"
                                  << "song of solomon";
    QTest::newRow("accent deleted") << u8("Génesis") << "gnesis";
    QTest::newRow("spaces collapse and trim") << "  1   John  "
                                              << "1 john";
    QTest::newRow("punctuation deleted, not spaced") << "St.-John's"
                                                     << "stjohns";
    // A tab is deleted like punctuation instead of counting as a space, so the words around it
    // join.
    QTest::newRow("tab deleted") << "1\tJohn"
                                 << "1john";
    QTest::newRow("no-break space deleted") << u8("1\u00a0John") << "1john";
    // Shows that lower-casing precedes deletion: U+212A becomes an ASCII k first. Deleted first,
    // it would leave "ings".
    QTest::newRow("Kelvin sign lower-cases to k") << u8("\u212Aings") << "kings";
    // Unicode lower-cases U+0130 to i plus a combining dot; deleting the dot leaves a plain i.
    QTest::newRow("dotted capital I") << u8("\u0130saiah") << "isaiah";
    QTest::newRow("other script") << u8("Бытие") << "";
    // The digit is a surrogate pair and both halves go. The space behind it is then at the front,
    // so trimming has to follow deletion.
    QTest::newRow("digit outside the BMP") << u8("\U0001D7CE John") << "john";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("absent") << QString() << "";
}

void TestVerseText::normalize()
{
    QFETCH(QString, name);
    QFETCH(QString, normalised);
    QCOMPARE(verse::normalize_book_name(name), normalised);
}

// Names match when either normalised form contains the other, so a match is looser than equality
// and does not tell John from 1 John.
void TestVerseText::match_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("matches");

    QTest::newRow("singular in plural") << "Psalm"
                                        << "Psalms" << true;
    QTest::newRow("plural in singular") << "Psalms"
                                        << "Psalm" << true;
    QTest::newRow("John in 1 John") << "John"
                                    << "1 John" << true;
    QTest::newRow("numeral forms") << "III John"
                                   << "3rd John" << true;
    QTest::newRow("different books") << "1 John"
                                     << "2 John" << false;
    QTest::newRow("case does not matter") << "GENESIS"
                                          << "genesis" << true;
    // The Cyrillic name normalises to an empty string, which every string contains.
    QTest::newRow("empty matches all") << u8("Бытие") << "Genesis" << true;
    QTest::newRow("inner part") << "ohn"
                                << "John" << true;
    QTest::newRow("unrelated") << "Mark"
                               << "Luke" << false;
}

void TestVerseText::match()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, matches);
    QCOMPARE(verse::books_match(a, b), matches);
}

// The entry is trimmed, then cut at its last plain space. Without such a space the whole entry is
// the book and the reference is empty.
void TestVerseText::split_entry_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("ref");

    QTest::newRow("simple") << "John 3:16"
                            << "John"
                            << "3:16";
    QTest::newRow("book with spaces") << "Song of Solomon 2:1"
                                      << "Song of Solomon"
                                      << "2:1";
    QTest::newRow("numbered book") << "1 John 4:7-8"
                                   << "1 John"
                                   << "4:7-8";
    // The cut at the last space leaves "John " in front, so the book part is trimmed again.
    QTest::newRow("two spaces") << "John  3:16"
                                << "John"
                                << "3:16";
    // The last space lies inside the reference here, so part of the reference stays with the book.
    QTest::newRow("space inside the reference") << "Psalm 23:1, 4"
                                                << "Psalm 23:1,"
                                                << "4";
    QTest::newRow("no space") << "Romans"
                              << "Romans"
                              << "";
    QTest::newRow("tab is not the split") << "John\t3:16"
                                          << "John\t3:16"
                                          << "";
    // Trimming takes off no-break spaces, tabs and line ends, although none of these can be the
    // split point inside an entry.
    QTest::newRow("surrounding white space") << u8("\u00a0\tJohn 3:16\r\n") << "John"
                                             << "3:16";
    QTest::newRow("no-break space is not the split")
        << u8("John\u00a03:16") << u8("John\u00a03:16") << "";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    QTest::newRow("only white space") << " \t "
                                      << ""
                                      << "";
    QTest::newRow("absent") << QString() << ""
                            << "";
}

void TestVerseText::split_entry()
{
    QFETCH(QString, entry);
    QFETCH(QString, book);
    QFETCH(QString, ref);
    const auto [b, r] = verse::parse_verse_ref(entry);
    QCOMPARE(b, book);
    QCOMPARE(r, ref);
}

// Semicolons and commas both end a segment, and a chapter once set carries over to later segments.
// A segment whose verses do not convert adds no range and does not stop the rest.
void TestVerseText::segments_data()
{
    QTest::addColumn<QString>("ref");
    QTest::addColumn<Ranges>("ranges");

    QTest::newRow("single") << "3:16" << Ranges{{"3", 16, 16}};
    QTest::newRow("range") << "23:1-3" << Ranges{{"23", 1, 3}};
    QTest::newRow("comma list") << "8:28,31" << Ranges{{"8", 28, 28}, {"8", 31, 31}};
    QTest::newRow("comma list with space") << "8:28, 31" << Ranges{{"8", 28, 28}, {"8", 31, 31}};
    QTest::newRow("chapters") << "8:28;12:2" << Ranges{{"8", 28, 28}, {"12", 2, 2}};
    QTest::newRow("no chapter yet") << "16" << Ranges{};
    // The text after the first colon is 16-4:2. Its second colon is deleted as a non-digit, which
    // leaves 16-42.
    QTest::newRow("cross-chapter range reduces") << "3:16-4:2" << Ranges{{"3", 16, 42}};
    QTest::newRow("en dash deleted") << u8("3:1\u20132") << Ranges{{"3", 12, 12}};
    // The first hyphen separates start from end, and the second stays as the sign of -3.
    QTest::newRow("double dash is a minus") << "3:1--3" << Ranges{{"3", 1, -3}};
    QTest::newRow("chapter without verses sets it") << "3:, 16" << Ranges{{"3", 16, 16}};
    QTest::newRow("open range") << "3:16-" << Ranges{};
    QTest::newRow("reversed range kept") << "3:18-16" << Ranges{{"3", 18, 16}};
    QTest::newRow("verse zero") << "3:0" << Ranges{{"3", 0, 0}};
    QTest::newRow("no colon at all") << "23" << Ranges{};
    // The segment :5 adds nothing, yet chapter 3 survives it and serves the 7.
    QTest::newRow("empty chapter keeps the last") << "3:1;:5,7" << Ranges{{"3", 1, 1}, {"3", 7, 7}};
    QTest::newRow("letters dropped from chapter") << "c3:v16" << Ranges{{"3", 16, 16}};
    QTest::newRow("empty segments") << ";;3:1,,;" << Ranges{{"3", 1, 1}};
    QTest::newRow("second dash breaks the end") << "3:1-2-3" << Ranges{};
    // The chapter stays text in its own script, while the verses become ordinary integers.
    QTest::newRow("Arabic-Indic digits")
        << u8("\u0663:\u0661\u0666") << Ranges{{u8("\u0663"), 16, 16}};
    QTest::newRow("digits outside the BMP")
        << u8("\U0001D7D1:\U0001D7CF\U0001D7D4") << Ranges{{u8("\U0001D7D1"), 16, 16}};
    QTest::newRow("Han numeral chapter is kept")
        << u8("\u4E09:16") << Ranges{{u8("\u4E09"), 16, 16}};
    QTest::newRow("Han numeral verse skips") << u8("3:\u5341") << Ranges{};
    // The superscript is kept and makes the conversion fail; had it been deleted, the result would
    // be verse 1.
    QTest::newRow("superscript verse skips") << u8("3:1\u00b2") << Ranges{};
    QTest::newRow("vulgar fraction verse skips") << u8("3:\u00bd") << Ranges{};
    QTest::newRow("largest verse") << "1:2147483647" << Ranges{{"1", 2147483647, 2147483647}};
    QTest::newRow("verse beyond 32 bits") << "1:2147483648" << Ranges{};
    // Written as a subtraction because 2147483648 does not fit an int, and the wider negated
    // literal would not have type int.
    QTest::newRow("most negative end") << "1:1--2147483648" << Ranges{{"1", 1, -2147483647 - 1}};
    QTest::newRow("long digit string") << "1:99999999999999999999999" << Ranges{};
    QTest::newRow("absent") << QString() << Ranges{};
}

void TestVerseText::segments()
{
    QFETCH(QString, ref);
    QFETCH(Ranges, ranges);
    QCOMPARE(verse::parse_reference_segments(ref), ranges);
}

// No application object is created; these tests work on strings alone. The moc include below is
// needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestVerseText)
#include "test_verse_text.moc"
