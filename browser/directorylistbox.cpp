#include "directorylistbox.h"

#include "platform/files.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScrollBar>

DirectoryListBox::DirectoryListBox(QWidget *parent) : QTreeView(parent)
{
    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setRootPath(QDir::rootPath());
    setModel(m_model);
    for (int c = 1; c < m_model->columnCount(); ++c)
        hideColumn(c);
    header()->hide();
    setUniformRowHeights(true);
    // Drops are judged here, never by the model (which would move files).
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    connect(this, &QTreeView::clicked, this, &DirectoryListBox::open);
    connect(this, &QTreeView::activated, this, &DirectoryListBox::open);
    // The model reads folders in the background and sorts them later, so
    // rows above the current one keep arriving after it was scrolled to.
    connect(m_model, &QFileSystemModel::directoryLoaded, this, &DirectoryListBox::reveal);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &DirectoryListBox::reveal);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DirectoryListBox::reveal);
    // Whoever moves the tree themselves decides what is in sight.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { m_reveal.clear(); });
    connect(this, &QTreeView::expanded, this, [this] { m_reveal.clear(); });
    connect(this, &QTreeView::collapsed, this, [this] { m_reveal.clear(); });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (m_model->filePath(current) != m_reveal)
                    m_reveal.clear();
            });
}

void DirectoryListBox::reveal()
{
    if (m_reveal.isEmpty())
        return;
    const QModelIndex index = m_model->index(m_reveal);
    if (index.isValid())
        // Deferred: the view lays out the new rows first.
        QMetaObject::invokeMethod(
            this,
            [this, index = QPersistentModelIndex(index)] {
                if (!m_reveal.isEmpty() && index.isValid())
                    scrollTo(index);
            },
            Qt::QueuedConnection);
}

void DirectoryListBox::open(const QModelIndex &index)
{
    if (index.isValid())
        setDirectory(m_model->filePath(index));
}

bool DirectoryListBox::setDirectory(const QString &path)
{
    if (path.isEmpty() || !plat::canEnterFolder(path))
        return false;
    const QString dir = QFileInfo(path).canonicalFilePath();
    if (dir.isEmpty() || !QDir::setCurrent(dir))
        return false;
    const QModelIndex index = m_model->index(dir);
    if (index.isValid()) {
        setCurrentIndex(index);
        scrollTo(index);
    }
    m_reveal = dir;
    if (dir == m_directory)
        return true;
    m_directory = dir;
    emit changed();
    return true;
}

void DirectoryListBox::refresh()
{
    // Setting the root again makes the model look at the folders afresh.
    m_model->setRootPath(QString());
    m_model->setRootPath(QDir::rootPath());
    if (!m_directory.isEmpty()) {
        const QModelIndex index = m_model->index(m_directory);
        if (index.isValid())
            setCurrentIndex(index);
    }
}

QString DirectoryListBox::folderAt(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    return index.isValid() ? m_model->filePath(index) : QString();
}

void DirectoryListBox::dragEnterEvent(QDragEnterEvent *e)
{
    dragMoveEvent(e);
}

void DirectoryListBox::dragMoveEvent(QDragMoveEvent *e)
{
    if (acceptDrag && acceptDrag(e->mimeData())) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
}

void DirectoryListBox::dropEvent(QDropEvent *e)
{
    const QString folder = folderAt(e->position().toPoint());
    if (!acceptDrag || !acceptDrag(e->mimeData()) || folder.isEmpty()) {
        e->ignore();
        return;
    }
    e->setDropAction(Qt::CopyAction);
    e->accept();
    // Acted on once the drag has ended: the copy asks questions and pumps
    // messages, which it should not do inside the drag's own loop.
    QMetaObject::invokeMethod(
        this, [this, folder] { emit dropped(folder); }, Qt::QueuedConnection);
}
