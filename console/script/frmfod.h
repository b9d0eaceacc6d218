#pragma once
// The group editor of the FAX ON DEMAND, MESSAGE GROUP and MAILBOX GROUP
// keys (gListKind 1 to 3) and its entry window. The table gGroupFileName is
// read when the editor opens and written whole by Exit only.
#include "grouptable.h"

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;

// The list line of an entry: columns 1 to 30 as GroupListKey; for fax on
// demand two blanks and the first page's date, time and page count, or the
// marker when the document has no NAME.001.
QString GroupListLine(int listKind, const GroupEntry &entry, const QString &notFoundMarker);
inline const QString kFileNotFoundLoaded = QStringLiteral("<File Not Found>");
inline const QString kFileNotFoundAdded = QStringLiteral("<FILE NOT FOUND>");

class frmFOD : public QDialog
{
    Q_OBJECT
public:
    explicit frmFOD(QWidget *parent = nullptr);

    QListWidget *lstFOD = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label5 = nullptr;
    QFrame *Panel3D1 = nullptr;
    QToolButton *cmdView = nullptr;
    QToolButton *cmdAddFax = nullptr;
    QToolButton *cmdEditFax = nullptr;
    QToolButton *cmdDelete = nullptr;
    QToolButton *cmdCancel = nullptr;
    QToolButton *cmdExit = nullptr;

    int kind() const { return mKind; }
    // The entry of list row row.
    GroupEntry entryAt(int row) const;
    // True when another row than skipRow holds number.
    bool numberInUse(const QString &number, int skipRow) const;
    // Puts the entry in its sorted place and selects it.
    void addEntry(const GroupEntry &entry, const QString &notFoundMarker);

private:
    void view();
    void addOrEdit(int mode);
    void deleteEntry();
    void exitEditor();

    int mKind = 0;
    QString mGroup;
    // The table was there but could not be read: it is never written back.
    bool mUnreadable = false;
};

class frmFODEntry : public QDialog
{
    Q_OBJECT
public:
    // Opened from the editor: gEntryMode 1 adds, 2 edits its selected line.
    explicit frmFODEntry(frmFOD *editor);

    QLabel *lblNumber = nullptr;
    QLabel *lblName = nullptr;
    QLineEdit *txtNumber = nullptr;
    QLineEdit *txtFilename = nullptr;
    QFrame *Panel3D1 = nullptr;
    QToolButton *cmdChange = nullptr;
    QToolButton *cmdCancel = nullptr;
    QToolButton *cmdAdd = nullptr;

private:
    void change();
    void add();

    frmFOD *mEditor;
    int mMode;
};

// Registers "frmFOD" (in: gListKind, gGroupFileName).
void RegisterGroupEditor();
