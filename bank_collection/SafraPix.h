#pragma once

#include <QString>
#include <stdexcept>

// The PIX code of a Safra boleto, built here without asking the bank: a BR Code (the EMV
// merchant-presented payload of the Brazilian instant-payment scheme) that points to the
// bank's dynamic-charge location of the boleto and carries no amount.
namespace exq::boleto {

// A PIX location or code that cannot be built; the text names the cause, for the user.
class ErroPix : public std::runtime_error {
public:
    explicit ErroPix(const QString& mensagem) : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
    const QString& mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};

// The charge location: the host, "/qr/c/cobv/0" and the boleto's 25-digit free field. The host
// is a host name with an optional path ("qr.banco.com.br/pix"); trailing "/" are dropped. A
// host that is empty, holds a character other than printable ASCII (or a blank), carries a
// scheme, port, query or fragment, or makes the location too long for the code's
// merchant-account field throws ErroPix.
QString LocalizacaoPixSafra(const QString& host, const QString& campoLivre);

// The whole BR Code of a location, closed by its CRC-16/CCITT-FALSE: payload format "01",
// dynamic one-payment initiation, merchant account (scheme id "br.gov.bcb.pix" and the
// location), category "0000", currency "986", country "BR", the fixed merchant name and city,
// the reference label "***". Field lengths are counted from their values.
QString MontaBRCodeSafra(const QString& localizacao);

} // namespace exq::boleto
