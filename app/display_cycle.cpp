// The verse display cycle: loading the data, showing a random passage,
// styling and centring the verse box, and the update timer.
#include "app/main_window.h"
#include "dialogs/prompts.h"

#include <QComboBox>
#include <QLabel>
#include <QTimer>

#include <algorithm>

void VerseWindow::load_data()
{
    messages = verse::load_verse_list(exe_dir);
    current_version = version_dropdown->currentText();
    // Dropped first, so that two translations are never in memory at once.
    translation = verse::Translation();
    translation = verse::load_translation(exe_dir, current_version);
}

void VerseWindow::change_bible_version()
{
    load_data();
    update_verse();
    save_settings();
}

void VerseWindow::update_verse()
{
    const std::optional<verse::VerseBoxText> box = verse_pick.next(messages, translation);
    if (!box) {
        verse_label->setText(
            QStringLiteral("No verses are available.\n\nPlease check messages.json."));
        apply_overlay_style();
        update_timer->stop();
        if (!missing_messages_notified) {
            missing_messages_notified = true;
            prompts::warning(this, QStringLiteral("No Verses"),
                             QStringLiteral("messages.json is empty or missing."));
        }
        return;
    }

    // The verse left behind keeps the picture it was last shown with.
    verse_history.note_picture(current_wallpaper);
    show_verse_box(*box);
    update_wallpaper();
    verse_history.append({*box, current_wallpaper});
    apply_auto_update_state();
    position_verse_label();
    follow_desktop_background();
}

void VerseWindow::generate_verse() { update_verse(); }

void VerseWindow::show_verse_box(const verse::VerseBoxText& box)
{
    current_passage_text = box.passage_text;
    current_reference_display = box.reference_display;
    verse_label->setText(box.shown_text());
    apply_overlay_style();
    verse_label->setFont(shown_verse_font());
}

// Stepping leaves the update timer alone: the next verse still comes at
// its time, at the end of the history. At either end a step does nothing.
void VerseWindow::show_previous_verse()
{
    verse_history.note_picture(current_wallpaper);
    show_history_entry(verse_history.back());
}

void VerseWindow::show_next_verse()
{
    verse_history.note_picture(current_wallpaper);
    show_history_entry(verse_history.forward());
}

void VerseWindow::show_history_entry(const VerseHistory::Entry* entry)
{
    if (!entry)
        return;
    show_verse_box(entry->box);
    if (entry->picture)
        update_wallpaper(entry->picture);
    position_verse_label();
}

void VerseWindow::apply_overlay_style()
{
    // Clamped before the conversion: a stored 2000000000 is far beyond int.
    const int alpha = static_cast<int>(std::clamp(overlay_opacity / 100.0 * 255, 0.0, 255.0));
    verse_label->setStyleSheet(
        QStringLiteral("background-color: rgba(0, 0, 0, %1); color: white; padding: 20px; "
                       "border-radius: 10px;")
            .arg(alpha));
}

void VerseWindow::apply_auto_update_state()
{
    if (!auto_update_enabled) {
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
    verse_font = QFont(family, 20);
    verse_label->setFont(shown_verse_font());
    QTimer::singleShot(50, this, &VerseWindow::position_verse_label);
    save_settings();
}

void VerseWindow::position_verse_label()
{
    const int W = wallpaper_label->width();
    const int H = wallpaper_label->height();
    const int max_width = std::max(400, static_cast<int>(W * 0.8));
    verse_label->setMaximumWidth(max_width);
    verse_label->adjustSize();
    const int w = verse_label->width();
    const int h = verse_label->height();
    verse_label->move(std::max(0, (W - w) / 2), std::max(0, (H - h) / 2));
    verse_label->raise();
}
