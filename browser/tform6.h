#pragma once
// The Image Convert dialog: the format and colour depth that the selected
// files are converted to, and the folder the new files go to. Its choices
// stay as they were left from one use to the next.
#include "browser/imaging/imagewriter.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TForm6 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm6(QWidget *parent = nullptr);

    QGroupBox *Kind; // "Bmp", "Gif", "Jpeg", "Pcx", "Png", "Tiff"
    QGroupBox *Color; // "Automatic", "16 Color", "256 Color", "True Color", "Vga", "Monochrome"
    QLabel *Label1;
    QLineEdit *Edit1;
    QPushButton *BitBtn1; // Cancel
    QPushButton *BitBtn2; // OK
    QPushButton *BitBtn3; // Browse

    // The radio buttons of a group, in order, and the index of the checked one.
    QList<QRadioButton *> items(QGroupBox *group) const;
    int itemIndex(QGroupBox *group) const;
    void setItemIndex(QGroupBox *group, int index);

    // The chosen format and depth.
    ImageFormat format() const;
    WriteDepth depth() const;

private:
    QGroupBox *radioGroup(const char *name, const QString &caption, const QString &hint,
                          const QStringList &items);
};
