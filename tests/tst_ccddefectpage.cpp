// The CCD Defect page as a technician drives it: the working table read in six
// pages under suppression, the camera's defect search and its finds, and the
// manual editing of the slots with the cursor and the sensor picture.

#include "defects/ccddefectpage.h"
#include "sim/defectcamera.h"
#include "sim/simtransport.h"
#include "support/fixture.h"
#include "ui/controls.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

using namespace h7q8;
using namespace h7q8::test;

namespace {

QByteArray frame(const char *hex)
{
    QByteArray b = Bytes(hex);
    b.resize(14, '\0');
    return b;
}

QByteArray frame(const QString &hex)
{
    return frame(hex.toLatin1().constData());
}

QList<QByteArray> sent(Tool &tool)
{
    return tool.line->commands(14);
}

// The window in service mode with the CCD Defect page loaded; the line's record cleared.
void start(Tool &tool)
{
    tool.window->show();
    tool.finishLoad();
    tool.ctl<QLineEdit>("pwl")->setText(QStringLiteral("wmek"));
    tool.showPage(PageCcdDefect);
    QCOMPARE(tool.line->commands(3).last(), Bytes("31 0A 01"));
    tool.finishLoad();
    QCOMPARE(tool.seq().TransferStep, 0);
    tool.line->clearWrites();
    tool.dialogs.clear();
}

// Feeds a reply with status `status`, then reply bytes 2.. as hex.
void reply(Tool &tool, const char *hex, std::uint8_t status = 0xA0)
{
    QByteArray r;
    r.append(char(status));
    r.append(Bytes(hex));
    r.resize(15, '\0');
    tool.line->feed(BuildReplyFrame(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t *>(r.constData()), 15)));
}

template <class T> T *find(Tool &tool, const QString &name)
{
    return tool.window->findChild<T *>(name);
}

QCheckBox *box(Tool &tool, const QString &name)
{
    return find<QCheckBox>(tool, name);
}

QString edit(Tool &tool, const QString &name)
{
    return find<QLineEdit>(tool, name)->text();
}

// The six pages of a working table: word w = base + w, with V_C = 0x0E05 and H_A = 0xFC12.
QList<QByteArray> tablePages()
{
    QList<QByteArray> pages;
    for (int p = 0; p < 6; ++p) {
        QByteArray data;
        for (int i = 0; i < 5; ++i) {
            const int w = 5 * p + i;
            int value = w % 2 == 0 ? 0x0100 + w : 0x0010 + w;
            if (w == 0)
                value = 0xFC12;
            if (w == 5)
                value = 0x0E05; // V_C
            data.append(char(value >> 8)).append(char(value & 0xFF));
        }
        pages << data;
    }
    return pages;
}

} // namespace

class TestCcdDefectPage : public QObject
{
    Q_OBJECT
private slots:
    // ---- the working table ---------------------------------------------------
    void tableLoadTicksBoxesAndSendsNothingElse()
    {
        Tool tool;
        start(tool);
        QTest::mouseClick(find<QPushButton>(tool, "kizu_load"), Qt::LeftButton);
        QVERIFY(tool.seq().SendSuppressed);
        const QList<QByteArray> pages = tablePages();
        QList<QByteArray> expected;
        for (int p = 0; p < 6; ++p) {
            expected << frame(QStringLiteral("31 3A %1").arg(0x40 + p, 2, 16));
            QCOMPARE(sent(tool), expected);
            QByteArray r("\x3A", 1);
            r.append(char(0x40 + p)).append(pages[p]);
            reply(tool, r.toHex(' ').constData());
        }
        QCOMPARE(sent(tool), expected); // the boxes that changed sent nothing
        QVERIFY(!tool.seq().SendSuppressed);
        QVERIFY(box(tool, "Defect_C")->isChecked());
        QVERIFY(box(tool, "c_fix")->isChecked());
        QVERIFY(box(tool, "c_rev")->isChecked());
        QCOMPARE(edit(tool, "c_y"), QStringLiteral("0005"));
        QCOMPARE(edit(tool, "a_x"), QStringLiteral("0012")); // bits 10-15 dropped
        QCOMPARE(edit(tool, "o_x"), QStringLiteral("011C"));
        QCOMPARE(edit(tool, "o_y"), QStringLiteral("002D"));
        QVERIFY(!box(tool, "Defect_O")->isChecked());
        QVERIFY(!find<QLineEdit>(tool, "a_x")->isEnabled());
        QVERIFY(tool.dialogs.messages.isEmpty());
    }

    void tableLoadRefusedWhileAPageLoadRuns()
    {
        Tool tool;
        start(tool);
        tool.window->ReLoadClick();
        tool.line->clearWrites();
        QTest::mouseClick(find<QPushButton>(tool, "kizu_load"), Qt::LeftButton);
        QVERIFY(sent(tool).isEmpty());
        // The page's own load disables the hidden panel only.
        QVERIFY(!ownEnabled(find<QWidget>(tool, "Panel3")));
        QVERIFY(ownEnabled(find<QWidget>(tool, "Panel9")));
    }

    void errorReplyShowsTheBoxAndStopsTheRead()
    {
        Tool tool;
        start(tool);
        QTest::mouseClick(find<QPushButton>(tool, "kizu_load"), Qt::LeftButton);
        reply(tool, "3A 40 00 01 00 02", 0x15);
        QCOMPARE(tool.dialogs.texts(), QStringList{QStringLiteral(" Error ")});
        QCOMPARE(tool.dialogs.messages.first().caption, QStringLiteral("ERR"));
        QCOMPARE(sent(tool).size(), 1);
        QCOMPARE(edit(tool, "a_x"), QString());
    }

    void cancelReleasesAStuckTableRead()
    {
        Tool tool;
        start(tool);
        QTest::mouseClick(find<QPushButton>(tool, "kizu_load"), Qt::LeftButton);
        reply(tool, "3A 40 00 01 00 02");
        QVERIFY(tool.seq().SendSuppressed); // the reply to page 1 is lost
        QVERIFY(!tool.seq().Trans_chk());
        QTest::mouseClick(find<QPushButton>(tool, "CancelPush"), Qt::LeftButton);
        QVERIFY(!tool.seq().SendSuppressed);
        QVERIFY(tool.seq().Trans_chk());
        tool.line->clearWrites();
        // A late page neither goes on reading nor silences the page again.
        reply(tool, "3A 41 00 05 00 06");
        QVERIFY(sent(tool).isEmpty());
        QVERIFY(!tool.seq().SendSuppressed);
    }
};

QTEST_MAIN(TestCcdDefectPage)
#include "tst_ccddefectpage.moc"
