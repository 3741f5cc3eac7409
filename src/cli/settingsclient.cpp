/*
 * Turns the settings' byte commands into exchanges with the camera through an EepromClient, one
 * command and its checked reply at a time. Reads collect each reply into a snapshot keyed by its
 * read. Writes send a setting's commands and then record the new value in that snapshot, so later
 * writes build on it.
 */
#include "settingsclient.h"

#include "../link/protocol.h"

namespace h7q8 {

namespace {

// Every reply must repeat the command code and its first argument.
constexpr int MATCH = 2;

QString Hex(const settings::Bytes &bytes)
{
    QStringList parts;
    for (std::uint8_t b : bytes)
        parts << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char(' '));
}

} // namespace

// Any failure is reported with the command's bytes in hex, e.g. bytes 0x0a and 0x03 give "command
// 0A 03: " before the client's reason.
bool SettingsClient::send(const settings::Bytes &bytes, QString &error, EepromClient::Reply *reply)
{
    QString why;
    const auto r = m_client.transact(bytes, MATCH, why);
    if (!r) {
        error = QStringLiteral("command %1: %2").arg(Hex(bytes), why);
        return false;
    }
    if (reply)
        *reply = *r;
    return true;
}

bool SettingsClient::write(const settings::Setting &setting, const settings::Value &value,
                           settings::Snapshot &current, QString &error)
{
    const auto commands = settings::WriteCommands(setting, value, current);
    if (commands.empty()) {
        error = QStringLiteral("%1: the camera's other values were not read").arg(setting.key);
        return false;
    }
    for (const settings::Bytes &command : commands)
        if (!send(command, error))
            return false;
    // Reached only when every command succeeded; a failure part-way leaves `current` as it was.
    settings::Store(setting, value, current);
    return true;
}

bool SettingsClient::read(const std::vector<settings::Bytes> &reads, settings::Snapshot &snapshot, QString &error)
{
    for (const settings::Bytes &read : reads) {
        settings::Bytes command = read;
        if (read.size() == 3 && read[1] == CODE_MASK) {
            const auto position = snapshot.position();
            if (!position) {
                error = QStringLiteral("the camera's position was not read");
                return false;
            }
            command.push_back(std::uint8_t(*position));
        }
        EepromClient::Reply reply{};
        if (!send(command, error, &reply))
            return false;
        // The reply is stored under the read as listed, without the appended position byte, so
        // lookups use the unaltered key.
        snapshot.replies[read] = reply;
    }
    return true;
}

} // namespace h7q8
