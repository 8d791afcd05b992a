// Where the programs find their data. The portable bundle keeps everything
// beside the programs; an install under a prefix keeps the programs in bin/
// and the data in share/nalemi/.
#pragma once

#include <QString>

namespace app_directory {

// The name the desktop knows both programs by: desktop entry, icons, metainfo.
inline const char* const DESKTOP_ID = "example.hopwell.Nalemi";

// The application directory for programs that live in program_dir.
QString resolve(const QString& program_dir);

// resolve() for the running program.
QString current();

}  // namespace app_directory
