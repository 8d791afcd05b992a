#include "app/main_window.h"

#include "app/full_screen.h"
#include "app/icon_read.h"
#include "app/pause_mark.h"
#include "app/picture_area.h"
#include "app/window_menu.h"
#include "core/image_pipeline.h"
#include "core/verse_look.h"
#include "core/window_fit.h"
#include "dialogs/accessible_controls.h"
#include "dialogs/shown_values.h"
#include "dialogs/style.h"
#include "dialogs/translation_entries.h"
#include "verse/translation_preload.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cstdio>

namespace {
// Each entry holds the value settings.json stores for it; the dropdowns of
// stored English values show them in the interface's language.
QComboBox* make_dropdown(QWidget* parent, const char* name, const QStringList& items,
                         const QString& selected, const QString& accessible_name,
                         std::optional<shown_values::Kind> kind = std::nullopt)
{
    auto* box = new NamedDropdown(accessible_name, parent);
    box->setObjectName(QLatin1String(name));
    if (kind) {
        shown_values::fill(box, *kind, items);
    } else {
        box->addItems(items);
        for (int i = 0; i < box->count(); ++i)
            box->setItemData(i, items[i], shown_values::STORED_ROLE);
    }
    shown_values::select(box, selected);
    return box;
}
}  // namespace

VerseWindow::VerseWindow(const QString& app_dir, QWidget* parent)
    : QMainWindow(parent),
      application_dir(app_dir.isEmpty() ? QCoreApplication::applicationDirPath() : app_dir),
      program_dir(QCoreApplication::applicationDirPath()), locations(application_dir),
      settings_store(locations.settings_path()), preferences(locations.preferences_path())
{
    image_pipeline::init();
    for (const QString& error : locations.seed())
        std::printf("%s\n", qPrintable(error));
    std::fflush(stdout);
    preferences.load();
    // Read while the widgets are built, which takes longer.
    verse::TranslationPreload stored_translation = preload_stored_translation();
    IconRead window_icon(locations.app_file(app_directory::AppFile::WindowIcon));
    IconRead tray_icon(locations.app_file(app_directory::AppFile::TrayIcon));

    // 1. The window itself.
    setWindowTitle(QStringLiteral("Nalemi"));
    setMinimumSize(window_fit::SMALLEST);
    resize(window_fit::SMALLEST);
    fit_minimum_to_screen();
    setStyleSheet(style::sheet(style::WINDOW_BACKGROUND));
    // The control bar shows the intervals in the interface's language, and
    // the running interval is looked up by what it shows.
    for (const auto& [name, ms] : settings_keys::update_intervals())
        update_intervals.emplace_back(shown_values::shown(shown_values::Kind::UpdateInterval, name),
                                      ms);
    verse_font = QFont(verse_look::family(settings.font, preferences.state()),
                       verse_look::point_size(preferences.state()));

    // 2. Picture area, verse box and the first five controls.
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(central);

    wallpaper_label = new QLabel(central);
    wallpaper_label->setObjectName(QStringLiteral("wallpaper_label"));
    wallpaper_label->setStyleSheet(style::sheet(style::WINDOW_BACKGROUND));
    wallpaper_label->setAlignment(Qt::AlignCenter);
    wallpaper_label->setScaledContents(true);
    // The picture must never dictate the window's minimum size.
    wallpaper_label->setMinimumSize(1, 1);
    wallpaper_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    wallpaper_label->setAccessibleName(tr("Background picture"));
    layout->addWidget(wallpaper_label, 1);

    verse_label = new QLabel(wallpaper_label);
    verse_label->setObjectName(QStringLiteral("verse_label"));
    verse_label->setFont(verse_font);
    verse_label->setWordWrap(true);
    verse_label->setAlignment(Qt::AlignCenter);
    // Its name is the verse it shows (display_cycle.cpp).
    verse_label->setAccessibleDescription(tr("Verse"));
    apply_overlay_style();

    // 4., early: the picture part, which lists the pictures, and with it full
    // screen and the desktop background, before the menu that holds their
    // entries.
    build_parts();
    build_control_bar();

    // 3. Menu, then the "+" button at the far right.
    build_menu();
    auto* bar_layout = static_cast<QHBoxLayout*>(button_bar_widget->layout());
    bar_layout->addStretch();
    pause_mark = new PauseMark(button_bar_widget, bar_layout, wallpaper_label, this);
    menu_button = new QPushButton(QStringLiteral("+"), button_bar_widget);
    menu_button->setObjectName(QStringLiteral("menu_button"));
    menu_button->setFont(QFont(QLatin1String(style::UI_FONT), 14));
    menu_button->setStyleSheet(style::sheet(style::CONTROL_BUTTON));
    menu_button->setAccessibleName(tr("Menu"));
    connect(menu_button, &QPushButton::clicked, this, &VerseWindow::show_menu);
    menu_button->installEventFilter(this);
    window_menu->set_anchors(menu_button, wallpaper_label);
    // Square, and as tall as the other controls of the bar.
    int side = 0;
    for (QWidget* w :
         std::initializer_list<QWidget*>{save_button, generate_button, update_interval_dropdown,
                                         font_dropdown, version_dropdown}) {
        w->ensurePolished();
        side = std::max(side, w->sizeHint().height());
    }
    menu_button->setFixedSize(side, side);
    bar_layout->addWidget(menu_button);
    layout->addWidget(button_bar_widget, 0);

    // 5. Timer and mode flags.
    update_timer = new QTimer(this);
    update_timer->setObjectName(QStringLiteral("update_timer"));
    // A full interval from each new verse, to the millisecond rather than
    // within the coarse timer's 5%.
    update_timer->setTimerType(Qt::PreciseTimer);
    connect(update_timer, &QTimer::timeout, this, &VerseWindow::update_verse);
    missing_messages_notified = false;

    // 6.-9.
    apply_stored_settings();
    if (QFile::exists(locations.app_file(app_directory::AppFile::WindowIcon)))
        setWindowIcon(window_icon.take());
    setup_system_tray(tray_icon.take());
    load_data(&stored_translation);
    // The history starts with the first verse the user sees, not with one
    // a stored translation brought while the settings applied.
    verse_history = VerseHistory();
    update_verse();
}

VerseWindow::~VerseWindow() = default;

// On a screen lower or narrower than the smallest window, the window may be
// as small as the screen, or its control bar would hang off the bottom. The
// frame is known only once the window is shown.
void VerseWindow::fit_minimum_to_screen()
{
    // Full screen sets its own, and gives this one back on leaving.
    if (full_screen && full_screen->active())
        return;
    const QScreen* here = screen();
    if (!here)
        return;
    QMargins frame;
    if (isVisible()) {
        const QRect outer = frameGeometry();
        const QRect inner = geometry();
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    }
    const QSize minimum =
        window_fit::minimum_for(window_fit::SMALLEST, here->availableGeometry().size(), frame);
    setMinimumSize(minimum);
    // Where the smallest does not fit, the minimum is all the room there is.
    QSize fitted = size();
    if (minimum.width() < window_fit::SMALLEST.width())
        fitted.setWidth(qMin(fitted.width(), minimum.width()));
    if (minimum.height() < window_fit::SMALLEST.height())
        fitted.setHeight(qMin(fitted.height(), minimum.height()));
    if (fitted != size())
        resize(fitted);
}

void VerseWindow::build_control_bar()
{
    button_bar_widget = new QWidget(centralWidget());
    button_bar_widget->setObjectName(QStringLiteral("button_bar_widget"));
    auto* bar = new QHBoxLayout(button_bar_widget);
    bar->setContentsMargins(10, 5, 10, 5);
    bar->setSpacing(10);

    save_button = new QPushButton(tr("Save Screenshot"), button_bar_widget);
    save_button->setObjectName(QStringLiteral("save_button"));
    generate_button = new QPushButton(tr("Generate Verse"), button_bar_widget);
    generate_button->setObjectName(QStringLiteral("generate_button"));
    QStringList interval_names;
    for (const auto& [name, ms] : settings_keys::update_intervals())
        interval_names << name;
    update_interval_dropdown = make_dropdown(
        button_bar_widget, "update_interval_dropdown", interval_names, settings.update_interval,
        tr("Update interval"), shown_values::Kind::UpdateInterval);
    font_dropdown = make_dropdown(button_bar_widget, "font_dropdown", settings_keys::FONT_OPTIONS,
                                  settings.font, tr("Font"), shown_values::Kind::Font);
    // The translations go by their own names in every language.
    version_dropdown =
        make_dropdown(button_bar_widget, "version_dropdown", verse::bible_versions_list(),
                      settings.bible_version, tr("Translation"));
    translation_entries::keep_marked(
        version_dropdown, [this](const QString& name) { return translation_installed(name); });
    save_button->setAccessibleName(save_button->text());
    generate_button->setAccessibleName(generate_button->text());

    QFont control_font(QLatin1String(style::UI_FONT), 11);
    control_font.setBold(true);
    for (QWidget* w :
         std::initializer_list<QWidget*>{save_button, generate_button, update_interval_dropdown,
                                         font_dropdown, version_dropdown}) {
        w->setFont(control_font);
        w->setStyleSheet(style::sheet(style::CONTROL_BUTTON));
        bar->addWidget(w);
    }

    // Connected only after the initial selections, so building runs no handler.
    // Each dropdown keeps its setting in step before its handler runs.
    connect(save_button, &QPushButton::clicked, this, &VerseWindow::save_screenshot);
    connect(generate_button, &QPushButton::clicked, this, &VerseWindow::generate_verse);
    connect(update_interval_dropdown, &QComboBox::currentTextChanged, this, [this] {
        settings.update_interval = shown_values::current(update_interval_dropdown);
        on_interval_changed();
    });
    connect(font_dropdown, &QComboBox::currentTextChanged, this, [this] {
        settings.font = shown_values::current(font_dropdown);
        // Picking one of the eight replaces an installed font chosen before;
        // the stored settings applying at start-up pick nothing.
        if (!settings_store.writes_paused() && !preferences.state().font_family.isEmpty()) {
            preferences_keys::State next = preferences.state();
            next.font_family.clear();
            preferences.change(next);
        }
        update_font(settings.font);
    });
    connect(version_dropdown, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        settings.bible_version = text;
        change_bible_version();
    });
}

void VerseWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!verse_label)
        return;
    if (!full_screen->active())
        fit_minimum_to_screen();
    // Laid out by now and not yet painted: the box and the picture get their
    // real sizes before the first frame, and again once the window system
    // has settled the window.
    position_verse_label();
    show_current_wallpaper();
    // Another screen may have another pixel ratio, and be smaller.
    if (QWindow* handle = windowHandle()) {
        connect(handle, &QWindow::screenChanged, picture, &PictureArea::follow_resize,
                Qt::UniqueConnection);
        connect(handle, &QWindow::screenChanged, this, &VerseWindow::fit_minimum_to_screen,
                Qt::UniqueConnection);
    }
    QTimer::singleShot(100, this, [this] {
        // The window system's frame is known by now.
        fit_minimum_to_screen();
        position_verse_label();
        show_current_wallpaper();
    });
}
