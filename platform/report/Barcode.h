#pragma once

#include <QRectF>
#include <QString>
#include <vector>

namespace exq::report {

// Dark modules of a symbol, in millimetres from its top-left corner, encoded through zint.
struct BarcodeShape {
    std::vector<QRectF> bars;
    QSizeF size;
};

// Interleaved 2 of 5 as the boleto standard prints it: wide bars three narrow modules wide,
// `narrow` mm each (0.254 mm gives the standard's 103 mm for 44 digits), `height` mm tall.
// Throws ReportError when `digits` holds anything but digits.
BarcodeShape interleaved2of5(const QString& digits, double narrow, double height);

// A QR code (error correction level M) filling a square of `side` mm.
BarcodeShape qrCode(const QString& payload, double side);

} // namespace exq::report
