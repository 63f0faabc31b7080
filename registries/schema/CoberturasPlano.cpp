// Plan coverages: a named set of plan services that the order's coverage view shows.
#include "contracts/Public.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "platform/db/TableProcedures.h"

#include <utility>

namespace {

// The initializer runs when the program starts; the constant exists only to make that happen. A
// coverage is one row of funCoberturaPlano, and each service it includes is a row of
// funServicoCobertura joining the two keys.
const bool registeredCoberturasPlano = [] {
    // cntServico must already exist when this runs, since the service rows reference it. Both keys
    // are NOT NULL, so a service row cannot outlive its coverage or stand without a service.
    exq::db::Migrations::add({
        QStringLiteral("20261212_1605_registries_coberturas_plano"),
        QStringLiteral("CREATE TABLE funCoberturaPlano ("
                       " idCobertura {{ID}},"
                       " nmCobertura VARCHAR(100),"
                       " dsCobertura TEXT);"
                       "CREATE INDEX ixFunCoberturaPlano_nm ON funCoberturaPlano (nmCobertura);"
                       "CREATE TABLE funServicoCobertura ("
                       " idServicoCobertura {{ID}},"
                       " idCobertura INTEGER NOT NULL REFERENCES funCoberturaPlano (idCobertura),"
                       " idServico INTEGER NOT NULL REFERENCES cntServico (idServico));"
                       "CREATE INDEX ixFunServicoCobertura_cobertura ON funServicoCobertura (idCobertura);"
                       "CREATE INDEX ixFunServicoCobertura_servico ON funServicoCobertura (idServico)"),
    });

    // The name of the delete procedure is left empty here, because deleting a coverage takes two
    // statements and is written by hand below.
    exq::db::registerTableProcedures({QStringLiteral("funCoberturaPlano"),
                                      QStringLiteral("idCobertura"),
                                      {QStringLiteral("nmCobertura"), QStringLiteral("dsCobertura")},
                                      QStringLiteral("SPIfunCoberturaPlano"),
                                      QStringLiteral("SPUfunCoberturaPlano"),
                                      QString(),
                                      {},
                                      QStringLiteral("nmCobertura"),
                                      QStringLiteral("Nome da Cobertura")});
    // A coverage goes with its service rows: no orphans.
    exq::db::ProcedureRegistry::add(
        {QStringLiteral("SPDfunCoberturaPlano"),
         [](exq::db::ProcedureCall& call) {
             const exq::db::SqlParams chave{{QStringLiteral(":id"), call.in(QStringLiteral("@idCobertura"))}};
             // The service rows go first: their foreign key would refuse the deletion of a
             // coverage they still name.
             call.exec(QStringLiteral("DELETE FROM funServicoCobertura WHERE idCobertura = :id"), chave);
             const int linhas =
                 call.exec(QStringLiteral("DELETE FROM funCoberturaPlano WHERE idCobertura = :id"), chave);
             // Only the second count decides the answer. A coverage with three services removes
             // three rows, then one, and answers 1; one without services also answers 1; a key
             // that no longer exists answers -1.
             call.setRetorno(linhas > 0 ? 1 : -1);
         },
         true});
    // A service row is only a pair of keys, so it gets no update procedure: the name in that
    // position is empty, and a change is made by deleting the row and adding another.
    exq::db::registerTableProcedures({QStringLiteral("funServicoCobertura"),
                                      QStringLiteral("idServicoCobertura"),
                                      {QStringLiteral("idServico"), QStringLiteral("idCobertura")},
                                      QStringLiteral("SPIfunServicoCobertura"),
                                      QString(),
                                      QStringLiteral("SPDfunServicoCobertura")});
    // The registries' columns that name a plan service: a service they hold is not deleted.
    for (const auto& [tabela, coluna] :
         {std::pair{"funServicoCobertura", "idServico"}, std::pair{"funComponente", "idServico"},
          std::pair{"funComponente", "idServicoSegundo"}, std::pair{"funDescontoComponente", "idServico"}})
        exq::contracts::RegistraColunaDeServico(QString::fromLatin1(tabela), QString::fromLatin1(coluna));
    return true;
}();

} // namespace
