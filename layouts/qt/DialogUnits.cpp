#include "DialogUnits.h"

#include <QFontMetrics>
#include <QString>

#include <cstdint>

namespace zelvano::layouts {
namespace {

constexpr int kHorizontalUnitsPerBase = 4;
constexpr int kVerticalUnitsPerBase = 8;
constexpr int kAverageLetterCount = 52;
constexpr const char* kAverageLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

} // namespace

int mulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0) {
        return 0;
    }
    const std::int64_t product = std::int64_t{number} * numerator;
    const std::int64_t magnitude = product < 0 ? -product : product;
    const std::int64_t divisor = denominator < 0 ? -std::int64_t{denominator} : denominator;
    const std::int64_t rounded = (magnitude + divisor / 2) / divisor;
    const bool negative = (product < 0) != (denominator < 0);
    return static_cast<int>(negative ? -rounded : rounded);
}

QFont dialogFont(const DialogTable& table)
{
    return QFont(QString::fromUtf8(table.fontFamily), table.pointSize);
}

DialogBaseUnits baseUnitsOf(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int lettersWidth = metrics.horizontalAdvance(QString::fromLatin1(kAverageLetters));
    return DialogBaseUnits{mulDiv(lettersWidth, 1, kAverageLetterCount), metrics.height()};
}

int dialogXToPixels(const DialogBaseUnits& units, int x)
{
    return mulDiv(x, units.x, kHorizontalUnitsPerBase);
}

int dialogYToPixels(const DialogBaseUnits& units, int y)
{
    return mulDiv(y, units.y, kVerticalUnitsPerBase);
}

QRect dialogRectToPixels(const DialogBaseUnits& units, int x, int y, int width, int height)
{
    return QRect(dialogXToPixels(units, x), dialogYToPixels(units, y), dialogXToPixels(units, width),
                 dialogYToPixels(units, height));
}

QRect controlRectInPixels(const DialogBaseUnits& units, const ControlEntry& control)
{
    return dialogRectToPixels(units, control.x, control.y, control.width, control.height);
}

QSize dialogSizeInPixels(const DialogTable& table)
{
    const DialogBaseUnits units = baseUnitsOf(dialogFont(table));
    return QSize(dialogXToPixels(units, table.width), dialogYToPixels(units, table.height));
}

} // namespace zelvano::layouts
