// The full-length edit binding as the pages use it: PhaseLevel (four
// hexadecimal digits), AlarmNo (two decimal digits), BiasNum and pwm_ref (two
// hexadecimal digits, pwm_ref with a trailing byte). A full-length text sends
// its exact frame once; partial text sends nothing; a value a page load shows
// is never sent back.

#include "support/fixture.h"

#include <QLineEdit>
#include <QTest>

using namespace h7q8;
using namespace h7q8::test;

namespace {

// The window shown and the Easy load answered; the line's record cleared.
void start(Tool &tool)
{
    tool.window->show();
    tool.finishLoad();
    QCOMPARE(tool.seq().TransferStep, 0);
    tool.line->clearWrites();
    tool.dialogs.clear();
}

QList<QByteArray> writes(Tool &tool)
{
    QList<QByteArray> out;
    for (const QByteArray &c : tool.line->commands())
        if (std::uint8_t(c.at(0)) == 0x21)
            out.append(c);
    return out;
}

} // namespace

class TestEditBinding : public QObject
{
    Q_OBJECT

private slots:
    void fullLengthSends_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QStringList>("texts"); // set in turn, as typing or an arrow does
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("error");
        const QString notInteger = QStringLiteral("'%1' is not a valid integer value.");
        QTest::newRow("hex word") << "PhaseLevel" << QStringList{"F", "FF0", "FF01"}
                                  << QStringList{"21 1C 01 FF 01"} << QString();
        QTest::newRow("hex word, lower case") << "PhaseLevel" << QStringList{"0a1b"}
                                              << QStringList{"21 1C 01 0A 1B"} << QString();
        QTest::newRow("hex word, not hex") << "PhaseLevel" << QStringList{"12G4"}
                                           << QStringList{"21 1C 01 FF FF"} << QString();
        QTest::newRow("decimal") << "AlarmNo" << QStringList{"1", "17"} << QStringList{"21 51 11"}
                                 << QString();
        QTest::newRow("decimal, not a number") << "AlarmNo" << QStringList{"x1"} << QStringList{}
                                               << notInteger.arg("x1");
        QTest::newRow("hex byte") << "BiasNum" << QStringList{"3", "3C"} << QStringList{"21 53 3C"}
                                  << QString();
        QTest::newRow("hex byte, not hex") << "BiasNum" << QStringList{"G1"} << QStringList{}
                                           << notInteger.arg("G1");
        QTest::newRow("hex byte and trailing byte") << "pwm_ref" << QStringList{"7", "7F"}
                                                    << QStringList{"21 43 7F 01"} << QString();
    }
    void fullLengthSends()
    {
        QFETCH(QString, edit);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, expected);
        QFETCH(QString, error);
        Tool tool;
        start(tool);
        auto *e = tool.window->findChild<QLineEdit *>(edit);
        QVERIFY(e);
        for (int i = 0; i < texts.size(); ++i) {
            e->setText(texts[i]);
            if (i + 1 < texts.size())
                QVERIFY2(tool.line->frames().isEmpty(), "partial text sends nothing");
        }
        QCOMPARE(tool.line->commands(), CommandList(expected));
        if (!expected.isEmpty())
            QCOMPARE(tool.line->frames().size(), expected.size());
        QCOMPARE(tool.dialogs.texts(), error.isEmpty() ? QStringList{} : QStringList{error});
    }

    // Replies decoded during a load set all four edits to new full-length
    // values; nothing is written back, then or when the load ends.
    void loadShownValuesAreNotSentBack()
    {
        Tool tool;
        tool.window->show();
        QVERIFY(tool.seq().TransferStep != 0);
        tool.feedReply("51 07");
        tool.feedReply("1C 01 12 34");
        tool.feedReply("53 3C");
        tool.feedReply("43 9C");
        QVERIFY(tool.seq().TransferStep != 0);
        QCOMPARE(tool.ctl<QLineEdit>("AlarmNo")->text(), QStringLiteral("07"));
        QCOMPARE(tool.ctl<QLineEdit>("PhaseLevel")->text(), QStringLiteral("1234"));
        QCOMPARE(tool.ctl<QLineEdit>("BiasNum")->text(), QStringLiteral("3C"));
        QCOMPARE(tool.ctl<QLineEdit>("pwm_ref")->text(), QStringLiteral("9C"));
        QVERIFY(writes(tool).isEmpty());
        tool.finishLoad();
        QCOMPARE(tool.seq().TransferStep, 0);
        QVERIFY(writes(tool).isEmpty());
        QVERIFY(tool.dialogs.messages.isEmpty());

        // The same edits still send what the user sets afterwards.
        tool.line->clearWrites();
        tool.ctl<QLineEdit>("AlarmNo")->setText(QStringLiteral("08"));
        tool.answer();
        tool.ctl<QLineEdit>("BiasNum")->setText(QStringLiteral("3D"));
        QCOMPARE(tool.line->commands(), CommandList({"21 51 08", "21 53 3D"}));
    }
};

QTEST_MAIN(TestEditBinding)
#include "tst_editbinding.moc"
