// Standard error collected while a test runs the code under test.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>

#include <unistd.h>

// Collects what is written to standard error until finish(). A file rather
// than a pipe, so that a flood of messages cannot block the writer.
class StderrCapture {
public:
    StderrCapture() : file(std::tmpfile())
    {
        std::fflush(stderr);
        if (file) {
            saved = dup(STDERR_FILENO);
            dup2(fileno(file), STDERR_FILENO);
        }
    }
    ~StderrCapture()
    {
        restore();
        if (file)
            std::fclose(file);
    }
    QString finish()
    {
        restore();
        if (!file)
            return QStringLiteral("(standard error not captured)");
        std::rewind(file);
        QByteArray bytes;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, file)) > 0)
            bytes.append(buf, qsizetype(n));
        return QString::fromUtf8(bytes);
    }

private:
    void restore()
    {
        std::fflush(stderr);
        if (saved >= 0) {
            dup2(saved, STDERR_FILENO);
            close(saved);
            saved = -1;
        }
    }
    FILE* file;
    int saved = -1;
};
