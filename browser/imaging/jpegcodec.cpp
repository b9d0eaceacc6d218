#include "jpegcodec.h"

#include "pixelrows.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace {

struct ErrorManager
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    int warnings = 0;
};

[[noreturn]] void errorExit(j_common_ptr c)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(c->err)->jump, 1);
}

// Corrupt-data warnings (stray bytes before a marker, a missing end) leave
// the picture usable, as in the component; only a flood of them, each
// costing work, ends the decode.
void emitMessage(j_common_ptr c, int level)
{
    auto *e = reinterpret_cast<ErrorManager *>(c->err);
    if (level < 0 && ++e->warnings > 1000)
        errorExit(c);
}

void outputMessage(j_common_ptr) { }

jpeg_error_mgr *quiet(ErrorManager &e)
{
    jpeg_error_mgr *m = jpeg_std_error(&e.pub);
    m->error_exit = errorExit;
    m->emit_message = emitMessage;
    m->output_message = outputMessage;
    return m;
}

// What a decode works on, kept outside the frame that libjpeg jumps back
// to: nothing there is changed between the jump's mark and the jump.
struct DecodeRun
{
    jpeg_decompress_struct info {};
    ErrorManager err;
    std::vector<JSAMPROW> rows;
    const uchar *data = nullptr;
    qint64 size = 0;
    bool rgb888 = false;
    qint64 maxPixels = 0;
    const std::function<void(qint64)> *reserve = nullptr;
    JpegCodec::Decoded out;
};

// The decode proper; a libjpeg error leaves it by the jump, so it holds
// nothing of its own that needs destroying.
void decodeSteps(DecodeRun &r)
{
    jpeg_decompress_struct &info = r.info;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, r.data, static_cast<unsigned long>(r.size));
    jpeg_read_header(&info, TRUE);
    if (info.jpeg_color_space != JCS_GRAYSCALE && info.jpeg_color_space != JCS_YCbCr
        && info.jpeg_color_space != JCS_RGB)
        return;
    info.out_color_space = r.rgb888 ? JCS_RGB : JCS_EXT_BGRA;
    const qint64 pixels = qint64(info.image_width) * info.image_height;
    if (pixels > r.maxPixels) {
        r.out.status = JpegCodec::TooLarge;
        r.out.width = info.image_width;
        r.out.height = info.image_height;
        return;
    }
    // The picture, and for a progressive file the coefficients of all its
    // scans, which the library holds until the end.
    const int bpp = r.rgb888 ? 3 : 4;
    (*r.reserve)(r.size + pixels * bpp
                 + (jpeg_has_multiple_scans(&info) ? pixels * info.num_components * 2 : 0));
    jpeg_start_decompress(&info);
    r.out.image = QImage(int(info.output_width), int(info.output_height),
                         r.rgb888 ? QImage::Format_RGB888 : QImage::Format_ARGB32);
    if (r.out.image.isNull())
        return;
    // The library writes opaque alpha itself for BGRA.
    r.rows.resize(size_t(std::max(1, info.rec_outbuf_height)));
    while (info.output_scanline < info.output_height) {
        const JDIMENSION first = info.output_scanline;
        const JDIMENSION n
            = std::min<JDIMENSION>(JDIMENSION(r.rows.size()), info.output_height - first);
        for (JDIMENSION i = 0; i < n; ++i)
            r.rows[i] = r.out.image.scanLine(int(first + i));
        if (jpeg_read_scanlines(&info, r.rows.data(), n) == 0) {
            r.out.image = QImage();
            return;
        }
    }
    // The rows after the end of a truncated file stay as the library left
    // them; what follows the last row is not needed.
    r.out.status = JpegCodec::Done;
}

// False when libjpeg gave up on the file.
bool decodeGuarded(DecodeRun &r)
{
    if (setjmp(r.err.jump))
        return false;
    decodeSteps(r);
    return true;
}

struct EncodeRun
{
    jpeg_compress_struct info {};
    ErrorManager err;
    const QImage *image = nullptr;
    int quality = 0;
    unsigned char *out = nullptr;
    unsigned long outSize = 0;
};

void encodeSteps(EncodeRun &r)
{
    jpeg_compress_struct &info = r.info;
    const QImage &image = *r.image;
    jpeg_create_compress(&info);
    const J_COLOR_SPACE space = image.format() == QImage::Format_Grayscale8 ? JCS_GRAYSCALE
        : image.format() == QImage::Format_RGB888                           ? JCS_RGB
                                                                            : JCS_EXT_BGRX;
    jpeg_mem_dest(&info, &r.out, &r.outSize);
    info.image_width = JDIMENSION(image.width());
    info.image_height = JDIMENSION(image.height());
    info.in_color_space = space;
    info.input_components = space == JCS_GRAYSCALE ? 1 : space == JCS_RGB ? 3 : 4;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, std::clamp(r.quality, 1, 100), TRUE);
    // Huffman tables made for the picture, as the component writes them.
    info.optimize_coding = TRUE;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
}

bool encodeGuarded(EncodeRun &r)
{
    if (setjmp(r.err.jump))
        return false;
    encodeSteps(r);
    return true;
}

} // namespace

JpegCodec::Decoded JpegCodec::decode(const uchar *data, qint64 size, bool rgb888, qint64 maxPixels,
                                     const std::function<void(qint64)> &reserve)
{
    if (size <= 0 || size > qint64(~0UL >> 1))
        return Decoded();
    DecodeRun r;
    r.info.err = quiet(r.err);
    r.data = data;
    r.size = size;
    r.rgb888 = rgb888;
    r.maxPixels = maxPixels;
    r.reserve = &reserve;
    if (!decodeGuarded(r)) {
        r.out.image = QImage();
        r.out.status = NotTaken;
    }
    jpeg_destroy_decompress(&r.info);
    return std::move(r.out);
}

QByteArray JpegCodec::encode(const QImage &source, int quality, QString *error)
{
    const QImage image = writableLayout(source,
                                        {QImage::Format_Grayscale8, QImage::Format_RGB888,
                                         QImage::Format_RGB32, QImage::Format_ARGB32},
                                        QImage::Format_RGB32, error);
    if (image.isNull())
        return QByteArray();
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "pixel layout assumes little endian");
    EncodeRun r;
    r.info.err = quiet(r.err);
    r.image = &image;
    r.quality = quality;
    const bool ok = encodeGuarded(r);
    jpeg_destroy_compress(&r.info);
    if (!ok) {
        std::free(r.out);
        return writeFailure(error, "jpeg write failed");
    }
    QByteArray bytes;
    try {
        bytes = QByteArray(reinterpret_cast<const char *>(r.out), qsizetype(r.outSize));
    } catch (const std::bad_alloc &) {
        std::free(r.out);
        return writeFailure(error, "out of memory");
    }
    std::free(r.out);
    return bytes;
}
