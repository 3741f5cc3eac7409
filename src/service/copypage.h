#pragma once
// The Copy page: the camera's EEPROM to a camera data file (Camera->PC) and a
// file back into a camera, line by line (PC->Camera(Single)) or as one block
// frame (PC->Camera(Batch), its button hidden). The file format is camerafile.h.
//
// PC->Camera reads and checks the file before it sends anything: a file that
// is malformed up to where the copy would stop (Single) or gives no word
// (Batch) is refused whole with "File read Error occured".
//
// A copy is a chain: each good reply on this page sends the next command. A
// chain that stops before its end (an error reply, a bad line, Cancel, Reset,
// the page left) is stopped for good: a reply that arrives later changes
// nothing, the file is closed, and "Complete" is not shown.

#include "camerafile.h"
#include "../pages/page.h"

#include <QFile>
#include <QString>

#include <memory>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace h7q8 {

class RadioGroup;

// The Copy page's controls, as its builder made them (their objectNames in comments).
struct CopyControls {
    QPushButton *ctop = nullptr;     // CtopOK2
    QPushButton *ptoc = nullptr;     // ptocOk
    QPushButton *ptoc2 = nullptr;    // ptocOk2
    QCheckBox *same = nullptr;       // Same
    QLabel *fname = nullptr;         // Copyfname2
    QLabel *caption = nullptr;       // Label35
    QProgressBar *progress = nullptr; // ProgressBar3
    QLabel *complete = nullptr;      // complete2
    RadioGroup *select = nullptr;    // Copy_select
};

// Creates Panel7 and every control of the page on `sheet`.
CopyControls BuildCopyPage(QWidget *sheet);

class CopyPage : public Page
{
    Q_OBJECT
public:
    enum Mode { Idle = -1, CameraToPc = 0, PcToCameraSingle = 1, PcToCameraBatch = 2 };

    static const QString DAT_FILTER;   // "データ(*.dat)|*.dat|すべてのファイル|*.*"
    static const QString DAT_PATTERN;  // "*.dat": the dialogs' name before any file was chosen

    explicit CopyPage(PageContext &ctx, QObject *parent = nullptr);
    ~CopyPage() override;

    void build(QWidget *sheet) override;
    void install() override;
    void decode() override { Trans_end_copy(); }
    void cancelled() override;
    void resetSent() override;
    void left() override;

    // The three start operations (the buttons' handlers).
    void CtopOK2Click();
    void ptocOkClick();
    void ptocOk2Click();
    // The page's reply hook.
    void Trans_end_copy();

    // The item index of Copy_select.
    int mode() const;
    // A chain is running: the next good reply continues it.
    bool running() const { return m_running; }
    // The data file of a PC->Camera copy is open.
    bool fileOpen() const { return m_file.isOpen(); }
    // The names the two file dialogs hold (their initial name until a file is chosen).
    QString saveDialogName() const { return m_saveName; }
    QString openDialogName() const { return m_openName; }
    const camerafile::Words &wordBuffer() const { return m_words; }
    const camerafile::Image &copyImage() const { return m_image; }

    // Fills the word buffer: with 0 every word becomes 0xFFFF and 1024 is
    // returned; any other value changes nothing and is returned.
    int ctop_adr_chk(int value);

private:
    void setMode(int mode);
    // Starts an operation: mode, caption, progress at 0, "Complete" hidden and,
    // unless told otherwise, no file name shown.
    void begin(int mode, const QString &caption, bool clearName = true);
    // A start given up before anything was sent.
    void abandon();
    // A running chain stops here for good; the mode is left as it stands.
    void stop();
    // The operation ran to its end.
    void finish();
    void closeFile();

    void Trans_end_ctop();
    void singleStep();
    void batchReplied();
    bool writeCopyFile(const QString &path);
    // Puts the next record of the checked file into command bytes 1..15;
    // false when none is left (the end of the file, an empty line, or the end
    // record already sent).
    bool make_frec();
    // Sends the record make_frec put in place and moves the bar to its line's end.
    void sendRecord();
    bool make_allrec();
    // The file the open dialog offers or, with "Same File Name", already holds.
    // Empty when the user cancelled.
    QString chooseOpenFile(bool sameApplies);
    bool sameNameUsable() const;
    void readError();

    CopyControls m_ui;

    bool m_running = false;
    int m_nextAddress = 0;           // Camera->PC: the word asked for
    std::uint8_t m_sentCode = 0;     // Single: command byte 2 of the line outstanding
    camerafile::Replay m_replay;     // Single: the file's records, checked before the first is sent
    std::size_t m_nextRecord = 0;    // Single: the record make_frec takes next
    camerafile::Words m_words{};
    camerafile::Image m_image{};
    QFile m_file;
    QString m_saveName;
    QString m_openName;
};

} // namespace h7q8
