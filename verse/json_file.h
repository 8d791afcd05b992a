// The reader behind every data file: RapidJSON, in place and windowed.
// Private to the verse library and its tests, benchmarks and fuzzers; the
// library's users go through verse_api.h.
#pragma once

#include "verse/verse_api.h"

#include <QString>

#include <cstddef>
#include <memory>

#include <rapidjson/document.h>
#include <rapidjson/error/error.h>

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

    // Where and why parse_as_written failed.
    struct Fault {
        rapidjson::ParseErrorCode code = rapidjson::kParseErrorNone;
        size_t offset = 0;      // into the bytes given, a leading BOM included
        bool too_deep = false;  // beyond MAX_JSON_DEPTH, at offset
        bool trailing = false;  // the value ended early (at a NUL byte) at offset
    };
    // parse, which also keeps the value as written in *written, or says in
    // *fault where the bytes fail. The reader checks the encoding itself, so
    // that an invalid byte has its place; it refuses what parse refuses.
    static JsonFile parse_as_written(const char* data, size_t length, Default def,
                                     WrittenJson* written, Fault* fault);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    friend JsonFile load_json_file(const QString&, const QString&, Default);
};

// Reads base_dir/filename. Unreadable, invalid UTF-8 or invalid JSON gives def.
JsonFile load_json_file(const QString& base_dir, const QString& filename,
                        JsonFile::Default def = JsonFile::Default::EmptyObject);

}  // namespace verse
