#pragma once
// The CCD Defect page: the working defect table, the camera's defect search,
// manual editing with the cursor and the sensor picture; above them the hidden
// timing and colour panel, which is the panel page loads disable.

#include "../pages/page.h"
#include "../pages/timingpanel.h"

#include <array>
#include <cstdint>

class QCheckBox;
class QEvent;
class QLabel;
class QLineEdit;
class QPoint;
class QPushButton;
class QSpinBox;

namespace h7q8 {

class BarTimer;
class RadioGroup;
class TimingPanel;

// One slot's row of the working table: Defect_X, x_fix, x_rev, x_x, x_y for its letter X.
struct DefectRowControls {
    QCheckBox *on = nullptr;
    QCheckBox *fix = nullptr;
    QCheckBox *rev = nullptr;
    QLineEdit *x = nullptr;
    QLineEdit *y = nullptr;
};

// Panel9's controls, as its builder made them (their objectNames in comments).
struct DefectControls {
    std::array<DefectRowControls, 15> rows{};
    QPushButton *load = nullptr;                                   // kizu_load
    RadioGroup *select = nullptr;                                  // Kizu_abc
    QCheckBox *cursorDisplay = nullptr;                            // kizu_sel
    QLineEdit *ax = nullptr, *ay = nullptr;                        // kizu_ax, kizu_ay
    std::array<QPushButton *, 4> moves{};                          // kizu_up, _down, _left, _right
    QSpinBox *step = nullptr;                                      // SpinEdit1
    QPushButton *start = nullptr, *next = nullptr, *retry = nullptr; // kizu_start, _next, _retry
    RadioGroup *rtn = nullptr;                                     // kizu_rtn
    QLineEdit *rtnX = nullptr, *rtnY = nullptr;                    // kizu_rtn_x, kizu_rtn_y
    QCheckBox *rtnFix = nullptr, *rtnRev = nullptr;                // kizu_rtn_fix, kizu_rtn_rev
    RadioGroup *adjustSet = nullptr;                               // AdjustSet
    QWidget *picture = nullptr, *marker = nullptr;                 // Shape1, Shape2
};

// Creates the defect panel Panel9 with its controls on the page's sheet.
DefectControls BuildCcdDefectPanel(QWidget *sheet);

class CcdDefectPage : public Page
{
    Q_OBJECT
public:
    explicit CcdDefectPage(PageContext &ctx, QObject *parent = nullptr);

    void build(QWidget *sheet) override;
    void install() override;
    void decode() override;
    void cancelled() override;
    void left() override;

    // Trans_end_at_kizu: the table read and the search finds.
    void Trans_end_at_kizu();
    // The cursor marker on the sensor picture, placed after every reply.
    void placeCursorMarker();

protected:
    // The key map of the four move buttons and the clicks on the picture.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using Row = DefectRowControls;

    void installTable();
    void installSearch();
    void installCursor();

    void kizu_loadClick();
    void decodeTablePage(int page);

    // The "Auto" group.
    void kizu_startClick();
    void kizu_nextClick();
    void kizu_retryClick();
    void AdjustSetClick(int index);
    void CheckClear();
    void decodeFind();
    void kizu_disp_set();

    // Manual editing and the cursor.
    void boxClick(std::uint8_t code, int slot, bool ticked);
    void kizu_selClick();
    // A move button: dx, dy are -1, 0 or +1 times the step.
    void moveCursor(int dx, int dy);
    bool kizu_upKeyPress(const QString &key);
    void Shape1MouseUp(const QPoint &at);
    void kizu_auto_timerTimer();
    void kizu_xy_set();
    int cursorX() const;
    int cursorY() const;
    // The selected slot 0..14, or -1 with none selected.
    int selectedSlot() const;

    TimingControls m_timingControls;
    TimingPanel *m_timing = nullptr;
    DefectControls m_ui;
    BarTimer *m_autoTimer = nullptr;
    // The working-table read in progress: a late page after Cancel is not taken.
    bool m_tableRead = false;
};

} // namespace h7q8
