/*
 * Turns one verse entry of OSIS markup into plain reading text, and OSIS book ids into the names
 * readers use. osis_to_text makes a single pass over the entry: text runs go through
 * decode_entities and append_text, while tags go through parse_tag and mostly just change state,
 * such as the skip depth or a pending word break. The next text run acts on that state, and
 * collapse_white_space tidies the whole at the end. For book names, book_name_for_osis_id finds
 * the long name in its table and hands it to english_book_name for the final form. Nothing is
 * remembered from one call to the next.
 */
#include "tools/import/osis_text.h"

#include <QHash>
#include <QStringList>

#include <vector>

namespace import {

namespace {

struct Tag {
    QString name;
    bool closing = false;       // </name>
    bool self_closing = false;  // <name ... />
    // Keyed by the name as written, case included. Values are raw, with entities left undecoded,
    // and a repeated name keeps its last value.
    QHash<QString, QString> attributes;
};

// Scans left to right with one index and tolerates loose markup: it reports no errors and keeps
// what it can read. An empty name is possible, and osis_to_text ignores such a tag.
Tag parse_tag(const QString& s)
{
    // s is the text between '<' and '>'.
    Tag tag;
    int i = 0;
    const int n = s.size();
    if (i < n && s[i] == u'/') {
        tag.closing = true;
        ++i;
    }
    // Looking at the very last character keeps a slash inside a quoted value from counting, since
    // the end quote comes after it.
    if (n > 0 && s[n - 1] == u'/')
        tag.self_closing = true;
    const int name_start = i;
    while (i < n && !s[i].isSpace() && s[i] != u'/')
        ++i;
    tag.name = s.mid(name_start, i - name_start);
    while (i < n) {
        while (i < n && (s[i].isSpace() || s[i] == u'/'))
            ++i;
        const int key_start = i;
        while (i < n && s[i] != u'=' && !s[i].isSpace() && s[i] != u'/')
            ++i;
        const QString key = s.mid(key_start, i - key_start);
        while (i < n && s[i].isSpace())
            ++i;
        // A key with no "=" is dropped and the scan goes on from the next one: in x foo bar="1"
        // only bar is stored.
        if (i >= n || s[i] != u'=') {
            if (key.isEmpty())
                ++i;
            continue;
        }
        ++i;
        while (i < n && s[i].isSpace())
            ++i;
        // Inside quotes, spaces, slashes and the other kind of quote belong to the value. If the
        // end quote is missing, the value runs to the end of the tag.
        if (i < n && (s[i] == u'"' || s[i] == u'\'')) {
            const QChar quote = s[i++];
            const int value_start = i;
            while (i < n && s[i] != quote)
                ++i;
            tag.attributes.insert(key, s.mid(value_start, i - value_start));
            ++i;
        } else {
            // Without quotes, the first space or slash ends the value.
            const int value_start = i;
            while (i < n && !s[i].isSpace() && s[i] != u'/')
                ++i;
            tag.attributes.insert(key, s.mid(value_start, i - value_start));
        }
    }
    return tag;
}

// Decodes in one pass and goes on after each entity it replaced, so nothing is decoded twice:
// "&amp;lt;" becomes "&lt;", not "<". Whatever it can't decode stays in the text as written.
QString decode_entities(const QString& s)
{
    if (!s.contains(u'&'))
        return s;
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] != u'&') {
            out += s[i];
            continue;
        }
        const int semi = s.indexOf(u';', i);
        // An ampersand with no semicolon close behind is plain text. The limit leaves room for the
        // longest code point in hex: in "&#x10FFFF;" the semicolon is 9 places after the
        // ampersand.
        if (semi < 0 || semi - i > 10) {
            out += s[i];
            continue;
        }
        const QString name = s.mid(i + 1, semi - i - 1);
        // Stays null until some branch recognises the name; the null test below relies on that.
        QString decoded;
        if (name == u"amp")
            decoded = QStringLiteral("&");
        else if (name == u"lt")
            decoded = QStringLiteral("<");
        else if (name == u"gt")
            decoded = QStringLiteral(">");
        else if (name == u"quot")
            decoded = QStringLiteral("\"");
        else if (name == u"apos")
            decoded = QStringLiteral("'");
        else if (name == u"nbsp")
            decoded = QStringLiteral(" ");
        else if (name.startsWith(u'#')) {
            bool ok = false;
            const uint code = name.size() > 1 && (name[1] == u'x' || name[1] == u'X')
                                  ? name.mid(2).toUInt(&ok, 16)
                                  : name.mid(1).toUInt(&ok, 10);
            // ok is false for bad digits, and the range test rejects 0 and values beyond Unicode.
            // A code above 0xFFFF becomes two QChars, which fromUcs4 takes care of.
            if (ok && code > 0 && code <= 0x10FFFF)
                decoded = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        }
        // Only the ampersand is copied here; the loop then copies the rest of the unknown entity
        // character by character.
        if (decoded.isNull()) {
            out += s[i];
            continue;
        }
        out += decoded;
        i = semi;
    }
    return out;
}

// Elements whose content is apparatus or heading, never verse text.
bool is_skipped_element(const QString& name)
{
    return name == u"note" || name == u"title" || name == u"head" || name == u"speaker" ||
           name == u"figure" || name == u"catchWord" || name == u"rdg" || name == u"index";
}

// Elements that separate words: where one was, two words must not run together.
bool is_separator(const QString& name)
{
    // Names not listed, such as hi, leave the letters around them joined, so a word with its first
    // letter styled stays whole. The skipped elements listed here matter when they are
    // self-closing; one with content also asks for a break when its skip ends.
    return name == u"l" || name == u"lg" || name == u"lb" || name == u"p" || name == u"div" ||
           name == u"list" || name == u"item" || name == u"chapter" || name == u"verse" ||
           name == u"milestone" || name == u"table" || name == u"row" || name == u"cell" ||
           name == u"note" || name == u"title" || name == u"head" || name == u"speaker" ||
           name == u"figure";
}

// After one of these characters append_text adds no space, so a word following an open bracket or
// a dash stays attached to it.
bool opens_something(QChar c)
{
    return c == u'(' || c == u'[' || c == u'{' || c == u'\u201C' || c == u'\u2018' ||
           c == u'\u00AB' || c == u'\u00A1' || c == u'\u00BF' || c == u'\u2014' || c == u'\u2013' ||
           c == u'-' || c == u'/';
}

// Punctuation that belongs to the word before it. When it follows a removed note, append_text
// takes away the spaces in front of it.
bool closes_something(QChar c)
{
    return c == u',' || c == u'.' || c == u';' || c == u':' || c == u'!' || c == u'?' ||
           c == u')' || c == u']' || c == u'\u201D' || c == u'\u2019';
}

// Also true for an empty string.
bool is_blank(const QString& s)
{
    for (QChar c : s) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

// Only text that begins like this gets a space put before it at a word boundary; a comma or a full
// stop stays against the previous word.
bool starts_word(QChar c)
{
    return c.isLetterOrNumber() || c == u'(' || c == u'[' || c == u'\u201C' || c == u'\u2018' ||
           c == u'\u00AB' || c == u'\u00A1' || c == u'\u00BF';
}

bool is_word_element(const QString& name) { return name == u"w" || name == u"transChange"; }

// Spanish object pronouns that the modules mark as added words and attach to
// the verb before them ("sáca" + "lo"): they belong to that word.
bool is_enclitic(const QString& text)
{
    // The match is exact, including case and spaces: "lo" counts, "Lo" and "lo " do not.
    static const QStringList pronouns = {
        QStringLiteral("lo"),  QStringLiteral("la"),  QStringLiteral("le"), QStringLiteral("los"),
        QStringLiteral("las"), QStringLiteral("les"), QStringLiteral("me"), QStringLiteral("te"),
        QStringLiteral("se"),  QStringLiteral("nos"), QStringLiteral("os")};
    return pronouns.contains(text);
}

// Returns the numbers in the order of the lemma attribute, without their prefix; the list is empty
// when there are none. The example below gives G2424 and G5547.
QStringList strongs_of(const Tag& tag)
{
    // "strong:G2424 G5547": a bare number after a Strong's one is Strong's too.
    QStringList numbers;
    const QString lemma = tag.attributes.value(QStringLiteral("lemma"));
    bool in_strongs = false;
    for (const QString& part : lemma.split(u' ', Qt::SkipEmptyParts)) {
        // The prefix "strong:" is 7 characters long, so the size test drops a prefix with no
        // number behind it.
        if (part.startsWith(u"strong:") && part.size() > 7) {
            numbers << part.mid(7);
            in_strongs = true;
        } else if (in_strongs && part.size() > 1 && (part[0] == u'H' || part[0] == u'G') &&
                   part[1].isDigit()) {
            numbers << part;
        } else {
            // Any other part ends the run, so in "strong:G3588 x:y G5547" the last number is not
            // taken.
            in_strongs = false;
        }
    }
    return numbers;
}

// Makes each run of white space one space and trims both ends: "  a \n b " becomes "a b".
QString collapse_white_space(const QString& s)
{
    QString out;
    out.reserve(s.size());
    bool pending_space = false;
    for (QChar c : s) {
        // A no-break space is kept: it was put there on purpose.
        if (c.isSpace() && c != u'\u00A0') {
            // The space is held back until another character arrives. Nothing is held at the start
            // and nothing is written at the end, which is what trims the text.
            pending_space = !out.isEmpty();
            continue;
        }
        if (pending_space)
            out += u' ';
        pending_space = false;
        out += c;
    }
    return out;
}

}  // namespace

// Walks the entry by position, taking either the text up to the next "<" or one whole tag. Output
// is built in out, where extra spaces do no harm because they are collapsed at the end.
VerseText osis_to_text(const std::string& raw, bool keep_strongs)
{
    const QString s = QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
    VerseText result;
    QString out;
    out.reserve(s.size() / 2);

    // Counts nested tags of whatever name, so a hi inside a note takes it to 2 and back to 1, and
    // only the note's own end brings it to 0.
    int skip_depth = 0;                   // >0 while inside an element whose content is dropped
    int divine_depth = 0;                 // >0 inside a divine name
    bool separate = false;                // a word boundary was removed with the markup
    bool after_removed = false;           // a note or heading was just left out
    // An entry is pushed even when the word has no numbers, so that each closing tag pops the list
    // of its own word.
    std::vector<QStringList> open_words;  // Strong's numbers of each open <w>
    std::vector<QString> open_divs;       // types of the open (non-milestone) divs
    bool word_just_closed = false;        // the last thing seen was the end of a word element

    // The one way verse text gets into out. It settles the pending separate and after_removed
    // flags, so the order of the steps matters.
    auto append_text = [&](QString text) {
        text.remove(u'\u00B6');  // paragraph marks are layout, not words
        if (text.isEmpty())
            return;
        if (divine_depth > 0)
            text = text.toUpper();
        // Blank text leaves both flags set, so they still apply to the next real text. It also
        // guarantees that the scan for lead below stops at a character.
        if (is_blank(text)) {
            out += text;
            return;
        }
        if (after_removed) {
            // "coins <note/> ?": the spaces belonged around the note, not before the "?".
            int lead = 0;
            while (lead < text.size() && text[lead].isSpace())
                ++lead;
            // Both sides are cleaned: spaces already in out are chopped and those leading the new
            // text are cut, so "coins " and " ?" around a note give "coins?".
            if (closes_something(text[lead])) {
                while (!out.isEmpty() && out.back().isSpace())
                    out.chop(1);
                text = text.mid(lead);
            }
            after_removed = false;
        }
        // Adds a space only if neither side has one and the characters call for it: "earth" then
        // "And" gives "earth And", while "(" then "And" stays joined.
        if (separate && !out.isEmpty()) {
            const QChar last = out.back();
            const QChar first = text.front();
            if (!last.isSpace() && !opens_something(last) && !first.isSpace() && starts_word(first))
                out += u' ';
        }
        separate = false;
        out += text;
    };

    int i = 0;
    const int n = s.size();
    while (i < n) {
        if (s[i] != u'<') {
            int end = s.indexOf(u'<', i);
            if (end < 0)
                end = n;
            // Entities are decoded after the text has been cut at "<", so a decoded "&lt;" is
            // never taken for the start of a tag.
            if (skip_depth == 0) {
                append_text(decode_entities(s.mid(i, end - i)));
                word_just_closed = false;
            }
            i = end;
            continue;
        }
        int end = s.indexOf(u'>', i);
        if (end < 0)
            break;  // an unterminated tag: nothing readable follows
        const Tag tag = parse_tag(s.mid(i + 1, end - i - 1));
        i = end + 1;
        // Comments, declarations and processing instructions are ignored before any state changes,
        // so one standing between two words does not hide that they abut. The index has already
        // moved past the tag.
        if (tag.name.isEmpty() || tag.name.startsWith(u'!') || tag.name.startsWith(u'?'))
            continue;

        // Some modules run two marked words together ("enviada</transChange><w>por"):
        // the words are still two.
        const bool words_abut = word_just_closed;
        if (!tag.closing)
            word_just_closed = false;

        // Comes before the other tag handling, so divs, words and divine names inside a note never
        // touch the stacks or counters of the verse.
        if (skip_depth > 0) {
            if (tag.closing)
                --skip_depth;
            else if (!tag.self_closing)
                ++skip_depth;
            if (skip_depth == 0) {
                separate = true;
                after_removed = true;
            }
            continue;
        }

        if (tag.name == u"div") {
            const QString type = tag.attributes.value(QStringLiteral("type"));
            if (tag.closing) {
                // The book may have been opened in an earlier entry. With no div open here, the
                // type is empty and the closing tag does not end the book.
                const QString closed = open_divs.empty() ? QString() : open_divs.back();
                if (!open_divs.empty())
                    open_divs.pop_back();
                if (closed == u"book") {
                    result.book_ended = true;
                    break;
                }
            } else if (tag.self_closing) {
                // The milestone form of a book's end: a self-closing div carrying eID. One with
                // only sID marks a start and is passed over.
                if (type == u"book" && tag.attributes.contains(QStringLiteral("eID"))) {
                    result.book_ended = true;
                    break;
                }
            } else {
                open_divs.push_back(type);
            }
        }

        if (is_separator(tag.name))
            separate = true;

        // A self-closing element has no content to skip and no closing tag to end the skip;
        // counting it would drop the rest of the entry.
        if (!tag.closing && !tag.self_closing && is_skipped_element(tag.name)) {
            skip_depth = 1;
            continue;
        }

        if (is_word_element(tag.name) && !tag.self_closing) {
            if (tag.closing) {
                word_just_closed = true;
            } else if (words_abut) {
                // Looks ahead to the next tag without moving i, so the main loop still reads this
                // text. "enviada" and "por" get a break, while "sáca" and an added "lo" stay one
                // word.
                int text_end = s.indexOf(u'<', i);
                if (text_end < 0)
                    text_end = n;
                const QString text = s.mid(i, text_end - i);
                if (!(tag.name == u"transChange" && is_enclitic(text)))
                    separate = true;
            }
        }

        if (tag.name == u"divineName" && !tag.self_closing) {
            divine_depth += tag.closing ? -1 : 1;
            // A stray closing tag must not leave a debt, or the next divine name would only reach
            // 0 and miss its capitals.
            if (divine_depth < 0)
                divine_depth = 0;
        } else if (tag.name == u"w" && !tag.self_closing) {
            // A self-closing w never gets here; it has no closing tag that could pop its entry.
            if (!tag.closing) {
                open_words.push_back(strongs_of(tag));
            } else if (!open_words.empty()) {
                const QStringList numbers = open_words.back();
                open_words.pop_back();
                if (keep_strongs) {
                    // Written straight into out rather than through append_text, after the text of
                    // the word. A word with two numbers gets both, each in its own brackets and
                    // with a space before it.
                    for (const QString& number : numbers) {
                        if (!out.isEmpty() && !out.back().isSpace())
                            out += u' ';
                        out += u'<' + number + u'>';
                    }
                    // Asks for a space before a following word, while a following comma stays
                    // against the number.
                    if (!numbers.isEmpty())
                        separate = true;
                }
            }
        }
    }

    result.text = collapse_white_space(out);
    return result;
}

// The table goes by id and wins over long_name. Otherwise a leading Roman numeral becomes a digit,
// and a blank long_name falls back to the id.
QString english_book_name(const QString& osis_id, const QString& long_name)
{
    static const QHash<QString, QString> readers_names = {
        {QStringLiteral("Rev"), QStringLiteral("Revelation")},
        {QStringLiteral("PrMan"), QStringLiteral("Prayer of Manasseh")},
        {QStringLiteral("Wis"), QStringLiteral("Wisdom of Solomon")},
        {QStringLiteral("AddPs"), QStringLiteral("Psalm 151")},
        {QStringLiteral("EpJer"), QStringLiteral("Letter of Jeremiah")},
    };
    const auto found = readers_names.constFind(osis_id);
    if (found != readers_names.constEnd())
        return found.value();

    // The space after each numeral is part of the match. It keeps "Isaiah" from matching "I " and
    // "II Samuel" from being read as "I ".
    static const std::pair<const char*, const char*> ordinals[] = {
        {"IV ", "4 "}, {"III ", "3 "}, {"II ", "2 "}, {"I ", "1 "}};
    QString name = long_name.trimmed();
    for (const auto& [roman, numeral] : ordinals) {
        if (name.startsWith(QLatin1String(roman))) {
            // Cuts the numeral with its space and puts the digit in front: "II Samuel" loses 3
            // characters and becomes "2 Samuel".
            name = QLatin1String(numeral) + name.mid(static_cast<int>(qstrlen(roman)));
            break;
        }
    }
    return name.isEmpty() ? osis_id : name;
}

// Tries the exact id first, then the same tables without regard to case. Each alias has to point
// to a key of long_names, or it finds nothing.
QString book_name_for_osis_id(const QString& osis_id)
{
    // The long names of SWORD's versifications, so that a file names its books
    // exactly as an imported module does.
    static const QHash<QString, QString> long_names = {
        {QStringLiteral("1Chr"), QStringLiteral("I Chronicles")},
        {QStringLiteral("1Cor"), QStringLiteral("I Corinthians")},
        {QStringLiteral("1En"), QStringLiteral("I Enoch")},
        {QStringLiteral("1Esd"), QStringLiteral("I Esdras")},
        {QStringLiteral("1John"), QStringLiteral("I John")},
        {QStringLiteral("1Kgs"), QStringLiteral("I Kings")},
        {QStringLiteral("1Macc"), QStringLiteral("I Maccabees")},
        {QStringLiteral("1Pet"), QStringLiteral("I Peter")},
        {QStringLiteral("1Sam"), QStringLiteral("I Samuel")},
        {QStringLiteral("1Thess"), QStringLiteral("I Thessalonians")},
        {QStringLiteral("1Tim"), QStringLiteral("I Timothy")},
        {QStringLiteral("2Chr"), QStringLiteral("II Chronicles")},
        {QStringLiteral("2Cor"), QStringLiteral("II Corinthians")},
        {QStringLiteral("2Esd"), QStringLiteral("II Esdras")},
        {QStringLiteral("2John"), QStringLiteral("II John")},
        {QStringLiteral("2Kgs"), QStringLiteral("II Kings")},
        {QStringLiteral("2Macc"), QStringLiteral("II Maccabees")},
        {QStringLiteral("2Pet"), QStringLiteral("II Peter")},
        {QStringLiteral("2Sam"), QStringLiteral("II Samuel")},
        {QStringLiteral("2Thess"), QStringLiteral("II Thessalonians")},
        {QStringLiteral("2Tim"), QStringLiteral("II Timothy")},
        {QStringLiteral("3John"), QStringLiteral("III John")},
        {QStringLiteral("3Macc"), QStringLiteral("III Maccabees")},
        {QStringLiteral("4Macc"), QStringLiteral("IV Maccabees")},
        {QStringLiteral("Acts"), QStringLiteral("Acts")},
        {QStringLiteral("AddDan"), QStringLiteral("Additions to Daniel")},
        {QStringLiteral("AddEsth"), QStringLiteral("Additions to Esther")},
        {QStringLiteral("AddPs"), QStringLiteral("Additional Psalm")},
        {QStringLiteral("Amos"), QStringLiteral("Amos")},
        {QStringLiteral("Bar"), QStringLiteral("Baruch")},
        {QStringLiteral("Bel"), QStringLiteral("Bel and the Dragon")},
        {QStringLiteral("Col"), QStringLiteral("Colossians")},
        {QStringLiteral("Dan"), QStringLiteral("Daniel")},
        {QStringLiteral("Deut"), QStringLiteral("Deuteronomy")},
        {QStringLiteral("Eccl"), QStringLiteral("Ecclesiastes")},
        {QStringLiteral("EpJer"), QStringLiteral("Epistle of Jeremiah")},
        {QStringLiteral("EpLao"), QStringLiteral("Laodiceans")},
        {QStringLiteral("Eph"), QStringLiteral("Ephesians")},
        {QStringLiteral("Esth"), QStringLiteral("Esther")},
        {QStringLiteral("EsthGr"), QStringLiteral("Esther (Greek)")},
        {QStringLiteral("Exod"), QStringLiteral("Exodus")},
        {QStringLiteral("Ezek"), QStringLiteral("Ezekiel")},
        {QStringLiteral("Ezra"), QStringLiteral("Ezra")},
        {QStringLiteral("Gal"), QStringLiteral("Galatians")},
        {QStringLiteral("Gen"), QStringLiteral("Genesis")},
        {QStringLiteral("Hab"), QStringLiteral("Habakkuk")},
        {QStringLiteral("Hag"), QStringLiteral("Haggai")},
        {QStringLiteral("Heb"), QStringLiteral("Hebrews")},
        {QStringLiteral("Hos"), QStringLiteral("Hosea")},
        {QStringLiteral("Isa"), QStringLiteral("Isaiah")},
        {QStringLiteral("Jas"), QStringLiteral("James")},
        {QStringLiteral("Jdt"), QStringLiteral("Judith")},
        {QStringLiteral("Jer"), QStringLiteral("Jeremiah")},
        {QStringLiteral("Job"), QStringLiteral("Job")},
        {QStringLiteral("Joel"), QStringLiteral("Joel")},
        {QStringLiteral("John"), QStringLiteral("John")},
        {QStringLiteral("Jonah"), QStringLiteral("Jonah")},
        {QStringLiteral("Josh"), QStringLiteral("Joshua")},
        {QStringLiteral("Jude"), QStringLiteral("Jude")},
        {QStringLiteral("Judg"), QStringLiteral("Judges")},
        {QStringLiteral("Lam"), QStringLiteral("Lamentations")},
        {QStringLiteral("Lev"), QStringLiteral("Leviticus")},
        {QStringLiteral("Luke"), QStringLiteral("Luke")},
        {QStringLiteral("Mal"), QStringLiteral("Malachi")},
        {QStringLiteral("Mark"), QStringLiteral("Mark")},
        {QStringLiteral("Matt"), QStringLiteral("Matthew")},
        {QStringLiteral("Mic"), QStringLiteral("Micah")},
        {QStringLiteral("Nah"), QStringLiteral("Nahum")},
        {QStringLiteral("Neh"), QStringLiteral("Nehemiah")},
        {QStringLiteral("Num"), QStringLiteral("Numbers")},
        {QStringLiteral("Obad"), QStringLiteral("Obadiah")},
        {QStringLiteral("Odes"), QStringLiteral("Odes")},
        {QStringLiteral("Phil"), QStringLiteral("Philippians")},
        {QStringLiteral("Phlm"), QStringLiteral("Philemon")},
        {QStringLiteral("PrAzar"), QStringLiteral("Prayer of Azariah")},
        {QStringLiteral("PrMan"), QStringLiteral("Prayer of Manasses")},
        {QStringLiteral("Prov"), QStringLiteral("Proverbs")},
        {QStringLiteral("Ps"), QStringLiteral("Psalms")},
        {QStringLiteral("PssSol"), QStringLiteral("Psalms of Solomon")},
        {QStringLiteral("Rev"), QStringLiteral("Revelation of John")},
        {QStringLiteral("Rom"), QStringLiteral("Romans")},
        {QStringLiteral("Ruth"), QStringLiteral("Ruth")},
        {QStringLiteral("Sir"), QStringLiteral("Sirach")},
        {QStringLiteral("Song"), QStringLiteral("Song of Solomon")},
        {QStringLiteral("Sus"), QStringLiteral("Susanna")},
        {QStringLiteral("Titus"), QStringLiteral("Titus")},
        {QStringLiteral("Tob"), QStringLiteral("Tobit")},
        {QStringLiteral("Wis"), QStringLiteral("Wisdom")},
        {QStringLiteral("Zech"), QStringLiteral("Zechariah")},
        {QStringLiteral("Zeph"), QStringLiteral("Zephaniah")},
    };
    // Ids some files use in place of the standard ones.
    static const QHash<QString, QString> aliases = {
        {QStringLiteral("Psa"), QStringLiteral("Ps")},
        {QStringLiteral("Psalm"), QStringLiteral("Ps")},
        {QStringLiteral("Psalms"), QStringLiteral("Ps")},
    };
    QString id = aliases.value(osis_id, osis_id);
    auto found = long_names.constFind(id);
    if (found == long_names.constEnd()) {
        // "gen", "PSA": the ids match whatever their case.
        for (auto it = long_names.constBegin(); it != long_names.constEnd(); ++it) {
            // The order of a QHash is not fixed, so two keys differing only in case would make the
            // result vary. No two do now; keep it so when adding ids.
            if (it.key().compare(id, Qt::CaseInsensitive) == 0) {
                found = it;
                break;
            }
        }
        // Runs only while nothing is found. "PSA" matches no long name, but it matches the alias
        // Psa, which leads to Ps and so to Psalms.
        for (auto it = aliases.constBegin();
             found == long_names.constEnd() && it != aliases.constEnd(); ++it) {
            if (it.key().compare(id, Qt::CaseInsensitive) == 0)
                found = long_names.constFind(it.value());
        }
    }
    if (found == long_names.constEnd())
        return QString();
    // Passes the table's own key, not the caller's spelling, because english_book_name compares
    // exactly: "rev" arrives there as "Rev" and gives "Revelation".
    return english_book_name(found.key(), found.value());
}

}  // namespace import
