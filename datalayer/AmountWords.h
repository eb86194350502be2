#pragma once
// Amounts in Chinese capital money words, as printed bills require.
// Amounts are rounded half away from zero to whole fen first; a negative
// amount is worded from its absolute value (the caller shows the sign).

#include <QString>
#include <QStringList>

// "壹仟零壹元整", "伍角整", "零元" for 0; "" above 9999999999999.99.
QString AmountToChinese(double amount);

// One capital digit per position for boxed printing, each "digit,position":
// "零,个位", "零,角位", "零,分位" for 0; otherwise 分位 and 角位 first, then the
// whole part from 个位 upward to 亿位 (higher digits are not listed).
QStringList GetAmountDigits(double amount);
