#pragma once
// Page loads (one read command per good reply), the reply dispatch, and the
// queue of page loads asked for while another runs.

#include <QString>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>

namespace h7q8 {

class CameraLink;
class Dialogs;

// The pages by index in their fixed order, hidden ones included.
enum PageKind : std::uint8_t {
    PageCcdDefect = 0,
    PageDebug = 1,
    PageKizu = 2,
    PageCopy = 3,
    PageEasy = 4,
    PageLine = 5,
    PageEasy2 = 6,
    PageAF = 7,
};
constexpr int PAGE_COUNT = 8;

// What a page load needs of the window.
class LoadHost
{
public:
    virtual ~LoadHost() = default;
    virtual int pageOnShow() const = 0;
    virtual void setPageControlEnabled(bool enabled) = 0;
    // The panels that page loads disable, all pages' together.
    virtual void setPagePanelsEnabled(bool enabled) = 0;
    virtual void setOrderCaption(const QString &caption) = 0;
};

// The decoders that the reply dispatch runs, in this order; later pages fill them.
struct ReplyDecoders {
    std::function<void()> common;                     // Trans_end_common
    std::array<std::function<void()>, PAGE_COUNT> page; // by the page on show
    std::function<void()> hidden;                     // Trans_cstm_hidden
    std::function<void()> cursorMarker;               // the defect cursor marker
};

// One command of a page load: command bytes 1.. and the count handed to StxCommand.
struct LoadCommand {
    std::array<std::uint8_t, 14> bytes{};
    int length = 0;
};

// What a page's load is to the sequencer: how many steps, and the command of each.
// A page without its own load reads the two DSP registers that every page shows.
class PageLoad
{
public:
    virtual ~PageLoad() = default;
    virtual int endStep() const { return 2; }
    // The command of `step` (0 <= step < endStep()). A page that cannot form it
    // returns a command of length 0 and says why in `error`; the load then
    // stands at that step until Cancel, as after a lost reply.
    virtual LoadCommand loadStep(int step, QString &error);

protected:
    static LoadCommand command(std::initializer_list<std::uint8_t> bytes);
};

// A chain of the window's own (Camera > Save Settings…, Apply Settings…) that
// holds the line while it runs: Trans_chk refuses, loads wait, and every good
// reply goes to it alone, not to the decoders (the replies answer its commands).
class LineHolder
{
public:
    virtual ~LineHolder() = default;
    // A good reply came while holding.
    virtual void replied() = 0;
    // Cancel, or the line went away: the hold is already over; stop now.
    virtual void cancelled() = 0;
};

class LoadSequencer
{
public:
    LoadSequencer(CameraLink &link, Dialogs &dialogs, LoadHost &host);

    int TransferStep = 0;
    std::uint8_t CurrentLoadPage = PageEasy;
    bool SendSuppressed = false;
    ReplyDecoders decoders;

    // May a command be sent now: no load running, no block outstanding, no
    // suppression, no chain holding the line.
    bool Trans_chk() const;
    // Starts the load of the page on show, from step 0 (not while a chain holds the line).
    void ReLoadClick();
    // A chain takes the line when Trans_chk allows it: the page area is
    // disabled as during a load. False (nothing changed) when it may not.
    bool hold(LineHolder *holder);
    // The chain is done: the page area is enabled and a load asked for meanwhile runs.
    void release(LineHolder *holder);
    LineHolder *holder() const { return m_holder; }
    // The step routine of `page` (Trans_init1..Trans_init8 for pages 0..7).
    void Trans_init(int page, int step);
    // A decoder takes the running load over: it continues as `page`'s load from
    // `step`, and so do its later steps, whatever page loaded last.
    void continueLoadAs(int page, int step);
    // The page on show, as the window says.
    int pageOnShow() const { return m_host.pageOnShow(); }
    // Enables or disables the window's page tabs.
    void setPageControlEnabled(bool enabled) { m_host.setPageControlEnabled(enabled); }
    // The reply dispatch for one good reply.
    void Trans_end();
    // Runs the dispatch and continues a running load when no decoder took it over.
    void handleReply();
    // Cancel's transfer part: load stopped, panels enabled, next waiting load released.
    void cancel();

    // The load queue.
    void PageControl1Change();
    void releaseNext();
    int queueCount() const { return int(m_queue.size()); }
    const std::deque<std::uint8_t> &queue() const { return m_queue; }
    void clearQueue();

    // The load of page `page`; pages without one of their own keep the default.
    void setPageLoad(int page, PageLoad *load);
    PageLoad &pageLoad(int page) const;

private:
    void serveRequest();
    void showOrder();

    CameraLink &m_link;
    Dialogs &m_dialogs;
    LoadHost &m_host;
    std::deque<std::uint8_t> m_queue; // page kinds, oldest first
    std::array<PageLoad *, PAGE_COUNT> m_loads{};
    LineHolder *m_holder = nullptr;
};

} // namespace h7q8
