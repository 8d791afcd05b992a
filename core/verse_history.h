// The verses shown in this run, each with its picture, for stepping back and
// forward. Nothing is kept across runs.
#pragma once

#include "verse/verse_api.h"

#include <QString>

#include <deque>
#include <optional>

class VerseHistory {
public:
    static constexpr int CAPACITY = 50;

    struct Entry {
        verse::VerseBoxText box;
        // The picture's file name in the application directory; none when
        // no picture was shown with the verse.
        std::optional<QString> picture;
    };

    explicit VerseHistory(int capacity = CAPACITY);

    // A new verse goes at the end and becomes the shown one, wherever the
    // user had stepped to; beyond the capacity only the oldest is dropped.
    void append(Entry entry);

    // The picture the shown entry ended up with: a picture may come after
    // its verse, once the window has its size.
    void note_picture(const std::optional<QString>& picture);

    // The entry one step back or forward, which becomes the shown one;
    // none at either end, where the position stays.
    const Entry* back();
    const Entry* forward();

    bool can_go_back() const;
    bool can_go_forward() const;
    // None until a verse was appended.
    const Entry* current() const;
    int size() const { return int(entries.size()); }
    // The index of the shown entry, 0 the oldest; -1 while empty.
    int position() const { return shown; }

private:
    int capacity;
    std::deque<Entry> entries;
    int shown = -1;
};
