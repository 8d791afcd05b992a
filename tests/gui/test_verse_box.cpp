// The verse box always fits its text: re-wrapped on every change of text,
// font or width, lowered in size for long passages, cut with "…" beyond
// that with the reference kept, and placed before the first frame.
#include "tests/gui/gui_test_base.h"

#include <QAccessible>
#include <QEvent>
#include <QLabel>
#include <QTest>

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

    // John 1:1-40 at 16 to 18 words a verse.
    void write_long_translation()
    {
        QByteArray json = "{\"verses\": [";
        for (int v = 1; v <= 40; ++v)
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
        write_verse_list({"John 1:1-40"});
        auto w = make_window();
        if (!control_bar)
            action(*w, "control_bar_action")->trigger();
        resize_to(*w, size);
        QLabel* box = verse_label(*w);
        QTRY_VERIFY(wallpaper_label(*w)->rect().contains(box->geometry()));
        QCOMPARE(box->font().pointSize(), 10);
        QVERIFY2(box->text().endsWith(QString(QChar(0x2026)) + "\n\n- John 1:1-40"),
                 qPrintable(box->text().right(40)));
        QCOMPARE(box->size(), fresh_box(*w));
        QVERIFY(box->height() >= box->heightForWidth(box->width()));
        // What the box shows is the passage's start.
        const QString shown = box->text().section(QChar(0x2026), 0, 0);
        QVERIFY(Hooks::current_passage_text(*w)->startsWith(shown));
        QVERIFY(shown.size() > 200);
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
        write_verse_list({"John 1:1-40", "John 1:2"});
        auto w = make_window();
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(verse_label(*w));
        QVERIFY(box);
        QStringList seen;
        for (int i = 0; i < 20; ++i) {
            const QString passage = *Hooks::current_passage_text(*w);
            const QString reference = passage.size() > 100 ? "John 1:1-40" : "John 1:2";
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
