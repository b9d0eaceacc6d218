/*
 * Paints the button faces of the message windows and builds the controls those windows share.
 * MessageButton creates a button and leaves its face and enabled state to SetMessagePicture, which
 * a window can call again when the state changes. SetMessagePicture takes the face from
 * MessageButtonPicture, which draws it on first use and keeps it, and passes it through OffPicture
 * for a disabled button. The remaining functions give a window its grey background and its comment
 * pane, and store a comment, with a box when that is refused or fails.
 */
#include "messagepictures.h"

#include "console/script/messagecomment.h"
#include "console/script/scriptpictures.h"
#include "console/script/scriptwidgets.h"
#include "mailboxfiles.h"
#include "platform/messagebox.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace {

// Fills the box x, y, w, h with a triangle whose tip is halfway down the right or the left edge:
// 9, 5, 16, 22 to the right gives the corners (9, 5), (25, 16) and (9, 27). The pen and brush stay
// set on p, so whatever is drawn next has to choose its own.
void triangle(QPainter &p, qreal x, qreal y, qreal w, qreal h, bool right, const QColor &c)
{
    QPainterPath path;
    if (right) {
        path.moveTo(x, y);
        path.lineTo(x + w, y + h / 2);
        path.lineTo(x, y + h);
    } else {
        path.moveTo(x + w, y);
        path.lineTo(x, y + h / 2);
        path.lineTo(x + w, y + h);
    }
    path.closeSubpath();
    p.setPen(QPen(c.darker(160), 1.5));
    p.setBrush(c);
    p.drawPath(path);
}

// A sheet of paper with lines: a message or a fax page.
void sheet(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setPen(QPen(Qt::gray, 1));
    // The lines start 4 below the top edge and stop more than 2 short of the bottom one. A sheet
    // at top 3 with height 18 ends at 21 and gets lines at 7, 11 and 15; 19 is already too low.
    for (qreal y = r.top() + 4; y < r.bottom() - 2; y += 4)
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
}

QPixmap draw(MessagePicture which)
{
    // These three use the faces of the script windows' buttons and return before a pixmap is made;
    // the second switch therefore has no case for them.
    switch (which) {
    case MessagePicture::Save:
        return ButtonPicture(ButtonFace::Save);
    case MessagePicture::Delete:
        return ButtonPicture(ButtonFace::Delete);
    case MessagePicture::Exit:
        return ButtonPicture(ButtonFace::Exit);
    default:
        break;
    }
    QPixmap pm(kPictureSize, kPictureSize);
    // A new pixmap's contents are undefined until it is filled. Transparent lets the button's own
    // background show around the drawing.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor green(0, 160, 0);
    switch (which) {
    case MessagePicture::Play:
        triangle(p, 9, 5, 16, 22, true, green);
        break;
    case MessagePicture::Next:
        triangle(p, 5, 6, 15, 20, true, green);
        p.fillRect(QRectF(22, 6, 4, 20), Qt::black);
        break;
    case MessagePicture::Previous:
        triangle(p, 12, 6, 15, 20, false, green);
        p.fillRect(QRectF(6, 6, 4, 20), Qt::black);
        break;
    case MessagePicture::Forward:
        sheet(p, QRectF(3, 3, 14, 18));
        p.setPen(QPen(QColor(0, 90, 200), 3));
        p.drawLine(QPointF(12, 24), QPointF(28, 24));
        p.drawLine(QPointF(28, 24), QPointF(22, 18));
        p.drawLine(QPointF(28, 24), QPointF(22, 30));
        break;
    case MessagePicture::View:
        sheet(p, QRectF(3, 2, 18, 24));
        p.setPen(QPen(QColor(120, 70, 20), 3));
        p.drawLine(QPointF(21, 21), QPointF(29, 29));
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(QColor(200, 230, 255, 180));
        p.drawEllipse(QRectF(12, 11, 12, 12));
        break;
    case MessagePicture::SavedMessages:
    case MessagePicture::NewMessages: {
        // Both switches share the sheet and the round badge. Only the badge differs: a tick on
        // blue for saved messages, a plus on amber for new ones.
        const bool saved = which == MessagePicture::SavedMessages;
        sheet(p, QRectF(3, 6, 20, 22));
        p.setPen(Qt::NoPen);
        p.setBrush(saved ? QColor(0, 90, 200) : QColor(220, 160, 0));
        p.drawEllipse(QRectF(18, 2, 12, 12));
        p.setPen(QPen(Qt::white, 2));
        if (saved) {
            p.drawLine(QPointF(21, 8), QPointF(23.5, 11));
            p.drawLine(QPointF(23.5, 11), QPointF(27.5, 5));
        } else {
            p.drawLine(QPointF(24, 4.5), QPointF(24, 11.5));
            p.drawLine(QPointF(20.5, 8), QPointF(27.5, 8));
        }
        break;
    }
    case MessagePicture::RecordNew:
        sheet(p, QRectF(3, 3, 16, 22));
        p.setPen(QPen(QColor(210, 0, 0).darker(160), 1.5));
        p.setBrush(QColor(210, 0, 0));
        p.drawEllipse(QRectF(15, 15, 14, 14));
        break;
    case MessagePicture::PlayOptions:
        triangle(p, 2, 8, 13, 16, true, green);
        p.setPen(QPen(Qt::darkGray, 2));
        // Three slider tracks at y 8, 16 and 24. The knobs below are 5 high and start 2.5 above
        // their track, at 5.5, 13.5 and 21.5, so a change of the spacing here has to be made there
        // too.
        for (int i = 0; i < 3; ++i)
            p.drawLine(18, 8 + i * 8, 30, 8 + i * 8);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRect(QRectF(25, 5.5, 3, 5));
        p.drawRect(QRectF(20, 13.5, 3, 5));
        p.drawRect(QRectF(23, 21.5, 3, 5));
        break;
    default:
        break;
    }
    return pm;
}

} // namespace

// The enum value is the key, so a face is painted once per run. The cache has no lock and holds
// pixmaps, which belong to the GUI thread; call this from there. The copy returned shares its
// pixels with the cached one.
QPixmap MessageButtonPicture(MessagePicture which)
{
    static QHash<int, QPixmap> cache;
    auto it = cache.find(int(which));
    if (it == cache.end())
        it = cache.insert(int(which), draw(which));
    return *it;
}

QPixmap OffPicture(const QPixmap &picture)
{
    // In this format a pixel is one QRgb with colour and alpha kept apart, which the cast of the
    // scan line below and the separate halving of alpha depend on.
    QImage img = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // The grey is squeezed into the upper half of the range and the alpha is halved:
            // opaque black becomes grey 128, opaque white 255, both with alpha 127. Fully
            // transparent pixels stay transparent, so the outline of the picture is kept.
            const int g = 128 + qGray(row[x]) / 2;
            row[x] = qRgba(g, g, g, qAlpha(row[x]) / 2);
        }
    }
    return QPixmap::fromImage(img);
}

// The parent owns the button. The caller still has to place it, as only its size is set here.
QToolButton *MessageButton(QWidget *parent, const char *name, const QString &role,
                           MessagePicture face, bool on)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIconSize(QSize(kPictureSize, kPictureSize));
    b->setAccessibleName(role);
    b->setToolTip(role);
    b->resize(px(615), px(615));
    SetMessagePicture(b, face, on);
    return b;
}

// Changes face and state together. Calling setEnabled alone on such a button would leave the face
// of the other state on it.
void SetMessagePicture(QToolButton *button, MessagePicture face, bool on)
{
    const QPixmap pm = MessageButtonPicture(face);
    button->setIcon(QIcon(on ? pm : OffPicture(pm)));
    button->setEnabled(on);
}

void PaintDesignedGrey(QWidget *window)
{
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    window->setPalette(pal);
    // A child widget does not paint its own background unless this is on; the palette colour alone
    // would then not show.
    window->setAutoFillBackground(true);
}

// The caption sits 18 pixels above geometry, so the caller must leave that room free. Both widgets
// belong to parent, and caption must point to a variable, since it is written without a test.
QPlainTextEdit *CommentPane(QWidget *parent, const QRect &geometry, QLabel **caption)
{
    auto *pane = new QPlainTextEdit(parent);
    pane->setObjectName(QStringLiteral("txtComments"));
    pane->setAccessibleName(QStringLiteral("Comments"));
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control instead of entering a tab character into the comment.
    pane->setTabChangesFocus(true);
    pane->setGeometry(geometry);
    auto *label = new QLabel(QStringLiteral("Comments"), parent);
    label->setObjectName(QStringLiteral("Label5"));
    label->setBuddy(pane);
    label->move(geometry.left() + 2, geometry.top() - 18);
    *caption = label;
    return pane;
}

bool SaveItemComment(QWidget *window, const QString &folder, const QString &name,
                     const QString &text)
{
    // The text is tested before anything is written, so a comment with characters that cannot be
    // stored leaves the folder untouched, and the box can name them.
    const QString unstorable = MessageComment::unstorableText(text);
    if (!unstorable.isEmpty()) {
        plat::messageBox(window, MessageComment::unstorableMessage(unstorable),
                         QStringLiteral("Save Comment"), plat::MsgIcon::Exclamation);
        return false;
    }
    if (WriteItemComment(folder, name, text))
        return true;
    plat::messageBox(window,
                     QStringLiteral("The comment could not be saved in ") + kCommentFolder
                         + QLatin1Char('/') + name + QLatin1Char('.'),
                     QStringLiteral("Save Comment"), plat::MsgIcon::Exclamation);
    return false;
}
