// How deeply the program's JSON files may nest. Every reader refuses deeper
// files (verse lists and translations, settings.json, the verse editor's
// list): what it builds is compared, written and destroyed recursively.
#pragma once

namespace verse {

constexpr int MAX_JSON_DEPTH = 512;

}  // namespace verse
