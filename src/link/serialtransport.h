#pragma once

#include "transport.h"

#include <QSerialPort>

namespace h7q8 {

// The real serial port: 8N1, RTS/CTS, DTR raised while open.
class SerialTransport : public Transport
{
    Q_OBJECT
public:
    // Bytes the port may hold while a dispatch runs (a modal box is open). A
    // 9600-baud line brings under 1 KB a second; past this the port stops
    // reading and the line's own flow control holds the camera back.
    static constexpr qint64 READ_BUFFER_LIMIT = 32 * 1024;

    explicit SerialTransport(QObject *parent = nullptr);
    ~SerialTransport() override;

    bool open(const QString &device, int baud) override;
    void close() override;
    bool isOpen() const override;
    bool write(const QByteArray &bytes) override;
    bool dsr() const override;
    QString errorString() const override;

    // Why a device did not open, in the user's words ("no such device",
    // "permission denied", "busy", "not a serial port"), or the system's text.
    static QString OpenFailureReason(const QString &device, QSerialPort::SerialPortError error,
                                     const QString &systemText);

private:
    void onReadyRead();
    void onError(QSerialPort::SerialPortError error);
    // The line is gone: close the device and say so, once.
    void lose(const QString &reason);
    // The device reports hang-up or an error condition without being read.
    bool hungUp() const;

    QSerialPort m_port;
    QString m_error;
    bool m_delivering = false; // inside bytesArrived: a nested call leaves the bytes to the outer loop
    mutable bool m_quiet = false; // modem-line calls and close: their errors are no lost line
};

// The device meant by a port number: "COM<n>" on Windows, /dev/ttyS<n-1> elsewhere.
QString PortDeviceName(int portNumber);

} // namespace h7q8
