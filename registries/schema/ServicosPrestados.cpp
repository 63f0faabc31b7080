// The kinds of service the staff perform for an order or a sale, and their premium tables: bands
// by distance and rows by weekday and time of day.
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "platform/db/TableProcedures.h"
#include "registries/Public.h"
#include "registries/Referencias.h"

namespace {

// Sets up, while the program's statics are initialised, the storage and the stored procedures of
// the service kinds. One parent table holds each kind with its flat values and flags, and two
// child tables hold its premiums by distance band and by weekday and hour. Inserts and updates of
// all three come from the shared table procedures, which are given the table, its key, its columns
// and the procedure names. Only the delete of a kind is written by hand, because it must first
// look for uses and then clear both child tables before the parent row.
const bool registeredServicosPrestados = [] {
    // The parent table comes first because the other two name it in their foreign keys. Their
    // indexes start with idServicoPrestado and go on in reading order: the bands by qtDe, the
    // hours by weekday and then hrInicio. Times compare correctly as text only while they are
    // zero-padded: "08:30:00" sorts before "18:00:00", but "8:30:00" would sort after it. An
    // amount of 150.00 is kept as 15000.
    exq::db::Migrations::add({
        QStringLiteral("20261212_1548_registries_servicos_prestados"),
        QStringLiteral(
            // Money columns are cents; times of day "HH:mm:ss", which sorts and compares as a time.
            "CREATE TABLE funServicoPrestado ("
            " idServicoPrestado {{ID}},"
            " nmServicoPrestado VARCHAR(100),"
            " vlCusto BIGINT DEFAULT 0,"
            " vlComissaoExecutante BIGINT DEFAULT 0,"
            " vlComissaoAjudante BIGINT DEFAULT 0,"
            " vlComissaoSobreAvisoExecutante BIGINT DEFAULT 0,"
            " vlComissaoSobreAvisoAjudante BIGINT DEFAULT 0,"
            " flTraslado SMALLINT DEFAULT 0,"
            " flAlteraStatusOS SMALLINT DEFAULT 0,"
            " flComissaoPorFaixas SMALLINT DEFAULT 0,"
            " flTanato SMALLINT DEFAULT 0,"
            " flDiaria SMALLINT DEFAULT 0,"
            " flExigeDataHora SMALLINT DEFAULT 0,"
            " flReceitaPessoal SMALLINT DEFAULT 0,"
            " flUnico SMALLINT DEFAULT 0,"
            " flExecutante SMALLINT DEFAULT 0,"
            " flComissaoPorHora SMALLINT DEFAULT 0,"
            " flLiberacaoStatusOS SMALLINT DEFAULT 0,"
            " flAjudaDeCustoTanatopraxista SMALLINT DEFAULT 0,"
            " flAjudaDeCustoAuxiliar SMALLINT DEFAULT 0,"
            " flGerarLinkAcompanhamento SMALLINT DEFAULT 0,"
            " flExigeFilial SMALLINT DEFAULT 0);"
            "CREATE INDEX ixFunServicoPrestado_nm ON funServicoPrestado (nmServicoPrestado);"
            "CREATE TABLE funComissaoServicoPrestado ("
            " idComissao {{ID}},"
            " idServicoPrestado INTEGER NOT NULL REFERENCES funServicoPrestado (idServicoPrestado),"
            " qtDe INTEGER, qtAte INTEGER,"
            " vlComissaoExecutante BIGINT DEFAULT 0,"
            " vlComissaoAjudante BIGINT DEFAULT 0,"
            " vlComissaoSobreAvisoExecutante BIGINT DEFAULT 0,"
            " vlComissaoSobreAvisoAjudante BIGINT DEFAULT 0);"
            "CREATE INDEX ixFunComissaoServicoPrestado_servico ON funComissaoServicoPrestado (idServicoPrestado, qtDe);"
            "CREATE TABLE funServicoPrestadoComissaoPorHora ("
            " idRegistro {{ID}},"
            " idServicoPrestado INTEGER NOT NULL REFERENCES funServicoPrestado (idServicoPrestado),"
            " nnDiaSemana SMALLINT NOT NULL,"
            " hrInicio VARCHAR(8), hrFim VARCHAR(8),"
            " vlComissao BIGINT DEFAULT 0,"
            " vlComissaoSobreAviso BIGINT DEFAULT 0);"
            "CREATE INDEX ixFunServicoPrestadoComissaoPorHora_servico"
            " ON funServicoPrestadoComissaoPorHora (idServicoPrestado, nnDiaSemana, hrInicio)"),
    });

    // A service whose allowance the reports print without the commission group's reducer.
    // Nothing of the program writes it yet: it is set in the database.
    exq::db::Migrations::add({
        QStringLiteral("20261216_1230_registries_servico_desconsidera_redutor"),
        QStringLiteral("ALTER TABLE funServicoPrestado ADD COLUMN flDesconsideraRedutor SMALLINT NOT NULL DEFAULT 0"),
    });

    // These columns must match the table's, so a new column that the registry should write has to
    // be added here as well as in a migration. flDesconsideraRedutor is left out, so a new service
    // takes its default of 0. The last name, the delete's, is left empty because
    // SPDfunServicoPrestado is registered separately below.
    exq::db::TableProcedures servico{QStringLiteral("funServicoPrestado"),
                                     QStringLiteral("idServicoPrestado"),
                                     {QStringLiteral("nmServicoPrestado"),
                                      QStringLiteral("vlCusto"),
                                      QStringLiteral("vlComissaoExecutante"),
                                      QStringLiteral("vlComissaoAjudante"),
                                      QStringLiteral("vlComissaoSobreAvisoExecutante"),
                                      QStringLiteral("vlComissaoSobreAvisoAjudante"),
                                      QStringLiteral("flTraslado"),
                                      QStringLiteral("flAlteraStatusOS"),
                                      QStringLiteral("flComissaoPorFaixas"),
                                      QStringLiteral("flTanato"),
                                      QStringLiteral("flDiaria"),
                                      QStringLiteral("flExigeDataHora"),
                                      QStringLiteral("flReceitaPessoal"),
                                      QStringLiteral("flUnico"),
                                      QStringLiteral("flExecutante"),
                                      QStringLiteral("flComissaoPorHora"),
                                      QStringLiteral("flLiberacaoStatusOS"),
                                      QStringLiteral("flAjudaDeCustoTanatopraxista"),
                                      QStringLiteral("flAjudaDeCustoAuxiliar"),
                                      QStringLiteral("flGerarLinkAcompanhamento"),
                                      QStringLiteral("flExigeFilial")},
                                     QStringLiteral("SPIfunServicoPrestado2"),
                                     QStringLiteral("SPUfunServicoPrestado2"),
                                     QString()};
    exq::db::registerTableProcedures(servico);

    // A service goes with its bands and hours: no orphan rows. A kind that a performed service
    // of an order or a sale still names stays (Retorno -1).
    exq::db::ProcedureRegistry::add(
        {QStringLiteral("SPDfunServicoPrestado"),
         [](exq::db::ProcedureCall& call) {
             const QVariant id = call.in(QStringLiteral("@idServicoPrestado"));
             // Asked before anything is deleted, so that a refused call leaves the service's bands
             // and hours as they were.
             if (exq::registries::ReferenciaEmUso(call, QString::fromLatin1(exq::registries::kFunServicoPrestado),
                                                  id)) {
                 call.setRetorno(-1);
                 return;
             }
             // One set of parameters serves the three deletes, so each statement has to keep the
             // marker :id.
             const exq::db::SqlParams chave{{QStringLiteral(":id"), id}};
             // Bands and hours go before the service: their foreign keys point at it, and the
             // database would refuse to remove a parent row that they still name.
             call.exec(QStringLiteral("DELETE FROM funComissaoServicoPrestado WHERE idServicoPrestado = :id"), chave);
             call.exec(QStringLiteral("DELETE FROM funServicoPrestadoComissaoPorHora WHERE idServicoPrestado = :id"),
                       chave);
             // Only this count decides the result. A service with three bands and no hours gives 1
             // here and Retorno 1; an id that matches no service gives 0 and Retorno -1, whatever
             // the two deletes above removed.
             const int linhas =
                 call.exec(QStringLiteral("DELETE FROM funServicoPrestado WHERE idServicoPrestado = :id"), chave);
             call.setRetorno(linhas > 0 ? 1 : -1);
         },
         true});

    // The bands by distance, from qtDe to qtAte. idServicoPrestado is written like the other
    // columns, and the table demands that it name an existing service, so the service has to be
    // recorded before its bands. A band has the same four commission columns as the service
    // itself. Its delete can be the shared one, since neither of the other two tables refers to a
    // band.
    exq::db::registerTableProcedures(
        {QStringLiteral("funComissaoServicoPrestado"),
         QStringLiteral("idComissao"),
         {QStringLiteral("idServicoPrestado"), QStringLiteral("qtDe"), QStringLiteral("qtAte"),
          QStringLiteral("vlComissaoExecutante"), QStringLiteral("vlComissaoAjudante"),
          QStringLiteral("vlComissaoSobreAvisoExecutante"), QStringLiteral("vlComissaoSobreAvisoAjudante")},
         QStringLiteral("SPIfunComissaoServicoPrestado2"),
         QStringLiteral("SPUfunComissaoServicoPrestado2"),
         QStringLiteral("SPDfunComissaoServicoPrestado")});

    // The rows by weekday and time of day, which also need their service recorded first.
    // nnDiaSemana is required by the table, while hrInicio and hrFim may be Null. Unlike the
    // bands, a row here has one commission and one sobreAviso value, with no separate pair for the
    // helper.
    exq::db::registerTableProcedures(
        {QStringLiteral("funServicoPrestadoComissaoPorHora"),
         QStringLiteral("idRegistro"),
         {QStringLiteral("idServicoPrestado"), QStringLiteral("nnDiaSemana"), QStringLiteral("hrInicio"),
          QStringLiteral("hrFim"), QStringLiteral("vlComissao"), QStringLiteral("vlComissaoSobreAviso")},
         QStringLiteral("SPIfunServicoPrestadoComissaoPorHora2"),
         QStringLiteral("SPUfunServicoPrestadoComissaoPorHora2"),
         QStringLiteral("SPDfunServicoPrestadoComissaoPorHora")});
    // The value only gives the constant something to hold; the registrations above are what the
    // lambda is run for.
    return true;
}();

} // namespace
