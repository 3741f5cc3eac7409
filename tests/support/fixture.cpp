/*
 * Builds a main window over a FakeTransport with scripted dialogs and gives the tests calls that
 * drive it like a user and a camera. answer replies to the last command by echoing bytes from the
 * link's frame store. finishLoad repeats answer until the sequencer's TransferStep is 0. startOn
 * combines these steps so a test starts on a loaded page with an empty write record and no
 * dialogs.
 */
#include "fixture.h"

#include <QLineEdit>
#include <QTabWidget>

namespace h7q8::test {

Tool::Tool(bool openSucceeds, bool dsrOn)
{
    line = new FakeTransport;
    line->openSucceeds = openSucceeds;
    line->dsrOn = dsrOn;
    window = std::make_unique<TFH7Q3>(line, QStringLiteral("/dev/ttyFAKE"), &dialogs);
}

Tool::~Tool()
{
    window.reset();
}

void Tool::answer(std::initializer_list<std::uint8_t> data)
{
    // Reply bytes 2 and 3 echo command bytes 2 and 3 from the store; data starts at reply byte 4,
    // and resize pads to 15 bytes or cuts off data beyond 12 bytes.
    const FrameStore &store = link().store();
    QByteArray bytes;
    bytes.append(char(0xA0));
    bytes.append(char(store.cmd(2)));
    bytes.append(char(store.cmd(3)));
    for (auto b : data)
        bytes.append(char(b));
    bytes.resize(15, '\0');
    line->feed(BuildReplyFrame(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t *>(bytes.constData()), 15)));
}

int Tool::finishLoad(int limit)
{
    int n = 0;
    // The limit stops a load that never ends; in that case the result equals limit.
    while (seq().TransferStep != 0 && n < limit) {
        answer();
        ++n;
    }
    return n;
}

void Tool::showPage(int kind)
{
    ctl<QTabWidget>("PageControl1")->setCurrentIndex(kind);
}

void Tool::feedReply(const char *hex, std::uint8_t status)
{
    QByteArray r;
    r.append(char(status));
    r.append(Bytes(hex));
    // Byte 1 is the status and the hex fills from byte 2; the frame always carries exactly 15
    // reply bytes.
    r.resize(15, '\0');
    line->feed(BuildReplyFrame(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t *>(r.constData()), 15)));
}

void Tool::enterServiceMode()
{
    ctl<QLineEdit>("pwl")->setText(QStringLiteral("wmek"));
}

void Tool::startOn(int kind, bool serviceMode)
{
    window->show();
    // The Easy load is answered first; service mode is entered before the page is shown, so
    // factory pages can be reached, and clearing comes last, so the test sees only its own writes
    // and dialogs.
    finishLoad();
    if (serviceMode)
        enterServiceMode();
    showPage(kind);
    finishLoad();
    line->clearWrites();
    dialogs.clear();
}

QByteArray CommandBytes(const char *hex)
{
    QByteArray b = Bytes(hex);
    // Padding to 14 bytes makes the result compare equal to FakeTransport::commands() with its
    // default n.
    b.resize(14, '\0');
    return b;
}

QByteArray CommandBytes(const QString &hex)
{
    return CommandBytes(hex.toLatin1().constData());
}

QList<QByteArray> CommandList(const QStringList &hex)
{
    QList<QByteArray> out;
    for (const QString &h : hex)
        out << CommandBytes(h);
    return out;
}

} // namespace h7q8::test
