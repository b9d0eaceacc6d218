#pragma once
// The drive box: the mounted volumes by their root folders. Picking one
// moves the bound tree to that volume's current folder, the last one the
// tree showed on it (its root the first time); picking the volume shown
// changes nothing. It follows the tree.
#include <QComboBox>
#include <QHash>

#include <functional>

class DirectoryListBox;

class DriveComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit DriveComboBox(QWidget *parent = nullptr);
    void setDirList(DirectoryListBox *tree);
    void reload();
    // Picks the volume of that root, as choosing it in the box does.
    void pick(const QString &root);
    // For tests: how a folder's volume root is found.
    void setRootOf(std::function<QString(const QString &)> rootOf) { m_rootOf = std::move(rootOf); }

private:
    void follow();
    QString rootOf(const QString &folder) const;
    DirectoryListBox *m_tree = nullptr;
    // Each volume's current folder: the last folder the tree showed on it.
    QHash<QString, QString> m_current;
    std::function<QString(const QString &)> m_rootOf;
};
