#pragma once
// The Easy2 page: privacy masks, motion detection, power-on settings, colour
// bar and the camera's comm settings.

#include "page.h"

#include <QByteArray>
#include <QList>

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace h7q8 {

class Bindings;
class RadioGroup;
class UpDown;

// The command bytes the page sends, as plain functions.
namespace easy2 {

// A mask group's control name: `head` + the group's digit (1..4) + `tail`
// (MASK_HS1, MASK1_Con, HS_MASK1, ...).
QByteArray MaskControlName(const char *head, int number, const char *tail = "");

constexpr int MASKS = 4;
constexpr int POSITIONS = 64; // preset positions, numbered from 1
constexpr int STEP_MIN = 1, STEP_MAX = 8;
constexpr int COMM_ID_MIN = 1, COMM_ID_MAX = 239;

// Sub-commands of the mask command (command byte 4).
enum MaskSub : std::uint8_t {
    MaskWhole = 0x00,
    MaskMode = 0x01,
    MaskConnect = 0x02,
    MaskLeftRight = 0x03,
    MaskUpDown = 0x04,
    MaskHSize = 0x05,
    MaskVSize = 0x06,
};

struct MaskShape {
    int mode = 0, connect = 0;
    int hStart = 0, hEnd = 0, vStart = 0, vEnd = 0;
};

// "SAVE": the whole mask, always with the store flag.
std::vector<std::uint8_t> MaskSaveCommand(int mask, const MaskShape &shape, int position);
// Mode or connect (sub MaskMode / MaskConnect) with its new index.
std::vector<std::uint8_t> MaskSettingCommand(int mask, MaskSub sub, bool store, int index,
                                             int position);
// A move or size step (subs MaskLeftRight .. MaskVSize); `direction` 0 for
// L / U / HS / VS, 1 for R / D / HL / VL.
std::vector<std::uint8_t> MaskStepCommand(int mask, MaskSub sub, bool store, int direction,
                                          int step, int position);
// "LOAD" (a read) or "SAVE" (a write) of the preset position.
std::vector<std::uint8_t> PositionCommand(bool save, int position);
// All 48 motion cells: row r is byte r, column c bit c.
std::vector<std::uint8_t> MotionAreaCommand(const std::array<std::uint8_t, 6> &rows);

} // namespace easy2

// One mask group's controls, as the builder made them (n is the group's digit).
struct Easy2MaskControls {
    RadioGroup *mode = nullptr, *connect = nullptr;                           // MASK_Moden, MASKn_Con
    QLineEdit *hStart = nullptr, *hEnd = nullptr, *vStart = nullptr, *vEnd = nullptr; // MASK_HSn ..
    QLineEdit *stepEdit = nullptr;                                            // MASK_unn
    UpDown *step = nullptr;                                                   // MASK_SPn
    QCheckBox *store = nullptr;                                               // MASK_EEPn
    QPushButton *save = nullptr;                                              // MASK_ONn
    // The step buttons in STEP_BUTTONS order: MASK_Ln, MASK_Rn, MASK_Un, MASK_Dn,
    // HS_MASKn, HL_MASKn, VS_MASKn, VL_MASKn.
    std::array<QPushButton *, 8> steps{};
};

// The Easy2 page's controls, as its builder made them. Each keeps its name as
// its objectName: the settings table, the common decoder and the tests know it so.
struct Easy2Controls {
    std::array<Easy2MaskControls, easy2::MASKS> masks{};
    QLineEdit *maskPos = nullptr;           // MASK_POS
    UpDown *maskPosUpDown = nullptr;        // MASK_POS_UpDown
    QPushButton *maskPosLoad = nullptr, *maskPosSave = nullptr;
    RadioGroup *moDetect = nullptr, *moLv = nullptr, *moTime = nullptr, *moOsdUd = nullptr;
    QCheckBox *moOsd = nullptr;
    QWidget *moArea2 = nullptr;             // the panel of the motion cells
    QList<QCheckBox *> moCells;             // MoCheck01..48
    RadioGroup *blueBack = nullptr, *pOnPos = nullptr, *pOnMask = nullptr, *colorBar = nullptr;
    UpDown *pOnPUpDown = nullptr, *pOnMUpDown = nullptr;
    QLineEdit *commId = nullptr;
    UpDown *commUpDown = nullptr;
    RadioGroup *commMode = nullptr;
    QPushButton *idSet = nullptr;
};

// Creates the Easy2 page's controls (names, captions, items, ranges) on `area`.
Easy2Controls BuildEasy2Page(QWidget *area);

class Easy2Page : public Page
{
    Q_OBJECT
public:
    explicit Easy2Page(PageContext &ctx, QObject *parent = nullptr);

    void build(QWidget *sheet) override;
    void install() override;
    // The page decoder (Trans_end_mask) changes nothing: the common decoder shows what replies carry.
    int endStep() const override { return 8; }
    // Reads the position number, the four masks at MASK_POS, motion, power-on and comm.
    LoadCommand loadStep(int step, QString &error) override;
    // A lost reply leaves its read unanswered for good.
    void cancelled() override { m_readsAwaited.clear(); }

    // The decoders the common decoder calls for the replies that carry their data.
    void MotionSet();
    void PowerOnSet();
    void CommIDSet();

private:
    // One mask group's controls with the mask index m sent (0..3).
    struct MaskGroup : Easy2MaskControls {
        int index = 0;
    };

    void installMask(MaskGroup &g);
    void installMotion();
    void installPowerOn();
    void MaskSaveClick(const MaskGroup &g);
    void MaskSettingClick(const MaskGroup &g, easy2::MaskSub sub, int index);
    void MaskStepClick(const MaskGroup &g, easy2::MaskSub sub, int direction);
    void PositionClick(bool save);
    void MoDetectClick(int index);
    void MoOSDClick(bool checked);
    void MoAreaSend();
    // A power-on spinner's arrow: the spinner's own setting, at its new position.
    void PowerOnArrow(UpDown *spinner);
    void IDsetClick();

    void motionEnabling(bool detection);
    // Whether the reply in the store is the answer to a read that its decoder
    // shows; `loadRead` tells that the read was one of the page's load.
    bool answersRead(const FrameStore &f, bool &loadRead);

    // The preset position MASK_POS shows, or an error box and nothing when
    // its text is not a position. 0 is what a camera without a position reports.
    std::optional<int> maskPosition() const;
    // A decimal number in an edit within low..high, or an error box and nothing.
    std::optional<int> shownNumber(const QLineEdit *edit, int low, int high) const;
    // Keeps MASK_POS_UpDown at the number MASK_POS shows, so the arrows step from there.
    void followMaskPosText(const QString &text);

    void send(const std::vector<std::uint8_t> &bytes);

    Bindings *m_bind = nullptr;
    std::array<MaskGroup, easy2::MASKS> m_masks{};
    Easy2Controls m_ui;
    // Codes of the load's motion, power-on and comm reads not answered yet.
    std::set<std::uint8_t> m_readsAwaited;
};

} // namespace h7q8
