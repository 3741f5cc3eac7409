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

QStringList PageContext::missingNames()
{
    return Missing();
}

} // namespace h7q8
