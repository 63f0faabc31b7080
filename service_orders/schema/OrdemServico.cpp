// The service order (funOS): the row the order screen writes, with the keys of its people,
// places and reference rows, and what the list and the search read. Beside it: the
// screen-only observations of an order and the intermediaries of out-of-area orders. The
// columns the order needs in other modules' tables are added by their owners.
#include "core/TabelasDaOS.h"
#include "service_orders/Public.h"

#include "contracts/Public.h"
#include "platform/db/Schema.h"
#include "registries/Public.h"

namespace {

const bool registeredOrdemServico = [] {
    // The columns the main window reads first; idStatusOS 1 open, 2 executed, 3 concluded.
    // Created with the main window's tables before it had a home of its own.
    exq::db::Migrations::add({
        .id = QStringLiteral("20261212_1529_service_orders_funos"),
        .sql = QStringLiteral("CREATE TABLE funOS ("
                              " idOS {{ID}},"
                              " cdOS INTEGER,"
                              " dtOS {{DATETIME}},"
                              " idStatusOS INTEGER,"
                              " idSolicitante INTEGER,"
                              " idFalecido INTEGER,"
                              " idFilialCadastro INTEGER,"
                              " idFilialDestino INTEGER,"
                              " dtExecutada {{DATETIME}});"
                              "CREATE INDEX ixFunOSStatus ON funOS (idStatusOS)"),
        .splitFrom = QStringLiteral("20261212_1530_mainwindow_tables"),
    });

    // The order's person keys take the names the rest of the system gives them; rows kept.
    exq::db::Migrations::add({
        QStringLiteral("20261212_2150_core_funos_pessoas"),
        QStringLiteral("ALTER TABLE funOS RENAME COLUMN idSolicitante TO idPessoaSolicitante;"
                       "ALTER TABLE funOS RENAME COLUMN idFalecido TO idPessoaFalecida"),
    });

    exq::db::Migrations::add({
        QStringLiteral("20261212_2150_service_orders_os"),
        QStringLiteral("ALTER TABLE funOS ADD COLUMN idTipoOS INTEGER;"
                       "ALTER TABLE funOS ADD COLUMN idTipoFalecido INTEGER;"
                       "ALTER TABLE funOS ADD COLUMN idContrato INTEGER;"
                       // The plan service of the contract that gave rise to the order.
                       "ALTER TABLE funOS ADD COLUMN idServico INTEGER;"
                       "ALTER TABLE funOS ADD COLUMN idUsuarioCadastro INTEGER;"
                       "ALTER TABLE funOS ADD COLUMN dsNotaFiscal VARCHAR(30);"
                       // People of the order besides applicant and deceased.
                       "ALTER TABLE funOS ADD COLUMN idMaeSolicitante INTEGER;"
                       "ALTER TABLE funOS ADD COLUMN idPessoaAvalista INTEGER;"
                       "ALTER TABLE funOS ADD COLUMN idParentescoSolicitante INTEGER;"
                       "ALTER TABLE funOS ADD COLUMN cdCPFSolicitante VARCHAR(15);"
                       "ALTER TABLE funOS ADD COLUMN cdRGSolicitante VARCHAR(20);"
                       "ALTER TABLE funOS ADD COLUMN cdTelefoneSolicitante VARCHAR(100);"
                       "ALTER TABLE funOS ADD COLUMN cdFoneSMS VARCHAR(11);"
                       "ALTER TABLE funOS ADD COLUMN nmContato1 VARCHAR(50);"
                       "ALTER TABLE funOS ADD COLUMN cdTelefoneContato1 VARCHAR(200);"
                       "ALTER TABLE funOS ADD COLUMN idParentescoContato1 INTEGER;"
                       "ALTER TABLE funOS ADD COLUMN nmContato2 VARCHAR(50);"
                       "ALTER TABLE funOS ADD COLUMN cdTelefoneContato2 VARCHAR(200);"
                       "ALTER TABLE funOS ADD COLUMN idParentescoContato2 INTEGER;"
                       // The death: what belongs to the order, not to the deceased's person record.
                       "ALTER TABLE funOS ADD COLUMN idCausaMorte INTEGER;"
                       "ALTER TABLE funOS ADD COLUMN idMedico INTEGER;"
                       "ALTER TABLE funOS ADD COLUMN dsLocalFalecimento VARCHAR(100);"
                       "ALTER TABLE funOS ADD COLUMN nnBoletimOcorrencia VARCHAR(100);"
                       "ALTER TABLE funOS ADD COLUMN idEstadoCorpo INTEGER;"
                       "ALTER TABLE funOS ADD COLUMN idCidadeCorpo INTEGER;"
                       "ALTER TABLE funOS ADD COLUMN flOSDeMembro SMALLINT NOT NULL DEFAULT 0;"
                       "ALTER TABLE funOS ADD COLUMN nmMembroCorpo VARCHAR(50);"
                       "ALTER TABLE funOS ADD COLUMN flTitularFalecido SMALLINT DEFAULT 0;"
                       "ALTER TABLE funOS ADD COLUMN dsObsDPVAT TEXT;"
                       // Addresses: a street key with the number and complement the order keeps.
                       "ALTER TABLE funOS ADD COLUMN idLogradouroSolicitante INTEGER;"
                       "ALTER TABLE funOS ADD COLUMN nnEnderecoSolicitante VARCHAR(50);"
                       "ALTER TABLE funOS ADD COLUMN dsComplementoEndereco VARCHAR(50);"
                       "ALTER TABLE funOS ADD COLUMN idLogradouroVelorio INTEGER;"
                       "ALTER TABLE funOS ADD COLUMN nnEnderecoVelorio VARCHAR(50);"
                       "ALTER TABLE funOS ADD COLUMN dsComplementoVelorio VARCHAR(50);"
                       "ALTER TABLE funOS ADD COLUMN dsLocalVelorio VARCHAR(100);"
                       "ALTER TABLE funOS ADD COLUMN idLogradouroVelorio2 INTEGER;"
                       "ALTER TABLE funOS ADD COLUMN nnEndVelorio2 VARCHAR(10);"
                       "ALTER TABLE funOS ADD COLUMN dsComplementoVelorio2 VARCHAR(150);"
                       // Burial.
                       "ALTER TABLE funOS ADD COLUMN dtSepultamento {{DATETIME}};"
                       "ALTER TABLE funOS ADD COLUMN idCemiterio INTEGER;"
                       // Texts of the order.
                       "ALTER TABLE funOS ADD COLUMN dsComentario VARCHAR(500);"
                       "ALTER TABLE funOS ADD COLUMN dsOBS VARCHAR(250);"
                       "ALTER TABLE funOS ADD COLUMN dsJustificativa TEXT;"
                       // Money, in centavos.
                       "ALTER TABLE funOS ADD COLUMN vlCredito BIGINT;"
                       "ALTER TABLE funOS ADD COLUMN vlDesconto BIGINT;"
                       "ALTER TABLE funOS ADD COLUMN idUsuarioDesconto INTEGER;"
                       "ALTER TABLE funOS ADD COLUMN vlCreditoTaxaDoExequorio BIGINT;"
                       "ALTER TABLE funOS ADD COLUMN vlLiberadoOS BIGINT;"
                       // Transfers, cortege and thanatopraxy.
                       "ALTER TABLE funOS ADD COLUMN qtKmTraslado INTEGER;"
                       "ALTER TABLE funOS ADD COLUMN idFilialTraslado INTEGER;"
                       "ALTER TABLE funOS ADD COLUMN idFilialCortejo INTEGER;"
                       "ALTER TABLE funOS ADD COLUMN qtKmCortejo INTEGER;"
                       "ALTER TABLE funOS ADD COLUMN flCortejoCarretinha SMALLINT NOT NULL DEFAULT 0;"
                       "ALTER TABLE funOS ADD COLUMN flCortejoViatura SMALLINT NOT NULL DEFAULT 0;"
                       "ALTER TABLE funOS ADD COLUMN idFilialTanatopraxia INTEGER;"
                       // Ceremony.
                       "ALTER TABLE funOS ADD COLUMN dtCerimonial {{DATETIME}};"
                       "ALTER TABLE funOS ADD COLUMN idReligiaoCerimonial INTEGER;"
                       "ALTER TABLE funOS ADD COLUMN nmCelebranteCerimonial VARCHAR(50);"
                       "ALTER TABLE funOS ADD COLUMN nmSolicitanteCerimonial VARCHAR(50);"
                       "ALTER TABLE funOS ADD COLUMN cdTelSolicitaCerimonial VARCHAR(50);"
                       "ALTER TABLE funOS ADD COLUMN nmCantorCerimonial VARCHAR(50);"
                       "ALTER TABLE funOS ADD COLUMN nmViolinoCerimonial VARCHAR(50);"
                       "ALTER TABLE funOS ADD COLUMN dsCerimonial VARCHAR(250);"
                       // Kinds of order. Null in the two middle flags: not told.
                       "ALTER TABLE funOS ADD COLUMN flOsForaAtuacao SMALLINT DEFAULT 0;"
                       "ALTER TABLE funOS ADD COLUMN idIntermediador INTEGER;"
                       "ALTER TABLE funOS ADD COLUMN flAnexoCertidao SMALLINT;"
                       "ALTER TABLE funOS ADD COLUMN flAtendimentoPorTelefone SMALLINT;"
                       "ALTER TABLE funOS ADD COLUMN flOSSinistro SMALLINT NOT NULL DEFAULT 0;"
                       "ALTER TABLE funOS ADD COLUMN flOSTerceirizada SMALLINT NOT NULL DEFAULT 0;"
                       "ALTER TABLE funOS ADD COLUMN flComTrasladoAereo SMALLINT DEFAULT 0;"
                       // The list (newest first, ties by key) and its searches.
                       "CREATE UNIQUE INDEX ixFunOS_cdOS ON funOS (cdOS);"
                       "CREATE INDEX ixFunOS_dtOS ON funOS (dtOS, idOS);"
                       "CREATE INDEX ixFunOS_Solicitante ON funOS (idPessoaSolicitante, dtOS);"
                       "CREATE INDEX ixFunOS_Falecida ON funOS (idPessoaFalecida, dtOS);"
                       "CREATE INDEX ixFunOS_Contrato ON funOS (idContrato, dtOS);"
                       "CREATE INDEX ixFunOS_FilialDestino ON funOS (idFilialDestino, dtOS, idOS);"
                       // Screen-only observations of an order ("Observação 2").
                       "CREATE TABLE funObservacaoOS ("
                       " idObservacaoOS {{ID}},"
                       " idOS INTEGER NOT NULL REFERENCES funOS (idOS),"
                       " idUsuario INTEGER,"
                       " idFilial INTEGER,"
                       " dsObservacao TEXT,"
                       " dtObservacao {{DATETIME}});"
                       "CREATE INDEX ixFunObservacaoOS_OS ON funObservacaoOS (idOS, dtObservacao);"
                       // Who brought an order from outside the area of operation.
                       "CREATE TABLE funIntermediador ("
                       " idIntermediador {{ID}},"
                       " nmIntermediador VARCHAR(100) NOT NULL)"),
    });

    // The searches by the beginning of a person's name, without regard to case and accents:
    // a range over the folded name (PostgreSQL compares it byte by byte, as the search does).
    exq::db::Migrations::add({
        QStringLiteral("20261212_2151_service_orders_busca_nome"),
        QString(),
        QStringLiteral("CREATE INDEX ixTbgPessoa_NomeDobrado ON tbgPessoa ((fnFold(nmPessoa) COLLATE \"C\"))"),
        QStringLiteral("CREATE INDEX ixTbgPessoa_NomeDobrado ON tbgPessoa (fnFold(nmPessoa))"),
    });

    // The same range over the folded name the person registry now keeps in a column of its own.
    exq::db::Migrations::add({
        QStringLiteral("20261213_0701_service_orders_busca_nome_dobrado"),
        QStringLiteral("DROP INDEX ixTbgPessoa_NomeDobrado"),
        QStringLiteral("CREATE INDEX ixTbgPessoa_NomeDobrado ON tbgPessoa ((nmPessoaDobrado COLLATE \"C\"))"),
        QStringLiteral("CREATE INDEX ixTbgPessoa_NomeDobrado ON tbgPessoa (nmPessoaDobrado)"),
    });

    // The order's row version: every UPDATE of the row moves it (whichever program or desk
    // writes, unless the statement moves it itself), so a desk that keeps an order on screen
    // asks one number to know whether the row is still as it read it.
    exq::db::Migrations::add({
        QStringLiteral("20261217_0930_service_orders_funos_versao"),
        QStringLiteral("ALTER TABLE funOS ADD COLUMN nnVersao INTEGER NOT NULL DEFAULT 0"),
        QStringLiteral("CREATE OR REPLACE FUNCTION fnVersao_funOS() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "IF NEW.nnVersao IS NOT DISTINCT FROM OLD.nnVersao THEN NEW.nnVersao := OLD.nnVersao + 1; "
                       "END IF; RETURN NEW; END $$;"
                       "CREATE TRIGGER trFunOS_versao BEFORE UPDATE ON funOS FOR EACH ROW "
                       "EXECUTE FUNCTION fnVersao_funOS()"),
        QStringLiteral("CREATE TRIGGER trFunOS_versao AFTER UPDATE ON funOS WHEN new.nnVersao IS old.nnVersao "
                       "BEGIN UPDATE funOS SET nnVersao = old.nnVersao + 1 WHERE idOS = new.idOS; END"),
    });

    // A person an order names is never deleted.
    // (The applicant and the deceased are the registries' own: the kernel's columns.)
    for (const char* coluna : {"idMaeSolicitante", "idPessoaAvalista"})
        exq::registries::RegistraColunaDePessoa(QString::fromLatin1(exq::service_orders::kFunOS),
                                                QString::fromLatin1(coluna));
    // Nor an address, a cemetery or a list entry it names.
    using namespace exq::registries;
    for (const auto& [referida, coluna] : {
             std::pair{kTbgEstado, "idEstadoCorpo"},
             std::pair{kTbgCidade, "idCidadeCorpo"},
             std::pair{kTbgLogradouro, "idLogradouroSolicitante"},
             std::pair{kTbgLogradouro, "idLogradouroVelorio"},
             std::pair{kTbgLogradouro, "idLogradouroVelorio2"},
             std::pair{kFunCemiterio, "idCemiterio"},
             std::pair{kFunTipoOS, "idTipoOS"},
             std::pair{kFunStatusOS, "idStatusOS"},
             std::pair{kFunTipoFalecido, "idTipoFalecido"},
             std::pair{kFunCausaMorte, "idCausaMorte"},
             std::pair{kFunMedico, "idMedico"},
             std::pair{kTbgParentesco, "idParentescoSolicitante"},
             std::pair{kTbgParentesco, "idParentescoContato1"},
             std::pair{kTbgParentesco, "idParentescoContato2"},
             std::pair{kTbgReligiao, "idReligiaoCerimonial"},
         })
        RegistraColunaDeReferencia(QString::fromLatin1(referida), QString::fromLatin1(exq::service_orders::kFunOS),
                                   QString::fromLatin1(coluna));
    // A plan service that gave rise to an order stays in the catalog.
    exq::contracts::RegistraColunaDeServico(QString::fromLatin1(exq::service_orders::kFunOS),
                                            QStringLiteral("idServico"));
    // The order's notes go with it.
    exq::ordens::RegistraTabelaDaOS(QStringLiteral("funObservacaoOS"));
    return true;
}();

} // namespace
