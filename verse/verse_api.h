// Verse lookup: reading the data files, indexing a translation, parsing
// references and assembling passage text. No UI and no state of its own.
// The JSON reader behind it stays in the implementation.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace verse {

// Longest expansion of one range; the longest chapter has 176 verses, and an
// unbounded range such as 3:1-999999999 would stall the program.
inline constexpr int MAX_RANGE_VERSES = 500;
// Longest passage: a long entry of short ranges ("3:1-500,3:1-500,...") must
// not ask for millions of verses either.
inline constexpr int MAX_PASSAGE_VERSES = 10 * MAX_RANGE_VERSES;

namespace detail {
struct Access;
}

// One translation: its Bible text and the verse index built from it, made,
// moved and dropped together.
class Translation {
public:
    Translation();  // holds no verses
    Translation(Translation&&) noexcept;
    Translation& operator=(Translation&&) noexcept;
    ~Translation();

    // False when the file could not be read or parsed; it then holds no verses.
    bool loaded() const;
    // How many verses the index holds.
    size_t indexed_verses() const;

    // Bytes parsed as a translation file is parsed (one leading BOM skipped).
    static Translation parse(const char* data, size_t length);

    struct Impl;

private:
    friend struct detail::Access;
    std::unique_ptr<Impl> d;
};

// base_dir/(the display name's file base).json, with its index.
Translation load_translation(const QString& base_dir, const QString& display_name);
// base_dir/filename, with its index.
Translation load_translation_file(const QString& base_dir, const QString& filename);
// Whether load_translation(base_dir, display_name) finds a readable file.
bool translation_installed(const QString& base_dir, const QString& display_name);

// A JSON value as its file spells it, for a program that writes the value
// back: numbers keep their source text, and objects every member in file
// order, a name given twice included. Texts are UTF-8.
struct WrittenJson {
    enum class Kind { Null, False, True, Number, String, Array, Object };
    Kind kind = Kind::Null;
    QByteArray text;                 // a number's source text, a string's UTF-8
    std::vector<QByteArray> names;   // an object's member names, in order
    std::vector<WrittenJson> items;  // an array's elements, an object's member values
};

// The verse list: a JSON array of entries, each with a "verse" reference.
class VerseList {
public:
    VerseList();  // no entries
    VerseList(VerseList&&) noexcept;
    VerseList& operator=(VerseList&&) noexcept;
    ~VerseList();

    // False when the file could not be read or parsed; it then has no entries.
    bool loaded() const;
    // The entries; none when the top level is not an array.
    size_t size() const;
    // The "verse" member of entry i when it is text; empty otherwise (absent
    // member, other JSON type, an entry that is not an object, i past the end).
    QString entry_text(size_t i) const;

    // AsWritten also keeps each entry as written and, for bytes that are no
    // verse list, the reason: what the verse editor needs to write it back.
    enum class Keep { Values, AsWritten };
    static VerseList parse(const char* data, size_t length, Keep keep = Keep::Values);

    // With Keep::AsWritten, why the bytes are no verse list, with the place
    // in them ("line 2, column 13"); empty when they are one, and always
    // empty with Keep::Values.
    QString error() const;
    // With Keep::AsWritten, the entries as written (moved out); none otherwise.
    std::vector<WrittenJson> take_written_entries();

    struct Impl;

private:
    friend struct detail::Access;
    std::unique_ptr<Impl> d;
};

// base_dir/filename; unreadable, invalid UTF-8 or invalid JSON gives no entries.
VerseList load_verse_list(const QString& base_dir,
                          const QString& filename = QStringLiteral("messages.json"));

// The text member `name` of the object in base_dir/filename, read as the data
// files are read; nothing when the file, the object or such a member is missing.
std::optional<QString> read_text_member(const QString& base_dir, const QString& filename,
                                        const QString& name);

QString normalize_book_name(const QString& book_name);
bool books_match(const QString& book_name1, const QString& book_name2);

// The text of one verse, or nothing when the translation lacks it. chapter is
// the digit text produced by parse_reference_segments (or any text that
// converts to an integer); verse_number is the verse.
std::optional<QString> get_passage_text(const Translation& translation, const QString& book_name,
                                        const QString& chapter, int verse_number);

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

// valid is false when the reference yields no book or no ranges. A valid
// passage shows "Passage not found" in place of each verse it lacks.
struct PassageResult {
    QString passage_text;
    QString reference_display;
    bool valid = false;
};
PassageResult build_passage_text(const Translation& translation, const QString& book_name,
                                 const QString& ref_text, const QString& original_ref = QString());

// Whether the verses of ranges (bounded as build_passage_text bounds them)
// select anything, and whether any of them is found, without joining texts.
enum class PassageFound { NoVerses, NoneFound, Found };
PassageFound find_passage(const Translation& translation, const QString& book_name,
                          const std::vector<VerseRange>& ranges);

// What the window and the export do with one entry: trim, split, look up.
PassageResult lookup_entry(const Translation& translation, const QString& entry_text);

// What the verse box shows for a looked-up entry: an invalid result shows
// "Passage not found" and verse_ref (or "Unknown reference" when it is empty).
struct VerseBoxText {
    QString passage_text;       // trimmed
    QString reference_display;  // trimmed
    // The passage, a blank line, "- " and the reference.
    QString text() const;
    // The same with each part cut with "…" beyond what a box can show: laying
    // out megabytes of text would stall the window for seconds.
    QString shown_text() const;
    // Its two parts: the passage, and the line break, blank line and
    // reference line that follow it.
    QString shown_passage() const;
    QString shown_reference_lines() const;
};
// Enough for the longest chapter whole (Psalm 119: 13,518 characters in the
// ASV), which a full-screen box has room for.
inline constexpr int MAX_BOX_PASSAGE_CHARS = 16000;
inline constexpr int MAX_BOX_REFERENCE_CHARS = 300;
VerseBoxText verse_box_text(const PassageResult& result, const QString& verse_ref);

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

}  // namespace verse
