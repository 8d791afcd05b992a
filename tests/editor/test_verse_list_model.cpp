// The editor's model: loading, undoable edits, reordering and lossless saving.
#include "editor/verse_list_file.h"
#include "editor/verse_list_model.h"
#include "tests/common/no_hang.h"
#include "tests/editor/editor_fixtures.h"

// The verse library reads the file; the editor's headers bring no JSON reader in.
#if defined(RAPIDJSON_RAPIDJSON_H_)
#error "a header of the verse editor's model includes RapidJSON"
#endif

#include <QFileInfo>
#include <QMimeData>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// One-letter verses let order_of() spell the list as a word, so a move reads as ABCDE becoming
// BACDE. They are not real references, and the model has to list them all the same.
const QByteArray FIVE =
    R"([{"verse": "A"}, {"verse": "B"}, {"verse": "C"}, {"verse": "D"}, {"verse": "E"}])";

// Joins the texts in row order without a separator. An entry with no verse text adds nothing to
// the result, so tests with such entries check rowCount() or the JSON instead.
QString order_of(const VerseListModel& model)
{
    QString s;
    for (int r = 0; r < model.rowCount(); ++r)
        s += model.verse_at(r);
    return s;
}

}  // namespace

// Most tests write messages.json, load it into a fresh model, change the list through the model's
// methods, and compare either the row order or the bytes on disk. The tests share one directory
// and one path, so they rely on init() to clear what the previous one left.
class TestVerseListModel : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir;
    QString path;

    // Writes the bytes first and then loads them, so false means that either step failed. Missing
    // and Unparsable count as failure here; tests that expect those results call model.load()
    // themselves.
    bool load(VerseListModel& model, const QByteArray& bytes)
    {
        return fixtures::write_file(dir.path(), QStringLiteral("messages.json"), bytes) &&
               model.load(path).status == VerseListModel::LoadStatus::Loaded;
    }
    // Reads the file and not the model, so a comparison with it proves what save() really wrote.
    QByteArray saved() { return fixtures::read_file(dir.path(), QStringLiteral("messages.json")); }

private slots:
    // Qt Test runs this before each test function and also before each data row, so rows don't see
    // each other's files.
    void init()
    {
        QVERIFY(dir.isValid());
        path = QDir(dir.path()).filePath(QStringLiteral("messages.json"));
        // Files and directories need separate passes: QFile::remove() does not delete a directory,
        // and some tests put one where messages.json belongs.
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(QDir(dir.path()).filePath(name));
        // Without NoDotAndDotDot the names would include "..", and removeRecursively() would then
        // start on the parent of the temporary directory.
        for (const QString& name : QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            QDir(QDir(dir.path()).filePath(name)).removeRecursively();
    }

    // Unknown members keep their order and exact values; the layout is two
    // spaces per level, non-ASCII written as it is.
    void save_round_trip_keeps_members_and_order()
    {
        VerseListModel model;
        // The list starts with a UTF-8 byte order mark, which must be accepted on loading and is
        // absent from the expected output. It sits in an ordinary literal because raw literals do
        // not process escapes.
        QVERIFY(load(model,
                     "\xEF\xBB\xBF"
                     R"([{"z": 1, "verse": "John 3:16", "tags": ["a", {"b": null}], "n": -0.5,)"
                     R"( "big": 12345678901234567890, "on": true, "odd": NaN, "e": {}, "l": []},)"
                     R"( {"verse": 3, "x": [1.50, 1E2, 0e40, -Infinity]},)"
                     R"( "just text", 7, {"note": "no verse here"}])"));
        // Array elements that are not objects, such as the string and the 7, still take a row,
        // since dropping them would lose them on saving.
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(model.verse_at(0), QStringLiteral("John 3:16"));
        QVERIFY(!model.entry_at(1).has_verse_text());  // a number is no reference
        QVERIFY(model.verse_at(2).isEmpty());
        QVERIFY(!model.is_modified());

        QString error;
        QVERIFY2(model.save(&error), qPrintable(error));
        // Numbers are compared as text: 1.50 keeps its zero, 1E2 its exponent, and
        // 12345678901234567890 its last digits, which a double could not hold. Empty containers
        // stay on one line, and the output ends with a newline.
        const QByteArray expected = R"([
  {
    "z": 1,
    "verse": "John 3:16",
    "tags": [
      "a",
      {
        "b": null
      }
    ],
    "n": -0.5,
    "big": 12345678901234567890,
    "on": true,
    "odd": NaN,
    "e": {},
    "l": []
  },
  {
    "verse": 3,
    "x": [
      1.50,
      1E2,
      0e40,
      -Infinity
    ]
  },
  "just text",
  7,
  {
    "note": "no verse here"
  }
]
)";
        QCOMPARE(saved(), expected);
    }

    void edit_replaces_only_the_verse()
    {
        VerseListModel model;
        QVERIFY(load(
            model,
            R"([{"a": 1, "verse": "John 3:16", "b": [2]}, {"note": "x"}, "text", {"verse": 5}])"));
        // The four edits meet four shapes of entry: a verse replaced in its place between a and b,
        // a verse appended to an object without one, a bare string turned into an object, and a
        // number replaced by text.
        QVERIFY(model.set_verse(0, QStringLiteral("Psalm 23:1")));
        QVERIFY(model.set_verse(1, QStringLiteral("Genesis 1:1")));
        QVERIFY(model.set_verse(2, QStringLiteral("John 1:1")));
        QVERIFY(model.set_verse(3, QStringLiteral("John 1:2")));
        QVERIFY(!model.set_verse(0, QStringLiteral("Psalm 23:1")));  // unchanged text is no step
        // Five calls give four steps: edits to different rows are not merged, and the repeated
        // text adds none.
        QCOMPARE(model.undo_stack()->count(), 4);
        QVERIFY(model.save());
        const VerseListParse back = parse_verse_list(saved());
        QVERIFY(back.ok);
        // Both sides pass through the same writer, so the comparison covers members and their
        // order and does not depend on how the literal is laid out.
        QCOMPARE(
            write_verse_list(back.entries),
            write_verse_list(parse_verse_list(R"([{"a": 1, "verse": "Psalm 23:1", "b": [2]},)"
                                              R"( {"note": "x", "verse": "Genesis 1:1"},)"
                                              R"( {"verse": "John 1:1"}, {"verse": "John 1:2"}])")
                                 .entries));
    }

    // The main window reads the last of duplicate names, so that is the one shown and edited.
    void duplicate_verse_members()
    {
        VerseListModel model;
        QVERIFY(load(model, R"([{"verse": "Old 1:1", "x": 0, "verse": "John 3:16"}])"));
        QCOMPARE(model.verse_at(0), QStringLiteral("John 3:16"));
        QVERIFY(model.set_verse(0, QStringLiteral("John 3:17")));
        // The earlier duplicate keeps its old text and its place. Dropping or updating it would
        // change more of the file than the user edited.
        QCOMPARE(model.to_json(), QByteArray(R"([
  {
    "verse": "Old 1:1",
    "x": 0,
    "verse": "John 3:17"
  }
]
)"));
    }

    void non_ascii_is_written_as_utf8()
    {
        VerseListModel model;
        // Gives the model a path to save to although no file exists there yet.
        model.start_new_list(path);
        // The texts need two, three and four bytes per character in UTF-8. The dove lies outside
        // the basic plane, so QString holds it as a surrogate pair, and the last text has quotes
        // and a backslash that JSON must escape.
        const QString texts[] = {QStringLiteral("Éxodo 20:3"), QStringLiteral("创世记 1:1"),
                                 QStringLiteral("Псалом 23:1 \U0001F54A"),
                                 QStringLiteral("Quote \"1\":2\\")};
        for (const QString& t : texts)
            model.add_entry(model.rowCount(), t);
        QVERIFY(model.save());
        const QByteArray bytes = saved();
        QVERIFY(!bytes.contains("\\u"));
        QVERIFY(bytes.contains(QStringLiteral("创世记 1:1").toUtf8()));
        // A second model reads the file back, so escaping is checked in both directions.
        VerseListModel again;
        QCOMPARE(again.load(path).status, VerseListModel::LoadStatus::Loaded);
        QCOMPARE(again.rowCount(), 4);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(again.verse_at(i), texts[i]);
    }

    void add_remove_undo_redo()
    {
        VerseListModel model;
        QVERIFY(
            load(model,
                 R"([{"verse": "A", "keep": {"deep": [1, 2]}}, {"verse": "B"}, {"verse": "C"}])"));
        // The serialised form also covers the nested "keep" member, which order_of() would not
        // notice.
        const QByteArray original = model.to_json();

        model.add_entry(1, QStringLiteral("X"));
        model.add_entry(99, QStringLiteral("Z"));  // past the end appends
        QCOMPARE(order_of(model), QStringLiteral("AXBCZ"));
        // Rows are numbered as they stand before the removal, and the repeated 0 counts once: A
        // and C leave AXBCZ. If A went first and 3 were then applied to XBCZ, Z would be lost
        // instead of C.
        QVERIFY(model.remove_rows_list({0, 3, 0}));
        QCOMPARE(order_of(model), QStringLiteral("XBZ"));
        // With no valid row in the request nothing is removed, and the result says so.
        QVERIFY(!model.remove_rows_list({7}));
        QVERIFY(model.is_modified());

        QUndoStack* undo = model.undo_stack();
        undo->undo();
        QCOMPARE(order_of(model), QStringLiteral("AXBCZ"));
        // Two more undos take back the two additions; the removal was the third step.
        undo->undo();
        undo->undo();
        QCOMPARE(model.to_json(), original);  // removed entries come back with their members
        QVERIFY(!model.is_modified());
        undo->redo();
        undo->redo();
        undo->redo();
        QCOMPARE(order_of(model), QStringLiteral("XBZ"));

        // Saving makes the current step the clean one. Undoing past it makes the list differ from
        // the file, so it counts as modified again.
        QVERIFY(model.save());
        QVERIFY(!model.is_modified());
        undo->undo();
        QVERIFY(model.is_modified());
    }

    // Adding an entry and typing its text is one step; left blank it is taken back for good.
    void new_entry_and_its_text_are_one_step()
    {
        VerseListModel model;
        QVERIFY(load(model, FIVE));
        // Added without a text, the row stays pending until set_verse() fills it or
        // abandon_new_entry() takes it back.
        model.add_entry(2);
        QCOMPARE(model.pending_new_row(), 2);
        QVERIFY(model.set_verse(2, QStringLiteral("N")));
        QCOMPARE(model.pending_new_row(), -1);
        // The text joined the step that added the row. As two steps, the first undo would leave a
        // blank row behind.
        QCOMPARE(model.undo_stack()->count(), 1);
        model.undo_stack()->undo();
        QCOMPARE(order_of(model), QStringLiteral("ABCDE"));
        model.undo_stack()->redo();
        QCOMPARE(order_of(model), QStringLiteral("ABNCDE"));

        model.add_entry(0);
        model.abandon_new_entry();
        QCOMPARE(model.rowCount(), 6);
        QCOMPARE(order_of(model), QStringLiteral("ABNCDE"));
        // A plain undo would leave the blank row waiting to be redone, so abandoning must also
        // remove it from the history. The one step left is the earlier addition of N.
        QVERIFY(!model.undo_stack()->canRedo());
        QCOMPARE(model.undo_stack()->count(), 1);
    }

    // The destination is a gap in the list as it stands before the move: 0 is above the first row
    // and 5 is below the last.
    void move_rows_to_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<int>("dest");
        QTest::addColumn<QString>("order");  // empty: nothing moves
        QTest::newRow("one up") << QList<int>{1} << 0 << "BACDE";
        QTest::newRow("first to end") << QList<int>{0} << 5 << "BCDEA";
        QTest::newRow("last to front") << QList<int>{4} << 0 << "EABCD";
        // Gap 4 lies between D and E. Taking out A and C leaves BDE, where that gap is now at 2,
        // so the result is BDACE.
        QTest::newRow("gap block down") << QList<int>{0, 2} << 4 << "BDACE";
        // The rows are given as 4, 3 but land as D, E: a block keeps its list order whatever the
        // order of selection.
        QTest::newRow("block to front") << QList<int>{4, 3} << 0 << "DEABC";
        // Gap 2 lies between B and C. B stays where it is and D is drawn up to it, which gives
        // ABDCE.
        QTest::newRow("around a kept row") << QList<int>{1, 3} << 2 << "ABDCE";
        QTest::newRow("onto itself") << QList<int>{2} << 2 << "";
        // Gaps 2 and 3 both border row 2, so either one leaves the order as it was and must not
        // create an undo step.
        QTest::newRow("just below itself") << QList<int>{2} << 3 << "";
        QTest::newRow("out of range") << QList<int>{5} << 0 << "";
    }

    void move_rows_to()
    {
        QFETCH(QList<int>, rows);
        QFETCH(int, dest);
        QFETCH(QString, order);
        VerseListModel model;
        QVERIFY(load(model, FIVE));
        const bool moved = model.move_rows_to(std::vector<int>(rows.begin(), rows.end()), dest);
        QCOMPARE(moved, !order.isEmpty());
        QCOMPARE(order_of(model), order.isEmpty() ? QStringLiteral("ABCDE") : order);
        // A refused move adds no step, so there is nothing to undo in those rows.
        if (moved) {
            model.undo_stack()->undo();
            QCOMPARE(order_of(model), QStringLiteral("ABCDE"));
            model.undo_stack()->redo();
            QCOMPARE(order_of(model), order);
        }
    }

    void shift_rows_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<int>("delta");
        QTest::addColumn<QString>("order");
        QTest::newRow("up") << QList<int>{1} << -1 << "BACDE";
        QTest::newRow("down") << QList<int>{3} << 1 << "ABCED";
        // Unlike a move to a gap, a shift does not gather the rows: B and D each go down one
        // place, which gives ACBED.
        QTest::newRow("two apart down") << QList<int>{1, 3} << 1 << "ACBED";
        QTest::newRow("pair up") << QList<int>{2, 1} << -1 << "BCADE";
        // The shift is all or nothing. C could go up, but A is already at the top, so neither
        // moves.
        QTest::newRow("top cannot go up") << QList<int>{0, 2} << -1 << "";
        QTest::newRow("bottom cannot go down") << QList<int>{4} << 1 << "";
    }

    void shift_rows()
    {
        QFETCH(QList<int>, rows);
        QFETCH(int, delta);
        QFETCH(QString, order);
        VerseListModel model;
        QVERIFY(load(model, FIVE));
        QCOMPARE(model.shift_rows(std::vector<int>(rows.begin(), rows.end()), delta),
                 !order.isEmpty());
        QCOMPARE(order_of(model), order.isEmpty() ? QStringLiteral("ABCDE") : order);
    }

    // Selection and the current item stay on the entry that moved.
    void moves_carry_persistent_indexes()
    {
        VerseListModel model;
        QVERIFY(load(model, FIVE));
        // A persistent index follows its entry only if the model announces the move as such; a
        // model reset would make it invalid, and its row would become -1.
        QPersistentModelIndex c(model.index(2));
        QVERIFY(model.move_rows_to({2}, 0));
        QCOMPARE(c.row(), 0);
        model.undo_stack()->undo();
        QCOMPARE(c.row(), 2);
        QCOMPARE(c.data().toString(), QStringLiteral("C"));
    }

    void drag_payload_moves_rows()
    {
        VerseListModel model;
        QVERIFY(load(model, FIVE));
        // mimeData() hands ownership to the caller, hence the unique_ptr.
        std::unique_ptr<QMimeData> data(model.mimeData({model.index(0), model.index(2)}));
        // Row 4 with an invalid parent means a drop between top-level rows, above the present row
        // 4.
        QVERIFY(model.canDropMimeData(data.get(), Qt::MoveAction, 4, 0, QModelIndex()));
        QVERIFY(model.dropMimeData(data.get(), Qt::MoveAction, 4, 0, QModelIndex()));
        QCOMPARE(order_of(model), QStringLiteral("BDACE"));
        // The drop does the whole move itself, as one undo step, and not as an insertion followed
        // by a removal.
        QCOMPARE(model.undo_stack()->count(), 1);

        // Rows dragged out of another editor's list mean nothing here.
        VerseListModel other;
        // The load() helper writes messages.json, so the second list gets a file of its own.
        QVERIFY(fixtures::write_file(dir.path(), QStringLiteral("other.json"), FIVE));
        QCOMPARE(other.load(QDir(dir.path()).filePath(QStringLiteral("other.json"))).status,
                 VerseListModel::LoadStatus::Loaded);
        // Row 0 exists in both models, so a row number alone would look valid; the payload must
        // also tell which model it came from.
        std::unique_ptr<QMimeData> foreign(other.mimeData({other.index(0)}));
        QVERIFY(!model.canDropMimeData(foreign.get(), Qt::MoveAction, 3, 0, QModelIndex()));
        QVERIFY(!model.dropMimeData(foreign.get(), Qt::MoveAction, 3, 0, QModelIndex()));
        QCOMPARE(order_of(model), QStringLiteral("BDACE"));
    }

    // The first column says whether the file exists when the model loads, the second what happens
    // to it before the check.
    void changed_on_disk_data()
    {
        QTest::addColumn<bool>("had_file");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("changed");
        QTest::newRow("untouched") << true << "none" << false;
        // What counts is the content: a rewrite with equal bytes is no change, even if it gives
        // the file a new time stamp.
        QTest::newRow("rewritten with the same bytes") << true << "same bytes" << false;
        // Written at once, so the time stamp may well not move.
        QTest::newRow("same length, other bytes") << true << "same length" << true;
        QTest::newRow("removed") << true << "removed" << true;
        QTest::newRow("replaced by a directory") << true << "directory" << true;
        QTest::newRow("still no file") << false << "none" << false;
        // Here "same bytes" writes FIVE where the model had found no file, so it counts as a
        // change.
        QTest::newRow("created meanwhile") << false << "same bytes" << true;
    }

    void changed_on_disk()
    {
        QFETCH(bool, had_file);
        QFETCH(QString, change);
        QFETCH(bool, changed);
        if (had_file)
            QVERIFY(fixtures::write_file(dir.path(), QStringLiteral("messages.json"), FIVE));
        VerseListModel model;
        // The outcome is not checked because some rows start with no file, and a missing file is
        // also a state to compare against.
        model.load(path);
        QVERIFY(!model.changed_on_disk());
        // Swapping one letter keeps the length, so neither the size nor, perhaps, the time stamp
        // gives the change away.
        QByteArray other = FIVE;
        other.replace("\"C\"", "\"X\"");
        if (change == QLatin1String("same bytes"))
            QVERIFY(fixtures::write_file(dir.path(), QStringLiteral("messages.json"), FIVE));
        else if (change == QLatin1String("same length"))
            QVERIFY(fixtures::write_file(dir.path(), QStringLiteral("messages.json"), other));
        else if (change == QLatin1String("removed"))
            QVERIFY(QFile::remove(path));
        else if (change == QLatin1String("directory"))
            QVERIFY(QFile::remove(path) && QDir(dir.path()).mkdir(QStringLiteral("messages.json")));
        QCOMPARE(model.changed_on_disk(), changed);
    }

    // Two editors on one file: each save is what the other compares against.
    void saves_and_reloads_track_the_file()
    {
        VerseListModel a;
        VerseListModel b;
        QVERIFY(load(a, FIVE));
        // The second model loads the path directly, since the helper would write the file again.
        QCOMPARE(b.load(path).status, VerseListModel::LoadStatus::Loaded);
        a.add_entry(0, QStringLiteral("John 3:16"));
        QVERIFY(a.save());
        QVERIFY(!a.changed_on_disk());
        QVERIFY(b.changed_on_disk());

        b.add_entry(5, QStringLiteral("Psalm 23:1"));
        QString error;
        // The reload drops the unsaved Psalm 23:1 and takes the list from the file.
        QVERIFY2(b.reload(&error), qPrintable(error));
        QCOMPARE(order_of(b), QStringLiteral("John 3:16ABCDE"));
        QVERIFY(!b.is_modified());
        // Old steps refer to rows of the list before the reload and could not be undone on the new
        // one, so the history has to be empty.
        QVERIFY(!b.undo_stack()->canUndo());
        QVERIFY(!b.changed_on_disk());

        b.set_verse(1, QStringLiteral("Z"));
        QVERIFY(b.save());
        QVERIFY(a.changed_on_disk());
        QVERIFY(!b.changed_on_disk());
    }

    void reload_of_a_bad_file_keeps_the_list_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("as_directory");
        QTest::newRow("unparsable") << QByteArray("[{\"verse\": ") << false;
        // A directory in the file's place cannot be read as a file even by root, whom permission
        // bits would not stop. The bytes column is not used in this row.
        QTest::newRow("unreadable") << QByteArray() << true;
    }

    void reload_of_a_bad_file_keeps_the_list()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, as_directory);
        VerseListModel model;
        QVERIFY(load(model, FIVE));
        // An unsaved entry is added so that the test shows a failed reload keeps pending work too.
        model.add_entry(5, QStringLiteral("F"));
        if (as_directory)
            QVERIFY(QFile::remove(path) && QDir(dir.path()).mkdir(QStringLiteral("messages.json")));
        else
            QVERIFY(fixtures::write_file(dir.path(), QStringLiteral("messages.json"), bytes));
        QString error;
        QVERIFY(!model.reload(&error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(order_of(model), QStringLiteral("ABCDEF"));
        QVERIFY(model.is_modified());
        // The bad file must not become the new basis for comparison; otherwise a later save could
        // overwrite it without notice.
        QVERIFY(model.changed_on_disk());
    }

    // A FIFO or /dev/zero as the list: unreadable at once, never waited on
    // or read without end.
    void special_files_are_unreadable()
    {
        for (const char* kind : {"fifo", "zero"}) {
            // The second pass has to clear the FIFO left by the first. In the first pass there may
            // be nothing to remove, which is fine too.
            QVERIFY(QFile::remove(path) || !QFileInfo::exists(path));
            const QByteArray native = QFile::encodeName(path);
            // Both calls return 0 on success, so one comparison covers them.
            QCOMPARE(kind == QByteArray("fifo") ? mkfifo(native.constData(), 0600)
                                                : symlink("/dev/zero", native.constData()),
                     0);
            VerseListModel model;
            // This must be in place before load(): opening a FIFO for reading blocks while it has
            // no writer, and released() later tells whether the guard had to step in.
            no_hang::FifoRelease release(path);
            const VerseListModel::LoadOutcome outcome = model.load(path);
            QVERIFY2(!release.released(), "the editor waited on the FIFO");
            QCOMPARE(outcome.status, VerseListModel::LoadStatus::Unreadable);
            QCOMPARE(outcome.error, path + " is not a regular file.");
        }
    }

    // Owners destroy their children after their own members are gone, so a
    // model being destroyed must not call anyone back.
    void destruction_notifies_nobody()
    {
        // Held by a pointer so that the test decides when destruction happens, while the
        // connections are still in place.
        auto model = std::make_unique<VerseListModel>();
        QVERIFY(load(*model, FIVE));
        // An addition taken back leaves a step to redo, so the history is not empty and a stack
        // that announced its own clearing would be noticed.
        model->add_entry(0, QStringLiteral("John 3:16"));
        model->undo_stack()->undo();
        int calls = 0;
        QUndoStack* undo = model->undo_stack();
        auto count = [&calls] { ++calls; };
        connect(undo, &QUndoStack::indexChanged, this, count);
        connect(undo, &QUndoStack::cleanChanged, this, count);
        connect(undo, &QUndoStack::canUndoChanged, this, count);
        connect(undo, &QUndoStack::canRedoChanged, this, count);
        connect(model.get(), &QAbstractItemModel::modelReset, this, count);
        // The undo pointer is not used after this line, since the stack belongs to the model.
        model.reset();
        QCOMPARE(calls, 0);
    }

    void missing_file_is_an_empty_list()
    {
        VerseListModel model;
        // Missing differs from Unparsable: there is no content to protect, so the later save is
        // allowed to create the file.
        QCOMPARE(model.load(path).status, VerseListModel::LoadStatus::Missing);
        QCOMPARE(model.rowCount(), 0);
        model.add_entry(0, QStringLiteral("John 3:16"));
        QVERIFY(model.save());
        QCOMPARE(saved(), QByteArray("[\n  {\n    \"verse\": \"John 3:16\"\n  }\n]\n"));
    }

    // Literals the parser refuses as too big (1e309 and beyond) are valid
    // JSON: the list loads, and saving writes them back as they were.
    void huge_numbers_are_kept_as_written()
    {
        // A 7 and 399 zeros make a plain 400-digit integer, far above the largest double of about
        // 1.8e308, without any exponent.
        const QByteArray digits = "7" + QByteArray(399, '0');
        VerseListModel model;
        // The array mixes numbers too big for a double with near cases: 0e400 is just zero, 1e308
        // still fits, and the quoted "1e400" is a string that must keep its quotes.
        QVERIFY(load(
            model,
            R"([{"verse": "John 3:16", "n": 1e400, "m": [-1e309, 1E+999, 0e400, 1e308, "1e400"]},)"
            R"( {"verse": "Psalm 23:1", "d": )" +
                digits + "}]"));
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.verse_at(0), QStringLiteral("John 3:16"));
        QCOMPARE(model.verse_at(1), QStringLiteral("Psalm 23:1"));
        model.add_entry(2, QStringLiteral("Genesis 1:1"));
        QString error;
        QVERIFY2(model.save(&error), qPrintable(error));
        QCOMPARE(saved(), QByteArray(R"([
  {
    "verse": "John 3:16",
    "n": 1e400,
    "m": [
      -1e309,
      1E+999,
      0e400,
      1e308,
      "1e400"
    ]
  },
  {
    "verse": "Psalm 23:1",
    "d": )" + digits + R"(
  },
  {
    "verse": "Genesis 1:1"
  }
]
)"));
    }

    // A fault after such a number is reported where it is in the file.
    void fault_after_a_huge_number_names_its_place()
    {
        const VerseListParse big = parse_verse_list("[1e400, -1e999,\n  {\"verse\": x}]");
        const VerseListParse plain = parse_verse_list("[1e300, -1e300,\n  {\"verse\": x}]");
        QVERIFY(!big.ok);
        // On the second line two spaces, the brace, the seven characters of "verse" in quotes, the
        // colon and a space fill columns 1 to 12, so the stray x is at column 13.
        QVERIFY2(big.error.contains(QStringLiteral("line 2, column 13")), qPrintable(big.error));
        // The two inputs match in length character for character, so the whole message must be
        // equal and not just the position.
        QCOMPARE(big.error, plain.error);
    }

    void unparsable_file_is_left_untouched_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("trailing comma") << QByteArray(R"([{"verse": "John 3:16"},])");
        QTest::newRow("truncated") << QByteArray(R"([{"verse": "John 3:16"})");
        // An empty file is not a missing one: it fails to parse, and the model must then refuse to
        // save over it.
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("top level object") << QByteArray(R"({"verse": "John 3:16"})");
        QTest::newRow("invalid utf-8") << QByteArray("[{\"verse\": \"Jo\xFF\xFEn 3:16\"}]");
        QTest::newRow("huge number and a fault")
            << QByteArray(R"([{"verse": "John 3:16", "n": 1e400},])");
        // The length is given because the text would otherwise end at the NUL and leave a valid
        // empty list.
        QTest::newRow("text after a NUL") << QByteArray("[]\0[]", 5);
        // The brackets balance, so nothing but the depth of 600 can be the reason for refusal.
        QTest::newRow("nested too deeply") << QByteArray(600, '[') + QByteArray(600, ']');
    }

    void unparsable_file_is_left_untouched()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(fixtures::write_file(dir.path(), QStringLiteral("messages.json"), bytes));
        VerseListModel model;
        const VerseListModel::LoadOutcome outcome = model.load(path);
        QCOMPARE(outcome.status, VerseListModel::LoadStatus::Unparsable);
        QVERIFY(!outcome.error.isEmpty());
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(!model.is_modified());
        // The model still accepts edits after a failed load; it is save() that refuses, so that
        // the unread file is not replaced by this one entry.
        model.add_entry(0, QStringLiteral("John 3:16"));
        QString error;
        QVERIFY(!model.save(&error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(saved(), bytes);
        // No other file may be left in the directory either, such as a temporary one from a
        // refused save.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("messages.json")});
    }

    // A backup never replaces an older one.
    void backups_get_fresh_names()
    {
        const QByteArray first = "[broken";
        QVERIFY(fixtures::write_file(dir.path(), QStringLiteral("messages.json"), first));
        QString error;
        const QString b1 = keep_backup(path, &error);
        QCOMPARE(b1, path + QStringLiteral(".bak"));
        QCOMPARE(fixtures::read_file(dir.path(), QStringLiteral("messages.json.bak")), first);

        QVERIFY(fixtures::write_file(dir.path(), QStringLiteral("messages.json"), "{second"));
        const QString b2 = keep_backup(path, &error);
        // A second backup of the same content still needs its own name, even when it follows the
        // previous one at once.
        const QString b3 = keep_backup(path, &error);
        QVERIFY(b2.startsWith(path + QLatin1Char('.')) && b2.endsWith(QStringLiteral(".bak")));
        QVERIFY(!b3.isEmpty());
        QVERIFY(b2 != b1 && b3 != b2);
        // The first backup is read again to show that the later ones did not write over it.
        QCOMPARE(fixtures::read_file(dir.path(), QStringLiteral("messages.json.bak")), first);
        QCOMPARE(fixtures::read_file(dir.path(), QFileInfo(b2).fileName()), QByteArray("{second"));

        // With no source file there is nothing to copy: the returned name is empty and the error
        // is set.
        QVERIFY(keep_backup(QDir(dir.path()).filePath(QStringLiteral("absent.json")), &error)
                    .isEmpty());
        QVERIFY(!error.isEmpty());
    }

    void failed_save_keeps_changes_pending()
    {
        VerseListModel model;
        // Naming a path in an absent directory succeeds, so the failure comes when save() tries to
        // write.
        model.start_new_list(
            QDir(dir.path()).filePath(QStringLiteral("no_such_dir/messages.json")));
        model.add_entry(0, QStringLiteral("John 3:16"));
        QString error;
        QVERIFY(!model.save(&error));
        QVERIFY(!error.isEmpty());
        // The clean mark may be set only after the write has succeeded; otherwise the editor would
        // treat lost changes as saved.
        QVERIFY(model.is_modified());
    }
};

QTEST_MAIN(TestVerseListModel)
#include "test_verse_list_model.moc"
