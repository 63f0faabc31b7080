/*
 * Screen for plan coverages: a name and an observation on the main tab, and a tab listing the
 * services linked to the coverage. The overrides build the list in QRY, load its current row into
 * the form and pass the form to the insert, update and delete procedures. ChaveID ties the parts
 * together: a loaded row or an accepted insert sets it, and the services tab reads and writes
 * links under it. Links are written as soon as their buttons are used, apart from the saving of
 * the name and observation.
 */
#include "registries/screens/ufrmCadCoberturaPlano.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/uDM.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "registries/screens/ListaDetalhe.h"
#include "registries/screens/ufrmSelecionaServico.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

namespace {

// Runs one procedure per key in one transaction, reading each Retorno: the first refusal or
// error undoes the run. True when every call succeeded.
template <class Prepara> bool ExecutaTodos(const QString& procedimento, const QList<int>& chaves, Prepara prepara)
{
    // A refusal returns before the commit and an error jumps past it, so both leave earlier calls
    // uncommitted. With three keys where the second is refused, the first is undone and the third
    // is not tried.
    try {
        exq::db::Transaction transacao(DM->ADOConnection1);
        // An empty key list skips the loop, commits nothing and still returns true.
        for (int chave : chaves) {
            // A new procedure object for each key keeps one call's parameters from reaching the
            // next.
            exq::db::StoredProc sp(DM->ADOConnection1, procedimento);
            prepara(sp, chave);
            sp.ExecProc();
            // Only -1 counts as a refusal here; other return values let the run go on.
            if (sp.Retorno() == -1)
                return false;
        }
        transacao.commit();
        return true;
    } catch (const std::exception&) {
        // The error text is dropped, so callers can show only their own general message.
        return false;
    }
}

} // namespace

TfrmCadCoberturaPlano::TfrmCadCoberturaPlano(QWidget* parent) : TfrmCAD_SPMestreDetalhe2(parent)
{
    setWindowTitle(QStringLiteral("Cadastro de Coberturas dos Planos"));
    QtdAbasFixas = 1;
    setProcedimentos(QStringLiteral("SPIfunCoberturaPlano"), QStringLiteral("SPUfunCoberturaPlano"),
                     QStringLiteral("SPDfunCoberturaPlano"));
    // The order of these two entries matters: MontaQry searches dsCobertura for index 1 and
    // nmCobertura for any other index.
    cmbLocalizaPor->addItem(QStringLiteral("Nome da Cobertura"));
    cmbLocalizaPor->addItem(QStringLiteral("Observação"));

    auto* formulario = new QFormLayout(tbsPrincipal);
    formulario->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    edtNome = new QLineEdit(tbsPrincipal);
    edtNome->setObjectName(QStringLiteral("edtNome"));
    edtNome->setMaxLength(100);
    formulario->addRow(QStringLiteral("Nome da Cobertura"), edtNome);
    mmoObservacao = new QPlainTextEdit(tbsPrincipal);
    mmoObservacao->setObjectName(QStringLiteral("mmoObservacao"));
    formulario->addRow(QStringLiteral("Observação"), mmoObservacao);

    // Created without a parent; addTab below hands the page to the tab widget, which owns it from
    // then on.
    tbsServicos = new QWidget;
    tbsServicos->setObjectName(QStringLiteral("tbsServicos"));
    auto* servicos = new QVBoxLayout(tbsServicos);
    auto* titulo = new QLabel(QStringLiteral("Serviços da Cobertura"), tbsServicos);
    QFont fonte = titulo->font();
    fonte.setBold(true);
    titulo->setFont(fonte);
    servicos->addWidget(titulo);
    chbMarcarTodos = new QCheckBox(QStringLiteral("Marcar todos"), tbsServicos);
    chbMarcarTodos->setObjectName(QStringLiteral("chbMarcarTodos"));
    servicos->addWidget(chbMarcarTodos);
    lsvServicos = exq::registries::CriaListaDetalhe(tbsServicos, QStringLiteral("lsvServicos"),
                                                    {QStringLiteral("Serviço"), QStringLiteral("Valor")});
    servicos->addWidget(lsvServicos, 1);
    auto* botoes = new QHBoxLayout;
    btnAdicionarServico = new QPushButton(QStringLiteral("Adicionar Serviço"), tbsServicos);
    btnAdicionarServico->setObjectName(QStringLiteral("btnAdicionarServico"));
    btnAdicionarServico->setAutoDefault(false);
    btnRemoverServico = new QPushButton(QStringLiteral("Remover Serviço"), tbsServicos);
    btnRemoverServico->setObjectName(QStringLiteral("btnRemoverServico"));
    btnRemoverServico->setAutoDefault(false);
    botoes->addWidget(btnAdicionarServico);
    botoes->addWidget(btnRemoverServico);
    botoes->addStretch(1);
    servicos->addLayout(botoes);
    pgcDados->addTab(tbsServicos, QStringLiteral("Serviços"));

    // clicked answers the user only, so code that sets the box does not tick or untick the rows.
    connect(chbMarcarTodos, &QCheckBox::clicked, this,
            [this](bool marcado) { exq::registries::MarcaTodas(lsvServicos, marcado); });
    connect(btnAdicionarServico, &QPushButton::clicked, this, [this] { btnAdicionarServicoClick(); });
    connect(btnRemoverServico, &QPushButton::clicked, this, [this] { btnRemoverServicoClick(); });
    // The services are read when their tab is entered, so opening a coverage costs no extra query
    // until then.
    connect(pgcDados, &QTabWidget::currentChanged, this, [this](int indice) {
        if (pgcDados->widget(indice) == tbsServicos)
            MontaServicos();
    });
}

// Builds one statement for three uses: the row under ChaveID while inserting, updating or filling
// the form, a text search, or the opening list. "WHERE 1 = 1" lets each filter be added as a plain
// AND.
void TfrmCadCoberturaPlano::MontaQry(bool PreencherCampos)
{
    QRY->Close();
    QRY->Clear();
    QRY->Add(QStringLiteral("SELECT idCobertura, nmCobertura, dsCobertura FROM funCoberturaPlano"));
    QRY->Add(QStringLiteral("WHERE 1 = 1"));
    if (Operacao() == TOperacao::i || Operacao() == TOperacao::u || PreencherCampos) {
        QRY->Add(QStringLiteral("AND idCobertura = :chave"));
        QRY->Bind(QStringLiteral(":chave"), ChaveID);
    }
    if (Operacao() == TOperacao::l) {
        const QString coluna =
            cmbLocalizaPor->currentIndex() == 1 ? QStringLiteral("dsCobertura") : QStringLiteral("nmCobertura");
        // Both sides go through fnFold so they are compared in the same form. The column is one of
        // two fixed names, while the typed text travels as a bound value. The dialect's escape
        // clause belongs to this LIKE and has to follow it directly.
        QRY->Add(QStringLiteral("AND fnFold(%1) LIKE fnFold(:busca)").arg(coluna) +
                 DM->ADOConnection1.dialect().likeEscape());
        QRY->Bind(QStringLiteral(":busca"), exq::db::likeContains(edtTextoLocaliza->text()));
    }
    // The key settles the order between coverages of equal name, so they do not change places
    // between reads.
    QRY->Add(QStringLiteral("ORDER BY nmCobertura, idCobertura"));
    QRY->Limitar(Operacao() == TOperacao::l ? 0 : 100);
    QRY->Open();
}

void TfrmCadCoberturaPlano::SetVisible()
{
    Local->AdicionaColuna(QStringLiteral("nmCobertura"), QStringLiteral("Nome Cobertura"), 300, DBG, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("dsCobertura"), QStringLiteral("Observações"), 500, DBG, TSemFormato);
}

// Runs the insert itself and takes the new key only when it was accepted; after -1, ChaveID keeps
// its former value.
void TfrmCadCoberturaPlano::SetInsert()
{
    SPI->setParam(QStringLiteral("@nmCobertura"), edtNome->text());
    SPI->setParam(QStringLiteral("@dsCobertura"), mmoObservacao->toPlainText());
    SPI->ExecProc();
    if (SPI->Retorno() != -1)
        ChaveID = SPI->output(QStringLiteral("@idCobertura")).toInt();
}

void TfrmCadCoberturaPlano::SetUpdate()
{
    SPU->setParam(QStringLiteral("@idCobertura"), ChaveID);
    SPU->setParam(QStringLiteral("@nmCobertura"), edtNome->text());
    SPU->setParam(QStringLiteral("@dsCobertura"), mmoObservacao->toPlainText());
    SPU->ExecProc();
}

void TfrmCadCoberturaPlano::SetDelete()
{
    SPD->setParam(QStringLiteral("@idCobertura"), ChaveID);
    SPD->ExecProc();
}

// With no row, the form and ChaveID stay as they were. Otherwise ChaveID is moved to the row on
// show, which the services tab depends on.
void TfrmCadCoberturaPlano::SetFields()
{
    if (QRY->IsEmpty())
        return;
    ChaveID = QRY->FieldByName(QStringLiteral("idCobertura")).toInt();
    edtNome->setText(QRY->FieldByName(QStringLiteral("nmCobertura")).toString());
    mmoObservacao->setPlainText(QRY->FieldByName(QStringLiteral("dsCobertura")).toString());
}

void TfrmCadCoberturaPlano::Foco()
{
    edtNome->setFocus();
    edtNome->selectAll();
}

// Rebuilds the list from the database. Clearing comes first, so that with no coverage loaded the
// list ends up empty instead of showing the services of the previous one.
void TfrmCadCoberturaPlano::MontaServicos()
{
    lsvServicos->clear();
    if (!QRY->Active() || QRY->IsEmpty())
        return;
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT SC.idServicoCobertura, S.idServico, S.dsServico, S.vlServico "
                                    "FROM cntServico S JOIN funServicoCobertura SC ON SC.idServico = S.idServico "
                                    "WHERE SC.idCobertura = :id ORDER BY S.dsServico, SC.idServicoCobertura"),
                     {{QStringLiteral(":id"), ChaveID}});
    const Qt::CheckState marca = chbMarcarTodos->isChecked() ? Qt::Checked : Qt::Unchecked;
    while (q.next()) {
        QTreeWidgetItem* linha =
            exq::registries::AdicionaLinha(lsvServicos, q.value(QStringLiteral("idServicoCobertura")).toInt(),
                                           {q.value(QStringLiteral("dsServico")).toString().trimmed(),
                                            exq::db::asMoney(q.value(QStringLiteral("vlServico"))).toString()});
        // Each row carries two keys: its own is the link (idServicoCobertura), used to remove it,
        // and column 1 holds the service, used to leave it out of the chooser. Mixing them up
        // would remove the wrong link.
        linha->setData(1, exq::KeyRole, q.value(QStringLiteral("idServico")).toInt());
        linha->setCheckState(0, marca);
    }
}

void TfrmCadCoberturaPlano::btnAdicionarServicoClick()
{
    // Services already linked are passed to the chooser as a comma list to disregard: rows holding
    // services 4, 9 and 12 give "4,9,12".
    QStringList presentes;
    for (int i = 0; i < lsvServicos->topLevelItemCount(); ++i)
        presentes << QString::number(lsvServicos->topLevelItem(i)->data(1, exq::KeyRole).toInt());
    TfrmSelecionaServico seletor(this);
    seletor.setWindowFlag(Qt::Window);
    seletor.idServicosDesconsiderar = presentes.join(QLatin1Char(','));
    if (seletor.exec() != mrOk)
        return;
    const bool gravou = ExecutaTodos(QStringLiteral("SPIfunServicoCobertura"), seletor.ServicosMarcados(),
                                     [this](exq::db::StoredProc& sp, int idServico) {
                                         sp.setParam(QStringLiteral("@idServico"), idServico);
                                         sp.setParam(QStringLiteral("@idCobertura"), ChaveID);
                                     });
    if (!gravou)
        Local->MSG_OK(QStringLiteral("Tentativa de Inserir falhou!"), true);
    // Reloaded after a failure too, so the list shows what the database holds.
    MontaServicos();
}

void TfrmCadCoberturaPlano::btnRemoverServicoClick()
{
    // The link keys are collected before the question and the deletion, because MontaServicos
    // later destroys the row objects.
    QList<int> marcadas;
    for (const QTreeWidgetItem* linha : exq::registries::LinhasMarcadas(lsvServicos))
        marcadas << exq::registries::ChaveDaLinha(linha);
    if (marcadas.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Selecione os serviços a serem removidos."), true);
        return;
    }
    if (Local->MSG_SIM_NAO(QStringLiteral("Deseja realmente remover os serviços selecionados?")) != mrYes)
        return;
    const bool removeu = ExecutaTodos(QStringLiteral("SPDfunServicoCobertura"), marcadas,
                                      [](exq::db::StoredProc& sp, int idServicoCobertura) {
                                          sp.setParam(QStringLiteral("@idServicoCobertura"), idServicoCobertura);
                                      });
    MontaServicos();
    if (removeu)
        Local->MSG_OK(QStringLiteral("Serviços removidos com sucesso!"), false);
    else
        Local->MSG_OK(QStringLiteral("Tentativa de Excluir falhou!"), true);
}

EXQ_REGISTER_SCREEN(TfrmCadCoberturaPlano)
