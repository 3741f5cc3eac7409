#pragma once
// What a page is to the window: its controls on one tab sheet, its reply
// decoder, its load, and the few moments of the window's life it takes part in.
// Each page is one small class; the window only loops over the page table.

#include "pagecontext.h"

#include <QObject>
#include <QWidget>

namespace h7q8 {

class Page : public QObject, public PageLoad
{
    Q_OBJECT
public:
    explicit Page(PageContext &ctx, QObject *parent = nullptr) : QObject(parent), m_ctx(ctx) {}

    // Creates the page's controls on its tab sheet, the panel that loads
    // disable included, and keeps the builder's handles to them. Runs before
    // any page's behaviour is installed.
    virtual void build(QWidget *sheet) = 0;
    // Connects the handlers of the page's controls. Runs once every page is
    // built, because decoders and handlers reach controls of other pages.
    virtual void install() {}
    // The page decoder: runs after the common decoder for every good reply
    // while this page is on show.
    virtual void decode() {}

    // Start-up, before the link opens: controls the window shows in a set state.
    virtual void beforeStart() {}
    // Start-up, once the link opened and the first load started.
    virtual void afterStart() {}
    // The service code was accepted.
    virtual void serviceModeEntered() {}
    // Cancel was pressed: whatever this page waits for will not come.
    virtual void cancelled() {}
    // Reset was sent to the camera.
    virtual void resetSent() {}
    // Another page was put on show: chains decoded by this page stop here.
    virtual void left() {}

    QWidget *sheet() const { return m_sheet; }

protected:
    void setSheet(QWidget *sheet) { m_sheet = sheet; }

    PageContext &m_ctx;

private:
    QWidget *m_sheet = nullptr;
};

} // namespace h7q8
