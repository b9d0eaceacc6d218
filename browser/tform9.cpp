#include "tform9.h"

#include "browser/devices/sanescanner.h"
#include "dialogparts.h"
#include "fileops.h"
#include "picturesave.h"

#include "platform/messagebox.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Ties a filter line of the save dialog to the format it stands for. The text does double duty:
// the user sees it, and SaveAs1Click looks it up to find the format.
struct SaveType
{
    const char *filter;
    ImageFormat format;
};

// Filters are handed to the dialog in this order and the position found is used as an index here.
// The first entry is also the fallback, so moving Bitmap changes what an unknown filter saves as.
constexpr SaveType kSaveTypes[] = {
    {"Bitmap (*.bmp)", ImageFormat::Bmp}, {"Gif (*.gif)", ImageFormat::Gif},
    {"Jpeg (*.jpg)", ImageFormat::Jpeg},  {"Pcx (*.pcx)", ImageFormat::Pcx},
    {"Png (*.png)", ImageFormat::Png},    {"Tiff (*.tif)", ImageFormat::Tiff},
};

} // namespace

TForm9::TForm9(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TForm9"));
    setWindowTitle(QStringLiteral("Image Scan"));
    setWindowFlags(Qt::Window);
    resize(464, 300);

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu *file = MainMenu1->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    auto item = [this, file](const char *name, const QString &caption, const QString &hint) {
        QAction *a = file->addAction(caption);
        a->setObjectName(QLatin1String(name));
        a->setStatusTip(hint);
        // Without a hint the caption serves, less its shortcut mark: "Save &As" becomes "Save As".
        a->setToolTip(hint.isEmpty() ? QString(caption).remove(u'&') : hint);
        return a;
    };
    Scan1 = item("Scan1", QStringLiteral("S&can"), QStringLiteral("Scan Image"));
    SelectTwain1 = item("SelectTwain1", QStringLiteral("S&elect Twain"),
                        QStringLiteral("Select Twain Source"));
    ToClipboard1 = item("ToClipboard1", QStringLiteral("&To Clipboard"), QString());
    file->addSeparator();
    SaveAs1 = item("SaveAs1", QStringLiteral("Save &As"), QString());
    file->addSeparator();
    Exit1 = item("Exit1", QStringLiteral("E&xit"), QString());

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::HLine);
    Panel1->setFixedHeight(2);

    PMultiImage1 = new QLabel;
    PMultiImage1->setObjectName(QStringLiteral("PMultiImage1"));
    PMultiImage1->setAccessibleName(QStringLiteral("Scanned image"));
    PMultiImage1->setAlignment(Qt::AlignCenter);
    Area = new QScrollArea(this);
    Area->setObjectName(QStringLiteral("Area"));
    Area->setFrameShape(QFrame::NoFrame);
    Area->setAlignment(Qt::AlignCenter);
    // The scroll area takes ownership of the label, which was made without a parent. It is not
    // told to resize its widget, so setPicture has to size the label itself.
    Area->setWidget(PMultiImage1);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->setMenuBar(MainMenu1);
    v->addWidget(Panel1);
    v->addWidget(Area, 1);

    // Centred on the screen.
    if (const QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());

    Scanner = new ScanJob(this);
    connect(Scanner, &ScanJob::finished, this, &TForm9::scanEnded);
    ScanProgress = new QDialog(this);
    ScanProgress->setObjectName(QStringLiteral("ScanProgress"));
    ScanProgress->setWindowTitle(QStringLiteral("Scanning"));
    auto *label = new QLabel(QStringLiteral("Scanning Image..."), ScanProgress);
    QPushButton *stop = dialogButton(ScanProgress, "CancelButton", QStringLiteral("&Cancel"),
                                     QStringLiteral("Stop scanning"));
    auto *row = new QHBoxLayout(ScanProgress);
    row->addWidget(label, 1);
    row->addWidget(stop);
    // The button only asks the job to stop. The progress dialog stays up until scanEnded hides it.
    connect(stop, &QPushButton::clicked, Scanner, &ScanJob::cancel);
    // Covers Escape and the window's close button. Hiding the dialog does not emit rejected, so
    // the hide in scanEnded does not cancel anything.
    connect(ScanProgress, &QDialog::rejected, Scanner, &ScanJob::cancel);

    connect(Scan1, &QAction::triggered, this, &TForm9::ScanImage);
    connect(SelectTwain1, &QAction::triggered, this, [this] { SelectScanner(this); });
    connect(ToClipboard1, &QAction::triggered, this, &TForm9::CopyToClipboard);
    connect(SaveAs1, &QAction::triggered, this, &TForm9::SaveAs1Click);
    connect(Exit1, &QAction::triggered, this, &QWidget::close);
}

// Replaces the picture and its display together. A null image is valid input and empties both.
void TForm9::setPicture(const QImage &image)
{
    m_picture = image;
    if (image.isNull()) {
        PMultiImage1->clear();
        PMultiImage1->resize(0, 0);
        return;
    }
    PMultiImage1->setPixmap(QPixmap::fromImage(image));
    // The label's size is what the scroll area scrolls over, so it must follow the image; a
    // picture larger than the window then gets scroll bars.
    PMultiImage1->resize(image.size());
}

void TForm9::CopyToClipboard() const
{
    // With no picture the clipboard keeps what it held.
    if (!m_picture.isNull())
        QGuiApplication::clipboard()->setImage(m_picture);
}

QList<ImageFormat> TForm9::saveFormats()
{
    QList<ImageFormat> list;
    for (const SaveType &t : kSaveTypes)
        list.append(t.format);
    return list;
}

// Swaps the ending of name for the one that belongs to format, or adds it when there is none.
// "/a/scan.png" has its last slash at 2 and last dot at 7, so "/a/scan" is kept. In "/a/.scan" the
// dot at 3 is not beyond 2 + 1, so the whole name stays. A dot in a folder name lies before the
// slash and is ignored. No dot is added here, so ImageWriter::extension has to supply it.
QString TForm9::withExtension(const QString &name, ImageFormat format)
{
    const int slash = int(name.lastIndexOf(u'/'));
    const int dot = int(name.lastIndexOf(u'.'));
    // A dot that begins the file name (a hidden file) is no extension.
    const bool hasExtension = dot > slash + 1;
    return (hasExtension ? name.left(dot) : name) + ImageWriter::extension(format);
}

void TForm9::SaveAs1Click()
{
    QFileDialog pick(this, QStringLiteral("Save Image"), QDir::currentPath());
    pick.setObjectName(QStringLiteral("SaveDialog1"));
    pick.setAcceptMode(QFileDialog::AcceptSave);
    pick.setFileMode(QFileDialog::AnyFile);
    // The question is asked below, for the name actually written.
    pick.setOption(QFileDialog::DontConfirmOverwrite);
    QStringList filters;
    for (const SaveType &t : kSaveTypes)
        filters << QLatin1String(t.filter);
    pick.setNameFilters(filters);
    if (plat::execModal(&pick) != QDialog::Accepted || pick.selectedFiles().isEmpty())
        return;
    const int index = std::max(0, int(filters.indexOf(pick.selectedNameFilter())));
    const ImageFormat format = kSaveTypes[index].format;
    const QString path = withExtension(pick.selectedFiles().constFirst(), format);
    const QFileInfo fi(path);
    if (!fi.absoluteDir().exists()) {
        plat::messageBox(this,
                         QStringLiteral("The folder %1 does not exist.")
                             .arg(QDir::toNativeSeparators(fi.absolutePath())),
                         QStringLiteral("Save Image"), plat::MsgIcon::Exclamation);
        return;
    }
    if (ConfirmOverwrite(this, path))
        return;
    savePictureAs(this, m_picture, path, format);
}

namespace {

void scanFailed(QWidget *parent, const QString &why)
{
    plat::messageBox(parent, QStringLiteral("Scanning Image Failed\n%1").arg(why),
                     QStringLiteral("Information"), plat::MsgIcon::Information);
}

} // namespace

bool TForm9::scanning() const
{
    return Scanner->running();
}

bool TForm9::SelectScanner(QWidget *parent)
{
    // The device list would ask for a second device while one scans.
    if (scanning())
        return false;
    QString error;
    const QList<ScanDevice> devices = ListScanDevices(&error);
    if (devices.isEmpty()) {
        plat::messageBox(parent,
                         error.isEmpty() ? QStringLiteral("No scanner was found.")
                                         : QStringLiteral("No scanner was found: %1").arg(error),
                         QStringLiteral("Select Source"), plat::MsgIcon::Information);
        return false;
    }
    QDialog pick(parent);
    setDialogFrame(&pick, "SelectSource", QStringLiteral("Select Source"));
    auto *list = new QListWidget(&pick);
    list->setObjectName(QStringLiteral("SourceList"));
    list->setAccessibleName(QStringLiteral("Sources"));
    for (const ScanDevice &d : devices) {
        auto *item = new QListWidgetItem(d.label(), list);
        item->setData(Qt::UserRole, d.name);
        if (d.name == ScannerName)
            list->setCurrentItem(item);
    }
    if (!list->currentItem())
        list->setCurrentRow(0);
    QPushButton *ok = okButton(&pick, "OKBtn", QStringLiteral("Use the source chosen"));
    connect(ok, &QPushButton::clicked, &pick, &QDialog::accept);
    connect(list, &QListWidget::itemDoubleClicked, &pick, &QDialog::accept);
    QPushButton *cancel = cancelButton(&pick, "CancelBtn", QStringLiteral("Keep the source"));
    auto *v = new QVBoxLayout(&pick);
    v->addWidget(list);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    v->addLayout(buttons);
    if (plat::execModal(&pick) != QDialog::Accepted || !list->currentItem())
        return false;
    ScannerName = list->currentItem()->data(Qt::UserRole).toString();
    return true;
}

void TForm9::ScanImage()
{
    if (Scanner->running())
        return;
    Scan1->setEnabled(false);
    SelectTwain1->setEnabled(false);
    ScanProgress->show();
    Scanner->start(ScannerName);
    emit scanStarted();
}

void TForm9::closeEvent(QCloseEvent *event)
{
    Scanner->cancel();
    QWidget::closeEvent(event);
}

// Reached for success, failure and cancelling alike, so the commands locked by ScanImage are
// released in each case.
void TForm9::scanEnded(const QImage &image, const QString &error, bool cancelled)
{
    ScanProgress->hide();
    Scan1->setEnabled(true);
    SelectTwain1->setEnabled(true);
    // Also done for a null image, so a failed or cancelled scan clears the picture shown before.
    setPicture(image);
    // Cancelling was the user's own choice and gets no message; only a scan that ended by itself
    // without an image does.
    if (image.isNull() && !cancelled)
        scanFailed(this, error);
    // Sent last, so a receiver finds the new picture in place and the scan commands enabled again.
    emit scanFinished();
}
