// The window's index of named controls: every name asked for is checked, and
// a name nobody built or a control of another kind is reported through the
// "h7q8.controls" logging category in every build.

#include "support/fixture.h"
#include "pages/controlindex.h"
#include "pages/pagecontext.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QSlider>
#include <QTabWidget>

using namespace h7q8;
using namespace h7q8::test;

namespace {
// What the "h7q8.controls" category said while a Capture stood.
QStringList g_said;
QtMessageHandler g_previous = nullptr;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (context.category && QByteArray(context.category) == "h7q8.controls")
        g_said << text;
    else if (g_previous)
        g_previous(type, context, text);
}

struct Capture {
    Capture()
    {
        g_said.clear();
        g_previous = qInstallMessageHandler(collect);
    }
    ~Capture() { qInstallMessageHandler(g_previous); }
};
} // namespace

class TestControlIndex : public QObject
{
    Q_OBJECT
private slots:
    // Runs first: the report is kept for the whole run, and the cases below add to it.
    // The window is built, every page shown and loaded, service mode and the
    // AF page included: nothing any page, binding or decoder asked for is
    // missing or of another kind.
    void everyPageLoadedReportsNothing()
    {
        Capture capture;
        {
            Tool tool;
            tool.window->show();
            tool.finishLoad();
            tool.enterServiceMode();
            tool.window->context().ctl<QAction>(QStringLiteral("AF1"))->trigger();
            tool.finishLoad();
            auto *tabs = tool.ctl<QTabWidget>("PageControl1");
            for (int kind = 0; kind < PAGE_COUNT; ++kind) {
                QVERIFY2(tabs->isTabVisible(kind), qPrintable(tabs->tabText(kind)));
                tool.showPage(kind);
                QCOMPARE(tool.window->pageOnShow(), kind);
                tool.finishLoad();
            }
        }
        QCOMPARE(g_said, QStringList{});
        QCOMPARE(ControlIndex::report(), QStringList{});
    }

    void wrongKindAndMissingNamesAreReported_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("said");
        // Gamma is a radio group; asked for as a slider.
        QTest::newRow("wrong kind") << QStringLiteral("Gamma")
                                    << QStringLiteral("Gamma (a h7q8::RadioGroup, not a QSlider)")
                                    << QStringLiteral("control \"Gamma\" is a h7q8::RadioGroup, not a QSlider");
        QTest::newRow("missing") << QStringLiteral("Gama") << QStringLiteral("Gama")
                                 << QStringLiteral("no control named \"Gama\"");
    }

    // Through the window's index, as the common decoder asks.
    void wrongKindAndMissingNamesAreReported()
    {
        QFETCH(QString, name);
        QFETCH(QString, entry);
        QFETCH(QString, said);
        Tool tool;
        Capture capture;
        QCOMPARE(tool.window->context().ctl<QSlider>(name), nullptr);
        QCOMPARE(g_said, QStringList{said});
        QVERIFY2(ControlIndex::report().contains(entry), qPrintable(ControlIndex::report().join('|')));
        // Reported once: asking again says nothing more.
        QCOMPARE(tool.window->context().ctl<QSlider>(name), nullptr);
        QCOMPARE(g_said.size(), 1);
    }

    // The right kind, and a base class of it, are found and not reported.
    void rightKindIsFound()
    {
        Tool tool;
        Capture capture;
        QVERIFY(tool.window->context().ctl<QWidget>(QStringLiteral("Gamma")));
        QVERIFY(tool.window->context().ctl<QObject>(QStringLiteral("Gamma")));
        QCOMPARE(g_said, QStringList{});
    }

    // A lookup on one sheet reports a control of another kind the same way.
    void scopedLookupReportsWrongKind()
    {
        QWidget sheet;
        auto *box = new QComboBox(&sheet);
        box->setObjectName(QStringLiteral("ScopedBox"));
        Capture capture;
        QCOMPARE(ControlIndex::within<QCheckBox>(&sheet, QStringLiteral("ScopedBox")), nullptr);
        QCOMPARE(g_said, QStringList{QStringLiteral("control \"ScopedBox\" is a QComboBox, not a QCheckBox")});
        QCOMPARE(ControlIndex::within<QComboBox>(&sheet, QStringLiteral("ScopedBox")), box);
        QCOMPARE(g_said.size(), 1);
    }
};

QTEST_MAIN(TestControlIndex)
#include "tst_controlindex.moc"
