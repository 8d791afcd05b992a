// What the user takes out of the window or starts from it: screenshots,
// spreadsheets, clipboard copies, the manual, the verse editor and the two
// dialogs of the menu, driven through the real buttons and menu actions.
#include "core/ui_language.h"
#include "dialogs/about_dialog.h"
#include "dialogs/document_opener.h"
#include "dialogs/settings_dialog.h"
#include "tests/common/jpeg_tables.h"
#include "tests/common/stand_in_opener.h"
#include "tests/gui/gui_test_base.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

namespace {

using Cells = QList<QStringList>;  // one {passage, reference} per data row

// An independent reader: the .xlsx as openpyxl sees it.
const char* const READ_XLSX = R"(
import json, sys
from openpyxl import load_workbook
with open(sys.argv[1], "rb") as f:  # any extension
    wb = load_workbook(f)
ws = wb.worksheets[0]
cells = [[c.coordinate, c.data_type, c.value]
         for row in ws.iter_rows() for c in row if c.value is not None]
json.dump({"sheets": wb.sheetnames, "cells": cells}, sys.stdout)
)";

// Runs the script above in a separate Python process and parses its JSON output. Any failure
// returns an empty object, so the sheet comparison in check_workbook() fails instead of passing by
// accident.
QJsonObject read_xlsx(const QString& file)
{
    QProcess p;
    p.start("/usr/bin/python3", {"-c", READ_XLSX, file});
    // waitForFinished() also returns false when the interpreter could not be started, so a machine
    // without Python ends here as well. What the script wrote to stderr goes to the test log,
    // because the empty result carries no reason.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        qWarning("openpyxl: %s", p.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// Number of colour components in a JPEG's frame header, -1 when none is found.
int jpeg_components(const QByteArray& b)
{
    // Starts at 2 to step over the two-byte start-of-image marker. The loop condition keeps b[i +
    // 9], the furthest byte read below, inside the array, so a truncated file ends in -1 and not
    // in an out-of-range read.
    for (int i = 2; i + 9 < b.size();) {
        if (uchar(b[i]) != 0xFF)
            return -1;
        const uchar marker = uchar(b[i + 1]);
        const int len = (uchar(b[i + 2]) << 8) | uchar(b[i + 3]);
        // C0 to CF are the frame headers, except C4, C8 and CC, which mark other segments. The
        // component count follows marker (2 bytes), length (2), precision (1), height (2) and
        // width (2), hence offset 9.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return uchar(b[i + 9]);
        // The stored length counts its own two bytes but not the marker. A segment at 2 with
        // length 16 is thus followed by one at 2 + 2 + 16 = 20.
        i += 2 + len;
    }
    return -1;
}

// Compares channel by channel, with the tolerance inclusive: with 12, a red of 243 still matches
// 255. Alpha is ignored, so a match says nothing about transparency.
bool near(QRgb a, QColor b, int tolerance)
{
    return qAbs(qRed(a) - b.red()) <= tolerance && qAbs(qGreen(a) - b.green()) <= tolerance &&
           qAbs(qBlue(a) - b.blue()) <= tolerance;
}

// Text for failure messages. It shows alpha too, although near() does not compare it.
QString describe(QRgb c)
{
    return QString("(%1, %2, %3, %4)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)).arg(qAlpha(c));
}

const QColor PICTURE(255, 0, 0);  // the solid background picture
const QColor LOGO(0, 0, 255);

}  // namespace

// Tests share one pattern: write the files the window will read, build the window, queue a path in
// file_answers, press the button or trigger the action, then look at the recorded captions,
// filters and messages and at the file produced. The path has to be queued before the click, since
// the file prompt takes its answer during it.
class TestOutputs : public GuiTestBase {
    Q_OBJECT

    // Records, with each message, whether `watched` existed when it was shown.
    prompts::Hooks watching;
    // Runs parallel to `messages` as long as both start empty, because the message hook appends
    // one entry to each.
    QList<bool> existed_at_message;

    // Replaces the installed prompt hooks, so it has to be called before the click it should
    // observe. The replacements still fill messages, file_captions, file_filters and file_answers,
    // which lets the usual checks work unchanged.
    void watch_file_during_messages(const QString& watched)
    {
        existed_at_message.clear();
        // `watched` is captured by value, since the hook runs after this method has returned and
        // the caller's reference may no longer be valid.
        watching.message = [this, watched](QMessageBox::Icon icon, const QString& title,
                                           const QString& text) {
            messages.append({icon, title, text});
            existed_at_message << QFileInfo::exists(watched);
        };
        // Answers are used up in the order they were queued. With none left the hook returns a
        // null string, which is also what a cancelled Qt file dialog gives.
        watching.file = [this](const QString& caption, const QString& filter) {
            file_captions << caption;
            file_filters << filter;
            return file_answers.isEmpty() ? QString() : file_answers.takeFirst();
        };
        // Hands over the address of a member, not of a local, so the hooks still exist when the
        // window calls them later.
        prompts::set_hooks(&watching);
    }

    // A logo whose left half is opaque blue and right half fully transparent.
    void write_half_logo(const QString& name, QSize size = QSize(100, 80))
    {
        // A new QImage has undefined pixels, so the fill has to come before the drawing. The
        // ARGB32 format is what lets the right half carry alpha 0.
        QImage logo(size, QImage::Format_ARGB32);
        logo.fill(Qt::transparent);
        // With the default 100 x 80, columns 0 to 49 become blue and 50 to 99 stay clear.
        // LOGO.rgb() has alpha 255, so the blue half is fully opaque.
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width() / 2; ++x)
                logo.setPixel(x, y, LOGO.rgb());
        // A failed check returns from this helper and not from the test that called it. The test
        // goes on, but is already marked as failed.
        QVERIFY(logo.save(path(name), "PNG"));
    }

    // `extra` is raw JSON text: one or more members separated by commas, with no comma at the end.
    // The settings are written first because the window takes them over when it is made.
    std::unique_ptr<VerseWindow> window_with_settings(const QByteArray& extra)
    {
        write_settings(extra);
        return make_window();
    }

    // Checks one recorded message. The size check comes first, so that a missing message is
    // reported as a failure and not read out of range.
    void check_message(int index, QMessageBox::Icon icon, const QString& title, const QString& text)
    {
        QVERIFY2(messages.size() > index, qPrintable(QString::number(messages.size())));
        QCOMPARE(messages[index].icon, icon);
        QCOMPARE(messages[index].title, title);
        QCOMPARE(messages[index].text, text);
    }

    // Builds the complete list of cells the file should hold and compares it in one go, so extra,
    // missing or reordered cells fail too. List index 0 is the heading in A1 and B1, so the first
    // data row lands in A2 and B2.
    void check_workbook(const QString& file, const Cells& rows)
    {
        const QJsonObject book = read_xlsx(file);
        QCOMPARE(book.value("sheets").toArray(), QJsonArray({"Sheet"}));
        QJsonArray expected;
        Cells all = Cells{{"Passage Text", "Reference"}} + rows;
        for (int r = 0; r < all.size(); ++r) {
            // "s" is openpyxl's type for a string. A passage such as "=1+2" stored as a formula
            // would come back with another type and fail, even if its text were the same.
            expected.append(QJsonArray({QString("A%1").arg(r + 1), "s", all[r][0]}));
            expected.append(QJsonArray({QString("B%1").arg(r + 1), "s", all[r][1]}));
        }
        // The cells are read in row order, A before B, which is the order `expected` was built in.
        const QJsonArray cells = book.value("cells").toArray();
        if (cells != expected)
            qWarning("cells: %s", QJsonDocument(cells).toJson(QJsonDocument::Compact).constData());
        QCOMPARE(cells, expected);
    }

private slots:
    // Qt Test calls this before each test function and again before each data row. It leaves an
    // application directory with one translation, one listed verse and a red background, and tests
    // overwrite parts of that before they make their window.
    void init()
    {
        reset_app_dir();
        write_fixture_translation("kjv");
        write_settings();
        write_verse_list({"John 3:16"});
        write_picture("bg_red.jpeg", 400, 300, Qt::red);
    }

    // Also runs after a test that failed or was skipped, so global state is put back there as
    // well.
    void cleanup()
    {
        // The hooks set in the manual tests capture local variables by reference. Leaving one
        // installed would let a later test call into variables that are gone.
        set_document_opener_hook({});
        // Back to English for the tests that compare texts.
        ui_language::install_for(*qApp, {}, QString());
        // Translators left as children of the application would go on translating texts in the
        // next test. findChildren() returns a list of its own, so deleting the objects does not
        // disturb the loop.
        const QList<QTranslator*> translators = qApp->findChildren<QTranslator*>();
        for (QTranslator* translator : translators) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }

    // ---- Screenshot ----

    void screenshot_size_and_content_data()
    {
        // The size is the part before the first space, and the label after it is optional.
        // Anything that is not exactly two positive whole numbers falls back to 1024 x 768.
        QTest::addColumn<QString>("resolution");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("full hd, stretched") << "1920x1080 (Full HD)" << QSize(1920, 1080);
        // 600 is less than the window's height of 650, so this row covers a capture that has to
        // shrink the view.
        QTest::newRow("smaller than the window") << "800x600 (SVGA)" << QSize(800, 600);
        QTest::newRow("no label") << "1280x720" << QSize(1280, 720);
        QTest::newRow("zero width") << "0x768" << QSize(1024, 768);
        QTest::newRow("negative height") << "1280x-720 (HD)" << QSize(1024, 768);
        QTest::newRow("not numbers") << "wide (screen)" << QSize(1024, 768);
        QTest::newRow("three parts") << "640x480x2" << QSize(1024, 768);
        QTest::newRow("fraction") << "12.5x768" << QSize(1024, 768);
    }

    // Checks the path of a screenshot in order: prompt, file on disk, message, then size and
    // content of the picture.
    void screenshot_size_and_content()
    {
        QFETCH(QString, resolution);
        QFETCH(QSize, expected);
        auto w = window_with_settings("  \"default_screenshot_resolution\": \"" +
                                      resolution.toUtf8() + "\"");
        // The setting keeps its text even when it is unusable, as in "wide (screen)". The fallback
        // shows up only in the size of the saved picture.
        QCOMPARE(Hooks::settings(*w).screenshot_resolution, resolution);
        QCOMPARE(w->size(), QSize(800, 650));
        const QString out = path("shot.png");
        file_answers << out;
        // Set up before the click, because the hook has to look for the file at the moment the
        // message is shown.
        watch_file_during_messages(out);
        QTest::mouseClick(save_button(*w), Qt::LeftButton);

        QCOMPARE(file_captions, QStringList{"Save Screenshot"});
        QCOMPARE(file_filters, QStringList{"PNG files (*.png)"});
        QCOMPARE(messages.size(), 1);
        check_message(0, QMessageBox::Information, "Save Successful",
                      "Screenshot saved successfully!");
        // True means that the picture was already on disk when success was announced.
        QCOMPARE(existed_at_message, QList<bool>{true});

        QImage shot(out);
        QCOMPARE(QImageReader(out).format(), QByteArray("png"));
        QCOMPARE(shot.size(), expected);

        // The picture fills the capture to its edges; the verse box is in it.
        const double sx = double(expected.width()) / wallpaper_label(*w)->width();
        // Together with sx this maps label coordinates to pixels of the capture. If the label were
        // 800 wide and the capture 1920, sx would be 2.4 and x = 100 would land on 240.
        const double sy = double(expected.height()) / wallpaper_label(*w)->height();
        const int W = expected.width(), H = expected.height();
        // Samples lie a twentieth in from the edges. For 1920 x 1080 they are (96, 54), (96, 1026)
        // and (1824, 54), so a margin around the picture wider than that would be noticed.
        for (QPoint p :
             {QPoint(W / 20, H / 20), QPoint(W / 20, H * 19 / 20), QPoint(W * 19 / 20, H / 20)})
            QVERIFY2(near(shot.pixel(p), PICTURE, 12), qPrintable(describe(shot.pixel(p))));
        const QRect box = verse_label(*w)->geometry();
        const QPoint inside_box(int((box.left() + 12) * sx), int((box.top() + 12) * sy));
        // 70% black leaves 30% of the red, about 0.3 * 255 = 76, which is well inside 50 to 110. A
        // missing box would give about 255 and an opaque one about 0, so both fail.
        const QRgb dimmed = shot.pixel(inside_box);
        // 70% black over the picture.
        QVERIFY2(qRed(dimmed) > 50 && qRed(dimmed) < 110 && qGreen(dimmed) < 25,
                 qPrintable(describe(dimmed)));
    }

    void screenshot_format_follows_the_setting_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("png") << "png"
                             << "PNG files (*.png)" << QByteArray("png");
        QTest::newRow("jpg") << "jpg"
                             << "JPEG files (*.jpg)" << QByteArray("jpeg");
        // The comparison with "png" is case-sensitive: "PNG" is treated like an unknown value and
        // gives a JPEG.
        QTest::newRow("any other value") << "PNG"
                                         << "JPEG files (*.jpg)" << QByteArray("jpeg");
    }

    void screenshot_format_follows_the_setting()
    {
        QFETCH(QString, format);
        QFETCH(QString, filter);
        QFETCH(QByteArray, encoded);
        auto w = window_with_settings("  \"default_image_format\": \"" + format.toUtf8() + "\"");
        // The extension of the chosen path does not steer the encoding.
        const QString out = path("shot.img");
        file_answers << out;
        QTest::mouseClick(save_button(*w), Qt::LeftButton);
        QCOMPARE(file_captions, QStringList{"Save Screenshot"});
        QCOMPARE(file_filters, QStringList{filter});
        // The suffix .img names no image format, so the reader has to recognise the encoding from
        // the content.
        QCOMPARE(QImageReader(out).format(), encoded);
        QCOMPARE(QImage(out).size(), QSize(1024, 768));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].title, QString("Save Successful"));
    }

    void cancelled_screenshot_writes_and_shows_nothing()
    {
        auto w = make_window();
        // Listed after the window was made, so files the window itself writes at start-up are not
        // taken for output of the cancelled save.
        const QStringList before = QDir(dir->path()).entryList(QDir::Files);
        QTest::mouseClick(save_button(*w), Qt::LeftButton);
        QCOMPARE(file_captions, QStringList{"Save Screenshot"});
        QVERIFY(messages.isEmpty());
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files), before);
    }

    void unwritable_destination_warns_data()
    {
        QTest::addColumn<bool>("immutable");
        QTest::addColumn<bool>("screenshot");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("prefix");
        // Crosses two kinds of failure with two kinds of output, which gives four rows. Only the
        // start of the message is fixed, since the reason after it depends on the system.
        for (bool immutable : {false, true}) {
            const char* where = immutable ? "directory refusing files" : "missing directory";
            QTest::addRow("screenshot, %s", where) << immutable << true << "shot.png"
                                                   << "Save Screenshot"
                                                   << "Could not save the screenshot: ";
            QTest::addRow("spreadsheet, %s", where) << immutable << false << "verses.xlsx"
                                                    << "Export"
                                                    << "Could not save the spreadsheet: ";
        }
    }

    void unwritable_destination_warns()
    {
        QFETCH(bool, immutable);
        QFETCH(bool, screenshot);
        QFETCH(QString, file);
        QFETCH(QString, title);
        QFETCH(QString, prefix);
        auto w = make_window();
        const QString sub = path("out");
        // Declared outside the `if` so that the lock lasts until the test returns. The directory
        // must still refuse files during the click and while its contents are checked.
        std::unique_ptr<ReadOnlyDir> lock;
        if (immutable) {
            QVERIFY(QDir().mkdir(sub));
            lock = std::make_unique<ReadOnlyDir>(sub);
            if (!lock->ok())
                QSKIP("the directory cannot be made read-only here");
        }
        // In the "missing directory" rows `sub` was never created, so the path has no parent to
        // write into.
        const QString out = sub + "/" + file;
        file_answers << out;
        if (screenshot)
            QTest::mouseClick(save_button(*w), Qt::LeftButton);
        else
            action(*w, "export_all_action")->trigger();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].icon, QMessageBox::Warning);
        QCOMPARE(messages[0].title, title);
        // The size check demands that some reason follows the prefix, whatever its wording.
        QVERIFY2(messages[0].text.startsWith(prefix) && messages[0].text.size() > prefix.size(),
                 qPrintable(messages[0].text));
        QVERIFY(!QFileInfo::exists(out));
        // Hidden entries are listed as well, so a temporary file left behind by the failed save
        // would be found.
        if (immutable)
            QCOMPARE(QDir(sub).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                     QStringList());
    }

    void logo_is_pasted_through_its_alpha_data()
    {
        // `fitted` is the size after scaling and `corner` the top left pixel of the pasted logo.
        // Positions at a side keep 30 pixels from the edge: for 100 x 80 on 1024 x 768 the
        // right-hand x is 1024 - 100 - 30 = 894 and the lower y is 768 - 80 - 30 = 658.
        QTest::addColumn<QString>("position");
        QTest::addColumn<QSize>("logo");
        QTest::addColumn<QSize>("fitted");
        QTest::addColumn<QPoint>("corner");
        // On 1024 x 768 a logo may take at most 153 x 115.
        const QSize fits(100, 80);
        QTest::newRow("Top Left") << "Top Left" << fits << fits << QPoint(30, 30);
        QTest::newRow("Top Right") << "Top Right" << fits << fits << QPoint(894, 30);
        QTest::newRow("Bottom Left") << "Bottom Left" << fits << fits << QPoint(30, 658);
        QTest::newRow("Bottom Right") << "Bottom Right" << fits << fits << QPoint(894, 658);
        // Centred means (1024 - 100) / 2 = 462 and (768 - 80) / 2 = 344.
        QTest::newRow("Center") << "Center" << fits << fits << QPoint(462, 344);
        // A position that is not recognised is treated like "Bottom Right", so it expects the same
        // corner.
        QTest::newRow("unknown position") << "Middle" << fits << fits << QPoint(894, 658);
        // Height is the tighter limit for a square, so 400 x 400 becomes 115 x 115 and the corner
        // is 1024 - 115 - 30 = 879, 768 - 115 - 30 = 623.
        QTest::newRow("square fitted by height")
            << "Bottom Right" << QSize(400, 400) << QSize(115, 115) << QPoint(879, 623);
        // Odd remainders are rounded down: (1024 - 115) / 2 = 454.5 gives 454, and (768 - 115) / 2
        // = 326.5 gives 326.
        QTest::newRow("square fitted, centred")
            << "Center" << QSize(400, 400) << QSize(115, 115) << QPoint(454, 326);
        // Width is the limit here: 153 / 600 = 0.255 and 200 * 0.255 = 51, so the proportions are
        // kept.
        QTest::newRow("wide fitted by width")
            << "Bottom Right" << QSize(600, 200) << QSize(153, 51) << QPoint(841, 687);
    }

    // Takes two screenshots of the same window, first without and then with the logo, so the first
    // one serves as the reference for pixels the logo must not change.
    void logo_is_pasted_through_its_alpha()
    {
        QFETCH(QString, position);
        QFETCH(QSize, logo);
        QFETCH(QSize, fitted);
        QFETCH(QPoint, corner);
        write_half_logo("logo.png", logo);
        auto w = window_with_settings("  \"logo_position\": \"" + position.toUtf8() + "\"");

        // The same view without a logo, to compare what the logo leaves alone.
        file_answers << path("plain.png");
        QTest::mouseClick(save_button(*w), Qt::LeftButton);
        // Set between the two clicks and not in the settings file, because the reference picture
        // has to be taken without a logo.
        Hooks::set_logo_image_path(*w, path("logo.png"));
        file_answers << path("logo_shot.png");
        QTest::mouseClick(save_button(*w), Qt::LeftButton);
        QCOMPARE(messages.size(), 2);

        const QImage plain(path("plain.png"));
        const QImage shot(path("logo_shot.png"));
        QCOMPARE(shot.size(), QSize(1024, 768));
        // The PNG keeps an alpha channel when a logo is pasted, whereas the JPEG test below
        // expects three components.
        QVERIFY(shot.hasAlphaChannel());
        // A resized logo is filtered, so its colours may stray a little.
        const int tolerance = logo == fitted ? 0 : 8;
        const int fw = fitted.width(), fh = fitted.height();
        // Offsets count from the logo's top left pixel, so -1 or fh names the first pixel just
        // outside it.
        const auto at = [&](int dx, int dy) { return corner + QPoint(dx, dy); };
        // All three points are in the blue half. For 100 x 80 they are (1, 1), (25, 40) and (46,
        // 78). The last one stays 4 columns away from the middle, where scaling blends blue into
        // the clear half.
        for (QPoint p : {at(1, 1), at(fw / 4, fh / 2), at(fw / 2 - 4, fh - 2)})
            QVERIFY2(near(shot.pixel(p), LOGO, tolerance), qPrintable(describe(shot.pixel(p))));
        // The transparent half, and just outside the logo: the view as it was.
        for (QPoint p : {at(fw * 3 / 4, fh / 2), at(fw - 2, fh - 2), at(fw / 4, -1), at(fw / 4, fh),
                         at(-1, fh / 2)})
            QVERIFY2(near(shot.pixel(p), QColor(plain.pixel(p)), tolerance),
                     qPrintable(describe(shot.pixel(p)) + " vs " + describe(plain.pixel(p))));
    }

    // Covers the case where a logo with transparency meets a format that cannot store it. Here the
    // logo comes from the settings file and not through the test hook.
    void jpeg_with_logo_drops_alpha()
    {
        write_half_logo("logo.png");
        auto w = window_with_settings("  \"default_image_format\": \"jpg\",\n"
                                      "  \"logo_image_path\": \"" +
                                      path("logo.png").toUtf8() + "\"");
        const QString out = path("shot.jpg");
        file_answers << out;
        QTest::mouseClick(save_button(*w), Qt::LeftButton);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].title, QString("Save Successful"));
        // Three components mean a plain colour picture. A fourth would show that an extra channel
        // had reached the encoder.
        QCOMPARE(jpeg_components(read_file("shot.jpg")), 3);
        // Compares the tables stored in the file with those of ijg_colour(75), so a changed
        // encoder quality fails here even if the picture still looks right.
        QVERIFY(jpeg_tables::read(read_file("shot.jpg")) == jpeg_tables::ijg_colour(75));
        const QImage shot(out);
        QCOMPARE(shot.size(), QSize(1024, 768));
        // Bottom Right: the logo's opaque half over the picture, its clear half showing it.
        QVERIFY2(near(shot.pixel(919, 698), LOGO, 40), qPrintable(describe(shot.pixel(919, 698))));
        // With the logo's corner at (894, 658), x = 919 is column 25, in the blue half, and x =
        // 975 is column 81, in the clear half. The tolerance of 40 allows for the losses of JPEG
        // compression.
        QVERIFY2(near(shot.pixel(975, 698), PICTURE, 40),
                 qPrintable(describe(shot.pixel(975, 698))));
    }

    void logo_failures_still_save_data()
    {
        // `reported` tells whether an error line must appear on standard output. A missing file is
        // passed over silently, while a file or directory that is there but cannot be used is
        // reported.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("reported");
        QTest::newRow("not a picture") << "text" << true;
        QTest::newRow("a directory") << "directory" << true;
        QTest::newRow("missing file") << "missing" << false;
        QTest::newRow("too flat to fit") << "flat" << true;
    }

    // A bad logo must not cost the user the screenshot: in each case the picture is saved without
    // it and success is announced.
    void logo_failures_still_save()
    {
        QFETCH(QString, kind);
        QFETCH(bool, reported);
        const QString logo = path("logo.png");
        if (kind == "text") {
            write_file("logo.png", "this is not a picture\n");
        } else if (kind == "directory") {
            QVERIFY(QDir().mkdir(logo));
        } else if (kind == "flat") {
            // 900 x 5 fits to 153 x 0, which cannot be resized.
            QImage flat(900, 5, QImage::Format_ARGB32);
            flat.fill(LOGO);
            QVERIFY(flat.save(logo, "PNG"));
        }
        // For the kind "missing" none of the branches above ran, so the path set below leads to
        // nothing.
        auto w = make_window();
        Hooks::set_logo_image_path(*w, logo);
        const QString out = path("shot.png");
        file_answers << out;
        // Has to exist before the click to catch what is printed during it. The text is fetched
        // right after the click, before any check can leave the test.
        StdoutCapture out_capture;
        QTest::mouseClick(save_button(*w), Qt::LeftButton);
        const QString printed = out_capture.text();

        QCOMPARE(printed.contains("Error applying logo: "), reported);
        if (reported) {
            // One failure must give one line, so an error repeated during the same save would be
            // noticed.
            const QStringList lines = printed.split('\n', Qt::SkipEmptyParts);
            QCOMPARE(lines.filter("Error applying logo: ").size(), 1);
        }
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].title, QString("Save Successful"));
        const QImage shot(out);
        QCOMPARE(shot.size(), QSize(1024, 768));
        // (940, 700) lies where a 100 x 80 logo at the bottom right would be, between x 894 and
        // 993 and y 658 and 737. Seeing the picture there shows that nothing was pasted.
        QVERIFY2(near(shot.pixel(940, 700), PICTURE, 12),
                 qPrintable(describe(shot.pixel(940, 700))));
        QVERIFY2(near(shot.pixel(512, 758), PICTURE, 12),
                 qPrintable(describe(shot.pixel(512, 758))));
    }

    // ---- Spreadsheet ----

    void export_all_verses_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<Cells>("rows");
        // An entry without a "verse" member is not skipped. It gets a row of its own, so the rows
        // still match the list one to one and in order.
        QTest::newRow("entry without verse")
            << QByteArray(R"([{"verse": "John 3:16"}, {"note": "x"}, {"verse": "Romans 8:28"}])")
            << Cells{{"For God so loved the world", "John 3:16"},
                     {"Invalid reference: ", "Unknown reference"},
                     {"All things work together for good", "Romans 8:28"}};
        // Both entries trim to the same reference and both are kept: duplicates are not merged.
        QTest::newRow("chapter without verses, spaces trimmed")
            << QByteArray(R"([{"verse": "Psalm 23"}, {"verse": "  Psalm 23 "}])")
            << Cells{{"Invalid reference: Psalm 23", "Psalm 23"},
                     {"Invalid reference: Psalm 23", "Psalm 23"}};
        // The verses of a range are joined with one space in a single cell, and a tab is trimmed
        // just like spaces.
        QTest::newRow("surrounding spaces and a range")
            << QByteArray(R"([{"verse": "  Psalm 23:1-3 "}, {"verse": "\tJohn 3:17  "}])")
            << Cells{{"The LORD is my shepherd He maketh me to lie down He restoreth my soul",
                      "Psalm 23:1-3"},
                     {"For God sent not his Son", "John 3:17"}};
        // Spaces alone trim to nothing, which ends in the same row as an entry without a verse.
        QTest::newRow("blank verse") << QByteArray(R"([{"verse": "   "}])")
                                     << Cells{{"Invalid reference: ", "Unknown reference"}};
        // The raw strings use the delimiter j because the text contains a closing parenthesis
        // followed by a quote, in "=SUM(A1:A2)", which would end a plain raw string too early.
        QTest::newRow("formula-looking text stays text")
            << QByteArray(R"j([{"verse": "=SUM(A1:A2)"}, {"verse": "+44 1"},)j"
                          R"j( {"verse": "-1"}, {"verse": "@home"}])j")
            << Cells{{"Invalid reference: =SUM(A1:A2)", "=SUM(A1:A2)"},
                     {"Invalid reference: +44 1", "+44 1"},
                     {"Invalid reference: -1", "-1"},
                     {"Invalid reference: @home", "@home"}};
    }

    void export_all_verses()
    {
        QFETCH(QByteArray, list);
        QFETCH(Cells, rows);
        // Replaces the list from init() before the window is made, so the export starts out with
        // these entries.
        write_file("messages.json", list);
        auto w = make_window();
        const QString out = path("verses.xlsx");
        file_answers << out;
        action(*w, "export_all_action")->trigger();
        QCOMPARE(file_captions, QStringList{"Save Excel File"});
        QCOMPARE(file_filters, QStringList{"Excel files (*.xlsx)"});
        QCOMPARE(messages.size(), 1);
        check_message(0, QMessageBox::Information, "Export Successful",
                      "Verses exported to Spreadsheet");
        check_workbook(out, rows);
    }

    void export_current_verse()
    {
        // A passage that looks like a formula must still be stored as text.
        write_file("kjv.json", R"({"verses": [
 {"book_name": "John", "chapter": 3, "verse": 16, "text": "=1+2"}]})");
        auto w = make_window();
        // Makes sure the passage reached the window unchanged. Otherwise a wrong cell below could
        // come from loading and not from the export.
        QCOMPARE(Hooks::current_passage_text(*w), std::optional<QString>("=1+2"));
        // Any extension: the workbook goes to the path as chosen.
        const QString out = path("current.dat");
        file_answers << out;
        action(*w, "export_current_action")->trigger();
        QCOMPARE(file_captions, QStringList{"Save Excel File"});
        check_message(0, QMessageBox::Information, "Export Successful",
                      "Verses exported to Spreadsheet");
        check_workbook(out, Cells{{"=1+2", "John 3:16"}});
    }

    // The window shows John 3:16 first, then the list on disk is emptied. Exporting the current
    // verse must still deliver the last one shown, although the label already displays the notice.
    void current_verse_outlives_an_emptied_list()
    {
        auto w = make_window();
        write_file("messages.json", "[]");
        write_fixture_translation("web");
        // Changing the version makes the window read the list again, and the label check below
        // confirms that it now finds it empty. The file for this version therefore has to be
        // written before this line.
        version_dropdown(*w)->setCurrentText("WEB");
        QCOMPARE(verse_label(*w)->text(),
                 QString("No verses are available.\n\nPlease check messages.json."));
        // Drops anything reported while switching, so that index 0 below is the message of the
        // export.
        messages.clear();
        file_answers << path("current.xlsx");
        action(*w, "export_current_action")->trigger();
        check_message(0, QMessageBox::Information, "Export Successful",
                      "Verses exported to Spreadsheet");
        check_workbook(path("current.xlsx"), Cells{{"For God so loved the world", "John 3:16"}});
    }

    // Pins the order of events: the path is asked for first, and only then does the warning say
    // that there is nothing to export. No file may be left at the chosen path.
    void nothing_to_export_warns_after_asking_data()
    {
        QTest::addColumn<bool>("only_current");
        QTest::addColumn<QString>("warning");
        QTest::newRow("current") << true << "No verse is currently displayed.";
        QTest::newRow("all") << false << "No verses are available to export.";
    }

    void nothing_to_export_warns_after_asking()
    {
        QFETCH(bool, only_current);
        QFETCH(QString, warning);
        write_file("messages.json", "[]");
        auto w = make_window();
        messages.clear();  // the start-up "No Verses" warning
        file_answers << path("out.xlsx");
        action(*w, only_current ? "export_current_action" : "export_all_action")->trigger();
        QCOMPARE(file_captions, QStringList{"Save Excel File"});
        QCOMPARE(messages.size(), 1);
        check_message(0, QMessageBox::Warning, "Export", warning);
        QVERIFY(!file_exists("out.xlsx"));
    }

    void cancelled_export_does_nothing()
    {
        auto w = make_window();
        // No answer is queued, so both prompts come back empty. Each action must still have asked
        // once, which gives the two captions below.
        action(*w, "export_all_action")->trigger();
        action(*w, "export_current_action")->trigger();
        QCOMPARE(file_captions, QStringList({"Save Excel File", "Save Excel File"}));
        QVERIFY(messages.isEmpty());
        QVERIFY(QDir(dir->path()).entryList({"*.xlsx"}, QDir::Files).isEmpty());
    }

    // ---- Clipboard ----

    void copies_data()
    {
        QTest::addColumn<bool>("verse_shown");
        QTest::addColumn<int>("which");  // 0 text, 1 passage, 2 reference
        QTest::addColumn<QString>("expected");
        QTest::newRow("text") << true << 0 << "For God so loved the world\n\n- John 3:16";
        QTest::newRow("passage") << true << 1 << "For God so loved the world";
        QTest::newRow("reference") << true << 2 << "John 3:16";
        // Without a verse, copying the text takes the notice shown in its place, while passage and
        // reference are empty.
        QTest::newRow("text, no verses")
            << false << 0 << "No verses are available.\n\nPlease check messages.json.";
        QTest::newRow("passage, no verse yet") << false << 1 << "";
        QTest::newRow("reference, no verse yet") << false << 2 << "";
    }

    void copies()
    {
        QFETCH(bool, verse_shown);
        QFETCH(int, which);
        QFETCH(QString, expected);
        if (!verse_shown)
            write_file("messages.json", "[]");
        auto w = make_window();
        // Two rows expect an empty clipboard. Starting with "stale" shows that the action really
        // replaced the contents and did not just leave them alone.
        QGuiApplication::clipboard()->setText("stale");
        // The order has to match the numbers of the `which` column.
        const char* actions[] = {"copy_action", "copy_passage_action", "copy_reference_action"};
        action(*w, actions[which])->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    }

    // ---- Manual ----

    void manual_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("warning");  // empty: none
        QTest::newRow("missing") << false << true << "manual.html file not found.";
        QTest::newRow("present") << true << true << "";
        QTest::newRow("opener fails") << true << false << "Error opening manual: no opener here";
    }

    void manual()
    {
        QFETCH(bool, present);
        QFETCH(bool, opens);
        QFETCH(QString, warning);
        if (present)
            write_file("manual.html", "<html></html>");
        QStringList opened;
        // The lambda uses the test's locals by reference, so it is valid only while the test runs,
        // and cleanup() removes it. `error` may be null and is checked before it is written.
        set_document_opener_hook([&](const QString& p, QString* error) {
            opened << p;
            if (!opens && error)
                *error = "no opener here";
            return opens;
        });
        auto w = make_window();
        action(*w, "manual_action")->trigger();
        // A missing manual must be noticed before the opener is called, so the list of opened
        // paths stays empty.
        QCOMPARE(opened, present ? QStringList{path("manual.html")} : QStringList());
        if (warning.isEmpty()) {
            QVERIFY(messages.isEmpty());
        } else {
            QCOMPARE(messages.size(), 1);
            check_message(0, QMessageBox::Warning, "Manual", warning);
        }
    }

    void manual_in_the_interface_language_data()
    {
        // A manual in the interface language is preferred if its file exists, otherwise
        // manual.html is opened. English and the C locale take manual.html even when a Spanish one
        // is there.
        QTest::addColumn<QStringList>("wanted");  // the system's languages
        QTest::addColumn<bool>("spanish_manual");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Spanish") << QStringList{"es-ES", "es"} << true << "manual_es.html";
        QTest::newRow("Spanish, no Spanish manual")
            << QStringList{"es-ES", "es"} << false << "manual.html";
        QTest::newRow("English") << QStringList{"en-US", "en"} << true << "manual.html";
        QTest::newRow("the C locale") << QStringList{"C"} << true << "manual.html";
    }

    void manual_in_the_interface_language()
    {
        QFETCH(QStringList, wanted);
        QFETCH(bool, spanish_manual);
        QFETCH(QString, expected);
        write_file("manual.html", "<html></html>");
        if (spanish_manual)
            write_file("manual_es.html", "<html lang=\"es\"></html>");
        // Installs translations for the whole application, not just for this window. That is why
        // cleanup() has to take them out again.
        ui_language::install_for(*qApp, wanted, UI_TRANSLATIONS_DIR);
        QStringList opened;
        set_document_opener_hook([&](const QString& p, QString*) {
            opened << p;
            return true;
        });
        auto w = make_window();
        action(*w, "manual_action")->trigger();
        QCOMPARE(opened, QStringList{path(expected)});
        QVERIFY(messages.isEmpty());
    }

    // With no program that opens HTML the real opener starts and gives up.
    void manual_no_program_opens_it()
    {
        write_file("manual.html", "<html></html>");
        StandInOpener opener(3);
        QVERIFY(opener.ok());
        auto w = make_window();
        action(*w, "manual_action")->trigger();
        // The outcome of the started program arrives later, so the check is repeated while events
        // are processed and does not fail on the first look.
        QTRY_COMPARE(messages.size(), 1);
        check_message(0, QMessageBox::Warning, "Manual",
                      "Error opening manual: no program to open manual.html was found");
        QVERIFY(QFile::exists(opener.ran_mark()));
    }

    // ---- Verse editor ----

    void missing_editor_warns()
    {
        // init() writes no edit_json_messages, so the action finds no editor to start.
        auto w = make_window();
        action(*w, "edit_verses_action")->trigger();
        QCOMPARE(messages.size(), 1);
        check_message(0, QMessageBox::Warning, "Edit Verses", "edit_json_messages was not found.");
    }

    void editor_starts_without_waiting_each_time()
    {
        // Records its argument count once the test says "go", which it does
        // only after both launches have returned: a launch that waited for
        // its editor would see no "go" and leave a mark saying so.
        write_file("edit_json_messages",
                   "#!/bin/sh\n"
                   "d=$(dirname \"$0\")\n"
                   "i=0\n"
                   "while [ ! -e \"$d/go\" ] && [ $i -lt 300 ]; do sleep 0.05; i=$((i+1)); done\n"
                   "if [ -e \"$d/go\" ]; then n=\"$#\"; else n=\"no go\"; fi\n"
                   "echo \"$n\" > \"$d/.run.$$\" && mv \"$d/.run.$$\" \"$d/ran.$$\"\n");
        // Without the execute permission the launch itself would fail, as
        // editor_that_cannot_start_warns() shows.
        QVERIFY(QFile::setPermissions(path("edit_json_messages"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        auto w = make_window();
        // Each run writes to a hidden ".run" name and then renames it, so a "ran" file that is
        // visible here is already complete. The process number in the name keeps the two launches
        // apart.
        const auto runs = [&] { return QDir(dir->path()).entryList({"ran.*"}, QDir::Files); };
        action(*w, "edit_verses_action")->trigger();
        action(*w, "edit_verses_action")->trigger();
        // Both scripts are still polling for "go", for up to 300 * 0.05 = 15 seconds. A launch
        // that waited for its editor would come back only after that, with a "no go" file already
        // in place.
        QVERIFY(runs().isEmpty());
        write_file("go", "");
        QTRY_COMPARE_WITH_TIMEOUT(runs().size(), 2, 10000);
        // "0" is the argument count: the editor is started without arguments. "no go" in a file
        // would mean that the script gave up waiting.
        for (const QString& run : runs())
            QCOMPARE(read_file(run), QByteArray("0\n"));
        QVERIFY(messages.isEmpty());
    }

    void editor_that_cannot_start_warns()
    {
        write_file("edit_json_messages", "#!/bin/sh\nexit 0\n");
        // The file exists but may not be executed, so it passes the search for the editor and
        // fails only at the start, which has a message of its own.
        QVERIFY(QFile::setPermissions(path("edit_json_messages"),
                                      QFile::ReadOwner | QFile::WriteOwner));
        auto w = make_window();
        action(*w, "edit_verses_action")->trigger();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].icon, QMessageBox::Warning);
        QCOMPARE(messages[0].title, QString("Edit Verses"));
        const QString prefix = "Failed to launch editor: ";
        QVERIFY2(messages[0].text.startsWith(prefix) && messages[0].text.size() > prefix.size(),
                 qPrintable(messages[0].text));
    }

    // ---- Settings and About from the menu ----

    void settings_dialog_save_applies_and_merges()
    {
        write_half_logo("logo.png");
        auto w = window_with_settings("  \"default_image_format\": \"jpg\",\n"
                                      "  \"logo_image_path\": \"" +
                                      path("logo.png").toUtf8() +
                                      "\",\n"
                                      "  \"control_bar_visible\": false");
        // Confirms the starting point: the bar is hidden through the settings file. The checks at
        // the end rely on this to show that saving keeps values the test did not touch.
        QVERIFY(!Hooks::settings(*w).control_bar_visible);
        QString incoming_format, incoming_font, incoming_logo;
        QWidget* dialog_parent = nullptr;
        QAction* settings = action(*w, "settings_action");
        // The dialog is closed by the time drive_modal() returns, so the second callback copies
        // what is checked later into locals. If another widget came up, the callback would return
        // early and dialog_parent would stay null, which fails below.
        const bool shown = drive_modal(
            [&] { settings->trigger(); },
            [&](QWidget* m) {
                auto* d = qobject_cast<SettingsDialog*>(m);
                if (!d)
                    return;
                dialog_parent = d->parentWidget();
                // Read before anything is changed, so these are the values the window passed to
                // the dialog.
                incoming_format = part<QComboBox>(*d, "format_dropdown")->currentText();
                incoming_font = part<QComboBox>(*d, "font_dropdown")->currentText();
                incoming_logo = part<QLabel>(*d, "logo_path_label")->text();
                part<QComboBox>(*d, "font_dropdown")->setCurrentText("Georgia");
                part<QComboBox>(*d, "overlay_opacity_dropdown")->setCurrentText("90%");
                part<QComboBox>(*d, "resolution_dropdown")->setCurrentText("1280x720 (HD)");
                QTest::mouseClick(part<QPushButton>(*d, "save_button"), Qt::LeftButton);
            });
        QVERIFY(shown);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(dialog_parent, static_cast<QWidget*>(w.get()));
        QCOMPARE(incoming_format, QString("jpg"));
        QCOMPARE(incoming_font, QString("Trebuchet MS"));
        QCOMPARE(incoming_logo, path("logo.png"));

        // The new values must reach the running window, both its stored settings and the label on
        // screen, without a restart.
        QCOMPARE(Hooks::verse_font(*w).family(), QString("Georgia"));
        QCOMPARE(verse_label(*w)->font().family(), QString("Georgia"));
        QCOMPARE(Hooks::settings(*w).overlay_opacity, 90);
        // 90% opacity becomes an alpha of 255 * 0.9 = 229.5, cut down to 229.
        QVERIFY2(verse_label(*w)->styleSheet().contains("rgba(0, 0, 0, 229)"),
                 qPrintable(verse_label(*w)->styleSheet()));
        QCOMPARE(Hooks::settings(*w).screenshot_resolution, QString("1280x720 (HD)"));
        QCOMPARE(Hooks::settings(*w).image_format, QString("jpg"));

        // Reads the file again from disk. Besides the three changed values it must still hold the
        // others, such as the logo path, the version and the hidden control bar, so a save that
        // wrote only the changes would fail here.
        const QJsonObject file = QJsonDocument::fromJson(read_file("settings.json")).object();
        QCOMPARE(file.size(), 14);
        QCOMPARE(file.value("default_font").toString(), QString("Georgia"));
        QCOMPARE(file.value("overlay_opacity").toInt(), 90);
        QCOMPARE(file.value("default_screenshot_resolution").toString(), QString("1280x720 (HD)"));
        QCOMPARE(file.value("default_image_format").toString(), QString("jpg"));
        QCOMPARE(file.value("logo_image_path").toString(), path("logo.png"));
        QCOMPARE(file.value("default_bible_version").toString(), QString("KJV"));
        QCOMPARE(file.value("control_bar_visible"), QJsonValue(false));
        QVERIFY(file.value("window_geometry").isObject());
        QVERIFY(messages.isEmpty());
    }

    void settings_dialog_rejected_changes_nothing_data()
    {
        QTest::addColumn<int>("how");  // 0 Cancel, 1 the title bar's close button, 2 Escape
        QTest::newRow("Cancel") << 0;
        QTest::newRow("close button") << 1;
        QTest::newRow("Escape") << 2;
    }

    void settings_dialog_rejected_changes_nothing()
    {
        QFETCH(int, how);
        auto w = make_window();
        // Read after the window was made, so that anything written at start-up is part of the
        // reference. The comparison afterwards is byte for byte.
        const QByteArray before = read_file("settings.json");
        const QString style_before = verse_label(*w)->styleSheet();
        QAction* settings = action(*w, "settings_action");
        const bool shown = drive_modal(
            [&] { settings->trigger(); },
            [&](QWidget* m) {
                auto* d = qobject_cast<SettingsDialog*>(m);
                if (!d)
                    return;
                // The changes are made before the dialog is dismissed. Otherwise a dialog that
                // applied them at once would go unnoticed.
                part<QComboBox>(*d, "font_dropdown")->setCurrentText("Georgia");
                part<QComboBox>(*d, "overlay_opacity_dropdown")->setCurrentText("90%");
                if (how == 0)
                    QTest::mouseClick(part<QPushButton>(*d, "cancel_button"), Qt::LeftButton);
                else if (how == 1)
                    QTest::mouseClick(part<QPushButton>(*d, "close_button"), Qt::LeftButton);
                else
                    QTest::keyClick(d, Qt::Key_Escape);
            });
        QVERIFY(shown);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(read_file("settings.json"), before);
        // Font, opacity and style sheet are checked besides the file, since a rejected change
        // could also leak into the running window alone.
        QCOMPARE(Hooks::verse_font(*w).family(), QString("Trebuchet MS"));
        QCOMPARE(Hooks::settings(*w).overlay_opacity, 70);
        QCOMPARE(verse_label(*w)->styleSheet(), style_before);
    }

    void about_opens_from_the_menu_and_closes()
    {
        auto w = make_window();
        QString title;
        QWidget* parent = nullptr;
        bool closed_by_button = false;
        QAction* about = action(*w, "about_action");
        const bool shown = drive_modal([&] { about->trigger(); },
                                       [&](QWidget* m) {
                                           auto* d = qobject_cast<AboutDialog*>(m);
                                           if (!d)
                                               return;
                                           title = d->windowTitle();
                                           parent = d->parentWidget();
                                           // The button is found by its English label, so the test
                                           // depends on cleanup() having removed the translations
                                           // of earlier tests.
                                           for (QPushButton* b : d->findChildren<QPushButton*>())
                                               if (b->text() == "Close")
                                                   QTest::mouseClick(b, Qt::LeftButton);
                                           // Checked inside the callback, right after the click,
                                           // so it shows that the button itself closed the dialog.
                                           closed_by_button = !d->isVisible();
                                       });
        QVERIFY(shown);
        QVERIFY(closed_by_button);
        QCOMPARE(title, QString("About - Nalemi"));
        QCOMPARE(parent, static_cast<QWidget*>(w.get()));
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(messages.isEmpty());
    }
};

// Creates the QApplication and runs the private slots above as tests. The .moc file is included
// below because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestOutputs)
#include "test_outputs.moc"
