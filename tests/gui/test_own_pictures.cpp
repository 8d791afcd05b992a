// The user's own pictures and the picture fit in the real window: folders
// from preferences.json in the rotation, excluded and broken pictures, a
// folder that vanishes, each fit's geometry on the area, in a screenshot and
// in the desktop background, the menu's two picture entries, settings.json
// left byte for byte, and a hostile preferences.json.
#include "gui_test_base.h"

#include "app/background_output.h"
#include "core/picture_fit.h"
#include "dialogs/document_opener.h"
#include "dialogs/settings_dialog.h"
#include "tests/common/sanitizer.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>
#include <QtTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using picture_fit::Fit;

// A picture of known proportions: 4:1, green inside a black frame 8 pixels wide.
const QSize FRAMED(1600, 400);
// The width is in the picture's own pixels, so the frame shrinks and grows with the scaling.
// Stretched from 1600x400 to 800x650 it is 8 * 800 / 1600 = 4 pixels wide at the sides and 8 * 650
// / 400 = 13 at the top, which is why the probes below sit just one pixel inside the edge.
constexpr int FRAME = 8;

// The two tests leave a gap between them: a mid grey such as (80, 80, 80) is neither dark nor
// greenish, so a washed-out pixel fails whichever one is expected. The slack on both sides allows
// for what scaling and blurring do to pure black and green.
bool dark(QRgb c) { return qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) < 60; }
bool greenish(QRgb c) { return qGreen(c) > 100 && qGreen(c) > qRed(c) + 40; }

QString describe(QRgb c)
{
    return QString("(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

// Going through QJsonDocument quotes and escapes the paths, so the result can be spliced straight
// into the text given to write_preferences(). An empty list gives [].
QByteArray json_list(const QStringList& items)
{
    return QJsonDocument(QJsonArray::fromStringList(items)).toJson(QJsonDocument::Compact);
}

// What `fit` shows of the framed picture at `at` in an image of the
// picture's rendering: where the frame must and must not be, by the fit's
// geometry. Empty when the image agrees.
QString frame_mismatch(const QImage& image, Fit fit, int at_x)
{
    // The expected rectangles come from picture_fit itself: this checks that an image was drawn to
    // that geometry and takes the numbers as given. For Fit at 800x650 the 4:1 picture becomes
    // 800x200 with its top at 225, so the probes are at y = 226 for the frame, 291 for the green
    // and 112 for the padding.
    const picture_fit::Geometry g = picture_fit::geometry(fit, FRAMED, image.size());
    const QRect d = g.destination;
    // The top frame: on the picture's first rows, wherever they land.
    const QPoint top(at_x, d.top() + 1);
    // The caller picks at_x, which has to lie right of the left frame and clear of any text drawn
    // over the picture.
    if (!dark(image.pixel(top)))
        return QString("no top frame at %1,%2: %3")
            .arg(top.x())
            .arg(top.y())
            .arg(describe(image.pixel(top)));
    // Below it, the picture's green.
    const QPoint inside(at_x, d.top() + d.height() / 3);
    if (!greenish(image.pixel(inside)))
        return QString("no picture at %1,%2").arg(inside.x()).arg(inside.y());
    // The left frame shows unless the fit cropped it away (Fill).
    const QPoint left(d.left() + 1, d.center().y());
    // The comparison works both ways: a frame that should have been cropped fails just like one
    // that is missing. Stretch and Fit keep the whole width, so the crop starts at 0 and the frame
    // must be there. Fill at 800x650 keeps about 492 of the 1600 columns, starting near 554, well
    // past the frame, so the pixel must not be dark.
    if (dark(image.pixel(left)) != (g.source_crop.left() < FRAME))
        return QString("left frame %1 at %2,%3")
            .arg(dark(image.pixel(left)) ? "shown" : "missing")
            .arg(left.x())
            .arg(left.y());
    // Above the picture, only in Fit: its own colours, blurred, not its frame.
    if (d.top() > 4) {
        // Halfway between the image's top edge and the picture. A picture starting within 4 pixels
        // of the top counts as unpadded and is not probed here.
        const QPoint pad(at_x, d.top() / 2);
        if (!greenish(image.pixel(pad)))
            return QString("padding at %1,%2 is %3")
                .arg(pad.x())
                .arg(pad.y())
                .arg(describe(image.pixel(pad)));
    }
    return QString();
}

// Linux reports ru_maxrss in kilobytes. It is the high-water mark of the whole process and never
// falls, so tests that ran earlier in the same run count towards it.
long peak_resident_mb()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

}  // namespace

// Lets Fit travel through QTest::addColumn and QFETCH, which store values as QVariant. The macro
// specialises a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Fit)

class TestOwnPictures : public GuiTestBase {
    Q_OBJECT

    QString mine() const { return path("mine"); }
    // A bundled picture is known by its bare file name and a folder picture by its full path. The
    // result is empty while no picture is recorded.
    QString shown_name(const VerseWindow& w) const
    {
        return Hooks::settings(w).current_wallpaper.value_or(QString());
    }
    // Takes the members without the outer braces and does not check them, so a test can pass wrong
    // types as easily as good values. The tests call it before make_window(), so that the file is
    // there when the window starts.
    void write_preferences(const QByteArray& members)
    {
        write_file("preferences.json", "{" + members + "}");
    }
    // The name may hold subfolders, which are created first. A QVERIFY that fails in here marks
    // the test as failed but returns only from this helper, and the caller runs on.
    void write_folder_picture(const QString& name, Qt::GlobalColor colour)
    {
        QVERIFY(QDir().mkpath(QFileInfo(path("mine/" + name)).absolutePath()));
        write_picture("mine/" + name, 64, 48, colour);
    }
    // Unlike write_folder_picture(), the name is relative to the application folder, so callers
    // write "mine/" themselves. PNG is lossless and keeps the edge between frame and green sharp,
    // where JPEG would smear it.
    void write_framed(const QString& name)
    {
        QImage img(FRAMED, QImage::Format_RGB888);
        img.fill(Qt::black);
        QPainter p(&img);
        p.fillRect(QRect(QPoint(0, 0), FRAMED).adjusted(FRAME, FRAME, -FRAME, -FRAME), Qt::green);
        // The painter has to let go of the image before it is saved.
        p.end();
        QVERIFY(QDir().mkpath(QFileInfo(path(name)).absolutePath()));
        QVERIFY(img.save(path(name), "PNG"));
    }
    // A missing or malformed file gives an empty object, so checks on its values then see an
    // absent member, not a parse error.
    QJsonObject preferences_file() const
    {
        return QJsonDocument::fromJson(read_file("preferences.json")).object();
    }
    // Opens Settings from its menu action, lets act change the widgets, then clicks Save. act must
    // leave the dialog open, since the save button is looked up and clicked after it returns.
    bool in_settings(VerseWindow& w, const std::function<void(SettingsDialog&)>& act)
    {
        return drive_modal([&] { action(w, "settings_action")->trigger(); },
                           [&](QWidget* m) {
                               auto* d = qobject_cast<SettingsDialog*>(m);
                               // A modal window of another type is left alone: neither act nor the
                               // click on Save runs for it.
                               if (!d)
                                   return;
                               act(*d);
                               QTest::mouseClick(part<QPushButton>(*d, "save_button"),
                                                 Qt::LeftButton);
                           });
    }
    // Despite the name, the pixel read is a quarter of the way in from the left and top, at (200,
    // 162) in an 800x650 picture, not the middle. The label must already hold a picture.
    static QColor centre_colour(const VerseWindow& w)
    {
        const QImage image = wallpaper_label(w)->pixmap().toImage();
        return image.pixelColor(image.width() / 4, image.height() / 4);
    }

private slots:
    // Runs before each test and before each data row. It provides a translation, settings and two
    // verses, but no pictures and no preferences.json: those a test writes itself before it makes
    // the window.
    void init()
    {
        reset_app_dir();
        write_fixture_translation("kjv");
        write_settings();
        write_verse_list({"Psalm 23:1", "John 3:16"});
    }
    // The hooks set by the tests capture local variables by reference, so none may outlive its
    // test. QtTest calls this after a failed test too.
    void cleanup() { set_document_opener_hook({}); }

    void folder_pictures_join_the_rotation_data()
    {
        QTest::addColumn<bool>("bundled");
        QTest::newRow("with the bundled pictures") << true;
        QTest::newRow("without them") << false;
    }

    void folder_pictures_join_the_rotation()
    {
        QFETCH(bool, bundled);
        write_picture("bg_green.jpeg", 64, 48, Qt::green);
        write_folder_picture("a.jpg", Qt::red);
        write_folder_picture("deeper/b.JPEG", Qt::blue);
        // Neither hidden files, nor other files, nor what is not a regular file.
        write_folder_picture(".hidden.jpg", Qt::yellow);
        write_folder_picture(".hidden/c.jpg", Qt::yellow);
        write_file("mine/notes.txt", "not a picture");
        // The .png suffix would let the FIFO through on its name, so only a check of the file type
        // keeps it out. Opening a FIFO for reading blocks until something opens it for writing,
        // which would hang the window.
        QCOMPARE(::mkfifo(QFile::encodeName(path("mine/fifo.png")).constData(), 0600), 0);
        write_preferences("\"picture_folders\": " + json_list({mine()}) +
                          ", \"include_bundled_pictures\": " + (bundled ? "true" : "false"));
        auto w = make_window();

        // The order is part of the check: the bundled picture comes first, then the folder's, with
        // subfolders included and the upper-case suffix accepted.
        QStringList expected{path("mine/a.jpg"), path("mine/deeper/b.JPEG")};
        if (bundled)
            expected.prepend("bg_green.jpeg");
        QCOMPARE(Hooks::wallpaper_files(*w), expected);
        const QHash<QString, QColor> colour{{"bg_green.jpeg", Qt::green},
                                            {path("mine/a.jpg"), Qt::red},
                                            {path("mine/deeper/b.JPEG"), Qt::blue}};
        QString previous = shown_name(*w);
        // The bundled picture shown while the folders were listed gives way.
        if (!bundled)
            QVERIFY2(expected.contains(previous), qPrintable(previous));
        QSet<QString> seen;
        for (int i = 0; i < 10; ++i) {
            QTest::mouseClick(generate_button(*w), Qt::LeftButton);
            QVERIFY(picture_settled(*w));
            const QString name = shown_name(*w);
            QVERIFY2(expected.contains(name), qPrintable(name));
            // With more than one picture in the set, a click must never show the same one twice in
            // a row.
            QVERIFY2(name != previous, qPrintable(name));
            const QColor c = centre_colour(*w), want = colour.value(name);
            // JPEG and scaling shift the colours slightly. Red, green and blue differ from each
            // other by 255 in two channels, so a tolerance of 40 cannot mistake one for another.
            // This ties the recorded name to what is really on the label.
            QVERIFY2(qAbs(c.red() - want.red()) < 40 && qAbs(c.green() - want.green()) < 40 &&
                         qAbs(c.blue() - want.blue()) < 40,
                     qPrintable(name));
            seen << name;
            previous = name;
        }
        // Two pictures alternate; with three, both folder pictures come up in ten.
        QVERIFY(seen.contains(path("mine/a.jpg")) && seen.contains(path("mine/deeper/b.JPEG")));
        // Ten clicks with up to three pictures must not push the cache of rendered pictures beyond
        // ten entries.
        QVERIFY(int(Hooks::wallpaper_cache(*w).entries().size()) <= 10);
    }

    void excluded_pictures_never_show()
    {
        write_folder_picture("a.jpg", Qt::red);
        write_folder_picture("b.jpg", Qt::blue);
        write_folder_picture("c.jpg", Qt::green);
        write_preferences("\"picture_folders\": " + json_list({mine()}) +
                          ", \"include_bundled_pictures\": false, \"excluded_pictures\": " +
                          json_list({path("mine/a.jpg")}));
        auto w = make_window();
        QCOMPARE(Hooks::wallpaper_files(*w), QStringList({path("mine/b.jpg"), path("mine/c.jpg")}));
        QTest::mouseClick(generate_button(*w), Qt::LeftButton);
        QVERIFY(picture_settled(*w));
        const QString first = shown_name(*w);
        // One of the three pictures is excluded from the start, so two remain, and whichever is
        // not on show must be the next.
        const QString other = first == path("mine/b.jpg") ? path("mine/c.jpg") : path("mine/b.jpg");
        const QString verse = verse_label(*w)->text();

        QAction* exclude = action(*w, "exclude_picture_action");
        QCOMPARE(exclude->text(), QString("Don't Show This Picture Again"));
        exclude->trigger();
        QVERIFY(picture_settled(*w));
        // The next picture shows at once, the verse stays, the file stays.
        QCOMPARE(shown_name(*w), other);
        QCOMPARE(verse_label(*w)->text(), verse);
        QVERIFY(QFile::exists(first));
        // The new exclusion is appended: the one already in the file stays, and stays first.
        QCOMPARE(preferences_file().value("excluded_pictures").toArray(),
                 QJsonArray::fromStringList({path("mine/a.jpg"), first}));
        QCOMPARE(Hooks::wallpaper_files(*w), QStringList{other});
        for (int i = 0; i < 4; ++i) {
            QTest::mouseClick(generate_button(*w), Qt::LeftButton);
            QVERIFY(picture_settled(*w));
            QCOMPARE(shown_name(*w), other);
        }
        // Stepping back to the verse it came with does not bring it back.
        QTest::keyClick(w.get(), Qt::Key_Left, Qt::AltModifier);
        QVERIFY(picture_settled(*w));
        QCOMPARE(shown_name(*w), other);

        // Kept for the next start.
        w.reset();
        auto again = make_window();
        QCOMPARE(Hooks::wallpaper_files(*again), QStringList{other});
        QVERIFY(messages.isEmpty());
    }

    void a_broken_folder_picture_is_skipped_and_remembered()
    {
        write_folder_picture("good.jpg", Qt::red);
        // The suffix gets this file into the listing, and it fails only when it is loaded as an
        // image.
        write_file("mine/broken.jpg", "not a picture");
        write_preferences("\"picture_folders\": " + json_list({mine()}) +
                          ", \"include_bundled_pictures\": false");
        // The capture starts before the window is made, so that lines printed during start-up are
        // counted too.
        auto out = std::make_unique<StdoutCapture>();
        auto w = make_window();
        // Rendered ahead of the first update at the latest, so tried by now.
        QTest::mouseClick(generate_button(*w), Qt::LeftButton);
        QVERIFY(picture_settled(*w));
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(generate_button(*w), Qt::LeftButton);
            QVERIFY(picture_settled(*w));
            QCOMPARE(shown_name(*w), path("mine/good.jpg"));
        }
        const QStringList lines = out->text().split('\n', Qt::SkipEmptyParts);
        out.reset();
        QCOMPARE(Hooks::wallpaper_files(*w), QStringList{path("mine/good.jpg")});
        // One line for the start and four clicks: once the picture has failed it is dropped from
        // the set and not tried again.
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith("Error loading wallpaper: "), qPrintable(lines[0]));
        QVERIFY(messages.isEmpty());
    }

    void a_vanished_folder_is_one_line()
    {
        write_picture("bg_green.jpeg", 64, 48, Qt::green);
        write_folder_picture("a.jpg", Qt::red);
        write_folder_picture("b.jpg", Qt::blue);
        const QString never = path("never there");
        write_preferences("\"picture_folders\": " + json_list({never, mine()}) +
                          ", \"include_bundled_pictures\": false");
        auto out = std::make_unique<StdoutCapture>();
        auto w = make_window();
        // The whole output is compared, so start-up may print nothing else. The missing folder
        // comes first in the list and must not keep the second from being read.
        QCOMPARE(out->text(), "Skipping picture folder " + never + ": No such file or directory\n");
        QCOMPARE(Hooks::wallpaper_files(*w), QStringList({path("mine/a.jpg"), path("mine/b.jpg")}));

        // Gone while the window runs: the watcher sees it, one line more.
        QVERIFY(QDir(mine()).removeRecursively());
        // The watcher's news arrives through the event loop, so the check is repeated until the
        // line appears or QtTest's timeout runs out. The reason after the colon is left open.
        QTRY_COMPARE(out->text().count("Skipping picture folder " + mine() + ": "), 1);
        QVERIFY(picture_settled(*w));
        // Nothing left of the set: the bundled picture.
        QCOMPARE(Hooks::wallpaper_files(*w), QStringList{"bg_green.jpeg"});
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(generate_button(*w), Qt::LeftButton);
            QVERIFY(picture_settled(*w));
            QCOMPARE(shown_name(*w), QString("bg_green.jpeg"));
        }
        const QStringList lines = out->text().split('\n', Qt::SkipEmptyParts);
        out.reset();
        // One line for the folder that never existed and one for the folder that vanished. The
        // clicks in between add none.
        QCOMPARE(lines.size(), 2);
        QVERIFY(messages.isEmpty());
    }

    void each_fit_shows_its_geometry_data()
    {
        QTest::addColumn<Fit>("fit");
        QTest::newRow("Stretch") << Fit::Stretch;
        QTest::newRow("Fill") << Fit::Fill;
        QTest::newRow("Fit") << Fit::Fit;
    }

    // The framed 4:1 picture at 800x650 and at the screen's size: Stretch
    // squeezes it, Fill crops its sides, Fit pads above and below.
    void each_fit_shows_its_geometry()
    {
        QFETCH(Fit, fit);
        write_framed("mine/framed.png");
        write_preferences("\"picture_folders\": " + json_list({mine()}) +
                          ", \"include_bundled_pictures\": false, \"picture_fit\": \"" +
                          picture_fit::name(fit).toUtf8() + "\"");
        auto w = make_window();
        QTRY_VERIFY(!wallpaper_label(*w)->pixmap().isNull());
        QVERIFY(picture_settled(*w));
        const QImage shown = wallpaper_label(*w)->pixmap().toImage();
        // The pixmap is measured in device pixels and the label in logical ones. At a ratio of 2,
        // an 800x650 label needs a 1600x1300 picture.
        const QSize area = wallpaper_label(*w)->size() * wallpaper_label(*w)->devicePixelRatio();
        QCOMPARE(shown.size(), area);
        QString wrong = frame_mismatch(shown, fit, shown.width() / 5);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        // Each fit its own rendering in the cache.
        const auto& entries = Hooks::wallpaper_cache(*w).entries();
        QVERIFY(!entries.empty());
        // The key is built from the path, the size in device pixels and the fit, so a rendering
        // for one fit is not taken for another's.
        QCOMPARE(entries.back().first, picture_fit::cache_key(path("mine/framed.png"), area, fit));

        // The screenshot, at the window's size, away from the verse box.
        const QString out = path("shot.png");
        // The answer for the file dialog has to be queued before the click that opens it.
        file_answers << out;
        QTest::mouseClick(save_button(*w), Qt::LeftButton);
        QImage shot(out);
        QVERIFY(!shot.isNull());
        // Brings the shot to the label's pixel size, so that the geometry is worked out for the
        // same rectangle as above. QImage::scaled ignores the aspect ratio by default.
        shot = shot.scaled(area);
        // A twentieth of the width is 40 pixels at 800, nearer the edge than the fifth used for
        // the label, yet still right of the left frame, which is 4 pixels wide there under Stretch
        // and Fit.
        wrong = frame_mismatch(shot, fit, shot.width() / 20);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

        // The desktop background, rendered afresh at the screen's shape.
        const QImage desktop =
            part<BackgroundOutput>(*w, "background_output")->compose_desktop_background();
        QVERIFY(!desktop.isNull());
        // The geometry is worked out anew from this image's size. On a 1920x1080 screen, Fit would
        // give a 1920x480 picture with its top at 300.
        wrong = frame_mismatch(desktop, fit, desktop.width() / 20);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    void a_new_fit_applies_at_once()
    {
        write_framed("mine/framed.png");
        write_preferences("\"picture_folders\": " + json_list({mine()}) +
                          ", \"include_bundled_pictures\": false");
        auto w = make_window();
        QTRY_VERIFY(!wallpaper_label(*w)->pixmap().isNull());
        // The file names no fit, so the window starts with Stretch. Beginning with Fit and ending
        // with Stretch makes each round a real change.
        for (const Fit fit : {Fit::Fit, Fit::Fill, Fit::Stretch}) {
            QVERIFY(in_settings(*w, [&](SettingsDialog& d) {
                part<QComboBox>(d, "picture_fit_dropdown")->setCurrentText(picture_fit::name(fit));
            }));
            QVERIFY(picture_settled(*w));
            const QImage shown = wallpaper_label(*w)->pixmap().toImage();
            const QString wrong = frame_mismatch(shown, fit, shown.width() / 5);
            QVERIFY2(wrong.isEmpty(), qPrintable(picture_fit::name(fit) + ": " + wrong));
            QCOMPARE(preferences_file().value("picture_fit").toString(), picture_fit::name(fit));
        }
    }

    // Settings > Picture Folders…: the folders chosen there show once Settings is saved.
    void folders_from_settings_apply_at_once()
    {
        write_picture("bg_green.jpeg", 64, 48, Qt::green);
        write_folder_picture("a.jpg", Qt::red);
        auto w = make_window();
        QCOMPARE(Hooks::wallpaper_files(*w), QStringList{"bg_green.jpeg"});
        // Queued for the folder chooser that the add button opens two dialogs further down.
        file_answers << mine();
        QVERIFY(in_settings(*w, [this](SettingsDialog& d) {
            // The folder dialog runs nested inside Settings: this call returns once it is closed,
            // and only then does in_settings() click Save. Nothing is expected to apply before
            // that click.
            QVERIFY(drive_modal(
                [&] {
                    QTest::mouseClick(part<QPushButton>(d, "picture_folders_button"),
                                      Qt::LeftButton);
                },
                [](QWidget* m) {
                    // Tells the folder dialog from any other modal window by its add button and
                    // does nothing in the others.
                    if (!m->findChild<QPushButton*>("add_folder_button"))
                        return;
                    QTest::mouseClick(part<QPushButton>(*m, "add_folder_button"), Qt::LeftButton);
                    part<QCheckBox>(*m, "include_bundled_checkbox")->setChecked(false);
                    QTest::mouseClick(part<QPushButton>(*m, "ok_button"), Qt::LeftButton);
                }));
        }));
        QVERIFY(picture_settled(*w));
        QCOMPARE(Hooks::wallpaper_files(*w), QStringList{path("mine/a.jpg")});
        // The bundled picture on the area left the set: the folder's shows.
        QCOMPARE(shown_name(*w), path("mine/a.jpg"));
        QCOMPARE(preferences_file().value("picture_folders").toArray(),
                 QJsonArray::fromStringList({mine()}));
        // The fallback is true, so a file without the member fails here instead of passing for
        // false.
        QCOMPARE(preferences_file().value("include_bundled_pictures").toBool(true), false);
    }

    void show_picture_file_opens_its_folder()
    {
        write_folder_picture("deeper/a.jpg", Qt::red);
        write_preferences("\"picture_folders\": " + json_list({mine()}) +
                          ", \"include_bundled_pictures\": false");
        QStringList opened;
        bool opens = true;
        // Stands in for the desktop's file manager: it records the path and reports success or
        // failure as opens says at the time of the call, so one hook serves both halves of the
        // test.
        set_document_opener_hook([&](const QString& p, QString* error) {
            opened << p;
            if (!opens && error)
                *error = "no file manager";
            return opens;
        });
        auto w = make_window();
        QTest::mouseClick(generate_button(*w), Qt::LeftButton);
        QVERIFY(picture_settled(*w));
        QAction* show = action(*w, "show_picture_file_action");
        QCOMPARE(show->text(), QString("Show Picture File"));
        show->trigger();
        // What is opened is the folder directly holding the picture, neither the picture file nor
        // the top folder from preferences.json.
        QCOMPARE(opened, QStringList{path("mine/deeper")});
        QVERIFY(messages.isEmpty());

        opens = false;
        show->trigger();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].icon, QMessageBox::Warning);
        QCOMPARE(messages[0].title, QString("Show Picture File"));
        QCOMPARE(messages[0].text,
                 "Could not open the folder " + path("mine/deeper") + ": no file manager");
    }

    void without_a_picture_the_entries_do_nothing()
    {
        QStringList opened;
        set_document_opener_hook([&](const QString& p, QString*) {
            opened << p;
            return true;
        });
        auto w = make_window();
        QVERIFY(wallpaper_label(*w)->pixmap().isNull());
        action(*w, "exclude_picture_action")->trigger();
        action(*w, "show_picture_file_action")->trigger();
        QVERIFY(opened.isEmpty());
        QVERIFY(messages.isEmpty());
        // Excluding with nothing on show must not even create the file.
        QVERIFY(!file_exists("preferences.json"));
    }

    void settings_json_keeps_its_bytes_through_the_pictures()
    {
        write_file("settings.json", default_settings_bytes("KJV"));
        write_folder_picture("a.jpg", Qt::red);
        write_folder_picture("b.jpg", Qt::blue);
        write_folder_picture("c.jpg", Qt::green);
        write_preferences("\"picture_folders\": " + json_list({mine()}) +
                          ", \"include_bundled_pictures\": false");
        // Keeps the test from starting a real file manager and reports success, so no warning box
        // appears.
        set_document_opener_hook([](const QString&, QString*) { return true; });
        auto w = make_window();
        QTest::mouseClick(generate_button(*w), Qt::LeftButton);
        QVERIFY(picture_settled(*w));
        action(*w, "exclude_picture_action")->trigger();
        QVERIFY(picture_settled(*w));
        action(*w, "show_picture_file_action")->trigger();
        QVERIFY(in_settings(*w, [](SettingsDialog& d) {
            part<QComboBox>(d, "picture_fit_dropdown")->setCurrentText("Fit");
        }));
        QVERIFY(picture_settled(*w));
        QTest::mouseClick(generate_button(*w), Qt::LeftButton);
        QVERIFY(picture_settled(*w));
        // Geometry and picture name are read while the window is still open, since they are what
        // settings.json should hold after closing. The quoted name is kept in a variable because
        // constData() points into it.
        const QRect windowed = Hooks::settings(*w).geometry;
        const QByteArray last = "\"" + shown_name(*w).toUtf8() + "\"";
        QVERIFY(w->close());
        // Apart from the geometry and the last picture, the file must match the default bytes
        // exactly. The exclusion, the folders and the fit belong in preferences.json.
        QCOMPARE(read_file("settings.json"),
                 default_settings_bytes("KJV", windowed, last.constData()));
        QCOMPARE(preferences_file().value("picture_fit").toString(), QString("Fit"));
    }

    void a_hostile_preferences_file_starts_the_window_data()
    {
        QTest::addColumn<QByteArray>("members");
        // A count of 1 is the bundled picture alone, and 2 adds mine/a.jpg.
        QTest::addColumn<int>("pictures");  // how many the set holds once listed
        QStringList many;
        for (int i = 0; i < 100000; ++i)
            many << QString("/nowhere/%1").arg(i);
        QStringList most;
        // As many as the bound allows, with the loop.
        for (int i = 0; i < 999; ++i)
            most << QString("/nowhere/%1").arg(i);
        // 100,000 is beyond the bound: no folders at all.
        QTest::newRow("100,000 folders") << "\"picture_folders\": " + json_list(many) << 1;
        // With the loop this makes 1,000 folders. mine/loop/a.jpg and mine/loop/loop/a.jpg lead to
        // the same file as mine/a.jpg, so a count of 2 also shows that the link was not followed
        // into duplicates.
        QTest::newRow("999 missing folders and a loop")
            << "\"picture_folders\": " + json_list(most + QStringList{"@loop"}) << 2;
        QTest::newRow("wrong types")
            << QByteArray("\"picture_folders\": \"@loop\", \"include_bundled_pictures\": \"no\", "
                          "\"excluded_pictures\": [1, 2], \"picture_fit\": 3")
            << 1;
    }

    void a_hostile_preferences_file_starts_the_window()
    {
        QFETCH(QByteArray, members);
        QFETCH(int, pictures);
        write_picture("bg_green.jpeg", 64, 48, Qt::green);
        // A folder holding a link to itself.
        write_folder_picture("a.jpg", Qt::red);
        // The target "." is resolved from the folder holding the link, so mine/loop is mine itself
        // and a walk that follows links would never reach an end.
        QCOMPARE(::symlink(".", QFile::encodeName(path("mine/loop")).constData()), 0);
        // The placeholder becomes the real folder here. In the row with wrong types it stands as a
        // plain string where a list belongs, and since the folder exists, accepting it would raise
        // the count to 2.
        write_preferences(members.replace("@loop", mine().toUtf8()));
        auto out = std::make_unique<StdoutCapture>();
        QElapsedTimer clock;
        // Times the start, the listing of the folders and one new verse, but not the writing of
        // the fixtures.
        clock.start();
        auto w = make_window();
        QVERIFY(picture_settled(*w));
        QTest::mouseClick(generate_button(*w), Qt::LeftButton);
        QVERIFY(picture_settled(*w));
        const qint64 took = clock.elapsed();
        // The program's own lines: the test log's warnings land on stdout too.
        const QStringList lines =
            out->text()
                .split('\n', Qt::SkipEmptyParts)
                .filter(QRegularExpression(QStringLiteral("^(?!Q[A-Z]+ +: )")));
        // The filter above drops QtTest's own log lines, such as those starting with "QWARN  : ",
        // and keeps lines like "Skipping picture folder ...".
        out.reset();
        QVERIFY2(took < 10000, qPrintable(QString("%1 ms").arg(took)));
        QCOMPARE(Hooks::wallpaper_files(*w).size(), pictures);
        // At most twenty folders named, then a count.
        QVERIFY2(lines.size() <= 21, qPrintable(lines.mid(0, 3).join('\n')));
        QVERIFY(messages.isEmpty());
        // No row holds a usable fit: two leave it out and one gives a number, and each must end up
        // with the default.
        QCOMPARE(Hooks::preferences(*w).picture_fit, QString("Stretch"));
        const long peak = peak_resident_mb();
        qInfo("peak resident memory %ld MB", peak);
        // The sanitizer's own quarantine and shadow would be counted too.
        if (!ADDRESS_SANITIZED)
            QVERIFY2(peak < 200, qPrintable(QString("peak %1 MB").arg(peak)));
    }
};

// Creates the application object and runs the private slots as tests. The moc include after it is
// needed because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestOwnPictures)
#include "test_own_pictures.moc"
