#include "verse_list_file.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

const char VERSE_KEY[] = "verse";

constexpr unsigned PARSE_FLAGS = rapidjson::kParseFullPrecisionFlag | rapidjson::kParseNanAndInfFlag
                                 | rapidjson::kParseValidateEncodingFlag;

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
        } else if ((static_cast<unsigned char>(bytes.at(static_cast<qsizetype>(i))) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return QStringLiteral("line %1, column %2").arg(line).arg(column);
}

const char INDENT[] = "  ";

// Scalars and names go through the library's writer for exact escaping and
// number formatting; NaN and Infinity were accepted on reading, so they must
// be writable too.
void write_scalar(QByteArray& out, const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, rapidjson::CrtAllocator,
                      rapidjson::kWriteNanAndInfFlag>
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
    if (!found || !found->IsString())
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
            text = it->value.IsString();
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
    qsizetype start = 0;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        start = 3;
    rapidjson::Document doc;
    doc.Parse<PARSE_FLAGS>(bytes.constData() + start, static_cast<size_t>(bytes.size() - start));
    if (doc.HasParseError()) {
        result.error = QStringLiteral("%1 (%2)")
                           .arg(QString::fromUtf8(rapidjson::GetParseError_En(doc.GetParseError())),
                                position_of(bytes, doc.GetErrorOffset() + static_cast<size_t>(start)));
        return result;
    }
    if (!doc.IsArray()) {
        result.error = QStringLiteral("The file does not hold a list of verses.");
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
        write_value(out, entries[i].json ? static_cast<const rapidjson::Value&>(*entries[i].json) : null_value, 1);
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
    QFile source(path);
    if (!source.copy(target)) {
        if (error)
            *error = source.errorString();
        return QString();
    }
    return target;
}
