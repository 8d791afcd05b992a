// Hands a file to the desktop's default application.
#pragma once

#include <QString>

#include <functional>

class QObject;

// Opens an existing file with the desktop's default application. Returns false,
// with the reason in *error when error is given, when nothing could be
// launched. An opener command that starts and then gives up (no program opens
// such files) calls `failed` with the reason, later, while `context` lives;
// that reason names the file.
bool open_document(const QString& path, QString* error, QObject* context = nullptr,
                   std::function<void(const QString& reason)> failed = {});

// Replaces the real opener, so tests see what would be opened without starting
// anything. An empty function restores the real opener.
void set_document_opener_hook(std::function<bool(const QString& path, QString* error)> hook);
