// The ceremonial functions (cerTipoFuncao: the ceremonialists' functions, which the premium bands
// call funFuncaoCerimonial, one table under two names so the keys cannot drift), the commission
// types of the bands and the ceremonial premium bands themselves (funComissaoCerimonial).
// Percentages of a band: the range in whole percent, the band's own percentage in hundredths.
// A band from `prInicio` to `prFinal` holds the shares from prInicio up to, not including, the
// next band's start or prFinal + 1, whichever comes first; so a band's start is not above its end
// and two bands of one function and type meet at most at a bound ("0 to 80" and "80 to 100", or
// "81 to 90"): every share falls in one band at most. The check and the write hold the table
// against another workstation's save.
#include "commissions/schema/TravaParaConferir.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"

#include <optional>

namespace {

using exq::db::ProcedureCall;

bool existeLinha(ProcedureCall& c, const QString& sql, const QVariant& chave)
{
    return !exq::db::isNull(chave) && !exq::db::isNull(c.scalar(sql, {{QStringLiteral(":id"), chave}}));
}

// The band of a call, refused with the reason when the screen's rules are not met, when its range
// is inverted or when it overlaps another band of its function and type (the row
// `idComissaoCerimonial` left out: 0 for a new one).
std::optional<exq::db::SqlParams> faixaDaChamada(ProcedureCall& c, const QVariant& idComissaoCerimonial)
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
    if (inicio.toLongLong() > final_.toLongLong()) {
        exq::db::refuse(c, QStringLiteral("A Porcentagem Inicial não pode ser maior que a Final!"));
        return std::nullopt;
    }
    exq::commissions::TravaParaConferir(c, "funComissaoCerimonial");
    exq::db::Query outra(
        c.db(),
        QStringLiteral("SELECT prInicio, prFinal FROM funComissaoCerimonial "
                       "WHERE idFuncaoCerimonial = :funcao AND idTipoComissao = :tipo "
                       "AND ((prInicio < :final AND prFinal > :inicio) OR prInicio = :inicio) "
                       "AND idComissaoCerimonial <> :id "
                       "ORDER BY prInicio LIMIT 1"),
        {{QStringLiteral(":funcao"), funcao.toInt()},
         {QStringLiteral(":tipo"), tipo.toInt()},
         {QStringLiteral(":inicio"), inicio.toInt()},
         {QStringLiteral(":final"), final_.toInt()},
         {QStringLiteral(":id"), exq::db::isNull(idComissaoCerimonial) ? 0 : idComissaoCerimonial.toInt()}});
    if (outra.next()) {
        exq::db::refuse(c,
                        QStringLiteral("O intervalo se sobrepõe à faixa de %1% a %2% desta Função e Tipo de Comissão!")
                            .arg(outra.integer(QStringLiteral("prInicio")))
                            .arg(outra.integer(QStringLiteral("prFinal"))));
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
    auto faixa = faixaDaChamada(c, QVariant());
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
    const QVariant id = c.in(QStringLiteral("@idComissaoCerimonial"), QVariant());
    auto faixa = faixaDaChamada(c, id);
    if (!faixa)
        return;
    faixa->add(QStringLiteral(":id"), id);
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
