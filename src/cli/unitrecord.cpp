/*
 * Turns one unit's result into a one-line JSON record and appends such records to a log file that
 * several port threads share. UnitLog serializes appends with a mutex and opens the file
 * unbuffered in append mode, so each record reaches the file in a single write.
 */
#include "unitrecord.h"

#include "../link/frame.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace h7q8 {

namespace {

QString Hex3(int address)
{
    // Address 26 (0x1A) gives "0x01A"; longer addresses are not cut.
    return QStringLiteral("0x") + QString::number(address, 16).toUpper().rightJustified(3, QLatin1Char('0'));
}

QJsonValue TextOrNull(const QString &text)
{
    // Empty text becomes JSON null, so an absent file or name prints as null rather than "".
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

} // namespace

QString ResultWord(int exitCode)
{
    switch (exitCode) {
    case 0:
        return QStringLiteral("ok");
    case 1:
        return QStringLiteral("camera error");
    case 2:
        return QStringLiteral("usage error");
    case 3:
        return QStringLiteral("bad file");
    case 4:
        return QStringLiteral("mismatch");
    case 5:
        return QStringLiteral("interrupted");
    default:
        // Codes outside 0 to 5 print as "exit N", e.g. "exit 7".
        return QStringLiteral("exit %1").arg(exitCode);
    }
}

QByteArray UnitResultJson(const UnitResult &r)
{
    QJsonObject o;
    o.insert(QStringLiteral("time"), r.started.toUTC().toString(Qt::ISODateWithMs));
    o.insert(QStringLiteral("command"), r.command);
    o.insert(QStringLiteral("port"), r.port);
    o.insert(QStringLiteral("stable_name"), TextOrNull(r.stableName));
    o.insert(QStringLiteral("camera_id"), r.cameraId);
    o.insert(QStringLiteral("file"), TextOrNull(r.file));
    o.insert(QStringLiteral("sha256"), TextOrNull(r.sha256));
    o.insert(QStringLiteral("words"), r.words);
    // A negative count or address is printed as null, not as a number.
    o.insert(QStringLiteral("words_differing"), r.differing < 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(r.differing));
    if (r.firstAddress < 0) {
        o.insert(QStringLiteral("first_difference"), QJsonValue(QJsonValue::Null));
    } else {
        o.insert(QStringLiteral("first_difference"),
                 QJsonObject{{QStringLiteral("address"), Hex3(r.firstAddress)},
                             {QStringLiteral("camera"), QStringLiteral("0x") + HexWordText(r.firstCamera)},
                             {QStringLiteral("file"), QStringLiteral("0x") + HexWordText(r.firstFile)}});
    }
    o.insert(QStringLiteral("kept_file"), TextOrNull(r.keptFile));
    o.insert(QStringLiteral("kept_sha256"), TextOrNull(r.keptSha256));
    o.insert(QStringLiteral("result"), ResultWord(r.exitCode));
    o.insert(QStringLiteral("message"), r.message);
    // Rounded to milliseconds: 1.23456 s gives qRound64(1234.56) = 1235, printed as 1.235.
    o.insert(QStringLiteral("seconds"), qRound64(r.seconds * 1000) / 1000.0);
    o.insert(QStringLiteral("exit_code"), r.exitCode);
    // Compact output has no newlines, so each record fits on one log line.
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

bool UnitLog::open(const QString &path, QString &why)
{
    m_file.setFileName(path);
    // Append mode keeps earlier records when a later run opens the log again.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        why = m_file.errorString();
        return false;
    }
    return true;
}

bool UnitLog::append(const UnitResult &result, QString &why)
{
    QMutexLocker lock(&m_mutex);
    if (!m_file.isOpen()) {
        why = QStringLiteral("it is not open");
        return false;
    }
    // One write per line: a line is never split by another port's.
    const QByteArray line = UnitResultJson(result) + '\n';
    if (m_file.write(line) != line.size() || !m_file.flush()) {
        why = m_file.errorString();
        return false;
    }
#ifdef Q_OS_UNIX
    ::fdatasync(m_file.handle());
#endif
    return true;
}

} // namespace h7q8
