#pragma once
// Fonts of the templates. Templates name fonts as Windows does ("宋体",
// "黑体", "微软雅黑", "Tahoma", ...); they print with the installed CJK
// fonts: serif faces with AR PL UMing, the rest with WenQuanYi Zen Hei. Both
// draw every radical with a glyph of its own, which keeps a PDF's text layer
// true to the characters printed.

#include "reportengine/ReportTemplate.h"

#include <QFont>

namespace report {

// The installed family that prints `windowsFamily`.
QString installedFamily(const QString& windowsFamily);

// The font that draws `spec`. Shaping is switched off: it changes nothing for
// Chinese and Latin text but keeps every glyph's text in the PDF (shaped
// digits of the CJK fonts would otherwise come out of a PDF as nothing).
QFont makeFont(const FontSpec& spec);

} // namespace report
