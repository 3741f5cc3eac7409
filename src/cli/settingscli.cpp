/*
 * Parses and runs the settings commands list, get, set, press and list-ports, and hands profile
 * and diff to the profile code. ParseSettingsJob turns the arguments into a SettingsJob and checks
 * which options go with which command. RunSettingsCommand then prints help or the usage error,
 * runs list-ports and camera-less diffs without a line, and otherwise opens a serial or simulated
 * Transport at 9600 baud. RunSettingsJob then dispatches on job.command through a SettingsClient.
 * Output is text or one indented JSON object started by JsonHeader; failures go through Fail,
 * which prints the message in the chosen form and returns the exit code.
 */
#include "settingscli.h"

#include "../link/portinfo.h"
#include "../link/protocol.h"
#include "../link/serialtransport.h"
#include "../link/transport.h"
#include "../settings/settings.h"
#include "lineoptions.h"
#include "profilecli.h"
#include "settingsclient.h"
#include "sim/simtransport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace h7q8 {

namespace {

using settings::Setting;
using settings::Snapshot;
using settings::Value;

// Exit codes shared with backup / restore / verify.
constexpr int EXIT_OK = 0, EXIT_CAMERA = 1, EXIT_USAGE = 2, EXIT_MISMATCH = 4;

// The first positional word must be one of these for ParseSettingsJob to accept the job.
const QStringList COMMANDS{QStringLiteral("list"),       QStringLiteral("get"),     QStringLiteral("set"),
                           QStringLiteral("press"),      QStringLiteral("list-ports"),
                           QStringLiteral("profile"),    QStringLiteral("diff")};
// The only verbs `profile` accepts; each takes exactly one file.
const QStringList PROFILE_VERBS{QStringLiteral("save"), QStringLiteral("apply"), QStringLiteral("diff")};

// Gives the name printed as a setting's JSON "kind"; a value outside these five cases gives an
// empty string.
QString KindName(settings::Kind kind)
{
    switch (kind) {
    case settings::Kind::Choice: return QStringLiteral("choice");
    case settings::Kind::Number: return QStringLiteral("number");
    case settings::Kind::Flag: return QStringLiteral("flag");
    case settings::Kind::Area: return QStringLiteral("area");
    case settings::Kind::Text: return QStringLiteral("text");
    }
    return {};
}

} // namespace

// Names the command in messages and JSON headers: "profile" followed by its verb when one was
// given (e.g. "profile apply"), otherwise the bare command.
QString CommandName(const SettingsJob &job)
{
    const bool profile = job.command == QLatin1String("profile") && !job.words.isEmpty();
    return profile ? job.command + QLatin1Char(' ') + job.words.front() : job.command;
}

// Both forms go to `out`, not `err`. In text mode the message reads e.g. "set failed: unknown
// setting 'x'; ...". The code is returned so callers can write `return Fail(...)`.
int Fail(const SettingsJob &job, const QString &port, int code, const QString &message, QTextStream &out)
{
    if (job.json) {
        QJsonObject root = JsonHeader(job, port);
        root[QStringLiteral("error")] = message;
        root[QStringLiteral("exit_code")] = code;
        out << QJsonDocument(root).toJson(QJsonDocument::Indented);
    } else {
        out << CommandName(job) << " failed: " << message << "\n";
    }
    return code;
}

// Fields shared by every command's JSON object; camera_id is the id from the job's client options.
QJsonObject JsonHeader(const SettingsJob &job, const QString &port)
{
    QJsonObject root;
    root[QStringLiteral("command")] = CommandName(job);
    root[QStringLiteral("port")] = port;
    root[QStringLiteral("camera_id")] = int(job.client.cameraId);
    return root;
}

// Numbers become JSON numbers and flags become booleans, with any nonzero value counting as true.
// Every other kind becomes the text that settings::Format gives.
QJsonValue JsonValue(const Setting &s, const Value &v)
{
    switch (s.kind) {
    case settings::Kind::Number:
        return v.number;
    case settings::Kind::Flag:
        return v.number != 0;
    default:
        return settings::Format(s, v);
    }
}

// `value` is null when the setting could not be read. `index` is added only for a choice that has
// a value. `items` is added for choices, and `min` and `max` for numbers and text.
QJsonObject JsonSetting(const Setting &s, const std::optional<Value> &v)
{
    QJsonObject o;
    o[QStringLiteral("key")] = s.key;
    o[QStringLiteral("value")] = v ? JsonValue(s, *v) : QJsonValue();
    if (v && s.kind == settings::Kind::Choice)
        o[QStringLiteral("index")] = v->number;
    o[QStringLiteral("caption")] = s.caption;
    o[QStringLiteral("control")] = s.control.isEmpty() ? QJsonValue() : QJsonValue(s.control);
    o[QStringLiteral("page")] = s.page;
    o[QStringLiteral("kind")] = KindName(s.kind);
    if (s.kind == settings::Kind::Choice)
        o[QStringLiteral("items")] = QJsonArray::fromStringList(s.items);
    else if (s.kind == settings::Kind::Number || s.kind == settings::Kind::Text) {
        o[QStringLiteral("min")] = s.min;
        o[QStringLiteral("max")] = s.max;
    }
    return o;
}

namespace {

// Keys named on the command line, each known; an unknown one is a usage error.
bool ResolveKeys(const QStringList &keys, std::vector<const Setting *> &found, QString &error)
{
    // Stops at the first unknown key; `found` then still holds the keys resolved before it. The
    // message lists every known key so the user can pick one.
    for (const QString &key : keys) {
        const Setting *s = settings::Find(key);
        if (!s) {
            error = QStringLiteral("unknown setting '%1'; the settings are: %2")
                        .arg(key, settings::Keys().join(QLatin1Char(' ')));
            return false;
        }
        found.push_back(s);
    }
    return true;
}

void PrintSettings(const SettingsJob &job, const QString &port, const std::vector<const Setting *> &list,
                   const Snapshot &snapshot, QTextStream &out)
{
    if (job.json) {
        QJsonObject root = JsonHeader(job, port);
        // `position` appears only when the snapshot reports one.
        if (const auto position = snapshot.position())
            root[QStringLiteral("position")] = *position;
        QJsonArray array;
        for (const Setting *s : list)
            array.append(JsonSetting(*s, settings::Read(*s, snapshot)));
        root[QStringLiteral("settings")] = array;
        root[QStringLiteral("exit_code")] = EXIT_OK;
        out << QJsonDocument(root).toJson(QJsonDocument::Indented);
        return;
    }
    for (const Setting *s : list) {
        const auto v = settings::Read(*s, snapshot);
        // "?" marks a setting the snapshot holds no value for.
        const QString shown = v ? settings::Format(*s, *v) : QStringLiteral("?");
        QString value = shown;
        // Text values are quoted so that leading or trailing spaces are visible.
        if (s->kind == settings::Kind::Text)
            value = QLatin1Char('"') + shown + QLatin1Char('"');
        // Key and value are padded to columns of 26 and 22 characters; longer ones are not cut, so
        // those lines shift to the right.
        out << QStringLiteral("%1 %2 (%3)  %4\n")
                   .arg(s->key.leftJustified(26))
                   .arg(value.leftJustified(22))
                   .arg(settings::Allowed(*s), s->caption);
    }
}

int ListOrGet(const SettingsJob &job, SettingsClient &camera, const QString &port, QTextStream &out)
{
    std::vector<const Setting *> list;
    // list covers the whole table with the reads from settings::LoadReads. get resolves the named
    // keys first, so an unknown key fails with exit code 2 before anything is sent.
    if (job.command == QLatin1String("list")) {
        for (const Setting &s : settings::Table())
            list.push_back(&s);
    } else {
        QString error;
        if (!ResolveKeys(job.words, list, error))
            return Fail(job, port, EXIT_USAGE, error, out);
    }
    const auto reads = job.command == QLatin1String("list") ? settings::LoadReads() : settings::ReadsFor(list);
    Snapshot snapshot;
    QString error;
    if (!camera.read(reads, snapshot, error))
        return Fail(job, port, EXIT_CAMERA, error, out);
    PrintSettings(job, port, list, snapshot, out);
    return EXIT_OK;
}

// One parsed KEY=VALUE pair from the command line.
struct Change {
    const Setting *setting;
    Value value;
    QString text; // as given
};

int Set(const SettingsJob &job, SettingsClient &camera, const QString &port, QTextStream &out, QTextStream &err)
{
    // Every pair is checked before anything is sent.
    std::vector<Change> changes;
    for (const QString &word : job.words) {
        // `eq <= 0` rejects both a word without '=' (-1) and an empty key (0, as in "=5").
        const int eq = word.indexOf(QLatin1Char('='));
        if (eq <= 0)
            return Fail(job, port, EXIT_USAGE, QStringLiteral("'%1' is not KEY=VALUE").arg(word), out);
        std::vector<const Setting *> found;
        QString error;
        if (!ResolveKeys({word.left(eq)}, found, error))
            return Fail(job, port, EXIT_USAGE, error, out);
        // Everything after the first '=' is the value, so "title=A=B" asks for the text "A=B".
        const auto value = settings::Parse(*found.front(), word.mid(eq + 1), error);
        if (!value)
            return Fail(job, port, EXIT_USAGE, error, out);
        changes.push_back({found.front(), *value, word.mid(eq + 1)});
    }

    // Commands that carry more than their value (the mark's other coordinate,
    // a mask's other fields) take the rest from the camera.
    std::vector<const Setting *> needsCurrent;
    // Only mark-position and mask-shape settings need the camera's current values; for the others
    // `current` stays empty and no read is made.
    for (const Change &c : changes)
        if (c.setting->packing == settings::Packing::MarkPosition
            || c.setting->packing == settings::Packing::MaskShape)
            needsCurrent.push_back(c.setting);
    Snapshot current;
    QString error;
    if (!needsCurrent.empty() && !camera.read(settings::ReadsFor(needsCurrent), current, error))
        return Fail(job, port, EXIT_CAMERA, error, out);

    int sent = 0;
    // Writes go in command-line order. The first failure stops the run and reports how many were
    // sent; the later pairs are never sent and the earlier ones are not undone.
    for (const Change &c : changes) {
        if (!camera.write(*c.setting, c.value, current, error))
            return Fail(job, port, EXIT_CAMERA,
                        QStringLiteral("%1 (%2 of %3 settings written)").arg(error).arg(sent).arg(changes.size()),
                        out);
        err << "wrote " << c.setting->key << " = " << settings::Format(*c.setting, c.value) << "\n";
        err.flush();
        ++sent;
        // After comm-id is changed the camera answers to the new id, so the user is told which
        // --id to give from now on.
        if (c.setting->key == QLatin1String("comm-id"))
            err << "note: the camera now answers to id " << c.value.number << "; give --id "
                << c.value.number << " from now on\n";
    }

    // The read-back takes in the partners of interlocked pairs, which the camera may have changed.
    std::vector<const Setting *> written;
    // Partners join the read-back because writing one half of an interlocked pair may change the
    // other.
    for (const Change &c : changes) {
        written.push_back(c.setting);
        if (const Setting *partner = settings::Partner(*c.setting))
            written.push_back(partner);
    }
    Snapshot after;
    // With --no-verify there is no read-back at all.
    if (job.verify && !camera.read(settings::ReadsFor(written), after, error))
        return Fail(job, port, EXIT_CAMERA, QStringLiteral("reading back: %1").arg(error), out);

    int differing = 0;
    QJsonArray array;
    for (const Change &c : changes) {
        // Without verification `same` is always true, so `differing` stays 0 and the exit code is
        // 0.
        const auto now = job.verify ? settings::Read(*c.setting, after) : std::optional<Value>();
        const bool same = !job.verify || (now && *now == c.value);
        if (!same)
            ++differing;
        const Setting *partner = settings::Partner(*c.setting);
        const auto partnerNow = job.verify && partner ? settings::Read(*partner, after) : std::optional<Value>();
        if (job.json) {
            // The JSON `value` is the read-back value when verified, otherwise the value that was
            // written. `verified` is null when no read-back was made.
            QJsonObject o = JsonSetting(*c.setting, job.verify ? now : std::optional<Value>(c.value));
            o[QStringLiteral("wrote")] = JsonValue(*c.setting, c.value);
            o[QStringLiteral("verified")] = job.verify ? QJsonValue(same) : QJsonValue();
            // The partner is reported only when it was read back, i.e. with verification and a
            // partner that the read returned.
            if (partnerNow)
                o[QStringLiteral("partner")] = QJsonObject{{QStringLiteral("key"), partner->key},
                                                           {QStringLiteral("value"), JsonValue(*partner, *partnerNow)}};
            array.append(o);
            continue;
        }
        if (same)
            out << c.setting->key << " = " << settings::Format(*c.setting, c.value)
                << (job.verify ? "" : " (not read back)");
        else
            out << c.setting->key << ": wrote " << settings::Format(*c.setting, c.value) << ", camera reports "
                << (now ? settings::Format(*c.setting, *now) : QStringLiteral("nothing"));
        if (partnerNow)
            out << " (" << partner->key << " now " << settings::Format(*partner, *partnerNow) << ")";
        out << "\n";
    }
    // Exit code 4 when any written setting reads back differently.
    const int code = differing ? EXIT_MISMATCH : EXIT_OK;
    if (job.json) {
        QJsonObject root = JsonHeader(job, port);
        root[QStringLiteral("settings")] = array;
        root[QStringLiteral("differing")] = differing;
        root[QStringLiteral("exit_code")] = code;
        out << QJsonDocument(root).toJson(QJsonDocument::Indented);
    }
    return code;
}

int Press(const SettingsJob &job, SettingsClient &camera, const QString &port, QTextStream &out)
{
    // The first word names the action; a missing or unknown one is a usage error that lists every
    // action key.
    const settings::Action *action = job.words.isEmpty() ? nullptr : settings::FindAction(job.words.front());
    if (!action) {
        QStringList keys;
        for (const settings::Action &a : settings::Actions())
            keys << a.key;
        return Fail(job, port, EXIT_USAGE,
                    QStringLiteral("name one action: %1").arg(keys.join(QLatin1Char(' '))), out);
    }
    settings::Bytes command = action->command;
    int number = -1;
    if (action->takesPosition) {
        bool ok = false;
        // A positional action needs exactly one extra word holding an integer from 1 to 64. Any
        // other word count leaves `ok` false, so it is rejected. Example: "position-load 5"
        // appends the byte 5 to the command.
        number = job.words.size() == 2 ? job.words.at(1).toInt(&ok) : 0;
        if (!ok || number < 1 || number > 64)
            return Fail(job, port, EXIT_USAGE, QStringLiteral("%1 takes a position from 1 to 64").arg(action->key),
                        out);
        command.push_back(std::uint8_t(number));
    } else if (job.words.size() != 1) {
        return Fail(job, port, EXIT_USAGE, QStringLiteral("%1 takes no argument").arg(action->key), out);
    }
    QString error;
    if (!camera.send(command, error))
        return Fail(job, port, EXIT_CAMERA, error, out);
    if (job.json) {
        QJsonObject root = JsonHeader(job, port);
        root[QStringLiteral("action")] = action->key;
        root[QStringLiteral("control")] = action->control;
        if (number >= 0)
            root[QStringLiteral("position")] = number;
        root[QStringLiteral("exit_code")] = EXIT_OK;
        out << QJsonDocument(root).toJson(QJsonDocument::Indented);
    } else {
        out << "pressed " << action->key << (number >= 0 ? QStringLiteral(" %1").arg(number) : QString()) << "\n";
    }
    return EXIT_OK;
}

} // namespace

bool IsSettingsCommand(const QString &word)
{
    return COMMANDS.contains(word);
}

// An unknown or empty command gives the one-line summary of all commands.
QString SettingsUsage(const QString &command)
{
    const QString options = QStringLiteral(
        "Options:\n"
        "  --port DEVICE  serial device of the camera (default: port 1, /dev/ttyS0)\n"
        "  --simulate     use the built-in simulated camera\n"
        "  --id N         camera id put into every command (0 to 255, default 1)\n"
        "  --timeout MS   wait this long for each reply (default 1000)\n"
        "  --retries N    send a command this many times more when no reply comes (default 3)\n"
        "  --json         print one JSON object instead of text\n");
    const QString exits = QStringLiteral(
        "\nExit codes: 0 success, 1 camera or line error, 2 usage error (an unknown key, a value\n"
        "out of range: nothing is sent), 4 a setting read back differs from what was written.\n");
    if (command == QLatin1String("list"))
        return QStringLiteral("Usage: h7q8tool list [options]\n"
                              "Reads every setting of the Easy and Easy2 pages and prints key, value,\n"
                              "allowed values and caption.\n"
                              "  h7q8tool list --port /dev/ttyUSB0 --json\n\n")
               + options + exits;
    if (command == QLatin1String("get"))
        return QStringLiteral("Usage: h7q8tool get KEY... [options]\n"
                              "Reads the settings named.\n"
                              "  h7q8tool get agc white-balance title --port /dev/ttyUSB0\n\n")
               + options + exits;
    if (command == QLatin1String("set"))
        return QStringLiteral("Usage: h7q8tool set KEY=VALUE... [options]\n"
                              "Writes each setting in the order given, each after the camera answered the\n"
                              "one before, then reads them back. A value is an item's caption (any case) or\n"
                              "its index, a number (decimal or 0x hexadecimal) in range, on/off for a flag,\n"
                              "12 hexadecimal digits for an area, the text for the title.\n"
                              "  h7q8tool set agc=5 white-balance=AWB blc=on \"title=DOCK 3\" --port /dev/ttyUSB0\n\n")
               + options + QStringLiteral("  --no-verify    do not read the settings back\n") + exits;
    if (command == QLatin1String("press")) {
        QString text = QStringLiteral("Usage: h7q8tool press ACTION [N] [options]\nActions:\n");
        for (const settings::Action &a : settings::Actions())
            text += QStringLiteral("  %1 %2\n").arg((a.key + (a.takesPosition ? QStringLiteral(" N") : QString()))
                                                         .leftJustified(18),
                                                     a.help);
        return text + QStringLiteral("  h7q8tool press position-load 5 --port /dev/ttyUSB0\n\n") + options + exits;
    }
    if (command == QLatin1String("profile"))
        return QStringLiteral("Usage: h7q8tool profile save|apply|diff FILE [options]\n"
                              "A profile is a camera's look: its picture and behaviour settings by key, as\n"
                              "text, without what belongs to the unit or the site (comm id and mode, title,\n"
                              "masks, motion area, lens position, defect tables, calibration).\n"
                              "  save FILE    read the camera and write its profile (kept if FILE exists)\n"
                              "  apply FILE   write the settings that differ, interlocked pairs in an order\n"
                              "               the camera accepts, then read them back; prints key: old -> new\n"
                              "  diff FILE    compare the profile with the camera, setting by setting\n"
                              "  h7q8tool profile save dock.profile --port /dev/ttyUSB0\n"
                              "  h7q8tool profile apply dock.profile --port /dev/ttyUSB1 --dry-run\n\n")
               + options
               + QStringLiteral("  --include LIST save: also carry these groups: title, masks, motion, lens\n"
                                "  --force        save: replace an existing file\n"
                                "  --dry-run      apply: print what would change, write nothing\n")
               + QStringLiteral("\nExit codes: 0 success, 1 camera or line error, 2 usage error, 3 bad or\n"
                                "unwritable file (a value out of range refuses the whole profile before\n"
                                "anything is sent; an unknown key is a warning), 4 the camera differs\n"
                                "(diff) or a setting read back differs (apply).\n");
    if (command == QLatin1String("diff"))
        return QStringLiteral("Usage: h7q8tool diff A B [options]\n"
                              "Compares two EEPROM images word by word; each side is a camera data file or\n"
                              "the word camera (the camera on --port, read as backup reads it). Prints every\n"
                              "word that differs: address, A, B, and the name of words the tool knows (the\n"
                              "defect table rows 0x0C0 to 0x0DD as the Kizu page names them).\n"
                              "  h7q8tool diff before.dat camera --port /dev/ttyUSB0\n\n")
               + options
               + QStringLiteral("\nExit codes: 0 equal, 1 camera or line error, 2 usage error, 3 bad file,\n"
                                "4 they differ.\n");
    if (command == QLatin1String("list-ports"))
        return QStringLiteral("Usage: h7q8tool list-ports [--json]\n"
                              "Lists the serial devices present: device, stable name, description,\n"
                              "manufacturer, serial number.\n");
    return QStringLiteral(
        "Usage: h7q8tool list|get|set|press|list-ports|profile|diff ... (see h7q8tool COMMAND --help)\n");
}

SettingsJob ParseSettingsJob(const QStringList &arguments)
{
    SettingsJob job;
    QCommandLineParser parser;
    const LineOptions line;
    line.addTo(parser);
    const QCommandLineOption noVerify(QStringLiteral("no-verify"));
    const QCommandLineOption force(QStringLiteral("force"));
    const QCommandLineOption dryRun(QStringLiteral("dry-run"));
    const QCommandLineOption include(QStringLiteral("include"), QString(), QStringLiteral("groups"));
    parser.addOptions({noVerify, force, dryRun, include});
    const QCommandLineOption &port = line.port, &simulate = line.simulate, &json = line.json, &help = line.help;
    // The second argument is taken as the command before parsing, so a parse error or --help can
    // still show that command's usage. When an option comes first, it holds that option instead
    // and the general summary is shown.
    if (arguments.size() > 1)
        job.command = arguments.at(1);
    if (!parser.parse(arguments)) {
        job.error = parser.errorText();
        return job;
    }
    if (parser.isSet(help)) {
        job.help = true;
        return job;
    }
    QStringList words = parser.positionalArguments();
    // The first positional word must name a command; it is removed so that `words` holds only that
    // command's arguments.
    if (words.isEmpty() || !IsSettingsCommand(words.front())) {
        job.error = QStringLiteral("give a command first");
        return job;
    }
    words.removeFirst();
    job.words = words;
    job.simulate = parser.isSet(simulate);
    job.json = parser.isSet(json);
    job.verify = !parser.isSet(noVerify);
    job.force = parser.isSet(force);
    job.dryRun = parser.isSet(dryRun);
    job.include = parser.value(include);
    if (parser.isSet(port)) {
        job.device = parser.value(port);
        // A --port value of only whitespace counts as missing.
        if (job.device.trimmed().isEmpty())
            job.error = QStringLiteral("--port needs a device");
    }
    // This and the --simulate check write job.error directly. From the `only` checks on, an error
    // is recorded only when none is set yet, so the earliest of those is the one reported.
    line.readClient(parser, job.client, job.error);
    if (job.simulate && !job.device.isEmpty())
        job.error = QStringLiteral("--port and --simulate exclude each other");
    const bool isProfile = job.command == QLatin1String("profile");
    const QString profileVerb = isProfile ? job.words.value(0) : QString();
    // Refuses an option given with a command it does not go with: --force and --include belong
    // only to profile save, and --dry-run only to profile apply.
    auto only = [&](const QCommandLineOption &option, bool allowed) {
        if (parser.isSet(option) && !allowed && job.error.isEmpty())
            job.error = QStringLiteral("--%1 does not go with %2").arg(option.names().constFirst(), job.command);
    };
    only(force, profileVerb == QLatin1String("save"));
    only(include, profileVerb == QLatin1String("save"));
    only(dryRun, profileVerb == QLatin1String("apply"));
    if (job.error.isEmpty() && isProfile && (!PROFILE_VERBS.contains(profileVerb) || job.words.size() != 2))
        job.error = QStringLiteral("give save, apply or diff and one file");
    if (job.error.isEmpty() && job.command == QLatin1String("diff")) {
        if (job.words.size() != 2)
            job.error = QStringLiteral("give two sides: camera data files or camera");
        else if (job.words.at(0) == QLatin1String("camera") && job.words.at(1) == QLatin1String("camera"))
            job.error = QStringLiteral("only one side can be the camera");
    }
    // Profile and diff with missing words have already failed above, so of the three messages the
    // last is reached only by press.
    const bool needsWords = job.command == QLatin1String("get") || job.command == QLatin1String("set")
                            || job.command == QLatin1String("press") || isProfile
                            || job.command == QLatin1String("diff");
    if (job.error.isEmpty() && needsWords && job.words.isEmpty())
        job.error = job.command == QLatin1String("set") ? QStringLiteral("give at least one KEY=VALUE")
                    : job.command == QLatin1String("get") ? QStringLiteral("give at least one key")
                                                         : QStringLiteral("name the action");
    // list and list-ports refuse any extra word.
    if (job.error.isEmpty() && !needsWords && !job.words.isEmpty())
        job.error = QStringLiteral("%1 takes no argument: %2").arg(job.command, job.words.front());
    // --no-verify is accepted only by set.
    if (job.error.isEmpty() && parser.isSet(noVerify) && job.command != QLatin1String("set"))
        job.error = QStringLiteral("--no-verify goes with set");
    return job;
}

// A diff needs the line only when one side is the literal word "camera"; list-ports never needs
// it.
bool NeedsCamera(const SettingsJob &job)
{
    if (job.command == QLatin1String("list-ports"))
        return false;
    if (job.command == QLatin1String("diff"))
        return job.words.contains(QStringLiteral("camera"));
    return true;
}

int RunSettingsJob(const SettingsJob &job, Transport &line, const QString &port, QTextStream &out,
                   QTextStream &err)
{
    SettingsClient camera(line, job.client);
    // Stays at exit code 2 for a command not handled here, such as list-ports, which
    // RunSettingsCommand handles itself.
    int verdict = EXIT_USAGE;
    if (job.command == QLatin1String("list") || job.command == QLatin1String("get"))
        verdict = ListOrGet(job, camera, port, out);
    else if (job.command == QLatin1String("set"))
        verdict = Set(job, camera, port, out, err);
    else if (job.command == QLatin1String("press"))
        verdict = Press(job, camera, port, out);
    else if (job.command == QLatin1String("profile"))
        verdict = RunProfile(job, camera, port, out, err);
    else if (job.command == QLatin1String("diff"))
        verdict = RunDiff(job, &camera, port, out, err);
    // Tells the user how many replies had to be asked for again because they did not come in time.
    if (camera.timeouts())
        err << camera.timeouts() << " replies did not come in time and were asked for again\n";
    out.flush();
    err.flush();
    return verdict;
}

// `stable_name` is null when the port has none. Text mode prints the preferred name, a tab and a
// summary, plus the serial number when there is one.
int ListPorts(const SettingsJob &job, const PortSource &ports, QTextStream &out)
{
    const QList<PortEntry> entries = ports.ports();
    if (job.json) {
        QJsonArray array;
        for (const PortEntry &p : entries) {
            QJsonObject o;
            o[QStringLiteral("device")] = p.device;
            o[QStringLiteral("stable_name")] = p.byId.isEmpty() ? QJsonValue() : QJsonValue(p.byId);
            o[QStringLiteral("description")] = p.description;
            o[QStringLiteral("manufacturer")] = p.manufacturer;
            o[QStringLiteral("serial_number")] = p.serialNumber;
            o[QStringLiteral("usb")] = p.usb;
            array.append(o);
        }
        QJsonObject root;
        root[QStringLiteral("command")] = job.command;
        root[QStringLiteral("ports")] = array;
        root[QStringLiteral("exit_code")] = EXIT_OK;
        out << QJsonDocument(root).toJson(QJsonDocument::Indented);
    } else {
        for (const PortEntry &p : entries)
            out << p.preferredName() << "\t" << p.summary() << (p.serialNumber.isEmpty() ? QString() : QStringLiteral(" serial ") + p.serialNumber) << "\n";
    }
    out.flush();
    return EXIT_OK;
}

int RunSettingsCommand(int &argc, char **argv)
{
    // QCoreApplication is created first because the parser takes its arguments from it.
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    const SettingsJob job = ParseSettingsJob(app.arguments());
    if (job.help) {
        out << SettingsUsage(job.command);
        return EXIT_OK;
    }
    if (!job.error.isEmpty()) {
        // Usage errors go to `err` with the command's usage text and exit code 2, and no line is
        // opened.
        err << "h7q8tool: " << job.error << "\n" << SettingsUsage(job.command);
        return EXIT_USAGE;
    }
    if (job.command == QLatin1String("list-ports"))
        return ListPorts(job, Ports(), out);
    // A diff between two files runs without a line, with a null camera and an empty port.
    if (!NeedsCamera(job)) {
        const int verdict = RunDiff(job, nullptr, QString(), out, err);
        out.flush();
        return verdict;
    }
    std::unique_ptr<Transport> line;
    // Without --port the first serial port is used, and --simulate replaces it with the built-in
    // simulated camera.
    QString device = job.device.isEmpty() ? PortDeviceName(1) : job.device;
    if (job.simulate) {
        line = std::make_unique<sim::SimTransport>();
        device = QStringLiteral("simulated camera");
    } else {
        line = std::make_unique<SerialTransport>();
    }
    // The line always opens at 9600 baud; a failure to open it ends with exit code 1 before any
    // command is sent.
    if (!line->open(device, 9600))
        return Fail(job, device, EXIT_CAMERA,
                    QStringLiteral("cannot open %1: %2").arg(device, line->errorString()), out);
    const int verdict = RunSettingsJob(job, *line, device, out, err);
    // The line is closed only after the job has finished and flushed its output.
    line->close();
    return verdict;
}

} // namespace h7q8
