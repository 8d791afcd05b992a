// Where the benchmarks find the inputs that bench/make_inputs.py writes:
// the directory NALEMI_BENCH_DATA names, else make_inputs.py's default.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <string>

namespace bench {

inline QString data_dir()
{
    const QByteArray dir = qgetenv("NALEMI_BENCH_DATA");
    return dir.isEmpty() ? QStringLiteral(NALEMI_BENCH_DEFAULT_DATA) : QString::fromLocal8Bit(dir);
}

inline QString data_file(const QString& name) { return data_dir() + QLatin1Char('/') + name; }
inline QString data_file(const char* name) { return data_file(QString::fromLatin1(name)); }

// Where a benchmark writes its outputs: a directory of this run's own,
// removed at exit, so that two runs at once never write the same file.
inline QString scratch_file(const char* name)
{
    static QTemporaryDir dir;
    return dir.filePath(QString::fromLatin1(name));
}

// For SkipWithError and the like when an input is not there.
inline std::string missing_inputs(const char* name)
{
    return QStringLiteral("%1 missing: run /usr/bin/python3 bench/make_inputs.py \"%2\"")
        .arg(QLatin1String(name), data_dir())
        .toStdString();
}

}  // namespace bench
