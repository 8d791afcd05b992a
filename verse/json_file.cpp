// Reading data files: RapidJSON with NaN/Infinity, encoding validation and
// full precision, a depth bound, and first-position/last-value duplicate keys.
#include "verse/json_file.h"
#include "verse/json_depth.h"

#include "verse/json_numbers.h"
#include "verse/regular_file.h"
#include "verse/utf8_check.h"

#include <QDir>
#include <QFile>

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#ifndef NALEMI_VERSE_WINDOW
#define NALEMI_VERSE_WINDOW (256 * 1024)
#endif

namespace verse {

namespace {

// Numbers arrive as text and are converted by the handler: RapidJSON 1.1.0's
// full-precision path turns 0e40 into -2.4e229. Encoding is checked by
// Utf8Check before the reader sees the bytes, which is several times faster
// than kParseValidateEncodingFlag and rejects the same inputs.
constexpr unsigned kParseFlags = rapidjson::kParseNanAndInfFlag |
                                 rapidjson::kParseFullPrecisionFlag |
                                 rapidjson::kParseNumbersAsStringsFlag;
constexpr size_t CHUNK_CAPACITY = 64 * 1024;

// Builds the value as written beside the document, for the verse editor.
// Number literals are taken as they stand, and a literal that was respelled
// for a second parse as it stood in the original bytes.
class Recorder {
public:
    Recorder(WrittenJson& root, const rapidjson::MemoryStream& in,
             const json_numbers::Respelled* respelled, const char* original)
        : root_(root), in_(in), respelled_(respelled), original_(original)
    {
    }
    void scalar(WrittenJson::Kind kind) { add(kind); }
    void string(const char* s, size_t n)
    {
        add(WrittenJson::Kind::String).text = QByteArray(s, qsizetype(n));
    }
    void number(const char* s, size_t n)
    {
        QByteArray& text = add(WrittenJson::Kind::Number).text;
        if (const json_numbers::Respelled::Change* change = respelled_here())
            text = QByteArray(original_ + change->original_from,
                              qsizetype(change->original_to - change->original_from));
        else
            text = QByteArray(s, qsizetype(n));
    }
    void key(const char* s, size_t n) { name_ = QByteArray(s, qsizetype(n)); }
    void start(WrittenJson::Kind kind) { open_.push_back(&add(kind)); }
    void end() { open_.pop_back(); }

private:
    // A container stays where it is while open: only its own items grow.
    WrittenJson& add(WrittenJson::Kind kind)
    {
        WrittenJson* value = &root_;
        if (!open_.empty()) {
            WrittenJson& parent = *open_.back();
            if (parent.kind == WrittenJson::Kind::Object)
                parent.names.push_back(std::move(name_));
            parent.items.emplace_back();
            value = &parent.items.back();
        }
        value->kind = kind;
        return *value;
    }
    // The respelled literal that ends where the reader stands, if any.
    const json_numbers::Respelled::Change* respelled_here()
    {
        if (!respelled_)
            return nullptr;
        const size_t at = in_.Tell();
        const auto& changes = respelled_->changes;
        while (next_change_ < changes.size() && changes[next_change_].to < at)
            ++next_change_;
        return next_change_ < changes.size() && changes[next_change_].to == at
                   ? &changes[next_change_]
                   : nullptr;
    }
    WrittenJson& root_;
    const rapidjson::MemoryStream& in_;
    const json_numbers::Respelled* respelled_;
    const char* original_;
    size_t next_change_ = 0;
    std::vector<WrittenJson*> open_;
    QByteArray name_;
};

// Forwards SAX events to the document (and the recorder, if any), refusing
// nesting beyond MAX_JSON_DEPTH so that neither the parser nor any later walk
// can run out of stack.
class Window;

class DepthLimitedHandler {
public:
    explicit DepthLimitedHandler(rapidjson::Document& doc, Window* window = nullptr,
                                 Recorder* recorder = nullptr)
        : doc_(doc), window_(window), rec_(recorder)
    {
    }
    bool too_deep() const { return depth_ > MAX_JSON_DEPTH; }
    bool Null()
    {
        if (rec_)
            rec_->scalar(WrittenJson::Kind::Null);
        return doc_.Null();
    }
    bool Bool(bool b)
    {
        if (rec_)
            rec_->scalar(b ? WrittenJson::Kind::True : WrittenJson::Kind::False);
        return doc_.Bool(b);
    }
    bool Int(int i) { return doc_.Int(i); }
    bool Uint(unsigned i) { return doc_.Uint(i); }
    bool Int64(int64_t i) { return doc_.Int64(i); }
    bool Uint64(uint64_t i) { return doc_.Uint64(i); }
    bool Double(double d) { return doc_.Double(d); }
    // s is a number the reader has already checked against the JSON grammar
    // (with NaN, Infinity and -Infinity); parsed in place it is not terminated.
    bool RawNumber(const char* s, rapidjson::SizeType n, bool)
    {
        if (rec_)
            rec_->number(s, n);
        const std::string_view text(s, n);
        if (text.find_first_of(".eEIN") == std::string_view::npos) {
            // Integers keep RapidJSON's types while they fit 64 bits.
            const char* end = s + n;
            if (text[0] == '-') {
                int64_t v = 0;
                auto [stop, ec] = std::from_chars(s, end, v);
                if (ec == std::errc() && stop == end)
                    return doc_.Int64(v);
            } else {
                uint64_t v = 0;
                auto [stop, ec] = std::from_chars(s, end, v);
                if (ec == std::errc() && stop == end)
                    return doc_.Uint64(v);
            }
        }
        return doc_.Double(json_numbers::to_double(s, n));
    }
    // Always copied: text parsed in place lives in a window that moves on.
    bool String(const char* s, rapidjson::SizeType n, bool)
    {
        if (rec_)
            rec_->string(s, n);
        return doc_.String(s, n, true);
    }
    bool Key(const char* s, rapidjson::SizeType n, bool)
    {
        if (rec_)
            rec_->key(s, n);
        return doc_.Key(s, n, true);
    }
    bool StartObject() { return enter(WrittenJson::Kind::Object) && doc_.StartObject(); }
    bool EndObject(rapidjson::SizeType n);
    bool StartArray() { return enter(WrittenJson::Kind::Array) && doc_.StartArray(); }
    bool EndArray(rapidjson::SizeType n);

private:
    bool enter(WrittenJson::Kind kind)
    {
        if (++depth_ > MAX_JSON_DEPTH)
            return false;
        if (rec_)
            rec_->start(kind);
        return true;
    }
    rapidjson::Document& doc_;
    Window* window_;
    Recorder* rec_;
    int depth_ = 0;
};

// Byte stream over a FILE*, read in chunks so that the file is never held
// whole in memory beside its document. Invalid UTF-8 ends the stream early,
// which the caller sees as bytes left unread.
class FileStream {
public:
    using Ch = char;
    explicit FileStream(FILE* fp) : fp_(fp) { fill(); }
    Ch Peek() const { return *cur_; }  // the NUL after the chunk ends the text
    Ch Take()
    {
        if (cur_ == end_)
            return '\0';
        Ch c = *cur_++;
        if (cur_ == end_)
            fill();
        return c;
    }
    size_t Tell() const { return before_ + size_t(cur_ - buf_); }
    bool failed() const { return failed_; }
    // True when every byte of the file has been consumed and checked.
    bool at_end() const { return cur_ == end_ && eof_ && check_.complete(); }

    Ch* PutBegin() { return nullptr; }
    void Put(Ch) {}
    void Flush() {}
    size_t PutEnd(Ch*) { return 0; }

private:
    void fill()
    {
        before_ += size_t(end_ - buf_);
        cur_ = end_ = buf_;
        *end_ = '\0';
        if (eof_)
            return;
        size_t n = std::fread(buf_, 1, CHUNK, fp_);
        if (n < CHUNK) {
            eof_ = true;
            if (std::ferror(fp_))
                failed_ = true;
        }
        if (!check_.feed(reinterpret_cast<const unsigned char*>(buf_), n)) {
            n = 0;
            eof_ = true;
            failed_ = true;
        }
        end_ = buf_ + n;
        *end_ = '\0';
    }
    static constexpr size_t CHUNK = 64 * 1024;
    FILE* fp_;
    char buf_[CHUNK + 1];
    char* cur_ = buf_;
    char* end_ = buf_;
    size_t before_ = 0;
    Utf8Check check_;
    bool eof_ = false;
    bool failed_ = false;
};

// The file parsed in place through a window of WINDOW bytes, so that the
// reader's fast in-place string scanning serves without the whole file in
// memory. The window moves on only between values (at the end of an object
// or array), when nothing the reader holds points into it; a stretch longer
// than half a window without one starves the reader, and the caller then
// parses the whole file at once.
class Window {
public:
    explicit Window(FILE* fp) : fp_(fp), buf_(new char[WINDOW + PADDING]) { fill(); }

    rapidjson::InsituStringStream& stream() { return is_; }
    bool failed() const { return failed_; }
    bool starved() const { return !eof_; }
    // True when the reader stopped at the end of the file, every byte checked.
    bool at_end() const { return eof_ && check_.complete() && is_.src_ == buf_.get() + filled_; }
    // Part of a byte-order mark has already failed the UTF-8 check.
    void skip_bom()
    {
        if (filled_ >= 3 && std::memcmp(buf_.get(), "\xEF\xBB\xBF", 3) == 0)
            is_.src_ += 3;
    }

    void move_on()
    {
        const size_t consumed = size_t(is_.src_ - buf_.get());
        if (eof_ || consumed < WINDOW / 2)
            return;
        filled_ -= consumed;
        std::memmove(buf_.get(), is_.src_, filled_);
        fill();
    }

private:
    void fill()
    {
        if (!eof_) {
            const size_t n = std::fread(buf_.get() + filled_, 1, WINDOW - filled_, fp_);
            if (filled_ + n < WINDOW)
                eof_ = true;
            if (std::ferror(fp_))
                failed_ = true;
            if (!check_.feed(reinterpret_cast<const unsigned char*>(buf_.get() + filled_), n)) {
                // Invalid UTF-8 ends the text here, which fails the parse.
                failed_ = true;
                eof_ = true;
            } else {
                filled_ += n;
            }
        }
        // The reader's vector scans may look up to 15 bytes past the NUL.
        std::memset(buf_.get() + filled_, 0, PADDING);
        is_.src_ = is_.head_ = buf_.get();
        is_.dst_ = nullptr;
    }

    static constexpr size_t WINDOW = NALEMI_VERSE_WINDOW;
    static constexpr size_t PADDING = 32;
    FILE* fp_;
    std::unique_ptr<char[]> buf_;
    size_t filled_ = 0;
    rapidjson::InsituStringStream is_{nullptr};
    Utf8Check check_;
    bool eof_ = false;
    bool failed_ = false;
};

bool DepthLimitedHandler::EndObject(rapidjson::SizeType n)
{
    --depth_;
    if (rec_)
        rec_->end();
    if (!doc_.EndObject(n))
        return false;
    if (window_)
        window_->move_on();
    return true;
}

bool DepthLimitedHandler::EndArray(rapidjson::SizeType n)
{
    --depth_;
    if (rec_)
        rec_->end();
    if (!doc_.EndArray(n))
        return false;
    if (window_)
        window_->move_on();
    return true;
}

bool same_name(const rapidjson::Value& a, const rapidjson::Value& b)
{
    return a.GetStringLength() == b.GetStringLength() &&
           std::memcmp(a.GetString(), b.GetString(), a.GetStringLength()) == 0;
}

// A name that occurs twice keeps its first position and takes its last value.
void merge_duplicate_members(rapidjson::Value& object)
{
    const rapidjson::SizeType n = object.MemberCount();
    if (n < 2)
        return;
    auto* m = &*object.MemberBegin();

    // Small objects (every object of a translation) are checked pairwise.
    bool any = false;
    if (n <= 16) {
        for (rapidjson::SizeType i = 1; i < n && !any; ++i)
            for (rapidjson::SizeType j = 0; j < i; ++j)
                if (same_name(m[i].name, m[j].name)) {
                    any = true;
                    break;
                }
        if (!any)
            return;
    }

    std::unordered_map<std::string_view, rapidjson::SizeType> first;
    first.reserve(n);
    rapidjson::SizeType kept = 0;
    for (rapidjson::SizeType r = 0; r < n; ++r) {
        std::string_view key(m[r].name.GetString(), m[r].name.GetStringLength());
        auto it = first.find(key);
        if (it != first.end()) {
            m[it->second].value.Swap(m[r].value);
            continue;
        }
        if (kept != r) {
            m[kept].name.Swap(m[r].name);
            m[kept].value.Swap(m[r].value);
        }
        // The key must view the name at its final place.
        first.emplace(std::string_view(m[kept].name.GetString(), m[kept].name.GetStringLength()),
                      kept);
        ++kept;
    }
    if (kept < n)
        object.EraseMember(object.MemberBegin() + kept, object.MemberEnd());
}

void merge_duplicates_everywhere(rapidjson::Value& root)
{
    std::vector<rapidjson::Value*> todo{&root};
    while (!todo.empty()) {
        rapidjson::Value* v = todo.back();
        todo.pop_back();
        if (v->IsObject()) {
            merge_duplicate_members(*v);
            for (auto& mem : v->GetObject())
                if (mem.value.IsObject() || mem.value.IsArray())
                    todo.push_back(&mem.value);
        } else if (v->IsArray()) {
            for (auto& e : v->GetArray())
                if (e.IsObject() || e.IsArray())
                    todo.push_back(&e);
        }
    }
}

}  // namespace

struct JsonFile::Impl {
    rapidjson::MemoryPoolAllocator<> pool{CHUNK_CAPACITY};
    rapidjson::Document doc{&pool};
    bool loaded = false;
    // The last parse met a number literal the reader refuses as too big.
    bool number_too_big = false;
    // How the last parse ended.
    rapidjson::ParseResult result;
    bool too_deep = false;

    explicit Impl(Default def) { set_default(def); }
    void set_default(Default def)
    {
        if (def == Default::EmptyList)
            doc.SetArray();
        else
            doc.SetObject();
        loaded = false;
    }

    // Parses a whole stream; anything left after the value (an embedded NUL
    // would otherwise end the text early) makes it invalid.
    template <unsigned flags = kParseFlags, typename Stream, typename AtEnd>
    void parse(Stream& in, Default def, AtEnd at_end, Window* window = nullptr,
               Recorder* recorder = nullptr)
    {
        bool ok = false;
        // Populate hands the generator the document, whose handler stack then
        // receives the value exactly as Document::ParseStream would.
        auto generate = [&](rapidjson::Document& target) {
            DepthLimitedHandler handler(target, window, recorder);
            rapidjson::Reader reader;
            result = reader.Parse<flags>(in, handler);
            number_too_big = result.Code() == rapidjson::kParseErrorNumberTooBig;
            too_deep = handler.too_deep();
            ok = !result.IsError() && at_end();
            return ok;
        };
        doc.Populate(generate);
        if (ok) {
            merge_duplicates_everywhere(doc);
            loaded = true;
        } else {
            set_default(def);
            pool.Clear();
        }
    }

    void parse_memory(const char* data, size_t length, Default def)
    {
        Utf8Check check;
        if (!check.feed(reinterpret_cast<const unsigned char*>(data), length) || !check.complete())
            return;
        rapidjson::MemoryStream in(data, length);
        parse(in, def, [&] { return in.Tell() == length; });
    }

    // A literal such as 1e309 is valid JSON that the reader refuses: respelled
    // (as an infinity beyond a double's range), the text is parsed once more.
    void parse_respelled(const char* data, size_t length, Default def)
    {
        if (const auto respelled = json_numbers::respell_big_numbers(data, length))
            parse_memory(respelled->text.data(), respelled->text.size(), def);
    }

    // parse_memory with the reader checking the encoding, recording the value
    // as written; where the reader stopped goes to *stop. The Utf8Check
    // refuses the same bytes, only without saying where.
    void parse_written(const char* data, size_t length, Default def, WrittenJson* written,
                       const json_numbers::Respelled* respelled, const char* original, size_t* stop)
    {
        *written = WrittenJson();
        rapidjson::MemoryStream in(data, length);
        Recorder recorder(*written, in, respelled, original);
        parse<kParseFlags | rapidjson::kParseValidateEncodingFlag>(
            in, def, [&] { return in.Tell() == length; }, nullptr, &recorder);
        *stop = in.Tell();
    }
};

JsonFile::JsonFile() : d(std::make_unique<Impl>(Default::EmptyObject)) {}
JsonFile::JsonFile(Default def) : d(std::make_unique<Impl>(def)) {}
JsonFile::JsonFile(JsonFile&&) noexcept = default;
JsonFile& JsonFile::operator=(JsonFile&&) noexcept = default;
JsonFile::~JsonFile() = default;

const rapidjson::Value& JsonFile::root() const
{
    static const rapidjson::Value empty_object(rapidjson::kObjectType);
    return d ? static_cast<const rapidjson::Value&>(d->doc) : empty_object;
}

bool JsonFile::loaded() const { return d && d->loaded; }

JsonFile JsonFile::parse(const char* data, size_t length, Default def)
{
    JsonFile file(def);
    if (!data)
        return file;
    if (length >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) {
        data += 3;
        length -= 3;
    }
    file.d->parse_memory(data, length, def);
    if (file.d->number_too_big)
        file.d->parse_respelled(data, length, def);
    return file;
}

JsonFile JsonFile::parse_as_written(const char* data, size_t length, Default def,
                                    WrittenJson* written, Fault* fault)
{
    JsonFile file(def);
    *fault = Fault();
    *written = WrittenJson();
    if (!data) {
        data = "";
        length = 0;
    }
    const size_t bom = length >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    data += bom;
    length -= bom;
    size_t stop = 0;
    file.d->parse_written(data, length, def, written, nullptr, data, &stop);
    std::optional<json_numbers::Respelled> respelled;
    if (!file.loaded() && file.d->number_too_big) {
        respelled = json_numbers::respell_big_numbers(data, length);
        if (respelled)
            file.d->parse_written(respelled->text.data(), respelled->text.size(), def, written,
                                  &*respelled, data, &stop);
    }
    if (file.loaded())
        return file;
    const auto original = [&](size_t offset) {
        return (respelled ? respelled->original_offset(offset) : offset) + bom;
    };
    const rapidjson::ParseResult& result = file.d->result;
    if (result.IsError()) {
        fault->code = result.Code();
        fault->offset = original(result.Offset());
        fault->too_deep = file.d->too_deep;
    } else {
        fault->trailing = true;
        fault->offset = original(stop);
    }
    *written = WrittenJson();
    return file;
}

JsonFile load_json_file(const QString& base_dir, const QString& filename, JsonFile::Default def)
{
    JsonFile file(def);
    // A FIFO or a device in the file's place counts as unreadable.
    const int fd = open_regular_file(QDir(base_dir).filePath(filename), MAX_DATA_FILE_BYTES);
    if (fd < 0)
        return file;
    FILE* fp = fdopen(fd, "rb");
    if (!fp) {
        close(fd);
        return file;
    }
    bool starved = false;
    {
        Window window(fp);
        window.skip_bom();
        file.d->parse<kParseFlags | rapidjson::kParseInsituFlag>(
            window.stream(), def, [&] { return window.at_end() && !window.failed(); }, &window);
        starved = !file.loaded() && !window.failed() && window.starved();
    }
    if (starved && std::fseek(fp, 0, SEEK_SET) == 0) {
        // Rare shapes (a text longer than half the window, a long run of
        // scalars): the whole file through the chunked reader.
        auto in = std::make_unique<FileStream>(fp);
        size_t n = 0;
        while (n < 3 && in->Peek() == "\xEF\xBB\xBF"[n]) {
            in->Take();
            ++n;
        }
        if (n == 0 || n == 3)
            file.d->parse(*in, def, [&] { return in->at_end() && !in->failed(); });
    }
    if (!file.loaded() && file.d->number_too_big && std::fseek(fp, 0, SEEK_SET) == 0) {
        // Rarer still: the whole file in memory, once, to respell its numbers.
        std::string bytes;
        char chunk[64 * 1024];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, fp)) > 0)
            bytes.append(chunk, n);
        if (!std::ferror(fp)) {
            const size_t bom = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
            file.d->parse_respelled(bytes.data() + bom, bytes.size() - bom, def);
        }
    }
    std::fclose(fp);
    return file;
}

}  // namespace verse
