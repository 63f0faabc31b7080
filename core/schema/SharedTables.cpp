// Tables the main window reads after a login and at its first activation: the pictures of
// the login and the main window, the pending-acceptance warnings per user and the items
// they watch (stock, fleet, service orders, uniforms, flower-shop orders), extra-time
// requests, company procedure documents and the contract events the CPF prompt notes.
// The tables of other subsystems hold here only the columns the main window reads; their
// owners extend them.
// They are the kernel's until their owners exist, since subsystems read them too (the
// component catalog reads the stock items). Migration ids unchanged.
#include "platform/db/Schema.h"

namespace {

const bool registered = [] {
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
            "CREATE TABLE cntEventoContrato ("
            " idEventoContrato {{ID}},"
            " dtEvento {{DATETIME}},"
            " dsSuma TEXT,"
            " flAvisar SMALLINT NOT NULL DEFAULT 0,"
            " idTipoEvento INTEGER,"
            " idContrato INTEGER,"
            " idPessoa INTEGER,"
            " idMotivoCancelamento INTEGER);"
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
            // Service orders: idStatusOS 1 open, 2 executed, 3 concluded.
            "CREATE TABLE funOS ("
            " idOS {{ID}},"
            " cdOS INTEGER,"
            " dtOS {{DATETIME}},"
            " idStatusOS INTEGER,"
            " idSolicitante INTEGER,"
            " idFalecido INTEGER,"
            " idFilialCadastro INTEGER,"
            " idFilialDestino INTEGER,"
            " dtExecutada {{DATETIME}});"
            "CREATE INDEX ixFunOSStatus ON funOS (idStatusOS);"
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

    // The order's person keys take the names the rest of the system gives them; rows kept.
    // The service-order module adds the order's other columns.
    exq::db::Migrations::add({
        QStringLiteral("20261212_2150_core_funos_pessoas"),
        QStringLiteral("ALTER TABLE funOS RENAME COLUMN idSolicitante TO idPessoaSolicitante;"
                       "ALTER TABLE funOS RENAME COLUMN idFalecido TO idPessoaFalecida"),
    });

    // Each item at its place, with the place's full name.
    exq::db::Views::add(
        {QStringLiteral("vwItemLocal"),
         QStringLiteral("SELECT IL.idItemLocal, IL.idItem, IL.idLocal, I.nmItem, L.nmLocal, L.idFilial, "
                        "L.nmLocal || ' - ' || COALESCE(F.nmFilial, '') AS nmLocalCompleto "
                        "FROM estItemLocal IL "
                        "JOIN estItem I ON I.idItem = IL.idItem "
                        "JOIN estLocal L ON L.idLocal = IL.idLocal "
                        "LEFT JOIN tbgFilial F ON F.idFilial = L.idFilial")});

    return true;
}();

} // namespace
