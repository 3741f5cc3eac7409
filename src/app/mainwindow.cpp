/*
 * Builds the main adjustment window and ties it to the camera link. The constructor creates the
 * link, the LoadSequencer and the PageContext every page shares. It then builds the window, menu
 * and pages from PageTable, installs page behaviour once all pages exist, and wires the link's
 * signals. Last, FormCreate opens the device and starts the first load. Buttons, the switch panel
 * and menu items send through Trans_chk and the link. Replies go to the sequencer, which runs the
 * decoders registered in installPages. The auxiliary windows are created hidden and closed with
 * this window.
 */
#include "mainwindow.h"

#include "../link/protocol.h"
#include "../link/reconnect.h"
#include "../pages/page.h"
#include "../pages/pagekit.h"
#include "../pages/statusdecoder.h"
#include "../settings/settings.h"
#include "../ui/controls.h"
#include "auxwindows.h"
#include "linemonitor.h"
#include "portdialog.h"
#include "profilewindow.h"
#include "pagetable.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace h7q8 {

namespace {
// The label is placed at x, y with zero size, then grown to fit its text.
QLabel *label(const char *name, const QString &text, QWidget *parent, int x, int y)
{
    QLabel *l = kit::label(parent, name, text, {x, y, 0, 0});
    l->adjustSize();
    return l;
}
} // namespace

TFH7Q3::TFH7Q3(Transport *transport, const QString &device, Dialogs *dialogs, QWidget *parent)
    : QMainWindow(parent), m_dialogs(dialogs), m_transport(transport), m_device(device)
{
    setObjectName(QStringLiteral("TFH7Q3"));
    // Without a Dialogs from the caller the window makes and owns one; m_dialogs points at
    // whichever is used.
    if (!m_dialogs) {
        m_ownDialogs = std::make_unique<WidgetDialogs>(this);
        m_dialogs = m_ownDialogs.get();
    }
    // A transport with no parent is adopted, so it is deleted with the window.
    if (!m_transport->parent())
        m_transport->setParent(this);
    // The order matters: the sequencer takes the link, and the context takes both, by reference.
    m_link = new CameraLink(m_transport, *m_dialogs, this);
    m_seq = std::make_unique<LoadSequencer>(*m_link, *m_dialogs, *this);
    m_context = std::make_unique<PageContext>(*m_link, *m_seq, *m_dialogs, m_shared, this);

    // buildPages needs the tab widget from buildWindow, and installPages needs every page built.
    buildWindow();
    buildMenu();
    buildPages();
    installPages();
    kit::preloadEditGlyphs(this);
    wire();
    m_profiles = new ProfileWindow(*this);
    // Reply time-out timers: kept, never started. Cancel is the recovery from a lost reply.
    for (auto [name, interval] : {std::pair{"SendTimer", 1500}, std::pair{"ReloadTimer", 2000}}) {
        auto *timer = new QTimer(this);
        timer->setObjectName(QString::fromLatin1(name));
        timer->setInterval(interval);
    }
    // The auxiliary windows exist from the start, hidden. They are top-level
    // windows of their own, outside this window's tree, so that their control
    // names (Panel9, Shape1) are never taken for the pages' controls.
    m_maskView = std::make_unique<TFMH7Q3>(nullptr);
    // Switch-panel pushes go to SW_push, which writes the code to the camera.
    m_switchPanel = std::make_unique<TFSH7Q3>([this](int code) { SW_push(code); }, nullptr);
    m_lineMonitor = std::make_unique<LineMonitor>(*m_link, *m_dialogs, nullptr);
    // FormCreate runs before the tab signal is connected, so its setCurrentIndex(PageEasy) calls
    // neither left() nor PageControl1Change.
    FormCreate();
    connect(m_pageControl, &QTabWidget::currentChanged, this, [this](int index) {
        // The page being left is told only when the index really changes and the old index names a
        // page.
        if (m_shownPage != index && m_shownPage >= 0 && m_shownPage < PAGE_COUNT)
            m_pages[std::size_t(m_shownPage)]->left();
        m_shownPage = index;
        PageControl1Change();
    });
}

TFH7Q3::~TFH7Q3()
{
    // closeEvent also calls FormDestroy, so the watcher stop and link close can run twice.
    FormDestroy();
}

void TFH7Q3::buildWindow()
{
    setWindowTitle(QStringLiteral("H7Q8"));
    QFont windowFont(QStringLiteral("ＭＳ Ｐゴシック"));
    windowFont.setPixelSize(12);
    setFont(windowFont);

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(740, 543);
    setCentralWidget(client);

    auto *base = new QWidget(client);
    base->setObjectName(QStringLiteral("Panelbase"));
    base->setGeometry(2, 0, 736, 543);
    QFont bold = base->font();
    bold.setBold(true);
    base->setFont(bold);

    auto *panel1 = new QLabel(base);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel1->setGeometry(11, 7, 189, 33);
    m_title = label("Title", QStringLiteral("Camera"), panel1, 8, 9);

    // Wide enough for what the camera reports ("NTSC", "Hi-Resolution").
    label("TV", QStringLiteral("TV"), base, 213, 6)->setFixedWidth(100);
    label("Resolution", QStringLiteral("Resolution"), base, 213, 23)->setFixedWidth(100);
    // Kept hidden; setOrderCaption changes its text.
    m_order = label("Order", QStringLiteral("0"), base, 320, 0);
    m_order->hide();
    label("Label89", QStringLiteral("Transmit Comm ID"), base, 316, 16);

    m_idEdit = new QLineEdit(QStringLiteral("1"), base);
    m_idEdit->setObjectName(QStringLiteral("IDEdit"));
    m_idEdit->setGeometry(437, 12, 34, 23);
    // The 0 to 255 range matches the single byte wire() turns the position into.
    m_idUpDown = new UpDown(QStringLiteral("IDUpDown"), 0, 255, 1, true, m_idEdit, base);
    m_idUpDown->setGeometry(471, 12, 16, 23);

    m_pwl = new QLineEdit(QStringLiteral("****"), base);
    m_pwl->setObjectName(QStringLiteral("pwl"));
    m_pwl->setEchoMode(QLineEdit::Password);
    // Placed where the field is visible once brought into view.
    m_pwl->setGeometry(269, 12, 43, 23);
    // Stays hidden until Ctrl+Shift+S calls showServiceCodeField.
    m_pwl->hide();

    auto *cancel = kit::button(base, "CancelPush", QStringLiteral("Cancel"), {502, 12, 65, 25});
    auto *reset = kit::button(base, "ResetButton", QStringLiteral("Reset"), {579, 12, 65, 25});
    auto *exit = kit::button(base, "ExitButton", QStringLiteral("Exit"), {655, 12, 65, 25});
    connect(cancel, &QPushButton::clicked, this, [this] { CancelPushClick(); });
    connect(reset, &QPushButton::clicked, this, [this] { Reset1Click(); });
    connect(exit, &QPushButton::clicked, this, [this] { ExitClick(); });

    m_pageControl = new QTabWidget(base);
    m_pageControl->setObjectName(QStringLiteral("PageControl1"));
    m_pageControl->setGeometry(8, 43, 720, 493);

    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    bar->setFixedHeight(20);
    // Panels 1 and 2 show frame texts; wire() delays their updates.
    const int widths[] = {150, 200, 200, 40};
    // The frame texts are 28 and 30 hexadecimal digits: a small fixed-pitch face fits them.
    QFont frameFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    frameFont.setPixelSize(10);
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFixedWidth(widths[i]);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (i == 1 || i == 2)
            panel->setFont(frameFont);
        bar->addWidget(panel);
        m_statusPanels.append(panel);
    }
    setStatusBar(bar);
    // Not resizable: the layout is fixed.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TFH7Q3::buildMenu()
{
    auto *menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(menuBar);
    auto action = [this](QMenu *menu, const char *name, const QString &caption) {
        auto *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    QMenu *camera = menuBar->addMenu(QStringLiteral("&Camera"));
    camera->setObjectName(QStringLiteral("Camera"));
    connect(action(camera, "ReLoad", QStringLiteral("&Load")), &QAction::triggered, this,
            [this] { ReLoadClick(); });
    QAction *port = action(camera, "Port1", QStringLiteral("&Port…"));
    // The Port item is enabled only when the transport lets the user choose a device; SimTransport
    // does not.
    port->setEnabled(m_transport->choosesDevice());
    connect(port, &QAction::triggered, this, [this] { PortClick(); });
    connect(action(camera, "SaveSettings1", QStringLiteral("&Save Settings…")), &QAction::triggered, this,
            [this] { m_profiles->SaveSettingsClick(); });
    connect(action(camera, "ApplySettings1", QStringLiteral("&Apply Settings…")), &QAction::triggered, this,
            [this] { m_profiles->ApplySettingsClick(); });
    connect(action(camera, "Reset1", QStringLiteral("&Reset")), &QAction::triggered, this,
            [this] { Reset1Click(); });
    connect(action(camera, "Exit", QStringLiteral("&Exit")), &QAction::triggered, this,
            [this] { ExitClick(); });
    QMenu *option = menuBar->addMenu(QStringLiteral("&Option"));
    option->setObjectName(QStringLiteral("Option1"));
    connect(action(option, "SW1", QStringLiteral("&SW")), &QAction::triggered, this,
            [this] { SW1Click(); });
    connect(action(option, "LineMonitor1", QStringLiteral("&Line Monitor")), &QAction::triggered,
            this, [this] { LineMonitorClick(); });
    m_onePush = action(option, "OnePush1", QStringLiteral("OnePush"));
    // Hidden. Its caption doubles as its state and is swapped in OnePush1Click.
    m_onePush->setVisible(false);
    connect(m_onePush, &QAction::triggered, this, [this] { OnePush1Click(); });
    // Pages that service mode offers in this menu rather than as a tab.
    for (const PageRow &row : PageTable()) {
        if (!row.serviceMenuItem)
            continue;
        QAction *item = action(option, row.serviceMenuItem, QString::fromLatin1(row.caption));
        item->setVisible(false);
        m_serviceMenuItems.append(item);
        // The page's kind is also its tab index, as buildPages asserts, so the item shows that tab
        // and switches to it.
        connect(item, &QAction::triggered, this, [this, kind = int(row.kind)] {
            m_pageControl->setTabVisible(kind, true);
            m_pageControl->setCurrentIndex(kind);
        });
    }
    QMenu *help = menuBar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help"));
    action(help, "Version1", QStringLiteral("&Camera Version"));
    action(help, "PCVersion1", QStringLiteral("&PC Version"));
    // The Help menu is built but hidden.
    help->menuAction()->setVisible(false);
}

void TFH7Q3::buildPages()
{
    for (const PageRow &row : PageTable()) {
        // Tabs are added in table order, so each row's kind equals its tab index and indexes
        // m_pages.
        Q_ASSERT(row.kind == m_pageControl->count());
        auto *sheet = new QWidget;
        sheet->setObjectName(QString::fromLatin1(row.sheet));
        m_pageControl->addTab(sheet, QString::fromLatin1(row.caption));
        Page *page = row.make(*m_context, this);
        page->build(sheet);
        m_pages[row.kind] = page;
        // Only pages naming a load panel add one to m_pagePanels, the list setPagePanelsEnabled
        // switches.
        if (row.loadPanel) {
            auto *panel = ControlIndex::within<QWidget>(sheet, QString::fromLatin1(row.loadPanel));
            Q_ASSERT_X(panel, row.sheet, "the page did not build its load panel");
            if (panel)
                m_pagePanels.append(panel);
        }
    }
}

void TFH7Q3::installPages()
{
    // Every page is built before any behaviour is installed: the common decoder
    // and some handlers reach controls of other pages.
    m_context->indexControls();
    m_decoder = new StatusDecoder(*m_context, this);
    m_context->common = m_decoder;
    // Registers three decoders: a common one, one per page keyed by tab index, and one for hidden
    // items.
    ReplyDecoders &d = m_seq->decoders;
    d.common = [this] { m_decoder->Trans_end_common(); };
    for (Page *page : m_pages) {
        page->install();
        const int kind = m_pageControl->indexOf(page->sheet());
        d.page[std::size_t(kind)] = [page] { page->decode(); };
        m_seq->setPageLoad(kind, page);
    }
    d.hidden = [this] { m_decoder->Trans_cstm_hidden(); };
}

void TFH7Q3::wire()
{
    // The ID is read from the up-down at each send and cut to one byte.
    m_link->setCameraIdSource([this] { return std::uint8_t(m_idUpDown->position()); });
    m_link->setReplyHandler([this] { m_seq->handleReply(); });
    connect(m_link, &CameraLink::statusText, this, [this](int panel, const QString &text) {
        if (panel < 0 || panel >= m_statusPanels.size())
            return;
        // The frame texts follow every command and reply: they are shown once
        // the dispatch is done, as a label's change would cost each reply's
        // turnaround tens of microseconds. A box opened inside the dispatch
        // runs the event loop, so it shows them at once.
        if (panel == 1 || panel == 2) {
            std::optional<QString> &waiting = m_frameTexts[std::size_t(panel)];
            // Only the first text in a pass queues a call. Later texts only replace the waiting
            // one, so one label update shows the last.
            if (!waiting)
                QMetaObject::invokeMethod(this, [this, panel] { showFrameText(panel); },
                                          Qt::QueuedConnection);
            waiting = text; // several frames in one pass: the last one stands
            return;
        }
        m_statusPanels[panel]->setText(text);
    });
    connect(m_link, &CameraLink::waitCursorChanged, this, [](bool wait) {
        // Turning the wait off pops every stacked override cursor, so one call undoes repeated
        // sets.
        if (wait)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            while (QApplication::overrideCursor())
                QApplication::restoreOverrideCursor();
    });
    // A block send disables the tabs; Reset1Click enables them again.
    connect(m_link, &CameraLink::blockSendStarted, this, [this] { setPageControlEnabled(false); });
    connect(m_pwl, &QLineEdit::textChanged, this, &TFH7Q3::pwlChange);
    // The adapter came back: what ran when it went is not resumed (its page
    // shows it stopped), and the page on show loads again.
    m_link->setOpenErrorAdvice([](const QString &device, const QString &reason) {
        return OpenErrorAdvice(device, reason);
    });
    // The line went away: whatever ran stops now, as on Cancel, so a copy
    // closes its file and never claims to have finished.
    connect(m_link, &CameraLink::lineWentAway, this, [this] {
        m_seq->clearQueue();
        CancelPushClick();
    });
    m_reconnect = new ReconnectWatcher(*m_link, this);
    // After a reconnect, the new device is kept and anything queued or running is stopped before a
    // fresh load.
    connect(m_reconnect, &ReconnectWatcher::reconnected, this, [this](const QString &device) {
        m_device = device;
        m_seq->clearQueue();
        CancelPushClick();
        ReLoadClick();
    });
    auto *reveal = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+S")), this);
    connect(reveal, &QShortcut::activated, this, &TFH7Q3::showServiceCodeField);
}

void TFH7Q3::FormCreate()
{
    // The queue is emptied before tabs and pages are set to their start state.
    m_seq->clearQueue();
    for (const PageRow &row : PageTable())
        m_pageControl->setTabVisible(row.kind, row.shownAtStart);
    for (Page *page : m_pages)
        page->beforeStart();
    m_pwl->setText(QString());
    m_attempts = 0;
    m_pageControl->setCurrentIndex(PageEasy);
    m_shownPage = PageEasy;
    m_seq->SendSuppressed = false;
    // The pages stay disabled until the first load ends: without a camera
    // (port not opened, DSR off) they offer nothing to click.
    setPagePanelsEnabled(false);
    m_title->setText(QStringLiteral(" H7Q8 Camera Adjust Tool"));
    m_title->adjustSize();
    // When the device does not open, no load runs, afterStart is skipped and the panels stay
    // disabled.
    if (!m_link->Trans_Create(m_device))
        return;
    ReLoadClick();
    for (Page *page : m_pages)
        page->afterStart();
}

void TFH7Q3::FormDestroy()
{
    m_reconnect->stop(); // closed on purpose: nothing is to come back
    m_link->close();
}

void TFH7Q3::closeEvent(QCloseEvent *event)
{
    // The link is closed before the auxiliary windows.
    FormDestroy();
    // The auxiliary windows close with the main window.
    m_switchPanel->close();
    m_maskView->close();
    m_lineMonitor->close();
    QMainWindow::closeEvent(event);
}

void TFH7Q3::ReLoadClick()
{
    // The line is reopened only if it was lost; a failed reopen ends here without loading.
    if (m_link->lineLost() && !m_link->Trans_Create(m_device))
        return;
    m_seq->ReLoadClick();
}

void TFH7Q3::CancelPushClick()
{
    // The sequencer stops first, then each page is told.
    m_seq->cancel();
    for (Page *page : m_pages)
        page->cancelled();
}

void TFH7Q3::Reset1Click()
{
    if (!Trans_chk())
        return;
    // Sends a frame holding only the reset class byte, then clears the link's wait and busy state.
    m_link->send({CLASS_RESET});
    m_link->Cursor_set(false);
    m_link->setLinkPhase(2);
    m_link->setBusy(false);
    for (Page *page : m_pages)
        page->resetSent();
    emit resetSent();
    // Undoes the tab disable that blockSendStarted applies.
    setPageControlEnabled(true);
}

void TFH7Q3::ExitClick()
{
    m_seq->clearQueue();
    m_link->close();
    close();
}

void TFH7Q3::SW1Click()
{
    m_switchPanel->show();
    m_switchPanel->raise();
    m_switchPanel->activateWindow();
}

void TFH7Q3::PortClick()
{
    auto *dialog = new PortDialog(Ports(), m_device, this);
    // The dialog is deleted when it closes. open() returns at once, and the accepted handler reads
    // the chosen device.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] { choosePort(dialog->chosenDevice()); });
    dialog->open();
}

void TFH7Q3::choosePort(const QString &device)
{
    // An empty device means nothing was chosen; the current line is left alone.
    if (device.isEmpty())
        return;
    // The watcher is stopped so it does not reopen the old device behind the new choice.
    m_reconnect->stop();
    m_seq->clearQueue();
    CancelPushClick();
    m_device = device;
    if (!m_link->Trans_Create(device)) {
        setPagePanelsEnabled(false); // no line: as at a start-up without one
        return;
    }
    m_seq->ReLoadClick();
}

void TFH7Q3::LineMonitorClick()
{
    m_lineMonitor->show();
    m_lineMonitor->raise();
    m_lineMonitor->activateWindow();
}

void TFH7Q3::SW_push(int code)
{
    if (!Trans_chk())
        return;
    // A three-byte write: write class, push-switch code, then the button's code from 0 to 3.
    m_link->send({CLASS_WRITE, CODE_PUSH_SWITCH, std::uint8_t(code)});
}

void TFH7Q3::OnePush1Click()
{
    if (!Trans_chk())
        return;
    // The item writes the ZOOM+AF setting, as the Easy page's ZOOMTR group does.
    const bool on = m_onePush->text() == QLatin1String("OnePushAF-On");
    m_link->send(settings::WriteCommand(*settings::Find(QStringLiteral("zoom-af")), on ? 1 : 0));
    m_onePush->setText(on ? QStringLiteral("OnePushAF-Off") : QStringLiteral("OnePushAF-On"));
}

void TFH7Q3::pwlChange(const QString &text)
{
    // Only the all-lower or all-upper form matches. A match shows the service tabs and menu items,
    // tells each page, and hides the field.
    if (text == QLatin1String("wmek") || text == QLatin1String("WMEK")) {
        for (const PageRow &row : PageTable())
            if (row.shownInService)
                m_pageControl->setTabVisible(row.kind, true);
        for (QAction *item : std::as_const(m_serviceMenuItems))
            item->setVisible(true);
        for (Page *page : m_pages)
            page->serviceModeEntered();
        m_pwl->hide();
        return;
    }
    // Each non-empty text change counts, not each finished entry. After "a", "ab" and "abc" the
    // count is 3, and the fourth change hides the field and resets the count without clearing its
    // text.
    if (m_attempts < 3) {
        if (!text.isEmpty())
            ++m_attempts;
        return;
    }
    m_pwl->hide();
    m_attempts = 0;
}

void TFH7Q3::showServiceCodeField()
{
    m_pwl->show();
    m_pwl->setFocus();
}

void TFH7Q3::showFrameText(int panel)
{
    std::optional<QString> &waiting = m_frameTexts[std::size_t(panel)];
    // The check covers the case where a waiting text has already been shown and cleared.
    if (waiting)
        m_statusPanels[panel]->setText(*waiting);
    waiting.reset();
}

QString TFH7Q3::statusPanelText(int panel) const
{
    // value() gives null for an index outside the list, so a bad panel returns an empty string.
    return m_statusPanels.value(panel) ? m_statusPanels[panel]->text() : QString();
}

int TFH7Q3::pageOnShow() const
{
    return m_pageControl->currentIndex();
}

void TFH7Q3::setPageControlEnabled(bool enabled)
{
    m_pageControl->setEnabled(enabled);
}

void TFH7Q3::setPagePanelsEnabled(bool enabled)
{
    for (QWidget *panel : m_pagePanels)
        panel->setEnabled(enabled);
}

void TFH7Q3::setOrderCaption(const QString &caption)
{
    // The check covers a call made before buildWindow has created the label.
    if (m_order)
        m_order->setText(caption);
}

} // namespace h7q8
