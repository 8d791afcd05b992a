// Verse lookup: reading the data files, indexing a translation, parsing
// references and assembling passage text. No UI and no state of its own.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <rapidjson/document.h>

namespace verse {

// A parsed JSON data file. Owns everything the parsed values point into,
// so values taken from root() live as long as this object.
class JsonFile {
public:
    enum class Default { EmptyObject, EmptyList };

    JsonFile();  // an empty object
    explicit JsonFile(Default def);
    JsonFile(JsonFile&&) noexcept;
    JsonFile& operator=(JsonFile&&) noexcept;
    ~JsonFile();

    const rapidjson::Value& root() const;
    // False when the file could not be read or parsed and root() is the default.
    bool loaded() const;

    // Parse bytes as a data file would be parsed (one leading BOM skipped).
    static JsonFile parse(const char* data, size_t length, Default def);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    friend JsonFile load_json_file(const QString&, const QString&, Default);
};

// Reads base_dir/filename. Unreadable, invalid UTF-8 or invalid JSON gives def.
JsonFile load_json_file(const QString& base_dir, const QString& filename,
                        JsonFile::Default def = JsonFile::Default::EmptyObject);

QString normalize_book_name(const QString& book_name);
bool books_match(const QString& book_name1, const QString& book_name2);

// Index of one translation. Refers into the JsonFile it was built from:
// keep that file alive (and unmoved in memory is not required) as long as the index.
class VerseIndex {
public:
    VerseIndex();
    VerseIndex(VerseIndex&&) noexcept;
    VerseIndex& operator=(VerseIndex&&) noexcept;
    ~VerseIndex();

    size_t size() const;

    struct Impl;
    const Impl* impl() const { return d.get(); }
    Impl* impl() { return d.get(); }

private:
    std::unique_ptr<Impl> d;
};

VerseIndex build_verse_index(const rapidjson::Value& net_data);

// chapter is the digit text produced by parse_reference_segments (or any text
// that converts to an integer); verse_number is the verse.
QString get_passage_text(const rapidjson::Value& net_data, const VerseIndex& verse_index,
                         const QString& book_name, const QString& chapter, int verse_number);

std::pair<QString, QString> parse_verse_ref(const QString& verse_ref);

struct VerseRange {
    QString chapter;  // digits, as written
    int start = 0;
    int end = 0;
    bool operator==(const VerseRange& o) const
    {
        return chapter == o.chapter && start == o.start && end == o.end;
    }
};
std::vector<VerseRange> parse_reference_segments(const QString& ref_text);

struct PassageResult {
    QString passage_text;
    QString reference_display;
    bool valid = false;
};
PassageResult build_passage_text(const rapidjson::Value& net_data, const VerseIndex& verse_index,
                                 const QString& book_name, const QString& ref_text,
                                 const QString& original_ref = QString());

// Whether the verses of ranges (bounded as build_passage_text bounds them)
// select anything, and whether any of them is found, without joining texts.
enum class PassageFound { NoVerses, NoneFound, Found };
PassageFound find_passage(const rapidjson::Value& net_data, const VerseIndex& verse_index,
                          const QString& book_name, const std::vector<VerseRange>& ranges);

// The "verse" member of a verse entry when it is text; empty otherwise
// (absent member, other JSON type, or an entry that is not an object).
QString verse_entry_text(const rapidjson::Value& entry);
// The entries of a verse list; none when the top level is not an array.
size_t verse_list_size(const rapidjson::Value& messages);
const rapidjson::Value& verse_list_entry(const rapidjson::Value& messages, size_t i);

// What the window and the export do with one entry: trim, split, look up.
PassageResult lookup_entry(const rapidjson::Value& net_data, const VerseIndex& verse_index,
                           const QString& entry_text);

// The verse box's text for a looked-up entry: an invalid result shows
// "Passage not found" and verse_ref (or "Unknown reference" when it is empty).
QString verse_box_text(const PassageResult& result, const QString& verse_ref);

// Integer conversion of a text: decimal digits of any script, one optional
// sign, surrounding white space; nothing outside 32 bits.
std::optional<int> text_to_int(const QString& text);
// The same, except that an integer beyond 32 bits gives the nearest 32-bit value.
std::optional<int> text_to_int_saturated(const QString& text);

// The version catalogue, in dropdown order.
struct Version {
    const char* display_name;
    const char* file_base;
};
const std::vector<Version>& version_catalogue();
QStringList bible_versions_list();
// File base for a display name: the catalogue's entry, else the name in lower case.
QString version_file_base(const QString& display_name);

// A translation loaded together with its index.
struct Translation {
    JsonFile net_data;
    VerseIndex verse_index;
};
Translation load_translation(const QString& base_dir, const QString& display_name);

}  // namespace verse
