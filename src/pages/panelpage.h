#pragma once
// A page that so far is only its load panel: the tab exists, page loads read
// the two DSP registers and disable the panel, and no control is on it yet.

#include "page.h"

namespace h7q8 {

class PanelPage : public Page
{
    Q_OBJECT
public:
    // `panel` is the name of the panel that loads disable, or null for none.
    PanelPage(PageContext &ctx, const char *panel, QObject *parent = nullptr)
        : Page(ctx, parent), m_panel(panel)
    {
    }

    void build(QWidget *sheet) override
    {
        setSheet(sheet);
        if (!m_panel)
            return;
        auto *panel = new QWidget(sheet);
        panel->setObjectName(QString::fromLatin1(m_panel));
        panel->setGeometry(0, 0, 712, 466);
    }

private:
    const char *m_panel;
};

} // namespace h7q8
