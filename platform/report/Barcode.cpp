/*
 * Encodes digits or text with zint and turns the symbol into filled rectangles in millimetres.
 * Both public functions take the same path: encode() gives an owned symbol, dark() reads its
 * modules, and each run of neighbouring dark modules in a row becomes one rectangle, so no seam
 * can show inside it.
 */
#include "platform/report/Barcode.h"

#include "platform/report/ReportError.h"

#include <memory>
#include <zint.h>

namespace exq::report {

namespace {

struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

// The returned symbol frees itself, also when a throw leaves early. zint's warnings rank below
// ZINT_ERROR, so they pass and only errors throw.
Symbol encode(int symbology, const QByteArray& data, int option1)
{
    Symbol s(ZBarcode_Create());
    if (!s)
        throw ReportError(QStringLiteral("Sem memória para gerar o código de barras."));
    s->symbology = symbology;
    s->option_1 = option1;
    s->input_mode = UNICODE_MODE;
    const int rc = ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()));
    if (rc >= ZINT_ERROR)
        throw ReportError(
            QStringLiteral("Não foi possível gerar o código de barras: %1").arg(QString::fromUtf8(s->errtxt)));
    return s;
}

// zint keeps each row of modules as bits in encoded_data, least significant bit first.
bool dark(const zint_symbol& s, int row, int col)
{
    return (s.encoded_data[row][col >> 3] >> (col & 7)) & 1;
}

} // namespace

BarcodeShape interleaved2of5(const QString& digits, double narrow, double height)
{
    // QChar::isDigit also accepts the digits of other scripts; the second test leaves only 0 to 9.
    for (const QChar c : digits)
        if (!c.isDigit() || c.unicode() > '9')
            throw ReportError(QStringLiteral("O código de barras aceita apenas dígitos: \"%1\".").arg(digits));
    if (digits.isEmpty())
        return {};
    const Symbol s = encode(BARCODE_C25INTER, digits.toLatin1(), 0);
    BarcodeShape shape;
    // 44 digits take 9 modules each, plus 4 to start and 5 to stop: 405 modules, 102.87 mm at
    // 0.254.
    shape.size = QSizeF(s->width * narrow, height);
    for (int col = 0; col < s->width;) {
        if (!dark(*s, 0, col)) {
            ++col;
            continue;
        }
        int end = col;
        while (end < s->width && dark(*s, 0, end))
            ++end;
        shape.bars.emplace_back(col * narrow, 0, (end - col) * narrow, height);
        col = end;
    }
    return shape;
}

BarcodeShape qrCode(const QString& payload, double side)
{
    if (payload.isEmpty())
        return {};
    const Symbol s = encode(BARCODE_QRCODE, payload.toUtf8(), 2 /* level M */);
    // The side is fixed and the module follows: 25 modules in 50 mm give 2 mm each, so columns 0
    // to 6 make a 14 mm bar.
    const double module = side / double(s->width);
    BarcodeShape shape;
    shape.size = QSizeF(side, side);
    for (int row = 0; row < s->rows; ++row) {
        for (int col = 0; col < s->width;) {
            if (!dark(*s, row, col)) {
                ++col;
                continue;
            }
            int end = col;
            while (end < s->width && dark(*s, row, end))
                ++end;
            shape.bars.emplace_back(col * module, row * module, (end - col) * module, module);
            col = end;
        }
    }
    return shape;
}

} // namespace exq::report
