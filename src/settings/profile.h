#pragma once
// A settings profile: a camera's look (its everyday settings by key) as a
// readable text file, without what belongs to one unit or one site. Plain
// functions, no widget.
//
//   # h7q8tool settings profile
//   [profile]
//   format = 1
//   tool = 0.1.0
//   model = H7Q8
//   saved = 2026-12-13T09:50:00Z
//   port = /dev/ttyUSB0
//   camera-id = 1
//   include = title
//
//   [settings]
//   agc = 5
//   white-balance = AWB
//   title = "DOCK 3"

#include "settings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace h7q8::settings {

constexpr int PROFILE_FORMAT = 1;
// A profile is a few kilobytes; anything far larger is not one.
constexpr qint64 PROFILE_MAX_BYTES = 256 * 1024;

// The group a setting belongs to. "picture" settings make a profile; the
// others belong to the unit or the site and are carried only when asked for
// ("title", "masks", "motion", "lens"); "comm" never: it is the unit's address.
QString Group(const Setting &setting);
QStringList IncludableGroups();
// Reads "title,masks"; false (and the reason) for a group that cannot be included.
bool ParseGroups(const QString &list, QStringList &groups, QString &error);
// The settings a profile with these extra groups carries, in table order.
std::vector<const Setting *> ProfileSettings(const QStringList &included);

struct ProfileEntry {
    const Setting *setting = nullptr;
    Value value;
};

struct Profile {
    int format = PROFILE_FORMAT;
    QString tool, model = QStringLiteral("H7Q8"), saved, port;
    int cameraId = 1;
    QStringList included;
    std::vector<ProfileEntry> entries;
};

// The file's text, ending in a newline.
QByteArray WriteProfile(const Profile &profile);

struct ProfileRead {
    std::optional<Profile> profile; // empty: the file is refused, `error` says why
    QString error;
    QStringList warnings; // unknown keys, skipped
};
// Reads a profile. Every value is checked: one out of range, a key twice, a
// missing or newer format, or text that is not a profile refuses the whole
// file. An unknown key is a warning.
ProfileRead ReadProfile(const QByteArray &text);

// The order to write settings in so that the camera's interlocks accept them:
// the modes of the interlocked pairs first, each pair's OFF (item 0) before
// its ON, then the rest in table order.
std::vector<ProfileEntry> WriteOrder(const std::vector<ProfileEntry> &entries);

} // namespace h7q8::settings
