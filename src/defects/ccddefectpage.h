#pragma once
// The CCD Defect page: the working defect table, the camera's defect search,
// manual editing with the cursor and the sensor picture; above them the hidden
// timing and colour panel, which is the panel page loads disable.

#include "../pages/page.h"

namespace h7q8 {

class TimingPanel;

class CcdDefectPage : public Page
{
    Q_OBJECT
public:
    explicit CcdDefectPage(PageContext &ctx, QObject *parent = nullptr);

    void build(QWidget *sheet) override;
    void install() override;

private:
    TimingPanel *m_timing = nullptr;
};

} // namespace h7q8
