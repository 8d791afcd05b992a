// Shared ground for the tests that drive the real main window: a private
// application directory with small data files, and answers to the message
// boxes and file dialogs the window raises.
#pragma once

#include "main_window.h"
#include "prompts.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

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

class GuiTestBase : public QObject {
public:
    struct Message {
        QMessageBox::Icon icon;
        QString title;
        QString text;
    };

protected:
    // Call from init(): a fresh directory and hooks for every test function.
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

    // Constructs the window (warnings during construction are recorded).
    std::unique_ptr<VerseWindow> make_window(bool show = true);

    std::unique_ptr<QTemporaryDir> dir;
    QList<Message> messages;
    QStringList file_answers;   // answered in order; cancel once empty
    QStringList file_captions;  // captions of the file dialogs asked for
    QStringList file_filters;

private:
    prompts::Hooks hooks;
};
