// The settings profile as plain functions: what it carries, the file it
// writes, what the reader accepts and refuses, and the order of writing.

#include "settings/profile.h"

#include <QTest>

using namespace h7q8::settings;

namespace {

QByteArray Header(const char *extra = "")
{
    return QByteArray("[profile]\nformat = 1\nmodel = H7Q8\n") + extra + "\n[settings]\n";
}

// Setting keys in entry order, used to compare orders.
QStringList Keys(const std::vector<ProfileEntry> &entries)
{
    QStringList keys;
    for (const ProfileEntry &e : entries)
        keys << e.setting->key;
    return keys;
}

// Looks up the setting and parses the value, so every key and value given here must be valid.
// Parse puts the value in canonical form, so awb is written back as AWB.
ProfileEntry Entry(const char *key, const char *value)
{
    const Setting *s = Find(QString::fromLatin1(key));
    QString error;
    return {s, *Parse(*s, QString::fromLatin1(value), error)};
}

} // namespace

class TestProfile : public QObject
{
    Q_OBJECT
private slots:
    void carriesTheLookNotTheUnit()
    {
        QStringList keys;
        // With no groups only the camera's look is carried; per-unit items such as comm, title,
        // motion area, zoom, focus and masks stay out.
        for (const Setting *s : ProfileSettings({}))
            keys << s->key;
        for (const char *own : {"comm-id", "comm-mode", "title", "title-position", "motion-area", "zoom", "focus",
                                "mask1-mode", "mask4-v-end"})
            QVERIFY2(!keys.contains(QLatin1String(own)), own);
        for (const char *look : {"agc", "white-balance", "aes-fix-shutter", "blc", "blc-area", "gamma", "language",
                                 "motion-detection", "color-bar"})
            QVERIFY2(keys.contains(QLatin1String(look)), look);

        QStringList withTitleAndMasks;
        // Named groups add their settings: title brings title, masks brings every mask item, while
        // motion-area and comm-id still stay out.
        for (const Setting *s : ProfileSettings({QStringLiteral("title"), QStringLiteral("masks")}))
            withTitleAndMasks << s->key;
        QVERIFY(withTitleAndMasks.contains(QStringLiteral("title")));
        QVERIFY(withTitleAndMasks.contains(QStringLiteral("mask3-h-end")));
        QVERIFY(!withTitleAndMasks.contains(QStringLiteral("motion-area")));
        QVERIFY(!withTitleAndMasks.contains(QStringLiteral("comm-id")));

        QStringList groups;
        QString error;
        // Group names are trimmed, matched without regard to case and kept once in first-seen
        // order, so "title, MASKS,title" gives title, masks.
        QVERIFY(ParseGroups(QStringLiteral("title, MASKS,title"), groups, error));
        QCOMPARE(groups, (QStringList{"title", "masks"}));
        QVERIFY(!ParseGroups(QStringLiteral("title,comm"), groups, error));
        QVERIFY2(error.contains(QLatin1String("'comm' cannot be included")), qPrintable(error));
    }

    void writesAReadableFile()
    {
        Profile p;
        p.tool = QStringLiteral("0.1.0");
        p.saved = QStringLiteral("2026-12-13T09:50:00Z");
        p.port = QStringLiteral("/dev/ttyUSB0");
        p.cameraId = 3;
        p.included = {QStringLiteral("title")};
        p.entries = {Entry("agc", "5"), Entry("white-balance", "awb"), Entry("h-reverse", "on"),
                     Entry("blc-area", "00183C3C1800"), Entry("title", " DOCK 3")};
        // Header keys come in a fixed order, enumerated values in canonical form, and a title with
        // a leading space is quoted so the space survives reading.
        QCOMPARE(QString::fromUtf8(WriteProfile(p)),
                 QStringLiteral("# h7q8tool settings profile: the camera's look, without its calibration\n"
                                "[profile]\n"
                                "format = 1\n"
                                "tool = 0.1.0\n"
                                "model = H7Q8\n"
                                "saved = 2026-12-13T09:50:00Z\n"
                                "port = /dev/ttyUSB0\n"
                                "camera-id = 3\n"
                                "include = title\n"
                                "\n"
                                "[settings]\n"
                                "agc = 5\n"
                                "white-balance = AWB\n"
                                "h-reverse = on\n"
                                "blc-area = 00183C3C1800\n"
                                "title = \" DOCK 3\"\n"));
        // Reading the written bytes back must give the same camera id, groups, keys and values.
        const ProfileRead back = ReadProfile(WriteProfile(p));
        QVERIFY2(back.profile, qPrintable(back.error));
        QCOMPARE(back.profile->cameraId, 3);
        QCOMPARE(back.profile->included, QStringList{"title"});
        QCOMPARE(Keys(back.profile->entries), Keys(p.entries));
        for (std::size_t k = 0; k < p.entries.size(); ++k)
            QCOMPARE(back.profile->entries[k].value, p.entries[k].value);
    }

    void readerRefusesWhatIsNotAProfile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << QByteArray() << "no [profile] header";
        QTest::newRow("a camera data file") << QByteArray("210C0000ABCD000000000000000000\r\n") << "line 1: not a profile line";
        QTest::newRow("settings before the header") << QByteArray("[settings]\nagc = 1\n") << "line 1: [settings] before";
        QTest::newRow("newer format") << QByteArray("[profile]\nformat = 2\n") << "format 2 is newer";
        QTest::newRow("format not a number") << QByteArray("[profile]\nformat = one\n") << "format 'one' is not a number";
        QTest::newRow("another camera") << QByteArray("[profile]\nformat = 1\nmodel = X9\n") << "a profile of a X9 camera";
        QTest::newRow("value out of range") << Header() + "agc = 3\nsens = 9\n" << "line 7: sens: '9' is not allowed (0 to 8)";
        QTest::newRow("unknown item") << Header() + "gamma = TYPE C\n" << "gamma: 'TYPE C' is not allowed";
        QTest::newRow("key twice") << Header() + "agc = 3\nagc = 4\n" << "line 7: agc is given twice";
        QTest::newRow("a line without =") << Header() + "agc 3\n" << "line 6: not a profile line: 'agc 3'";
        // The explicit length of 22 keeps the embedded NUL byte in the array.
        QTest::newRow("binary") << QByteArray("[profile]\0format = 1\n", 22) << "it is not text";
        // One byte over PROFILE_MAX_BYTES is refused on size alone.
        QTest::newRow("huge") << QByteArray(PROFILE_MAX_BYTES + 1, '#') << "far more than a profile";
        QTest::newRow("group that cannot be included") << Header("include = comm\n") << "'comm' cannot be included";
    }

    void readerRefusesWhatIsNotAProfile()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, reason);
        const ProfileRead read = ReadProfile(file);
        QVERIFY(!read.profile);
        QVERIFY2(read.error.contains(reason), qPrintable(read.error));
    }

    void unknownKeysAreWarningsCommentsAndCrLfAreFine()
    {
        const ProfileRead read = ReadProfile(Header() + "# a comment\r\nagc = 0x7\r\n; another\nlaser = on\n\n"
                                                        "title = \"A\"\n");
        QVERIFY2(read.profile, qPrintable(read.error));
        QCOMPARE(Keys(read.profile->entries), (QStringList{"agc", "title"}));
        QCOMPARE(read.profile->entries[0].value.number, 7);
        QCOMPARE(read.warnings, QStringList{"line 9: unknown setting 'laser' skipped"});
    }

    // A pair's OFF goes before its ON, whatever order the file has; the rest keep theirs.
    void interlockedPairsInAnOrderTheCameraAccepts_data()
    {
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QStringList>("written");
        QTest::newRow("BLC on, PEAK off") << QStringList{"agc=3", "blc=ON", "peak=OFF"}
                                          << QStringList{"peak", "blc", "agc"};
        QTest::newRow("PEAK on, BLC off") << QStringList{"peak=ON", "blc=OFF", "gamma=TYPE B"}
                                          << QStringList{"blc", "peak", "gamma"};
        // aes FIX and alc AUTO form a pair too, so alc is written first.
        QTest::newRow("AES fix, ALC auto") << QStringList{"aes=FIX", "alc=AUTO"} << QStringList{"alc", "aes"};
        // Without a pair the order given is kept.
        QTest::newRow("no pair") << QStringList{"sens=1", "agc=2"} << QStringList{"sens", "agc"};
    }

    void interlockedPairsInAnOrderTheCameraAccepts()
    {
        QFETCH(QStringList, given);
        QFETCH(QStringList, written);
        std::vector<ProfileEntry> entries;
        for (const QString &g : given) {
            // Each item is key=value; the two parts go to Entry, which parses the value.
            const QStringList kv = g.split(QLatin1Char('='));
            entries.push_back(Entry(kv[0].toLatin1().constData(), kv[1].toLatin1().constData()));
        }
        QCOMPARE(Keys(WriteOrder(entries)), written);
    }
};

// Nothing here needs widgets, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestProfile)
#include "tst_profile.moc"
