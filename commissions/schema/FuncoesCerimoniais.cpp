// The ceremonial functions (cerTipoFuncao: the ceremonialists' functions, which the premium bands
// call funFuncaoCerimonial, one table under two names so the keys cannot drift), the commission
// types of the bands and the ceremonial premium bands themselves (funComissaoCerimonial).
// Percentages of a band: the range in whole percent, the band's own percentage in hundredths.
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"

#include <optional>

namespace {

using exq::db::ProcedureCall;

bool existeLinha(ProcedureCall& c, const QString& sql, const QVariant& chave)
{
    return !exq::db::isNull(chave) && !exq::db::isNull(c.scalar(sql, {{QStringLiteral(":id"), chave}}));
}

// The band of a call, refused with the reason when the screen's rules are not met; the range
// may be inverted and may overlap other bands (the premium reports decide a share two bands hold).
std::optional<exq::db::SqlParams> faixaDaChamada(ProcedureCall& c)
{
    const QVariant funcao = c.in(QStringLiteral("@idFuncaoCerimonial"), QVariant());
    const QVariant tipo = c.in(QStringLiteral("@idTipoComissao"), QVariant());
    const QVariant inicio = c.in(QStringLiteral("@prInicio"), QVariant());
    const QVariant final_ = c.in(QStringLiteral("@prFinal"), QVariant());
    const QVariant comissao = c.in(QStringLiteral("@prComissao"), QVariant());
    if (!existeLinha(c, QStringLiteral("SELECT idTipoFuncao FROM cerTipoFuncao WHERE idTipoFuncao = :id"), funcao)) {
        exq::db::refuse(c, QStringLiteral("Escolha uma Função do Cerimonial!"));
        return std::nullopt;
    }
    if (!existeLinha(c,
                     QStringLiteral("SELECT idTipoComissao FROM funTipoComissaoCerimonial WHERE idTipoComissao = :id"),
                     tipo)) {
        exq::db::refuse(c, QStringLiteral("Escolha o Tipo de Comissão do Cerimonial!"));
        return std::nullopt;
    }
    if (exq::db::isNull(comissao) || exq::db::asMoney(comissao) < exq::Money()) {
        exq::db::refuse(c, QStringLiteral("Informe a Porcentagem da Ajuda de Custo!"));
        return std::nullopt;
    }
    if (exq::db::isNull(final_) || final_.toLongLong() <= 0) {
        exq::db::refuse(c, QStringLiteral("Informe a Porcentagem Final!"));
        return std::nullopt;
    }
    if (exq::db::isNull(inicio) || inicio.toLongLong() < 0) {
        exq::db::refuse(c, QStringLiteral("Informe a Porcentagem Inicial!"));
        return std::nullopt;
    }
    return exq::db::SqlParams{{QStringLiteral(":funcao"), funcao.toInt()},
                              {QStringLiteral(":tipo"), tipo.toInt()},
                              {QStringLiteral(":inicio"), inicio.toInt()},
                              {QStringLiteral(":final"), final_.toInt()},
                              {QStringLiteral(":comissao"), QVariant::fromValue(exq::db::asMoney(comissao))}};
}

void spiComissaoCerimonial(ProcedureCall& c)
{
    auto faixa = faixaDaChamada(c);
    if (!faixa)
        return;
    c.out(QStringLiteral("@idComissaoCerimonial"),
          c.scalar(QStringLiteral("INSERT INTO funComissaoCerimonial (idFuncaoCerimonial, idTipoComissao, prInicio, "
                                  "prFinal, prComissao) VALUES (:funcao, :tipo, :inicio, :final, :comissao) "
                                  "RETURNING idComissaoCerimonial"),
                   *faixa));
    c.setRetorno(1);
}

void spuComissaoCerimonial(ProcedureCall& c)
{
    auto faixa = faixaDaChamada(c);
    if (!faixa)
        return;
    faixa->add(QStringLiteral(":id"), c.in(QStringLiteral("@idComissaoCerimonial"), QVariant()));
    const int linhas =
        c.exec(QStringLiteral("UPDATE funComissaoCerimonial SET idFuncaoCerimonial = :funcao, idTipoComissao = :tipo, "
                              "prInicio = :inicio, prFinal = :final, prComissao = :comissao "
                              "WHERE idComissaoCerimonial = :id"),
               *faixa);
    c.setRetorno(linhas > 0 ? 1 : -1);
}

void spdComissaoCerimonial(ProcedureCall& c)
{
    const int linhas = c.exec(QStringLiteral("DELETE FROM funComissaoCerimonial WHERE idComissaoCerimonial = :id"),
                              {{QStringLiteral(":id"), c.in(QStringLiteral("@idComissaoCerimonial"), QVariant())}});
    c.setRetorno(linhas > 0 ? 1 : -1);
}

const bool registered = [] {
    // The functions and the band types are kept by hand (README): the program only reads them.
    // The first set-up gives the keys the premium reports read (ChavesComissao.h).
    exq::db::Migrations::add({
        QStringLiteral("20261216_1120_commissions_funcoes_cerimoniais"),
        QStringLiteral("CREATE TABLE cerTipoFuncao ("
                       " idTipoFuncao {{ID}},"
                       " nmTipoFuncao VARCHAR(60) NOT NULL,"
                       " flComissionamentoLivre SMALLINT NOT NULL DEFAULT 0);"
                       "INSERT INTO cerTipoFuncao (idTipoFuncao, nmTipoFuncao, flComissionamentoLivre) VALUES "
                       "(1, 'Supervisor de Serviço', 0), (2, 'Gerente Regional de Serviço', 0), "
                       "(3, 'Coordenador de Serviço', 0);"
                       "CREATE TABLE funTipoComissaoCerimonial ("
                       " idTipoComissao {{ID}},"
                       " nmTipoComissao VARCHAR(60) NOT NULL);"
                       "INSERT INTO funTipoComissaoCerimonial (idTipoComissao, nmTipoComissao) VALUES "
                       "(1, 'Participação no Piso da Filial'), (2, 'Participação no Piso da Regional');"
                       "CREATE TABLE funComissaoCerimonial ("
                       " idComissaoCerimonial {{ID}},"
                       " idFuncaoCerimonial INTEGER NOT NULL REFERENCES cerTipoFuncao (idTipoFuncao),"
                       " idTipoComissao INTEGER NOT NULL REFERENCES funTipoComissaoCerimonial (idTipoComissao),"
                       " prInicio INTEGER NOT NULL,"
                       " prFinal INTEGER NOT NULL,"
                       " prComissao BIGINT NOT NULL);"
                       "CREATE INDEX ixFunComissaoCerimonial_faixa ON funComissaoCerimonial "
                       "(idFuncaoCerimonial, idTipoComissao, prInicio)"),
        // Keys given by hand leave the identities behind; new rows come after them.
        QStringLiteral("SELECT setval(pg_get_serial_sequence('certipofuncao', 'idtipofuncao'), "
                       "(SELECT MAX(idTipoFuncao) FROM cerTipoFuncao));"
                       "SELECT setval(pg_get_serial_sequence('funtipocomissaocerimonial', 'idtipocomissao'), "
                       "(SELECT MAX(idTipoComissao) FROM funTipoComissaoCerimonial))"),
    });
    exq::db::Views::add(
        {QStringLiteral("funFuncaoCerimonial"),
         QStringLiteral("SELECT idTipoFuncao AS idFuncaoCerimonial, nmTipoFuncao AS nmFuncaoCerimonial, "
                        "flComissionamentoLivre FROM cerTipoFuncao")});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPIfunComissaoCerimonial"), spiComissaoCerimonial});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPUfunComissaoCerimonial"), spuComissaoCerimonial});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPDfunComissaoCerimonial"), spdComissaoCerimonial});
    return true;
}();

} // namespace
