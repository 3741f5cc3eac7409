#pragma once
// The main window: the link, the page area with its eight pages, the id
// spinner, Cancel / Reset / Exit, the menu and the status bar.

#include "../link/cameralink.h"
#include "../pages/pagecontext.h"
#include "../transfer/sequencer.h"
#include "../ui/dialogs.h"

#include <QMainWindow>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTabWidget;

namespace h7q8 {

class LineMonitor;
class Page;
class ProfileWindow;
class ReconnectWatcher;
class StatusDecoder;
class TFSH7Q3;
class TFMH7Q3;
class UpDown;

class TFH7Q3 : public QMainWindow, public LoadHost
{
    Q_OBJECT
public:
    // Runs on `transport`, opening `device` at start-up. With no dialogs given the
    // window uses the real message boxes. The window takes a parentless transport.
    TFH7Q3(Transport *transport, const QString &device, Dialogs *dialogs = nullptr,
           QWidget *parent = nullptr);
    ~TFH7Q3() override;

    CameraLink &link() { return *m_link; }
    LoadSequencer &sequencer() { return *m_seq; }
    PageContext &context() { return *m_context; }
    SharedState &shared() { return m_shared; }
    StatusDecoder &statusDecoder() { return *m_decoder; }
    // The page of kind `kind`, as its own class.
    Page *page(int kind) const { return m_pages.at(std::size_t(kind)); }
    template <class P> P &page(int kind) const { return *qobject_cast<P *>(page(kind)); }
    // The auxiliary windows: top-level windows of their own, not children of this one.
    TFSH7Q3 *switchPanel() const { return m_switchPanel.get(); }
    TFMH7Q3 *maskView() const { return m_maskView.get(); }
    Dialogs &dialogs() { return *m_dialogs; }
    // Option > Line Monitor's window (top-level, hidden until asked for).
    LineMonitor *lineMonitor() const { return m_lineMonitor.get(); }
    ReconnectWatcher &reconnectWatcher() const { return *m_reconnect; }
    // Camera > Save Settings… and Apply Settings…
    ProfileWindow &profiles() const { return *m_profiles; }
    QString device() const { return m_device; }

    // The protocol routines, by their names.
    bool Trans_chk() const { return m_seq->Trans_chk(); }
    void StxCommand(int count) { m_link->StxCommand(count); }
    // Camera > Load; after the line was lost it first reopens the same device.
    void ReLoadClick();
    void CancelPushClick();
    void Reset1Click();
    void ExitClick();
    void SW1Click();
    // Camera > Port…: the devices present; the chosen one becomes the line.
    void PortClick();
    // Closes the line, opens `device` and loads the page on show.
    void choosePort(const QString &device);
    // Option > Line Monitor.
    void LineMonitorClick();
    void SW_push(int code);
    void OnePush1Click();
    void pwlChange(const QString &text);
    void PageControl1Change() { m_seq->PageControl1Change(); }

    // Brings the hidden service-code field into view (Ctrl+Shift+S).
    void showServiceCodeField();
    int serviceAttempts() const { return m_attempts; }
    QString statusPanelText(int panel) const;

    // LoadHost
    int pageOnShow() const override;
    void setPageControlEnabled(bool enabled) override;
    void setPagePanelsEnabled(bool enabled) override;
    void setOrderCaption(const QString &caption) override;

signals:
    // Reset went to the camera; every page has taken note (a copy closed its file).
    void resetSent();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildWindow();
    void buildMenu();
    void buildPages();
    void installPages();
    void wire();
    void showFrameText(int panel);
    void FormCreate();
    void FormDestroy();

    std::unique_ptr<Dialogs> m_ownDialogs;
    Dialogs *m_dialogs;
    Transport *m_transport;
    QString m_device;
    CameraLink *m_link = nullptr;
    std::unique_ptr<LoadSequencer> m_seq;
    std::unique_ptr<PageContext> m_context;
    SharedState m_shared;
    StatusDecoder *m_decoder = nullptr;
    std::array<Page *, PAGE_COUNT> m_pages{};
    int m_shownPage = PageEasy;

    QTabWidget *m_pageControl = nullptr;
    QLabel *m_order = nullptr;
    QLabel *m_title = nullptr;
    QLineEdit *m_pwl = nullptr;
    QLineEdit *m_idEdit = nullptr;
    UpDown *m_idUpDown = nullptr;
    QList<QLabel *> m_statusPanels;
    std::array<std::optional<QString>, 3> m_frameTexts; // waiting to be shown on panels 1 and 2
    QList<QWidget *> m_pagePanels;
    QAction *m_onePush = nullptr;
    QList<QAction *> m_serviceMenuItems; // Option's items that service mode shows
    std::unique_ptr<TFSH7Q3> m_switchPanel;
    std::unique_ptr<TFMH7Q3> m_maskView;
    std::unique_ptr<LineMonitor> m_lineMonitor;
    ReconnectWatcher *m_reconnect = nullptr;
    ProfileWindow *m_profiles = nullptr;
    int m_attempts = 0;
    bool m_closed = false;
};

} // namespace h7q8
