#include "controlindex.h"

namespace h7q8 {

// Warnings: shown by default in every build, silenced only by a logging rule.
Q_LOGGING_CATEGORY(lcControls, "h7q8.controls", QtWarningMsg)

namespace {
QStringList &Reported()
{
    static QStringList entries;
    return entries;
}
} // namespace

void ControlIndex::build()
{
    indexChildren(m_root);
}

void ControlIndex::indexChildren(const QObject *parent)
{
    // The order findChild() searches in: a parent's own children first, then
    // each child's tree in turn; so should a name stand twice, the index holds
    // the one a search would have found.
    for (QObject *child : parent->children()) {
        const QString name = child->objectName();
        if (!name.isEmpty() && !m_cache.contains(name))
            m_cache.insert(name, child);
    }
    for (const QObject *child : parent->children())
        indexChildren(child);
}

QObject *ControlIndex::object(const QString &name) const
{
    QPointer<QObject> &slot = m_cache[name];
    if (!slot || slot->objectName() != name) // gone, or renamed since
        slot = m_root ? m_root->findChild<QObject *>(name) : nullptr;
    return slot.data();
}

void ControlIndex::reportLookup(const QObject *found, const QString &name, const char *wanted)
{
    if (!found) {
        reportMissing(name);
        return;
    }
    const QString entry = QStringLiteral("%1 (a %2, not a %3)")
                              .arg(name, QString::fromLatin1(found->metaObject()->className()),
                                   QString::fromLatin1(wanted));
    if (Reported().contains(entry))
        return;
    record(entry);
    qCWarning(lcControls, "control \"%s\" is a %s, not a %s", qPrintable(name),
              found->metaObject()->className(), wanted);
}

void ControlIndex::reportMissing(const QString &name)
{
    if (Reported().contains(name))
        return;
    record(name);
    qCWarning(lcControls, "no control named \"%s\"", qPrintable(name));
}

void ControlIndex::record(const QString &entry)
{
    Reported() << entry;
}

QStringList ControlIndex::report()
{
    return Reported();
}

} // namespace h7q8
