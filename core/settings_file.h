// The settings file: an ordered JSON object read with RapidJSON and written
// in the program's own exact format (two-space indent, ASCII with lower-case
// \u escapes, no trailing line break). No widgets.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace settings_file {

// A JSON value that keeps member order and the integer/real distinction,
// so values carried along from the file are written back as they were read.
class Value {
public:
    enum class Type { Null, Bool, Int, UInt, Double, String, Array, Object };

    Value() = default;  // null
    static Value null() { return Value(); }
    static Value boolean(bool b);
    static Value integer(int64_t i);
    static Value uinteger(uint64_t u);
    static Value real(double d);
    static Value string(const QString& s);
    static Value array();
    static Value object();

    Type type() const { return type_; }
    bool is_null() const { return type_ == Type::Null; }
    bool is_object() const { return type_ == Type::Object; }
    bool is_string() const { return type_ == Type::String; }
    bool is_bool() const { return type_ == Type::Bool; }
    bool is_number() const
    {
        return type_ == Type::Int || type_ == Type::UInt || type_ == Type::Double;
    }

    bool as_bool() const { return b_; }
    int64_t as_int() const { return i_; }
    uint64_t as_uint() const { return u_; }
    double as_double() const;  // any number type
    const QString& as_string() const { return s_; }

    // Arrays
    const std::vector<Value>& items() const { return items_; }
    void push_back(Value v) { items_.push_back(std::move(v)); }

    // Objects: members in order. set() keeps an existing member's position
    // and replaces its value; a new member is appended.
    const std::vector<std::pair<QString, Value>>& members() const { return members_; }
    const Value* find(const QString& key) const;
    void set(const QString& key, Value v);

    // Python-like truthiness is not used anywhere; compare exactly.
    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

private:
    friend struct ValueAccess;  // the reader fills members it has already de-duplicated

    Type type_ = Type::Null;
    bool b_ = false;
    int64_t i_ = 0;
    uint64_t u_ = 0;
    double d_ = 0.0;
    QString s_;
    std::vector<Value> items_;
    std::vector<std::pair<QString, Value>> members_;
};

struct ReadResult {
    enum class Status { Ok, Missing, Error };
    Status status = Status::Missing;
    Value value;    // the parsed object when Ok
    QString error;  // a description when Error
};

// Parses settings text. A leading byte-order mark, invalid UTF-8, invalid
// JSON (NaN and Infinity are accepted), a top level that is not an object
// and more than max_values values in all are errors.
ReadResult parse(const QByteArray& bytes, size_t max_values = SIZE_MAX);
// Reads the file; Missing when it does not exist.
ReadResult read(const QString& path, size_t max_values = SIZE_MAX);

// The exact file format.
QByteArray serialize(const Value& object);

// Writes durably (see save_file.h): the file holds either the old or the
// new content, even after a full disk or a crash. False with a reason.
bool write(const QString& path, const Value& object, QString* error);

}  // namespace settings_file
