#pragma once
// Files written whole or not at all.

#include <QByteArray>
#include <QString>

namespace h7q8 {

// Writes `bytes` to `path` through a temporary file renamed into place, so a
// failure at any point leaves an existing file exactly as it was. On failure
// `why` (when given) says what the system reported.
bool WriteWholeFile(const QString &path, const QByteArray &bytes, QString *why = nullptr);

} // namespace h7q8
