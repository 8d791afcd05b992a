// Number literals that RapidJSON refuses as too big although they are valid
// JSON (1e309, -1e400, an integer of 400 digits): one linear pass respells
// them so that a second parse reads them, as infinities when they lie beyond
// the range of a double. Shared by every reader of the program's files.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace json_numbers {

struct Respelled {
    // One literal that was respelled: [from, to) in text, [original_from,
    // original_to) in the bytes given.
    struct Change {
        size_t from, to;
        size_t original_from, original_to;
    };
    std::string text;
    std::vector<Change> changes;  // in text order

    // Where an offset into text lies in the bytes given (the start of a
    // respelled literal for any offset inside one).
    size_t original_offset(size_t offset) const;
};

// The bytes with every such literal outside strings respelled: "Infinity" or
// "-Infinity" beyond a double's range, otherwise the shortest text of the same
// double. Nothing when no literal needs it. The bytes need not be valid JSON;
// only well-formed number literals are touched.
std::optional<Respelled> respell_big_numbers(const char* data, size_t size);

// The double of a literal the reader has checked against the JSON grammar
// (NaN, Infinity and -Infinity included), correctly rounded whatever the
// process locale says about decimal points. It need not be terminated, and
// an ordinary literal costs no allocation.
double to_double(const char* s, size_t n);

}  // namespace json_numbers
