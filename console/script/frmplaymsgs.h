#pragma once
// The script editor: one node of the call-flow script at a time, shown as a
// telephone keypad. Each key has its function label, a button that opens the
// function chooser and a name box; clicking the key saves the node, rebuilds
// the name index and works on the key's target. The node path (nodepath.h)
// says which node is on screen.
#include "nodefile.h"

#include <QDialog>
#include <QPointer>

#include <array>

class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class frmPlayMsgs : public QDialog
{
    Q_OBJECT
public:
    // Shows the node on top of the node path; seed the path first.
    explicit frmPlayMsgs(QWidget *parent = nullptr);

    QPushButton *cmdKey1(int i) const { return m_cmdKey1.at(size_t(i)); }
    QLabel *lblFunction(int i) const { return m_lblFunction.at(size_t(i)); }
    QToolButton *cmdFunction(int i) const { return m_cmdFunction.at(size_t(i)); }
    QLabel *Label1(int i) const { return m_Label1.at(size_t(i)); }
    QLineEdit *txtFilename(int i) const { return m_txtFilename.at(size_t(i)); }

    QLineEdit *txtPassword = nullptr; // hidden; the node's password
    QFrame *Panel3D1 = nullptr;
    QToolButton *cmdPlayRec = nullptr;
    QToolButton *cmdPassword = nullptr;
    QToolButton *cmdCancel = nullptr;
    QToolButton *cmdSave = nullptr;
    QLabel *imgExit = nullptr;
    QLabel *imgBack = nullptr;

    // The editor's state as SaveNode writes it.
    NodeEditorState editorState() const;

public Q_SLOTS:
    // The close box and Escape leave at once, like Cancel at the root.
    void reject() override;

private:
    void loadNode();
    // SaveNode for the node on screen; false (after its box) when the key
    // map was not written.
    bool saveNode();
    bool saveAndReindex();

    void functionClicked(int i);
    void keyClicked(int i);
    void saveClicked();
    void cancelClicked();
    void playRecClicked();
    void passwordClicked();

    void enterChild(int i, bool passwordPlay);
    void playRecordTarget(int i);
    void editMailboxKey(int i);
    void chooseFax(int i, bool replace);
    void openGroup(int i, int listKind, const char *emptyText, const char *title);
    void chooseModuleGroup(int i);
    void focusBox(int i);

    // The name rule runs just after a box loses the focus; a click that
    // arrives first runs it at once instead, so the two never show the
    // same box twice. False when the pending box was refused.
    void queueNameCheck(QLineEdit *box);
    bool runPendingNameCheck();

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    std::array<QPushButton *, kNodeKeys> m_cmdKey1 {};
    std::array<QLabel *, kNodeKeys> m_lblFunction {};
    std::array<QToolButton *, kNodeKeys> m_cmdFunction {};
    std::array<QLabel *, kNodeKeys> m_Label1 {};
    std::array<QLineEdit *, kNodeKeys> m_txtFilename {};
    // Lines of codes that have no label, kept to be written back as read.
    std::array<NodeKeyState, kNodeKeys> m_kept {};
    QPointer<QLineEdit> m_pendingCheck;
};

// "Edit Current Script": seeds the node path with gSystemGreeting and shows
// the editor modally. An empty or unusable greeting is refused with a box.
void EditCurrentScript(QWidget *parent);

inline const QString kEditScriptTitle = QStringLiteral("Edit Current Script");
inline const QString kNoGreetingText
    = QStringLiteral("No system greeting is set, so there is no script to edit.  Choose the "
                     "system greeting in Callora Properties first.");
