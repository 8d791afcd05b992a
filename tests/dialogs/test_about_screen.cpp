// The About dialog on a 1366 x 768 screen (the test runs on a display of that
// size): it fits, Close stays in view, nothing is squeezed, and its links
// work from the keyboard.
#include "dialogs/about_dialog.h"
#include "dialogs/document_opener.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QtTest>

// QDesktopServices calls a URL handler through a slot given by name, so this has to be a QObject
// with a slot that takes one QUrl. It keeps the URLs in the order of their arrival.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void catch_url(const QUrl& url) { urls << url; }
};

namespace {
// Found as a user finds them, by their text, so that nothing here depends on
// how the dialog is put together.
QPushButton* close_button(AboutDialog& dialog)
{
    // An exact match on the text; null when no button has it.
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == "Close")
            return b;
    return nullptr;
}

// Matches the whole text of a label, so a longer text that merely contains the words is passed
// over. Gives null when there is none.
QLabel* label(AboutDialog& dialog, const QString& text)
{
    for (QLabel* l : dialog.findChildren<QLabel*>())
        if (l->text() == text)
            return l;
    return nullptr;
}
}  // namespace

class TestAboutScreen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip or a failure in initTestCase keeps the other tests of the class from running, so
        // the folder and the screen size are settled here once for them.
        QVERIFY(dir.isValid());
        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
        if (screen.height() > 800)
            QSKIP("needs a screen at most 800 pixels high");
    }

    void fits_the_screen_data()
    {
        // Both ways of opening are tried, because a dialog is placed relative to its parent when
        // it has one and by itself otherwise.
        QTest::addColumn<bool>("with_parent");
        QTest::newRow("over a window") << true;
        QTest::newRow("on its own") << false;
    }

    void fits_the_screen()
    {
        QFETCH(bool, with_parent);
        QWidget parent;
        parent.resize(800, 650);
        if (with_parent) {
            parent.show();
            QVERIFY(QTest::qWaitForWindowExposed(&parent));
        }
        // The parent is handed over only after it has been exposed, so the dialog opens over a
        // window that already has its place on the screen.
        AboutDialog dialog(with_parent ? &parent : nullptr, dir.path());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QRect screen = dialog.screen()->availableGeometry();
        // frameGeometry counts the title bar and borders, which geometry would leave out. On
        // failure the message gives width x height + x + y.
        QVERIFY2(screen.contains(dialog.frameGeometry()),
                 qPrintable(QStringLiteral("%1x%2+%3+%4")
                                .arg(dialog.frameGeometry().width())
                                .arg(dialog.frameGeometry().height())
                                .arg(dialog.frameGeometry().x())
                                .arg(dialog.frameGeometry().y())));
        QPushButton* close_ = close_button(dialog);
        QVERIFY(close_);
        // The button's rectangle is in its own coordinates; it is moved to global ones to be
        // compared with the screen.
        const QRect close(close_->mapToGlobal(QPoint()), close_->size());
        QVERIFY(screen.contains(close));
        // visibleRegion is clipped by the parent widgets, so a button cut off at the dialog's edge
        // or scrolled partly away would give less than its full rectangle.
        QCOMPARE(close_->visibleRegion().boundingRect(), close_->rect());

        // Every row keeps the height it needs; what does not fit scrolls.
        for (QLabel* l : dialog.findChildren<QLabel*>()) {
            // The height a wrapped label needs depends on its width, so its size hint is no fair
            // measure. The error label is left out too; while that pointer is null the comparison
            // matches no label.
            if (l->wordWrap() || l == dialog.error_label)
                continue;
            QVERIFY2(l->height() >= l->sizeHint().height(),
                     qPrintable(QStringLiteral("\"%1\" is %2 of %3 pixels high")
                                    .arg(l->text().simplified())
                                    .arg(l->height())
                                    .arg(l->sizeHint().height())));
        }
        auto* scroll = dialog.findChild<QScrollArea*>();
        QVERIFY2(scroll, "nothing scrolls");
        QLabel* last = label(dialog, "Credits");
        // Credits stands for the far end of the scrolled rows: once it can be brought wholly into
        // view, the rest can be reached as well. The visible region may settle only after events
        // have run, hence the retry below.
        scroll->ensureWidgetVisible(last);
        QTRY_COMPARE(last->visibleRegion().boundingRect(), last->rect());
    }

    void links_open_from_the_keyboard_data()
    {
        // Each row gives the number of Tab presses from Close, the text of the label they must
        // reach, the key pressed there and what must open. Two presses reach Manual, for instance,
        // and six reach Credits, so a new link in between shifts the counts of those after it.
        QTest::addColumn<int>("tabs");
        QTest::addColumn<QString>("link");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("opens");
        // Close has the focus first; Tab goes round to the developer's name.
        QTest::newRow("Hopwell, Return")
            << 1 << "Hopwell" << int(Qt::Key_Return) << QString(DEVELOPER_WEB_PAGE);
        QTest::newRow("Manual, Space")
            << 2 << "Manual" << int(Qt::Key_Space) << QString("manual.html");
        QTest::newRow("Read Me, Return")
            << 3 << "Read Me" << int(Qt::Key_Return) << QString("readme.md");
        // Key_Enter is the Enter of the number pad, a key code of its own beside Key_Return, so it
        // needs its own row.
        QTest::newRow("Help, Enter") << 4 << "Help" << int(Qt::Key_Enter) << QString("help.txt");
        QTest::newRow("EULA, Space") << 5 << "EULA" << int(Qt::Key_Space) << QString("eula.txt");
        QTest::newRow("Credits, Return")
            << 6 << "Credits" << int(Qt::Key_Return) << QString("credits.txt");
    }

    void links_open_from_the_keyboard()
    {
        QFETCH(int, tabs);
        QFETCH(QString, link);
        QFETCH(int, key);
        QFETCH(QString, opens);
        QStringList opened;
        // Only the file name is kept, since the folder is a temporary one with a different path on
        // each run.
        set_document_opener_hook([&opened](const QString& path, QString*) {
            opened << QFileInfo(path).fileName();
            return true;
        });
        UrlCatcher catcher;
        // Takes the https links that would otherwise go to the browser. The slot is looked up by
        // this name at run time, so renaming it would not be caught by the compiler.
        QDesktopServices::setUrlHandler("https", &catcher, "catch_url");

        AboutDialog dialog(nullptr, dir.path());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // focusWidget is null while no window of the program is active, so the window is activated
        // and the focus on Close awaited before the first key.
        QApplication::setActiveWindow(&dialog);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(close_button(dialog)));
        // The focus widget is asked for afresh on each pass, as every Tab has to go to the widget
        // that the one before it reached.
        for (int i = 0; i < tabs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        QCOMPARE(focused, static_cast<QWidget*>(label(dialog, link)));
        // Scrolled into view as the focus arrives.
        QTRY_VERIFY(!focused->visibleRegion().isEmpty());
        QTest::keyClick(focused, Qt::Key(key));

        // The handler and the hook both refer to locals of this function. They are removed before
        // the comparisons, which return early on failure and would leave them for the next row.
        QDesktopServices::unsetUrlHandler("https");
        set_document_opener_hook({});
        // The web page must go through the URL handler and the documents through the opener hook.
        // Each branch also checks that the other way was not taken.
        if (opens.startsWith("https:")) {
            QCOMPARE(catcher.urls, QList<QUrl>{QUrl(opens)});
            QVERIFY(opened.isEmpty());
        } else {
            QCOMPARE(opened, QStringList{opens});
            QVERIFY(catcher.urls.isEmpty());
        }
        QVERIFY(dialog.isVisible());  // the key did not reach Close
    }

private:
    // Shared by all tests as the folder the dialog looks in. No test here writes to it, and it is
    // deleted together with the test object.
    QTemporaryDir dir;
};

QTEST_MAIN(TestAboutScreen)
#include "test_about_screen.moc"
