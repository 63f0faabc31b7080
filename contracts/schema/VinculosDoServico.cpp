// What hangs on one plan service: the companies that use it (cntServicoEmpresa), the services
// a fee service's credit buys (cntServicoTaxaDoExequorio), the plans it refers to
// (cntServicoReferenciaPlano), the migration values to other plans (cntServicoMigracao), its
// insurance coverages (cntServicoCobertura over cntCobertura and cntTipoCobertura), the
// branches that may use it (cntServicoFilial), its cancellation-term files
// (cntServicoTermoCancelamento) and its value-added items (fisSVAServico over fisSVA).
// Coverages, their types and the value-added items have no writer here: each installation
// fills them. The items' amounts keep four decimals, so they are stored in ten-thousandths.
#include "contracts/ColunasDeServico.h"
#include "platform/db/Money.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"
#include "platform/db/TableProcedures.h"

namespace {

using exq::db::ProcedureCall;

// An amount passed as money or as a number, as cents.
QVariant valorEmCentavos(const QVariant& v)
{
    if (exq::db::isNull(v))
        return {};
    // An amount that is already Money goes back as it is, without a trip through double that could
    // disturb its cents. The type must match exactly; everything else takes the numeric path
    // below.
    if (v.typeId() == qMetaTypeId<exq::Money>())
        return QVariant::fromValue(v.value<exq::Money>());
    return QVariant::fromValue(exq::Money::fromDouble(v.toDouble()));
}

// Inserts the link unless the pair is already there (then Retorno -1, saying so).
void insereParUnico(ProcedureCall& c, const QString& tabela, const QString& chave, const QString& colunaA,
                    const QString& colunaB, const QString& jaExiste, const QList<QPair<QString, QVariant>>& extras = {})
{
    // The parameter names are made from the column names: colunaA "idServicoAntigo" reads
    // "@idServicoAntigo". Renaming a column in a registration below therefore also renames the
    // parameter its callers have to send.
    const QVariant a = c.in(QLatin1Char('@') + colunaA);
    const QVariant b = c.in(QLatin1Char('@') + colunaB);
    // Table and column names can't be bound, so they are written into the SQL and must stay
    // literals of this code; the two keys are bound. The order of the pair counts: a migration
    // from 3 to 7 doesn't stop one from 7 to 3. Looking first gives the user a readable answer,
    // while the unique indexes on both tables still stop two sessions that pass this check at the
    // same moment.
    const QVariant existe =
        c.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :a AND %3 = :b").arg(tabela, colunaA, colunaB),
                 {{QStringLiteral(":a"), a}, {QStringLiteral(":b"), b}});
    // The query selects the constant 1, so a non-null result means that the pair was found,
    // whatever its keys are. A null key matches no row in the comparison and goes on to the
    // INSERT, where the NOT NULL columns reject it.
    if (!exq::db::isNull(existe)) {
        // The refusal ends the call before the INSERT, so no key is put in the output and the
        // stored row, with its extra values, stays as it was.
        exq::db::refuse(c, jaExiste);
        return;
    }
    // Names and placeholders grow in the same order, because the INSERT pairs them by position.
    // For a migration they end as (idServicoAntigo, idServicoNovo, vlMigracao) and (:a, :b,
    // :vlMigracao).
    QStringList colunas{colunaA, colunaB}, marcas{QStringLiteral(":a"), QStringLiteral(":b")};
    exq::db::SqlParams params{{QStringLiteral(":a"), a}, {QStringLiteral(":b"), b}};
    // Extra columns are written but take no part in the duplicate check. Each placeholder is named
    // after its column, so an extra column called "a" or "b" would clash with the two key
    // placeholders. Without extras the loop adds nothing and only the pair is inserted.
    for (const auto& [coluna, valor] : extras) {
        colunas << coluna;
        marcas << QLatin1Char(':') + coluna;
        params.add(QLatin1Char(':') + coluna, valor);
    }
    // RETURNING hands back the new key from the INSERT itself, so no second query is needed and
    // another session's insert can't be mistaken for this one.
    c.out(chave,
          c.scalar(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                       .arg(tabela, colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")), chave),
                   params));
    // Success is set last: an exception in the INSERT leaves before this line, so Retorno 1 is set
    // only once the row has its key.
    c.setRetorno(1);
}

// The lambda runs once, while the program's static objects are initialized. C++ doesn't fix that
// order between source files, so nothing in it may count on another file's registrations being
// there already.
const bool registeredVinculosDoServico = [] {
    // The order of the statements matters: cntTipoCobertura comes before cntCobertura, and that
    // before cntServicoCobertura, because a foreign key needs its target table; fisSVA precedes
    // fisSVAServico likewise. The migration 20261213_1141 indexes cntServicoTaxaDoExequorio and so
    // needs this one applied first. Only the migration and coverage pairs are unique; the other
    // link tables accept repeats. Mind the two scales: 12.34 is 1234 in vlMigracao but 123400 in
    // the fisSVA amounts.
    exq::db::Migrations::add({
        QStringLiteral("20261213_1140_contracts_vinculos_do_servico"),
        QStringLiteral(
            "CREATE TABLE cntServicoEmpresa ("
            " idServicoEmpresa {{ID}},"
            " idServico INTEGER NOT NULL REFERENCES cntServico (idServico),"
            " idEmpresa INTEGER NOT NULL REFERENCES tbgEmpresa (idEmpresa));"
            "CREATE INDEX ixCntServicoEmpresa_idServico ON cntServicoEmpresa (idServico, idEmpresa);"
            // A fee service's links may repeat and may name the fee service itself.
            "CREATE TABLE cntServicoTaxaDoExequorio ("
            " idServicoTaxaDoExequorio {{ID}},"
            " idServicoTaxa INTEGER NOT NULL REFERENCES cntServico (idServico),"
            " idServico INTEGER NOT NULL REFERENCES cntServico (idServico));"
            "CREATE INDEX ixCntServicoTaxaDoExequorio_taxa ON cntServicoTaxaDoExequorio (idServicoTaxa);"
            "CREATE TABLE cntServicoReferenciaPlano ("
            " idServicoReferencia {{ID}},"
            " idReferenciaPlano INTEGER NOT NULL REFERENCES cntServico (idServico),"
            " idServicoPlano INTEGER NOT NULL REFERENCES cntServico (idServico));"
            "CREATE INDEX ixCntServicoReferenciaPlano_servico ON cntServicoReferenciaPlano "
            "(idReferenciaPlano, idServicoPlano);"
            "CREATE TABLE cntServicoMigracao ("
            " idServicoMigracao {{ID}},"
            " idServicoAntigo INTEGER NOT NULL REFERENCES cntServico (idServico),"
            " idServicoNovo INTEGER NOT NULL REFERENCES cntServico (idServico),"
            " vlMigracao BIGINT);"
            "CREATE UNIQUE INDEX ixCntServicoMigracao_par ON cntServicoMigracao (idServicoAntigo, idServicoNovo);"
            "CREATE TABLE cntTipoCobertura ("
            " idTipoCobertura {{ID}},"
            " nmTipoCobertura VARCHAR(100));"
            "CREATE TABLE cntCobertura ("
            " idCobertura {{ID}},"
            " nmCobertura VARCHAR(100),"
            " vlCapital BIGINT,"
            " qtdParcelas INTEGER,"
            " qtdBeneficiario INTEGER,"
            " idTipoCobertura INTEGER REFERENCES cntTipoCobertura (idTipoCobertura));"
            "CREATE TABLE cntServicoCobertura ("
            " idServicoCobertura {{ID}},"
            " idServico INTEGER NOT NULL REFERENCES cntServico (idServico),"
            " idCobertura INTEGER NOT NULL REFERENCES cntCobertura (idCobertura));"
            "CREATE UNIQUE INDEX ixCntServicoCobertura_par ON cntServicoCobertura (idServico, idCobertura);"
            "CREATE TABLE cntServicoFilial ("
            " idServicoFilial {{ID}},"
            " idServico INTEGER NOT NULL REFERENCES cntServico (idServico),"
            " idFilial INTEGER NOT NULL REFERENCES tbgFilial (idFilial));"
            "CREATE INDEX ixCntServicoFilial_servico ON cntServicoFilial (idServico, idFilial);"
            "CREATE TABLE cntServicoTermoCancelamento ("
            " idTermoCancelamento {{ID}},"
            " idServico INTEGER NOT NULL REFERENCES cntServico (idServico),"
            " nmTermoCancelamento VARCHAR(150),"
            " dsCaminho VARCHAR(255),"
            " dsTamanho VARCHAR(100));"
            "CREATE INDEX ixCntServicoTermoCancelamento_servico ON cntServicoTermoCancelamento (idServico);"
            // Amounts in ten-thousandths of a real.
            "CREATE TABLE fisSVA ("
            " idSVA {{ID}},"
            " dsSVA VARCHAR(100),"
            " vlCustoAtual BIGINT,"
            " vlVendaAtual BIGINT);"
            "CREATE TABLE fisSVAServico ("
            " idSVAServico {{ID}},"
            " idSVA INTEGER NOT NULL REFERENCES fisSVA (idSVA),"
            " idServico INTEGER NOT NULL REFERENCES cntServico (idServico));"
            "CREATE INDEX ixFisSVAServico_servico ON fisSVAServico (idServico, idSVA)"),
    });

    using exq::db::registerTableProcedures;
    // The index on service and company is not unique, so the database itself accepts the same
    // company twice for one service.
    registerTableProcedures({QStringLiteral("cntServicoEmpresa"),
                             QStringLiteral("idServicoEmpresa"),
                             {QStringLiteral("idServico"), QStringLiteral("idEmpresa")},
                             QStringLiteral("SPIcntServicoEmpresa"),
                             QString(),
                             QStringLiteral("SPDcntServicoEmpresa")});
    // Both columns reference cntServico, so the foreign keys can't notice swapped values:
    // idServicoTaxa is the fee service and idServico the one its credit buys.
    registerTableProcedures({QStringLiteral("cntServicoTaxaDoExequorio"),
                             QStringLiteral("idServicoTaxaDoExequorio"),
                             {QStringLiteral("idServicoTaxa"), QStringLiteral("idServico")},
                             QStringLiteral("SPIcntServicoTaxaDoExequorio"),
                             QString(),
                             QStringLiteral("SPDcntServicoTaxaDoExequorio")});
    // Only the insert is registered here. The delete is written by hand below, since it goes by
    // the owning service and not by the row's key idServicoReferencia.
    registerTableProcedures({QStringLiteral("cntServicoReferenciaPlano"),
                             QStringLiteral("idServicoReferencia"),
                             {QStringLiteral("idReferenciaPlano"), QStringLiteral("idServicoPlano")},
                             QStringLiteral("SPIcntServicoReferenciaPlano"),
                             QString(),
                             QString()});
    // Only the delete comes from here. The insert is written by hand below, because it has to
    // check the pair and convert the amount first.
    registerTableProcedures({QStringLiteral("cntServicoMigracao"),
                             QStringLiteral("idServicoMigracao"),
                             {},
                             QString(),
                             QString(),
                             QStringLiteral("SPDcntServicoMigracao")});
    // As with migrations, the insert is written by hand below for the sake of the pair check. The
    // delete's key is that of the link, idServicoCobertura, not that of the coverage.
    registerTableProcedures({QStringLiteral("cntServicoCobertura"),
                             QStringLiteral("idServicoCobertura"),
                             {},
                             QString(),
                             QString(),
                             QStringLiteral("SPDcntServicoCobertura")});
    // The delete is written by hand below: it finds the link by service and branch, so its callers
    // need not know idServicoFilial.
    registerTableProcedures({QStringLiteral("cntServicoFilial"),
                             QStringLiteral("idServicoFilial"),
                             {QStringLiteral("idServico"), QStringLiteral("idFilial")},
                             QStringLiteral("SPIcntServicoFilial"),
                             QString(),
                             QString()});
    // The row describes the file by name, path and size. The size is a text column, so it can
    // carry a unit but can't be summed or compared as a number.
    registerTableProcedures({QStringLiteral("cntServicoTermoCancelamento"),
                             QStringLiteral("idTermoCancelamento"),
                             {QStringLiteral("idServico"), QStringLiteral("nmTermoCancelamento"),
                              QStringLiteral("dsCaminho"), QStringLiteral("dsTamanho")},
                             QStringLiteral("SPIcntServicoTermoCancelamento"),
                             QString(),
                             QStringLiteral("SPDcntServicoTermoCancelamento")});
    // The link carries no amounts: cost and sale value stay in fisSVA, so a change there holds for
    // all the services linked to the item.
    registerTableProcedures({QStringLiteral("fisSVAServico"),
                             QStringLiteral("idSVAServico"),
                             {QStringLiteral("idSVA"), QStringLiteral("idServico")},
                             QStringLiteral("SPIfisSVAServico"),
                             QString(),
                             QStringLiteral("SPDfisSVAServico")});

    // Every reference of the service goes at once.
    exq::db::ProcedureRegistry::add(
        {QStringLiteral("SPDcntServicoReferenciaPlano"),
         [](ProcedureCall& c) {
             // In this table idReferenciaPlano is the service that owns the references and
             // idServicoPlano the plan referred to. Rows in which the service is only the plan
             // referred to are kept, and they still count against deleting it, as both columns are
             // registered below.
             c.exec(QStringLiteral("DELETE FROM cntServicoReferenciaPlano WHERE idReferenciaPlano = :id"),
                    {{QStringLiteral(":id"), c.in(QStringLiteral("@idReferenciaPlano"))}});
             // A service without references also gets 1: having nothing to delete is no failure
             // here, unlike in the branch delete below.
             c.setRetorno(1);
         },
         true});
    // A branch's link by service and branch.
    exq::db::ProcedureRegistry::add(
        {QStringLiteral("SPDcntServicoFilial"),
         [](ProcedureCall& c) {
             // Since the pair isn't unique in this table, one call removes all its copies, and
             // linhas may be more than 1.
             const int linhas = c.exec(
                 QStringLiteral("DELETE FROM cntServicoFilial WHERE idServico = :servico AND idFilial = :filial"),
                 {{QStringLiteral(":servico"), c.in(QStringLiteral("@idServico"))},
                  {QStringLiteral(":filial"), c.in(QStringLiteral("@idFilial"))}});
             // Here a missing link is reported: -1 tells the caller that the service had no such
             // branch.
             c.setRetorno(linhas > 0 ? 1 : -1);
         },
         true});
    exq::db::ProcedureRegistry::add(
        {QStringLiteral("SPIcntServicoMigracao"), [](ProcedureCall& c) {
             // The amount goes as an extra, so the same two services with another amount are
             // refused as well. Going from 100.00 to 150.00 means deleting the row by its key and
             // inserting it again, as no update is registered for this table.
             insereParUnico(c, QStringLiteral("cntServicoMigracao"), QStringLiteral("idServicoMigracao"),
                            QStringLiteral("idServicoAntigo"), QStringLiteral("idServicoNovo"),
                            QStringLiteral("A migração para este serviço já está cadastrada."),
                            {{QStringLiteral("vlMigracao"), valorEmCentavos(c.in(QStringLiteral("@vlMigracao")))}});
         }});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPIcntServicoCobertura"), [](ProcedureCall& c) {
                                         // The pair is all there is to store, so no extras are
                                         // passed. The coverage page treats the -1 of a repeated
                                         // pair like any other Retorno that isn't 1.
                                         insereParUnico(c, QStringLiteral("cntServicoCobertura"),
                                                        QStringLiteral("idServicoCobertura"),
                                                        QStringLiteral("idServico"), QStringLiteral("idCobertura"),
                                                        QStringLiteral("A cobertura já está incluída no serviço."));
                                     }});

    // The link tables that name a plan service keep it from being deleted.
    for (const auto& [tabela, coluna] :
         std::initializer_list<std::pair<const char*, const char*>>{{"cntServicoEmpresa", "idServico"},
                                                                    {"cntServicoTaxaDoExequorio", "idServicoTaxa"},
                                                                    {"cntServicoTaxaDoExequorio", "idServico"},
                                                                    {"cntServicoReferenciaPlano", "idReferenciaPlano"},
                                                                    {"cntServicoReferenciaPlano", "idServicoPlano"},
                                                                    {"cntServicoMigracao", "idServicoAntigo"},
                                                                    {"cntServicoMigracao", "idServicoNovo"},
                                                                    {"cntServicoCobertura", "idServico"},
                                                                    {"cntServicoFilial", "idServico"},
                                                                    {"cntServicoTermoCancelamento", "idServico"},
                                                                    {"fisSVAServico", "idServico"}})
        exq::contracts::RegistraColunaDeServico(QLatin1String(tabela), QLatin1String(coluna));
    // The value itself carries no meaning; it gives the constant something to be initialized with,
    // which is what makes the lambda run. A new table that names a service needs its own entry in
    // the list above, one for each such column.
    return true;
}();

} // namespace
