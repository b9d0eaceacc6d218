#pragma once
// The metafile window: a WMF picture stretched over the window, with the
// file name in its status bar.
#include <QImage>
#include <QWidget>

#include <functional>

class QLabel;
class QStatusBar;

// A picture control that stretches its picture over itself. A drawing (a
// metafile) is drawn afresh at the control's size whenever that changes,
// so it is never shown enlarged from a smaller drawing.
class StretchedPicture : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    void setPicture(const QImage &img);
    // The picture drawn by draw at the given size, now at the control's.
    void setDrawing(std::function<QImage(QSize)> draw);
    QImage picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    QImage m_picture;
    std::function<QImage(QSize)> m_draw;
};

class TForm7 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm7(QWidget *parent = nullptr);

    StretchedPicture *Image1;
    QStatusBar *StatusBar1;
    QLabel *StatusPanel0;

    // Loads the metafile (or an icon) name into Image1; false, with the
    // picture emptied, when it cannot be loaded. A metafile is drawn at
    // drawAt, by default at the size Image1 shows it.
    bool loadPicture(const QString &name, QSize drawAt = QSize());
};
