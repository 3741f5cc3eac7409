// profile save / apply / diff and diff on the command line: a look copied from
// one simulated camera to another without its unit's data, the exact frames
// an apply sends, refused files, and EEPROM images compared word by word.

#include "cli/profilecli.h"
#include "cli/settingscli.h"
#include "defects/defectwords.h"
#include "service/camerafile.h"
#include "sim/easy2camera.h"
#include "support/cliharness.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace h7q8;
using namespace h7q8::test;

namespace {

// The commands written whose class is a write (0x21).
QStringList Writes(const ModelLine &line, int n)
{
    QStringList writes;
    for (const QString &c : line.sentCommands(n))
        if (c.startsWith(QLatin1String("21")))
            writes << c;
    return writes;
}

// A camera tuned otherwise than the simulated camera's defaults, with a unit's own data.
void Tune(sim::CameraModel &m)
{
    m.agc = 7;
    m.wbMode = 0;
    m.gamma = 1;
    m.language = 2;
    m.blc = 1;
    m.peak = 0;
    m.aesFixShutter = 5;
    m.hRev = 1;
    m.blcArea = {0xFF, 0, 0, 0, 0, 0x81};
    m.title[0] = 0x000D; // 'D'
    m.eeprom[0x00C0] = 0x1234;
    auto *easy2 = m.part<sim::Easy2Camera>();
    easy2->commId = 9;
    easy2->colorBar = 1;
    easy2->mask(1, 2).hEnd = 99;
}

QJsonObject Json(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

} // namespace

class TestProfileCli : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

private slots:
    void aLookCopiedLeavesTheUnitsOwnData()
    {
        ModelLine tuned, other;
        Tune(tuned.model);
        // RunSettings runs one command line of the tool against the ModelLine's simulated camera
        // and returns its exit code and its out and err texts; each later check reads those fields
        // or the camera it changed.
        const ToolRun save = RunSettings({"profile", "save", path("look.profile")}, tuned);
        QCOMPARE(save.code, 0);
        QVERIFY(Writes(tuned, 3).isEmpty()); // saving reads only
        const QString text = QString::fromUtf8(ReadAll(path("look.profile")));
        // The six bytes of blcArea come back as the hex string FF0000000081, and the color-bar
        // line comes from the Easy2 part. An empty include value means no optional group was asked
        // for.
        for (const char *line : {"\nagc = 7\n", "\nwhite-balance = ATW\n", "\nblc = ON\n", "\npeak = OFF\n",
                                 "\naes-fix-shutter = 1/2000\n", "\nh-reverse = on\n", "\nblc-area = FF0000000081\n",
                                 "\ncolor-bar = ON\n", "\ninclude = \n"})
            QVERIFY2(text.contains(QLatin1String(line)), line);
        // Keys that hold the unit's own data, and zoom, must stay out of a profile saved without
        // --include; otherwise an apply would carry them to another camera.
        for (const char *own : {"\ncomm-id", "\ntitle", "\nmask", "\nmotion-area", "\nzoom ="})
            QVERIFY2(!text.contains(QLatin1String(own)), own);

        // These values are captured before the apply, so that the checks at the end can prove the
        // apply left the second unit's own data alone.
        const auto commId = other.model.part<sim::Easy2Camera>()->commId;
        const auto title = other.model.title;
        const auto mask = other.model.part<sim::Easy2Camera>()->mask(1, 2);
        const auto defectWord = other.model.eeprom[0x00C0];
        const ToolRun apply = RunSettings({"profile", "apply", path("look.profile")}, other);
        QVERIFY2(apply.code == 0, qPrintable(apply.out + apply.err));
        // The pair first, its OFF before its ON; then the rest in table order.
        QCOMPARE(Writes(other, 10), (QStringList{"21 48 00 00 00 00 00 00 00 00", "21 18 00 01 00 00 00 00 00 00",
                                                "21 1D 05 01 00 00 00 00 00 00", "21 59 00 01 00 00 00 00 00 00",
                                                "21 1A 01 07 00 00 00 00 00 00", "21 1B 00 00 00 00 00 00 00 00",
                                                "21 48 02 01 01 05 00 00 00 00", "21 19 FF 00 00 00 00 81 00 00",
                                                "21 5B 00 02 00 00 00 00 00 00", "21 5D 05 01 00 00 00 00 00 00"}));
        // Apply reports each change as key: old -> new. Here 4 is the untuned camera's agc, the
        // same default the dry-run test checks.
        QVERIFY2(apply.out.contains(QLatin1String("agc: 4 -> 7\n")), qPrintable(apply.out));
        QVERIFY2(apply.out.contains(QLatin1String("peak: ON -> OFF\n")), qPrintable(apply.out));

        // Both cameras now report the same for every key of the profile.
        ModelLine *cameras[] = {&tuned, &other};
        // The JSON from diff counts the profile keys whose value differs from the camera. Zero on
        // the tuned camera shows that save matched it, and zero on the other shows that apply took
        // effect.
        for (int k = 0; k < 2; ++k) {
            const ToolRun diff = RunSettings({"profile", "diff", path("look.profile"), "--json"}, *cameras[k]);
            QCOMPARE(diff.code, 0);
            QCOMPARE(Json(diff.out)[QStringLiteral("differing")].toInt(), 0);
        }
        // These checks pass only if apply skipped every key of the unit's own data, even though
        // the tuned camera held other values for all of them.
        QCOMPARE(other.model.part<sim::Easy2Camera>()->commId, commId);
        QCOMPARE(other.model.title, title);
        QVERIFY(other.model.part<sim::Easy2Camera>()->mask(1, 2) == mask);
        QCOMPARE(other.model.eeprom[0x00C0], defectWord);
    }

    void dryRunSendsNoWrite()
    {
        ModelLine tuned, other;
        Tune(tuned.model);
        QCOMPARE(RunSettings({"profile", "save", path("dry.profile")}, tuned).code, 0);
        // With --dry-run the apply still reads the camera and works out the changes, but it sends
        // no write. The --json form reports a dry_run flag and the list of changes.
        const ToolRun run = RunSettings({"profile", "apply", path("dry.profile"), "--dry-run", "--json"}, other);
        QCOMPARE(run.code, 0);
        QVERIFY(Writes(other, 3).isEmpty());
        QCOMPARE(other.model.agc, 4);
        const QJsonObject root = Json(run.out);
        QCOMPARE(root[QStringLiteral("dry_run")].toBool(), true);
        // The ten changes match the ten writes of a real apply. The first one listed is peak going
        // to OFF, the OFF of the pair that a real apply sends first.
        QCOMPARE(root[QStringLiteral("changes")].toArray().size(), 10);
        const QJsonObject first = root[QStringLiteral("changes")].toArray().at(0).toObject();
        QCOMPARE(first[QStringLiteral("key")].toString(), QStringLiteral("peak"));
        QCOMPARE(first[QStringLiteral("old")].toString(), QStringLiteral("ON"));
        QCOMPARE(first[QStringLiteral("new")].toString(), QStringLiteral("OFF"));
    }

    void unknownKeyWarnsOutOfRangeRefusesAll()
    {
        const QByteArray head = "[profile]\nformat = 1\nmodel = H7Q8\n[settings]\n";
        QVERIFY(WriteAll(path("unknown.profile"), head + "agc = 6\nsharpness = 3\n"));
        ModelLine line;
        const ToolRun warned = RunSettings({"profile", "apply", path("unknown.profile")}, line);
        // An unknown key is only a warning: the exit code stays 0 and the known keys are still
        // written, so agc becomes 6.
        QCOMPARE(warned.code, 0);
        QVERIFY2(warned.err.contains(QLatin1String("warning: line 6: unknown setting 'sharpness' skipped")),
                 qPrintable(warned.err));
        QCOMPARE(line.model.agc, 6);

        QVERIFY(WriteAll(path("range.profile"), head + "agc = 6\nsens = 12\n"));
        ModelLine untouched;
        const ToolRun refused = RunSettings({"profile", "apply", path("range.profile")}, untouched);
        // A value out of its range refuses the whole file with code 3 before anything is sent.
        // That is why commands stays 0 even though agc = 6 alone was valid.
        QCOMPARE(refused.code, 3);
        QVERIFY2(refused.out.contains(QLatin1String("sens: '12' is not allowed (0 to 8)")), qPrintable(refused.out));
        QCOMPARE(untouched.commands, 0);

        // A file that does not exist is refused with the same code 3, and the camera still gets no
        // command.
        const ToolRun missing = RunSettings({"profile", "apply", path("nowhere.profile")}, untouched);
        QCOMPARE(missing.code, 3);
        QCOMPARE(untouched.commands, 0);
    }

    void saveKeepsAnExistingFileAndTakesGroups()
    {
        QVERIFY(WriteAll(path("kept.profile"), "precious"));
        ModelLine line;
        const ToolRun refused = RunSettings({"profile", "save", path("kept.profile")}, line);
        // Without --force, save refuses an existing file with code 2 before it reads the camera,
        // so the file keeps its bytes and no command is sent.
        QCOMPARE(refused.code, 2);
        QCOMPARE(ReadAll(path("kept.profile")), QByteArray("precious"));
        QCOMPARE(line.commands, 0);
        // With --include, the named groups are saved and the include line records them. The title
        // and mask1-h-end values are those of an untuned simulated camera.
        const ToolRun forced = RunSettings({"profile", "save", path("kept.profile"), "--force", "--include", "title,masks"}, line);
        QCOMPARE(forced.code, 0);
        const QString text = QString::fromUtf8(ReadAll(path("kept.profile")));
        QVERIFY(text.contains(QLatin1String("\ninclude = title,masks\n")));
        QVERIFY(text.contains(QLatin1String("\ntitle = \"H7Q8 CAMERA\"\n")));
        QVERIFY(text.contains(QLatin1String("\nmask1-h-end = 40\n")));
        QVERIFY(!text.contains(QLatin1String("motion-area")));
        // comm is not accepted as a group name, so the command fails with code 2.
        QCOMPARE(RunSettings({"profile", "save", path("x.profile"), "--include", "comm"}, line).code, 2);
    }

    void lostLineDuringApplyListsWhatWasWritten()
    {
        ModelLine tuned;
        Tune(tuned.model);
        QCOMPARE(RunSettings({"profile", "save", path("lost.profile")}, tuned).code, 0);
        ModelLine other;
        // The reads of the camera (9 of them) and two writes get through; then nothing answers.
        other.lose = [](int n) { return n > 11; };
        // With a short timeout and no retries, the first command that gets no answer ends the
        // apply quickly instead of waiting it out.
        const ToolRun run = RunSettings({"profile", "apply", path("lost.profile"), "--timeout", "30", "--retries", "0"}, other);
        // Exit code 1 marks the lost line. The message counts the writes that got through and
        // names them in the order they were sent.
        QCOMPARE(run.code, 1);
        QVERIFY2(run.out.contains(QLatin1String("2 of 10 settings written (peak, blc)")), qPrintable(run.out));
    }

    void diffNamesTheDefectRows()
    {
        // Word k holds k in both images, so only the three words changed below can differ.
        camerafile::Words a{}, b{};
        for (int k = 0; k < camerafile::WORDS; ++k)
            a[std::size_t(k)] = b[std::size_t(k)] = std::uint16_t(k);
        b[0x00C0] = 0x1234;
        b[0x00DD] = 0x0001;
        b[0x0200] = 0xBEEF;
        QVERIFY(WriteAll(path("a.dat"), camerafile::FormatCameraFile(a)));
        QVERIFY(WriteAll(path("b.dat"), camerafile::FormatCameraFile(b)));
        ModelLine unused;
        const ToolRun run = RunSettings({"diff", path("a.dat"), path("b.dat")}, unused);
        // Diff exits 4 when words differ, 0 when the images match, and 3 when a file cannot be
        // read as a camera file. The diff between files never touches the camera.
        QCOMPARE(run.code, 4);
        // Each row gives the address, the word in the first file, the word in the second, and a
        // name when the address has one. For example, 0x0C0 holds 00C0 in a and 1234 in b.
        QCOMPARE(run.out, QStringLiteral("0x0C0  00C0  1234  defect row 2A H\n"
                                         "0x0DD  00DD  0001  defect row 2O V\n"
                                         "0x200  0200  BEEF\n"
                                         "3 of 1023 words differ\n"));
        QCOMPARE(RunSettings({"diff", path("a.dat"), path("a.dat")}, unused).code, 0);
        QVERIFY(WriteAll(path("bad.dat"), "not a camera file\r\n"));
        QCOMPARE(RunSettings({"diff", path("a.dat"), path("bad.dat")}, unused).code, 3);
        QCOMPARE(unused.commands, 0);
        // The neighbours just below 0x00C0 and just above 0x00DD have no name, so the named defect
        // rows are bounded there.
        QCOMPARE(EepromWordName(0x00BF), QString());
        QCOMPARE(EepromWordName(0x00DE), QString());
    }

    void diffAgainstTheCamera()
    {
        ModelLine line;
        camerafile::Words words{};
        // The file is made from the camera's own EEPROM, so the first diff against the camera must
        // find every word equal.
        for (int k = 0; k < camerafile::WORDS; ++k)
            words[std::size_t(k)] = line.model.eeprom[std::size_t(k)];
        QVERIFY(WriteAll(path("same.dat"), camerafile::FormatCameraFile(words)));
        const ToolRun same = RunSettings({"diff", path("same.dat"), "camera", "--json"}, line);
        QCOMPARE(same.code, 0);
        QCOMPARE(Json(same.out)[QStringLiteral("words")].toInt(), 1023);
        QCOMPARE(line.commands, 1024); // as backup reads it: every word
        // With camera given first this time, the camera's changed word shows up as the a side of
        // the difference.
        line.model.eeprom[0x00C3] = 0x4321;
        const ToolRun differs = RunSettings({"diff", "camera", path("same.dat"), "--json"}, line);
        QCOMPARE(differs.code, 4);
        const QJsonObject d = Json(differs.out)[QStringLiteral("differences")].toArray().at(0).toObject();
        QCOMPARE(d[QStringLiteral("address")].toInt(), 0x00C3);
        QCOMPARE(d[QStringLiteral("name")].toString(), QStringLiteral("defect row 2B V"));
        QCOMPARE(d[QStringLiteral("a")].toString(), QStringLiteral("4321"));
    }

    // Each row gives the words after the program name and whether ParseSettingsJob accepts them. A
    // row fails when a sub-command or file is missing, when there are too many files, or when an
    // option does not belong to its command.
    void parsing_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<bool>("ok");
        QTest::newRow("save") << QStringList{"profile", "save", "f"} << true;
        QTest::newRow("no sub-command") << QStringList{"profile", "f"} << false;
        QTest::newRow("two files") << QStringList{"profile", "apply", "f", "g"} << false;
        QTest::newRow("dry-run on save") << QStringList{"profile", "save", "f", "--dry-run"} << false;
        QTest::newRow("force on apply") << QStringList{"profile", "apply", "f", "--force"} << false;
        QTest::newRow("include on set") << QStringList{"set", "agc=1", "--include", "title"} << false;
        QTest::newRow("diff one side") << QStringList{"diff", "a.dat"} << false;
        QTest::newRow("diff camera twice") << QStringList{"diff", "camera", "camera"} << false;
        QTest::newRow("diff") << QStringList{"diff", "a.dat", "camera"} << true;
    }

    void parsing()
    {
        QFETCH(QStringList, words);
        QFETCH(bool, ok);
        // The program name is added as the first argument, the way a real command line has it.
        const SettingsJob job = ParseSettingsJob(QStringList{QStringLiteral("h7q8tool")} + words);
        // An empty error string means the job was accepted, so it must match the row's ok column.
        QCOMPARE(job.error.isEmpty(), ok);
    }

    // Two cameras on pseudo-terminals, each command a new process.
    void betweenTwoCamerasOverTheSerialPath()
    {
        Camsim a, b;
        QVERIFY(a.start());
        QVERIFY(b.start());
        // Camera a gets a distinct look and comm-id 44, and camera b gets comm-id 55. The final
        // checks then show that the look moved from a to b while the comm id did not.
        QCOMPARE(RunTool({"set", "agc=2", "gamma=TYPE B", "language=Chinese", "comm-id=44", "--port", a.device}).code, 0);
        QCOMPARE(RunTool({"set", "comm-id=55", "--port", b.device}).code, 0);
        QCOMPARE(RunTool({"profile", "save", path("pty.profile"), "--port", a.device}).code, 0);
        const ToolRun apply = RunTool({"profile", "apply", path("pty.profile"), "--port", b.device});
        QVERIFY2(apply.code == 0, qPrintable(apply.out + apply.err));
        const ToolRun listA = RunTool({"list", "--json", "--port", a.device});
        const ToolRun listB = RunTool({"list", "--json", "--port", b.device});
        // Each map holds key to value as list --json reports it for one camera, so the two cameras
        // can be compared key by key.
        QMap<QString, QJsonValue> va, vb;
        for (const QJsonValue &v : Json(listA.out)[QStringLiteral("settings")].toArray())
            va[v[QStringLiteral("key")].toString()] = v[QStringLiteral("value")];
        for (const QJsonValue &v : Json(listB.out)[QStringLiteral("settings")].toArray())
            vb[v[QStringLiteral("key")].toString()] = v[QStringLiteral("value")];
        const QString text = QString::fromUtf8(ReadAll(path("pty.profile")));
        int keys = 0;
        // Only keys written in the profile are compared. The keys > 50 check makes sure that set
        // really was large, so the loop cannot pass by comparing nothing.
        for (const QString &key : va.keys())
            if (text.contains(QStringLiteral("\n%1 = ").arg(key))) {
                ++keys;
                QVERIFY2(va[key] == vb[key], qPrintable(key));
            }
        QVERIFY(keys > 50);
        QCOMPARE(vb[QStringLiteral("comm-id")].toInt(), 55);
        QCOMPARE(vb[QStringLiteral("gamma")].toString(), QStringLiteral("TYPE B"));
    }
};

// QTEST_GUILESS_MAIN runs the tests without a GUI application, since these tests drive the command
// line only.
QTEST_GUILESS_MAIN(TestProfileCli)
#include "tst_profilecli.moc"
