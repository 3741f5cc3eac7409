#pragma once
// A pseudo-terminal whose master end the test holds as the camera's end of
// the line; the tool opens slavePath() as its serial device.

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace h7q8::test {

class TestPty
{
public:
    TestPty()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            return;
        m_slavePath = QString::fromLocal8Bit(ptsname(m_master));
        // Raw, so frame bytes pass untouched; the tool sets the same when it opens.
        const int slave = ::open(ptsname(m_master), O_RDWR | O_NOCTTY);
        if (slave >= 0) {
            termios tio{};
            tcgetattr(slave, &tio);
            cfmakeraw(&tio);
            tcsetattr(slave, TCSANOW, &tio);
            ::close(slave);
        }
        fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    }
    ~TestPty() { hangUp(); }
    TestPty(const TestPty &) = delete;
    TestPty &operator=(const TestPty &) = delete;

    bool ok() const { return m_master >= 0 && !m_slavePath.isEmpty(); }
    QString slavePath() const { return m_slavePath; }
    int master() const { return m_master; }

    // Writes what the terminal takes now; returns the count written.
    qsizetype send(const QByteArray &bytes)
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += n;
        }
        return done;
    }
    // Reads what is waiting, waiting up to `waitMs` for the first byte.
    QByteArray receive(int waitMs = 0)
    {
        QByteArray out;
        pollfd p{m_master, POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0)
            return out;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            out.append(buffer, n);
        }
        return out;
    }
    // The camera's end goes away, as when the cable is pulled.
    void hangUp()
    {
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }

private:
    int m_master = -1;
    QString m_slavePath;
};

// Whether this process still holds a descriptor on `path`.
inline bool HoldsDescriptorOn(const QString &path)
{
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &name : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFileInfo(fds.filePath(name)).symLinkTarget() == path)
            return true;
    }
    return false;
}

} // namespace h7q8::test
