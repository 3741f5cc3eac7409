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

// Creates the defect panel Panel9 with its controls on the page's sheet.
QWidget *BuildCcdDefectPanel(QWidget *sheet);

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
    // One slot's row of the working table.
    struct Row {
        QCheckBox *on = nullptr;
        QCheckBox *fix = nullptr;
        QCheckBox *rev = nullptr;
        QLineEdit *x = nullptr;
        QLineEdit *y = nullptr;
    };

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
    std::array<Row, 15> m_rows{};
    QPushButton *m_load = nullptr;

    RadioGroup *m_rtn = nullptr;
    QLineEdit *m_rtnX = nullptr;
    QLineEdit *m_rtnY = nullptr;
    QCheckBox *m_rtnFix = nullptr;
    QCheckBox *m_rtnRev = nullptr;

    RadioGroup *m_select = nullptr; // Kizu_abc
    QCheckBox *m_cursorDisplay = nullptr; // kizu_sel
    QLineEdit *m_ax = nullptr;
    QLineEdit *m_ay = nullptr;
    QSpinBox *m_step = nullptr;
    std::array<QPushButton *, 4> m_moves{}; // up, down, left, right
    QWidget *m_picture = nullptr; // Shape1
    QWidget *m_marker = nullptr;  // Shape2
    BarTimer *m_autoTimer = nullptr;
    // The working-table read in progress: a late page after Cancel is not taken.
    bool m_tableRead = false;
};

} // namespace h7q8
