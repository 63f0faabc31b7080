#pragma once

#include "platform/db/Money.h"

#include <QDate>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <stdexcept>

// Arithmetic of the boleto (bank collection document): due-date factor, check digits, the
// free field of each bank, the 44-digit barcode, the 47-digit typeable line and the texts
// stored with the boleto. Everything here is a pure function of its arguments.
//
// Every function either returns a well-formed result or throws ErroBoleto naming the input
// that is wrong: a barcode that is not 44 digits, or a text with a non-digit where a digit
// belongs, is never returned.
namespace exq::boleto {

// The collecting banks. The cemetery boletos are Santander boletos with their own tables;
// their arithmetic is Santander's.
enum class Banco { Bradesco, Itau, BancoDoBrasil, Santander, Cemiterio, Grafeno, Safra, Sofisa, C6 };

// The beneficiary settings a generator reads for its bank, each trimmed of blanks.
// Agency and account are stored as number, hyphen and check digit ("1234-5") where the bank
// uses the number alone; Itaú agencies and the Safra, Sofisa and C6 accounts (Safra agency
// too) are taken whole and so must be digits only.
struct ParametrosCedente {
    QString agencia;  // cdAgencia
    QString conta;    // cdContaCedente
    QString carteira; // cdCarteira (Sofisa always uses "121")
    QString convenio; // cdConvenio
};

// Raised for an input that cannot give a valid boleto. mensagem() is the text for the user
// (Brazilian Portuguese) and names the input; parametro() is that input's name alone.
class ErroBoleto : public std::runtime_error {
public:
    ErroBoleto(QString parametro, QString mensagem);
    const QString& parametro() const { return parametro_; }
    const QString& mensagem() const { return mensagem_; }

private:
    QString parametro_;
    QString mensagem_;
};

// Names of the inputs, as ErroBoleto::parametro() gives them.
namespace parametro {
inline constexpr QStringView Agencia = u"Cód. Agência";
inline constexpr QStringView Conta = u"Conta do Cedente";
inline constexpr QStringView Carteira = u"Carteira";
inline constexpr QStringView Convenio = u"Convênio";
inline constexpr QStringView NossoNumero = u"Nosso número";
inline constexpr QStringView Valor = u"Valor do boleto";
inline constexpr QStringView Vencimento = u"Data de vencimento";
inline constexpr QStringView Fator = u"Fator de vencimento";
inline constexpr QStringView CampoLivre = u"Campo livre";
inline constexpr QStringView CodigoBarras = u"Código de barras";
inline constexpr QStringView LinhaDigitavel = u"Linha digitável";
inline constexpr QStringView Numero = u"Número";
} // namespace parametro

// The three-digit bank code that opens the barcode ("237" for Bradesco).
QString CodigoBanco(Banco banco);

// Four-digit due-date factor: days since 07/10/1997, restarting at 1000 on 22/02/2025.
// Only 03/07/2000 (factor 1000) to 13/10/2049 are accepted: readers take a factor below 1000
// for a boleto without a due date.
QString CalculaFatorVencimento(const QDate& dtVencimento);

// The amount in cents zero-filled to ten digits (0 to 99.999.999,99).
QString MontaCampoValor(Money valor);

// General check digit (modulo 11) of the 43 barcode digits without position 5.
QString CalculaDACCodigoBarras(const QString& codigo);

// Modulo-10 check digit of a digit text (typeable-line groups, Itaú DACs, Sofisa).
QString CalculaModulo10(const QString& numero);

// Our-number check digit of the bank's kind: base 7 for Bradesco, Grafeno and C6 (may be
// "P"), base 9 for Santander and the cemetery, modulo 10 for Itaú and Sofisa. Banco do
// Brasil and Safra our-numbers carry no check digit: the result is empty for them.
QString CalculaDigitoNossoNumero(Banco banco, const QString& numero);

// The bank's 25-digit free field for our-number sequence `nossoNumero`.
QString MontaCampoLivre(Banco banco, const ParametrosCedente& cedente, std::int64_t nossoNumero);

// The 44-digit barcode: bank code, "9", general check digit, factor, value, free field.
QString MontaCodigoBarras(Banco banco, const QString& fator, const QString& campoLivre, Money valor);

// The typeable line (54 characters, 47 digits) of a barcode. Itaú builds groups 2 and 3 from
// the account parameter as well, so `contaCedente` is required for Itaú and ignored otherwise.
QString MontaLinhaDigitavel(Banco banco, const QString& codigoBarras, const QString& contaCedente = {});

// The 44-digit barcode a typeable line encodes, read back after the FEBRABAN layout (groups 1
// to 3 with their modulo-10 digits, then the general check digit, the factor and the value), for
// every bank. The line is its 47 digits, separators removed. Throws ErroBoleto when it is not 47
// digits or a group's digit does not confer.
QString CodigoBarrasDaLinha(const QString& linhaDigitavel);

// The agency/beneficiary text printed on the boleto and stored in dsAgenciaCodCedente.
QString MontaAgenciaCodCedente(Banco banco, const ParametrosCedente& cedente);

// The our-number text printed on the boleto and stored in dsNossoNumero.
QString MontaNossoNumero(Banco banco, const ParametrosCedente& cedente, std::int64_t nossoNumero);

} // namespace exq::boleto
