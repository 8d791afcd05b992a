// The reader behind every data file: RapidJSON, in place and windowed.
// Private to the verse library and its tests, benchmarks and fuzzers; the
// library's users go through verse_api.h.
#pragma once

#include <QString>

#include <cstddef>
#include <memory>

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

}  // namespace verse
