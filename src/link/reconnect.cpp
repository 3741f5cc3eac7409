#include "reconnect.h"

#include "cameralink.h"

namespace h7q8 {

ReconnectWatcher::ReconnectWatcher(CameraLink &link, QObject *parent)
    : QObject(parent), m_link(link)
{
    m_timer.setParent(this); // found by its name
    m_timer.setObjectName(QStringLiteral("ReconnectTimer"));
    m_timer.setInterval(INTERVAL_MS);
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ReconnectWatcher::look);
    connect(&m_link, &CameraLink::lineOpened, this, &ReconnectWatcher::opened);
    connect(&m_link, &CameraLink::lineWentAway, this, &ReconnectWatcher::lost);
}

void ReconnectWatcher::opened(const QString &device)
{
    m_timer.stop();
    m_name = device;
    m_adapter = PortEntry{};
    m_adapter.device = device;
    m_identified = false;
    // Known while it is there (once unplugged it is gone from the list), but
    // after the first command has left: the list takes a while to read.
    QTimer::singleShot(0, this, [this, device] {
        if (m_name == device && !m_identified)
            identify();
    });
}

void ReconnectWatcher::identify()
{
    m_adapter = IdentifyPort(Ports(), m_name);
    m_identified = true;
}

void ReconnectWatcher::lost()
{
    if (m_name.isEmpty())
        return;
    if (!m_identified)
        identify(); // lost at once: what the list still says, else the path
    m_looks = 0;
    m_listedAt = -1;
    m_found.clear();
    m_timer.start();
}

void ReconnectWatcher::stop()
{
    m_timer.stop();
}

QString ReconnectWatcher::comeBack()
{
    const PortSource &ports = Ports();
    if (!m_adapter.byId.isEmpty()) {
        // The stable name comes back with the adapter, wherever its node is.
        if (!ports.exists(m_adapter.byId))
            return {};
        return m_name == m_adapter.byId ? m_adapter.byId : ports.resolve(m_adapter.byId);
    }
    if (!m_adapter.serialNumber.isEmpty()) {
        if (!m_found.isEmpty() && ports.exists(m_found))
            return m_found; // found before, not ready then
        const qint64 stamp = ports.devicesStamp();
        if (stamp != -1 && stamp == m_listedAt)
            return {};
        m_listedAt = stamp;
        const std::optional<PortEntry> back = FindSameAdapter(ports.ports(), m_adapter);
        m_found = back ? back->device : QString();
        return m_found;
    }
    // Nothing but a path is known (a pseudo-terminal, a link to one, a port
    // without serial number): the same path, once it leads somewhere again.
    return ports.exists(m_name) ? m_name : QString();
}

void ReconnectWatcher::look()
{
    if (!m_timer.isActive())
        return; // not watching: nothing was lost, or the window closed
    if (!m_link.lineLost()) {
        m_timer.stop(); // reopened another way (Camera > Load, a port chosen)
        return;
    }
    ++m_looks;
    const QString device = comeBack();
    if (device.isEmpty())
        return;
    // A node that is back may not be ready yet (its permissions are set a
    // moment later): the next look tries again, without a box.
    if (!m_link.reconnect(device))
        return;
    m_timer.stop();
    emit reconnected(device);
}

} // namespace h7q8
