/*
 * Gives the command-line tests two simulated cameras and two ways to run a command. ModelLine
 * passes each written frame to an in-process camera model and delivers the model's answer later
 * through bytesArrived. Camsim starts the simulator binary named by H7Q8_CAMSIM and takes its
 * first output line as the device path. RunTool runs the binary named by H7Q8_TOOL as a child
 * process, while RunSettings parses a settings job and runs it in this process over whatever
 * transport it is given.
 */
#include "cliharness.h"

#include "cli/settingscli.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <QTimer>

namespace h7q8::test {

bool ModelLine::write(const QByteArray &bytes)
{
    // The count goes up before lose is asked, so the first frame is command 1; frames whose answer
    // is lost are still recorded in sent.
    ++commands;
    sent << bytes;
    const QByteArray answer = model.receive(bytes);
    // The answer is emitted on a zero-delay timer, so it reaches listeners only after write has
    // returned and the event loop turns; an empty answer emits nothing.
    if (!answer.isEmpty() && !lose(commands))
        QTimer::singleShot(0, this, [this, answer] { emit bytesArrived(answer); });
    return true;
}

QStringList ModelLine::sentCommands(int n) const
{
    QStringList list;
    for (const QByteArray &frame : sent)
        list << QString::fromLatin1(frame.mid(1, n).toHex(' ').toUpper());
    return list;
}

QProcessEnvironment Headless()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    return env;
}

bool Camsim::start(const QStringList &options, bool paced, const QString &errFile)
{
    process.setProcessEnvironment(Headless());
    if (!errFile.isEmpty())
        process.setStandardErrorFile(errFile);
    // Unpaced runs put --us-per-byte 0 ahead of the caller's options.
    process.start(qEnvironmentVariable("H7Q8_CAMSIM"), (paced ? QStringList{} : QStringList{"--us-per-byte", "0"}) + options);
    if (!process.waitForStarted(5000))
        return false;
    QElapsedTimer clock;
    clock.start();
    // Polls in 100 ms steps for up to ten seconds for a whole line; if no line arrives, device
    // stays empty and start returns false.
    while (!process.canReadLine() && clock.elapsed() < 10000)
        process.waitForReadyRead(100);
    device = QString::fromLocal8Bit(process.readLine()).trimmed();
    return !device.isEmpty();
}

void Camsim::stop()
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    // kill is used only when terminate has not ended the process within five seconds; the second
    // wait lets the process finish after the kill.
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished(5000);
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

ToolRun RunTool(const QStringList &words)
{
    ToolRun run;
    QProcess p;
    p.setProcessEnvironment(Headless());
    p.start(qEnvironmentVariable("H7Q8_TOOL"), words);
    // On the three-minute timeout the run keeps code -1 and empty out and err.
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished();
        return run;
    }
    // A crash also gives -1, so -1 never comes from a normal exit status here.
    run.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}

ToolRun RunSettings(const QStringList &words, Transport &line)
{
    ToolRun run;
    // A program name goes in front because the parser reads a whole argument list, starting with
    // argv[0].
    const SettingsJob job = ParseSettingsJob(QStringList{QStringLiteral("h7q8tool")} + words);
    if (!job.error.isEmpty()) {
        run.code = 2;
        run.err = job.error;
        return run;
    }
    // The device name and baud are fixed; the job itself gets "test" as its device.
    line.open(QStringLiteral("test"), 9600);
    QTextStream out(&run.out), err(&run.err);
    run.code = RunSettingsJob(job, line, QStringLiteral("test"), out, err);
    return run;
}

} // namespace h7q8::test
