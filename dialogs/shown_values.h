// Stored settings as a dropdown shows them. settings.json keeps its values
// in English whatever language wrote it ("1 minute", "Bottom Right"), so a
// dropdown of such values shows each in the interface's language and keeps
// the stored value beside it, as its item data, to be written back.
#pragma once

#include <QString>
#include <QStringList>

class QComboBox;

namespace shown_values {

enum class Kind {
    UpdateInterval,        // default_update_interval
    Font,                  // default_font: family names, shown as they are
    ImageFormat,           // default_image_format
    ScreenshotResolution,  // default_screenshot_resolution
    LogoPosition,          // logo_position
    BoxPosition,           // preferences.json's box_position
    PictureFit,            // preferences.json's picture_fit
};

// The item data role that holds an entry's stored value.
constexpr int STORED_ROLE = Qt::UserRole + 60;

// The values of `kind` a dropdown offers, as stored, in the order it lists them.
QStringList values(Kind kind);

// `stored` as the interface shows it; a value `kind` does not offer is shown
// as it is.
QString shown(Kind kind, const QString& stored);

// The stored value that shows as `text`; a text no value shows as is given
// back as it is.
QString stored(Kind kind, const QString& text);

// Fills `box` with `stored_values`, each shown(), holding its stored value.
void fill(QComboBox* box, Kind kind, const QStringList& stored_values);

// The stored value of the box's current entry: its item data, or its text
// for an entry that has none.
QString current(const QComboBox* box);

// Makes the entry holding `stored` current. False, and the box left as it
// is, when no entry holds it.
bool select(QComboBox* box, const QString& stored);

}  // namespace shown_values
