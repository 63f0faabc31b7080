/*
 * Shows a user the items still waiting for their acceptance and, after a set number of warnings,
 * ends the program. Each kind of pending item is a registered record holding its texts, column
 * titles, query and row formatter, and one base form turns that record into a screen.
 * CriaTelaDePendencia picks the form for a kind; VerificaPendencias then loads the rows, stores
 * the raised warning count, shows the dialog and, once it closes, decides whether to end the
 * program. The counters live in the database, so they carry over from one run to the next.
 */
#include "shell/mainwindow/ufrmPendencias.h"

#include "core/Local.h"
#include "core/uDM.h"
#include "platform/app/BrazilianFormat.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "shell/mainwindow/Encerramento.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace exq::mainwindow {

namespace {

using exq::db::Connection;
using exq::db::Query;

using exq::pendencias::CaudaVariosItens;
using exq::pendencias::TextoFechamento;
using exq::pendencias::TextoUmItem;

// Every query below appends these columns to its own list, because CarregaPendencias reads
// idBloqueio, qtVisto, qtBloqueia and qtBloqueiaParametro from the first row whatever the kind.
// The queries put no comma before it and go straight on with FROM, so the text has to bring its
// own separators.
const QString kColunasDoAviso = exq::pendencias::ColunasDoAviso();

// Joins the warning row of the given user column and kind. The number passed here must equal the
// kind under which the query is registered, otherwise the screen would count against another
// kind's row.
QString aviso(const QString& usuario, int tipo)
{
    return exq::pendencias::JuncaoDoAviso(usuario, tipo);
}

QString dataHora(const QDateTime& d)
{
    // A null date gives an invalid QDateTime, which is shown as an empty cell.
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
}

QString data(const QDateTime& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString texto(const Query& q, const char* coluna)
{
    return q.text(QString::fromLatin1(coluna)).trimmed();
}

QString inteiro(const Query& q, const char* coluna)
{
    // Null becomes an empty cell, so that a missing quantity is not mistaken for a real 0.
    return q.isNull(QString::fromLatin1(coluna)) ? QString() : QString::number(q.integer(QString::fromLatin1(coluna)));
}

// Kind 1: transfers to a stock place of the user, and excluded transfers of items that are
// at a place of the user.
QString sqlEstoque(const Connection&)
{
    // The two halves do not overlap: the first keeps only movements without an exclusion row, the
    // second only those with one. They also look at different places, the destination of the
    // transfer in the first and the item's own place in the second. The user is bound under two
    // names, and CarregaPendencias supplies the second when it finds it in the text. ORDER BY 1
    // sorts the whole union by movement date, newest first.
    return QStringLiteral("SELECT MO.dtMovimento, L.nmLocal || ' - ' || F.nmFilial AS nmLocalCompleto, IL.nmItem, "
                          "'TRANSFERÊNCIA' AS Tipo") +
           kColunasDoAviso +
           QStringLiteral(
               "FROM estMovimento MO "
               "JOIN estUsuarioLocal UL ON UL.idLocal = MO.idLocalTransferencia AND UL.idUsuario = :idUsuario ") +
           aviso(QStringLiteral("UL.idUsuario"), 1) +
           QStringLiteral("JOIN vwItemLocal IL ON IL.idItemLocal = MO.idItemLocal "
                          "JOIN estLocal L ON L.idLocal = MO.idLocalTransferencia "
                          "JOIN tbgFilial F ON F.idFilial = L.idFilial "
                          "LEFT JOIN estMovimentoTransferenciaExclusao E ON E.idMovimento = MO.idMovimento "
                          "WHERE MO.idTipoMovimento = 50 AND MO.idMovimentoConfirma IS NULL "
                          "AND E.idMovimentoExclusao IS NULL "
                          "UNION ALL "
                          "SELECT MO.dtMovimento, IL.nmLocalCompleto, IL.nmItem, 'EXCLUSÃO' AS Tipo") +
           kColunasDoAviso +
           QStringLiteral("FROM estMovimento MO "
                          "JOIN estMovimentoTransferenciaExclusao E ON E.idMovimento = MO.idMovimento "
                          "JOIN vwItemLocal IL ON IL.idItemLocal = MO.idItemLocal "
                          "JOIN estUsuarioLocal UL ON UL.idLocal = IL.idLocal AND UL.idUsuario = :idUsuario2 ") +
           aviso(QStringLiteral("UL.idUsuario"), 1) +
           QStringLiteral("WHERE MO.idTipoMovimento = 50 AND MO.idMovimentoConfirma IS NULL "
                          "ORDER BY 1 DESC");
}

// The cells must follow the order of the column titles registered for the kind, since the tree
// matches them by position alone. The same holds for the other row functions.
QStringList linhaEstoque(const Query& q)
{
    return {dataHora(q.dateTime(QStringLiteral("dtMovimento"))), texto(q, "nmLocalCompleto"), texto(q, "nmItem"),
            texto(q, "Tipo")};
}

// Kind 2: vehicles sent to a branch the user sees, not yet accepted.
QString sqlVeiculo(const Connection&)
{
    // Only the receiving branch is tested for visibility, so a user who sees just the sending
    // branch is not warned. A transfer counts as pending while both the acceptance date and the
    // accepting user are null; filling either one removes it from the list.
    return QStringLiteral(
               "SELECT TRIM(V.nnVeiculo) || ' - ' || TRIM(V.dsPlaca) AS Veiculo, FS.nmFilial AS FilialSaida, "
               "FE.nmFilial AS FilialEntrada, T.dsTransferencia, T.dtTransferencia") +
           kColunasDoAviso +
           QStringLiteral(
               "FROM frtTransferenciaVeiculo T "
               "JOIN tbgFilial FS ON FS.idFilial = T.idFilialSaida "
               "JOIN tbgFilial FE ON FE.idFilial = T.idFilialEntrada "
               "JOIN frtVeiculo V ON V.idVeiculo = T.idVeiculo "
               "JOIN segVisibilidadeFilial VF ON VF.idFilial = T.idFilialEntrada AND VF.idUsuario = :idUsuario ") +
           aviso(QStringLiteral("VF.idUsuario"), 2) +
           QStringLiteral("WHERE T.dtAceite IS NULL AND T.idUsuarioAceite IS NULL "
                          "ORDER BY T.dtTransferencia DESC");
}

QStringList linhaVeiculo(const Query& q)
{
    const QString descricao = q.text(QStringLiteral("dsTransferencia"));
    const QDateTime dt = q.dateTime(QStringLiteral("dtTransferencia"));
    return {q.text(QStringLiteral("Veiculo")), q.text(QStringLiteral("FilialSaida")),
            q.text(QStringLiteral("FilialEntrada")),
            q.isNull(QStringLiteral("dsTransferencia")) ? QStringLiteral(" ") : descricao,
            dt.isValid() ? exq::formatDateTime(dt) : QString()};
}

// Kind 3: assets sent to a place of the user, waiting (status 0).
QString sqlPatrimonio(const Connection&)
{
    // The place of origin comes from a LEFT JOIN, so an asset sent without one is still listed,
    // with that cell blank. The destination uses inner joins, because it is what ties the transfer
    // to the user.
    return QStringLiteral("SELECT P.dsDescricao, P.cdEtiqueta, P.vlValor, LS.nmLocal AS Saida, L.nmLocal AS Entrada, "
                          "T.dtCadastro, U.nmLogin") +
           kColunasDoAviso +
           QStringLiteral("FROM estTransferencia T "
                          "JOIN estPatrimonio P ON P.idPatrimonio = T.idPatrimonio "
                          "JOIN segUsuario U ON U.idPessoa = T.idUsuarioCadastro "
                          "JOIN estLocal L ON L.idLocal = T.idLocalEntrada "
                          "JOIN estUsuarioLocal UL ON UL.idLocal = L.idLocal "
                          "LEFT JOIN estLocal LS ON LS.idLocal = T.idLocalSaida ") +
           aviso(QStringLiteral("UL.idUsuario"), 3) +
           QStringLiteral("WHERE T.cdStatus = 0 AND UL.idUsuario = :idUsuario "
                          "ORDER BY T.dtCadastro DESC");
}

QStringList linhaPatrimonio(const Query& q)
{
    // A null value leaves the cell blank instead of showing an amount of zero.
    return {texto(q, "dsDescricao"),
            texto(q, "cdEtiqueta"),
            q.isNull(QStringLiteral("vlValor")) ? QString() : q.money(QStringLiteral("vlValor")).toString(),
            texto(q, "Saida"),
            texto(q, "Entrada"),
            dataHora(q.dateTime(QStringLiteral("dtCadastro"))),
            texto(q, "nmLogin")};
}

// Kind 4: uniforms sent to a stock place of the user and not yet received.
QString sqlFardamento(const Connection&)
{
    // A line is pending between being sent and being received: dtEnviada is filled and dtRecebida
    // is null. Both users come from LEFT JOINs, so a line with no receiving user yet is not lost.
    return QStringLiteral("SELECT FU.nmFuncionario, I.nmItem, F.nnQtd, F.nnQtdEnviada, F.dsMedida, SF.dtCadastro, "
                          "F.dtEnviada, UE.nmLogin AS nmUsuarioEnvia, UR.nmLogin AS nmUsuarioRecebe, F.dtRecebida") +
           kColunasDoAviso +
           QStringLiteral(
               "FROM dbFolha.folSolicitacaoFardamento SF "
               "JOIN dbFolha.folFardamentoSolicitacao F ON F.idSolicitacaoFardamento = SF.idSolicitacaoFardamento "
               "LEFT JOIN segUsuario UE ON UE.idPessoa = F.idUsuarioEnvia "
               "LEFT JOIN segUsuario UR ON UR.idPessoa = F.idUsuarioRecebe "
               "JOIN dbFolha.folFuncionario FU ON FU.idFuncionario = SF.idFuncionario "
               "JOIN estItem I ON I.idItem = F.idItem "
               "JOIN estUsuarioLocal VF ON VF.idLocal = F.idLocalMovimento AND VF.idUsuario = :idUsuario ") +
           aviso(QStringLiteral("VF.idUsuario"), 4) +
           QStringLiteral("WHERE SF.flDevolucao = 0 AND F.dtEnviada IS NOT NULL AND F.dtRecebida IS NULL "
                          "ORDER BY FU.nmFuncionario, I.nmItem");
}

QStringList linhaFardamento(const Query& q)
{
    return {texto(q, "nmFuncionario"),
            texto(q, "nmItem"),
            inteiro(q, "nnQtd"),
            inteiro(q, "nnQtdEnviada"),
            texto(q, "dsMedida"),
            data(q.dateTime(QStringLiteral("dtCadastro"))),
            data(q.dateTime(QStringLiteral("dtEnviada"))),
            texto(q, "nmUsuarioEnvia"),
            texto(q, "nmUsuarioRecebe"),
            data(q.dateTime(QStringLiteral("dtRecebida")))};
}

// Kind 8: flower-shop items delivered to a branch the user sees and not confirmed as
// received within the row's days of grace.
QString sqlPedidoRozorizevuzi(const Connection& db)
{
    // The days of grace come from B.nnQtdDias, whose alias B is supplied by the warning join and
    // not by the tables named here. The comparison is strict and on whole days: an item confirmed
    // by the driver on the 10th with 3 days of grace reaches the 13th and is first listed on the
    // 14th. An item without a driver confirmation gives null in the comparison and is left out.
    return QStringLiteral("SELECT P.idPedido, F.nmFilial, C.nmComponente, I.qtdItem, I.qtdEnviado, "
                          "U.nmLogin AS nmUsuario") +
           kColunasDoAviso +
           QStringLiteral(
               "FROM dbTavendra.pedido P "
               "JOIN dbTavendra.OrdemCompra_Pedido O ON O.idPedido = P.idPedido "
               "JOIN dbTavendra.item_pedido I ON I.idPedido = P.idPedido AND I.qtdRecebido IS NULL "
               "AND I.qtdEnviado IS NOT NULL "
               "JOIN segUsuario U ON U.idPessoa = P.idUsuarioPedido "
               "JOIN tbgFilial F ON F.idFilial = P.idFilial "
               "JOIN segVisibilidadeFilial V ON V.idFilial = F.idFilial AND V.idUsuario = :idUsuario "
               "JOIN floComponente C ON C.idComponente = I.idComponente "
               "JOIN floSubComponente S ON S.idComponente = C.idComponente "
               "LEFT JOIN vwItemLocal ILE ON ILE.idItem = S.idItem AND ILE.idLocal = I.idLocalMovimentoCaminhao ") +
           aviso(QStringLiteral("V.idUsuario"), 8) + QStringLiteral("WHERE ") +
           db.dialect().dateOf(
               db.dialect().addDays(QStringLiteral("I.dtConfirmacaoMotorista"), QStringLiteral("B.nnQtdDias"))) +
           QStringLiteral(" < :hojeData ORDER BY F.nmFilial, P.idPedido, C.nmComponente");
}

QStringList linhaPedido(const Query& q)
{
    return {inteiro(q, "idPedido"), texto(q, "nmFilial"),     texto(q, "nmComponente"),
            inteiro(q, "qtdItem"),  inteiro(q, "qtdEnviado"), texto(q, "nmUsuario")};
}

// The kinds whose tables are the kernel's (other systems of the group); the service orders
// register theirs (5 and 6) beside their tables.
const bool registrados = [] {
    // Runs during static initialisation, so these kinds are registered before main starts. The
    // fields are filled by position: kind, window caption, title, column titles, text for one
    // item, tail for several items, closing text, query and row function. The number must match
    // the one that the form's constructor passes to membro.
    const QList<MembroPendencia> membros = {
        {1,
         QStringLiteral("Transferência de Estoque pendentes"),
         QStringLiteral("TRANSFERÊNCIAS DE ESTOQUE"),
         {QStringLiteral("Dia"), QStringLiteral("Local"), QStringLiteral("Item"), QStringLiteral("Tipo")},
         TextoUmItem(QStringLiteral("RODERIRUDOR")),
         CaudaVariosItens(QStringLiteral("RODERIRUDOR")),
         TextoFechamento(QStringLiteral("RODERIRUDOR")),
         sqlEstoque,
         linhaEstoque},
        {2,
         QStringLiteral("Transferência de veículo pendentes"),
         QStringLiteral("TRANSFERÊNCIAS DE VEÍCULO"),
         {QStringLiteral("Veículo"), QStringLiteral("Filial de Saída"), QStringLiteral("Filial de Entrada"),
          QStringLiteral("Descrição"), QStringLiteral("Data")},
         TextoUmItem(QStringLiteral("RODERIRUDOR")),
         CaudaVariosItens(QStringLiteral("RODERIRUDOR")),
         TextoFechamento(QStringLiteral("RODERIRUDOR")),
         sqlVeiculo,
         linhaVeiculo},
        {3,
         QStringLiteral("Transferência de Patrimônio pendentes"),
         QStringLiteral("TRANSFERÊNCIAS DE PATRIMÔNIO"),
         {QStringLiteral("Descrição do Patrimônio"), QStringLiteral("Etiqueta"), QStringLiteral("Valor (R$)"),
          QStringLiteral("Local de Saída"), QStringLiteral("Local de Entrada"), QStringLiteral("Data da Solicitação"),
          QStringLiteral("Usuário Solicitante")},
         TextoUmItem(QStringLiteral("RODERIRUDOR")),
         CaudaVariosItens(QStringLiteral("RODERIRUDOR")),
         TextoFechamento(QStringLiteral("RODERIRUDOR")),
         sqlPatrimonio,
         linhaPatrimonio},
        {4,
         QStringLiteral("Transferência de Fardamento pendentes"),
         QStringLiteral("TRANSFERÊNCIAS DE FARDAMENTO"),
         {QStringLiteral("Funionário"), QStringLiteral("Item"), QStringLiteral("Qtd. Solicitada"),
          QStringLiteral("Qtd. Enviada"), QStringLiteral("Medida"), QStringLiteral("Solicitado"),
          QStringLiteral("Enviado"), QStringLiteral("Usuario Envia"), QStringLiteral("Usuario Recebe"),
          QStringLiteral("dt. Recebida")},
         TextoUmItem(QStringLiteral("VORDA")),
         CaudaVariosItens(QStringLiteral("VORDA")),
         TextoFechamento(QStringLiteral("VORDA")),
         sqlFardamento,
         linhaFardamento},
        {8,
         QStringLiteral("Pendência Recimento Pedido Rozorizevuzi"),
         QStringLiteral("ITENS PENDENTES DE CONFIRMAÇÃO DE RECEBIMENTO"),
         {QStringLiteral("Nº Pedido"), QStringLiteral("Filial"), QStringLiteral("Item"),
          QStringLiteral("Qtd. Solicitada"), QStringLiteral("Qtd. Enviada"), QStringLiteral("Solicitante")},
         TextoUmItem(QStringLiteral("ROZORIZEVUZI")),
         CaudaVariosItens(QStringLiteral("ROZORIZEVUZI")),
         QStringLiteral("O Sistema será fechado!\nVá ao sistema ROZORIZEVUZI e faça o aceite dos Pedidos pendentes de "
                        "aceite de recebimento.\nCaso seja urgente, entre em contato com o Roderirudor e peça a "
                        "liberação de acesso."),
         sqlPedidoRozorizevuzi,
         linhaPedido},
    };
    for (const MembroPendencia& m : membros)
        exq::pendencias::Registra(m);
    return true;
}();

// The screens of a kind nobody registered are never made (CriaTelaDePendencia).
const MembroPendencia& membro(int tipo)
{
    // The forms' constructors call this while building their base, so making a form directly for
    // an unregistered kind throws before any widget exists.
    const MembroPendencia* m = exq::pendencias::Membro(tipo);
    if (!m)
        throw std::logic_error("tipo de pendência não registrado");
    return *m;
}

void gravaContadores(int idBloqueio, int visto, int bloqueia)
{
    // Both counters are written together, so a caller must pass the one it does not mean to change
    // as well. The procedure finds the row by idBloqueio alone, and an id without a row changes
    // nothing.
    exq::db::StoredProc spu(DM->ADOConnection1, QStringLiteral("SPUsegUsuarioBloqueioAvisos_Quantidades"));
    spu.setParam(QStringLiteral("@idBloqueio"), idBloqueio)
        .setParam(QStringLiteral("@qtVisto"), visto)
        .setParam(QStringLiteral("@qtBloqueia"), bloqueia);
    spu.ExecProc();
}

} // namespace

// Builds the same layout for every kind from its record; no data is read here. Children get this
// form as parent, so Qt deletes them with it.
TfrmPendenciaBase::TfrmPendenciaBase(const MembroPendencia& m, QWidget* parent) : TfrmSimples(parent), membro_(m)
{
    setWindowTitle(m.caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardPixmap(QStyle::SP_MessageBoxWarning));
    lblTitulo = new QLabel(m.titulo, this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont fonteTitulo = lblTitulo->font();
    fonteTitulo.setBold(true);
    fonteTitulo.setPointSize(fonteTitulo.pointSize() + 4);
    lblTitulo->setFont(fonteTitulo);
    // The texts set here are placeholders that CarregaPendencias replaces once the rows are
    // counted. Kind 6 starts with its fixed text, as the form for several items does not suit it
    // before loading.
    lblMensagem =
        new QLabel(m.idTipoAviso == 6 ? m.textoUmItem : QStringLiteral("Existem 0") + m.caudaVariosItens, this);
    lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
    lblAviso = new QLabel(QStringLiteral("Faltam 0 avisos antes do bloqueio do sistema!"), this);
    lblAviso->setObjectName(QStringLiteral("lblAviso"));
    lsvPendencias = new QTreeWidget(this);
    lsvPendencias->setObjectName(QStringLiteral("lsvPendencias"));
    lsvPendencias->setRootIsDecorated(false);
    lsvPendencias->setSelectionBehavior(QAbstractItemView::SelectRows);
    lsvPendencias->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lsvPendencias->setHeaderLabels(m.colunas);
    lsvPendencias->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // The casts give the list a single element type; without them the compiler could not deduce
    // one from QLabel pointers mixed with other widgets.
    for (QWidget* w : {static_cast<QWidget*>(Image1), static_cast<QWidget*>(lblTitulo),
                       static_cast<QWidget*>(lblMensagem), static_cast<QWidget*>(lblAviso)})
        layout->addWidget(w);
    // The stretch of 1 hands the spare height to the list, while the labels and the button keep
    // their own size.
    layout->addWidget(lsvPendencias, 1);
    layout->addWidget(btnOK, 0, Qt::AlignRight);
    resize(760, 420);
    connect(btnOK, &QPushButton::clicked, this, &TfrmPendenciaBase::btnOKClick);
}

// Fills the list and returns true when there is something to show. Outside notify-only mode it
// also changes stored state: with rows it counts one more warning, without rows it sets the count
// back to zero. Each call that finds rows therefore uses up a warning, so it must not be called
// merely to refresh the list.
bool TfrmPendenciaBase::CarregaPendencias()
{
    auto& db = DM->ADOConnection1;
    const QDateTime agora = Local->DataServidor();
    exq::db::SqlParams params{{QStringLiteral(":idUsuario"), Local->idUsuario}};
    const QString sql = membro_.sql(db);
    // Parameters are bound only when the query's text names them, because the kinds need different
    // sets.
    if (sql.contains(QStringLiteral(":idUsuario2")))
        params.add(QStringLiteral(":idUsuario2"), Local->idUsuario);
    // The longer name has to be tested first: ":hoje" is also contained in ":hojeData", so the
    // reverse order would bind the wrong parameter. The first is bound as a plain date, the second
    // as midnight of the server's day.
    if (sql.contains(QStringLiteral(":hojeData")))
        params.add(QStringLiteral(":hojeData"), agora.date());
    else if (sql.contains(QStringLiteral(":hoje")))
        params.add(QStringLiteral(":hoje"), QDateTime(agora.date(), QTime(0, 0)));

    // Emptied first, so that loading again does not repeat rows.
    lsvPendencias->clear();
    int linhas = 0;
    int idBloqueio = 0;
    int vistoDaLinha = 0;
    int bloqueiaDaLinha = 0;
    int bloqueiaParametro = 0;
    Query q(db, sql, params);
    while (q.next()) {
        if (linhas == 0) {
            // Every row carries the same warning row: the user's row of this kind.
            idBloqueio = static_cast<int>(q.integer(QStringLiteral("idBloqueio")));
            vistoDaLinha = static_cast<int>(q.integer(QStringLiteral("qtVisto")));
            bloqueiaDaLinha = static_cast<int>(q.integer(QStringLiteral("qtBloqueia")));
            bloqueiaParametro = static_cast<int>(q.integer(QStringLiteral("qtBloqueiaParametro")));
        }
        // The tree given as parent takes ownership of the item, so the pointer need not be kept.
        new QTreeWidgetItem(lsvPendencias, membro_.linha(q));
        ++linhas;
    }

    if (linhas == 0) {
        if (!flApenasNotifica) {
            // The first start without pending items resets the count.
            const int id = Local
                               ->Volte(QStringLiteral("SELECT idBloqueio FROM segUsuarioBloqueioAvisos "
                                                      "WHERE idUsuario = :idUsuario AND idTipoAviso = :tipo"),
                                       QStringLiteral("idBloqueio"), 0,
                                       {{":idUsuario", Local->idUsuario}, {":tipo", membro_.idTipoAviso}})
                               .toInt();
            // Volte is given 0 as the default, so a user without a warning row of this kind has
            // nothing to reset.
            if (id > 0) {
                const int geral =
                    Local
                        ->Volte(QStringLiteral("SELECT vlInteger FROM cntParametro WHERE idParametro = 9044"),
                                QStringLiteral("vlInteger"), 0)
                        .toInt();
                // The limit is renewed along with the count: qtVisto returns to 0 and qtBloqueia
                // takes the current general parameter, replacing a limit kept from an earlier
                // series of warnings.
                gravaContadores(id, 0, geral);
            }
        }
        return false;
    }

    // In notify-only mode the rows are shown without using up a warning, and the session's usage
    // limit is not switched on.
    if (flApenasNotifica)
        return true;

    // Switches on the time limit that RelogioExpediente::Executa checks on its ticks. It is set
    // from the first warning, not only when the count runs out, and nothing in this form clears
    // it.
    Local->flLimitaExequorioGestorPendencias = true;
    // The warning about to be shown is already counted. With 2 seen and a limit of 5 stored,
    // qtVisto becomes 3 and the label says that 2 warnings are left.
    qtVisto = vistoDaLinha + 1;
    // A stored limit below 1 means that the row has none of its own yet, so the parameter's value
    // is used and then saved in the row by gravaContadores.
    qtBloqueia = Local->IIF(bloqueiaDaLinha < 1, bloqueiaParametro, bloqueiaDaLinha).toInt();
    const int restantes = qtBloqueia - qtVisto;
    lblMensagem->setText(linhas == 1 ? membro_.textoUmItem
                                     : QStringLiteral("Existem ") + QString::number(linhas) + membro_.caudaVariosItens);
    // Zero left is not yet the end. With a limit of 3, the first three warnings leave 2, 1 and 0,
    // and only the fourth gives -1 and announces the closing.
    if (restantes < 0) {
        // Kind 6 never announces the closing in this label; whether the program ends is decided
        // separately in EncerraAoFechar.
        if (membro_.idTipoAviso == 6) {
            lblAviso->clear();
        } else {
            lblAviso->setText(QStringLiteral("ATENÇÃO! O SISTEMA SERÁ FECHADO!"));
            lblAviso->setStyleSheet(QStringLiteral("color: red;"));
        }
    } else if (restantes == 1) {
        lblAviso->setText(QStringLiteral("Falta 1 aviso antes do bloqueio do sistema!"));
    } else {
        lblAviso->setText(QStringLiteral("Faltam ") + QString::number(restantes) +
                          QStringLiteral(" avisos antes do bloqueio do sistema!"));
    }
    // Saved before the dialog is shown, so the warning counts even if the program is ended while
    // the dialog is open.
    gravaContadores(idBloqueio, qtVisto, qtBloqueia);
    return true;
}

// Runs the whole check for one kind: nothing appears when there are no rows, otherwise the call
// blocks until the user closes the dialog. The closing decision comes after exec, so the user can
// read the pending list first.
void TfrmPendenciaBase::VerificaPendencias()
{
    if (!CarregaPendencias())
        return;
    exec();
    AoFechar();
}

bool TfrmPendenciaBase::EncerraAoFechar() const
{
    // The same test as a negative remainder in CarregaPendencias, so the label and the decision
    // agree. A kind with an empty closing text warns without ever ending the program from here.
    return qtBloqueia < qtVisto && !membro_.textoFechamento.isEmpty();
}

void TfrmPendenciaBase::AoFechar()
{
    if (!EncerraAoFechar())
        return;
    // The reason is shown before the exit is asked for. EncerraPrograma marks the run as ending
    // and, by default, only queues the exit, so control still returns to the caller.
    Local->MSG_OK(membro_.textoFechamento, true);
    EncerraPrograma();
}

void TfrmPendenciaBase::btnOKClick()
{
    // Closing ends the exec call in VerificaPendencias, which then goes on to AoFechar; the button
    // itself decides nothing.
    close();
}

// Each of these forms adds only its kind number and its object name to the base; texts, query and
// columns all come from the registered record.
TfrmPendenciaTransferenciaEstoque::TfrmPendenciaTransferenciaEstoque(QWidget* parent)
    : TfrmPendenciaBase(membro(1), parent)
{
    setObjectName(QStringLiteral("frmPendenciaTransferenciaEstoque"));
}
TfrmPendenciaTransferenciaVeiculo::TfrmPendenciaTransferenciaVeiculo(QWidget* parent)
    : TfrmPendenciaBase(membro(2), parent)
{
    setObjectName(QStringLiteral("frmPendenciaTransferenciaVeiculo"));
}
TfrmPendenciaTransferenciaPatrimonio::TfrmPendenciaTransferenciaPatrimonio(QWidget* parent)
    : TfrmPendenciaBase(membro(3), parent)
{
    setObjectName(QStringLiteral("frmPendenciaTransferenciaPatrimonio"));
}
TfrmPendenciaTransferenciaFardamento::TfrmPendenciaTransferenciaFardamento(QWidget* parent)
    : TfrmPendenciaBase(membro(4), parent)
{
    setObjectName(QStringLiteral("frmPendenciaTransferenciaFardamento"));
}
// Kinds 5 and 6 are not in the list registered above, so this form and the next depend on their
// registration elsewhere having run first.
TfrmPendenciaBaixaItensOS::TfrmPendenciaBaixaItensOS(QWidget* parent) : TfrmPendenciaBase(membro(5), parent)
{
    setObjectName(QStringLiteral("frmPendenciaBaixaItensOS"));
}
TfrmPendenciaOSAbertas::TfrmPendenciaOSAbertas(QWidget* parent) : TfrmPendenciaBase(membro(6), parent)
{
    setObjectName(QStringLiteral("frmPendenciaOSAbertas"));
}
TfrmPendenciapedidoRozorizevuzi::TfrmPendenciapedidoRozorizevuzi(QWidget* parent) : TfrmPendenciaBase(membro(8), parent)
{
    setObjectName(QStringLiteral("frmPendenciapedidoRozorizevuzi"));
}

// Returns the kinds that are registered, which need not all have a form here, so a caller that
// walks this list must be ready for a null result from CriaTelaDePendencia.
QList<int> TiposDeAviso()
{
    return exq::pendencias::Tipos();
}

// Returns a new form without a parent, so the caller owns it and must delete it. A new kind needs
// both a registration and a case in the switch; with only one of them the result is null.
TfrmPendenciaBase* CriaTelaDePendencia(int idTipoAviso)
{
    // Tested first because the constructors below would throw from membro for an unregistered
    // kind, whereas this function answers with null.
    if (!exq::pendencias::Membro(idTipoAviso))
        return nullptr;
    switch (idTipoAviso) {
    case 1:
        return new TfrmPendenciaTransferenciaEstoque;
    case 2:
        return new TfrmPendenciaTransferenciaVeiculo;
    case 3:
        return new TfrmPendenciaTransferenciaPatrimonio;
    case 4:
        return new TfrmPendenciaTransferenciaFardamento;
    case 5:
        return new TfrmPendenciaBaixaItensOS;
    case 6:
        return new TfrmPendenciaOSAbertas;
    case 8:
        return new TfrmPendenciapedidoRozorizevuzi;
    default:
        return nullptr;
    }
}

} // namespace exq::mainwindow
