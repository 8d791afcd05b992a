// How deeply the program's JSON files may nest. Every reader refuses deeper
// files (the verse library's, which the verse editor reads through too, and
// settings.json's): what it builds is compared, written and destroyed
// recursively.
#pragma once

namespace verse {

constexpr int MAX_JSON_DEPTH = 512;

}  // namespace verse
