// The catalog of plan services (cntServico) and their groups (cntGrupoServico). Values come
// in three generations (old, current, new), all as BIGINT cents; the flags are SMALLINT 0/1.
#include "contracts/CamposDoServico.h"
#include "contracts/ColunasDeServico.h"
#include "platform/db/FoldedSearch.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "platform/db/TableProcedures.h"

namespace {

const bool registeredServiceCatalog = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261212_1600_contracts_servico"),
        QStringLiteral("CREATE TABLE cntGrupoServico ("
                       " idGrupoServico {{ID}},"
                       " nmGrupoServico VARCHAR(100),"
                       " flAtivo SMALLINT NOT NULL DEFAULT 1);"
                       "CREATE TABLE cntServico ("
                       " idServico {{ID}},"
                       " dsServico VARCHAR(100),"
                       " vlServico BIGINT,"
                       " vlServicoNovo BIGINT,"
                       " vlServicoAntigo BIGINT,"
                       " dtLimiteValorAntigo {{DATETIME}},"
                       " dtInicioValorNovo {{DATETIME}},"
                       " qtDependentes INTEGER,"
                       " qtDependentesAdicionais INTEGER,"
                       " vlDependenteAdicional BIGINT,"
                       " vlDependenteAdicionalNovo BIGINT,"
                       " vlDependenteAdicionalAntigo BIGINT,"
                       " vlAdesao BIGINT,"
                       " vlAdesaoNovo BIGINT,"
                       " vlAdesaoAntigo BIGINT,"
                       " vlRateio BIGINT,"
                       " nnPrioridade SMALLINT,"
                       " idConta INTEGER,"
                       " idGrupoServico INTEGER REFERENCES cntGrupoServico (idGrupoServico),"
                       " qtBonusConvalescente INTEGER,"
                       " flAtivo SMALLINT NOT NULL DEFAULT 0,"
                       " flAdministrativo SMALLINT NOT NULL DEFAULT 0,"
                       " flExequorio SMALLINT NOT NULL DEFAULT 0,"
                       " flComercial SMALLINT NOT NULL DEFAULT 0,"
                       " flPorDependente SMALLINT NOT NULL DEFAULT 0,"
                       " flTaxaTemporaria SMALLINT NOT NULL DEFAULT 0,"
                       " flIrredutivel SMALLINT NOT NULL DEFAULT 0,"
                       " flUnico SMALLINT NOT NULL DEFAULT 0,"
                       " flTemCarencia SMALLINT NOT NULL DEFAULT 0,"
                       " flComissiona SMALLINT NOT NULL DEFAULT 0,"
                       // A percentage, not money.
                       " vlDescontoVendaConvas DOUBLE PRECISION,"
                       " urlRelatorio VARCHAR(150),"
                       " flTaxaDoExequorio SMALLINT NOT NULL DEFAULT 0,"
                       " flCerimonial SMALLINT NOT NULL DEFAULT 0,"
                       " vlCreditoTaxaDoExequorio BIGINT,"
                       " flPreContrato SMALLINT NOT NULL DEFAULT 0,"
                       " flRemicao SMALLINT NOT NULL DEFAULT 0,"
                       " flSeguro SMALLINT NOT NULL DEFAULT 0,"
                       " qtIdadeLimite INTEGER,"
                       " flPermiteTaxaPra6 SMALLINT NOT NULL DEFAULT 0,"
                       " flRepresentante SMALLINT NOT NULL DEFAULT 0,"
                       " flCemiterio SMALLINT NOT NULL DEFAULT 0,"
                       " flCobrancaIndividual SMALLINT NOT NULL DEFAULT 0,"
                       " flPermiteDesconto SMALLINT NOT NULL DEFAULT 0,"
                       " flExibirNaTabelaDePreco SMALLINT NOT NULL DEFAULT 0,"
                       " nmAnexo VARCHAR(255),"
                       " nmAnexoCompleto VARCHAR(255),"
                       " dsTamanhoAnexo VARCHAR(100),"
                       " flTabelaDePrecoComercializado SMALLINT NOT NULL DEFAULT 0,"
                       " idServicoRelacionado INTEGER,"
                       " idArquivoImpressao INTEGER,"
                       " flAcessoTeleMedicina SMALLINT NOT NULL DEFAULT 0,"
                       " flGeraDesconto SMALLINT NOT NULL DEFAULT 0,"
                       " flLancamentoAniversario SMALLINT NOT NULL DEFAULT 0,"
                       " nmArquivoWord VARCHAR(100),"
                       " dsBinarioWord {{BLOB}},"
                       " flIncluiLogoNaImpressao SMALLINT NOT NULL DEFAULT 0,"
                       " dsMD5BinarioWord VARCHAR(40));"
                       "CREATE INDEX ixCntServico_dsServico ON cntServico (dsServico);"
                       "CREATE INDEX ixCntServico_idGrupoServico ON cntServico (idGrupoServico)"),
    });
    // The catalog lists find plan services by any part of their name, without regard to case and
    // accents: the folded name is kept beside the name, as the persons' is, so that a common name
    // is read under its trigram index instead of folded again row by row.
    exq::db::FoldedSearch::declare(
        QStringLiteral("20261214_1640_contracts_servico_nome"),
        {{QStringLiteral("cntServico"), QStringLiteral("idServico"), QStringLiteral("dsServico")}});
    exq::db::FoldedSearch::store(QStringLiteral("20261214_1641_contracts_servico_nome_dobrado"),
                                 QStringLiteral("cntServico"), QStringLiteral("dsServico"),
                                 QStringLiteral("dsServicoDobrado"));
    exq::db::FoldedSearch::indexCharacters(
        QStringLiteral("20261215_2300_contracts_servico_nome_letras"),
        {{QStringLiteral("cntServico"), QStringLiteral("idServico"), QStringLiteral("dsServico")}});
    // "Starts with": a range over the folded name (PostgreSQL compares it byte by byte, as
    // FoldedSearch::startsWith does).
    exq::db::Migrations::add({
        QStringLiteral("20261214_1642_contracts_servico_nome_inicio"),
        QString(),
        QStringLiteral("CREATE INDEX ixCntServico_NomeDobrado ON cntServico ((dsServicoDobrado COLLATE \"C\"))"),
        QStringLiteral("CREATE INDEX ixCntServico_NomeDobrado ON cntServico (dsServicoDobrado)"),
    });

    // On SQLite the folded name is a virtual column, computed for each plan service the
    // name-order scan of a search passes (the component list's): read from the index beside the
    // name, the services that do not hold the text are passed without folding their name or
    // reading their row.
    exq::db::Migrations::add({
        .id = QStringLiteral("20261214_2030_contracts_servico_nome_ordem_dobrado"),
        .sql = QString(),
        .sqliteSql = QStringLiteral("CREATE INDEX ixCntServico_dsServico_Dobrado ON cntServico "
                                    "(dsServico, dsServicoDobrado);"
                                    "DROP INDEX ixCntServico_dsServico"),
    });

    // The registry's save: every column of a service as the screen passes it (one left out is
    // Null), the new key back in @idServico.
    exq::db::registerTableProcedures({QStringLiteral("cntServico"), QStringLiteral("idServico"),
                                      exq::contracts::ColunasDoServico(), QStringLiteral("SPIcntServico2"),
                                      QStringLiteral("SPUcntServico2"), QString()});
    // A service that contracts, invoices or other records name stays; otherwise its claim
    // documents go with it.
    exq::db::ProcedureRegistry::add(
        {QStringLiteral("SPDcntServico"),
         [](exq::db::ProcedureCall& call) {
             const QVariant id = call.in(QStringLiteral("@idServico"));
             if (exq::contracts::ServicoEmUso(call, id)) {
                 call.setRetorno(-1);
                 return;
             }
             const exq::db::SqlParams chave{{QStringLiteral(":id"), id}};
             call.exec(QStringLiteral("DELETE FROM cntServicoDocumento WHERE idServico = :id"), chave);
             call.setRetorno(call.exec(QStringLiteral("DELETE FROM cntServico WHERE idServico = :id"), chave) > 0 ? 1
                                                                                                                  : -1);
         },
         true});
    return true;
}();

} // namespace
