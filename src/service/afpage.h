#pragma once
// The AF page: the camera's auto-focus evaluation values, asked for once or
// sample after sample, listed one line a sample, and saved as a text file.

#include "../link/protocol.h"
#include "../pages/page.h"

#include <QString>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace h7q8 {

class RadioGroup;
struct FrameStore;

namespace af {

// The sample command of each item of af_sel: "AF , Focus", "AF Only".
constexpr std::uint8_t SAMPLE_CODES[] = {CODE_AF_FOCUS, CODE_AF_ONLY};

// The list line of a sample reply held in `frames` (reply byte 2 0x38 or 0x39):
// three AF values as eight upper-case hexadecimal digits each and, for 0x39,
// the focus value as four, separated by one space (26 or 31 characters).
// Nothing for any other reply code.
std::optional<QString> SampleLine(const FrameStore &frames);

// The file text of a list: each line followed by CR LF; an empty list gives
// an empty file. A line break at the very end of the text opens no further line.
QByteArray ListFileText(const QString &text);

} // namespace af

// The AF page's controls, as its builder made them (their objectNames in comments).
struct AfControls {
    RadioGroup *sel = nullptr;        // af_sel
    QPushButton *oneTime = nullptr;   // af_1tim
    QPushButton *start = nullptr;     // af_smp_start
    QPushButton *stop = nullptr;      // af_smp_stop
    QPushButton *clear = nullptr;     // af_clear
    QPushButton *save = nullptr;      // af_save
    QPlainTextEdit *memo = nullptr;   // Memo2
    QLabel *fname = nullptr;          // af_fname
};

// Creates Panel8 and every control of the page on `sheet`.
AfControls BuildAfPage(QWidget *sheet);

class AfPage : public Page
{
    Q_OBJECT
public:
    static const QString TXT_FILTER;  // "データ(*.txt)|*.txt|全てのファイル|*.*"
    static const QString TXT_PATTERN; // "*.txt"

    explicit AfPage(PageContext &ctx, QObject *parent = nullptr);

    void build(QWidget *sheet) override;
    void install() override;
    void decode() override { Trans_end_af_dbg(); }

    void af_1timClick();
    void af_smp_startClick();
    void af_smp_stopClick();
    void af_clearClick();
    void af_saveClick();
    void Trans_end_af_dbg();

    bool continuous() const { return m_continuous; }
    QString saveDialogName() const { return m_saveName; }

private:
    void sendSample(std::uint8_t code);
    std::uint8_t chosenCode() const;

    AfControls m_ui;
    bool m_continuous = false;
    QString m_saveName;
};

} // namespace h7q8
