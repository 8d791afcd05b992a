/*
 * Keeps a bounded run of entries and the index shown; append moves the index to the end, back and
 * forward step it.
 */
#include "core/verse_history.h"

#include <algorithm>
#include <utility>

// At least 1, so append never drops the entry it has just added.
VerseHistory::VerseHistory(int capacity_) : capacity(std::max(1, capacity_)) {}

void VerseHistory::append(Entry entry)
{
    entries.push_back(std::move(entry));
    while (int(entries.size()) > capacity)
        entries.pop_front();
    // Set after the trimming, which shifts the indices: at capacity 50 the 51st entry gets 49, not
    // 50.
    shown = int(entries.size()) - 1;
}

void VerseHistory::note_picture(const std::optional<QString>& picture)
{
    if (shown >= 0)
        entries[size_t(shown)].picture = picture;
}

const VerseHistory::Entry* VerseHistory::back()
{
    if (!can_go_back())
        return nullptr;
    return &entries[size_t(--shown)];
}

const VerseHistory::Entry* VerseHistory::forward()
{
    if (!can_go_forward())
        return nullptr;
    return &entries[size_t(++shown)];
}

bool VerseHistory::can_go_back() const { return shown > 0; }

bool VerseHistory::can_go_forward() const { return shown >= 0 && shown + 1 < size(); }

const VerseHistory::Entry* VerseHistory::current() const
{
    return shown < 0 ? nullptr : &entries[size_t(shown)];
}
