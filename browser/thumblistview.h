#pragma once
// The list of thumbnails: one control with an icon view (a QListWidget in
// icon mode) and a report view with columns (a QTreeWidget). Items keep
// their build position as image index, so item i shows picture i of the
// image list of the view.
#include <QStackedWidget>
#include <functional>

class QListWidget;
class QMimeData;
class QTreeWidget;
class QListWidgetItem;
class QTreeWidgetItem;

class ThumbListView : public QStackedWidget
{
    Q_OBJECT
public:
    enum ViewStyle { IconView, ReportView };
    explicit ThumbListView(QWidget *parent = nullptr);

    ViewStyle viewStyle() const { return m_style; }
    void setViewStyle(ViewStyle style);
    bool sorted() const { return m_sorted; }
    // Sorting by caption, without regard to case; turning it on sorts at once.
    void setSorted(bool on);
    void setIconSize(QSize size);
    QSize iconSize() const;

    void clear();
    void addItem(const QString &caption, int imageIndex, const QPixmap &picture);
    int count() const;
    // In the order shown.
    QString caption(int row) const;
    int imageIndex(int row) const;
    QPixmap picture(int row) const;
    QStringList captions() const;
    // The report view's "Size" and "Date" cells of the row.
    void setSubItems(int row, const QString &size, const QString &date);
    QStringList subItems(int row) const;

    void selectAll();
    QStringList selectedCaptions() const;
    bool isSelected(int row) const;
    void setSelected(int row, bool on);
    // Takes the row out of the list.
    void removeRow(int row);
    // Gives the item of that caption a new one (its picture stays); false
    // when no item has the caption.
    bool renameItem(const QString &oldCaption, const QString &newCaption);

    // What a drag of items from this list carries, and whether a drag's
    // data came from a list of this program.
    static QMimeData *dragData();
    static bool isOwnDrag(const QMimeData *data);

    QListWidget *iconWidget() const { return m_icons; }
    QTreeWidget *reportWidget() const { return m_report; }

signals:
    void itemDoubleClicked();
    void contextMenuAt(const QPoint &globalPos);

public:
    // Decides on a caption the user edited in place: true keeps the new
    // caption, false puts the old one back. Without a handler edits are
    // put back.
    std::function<bool(const QString &oldName, const QString &newName)> renameHandler;

private:
    void layoutGrid();
    QListWidget *m_icons;
    QTreeWidget *m_report;
    ViewStyle m_style = IconView;
    bool m_sorted = true;
    bool m_filling = false;
};
