// The verse box always fits its text: re-wrapped on every change of text,
// font or width, widened and then lowered in size for long passages, cut
// with "…" beyond that with the reference kept, placed before the first
// frame and centred again whenever the picture area changes size. Copies
// take the whole passage, whatever the box shows.
#include "tests/gui/gui_test_base.h"

#include <QAccessible>
#include <QClipboard>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTextBoundaryFinder>

namespace {

const QStringList SENTENCES = {
    "In the beginning was the Word, and the Word was with God, and the Word was God.",
    "The same was in the beginning with God, and without him was not any thing made.",
    "In him was life; and the life was the light of men, and the light shineth in darkness.",
    "There was a man sent from God, whose name was John, to bear witness of the Light,",
    "that all men through him might believe, for he was not that Light, but was sent.",
};

// The size a new label gives the box's text under the window's limit, with
// the box's style and font: what the box itself must be.
QSize fresh_box(const VerseWindow& w)
{
    QLabel* box = verse_label(w);
    QLabel fresh(wallpaper_label(w));  // under the same style sheets
    fresh.setStyleSheet(box->styleSheet());
    fresh.setFont(box->font());
    fresh.setWordWrap(true);
    fresh.setAlignment(Qt::AlignCenter);
    fresh.setMaximumWidth(std::max(400, int(wallpaper_label(w)->width() * 0.8)));
    fresh.setText(box->text());
    return fresh.sizeHint();
}

int max_box_width(const VerseWindow& w)
{
    return std::max(400, int(wallpaper_label(w)->width() * 0.8));
}

// The height a new label gives `text` at the box's style and font and
// `point_size`, `width` wide.
int fresh_height(const VerseWindow& w, const QString& text, int point_size, int width)
{
    QLabel* box = verse_label(w);
    QLabel fresh(wallpaper_label(w));
    fresh.setStyleSheet(box->styleSheet());
    QFont font = box->font();
    font.setPointSize(point_size);
    fresh.setFont(font);
    fresh.setWordWrap(true);
    fresh.setAlignment(Qt::AlignCenter);
    fresh.setText(text);
    fresh.ensurePolished();  // the style sheet's padding
    return fresh.heightForWidth(width);
}

// Records where the box is when it is first painted.
class FirstPaint : public QObject {
public:
    std::optional<QRect> box;
    std::optional<QSize> area;

protected:
    bool eventFilter(QObject* obj, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !box) {
            auto* label = static_cast<QWidget*>(obj);
            box = label->geometry();
            area = label->parentWidget()->size();
        }
        return false;
    }
};

}  // namespace

class TestVerseBox : public GuiTestBase {
    Q_OBJECT

    // John 1:1-120 at 16 to 18 words a verse.
    void write_long_translation()
    {
        QByteArray json = "{\"verses\": [";
        for (int v = 1; v <= 120; ++v)
            json +=
                QByteArray(v > 1 ? "," : "") +
                "{\"book_name\": \"John\", \"chapter\": 1, \"verse\": " + QByteArray::number(v) +
                ", \"text\": \"" + SENTENCES[v % SENTENCES.size()].toUtf8() + "\"}";
        json += "]}";
        write_file("kjv.json", json);
    }

    void resize_to(VerseWindow& w, QSize size)
    {
        w.resize(size);
        QTRY_COMPARE(w.size(), size);
        QTRY_VERIFY(verse_box_centred(w));
    }

    // The bundled KJV in place of the small fixture.
    void use_bundled_kjv()
    {
        QFile kjv(QStringLiteral(NALEMI_BUNDLE_DIR "/kjv.json"));
        QVERIFY(kjv.open(QIODevice::ReadOnly));
        write_file("kjv.json", kjv.readAll());
        bundled = verse::load_translation(dir->path(), QStringLiteral("KJV"));
        QVERIFY(bundled.loaded());
    }

    // The window at `size`, or in full screen for an empty size.
    void show_at(VerseWindow& w, QSize size)
    {
        if (!size.isEmpty()) {
            resize_to(w, size);
            return;
        }
        action(w, "full_screen_action")->trigger();
        const QSize screen = w.screen()->geometry().size();
        QTRY_VERIFY(w.isFullScreen() && wallpaper_label(w)->size() == screen);
        QTRY_VERIFY(verse_box_centred(w));
    }

    // The passage's length up to and with `verse` of Psalm 119.
    qsizetype psalm_length(int verse)
    {
        return verse::lookup_entry(bundled, QStringLiteral("Psalm 119:1-%1").arg(verse))
            .passage_text.trimmed()
            .size();
    }

    verse::Translation bundled;

private slots:
    void init()
    {
        reset_app_dir();
        write_long_translation();
        write_settings();
    }

    void box_takes_the_size_a_fresh_label_takes_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QList<QSize>>("sizes");
        QTest::newRow("first box") << "John 1:1-3" << QList<QSize>{};
        QTest::newRow("1400 to 800 wide") << "John 1:1-3" << QList<QSize>{{1400, 650}, {800, 650}};
        QTest::newRow("800 to 1400 wide") << "John 1:1-3" << QList<QSize>{{1400, 650}};
        QTest::newRow("1400 to 800, one line")
            << "John 1:1" << QList<QSize>{{1400, 650}, {800, 650}};
        QTest::newRow("not found") << "John 2:1" << QList<QSize>{{1400, 650}, {800, 650}};
    }

    void box_takes_the_size_a_fresh_label_takes()
    {
        QFETCH(QString, entry);
        QFETCH(QList<QSize>, sizes);
        write_verse_list({entry});
        auto w = make_window();
        for (const QSize& size : sizes)
            resize_to(*w, size);
        QLabel* box = verse_label(*w);
        QCOMPARE(box->size(), fresh_box(*w));
        // All its text: the wrapped text at the box's width is no taller.
        QVERIFY(box->height() >= box->heightForWidth(box->width()));
        QVERIFY(box->text().endsWith("\n\n- " + entry));
        QVERIFY(wallpaper_label(*w)->rect().contains(box->geometry()));
    }

    void long_passage_is_lowered_until_it_fits()
    {
        write_verse_list({"John 1:1-13"});
        const QByteArray settings_before = read_file("settings.json");
        auto w = make_window();
        QLabel* box = verse_label(*w);
        const int size = box->font().pointSize();
        QVERIFY2(size < 20 && size >= 10, qPrintable(QString::number(size)));
        QVERIFY(wallpaper_label(*w)->rect().contains(box->geometry()));
        QCOMPARE(box->size(), fresh_box(*w));
        QVERIFY(!box->text().contains(QChar(0x2026)));
        QCOMPARE(box->text(), *Hooks::current_passage_text(*w) + "\n\n- John 1:1-13");
        // One point larger would not fit.
        QFont larger = box->font();
        larger.setPointSize(size + 1);
        box->setFont(larger);
        QVERIFY(fresh_box(*w).height() > wallpaper_label(*w)->height());
        // Display only: the chosen size stays, and nothing is written.
        QCOMPARE(Hooks::verse_font(*w).pointSize(), 20);
        QCOMPARE(read_file("settings.json"), settings_before);
        // A wider window has room for a larger size again.
        resize_to(*w, QSize(1600, 900));
        QVERIFY(verse_label(*w)->font().pointSize() > size);
    }

    void longer_passage_is_cut_and_keeps_its_reference_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("control_bar");
        QTest::newRow("800x650") << QSize(800, 650) << true;
        QTest::newRow("1400x650") << QSize(1400, 650) << true;
        QTest::newRow("800x650 without the control bar") << QSize(800, 650) << false;
    }

    void longer_passage_is_cut_and_keeps_its_reference()
    {
        QFETCH(QSize, size);
        QFETCH(bool, control_bar);
        write_verse_list({"John 1:1-120"});
        auto w = make_window();
        if (!control_bar)
            action(*w, "control_bar_action")->trigger();
        resize_to(*w, size);
        QLabel* box = verse_label(*w);
        QTRY_VERIFY(wallpaper_label(*w)->rect().contains(box->geometry()));
        QCOMPARE(box->font().pointSize(), 10);
        QVERIFY2(box->text().endsWith(QString(QChar(0x2026)) + "\n\n- John 1:1-120"),
                 qPrintable(box->text().right(40)));
        // A cut passage takes all the width there is.
        QCOMPARE(box->width(), max_box_width(*w));
        QVERIFY(box->height() >= box->heightForWidth(box->width()));
        // What the box shows is the passage's start.
        const QString shown = box->text().section(QChar(0x2026), 0, 0);
        QVERIFY(Hooks::current_passage_text(*w)->startsWith(shown));
        QVERIFY(shown.size() > 200);
    }

    // Passages of the bundled KJV in the smallest window, a large one and
    // full screen on the 1920x1080 display. A box too tall at the label's
    // own shape grows as wide as it must, up to 80% of the area, before its
    // point size is lowered, and only then is the passage cut.
    void long_passage_takes_the_width_first_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QSize>("size");  // empty: full screen
        QTest::addColumn<int>("point_size");
        QTest::addColumn<int>("cut_in_verse");  // 0: not cut

        const QSize small(800, 650), large(1900, 1000), full;
        QTest::newRow("short, 800x650") << "John 3:16" << small << 20 << 0;
        QTest::newRow("short, 1900x1000") << "John 3:16" << large << 20 << 0;
        QTest::newRow("short, full screen") << "John 3:16" << full << 36 << 0;
        // 1096 characters: the label's own shape everywhere; lowered in the
        // small window and in full screen, where that shape is already the
        // widest allowed.
        QTest::newRow("medium, 800x650") << "Psalm 119:1-16" << small << 15 << 0;
        QTest::newRow("medium, 1900x1000") << "Psalm 119:1-16" << large << 20 << 0;
        QTest::newRow("medium, full screen") << "Psalm 119:1-16" << full << 33 << 0;
        // 2840 characters: widened everywhere; whole at 10 pt in the small
        // window, where the label's own shape would cut them.
        QTest::newRow("long, 800x650") << "Psalm 119:1-40" << small << 10 << 0;
        QTest::newRow("long, 1900x1000") << "Psalm 119:1-40" << large << 19 << 0;
        QTest::newRow("long, full screen") << "Psalm 119:1-40" << full << 21 << 0;
        // 12991 characters, once cut near verse 75 in full screen.
        QTest::newRow("whole psalm, 800x650") << "Psalm 119:1-176" << small << 10 << 41;
        QTest::newRow("whole psalm, 1900x1000") << "Psalm 119:1-176" << large << 10 << 166;
        QTest::newRow("whole psalm, full screen") << "Psalm 119:1-176" << full << 10 << 0;
    }

    void long_passage_takes_the_width_first()
    {
        QFETCH(QString, entry);
        QFETCH(QSize, size);
        QFETCH(int, point_size);
        QFETCH(int, cut_in_verse);
        use_bundled_kjv();
        write_verse_list({entry});
        auto w = make_window();
        show_at(*w, size);
        QLabel* box = verse_label(*w);
        const int H = wallpaper_label(*w)->height();
        const int widest = max_box_width(*w);
        const verse::VerseBoxText shown{*Hooks::current_passage_text(*w), entry};
        const QString tail = shown.shown_reference_lines();
        const int points = box->font().pointSize();
        qInfo("%s: %dx%d at %d pt in %dx%d (widest %d)%s", qPrintable(entry), box->width(),
              box->height(), points, wallpaper_label(*w)->width(), H, widest,
              box->text().endsWith(QChar(0x2026) + tail)
                  ? qPrintable(QStringLiteral(", cut after %1 characters")
                                   .arg(box->text().size() - tail.size() - 1))
                  : "");

        QVERIFY(verse_box_centred(*w));
        QVERIFY(box->height() >= box->heightForWidth(box->width()));
        QCOMPARE(points, point_size);
        // One point larger fits at no width. (The fit starts from 20 pt,
        // grown with the 1080-pixel area to 36 in full screen.)
        const int start = size.isEmpty() ? 36 : 20;
        if (points < start)
            QVERIFY(fresh_height(*w, shown.shown_text(), points + 1, widest) > H);

        if (cut_in_verse == 0) {
            QCOMPARE(box->text(), shown.shown_text());
            const QSize preferred = fresh_box(*w);
            if (preferred.height() <= H) {
                // Short enough: the label's own shape, as always.
                QCOMPARE(box->size(), preferred);
            } else {
                // Widened, as little as it takes.
                QVERIFY(box->width() > preferred.width() && box->width() <= widest);
                QVERIFY(fresh_height(*w, box->text(), points, box->width() - 1) > H);
            }
            return;
        }
        // Cut: as wide as allowed, with as much of the passage as fits.
        QCOMPARE(box->width(), widest);
        const QString body = shown.shown_passage();
        QVERIFY(box->text().endsWith(QChar(0x2026) + tail));
        const qsizetype kept = box->text().size() - tail.size() - 1;
        QVERIFY(body.startsWith(box->text().left(kept)));
        QVERIFY2(psalm_length(cut_in_verse - 1) < kept && kept <= psalm_length(cut_in_verse),
                 qPrintable(QString::number(kept)));
        QTextBoundaryFinder next(QTextBoundaryFinder::Line, body);
        next.setPosition(int(kept) + 1);
        const qsizetype one_more = next.toNextBoundary();
        QVERIFY(one_more > 0);
        const QString longer = body.left(one_more).trimmed() + QChar(0x2026) + tail;
        QVERIFY(fresh_height(*w, longer, points, widest) > H);
    }

    // Copy Text takes the passage whole, as Copy Passage Only does, with the
    // reference lines after it, however much of it the box shows.
    void copy_text_takes_the_whole_passage_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("length");  // the passage's
        QTest::addColumn<bool>("shown_cut");
        QTest::newRow("short") << "John 3:16" << 141 << false;
        QTest::newRow("whole psalm") << "Psalm 119:1-176" << 12991 << true;
    }

    void copy_text_takes_the_whole_passage()
    {
        QFETCH(QString, entry);
        QFETCH(int, length);
        QFETCH(bool, shown_cut);
        use_bundled_kjv();
        write_verse_list({entry});
        auto w = make_window();
        QCOMPARE(verse_label(*w)->text().contains(QChar(0x2026)), shown_cut);
        QClipboard* clipboard = QGuiApplication::clipboard();
        action(*w, "copy_passage_action")->trigger();
        const QString passage = clipboard->text();
        QCOMPARE(passage.size(), length);
        clipboard->setText("stale");
        action(*w, "copy_action")->trigger();
        QCOMPARE(clipboard->text(), passage + "\n\n- " + entry);
    }

    // Hiding or showing the control bar changes the picture area, not the
    // window: the box is fitted and centred again at once, without a new verse.
    void box_follows_the_control_bar_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("short") << "John 1:1-3";
        QTest::newRow("lowered") << "John 1:1-13";
        QTest::newRow("cut") << "John 1:1-120";
    }

    void box_follows_the_control_bar()
    {
        QFETCH(QString, entry);
        write_verse_list({entry});
        auto w = make_window();
        const QString passage = *Hooks::current_passage_text(*w);
        QWidget* bar = button_bar_widget(*w);
        const int with_bar = wallpaper_label(*w)->height();
        for (bool shown : {false, true}) {
            action(*w, "control_bar_action")->trigger();
            QCOMPARE(bar->isHidden(), !shown);
            QTRY_COMPARE(wallpaper_label(*w)->height(), shown ? with_bar : w->height());
            QTRY_VERIFY(verse_box_centred(*w));
            QCOMPARE(*Hooks::current_passage_text(*w), passage);
            // As a window started so fits it.
            auto again = make_window();
            QCOMPARE(button_bar_widget(*again)->isHidden(), !shown);
            QCOMPARE(verse_label(*w)->text(), verse_label(*again)->text());
            QCOMPARE(verse_label(*w)->font(), verse_label(*again)->font());
            QCOMPARE(verse_label(*w)->geometry(), verse_label(*again)->geometry());
        }
    }

    void box_is_in_place_in_the_first_frame()
    {
        write_verse_list({"John 1:1-3"});
        auto w = make_window(false);
        FirstPaint first;
        verse_label(*w)->installEventFilter(&first);
        w->show();
        QTRY_VERIFY(first.box.has_value());
        const QRect area(QPoint(0, 0), *first.area);
        QVERIFY2(area.contains(*first.box), qPrintable(QString("%1,%2 %3x%4")
                                                           .arg(first.box->x())
                                                           .arg(first.box->y())
                                                           .arg(first.box->width())
                                                           .arg(first.box->height())));
        QVERIFY(qAbs(first.box->center().x() - area.center().x()) <= 1);
        QVERIFY(qAbs(first.box->center().y() - area.center().y()) <= 1);
        verse_label(*w)->removeEventFilter(&first);
    }

    // A screen reader gets the whole verse, where the box cuts it too, and
    // each next one.
    void accessible_name_is_the_whole_verse()
    {
        // The long one is cut in the box, never in what a screen reader hears.
        write_verse_list({"John 1:1-120", "John 1:2"});
        auto w = make_window();
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(verse_label(*w));
        QVERIFY(box);
        QStringList seen;
        for (int i = 0; i < 20; ++i) {
            const QString passage = *Hooks::current_passage_text(*w);
            const bool long_one = passage.size() > 100;
            const QString reference = long_one ? "John 1:1-120" : "John 1:2";
            if (long_one)
                QVERIFY(verse_label(*w)->text().contains(QStringLiteral("\u2026")));
            QCOMPARE(box->text(QAccessible::Name), passage + "\n\n- " + reference);
            seen << reference;
            generate_button(*w)->click();
        }
        seen.removeDuplicates();
        QCOMPARE(seen.size(), 2);
    }
};

QTEST_MAIN(TestVerseBox)
#include "test_verse_box.moc"
