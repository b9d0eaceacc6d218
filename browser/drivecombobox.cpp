#include "drivecombobox.h"

#include "directorylistbox.h"

#include <QStorageInfo>

DriveComboBox::DriveComboBox(QWidget *parent) : QComboBox(parent)
{
    reload();
    connect(this, &QComboBox::activated, this, [this](int i) {
        if (m_tree && !m_tree->setDirectory(itemText(i)))
            follow();
    });
}

void DriveComboBox::reload()
{
    clear();
    QStringList roots;
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady())
            continue;
        const QString root = v.rootPath();
        // Kernel and run-time mounts are no places for pictures.
        if (root.startsWith(QLatin1String("/proc")) || root.startsWith(QLatin1String("/sys"))
            || root.startsWith(QLatin1String("/dev")) || root.startsWith(QLatin1String("/run")))
            continue;
        if (!roots.contains(root))
            roots << root;
    }
    if (!roots.contains(QStringLiteral("/")))
        roots.prepend(QStringLiteral("/"));
    roots.sort();
    addItems(roots);
}

void DriveComboBox::setDirList(DirectoryListBox *tree)
{
    m_tree = tree;
    connect(tree, &DirectoryListBox::changed, this, &DriveComboBox::follow);
}

void DriveComboBox::follow()
{
    if (!m_tree || m_tree->directory().isEmpty())
        return;
    const QString root = QStorageInfo(m_tree->directory()).rootPath();
    int i = findText(root);
    if (i < 0) {
        addItem(root);
        i = count() - 1;
    }
    setCurrentIndex(i);
}
