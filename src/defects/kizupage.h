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

// Creates Panel6 with the Kizu page's controls on the page's sheet.
QWidget *BuildKizuPanel(QWidget *sheet);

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
    // One row "2A".."2O" of the EEPROM table.
    struct Row {
        QLineEdit *h = nullptr;
        QLineEdit *v = nullptr;
        QCheckBox *on = nullptr;
        QCheckBox *f = nullptr;
        QCheckBox *r = nullptr;
        QRadioButton *c = nullptr;
    };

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

    std::array<Row, 15> m_rows{};
    QRadioButton *m_coff = nullptr;
    QPushButton *m_kizuRead = nullptr;
    QLineEdit *m_kin[4] = {}; // kin_x1, kin_y1, kin_x2, kin_y2
    QComboBox *m_address = nullptr;
    QComboBox *m_line = nullptr;
};

} // namespace h7q8
