// Background pictures behind the verse box: listing, the pick, the cache.
#include "tests/gui/gui_test_base.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QTest>
#include <QTimer>

class TestWallpaper : public GuiTestBase {
    Q_OBJECT

    QString shown_name(VerseWindow* w)
    {
        return Hooks::settings(*w).current_wallpaper.value_or(QString());
    }
    qint64 shown_key(VerseWindow* w) { return wallpaper_label(*w)->pixmap().cacheKey(); }

private slots:
    void init()
    {
        reset_app_dir();
        write_fixture_translation("kjv");
        write_settings();
        write_verse_list({"John 3:16"});
    }

    void listing_takes_bg_jpeg_in_any_case()
    {
        write_picture("BG_Sunset.JPEG", 64, 48, Qt::red);
        write_picture("bg_lake.jpeg", 64, 48, Qt::blue);
        write_picture("bg_sunset.jpg", 64, 48, Qt::green);
        write_picture("sunset.jpeg", 64, 48, Qt::green);
        auto w = make_window(false);
        QStringList files = Hooks::wallpaper_files(*w);
        files.sort();
        QCOMPARE(files, QStringList({"BG_Sunset.JPEG", "bg_lake.jpeg"}));
    }

    void no_pictures_leave_the_plain_background()
    {
        auto w = make_window();
        QTest::mouseClick(generate_button(*w), Qt::LeftButton);
        QVERIFY(picture_settled(*w));
        QVERIFY(wallpaper_label(*w)->pixmap().isNull());
        QVERIFY(!Hooks::settings(*w).current_wallpaper.has_value());
        QCOMPARE(verse_label(*w)->text(), QString("For God so loved the world\n\n- John 3:16"));
    }

    void one_picture_is_shown_every_time_from_the_cache()
    {
        write_picture("bg_only.jpeg", 320, 200, Qt::darkGreen);
        auto w = make_window();
        for (int i = 0; i < 5; ++i) {
            QTest::mouseClick(generate_button(*w), Qt::LeftButton);
            QVERIFY(picture_settled(*w));
            QCOMPARE(shown_name(w.get()), QString("bg_only.jpeg"));
            QVERIFY(!wallpaper_label(*w)->pixmap().isNull());
        }
        QCOMPARE(wallpaper_label(*w)->pixmap().size(), wallpaper_label(*w)->size());
        // Same picture, same size: rendered once.
        const auto label_size = wallpaper_label(*w)->size();
        int at_this_size = 0;
        for (const auto& [key, pixmap] : Hooks::wallpaper_cache(*w).entries())
            at_this_size +=
                std::get<1>(key) == label_size.width() && std::get<2>(key) == label_size.height();
        QCOMPARE(at_this_size, 1);
    }

    void two_pictures_strictly_alternate()
    {
        write_picture("bg_a.jpeg", 320, 200, Qt::red);
        write_picture("bg_b.jpeg", 320, 200, Qt::blue);
        auto w = make_window();
        QString previous = shown_name(w.get());
        for (int i = 0; i < 12; ++i) {
            QTest::mouseClick(generate_button(*w), Qt::LeftButton);
            QVERIFY(picture_settled(*w));
            QVERIFY(shown_name(w.get()) != previous);
            previous = shown_name(w.get());
        }
        // The picture really is the one named: red and blue differ on screen.
        const QColor c = wallpaper_label(*w)->pixmap().toImage().pixelColor(10, 10);
        QVERIFY(previous == "bg_a.jpeg" ? c.red() > 200 : c.blue() > 200);
    }

    // An update waits for its picture: until it is rendered, the verse and
    // the picture before stay, and then both change at once.
    void the_verse_comes_with_its_picture()
    {
        write_verse_list({"John 3:16", "Psalm 23:1", "Romans 8:28"});
        write_picture("bg_a.jpeg", 320, 200, Qt::red);
        write_picture("bg_b.jpeg", 320, 200, Qt::green);
        write_picture("bg_c.jpeg", 320, 200, Qt::blue);
        auto w = make_window();
        // Rendered ahead: the first update is shown at once, and sets the
        // rendering of the one after going.
        generate_button(*w)->click();
        // The picture after it may be one already in the cache, which would
        // show at once too.
        Hooks::clear_wallpaper_cache(*w);
        const QString name = shown_name(w.get());
        const QString text = verse_label(*w)->text();
        const qint64 key = shown_key(w.get());
        generate_button(*w)->click();
        QCOMPARE(shown_name(w.get()), name);
        QCOMPARE(verse_label(*w)->text(), text);
        QCOMPARE(shown_key(w.get()), key);
        QVERIFY(picture_settled(*w));
        QVERIFY(shown_name(w.get()) != name);
        QVERIFY(shown_key(w.get()) != key);
        QVERIFY(verse_box_centred(*w));
    }

    void stored_last_wallpaper_is_not_shown_first()
    {
        write_picture("bg_a.jpeg", 320, 200, Qt::red);
        write_picture("bg_b.jpeg", 320, 200, Qt::blue);
        for (const char* last : {"bg_a.jpeg", "bg_b.jpeg"}) {
            write_settings(QByteArray("  \"last_wallpaper\": \"") + last + "\"");
            auto w = make_window(false);
            QVERIFY(shown_name(w.get()) != QString(last));
        }
    }

    void eleventh_rendering_evicts_the_first()
    {
        write_picture("bg_only.jpeg", 320, 200, Qt::darkGreen);
        auto w = make_window();
        Hooks::clear_wallpaper_cache(*w);
        std::tuple<QString, int, int> first;
        for (int i = 0; i < 11; ++i) {
            w->resize(820 + 20 * i, 650);
            QTRY_COMPARE(w->width(), 820 + 20 * i);
            QTest::mouseClick(generate_button(*w), Qt::LeftButton);
            QVERIFY(picture_settled(*w));
            if (i == 0)
                first = Hooks::wallpaper_cache(*w).entries().front().first;
        }
        QCOMPARE(int(Hooks::wallpaper_cache(*w).entries().size()), 10);
        for (const auto& [key, pixmap] : Hooks::wallpaper_cache(*w).entries())
            QVERIFY(key != first);
        // A hit does not make an entry younger.
        const auto oldest = Hooks::wallpaper_cache(*w).entries().front().first;
        w->resize(std::get<1>(oldest), 650);
        QTRY_COMPARE(wallpaper_label(*w)->width(), std::get<1>(oldest));
        QTest::mouseClick(generate_button(*w), Qt::LeftButton);
        QVERIFY(picture_settled(*w));
        QCOMPARE(Hooks::wallpaper_cache(*w).entries().front().first, oldest);
    }

    // A window made larger than its screen (by hand, or a window system that
    // allows it) gets a picture rendered at most at the screen's available size.
    void rendering_is_capped_at_the_screen()
    {
        write_picture("bg_only.jpeg", 320, 200, Qt::darkGreen);
        auto w = make_window();
        const QSize area = w->screen()->availableGeometry().size();
        w->resize(area.width() + 3000, area.height() + 2000);
        QTRY_VERIFY(wallpaper_label(*w)->width() > area.width() &&
                    wallpaper_label(*w)->height() > area.height());
        QTest::mouseClick(generate_button(*w), Qt::LeftButton);
        QVERIFY(picture_settled(*w));
        QCOMPARE(wallpaper_label(*w)->pixmap().size(), area);
        QCOMPARE(Hooks::wallpaper_cache(*w).entries().back().first,
                 std::make_tuple(QString("bg_only.jpeg"), area.width(), area.height()));
    }

    void broken_picture_is_skipped_and_remembered_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("zero bytes") << QByteArray();
        QTest::newRow("not a jpeg") << QByteArray("this is plain text, not a picture");
        QTest::newRow("truncated") << QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11);
        // Cut off in the middle of its pixels: the decoder gets going first.
        QImage noise(320, 200, QImage::Format_RGB32);
        QRandomGenerator rng(7);
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, rng.generate() | 0xff000000u);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && noise.save(&buffer, "JPEG", 90));
        QTest::newRow("cut off halfway") << jpeg.left(jpeg.size() / 2);
    }

    // Skipped for the next picture, and not tried again in this run.
    void broken_picture_is_skipped_and_remembered()
    {
        QFETCH(QByteArray, bytes);
        write_picture("bg_good.jpeg", 320, 200, Qt::red);
        write_file("bg_broken.jpeg", bytes);
        auto out = std::make_unique<StdoutCapture>();
        auto err = std::make_unique<StdoutCapture>(2);
        auto w = make_window();
        // The other picture is rendered ahead of the first update, so the
        // broken one is tried by the first click at the latest.
        bool never_shown = true, went_on = true;
        for (int i = 0; i < 4; ++i) {
            QTest::mouseClick(generate_button(*w), Qt::LeftButton);
            QVERIFY(picture_settled(*w));
            never_shown = never_shown && shown_name(w.get()) == "bg_good.jpeg" &&
                          !wallpaper_label(*w)->pixmap().isNull();
            // The rest of the update went on.
            went_on =
                went_on && update_timer(*w)->isActive() &&
                verse_label(*w)->text() == QString("For God so loved the world\n\n- John 3:16");
        }
        const QString printed = out->text(), chatter = err->text();
        // Checked with the captures gone, so that a failure can be read.
        err.reset();
        out.reset();
        QVERIFY(never_shown);
        QVERIFY(went_on);
        QCOMPARE(Hooks::wallpaper_files(*w), QStringList{"bg_good.jpeg"});
        // One line for the one failure, and no library chatter beside it.
        QCOMPARE(chatter, QString());
        const QStringList lines = printed.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith("Error loading wallpaper: ") && lines[0].size() > 25,
                 qPrintable(lines[0]));
    }
};

QTEST_MAIN(TestWallpaper)
#include "test_wallpaper.moc"
