#pragma once
// The Line page: the iris and lens adjustment procedures.

#include "page.h"

namespace h7q8 {

class LinePage : public Page
{
    Q_OBJECT
public:
    explicit LinePage(PageContext &ctx, QObject *parent = nullptr);

    void build(QWidget *sheet) override;
    int endStep() const override { return 4; }
    // The two DSP registers, the iris bias number and the lens state.
    LoadCommand loadStep(int step, QString &error) override;
};

} // namespace h7q8
