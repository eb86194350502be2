#pragma once
// A long list's later rows are read while the grid paints, where nothing may
// throw: a read that fails leaves its rows blank and is told once, after the
// paint: "读取其余的行失败，请重新搜索。", or the window's own words where
// it is refreshed rather than searched.

#include <QPointer>
#include <QString>

#include <exception>

class StringGrid;

class LaterRowsFailure {
public:
    explicit LaterRowsFailure(StringGrid& grid,
                              const QString& text = QStringLiteral("读取其余的行失败，请重新搜索。"));
    void tell(const std::exception& e);

private:
    QPointer<StringGrid> m_where;
    QString m_text;
    bool m_told = false;
};
