/*
 * Saves passages with spreadsheet::write_passages into temporary folders and checks what ends up
 * on disk, mostly by having a Python script read the workbook back as JSON. Table functions feed
 * rows to the test of the same name, and expected cells are kept as one flat list, two for each
 * row with the header first. The failing and cancelled saves check the result, the reason and the
 * folder's contents, so a damaged old file or a leftover shows up. Process-wide settings changed
 * for a save (size limit, signal handler, translator) are put back before its result is checked,
 * because a failed check returns at once.
 */
#include "core/spreadsheet.h"
#include "tests/common/files.h"
#include "tests/common/stderr_capture.h"
#include "tests/common/write_failures.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using spreadsheet::Row;

// Lets QtTest carry the rows inside a QVariant, which addColumn and QFETCH rely on.
Q_DECLARE_METATYPE(std::vector<spreadsheet::Row>)

namespace {

// The workbook as openpyxl sees it: {"sheets": [...], "cells": {sheet: [[row, col, type, value]]}}.
QJsonObject read_back(const QString& path, QString* problem)
{
    QProcess p;
    p.start("/usr/bin/python3", {XLSX_READER, path});
    // A process that never started or ran too long fails the wait, and a crash is told apart from
    // an ordinary exit before the exit code is read.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *problem = QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    // The problem string is written only on failure, so callers pass an empty one and take "still
    // empty" as success.
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &err);
    if (err.error != QJsonParseError::NoError)
        *problem = err.errorString();
    return doc.object();
}

QStringList files_in(const QString& dir)
{
    // Hidden entries are listed too, so a temporary file with a leading dot would not go
    // unnoticed. The list comes sorted by name.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

}  // namespace

// QtTest runs the private slots in the order declared and calls a slot ending in "_data" to fill
// the table for its namesake. The moc file included at the end is needed because the class is
// declared in a source file.
class TestSpreadsheet : public QObject {
    Q_OBJECT

private slots:
    void clean_cell_text_data();
    void clean_cell_text();

    void workbook_cells_data();
    void workbook_cells();

    void replaces_existing_file();
    void unwritable_destination_data();
    void unwritable_destination();
    void failed_save_keeps_old_file();
    void failure_is_reported_once();
    void formula_looking_cells_are_quote_prefixed_data();
    void formula_looking_cells_are_quote_prefixed();
    void progress_counts_rows();
    void stopping_keeps_old_file_data();
    void stopping_keeps_old_file();
    void cancelled_in_spanish();
};

void TestSpreadsheet::clean_cell_text_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cleaned");

    // This character lies beyond U+FFFF, so in a QString it takes two units, a surrogate pair. The
    // length cases below depend on that.
    const QString emoji = QString::fromUtf8("\U0001F54A");
    QTest::newRow("plain") << "In the beginning"
                           << "In the beginning";
    QTest::newRow("tab and line break kept") << "a\tb\nc"
                                             << "a\tb\nc";
    // The literal is split before "b" because a \x escape takes in every hex digit after it:
    // "\x1fb" would be one escape.
    QTest::newRow("C0 controls dropped") << QString::fromUtf8("a\x01\x08\x0b\x0c\x1c\x1f"
                                                              "b")
                                         << "ab";
    // The NUL is appended as a QChar, since inside a plain literal it would end the text there.
    QTest::newRow("NUL dropped") << QString("a") + QChar(0) + "b"
                                 << "ab";
    QTest::newRow("DEL and C1 dropped") << QString::fromUtf8("a\x7f\u0085\u009fb") << "ab";
    // XML 1.0 forbids U+FFFE and U+FFFF but allows U+FDD0, though that is a noncharacter as well,
    // so the last one has to stay.
    QTest::newRow("XML-illegal noncharacters dropped")
        << QString("a") + QChar(0xFFFE) + QChar(0xFFFF) + "b" + QChar(0xFDD0)
        << QString("ab") + QChar(0xFDD0);
    QTest::newRow("CR LF is one break") << "line\r\nnext"
                                        << "line\nnext";
    QTest::newRow("lone CR is a break") << "line\rnext"
                                        << "line\nnext";
    QTest::newRow("non-ASCII kept") << QString::fromUtf8("\u1f18\u03bd \u05d1 ") + emoji
                                    << QString::fromUtf8("\u1f18\u03bd \u05d1 ") + emoji;
    // 32767 is the most characters a spreadsheet cell holds in Excel, counted here in UTF-16
    // units.
    QTest::newRow("exactly the limit") << QString(32767, 'a') << QString(32767, 'a');
    QTest::newRow("cut to the limit") << QString(40000, 'a') << QString(32767, 'a');
    // The pair would take units 32767 and 32768. Cutting between them would leave half a
    // character, so the whole pair goes and 32766 units remain.
    QTest::newRow("pair across the cut")
        << QString(32766, 'a') + emoji + "tail" << QString(32766, 'a');
    // 32765 letters and the two units of the pair make exactly 32767, so the pair stays and only
    // "tail" is lost.
    QTest::newRow("pair just inside")
        << QString(32765, 'a') + emoji + "tail" << QString(32765, 'a') + emoji;
    // Cleaning has to come before cutting: if the ten control characters counted towards the
    // limit, only 32757 letters would be left.
    QTest::newRow("dropped characters do not count")
        << QString(10, QChar(1)) + QString(32767, 'a') << QString(32767, 'a');
}

void TestSpreadsheet::clean_cell_text()
{
    QFETCH(QString, text);
    QFETCH(QString, cleaned);
    QCOMPARE(spreadsheet::clean_cell_text(text), cleaned);
}

void TestSpreadsheet::workbook_cells_data()
{
    QTest::addColumn<std::vector<Row>>("rows");
    QTest::addColumn<QStringList>("expected");  // column A and B of each row after the header

    // With nothing to write the save still succeeds, and the header's two cells are all that is
    // read back.
    QTest::newRow("no rows") << std::vector<Row>{} << QStringList{};
    QTest::newRow("verses") << std::vector<Row>{{"For God so loved the world", "John 3:16"},
                                                {"Invalid reference: ", "Unknown reference"},
                                                {"Invalid reference: Psalm 23", "Psalm 23"}}
                            << QStringList{"For God so loved the world",  "John 3:16",
                                           "Invalid reference: ",         "Unknown reference",
                                           "Invalid reference: Psalm 23", "Psalm 23"};
    QTest::newRow("formula-looking text")
        << std::vector<Row>{{"=1+1", "+44 20"},
                            {"-5", "@SUM(A1:A2)"},
                            {"=HYPERLINK(\"http://example.com\")", "=A1"}}
        << QStringList{"=1+1", "+44 20", "-5", "@SUM(A1:A2)", "=HYPERLINK(\"http://example.com\")",
                       "=A1"};
    // The literals are split for the same reason as above: "b" and "c" are hex digits and would
    // join the escape before them.
    QTest::newRow("control characters") << std::vector<Row>{{QString::fromUtf8("a\x01"
                                                                               "b\x1c"
                                                                               "c\td\ne"),
                                                             QString("x\r\ny") + QChar(0xFFFF)}}
                                        << QStringList{"abc\td\ne", "x\ny"};
    // Each of these needs care in the file's XML: "]]>" and "&" must be escaped, outer spaces must
    // be marked as kept, and "_x0041_" is the format's own escape for "A", so it must not come
    // back as that letter.
    QTest::newRow("markup and spaces")
        << std::vector<Row>{{"<b>&amp;</b> ]]>", "  spaced  "}, {"_x0041_", "\"quoted\""}}
        << QStringList{"<b>&amp;</b> ]]>", "  spaced  ", "_x0041_", "\"quoted\""};
    QTest::newRow("non-ASCII")
        << std::vector<
               Row>{{QString::fromUtf8("\u1f18\u03bd \u1f00\u03c1\u03c7\u1fc7 \u2014 \u2019"),
                     QString::fromUtf8(
                         "\u05d1\u05b0\u05bc\u05e8\u05b5\u05d0\u05e9\u05b4\u05c1\u05d9\u05ea 1:1")},
                    {QString::fromUtf8("\u795e\u7231\u4e16\u4eba \U0001F54A"), "Jean 3:16"}}
        << QStringList{
               QString::fromUtf8("\u1f18\u03bd \u1f00\u03c1\u03c7\u1fc7 \u2014 \u2019"),
               QString::fromUtf8(
                   "\u05d1\u05b0\u05bc\u05e8\u05b5\u05d0\u05e9\u05b4\u05c1\u05d9\u05ea 1:1"),
               QString::fromUtf8("\u795e\u7231\u4e16\u4eba \U0001F54A"), "Jean 3:16"};
    // Only the overlong cell is cut; the reference beside it comes through whole.
    QTest::newRow("40,000 characters") << std::vector<Row>{{QString(40000, 'w'), "Psalm 119:1-176"}}
                                       << QStringList{QString(32767, 'w'), "Psalm 119:1-176"};
}

void TestSpreadsheet::workbook_cells()
{
    QFETCH(std::vector<Row>, rows);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("verses.xlsx");
    QString error;
    QVERIFY2(spreadsheet::write_passages(path, rows, &error), qPrintable(error));
    // Just the finished workbook may be left, with no temporary file beside it.
    QCOMPARE(files_in(dir.path()), QStringList{"verses.xlsx"});

    QString problem;
    const QJsonObject book = read_back(path, &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(book.value("sheets").toArray(), QJsonArray{"Sheet"});

    // With the header in front, a flat index gives the position: index 3 is row 3 / 2 + 1 = 2 and
    // column 3 % 2 + 1 = 2, the first passage's reference.
    const QStringList all = QStringList{"Passage Text", "Reference"} + expected;
    const QJsonArray cells = book.value("cells").toObject().value("Sheet").toArray();
    // The counts are compared first, since the loop runs over the cells found and would not notice
    // missing ones.
    QCOMPARE(cells.size(), all.size());
    for (int i = 0; i < cells.size(); ++i) {
        const QJsonArray cell = cells.at(i).toArray();
        const QString where = QString("cell %1").arg(i);
        QCOMPARE(cell.at(0).toInt(), i / 2 + 1);  // row
        QCOMPARE(cell.at(1).toInt(), i % 2 + 1);  // column
        // openpyxl types text as "s" and a formula as "f", so "=1+1" stored as a formula fails
        // here even if its text matches.
        QVERIFY2(cell.at(2).toString() == "s", qPrintable(where + " is not a string cell"));
        QCOMPARE(cell.at(3).toString(), all.at(i));
    }
}

void TestSpreadsheet::replaces_existing_file()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("out.xlsx");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // The old content is no workbook, so the file can be read back only if it was replaced as a
    // whole.
    old.write("an older file that is not a workbook");
    old.close();

    QString error;
    QVERIFY2(spreadsheet::write_passages(path, {{"text", "John 1:1"}}, &error), qPrintable(error));
    QCOMPARE(files_in(dir.path()), QStringList{"out.xlsx"});
    QString problem;
    const QJsonObject book = read_back(path, &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // Two header cells and one row of two.
    QCOMPARE(book.value("cells").toObject().value("Sheet").toArray().size(), 4);
}

void TestSpreadsheet::unwritable_destination_data()
{
    QTest::addColumn<QString>("relative");
    QTest::newRow("directory does not exist") << QString("missing/out.xlsx");
    QTest::newRow("a directory at the path") << QString("taken.xlsx");
}

void TestSpreadsheet::unwritable_destination()
{
    QFETCH(QString, relative);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The folder is made for both cases, so the listing below is the same for both: it also shows
    // that "missing" was not created.
    QVERIFY(QDir(dir.path()).mkdir("taken.xlsx"));

    QString error;
    QVERIFY(!spreadsheet::write_passages(dir.filePath(relative), {{"a", "b"}}, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(files_in(dir.path()), QStringList{"taken.xlsx"});
    QVERIFY(QFileInfo(dir.filePath("taken.xlsx")).isDir());
}

// The save fails inside the workbook writer (file size limit, as a full
// disk would): its reason is reported and the earlier file stays whole.
void TestSpreadsheet::failed_save_keeps_old_file()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("out.xlsx");
    QString error;
    QVERIFY2(spreadsheet::write_passages(path, {{"old", "Genesis 1:1"}}, &error),
             qPrintable(error));
    // Taken from a good workbook saved by the same function, to be compared byte for byte after
    // the failed save.
    const QByteArray before = read_bytes(path);

    // Text that does not compress, so the workbook is far above the limit.
    QRandomGenerator random(42);
    std::vector<Row> rows;
    for (int i = 0; i < 2000; ++i) {
        QString text;
        for (int c = 0; c < 100; ++c)
            text += QChar('a' + random.bounded(26));
        rows.push_back({text, QString("Ref %1").arg(i)});
    }

    struct rlimit saved;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with an
    // error that the writer can report.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    // Only the soft limit is lowered. An unprivileged process could not raise the hard one again.
    limited.rlim_cur = 16 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool ok = spreadsheet::write_passages(path, rows, &error);
    // Put back before the checks: a failed check leaves the function, and later tests would then
    // run under the small limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);

    QVERIFY(!ok);
    QVERIFY(!error.isEmpty());
    QCOMPARE(read_bytes(path), before);
    QCOMPARE(files_in(dir.path()), QStringList{"out.xlsx"});
}

// A full disk: the caller gets the reason, and the writer's own lines stay off
// standard error beside the caller's report.
void TestSpreadsheet::failure_is_reported_once()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    write_failures::FullDisk disk(dir.path());
    // Where the disk cannot be mounted, the test is skipped with the reason instead of failing.
    if (!disk.mounted())
        QSKIP(qPrintable(disk.why_not()));
    QVERIFY(disk.fill());
    std::vector<Row> rows;
    for (int i = 0; i < 2000; ++i)
        rows.push_back({QString("Passage %1").arg(i), QString("Ref %1").arg(i)});
    QString error;
    // The capture spans just the save and is finished before the checks, so nothing they print can
    // get into it.
    StderrCapture err;
    const bool ok = spreadsheet::write_passages(dir.filePath("out.xlsx"), rows, &error);
    const QString printed = err.finish();
    QVERIFY(!ok);
    // The message is compared whole, so a general "could not save" would not pass.
    QCOMPARE(error, write_failures::disk_full());
    QCOMPARE(printed, QString());
    QCOMPARE(write_failures::entries_of(dir.path()), QStringList());
}

void TestSpreadsheet::formula_looking_cells_are_quote_prefixed_data()
{
    QTest::addColumn<std::vector<Row>>("rows");
    QTest::addColumn<QList<bool>>("quoted");  // column A and B of each row after the header

    QTest::newRow("each formula sign")
        << std::vector<Row>{{"=1+1", "+44 20"}, {"-5", "@SUM(A1:A2)"}}
        << QList<bool>{true, true, true, true};
    // Only the first character counts: a space before "=" or a sign inside the text needs no
    // prefix.
    QTest::newRow("plain text and signs further in")
        << std::vector<Row>{{"For God so loved", "John 3:16"}, {" =1", "a=b"}}
        << QList<bool>{false, false, false, false};
    QTest::newRow("mixed rows") << std::vector<Row>{{"=A1", "John 3:16"},
                                                    {"text", "-1"},
                                                    {"plain", "plain"}}
                                << QList<bool>{true, false, false, true, false, false};
    // A control character is dropped first, so the cell does start with "=".
    QTest::newRow("sign behind a dropped control character")
        << std::vector<Row>{{QString::fromUtf8("\x01=1"), "ok"}} << QList<bool>{true, false};
}

// Formula-looking text gets the quote prefix, so that editing the cell in a
// spreadsheet program keeps it text; nothing else gets any style.
void TestSpreadsheet::formula_looking_cells_are_quote_prefixed()
{
    QFETCH(std::vector<Row>, rows);
    QFETCH(QList<bool>, quoted);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("verses.xlsx");
    QString error;
    QVERIFY2(spreadsheet::write_passages(path, rows, &error), qPrintable(error));

    QString problem;
    const QJsonObject book = read_back(path, &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const QJsonArray cells = book.value("cells").toObject().value("Sheet").toArray();
    // The two header cells are never prefixed. Putting them first lines the list up with the cells
    // read back.
    const QList<bool> expected = QList<bool>{false, false} + quoted;
    QCOMPARE(cells.size(), expected.size());
    for (int i = 0; i < cells.size(); ++i) {
        const QJsonArray cell = cells.at(i).toArray();
        QVERIFY2(cell.at(2).toString() == "s",
                 qPrintable(QString("cell %1 is not a string cell").arg(i)));
        // Each cell entry has two more values after the text: the quote prefix at index 4 and the
        // protection flag at index 5.
        QCOMPARE(cell.at(4).toBool(), expected.at(i));
        QCOMPARE(cell.at(5).toBool(), false);  // no protection flag left behind
    }
    QCOMPARE(files_in(dir.path()), QStringList{"verses.xlsx"});
}

void TestSpreadsheet::progress_counts_rows()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // 2500 is no multiple of 1000, so the report for all rows written is distinct from the one at
    // 2000.
    const std::vector<Row> rows(2500, Row{"text", "ref"});
    std::vector<size_t> seen;
    QString error;
    QVERIFY2(spreadsheet::write_passages(dir.filePath("out.xlsx"), rows, &error,
                                         [&](size_t done, size_t total) {
                                             seen.push_back(done);
                                             // Returning false asks for a stop, so a wrong total
                                             // makes the save itself fail. The total is three
                                             // times the 2500 rows; closing the workbook accounts
                                             // for the other 5000.
                                             return total == 7500;
                                         }),
             qPrintable(error));
    // Every thousand rows, before closing, and once complete.
    QCOMPARE(seen, (std::vector<size_t>{0, 1000, 2000, 2500, 7500}));
}

void TestSpreadsheet::stopping_keeps_old_file_data()
{
    // The values are ones the callback is known to report for 2500 rows, see
    // progress_counts_rows().
    QTest::addColumn<size_t>("stop_at");
    QTest::newRow("at once") << size_t(0);
    QTest::newRow("part-way") << size_t(1000);
    QTest::newRow("with every row written") << size_t(2500);
    // All the work is reported as done by then, yet a stop must still leave the old file, so the
    // replacement has to come after this last report.
    QTest::newRow("once closed") << size_t(7500);
}

// A stop asked for by the progress callback writes nothing: the old file
// stays and no temporary file is left.
void TestSpreadsheet::stopping_keeps_old_file()
{
    QFETCH(size_t, stop_at);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("out.xlsx");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("the workbook saved last time");
    old.close();
    const std::vector<Row> rows(2500, Row{"text", "ref"});
    size_t last = 0;
    QString error;
    QVERIFY(!spreadsheet::write_passages(path, rows, &error, [&](size_t done, size_t) {
        last = done;
        // With stop_at 1000 the report of 0 goes on and the report of 1000 stops.
        return done < stop_at;
    }));
    // A further call after the stop would have overwritten this with a larger count.
    QCOMPARE(last, stop_at);
    QCOMPARE(error, QString("The export was cancelled."));
    QCOMPARE(read_bytes(path), QByteArray("the workbook saved last time"));
    QCOMPARE(files_in(dir.path()), QStringList{"out.xlsx"});
}

// The reason shows in a box, in the language loaded.
void TestSpreadsheet::cancelled_in_spanish()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QTranslator spanish;
    QVERIFY(spanish.load(QStringLiteral(UI_TRANSLATIONS_DIR "/nalemi_es.qm")));
    // The translator has to be in place during the save, because the reason comes back as finished
    // text.
    QCoreApplication::installTranslator(&spanish);
    QString error;
    const std::vector<Row> rows(2500, Row{"text", "ref"});
    const bool written = spreadsheet::write_passages(dir.filePath("out.xlsx"), rows, &error,
                                                     [](size_t, size_t) { return false; });
    QCoreApplication::removeTranslator(&spanish);
    QVERIFY(!written);
    QCOMPARE(error, QString("Se canceló la exportación."));
}

// Provides a QCoreApplication without a GUI, which installing a translator needs.
QTEST_GUILESS_MAIN(TestSpreadsheet)
#include "test_spreadsheet.moc"
