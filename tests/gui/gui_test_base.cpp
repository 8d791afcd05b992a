/*
 * Gives a GUI test a throwaway application directory, fills it with small data files and opens the
 * real main window on it. reset_app_dir() has to come first: the file helpers resolve names
 * through the directory it creates, and the hooks it installs record message boxes and answer file
 * dialogs from a queue. A test then writes its files and calls make_window(), which waits for the
 * shown window to settle before handing it over. StdoutCapture stands apart and turns a descriptor
 * into a pipe for as long as it lives.
 */
#include "tests/gui/gui_test_base.h"

#include "tests/common/files.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

// If the pipe cannot be made, saved_fd and pipe_read stay -1, and the destructor and text() then
// leave the descriptor alone.
StdoutCapture::StdoutCapture(int captured_fd) : fd(captured_fd)
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    // Text still buffered belongs to the old destination; flushed after the switch, it would turn
    // up in the capture.
    std::fflush(stdout);
    std::fflush(stderr);
    saved_fd = dup(fd);
    dup2(fds[1], fd);
    close(fds[1]);
    pipe_read = fds[0];
    // An empty pipe now makes read() return -1 at once, which ends the loop in text() although the
    // write end is still open.
    fcntl(pipe_read, F_SETFL, O_NONBLOCK);
}

StdoutCapture::~StdoutCapture()
{
    // Flushed while the descriptor still leads to the pipe, so captured text does not spill into
    // the restored output.
    std::fflush(stdout);
    std::fflush(stderr);
    if (saved_fd >= 0) {
        dup2(saved_fd, fd);
        close(saved_fd);
    }
    if (pipe_read >= 0)
        close(pipe_read);
}

QString StdoutCapture::text()
{
    std::fflush(stdout);
    std::fflush(stderr);
    char buf[4096];
    ssize_t n;
    // Adds to what earlier calls collected. The whole is decoded afresh, so a UTF-8 character
    // split between two reads comes out intact.
    while (pipe_read >= 0 && (n = read(pipe_read, buf, sizeof buf)) > 0)
        collected.append(buf, int(n));
    return QString::fromUtf8(collected);
}

bool move_pointer(const QPoint& global)
{
    QCursor::setPos(global);
    return QTest::qWaitFor([&] { return QCursor::pos() == global; }, 5000);
}

bool verse_box_centred(const VerseWindow& w)
{
    const QRect area = wallpaper_label(w)->rect();
    const QRect box = verse_label(w)->geometry();
    // center() rounds to whole pixels, hence the tolerance of 1: in an area 640 wide the centre is
    // 319, and a box 301 wide placed at x = 170 has its centre at 320.
    return area.contains(box) && qAbs(box.center().x() - area.center().x()) <= 1 &&
           qAbs(box.center().y() - area.center().y()) <= 1;
}

void GuiTestBase::reset_app_dir()
{
    // Wayland lets no client place the pointer, and sends no stray enter
    // events to park it for.
    QScreen* screen = QGuiApplication::primaryScreen();
    // bottomRight() is the last pixel inside the screen, (1919, 1079) for 1920 by 1080 at the
    // origin, so the pointer can really arrive there.
    if (screen && !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        QVERIFY(move_pointer(screen->geometry().bottomRight()));
    // Replacing the pointer also deletes the previous test's directory and its files.
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    messages.clear();
    file_answers.clear();
    file_captions.clear();
    file_filters.clear();
    hooks.message = [this](QMessageBox::Icon icon, const QString& title, const QString& text) {
        messages.append({icon, title, text});
    };
    hooks.file = [this](const QString& caption, const QString& filter) {
        file_captions << caption;
        file_filters << filter;
        return file_answers.isEmpty() ? QString() : file_answers.takeFirst();
    };
    // Handed over by address, which lets use_real_file_dialogs() clear hooks.file later; the
    // assignments above undo that for the next test.
    prompts::set_hooks(&hooks);
}

QString GuiTestBase::path(const QString& name) const { return dir->filePath(name); }

void GuiTestBase::write_file(const QString& name, const QByteArray& bytes)
{
    QFile f(path(name));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray GuiTestBase::read_file(const QString& name) const { return read_bytes(path(name)); }

bool GuiTestBase::file_exists(const QString& name) const { return QFile::exists(path(name)); }

void GuiTestBase::write_verse_list(const QStringList& refs)
{
    QByteArray json = "[";
    for (int i = 0; i < refs.size(); ++i) {
        QByteArray escaped = refs[i].toUtf8();
        // Backslashes go first, or the ones added for quotes and tabs would be doubled in turn.
        escaped.replace("\\", "\\\\").replace("\"", "\\\"").replace("\t", "\\t");
        json += (i ? ", " : "") + QByteArray("{\"verse\": \"") + escaped + "\"}";
    }
    json += "]";
    write_file("messages.json", json);
}

void GuiTestBase::write_fixture_translation(const QString& file_base)
{
    write_file(file_base + ".json", R"({"verses": [
 {"book_name": "John", "chapter": 3, "verse": 16, "text": "For God so loved the world"},
 {"book_name": "John", "chapter": 3, "verse": 17, "text": "For God sent not his Son"},
 {"book_name": "Psalms", "chapter": 23, "verse": 1, "text": "The LORD is my shepherd"},
 {"book_name": "Psalms", "chapter": 23, "verse": 2, "text": "He maketh me to lie down"},
 {"book_name": "Psalms", "chapter": 23, "verse": 3, "text": "He restoreth my soul"},
 {"book_name": "Romans", "chapter": 8, "verse": 28, "text": "All things work together for good"}
]})");
}

void GuiTestBase::write_settings(const QByteArray& extra_members)
{
    QByteArray s = "{\n"
                   "  \"default_bible_version\": \"KJV\",\n"
                   "  \"default_font\": \"Trebuchet MS\",\n"
                   "  \"default_update_interval\": \"1 minute\"";
    // The extra members are raw JSON without a leading or trailing comma, since the joining comma
    // is added here.
    if (!extra_members.isEmpty())
        s += ",\n" + extra_members;
    s += "\n}";
    write_file("settings.json", s);
}

void GuiTestBase::write_picture(const QString& name, int w, int h, Qt::GlobalColor color)
{
    QImage img(w, h, QImage::Format_RGB888);
    img.fill(color);
    // JPEG is lossy, so tests compare the colours of such a picture with a tolerance.
    QVERIFY(img.save(path(name), "JPEG", 90));
}

std::unique_ptr<VerseWindow> GuiTestBase::make_window(bool show)
{
    auto w = std::make_unique<VerseWindow>(dir->path());
    VerseWindow::TestHooks::set_program_dir(*w, dir->path());
    if (show) {
        w->show();
        // A warning, not QVERIFY, because that macro returns without a value and this function has
        // to return the window.
        if (!QTest::qWaitForWindowExposed(w.get()))
            qWarning("main window was not exposed");
        // The box is centred 100 ms after showing; a test that places it
        // elsewhere waits for its place itself.
        const bool centred = VerseWindow::TestHooks::preferences(*w).box_position ==
                             QLatin1String(preferences_keys::BOX_POSITIONS[0]);
        if (centred && !QTest::qWaitFor([&] { return verse_box_centred(*w); }, 5000))
            qWarning("the verse box was not centred after showing");
    }
    return w;
}
