#include "core/settings_keys.h"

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

std::vector<std::pair<QString, int>> update_intervals()
{
    return {
        {QStringLiteral("30 Seconds"), 30000},  {QStringLiteral("1 minute"), 60000},
        {QStringLiteral("5 minutes"), 300000},  {QStringLiteral("30 minutes"), 1800000},
        {QStringLiteral("1 hour"), 3600000},    {QStringLiteral("6 hours"), 21600000},
        {QStringLiteral("12 hours"), 43200000}, {QStringLiteral("1 day"), 86400000},
    };
}

}  // namespace settings_keys
