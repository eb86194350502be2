// .xlsx workbooks (Office Open XML in a zip) through QuaZip and QXmlStreamReader.
// Every part is unpacked into a bounded buffer: the sizes the zip declares are
// not trusted, the bytes actually produced are counted.

#include "WorkbookReader_p.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

#include <cmath>

namespace {

constexpr int kMaxEntries = 10000;
// The extent of an Excel sheet, rows 1 to 1048576 and columns A to XFD. Positions in the code are
// 0-based, so the last valid ones are 1048575 and 16383.
constexpr qint64 kMaxRow = 1048576;
constexpr qint64 kMaxCol = 16384;
// No workbook part nests deeper than a dozen elements; a deeper one is a
// crafted file (and deep nesting is what exhausts a reader's stack).
constexpr int kMaxDepth = 64;

// The stream reader with the depth of the element it stands in, kept by
// next(); every token of a part is read through next().
class Xml : public QXmlStreamReader {
public:
    explicit Xml(const QByteArray& data) : QXmlStreamReader(data) {}
    // 0 outside the root element, 1 in it, 2 in its children. elementText() and skipElement() find
    // the end of their element by it.
    int depth = 0;
};

// Missing is kept apart from Damaged because part() accepts an optional part that is absent, but
// not one that is broken.
enum class PartResult { Ok, Missing, Damaged, TooLarge };

// "B12" -> column 1, row 11 (0-based); false for anything else.
bool parseRef(QStringView ref, qint64* row, qint64* col)
{
    qint64 c = 0;
    int i = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        // Letters are digits of base 26 running from A = 1 to Z = 26: "AA" gives 1, then 1 * 26 +
        // 1 = 27, which is column 26 when counted from 0.
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        // Tested after each letter, so a long run of letters stops here before c can overflow.
        if (c > kMaxCol)
            return false;
        ++i;
    }
    // Both parts are required: "12" has no letters and "B" no digits.
    if (i == 0 || i == ref.size())
        return false;
    bool ok = false;
    const qint64 r = ref.mid(i).toLongLong(&ok);
    if (!ok || r < 1 || r > kMaxRow)
        return false;
    *row = r - 1;
    *col = c - 1;
    return true;
}

// Decides from a custom format code whether its numbers are dates. "yyyy-mm-dd" and "h:mm" are;
// "0.00" is not.
bool isDateFormatCode(QString code)
{
    // Takes out whatever is not a placeholder: quoted text, bracketed parts, and the character
    // after a backslash, "_" or "*". Without this the "d" of "[Red]0.00" would make a price a
    // date. "[h]:mm" loses its "h" here too, so an elapsed time stays a number.
    static const QRegularExpression quoted(QStringLiteral("\"[^\"]*\"|\\[[^\\]]*\\]|\\\\.|_.|\\*."));
    code.remove(quoted);
    code = code.toLower();
    if (code.contains(QLatin1String("general")))
        return false;
    return code.contains(QLatin1Char('d')) || code.contains(QLatin1Char('y'))
           || (code.contains(QLatin1Char('h')) && code.contains(QLatin1Char(':')));
}

// Built-in formats are known by id alone and need no format code in the styles part, so the ids of
// the date and time formats are tested directly.
bool isBuiltinDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 45 && id <= 47) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58);
}

// Turns a day count with a fraction into text. In the 1900 system 45000 becomes "2023-03-15",
// 45000.75 becomes "2023-03-15 18:00:00" and 0.75 becomes "18:00:00".
QString dateText(double serial, bool date1904)
{
    // Has to precede the casts below, since a huge or non-finite double does not fit a qint64.
    // Such a value is shown as the plain number.
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466)
        return WorkbookReader::numberText(serial);
    const QDate base = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    const double days = std::floor(serial);
    // Rounding absorbs the error of the binary fraction. It can yield a full 86400, as for
    // 45000.999999; addSecs() then carries into the next day and the text is "2023-03-16
    // 00:00:00".
    const qint64 secs = qint64(std::llround((serial - days) * 86400.0));
    // Computed in UTC, where no daylight saving change can shift or skip an hour.
    const QDateTime dt = base.startOfDay(Qt::UTC).addDays(qint64(days)).addSecs(secs);
    // Day 0 of the 1900 system means a time without a date. In the 1904 system day 0 is a real
    // date, 1904-01-01, so it keeps its date.
    if (days == 0 && secs != 0 && !date1904)
        return dt.time().toString(QStringLiteral("HH:mm:ss"));
    if (secs == 0)
        return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Opens the zip once and keeps it open for the later sheet reads. open() follows the relationships
// to the sheet parts and loads what cells refer to: the shared strings, the date styles and the
// date system. read() then unpacks one sheet and streams through it, with cellText() resolving
// each cell against those tables, so open() must have succeeded first. All parts come through
// part() and unpack(), which share the byte count m_unpacked, and all XML through next().
class XlsxSource : public WorkbookReader::Source {
public:
    XlsxSource(const QString& path, const WorkbookLimits& limits) : m_path(path), m_limits(limits), m_zip(path) {}

    bool open(QStringList* names, QString* error) override
    {
        if (!m_zip.open(QuaZip::mdUnzip)) {
            *error = ReaderMessages::damaged(m_path);
            return false;
        }
        if (m_zip.getEntriesCount() > kMaxEntries) {
            *error = ReaderMessages::tooLarge(m_path);
            return false;
        }
        QByteArray workbook, rels;
        if (!part(QStringLiteral("xl/workbook.xml"), &workbook, error, true)
            || !part(QStringLiteral("xl/_rels/workbook.xml.rels"), &rels, error, true))
            return false;
        // Filled before the workbook part is parsed, because its sheets name their parts only by
        // relationship id.
        QHash<QString, QString> targets; // relationship id -> part name
        // The usual places, used when the relationships name no such part.
        QString sharedStrings = QStringLiteral("xl/sharedStrings.xml");
        QString styles = QStringLiteral("xl/styles.xml");
        {
            Xml x(rels);
            while (next(x)) {
                if (x.isStartElement() && x.name() == QLatin1String("Relationship")) {
                    const QString target = resolve(x.attributes().value(QLatin1String("Target")).toString());
                    const QString type = x.attributes().value(QLatin1String("Type")).toString();
                    targets.insert(x.attributes().value(QLatin1String("Id")).toString(), target);
                    if (type.endsWith(QLatin1String("/sharedStrings")))
                        sharedStrings = target;
                    else if (type.endsWith(QLatin1String("/styles")))
                        styles = target;
                }
            }
            if (x.hasError())
                return damaged(error);
        }
        {
            Xml x(workbook);
            while (next(x)) {
                if (!x.isStartElement())
                    continue;
                if (x.name() == QLatin1String("workbookPr")) {
                    const auto v = x.attributes().value(QLatin1String("date1904"));
                    m_date1904 = v == QLatin1String("1") || v == QLatin1String("true");
                } else if (x.name() == QLatin1String("sheet")) {
                    QString rid;
                    for (const QXmlStreamAttribute& a : x.attributes()) {
                        // name() is the name without its prefix, so this finds "r:id" whatever the
                        // prefix is; the sheet's own "sheetId" does not match.
                        if (a.name() == QLatin1String("id"))
                            rid = a.value().toString();
                    }
                    const QString target = targets.value(rid);
                    if (target.isEmpty())
                        return damaged(error);
                    // Names and parts grow together, so a position in the names is also the index
                    // read() uses in m_sheetParts.
                    names->append(x.attributes().value(QLatin1String("name")).toString());
                    m_sheetParts.append(target);
                }
            }
            if (x.hasError() || names->isEmpty())
                return damaged(error);
        }
        const bool ok = readSharedStrings(sharedStrings, error) && readStyles(styles, error);
        m_openedBytes = m_unpacked;
        return ok;
    }

    bool read(int index, CellCollector* cells, QString* error) override
    {
        // Each sheet read counts from what opening the workbook took.
        m_unpacked = m_openedBytes;
        QByteArray xml;
        // An index out of range gives an empty name, which unpack() reports as missing, and the
        // read fails as damaged.
        if (!part(m_sheetParts.value(index), &xml, error, true))
            return false;
        Xml x(xml);
        qint64 row = -1, col = -1;
        bool inData = false;
        while (next(x)) {
            if (x.isStartElement() && x.name() == QLatin1String("sheetData")) {
                inData = true;
            } else if (x.isEndElement() && x.name() == QLatin1String("sheetData")) {
                inData = false;
            } else if (inData && x.isStartElement() && x.name() == QLatin1String("row")) {
                const auto r = x.attributes().value(QLatin1String("r"));
                bool ok = true;
                // The row number is optional. After r="5" (row 4) a row without one becomes row 5.
                // r="0" gives -1 and is refused below.
                row = r.isEmpty() ? row + 1 : r.toLongLong(&ok) - 1;
                if (!ok || row < 0 || row >= kMaxRow)
                    return damaged(error);
                // A new row starts before its first column, so a first cell without a reference
                // lands in column 0.
                col = -1;
            } else if (inData && x.isStartElement() && x.name() == QLatin1String("c")) {
                const QXmlStreamAttributes at = x.attributes();
                const auto ref = at.value(QLatin1String("r"));
                if (ref.isEmpty()) {
                    // A cell without a reference stands right of the one before it: after "C3"
                    // comes column 3, that is D.
                    ++col;
                    if (row < 0 || col >= kMaxCol)
                        return damaged(error);
                } else if (!parseRef(ref, &row, &col)) {
                    // A reference sets both row and col, so the cell's own row number wins over
                    // that of the row element, and later cells without one go on from there.
                    return damaged(error);
                }
                QString text;
                // Consumes the tokens up to the end of the cell, so this loop does not meet the
                // elements inside it.
                if (!cellText(x, at, &text, error))
                    return false;
                if (!cells->add(row, col, text)) {
                    *error = ReaderMessages::tooLarge(m_path);
                    return false;
                }
            }
        }
        if (x.hasError())
            return damaged(error);
        return true;
    }

private:
    bool damaged(QString* error)
    {
        // Keeps a more exact message set earlier. The caller must pass an empty string, or the old
        // text would stand.
        if (error->isEmpty())
            *error = ReaderMessages::damaged(m_path);
        return false;
    }

    // Steps to the next token; a document type declaration ends the read
    // (no workbook needs one, and entity tricks start there), and so does
    // nesting deeper than kMaxDepth.
    bool next(Xml& x)
    {
        if (x.atEnd())
            return false;
        x.readNext();
        switch (x.tokenType()) {
        case QXmlStreamReader::DTD:
            // A raised error makes hasError() true, which is how the callers tell a refused part
            // from one read to its end.
            x.raiseError(QStringLiteral("DTD"));
            return false;
        case QXmlStreamReader::StartElement:
            // Depth 64 is still read; the 65th nested element ends the part.
            if (++x.depth > kMaxDepth) {
                x.raiseError(QStringLiteral("nesting"));
                return false;
            }
            break;
        case QXmlStreamReader::EndElement:
            --x.depth;
            break;
        default:
            break;
        }
        // Also false at the end of the document, so callers check hasError() after their loop.
        return !x.hasError() && !x.atEnd();
    }

    // The text of the element whose start was just read, with the text of
    // any elements inside it, read to its end without recursion.
    bool elementText(Xml& x, QString* out)
    {
        // next() has already counted the element itself. The end of a child brings the depth back
        // to this value, and only the element's own end takes it below.
        const int depth = x.depth;
        while (next(x)) {
            if (x.isCharacters())
                out->append(x.text());
            else if (x.isEndElement() && x.depth < depth)
                return true;
        }
        return false;
    }

    // Reads past the end of the element whose start was just read.
    bool skipElement(Xml& x)
    {
        const int depth = x.depth;
        while (next(x)) {
            if (x.isEndElement() && x.depth < depth)
                return true;
        }
        return false;
    }

    // Makes a relationship target a part name in the zip. "worksheets/sheet1.xml" is relative to
    // xl/ and becomes "xl/worksheets/sheet1.xml"; "/xl/worksheets/sheet1.xml" starts at the root
    // and gives the same name.
    QString resolve(const QString& target) const
    {
        QString t = target;
        if (t.startsWith(QLatin1Char('/')))
            t = t.mid(1);
        else
            t = QStringLiteral("xl/") + t;
        QStringList out;
        for (const QString& p : t.split(QLatin1Char('/'))) {
            // A ".." with nothing left to remove is dropped, so the name cannot climb above the
            // root of the zip.
            if (p == QLatin1String(".."))
                out.isEmpty() ? void() : out.removeLast();
            else if (!p.isEmpty() && p != QLatin1String("."))
                out << p;
        }
        return out.join(QLatin1Char('/'));
    }

    PartResult unpack(const QString& name, QByteArray* out)
    {
        out->clear();
        if (name.isEmpty() || !m_zip.setCurrentFile(name))
            return PartResult::Missing;
        QuaZipFileInfo64 info;
        if (!m_zip.getCurrentFileInfo(&info))
            return PartResult::Damaged;
        // A cheap early refusal by the declared size; the loop below enforces the same limit on
        // the real bytes.
        if (qint64(info.uncompressedSize) > m_limits.maxPartBytes)
            return PartResult::TooLarge;
        QuaZipFile f(&m_zip);
        if (!f.open(QIODevice::ReadOnly))
            return PartResult::Damaged;
        char buf[65536];
        for (;;) {
            const qint64 n = f.read(buf, sizeof buf);
            if (n < 0) {
                f.close();
                return PartResult::Damaged;
            }
            if (n == 0)
                break;
            // Counts across parts, so many parts that are each within maxPartBytes still meet the
            // limit on the total.
            m_unpacked += n;
            if (out->size() + n > m_limits.maxPartBytes || m_unpacked > m_limits.maxUnpackedBytes) {
                f.close();
                out->clear();
                return PartResult::TooLarge;
            }
            out->append(buf, n);
        }
        f.close();
        // Asked after close(), because the checksum of the entry is verified only then.
        return f.getZipError() == UNZ_OK ? PartResult::Ok : PartResult::Damaged;
    }

    // Unpacks a part and turns the result into a message. An optional part that is missing counts
    // as success with `out` empty, which the callers test for.
    bool part(const QString& name, QByteArray* out, QString* error, bool required)
    {
        switch (unpack(name, out)) {
        case PartResult::Ok:
            return true;
        case PartResult::Missing:
            if (!required)
                return true;
            *error = m_sheetParts.isEmpty() && name == QLatin1String("xl/workbook.xml")
                         ? ReaderMessages::notWorkbook(m_path)
                         : ReaderMessages::damaged(m_path);
            return false;
        case PartResult::TooLarge:
            *error = ReaderMessages::tooLarge(m_path);
            return false;
        case PartResult::Damaged:
            break;
        }
        *error = ReaderMessages::damaged(m_path);
        return false;
    }

    // Loads the table that cells of type "s" index into. A workbook without this part is valid and
    // leaves the table empty.
    bool readSharedStrings(const QString& name, QString* error)
    {
        QByteArray xml;
        if (!part(name, &xml, error, false))
            return false;
        if (xml.isEmpty())
            return true;
        Xml x(xml);
        QString current;
        bool inSi = false;
        // While it is above 0, <t> elements belong to the hint and are passed over.
        int skipDepth = 0; // inside <rPh> (phonetic hints), which are not cell text
        qint64 chars = 0;
        while (next(x)) {
            if (x.isStartElement()) {
                if (x.name() == QLatin1String("si")) {
                    inSi = true;
                    current.clear();
                } else if (x.name() == QLatin1String("rPh")) {
                    ++skipDepth;
                } else if (inSi && !skipDepth && x.name() == QLatin1String("t")) {
                    // Appends, because a string with mixed formatting is split into several runs,
                    // each with its own <t>.
                    if (!elementText(x, &current))
                        return damaged(error);
                }
            } else if (x.isEndElement()) {
                if (x.name() == QLatin1String("rPh")) {
                    --skipDepth;
                } else if (x.name() == QLatin1String("si")) {
                    inSi = false;
                    chars += current.size();
                    // Tested before the append, so the table holds at most maxSharedStrings
                    // entries; the characters are summed over all strings.
                    if (m_strings.size() >= m_limits.maxSharedStrings || chars > m_limits.maxTextChars) {
                        *error = ReaderMessages::tooLarge(m_path);
                        return false;
                    }
                    // Empty strings are appended as well: cells refer to a string by position, and
                    // a gap would shift all that follow.
                    m_strings.append(current);
                }
            }
        }
        if (x.hasError())
            return damaged(error);
        return true;
    }

    // Reduces the styles to one flag per cell format: does it show a date? Custom formats are
    // looked up while streaming, which works because numFmts stands before cellXfs in a styles
    // part.
    bool readStyles(const QString& name, QString* error)
    {
        QByteArray xml;
        if (!part(name, &xml, error, false))
            return false;
        if (xml.isEmpty())
            return true;
        Xml x(xml);
        QHash<int, bool> customDate;
        bool inXfs = false;
        while (next(x)) {
            if (x.isStartElement()) {
                if (x.name() == QLatin1String("numFmt")) {
                    customDate.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                                      isDateFormatCode(x.attributes().value(QLatin1String("formatCode")).toString()));
                } else if (x.name() == QLatin1String("cellXfs")) {
                    // Other lists, such as cellStyleXfs, hold <xf> elements too. Counting those
                    // would shift the positions that cells refer to.
                    inXfs = true;
                } else if (inXfs && x.name() == QLatin1String("xf")) {
                    if (m_dateXf.size() >= 65536)
                        return damaged(error);
                    const int id = x.attributes().value(QLatin1String("numFmtId")).toInt();
                    // A format code given in the file takes precedence over the built-in meaning
                    // of the id.
                    m_dateXf.append(customDate.contains(id) ? customDate.value(id) : isBuiltinDateFormat(id));
                }
            } else if (x.isEndElement() && x.name() == QLatin1String("cellXfs")) {
                inXfs = false;
            }
        }
        if (x.hasError())
            return damaged(error);
        return true;
    }

    // Reads one <c> element to its end and gives its text.
    bool cellText(Xml& x, const QXmlStreamAttributes& at, QString* text, QString* error)
    {
        const QString type = at.value(QLatin1String("t")).toString();
        // A cell without a style gives 0 and so uses the first cell format.
        const int style = at.value(QLatin1String("s")).toInt();
        QString value;
        QString inlineText;
        bool haveValue = false;
        while (next(x)) {
            if (x.isEndElement() && x.name() == QLatin1String("c"))
                break;
            if (!x.isStartElement())
                continue;
            bool ok = true;
            if (x.name() == QLatin1String("v")) {
                value.clear();
                ok = elementText(x, &value);
                haveValue = true;
            } else if (x.name() == QLatin1String("t")) {
                // Inline text may come in several runs, so the pieces are appended in order.
                ok = elementText(x, &inlineText);
            } else if (x.name() == QLatin1String("rPh")) {
                // Skipped whole, or the <t> inside the phonetic hint would be added to the cell's
                // text.
                ok = skipElement(x);
            }
            if (!ok || x.hasError())
                return damaged(error);
        }
        if (x.hasError())
            return damaged(error);
        if (type == QLatin1String("inlineStr")) {
            *text = inlineText;
        } else if (type == QLatin1String("s")) {
            // The value is a position in the shared strings: "0" is the first. One that is no
            // number or lies outside the table means damage, while a cell with no value at all is
            // empty.
            bool ok = false;
            const qint64 i = value.trimmed().toLongLong(&ok);
            if (haveValue && (!ok || i < 0 || i >= m_strings.size()))
                return damaged(error);
            *text = haveValue ? m_strings[i] : QString();
        } else if (type == QLatin1String("b")) {
            *text = value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        } else if (type == QLatin1String("str") || type == QLatin1String("e") || type == QLatin1String("d")) {
            *text = value;
        } else if (haveValue) {
            // Reached for cells of type "n" or of no type. A value that does not parse is kept as
            // it stands, and the date flag of the style chooses between dateText() and the plain
            // number.
            bool ok = false;
            const double v = value.trimmed().toDouble(&ok);
            if (!ok)
                *text = value;
            else if (style >= 0 && style < m_dateXf.size() && m_dateXf[style])
                *text = dateText(v, m_date1904);
            else
                *text = WorkbookReader::numberText(v);
        }
        // A cell with neither value nor text, one that only carries a style for instance, leaves
        // *text untouched, which is empty as read() passes it.
        return true;
    }

    QString m_path;
    // A reference, so the limits must live at least as long as the source.
    const WorkbookLimits& m_limits;
    QuaZip m_zip;
    qint64 m_unpacked = 0;
    // What open() consumed. read() goes back to this count, so reading several sheets in turn does
    // not add up towards the limit.
    qint64 m_openedBytes = 0;
    QStringList m_sheetParts;
    QStringList m_strings;
    // Indexed by the "s" attribute of a cell.
    QList<bool> m_dateXf;
    bool m_date1904 = false;
};

} // namespace

std::unique_ptr<WorkbookReader::Source> makeXlsxSource(const QString& path, const WorkbookLimits& limits)
{
    return std::make_unique<XlsxSource>(path, limits);
}
