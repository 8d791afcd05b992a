// Stamps a logo on a flat 1024x768 screenshot, writes the result as PNG and
// prints this process's peak resident memory ("VmHWM: N kB"): a child of
// its own, so that the figure is the stamp's alone.
// Usage: stamp_logo LOGO OUT.png
#include "core/image_pipeline.h"

#include <QFile>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    image_pipeline::init();
    QImage capture(1024, 768, QImage::Format_RGB32);
    capture.fill(QColor(100, 100, 100));
    QString logo_error;
    const image_pipeline::Screenshot shot = image_pipeline::compose_screenshot(
        capture, QSize(1024, 768), QString::fromLocal8Bit(argv[1]), QStringLiteral("Top Left"),
        &logo_error);
    if (shot.is_null() || !logo_error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(logo_error));
        return 1;
    }
    if (!shot.to_qimage().save(QString::fromLocal8Bit(argv[2]), "PNG"))
        return 1;
    // The high-water mark of this program's own memory, not counting what
    // the parent had before the exec.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            std::printf("%s\n", line.constData());
    return 0;
}
