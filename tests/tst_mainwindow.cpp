// The main window: its frame, the service code, the id spinner, Reset, Exit,
// the push-switch panel and the mask view.

#include "app/auxwindows.h"
#include "support/fixture.h"
#include "ui/controls.h"

#include <QAction>
#include <QSignalSpy>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

using namespace h7q8;
using namespace h7q8::test;

// Each slot builds its own Tool, so no window, fake line or dialog record carries over between
// tests; controls are fetched by object name through tool.ctl, and a missing name gives a null
// that the checks catch.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void frameAtStart()
    {
        Tool tool;
        TFH7Q3 &w = *tool.window;
        QCOMPARE(w.windowTitle(), QStringLiteral("H7Q8"));
        QCOMPARE(tool.ctl<QLabel>("Title")->text(), QStringLiteral(" H7Q8 Camera Adjust Tool"));
        QCOMPARE(tool.ctl<QLabel>("Label89")->text(), QStringLiteral("Transmit Comm ID"));
        QCOMPARE(tool.ctl<QLabel>("Order")->text(), QStringLiteral("0"));
        QVERIFY(tool.ctl<QLabel>("Order")->isHidden());
        QVERIFY(tool.ctl<QLabel>("TV"));
        QVERIFY(tool.ctl<QLabel>("Resolution"));
        QCOMPARE(tool.ctl<QLineEdit>("IDEdit")->text(), QStringLiteral("1"));
        QCOMPARE(tool.ctl<UpDown>("IDUpDown")->position(), 1);
        QCOMPARE(tool.ctl<QLineEdit>("pwl")->text(), QString());
        QVERIFY(tool.ctl<QLineEdit>("pwl")->isHidden());
        QCOMPARE(tool.ctl<QLineEdit>("pwl")->echoMode(), QLineEdit::Password);
        QCOMPARE(tool.ctl<QPushButton>("CancelPush")->text(), QStringLiteral("Cancel"));
        QCOMPARE(tool.ctl<QPushButton>("ResetButton")->text(), QStringLiteral("Reset"));
        QCOMPARE(tool.ctl<QPushButton>("ExitButton")->text(), QStringLiteral("Exit"));
        QVERIFY(tool.ctl<QStatusBar>("StatusBar1"));

        // Only Easy (index 4) and Easy2 (index 6) are shown at start; the other six tabs stay
        // hidden until the service code opens them, and AF never opens that way.
        auto *tabs = tool.ctl<QTabWidget>("PageControl1");
        const QStringList captions{"CCD Defect", "Debug", "Kizu", "Copy", "Easy", "Line", "Easy2", "AF"};
        const QStringList sheets{"TabSheet1", "TabSheet2", "TabSheet5", "CopySheet",
                                 "TabSheet3", "TabSheet4", "TabSheet6", "TabSheet7"};
        const QList<bool> shown{false, false, false, false, true, false, true, false};
        QCOMPARE(tabs->count(), 8);
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(tabs->tabText(i), captions[i]);
            QCOMPARE(tabs->widget(i)->objectName(), sheets[i]);
            QCOMPARE(tabs->isTabVisible(i), shown[i]);
        }
        QCOMPARE(tabs->currentIndex(), int(PageEasy));
        // Panel i must sit on tab page i, so Panel3 is on CCD Defect (page 0) and Panel4 on Easy
        // (page 4); the panel order here is not the order of their numbers.
        const char *panels[] = {"Panel3", "Panel2", "Panel6", "Panel7", "Panel4", "Panel5"};
        const int panelPages[] = {0, 1, 2, 3, 4, 5};
        for (int i = 0; i < 6; ++i) {
            auto *panel = tool.ctl<QWidget>(panels[i]);
            QVERIFY2(panel, panels[i]);
            QCOMPARE(panel->parentWidget(), tabs->widget(panelPages[i]));
        }
        QCOMPARE(tool.ctl<QLineEdit>("MASK_POS")->text(), QStringLiteral("64"));
    }

    void menu()
    {
        Tool tool;
        const QList<std::pair<const char *, const char *>> items{
            {"ReLoad", "&Load"}, {"Reset1", "&Reset"},  {"Exit", "&Exit"},
            {"SW1", "&SW"},      {"OnePush1", "OnePush"}, {"Version1", "&Camera Version"},
            {"PCVersion1", "&PC Version"}};
        for (const auto &[name, caption] : items) {
            auto *action = tool.ctl<QAction>(name);
            QVERIFY2(action, name);
            QCOMPARE(action->text(), QString::fromUtf8(caption));
        }
        // OnePush1 and the Help menu exist but are hidden, while the Camera menu is shown.
        QVERIFY(!tool.ctl<QAction>("OnePush1")->isVisible());
        QVERIFY(!tool.ctl<QMenu>("Help")->menuAction()->isVisible());
        QVERIFY(tool.ctl<QMenu>("Camera")->menuAction()->isVisible());
        // Camera > Load reloads the page on show.
        tool.finishLoad();
        tool.line->clearWrites();
        tool.ctl<QAction>("ReLoad")->trigger();
        // Only the first Easy command is expected, because each further step of a load goes out
        // only after a reply to the one before.
        QCOMPARE(tool.line->commands(3), QList<QByteArray>{Bytes("31 60 00")});
    }

    void serviceCode_data()
    {
        QTest::addColumn<QStringList>("typed"); // successive texts of the field
        QTest::addColumn<bool>("unlocked");
        QTest::addColumn<bool>("fieldVisible");
        QTest::addColumn<int>("attempts");
        // A row passes when the lower-case or the upper-case code is typed in full; mixed case or
        // a wrong letter leaves the hidden pages shut.
        QTest::newRow("lower case letter by letter") << QStringList{"w", "wm", "wme", "wmek"} << true << false << 3;
        QTest::newRow("upper case") << QStringList{"W", "WM", "WME", "WMEK"} << true << false << 3;
        QTest::newRow("mixed case refused") << QStringList{"W", "Wm", "WmE", "WmEK"} << false << false << 0;
        QTest::newRow("wrong third letter") << QStringList{"w", "wm", "wmx", "wm"} << false << false << 0;
        QTest::newRow("three wrong, then the code") << QStringList{"a", "ab", "abc", "wmek"} << true << false << 3;
        QTest::newRow("deleting to empty does not count") << QStringList{"w", "", "w", ""} << false << true << 2;
    }
    void serviceCode()
    {
        QFETCH(QStringList, typed);
        QFETCH(bool, unlocked);
        QFETCH(bool, fieldVisible);
        QFETCH(int, attempts);
        Tool tool;
        tool.window->show();
        tool.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(tool.window.get()));
        // Ctrl+Shift+S shows the hidden code field; the window is shown and made active first,
        // since the shortcut only reaches an active window.
        QTest::keyClick(tool.window.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        auto *pwl = tool.ctl<QLineEdit>("pwl");
        QVERIFY(pwl->isVisible());
        for (const QString &text : typed) {
            // A text that adds one letter to a non-empty field is typed as key clicks. Every other
            // case, such as the first entry or a deletion, is set directly: "w" is set, then "wm"
            // types only "m".
            if (text.startsWith(pwl->text()) && !pwl->text().isEmpty() && text.size() == pwl->text().size() + 1)
                QTest::keyClicks(pwl, text.right(1)); // typed as a user types
            else
                pwl->setText(text);
        }
        auto *tabs = tool.ctl<QTabWidget>("PageControl1");
        // Pages 0, 1, 2, 3 and 5 (CCD Defect, Debug, Kizu, Copy, Line) follow the unlock, while AF
        // (page 7) stays hidden either way.
        for (int page : {0, 1, 2, 3, 5})
            QCOMPARE(tabs->isTabVisible(page), unlocked);
        QVERIFY(!tabs->isTabVisible(PageAF));
        QCOMPARE(pwl->isVisible(), fieldVisible);
        QCOMPARE(tool.window->serviceAttempts(), attempts);
    }

    void frameTextsEndOnTheLastFrames()
    {
        // Two replies in one read are shown after the dispatch: the status bar
        // ends on the second, never left on the first.
        Tool tool;
        tool.finishLoad();
        tool.window->SW_push(1);
        // Both replies reach the window in one feed, as if they came in one read from the line.
        tool.line->feed(ReplyFrame({0xA0, 0x32, 0x01}) + ReplyFrame({0xA0, 0x32, 0x02}));
        // Panel 2 shows the last reply as hex digits, 30 in all, and panel 1 the last command sent
        // by SW_push(1), 28 in all.
        QTRY_COMPARE(tool.window->statusPanelText(2), QStringLiteral("A03202") + QString(24, u'0'));
        QCOMPARE(tool.window->statusPanelText(1), QStringLiteral("213201") + QString(22, u'0'));
        // One more event pass checks that nothing queued from the first reply later writes over
        // panel 2.
        QCoreApplication::processEvents();
        QCOMPARE(tool.window->statusPanelText(2), QStringLiteral("A03202") + QString(24, u'0'));
    }

    void idSpinnerWraps()
    {
        Tool tool;
        tool.finishLoad();
        auto *id = tool.ctl<UpDown>("IDUpDown");
        // The spinner wraps at both ends: up from 255 gives 0, and down from 0 gives 255. The id
        // edit follows the spinner, and each value is the id byte of the next command frame.
        id->setPosition(255);
        QTest::mouseClick(id->upButton(), Qt::LeftButton);
        QCOMPARE(id->position(), 0);
        QCOMPARE(tool.ctl<QLineEdit>("IDEdit")->text(), QStringLiteral("0"));
        tool.line->clearWrites();
        tool.window->SW_push(1);
        QCOMPARE(tool.line->writes.last(), CommandFrame({0x21, 0x32, 0x01}, 0));
        QTest::mouseClick(id->downButton(), Qt::LeftButton);
        QCOMPARE(id->position(), 255);
        tool.window->SW_push(1);
        QCOMPARE(tool.line->writes.last(), CommandFrame({0x21, 0x32, 0x01}, 255));
        // A number typed into the edit is the id of the next frame.
        auto *edit = tool.ctl<QLineEdit>("IDEdit");
        edit->clear();
        // A number typed into the edit by hand is used for the next frame without the spinner
        // being touched.
        QTest::keyClicks(edit, "42");
        tool.window->SW_push(1);
        QCOMPARE(tool.line->writes.last(), CommandFrame({0x21, 0x32, 0x01}, 42));
    }

    void resetSendsResetFrame()
    {
        Tool tool;
        tool.finishLoad();
        tool.line->clearWrites();
        QSignalSpy resets(tool.window.get(), &TFH7Q3::resetSent);
        // Phase 1 is set before the click; a finished reset moves the link to phase 2, clears busy
        // and emits resetSent once.
        tool.link().setLinkPhase(1);
        QTest::mouseClick(tool.ctl<QPushButton>("ResetButton"), Qt::LeftButton);
        // Reset sends one frame with the single command byte F1 and the id 1 from the edit.
        QCOMPARE(tool.line->writes, QList<QByteArray>{CommandFrame({0xF1}, 1)});
        QTRY_COMPARE(tool.window->statusPanelText(1), QStringLiteral("F1") + QString(26, u'0'));
        QCOMPARE(tool.link().linkPhase(), 2);
        QVERIFY(!tool.link().busy());
        QCOMPARE(resets.count(), 1);
        QVERIFY(tool.ctl<QWidget>("PageControl1")->isEnabled());
        // The menu item does the same.
        tool.ctl<QAction>("Reset1")->trigger();
        QCOMPARE(tool.line->writes.size(), 2);
    }

    // No finishLoad here, so the start-up load is still running; Reset is refused with no write
    // and no message box.
    void resetRefusedDuringLoad()
    {
        Tool tool;
        tool.line->clearWrites();
        tool.ctl<QAction>("Reset1")->trigger();
        QVERIFY(tool.line->writes.isEmpty());
        QVERIFY(tool.dialogs.messages.isEmpty());
    }

    void cancelButtonFreesTheLink()
    {
        Tool tool;
        // Busy is set by hand to check that Cancel clears it together with TransferStep and
        // enables every panel and the tab widget again.
        tool.link().setBusy(true);
        QTest::mouseClick(tool.ctl<QPushButton>("CancelPush"), Qt::LeftButton);
        QCOMPARE(tool.seq().TransferStep, 0);
        QVERIFY(!tool.link().busy());
        for (const char *panel : {"Panel3", "Panel2", "Panel6", "Panel7", "Panel4", "Panel5"})
            QVERIFY2(tool.ctl<QWidget>(panel)->isEnabled(), panel);
        QVERIFY(tool.ctl<QWidget>("PageControl1")->isEnabled());
    }

    void exitClosesLineAndWindow()
    {
        Tool tool;
        tool.window->show();
        QVERIFY(tool.line->isOpen());
        // Exit both closes the fake line and hides the window; closing the window by other means
        // closes the line as well.
        QTest::mouseClick(tool.ctl<QPushButton>("ExitButton"), Qt::LeftButton);
        QVERIFY(!tool.line->isOpen());
        QVERIFY(!tool.window->isVisible());
    }

    void closingTheWindowClosesTheLine()
    {
        Tool tool;
        tool.window->show();
        tool.window->close();
        QVERIFY(!tool.line->isOpen());
    }

    void onePushMenuItem()
    {
        Tool tool;
        tool.finishLoad();
        tool.line->clearWrites();
        auto *item = tool.ctl<QAction>("OnePush1");
        // The caption decides which command goes out: "On" sends 21 5A 00 01 and becomes "Off",
        // and "Off" sends 21 5A 00 00 and becomes "On".
        item->setText(QStringLiteral("OnePushAF-On"));
        tool.window->OnePush1Click();
        QCOMPARE(item->text(), QStringLiteral("OnePushAF-Off"));
        tool.window->OnePush1Click();
        QCOMPARE(item->text(), QStringLiteral("OnePushAF-On"));
        QCOMPARE(tool.line->commands(4), (QList<QByteArray>{Bytes("21 5A 00 01"), Bytes("21 5A 00 00")}));
    }

    void pushSwitchButtons()
    {
        Tool tool;
        tool.finishLoad();
        // The push-switch panel is a separate top-level window that stays hidden until SW1 or
        // SW1Click shows it.
        auto *panel = tool.topLevel<TFSH7Q3>("TFSH7Q3");
        QVERIFY(panel);
        QVERIFY(!panel->isVisible());
        tool.ctl<QAction>("SW1")->trigger();
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->windowTitle(), QStringLiteral("H7Q3-SW"));
        QCOMPARE(panel->findChild<QWidget *>("push_sw")->property("title").toString(), QStringLiteral("Push SW"));
        tool.line->clearWrites();
        const QList<std::pair<const char *, QString>> buttons{
            {"push_up", "Up"}, {"push_down", "Down"}, {"push_left", "Enter"}, {"push_right", "Pre"}};
        for (const auto &[name, caption] : buttons) {
            auto *b = panel->findChild<QPushButton *>(name);
            QCOMPARE(b->text(), caption);
            QTest::mouseClick(b, Qt::LeftButton);
        }
        // Repeated pushes without waiting all go out.
        QCOMPARE(tool.line->commands(3), (QList<QByteArray>{Bytes("21 32 03"), Bytes("21 32 02"),
                                                            Bytes("21 32 01"), Bytes("21 32 00")}));
        // Closing the panel only hides it, so SW1Click can show the same window again.
        panel->close();
        QVERIFY(!panel->isVisible());
        tool.window->SW1Click();
        QVERIFY(panel->isVisible());
    }

    void pushSwitchKeyMap_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QByteArray>("codes");
        QTest::newRow("up has focus, k is down") << "push_up" << "k" << Bytes("02");
        QTest::newRow("keypad digits") << "push_down" << "8246" << Bytes("03 02 00 01");
        QTest::newRow("upper-case letters") << "push_left" << "IKJL" << Bytes("03 02 00 01");
        QTest::newRow("lower-case letters") << "push_right" << "ikjl" << Bytes("03 02 00 01");
        QTest::newRow("other keys do nothing") << "push_up" << "a5x" << QByteArray();
        // Space and Return press the focused button itself, so Return on push_up sends 03 and a
        // later k adds 02.
        QTest::newRow("space presses the focused button") << "push_left" << " " << Bytes("01");
        QTest::newRow("Enter presses the focused button") << "push_right" << "\r" << Bytes("00");
        QTest::newRow("Enter on up, then k") << "push_up" << "\rk" << Bytes("03 02");
    }
    void pushSwitchKeyMap()
    {
        QFETCH(QString, button);
        QFETCH(QString, keys);
        QFETCH(QByteArray, codes);
        Tool tool;
        tool.finishLoad();
        tool.window->SW1Click();
        auto *b = tool.window->switchPanel()->findChild<QPushButton *>(button);
        b->setFocus();
        tool.line->clearWrites();
        QTest::keyClicks(b, keys);
        QByteArray sent;
        // Each command must start with 21 32, and its third byte is the switch code. The codes are
        // compared as spaced hex, so a failure shows the bytes.
        for (const QByteArray &c : tool.line->commands(3)) {
            QCOMPARE(c.left(2), Bytes("21 32"));
            sent.append(c[2]);
        }
        QCOMPARE(sent.toHex(' '), codes.toHex(' '));
    }

    void pushRefusedDuringLoad()
    {
        Tool tool;
        tool.line->clearWrites();
        // During the start-up load a click on the panel sends nothing.
        QTest::mouseClick(tool.window->switchPanel()->findChild<QPushButton *>("push_up"), Qt::LeftButton);
        QVERIFY(tool.line->writes.isEmpty());
    }

    void maskViewExistsHidden()
    {
        Tool tool;
        auto *view = tool.topLevel<TFMH7Q3>("TFMH7Q3");
        QVERIFY(view);
        QVERIFY(!view->isVisible());
        // The mask view is a hidden top-level window with its own title, holding Panel9 and
        // Shape1.
        QCOMPARE(view->windowTitle(), QStringLiteral("H7Q3-Mask"));
        QVERIFY(view->findChild<QWidget *>("Panel9"));
        QVERIFY(view->findChild<QWidget *>("Shape1"));
    }

    // The mask view reuses names of the CCD Defect page; looking a control up
    // in the main window must never reach into the mask view.
    void maskViewNamesStayInTheMaskView()
    {
        Tool tool;
        auto *view = tool.topLevel<TFMH7Q3>("TFMH7Q3");
        QVERIFY(view);
        // The mask view is not a child of the main window, so findChild on the window cannot reach
        // its widgets.
        QVERIFY(!tool.window->isAncestorOf(view));
        for (const char *name : {"Panel9", "Shape1"}) {
            QWidget *inView = view->findChild<QWidget *>(name);
            QVERIFY(inView);
            QVERIFY(tool.window->findChild<QWidget *>(name) != inView);
            // The window's context lookup must also not return the mask view's widget for a name
            // the two windows share.
            QVERIFY(tool.window->context().ctl<QWidget>(QString::fromLatin1(name)) != inView);
        }
    }
};

// QTEST_MAIN is used here rather than the GUI-less form because these tests show windows and send
// mouse and key events to widgets.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
