// Tests of readers that would wait for ever (a FIFO) or read without end
// (/dev/zero): the fault fails the test instead of stopping it or
// exhausting the machine.
#pragma once

#include "tests/common/sanitizer.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace no_hang {

struct Outcome {
    bool finished = false;  // in time, and with a report
    QByteArray report;      // what the work returned
};

// `work` runs in the child; its answer comes back to the parent.
inline Outcome run(const std::function<QByteArray()>& work, int timeout_ms = 10000,
                   rlim_t memory = rlim_t(1) << 31)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid < 0)
        return {};
    if (pid == 0) {
        close(fds[0]);
        // The sanitizer's shadow memory already holds terabytes of address
        // space, so any limit would refuse its next mapping; the timeout stays.
        if (!ADDRESS_SANITIZED) {
            struct rlimit limit {
                memory, memory
            };
            setrlimit(RLIMIT_AS, &limit);
        }
        const QByteArray report = work();
        const ssize_t written = write(fds[1], report.constData(), size_t(report.size()));
        _exit(written == report.size() ? 0 : 1);
    }
    close(fds[1]);
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    Outcome outcome;
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    bool exited = false;
    QByteArray report;
    while (!exited && clock.elapsed() < timeout_ms) {
        char buf[4096];
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0)
            report.append(buf, n);
        exited = waitpid(pid, &status, WNOHANG) == pid;
        if (!exited)
            usleep(10000);
    }
    if (!exited) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    } else {
        char buf[4096];
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0)
            report.append(buf, n);
    }
    close(fds[0]);
    outcome.finished = exited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    outcome.report = report;
    return outcome;
}

// Frees a reader that still waits on the FIFO after timeout_ms: a writer
// opens it and leaves at once, so the reader sees an empty file and goes
// on. released() tells whether that was needed. For work that must stay in
// the test's own process (a window).
class FifoRelease {
public:
    explicit FifoRelease(const QString& fifo, int timeout_ms = 5000)
        : path_(QFile::encodeName(fifo)), thread_([this, timeout_ms] { watch(timeout_ms); })
    {
    }
    ~FifoRelease()
    {
        stop_ = true;
        thread_.join();
    }
    FifoRelease(const FifoRelease&) = delete;
    FifoRelease& operator=(const FifoRelease&) = delete;
    bool released() const { return released_; }

private:
    void watch(int timeout_ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (clock.elapsed() < timeout_ms)
                continue;
            // Succeeds only while a reader has the FIFO open.
            const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                released_ = true;
                ::close(fd);
            }
        }
    }

    QByteArray path_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> released_{false};
    std::thread thread_;
};

}  // namespace no_hang
