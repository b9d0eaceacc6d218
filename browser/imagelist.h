#pragma once
// A list of equally sized pictures that list items show by index.
#include <QList>
#include <QPixmap>
#include <QSize>

class ImageList
{
public:
    QSize size() const { return m_size; }
    int width() const { return m_size.width(); }
    int height() const { return m_size.height(); }
    // A change of size empties the list, as the pictures no longer fit.
    void setSize(QSize size)
    {
        if (size != m_size)
            m_images.clear();
        m_size = size;
    }
    void clear() { m_images.clear(); }
    int count() const { return int(m_images.size()); }
    // Adds the picture stretched to the list's size; returns its index.
    int add(const QPixmap &picture)
    {
        m_images.append(picture.size() == m_size ? picture
                                                 : picture.scaled(m_size, Qt::IgnoreAspectRatio,
                                                                  Qt::SmoothTransformation));
        return count() - 1;
    }
    QPixmap at(int i) const { return i >= 0 && i < count() ? m_images.at(i) : QPixmap(); }

private:
    QSize m_size {32, 32};
    QList<QPixmap> m_images;
};
