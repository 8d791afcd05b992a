#include "dialogs/still_label.h"

#include <QtTest>

namespace {
// The largest difference of any channel between two pictures of one size.
int largest_difference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    int worst = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return worst;
}
}  // namespace

class TestStillLabel : public QObject {
    Q_OBJECT

private slots:
    // From its picture it looks as a plain label does, and a new text or
    // style shows at once.
    void looks_as_a_plain_label()
    {
        QWidget window;
        window.setStyleSheet("background-color: #102030;");
        StillLabel still(&window);
        QLabel plain(&window);
        for (QLabel* label : {static_cast<QLabel*>(&still), &plain}) {
            label->setText("Publisher");
            label->setFont(QFont("Arial", 14, QFont::Bold));
            label->setStyleSheet("color: #00FF41; background-color: transparent;");
            label->resize(200, 40);
        }
        plain.move(0, 50);
        window.resize(220, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const auto compare = [&] {
            QCOMPARE(still.size(), plain.size());
            const QImage want = window.grab(plain.geometry()).toImage();
            QVERIFY(largest_difference(window.grab(still.geometry()).toImage(), want) <= 2);
            // Once its picture is taken, painted from it, and the same.
            QCoreApplication::processEvents();
            QVERIFY(largest_difference(window.grab(still.geometry()).toImage(), want) <= 2);
        };
        compare();
        for (QLabel* label : {static_cast<QLabel*>(&still), &plain})
            label->setText("Bellmoor");
        compare();
        for (QLabel* label : {static_cast<QLabel*>(&still), &plain})
            label->setStyleSheet("color: #FFFFFF; background-color: transparent;");
        compare();
        // The text is there, not only the background.
        const QImage shown = window.grab(still.geometry()).toImage();
        int inked = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                inked += shown.pixel(x, y) != shown.pixel(0, 0);
        QVERIFY2(inked > 50, qPrintable(QString::number(inked)));
    }
};

QTEST_MAIN(TestStillLabel)
#include "test_still_label.moc"
