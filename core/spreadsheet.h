// Writing verses to an .xlsx workbook. No widgets.
#pragma once

#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace spreadsheet {

// One row: passage text (column A) and reference (column B).
using Row = std::pair<QString, QString>;

// Called with the work done so far out of the whole: each row counts one,
// and closing the workbook (compressing it) counts CLOSE_WEIGHT per row, as
// it takes about that long. Calls come every thousand rows, before closing,
// and once more when the file is complete but not yet in its place.
// Returning false stops the export.
using Progress = std::function<bool(size_t done, size_t total)>;
constexpr size_t CLOSE_WEIGHT = 2;

// Writes one worksheet "Sheet" with A1 "Passage Text", B1 "Reference" and
// the rows from row 2 on, every cell a plain string (never a formula); text
// starting with =, +, - or @ carries the quote prefix, so that it stays text
// when the cell is edited. Saved durably (see save_file.h): a failure or a
// stop leaves the old file as it was and no partial one. Returns false with
// a reason.
bool write_passages(const QString& path, const std::vector<Row>& rows, QString* error,
                    const Progress& progress = {});

// What a cell will hold: control characters other than tab and line break
// dropped, cut to the 32,767 characters a cell can take.
QString clean_cell_text(const QString& text);

}  // namespace spreadsheet
