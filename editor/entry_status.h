// Whether a verse entry resolves in a translation, and if not, why.
#pragma once

#include <QString>

namespace verse {
class Translation;
}

enum class EntryStatus {
    Ok,
    NoChapter,        // no chapter:verse part, e.g. "Psalm 23"
    NoVerses,         // nothing to look up, e.g. "", "John", "John 3:16-", "John 3:18-16"
    PassageNotFound,  // resolves, but the translation lacks every verse
};

EntryStatus entry_status(const verse::Translation& translation, const QString& entry_text);

// "no chapter", "no verses", "passage not found"; empty for Ok.
QString status_reason(EntryStatus status);
// One sentence for the preview.
QString status_explanation(EntryStatus status);
