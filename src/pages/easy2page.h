#pragma once
// The Easy2 page: privacy masks, motion detection, power-on settings, colour
// bar and the camera's comm settings.

#include "page.h"

namespace h7q8 {

class Easy2Page : public Page
{
    Q_OBJECT
public:
    explicit Easy2Page(PageContext &ctx, QObject *parent = nullptr);

    void build(QWidget *sheet) override;
    int endStep() const override { return 8; }
    // Reads the comm id, the four masks at MASK_POS, motion, power-on and comm mode.
    LoadCommand loadStep(int step, QString &error) override;
};

} // namespace h7q8
