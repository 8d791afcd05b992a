// "Save All Verses to Spreadsheet" on a long list: a progress dialog with
// Cancel once it runs longer than its delay; a cancel leaves no new
// file at the chosen path and never a success box.
#include "app/window_test_hooks.h"
#include "tests/common/write_failures.h"
#include "tests/gui/gui_test_base.h"

#include <QAction>
#include <QFileInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Long enough that the whole export takes a few seconds.
constexpr int ENTRIES = 600000;

}  // namespace

class TestExportProgress : public GuiTestBase {
    Q_OBJECT

    // Answers that keep a message box up for a while; kept for as long as
    // the prompts may call them.
    prompts::Hooks slow;

    // What was seen of the progress dialog while the export ran.
    struct Seen {
        bool shown = false;
        QString title;
        QString label;
        int cancel_at_value = -1;
    };

    // Triggers the export and, once the dialog shows a value of at least
    // `cancel_from` (of its maximum 1000), clicks its Cancel button; a
    // negative `cancel_from` lets the export run to its end.
    Seen run_export(VerseWindow& w, int cancel_from)
    {
        Seen seen;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = w.findChild<QProgressDialog*>();
            if (!dialog || !dialog->isVisible())
                return;
            if (!seen.shown) {
                seen.shown = true;
                seen.title = dialog->windowTitle();
                seen.label = dialog->labelText();
            }
            if (cancel_from >= 0 && seen.cancel_at_value < 0 && dialog->value() >= cancel_from) {
                seen.cancel_at_value = dialog->value();
                auto* cancel = dialog->findChild<QPushButton*>();
                if (cancel && cancel->text() == "Cancel")
                    QTest::mouseClick(cancel, Qt::LeftButton);
            }
        });
        poll.start();
        action(w, "export_all_action")->trigger();
        poll.stop();
        return seen;
    }

    void write_list(int entries)
    {
        const QStringList some{"John 3:16", "Psalm 23:1-3", "Romans 8:28", "Psalm 23"};
        QStringList refs;
        refs.reserve(entries);
        // Half of them unknown and all different, so the workbook holds many
        // distinct texts as real lists do, not a few shared ones.
        for (int i = 0; i < entries; ++i)
            refs << (i % 2 ? QStringLiteral("Nowhere %1:1").arg(i) : some[(i / 2) % some.size()]);
        write_verse_list(refs);
    }

private slots:
    void init()
    {
        // A long export here takes well over this on any machine; the
        // default second would make the dialog's showing depend on speed.
        VerseWindow::TestHooks::set_export_progress_after(100);
        reset_app_dir();
        write_fixture_translation("kjv");
        write_settings();
        write_picture("bg_red.jpeg", 400, 300, Qt::red);
    }

    void cancel_leaves_no_new_file_data()
    {
        QTest::addColumn<int>("cancel_from");  // dialog value; 250 and above: writing
        QTest::addColumn<bool>("old_file");
        QTest::newRow("while looking up") << 0 << false;
        QTest::newRow("while writing") << 300 << false;
        QTest::newRow("while writing, over an old file") << 300 << true;
    }
    void cancel_leaves_no_new_file()
    {
        QFETCH(int, cancel_from);
        QFETCH(bool, old_file);
        write_list(ENTRIES);
        if (old_file)
            write_file("verses.xlsx", "the workbook saved last time");
        auto w = make_window();
        QCOMPARE(messages.size(), 0);
        const QStringList entries = write_failures::entries_of(dir->path());
        file_answers << path("verses.xlsx");

        const Seen seen = run_export(*w, cancel_from);
        QVERIFY(seen.shown);
        QCOMPARE(seen.title, QString("Export"));
        QCOMPARE(seen.label, QString("Exporting verses to Spreadsheet..."));
        QVERIFY(seen.cancel_at_value >= cancel_from);
        QVERIFY(messages.isEmpty());
        QCOMPARE(write_failures::entries_of(dir->path()), entries);
        if (old_file)
            QCOMPARE(read_file("verses.xlsx"), QByteArray("the workbook saved last time"));
        else
            QVERIFY(!file_exists("verses.xlsx"));
        QVERIFY(!w->findChild<QProgressDialog*>() ||
                !w->findChild<QProgressDialog*>()->isVisible());
    }

    // QProgressDialog shows itself early once it predicts the whole export
    // to take longer than its minimum duration, and never for a short one.
    void finished_export_succeeds_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("show_after_ms");
        QTest::addColumn<bool>("dialog");
        QTest::newRow("short, no dialog") << 4 << 1000 << false;
        QTest::newRow("long, with the dialog") << ENTRIES << 100 << true;
    }
    void finished_export_succeeds()
    {
        QFETCH(int, entries);
        QFETCH(int, show_after_ms);
        QFETCH(bool, dialog);
        VerseWindow::TestHooks::set_export_progress_after(show_after_ms);
        write_list(entries);
        auto w = make_window();
        file_answers << path("verses.xlsx");
        const Seen seen = run_export(*w, -1);
        QCOMPARE(seen.shown, dialog);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].icon, QMessageBox::Information);
        QCOMPARE(messages[0].title, QString("Export Successful"));
        QVERIFY(read_file("verses.xlsx").startsWith("PK"));
        QVERIFY(QFileInfo(path("verses.xlsx")).size() > (dialog ? 100000 : 1000));
    }

    // The boxes at the end of an export run an event loop of their own: no
    // progress dialog may come up under them, nor after them.
    void no_progress_dialog_outlives_its_export_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("only_current");
        QTest::addColumn<QString>("title");
        QTest::newRow("all verses") << 4 << false << "Export Successful";
        QTest::newRow("current verse") << 4 << true << "Export Successful";
        QTest::newRow("an empty list") << 0 << false << "Export";
    }
    void no_progress_dialog_outlives_its_export()
    {
        QFETCH(int, entries);
        QFETCH(bool, only_current);
        QFETCH(QString, title);
        write_list(entries);
        auto w = make_window();
        messages.clear();
        const auto progress_visible = [&] {
            for (auto* dialog : w->findChildren<QProgressDialog*>())
                if (dialog->isVisible())
                    return true;
            return false;
        };
        // A box that stays up, as a person reading it would keep it, for
        // well past the progress dialog's own show delay.
        bool under_the_box = false;
        slow.message = [&](QMessageBox::Icon icon, const QString& t, const QString& text) {
            messages.append({icon, t, text});
            under_the_box = QTest::qWaitFor(progress_visible, 2500);
        };
        slow.file = [&](const QString&, const QString&) { return path("verses.xlsx"); };
        prompts::set_hooks(&slow);
        action(*w, only_current ? "export_current_action" : "export_all_action")->trigger();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].title, title);
        QVERIFY(!under_the_box);
        QVERIFY(!QTest::qWaitFor(progress_visible, 1500));
    }
};

QTEST_MAIN(TestExportProgress)
#include "test_export_progress.moc"
