/*
 * Works out page positions only and draws nothing. The sheet keeps a running corner, so each
 * next() returns the current cell and then prepares the one after it.
 */
#include "printsheet.h"

QRect FitOnPage(QSize want, QSize page)
{
    if (want.isEmpty() || page.isEmpty())
        return QRect();
    if (want.width() <= page.width() && want.height() <= page.height())
        return QRect(QPoint(0, 0), want);
    // A 3000 x 1500 picture on a 2000 x 2000 page becomes 2000 x 1000.
    return QRect(QPoint(0, 0), want.scaled(page, Qt::KeepAspectRatio));
}

ContactSheet::ContactSheet(QSize thumb, QSize page)
    : m_w(3 * thumb.width()), m_h(3 * thumb.height()), m_page(page)
{
}

ContactSheet::Place ContactSheet::next()
{
    Place p;
    p.cell = QRect(m_left, m_top, m_w, m_h);
    p.caption = QPoint(m_left, m_top + m_h + 10);
    p.newPage = m_pageBreak;
    m_pageBreak = false;
    // The edges as the grid counts them: right and bottom lie just past the
    // cell.
    m_left += m_w + 110;
    if (m_left + m_w > m_page.width()) {
        m_top += m_h + 110;
        m_left = 0;
    }
    // Checked after the row wrap, since that moves m_top; the break is reported with the following
    // cell.
    if (m_top + m_h + 200 > m_page.height()) {
        m_left = 0;
        m_top = 0;
        m_pageBreak = true;
    }
    return p;
}
