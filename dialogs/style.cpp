/*
 * Turns style sheet templates into finished sheets by putting a colour in place of each @name.
 * sheet() goes through the text once, left to right, and looks names up in PALETTE, so a new
 * constant needs a row there before a sheet can name it.
 */
#include "dialogs/style.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstring>

namespace style {

namespace {
struct Named {
    const char* name;
    const char* colour;
};
const Named PALETTE[] = {
    {"window", WINDOW},
    {"control", CONTROL},
    {"text", TEXT},
    {"disabled_text", DISABLED_TEXT},
    {"placeholder", PLACEHOLDER},
    {"highlight", HIGHLIGHT},
    {"accent", ACCENT},
    {"affirmative", AFFIRMATIVE},
    {"destructive", DESTRUCTIVE},
    {"border", BORDER},
    {"bright_border", BRIGHT_BORDER},
    {"fault_text", FAULT_TEXT},
    {"success_text", SUCCESS_TEXT},
    {"light", LIGHT},
    {"midlight", MIDLIGHT},
    {"mid", MID},
    {"dark", DARK},
    {"shadow", SHADOW},
    {"link", LINK},
    {"link_visited", LINK_VISITED},
};

// Anything else ends a name: "@text;" stops at the semicolon.
bool name_char(char c) { return (c >= 'a' && c <= 'z') || c == '_'; }
}  // namespace

QString sheet(const char* text)
{
    QByteArray out;
    for (const char* p = text; *p;) {
        if (*p != '@') {
            out.append(*p++);
            continue;
        }
        const char* name = ++p;
        while (name_char(*p))
            ++p;
        const size_t length = size_t(p - name);
        const char* colour = nullptr;
        // Comparing lengths first makes the match whole: @mid has length 3, so "midlight" is
        // passed over although its first three letters agree.
        for (const Named& entry : PALETTE)
            if (std::strlen(entry.name) == length && std::strncmp(entry.name, name, length) == 0)
                colour = entry.colour;
        // A lone @ ends here too, with length 0.
        if (!colour)
            qFatal("style sheet names no colour of the palette: @%.*s", int(length), name);
        out.append(colour);
    }
    return QString::fromUtf8(out);
}

}  // namespace style
