/*
 * Writes and reads settings profiles as INI-like text: a [profile] header with the format, model
 * and include list, then a [settings] section of key = value lines. Settings fall into groups;
 * "picture" settings always go into a profile, and the others only when their group is named in
 * the include list. WriteProfile formats each entry and quotes text values. ReadProfile reverses
 * this and rejects oversized or binary input, malformed lines, repeated settings and profiles of
 * another model, while unknown setting keys only add warnings. WriteOrder reorders entries by
 * whether they have a Partner and whether their value is 0.
 */
#include "profile.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace h7q8::settings {

namespace {

const QString PROFILE_SECTION = QStringLiteral("[profile]");
const QString SETTINGS_SECTION = QStringLiteral("[settings]");

QString Quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

QString Group(const Setting &setting)
{
    // Any setting with a mask index of 0 or more belongs to "masks", whatever its key.
    if (setting.mask >= 0)
        return QStringLiteral("masks");
    static const QHash<QString, QString> groups{
        {QStringLiteral("title"), QStringLiteral("title")},
        {QStringLiteral("title-position"), QStringLiteral("title")},
        {QStringLiteral("motion-area"), QStringLiteral("motion")},
        {QStringLiteral("zoom"), QStringLiteral("lens")},
        {QStringLiteral("focus"), QStringLiteral("lens")},
        {QStringLiteral("comm-id"), QStringLiteral("comm")},
        {QStringLiteral("comm-mode"), QStringLiteral("comm")},
    };
    // Keys missing from the table fall into "picture", the group every profile includes.
    return groups.value(setting.key, QStringLiteral("picture"));
}

QStringList IncludableGroups()
{
    return {QStringLiteral("title"), QStringLiteral("masks"), QStringLiteral("motion"), QStringLiteral("lens")};
}

bool ParseGroups(const QString &list, QStringList &groups, QString &error)
{
    groups.clear();
    // Case and spaces are ignored, empty parts are skipped and repeats are kept once: "Title,
    // lens,title" gives [title, lens]. An empty list gives no groups and succeeds.
    for (const QString &part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString group = part.trimmed().toLower();
        // The first unknown name fails the whole list; groups keeps what was parsed before it.
        if (!IncludableGroups().contains(group)) {
            error = QStringLiteral("'%1' cannot be included; the groups are %2")
                        .arg(part.trimmed(), IncludableGroups().join(QLatin1String(", ")));
            return false;
        }
        if (!groups.contains(group))
            groups << group;
    }
    return true;
}

std::vector<const Setting *> ProfileSettings(const QStringList &included)
{
    std::vector<const Setting *> list;
    // Keeps Table()'s order and points into it, so the pointers stay valid only as long as that
    // table does.
    for (const Setting &s : Table()) {
        const QString group = Group(s);
        if (group == QLatin1String("picture") || included.contains(group))
            list.push_back(&s);
    }
    return list;
}

QByteArray WriteProfile(const Profile &p)
{
    QString text;
    text += QStringLiteral("# h7q8tool settings profile: the camera's look, without its calibration\n");
    text += PROFILE_SECTION + QLatin1Char('\n');
    text += QStringLiteral("format = %1\n").arg(p.format);
    text += QStringLiteral("tool = %1\n").arg(p.tool);
    text += QStringLiteral("model = %1\n").arg(p.model);
    text += QStringLiteral("saved = %1\n").arg(p.saved);
    text += QStringLiteral("port = %1\n").arg(p.port);
    text += QStringLiteral("camera-id = %1\n").arg(p.cameraId);
    text += QStringLiteral("include = %1\n").arg(p.included.join(QLatin1Char(',')));
    text += QLatin1Char('\n') + SETTINGS_SECTION + QLatin1Char('\n');
    for (const ProfileEntry &e : p.entries) {
        QString value = Format(*e.setting, e.value);
        // Only Text values are quoted; ReadProfile strips exactly these quotes again.
        if (e.setting->kind == Kind::Text)
            value = Quoted(value);
        text += QStringLiteral("%1 = %2\n").arg(e.setting->key, value);
    }
    return text.toUtf8();
}

ProfileRead ReadProfile(const QByteArray &bytes)
{
    ProfileRead read;
    // The size check comes before any decoding, so an oversized file is never turned into text.
    if (bytes.size() > PROFILE_MAX_BYTES) {
        read.error = QStringLiteral("it is %1 bytes, far more than a profile").arg(bytes.size());
        return read;
    }
    // A NUL byte marks the input as binary.
    if (bytes.contains('\0')) {
        read.error = QStringLiteral("it is not text");
        return read;
    }
    Profile profile;
    // 0 means no valid format line yet. Valid formats start at 1, so this also guards against
    // [settings] coming first.
    profile.format = 0;
    QString section;
    QSet<QString> seen;
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n);
        // Drops the carriage return of CRLF line ends before trimming.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')) || trimmed.startsWith(QLatin1Char(';')))
            continue;
        // Sets the error with a 1-based line number and returns read, which still holds no
        // profile.
        auto fail = [&](const QString &why) {
            read.error = QStringLiteral("line %1: %2").arg(n + 1).arg(why);
            return read;
        };
        if (trimmed == PROFILE_SECTION || trimmed == SETTINGS_SECTION) {
            if (trimmed == SETTINGS_SECTION && profile.format == 0)
                return fail(QStringLiteral("[settings] before the [profile] header and its format"));
            section = trimmed;
            continue;
        }
        const int eq = trimmed.indexOf(QLatin1Char('='));
        // An eq of -1 (no '=') or 0 (empty key) fails, as does any line before the first section
        // header.
        if (section.isEmpty() || eq <= 0)
            return fail(QStringLiteral("not a profile line: '%1'").arg(trimmed.left(60)));
        const QString key = trimmed.left(eq).trimmed();
        // Splitting at the first '=' lets a value itself contain '='.
        QString value = trimmed.mid(eq + 1).trimmed();
        if (section == PROFILE_SECTION) {
            if (key == QLatin1String("format")) {
                bool ok = false;
                profile.format = value.toInt(&ok);
                if (!ok || profile.format < 1)
                    return fail(QStringLiteral("format '%1' is not a number").arg(value));
                if (profile.format > PROFILE_FORMAT)
                    return fail(QStringLiteral("format %1 is newer than this tool reads (%2)")
                                    .arg(profile.format)
                                    .arg(PROFILE_FORMAT));
            } else if (key == QLatin1String("tool")) {
                profile.tool = value;
            } else if (key == QLatin1String("model")) {
                profile.model = value;
            } else if (key == QLatin1String("saved")) {
                profile.saved = value;
            } else if (key == QLatin1String("port")) {
                profile.port = value;
            } else if (key == QLatin1String("camera-id")) {
                profile.cameraId = value.toInt();
            } else if (key == QLatin1String("include")) {
                QString why;
                if (!ParseGroups(value, profile.included, why))
                    return fail(why);
            }
            continue;
        }
        const Setting *setting = Find(key);
        if (!setting) {
            read.warnings << QStringLiteral("line %1: unknown setting '%2' skipped").arg(n + 1).arg(key);
            continue;
        }
        // Only known keys reach this set, so a repeated unknown key only warns twice.
        if (seen.contains(key))
            return fail(QStringLiteral("%1 is given twice").arg(key));
        seen << key;
        // Surrounding quotes are stripped only for Text settings, matching what WriteProfile
        // writes.
        if (setting->kind == Kind::Text && value.size() >= 2 && value.startsWith(QLatin1Char('"'))
            && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        QString why;
        const auto parsed = Parse(*setting, value, why);
        if (!parsed)
            return fail(why);
        profile.entries.push_back({setting, *parsed});
    }
    if (profile.format == 0) {
        read.error = QStringLiteral("no [profile] header with its format: not a settings profile");
        return read;
    }
    // A profile without a model line has an empty model and fails here too.
    if (profile.model != QLatin1String("H7Q8")) {
        read.error = QStringLiteral("it is a profile of a %1 camera, not an H7Q8").arg(profile.model);
        return read;
    }
    read.profile = profile;
    return read;
}

std::vector<ProfileEntry> WriteOrder(const std::vector<ProfileEntry> &entries)
{
    // Entries without a partner rank last (2). Partnered entries with value 0 come first (0), then
    // the other partnered ones (1).
    auto rank = [](const ProfileEntry &e) {
        if (!Partner(*e.setting))
            return 2;
        return e.value.number == 0 ? 0 : 1;
    };
    std::vector<ProfileEntry> ordered = entries;
    // stable_sort keeps the input order within a rank: [A no partner, B partnered 5, C partnered
    // 0] becomes C, B, A.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&](const ProfileEntry &a, const ProfileEntry &b) { return rank(a) < rank(b); });
    return ordered;
}

} // namespace h7q8::settings
