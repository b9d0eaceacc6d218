// The main window's work on whole pictures: viewing one at full size,
// copying it to the clipboard, converting the selected files and printing.
// The pictures are read and written by the image component (imagecodec.h,
// imagewriter.h); the windows only hold and show them.
#include "browser/imaging/convertjob.h"
#include "browserglobals.h"
#include "fileops.h"
#include "printsheet.h"
#include "tform1.h"
#include "tform6.h"
#include "tform7.h"
#include "thumblistview.h"
#include "tokbottomdlg.h"

#include "platform/messagebox.h"
#include "platform/ui.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QToolButton>

namespace {

void errorBox(QWidget *parent, const QString &text)
{
    plat::messageBox(parent, text, QStringLiteral("Error"), plat::MsgIcon::Critical);
}

void showAndRaise(QWidget *w)
{
    w->show();
    w->raise();
    w->activateWindow();
}

} // namespace

// Makes the windows and the printer that the handlers below share, so it must run before any of
// them can be triggered. It also needs the menus, buttons and list to exist.
void TForm1::buildViewing()
{
    OKBottomDlg = new TOKBottomDlg(this);
    Form6 = new TForm6(this);
    Form7 = new TForm7(this);
    for (QAction *a : {Convert1, Convert2})
        connect(a, &QAction::triggered, this, &TForm1::Convert1Click);
    // A QPrinter is not a QObject and cannot have a parent by itself, which is why the
    // OwnedPrinter type is made here with the window. The one object keeps the chosen printer from
    // one print to the next.
    Printer = new OwnedPrinter(this);
    connect(Print2, &QAction::triggered, this, &TForm1::Print2Click);
    connect(PrintThumb1, &QAction::triggered, this, &TForm1::PrintButtonClick);
    connect(PrintButton, &QToolButton::clicked, this, &TForm1::PrintButtonClick);
    connect(PrintsetUp1, &QAction::triggered, this, &TForm1::PrintsetUp1Click);
    connect(PrintSetUpButton, &QToolButton::clicked, this, &TForm1::PrintsetUp1Click);
    for (QAction *a : {View2, View3})
        connect(a, &QAction::triggered, this, &TForm1::ViewButtonClick);
    connect(ViewButton, &QToolButton::clicked, this, &TForm1::ViewButtonClick);
    connect(ListView1, &ThumbListView::itemDoubleClicked, this, &TForm1::ViewButtonClick);
    for (QAction *a : {ToClipboard1, ToClipboard2})
        connect(a, &QAction::triggered, this, &TForm1::ToClipboard1Click);
}

// Metafiles go to Form7 and the other types to OKBottomDlg. In both branches the picture is loaded
// before the title and status are set, so a failed load leaves those texts alone and does not
// raise the window.
void TForm1::ViewButtonClick()
{
    QString name;
    if (!firstSelected(name))
        return;
    if (WmfButton->isChecked()) {
        if (!Form7->loadPicture(name)) {
            errorBox(this, QStringLiteral("Error Loading Image"));
            return;
        }
        Form7->setWindowTitle(name);
        Form7->StatusPanel0->setText(name);
        showAndRaise(Form7);
        return;
    }
    if (!OKBottomDlg->setImageName(name, ImageExt)) {
        errorBox(this, QStringLiteral("Error Loading Image"));
        return;
    }
    OKBottomDlg->setWindowTitle(name);
    OKBottomDlg->StatusPanel0->setText(name);
    showAndRaise(OKBottomDlg);
    OKBottomDlg->FormActivate();
}

// Loads the picture into the same window that viewing uses, but does not show it. The picture held
// there is therefore replaced even though the user only asked for a copy.
void TForm1::ToClipboard1Click()
{
    QString name;
    // Icons are not copied (the items are off while ICO is the type).
    if (!firstSelected(name) || IconButton->isChecked())
        return;
    if (WmfButton->isChecked()) {
        if (!Form7->loadPicture(name)) {
            errorBox(this, QStringLiteral("Error Loading Image"));
            return;
        }
        QGuiApplication::clipboard()->setImage(Form7->Image1->picture());
        return;
    }
    if (!OKBottomDlg->setImageName(name, ImageExt)) {
        errorBox(this, QStringLiteral("Error Loading Image"));
        return;
    }
    OKBottomDlg->CopyToClipboard();
}

namespace {

bool canEnter(const QString &folder)
{
    // For a folder, execute permission is the right to enter it. A path that is missing or names a
    // plain file fails on isDir.
    const QFileInfo fi(folder);
    return fi.isDir() && fi.isExecutable();
}

} // namespace

// Decoding and encoding run on the workers of a ConvertJob, while this method takes the results in
// list order, asks the questions and writes the files. All message boxes and changes of the
// working folder thus stay on the window's thread.
void TForm1::Convert1Click()
{
    if (m_locked)
        return;
    QStringList names;
    // The captions are copied before the dialog and the event pumps, so later changes to the list
    // or selection cannot alter what is converted.
    for (int row = 0; row < ListView1->count(); ++row)
        if (ListView1->isSelected(row))
            names << ListView1->caption(row);
    if (names.isEmpty())
        return;
    const QString source = QDir::currentPath();
    Form6->Edit1->setText(QDir::toNativeSeparators(source));
    if (plat::execModal(Form6) != QDialog::Accepted)
        return;
    const QString typed = Form6->Edit1->text();
    if (typed.isEmpty()) {
        errorBox(this,
                 QStringLiteral("You Have Not Specified A Target Directory For The "
                                "Converted Images"));
        return;
    }
    WriteSettings settings;
    settings.depth = Form6->depth();
    const ImageFormat format = Form6->format();
    const QString ext = ImageWriter::extension(format);
    plat::doEvents();
    disablewindow();
    // A relative entry is taken from the source folder: "out" typed in /pics gives /pics/out.
    // Unlike a copy, a conversion makes no folder here, so a missing target ends in the error
    // below.
    const QString target = QDir(source).absoluteFilePath(QDir::fromNativeSeparators(typed));
    if (!canEnter(target) || !canEnter(source)) {
        errorBox(this, QStringLiteral("Error Cannot Access Path ") + typed);
        enablewindow();
        return;
    }
    // A Stop pressed during some other operation is not meant for this one.
    StopRequested = false;
    const ThumbKind kind = Wmf1->isChecked() ? ThumbKind::Metafile
        : Icon1->isChecked()                 ? ThumbKind::Icon
                                             : ThumbKind::Picture;
    {
        // The job lives in its own block so that it is destroyed before the working folder is
        // restored and the window is enabled again.
        ConvertJob job(source, names, kind, format, settings, convertThreads);
        for (int i = 0; i < names.size(); ++i) {
            // take fills r for item i and returns false while that result is not ready. A break on
            // closing leaves only the waiting loop, so m_closing is tested again below before r is
            // used.
            ConvertResult r;
            // The window answers (Stop, repaints) while the workers run.
            while (!job.take(i, r, 30)) {
                plat::doEvents();
                if (m_closing)
                    break;
            }
            if (m_closing)
                break;
            const QString &name = names.at(i);
            // Each break here leaves the switch and not the loop, so a file that fails is reported
            // and the next one still gets its turn.
            switch (r.outcome) {
            case ConvertResult::ReadFailed:
                plat::messageBox(this, ImageCodec::readFailedText(ImageExt, r.reason),
                                 QStringLiteral("Information"), plat::MsgIcon::Information);
                break;
            case ConvertResult::Unreadable:
                errorBox(this, QStringLiteral("Error Reading File ") + name);
                break;
            case ConvertResult::WriteFailed:
                plat::messageBox(this, ImageWriter::writeFailedText(format),
                                 QStringLiteral("Information"), plat::MsgIcon::Information);
                break;
            case ConvertResult::Encoded: {
                // The write happens here, one file at a time, so an output written earlier in this
                // run is already on the disk when a later file asks about the same name.
                const QString output = ConvertedName(name, ext);
                // The question names the file as it stands in the target.
                QDir::setCurrent(target);
                const bool keep = ConfirmOverwrite(this, output);
                QDir::setCurrent(source);
                // A true answer from ConfirmOverwrite means the existing file is kept, and the
                // encoded bytes are dropped without a message. The path is built from target
                // because the working folder is the source again by now.
                if (!keep && !ImageWriter::writeFile(QDir(target).filePath(output), r.bytes))
                    plat::messageBox(this, ImageWriter::writeFailedText(format),
                                     QStringLiteral("Information"), plat::MsgIcon::Information);
                break;
            }
            }
            plat::doEvents();
            // Stop takes effect between files, after the one in hand is written. The flag is
            // cleared so that the request is used up.
            if (StopRequested || m_closing) {
                StopRequested = false;
                break;
            }
        }
    }
    QDir::setCurrent(source);
    enablewindow();
}

namespace {

void printerFailed(QWidget *parent)
{
    // The printing system's own failure: the application's box.
    plat::messageBox(parent, QStringLiteral("The printer could not be started."),
                     QStringLiteral("Pixoria"), plat::MsgIcon::Critical);
}

} // namespace

// Runs the dialog on the shared Printer, so an accepted choice is also what the next print starts
// from.
bool TForm1::PrintDialog1Execute()
{
    QPrintDialog dialog(Printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog1"));
    // A file chosen in Print Set Up stays the printer: without the file
    // choice in the list, OK would put the dialog's first printer (or none)
    // in its place.
    dialog.setOption(QAbstractPrintDialog::PrintToFile,
                     Printer->outputFormat() == QPrinter::PdfFormat);
    if (plat::execModal(&dialog) != QDialog::Accepted)
        return false;
    // Done after each accepted dialog, since the dialog may have switched to another printer with
    // another resolution.
    UseDeviceResolution(*Printer);
    return true;
}

// Only lets the user change the shared Printer. The dialog's result is not needed, because nothing
// is printed from here.
void TForm1::PrintsetUp1Click()
{
    if (m_locked)
        return;
    QPrintDialog dialog(Printer, this);
    dialog.setObjectName(QStringLiteral("PrinterSetupDialog1"));
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    plat::execModal(&dialog);
}

void TForm1::Print2Click()
{
    QString name;
    // The order matters: without a selected file, or while the window is held, the print dialog
    // does not come up.
    if (!firstSelected(name) || !PrintDialog1Execute())
        return;
    plat::doEvents();
    disablewindow();
    setStatus(QStringLiteral("printing Image"));
    QImage picture;
    QSize want;
    bool loaded;
    if (WmfButton->isChecked() || IconButton->isChecked()) {
        // Metafiles and icons get a fixed wanted size. Other pictures ask for three times their
        // pixel size, so 200 by 100 becomes 600 by 300 before FitOnPage sets it against the page.
        want = QSize(800, 800);
        // A metafile is drawn at the size it is printed.
        loaded = Form7->loadPicture(
            name, FitOnPage(want, QSize(Printer->width(), Printer->height())).size());
        picture = Form7->Image1->picture();
    } else {
        loaded = OKBottomDlg->setImageName(name, ImageExt);
        picture = OKBottomDlg->picture();
        want = picture.size() * 3;
    }
    if (!loaded) {
        // A failed load shows its box but does not return, so the window is still enabled and the
        // status reset at the end. The printer is not started in that case.
        errorBox(this, QStringLiteral("Error Loading Image"));
    } else if (!picture.isNull()) {
        QPainter p;
        if (p.begin(Printer)) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(FitOnPage(want, QSize(Printer->width(), Printer->height())), picture);
            p.end();
        } else {
            printerFailed(this);
        }
    }
    enablewindow();
    setStatus(QStringLiteral("Finished Printing"));
}

// Prints every listed item as a contact sheet, whether selected or not. Names and count are taken
// once at the start, so the page order does not depend on what happens to the list meanwhile.
void TForm1::PrintButtonClick()
{
    if (m_locked || !PrintDialog1Execute())
        return;
    const int n = ListView1->count();
    QStringList names;
    for (int i = 0; i < n; ++i)
        names << ListView1->caption(i);
    // Both ways out after this point must clear the flag again, and enable the window once it has
    // been disabled.
    PrintingThumbs = true;
    ProgressBar1->setValue(0);
    repaint();
    plat::doEvents();
    setStatus(QStringLiteral("Printing Images"));
    disablewindow();
    QPainter p;
    // An empty list prints nothing (a page is started only for a cell).
    if (n == 0 || !p.begin(Printer)) {
        if (n > 0)
            printerFailed(this);
        enablewindow();
        setStatus(QStringLiteral("Finished Printing Images"));
        PrintingThumbs = false;
        return;
    }
    QFont font = p.font();
    font.setPointSize(8);
    p.setFont(font);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    ProgressBar1->show();
    const QSize thumb(ThumbWidth, ThumbHeight);
    const ThumbKind kind = WmfButton->isChecked() ? ThumbKind::Metafile
        : IconButton->isChecked()                 ? ThumbKind::Icon
                                                  : ThumbKind::Picture;
    // Icons are decoded 15 smaller each way than the cell and other kinds at three times its size.
    // For a 100 by 80 thumbnail that is 85 by 65 or 300 by 240.
    const QSize bitmap = kind == ThumbKind::Icon ? thumb - QSize(15, 15) : thumb * 3;
    ContactSheet sheet(thumb, QSize(Printer->width(), Printer->height()));
    {
        // Decoded ahead on the workers, drawn here in list order.
        ThumbnailJob job(QDir::currentPath(), names, bitmap.expandedTo(QSize(1, 1)), kind,
                         buildThreads);
        for (int i = 0; i < n; ++i) {
            // Only closing the window ends this loop early. The code after it still runs, so the
            // cells drawn so far are finished as a print job.
            plat::doEvents();
            if (m_closing)
                break;
            ThumbResult r = job.take(i);
            QImage cell = r.image;
            // A failed item still takes its place on the sheet with an error cell and its caption,
            // so the others keep their positions.
            if (r.outcome != ThumbResult::Done) {
                errorBox(this, QStringLiteral("Error Creating Thumb Nail For ") + names.at(i));
                cell = errorCell(thumb);
            }
            // next must be called exactly once per item, since each call moves on to another
            // place. The new page has to start before the cell is drawn, or it would land on the
            // old page.
            const ContactSheet::Place place = sheet.next();
            if (place.newPage)
                Printer->newPage();
            p.drawImage(place.cell, cell);
            // The caption may run 100 units wider than its cell and is kept on one line.
            p.drawText(QRect(place.caption, QSize(place.cell.width() + 100, 1000)),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, names.at(i));
            // With four items the bar shows 0, 25, 50 and 75. It is hidden after the loop without
            // reaching 100.
            ProgressBar1->setValue(qRound(i * 100.0 / n));
            ProgressBar1->repaint();
        }
    }
    p.end();
    enablewindow();
    ProgressBar1->hide();
    setStatus(QStringLiteral("Finished Printing Images"));
    PrintingThumbs = false;
}
