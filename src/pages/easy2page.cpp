#include "easy2page.h"

#include "pagekit.h"

#include <QLineEdit>

namespace h7q8 {

Easy2Page::Easy2Page(PageContext &ctx, QObject *parent) : Page(ctx, parent)
{
    setObjectName(QStringLiteral("Easy2Page"));
}

void Easy2Page::build(QWidget *sheet)
{
    setSheet(sheet);
    kit::edit(sheet, "MASK_POS", 2, {8, 8, 40, 23})->setText(QStringLiteral("64"));
}

LoadCommand Easy2Page::loadStep(int step, QString &error)
{
    if (step == 0)
        return command({0x31, 0x52, 0x00});
    if (step <= 4) {
        auto *maskPos = ctl<QLineEdit>("MASK_POS");
        const QString text = maskPos ? maskPos->text() : QString();
        bool ok = false;
        const int position = text.trimmed().toInt(&ok);
        if (!ok) {
            error = QStringLiteral("'%1' is not a valid integer value.").arg(text);
            return {};
        }
        return command({0x31, 0x57, std::uint8_t(step - 1), std::uint8_t(position & 0xFF)});
    }
    if (step == 5)
        return command({0x31, 0x5C, 0x00, 0x00});
    if (step == 6)
        return command({0x31, 0x5D, 0x00, 0x00});
    return command({0x31, 0x5F, 0x00});
}

} // namespace h7q8
