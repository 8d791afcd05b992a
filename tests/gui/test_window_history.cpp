// The run's verse history through the window: Alt+Left and Alt+Right, the
// "+" and tray entries, the update timer and Generate Verse while stepped
// back, and the outputs acting on the verse shown.
#include "tests/gui/gui_test_base.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QProcess>
#include <QTest>

namespace {

// What the window shows: the verse box's text, the current verse and the
// picture's colour.
struct Shown {
    QString text;
    QString passage;
    QRgb picture;
    bool operator==(const Shown& o) const
    {
        return text == o.text && passage == o.passage && picture == o.picture;
    }
};

QRgb picture_colour(const VerseWindow& w)
{
    const QImage image = wallpaper_label(w)->pixmap().toImage();
    if (image.isNull())
        return 0;
    // Solid pictures: one pixel away from the verse box tells the colour,
    // rounded so that JPEG noise does not matter.
    const QRgb p = image.pixel(4, 4);
    auto round = [](int c) { return c < 128 ? 0 : 255; };
    return qRgb(round(qRed(p)), round(qGreen(p)), round(qBlue(p)));
}

Shown shown(const VerseWindow& w)
{
    return {verse_label(w)->text(), Hooks::current_passage_text(w).value_or(QString()),
            picture_colour(w)};
}

char* describe(const Shown& s)
{
    return QTest::toString(QString("%1 | %2 | #%3")
                               .arg(s.text, s.passage)
                               .arg(s.picture & 0xffffff, 6, 16, QChar('0')));
}

}  // namespace

namespace QTest {
template <>
char* toString(const Shown& s)
{
    return describe(s);
}
}  // namespace QTest

class TestWindowHistory : public GuiTestBase {
    Q_OBJECT

    std::unique_ptr<VerseWindow> active_window()
    {
        auto w = make_window();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("the window did not become active");
        // A focused button takes plain arrow keys; the history keys must
        // still reach the window.
        generate_button(*w)->setFocus();
        return w;
    }

    // The start-up verse and `more` generated ones, as each was shown.
    QList<Shown> generate(VerseWindow& w, int more)
    {
        QList<Shown> seen{shown(w)};
        for (int i = 0; i < more; ++i) {
            QTest::mouseClick(generate_button(w), Qt::LeftButton);
            picture_settled(w);
            seen << shown(w);
        }
        return seen;
    }

    // A step shows its verse with its picture: a timeout shows in what follows.
    void alt(VerseWindow& w, Qt::Key key)
    {
        QTest::keyClick(&w, key, Qt::AltModifier);
        picture_settled(w);
    }
    void trigger(VerseWindow& w, const QString& name)
    {
        action(w, qPrintable(name))->trigger();
        picture_settled(w);
    }

private slots:
    void init()
    {
        reset_app_dir();
        write_fixture_translation("kjv");
        write_settings();
        write_verse_list({"John 3:16", "Psalm 23:1", "Romans 8:28"});
        // Three pictures: two verses in a row never share one.
        write_picture("bg_red.jpeg", 64, 48, Qt::red);
        write_picture("bg_green.jpeg", 64, 48, Qt::green);
        write_picture("bg_blue.jpeg", 64, 48, Qt::blue);
    }

    void keys_step_back_and_forward()
    {
        auto w = active_window();
        const QList<Shown> seen = generate(*w, 4);
        alt(*w, Qt::Key_Right);  // at the newest: nothing to go to
        QCOMPARE(shown(*w), seen[4]);
        for (int i = 3; i >= 0; --i) {
            alt(*w, Qt::Key_Left);
            QCOMPARE(shown(*w), seen[i]);
            QVERIFY(verse_box_centred(*w));
        }
        alt(*w, Qt::Key_Left);  // the oldest stays
        QCOMPARE(shown(*w), seen[0]);
        for (int i = 1; i <= 4; ++i) {
            alt(*w, Qt::Key_Right);
            QCOMPARE(shown(*w), seen[i]);
        }
        alt(*w, Qt::Key_Right);  // the newest stays
        QCOMPARE(shown(*w), seen[4]);
    }

    void menu_and_tray_entries_step_data()
    {
        QTest::addColumn<QString>("back");
        QTest::addColumn<QString>("forward");
        QTest::newRow("+ menu") << "previous_verse_action"
                                << "next_verse_action";
        QTest::newRow("tray menu") << "tray_previous_action"
                                   << "next_verse_action";
    }

    void menu_and_tray_entries_step()
    {
        QFETCH(QString, back);
        QFETCH(QString, forward);
        auto w = make_window();
        const Shown start = shown(*w);
        trigger(*w, back);  // nothing before the first verse
        QCOMPARE(shown(*w), start);
        const QList<Shown> seen = generate(*w, 2);
        trigger(*w, back);
        QCOMPARE(shown(*w), seen[1]);
        trigger(*w, back);
        QCOMPARE(shown(*w), seen[0]);
        trigger(*w, forward);
        QCOMPARE(shown(*w), seen[1]);
    }

    void generate_while_stepped_back_adds_at_the_end()
    {
        auto w = active_window();
        const QList<Shown> seen = generate(*w, 2);
        alt(*w, Qt::Key_Left);
        alt(*w, Qt::Key_Left);
        QCOMPARE(shown(*w), seen[0]);
        QTest::mouseClick(generate_button(*w), Qt::LeftButton);
        QVERIFY(picture_settled(*w));
        const Shown newest = shown(*w);
        alt(*w, Qt::Key_Right);  // it is the newest
        QCOMPARE(shown(*w), newest);
        // Every earlier verse is still there, in order.
        for (int i = 2; i >= 0; --i) {
            alt(*w, Qt::Key_Left);
            QCOMPARE(shown(*w), seen[i]);
        }
        alt(*w, Qt::Key_Left);
        QCOMPARE(shown(*w), seen[0]);
        for (int i = 0; i < 3; ++i)
            alt(*w, Qt::Key_Right);
        QCOMPARE(shown(*w), newest);
    }

    void update_timer_goes_on_while_stepped_back()
    {
        auto w = active_window();
        const QList<Shown> seen = generate(*w, 2);
        QTimer* timer = update_timer(*w);
        QVERIFY(timer->isActive());
        const int remaining = timer->remainingTime();
        alt(*w, Qt::Key_Left);
        QCOMPARE(shown(*w), seen[1]);
        // Not paused and not restarted.
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 60000);
        QVERIFY(timer->remainingTime() <= remaining);

        // Its time comes: the new verse goes at the end and is shown.
        timer->start(1);
        QTRY_VERIFY(shown(*w).picture != seen[1].picture);
        QCOMPARE(timer->interval(), 60000);
        const Shown newest = shown(*w);
        alt(*w, Qt::Key_Right);  // it is the newest
        QCOMPARE(shown(*w), newest);
        alt(*w, Qt::Key_Left);
        QCOMPARE(shown(*w), seen[2]);
        alt(*w, Qt::Key_Right);
        QCOMPARE(shown(*w), newest);
    }

    void fifty_verses_are_kept()
    {
        auto w = active_window();
        const QList<Shown> seen = generate(*w, 54);  // 55 shown
        // Two verses in a row never share a picture, so every step shows a
        // change until the oldest kept.
        int steps = 0;
        for (Shown before = shown(*w); steps < 100; ++steps) {
            alt(*w, Qt::Key_Left);
            if (shown(*w) == before)
                break;
            before = shown(*w);
        }
        QCOMPARE(steps, 49);
        QCOMPARE(shown(*w), seen[5]);
    }

    void outputs_act_on_the_verse_shown_data()
    {
        QTest::addColumn<QString>("output");
        QTest::newRow("copy text") << "copy_action";
        QTest::newRow("copy passage") << "copy_passage_action";
        QTest::newRow("copy reference") << "copy_reference_action";
        QTest::newRow("export current") << "export_current_action";
        QTest::newRow("screenshot") << "save_button";
    }

    void outputs_act_on_the_verse_shown()
    {
        QFETCH(QString, output);
        auto w = make_window();
        const Shown first = shown(*w);
        const QString first_reference = first.text.section("\n\n- ", 1);
        // Until a verse with another passage and picture comes.
        auto differs = [&] {
            return shown(*w).passage != first.passage && shown(*w).picture != first.picture;
        };
        for (int i = 0; i < 100 && !differs(); ++i) {
            QTest::mouseClick(generate_button(*w), Qt::LeftButton);
            QVERIFY(picture_settled(*w));
        }
        QVERIFY(differs());
        // Back to the first one.
        for (int i = 0; i < 100; ++i)
            trigger(*w, "previous_verse_action");
        QCOMPARE(shown(*w), first);

        QGuiApplication::clipboard()->setText("stale");
        if (output == "save_button") {
            const QString out = path("shot.png");
            file_answers << out;
            QTest::mouseClick(save_button(*w), Qt::LeftButton);
            const QImage shot(out);
            QVERIFY(!shot.isNull());
            const QRgb corner = shot.pixel(5, 5);
            auto round = [](int c) { return c < 128 ? 0 : 255; };
            QCOMPARE(qRgb(round(qRed(corner)), round(qGreen(corner)), round(qBlue(corner))),
                     first.picture);
        } else if (output == "export_current_action") {
            file_answers << path("current.xlsx");
            action(*w, "export_current_action")->trigger();
            QProcess unzip;
            unzip.start("unzip", {"-p", path("current.xlsx")});
            QVERIFY(unzip.waitForFinished(30000));
            const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
            QVERIFY2(xml.contains(first.passage), qPrintable(xml.left(2000)));
            QVERIFY(xml.contains(first_reference));
        } else {
            action(*w, qPrintable(output))->trigger();
            const QString expected = output == "copy_action"           ? first.text
                                     : output == "copy_passage_action" ? first.passage
                                                                       : first_reference;
            QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        }
    }

    void stepping_writes_no_settings()
    {
        auto w = active_window();
        generate(*w, 2);
        const QByteArray before = read_file("settings.json");
        QVERIFY(!before.isEmpty());
        alt(*w, Qt::Key_Left);
        alt(*w, Qt::Key_Left);
        alt(*w, Qt::Key_Right);
        QCOMPARE(read_file("settings.json"), before);
    }
};

QTEST_MAIN(TestWindowHistory)
#include "test_window_history.moc"
