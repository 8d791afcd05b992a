// preferences.json, the second settings file: read into a preferences_keys
// State over its key table, and written whole through the durable write on
// every change, keeping the members the table does not know. No widgets.
#pragma once

#include "core/preferences_keys.h"
#include "core/settings_file.h"

#include <QString>

namespace preferences_file {

using preferences_keys::State;
using settings_file::Value;

// The most values a file may hold: the lists at their longest many times
// over, and still a few tens of megabytes once read.
inline constexpr size_t MAX_VALUES = 250000;

// The table's members of a file's object: each one the table accepts, and
// the default for one absent, of another type or beyond its bound.
State read(const Value& object);
// `existing` (an empty object unless it is one) with each of the table's
// members set from `state`: a member keeps its place, a new one is appended
// in the table's order, and every other member stays as it was.
Value written(const Value& existing, const State& state);

// preferences.json at one path. Failures print one line to standard output,
// "Error loading preferences: " or "Error saving preferences: " and the
// reason, and never stop the program.
class Store {
public:
    explicit Store(const QString& path);

    const QString& path() const { return path_; }
    const State& state() const { return state_; }

    // The file's preferences; every default for a file that is missing
    // (nothing is written until a change) or cannot be read, which is left
    // as it is until then.
    const State& load();
    // `next` becomes the state, and when it differs the file is written
    // over what it holds now.
    void change(const State& next);

private:
    QString path_;
    State state_;
};

}  // namespace preferences_file
