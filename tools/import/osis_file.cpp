/*
 * Reads a Bible text in OSIS XML, or in a JSON form of it, into a FileBible, and turns a list of
 * verses into the JSON of a translation file. read_bible_file looks at the first character to
 * choose between read_osis_xml and read_osis_json. Both gather a verse's content into a raw
 * string, have osis_to_text make plain text of it and give that with the osisID to a Collector,
 * which fills the shared FileBible. An empty optional means success; after an error the FileBible
 * may already hold some verses and should not be used.
 */
#include "tools/import/osis_file.h"

#include "tools/import/osis_text.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QXmlStreamReader>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace import {

namespace {

// Text of the file that osis_to_text must read as text, not as markup.
QString escaped(QStringView text)
{
    // The XML reader hands text over with its escapes resolved, so an ampersand or angle bracket
    // has to be escaped again before it goes into raw. Double quotes are included because
    // read_osis_xml also puts the result between quotes as an attribute value.
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'&')
            out += QLatin1String("&amp;");
        else if (c == u'<')
            out += QLatin1String("&lt;");
        else if (c == u'>')
            out += QLatin1String("&gt;");
        else if (c == u'"')
            out += QLatin1String("&quot;");
        else
            out += c;
    }
    return out;
}

// One parsed reference. parse_ref only returns it with a book id that is not empty and with
// chapter and verse at least 1.
struct Ref {
    QString book_id;
    int chapter = 0;
    int verse = 0;
};

// "John.3.16", also with a work prefix ("KJV:John.3.16") or a part suffix ("John.3.16!a").
std::optional<Ref> parse_ref(QString id)
{
    const int colon = id.indexOf(u':');
    if (colon >= 0)
        id = id.mid(colon + 1);
    const int bang = id.indexOf(u'!');
    if (bang >= 0)
        id.truncate(bang);
    // Exactly three parts are needed: "John.3" has too few, and a range such as "Gen.1.1-Gen.1.2"
    // splits into five and is refused as well.
    const QStringList parts = id.split(u'.');
    if (parts.size() != 3 || parts[0].isEmpty())
        return std::nullopt;
    bool chapter_ok = false;
    bool verse_ok = false;
    Ref ref{parts[0], parts[1].toInt(&chapter_ok), parts[2].toInt(&verse_ok)};
    // toInt gives 0 for text that is not a number, and the flags tell that apart. A written 0 is
    // refused too, since chapters and verses count from 1.
    if (!chapter_ok || !verse_ok || ref.chapter < 1 || ref.verse < 1)
        return std::nullopt;
    return ref;
}

// Adds the verses one osisID names: the text goes to the first reference, the
// others are there with no text of their own.
class Collector {
public:
    // The FileBible is borrowed and must outlive the collector. Use one collector for a whole
    // file, because the references seen so far are kept in it and not in the FileBible.
    Collector(FileBible* bible, bool keep_strongs) : bible_(bible), keep_strongs_(keep_strongs) {}

    // The reason when osis_ids holds no usable reference.
    QString add(const QString& osis_ids, const QString& text)
    {
        // Returns an empty string on success. "John.3.16 John.3.17" with one text gives verse 16
        // the text and verse 17 none. At the first bad reference it stops, with those before it
        // already added; both readers then give up on the file.
        const QStringList ids = osis_ids.split(u' ', Qt::SkipEmptyParts);
        if (ids.isEmpty())
            return QStringLiteral("a verse without an osisID");
        bool first = true;
        for (const QString& id : ids) {
            const std::optional<Ref> ref = parse_ref(id);
            if (!ref)
                return QStringLiteral("verse osisID '%1' is not of the form Book.Chapter.Verse")
                    .arg(id);
            QString book = book_name_for_osis_id(ref->book_id);
            if (book.isEmpty()) {
                // An id without a known name is used as the book's name, so its verses are not
                // lost, and is noted once however many verses it has.
                book = ref->book_id;
                if (!bible_->unknown_books.contains(book))
                    bible_->unknown_books << book;
            }
            // Built from the resolved name, so two ids that stand for the same book give the same
            // key.
            const QString key =
                QStringLiteral("%1 %2:%3").arg(book).arg(ref->chapter).arg(ref->verse);
            if (seen_.contains(key)) {
                bible_->duplicates << key;
            } else {
                seen_.insert(key);
                bible_->verses.push_back(
                    Verse{book, ref->chapter, ref->verse, first ? text : QString()});
            }
            // Cleared after a duplicate as well, so the text belongs to the first reference alone
            // and does not slide on to the next one.
            first = false;
        }
        return QString();
    }

    // Takes only the text. The end of book that osis_to_text can also report is used in the SWORD
    // walk and not here.
    QString text_of(const QString& raw) const
    {
        return osis_to_text(raw.toStdString(), keep_strongs_).text;
    }

private:
    FileBible* bible_;
    bool keep_strongs_;
    QSet<QString> seen_;
};

// The JSON form keeps no line elements, so a poem's lines run together
// ("my voice.You wives"): a mark that ends a line is followed by a space again.
QString separate_lost_lines(const QString& text)
{
    auto ends_line = [](QChar c) {
        return c == u'.' || c == u',' || c == u';' || c == u':' || c == u'!' || c == u'?';
    };
    QString out;
    out.reserve(text.size() + 8);
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        out += c;
        // A mark at the very end has nothing after it to be parted from.
        if (!ends_line(c) || i + 1 >= n)
            continue;
        const QChar next = text[i + 1];
        // Only a letter counts as a lost line break, so "3.16" and "1,000" stay as they are, and
        // so does a mark already followed by a space.
        if (next.isLetter()) {
            out += u' ';
        } else if ((next == u'"' || next == u'\'') && i + 2 < n && text[i + 2].isLetter()) {
            // After a comma or colon the quotation opens; after a full stop it closed.
            if (c == u',' || c == u';' || c == u':') {
                // The quote is added on the next turn of the loop, after this space: said,"Let
                // becomes said, "Let.
                out += u' ';
            } else {
                // The quote belongs to the sentence before it, so it is written first and then the
                // space: good."And becomes good." And. The extra step of i keeps the quote from
                // being written twice.
                out += next;
                out += u' ';
                ++i;
            }
        }
    }
    return out;
}

FileError position_of(const QByteArray& data, size_t offset, const QString& reason)
{
    qint64 line = 1;
    qint64 column = 1;
    const size_t end = std::min(offset, static_cast<size_t>(data.size()));
    for (size_t i = 0; i < end; ++i) {
        if (data[static_cast<qsizetype>(i)] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(data[static_cast<qsizetype>(i)]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return FileError{line, column, reason};
}

// Null both for a missing member and for a value that is not an object, so the readers need no
// type checks of their own. The pointer leads into the parsed document and is valid only as long
// as that is.
const rapidjson::Value* member(const rapidjson::Value& object, const char* name)
{
    if (!object.IsObject())
        return nullptr;
    const auto found = object.FindMember(name);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

// A list, or the one object a converter wrote where a list held a single item.
std::vector<const rapidjson::Value*> items(const rapidjson::Value* value)
{
    // Anything else, null included, gives an empty list, so a level that is absent from the JSON
    // just yields no turns of the loop over it.
    std::vector<const rapidjson::Value*> out;
    if (!value)
        return out;
    if (value->IsArray()) {
        for (const rapidjson::Value& item : value->GetArray())
            out.push_back(&item);
    } else if (value->IsObject()) {
        out.push_back(value);
    }
    return out;
}

// The length is passed along so that a zero character inside the string does not cut it short. A
// missing value or one of another type gives an empty string.
QString string_of(const rapidjson::Value* value)
{
    return value && value->IsString()
               ? QString::fromUtf8(value->GetString(),
                                   static_cast<qsizetype>(value->GetStringLength()))
               : QString();
}

// The words of a verse's "text": a string, or what a converter made of mixed
// content (lists, and objects whose "-" members are attributes).
void collect_text(const rapidjson::Value& value, int depth, QString* raw)
{
    // This function calls itself, so the limit bounds the stack it needs however deep the parsed
    // document is. The words below level 32 are dropped.
    if (depth > 32)
        return;
    // Each piece starts with a space, so that words from neighbouring list items or members do not
    // run together.
    if (value.IsString()) {
        *raw += u' ' + escaped(string_of(&value));
    } else if (value.IsArray()) {
        for (const rapidjson::Value& item : value.GetArray())
            collect_text(item, depth + 1, raw);
    } else if (value.IsObject()) {
        for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
            // An object with "-lemma" and "#text": "God" adds only God. Notes and titles are
            // skipped with all they contain, since they are not words of the verse.
            const QString name = string_of(&it->name);
            if (name.startsWith(u'-') || name == u"note" || name == u"title")
                continue;
            collect_text(it->value, depth + 1, raw);
        }
    }
}

}  // namespace

// Looks at the path only, not at the content. main uses it to choose between a file and a module;
// whether the file really is OSIS shows when it is read.
bool is_bible_file(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

// Handles verses that enclose their text and verses marked by two empty elements, one with sID and
// one with eID. Text between such milestones can cross paragraph borders, so raw may hold an end
// tag whose start lay before the verse. Everything outside a verse is dropped.
std::optional<FileError> read_osis_xml(QIODevice* device, FileBible* bible, bool keep_strongs)
{
    QXmlStreamReader xml(device);
    Collector collector(bible, keep_strongs);
    // Qt counts columns from 0 and FileError from 1. The position is where the reader stands after
    // the token it has just read.
    auto here = [&xml](const QString& reason) {
        return FileError{xml.lineNumber(), xml.columnNumber() + 1, reason};
    };

    bool root_seen = false;
    bool in_verse = false;
    bool milestone = false;           // the open verse ends at its eID milestone
    bool verse_element_open = false;  // a milestone's own (empty) element
    QString verse_ids;
    QString verse_sid;
    QString raw;
    QString pending_start;  // a start tag held back: it closes as "/>" if the element is empty
    QString pending_name;

    // Must run before anything else is added to raw, or the start tag held back would land behind
    // its own content.
    auto flush = [&] {
        if (!pending_start.isEmpty())
            raw += pending_start + u'>';
        pending_start.clear();
    };
    // Closes the verse for the enclosing and the milestone form alike. Returns the collector's
    // reason, empty when all went well.
    auto finish_verse = [&]() -> QString {
        flush();
        in_verse = false;
        return collector.add(verse_ids, collector.text_of(raw));
    };

    // A parse error also makes atEnd true, so the loop stops on it and the check after the loop
    // reports it.
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            // Entities are how a small file expands into gigabytes, or reads
            // other files; OSIS has no use for them.
            if (!xml.entityDeclarations().isEmpty())
                return here(QStringLiteral(
                    "the document type declares entities, which an OSIS file does not use"));
            break;
        case QXmlStreamReader::StartElement: {
            const QStringView name = xml.name();
            // Only the first element is tested, so a wrong kind of XML file is refused at once and
            // not read to its end.
            if (!root_seen) {
                root_seen = true;
                if (name != u"osis" && name != u"osisCorpus")
                    return here(
                        QStringLiteral("not an OSIS file: the root element is <%1>, not <osis>")
                            .arg(xml.qualifiedName()));
                break;
            }
            const QXmlStreamAttributes attributes = xml.attributes();
            if (name == u"verse") {
                const QString osis_id = attributes.value(QLatin1String("osisID")).toString();
                const QString sid = attributes.value(QLatin1String("sID")).toString();
                const QString eid = attributes.value(QLatin1String("eID")).toString();
                // The eID comes first because an end milestone is a verse element too and would
                // otherwise be taken for a new verse.
                if (!eid.isEmpty()) {
                    // The reader reports an empty element as a start and an end. The flag lets the
                    // end that follows pass without closing anything.
                    verse_element_open = true;
                    // An end fits only an open milestone verse with the same id. It cannot close a
                    // verse that encloses its text.
                    if (!in_verse || !milestone || eid != verse_sid)
                        return here(
                            QStringLiteral("the verse end eID=\"%1\" has no open verse").arg(eid));
                    const QString bad = finish_verse();
                    if (!bad.isEmpty())
                        return here(bad);
                    break;
                }
                if (in_verse)
                    return here(QStringLiteral("verse '%1' starts inside verse '%2'")
                                    .arg(osis_id, verse_ids));
                in_verse = true;
                // With an sID the text follows the element and does not lie inside it, so this
                // element's own end must not finish the verse.
                milestone = !sid.isEmpty();
                verse_element_open = milestone;
                verse_ids = osis_id;
                verse_sid = sid;
                raw.clear();
                // Collector::add would refuse this too, but only at the verse's end. Checking here
                // puts the error at the start tag.
                if (osis_id.trimmed().isEmpty())
                    return here(QStringLiteral("a verse without an osisID"));
                break;
            }
            if (!in_verse)
                break;
            // A new child shows that the element held back is not empty, so its start tag is
            // written out first.
            flush();
            // Copied because the view returned by the reader is valid only until the next token is
            // read.
            pending_name = name.toString();
            pending_start = u'<' + pending_name;
            for (const QXmlStreamAttribute& attribute : attributes)
                pending_start += u' ' + attribute.name().toString() + QLatin1String("=\"") +
                                 escaped(attribute.value()) + u'"';
            break;
        }
        case QXmlStreamReader::EndElement:
            if (xml.name() == u"verse") {
                // Either the end of a milestone's own element, which changes nothing, or the end
                // of an enclosing verse, which finishes it.
                if (verse_element_open) {
                    verse_element_open = false;
                } else if (in_verse && !milestone) {
                    const QString bad = finish_verse();
                    if (!bad.isEmpty())
                        return here(bad);
                }
                break;
            }
            if (!in_verse)
                break;
            // A start tag still held back means that nothing came between start and end, so the
            // element is written as an empty one. Any text, even a blank, would have flushed it.
            if (!pending_start.isEmpty() && xml.name() == pending_name) {
                raw += pending_start + QLatin1String("/>");
                pending_start.clear();
            } else {
                flush();
                raw += QLatin1String("</") + xml.name().toString() + u'>';
            }
            break;
        case QXmlStreamReader::Characters:
            if (in_verse) {
                flush();
                raw += escaped(xml.text());
            }
            break;
        case QXmlStreamReader::EntityReference:
            return here(QStringLiteral("the entity '&%1;' is not defined").arg(xml.name()));
        default: break;
        }
    }
    // Tested before the open verse, because a file that is cut off leaves both and the parser's
    // message is the more exact one.
    if (xml.hasError())
        return here(xml.errorString());
    // Only a milestone verse can be open here: an enclosing one that lacks its end tag is
    // malformed XML and was reported above.
    if (in_verse)
        return here(QStringLiteral("verse '%1' is never closed").arg(verse_ids));
    if (bible->verses.empty())
        return here(QStringLiteral("no verses: the file holds no <verse> element with an osisID"));
    return std::nullopt;
}

// Walks osis, osisText, div, chapter and verse, each of the last three a list or a single object.
// The second parse flag makes text that is not valid UTF-8 a parse error with a position.
std::optional<FileError> read_osis_json(const QByteArray& data, FileBible* bible, bool keep_strongs)
{
    rapidjson::Document doc;
    // Iterative, so that deep nesting cannot exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(
        data.constData(), static_cast<size_t>(data.size()));
    if (doc.HasParseError())
        return position_of(data, doc.GetErrorOffset(),
                           QString::fromUtf8(rapidjson::GetParseError_En(doc.GetParseError())));
    const rapidjson::Value* text_root = member(doc, "osis");
    if (!text_root)
        return FileError{
            0, 0, QStringLiteral("not an OSIS file: the JSON has no \"osis\" object at its root")};
    const rapidjson::Value* osis_text = member(*text_root, "osisText");
    if (!osis_text)
        return FileError{0, 0, QStringLiteral("the \"osis\" object has no \"osisText\"")};

    Collector collector(bible, keep_strongs);
    for (const rapidjson::Value* book : items(member(*osis_text, "div"))) {
        for (const rapidjson::Value* chapter : items(member(*book, "chapter"))) {
            for (const rapidjson::Value* verse : items(member(*chapter, "verse"))) {
                QString raw;
                // A verse without "text" is still added, with empty text, so it shows up among the
                // empty verses.
                if (const rapidjson::Value* text = member(*verse, "text"))
                    collect_text(*text, 0, &raw);
                const QString ids = string_of(member(*verse, "-osisID"));
                // The lost lines are separated after the conversion, because in raw a quote is
                // still written as an escape and the tests for quotes would miss it.
                const QString bad = collector.add(ids, separate_lost_lines(collector.text_of(raw)));
                if (!bad.isEmpty())
                    return FileError{0, 0,
                                     bad + QStringLiteral(" (in chapter '%1')")
                                               .arg(string_of(member(*chapter, "-osisID")))};
            }
        }
    }
    if (bible->verses.empty())
        return FileError{
            0, 0,
            QStringLiteral("no verses: no osisText.div[].chapter[].verse[] with an \"-osisID\"")};
    return std::nullopt;
}

// The form is judged by the content, so the file's name and suffix play no part.
std::optional<FileError> read_bible_file(const QString& path, FileBible* bible, bool keep_strongs)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileError{0, 0, file.errorString()};
    // The first thing in the file tells the form: '{' is JSON, anything else is read as XML.
    QByteArray start = file.peek(4096);
    // trimmed() removes blanks but not a byte order mark, which would hide the brace from the test
    // below.
    if (start.startsWith("\xEF\xBB\xBF"))
        start.remove(0, 3);
    if (start.trimmed().startsWith('{')) {
        // peek left the file at its start, so this reads all of it. The JSON parser needs the data
        // in memory, while the XML reader takes it from the file as it goes.
        QByteArray data = file.readAll();
        if (data.startsWith("\xEF\xBB\xBF"))
            data.remove(0, 3);
        return read_osis_json(data, bible, keep_strongs);
    }
    return read_osis_xml(&file, bible, keep_strongs);
}

QByteArray translation_json(const std::vector<Verse>& verses)
{
    QByteArray out;
    // The 180 bytes a verse are only an estimate; when it is too low the array grows as needed.
    out.reserve(static_cast<qsizetype>(verses.size()) * 180);
    out += "{\"verses\": [\n";
    rapidjson::StringBuffer buffer;
    // Writes one verse a line in the order given. Each verse has a writer of its own, since a
    // writer produces a single root value, while the buffer is cleared and used again.
    for (size_t i = 0; i < verses.size(); ++i) {
        const Verse& v = verses[i];
        buffer.Clear();
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        const QByteArray book = v.book.toUtf8();
        const QByteArray text = v.text.toUtf8();
        writer.StartObject();
        writer.Key("book_name");
        writer.String(book.constData(), static_cast<rapidjson::SizeType>(book.size()));
        writer.Key("chapter");
        writer.Int(v.chapter);
        writer.Key("verse");
        writer.Int(v.verse);
        writer.Key("text");
        writer.String(text.constData(), static_cast<rapidjson::SizeType>(text.size()));
        writer.EndObject();
        // Reading up to the terminating zero is enough, because the writer escapes control
        // characters and so leaves no zero byte inside the text.
        out += buffer.GetString();
        // JSON allows no comma after the last item, so that one gets the newline alone.
        out += i + 1 < verses.size() ? ",\n" : "\n";
    }
    out += "]}\n";
    return out;
}

}  // namespace import
