#pragma once
// Two small arrow buttons that step the whole number in an edit beside them,
// within a range; the edit stays free text, so the save can still test what
// was typed.

#include <QWidget>

class QLineEdit;
class QToolButton;

class UpDown : public QWidget {
    Q_OBJECT
public:
    UpDown(QLineEdit* buddy, int minimum, int maximum, QWidget* parent = nullptr);

    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    // The position: the edit's whole number within the range; `minimum` when
    // the edit holds none.
    int position() const;
    void stepBy(int steps);

    QToolButton* up = nullptr;
    QToolButton* down = nullptr;

private:
    QLineEdit* m_buddy;
    int m_min;
    int m_max;
};
