// The Itaú boleto's registration with PIX: the procedure that stores the bank's answer on
// the boleto, the movement update of the fall-back to the remittance queue, and the switch.
#include "bank_collection/BoletoItau.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"

namespace {

using exq::db::ProcedureCall;

// A text parameter cut to its declared width, as the server's varchar parameter would.
QVariant cut(const ProcedureCall& call, const QString& name, int width)
{
    const QVariant value = call.in(name, QVariant());
    return exq::db::isNull(value) ? value : QVariant(value.toString().left(width));
}

void atualizaPix(ProcedureCall& call)
{
    const int rows = call.exec(QStringLiteral("UPDATE itauBoleto SET codQrCode = :qr, codUrlQrCode = :url, "
                                              "dsLinhaDigitavel = :linha, cdCodBarras = :barras WHERE idBoleto = :id"),
                               {{QStringLiteral(":qr"), cut(call, QStringLiteral("@codQrCode"), 400)},
                                {QStringLiteral(":url"), cut(call, QStringLiteral("@codUrlQrCode"), 100)},
                                {QStringLiteral(":linha"), cut(call, QStringLiteral("@dsLinhaDigitavel"), 54)},
                                {QStringLiteral(":barras"), cut(call, QStringLiteral("@cdCodBarras"), 47)},
                                {QStringLiteral(":id"), call.in(QStringLiteral("@idBoleto"))}});
    call.setRetorno(rows > 0 ? 1 : -1);
}

void atualizaMovimento(ProcedureCall& call)
{
    const int rows = call.exec(
        QStringLiteral("UPDATE itauBoletoArquivoRemessa SET idBoleto = :idBoleto, idArquivoRemessa = :idArquivo, "
                       "cdMovimento = :cd, dtMovimento = :dt, idUsuarioMovimento = :usuario "
                       "WHERE idBoletoArquivoRemessa = :id"),
        {{QStringLiteral(":idBoleto"), call.in(QStringLiteral("@idBoleto"))},
         {QStringLiteral(":idArquivo"), call.in(QStringLiteral("@idArquivoRemessa"), QVariant())},
         {QStringLiteral(":cd"), cut(call, QStringLiteral("@cdMovimento"), 2)},
         {QStringLiteral(":dt"), call.in(QStringLiteral("@dtMovimento"))},
         {QStringLiteral(":usuario"), call.in(QStringLiteral("@idUsuarioMovimento"))},
         {QStringLiteral(":id"), call.in(QStringLiteral("@idBoletoArquivoRemessa"))}});
    call.setRetorno(rows > 0 ? 1 : -1);
}

const bool registeredItauPix = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261212_2202_bank_collection_itau_pix"),
        // The switch starts without a value: a generation fails until an administrator sets it.
        QStringLiteral("INSERT INTO cntParametro (idParametro, nmParametro, dsParametro) VALUES (9054, "
                       "'BOLETO ITAU - Registro com PIX', 'Registrar cada boleto Itaú com PIX na API do banco no "
                       "momento da geração')"),
        QStringLiteral("SELECT setval(pg_get_serial_sequence('cntparametro', 'idparametro'), "
                       "(SELECT MAX(idParametro) FROM cntParametro))"),
    });
    exq::db::ProcedureRegistry::add({exq::boleto::kSPUitauBoleto_Pix, atualizaPix});
    exq::db::ProcedureRegistry::add({exq::boleto::kSPUitauBoletoArquivoRemessa, atualizaMovimento});
    return true;
}();

} // namespace
