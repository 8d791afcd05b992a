// Small helpers shared by the verse tests.
#pragma once

#include "verse_utils.h"

#include <QString>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

inline QString data_dir() { return QStringLiteral(VERSE_TEST_DATA); }

// Compact JSON of a value, NaN and infinities written out, member order kept.
inline QString dump(const rapidjson::Value& v)
{
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, rapidjson::CrtAllocator,
                      rapidjson::kWriteNanAndInfFlag>
        w(buf);
    v.Accept(w);
    return QString::fromUtf8(buf.GetString(), qsizetype(buf.GetSize()));
}

inline verse::JsonFile parse_text(const QByteArray& bytes,
                                  verse::JsonFile::Default def = verse::JsonFile::Default::EmptyObject)
{
    return verse::JsonFile::parse(bytes.constData(), size_t(bytes.size()), def);
}
