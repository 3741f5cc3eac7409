#pragma once
// Option > Line Monitor: a window of its own, not modal, listing every frame
// both ways as it happens, and what the receiver threw away. Pause stops the
// listing (the link is then not told at all), Clear empties it, Save writes
// it to a text file.

#include "../link/monitorlog.h"

#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;

namespace h7q8 {

class CameraLink;
class Dialogs;
class MonitorModel;

class LineMonitor : public QWidget
{
    Q_OBJECT
public:
    // The view follows the history this often, not at every frame: the link
    // never waits for painting.
    static constexpr int REFRESH_MS = 100;

    LineMonitor(CameraLink &link, Dialogs &dialogs, QWidget *parent = nullptr,
                int limit = MonitorLog::DEFAULT_LIMIT);
    ~LineMonitor() override;

    MonitorLog &log() { return m_log; }
    bool paused() const { return m_paused; }
    // Whether the link reports to this window now (shown and not paused).
    bool listening() const;
    // Brings the listing up to date now (the timer does this while shown).
    void refresh();

    void setPaused(bool paused);
    void clear();
    // Asks for a file and writes the listing there, whole or not at all.
    bool save();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void listen();

    CameraLink &m_link;
    Dialogs &m_dialogs;
    MonitorLog m_log;
    MonitorModel *m_model;
    QTableView *m_view;
    QPushButton *m_pause;
    QLabel *m_count;
    QTimer m_refresh;
    bool m_paused = false;
    QString m_saveName = QStringLiteral("linemonitor.txt");
};

} // namespace h7q8
