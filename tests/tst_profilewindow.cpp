// Camera > Save Settings… and Camera > Apply Settings… as a technician uses
// them, on a fake line answered from a known camera state: the file Save
// writes, the frames Apply sends for the rows left checked, a refused file,
// Cancel and a lost line in the middle of the writes, and the quiet line
// while a chain runs.

#include "app/profilewindow.h"
#include "support/fixture.h"
#include "ui/controls.h"

#include "sim/easy2camera.h"
#include "sim/simtransport.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <map>

using namespace h7q8;
using namespace h7q8::test;

namespace {

// The camera's answers by read command (command bytes 1..): reply bytes 4.. .
// Status blocks 0..3, 7, the EEPROM word and the masks are all zeros.
const std::map<QByteArray, QByteArray> CAMERA{
    {"31 60 04", "00 18 3C 3C 18 00 01 03 05 02 07"},
    {"31 60 05", "01 00 00 00 00 FF F0 04 05 02 00"},
    {"31 60 06", "00 03 01 04 06 00 02 03 0A 0C 07"},
    {"31 60 08", "01 02 03 00 01 01 01 00 01 00"},
    {"31 60 09", "01 01 23 00 45 00 00 01 02"},
    {"31 60 0A", "02 01 00 03 00 00 00 00 01"},
    {"31 60 0B", "00 00 00 00 01 00 01 00 00"},
    {"31 52 00", "05"},
    {"31 5C 00 00", "01 04 00 00 00 00 00 00 02 01 01"},
    {"31 5D 00 00", "00 01 0C 00 03 00"},
    {"31 5F 00", "00 09 01"},
};

// What Save writes for that camera below the header: the picture settings in
// table order, items by caption.
const QByteArray SAVED_SETTINGS = "[settings]\n"
                                  "h-reverse = off\n"
                                  "v-reverse = on\n"
                                  "posi-nega = Posi\n"
                                  "select = Frame\n"
                                  "priority = SENS\n"
                                  "color = AUTO\n"
                                  "gamma = TYPE B\n"
                                  "freeze = OFF\n"
                                  "initial = OFF\n"
                                  "agc = 5\n"
                                  "sens = 2\n"
                                  "h-gain = 10\n"
                                  "v-gain = 12\n"
                                  "phase = ON\n"
                                  "phase-level = -16\n"
                                  "white-balance = AWB\n"
                                  "atw-level = 3\n"
                                  "awb-level = 5\n"
                                  "red-gain = 2\n"
                                  "blue-gain = 7\n"
                                  "peak = OFF\n"
                                  "peak-level = 3\n"
                                  "alc = FIX\n"
                                  "alc-auto-level = 4\n"
                                  "alc-fix-level = 6\n"
                                  "aes = AUTO\n"
                                  "aes-auto-level = 2\n"
                                  "aes-fix-shutter = 1/500\n"
                                  "preset = ON\n"
                                  "position-osd = ON\n"
                                  "blc = ON\n"
                                  "blc-sens = 4\n"
                                  "blc-area = 00183C3C1800\n"
                                  "mark = ON\n"
                                  "mark-x = 291\n"
                                  "mark-y = 69\n"
                                  "language = Japanese\n"
                                  "alarm = 7\n"
                                  "push-switch = Freeze\n"
                                  "auto-focus = on\n"
                                  "zoom-af = OFF\n"
                                  "zoom-speed = 2\n"
                                  "focus-speed = 3\n"
                                  "digital-zoom = x6\n"
                                  "af-sleep = ON\n"
                                  "zoom-mag = OFF\n"
                                  "motion-detection = ON\n"
                                  "motion-level = +4\n"
                                  "motion-time = 60sec\n"
                                  "motion-osd = on\n"
                                  "motion-osd-position = DOWN\n"
                                  "blue-back = OFF\n"
                                  "power-on-position = ON\n"
                                  "power-on-position-number = 12\n"
                                  "power-on-mask = OFF\n"
                                  "power-on-mask-number = 3\n"
                                  "color-bar = OFF\n";

// The 21 reads of a save, as the camera receives them: the masks at position 5.
const QStringList SAVE_READS{"31 60 00", "31 60 01", "31 60 02", "31 60 03", "31 60 04", "31 60 05",
                             "31 60 06", "31 60 07", "31 60 08", "31 60 09", "31 60 0A", "31 60 0B",
                             "31 0C 01 51", "31 52 00", "31 57 00 05", "31 57 01 05", "31 57 02 05",
                             "31 57 03 05", "31 5C 00 00", "31 5D 00 00", "31 5F 00"};

// A profile that differs from the camera in six settings (language is the
// same) and names a setting this tool does not know.
const QByteArray PROFILE = "# made by hand\n"
                           "[profile]\n"
                           "format = 1\n"
                           "tool = 0.1.0\n"
                           "model = H7Q8\n"
                           "saved = 2026-12-01T08:00:00Z\n"
                           "port = /dev/ttyUSB0\n"
                           "camera-id = 3\n"
                           "include =\n"
                           "\n"
                           "[settings]\n"
                           "agc = 7\n"
                           "gamma = TYPE A\n"
                           "blc = OFF\n"
                           "peak = ON\n"
                           "language = Japanese\n"
                           "mark-x = 0x0200\n"
                           "white-balance = ATW\n"
                           "sharpness = 3\n";

// The reads Apply makes for that profile: the blocks that report its settings.
const QStringList APPLY_READS{"31 60 04", "31 60 05", "31 60 06", "31 60 09", "31 60 0B"};

// The writes of its four rows left checked (gamma and white-balance left out),
// in the order the interlocks accept: BLC off before PEAK on, then the rest;
// the mark's x goes with the y the camera reported (0x0045).
const QStringList APPLY_WRITES{"21 18 00 00", "21 48 00 00 01", "21 1A 01 07", "21 56 01 02 00 00 45"};

struct ProfileTool {
    Tool tool;
    QTemporaryDir dir;

    ProfileTool() { tool.startOn(PageEasy, false); }

    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    QList<QByteArray> commands() const { return tool.line->commands(); }
    ProfileWindow &profiles() { return tool.window->profiles(); }
    ApplySettingsDialog *dialog() { return tool.window->findChild<ApplySettingsDialog *>("ApplySettingsDialog"); }
    template <class T> T *dialogCtl(const QString &name) { return dialog()->findChild<T *>(name); }

    // Answers the last command as the camera does: a read from CAMERA, a
    // write with its echo.
    void answer()
    {
        const QByteArray sent = commands().constLast();
        for (const auto &[read, data] : CAMERA) {
            const QByteArray r = Bytes(read.constData());
            if (sent.startsWith(r) && sent.mid(r.size()).count('\0') == sent.size() - r.size()) {
                QByteArray reply = QByteArray(1, char(0xA0)) + r.mid(1, 2) + Bytes(data.constData());
                reply.resize(15, '\0');
                tool.line->feed(BuildReplyFrame(
                    std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t *>(reply.constData()), 15)));
                return;
            }
        }
        tool.answer();
    }
    // Answers while the profile chain runs; returns how many.
    int run(int limit = 64)
    {
        int n = 0;
        while (profiles().chain().running() && n < limit) {
            answer();
            ++n;
        }
        return n;
    }
    void writeFile(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), qint64(bytes.size()));
    }
    QByteArray readFile(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Apply Settings… on PROFILE, its reads answered, the preview open.
    void openPreview()
    {
        writeFile(path("look.profile"), PROFILE);
        tool.dialogs.fileAnswers << path("look.profile");
        tool.ctl<QAction>("ApplySettings1")->trigger();
        QCOMPARE(run(), int(APPLY_READS.size()));
        QVERIFY(dialog());
    }
    // Leaves out gamma and white-balance, presses Write; the first write is on the line.
    void writeFourRows()
    {
        dialogCtl<QCheckBox>("ApplyRow_gamma")->click();
        dialogCtl<QCheckBox>("ApplyRow_white-balance")->click();
        tool.line->clearWrites();
        dialogCtl<QPushButton>("ApplyOk")->click();
    }
    QString result(const QString &key)
    {
        auto *table = dialogCtl<QTableWidget>("ApplyTable");
        for (int r = 0; r < table->rowCount(); ++r)
            if (table->item(r, ApplySettingsDialog::ColumnKey)->text() == key)
                return table->item(r, ApplySettingsDialog::ColumnResult)->text();
        return QStringLiteral("<no row>");
    }
};

// The window on a simulated camera answering at once.
struct SimTool {
    ScriptedDialogs dialogs;
    sim::SimTransport *line = new sim::SimTransport;
    std::unique_ptr<TFH7Q3> window;

    SimTool()
    {
        line->setMicrosecondsPerByte(0);
        window = std::make_unique<TFH7Q3>(line, QStringLiteral("simulated camera"), &dialogs);
        window->show();
    }
    sim::CameraModel &camera() { return line->model(); }
    sim::Easy2Camera &easy2() { return *camera().part<sim::Easy2Camera>(); }
    bool quiet()
    {
        return window->sequencer().TransferStep == 0 && !window->link().busy()
               && !window->profiles().chain().running();
    }
};

// What the camera reports to the reads of the two loads, asked directly.
settings::Snapshot Report(sim::CameraModel &camera)
{
    settings::Snapshot snapshot;
    for (const settings::Bytes &read : settings::LoadReads()) {
        sim::CameraModel::FrameBytes command{};
        std::copy(read.begin(), read.end(), command.begin() + 1);
        if (read.size() == 3 && read[1] == 0x57)
            command[4] = std::uint8_t(*snapshot.position());
        command[15] = 1;
        const auto reply = camera.answer(command);
        settings::Reply r{};
        std::copy(reply.begin() + 1, reply.end(), r.begin() + 1);
        snapshot.replies[read] = r;
    }
    return snapshot;
}

QMap<QString, QString> Values(const settings::Snapshot &snapshot, bool inProfile)
{
    QMap<QString, QString> values;
    const auto inside = settings::ProfileSettings({});
    for (const settings::Setting &s : settings::Table()) {
        if ((std::find(inside.begin(), inside.end(), &s) != inside.end()) != inProfile)
            continue;
        const auto v = settings::Read(s, snapshot);
        values.insert(s.key, v ? settings::Format(s, *v) : QStringLiteral("<missing>"));
    }
    return values;
}

} // namespace

class TestProfileWindow : public QObject
{
    Q_OBJECT

    // The preview as the boxes stand: all six checked, then two left out.
    static void dialogCtlCheck(ProfileTool &t)
    {
        auto *bar = t.dialogCtl<QProgressBar>("ApplyProgress");
        QCOMPARE(bar->maximum(), 6);
        QCOMPARE(t.result("gamma"), QString());
        t.dialogCtl<QCheckBox>("ApplyRow_gamma")->click();
        QCOMPARE(t.result("gamma"), QStringLiteral("left out"));
        QCOMPARE(bar->maximum(), 5);
        t.dialogCtl<QCheckBox>("ApplyRow_gamma")->click();
        QCOMPARE(t.result("gamma"), QString());
        QVERIFY(t.tool.line->writes.size() == APPLY_READS.size()); // nothing sent by the boxes
    }

private slots:
    void initTestCase() { QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7")); }

    void menuItems()
    {
        Tool tool;
        QCOMPARE(tool.ctl<QAction>("SaveSettings1")->text(), QStringLiteral("&Save Settings…"));
        QCOMPARE(tool.ctl<QAction>("ApplySettings1")->text(), QStringLiteral("&Apply Settings…"));
        auto *camera = tool.window->findChild<QMenu *>("Camera");
        QVERIFY(camera->actions().contains(tool.ctl<QAction>("SaveSettings1")));
        QVERIFY(camera->actions().contains(tool.ctl<QAction>("ApplySettings1")));
    }

    // Save reads the camera as the two loads do, one read per reply, and
    // writes the picture settings by key under a header.
    void saveWritesTheProfile()
    {
        ProfileTool t;
        const QString file = t.path("look.profile");
        t.tool.dialogs.fileAnswers << file;
        t.tool.ctl<QAction>("SaveSettings1")->trigger();
        QCOMPARE(t.tool.dialogs.fileRequests.constLast().save, true);
        QCOMPARE(t.tool.dialogs.fileRequests.constLast().fileName, QStringLiteral("settings.profile"));
        QCOMPARE(t.commands().size(), 1); // one read at a time
        QCOMPARE(t.run(), int(SAVE_READS.size()));
        QCOMPARE(t.commands(), CommandList(SAVE_READS));

        const QByteArray text = t.readFile(file);
        const qsizetype settingsAt = text.indexOf("[settings]\n");
        QVERIFY(settingsAt > 0);
        QCOMPARE(text.mid(settingsAt), SAVED_SETTINGS);
        const QByteArray header = text.left(settingsAt);
        for (const char *line : {"[profile]\n", "format = 1\n", "tool = 9.8.7\n", "model = H7Q8\n",
                                 "port = /dev/ttyFAKE\n", "camera-id = 1\n", "include = \n"})
            QVERIFY2(header.contains(line), line);
        QVERIFY(QRegularExpression(QStringLiteral("\nsaved = \\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ\n"))
                    .match(QString::fromUtf8(header))
                    .hasMatch());
        QCOMPARE(t.tool.dialogs.texts(), QStringList{"The camera's settings were saved in look.profile."});
        QVERIFY(t.tool.window->Trans_chk()); // the line is free again
    }

    // An existing file: the tool's overwrite question; No sends nothing and keeps the file.
    void saveOverExistingFile()
    {
        for (const bool yes : {false, true}) {
            ProfileTool t;
            const QString file = t.path("old.profile");
            t.writeFile(file, "old\n");
            t.tool.dialogs.fileAnswers << file;
            t.tool.dialogs.confirmAnswers << yes;
            t.tool.ctl<QAction>("SaveSettings1")->trigger();
            QCOMPARE(t.tool.dialogs.questions, QStringList{"Do you really want to over write old.profile?"});
            t.run();
            QCOMPARE(t.commands().size(), yes ? SAVE_READS.size() : 0);
            QCOMPARE(t.readFile(file).contains(SAVED_SETTINGS), yes);
            QCOMPARE(t.readFile(file) == "old\n", !yes);
        }
    }

    // A file that cannot be written: the tool's file error box, no file left behind.
    void saveWriteFailure()
    {
        ProfileTool t;
        const QString file = t.path("no-such-folder/look.profile");
        t.tool.dialogs.fileAnswers << file;
        t.tool.ctl<QAction>("SaveSettings1")->trigger();
        t.run();
        QCOMPARE(t.tool.dialogs.messages.size(), 1);
        QCOMPARE(t.tool.dialogs.messages[0].text, QStringLiteral("File write Error occured"));
        QCOMPARE(t.tool.dialogs.messages[0].caption, QStringLiteral("File.ERR"));
        QVERIFY(!QFile::exists(file));
    }

    // While a chain runs, nothing else sends: no load, no Reset, no handler,
    // no second chain; tab changes wait.
    void otherSendsStayQuiet()
    {
        ProfileTool t;
        t.tool.dialogs.fileAnswers << t.path("quiet.profile");
        t.tool.ctl<QAction>("SaveSettings1")->trigger();
        t.answer();
        t.answer();
        QCOMPARE(t.commands(), CommandList({"31 60 00", "31 60 01", "31 60 02"}));
        QVERIFY(!t.tool.window->Trans_chk());
        t.tool.ctl<QAction>("ReLoad")->trigger();
        t.tool.ctl<QAction>("Reset1")->trigger();
        t.tool.ctl<QAction>("SaveSettings1")->trigger();
        t.tool.ctl<QAction>("ApplySettings1")->trigger();
        t.tool.ctl<RadioGroup>("Gamma")->setItemIndex(0);
        t.tool.ctl<QCheckBox>("HRev")->setChecked(true);
        QVERIFY(!t.tool.ctl<QWidget>("PageControl1")->isEnabled());
        t.tool.showPage(PageEasy2); // a tab change waits in the load queue
        QCOMPARE(t.commands().size(), 3);
        QCOMPARE(t.tool.dialogs.fileRequests.size(), 1);
        // The chain goes on from where it stood; then the page asked for loads.
        QCOMPARE(t.run(), int(SAVE_READS.size()) - 2);
        QCOMPARE(t.commands(), CommandList(SAVE_READS) << CommandBytes("31 52 00"));
        QCOMPARE(t.tool.seq().CurrentLoadPage, PageEasy2);
        QVERIFY(t.tool.ctl<QWidget>("PageControl1")->isEnabled());
        QCOMPARE(t.tool.finishLoad(), 8);
        QVERIFY(t.tool.window->Trans_chk());
    }

    // A reply that answers another command is waited past; a refused read
    // ends the save with the reason, writing no file.
    void saveStopsOnARefusedRead()
    {
        ProfileTool t;
        const QString file = t.path("refused.profile");
        t.tool.dialogs.fileAnswers << file;
        t.tool.ctl<QAction>("SaveSettings1")->trigger();
        t.answer();
        t.answer();
        t.tool.feedReply("32 01"); // a push switch's late echo
        t.tool.feedReply("60 01"); // block 1 again
        QCOMPARE(t.commands(), CommandList({"31 60 00", "31 60 01", "31 60 02"}));
        QVERIFY(t.profiles().chain().running());
        t.tool.feedReply("60 02", NAK);
        QVERIFY(!t.profiles().chain().running());
        QVERIFY(t.tool.window->Trans_chk());
        QCOMPARE(t.commands().size(), 3);
        QCOMPARE(t.tool.dialogs.texts(),
                 QStringList{"The camera's settings could not be read: the camera refused 31 60 02.\n"
                             "Nothing was saved."});
        QVERIFY(!QFile::exists(file));
    }

    // The window closed in the middle of a chain goes away cleanly.
    void windowClosedMidChain()
    {
        ProfileTool t;
        t.tool.dialogs.fileAnswers << t.path("closed.profile");
        t.tool.ctl<QAction>("SaveSettings1")->trigger();
        t.answer();
        QVERIFY(t.profiles().chain().running());
        t.tool.window->close();
        t.tool.window.reset();
        QVERIFY(!QFile::exists(t.path("closed.profile")));
    }

    // A look saved from one simulated camera and applied to another from the
    // menus: afterwards both report the same values for the profile's keys,
    // and what belongs to the second unit (comm id, title, masks, lens) is as it was.
    void savedFromOneCameraAppliedToAnother()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("row.profile"));
        SimTool a, b;
        QTRY_VERIFY(a.quiet() && b.quiet());
        a.camera().agc = 7;
        a.camera().gamma = 1;
        a.camera().peak = 0; // with BLC on, as the interlock wants
        a.camera().blc = 1;
        a.camera().language = 2;
        a.camera().wbMode = 0;
        a.camera().markX = 0x0200;
        a.camera().hGain = 9;
        a.camera().aes = 1;
        a.easy2().motionLevel = 6;
        a.easy2().commId = 4;
        b.easy2().commId = 9;
        b.camera().title.fill(0x000B); // "BBBB…"
        b.easy2().mask(1, 2).hStart = 33;
        b.camera().zoomTarget = 0x1800;
        QVERIFY(Values(Report(a.camera()), true) != Values(Report(b.camera()), true));
        const auto ownBefore = Values(Report(b.camera()), false);

        a.dialogs.fileAnswers << file;
        a.window->findChild<QAction *>("SaveSettings1")->trigger();
        QTRY_VERIFY(a.quiet());
        QVERIFY(QFile::exists(file));

        b.dialogs.fileAnswers << file;
        b.window->findChild<QAction *>("ApplySettings1")->trigger();
        QTRY_VERIFY(b.window->findChild<ApplySettingsDialog *>("ApplySettingsDialog"));
        auto *dialog = b.window->findChild<ApplySettingsDialog *>("ApplySettingsDialog");
        dialog->findChild<QPushButton *>("ApplyOk")->click();
        QTRY_VERIFY(dialog->findChild<QPushButton *>("ApplyClose")->isVisible());
        QTRY_VERIFY(b.quiet());
        QVERIFY2(dialog->findChild<QLabel *>("ApplyStatus")->text().startsWith(QStringLiteral("Done: ")),
                 qPrintable(dialog->findChild<QLabel *>("ApplyStatus")->text()));

        QCOMPARE(Values(Report(b.camera()), true), Values(Report(a.camera()), true));
        QCOMPARE(Values(Report(b.camera()), false), ownBefore);
        QCOMPARE(b.easy2().commId, std::uint8_t(9));
        QVERIFY(b.dialogs.messages.isEmpty());
    }

    // Apply: the preview lists what differs, the rows left checked are
    // written in the interlocks' order, one per reply, and the page on show
    // loads again.
    void applyWritesTheCheckedRows()
    {
        ProfileTool t;
        t.openPreview();
        QCOMPARE(t.commands(), CommandList(APPLY_READS));
        QCOMPARE(t.tool.dialogs.messages.size(), 1);
        QVERIFY(t.tool.dialogs.messages[0].text.contains(QStringLiteral("unknown setting 'sharpness' skipped")));

        auto *table = t.dialogCtl<QTableWidget>("ApplyTable");
        QStringList rows;
        for (int r = 0; r < table->rowCount(); ++r)
            rows << QStringLiteral("%1 | %2 | %3 | %4")
                        .arg(table->item(r, ApplySettingsDialog::ColumnSetting)->text(),
                             table->item(r, ApplySettingsDialog::ColumnKey)->text(),
                             table->item(r, ApplySettingsDialog::ColumnNow)->text(),
                             table->item(r, ApplySettingsDialog::ColumnProfile)->text());
        QCOMPARE(rows, (QStringList{"AGC | agc | 5 | 7", "Gamma | gamma | TYPE B | TYPE A", "BLC | blc | ON | OFF",
                                    "PEAK | peak | OFF | ON", "Mark X | mark-x | 291 | 512",
                                    "WB | white-balance | AWB | ATW"}));
        QVERIFY(t.dialogCtl<QLabel>("ApplyHeading")->text().contains(QStringLiteral("look.profile")));

        dialogCtlCheck(t);
        t.writeFourRows();
        QCOMPARE(t.run(), int(APPLY_WRITES.size()));
        QCOMPARE(t.commands().mid(0, APPLY_WRITES.size()), CommandList(APPLY_WRITES));
        // Then the Easy page's load, from its first read.
        QCOMPARE(t.commands().size(), APPLY_WRITES.size() + 1);
        QCOMPARE(t.commands().constLast(), CommandBytes("31 60 00"));
        QCOMPARE(t.tool.seq().TransferStep, 1);

        for (const char *key : {"blc", "peak", "agc", "mark-x"})
            QCOMPARE(t.result(QString::fromLatin1(key)), QStringLiteral("written"));
        for (const char *key : {"gamma", "white-balance"})
            QCOMPARE(t.result(QString::fromLatin1(key)), QStringLiteral("left out"));
        QCOMPARE(t.dialogCtl<QProgressBar>("ApplyProgress")->value(), 4);
        QCOMPARE(t.dialogCtl<QLabel>("ApplyStatus")->text(),
                 QStringLiteral("Done: 4 of 4 settings written (blc, peak, agc, mark-x). The page on show is loaded "
                                "again."));
        QVERIFY(t.dialogCtl<QPushButton>("ApplyClose")->isVisible());
        t.dialogCtl<QPushButton>("ApplyClose")->click();
        QTest::qWait(0);
        QVERIFY(!t.dialog() || !t.dialog()->isVisible());
    }

    // Cancel in the preview closes it and sends nothing; with every row left
    // out there is nothing to write.
    void applyPreviewCancelled()
    {
        ProfileTool t;
        t.openPreview();
        t.tool.line->clearWrites();
        for (QCheckBox *box : t.dialog()->findChildren<QCheckBox *>())
            box->click();
        QVERIFY(!t.dialogCtl<QPushButton>("ApplyOk")->isEnabled());
        QCOMPARE(t.result("agc"), QStringLiteral("left out"));
        t.dialogCtl<QPushButton>("ApplyCancel")->click();
        QVERIFY(!t.dialog()->isVisible());
        QVERIFY(t.commands().isEmpty());
        QVERIFY(t.tool.window->Trans_chk());
    }

    // A file refused before anything is sent, with the reason in an error box.
    void refusedProfileSendsNothing_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason");
        const QByteArray head = "[profile]\nformat = 1\n[settings]\n";
        QTest::newRow("out of range") << head + "agc = 7\nsens = 9\n"
                                      << "look.profile is not applied: line 5: sens: '9' is not allowed (0 to 8).\n"
                                         "Nothing was sent to the camera.";
        QTest::newRow("no such item") << head + "gamma = TYPE C\n"
                                      << "look.profile is not applied: line 4: gamma: 'TYPE C' is not allowed (TYPE A, "
                                         "TYPE B).\nNothing was sent to the camera.";
        QTest::newRow("newer format") << QByteArray("[profile]\nformat = 2\n")
                                      << "look.profile is not applied: line 2: format 2 is newer than this tool reads "
                                         "(1).\nNothing was sent to the camera.";
        QTest::newRow("not a profile") << QByteArray("agc = 5\n")
                                       << "look.profile is not applied: line 1: not a profile line: 'agc = 5'.\n"
                                          "Nothing was sent to the camera.";
    }
    void refusedProfileSendsNothing()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        ProfileTool t;
        t.writeFile(t.path("look.profile"), text);
        t.tool.dialogs.fileAnswers << t.path("look.profile");
        t.tool.ctl<QAction>("ApplySettings1")->trigger();
        QVERIFY(t.tool.line->writes.isEmpty());
        QCOMPARE(t.tool.dialogs.messages.size(), 1);
        QCOMPARE(t.tool.dialogs.messages[0].caption, QStringLiteral("error"));
        QCOMPARE(t.tool.dialogs.messages[0].text, reason);
        QVERIFY(!t.dialog());
        QVERIFY(t.tool.window->Trans_chk());
    }

    // Cancel while writing: the setting on its way is answered, then the chain
    // stops; what was written is listed, the rest not sent, the page reloaded.
    void applyCancelledBetweenSettings()
    {
        ProfileTool t;
        t.openPreview();
        t.writeFourRows();
        t.answer(); // blc written; peak on its way
        t.dialogCtl<QPushButton>("ApplyCancel")->click();
        QVERIFY(t.dialog()->isVisible());
        QCOMPARE(t.dialogCtl<QPushButton>("ApplyCancel")->text(), QStringLiteral("Stop now"));
        QCOMPARE(t.commands(), CommandList(APPLY_WRITES.mid(0, 2)));
        t.answer(); // peak's echo: stop here
        QCOMPARE(t.commands().size(), 3);
        QCOMPARE(t.commands().mid(0, 2), CommandList(APPLY_WRITES.mid(0, 2)));
        QCOMPARE(t.commands().constLast(), CommandBytes("31 60 00")); // the page loads again
        QCOMPARE(t.result("blc"), QStringLiteral("written"));
        QCOMPARE(t.result("peak"), QStringLiteral("written"));
        QCOMPARE(t.result("agc"), QStringLiteral("not sent"));
        QCOMPARE(t.result("mark-x"), QStringLiteral("not sent"));
        QCOMPARE(t.dialogCtl<QLabel>("ApplyStatus")->text(),
                 QStringLiteral("Stopped: 2 of 4 settings written (blc, peak); the others were not sent. The page "
                                "on show is loaded again."));
        QCOMPARE(t.dialogCtl<QProgressBar>("ApplyProgress")->value(), 2);
        QVERIFY(t.dialogCtl<QPushButton>("ApplyClose")->isVisible());
    }

    // Cancel pressed again (the camera does not answer): the line is freed at
    // once, nothing more is sent and the page is not loaded.
    void applyStoppedAtOnce()
    {
        ProfileTool t;
        t.openPreview();
        t.writeFourRows();
        t.answer();
        t.dialogCtl<QPushButton>("ApplyCancel")->click();
        t.dialogCtl<QPushButton>("ApplyCancel")->click();
        QVERIFY(!t.profiles().chain().running());
        QVERIFY(t.tool.window->Trans_chk());
        QCOMPARE(t.commands(), CommandList(APPLY_WRITES.mid(0, 2)));
        QCOMPARE(t.result("blc"), QStringLiteral("written"));
        QCOMPARE(t.result("peak"), QStringLiteral("sent, not answered"));
        QCOMPARE(t.result("agc"), QStringLiteral("not sent"));
        QCOMPARE(t.dialogCtl<QLabel>("ApplyStatus")->text(),
                 QStringLiteral("Cancelled: 1 of 4 settings written (blc); the others were not sent."));
        t.answer(); // peak's late echo changes nothing
        QCOMPARE(t.commands().size(), 2);
    }

    // The line lost in the middle: the chain stops as on Cancel; the loss has its box.
    void applyLineLost()
    {
        ProfileTool t;
        t.openPreview();
        t.tool.dialogs.clear();
        t.writeFourRows();
        t.answer();
        t.answer(); // peak written; agc on its way
        t.tool.line->unplug();
        QVERIFY(!t.profiles().chain().running());
        QCOMPARE(t.commands(), CommandList(APPLY_WRITES.mid(0, 3)));
        QCOMPARE(t.result("agc"), QStringLiteral("sent, not answered"));
        QCOMPARE(t.result("mark-x"), QStringLiteral("not sent"));
        QCOMPARE(t.dialogCtl<QLabel>("ApplyStatus")->text(),
                 QStringLiteral("The line to the camera was lost: 2 of 4 settings written (blc, peak); the others "
                                "were not sent."));
        QCOMPARE(t.tool.dialogs.messages.size(), 1);
        QVERIFY(t.tool.dialogs.messages[0].text.startsWith(QStringLiteral("The serial line to the camera was lost")));
    }
};

QTEST_MAIN(TestProfileWindow)
#include "tst_profilewindow.moc"
