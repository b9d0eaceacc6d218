/*
 * Shows a handed-over fax in a scrollable label and appends what happened to a log. Text from the
 * command line and from a DDE poke both end in handOver, which turns it into a file name, gathers
 * the fax's pages and shows them as one image, or shows the file name when nothing can be read.
 * The constructor only builds the window and the server object; start claims the window name first
 * and starts serving only once that has succeeded.
 */
#include "viewerwindow.h"

#include "platform/dde.h"
#include "platform/windowbus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTextStream>
#include <QVBoxLayout>

namespace {
const QString kItem = QStringLiteral("Label1");
}

QString handOverFile(const QString &text)
{
    // The whole text is tried first, so an existing file really named "A 1" keeps its ending. If
    // there is none, "A.001 1" becomes "A.001".
    if (QFileInfo::exists(text))
        return text;
    // The mailbox windows add " 1" (new fax) or " 3" (saved fax).
    if (text.size() > 2 && text.at(text.size() - 2) == QLatin1Char(' ')
        && text.at(text.size() - 1).isDigit())
        return text.left(text.size() - 2);
    return text;
}

ViewerWindow::ViewerWindow(const QString &logPath, QWidget *parent)
    : QWidget(parent), m_logPath(logPath)
{
    setObjectName(QStringLiteral("frmViewer"));
    setWindowTitle(kViewerTitle);
    setAttribute(Qt::WA_QuitOnClose);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("lblFile"));
    m_name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Made without a parent because the scroll area takes ownership in setWidget.
    m_page = new QLabel;
    m_page->setObjectName(QStringLiteral("imgPage"));
    m_page->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_page);
    // Lets the label fill the area, so that a page smaller than the window is centred in it.
    m_scroll->setWidgetResizable(true);
    m_scroll->setBackgroundRole(QPalette::Dark);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_name);
    layout->addWidget(m_scroll, 1);
    m_name->setText(QStringLiteral("No fax page"));
    resize(640, 800);
    m_server = new plat::DdeServer(QStringLiteral("VIEWER"), QStringLiteral("form1"), this);
    connect(m_server, &plat::DdeServer::poked, this, [this](const QString &item, const QString &v) {
        if (item.compare(kItem, Qt::CaseInsensitive) == 0)
            handOver(QStringLiteral("POKE"), v);
    });
}

ViewerWindow::~ViewerWindow()
{
    // Deleted here, before the base class takes the window apart; it is still null if start was
    // never called, which delete accepts.
    delete m_presence;
}

bool ViewerWindow::start(bool serveDde)
{
    m_presence = new plat::WindowPresence(this, kViewerTitle);
    if (!m_presence->isRegistered()) {
        log(QStringLiteral("BUSY another viewer owns the window"));
        return false;
    }
    // A DDE server that fails to start is only logged: the window can still show a page from the
    // command line.
    if (serveDde && !m_server->start())
        log(QStringLiteral("NOSERVER"));
    return true;
}

QStringList faxPagesOf(const QString &file)
{
    const QFileInfo fi(file);
    // Only page 1 opens the whole fax; "A.002" is shown alone.
    if (fi.suffix() != QLatin1String("001"))
        return {file};
    const QString base = fi.completeBaseName();
    QStringList pages;
    // Name order is page order because the numbers have leading zeros: 001, 002, 010.
    const QStringList names = QDir(fi.absolutePath())
                                  .entryList({base + QStringLiteral(".0*")},
                                             QDir::Files | QDir::CaseSensitive, QDir::Name);
    for (const QString &name : names) {
        // The base name is part of the wildcard pattern, where a "?" or "[" would match other
        // characters, so the real beginning of each name is checked again.
        if (name.size() > base.size() + 1 && name.startsWith(base + QLatin1Char('.')))
            pages << fi.absoluteDir().filePath(name);
    }
    return pages.isEmpty() ? QStringList {file} : pages;
}

namespace {
QImage readPage(const QString &file)
{
    QImageReader reader(file);
    // An ending such as ".001" says nothing about the image format, so the content decides.
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

// The readable pages one below the other.
QImage stackPages(const QStringList &pages)
{
    QList<QImage> images;
    int width = 0, height = 0;
    for (const QString &p : pages) {
        const QImage img = readPage(p);
        // An unreadable page is left out without a gap; the pages after it move up.
        if (img.isNull())
            continue;
        images << img;
        width = qMax(width, img.width());
        height += img.height();
    }
    // One readable page is returned unchanged, and none gives a null image, which handOver treats
    // as unreadable.
    if (images.size() < 2)
        return images.isEmpty() ? QImage() : images.first();
    // As wide as the widest page and as high as all together: 800x1000 and 600x500 give 800x1500,
    // with white to the right of the narrower page.
    QImage out(width, height, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    int y = 0;
    for (const QImage &img : images) {
        painter.drawImage(0, y, img);
        y += img.height();
    }
    return out;
}
} // namespace

void ViewerWindow::handOver(const QString &how, const QString &text)
{
    // Logged before the file is looked at, so a hand-over that cannot be shown leaves its line
    // too.
    log(how + QLatin1Char(' ') + text);
    const QString file = handOverFile(text);
    m_shownFile = file;
    // Page 1 of a fax brings its other pages with it.
    const QStringList pages = faxPagesOf(file);
    // Counts the files found, including those that stackPages may then skip.
    if (pages.size() > 1)
        log(QStringLiteral("SHOW PAGES %1").arg(pages.size()));
    const QImage image = pages.size() > 1 ? stackPages(pages) : readPage(file);
    // A QLabel holds either text or a picture, so in both branches the content to be seen is set
    // last.
    if (image.isNull()) {
        m_page->setPixmap(QPixmap());
        m_page->setText(QFileInfo(file).fileName());
        m_name->setText(file + QStringLiteral("  (not an image the viewer can read)"));
        log(QStringLiteral("SHOW NAME ") + QFileInfo(file).fileName());
    } else {
        m_page->setText(QString());
        m_page->setPixmap(QPixmap::fromImage(image));
        m_name->setText(file);
        log(QStringLiteral("SHOW IMAGE %1x%2").arg(image.width()).arg(image.height()));
    }
}

void ViewerWindow::log(const QString &line)
{
    if (m_logPath.isEmpty())
        return;
    QFile f(m_logPath);
    if (!f.open(QIODevice::Append | QIODevice::Text))
        return;
    // The temporary stream flushes into the file at the end of this statement, while the file is
    // still open.
    QTextStream(&f) << line << '\n';
}
