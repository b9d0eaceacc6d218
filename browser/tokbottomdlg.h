#pragma once
// The image window: the image component, which loads a picture (also while
// the window is hidden) for viewing, the clipboard and printing, and shows
// it at its own size with the file name in its status bar.
#include <QImage>
#include <QWidget>

class QLabel;
class QScrollArea;
class QStatusBar;

class TOKBottomDlg : public QWidget
{
    Q_OBJECT
public:
    explicit TOKBottomDlg(QWidget *parent = nullptr);

    QScrollArea *Area;
    QLabel *PMultiImage1; // sizes itself to its picture
    QStatusBar *StatusBar1;
    QLabel *StatusPanel0;

    // Sets ImageName: reads name (relative to the current folder) into the
    // component. A file the component cannot decode is reported in its own
    // box ("Reading gif file failed", typeName naming the type) and leaves
    // an empty picture; false only when there is no file to read.
    bool setImageName(const QString &name, const QString &typeName);
    QImage picture() const { return m_picture; }
    // Puts the picture on the clipboard when there is one.
    void CopyToClipboard() const;

    // Makes the window 10 pixels wider and 45 higher than its picture (no
    // larger than the screen with the window's frame; the picture then
    // scrolls), and moves it onto the screen where it would reach past.
    void FormActivate();

protected:
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    QImage m_picture;
};

// The main window's parent for the image holders; both are top-level
// windows of their own.
void makeImageWindow(QWidget *w, const char *name, const QString &caption);
// Lays the image holder's picture over its status bar "StatusBar1" with
// the one panel "StatusPanel0", which is returned.
QLabel *layOutWithStatusBar(QWidget *w, QWidget *picture, QStatusBar **statusBar);
