// Turning one SWORD verse entry (OSIS markup) into the text a reader sees,
// and SWORD's book names into the names readers write.
#pragma once

#include <QString>

#include <string>

namespace import {

struct VerseText {
    QString text;
    // The entry closed its book; whatever followed (a glossary, say) was dropped.
    bool book_ended = false;
};

// Markup is removed; notes, headings, psalm titles and speaker labels are left
// out; divine-name small caps come out in capitals. With keep_strongs every
// word tagged with Strong's numbers is followed by them, as in "God <H0430>".
VerseText osis_to_text(const std::string& raw, bool keep_strongs);

// osis_id is SWORD's OSIS book id ("1Sam"), long_name its English name
// ("I Samuel"); the result is the name as readers write it ("1 Samuel").
QString english_book_name(const QString& osis_id, const QString& long_name);

// The same name for a standard OSIS book id ("1John", "Ps" or "Psa", "Sir"),
// without a SWORD module; empty for an id that names no known book.
QString book_name_for_osis_id(const QString& osis_id);

}  // namespace import
