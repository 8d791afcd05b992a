/*
 * Draws one index, takes that entry's trimmed text as the reference and turns its lookup into box
 * text.
 */
#include "core/verse_pick.h"

VersePick::VersePick(RandomIndex random) : random_index(std::move(random)) {}

std::optional<verse::VerseBoxText> VersePick::next(const verse::VerseList& messages,
                                                   const verse::Translation& translation) const
{
    const size_t count = messages.size();
    // Leaves before the draw, so random_index is never asked to choose among zero entries.
    if (count == 0)
        return std::nullopt;
    const auto pick = static_cast<size_t>(random_index(static_cast<qsizetype>(count)));
    const QString verse_ref = messages.entry_text(pick).trimmed();
    return verse::verse_box_text(verse::lookup_entry(translation, verse_ref), verse_ref);
}
