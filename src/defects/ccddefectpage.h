#pragma once
// The CCD Defect page: the working defect table, the camera's defect search,
// manual editing with the cursor and the sensor picture; above them the hidden
// timing and colour panel, which is the panel page loads disable.

#include "../pages/page.h"

#include <array>
#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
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

private:
    // One slot's row of the working table.
    struct Row {
        QCheckBox *on = nullptr;
        QCheckBox *fix = nullptr;
        QCheckBox *rev = nullptr;
        QLineEdit *x = nullptr;
        QLineEdit *y = nullptr;
    };

    void kizu_loadClick();
    void decodeTablePage(int page);

    TimingPanel *m_timing = nullptr;
    std::array<Row, 15> m_rows{};
    QPushButton *m_load = nullptr;
    // The working-table read in progress: a late page after Cancel is not taken.
    bool m_tableRead = false;
};

} // namespace h7q8
