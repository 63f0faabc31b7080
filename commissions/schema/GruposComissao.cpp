// The commission groups and their reducers (funGrupoComissao; the reducer in hundredths). The
// allowance and premium reports read the groups of ChavesComissao.h by key: those rows are not
// deleted.
#include "commissions/ChavesComissao.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"

#include <optional>

namespace {

using exq::db::ProcedureCall;

// Insert and update share this step: it checks the name, reads the reducer and returns the values
// both statements bind. When it returns nullopt the call has already been refused with a message,
// so the caller only has to leave before it touches the table.
std::optional<exq::db::SqlParams> grupoDaChamada(ProcedureCall& c)
{
    // Trimmed before the test, so a name made of blanks is refused like a missing one, and the
    // stored name has no outer spaces.
    const QString nome = c.in(QStringLiteral("@nmGrupoComissao"), QVariant()).toString().trimmed();
    if (nome.isEmpty()) {
        exq::db::refuse(c, QStringLiteral("Informe o Nome do Grupo!"));
        return std::nullopt;
    }
    return exq::db::SqlParams{{QStringLiteral(":nome"), nome},
                              {QStringLiteral(":redutor"),
                               QVariant::fromValue(exq::db::asMoney(c.in(QStringLiteral("@vlRedutor"), QVariant())))}};
}

void spiGrupoComissao(ProcedureCall& c)
{
    auto grupo = grupoDaChamada(c);
    if (!grupo)
        return;
    c.out(QStringLiteral("@idGrupoComissao"),
          c.scalar(QStringLiteral("INSERT INTO funGrupoComissao (nmGrupoComissao, vlRedutor) VALUES (:nome, :redutor) "
                                  "RETURNING idGrupoComissao"),
                   *grupo));
    c.setRetorno(1);
}

void spuGrupoComissao(ProcedureCall& c)
{
    auto grupo = grupoDaChamada(c);
    if (!grupo)
        return;
    // The UPDATE binds one value more than the INSERT, so the key joins the shared set only here.
    grupo->add(QStringLiteral(":id"), c.in(QStringLiteral("@idGrupoComissao"), QVariant()));
    const int linhas =
        c.exec(QStringLiteral("UPDATE funGrupoComissao SET nmGrupoComissao = :nome, vlRedutor = :redutor "
                              "WHERE idGrupoComissao = :id"),
               *grupo);
    // No row changed means that no group has this key; the caller then gets -1, without a refusal
    // message.
    c.setRetorno(linhas > 0 ? 1 : -1);
}

void spdGrupoComissao(ProcedureCall& c)
{
    using exq::commissions::GrupoComissao;
    const int id = c.in(QStringLiteral("@idGrupoComissao"), QVariant()).toInt();
    // The protected keys are compared before the DELETE runs, and a match leaves the procedure
    // with the refusal as its only result.
    for (GrupoComissao lido : {GrupoComissao::Auxiliares, GrupoComissao::Executantes, GrupoComissao::Atendentes,
                               GrupoComissao::Tanatopraxistas}) {
        if (id == exq::commissions::ChaveGrupoComissao(lido))
            return exq::db::refuse(
                c, QStringLiteral("Este grupo é lido pelos relatórios de premiação e não pode ser excluído!"));
    }
    const int linhas = c.exec(QStringLiteral("DELETE FROM funGrupoComissao WHERE idGrupoComissao = :id"),
                              {{QStringLiteral(":id"), id}});
    c.setRetorno(linhas > 0 ? 1 : -1);
}

const bool registered = [] {
    // The four rows are inserted with explicit keys, which does not advance PostgreSQL's sequence.
    // The last statement moves it to the highest key, 4, so the next group gets 5; without it the
    // sequence would start at 1, the key already held by Auxiliares.
    exq::db::Migrations::add({
        QStringLiteral("20261216_1121_commissions_grupo_comissao"),
        QStringLiteral("CREATE TABLE funGrupoComissao ("
                       " idGrupoComissao {{ID}},"
                       " nmGrupoComissao VARCHAR(100) NOT NULL,"
                       " vlRedutor BIGINT NOT NULL DEFAULT 0);"
                       "INSERT INTO funGrupoComissao (idGrupoComissao, nmGrupoComissao, vlRedutor) VALUES "
                       "(1, 'Auxiliares', 0), (2, 'Executantes', 0), (3, 'Atendentes', 0), (4, 'Tanatopraxistas', 0);"
                       "CREATE INDEX ixFunGrupoComissao_nome ON funGrupoComissao (nmGrupoComissao)"),
        QStringLiteral("SELECT setval(pg_get_serial_sequence('fungrupocomissao', 'idgrupocomissao'), "
                       "(SELECT MAX(idGrupoComissao) FROM funGrupoComissao))"),
    });
    exq::db::ProcedureRegistry::add({QStringLiteral("SPIfunGrupoComissao"), spiGrupoComissao});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPUfunGrupoComissao"), spuGrupoComissao});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPDfunGrupoComissao"), spdGrupoComissao});
    return true;
}();

} // namespace
