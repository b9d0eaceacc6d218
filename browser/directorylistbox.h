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
    QFileSystemModel *m_model;
    QString m_directory;
};
