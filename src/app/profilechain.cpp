/*
 * Drives one settings chain at a time over the link. start() takes the line from the sequencer,
 * each accepted, matching reply in replied() sends the next command, and end() releases the line
 * and emits finished. Reads fill a fresh snapshot keyed by each read command. Writes expand every
 * entry into its commands with WriteCommands and fold each finished setting back into the snapshot
 * with Store, so later writes see the values written before them.
 */
#include "profilechain.h"

#include "../link/cameralink.h"
#include "../link/protocol.h"

namespace h7q8 {

namespace {

QString Hex(const settings::Bytes &bytes)
{
    QStringList parts;
    for (std::uint8_t b : bytes)
        parts << HexByteText(b);
    return parts.join(QLatin1Char(' '));
}

bool IsMaskRead(const settings::Bytes &read)
{
    // A mask read is exactly class, code and one argument; sendRead appends the position byte to
    // it.
    return read.size() == 3 && read[0] == CLASS_READ && read[1] == CODE_MASK;
}

} // namespace

ProfileChain::ProfileChain(CameraLink &link, LoadSequencer &seq, QObject *parent)
    : QObject(parent), m_link(link), m_seq(seq)
{
}

bool ProfileChain::start(Phase phase)
{
    // Fails when a chain already runs or the sequencer will not let this chain hold the line.
    if (running() || !m_seq.hold(this))
        return false;
    m_phase = phase;
    m_stopRequested = false;
    m_refusal.clear();
    return true;
}

bool ProfileChain::read(std::vector<settings::Bytes> reads)
{
    if (!start(Phase::Reading))
        return false;
    m_reads = std::move(reads);
    m_nextRead = 0;
    m_snapshot = {};
    sendRead();
    return true;
}

bool ProfileChain::write(std::vector<settings::ProfileEntry> entries, settings::Snapshot current)
{
    if (!start(Phase::Writing))
        return false;
    m_entries = std::move(entries);
    m_entry = 0;
    m_snapshot = std::move(current);
    startSetting();
    return true;
}

void ProfileChain::send(const settings::Bytes &command)
{
    m_sent = command;
    m_link.send(command);
    // No line (never opened, or gone): the link has said so; no reply will come.
    if (!m_link.isOpen() || m_link.lineLost())
        end(End::LineLost);
}

void ProfileChain::sendRead()
{
    if (m_nextRead >= m_reads.size())
        return end(End::Done);
    settings::Bytes command = m_reads[m_nextRead];
    if (IsMaskRead(command)) {
        const auto position = m_snapshot.position();
        if (!position) {
            m_refusal = QStringLiteral("the camera's position was not read before its masks");
            return end(End::Refused);
        }
        command.push_back(std::uint8_t(*position));
    }
    send(command);
}

void ProfileChain::startSetting()
{
    if (m_entry >= m_entries.size())
        return end(End::Done);
    const settings::ProfileEntry &e = m_entries[m_entry];
    m_commands = settings::WriteCommands(*e.setting, e.value, m_snapshot);
    m_command = 0;
    if (m_commands.empty()) {
        m_refusal = QStringLiteral("%1: the camera's other values were not read").arg(e.setting->key);
        return end(End::Refused);
    }
    emit settingStarted(int(m_entry));
    send(m_commands.front());
}

void ProfileChain::replied()
{
    if (!running())
        return;
    const FrameStore &f = m_link.store();
    // A refused command ends the chain as Refused, with the command sent shown in the reason.
    if (f.rep(1) != ACCEPTED) {
        m_refusal = QStringLiteral("the camera refused %1").arg(Hex(m_sent));
        return end(End::Refused);
    }
    // A reply that does not repeat our command's code and first argument is a
    // late answer to something sent before the chain; ours is still to come.
    if (m_sent.size() < 3 || f.rep(2) != m_sent[1] || f.rep(3) != m_sent[2])
        return;
    if (m_phase == Phase::Reading) {
        // The reply is keyed by the read as listed, without the position byte that sendRead
        // appended.
        m_snapshot.replies[m_reads[m_nextRead]] = f.reply;
        ++m_nextRead;
        return sendRead();
    }
    // A setting with several commands sends its next command on each accepted reply; only after
    // its last command is the setting stored and reported written.
    if (++m_command < m_commands.size())
        return send(m_commands[m_command]);
    const settings::ProfileEntry &e = m_entries[m_entry];
    settings::Store(*e.setting, e.value, m_snapshot);
    emit settingWritten(int(m_entry));
    ++m_entry;
    // A stop takes effect only between settings; once the last setting is answered the chain ends
    // Done instead.
    if (m_stopRequested && m_entry < m_entries.size())
        return end(End::Stopped);
    startSetting();
}

void ProfileChain::cancelled()
{
    // The sequencer has let go of the line already.
    if (!running())
        return;
    // Only the phase is reset here; the end is reported as LineLost when the line is gone,
    // otherwise as Cancelled.
    m_phase = Phase::Idle;
    emit finished(m_link.lineLost() || !m_link.isOpen() ? End::LineLost : End::Cancelled);
}

void ProfileChain::end(End how)
{
    // Repeated ends are ignored, so finished is emitted once per chain.
    if (!running())
        return;
    m_phase = Phase::Idle;
    m_seq.release(this);
    emit finished(how);
}

} // namespace h7q8
