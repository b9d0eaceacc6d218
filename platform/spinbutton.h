#pragma once
// A spin button: two arrows, one above the other, that only say which one
// was pressed. It holds no value and no range; the window beside it decides
// what a press does to its box (the console's rules differ box by box, and
// a box may hold a value that no range would allow).
#include <QWidget>

class QToolButton;

namespace plat {

class SpinButton : public QWidget
{
    Q_OBJECT
public:
    explicit SpinButton(QWidget *parent = nullptr);

    // The arrows, named "up" and "down"; held down they repeat.
    QToolButton *upArrow() const { return m_up; }
    QToolButton *downArrow() const { return m_down; }

    // A press of either arrow, as a click on it would give.
    void pressUp();
    void pressDown();

signals:
    void spinUp();
    void spinDown();

protected:
    // A Tab stop: the Up and Down keys spin, and a frame shows the focus.
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QToolButton *m_up;
    QToolButton *m_down;
};

} // namespace plat
