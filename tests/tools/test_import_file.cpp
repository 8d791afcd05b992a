// nalemi-import on OSIS files: what the program then shows for a reference,
// read back through nalemi-lookup, and one clear line for a file it refuses.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {

const QString fixtures = QStringLiteral(NALEMI_OSIS_FIXTURES);

// The -1 stays when a program does not finish in time, so a test that expects 0 or 1 fails.
struct Run {
    int exit_code = -1;
    QString out;
    QString err;
};

// Serves both the importer and the lookup program. A crash gives -1 as well, since exitCode() has
// no meaning then.
Run run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    Run result;
    if (!process.waitForFinished(60000))
        return result;
    result.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// Hidden files are included so that temporary leftovers are seen, and the name order makes the
// result comparable with a fixed list.
QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// True only if the file opened and the write took all the bytes. The QFile is closed when the
// function returns, so a program started afterwards finds the content in place.
bool write_file(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

class TestImportFile : public QObject {
    Q_OBJECT
private slots:
    void passages_data();
    void passages();
    void replaces_existing_file();
    void refused_data();
    void refused();
};

// Each row names a fixture, a reference as a user would type it, and the exact passage the lookup
// must return. A row imports the whole fixture but checks only its own reference.
void TestImportFile::passages_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("passage");

    QTest::newRow("container: divine name, added word, note before the rest")
        << "containers.xml"
        << "Psalm 23:1"
        << "The LORD is my shepherd; I shall not want.";
    // The reference says "Psalms" where the row above says "Psalm"; both must find the same book.
    QTest::newRow("container: note before a full stop, word markup, hi")
        << "containers.xml"
        << "Psalms 23:2"
        << "He maketh me to lie down in green pastures.";
    // The two verses are joined by one space, and neither title may appear before or between them.
    QTest::newRow("container: psalm title and book title left out, range")
        << "containers.xml"
        << "Psalm 23:1-2"
        << "The LORD is my shepherd; I shall not want. He maketh me to lie down in green pastures.";
    QTest::newRow("container: q, seg, milestone and rdg")
        << "containers.xml"
        << "John 3:16"
        << "For God so loved the world, that he gave his only begotten Son, that whosoever "
           "believeth in him "
           "should not perish, but have everlasting life.";
    QTest::newRow("container: several references, text on the first")
        << "containers.xml"
        << "Romans 16:25"
        << "Now to him that is of power to stablish you & all nations, Amen.";
    // The reference must still be known to the lookup, with an empty passage, instead of being
    // refused.
    QTest::newRow("container: several references, the others empty") << "containers.xml"
                                                                     << "Romans 16:27"
                                                                     << "";
    // The source holds a character reference; the passage must hold the character itself, U+2026.
    QTest::newRow("container: numbered book, character reference")
        << "containers.xml"
        << "1 John 4:7"
        << "Beloved, let us love one another: for love is of God\u2026";
    QTest::newRow("container: deuterocanonical book")
        << "containers.xml"
        << "Sirach 1:1"
        << "All wisdom cometh from the Lord, and is with him for ever.";
    QTest::newRow("milestone: across lines and line groups, Psa id")
        << "milestones.xml"
        << "Psalm 1:1"
        << "Blessed is the man that walketh not in the counsel of the ungodly, nor standeth in the "
           "way of sinners.";
    QTest::newRow("milestone: note and divine name inside a line")
        << "milestones.xml"
        << "Psalm 1:2"
        << "But his delight is in the law of the LORD;";
    QTest::newRow("milestone: two verses in one paragraph")
        << "milestones.xml"
        << "Genesis 1:1"
        << "In the beginning God created the heaven and the earth.";
    QTest::newRow("milestone: across paragraphs, heading left out")
        << "milestones.xml"
        << "Genesis 1:2"
        << "And the earth was without form and void.";
    QTest::newRow("JSON form: lines run together are apart again")
        << "json_form.json"
        << "Genesis 4:23"
        << "Lamech said to his wives, \"Adah and Zillah, hear my voice. You wives of Lamech, "
           "listen to my speech.";
    QTest::newRow("JSON form: a closing quotation after a full stop")
        << "json_form.json"
        << "Genesis 4:24"
        << "If Cain will be avenged seven times, truly Lamech seventy-seven times.\" He said.";
    QTest::newRow("JSON form: a note inside the text left out")
        << "json_form.json"
        << "Genesis 4:25"
        << "Adam knew his wife again. She gave birth to a son, and named him Seth, saying, \"for "
           "God has given me another child.\"";
    // "&" and "<more>" must come through literally: text from the JSON form is not read again as
    // markup.
    QTest::newRow("JSON form: one chapter and verse as objects, text kept as text")
        << "json_form.json"
        << "Psalm 23:1"
        << "A Psalm by David. The Lord is my shepherd: I shall lack nothing. 3:16 & <more>";
    QTest::newRow("milestone: sID of its own") << "milestone_ids.xml"
                                               << "Ruth 1:16"
                                               << "Whither thou goest, I will go;";
    // A verse end has to be matched by the sID. Here that id equals the osisID of a different
    // verse, so matching by osisID would close the wrong one.
    QTest::newRow("milestone: sID that is another verse's osisID")
        << "milestone_ids.xml"
        << "Ruth 1:17"
        << "Where thou diest, will I die, and there will I be buried.";
    QTest::newRow("milestone: deuterocanonical book") << "milestones.xml"
                                                      << "Tobit 1:1"
                                                      << "The book of the words of Tobit";
}

// The importer writes test.json, then the lookup program reads it for one reference, so a row
// passes only if the two agree on the format.
void TestImportFile::passages()
{
    QFETCH(QString, fixture);
    QFETCH(QString, reference);
    QFETCH(QString, passage);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run import = run(QStringLiteral(NALEMI_IMPORT),
                           {fixtures + u'/' + fixture, QStringLiteral("-o"), dir.path(),
                            QStringLiteral("--name"), QStringLiteral("test")});
    // On failure the importer's own message is printed, which a plain comparison of exit codes
    // would hide.
    QVERIFY2(import.exit_code == 0, qPrintable(import.err));
    QCOMPARE(entries(dir.path()), QStringList{"test.json"});

    const Run lookup = run(QStringLiteral(NALEMI_LOOKUP),
                           {QStringLiteral("--json"), dir.filePath("test.json"), reference});
    QCOMPARE(lookup.exit_code, 0);
    const QJsonObject result = QJsonDocument::fromJson(lookup.out.toUtf8()).object();
    // Checked before the passage because a missing key reads as an empty string, and the Romans
    // 16:27 row expects exactly that. Output that is no JSON gives an empty object and fails here
    // as well.
    QVERIFY2(result.value(QStringLiteral("valid")).toBool(), qPrintable(lookup.out));
    QCOMPARE(result.value(QStringLiteral("passage")).toString(), passage);
}

void TestImportFile::replaces_existing_file()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(write_file(dir.filePath("milestones.json"), "{\"verses\": []}"));
    // No --name is given, so milestones.xml becomes milestones.json, the name of the file already
    // there.
    const Run import = run(QStringLiteral(NALEMI_IMPORT),
                           {fixtures + QStringLiteral("/milestones.xml"), "-o", dir.path()});
    QCOMPARE(import.exit_code, 0);
    // The five are Genesis 1:1 and 1:2, Psalm 1:1 and 1:2, and Tobit 1:1, as looked up in the
    // passage rows.
    QVERIFY2(import.out.contains(QStringLiteral("5 verses written")), qPrintable(import.out));
    QCOMPARE(entries(dir.path()), QStringList{"milestones.json"});
    QVERIFY(QFileInfo(dir.filePath("milestones.json")).size() > 100);
}

// Positions are part of the expected text, so changing a sample's spacing or line breaks means
// working out its line and column again. In the XML rows the column is usually the one just after
// the text that caused the refusal.
void TestImportFile::refused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("file_name");
    QTest::addColumn<QString>("where_and_why");  // after "nalemi-import: PATH: "

    QTest::newRow("malformed XML")
        << QByteArray("<?xml version=\"1.0\"?>\n<osis>\n<osisText><verse osisID=\"Gen.1.1\">In "
                      "the</vers>\n</osis>\n")
        << "bad.xml"
        << "line 3, column 48: Opening and ending tag mismatch.";
    QTest::newRow("entity expansion bomb")
        << QByteArray(
               "<?xml version=\"1.0\"?>\n<!DOCTYPE osis [\n"
               " <!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">\n"
               " <!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
               " <!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
               " <!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">\n"
               " <!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">\n"
               "]>\n<osis><osisText><verse "
               "osisID=\"Gen.1.1\">&e;&e;&e;&e;</verse></osisText></osis>\n")
        << "bomb.xml"
        << "line 8, column 3: the document type declares entities, which an OSIS file does not use";
    // Column 65 is just past the 64 characters of the document type line, so the file is refused
    // before &secret; on the next line is read.
    QTest::newRow("external entity")
        << QByteArray(
               "<?xml version=\"1.0\"?>\n<!DOCTYPE osis [ <!ENTITY secret SYSTEM "
               "\"file:///etc/passwd\"> ]>\n"
               "<osis><osisText><verse osisID=\"Gen.1.1\">&secret;</verse></osisText></osis>\n")
        << "external.xml"
        << "line 2, column 65: the document type declares entities, which an OSIS file does not "
           "use";
    // There is no document type here, so the parser itself reports the unknown name, right after
    // the 24 columns of the verse tag and the 8 of &secret;.
    QTest::newRow("undeclared entity")
        << QByteArray(
               "<osis><osisText>\n<verse osisID=\"Gen.1.1\">&secret;</verse></osisText></osis>\n")
        << "undeclared.xml"
        << "line 2, column 33: Entity 'secret' not declared.";
    QTest::newRow("no verses")
        << QByteArray("<?xml version=\"1.0\"?>\n<osis><osisText><div type=\"book\" osisID=\"Gen\">"
                      "<p>No verses.</p></div></osisText></osis>\n")
        << "empty.xml"
        << "line 3, column 1: no verses: the file holds no <verse> element with an osisID";
    QTest::newRow("not OSIS")
        << QByteArray("<html>\n<body><p>John 3:16</p></body></html>\n") << "page.xml"
        << "line 1, column 7: not an OSIS file: the root element is <html>, not <osis>";
    QTest::newRow("not XML at all") << QByteArray("hello\n") << "notes.txt"
                                    << "line 1, column 2: Start tag expected.";
    // An osisID may list several references separated by spaces, so "Genesis one" is taken as two
    // and the first is reported.
    QTest::newRow("verse that is not a reference")
        << QByteArray("<osis>\n<verse osisID=\"Genesis one\">x</verse></osis>\n") << "ref.xml"
        << "line 2, column 38: verse osisID 'Genesis' is not of the form Book.Chapter.Verse";
    // The position is the end of the file, where it is certain that no end will follow, so the
    // message names the verse to help find it.
    QTest::newRow("milestone never closed")
        << QByteArray(
               "<osis>\n<p><verse sID=\"a\" osisID=\"Gen.1.1\"/>In the beginning</p>\n</osis>\n")
        << "open.xml"
        << "line 4, column 1: verse 'Gen.1.1' is never closed";
    // The verse was opened with sID "v1", so an end that gives its osisID matches nothing.
    QTest::newRow("milestone closed by its osisID")
        << QByteArray("<osis>\n<p><verse sID=\"v1\" osisID=\"Gen.1.1\"/>In the beginning<verse "
                      "eID=\"Gen.1.1\"/></p>\n</osis>\n")
        << "by_osis_id.xml"
        << "line 2, column 76: the verse end eID=\"Gen.1.1\" has no open verse";
    // Here the column is that of the offending "]" itself: two spaces, "{", the nine characters of
    // the quoted key, ":" and a space come before it.
    QTest::newRow("JSON with a syntax error")
        << QByteArray("{\"osis\": {\"osisText\": {\"div\": [\n  {\"chapter\": ]}}}\n") << "bad.json"
        << "line 2, column 15: Invalid value.";
    // This is valid JSON in the shape of a finished translation, so there is no place to point at
    // and the message has no line or column.
    QTest::newRow("JSON that is not OSIS")
        << QByteArray("{\"verses\": []}\n") << "translation.json"
        << "not an OSIS file: the JSON has no \"osis\" object at its root";
}

void TestImportFile::refused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, file_name);
    QFETCH(QString, where_and_why);

    // The source and the output have separate directories, so the listing of the second shows only
    // what the importer left there.
    QTemporaryDir source;
    QTemporaryDir out;
    QVERIFY(source.isValid() && out.isValid());
    const QString path = source.filePath(file_name);
    QVERIFY(write_file(path, content));
    // An older translation of the same name stays as it was.
    const QByteArray old = "{\"verses\": []}";
    QVERIFY(write_file(out.filePath("bible.json"), old));

    const Run import =
        run(QStringLiteral(NALEMI_IMPORT), {path, "-o", out.path(), "--name", "bible"});
    QCOMPARE(import.exit_code, 1);
    // The whole error text is compared: one line with the path, the position if there is one, and
    // the reason.
    QCOMPARE(import.err, QStringLiteral("nalemi-import: %1: %2\n").arg(path, where_and_why));
    QVERIFY(import.out.isEmpty());
    // The old file must be the only entry, and its bytes are compared next, so neither a partial
    // file nor an emptied one passes.
    QCOMPARE(entries(out.path()), QStringList{"bible.json"});
    QFile kept(out.filePath("bible.json"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), old);
}

QTEST_GUILESS_MAIN(TestImportFile)
#include "test_import_file.moc"
