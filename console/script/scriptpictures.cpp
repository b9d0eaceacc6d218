/*
 * Paints the picture buttons with QPainter on a transparent square pixmap, from a small set of
 * signs such as a speaker, a sheet of paper or an arrow. FunctionPicture and ButtonPicture each
 * take a fresh pixmap from blank(), pick a case by button number or face, and place signs and
 * plain shapes on it; what is drawn later lies on top. Each sign sets its own pen and brush and
 * leaves them changed, so code that draws after one must set what it needs. Positions mix
 * fractions of the side with fixed pixels, so a new kPictureSize means going through the cases.
 */
#include "scriptpictures.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
const QColor kInk(40, 40, 40);
const QColor kPaper(250, 250, 245);
const QColor kBlue(30, 90, 190);
const QColor kRed(200, 30, 30);
const QColor kGreen(30, 140, 60);
const QColor kYellow(240, 200, 40);

// Replaces the whole pen but leaves the brush alone. The round cap also shapes single points:
// drawPoint in the Paging face gives a round dot as wide as the pen.
void pen(QPainter &p, const QColor &c, qreal w = 2)
{
    p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// x and y are the top left corner of a square of side s. The body takes the left 0.55 of it and
// the waves reach to 0.95, so without waves the right part is free for a second sign.
void speaker(QPainter &p, qreal x, qreal y, qreal s, bool waves = true)
{
    QPainterPath body;
    body.moveTo(x, y + 0.35 * s);
    body.lineTo(x + 0.25 * s, y + 0.35 * s);
    body.lineTo(x + 0.55 * s, y + 0.1 * s);
    body.lineTo(x + 0.55 * s, y + 0.9 * s);
    body.lineTo(x + 0.25 * s, y + 0.65 * s);
    body.lineTo(x, y + 0.65 * s);
    body.closeSubpath();
    pen(p, kInk, 1.5);
    p.setBrush(kBlue);
    p.drawPath(body);
    if (waves) {
        p.setBrush(Qt::NoBrush);
        pen(p, kInk, 1.5);
        // drawArc counts in sixteenths of a degree, counterclockwise from three o'clock: starting
        // at -60 and spanning 120 degrees makes the wave bulge to the right.
        p.drawArc(QRectF(x + 0.45 * s, y + 0.3 * s, 0.3 * s, 0.4 * s), -60 * 16, 120 * 16);
        p.drawArc(QRectF(x + 0.4 * s, y + 0.15 * s, 0.55 * s, 0.7 * s), -60 * 16, 120 * 16);
    }
}

void page(QPainter &p, qreal x, qreal y, qreal w, qreal h)
{
    pen(p, kInk, 1.5);
    p.setBrush(kPaper);
    QPainterPath sheet;
    sheet.moveTo(x, y);
    sheet.lineTo(x + w * 0.7, y);
    // The cut corner takes 0.3 of the width both across and down, so it stays at 45 degrees
    // whatever the height.
    sheet.lineTo(x + w, y + w * 0.3);
    sheet.lineTo(x + w, y + h);
    sheet.lineTo(x, y + h);
    sheet.closeSubpath();
    p.drawPath(sheet);
    pen(p, kInk, 1);
    // Text lines start at 0.35 of the height and stop 2 pixels short of the lower edge. A sheet
    // 17.6 high gets three, at 6.16, 9.33 and 12.5, since the next at 15.66 is past the limit of
    // 15.6; one 25.6 high gets four.
    for (qreal ly = y + h * 0.35; ly < y + h - 2; ly += h * 0.18)
        p.drawLine(QPointF(x + 3, ly), QPointF(x + w - 3, ly));
}

void arrow(QPainter &p, QPointF from, QPointF to, const QColor &c)
{
    pen(p, c, 2.5);
    p.drawLine(from, to);
    // d is the direction as a unit vector and n is d turned by a right angle. The lower bound of 1
    // keeps the division defined when both ends are the same point; the head then shrinks to
    // nothing.
    const QPointF d = (to - from) / std::max(1.0, std::hypot((to - from).x(), (to - from).y()));
    const QPointF n(-d.y(), d.x());
    p.setBrush(c);
    // The head's tip lies 2 pixels beyond the end point and its base 5 before it, 4 to each side,
    // so callers must leave room past the end they give.
    p.drawPolygon(QPolygonF {to + d * 2, to - d * 5 + n * 4, to - d * 5 - n * 4});
}

void circularArrow(QPainter &p, QRectF r, const QColor &c)
{
    pen(p, c, 2.5);
    p.setBrush(Qt::NoBrush);
    // Runs counterclockwise from twelve o'clock through nine and six to three, which leaves the
    // upper right quarter open for the head at the top, pointing right.
    p.drawArc(r, 90 * 16, 270 * 16);
    const QPointF tip(r.center().x(), r.top());
    p.setBrush(c);
    // A thin pen for the head, as the 2.5 pixel pen of the arc would swell and blunt its small
    // triangle.
    pen(p, c, 1);
    p.drawPolygon(QPolygonF {tip + QPointF(5, 0), tip + QPointF(-1, -4), tip + QPointF(-1, 4)});
}

void mailbox(QPainter &p, qreal x, qreal y, qreal s)
{
    pen(p, kInk, 1.5);
    p.setBrush(kBlue);
    QPainterPath box;
    box.moveTo(x, y + s * 0.35);
    // QPainterPath counts in whole degrees, unlike drawArc. The negative sweep goes clockwise from
    // the left end over the top, ending at 0.7 of the side; a positive one would hang the arch
    // downwards.
    box.arcTo(QRectF(x, y, s * 0.7, s * 0.7), 180, -180);
    box.lineTo(x + s, y + s * 0.35);
    box.lineTo(x + s, y + s * 0.9);
    box.lineTo(x, y + s * 0.9);
    box.closeSubpath();
    p.drawPath(box);
    p.setBrush(kRed);
    p.drawRect(QRectF(x + s * 0.75, y + s * 0.05, s * 0.08, s * 0.3));
    p.drawRect(QRectF(x + s * 0.75, y + s * 0.05, s * 0.22, s * 0.12));
}

void key(QPainter &p, qreal x, qreal y, qreal s)
{
    pen(p, kInk, 1.5);
    p.setBrush(kYellow);
    p.drawEllipse(QRectF(x, y + s * 0.3, s * 0.4, s * 0.4));
    p.drawRect(QRectF(x + s * 0.38, y + s * 0.44, s * 0.6, s * 0.12));
    p.drawRect(QRectF(x + s * 0.75, y + s * 0.56, s * 0.08, s * 0.16));
    p.drawRect(QRectF(x + s * 0.88, y + s * 0.56, s * 0.08, s * 0.2));
    // The hole is painted in the paper colour over the finished bow, so it does not show the
    // button behind it and has to come last.
    p.setBrush(kPaper);
    p.drawEllipse(QRectF(x + s * 0.1, y + s * 0.42, s * 0.14, s * 0.16));
}

void handset(QPainter &p, qreal x, qreal y, qreal s)
{
    pen(p, kInk, 1.5);
    p.setBrush(kInk);
    QPainterPath h;
    h.moveTo(x, y + s * 0.55);
    // The outline goes left to right along the outer curve and comes back along the flatter inner
    // one; the straight pieces between them form the two ends of the handset.
    h.cubicTo(x + s * 0.3, y + s * 0.2, x + s * 0.7, y + s * 0.2, x + s, y + s * 0.55);
    h.lineTo(x + s * 0.8, y + s * 0.7);
    h.lineTo(x + s * 0.68, y + s * 0.5);
    h.cubicTo(x + s * 0.55, y + s * 0.42, x + s * 0.45, y + s * 0.42, x + s * 0.32, y + s * 0.5);
    h.lineTo(x + s * 0.2, y + s * 0.7);
    h.closeSubpath();
    p.drawPath(h);
}

void person(QPainter &p, qreal x, qreal y, qreal s, const QColor &c)
{
    pen(p, kInk, 1);
    p.setBrush(c);
    p.drawEllipse(QRectF(x + s * 0.3, y, s * 0.4, s * 0.4));
    // Only the upper half of the ellipse is drawn, as the shoulders, so the figure ends at 0.9 of
    // s although the rectangle reaches to 1.35.
    p.drawPie(QRectF(x, y + s * 0.45, s, s * 0.9), 0, 180 * 16);
}

// The numbers are the function chooser's button indexes. The vector picker numbers its buttons
// differently: 0 is Voice Mailbox there and "not used" here. A number without a case paints
// nothing and leaves the picture transparent.
void drawFunction(QPainter &p, int button)
{
    const qreal S = kPictureSize;
    switch (button) {
    case 0: // not used
        pen(p, kRed, 3);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(5, 5, S - 10, S - 10));
        p.drawLine(QPointF(9, S - 9), QPointF(S - 9, 9));
        break;
    case 1: // hang up
        handset(p, 3, 4, S - 6);
        arrow(p, QPointF(S / 2, S * 0.55), QPointF(S / 2, S - 3), kRed);
        break;
    case 2: // voice mailbox
        mailbox(p, 3, 5, S - 6);
        break;
    case 3: // play message
        speaker(p, 3, 4, S - 6);
        break;
    case 4: // replace message
        // At 0.6 of the side and without waves the speaker leaves the lower right corner to the
        // circular arrow.
        speaker(p, 1, 1, S * 0.6, false);
        circularArrow(p, QRectF(S * 0.5, S * 0.5, S * 0.4, S * 0.4), kGreen);
        break;
    case 5: // send fax
        page(p, 3, 3, S * 0.55, S * 0.8);
        arrow(p, QPointF(S * 0.5, S * 0.6), QPointF(S - 3, S * 0.6), kGreen);
        break;
    case 6: // replace fax
        page(p, 2, 2, S * 0.5, S * 0.7);
        circularArrow(p, QRectF(S * 0.5, S * 0.5, S * 0.4, S * 0.4), kGreen);
        break;
    case 7: // fax on demand
        // The sheets go from back to front, each 4 pixels further left and down, so the last one
        // covers the others.
        page(p, 9, 2, S * 0.5, S * 0.65);
        page(p, 5, 6, S * 0.5, S * 0.65);
        page(p, 1, 10, S * 0.5, S * 0.65);
        arrow(p, QPointF(S * 0.55, S * 0.85), QPointF(S - 2, S * 0.85), kGreen);
        break;
    case 8: // password-play message
        key(p, 1, 0, S * 0.6);
        speaker(p, S * 0.35, S * 0.4, S * 0.6, false);
        break;
    case 9: // replay message
        circularArrow(p, QRectF(5, 5, S - 10, S - 10), kBlue);
        speaker(p, S * 0.3, S * 0.3, S * 0.4, false);
        break;
    case 10: // message group
        for (int i = 0; i < 3; ++i)
            speaker(p, 2 + i * 8, 2 + i * 8, S * 0.45, false);
        break;
    case 11: // mailbox group
        for (int i = 0; i < 3; ++i)
            mailbox(p, 1 + i * 9, 2 + i * 8, S * 0.45);
        break;
    case 12: { // real estate
        pen(p, kInk, 1.5);
        p.setBrush(kRed);
        p.drawPolygon(
            QPolygonF {QPointF(S / 2, 3), QPointF(S - 3, S * 0.45), QPointF(3, S * 0.45)});
        p.setBrush(kPaper);
        p.drawRect(QRectF(7, S * 0.45, S - 14, S * 0.45));
        p.setBrush(kBlue);
        p.drawRect(QRectF(S * 0.42, S * 0.62, S * 0.16, S * 0.28));
        break;
    }
    case 13: { // bar/hotel
        pen(p, kInk, 1.5);
        p.setBrush(QColor(120, 200, 240));
        p.drawPolygon(QPolygonF {QPointF(4, 4), QPointF(S - 4, 4), QPointF(S / 2, S * 0.55)});
        p.drawLine(QPointF(S / 2, S * 0.55), QPointF(S / 2, S - 5));
        p.drawLine(QPointF(S * 0.28, S - 4), QPointF(S * 0.72, S - 4));
        p.setBrush(kRed);
        p.drawEllipse(QRectF(S * 0.55, 7, 5, 5));
        break;
    }
    case 14: { // dating module
        pen(p, kInk, 1.5);
        p.setBrush(kRed);
        QPainterPath heart;
        heart.moveTo(S / 2, S - 4);
        // The control points lie outside the picture on purpose: they only pull the curve. Halfway
        // along, the left side is at x = 4, still inside the 32 pixels.
        heart.cubicTo(-S * 0.2, S * 0.45, S * 0.2, -S * 0.05, S / 2, S * 0.28);
        heart.cubicTo(S * 0.8, -S * 0.05, S * 1.2, S * 0.45, S / 2, S - 4);
        p.drawPath(heart);
        break;
    }
    case 15: { // yellow pages
        pen(p, kInk, 1.5);
        p.setBrush(kYellow);
        p.drawRect(QRectF(6, 3, S - 12, S - 6));
        pen(p, kInk, 1);
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(10, 9 + i * 5), QPointF(S - 10, 9 + i * 5));
        break;
    }
    case 16: // referral
        person(p, S * 0.5, S * 0.25, S * 0.45, kGreen);
        arrow(p, QPointF(2, S * 0.4), QPointF(S * 0.5, S * 0.4), kBlue);
        break;
    case 17: // receive fax in mailbox
        page(p, 2, 1, S * 0.45, S * 0.55);
        mailbox(p, S * 0.4, S * 0.45, S * 0.58);
        arrow(p, QPointF(S * 0.35, S * 0.35), QPointF(S * 0.55, S * 0.55), kGreen);
        break;
    default:
        break;
    }
}

// A new QPixmap holds undefined pixels until it is filled, and the transparent fill lets the
// button's own colour show around the drawing. Like any QPixmap it needs a running
// QGuiApplication.
QPixmap blank()
{
    QPixmap pm(kPictureSize, kPictureSize);
    pm.fill(Qt::transparent);
    return pm;
}
} // namespace

// The missing look works for any button number; which buttons can be missing is left to the
// caller. The inner block ends the painter before the pixmap is returned.
QPixmap FunctionPicture(int button, bool missing)
{
    QPixmap pm = blank();
    {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        if (missing)
            p.setOpacity(0.35);
        drawFunction(p, button);
        if (missing) {
            // A missing add-on: the face greyed out and crossed.
            p.setOpacity(1);
            pen(p, kRed, 2.5);
            p.drawLine(QPointF(4, 4), QPointF(kPictureSize - 4, kPictureSize - 4));
            p.drawLine(QPointF(kPictureSize - 4, 4), QPointF(4, kPictureSize - 4));
        }
    }
    return pm;
}

QPixmap ButtonPicture(ButtonFace face)
{
    const qreal S = kPictureSize;
    QPixmap pm = blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // There is no default label, so compilers can warn when a new ButtonFace has no case here;
    // such a face would come out transparent.
    switch (face) {
    case ButtonFace::Save:
        pen(p, kInk, 1.5);
        p.setBrush(kBlue);
        p.drawRect(QRectF(4, 4, S - 8, S - 8));
        p.setBrush(kPaper);
        p.drawRect(QRectF(9, 4, S - 18, S * 0.35));
        p.setBrush(kInk);
        p.drawRect(QRectF(10, S * 0.6, S - 20, S * 0.3 - 4));
        break;
    case ButtonFace::Cancel:
        pen(p, kRed, 4);
        p.drawLine(QPointF(7, 7), QPointF(S - 7, S - 7));
        p.drawLine(QPointF(S - 7, 7), QPointF(7, S - 7));
        break;
    case ButtonFace::Exit:
        pen(p, kInk, 1.5);
        p.setBrush(QColor(160, 110, 60));
        p.drawRect(QRectF(4, 3, S * 0.45, S - 6));
        // Starts inside the door, which spans x from 4 to 18.4, and must therefore be drawn after
        // it.
        arrow(p, QPointF(S * 0.4, S / 2), QPointF(S - 3, S / 2), kGreen);
        break;
    case ButtonFace::Back:
        arrow(p, QPointF(S - 5, S / 2), QPointF(6, S / 2), kBlue);
        break;
    case ButtonFace::PlayRecord:
        speaker(p, 2, 4, S * 0.7);
        pen(p, kInk, 1);
        p.setBrush(kRed);
        p.drawEllipse(QRectF(S * 0.65, S * 0.62, S * 0.3, S * 0.3));
        break;
    case ButtonFace::Password:
        key(p, 2, 2, S - 4);
        break;
    case ButtonFace::Route:
        handset(p, 1, 0, S * 0.65);
        // Two arrows make one bent route: the second starts where the first ends, so there is a
        // head at the corner as well as at the goal.
        arrow(p, QPointF(S * 0.3, S * 0.55), QPointF(S * 0.3, S * 0.8), kBlue);
        arrow(p, QPointF(S * 0.3, S * 0.8), QPointF(S - 3, S * 0.8), kBlue);
        break;
    case ButtonFace::Paging:
        speaker(p, 2, 4, S * 0.7);
        pen(p, kRed, 2.5);
        p.drawLine(QPointF(S * 0.82, 5), QPointF(S * 0.82, S * 0.6));
        p.drawPoint(QPointF(S * 0.82, S * 0.8));
        break;
    case ButtonFace::CallForward:
        handset(p, 1, 0, S * 0.65);
        arrow(p, QPointF(S * 0.35, S * 0.8), QPointF(S - 3, S * 0.8), kGreen);
        break;
    case ButtonFace::Forward:
        page(p, 3, 3, S * 0.55, S - 10);
        arrow(p, QPointF(S * 0.4, S * 0.7), QPointF(S - 3, S * 0.7), kGreen);
        break;
    case ButtonFace::New:
        page(p, 5, 3, S * 0.6, S - 6);
        pen(p, kGreen, 3);
        p.drawLine(QPointF(S * 0.75, S * 0.55), QPointF(S * 0.75, S - 3));
        // The plus sign is centred on x = 24, with arms of 6 pixels at y = 23.6.
        p.drawLine(QPointF(S * 0.75 - 6, S * 0.55 + 6), QPointF(S * 0.75 + 6, S * 0.55 + 6));
        break;
    case ButtonFace::Delete:
        pen(p, kInk, 1.5);
        p.setBrush(QColor(170, 170, 170));
        p.drawRect(QRectF(8, 9, S - 16, S - 12));
        p.drawRect(QRectF(5, 5, S - 10, 4));
        pen(p, kInk, 1);
        // Gives three grooves at x = 12, 16 and 20; the limit is 22.
        for (qreal x = 12; x < S - 10; x += 4)
            p.drawLine(QPointF(x, 12), QPointF(x, S - 6));
        break;
    case ButtonFace::Extensions:
        pen(p, kBlue, 1.5);
        p.setBrush(QColor(200, 225, 250));
        p.drawEllipse(QRectF(4, 4, S - 8, S - 8));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(S * 0.33, 4, S * 0.34, S - 8));
        p.drawLine(QPointF(4, S / 2), QPointF(S - 4, S / 2));
        break;
    case ButtonFace::Messages:
        speaker(p, 2, 6, S * 0.75);
        break;
    case ButtonFace::Faxes:
        page(p, 6, 2, S - 12, S - 4);
        break;
    case ButtonFace::Edit:
        page(p, 3, 3, S * 0.6, S - 6);
        pen(p, kInk, 1.5);
        p.setBrush(kYellow);
        p.drawPolygon(QPolygonF({QPointF(S - 4, 8), QPointF(S - 9, 4), QPointF(S * 0.45, S - 10),
                                 QPointF(S * 0.42, S - 4), QPointF(S * 0.5, S - 6)}));
        break;
    }
    return pm;
}
