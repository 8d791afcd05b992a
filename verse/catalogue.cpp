// The version catalogue.
#include "verse/verse_api.h"

#include <unicode/ustring.h>

namespace verse {

// Pairs the display name of each Bible version with the base name of its data file, and translates
// from one to the other. Both functions below walk this one table, so a new row shows up in the
// list and in the lookup together, and row order is list order. A name that matches no row still
// gets a base name, made by lower-casing it.
const std::vector<Version>& version_catalogue()
{
    // Built on the first call and kept until the program exits, so the returned reference may be
    // held.
    static const std::vector<Version> versions = {
        {"AKJV", "akjv"},
        {"ASV", "asv"},
        {"BBE", "bbe"},
        {"BSB", "bsb"},
        {"Coverdale", "coverdale"},
        {"KJV", "kjv"},
        {"KJV_Strongs", "kjv_strongs"},
        {"KJVPCE", "kjvpce"},
        {"LEB", "leb"},
        {"MKJV", "mkjv"},
        {"NET", "net"},
        {"NHEB", "nheb"},
        {"Tyndale", "tyndale"},
        {"UKJV", "ukjv"},
        {"WEB", "web"},
        {"YLT", "ylt"},
        {"Tagalog", "tagalog"},
        {"Cebuano", "cebpinadayag"},
        {"Tausug", "tausug"},
        {"Tok Pisin", "tpikjpb"},
        {"African", "african"},
        {"Arabic", "arabic"},
        {"Chinese", "chinese"},
        {"Czech", "czech"},
        {"Dutch", "dutch"},
        {"Finnish", "finpr"},
        {"French", "french"},
        {"German", "german"},
        {"Greek", "greek"},
        {"Haitian", "haitian"},
        {"Hebrew Modern", "hebmodern"},
        {"Hebrew", "hebrew"},
        {"Hindi", "hindi"},
        {"Hungarian", "hungarian"},
        {"Indonesian", "indo_tb"},
        {"Indonesian2", "indonesian"},
        {"Italian", "italian"},
        {"Japanese", "japanese"},
        {"Korean", "korean"},
        {"Latvian", "lvgluck8"},
        {"Maori", "maori"},
        {"Norsk", "norsk"},
        {"Persian", "persian"},
        {"Polish", "polish"},
        {"Portuguese", "portuguese"},
        {"Romanian", "romanian"},
        {"Russian", "russian"},
        {"Spanish", "spanish"},
        {"Thai", "thai"},
        {"Turkish", "turkish"},
        {"Ukrainian", "ukrogienko"},
        {"Vietnamese", "viet"},
    };
    return versions;
}

QStringList bible_versions_list()
{
    QStringList names;
    for (const Version& v : version_catalogue())
        names.append(QString::fromLatin1(v.display_name));
    return names;
}

QString version_file_base(const QString& display_name)
{
    // The match is exact and case-sensitive: "Finnish" gives "finpr", while "finnish" matches no
    // row and comes back as "finnish".
    for (const Version& v : version_catalogue())
        if (display_name == QLatin1String(v.display_name))
            return QString::fromLatin1(v.file_base);
    // Full lower-casing, as for book names.
    const int32_t n = int32_t(display_name.size());
    // Lower-casing can lengthen text, so there are three units for each one given, plus one for a
    // terminator: 4 units get 13.
    QString lower(qsizetype(n) * 3 + 1, Qt::Uninitialized);
    UErrorCode err = U_ZERO_ERROR;
    const int32_t len =
        u_strToLower(reinterpret_cast<UChar*>(lower.data()), int32_t(lower.size()),
                     reinterpret_cast<const UChar*>(display_name.utf16()), n, "", &err);
    if (U_FAILURE(err))
        return display_name.toLower();
    // Cuts off the uninitialized tail beyond what ICU wrote.
    lower.truncate(len);
    return lower;
}

}  // namespace verse
