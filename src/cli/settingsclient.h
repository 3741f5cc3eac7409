#pragma once
// The camera as the settings commands see it: one command and its reply at a
// time, with the client's time-out and retries; the replies of the settings'
// reads collected into a snapshot.

#include "eepromclient.h"

#include "../settings/settings.h"

#include <QString>

#include <vector>

namespace h7q8 {

class SettingsClient
{
public:
    SettingsClient(Transport &line, const EepromClient::Options &options) : m_client(line, options) {}

    // One command; a refused command or a lost line fails with the reason.
    bool send(const settings::Bytes &bytes, QString &error, EepromClient::Reply *reply = nullptr);
    // The replies to `reads`; masks are read at the position the position read reports.
    bool read(const std::vector<settings::Bytes> &reads, settings::Snapshot &snapshot, QString &error);
    // The write commands of `setting` for `value`, each after the previous
    // reply; what they change of `current` (a mask's other fields, the mark's
    // other coordinate) is kept there for the next write.
    bool write(const settings::Setting &setting, const settings::Value &value, settings::Snapshot &current,
               QString &error);
    std::optional<std::uint16_t> readWord(int address, QString &error) { return m_client.readWord(address, error); }

    int timeouts() const { return m_client.timeouts(); }

private:
    EepromClient m_client;
};

} // namespace h7q8
