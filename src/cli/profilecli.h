#pragma once
// `h7q8tool profile save|apply|diff FILE` and `h7q8tool diff A B`: a camera's
// look copied to the next camera without its calibration, and cameras and
// camera data files compared word by word.

#include "settingscli.h"

class QTextStream;

namespace h7q8 {

class SettingsClient;

// The profile sub-commands; the job's words are the sub-command and the file.
int RunProfile(const SettingsJob &job, SettingsClient &camera, const QString &port, QTextStream &out,
               QTextStream &err);
// The diff of two sides, each a camera data file or "camera" (then `camera` is not null).
int RunDiff(const SettingsJob &job, SettingsClient *camera, const QString &port, QTextStream &out,
            QTextStream &err);
// The name of an EEPROM word where it has one ("defect row 2A H"), else empty.
QString EepromWordName(int address);

} // namespace h7q8
