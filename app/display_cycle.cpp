// The verse display cycle: loading the data, showing a random passage,
// styling and centring the verse box, and the update timer.
#include "app/main_window.h"

#include "app/background_output.h"
#include "app/pause_mark.h"
#include "app/picture_area.h"
#include "app/verse_list_watch.h"
#include "core/verse_box_fit.h"
#include "core/verse_look.h"
#include "dialogs/prompts.h"
#include "dialogs/style.h"
#include "dialogs/translation_entries.h"
#include "verse/translation_preload.h"

#include <QAccessible>
#include <QColor>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>

#include <algorithm>

namespace {
// A screen reader gets the whole text, also where the box shows it cut; a
// new name is announced to it as changed.
void name_verse_box(QLabel* box, const QString& text)
{
    if (box->accessibleName() == text)
        return;
    box->setAccessibleName(text);
}
}  // namespace

void VerseWindow::load_data(verse::TranslationPreload* stored)
{
    const QFileInfo list(locations.verse_list_path());
    messages = verse::load_verse_list(list.path(), list.fileName());
    if (!verse_list_watch) {
        verse_list_watch = new VerseListWatch(
            locations.config_dir(), QStringLiteral("messages.json"),
            [this](verse::VerseList read) {
                const bool was_empty = messages.size() == 0;
                messages = std::move(read);
                // An empty list stopped the timer; the new one starts it again.
                if (was_empty)
                    apply_auto_update_state();
            },
            this);
    }
    verse_list_watch->note_read();
    current_version = version_dropdown->currentText();
    // Dropped first, so that two translations are never in memory at once.
    translation = verse::Translation();
    const QString dir = locations.translation_dir(current_version);
    translation =
        stored ? stored->take(dir, current_version) : verse::load_translation(dir, current_version);
}

bool VerseWindow::translation_installed(const QString& name) const
{
    return locations.has_translation(name);
}

void VerseWindow::change_bible_version()
{
    // Start-up applying the stored translation: construction loads the data
    // and shows a verse right after, so loading here would read both files
    // twice.
    if (settings_store.writes_paused())
        return;
    load_data();
    update_verse();
    save_settings();
}

void VerseWindow::update_verse()
{
    // Without its file every verse would read "Passage not found": the box
    // says what is missing instead, and holds no verse to copy or export.
    // The timer keeps checking, so a file added meanwhile is read.
    if (!translation_installed(current_version)) {
        current_passage_text.reset();
        current_reference_display.reset();
        box_body = translation_entries::not_installed_text(current_version);
        box_tail.clear();
        verse_label->setText(box_body);
        name_verse_box(verse_label, box_body);
        apply_overlay_style();
        verse_label->setFont(shown_verse_font());
        update_wallpaper();
        apply_auto_update_state();
        position_verse_label();
        return;
    }
    if (!translation.loaded())
        translation =
            verse::load_translation(locations.translation_dir(current_version), current_version);

    const std::optional<verse::VerseBoxText> box = verse_pick.next(messages, translation);
    if (!box) {
        box_body = tr("No verses are available.\n\nPlease check messages.json.");
        box_tail.clear();
        verse_label->setText(box_body);
        name_verse_box(verse_label, box_body);
        apply_overlay_style();
        update_timer->stop();
        if (!missing_messages_notified) {
            missing_messages_notified = true;
            prompts::warning(this, tr("No Verses"), tr("messages.json is empty or missing."));
        }
        return;
    }

    // The verse left behind keeps the picture it was last shown with.
    verse_history.note_picture(picture->current_wallpaper());
    // The verse comes with its picture, once that is rendered; until then
    // the last verse and picture stay.
    picture->update_wallpaper([this, shown = *box] {
        show_verse_box(shown);
        verse_history.append({shown, picture->current_wallpaper()});
        apply_auto_update_state();
        position_verse_label();
        background->follow_desktop_background();
    });
}

void VerseWindow::generate_verse() { update_verse(); }

void VerseWindow::show_verse_box(const verse::VerseBoxText& box)
{
    current_passage_text = box.passage_text;
    current_reference_display = box.reference_display;
    box_body = box.shown_passage();
    box_tail = box.shown_reference_lines();
    verse_label->setText(box_body + box_tail);
    name_verse_box(verse_label, box_body + box_tail);
    apply_overlay_style();
    verse_label->setFont(shown_verse_font());
}

// Stepping leaves the update timer alone: the next verse still comes at
// its time, at the end of the history. At either end a step does nothing.
void VerseWindow::show_previous_verse()
{
    verse_history.note_picture(picture->current_wallpaper());
    show_history_entry(verse_history.back());
}

void VerseWindow::show_next_verse()
{
    verse_history.note_picture(picture->current_wallpaper());
    show_history_entry(verse_history.forward());
}

void VerseWindow::show_history_entry(const VerseHistory::Entry* entry)
{
    if (!entry)
        return;
    auto show = [this, box = entry->box] {
        show_verse_box(box);
        position_verse_label();
    };
    if (entry->picture)
        picture->show_wallpaper(*entry->picture, show);
    else
        show();
}

void VerseWindow::apply_overlay_style()
{
    // Clamped before the conversion: a stored 2000000000 is far beyond int.
    const int alpha =
        static_cast<int>(std::clamp(settings.overlay_opacity / 100.0 * 255, 0.0, 255.0));
    const QColor box(preferences.state().box_colour);
    verse_label->setStyleSheet(QString::fromLatin1(style::VERSE_BOX)
                                   .arg(box.red())
                                   .arg(box.green())
                                   .arg(box.blue())
                                   .arg(alpha)
                                   .arg(QColor(preferences.state().text_colour).name()));
}

void VerseWindow::apply_auto_update_state()
{
    pause_mark->set_paused(!settings.auto_update_enabled);
    if (!settings.auto_update_enabled) {
        update_timer->stop();
        return;
    }
    int interval = 60000;
    const QString selected = update_interval_dropdown->currentText();
    for (const auto& [name, ms] : update_intervals) {
        if (name == selected) {
            interval = ms;
            break;
        }
    }
    update_timer->stop();
    update_timer->start(interval);
}

void VerseWindow::on_interval_changed()
{
    save_settings();
    apply_auto_update_state();
}

void VerseWindow::update_font(const std::optional<QString>& selected_font)
{
    const QString family = selected_font ? *selected_font : font_dropdown->currentText();
    verse_font = QFont(verse_look::family(family, preferences.state()),
                       verse_look::point_size(preferences.state()));
    verse_label->setFont(shown_verse_font());
    QTimer::singleShot(50, this, &VerseWindow::position_verse_label);
    save_settings();
}

void VerseWindow::show_verse_look()
{
    verse_font = QFont(verse_look::family(settings.font, preferences.state()),
                       verse_look::point_size(preferences.state()));
    apply_overlay_style();
    verse_label->setFont(shown_verse_font());
    verse_label->setText(box_body + box_tail);
    position_verse_label();
    background->follow_desktop_background();
}

void VerseWindow::take_preferences(const preferences_keys::State& next)
{
    preferences.change(next);
    apply_picture_preferences();
    show_verse_look();
}

void VerseWindow::position_verse_label()
{
    // Fitted at the picture area's real size only: before the window is
    // shown that size is not known yet.
    if (!isVisible())
        return;
    const int W = wallpaper_label->width();
    const verse_look::Place place = verse_look::place_named(preferences.state().box_position);
    const int H = verse_look::room_height(place, wallpaper_label->size());
    const int max_width = std::max(400, static_cast<int>(W * 0.8));
    verse_label->setMaximumWidth(max_width);

    // Measured through the box itself, so rich text measures as it is drawn.
    auto show = [this](const QString& text, int point_size) {
        QFont font = verse_font;
        font.setPointSize(point_size);
        verse_label->setFont(font);
        verse_label->setText(text);
        // A label keeps its size hint when only its maximum width changes;
        // setting word wrap again drops it.
        verse_label->setWordWrap(true);
    };
    verse_box_fit::Measure measure;
    measure.preferred = [this, show, max_width](const QString& text, int point_size) {
        show(text, point_size);
        QSize size = verse_label->sizeHint();
        size.setWidth(std::min(size.width(), max_width));
        size.setHeight(verse_label->heightForWidth(size.width()));
        return size;
    };
    measure.height = [this, show](const QString& text, int point_size, int width) {
        show(text, point_size);
        return verse_label->heightForWidth(width);
    };
    // In full screen the fit starts from the chosen size grown with the area.
    const verse_box_fit::Fit fit = verse_box_fit::fit(
        box_body, box_tail, qRound(shown_verse_font().pointSizeF()), QSize(max_width, H), measure);
    QFont font = verse_font;
    font.setPointSize(fit.point_size);
    verse_label->setFont(font);
    verse_label->setText(fit.text);
    verse_label->resize(fit.size);

    verse_label->move(verse_look::position(place, wallpaper_label->size(), verse_label->size()));
    verse_label->raise();
}
