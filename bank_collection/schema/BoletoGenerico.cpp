// The older generic boleto of an instalment (tbgBoleto, one row per issue, every printed field):
// the program no longer issues it; the settlement of a sale rewrites the latest one of an
// instalment with the occurrence "02", which asks the bank to cancel it.
#include "bank_collection/BoletoGenerico.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"

#include <QStringList>

namespace {

using exq::db::ProcedureCall;

// Rewrites one boleto with the values given (a parameter not passed writes Null); Retorno -1
// when there is no such boleto.
void spuBoleto(ProcedureCall& call)
{
    QStringList atribuicoes;
    exq::db::SqlParams params{{QStringLiteral(":idBoleto"), call.in(QStringLiteral("@idBoleto"), QVariant())}};
    for (const char* campo : exq::boleto::kCamposBoletoGenerico) {
        const QString nome = QLatin1String(campo);
        atribuicoes << nome + QStringLiteral(" = :") + nome;
        params.add(QLatin1Char(':') + nome, call.in(QLatin1Char('@') + nome, QVariant()));
    }
    const int linhas = call.exec(QStringLiteral("UPDATE tbgBoleto SET %1 WHERE idBoleto = :idBoleto")
                                     .arg(atribuicoes.join(QStringLiteral(", "))),
                                 params);
    call.setRetorno(linhas > 0 ? 1 : -1);
}

const bool registeredBoletoGenerico = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_2300_bank_collection_boleto_generico"),
        QStringLiteral("CREATE TABLE tbgBoleto ("
                       " idBoleto {{ID}},"
                       " idArquivo INTEGER,"
                       " dsCodBarras VARCHAR(60),"
                       " dsLinhaDigitavel VARCHAR(70),"
                       " dtVencimento {{DATE}},"
                       " nmCedente VARCHAR(100),"
                       " dsAgenciaCodCedente VARCHAR(30),"
                       " dtDocumento {{DATE}},"
                       " nnDocumento VARCHAR(20),"
                       " nnEspecieDoc VARCHAR(10),"
                       " dsEspecieDoc VARCHAR(10),"
                       " dsAceite VARCHAR(5),"
                       " dtProcessamento {{DATETIME}},"
                       " nnCarteira VARCHAR(10),"
                       " cdCarteira VARCHAR(10),"
                       " dsEspecie VARCHAR(10),"
                       " vlDocumento BIGINT,"
                       " nmSacado VARCHAR(100),"
                       " cdCPFSacado VARCHAR(20),"
                       " nmLogradouroSacado VARCHAR(150),"
                       " nmBairroSacado VARCHAR(100),"
                       " nmCidadeSacado VARCHAR(100),"
                       " sgEstadoSacado VARCHAR(2),"
                       " cdCEPSacado VARCHAR(10),"
                       " cdOcorrencia VARCHAR(2),"
                       " dsUsoDaEmpresa VARCHAR(50),"
                       " nnNossoNumero VARCHAR(30),"
                       " nmAvalista VARCHAR(100),"
                       " idFaturaOS INTEGER);"
                       "CREATE INDEX ixTbgBoleto_idFaturaOS ON tbgBoleto (idFaturaOS, dtProcessamento)"),
    });
    exq::db::ProcedureRegistry::add({QString::fromLatin1(exq::boleto::kSPUtbgBoleto), spuBoleto});
    return true;
}();

} // namespace
