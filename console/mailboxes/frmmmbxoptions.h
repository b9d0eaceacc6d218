#pragma once
// "Message Setup - NAME": whether a message-group entry plays its own
// message and the action after it. Reads and writes the entry's
// MPROFILE.DAT only, so an entry named like a voice mailbox never touches
// that mailbox's PROFILE.DAT.
#include <QDialog>

#include <array>

class QLabel;
class QRadioButton;
class QToolButton;

class frmMMBXOptions : public QDialog
{
    Q_OBJECT
public:
    explicit frmMMBXOptions(QWidget *parent = nullptr);
    // False when the folder has no MPROFILE.DAT: the window is then not shown.
    bool loaded() const { return mLoaded; }

    QRadioButton *optPlay(int i) const { return m_optPlay.at(size_t(i)); }
    QToolButton *cmdPlayRec = nullptr;
    QToolButton *cmdVector = nullptr;
    QLabel *lblFunction = nullptr;
    QLabel *lblVector = nullptr;
    QToolButton *cmdCancel = nullptr;
    QToolButton *cmdSave = nullptr;

private:
    void save();

    std::array<QRadioButton *, 2> m_optPlay {};
    bool mLoaded = false;
};

// Registers "frmMMBXOptions".
void RegisterMessageEntryOptions();
