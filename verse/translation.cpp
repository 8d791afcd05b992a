// The data the lookup works on: a translation with its index, the verse list.
#include "verse/json_numbers.h"
#include "verse/utf8_check.h"
#include "verse/verse_internal.h"

#include <QDir>
#include <QFileInfo>

#include <rapidjson/error/en.h>

#include <algorithm>
#include <cstring>

namespace verse {

namespace detail {

// A moved-from translation has no Impl; reading it then falls back on one shared, constant empty
// Impl, so the const getters need no null check of their own.
const Translation::Impl& Access::of(const Translation& t)
{
    static const Translation::Impl empty;
    return t.d ? *t.d : empty;
}

const VerseList::Impl& Access::of(const VerseList& l)
{
    static const VerseList::Impl empty;
    return l.d ? *l.d : empty;
}

// Takes the JsonFile over whole, because values taken from its root live only as long as it does.
Translation Access::make(JsonFile net_data)
{
    Translation t;
    t.d = std::make_unique<Translation::Impl>(std::move(net_data));
    return t;
}

// Takes the buffer by value since the parse writes into it. Bad encoding or a failed parse returns
// the translation not loaded, and the buffer is freed with the parameter. *number_too_big is
// cleared first, so an encoding failure never leads read_translation to a second parse.
Translation Access::make_in_place(FileBytes bytes, bool* number_too_big)
{
    Translation t;
    *number_too_big = false;
    const size_t bom =
        bytes.size >= 3 && std::memcmp(bytes.data.get(), "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    char* text = bytes.data.get() + bom;
    const size_t size = bytes.size - bom;
    Utf8Check check;
    // The encoding is checked before the index is built, while the bytes are still as they were
    // given.
    if (!check.feed(reinterpret_cast<const unsigned char*>(text), size) || !check.complete())
        return t;
    if (build_verse_index_in_place(text, size, &t.d->verse_index, number_too_big)) {
        // Moving the pointer leaves the bytes at their address, so whatever the index refers to in
        // the text stays valid as long as this Impl keeps the buffer.
        t.d->text = std::move(bytes.data);
        t.d->loaded = true;
    }
    return t;
}

VerseList Access::make_list(JsonFile messages)
{
    VerseList l;
    l.d->messages = std::move(messages);
    return l;
}

}  // namespace detail

// A fresh object has an Impl, which is why the make functions write through d without testing it;
// only moving from an object leaves d null.
Translation::Translation() : d(std::make_unique<Impl>()) {}
Translation::Translation(Translation&&) noexcept = default;
Translation& Translation::operator=(Translation&&) noexcept = default;
// Defined here, where Impl is a complete type, as unique_ptr needs that to delete it.
Translation::~Translation() = default;

bool Translation::loaded() const { return detail::Access::of(*this).loaded; }
size_t Translation::indexed_verses() const
{
    return detail::Access::of(*this).verse_index.verse_count;
}

namespace {

// The parse overwrites its input, so bytes that belong to a caller are copied first. The zero
// padding lets the reader scan ahead in blocks past the end.
FileBytes padded_copy(const char* data, size_t size)
{
    FileBytes bytes;
    bytes.data.reset(new char[size + FileBytes::PADDING]);
    std::memcpy(bytes.data.get(), data, size);
    std::memset(bytes.data.get() + size, 0, FileBytes::PADDING);
    bytes.size = size;
    return bytes;
}

// The bytes parsed in place. A number literal such as 1e309 is valid JSON
// that the reader refuses: then the bytes as they were (the parse has
// written over them) are fetched again by original, respelled (as an
// infinity beyond a double's range) and parsed once more.
template <typename Original>
Translation read_translation(FileBytes bytes, Original original)
{
    // Original is a callable that fills a FileBytes and returns false when it cannot; it is called
    // only if a number was too big. If it fails, the first, unloaded result stands.
    bool number_too_big = false;
    Translation t = detail::Access::make_in_place(std::move(bytes), &number_too_big);
    FileBytes again;
    if (!number_too_big || !original(&again))
        return t;
    // The byte order mark is left out of the respelled text, so the second parse starts directly
    // at the JSON.
    const size_t bom =
        again.size >= 3 && std::memcmp(again.data.get(), "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    const auto respelled =
        json_numbers::respell_big_numbers(again.data.get() + bom, again.size - bom);
    if (!respelled)
        return t;
    // For example 1e309 arrives here as Infinity, and 0.001e310, which fits a double, as 1e+307.
    // The flag is not looked at again, so there are at most two parses.
    return detail::Access::make_in_place(
        padded_copy(respelled->text.data(), respelled->text.size()), &number_too_big);
}

}  // namespace

Translation Translation::parse(const char* data, size_t length)
{
    if (!data)
        return Translation();
    // The caller's bytes stay untouched by the first parse, so the second copy can be taken from
    // them, and is made only when needed.
    return read_translation(padded_copy(data, length), [&](FileBytes* again) {
        *again = padded_copy(data, length);
        return true;
    });
}

Translation load_translation_file(const QString& base_dir, const QString& filename)
{
    const QString path = QDir(base_dir).filePath(filename);
    FileBytes bytes;
    // A FIFO or a device in the file's place counts as unreadable.
    if (!read_regular_file(path, MAX_DATA_FILE_BYTES, &bytes))
        return Translation();
    // The file is read again instead of being kept twice in memory, so an ordinary load holds a
    // single buffer.
    return read_translation(std::move(bytes), [&](FileBytes* again) {
        return read_regular_file(path, MAX_DATA_FILE_BYTES, again);
    });
}

Translation load_translation(const QString& base_dir, const QString& display_name)
{
    return load_translation_file(base_dir,
                                 version_file_base(display_name) + QStringLiteral(".json"));
}

bool translation_installed(const QString& base_dir, const QString& display_name)
{
    // Must build the same path as load_translation, or a version could be listed as installed and
    // not be found on loading. The content is not examined: a readable file with broken JSON
    // counts as installed.
    const QFileInfo file(
        QDir(base_dir).filePath(version_file_base(display_name) + QStringLiteral(".json")));
    return file.isFile() && file.isReadable();
}

VerseList::VerseList() : d(std::make_unique<Impl>()) {}
VerseList::VerseList(VerseList&&) noexcept = default;
VerseList& VerseList::operator=(VerseList&&) noexcept = default;
VerseList::~VerseList() = default;

bool VerseList::loaded() const { return detail::Access::of(*this).messages.loaded(); }

size_t VerseList::size() const
{
    const rapidjson::Value& messages = detail::Access::of(*this).messages.root();
    // A file can load and still hold something other than a list; it then counts as having no
    // entries.
    return messages.IsArray() ? messages.Size() : 0;
}

QString VerseList::entry_text(size_t i) const
{
    const rapidjson::Value& messages = detail::Access::of(*this).messages.root();
    // The index is compared as size_t before it is narrowed to SizeType, which could otherwise
    // wrap round to an existing entry.
    if (!messages.IsArray() || i >= messages.Size())
        return QString("");
    const rapidjson::Value* v = detail::string_member(messages[rapidjson::SizeType(i)], "verse");
    return v ? detail::to_qstring(v) : QString("");
}

namespace {

// Line and column (both from 1, columns in characters) of a byte offset.
QString position_of(const char* data, size_t length, size_t offset)
{
    int line = 1;
    int column = 1;
    for (size_t i = 0; i < std::min(offset, length); ++i) {
        if (data[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(data[i]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return QStringLiteral("line %1, column %2").arg(line).arg(column);
}

QString fault_text(const JsonFile::Fault& fault, const char* data, size_t length)
{
    const QString where = position_of(data, length, fault.offset);
    if (fault.trailing)
        return QStringLiteral("The document root must not be followed by other values (%1)")
            .arg(where);
    QString what = fault.too_deep ? QStringLiteral("Nested too deeply")
                                  : QString::fromUtf8(rapidjson::GetParseError_En(fault.code));
    if (what.endsWith(QLatin1Char('.')))
        what.chop(1);
    return QStringLiteral("%1 (%2)").arg(what, where);
}

}  // namespace

// Keep::Values parses without keeping the written form or an error text. The other way either
// fills written or sets error, never both; a root that is no array sets error although loaded()
// stays true.
VerseList VerseList::parse(const char* data, size_t length, Keep keep)
{
    if (keep == Keep::Values)
        return detail::Access::make_list(
            JsonFile::parse(data, length, JsonFile::Default::EmptyList));
    WrittenJson root;
    JsonFile::Fault fault;
    VerseList list = detail::Access::make_list(
        JsonFile::parse_as_written(data, length, JsonFile::Default::EmptyList, &root, &fault));
    if (!list.loaded())
        list.d->error = fault_text(fault, data, length);
    else if (root.kind != WrittenJson::Kind::Array)
        list.d->error = QStringLiteral("the file does not hold a list of verses");
    else
        list.d->written = std::move(root.items);
    return list;
}

QString VerseList::error() const { return detail::Access::of(*this).error; }

// Hands the entries over by swapping, so a second call returns an empty list, as does a moved-from
// object.
std::vector<WrittenJson> VerseList::take_written_entries()
{
    std::vector<WrittenJson> entries;
    if (d)
        entries.swap(d->written);
    return entries;
}

// No error text is set on this path; loaded() alone tells whether the file was read.
VerseList load_verse_list(const QString& base_dir, const QString& filename)
{
    return detail::Access::make_list(
        load_json_file(base_dir, filename, JsonFile::Default::EmptyList));
}

std::optional<QString> read_text_member(const QString& base_dir, const QString& filename,
                                        const QString& name)
{
    const JsonFile file = load_json_file(base_dir, filename);
    // Kept in a variable because the string_view below points into it. Likewise v points into
    // file, so the QString is made before file goes out of scope. An unreadable file has an empty
    // object as root and so gives no value.
    const QByteArray key = name.toUtf8();
    const rapidjson::Value* v =
        detail::string_member(file.root(), std::string_view(key.constData(), size_t(key.size())));
    if (!v)
        return std::nullopt;
    return detail::to_qstring(v);
}

}  // namespace verse
