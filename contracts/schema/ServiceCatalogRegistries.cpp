// What a plan service points at: accounting accounts (finContaContabil), the contract print
// files (cntArquivoImpressao), the related-service names (cntServicoRelacionado), the claim
// documents (tbgDocumento) and the documents a claim on each service requires
// (cntServicoDocumento). The related services and the documents have no writer here: each
// installation fills them.
#include "contracts/ColunasDeServico.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "platform/db/TableProcedures.h"

namespace {

// True while a plan service names the row: deleting it would hide the service from the
// catalog's list or leave it pointing at nothing.
std::function<bool(exq::db::ProcedureCall&, const QVariant&)> usadoPorServico(const QString& coluna)
{
    return [coluna](exq::db::ProcedureCall& call, const QVariant& chave) {
        return call.scalar(QStringLiteral("SELECT COUNT(*) FROM cntServico WHERE %1 = :chave").arg(coluna),
                           {{QStringLiteral(":chave"), chave}})
                   .toInt() > 0;
    };
}

const bool registeredServiceCatalogRegistries = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_0820_contracts_cadastros_do_servico"),
        QStringLiteral("CREATE TABLE finContaContabil ("
                       " idConta {{ID}},"
                       " cdConta VARCHAR(50),"
                       " dsConta VARCHAR(100));"
                       "CREATE INDEX ixFinContaContabil_cdConta ON finContaContabil (cdConta);"
                       "CREATE TABLE cntArquivoImpressao ("
                       " idArquivoImpressao {{ID}},"
                       " nmArquivoImpressao VARCHAR(250));"
                       "CREATE TABLE cntServicoRelacionado ("
                       " idServicoRelacionado {{ID}},"
                       " nmServicoRelacionado VARCHAR(100));"
                       "CREATE TABLE tbgDocumento ("
                       " idDocumento {{ID}},"
                       " nmDocumento VARCHAR(100));"
                       // The same document may be listed twice: nothing stops it.
                       "CREATE TABLE cntServicoDocumento ("
                       " idServicoDocumento {{ID}},"
                       " idServico INTEGER NOT NULL REFERENCES cntServico (idServico),"
                       " idDocumento INTEGER NOT NULL REFERENCES tbgDocumento (idDocumento),"
                       " flAssegurado SMALLINT NOT NULL DEFAULT 0,"
                       " flNatural SMALLINT NOT NULL DEFAULT 0);"
                       "CREATE INDEX ixCntServicoDocumento_idServico ON cntServicoDocumento (idServico);"
                       "CREATE INDEX ixCntServico_idConta ON cntServico (idConta);"
                       "CREATE INDEX ixCntServico_idArquivoImpressao ON cntServico (idArquivoImpressao)"),
    });

    // The file of a document's blank model in the web server's claim-documents folder; empty
    // when the document has none.
    exq::db::Migrations::add({
        QStringLiteral("20261213_1134_contracts_documento_modelo"),
        QStringLiteral("ALTER TABLE tbgDocumento ADD COLUMN dsCaminho VARCHAR(250)"),
    });

    using exq::db::registerTableProcedures;
    registerTableProcedures({QStringLiteral("finContaContabil"),
                             QStringLiteral("idConta"),
                             {QStringLiteral("cdConta"), QStringLiteral("dsConta")},
                             QStringLiteral("SPIfinContaContabil"),
                             QStringLiteral("SPUfinContaContabil"),
                             QStringLiteral("SPDfinContaContabil"),
                             usadoPorServico(QStringLiteral("idConta"))});
    registerTableProcedures({QStringLiteral("cntArquivoImpressao"),
                             QStringLiteral("idArquivoImpressao"),
                             {QStringLiteral("nmArquivoImpressao")},
                             QStringLiteral("SPIcntArquivoImpressao"),
                             QStringLiteral("SPUcntArquivoImpressao"),
                             QStringLiteral("SPDcntArquivoImpressao"),
                             usadoPorServico(QStringLiteral("idArquivoImpressao"))});
    registerTableProcedures({QStringLiteral("cntServicoDocumento"),
                             QStringLiteral("idServicoDocumento"),
                             {QStringLiteral("idServico"), QStringLiteral("idDocumento"),
                              QStringLiteral("flAssegurado"), QStringLiteral("flNatural")},
                             QStringLiteral("SPIcntServicoDocumento"),
                             QString(),
                             QStringLiteral("SPDcntServicoDocumento")});
    registerTableProcedures({QStringLiteral("cntGrupoServico"),
                             QStringLiteral("idGrupoServico"),
                             {QStringLiteral("nmGrupoServico"), QStringLiteral("flAtivo")},
                             QStringLiteral("SPIcntGrupoServico"),
                             QStringLiteral("SPUcntGrupoServico"),
                             QStringLiteral("SPDcntGrupoServico"),
                             usadoPorServico(QStringLiteral("idGrupoServico"))});

    // Moves one service into a group.
    exq::db::ProcedureRegistry::add(
        {QStringLiteral("SPUcntServico_idGrupoServico"), [](exq::db::ProcedureCall& call) {
             const int linhas =
                 call.exec(QStringLiteral("UPDATE cntServico SET idGrupoServico = :grupo WHERE idServico = :id"),
                           {{QStringLiteral(":grupo"), call.in(QStringLiteral("@idGrupoServico"))},
                            {QStringLiteral(":id"), call.in(QStringLiteral("@idServico"))}});
             call.setRetorno(linhas > 0 ? 1 : -1);
         }});

    // The contracts' own tables that name a plan service.
    exq::contracts::RegistraColunaDeServico(QStringLiteral("cntServicoContrato"), QStringLiteral("idServico"));
    exq::contracts::RegistraColunaDeServico(QStringLiteral("cntServicoFatura"), QStringLiteral("idServico"));
    return true;
}();

} // namespace
