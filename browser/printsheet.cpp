#include "printsheet.h"

#include <QPrintEngine>
#include <QPrinterInfo>
#include <QRegularExpression>

namespace {

// Where the print dialog leaves the options chosen in a printer's
// properties: alternating names and values, as the printing system takes
// them (the engine's key for them is not public).
const auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
// A resolution that tells nothing: what engines report when they know no
// better.
constexpr int kUnknown = 72;
constexpr int kFallback = 300;

// "600dpi", "300x600dpi" (across first): the resolution across.
int dotsOf(const QString &value)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*(\d+)(?:x\d+)?\s*dpi\s*$)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(value);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace

OwnedPrinter::OwnedPrinter(QObject *owner) : QObject(owner), QPrinter(QPrinter::PrinterResolution)
{
}

int DeviceResolution(const QPrinter &printer)
{
    int dpi = 0;
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        QPrintEngine *engine = printer.printEngine();
        const QStringList options
            = engine ? engine->property(kCupsOptions).toStringList() : QStringList();
        for (qsizetype i = 0; i + 1 < options.size(); i += 2)
            if (options.at(i).compare(QLatin1String("Resolution"), Qt::CaseInsensitive) == 0)
                dpi = dotsOf(options.at(i + 1));
        if (dpi <= kUnknown)
            for (int r : QPrinterInfo(printer).supportedResolutions())
                dpi = qMax(dpi, r);
    } else {
        dpi = printer.resolution();
    }
    return dpi > kUnknown ? dpi : kFallback;
}

void UseDeviceResolution(QPrinter &printer)
{
    const int dpi = DeviceResolution(printer);
    if (printer.resolution() != dpi)
        printer.setResolution(dpi);
}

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
