/*
 * Draws the toolbar pictures and the logo with painter calls on a grid of 32 by 32 units.
 * drawPicture has a case for each picture and shares a few shape helpers between them; render
 * scales the grid to a pixel size, toolbarIcon gathers several sizes into one icon, and
 * productLogo sets one picture beside the name. Pen and brush stay set on the painter until
 * changed, so the order of calls within a case matters.
 */
#include "toolbaricons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kInk(40, 40, 48);
const QColor kPaper(250, 250, 244);
const QColor kGreen(30, 140, 60);
const QColor kRed(200, 40, 40);
const QColor kBlue(40, 90, 180);
const QColor kAmber(230, 170, 40);

QPen pen(const QColor &c, qreal w = 1.6)
{
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A telephone handset lying across the box (x, y, w, h).
void handset(QPainter &p, const QRectF &r, const QColor &fill)
{
    QPainterPath path;
    const qreal x = r.x(), y = r.y(), w = r.width(), h = r.height();
    path.moveTo(x, y + h * 0.35);
    // The back of the handset. Its control points lie above the box, at -0.05 of the height, but
    // the curve only leans towards them: its top is at 0.25 * 0.35 - 0.75 * 0.05 = 0.05, still
    // inside.
    path.cubicTo(x + w * 0.1, y - h * 0.05, x + w * 0.9, y - h * 0.05, x + w, y + h * 0.35);
    path.lineTo(x + w * 0.78, y + h * 0.6);
    path.lineTo(x + w * 0.66, y + h * 0.42);
    path.cubicTo(x + w * 0.55, y + h * 0.34, x + w * 0.45, y + h * 0.34, x + w * 0.34,
                 y + h * 0.42);
    path.lineTo(x + w * 0.22, y + h * 0.6);
    path.closeSubpath();
    p.setPen(pen(kInk, 1.2));
    p.setBrush(fill);
    p.drawPath(path);
}

void page(QPainter &p, const QRectF &r)
{
    p.setPen(pen(kInk, 1.2));
    p.setBrush(kPaper);
    p.drawRect(r);
}

void sliders(QPainter &p, qreal x, qreal y)
{
    p.setPen(pen(kInk, 1.2));
    for (int i = 0; i < 3; ++i) {
        const qreal cy = y + i * 5;
        p.drawLine(QPointF(x, cy), QPointF(x + 12, cy));
        p.setBrush(kAmber);
        // Each knob sits 4 units further right than the one above and is centred on its track.
        // Called with y = 20, the tracks lie at 20, 25 and 30 and the last knob ends at 32, the
        // edge of the grid.
        p.drawRect(QRectF(x + 2 + i * 4, cy - 2, 3, 4));
    }
}

void drawPicture(QPainter &p, ToolbarPicture picture)
{
    p.setRenderHint(QPainter::Antialiasing);
    // There is no default case, so a compiler can warn when a new ToolbarPicture value has no
    // drawing here.
    switch (picture) {
    case ToolbarPicture::EditScript:
        // A call-flow: one node branching to two.
        p.setPen(pen(kInk));
        // The lines end on the box edges, at 11 and 20, and are drawn first so that the boxes
        // cover their round ends.
        p.drawLine(QPointF(16, 11), QPointF(8, 20));
        p.drawLine(QPointF(16, 11), QPointF(24, 20));
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(10, 3, 12, 8), 2, 2);
        p.setBrush(kAmber);
        p.drawRoundedRect(QRectF(2, 20, 12, 8), 2, 2);
        p.drawRoundedRect(QRectF(18, 20, 12, 8), 2, 2);
        break;
    case ToolbarPicture::Mailboxes:
        p.setPen(pen(kInk, 1.2));
        p.setBrush(QColor(90, 120, 200));
        p.drawRoundedRect(QRectF(4, 10, 24, 16), 3, 3);
        p.setBrush(kPaper);
        // Drawn after the box, so the letter covers its top edge and stands 4 units out of it. The
        // two lines below meet at x = 15, the middle of the letter, as its flap.
        p.drawRect(QRectF(8, 6, 14, 10));
        p.drawLine(QPointF(8, 6), QPointF(15, 12));
        p.drawLine(QPointF(22, 6), QPointF(15, 12));
        p.setPen(pen(kRed, 2));
        p.drawLine(QPointF(26, 4), QPointF(26, 12));
        p.setBrush(kRed);
        p.drawRect(QRectF(26, 4, 4, 3));
        break;
    case ToolbarPicture::AnswerCalls:
        handset(p, QRectF(3, 6, 26, 14), kGreen);
        p.setPen(pen(kInk, 1.2));
        p.setBrush(QColor(200, 200, 200));
        p.drawRoundedRect(QRectF(7, 18, 18, 10), 2, 2);
        p.setPen(pen(kGreen, 1.6));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so
        // both arcs cover the upper right quarter. Their boxes share the centre (26, 5).
        p.drawArc(QRectF(22, 1, 8, 8), 0, 90 * 16);
        p.drawArc(QRectF(19, -2, 14, 14), 0, 90 * 16);
        break;
    case ToolbarPicture::Properties: {
        // A cog wheel.
        p.setPen(pen(kInk, 1.2));
        p.setBrush(QColor(150, 150, 160));
        // With the origin in the middle, rotate turns each tooth around the wheel's centre. Eight
        // turns of 45 degrees make a full circle.
        p.translate(16, 16);
        for (int i = 0; i < 8; ++i) {
            p.drawRect(QRectF(-2.5, -13, 5, 6));
            p.rotate(45);
        }
        // The teeth reach from 13 to 7 units from the centre, so this disc of radius 9 must come
        // after them to hide their inner ends.
        p.drawEllipse(QPointF(0, 0), 9, 9);
        p.setBrush(kPaper);
        p.drawEllipse(QPointF(0, 0), 3.5, 3.5);
        // This clears the scale set by the caller as well as the move to the centre, so any
        // further grid drawing has to come before it.
        p.resetTransform();
        break;
    }
    case ToolbarPicture::SystemMessages: {
        // A loudspeaker with sound, and a record mark.
        QPolygonF speaker;
        speaker << QPointF(3, 12) << QPointF(8, 12) << QPointF(15, 6) << QPointF(15, 26)
                << QPointF(8, 20) << QPointF(3, 20);
        p.setPen(pen(kInk, 1.2));
        p.setBrush(QColor(90, 90, 100));
        p.drawPolygon(speaker);
        p.setPen(pen(kBlue, 1.6));
        p.setBrush(Qt::NoBrush);
        // From 60 degrees below three o'clock to 60 above it, so the waves open to the right. Both
        // arcs are centred on y = 16, the middle of the speaker.
        p.drawArc(QRectF(12, 10, 8, 12), -60 * 16, 120 * 16);
        p.drawArc(QRectF(12, 6, 14, 20), -60 * 16, 120 * 16);
        p.setPen(pen(kInk, 1));
        p.setBrush(kRed);
        p.drawEllipse(QPointF(26, 25), 4, 4);
        break;
    }
    case ToolbarPicture::RecordOptions:
        p.setPen(pen(kInk, 1));
        p.setBrush(kRed);
        p.drawEllipse(QPointF(11, 11), 8, 8);
        sliders(p, 16, 20);
        break;
    case ToolbarPicture::PlayOptions: {
        QPolygonF tri;
        tri << QPointF(4, 3) << QPointF(19, 11) << QPointF(4, 19);
        p.setPen(pen(kInk, 1));
        p.setBrush(kGreen);
        p.drawPolygon(tri);
        sliders(p, 16, 20);
        break;
    }
    case ToolbarPicture::LogFiles:
        page(p, QRectF(6, 3, 20, 26));
        p.setPen(pen(kBlue, 1.2));
        // Odd lines stop at 19 and even ones at 23, for the ragged edge of text. The last lies at
        // 8 + 5 * 3.5 = 25.5, inside the page, which ends at 29.
        for (int i = 0; i < 6; ++i)
            p.drawLine(QPointF(9, 8 + i * 3.5), QPointF(i % 2 ? 19 : 23, 8 + i * 3.5));
        p.setPen(pen(kInk, 2));
        p.drawLine(QPointF(20, 27), QPointF(29, 14));
        break;
    case ToolbarPicture::Hardware:
        // A modem with its lights and a line jack.
        p.setPen(pen(kInk, 1.2));
        p.setBrush(QColor(190, 190, 195));
        p.drawRoundedRect(QRectF(2, 12, 28, 12), 2, 2);
        p.setBrush(kGreen);
        for (int i = 0; i < 4; ++i)
            p.drawEllipse(QPointF(7 + i * 5, 18), 1.6, 1.6);
        p.setPen(pen(kInk, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(24, 12), QPointF(24, 7));
        // The quarter from the top, (28, 2), to the left, (24, 7), where the line just drawn ends,
        // so the two join into one cable.
        p.drawArc(QRectF(24, 2, 8, 10), 90 * 16, 90 * 16);
        break;
    case ToolbarPicture::CallerId: {
        p.setPen(pen(kInk, 1.2));
        p.setBrush(QColor(230, 230, 215));
        p.drawRoundedRect(QRectF(2, 4, 28, 16), 2, 2);
        QFont f = p.font();
        // The size is scaled with the painter like the shapes, so the text keeps its share of the
        // frame: 10 becomes 20 pixels in a 64-pixel picture.
        f.setPixelSize(10);
        f.setBold(true);
        p.setFont(f);
        p.setPen(kBlue);
        p.drawText(QRectF(2, 4, 28, 16), Qt::AlignCenter, QStringLiteral("ID#"));
        handset(p, QRectF(6, 21, 20, 9), kInk);
        break;
    }
    case ToolbarPicture::ChannelVectors:
        // One line branching into three routes.
        p.setPen(pen(kInk, 2));
        p.drawLine(QPointF(3, 16), QPointF(12, 16));
        p.drawLine(QPointF(12, 16), QPointF(26, 5));
        p.drawLine(QPointF(12, 16), QPointF(27, 16));
        p.drawLine(QPointF(12, 16), QPointF(26, 27));
        p.setBrush(kBlue);
        p.setPen(pen(kBlue, 1));
        // The dots come last to cover the line ends, which lie at most 2.24 units from the dot
        // centres, within the radius of 2.5.
        for (const QPointF &tip : {QPointF(28, 4), QPointF(29, 16), QPointF(28, 28)})
            p.drawEllipse(tip, 2.5, 2.5);
        break;
    case ToolbarPicture::Exit: {
        // An open door with an arrow leaving it.
        p.setPen(pen(kInk, 1.2));
        p.setBrush(QColor(160, 110, 60));
        p.drawRect(QRectF(4, 3, 14, 26));
        p.setBrush(kPaper);
        p.drawEllipse(QPointF(15, 16), 1.2, 1.2);
        p.setPen(pen(kRed, 2.4));
        p.drawLine(QPointF(14, 16), QPointF(29, 16));
        p.drawLine(QPointF(29, 16), QPointF(24, 11));
        p.drawLine(QPointF(29, 16), QPointF(24, 21));
        break;
    }
    }
}

QPixmap render(ToolbarPicture picture, int size)
{
    QPixmap pm(size, size);
    // A new pixmap's contents are undefined, so without this the unpainted parts could show stray
    // pixels.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // The 32.0 forces a floating-point division: 24 gives 0.75, where whole numbers would give 0.
    p.scale(size / 32.0, size / 32.0);
    drawPicture(p, picture);
    return pm;
}

} // namespace

QIcon toolbarIcon(ToolbarPicture picture)
{
    QIcon icon;
    // Each size is drawn from the shapes, so QIcon can pick a fitting one rather than shrink a
    // single large bitmap.
    for (int size : {16, 24, 32, 48, 64})
        icon.addPixmap(render(picture, size));
    return icon;
}

QPixmap productLogo(int width, int height)
{
    QPixmap pm(width, height);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Leaves 2 pixels above and below in a low logo and stops growing at 40. A height of 60 gives
    // side 40, a top offset of 10 and a scale of 1.25.
    const qreal side = qMin(height - 4, 40);
    p.save();
    p.translate(4, (height - side) / 2);
    p.scale(side / 32.0, side / 32.0);
    drawPicture(p, ToolbarPicture::AnswerCalls);
    // Without this the name would be moved and scaled along with the picture.
    p.restore();
    QFont f = p.font();
    f.setPixelSize(int(height * 0.55));
    f.setBold(true);
    f.setItalic(true);
    p.setFont(f);
    p.setPen(kBlue);
    // The picture spans 4 to side + 4, so starting at side + 12 leaves a gap of 8 pixels.
    p.drawText(QRectF(side + 12, 0, width - side - 12, height), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Callora"));
    return pm;
}
