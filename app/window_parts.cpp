// The window's parts: the picture, full screen and the desktop background,
// created as its children and wired to it, and what the menu does with the
// picture. The window's own names for what
// they do hand the work over.
#include "app/main_window.h"

#include "app/background_output.h"
#include "app/full_screen.h"
#include "app/picture_area.h"
#include "core/picture_fit.h"
#include "core/verse_scale.h"
#include "dialogs/document_opener.h"
#include "dialogs/prompts.h"

#include <QFileInfo>
#include <QLabel>

void VerseWindow::build_parts()
{
    picture = new PictureArea(wallpaper_label, locations, this);
    apply_picture_preferences();
    // The box is fitted and centred at once, the picture rendered again
    // once the resizing settles.
    connect(picture, &PictureArea::resized, this, [this] {
        position_verse_label();
        picture->follow_resize();
    });

    full_screen = new FullScreen(this, {wallpaper_label, verse_label});
    connect(full_screen, &FullScreen::toggled, this, [this](bool on) {
        // The menu is a right-click away.
        button_bar_widget->setVisible(!on && settings.control_bar_visible);
        picture->set_whole_screen(on);
    });
    connect(full_screen, &FullScreen::left, this, [this] {
        verse_label->setFont(shown_verse_font());
        position_verse_label();
    });

    background = new BackgroundOutput(this, wallpaper_label, verse_label, picture, [this] {
        return BackgroundOutput::Logo{settings.logo_image_path, settings.logo_position};
    });
}

QFont VerseWindow::shown_verse_font() const
{
    if (!full_screen->active())
        return verse_font;
    QFont font = verse_font;
    font.setPointSizeF(verse_scale::point_size(verse_font.pointSizeF(), wallpaper_label->height()));
    return font;
}

void VerseWindow::update_wallpaper() { picture->update_wallpaper(); }

void VerseWindow::apply_picture_preferences()
{
    const preferences_keys::State& p = preferences.state();
    picture->set_sources(p.picture_folders, p.include_bundled_pictures, p.excluded_pictures);
    picture->set_fit(picture_fit::from_name(p.picture_fit).value_or(picture_fit::Fit::Stretch));
}

void VerseWindow::exclude_current_picture()
{
    const std::optional<QString>& shown = picture->current_wallpaper();
    if (!shown)
        return;
    preferences_keys::State next = preferences.state();
    if (!next.excluded_pictures.contains(*shown)) {
        // A list beyond its bound would be read back as none at all: the
        // oldest exclusion makes room.
        const int room = preferences_keys::EXCLUDED_PICTURES.max_count;
        while (next.excluded_pictures.size() >= room)
            next.excluded_pictures.removeFirst();
        next.excluded_pictures << *shown;
    }
    // The picture area shows the next picture as this one leaves its set.
    take_preferences(next);
}

void VerseWindow::show_picture_file()
{
    const QString file = picture->current_file();
    if (file.isEmpty())
        return;
    const QString folder = QFileInfo(file).absolutePath();
    const auto report = [this, folder](const QString& reason) {
        prompts::warning(this, tr("Show Picture File"),
                         tr("Could not open the folder %1: %2").arg(folder, reason));
    };
    QString error;
    if (!open_document(folder, &error, this, report))
        report(error);
}

void VerseWindow::show_current_wallpaper(bool again) { picture->show_current_wallpaper(again); }

void VerseWindow::toggle_full_screen() { full_screen->toggle_full_screen(); }

void VerseWindow::enter_full_screen(QScreen* target) { full_screen->enter_full_screen(target); }

void VerseWindow::leave_full_screen() { full_screen->leave_full_screen(); }

void VerseWindow::set_desktop_background() { background->set_desktop_background(); }

void VerseWindow::toggle_keep_desktop_background() { background->toggle_keep_desktop_background(); }
