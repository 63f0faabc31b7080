/*
 * Maintains the service groups in cntGrupoServico and, on a second page, moves services from one
 * group to another. The first page works through MontaQry, SetFields and the parameter setters,
 * with ChaveID naming the group. The second page has its own path: MostraServicosDoGrupo loads the
 * groups, lstGruposClick records the choice in GrupoEscolhido, MontaServicos lists the services,
 * and btnGravarClick writes the ticked ones. Ticks live only in the list widget until that last
 * step, and rebuilding the list discards them.
 */
#include "contracts/screens/ufrmCadGrupoServico.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/BuscaTexto.h"
#include "core/services/RightsServices.h"
#include "core/uDM.h"
#include "platform/db/DbError.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The lambda runs while static objects are initialised, so the three rights are registered before
// a screen of this class is created. The bool exists only to give that call a place at namespace
// scope.
const bool direitosUfrmCadGrupoServico = [] {
    exq::direitos::RegistraOperacoesDeCadastro(QStringLiteral("Grupo de Serviços"), TfrmCadGrupoServico::kDireitoInclui,
                                               TfrmCadGrupoServico::kDireitoAltera,
                                               TfrmCadGrupoServico::kDireitoExclui);
    return true;
}();

// Ticked services stand out in bold teal.
void pinta(QListWidgetItem* item)
{
    // When this runs from itemChanged, setFont and setForeground raise the signal again. The
    // repetition ends by itself, because an item given the value it already holds reports no
    // change.
    const bool marcado = item->checkState() == Qt::Checked;
    QFont fonte = item->font();
    fonte.setBold(marcado);
    item->setFont(fonte);
    item->setForeground(marcado ? QBrush(Qt::darkCyan) : QBrush(QPalette().color(QPalette::WindowText)));
}

} // namespace

TfrmCadGrupoServico::TfrmCadGrupoServico(QWidget* parent) : TfrmCad_SPMestreDetalhe(parent)
{
    setObjectName(QStringLiteral("frmCadGrupoServico"));
    setWindowTitle(QStringLiteral("Grupo de Serviços"));
    setProcedimentos(QStringLiteral("dbo.SPIcntGrupoServico"), QStringLiteral("dbo.SPUcntGrupoServico"),
                     QStringLiteral("dbo.SPDcntGrupoServico"));
    // The buttons carry the same keys that were registered above, so a changed constant reaches
    // both places.
    exq::direitos::SetTag(tbtInclui, kDireitoInclui);
    exq::direitos::SetTag(tbtAltera, kDireitoAltera);
    exq::direitos::SetTag(tbtExclui, kDireitoExclui);
    cmbLocalizaPor->addItem(QStringLiteral("Nome do Grupo"));

    pgcDados->setTabText(0, QStringLiteral("Cadastro de Grupos"));
    auto* layout = new QVBoxLayout(tbsPrincipal);
    auto* formulario = new QFormLayout;
    edtNmGrupoServico = new QLineEdit(tbsPrincipal);
    edtNmGrupoServico->setObjectName(QStringLiteral("edtNmGrupoServico"));
    edtNmGrupoServico->setMaxLength(100);
    formulario->addRow(QStringLiteral("Nome do Grupo:"), edtNmGrupoServico);
    chkAtivo = new QCheckBox(QStringLiteral("Ativo"), tbsPrincipal);
    chkAtivo->setObjectName(QStringLiteral("chkAtivo"));
    formulario->addRow(QString(), chkAtivo);
    layout->addLayout(formulario);
    layout->addStretch(1);

    tbsServicosDoGrupo = new QWidget(pgcDados);
    tbsServicosDoGrupo->setObjectName(QStringLiteral("tbsServicosDoGrupo"));
    pgcDados->addTab(tbsServicosDoGrupo, QStringLiteral("Serviços do Grupo"));
    auto* pagina = new QGridLayout(tbsServicosDoGrupo);
    pagina->addWidget(new QLabel(QStringLiteral("Escolha o grupo:"), tbsServicosDoGrupo), 0, 0);
    pagina->addWidget(new QLabel(QStringLiteral("Escolha os serviços que fazem parte do grupo."), tbsServicosDoGrupo),
                      0, 1);
    lstGrupos = new QListWidget(tbsServicosDoGrupo);
    lstGrupos->setObjectName(QStringLiteral("lstGrupos"));
    lstServicos = new QListWidget(tbsServicosDoGrupo);
    lstServicos->setObjectName(QStringLiteral("lstServicos"));
    pagina->addWidget(lstGrupos, 1, 0);
    pagina->addWidget(lstServicos, 1, 1);
    chkMarcarTodos = new QCheckBox(QStringLiteral("Marcar/Desmarcar todos"), tbsServicosDoGrupo);
    chkMarcarTodos->setObjectName(QStringLiteral("chkMarcarTodos"));
    chkExibirTodos = new QCheckBox(QStringLiteral("Exibir Todos"), tbsServicosDoGrupo);
    chkExibirTodos->setObjectName(QStringLiteral("chkExibirTodos"));
    btnGravar = new QPushButton(QStringLiteral("Gravar"), tbsServicosDoGrupo);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnGravar->setAutoDefault(false);
    auto* opcoes = new QHBoxLayout;
    opcoes->addWidget(chkMarcarTodos);
    opcoes->addWidget(chkExibirTodos);
    opcoes->addStretch(1);
    opcoes->addWidget(btnGravar);
    pagina->addLayout(opcoes, 2, 1);
    pagina->addWidget(new QLabel(QStringLiteral("Obs: As alterações feitas nesta janela só terão efeito após clicar "
                                                "no botão gravar."),
                                 tbsServicosDoGrupo),
                      3, 0, 1, 2);

    // The group list and both check boxes use clicked signals, which answer the user only. Code
    // that sets a row or a tick does not trigger them and has to call the handler itself, as
    // MostraServicosDoGrupo does.
    connect(lstGrupos, &QListWidget::itemClicked, this, [this] { lstGruposClick(); });
    connect(chkExibirTodos, &QCheckBox::clicked, this, [this] { MontaServicos(); });
    connect(chkMarcarTodos, &QCheckBox::clicked, this, [this] { chkMarcarTodosClick(); });
    connect(lstServicos, &QListWidget::itemChanged, this, [](QListWidgetItem* item) { pinta(item); });
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    // The groups are read again each time the page comes to the front, so one added on the first
    // page appears here without reopening the screen.
    connect(pgcDados, &QTabWidget::currentChanged, this, [this](int indice) {
        if (pgcDados->widget(indice) == tbsServicosDoGrupo)
            MostraServicosDoGrupo();
    });
}

void TfrmCadGrupoServico::MontaQry(bool PreencherCampos)
{
    QRY->Clear();
    // flAtivo is kept for SetFields, while the computed Ativo gives the grid its text. A NULL
    // flAtivo fails the comparison and shows as 'Não'.
    QRY->Add(QStringLiteral("SELECT idGrupoServico, nmGrupoServico, flAtivo, "
                            "CASE WHEN flAtivo = 1 THEN 'Sim' ELSE 'Não' END AS Ativo FROM cntGrupoServico"));
    // Each branch brings its own WHERE, so at most one of them may run; the else keeps a key and a
    // search text from both being added.
    if (Op == TOperacao::i || Op == TOperacao::u || PreencherCampos) {
        QRY->Add(QStringLiteral("WHERE idGrupoServico = :chave"));
        QRY->Bind(QStringLiteral(":chave"), ChaveID);
    } else if (Op == TOperacao::l) {
        QRY->Add(QStringLiteral("WHERE ") +
                 exq::frames::CondicaoContem(QStringLiteral("nmGrupoServico"), QStringLiteral(":busca")));
        QRY->Bind(QStringLiteral(":busca"), exq::frames::PadraoContem(EdtTextoLocaliza->text()));
    }
    QRY->Add(QStringLiteral("ORDER BY nmGrupoServico, idGrupoServico"));
    QRY->Limitar(0);
}

void TfrmCadGrupoServico::SetVisible()
{
    Local->AdicionaColuna(QStringLiteral("nmGrupoServico"), QStringLiteral("Grupo"), 300, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("Ativo"), QStringLiteral("Ativo"), 60, dbg, TSemFormato);
}

void TfrmCadGrupoServico::SetInsert()
{
    // The key is an argument here and an output as well: SetKey reads this same parameter back
    // from SPI.
    SPI->setParam(QStringLiteral("@idGrupoServico"), ChaveID);
    SPI->setParam(QStringLiteral("@nmGrupoServico"), edtNmGrupoServico->text());
    SPI->setParam(QStringLiteral("@flAtivo"), chkAtivo->isChecked());
}

void TfrmCadGrupoServico::SetUpdate()
{
    SPU->setParam(QStringLiteral("@idGrupoServico"), ChaveID);
    SPU->setParam(QStringLiteral("@nmGrupoServico"), edtNmGrupoServico->text());
    SPU->setParam(QStringLiteral("@flAtivo"), chkAtivo->isChecked());
}

void TfrmCadGrupoServico::SetDelete()
{
    SPD->setParam(QStringLiteral("@idGrupoServico"), ChaveID);
}

void TfrmCadGrupoServico::SetKey()
{
    ChaveID = SPI->output(QStringLiteral("@idGrupoServico")).toInt();
}

void TfrmCadGrupoServico::SetFields()
{
    if (!QRY->Active() || QRY->IsEmpty())
        return;
    ChaveID = QRY->FieldByName(QStringLiteral("idGrupoServico")).toInt();
    edtNmGrupoServico->setText(QRY->FieldByName(QStringLiteral("nmGrupoServico")).toString().trimmed());
    chkAtivo->setChecked(exq::db::asBool(QRY->FieldByName(QStringLiteral("flAtivo"))));
}

void TfrmCadGrupoServico::Foco()
{
    edtNmGrupoServico->setFocus();
    edtNmGrupoServico->selectAll();
}

// Opens the page on the group being shown in the register, if there is one. With groups 4, 9 and
// 12 in the list and ChaveID 9, row 1 is selected and GrupoEscolhido becomes 9. If ChaveID is 0 or
// no longer listed, MontaServicos settles the selection.
void TfrmCadGrupoServico::MostraServicosDoGrupo()
{
    MontaGrupos();
    if (ChaveID > 0)
        for (int i = 0; i < lstGrupos->count(); ++i)
            if (lstGrupos->item(i)->data(Qt::UserRole).toInt() == ChaveID) {
                // The row must be current before the call, since lstGruposClick takes the group
                // from the current item.
                lstGrupos->setCurrentRow(i);
                lstGruposClick();
                return;
            }
    MontaServicos();
}

void TfrmCadGrupoServico::MontaGrupos()
{
    lstGrupos->clear();
    exq::db::Query q(DM->ADOConnection1, QStringLiteral("SELECT idGrupoServico, nmGrupoServico FROM cntGrupoServico "
                                                        "ORDER BY nmGrupoServico, idGrupoServico"));
    while (q.next()) {
        auto* item = new QListWidgetItem(q.text(QStringLiteral("nmGrupoServico")).trimmed(), lstGrupos);
        // The key travels in UserRole, so the text shown can repeat or change without affecting
        // which group is meant.
        item->setData(Qt::UserRole, static_cast<int>(q.integer(QStringLiteral("idGrupoServico"))));
    }
}

// Rebuilds the service list from the database: those of GrupoEscolhido, or all services when
// chkExibirTodos is ticked. A service starts ticked when its group is the one selected: with group
// 7 selected and all shown, a service of group 7 is ticked and one of group 3 is not. Ticks that
// were not saved are lost.
void TfrmCadGrupoServico::MontaServicos()
{
    if (lstGrupos->currentRow() < 0 && lstGrupos->count() > 0)
        lstGrupos->setCurrentRow(0);
    const int selecionado = lstGrupos->currentItem() ? lstGrupos->currentItem()->data(Qt::UserRole).toInt() : 0;
    // Zero stands for no group chosen yet; a group already chosen is not replaced here.
    if (GrupoEscolhido == 0)
        GrupoEscolhido = selecionado;
    lstServicos->clear();
    const QString sql = chkExibirTodos->isChecked()
                            ? QStringLiteral("SELECT S.idServico, S.dsServico, S.idGrupoServico FROM cntServico S "
                                             "ORDER BY S.dsServico, S.idServico")
                            : QStringLiteral("SELECT S.idServico, S.dsServico, S.idGrupoServico FROM cntServico S "
                                             "INNER JOIN cntGrupoServico G ON G.idGrupoServico = S.idGrupoServico "
                                             "WHERE S.idGrupoServico = :grupo ORDER BY S.dsServico, S.idServico");
    exq::db::Query q(DM->ADOConnection1, sql, {{QStringLiteral(":grupo"), GrupoEscolhido}});
    // Filling an item would raise itemChanged for each flag and tick set. With the list's signals
    // blocked nothing paints the items, hence the direct call to pinta in the loop.
    const QSignalBlocker bloqueio(lstServicos);
    while (q.next()) {
        auto* item = new QListWidgetItem(q.text(QStringLiteral("dsServico")).trimmed(), lstServicos);
        item->setData(Qt::UserRole, static_cast<int>(q.integer(QStringLiteral("idServico"))));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(q.integer(QStringLiteral("idGrupoServico")) == selecionado ? Qt::Checked : Qt::Unchecked);
        pinta(item);
    }
}

void TfrmCadGrupoServico::lstGruposClick()
{
    // Both boxes are cleared before the list is built, because MontaServicos reads chkExibirTodos
    // to pick its query. setChecked raises no clicked signal, so the list is built once only.
    chkMarcarTodos->setChecked(false);
    chkExibirTodos->setChecked(false);
    if (QListWidgetItem* item = lstGrupos->currentItem())
        GrupoEscolhido = item->data(Qt::UserRole).toInt();
    MontaServicos();
}

void TfrmCadGrupoServico::chkMarcarTodosClick()
{
    const Qt::CheckState estado = chkMarcarTodos->isChecked() ? Qt::Checked : Qt::Unchecked;
    // Signals are not blocked here, so each tick that changes is repainted through itemChanged.
    // Nothing is written until btnGravarClick.
    for (int i = 0; i < lstServicos->count(); ++i)
        lstServicos->item(i)->setCheckState(estado);
}

void TfrmCadGrupoServico::btnGravarClick()
{
    // Without a group there is no destination, and the click does nothing.
    if (GrupoEscolhido <= 0)
        return;
    // The procedure has to use the connection the transaction was opened on, or its updates would
    // fall outside it. The exception below leaves before commit is reached.
    exq::db::Transaction tx(DM->ADOConnection1);
    exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPUcntServico_idGrupoServico"));
    for (int i = 0; i < lstServicos->count(); ++i) {
        const QListWidgetItem* item = lstServicos->item(i);
        // Unticked services are passed over, not taken out of the group. To remove a service from
        // a group, tick it while another group is chosen.
        if (item->checkState() != Qt::Checked)
            continue;
        sp.setParam(QStringLiteral("@idServico"), item->data(Qt::UserRole).toInt());
        sp.setParam(QStringLiteral("@idGrupoServico"), GrupoEscolhido);
        sp.ExecProc();
        // One service that cannot move keeps them all where they were.
        if (sp.Retorno() == -1)
            throw exq::db::DbError(
                QStringLiteral("O serviço \"%1\" não pôde ser movido para o grupo.").arg(item->text()));
    }
    tx.commit();
}

EXQ_REGISTER_SCREEN(TfrmCadGrupoServico)
