// The components of a service order (funComponenteOS, one row per line), the sub-components
// stored for a line (funSubComponenteOs) and the view of both with their stock movements
// (vwComponenteOS). Money columns hold cents. The stock system fills idMovimento when it
// registers a write-off; a line or sub-line with a movement is no longer removed.
#include "core/TabelasDaOS.h"
#include "platform/db/Money.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"
#include "service_orders/Public.h"

namespace {

using exq::db::ProcedureCall;

void spiSubComponenteOs(ProcedureCall& c)
{
    const QVariant id =
        c.scalar(QStringLiteral(
                     "INSERT INTO funSubComponenteOs (idComponenteOs, idSubComponente, qtSubComponenteOs, idMovimento) "
                     "VALUES (:linha, :sub, :qt, :mov) RETURNING idSubComponenteOs"),
                 {{":linha", c.in(QStringLiteral("@idComponenteOS"))},
                  {":sub", c.in(QStringLiteral("@idSubComponente"))},
                  {":qt", c.in(QStringLiteral("@qtSubComponenteOs"))},
                  {":mov", c.in(QStringLiteral("@idMovimento"), QVariant())}});
    c.out(QStringLiteral("@idSubComponenteOs"), id);
    c.setRetorno(id.isNull() ? -1 : 1);
}

void spuSubComponenteOs(ProcedureCall& c)
{
    const int linhas = c.exec(QStringLiteral("UPDATE funSubComponenteOs SET idComponenteOs = :linha, "
                                             "idSubComponente = :sub, qtSubComponenteOs = :qt, idMovimento = :mov "
                                             "WHERE idSubComponenteOs = :id"),
                              {{":linha", c.in(QStringLiteral("@idComponenteOS"))},
                               {":sub", c.in(QStringLiteral("@idSubComponente"))},
                               {":qt", c.in(QStringLiteral("@qtSubComponenteOS"))},
                               {":mov", c.in(QStringLiteral("@idMovimento"), QVariant())},
                               {":id", c.in(QStringLiteral("@idSubComponenteOs"))}});
    c.setRetorno(linhas == 1 ? 1 : -1);
}

void spdSubComponenteOs(ProcedureCall& c)
{
    const int linhas = c.exec(QStringLiteral("DELETE FROM funSubComponenteOs WHERE idSubComponenteOs = :id"),
                              {{":id", c.in(QStringLiteral("@idSubComponenteOs"))}});
    c.setRetorno(linhas == 1 ? 1 : -1);
}

// A line of the order at the values the screen worked out; the seller's branch is the seller's
// own (the caller passes it).
void spiComponenteOs2(ProcedureCall& c)
{
    const QVariant id = c.scalar(
        QStringLiteral("INSERT INTO funComponenteOS (idComponente, idOS, qtComponente, vlComponente, vlDesconto, "
                       "idMovimento, vlComissao, idUsuarioComissiona, vlRateio, idServicoTaxaDoExequerio, "
                       "flUnirComponente, idUsuarioVenda, idFilialVenda, idEmpresaParceira) "
                       "VALUES (:c, :os, :qt, :vl, :desc, :mov, :com, :usu, :rat, :taxa, :unir, :venda, :filial, "
                       ":parceira) RETURNING idComponenteOs"),
        {{":c", c.in(QStringLiteral("@idComponente"))},
         {":os", c.in(QStringLiteral("@idOS"))},
         {":qt", c.in(QStringLiteral("@qtComponente"))},
         {":vl", c.in(QStringLiteral("@vlComponente"))},
         {":desc", c.in(QStringLiteral("@vlDesconto"), 0)},
         {":mov", c.in(QStringLiteral("@idMovimento"), QVariant())},
         {":com", c.in(QStringLiteral("@vlComissao"), QVariant())},
         {":usu", c.in(QStringLiteral("@idUsuarioComissiona"), QVariant())},
         {":rat", c.in(QStringLiteral("@vlRateio"), QVariant())},
         {":taxa", c.in(QStringLiteral("@idServicoTaxaDoExequerio"), QVariant())},
         {":unir", c.in(QStringLiteral("@flUnirComponente"), false).toBool() ? 1 : 0},
         {":venda", c.in(QStringLiteral("@idUsuarioVenda"), QVariant())},
         {":filial", c.in(QStringLiteral("@idFilialVenda"), QVariant())},
         {":parceira", c.in(QStringLiteral("@idEmpresaParceira"), QVariant())}});
    c.out(QStringLiteral("@idComponenteOs"), id);
    c.setRetorno(id.isNull() ? -1 : 1);
}

// A line goes with its sub-lines.
void spdComponenteOs(ProcedureCall& c)
{
    const QVariant id = c.in(QStringLiteral("@idComponenteOs"));
    c.exec(QStringLiteral("DELETE FROM funSubComponenteOs WHERE idComponenteOs = :id"), {{":id", id}});
    const int linhas = c.exec(QStringLiteral("DELETE FROM funComponenteOS WHERE idComponenteOs = :id"), {{":id", id}});
    c.setRetorno(linhas == 1 ? 1 : -1);
}

// The first component's line (the newest line of @idComponente not yet united) is marked as
// united with the second one just stored after it. With @flAtualizaValor the second line took half
// of the first one's value and discount: the first keeps the other half, so the pair costs what
// the first cost alone.
void spuComponenteOsUnir2(ProcedureCall& c)
{
    const QVariant os = c.in(QStringLiteral("@idOS"));
    const QVariant primeira =
        c.scalar(QStringLiteral("SELECT MAX(idComponenteOs) FROM funComponenteOS "
                                "WHERE idOS = :os AND idComponente = :c AND flUnirComponente = 0"),
                 {{":os", os}, {":c", c.in(QStringLiteral("@idComponente"))}});
    if (primeira.isNull()) {
        c.setRetorno(-1);
        return;
    }
    if (c.in(QStringLiteral("@flUnir"), true).toBool())
        c.exec(QStringLiteral("UPDATE funComponenteOS SET flUnirComponente = 1 WHERE idComponenteOs = :id"),
               {{":id", primeira}});
    if (c.in(QStringLiteral("@flAtualizaValor"), false).toBool()) {
        const QVariant segunda =
            c.scalar(QStringLiteral("SELECT MAX(idComponenteOs) FROM funComponenteOS "
                                    "WHERE idOS = :os AND flUnirComponente = 1 AND idComponenteOs > :primeira"),
                     {{":os", os}, {":primeira", primeira}});
        if (segunda.isNull()) {
            c.setRetorno(-1);
            return;
        }
        c.exec(QStringLiteral("UPDATE funComponenteOS SET "
                              "vlComponente = vlComponente - (SELECT S.vlComponente FROM funComponenteOS S "
                              "WHERE S.idComponenteOs = :segunda), "
                              "vlDesconto = vlDesconto - (SELECT S.vlDesconto FROM funComponenteOS S "
                              "WHERE S.idComponenteOs = :segunda) "
                              "WHERE idComponenteOs = :primeira"),
               {{":segunda", segunda}, {":primeira", primeira}});
    }
    c.setRetorno(1);
}

void spuComponenteOSDesconto(ProcedureCall& c)
{
    const int linhas =
        c.exec(QStringLiteral("UPDATE funComponenteOS SET vlDesconto = :desc WHERE idComponenteOs = :id"),
               {{":desc", c.in(QStringLiteral("@vlDesconto"))}, {":id", c.in(QStringLiteral("@idComponenteOS"))}});
    c.setRetorno(linhas == 1 ? 1 : -1);
}

// The tick of the list of commissioned components: an amount of any cents but none, or a flag.
// Read exactly: a Money of one centavo is ticked.
bool comissaoMarcada(const QVariant& v)
{
    if (v.typeId() == qMetaTypeId<exq::Money>())
        return v.value<exq::Money>() != exq::Money();
    if (v.typeId() == QMetaType::QString) {
        const std::optional<exq::Money> valor = exq::Money::parse(v.toString());
        return valor && *valor != exq::Money();
    }
    return exq::db::asBool(v);
}

// Two callers: the allowance dialog sends the allowance, its user, the seller and, for a cost
// component, the cost and its author; the list of commissioned components sends the line and its
// tick in @vlComissiona, which goes to flComissao.
void spuComponenteOSComissiona(ProcedureCall& c)
{
    const QVariant id = c.in(QStringLiteral("@idComponenteOS"));
    int linhas = 0;
    if (!c.has(QStringLiteral("@idUsuarioComissiona"))) {
        linhas = c.exec(QStringLiteral("UPDATE funComponenteOS SET flComissao = :fl WHERE idComponenteOs = :id"),
                        {{":fl", comissaoMarcada(c.in(QStringLiteral("@vlComissiona"))) ? 1 : 0}, {":id", id}});
    } else {
        linhas = c.exec(QStringLiteral("UPDATE funComponenteOS SET vlComissao = :com, idUsuarioComissiona = :usu, "
                                       "idUsuarioVenda = :venda, idFilialVenda = :filial, vlCusto = :custo, "
                                       "idUsuarioCusto = :autor WHERE idComponenteOs = :id"),
                        {{":com", c.in(QStringLiteral("@vlComissiona"))},
                         {":usu", c.in(QStringLiteral("@idUsuarioComissiona"))},
                         {":venda", c.in(QStringLiteral("@idUsuarioVenda"), QVariant())},
                         {":filial", c.in(QStringLiteral("@idFilialVenda"), QVariant())},
                         {":custo", c.in(QStringLiteral("@vlCusto"), QVariant())},
                         {":autor", c.in(QStringLiteral("@idUsuarioCusto"), QVariant())},
                         {":id", id}});
    }
    c.setRetorno(linhas == 1 ? 1 : -1);
}

const bool registeredComponentesOS = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_0820_service_orders_componentes_os"),
        QStringLiteral(
            "CREATE TABLE funComponenteOS ("
            " idComponenteOs {{ID}},"
            " idOS INTEGER NOT NULL REFERENCES funOS (idOS),"
            " idComponente INTEGER NOT NULL REFERENCES funComponente (idComponente),"
            " qtComponente INTEGER NOT NULL,"
            " vlComponente BIGINT NOT NULL DEFAULT 0,"
            " vlDesconto BIGINT NOT NULL DEFAULT 0,"
            " vlComissao BIGINT,"
            " idUsuarioComissiona INTEGER,"
            " idUsuarioVenda INTEGER,"
            " idFilialVenda INTEGER,"
            " idServicoTaxaDoExequerio INTEGER REFERENCES cntServico (idServico),"
            " flUnirComponente SMALLINT NOT NULL DEFAULT 0,"
            " idEmpresaParceira INTEGER,"
            " idMovimento INTEGER,"
            " vlRateio BIGINT);"
            "CREATE INDEX ixFunComponenteOS_OS ON funComponenteOS (idOS, idComponente);"
            "CREATE INDEX ixFunComponenteOS_componente ON funComponenteOS (idComponente);"
            "CREATE TABLE funSubComponenteOs ("
            " idSubComponenteOs {{ID}},"
            " idComponenteOs INTEGER NOT NULL REFERENCES funComponenteOS (idComponenteOs),"
            " idSubComponente INTEGER NOT NULL REFERENCES funComponente (idComponente),"
            " qtSubComponenteOs INTEGER NOT NULL CHECK (qtSubComponenteOs > 0),"
            " idMovimento INTEGER);"
            "CREATE INDEX ixFunSubComponenteOs_linha ON funSubComponenteOs (idComponenteOs, idSubComponente)"),
    });

    // The cost allowance of a line: its cost (a cost component's allowance is its total less the
    // cost), who set that cost, and the tick of the commissioned components' list.
    exq::db::Migrations::add({
        QStringLiteral("20261213_1130_service_orders_componentes_os_custo"),
        QStringLiteral("ALTER TABLE funComponenteOS ADD COLUMN vlCusto BIGINT;"
                       "ALTER TABLE funComponenteOS ADD COLUMN idUsuarioCusto INTEGER;"
                       "ALTER TABLE funComponenteOS ADD COLUMN flComissao SMALLINT NOT NULL DEFAULT 0"),
    });

    // Lines and their sub-lines: a line's row has no idSubComponenteOs; a sub-line's row names
    // its line, so counting the movements of a line counts those of its sub-lines too.
    exq::db::Views::add(
        {QStringLiteral("vwComponenteOS"),
         QStringLiteral("SELECT CO.idOS, CO.idComponenteOs, CAST(NULL AS INTEGER) AS idSubComponenteOs, "
                        "CO.idComponente, CO.idMovimento "
                        "FROM funComponenteOS CO "
                        "UNION ALL "
                        "SELECT CO.idOS, CO.idComponenteOs, SCO.idSubComponenteOs, "
                        "SCO.idSubComponente AS idComponente, SCO.idMovimento "
                        "FROM funSubComponenteOs SCO "
                        "JOIN funComponenteOS CO ON CO.idComponenteOs = SCO.idComponenteOs")});

    using namespace exq::service_orders;
    using exq::db::ProcedureRegistry;
    ProcedureRegistry::add({QString::fromLatin1(kSPIfunSubComponenteOs), spiSubComponenteOs});
    ProcedureRegistry::add({QString::fromLatin1(kSPUfunSubComponenteOs), spuSubComponenteOs});
    ProcedureRegistry::add({QString::fromLatin1(kSPDfunSubComponenteOs), spdSubComponenteOs});
    ProcedureRegistry::add({QString::fromLatin1(kSPIfunComponenteOs2), spiComponenteOs2});
    ProcedureRegistry::add({QString::fromLatin1(kSPDfunComponenteOs), spdComponenteOs, true});
    ProcedureRegistry::add({QString::fromLatin1(kSPUfunComponenteOsUnir2), spuComponenteOsUnir2, true});
    ProcedureRegistry::add({QString::fromLatin1(kSPUfunComponenteOSDesconto), spuComponenteOSDesconto});
    ProcedureRegistry::add({QString::fromLatin1(kSPUfunComponenteOSComissiona), spuComponenteOSComissiona});
    exq::ordens::RegistraTabelaDaOS(QStringLiteral("funComponenteOS"));
    exq::ordens::RegistraTabelaDaOS({.tabela = QStringLiteral("funSubComponenteOs"),
                                     .coluna = QStringLiteral("idComponenteOs"),
                                     .origem = QStringLiteral("funComponenteOS"),
                                     .chaveOrigem = QStringLiteral("idComponenteOs")});
    return true;
}();

} // namespace
