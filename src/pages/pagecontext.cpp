#include "pagecontext.h"

#include <QDebug>
#include <QSet>

namespace h7q8 {

void PageContext::reportMissing(const QString &name)
{
#ifndef NDEBUG
    static QSet<QString> reported;
    if (!reported.contains(name)) {
        reported.insert(name);
        qWarning("h7q8: no control named \"%s\"", qPrintable(name));
    }
#else
    Q_UNUSED(name);
#endif
}

} // namespace h7q8
