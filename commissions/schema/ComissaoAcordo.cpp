// The agreement commission table (funComissaoAcordo): bands of days of delay, each with the
// percentages (in hundredths) of the executor, the manager, GEARE and the operational costs. The
// agreement premium report takes the one band whose range holds a number of days, both ends
// included; so a band's "De" is not above its "Até" and no two ranges share a day. The check
// and the write hold the table against another workstation's save.
#include "commissions/schema/TravaParaConferir.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"
#include "registries/Public.h"

#include <optional>

namespace {

using exq::db::ProcedureCall;

// Percentages travel as Money because its cents match the column's hundredths: 2.50 is stored as
// 250.
QVariant percentualDaChamada(ProcedureCall& c, const char* nome)
{
    return QVariant::fromValue(exq::db::asMoney(c.in(QLatin1String(nome), QVariant())));
}

// The band of a call, or the reason it is refused, leaving out the row `idComissaoAcordo`
// (0 for a new one) from the overlap test.
std::optional<exq::db::SqlParams> faixaDeAcordoDaChamada(ProcedureCall& c, int idComissaoAcordo)
{
    // Trimming comes before the empty test, so a description of blanks is refused too.
    const QString descricao = c.in(QStringLiteral("@dsComissaoAcordo"), QVariant()).toString().trimmed();
    // The bounds stay QVariants until tested, because a missing bound must be told from day 0,
    // which is a valid start.
    const QVariant de = c.in(QStringLiteral("@qtdDe"), QVariant());
    const QVariant ate = c.in(QStringLiteral("@qtdAte"), QVariant());
    if (descricao.isEmpty()) {
        exq::db::refuse(c, QStringLiteral("Informe a Descrição!"));
        return std::nullopt;
    }
    // The null tests are needed beside the sign tests: a null QVariant converts to 0 and would
    // pass as day zero.
    if (exq::db::isNull(de) || exq::db::isNull(ate) || de.toLongLong() < 0 || ate.toLongLong() < 0) {
        exq::db::refuse(c, QStringLiteral("Informe o Intervalo de Dias!"));
        return std::nullopt;
    }
    // Equal bounds pass: 5 to 5 is a band of a single day.
    if (de.toLongLong() > ate.toLongLong()) {
        exq::db::refuse(c, QStringLiteral("O dia inicial (De) não pode ser maior que o final (Até)!"));
        return std::nullopt;
    }
    // The lock comes before the query below; taken after it, another save could add an overlapping
    // band between the check and the write. The tests above need no table, so a call they refuse
    // never takes the lock.
    exq::commissions::TravaParaConferir(c, "funComissaoAcordo");
    // Two closed ranges share a day when each starts no later than the other ends. With 0 to 30
    // stored, a new 30 to 60 is refused (0 <= 60 and 30 >= 30), while 31 to 60 passes because 30
    // >= 31 fails.
    exq::db::Query outra(c.db(),
                         QStringLiteral("SELECT dsComissaoAcordo, qtdDe, qtdAte FROM funComissaoAcordo "
                                        "WHERE qtdDe <= :ate AND qtdAte >= :de AND idComissaoAcordo <> :id "
                                        "ORDER BY qtdDe LIMIT 1"),
                         {{QStringLiteral(":de"), de.toInt()},
                          {QStringLiteral(":ate"), ate.toInt()},
                          {QStringLiteral(":id"), idComissaoAcordo}});
    if (outra.next()) {
        exq::db::refuse(c, QStringLiteral("O intervalo de dias se sobrepõe à faixa \"%1\" (de %2 a %3 dias)!")
                               .arg(outra.value(QStringLiteral("dsComissaoAcordo")).toString().trimmed())
                               .arg(outra.integer(QStringLiteral("qtdDe")))
                               .arg(outra.integer(QStringLiteral("qtdAte"))));
        return std::nullopt;
    }
    // The commissioned user is optional. Null, zero and negative values are all stored as NULL,
    // since the column references tbgPessoa and a 0 would need a person with that key.
    const QVariant usuario = c.in(QStringLiteral("@idUsuarioComissionado"), QVariant());
    return exq::db::SqlParams{
        {QStringLiteral(":ds"), descricao},
        {QStringLiteral(":executante"), percentualDaChamada(c, "@vlPercentualExecutante")},
        {QStringLiteral(":gerente"), percentualDaChamada(c, "@vlPercentualGerente")},
        {QStringLiteral(":geare"), percentualDaChamada(c, "@vlPercentualGeare")},
        {QStringLiteral(":custo"), percentualDaChamada(c, "@vlCustoRoderirudor")},
        {QStringLiteral(":usuario"), exq::db::isNull(usuario) || usuario.toInt() <= 0 ? QVariant() : usuario},
        {QStringLiteral(":de"), de.toInt()},
        {QStringLiteral(":ate"), ate.toInt()}};
}

// On a refusal the procedure ends without writing or setting a return value of its own; the
// refusal already stands in the call.
void spiComissaoAcordo(ProcedureCall& c)
{
    auto faixa = faixaDeAcordoDaChamada(c, 0);
    if (!faixa)
        return;
    // RETURNING makes the insert yield the new key, so scalar both runs it and fetches the value
    // for the output parameter.
    c.out(QStringLiteral("@idComissaoAcordo"),
          c.scalar(QStringLiteral("INSERT INTO funComissaoAcordo (dsComissaoAcordo, vlPercentualExecutante, "
                                  "vlPercentualGerente, vlPercentualGeare, vlCustoRoderirudor, idUsuarioComissionado, "
                                  "qtdDe, qtdAte) VALUES (:ds, :executante, :gerente, :geare, :custo, :usuario, :de, "
                                  ":ate) RETURNING idComissaoAcordo"),
                   *faixa));
    c.setRetorno(1);
}

// Passes its own id to the check, as otherwise narrowing a band from 0 to 30 down to 0 to 20 would
// clash with its stored self.
void spuComissaoAcordo(ProcedureCall& c)
{
    const int id = c.in(QStringLiteral("@idComissaoAcordo"), QVariant()).toInt();
    auto faixa = faixaDeAcordoDaChamada(c, id);
    if (!faixa)
        return;
    // The shared parameters carry no id because the insert has no such placeholder; the update
    // adds it for its WHERE.
    faixa->add(QStringLiteral(":id"), id);
    const int linhas = c.exec(
        QStringLiteral("UPDATE funComissaoAcordo SET dsComissaoAcordo = :ds, vlPercentualExecutante = :executante, "
                       "vlPercentualGerente = :gerente, vlPercentualGeare = :geare, vlCustoRoderirudor = :custo, "
                       "idUsuarioComissionado = :usuario, qtdDe = :de, qtdAte = :ate WHERE idComissaoAcordo = :id"),
        *faixa);
    // No row matched means the band does not exist, for instance because another workstation
    // deleted it; the caller gets -1.
    c.setRetorno(linhas > 0 ? 1 : -1);
}

// Needs no overlap test, since removing a band cannot make two others meet. A null id equals no
// row in SQL and ends in -1.
void spdComissaoAcordo(ProcedureCall& c)
{
    const int linhas = c.exec(QStringLiteral("DELETE FROM funComissaoAcordo WHERE idComissaoAcordo = :id"),
                              {{QStringLiteral(":id"), c.in(QStringLiteral("@idComissaoAcordo"), QVariant())}});
    c.setRetorno(linhas > 0 ? 1 : -1);
}

// The initialiser runs for its effects when the program loads; the bool only gives it something to
// initialise.
const bool registered = [] {
    // The table has no constraint against overlapping ranges, so that rule rests on the
    // procedures: any new code that writes bands has to pass through the same check and lock. The
    // index on both bounds serves the overlap query.
    exq::db::Migrations::add({
        QStringLiteral("20261216_1122_commissions_comissao_acordo"),
        QStringLiteral("CREATE TABLE funComissaoAcordo ("
                       " idComissaoAcordo {{ID}},"
                       " dsComissaoAcordo VARCHAR(250) NOT NULL,"
                       " vlPercentualExecutante BIGINT NOT NULL DEFAULT 0,"
                       " vlPercentualGerente BIGINT NOT NULL DEFAULT 0,"
                       " vlPercentualGeare BIGINT NOT NULL DEFAULT 0,"
                       " vlCustoRoderirudor BIGINT NOT NULL DEFAULT 0,"
                       " idUsuarioComissionado INTEGER REFERENCES tbgPessoa (idPessoa),"
                       " qtdDe INTEGER NOT NULL,"
                       " qtdAte INTEGER NOT NULL);"
                       "CREATE INDEX ixFunComissaoAcordo_dias ON funComissaoAcordo (qtdDe, qtdAte)"),
    });
    // The column name stands here as text and again in the table's SQL, so the two must change
    // together.
    exq::registries::RegistraColunaDePessoa(QStringLiteral("funComissaoAcordo"),
                                            QStringLiteral("idUsuarioComissionado"));
    // The overlap test and the write run under the table's lock, in a transaction of their own.
    exq::db::ProcedureRegistry::add({QStringLiteral("SPIfunComissaoAcordo"), spiComissaoAcordo, true});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPUfunComissaoAcordo"), spuComissaoAcordo, true});
    // Registered without the transaction flag: it is a single statement with no check before it.
    exq::db::ProcedureRegistry::add({QStringLiteral("SPDfunComissaoAcordo"), spdComissaoAcordo});
    return true;
}();

} // namespace
