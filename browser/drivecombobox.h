#pragma once
// The drive box: the mounted volumes by their root folders. Picking one
// moves the bound tree to that volume's root; it follows the tree.
#include <QComboBox>

class DirectoryListBox;

class DriveComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit DriveComboBox(QWidget *parent = nullptr);
    void setDirList(DirectoryListBox *tree);
    void reload();

private:
    void follow();
    DirectoryListBox *m_tree = nullptr;
};
