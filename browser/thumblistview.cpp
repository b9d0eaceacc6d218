/*
 * Keeps two item widgets in a stack and fills only the one of the current style. The row methods
 * read that same widget, except the sub items, which belong to the report. Items carry their image
 * index and last accepted caption as hidden data. The itemChanged handlers compare that caption
 * with the shown text to spot an edit by the user, ask renameHandler, then keep or undo it.
 * m_filling mutes them while the code itself changes items.
 */
#include "thumblistview.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QListWidget>
#include <QMimeData>
#include <QTreeWidget>

namespace {

// The picture's place in the image list. It stays with the item when sorting or a removal changes
// the item's row.
constexpr int kImageIndexRole = Qt::UserRole + 1;
// The last accepted caption. While an edit in place is being decided it still holds the old name,
// which is what lets a refused edit be put back.
constexpr int kCaptionRole = Qt::UserRole + 2;

class IconItem : public QListWidgetItem
{
public:
    using QListWidgetItem::QListWidgetItem;
    // Ignoring case puts "a.jpg" before "B.jpg"; a comparison by character code would put the
    // capitals first.
    bool operator<(const QListWidgetItem &other) const override
    {
        return text().compare(other.text(), Qt::CaseInsensitive) < 0;
    }
};

class ReportItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Compares the caption column whatever column the tree sorts by, so both views give the same
    // order.
    bool operator<(const QTreeWidgetItem &other) const override
    {
        return text(0).compare(other.text(0), Qt::CaseInsensitive) < 0;
    }
};

// A drag of thumbnails names this program's process only: the drop copies
// the list's selection, so no other program may take it for a list of
// files, and no other copy of the browser for its own.
const QString kDragFormat = QStringLiteral("application/x-pixoria-thumbnails");

class IconList : public QListWidget
{
public:
    using QListWidget::QListWidget;
    QStringList mimeTypes() const override { return {kDragFormat}; }
    QMimeData *mimeData(const QList<QListWidgetItem *> &) const override
    {
        return ThumbListView::dragData();
    }
};

class ReportList : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;
    QStringList mimeTypes() const override { return {kDragFormat}; }
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &) const override
    {
        return ThumbListView::dragData();
    }
};

} // namespace

// The payload is the process id as decimal text, such as "4711". The caller gets ownership of the
// new object.
QMimeData *ThumbListView::dragData()
{
    auto *d = new QMimeData;
    d->setData(kDragFormat, QByteArray::number(QCoreApplication::applicationPid()));
    return d;
}

// Data that lacks the format yields an empty array, which cannot equal the digits of an id, so
// foreign drags are refused just as null is.
bool ThumbListView::isOwnDrag(const QMimeData *data)
{
    return data
        && data->data(kDragFormat) == QByteArray::number(QCoreApplication::applicationPid());
}

ThumbListView::ThumbListView(QWidget *parent) : QStackedWidget(parent)
{
    m_icons = new IconList(this);
    m_icons->setObjectName(QStringLiteral("IconView"));
    m_icons->setViewMode(QListView::IconMode);
    m_icons->setResizeMode(QListView::Adjust);
    m_icons->setMovement(QListView::Static);
    m_icons->setWrapping(true);
    m_icons->setWordWrap(true);
    m_icons->setUniformItemSizes(true);
    m_icons->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Has to come after setMovement, because choosing Static movement turns dragging off.
    m_icons->setDragEnabled(true);
    m_icons->setDefaultDropAction(Qt::CopyAction);
    m_icons->setEditTriggers(QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::SelectedClicked);
    // Starts out sorted to agree with the initial value of m_sorted.
    m_icons->setSortingEnabled(true);
    m_icons->setContextMenuPolicy(Qt::CustomContextMenu);

    m_report = new ReportList(this);
    m_report->setObjectName(QStringLiteral("ReportView"));
    m_report->setColumnCount(3);
    m_report->setHeaderLabels(
        {QStringLiteral("File Name"), QStringLiteral("Size"), QStringLiteral("Date")});
    m_report->header()->resizeSection(0, 160);
    m_report->header()->resizeSection(1, 80);
    m_report->header()->resizeSection(2, 60);
    m_report->setRootIsDecorated(false);
    m_report->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_report->setDragEnabled(true);
    m_report->setDefaultDropAction(Qt::CopyAction);
    m_report->setEditTriggers(QAbstractItemView::EditKeyPressed
                              | QAbstractItemView::SelectedClicked);
    m_report->setSortingEnabled(true);
    // Makes the caption the sort column, by which items added later are put in place.
    m_report->sortByColumn(0, Qt::AscendingOrder);
    // Column headers do not sort, so they show no sort arrow either.
    m_report->header()->setSectionsClickable(false);
    m_report->header()->setSortIndicatorShown(false);
    m_report->setContextMenuPolicy(Qt::CustomContextMenu);

    addWidget(m_icons);
    addWidget(m_report);
    setIconSize(QSize(70, 70));

    connect(m_icons, &QListWidget::itemDoubleClicked, this, &ThumbListView::itemDoubleClicked);
    connect(m_report, &QTreeWidget::itemDoubleClicked, this, &ThumbListView::itemDoubleClicked);
    connect(m_icons, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { emit contextMenuAt(m_icons->viewport()->mapToGlobal(p)); });
    // The position comes in viewport coordinates. Mapping it through the tree itself would shift
    // the menu by the height of the header.
    connect(m_report, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { emit contextMenuAt(m_report->viewport()->mapToGlobal(p)); });
    // After an edit of "a.jpg" to "b.jpg" the text is new but the stored caption is still "a.jpg",
    // so the handler is asked about that pair. Yes stores "b.jpg" as the caption, no sets the text
    // back. Changes that leave the text alone, such as a new icon, stop at the comparison.
    connect(m_icons, &QListWidget::itemChanged, this, [this](QListWidgetItem *it) {
        const QString old = it->data(kCaptionRole).toString();
        if (m_filling || it->text() == old)
            return;
        // The item is used again after this call, so the handler must not delete it.
        const bool keep = renameHandler && renameHandler(old, it->text());
        m_filling = true;
        if (keep)
            it->setData(kCaptionRole, it->text());
        else
            it->setText(old);
        m_filling = false;
    });
    connect(m_report, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *it, int column) {
        const QString old = it->data(0, kCaptionRole).toString();
        // Only the caption column can be a rename; changes to the size and date cells end here.
        if (m_filling || column != 0 || it->text(0) == old)
            return;
        const bool keep = renameHandler && renameHandler(old, it->text(0));
        m_filling = true;
        if (keep)
            it->setData(0, kCaptionRole, it->text(0));
        else
            it->setText(0, old);
        m_filling = false;
    });
}

// Items are not carried over: each widget keeps what was added while its style was current. After
// a change of style the list has to be filled again for the rows to match.
void ThumbListView::setViewStyle(ViewStyle style)
{
    m_style = style;
    setCurrentWidget(style == IconView ? static_cast<QWidget *>(m_icons) : m_report);
}

// Turning sorting off leaves the items in their present order, and later ones are appended in the
// order they are added.
void ThumbListView::setSorted(bool on)
{
    m_sorted = on;
    m_icons->setSortingEnabled(on);
    m_report->setSortingEnabled(on);
    // Enabling sorting on the tree also makes its header clickable and shows the arrow, so both
    // are switched off again after it.
    m_report->header()->setSectionsClickable(false);
    m_report->header()->setSortIndicatorShown(false);
    if (on) {
        m_icons->sortItems(Qt::AscendingOrder);
        m_report->sortByColumn(0, Qt::AscendingOrder);
    }
}

void ThumbListView::setIconSize(QSize size)
{
    m_icons->setIconSize(size);
    m_report->setIconSize(size);
    layoutGrid();
}

QSize ThumbListView::iconSize() const
{
    return m_style == IconView ? m_icons->iconSize() : m_report->iconSize();
}

void ThumbListView::layoutGrid()
{
    // Room for the cell and two lines of caption, so that icons line up.
    const QSize s = m_icons->iconSize();
    const QFontMetrics fm(m_icons->font());
    // With 70 x 70 icons and a font 16 high the grid is 70 + 24 = 94 wide and 70 + 32 + 12 = 114
    // high. Icons narrower than 64 still get 88, which leaves the caption some width.
    m_icons->setGridSize(QSize(std::max(s.width(), 64) + 24, s.height() + 2 * fm.height() + 12));
}

// Empties both widgets, since the one not shown may still hold items from before a change of
// style.
void ThumbListView::clear()
{
    m_icons->clear();
    m_report->clear();
}

// Adds to the current style's widget only. With sorting on, the item lands at its sorted place, so
// its row may differ from imageIndex; callers must look the index up and not assume the two agree.
void ThumbListView::addItem(const QString &caption, int imageIndex, const QPixmap &picture)
{
    m_filling = true;
    const Qt::ItemFlags flags
        = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
    if (m_style == IconView) {
        auto *it = new IconItem(QIcon(picture), caption);
        it->setFlags(flags);
        it->setData(kImageIndexRole, imageIndex);
        it->setData(kCaptionRole, caption);
        m_icons->addItem(it);
    } else {
        auto *it = new ReportItem(QStringList {caption});
        it->setFlags(flags);
        it->setIcon(0, QIcon(picture));
        it->setData(0, kImageIndexRole, imageIndex);
        it->setData(0, kCaptionRole, caption);
        m_report->addTopLevelItem(it);
    }
    m_filling = false;
}

int ThumbListView::count() const
{
    return m_style == IconView ? m_icons->count() : m_report->topLevelItemCount();
}

// A row out of range gives an empty string, as the widgets return null for it.
QString ThumbListView::caption(int row) const
{
    if (m_style == IconView) {
        const QListWidgetItem *it = m_icons->item(row);
        return it ? it->text() : QString();
    }
    const QTreeWidgetItem *it = m_report->topLevelItem(row);
    return it ? it->text(0) : QString();
}

// Returns -1 for a row out of range, which cannot be confused with the first picture's index 0.
int ThumbListView::imageIndex(int row) const
{
    if (m_style == IconView) {
        const QListWidgetItem *it = m_icons->item(row);
        return it ? it->data(kImageIndexRole).toInt() : -1;
    }
    const QTreeWidgetItem *it = m_report->topLevelItem(row);
    return it ? it->data(0, kImageIndexRole).toInt() : -1;
}

QPixmap ThumbListView::picture(int row) const
{
    QIcon icon;
    if (m_style == IconView) {
        if (const QListWidgetItem *it = m_icons->item(row))
            icon = it->icon();
    } else if (const QTreeWidgetItem *it = m_report->topLevelItem(row)) {
        icon = it->icon(0);
    }
    // Asks for the size the icon was built with, so the stored picture comes back and not one
    // fitted to the view's icon size. An item without a picture has no sizes and gives a null
    // pixmap.
    const QList<QSize> sizes = icon.availableSizes();
    return sizes.isEmpty() ? QPixmap() : icon.pixmap(sizes.first());
}

QStringList ThumbListView::captions() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << caption(i);
    return out;
}

// Goes to the report whatever the style; a row the report does not have is ignored. Columns 1 and
// 2 are not sorted by, so the row stays where it is between the two calls.
void ThumbListView::setSubItems(int row, const QString &size, const QString &date)
{
    if (QTreeWidgetItem *it = m_report->topLevelItem(row)) {
        m_filling = true;
        it->setText(1, size);
        it->setText(2, date);
        m_filling = false;
    }
}

QStringList ThumbListView::subItems(int row) const
{
    const QTreeWidgetItem *it = m_report->topLevelItem(row);
    return it ? QStringList {it->text(1), it->text(2)} : QStringList();
}

void ThumbListView::selectAll()
{
    if (m_style == IconView)
        m_icons->selectAll();
    else
        m_report->selectAll();
}

QStringList ThumbListView::selectedCaptions() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i) {
        const bool sel = m_style == IconView ? m_icons->item(i)->isSelected()
                                             : m_report->topLevelItem(i)->isSelected();
        if (sel)
            out << caption(i);
    }
    return out;
}

bool ThumbListView::isSelected(int row) const
{
    if (m_style == IconView) {
        const QListWidgetItem *it = m_icons->item(row);
        return it && it->isSelected();
    }
    const QTreeWidgetItem *it = m_report->topLevelItem(row);
    return it && it->isSelected();
}

void ThumbListView::setSelected(int row, bool on)
{
    if (m_style == IconView) {
        if (QListWidgetItem *it = m_icons->item(row))
            it->setSelected(on);
    } else if (QTreeWidgetItem *it = m_report->topLevelItem(row)) {
        it->setSelected(on);
    }
}

// Taking an item out passes its ownership here, hence the delete; a row out of range gives null,
// which delete accepts. The image indexes of the remaining items are not renumbered.
void ThumbListView::removeRow(int row)
{
    if (m_style == IconView)
        delete m_icons->takeItem(row);
    else
        delete m_report->takeTopLevelItem(row);
}

bool ThumbListView::renameItem(const QString &oldCaption, const QString &newCaption)
{
    // The position in captions() is the row. The match is exact, including case, and the first of
    // several equal captions wins.
    const int row = int(captions().indexOf(oldCaption));
    if (row < 0)
        return false;
    m_filling = true;
    if (m_style == IconView) {
        // Held by pointer because setting the text can move the item when sorting is on, after
        // which row may mean another item.
        QListWidgetItem *it = m_icons->item(row);
        it->setText(newCaption);
        // Text and stored caption must change together, or the next change of the item would look
        // like an edit by the user.
        it->setData(kCaptionRole, newCaption);
    } else {
        QTreeWidgetItem *it = m_report->topLevelItem(row);
        it->setText(0, newCaption);
        it->setData(0, kCaptionRole, newCaption);
    }
    m_filling = false;
    return true;
}
