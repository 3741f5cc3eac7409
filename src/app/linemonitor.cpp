/*
 * Shows a MonitorLog as a table in a window of its own. LineMonitor owns the log and registers it
 * with the CameraLink only while the window is visible and not paused. A 100 ms timer then calls
 * refresh, which has MonitorModel::sync turn the log's counters into removals at the top, an
 * update of the last row and insertions at the end. The view scrolls to the newest row when it was
 * already there. Clear empties the log, and save writes its text with a header line to a file
 * chosen through Dialogs.
 */
#include "linemonitor.h"

#include "../settings/settings.h"

#include "../link/cameralink.h"
#include "../ui/dialogs.h"
#include "../ui/wholefile.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace h7q8 {

// The history as table rows; it reads the log only when the view asks.
class MonitorModel : public QAbstractTableModel
{
public:
    // The model keeps a reference to the log, which must outlive it; here both belong to the same
    // LineMonitor.
    explicit MonitorModel(const MonitorLog &log, QObject *parent)
        : QAbstractTableModel(parent), m_log(log)
    {
    }

    int rowCount(const QModelIndex &parent) const override
    {
        // A flat table: only the invisible root has rows.
        return parent.isValid() ? 0 : m_rows;
    }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : 4; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // m_rows trails the log until the next sync, so rows the view does not know yet are never
        // read.
        if (!index.isValid() || index.row() >= m_rows)
            return {};
        const MonitorEntry &e = m_log.at(index.row());
        if (role == Qt::DisplayRole) {
            switch (index.column()) {
            case 0:
                return EntryTime(e);
            case 1:
                return EntryDirection(e);
            case 2:
                return EntryHex(e);
            default:
                return EntryDecoded(e, &settings::Describe);
            }
        }
        if (role == Qt::TextAlignmentRole && index.column() == 0)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        // Entry kinds from Noise onward, other than Ack and Nak, are drawn dark red; this relies
        // on the enum's order.
        if (role == Qt::ForegroundRole && e.kind >= EntryKind::Noise && e.kind != EntryKind::Ack
            && e.kind != EntryKind::Nak)
            return QColor(Qt::darkRed);
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        static const char *const names[] = {"ms", "Dir", "Bytes", "Decoded"};
        return QString::fromLatin1(names[section]);
    }

    // Catches up with the log; false when nothing changed. New entries are
    // rows added at the end and the oldest that went are rows taken from the
    // front, so the view never lays out the whole history again.
    bool sync()
    {
        // An unchanged change count costs the timer tick a single comparison.
        if (m_seen == m_log.changes())
            return false;
        m_seen = m_log.changes();
        const qint64 fresh = m_log.added() - m_seenAdded;
        m_seenAdded = m_log.added();
        // A clear, or more new entries than the log can hold, leaves no shown row valid, so the
        // model resets. For example, with a limit of 10,000 and 12,000 entries added since the
        // last tick, every old row has gone.
        if (m_clears != m_log.clears() || fresh >= m_log.limit()) {
            m_clears = m_log.clears();
            beginResetModel();
            m_rows = m_log.size();
            endResetModel();
            return true;
        }
        // Rows shown plus new entries, minus what the log now holds, is how many fell off the
        // front. For example, 10,000 rows shown, 30 fresh and a size still at 10,000 means 30 rows
        // are removed from row 0, then 30 inserted at the end.
        const int gone = int(std::max<qint64>(0, m_rows + fresh - m_log.size()));
        if (gone > 0) {
            beginRemoveRows({}, 0, gone - 1);
            m_rows -= gone;
            endRemoveRows();
        }
        if (m_rows > 0)
            emit dataChanged(index(m_rows - 1, 0), index(m_rows - 1, 3)); // a run of noise grows
        if (fresh > 0) {
            beginInsertRows({}, m_rows, m_rows + int(fresh) - 1);
            m_rows += int(fresh);
            endInsertRows();
        }
        return true;
    }

private:
    const MonitorLog &m_log;
    int m_rows = 0;
    qint64 m_seen = 0;
    qint64 m_seenAdded = 0;
    qint64 m_clears = 0;
};

// m_log is built with the limit before the model that reads it is created.
LineMonitor::LineMonitor(CameraLink &link, Dialogs &dialogs, QWidget *parent, int limit)
    : QWidget(parent, Qt::Window), m_link(link), m_dialogs(dialogs), m_log(limit)
{
    setObjectName(QStringLiteral("LineMonitor"));
    setWindowTitle(QStringLiteral("Line Monitor"));
    resize(900, 420);

    m_model = new MonitorModel(m_log, this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("MonitorView"));
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setWordWrap(false);
    m_view->setAlternatingRowColors(true);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_view->setFont(fixed);
    // Fixed row heights: the view never measures 10,000 rows.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(QFontMetrics(fixed).height() + 4);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setStretchLastSection(true);
    const QFontMetrics fm(fixed);
    m_view->setColumnWidth(0, fm.horizontalAdvance(QStringLiteral("00000000")) + 8);
    m_view->setColumnWidth(1, fm.horizontalAdvance(QStringLiteral("Dir")) + 12);
    // The Bytes column fits 19 bytes at three characters each.
    m_view->setColumnWidth(2, fm.horizontalAdvance(QString(3 * 19, QLatin1Char('0'))) + 8);

    auto *buttons = new QHBoxLayout;
    m_pause = new QPushButton(QStringLiteral("Pause"), this);
    m_pause->setObjectName(QStringLiteral("MonitorPause"));
    m_pause->setCheckable(true);
    auto *clearButton = new QPushButton(QStringLiteral("Clear"), this);
    clearButton->setObjectName(QStringLiteral("MonitorClear"));
    auto *saveButton = new QPushButton(QStringLiteral("Save…"), this);
    saveButton->setObjectName(QStringLiteral("MonitorSave"));
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("MonitorCount"));
    buttons->addWidget(m_pause);
    buttons->addWidget(clearButton);
    buttons->addWidget(saveButton);
    buttons->addStretch();
    buttons->addWidget(m_count);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    layout->addLayout(buttons);

    connect(m_pause, &QPushButton::toggled, this, &LineMonitor::setPaused);
    connect(clearButton, &QPushButton::clicked, this, &LineMonitor::clear);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });

    m_refresh.setObjectName(QStringLiteral("MonitorRefresh"));
    m_refresh.setInterval(REFRESH_MS);
    connect(&m_refresh, &QTimer::timeout, this, &LineMonitor::refresh);
    // Fills the count label before the window is first shown.
    refresh();
}

// Detaches the log from the link before it is destroyed, but only if the link still points at this
// log.
LineMonitor::~LineMonitor()
{
    if (m_link.monitor() == &m_log)
        m_link.setMonitor(nullptr);
}

bool LineMonitor::listening() const
{
    return m_link.monitor() == &m_log;
}

void LineMonitor::listen()
{
    // The link reports into the log, and the timer runs, only while the window is shown and not
    // paused; otherwise both stop.
    const bool want = isVisible() && !m_paused;
    if (want) {
        m_link.setMonitor(&m_log);
        m_refresh.start();
    } else {
        // The link is detached only if it points at this log, so another monitor set on the link
        // stays.
        if (m_link.monitor() == &m_log)
            m_link.setMonitor(nullptr);
        m_refresh.stop();
    }
}

void LineMonitor::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    listen();
    // Brings the table and label up to date at once rather than at the first timer tick.
    refresh();
}

void LineMonitor::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Hiding detaches the log, so nothing is recorded until the window is shown again.
    listen();
}

void LineMonitor::setPaused(bool paused)
{
    // Reached from the button's toggled signal and by direct calls; the check below keeps the
    // button in step either way.
    m_paused = paused;
    if (m_pause->isChecked() != paused)
        m_pause->setChecked(paused); // toggles back into here once, then stops
    m_pause->setText(paused ? QStringLiteral("Resume") : QStringLiteral("Pause"));
    listen();
    refresh();
}

void LineMonitor::clear()
{
    // The log's clear count changes, so the next sync resets the model.
    m_log.clear();
    refresh();
}

void LineMonitor::refresh()
{
    QScrollBar *bar = m_view->verticalScrollBar();
    // Follow the newest entry unless the user scrolled up to read.
    const bool follow = bar->value() >= bar->maximum();
    if (m_model->sync() && follow)
        m_view->scrollToBottom();
    QString text = QStringLiteral("%1 entries").arg(m_log.size());
    if (m_log.size() >= m_log.limit())
        text += QStringLiteral(" (the oldest go past %1)").arg(m_log.limit());
    if (m_paused)
        text += QStringLiteral(", paused");
    m_count->setText(text);
}

bool LineMonitor::save()
{
    // The last path is offered as the starting name. An empty result means the user cancelled.
    const QString path = m_dialogs.saveFileName(m_saveName, QStringLiteral("Text(*.txt)|*.txt|All files|*.*"));
    if (path.isEmpty())
        return false;
    // The path is remembered even if the overwrite is then declined.
    m_saveName = path;
    const QFileInfo info(path);
    if (info.exists()
        && !m_dialogs.confirm(QStringLiteral("Do you really want to over write %1?").arg(info.fileName()),
                              QStringLiteral("Confirm")))
        return false;
    // A tab-separated header line naming the table's four columns comes before the entries.
    const QByteArray text = (QStringLiteral("ms\tdir\tbytes\tdecoded\n") + m_log.text(&settings::Describe)).toUtf8();
    if (!WriteWholeFile(path, text)) {
        m_dialogs.fileWriteError();
        return false;
    }
    return true;
}

} // namespace h7q8
