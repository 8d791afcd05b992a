#include "dialogs/document_opener.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QUrl>

namespace {
std::function<bool(const QString&, QString*)>& opener_hook()
{
    static std::function<bool(const QString&, QString*)> hook;
    return hook;
}

#ifdef Q_OS_MACOS
const char* const OPENER = "open";
#else
const char* const OPENER = "xdg-open";
#endif

#ifndef Q_OS_WIN
// Where no desktop is known, xdg-open runs the viewer itself and ends with it,
// failing when the viewer does. A failure this late comes after the file was
// shown, from closing the viewer, and is not the opener's.
constexpr qint64 OPENING_MS = 10000;

// Why the opener gave up, for a message that names the file.
QString opener_failure(const QString& file_name, int code, QProcess::ExitStatus status)
{
    const QString opener = QString::fromLatin1(OPENER);
    if (status != QProcess::NormalExit)
        //: %1 is the command that opens documents, %2 the document.
        return QCoreApplication::translate("document_opener", "%1 stopped before it opened %2")
            .arg(opener, file_name);
    // xdg-open's status when no program for the file's type is found.
    if (code == 3)
        return QCoreApplication::translate("document_opener", "no program to open %1 was found")
            .arg(file_name);
    //: %1 is the command that opens documents, %2 the document, %3 a number.
    return QCoreApplication::translate("document_opener", "%1 could not open %2 (exit status %3)")
        .arg(opener, file_name)
        .arg(code);
}
#endif
}  // namespace

void set_document_opener_hook(std::function<bool(const QString& path, QString* error)> hook)
{
    opener_hook() = std::move(hook);
}

bool open_document(const QString& path, QString* error, QObject* context,
                   std::function<void(const QString& reason)> failed)
{
    if (opener_hook())
        return opener_hook()(path, error);

#ifdef Q_OS_WIN
    Q_UNUSED(context);
    Q_UNUSED(failed);
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return true;
    if (error)
        *error = QCoreApplication::translate("document_opener", "the shell could not open it");
    return false;
#else
    // The opener runs as a child, not detached, so that its exit status tells
    // whether any program took the file. The path is its only argument, never
    // through a shell, so spaces, quotes and "$(...)" in file names stay
    // harmless. What it starts keeps the program's terminal, as before.
    auto* opener = new QProcess(QCoreApplication::instance());
    opener->setProgram(QString::fromLatin1(OPENER));
    opener->setArguments({path});
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->start();
    if (!opener->waitForStarted()) {
        const QString reason = opener->errorString();
        delete opener;
        // A desktop without the command may still have a way of its own.
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            return true;
        if (error)
            *error = reason;
        return false;
    }
    const QPointer<QObject> alive(context);
    const bool has_context = context != nullptr;
    const QString file_name = QFileInfo(path).fileName();
    QElapsedTimer running;
    running.start();
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, alive, has_context, failed = std::move(failed), file_name,
                      running](int code, QProcess::ExitStatus status) {
                         opener->deleteLater();
                         if ((status == QProcess::NormalExit && code == 0) ||
                             running.elapsed() > OPENING_MS)
                             return;
                         if (failed && (!has_context || alive))
                             failed(opener_failure(file_name, code, status));
                     });
    return true;
#endif
}
