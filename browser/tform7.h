#pragma once
// The metafile window: a WMF picture stretched over the window, with the
// file name in its status bar.
#include <QImage>
#include <QWidget>

class QLabel;
class QStatusBar;

// A picture control that stretches its picture over itself.
class StretchedPicture : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    void setPicture(const QImage &img);
    QImage picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QImage m_picture;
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
    // picture emptied, when it cannot be loaded.
    bool loadPicture(const QString &name);
};
