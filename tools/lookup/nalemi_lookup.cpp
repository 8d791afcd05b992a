// nalemi-lookup [--json] FILE [REFERENCE...]
// Looks verse entries up in a translation file the way the window does.
#include "verse/verse_utils.h"

#include <QFileInfo>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace {

const char USAGE[] = "usage: nalemi-lookup [--json] FILE [REFERENCE...]\n";

void write_string(rapidjson::Writer<rapidjson::StringBuffer>& w, const QString& s)
{
    const QByteArray utf8 = s.toUtf8();
    w.String(utf8.constData(), rapidjson::SizeType(utf8.size()));
}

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
        out += "\n\n";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    bool json = false;
    int i = 1;
    for (; i < argc; ++i) {
        if (std::strcmp(argv[i], "--json") == 0) {
            json = true;
        } else if (std::strcmp(argv[i], "--") == 0) {
            ++i;
            break;
        } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
            std::fputs(USAGE, stderr);
            return 2;
        } else {
            break;
        }
    }
    if (i >= argc) {
        std::fputs(USAGE, stderr);
        return 2;
    }

    const QFileInfo file(QString::fromLocal8Bit(argv[i++]));
    const verse::Translation t = verse::load_translation_file(file.absolutePath(), file.fileName());

    if (i < argc) {
        for (; i < argc; ++i) print(t, QString::fromLocal8Bit(argv[i]), json);
    } else {
        // Only "\n" ends an entry; "\r" and tabs stay in it.
        std::ios::sync_with_stdio(false);
        std::string line;
        while (std::getline(std::cin, line, '\n')) {
            print(t, QString::fromUtf8(line.data(), qsizetype(line.size())), json);
            std::fflush(stdout);
        }
    }
    std::fflush(stdout);
    return 0;
}
