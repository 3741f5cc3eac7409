#pragma once
// The Easy page: every camera function control, its command, the track-bar
// throttle, the interlocks, and the Easy page decoder.

#include "bindings.h"
#include "page.h"

#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace h7q8 {

class BarTimer;
class Bindings;
class RadioGroup;
class SpinButton;
class StatusDecoder;
class TitleEditor;
class TrackBar;

// The Easy page's controls, as its builder made them. Each keeps its name as
// its objectName: the settings table's rows, the common decoder and the tests
// know it by that name.
struct EasyControls {
    // Picture settings, gains and phase.
    QCheckBox *hRev = nullptr, *vRev = nullptr;
    QPushButton *revSet = nullptr;
    RadioGroup *posiNega = nullptr, *select = nullptr, *priority = nullptr, *color = nullptr,
               *gamma = nullptr, *freeze = nullptr, *initial = nullptr;
    TrackBar *agcBar = nullptr, *sensBar = nullptr, *hGainBar = nullptr, *vGainBar = nullptr;
    RadioGroup *sync = nullptr;
    QLineEdit *phaseLevel = nullptr;
    TrackBar *phaseBar = nullptr;
    // White balance and exposure.
    RadioGroup *wbSelect = nullptr;
    QPushButton *awb = nullptr;
    TrackBar *atwBar = nullptr, *awbBar = nullptr;
    QWidget *wbGain = nullptr; // the "WB" group of the two gain bars
    TrackBar *rGain = nullptr, *bGain = nullptr;
    RadioGroup *peak = nullptr;
    TrackBar *peakOnBar = nullptr;
    RadioGroup *alc = nullptr;
    TrackBar *alcAutoBar = nullptr, *alcFixBar = nullptr;
    RadioGroup *aes = nullptr;
    TrackBar *aesAutoBar = nullptr;
    QComboBox *aesFixBox = nullptr;
    RadioGroup *preset = nullptr;
    QPushButton *presetSet = nullptr;
    RadioGroup *poOsd = nullptr, *poOsdUd = nullptr;
    // BLC, mark, language, alarm.
    RadioGroup *blc = nullptr;
    TrackBar *blcSensBar = nullptr;
    QList<QCheckBox *> blcArea; // BLCCheck01..48
    RadioGroup *mark = nullptr;
    QPushButton *markUp = nullptr, *markDown = nullptr, *markLeft = nullptr, *markRight = nullptr;
    RadioGroup *language = nullptr;
    QLineEdit *alarmNo = nullptr;
    SpinButton *alarmSpin = nullptr;
    RadioGroup *pushSW = nullptr;
    // The lens group.
    QLineEdit *zoomStep = nullptr;
    SpinButton *zoomSpin = nullptr;
    QPushButton *getZoomCurrent = nullptr;
    TrackBar *zoomStepBar = nullptr;
    QLineEdit *focusStep = nullptr;
    SpinButton *focusSpin = nullptr;
    TrackBar *focusStepBar = nullptr;
    QCheckBox *autoFocus = nullptr;
    QPushButton *onePushAF = nullptr;
    QCheckBox *currentCheck = nullptr;
    RadioGroup *zoomTrack = nullptr;
    TrackBar *zoomSpeedBar = nullptr, *focusSpeedBar = nullptr;
    RadioGroup *digitalZoom = nullptr, *afSleep = nullptr, *zoomMag = nullptr;
    QLineEdit *positionNo = nullptr;
    SpinButton *positionSpin = nullptr;
    QPushButton *posLoad = nullptr, *posSave = nullptr;
    // The title.
    QLineEdit *titleName = nullptr;
    QComboBox *titlePosition = nullptr;
    QPushButton *setTitle = nullptr;
};

// Creates the Easy page's controls (names, captions, items, ranges) on `panel4`.
EasyControls BuildEasyPage(QWidget *panel4);

class EasyPage : public Page
{
    Q_OBJECT
public:
    explicit EasyPage(PageContext &ctx, QObject *parent = nullptr);
    ~EasyPage() override;

    void build(QWidget *sheet) override;
    // Connects the handlers of the controls the builder made.
    void install() override;
    void decode() override;
    void afterStart() override;
    int endStep() const override;
    LoadCommand loadStep(int step, QString &error) override;

    TitleEditor &titleEditor() const { return *m_titleEditor; }

    // Trans_end_easy: run after the common decoder while the Easy page is on show.
    void Trans_end_easy();

    // Wait mode: lens moves hold the lens group until the focus reports arrival.
    bool WaitForArrival() const;

    // The throttle timer named `name` ("RTimer", "AGCTimer", ...), or null.
    BarTimer *barTimer(const QString &name) const;

    std::uint8_t PresetSendFlag = 1;

    // Interval of every track-bar timer.
    static constexpr int BarInterval = Bindings::BarInterval;

private:
    void send(const std::vector<std::uint8_t> &bytes, int count = -1);

    void connectInterlocked(RadioGroup *group, RadioGroup *partner);
    void bindSettings();
    void bindButtons();
    void bindBars();
    void bindBlcArea();
    void bindLens();
    // Handlers.
    void PresetClick(int item);
    void PresetSetClick();
    void AWBClick();
    void MarkMove(int dx, int dy);
    void ZoomStepChange();
    void FocusStepChange();
    void HexSpin(QLineEdit *edit, TrackBar *bounds, int step);
    void DecimalSpin(QLineEdit *edit, int step, int lowest, int highest);
    void OnePushAFClick();
    void GetZoomCurrentClick();
    void PosLoadClick();
    void PosSaveClick();
    void BLCAreaTick();
    // Trans_end_easy's parts, by reply code.
    void blcReply();
    void whiteBalanceReply(int sub, int value);
    void syncReply(int sub);
    void levelReply(int sub);
    void markReply(int sub, int value);

    // The value of a decimal edit; reports the conversion error when it is not a number.
    std::optional<int> DecimalValue(const QLineEdit *edit) const;
    // The 16-bit value of a hexadecimal edit, all ones for a text that is not hexadecimal.
    static std::uint16_t HexEditValue(const QLineEdit *edit);

    // The disable sets of wait mode.
    void DisableZoomSet();
    void DisableFocusSet();
    void DisableReadSet();
    void DisableAll(std::initializer_list<QWidget *> widgets);

    EasyControls m_ui;
    StatusDecoder *m_decoder = nullptr;
    TitleEditor *m_titleEditor = nullptr;
    Bindings *m_bind = nullptr;
    BarTimer *m_blcAreaTimer = nullptr;
};

} // namespace h7q8
