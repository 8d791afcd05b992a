/*
 * Turns the bytes of the list into entries and back, keeping each element as a shared JSON tree
 * that is not modified once it is in a VerseEntry. An edit copies the tree, changes the copy's
 * "verse" and returns a new entry, so other holders of the old one still see the old text. Writing
 * walks the trees and lays them out afresh, with member order, repeated names and number spelling
 * kept. The file helpers report failure through their results, with the reason in an error string.
 */
#include "editor/verse_list_file.h"
#include "core/save_file.h"
#include "verse/regular_file.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>

namespace {

using verse::WrittenJson;
using Kind = WrittenJson::Kind;

const QByteArray VERSE_KEY = QByteArrayLiteral("verse");

WrittenJson text_value(const QString& text)
{
    WrittenJson v;
    v.kind = Kind::String;
    v.text = text.toUtf8();
    return v;
}

// The last "verse" member, which is the one the main window reads; size()
// when there is none.
size_t last_verse(const WrittenJson& entry)
{
    // Scans to the end instead of stopping at the first match: {"verse": "A", "verse": "B"} gives
    // 1, the index of "B". An index into names is also good for items, as the two run in parallel.
    size_t found = entry.names.size();
    if (entry.kind == Kind::Object)
        for (size_t i = 0; i < entry.names.size(); ++i)
            if (entry.names[i] == VERSE_KEY)
                found = i;
    return found;
}

// The result points into the entry's own tree, so it is valid only while something still holds
// that entry.
const WrittenJson* verse_member(const std::shared_ptr<const WrittenJson>& entry)
{
    if (!entry)
        return nullptr;
    const size_t i = last_verse(*entry);
    return i < entry->items.size() ? &entry->items[i] : nullptr;
}

const char INDENT[] = "  ";

// JSON string escapes for what must be escaped, and nothing else: the
// quote, the backslash and control characters; non-ASCII stays as it is.
void write_string(QByteArray& out, const QByteArray& utf8)
{
    static const char HEX[] = "0123456789ABCDEF";
    out.append('"');
    for (const char ch : utf8) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative; without the cast they would
        // pass the test for control characters and index HEX out of bounds.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out.append("\\\""); break;
        case '\\': out.append("\\\\"); break;
        case '\b': out.append("\\b"); break;
        case '\f': out.append("\\f"); break;
        case '\n': out.append("\\n"); break;
        case '\r': out.append("\\r"); break;
        case '\t': out.append("\\t"); break;
        default:
            if (c < 0x20) {
                out.append("\\u00");
                out.append(HEX[c >> 4]);
                out.append(HEX[c & 0xF]);
            } else {
                out.append(ch);
            }
        }
    }
    out.append('"');
}

// Writes the value from the current position; the caller has already indented that line. depth is
// the level of the closing bracket, and children sit one deeper: an entry written at depth 1 has
// its members after four spaces and its closing brace after two.
void write_value(QByteArray& out, const WrittenJson& value, int depth)
{
    const auto newline = [&out](int level) {
        out.append('\n');
        for (int i = 0; i < level; ++i)
            out.append(INDENT);
    };
    switch (value.kind) {
    case Kind::Null: out.append("null"); return;
    case Kind::False: out.append("false"); return;
    case Kind::True: out.append("true"); return;
    case Kind::Number: out.append(value.text); return;  // as read
    case Kind::String: write_string(out, value.text); return;
    case Kind::Array:
    case Kind::Object: break;
    }
    const bool object = value.kind == Kind::Object;
    // Returns early so that an empty container stays on one line, with no line break between its
    // brackets.
    if (value.items.empty()) {
        out.append(object ? "{}" : "[]");
        return;
    }
    out.append(object ? '{' : '[');
    for (size_t i = 0; i < value.items.size(); ++i) {
        if (i > 0)
            out.append(',');
        newline(depth + 1);
        if (object) {
            write_string(out, value.names[i]);
            out.append(": ");
        }
        write_value(out, value.items[i], depth + 1);
    }
    newline(depth);
    out.append(object ? '}' : ']');
}

}  // namespace

VerseEntry VerseEntry::from_verse(const QString& verse)
{
    auto entry = std::make_shared<WrittenJson>();
    entry->kind = Kind::Object;
    entry->names.push_back(VERSE_KEY);
    entry->items.push_back(text_value(verse));
    return VerseEntry{entry};
}

QString VerseEntry::verse() const
{
    const WrittenJson* found = verse_member(json);
    // A missing member and an empty text both come back as an empty string; has_verse_text tells
    // them apart.
    if (!found || found->kind != Kind::String)
        return QString();
    return QString::fromUtf8(found->text);
}

bool VerseEntry::has_verse_text() const
{
    const WrittenJson* found = verse_member(json);
    return found && found->kind == Kind::String;
}

VerseEntry VerseEntry::with_verse(const QString& verse) const
{
    // An element that is not an object has no members to keep, so it is replaced whole: 42 becomes
    // an object with just "verse".
    if (!json || json->kind != Kind::Object)
        return from_verse(verse);
    auto entry = std::make_shared<WrittenJson>(*json);
    const size_t last = last_verse(*entry);
    if (last < entry->items.size()) {
        // With repeated names only the last is changed, the one verse() reads; changing an earlier
        // one would have no visible effect.
        entry->items[last] = text_value(verse);
    } else {
        entry->names.push_back(VERSE_KEY);
        entry->items.push_back(text_value(verse));
    }
    return VerseEntry{entry};
}

VerseListParse parse_verse_list(const QByteArray& bytes)
{
    VerseListParse result;
    verse::VerseList list = verse::VerseList::parse(
        bytes.constData(), static_cast<size_t>(bytes.size()), verse::VerseList::Keep::AsWritten);
    // An empty error string is the sign of success. On failure ok stays false and entries stays
    // empty, so callers must check ok before taking this for an empty list.
    result.error = list.error();
    if (!result.error.isEmpty())
        return result;
    std::vector<WrittenJson> written = list.take_written_entries();
    result.entries.reserve(written.size());
    for (WrittenJson& entry : written)
        result.entries.push_back(VerseEntry{std::make_shared<WrittenJson>(std::move(entry))});
    result.ok = true;
    return result;
}

QByteArray write_verse_list(const std::vector<VerseEntry>& entries)
{
    static const WrittenJson null_value;
    QByteArray out("[");
    for (size_t i = 0; i < entries.size(); ++i) {
        out.append(i == 0 ? "\n" : ",\n");
        out.append(INDENT);
        // An entry without JSON still gets an element of its own, so the array keeps the count and
        // order of entries.
        write_value(out, entries[i].json ? *entries[i].json : null_value, 1);
    }
    // No entries give "[]" and a line break; otherwise the closing bracket goes on its own line.
    out.append(entries.empty() ? "]\n" : "\n]\n");
    return out;
}

QString backup_path_for(const QString& path)
{
    const QString plain = path + QStringLiteral(".bak");
    if (!QFileInfo::exists(plain))
        return plain;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString candidate = QStringLiteral("%1.%2.bak").arg(path, stamp);
    // Counting starts at 2 because the stamped name without a counter is the first of its second.
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = QStringLiteral("%1.%2-%3.bak").arg(path, stamp).arg(n);
    return candidate;
}

QString keep_backup(const QString& path, QString* error)
{
    const QString target = backup_path_for(path);
    QByteArray bytes;
    // The bytes are copied without parsing, so a file that is not a valid verse list is backed up
    // exactly as it is.
    if (!verse::read_regular_file(path, verse::MAX_DATA_FILE_BYTES, &bytes, error))
        return QString();
    // The list is replaced right after this, so the copy must really be on disk.
    if (!save_file::save_to_file(target, bytes, error))
        return QString();
    return target;
}

FileRead read_whole_file(const QString& path)
{
    FileRead read;
    if (!QFileInfo::exists(path)) {
        // A missing file is no failure: ok is true and exists false. A file that is there but
        // cannot be read has exists true, ok false and error set.
        read.ok = true;
        return read;
    }
    read.exists = true;
    // A FIFO or a device in the list's place is refused, never waited on.
    if (!verse::read_regular_file(path, verse::MAX_DATA_FILE_BYTES, &read.bytes, &read.error))
        return read;
    read.ok = true;
    return read;
}

QByteArray content_digest(const QByteArray& bytes)
{
    // The digest is 32 raw bytes, not hex text. Empty content has a digest too, so a missing file
    // and an empty one compare equal here; FileRead::exists separates them.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}
