#pragma once
// The Kizu page: the camera's EEPROM defect table "Defect Position" with its
// read chain, row writes and cursor selection, the last detected positions
// ("Defect Read") and their copy into a row ("Data Write").

#include "../pages/page.h"

#include <array>
#include <cstdint>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace h7q8 {

// One row "2A".."2O" of the EEPROM table: xH, xV, xON, xF, xR, xC for its letter x.
struct KizuRowControls {
    QLineEdit *h = nullptr;
    QLineEdit *v = nullptr;
    QCheckBox *on = nullptr;
    QCheckBox *f = nullptr;
    QCheckBox *r = nullptr;
    QRadioButton *c = nullptr;
};

// The Kizu page's controls, as its builder made them (their objectNames in comments).
struct KizuControls {
    std::array<KizuRowControls, 15> rows{};
    QRadioButton *coff = nullptr;                 // COFF
    QPushButton *eepRead = nullptr;               // KizuEEP_Read
    QPushButton *kizuRead = nullptr;              // KizuRead
    std::array<QLineEdit *, 4> kin{};             // kin_x1, kin_y1, kin_x2, kin_y2
    QComboBox *address = nullptr, *line = nullptr; // KizuAddress, KizuLine
    QPushButton *write = nullptr;                 // KizuWrite
    QCheckBox *vRev = nullptr;                    // VRevKF
};

// Creates Panel6 with the Kizu page's controls on the page's sheet.
KizuControls BuildKizuPanel(QWidget *sheet);

class KizuPage : public Page
{
    Q_OBJECT
public:
    explicit KizuPage(PageContext &ctx, QObject *parent = nullptr);

    void build(QWidget *sheet) override;
    void install() override;
    void decode() override;
    void cancelled() override;
    void left() override;

    // Trans_end_kizu.
    void Trans_end_kizu();

    bool EepReadActive = false;
    int EepReadAddress = 0;
    bool DataWriteArmed = false;
    bool DataWriteReady = false;

private:
    using Row = KizuRowControls;

    void KizuEEP_ReadClick();
    void KizuEEPSet();
    void KizuEEPRead();
    // AKizu_Write .. OKizu_Write.
    void Kizu_Write(int row);
    void sendRow(int row);
    void Cur_Write(int selection);
    void KizuReadClick();
    void KizuDetectSet();
    void KizuWriteClick();
    void VRevKFClick(bool ticked);

    KizuControls m_ui;
};

} // namespace h7q8
