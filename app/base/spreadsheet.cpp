#include "spreadsheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <xlsxwriter.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace spreadsheet {

namespace {

constexpr qsizetype kMaxCellLength = 32767;

// Control characters other than tab and line break would be stored as
// _x001C_ escapes; U+FFFE and U+FFFF cannot appear in XML at all, and a
// workbook holding one is unreadable.
bool cell_can_hold(char16_t u)
{
    if (u < 0x20)
        return u == '\t' || u == '\n';
    return !(u >= 0x7F && u <= 0x9F) && u != 0xFFFE && u != 0xFFFF;
}

bool is_high_surrogate(QChar c)
{
    return c.unicode() >= 0xD800 && c.unicode() <= 0xDBFF;
}

// A new empty file beside path, created with the usual permissions.
QString create_temporary_beside(const QString& path, QString* error)
{
    const QFileInfo info(path);
    const QString dir = info.absolutePath();
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name =
            QStringLiteral(".%1.%2.tmp")
                .arg(info.fileName())
                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QString candidate = QDir(dir).filePath(name);
        QFile f(candidate);
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            f.close();
            return candidate;
        }
        if (f.exists())
            continue;
        *error = f.errorString();
        return QString();
    }
    *error = QStringLiteral("No temporary file name was free in %1").arg(dir);
    return QString();
}

uint32_t le16(const uchar* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

uint32_t le32(const uchar* p)
{
    return le16(p) | le16(p + 2) << 16;
}

bool inflate_raw(const uchar* data, size_t size, QByteArray* out)
{
    z_stream zs{};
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

// Each part is written front to back and ends with the root element's
// closing tag, so a part cut off anywhere lacks it.
bool xml_part_is_whole(const QByteArray& xml)
{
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
    return closing.size() > 3 && xml.trimmed().endsWith(closing);
}

// The writer ignores failed writes, both to its own temporary files and to
// the archive (a full disk, a size limit), and still reports success with a
// cut-off workbook. Check what was written: a whole archive whose parts
// unpack to their recorded checksums, every XML part whole.
bool workbook_is_complete(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    const auto* base = reinterpret_cast<const uchar*>(bytes.constData());
    const size_t size = static_cast<size_t>(bytes.size());

    constexpr size_t kEndRecord = 22;
    const qsizetype end = bytes.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0 || size - static_cast<size_t>(end) < kEndRecord)
        return false;
    const uchar* rec = base + end;
    if (static_cast<size_t>(end) + kEndRecord + le16(rec + 20) != size)
        return false;
    const size_t entries = le16(rec + 10);
    const size_t dir_size = le32(rec + 12);
    const size_t dir_offset = le32(rec + 16);
    if (dir_offset + dir_size != static_cast<size_t>(end))
        return false;

    size_t pos = dir_offset;
    for (size_t i = 0; i < entries; ++i) {
        if (pos + 46 > static_cast<size_t>(end) || le32(base + pos) != 0x02014b50)
            return false;
        const uchar* e = base + pos;
        const uint32_t method = le16(e + 10);
        const uint32_t crc = le32(e + 16);
        const size_t packed = le32(e + 20);
        const size_t unpacked = le32(e + 24);
        const size_t name_len = le16(e + 28);
        const size_t local = le32(e + 42);
        const QByteArray name(reinterpret_cast<const char*>(e + 46), static_cast<qsizetype>(name_len));
        pos += 46 + name_len + le16(e + 30) + le16(e + 32);

        if (local + 30 > size || le32(base + local) != 0x04034b50)
            return false;
        const size_t data = local + 30 + le16(base + local + 26) + le16(base + local + 28);
        if (data + packed > dir_offset)
            return false;
        QByteArray content(static_cast<qsizetype>(unpacked), Qt::Uninitialized);
        if (method == 0) {
            if (packed != unpacked)
                return false;
            std::memcpy(content.data(), base + data, unpacked);
        } else if (method != 8 || !inflate_raw(base + data, packed, &content)) {
            return false;
        }
        const auto* c = reinterpret_cast<const Bytef*>(content.constData());
        if (crc32(crc32(0L, Z_NULL, 0), c, static_cast<uInt>(content.size())) != crc)
            return false;
        if ((name.endsWith(".xml") || name.endsWith(".rels")) && !xml_part_is_whole(content))
            return false;
    }
    return entries > 0;
}

bool write_cell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const QString& text,
                QString* error)
{
    const QByteArray utf8 = clean_cell_text(text).toUtf8();
    // Always a string cell: text starting with "=" must never become a formula.
    const lxw_error rc = worksheet_write_string(sheet, row, col, utf8.constData(), nullptr);
    if (rc != LXW_NO_ERROR) {
        *error = QString::fromUtf8(lxw_strerror(rc));
        return false;
    }
    return true;
}

}  // namespace

QString clean_cell_text(const QString& text)
{
    // Most texts need nothing: hand them back without a copy.
    const qsizetype n = text.size();
    if (n <= kMaxCellLength && std::none_of(text.cbegin(), text.cend(), [](QChar c) {
            return c == QLatin1Char('\r') || !cell_can_hold(c.unicode());
        }))
        return text;

    QString out;
    out.reserve(qMin(n, kMaxCellLength));
    for (qsizetype i = 0; i < n && out.size() < kMaxCellLength; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            // A CR LF pair, or a lone CR, is one line break.
            if (i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                continue;
            out += QLatin1Char('\n');
        } else if (cell_can_hold(c.unicode())) {
            out += c;
        }
    }
    // Never leave half of a surrogate pair at the cut.
    if (out.size() == kMaxCellLength && is_high_surrogate(out.back()))
        out.chop(1);
    return out;
}

bool write_passages(const QString& path, const std::vector<Row>& rows, QString* error)
{
    QString reason;
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };

    if (rows.size() + 1 > LXW_ROW_MAX)
        return fail(QString::fromUtf8(lxw_strerror(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE)));

    const QString temporary = create_temporary_beside(path, &reason);
    if (temporary.isEmpty())
        return fail(reason);

    const QByteArray native = QFile::encodeName(temporary);
    lxw_workbook* workbook = workbook_new(native.constData());
    if (!workbook) {
        QFile::remove(temporary);
        return fail(QStringLiteral("The workbook could not be created."));
    }
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Sheet");
    bool ok = sheet != nullptr;
    if (!ok)
        reason = QStringLiteral("The worksheet could not be created.");

    ok = ok && write_cell(sheet, 0, 0, QStringLiteral("Passage Text"), &reason) &&
         write_cell(sheet, 0, 1, QStringLiteral("Reference"), &reason);
    for (size_t i = 0; ok && i < rows.size(); ++i) {
        const auto row = static_cast<lxw_row_t>(i + 1);
        ok = write_cell(sheet, row, 0, rows[i].first, &reason) &&
             write_cell(sheet, row, 1, rows[i].second, &reason);
    }

    // Closing saves the file; it also frees the workbook when it fails.
    const lxw_error rc = workbook_close(workbook);
    if (ok && rc != LXW_NO_ERROR) {
        ok = false;
        reason = QString::fromUtf8(lxw_strerror(rc));
    }
    if (ok && !workbook_is_complete(temporary)) {
        ok = false;
        reason = QStringLiteral("The file was not written completely (is the disk full?).");
    }
    if (!ok) {
        QFile::remove(temporary);
        return fail(reason);
    }

    // A file already at the path keeps its permissions, as a saved-over file would.
    const QFileInfo existing(path);
    if (existing.exists() && existing.isFile())
        QFile::setPermissions(temporary, QFile::permissions(path));

    // rename() replaces the destination in one step.
    if (std::rename(native.constData(), QFile::encodeName(path).constData()) != 0) {
        reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temporary);
        return fail(reason);
    }
    return true;
}

}  // namespace spreadsheet
