/*
 * Carries out Camera > Save Settings… and Apply Settings… on one ProfileChain. Save reads the load
 * reads into a snapshot and writes a profile file built from it. Apply reads a profile file, reads
 * only what its settings need, and opens ApplySettingsDialog on the settings that differ. The
 * dialog's Write button runs startWriting, whose write chain fills the dialog's Result column row
 * by row through the chain's signals. m_job records which step is waiting, so chainFinished sends
 * each finished chain to its handler; a chain can finish inside read() or write() when there is no
 * line, so m_job is set before each one starts.
 */
#include "profilewindow.h"

#include "../ui/dialogs.h"
#include "../ui/wholefile.h"
#include "mainwindow.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace h7q8 {

namespace {

const QString SAVE_CAPTION = QStringLiteral("Save Settings");
const QString APPLY_CAPTION = QStringLiteral("Apply Settings");
const QString FIRST_SAVE_NAME = QStringLiteral("settings.profile");

// Shows a value as Format gives it, with text settings in double quotes; the preview also compares
// values by this text.
QString Shown(const settings::Setting &setting, const settings::Value &value)
{
    const QString text = settings::Format(setting, value);
    return setting.kind == settings::Kind::Text ? QLatin1Char('"') + text + QLatin1Char('"') : text;
}

QString KeyList(const QStringList &keys)
{
    // An empty key list reads "none" in the summary.
    return keys.isEmpty() ? QStringLiteral("none") : keys.join(QLatin1String(", "));
}

} // namespace

// ---- The preview ---------------------------------------------------------

ApplySettingsDialog::ApplySettingsDialog(const QString &heading, std::vector<Row> rows, QWidget *parent)
    : QDialog(parent), m_rows(std::move(rows))
{
    // The dialog deletes itself when closed. Every row starts checked, with its box centred in a
    // plain cell widget in the Write column. Its Result cell starts empty, so writingEnded can
    // tell unsent rows by their empty text.
    setObjectName(QStringLiteral("ApplySettingsDialog"));
    setWindowTitle(APPLY_CAPTION);
    setAttribute(Qt::WA_DeleteOnClose);

    auto *layout = new QVBoxLayout(this);
    m_heading = new QLabel(heading, this);
    m_heading->setObjectName(QStringLiteral("ApplyHeading"));
    m_heading->setWordWrap(true);
    layout->addWidget(m_heading);

    m_table = new QTableWidget(int(m_rows.size()), Columns, this);
    m_table->setObjectName(QStringLiteral("ApplyTable"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Write"), QStringLiteral("Setting"), QStringLiteral("Key"),
                                        QStringLiteral("Camera now"), QStringLiteral("Profile"),
                                        QStringLiteral("Result")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    for (int r = 0; r < int(m_rows.size()); ++r) {
        const Row &row = m_rows[std::size_t(r)];
        const settings::Setting &s = *row.entry.setting;
        auto *box = new QCheckBox(m_table);
        box->setObjectName(QStringLiteral("ApplyRow_") + s.key);
        box->setChecked(true);
        m_boxes.push_back(box);
        // Toggling any box recomputes the left-out marks, the progress range and whether Write is
        // enabled.
        connect(box, &QCheckBox::toggled, this, [this] { showChosen(); });
        box->setToolTip(QStringLiteral("Uncheck to leave %1 as the camera has it").arg(s.key));
        auto *cell = new QWidget(m_table);
        auto *centre = new QHBoxLayout(cell);
        centre->setContentsMargins(0, 0, 0, 0);
        centre->addWidget(box, 0, Qt::AlignCenter);
        m_table->setCellWidget(r, ColumnWrite, cell);
        m_table->setItem(r, ColumnSetting, new QTableWidgetItem(s.caption.trimmed()));
        m_table->setItem(r, ColumnKey, new QTableWidgetItem(s.key));
        m_table->setItem(r, ColumnNow, new QTableWidgetItem(row.now));
        m_table->setItem(r, ColumnProfile, new QTableWidgetItem(Shown(s, row.entry.value)));
        m_table->setItem(r, ColumnResult, new QTableWidgetItem(QString()));
    }
    m_table->resizeColumnsToContents();
    m_table->horizontalHeader()->setStretchLastSection(true);
    // The Result column is kept at least 140 pixels wide, which leaves room for texts such as
    // "sent, not answered".
    m_table->setColumnWidth(ColumnResult, std::max(m_table->columnWidth(ColumnResult), 140));
    layout->addWidget(m_table, 1);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ApplyProgress"));
    m_progress->setFormat(QStringLiteral("%v of %m written"));
    layout->addWidget(m_progress);

    m_status = new QLabel(QStringLiteral("Nothing is sent until you press Write."), this);
    m_status->setObjectName(QStringLiteral("ApplyStatus"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("Write"), this);
    m_ok->setObjectName(QStringLiteral("ApplyOk"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("ApplyCancel"));
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("ApplyClose"));
    m_close->hide();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);
    // Write only asks for the write: ProfileWindow decides whether a chain starts, and a press
    // outside the preview does nothing.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (m_state == State::Preview)
            emit writeRequested();
    });
    connect(m_cancel, &QPushButton::clicked, this, &ApplySettingsDialog::reject);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    showChosen();
    // The height grows by 30 pixels per row from 200 and is capped at 560: 5 rows give 350, and 12
    // rows or more give 560.
    resize(680, std::min(560, 200 + 30 * int(m_rows.size())));
}

std::vector<settings::ProfileEntry> ApplySettingsDialog::chosen() const
{
    // Keeps the preview's row order; boxes and rows share indices, because the constructor pushed
    // one box per row.
    std::vector<settings::ProfileEntry> entries;
    for (std::size_t r = 0; r < m_rows.size(); ++r)
        if (m_boxes[r]->isChecked())
            entries.push_back(m_rows[r].entry);
    return entries;
}

int ApplySettingsDialog::rowOf(const settings::Setting &setting) const
{
    // Rows are found by the Setting's address, not by its key. The result is -1 when the setting
    // is not in the preview, and setResult then finds no item and does nothing.
    for (int r = 0; r < int(m_rows.size()); ++r)
        if (m_rows[std::size_t(r)].entry.setting == &setting)
            return r;
    return -1;
}

void ApplySettingsDialog::setResult(int row, const QString &text)
{
    if (QTableWidgetItem *item = m_table->item(row, ColumnResult))
        item->setText(text);
}

void ApplySettingsDialog::writingStarted(int count)
{
    // The check boxes lock once writing starts, so what chosen() returns no longer changes while
    // the chain runs.
    m_state = State::Writing;
    m_ok->setEnabled(false);
    for (QCheckBox *box : m_boxes)
        box->setEnabled(false);
    // The top of the range is at least 1, so a count of zero still gives a normal bar rather than
    // the busy indicator QProgressBar shows for an empty range.
    m_progress->setRange(0, std::max(1, count));
    m_progress->setValue(0);
    m_status->setText(QStringLiteral("Writing %1 settings…").arg(count));
}

void ApplySettingsDialog::showChosen()
{
    int checked = 0;
    for (int r = 0; r < int(m_rows.size()); ++r) {
        const bool on = m_boxes[std::size_t(r)]->isChecked();
        checked += on;
        // Only the Result text is touched: a checked row becomes blank again, and an unchecked one
        // reads "left out".
        setResult(r, on ? QString() : QStringLiteral("left out"));
    }
    // The progress resets to 0 of the checked count; for example, 3 checked rows show 0 of 3.
    m_progress->setRange(0, std::max(1, checked));
    m_progress->setValue(0);
    m_ok->setEnabled(checked > 0);
}

void ApplySettingsDialog::settingStarted(const settings::Setting &setting)
{
    // m_sending remembers the row on its way, so writingEnded can mark it if no answer comes.
    m_sending = rowOf(setting);
    setResult(m_sending, QStringLiteral("sending…"));
}

void ApplySettingsDialog::settingWritten(const settings::Setting &setting)
{
    setResult(rowOf(setting), QStringLiteral("written"));
    m_sending = -1;
    m_written << setting.key;
    // Progress counts the written keys, so it reads, for example, 2 of 3 after the second setting.
    m_progress->setValue(int(m_written.size()));
}

void ApplySettingsDialog::writingEnded(const QString &why, bool complete)
{
    m_state = State::Ended;
    // A row still sending when the chain ends was sent but got no accepted reply.
    if (m_sending >= 0)
        setResult(m_sending, QStringLiteral("sent, not answered"));
    m_sending = -1;
    // On an incomplete end, every row that is still blank becomes "not sent"; rows marked left out
    // or written keep their text.
    if (!complete)
        for (int r = 0; r < m_table->rowCount(); ++r)
            if (m_table->item(r, ColumnResult)->text().isEmpty())
                setResult(r, QStringLiteral("not sent"));
    m_status->setText(why);
    // Write and Cancel give way to Close, which accepts; from now on reject only closes the
    // dialog.
    m_ok->hide();
    m_cancel->hide();
    m_close->show();
    m_close->setDefault(true);
}

void ApplySettingsDialog::notStarted(const QString &why)
{
    m_status->setText(why);
}

void ApplySettingsDialog::reject()
{
    // Cancel and Escape step through the states. While writing, the first press asks the chain to
    // stop after the current setting and a second press asks it to stop at once. In the preview or
    // after the end, it closes the dialog.
    switch (m_state) {
    case State::Writing:
        m_state = State::Stopping;
        m_cancel->setText(QStringLiteral("Stop now"));
        m_status->setText(QStringLiteral("Stopping once the setting on its way is answered…"));
        emit stopRequested();
        return;
    case State::Stopping:
        emit stopNowRequested();
        return;
    case State::Preview:
    case State::Ended:
        QDialog::reject();
        return;
    }
}

// ---- The menu items --------------------------------------------------------

const QString ProfileWindow::PROFILE_FILTER =
    QStringLiteral("Settings profile(*.profile)|*.profile|All files|*.*");

// Parented to the window, so Qt deletes it with the window; the chain is its child and uses the
// window's link and sequencer.
ProfileWindow::ProfileWindow(TFH7Q3 &window)
    : QObject(&window), m_window(window), m_chain(window.link(), window.sequencer(), this),
      m_saveName(FIRST_SAVE_NAME), m_openName(QStringLiteral("*.profile"))
{
    setObjectName(QStringLiteral("ProfileWindow"));
    connect(&m_chain, &ProfileChain::finished, this, &ProfileWindow::chainFinished);
    // The chain's indexes count within m_writing, the list that startWriting passed to write(), so
    // they map back to its settings.
    connect(&m_chain, &ProfileChain::settingStarted, this, [this](int index) {
        if (m_dialog)
            m_dialog->settingStarted(*m_writing[std::size_t(index)].setting);
    });
    connect(&m_chain, &ProfileChain::settingWritten, this, [this](int index) {
        if (m_dialog)
            m_dialog->settingWritten(*m_writing[std::size_t(index)].setting);
    });
}

void ProfileWindow::chainFinished(ProfileChain::End end)
{
    // The job is cleared before its handler runs, so a finish with no job waiting does nothing.
    const Job job = std::exchange(m_job, Job::None);
    switch (job) {
    case Job::Save:
        return saveRead(end);
    case Job::ApplyRead:
        return applyRead(end);
    case Job::ApplyWrite:
        return applyWritten(end);
    case Job::None:
        return;
    }
}

void ProfileWindow::SaveSettingsClick()
{
    // Nothing happens while Trans_chk() is false or a chain already runs.
    if (!m_window.Trans_chk() || m_chain.running())
        return;
    Dialogs &dialogs = m_window.dialogs();
    const QString path = dialogs.saveFileName(m_saveName, PROFILE_FILTER);
    if (path.isEmpty())
        return;
    // The chosen path is remembered as the next default, even when the overwrite is then declined.
    m_saveName = path;
    const QFileInfo info(path);
    if (info.exists()
        && !dialogs.confirm(QStringLiteral("Do you really want to over write %1?").arg(info.fileName()),
                            QStringLiteral("Confirm")))
        return;
    m_path = path;
    m_job = Job::Save;
    // m_job is set before read(), because a chain with no line ends and emits finished inside
    // read(). When read() refuses, no chain starts and the job is dropped.
    if (!m_chain.read(settings::LoadReads()) && m_job == Job::Save)
        m_job = Job::None; // a load began while the dialog was open
}

void ProfileWindow::saveRead(ProfileChain::End end)
{
    Dialogs &dialogs = m_window.dialogs();
    if (end == ProfileChain::End::Refused) {
        dialogs.error(QStringLiteral("The camera's settings could not be read: %1.\nNothing was saved.")
                          .arg(m_chain.refusal()));
        return;
    }
    if (end != ProfileChain::End::Done)
        return; // Cancel, or a lost line (its own box): nothing is written
    settings::Profile profile;
    const QString version = QCoreApplication::applicationVersion();
    profile.tool = version.isEmpty() ? QStringLiteral("unknown") : version;
    profile.saved = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    profile.port = m_window.device();
    profile.cameraId = m_window.link().store().cmd(15); // the id the reads went out with
    // Every profile setting must be in the snapshot; a single missing value stops the save before
    // any file is written.
    for (const settings::Setting *s : settings::ProfileSettings({})) {
        const auto value = settings::Read(*s, m_chain.snapshot());
        if (!value) {
            dialogs.error(QStringLiteral("The camera did not report %1.\nNothing was saved.").arg(s->key));
            return;
        }
        profile.entries.push_back({s, *value});
    }
    // The file is written only after the whole profile is built, so a failed read never reaches
    // the file.
    if (!WriteWholeFile(m_path, settings::WriteProfile(profile))) {
        dialogs.fileWriteError();
        return;
    }
    dialogs.message(QStringLiteral("The camera's settings were saved in %1.").arg(QFileInfo(m_path).fileName()),
                    SAVE_CAPTION, MessageButtons::OkCancel);
}

void ProfileWindow::ApplySettingsClick()
{
    // Besides a busy line or a running chain, Apply is refused while an earlier preview is still
    // open.
    if (!m_window.Trans_chk() || m_chain.running() || (m_dialog && m_dialog->isVisible()))
        return;
    Dialogs &dialogs = m_window.dialogs();
    const QString path = dialogs.openFileName(m_openName, PROFILE_FILTER);
    if (path.isEmpty())
        return;
    m_openName = path;
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        dialogs.fileReadError();
        return;
    }
    // One byte past the bound is enough for the reader to refuse a file too large.
    const QByteArray bytes = file.read(settings::PROFILE_MAX_BYTES + 1);
    if (file.error() != QFileDevice::NoError) {
        dialogs.fileReadError();
        return;
    }
    // A profile that cannot be read is reported with the reader's reason and nothing is sent;
    // warnings are shown but do not stop the apply.
    const settings::ProfileRead read = settings::ReadProfile(bytes);
    if (!read.profile) {
        dialogs.error(QStringLiteral("%1 is not applied: %2.\nNothing was sent to the camera.").arg(name, read.error));
        return;
    }
    if (!read.warnings.isEmpty())
        dialogs.message(QStringLiteral("%1:\n%2").arg(name, read.warnings.join(QLatin1Char('\n'))), APPLY_CAPTION,
                        MessageButtons::OkCancel);
    if (read.profile->entries.empty()) {
        dialogs.message(QStringLiteral("%1 holds no setting.").arg(name), APPLY_CAPTION, MessageButtons::OkCancel);
        return;
    }
    // The profile is kept for applyRead, and only the reads its settings need are sent, through
    // ReadsFor.
    m_profile = *read.profile;
    std::vector<const settings::Setting *> wanted;
    for (const settings::ProfileEntry &e : m_profile.entries)
        wanted.push_back(e.setting);
    m_path = path;
    m_job = Job::ApplyRead;
    if (!m_chain.read(settings::ReadsFor(wanted)) && m_job == Job::ApplyRead)
        m_job = Job::None;
}

void ProfileWindow::applyRead(ProfileChain::End end)
{
    Dialogs &dialogs = m_window.dialogs();
    if (end == ProfileChain::End::Refused) {
        dialogs.error(QStringLiteral("The camera's settings could not be read: %1.\nNothing was written.")
                          .arg(m_chain.refusal()));
        return;
    }
    if (end != ProfileChain::End::Done)
        return;
    const QString name = QFileInfo(m_path).fileName();
    std::vector<ApplySettingsDialog::Row> rows;
    // Only settings whose shown text differs from the camera's become rows; a setting the camera
    // did not report shows "?" and is always kept.
    for (const settings::ProfileEntry &e : m_profile.entries) {
        const auto now = settings::Read(*e.setting, m_chain.snapshot());
        const QString shown = now ? Shown(*e.setting, *now) : QStringLiteral("?");
        if (now && shown == Shown(*e.setting, e.value))
            continue;
        rows.push_back({e, shown});
    }
    if (rows.empty()) {
        dialogs.message(QStringLiteral("The camera already has every setting of %1.").arg(name), APPLY_CAPTION,
                        MessageButtons::OkCancel);
        return;
    }
    const QString saved = m_profile.saved.isEmpty() ? QStringLiteral("at an unknown time") : m_profile.saved;
    const QString port = m_profile.port.isEmpty() ? QStringLiteral("an unknown port") : m_profile.port;
    QString heading =
        QStringLiteral("%1, saved %2 from %3 (camera id %4).").arg(name, saved, port).arg(m_profile.cameraId);
    // For example, three differing entries out of ten give "3 of its 10 settings differ from the
    // camera".
    heading += QStringLiteral("\n%1 of its %2 settings differ from the camera; uncheck a row to leave it out.")
                   .arg(rows.size())
                   .arg(m_profile.entries.size());
    // The dialog is parented to the window and opened with open(), so it is window-modal and this
    // method returns at once. Its Write, stop and stop-now signals come back to startWriting,
    // stopAfterSetting and the window's Cancel.
    m_dialog = new ApplySettingsDialog(heading, std::move(rows), &m_window);
    connect(m_dialog, &ApplySettingsDialog::writeRequested, this, &ProfileWindow::startWriting);
    connect(m_dialog, &ApplySettingsDialog::stopRequested, this, [this] { m_chain.stopAfterSetting(); });
    connect(m_dialog, &ApplySettingsDialog::stopNowRequested, this, [this] {
        if (m_chain.running())
            m_window.CancelPushClick(); // frees the line as the window's Cancel does
    });
    m_dialog->open();
}

void ProfileWindow::startWriting()
{
    if (!m_dialog || m_chain.running())
        return;
    // The checked entries pass through WriteOrder, and the result is kept in m_writing, whose
    // order the chain's signal indexes follow.
    m_writing = settings::WriteOrder(m_dialog->chosen());
    if (m_writing.empty()) {
        m_dialog->notStarted(QStringLiteral("No row is checked: nothing to write."));
        return;
    }
    // The snapshot the preview was made from: the window sent nothing since,
    // as it was held by the dialog.
    const settings::Snapshot current = m_chain.snapshot();
    // The dialog is told that writing started before write() is called, because a chain with no
    // line ends inside write(), and its writingEnded must come last.
    m_dialog->writingStarted(int(m_writing.size()));
    m_job = Job::ApplyWrite;
    // False only when the line cannot be held; the dialog then ends at once with no row sent.
    if (!m_chain.write(m_writing, current) && m_job == Job::ApplyWrite) {
        m_job = Job::None;
        m_dialog->writingEnded(QStringLiteral("The line is busy (a load runs): nothing was sent."), false);
    }
}

void ProfileWindow::applyWritten(ProfileChain::End end)
{
    const QStringList written = m_dialog ? m_dialog->writtenKeys() : QStringList();
    const int count = int(m_writing.size());
    // The summary reads, for example, "2 of 5 settings written (…)" with the written keys listed,
    // or "(none)" when nothing was written.
    const QString done = QStringLiteral("%1 of %2 settings written (%3)")
                             .arg(written.size())
                             .arg(count)
                             .arg(KeyList(written));
    QString why;
    switch (end) {
    case ProfileChain::End::Done:
        why = QStringLiteral("Done: %1. The page on show is loaded again.").arg(done);
        break;
    case ProfileChain::End::Stopped:
        why = QStringLiteral("Stopped: %1; the others were not sent. The page on show is loaded again.").arg(done);
        break;
    case ProfileChain::End::Refused:
        why = QStringLiteral("Stopped, %1: %2; the others were not sent. The page on show is loaded again.")
                  .arg(m_chain.refusal(), done);
        break;
    case ProfileChain::End::Cancelled:
        why = QStringLiteral("Cancelled: %1; the others were not sent.").arg(done);
        break;
    case ProfileChain::End::LineLost:
        why = QStringLiteral("The line to the camera was lost: %1; the others were not sent.").arg(done);
        break;
    }
    // Only Done counts as complete; any other end marks the rows that were never sent.
    if (m_dialog)
        m_dialog->writingEnded(why, end == ProfileChain::End::Done);
    // What the camera now has is shown where the line is still there to read it.
    if (end == ProfileChain::End::Done || end == ProfileChain::End::Stopped || end == ProfileChain::End::Refused)
        m_window.sequencer().ReLoadClick();
}

} // namespace h7q8
