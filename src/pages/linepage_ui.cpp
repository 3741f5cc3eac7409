// Construction of the Line page on Panel5 (712 x 466): the iris adjustment
// group with its bias value and the lens adjustment group beside it.
// Behaviour lives in linepage.cpp.

#include "linepage.h"

#include "../ui/controls.h"
#include "pagekit.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace h7q8 {

using namespace kit;

LineControls BuildLinePage(QWidget *panel5)
{
    LineControls ui;
    compactStyle(panel5);

    auto *iris = group(panel5, "IRISAdjust", QStringLiteral("IRIS Adjust"), {16, 16, 200, 120});
    auto *bias = group(iris, "Bias", QStringLiteral("Bias"), {10, 20, 90, 52});
    ui.biasNum = edit(bias, "BiasNum", 2, {10, 20, 40, 22});
    // Only hexadecimal digits can be typed; the value is sent as one byte.
    hexOnly(ui.biasNum);
    ui.biasNum->setEnabled(false);
    ui.biasSpin = spin(bias, "BiasSpinButton", {54, 20});
    ui.biasSpin->setEnabled(false);
    ui.irisSet = button(iris, "IRISAdjustSet", QStringLiteral("Set"), {112, 28, 76, 25});
    ui.irisExit = button(iris, "IRISAdjustExit", QStringLiteral("Exit"), {112, 62, 76, 25});
    ui.irisExit->setEnabled(false);

    auto *lens = group(panel5, "LensAdjust", QStringLiteral("Lens Adjust"), {232, 16, 140, 120});
    ui.adjustGo = button(lens, "AdjustGo", QStringLiteral("Adjust Go"), {20, 44, 100, 25});
    return ui;
}

} // namespace h7q8
