#pragma once
// A template laid out over its data: the pages of one print. The same
// drawing serves the printer, the preview and PDF, so what the preview shows
// is what prints.
//
// Layout of a page, top to bottom inside the margins: the page header (every
// page), the report header (first page), the grid's column captions and as
// many rows as fit above the page footer, after the last row the totals row
// and the report footer (moved to a new page when they do not fit), and the
// page footer at the bottom margin of every page. Header and footer fields
// show the first record of their page (the report footer the last record).

#include "ReportData.h"
#include "reportengine/ReportTemplate.h"

#include <QHash>
#include <QImage>
#include <QList>

class QPainter;
class QPaintDevice;

namespace report {

class ReportDocument {
public:
    // `values` are the parameters with the values they print with.
    ReportDocument(const ReportTemplate& tmpl, const ReportData& data, const QList<Parameter>& values);
    ReportDocument(const ReportDocument&) = delete; // items point into m_tmpl
    ReportDocument& operator=(const ReportDocument&) = delete;

    int pageCount() const { return int(m_pages.size()); }
    QSizeF pageSize() const { return m_tmpl.page.pageSize(); } // mm

    // Draws page `index` (0-based); the painter's origin is the paper's
    // top-left corner and its device gives the resolution.
    void paintPage(QPainter& painter, int index) const;

    // The text a parameter prints ("" for an unknown name).
    QString parameterText(const QString& name) const;

private:
    struct Item {
        enum class Kind { Band, ColumnHeader, Rows, Totals };
        Kind kind;
        const Band* band = nullptr;
        double y = 0;     // mm from the paper's top
        int record = -1;  // Band: the record its fields show; Rows: first row
        int rowCount = 0; // Rows
    };
    struct Page {
        QList<Item> items;
    };

    struct Pager;
    void paginate();
    void assignRecords();
    void paintBand(QPainter& p, const Band& band, double y, int record, int page) const;
    void paintControl(QPainter& p, const Control& c, const QPointF& origin, int record, int page) const;
    void paintColumnHeader(QPainter& p, double y) const;
    void paintRows(QPainter& p, double y, int first, int count) const;
    void paintTotals(QPainter& p, double y) const;
    QString expand(const QString& text, int record, int page) const;
    QString fieldText(int record, const QString& field, const QString& format) const;
    QString cellText(const QVariant& v, const QString& format) const;

    ReportTemplate m_tmpl;
    ReportData m_data;
    QHash<QString, Parameter> m_params; // upper-cased name
    QList<double> m_totals;
    QList<int> m_gridColumns; // record column per grid column, -1: by name
    QHash<const Control*, QImage> m_pictures;
    QList<Page> m_pages;
};

} // namespace report
