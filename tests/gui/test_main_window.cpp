// The main window's construction and the verse display cycle, driven
// through the real widgets.
#include "gui_test_base.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

class TestMainWindow : public GuiTestBase {
    Q_OBJECT

private slots:
    void init()
    {
        reset_app_dir();
        write_fixture_translation("kjv");
        write_settings();
    }

    void construction_runs_no_handler_for_unchanged_selections()
    {
        // A snapshot write from any handler would drop the extra member.
        write_settings("  \"default_font\": \"Trebuchet MS\",\n  \"extra\": 1");
        const QByteArray before = read_file("settings.json");
        write_verse_list({"John 3:16"});
        auto w = make_window(false);
        QCOMPARE(read_file("settings.json"), before);
        QCOMPARE(w->version_dropdown->currentText(), QString("KJV"));
        QCOMPARE(w->verse_font.family(), QString("Trebuchet MS"));
    }

    void stored_selection_runs_its_handler_without_writing()
    {
        write_settings("  \"default_font\": \"Georgia\",\n  \"extra\": 1");
        const QByteArray before = read_file("settings.json");
        write_verse_list({"John 3:16"});
        auto w = make_window(false);
        QCOMPARE(w->verse_font.family(), QString("Georgia"));
        QCOMPARE(w->verse_label->font().family(), QString("Georgia"));
        QCOMPARE(read_file("settings.json"), before);
    }

    void control_bar_lists_controls_in_order()
    {
        write_verse_list({"John 3:16"});
        auto w = make_window();
        auto* bar = w->button_bar_widget->layout();
        QCOMPARE(bar->count(), 7);
        QCOMPARE(bar->itemAt(0)->widget(), w->save_button);
        QCOMPARE(bar->itemAt(1)->widget(), w->generate_button);
        QCOMPARE(bar->itemAt(2)->widget(), w->update_interval_dropdown);
        QCOMPARE(bar->itemAt(3)->widget(), w->font_dropdown);
        QCOMPARE(bar->itemAt(4)->widget(), w->version_dropdown);
        QVERIFY(bar->itemAt(5)->spacerItem() != nullptr);
        QCOMPARE(bar->itemAt(6)->widget(), w->menu_button);
        QCOMPARE(w->save_button->text(), QString("Save Screenshot"));
        QCOMPARE(w->generate_button->text(), QString("Generate Verse"));
        QCOMPARE(w->menu_button->text(), QString("+"));
        // The button bar sits at the bottom, right under the picture.
        QVERIFY(w->button_bar_widget->geometry().top() >= w->wallpaper_label->geometry().bottom());
        QCOMPARE(w->update_interval_dropdown->count(), 8);
        QCOMPARE(w->update_interval_dropdown->itemText(0), QString("30 Seconds"));
        QCOMPARE(w->update_interval_dropdown->itemText(7), QString("1 day"));
        QCOMPARE(w->version_dropdown->count(), 52);
        QCOMPARE(w->font_dropdown->count(), 8);
    }

    void verse_box_text_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QString>("expected");
        QTest::newRow("valid") << QByteArray(R"([{"verse": "John 3:16"}])")
                               << "For God so loved the world\n\n- John 3:16";
        QTest::newRow("trimmed entry") << QByteArray(R"([{"verse": "  Romans 8:28 "}])")
                                       << "All things work together for good\n\n- Romans 8:28";
        QTest::newRow("range by loose book name")
            << QByteArray(R"([{"verse": "Psalm 23:1-2"}])")
            << "The LORD is my shepherd He maketh me to lie down\n\n- Psalm 23:1-2";
        QTest::newRow("no verses") << QByteArray(R"([{"verse": "Psalm 23"}])")
                                   << "Passage not found\n\n- Psalm 23";
        QTest::newRow("no verse member") << QByteArray(R"([{"note": "x"}])")
                                         << "Passage not found\n\n- Unknown reference";
        QTest::newRow("missing verses still valid")
            << QByteArray(R"([{"verse": "John 5:1-2"}])")
            << "Passage not found Passage not found\n\n- John 5:1-2";
        QTest::newRow("reversed range") << QByteArray(R"([{"verse": "John 3:18-16"}])")
                                        << "\n\n- John 3:18-16";
    }

    void verse_box_text()
    {
        QFETCH(QByteArray, list);
        QFETCH(QString, expected);
        write_file("messages.json", list);
        auto w = make_window();
        QCOMPARE(w->verse_label->text(), expected);
        QVERIFY(messages.isEmpty());
        QVERIFY(w->update_timer->isActive());
        QCOMPARE(w->update_timer->interval(), 60000);
    }

    void empty_verse_list_warns_once_and_stops_the_timer_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<bool>("present");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("empty array") << QByteArray("[]") << true;
        QTest::newRow("broken json") << QByteArray("[{\"verse\": ") << true;
        QTest::newRow("not an array") << QByteArray("{\"verse\": \"John 3:16\"}") << true;
    }

    void empty_verse_list_warns_once_and_stops_the_timer()
    {
        QFETCH(QByteArray, list);
        QFETCH(bool, present);
        if (present)
            write_file("messages.json", list);
        auto w = make_window(false);
        // Raised during construction, before the window is shown.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].icon, QMessageBox::Warning);
        QCOMPARE(messages[0].title, QString("No Verses"));
        QCOMPARE(messages[0].text, QString("messages.json is empty or missing."));
        QVERIFY(!w->isVisible());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(w->verse_label->text(),
                 QString("No verses are available.\n\nPlease check messages.json."));
        QVERIFY(!w->update_timer->isActive());

        QTest::mouseClick(w->generate_button, Qt::LeftButton);
        QCOMPARE(messages.size(), 1);
        QVERIFY(!w->update_timer->isActive());
        QVERIFY(!w->current_passage_text.has_value());
    }

    void fixed_verse_list_comes_back_on_translation_change()
    {
        auto w = make_window();
        QCOMPARE(messages.size(), 1);
        write_verse_list({"John 3:16"});
        write_fixture_translation("web");
        w->version_dropdown->setCurrentText("WEB");
        QCOMPARE(w->verse_label->text(), QString("For God so loved the world\n\n- John 3:16"));
        QVERIFY(w->update_timer->isActive());
        QCOMPARE(messages.size(), 1);
    }

    void translation_without_file_shows_passage_not_found()
    {
        write_verse_list({"John 3:16"});
        auto w = make_window();
        w->version_dropdown->setCurrentText("Tagalog");
        QCOMPARE(w->current_version, QString("Tagalog"));
        QCOMPARE(w->verse_label->text(), QString("Passage not found\n\n- John 3:16"));
    }

    void generate_restarts_the_full_interval()
    {
        write_verse_list({"John 3:16"});
        auto w = make_window();
        w->update_interval_dropdown->setCurrentText("30 Seconds");
        QCOMPARE(w->update_timer->interval(), 30000);
        QTRY_VERIFY(w->update_timer->remainingTime() <= 28600);
        QTest::mouseClick(w->generate_button, Qt::LeftButton);
        QVERIFY(w->update_timer->remainingTime() > 29500);

        w->update_interval_dropdown->setCurrentText("5 minutes");
        QVERIFY(w->update_timer->isActive());
        QCOMPARE(w->update_timer->interval(), 300000);
    }

    void timer_shows_a_new_verse()
    {
        write_verse_list({"John 3:16"});
        auto w = make_window();
        w->verse_label->setText("placeholder");
        w->update_timer->start(50);
        QTRY_COMPARE(w->verse_label->text(), QString("For God so loved the world\n\n- John 3:16"));
        // A verse restarts the timer at the selected interval.
        QCOMPARE(w->update_timer->interval(), 60000);
    }

    void overlay_alpha_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("alpha");
        QTest::newRow("60") << QByteArray("60") << 153;
        QTest::newRow("70") << QByteArray("70") << 178;
        QTest::newRow("80") << QByteArray("80") << 204;
        QTest::newRow("90") << QByteArray("90") << 229;
        QTest::newRow("over 100 clamps") << QByteArray("150") << 255;
        QTest::newRow("negative clamps") << QByteArray("-5") << 0;
        QTest::newRow("huge saturates") << QByteArray("2000000000") << 255;
        QTest::newRow("largest int") << QByteArray("2147483647") << 255;
        QTest::newRow("huge negative") << QByteArray("-2000000000") << 0;
        QTest::newRow("beyond 32 bits") << QByteArray("10000000000") << 255;
        QTest::newRow("beyond 64 bits") << QByteArray("18446744073709551615") << 255;
        QTest::newRow("huge text") << QByteArray("\"99999999999999999999%\"") << 255;
        QTest::newRow("huge negative text") << QByteArray("\"-99999999999999999999\"") << 0;
    }

    void overlay_alpha()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, alpha);
        write_settings("  \"overlay_opacity\": " + stored);
        write_verse_list({"John 3:16"});
        auto w = make_window(false);
        QVERIFY2(w->verse_label->styleSheet().contains(
                     QString("background-color: rgba(0, 0, 0, %1);").arg(alpha)),
                 qPrintable(w->verse_label->styleSheet()));
        QVERIFY(w->verse_label->styleSheet().contains("border-radius: 10px"));
    }

    void verse_box_stays_centred_inside_the_picture_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("entry");
        QTest::newRow("initial size") << QSize(800, 650) << "John 3:16";
        QTest::newRow("wide") << QSize(1600, 700) << "Psalm 23:1-3";
        QTest::newRow("tall") << QSize(820, 1000) << "Psalm 23:1-3";
    }

    void verse_box_stays_centred_inside_the_picture()
    {
        QFETCH(QSize, size);
        QFETCH(QString, entry);
        write_verse_list({entry});
        auto w = make_window();
        w->resize(size);
        QTRY_COMPARE(w->size(), size);
        QTRY_VERIFY(verse_box_centred(*w));
        const QRect area = w->wallpaper_label->rect();
        const QRect box = w->verse_label->geometry();
        QVERIFY(area.contains(box));
        QVERIFY(box.width() <= std::max(400, int(area.width() * 0.8)));
        QVERIFY(qAbs(box.center().x() - area.center().x()) <= 1);
        QVERIFY(qAbs(box.center().y() - area.center().y()) <= 1);
    }

    void font_change_recentres_after_50_ms()
    {
        write_verse_list({"Psalm 23:1-3"});
        auto w = make_window();
        w->verse_label->move(0, 0);
        w->font_dropdown->setCurrentText("Verdana");
        QCOMPARE(w->verse_font.family(), QString("Verdana"));
        QCOMPARE(w->verse_font.pointSize(), 20);
        QCOMPARE(w->verse_label->pos(), QPoint(0, 0));
        QTRY_VERIFY(w->verse_label->pos() != QPoint(0, 0));
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
