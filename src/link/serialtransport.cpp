#include "serialtransport.h"

#include <QFileInfo>
#include <QPointer>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <unistd.h>
#endif

namespace h7q8 {

QString PortDeviceName(int portNumber)
{
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(portNumber);
#else
    return QStringLiteral("/dev/ttyS%1").arg(portNumber - 1);
#endif
}

SerialTransport::SerialTransport(QObject *parent) : Transport(parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, &SerialTransport::onReadyRead);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialTransport::onError);
}

SerialTransport::~SerialTransport()
{
    close();
}

bool SerialTransport::open(const QString &device, int baud)
{
    close();
    // A stable name (/dev/serial/by-id/...) is a link: the device is locked by
    // its own node's name, as every other program locks it.
    const QString node = QFileInfo(device).canonicalFilePath();
    m_port.setPortName(node.isEmpty() ? device : node);
    m_port.setBaudRate(baud);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::HardwareControl);
    m_port.setReadBufferSize(READ_BUFFER_LIMIT);
    m_quiet = true;
    const bool opened = m_port.open(QIODevice::ReadWrite);
    if (!opened) {
        m_quiet = false;
        m_error = OpenFailureReason(device, m_port.error(), m_port.errorString());
        m_port.clearError();
        return false;
    }
    // Pseudo-terminals refuse modem-line calls; that is not a failure to open.
    m_port.setDataTerminalReady(true);
    m_port.clearError();
    m_quiet = false;
    m_error.clear();
    return true;
}

void SerialTransport::close()
{
    if (!m_port.isOpen())
        return;
    // A dead device fails these calls too; closing on purpose reports nothing.
    m_quiet = true;
    m_port.setDataTerminalReady(false);
    m_port.close();
    m_port.clearError();
    m_quiet = false;
}

bool SerialTransport::isOpen() const
{
    return m_port.isOpen();
}

bool SerialTransport::write(const QByteArray &bytes)
{
    if (!m_port.isOpen())
        return false;
    if (m_port.write(bytes) != bytes.size()) {
        m_error = m_port.errorString();
        return false;
    }
    // QSerialPort only queues the bytes; without this they would leave on a
    // later pass of the event loop, after the repaints this dispatch caused.
    // The descriptor is non-blocking: this hands over what the driver takes now.
    m_port.flush();
#ifdef Q_OS_UNIX
    // A pseudo-terminal (the simulated camera, a serial bridge) passes written
    // bytes on from a kernel worker, which waits for this thread's CPU while the
    // dispatch goes on decoding and painting; giving the CPU up once lets the
    // command leave now. A real port's driver sends from the write itself, and
    // with nothing waiting this returns at once.
    sched_yield();
#endif
    return m_port.isOpen();
}

bool SerialTransport::dsr() const
{
    if (!m_port.isOpen())
        return false;
    // pinoutSignals() is not const in Qt; asking does not change the port.
    auto &port = const_cast<QSerialPort &>(m_port);
    m_quiet = true;
    const QSerialPort::PinoutSignals pins = port.pinoutSignals();
    const bool failed = port.error() != QSerialPort::NoError;
    port.clearError();
    m_quiet = false;
    // The device cannot report its modem lines: a line that cannot say is not
    // a line that says "off".
    return failed || pins.testFlag(QSerialPort::DataSetReadySignal);
}

QString SerialTransport::errorString() const
{
    return m_error;
}

void SerialTransport::onReadyRead()
{
    // QSerialPort does not signal again for bytes that come while a handler
    // runs (a modal box in a dispatch): read on until the port holds nothing.
    if (m_delivering)
        return;
    m_delivering = true;
    const QPointer<SerialTransport> self(this);
    while (m_port.isOpen()) {
        const QByteArray bytes = m_port.readAll();
        if (bytes.isEmpty())
            break;
        emit bytesArrived(bytes);
        if (!self)
            return;
    }
    m_delivering = false;
    if (m_port.isOpen() && hungUp())
        lose(QStringLiteral("the device hung up"));
}

void SerialTransport::onError(QSerialPort::SerialPortError error)
{
    if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError)
        return;
    if (m_quiet || !m_port.isOpen())
        return;
    // A read that finds end of file is reported with whatever errno an earlier
    // call left behind, so any error class can mean a lost line. Only a refused
    // operation on a device that has not hung up is harmless.
    if (error == QSerialPort::UnsupportedOperationError && !hungUp()) {
        m_port.clearError();
        return;
    }
    lose(hungUp() ? QStringLiteral("the device hung up") : m_port.errorString());
}

void SerialTransport::lose(const QString &reason)
{
    if (!m_port.isOpen())
        return;
    m_error = reason;
    // Close first: a dead descriptor left open keeps the event loop spinning.
    m_quiet = true;
    m_port.close();
    m_port.clearError();
    m_quiet = false;
    emit lineLost(m_error);
}

bool SerialTransport::hungUp() const
{
#ifdef Q_OS_UNIX
    const int fd = int(m_port.handle());
    if (fd < 0)
        return false;
    pollfd p{fd, POLLIN, 0};
    int n;
    do {
        n = ::poll(&p, 1, 0);
    } while (n < 0 && errno == EINTR);
    return n > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
#else
    return false;
#endif
}

QString SerialTransport::OpenFailureReason(const QString &device, QSerialPort::SerialPortError error,
                                           const QString &systemText)
{
#ifdef Q_OS_UNIX
    // Qt folds several causes into one error class; asking the device
    // directly tells them apart.
    const QByteArray path = device.toLocal8Bit();
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        switch (errno) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return QStringLiteral("no such device");
        case EACCES:
        case EPERM:
            return QStringLiteral("permission denied");
        case EBUSY:
            return QStringLiteral("busy");
        case ENAMETOOLONG:
            // Qt reports it as a permission error; no group would help.
            return QStringLiteral("device path too long");
        default:
            break;
        }
    } else {
        const bool terminal = ::isatty(fd);
        ::close(fd);
        if (!terminal)
            return QStringLiteral("not a serial port");
        if (error == QSerialPort::PermissionError || error == QSerialPort::OpenError)
            return QStringLiteral("busy");
    }
#endif
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return QStringLiteral("no such device");
    case QSerialPort::PermissionError:
        return QStringLiteral("permission denied");
    case QSerialPort::OpenError:
        return QStringLiteral("busy");
    default:
        return systemText.isEmpty() ? QStringLiteral("unknown error") : systemText;
    }
}

} // namespace h7q8
