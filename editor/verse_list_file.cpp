#include "editor/verse_list_file.h"
#include "core/save_file.h"
#include "verse/json_depth.h"
#include "verse/json_numbers.h"
#include "verse/regular_file.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>

#include <optional>
#include <string>

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

const char VERSE_KEY[] = "verse";

// The main window's reader accepts the same; numbers are kept as their
// source text so that saving writes every number back character for character.
constexpr unsigned PARSE_FLAGS =
    rapidjson::kParseNanAndInfFlag | rapidjson::kParseValidateEncodingFlag |
    rapidjson::kParseFullPrecisionFlag | rapidjson::kParseNumbersAsStringsFlag;
// The main window's reader refuses deeper files, and writing recurses.

// A number's source text is stored as a string behind this byte, which
// valid UTF-8, and so no parsed or typed string, can ever begin with.
constexpr char RAW_NUMBER_MARK = '\xFF';

bool is_raw_number(const rapidjson::Value& v)
{
    return v.IsString() && v.GetStringLength() > 0 && v.GetString()[0] == RAW_NUMBER_MARK;
}

class ListHandler {
public:
    // With respelled text, numbers that were respelled keep the text they had
    // in the file; stream tells where the reader is.
    ListHandler(rapidjson::Document& target, const rapidjson::MemoryStream& stream,
                const json_numbers::Respelled* respellings, const char* original_text)
        : doc(target), in(stream), respelled(respellings), original(original_text)
    {
    }
    bool Null() { return doc.Null(); }
    bool Bool(bool b) { return doc.Bool(b); }
    bool Int(int i) { return doc.Int(i); }
    bool Uint(unsigned i) { return doc.Uint(i); }
    bool Int64(int64_t i) { return doc.Int64(i); }
    bool Uint64(uint64_t i) { return doc.Uint64(i); }
    bool Double(double d) { return doc.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool)
    {
        std::string marked(1, RAW_NUMBER_MARK);
        if (const json_numbers::Respelled::Change* change = respelled_here())
            marked.append(original + change->original_from,
                          change->original_to - change->original_from);
        else
            marked.append(s, n);
        return doc.String(marked.data(), static_cast<rapidjson::SizeType>(marked.size()), true);
    }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return doc.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return doc.Key(s, n, copy); }
    bool StartObject() { return enter() && doc.StartObject(); }
    bool EndObject(rapidjson::SizeType n)
    {
        --depth;
        return doc.EndObject(n);
    }
    bool StartArray() { return enter() && doc.StartArray(); }
    bool EndArray(rapidjson::SizeType n)
    {
        --depth;
        return doc.EndArray(n);
    }
    bool too_deep = false;

private:
    bool enter()
    {
        too_deep = ++depth > verse::MAX_JSON_DEPTH;
        return !too_deep;
    }
    // The respelled literal that ends where the reader stands, if any.
    const json_numbers::Respelled::Change* respelled_here()
    {
        if (!respelled)
            return nullptr;
        const size_t at = in.Tell();
        const auto& changes = respelled->changes;
        while (next_change < changes.size() && changes[next_change].to < at)
            ++next_change;
        return next_change < changes.size() && changes[next_change].to == at ? &changes[next_change]
                                                                             : nullptr;
    }
    rapidjson::Document& doc;
    const rapidjson::MemoryStream& in;
    const json_numbers::Respelled* respelled;
    const char* original;
    size_t next_change = 0;
    int depth = 0;
};

rapidjson::Value to_json_string(const QString& text, rapidjson::Document::AllocatorType& alloc)
{
    const QByteArray utf8 = text.toUtf8();
    rapidjson::Value v;
    v.SetString(utf8.constData(), static_cast<rapidjson::SizeType>(utf8.size()), alloc);
    return v;
}

// Line and column (both from 1) of a byte offset, for a readable parse error.
QString position_of(const QByteArray& bytes, size_t offset)
{
    int line = 1;
    int column = 1;
    const size_t end = std::min(offset, static_cast<size_t>(bytes.size()));
    for (size_t i = 0; i < end; ++i) {
        if (bytes.at(static_cast<qsizetype>(i)) == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(bytes.at(static_cast<qsizetype>(i))) & 0xC0) !=
                   0x80) {
            ++column;
        }
    }
    return QStringLiteral("line %1, column %2").arg(line).arg(column);
}

const char INDENT[] = "  ";

// Numbers are written back as read; strings and names go through the
// library's writer for its escaping.
void write_scalar(QByteArray& out, const rapidjson::Value& value)
{
    if (is_raw_number(value)) {
        out.append(value.GetString() + 1, static_cast<qsizetype>(value.GetStringLength() - 1));
        return;
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>,
                      rapidjson::CrtAllocator, rapidjson::kWriteNanAndInfFlag>
        writer(buffer);
    value.Accept(writer);
    out.append(buffer.GetString(), static_cast<qsizetype>(buffer.GetSize()));
}

void write_value(QByteArray& out, const rapidjson::Value& value, int depth)
{
    const auto newline = [&out](int level) {
        out.append('\n');
        for (int i = 0; i < level; ++i)
            out.append(INDENT);
    };
    if (value.IsObject()) {
        if (value.MemberCount() == 0) {
            out.append("{}");
            return;
        }
        out.append('{');
        bool first = true;
        for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
            if (!first)
                out.append(',');
            first = false;
            newline(depth + 1);
            write_scalar(out, it->name);
            out.append(": ");
            write_value(out, it->value, depth + 1);
        }
        newline(depth);
        out.append('}');
    } else if (value.IsArray()) {
        if (value.Empty()) {
            out.append("[]");
            return;
        }
        out.append('[');
        bool first = true;
        for (const auto& element : value.GetArray()) {
            if (!first)
                out.append(',');
            first = false;
            newline(depth + 1);
            write_value(out, element, depth + 1);
        }
        newline(depth);
        out.append(']');
    } else {
        write_scalar(out, value);
    }
}

struct ListParse {
    rapidjson::ParseResult result;
    bool too_deep = false;
    size_t end = 0;  // where the reader stopped
};

ListParse parse_list(rapidjson::Document& doc, const char* data, size_t length,
                     const json_numbers::Respelled* respelled, const char* original)
{
    rapidjson::MemoryStream in(data, length);
    ListParse parse;
    auto generate = [&](rapidjson::Document& target) {
        ListHandler handler(target, in, respelled, original);
        rapidjson::Reader reader;
        parse.result = reader.Parse<PARSE_FLAGS>(in, handler);
        parse.too_deep = handler.too_deep;
        return !parse.result.IsError();
    };
    doc.Populate(generate);
    parse.end = in.Tell();
    return parse;
}

}  // namespace

VerseEntry VerseEntry::from_verse(const QString& verse)
{
    auto doc = std::make_shared<rapidjson::Document>();
    doc->SetObject();
    doc->AddMember(VERSE_KEY, to_json_string(verse, doc->GetAllocator()), doc->GetAllocator());
    return VerseEntry{doc};
}

QString VerseEntry::verse() const
{
    if (!json || !json->IsObject())
        return QString();
    // Duplicate names are kept in the file; the reader uses the last one.
    const rapidjson::Value* found = nullptr;
    for (auto it = json->MemberBegin(); it != json->MemberEnd(); ++it) {
        if (it->name == VERSE_KEY)
            found = &it->value;
    }
    if (!found || !found->IsString() || is_raw_number(*found))
        return QString();
    return QString::fromUtf8(found->GetString(), static_cast<qsizetype>(found->GetStringLength()));
}

bool VerseEntry::has_verse_text() const
{
    if (!json || !json->IsObject())
        return false;
    bool text = false;
    for (auto it = json->MemberBegin(); it != json->MemberEnd(); ++it) {
        if (it->name == VERSE_KEY)
            text = it->value.IsString() && !is_raw_number(it->value);
    }
    return text;
}

VerseEntry VerseEntry::with_verse(const QString& verse) const
{
    if (!json || !json->IsObject())
        return from_verse(verse);
    auto doc = std::make_shared<rapidjson::Document>();
    doc->CopyFrom(*json, doc->GetAllocator());
    rapidjson::Value* last = nullptr;
    for (auto it = doc->MemberBegin(); it != doc->MemberEnd(); ++it) {
        if (it->name == VERSE_KEY)
            last = &it->value;
    }
    if (last)
        *last = to_json_string(verse, doc->GetAllocator());
    else
        doc->AddMember(VERSE_KEY, to_json_string(verse, doc->GetAllocator()), doc->GetAllocator());
    return VerseEntry{doc};
}

VerseListParse parse_verse_list(const QByteArray& bytes)
{
    VerseListParse result;
    size_t start = 0;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        start = 3;
    const char* const text = bytes.constData() + start;
    const size_t length = static_cast<size_t>(bytes.size()) - start;
    rapidjson::Document doc;
    ListParse parse = parse_list(doc, text, length, nullptr, text);
    // A literal such as 1e309 is valid JSON that the reader refuses: parsed
    // once more with it respelled, and kept as written.
    std::optional<json_numbers::Respelled> respelled;
    if (parse.result.Code() == rapidjson::kParseErrorNumberTooBig) {
        respelled = json_numbers::respell_big_numbers(text, length);
        if (respelled) {
            doc = rapidjson::Document();
            parse =
                parse_list(doc, respelled->text.data(), respelled->text.size(), &*respelled, text);
        }
    }
    const auto position = [&](size_t offset) {
        return position_of(bytes,
                           (respelled ? respelled->original_offset(offset) : offset) + start);
    };
    if (parse.result.IsError()) {
        QString what = parse.too_deep
                           ? QStringLiteral("Nested too deeply")
                           : QString::fromUtf8(rapidjson::GetParseError_En(parse.result.Code()));
        if (what.endsWith(QLatin1Char('.')))
            what.chop(1);
        result.error = QStringLiteral("%1 (%2)").arg(what, position(parse.result.Offset()));
        return result;
    }
    // The reader stops at a NUL byte as if the text ended there.
    if (parse.end != (respelled ? respelled->text.size() : length)) {
        result.error = QStringLiteral("The document root must not be followed by other values (%1)")
                           .arg(position(parse.end));
        return result;
    }
    if (!doc.IsArray()) {
        result.error = QStringLiteral("the file does not hold a list of verses");
        return result;
    }
    result.entries.reserve(doc.Size());
    for (auto& element : doc.GetArray()) {
        auto entry = std::make_shared<rapidjson::Document>();
        entry->CopyFrom(element, entry->GetAllocator());
        result.entries.push_back(VerseEntry{entry});
    }
    result.ok = true;
    return result;
}

QByteArray write_verse_list(const std::vector<VerseEntry>& entries)
{
    QByteArray out("[");
    for (size_t i = 0; i < entries.size(); ++i) {
        out.append(i == 0 ? "\n" : ",\n");
        out.append(INDENT);
        static const rapidjson::Value null_value;
        write_value(out,
                    entries[i].json ? static_cast<const rapidjson::Value&>(*entries[i].json)
                                    : null_value,
                    1);
    }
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
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = QStringLiteral("%1.%2-%3.bak").arg(path, stamp).arg(n);
    return candidate;
}

QString keep_backup(const QString& path, QString* error)
{
    const QString target = backup_path_for(path);
    QByteArray bytes;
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
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}
