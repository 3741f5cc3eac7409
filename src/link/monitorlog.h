#pragma once
// The line monitor's history: every frame both ways and every rejection, with
// the time it happened, kept to a fixed number of entries (the oldest go
// first), and the text each entry is shown and saved as.

#include "monitor.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace h7q8 {

// Names command bytes 1..count in the words of a layer above the link; empty when it does not know them.
using CommandNamer = QString (*)(const std::uint8_t *bytes, int count);

enum class EntryKind : std::uint8_t {
    Command,
    Block,
    Reply,
    Noise,
    Ack,
    Nak,
    MissingEtx,
    BadCrc,
    Dropped,
    Ignored,
};

struct MonitorEntry {
    static constexpr int SHOWN = 19; // bytes kept of an entry: a whole command or reply frame

    qint64 ms = 0;      // since the log started
    EntryKind kind = EntryKind::Command;
    std::uint8_t kept = 0;      // bytes in `bytes`
    std::array<std::uint8_t, SHOWN> bytes{};
    qint64 count = 0;   // bytes the entry stands for (a block's 2053, a run of noise)

    bool sent() const { return kind == EntryKind::Command || kind == EntryKind::Block; }
};

class MonitorLog : public LinkMonitor
{
public:
    static constexpr int DEFAULT_LIMIT = 10000;

    // `clock` gives milliseconds; by default since the log was made.
    explicit MonitorLog(int limit = DEFAULT_LIMIT, std::function<qint64()> clock = {});

    void commandSent(std::span<const std::uint8_t> frame) override;
    void blockSent(std::span<const std::uint8_t> frame) override;
    void replyReceived(std::span<const std::uint8_t> frame) override;
    void rejected(Rejection why, std::span<const std::uint8_t> bytes, std::int64_t count) override;

    int limit() const { return m_limit; }
    int size() const { return int(m_size); }
    // Entry i, 0 the oldest kept.
    const MonitorEntry &at(int i) const;
    // Entries ever added (a run of noise counts once); grows by one per new
    // entry, so a view knows what is new even after old ones went.
    qint64 added() const { return m_added; }
    // Changes of any kind (new entries, a run of noise grown, a clear).
    qint64 changes() const { return m_changes; }
    void clear();
    // How many times the history was cleared.
    qint64 clears() const { return m_clears; }

    // The whole history as text, one line per entry.
    // Every entry as EntryLine gives it, with commands named by `namer`.
    QString text(CommandNamer namer = nullptr) const;

private:
    MonitorEntry &push(EntryKind kind, std::span<const std::uint8_t> bytes, qint64 count);

    int m_limit;
    std::function<qint64()> m_clock;
    std::vector<MonitorEntry> m_ring;
    std::size_t m_first = 0;
    std::size_t m_size = 0;
    qint64 m_added = 0;
    qint64 m_changes = 0;
    qint64 m_clears = 0;
    bool m_noiseOpen = false; // the newest entry is a run of noise that may grow
};

// The columns of an entry as shown and saved.
// A namer is optional: given one, a command it knows is named in its words
// ("write AGC = 5") rather than by its codes ("write cmd 1A sub 01").
QString EntryTime(const MonitorEntry &e);      // "12345"
QString EntryDirection(const MonitorEntry &e); // "TX" to the camera, "RX" from it
QString EntryHex(const MonitorEntry &e);       // "02 31 60 ...", with a note of bytes not kept
QString EntryDecoded(const MonitorEntry &e, CommandNamer namer = nullptr); // "read cmd 60 sub 00", "CRC mismatch ..."
QString EntryLine(const MonitorEntry &e, CommandNamer namer = nullptr);    // the four, tab-separated

} // namespace h7q8
