#include "spreadsheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace spreadsheet {

namespace {

constexpr qsizetype kMaxCellLength = 32767;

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
    QString out;
    out.reserve(qMin(text.size(), kMaxCellLength));
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n && out.size() < kMaxCellLength; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            // A CR LF pair, or a lone CR, is one line break.
            if (i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                continue;
            out += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
            c.category() != QChar::Other_Control)
            out += c;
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
