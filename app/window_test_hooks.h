// The GUI tests' one seam into VerseWindow: state that no widget shows, and
// the logo path, which a user sets only through a file dialog. Everything
// else the tests reach by object name (main_window.h). Included by tests
// and benchmarks only.
#pragma once

#include "app/main_window.h"
#include "app/picture_area.h"

struct VerseWindow::TestHooks {
    // The settings as the next snapshot write would store them: overlay
    // opacity, mode flags, screenshot and logo preferences, the current
    // wallpaper.
    static settings_record::State settings(const VerseWindow& w) { return w.settings_state(); }
    static const QFont& verse_font(const VerseWindow& w) { return w.verse_font; }
    static const preferences_keys::State& preferences(const VerseWindow& w)
    {
        return w.preferences.state();
    }
    static const QString& current_version(const VerseWindow& w) { return w.current_version; }
    static const std::optional<QString>& current_passage_text(const VerseWindow& w)
    {
        return w.current_passage_text;
    }
    static const QStringList& wallpaper_files(const VerseWindow& w)
    {
        return w.picture->wallpaper_files();
    }
    static const WallpaperCache& wallpaper_cache(const VerseWindow& w)
    {
        return w.picture->wallpaper_cache();
    }
    static void clear_wallpaper_cache(VerseWindow& w) { w.picture->clear_wallpaper_cache(); }
    // The tests' stand-in editors live in the throwaway application directory.
    static void set_program_dir(VerseWindow& w, const QString& dir) { w.program_dir = dir; }
    // A progress dialog due sooner than a second, so that a test's long
    // export outlasts it on any machine.
    static void set_export_progress_after(int ms) { VerseWindow::export_progress_after_ms = ms; }
    static void set_logo_image_path(VerseWindow& w, const QString& path)
    {
        w.settings.logo_image_path = path;
    }
};
