#include "dialogs/file_names.h"

#include <QCoreApplication>

namespace file_names {

QString with_default_suffix(const QString& path, const QString& suffix)
{
    if (path.isEmpty() || suffix.isEmpty())
        return path;
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    // A path that ends in "/" names a folder, not a file to give a suffix.
    if (name.isEmpty() || name.contains(QLatin1Char('.')))
        return path;
    return path + QLatin1Char('.') + suffix;
}

QString screenshot(const QDateTime& local, const QString& suffix)
{
    // Colons are not allowed in names on every file system a picture may go to.
    //: A screenshot's suggested file name; %1 is the date and time.
    return QCoreApplication::translate("file_names", "Nalemi screenshot %1")
               .arg(local.toString(QStringLiteral("yyyy-MM-dd HH.mm"))) +
           QLatin1Char('.') + suffix;
}

QString for_reference(const QString& reference, const QString& suffix)
{
    QString name;
    for (const QChar c : reference.simplified()) {
        if (c == QLatin1Char(':'))
            name += QLatin1Char('.');
        else if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            name += QLatin1Char('-');
        else if (c.category() == QChar::Other_Control || QStringLiteral("*?\"<>|").contains(c))
            continue;
        else
            name += c;
    }
    // Short enough for any file system, and never a hidden file.
    constexpr int MAX_LENGTH = 100;
    name = name.left(MAX_LENGTH).trimmed();
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    name = name.trimmed();
    return name.isEmpty() ? QString() : name + QLatin1Char('.') + suffix;
}

}  // namespace file_names
