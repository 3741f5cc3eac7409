// The Copy page as a technician drives it: Camera->PC into a file, the file
// back line by line (Single) and as one block (Batch), against the simulated
// camera's EEPROM on a fake line. Every test checks the exact frames the
// camera receives, the file on disk, and what the page shows.

#include "service/camerafile.h"
#include "service/copypage.h"
#include "support/fixture.h"
#include "ui/controls.h"

#include "sim/cameramodel.h"
#include "sim/simtransport.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>

using namespace h7q8;
using namespace h7q8::test;
namespace cf = h7q8::camerafile;

namespace {

// Every expected frame uses this id unless a test moves the "IDUpDown" spinner first, as
// singleSendsTheCameraId does with 0x42.
constexpr std::uint8_t ID = 1; // the id spinner's position at start

// The 19 bytes of a command frame for command bytes 1..n sent with `count`.
QByteArray commandFrame(const QByteArray &bytes, int count, std::uint8_t id = ID)
{
    // The frame starts all zero, so positions the command does not fill compare equal with the
    // zeros the page leaves there.
    std::array<std::uint8_t, COMMAND_FRAME_SIZE> f{};
    // At most 15 bytes are copied, into positions 1 to 15. BuildCommandFrame then puts the id at
    // position 15, so a 15th byte copied here never survives; singleSendsTheCameraId reads 0x42
    // back from that position.
    for (int k = 0; k < bytes.size() && k < 15; ++k)
        f[std::size_t(k + 1)] = std::uint8_t(bytes[k]);
    BuildCommandFrame(f, count, id);
    // The whole COMMAND_FRAME_SIZE bytes are taken, so one result equals exactly one write the
    // page makes and can be compared entry by entry with writes().
    return QByteArray(reinterpret_cast<const char *>(f.data()), COMMAND_FRAME_SIZE);
}

// A read of one EEPROM word is command bytes 31 0C, then the address high byte and low byte, sent
// with count 4. For example, address 0x3FE gives 31 0C 03 FE.
QByteArray readFrame(int address)
{
    return commandFrame(QByteArray::fromHex("310C") + char(address >> 8) + char(address & 0xFF), 4);
}

// The frame a file line becomes: its 15 values, the 15th replaced by the id.
QByteArray lineFrame(const QByteArray &line, std::uint8_t id = ID)
{
    // left(30) keeps 30 hex digits, which are 15 bytes, so a trailing CR LF or extra characters
    // are dropped. For example, "210C0000C000..." becomes 21 0C 00 00 C0 00 followed by zeros.
    return commandFrame(QByteArray::fromHex(line.left(30)), 15, id);
}

// An absent or unreadable file yields the marker text instead of an empty array, so it can never
// equal an expected empty file or a real one.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The test fails through QVERIFY or QCOMPARE if the file cannot be opened. It also fails if fewer
// bytes than given were written, which catches a short write.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(data), qint64(data.size()));
}

// These are the words the expected file is formatted from, taken straight from the model's EEPROM
// as it stands when called.
cf::Words wordsOf(const sim::CameraModel &camera)
{
    cf::Words w{};
    std::copy(camera.eeprom.begin(), camera.eeprom.end(), w.begin());
    return w;
}

// A window in service mode with the Copy page on show and loaded, a camera
// model behind the fake line, and a folder for the files.
struct CopyTool {
    // This field is built first, so the window exists before the constructor drives it. It also
    // owns the fake line whose writes the camera answers.
    Tool tool;
    // This camera is not wired to the line: run() hands it each write and feeds its reply back. A
    // test therefore decides how many replies arrive and when.
    sim::CameraModel camera;
    // The temporary folder is removed with its files when the CopyTool is destroyed, so each test
    // starts with an empty folder of its own.
    QTemporaryDir dir;
    // This is the index in writes() of the next write the camera has not yet seen. clear() zeroes
    // it together with the writes, and refuse() moves it to the end.
    qsizetype answered = 0; // writes already handed to the camera

    // The order matters. The first load finishes, "pwl" is filled and the Copy page shown, then
    // that page's own load finishes. clear() then drops the load traffic and dialog records, so a
    // test sees only what its copy sends.
    CopyTool()
    {
        tool.finishLoad();
        tool.ctl<QLineEdit>("pwl")->setText(QStringLiteral("wmek"));
        tool.showPage(PageCopy);
        tool.finishLoad();
        // Filling happens after clear() and does not touch the line. Word a is 0xC000 ^ (a *
        // 0x0107) cut to 16 bits, so word 0 = 0xC000, word 2 = 0xC20E and word 0x3FE = 0xD9F2.
        clear();
        // Distinct words everywhere, so that a word in the wrong place shows.
        for (int a = 0; a < cf::WORDS; ++a)
            camera.eeprom[std::size_t(a)] = std::uint16_t(0xC000 ^ (a * 0x0107));
    }

    // The Copy page is a child of the window. Tests read its mode, buffers and file state through
    // this reference.
    CopyPage &page() { return *tool.window->findChild<CopyPage *>(); }
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    // The writes, dialog records and file requests are reset together with answered. Resetting
    // only the writes would leave answered beyond the end, and run() would then answer nothing.
    void clear()
    {
        tool.line->clearWrites();
        tool.dialogs.clear();
        tool.dialogs.fileRequests.clear();
        answered = 0;
    }
    // The line keeps one entry per write call. A batch block therefore shows up as several
    // entries, and join() is used to compare it whole.
    QList<QByteArray> &writes() { return tool.line->writes; }
    template <class T> T *ctl(const char *name) { return tool.ctl<T>(name); }
    // The click goes through QPushButton::click, so the page reacts as to a user's click, and the
    // first frame is already written when this returns.
    void click(const char *name) { ctl<QPushButton>(name)->click(); }

    // The camera answers what the tool wrote, reply after reply, until the
    // tool sends nothing more or `limit` replies were given.
    int run(int limit = 5000)
    {
        // Only replies are counted. A write the camera answers with nothing moves answered on
        // without counting, so run(n) stops after n replies rather than n writes.
        int replies = 0;
        // writes().size() is read again on each pass because the page writes its next frame while
        // handling a fed reply. After run(5) on Camera->PC there are 6 writes: 5 answered reads
        // and the read of word 5.
        while (answered < writes().size() && replies < limit) {
            // answered is advanced before the reply is fed, so a write the page makes in response
            // lands after it and is handed to the camera on a later pass.
            const QByteArray out = camera.receive(writes()[answered++]);
            if (!out.isEmpty()) {
                ++replies;
                tool.line->feed(out);
            }
        }
        return replies;
    }
    // Answers the last command with reply byte 1 = `status` (the camera refusing).
    void refuse()
    {
        // The reply echoes command bytes 2 to 4 of the frame the link holds as sent last, with
        // 0x15 as reply byte 1, so the page takes it as the answer to its own command.
        const FrameStore &s = tool.link().store();
        tool.line->feed(ReplyFrame({0x15, s.cmd(2), s.cmd(3), s.cmd(4)}));
        // answered jumps to the end so that a later run() does not hand the refused command to the
        // camera as well.
        answered = writes().size();
    }

    // Camera->PC into `file`, the camera answering every read.
    void cameraToPc(const QString &file)
    {
        // The answer is queued before the click because the save dialog is asked inside the click
        // handler.
        tool.dialogs.fileAnswers << file;
        click("CtopOK2");
        // With no limit given, the camera answers until the page stops sending, which for
        // Camera->PC means all 1024 reads.
        run();
    }
};

} // namespace

class TestCopyPage : public QObject
{
    Q_OBJECT

private slots:
    // Checks the names, captions, shared parent "Panel7" and starting state of the controls. The
    // Batch button exists but starts hidden, and the radio group is hidden, disabled and has no
    // item chosen.
    void controls()
    {
        CopyTool t;
        const std::pair<const char *, const char *> buttons[] = {
            {"CtopOK2", "Camera->PC"}, {"ptocOk", "PC->Camera(Single)"}, {"ptocOk2", "PC->Camera(Batch)"}};
        for (const auto &[name, caption] : buttons) {
            auto *b = t.ctl<QPushButton>(name);
            QVERIFY2(b, name);
            QCOMPARE(b->text(), QString::fromLatin1(caption));
            QCOMPARE(b->parentWidget()->objectName(), QStringLiteral("Panel7"));
        }
        QVERIFY(!t.ctl<QPushButton>("CtopOK2")->isHidden());
        QVERIFY(!t.ctl<QPushButton>("ptocOk")->isHidden());
        QVERIFY(t.ctl<QPushButton>("ptocOk2")->isHidden());
        QCOMPARE(t.ctl<QCheckBox>("Same")->text(), QStringLiteral("Same File Name"));
        QVERIFY(!t.ctl<QCheckBox>("Same")->isChecked());
        QCOMPARE(t.ctl<QLabel>("Label33")->text(), QStringLiteral("File Name"));
        QCOMPARE(t.ctl<QLabel>("Copyfname2")->text(), QStringLiteral("Copyfname"));
        QCOMPARE(t.ctl<QLabel>("Label35")->text(), QStringLiteral("Label35"));
        auto *bar = t.ctl<QProgressBar>("ProgressBar3");
        QCOMPARE(bar->minimum(), 0);
        // The bar starts with one step per word for Camera->PC; Single later sets its maximum to
        // 32768, the file size in bytes.
        QCOMPARE(bar->maximum(), 1024);
        QCOMPARE(t.ctl<QLabel>("complete2")->text(), QStringLiteral("Complete"));
        QVERIFY(t.ctl<QLabel>("complete2")->isHidden());
        auto *select = t.ctl<RadioGroup>("Copy_select");
        QCOMPARE(select->items(), (QStringList{"ctop", "ptoc(Single)", "ptoc(batch)"}));
        QVERIFY(select->isHidden());
        QVERIFY(!select->isEnabled());
        // An index of -1 means no item is chosen, which matches mode() being -1 while the page is
        // idle.
        QCOMPARE(select->itemIndex(), -1);
        QCOMPARE(t.tool.ctl<QTabWidget>("PageControl1")->tabText(PageCopy), QStringLiteral("Copy"));
    }

    void cameraToPcWritesTheWholeFile()
    {
        CopyTool t;
        const QString file = t.path("camera.dat");
        t.tool.dialogs.fileAnswers << file;
        t.click("CtopOK2");
        QCOMPARE(t.page().mode(), int(CopyPage::CameraToPc));
        QCOMPARE(t.ctl<QLabel>("Label35")->text(), QStringLiteral("Camera->PC"));
        QCOMPARE(t.ctl<QLabel>("Copyfname2")->text(), file);
        // Only the read of word 0 goes out at the click; each further read waits for the reply to
        // the one before it.
        QCOMPARE(t.writes(), QList<QByteArray>{readFrame(0)});
        // The dialog offered the pattern and the filter of a data file.
        QCOMPARE(t.tool.dialogs.fileRequests.size(), 1);
        QVERIFY(t.tool.dialogs.fileRequests[0].save);
        QCOMPARE(t.tool.dialogs.fileRequests[0].fileName, QStringLiteral("*.dat"));
        QCOMPARE(t.tool.dialogs.fileRequests[0].filter, QStringLiteral("データ(*.dat)|*.dat|すべてのファイル|*.*"));
        // The overwrite question is asked only when the chosen file already exists.
        QVERIFY(t.tool.dialogs.questions.isEmpty()); // a new file: no question

        // The bar follows the address of each reply.
        t.run(100);
        // After 100 replies the bar shows 99, the address of the last word answered, not the count
        // of replies.
        QCOMPARE(t.ctl<QProgressBar>("ProgressBar3")->value(), 99);
        QCOMPARE(t.ctl<QProgressBar>("ProgressBar3")->maximum(), 1024);
        // Nothing is written until the last word has arrived; up to then the words stay in the
        // page's buffer.
        QVERIFY(!QFile::exists(file)); // nothing written before the last word
        t.run();

        QList<QByteArray> expected;
        // The expected reads are 1024, one per address from 0 to 0x3FF in rising order, with no
        // read repeated.
        for (int a = 0; a < 1024; ++a)
            expected << readFrame(a);
        QCOMPARE(t.writes(), expected);
        const QByteArray written = readFile(file);
        // 32768 bytes are 1024 lines of 32 characters each: 30 hex digits followed by CR LF.
        QCOMPARE(written.size(), 32768);
        QCOMPARE(written, cf::FormatCameraFile(wordsOf(t.camera)));
        // The first line holds 21 0C, address 0000 and word 0 = 0xC000, padded with zeros to 30
        // digits.
        QCOMPARE(written.left(32), QByteArray("210C0000C000000000000000000000\r\n"));
        QCOMPARE(written.mid(1022 * 32, 32),
                 cf::FormatWordRecord(0x3FE, std::uint16_t(0xC000 ^ (0x3FE * 0x0107))));
        // The last line is not word 0x3FF but the end record, which starts F1 and is cut to 30
        // digits. The file therefore holds 1023 word lines and this end line.
        QCOMPARE(written.right(32), QByteArray("F1000000000000000000000000000000").left(30) + "\r\n");
        QVERIFY(!t.ctl<QLabel>("complete2")->isHidden());
        QCOMPARE(t.page().mode(), -1);
        // The bar ends at 0x3FF = 1023, the last address read, one below its maximum of 1024.
        QCOMPARE(t.ctl<QProgressBar>("ProgressBar3")->value(), 0x3FF);
        QVERIFY(t.tool.dialogs.messages.isEmpty());
        // The dialog now holds the file chosen.
        QCOMPARE(t.page().saveDialogName(), file);
    }

    // Only the reply for the word asked for moves Camera->PC on: a stray reply
    // for another address (a later one, or one already read) is not stored,
    // moves neither the bar nor the chain, and is not in the file.
    void cameraToPcTakesOnlyTheWordAskedFor()
    {
        CopyTool t;
        const QString file = t.path("stray.dat");
        t.tool.dialogs.fileAnswers << file;
        t.click("CtopOK2");
        // After 5 replies, words 0 to 4 are in and the read of word 5 is outstanding.
        t.run(5); // words 0 to 4 read, the read of word 5 outstanding
        QCOMPARE(t.writes().size(), 6);
        QCOMPARE(t.ctl<QProgressBar>("ProgressBar3")->value(), 4);
        // Address bytes 01 00 name word 0x100 with data BE EF, while word 5 is the one asked for.
        t.tool.line->feed(ReplyFrame({0xA0, 0x0C, 0x01, 0x00, 0xBE, 0xEF})); // word 0x100
        t.tool.line->feed(ReplyFrame({0xA0, 0x0C, 0x00, 0x02, 0xBE, 0xEF})); // word 2 again
        QCOMPARE(t.writes().size(), 6);
        QCOMPARE(t.ctl<QProgressBar>("ProgressBar3")->value(), 4);
        // NO_WORD marks a slot that no accepted reply has filled.
        QCOMPARE(t.page().wordBuffer()[0x100], cf::NO_WORD);
        // Word 2 keeps the 0xC20E read earlier, not the BE EF of the repeated reply.
        QCOMPARE(t.page().wordBuffer()[2], t.camera.eeprom[2]);
        t.run();
        QList<QByteArray> expected;
        for (int a = 0; a < 1024; ++a)
            expected << readFrame(a);
        QCOMPARE(t.writes(), expected);
        QCOMPARE(readFile(file), cf::FormatCameraFile(wordsOf(t.camera)));
        QVERIFY(!t.ctl<QLabel>("complete2")->isHidden());
    }

    void overwriteAnsweredNo()
    {
        CopyTool t;
        const QString file = t.path("old.dat");
        writeFile(file, "previous contents\r\n");
        // The "no" answer is queued before the click because the question is asked inside the
        // click handler, right after the file is chosen.
        t.tool.dialogs.confirmAnswers << false;
        t.tool.dialogs.fileAnswers << file;
        t.click("CtopOK2");
        // The question names only the file, not its folder.
        QCOMPARE(t.tool.dialogs.questions, QStringList{"Do you really want to over write old.dat?"});
        QVERIFY(t.writes().isEmpty());
        QCOMPARE(readFile(file), QByteArray("previous contents\r\n"));
        QCOMPARE(t.page().mode(), -1);
        QVERIFY(!t.page().running());
        // A stray reply later is no copy reply.
        t.tool.line->feed(ReplyFrame({0xA0, 0x0C, 0x00, 0x00, 0x12, 0x34}));
        QVERIFY(t.writes().isEmpty());
    }

    void overwriteAnsweredYes()
    {
        CopyTool t;
        const QString file = t.path("old.dat");
        writeFile(file, "previous contents\r\n");
        t.tool.dialogs.confirmAnswers << true;
        t.cameraToPc(file);
        QCOMPARE(t.tool.dialogs.questions.size(), 1);
        QCOMPARE(readFile(file), cf::FormatCameraFile(wordsOf(t.camera)));
    }

    // Replaces an existing file under a file-size limit so that writing the new content fails. The
    // old content, the buffered words and the page's mode must all survive the failure.
    void failedWriteKeepsTheOldFile()
    {
        CopyTool t;
        const QString file = t.path("kept.dat");
        // The old file is 5000 bytes, so it must be written before the 4096-byte limit is set.
        const QByteArray old(5000, 'x');
        writeFile(file, old);
        t.tool.dialogs.fileAnswers << file;
        t.click("CtopOK2");
        // 1023 replies leave the read of word 0x3FF outstanding, so the file write happens in the
        // next run(), once the limit is in place.
        t.run(1023);
        // The disk takes no more than 4 KB a file from here on: the 32 KB file cannot be written.
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // SIGXFSZ is ignored so that going past the limit makes the write fail with an error
        // instead of ending the test process, as POSIX sets for RLIMIT_FSIZE.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 4096;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        t.run();
        // The limit and the handler are restored before any check below, because a failing check
        // returns from the function and would leave them in place for later tests.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        QCOMPARE(t.writes().size(), 1024);
        QCOMPARE(t.tool.dialogs.messages.size(), 1);
        QCOMPARE(t.tool.dialogs.messages[0].text, QStringLiteral("File write Error occured"));
        QCOMPARE(t.tool.dialogs.messages[0].caption, QStringLiteral("File.ERR"));
        QCOMPARE(int(t.tool.dialogs.messages[0].buttons), int(MessageButtons::AbortRetryIgnore));
        QCOMPARE(readFile(file), old);
        // The folder holds only the original file afterwards; no other file is left behind in it.
        QCOMPARE(QDir(t.dir.path()).entryList(QDir::Files), QStringList{"kept.dat"});
        QVERIFY(t.ctl<QLabel>("complete2")->isHidden());
        // A failed write leaves the page in Camera->PC mode rather than idle.
        QCOMPARE(t.page().mode(), int(CopyPage::CameraToPc));
        // The words read stay in the buffer.
        QCOMPARE(t.page().wordBuffer()[0x3FE], t.camera.eeprom[0x3FE]);
    }

    void fileThatCannotBeCreated()
    {
        CopyTool t;
        // The folder does not exist, yet all 1024 reads still go out, because the file is only
        // opened once the last word has arrived.
        t.cameraToPc(t.path("no/such/folder/x.dat"));
        QCOMPARE(t.writes().size(), 1024);
        QCOMPARE(t.tool.dialogs.texts(), QStringList{"File write Error occured"});
        QVERIFY(t.ctl<QLabel>("complete2")->isHidden());
    }

    void errorReplyStopsCameraToPc()
    {
        CopyTool t;
        t.tool.dialogs.fileAnswers << t.path("e.dat");
        t.click("CtopOK2");
        // After 10 replies the read of word 10 (0x0A) is outstanding, giving 11 writes.
        t.run(10);
        QCOMPARE(t.writes().size(), 11);
        t.refuse();
        QCOMPARE(t.tool.dialogs.messages.size(), 1);
        // The text has a space on each side, and the comparison keeps them.
        QCOMPARE(t.tool.dialogs.messages[0].text, QStringLiteral(" Error "));
        QCOMPARE(t.tool.dialogs.messages[0].caption, QStringLiteral("ERR"));
        QCOMPARE(t.writes().size(), 11);
        // A good reply after the error continues nothing.
        t.tool.line->feed(ReplyFrame({0xA0, 0x0C, 0x00, 0x0A, 0x12, 0x34}));
        QCOMPARE(t.writes().size(), 11);
        // An error reply leaves the mode as it was and writes no file.
        QCOMPARE(t.page().mode(), int(CopyPage::CameraToPc));
        QVERIFY(!QFile::exists(t.path("e.dat")));
        QVERIFY(t.ctl<QLabel>("complete2")->isHidden());
    }

    void pageChangeStopsCameraToPc()
    {
        CopyTool t;
        t.tool.dialogs.fileAnswers << t.path("p.dat");
        t.click("CtopOK2");
        // After 20 replies the read of word 20 (0x14) is outstanding, giving 21 writes.
        t.run(20);
        QCOMPARE(t.writes().size(), 21);
        t.tool.showPage(PageEasy);
        // Answers the read still outstanding, then the frames of the Easy page's load.
        t.run(); // the read outstanding, then the Easy page's load
        t.tool.finishLoad();
        const qsizetype afterLeaving = t.writes().size();
        QCOMPARE(t.page().mode(), int(CopyPage::CameraToPc));
        t.tool.showPage(PageCopy);
        t.tool.finishLoad();
        // A reply for the word asked for last, arriving on the Copy page again, resumes nothing.
        t.tool.line->feed(ReplyFrame({0xA0, 0x0C, 0x00, 0x14, 0x12, 0x34}));
        // Bytes 1 and 2 hold 31 0C in every copy read, where readFrame puts the command bytes, so
        // no later write may carry them.
        for (qsizetype i = afterLeaving; i < t.writes().size(); ++i)
            QVERIFY2(t.writes()[i].mid(1, 2) != QByteArray::fromHex("310C"), "a copy read after the page was left");
        QCOMPARE(t.page().mode(), int(CopyPage::CameraToPc));
        QVERIFY(!QFile::exists(t.path("p.dat")));
        QVERIFY(t.ctl<QLabel>("complete2")->isHidden());
    }

    void abandonedStarts_data()
    {
        QTest::addColumn<QString>("button");
        // An empty list queues no answer, so the dialog counts as cancelled.
        QTest::addColumn<QStringList>("files"); // dialog answers; "<missing>" names a file that is not there
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("save dialog cancelled") << "CtopOK2" << QStringList{} << QStringList{};
        QTest::newRow("open dialog cancelled") << "ptocOk" << QStringList{} << QStringList{};
        QTest::newRow("file not there") << "ptocOk" << QStringList{"<missing>"}
                                        << QStringList{"File read Error occured"};
        QTest::newRow("batch: file not there") << "ptocOk2" << QStringList{"<missing>"}
                                               << QStringList{"File read Error occured"};
    }
    void abandonedStarts()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, files);
        QFETCH(QStringList, texts);
        CopyTool t;
        for (const QString &f : files)
            t.tool.dialogs.fileAnswers << (f == QLatin1String("<missing>") ? t.path("missing.dat") : f);
        t.ctl<QPushButton>(button.toLatin1().constData())->click();
        QVERIFY(t.writes().isEmpty());
        QCOMPARE(t.tool.dialogs.texts(), texts);
        QCOMPARE(t.page().mode(), -1);
        // None of these starts leaves the data file open.
        QVERIFY(!t.page().fileOpen());
        // Later replies are no copy replies.
        t.tool.line->feed(ReplyFrame({0xA0, 0x0C, 0x00, 0x00, 0x12, 0x34}));
        // A second reply of another form must not start anything either.
        t.tool.line->feed(ReplyFrame({0xA0, 0x75}));
        QVERIFY(t.writes().isEmpty());
        QVERIFY(t.ctl<QLabel>("complete2")->isHidden());
    }

    void singleReplaysAWrittenFile()
    {
        CopyTool t;
        const QString file = t.path("replay.dat");
        writeFile(file, cf::FormatCameraFile(wordsOf(t.camera)));
        // The camera is zeroed so that each word the replay writes shows as a change.
        t.camera.eeprom.fill(0); // the camera to be written
        t.tool.dialogs.fileAnswers << file;
        t.click("ptocOk");
        QCOMPARE(t.page().mode(), int(CopyPage::PcToCameraSingle));
        QCOMPARE(t.ctl<QLabel>("Label35")->text(), QStringLiteral("PC->Camera(Single)"));
        QCOMPARE(t.ctl<QLabel>("Copyfname2")->text(), file);
        // Choosing a file ticks "Same", so the next start can reuse that file.
        QVERIFY(t.ctl<QCheckBox>("Same")->isChecked());
        // For Single the bar counts bytes of the file, so its maximum is 32768.
        QCOMPARE(t.ctl<QProgressBar>("ProgressBar3")->maximum(), 32768);
        QCOMPARE(t.tool.dialogs.fileRequests.size(), 1);
        QVERIFY(!t.tool.dialogs.fileRequests[0].save);
        QCOMPARE(t.tool.dialogs.fileRequests[0].fileName, QStringLiteral("*.dat"));
        QCOMPARE(t.tool.dialogs.fileRequests[0].filter, QStringLiteral("データ(*.dat)|*.dat|すべてのファイル|*.*"));
        // One line, then nothing until its reply.
        QCOMPARE(t.writes(), QList<QByteArray>{lineFrame("210C0000C000000000000000000000")});
        // One 32-byte line has been sent, and the bar moves by the size of that line.
        QCOMPARE(t.ctl<QProgressBar>("ProgressBar3")->value(), 32);
        t.run(1);
        QCOMPARE(t.writes().size(), 2);
        // The second line goes out only after the first line's reply, moving the bar to 64.
        QCOMPARE(t.ctl<QProgressBar>("ProgressBar3")->value(), 64);
        t.run();

        const QByteArray text = readFile(file);
        QList<QByteArray> expected;
        for (int i = 0; i < 1024; ++i)
            expected << lineFrame(text.mid(i * 32, 30));
        QCOMPARE(t.writes().size(), 1024);
        QCOMPARE(t.writes(), expected);
        // The last frame is the end record sent with count 15, like any other line.
        QCOMPARE(t.writes().last(), commandFrame(QByteArray::fromHex("F1"), 15));
        // The model counts the end record's frame as one reset.
        QCOMPARE(t.camera.resets, 1);
        for (int a = 0; a < 0x3FF; ++a)
            QCOMPARE(t.camera.eeprom[std::size_t(a)], std::uint16_t(0xC000 ^ (a * 0x0107)));
        // Word 0x3FF stays 0 because the file has no line for it; its last line is the end record.
        QCOMPARE(t.camera.eeprom[0x3FF], std::uint16_t(0));
        QCOMPARE(t.ctl<QProgressBar>("ProgressBar3")->value(), 32768);
        QVERIFY(!t.ctl<QLabel>("complete2")->isHidden());
        QCOMPARE(t.page().mode(), -1);
        QVERIFY(!t.page().fileOpen());
        QVERIFY(t.tool.dialogs.messages.isEmpty());
    }

    void singleLines_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<QByteArray>>("sent"); // the lines whose frames go out, in order
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QStringList>("texts");
        // a and b are word lines for addresses 1 and 2; the end record is cut to the 30 digits a
        // line carries.
        const QByteArray a = "210C00011111000000000000000000", b = "210C00022222000000000000000000";
        const QByteArray end = "F1000000000000000000000000000000";
        const QByteArray endLine = end.left(30);
        // The 15th value 7F is replaced by the id, so the frame equals that of a.
        QTest::newRow("15th value ignored") << QByteArray("210C0001111100000000000000007F\r\n") + endLine + "\r\n"
                                            << QList<QByteArray>{a, endLine} << true << QStringList{};
        QTest::newRow("lower case") << QByteArray("210c0001aaaa000000000000000000\r\n")
                                    << QList<QByteArray>{"210C0001AAAA000000000000000000"} << true << QStringList{};
        // An empty line ends the replay: b and the end record are not sent, and the copy still
        // shows Complete.
        QTest::newRow("empty line ends it") << a + "\r\n\n" + b + "\r\n" + endLine + "\r\n"
                                            << QList<QByteArray>{a} << true << QStringList{};
        QTest::newRow("last line without CR LF sent") << a + "\r\n" + b << QList<QByteArray>{a, b} << true
                                                      << QStringList{};
        // With no end record, both lines go out and the copy completes, but no reset frame is
        // sent.
        QTest::newRow("no end record: no reset") << a + "\r\n" + b + "\r\n" << QList<QByteArray>{a, b} << true
                                                 << QStringList{};
        QTest::newRow("lines after the end record are not sent") << a + "\r\n" + endLine + "\r\n" + b + "\r\n"
                                                                 << QList<QByteArray>{a, endLine} << true
                                                                 << QStringList{};
        // A file malformed anywhere up to where the replay stops sends nothing at all.
        QTest::newRow("short line: nothing sent") << a + "\r\n" + "210C0003\r\n" + b + "\r\n" << QList<QByteArray>{}
                                                  << false << QStringList{"File read Error occured"};
        QTest::newRow("29 digits: nothing sent") << a + "\r\n" + b.left(29) + "\r\n" << QList<QByteArray>{} << false
                                                 << QStringList{"File read Error occured"};
        QTest::newRow("not hexadecimal: nothing sent")
            << a + "\r\n" + "210C0002ZZ22000000000000000000\r\n" + b + "\r\n" << QList<QByteArray>{} << false
            << QStringList{"File read Error occured"};
        QTest::newRow("bad first line: nothing sent") << QByteArray("21 0C\r\n") + a + "\r\n" << QList<QByteArray>{}
                                                      << false << QStringList{"File read Error occured"};
        // Adding "0" to b gives 31 digits, which makes that line malformed.
        QTest::newRow("bad last line before the end record: nothing sent")
            << a + "\r\n" + b + "\r\n" + b + "0\r\n" + endLine + "\r\n" << QList<QByteArray>{} << false
            << QStringList{"File read Error occured"};
        // With CR alone there is no CR LF line end, so the file is refused as unreadable.
        QTest::newRow("lines ended by CR alone: nothing sent") << a + "\r" + b + "\r" + endLine + "\r"
                                                               << QList<QByteArray>{} << false
                                                               << QStringList{"File read Error occured"};
        QTest::newRow("LF alone: nothing sent") << a + "\n" + b + "\n" << QList<QByteArray>{} << false
                                                << QStringList{"File read Error occured"};
        // Checking stops at the empty line, so the malformed line after it is never read and a is
        // sent.
        QTest::newRow("bad after an empty line: not read") << a + "\r\n\n" + "21 0C\r\n" << QList<QByteArray>{a}
                                                           << true << QStringList{};
        // An empty file sends nothing, shows no message and does not show Complete.
        QTest::newRow("empty file: nothing sent") << QByteArray() << QList<QByteArray>{} << false << QStringList{};
    }
    void singleLines()
    {
        QFETCH(QByteArray, file);
        QFETCH(QList<QByteArray>, sent);
        QFETCH(bool, complete);
        QFETCH(QStringList, texts);
        CopyTool t;
        const QString path = t.path("lines.dat");
        writeFile(path, file);
        t.tool.dialogs.fileAnswers << path;
        t.click("ptocOk");
        // The camera answers every line frame until the page sends no more.
        t.run();
        QList<QByteArray> expected;
        for (const QByteArray &line : sent)
            expected << lineFrame(line);
        QCOMPARE(t.writes(), expected);
        QCOMPARE(t.tool.dialogs.texts(), texts);
        QCOMPARE(!t.ctl<QLabel>("complete2")->isHidden(), complete);
        QVERIFY(!t.page().fileOpen());
        QVERIFY(!t.page().running());
        QCOMPARE(t.page().mode(), -1);
        // Nothing goes out on a later reply either.
        t.tool.line->feed(ReplyFrame({0xA0, 0x0C, 0x00, 0x01}));
        QCOMPARE(t.writes(), expected);
    }

    // A file written from a camera, then spoiled: Single writes not one word,
    // shows the read error and returns to idle; the camera keeps its EEPROM.
    void singleRefusesASpoiledCameraFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        // The good file holds word a = 0x1000 + a at each address, in the camera file format.
        const QByteArray good = cf::FormatCameraFile([] {
            cf::Words w{};
            for (int a = 0; a < cf::WORDS; ++a)
                w[std::size_t(a)] = std::uint16_t(0x1000 + a);
            return w;
        }());
        QByteArray crOnly = good;
        crOnly.replace("\r\n", "\r");
        QTest::newRow("lines ended by CR alone") << crOnly;
        QByteArray notHex = good;
        // Offset 29 * 32 + 10 is the 11th character of the 30th line, which lies inside its 30
        // data digits.
        notHex[29 * 32 + 10] = 'G'; // line 30, a data digit
        QTest::newRow("line 30 not hexadecimal") << notHex;
        // The 30th line is cut to 20 characters and then given its CR LF, with the rest of the
        // file kept.
        QTest::newRow("line 30 cut short") << good.left(29 * 32) + good.mid(29 * 32, 20) + "\r\n" + good.mid(30 * 32);
    }
    void singleRefusesASpoiledCameraFile()
    {
        QFETCH(QByteArray, file);
        CopyTool t;
        const auto before = t.camera.eeprom;
        const QString path = t.path("spoiled.dat");
        writeFile(path, file);
        t.tool.dialogs.fileAnswers << path;
        t.click("ptocOk");
        t.run();
        // Even the 29 good lines before the spoiled one are not sent.
        QVERIFY(t.writes().isEmpty());
        QVERIFY(t.camera.eeprom == before);
        // No end record frame reached the camera, so no reset was counted.
        QCOMPARE(t.camera.resets, 0);
        QCOMPARE(t.tool.dialogs.messages.size(), 1);
        QCOMPARE(t.tool.dialogs.messages[0].text, QStringLiteral("File read Error occured"));
        QCOMPARE(t.tool.dialogs.messages[0].caption, QStringLiteral("File.ERR"));
        QCOMPARE(int(t.tool.dialogs.messages[0].buttons), int(MessageButtons::AbortRetryIgnore));
        QVERIFY(t.ctl<QLabel>("complete2")->isHidden());
        QCOMPARE(t.page().mode(), -1);
        QVERIFY(!t.page().running());
        QVERIFY(!t.page().fileOpen());
        // A reply that comes later is no copy reply.
        t.tool.line->feed(ReplyFrame({0xA0, 0x0C, 0x00, 0x00}));
        QVERIFY(t.writes().isEmpty());
    }

    void singleSendsTheCameraId()
    {
        CopyTool t;
        // Position 0x42 is the id that must appear in the frame in place of the line's 15th value.
        t.ctl<UpDown>("IDUpDown")->setPosition(0x42);
        const QString path = t.path("id.dat");
        // The line's 15th value FF is the byte the id replaces.
        writeFile(path, "210C000111110000000000000000FF\r\n");
        t.tool.dialogs.fileAnswers << path;
        t.click("ptocOk");
        QCOMPARE(t.writes(), QList<QByteArray>{lineFrame("210C00011111000000000000000000", 0x42)});
        QCOMPARE(std::uint8_t(t.writes()[0][15]), std::uint8_t(0x42));
    }

    void errorReplyStopsSingleAndClosesTheFile()
    {
        CopyTool t;
        const QString path = t.path("stop.dat");
        writeFile(path, cf::FormatCameraFile(wordsOf(t.camera)));
        t.tool.dialogs.fileAnswers << path;
        t.click("ptocOk");
        // After 5 replies the 6th line frame is outstanding, giving 6 writes.
        t.run(5);
        QCOMPARE(t.writes().size(), 6);
        t.refuse();
        QCOMPARE(t.tool.dialogs.texts(), QStringList{" Error "});
        // The refusal closes the data file at once.
        QVERIFY(!t.page().fileOpen());
        t.tool.line->feed(ReplyFrame({0xA0, 0x0C, 0x00, 0x06}));
        QCOMPARE(t.writes().size(), 6);
        // As with Camera->PC, an error reply leaves the mode set, and the later reply sends
        // nothing more.
        QCOMPARE(t.page().mode(), int(CopyPage::PcToCameraSingle));
        QVERIFY(t.ctl<QLabel>("complete2")->isHidden());
    }

    void cancelStopsSingle()
    {
        CopyTool t;
        const QString path = t.path("cancel.dat");
        writeFile(path, cf::FormatCameraFile(wordsOf(t.camera)));
        t.tool.dialogs.fileAnswers << path;
        t.click("ptocOk");
        // After 3 replies the 4th line frame is outstanding.
        t.run(3);
        // "CancelPush" is looked up on the window through the tool, not on the Copy page.
        t.tool.ctl<QPushButton>("CancelPush")->click();
        QVERIFY(!t.page().fileOpen());
        // Even after the reply to the 4th frame arrives, no 5th frame follows the cancel.
        t.run(); // the reply outstanding arrives after all
        QCOMPARE(t.writes().size(), 4);
        QVERIFY(t.ctl<QLabel>("complete2")->isHidden());
    }

    // The adapter pulled out mid-copy: the copy stops at once, the file of a
    // Camera->PC copy is not replaced, and the data file of a Single is closed.
    void lineLostStopsTheCopy_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Camera->PC") << QStringLiteral("CtopOK2");
        QTest::newRow("PC->Camera(Single)") << QStringLiteral("ptocOk");
    }
    void lineLostStopsTheCopy()
    {
        QFETCH(QString, button);
        CopyTool t;
        const QString path = t.path("lost.dat");
        const QByteArray before = cf::FormatCameraFile(wordsOf(t.camera));
        // The existing file has the same content as the camera image, so any change to it would
        // show in the final comparison.
        writeFile(path, before);
        // Camera->PC asks whether to overwrite the existing file; the answer queued here is yes.
        t.tool.dialogs.confirmAnswers << true; // Camera->PC: overwrite it
        t.tool.dialogs.fileAnswers << path;
        t.ctl<QPushButton>(button.toLatin1().constData())->click();
        // Seven replies leave the copy in progress, with one command outstanding.
        t.run(7);
        QVERIFY(t.page().running());
        const qsizetype sent = t.writes().size();
        t.tool.line->unplug();

        QVERIFY(!t.page().running());
        QVERIFY(!t.page().fileOpen());
        // The loss is reported exactly once, whatever was in progress at the time.
        QCOMPARE(t.tool.dialogs.messages.size(), 1); // the loss, once
        QVERIFY(t.tool.dialogs.messages[0].text.startsWith(QStringLiteral("The serial line to the camera was lost")));
        QVERIFY(t.ctl<QLabel>("complete2")->isHidden());
        // Camera->PC writes its file only after the last word, and Single only reads it, so the
        // bytes on disk stay as they were.
        QCOMPARE(readFile(path), before);
        QCOMPARE(t.writes().size(), sent);
    }

    void repliesOfOtherCommandsDoNotAdvanceSingle()
    {
        CopyTool t;
        const QString path = t.path("other.dat");
        writeFile(path, cf::FormatCameraFile(wordsOf(t.camera)));
        t.tool.dialogs.fileAnswers << path;
        t.click("ptocOk");
        // The reply of a push switch sent from the switch panel meanwhile.
        t.tool.line->feed(ReplyFrame({0xA0, 0x32, 0x01}));
        QCOMPARE(t.writes().size(), 1);
        // The camera's reply to the line frame itself is what sends the second line.
        t.run(1);
        QCOMPARE(t.writes().size(), 2);
    }

    void sameFileName()
    {
        CopyTool t;
        const QString path = t.path("same.dat");
        writeFile(path, "210C00011111000000000000000000\r\n");
        auto *same = t.ctl<QCheckBox>("Same");
        // Ticked before any file was chosen: the dialog is shown, not "*.dat" opened.
        same->setChecked(true);
        t.tool.dialogs.fileAnswers << path;
        t.click("ptocOk");
        QCOMPARE(t.tool.dialogs.fileRequests.size(), 1);
        QVERIFY(t.tool.dialogs.messages.isEmpty());
        QCOMPARE(t.writes(), QList<QByteArray>{lineFrame("210C00011111000000000000000000")});
        t.run();
        QVERIFY(same->isChecked());
        // The open dialog keeps the file chosen, which a later start with "Same" reuses.
        QCOMPARE(t.page().openDialogName(), path);
        // Again, with the file known: no dialog.
        t.clear();
        t.click("ptocOk");
        QVERIFY(t.tool.dialogs.fileRequests.isEmpty());
        QCOMPARE(t.writes(), QList<QByteArray>{lineFrame("210C00011111000000000000000000")});
        QCOMPARE(t.ctl<QLabel>("Copyfname2")->text(), path);
        t.run();
        // Unticked: the dialog again, offering the last file.
        t.clear();
        same->setChecked(false);
        // No answer is queued, so the dialog, offering the last file, is cancelled and nothing is
        // sent.
        t.click("ptocOk");
        QCOMPARE(t.tool.dialogs.fileRequests.size(), 1);
        QCOMPARE(t.tool.dialogs.fileRequests[0].fileName, path);
        QVERIFY(t.writes().isEmpty()); // cancelled
        QCOMPARE(t.page().mode(), -1);
    }

    void sameTickedAtStartShowsTheDialog()
    {
        CopyTool t;
        t.ctl<QCheckBox>("Same")->setChecked(true);
        // No answer is queued, so the dialog is cancelled; the page then unticks "Same" and stays
        // idle.
        t.click("ptocOk"); // the dialog is cancelled
        QCOMPARE(t.tool.dialogs.fileRequests.size(), 1);
        QVERIFY(t.tool.dialogs.messages.isEmpty()); // no attempt to open "*.dat"
        QVERIFY(!t.ctl<QCheckBox>("Same")->isChecked());
        QVERIFY(t.writes().isEmpty());
        QCOMPARE(t.page().mode(), -1);
    }

    void batchSendsTheImageThenResets()
    {
        CopyTool t;
        const QString path = t.path("batch.dat");
        const cf::Words words = wordsOf(t.camera);
        writeFile(path, cf::FormatCameraFile(words));
        t.camera.eeprom.fill(0);
        t.tool.dialogs.fileAnswers << path;
        // The Batch button starts hidden, so the page's click handler is called directly.
        t.page().ptocOk2Click();
        QCOMPARE(t.page().mode(), int(CopyPage::PcToCameraBatch));
        QCOMPARE(t.ctl<QLabel>("Label35")->text(), QStringLiteral("PC->Camera"));
        // The expected image stores each word low byte first: word 0 = 0xC000 gives bytes 00 C0.
        // Slots from FILE_WORDS up are NO_WORD.
        cf::Image image{};
        for (int a = 0; a < cf::WORDS; ++a) {
            const std::uint16_t w = a < cf::FILE_WORDS ? words[std::size_t(a)] : cf::NO_WORD;
            image[std::size_t(2 * a)] = std::uint8_t(w & 0xFF);
            image[std::size_t(2 * a + 1)] = std::uint8_t(w >> 8);
        }
        // Joined together, the separate writes make up exactly one block frame.
        QCOMPARE(t.writes().join(), BuildBlockFrame(image));
        QCOMPARE(t.writes().size(), 6); // written in pieces of at most 512 bytes
        // The link stays busy until the block's reply arrives.
        QVERIFY(t.tool.link().busy());
        QCOMPARE(t.ctl<QProgressBar>("ProgressBar3")->value(), 32768);
        QVERIFY(!t.page().fileOpen()); // read whole, then closed
        // One reply, the camera's answer to the block, makes the page send the reset at once.
        t.run(1);
        // The block's reply: the reset, sent without waiting.
        QCOMPARE(t.writes().size(), 7);
        // The reset is the F1 command sent with count 1, where Single sends the F1 line with count
        // 15.
        QCOMPARE(t.writes().last(), commandFrame(QByteArray::fromHex("F1"), 1));
        QCOMPARE(t.camera.blocksStored, 1);
        for (int a = 0; a < cf::FILE_WORDS; ++a)
            QCOMPARE(t.camera.eeprom[std::size_t(a)], words[std::size_t(a)]);
        QVERIFY(!t.ctl<QLabel>("complete2")->isHidden());
        QVERIFY(t.ctl<QCheckBox>("Same")->isChecked());
        QCOMPARE(t.page().mode(), -1);
        // The page tabs are enabled again after the batch.
        QVERIFY(t.tool.ctl<QTabWidget>("PageControl1")->isEnabled());
        // The camera is given the reset, but the page sends nothing after it.
        t.run();
        QCOMPARE(t.writes().size(), 7);
    }

    void batchRefusesUnusableFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        const QByteArray good = cf::FormatWordRecord(1, 0x1111);
        // Address 0x400 is one past the last word, 0x3FF.
        QTest::newRow("address beyond the EEPROM") << good + cf::FormatWordRecord(0x400, 0x2222) + cf::FormatEndRecord();
        QTest::newRow("data field cut short") << good + "210C000222\r\n" + cf::FormatEndRecord();
        // A file with a bad line and no end record is refused just the same.
        QTest::newRow("not hexadecimal") << good + "210C0002XX22000000000000000000\r\n";
    }
    void batchRefusesUnusableFiles()
    {
        QFETCH(QByteArray, file);
        CopyTool t;
        const QString path = t.path("bad.dat");
        writeFile(path, file);
        t.tool.dialogs.fileAnswers << path;
        t.page().ptocOk2Click();
        QVERIFY(t.writes().isEmpty());
        QCOMPARE(t.tool.dialogs.texts(), QStringList{"File read Error occured"});
        QCOMPARE(t.tool.dialogs.messages[0].caption, QStringLiteral("File.ERR"));
        QCOMPARE(t.page().mode(), -1);
        QVERIFY(!t.page().fileOpen());
        // A refused file never leaves the link busy.
        QVERIFY(!t.tool.link().busy());
    }

    // A file that gives no word would be sent as an image of 0xFFFF: the
    // whole EEPROM erased. It is refused like any unreadable file.
    void batchRefusesAFileWithoutWords_data()
    {
        QTest::addColumn<QByteArray>("file");
        const QByteArray word = cf::FormatWordRecord(1, 0x1111);
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("only the end record") << cf::FormatEndRecord();
        // A 0x1A byte before the first record leaves the file without any word.
        QTest::newRow("0x1A first") << "\x1A" + word + cf::FormatEndRecord();
        // chopped(1) drops each LF and keeps the CR, so the lines end with CR alone.
        QTest::newRow("lines ended by CR alone") << word.chopped(1) + cf::FormatWordRecord(2, 0x2222).chopped(1)
                                                        + cf::FormatEndRecord().chopped(1);
    }
    void batchRefusesAFileWithoutWords()
    {
        QFETCH(QByteArray, file);
        CopyTool t;
        const auto before = t.camera.eeprom;
        const QString path = t.path("nowords.dat");
        writeFile(path, file);
        t.tool.dialogs.fileAnswers << path;
        t.page().ptocOk2Click();
        t.run();
        QVERIFY(t.writes().isEmpty());
        QCOMPARE(t.camera.blocksStored, 0);
        QVERIFY(t.camera.eeprom == before);
        QCOMPARE(t.tool.dialogs.texts(), QStringList{"File read Error occured"});
        QCOMPARE(t.tool.dialogs.messages[0].caption, QStringLiteral("File.ERR"));
        QVERIFY(t.ctl<QLabel>("complete2")->isHidden());
        QCOMPARE(t.page().mode(), -1);
        QVERIFY(!t.page().fileOpen());
        QVERIFY(!t.tool.link().busy());
    }

    void batchNeverSendsAnEarlierFilesWords()
    {
        CopyTool t;
        const QString first = t.path("first.dat"), second = t.path("second.dat");
        // The first file gives words 5 and 6 and has no end record.
        writeFile(first, cf::FormatWordRecord(5, 0x5555) + cf::FormatWordRecord(6, 0x6666));
        writeFile(second, cf::FormatWordRecord(6, 0x0606));
        // Both answers are queued in order: the first file, then the second.
        t.tool.dialogs.fileAnswers << first << second;
        t.page().ptocOk2Click();
        t.run();
        // ImageWord reads a word back from the image the page built.
        QCOMPARE(cf::ImageWord(t.page().copyImage(), 5), std::uint16_t(0x5555));
        t.clear();
        // Choosing a file ticks "Same", so it is unticked here to get the dialog for the second
        // file.
        t.ctl<QCheckBox>("Same")->setChecked(false);
        t.page().ptocOk2Click();
        // The image is rebuilt for each file, so word 5 from the first file returns to NO_WORD.
        QCOMPARE(cf::ImageWord(t.page().copyImage(), 5), cf::NO_WORD);
        QCOMPARE(cf::ImageWord(t.page().copyImage(), 6), std::uint16_t(0x0606));
        QCOMPARE(t.writes().join(), BuildBlockFrame(t.page().copyImage()));
    }

    void batchSameUsesTheFileShown()
    {
        CopyTool t;
        const QString path = t.path("b.dat");
        writeFile(path, cf::FormatWordRecord(5, 0x5555));
        t.tool.dialogs.fileAnswers << path;
        t.page().ptocOk2Click();
        t.run();
        QVERIFY(t.ctl<QCheckBox>("Same")->isChecked());
        t.clear();
        // With "Same" ticked, the file shown is reused and no dialog is asked.
        t.page().ptocOk2Click();
        QVERIFY(t.tool.dialogs.fileRequests.isEmpty());
        // The whole block goes out again at its full size.
        QCOMPARE(t.writes().join().size(), BLOCK_FRAME_SIZE);
    }

    void endToEndThroughTheSimulatedCamera()
    {
        // Camera->PC from one simulated camera, then Single into a freshly
        // started one: the second camera's EEPROM ends equal to the first's.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("e2e.dat"));
        // A window in service mode with the Copy page loaded; null if a load never ended.
        auto window = [](sim::SimTransport *line, ScriptedDialogs &dialogs) {
            // Zero microseconds per byte keeps the simulated line from adding any delay.
            line->setMicrosecondsPerByte(0);
            auto w = std::make_unique<TFH7Q3>(line, QStringLiteral("sim"), &dialogs);
            // The load ends when TransferStep returns to 0. A load still running after 20 s gives
            // a null window, which the caller's QVERIFY rejects.
            if (!QTest::qWaitFor([&] { return w->sequencer().TransferStep == 0; }, 20000))
                return std::unique_ptr<TFH7Q3>();
            w->findChild<QLineEdit *>(QStringLiteral("pwl"))->setText(QStringLiteral("wmek"));
            w->findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(PageCopy);
            if (!QTest::qWaitFor([&] { return w->sequencer().TransferStep == 0; }, 20000))
                return std::unique_ptr<TFH7Q3>();
            return w;
        };

        ScriptedDialogs firstDialogs;
        auto *firstLine = new sim::SimTransport;
        auto first = window(firstLine, firstDialogs);
        QVERIFY(first);
        sim::CameraModel &source = firstLine->model();
        // Words 0 to 0x3FE are set to a * 0x3B1 + 0x77, so word 1 = 0x428. Word 0x3FF is not in
        // the file and is left as the model started.
        for (int a = 0; a < 0x3FF; ++a)
            source.eeprom[std::size_t(a)] = std::uint16_t(a * 0x3B1 + 0x77);
        firstDialogs.fileAnswers << file;
        first->findChild<QPushButton *>(QStringLiteral("CtopOK2"))->click();
        auto &firstPage = *first->findChild<CopyPage *>();
        QTRY_VERIFY_WITH_TIMEOUT(firstPage.mode() == -1, 60000);
        QCOMPARE(readFile(file).size(), 32768);

        ScriptedDialogs secondDialogs;
        auto *secondLine = new sim::SimTransport;
        auto second = window(secondLine, secondDialogs);
        QVERIFY(second);
        // The second camera differs from the first before the copy, so equality afterwards comes
        // from the copy.
        QVERIFY(secondLine->model().eeprom != source.eeprom);
        secondDialogs.fileAnswers << file;
        second->findChild<QPushButton *>(QStringLiteral("ptocOk"))->click();
        auto &secondPage = *second->findChild<CopyPage *>();
        QTRY_VERIFY_WITH_TIMEOUT(secondPage.mode() == -1, 60000);
        // The reset is waited for separately, for up to 5 s after the page turns idle.
        QTRY_COMPARE_WITH_TIMEOUT(secondLine->model().resets, 1, 5000);
        // Equality at word 0x3FF rests on both models starting with the same value there, since
        // the file does not carry that word.
        QVERIFY(secondLine->model().eeprom == source.eeprom);
        QVERIFY(firstDialogs.messages.isEmpty());
        QVERIFY(secondDialogs.messages.isEmpty());
        QVERIFY(!second->findChild<QLabel *>(QStringLiteral("complete2"))->isHidden());
    }
};

// QTEST_MAIN creates the application object the widgets need and runs the private slots in the
// order they are declared.
QTEST_MAIN(TestCopyPage)
#include "tst_copypage.moc"
