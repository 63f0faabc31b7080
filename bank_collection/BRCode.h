#pragma once

#include "platform/db/Money.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The PIX payment code (BR Code): the EMV merchant-presented QR payload of the Brazilian
// instant-payment scheme. A run of fields, each a two-digit tag, a two-digit length and the
// value; a template's value is a run of fields of its own. The code opens with field 00
// ("01") and closes with field 63, the CRC-16/CCITT-FALSE of everything before its value.
// Everything here is a pure function of its arguments.
namespace exq::boleto {

// The identifier of the PIX scheme in a merchant account template (its field 00).
inline const QString kIdentificadorPix = QStringLiteral("br.gov.bcb.pix");

struct CampoEMV {
    QString tag;
    QString valor;
};

// One field written out: tag, two-digit length and value (the value has at most 99 characters).
QString CampoBRCode(const QString& tag, const QString& valor);
// The code closed by its CRC field: `semCrc` + "6304" + the CRC of both, four upper-case
// hexadecimal digits.
QString FechaBRCode(const QString& semCrc);

// The fields of a run in order; nothing when the text is not a run of whole fields.
std::optional<QList<CampoEMV>> CamposEMV(const QString& texto);

// What a PIX code says of its receiver and charge.
struct BRCode {
    QString chave;              // the receiver's PIX key (merchant account field 01)
    QString localizacao;        // the charge's location, an address without scheme (field 25)
    std::optional<Money> valor; // field 54; none: the payer or the charge behind the location says
    QString nome;               // the receiver's name (field 59)
    QString cidade;             // field 60
};

// The code read: payload format "01" first, whole fields, one PIX merchant account (identifier
// "br.gov.bcb.pix") with a key or a location, the currency real when given, a plain amount
// when given, a receiver's name, and the CRC field last and right. Nothing, with `motivo` set,
// otherwise.
std::optional<BRCode> LeBRCode(const QString& texto, QString* motivo = nullptr);

// What a PIX code returned for a boleto must carry to pay its beneficiary.
struct PixDoBeneficiario {
    QString chave;          // the PIX key the deployment configured (and sent with the boleto)
    QStringList servidores; // the workstation's permitted servers (Rede/ServidoresPermitidos)
    Money valor;            // the boleto's amount
    QString nome;           // the beneficiary's name
};

// Empty when the code and the location a bank or service returned for a boleto pay its
// beneficiary: the code reads as a BR Code, its key is the configured one and its location on
// a permitted server (a code carrying neither is refused), its amount (when it has one) is the
// boleto's, its receiver's name is the beneficiary's (compared without accents or case, and
// cut as the field's 25 characters cut it); the location returned beside it, when there is
// one, is on a permitted server too. Otherwise why not, for the diagnostics. Nothing returned
// at all (both empty) is nothing to refuse.
QString RecusaDoPixDevolvido(const QString& codigo, const QString& localizacao, const PixDoBeneficiario& esperado);

} // namespace exq::boleto
