/*
 * Composes an opaque image at the screen's pixel size, stamps the logo on it, saves it as a PNG
 * and passes the file name to the desktop. Both actions and the verse updates end in hand_over,
 * which runs these steps in order and stops at the first that yields no file. The calls differ
 * only in their Report value, which decides whether a message box appears besides the printed
 * line. The desktop's answer comes back through a signal, so that value is also kept in a member
 * for the handler.
 */
#include "app/background_output.h"

#include "app/main_window.h"
#include "app/picture_area.h"
#include "core/app_directory.h"
#include "core/desktop_background.h"
#include "core/image_pipeline.h"
#include "core/picture_fit.h"
#include "dialogs/prompts.h"
#include "dialogs/style.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

void print_error(const char* what, const QString& error)
{
    // Flushed at once because stdout is block-buffered when piped, and a script reading it would
    // otherwise see the line late.
    std::printf("%s%s\n", what, qPrintable(error));
    std::fflush(stdout);
}

}  // namespace

BackgroundOutput::BackgroundOutput(QWidget* owner, QLabel* picture_area, QLabel* verse_box,
                                   const PictureArea* shown, std::function<Logo()> stamp)
    : QObject(owner), window(owner), area(picture_area), box(verse_box), picture(shown),
      logo(std::move(stamp))
{
    setObjectName(QStringLiteral("background_output"));
    set_background_action = new QAction(tr("Set as Desktop Background"), this);
    set_background_action->setObjectName(QStringLiteral("set_background_action"));
    keep_background_action = new QAction(tr("Keep Desktop Background in Step"), this);
    keep_background_action->setObjectName(QStringLiteral("keep_background_action"));
    keep_background_action->setCheckable(true);
    for (QAction* a : {set_background_action, keep_background_action})
        a->setShortcutVisibleInContextMenu(true);
    connect(set_background_action, &QAction::triggered, this,
            &BackgroundOutput::set_desktop_background);
    // triggered fires on user activation but not on setChecked(), so checking the entry from code
    // starts no hand-off.
    connect(keep_background_action, &QAction::triggered, this,
            &BackgroundOutput::toggle_keep_desktop_background);
}

QImage BackgroundOutput::compose_desktop_background() const
{
    // An area without width or height would also make the scale below divide by zero. The null
    // image returned here is reported by hand_over.
    const QScreen* s = window->screen();
    if (!s || area->width() <= 0 || area->height() <= 0)
        return {};
    // Screen geometry is in device-independent pixels: 1280x720 at a ratio of 1.5 gives a
    // 1920x1080 canvas.
    const QSize target = (QSizeF(s->geometry().size()) * s->devicePixelRatio()).toSize();
    QImage canvas(target, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels. This colour stays visible when there is no picture
    // or it fails to load.
    canvas.fill(QColor(QLatin1String(style::WINDOW)));
    QPainter painter(&canvas);

    // Rendered afresh at the screen's pixels rather than stretched from the window.
    if (const QString file = picture->current_file(); !file.isEmpty()) {
        QString error;
        // As the area shows it: the same fit, at the screen's shape.
        const picture_fit::Fit fit = picture->fit();
        // Stretch ignores the picture's proportions, so the stored size is not looked up for it.
        const QSize source =
            fit == picture_fit::Fit::Stretch ? QSize() : picture_fit::stored_size(file);
        const QImage rendered = picture_fit::render(fit, source, target, [&](QSize size) {
            return image_pipeline::render_wallpaper(file, size.width(), size.height(), &error);
        });
        if (rendered.isNull())
            print_error("Error loading wallpaper: ", error);
        else
            painter.drawImage(0, 0, rendered);
    }

    // The verse box as the window lays it out, scaled as a whole so that it
    // keeps its place and proportions on a screen of another shape.
    const QSize area_size = area->size();
    // The smaller ratio keeps the whole area on the canvas: a 1000x800 area on 1920x1080 gives
    // min(1.92, 1.35) = 1.35.
    const double scale = std::min(double(target.width()) / area_size.width(),
                                  double(target.height()) / area_size.height());
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    // Centres the scaled area; in the same example it is 1350 wide, leaving 285 on each side.
    // Painter transforms apply last to first, so a box at x = 100 is moved there, scaled to 135,
    // then shifted to 420.
    painter.translate((target.width() - area_size.width() * scale) / 2,
                      (target.height() - area_size.height() * scale) / 2);
    painter.scale(scale, scale);
    painter.translate(box->pos());
    // Empty flags replace the default ones, which would fill in the widget's window background
    // over the picture.
    box->render(&painter, QPoint(), QRegion(), QWidget::RenderFlags());
    painter.end();
    return canvas;
}

void BackgroundOutput::set_desktop_background() { hand_over(Report::Always); }

void BackgroundOutput::toggle_keep_desktop_background()
{
    // Qt updates the check before it emits triggered, so this reads the new state. Unticking only
    // stops later updates; the background already set stays.
    keep_background_in_step = keep_background_action->isChecked();
    if (keep_background_in_step)
        hand_over(Report::Failures);
}

void BackgroundOutput::follow_desktop_background()
{
    // After the verse update has placed the box.
    if (keep_background_in_step)
        QTimer::singleShot(0, this, [this] {
            // Asked again because the entry may have been unticked between queueing and running.
            // With this object as context, the call is dropped if the object is destroyed first.
            if (keep_background_in_step)
                hand_over(Report::Print);
        });
}

void BackgroundOutput::hand_over(Report report)
{
    // The finished handler is connected once and outlives this call, so it reads the mode from the
    // member rather than from a captured argument.
    background_report = report;
    // stdout keeps English for the scripts that read it; the box may say
    // our own reasons in the user's language.
    auto fail = [&](const QString& error, const QString& shown_error) {
        print_error("Error saving desktop background: ", error);
        if (report != Report::Print)
            prompts::warning(window, tr("Set as Desktop Background"),
                             tr("Could not save the desktop background: %1").arg(shown_error));
    };

    const QImage composed = compose_desktop_background();
    // Calling an empty std::function throws, so without a stamp an empty Logo is used, whose empty
    // path means no logo is applied.
    const Logo stamp = logo ? logo() : Logo();
    QString logo_error;
    const image_pipeline::Screenshot shot =
        composed.isNull() ? image_pipeline::Screenshot()
                          : image_pipeline::compose_screenshot(
                                composed, composed.size(), stamp.path, stamp.position, &logo_error);
    // A logo that fails is only printed, whatever the report mode; the picture goes on without it.
    if (!logo_error.isEmpty())
        print_error("Error applying logo: ", logo_error);
    // Covers both a composition that came back null and a screenshot that could not be made from
    // it.
    if (shot.is_null()) {
        fail(QStringLiteral("the picture could not be composed."),
             tr("the picture could not be composed."));
        return;
    }
    const QString dir = app_directory::user_data_home();
    if (dir.isEmpty() || !QDir().mkpath(dir)) {
        fail(QStringLiteral("the folder %1 could not be made.").arg(dir),
             tr("the folder %1 could not be made.").arg(dir));
        return;
    }
    // The fixed name means each hand-off replaces the previous picture instead of piling up files.
    const QString file = QDir(dir).filePath(QStringLiteral("desktop-background.png"));
    QString error;
    if (!image_pipeline::save_screenshot(shot, file, true, &error)) {
        // This reason comes from the image or file library, so the same text goes to stdout and
        // the box.
        fail(error, error);
        return;
    }

    if (!desktop_background) {
        // Made at the first hand-off and reused, so finished is connected once and each result is
        // reported once.
        desktop_background = new DesktopBackground(this);
        connect(desktop_background, &DesktopBackground::finished, this,
                [this, file](const DesktopBackground::Result& result) {
                    using Outcome = DesktopBackground::Outcome;
                    // Outcomes other than Failed and Set pass without any message.
                    if (result.outcome == Outcome::Failed) {
                        print_error("Error setting desktop background: ", result.error);
                        if (background_report != Report::Print)
                            prompts::warning(window, tr("Set as Desktop Background"),
                                             tr("The desktop did not take the picture as its "
                                                "background. It is saved as %1.")
                                                 .arg(QDir::toNativeSeparators(file)));
                    } else if (result.outcome == Outcome::Set &&
                               background_report == Report::Always) {
                        prompts::information(window, tr("Set as Desktop Background"),
                                             tr("The desktop background is set."));
                    }
                });
    }
    // The portal may place its dialogs over the asking window.
    const QString parent =
        window->isVisible() && QGuiApplication::platformName() == QLatin1String("xcb")
            ? QStringLiteral("x11:%1").arg(window->winId(), 0, 16)
            : QString();
    // The window id is written in hexadecimal, so 255 becomes x11:ff. The parent stays empty for a
    // hidden window or a platform other than X11.
    desktop_background->set(file, parent);
}
