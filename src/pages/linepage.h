#pragma once
// The Line page: the iris and lens adjustment procedures of the production
// line. Each step is sent when the camera's echo of the previous one arrives;
// the enabled state of the page's buttons is the procedure's phase.

#include "page.h"

#include <cstdint>

class QLineEdit;
class QPushButton;

namespace h7q8 {

class Bindings;
class SpinButton;

// The Line page's controls, as its builder made them (their objectNames in comments).
struct LineControls {
    QLineEdit *biasNum = nullptr;       // BiasNum
    SpinButton *biasSpin = nullptr;     // BiasSpinButton
    QPushButton *irisSet = nullptr;     // IRISAdjustSet
    QPushButton *irisExit = nullptr;    // IRISAdjustExit
    QPushButton *adjustGo = nullptr;    // AdjustGo
};

// Creates the Line page's controls (names, captions, initial states) on `panel5`.
LineControls BuildLinePage(QWidget *panel5);

// The iris bias after one arrow click: the down arrow counts up and the up
// arrow counts down, each held at its end of 0x00..0xFF.
std::uint8_t BiasStep(std::uint8_t value, bool downArrow);

class LinePage : public Page
{
    Q_OBJECT
public:
    explicit LinePage(PageContext &ctx, QObject *parent = nullptr);

    void build(QWidget *sheet) override;
    void install() override;
    void decode() override;
    void cancelled() override;
    void left() override;
    int endStep() const override { return 4; }
    // The two DSP registers, the iris bias number and the language setting.
    LoadCommand loadStep(int step, QString &error) override;

    // Trans_end_line: run after the common decoder while the Line page is on show.
    void Trans_end_line();

private:
    void IRISAdjustSetClick();
    void IRISAdjustExitClick();
    void AdjustGoClick();
    void BiasSpin(bool downArrow);
    // Iris adjustment entered (true) or left (false), as the camera's echo says.
    void IrisAdjusting(bool on);
    // A step whose echo will not come back to this page: the buttons are idle again.
    void ReleaseWaitingStep();

    Bindings *m_bind = nullptr;
    LineControls m_ui;
};

} // namespace h7q8
