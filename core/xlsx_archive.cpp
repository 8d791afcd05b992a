/*
 * Reads a zip archive from its back: the end record leads to the central directory, each directory
 * record to a local header, and each part is unpacked and checked before its entry is accepted. An
 * entry holds offsets into the archive's bytes, not a copy of them, so content() and with_part()
 * must be given the same bytes that read_whole() was. Rebuilding gathers the directory in a second
 * buffer while headers and packed data go to the first, then joins the two. Failure comes back as
 * nullopt or as an empty QByteArray.
 */
#include "core/xlsx_archive.h"

#include <QStringBuilder>

#include <zlib.h>

#include <cstring>

namespace xlsx_archive {

namespace {

constexpr uint32_t LOCAL_HEADER = 0x04034b50;
constexpr uint32_t CENTRAL_HEADER = 0x02014b50;
constexpr uint32_t END_RECORD = 0x06054b50;
constexpr size_t END_RECORD_SIZE = 22;
constexpr uint16_t DATA_DESCRIPTOR_FLAG = 0x0008;

// Assembled byte by byte, so neither the host's byte order nor the pointer's alignment matters:
// 0x50 0x4B reads as 0x4B50.
uint32_t le16(const uchar* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }

uint32_t le32(const uchar* p) { return le16(p) | le16(p + 2) << 16; }

void put16(QByteArray& out, uint32_t v)
{
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

void put32(QByteArray& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

uint32_t crc_of(const QByteArray& bytes)
{
    return uint32_t(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.constData()),
                          uInt(bytes.size())));
}

// `out` must already have the recorded unpacked size. With 100 recorded, a stream of 90 bytes
// leaves avail_out at 10 and a longer one never reaches its end, so both fail.
bool inflate_raw(const uchar* data, size_t size, QByteArray* out)
{
    z_stream zs{};
    // Negative window bits mean a bare deflate stream without zlib's header and checksum, which is
    // how zip stores it.
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK)
        return false;
    zs.next_in = const_cast<uchar*>(data);
    zs.avail_in = static_cast<uInt>(size);
    zs.next_out = reinterpret_cast<uchar*>(out->data());
    zs.avail_out = static_cast<uInt>(out->size());
    const int rc = inflate(&zs, Z_FINISH);
    const bool ok = rc == Z_STREAM_END && zs.avail_out == 0;
    inflateEnd(&zs);
    return ok;
}

// Even empty input packs to a few bytes, so an empty result can only mean failure; with_part()
// relies on that.
QByteArray deflate_raw(const QByteArray& in)
{
    z_stream zs{};
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        return QByteArray();
    // deflateBound() gives room enough for a single Z_FINISH call; the unused tail is cut off
    // afterwards.
    QByteArray out(qsizetype(deflateBound(&zs, uLong(in.size()))), Qt::Uninitialized);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    zs.avail_in = uInt(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    const bool ok = deflate(&zs, Z_FINISH) == Z_STREAM_END;
    out.truncate(qsizetype(zs.total_out));
    deflateEnd(&zs);
    return ok ? out : QByteArray();
}

// Each part is written front to back and ends with the root element's
// closing tag, so a part cut off anywhere lacks it.
bool xml_part_is_whole(const QByteArray& xml)
{
    // Declarations and comments before the root are stepped over: in `<?xml ?><a x="1">` the name
    // found is `a`, and the part must end with `</a>`.
    qsizetype pos = 0;
    while (true) {
        pos = xml.indexOf('<', pos);
        if (pos < 0 || pos + 1 >= xml.size())
            return false;
        const char next = xml.at(pos + 1);
        if (next != '?' && next != '!')
            break;
        ++pos;
    }
    qsizetype name_end = pos + 1;
    while (name_end < xml.size() && !std::strchr(" \t\r\n/>", xml.at(name_end)))
        ++name_end;
    const QByteArray closing = "</" + xml.mid(pos + 1, name_end - pos - 1) + ">";
    // A closing tag of three characters is `</>`, meaning no name was found.
    return closing.size() > 3 && xml.trimmed().endsWith(closing);
}

}  // namespace

std::optional<std::vector<Entry>> read_whole(const QByteArray& archive)
{
    const auto* base = reinterpret_cast<const uchar*>(archive.constData());
    const size_t size = static_cast<size_t>(archive.size());

    const qsizetype end = archive.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0 || size - static_cast<size_t>(end) < END_RECORD_SIZE)
        return std::nullopt;
    const uchar* rec = base + end;
    // The comment length at offset 20 must carry the record exactly to the end of the file, so
    // trailing bytes are refused.
    if (le32(rec) != END_RECORD ||
        static_cast<size_t>(end) + END_RECORD_SIZE + le16(rec + 20) != size)
        return std::nullopt;
    const size_t count = le16(rec + 10);
    const size_t dir_size = le32(rec + 12);
    const size_t dir_offset = le32(rec + 16);
    // The directory must end right where the end record begins, with no gap between them.
    if (dir_offset + dir_size != static_cast<size_t>(end))
        return std::nullopt;

    std::vector<Entry> entries;
    entries.reserve(count);
    size_t pos = dir_offset;
    for (size_t i = 0; i < count; ++i) {
        if (pos + 46 > static_cast<size_t>(end) || le32(base + pos) != CENTRAL_HEADER)
            return std::nullopt;
        const uchar* e = base + pos;
        Entry entry;
        entry.flags = uint16_t(le16(e + 8));
        entry.method = uint16_t(le16(e + 10));
        entry.time = uint16_t(le16(e + 12));
        entry.date = uint16_t(le16(e + 14));
        entry.crc = le32(e + 16);
        entry.packed = qsizetype(le32(e + 20));
        entry.size = le32(e + 24);
        const size_t name_len = le16(e + 28);
        const size_t local = le32(e + 42);
        if (pos + 46 + name_len > static_cast<size_t>(end))
            return std::nullopt;
        entry.name = QByteArray(reinterpret_cast<const char*>(e + 46), qsizetype(name_len));
        // A directory record is 46 fixed bytes, then name, extra field and comment: a 15-byte name
        // alone moves on by 61.
        pos += 46 + name_len + le16(e + 30) + le16(e + 32);

        if (local + 30 > size || le32(base + local) != LOCAL_HEADER)
            return std::nullopt;
        // The local header has its own name and extra lengths, which may differ from the
        // directory's, so the data's start is worked out from these.
        const size_t data = local + 30 + le16(base + local + 26) + le16(base + local + 28);
        if (data + size_t(entry.packed) > dir_offset)
            return std::nullopt;
        entry.data = qsizetype(data);
        // Needed before unpacking: content() answers an unknown method with an empty array, which
        // would match a part recorded as empty with checksum 0.
        if (entry.method != 0 && entry.method != 8)
            return std::nullopt;
        const QByteArray unpacked = content(archive, entry);
        if (unpacked.size() != qsizetype(entry.size) || crc_of(unpacked) != entry.crc)
            return std::nullopt;
        if ((entry.name.endsWith(".xml") || entry.name.endsWith(".rels")) &&
            !xml_part_is_whole(unpacked))
            return std::nullopt;
        entries.push_back(std::move(entry));
    }
    if (entries.empty())
        return std::nullopt;
    return entries;
}

// The offsets are not checked against the archive here; read_whole() does that before it calls
// this.
QByteArray content(const QByteArray& archive, const Entry& entry)
{
    const auto* data = reinterpret_cast<const uchar*>(archive.constData()) + entry.data;
    if (entry.method == 0)
        return entry.packed == qsizetype(entry.size) ? archive.mid(entry.data, entry.packed)
                                                     : QByteArray();
    QByteArray out(qsizetype(entry.size), Qt::Uninitialized);
    if (entry.method != 8 || !inflate_raw(data, size_t(entry.packed), &out))
        return QByteArray();
    return out;
}

// Extra fields and comments are dropped. When no entry has the name, the archive is rebuilt with
// nothing replaced.
QByteArray with_part(const QByteArray& archive, const std::vector<Entry>& entries,
                     const QByteArray& name, const QByteArray& replacement)
{
    QByteArray out;
    out.reserve(archive.size() + replacement.size());
    QByteArray directory;
    for (const Entry& original : entries) {
        Entry e = original;
        QByteArray packed;
        if (e.name == name) {
            packed = deflate_raw(replacement);
            if (packed.isEmpty())
                return QByteArray();
            e.method = 8;
            e.crc = crc_of(replacement);
            e.size = uint32_t(replacement.size());
        } else {
            // Refers to the archive's bytes without copying them, which holds because `packed`
            // does not outlive this pass.
            packed = QByteArray::fromRawData(archive.constData() + e.data, e.packed);
        }
        // Sizes and checksum go into the local header, so no descriptor follows.
        const uint32_t flags = e.flags & ~DATA_DESCRIPTOR_FLAG;
        // Taken before the header is written, so that the directory record points at the header's
        // first byte.
        const uint32_t offset = uint32_t(out.size());
        put32(out, LOCAL_HEADER);
        put16(out, 20);
        put16(out, flags);
        put16(out, e.method);
        put16(out, e.time);
        put16(out, e.date);
        put32(out, e.crc);
        put32(out, uint32_t(packed.size()));
        put32(out, e.size);
        put16(out, uint32_t(e.name.size()));
        put16(out, 0);
        out += e.name;
        out += packed;

        put32(directory, CENTRAL_HEADER);
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, flags);
        put16(directory, e.method);
        put16(directory, e.time);
        put16(directory, e.date);
        put32(directory, e.crc);
        put32(directory, uint32_t(packed.size()));
        put32(directory, e.size);
        put16(directory, uint32_t(e.name.size()));
        put32(directory, 0);  // extra field and comment lengths
        put32(directory, 0);  // disk number and internal attributes
        put32(directory, 0);  // external attributes
        put32(directory, offset);
        directory += e.name;
    }
    const uint32_t dir_offset = uint32_t(out.size());
    out += directory;
    put32(out, END_RECORD);
    put32(out, 0);  // this disk and the directory's disk
    put16(out, uint32_t(entries.size()));
    put16(out, uint32_t(entries.size()));
    put32(out, uint32_t(directory.size()));
    put32(out, dir_offset);
    // No comment, so the end record's 22 bytes finish the file, as read_whole() requires.
    put16(out, 0);
    return out;
}

}  // namespace xlsx_archive
