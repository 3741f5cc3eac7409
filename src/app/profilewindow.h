#pragma once
// Camera > Save Settings… and Camera > Apply Settings…: a settings profile
// (src/settings/profile.h) saved from the camera or applied to it, from the
// window. The reads and writes run as a ProfileChain; files go through the
// Dialogs interface and WriteWholeFile.
//
// The Apply preview, ApplySettingsDialog, and the objectNames of its controls
// (stable: tests and tools find them by these):
//   ApplySettingsDialog  the dialog
//   ApplyHeading         what is applied: the file, when and where it was saved
//   ApplyTable           one row per setting that differs; columns: Write (the
//                        row's check box), Setting, Key, Camera now, Profile, Result
//   ApplyRow_<key>       the row's check box, e.g. ApplyRow_agc; checked: written
//   ApplyProgress        settings written of those checked ("0 of 8 written")
//   ApplyStatus          what happens and, at the end, what was written
//   ApplyOk              writes the checked rows ("Write"); disabled with none checked
//   ApplyCancel          before writing: closes, nothing sent; while writing:
//                        stops between two settings; pressed again: stops at once
//   ApplyClose           shown at the end

#include "profilechain.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <vector>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace h7q8 {

class TFH7Q3;

class ApplySettingsDialog : public QDialog
{
    Q_OBJECT
public:
    struct Row {
        settings::ProfileEntry entry;
        QString now; // the camera's value as shown
    };
    enum Column { ColumnWrite, ColumnSetting, ColumnKey, ColumnNow, ColumnProfile, ColumnResult, Columns };

    ApplySettingsDialog(const QString &heading, std::vector<Row> rows, QWidget *parent);

    // The checked rows' entries, in table order.
    std::vector<settings::ProfileEntry> chosen() const;
    // The keys written so far, in the order written.
    QStringList writtenKeys() const { return m_written; }

    // The write chain's course.
    void writingStarted(int count);
    void settingStarted(const settings::Setting &setting);
    void settingWritten(const settings::Setting &setting);
    // The chain ended; `why` says how, the written keys are added.
    void writingEnded(const QString &why, bool complete);
    // OK found the line busy: nothing was sent.
    void notStarted(const QString &why);

signals:
    void writeRequested();
    void stopRequested();    // the first Cancel while writing
    void stopNowRequested(); // Cancel pressed again

protected:
    void reject() override;

private:
    enum class State { Preview, Writing, Stopping, Ended };
    int rowOf(const settings::Setting &setting) const;
    // The rows left out marked, the progress bar's count and Write as the boxes stand.
    void showChosen();
    void setResult(int row, const QString &text);

    std::vector<Row> m_rows;
    std::vector<QCheckBox *> m_boxes; // the rows' check boxes, in row order
    State m_state = State::Preview;
    QStringList m_written;
    int m_sending = -1; // the row on its way
    QLabel *m_heading = nullptr;
    QTableWidget *m_table = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_close = nullptr;
};

class ProfileWindow : public QObject
{
    Q_OBJECT
public:
    // The file dialogs' filter.
    static const QString PROFILE_FILTER;

    explicit ProfileWindow(TFH7Q3 &window);

    void SaveSettingsClick();
    void ApplySettingsClick();

    ProfileChain &chain() { return m_chain; }
    // The Apply preview while it is open.
    ApplySettingsDialog *applyDialog() const { return m_dialog; }

private:
    enum class Job { None, Save, ApplyRead, ApplyWrite };
    void chainFinished(ProfileChain::End end);
    void saveRead(ProfileChain::End end);
    void applyRead(ProfileChain::End end);
    void applyWritten(ProfileChain::End end);
    void startWriting();

    TFH7Q3 &m_window;
    ProfileChain m_chain;
    Job m_job = Job::None;
    QString m_saveName;
    QString m_openName;
    QString m_path;
    settings::Profile m_profile;
    std::vector<settings::ProfileEntry> m_writing;
    QPointer<ApplySettingsDialog> m_dialog;
};

} // namespace h7q8
