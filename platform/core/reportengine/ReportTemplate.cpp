/*
 * Turns a print template from its JSON text into the structures of the report engine and back.
 * Reading first settles that the text is a template of a readable version, then goes down through
 * page, parameters, bands and grid; a value of the wrong shape is thrown as Malformed and becomes
 * a ReportError with the file name at the top. The template's font is read before the parts that
 * use it and handed down as their fallback. Writing leaves out many values equal to the reader's
 * defaults, so a default changed on one side must be changed on the other.
 */
#include "reportengine/ReportTemplate.h"

#include "reportengine/ReportError.h"

#include "NumberText.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace report {

namespace {

// ---- enums as words ---------------------------------------------------------

QString alignName(Align a)
{
    switch (a) {
    case Align::Center:
        return QStringLiteral("center");
    case Align::Right:
        return QStringLiteral("right");
    default:
        return QStringLiteral("left");
    }
}

// An absent key arrives here as an empty text and gives Left, as does an unknown word; nothing is
// thrown. The writers leave out Left and rely on this.
Align alignOf(const QString& s)
{
    if (s == QLatin1String("center"))
        return Align::Center;
    if (s == QLatin1String("right"))
        return Align::Right;
    return Align::Left;
}

QString valignName(VAlign a)
{
    switch (a) {
    case VAlign::Top:
        return QStringLiteral("top");
    case VAlign::Bottom:
        return QStringLiteral("bottom");
    default:
        return QStringLiteral("middle");
    }
}

// Middle is the fallback here, and writeControl leaves it out for that reason.
VAlign valignOf(const QString& s)
{
    if (s == QLatin1String("top"))
        return VAlign::Top;
    if (s == QLatin1String("bottom"))
        return VAlign::Bottom;
    return VAlign::Middle;
}

// Used in both directions, by kindName for writing and by readControl for reading. A kind without
// a row here would be written as "text", and its word refused on reading.
const struct {
    Control::Kind kind;
    const char* name;
} kKinds[] = {
    {Control::Kind::Text, "text"},       {Control::Kind::Field, "field"}, {Control::Kind::Parameter, "parameter"},
    {Control::Kind::Picture, "picture"}, {Control::Kind::Line, "line"},   {Control::Kind::Rect, "rect"},
};

QString kindName(Control::Kind k)
{
    for (const auto& e : kKinds)
        if (e.kind == k)
            return QLatin1String(e.name);
    return QStringLiteral("text");
}

// ---- reading ----------------------------------------------------------------

// Thrown inside the reader for a value of the wrong shape; turned into the
// user's message with the file name at the top.
struct Malformed {
    // The key at fault, sometimes with the value found; it appears in brackets in the message
    // fromText builds.
    QString what;
};

// Absent and null both count as not given, here and in the getters below; a value of another type
// throws instead of being converted. The empty object returned lets the callers go on with their
// defaults.
QJsonObject objectAt(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isObject())
        throw Malformed{QLatin1String(key)};
    return v.toObject();
}

QJsonArray arrayAt(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isArray())
        throw Malformed{QLatin1String(key)};
    return v.toArray();
}

// No text is converted: 12 is read, "12" in quotes throws Malformed.
double numberAt(const QJsonObject& o, const char* key, double fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return fallback;
    if (!v.isDouble())
        throw Malformed{QLatin1String(key)};
    return v.toDouble();
}

QString stringAt(const QJsonObject& o, const char* key, const QString& fallback = {})
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return fallback;
    if (!v.isString())
        throw Malformed{QLatin1String(key)};
    return v.toString();
}

bool boolAt(const QJsonObject& o, const char* key, bool fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return fallback;
    if (!v.isBool())
        throw Malformed{QLatin1String(key)};
    return v.toBool();
}

// An empty text counts as no colour given and yields the fallback; a text that QColor cannot read
// throws.
QColor colorAt(const QJsonObject& o, const char* key, const QColor& fallback)
{
    const QString s = stringAt(o, key);
    if (s.isEmpty())
        return fallback;
    const QColor c = QColor::fromString(s);
    if (!c.isValid())
        throw Malformed{QLatin1String(key)};
    return c;
}

// An absent or empty object takes over the fallback whole, its bold, italic and underline
// included. As soon as one key is present, only family and size are inherited and the styles start
// from false: with a bold fallback of size 9, {"size": 12} gives the same family in 12, not bold.
FontSpec readFont(const QJsonObject& o, const FontSpec& fallback)
{
    if (o.isEmpty())
        return fallback;
    FontSpec f;
    f.family = stringAt(o, "family", fallback.family);
    f.size = numberAt(o, "size", fallback.size);
    if (f.size <= 0)
        throw Malformed{QStringLiteral("size")};
    f.bold = boolAt(o, "bold", false);
    f.italic = boolAt(o, "italic", false);
    f.underline = boolAt(o, "underline", false);
    return f;
}

// The texts, field and format are read whatever the kind is, while writeControl stores only those
// that belong to the kind. The given font is the one the control takes when it has none of its
// own.
Control readControl(const QJsonObject& o, const FontSpec& font)
{
    Control c;
    const QString type = stringAt(o, "type", QStringLiteral("text"));
    bool known = false;
    for (const auto& e : kKinds) {
        if (type == QLatin1String(e.name)) {
            c.kind = e.kind;
            known = true;
        }
    }
    // Unlike an unknown alignment, an unknown kind is refused, since drawing it as something else
    // would change the report. A missing type has already become "text".
    if (!known)
        throw Malformed{QStringLiteral("type: ") + type};
    c.name = stringAt(o, "name");
    c.rect = QRectF(numberAt(o, "x", 0), numberAt(o, "y", 0), numberAt(o, "width", 0), numberAt(o, "height", 0));
    c.text = stringAt(o, "text");
    c.field = stringAt(o, "field");
    c.parameter = stringAt(o, "parameter");
    c.format = stringAt(o, "format");
    c.font = readFont(objectAt(o, "font"), font);
    c.color = colorAt(o, "color", Qt::black);
    c.align = alignOf(stringAt(o, "align"));
    c.valign = valignOf(stringAt(o, "valign"));
    c.wrap = boolAt(o, "wrap", false);
    c.border = boolAt(o, "border", false);
    // The same 0.2 is compared in writeControl, which leaves the key out at that value; the two
    // must stay equal.
    c.pen = numberAt(o, "pen", 0.2);
    // An invalid colour stands for no fill, which writeControl tests with isValid.
    c.fill = colorAt(o, "fill", QColor());
    const QString pic = stringAt(o, "picture");
    if (!pic.isEmpty()) {
        auto decoded = QByteArray::fromBase64Encoding(pic.toLatin1());
        if (!decoded)
            throw Malformed{QStringLiteral("picture")};
        c.picture = *decoded;
    }
    return c;
}

Band readBand(const QJsonObject& o, const FontSpec& font)
{
    Band b;
    b.height = numberAt(o, "height", 0);
    for (const QJsonValue& v : arrayAt(o, "controls")) {
        if (!v.isObject())
            throw Malformed{QStringLiteral("controls")};
        b.controls.append(readControl(v.toObject(), font));
    }
    return b;
}

// ---- writing ----------------------------------------------------------------

QJsonObject writeFont(const FontSpec& f)
{
    // Family and size are written in every case, so the object is not empty; readFont would take
    // an empty one as "inherit everything". The styles may be left out when false because readFont
    // starts them from false.
    QJsonObject o{{"family", f.family}, {"size", f.size}};
    if (f.bold)
        o["bold"] = true;
    if (f.italic)
        o["italic"] = true;
    if (f.underline)
        o["underline"] = true;
    return o;
}

QJsonObject writeControl(const Control& c, const FontSpec& font)
{
    QJsonObject o{{"type", kindName(c.kind)}};
    if (!c.name.isEmpty())
        o["name"] = c.name;
    o["x"] = c.rect.x();
    o["y"] = c.rect.y();
    o["width"] = c.rect.width();
    o["height"] = c.rect.height();
    switch (c.kind) {
    case Control::Kind::Text:
        o["text"] = c.text;
        break;
    case Control::Kind::Field:
        o["field"] = c.field;
        break;
    case Control::Kind::Parameter:
        o["parameter"] = c.parameter;
        break;
    case Control::Kind::Picture:
        if (!c.picture.isEmpty())
            o["picture"] = QString::fromLatin1(c.picture.toBase64());
        break;
    case Control::Kind::Line:
    case Control::Kind::Rect:
        break;
    }
    const bool textLike = c.kind == Control::Kind::Text || c.kind == Control::Kind::Field
                          || c.kind == Control::Kind::Parameter;
    if (textLike) {
        if (!c.format.isEmpty())
            o["format"] = c.format;
        // A font equal to the template's is left out, and reading fills it in from the template
        // again. Such a control therefore follows when the template's font is changed in the file.
        if (!(c.font == font))
            o["font"] = writeFont(c.font);
        if (c.color != QColor(Qt::black))
            o["color"] = c.color.name();
        if (c.align != Align::Left)
            o["align"] = alignName(c.align);
        if (c.valign != VAlign::Middle)
            o["valign"] = valignName(c.valign);
        if (c.wrap)
            o["wrap"] = true;
        if (c.border)
            o["border"] = true;
    }
    // The exact comparison holds because both sides use the same literal, and 0.2 read from JSON
    // gives the same double.
    if (c.pen != 0.2)
        o["pen"] = c.pen;
    if (c.kind == Control::Kind::Rect && c.fill.isValid())
        o["fill"] = c.fill.name();
    return o;
}

QJsonObject writeBand(const Band& b, const FontSpec& font)
{
    QJsonArray controls;
    for (const Control& c : b.controls)
        controls.append(writeControl(c, font));
    return QJsonObject{{"height", b.height}, {"controls", controls}};
}

} // namespace

// -----------------------------------------------------------------------------

bool Control::loadPictureFromFile(const QString& path)
{
    // On any failure below, the picture held before stays as it was.
    if (kind != Kind::Picture)
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    // Decoded only to learn whether Qt can read it as an image. What is kept is the file's own
    // bytes, so the template stores the picture in its original encoding without loss.
    if (QImage::fromData(bytes).isNull())
        return false;
    picture = bytes;
    return true;
}

// A number parameter takes the parsed figure, so "1,000" becomes 1000; a text parameter keeps
// "1,000" as typed. A text that Parse refuses is stored as text even in a number parameter.
void Parameter::setText(const QString& text)
{
    bool ok = false;
    const double n = numbertext::Parse(text, &ok);
    if (type == Type::Number && ok)
        value = n;
    else
        value = text;
}

// The type is left alone: a text parameter given a number holds a double until toText writes it as
// a string.
void Parameter::setNumber(double number)
{
    value = number;
}

bool DetailGrid::hasTotals() const
{
    for (const GridColumn& c : columns)
        if (c.total)
            return true;
    return false;
}

double DetailGrid::width() const
{
    double w = 0;
    for (const GridColumn& c : columns)
        w += c.width;
    return w;
}

// The paper may be stored either way round; only the orientation decides. Both 210 x 297 and 297 x
// 210 give 297 x 210 for landscape and 210 x 297 for portrait.
QSizeF PageSetup::pageSize() const
{
    const double shortSide = qMin(paper.width(), paper.height());
    const double longSide = qMax(paper.width(), paper.height());
    return orientation == Orientation::Landscape ? QSizeF(longSide, shortSide) : QSizeF(shortSide, longSide);
}

// Measured from the corner of the turned page, not of the stored paper. A portrait page of 210 x
// 297 with margins of 10 gives a rectangle at (10, 10), 190 wide and 277 high.
QRectF PageSetup::contentRect() const
{
    return QRectF(QPointF(0, 0), pageSize()).marginsRemoved(margins);
}

namespace {

// The template's object, once the text is known to be a template this
// program can read; else the ReportError that says why not.
QJsonObject templateRoot(const QByteArray& text, const QString& fileName)
{
    const QString foreign = QStringLiteral("文件【%1】不是本系统的打印模板，无法打开。").arg(fileName);
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        throw ReportError(foreign);
    const QJsonObject root = doc.object();
    // Checked before the version, so that some other program's JSON with a high version number is
    // called foreign and the user is not told to upgrade.
    if (root.value(QLatin1String("format")).toString() != QLatin1String(kTemplateFormat))
        throw ReportError(foreign);
    const QJsonValue version = root.value(QLatin1String("version"));
    if (!version.isDouble() || version.toDouble() < 1)
        throw ReportError(foreign);
    if (version.toDouble() > kTemplateVersion) {
        throw ReportError(QStringLiteral("打印模板【%1】是较新版本的程序保存的（格式版本 %2），"
                                         "本程序只能读取版本 %3，请升级程序。")
                              .arg(fileName)
                              // a number beyond int (1e300) is shown as it is written, not as 0
                              .arg(QString::number(version.toDouble(), 'g', 15))
                              .arg(kTemplateVersion));
    }
    return root;
}

PageSetup readPage(const QJsonObject& page)
{
    PageSetup s;
    const QJsonArray paper = arrayAt(page, "paper");
    if (!paper.isEmpty()) {
        // An absent or empty array keeps the default paper of PageSetup; otherwise exactly two
        // numbers above zero are required.
        if (paper.size() != 2 || !paper[0].isDouble() || !paper[1].isDouble() || paper[0].toDouble() <= 0
            || paper[1].toDouble() <= 0)
            throw Malformed{QStringLiteral("paper")};
        s.paper = QSizeF(paper[0].toDouble(), paper[1].toDouble());
    }
    // Any word other than "landscape", and a missing one, means portrait.
    s.orientation = stringAt(page, "orientation") == QLatin1String("landscape") ? Orientation::Landscape
                                                                                : Orientation::Portrait;
    const QJsonArray margins = arrayAt(page, "margins");
    if (!margins.isEmpty()) {
        if (margins.size() != 4)
            throw Malformed{QStringLiteral("margins")};
        // The order is left, top, right, bottom, the same as toText writes and QMarginsF takes.
        s.margins = QMarginsF(margins[0].toDouble(), margins[1].toDouble(), margins[2].toDouble(),
                              margins[3].toDouble());
    }
    s.printer = stringAt(page, "printer");
    return s;
}

Parameter readParameter(const QJsonValue& v)
{
    if (!v.isObject())
        throw Malformed{QStringLiteral("parameters")};
    const QJsonObject o = v.toObject();
    Parameter p;
    p.name = stringAt(o, "name");
    if (p.name.isEmpty())
        throw Malformed{QStringLiteral("parameters.name")};
    p.type = stringAt(o, "type") == QLatin1String("number") ? Parameter::Type::Number : Parameter::Type::Text;
    p.format = stringAt(o, "format");
    // The JSON type must fit the declared one: a number parameter with the value "5" in quotes
    // throws, and so does a text parameter with a bare 5. Without a value they start as 0 and as
    // the empty text.
    if (p.type == Parameter::Type::Number)
        p.value = numberAt(o, "value", 0);
    else
        p.value = stringAt(o, "value");
    return p;
}

GridColumn readGridColumn(const QJsonValue& v)
{
    if (!v.isObject())
        throw Malformed{QStringLiteral("columns")};
    const QJsonObject o = v.toObject();
    GridColumn c;
    c.field = stringAt(o, "field");
    // A column without a caption is headed by its field name; a caption given as an empty text
    // stays empty.
    c.caption = stringAt(o, "caption", c.field);
    c.width = numberAt(o, "width", c.width);
    c.align = alignOf(stringAt(o, "align"));
    c.format = stringAt(o, "format");
    c.total = boolAt(o, "total", false);
    return c;
}

DetailGrid readDetailGrid(const QJsonObject& grid, const FontSpec& font)
{
    DetailGrid g;
    g.headerHeight = numberAt(grid, "headerHeight", g.headerHeight);
    g.rowHeight = numberAt(grid, "rowHeight", g.rowHeight);
    // A header of height 0 is allowed, a row of height 0 is not.
    if (g.rowHeight <= 0 || g.headerHeight < 0)
        throw Malformed{QStringLiteral("rowHeight")};
    g.lines = boolAt(grid, "lines", true);
    g.font = readFont(objectAt(grid, "font"), font);
    // Must follow the line above: the header falls back to the grid's font, which itself falls
    // back to the template's. A grid that sets only "font" thus changes its header too.
    g.headerFont = readFont(objectAt(grid, "headerFont"), g.font);
    g.totalCaption = stringAt(grid, "totalCaption", g.totalCaption);
    for (const QJsonValue& v : arrayAt(grid, "columns"))
        g.columns.append(readGridColumn(v));
    return g;
}

} // namespace

ReportTemplate ReportTemplate::fromText(const QByteArray& text, const QString& fileName)
{
    const QJsonObject root = templateRoot(text, fileName);
    try {
        ReportTemplate t;
        t.title = stringAt(root, "title");
        t.page = readPage(objectAt(root, "page"));
        // Read before the bands and the grid, which take it as their fallback.
        t.font = readFont(objectAt(root, "font"), FontSpec());
        for (const QJsonValue& v : arrayAt(root, "parameters"))
            t.parameters.append(readParameter(v));

        t.reportHeader = readBand(objectAt(root, "reportHeader"), t.font);
        t.pageHeader = readBand(objectAt(root, "pageHeader"), t.font);
        t.reportFooter = readBand(objectAt(root, "reportFooter"), t.font);
        t.pageFooter = readBand(objectAt(root, "pageFooter"), t.font);

        const QJsonObject grid = objectAt(root, "detailGrid");
        // An empty object counts as no grid, the same as a missing key.
        t.hasDetailGrid = !grid.isEmpty();
        if (t.hasDetailGrid)
            t.detailGrid = readDetailGrid(grid, t.font);
        return t;
    } catch (const Malformed& m) {
        throw ReportError(QStringLiteral("打印模板【%1】内容有误（%2），无法打开。").arg(fileName, m.what));
    }
}

QByteArray ReportTemplate::toText() const
{
    QJsonObject root;
    root["format"] = QLatin1String(kTemplateFormat);
    // The current version is written whatever version the template was read from, so saving an
    // older template raises it.
    root["version"] = kTemplateVersion;
    root["title"] = title;
    root["page"] = QJsonObject{
        {"paper", QJsonArray{page.paper.width(), page.paper.height()}},
        {"orientation", page.orientation == Orientation::Landscape ? "landscape" : "portrait"},
        {"margins", QJsonArray{page.margins.left(), page.margins.top(), page.margins.right(), page.margins.bottom()}},
        {"printer", page.printer},
    };
    root["font"] = writeFont(font);

    QJsonArray params;
    for (const Parameter& p : parameters) {
        QJsonObject o{{"name", p.name}};
        if (p.type == Parameter::Type::Number) {
            o["type"] = "number";
            // Written as a number even where setText left a text in the value, because
            // readParameter refuses a string here; a text that is no number converts to 0.
            o["value"] = p.value.toDouble();
        } else {
            o["type"] = "text";
            o["value"] = p.value.toString();
        }
        if (!p.format.isEmpty())
            o["format"] = p.format;
        params.append(o);
    }
    root["parameters"] = params;

    root["reportHeader"] = writeBand(reportHeader, font);
    root["pageHeader"] = writeBand(pageHeader, font);
    // Without a grid the key is left out, which fromText reads back as none. A grid without
    // columns is still written with its heights, so it is not empty and comes back as a grid.
    if (hasDetailGrid) {
        const DetailGrid& g = detailGrid;
        QJsonArray cols;
        for (const GridColumn& c : g.columns) {
            QJsonObject o{{"field", c.field}, {"caption", c.caption}, {"width", c.width}};
            if (c.align != Align::Left)
                o["align"] = alignName(c.align);
            if (!c.format.isEmpty())
                o["format"] = c.format;
            if (c.total)
                o["total"] = true;
            cols.append(o);
        }
        // Both fonts are written in full even when they equal the template's, unlike a control's
        // font; once saved, they no longer follow a change of the template's font in the file.
        root["detailGrid"] = QJsonObject{
            {"headerHeight", g.headerHeight},
            {"rowHeight", g.rowHeight},
            {"lines", g.lines},
            {"font", writeFont(g.font)},
            {"headerFont", writeFont(g.headerFont)},
            {"totalCaption", g.totalCaption},
            {"columns", cols},
        };
    }
    root["reportFooter"] = writeBand(reportFooter, font);
    root["pageFooter"] = writeBand(pageFooter, font);
    // QJsonObject keeps its keys sorted, so the order of the assignments above does not show in
    // the text.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace report
