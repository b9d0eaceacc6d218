#pragma once
// libtiff on callbacks of our own (a file read with pread, a file made in
// memory), with its messages kept quiet: failures are told by what its
// calls return, and nothing reaches libtiff's or anyone's global handlers.
#include <tiffio.h>

// mode as TIFFOpen's ("rm", "wm"); no mapping. Null when it cannot open.
TIFF *openTiffQuietly(const char *mode, thandle_t handle, TIFFReadWriteProc read,
                      TIFFReadWriteProc write, TIFFSeekProc seek, TIFFSizeProc size);
