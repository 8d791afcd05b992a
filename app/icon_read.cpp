#include "app/icon_read.h"

#include <QImageReader>
#include <QPixmap>

namespace {
QList<QImage> read_images(const QString& path)
{
    QList<QImage> images;
    QImageReader reader(path);
    QImage image;
    // A file of one image reads it again and again: the end is where no next one is.
    while (reader.read(&image)) {
        images.append(image);
        if (!reader.jumpToNextImage())
            break;
    }
    return images;
}
}  // namespace

IconRead::IconRead(const QString& path)
    : path_(path), images_(std::async(std::launch::async, read_images, path))
{
}

QIcon IconRead::take()
{
    const QList<QImage> images = images_.valid() ? images_.get() : QList<QImage>();
    // A file that gave no image makes the icon the toolkit makes of it,
    // which is not a null one.
    if (images.isEmpty())
        return QIcon(path_);
    // Pixmaps belong to the GUI thread: made here, from the decoded images.
    QIcon icon;
    for (const QImage& image : images)
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}
