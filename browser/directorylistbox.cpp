#include "directorylistbox.h"

#include "platform/files.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>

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
    connect(this, &QTreeView::clicked, this, &DirectoryListBox::open);
    connect(this, &QTreeView::activated, this, &DirectoryListBox::open);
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
