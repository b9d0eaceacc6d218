/*
 * Keeps a combo box of volume roots and a folder tree in step, both ways. A choice by the user
 * goes through pick to the tree's setDirectory; the tree's changed signal comes back to follow,
 * which remembers the folder for its volume and selects that volume's entry.
 */
#include "drivecombobox.h"

#include "directorylistbox.h"

#include <QStorageInfo>

DriveComboBox::DriveComboBox(QWidget *parent) : QComboBox(parent)
{
    reload();
    // The activated signal comes from the user's choice, not from setCurrentIndex, so follow can
    // move the selection without calling pick again.
    connect(this, &QComboBox::activated, this, [this](int i) { pick(itemText(i)); });
}

QString DriveComboBox::rootOf(const QString &folder) const
{
    return m_rootOf ? m_rootOf(folder) : QStorageInfo(folder).rootPath();
}

void DriveComboBox::pick(const QString &root)
{
    if (!m_tree)
        return;
    const QString shown = m_tree->directory();
    if (!shown.isEmpty() && rootOf(shown) == root) {
        follow();
        return;
    }
    // The volume's current folder may have gone since; then its root.
    const QString current = m_current.value(root);
    if (!current.isEmpty() && m_tree->setDirectory(current))
        return;
    // The box may already show the choice, so when the root fails too, follow puts it back on the
    // volume still shown.
    if (!m_tree->setDirectory(root))
        follow();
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
    const QString root = rootOf(m_tree->directory());
    m_current.insert(root, m_tree->directory());
    int i = findText(root);
    // A volume mounted since reload, or one reload filtered out, gets its entry here, after the
    // sorted ones.
    if (i < 0) {
        addItem(root);
        i = count() - 1;
    }
    setCurrentIndex(i);
}
