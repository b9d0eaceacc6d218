#pragma once
// The folder tree. Opening a folder in it (click, double click, Enter)
// makes that folder the process's current directory and raises changed().
#include <QTreeView>

class QFileSystemModel;

class DirectoryListBox : public QTreeView
{
    Q_OBJECT
public:
    explicit DirectoryListBox(QWidget *parent = nullptr);
    QString directory() const { return m_directory; }
    // Points the tree at path and makes it current. False (and nothing
    // changes) when the folder cannot be entered. changed() follows only
    // when the folder differs from the one shown.
    bool setDirectory(const QString &path);
    // Reads the folders again.
    void refresh();

signals:
    void changed();

private:
    void open(const QModelIndex &index);
    void reveal();
    QFileSystemModel *m_model;
    QString m_directory;
    // The folder to keep in sight while the folders around it are still
    // being read; empty once the user scrolls or opens a folder.
    QString m_reveal;
};
