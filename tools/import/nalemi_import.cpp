// nalemi-import: converts an installed SWORD Bible module, or an OSIS file,
// into a translation file the program reads ({"verses": [{book_name, chapter, verse, text}]}).

#include "core/save_file.h"
#include "tools/import/osis_file.h"
#include "tools/import/osis_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <swmgr.h>
#include <swmodule.h>
#include <versekey.h>
#include <versificationmgr.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// main prints this for --help. The defaults it names are set elsewhere, in Options, import_file
// and main, so a change to one of those needs a change here too.
const char* const USAGE =
    "Usage: nalemi-import MODULE|FILE [-o DIR] [--name FILE_BASE] [--strongs]\n"
    "                     [--empty-list LIST]\n"
    "\n"
    "Converts the installed SWORD Bible module MODULE, or the OSIS file FILE\n"
    "(XML, or its JSON form), into DIR/FILE_BASE.json.\n"
    "\n"
    "  -o DIR            directory to write into (default: the current directory)\n"
    "  --name FILE_BASE  file name without .json (default: the module's\n"
    "                    abbreviation or the file's name in lower case, plus\n"
    "                    _strongs with --strongs)\n"
    "  --strongs         keep Strong's numbers after the words, as in \"God <H0430>\"\n"
    "  --empty-list LIST write the references of the verses left empty to LIST,\n"
    "                    one a line (otherwise only their number is printed)\n"
    "  -h, --help        show this help\n"
    "  --version         show the program's version\n"
    "\n"
    "MODULE is a module name such as engKJV2006eb, or its abbreviation (KJV);\n"
    "an argument that names an existing file is read as that file, and one that\n"
    "holds a '/' or ends in .xml or .json is always a file.\n";

// Returns the exit status 1 so that a caller can end with one statement, return fail(...).
// output_path and write_empty_list drop the value and report the failure through their own return
// instead.
int fail(const QString& message)
{
    std::fprintf(stderr, "nalemi-import: %s\n", message.toLocal8Bit().constData());
    return 1;
}

// A command line that cannot be run: what is wrong, and where to look.
int usage_error(const QString& message)
{
    // Status 2 is kept for command lines that cannot be run, so a script can tell them from a
    // conversion that failed, which gives 1.
    std::fprintf(stderr, "nalemi-import: %s\nTry 'nalemi-import --help' for more information.\n",
                 message.toLocal8Bit().constData());
    return 2;
}

// What the command line asked for. module holds a module name or a file path alike until main
// decides which it is. name is the base without .json, and stays empty until --name gives it or
// the source does.
struct Options {
    QString module;
    QString out_dir = QStringLiteral(".");
    QString name;
    QString empty_list;
    bool strongs = false;
};

// A module name never holds a '/' nor ends like a file: such an argument is
// a file that is not there, whatever SWORD has installed.
bool looks_like_path(const QString& arg)
{
    // Asked only after is_bible_file has refused the argument. "KJV" goes on to the SWORD lookup,
    // while "kjv.xml" or "texts/kjv" ends with the reason the file cannot be read.
    return arg.contains(u'/') || arg.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive) ||
           arg.endsWith(QLatin1String(".json"), Qt::CaseInsensitive);
}

// Why a path that is not a readable file cannot be read, in the system's words.
QString not_a_file_reason(const QString& path)
{
    // stat follows symbolic links, so a link whose target is gone gives the reason for the target.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    // An existing directory gets this far because is_bible_file turns directories down. stat
    // succeeds on it and leaves no error of its own, so the matching system text is fetched by its
    // code.
    if (S_ISDIR(info.st_mode))
        return QString::fromLocal8Bit(std::strerror(EISDIR));
    return QStringLiteral("not a regular file");
}

// A control character (a newline, a tab, an escape) in a file name breaks
// every listing and script that shows or reads it; none is written.
bool has_control_character(const QString& name)
{
    // The test is on the Unicode category, so it covers U+007F to U+009F as well as the codes
    // below the space. The space itself passes.
    return std::any_of(name.begin(), name.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

// The name as it can be shown on one line: controls as \n, \t or \xNN.
QString shown(const QString& name)
{
    // U+001B comes out as \x1b and U+0007 as \x07, padded to two digits. A backslash already in
    // the name is left alone, so the result is meant for reading and cannot be turned back into
    // the name with certainty.
    QString out;
    for (QChar c : name) {
        if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c.category() == QChar::Other_Control)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

// Both the type and the kind of key must fit. main relies on the second test: it casts a key from
// the same module to VerseKey and uses it without checking for null.
bool is_bible(sword::SWModule* module)
{
    if (QString::fromUtf8(module->getType()) != QLatin1String(sword::SWMgr::MODTYPE_BIBLES))
        return false;
    std::unique_ptr<sword::SWKey> key(module->createKey());
    return dynamic_cast<sword::VerseKey*>(key.get()) != nullptr;
}

// Empty when the module has no such entry or only blanks in it. main then falls back to the
// module's name for the output file.
QString abbreviation_of(sword::SWModule* module)
{
    const char* abbreviation = module->getConfigEntry("Abbreviation");
    return abbreviation && *abbreviation ? QString::fromUtf8(abbreviation).trimmed() : QString();
}

// The module by its exact name, else by name or abbreviation ignoring case
// (only when that picks exactly one module).
sword::SWModule* find_module(sword::SWMgr& mgr, const QString& wanted, QStringList* bibles)
{
    // An exact name returns before bibles is filled, so the list is complete only when the result
    // is null, which is when main prints it. The module belongs to mgr, so mgr must outlive the
    // pointer.
    if (sword::SWModule* exact = mgr.getModule(wanted.toUtf8().constData()))
        return exact;
    std::vector<sword::SWModule*> by_name;
    std::vector<sword::SWModule*> by_abbreviation;
    // The loop runs to the end even after a match, since a second match makes the request
    // ambiguous and the list needs every Bible. Modules of other types are matched too, which lets
    // main say that the module is not a Bible rather than that it is missing.
    for (auto it = mgr.Modules.begin(); it != mgr.Modules.end(); ++it) {
        sword::SWModule* module = it->second;
        const QString name = QString::fromUtf8(module->getName());
        if (is_bible(module))
            bibles->append(name);
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            by_name.push_back(module);
        else if (abbreviation_of(module).compare(wanted, Qt::CaseInsensitive) == 0)
            by_abbreviation.push_back(module);
    }
    if (by_name.size() == 1)
        return by_name.front();
    // Abbreviations count only when no name matched. With two modules abbreviated KJV and none of
    // that name, "kjv" picks neither and the result is null.
    if (by_name.empty() && by_abbreviation.size() == 1)
        return by_abbreviation.front();
    return nullptr;
}

// Gives english_book_name both the OSIS id and the versification's long name. The long name stays
// empty when the system or the book is not found.
QString book_name_of(const sword::VerseKey& key)
{
    const QString osis_id = QString::fromUtf8(key.getOSISBookName());
    QString long_name;
    const sword::VersificationMgr::System* system =
        sword::VersificationMgr::getSystemVersificationMgr()->getVersificationSystem(
            key.getVersificationSystem());
    if (system) {
        // The number counts from 1, the book list from 0.
        const int number = system->getBookNumberByOSISName(key.getOSISBookName());
        const sword::VersificationMgr::Book* book =
            number >= 1 ? system->getBook(number - 1) : nullptr;
        if (book)
            long_name = QString::fromUtf8(book->getLongName());
    }
    return import::english_book_name(osis_id, long_name);
}

// DIR/FILE_BASE.json, or an empty string after saying why it cannot be written there.
QString output_path(const Options& options)
{
    // The directory is never created here. Both callers ask for the path before they read any
    // verses, so a mistyped -o fails before the long part of the work.
    const QFileInfo dir_info(options.out_dir);
    if (!dir_info.exists()) {
        fail(QStringLiteral("output directory '%1' does not exist.").arg(options.out_dir));
        return QString();
    }
    if (!dir_info.isDir()) {
        fail(QStringLiteral("output '%1' is not a directory.").arg(options.out_dir));
        return QString();
    }
    // With "out" and "kjv" this gives out/kjv.json. The name must hold no '/' by now, or the file
    // would land in another directory; the callers see to that.
    return QDir(options.out_dir).filePath(options.name + QStringLiteral(".json"));
}

// The verses left empty go into the list file when one is asked for; the
// summary line only counts them, since a long list would bury the rest of
// the output (the WEB leaves 161 empty). Returns false after saying why the
// list cannot be written.
bool write_empty_list(const Options& options, const QString& out_path,
                      const QStringList& empty_refs)
{
    // Nothing was asked for, which counts as success.
    if (options.empty_list.isEmpty())
        return true;
    // Every reference ends with a newline, the last one included. With no empty verses the list is
    // saved with no bytes at all, not with a lone newline.
    const QByteArray list =
        empty_refs.isEmpty() ? QByteArray() : (empty_refs.join(u'\n') + u'\n').toUtf8();
    QString error;
    if (save_file::save_to_file(options.empty_list, list, &error))
        return true;
    // Both callers save the translation first, so the message says that it exists although the
    // program ends with status 1.
    fail(QStringLiteral("%1 was written, but not the list '%2': %3")
             .arg(QDir::toNativeSeparators(out_path), options.empty_list, error));
    return false;
}

// "verses written to FILE (N empty...)", on one line.
void print_summary(const QString& source, size_t count, const QString& out_path,
                   const Options& options, qsizetype empty)
{
    // Three empty verses without a list give "3 empty; --empty-list LIST names them". With none
    // empty the note is just "0 empty", even if a list was asked for. The count before it includes
    // the empty verses.
    QString note = QStringLiteral("%1 empty").arg(empty);
    if (empty > 0 && !options.empty_list.isEmpty())
        note += QStringLiteral(", listed in %1").arg(QDir::toNativeSeparators(options.empty_list));
    else if (empty > 0)
        note += QStringLiteral("; --empty-list LIST names them");
    std::printf("%s: %zu verses written to %s (%s)\n", source.toLocal8Bit().constData(), count,
                QDir::toNativeSeparators(out_path).toLocal8Bit().constData(),
                note.toLocal8Bit().constData());
}

// Converts a file in the order name, output path, reading, writing, list, summary, so a file that
// cannot be read leaves no output behind. options is a copy, which lets the derived name be stored
// in it without changing the caller's.
int import_file(Options options, bool have_name)
{
    const QString& path = options.module;
    if (!have_name) {
        // Only the last suffix is dropped: My.Bible.xml becomes my.bible, or my.bible_strongs with
        // --strongs. A name given with --name gets neither the lower case nor the suffix.
        options.name = QFileInfo(path).completeBaseName().toLower();
        if (options.strongs)
            options.name += QStringLiteral("_strongs");
        if (has_control_character(options.name))
            return usage_error(
                QStringLiteral("the file's name '%1' holds a control character; give --name.")
                    .arg(shown(options.name)));
    }
    const QString out_path = output_path(options);
    if (out_path.isEmpty())
        return 1;
    // Canonical paths have links and ".." resolved, so two spellings of one file compare equal.
    // Converting kjv.json in the current directory without options runs into this, as the default
    // output is that same file. An output that does not exist yet has an empty canonical path and
    // so differs from the source, which does exist.
    if (QFileInfo(out_path).canonicalFilePath() == QFileInfo(path).canonicalFilePath())
        return fail(
            QStringLiteral(
                "%1: the output would replace the file being read; choose another -o or --name.")
                .arg(path));

    import::FileBible bible;
    if (const std::optional<import::FileError> error =
            import::read_bible_file(path, &bible, options.strongs)) {
        // Lines count from 1, so 0 marks an error without a position, such as a file that cannot
        // be opened or a JSON structure that does not fit.
        if (error->line > 0)
            return fail(QStringLiteral("%1: line %2, column %3: %4")
                            .arg(path)
                            .arg(error->line)
                            .arg(error->column)
                            .arg(error->reason));
        return fail(QStringLiteral("%1: %2").arg(path, error->reason));
    }

    QString error;
    if (!save_file::save_to_file(out_path, import::translation_json(bible.verses), &error))
        return fail(QStringLiteral("cannot write '%1': %2").arg(out_path, error));
    QStringList empty_refs;
    // Counts the further references of an element that names several verses, since the Collector
    // adds those without text. Unlike the SWORD path in main, books that are wholly empty stay in
    // the output.
    for (const import::Verse& verse : bible.verses) {
        if (verse.text.isEmpty())
            empty_refs
                << QStringLiteral("%1 %2:%3").arg(verse.book).arg(verse.chapter).arg(verse.verse);
    }
    if (!write_empty_list(options, out_path, empty_refs))
        return 1;
    print_summary(path, bible.verses.size(), out_path, options, empty_refs.size());
    // Unknown books and repeated verses are only reported; the translation is already saved and
    // the status stays 0.
    if (!bible.unknown_books.isEmpty())
        std::printf("Unknown book ids, kept as written: %s\n",
                    bible.unknown_books.join(QStringLiteral(", ")).toUtf8().constData());
    if (!bible.duplicates.isEmpty())
        std::printf("Verses given twice, the first kept: %s\n",
                    bible.duplicates.join(QStringLiteral(", ")).toUtf8().constData());
    return 0;
}

}  // namespace

// Parses the command line, then takes one of two routes: an existing file goes to import_file,
// anything else is looked up among the SWORD modules and walked verse by verse here. Returns 0
// when the output was written or help or the version was shown, 1 when the conversion failed and 2
// for a bad command line.
int main(int argc, char** argv)
{
    Options options;
    // Tells an empty --name, which is refused below, from no --name at all, where the name is
    // derived from the source.
    bool have_name = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // Acts as soon as it is reached, so a bad argument before it is reported first and
        // whatever follows it is not looked at.
        if (arg == u"-h" || arg == u"--help") {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (arg == u"--version") {
            std::puts("nalemi-import " NALEMI_VERSION);
            return 0;
        }
        if (arg == u"--strongs") {
            options.strongs = true;
        } else if (arg == u"-o" || arg == u"--name" || arg == u"--empty-list") {
            // The next argument is taken as the value whatever it looks like: "-o --strongs" names
            // a directory called --strongs.
            if (i + 1 >= argc)
                return usage_error(arg + QStringLiteral(" needs a value."));
            const QString value = QString::fromLocal8Bit(argv[++i]);
            if (arg == u"-o") {
                options.out_dir = value;
            } else if (arg == u"--empty-list") {
                if (value.isEmpty())
                    return usage_error(QStringLiteral("--empty-list needs a file name."));
                options.empty_list = value;
            } else {
                options.name = value;
                have_name = true;
            }
        } else if (arg.startsWith(u'-') && arg.size() > 1) {
            // A lone "-" is one character long, so it is not an option and is taken as the module
            // or file.
            return usage_error(QStringLiteral("unknown option '%1'.").arg(arg));
        } else if (options.module.isEmpty()) {
            options.module = arg;
        } else {
            return usage_error(
                QStringLiteral("only one module or file can be converted at a time ('%1').")
                    .arg(arg));
        }
    }
    if (options.module.isEmpty())
        return usage_error(QStringLiteral("no module or file given."));
    // Lets "--name kjv.json" and "--name kjv" both write kjv.json. It must come before the checks
    // below, so that a bare ".json" is cut down to nothing and refused as empty.
    if (have_name && options.name.endsWith(QLatin1String(".json")))
        options.name.chop(5);
    // A '/' would carry the output out of the directory given with -o.
    if (have_name && (options.name.isEmpty() || options.name.contains(u'/') ||
                      options.name == u"." || options.name == u".."))
        return usage_error(
            QStringLiteral("'%1' is not a usable file name.").arg(shown(options.name)));
    if (have_name && has_control_character(options.name))
        return usage_error(QStringLiteral("'%1' is not a usable file name: it holds a control "
                                          "character.")
                               .arg(shown(options.name)));

    // An existing file wins over a module of the same name. A directory does not count as a file
    // here, so a directory called KJV does not hide the module KJV.
    if (import::is_bible_file(options.module))
        return import_file(options, have_name);
    if (looks_like_path(options.module))
        return fail(
            QStringLiteral("%1: %2").arg(options.module, not_a_file_reason(options.module)));

    // Created only on this route, so converting a file does not touch the installed SWORD modules.
    sword::SWMgr mgr;
    QStringList bibles;
    sword::SWModule* module = find_module(mgr, options.module, &bibles);
    if (!module) {
        bibles.sort(Qt::CaseInsensitive);
        return fail(
            QStringLiteral("no SWORD module named '%1' is installed. Installed Bible modules: %2.")
                .arg(options.module, bibles.isEmpty() ? QStringLiteral("none")
                                                      : bibles.join(QStringLiteral(", "))));
    }
    const QString module_name = QString::fromUtf8(module->getName());
    // find_module matches modules of every type, so the type is checked here. Passing the check is
    // also what makes the cast to VerseKey below succeed.
    if (!is_bible(module))
        return fail(QStringLiteral("module '%1' is not a Bible text (it is of type \"%2\").")
                        .arg(module_name, QString::fromUtf8(module->getType())));

    if (!have_name) {
        const QString abbreviation = abbreviation_of(module);
        options.name = (abbreviation.isEmpty() ? module_name : abbreviation).toLower();
        // An abbreviation may hold a '/', which would otherwise be read as a directory in
        // output_path.
        options.name.replace(u'/', u'_');
        if (options.strongs)
            options.name += QStringLiteral("_strongs");
        if (has_control_character(options.name))
            return fail(QStringLiteral("module '%1' gives the file name '%2', which holds a "
                                       "control character; give --name.")
                            .arg(module_name, shown(options.name)));
    }

    const QString out_path = output_path(options);
    if (out_path.isEmpty())
        return 1;

    std::unique_ptr<sword::SWKey> key_holder(module->createKey());
    auto* key = dynamic_cast<sword::VerseKey*>(key_holder.get());
    // Leaves the introductions of books and chapters out of the walk. It is set before the key is
    // handed to the module, so that the module starts out with it.
    key->setIntros(false);
    module->setKey(key);

    std::vector<import::Verse> verses;
    // One entry per book here and in book_has_text, at the same index. A book's verses run from
    // its start up to the next book's start, or to the end of verses for the last one.
    std::vector<size_t> book_starts;  // index in verses where each book begins
    std::vector<bool> book_has_text;
    QString current_book;
    // Set once osis_to_text reports that the book has ended. The verses the versification still
    // counts after that are kept without text until the book name changes.
    bool book_closed = false;
    // A copy of the last verse's key. The module's own key moves on with each step, so a pointer
    // to it would compare a verse with itself.
    std::unique_ptr<sword::VerseKey> previous;

    // Stepping past the last verse sets the module's error, and popError both reads and clears it,
    // which ends the loop.
    for ((*module) = sword::TOP; !module->popError(); (*module)++) {
        const auto* at = dynamic_cast<const sword::VerseKey*>(module->getKey());
        if (!at || at->getVerse() < 1 || at->getChapter() < 1)
            continue;
        const QString book = book_name_of(*at);
        // The second test makes the first verse open a book even if its name were empty like the
        // initial current_book. Without it back() below would be called on an empty vector.
        if (book != current_book || verses.empty()) {
            current_book = book;
            book_closed = false;
            book_starts.push_back(verses.size());
            book_has_text.push_back(false);
        }
        import::Verse verse{book, at->getChapter(), at->getVerse(), QString()};
        // A verse linked to the one before holds that verse's text again; it has none of its own.
        const bool linked = previous && module->isLinked(previous.get(), at);
        // If verse 3 is linked to verse 2, verse 2 holds the text and verse 3 is listed as empty,
        // so the shared text is not written twice.
        if (!book_closed && !linked) {
            // The raw entry still has its markup, which osis_to_text needs in order to find the
            // Strong's numbers and the end of the book. The verse in which the book ends keeps its
            // own text; only later ones are cut off.
            const import::VerseText converted =
                import::osis_to_text(module->getRawEntry(), options.strongs);
            verse.text = converted.text;
            book_closed = converted.book_ended;
        }
        if (!verse.text.isEmpty())
            book_has_text.back() = true;
        verses.push_back(std::move(verse));
        // Updated for linked and empty verses too, so each verse is compared with its direct
        // neighbour and a run of links is followed all the way.
        previous = std::make_unique<sword::VerseKey>(*at);
    }

    // A book the versification knows but the module leaves wholly empty is not
    // part of this translation; a few empty verses inside a book are kept.
    std::vector<import::Verse> kept;
    kept.reserve(verses.size());
    QStringList skipped_books;
    QStringList empty_refs;
    for (size_t b = 0; b < book_starts.size(); ++b) {
        const size_t begin = book_starts[b];
        // With starts 0 and 50 and 80 verses in all, the first book covers 0 to 49 and the second
        // 50 to 79.
        const size_t end = b + 1 < book_starts.size() ? book_starts[b + 1] : verses.size();
        if (!book_has_text[b]) {
            // verses[begin] exists, because a start is recorded only when a verse is about to be
            // added.
            skipped_books << verses[begin].book;
            continue;
        }
        for (size_t v = begin; v < end; ++v) {
            if (verses[v].text.isEmpty())
                empty_refs << QStringLiteral("%1 %2:%3")
                                  .arg(verses[v].book)
                                  .arg(verses[v].chapter)
                                  .arg(verses[v].verse);
            // The move empties the verse, so the reference above must be built first.
            kept.push_back(std::move(verses[v]));
        }
    }
    // Checked before saving, so a module without any text leaves no file behind.
    if (kept.empty())
        return fail(QStringLiteral("module '%1' holds no verse text.").arg(module_name));

    QString error;
    if (!save_file::save_to_file(out_path, import::translation_json(kept), &error))
        return fail(QStringLiteral("cannot write '%1': %2").arg(out_path, error));

    if (!write_empty_list(options, out_path, empty_refs))
        return 1;
    print_summary(module_name, kept.size(), out_path, options, empty_refs.size());
    if (!skipped_books.isEmpty())
        std::printf("Books without text, left out: %s\n",
                    skipped_books.join(QStringLiteral(", ")).toUtf8().constData());
    return 0;
}
