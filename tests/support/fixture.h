#pragma once
// A main window on a fake line with scripted dialogs, as the tests drive it.

#include "app/mainwindow.h"
#include "support/faketransport.h"

#include <QApplication>
#include <QTest>

#include <memory>

namespace h7q8::test {

struct Tool {
    // Builds the window; the Easy load's first command is then on the line.
    explicit Tool(bool openSucceeds = true, bool dsrOn = true);
    ~Tool();

    FakeTransport *line;
    ScriptedDialogs dialogs;
    std::unique_ptr<TFH7Q3> window;

    template <class T> T *ctl(const char *name) const
    {
        return window->findChild<T *>(QString::fromLatin1(name));
    }
    // A top-level window of the application by its name (the auxiliary windows).
    template <class T> T *topLevel(const char *name) const
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(name))
                if (auto *t = qobject_cast<T *>(w))
                    return t;
        return nullptr;
    }
    LoadSequencer &seq() { return window->sequencer(); }
    CameraLink &link() { return window->link(); }

    // Answers the last command sent with reply byte 1 0xA0, its code and first
    // argument echoed, and the given data bytes from reply byte 4 on.
    void answer(std::initializer_list<std::uint8_t> data = {});
    // Answers every command of the running load until it ends; returns how many.
    int finishLoad(int limit = 64);
    // Shows the page `kind` as a user's tab click does.
    void showPage(int kind);
    // Feeds a reply frame: reply byte 1 `status`, then reply bytes 2.. from hex text.
    void feedReply(const char *hex, std::uint8_t status = 0xA0);
    // Types the service code, so the factory pages show.
    void enterServiceMode();
    // The window shown, the Easy load answered, service mode entered when asked,
    // the page `kind` shown and its load answered; the line's record and the
    // dialogs cleared.
    void startOn(int kind, bool serviceMode = true);
};

// Command bytes 1..14 of one frame from hex text; the rest of the frame is zero.
QByteArray CommandBytes(const char *hex);
QByteArray CommandBytes(const QString &hex);
QList<QByteArray> CommandList(const QStringList &hex);

} // namespace h7q8::test
