#pragma once
// The serial devices present on this machine, and what the system says about
// a device that will not open. Everything goes through PortSource, so tests
// fill the list themselves and no test needs real hardware.

#include <QList>
#include <QString>

#include <optional>

namespace h7q8 {

struct PortEntry {
    QString device;       // the device node: /dev/ttyUSB0
    QString description;  // what the adapter calls itself
    QString manufacturer;
    QString serialNumber;
    QString byId;         // its stable name under /dev/serial/by-id, empty when none
    bool usb = false;     // a USB adapter (it has a USB vendor id)

    // The name to open it by: the stable name where there is one.
    QString preferredName() const { return byId.isEmpty() ? device : byId; }
    // One line for a message: "/dev/ttyUSB0 (FT232R USB UART, FTDI)".
    QString summary() const;
};

class PortSource
{
public:
    virtual ~PortSource() = default;
    virtual QList<PortEntry> ports() const = 0;
    // Whether the path names something now (a device node or a link to one).
    virtual bool exists(const QString &path) const = 0;
    // The device node a path leads to (links followed); the path itself when
    // it leads nowhere.
    virtual QString resolve(const QString &path) const = 0;
    // The group that owns the device node, empty when unknown.
    virtual QString deviceGroup(const QString &device) const = 0;
    // The program holding the device, "minicom (pid 1234)", empty when the
    // system does not tell.
    virtual QString deviceHolder(const QString &device) const = 0;
    // Changes whenever a device comes or goes; listing the ports is dear
    // (every tty of the system is looked at), this is not. -1: not known, list.
    virtual qint64 devicesStamp() const { return -1; }
};

// The machine's own: QSerialPortInfo, /dev/serial/by-id, the device's group,
// the lock file of the device and the processes' open descriptors.
class SystemPortSource : public PortSource
{
public:
    // The directories where serial lock files are kept (LCK..ttyUSB0).
    explicit SystemPortSource(QStringList lockDirs = {QStringLiteral("/run/lock"),
                                                      QStringLiteral("/var/lock")},
                              QString byIdDir = QStringLiteral("/dev/serial/by-id"));
    QList<PortEntry> ports() const override;
    bool exists(const QString &path) const override;
    QString resolve(const QString &path) const override;
    QString deviceGroup(const QString &device) const override;
    QString deviceHolder(const QString &device) const override;
    qint64 devicesStamp() const override; // the time /dev last changed

private:
    QStringList m_lockDirs;
    QString m_byIdDir;
};

// The source the tool uses: the system's unless one was set.
PortSource &Ports();
// Replaces the source (tests); null restores the system's. The caller keeps ownership.
void SetPorts(PortSource *source);

// What is known of `device` (a node or a stable name) from the list; an entry
// with only the path when the list does not have it.
PortEntry IdentifyPort(const PortSource &source, const QString &device);
// The same adapter among `ports`: the same stable name or the same serial
// number; without either, the same device node.
std::optional<PortEntry> FindSameAdapter(const QList<PortEntry> &ports, const PortEntry &was);

// Lines added below an open error so the user can act on it: who to ask for
// the device (permission), who holds it (busy), and the USB adapters present
// when `listAdapters` is set. Empty when there is nothing to add.
QString OpenErrorAdvice(const PortSource &source, const QString &device, const QString &reason,
                        bool listAdapters);
// The same from the tool's port list, listing the adapters when the default
// port, or a device that is not there, was to be opened.
QString OpenErrorAdvice(const QString &device, const QString &reason);

} // namespace h7q8
