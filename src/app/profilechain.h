#pragma once
// The window's settings chains (Camera > Save Settings…, Apply Settings…): the
// reads of a snapshot and the writes of a profile's settings, one command per
// good reply, through the window's link. While one runs it holds the line
// (LoadSequencer::hold): nothing else sends and its replies reach it alone.
// There is no time-out, as nowhere in the window: Cancel frees the line.

#include "../settings/profile.h"
#include "../settings/settings.h"
#include "../transfer/sequencer.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <vector>

namespace h7q8 {

class CameraLink;

class ProfileChain : public QObject, public LineHolder
{
    Q_OBJECT
public:
    enum class End {
        Done,      // every command answered
        Stopped,   // stopAfterSetting(): between two settings
        Cancelled, // the window's Cancel: at once, the line freed
        LineLost,  // the line went away
        Refused,   // the camera refused a command, or a write could not be formed
    };

    // Lives as long as the window: the window's sequencer is gone before its
    // children, so the chain never lets go of the line from a destructor.
    ProfileChain(CameraLink &link, LoadSequencer &seq, QObject *parent = nullptr);

    // Reads `reads` in order into a fresh snapshot; a mask read goes out with
    // the position the position read reported. False when the line is not free.
    bool read(std::vector<settings::Bytes> reads);
    // Writes `entries` in the order given, each setting's commands one per
    // reply; `current` supplies what a write carries besides its value (a
    // mask's other fields, the mark's other coordinate) and follows the writes.
    bool write(std::vector<settings::ProfileEntry> entries, settings::Snapshot current);
    // Ends the write chain once the setting on its way is answered whole.
    void stopAfterSetting() { m_stopRequested = true; }

    bool running() const { return m_phase != Phase::Idle; }
    const settings::Snapshot &snapshot() const { return m_snapshot; }
    // Why a chain ended Refused.
    QString refusal() const { return m_refusal; }

    // LineHolder
    void replied() override;
    void cancelled() override;

signals:
    void settingStarted(int index);
    void settingWritten(int index);
    void finished(ProfileChain::End end);

private:
    enum class Phase { Idle, Reading, Writing };
    bool start(Phase phase);
    void sendRead();
    void startSetting();
    void send(const settings::Bytes &command);
    void end(End how);

    CameraLink &m_link;
    LoadSequencer &m_seq;
    Phase m_phase = Phase::Idle;
    std::vector<settings::Bytes> m_reads;
    std::size_t m_nextRead = 0;
    std::vector<settings::ProfileEntry> m_entries;
    std::size_t m_entry = 0;
    std::vector<settings::Bytes> m_commands;
    std::size_t m_command = 0;
    settings::Bytes m_sent;
    settings::Snapshot m_snapshot;
    bool m_stopRequested = false;
    QString m_refusal;
};

} // namespace h7q8
