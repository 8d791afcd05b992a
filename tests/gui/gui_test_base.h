// Shared ground for the tests that drive the real main window: a private
// application directory with small data files, answers to the message boxes
// and file dialogs the window raises, and drivers for the ones that block.
#pragma once

#include "main_window.h"
#include "prompts.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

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

// Makes a directory refuse new files (even for root) while it lives.
class ImmutableDir {
public:
    explicit ImmutableDir(const QString& path);
    ~ImmutableDir();
    bool ok() const { return ok_; }

private:
    QString path_;
    bool ok_ = false;
};

// Runs `open`, which blocks in a modal dialog's exec(), and hands the dialog
// to `act` once it is up. A dialog that `act` leaves open is closed after
// `timeout_ms`, so a failing test cannot hang. True when a dialog was seen.
// `act` must not assert: record what it sees and check after this returns.
bool drive_modal(const std::function<void()>& open, const std::function<void(QWidget*)>& act,
                 int timeout_ms = 5000);

// The same for a popup's exec() (a menu): the popup is handed to `act` and
// closed right after unless `act` closed it, so exec() always returns,
// whatever `act` did.
bool drive_popup(const std::function<void()>& open, const std::function<void(QWidget*)>& act);

// Warps the real pointer to a global position and waits until the display
// reports it there. Menus open at the pointer, and a pointer left over a
// window sends it enter events.
bool move_pointer(const QPoint& global);

// Whether the verse box lies inside the picture, centred to the pixel.
bool verse_box_centred(const VerseWindow& w);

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

    std::unique_ptr<QTemporaryDir> dir;
    QList<Message> messages;
    QStringList file_answers;   // answered in order; cancel once empty
    QStringList file_captions;  // captions of the file dialogs asked for
    QStringList file_filters;

private:
    prompts::Hooks hooks;
};
