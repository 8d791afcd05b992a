// Free faces that stand in for the font families the program names but a
// Linux desktop seldom has. A family that is installed is always used itself.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

// (family the program asks for, free look-alike), one entry per family.
const QList<QPair<QString, QString>>& font_look_alikes();

// Makes every look-alike the substitute of its family, for all fonts of the
// application. Call before the first window is built.
void install_font_look_alikes();
