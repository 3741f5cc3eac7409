#pragma once
// Lines to the simulated camera for the command-line tests: the camera model
// answering at once on a line of its own, and h7q8-camsim on a pseudo-terminal
// with the installed tool run as a script runs it.

#include "link/transport.h"
#include "sim/cameramodel.h"

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

namespace h7q8::test {

// The simulated camera answering each command at the next turn of the event
// loop, losing the replies `lose` picks (counted from 1).
class ModelLine : public Transport
{
    Q_OBJECT
public:
    std::function<bool(int)> lose = [](int) { return false; };
    sim::CameraModel model;
    int commands = 0;
    QList<QByteArray> sent; // every frame written, in order

    bool open(const QString &, int) override { return m_open = true; }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    bool dsr() const override { return true; }
    QString errorString() const override { return QStringLiteral("model line"); }
    bool write(const QByteArray &bytes) override;
    // Command bytes 1..n of each frame written, as upper-case hexadecimal.
    QStringList sentCommands(int n) const;

private:
    bool m_open = false;
};

// The environment of a child with no display at all: what a script on a
// headless bench has.
QProcessEnvironment Headless();

// h7q8-camsim on its pseudo-terminal; unpaced unless `paced` (9600 baud) is asked for.
struct Camsim {
    QProcess process;
    QString device;
    bool start(const QStringList &options = {}, bool paced = false, const QString &errFile = QString());
    void stop();
    ~Camsim() { stop(); }
};

struct ToolRun {
    int code = -1; // -1: it hung or crashed
    QString out, err;
};
// A whole file's bytes, or none; and a file written whole (false when it was not).
QByteArray ReadAll(const QString &path);
bool WriteAll(const QString &path, const QByteArray &bytes);

// The built tool as a script runs it, with no display; code -1 when it hung (three minutes).
ToolRun RunTool(const QStringList &words);
// A settings command (list, get, set, press, profile, diff) run in-process on `line`;
// a command line it does not take gives 2 and the reason in `err`.
ToolRun RunSettings(const QStringList &words, Transport &line);

} // namespace h7q8::test
