// Fitting the verse box: a box too tall widened first, then the point size
// lowered step by step, then the passage cut with "…" and the reference
// kept, against a box model whose results can be worked out by hand.
#include "core/verse_box_fit.h"
#include "core/verse_scale.h"
#include "verse/verse_api.h"

#include <QTest>

#include <cmath>

namespace {

// A box with 20 px of padding on every side: a character is point/2 px
// wide, a line 2 x point tall, and lines break anywhere.
int model_height(const QString& text, int point_size, int width)
{
    const int per_line = (width - 40) * 2 / point_size;
    int lines = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n')))
        lines += std::max<int>(1, int((paragraph.size() + per_line - 1) / per_line));
    return lines * 2 * point_size + 40;
}

// Like the window's label, the model prefers 80 characters a line, within
// the widest the area allows.
verse_box_fit::Measure model(int widest)
{
    verse_box_fit::Measure m;
    m.preferred = [widest](const QString& text, int point_size) {
        const int width = std::min(40 * point_size + 40, widest);
        return QSize(width, model_height(text, point_size, width));
    };
    m.height = model_height;
    return m;
}

// The old cases' box: 440 px wide at most, so every size prefers that width
// (800 / point characters a line) and there is no room to widen.
const int NARROW = 440;
QSize model_box(const QString& text, int point_size)
{
    return {NARROW, model_height(text, point_size, NARROW)};
}

const QSize FULL_SCREEN(1920, 1080);

const QString TAIL = QStringLiteral("\n\n- John 3:16");

QString words(int count) { return QStringLiteral("abcd ").repeated(count).trimmed(); }

}  // namespace

class TestVerseBoxFit : public QObject {
    Q_OBJECT

    verse::Translation kjv;

private slots:
    void initTestCase()
    {
        kjv = verse::load_translation(QStringLiteral(NALEMI_BUNDLE_DIR), QStringLiteral("KJV"));
        QVERIFY(kjv.loaded());
    }

    // Passages of the bundled KJV in the picture areas of the smallest window
    // (800x602 under the control bar), of a 1900x1000 window (1900x952) and
    // of full screen at 1920x1080, where the chosen 20 pt grows to 36.
    void widened_then_lowered_then_cut_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QSize>("area");
        QTest::addColumn<int>("point_size");  // fitted
        QTest::addColumn<QSize>("box");
        QTest::addColumn<int>("kept");  // characters of the passage before "…"; -1: not cut

        const QSize small(800, 602), large(1900, 952), full = FULL_SCREEN;
        // 141 characters: the preferred shape everywhere, 80 characters a line.
        QTest::newRow("short, small") << "John 3:16" << small << 20 << QSize(640, 240) << -1;
        QTest::newRow("short, large") << "John 3:16" << large << 20 << QSize(840, 200) << -1;
        QTest::newRow("short, full screen") << "John 3:16" << full << 36 << QSize(1480, 328) << -1;
        // 1096 characters. The small area's preferred width is already its
        // widest down to 15 pt, so only the size can give.
        QTest::newRow("medium, small") << "Psalm 119:1-16" << small << 16 << QSize(640, 584) << -1;
        QTest::newRow("medium, large") << "Psalm 119:1-16" << large << 20 << QSize(840, 680) << -1;
        QTest::newRow("medium, full screen")
            << "Psalm 119:1-16" << full << 34 << QSize(1485, 1060) << -1;
        // 2840 characters: 590 px at 10 pt (55 lines of 110), where the
        // preferred 440 px would cut; 1460 px at 20 pt (42 lines of 142)
        // in the large area before any lowering.
        QTest::newRow("long, small") << "Psalm 119:1-40" << small << 10 << QSize(590, 600) << -1;
        QTest::newRow("long, large") << "Psalm 119:1-40" << large << 20 << QSize(1460, 920) << -1;
        QTest::newRow("long, full screen")
            << "Psalm 119:1-40" << full << 22 << QSize(1536, 1052) << -1;
        // All 12991 characters. In the small area at the widest and 10 pt:
        // 26 lines of 120 for the passage, cut within verse 44 ("So shall I
        // keep thy…"); in the large one 43 lines of 296, cut within verse 173;
        // full screen shows it all, 1340 px wide (50 lines of 260).
        QTest::newRow("whole psalm, small")
            << "Psalm 119:1-176" << small << 10 << QSize(640, 600) << 3119;
        QTest::newRow("whole psalm, large")
            << "Psalm 119:1-176" << large << 10 << QSize(1520, 940) << 12726;
        QTest::newRow("whole psalm, full screen")
            << "Psalm 119:1-176" << full << 10 << QSize(1340, 1080) << -1;
    }

    void widened_then_lowered_then_cut()
    {
        QFETCH(QString, reference);
        QFETCH(QSize, area);
        QFETCH(int, point_size);
        QFETCH(QSize, box);
        QFETCH(int, kept);
        const verse::VerseBoxText shown =
            verse::verse_box_text(verse::lookup_entry(kjv, reference), reference);
        const QString body = shown.shown_passage();
        const QString tail = shown.shown_reference_lines();
        const int widest = std::max(400, int(area.width() * 0.8));
        // Only full screen grows the chosen size with the area.
        const int start =
            area == FULL_SCREEN ? qRound(verse_scale::point_size(20, area.height())) : 20;
        const verse_box_fit::Fit f =
            verse_box_fit::fit(body, tail, start, QSize(widest, area.height()), model(widest));

        QCOMPARE(f.point_size, point_size);
        QCOMPARE(f.size, box);
        QCOMPARE(f.size.height(), model_height(f.text, f.point_size, f.size.width()));
        QCOMPARE(f.cut, kept >= 0);
        QVERIFY(f.text.endsWith(tail));
        if (kept >= 0) {
            QCOMPARE(f.text, body.left(kept) + QChar(0x2026) + tail);
        } else {
            QCOMPARE(f.text, body + tail);
            // Widened no more than it must be.
            const int preferred = std::min(40 * point_size + 40, widest);
            if (f.size.width() > preferred)
                QVERIFY(model_height(f.text, point_size, f.size.width() - 1) > area.height());
        }
        // A point larger would not fit at any width.
        if (f.point_size < start)
            QVERIFY(model_height(body + tail, f.point_size + 1, widest) > area.height());
    }

    void fit_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("point_size");
        QTest::addColumn<int>("max_height");
        QTest::addColumn<int>("fitted_size");
        QTest::addColumn<QString>("shown_body");  // what the box shows before the tail

        const QString long_body = words(400);  // 1999 characters
        QTest::newRow("fits as it is") << words(6) << 20 << 600 << 20 << words(6);
        // 400 characters: 12 lines at 20 pt (520 px), 10 lines at 16 pt (360 px).
        QTest::newRow("lowered to 16 pt") << words(80) << 20 << 400 << 16 << words(80);
        QTest::newRow("fits at exactly 10 pt") << words(150) << 20 << 280 << 10 << words(150);
        // 16 lines of 80 characters for the passage: 1279 of them and "…".
        QTest::newRow("cut after 10 pt")
            << long_body << 20 << 400 << 10 << long_body.left(1279) + QChar(0x2026);
        // One line for the passage: "…" after the words of the first 80 characters.
        QTest::newRow("one line left")
            << long_body << 20 << 100 << 10 << long_body.left(79) + QChar(0x2026);
        // Not even "…" and the reference fit: they are shown all the same.
        QTest::newRow("nothing fits") << long_body << 20 << 90 << 10 << QString(QChar(0x2026));
        // Ideographs without spaces break between any two.
        const QString ideographs = QString(QChar(0x611B)).repeated(1000);
        QTest::newRow("cut between ideographs")
            << ideographs << 20 << 200 << 10 << ideographs.left(479) + QChar(0x2026);
        // Already below 10 pt: not lowered, cut at its own size (14 lines of 100).
        QTest::newRow("below the smallest size")
            << long_body << 8 << 300 << 8 << long_body.left(1399) + QChar(0x2026);
        // A cut never leaves spaces before "…".
        QTest::newRow("spaces before the cut")
            << QStringLiteral("abcd") + QString(80, QLatin1Char(' ')) + words(400) << 20 << 100
            << 10 << QStringLiteral("abcd") + QChar(0x2026);
    }

    void fit()
    {
        QFETCH(QString, body);
        QFETCH(int, point_size);
        QFETCH(int, max_height);
        QFETCH(int, fitted_size);
        QFETCH(QString, shown_body);
        const verse_box_fit::Fit f =
            verse_box_fit::fit(body, TAIL, point_size, QSize(NARROW, max_height), model(NARROW));
        QCOMPARE(f.point_size, fitted_size);
        QCOMPARE(f.text, shown_body + TAIL);
        QCOMPARE(f.cut, shown_body != body);
        QCOMPARE(f.size, model_box(f.text, f.point_size));
    }

    // The largest cut: one more word would not fit.
    void cut_is_the_longest_that_fits_data()
    {
        QTest::addColumn<int>("max_height");
        for (int h : {100, 137, 250, 333, 480})
            QTest::addRow("%d px", h) << h;
    }

    void cut_is_the_longest_that_fits()
    {
        QFETCH(int, max_height);
        const QString body = words(600);
        const verse_box_fit::Fit f =
            verse_box_fit::fit(body, TAIL, 20, QSize(NARROW, max_height), model(NARROW));
        QVERIFY(f.cut);
        QVERIFY(f.size.height() <= max_height);
        QVERIFY(f.text.endsWith(QChar(0x2026) + TAIL));
        const qsizetype kept = f.text.size() - TAIL.size() - 1;
        QVERIFY(body.startsWith(f.text.left(kept)));
        const QString one_more = body.left(kept + 5) + QChar(0x2026) + TAIL;
        QVERIFY(model_box(one_more, 10).height() > max_height);
    }
};

QTEST_APPLESS_MAIN(TestVerseBoxFit)
#include "test_verse_box_fit.moc"
