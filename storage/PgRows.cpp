#include "PgRows_p.h"

#include "PgHandle_p.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QVariant>

#include <libpq-fe.h>

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <system_error>
#include <vector>

namespace sql {

namespace {

// libpq's type numbers of the columns read by hand.
constexpr Oid kBool = 16, kName = 19, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kUnknown = 705, kFloat4 = 700,
              kFloat8 = 701, kBpchar = 1042, kVarchar = 1043, kDate = 1082, kTimestamp = 1114, kNumeric = 1700;

enum class Decode { Driver, Text, Int, Int8, Decimal, Date, Moment, Bool };

Decode decodeOf(Oid type)
{
    switch (type) {
    case kName:
    case kText:
    case kUnknown:
    case kBpchar:
    case kVarchar:
        return Decode::Text;
    case kInt2:
    case kInt4:
        return Decode::Int;
    case kInt8:
        return Decode::Int8;
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return Decode::Decimal;
    case kDate:
        return Decode::Date;
    case kTimestamp:
        return Decode::Moment;
    case kBool:
        return Decode::Bool;
    default:
        return Decode::Driver;
    }
}

// The type of a NULL the driver gives for each kind.
QMetaType nullTypeOf(Decode d)
{
    switch (d) {
    case Decode::Text:
        return QMetaType(QMetaType::QString);
    case Decode::Int:
        return QMetaType(QMetaType::Int);
    case Decode::Int8:
        return QMetaType(QMetaType::LongLong);
    case Decode::Decimal:
        return QMetaType(QMetaType::Double);
    case Decode::Date:
        return QMetaType(QMetaType::QDate);
    case Decode::Moment:
        return QMetaType(QMetaType::QDateTime);
    case Decode::Bool:
        return QMetaType(QMetaType::Bool);
    case Decode::Driver:
        break;
    }
    return {};
}

int digitsAt(const char* text, int from, int count)
{
    int n = 0;
    for (int k = from; k < from + count; ++k) {
        if (text[k] < '0' || text[k] > '9')
            return -1;
        n = n * 10 + (text[k] - '0');
    }
    return n;
}

// A day as the server writes it in ISO style ("2024-01-02"); anything else
// (a day before Christ, infinity) is the driver's.
QDate isoDay(const char* text, int length)
{
    if (length != 10 || text[4] != '-' || text[7] != '-')
        return {};
    const int y = digitsAt(text, 0, 4), m = digitsAt(text, 5, 2), d = digitsAt(text, 8, 2);
    return y < 0 || m < 0 || d < 0 ? QDate() : QDate(y, m, d);
}

// A moment as the server writes a timestamp without zone in ISO style
// ("2024-01-02 08:30:00", up to three digits of a second's fraction), in
// local time as the driver reads it; anything else (finer fractions, a day
// before Christ, infinity) is the driver's.
QDateTime isoMoment(const char* text, int length)
{
    if (length < 19 || text[10] != ' ' || text[13] != ':' || text[16] != ':')
        return {};
    const QDate day = isoDay(text, 10);
    const int h = digitsAt(text, 11, 2), m = digitsAt(text, 14, 2), s = digitsAt(text, 17, 2);
    int ms = 0;
    if (length > 19) {
        const int digits = length - 20;
        if (text[19] != '.' || digits < 1 || digits > 3 || (ms = digitsAt(text, 20, digits)) < 0)
            return {};
        for (int k = digits; k < 3; ++k)
            ms *= 10;
    }
    if (!day.isValid() || h < 0 || m < 0 || s < 0)
        return {};
    const QTime time(h, m, s, ms);
    return time.isValid() ? QDateTime(day, time) : QDateTime();
}

PGresult* pgResultOf(const QSqlQuery& q)
{
    if (!q.result())
        return nullptr;
    return pgHandleOf<PGresult>(q.result()->handle(), "pg_result*", "PGresult*");
}

// Texts kept per column to be shared: a column of names has far fewer;
// one of free texts (remarks) stops keeping them here.
constexpr size_t kTextsKept = 4096;

class PgRows final : public QSqlResult {
public:
    PgRows(QSqlQuery& source, PGresult* res)
        : QSqlResult(source.driver()), m_query(std::move(source)), m_res(res), m_streaming(m_query.isForwardOnly()),
          m_rows(m_streaming ? -1 : PQntuples(res))
    {
        setQuery(m_query.lastQuery());
        setNumericalPrecisionPolicy(m_query.numericalPrecisionPolicy());
        setForwardOnly(m_streaming);
        setSelect(true);
        setActive(true);
        setAt(QSql::BeforeFirstRow);
        m_record = m_query.record();
        m_columns.resize(size_t(PQnfields(res)));
        for (size_t c = 0; c < m_columns.size(); ++c) {
            m_columns[c].decode = decodeOf(PQftype(res, int(c)));
            m_columns[c].nullType = nullTypeOf(m_columns[c].decode);
        }
    }

protected:
    QVariant data(int i) override
    {
        // A row at a time, libpq's result holds the current row alone.
        const int row = m_streaming ? 0 : at();
        if (at() < 0 || !m_res || (!m_streaming && row >= m_rows) || i < 0 || size_t(i) >= m_columns.size())
            return {};
        Column& c = m_columns[size_t(i)];
        if (PQgetisnull(m_res, row, i))
            return c.decode == Decode::Driver ? driverValue(row, i) : QVariant(c.nullType, nullptr);
        const char* text = PQgetvalue(m_res, row, i);
        switch (c.decode) {
        case Decode::Text:
            return textOf(c, std::string_view(text, size_t(PQgetlength(m_res, row, i))));
        case Decode::Int:
            return QVariant(std::atoi(text));
        case Decode::Int8: {
            const QByteArray digits = QByteArray::fromRawData(text, PQgetlength(m_res, row, i));
            return text[0] == '-' ? QVariant(digits.toLongLong()) : QVariant(digits.toULongLong());
        }
        case Decode::Date:
            if (const QDate day = isoDay(text, PQgetlength(m_res, row, i)); day.isValid())
                return QVariant(day);
            return driverValue(row, i);
        case Decode::Moment:
            return momentOf(c, row, i, std::string_view(text, size_t(PQgetlength(m_res, row, i))));
        case Decode::Bool:
            return QVariant(text[0] == 't');
        case Decode::Decimal: {
            double d = 0;
            if (PgDecimal(text, PQgetlength(m_res, row, i), &d))
                return QVariant(d);
            return driverValue(row, i);
        }
        case Decode::Driver:
            break;
        }
        return driverValue(row, i);
    }
    bool isNull(int i) override
    {
        const int row = m_streaming ? 0 : at();
        return at() < 0 || !m_res || (!m_streaming && row >= m_rows) || i < 0 || size_t(i) >= m_columns.size()
               || PQgetisnull(m_res, row, i);
    }
    bool reset(const QString&) override { return false; }
    bool fetch(int i) override
    {
        if (!m_streaming) {
            if (i < 0 || i >= m_rows)
                return false;
            setAt(i);
            return true;
        }
        // Forward only: the driver takes the next rows from the server.
        if (i < 0 || i < at())
            return false;
        while (at() < i) {
            if (!m_query.next()) {
                if (m_query.lastError().isValid())
                    setLastError(m_query.lastError());
                m_res = nullptr;
                return false;
            }
            setAt(at() + 1);
        }
        m_res = pgResultOf(m_query);
        return m_res != nullptr;
    }
    bool fetchFirst() override { return fetch(0); }
    bool fetchLast() override { return m_streaming ? false : fetch(m_rows - 1); }
    int size() override { return m_rows; }
    int numRowsAffected() override { return m_query.numRowsAffected(); }
    QSqlRecord record() const override { return m_record; }

private:
    struct Column {
        Decode decode = Decode::Driver;
        QMetaType nullType;
        std::string_view last; // the last text read, in libpq's row
        std::string kept;      // its bytes (a text read a row at a time, a moment)
        QString lastText;
        QVariant lastMoment; // the moment of `kept`
        // Texts met in the column, by their bytes in libpq's rows.
        std::unordered_map<std::string_view, QString> met;
    };

    // Names repeat down a grouped list: the text above, or one met before
    // in the column, is shared. Read a row at a time, the row above is gone
    // from libpq: its bytes are kept here.
    QVariant textOf(Column& c, std::string_view bytes)
    {
        if (m_streaming) {
            if (!c.lastText.isNull() && c.kept == bytes)
                return c.lastText;
            c.kept.assign(bytes);
            c.lastText = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
            return c.lastText;
        }
        if (c.last.data() && c.last == bytes)
            return c.lastText;
        c.last = bytes;
        if (const auto met = c.met.find(bytes); met != c.met.end()) {
            c.lastText = met->second;
        } else {
            c.lastText = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
            if (c.met.size() < kTextsKept)
                c.met.emplace(bytes, c.lastText);
        }
        return c.lastText;
    }

    // A bill's day repeats down its lines: the moment above is shared.
    QVariant momentOf(Column& c, int row, int i, std::string_view bytes)
    {
        if (c.lastMoment.isValid() && c.kept == bytes)
            return c.lastMoment;
        const QDateTime moment = isoMoment(bytes.data(), int(bytes.size()));
        if (!moment.isValid())
            return driverValue(row, i);
        c.kept.assign(bytes);
        c.lastMoment = QVariant(moment);
        return c.lastMoment;
    }

    QVariant driverValue(int row, int i)
    {
        if (!m_streaming && m_query.at() != row)
            m_query.seek(row);
        return m_query.value(i);
    }

    QSqlQuery m_query; // owns libpq's result
    PGresult* m_res;   // the whole result, or the current row's
    bool m_streaming;
    int m_rows; // -1 read a row at a time
    QSqlRecord m_record;
    std::vector<Column> m_columns;
};

} // namespace

bool PgDecimal(const char* text, int length, double* value)
{
    // A figure starts with a digit (after its sign): NaN and the infinities
    // are left to the driver.
    const int lead = length > 1 && text[0] == '-' ? 1 : 0;
    if (length <= lead || text[lead] < '0' || text[lead] > '9')
        return false;
    const auto [end, error] = std::from_chars(text, text + length, *value);
    return error == std::errc() && end == text + length;
}

QSqlResult* PgRowsOf(QSqlQuery& source)
{
    if (!source.isActive() || !source.isSelect() || source.numericalPrecisionPolicy() != QSql::LowPrecisionDouble)
        return nullptr;
    PGresult* res = pgResultOf(source);
    const ExecStatusType status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && !(status == PGRES_SINGLE_TUPLE && source.isForwardOnly()))
        return nullptr;
    return new PgRows(source, res);
}

QSqlQuery PgRowsOrAsIs(QSqlQuery& source)
{
    if (QSqlResult* rows = PgRowsOf(source))
        return QSqlQuery(rows);
    return std::move(source);
}

} // namespace sql
