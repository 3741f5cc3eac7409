#pragma once
// The hidden video timing and colour panel Panel3 of the CCD Defect page:
// created invisible, disabled and enabled by page loads with the other page
// panels, set by the decoders, and its handlers run when they change it.

#include "pagecontext.h"

#include <QObject>

class QWidget;

namespace h7q8 {

// Creates Panel3, hidden, with its controls on the CCD Defect page's sheet.
QWidget *BuildTimingPanel(QWidget *sheet);

class TimingPanel : public QObject
{
    Q_OBJECT
public:
    // Finds the panel's controls under `sheet` and connects their handlers.
    TimingPanel(PageContext &ctx, QWidget *sheet, QObject *parent);

private:
    PageContext &m_ctx;
    QWidget *m_sheet;
};

} // namespace h7q8
