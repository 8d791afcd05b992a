// Shared ground for the tests that drive the real main window: a private
// application directory with small data files, answers to the message boxes
// and file dialogs the window raises; tests/common drives the ones that block.
#pragma once

#include "app/main_window.h"
#include "app/window_test_hooks.h"
#include "dialogs/prompts.h"
#include "tests/common/default_settings.h"
#include "tests/common/drive_modal.h"
#include "tests/common/find_part.h"
#include "tests/common/read_only_dir.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPushButton>
#include <QRect>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

using Hooks = VerseWindow::TestHooks;

// The window's parts by their object names (listed in main_window.h).
inline QLabel* wallpaper_label(const QObject& w) { return part<QLabel>(w, "wallpaper_label"); }
inline QLabel* verse_label(const QObject& w) { return part<QLabel>(w, "verse_label"); }
inline QWidget* button_bar_widget(const QObject& w)
{
    return part<QWidget>(w, "button_bar_widget");
}
inline QPushButton* save_button(const QObject& w) { return part<QPushButton>(w, "save_button"); }
inline QPushButton* generate_button(const QObject& w)
{
    return part<QPushButton>(w, "generate_button");
}
inline QPushButton* menu_button(const QObject& w) { return part<QPushButton>(w, "menu_button"); }
inline QComboBox* update_interval_dropdown(const QObject& w)
{
    return part<QComboBox>(w, "update_interval_dropdown");
}
inline QComboBox* font_dropdown(const QObject& w) { return part<QComboBox>(w, "font_dropdown"); }
inline QComboBox* version_dropdown(const QObject& w)
{
    return part<QComboBox>(w, "version_dropdown");
}
inline QMenu* menu(const QObject& w) { return part<QMenu>(w, "menu"); }
inline QAction* action(const QObject& w, const char* name) { return part<QAction>(w, name); }
inline QTimer* update_timer(const QObject& w) { return part<QTimer>(w, "update_timer"); }
inline QSystemTrayIcon* tray_icon(const QObject& w)
{
    return part<QSystemTrayIcon>(w, "tray_icon");
}

// Collects what the program prints to standard output (or to another
// descriptor, such as 2 for standard error) while it lives.
class StdoutCapture {
public:
    explicit StdoutCapture(int fd = 1);
    ~StdoutCapture();
    QString text();  // everything printed so far

private:
    int fd;
    int saved_fd = -1;
    int pipe_read = -1;
    QByteArray collected;
};

// Warps the real pointer to a global position and waits until the display
// reports it there. Menus open at the pointer, and a pointer left over a
// window sends it enter events.
bool move_pointer(const QPoint& global);

// Whether the verse box lies inside the picture, centred to the pixel.
bool verse_box_centred(const VerseWindow& w);

// Waits until the window's pictures are rendered: the one to show (and with
// it the verse of an update) and the next one ahead.
bool picture_settled(const VerseWindow& w);

class GuiTestBase : public QObject {
public:
    struct Message {
        QMessageBox::Icon icon;
        QString title;
        QString text;
    };

protected:
    // Call from init(): a fresh directory and hooks for every test function,
    // and the pointer parked in the screen's bottom-right corner, away from
    // the windows and the tray, whatever the test before left it on.
    void reset_app_dir();
    void write_file(const QString& name, const QByteArray& bytes);
    QByteArray read_file(const QString& name) const;
    bool file_exists(const QString& name) const;
    QString path(const QString& name) const;
    // messages.json holding one {"verse": ref} entry per reference.
    void write_verse_list(const QStringList& refs);
    // A small flat translation: John 3:16-17, Psalms 23:1-3, Romans 8:28.
    void write_fixture_translation(const QString& file_base);
    // settings.json selecting KJV, otherwise at the window's own defaults.
    void write_settings(const QByteArray& extra_members = QByteArray());
    // A JPEG of the given size and colour, written with Qt.
    void write_picture(const QString& name, int w, int h, Qt::GlobalColor color);

    // Constructs the window (warnings during construction are recorded);
    // shown, it returns once exposed with the verse box centred.
    std::unique_ptr<VerseWindow> make_window(bool show = true);
    // From here to the end of the test, file dialogs are the real ones
    // (drive them with drive_modal); message boxes stay answered.
    void use_real_file_dialogs() { hooks.file = nullptr; }

    std::unique_ptr<QTemporaryDir> dir;
    QList<Message> messages;
    QStringList file_answers;   // answered in order; cancel once empty
    QStringList file_captions;  // captions of the file dialogs asked for
    QStringList file_filters;

private:
    prompts::Hooks hooks;
};
