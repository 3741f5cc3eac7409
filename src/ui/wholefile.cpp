#include "wholefile.h"

#include <QSaveFile>

namespace h7q8 {

bool WriteWholeFile(const QString &path, const QByteArray &bytes, QString *why)
{
    QSaveFile file(path);
    // Unbuffered, and written until every byte is taken: a buffered flush inside
    // commit() takes a short write (disk full, file size limit) for success and
    // would rename a truncated file into place.
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    qint64 done = 0;
    while (ok && done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            ok = false;
        else
            done += n;
    }
    ok = ok && file.commit();
    if (!ok && why)
        *why = file.errorString();
    return ok; // an uncommitted QSaveFile removes its temporary file
}

} // namespace h7q8
