// The language the interface speaks. English is the program's own and needs
// no file; any other is a nalemi_<language>.qm in the translations folder of
// the application directory, loaded at start with Qt's own translations of
// the same language, so that standard buttons and dialogs speak it too.
#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace ui_language {

// The translation to load for the user's languages, most wanted first, in
// QLocale::uiLanguages() form ("es-ES", "es"), from the languages that have
// one ("es", "pt_BR"). The first wanted language that is English, or that has
// a translation, wins: English wanted before Spanish keeps English. Empty
// when the interface stays English.
QString choose(const QStringList& wanted, const QStringList& available);

// The languages of the nalemi_<language>.qm files in dir.
QStringList available(const QString& dir);

// Installs into app the translation choose() picks for wanted from dir, and
// Qt's own for the same language when the system has it. Returns the
// language loaded; empty, and nothing installed, for English.
QString install_for(QCoreApplication& app, const QStringList& wanted, const QString& dir);

// The language the last install_for() loaded; empty when it loaded none and
// the interface is English.
QString loaded();

// Whether the messages locale (LC_ALL, else LC_MESSAGES, else LANG) is C or
// POSIX, or unset.
bool messages_locale_is_c();

// install_for() with the system locale's languages, which follow LANGUAGE,
// LC_ALL, LC_MESSAGES and LANG; nothing under the C locale, where LANGUAGE
// is ignored as the C library ignores it.
QString install(QCoreApplication& app, const QString& dir);

// A count in words: the loaded translation's plural forms of `many` ("%n
// verses", marked with QT_TRANSLATE_N_NOOP where it is written) when it has
// them, else English's two: `one` ("1 verse") for 1, `many` for the rest.
QString counted(const char* context, const char* one, const char* many, int n);

}  // namespace ui_language
