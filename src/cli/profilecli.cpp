/*
 * Carries out the profile sub-commands and the word-by-word comparison of two EEPROM images. Save
 * reads the chosen settings through the SettingsClient and writes them as a profile file. Apply
 * and diff load that file through OpenAndRead, read the camera's values for its keys and compare
 * the two with Differences. Apply then writes only the differing settings, in WriteOrder, and
 * reads them back. RunDiff fills two address-to-word maps through SideWords, each from a camera
 * data file or from the camera, and lists the addresses whose words differ. Every path ends in
 * Finish or Fail, which print the JSON object when asked for and return the exit code.
 */
#include "profilecli.h"

#include "../app/startup.h"
#include "../defects/defectwords.h"
#include "../link/frame.h"
#include "../service/camerafile.h"
#include "../settings/profile.h"
#include "../ui/wholefile.h"
#include "eepromcli.h"
#include "settingsclient.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

#include <map>

namespace h7q8 {

namespace {

using settings::Profile;
using settings::ProfileEntry;
using settings::Setting;
using settings::Snapshot;
using settings::Value;

// 3 marks a profile or data file that cannot be read, parsed or written. 4 marks a comparison that
// found differences or a read-back that disagrees. OpenAndRead uses -1, which none of these take,
// to mean no failure.
constexpr int EXIT_OK = 0, EXIT_CAMERA = 1, EXIT_USAGE = 2, EXIT_BAD_FILE = 3, EXIT_MISMATCH = 4;
// A camera data file is 32 KB; anything far larger is not one.
constexpr qint64 DATA_FILE_MAX_BYTES = 1024 * 1024;

// Text output is printed by each command before this is called. In JSON mode this adds exit_code
// to the prepared object and prints that object as the only output. `root` is taken by value, so
// the caller's object keeps no exit_code.
int Finish(const SettingsJob &job, QJsonObject root, int code, QTextStream &out)
{
    if (job.json) {
        root[QStringLiteral("exit_code")] = code;
        out << QJsonDocument(root).toJson(QJsonDocument::Indented);
    }
    return code;
}

// Reads a profile file; a refused one fails the job with exit code 3, warnings go to `err`.
std::optional<Profile> LoadProfile(const QString &path, QStringList &warnings, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    // Reading at most one byte past PROFILE_MAX_BYTES bounds memory use while still letting an
    // oversized file be told apart from one exactly at the limit.
    const QByteArray bytes = file.read(settings::PROFILE_MAX_BYTES + 1);
    const settings::ProfileRead read = settings::ReadProfile(bytes);
    // Warnings are handed back even when the profile is refused, so the caller prints them in both
    // cases.
    warnings = read.warnings;
    if (!read.profile)
        error = QStringLiteral("%1 is refused: %2").arg(path, read.error);
    return read.profile;
}

// Returns the settings the entries name, in entry order; with `withPartners`, each entry is
// followed by its interlocked partner when settings::Partner gives one. Nothing is deduplicated,
// so a partner that is also an entry appears twice.
std::vector<const Setting *> SettingsOf(const std::vector<ProfileEntry> &entries, bool withPartners)
{
    std::vector<const Setting *> list;
    for (const ProfileEntry &e : entries) {
        list.push_back(e.setting);
        if (const Setting *partner = withPartners ? settings::Partner(*e.setting) : nullptr)
            list.push_back(partner);
    }
    return list;
}

// The job's profile and what the camera holds for its keys (and, with
// `partners`, for the partners of its interlocked pairs). Returns the exit code
// of a failure, or -1 when both were read.
int OpenAndRead(const SettingsJob &job, SettingsClient &camera, const QString &port, QTextStream &out,
                QTextStream &err, bool partners, std::optional<Profile> &profile, Snapshot &snapshot,
                QStringList &warnings)
{
    QString error;
    // words[0] is the verb, so the file is the second word.
    profile = LoadProfile(job.words.at(1), warnings, error);
    for (const QString &w : warnings)
        err << "warning: " << w << "\n";
    if (!profile)
        return Fail(job, port, EXIT_BAD_FILE, error, out);
    // Apply passes `partners` true so the snapshot also holds the partners' values; diff passes
    // false and reads only the profile's own keys.
    if (!camera.read(settings::ReadsFor(SettingsOf(profile->entries, partners)), snapshot, error))
        return Fail(job, port, EXIT_CAMERA, error, out);
    // Every exit code, EXIT_OK included, is zero or more, so callers test `>= 0` to tell a failure
    // from success.
    return -1;
}

int Save(const SettingsJob &job, SettingsClient &camera, const QString &port, QTextStream &out)
{
    const QString path = job.words.at(1);
    // The existence check comes before the camera is read, so a refused save sends nothing and
    // leaves the file untouched.
    if (QFileInfo::exists(path) && !job.force)
        return Fail(job, port, EXIT_USAGE, QStringLiteral("%1 exists (give --force to replace it)").arg(path), out);
    QStringList included;
    QString error;
    if (!settings::ParseGroups(job.include, included, error))
        return Fail(job, port, EXIT_USAGE, error, out);
    const auto list = settings::ProfileSettings(included);
    Snapshot snapshot;
    // Nothing has been written yet at this point, which is why the message can say the file was
    // left as it was.
    if (!camera.read(settings::ReadsFor(list), snapshot, error))
        return Fail(job, port, EXIT_CAMERA, QStringLiteral("%1; %2 left as it was").arg(error, path), out);
    Profile profile;
    profile.tool = ToolVersion();
    profile.saved = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    profile.port = port;
    profile.cameraId = job.client.cameraId;
    profile.included = included;
    // A setting whose value settings::Read cannot produce from the snapshot is left out, so the
    // saved count may be below list.size().
    for (const Setting *s : list)
        if (const auto v = settings::Read(*s, snapshot))
            profile.entries.push_back({s, *v});
    QString why;
    if (!WriteWholeFile(path, settings::WriteProfile(profile), &why))
        return Fail(job, port, EXIT_BAD_FILE, QStringLiteral("cannot write %1: %2").arg(path, why), out);
    QJsonObject root = JsonHeader(job, port);
    root[QStringLiteral("file")] = path;
    root[QStringLiteral("settings")] = int(profile.entries.size());
    root[QStringLiteral("included")] = QJsonArray::fromStringList(included);
    if (!job.json)
        out << "profile save: " << profile.entries.size() << " settings written to " << path << "\n";
    return Finish(job, root, EXIT_OK, out);
}

// One profile setting whose current camera value differs from the profile's value; `camera` is
// what the camera holds, `profile` is what the file holds.
struct Difference {
    const Setting *setting;
    Value camera, profile;
};

// Entries the snapshot has no value for are skipped rather than reported, so an unread setting
// never counts as a difference. Example: entries agc=5 and blc=on, with a snapshot holding agc=3
// and blc=on, give one Difference {agc, camera 3, profile 5}.
std::vector<Difference> Differences(const std::vector<ProfileEntry> &entries, const Snapshot &snapshot)
{
    std::vector<Difference> list;
    for (const ProfileEntry &e : entries) {
        const auto now = settings::Read(*e.setting, snapshot);
        if (now && *now != e.value)
            list.push_back({e.setting, *now, e.value});
    }
    return list;
}

int Apply(const SettingsJob &job, SettingsClient &camera, const QString &port, QTextStream &out, QTextStream &err)
{
    std::optional<Profile> profile;
    Snapshot before;
    QStringList warnings;
    // Partners are read too, so `before`, and the `current` copy handed to every write, hold the
    // values of the interlocked partners.
    if (const int failed = OpenAndRead(job, camera, port, out, err, true, profile, before, warnings); failed >= 0)
        return failed;
    QString error;
    std::vector<ProfileEntry> changes;
    // Only the settings that differ become changes, each carrying the profile's value.
    for (const Difference &d : Differences(profile->entries, before))
        changes.push_back({d.setting, d.profile});
    // The changes are reordered by settings::WriteOrder before anything is sent, both for the dry
    // run and for the real writes.
    changes = settings::WriteOrder(changes);

    QJsonObject root = JsonHeader(job, port);
    root[QStringLiteral("file")] = job.words.at(1);
    root[QStringLiteral("dry_run")] = job.dryRun;
    root[QStringLiteral("warnings")] = QJsonArray::fromStringList(warnings);
    // Counts every entry not being changed, including entries skipped because the camera reported
    // no value for them.
    root[QStringLiteral("unchanged")] = int(profile->entries.size() - changes.size());
    QJsonArray array;
    // `old` comes from the reading taken before any write and is null when that reading has no
    // value. `verified` appears only when a read-back value is given, so dry-run entries carry no
    // such key.
    auto entryJson = [&](const ProfileEntry &c, const std::optional<Value> &now) {
        QJsonObject o;
        o[QStringLiteral("key")] = c.setting->key;
        o[QStringLiteral("old")] = settings::Read(*c.setting, before) ? JsonValue(*c.setting, *settings::Read(*c.setting, before))
                                                                      : QJsonValue();
        o[QStringLiteral("new")] = JsonValue(*c.setting, c.value);
        if (now)
            o[QStringLiteral("verified")] = *now == c.value;
        return o;
    };
    // Prints "?" for the old value when the earlier reading has none.
    auto line = [&](const ProfileEntry &c) {
        const auto old = settings::Read(*c.setting, before);
        return QStringLiteral("%1: %2 -> %3")
            .arg(c.setting->key, old ? settings::Format(*c.setting, *old) : QStringLiteral("?"),
                 settings::Format(*c.setting, c.value));
    };

    // A dry run sends nothing and exits 0, however many settings would change.
    if (job.dryRun) {
        for (const ProfileEntry &c : changes) {
            array.append(entryJson(c, std::nullopt));
            if (!job.json)
                out << line(c) << "\n";
        }
        if (!job.json)
            out << "dry run: " << changes.size() << " settings would change, nothing written\n";
        root[QStringLiteral("changes")] = array;
        return Finish(job, root, EXIT_OK, out);
    }

    // Writes go one at a time in WriteOrder, and the first failure stops the run. The message then
    // names the keys already written, e.g. "timeout; 2 of 5 settings written (agc, blc)". No write
    // is undone.
    Snapshot current = before;
    int written = 0;
    for (const ProfileEntry &c : changes) {
        if (!camera.write(*c.setting, c.value, current, error)) {
            QStringList done;
            for (int i = 0; i < written; ++i)
                done << changes[std::size_t(i)].setting->key;
            return Fail(job, port, EXIT_CAMERA,
                        QStringLiteral("%1; %2 of %3 settings written%4")
                            .arg(error)
                            .arg(written)
                            .arg(changes.size())
                            .arg(done.isEmpty() ? QString() : QStringLiteral(" (") + done.join(QLatin1String(", ")) + QLatin1Char(')')),
                        out);
        }
        ++written;
        // Progress goes to `err` and is flushed at once, so it shows while a long run is still
        // going.
        err << "applied " << written << "/" << changes.size() << ": " << c.setting->key << "\n";
        err.flush();
    }

    Snapshot after;
    // The read-back leaves out partners and is skipped entirely when nothing was written.
    if (!changes.empty() && !camera.read(settings::ReadsFor(SettingsOf(profile->entries, false)), after, error))
        return Fail(job, port, EXIT_CAMERA, QStringLiteral("reading back: %1").arg(error), out);
    // Every key of the profile is checked: a write may change a partner that was already right.
    int differing = 0;
    if (!changes.empty())
        for (const Difference &d : Differences(profile->entries, after)) {
            // Each key still differing is printed in text mode and makes the command exit with 4.
            ++differing;
            if (!job.json)
                out << d.setting->key << ": profile " << settings::Format(*d.setting, d.profile) << ", camera reports "
                    << settings::Format(*d.setting, d.camera) << "\n";
        }
    // In text mode only changes whose read-back matches the written value get a "key: old -> new"
    // line; a mismatch was already printed by the loop above, since every change is also a profile
    // entry.
    for (const ProfileEntry &c : changes) {
        const auto now = settings::Read(*c.setting, after);
        array.append(entryJson(c, now));
        if (!job.json && now && *now == c.value)
            out << line(c) << "\n";
    }
    if (!job.json)
        out << "profile apply: " << written << " settings written, " << (profile->entries.size() - changes.size())
            << " already as the profile has them\n";
    root[QStringLiteral("changes")] = array;
    root[QStringLiteral("differing")] = differing;
    // Exit code 4 when any profile key still differs after the writes, even one that was not
    // written.
    return Finish(job, root, differing ? EXIT_MISMATCH : EXIT_OK, out);
}

int ProfileDiff(const SettingsJob &job, SettingsClient &camera, const QString &port, QTextStream &out,
                QTextStream &err)
{
    std::optional<Profile> profile;
    Snapshot snapshot;
    QStringList warnings;
    // Partners are left out of this read, since only the profile's own keys are compared.
    if (const int failed = OpenAndRead(job, camera, port, out, err, false, profile, snapshot, warnings); failed >= 0)
        return failed;
    const auto differences = Differences(profile->entries, snapshot);
    QJsonArray array;
    for (const Difference &d : differences) {
        array.append(QJsonObject{{QStringLiteral("key"), d.setting->key},
                                 {QStringLiteral("camera"), JsonValue(*d.setting, d.camera)},
                                 {QStringLiteral("profile"), JsonValue(*d.setting, d.profile)}});
        if (!job.json)
            out << d.setting->key << ": camera " << settings::Format(*d.setting, d.camera) << ", profile "
                << settings::Format(*d.setting, d.profile) << "\n";
    }
    if (!job.json)
        out << differences.size() << " of " << profile->entries.size() << " settings differ\n";
    QJsonObject root = JsonHeader(job, port);
    root[QStringLiteral("file")] = job.words.at(1);
    root[QStringLiteral("settings")] = int(profile->entries.size());
    root[QStringLiteral("differing")] = int(differences.size());
    root[QStringLiteral("differences")] = array;
    // Exit code 4 as soon as a single setting differs.
    return Finish(job, root, differences.empty() ? EXIT_OK : EXIT_MISMATCH, out);
}

// Formats an address as three upper-case hexadecimal digits after "0x": 10 gives "0x00A" and 1023
// gives "0x3FF".
QString Hex3(int address)
{
    return QStringLiteral("0x") + QString::number(address, 16).toUpper().rightJustified(3, QLatin1Char('0'));
}

// One side of a diff: its words by address, from a camera data file or the camera.
bool SideWords(const QString &side, SettingsClient *camera, QTextStream &err, std::map<int, std::uint16_t> &words,
               int &code, QString &error)
{
    // The literal word "camera" selects the camera: words 0 to camerafile::WORDS - 1 are read one
    // by one with readWord. The first failed read stops the diff with exit code 1 and the failing
    // address.
    if (side == QLatin1String("camera")) {
        for (int a = 0; a < camerafile::WORDS; ++a) {
            QString why;
            const auto word = camera->readWord(a, why);
            if (!word) {
                error = QStringLiteral("reading the word at %1: %2").arg(Hex3(a), why);
                code = EXIT_CAMERA;
                return false;
            }
            words[a] = *word;
            // Progress is rewritten on one line via '\r' after every 64th word and after the last,
            // e.g. after word 63 it shows "64/" followed by the total.
            if (a % 64 == 63 || a == camerafile::WORDS - 1) {
                err << QStringLiteral("\rreading the camera: %1/%2 words ").arg(a + 1).arg(camerafile::WORDS);
                err.flush();
            }
        }
        // Ends the progress line so that later output starts on a fresh line.
        err << "\n";
        return true;
    }
    QFile file(side);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(side, file.errorString());
        code = EXIT_BAD_FILE;
        return false;
    }
    // Reading at most one byte past the limit lets a file over 1 MiB be refused without being
    // parsed.
    const QByteArray bytes = file.read(DATA_FILE_MAX_BYTES + 1);
    QString why;
    const auto records = bytes.size() > DATA_FILE_MAX_BYTES ? std::vector<DataRecord>{}
                                                            : StrictDataRecords(bytes, why);
    // An empty `why` can only come from the size check here, so it selects the "far too large"
    // wording; otherwise the reason from StrictDataRecords is shown.
    if (records.empty()) {
        error = QStringLiteral("%1 is not a camera data file: %2")
                    .arg(side, why.isEmpty() ? QStringLiteral("far too large") : why);
        code = EXIT_BAD_FILE;
        return false;
    }
    // A later record at the same address overwrites an earlier one in the map.
    for (const DataRecord &r : records)
        words[r.address()] = r.word();
    return true;
}

} // namespace

// Each defect table row spans two consecutive words, H then V. Example: address EEP_TABLE_FIRST +
// 3 gives row 1 and an odd offset, so "defect row 2B V". Addresses outside the range give an empty
// string.
QString EepromWordName(int address)
{
    using defects::EEP_TABLE_FIRST, defects::EEP_TABLE_LAST_ROW;
    if (address < EEP_TABLE_FIRST || address > EEP_TABLE_LAST_ROW + 1)
        return {};
    const int row = (address - EEP_TABLE_FIRST) / 2;
    const bool vWord = (address - EEP_TABLE_FIRST) % 2;
    return QStringLiteral("defect row 2%1 %2").arg(QChar(u'A' + row), vWord ? QStringLiteral("V") : QStringLiteral("H"));
}

int RunProfile(const SettingsJob &job, SettingsClient &camera, const QString &port, QTextStream &out,
               QTextStream &err)
{
    // ParseSettingsJob has already limited the verb to save, apply or diff, so anything that is
    // neither save nor apply here is diff.
    const QString verb = job.words.value(0);
    if (verb == QLatin1String("save"))
        return Save(job, camera, port, out);
    if (verb == QLatin1String("apply"))
        return Apply(job, camera, port, out, err);
    return ProfileDiff(job, camera, port, out, err);
}

int RunDiff(const SettingsJob &job, SettingsClient *camera, const QString &port, QTextStream &out, QTextStream &err)
{
    // `camera` may be null only when neither side is "camera"; NeedsCamera and ParseSettingsJob
    // keep that true, and they also refuse two camera sides.
    std::map<int, std::uint16_t> a, b;
    int code = EXIT_OK;
    QString error;
    // The second side is not read if the first fails; the failing call sets both `code` and
    // `error`.
    if (!SideWords(job.words.at(0), camera, err, a, code, error) || !SideWords(job.words.at(1), camera, err, b, code, error))
        return Fail(job, port, code, error, out);
    QJsonArray array;
    int compared = 0;
    // std::map iterates in ascending address order, so differences are listed by address.
    // Addresses present only in `b` are never visited or counted.
    for (const auto &[address, word] : a) {
        const auto other = b.find(address);
        if (other == b.end())
            continue; // a file holds no word 0x3FF
        // `compared` counts only the addresses present on both sides.
        ++compared;
        if (other->second == word)
            continue;
        const QString name = EepromWordName(address);
        array.append(QJsonObject{{QStringLiteral("address"), address},
                                 {QStringLiteral("name"), name.isEmpty() ? QJsonValue() : QJsonValue(name)},
                                 {QStringLiteral("a"), HexWordText(word)},
                                 {QStringLiteral("b"), HexWordText(other->second)}});
        if (!job.json)
            out << Hex3(address) << "  " << HexWordText(word) << "  " << HexWordText(other->second)
                << (name.isEmpty() ? QString() : QStringLiteral("  ") + name) << "\n";
    }
    if (!job.json)
        out << array.size() << " of " << compared << " words differ\n";
    QJsonObject root = JsonHeader(job, port);
    root[QStringLiteral("a")] = job.words.at(0);
    root[QStringLiteral("b")] = job.words.at(1);
    root[QStringLiteral("words")] = compared;
    root[QStringLiteral("words_differing")] = int(array.size());
    root[QStringLiteral("differences")] = array;
    // Exit code 0 when all compared words match, 4 otherwise.
    return Finish(job, root, array.isEmpty() ? EXIT_OK : EXIT_MISMATCH, out);
}

} // namespace h7q8
