// Writes the bundle's first settings file, made from the settings table, to
// the path given. Run by the build.
#include "core/settings_file.h"
#include "core/settings_record.h"

#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: settings_preset OUTPUT\n");
        return 2;
    }
    QString error;
    if (!settings_file::write(QString::fromLocal8Bit(argv[1]), settings_record::preset(), &error)) {
        std::fprintf(stderr, "settings_preset: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
