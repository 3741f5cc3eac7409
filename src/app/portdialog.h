#pragma once
// Camera > Port…: the serial devices present, to choose the camera's line.

#include "../link/portinfo.h"

#include <QDialog>

class QLabel;
class QTreeWidget;
class QPushButton;

namespace h7q8 {

class PortDialog : public QDialog
{
    Q_OBJECT
public:
    // `current` is the device the link uses now; its row starts selected.
    PortDialog(const PortSource &source, const QString &current, QWidget *parent = nullptr);

    // The name to open the chosen device by (its stable name where it has
    // one), empty when nothing is chosen.
    QString chosenDevice() const;
    const QList<PortEntry> &entries() const { return m_entries; }
    // Lists the devices again (an adapter plugged in meanwhile).
    void refresh();

private:
    const PortSource &m_source;
    QString m_current;
    QList<PortEntry> m_entries;
    QTreeWidget *m_list;
    QLabel *m_none;
    QPushButton *m_open;
};

} // namespace h7q8
