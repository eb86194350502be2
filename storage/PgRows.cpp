#include "PgRows_p.h"

#include <QSqlDriver>
#include <QSqlRecord>
#include <QVariant>

#include <libpq-fe.h>

#include <charconv>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <system_error>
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

// Texts kept per column to be shared: a column of names has far fewer;
// one of free texts (remarks) stops keeping them here.
constexpr size_t kTextsKept = 4096;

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
            // Names repeat down a grouped list: the text above, or one met
            // before in the column, is shared.
            const std::string_view bytes(text, size_t(length));
            if (c.last.data() && c.last == bytes)
                return c.lastText;
            c.last = bytes;
            if (const auto met = c.met.find(bytes); met != c.met.end()) {
                c.lastText = met->second;
            } else {
                c.lastText = QString::fromUtf8(text, length);
                if (c.met.size() < kTextsKept)
                    c.met.emplace(bytes, c.lastText);
            }
            return c.lastText;
        }
        case Decode::Int:
            return QVariant(std::atoi(text));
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
        std::string_view last; // the last text read, in libpq's row
        QString lastText;
        // Texts met in the column, by their bytes in libpq's rows.
        std::unordered_map<std::string_view, QString> met;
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
