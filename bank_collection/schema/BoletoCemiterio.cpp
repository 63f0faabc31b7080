// What the cemetery boletos add to their tables: the discount of a sale kept on the row, the
// PIX texts the PIX web service returns, the our-number drawn apart from the row (a boleto
// registered with PIX is created only after the service answered), and parameter 8938 (the
// PIX message and the service's address of the sale variant).
#include "bank_collection/BoletoTables.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"

namespace {

using exq::db::ProcedureCall;

constexpr int kLarguraQrCode = 400;
constexpr int kLarguraUrlQrCode = 100;

// A PIX text longer than its column is refused on both engines: a QR code cut short could not
// be paid.
QVariant textoPix(ProcedureCall& call, const QString& parametro, int largura, const char* oQue)
{
    const QVariant valor = call.in(parametro, QVariant());
    if (!exq::db::isNull(valor) && valor.toString().size() > largura)
        throw exq::db::DbError(QStringLiteral("%1 do PIX devolvido pelo serviço tem %2 caracteres; cabem %3.")
                                   .arg(QString::fromUtf8(oQue))
                                   .arg(valor.toString().size())
                                   .arg(largura));
    return valor;
}

void gravaPix(ProcedureCall& call)
{
    const QVariant qr = textoPix(call, QStringLiteral("@codQrCode"), kLarguraQrCode, "O código");
    const QVariant url = textoPix(call, QStringLiteral("@codUrlQrCode"), kLarguraUrlQrCode, "O endereço");
    const int linhas = call.exec(
        QStringLiteral("UPDATE sanBoletoCemiterio SET codQrCode = :qr, codUrlQrCode = :url WHERE idBoleto = :id"),
        {{QStringLiteral(":qr"), qr},
         {QStringLiteral(":url"), url},
         {QStringLiteral(":id"), call.in(QStringLiteral("@idBoleto"))}});
    call.setRetorno(linhas > 0 ? 1 : -1);
}

// The next our-number of the cemetery set, drawn without a row: the row follows once the
// PIX web service has answered.
void reservaNossoNumero(ProcedureCall& call)
{
    const QVariant numero =
        call.scalar(QStringLiteral("UPDATE %1 SET lastNumber = lastNumber + 1 WHERE boletoTable = 'sanBoletoCemiterio' "
                                   "RETURNING lastNumber")
                        .arg(QString::fromLatin1(exq::boleto::kOurNumberCounter)));
    if (exq::db::isNull(numero))
        throw exq::db::DbError(QStringLiteral("A numeração dos boletos do cemitério não está configurada."));
    const int largura = exq::boleto::bancoDaTabela(QStringLiteral("sanBoletoCemiterio")).nossoNumeroWidth;
    if (QString::number(numero.toLongLong()).size() > largura)
        throw exq::db::DbError(
            QStringLiteral("Os nossos números dos boletos do cemitério se esgotaram (%1 dígitos).").arg(largura));
    call.out(QStringLiteral("nnNossoNumero"), numero);
}

void insereComNossoNumero(ProcedureCall& call)
{
    const QVariant id =
        call.scalar(QStringLiteral("INSERT INTO sanBoletoCemiterio (idFatura, nnNossoNumero) VALUES (:f, :n) "
                                   "RETURNING idBoleto"),
                    {{QStringLiteral(":f"), call.in(QStringLiteral("@idFatura"))},
                     {QStringLiteral(":n"), call.in(QStringLiteral("@nnNossoNumero")).toString()}});
    call.out(QStringLiteral("idBoleto"), id);
    call.setRetorno(exq::db::isNull(id) ? -1 : 1);
}

const bool registered = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261212_2240_bank_collection_boleto_cemiterio"),
        QStringLiteral("ALTER TABLE sanBoletoCemiterio ADD COLUMN vlDesconto BIGINT;"
                       "ALTER TABLE sanBoletoCemiterio ADD COLUMN dtLimiteDesconto {{DATE}};"
                       "INSERT INTO cntParametro (idParametro, nmParametro, dsParametro) VALUES "
                       "(8938, 'BOLETO CEMITERIO - PIX Web Service', 'Mensagem do PIX (texto) e endereço do serviço "
                       "web de PIX (memo) dos boletos de cemitério da venda')"),
        QStringLiteral("SELECT setval(pg_get_serial_sequence('cntparametro', 'idparametro'), "
                       "(SELECT MAX(idParametro) FROM cntParametro))"),
    });
    exq::db::ProcedureRegistry::add({QStringLiteral("SPUsanBoletoCemiterio_PIX"), gravaPix});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPIsanBoletoCemiterio_ReservaNossoNumero"), reservaNossoNumero});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPIsanBoletoCemiterio_ComNossoNumero"), insereComNossoNumero});
    return true;
}();

} // namespace
