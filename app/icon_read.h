// An icon file decoded on a worker thread. The window's icons are in a
// format whose reader is a plugin, loaded on first use: read this way, the
// plugin's loading and the decoding overlap the building of the window
// instead of coming before its first frame.
#pragma once

#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>

#include <future>

class IconRead {
public:
    explicit IconRead(const QString& path);

    // Waits for the read: the icon QIcon(path) makes, with every image of
    // the file at its own size.
    QIcon take();

private:
    QString path_;
    std::future<QList<QImage>> images_;
};
