// One photograph-sized picture (3000x2000, a gradient under noise) reduced
// to a palette and written as GIF on one thread: the time of each step and
// the file's size. Not a test; run by hand:
//   bench_gif [WIDTH HEIGHT]
#include "browser/colourquantizer.h"
#include "browser/gifencoder.h"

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
    QRandomGenerator rng(1);
    for (int y = 0; y < h; ++y) {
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
            std::printf("colours=%d dither=%d choose_ms=%lld map_ms=%lld encode_ms=%lld "
                        "total_ms=%lld bytes=%lld\n",
                        colours, int(dither), chosen, mapped - chosen, written - mapped, written,
                        qint64(gif.size()));
        }
    }
    return 0;
}
