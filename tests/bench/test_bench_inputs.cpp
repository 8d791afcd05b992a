// The benchmarks' verse inputs, as make_inputs.py writes them: the shapes the
// program reads, and lookups that hit the index or miss it as the benchmarks
// claim. Pictures are left out: they take too long for a test.
#include <QtTest>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

namespace {

// A file that can't be opened or parsed gives a null document. Its object() and array() are empty,
// so the failure surfaces in the callers' size checks.
QJsonDocument read_json(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll());
}

struct Lookup {
    QString passage;
    QString reference;
    // Stays false when a result line lacks the key or isn't JSON, because toBool() on a missing
    // value is false.
    bool valid = false;
};

// Every entry of a verse list through nalemi-lookup, one line each.
QList<Lookup> look_up(const QString& translation, const QJsonArray& entries)
{
    QByteArray input;
    // The program reads one reference per line, so results pair with entries by position. An entry
    // without a verse still sends an empty line.
    for (const QJsonValue& entry : entries)
        input += entry.toObject().value(QLatin1String("verse")).toString().toUtf8() + '\n';
    QProcess process;
    process.start(QStringLiteral(NALEMI_LOOKUP), {QStringLiteral("--json"), translation});
    process.write(input);
    // Signals end of input once the pending bytes are written; a program reading to the end of its
    // input would otherwise wait until the timeout.
    process.closeWriteChannel();
    QList<Lookup> results;
    // A timeout or a non-zero exit gives an empty list, which the callers notice by comparing
    // sizes.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return results;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        // Splitting after the final newline leaves an empty last piece.
        if (line.isEmpty())
            continue;
        const QJsonObject r = QJsonDocument::fromJson(line).object();
        results.append({r.value(QLatin1String("passage")).toString(),
                        r.value(QLatin1String("reference")).toString(),
                        r.value(QLatin1String("valid")).toBool()});
    }
    return results;
}

// The book part of a reference, as the lookup splits it: before the last space.
QString book_of(const QString& reference)
{
    const QString ref = reference.trimmed();
    // The last space, because book names can contain spaces themselves: "1 John 3:16" gives "1
    // John". Text without a space is returned whole.
    const qsizetype space = ref.lastIndexOf(QLatin1Char(' '));
    return space < 0 ? ref : ref.left(space).trimmed();
}

}  // namespace

// QtTest runs initTestCase first, and the other slots rely on the files and book names it leaves
// behind. If it fails, they are not run.
class TestBenchInputs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void flat_translation();
    void lists_look_up_data();
    void lists_look_up();
    void shapes_agree();

private:
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    QTemporaryDir dir;
    // Distinct book names, spelled exactly as in the flat translation.
    QSet<QString> books;
};

void TestBenchInputs::initTestCase()
{
    QVERIFY(dir.isValid());
    QProcess make;
    make.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(MAKE_INPUTS), dir.path(), QStringLiteral("--text-only")});
    QVERIFY2(make.waitForFinished(60000), "make_inputs.py did not finish");
    // The exit code means something only after a normal exit, so both are checked.
    QVERIFY2(make.exitStatus() == QProcess::NormalExit && make.exitCode() == 0,
             make.readAllStandardError().constData());
    for (const QJsonValue& v :
         read_json(path("translation_flat.json")).object().value(QLatin1String("verses")).toArray())
        books.insert(v.toObject().value(QLatin1String("book_name")).toString());
}

void TestBenchInputs::flat_translation()
{
    const QJsonArray verses =
        read_json(path("translation_flat.json")).object().value(QLatin1String("verses")).toArray();
    QCOMPARE(verses.size(), 31102);
    QCOMPARE(books.size(), 66);
    qsizetype total = 0, shortest = 1000, longest = 0;
    for (const QJsonValue& v : verses) {
        const QJsonObject verse = v.toObject();
        // toInt() gives 0 for a missing or non-numeric value, so this catches those too.
        QVERIFY(verse.value(QLatin1String("chapter")).toInt() >= 1);
        QVERIFY(verse.value(QLatin1String("verse")).toInt() >= 1);
        const qsizetype length = verse.value(QLatin1String("text")).toString().size();
        total += length;
        shortest = qMin(shortest, length);
        longest = qMax(longest, length);
    }
    QVERIFY2(shortest >= 4 && longest <= 261,
             qPrintable(QStringLiteral("%1 to %2").arg(shortest).arg(longest)));
    // The count check above rules out dividing by zero. For 31102 verses the bounds put the total
    // between 2488160 and 2861384 characters.
    const double mean = double(total) / double(verses.size());
    QVERIFY2(mean > 80 && mean < 92, qPrintable(QString::number(mean)));
}

void TestBenchInputs::lists_look_up_data()
{
    // Column names and types must match the QFETCH lines in lists_look_up.
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("valid");
    QTest::addColumn<bool>("index_hits");
    QTest::addColumn<int>("not_found");

    // Index hits name a book exactly as the translation does; misses don't,
    // and two of them name books that no translation has.
    QTest::newRow("messages.json") << "messages.json" << 1000 << 992 << true << 0;
    // A passage that isn't found still counts as valid: all 5 are valid, and 2 of them report no
    // passage.
    QTest::newRow("messages_scan.json") << "messages_scan.json" << 5 << 5 << false << 2;
}

void TestBenchInputs::lists_look_up()
{
    QFETCH(QString, list);
    QFETCH(int, entries);
    QFETCH(int, valid);
    QFETCH(bool, index_hits);
    QFETCH(int, not_found);

    const QJsonArray messages = read_json(dir.filePath(list)).array();
    QCOMPARE(messages.size(), entries);
    const QList<Lookup> results = look_up(path("translation_flat.json"), messages);
    QCOMPARE(results.size(), entries);
    int valid_seen = 0, not_found_seen = 0;
    for (const Lookup& r : results) {
        // Invalid entries are skipped here but still pinned by the final count: 1000 entries with
        // 992 valid leaves exactly 8.
        if (!r.valid)
            continue;
        ++valid_seen;
        QVERIFY2(!r.passage.isEmpty(), qPrintable(r.reference));
        // Works both ways: with index_hits true each valid reference must name a known book
        // exactly, and with false none may.
        QVERIFY2(books.contains(book_of(r.reference)) == index_hits, qPrintable(r.reference));
        not_found_seen += r.passage.count(QLatin1String("Passage not found"));
    }
    QCOMPARE(valid_seen, valid);
    QCOMPARE(not_found_seen, not_found);
}

void TestBenchInputs::shapes_agree()
{
    QJsonArray lists = read_json(path("messages.json")).array();
    for (const QJsonValue& entry : read_json(path("messages_scan.json")).array())
        lists.append(entry);
    // The same joined list goes through both translation shapes, so equal positions hold the same
    // request.
    const QList<Lookup> flat = look_up(path("translation_flat.json"), lists);
    const QList<Lookup> nested = look_up(path("translation_nested.json"), lists);
    QCOMPARE(flat.size(), lists.size());
    // Equal sizes keep nested[i] in range below.
    QCOMPARE(nested.size(), flat.size());
    for (qsizetype i = 0; i < flat.size(); ++i) {
        QCOMPARE(nested[i].passage, flat[i].passage);
        QCOMPARE(nested[i].valid, flat[i].valid);
    }
}

// Guiless, so the test needs no display.
QTEST_GUILESS_MAIN(TestBenchInputs)
#include "test_bench_inputs.moc"
