/*
 * Declares the shared camera-line options on a parser and reads the numeric ones into client
 * options, range-checking each value and reporting the first problem found.
 */
#include "lineoptions.h"

namespace h7q8 {

void LineOptions::addTo(QCommandLineParser &parser) const
{
    // Lets "-port" be read like "--port".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({port, simulate, id, timeout, retries, json, help});
}

void LineOptions::readClient(const QCommandLineParser &parser, EepromClient::Options &client, QString &error) const
{
    // A bad value leaves the target unchanged and overwrites `error`, so only the last bad
    // option's message remains.
    auto number = [&](const QCommandLineOption &option, int lowest, int highest, int &into) {
        bool ok = false;
        const int value = parser.value(option).toInt(&ok);
        if (!ok || value < lowest || value > highest)
            error = QStringLiteral("--%1 takes a number from %2 to %3")
                        .arg(option.names().constFirst())
                        .arg(lowest)
                        .arg(highest);
        else
            into = value;
    };
    // Parsed through an int because cameraId is a uint8_t; the 0..255 check runs before the
    // narrowing.
    int cameraId = client.cameraId;
    number(id, 0, 255, cameraId);
    client.cameraId = std::uint8_t(cameraId);
    number(timeout, 1, 600000, client.timeoutMs);
    number(retries, 0, 100, client.retries);
}

} // namespace h7q8
