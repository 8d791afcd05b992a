/*
 * Moves the preferences between a JSON object and a State by looping over the key table, so
 * neither direction names a single preference. read() goes through take() for each key it finds,
 * written() through value_of(), its inverse. Store keeps the last State: load() fills it from
 * disk, and change() replaces it and merges it into the file's present content. load() comes
 * first, or change() compares with the defaults.
 */
#include "core/preferences_file.h"

#include <cstdio>

namespace preferences_file {

using preferences_keys::Key;
using preferences_keys::Kind;
using preferences_keys::PREFERENCE_KEYS;

namespace {

// Whether `value` is a form of `key`'s kind within its bound; if so, it is
// put into `state`.
bool take(const Key& key, const Value& value, State& state)
{
    // The kind tells which one of the key's member pointers is set; the others are null and must
    // not be followed.
    switch (key.kind) {
    case Kind::Flag:
        if (!value.is_bool())
            return false;
        state.*key.flag_field = value.as_bool();
        return true;
    case Kind::Number:
        // Reals and integers beyond 64 bits are no step of the size.
        if (value.type() != Value::Type::Int || !key.accepts(value.as_int()))
            return false;
        // Fits an int, as the accepted range runs between two ints.
        state.*key.number_field = int(value.as_int());
        return true;
    case Kind::Choice:
    case Kind::Colour:
    case Kind::Text:
        if (!value.is_string() || !key.accepts(value.as_string()))
            return false;
        state.*key.text_field = value.as_string();
        return true;
    case Kind::TextList: {
        // The count first: a list of a hundred thousand is refused unread.
        if (value.type() != Value::Type::Array || !key.accepts_count(value.items().size()))
            return false;
        // Built aside and moved in whole: one bad item refuses the list and leaves the member of
        // state untouched.
        QStringList list;
        list.reserve(qsizetype(value.items().size()));
        for (const Value& item : value.items()) {
            if (!item.is_string() || !key.accepts_item(item.as_string()))
                return false;
            list << item.as_string();
        }
        state.*key.list_field = std::move(list);
        return true;
    }
    }
    return false;
}

Value value_of(const Key& key, const State& state)
{
    switch (key.kind) {
    case Kind::Flag: return Value::boolean(state.*key.flag_field);
    case Kind::Number: return Value::integer(state.*key.number_field);
    case Kind::Choice:
    case Kind::Colour:
    case Kind::Text: return Value::string(state.*key.text_field);
    case Kind::TextList: {
        Value list = Value::array();
        for (const QString& item : state.*key.list_field)
            list.push_back(Value::string(item));
        return list;
    }
    }
    return Value();
}

void print(const char* what, const QString& error)
{
    std::printf("%s%s\n", what, qPrintable(error));
    std::fflush(stdout);
}

}  // namespace

State read(const Value& object)
{
    State state;
    if (!object.is_object())
        return state;
    // The table drives the loop, so unknown members are passed over. take()'s result is not
    // needed: a refused value leaves the default.
    for (const Key& key : PREFERENCE_KEYS)
        if (const Value* value = object.find(key.key()))
            take(key, *value, state);
    return state;
}

Value written(const Value& existing, const State& state)
{
    Value object = existing.is_object() ? existing : Value::object();
    for (const Key& key : PREFERENCE_KEYS)
        object.set(key.key(), value_of(key, state));
    return object;
}

Store::Store(const QString& path) : path_(path) {}

const State& Store::load()
{
    const settings_file::ReadResult file = settings_file::read(path_, MAX_VALUES);
    switch (file.status) {
    case settings_file::ReadResult::Status::Ok: state_ = read(file.value); break;
    case settings_file::ReadResult::Status::Missing: state_ = State(); break;
    case settings_file::ReadResult::Status::Error:
        state_ = State();
        print("Error loading preferences: ", file.error);
        break;
    }
    return state_;
}

void Store::change(const State& next)
{
    if (next == state_)
        return;
    // Before the write, so that the new state holds for this run even when the file cannot be
    // written.
    state_ = next;
    // Read again, so that members another program wrote since are kept too.
    const settings_file::ReadResult file = settings_file::read(path_, MAX_VALUES);
    // A missing or unreadable file counts as empty, and the new one then holds the table's members
    // alone.
    const Value existing =
        file.status == settings_file::ReadResult::Status::Ok ? file.value : Value::object();
    QString error;
    if (!settings_file::write(path_, written(existing, state_), &error))
        print("Error saving preferences: ", error);
}

}  // namespace preferences_file
