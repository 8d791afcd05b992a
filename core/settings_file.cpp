/*
 * Turns JSON text into a tree of Value and back. read() loads the file and passes its bytes to
 * parse(), where the RapidJSON reader sends events to a Builder that assembles the tree; write()
 * lays the tree out with serialize() and hands the text to save_file. Integers and reals stay
 * separate types, and members keep their order, on the way in and on the way out. The number
 * layout in put_real() and the reader flags in parse_value() depend on each other: what one
 * writes, the other must accept and read back as the same value.
 */
#include "core/settings_file.h"
#include "core/save_file.h"
#include "verse/json_depth.h"
#include "verse/json_numbers.h"
#include "verse/regular_file.h"

#include <QFile>
#include <QHash>

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace settings_file {

// ---------------------------------------------------------------- Value

Value Value::boolean(bool b)
{
    // This factory and those below set the type together with the one field that belongs to it;
    // comparison and writing look only at the field the type selects.
    Value v;
    v.type_ = Type::Bool;
    v.b_ = b;
    return v;
}

Value Value::integer(int64_t i)
{
    Value v;
    v.type_ = Type::Int;
    v.i_ = i;
    return v;
}

Value Value::uinteger(uint64_t u)
{
    // The type is UInt even for a small number, so uinteger(5) does not equal integer(5). The
    // Builder makes a UInt only above INT64_MAX.
    Value v;
    v.type_ = Type::UInt;
    v.u_ = u;
    return v;
}

Value Value::real(double d)
{
    Value v;
    v.type_ = Type::Double;
    v.d_ = d;
    return v;
}

Value Value::string(const QString& s)
{
    Value v;
    v.type_ = Type::String;
    v.s_ = s;
    return v;
}

Value Value::array()
{
    Value v;
    v.type_ = Type::Array;
    return v;
}

Value Value::object()
{
    Value v;
    v.type_ = Type::Object;
    return v;
}

// Integers beyond 2^53 may be rounded. A value that is no number gives 0.0, so a caller that must
// tell this from a real zero has to check the type first.
double Value::as_double() const
{
    switch (type_) {
    case Type::Int: return static_cast<double>(i_);
    case Type::UInt: return static_cast<double>(u_);
    case Type::Double: return d_;
    default: return 0.0;
    }
}

// A linear scan. The pointer leads into this object's own member list, so do not keep it across a
// later set(), which may move the members.
const Value* Value::find(const QString& key) const
{
    for (const auto& m : members_)
        if (m.first == key)
            return &m.second;
    return nullptr;
}

// A known key is replaced where it stands, which keeps its place in the written file; a new key
// goes to the end.
void Value::set(const QString& key, Value v)
{
    for (auto& m : members_) {
        if (m.first == key) {
            m.second = std::move(v);
            return;
        }
    }
    members_.emplace_back(key, std::move(v));
}

// Types are compared before contents, so the integer 1 and the real 1.0 differ. Objects compare
// member by member in order: the same members in another order are not equal.
bool Value::operator==(const Value& o) const
{
    if (type_ != o.type_)
        return false;
    switch (type_) {
    case Type::Null: return true;
    case Type::Bool: return b_ == o.b_;
    case Type::Int: return i_ == o.i_;
    case Type::UInt: return u_ == o.u_;
    case Type::Double:
        // Equal when written the same: NaN matches NaN, 0.0 differs from -0.0.
        if (std::isnan(d_) || std::isnan(o.d_))
            return std::isnan(d_) && std::isnan(o.d_);
        return d_ == o.d_ && std::signbit(d_) == std::signbit(o.d_);
    case Type::String: return s_ == o.s_;
    case Type::Array: return items_ == o.items_;
    case Type::Object: return members_ == o.members_;
    }
    return false;
}

// ---------------------------------------------------------------- reading

struct ValueAccess {
    // Takes over a finished list in one step. Building an object through set() would scan the
    // earlier members for each new key, which takes quadratic time on a large object.
    static void set_members(Value& v, std::vector<std::pair<QString, Value>> members)
    {
        v.members_ = std::move(members);
    }
};

namespace {

// Values are built, compared, written and destroyed recursively: bound the depth.

// Builds Values from reader events on an explicit stack, so the nesting
// depth costs heap, not call stack.
class Builder {
public:
    // max_values is a budget for the whole document, shared by scalars and containers at all
    // levels. A handler that returns false makes the reader stop with a termination error.
    explicit Builder(size_t max_values) : values_left_(max_values) {}

    bool Null() { return add(Value::null()); }
    bool Bool(bool b) { return add(Value::boolean(b)); }
    bool Int(int i) { return add(Value::integer(i)); }
    bool Uint(unsigned u) { return add(Value::integer(u)); }
    bool Int64(int64_t i) { return add(Value::integer(i)); }
    bool Uint64(uint64_t u)
    {
        // Keeps one type per number: 9223372036854775807 still becomes an Int, and
        // 9223372036854775808 is the first to become a UInt. Without this, equal numbers could
        // compare as different.
        if (u <= static_cast<uint64_t>(INT64_MAX))
            return add(Value::integer(static_cast<int64_t>(u)));
        return add(Value::uinteger(u));
    }
    bool Double(double d) { return add(Value::real(d)); }
    // The reader calls this only when told to deliver numbers as strings, a flag parse_value()
    // does not set.
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return false; }
    bool String(const char* s, rapidjson::SizeType len, bool)
    {
        return add(Value::string(QString::fromUtf8(s, static_cast<qsizetype>(len))));
    }
    bool StartObject() { return open(Value::object()); }
    bool Key(const char* s, rapidjson::SizeType len, bool)
    {
        // The key waits in the open object's frame until attach() receives its value. Nested
        // containers have frames of their own, so they cannot overwrite it.
        stack_.back().key = QString::fromUtf8(s, static_cast<qsizetype>(len));
        return true;
    }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(Value::array()); }
    bool EndArray(rapidjson::SizeType) { return close(); }

    // Moves the tree out, so call it once, and only after a successful parse.
    Value take_root() { return std::move(root_); }
    bool too_deep() const { return too_deep_; }
    bool too_many() const { return too_many_; }

private:
    // One container that is still open. Array items go straight into value; object members gather
    // in members and reach value when close() runs.
    struct Frame {
        Value value;
        QString key;
        // Member positions, so duplicate keys cost no scan of the object.
        QHash<QString, size_t> positions;
        std::vector<std::pair<QString, Value>> members;
    };

    // Each value costs a hundred bytes or more however short its text.
    bool count()
    {
        // Tested before the decrement, so a budget of 3 admits exactly three values and fails on
        // the fourth.
        if (values_left_ == 0) {
            too_many_ = true;
            return false;
        }
        --values_left_;
        return true;
    }

    // A container is counted here, when it starts, and not again when it ends. Exactly
    // MAX_JSON_DEPTH containers may be open at once; the next one fails.
    bool open(Value v)
    {
        if (!count())
            return false;
        if (stack_.size() >= size_t(verse::MAX_JSON_DEPTH)) {
            too_deep_ = true;
            return false;
        }
        stack_.push_back(Frame{std::move(v), QString(), {}, {}});
        return true;
    }

    bool close()
    {
        // The frame must leave the stack before attach() runs, since attach() adds to whatever is
        // on top, which is then the parent.
        Frame f = std::move(stack_.back());
        stack_.pop_back();
        if (f.value.is_object())
            ValueAccess::set_members(f.value, std::move(f.members));
        return attach(std::move(f.value));
    }

    bool add(Value v) { return count() && attach(std::move(v)); }

    bool attach(Value v)
    {
        // No open container means that this value is the document's root.
        if (stack_.empty()) {
            root_ = std::move(v);
            return true;
        }
        Frame& f = stack_.back();
        if (f.value.is_object()) {
            // A repeated member keeps its first position and takes its last value.
            auto it = f.positions.constFind(f.key);
            if (it != f.positions.constEnd()) {
                // For {"a":1,"b":2,"a":3}, the third member finds position 0 and overwrites it,
                // giving a = 3, b = 2.
                f.members[*it].second = std::move(v);
            } else {
                // The size before the append is the new member's index, so this line must come
                // first.
                f.positions.insert(f.key, f.members.size());
                f.members.emplace_back(f.key, std::move(v));
            }
        } else {
            f.value.push_back(std::move(v));
        }
        return true;
    }

    std::vector<Frame> stack_;
    Value root_;
    bool too_deep_ = false;
    size_t values_left_;
    bool too_many_ = false;
};

// The reader reports both limits as the same termination error; the two flags tell them apart.
// root is filled only when result is a success.
struct ParseAttempt {
    rapidjson::ParseResult result;
    bool too_deep = false;
    bool too_many = false;
    Value root;
};

ParseAttempt parse_value(const char* data, size_t size, size_t max_values)
{
    // The iterative flag keeps the reader itself from recursing on nested input. NaN and
    // infinities are accepted because put_real() writes them, invalid UTF-8 is refused, and full
    // precision is needed for put_real()'s shortest digits to give back the same double.
    constexpr unsigned flags = rapidjson::kParseIterativeFlag | rapidjson::kParseNanAndInfFlag |
                               rapidjson::kParseValidateEncodingFlag |
                               rapidjson::kParseFullPrecisionFlag;
    rapidjson::MemoryStream stream(data, size);
    rapidjson::Reader reader;
    Builder builder(max_values);
    ParseAttempt attempt;
    attempt.result = reader.Parse<flags>(stream, builder);
    attempt.too_deep = builder.too_deep();
    attempt.too_many = builder.too_many();
    if (attempt.result)
        attempt.root = builder.take_root();
    return attempt;
}

ReadResult failure(const QString& message)
{
    ReadResult r;
    r.status = ReadResult::Status::Error;
    r.error = message;
    return r;
}

}  // namespace

ReadResult parse(const QByteArray& bytes, size_t max_values)
{
    // Tested apart from the parse so that the message names the mark.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return failure(QStringLiteral("The file starts with a byte-order mark (offset 0)."));
    // The reader takes a NUL byte for the end of the text, which would hide
    // whatever follows it; no valid JSON holds one.
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        return failure(QStringLiteral("Invalid NUL character (offset %1).").arg(nul));

    ParseAttempt attempt =
        parse_value(bytes.constData(), static_cast<size_t>(bytes.size()), max_values);
    // A literal such as 1e309 is valid JSON that the reader refuses: respelled
    // (as an infinity beyond a double's range), the text is parsed once more.
    std::optional<json_numbers::Respelled> respelled;
    // No other error leads to a second attempt. That attempt starts with a new Builder, so the
    // values counted in the first one do not use up its budget.
    if (attempt.result.Code() == rapidjson::kParseErrorNumberTooBig) {
        respelled =
            json_numbers::respell_big_numbers(bytes.constData(), static_cast<size_t>(bytes.size()));
        if (respelled)
            attempt = parse_value(respelled->text.data(), respelled->text.size(), max_values);
    }
    if (!attempt.result) {
        // Offsets name the file's own bytes.
        const size_t offset = respelled ? respelled->original_offset(attempt.result.Offset())
                                        : attempt.result.Offset();
        // The limits are tested first, because the reader's own text for a termination error would
        // not say which one was hit.
        if (attempt.too_many)
            return failure(
                QStringLiteral("More than %1 values (offset %2)").arg(max_values).arg(offset));
        if (attempt.too_deep)
            return failure(QStringLiteral("Nesting deeper than %1 levels (offset %2)")
                               .arg(verse::MAX_JSON_DEPTH)
                               .arg(offset));
        return failure(
            QStringLiteral("%1 (offset %2)")
                .arg(QString::fromUtf8(rapidjson::GetParseError_En(attempt.result.Code())))
                .arg(offset));
    }
    // A lone array or number is valid JSON, yet it has no named members to look up, so it is
    // refused.
    Value root = std::move(attempt.root);
    if (!root.is_object())
        return failure(QStringLiteral("The top level is not an object."));

    ReadResult r;
    r.status = ReadResult::Status::Ok;
    r.value = std::move(root);
    return r;
}

ReadResult read(const QString& path, size_t max_values)
{
    // Missing is a status of its own, so a caller can tell an absent file from one that exists but
    // cannot be used. A link whose target is gone also counts as missing.
    if (!QFile::exists(path)) {
        ReadResult r;
        r.status = ReadResult::Status::Missing;
        return r;
    }
    QByteArray bytes;
    QString error;
    if (!verse::read_regular_file(path, verse::MAX_SETTINGS_BYTES, &bytes, &error))
        return failure(error);
    return parse(bytes, max_values);
}

// ---------------------------------------------------------------- writing

namespace {

#ifdef Q_OS_WIN
constexpr const char* LINE_END = "\r\n";
#else
constexpr const char* LINE_END = "\n";
#endif

void put_hex4(QByteArray& out, unsigned unit)
{
    static const char digits[] = "0123456789abcdef";
    out += "\\u";
    out += digits[(unit >> 12) & 0xF];
    out += digits[(unit >> 8) & 0xF];
    out += digits[(unit >> 4) & 0xF];
    out += digits[unit & 0xF];
}

void put_string(QByteArray& out, const QString& s)
{
    out += '"';
    for (const QChar ch : s) {
        const char16_t u = ch.unicode();
        switch (u) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            // Only printable ASCII is copied as it is, so the output is plain ASCII and the cast
            // to char loses nothing.
            if (u < 0x20 || u >= 0x7F)
                put_hex4(out, u);
            else
                out += static_cast<char>(u);
        }
    }
    out += '"';
}

// The shortest text that reads back as the same double, laid out with a
// decimal point or an exponent so that it stays a real when read again.
void put_real(QByteArray& out, double d)
{
    // Standard JSON has no spelling for NaN or the infinities; these are the words the reader
    // takes with its NaN and infinity flag.
    if (std::isnan(d)) {
        out += "NaN";
        return;
    }
    if (std::isinf(d)) {
        out += d < 0 ? "-Infinity" : "Infinity";
        return;
    }
    // The longest result has 24 characters: a sign, 17 digits, a point and an exponent such as
    // e-308. The conversion therefore cannot run out of room.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    const std::string sci(buf, res.ptr);  // e.g. "-1.2345e+02"

    size_t pos = 0;
    bool negative = false;
    if (sci[pos] == '-') {
        negative = true;
        ++pos;
    }
    const size_t e = sci.find('e');
    // For -1.2345e+02 the digits are 12345 and the exponent is 2, so point is 3 and n is 5: the
    // point belongs after the third digit, giving -123.45.
    std::string digits;
    for (size_t i = pos; i < e; ++i)
        if (sci[i] != '.')
            digits += sci[i];
    const int exponent = std::stoi(sci.substr(e + 1));
    // Position of the decimal point relative to the digits.
    const int point = exponent + 1;
    const int n = static_cast<int>(digits.size());

    if (negative)
        out += '-';
    // Plain notation covers points from -3 to 16: 1e15 is written out in full with .0, while 1e16
    // has its point at 17 and becomes 1e+16.
    if (point > -4 && point <= 16) {
        if (point <= 0) {
            // 0.00012 has digits 12 and point -3, so three zeros go between "0." and the digits.
            out += "0.";
            out += std::string(static_cast<size_t>(-point), '0').c_str();
            out += digits.c_str();
        } else if (point >= n) {
            // 100 has the single digit 1 and point 3: two zeros fill up the integer part, and the
            // .0 keeps it from being read back as an integer. Zero takes this branch too, as 0.0
            // or -0.0.
            out += digits.c_str();
            out += std::string(static_cast<size_t>(point - n), '0').c_str();
            out += ".0";
        } else {
            out += digits.substr(0, static_cast<size_t>(point)).c_str();
            out += '.';
            out += digits.substr(static_cast<size_t>(point)).c_str();
        }
    } else {
        out += digits[0];
        // A single digit gets no point, since JSON requires a digit after one; the exponent alone
        // marks the number as a real.
        if (n > 1) {
            out += '.';
            out += digits.substr(1).c_str();
        }
        char exp[16];
        // The sign is printed separately, hence the absolute value. Two digits are a minimum, so
        // e-05 and e+308 both fit the format.
        std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out += exp;
    }
}

void indent(QByteArray& out, int level) { out += QByteArray(level * 2, ' '); }

// Writes v where the current line stands; the caller has already written the indentation and any
// key. level is the depth of v itself, and its children go one deeper. The recursion is as deep as
// the tree: parse() bounds that for what it reads, but nothing here checks a tree built in code.
void put_value(QByteArray& out, const Value& v, int level)
{
    switch (v.type()) {
    case Value::Type::Null: out += "null"; break;
    case Value::Type::Bool: out += v.as_bool() ? "true" : "false"; break;
    case Value::Type::Int: out += QByteArray::number(static_cast<qlonglong>(v.as_int())); break;
    case Value::Type::UInt: out += QByteArray::number(static_cast<qulonglong>(v.as_uint())); break;
    case Value::Type::Double: put_real(out, v.as_double()); break;
    case Value::Type::String: put_string(out, v.as_string()); break;
    case Value::Type::Array: {
        const auto& items = v.items();
        if (items.empty()) {
            out += "[]";
            break;
        }
        out += '[';
        for (size_t i = 0; i < items.size(); ++i) {
            // The comma goes before each item but the first, so none is left before the closing
            // bracket, which JSON forbids.
            out += i == 0 ? "" : ",";
            out += LINE_END;
            indent(out, level + 1);
            put_value(out, items[i], level + 1);
        }
        out += LINE_END;
        indent(out, level);
        out += ']';
        break;
    }
    case Value::Type::Object: {
        const auto& members = v.members();
        if (members.empty()) {
            out += "{}";
            break;
        }
        out += '{';
        // Members come out in stored order, not sorted.
        for (size_t i = 0; i < members.size(); ++i) {
            out += i == 0 ? "" : ",";
            out += LINE_END;
            indent(out, level + 1);
            put_string(out, members[i].first);
            out += ": ";
            put_value(out, members[i].second, level + 1);
        }
        out += LINE_END;
        indent(out, level);
        out += '}';
        break;
    }
    }
}

}  // namespace

QByteArray serialize(const Value& object)
{
    // The text ends at the last closing bracket, with no line end after it.
    QByteArray out;
    put_value(out, object, 0);
    return out;
}

bool write(const QString& path, const Value& object, QString* error)
{
    // The whole text is built in memory before the save begins.
    return save_file::save_to_file(path, serialize(object), error);
}

}  // namespace settings_file
