#pragma once
// The Properties dialog: a file's name, folder, size and attributes.
#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

class TForm8 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm8(QWidget *parent = nullptr);

    QLabel *FileLabel;
    QLabel *DirLabel;
    QLabel *SizeLabel;
    QCheckBox *readonly;
    QCheckBox *archive;
    QCheckBox *system;
    QCheckBox *hidden;
    QPushButton *BitBtn1; // OK
    QPushButton *BitBtn2; // Cancel
};
