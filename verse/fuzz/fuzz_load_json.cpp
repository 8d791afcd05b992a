// Arbitrary bytes as a data file: parsed from memory and from a file, and as
// the verse editor reads them (all must agree), then indexed and looked up.
#include "verse/verse_internal.h"

#include <QDir>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

std::string dump(const rapidjson::Value& v)
{
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>,
                      rapidjson::CrtAllocator, rapidjson::kWriteNanAndInfFlag>
        w(buf);
    if (!v.Accept(w))
        std::abort();
    return std::string(buf.GetString(), buf.GetSize());
}

// No object may keep a name twice once loaded.
void check_unique_names(const rapidjson::Value& root)
{
    std::vector<const rapidjson::Value*> todo{&root};
    while (!todo.empty()) {
        const rapidjson::Value* v = todo.back();
        todo.pop_back();
        if (v->IsObject()) {
            for (auto a = v->MemberBegin(); a != v->MemberEnd(); ++a) {
                for (auto b = v->MemberBegin(); b != a; ++b)
                    if (a->name == b->name)
                        std::abort();
                todo.push_back(&a->value);
            }
        } else if (v->IsArray()) {
            for (const auto& e : v->GetArray())
                todo.push_back(&e);
        }
    }
}

// One directory per process, gone again when the run ends normally.
struct TempDir {
    QString path = QDir::tempPath() + QStringLiteral("/nalemi-fuzz-%1").arg(getpid());
    TempDir() { QDir().mkpath(path); }
    ~TempDir() { QDir(path).removeRecursively(); }
};

const QString& temp_dir()
{
    static const TempDir dir;
    return dir.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    verse::JsonFile mem = verse::JsonFile::parse(bytes, size, verse::JsonFile::Default::EmptyList);

    const std::string path = QString(temp_dir() + QStringLiteral("/input.json")).toStdString();
    FILE* fp = std::fopen(path.c_str(), "wb");
    if (!fp)
        std::abort();
    std::fwrite(data, 1, size, fp);
    std::fclose(fp);
    verse::JsonFile file = verse::load_json_file(temp_dir(), QStringLiteral("input.json"),
                                                 verse::JsonFile::Default::EmptyList);
    if (mem.loaded() != file.loaded())
        std::abort();
    if (!mem.loaded() && !(mem.root().IsArray() && mem.root().Empty()))
        std::abort();
    const std::string text = dump(mem.root());
    if (text != dump(file.root()))
        std::abort();
    check_unique_names(mem.root());

    // Against RapidJSON's own encoding check: the same inputs must load,
    // leaving out what our reader rejects on purpose: an embedded NUL (it
    // ends RapidJSON's text early), nesting beyond 512 levels, and a lone
    // EF, BB or BF at the start (RapidJSON skips each of them as if it were
    // a whole byte-order mark, although they are not UTF-8).
    size_t opens = 0;
    bool nul = false;
    for (size_t i = 0; i < size; ++i) {
        opens += data[i] == '[' || data[i] == '{';
        nul = nul || data[i] == 0;
    }
    const size_t skip = size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    const bool bom_part =
        size > skip && (data[skip] == 0xEF || data[skip] == 0xBB || data[skip] == 0xBF);
    if (!nul && opens <= 512 && !bom_part) {
        rapidjson::Document ref;
        ref.Parse<rapidjson::kParseNanAndInfFlag | rapidjson::kParseValidateEncodingFlag>(
            bytes + skip, size - skip);
        // Number literals it refuses as too big are read on purpose (as infinities).
        if (ref.HasParseError() == mem.loaded() &&
            ref.GetParseError() != rapidjson::kParseErrorNumberTooBig)
            std::abort();
    }

    // Whatever was loaded is used as a translation and as a verse list.
    const verse::Translation translation = verse::detail::Access::make(std::move(mem));
    const verse::VerseList list = verse::VerseList::parse(bytes, size);
    if (list.loaded() != file.loaded())
        std::abort();
    // Read in place, straight into its records, it gives the same verses.
    const verse::Translation in_place = verse::Translation::parse(bytes, size);
    if (in_place.loaded() != translation.loaded() ||
        in_place.indexed_verses() != translation.indexed_verses())
        std::abort();
    for (const char* entry : {"John 3:16", "Psalm 23:1-3", "1 John 1:1,2;2:1", "A 1:1"}) {
        const QString ref = QString::fromLatin1(entry);
        if (verse::lookup_entry(translation, ref).passage_text !=
            verse::lookup_entry(in_place, ref).passage_text)
            std::abort();
    }
    for (size_t i = 0; i < list.size() && i < 8; ++i)
        verse::lookup_entry(translation, list.entry_text(i));

    // The verse editor's reading takes the same inputs, to the same values,
    // and keeps one entry as written for each entry of the list.
    verse::VerseList written =
        verse::VerseList::parse(bytes, size, verse::VerseList::Keep::AsWritten);
    const verse::JsonFile& kept = verse::detail::Access::of(written).messages;
    if (written.loaded() != list.loaded() || dump(kept.root()) != text)
        std::abort();
    const bool is_list = list.loaded() && kept.root().IsArray();
    if (written.error().isEmpty() != is_list ||
        written.take_written_entries().size() != (is_list ? list.size() : 0))
        std::abort();
    return 0;
}
