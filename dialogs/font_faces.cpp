#include "dialogs/font_faces.h"

#include <QFont>

const QList<QPair<QString, QString>>& font_look_alikes()
{
    // Chosen for shape and width: Liberation, Caladea and TeX Gyre Pagella
    // keep the metrics of the faces they replace; PT Sans shares the humanist
    // build of Trebuchet MS; DejaVu Sans descends from the same wide screen
    // sans as Verdana; Charis SIL comes from Charter, Georgia's sibling.
    static const QList<QPair<QString, QString>> faces = {
        {QStringLiteral("Trebuchet MS"), QStringLiteral("PT Sans")},
        {QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue")},
        {QStringLiteral("Georgia"), QStringLiteral("Charis SIL")},
        {QStringLiteral("Cambria"), QStringLiteral("Caladea")},
        {QStringLiteral("Palatino Linotype"), QStringLiteral("TeX Gyre Pagella")},
        {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")},
    };
    return faces;
}

void install_font_look_alikes()
{
    for (const auto& [family, look_alike] : font_look_alikes())
        QFont::insertSubstitution(family, look_alike);
}
