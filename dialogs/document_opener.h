// Hands a file to the desktop's default application.
#pragma once

#include <QString>

#include <functional>

// Opens an existing file with the desktop's default application. Returns false,
// with the reason in *error when error is given, only when nothing could be
// launched; what the launched opener does afterwards is not examined.
bool open_document(const QString& path, QString* error);

// Replaces the real opener, so tests see what would be opened without starting
// anything. An empty function restores the real opener.
void set_document_opener_hook(std::function<bool(const QString& path, QString* error)> hook);
