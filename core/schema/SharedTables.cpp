// Tables the main window reads after a login and at its first activation: the pictures of
// the login and the main window, the pending-acceptance warnings per user and the items
// they watch (stock, fleet, uniforms, flower-shop orders), extra-time requests and company
// procedure documents. Stock, fleet, payroll and the flower shop are other systems of the
// group: the kernel keeps their tables with the columns this program reads, since the shell
// and the subsystems read them (the component catalog reads the stock items).
// The service order and the contract events, once created here, are their modules' own
// (service_orders/schema, contracts/schema). Migration ids unchanged.
#include "core/TabelasDaOS.h"
#include "platform/db/FoldedSearch.h"
#include "platform/db/Schema.h"

namespace {

const bool registeredSharedTables = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261212_1530_mainwindow_tables"),
        QStringLiteral(
            // Pictures of the login and the main window, valid from dtInicio to dtFim (whole days).
            "CREATE TABLE segImagemSistemas ("
            " idImagemSistemas {{ID}},"
            " imgLogin {{BLOB}},"
            " imgPrincipal {{BLOB}},"
            " cdCorLabels VARCHAR(30),"
            " dtInicio {{DATETIME}},"
            " dtFim {{DATETIME}});"
            // One row per user and kind of pending acceptance.
            "CREATE TABLE segUsuarioBloqueioAvisos ("
            " idBloqueio {{ID}},"
            " idUsuario INTEGER NOT NULL,"
            " idTipoAviso INTEGER NOT NULL,"
            " flApenasNotifica SMALLINT NOT NULL DEFAULT 0,"
            " qtVisto INTEGER NOT NULL DEFAULT 0,"
            " qtBloqueia INTEGER NOT NULL DEFAULT 0,"
            " nnQtdDias INTEGER NOT NULL DEFAULT 0);"
            "CREATE INDEX ixSegUsuarioBloqueioAvisos ON segUsuarioBloqueioAvisos (idUsuario, idTipoAviso);"
            // idStatus: 1 waiting, 3 approved (granted outside this program).
            "CREATE TABLE tbgSolicitacaoHoraExtra ("
            " idSolicitacao {{ID}},"
            " tempoSolicitado {{DATETIME}} NOT NULL,"
            " idUsuarioSolicita INTEGER NOT NULL,"
            " idFilialSolicita INTEGER,"
            " dsJustificativa VARCHAR(300),"
            " idStatus INTEGER NOT NULL DEFAULT 1,"
            " dtCadastro {{DATETIME}});"
            "CREATE INDEX ixTbgSolicitacaoHoraExtra ON tbgSolicitacaoHoraExtra (idUsuarioSolicita, idStatus);"
            "CREATE TABLE tbgDepartamento ("
            " idDepartamento {{ID}},"
            " nmDepartamento VARCHAR(60) NOT NULL);"
            "CREATE TABLE tbgArquivosProcedimentos ("
            " idProcedimento {{ID}},"
            " nmProcedimento VARCHAR(100) NOT NULL,"
            " nmArquivo VARCHAR(200) NOT NULL,"
            " idDepartamento INTEGER NOT NULL,"
            " flDesativado SMALLINT NOT NULL DEFAULT 0);"
            // Stock: places, items, the item at each place, movements and their exclusions.
            "CREATE TABLE estLocal ("
            " idLocal {{ID}},"
            " nmLocal VARCHAR(60) NOT NULL,"
            " idFilial INTEGER);"
            "CREATE TABLE estItem ("
            " idItem {{ID}},"
            " nmItem VARCHAR(100) NOT NULL);"
            "CREATE TABLE estItemLocal ("
            " idItemLocal {{ID}},"
            " idItem INTEGER NOT NULL,"
            " idLocal INTEGER NOT NULL);"
            "CREATE TABLE estUsuarioLocal ("
            " idUsuario INTEGER NOT NULL,"
            " idLocal INTEGER NOT NULL,"
            " PRIMARY KEY (idUsuario, idLocal));"
            // idTipoMovimento 50: a transfer to idLocalTransferencia, accepted when idMovimentoConfirma is set.
            "CREATE TABLE estMovimento ("
            " idMovimento {{ID}},"
            " idTipoMovimento INTEGER NOT NULL,"
            " idItemLocal INTEGER,"
            " idLocalTransferencia INTEGER,"
            " idMovimentoConfirma INTEGER,"
            " dtMovimento {{DATETIME}});"
            "CREATE INDEX ixEstMovimentoTipo ON estMovimento (idTipoMovimento, idLocalTransferencia);"
            "CREATE TABLE estMovimentoTransferenciaExclusao ("
            " idMovimentoExclusao {{ID}},"
            " idMovimento INTEGER NOT NULL);"
            "CREATE TABLE estPatrimonio ("
            " idPatrimonio {{ID}},"
            " dsDescricao VARCHAR(200),"
            " cdEtiqueta VARCHAR(30),"
            " vlValor BIGINT);"
            // Asset transfers; cdStatus 0: waiting for the receiving place.
            "CREATE TABLE estTransferencia ("
            " idTransferencia {{ID}},"
            " idPatrimonio INTEGER NOT NULL,"
            " idUsuarioCadastro INTEGER,"
            " idLocalSaida INTEGER,"
            " idLocalEntrada INTEGER,"
            " cdStatus INTEGER NOT NULL DEFAULT 0,"
            " dtCadastro {{DATETIME}});"
            // Fleet.
            "CREATE TABLE frtVeiculo ("
            " idVeiculo {{ID}},"
            " nnVeiculo VARCHAR(20),"
            " dsPlaca VARCHAR(10));"
            "CREATE TABLE frtTransferenciaVeiculo ("
            " idTransferencia {{ID}},"
            " idVeiculo INTEGER NOT NULL,"
            " idFilialSaida INTEGER,"
            " idFilialEntrada INTEGER,"
            " dsTransferencia VARCHAR(200),"
            " dtTransferencia {{DATETIME}},"
            " dtAceite {{DATETIME}},"
            " idUsuarioAceite INTEGER);"
            // Flower-shop components and the stock items each is made of.
            "CREATE TABLE floComponente ("
            " idComponente {{ID}},"
            " nmComponente VARCHAR(100) NOT NULL);"
            "CREATE TABLE floSubComponente ("
            " idSubComponente {{ID}},"
            " idComponente INTEGER NOT NULL,"
            " idItem INTEGER);"
            // Uniform requests of the payroll catalog.
            "CREATE TABLE dbFolha.folSolicitacaoFardamento ("
            " idSolicitacaoFardamento {{ID}},"
            " idFuncionario INTEGER NOT NULL,"
            " flDevolucao SMALLINT NOT NULL DEFAULT 0,"
            " dtCadastro {{DATETIME}});"
            "CREATE TABLE dbFolha.folFardamentoSolicitacao ("
            " idFardamentoSolicitacao {{ID}},"
            " idSolicitacaoFardamento INTEGER NOT NULL,"
            " idItem INTEGER NOT NULL,"
            " nnQtd INTEGER,"
            " nnQtdEnviada INTEGER,"
            " dsMedida VARCHAR(20),"
            " dtEnviada {{DATETIME}},"
            " dtRecebida {{DATETIME}},"
            " idUsuarioEnvia INTEGER,"
            " idUsuarioRecebe INTEGER,"
            " idLocalMovimento INTEGER);"
            "ALTER TABLE dbFolha.folFuncionario ADD COLUMN cdCPF VARCHAR(11);"
            // Orders of the flower-shop catalog.
            "CREATE TABLE dbTavendra.pedido ("
            " idPedido {{ID}},"
            " idUsuarioPedido INTEGER,"
            " idFilial INTEGER);"
            "CREATE TABLE dbTavendra.OrdemCompra_Pedido ("
            " idOrdemCompra INTEGER NOT NULL,"
            " idPedido INTEGER NOT NULL);"
            "CREATE TABLE dbTavendra.item_pedido ("
            " idItemPedido {{ID}},"
            " idPedido INTEGER NOT NULL,"
            " idComponente INTEGER,"
            " qtdItem INTEGER,"
            " qtdEnviado INTEGER,"
            " qtdRecebido INTEGER,"
            " idLocalMovimentoCaminhao INTEGER,"
            " dtConfirmacaoMotorista {{DATETIME}})"),
    });

    // What the component catalog reads of stock items: their type (linked to user groups),
    // whether they are retired and their sale value in cents. Added first by the registries.
    exq::db::Migrations::add({
        .id = QStringLiteral("20261212_1848_core_item_catalogo"),
        .sql = QStringLiteral("ALTER TABLE estItem ADD COLUMN idTipoItem INTEGER;"
                              "ALTER TABLE estItem ADD COLUMN flDesativado SMALLINT NOT NULL DEFAULT 0;"
                              "ALTER TABLE estItem ADD COLUMN vlVenda BIGINT;"
                              "CREATE INDEX ixEstItem_idTipoItem ON estItem (idTipoItem)"),
        .splitFrom = QStringLiteral("20261212_1848_registries_componentes"),
    });

    // The stock's item types and groups, and what an item costs to buy (cents), as the
    // component catalogue filters and the coffin report reads them.
    exq::db::Migrations::add({
        QStringLiteral("20261216_1400_core_item_tipo_grupo"),
        QStringLiteral("CREATE TABLE estTipoItem ("
                       " idTipoItem {{ID}},"
                       " nmTipoItem VARCHAR(60) NOT NULL,"
                       " flAtivo SMALLINT NOT NULL DEFAULT 1);"
                       "CREATE TABLE estGrupo ("
                       " idGrupo {{ID}},"
                       " nmGrupo VARCHAR(60) NOT NULL,"
                       " flDesativado SMALLINT NOT NULL DEFAULT 0);"
                       "ALTER TABLE estItem ADD COLUMN idGrupo INTEGER;"
                       "ALTER TABLE estItem ADD COLUMN vlCompra BIGINT;"
                       "CREATE INDEX ixEstItem_idGrupo ON estItem (idGrupo)"),
    });

    // A write-off of stock items for a service order (idTipoMovimento 12) names the order.
    exq::db::Migrations::add({
        QStringLiteral("20261213_0602_core_movimento_os"),
        QStringLiteral("ALTER TABLE estMovimento ADD COLUMN idOS INTEGER;"
                       "CREATE INDEX ixEstMovimento_OS ON estMovimento (idOS, idTipoMovimento)"),
    });

    // The component catalog finds stock items by any part of their name, without regard to
    // case and accents: the folded name is kept beside the name, as the persons' is, so that a
    // common name is read under its trigram index instead of folded again row by row.
    exq::db::FoldedSearch::declare(QStringLiteral("20261214_1640_core_item_nome"),
                                   {{QStringLiteral("estItem"), QStringLiteral("idItem"), QStringLiteral("nmItem")}});
    exq::db::FoldedSearch::store(QStringLiteral("20261214_1641_core_item_nome_dobrado"), QStringLiteral("estItem"),
                                 QStringLiteral("nmItem"), QStringLiteral("nmItemDobrado"));
    exq::db::FoldedSearch::indexCharacters(
        QStringLiteral("20261215_2300_core_item_nome_letras"),
        {{QStringLiteral("estItem"), QStringLiteral("idItem"), QStringLiteral("nmItem")}});
    // "Starts with": a range over the folded name (PostgreSQL compares it byte by byte, as
    // FoldedSearch::startsWith does).
    exq::db::Migrations::add({
        QStringLiteral("20261214_1642_core_item_nome_inicio"),
        QString(),
        QStringLiteral("CREATE INDEX ixEstItem_NomeDobrado ON estItem ((nmItemDobrado COLLATE \"C\"))"),
        QStringLiteral("CREATE INDEX ixEstItem_NomeDobrado ON estItem (nmItemDobrado)"),
    });

    // The component list reads the stock items in their name's order and stops at its page.
    exq::db::Migrations::add({
        QStringLiteral("20261214_2000_core_item_nome_ordem"),
        QStringLiteral("CREATE INDEX ixEstItem_nmItem ON estItem (nmItem)"),
    });

    // On SQLite the folded name is a virtual column, computed for each item the name-order scan
    // of a search passes: read from the index beside the name, the items that do not hold the
    // text are passed without folding their name or reading their row.
    exq::db::Migrations::add({
        .id = QStringLiteral("20261214_2030_core_item_nome_ordem_dobrado"),
        .sql = QString(),
        .sqliteSql = QStringLiteral("CREATE INDEX ixEstItem_nmItem_Dobrado ON estItem (nmItem, nmItemDobrado);"
                                    "DROP INDEX ixEstItem_nmItem"),
    });

    // A common text of several words fills the component list's page after a few items of one of
    // its words, read in the name's order, wherever in that order its items begin.
    exq::db::FoldedSearch::indexWords(
        QStringLiteral("20261216_0900_core_item_nome_palavras"),
        {{QStringLiteral("estItem"), QStringLiteral("idItem"), QStringLiteral("nmItem")}});

    // Each item at its place, with the place's full name and the item's group (the flower
    // shop's are 12 and 45: the apportionment report splits the items by it).
    exq::db::Views::add(
        {QStringLiteral("vwItemLocal"),
         QStringLiteral("SELECT IL.idItemLocal, IL.idItem, IL.idLocal, I.nmItem, I.idGrupo, L.nmLocal, L.idFilial, "
                        "L.nmLocal || ' - ' || COALESCE(F.nmFilial, '') AS nmLocalCompleto "
                        "FROM estItemLocal IL "
                        "JOIN estItem I ON I.idItem = IL.idItem "
                        "JOIN estLocal L ON L.idLocal = IL.idLocal "
                        "LEFT JOIN tbgFilial F ON F.idFilial = L.idFilial")});

    // The stock is another system's: its movements stay when an order goes.
    exq::ordens::RegistraTabelaMantida(QStringLiteral("estMovimento"));
    return true;
}();

} // namespace
