#pragma once
// The Image Scan window: a scanned or captured picture, shown at its own
// size and centred, which can be scanned again, copied to the clipboard or
// saved in one of the six written formats.
#include "browser/imaging/imagecodec.h"

#include <QImage>
#include <QWidget>

class QAction;
class QDialog;
class ScanJob;
class QFrame;
class QLabel;
class QMenuBar;
class QScrollArea;

class TForm9 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm9(QWidget *parent = nullptr);

    QMenuBar *MainMenu1;
    QFrame *Panel1;
    QScrollArea *Area;
    QLabel *PMultiImage1; // sizes itself to its picture
    QAction *Scan1, *SelectTwain1, *ToClipboard1, *SaveAs1, *Exit1;

    QImage picture() const { return m_picture; }
    // Makes image the picture (an empty one clears it).
    void setPicture(const QImage &image);
    void CopyToClipboard() const;
    void SaveAs1Click();

    // The name a picture of format is written under: the last extension of
    // the file name replaced by the format's, or added when it has none.
    static QString withExtension(const QString &name, ImageFormat format);
    // The formats of the save dialog's filter, in its order.
    static QList<ImageFormat> saveFormats();

    // Acquires one image from the chosen scanner (the first one SANE finds
    // when none was chosen) into the picture; the window stays usable and
    // ScanProgress offers Cancel. A failure is reported in the component's
    // box "Scanning Image Failed" and leaves an empty picture.
    void ScanImage();
    // The choice of scanner, with parent as the dialog's parent; false when
    // cancelled, there is none or a scan runs.
    bool SelectScanner(QWidget *parent);
    bool scanning() const;
    QString ScannerName; // the SANE device chosen ("" for the first)
    ScanJob *Scanner;
    QDialog *ScanProgress;

signals:
    // A scan began; scanFinished() follows.
    void scanStarted();
    // A scan ended (with a picture, an error or a cancel).
    void scanFinished();

protected:
    // Closing the window mid-scan cancels the scan.
    void closeEvent(QCloseEvent *event) override;

private:
    void scanEnded(const QImage &image, const QString &error, bool cancelled);
    QImage m_picture;
};
