/*
 * Drives page loads one read command at a time. Trans_init sends a step's command and sets
 * TransferStep to the step plus one, so zero means idle. handleReply runs the decoders through
 * Trans_end, then sends the next step unless a decoder already moved the load on. Past the last
 * step, or on cancel, the panels are enabled again and releaseNext starts the oldest page queued
 * by PageControl1Change. While a LineHolder holds the line, Trans_chk refuses, page changes queue,
 * and every reply goes to the holder until release or cancel.
 */
#include "sequencer.h"

#include "../link/cameralink.h"
#include "../link/protocol.h"
#include "../ui/dialogs.h"

#include <utility>

namespace h7q8 {

static const QString DR_OFF = QStringLiteral("Camera Connection changed (DR OFF)");

LoadSequencer::LoadSequencer(CameraLink &link, Dialogs &dialogs, LoadHost &host)
    : m_link(link), m_dialogs(dialogs), m_host(host)
{
}

bool LoadSequencer::Trans_chk() const
{
    return TransferStep == 0 && !m_link.busy() && !SendSuppressed && !m_holder;
}

LoadCommand PageLoad::command(std::initializer_list<std::uint8_t> bytes)
{
    LoadCommand c;
    // The command's length counts the bytes given, which land in order from index 0.
    for (auto b : bytes)
        c.bytes[std::size_t(c.length++)] = b;
    return c;
}

LoadCommand PageLoad::loadStep(int step, QString &)
{
    // The default load has two steps, and each reads one DSP register: step 0 reads 0x01 and step
    // 1 reads 0x40.
    return command({CLASS_READ, CODE_DSP, std::uint8_t(step == 0 ? 0x01 : 0x40)});
}

namespace {
PageLoad &DefaultLoad()
{
    // Every page whose m_loads slot is still null shares this one instance; the array starts all
    // null.
    static PageLoad load;
    return load;
}
} // namespace

void LoadSequencer::setPageLoad(int page, PageLoad *load)
{
    if (page >= 0 && page < PAGE_COUNT)
        m_loads[std::size_t(page)] = load;
}

PageLoad &LoadSequencer::pageLoad(int page) const
{
    PageLoad *load = page >= 0 && page < PAGE_COUNT ? m_loads[std::size_t(page)] : nullptr;
    return load ? *load : DefaultLoad();
}

void LoadSequencer::Trans_init(int page, int step)
{
    // Setting this first marks the load as running even when the step is past the end. Step 0
    // gives 1, and the reply then calls Trans_init(page, 1).
    TransferStep = step + 1;
    m_link.setCmd(1, CLASS_READ);
    PageLoad &load = pageLoad(page);
    if (step >= 0 && step < load.endStep()) {
        QString error;
        const LoadCommand command = load.loadStep(step, error);
        // A zero-length command sends nothing and shows the error, but TransferStep stays set, so
        // the load stands until cancel.
        if (command.length > 0) {
            for (int k = 0; k < command.length; ++k)
                m_link.setCmd(k + 1, command.bytes[std::size_t(k)]);
            m_link.StxCommand(command.length);
        } else {
            m_dialogs.error(error);
        }
        return;
    }
    // Reached once step equals endStep; with the default load, Trans_init(page, 2) ends the load
    // here.
    TransferStep = 0;
    m_host.setPageControlEnabled(true);
    m_host.setPagePanelsEnabled(true);
    releaseNext();
}

void LoadSequencer::continueLoadAs(int page, int step)
{
    // handleReply continues with CurrentLoadPage, so the later steps follow this page's load.
    CurrentLoadPage = std::uint8_t(page);
    Trans_init(page, step);
}

void LoadSequencer::ReLoadClick()
{
    if (m_holder)
        return; // the chain's end loads what it changed
    if (!m_link.DR_check()) {
        m_dialogs.message(DR_OFF, QStringLiteral("H7Q8"), MessageButtons::OkCancel);
        return;
    }
    m_host.setPageControlEnabled(false);
    m_host.setPagePanelsEnabled(false);
    // The page is recorded so that the reply dispatch continues the steps of this page.
    CurrentLoadPage = std::uint8_t(m_host.pageOnShow());
    Trans_init(CurrentLoadPage, 0);
}

void LoadSequencer::Trans_end()
{
    if (decoders.common)
        decoders.common();
    const int page = m_host.pageOnShow();
    if (page >= 0 && page < PAGE_COUNT && decoders.page[std::size_t(page)])
        decoders.page[std::size_t(page)]();
    if (decoders.hidden)
        decoders.hidden();
    if (decoders.cursorMarker)
        decoders.cursorMarker();
}

void LoadSequencer::handleReply()
{
    if (m_holder) {
        m_holder->replied();
        return;
    }
    // A decoder that calls Trans_init or continueLoadAs changes TransferStep; comparing with its
    // old value keeps the next step from being sent twice.
    const int before = TransferStep;
    Trans_end();
    // TransferStep already counts the next step, so it is passed as the step index.
    if (TransferStep != 0 && TransferStep == before)
        Trans_init(CurrentLoadPage, TransferStep);
}

void LoadSequencer::cancel()
{
    // m_holder is cleared before cancelled runs, so a release call from the holder finds another
    // pointer and does nothing.
    if (LineHolder *holder = std::exchange(m_holder, nullptr))
        holder->cancelled();
    m_link.cancel();
    TransferStep = 0;
    m_host.setPageControlEnabled(true);
    m_host.setPagePanelsEnabled(true);
    releaseNext();
}

void LoadSequencer::showOrder()
{
    m_host.setOrderCaption(QString::number(m_queue.size()));
}

bool LoadSequencer::hold(LineHolder *holder)
{
    if (!Trans_chk())
        return false;
    m_holder = holder;
    m_host.setPageControlEnabled(false);
    m_host.setPagePanelsEnabled(false);
    return true;
}

void LoadSequencer::release(LineHolder *holder)
{
    if (m_holder != holder)
        return;
    m_holder = nullptr;
    m_host.setPageControlEnabled(true);
    m_host.setPagePanelsEnabled(true);
    releaseNext();
}

void LoadSequencer::PageControl1Change()
{
    // Only when fully idle does a change load at once; during a load or a hold the page on show is
    // queued instead.
    if (TransferStep == 0 && m_queue.empty() && !m_holder) {
        ReLoadClick();
        return;
    }
    // The count is one byte: a change past 255 waiting loads is not queued;
    // Camera > Load still loads the page on show.
    if (m_queue.size() >= 255)
        return;
    m_queue.push_back(std::uint8_t(m_host.pageOnShow()));
    showOrder();
}

void LoadSequencer::releaseNext()
{
    // An empty queue leaves the sequencer idle.
    if (m_queue.empty())
        return;
    CurrentLoadPage = m_queue.front();
    m_queue.pop_front();
    showOrder();
    serveRequest();
}

void LoadSequencer::serveRequest()
{
    if (!m_link.DR_check()) {
        m_dialogs.message(DR_OFF, QStringLiteral("H7Q2TW"), MessageButtons::OkCancel);
        return;
    }
    // A load from the queue leaves the tabs enabled; later changes queue behind it.
    m_host.setPagePanelsEnabled(false);
    // This is cleared before Trans_init, which then sets it to 1 for step 0.
    TransferStep = 0;
    Trans_init(CurrentLoadPage, 0);
}

void LoadSequencer::clearQueue()
{
    m_queue.clear();
    showOrder();
}

} // namespace h7q8
