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
    // findChild() finds the first of the direct children before it descends;
    // walking level by level keeps the same choice should a name stand twice.
    QList<QObject *> level{m_root};
    while (!level.isEmpty()) {
        QList<QObject *> next;
        for (QObject *parent : std::as_const(level))
            for (QObject *child : parent->children()) {
                const QString name = child->objectName();
                if (!name.isEmpty() && !m_cache.contains(name))
                    m_cache.insert(name, child);
                next.append(child);
            }
        level.swap(next);
    }
}

QStringList PageContext::missingNames()
{
    return Missing();
}

} // namespace h7q8
