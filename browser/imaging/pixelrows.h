#pragma once
// What the direct writers share: the picture brought to a layout they take,
// their failure, and its rows as they store them (8-bit grey, R G B, or
// R G B A with straight alpha, from Format_Grayscale8, Format_RGB888 or
// 32-bit (A)RGB pictures).
#include <QByteArray>
#include <QImage>
#include <QString>

#include <initializer_list>

// No file: why goes to error when it is asked for.
QByteArray writeFailure(QString *error, const char *why);
// Makes file size bytes long for a file to be filled in; false, with why in
// error, when there is no memory for it. Only the pages written are ever
// touched, so a generous bound costs nothing.
bool allocateFile(QByteArray &file, qint64 size, QString *error);
// The picture as it is when its format is one of accepted, else converted
// to fallback; null, with why in error, when there is no picture or no
// memory for the conversion.
QImage writableLayout(const QImage &image, std::initializer_list<QImage::Format> accepted,
                      QImage::Format fallback, QString *error);

// count pixels of row y from column x0 on, every dx-th, as channels bytes a
// pixel (1: the picture is Grayscale8; 3: colour, any alpha ignored; 4:
// colour and alpha of an ARGB32 picture).
void packRow(const QImage &img, int y, int x0, int dx, int count, int channels, uchar *out);
