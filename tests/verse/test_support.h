// Small helpers shared by the verse tests.
#pragma once

#include "verse/verse_api.h"

#include <QByteArray>
#include <QString>

#include <optional>

inline QString data_dir() { return QStringLiteral(VERSE_TEST_DATA); }

inline verse::Translation parse_translation(const QByteArray& bytes)
{
    return verse::Translation::parse(bytes.constData(), size_t(bytes.size()));
}

// A looked-up verse in one table column: a verse the translation lacks shows
// as MISSING, which no fixture holds as text.
inline const QString MISSING = QStringLiteral("(missing)");
inline QString shown(const std::optional<QString>& text) { return text ? *text : MISSING; }
