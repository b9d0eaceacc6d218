#include "tform7.h"

#include "browser/imaging/imagecodec.h"
#include "tokbottomdlg.h"

#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QStatusBar>

void StretchedPicture::setPicture(const QImage &img)
{
    m_draw = nullptr;
    m_picture = img;
    update();
}

void StretchedPicture::setDrawing(std::function<QImage(QSize)> draw)
{
    m_draw = std::move(draw);
    m_picture = m_draw ? m_draw(size()) : QImage();
    update();
}

void StretchedPicture::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (m_draw && m_picture.size() != size())
        m_picture = m_draw(size());
}

void StretchedPicture::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Drawing into the whole rectangle ignores the picture's proportions.
    p.drawImage(rect(), m_picture);
}

TForm7::TForm7(QWidget *parent) : QWidget(parent)
{
    makeImageWindow(this, "TForm7", QString());
    Image1 = new StretchedPicture(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAccessibleName(QStringLiteral("Image"));
    StatusPanel0 = layOutWithStatusBar(this, Image1, &StatusBar1);
    resize(312, 350);
}

bool TForm7::loadPicture(const QString &name, QSize drawAt)
{
    // The class library's picture takes metafiles and icons only.
    const DecodedImage d = ImageCodec::read(name);
    const bool taken = d.ok() && (d.format == ImageFormat::Wmf || d.format == ImageFormat::Ico);
    if (!taken || d.format == ImageFormat::Ico) {
        Image1->setPicture(taken ? d.image : QImage());
        return taken;
    }
    // A metafile is drawn at the size it is shown, printed or copied at.
    const QString path = QFileInfo(name).absoluteFilePath();
    const QImage natural = d.image;
    auto draw = [path, natural](QSize at) {
        if (at.isEmpty())
            return natural;
        ImageCodec::Options o;
        o.only = ImageFormat::Wmf;
        o.scaleTo = at;
        const DecodedImage sized = ImageCodec::read(path, o);
        return sized.ok() ? sized.image : natural;
    };
    if (drawAt.isValid()) {
        Image1->setPicture(draw(drawAt));
        return true;
    }
    // The window's layout sets the control's size before it is first shown.
    if (layout())
        layout()->activate();
    Image1->setDrawing(draw);
    return true;
}
