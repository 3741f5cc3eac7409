// h7q8-screenshots: the window against the simulated camera, photographed page by
// page for the README. Run through scripts/screenshots.sh, which starts it under Xvfb.
//
//   h7q8-screenshots OUTDIR [PAGE...]
//
// Writes OUTDIR/<page>.png for each PAGE, a tab caption such as "Easy" or "CCD Defect"
// (file name: the caption in lower case, spaces as dashes), or "Line Monitor" for the
// monitor window during a load; without PAGE, for every page a user can reach: the
// everyday pages first, the start page leading, then the factory pages, then the monitor. Factory pages are reached as a user reaches them: Ctrl+Shift+S, then the code
// typed into the field. Each picture is taken once the page's load has ended and the
// line has been quiet for a moment. "Apply Settings" photographs the preview of
// Camera > Apply Settings… (apply-settings.png) for a profile that differs from the
// simulated camera in a few settings, one row left out as a user leaves it out.

#include "app/linemonitor.h"
#include "app/mainwindow.h"
#include "app/profilewindow.h"
#include "sim/simtransport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <cstdio>

namespace {

using h7q8::TFH7Q3;

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// The link is quiet when no load runs and no reply is awaited; replies set off
// follow-up reads, so it must stay quiet for a while before the picture is taken.
bool WaitQuiet(TFH7Q3 &window, int timeoutMs = 30000, int quietMs = 600)
{
    QElapsedTimer total, quiet;
    total.start();
    quiet.start();
    while (total.elapsed() < timeoutMs) {
        QTest::qWait(50);
        const bool idle = window.sequencer().TransferStep == 0 && !window.link().busy()
                          && !window.link().waitCursor();
        if (!idle)
            quiet.restart();
        else if (quiet.elapsed() >= quietMs)
            return true;
    }
    return false;
}

QString FileStem(const QString &caption)
{
    return caption.toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
}

// The whole picture or none: a failed save leaves the old screenshot in place.
bool Save(const QPixmap &picture, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG") || !file.commit()) {
        err() << "h7q8-screenshots: cannot write " << path << ": " << file.errorString() << "\n";
        return false;
    }
    QTextStream(stdout) << path << "\n";
    return true;
}

// Shows the page at `index` as a tab click does, waits for its load and takes the picture.
bool Shoot(TFH7Q3 &window, QTabWidget &pages, int index, const QDir &out)
{
    const QString caption = pages.tabText(index);
    pages.setCurrentIndex(index);
    if (!WaitQuiet(window)) {
        err() << "h7q8-screenshots: the load of \"" << caption << "\" did not end\n";
        return false;
    }
    return Save(window.grab(), out.filePath(FileStem(caption) + QStringLiteral(".png")));
}

// The line monitor as a technician opens it (Option > Line Monitor), photographed in
// the middle of a load of the page on show, so that frames both ways are listed.
bool ShootMonitor(TFH7Q3 &window, const QDir &out)
{
    if (!WaitQuiet(window)) {
        err() << "h7q8-screenshots: the line did not become quiet before the monitor\n";
        return false;
    }
    window.LineMonitorClick();
    QWidget *monitor = window.lineMonitor();
    if (!QTest::qWaitForWindowExposed(monitor, 5000)) {
        err() << "h7q8-screenshots: the line monitor was never shown\n";
        return false;
    }
    window.ReLoadClick();
    QTest::qWait(900); // about six round trips at 9600 baud
    const QPixmap picture = monitor->grab();
    const bool saved = Save(picture, out.filePath(QStringLiteral("line-monitor.png")));
    WaitQuiet(window);
    monitor->close();
    return saved;
}

// The Apply preview: a window of its own whose file dialog answers with a profile
// written here, the camera read, one row unchecked, the dialog photographed.
bool ShootApplyPreview(const QDir &out)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("row-3.profile"));
    QFile profile(file);
    if (!dir.isValid() || !profile.open(QIODevice::WriteOnly)
        || profile.write("# h7q8tool settings profile\n[profile]\nformat = 1\ntool = 0.1.0\nmodel = H7Q8\n"
                         "saved = 2026-12-13T09:50:00Z\nport = /dev/ttyUSB0\ncamera-id = 3\ninclude =\n\n"
                         "[settings]\ngamma = TYPE B\nagc = 6\nh-gain = 9\nwhite-balance = ATW\npeak = OFF\n"
                         "blc = ON\naes = FIX\nlanguage = Japanese\nmotion-level = +5\nalarm = 1\n")
               < 0) {
        err() << "h7q8-screenshots: cannot write the profile for the Apply preview\n";
        return false;
    }
    profile.close();
    h7q8::ScriptedDialogs dialogs;
    dialogs.fileAnswers << file;
    TFH7Q3 window(new h7q8::sim::SimTransport, QStringLiteral("simulated camera"), &dialogs);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, 5000) || !WaitQuiet(window)) {
        err() << "h7q8-screenshots: the window for the Apply preview did not settle\n";
        return false;
    }
    window.findChild<QAction *>(QStringLiteral("ApplySettings1"))->trigger();
    QElapsedTimer waited;
    waited.start();
    h7q8::ApplySettingsDialog *preview = nullptr;
    while (!(preview = window.findChild<h7q8::ApplySettingsDialog *>(QStringLiteral("ApplySettingsDialog")))
           && waited.elapsed() < 10000)
        QTest::qWait(50);
    if (!preview || !QTest::qWaitForWindowExposed(preview, 5000)) {
        err() << "h7q8-screenshots: the Apply preview was never shown " << dialogs.texts().join(u'/') << "\n";
        return false;
    }
    if (auto *box = preview->findChild<QCheckBox *>(QStringLiteral("ApplyRow_language")))
        box->click();
    QTest::qWait(300);
    const bool saved = Save(preview->grab(), out.filePath(QStringLiteral("apply-settings.png")));
    if (auto *cancel = preview->findChild<QPushButton *>(QStringLiteral("ApplyCancel")))
        cancel->click();
    window.ExitClick();
    return saved;
}

// Service mode as a user enters it: the key that brings the code field into view,
// then the code typed letter by letter.
bool UnlockServicePages(TFH7Q3 &window)
{
    auto *field = window.findChild<QLineEdit *>(QStringLiteral("pwl"));
    if (!field) {
        err() << "h7q8-screenshots: the window has no service-code field\n";
        return false;
    }
    window.activateWindow();
    (void)QTest::qWaitForWindowActive(&window, 2000);
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    if (!field->isVisible()) {
        // Without a window manager the window may never become active, so the
        // shortcut cannot reach it; bring the field up as the shortcut does.
        err() << "h7q8-screenshots: Ctrl+Shift+S did not reach the window; showing the field directly\n";
        window.showServiceCodeField();
    }
    QTest::keyClicks(field, QStringLiteral("wmek"));
    return !field->isVisible();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("H7Q8"));
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        err() << "usage: h7q8-screenshots OUTDIR [PAGE...]\n";
        return 2;
    }
    const QDir out(args[1]);
    if (!out.exists() && !QDir().mkpath(out.path())) {
        err() << "h7q8-screenshots: cannot create " << out.path() << "\n";
        return 1;
    }

    TFH7Q3 window(new h7q8::sim::SimTransport, QStringLiteral("simulated camera"));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, 5000)) {
        err() << "h7q8-screenshots: the window was never shown\n";
        return 1;
    }
    auto *pages = window.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    if (!pages) {
        err() << "h7q8-screenshots: the window has no page area\n";
        return 1;
    }

    QStringList wanted = args.mid(2);
    if (wanted.isEmpty()) {
        // The start page (Easy) first, as the tool opens; then the other everyday
        // pages, then the factory pages.
        wanted << pages->tabText(pages->currentIndex());
        for (int i = 0; i < pages->count(); ++i)
            if (pages->isTabVisible(i) && i != pages->currentIndex())
                wanted << pages->tabText(i);
        wanted << QString(); // the factory pages, known once they are shown
        wanted << QStringLiteral("Line Monitor");
        wanted << QStringLiteral("Apply Settings");
    }

    bool ok = true;
    bool unlocked = false;
    auto unlock = [&] {
        if (!unlocked && !UnlockServicePages(window)) {
            err() << "h7q8-screenshots: the service code was not accepted\n";
            return false;
        }
        unlocked = true;
        return true;
    };
    QList<int> shot;
    for (const QString &caption : wanted) {
        if (caption.isEmpty()) {
            if (!unlock())
                return 1;
            for (int i = 0; i < pages->count(); ++i)
                if (pages->isTabVisible(i) && !shot.contains(i)) {
                    ok = Shoot(window, *pages, i, out) && ok;
                    shot << i;
                }
            continue;
        }
        if (caption == QLatin1String("Apply Settings")) {
            ok = ShootApplyPreview(out) && ok;
            continue;
        }
        if (caption == QLatin1String("Line Monitor")) {
            ok = ShootMonitor(window, out) && ok;
            continue;
        }
        int index = -1;
        for (int i = 0; i < pages->count(); ++i)
            if (pages->tabText(i) == caption)
                index = i;
        if (index < 0) {
            err() << "h7q8-screenshots: no page \"" << caption << "\"\n";
            ok = false;
            continue;
        }
        if (!pages->isTabVisible(index) && !unlock())
            return 1;
        if (!pages->isTabVisible(index)) {
            err() << "h7q8-screenshots: the page \"" << caption << "\" is hidden even in service mode\n";
            ok = false;
            continue;
        }
        ok = Shoot(window, *pages, index, out) && ok;
        shot << index;
    }

    window.ExitClick();
    return ok ? 0 : 1;
}
