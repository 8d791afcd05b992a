// Peak memory of the window on the bundle's data at 1920x1080: after
// start-up (first verse painted) and after 1,000 verse updates, by then with
// the picture cache full. Run under a 1920x1080 display:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bin/update_memory
#include "app/main_window.h"
#include "bench/first_paint_probe.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>

namespace {
long status_kib(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
    return -1;
}
}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The bundle's files linked into a scratch directory, so that the
    // settings the window writes leave the bundle alone.
    QTemporaryDir scratch;
    const QDir bundle(QStringLiteral(NALEMI_BUNDLE_DIR));
    for (const QString& name : bundle.entryList(QDir::Files))
        if (name != "settings.json")
            QFile::link(bundle.filePath(name), QDir(scratch.path()).filePath(name));
    QFile::copy(bundle.filePath("settings.json"), QDir(scratch.path()).filePath("settings.json"));

    VerseWindow window(scratch.path());
    window.setGeometry(0, 0, 1920, 1080);
    window.show();
    // Waits for the first paint without quitting: quit() would close the
    // window, and a hidden window renders no pictures.
    QWidget* box = window.findChild<QWidget*>(QStringLiteral("verse_label"));
    bench::FirstPaintWatch painted(box);
    while (!painted.seen())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::printf("peak_rss_after_start_up_mib %.1f\n", status_kib("VmHWM:") / 1024.0);

    auto* generate = window.findChild<QPushButton*>(QStringLiteral("generate_button"));
    const int updates = argc > 1 ? std::atoi(argv[1]) : 1000;
    for (int i = 0; i < updates; ++i) {
        generate->click();
        QCoreApplication::processEvents();
    }
    const QSize picture = window.findChild<QLabel*>(QStringLiteral("wallpaper_label"))->size();
    std::printf("peak_rss_after_%d_updates_mib %.1f (picture area %dx%d)\n", updates,
                status_kib("VmHWM:") / 1024.0, picture.width(), picture.height());
    return 0;
}
