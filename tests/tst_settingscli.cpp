// list, get, set, press and list-ports: against the simulated camera in-process
// (the exact commands it sees) and against h7q8-camsim over a pseudo-terminal
// in new processes, as a script runs them.

#include "cli/settingscli.h"
#include "link/portinfo.h"
#include "sim/easy2camera.h"
#include "support/cliharness.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace h7q8;
using namespace h7q8::test;

namespace {

// Parses a tool's JSON output. On a parse error it logs the error and the text, and returns an
// empty object, so the comparisons that follow fail with that text in the log.
QJsonObject Json(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        qWarning() << "not JSON:" << error.errorString() << text;
    return doc.object();
}

// Values by key from a --json answer of list or get.
QMap<QString, QJsonValue> Values(const QJsonObject &root)
{
    // Keyed by the "key" field of each element of "settings". A repeated key keeps its last value.
    // A missing "settings" array yields an empty map, and lookups in it then give a null value,
    // whose toInt() is 0.
    QMap<QString, QJsonValue> values;
    for (const QJsonValue &v : root.value(QStringLiteral("settings")).toArray())
        values[v[QStringLiteral("key")].toString()] = v[QStringLiteral("value")];
    return values;
}

// Port source whose ports() answers with whatever the test puts in list. Every path is reported as
// existing and resolves to itself, and no device group or holder is given, so ListPorts only sees
// the entries themselves.
class ListedPorts : public PortSource
{
public:
    QList<PortEntry> list;
    QList<PortEntry> ports() const override { return list; }
    bool exists(const QString &) const override { return true; }
    QString resolve(const QString &path) const override { return path; }
    QString deviceGroup(const QString &) const override { return {}; }
    QString deviceHolder(const QString &) const override { return {}; }
};

} // namespace

// In-process cases run RunSettings against a ModelLine and check the exact command bytes. Exit
// codes seen here: 0 for success, 1 for a line error, 2 for a refusal before anything is sent, and
// 4 for a read-back mismatch.
class TestSettingsCli : public QObject
{
    Q_OBJECT
private slots:
    void listReadsWhatThePagesLoadOneCommandAReply()
    {
        ModelLine line;
        line.model.agc = 7;
        line.model.positionNo = 9;
        // positionNo 9 matters because the mask reads are addressed by the position the camera
        // reports.
        const ToolRun run = RunSettings({"list", "--json"}, line);
        QCOMPARE(run.code, 0);
        // sentCommands(4) shows the first four bytes of each command. The order is the twelve page
        // reads 00 to 0B, one 0C read, the position read, then four mask reads whose last byte is
        // the position (09), then pages 5C, 5D and 5F. Each reply is awaited before the next
        // command is sent.
        QCOMPARE(line.sentCommands(4),
                 (QStringList{"31 60 00 00", "31 60 01 00", "31 60 02 00", "31 60 03 00", "31 60 04 00",
                              "31 60 05 00", "31 60 06 00", "31 60 07 00", "31 60 08 00", "31 60 09 00",
                              "31 60 0A 00", "31 60 0B 00", "31 0C 01 51", "31 52 00 00", "31 57 00 09",
                              "31 57 01 09", "31 57 02 09", "31 57 03 09", "31 5C 00 00", "31 5D 00 00",
                              "31 5F 00 00"}));
        const QJsonObject root = Json(run.out);
        QCOMPARE(root[QStringLiteral("command")].toString(), QStringLiteral("list"));
        QCOMPARE(root[QStringLiteral("camera_id")].toInt(), 1);
        QCOMPARE(root[QStringLiteral("position")].toInt(), 9);
        const QJsonArray settings = root[QStringLiteral("settings")].toArray();
        // Every setting appears exactly once, even though only 21 commands were sent.
        QCOMPARE(settings.size(), 88);
        for (const QJsonValue &s : settings) {
            const QString key = s[QStringLiteral("key")].toString();
            QVERIFY2(!s[QStringLiteral("value")].isNull(), qPrintable(key));
            // Each entry must describe its range: a list of items, a numeric minimum, or the flag
            // or area kind, which take no range.
            QVERIFY2(s[QStringLiteral("items")].isArray() || s[QStringLiteral("min")].isDouble()
                         || s[QStringLiteral("kind")].toString() == QLatin1String("flag")
                         || s[QStringLiteral("kind")].toString() == QLatin1String("area"),
                     qPrintable(key));
        }
        const auto values = Values(root);
        QCOMPARE(values[QStringLiteral("agc")].toInt(), 7);
        QCOMPARE(values[QStringLiteral("white-balance")].toString(), QStringLiteral("AWB"));
        QCOMPARE(values[QStringLiteral("title")].toString(), QStringLiteral("H7Q8 CAMERA"));
        QCOMPARE(values[QStringLiteral("blc-area")].toString(), QStringLiteral("00183C3C1800"));
        QCOMPARE(values[QStringLiteral("h-reverse")].toBool(), false);
        // The list order is fixed: agc is the tenth entry, at index 9.
        const QJsonObject agc = settings.at(9).toObject();
        QCOMPARE(agc[QStringLiteral("key")].toString(), QStringLiteral("agc"));
        QCOMPARE(agc[QStringLiteral("control")].toString(), QStringLiteral("AGCBar"));
        QCOMPARE(agc[QStringLiteral("caption")].toString(), QStringLiteral("AGC"));
        QCOMPARE(agc[QStringLiteral("max")].toInt(), 8);
    }

    void getReadsOnlyWhatTheKeysNeed()
    {
        ModelLine line;
        line.model.positionNo = 4;
        const ToolRun run = RunSettings({"get", "sens", "mask2-mode", "language"}, line);
        QCOMPARE(run.code, 0);
        // Only two of the twelve pages are read. The position read has to come before the mask
        // read, which then ends in the position number 04.
        QCOMPARE(line.sentCommands(4), (QStringList{"31 60 05 00", "31 60 09 00", "31 52 00 00", "31 57 01 04"}));
        const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // One output line per key, in the order the keys were asked.
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines[0].startsWith(QLatin1String("sens ")) && lines[0].contains(QLatin1String(" 2 ")), qPrintable(run.out));
        QVERIFY2(lines[2].contains(QLatin1String("English")), qPrintable(run.out));
    }

    void setWritesInOrderThenReadsBack()
    {
        ModelLine line;
        const ToolRun run = RunSettings({"set", "agc=5", "white-balance=atw", "blc-area=FF0000000000", "--json"}, line);
        QCOMPARE(run.code, 0);
        // Writes go out in the order of the arguments: agc 5 as 21 1A 01 05, "atw" (accepted in
        // lowercase) as wbMode 0, and the area as 21 19 FF. Only then are the two affected pages
        // read back. Bytes past the command's length show as 00.
        QCOMPARE(line.sentCommands(10), (QStringList{"21 1A 01 05 00 00 00 00 00 00", "21 1B 00 00 00 00 00 00 00 00",
                                                    "21 19 FF 00 00 00 00 00 00 00", "31 60 04 00 00 00 00 00 00 00",
                                                    "31 60 05 00 00 00 00 00 00 00"}));
        QCOMPARE(line.model.agc, 5);
        QCOMPARE(line.model.wbMode, 0);
        const QJsonObject root = Json(run.out);
        QCOMPARE(root[QStringLiteral("differing")].toInt(), 0);
        QCOMPARE(root[QStringLiteral("exit_code")].toInt(), 0);
        const QJsonObject first = root[QStringLiteral("settings")].toArray().at(0).toObject();
        QCOMPARE(first[QStringLiteral("key")].toString(), QStringLiteral("agc"));
        QCOMPARE(first[QStringLiteral("value")].toInt(), 5);
        // verified marks that the read-back value matched what was written.
        QCOMPARE(first[QStringLiteral("verified")].toBool(), true);
    }

    void anInterlockedPartnerIsReadBackToo()
    {
        ModelLine line;
        line.model.peak = 0;
        const ToolRun run = RunSettings({"set", "blc=on"}, line);
        QCOMPARE(run.code, 0);
        // Turning blc on changes peak as well, so page 0B is read along with page 06. The output
        // reports the partner's new state.
        QCOMPARE(line.sentCommands(4), (QStringList{"21 18 00 01", "31 60 06 00", "31 60 0B 00"}));
        QCOMPARE(run.out, QStringLiteral("blc = ON (peak now OFF)\n"));
    }

    void setWithoutVerifyReadsNothing()
    {
        ModelLine line;
        const ToolRun run = RunSettings({"set", "gamma=TYPE B", "--no-verify"}, line);
        QCOMPARE(run.code, 0);
        // With --no-verify a single write is the whole exchange, and the output says so.
        QCOMPARE(line.sentCommands(4), QStringList{"21 59 00 01"});
        QCOMPARE(run.out, QStringLiteral("gamma = TYPE B (not read back)\n"));
    }

    void aMaskFieldKeepsTheOthers()
    {
        ModelLine line;
        line.model.positionNo = 3;
        const ToolRun run = RunSettings({"set", "mask1-h-end=99"}, line);
        QCOMPARE(run.code, 0);
        // Read where the camera is, write the whole shape with the one field changed, read back.
        const QStringList sent = line.sentCommands(12);
        const QString readPosition = QStringLiteral("31 52 00 00 00 00 00 00 00 00 00 00");
        const QString readMask = QStringLiteral("31 57 00 03 00 00 00 00 00 00 00 00");
        // In the write, 0x63 is the new h-end (99), the other fields are copied from the read, and
        // the trailing 03 is the position read first.
        QCOMPARE(sent, (QStringList{readPosition, readMask, "21 57 00 00 01 01 00 0A 63 0A 28 03", readPosition,
                                    readMask}));
        // mask(3, 0) is the first mask at position 3, which matches the 00 and 03 bytes of the
        // write.
        QCOMPARE(line.model.part<sim::Easy2Camera>()->mask(3, 0).hEnd, 99);
        QCOMPARE(run.out, QStringLiteral("mask1-h-end = 99\n"));
    }

    void readBackThatDiffersIsAMismatch()
    {
        ModelLine line;
        // Above the optical zoom with digital zoom off: the camera keeps its own top.
        const ToolRun run = RunSettings({"set", "zoom=0x2000"}, line);
        // The write itself succeeds, yet exit code 4 reports that the camera's value differs. The
        // message gives both values in hex.
        QCOMPARE(run.code, 4);
        QCOMPARE(run.out, QStringLiteral("zoom: wrote 0x2000, camera reports 0x18C8\n"));
    }

    void refusedBeforeSending_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("said");
        // Several rows put a valid pair first, so the test shows the whole request is checked
        // before the first write. The messages list the allowed names, ranges or items.
        QTest::newRow("unknown key") << QStringList{"set", "agc=1", "gian=3"} << "unknown setting 'gian'; the settings are: h-reverse";
        QTest::newRow("out of range") << QStringList{"set", "agc=1", "sens=9"} << "sens: '9' is not allowed (0 to 8)";
        QTest::newRow("unknown item") << QStringList{"set", "white-balance=auto"} << "white-balance: 'auto' is not allowed (ATW, AWB)";
        QTest::newRow("no value") << QStringList{"set", "agc"} << "'agc' is not KEY=VALUE";
        QTest::newRow("get unknown") << QStringList{"get", "agc", "nope"} << "unknown setting 'nope'";
        QTest::newRow("unknown action") << QStringList{"press", "fire"} << "name one action: rev-save";
        // 65 is one past the 64 positions the message allows.
        QTest::newRow("position out of range") << QStringList{"press", "position-save", "65"} << "position-save takes a position from 1 to 64";
    }

    void refusedBeforeSending()
    {
        QFETCH(QStringList, words);
        QFETCH(QString, said);
        ModelLine line;
        const ToolRun run = RunSettings(words, line);
        QCOMPARE(run.code, 2);
        QVERIFY2(run.out.contains(said), qPrintable(run.out));
        // Zero commands proves the refusal happened before the line was used at all.
        QCOMPARE(line.commands, 0);
    }

    void parsingRefusals_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::newRow("set without pairs") << QStringList{"set"};
        QTest::newRow("get without keys") << QStringList{"get", "--json"};
        QTest::newRow("list with a word") << QStringList{"list", "agc"};
        QTest::newRow("no-verify on get") << QStringList{"get", "agc", "--no-verify"};
        QTest::newRow("port and simulate") << QStringList{"list", "--simulate", "--port", "/dev/ttyUSB0"};
        QTest::newRow("bad id") << QStringList{"list", "--id", "300"};
    }

    void parsingRefusals()
    {
        QFETCH(QStringList, words);
        // The program name is prepended, so ParseSettingsJob sees the words in argv order.
        const SettingsJob job = ParseSettingsJob(QStringList{QStringLiteral("h7q8tool")} + words);
        // Only the presence of an error is checked, not its text.
        QVERIFY(!job.error.isEmpty());
    }

    void refusedWriteIsALineError()
    {
        ModelLine line;
        line.model.faults.errorReplies = true;
        // With errorReplies every command gets an error reply, so the first write, agc, is
        // refused.
        const ToolRun run = RunSettings({"set", "agc=5", "sens=1"}, line);
        QCOMPARE(run.code, 1);
        // The message names the refused command's bytes and how many of the requested settings
        // were written.
        QVERIFY2(run.out.startsWith(QLatin1String("set failed: command 21 1A 01 05: ")), qPrintable(run.out));
        QVERIFY2(run.out.contains(QLatin1String("(0 of 2 settings written)")), qPrintable(run.out));
        QCOMPARE(line.commands, 1); // a refusal is final: no retry, nothing after it
    }

    void lostReplyIsAskedForAgain()
    {
        ModelLine line;
        // Only the first reply is dropped. The same read is then sent again and answered, so the
        // run still succeeds, and stderr counts the late reply.
        line.lose = [](int n) { return n == 1; };
        const ToolRun run = RunSettings({"get", "agc", "--timeout", "100"}, line);
        QCOMPARE(run.code, 0);
        QCOMPARE(line.sentCommands(3), (QStringList{"31 60 05", "31 60 05"}));
        QVERIFY2(run.err.contains(QLatin1String("1 replies did not come in time")), qPrintable(run.err));

        ModelLine dead;
        dead.lose = [](int) { return true; };
        // Every reply is dropped. With --retries 1 the first page read is tried twice, then the
        // run gives up with exit code 1 and sends nothing more.
        const ToolRun failed = RunSettings({"list", "--timeout", "50", "--retries", "1", "--json"}, dead);
        QCOMPARE(failed.code, 1);
        QCOMPARE(dead.commands, 2);
        // Even a failed list prints JSON, carrying its exit code.
        QCOMPARE(Json(failed.out)[QStringLiteral("exit_code")].toInt(), 1);
    }

    void pressSendsTheButtonsCommand_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("command");
        // position-load uses 31 rather than 21 like the other buttons, and the position number is
        // its last byte: 12 becomes 0C.
        QTest::newRow("rev-save") << QStringList{"press", "rev-save"} << "21 1D 06";
        QTest::newRow("one-push-wb") << QStringList{"press", "one-push-wb"} << "21 1B 04";
        QTest::newRow("one-push-af") << QStringList{"press", "one-push-af"} << "21 45 03";
        QTest::newRow("preset-enter") << QStringList{"press", "preset-enter"} << "21 20 00";
        QTest::newRow("position-save") << QStringList{"press", "position-save", "12"} << "21 52 01 0C";
        QTest::newRow("position-load") << QStringList{"press", "position-load", "7"} << "31 52 01 07";
    }

    void pressSendsTheButtonsCommand()
    {
        QFETCH(QStringList, words);
        QFETCH(QString, command);
        ModelLine line;
        const ToolRun run = RunSettings(words, line);
        QCOMPARE(run.code, 0);
        // The byte count comes from the text length. "21 1D 06" has 8 characters, so (8 + 1) / 3
        // gives 3 bytes; "21 52 01 0C" has 11, giving 4.
        QCOMPARE(line.sentCommands(int(command.size() + 1) / 3), QStringList{command});
    }

    void listPortsAsTheChooserLists()
    {
        ListedPorts ports;
        PortEntry usb;
        usb.device = QStringLiteral("/dev/ttyUSB0");
        usb.byId = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0");
        usb.description = QStringLiteral("FT232R USB UART");
        usb.manufacturer = QStringLiteral("FTDI");
        usb.serialNumber = QStringLiteral("A1");
        usb.usb = true;
        ports.list = {usb};
        // Only the parsed job is needed here; ListPorts takes the port source and output stream
        // directly.
        SettingsJob job = ParseSettingsJob({"h7q8tool", "list-ports", "--json"});
        QString text;
        QTextStream out(&text);
        QCOMPARE(ListPorts(job, ports, out), 0);
        const QJsonObject port = Json(text)[QStringLiteral("ports")].toArray().at(0).toObject();
        QCOMPARE(port[QStringLiteral("device")].toString(), usb.device);
        // byId is reported as stable_name.
        QCOMPARE(port[QStringLiteral("stable_name")].toString(), usb.byId);
        QCOMPARE(port[QStringLiteral("serial_number")].toString(), QStringLiteral("A1"));
        job.json = false;
        text.clear();
        ListPorts(job, ports, out);
        // In plain text each line starts with the stable name followed by a tab.
        QVERIFY2(text.startsWith(usb.byId + QLatin1Char('\t')), qPrintable(text));
    }

    // Over the real serial path, each command a new process with no display.
    void setOfEachKindThenGetInANewProcess()
    {
        Camsim camsim;
        // The device is a pseudo-terminal. Each RunTool below is its own process on that device,
        // so values found later were kept by the simulator, not by the tool.
        QVERIFY(camsim.start());
        const QStringList port{"--port", camsim.device};
        // One setting of each kind: an item, a number given in hex, a flag, an area in hex, text
        // with a space, and a single mask field.
        const ToolRun set = RunTool(QStringList{"set", "white-balance=ATW", "agc=0x6", "h-reverse=on",
                                                "motion-area=0102040810FF", "title=DOCK 3", "mask3-v-end=77"}
                                    + port);
        QVERIFY2(set.code == 0, qPrintable(set.out + set.err));
        const ToolRun get = RunTool(QStringList{"get", "white-balance", "agc", "h-reverse", "motion-area", "title",
                                                "mask3-v-end", "--json"}
                                    + port);
        QVERIFY2(get.code == 0, qPrintable(get.out + get.err));
        const auto values = Values(Json(get.out));
        QCOMPARE(values[QStringLiteral("white-balance")].toString(), QStringLiteral("ATW"));
        // The hex 0x6 reads back as the number 6.
        QCOMPARE(values[QStringLiteral("agc")].toInt(), 6);
        QCOMPARE(values[QStringLiteral("h-reverse")].toBool(), true);
        QCOMPARE(values[QStringLiteral("motion-area")].toString(), QStringLiteral("0102040810FF"));
        QCOMPARE(values[QStringLiteral("title")].toString(), QStringLiteral("DOCK 3"));
        QCOMPARE(values[QStringLiteral("mask3-v-end")].toInt(), 77);

        const ToolRun list = RunTool(QStringList{"list"} + port);
        QCOMPARE(list.code, 0);
        // Plain list prints one line per setting, 88 in all.
        QCOMPARE(list.out.count(QLatin1Char('\n')), 88);
    }

    void everyVerbHasHelpWithAnExample()
    {
        // Each verb's help must begin with its usage line and, except for list-ports, show an
        // example indented by two spaces.
        for (const char *verb : {"list", "get", "set", "press", "list-ports"}) {
            const ToolRun run = RunTool({QString::fromLatin1(verb), "--help"});
            QCOMPARE(run.code, 0);
            QVERIFY2(run.out.startsWith(QStringLiteral("Usage: h7q8tool %1").arg(QLatin1String(verb))), qPrintable(run.out));
            QVERIFY2(run.out.contains(QStringLiteral("  h7q8tool %1").arg(QLatin1String(verb)))
                         || QLatin1String(verb) == QLatin1String("list-ports"),
                     qPrintable(run.out));
        }
        // Conflicting options give exit code 2, with the message on stderr.
        const ToolRun bad = RunTool({"set", "agc=1", "--simulate", "--port", "x"});
        QCOMPARE(bad.code, 2);
        QVERIFY(bad.err.contains(QLatin1String("--port and --simulate exclude each other")));
    }
};

// Runs the tests with a console application, without a GUI.
QTEST_GUILESS_MAIN(TestSettingsCli)
#include "tst_settingscli.moc"
