// One photograph-sized picture (3000x2000, a gradient under noise, or a
// picture file) reduced to a palette and written as GIF on one thread: the
// time of each step, the file's size and the mean difference a channel from
// the picture. Not a test; run by hand:
//   bench_gif [WIDTH HEIGHT | FILE]
#include "browser/imaging/colourquantizer.h"
#include "browser/imaging/gifencoder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int w = args.size() > 2 ? args.at(1).toInt() : 3000;
    const int h = args.size() > 2 ? args.at(2).toInt() : 2000;
    QImage photo(w, h, QImage::Format_RGB888);
    if (args.size() == 2)
        photo = QImage(args.at(1)).convertToFormat(QImage::Format_RGB888);
    QRandomGenerator rng(1);
    for (int y = 0; args.size() != 2 && y < h; ++y) {
        uchar *p = photo.scanLine(y);
        for (int x = 0; x < w; ++x, p += 3) {
            const int n = rng.bounded(-12, 13);
            p[0] = uchar(std::clamp(x * 255 / w + n, 0, 255));
            p[1] = uchar(std::clamp(y * 255 / h + n, 0, 255));
            p[2] = uchar(std::clamp((x + y) * 255 / (w + h) - n, 0, 255));
        }
    }
    for (int colours : {256, 16}) {
        for (bool dither : {true, false}) {
            QElapsedTimer t;
            t.start();
            const QList<QRgb> palette = ColourQuantizer::choosePalette(photo, colours);
            const qint64 chosen = t.elapsed();
            const QImage indexed = ColourQuantizer::mapToPalette(photo, palette, dither);
            const qint64 mapped = t.elapsed();
            const QByteArray gif = GifEncoder::encode(indexed);
            const qint64 written = t.elapsed();
            double error = 0;
            const QImage back = indexed.convertToFormat(QImage::Format_RGB888);
            for (int y = 0; y < photo.height(); ++y) {
                const uchar *a = photo.constScanLine(y);
                const uchar *b = back.constScanLine(y);
                for (int x = 0; x < photo.width() * 3; ++x)
                    error += std::abs(a[x] - b[x]);
            }
            error /= 3.0 * photo.width() * photo.height();
            std::printf("colours=%d dither=%d choose_ms=%lld map_ms=%lld encode_ms=%lld "
                        "total_ms=%lld bytes=%lld mean_error=%.2f\n",
                        colours, int(dither), chosen, mapped - chosen, written - mapped, written,
                        qint64(gif.size()), error);
        }
    }
    return 0;
}
