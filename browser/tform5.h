#pragma once
// The Copy Files dialog: the folder that copied or moved files go to, typed
// or picked with Browse.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Set when the dialog closed with OK on a target; cleared each time it
// opens.
extern bool CopyConfirmed;

// The folder selection of Browse: a folder picked (and made when it does not
// exist and the user agrees); false when there is none.
bool BrowseTargetFolder(QWidget *parent, QString &folder);

class TForm5 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm5(QWidget *parent = nullptr);

    QLabel *Label1;
    QLineEdit *Edit1;
    QPushButton *Okbutton;
    QPushButton *CancelButton;
    QPushButton *BrowseButton;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void OkbuttonClick();
    void BrowseButtonClick();
};
