// nalemi-lookup [--json] FILE [REFERENCE...]
// Looks verse entries up in a translation file the way the window does.
#include "verse/verse_api.h"

#include <QFile>
#include <QFileInfo>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace {

const char USAGE[] = "usage: nalemi-lookup [--json] FILE [REFERENCE...]\n"
                     "\n"
                     "Looks references up in the translation file FILE as the window does and\n"
                     "prints each passage, a blank line and \"- \" with the reference. Without a\n"
                     "REFERENCE, the references are read from standard input, one a line.\n"
                     "\n"
                     "  --json      print each result as one line of JSON\n"
                     "  --          end of the options\n"
                     "  -h, --help  show this help\n"
                     "  --version   show the program's version\n";

// Returns the exit status for main to pass on: 2 for a wrong command line, as against 1 for a file
// that cannot be used.
int usage_error(const std::string& message)
{
    std::fprintf(stderr, "nalemi-lookup: %s\nTry 'nalemi-lookup --help' for more information.\n",
                 message.c_str());
    return 2;
}

// Why the file cannot be read as a translation; empty when it can.
// The window stays silent about it; this tool is where a user asks.
QString unusable(const QString& path, const verse::Translation& translation)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("No such file or directory");
    if (info.isDir())
        return QStringLiteral("Is a directory");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    if (translation.loaded())
        return QString();
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    // The byte order mark goes before parsing, so offsets, and with them line and column, count
    // from the first real character.
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    rapidjson::Document doc;
    // The iterative parser keeps nesting off the call stack, so deeply nested input cannot exhaust
    // it. NaN and infinities are accepted, and invalid encoding counts as an error.
    doc.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag |
              rapidjson::kParseNanAndInfFlag | rapidjson::kParseNumbersAsStringsFlag>(
        data.constData(), static_cast<size_t>(data.size()));
    if (doc.HasParseError()) {
        const qsizetype offset = static_cast<qsizetype>(doc.GetErrorOffset());
        const QByteArray before = data.left(offset);
        const qsizetype line = before.count('\n') + 1;
        const qsizetype column =
            QString::fromUtf8(before.mid(before.lastIndexOf('\n') + 1)).size() + 1;
        return QStringLiteral("not valid JSON: line %1, column %2: %3")
            .arg(line)
            .arg(column)
            .arg(QString::fromUtf8(rapidjson::GetParseError_En(doc.GetParseError())));
    }
    // The JSON is well formed, yet the translation did not load from it.
    return QStringLiteral("cannot be read as a translation file");
}

void write_string(rapidjson::Writer<rapidjson::StringBuffer>& w, const QString& s)
{
    const QByteArray utf8 = s.toUtf8();
    // The length is passed along, so a null character inside the text does not cut it short.
    w.String(utf8.constData(), rapidjson::SizeType(utf8.size()));
}

// Builds the whole result first and writes it by length. In JSON the writer escapes line breaks
// within strings, which keeps each result on one line.
void print(const verse::Translation& t, const QString& entry, bool json)
{
    const verse::PassageResult r = verse::lookup_entry(t, entry);
    std::string out;
    if (json) {
        rapidjson::StringBuffer buf;
        rapidjson::Writer<rapidjson::StringBuffer> w(buf);
        w.StartObject();
        w.Key("passage");
        write_string(w, r.passage_text);
        w.Key("reference");
        write_string(w, r.reference_display);
        w.Key("valid");
        w.Bool(r.valid);
        w.EndObject();
        out.assign(buf.GetString(), buf.GetSize());
        out += '\n';
    } else {
        out = verse::verse_box_text(r, entry).text().toStdString();
        // The first line break ends the text, the second leaves a blank line before the next
        // result.
        out += "\n\n";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    bool json = false;
    int i = 1;
    // Options count only before FILE. After it, an argument beginning with "-" is taken as a
    // reference.
    for (; i < argc; ++i) {
        if (std::strcmp(argv[i], "--json") == 0) {
            json = true;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(USAGE, stdout);
            return 0;
        } else if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("nalemi-lookup " NALEMI_VERSION);
            return 0;
        } else if (std::strcmp(argv[i], "--") == 0) {
            ++i;
            // The argument after "--" is FILE, even if it begins with a dash.
            break;
        } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
            // A lone "-" does not come here; it is taken as the name of a file.
            return usage_error(std::string("unknown option '") + argv[i] + "'");
        } else {
            break;
        }
    }
    if (i >= argc)
        return usage_error("no FILE given");

    // Moves i on to the first reference, or to argc when there is none, which selects standard
    // input below.
    const QString path = QString::fromLocal8Bit(argv[i++]);
    const QFileInfo file(path);
    const verse::Translation t = verse::load_translation_file(file.absolutePath(), file.fileName());
    const QString reason = unusable(path, t);
    if (!reason.isEmpty()) {
        std::fprintf(stderr, "nalemi-lookup: %s: %s\n", path.toLocal8Bit().constData(),
                     reason.toLocal8Bit().constData());
        return 1;
    }

    if (i < argc) {
        for (; i < argc; ++i)
            print(t, QString::fromLocal8Bit(argv[i]), json);
    } else {
        // Only "\n" ends an entry; "\r" and tabs stay in it.
        std::ios::sync_with_stdio(false);
        std::string line;
        // An empty line is looked up like the others, and a last line without a line break still
        // counts.
        while (std::getline(std::cin, line, '\n')) {
            // Standard input is read as UTF-8, whereas arguments are in the encoding of the
            // locale.
            print(t, QString::fromUtf8(line.data(), qsizetype(line.size())), json);
            // Flushed after each entry, so a program feeding references through a pipe gets one
            // answer before it sends the next.
            std::fflush(stdout);
        }
    }
    std::fflush(stdout);
    return 0;
}
