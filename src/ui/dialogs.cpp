/*
 * WidgetDialogs turns each Dialogs call into a modal Qt box or file dialog parented to m_parent.
 * ScriptedDialogs records every call in public lists and answers from queues that tests fill
 * beforehand. QtFilter converts the pipe-separated filter form for both file dialogs.
 */
#include "dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace h7q8 {

static QMessageBox::StandardButtons buttonsFor(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case MessageButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    }
    // This is reached only for a value outside the enum, which gets a lone Ok.
    return QMessageBox::Ok;
}

void WidgetDialogs::message(const QString &text, const QString &caption, MessageButtons buttons)
{
    // Every message box shows the warning icon, and which button was pressed is discarded.
    QMessageBox box(QMessageBox::Warning, caption, text, buttonsFor(buttons), m_parent);
    box.exec();
}

void WidgetDialogs::error(const QString &text)
{
    QMessageBox::critical(m_parent, QApplication::applicationName(), text);
}

bool WidgetDialogs::confirm(const QString &text, const QString &caption)
{
    return QMessageBox::question(m_parent, caption, text, QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

QString QtFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    // Parts are taken in name/pattern pairs, and a trailing odd part is dropped.
    // "Text|*.txt|All|*.*" gives "Text (*.txt);;All (*.*)".
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << QStringLiteral("%1 (%2)").arg(parts[i], parts[i + 1]);
    return out.join(QStringLiteral(";;"));
}

QString WidgetDialogs::openFileName(const QString &fileName, const QString &filter)
{
    // The open dialog starts with no preset directory or name.
    Q_UNUSED(fileName);
    return QFileDialog::getOpenFileName(m_parent, QString(), QString(), QtFilter(filter));
}

QString WidgetDialogs::saveFileName(const QString &fileName, const QString &filter)
{
    // The overwrite question is the tool's own, asked after the dialog.
    return QFileDialog::getSaveFileName(m_parent, QString(), fileName, QtFilter(filter), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

void ScriptedDialogs::message(const QString &text, const QString &caption, MessageButtons buttons)
{
    messages.append({text, caption, buttons});
}

void ScriptedDialogs::error(const QString &text)
{
    // Errors are recorded with the caption "error", so texts() and messages include them alongside
    // message() calls.
    messages.append({text, QStringLiteral("error"), MessageButtons::OkCancel});
}

bool ScriptedDialogs::confirm(const QString &text, const QString &caption)
{
    Q_UNUSED(caption);
    questions.append(text);
    // The next scripted answer is taken from the front of the queue; when none is left, the answer
    // is Yes.
    return confirmAnswers.isEmpty() ? true : confirmAnswers.takeFirst();
}

QString ScriptedDialogs::openFileName(const QString &fileName, const QString &filter)
{
    fileRequests.append({false, fileName, filter});
    // An empty queue answers with an empty string, which callers treat as cancelled.
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}

QString ScriptedDialogs::saveFileName(const QString &fileName, const QString &filter)
{
    fileRequests.append({true, fileName, filter});
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}

QStringList ScriptedDialogs::texts() const
{
    // Only the texts of messages and errors are collected; confirm questions stay in questions.
    QStringList out;
    for (const auto &m : messages)
        out << m.text;
    return out;
}

} // namespace h7q8
