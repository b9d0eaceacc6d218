#pragma once
// Where printed pictures go on the page, in printer pixels: the single
// picture at three times its size when that fits, and the contact sheet's
// grid of cells, rows and pages.
#include <QObject>
#include <QPrinter>
#include <QRect>
#include <QSize>

// The printer chosen in Print Set Up, owned by its window.
class OwnedPrinter : public QObject, public QPrinter
{
public:
    explicit OwnedPrinter(QObject *owner);
};

// The resolution the printer itself prints at, in dots per inch: for a
// printer of the system, the resolution chosen in its properties, else the
// highest one its driver offers; for a file (PDF), the one set on the
// printer. Where nothing says more than 72, 300.
int DeviceResolution(const QPrinter &printer);
// Sets the printer to DeviceResolution, so that sizes in printer pixels
// come out as large on every printer.
void UseDeviceResolution(QPrinter &printer);

// The rectangle of a picture printed at want from the page's top-left
// corner: want itself when it fits the page, else scaled down to fit,
// keeping its proportions.
QRect FitOnPage(QSize want, QSize page);

// The contact sheet's cells: 3 times the thumb size, a step of the cell
// plus 110 pixels across and down, a new row when a cell's right edge
// passes the page width, a new page when its bottom plus 200 passes the
// page height. A page is started only when a cell goes on it.
class ContactSheet
{
public:
    ContactSheet(QSize thumb, QSize page);

    struct Place
    {
        QRect cell;
        QPoint caption; // top-left corner of the caption
        bool newPage = false; // start a new page before this cell
    };
    Place next();

private:
    int m_w, m_h;
    QSize m_page;
    int m_left = 0, m_top = 0;
    bool m_pageBreak = false;
};
