// The data the lookup works on: a translation with its index, the verse list.
#include "verse/verse_internal.h"

#include <QDir>
#include <QFileInfo>

#include <rapidjson/error/en.h>

#include <algorithm>

namespace verse {

namespace detail {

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

Translation Access::make(JsonFile net_data)
{
    Translation t;
    t.d = std::make_unique<Translation::Impl>(std::move(net_data));
    return t;
}

VerseList Access::make_list(JsonFile messages)
{
    VerseList l;
    l.d->messages = std::move(messages);
    return l;
}

}  // namespace detail

Translation::Translation() : d(std::make_unique<Impl>()) {}
Translation::Translation(Translation&&) noexcept = default;
Translation& Translation::operator=(Translation&&) noexcept = default;
Translation::~Translation() = default;

bool Translation::loaded() const { return detail::Access::of(*this).net_data.loaded(); }
size_t Translation::indexed_verses() const
{
    return detail::Access::of(*this).verse_index.entries.size();
}

Translation Translation::parse(const char* data, size_t length)
{
    return detail::Access::make(JsonFile::parse(data, length, JsonFile::Default::EmptyObject));
}

Translation load_translation_file(const QString& base_dir, const QString& filename)
{
    return detail::Access::make(load_json_file(base_dir, filename, JsonFile::Default::EmptyObject));
}

Translation load_translation(const QString& base_dir, const QString& display_name)
{
    return load_translation_file(base_dir,
                                 version_file_base(display_name) + QStringLiteral(".json"));
}

bool translation_installed(const QString& base_dir, const QString& display_name)
{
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
    return messages.IsArray() ? messages.Size() : 0;
}

QString VerseList::entry_text(size_t i) const
{
    const rapidjson::Value& messages = detail::Access::of(*this).messages.root();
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

std::vector<WrittenJson> VerseList::take_written_entries()
{
    std::vector<WrittenJson> entries;
    if (d)
        entries.swap(d->written);
    return entries;
}

VerseList load_verse_list(const QString& base_dir, const QString& filename)
{
    return detail::Access::make_list(
        load_json_file(base_dir, filename, JsonFile::Default::EmptyList));
}

std::optional<QString> read_text_member(const QString& base_dir, const QString& filename,
                                        const QString& name)
{
    const JsonFile file = load_json_file(base_dir, filename);
    const QByteArray key = name.toUtf8();
    const rapidjson::Value* v =
        detail::string_member(file.root(), std::string_view(key.constData(), size_t(key.size())));
    if (!v)
        return std::nullopt;
    return detail::to_qstring(v);
}

}  // namespace verse
