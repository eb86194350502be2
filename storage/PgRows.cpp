#include "PgRows_p.h"

#include <QSqlDriver>
#include <QSqlRecord>
#include <QVariant>

#include <libpq-fe.h>

#include <cstring>
#include <vector>

namespace sql {

namespace {

// libpq's type numbers of the columns read by hand.
constexpr Oid kName = 19, kInt2 = 21, kInt4 = 23, kText = 25, kUnknown = 705, kFloat4 = 700, kFloat8 = 701,
              kBpchar = 1042, kVarchar = 1043, kNumeric = 1700;

enum class Decode { Driver, Text, Int, Decimal };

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
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return Decode::Decimal;
    default:
        return Decode::Driver;
    }
}

PGresult* pgResultOf(const QSqlQuery& q)
{
    if (!q.result())
        return nullptr;
    const QVariant handle = q.result()->handle();
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "pg_result*") != 0 && qstrcmp(handle.typeName(), "PGresult*") != 0))
        return nullptr;
    return *static_cast<PGresult* const*>(handle.constData());
}

class PgRows final : public QSqlResult {
public:
    PgRows(QSqlQuery& whole, PGresult* res)
        : QSqlResult(whole.driver()), m_query(std::move(whole)), m_res(res), m_rows(PQntuples(res))
    {
        setQuery(m_query.lastQuery());
        setNumericalPrecisionPolicy(m_query.numericalPrecisionPolicy());
        setSelect(true);
        setActive(true);
        setAt(QSql::BeforeFirstRow);
        m_record = m_query.record();
        m_columns.resize(size_t(PQnfields(res)));
        for (size_t c = 0; c < m_columns.size(); ++c)
            m_columns[c].decode = decodeOf(PQftype(res, int(c)));
    }

protected:
    QVariant data(int i) override
    {
        const int row = at();
        if (row < 0 || row >= m_rows || i < 0 || size_t(i) >= m_columns.size())
            return {};
        if (PQgetisnull(m_res, row, i))
            return driverValue(row, i);
        const char* text = PQgetvalue(m_res, row, i);
        Column& c = m_columns[size_t(i)];
        switch (c.decode) {
        case Decode::Text: {
            const int length = PQgetlength(m_res, row, i);
            // Names repeat down a grouped list: the text above is shared.
            if (c.last && length == c.lastLength && std::memcmp(c.last, text, size_t(length)) == 0)
                return c.lastText;
            c.lastText = QString::fromUtf8(text, length);
            c.last = text;
            c.lastLength = length;
            return c.lastText;
        }
        case Decode::Int:
            return QVariant(std::atoi(text));
        case Decode::Decimal: {
            double d = 0;
            if (PgQuickDecimal(text, &d))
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
        const int row = at();
        return row < 0 || row >= m_rows || i < 0 || size_t(i) >= m_columns.size() || PQgetisnull(m_res, row, i);
    }
    bool reset(const QString&) override { return false; }
    bool fetch(int i) override
    {
        if (i < 0 || i >= m_rows)
            return false;
        setAt(i);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    bool fetchLast() override { return fetch(m_rows - 1); }
    int size() override { return m_rows; }
    int numRowsAffected() override { return m_query.numRowsAffected(); }
    QSqlRecord record() const override { return m_record; }

private:
    struct Column {
        Decode decode = Decode::Driver;
        const char* last = nullptr; // the last text decoded, in libpq's row
        int lastLength = 0;
        QString lastText;
    };

    QVariant driverValue(int row, int i)
    {
        if (m_query.at() != row)
            m_query.seek(row);
        return m_query.value(i);
    }

    QSqlQuery m_query; // owns libpq's result
    PGresult* m_res;
    int m_rows;
    QSqlRecord m_record;
    std::vector<Column> m_columns;
};

} // namespace

bool PgQuickDecimal(const char* text, double* value)
{
    // Up to 15 digits are a whole number below 2^53 and a power of ten up
    // to 10^22 is exact: their quotient is the correctly rounded figure.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* p = text;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    quint64 whole = 0;
    int digits = 0;   // significant ones
    int decimals = -1; // after the point; -1 before it
    bool any = false;
    for (; *p; ++p) {
        if (*p == '.') {
            if (decimals >= 0)
                return false;
            decimals = 0;
            continue;
        }
        if (*p < '0' || *p > '9')
            return false;
        any = true;
        if (decimals >= 0)
            ++decimals;
        if (whole == 0 && *p == '0')
            continue;
        if (++digits > 15)
            return false;
        whole = whole * 10 + quint64(*p - '0');
    }
    if (!any || decimals > 22)
        return false;
    const double d = decimals > 0 ? double(whole) / kPowers[decimals] : double(whole);
    *value = negative ? -d : d;
    return true;
}

QSqlResult* PgRowsOf(QSqlQuery& whole)
{
    if (!whole.isActive() || !whole.isSelect() || whole.isForwardOnly()
        || whole.numericalPrecisionPolicy() != QSql::LowPrecisionDouble)
        return nullptr;
    PGresult* res = pgResultOf(whole);
    if (!res || PQresultStatus(res) != PGRES_TUPLES_OK)
        return nullptr;
    return new PgRows(whole, res);
}

} // namespace sql
