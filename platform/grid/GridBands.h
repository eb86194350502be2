#pragma once
// The grid's column header, which can stand as two rows: bands whose
// captions span several columns ("数量" over 送货, 退货 and 净量) in the top
// row with the columns' own captions under them, and every column no band
// covers showing its caption across both rows. Without bands it is the
// plain one-row header. Bands follow the columns' widths, order and
// scrolling, since they are drawn section by section.

#include <QHeaderView>
#include <QList>
#include <QString>

struct HeaderBand {
    int firstCol = 1; // grid columns, both included
    int lastCol = 1;
    QString caption;
};

class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeader(QWidget* parent = nullptr);

    // An empty list gives the plain one-row header back.
    void setBands(const QList<HeaderBand>& bands);
    const QList<HeaderBand>& bands() const { return m_bands; }

    // Where a band's caption is drawn, in the header's viewport coordinates
    // (empty when all its columns are out of sight or 0 wide; null for a
    // band that does not exist).
    QRect bandRect(int index) const;
    // Where a column's own caption is drawn: the lower row under a band,
    // both rows otherwise.
    QRect captionRect(int logical) const;
    // The band over a column, -1 when none covers it.
    int bandOf(int logical) const;

    QSize sizeHint() const override;
    // The width a column's own caption needs to show whole (the style's
    // margins and a sort arrow's room included).
    int captionWidth(int logical) const { return sectionSizeFromContents(logical).width(); }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override;

private:
    int rowHeight() const;

    QList<HeaderBand> m_bands;
};
