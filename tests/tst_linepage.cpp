// The Line page as a technician on the production line drives it: its
// controls, its load, the iris bias value and its arrows, and the iris and
// lens adjustment procedures step by step on the camera's echoes, against a
// fake line and against the simulated camera answered one reply at a time.

#include "pages/linepage.h"
#include "sim/cameramodel.h"
#include "sim/linecamera.h"
#include "support/fixture.h"
#include "ui/controls.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace h7q8;
using namespace h7q8::test;

namespace {

// Sets the pwl edit's text directly, with no key clicks; callers do this after the first load and
// before the Line page is shown.
void enterServiceMode(QWidget &window)
{
    window.findChild<QLineEdit *>(QStringLiteral("pwl"))->setText(QStringLiteral("wmek"));
}

// The window in service mode with the Line page shown and loaded (bias 0x20,
// language 0); the line's record cleared.
void start(Tool &tool)
{
    // Showing the window and finishing its load comes first, so that the Line page's own load is
    // the one whose reads are answered below.
    tool.window->show();
    tool.finishLoad();
    enterServiceMode(*tool.window);
    tool.showPage(PageLine);
    QCOMPARE(tool.ctl<QTabWidget>("PageControl1")->currentIndex(), int(PageLine));
    // The page's load has begun when its first read, 31 0A 01, is the latest three-byte command on
    // the line.
    QCOMPARE(tool.line->commands(3).last(), Bytes("31 0A 01"));
    // The four answers follow the four reads the load sends (see
    // loadReadsRegistersBiasAndLanguage): two register reads, then 0x53, whose reply puts bias
    // 0x20 in BiasNum, and 0x5B, whose reply selects language 0.
    tool.answer({0x40, 0x00});
    tool.answer({0x00, 0x00});
    tool.feedReply("53 20");
    tool.feedReply("5B 00 00");
    // TransferStep at 0 marks the load as finished; stepsWaitWhileALoadRuns takes a nonzero value
    // as a load still running.
    QCOMPARE(tool.seq().TransferStep, 0);
    // Clearing here makes commands(14) and the dialog list in every test show only what its own
    // clicks and echoes cause.
    tool.line->clearWrites();
    tool.dialogs.clear();
}

// A failing QVERIFY returns from this helper only, so the calling test is marked failed but goes
// on to its next line.
void click(QAbstractButton *b)
{
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Which of the page's controls are enabled in their own right. `bias` is 1
// when BiasNum and BiasSpinButton are both enabled, 0 when both are disabled
// and 2 when they disagree.
struct Phase {
    // Each flag is ownEnabled of IRISAdjustSet, IRISAdjustExit and AdjustGo, in that order.
    bool set, exit, go;
    int bias;
};

// Phases are compared as text, so a failing COMPARE_PHASE prints both sides in full and shows
// which control differs.
QString describe(const Phase &p)
{
    return QStringLiteral("Set %1, Exit %2, Adjust Go %3, bias %4")
        .arg(p.set).arg(p.exit).arg(p.go).arg(p.bias);
}

// A template, so that it reads both Tool and SimTool, which each expose a window; the `template`
// keyword is needed because the window's type depends on W. For example, BiasNum enabled with
// BiasSpinButton disabled gives bias 2.
template <class W> Phase phaseOf(const W &tool)
{
    auto own = [&](const char *name) {
        return ownEnabled(tool.window->template findChild<QWidget *>(QString::fromLatin1(name)));
    };
    const bool value = own("BiasNum"), arrows = own("BiasSpinButton");
    return {own("IRISAdjustSet"), own("IRISAdjustExit"), own("AdjustGo"),
            value == arrows ? int(value) : 2};
}

// Before any step: Set and Adjust Go can be clicked, while Exit and the bias controls are locked.
constexpr Phase IDLE{true, false, true, 0};
// After Set, until the echo of 21 48 03 00 arrives.
constexpr Phase IRIS_WAIT{false, false, true, 0};
// Inside iris adjustment: only Exit and the bias controls are usable. The page stays in this phase
// after Exit is clicked, until the echo of 21 48 03 01.
constexpr Phase IRIS_ACTIVE{false, true, false, 1};
// After Adjust Go, until the kind 6 echo; Set remains enabled.
constexpr Phase LENS_WAIT{true, false, false, 0};
// From the kind 6 echo to the echo of 21 45 04 01, everything is locked.
constexpr Phase LENS_RUNNING{false, false, false, 0};

// Takes Phase values on both sides and compares their descriptions.
#define COMPARE_PHASE(actual, expected) QCOMPARE(describe(actual), describe(expected))

// A camera that answers only when asked: every frame the tool writes is kept,
// and the simulated camera's answers wait until deliver(), so that a test sees
// the window between one echo and the next.
class SteppedCamera : public Transport
{
    Q_OBJECT
public:
    // Ignores the port name and the number, and always opens.
    bool open(const QString &, int) override { return m_open = true; }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    // The model answers at once, but its reply is only held, so the tool sees nothing until
    // deliver(). The model's state, such as irisAdjusting, therefore changes before the page gets
    // the echo.
    bool write(const QByteArray &bytes) override
    {
        writes.append(bytes);
        m_held.append(model.receive(bytes));
        return true;
    }
    // DSR always reads as set.
    bool dsr() const override { return true; }
    QString errorString() const override { return QStringLiteral("stepped camera"); }

    // Delivers the answers held so far; false when there were none.
    bool deliver()
    {
        // A false result is how answerAll and the tests recognise that the echoes asked for
        // nothing more.
        if (m_held.isEmpty())
            return false;
        // The held bytes are taken and cleared before the emit. Anything the tool writes while
        // handling them is therefore held for the next deliver() rather than wiped by a clear made
        // afterwards.
        const QByteArray bytes = m_held;
        m_held.clear();
        emit bytesArrived(bytes);
        return true;
    }
    // Command bytes 1..14 of every frame written.
    QList<QByteArray> commands() const
    {
        QList<QByteArray> out;
        const QByteArray all = writes.join();
        for (qsizetype at = 0; at + 19 <= all.size(); at += 19)
            out << all.mid(at + 1, 14);
        return out;
    }

    // Tests reach the camera's state through this model, such as biasNumber, digitalZoom and the
    // LineCamera part.
    sim::CameraModel model;
    // Raw frames in the order they were written; the constructor clears them once setup is done.
    QList<QByteArray> writes;

private:
    bool m_open = false;
    QByteArray m_held;
};

struct SimTool {
    SimTool()
    {
        // Loads on show, enters service mode, then switches the tab directly and answers the Line
        // page's load. The model's bias 0x20 is what BiasNum shows afterwards.
        camera = new SteppedCamera;
        window = std::make_unique<TFH7Q3>(camera, QStringLiteral("stepped camera"), &dialogs);
        window->show();
        answerAll();
        enterServiceMode(*window);
        window->findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(PageLine);
        answerAll();
        // Clearing the writes makes commands() start at the test's first click.
        camera->writes.clear();
    }
    // Delivers answers until the camera has nothing more to say.
    void answerAll()
    {
        // The guard of 64 deliveries stops the loop even if tool and camera kept answering each
        // other forever; an empty hold ends it sooner.
        for (int guard = 0; guard < 64 && camera->deliver(); ++guard) {
        }
    }
    template <class T> T *ctl(const char *name) const
    {
        return window->findChild<T *>(QString::fromLatin1(name));
    }
    // The part is dereferenced without a check, so the model must contain a LineCamera.
    sim::LineCamera &line() const { return *camera->model.part<sim::LineCamera>(); }

    // The window gets this object's address, and tests read its messages.
    ScriptedDialogs dialogs;
    SteppedCamera *camera;
    // Declared after dialogs, so the window is destroyed first, while the dialogs it points to
    // still exist.
    std::unique_ptr<TFH7Q3> window;
};

} // namespace

class TestLinePage : public QObject
{
    Q_OBJECT
private slots:
    // The states are those of a fresh window with no load run. They match IDLE: Exit and both bias
    // controls are disabled.
    void controlsWithTheirCaptionsAndStates_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("IRISAdjust") << "IRISAdjust" << "IRIS Adjust" << true;
        QTest::newRow("Bias") << "Bias" << "Bias" << true;
        QTest::newRow("LensAdjust") << "LensAdjust" << "Lens Adjust" << true;
        QTest::newRow("IRISAdjustSet") << "IRISAdjustSet" << "Set" << true;
        QTest::newRow("IRISAdjustExit") << "IRISAdjustExit" << "Exit" << false;
        QTest::newRow("AdjustGo") << "AdjustGo" << "Adjust Go" << true;
        QTest::newRow("BiasNum") << "BiasNum" << "" << false;
        QTest::newRow("BiasSpinButton") << "BiasSpinButton" << "" << false;
    }
    void controlsWithTheirCaptionsAndStates()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(bool, enabled);
        Tool tool;
        auto *panel5 = tool.ctl<QWidget>("Panel5");
        QVERIFY(panel5);
        // Panel5 must sit directly on TabSheet4, the sheet that holds the Line page.
        QCOMPARE(panel5->parentWidget()->objectName(), QStringLiteral("TabSheet4"));
        auto *w = panel5->findChild<QWidget *>(name);
        QVERIFY2(w, qPrintable(name));
        QCOMPARE(ownEnabled(w), enabled);
        // The caption is checked according to the widget's type. BiasNum is checked instead for a
        // length limit of two characters, one byte in hex. Any widget that is none of these must
        // be a SpinButton, and its empty caption goes unused.
        if (auto *g = qobject_cast<QGroupBox *>(w))
            QCOMPARE(g->title(), caption);
        else if (auto *b = qobject_cast<QPushButton *>(w))
            QCOMPARE(b->text(), caption);
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            QCOMPARE(e->maxLength(), 2);
        else
            QVERIFY(qobject_cast<SpinButton *>(w));
    }

    void controlsSitInTheirGroups()
    {
        Tool tool;
        auto *iris = tool.ctl<QWidget>("IRISAdjust");
        // The bias controls and both iris buttons must lie somewhere inside the IRISAdjust group.
        for (const char *name : {"Bias", "BiasNum", "BiasSpinButton", "IRISAdjustSet", "IRISAdjustExit"})
            QVERIFY2(iris->findChild<QWidget *>(QString::fromLatin1(name)), name);
        // BiasNum must also lie inside the Bias group, which itself sits in IRISAdjust.
        QVERIFY(tool.ctl<QWidget>("Bias")->findChild<QLineEdit *>(QStringLiteral("BiasNum")));
        QVERIFY(tool.ctl<QWidget>("LensAdjust")->findChild<QPushButton *>(QStringLiteral("AdjustGo")));
        QCOMPARE(tool.ctl<QTabWidget>("PageControl1")->tabText(PageLine), QStringLiteral("Line"));
    }

    void loadReadsRegistersBiasAndLanguage()
    {
        Tool tool;
        tool.window->show();
        tool.finishLoad();
        enterServiceMode(*tool.window);
        // Clearing before the page is shown leaves only the page's load on the line.
        tool.line->clearWrites();
        tool.showPage(PageLine);
        // The panel stays disabled while the load runs, and is re-enabled once the last reply
        // comes in.
        QVERIFY(!tool.ctl<QWidget>("Panel5")->isEnabled());
        tool.answer({0x40, 0x00});
        tool.answer({0x00, 0x00});
        // The second reply byte, 0x3C, appears in BiasNum as the hex text "3C".
        tool.feedReply("53 3C");
        // The third byte, 02, selects item 2 of langu_sel.
        tool.feedReply("5B 00 02");
        QCOMPARE(tool.seq().TransferStep, 0);
        // The four reads go out in this order. In every frame these tests compare, CommandFrame's
        // last argument equals the number of command bytes.
        QCOMPARE(tool.line->commands(14),
                 CommandList({"31 0A 01", "31 0A 40", "31 53", "31 5B"}));
        QCOMPARE(tool.line->frames().at(2), CommandFrame({0x31, 0x53}, 1, 2));
        QCOMPARE(tool.ctl<QLineEdit>("BiasNum")->text(), QStringLiteral("3C"));
        QCOMPARE(tool.ctl<RadioGroup>("langu_sel")->itemIndex(), 2);
        QVERIFY(tool.ctl<QWidget>("Panel5")->isEnabled());
        // The bias the load showed is not sent back.
        QCOMPARE(tool.line->commands(14).size(), 4);
    }

    // BiasStep moves the opposite way to its arrow: down adds one and up subtracts one. The result
    // is clamped to 00..FF, so down at FF and up at 00 stay put, and 0F down carries to 10.
    void biasSteps_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("down");
        QTest::addColumn<int>("expected");
        QTest::newRow("down counts up") << 0x0A << true << 0x0B;
        QTest::newRow("up counts down") << 0x0A << false << 0x09;
        QTest::newRow("down at FF stays") << 0xFF << true << 0xFF;
        QTest::newRow("up at 00 stays") << 0x00 << false << 0x00;
        QTest::newRow("down at 00") << 0x00 << true << 0x01;
        QTest::newRow("up at FF") << 0xFF << false << 0xFE;
        QTest::newRow("down at 0F carries") << 0x0F << true << 0x10;
    }
    void biasSteps()
    {
        QFETCH(int, value);
        QFETCH(bool, down);
        QFETCH(int, expected);
        // The int row value is narrowed to one byte, the range BiasStep works in.
        QCOMPARE(int(BiasStep(std::uint8_t(value), down)), expected);
    }

    // A step at a limit sends nothing. Any other step sends 21 53 followed by the new byte, so 9F
    // down gives A0 across the hex digit.
    void biasArrowsInIrisAdjustment_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("down");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("down at FF keeps FF") << "FF" << true << "FF" << QStringList{};
        QTest::newRow("up at 00 keeps 00") << "00" << false << "00" << QStringList{};
        QTest::newRow("down at 0A gives 0B") << "0A" << true << "0B" << QStringList{"21 53 0B"};
        QTest::newRow("up at 0A gives 09") << "0A" << false << "09" << QStringList{"21 53 09"};
        QTest::newRow("up at FF gives FE") << "FF" << false << "FE" << QStringList{"21 53 FE"};
        QTest::newRow("down at 9F gives A0") << "9F" << true << "A0" << QStringList{"21 53 A0"};
    }
    void biasArrowsInIrisAdjustment()
    {
        QFETCH(QString, shown);
        QFETCH(bool, down);
        QFETCH(QString, after);
        QFETCH(QStringList, sent);
        Tool tool;
        start(tool);
        click(tool.ctl<QPushButton>("IRISAdjustSet"));
        tool.answer();          // digital zoom off: enters iris adjustment
        // With this echo the page reaches IRIS_ACTIVE, the only phase with the arrows enabled.
        tool.feedReply("48 03 00"); // entered
        COMPARE_PHASE(phaseOf(tool), IRIS_ACTIVE);
        auto *bias = tool.ctl<QLineEdit>("BiasNum");
        // Typing two digits over the selection is itself a complete bias entry and sends a write
        // (see biasSendsOnTheSecondDigit). The line is therefore cleared afterwards, so only the
        // arrow's write is compared.
        bias->selectAll();
        QTest::keyClicks(bias, shown);
        QCOMPARE(bias->text(), shown);
        tool.line->clearWrites();

        auto *spin = tool.ctl<SpinButton>("BiasSpinButton");
        click(down ? spin->downButton() : spin->upButton());
        QCOMPARE(bias->text(), after);
        QCOMPARE(tool.line->commands(14), CommandList(sent));
        // Neither clamping nor stepping shows a message box.
        QVERIFY(tool.dialogs.messages.isEmpty());
    }

    void biasSendsOnTheSecondDigit()
    {
        Tool tool;
        start(tool);
        click(tool.ctl<QPushButton>("IRISAdjustSet"));
        tool.answer();
        tool.feedReply("48 03 00");
        tool.line->clearWrites();
        auto *bias = tool.ctl<QLineEdit>("BiasNum");
        bias->setFocus();
        bias->selectAll();
        // Backspace empties the field, so the next key is a lone first digit.
        QTest::keyClick(bias, Qt::Key_Backspace);
        QTest::keyClicks(bias, "a");
        // One digit is not yet a value, so nothing is sent.
        QVERIFY(tool.line->writes.isEmpty());
        // The second digit completes the byte. Lower-case "a" is accepted, and 0xA5 is written.
        QTest::keyClicks(bias, "5");
        QCOMPARE(tool.line->commands(14), CommandList({"21 53 A5"}));
        QCOMPARE(tool.line->frames().first(), CommandFrame({0x21, 0x53, 0xA5}, 1, 3));
        // Its echo changes nothing and sends nothing.
        tool.answer();
        QCOMPARE(tool.line->commands(14).size(), 1);
        COMPARE_PHASE(phaseOf(tool), IRIS_ACTIVE);
    }

    void biasTakesOnlyHexadecimalDigits()
    {
        Tool tool;
        start(tool);
        click(tool.ctl<QPushButton>("IRISAdjustSet"));
        tool.answer();
        tool.feedReply("48 03 00");
        tool.line->clearWrites();
        auto *bias = tool.ctl<QLineEdit>("BiasNum");
        bias->selectAll();
        QTest::keyClick(bias, Qt::Key_Backspace);
        // "G" is dropped as it is typed and "7" is kept; being a single digit, it sends nothing.
        QTest::keyClicks(bias, "G7");
        QCOMPARE(bias->text(), QStringLiteral("7"));
        QVERIFY(tool.line->writes.isEmpty());
    }

    void biasThatIsNotANumberIsNotSent()
    {
        Tool tool;
        start(tool);
        click(tool.ctl<QPushButton>("IRISAdjustSet"));
        tool.answer();
        tool.feedReply("48 03 00");
        tool.line->clearWrites();
        auto *bias = tool.ctl<QLineEdit>("BiasNum");
        // setText skips the key filter. The text change then reports the bad value in a box and
        // writes nothing.
        bias->setText(QStringLiteral("Z1"));
        QVERIFY(tool.line->writes.isEmpty());
        QCOMPARE(tool.dialogs.texts(), QStringList{QStringLiteral("'Z1' is not a valid integer value.")});
        tool.dialogs.clear();
        auto *spin = tool.ctl<SpinButton>("BiasSpinButton");
        // Each arrow click on unparsable text leaves the text as it is and shows one more box, so
        // two clicks give two messages.
        click(spin->downButton());
        click(spin->upButton());
        QCOMPARE(bias->text(), QStringLiteral("Z1"));
        QVERIFY(tool.line->writes.isEmpty());
        QCOMPARE(tool.dialogs.messages.size(), 2);
    }

    void wholeIrisAdjustmentOnEchoes()
    {
        Tool tool;
        start(tool);
        COMPARE_PHASE(phaseOf(tool), IDLE);

        // Set does not enter iris adjustment directly. It first sends the kind 6 frame 21 45 06
        // 00.
        click(tool.ctl<QPushButton>("IRISAdjustSet"));
        QCOMPARE(tool.line->commands(14), CommandList({"21 45 06 00"}));
        QCOMPARE(tool.line->frames().last(), CommandFrame({0x21, 0x45, 0x06, 0x00}, 1, 4));
        COMPARE_PHASE(phaseOf(tool), IRIS_WAIT);

        tool.answer(); // kind 6 after a write on the Line page
        QCOMPARE(tool.line->commands(14), CommandList({"21 45 06 00", "21 48 03 00"}));
        QCOMPARE(tool.line->frames().last(), CommandFrame({0x21, 0x48, 0x03, 0x00}, 1, 4));
        COMPARE_PHASE(phaseOf(tool), IRIS_WAIT);

        // Only the echo of the entry moves the page to IRIS_ACTIVE, and the echo sends nothing
        // further.
        tool.feedReply("48 03 00");
        COMPARE_PHASE(phaseOf(tool), IRIS_ACTIVE);
        QCOMPARE(tool.line->commands(14).size(), 2);

        // While it lasts a lens adjustment cannot start.
        click(tool.ctl<QPushButton>("AdjustGo"));
        QCOMPARE(tool.line->commands(14).size(), 2);

        // Exit sends the leave step at once, but the controls stay as they are until its echo.
        click(tool.ctl<QPushButton>("IRISAdjustExit"));
        QCOMPARE(tool.line->commands(14), CommandList({"21 45 06 00", "21 48 03 00", "21 48 03 01"}));
        QCOMPARE(tool.line->frames().last(), CommandFrame({0x21, 0x48, 0x03, 0x01}, 1, 4));
        COMPARE_PHASE(phaseOf(tool), IRIS_ACTIVE);

        tool.feedReply("48 03 01");
        COMPARE_PHASE(phaseOf(tool), IDLE);
        QCOMPARE(tool.line->commands(14).size(), 3);
        QVERIFY(tool.dialogs.messages.isEmpty());
    }

    void wholeLensAdjustmentOnEchoes()
    {
        Tool tool;
        start(tool);
        // The page answers each echo with the next frame: 21 45 06 00, 21 45 04 00, 21 46, 21 45
        // 04 01. It returns to IDLE only on the echo of the last one.
        click(tool.ctl<QPushButton>("AdjustGo"));
        COMPARE_PHASE(phaseOf(tool), LENS_WAIT);
        tool.answer(); // kind 6
        COMPARE_PHASE(phaseOf(tool), LENS_RUNNING);
        tool.answer(); // kind 4, byte 4 = 0
        COMPARE_PHASE(phaseOf(tool), LENS_RUNNING);
        tool.answer(); // 0x46
        COMPARE_PHASE(phaseOf(tool), LENS_RUNNING);
        tool.feedReply("45 04 01");
        COMPARE_PHASE(phaseOf(tool), IDLE);
        QCOMPARE(tool.line->commands(14),
                 CommandList({"21 45 06 00", "21 45 04 00", "21 46", "21 45 04 01"}));
        const QList<QByteArray> sent = tool.line->frames();
        QCOMPARE(sent.at(2), CommandFrame({0x21, 0x46}, 1, 2));
        QCOMPARE(sent.at(3), CommandFrame({0x21, 0x45, 0x04, 0x01}, 1, 4));
        QVERIFY(tool.dialogs.messages.isEmpty());
    }

    // Each row is a reply the page must ignore: reads answered A0, writes refused with 0x15, and
    // an accepted 0x48 write whose sub-byte is 02 rather than 03.
    void refusedAndReadRepliesChangeNothing_data()
    {
        QTest::addColumn<QString>("command"); // sent by the test as another page would
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("status");
        QTest::newRow("read of the iris state") << "31 48 03" << "48 03 00" << 0xA0;
        QTest::newRow("read answered 0x46") << "31 46" << "46" << 0xA0;
        QTest::newRow("refused iris entry") << "21 48 03 00" << "48 03 00" << 0x15;
        QTest::newRow("refused lens kind 4") << "21 45 04 00" << "45 04 00" << 0x15;
        QTest::newRow("refused search") << "21 46" << "46" << 0x15;
        QTest::newRow("accepted other sub of 0x48") << "21 48 02 00" << "48 02 00" << 0xA0;
    }
    void refusedAndReadRepliesChangeNothing()
    {
        QFETCH(QString, command);
        QFETCH(QString, answer);
        QFETCH(int, status);
        Tool tool;
        start(tool);
        // The frame goes straight through the link, as another page would send it, so no Line page
        // handler started a step.
        const QByteArray bytes = Bytes(command.toLatin1().constData());
        tool.link().send(std::span<const std::uint8_t>(
            reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())));
        // Clearing after the send leaves only what the reply itself causes.
        tool.line->clearWrites();
        tool.feedReply(answer.toLatin1().constData(), std::uint8_t(status));
        QVERIFY(tool.line->writes.isEmpty());
        COMPARE_PHASE(phaseOf(tool), IDLE);
        QVERIFY(tool.dialogs.messages.isEmpty());
    }

    void stepsWaitWhileALoadRuns()
    {
        // Handlers ask first: during a page load a click sends nothing.
        Tool tool;
        start(tool);
        // ReLoad starts a new page load; its nonzero TransferStep is what the handlers check
        // before sending.
        tool.ctl<QAction>("ReLoad")->trigger();
        QVERIFY(tool.seq().TransferStep != 0);
        tool.line->clearWrites();
        for (const char *name : {"IRISAdjustSet", "AdjustGo"})
            tool.window->findChild<QPushButton *>(QString::fromLatin1(name))->click();
        QVERIFY(tool.line->writes.isEmpty());
        // Once the load ends, no step has been left half-started.
        tool.finishLoad();
        COMPARE_PHASE(phaseOf(tool), IDLE);
    }

    void cancelReleasesAStepThatLostItsEcho()
    {
        Tool tool;
        start(tool);
        click(tool.ctl<QPushButton>("AdjustGo"));
        // The kind 6 echo has sent 21 45 04 00, and the page now waits for that frame's echo.
        tool.answer();
        COMPARE_PHASE(phaseOf(tool), LENS_RUNNING);
        // The echo of 0x21 0x45 0x04 0x00 never comes.
        click(tool.ctl<QPushButton>("CancelPush"));
        COMPARE_PHASE(phaseOf(tool), IDLE);
        tool.line->clearWrites();
        // A new Adjust Go starts again from the kind 6 frame, so no old step is still pending.
        click(tool.ctl<QPushButton>("AdjustGo"));
        QCOMPARE(tool.line->commands(14), CommandList({"21 45 06 00"}));
    }

    void cancelKeepsAnEnteredIrisAdjustment()
    {
        Tool tool;
        start(tool);
        click(tool.ctl<QPushButton>("IRISAdjustSet"));
        tool.answer();
        tool.feedReply("48 03 00");
        // Cancel leaves an entered iris adjustment alone. Exit still works and sends the leave
        // step.
        click(tool.ctl<QPushButton>("CancelPush"));
        COMPARE_PHASE(phaseOf(tool), IRIS_ACTIVE);
        tool.line->clearWrites();
        click(tool.ctl<QPushButton>("IRISAdjustExit"));
        QCOMPARE(tool.line->commands(14), CommandList({"21 48 03 01"}));
    }

    void leavingThePageReleasesAWaitingStep()
    {
        Tool tool;
        start(tool);
        click(tool.ctl<QPushButton>("AdjustGo"));
        COMPARE_PHASE(phaseOf(tool), LENS_WAIT);
        // Each switch loads the page it shows, and the load is finished before the next switch.
        tool.showPage(PageEasy);
        tool.finishLoad();
        tool.showPage(PageLine);
        tool.finishLoad();
        COMPARE_PHASE(phaseOf(tool), IDLE);

        // An entered iris adjustment is kept, to be left with Exit.
        click(tool.ctl<QPushButton>("IRISAdjustSet"));
        tool.answer();
        tool.feedReply("48 03 00");
        tool.showPage(PageEasy);
        tool.finishLoad();
        tool.showPage(PageLine);
        tool.finishLoad();
        COMPARE_PHASE(phaseOf(tool), IRIS_ACTIVE);
    }

    void otherPagesDoNotRunTheSteps()
    {
        // The kind 6 echo on the Easy page reads the zoom status instead.
        Tool tool;
        start(tool);
        // Set sends the kind 6 frame, and the page is left before that frame's echo arrives.
        click(tool.ctl<QPushButton>("IRISAdjustSet"));
        tool.showPage(PageEasy);
        tool.finishLoad();
        // The first clear removes the Easy page's load. The second removes the frame sent by hand,
        // leaving only what the echo triggers.
        tool.line->clearWrites();
        tool.link().send({0x21, 0x45, 0x06, 0x00});
        tool.line->clearWrites();
        tool.answer();
        QCOMPARE(tool.line->commands(14), CommandList({"31 45 00"}));
    }

    // The simulated camera's part on its own: command bytes in, reply bytes out.

    void cameraAnswersTheSteps_data()
    {
        // Bytes 1 onward of each command, and bytes 1..6 of each reply, with the status first: A0
        // for accepted and 15 for refused.
        QTest::addColumn<QStringList>("commands"); // bytes 1.. of each command
        QTest::addColumn<QStringList>("replies");  // bytes 1..6 of each reply
        // A read after the end reports sub-state 01, so the model keeps the last lens step.
        QTest::newRow("lens adjustment")
            << QStringList{"21 45 04 00", "21 46", "21 45 04 01", "31 45 04"}
            << QStringList{"A0 45 04 00 00 00", "A0 46 00 00 00 00", "A0 45 04 01 00 00", "A0 45 04 01 00 00"};
        QTest::newRow("search outside an adjustment")
            << QStringList{"21 46", "21 45 04 01"} << QStringList{"15 46 00 00 00 00", "15 45 04 01 00 00"};
        // The end is refused before the search, and the later read still reports 00.
        QTest::newRow("end before the search")
            << QStringList{"21 45 04 00", "21 45 04 01", "31 45 04"}
            << QStringList{"A0 45 04 00 00 00", "15 45 04 01 00 00", "A0 45 04 00 00 00"};
        // The bias write is refused before iris entry and accepted inside it. Each read of 0x48 03
        // reports the last accepted step.
        QTest::newRow("iris adjustment and bias")
            << QStringList{"21 53 30", "21 48 03 00", "31 48 03", "21 53 30", "31 53", "21 48 03 01", "31 48 03"}
            << QStringList{"15 53 30 00 00 00", "A0 48 03 00 00 00", "A0 48 03 00 00 00", "A0 53 30 00 00 00",
                           "A0 53 30 00 00 00", "A0 48 03 01 00 00", "A0 48 03 01 00 00"};
        QTest::newRow("unknown iris step") << QStringList{"21 48 03 02"} << QStringList{"15 48 03 02 00 00"};
        // Each timing write is stored, and the matching read answers with the same bytes.
        QTest::newRow("timing settings kept")
            << QStringList{"21 37 01 00 01", "31 37 01", "21 42 AF 03 01", "31 42", "21 43 64 01", "31 43"}
            << QStringList{"A0 37 01 00 01 00", "A0 37 01 00 01 00", "A0 42 AF 03 01 00", "A0 42 AF 03 01 00",
                           "A0 43 64 01 00 00", "A0 43 64 01 00 00"};
    }
    void cameraAnswersTheSteps()
    {
        QFETCH(QStringList, commands);
        QFETCH(QStringList, replies);
        sim::CameraModel camera;
        QCOMPARE(commands.size(), replies.size());
        for (qsizetype i = 0; i < commands.size(); ++i) {
            // The frame starts all zero, and the command is copied from index 1, leaving byte 0 at
            // zero.
            sim::CameraModel::FrameBytes c{};
            const QByteArray bytes = Bytes(commands[i].toLatin1().constData());
            for (qsizetype k = 0; k < bytes.size(); ++k)
                c[std::size_t(k + 1)] = std::uint8_t(bytes[k]);
            c[15] = 1;
            const auto r = camera.answer(c);
            // Reply bytes 1..6 are compared as upper-case, space-separated hex, for example "A0 45
            // 04 00 00 00".
            const QByteArray got(reinterpret_cast<const char *>(r.data() + 1), 6);
            QCOMPARE(got.toHex(' ').toUpper(), replies[i].toLatin1());
        }
    }

    void cameraResetEndsTheAdjustments()
    {
        sim::CameraModel camera;
        auto *line = camera.part<sim::LineCamera>();
        // Frames given in braces fill only their leading bytes, and the rest stay zero.
        camera.answer({0, 0x21, 0x48, 0x03, 0x00});
        camera.answer({0, 0x21, 0x45, 0x04, 0x00});
        QVERIFY(line->irisAdjusting);
        QCOMPARE(line->lens, sim::LineCamera::Lens::Started);
        // 0xF1 clears the iris flag and returns the lens to Idle in the same answer.
        camera.answer({0, 0xF1});
        QVERIFY(!line->irisAdjusting);
        QCOMPARE(line->lens, sim::LineCamera::Lens::Idle);
    }

    // Against the simulated camera, one echo at a time.

    void irisAdjustmentAgainstTheCamera()
    {
        SimTool tool;
        auto *camera = tool.camera;
        COMPARE_PHASE(phaseOf(tool), IDLE);
        QCOMPARE(tool.ctl<QLineEdit>("BiasNum")->text(), QStringLiteral("20"));

        click(tool.ctl<QPushButton>("IRISAdjustSet"));
        QCOMPARE(camera->commands(), CommandList({"21 45 06 00"}));
        COMPARE_PHASE(phaseOf(tool), IRIS_WAIT);

        // The kind 6 echo makes the tool write the entry. The model has already entered the mode
        // on that write, before the page sees any echo.
        QVERIFY(camera->deliver());
        QCOMPARE(camera->commands(), CommandList({"21 45 06 00", "21 48 03 00"}));
        // The camera has entered the mode; the page waits for its echo.
        QVERIFY(tool.line().irisAdjusting);
        COMPARE_PHASE(phaseOf(tool), IRIS_WAIT);

        QVERIFY(camera->deliver());
        COMPARE_PHASE(phaseOf(tool), IRIS_ACTIVE);
        QCOMPARE(camera->commands().size(), 2);

        // The technician sets the bias: down twice, then types a value.
        auto *spin = tool.ctl<SpinButton>("BiasSpinButton");
        // Each down click writes one bias and its echo is delivered before the next click, taking
        // the bias from 0x20 to 0x21 and then 0x22.
        click(spin->downButton());
        QVERIFY(camera->deliver());
        click(spin->downButton());
        QVERIFY(camera->deliver());
        QCOMPARE(camera->model.biasNumber, std::uint8_t(0x22));
        auto *bias = tool.ctl<QLineEdit>("BiasNum");
        bias->selectAll();
        // Typing over the selection writes 21 53 1C only on the second digit, which makes three
        // bias writes in all.
        QTest::keyClicks(bias, "1C");
        QVERIFY(camera->deliver());
        QCOMPARE(camera->model.biasNumber, std::uint8_t(0x1C));
        QCOMPARE(tool.line().biasWrites, 3);
        COMPARE_PHASE(phaseOf(tool), IRIS_ACTIVE);
        QVERIFY(!camera->deliver()); // the echoes asked for nothing more

        // The model leaves iris adjustment when the frame is written, while the page waits for its
        // echo.
        click(tool.ctl<QPushButton>("IRISAdjustExit"));
        QCOMPARE(camera->commands(),
                 CommandList({"21 45 06 00", "21 48 03 00", "21 53 21", "21 53 22", "21 53 1C", "21 48 03 01"}));
        COMPARE_PHASE(phaseOf(tool), IRIS_ACTIVE);
        QVERIFY(!tool.line().irisAdjusting);
        QVERIFY(camera->deliver());
        COMPARE_PHASE(phaseOf(tool), IDLE);
        QVERIFY(!camera->deliver());
        QVERIFY(tool.dialogs.messages.isEmpty());
    }

    void lensAdjustmentAgainstTheCamera()
    {
        SimTool tool;
        auto *camera = tool.camera;
        // A nonzero digital zoom before the run lets the test check that the lens adjustment
        // leaves it at 0.
        camera->model.digitalZoom = 2;
        struct Step {
            const char *sent; // the frame on the line before the echo
            Phase phase;      // the page while that frame waits for its echo
        };
        const Step steps[] = {
            {"21 45 06 00", LENS_WAIT},
            {"21 45 04 00", LENS_RUNNING},
            {"21 46", LENS_RUNNING},
            {"21 45 04 01", LENS_RUNNING},
        };
        click(tool.ctl<QPushButton>("AdjustGo"));
        QStringList expected;
        // Each step first checks the frame now on the line and the phase while it waits.
        // Delivering its echo then makes the page write the next frame.
        for (const Step &step : steps) {
            expected << QString::fromLatin1(step.sent);
            QCOMPARE(camera->commands(), CommandList(expected));
            COMPARE_PHASE(phaseOf(tool), step.phase);
            QVERIFY(camera->deliver());
        }
        COMPARE_PHASE(phaseOf(tool), IDLE);
        QVERIFY(!camera->deliver());
        QCOMPARE(camera->commands().size(), 4);
        QCOMPARE(tool.line().lensAdjustments, 1);
        QCOMPARE(tool.line().lens, sim::LineCamera::Lens::Idle);
        QCOMPARE(camera->model.digitalZoom, std::uint8_t(0));
        QVERIFY(tool.dialogs.messages.isEmpty());

        // And it can run again.
        click(tool.ctl<QPushButton>("AdjustGo"));
        tool.answerAll();
        QCOMPARE(tool.line().lensAdjustments, 2);
        COMPARE_PHASE(phaseOf(tool), IDLE);
    }

    void cameraRefusesStepsOutOfOrder()
    {
        // The search and the end only inside an adjustment; the bias only in
        // iris adjustment. Refusals leave the page as it was, without a box.
        SimTool tool;
        // Each frame is sent outside any adjustment. Its reply carries 0x15 in byte 1 of the
        // stored reply, and the page sends nothing in response.
        for (const char *hex : {"21 46", "21 45 04 01", "21 53 40"}) {
            const QByteArray bytes = Bytes(hex);
            tool.window->link().send(std::span<const std::uint8_t>(
                reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())));
            QVERIFY(tool.camera->deliver());
            QCOMPARE(tool.window->link().store().rep(1), std::uint8_t(0x15));
        }
        // Three frames in and three out, so the refusals caused no extra writes.
        QCOMPARE(tool.camera->commands().size(), 3);
        QCOMPARE(tool.line().lensAdjustments, 0);
        // The refused bias write left the model's initial 0x20 unchanged.
        QCOMPARE(tool.camera->model.biasNumber, std::uint8_t(0x20));
        COMPARE_PHASE(phaseOf(tool), IDLE);
        QVERIFY(tool.dialogs.messages.isEmpty());
    }
};

QTEST_MAIN(TestLinePage)
#include "tst_linepage.moc"
