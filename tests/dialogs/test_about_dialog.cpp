/*
 * Clicks, resizes and closes the About dialog, then checks its contents, the files it writes and
 * what it passes to the desktop. Before each test and each data row, init() makes a new temporary
 * directory, which serves as the application directory, so no document written earlier is found
 * there. Process-wide hooks replace the outside world: one records document paths, another web
 * addresses, a third message boxes. Each must be installed before the click or call it observes,
 * and must go before the object it points into. Failures reach the user in two ways, at once in a
 * label inside the dialog or later in a box, and both are checked.
 */
#include "dialogs/about_dialog.h"
#include "dialogs/document_opener.h"
#include "dialogs/matrix_rain_widget.h"
#include "dialogs/prompts.h"
#include "tests/common/drive_modal.h"
#include "tests/common/files.h"
#include "tests/common/find_part.h"
#include "tests/common/stand_in_opener.h"

#include <QAccessible>
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
// Every widget of a layout, depth first, in layout order; a scroll area
// stands for the widgets it scrolls.
void collect_widgets(QLayout* layout, QList<QWidget*>& out)
{
    // An item is a widget, a nested layout or a spacer. A spacer matches none of the branches and
    // adds nothing, so indexes into the result count widgets alone.
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        // Tested before the plain widget case, because a scroll area is a widget too and would
        // otherwise be listed itself, hiding the labels inside it.
        if (auto* scroll = qobject_cast<QScrollArea*>(item->widget()))
            collect_widgets(scroll->widget()->layout(), out);
        else if (item->widget())
            out << item->widget();
        else if (item->layout())
            collect_widgets(item->layout(), out);
    }
}

// Searches the keys of link_documents by the text on show, so the names passed in must be the
// English ones. Gives null when no document link has that text.
QLabel* link_label(AboutDialog& dialog, const QString& text)
{
    for (auto it = dialog.link_documents.constBegin(); it != dialog.link_documents.constEnd(); ++it)
        if (it.key()->text() == text)
            return it.key();
    return nullptr;
}

// Records what would be opened instead of starting a desktop application.
struct OpenerSpy {
    // Paths in the order they were asked for, repeats kept, so two clicks on one link give two
    // entries.
    QStringList opened;
    // Read through the captured pointer at each opening, so a test can change it after the spy is
    // made.
    bool succeed = true;
    // Handed to the caller only when succeed is false and the caller passed somewhere to put it.
    QString failure;
    OpenerSpy()
    {
        // The hook holds a pointer to this spy, so the spy must stay in place for as long as
        // documents may be opened. The tests declare it before the dialog, which is therefore
        // destroyed first.
        set_document_opener_hook([this](const QString& path, QString* error) {
            opened << path;
            if (!succeed && error)
                *error = failure;
            return succeed;
        });
    }
    // An empty function removes the hook; otherwise the next opening would call into a destroyed
    // spy.
    ~OpenerSpy() { set_document_opener_hook({}); }
};
}  // namespace

// QDesktopServices calls a URL handler by the name of its slot, so this has to be a QObject whose
// slot takes one QUrl.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void catch_url(const QUrl& url) { urls << url; }
};

// Qt Test runs the private slots as tests in the order declared. A slot ending in _data supplies
// the rows for the test of the same name and is not run as a test itself.
class TestAboutDialog : public QObject {
    Q_OBJECT

private slots:
    // A fresh application directory for every test.
    void init()
    {
        // Assigning a new directory deletes the previous one with all it holds. This happens for
        // each data row as well, so the row for Help starts without the files the row for Manual
        // wrote.
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
    }

    void window_setup();
    void contents_in_reading_order();
    void cross_without_picture();
    void picture_scaled_to_fit();

    void missing_document_gets_placeholder_data();
    void missing_document_gets_placeholder();
    void existing_document_not_rewritten();
    void document_dir_takes_the_placeholders();
    void unwritable_directory_shows_error_data();
    void unwritable_directory_shows_error();
    void opener_failure_shows_error();
    void opener_that_gives_up_shows_a_box();

    void developer_name_opens_web_page();
    void links_are_links_to_assistive_technology();
    void enlarging_enlarges_background();
    void texts_drawn_with_the_backdrop();
    void closing_destroys_dialog_and_timer_data();
    void closing_destroys_dialog_and_timer();

private:
    std::unique_ptr<QTemporaryDir> dir;
};

void TestAboutDialog::window_setup()
{
    AboutDialog dialog(nullptr, dir->path());
    QCOMPARE(dialog.windowTitle(), QString("About - Nalemi"));
    QCOMPARE(dialog.minimumSize(), QSize(500, 600));
    QVERIFY(dialog.isModal());
    QCOMPARE(dialog.resource_path("help.txt"), QDir(dir->path()).filePath("help.txt"));
    // The dialog is never shown in this test, so the backdrop must already fill the smallest size
    // when the constructor returns, without waiting for a resize event.
    QCOMPARE(part<MatrixRainWidget>(dialog, "matrix_widget")->geometry(), QRect(0, 0, 500, 600));
    // The backdrop lies beneath every other child.
    QWidget* lowest = nullptr;
    // Sibling widgets are kept in stacking order, lowest first, so the first child that is a
    // widget is the bottom one. Children that are not widgets, such as the layout, give null in
    // the cast and are passed over.
    for (QObject* child : dialog.children())
        if ((lowest = qobject_cast<QWidget*>(child)))
            break;
    QCOMPARE(lowest, static_cast<QWidget*>(part<MatrixRainWidget>(dialog, "matrix_widget")));
}

void TestAboutDialog::contents_in_reading_order()
{
    AboutDialog dialog(nullptr, dir->path());
    QList<QWidget*> widgets;
    collect_widgets(dialog.layout(), widgets);
    QStringList texts;
    // Buttons get brackets so that Close cannot be mistaken for a label saying the same. Widgets
    // of other kinds are left out of the list.
    for (QWidget* w : widgets) {
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        else if (auto* button = qobject_cast<QPushButton*>(w))
            texts << "[" + button->text() + "]";
    }
    // Checked first because a failed comparison leaves the test, which keeps the indexes below
    // within the list. With 20 entries, mid(14) yields entries 14 to 19: five document links and
    // the button.
    QCOMPARE(texts.size(), 20);
    QCOMPARE(texts[0], QString("✝ Nalemi ✝"));
    QCOMPARE(texts[2], part<QLabel>(dialog, "version_label")->text());
    QCOMPARE(texts.mid(4, 2), QStringList({"Publisher", "Bellmoor"}));
    QVERIFY(texts[6].endsWith("\n\n"));
    QCOMPARE(texts[7], QString("Developer"));
    QCOMPARE(texts[8], QString("Software Innovator:"));
    QVERIFY(texts[9].endsWith("\n"));
    QCOMPARE(texts[10], QString("QA Engineer:"));
    QVERIFY(texts[11].endsWith("\n"));
    QCOMPARE(texts[12], QString("Hopwell"));
    QCOMPARE(texts.mid(14),
             QStringList({"Manual", "Read Me", "Help", "EULA", "Credits", "[Close]"}));

    // The second line is only required to be there; its wording is free to change without breaking
    // this test.
    const QStringList version = part<QLabel>(dialog, "version_label")->text().split('\n');
    QCOMPARE(version.size(), 2);
    QCOMPARE(version[0], QString("Version: Early Access Beta NLMI_eab_0.12"));
    QVERIFY(!version[1].isEmpty());
}

void TestAboutDialog::cross_without_picture()
{
    AboutDialog dialog(nullptr, dir->path());
    // The new directory holds no nalemi.png, so the label shows a large cross as text and has no
    // pixmap.
    QCOMPARE(part<QLabel>(dialog, "picture_label")->text(), QString("✝"));
    QCOMPARE(part<QLabel>(dialog, "picture_label")->font().family(), QString("Arial"));
    QCOMPARE(part<QLabel>(dialog, "picture_label")->font().pointSize(), 48);
    QVERIFY(part<QLabel>(dialog, "picture_label")->pixmap().isNull());
}

void TestAboutDialog::picture_scaled_to_fit()
{
    QImage picture(300, 150, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // Saved before the dialog is built, since the size is read straight after construction with no
    // event loop in between.
    QVERIFY(picture.save(dir->filePath("nalemi.png")));
    AboutDialog dialog(nullptr, dir->path());
    // The 300 by 150 picture shrinks by a factor of three on both sides, to 100 by 50, so its
    // proportions are kept.
    QCOMPARE(part<QLabel>(dialog, "picture_label")->pixmap().size(), QSize(100, 50));
    QVERIFY(part<QLabel>(dialog, "picture_label")->text().isEmpty());
}

void TestAboutDialog::missing_document_gets_placeholder_data()
{
    // The column names have to match the QFETCH names in the test. The content is compared byte
    // for byte, so a trailing newline in a placeholder would fail.
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("filename");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("Manual") << "Manual"
                            << "manual.html" << QByteArray("Manual.html content goes here.");
    QTest::newRow("Read Me") << "Read Me"
                             << "readme.md" << QByteArray("Readme.md content goes here.");
    QTest::newRow("Help") << "Help"
                          << "help.txt" << QByteArray("Help content goes here.");
    QTest::newRow("EULA") << "EULA"
                          << "eula.txt" << QByteArray("Eula content goes here.");
    QTest::newRow("Credits") << "Credits"
                             << "credits.txt" << QByteArray("Credits content goes here.");
}

void TestAboutDialog::missing_document_gets_placeholder()
{
    QFETCH(QString, link);
    QFETCH(QString, filename);
    QFETCH(QByteArray, content);
    OpenerSpy spy;
    AboutDialog dialog(nullptr, dir->path());
    QLabel* label = link_label(dialog, link);
    QVERIFY(label);
    // Without this check, a file already there would let the test pass although the click wrote
    // nothing.
    QVERIFY(!QFile::exists(dir->filePath(filename)));
    // The click is delivered before the call returns, so the file and the recorded path can be
    // checked on the next lines without waiting.
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(read_bytes(dir->filePath(filename), "<unreadable>"), content);
    QCOMPARE(spy.opened, QStringList{dir->filePath(filename)});
    QVERIFY(!dialog.findChild<QLabel*>("error_label"));
}

void TestAboutDialog::existing_document_not_rewritten()
{
    OpenerSpy spy;
    AboutDialog dialog(nullptr, dir->path());
    QLabel* help = link_label(dialog, "Help");
    // This first click writes the placeholder, which is then overwritten as a user might do. The
    // second click has to find the file and leave its bytes alone.
    QTest::mouseClick(help, Qt::LeftButton);
    const QString path = dir->filePath("help.txt");
    {
        // The inner block closes the file, which flushes the text to disk before the dialog looks
        // at it again.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("Written by the user.\n");
    }
    QTest::mouseClick(help, Qt::LeftButton);
    QCOMPARE(read_bytes(path, "<unreadable>"), QByteArray("Written by the user.\n"));
    // The document is opened on both clicks, whether or not a placeholder had to be written.
    QCOMPARE(spy.opened, QStringList({path, path}));
}

// Beside a read-only install: an installed document opens from the install,
// a missing one gets its placeholder in the user's directory, made on demand.
void TestAboutDialog::document_dir_takes_the_placeholders()
{
    OpenerSpy spy;
    {
        QFile file(dir->filePath("eula.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("The installed licence.");
    }
    // Neither user nor user/data exists yet, so the dialog has to create both levels before it can
    // write the placeholder.
    const QString mine = dir->filePath("user/data");
    AboutDialog dialog(nullptr, dir->path(), mine);
    QTest::mouseClick(link_label(dialog, "EULA"), Qt::LeftButton);
    QTest::mouseClick(link_label(dialog, "Help"), Qt::LeftButton);
    QTest::mouseClick(link_label(dialog, "Help"), Qt::LeftButton);
    // EULA comes from the install directory because it exists there. Help is written into the
    // user's directory by its first click and found there by the second, so both give the same
    // path.
    QCOMPARE(spy.opened,
             QStringList({dir->filePath("eula.txt"), mine + "/help.txt", mine + "/help.txt"}));
    QCOMPARE(read_bytes(mine + "/help.txt", "<unreadable>"), QByteArray("Help content goes here."));
    // Neither document may turn up in the other directory: the install stays as it was, and the
    // installed licence is not copied.
    QVERIFY(!QFile::exists(dir->filePath("help.txt")));
    QVERIFY(!QFile::exists(mine + "/eula.txt"));
    QVERIFY(!dialog.findChild<QLabel*>("error_label"));
}

void TestAboutDialog::unwritable_directory_shows_error_data()
{
    QTest::addColumn<bool>("file_in_place_of_directory");
    QTest::newRow("directory does not exist") << false;
    QTest::newRow("a file instead of the directory") << true;
}

void TestAboutDialog::unwritable_directory_shows_error()
{
    QFETCH(bool, file_in_place_of_directory);
    // Tests may run as root, which writes anywhere; these paths fail for anyone.
    QString app_dir = dir->filePath("missing/app");
    if (file_in_place_of_directory) {
        app_dir = dir->filePath("not-a-directory");
        QFile file(app_dir);
        // Opening for writing creates an empty file, and a path below a file can never be opened.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    OpenerSpy spy;
    AboutDialog dialog(nullptr, app_dir);
    // The label's isVisible() is true only when its window is shown too, and childAt() passes over
    // hidden widgets, so this test needs a window on screen.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(link_label(dialog, "Help"), Qt::LeftButton);
    // When the placeholder cannot be written, the opener must not be asked to open a path that
    // does not exist.
    QVERIFY(spy.opened.isEmpty());
    QVERIFY(dialog.findChild<QLabel*>("error_label"));
    const QString text = part<QLabel>(dialog, "error_label")->text();
    QVERIFY2(text.startsWith("Error opening help.txt: "), qPrintable(text));
    // The reason after the prefix may differ between systems, so the test asks only that there is
    // one.
    QVERIFY(text.size() > QString("Error opening help.txt: ").size());
    QCOMPARE(part<QLabel>(dialog, "error_label")->pos(), QPoint(0, 0));
    QVERIFY(part<QLabel>(dialog, "error_label")->isVisible());
    // It sits above the other contents.
    QCOMPARE(dialog.childAt(5, 5), static_cast<QWidget*>(part<QLabel>(dialog, "error_label")));

    // A second failure replaces the first message instead of piling up.
    QTest::mouseClick(link_label(dialog, "EULA"), Qt::LeftButton);
    QVERIFY(part<QLabel>(dialog, "error_label")->text().startsWith("Error opening eula.txt: "));
    int error_labels = 0;
    // Counts by text over all labels, because a lookup by object name gives one label even if an
    // older one were left behind. Each match adds 1, so two messages would give 2.
    for (QLabel* label : dialog.findChildren<QLabel*>())
        error_labels += label->text().startsWith("Error opening ");
    QCOMPARE(error_labels, 1);
}

void TestAboutDialog::opener_failure_shows_error()
{
    OpenerSpy spy;
    spy.succeed = false;
    spy.failure = "No application can open it";
    AboutDialog dialog(nullptr, dir->path());
    // Called directly, without a click. The directory is writable, so the placeholder succeeds and
    // the failure can come only from the opener; the single recorded path shows that it was
    // reached.
    dialog.open_file("readme.md");
    QCOMPARE(spy.opened.size(), 1);
    QVERIFY(dialog.findChild<QLabel*>("error_label"));
    QCOMPARE(part<QLabel>(dialog, "error_label")->text(),
             QString("Error opening readme.md: No application can open it"));
}

// With no program that opens the file, the real opener starts and then
// gives up; that is reported in a box naming the file.
void TestAboutDialog::opener_that_gives_up_shows_a_box()
{
    StandInOpener opener(3);
    QVERIFY(opener.ok());
    QStringList boxes;
    prompts::Hooks hooks;
    // Icon, title and text are joined into one string, so a single comparison covers all three and
    // the number of boxes as well.
    hooks.message = [&](QMessageBox::Icon icon, const QString& title, const QString& text) {
        boxes << QString("%1|%2|%3").arg(int(icon)).arg(title, text);
    };
    // Only a pointer is passed, so hooks and the list it fills must live until the pointer is
    // cleared. The guard below is declared after both and is therefore destroyed before them, also
    // when a failed check leaves the test early.
    prompts::set_hooks(&hooks);
    struct Restore {
        ~Restore() { prompts::set_hooks(nullptr); }
    } restore;
    {
        AboutDialog dialog(nullptr, dir->path());
        dialog.open_file("readme.md");
        // The opener gives up some time after open_file() has returned, so the comparison is
        // retried while the event loop runs.
        QTRY_COMPARE(boxes, QStringList{QString("%1|About|Error opening readme.md: no program to "
                                                "open readme.md was found")
                                            .arg(int(QMessageBox::Warning))});
        QVERIFY(QFile::exists(opener.ran_mark()));
        // A late failure goes to the box alone. The label is for failures known before open_file()
        // returns, as in the test above.
        QVERIFY(!dialog.findChild<QLabel*>("error_label"));
    }
}

void TestAboutDialog::developer_name_opens_web_page()
{
    UrlCatcher catcher;
    // Diverts https addresses to the catcher, so the click starts no browser.
    QDesktopServices::setUrlHandler("https", &catcher, "catch_url");
    AboutDialog dialog(nullptr, dir->path());
    QVERIFY(part<QLabel>(dialog, "developer_label")->cursor().shape() == Qt::PointingHandCursor);
    QTest::mouseClick(part<QLabel>(dialog, "developer_label"), Qt::LeftButton);
    // Removed before the comparison, because a failed comparison returns at once and would leave
    // the handler set for later tests.
    QDesktopServices::unsetUrlHandler("https");
    QCOMPARE(catcher.urls, QList<QUrl>{QUrl(DEVELOPER_WEB_PAGE)});
}

// A screen reader is told each is a link, by its text, and can follow it.
// With one listening, interfaces are made as the dialog is built.
void TestAboutDialog::links_are_links_to_assistive_technology()
{
    // Declared before the dialog so that accessibility is already active while its labels are
    // built. The destructor switches it off again even when a check fails halfway.
    struct Listening {
        Listening() { QAccessible::setActive(true); }
        ~Listening() { QAccessible::setActive(false); }
    } listening;
    OpenerSpy spy;
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("https", &catcher, "catch_url");
    AboutDialog dialog(nullptr, dir->path());
    // Five documents and the developer's name.
    QCOMPARE(dialog.links.size(), 6);
    for (QLabel* link : dialog.links) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(link);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::Link);
        QCOMPARE(face->text(QAccessible::Name), link->text());
        QVERIFY(!face->text(QAccessible::Description).isEmpty());
        QVERIFY(face->state().focusable);
        QAccessibleActionInterface* actions = face->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        // Pressing through the accessibility interface must have the effect of a mouse click, so
        // the spy and the catcher see what they see in the click tests.
        actions->doAction(QAccessibleActionInterface::pressAction());
    }
    QDesktopServices::unsetUrlHandler("https");
    QCOMPARE(catcher.urls, QList<QUrl>{QUrl(DEVELOPER_WEB_PAGE)});
    QStringList documents;
    for (const char* name : {"manual.html", "readme.md", "help.txt", "eula.txt", "credits.txt"})
        documents << dir->filePath(name);
    // Checks the order as well, since the links are pressed in the order of the dialog's own list.
    // The web page is not among these because it went to the catcher.
    QCOMPARE(spy.opened, documents);
}

void TestAboutDialog::enlarging_enlarges_background()
{
    AboutDialog dialog(nullptr, dir->path());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.resize(900, 1000);
    QTRY_COMPARE(part<MatrixRainWidget>(dialog, "matrix_widget")->geometry(),
                 QRect(0, 0, 900, 1000));
    // 900 pixels over 75 columns is 12 pixels a column, so the rain has gained columns instead of
    // stretching the old ones.
    QCOMPARE(part<MatrixRainWidget>(dialog, "matrix_widget")->columns, 75);
    // Shrinking is checked too, for the backdrop must not keep its larger size.
    dialog.resize(500, 600);
    QTRY_COMPARE(part<MatrixRainWidget>(dialog, "matrix_widget")->geometry(),
                 QRect(0, 0, 500, 600));
}

namespace {
// Paint events each watched widget receives.
class PaintCount : public QObject {
public:
    // value() gives 0 for a widget that was never painted, so no entry has to be set up
    // beforehand.
    QHash<QObject*, int> paints;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints[watched];
        // Returning false lets the event go on to the widget, so counting does not change what is
        // drawn.
        return false;
    }
};

// Whether any pixel of the widget's rectangle, in what the dialog draws,
// passes the test.
template <typename Test>
bool shows(AboutDialog& dialog, QWidget* widget, Test test)
{
    const QImage image = dialog.grab().toImage();
    // The widget may sit several levels down inside the scroll area, so its corner is mapped to
    // the dialog's coordinates, which the grabbed image uses. QRect's right() and bottom() are the
    // last pixels inside, hence the loops include them.
    const QRect rect(widget->mapTo(&dialog, QPoint()), widget->size());
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (test(image.pixel(x, y)))
                return true;
    return false;
}
}  // namespace

void TestAboutDialog::texts_drawn_with_the_backdrop()
{
    AboutDialog dialog(nullptr, dir->path());
    auto* rain = part<MatrixRainWidget>(dialog, "matrix_widget");
    // With the timer stopped, the rain moves only when the test calls animate_matrix(), so each
    // paint counted can be tied to a tick.
    rain->timer->stop();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // White text, and Close's blue: the characters alone are never that bright.
    auto* version = part<QLabel>(dialog, "version_label");
    auto* close = part<QPushButton>(dialog, "close_button");
    // Pure white passes with all three channels at 255, while a bright green of 0, 255, 0 fails on
    // red and blue. The second test wants strong blue with little red, which white fails.
    const auto white = [](QRgb p) { return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200; };
    const auto blue = [](QRgb p) { return qBlue(p) > 150 && qRed(p) < 100; };
    QTRY_VERIFY(shows(dialog, version, white));
    QVERIFY(shows(dialog, close, blue));
    // Activation and focus redraw Close's picture, which paints it once more.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTRY_VERIFY(close->hasFocus());
    // Handles repaints still queued from the focus change, which would otherwise be counted as
    // caused by the ticks.
    QCoreApplication::processEvents();

    // Ticks paint the backdrop, and the texts with it, never the labels themselves.
    PaintCount count;
    rain->installEventFilter(&count);
    QList<QWidget*> texts{close};
    for (QLabel* label : dialog.findChildren<QLabel*>())
        texts << label;
    for (QWidget* text : texts)
        text->installEventFilter(&count);
    // Every drop in view and falling, so that each tick repaints.
    for (auto& drop : rain->drop_data) {
        drop.position = 5;
        drop.speed = 1;
    }
    for (int tick = 0; tick < 5; ++tick) {
        // A tick only asks for a repaint, which arrives later, and several requests may merge into
        // one. Waiting for the count to grow after each tick makes all five paint.
        const int before = count.paints.value(rain);
        rain->animate_matrix();
        QTRY_VERIFY(count.paints.value(rain) > before);
    }
    for (QWidget* text : texts)
        QVERIFY2(count.paints.value(text) == 0, qPrintable(text->objectName()));
    // Comes after the counts are read, because grabbing the dialog renders its widgets and could
    // add paints of its own.
    QVERIFY(shows(dialog, version, white));
}

void TestAboutDialog::closing_destroys_dialog_and_timer_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Close button") << false;
    QTest::newRow("Escape") << true;
}

void TestAboutDialog::closing_destroys_dialog_and_timer()
{
    QFETCH(bool, escape);
    // A QPointer turns null when its object is destroyed, so destruction can be checked later
    // without touching freed memory.
    QList<QPointer<QTimer>> timers;
    QList<QPointer<QWidget>> dialogs;
    // Outlives all ten dialogs, so they have to be destroyed by closing and not merely along with
    // their parent.
    QWidget parent;
    for (int i = 0; i < 10; ++i) {
        drive_modal([&] { show_about_dialog(&parent, dir->path()); },
                    [&](QWidget* modal) {
                        auto* dialog = qobject_cast<AboutDialog*>(modal);
                        if (!dialog)
                            return;  // the failed checks below report it
                        dialogs << dialog;
                        timers << part<MatrixRainWidget>(*dialog, "matrix_widget")->timer;
                        if (escape)
                            QTest::keyClick(dialog, Qt::Key_Escape);
                        else
                            QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
                    });
    }
    // A round that found no About dialog adds nothing, so the count has to be right before the
    // lists are indexed up to 9.
    QCOMPARE(dialogs.size(), 10);
    // An object given to deleteLater() lives until its deferred delete event is delivered. This
    // delivers those events now, for all objects, so the checks below do not depend on the event
    // loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (int i = 0; i < 10; ++i) {
        QVERIFY(dialogs[i].isNull());
        QVERIFY(timers[i].isNull());
    }
    QVERIFY(parent.findChildren<QTimer*>().isEmpty());
    // Looks through the whole application, so a backdrop left without a parent would be found as
    // well.
    for (QWidget* w : QApplication::allWidgets())
        QVERIFY(!qobject_cast<MatrixRainWidget*>(w));
}

// Provides a main() with a QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT classes are defined in this source file.
QTEST_MAIN(TestAboutDialog)
#include "test_about_dialog.moc"
