#pragma once
// The ways a control sends its value to the camera, shared by the pages.
// All keep the echo rule: during a page load Trans_chk refuses, so a value the
// load shows is never sent back, and a bar moved by a load does not arm its timer.

#include "pagecontext.h"

#include <QObject>

#include <cstdint>
#include <deque>
#include <vector>

class QCheckBox;
class QLineEdit;
class QWidget;

namespace h7q8 {

class BarTimer;
class RadioGroup;
class TrackBar;

// How an edit's text becomes the bytes it sends, and the length that sends it.
enum class EditValue {
    HexByte, // two hexadecimal digits, one byte; other text shows the conversion error
    HexWord, // four hexadecimal digits, high byte first; other text is sent as 0xFF 0xFF
    Decimal, // two decimal digits, one byte; other text shows the conversion error
};

class Bindings : public QObject
{
    Q_OBJECT
public:
    Bindings(PageContext &ctx, QObject *parent);

    // Interval of every track-bar timer.
    static constexpr int BarInterval = 300;

    // The write command of the settings-table row shown by `control`; empty,
    // and reported as a missing name, when no row has that control.
    static std::vector<std::uint8_t> settingWrite(const char *control);
    // That row's whole write command for `value`; empty as above.
    static std::vector<std::uint8_t> settingCommand(const char *control, int value);
    // The same for a control in hand: the table knows it by its objectName.
    static std::vector<std::uint8_t> settingWrite(const QObject *control);
    static std::vector<std::uint8_t> settingCommand(const QObject *control, int value);

    // A control that is a row of the settings table sends with the row's
    // write command as the prefix; the row is found by the control's objectName.
    void radio(RadioGroup *group, bool disableSelf = false);
    void check(QCheckBox *box);
    void bar(TrackBar *bar, const char *timerName, bool unchecked = false);
    void edit(QLineEdit *edit, EditValue kind);
    // A radio group sends `prefix` and its item; with `disableSelf` the group
    // stays disabled until the camera's report enables it again.
    void radio(RadioGroup *group, std::vector<std::uint8_t> prefix, bool disableSelf = false,
               int count = -1);
    // A check box sends `prefix` and 1 or 0.
    void check(QCheckBox *box, std::vector<std::uint8_t> prefix);
    // A track bar sends `prefix` and its position through its throttle timer
    // named `timerName`; `unchecked` bars send without asking Trans_chk.
    void bar(TrackBar *bar, const char *timerName, std::vector<std::uint8_t> prefix,
             bool unchecked = false);
    // An edit sends `prefix`, its value and `suffix` once its text has the
    // full length of `kind`; partial typing sends nothing.
    void edit(QLineEdit *edit, std::vector<std::uint8_t> prefix, EditValue kind,
              std::vector<std::uint8_t> suffix = {});
    // A track bar that writes its position into a hexadecimal edit, whose own
    // handler sends; with `needsOwnEnabled` it arms only while itself enabled.
    void editBar(TrackBar *bar, const char *timerName, QLineEdit *target, bool needsOwnEnabled = false);

    // The throttle timer named `name`, or null.
    BarTimer *barTimer(const QString &name) const;

    void send(const std::vector<std::uint8_t> &bytes, int count = -1);

private:
    struct BarBinding {
        TrackBar *bar = nullptr;
        BarTimer *timer = nullptr;
        std::vector<std::uint8_t> prefix;
        QLineEdit *target = nullptr;
        bool unchecked = false;
        bool needsOwnEnabled = false;
    };

    void editChanged(const QString &text, const std::vector<std::uint8_t> &prefix, EditValue kind,
                     const std::vector<std::uint8_t> &suffix);
    BarBinding *addBar(TrackBar *bar, const char *timerName);
    void armBar(BarBinding &binding);
    void barTick(BarBinding &binding);

    PageContext &m_ctx;
    std::deque<BarBinding> m_bars; // stable addresses: the handlers hold them
};

} // namespace h7q8
