#pragma once
// Watches for a lost adapter to come back and reopens it. The adapter is
// known by what it was when it was opened: its stable name, its serial
// number, else its device path. While waiting a timer looks twice a second,
// and a look is a few file-system checks: the port list, which is dear, is
// only read again when a device came or went.

#include "portinfo.h"

#include <QObject>
#include <QTimer>

namespace h7q8 {

class CameraLink;

class ReconnectWatcher : public QObject
{
    Q_OBJECT
public:
    static constexpr int INTERVAL_MS = 500;

    ReconnectWatcher(CameraLink &link, QObject *parent = nullptr);

    bool watching() const { return m_timer.isActive(); }
    // The adapter the link opened last, as far as the port list knows it.
    const PortEntry &adapter() const { return m_adapter; }
    // While watching, looks once now (the timer does this twice a second).
    void look();
    // Looks made since the line was lost.
    int looks() const { return m_looks; }
    // Stops watching (a port chosen by hand, shut-down).
    void stop();

signals:
    // The line is open again on `device`; the page on show is to load.
    void reconnected(const QString &device);

private:
    void opened(const QString &device);
    void lost();
    // The device to open when the adapter is back, empty while it is not.
    QString comeBack();
    void identify();

    CameraLink &m_link;
    QTimer m_timer;
    QString m_name; // the name the adapter was opened by
    PortEntry m_adapter;
    bool m_identified = false;
    qint64 m_listedAt = -1;  // the devices stamp of the last listing
    QString m_found;         // found in that listing, not opened yet
    int m_looks = 0;
};

} // namespace h7q8
