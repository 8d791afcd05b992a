#include "core/ui_language.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace ui_language {

namespace {

const QString FILE_PREFIX = QStringLiteral("nalemi_");
const QString FILE_SUFFIX = QStringLiteral(".qm");

// Set at start, before any window asks.
QString loaded_language;

bool is_english(const QString& language)
{
    // "C" and "POSIX" name no language: the program's own text is meant.
    return language == QLatin1String("C") || language == QLatin1String("POSIX") ||
           language == QLatin1String("en") || language.startsWith(QLatin1String("en_"));
}

}  // namespace

QString choose(const QStringList& wanted, const QStringList& available_languages)
{
    for (QString language : wanted) {
        language.replace(QLatin1Char('-'), QLatin1Char('_'));
        // Tried from the most specific down: es_419 before es, but never a
        // region the user did not ask for.
        for (;;) {
            if (is_english(language))
                return QString();
            if (available_languages.contains(language))
                return language;
            const qsizetype cut = language.lastIndexOf(QLatin1Char('_'));
            if (cut <= 0)
                break;
            language.truncate(cut);
        }
    }
    return QString();
}

QStringList available(const QString& dir)
{
    QStringList languages;
    const QStringList files =
        QDir(dir).entryList({FILE_PREFIX + QLatin1Char('*') + FILE_SUFFIX}, QDir::Files);
    for (const QString& file : files) {
        const QString language =
            file.mid(FILE_PREFIX.size(), file.size() - FILE_PREFIX.size() - FILE_SUFFIX.size());
        if (!language.isEmpty())
            languages << language;
    }
    return languages;
}

QString install_for(QCoreApplication& app, const QStringList& wanted, const QString& dir)
{
    loaded_language.clear();
    const QString language = choose(wanted, available(dir));
    if (language.isEmpty())
        return QString();
    auto* own = new QTranslator(&app);
    if (!own->load(FILE_PREFIX + language + FILE_SUFFIX, dir)) {
        delete own;
        return QString();
    }
    // Qt's own after ours, so that ours is asked first where both have a text.
    auto* qt = new QTranslator(&app);
    // load() falls back from qtbase_es_ES to qtbase_es by itself.
    if (qt->load(QStringLiteral("qtbase_") + language,
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    QCoreApplication::installTranslator(own);
    loaded_language = language;
    return language;
}

QString loaded() { return loaded_language; }

bool messages_locale_is_c()
{
    // The C library's order: the first of these that is set names the
    // messages locale, and under C it ignores LANGUAGE; so does the program.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray value = qgetenv(name);
        if (value.isEmpty())
            continue;
        return value == "C" || value == "POSIX" || value.startsWith("C.");
    }
    return true;
}

QString install(QCoreApplication& app, const QString& dir)
{
    if (messages_locale_is_c())
        return QString();
    return install_for(app, QLocale::system().uiLanguages(), dir);
}

QString counted(const char* context, const char* one, const char* many, int n)
{
    const QString number = QString::number(n);
    const QString untranslated = QString::fromUtf8(many).replace(QLatin1String("%n"), number);
    const QString translated = QCoreApplication::translate(context, many, nullptr, n);
    if (translated != untranslated)
        return translated;
    return n == 1 ? QString::fromUtf8(one).replace(QLatin1String("%n"), number) : untranslated;
}

}  // namespace ui_language
