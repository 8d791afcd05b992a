// Translation lists that show which entries have a file. An entry without
// one stays in the list (a stored setting may name it, and then it is still
// the current entry) but is greyed, cannot be picked, says why in its
// tooltip, and is disabled for assistive technology: picking it would show
// no verse at all. The entries with a file come first, then a separator,
// then the others, each group in catalogue order.
#pragma once

#include <QString>

#include <functional>

class QComboBox;

namespace translation_entries {

// The tooltip of a greyed entry, in English; not_installed_tip() shows it.
inline const char* const NOT_INSTALLED_TIP = QT_TRANSLATE_NOOP(
    "translation_entries", "Not installed: see Adding translations in the manual");

// NOT_INSTALLED_TIP in the interface's language.
QString not_installed_tip();

// What the verse box shows while the selected translation has no file.
QString not_installed_text(const QString& name);

// Whether the translation of that list entry has a file.
using Installed = std::function<bool(const QString& name)>;

// Marks and orders the entries of `list` now and again each time the list
// opens, so that a file added while the program runs (with nalemi-import,
// say) can be picked at once. The closed list has the tooltip while a greyed
// entry is its current one. Entries are found by their text: their rows
// change with the files.
void keep_marked(QComboBox* list, Installed installed);

}  // namespace translation_entries
