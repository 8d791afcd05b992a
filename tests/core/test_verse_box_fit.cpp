// Fitting the verse box: the point size lowered step by step, then the
// passage cut with "…" and the reference kept, against a box model whose
// results can be worked out by hand.
#include "core/verse_box_fit.h"

#include <QTest>

#include <cmath>

namespace {

// A box 440 px wide at most with 20 px of padding on every side: a character
// is point/2 px wide, a line 2 x point tall, and lines break anywhere.
QSize model_box(const QString& text, int point_size)
{
    const int per_line = 800 / point_size;
    int lines = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n')))
        lines += std::max<int>(1, int((paragraph.size() + per_line - 1) / per_line));
    return {440, lines * 2 * point_size + 40};
}

const QString TAIL = QStringLiteral("\n\n- John 3:16");

QString words(int count) { return QStringLiteral("abcd ").repeated(count).trimmed(); }

}  // namespace

class TestVerseBoxFit : public QObject {
    Q_OBJECT
private slots:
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
            verse_box_fit::fit(body, TAIL, point_size, max_height, model_box);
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
        const verse_box_fit::Fit f = verse_box_fit::fit(body, TAIL, 20, max_height, model_box);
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
