// The verse list is read again when it changes on disk while the window
// runs; a list that does not parse leaves the last good one in use.
#include "tests/gui/gui_test_base.h"

#include <QTest>

#include <cstdio>

class TestVerseListWatch : public GuiTestBase {
    Q_OBJECT

    // Replaces messages.json as a durable save does, through a rename, or
    // rewrites it in place as a plain editor does.
    void put_list(const QByteArray& json, bool by_rename)
    {
        if (!by_rename) {
            write_file("messages.json", json);
            return;
        }
        write_file(".messages.json.new", json);
        QCOMPARE(std::rename(QFile::encodeName(path(".messages.json.new")).constData(),
                             QFile::encodeName(path("messages.json")).constData()),
                 0);
    }

    // A new verse, and whether the box shows `reference`.
    static bool next_verse_shows(VerseWindow& w, const QString& reference)
    {
        QTest::mouseClick(generate_button(w), Qt::LeftButton);
        return verse_label(w)->text().endsWith("- " + reference);
    }

    static void ways_to_write()
    {
        QTest::addColumn<bool>("by_rename");
        QTest::newRow("replaced by a rename") << true;
        QTest::newRow("written in place") << false;
    }

private slots:
    void init()
    {
        reset_app_dir();
        write_fixture_translation("kjv");
        write_settings();
        write_verse_list({"John 3:16"});
    }

    void a_new_list_is_used_from_the_next_verse_data() { ways_to_write(); }
    void a_new_list_is_used_from_the_next_verse()
    {
        QFETCH(bool, by_rename);
        auto w = make_window();
        QVERIFY(verse_label(*w)->text().endsWith("- John 3:16"));
        put_list(R"([{"verse": "Romans 8:28"}])", by_rename);
        QTRY_VERIFY(next_verse_shows(*w, "Romans 8:28"));
        // And only the new list from then on.
        for (int i = 0; i < 5; ++i)
            QVERIFY(next_verse_shows(*w, "Romans 8:28"));
        QVERIFY(messages.isEmpty());
    }

    void a_broken_list_keeps_the_last_good_one_data() { ways_to_write(); }
    void a_broken_list_keeps_the_last_good_one()
    {
        QFETCH(bool, by_rename);
        StdoutCapture out;
        auto w = make_window();
        put_list(R"([{"verse": "Romans 8:28"}, {"verse": )", by_rename);
        const QString line = "Error loading messages.json: it is not a readable verse list; the "
                             "list read before stays in use\n";
        QTRY_VERIFY(out.text().contains(line));
        for (int i = 0; i < 5; ++i)
            QVERIFY(next_verse_shows(*w, "John 3:16"));
        // Other changes in the folder, such as a settings save, read nothing again.
        write_file("settings.json", read_file("settings.json"));
        QVERIFY(!QTest::qWaitFor([&] { return out.text().count(line) > 1; }, 1000));
        QCOMPARE(out.text().count(line), 1);
        QVERIFY(messages.isEmpty());

        // Mended, it comes into use.
        put_list(R"([{"verse": "Psalms 23:1-3"}])", by_rename);
        QTRY_VERIFY(next_verse_shows(*w, "Psalms 23:1-3"));
        QCOMPARE(out.text().count(line), 1);
    }

    // An empty list stopped the timer; a list that appears starts it again.
    void a_list_after_none_starts_the_timer()
    {
        write_file("messages.json", "[]");
        auto w = make_window();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].title, QString("No Verses"));
        QVERIFY(!update_timer(*w)->isActive());
        put_list(R"([{"verse": "Romans 8:28"}])", true);
        QTRY_VERIFY(update_timer(*w)->isActive());
        QVERIFY(next_verse_shows(*w, "Romans 8:28"));
    }
};

QTEST_MAIN(TestVerseListWatch)
#include "test_verse_list_watch.moc"
