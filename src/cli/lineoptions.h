#pragma once
// The options every command that talks to a camera takes: --port, --simulate,
// --id, --timeout, --retries, --json and --help, declared and read in one place.

#include "eepromclient.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

namespace h7q8 {

struct LineOptions {
    const QCommandLineOption port{QStringLiteral("port"), QString(), QStringLiteral("device")};
    const QCommandLineOption simulate{QStringLiteral("simulate")};
    const QCommandLineOption id{QStringLiteral("id"), QString(), QStringLiteral("n"), QStringLiteral("1")};
    const QCommandLineOption timeout{QStringLiteral("timeout"), QString(), QStringLiteral("ms"), QStringLiteral("1000")};
    const QCommandLineOption retries{QStringLiteral("retries"), QString(), QStringLiteral("n"), QStringLiteral("3")};
    const QCommandLineOption json{QStringLiteral("json")};
    const QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")}};

    // Adds these options to `parser`, which reads long options with one dash too.
    void addTo(QCommandLineParser &parser) const;
    // Reads --id, --timeout and --retries into `client`; a value out of range
    // sets `error` ("--id takes a number from 0 to 255").
    void readClient(const QCommandLineParser &parser, EepromClient::Options &client, QString &error) const;
};

} // namespace h7q8
