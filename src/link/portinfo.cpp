/*
 * Lists the machine's serial devices and finds out about a device that failed to open, all through
 * the PortSource interface. SystemPortSource answers from QSerialPortInfo, the stable-name
 * directory, stat, lock files and /proc. Ports() hands out either that source or one set by
 * SetPorts. IdentifyPort, FindSameAdapter and the four-argument OpenErrorAdvice work only on the
 * source or list they are given, so a test list drives them just as the system does.
 */
#include "portinfo.h"

#include "serialtransport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <sys/stat.h>
#endif

namespace h7q8 {

QString PortEntry::summary() const
{
    QStringList about;
    // Description and manufacturer are shown once when equal, so both "X" give "(X)"; empty parts
    // are left out.
    for (const QString &part : {description, manufacturer})
        if (!part.isEmpty() && !about.contains(part))
            about << part;
    if (!serialNumber.isEmpty())
        about << QStringLiteral("serial %1").arg(serialNumber);
    QString text = device;
    if (!about.isEmpty())
        text += QStringLiteral(" (%1)").arg(about.join(QStringLiteral(", ")));
    if (!byId.isEmpty())
        text += QStringLiteral(", %1").arg(byId);
    return text;
}

SystemPortSource::SystemPortSource(QStringList lockDirs, QString byIdDir)
    : m_lockDirs(std::move(lockDirs)), m_byIdDir(std::move(byIdDir))
{
}

QList<PortEntry> SystemPortSource::ports() const
{
    // Stable names are links in one directory; resolve each once.
    QList<std::pair<QString, QString>> stable; // node, stable name
    const QDir byId(m_byIdDir);
    // The links lead to device nodes, which QDir::Files alone would not list. Each link is
    // resolved once here rather than once per port.
    for (const QFileInfo &link : byId.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot,
                                                    QDir::Name))
        stable.append({link.canonicalFilePath(), link.absoluteFilePath()});

    QList<PortEntry> out;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        PortEntry e;
        e.device = info.systemLocation();
        e.description = info.description();
        e.manufacturer = info.manufacturer();
        e.serialNumber = info.serialNumber();
        e.usb = info.hasVendorIdentifier();
        // Both sides are compared by the node they resolve to, so a port listed by node still
        // finds its stable name; the first link in name order wins.
        const QString node = resolve(e.device);
        for (const auto &[target, name] : stable)
            if (target == node) {
                e.byId = name;
                break;
            }
        out.append(e);
    }
    return out;
}

bool SystemPortSource::exists(const QString &path) const
{
    return QFileInfo::exists(path);
}

QString SystemPortSource::resolve(const QString &path) const
{
    const QString node = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath is empty when the path leads to nothing that exists.
    return node.isEmpty() ? path : node;
}

QString SystemPortSource::deviceGroup(const QString &device) const
{
#ifdef Q_OS_UNIX
    struct stat st {};
    // Fails, giving empty, when the node cannot be examined. A gid with no group entry is shown as
    // its number.
    if (::stat(QFile::encodeName(device).constData(), &st) != 0)
        return {};
    if (const group *g = ::getgrgid(st.st_gid))
        return QString::fromLocal8Bit(g->gr_name);
    return QString::number(st.st_gid);
#else
    Q_UNUSED(device);
    return {};
#endif
}

qint64 SystemPortSource::devicesStamp() const
{
#ifdef Q_OS_UNIX
    // A node made or removed changes the directory it is in.
    struct stat st {};
    if (::stat("/dev", &st) != 0)
        return -1;
    // The modification time of /dev in nanoseconds. It is -1 when that cannot be read or off Unix,
    // which tells callers to list.
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
#else
    return -1;
#endif
}

namespace {

QString ProgramName(qint64 pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    // Empty when /proc has no readable entry, for example once the process has ended.
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

QString Holder(qint64 pid, QString name)
{
    const QString running = ProgramName(pid);
    if (!running.isEmpty())
        name = running;
    if (name.isEmpty())
        return QStringLiteral("pid %1").arg(pid);
    return QStringLiteral("%1 (pid %2)").arg(name).arg(pid);
}

} // namespace

QString SystemPortSource::deviceHolder(const QString &device) const
{
    const QString node = resolve(device);
    // A lock file names its owner: the pid on the first line (UUCP style and
    // Qt's own), Qt's also the program's name on the second.
    // Most programs name it after the node (LCK..ttyUSB0); Qt after the path
    // below /dev with '/' as '_' (LCK..pts_3).
    QString below = node.startsWith(QLatin1String("/dev/")) ? node.mid(5) : QFileInfo(node).fileName();
    // For /dev/pts/3 this gives "pts_3", so both LCK..3 and LCK..pts_3 are tried. For /dev/ttyUSB0
    // the two names agree and only one is kept.
    below.replace(QLatin1Char('/'), QLatin1Char('_'));
    QStringList names{QStringLiteral("LCK..%1").arg(QFileInfo(node).fileName())};
    if (!names.contains(QStringLiteral("LCK..%1").arg(below)))
        names << QStringLiteral("LCK..%1").arg(below);
    // Directories are tried in the order given, then each name within them. The first readable
    // file whose first line is a positive number decides, and at most 4096 bytes are read. A
    // running program's name from /proc wins over the one in the file.
    for (const QString &dir : m_lockDirs) {
        for (const QString &lockName : names) {
            QFile lock(QDir(dir).filePath(lockName));
            if (!lock.open(QIODevice::ReadOnly))
                continue;
            const QList<QByteArray> lines = lock.read(4096).split('\n');
            bool ok = false;
            const qint64 pid = lines.value(0).trimmed().toLongLong(&ok);
            if (ok && pid > 0)
                return Holder(pid, QString::fromLocal8Bit(lines.value(1).trimmed()));
        }
    }
    // No lock file: a process that has the node open, where we may look.
    const QDir proc(QStringLiteral("/proc"));
    // Only numeric entries are processes. A process whose fd directory cannot be read lists
    // nothing and is passed over.
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok)
            continue;
        const QDir fds(proc.filePath(entry + QStringLiteral("/fd")));
        // Descriptor links are compared with the resolved node, so a program that opened the
        // device through a stable name is still found.
        for (const QFileInfo &fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
            if (fd.symLinkTarget() == node)
                return Holder(pid, QString());
    }
    return {};
}

namespace {
PortSource *g_source = nullptr;
}

PortSource &Ports()
{
    // Made on first call and kept for the program's life; a source set later takes over without
    // touching it.
    static SystemPortSource system;
    return g_source ? *g_source : system;
}

void SetPorts(PortSource *source)
{
    g_source = source;
}

PortEntry IdentifyPort(const PortSource &source, const QString &device)
{
    const QString node = source.resolve(device);
    // Matches the device as given, the node it resolves to, or a stable name. The byId test skips
    // entries without one, so an empty device cannot match them.
    for (const PortEntry &e : source.ports())
        if (e.device == device || e.device == node || (!e.byId.isEmpty() && e.byId == device))
            return e;
    PortEntry e;
    e.device = device;
    return e;
}

std::optional<PortEntry> FindSameAdapter(const QList<PortEntry> &ports, const PortEntry &was)
{
    // The stable name is tried first, then the serial number. The node is tried only when the old
    // entry had neither, so an adapter known by either is never matched by its old node alone. A
    // moved adapter with serial "A1" is found on its new node.
    if (!was.byId.isEmpty())
        for (const PortEntry &e : ports)
            if (e.byId == was.byId)
                return e;
    if (!was.serialNumber.isEmpty())
        for (const PortEntry &e : ports)
            if (e.serialNumber == was.serialNumber)
                return e;
    if (was.byId.isEmpty() && was.serialNumber.isEmpty())
        for (const PortEntry &e : ports)
            if (e.device == was.device)
                return e;
    return std::nullopt;
}

QString OpenErrorAdvice(const PortSource &source, const QString &device, const QString &reason,
                        bool listAdapters)
{
    QStringList lines;
    // reason is compared exactly; other reasons add only the adapter list.
    if (reason == QLatin1String("permission denied")) {
        const QString group = source.deviceGroup(source.resolve(device));
        // With no group known, or "root", the usermod line names "dialout"; the first sentence
        // still gives the real group when known.
        const QString name = group.isEmpty() || group == QLatin1String("root")
                                 ? QStringLiteral("dialout")
                                 : group;
        if (group.isEmpty())
            lines << QStringLiteral("Serial devices usually belong to the group \"dialout\".");
        else
            lines << QStringLiteral("The device belongs to the group \"%1\".").arg(group);
        lines << QStringLiteral("Join it with: sudo usermod -aG %1 $USER").arg(name)
              << QStringLiteral("then log out and log in again.");
    } else if (reason == QLatin1String("busy")) {
        const QString holder = source.deviceHolder(source.resolve(device));
        if (holder.isEmpty())
            lines << QStringLiteral("Another program holds the device; close it, then choose Camera > Load.");
        else
            lines << QStringLiteral("Another program holds the device: %1.").arg(holder)
                  << QStringLiteral("Close it, then choose Camera > Load.");
    }
    if (listAdapters) {
        QStringList adapters;
        // USB adapters other than the device that failed, compared by node.
        for (const PortEntry &e : source.ports())
            if (e.usb && e.device != source.resolve(device))
                adapters << QStringLiteral("  %1").arg(e.summary());
        if (!adapters.isEmpty()) {
            lines << QStringLiteral("USB serial adapters present:");
            lines << adapters;
            lines << QStringLiteral("Choose one with Camera > Port…");
        }
    }
    return lines.join(QLatin1Char('\n'));
}

QString OpenErrorAdvice(const QString &device, const QString &reason)
{
    const bool listAdapters = device == PortDeviceName(1) || reason == QLatin1String("no such device");
    return OpenErrorAdvice(Ports(), device, reason, listAdapters);
}

} // namespace h7q8
