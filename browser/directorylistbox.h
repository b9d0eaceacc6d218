#pragma once
// The folder tree. Opening a folder in it (click, double click, Enter)
// makes that folder the process's current directory and raises changed().
#include <QTreeView>
#include <functional>

class QFileSystemModel;
class QMimeData;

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
    // The full path of the folder shown at pos (viewport coordinates);
    // empty below the last one.
    QString folderAt(const QPoint &pos) const;

    // Decides on what is dragged over the tree; without it nothing is
    // taken. A drop it takes on a folder raises dropped with that folder.
    std::function<bool(const QMimeData *)> acceptDrag;

signals:
    void changed();
    void dropped(const QString &folder);

protected:
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    void open(const QModelIndex &index);
    void reveal();
    QFileSystemModel *m_model;
    QString m_directory;
    // The folder to keep in sight while the folders around it are still
    // being read; empty once the user scrolls or opens a folder.
    QString m_reveal;
};
