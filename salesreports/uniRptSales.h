#pragma once
// The sales report windows built from a member (SalesMembers.h):
// TfrmRptSummary, a summary with its filters, quick dates, "点击查看" per
// row opening a detail window, export; TfrmRptDetail, the lines behind one
// summary row, whose double-click opens the bill in its editor.

#include "SalesMembers.h"
#include "window/ReportWindow.h"

#include <QDate>

class QComboBox;
class QLabel;
class QPushButton;

class TfrmRptSummary : public ReportWindow {
    Q_OBJECT
public:
    TfrmRptSummary(const salesrpt::Member& member, QWidget* parent = nullptr);

    const salesrpt::Member& member() const { return m_member; }

    // Handlers, by control.
    virtual void FormShow();
    void sbsearchClick();
    virtual void sbexcelClick();
    virtual void advgridButtonClick(int row);
    void edxinghaoExit();

    QLabel* ptitle = nullptr;
    QComboBox* edxinghao = nullptr; // product filters (nullptr elsewhere)
    QComboBox* edguige = nullptr;
    QLabel* lxinghao = nullptr;
    QLabel* lguige = nullptr;

    // The detail window opened last (tests look at it).
    QWidget* lastDetail() const { return m_lastDetail; }

protected:
    void showEvent(QShowEvent* e) override;
    // The search proper: sets the grid up, runs, fills.
    virtual void FillReport();
    // The definition shown now and its filter values.
    virtual const report::Definition& currentDefinition() const;
    virtual report::Filters currentFilters() const;
    void addProductBoxes(const QString& table);
    // The trimmed text of a field's column on a grid row (the rows may have
    // been sorted by a header click since the search).
    QString cellOf(const QString& field, int row) const;
    QString m_listTable;
    QWidget* m_lastDetail = nullptr;

private:
    const salesrpt::Member& m_member;
    bool m_shown = false;
};

class TfrmRptDetail : public ReportWindow {
    Q_OBJECT
public:
    TfrmRptDetail(const salesrpt::Member& member, QWidget* parent = nullptr);

    // The key the summary hands over (the name, or model and specification).
    QString l_key;
    QString l_xinghao;
    QString l_guige;

    void FormShow();
    void sbsearchClick();
    bool FillReport(); // false: an empty key, nothing searched
    void advgridDblClick();
    void sbexcelClick();
    void SpeedButton1Click();
    void edxinghaoExit();

    QComboBox* edxinghao = nullptr;
    QComboBox* edguige = nullptr;
    QPushButton* SpeedButton1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    const salesrpt::Member& m_member;
    QString m_table;
    bool m_shown = false;
};

namespace salesrpt {
// Registers the summaries of the member table under their window keys.
void RegisterSalesReportWindows();
} // namespace salesrpt
