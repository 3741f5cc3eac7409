/*
 * Lists the serial devices a PortSource reports in a five-column tree and lets the user pick one
 * to open. refresh() rebuilds the rows from source.ports() and keeps m_entries in the same order
 * as the rows, so chosenDevice() can map the current row back to its entry. The constructor runs
 * refresh() once, and the Refresh button runs it again. Open is enabled only while a row is
 * current, and a double-click accepts as Open does.
 */
#include "portdialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace h7q8 {

PortDialog::PortDialog(const PortSource &source, const QString &current, QWidget *parent)
    : QDialog(parent), m_source(source), m_current(current)
{
    setObjectName(QStringLiteral("PortDialog"));
    setWindowTitle(QStringLiteral("Port"));
    resize(760, 300);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("PortList"));
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setHeaderLabels({QStringLiteral("Device"), QStringLiteral("Description"),
                             QStringLiteral("Manufacturer"), QStringLiteral("Serial number"),
                             QStringLiteral("Stable name")});
    m_none = new QLabel(QStringLiteral("No serial device found. Plug the adapter in, then Refresh."), this);
    m_none->setObjectName(QStringLiteral("PortNone"));

    auto *box = new QDialogButtonBox(this);
    m_open = box->addButton(QStringLiteral("Open"), QDialogButtonBox::AcceptRole);
    m_open->setObjectName(QStringLiteral("PortOpen"));
    QPushButton *again = box->addButton(QStringLiteral("Refresh"), QDialogButtonBox::ActionRole);
    again->setObjectName(QStringLiteral("PortRefresh"));
    QPushButton *cancel = box->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("PortCancel"));
    connect(m_open, &QPushButton::clicked, this, &QDialog::accept);
    connect(again, &QPushButton::clicked, this, &PortDialog::refresh);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(m_list, &QTreeWidget::currentItemChanged, this,
            [this] { m_open->setEnabled(m_list->currentItem() != nullptr); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(m_none);
    layout->addWidget(box);
    refresh();
}

void PortDialog::refresh()
{
    // Before the first fill no row is current, so the link's device is the one kept; after that,
    // the user's pick survives a Refresh.
    const QString keep = m_list->currentItem() ? chosenDevice() : m_current;
    m_entries = m_source.ports();
    m_list->clear();
    const QString currentNode = m_source.resolve(keep);
    QTreeWidgetItem *select = nullptr;
    for (const PortEntry &e : m_entries) {
        auto *item = new QTreeWidgetItem(
            m_list, {e.device, e.description, e.manufacturer, e.serialNumber, e.byId});
        // A row matches when its device is the kept name, or the node that name resolves to, or
        // when its stable name equals the kept name. The first match wins; with no match the first
        // row is taken, or nothing when the list is empty.
        if (!select
            && (e.device == keep || e.device == currentNode || (!e.byId.isEmpty() && e.byId == keep)))
            select = item;
    }
    for (int c = 0; c < m_list->columnCount(); ++c)
        m_list->resizeColumnToContents(c);
    if (!select && m_list->topLevelItemCount() > 0)
        select = m_list->topLevelItem(0);
    m_list->setCurrentItem(select);
    m_none->setVisible(m_entries.isEmpty());
    m_open->setEnabled(select != nullptr);
}

QString PortDialog::chosenDevice() const
{
    const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
    // Returns empty when no row is current or the row lies beyond the entries.
    if (row < 0 || row >= m_entries.size())
        return {};
    return m_entries[row].preferredName();
}

} // namespace h7q8
