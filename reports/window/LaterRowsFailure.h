#pragma once
// A long list's later rows are read while the grid paints, where nothing may
// throw: a read that fails leaves its rows blank and is told once, after the
// paint, "读取其余的行失败，请重新搜索。".

#include <QPointer>

#include <exception>

class StringGrid;

class LaterRowsFailure {
public:
    explicit LaterRowsFailure(StringGrid& grid);
    void tell(const std::exception& e);

private:
    QPointer<StringGrid> m_where;
    bool m_told = false;
};
