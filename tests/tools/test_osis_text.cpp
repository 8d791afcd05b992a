// The OSIS-to-text rules of nalemi-import on small entries shaped like the
// ones the KJV, WEB and RV1909 modules hold.
#include "tools/import/osis_text.h"

#include <QtTest>

#include <versificationmgr.h>

// Checks the import helpers that turn one verse of OSIS markup into text and that give books their
// English names. Each slot ending in _data fills a table, and Qt Test runs the slot of the same
// name once per row, where QFETCH picks up the columns. The text rows go through osis_to_text,
// with its second argument false for plain text and true for text with Strong's numbers. The name
// rows test english_book_name and book_name_for_osis_id apart, and the last slot holds the two
// against each other over SWORD's own book tables. The slots share no state, so their order
// doesn't matter.
class TestOsisText : public QObject {
    Q_OBJECT
private slots:
    void plain_text_data();
    void plain_text();
    void strongs_data();
    void strongs();
    void book_end_drops_the_rest();
    void book_names_data();
    void book_names();
    void book_ids_data();
    void book_ids();
    void book_ids_name_books_as_modules_do();
};

// The raw strings are fragments as a verse entry holds them, not whole documents: some rows start
// with text that a </q> closes, or leave a <q> open. The converter has to cope with such
// unbalanced tags.
void TestOsisText::plain_text_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("expected");

    QTest::newRow("word markup and added words")
        << R"(I <transChange type="added">am</transChange> the <w lemma="strong:H2261">rose</w> of <w lemma="strong:H8289">Sharon</w>.)"
        << "I am the rose of Sharon.";
    // Nothing but the note parts the two words, so cutting it out alone would give "Godcreated"; a
    // space has to take its place.
    QTest::newRow("footnote between words")
        << R"(<w lemma="strong:H0430">God</w><note placement="foot"><reference type="annotateRef">1:1 </reference>The Hebrew word rendered “God” is “אֱלֹהִ֑ים” (Elohim).</note><w lemma="strong:H1254">created</w> the heavens)"
        << "God created the heavens";
    // The same gap, but with a closing and an opening <q> around the note, so the words on either
    // side aren't next to the note itself.
    QTest::newRow("footnote after a quotation end")
        << R"(<q marker="" who="Jesus">his <w>only</w> born</q><note placement="foot">The phrase “only born”.</note><q marker="" who="Jesus"><w>Son</w>, that)"
        << "his only born Son, that";
    // A comma before the note needs the space as much as a letter does, or the result would be
    // "Christ,the son".
    QTest::newRow("footnote after a comma")
        << R"(<w>Christ</w>,<note placement="foot"><reference type="annotateRef">1:1 </reference>Messiah</note><w>the</w> son)"
        << "Christ, the son";
    // The opposite case: punctuation after the note must close up to the word, giving "darkness."
    // and not "darkness .".
    QTest::newRow("footnote before punctuation")
        << R"(the <w>darkness</w><note placement="foot">Heb. between</note>.)"
        << "the darkness.";
    // Here the source has real spaces on both sides of the note, and both must go because a
    // question mark follows: "coins", two spaces, "?" becomes "coins?".
    QTest::newRow("footnote with spaces around, then punctuation")
        << R"(two assaria coins</q> <note placement="foot">An assarion was a coin.</note> <q marker="" who="Jesus">? <w>Not</w> one)"
        << "two assaria coins? Not one";
    // With a word after the note the two spaces shrink to one instead of vanishing.
    QTest::newRow("footnote with spaces around, then a word")
        << R"(the <w>cup</w> <note placement="foot">or, bowl</note> <w>of</w> wine)"
        << "the cup of wine";
    // An em dash joins its neighbours without spaces, so the rule that parts words at a note must
    // not apply after it.
    QTest::newRow("footnote after a dash") << "word\u2014<note placement=\"foot\">x</note>next"
                                           << "word\u2014next";
    QTest::newRow("cross reference note")
        << R"(is evaluated,<note type="crossReference"><reference osisRef="Exod.30.12">Exodus 30:12</reference></note> and)"
        << "is evaluated, and";
    // The title goes although it is marked canonical, and so does the white space between the
    // milestones, so the verse starts at "The". The space before the last <l> is trimmed too.
    QTest::newRow("psalm title")
        << R"(<div type="x-milestone" subType="x-preverse" sID="pv1"/><title canonical="true" type="psalm">A <w lemma="strong:H4210">Psalm</w> of David.</title> <lg sID="g1"/> <l level="1" sID="g2"/> <div type="x-milestone" subType="x-preverse" eID="pv1"/>The <divineName><w>LORD</w></divineName> is my shepherd; <l eID="g2" level="1"/>)"
        << "The LORD is my shepherd;";
    QTest::newRow("acrostic heading")
        << R"(<title><foreign>ב BETH.</foreign></title> <l level="1" sID="a"/>Wherewithal shall)"
        << "Wherewithal shall";
    QTest::newRow("speaker label")
        << R"(<speaker>Beloved</speaker> <lg sID="a"/><l level="1" sID="b"/>Let him kiss me)"
        << "Let him kiss me";
    // The end of a chapter drops the title behind it but isn't the end of the book: plain_text()
    // also checks that book_ended stays false for this row.
    QTest::newRow("colophon after the chapter")
        << R"(for ever. Amen. <chapter eID="Rom.16"/> <title>Written to the Romans from Corinthus.</title>)"
        << "for ever. Amen.";
    // Upper case applies to the element's content alone; the "’s" right after it keeps its case.
    QTest::newRow("divine name in small caps")
        << R"(the house of the <divineName>Lord</divineName>’s glory)"
        << "the house of the LORD’s glory";
    // The line milestones carry no text, yet a line break stands for white space, so "shepherd;"
    // and "I" must not touch.
    QTest::newRow("poetry lines without space")
        << R"(is my shepherd;<l eID="a" level="1"/><l level="2" sID="b"/><w>I</w> shall lack)"
        << "is my shepherd; I shall lack";
    // Spaces are missing at three borders between marked words, in both directions between <w> and
    // <transChange>, and each has to be filled in.
    QTest::newRow("two marked words run together")
        << R"(á los Romanos, <transChange type="added">enviada</transChange><w lemma="strong:G1223">por</w><transChange type="added">medio de</transChange><w lemma="strong:G5402">Febe</w>,)"
        << "á los Romanos, enviada por medio de Febe,";
    // This has the same </w><transChange> border as "por" and "medio de" in the row above but
    // wants no space, so the border between the tags can't decide by itself.
    QTest::newRow("attached pronoun stays attached")
        << R"(<w lemma="strong:H3318">sáca</w><transChange type="added">lo</transChange> <w lemma="strong:H4480">de</w>)"
        << "sácalo de";
    // Plain text straight after a closing tag belongs to the word: "tear" and "s" make "tears".
    QTest::newRow("word split by markup") << R"(sow <w lemma="strong:G1144">in tear</w>s, and)"
                                          << "sow in tears, and";
    QTest::newRow("paragraph mark")
        << R"(<div sID="gen1" type="x-p"/> <div type="x-milestone" subType="x-preverse" eID="pv5"/>¶ <w>For</w> God)"
        << "For God";
    // Covers named, decimal and hexadecimal entities. The "<" that comes from &lt; is text and
    // must not be taken for the start of a tag.
    QTest::newRow("entities") << "Tom &amp; Jerry &lt;3 &#8220;hi&#x201D;"
                              << "Tom & Jerry <3 \u201Chi\u201D";
    QTest::newRow("white space runs and line breaks") << "  In the\n beginning\t\tGod  "
                                                      << "In the beginning God";
    // Several elements close inside the note before it ends; text may come back only after the
    // note's own end tag.
    QTest::newRow("note nested in a note")
        << R"(LORD:<note placement="foot">the <divineName>LORD</divineName>: or, <seg type="x-nested"><divineName>JEHOVAH</divineName></seg></note> and)"
        << "LORD: and";
    // The <rdg> goes with its content, while <index> is empty and must leave no trace, not even a
    // second space.
    QTest::newRow("reading and index left out")
        << R"(have <rdg type="alternate">eternal</rdg> everlasting<index index="Subject" level1="Life"/> life)"
        << "have everlasting life";
    // The closing <div> milestone ends a paragraph, not a book, so book_ended has to stay false
    // here as well.
    QTest::newRow("only a note")
        << R"(<note placement="foot"><reference type="annotateRef">17:36 </reference>Some Greek manuscripts add: “Two will be in the field.”</note><div eID="gen1" type="x-p"/>)"
        << "";
}

// Many rows carry strong: lemmas, so passing false also proves that no number gets into plain
// text.
void TestOsisText::plain_text()
{
    QFETCH(QString, raw);
    QFETCH(QString, expected);
    const import::VerseText result = import::osis_to_text(raw.toStdString(), false);
    QCOMPARE(result.text, expected);
    QVERIFY(!result.book_ended);
}

// A number follows its word after a space, in angle brackets, with leading zeros kept:
// strong:H0430 becomes " <H0430>".
void TestOsisText::strongs_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("expected");

    QTest::newRow("one number per word")
        << R"(In the <w lemma="strong:H7225">beginning</w> <w lemma="strong:H0430">God</w> <w lemma="strong:H1254">created</w>)"
        << "In the beginning <H7225> God <H0430> created <H1254>";
    // The number goes between the word and the full stop, so the punctuation follows the bracket
    // without a space.
    QTest::newRow("before punctuation") << R"(the <w lemma="strong:H0776">earth</w>.)"
                                        << "the earth <H0776>.";
    // G5547 has no strong: prefix of its own but still counts. Both numbers come after the whole
    // phrase, in the order of the attribute.
    QTest::newRow("bare number after a Strong's one")
        << R"(sea gloria <w lemma="strong:G2424 G5547">por Jesucristo</w> <w lemma="strong:G1519">para</w>)"
        << "sea gloria por Jesucristo <G2424> <G5547> para <G1519>";
    // The Greek lemma under lemma.TR and the morph attribute must not show up in the output.
    QTest::newRow("other lemmas ignored")
        << R"(<w lemma="lemma.TR:θεος strong:G2316" morph="robinson:N-NSM">God</w> is)"
        << "God <G2316> is";
    // The number is found on a <w> inside another element, and the added word, which has no lemma,
    // gets none.
    QTest::newRow("divine name")
        << R"(The <divineName><w lemma="strong:H3068">LORD</w></divineName> <transChange type="added">is</transChange> my)"
        << "The LORD <H3068> is my";
    // The space put in for the note has to come after the number, not between the word and its
    // number.
    QTest::newRow("footnote after a tagged word")
        << R"(<w lemma="strong:H0430">God</w><note placement="foot">Elohim</note><w lemma="strong:H1254">created</w>)"
        << "God <H0430> created <H1254>";
}

void TestOsisText::strongs()
{
    QFETCH(QString, raw);
    QFETCH(QString, expected);
    QCOMPARE(import::osis_to_text(raw.toStdString(), true).text, expected);
}

void TestOsisText::book_end_drops_the_rest()
{
    // The WEB's last verse carries the whole glossary after the book's end.
    const std::string raw =
        R"(saints. Amen.  <chapter eID="Rev.22"/><div eID="gen2" type="x-p"/> <div canonical="true" eID="gen1" osisID="Rev" type="book"/> )"
        R"(<div sID="gen3" type="glossary"/> <title level="1" type="main">Glossary</title> <div sID="gen4" type="introduction"/> The following words are not very common.)";
    // The paragraph milestone before the book's end has an eID too, so the converter must look at
    // type="book" before it stops.
    const import::VerseText result = import::osis_to_text(raw, false);
    QCOMPARE(result.text, QStringLiteral("saints. Amen."));
    QVERIFY(result.book_ended);

    // The other form of a book's end: a plain </div>, which has to be matched to the opening <div
    // type="book">. What stands inside is kept and the appendix is dropped.
    const import::VerseText closed = import::osis_to_text(
        R"(<div type="book" osisID="Jude">Now unto him. Amen.</div> Appendix text)", false);
    QCOMPARE(closed.text, QStringLiteral("Now unto him. Amen."));
    QVERIFY(closed.book_ended);
}

// SWORD's long names number books with Roman numerals; the wanted form has Arabic ones, so "IV
// Maccabees" becomes "4 Maccabees".
void TestOsisText::book_names_data()
{
    QTest::addColumn<QString>("osis_id");
    QTest::addColumn<QString>("long_name");
    QTest::addColumn<QString>("expected");

    QTest::newRow("1 Samuel") << "1Sam"
                              << "I Samuel"
                              << "1 Samuel";
    QTest::newRow("2 Kings") << "2Kgs"
                             << "II Kings"
                             << "2 Kings";
    QTest::newRow("3 John") << "3John"
                            << "III John"
                            << "3 John";
    QTest::newRow("4 Maccabees") << "4Macc"
                                 << "IV Maccabees"
                                 << "4 Maccabees";
    // The leading "I" is part of the word. Just a numeral standing as a word of its own may be
    // replaced.
    QTest::newRow("Isaiah is no ordinal") << "Isa"
                                          << "Isaiah"
                                          << "Isaiah";
    QTest::newRow("Psalms") << "Ps"
                            << "Psalms"
                            << "Psalms";
    QTest::newRow("Song of Solomon") << "Song"
                                     << "Song of Solomon"
                                     << "Song of Solomon";
    // This and the next row are names the function changes beyond the numeral.
    QTest::newRow("Revelation") << "Rev"
                                << "Revelation of John"
                                << "Revelation";
    QTest::newRow("Prayer of Manasseh") << "PrMan"
                                        << "Prayer of Manasses"
                                        << "Prayer of Manasseh";
    QTest::newRow("no long name") << "Odes"
                                  << ""
                                  << "Odes";
}

void TestOsisText::book_names()
{
    QFETCH(QString, osis_id);
    QFETCH(QString, long_name);
    QFETCH(QString, expected);
    QCOMPARE(import::english_book_name(osis_id, long_name), expected);
}

// These lookups have the OSIS id alone to go by, with no long name, and must still reach the names
// that english_book_name gives.
void TestOsisText::book_ids_data()
{
    QTest::addColumn<QString>("osis_id");
    QTest::addColumn<QString>("expected");

    QTest::newRow("Genesis") << "Gen"
                             << "Genesis";
    QTest::newRow("1 John") << "1John"
                            << "1 John";
    // Ps and Psa are two spellings of one book and must give one name.
    QTest::newRow("Ps") << "Ps"
                        << "Psalms";
    QTest::newRow("Psa") << "Psa"
                         << "Psalms";
    QTest::newRow("any case") << "JOHN"
                              << "John";
    QTest::newRow("Sirach") << "Sir"
                            << "Sirach";
    QTest::newRow("Tobit") << "Tob"
                           << "Tobit";
    QTest::newRow("1 Maccabees") << "1Macc"
                                 << "1 Maccabees";
    QTest::newRow("Wisdom") << "Wis"
                            << "Wisdom of Solomon";
    QTest::newRow("Letter of Jeremiah") << "EpJer"
                                        << "Letter of Jeremiah";
    QTest::newRow("Revelation") << "Rev"
                                << "Revelation";
    QTest::newRow("unknown") << "Foo"
                             << "";
}

void TestOsisText::book_ids()
{
    QFETCH(QString, osis_id);
    QFETCH(QString, expected);
    QCOMPARE(import::book_name_for_osis_id(osis_id), expected);
}

// A file's books get the very names an imported module's books get, in every
// versification SWORD knows, so one verse list serves both.
void TestOsisText::book_ids_name_books_as_modules_do()
{
    // SWORD owns this manager and its systems and books, so nothing here deletes them.
    sword::VersificationMgr* manager = sword::VersificationMgr::getSystemVersificationMgr();
    int checked = 0;
    // Differences are gathered instead of failing at the first one, so a single run lists each id
    // that needs mending.
    QStringList different;
    for (const sword::SWBuf& system_name : manager->getVersificationSystems()) {
        const sword::VersificationMgr::System* system =
            manager->getVersificationSystem(system_name.c_str());
        for (int i = 0; i < system->getBookCount(); ++i) {
            const sword::VersificationMgr::Book* book = system->getBook(i);
            const QString id = QString::fromUtf8(book->getOSISName());
            const QString wanted =
                import::english_book_name(id, QString::fromUtf8(book->getLongName()));
            if (import::book_name_for_osis_id(id) != wanted)
                different << QStringLiteral("%1 (%2): %3")
                                 .arg(id, QString::fromUtf8(system_name.c_str()), wanted);
            // Counts a book once per versification, so Genesis adds to it again in each system
            // that has it.
            ++checked;
        }
    }
    // Keeps the test from passing on empty tables. A lone system of 66 books gives exactly 66 and
    // fails, so more than one plain canon must have been seen.
    QVERIFY(checked > 66);
    QVERIFY2(different.isEmpty(), qPrintable(different.join(u'\n')));
}

QTEST_APPLESS_MAIN(TestOsisText)
#include "test_osis_text.moc"
