/*
 * Writes one discount percentage for a set of group and component pairs. The radio group decides
 * which of two queries feeds the combo and which feeds the check list, so a change there rebuilds
 * both. Saving checks the input first, then calls SPIfunDescontoGrupo once per ticked row inside a
 * single transaction. The dialog closes with mrOk after the commit; a failed row is reported by
 * name instead.
 */
#include "registries/screens/ufrmCadMultiploDesconto.h"

#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/frames/CadastroComum.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "core/widgets/BoundChoices.h"
#include "platform/db/DbError.h"
#include "platform/db/Money.h"
#include "platform/db/Procedures.h"
#include "registries/screens/ListaDetalhe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Groups and components as the dialog lists them: idChave, nmChave.
QString grupos()
{
    return QStringLiteral("SELECT idGrupo AS idChave, nmGrupo AS nmChave FROM segGrupo ORDER BY nmGrupo, idGrupo");
}

QString componentes()
{
    // The aliases match those of grupos, which lets MontaListas swap the two queries freely. In
    // SQL a comparison with NULL isn't true, so a component whose flDesativado is NULL is left out
    // as well.
    return QStringLiteral("SELECT C.idComponente AS idChave, C.nmComponente AS nmChave FROM vwComponente C "
                          "WHERE C.flDesativado <> 1 AND C.ComponenteDesativado = 0 "
                          "AND (C.idServico IS NOT NULL OR C.flItemOS = 1) ORDER BY C.nmComponente, C.idComponente");
}

} // namespace

TfrmCadMultiploDesconto::TfrmCadMultiploDesconto(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmCadMultiploDesconto"));
    setWindowTitle(QStringLiteral("Cadastro Múltiplo de Desconto"));
    auto* layout = new QVBoxLayout(this);
    rdgTipo = new exq::RadioGroup(QStringLiteral("Tipo"),
                                  {{QStringLiteral("Grupo"), 0}, {QStringLiteral("Componente"), 1}}, this);
    rdgTipo->setObjectName(QStringLiteral("rdgTipo"));
    // Set before the signal is connected further down: MontaListas needs cbbTipo and clbLista,
    // which don't exist yet.
    rdgTipo->setItemIndex(0);
    layout->addWidget(rdgTipo);
    auto* formulario = new QFormLayout;
    cbbTipo = new QComboBox(this);
    cbbTipo->setObjectName(QStringLiteral("cbbTipo"));
    formulario->addRow(QStringLiteral("Componente"), cbbTipo);
    edtDesconto = new TFloatEdt(this);
    edtDesconto->setObjectName(QStringLiteral("edtDesconto"));
    formulario->addRow(QStringLiteral("Desconto(%)"), edtDesconto);
    layout->addLayout(formulario);
    chkMarcarTodos = new QCheckBox(QStringLiteral("Marcar / Desmar Todos"), this);
    chkMarcarTodos->setObjectName(QStringLiteral("chkMarcarTodos"));
    layout->addWidget(chkMarcarTodos);
    clbLista = new exq::CheckList(this);
    clbLista->setObjectName(QStringLiteral("clbLista"));
    layout->addWidget(clbLista, 1);
    const auto botoes =
        exq::registries::AdicionaBotoesOkCancelar(this, layout, QStringLiteral("Gravar"), QStringLiteral("btnGravar"));
    btnGravar = botoes.ok;
    btnCancelar = botoes.cancelar;
    resize(560, 520);

    connect(rdgTipo, &exq::RadioGroup::Alterado, this, [this] { MontaListas(); });
    connect(chkMarcarTodos, &QCheckBox::clicked, this, [this](bool marcado) { clbLista->MarcaTodos(marcado); });
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
}

void TfrmCadMultiploDesconto::FormShow()
{
    MontaListas();
}

// The combo and the check list hold opposite kinds: with index 0 the combo lists groups and the
// check list components, with index 1 the reverse. btnGravarClick reads the same index to tell the
// two keys apart, so both methods must agree on it.
void TfrmCadMultiploDesconto::MontaListas()
{
    const bool porGrupo = rdgTipo->ItemIndex() == 0;
    Local->MontaCbb(QStringLiteral("--SELECIONE UM TIPO"), QStringLiteral("idChave"), QStringLiteral("nmChave"),
                    cbbTipo, porGrupo ? grupos() : componentes());
    clbLista->Preenche(porGrupo ? componentes() : grupos(), {}, QStringLiteral("idChave"), QStringLiteral("nmChave"));
    cbbTipo->setFocus();
}

void TfrmCadMultiploDesconto::btnGravarClick()
{
    if (Local->CbbChave(cbbTipo) <= 0) {
        Local->MSG_OK(QStringLiteral("Escolha um Tipo!"), false);
        cbbTipo->setFocus();
        return;
    }
    if (edtDesconto->Valor() < 0) {
        Local->MSG_OK(QStringLiteral("O valor do Desconto não pode ser Negativo!"), false);
        edtDesconto->setFocus();
        return;
    }
    // Both limits are inclusive: 0 and 100 pass, 100.5 is refused.
    if (edtDesconto->Valor() > 100) {
        Local->MSG_OK(QStringLiteral("O campo \"Desconto(%)\" não pode passar de 100%."), false);
        edtDesconto->setFocus();
        return;
    }
    const QList<int> marcados = Local->ChavesClbLista(clbLista);
    if (marcados.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Nenhum Registro foi selecionado na Lista !"), false);
        clbLista->setFocus();
        return;
    }
    const bool porGrupo = rdgTipo->ItemIndex() == 0;
    const int escolhido = Local->CbbChave(cbbTipo);
    const exq::Money desconto = exq::Money::fromDouble(edtDesconto->Valor());
    try {
        // A throw leaves this block before the commit, so if the third of five ticked rows fails,
        // none of the five is kept. tx is destroyed before the outer catch runs, so the message
        // box doesn't hold the transaction open.
        exq::db::Transaction tx(DM->ADOConnection1);
        for (int i = 0; i < clbLista->count(); ++i) {
            const QListWidgetItem* linha = clbLista->item(i);
            if (linha->checkState() != Qt::Checked)
                continue;
            const int chave = linha->data(exq::KeyRole).toInt();
            exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPIfunDescontoGrupo"));
            // Group 7 in the combo with component 31 ticked sends the same pair as component 31 in
            // the combo with group 7 ticked.
            sp.setParam(QStringLiteral("@idGrupo"), porGrupo ? escolhido : chave);
            sp.setParam(QStringLiteral("@idComponente"), porGrupo ? chave : escolhido);
            sp.setParam(QStringLiteral("@prDesconto"), QVariant::fromValue(desconto));
            const QString falha = QStringLiteral("O desconto de %1 não pôde ser gravado.").arg(linha->text().trimmed());
            try {
                // The procedure can fail in two ways, by throwing or by returning -1. Both end as
                // a DbError that starts with the row's name, so the user knows which line stopped
                // the run.
                sp.ExecProc();
            } catch (const std::exception& erro) {
                throw exq::db::DbError(falha + u' ' + QString::fromStdString(erro.what()));
            }
            if (sp.Retorno() == -1)
                throw exq::db::DbError(falha);
        }
        tx.commit();
    } catch (const std::exception& erro) {
        Local->MSG_OK(QString::fromStdString(erro.what()), true);
        return;
    }
    Local->MSG_OK(QStringLiteral("Itens Salvo com Sucesso"), false);
    setModalResult(mrOk);
}

bool TfrmCadMultiploDesconto::FormKeyDown(QKeyEvent* event)
{
    // The base class sees the key just when the helper hasn't handled it.
    return exq::frames::FechaComEsc(this, event) || TfrmSimples::FormKeyDown(event);
}
