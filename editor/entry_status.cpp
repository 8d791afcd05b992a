/*
 * Classifies an entry in steps that each need the one before: split the text into book and
 * reference, parse the reference into ranges, then look those up in the translation. The first
 * step that fails decides the status, so the translation is consulted only for an entry that has a
 * book and at least one range. Two further functions turn the status into translated text, a short
 * reason and a full sentence, both empty for Ok.
 */
#include "editor/entry_status.h"

#include "verse/verse_api.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

// True when some segment names a chapter ("3:", "23:1"), which is what tells
// "Psalm 23" (no chapter at all) from "John 3:16-" (a chapter but no verses).
bool names_a_chapter(const QString& ref_text)
{
    static const QRegularExpression separators(QStringLiteral("[;,]"));
    const QStringList segments = ref_text.split(separators);
    for (const QString& segment : segments) {
        const qsizetype colon = segment.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        // The number must stand before the segment's first colon: "3:16-" has '3' there and
        // counts, while ":16" has nothing before it and does not.
        for (qsizetype i = 0; i < colon; ++i) {
            if (segment.at(i).isNumber())
                return true;
        }
    }
    return false;
}

}  // namespace

EntryStatus entry_status(const verse::Translation& translation, const QString& entry_text)
{
    const auto [book, ref_text] = verse::parse_verse_ref(entry_text.trimmed());
    if (book.isEmpty() || ref_text.isEmpty())
        return EntryStatus::NoVerses;
    const std::vector<verse::VerseRange> ranges = verse::parse_reference_segments(ref_text);
    // Both cases parse to no ranges, so the raw text has to tell them apart: "23" has no colon and
    // gives NoChapter, "3:16-" gives NoVerses.
    if (ranges.empty())
        return names_a_chapter(ref_text) ? EntryStatus::NoVerses : EntryStatus::NoChapter;

    switch (verse::find_passage(translation, book, ranges)) {
    case verse::PassageFound::Found: return EntryStatus::Ok;
    case verse::PassageFound::NoneFound: return EntryStatus::PassageNotFound;
    case verse::PassageFound::NoVerses: break;
    }
    // A range such as 3:18-16 is accepted by the lookup but selects nothing.
    return EntryStatus::NoVerses;
}

QString status_reason(EntryStatus status)
{
    // An enumerator added to EntryStatus needs a case here and in status_explanation; without one
    // it falls through to the empty string and reads like Ok.
    switch (status) {
    case EntryStatus::Ok: return QString();
    case EntryStatus::NoChapter: return QCoreApplication::translate("EntryStatus", "no chapter");
    case EntryStatus::NoVerses: return QCoreApplication::translate("EntryStatus", "no verses");
    case EntryStatus::PassageNotFound:
        return QCoreApplication::translate("EntryStatus", "passage not found");
    }
    return QString();
}

QString status_explanation(EntryStatus status)
{
    switch (status) {
    case EntryStatus::Ok: return QString();
    case EntryStatus::NoChapter:
        return QCoreApplication::translate(
            "EntryStatus",
            "No chapter: write the reference as book chapter:verse, e.g. John 3:16.");
    case EntryStatus::NoVerses:
        return QCoreApplication::translate(
            "EntryStatus", "No verses: the reference names no book or no verse to look up.");
    case EntryStatus::PassageNotFound:
        return QCoreApplication::translate(
            "EntryStatus", "Passage not found: none of these verses is in this translation.");
    }
    return QString();
}
