// Standard error (or output) collected while a test runs the code under test.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>

#include <unistd.h>

// Collects what is written to a descriptor until finish(). A file rather
// than a pipe, so that a flood of messages cannot block the writer.
class StreamCapture {
public:
    explicit StreamCapture(int descriptor) : fd(descriptor), file(std::tmpfile())
    {
        std::fflush(nullptr);
        if (file) {
            saved = dup(fd);
            dup2(fileno(file), fd);
        }
    }
    ~StreamCapture()
    {
        restore();
        if (file)
            std::fclose(file);
    }
    StreamCapture(const StreamCapture&) = delete;
    StreamCapture& operator=(const StreamCapture&) = delete;
    QString finish()
    {
        restore();
        if (!file)
            return QStringLiteral("(output not captured)");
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
        std::fflush(nullptr);
        if (saved >= 0) {
            dup2(saved, fd);
            close(saved);
            saved = -1;
        }
    }
    int fd;
    FILE* file;
    int saved = -1;
};

class StderrCapture : public StreamCapture {
public:
    StderrCapture() : StreamCapture(STDERR_FILENO) {}
};
