#pragma once
// "Caller ID Setup": the table of known caller numbers and where each is
// routed, edited one entry at a time in "Caller ID Entry" and written back
// to CID.GCD, CIDVCTRS.CFG and ML.CFG's switch on Exit.
#include "callerid.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;

class frmCallerID : public QDialog
{
    Q_OBJECT
public:
    explicit frmCallerID(QWidget *parent = nullptr);

    QPushButton *cmdToggleCID = nullptr;
    QLabel *lblCallerIDStatus = nullptr;
    QListWidget *lstCallerID = nullptr;
    QToolButton *cmdAdd = nullptr;
    QToolButton *cmdEdit = nullptr;
    QToolButton *cmdDelete = nullptr;
    QToolButton *cmdCancel = nullptr;
    QToolButton *cmdExit = nullptr;

    // The entry of the selected line, nothing when no line is selected.
    std::optional<CallerIdEntry> selectedEntry() const;
    // True when a line other than except holds the number.
    bool holdsNumber(const QString &number, const QListWidgetItem *except) const;
    // Adds the entry's line and selects it; replace first removes the
    // selected line (the entry window's replace mode).
    void putEntry(const CallerIdEntry &entry, bool replace);
    // The entries in list order.
    QList<CallerIdEntry> entries() const;
    const QStringList &deletedNumbers() const { return mDeletedNumbers; }

private:
    void openEntry(int mode);
    void addClicked();
    void editClicked();
    void deleteClicked();
    void exitClicked();

    QStringList mDeletedNumbers;
    // CID.GCD was there but could not be read: it is never written back.
    bool mTableUnreadable = false;
};

class frmCallerIDEntry : public QDialog
{
    Q_OBJECT
public:
    // The entry window of the list: in gEntryMode 2 its boxes are filled
    // from the list's selected line.
    explicit frmCallerIDEntry(frmCallerID *list);

    QLineEdit *txtCallerIDAC = nullptr;
    QLineEdit *txtCallerIDPrefix = nullptr;
    QLineEdit *txtCallerIDNum = nullptr;
    QLineEdit *txtCallerIDName = nullptr;
    QToolButton *cmdCIDVec = nullptr;
    QLabel *lblFunction = nullptr;
    QLabel *lblVector = nullptr;
    QToolButton *cmdCancel = nullptr;
    QToolButton *cmdAdd = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addClicked();
    void upperCaseName();

    frmCallerID *mList;
};
