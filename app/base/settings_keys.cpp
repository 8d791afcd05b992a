/*
 * Looks things up in the SETTINGS_KEYS table: the names flagged for the dialog, in table order, or
 * the first exact match, null without one.
 */
#include "settings_keys.h"

namespace settings_keys {

QStringList dialog_keys()
{
    QStringList keys;
    for (const Key& key : SETTINGS_KEYS)
        if (key.in_dialog)
            keys << key.key();
    return keys;
}

const Key* find(const QString& name)
{
    for (const Key& key : SETTINGS_KEYS)
        if (name == key.key())
            return &key;
    return nullptr;
}

}  // namespace settings_keys
