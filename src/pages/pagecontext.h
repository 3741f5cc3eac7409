#pragma once
// What a page's behaviour and decoder reach: the link, the load state, the
// dialogs, the shared tables, and the window's controls by name.

#include "../link/cameralink.h"
#include "../transfer/sequencer.h"
#include "../ui/dialogs.h"

#include <QHash>
#include <QPointer>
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
        : link(link), seq(seq), dialogs(dialogs), shared(shared), m_root(root)
    {
    }

    CameraLink &link;
    LoadSequencer &seq;
    Dialogs &dialogs;
    SharedState &shared;

    QWidget *root() const { return m_root; }

    // The control named `name` anywhere in the main window (the auxiliary
    // windows are not part of it). A name nobody built is reported in debug
    // builds: it is a typo or a page not built yet.
    template <class T> T *ctl(const QString &name) const
    {
        QPointer<QObject> &slot = m_cache[name];
        if (!slot || slot->objectName() != name) // gone, or renamed since
            slot = m_root->findChild<QObject *>(name);
        if (!slot)
            reportMissing(name);
        return qobject_cast<T *>(slot.data());
    }

    // Takes every named control of the window into the lookup cache in one walk
    // of the tree, once all pages are built: a first lookup of each name, a
    // search of the whole window, would otherwise fall between a reply and the
    // next command of the first load. Names not found then are searched for
    // when asked, as before.
    void indexControls();

    // Records a name looked up but never built (a typo, or a control of
    // the wrong kind), once; debug builds also warn.
    static void reportMissing(const QString &name);
    // Every such name so far, for tests that build and run every page.
    static QStringList missingNames();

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
    void indexChildren(const QObject *parent);

    QWidget *m_root;
    mutable QHash<QString, QPointer<QObject>> m_cache;
};

} // namespace h7q8
