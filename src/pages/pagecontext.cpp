#include "pagecontext.h"

#include <QDebug>
#include <QStringList>

namespace h7q8 {

namespace {
QStringList &Missing()
{
    static QStringList names;
    return names;
}
} // namespace

void PageContext::reportMissing(const QString &name)
{
    if (Missing().contains(name))
        return;
    Missing() << name;
#ifndef NDEBUG
    qWarning("h7q8: no control named \"%s\"", qPrintable(name));
#endif
}

void PageContext::indexControls()
{
    indexChildren(m_root);
}

void PageContext::indexChildren(const QObject *parent)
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

QStringList PageContext::missingNames()
{
    return Missing();
}

} // namespace h7q8
