// The shown verse as the desktop background: the picture and the verse box
// composed at the size of the window's screen, written to the user's data
// directory and handed to the desktop (the hand-off is desktop_background).
#include "app/main_window.h"
#include "core/app_directory.h"
#include "core/desktop_background.h"
#include "core/image_pipeline.h"
#include "dialogs/prompts.h"
#include "dialogs/style.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

const char* const TITLE = "Set as Desktop Background";

void print_error(const char* what, const QString& error)
{
    std::printf("%s%s\n", what, qPrintable(error));
    std::fflush(stdout);
}

}  // namespace

QImage VerseWindow::compose_desktop_background() const
{
    const QScreen* s = screen();
    if (!s || wallpaper_label->width() <= 0 || wallpaper_label->height() <= 0)
        return {};
    const QSize target = (QSizeF(s->geometry().size()) * s->devicePixelRatio()).toSize();
    QImage canvas(target, QImage::Format_RGB32);
    canvas.fill(QColor(QLatin1String(style::WINDOW)));
    QPainter painter(&canvas);

    // Rendered afresh at the screen's pixels rather than stretched from the window.
    if (current_wallpaper && !wallpaper_files.isEmpty()) {
        QString error;
        const QImage picture = image_pipeline::render_wallpaper(
            locations.data_file(*current_wallpaper), target.width(), target.height(), &error);
        if (picture.isNull())
            print_error("Error loading wallpaper: ", error);
        else
            painter.drawImage(0, 0, picture);
    }

    // The verse box as the window lays it out, scaled as a whole so that it
    // keeps its place and proportions on a screen of another shape.
    const QSize area = wallpaper_label->size();
    const double scale =
        std::min(double(target.width()) / area.width(), double(target.height()) / area.height());
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    painter.translate((target.width() - area.width() * scale) / 2,
                      (target.height() - area.height() * scale) / 2);
    painter.scale(scale, scale);
    painter.translate(verse_label->pos());
    verse_label->render(&painter, QPoint(), QRegion(), QWidget::RenderFlags());
    painter.end();
    return canvas;
}

void VerseWindow::set_desktop_background()
{
    hand_over_desktop_background(BackgroundReport::Always);
}

void VerseWindow::toggle_keep_desktop_background()
{
    keep_background_in_step = keep_background_action->isChecked();
    if (keep_background_in_step)
        hand_over_desktop_background(BackgroundReport::Failures);
}

void VerseWindow::follow_desktop_background()
{
    // After the verse update has placed the box.
    if (keep_background_in_step)
        QTimer::singleShot(0, this, [this] {
            if (keep_background_in_step)
                hand_over_desktop_background(BackgroundReport::Print);
        });
}

void VerseWindow::hand_over_desktop_background(BackgroundReport report)
{
    background_report = report;
    auto fail = [&](const QString& error) {
        print_error("Error saving desktop background: ", error);
        if (report != BackgroundReport::Print)
            prompts::warning(this, QLatin1String(TITLE),
                             QStringLiteral("Could not save the desktop background: ") + error);
    };

    const QImage composed = compose_desktop_background();
    QString logo_error;
    const image_pipeline::Screenshot shot =
        composed.isNull()
            ? image_pipeline::Screenshot()
            : image_pipeline::compose_screenshot(composed, composed.size(), logo_image_path,
                                                 logo_position, &logo_error);
    if (!logo_error.isEmpty())
        print_error("Error applying logo: ", logo_error);
    if (shot.is_null()) {
        fail(QStringLiteral("the picture could not be composed."));
        return;
    }
    const QString dir = app_directory::user_data_home();
    if (dir.isEmpty() || !QDir().mkpath(dir)) {
        fail(QStringLiteral("the folder %1 could not be made.").arg(dir));
        return;
    }
    const QString file = QDir(dir).filePath(QStringLiteral("desktop-background.png"));
    QString error;
    if (!image_pipeline::save_screenshot(shot, file, true, &error)) {
        fail(error);
        return;
    }

    if (!desktop_background) {
        desktop_background = new DesktopBackground(this);
        connect(desktop_background, &DesktopBackground::finished, this,
                [this, file](const DesktopBackground::Result& result) {
                    using Outcome = DesktopBackground::Outcome;
                    if (result.outcome == Outcome::Failed) {
                        print_error("Error setting desktop background: ", result.error);
                        if (background_report != BackgroundReport::Print)
                            prompts::warning(
                                this, QLatin1String(TITLE),
                                QStringLiteral("The desktop did not take the picture as its "
                                               "background. It is saved as %1.")
                                    .arg(QDir::toNativeSeparators(file)));
                    } else if (result.outcome == Outcome::Set &&
                               background_report == BackgroundReport::Always) {
                        prompts::information(this, QLatin1String(TITLE),
                                             QStringLiteral("The desktop background is set."));
                    }
                });
    }
    // The portal may place its dialogs over the asking window.
    const QString parent = isVisible() && QGuiApplication::platformName() == QLatin1String("xcb")
                               ? QStringLiteral("x11:%1").arg(winId(), 0, 16)
                               : QString();
    desktop_background->set(file, parent);
}
