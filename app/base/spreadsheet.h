// Writing verses to an .xlsx workbook. No widgets.
#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace spreadsheet {

// One row: passage text (column A) and reference (column B).
using Row = std::pair<QString, QString>;

// Writes one worksheet "Sheet" with A1 "Passage Text", B1 "Reference" and
// the rows from row 2 on, every cell a plain string (never a formula).
// The workbook is written next to the destination and renamed into place,
// so a failure leaves no partial file. Returns false with a reason.
bool write_passages(const QString& path, const std::vector<Row>& rows, QString* error);

// What a cell will hold: control characters other than tab and line break
// dropped, cut to the 32,767 characters a cell can take.
QString clean_cell_text(const QString& text);

}  // namespace spreadsheet
