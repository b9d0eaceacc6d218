/*
 * Runs libjpeg in both directions between byte buffers and QImage rows, with no file access. Both
 * functions install the same error manager, set a jump point before the first library call that
 * can fail, and come back there on a fatal error to destroy the library object and report failure.
 * Decoding checks the header's colour kind and pixel count before it reserves memory and allocates
 * the picture. Encoding first brings the picture to a layout the library can read directly, then
 * copies the finished buffer into a QByteArray.
 */
#include "jpegcodec.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace {

// The library sees only pub, through info.err. It must stay the first member, because the
// callbacks cast that pointer back to the whole struct to reach jump and warnings.
struct ErrorManager
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    int warnings = 0;
};

// libjpeg requires that this handler does not return. The jump lands in the setjmp branch of
// whichever function installed err, so that function must still be running.
[[noreturn]] void errorExit(j_common_ptr c)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(c->err)->jump, 1);
}

// Corrupt-data warnings (stray bytes before a marker, a missing end) leave
// the picture usable, as in the component; only a flood of them, each
// costing work, ends the decode.
void emitMessage(j_common_ptr c, int level)
{
    // Negative levels are warnings and the rest are trace messages, which are ignored. The 1001st
    // warning ends the work like a fatal error.
    auto *e = reinterpret_cast<ErrorManager *>(c->err);
    if (level < 0 && ++e->warnings > 1000)
        errorExit(c);
}

// Keeps the library from printing its messages to stderr.
void outputMessage(j_common_ptr) { }

} // namespace

JpegCodec::Decoded JpegCodec::decode(const uchar *data, qint64 size, bool rgb888, qint64 maxPixels,
                                     const std::function<void(qint64)> &reserve)
{
    Decoded d;
    // The library takes the length as unsigned long, so larger sizes are refused before the cast.
    // Where long has 32 bits the limit is 2147483647 bytes.
    if (size <= 0 || size > qint64(~0UL >> 1))
        return d;
    // Zeroed so that the destroy call in the error branch also works when creation itself fails;
    // err must be set before creation, which reports through it.
    jpeg_decompress_struct info {};
    ErrorManager err;
    info.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = errorExit;
    err.pub.emit_message = emitMessage;
    err.pub.output_message = outputMessage;
    std::vector<JSAMPROW> rows;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        d.image = QImage();
        d.status = NotTaken;
        return d;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // Other kinds, such as CMYK and YCCK, return with the initial NotTaken status.
    if (info.jpeg_color_space != JCS_GRAYSCALE && info.jpeg_color_space != JCS_YCbCr
        && info.jpeg_color_space != JCS_RGB) {
        jpeg_destroy_decompress(&info);
        return d;
    }
    // Set after the header is read, which fills in a default, and before decompression starts,
    // which fixes the output layout.
    info.out_color_space = rgb888 ? JCS_RGB : JCS_EXT_BGRA;
    const qint64 pixels = qint64(info.image_width) * info.image_height;
    if (pixels > maxPixels) {
        jpeg_destroy_decompress(&info);
        d.status = TooLarge;
        return d;
    }
    // The picture, and for a progressive file the coefficients of all its
    // scans, which the library holds until the end.
    const int bpp = rgb888 ? 3 : 4;
    // For a 4000 x 3000 progressive colour file read as RGB888 this is the file size plus
    // 36,000,000 bytes of picture plus 72,000,000 of coefficients, two bytes for each component
    // sample.
    reserve(size + pixels * bpp
            + (jpeg_has_multiple_scans(&info) ? pixels * info.num_components * 2 : 0));
    jpeg_start_decompress(&info);
    d.image = QImage(int(info.output_width), int(info.output_height),
                     rgb888 ? QImage::Format_RGB888 : QImage::Format_ARGB32);
    if (d.image.isNull()) {
        jpeg_destroy_decompress(&info);
        return d;
    }
    // The library writes opaque alpha itself for BGRA.
    rows.resize(size_t(std::max(1, info.rec_outbuf_height)));
    // The library may deliver fewer than the n rows offered, so each round starts again from
    // output_scanline, which it advances itself.
    while (info.output_scanline < info.output_height) {
        const JDIMENSION first = info.output_scanline;
        const JDIMENSION n
            = std::min<JDIMENSION>(JDIMENSION(rows.size()), info.output_height - first);
        for (JDIMENSION i = 0; i < n; ++i)
            rows[i] = d.image.scanLine(int(first + i));
        if (jpeg_read_scanlines(&info, rows.data(), n) == 0) {
            jpeg_destroy_decompress(&info);
            d.image = QImage();
            return d;
        }
    }
    // The rows after the end of a truncated file stay as the library left
    // them; what follows the last row is not needed.
    jpeg_destroy_decompress(&info);
    d.status = Done;
    return d;
}

QByteArray JpegCodec::encode(const QImage &source, int quality, QString *error)
{
    auto fail = [error](const char *why) {
        if (error)
            *error = QString::fromLatin1(why);
        return QByteArray();
    };
    if (source.isNull())
        return fail("no picture");
    QImage image = source;
    const QImage::Format f = image.format();
    if (f != QImage::Format_Grayscale8 && f != QImage::Format_RGB888 && f != QImage::Format_RGB32
        && f != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return fail("out of memory");
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "pixel layout assumes little endian");
    jpeg_compress_struct info {};
    ErrorManager err;
    info.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = errorExit;
    err.pub.emit_message = emitMessage;
    err.pub.output_message = outputMessage;
    unsigned char *out = nullptr;
    unsigned long outSize = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&info);
        std::free(out);
        return fail("jpeg write failed");
    }
    jpeg_create_compress(&info);
    // 32-bit pixels lie in memory as B, G, R, then alpha or filler on a little-endian machine,
    // which is what BGRX describes.
    const J_COLOR_SPACE space = image.format() == QImage::Format_Grayscale8 ? JCS_GRAYSCALE
        : image.format() == QImage::Format_RGB888                           ? JCS_RGB
                                                                            : JCS_EXT_BGRX;
    // With out null the library allocates the buffer and grows it as needed; it belongs to this
    // function, which must release it with free.
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = JDIMENSION(image.width());
    info.image_height = JDIMENSION(image.height());
    info.in_color_space = space;
    info.input_components = space == JCS_GRAYSCALE ? 1 : space == JCS_RGB ? 3 : 4;
    // The defaults depend on in_color_space and install their own quantization tables, so this
    // call comes after the former and before jpeg_set_quality.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
    // Huffman tables made for the picture, as the component writes them.
    info.optimize_coding = TRUE;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray bytes;
    try {
        bytes = QByteArray(reinterpret_cast<const char *>(out), qsizetype(outSize));
    } catch (const std::bad_alloc &) {
        std::free(out);
        return fail("out of memory");
    }
    std::free(out);
    return bytes;
}
