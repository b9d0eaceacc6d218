/*
 * Opens a TIFF through the caller's read, write, seek and size callbacks, with options for that
 * one handle that swallow errors and warnings.
 */
#include "tiffclient.h"

#include <cstdarg>

namespace {

int quiet(TIFF *, void *, const char *, const char *, va_list)
{
    return 1;
}

// TIFFClose calls this; the handle stays the caller's, so nothing is released.
int noClose(thandle_t)
{
    return 0;
}

} // namespace

TIFF *openTiffQuietly(const char *mode, thandle_t handle, TIFFReadWriteProc read,
                      TIFFReadWriteProc write, TIFFSeekProc seek, TIFFSizeProc size)
{
    TIFFOpenOptions *opts = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(opts, quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, quiet, nullptr);
    TIFF *tif = TIFFClientOpenExt("picture", mode, handle, read, write, seek, noClose, size,
                                  nullptr, nullptr, opts);
    TIFFOpenOptionsFree(opts);
    return tif;
}
