/*
 * Fills two lists for the open order, one of extra remarks and one of after-service runs, and
 * handles the buttons and double clicks that act on them. The page's Show event starts both reads,
 * and each row keeps its database key, which the handlers later use to say which record they mean.
 * A change goes from the dialog's fields to a stored procedure, which GravaComHistorico runs
 * together with a history line in one transaction. The list is then read again from the database
 * instead of being patched in place. The handlers need the order's key from Host, so the order
 * must be chosen first.
 */
#include "service_orders/screens/ordem/AbaInforExtras.h"

#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/frames/QueryLista.h"
#include "core/services/Colors.h"
#include "core/services/RightsServices.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/DbError.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "service_orders/Public.h"
#include "service_orders/screens/dialogos/ufrmCadInformacaoExtra.h"
#include "service_orders/screens/dialogos/ufrmScript.h"
#include "service_orders/screens/ordem/ChavesOS.h"
#include "service_orders/screens/ordem/ControlesOS.h"
#include "service_orders/screens/ordem/HostOS.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>

namespace exq::service_orders {

using namespace controles;

namespace {

// Item data role, on column 0, where both lists keep the row's database key. The key has no column
// of its own.
constexpr int kChave = Qt::UserRole;

// The lambda runs during static initialisation, so the four rights are registered with their
// descriptions without any call from the screen. The constant exists only to give that call a
// place to run.
const bool registradoAbaInforExtras = [] {
    const QString os = QStringLiteral("Ordens de Serviço: ");
    exq::direitos::RegistraOperacao(AbaInforExtras::kDireitoIncluirElogioReclamacao,
                                    os + QStringLiteral("Cadastrar Elogio/Reclamação"));
    exq::direitos::RegistraOperacao(AbaInforExtras::kDireitoAlterarElogioReclamacao,
                                    os + QStringLiteral("Alterar Elogio/Reclamação"));
    exq::direitos::RegistraOperacao(AbaInforExtras::kDireitoExcluirElogioReclamacao,
                                    os + QStringLiteral("Excluir Elogio/Reclamação"));
    exq::direitos::RegistraOperacao(AbaInforExtras::kDireitoPosServico, os + QStringLiteral("Pós-Serviço"));
    return true;
}();

// Differs from Botao only in the case of its first letter. It also tags the button with its right,
// the same constant that the click handler passes to Permite.
QPushButton* botao(QWidget* pagina, const char* nome, const QString& legenda, qint64 direito)
{
    QPushButton* b = Botao(pagina, nome, legenda);
    exq::direitos::SetTag(b, direito);
    return b;
}

// The handlers test the right again: "Usuário sem permissão para <acao>." otherwise.
bool Permite(qint64 direito, const QString& acao)
{
    if (Local->TemDireito(direito))
        return true;
    // With "Excluir Elogio/Reclamação" as acao, the user reads "Usuário sem permissão para Excluir
    // Elogio/Reclamação."
    Local->MSG_OK(QStringLiteral("Usuário sem permissão para ") + acao + QLatin1Char('.'), true);
    return false;
}

// Turns an absent choice into a null parameter: null, 0, a negative number and text that is not a
// number (toInt gives 0) all become an empty QVariant. A key such as 7 passes unchanged.
QVariant ChaveOuNulo(const QVariant& chave)
{
    return exq::db::isNull(chave) || chave.toInt() <= 0 ? QVariant() : chave;
}

} // namespace

AbaInforExtras::AbaInforExtras(QWidget* pagina, HostOS& host, const TEstadoOS& estado) : AbaOS(pagina, host, estado)
{
    auto* grade = new QGridLayout(pagina);
    // Next free grid row: each block takes the current value and advances it, so a control
    // inserted in the middle moves the later ones down by itself.
    int linha = 0;
    lstInforExtras = SelecionaPrimeiraAoEntrar(ListaDeLinhas(
        pagina, "lstInforExtras",
        {QStringLiteral("Tipo"), QStringLiteral("Assunto"), QStringLiteral("Data"), QStringLiteral("Usuário"),
         QStringLiteral("Cliente"), QStringLiteral("Informação"), QStringLiteral("Cor")}));
    lstInforExtras->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->addWidget(lstInforExtras, linha++, 0, 1, 2);
    auto* botoes = new QHBoxLayout;
    btnIncluirElogioReclamacao = botao(pagina, "btnIncluirElogioReclamacao",
                                       QStringLiteral("Cadastrar Elogio/Reclamação"), kDireitoIncluirElogioReclamacao);
    btnAlterarElogioReclamacao = botao(pagina, "btnAlterarElogioReclamacao",
                                       QStringLiteral("Alterar Elogio/Reclamação"), kDireitoAlterarElogioReclamacao);
    btnExcluirElogioReclamacao = botao(pagina, "btnExcluirElogioReclamacao",
                                       QStringLiteral("Excluir Elogio/Reclamação"), kDireitoExcluirElogioReclamacao);
    for (QPushButton* b : {btnIncluirElogioReclamacao, btnAlterarElogioReclamacao, btnExcluirElogioReclamacao})
        botoes->addWidget(b);
    grade->addLayout(botoes, linha++, 0, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("Pós-Serviços"), pagina), linha++, 0, 1, 2);
    lvObservacoesInforExtras = SelecionaPrimeiraAoEntrar(
        ListaDeLinhas(pagina, "lvObservacoesInforExtras", {QStringLiteral("Data"), QStringLiteral("Usuário")}));
    lvObservacoesInforExtras->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->addWidget(lvObservacoesInforExtras, linha++, 0, 1, 2);
    btnScript = botao(pagina, "btnScript", QStringLiteral("Pós-Serviço"), kDireitoPosServico);
    grade->addWidget(btnScript, linha++, 0, 1, 2);
    // linha is 5 here, one past the last row used. The stretch on that empty row takes the spare
    // height and keeps the controls at the top.
    grade->setRowStretch(linha, 1);

    connect(btnIncluirElogioReclamacao, &QPushButton::clicked, this, [this] { btnIncluirElogioReclamacaoClick(); });
    connect(btnAlterarElogioReclamacao, &QPushButton::clicked, this, [this] { btnAlterarElogioReclamacaoClick(); });
    connect(btnExcluirElogioReclamacao, &QPushButton::clicked, this, [this] { btnExcluirElogioReclamacaoClick(); });
    connect(btnScript, &QPushButton::clicked, this, [this] { btnScriptClick(); });
    connect(lstInforExtras, &QTreeWidget::itemDoubleClicked, this, [this] { lstInforExtrasDblClick(); });
    connect(lvObservacoesInforExtras, &QTreeWidget::itemDoubleClicked, this,
            [this] { lvObservacoesInforExtrasDblClick(); });
    // The controller is not a widget and gets no show event of its own; without this filter the
    // lists would never be filled on entering the tab.
    pagina->installEventFilter(this);
}

bool AbaInforExtras::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == Pagina() && evento->type() == QEvent::Show)
        tbsInforExtraShow();
    // The Show event is passed on, not consumed, so the page still handles it normally.
    return AbaOS::eventFilter(objeto, evento);
}

void AbaInforExtras::tbsInforExtraShow()
{
    // Without a current order there is no key to query by, so neither list is touched.
    if (!Host.Linha().Active() || Host.Linha().IsEmpty())
        return;
    MontaInforExtra();
    MontaObsInforExtra();
}

void AbaInforExtras::MontaInforExtra()
{
    lstInforExtras->clear();
    // The joins are inner, so a remark appears only when its type, subject and user rows all
    // exist. The key at the end of the ORDER BY gives remarks of the same type and date a fixed
    // order.
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT IE.idInforExtra, IE.dtRegistro, IE.nmCliente, IE.dsInformacao, "
                                    "TA.nmTipoAssunto, TI.nmTipoInclusao, TI.dsCor, U.nmLogin "
                                    "FROM funInformacaoExtra IE "
                                    "JOIN funTipoAssunto TA ON TA.idTipoAssunto = IE.idTipoAssunto "
                                    "JOIN FunTipoInclusao TI ON TI.idTipoInclusao = IE.idTipoInclusao "
                                    "JOIN segUsuario U ON U.idPessoa = IE.idUsuario "
                                    "WHERE IE.idOS = :os ORDER BY TI.nmTipoInclusao, IE.dtRegistro, IE.idInforExtra"),
                     {{QStringLiteral(":os"), Host.idOS()}});
    while (q.next()) {
        auto* item = new QTreeWidgetItem(lstInforExtras);
        const QString cor = q.text(QStringLiteral("dsCor")).trimmed();
        item->setText(0, q.text(QStringLiteral("nmTipoInclusao")).trimmed());
        item->setText(1, q.text(QStringLiteral("nmTipoAssunto")).trimmed());
        item->setText(2, q.dateTime(QStringLiteral("dtRegistro")).toString(QStringLiteral("dd/MM/yyyy")));
        item->setText(3, q.text(QStringLiteral("nmLogin")).trimmed());
        item->setText(4, q.text(QStringLiteral("nmCliente")).trimmed());
        item->setText(5, q.text(QStringLiteral("dsInformacao")).trimmed());
        item->setText(6, cor);
        // InforExtraSelecionada reads this back for change, delete and view.
        item->setData(0, kChave, q.integer(QStringLiteral("idInforExtra")));
        // An empty dsCor, or one that gives no valid colour, leaves the row in the list's default
        // text colour. Column 6 shows the stored text either way.
        const QColor fonte = cor.isEmpty() ? QColor() : exq::StringToColor(cor);
        if (fonte.isValid())
            for (int coluna = 0; coluna < lstInforExtras->columnCount(); ++coluna)
                item->setForeground(coluna, fonte);
    }
}

void AbaInforExtras::MontaObsInforExtra()
{
    lvObservacoesInforExtras->clear();
    // The joined view supplies the user's name and login. Runs registered at the same moment are
    // ordered by key.
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT R.idRegistroPosServico, R.dtRegistro, U.nmUsuario, U.nmLogin "
                                    "FROM funRegistroPosServico R JOIN vwUsuario U ON U.idUsuario = R.idUsuario "
                                    "WHERE R.idOS = :os ORDER BY R.dtRegistro, R.idRegistroPosServico"),
                     {{QStringLiteral(":os"), Host.idOS()}});
    while (q.next()) {
        auto* item = new QTreeWidgetItem(lvObservacoesInforExtras);
        item->setText(0, q.dateTime(QStringLiteral("dtRegistro")).toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        item->setText(1, q.text(QStringLiteral("nmLogin")).trimmed() + QStringLiteral(" - ") +
                             q.text(QStringLiteral("nmUsuario")).trimmed());
        // lvObservacoesInforExtrasDblClick hands this key to MontaRespostas to choose the run
        // whose answers are shown.
        item->setData(0, kChave, q.integer(QStringLiteral("idRegistroPosServico")));
    }
}

// Runs a procedure whose parameters are already set, then writes the history line, and commits
// only after both. False has two forms: a database error, whose text goes into erro, and a refusal
// by the procedure, which leaves erro as the caller passed it. The callers pass an empty string
// and build their message with ComErro.
bool AbaInforExtras::GravaComHistorico(exq::db::StoredProc& procedimento, const QString& historico, QString& erro)
{
    try {
        exq::db::Transaction tx(DM->ADOConnection1);
        procedimento.ExecProc();
        // A return of -1 means the procedure refused. Leaving here, before the history line and
        // the commit, keeps the order's history from recording a change that did not happen.
        if (procedimento.Retorno() == -1)
            return false;
        Host.GravaHistorico(historico);
        tx.commit();
        return true;
    } catch (const exq::db::DbError& falha) {
        erro = falha.text();
        return false;
    }
}

namespace {

// The parameters the insert and the update share.
void ParametrosDaInformacao(exq::db::StoredProc& sp, int idOS, const QVariant& idTipo, const QVariant& idAssunto,
                            const QString& cliente, const QString& infor, int vlNota, const QVariant& idFilial,
                            const QDateTime& agora)
{
    // Type, subject and branch go through ChaveOuNulo, so a combo without a choice sends null and
    // not 0. The current user and time are sent on an update as well as on an insert.
    sp.setParam(QStringLiteral("@idOS"), idOS)
        .setParam(QStringLiteral("@idTipoInclusao"), ChaveOuNulo(idTipo))
        .setParam(QStringLiteral("@idTipoAssunto"), ChaveOuNulo(idAssunto))
        .setParam(QStringLiteral("@nmCliente"), cliente)
        .setParam(QStringLiteral("@dsInformacao"), infor)
        .setParam(QStringLiteral("@idUsuario"), Local->idUsuario)
        .setParam(QStringLiteral("@dtRegistro"), agora)
        .setParam(QStringLiteral("@vlNota"), vlNota)
        .setParam(QStringLiteral("@idFilial"), ChaveOuNulo(idFilial));
}

// With an error text the result is the message, a blank line and the text; with an empty one it is
// the message alone.
QString ComErro(const QString& mensagem, const QString& erro)
{
    return erro.isEmpty() ? mensagem : mensagem + QStringLiteral("\n\n") + erro;
}

} // namespace

// The values come straight from the dialog and are not checked here. Both messages appear after
// GravaComHistorico has returned, so its transaction is no longer open while the user reads them.
bool AbaInforExtras::InsereInforExtra(const QVariant& idTipo, const QVariant& idAssunto, const QString& cliente,
                                      const QString& infor, int vlNota, const QVariant& idFilial)
{
    exq::db::StoredProc sp(DM->ADOConnection1, QString::fromLatin1(kSPIfunInformacaoExtra));
    ParametrosDaInformacao(sp, Host.idOS(), idTipo, idAssunto, cliente, infor, vlNota, idFilial, Host.Agora());
    QString erro;
    if (!GravaComHistorico(sp, QStringLiteral("INCLUÍDO ELOGIO/RECLAMAÇÃO."), erro)) {
        Local->MSG_OK(ComErro(QStringLiteral("Tentativa de inserir falhou!"), erro), true);
        return false;
    }
    Local->MSG_OK(QStringLiteral("Inserção Feita com Sucesso!"), false);
    return true;
}

bool AbaInforExtras::AlteraInforExtra(int idInforExtra, const QVariant& idTipo, const QVariant& idAssunto,
                                      const QString& cliente, const QString& infor, int vlNota,
                                      const QVariant& idFilial)
{
    exq::db::StoredProc sp(DM->ADOConnection1, QString::fromLatin1(kSPUfunInformacaoExtra));
    // The update differs from the insert in this one parameter, the key of the row to change; the
    // shared ones follow.
    sp.setParam(QStringLiteral("@idInforExtra"), idInforExtra);
    ParametrosDaInformacao(sp, Host.idOS(), idTipo, idAssunto, cliente, infor, vlNota, idFilial, Host.Agora());
    QString erro;
    if (!GravaComHistorico(sp, QStringLiteral("ALTERADO ELOGIO/RECLAMAÇÃO."), erro)) {
        Local->MSG_OK(ComErro(QStringLiteral("Tentativa de Alterar falhou!"), erro), true);
        return false;
    }
    Local->MSG_OK(QStringLiteral("Alteração Feita com Sucesso!"), false);
    return true;
}

// Needs only the key. A successful delete shows no message, unlike the insert and the update; the
// row's absence from the list read again is the sign.
bool AbaInforExtras::ExcluiInforExtra(int idInforExtra)
{
    exq::db::StoredProc sp(DM->ADOConnection1, QString::fromLatin1(kSPDfunInformacaoExtra));
    sp.setParam(QStringLiteral("@idInforExtra"), idInforExtra);
    QString erro;
    if (!GravaComHistorico(sp, QStringLiteral("EXCLUÍDO ELOGIO/RECLAMAÇÃO."), erro)) {
        Local->MSG_OK(ComErro(QStringLiteral("Tentativa de Excluir falhou!"), erro), true);
        return false;
    }
    return true;
}

int AbaInforExtras::InforExtraSelecionada() const
{
    // In Qt an item can stay current after its selection is cleared, so both are tested; otherwise
    // a row that no longer looks selected could be changed or deleted. The callers treat 0 as no
    // choice.
    const QTreeWidgetItem* item = lstInforExtras->currentItem();
    return item && item->isSelected() ? item->data(0, kChave).toInt() : 0;
}

void AbaInforExtras::btnIncluirElogioReclamacaoClick()
{
    if (!Permite(kDireitoIncluirElogioReclamacao, QStringLiteral("Cadastrar Elogio/Reclamação")))
        return;
    TfrmCadInformacaoExtra dialogo(Host.Tela());
    // GetOP tells the dialog its mode: 1 for a new remark here, 2 for a change and 3 for viewing
    // in the handlers below.
    dialogo.GetOP = 1;
    dialogo.idFilialDestino = E.Ordem.idFilialDestino;
    if (dialogo.exec() != mrOk)
        return;
    // The dialog only collects values; the storing is done here. Its controls can still be read
    // after exec because the dialog lives until the end of this method.
    InsereInforExtra(dialogo.cbbTIpo->Chave(), dialogo.cbbAssunto->Chave(), dialogo.edtCliente->text(),
                     dialogo.edtDescricao->toPlainText(), dialogo.edtNota->Valor(), dialogo.cbbFilial->Chave());
    // Runs even when the insert failed, so the list shows what the database holds.
    MontaInforExtra();
}

void AbaInforExtras::btnAlterarElogioReclamacaoClick()
{
    if (!Permite(kDireitoAlterarElogioReclamacao, QStringLiteral("Alterar Elogio/Reclamação")))
        return;
    // The key is taken before the dialog opens, and the same value goes to the dialog and to the
    // update, so both concern the same row.
    const int id = InforExtraSelecionada();
    if (id <= 0) {
        Local->MSG_OK(QStringLiteral("Selecione na lista o elogio/reclamação a ser alterado."), true);
        return;
    }
    TfrmCadInformacaoExtra dialogo(Host.Tela());
    dialogo.GetOP = 2;
    dialogo.id = id;
    if (dialogo.exec() != mrOk)
        return;
    AlteraInforExtra(id, dialogo.cbbTIpo->Chave(), dialogo.cbbAssunto->Chave(), dialogo.edtCliente->text(),
                     dialogo.edtDescricao->toPlainText(), dialogo.edtNota->Valor(), dialogo.cbbFilial->Chave());
    MontaInforExtra();
}

void AbaInforExtras::btnExcluirElogioReclamacaoClick()
{
    if (!Permite(kDireitoExcluirElogioReclamacao, QStringLiteral("Excluir Elogio/Reclamação")))
        return;
    const int id = InforExtraSelecionada();
    if (id <= 0) {
        Local->MSG_OK(QStringLiteral("Selecione na lista o elogio/reclamação a ser excluído."), true);
        return;
    }
    // Asked after the right and the selection have been checked, so the question appears only when
    // there is something to delete. An answer other than mrYes leaves the row alone.
    if (Local->MSG_SIM_NAO(QStringLiteral("Deseja realmente excluir este elogio/reclamação?")) != mrYes)
        return;
    ExcluiInforExtra(id);
    MontaInforExtra();
}

void AbaInforExtras::lstInforExtrasDblClick()
{
    const int id = InforExtraSelecionada();
    if (id <= 0)
        return;
    TfrmCadInformacaoExtra dialogo(Host.Tela());
    dialogo.GetOP = 3;
    dialogo.id = id;
    // The result is ignored and the list is not read again, since viewing stores nothing from
    // here.
    dialogo.exec();
}

void AbaInforExtras::btnScriptClick()
{
    if (!Permite(kDireitoPosServico, QStringLiteral("registrar o Pós-Serviço")))
        return;
    if (Host.idOS() <= 0)
        return;
    // Read once, so that the questions and the window title come from the same script.
    const int script = ScriptPosServico();
    TfrmScript questionario(Host.Tela());
    questionario.idChave = Host.idOS();
    questionario.Inclusao = true;
    questionario.MontaQuestionario(script);
    questionario.setWindowTitle(
        DM->ADOConnection1
            .scalar(QStringLiteral("SELECT nmScript FROM tbgScript WHERE idScript = :id"), {{":id", script}})
            .toString()
            .trimmed());
    if (questionario.exec() != mrOk)
        return;
    // No answers are stored by this method; it only reads both lists again once the dialog closes
    // with mrOk.
    MontaInforExtra();
    MontaObsInforExtra();
}

void AbaInforExtras::lvObservacoesInforExtrasDblClick()
{
    const QTreeWidgetItem* item = lvObservacoesInforExtras->currentItem();
    if (!item || !item->isSelected())
        return;
    TfrmScript questionario(Host.Tela());
    // The questions are built first, then MontaRespostas loads the answers of the run whose key
    // the row holds. Inclusao is false here, where a new run sets it to true.
    questionario.MontaQuestionario(ScriptPosServico());
    questionario.Inclusao = false;
    questionario.idChave = Host.idOS();
    questionario.MontaRespostas(item->data(0, kChave).toInt());
    if (questionario.exec() == mrOk)
        MontaInforExtra();
}

} // namespace exq::service_orders
