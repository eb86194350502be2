#pragma once
// The print template: what a ".grf" file holds, as plain values, and its text
// format. The template says how a print looks; the data it prints and the
// values of its parameters are handed in by the report object (Report.h).
//
// ---------------------------------------------------------------------------
// Template file format, version 1
// ---------------------------------------------------------------------------
// A UTF-8 JSON object. Two keys identify the file ("format" and "version"); a file without
// them, with another "format", or not JSON at all is refused, and a "version"
// above the one this program writes is refused too (a newer program wrote it).
// Unknown keys are ignored, missing keys take the defaults shown. Lengths are
// millimetres (decimals allowed); font sizes are points.
//
//   {
//     "format": "merlo-report",
//     "version": 1,
//     "title": "送货单",                      document name given to the printer
//     "page": {
//       "paper": [241, 93],                  the sheet's two sides (default A4 210 x 297)
//       "orientation": "landscape",          "portrait": longer side vertical (default);
//                                            "landscape": longer side horizontal
//       "margins": [5, 5, 5, 5],             left, top, right, bottom (default 10 each)
//       "printer": ""                        the template's own printer; "" = default printer
//     },
//     "font": {"family": "宋体", "size": 9},   default font of every control and of the grid
//     "parameters": [
//       {"name": "公司名称", "type": "text",   "value": "禾岚线缆"},
//       {"name": "本单总金额", "type": "number", "value": 0, "format": "#,##0.00"}
//     ],
//     "reportHeader": BAND,                  once, at the top of the first page (below the page header)
//     "pageHeader":   BAND,                  at the top of every page
//     "detailGrid":   GRID,                  absent or null: the template has no detail grid
//     "reportFooter": BAND,                  once, after the last detail row
//     "pageFooter":   BAND                   at the bottom of every page
//   }
//
// BAND:    {"height": 20, "controls": [CONTROL, ...]}
//          Control positions are relative to the band's top-left corner, which
//          sits on the left margin.
//
// CONTROL: common keys "type", "name", "x", "y", "width", "height", then by type:
//   "text"       "text": may embed "[#name#]": a field of the current record, a
//                parameter, or "[#页码#]" / "[#总页数#]" (page number, page count)
//   "field"      "field": field name; "format": number pattern for numeric values
//   "parameter"  "parameter": parameter name; "format": overrides the parameter's own
//   "picture"    "picture": the picture file's bytes in base64 (PNG, JPEG, GIF);
//                drawn inside the box keeping its proportions
//   "line"       from (x, y) to (x + width, y + height); "pen": width in mm (default 0.2)
//   "rect"       "pen" as for a line; "fill": "#rrggbb" or "" for none
//   Text-like controls (text, field, parameter) also take: "font" (FONT; default
//   the template's font), "color" ("#rrggbb"), "align" ("left" | "center" | "right"),
//   "valign" ("top" | "middle" | "bottom", default "middle"), "wrap" (bool),
//   "border" (bool: a frame drawn with "pen").
//
// FONT:    {"family": "黑体", "size": 10.5, "bold": false, "italic": false, "underline": false}
//          Windows family names ("宋体", "黑体", "楷体", "仿宋", "微软雅黑", "Tahoma",
//          "Arial", ...) print with the installed CJK fonts (ReportFonts.h).
//
// GRID:    {"headerHeight": 7, "rowHeight": 6, "lines": true,
//           "font": FONT, "headerFont": FONT, "totalCaption": "合计",
//           "columns": [{"field": "金额", "caption": "金额", "width": 25,
//                        "align": "right", "format": "#,##0.00", "total": true}]}
//          One row per record, the column captions above the rows on every
//          page. When a column has "total", a row of totals follows the last
//          record: each such column shows the sum of its values with its format;
//          "totalCaption" stands in the first column when that has no total.
//
// Number patterns: an optional literal prefix and suffix around digits made of
// "#", "0", "," (thousands separator) and "." ("#,##0.00", "￥#0.0", "#0元");
// rounding is half away from zero.
// ---------------------------------------------------------------------------

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>

namespace report {

inline constexpr int kTemplateVersion = 1;
inline constexpr char kTemplateFormat[] = "merlo-report";

enum class Align { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// The Qt alignment flags a cell of a template draws with.
inline int hFlags(Align a)
{
    switch (a) {
    case Align::Center:
        return Qt::AlignHCenter;
    case Align::Right:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

inline int vFlags(VAlign a)
{
    switch (a) {
    case VAlign::Top:
        return Qt::AlignTop;
    case VAlign::Bottom:
        return Qt::AlignBottom;
    default:
        return Qt::AlignVCenter;
    }
}
enum class Orientation { Portrait, Landscape };

struct FontSpec {
    QString family = QStringLiteral("宋体");
    double size = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const FontSpec&) const = default;
};

struct Control {
    enum class Kind { Text, Field, Parameter, Picture, Line, Rect };

    Kind kind = Kind::Text;
    QString name;
    QRectF rect;       // mm, relative to the band
    QString text;      // Text
    QString field;     // Field
    QString parameter; // Parameter
    QString format;    // Field, Parameter
    FontSpec font;
    QColor color = Qt::black;
    Align align = Align::Left;
    VAlign valign = VAlign::Middle;
    bool wrap = false;
    bool border = false;
    double pen = 0.2;   // mm: line, frame, border
    QColor fill;        // Rect; invalid = no fill
    QByteArray picture; // Picture: the file's bytes

    // Makes the picture file at `path` this control's picture. False when the
    // control is no picture box or the file is no readable picture; the
    // control then keeps its own picture.
    bool loadPictureFromFile(const QString& path);

    bool operator==(const Control&) const = default;
};

struct Band {
    double height = 0;
    QList<Control> controls;

    bool isEmpty() const { return height <= 0 && controls.isEmpty(); }
    // Controls by position 1..count(), the way the callers walk them.
    int count() const { return int(controls.size()); }
    Control& item(int position) { return controls[position - 1]; }
    const Control& item(int position) const { return controls[position - 1]; }

    bool operator==(const Band&) const = default;
};

struct GridColumn {
    QString field;
    QString caption;
    double width = 20;
    Align align = Align::Left;
    QString format;
    bool total = false;

    bool operator==(const GridColumn&) const = default;
};

struct DetailGrid {
    QList<GridColumn> columns;
    double headerHeight = 7;
    double rowHeight = 6;
    bool lines = true;
    FontSpec font;
    FontSpec headerFont;
    QString totalCaption = QStringLiteral("合计");

    bool hasTotals() const;
    double width() const;

    bool operator==(const DetailGrid&) const = default;
};

struct Parameter {
    enum class Type { Text, Number };

    QString name;
    Type type = Type::Text;
    QVariant value; // QString for text, double for number
    QString format; // number display pattern

    // A text that reads as a number makes a number parameter show that
    // number; any other text shows as it is.
    void setText(const QString& text);
    void setNumber(double number);

    bool operator==(const Parameter&) const = default;
};

struct PageSetup {
    QSizeF paper = QSizeF(210, 297);
    Orientation orientation = Orientation::Portrait;
    QMarginsF margins = QMarginsF(10, 10, 10, 10);
    QString printer;

    // The page as laid out: portrait puts the longer side vertical,
    // landscape horizontal.
    QSizeF pageSize() const;
    QRectF contentRect() const;

    bool operator==(const PageSetup&) const = default;
};

struct ReportTemplate {
    QString title;
    PageSetup page;
    FontSpec font;
    QList<Parameter> parameters;
    Band reportHeader;
    Band pageHeader;
    bool hasDetailGrid = false;
    DetailGrid detailGrid;
    Band reportFooter;
    Band pageFooter;

    // Reads the text of a template file. `fileName` only names the file in
    // the message of the ReportError thrown for a foreign or damaged file.
    static ReportTemplate fromText(const QByteArray& text, const QString& fileName);
    QByteArray toText() const;

    bool operator==(const ReportTemplate&) const = default;
};

} // namespace report
