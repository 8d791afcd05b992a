// The window's parts: the picture, full screen and the desktop background,
// created as its children and wired to it. The window's own names for what
// they do hand the work over.
#include "app/main_window.h"

#include "app/background_output.h"
#include "app/full_screen.h"
#include "app/picture_area.h"
#include "core/verse_scale.h"

#include <QLabel>

void VerseWindow::build_parts()
{
    picture = new PictureArea(wallpaper_label, locations, this);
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

void VerseWindow::show_current_wallpaper(bool again) { picture->show_current_wallpaper(again); }

void VerseWindow::toggle_full_screen() { full_screen->toggle_full_screen(); }

void VerseWindow::enter_full_screen(QScreen* target) { full_screen->enter_full_screen(target); }

void VerseWindow::leave_full_screen() { full_screen->leave_full_screen(); }

void VerseWindow::set_desktop_background() { background->set_desktop_background(); }

void VerseWindow::toggle_keep_desktop_background() { background->toggle_keep_desktop_background(); }
