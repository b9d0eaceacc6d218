#include "jpegcodec.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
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

} // namespace

JpegCodec::Decoded JpegCodec::decode(const uchar *data, qint64 size, bool rgb888, qint64 maxPixels,
                                     const std::function<void(qint64)> &reserve)
{
    Decoded d;
    if (size <= 0 || size > qint64(~0UL >> 1))
        return d;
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
    if (info.jpeg_color_space != JCS_GRAYSCALE && info.jpeg_color_space != JCS_YCbCr
        && info.jpeg_color_space != JCS_RGB) {
        jpeg_destroy_decompress(&info);
        return d;
    }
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
