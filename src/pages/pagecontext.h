#pragma once
// What a page's behaviour and decoder reach: the link, the load state, the
// dialogs, the shared tables, and the window's controls by name (the index).

#include "../link/cameralink.h"
#include "../transfer/sequencer.h"
#include "../ui/dialogs.h"
#include "controlindex.h"

#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdint>

namespace h7q8 {

class StatusDecoder;

struct SharedState {
    // Last known value of each DSP register and EEPROM word, by address.
    std::array<std::int32_t, 2048> RegisterImage{};
    int SensorExtentH = 1;
    int SensorExtentV = 1;
    std::uint16_t MarkX = 0;
    std::uint16_t MarkY = 0;
};

class PageContext
{
public:
    PageContext(CameraLink &link, LoadSequencer &seq, Dialogs &dialogs, SharedState &shared,
                QWidget *root)
        : link(link), seq(seq), dialogs(dialogs), shared(shared), m_root(root), m_index(root)
    {
    }

    CameraLink &link;
    LoadSequencer &seq;
    Dialogs &dialogs;
    SharedState &shared;

    QWidget *root() const { return m_root; }

    // The control named `name` anywhere in the main window (the auxiliary
    // windows are not part of it), through the window's one index: a name
    // nobody built, or a control of another kind, is reported.
    template <class T> T *ctl(const QString &name) const { return m_index.find<T>(name); }

    // Makes the index, once all pages are built.
    void indexControls() { m_index.build(); }

    // Records a name asked for but never built, once (through the index's report).
    static void reportMissing(const QString &name) { ControlIndex::reportMissing(name); }
    // Everything the index reported so far, for tests that build and run every page.
    static QStringList missingNames() { return ControlIndex::report(); }

    // The page on show, as the window says.
    int pageOnShow() const { return seq.pageOnShow(); }
    // The window's page tabs enabled again (a copy or a write lets the user change pages).
    void enablePageControl() { seq.setPageControlEnabled(true); }

    // The common decoder with its shared routines; set once it exists.
    StatusDecoder *common = nullptr;

    bool Trans_chk() const { return seq.Trans_chk(); }
    const FrameStore &frames() const { return link.store(); }
    void send(std::initializer_list<std::uint8_t> bytes, int count = -1) { link.send(bytes, count); }
    // A follow-up read or write: sent when the link may send, otherwise dropped, not queued.
    void followUp(std::initializer_list<std::uint8_t> bytes)
    {
        if (Trans_chk())
            send(bytes);
    }

private:
    QWidget *m_root;
    ControlIndex m_index;
};

} // namespace h7q8
