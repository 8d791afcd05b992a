// The verse update's pick without widgets: a random entry of the verse list,
// looked up in the translation, as the verse box shows it.
#pragma once

#include "core/random_index.h"
#include "verse/verse_api.h"

#include <optional>

class VersePick {
public:
    explicit VersePick(RandomIndex random = system_random_index());

    // A uniformly random entry of `messages` (repeats allowed), looked up;
    // none when the list holds no entries. An entry that does not resolve
    // shows "Passage not found" with its reference, or with "Unknown
    // reference" when it has none.
    std::optional<verse::VerseBoxText> next(const verse::VerseList& messages,
                                            const verse::Translation& translation) const;

private:
    RandomIndex random_index;
};
