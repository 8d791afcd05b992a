#include "core/spreadsheet.h"
#include "core/save_file.h"
#include "core/xlsx_archive.h"

#include <QCoreApplication>
#include <QFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace spreadsheet {

namespace {

constexpr qsizetype MAX_CELL_LENGTH = 32767;
// Rows between two calls of the progress callback.
constexpr size_t PROGRESS_STEP = 1000;
QString cancelled_reason()
{
    return QCoreApplication::translate("spreadsheet", "The export was cancelled.");
}

// Control characters other than tab and line break would be stored as
// _x001C_ escapes; U+FFFE and U+FFFF cannot appear in XML at all, and a
// workbook holding one is unreadable.
bool cell_can_hold(char16_t u)
{
    if (u < 0x20)
        return u == '\t' || u == '\n';
    return !(u >= 0x7F && u <= 0x9F) && u != 0xFFFE && u != 0xFFFF;
}

bool is_high_surrogate(QChar c) { return c.unicode() >= 0xD800 && c.unicode() <= 0xDBFF; }

// The writer ignores failed writes, both to its own temporary files and to
// the archive (a full disk, a size limit), and may still report success with
// a cut-off workbook: only a whole archive counts as written.
bool read_back(const QString& path, QByteArray* bytes, std::vector<xlsx_archive::Entry>* entries)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return false;
    auto parts = xlsx_archive::read_whole(*bytes);
    if (!parts)
        return false;
    *entries = std::move(*parts);
    return true;
}

// Text a spreadsheet program would read as a formula (or a signed number)
// once the cell is edited.
bool looks_like_formula(const QString& text)
{
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    return first == QLatin1Char('=') || first == QLatin1Char('+') || first == QLatin1Char('-') ||
           first == QLatin1Char('@');
}

// Always a string cell, so text starting with "=" never becomes a formula;
// formula-looking text also carries the quote prefix, so that editing the
// cell keeps it text.
bool write_cell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const QString& text,
                lxw_format* quoted, size_t* quoted_cells, QString* error)
{
    const QString clean = clean_cell_text(text);
    const QByteArray utf8 = clean.toUtf8();
    const bool formula_like = looks_like_formula(clean);
    const lxw_error rc =
        worksheet_write_string(sheet, row, col, utf8.constData(), formula_like ? quoted : nullptr);
    if (rc != LXW_NO_ERROR) {
        *error = QString::fromUtf8(lxw_strerror(rc));
        return false;
    }
    *quoted_cells += formula_like;
    return true;
}

// What went wrong inside the writer: the system's reason when it left one.
QString writer_failure(lxw_error rc, int saved_errno)
{
    const bool system_error = rc == LXW_ERROR_CREATING_XLSX_FILE ||
                              rc == LXW_ERROR_CREATING_TMPFILE ||
                              rc == LXW_ERROR_ZIP_FILE_OPERATION || rc == LXW_ERROR_ZIP_CLOSE ||
                              rc == LXW_ERROR_ZIP_FILE_ADD;
    if (system_error && saved_errno != 0)
        return QString::fromLocal8Bit(std::strerror(saved_errno));
    return QString::fromUtf8(lxw_strerror(rc));
}

#ifndef NALEMI_LXW_QUOTE_PREFIX
// This version of the writer cannot set the quote prefix. The formula-looking
// cells get a format no other cell uses, and its style is then swapped for
// the one a quote-prefix format is written as.
const QByteArray STAND_IN_STYLE = R"(<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0" )"
                                  R"(applyProtection="1"><protection hidden="1"/></xf>)";
const QByteArray QUOTED_STYLE =
    R"(<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0" quotePrefix="1"/>)";

bool put_quote_prefix(const QString& path, QByteArray bytes,
                      const std::vector<xlsx_archive::Entry>& entries, QString* reason)
{
    const QByteArray styles_name = QByteArrayLiteral("xl/styles.xml");
    QByteArray styles;
    for (const auto& e : entries)
        if (e.name == styles_name)
            styles = xlsx_archive::content(bytes, e);
    if (styles.count(STAND_IN_STYLE) != 1) {
        *reason = QCoreApplication::translate("spreadsheet",
                                              "The workbook's styles are not as expected.");
        return false;
    }
    styles.replace(STAND_IN_STYLE, QUOTED_STYLE);
    bytes = xlsx_archive::with_part(bytes, entries, styles_name, styles);
    if (bytes.isEmpty()) {
        *reason = QCoreApplication::translate("spreadsheet", "The workbook could not be packed.");
        return false;
    }
    return save_file::write_temporary(path, bytes, reason);
}
#endif

// The writer prints its own "[ERROR]" lines on standard error when it
// fails; the caller reports the failure once, so they are kept off it.
class QuietStderr {
public:
    QuietStderr()
    {
        std::fflush(stderr);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null < 0)
            return;
        saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (saved_ >= 0 && ::dup2(null, STDERR_FILENO) < 0) {
            ::close(saved_);
            saved_ = -1;
        }
        ::close(null);
    }
    ~QuietStderr()
    {
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

void mark_quoted(lxw_format* format)
{
#ifdef NALEMI_LXW_QUOTE_PREFIX
    format_set_quote_prefix(format);
#else
    format_set_hidden(format);  // the stand-in put_quote_prefix swaps
#endif
}

// Fills and closes the workbook at temp_path; false with a reason, also
// when the progress callback asks to stop.
bool produce_workbook(const QString& temp_path, const std::vector<Row>& rows,
                      const Progress& progress, QString* reason)
{
    const QByteArray native = QFile::encodeName(temp_path);
    lxw_workbook* workbook = nullptr;
    {
        const QuietStderr quiet;
        workbook = workbook_new(native.constData());
    }
    if (!workbook) {
        *reason = QCoreApplication::translate("spreadsheet", "The workbook could not be created.");
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Sheet");
    lxw_format* quoted = workbook_add_format(workbook);
    bool ok = sheet != nullptr && quoted != nullptr;
    if (!ok)
        *reason = QCoreApplication::translate("spreadsheet", "The worksheet could not be created.");
    else
        mark_quoted(quoted);

    size_t quoted_cells = 0;
    ok = ok &&
         write_cell(sheet, 0, 0, QStringLiteral("Passage Text"), quoted, &quoted_cells, reason) &&
         write_cell(sheet, 0, 1, QStringLiteral("Reference"), quoted, &quoted_cells, reason);
    const size_t total = rows.size() * (1 + CLOSE_WEIGHT);
    bool cancelled = false;
    for (size_t i = 0; ok && !cancelled && i < rows.size(); ++i) {
        if (progress && i % PROGRESS_STEP == 0 && !progress(i, total)) {
            cancelled = true;
            break;
        }
        const auto row = static_cast<lxw_row_t>(i + 1);
        ok = write_cell(sheet, row, 0, rows[i].first, quoted, &quoted_cells, reason) &&
             write_cell(sheet, row, 1, rows[i].second, quoted, &quoted_cells, reason);
    }
    if (ok && !cancelled && progress && !progress(rows.size(), total))
        cancelled = true;
    if (!ok || cancelled) {
        // Nothing is written for a workbook that is given up.
        lxw_workbook_free(workbook);
        if (cancelled)
            *reason = cancelled_reason();
        return false;
    }

    // Closing saves the file; it also frees the workbook when it fails.
    lxw_error rc;
    int close_errno;
    {
        const QuietStderr quiet;
        errno = 0;
        rc = workbook_close(workbook);
        close_errno = errno;
    }
    if (rc != LXW_NO_ERROR) {
        *reason = writer_failure(rc, close_errno);
        return false;
    }
    QByteArray bytes;
    std::vector<xlsx_archive::Entry> entries;
    if (!read_back(temp_path, &bytes, &entries)) {
        const bool disk = close_errno == ENOSPC || close_errno == EFBIG || close_errno == EDQUOT ||
                          close_errno == EIO;
        *reason =
            disk ? QString::fromLocal8Bit(std::strerror(close_errno))
                 : QCoreApplication::translate(
                       "spreadsheet", "The file was not written completely (is the disk full?).");
        return false;
    }
#ifndef NALEMI_LXW_QUOTE_PREFIX
    if (quoted_cells > 0 && !put_quote_prefix(temp_path, std::move(bytes), entries, reason))
        return false;
#endif
    // The last call comes once the file is complete: closing takes a while,
    // and a stop asked for meanwhile still keeps the file from its place.
    if (progress && !progress(total, total)) {
        *reason = cancelled_reason();
        return false;
    }
    return true;
}

}  // namespace

QString clean_cell_text(const QString& text)
{
    // Most texts need nothing: hand them back without a copy.
    const qsizetype n = text.size();
    if (n <= MAX_CELL_LENGTH && std::none_of(text.cbegin(), text.cend(), [](QChar c) {
            return c == QLatin1Char('\r') || !cell_can_hold(c.unicode());
        }))
        return text;

    QString out;
    out.reserve(qMin(n, MAX_CELL_LENGTH));
    for (qsizetype i = 0; i < n && out.size() < MAX_CELL_LENGTH; ++i) {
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
    if (out.size() == MAX_CELL_LENGTH && is_high_surrogate(out.back()))
        out.chop(1);
    return out;
}

bool write_passages(const QString& path, const std::vector<Row>& rows, QString* error,
                    const Progress& progress)
{
    if (rows.size() + 1 > LXW_ROW_MAX) {
        if (error)
            *error = QString::fromUtf8(lxw_strerror(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE));
        return false;
    }
    return save_file::save_with(
        path,
        [&](const QString& temp_path, QString* reason) {
            return produce_workbook(temp_path, rows, progress, reason);
        },
        error);
}

}  // namespace spreadsheet
