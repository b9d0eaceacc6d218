#pragma once
// The language-extension chooser: ten keys, each with the extension the
// multilingual menu gives it. A key with an extension sets
// gSelectedExtension and closes the chooser; Cancel and the close box leave
// gSelectedExtension as it was.
//
// A caller that must tell a choice from Cancel presets gSelectedExtension to
// "" and restores its old value when it is still "" afterwards: a choice is
// never empty.
#include <QDialog>

#include <array>

class QLabel;
class QPushButton;
class QToolButton;

class frmMessageExtension : public QDialog
{
    Q_OBJECT
public:
    // The menu file is the one of MultilingualMenuName(parent).
    explicit frmMessageExtension(QWidget *parent = nullptr);

    QPushButton *cmdExtension(int i) const { return m_cmdExtension.at(size_t(i)); }
    QLabel *Label1(int i) const { return m_Label1.at(size_t(i)); }
    QToolButton *cmdCancel = nullptr;

private:
    void extensionClicked(int i);

    std::array<QPushButton *, 10> m_cmdExtension {};
    std::array<QLabel *, 10> m_Label1 {};
};

// Shows the chooser modally. True when an extension was picked (it is then
// in gSelectedExtension); false after Cancel, gSelectedExtension unchanged.
bool ChooseMessageExtension(QWidget *parent);
