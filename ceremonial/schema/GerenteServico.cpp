// The service management of each regional (cerGerenteServico: its service manager, supervisor and
// coordinator, all users, and two e-mail addresses) and the branches each row covers
// (cerGerenteServicoFilial, GerenteServicoFilial.cpp). One row per regional and one row per
// branch: the ceremonial list lets these users see their branches' ceremonials, and the premium
// reports sum a regional's floor through these rows, so a branch in two rows would count twice.
// The procedures check and write under the table's lock; the unique keys hold the same.
#include "platform/db/DbError.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"
#include "registries/Public.h"

#include <optional>

namespace {

using exq::db::ProcedureCall;

// Takes the lock that keeps a check and its write together. SHARE ROW EXCLUSIVE conflicts with
// itself and with the lock every INSERT, UPDATE or DELETE takes, while plain SELECTs go on
// reading. Postgres holds it until the transaction ends, so the search that follows and the write
// must run in that same transaction. The table name goes into the SQL as text, so callers pass a
// literal and no value from the call.
void travaGerencia(ProcedureCall& c, const char* tabela)
{
    if (c.db().engine() == exq::db::Engine::Postgres)
        c.exec(QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(QLatin1String(tabela)));
}

// Null, zero, negative and non-numeric ids (toInt gives 0) answer false without a query. The
// lookup is in segUsuario, while the table's foreign keys point to tbgPessoa: this check, not the
// database, is what demands that the person be a user.
bool usuarioExiste(ProcedureCall& c, const QVariant& usuario)
{
    return !exq::db::isNull(usuario) && usuario.toInt() > 0 &&
           !exq::db::isNull(c.scalar(QStringLiteral("SELECT idPessoa FROM segUsuario WHERE idPessoa = :u"),
                                     {{QStringLiteral(":u"), usuario.toInt()}}));
}

// An absent, empty or blank address becomes NULL, so the column holds either text without outer
// spaces or nothing.
QVariant emailDaChamada(ProcedureCall& c, const char* nome)
{
    const QString texto = c.in(QLatin1String(nome), QVariant()).toString().trimmed();
    return texto.isEmpty() ? QVariant() : QVariant(texto);
}

// The row of a call, refused with the screen's messages; a regional another row holds is refused
// naming it.
std::optional<exq::db::SqlParams> gerenciaDaChamada(ProcedureCall& c, int idGerenteServico)
{
    const QVariant regional = c.in(QStringLiteral("@idRegional"), QVariant());
    const QVariant gerente = c.in(QStringLiteral("@idUsuario"), QVariant());
    const QVariant supervisor = c.in(QStringLiteral("@idSupervisor"), QVariant());
    const QVariant coordenador = c.in(QStringLiteral("@idCoordenador"), QVariant());
    // One lookup serves twice: a null name means the regional was not given or does not exist, and
    // a found one is quoted in the refusal further down.
    const QVariant nmRegional =
        exq::db::isNull(regional) ? QVariant()
                                  : c.scalar(QStringLiteral("SELECT nmRegional FROM tbgRegional WHERE idRegional = :r"),
                                             {{QStringLiteral(":r"), regional.toInt()}});
    // All four checks run while the array is built, but the loop reports the first failure in this
    // order. With both manager and supervisor missing, the user reads "Informe o Gerente!" and
    // meets the supervisor's message on the next try.
    const std::pair<bool, const char*> checagens[] = {
        {!exq::db::isNull(nmRegional), "Informe a Regional!"},
        {usuarioExiste(c, gerente), "Informe o Gerente!"},
        {usuarioExiste(c, supervisor), "Informe o Supervisor!"},
        {usuarioExiste(c, coordenador), "Informe o Coordenador!"},
    };
    for (const auto& [valido, mensagem] : checagens) {
        if (!valido) {
            exq::db::refuse(c, QString::fromUtf8(mensagem));
            return std::nullopt;
        }
    }
    // The lock comes after the checks above, so a call refused by them does not hold up other
    // writers, and before the search below. Searching first would let another session add the same
    // regional between the search and the write, and the user would get the unique key's error
    // instead of the message.
    travaGerencia(c, "cerGerenteServico");
    // The row being saved is left out of the search. If row 7 holds regional 3, an update of row 7
    // that keeps regional 3 finds nothing and goes on; an insert for regional 3 passes 0, finds
    // row 7 and is refused.
    if (!exq::db::isNull(
            c.scalar(QStringLiteral("SELECT idGerenteServico FROM cerGerenteServico WHERE idRegional = :r "
                                    "AND idGerenteServico <> :id"),
                     {{QStringLiteral(":r"), regional.toInt()}, {QStringLiteral(":id"), idGerenteServico}}))) {
        exq::db::refuse(c, QStringLiteral("A Regional \"%1\" já possui uma Regional de Serviço cadastrada!")
                               .arg(nmRegional.toString().trimmed()));
        return std::nullopt;
    }
    // The INSERT and the UPDATE both bind this set, so these names must match the placeholders in
    // both statements. It is returned with the lock still held, for the caller to write at once.
    return exq::db::SqlParams{{QStringLiteral(":gerente"), gerente.toInt()},
                              {QStringLiteral(":regional"), regional.toInt()},
                              {QStringLiteral(":supervisor"), supervisor.toInt()},
                              {QStringLiteral(":coordenador"), coordenador.toInt()},
                              {QStringLiteral(":emailGerente"), emailDaChamada(c, "@dsEmailGerente")},
                              {QStringLiteral(":emailSupervisor"), emailDaChamada(c, "@dsEmailSupervisor")}};
}

void spiGerenteServico(ProcedureCall& c)
{
    auto dados = gerenciaDaChamada(c, 0);
    // The refusal is already recorded in the call, so nothing is written and no Retorno is set
    // here.
    if (!dados)
        return;
    // RETURNING hands back the new key from the INSERT itself, with no second query to find the
    // row.
    c.out(QStringLiteral("@idGerenteServico"),
          c.scalar(QStringLiteral("INSERT INTO cerGerenteServico (idUsuario, idRegional, idSupervisor, idCoordenador, "
                                  "dsEmailGerente, dsEmailSupervisor) VALUES (:gerente, :regional, :supervisor, "
                                  ":coordenador, :emailGerente, :emailSupervisor) RETURNING idGerenteServico"),
                   *dados));
    c.setRetorno(1);
}

void spuGerenteServico(ProcedureCall& c)
{
    // A missing id becomes 0: the regional is then checked against every other row and the UPDATE
    // matches none, which ends in -1.
    const int id = c.in(QStringLiteral("@idGerenteServico"), QVariant()).toInt();
    auto dados = gerenciaDaChamada(c, id);
    if (!dados)
        return;
    // The shared set has no key, since an insert has none to bind; the UPDATE's WHERE needs it.
    dados->add(QStringLiteral(":id"), id);
    const int linhas =
        c.exec(QStringLiteral("UPDATE cerGerenteServico SET idUsuario = :gerente, idRegional = :regional, "
                              "idSupervisor = :supervisor, idCoordenador = :coordenador, "
                              "dsEmailGerente = :emailGerente, dsEmailSupervisor = :emailSupervisor "
                              "WHERE idGerenteServico = :id"),
               *dados);
    // No row matched means it was deleted meanwhile or the id was wrong; the caller learns it by
    // -1, not by a refusal message.
    c.setRetorno(linhas > 0 ? 1 : -1);
}

// The row goes with its branch links.
void spdGerenteServico(ProcedureCall& c)
{
    const exq::db::SqlParams chave{{QStringLiteral(":id"), c.in(QStringLiteral("@idGerenteServico"), QVariant())}};
    // The link column has no foreign key, so the database would neither remove these links nor
    // stop the delete below. A link left behind would keep its branch taken, and linking that
    // branch to another row would be refused with an empty regional name.
    c.exec(QStringLiteral("DELETE FROM cerGerenteServicoFilial WHERE idGerenteServico = :id"), chave);
    // Retorno follows this count alone: links deleted above do not turn a missing row into a
    // success.
    const int linhas = c.exec(QStringLiteral("DELETE FROM cerGerenteServico WHERE idGerenteServico = :id"), chave);
    c.setRetorno(linhas > 0 ? 1 : -1);
}

// Links a branch to a row. The branch the row already covers stays as it is; a branch another
// row covers is refused naming it and that row's regional.
void spiGerenteServicoFilial(ProcedureCall& c)
{
    const int gerencia = c.in(QStringLiteral("@idGerenteServico"), QVariant()).toInt();
    const int filial = c.in(QStringLiteral("@idFilial"), QVariant()).toInt();
    // Stands in for the foreign key the link table lacks on idGerenteServico; without it a link
    // could be made to a row already deleted.
    if (exq::db::isNull(c.scalar(QStringLiteral("SELECT idGerenteServico FROM cerGerenteServico "
                                                "WHERE idGerenteServico = :g"),
                                 {{QStringLiteral(":g"), gerencia}})))
        return exq::db::refuse(c, QStringLiteral("A Regional de Serviço não existe mais!"));
    const QVariant nmFilial = c.scalar(QStringLiteral("SELECT nmFilial FROM tbgFilial WHERE idFilial = :f"),
                                       {{QStringLiteral(":f"), filial}});
    if (exq::db::isNull(nmFilial))
        return exq::db::refuse(c, QStringLiteral("Informe as Filiais!"));
    // Locks the links, not the managers: the search below and the INSERT must see no other session
    // linking the same branch between them.
    travaGerencia(c, "cerGerenteServicoFilial");
    // The LEFT JOINs keep a link in the result even when its row or regional is gone. With inner
    // joins that link would go unseen and the INSERT would fail on the unique key of idFilial.
    exq::db::Query atual(c.db(),
                         QStringLiteral("SELECT GF.idGerenteServicoFilial, GF.idGerenteServico, R.nmRegional "
                                        "FROM cerGerenteServicoFilial GF "
                                        "LEFT JOIN cerGerenteServico G ON G.idGerenteServico = GF.idGerenteServico "
                                        "LEFT JOIN tbgRegional R ON R.idRegional = G.idRegional "
                                        "WHERE GF.idFilial = :f"),
                         {{QStringLiteral(":f"), filial}});
    if (atual.next()) {
        // With branch 12 linked to row 3, a call for row 3 skips the refusal and returns the
        // existing link, while a call for row 5 is refused with the regional of row 3. Both names
        // go into one arg call, so a "%2" inside the branch's name is not taken for a placeholder.
        if (atual.integer(QStringLiteral("idGerenteServico")) != gerencia)
            return exq::db::refuse(c, QStringLiteral("A Filial \"%1\" já pertence à Regional de Serviço \"%2\"!")
                                          .arg(nmFilial.toString().trimmed(),
                                               atual.value(QStringLiteral("nmRegional")).toString().trimmed()));
        // The existing link's key is returned as if just inserted, so a save may send again the
        // branches already ticked.
        c.out(QStringLiteral("@idGerenteServicoFilial"), atual.value(QStringLiteral("idGerenteServicoFilial")));
        c.setRetorno(1);
        return;
    }
    c.out(QStringLiteral("@idGerenteServicoFilial"),
          c.scalar(QStringLiteral("INSERT INTO cerGerenteServicoFilial (idGerenteServico, idFilial) VALUES (:g, :f) "
                                  "RETURNING idGerenteServicoFilial"),
                   {{QStringLiteral(":g"), gerencia}, {QStringLiteral(":f"), filial}}));
    c.setRetorno(1);
}

// Frees a branch of a row (a save that leaves it unticked).
void spdGerenteServicoFilial(ProcedureCall& c)
{
    // Both keys are needed: a screen with old data that unticks a branch now linked to another row
    // deletes nothing there.
    c.exec(QStringLiteral("DELETE FROM cerGerenteServicoFilial WHERE idGerenteServico = :g AND idFilial = :f"),
           {{QStringLiteral(":g"), c.in(QStringLiteral("@idGerenteServico"), QVariant())},
            {QStringLiteral(":f"), c.in(QStringLiteral("@idFilial"), QVariant())}});
    // Deleting no row still counts as success, unlike the delete of the manager row: the branch is
    // free of this row either way.
    c.setRetorno(1);
}

// A SQL function that stops the statement that calls it with its text: an upgrade step that
// finds data it must not decide for the user stops with words the administrator reads.
QVariant interrompeAtualizacao(const QVariantList& args)
{
    // The second migration calls this from a SELECT over branches with more than one link. With no
    // such branch the SELECT has no rows, the function is not called and the step continues.
    // Postgres uses the plpgsql function of the same name created by the first migration.
    throw exq::db::DbError(args.value(0).toString());
}

// The constant exists to run the lambda during static initialisation, which places the function,
// migrations and procedures in their registries.
const bool registered = [] {
    exq::db::SqlFunctions::add({QStringLiteral("fnInterrompeAtualizacao"), 1, interrompeAtualizacao, false});
    // The unique index on idRegional backs the search in gerenciaDaChamada. The step of the links
    // further down calls fnInterrompeAtualizacao, so on Postgres it depends on this one having
    // run.
    exq::db::Migrations::add({
        QStringLiteral("20261216_1131_ceremonial_gerente_servico"),
        QStringLiteral("CREATE TABLE cerGerenteServico ("
                       " idGerenteServico {{ID}},"
                       " idUsuario INTEGER NOT NULL REFERENCES tbgPessoa (idPessoa),"
                       " idRegional INTEGER NOT NULL REFERENCES tbgRegional (idRegional),"
                       " idSupervisor INTEGER NOT NULL REFERENCES tbgPessoa (idPessoa),"
                       " idCoordenador INTEGER NOT NULL REFERENCES tbgPessoa (idPessoa),"
                       " dsEmailGerente VARCHAR(150),"
                       " dsEmailSupervisor VARCHAR(150));"
                       "CREATE UNIQUE INDEX uxCerGerenteServico_regional ON cerGerenteServico (idRegional)"),
        QStringLiteral("CREATE FUNCTION fnInterrompeAtualizacao(texto TEXT) RETURNS INTEGER LANGUAGE plpgsql "
                       "AS $$ BEGIN RAISE EXCEPTION '%', texto; END $$"),
    });
    // One row per branch. Repeated links of one branch to the same row are one link; a branch
    // linked to two rows stops the step naming it, for the administrator to choose its regional.
    exq::db::Migrations::add({
        QStringLiteral("20261216_1133_ceremonial_gerente_servico_filial_unica"),
        QStringLiteral("DELETE FROM cerGerenteServicoFilial WHERE EXISTS (SELECT 1 FROM cerGerenteServicoFilial D "
                       "WHERE D.idFilial = cerGerenteServicoFilial.idFilial "
                       "AND D.idGerenteServico = cerGerenteServicoFilial.idGerenteServico "
                       "AND D.idGerenteServicoFilial < cerGerenteServicoFilial.idGerenteServicoFilial);"
                       "SELECT fnInterrompeAtualizacao('A filial \"' || TRIM(F.nmFilial) || '\" está em mais de uma "
                       "Regional de Serviço (registros ' || CAST(D.primeira AS VARCHAR(20)) || ' e ' || "
                       "CAST(D.segunda AS VARCHAR(20)) || '): deixe-a em uma só e atualize de novo.') "
                       "FROM (SELECT idFilial, MIN(idGerenteServico) AS primeira, MAX(idGerenteServico) AS segunda "
                       "FROM cerGerenteServicoFilial GROUP BY idFilial HAVING COUNT(*) > 1) D "
                       "JOIN tbgFilial F ON F.idFilial = D.idFilial ORDER BY F.nmFilial LIMIT 1;"
                       "DROP INDEX ixCerGerenteServicoFilial_filial;"
                       "CREATE UNIQUE INDEX uxCerGerenteServicoFilial_filial ON cerGerenteServicoFilial (idFilial);"
                       "CREATE INDEX ixCerGerenteServicoFilial_gerente ON cerGerenteServicoFilial (idGerenteServico)"),
    });
    // The three columns hold keys of tbgPessoa; a further person column in this table belongs in
    // the list too.
    for (const char* coluna : {"idUsuario", "idSupervisor", "idCoordenador"})
        exq::registries::RegistraColunaDePessoa(QStringLiteral("cerGerenteServico"), QString::fromLatin1(coluna));
    exq::db::ProcedureRegistry::add({QStringLiteral("SPIcerGerenteServico2"), spiGerenteServico, true});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPUcerGerenteServico2"), spuGerenteServico, true});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPDcerGerenteServico"), spdGerenteServico, true});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPIcerGerenteServicoFilial"), spiGerenteServicoFilial, true});
    // This procedure is a single DELETE and leaves the third field at its default; the four above
    // set it, and each of them runs more than one statement.
    exq::db::ProcedureRegistry::add({QStringLiteral("SPDcerGerenteServicoFilial"), spdGerenteServicoFilial});
    return true;
}();

} // namespace
