// What the user takes out of the window: screenshots, spreadsheets and
// clipboard copies.
#include "app/main_window.h"
#include "core/image_pipeline.h"
#include "core/screen_capture.h"
#include "core/spreadsheet.h"
#include "dialogs/file_names.h"
#include "dialogs/prompts.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QScreen>
#include <QWindow>

#include <cstdio>

void VerseWindow::save_screenshot()
{
    // The screen is captured first, so no dialog can appear in the picture.
    const int W = wallpaper_label->width();
    const int H = wallpaper_label->height();
    const QPoint origin = wallpaper_label->mapToGlobal(QPoint(0, 0));
    QScreen* screen = wallpaper_label->screen();
    QImage capture;
    if (screen && W > 0 && H > 0) {
        const QPoint local = origin - screen->geometry().topLeft();
        capture = screen->grabWindow(0, local.x(), local.y(), W, H).toImage();
    }
    // Wayland lets no client read the screen, and a grab can come back black;
    // the picture area drawn by itself gives the picture and the verse box
    // exactly, only without windows that overlap it.
    if (screen_capture::is_blank(capture) && W > 0 && H > 0) {
        capture = wallpaper_label->grab().toImage();
        capture.setDevicePixelRatio(1.0);
    }
    if (screen_capture::is_blank(capture)) {
        prompts::warning(this, tr("Save Screenshot"), tr("The screen could not be captured."));
        return;
    }

    QString logo_error;
    const image_pipeline::Screenshot shot = image_pipeline::compose_screenshot(
        capture, image_pipeline::parse_resolution(settings.screenshot_resolution),
        settings.logo_image_path, settings.logo_position, &logo_error);
    if (!logo_error.isEmpty()) {
        std::printf("Error applying logo: %s\n", qPrintable(logo_error));
        std::fflush(stdout);
    }
    if (shot.is_null()) {
        prompts::warning(this, tr("Save Screenshot"), tr("The screen could not be captured."));
        return;
    }

    const bool png = settings.image_format == QLatin1String("png");
    const QString suffix = png ? QStringLiteral("png") : QStringLiteral("jpg");
    const QString path = prompts::save_file_name(
        this, tr("Save Screenshot"), save_folders.start(SaveFolders::Kind::Screenshot),
        png ? tr("PNG files (*.png)") : tr("JPEG files (*.jpg)"),
        file_names::screenshot(QDateTime::currentDateTime(), suffix), suffix);
    if (path.isEmpty())
        return;
    save_folders.used(SaveFolders::Kind::Screenshot, path);

    QString error;
    if (!image_pipeline::save_screenshot(shot, path, png, &error)) {
        prompts::warning(this, tr("Save Screenshot"),
                         tr("Could not save the screenshot: %1").arg(error));
        return;
    }
    prompts::information(this, tr("Save Successful"), tr("Screenshot saved successfully!"));
}

namespace {

// The progress bar's resolution: fine enough to move smoothly, coarse enough
// that a million rows do not mean a million repaints.
constexpr int PROGRESS_SCALE = 1000;

}  // namespace

void VerseWindow::export_current_to_excel() { export_to_excel(true); }

void VerseWindow::export_to_excel(bool only_current)
{
    const QString suffix = QStringLiteral("xlsx");
    const QString suggested =
        only_current
            ? file_names::for_reference(current_reference_display.value_or(QString()), suffix)
            : tr("Nalemi verses") + QLatin1Char('.') + suffix;
    const QString path = prompts::save_file_name(this, tr("Save Excel File"),
                                                 save_folders.start(SaveFolders::Kind::Spreadsheet),
                                                 tr("Excel files (*.xlsx)"), suggested, suffix);
    if (path.isEmpty())
        return;
    save_folders.used(SaveFolders::Kind::Spreadsheet, path);

    if (only_current && (!current_passage_text || current_passage_text->isEmpty())) {
        prompts::warning(this, tr("Export"), tr("No verse is currently displayed."));
        return;
    }
    if (!only_current && messages.size() == 0) {
        prompts::warning(this, tr("Export"), tr("No verses are available to export."));
        return;
    }

    QString error;
    bool saved = false;
    bool cancelled = false;
    {
        // Looking the passages up takes about a quarter of an export, writing
        // the workbook the rest. The dialog appears only when the export runs,
        // or is predicted to run, longer than about a second. Its own show
        // timer outlives hide(), so it is gone before any box opens.
        QProgressDialog progress(tr("Exporting verses to Spreadsheet..."), tr("Cancel"), 0,
                                 PROGRESS_SCALE, this);
        progress.setWindowTitle(tr("Export"));
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(export_progress_after_ms);
        progress.setAutoClose(false);
        progress.setAutoReset(false);
        progress.setValue(0);
        const auto advance = [&](int phase_start, int phase_span, size_t done, size_t total) {
            const int value =
                phase_start + int(qMin(done, total) * phase_span / qMax<size_t>(total, 1));
            // Once shown, the dialog handles its events (the Cancel button) here.
            if (value != progress.value())
                progress.setValue(value);
            return !progress.wasCanceled();
        };
        constexpr int LOOKUP_SPAN = PROGRESS_SCALE / 4;

        std::vector<spreadsheet::Row> rows;
        if (only_current) {
            rows.emplace_back(*current_passage_text, current_reference_display.value_or(QString()));
        } else {
            const size_t count = messages.size();
            rows.reserve(count);
            for (size_t i = 0; i < count; ++i) {
                if (!advance(0, LOOKUP_SPAN, i, count))
                    return;
                const QString verse_ref = messages.entry_text(i).trimmed();
                verse::PassageResult r = verse::lookup_entry(translation, verse_ref);
                if (!r.valid) {
                    r.passage_text = tr("Invalid reference: %1").arg(verse_ref);
                    r.reference_display = verse_ref.isEmpty() ? tr("Unknown reference") : verse_ref;
                }
                rows.emplace_back(r.passage_text, r.reference_display);
            }
        }

        const int write_start = only_current ? 0 : LOOKUP_SPAN;
        saved = spreadsheet::write_passages(path, rows, &error, [&](size_t done, size_t total) {
            return advance(write_start, PROGRESS_SCALE - write_start, done, total);
        });
        // Read before the dialog goes: closing it counts as a cancel.
        cancelled = progress.wasCanceled();
    }
    // A cancelled export has written nothing, and that is all the user asked for.
    if (!saved && cancelled)
        return;
    if (!saved) {
        prompts::warning(this, tr("Export"), tr("Could not save the spreadsheet: %1").arg(error));
        return;
    }
    prompts::information(this, tr("Export Successful"), tr("Verses exported to Spreadsheet"));
}

void VerseWindow::copy_text()
{
    // The box may show a passage cut to fit; the copy takes it whole. A box
    // without reference lines shows a message, which is copied as it stands.
    const QString text = box_tail.isEmpty()
                             ? box_body
                             : verse::VerseBoxText{current_passage_text.value_or(QString()),
                                                   current_reference_display.value_or(QString())}
                                   .text();
    QGuiApplication::clipboard()->setText(text);
}

void VerseWindow::copy_passage_only()
{
    QGuiApplication::clipboard()->setText(current_passage_text.value_or(QString()));
}

void VerseWindow::copy_reference_only()
{
    QGuiApplication::clipboard()->setText(current_reference_display.value_or(QString()));
}
