#pragma once
// The eight pages of the window, in PageKind order. Adding a page is one row
// here plus the page's own files.

#include "../transfer/sequencer.h"

#include <QObject>

#include <span>

namespace h7q8 {

class Page;
class PageContext;

struct PageRow {
    PageKind kind;
    const char *sheet;
    const char *caption;
    const char *loadPanel; // the panel that page loads disable, or null
    bool shownAtStart;
    bool shownInService;
    Page *(*make)(PageContext &ctx, QObject *parent);
    // For a page whose tab service mode does not show: the name of an Option
    // menu item, shown from service mode on, that puts the page on show.
    const char *serviceMenuItem = nullptr;
};

std::span<const PageRow> PageTable();

} // namespace h7q8
