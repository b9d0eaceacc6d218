#pragma once
// Rows of a picture as the direct writers store them: 8-bit grey, R G B, or
// R G B A with straight alpha, from Format_Grayscale8, Format_RGB888 or
// 32-bit (A)RGB pictures.
#include <QImage>

// count pixels of row y from column x0 on, every dx-th, as channels bytes a
// pixel (1: the picture is Grayscale8; 3: colour, any alpha ignored; 4:
// colour and alpha of an ARGB32 picture).
void packRow(const QImage &img, int y, int x0, int dx, int count, int channels, uchar *out);
