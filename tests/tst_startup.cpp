// The command line of h7q8tool.

#include "app/startup.h"

#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <unistd.h>
#include <vector>

using namespace h7q8;

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void options_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("simulate");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("faults");
        QTest::addColumn<bool>("help");
        QTest::addColumn<bool>("error");
        QTest::newRow("none: port 1") << QStringList{} << false << "" << "" << false << false;
        QTest::newRow("port") << QStringList{"--port", "/dev/ttyUSB0"} << false << "/dev/ttyUSB0" << "" << false << false;
        QTest::newRow("port=") << QStringList{"--port=/dev/pts/3"} << false << "/dev/pts/3" << "" << false << false;
        QTest::newRow("simulate with faults") << QStringList{"--simulate", "--fault", "error,lost"} << true << ""
                                              << "error,lost" << false << false;
        QTest::newRow("help") << QStringList{"--help"} << false << "" << "" << true << false;
        QTest::newRow("port without value") << QStringList{"--port"} << false << "" << "" << false << true;
        QTest::newRow("empty port") << QStringList{"--port", ""} << false << "" << "" << false << true;
        QTest::newRow("empty port=") << QStringList{"--port="} << false << "" << "" << false << true;
        QTest::newRow("blank port") << QStringList{"--port", "  "} << false << "  " << "" << false << true;
        QTest::newRow("empty port after a good one") << QStringList{"--port", "/dev/ttyS1", "--port="} << false << ""
                                                     << "" << false << true;
        QTest::newRow("unknown") << QStringList{"--speed", "9600"} << false << "" << "" << false << true;
        QTest::newRow("fault without simulate") << QStringList{"--fault", "crc"} << false << "" << "crc" << false << true;
    }
    void options()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, simulate);
        QFETCH(QString, device);
        QFETCH(QString, faults);
        QFETCH(bool, help);
        QFETCH(bool, error);
        args.prepend(QStringLiteral("h7q8tool"));
        const ToolOptions o = ParseToolOptions(args);
        QCOMPARE(o.simulate, simulate);
        QCOMPARE(o.device, device);
        QCOMPARE(o.faults, faults);
        QCOMPARE(o.help, help);
        QCOMPARE(!o.error.isEmpty(), error);
    }

    void emptyPortIsAUsageError_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("--port \"\"") << QStringList{"--port", ""};
        QTest::newRow("--port=") << QStringList{"--port="};
    }
    void emptyPortIsAUsageError()
    {
        // Exit 2 with the usage text, before any display or port is opened.
        QFETCH(QStringList, args);
        args.prepend(QStringLiteral("h7q8tool"));
        std::vector<QByteArray> bytes;
        std::vector<char *> argv;
        for (const QString &a : args)
            bytes.push_back(a.toLocal8Bit());
        for (QByteArray &b : bytes)
            argv.push_back(b.data());
        argv.push_back(nullptr);
        int argc = int(args.size());
        QTemporaryFile capture;
        QVERIFY(capture.open());
        std::fflush(stderr);
        const int saved = ::dup(2);
        ::dup2(capture.handle(), 2);
        const int rc = RunTool(argc, argv.data());
        std::fflush(stderr);
        ::dup2(saved, 2);
        ::close(saved);
        QCOMPARE(rc, 2);
        capture.seek(0);
        const QString said = QString::fromLocal8Bit(capture.readAll());
        QVERIFY2(said.contains(QStringLiteral("--port needs a device")), qPrintable(said));
        QVERIFY2(said.contains(ToolUsage()), qPrintable(said));
    }

    void usageListsEveryOption()
    {
        for (const char *option : {"--port", "--simulate", "--fault", "--help"})
            QVERIFY2(ToolUsage().contains(QLatin1String(option)), option);
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
