// The zip archive of a finished workbook: checked part by part, and rebuilt
// with one part changed. No widgets.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

namespace xlsx_archive {

// One part as the archive's central directory records it.
struct Entry {
    QByteArray name;
    uint16_t flags = 0;
    uint16_t method = 0;  // 0 stored, 8 deflated
    uint16_t time = 0;
    uint16_t date = 0;
    uint32_t crc = 0;
    uint32_t size = 0;   // unpacked
    qsizetype data = 0;  // where the packed bytes start
    qsizetype packed = 0;
};

// The parts of an archive that is whole: every part unpacks to its recorded
// checksum and every XML part ends with its root element's closing tag.
// nullopt when anything is cut off or damaged.
std::optional<std::vector<Entry>> read_whole(const QByteArray& archive);

// The unpacked bytes of one part (empty when they cannot be unpacked).
QByteArray content(const QByteArray& archive, const Entry& entry);

// The same archive with the part named `name` holding `replacement`,
// compressed anew; every other part is copied as it is.
QByteArray with_part(const QByteArray& archive, const std::vector<Entry>& entries,
                     const QByteArray& name, const QByteArray& replacement);

}  // namespace xlsx_archive
