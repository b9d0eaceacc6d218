#pragma once
// The chooser of something that already exists in the program folder: a
// fax document, a message-group entry, a voice mailbox or an add-on group.
// The caller sets gListKind, opens "frmReplaceFaxName" and reads
// gChosenFileName when it has closed ("" when nothing was chosen).
#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QFrame;
class QToolButton;

// 1 fax documents, 2 message-group entries, 3 voice mailboxes, 4 to 8 the
// group files of the add-on functions (real estate, bar/hotel, dating,
// yellow pages, referral). Also the table the group editor works on.
extern int gListKind;
// The name chosen (no folder, no extension), "" after Cancel or the close box.
extern QString gChosenFileName;

enum ListKind {
    kListFaxes = 1,
    kListMessageEntries = 2,
    kListMailboxes = 3,
    kListRealEstate = 4,
    kListBarHotel = 5,
    kListDating = 6,
    kListYellowPages = 7,
    kListReferral = 8,
};

// The names the chooser offers for a kind, in list order. Names that break
// the name rule (a comma, more than 8 characters) are left out, since a
// caller would store them in a comma-separated file.
QStringList ExistingFileNames(int kind);

class frmReplaceFaxName : public QDialog
{
    Q_OBJECT
public:
    explicit frmReplaceFaxName(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QListWidget *lstExistingFaxes = nullptr;
    QFrame *Panel3D2 = nullptr;
    QToolButton *cmdView = nullptr;
    QToolButton *cmdCancel = nullptr;
    QToolButton *cmdAdd = nullptr;

public slots:
    // Cancel, Escape and the close box: nothing chosen.
    void reject() override;

private:
    void choose();
    void view();

    int mKind = 0;
};

// Registers the chooser's window opener; main() calls it once.
void RegisterFileChooser();
