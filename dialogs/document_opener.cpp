#include "dialogs/document_opener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace {
std::function<bool(const QString&, QString*)>& opener_hook()
{
    static std::function<bool(const QString&, QString*)> hook;
    return hook;
}

#ifdef Q_OS_MACOS
const char* const FALLBACK_OPENER = "open";
#else
const char* const FALLBACK_OPENER = "xdg-open";
#endif
}  // namespace

void set_document_opener_hook(std::function<bool(const QString& path, QString* error)> hook)
{
    opener_hook() = std::move(hook);
}

bool open_document(const QString& path, QString* error)
{
    if (opener_hook())
        return opener_hook()(path, error);

    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return true;

    // The path goes to the opener as its only argument, never through a shell,
    // so spaces, quotes and "$(...)" in file names stay harmless.
    QProcess opener;
    opener.setProgram(QString::fromLatin1(FALLBACK_OPENER));
    opener.setArguments({path});
    if (opener.startDetached())
        return true;
    if (error)
        *error = opener.errorString();
    return false;
}
