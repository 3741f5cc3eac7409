#pragma once
// A scripted client of the camera for the command-line EEPROM operations: one
// command at a time, each waiting for the reply that answers it, with a
// time-out and retries so that a script never hangs on a lost reply. The
// window keeps its own rule (no time-out, Cancel); this is for scripts only.

#include "../link/frame.h"
#include "../link/receiver.h"

#include <QObject>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>

namespace h7q8 {

class Transport;

class EepromClient : public QObject
{
    Q_OBJECT
public:
    struct Options {
        std::uint8_t cameraId = 1;
        int timeoutMs = 1000;
        int retries = 3; // further tries after the first
        // Once this is set (Ctrl+C), a command waiting for its reply fails at
        // once instead of at its time-out, and no further command is sent.
        const std::atomic<bool> *stop = nullptr;
    };

    EepromClient(Transport &line, Options options, QObject *parent = nullptr);

    // Reply bytes 0..16 of a good reply.
    using Reply = std::array<std::uint8_t, REPLY_STORED_SIZE>;

    // Sends command bytes 1..n (byte 15 becomes the camera id) and waits for
    // the good reply whose bytes 2.. repeat the first `match` command bytes
    // from byte 2 on. Sent again after each time-out, `retries` times.
    // Fails with the reason in `error`; a refused command (reply byte 1 not
    // 0xA0) fails at once.
    std::optional<Reply> transact(std::span<const std::uint8_t> bytes, int match, QString &error);

    std::optional<std::uint16_t> readWord(int address, QString &error);
    // One line of a camera data file: its 15 bytes as they stand.
    bool sendRecord(std::span<const std::uint8_t, 15> record, QString &error);
    // The file's end record, sent once as the reset it is. The camera restarts
    // and need not answer, so no reply is awaited and a missing one is no
    // time-out; only a write the line refuses or a lost line fail.
    bool sendReset(std::span<const std::uint8_t, 15> record, QString &error);

    int timeouts() const { return m_timeouts; }
    // Good replies received, accepted or refused: the camera is there and answers.
    int replies() const { return m_replies; }

private:
    QByteArray frame(std::span<const std::uint8_t> bytes) const;
    enum class Wait { Reply, TimedOut, LineLost, Stopped };
    bool stopped() const { return m_options.stop && m_options.stop->load(); }
    Wait waitForReply(std::span<const std::uint8_t> sent, int match, Reply &reply);
    void onBytes(const QByteArray &bytes);

    Transport &m_line;
    Options m_options;
    ReplyReceiver m_receiver;
    QByteArray m_pending;
    bool m_lost = false;
    QString m_lostReason;
    int m_timeouts = 0;
    int m_replies = 0;
};

} // namespace h7q8
