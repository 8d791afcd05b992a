#include "dialogs/shown_values.h"
#include "core/settings_keys.h"

#include <QComboBox>
#include <QCoreApplication>

#include <iterator>

namespace shown_values {
namespace {

// Each kind is a context of its own, so that a translator sees what a value
// chooses and one language may word "Center" differently for each.
//: Intervals between two verses.
const char* const INTERVALS[] = {
    QT_TRANSLATE_NOOP("UpdateInterval", "30 Seconds"),
    QT_TRANSLATE_NOOP("UpdateInterval", "1 minute"),
    QT_TRANSLATE_NOOP("UpdateInterval", "5 minutes"),
    QT_TRANSLATE_NOOP("UpdateInterval", "30 minutes"),
    QT_TRANSLATE_NOOP("UpdateInterval", "1 hour"),
    QT_TRANSLATE_NOOP("UpdateInterval", "6 hours"),
    QT_TRANSLATE_NOOP("UpdateInterval", "12 hours"),
    QT_TRANSLATE_NOOP("UpdateInterval", "1 day"),
};
//: The file type of a screenshot, as its file name's extension.
const char* const FORMATS[] = {
    QT_TRANSLATE_NOOP("ImageFormat", "jpg"),
    QT_TRANSLATE_NOOP("ImageFormat", "png"),
};
//: A screenshot's size in pixels, with the name the size is known by.
const char* const RESOLUTIONS[] = {
    QT_TRANSLATE_NOOP("ScreenshotResolution", "800x600 (SVGA)"),
    QT_TRANSLATE_NOOP("ScreenshotResolution", "1024x768 (XGA)"),
    QT_TRANSLATE_NOOP("ScreenshotResolution", "1280x720 (HD)"),
    QT_TRANSLATE_NOOP("ScreenshotResolution", "1920x1080 (Full HD)"),
    QT_TRANSLATE_NOOP("ScreenshotResolution", "2560x1440 (2K)"),
    QT_TRANSLATE_NOOP("ScreenshotResolution", "3840x2160 (4K)"),
};
//: Where the logo goes on a screenshot.
const char* const POSITIONS[] = {
    QT_TRANSLATE_NOOP("LogoPosition", "Top Left"),
    QT_TRANSLATE_NOOP("LogoPosition", "Top Right"),
    QT_TRANSLATE_NOOP("LogoPosition", "Bottom Left"),
    QT_TRANSLATE_NOOP("LogoPosition", "Bottom Right"),
    QT_TRANSLATE_NOOP("LogoPosition", "Center"),
};

//: Where the verse box goes in the picture.
const char* const BOX_POSITIONS[] = {
    QT_TRANSLATE_NOOP("BoxPosition", "Center"),
    QT_TRANSLATE_NOOP("BoxPosition", "Top"),
    QT_TRANSLATE_NOOP("BoxPosition", "Bottom"),
    QT_TRANSLATE_NOOP("BoxPosition", "Top Left"),
    QT_TRANSLATE_NOOP("BoxPosition", "Top Right"),
    QT_TRANSLATE_NOOP("BoxPosition", "Bottom Left"),
    QT_TRANSLATE_NOOP("BoxPosition", "Bottom Right"),
};
//: How a picture fills the picture area: stretched to its shape, covering it
//: (cropped), or whole inside it.
const char* const PICTURE_FITS[] = {
    QT_TRANSLATE_NOOP("PictureFit", "Stretch"),
    QT_TRANSLATE_NOOP("PictureFit", "Fill"),
    QT_TRANSLATE_NOOP("PictureFit", "Fit"),
};

struct Table {
    const char* context;
    const char* const* begin;
    const char* const* end;
};

Table table(Kind kind)
{
    switch (kind) {
    case Kind::UpdateInterval:
        return {"UpdateInterval", std::begin(INTERVALS), std::end(INTERVALS)};
    // Font families go by their own names in every language, and a font is
    // looked up by its family's name: they are shown as they are stored.
    case Kind::Font: return {"", nullptr, nullptr};
    case Kind::ImageFormat: return {"ImageFormat", std::begin(FORMATS), std::end(FORMATS)};
    case Kind::ScreenshotResolution:
        return {"ScreenshotResolution", std::begin(RESOLUTIONS), std::end(RESOLUTIONS)};
    case Kind::LogoPosition: return {"LogoPosition", std::begin(POSITIONS), std::end(POSITIONS)};
    case Kind::BoxPosition:
        return {"BoxPosition", std::begin(BOX_POSITIONS), std::end(BOX_POSITIONS)};
    case Kind::PictureFit: return {"PictureFit", std::begin(PICTURE_FITS), std::end(PICTURE_FITS)};
    }
    return {"", nullptr, nullptr};
}

}  // namespace

QStringList values(Kind kind)
{
    if (kind == Kind::Font)
        return settings_keys::FONT_OPTIONS;
    const Table t = table(kind);
    QStringList out;
    for (auto it = t.begin; it != t.end; ++it)
        out << QString::fromLatin1(*it);
    return out;
}

QString shown(Kind kind, const QString& stored)
{
    const Table t = table(kind);
    for (auto it = t.begin; it != t.end; ++it)
        if (stored == QLatin1String(*it))
            return QCoreApplication::translate(t.context, *it);
    return stored;
}

QString stored(Kind kind, const QString& text)
{
    const Table t = table(kind);
    for (auto it = t.begin; it != t.end; ++it)
        if (text == QCoreApplication::translate(t.context, *it))
            return QString::fromLatin1(*it);
    return text;
}

void fill(QComboBox* box, Kind kind, const QStringList& stored_values)
{
    for (const QString& value : stored_values) {
        box->addItem(shown(kind, value));
        box->setItemData(box->count() - 1, value, STORED_ROLE);
    }
}

QString current(const QComboBox* box)
{
    const QVariant data = box->currentData(STORED_ROLE);
    return data.isValid() ? data.toString() : box->currentText();
}

bool select(QComboBox* box, const QString& stored)
{
    int row = box->findData(stored, STORED_ROLE);
    if (row < 0) {
        // An entry without a stored value is its own text.
        row = box->findText(stored);
        if (row >= 0 && box->itemData(row, STORED_ROLE).isValid())
            row = -1;
    }
    if (row < 0)
        return false;
    box->setCurrentIndex(row);
    return true;
}

}  // namespace shown_values
