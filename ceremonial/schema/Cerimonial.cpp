// The ceremonial of one component of a service order or of a sale (cerCerimonial: exactly one of
// the two, the five costs in cents) and the ceremonialists who worked it with their commission
// (cerCerimonialistaCerimonial, in cents). One ceremonial per order or sale and component, a
// ceremonialist once per ceremonial. The rows of an order go with it.
#include "core/TabelasDaOS.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"

#include <optional>

namespace {

using exq::db::ProcedureCall;

// Each name serves three times: with '@' it is the call's parameter, with ':' the bound value, and
// bare the column of cerCerimonial. A cost added here also needs its column and its place in both
// the INSERT and the UPDATE below.
const char* const kCustosCerimonial[] = {"vlGrafica", "vlRozorizevuzi", "vlAdornos", "vlDeslocamentoPadre",
                                         "vlOutrosCustos"};

// Makes the check for a duplicate and the write after it one step. The lock conflicts with itself
// and with other writers, while plain reads go on, and PostgreSQL holds it until the transaction
// ends. Without it two calls could both find no duplicate, and the second would fail on the unique
// index instead of getting the readable refusal.
void travaCerimonial(ProcedureCall& c, const char* tabela)
{
    // The statement is PostgreSQL's own syntax, so the other engines run without it. The table
    // name is put into the text because a table cannot be bound as a parameter; the callers pass
    // literals.
    if (c.db().engine() == exq::db::Engine::Postgres)
        c.exec(QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(QLatin1String(tabela)));
}

// Brings a key that is missing, null, zero, negative or not a number to one null value, so the
// callers need only test isNull. For example 0 and -1 become null and 15 stays 15.
QVariant chaveOuNula(ProcedureCall& c, const char* nome)
{
    const QVariant v = c.in(QLatin1String(nome), QVariant());
    return exq::db::isNull(v) || v.toLongLong() <= 0 ? QVariant() : QVariant(v.toLongLong());
}

// The five costs of a call, in cents; a cost left out is 0. False (refused) when one is negative.
bool custosDaChamada(ProcedureCall& c, exq::db::SqlParams& params)
{
    // Stops at the first negative cost. The costs before it are already in `params` by then, so a
    // caller that gets false must drop the set and return, the refusal being already made.
    for (const char* custo : kCustosCerimonial) {
        const exq::Money valor = exq::db::asMoney(c.in(QLatin1Char('@') + QLatin1String(custo), QVariant()));
        if (valor < exq::Money()) {
            exq::db::refuse(c, QStringLiteral("Os custos do cerimonial não podem ser negativos!"));
            return false;
        }
        // For vlGrafica this reads @vlGrafica above and binds :vlGrafica here, the placeholder
        // that the INSERT and the UPDATE use.
        params.add(QLatin1Char(':') + QLatin1String(custo), QVariant::fromValue(valor));
    }
    return true;
}

// Another ceremonial of the same order or sale for the component, leaving `idCerimonial` out.
bool componenteJaTemCerimonial(ProcedureCall& c, const QVariant& idOS, const QVariant& idVenda,
                               const QVariant& componente, qint64 idCerimonial)
{
    // Relies on exactly one of the two keys being filled, as the insert checks and the table's
    // CHECK enforces. The filled one picks both the column searched and the value bound.
    const bool daOS = !exq::db::isNull(idOS);
    // The column name comes from two fixed literals and the values are bound. A new ceremonial
    // passes 0 as its id, having none yet; an update passes its own id, or it would find itself as
    // the duplicate.
    return !exq::db::isNull(
        c.scalar(QStringLiteral("SELECT idCerimonial FROM cerCerimonial WHERE %1 = :dono AND idComponente = :c "
                                "AND idCerimonial <> :id")
                     .arg(daOS ? QStringLiteral("idOS") : QStringLiteral("idVenda")),
                 {{QStringLiteral(":dono"), daOS ? idOS : idVenda},
                  {QStringLiteral(":c"), componente},
                  {QStringLiteral(":id"), idCerimonial}}));
}

// Shared by the insert and the update, so both refuse a duplicate with the same words.
const QString kCerimonialRepetido = QStringLiteral("Já existe um cerimonial cadastrado para esse componente!");

// A ceremonial of one component of an order or of a sale (exactly one of them), with its branch,
// date, author and costs.
void spiCerimonial(ProcedureCall& c)
{
    // A key of 0 counts as not given here, so a call may send order 10 with sale 0 and still name
    // just one owner.
    const QVariant idOS = chaveOuNula(c, "@idOS"), idVenda = chaveOuNula(c, "@idVenda");
    const QVariant componente = chaveOuNula(c, "@idComponente"), filial = chaveOuNula(c, "@idFilial");
    // Equal answers mean that both keys are missing or both are filled, and either is refused.
    // Order 10 without a sale gives false against true and passes.
    if (exq::db::isNull(idOS) == exq::db::isNull(idVenda))
        return exq::db::refuse(c, QStringLiteral("Selecione uma OS ou Venda!"));
    // Just one key is filled by now, so a null order means the owner is a sale. The table declares
    // no foreign key on idOS or idVenda, which leaves this lookup to turn down an owner that does
    // not exist.
    const QString dono = exq::db::isNull(idOS) ? QStringLiteral("SELECT idVenda FROM funVenda WHERE idVenda = :k")
                                               : QStringLiteral("SELECT idOS FROM funOS WHERE idOS = :k");
    if (exq::db::isNull(c.scalar(dono, {{QStringLiteral(":k"), exq::db::isNull(idOS) ? idVenda : idOS}})))
        return exq::db::refuse(c, QStringLiteral("Selecione uma OS ou Venda!"));
    if (exq::db::isNull(componente))
        return exq::db::refuse(c, QStringLiteral("Informe o Componente!"));
    // The column is NOT NULL, so a missing branch is refused here with a message rather than by
    // the database. Whether the branch exists is left to the foreign key.
    if (exq::db::isNull(filial))
        return exq::db::refuse(c, QStringLiteral("A OS ou Venda não tem filial!"));
    // The registration time comes from the database connection and not from the call, while the
    // ceremonial's own date is taken as sent and may be null. The five costs join this set just
    // below.
    exq::db::SqlParams params{{QStringLiteral(":os"), idOS},
                              {QStringLiteral(":venda"), idVenda},
                              {QStringLiteral(":filial"), filial},
                              {QStringLiteral(":componente"), componente},
                              {QStringLiteral(":dt"), c.in(QStringLiteral("@dtCerimonial"), QVariant())},
                              {QStringLiteral(":cadastro"), c.db().serverNow()},
                              {QStringLiteral(":usuario"), c.in(QStringLiteral("@idUsuarioCadastro"), QVariant())}};
    if (!custosDaChamada(c, params))
        return;
    // The lock has to come before the duplicate check; taken after it, another call could insert
    // the same pair in between. The checks that need no lock are done by now, which keeps the wait
    // for others short.
    travaCerimonial(c, "cerCerimonial");
    if (componenteJaTemCerimonial(c, idOS, idVenda, componente, 0))
        return exq::db::refuse(c, kCerimonialRepetido);
    // RETURNING hands back the new key from the INSERT itself, so no second query has to look for
    // it.
    c.out(QStringLiteral("@idCerimonial"),
          c.scalar(QStringLiteral("INSERT INTO cerCerimonial (dtCerimonial, idOS, idVenda, idFilial, dtCadastro, "
                                  "idComponente, idUsuarioCadastro, vlGrafica, vlRozorizevuzi, vlAdornos, "
                                  "vlDeslocamentoPadre, vlOutrosCustos) VALUES (:dt, :os, :venda, :filial, :cadastro, "
                                  ":componente, :usuario, :vlGrafica, :vlRozorizevuzi, :vlAdornos, "
                                  ":vlDeslocamentoPadre, :vlOutrosCustos) RETURNING idCerimonial"),
                   params));
    c.setRetorno(1);
}

// The component and the costs; the component only while no ceremonialist works the ceremonial.
void spuCerimonial(ProcedureCall& c)
{
    // The owner is not read from the call, so an update cannot move a ceremonial to another order
    // or sale.
    const qint64 id = c.in(QStringLiteral("@idCerimonial"), QVariant()).toLongLong();
    const QVariant componente = chaveOuNula(c, "@idComponente");
    if (exq::db::isNull(componente))
        return exq::db::refuse(c, QStringLiteral("Informe o Componente!"));
    exq::db::SqlParams params{{QStringLiteral(":id"), id}, {QStringLiteral(":componente"), componente}};
    if (!custosDaChamada(c, params))
        return;
    // Taken before the row is read, so that on PostgreSQL the owner and component compared below
    // cannot change before the UPDATE.
    travaCerimonial(c, "cerCerimonial");
    // The stored row gives what the call does not: the owner, needed for the duplicate check, and
    // the present component, needed to tell whether it changes.
    exq::db::Query atual(
        c.db(), QStringLiteral("SELECT idOS, idVenda, idComponente FROM cerCerimonial WHERE idCerimonial = :id"),
        {{QStringLiteral(":id"), id}});
    if (!atual.next())
        return exq::db::refuse(c, QStringLiteral("O cerimonial não existe mais!"));
    // Both checks run just when the component changes, so the costs stay editable while
    // ceremonialists are recorded. With component 7 stored, a call with 7 goes straight to the
    // UPDATE; a call with 9 needs a ceremonial without ceremonialists and no other ceremonial for
    // 9 in the same order or sale.
    if (atual.integer(QStringLiteral("idComponente")) != componente.toLongLong()) {
        if (!exq::db::isNull(c.scalar(QStringLiteral("SELECT idCerimonialistaCerimonial FROM "
                                                     "cerCerimonialistaCerimonial WHERE idCerimonial = :id LIMIT 1"),
                                      {{QStringLiteral(":id"), id}})))
            return exq::db::refuse(c, QStringLiteral("Remova todos os cerimonialistas antes de alterar o Componente!"));
        if (componenteJaTemCerimonial(c, atual.value(QStringLiteral("idOS")), atual.value(QStringLiteral("idVenda")),
                                      componente, id))
            return exq::db::refuse(c, kCerimonialRepetido);
    }
    // Branch, dates and author keep their stored values. `params` holds the id, the component and
    // the five costs, one for each placeholder.
    const int linhas =
        c.exec(QStringLiteral("UPDATE cerCerimonial SET idComponente = :componente, vlGrafica = :vlGrafica, "
                              "vlRozorizevuzi = :vlRozorizevuzi, vlAdornos = :vlAdornos, "
                              "vlDeslocamentoPadre = :vlDeslocamentoPadre, vlOutrosCustos = :vlOutrosCustos "
                              "WHERE idCerimonial = :id"),
               params);
    // The procedure returns 1 when a row was written and -1 when none matched the id.
    c.setRetorno(linhas > 0 ? 1 : -1);
}

// The ceremonial goes with its ceremonialists: the commission reports would read them orphaned.
void spdCerimonial(ProcedureCall& c)
{
    const exq::db::SqlParams chave{{QStringLiteral(":id"), c.in(QStringLiteral("@idCerimonial"), QVariant())}};
    // The ceremonialists go first because their rows reference the ceremonial; in the opposite
    // order the foreign key would reject the delete of a ceremonial that still has some.
    c.exec(QStringLiteral("DELETE FROM cerCerimonialistaCerimonial WHERE idCerimonial = :id"), chave);
    // Just this count decides the result: a ceremonial without ceremonialists still returns 1, and
    // an id that matches none returns -1.
    const int linhas = c.exec(QStringLiteral("DELETE FROM cerCerimonial WHERE idCerimonial = :id"), chave);
    c.setRetorno(linhas > 0 ? 1 : -1);
}

// A ceremonialist working a ceremonial with his commission; not commissioned exactly when the
// commission is 0.
void spiCerimonialistaCerimonial(ProcedureCall& c)
{
    const QVariant cerimonial = chaveOuNula(c, "@idCerimonial");
    const QVariant cerimonialista = chaveOuNula(c, "@idCerimonialista");
    const exq::Money comissao = exq::db::asMoney(c.in(QStringLiteral("@vlComissao"), QVariant()));
    // A null key is refused without running the query.
    if (exq::db::isNull(cerimonial) ||
        exq::db::isNull(c.scalar(QStringLiteral("SELECT idCerimonial FROM cerCerimonial WHERE idCerimonial = :c"),
                                 {{QStringLiteral(":c"), cerimonial}})))
        return exq::db::refuse(c, QStringLiteral("O cerimonial não existe mais!"));
    // One value carries three outcomes. flAtivo is NOT NULL in its table, so null can only mean
    // that no ceremonialist was given or that he does not exist; otherwise it tells whether he is
    // active.
    const QVariant ativo =
        exq::db::isNull(cerimonialista)
            ? QVariant()
            : c.scalar(QStringLiteral("SELECT flAtivo FROM cerCerimonialista WHERE idCerimonialista = :c"),
                       {{QStringLiteral(":c"), cerimonialista}});
    if (exq::db::isNull(ativo))
        return exq::db::refuse(c, QStringLiteral("Selecione um Cerimonialista!"));
    // Deactivation bars new work only; the ceremonials he already has are not touched.
    if (!exq::db::asBool(ativo))
        return exq::db::refuse(c, QStringLiteral("Cerimonialista com o cadastro desativado!"));
    if (comissao < exq::Money())
        return exq::db::refuse(c, QStringLiteral("A Comissão não pode ser negativa!"));
    // Locks the table of the links, not that of the ceremonials, because the duplicate looked for
    // next is a pair of ceremonial and ceremonialist.
    travaCerimonial(c, "cerCerimonialistaCerimonial");
    if (!exq::db::isNull(c.scalar(QStringLiteral("SELECT idCerimonialistaCerimonial FROM cerCerimonialistaCerimonial "
                                                 "WHERE idCerimonial = :ce AND idCerimonialista = :c"),
                                  {{QStringLiteral(":ce"), cerimonial}, {QStringLiteral(":c"), cerimonialista}})))
        return exq::db::refuse(c, QStringLiteral("Cerimonialista já Informado!"));
    // Negative commissions were refused above, so the flag is 1 for a commission of 0 alone: 15000
    // cents store flag 0, and 0 cents store flag 1. Deriving it here keeps the two columns in
    // agreement whatever the caller sends.
    c.out(QStringLiteral("@idCerimonialistaCerimonial"),
          c.scalar(QStringLiteral("INSERT INTO cerCerimonialistaCerimonial (idCerimonialista, idCerimonial, "
                                  "vlComissao, flNaoComissionar) VALUES (:c, :ce, :v, :nao) "
                                  "RETURNING idCerimonialistaCerimonial"),
                   {{QStringLiteral(":c"), cerimonialista},
                    {QStringLiteral(":ce"), cerimonial},
                    {QStringLiteral(":v"), QVariant::fromValue(comissao)},
                    {QStringLiteral(":nao"), comissao <= exq::Money() ? 1 : 0}}));
    c.setRetorno(1);
}

// Removes one link by its own key and leaves the ceremonial. Once the last link is gone,
// spuCerimonial accepts a change of component again.
void spdCerimonialistaCerimonial(ProcedureCall& c)
{
    const int linhas =
        c.exec(QStringLiteral("DELETE FROM cerCerimonialistaCerimonial WHERE idCerimonialistaCerimonial = :id"),
               {{QStringLiteral(":id"), c.in(QStringLiteral("@idCerimonialistaCerimonial"), QVariant())}});
    c.setRetorno(linhas > 0 ? 1 : -1);
}

// The variable exists so that the lambda runs during static initialisation, which registers the
// tables and procedures without any explicit call.
const bool registered = [] {
    // Each unique index covers one kind of owner: PostgreSQL treats nulls as distinct there, so
    // sale rows, whose idOS is null, never collide in the index on orders. The CHECK repeats the
    // rule of one owner that spiCerimonial tests. The second table references cerCerimonialista,
    // which must therefore exist first; its migration carries the lower number, 1130 against 1132.
    exq::db::Migrations::add({
        QStringLiteral("20261216_1132_ceremonial_cerimonial"),
        QStringLiteral("CREATE TABLE cerCerimonial ("
                       " idCerimonial {{ID}},"
                       " dtCerimonial {{DATETIME}},"
                       " idOS INTEGER,"
                       " idVenda INTEGER,"
                       " idFilial INTEGER NOT NULL REFERENCES tbgFilial (idFilial),"
                       " dtCadastro {{DATETIME}} NOT NULL,"
                       " idComponente INTEGER NOT NULL REFERENCES funComponente (idComponente),"
                       " idUsuarioCadastro INTEGER NOT NULL,"
                       " vlGrafica BIGINT NOT NULL DEFAULT 0,"
                       " vlRozorizevuzi BIGINT NOT NULL DEFAULT 0,"
                       " vlAdornos BIGINT NOT NULL DEFAULT 0,"
                       " vlDeslocamentoPadre BIGINT NOT NULL DEFAULT 0,"
                       " vlOutrosCustos BIGINT NOT NULL DEFAULT 0,"
                       " CHECK ((idOS IS NULL AND idVenda IS NOT NULL) OR (idOS IS NOT NULL AND idVenda IS NULL)));"
                       "CREATE UNIQUE INDEX uxCerCerimonial_os ON cerCerimonial (idOS, idComponente);"
                       "CREATE UNIQUE INDEX uxCerCerimonial_venda ON cerCerimonial (idVenda, idComponente);"
                       "CREATE INDEX ixCerCerimonial_cadastro ON cerCerimonial (dtCadastro);"
                       "CREATE INDEX ixCerCerimonial_filial ON cerCerimonial (idFilial, dtCadastro);"
                       "CREATE TABLE cerCerimonialistaCerimonial ("
                       " idCerimonialistaCerimonial {{ID}},"
                       " idCerimonialista INTEGER NOT NULL REFERENCES cerCerimonialista (idCerimonialista),"
                       " idCerimonial INTEGER NOT NULL REFERENCES cerCerimonial (idCerimonial),"
                       " vlComissao BIGINT NOT NULL DEFAULT 0,"
                       " flNaoComissionar SMALLINT NOT NULL DEFAULT 0);"
                       "CREATE UNIQUE INDEX uxCerCerimonialistaCerimonial ON cerCerimonialistaCerimonial "
                       "(idCerimonial, idCerimonialista);"
                       "CREATE INDEX ixCerCerimonialistaCerimonial_cerimonialista ON cerCerimonialistaCerimonial "
                       "(idCerimonialista)"),
    });
    exq::ordens::RegistraTabelaDaOS(QStringLiteral("cerCerimonial"));
    // This table has no idOS of its own, so its rows are tied to an order through idCerimonial, by
    // way of cerCerimonial.
    exq::ordens::RegistraTabelaDaOS({.tabela = QStringLiteral("cerCerimonialistaCerimonial"),
                                     .coluna = QStringLiteral("idCerimonial"),
                                     .origem = QStringLiteral("cerCerimonial"),
                                     .chaveOrigem = QStringLiteral("idCerimonial")});
    // The registered names are what ties a call to its function, and they differ from the C++
    // names: spuCerimonial answers to SPUcerCerimonial2.
    exq::db::ProcedureRegistry::add({QStringLiteral("SPIcerCerimonial"), spiCerimonial, true});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPUcerCerimonial2"), spuCerimonial, true});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPDcerCerimonial"), spdCerimonial, true});
    exq::db::ProcedureRegistry::add(
        {QStringLiteral("SPIcerCerimonialistaCerimonial"), spiCerimonialistaCerimonial, true});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPDcerCerimonialistaCerimonial"), spdCerimonialistaCerimonial});
    return true;
}();

} // namespace
