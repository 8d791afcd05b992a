// The main window's command surface: the "+" menu with its entries, and the
// tray icon with its own menu. It keeps none of the window's state: every
// entry is a signal, and the window tells the entries that show a mode what
// to show.
//
// The actions and the tray icon are children of this object, itself a child
// of the window, so the window's findChild reaches each by its object name
// (listed in main_window.h). The two popups are widgets of the window, since
// a popup takes its look from the widget it belongs to.
#pragma once

#include <QObject>

class QAbstractButton;
class QAction;
class QEvent;
class QIcon;
class QMenu;
class QPoint;
class QSystemTrayIcon;
class QWidget;

class WindowMenu : public QObject {
    Q_OBJECT

public:
    // The entries that belong to a part of the window (full screen, the
    // desktop background), which owns them; the menu only gives them their
    // place. A null entry is left out.
    struct PartEntries {
        QAction* set_background = nullptr;
        QAction* keep_background = nullptr;
        QAction* full_screen = nullptr;
        QMenu* screens = nullptr;
    };

    // Builds the "+" menu; the entries with a shortcut are bound on `window`
    // as well, so their keys work whichever control has the focus.
    WindowMenu(QWidget* window, const PartEntries& parts);

    QMenu* menu() const { return menu_; }
    // Opens the menu at a point in screen coordinates and returns once it closes.
    void open_at(const QPoint& global);
    // Where the menu opens from: the "+" button, and the picture, for the
    // keyboard while the button is hidden.
    void set_anchors(QAbstractButton* button, QWidget* area);
    // The button's click: at the pointer after a click of the mouse, as a
    // context menu opens; beside the button after a key (Space) or an
    // assistive tool's press, where the user's attention is.
    void open_from_button();
    // The Menu key and Shift+F10: beside the button, or in the bottom-right
    // corner of the picture while the button is hidden (the control bar
    // hidden, full screen).
    void open_from_keys();
    // What the entries that show a mode show. No signal is emitted.
    // Also which of the tray's Pause and Resume shows.
    void set_auto_update_checked(bool on);
    void set_minimize_on_close_checked(bool on);
    // "Hide Control Bar" while the bar is shown, "Show Control Bar" otherwise.
    void set_control_bar_shown(bool shown);
    // Where the window cannot be made translucent, Toggle Transparency's
    // tooltip says so.
    void explain_no_transparency();

    // The tray icon (not shown yet) with its menu. Until then tray_icon() is null.
    void build_tray(const QIcon& icon);
    QSystemTrayIcon* tray_icon() const { return tray_icon_; }

signals:
    // The "+" menu, top to bottom; the checkable entries pass their new state.
    void settings_requested();
    void about_requested();
    void manual_requested();
    void generate_requested();  // also the tray's "Generate New Verse"
    void copy_text_requested();
    void copy_passage_requested();
    void copy_reference_requested();
    void export_current_requested();
    void export_all_requested();
    void edit_verses_requested();
    void previous_verse_requested();  // also from the tray
    void next_verse_requested();
    void exclude_picture_requested();
    void show_picture_file_requested();
    void transparency_requested();
    void control_bar_requested();
    void auto_update_toggled(bool on);
    void minimize_on_close_toggled(bool on);
    void minimize_to_tray_requested();
    void exit_requested();  // also from the tray
    // The tray's "Show", "Pause" and "Resume".
    void show_requested();
    void pause_requested();
    void resume_requested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Beside `anchor`: below it where its screen has room, else above,
    // right edges aligned, kept on that screen.
    void open_beside(const QWidget* anchor);
    // Inside `area`, in its bottom-right corner, and on its screen.
    void open_inside(const QWidget* area);
    void show_pause_in_tray();

    QWidget* window_;
    QMenu* menu_ = nullptr;
    QAction* transparency_action_ = nullptr;
    QAction* control_bar_action_ = nullptr;
    QAction* auto_update_action_ = nullptr;
    QAction* minimize_on_close_action_ = nullptr;
    QSystemTrayIcon* tray_icon_ = nullptr;
    QAction* tray_pause_action_ = nullptr;
    QAction* tray_resume_action_ = nullptr;
    bool auto_update_on_ = true;
    QAbstractButton* button_ = nullptr;
    QWidget* area_ = nullptr;
    // Whether the mouse, rather than a key, last worked the button.
    bool pointer_on_button_ = false;
};
