#pragma once
// Saving a picture from a window: the picture library writes it, and a
// failure is reported in the component's box, as its SaveAs writers do.
#include "browser/imaging/imagewriter.h"

class QWidget;

// ImageWriter::save, reporting a failure in the box "Writing gif file
// failed" (title "Information"). False on failure.
bool savePictureAs(QWidget *parent, const QImage &image, const QString &path, ImageFormat format,
                   const WriteSettings &settings = WriteSettings());
