/*
 * Gives one service discount to many components. Choosing a service makes MontaComponentes list
 * the components that can still receive it; the user ticks some and enters a percentage, and
 * btnGravarClick checks the form and writes a discount and a history line for each ticked row. The
 * list therefore belongs to the selected service and has to be emptied or reloaded whenever that
 * choice changes.
 */
#include "registries/screens/ufrmCadDescontoPlanoMultiplo.h"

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
#include "registries/screens/ufrmCadComponente.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmCadDescontoPlanoMultiplo::TfrmCadDescontoPlanoMultiplo(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmCadDescontoPlanoMultiplo"));
    setWindowTitle(QStringLiteral("Cadastro de Desconto Múltiplo"));
    auto* layout = new QVBoxLayout(this);
    auto* formulario = new QFormLayout;
    cbbServico = new QComboBox(this);
    cbbServico->setObjectName(QStringLiteral("cbbServico"));
    formulario->addRow(QStringLiteral("Serviço"), cbbServico);
    layout->addLayout(formulario);
    layout->addWidget(
        new QLabel(QStringLiteral("Componentes que Irão receber o desconto do Serviço Selecionado"), this));
    chkMarcarTodos = new QCheckBox(QStringLiteral("Marcar / Desmarcar Todos"), this);
    chkMarcarTodos->setObjectName(QStringLiteral("chkMarcarTodos"));
    layout->addWidget(chkMarcarTodos);
    clbComponentes = new exq::CheckList(this);
    clbComponentes->setObjectName(QStringLiteral("clbComponentes"));
    layout->addWidget(clbComponentes, 1);
    auto* desconto = new QFormLayout;
    edtDesconto = new TFloatEdt(this);
    edtDesconto->setObjectName(QStringLiteral("edtDesconto"));
    desconto->addRow(QStringLiteral("Desconto ( % )"), edtDesconto);
    layout->addLayout(desconto);
    const auto botoes =
        exq::registries::AdicionaBotoesOkCancelar(this, layout, QStringLiteral("Gravar"), QStringLiteral("btnGravar"));
    btnGravar = botoes.ok;
    btnCancelar = botoes.cancelar;
    resize(600, 540);

    // Qt emits activated only for a choice made by the user, so filling the combo in FormShow does
    // not query the components.
    connect(cbbServico, &QComboBox::activated, this, [this] { MontaComponentes(); });
    // Qt emits clicked only for a user's action, and its argument is the new state of the box,
    // which is passed on to the rows as it is.
    connect(chkMarcarTodos, &QCheckBox::clicked, this, [this](bool marcado) { clbComponentes->MarcaTodos(marcado); });
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
}

// Offers only services with both flActivo and flUnico rules met, and starts with no components:
// rows kept from an earlier show would belong to a service no longer selected.
void TfrmCadDescontoPlanoMultiplo::FormShow()
{
    Local->MontaCbb(QStringLiteral("-- ESCOLHA UM SERVIÇO"), QStringLiteral("idServico"), QStringLiteral("dsServico"),
                    cbbServico,
                    QStringLiteral("SELECT idServico, dsServico FROM cntServico WHERE flAtivo = 1 AND flUnico = 1 "
                                   "ORDER BY dsServico, idServico"));
    clbComponentes->clear();
}

// Empties the list before looking at the key, so going back to the prompt line leaves it blank
// rather than showing the previous service's components.
void TfrmCadDescontoPlanoMultiplo::MontaComponentes()
{
    clbComponentes->clear();
    const int servico = Local->CbbChave(cbbServico);
    if (servico <= 0)
        return;
    // Components with no discount for that service (a room discount does not count).
    clbComponentes->Preenche(QStringLiteral("SELECT C.idComponente, C.nmComponente FROM vwComponente C "
                                            "WHERE C.flDesativado = 0 AND NOT EXISTS (SELECT 1 FROM "
                                            "funDescontoComponente DC WHERE DC.idComponente = C.idComponente "
                                            "AND DC.idServico = :servico) ORDER BY C.nmComponente, C.idComponente"),
                             {{QStringLiteral(":servico"), servico}}, QStringLiteral("idComponente"),
                             QStringLiteral("nmComponente"));
}

// The three checks come before the transaction, so an incomplete form never reaches the database,
// and each puts the focus on the field that needs attention.
void TfrmCadDescontoPlanoMultiplo::btnGravarClick()
{
    const int servico = Local->CbbChave(cbbServico);
    if (servico <= 0) {
        Local->MSG_OK(QStringLiteral("Escolha um Serviço"), true);
        cbbServico->setFocus();
        return;
    }
    if (Local->ChavesClbLista(clbComponentes).isEmpty()) {
        Local->MSG_OK(QStringLiteral("Escolha O(s) Componentes(s)"), true);
        clbComponentes->setFocus();
        return;
    }
    // Zero is refused along with negative values, since a discount of 0 is treated as a field not
    // filled in.
    if (edtDesconto->Valor() <= 0) {
        Local->MSG_OK(QStringLiteral("Informe o Desconto"), true);
        edtDesconto->setFocus();
        return;
    }
    // The amount and the history text are fixed once before the loop, so every component in the
    // run gets the same value and the same line.
    const exq::Money desconto = exq::Money::fromDouble(edtDesconto->Valor());
    // With a service "X" and 10 in the field the line reads "INCLUSÃO DESCONTO: X | Associado |
    // 10".
    const QString historico = QStringLiteral("INCLUSÃO DESCONTO: ") + cbbServico->currentText() +
                              QStringLiteral(" | Associado | ") + edtDesconto->text();
    // Declared outside the try because the catch needs it to name the row being written; it stays
    // empty until the loop reaches a ticked row.
    QString atual;
    try {
        exq::db::Transaction tx(DM->ADOConnection1);
        for (int i = 0; i < clbComponentes->count(); ++i) {
            const QListWidgetItem* linha = clbComponentes->item(i);
            if (linha->checkState() != Qt::Checked)
                continue;
            atual = linha->text();
            const int componente = linha->data(exq::KeyRole).toInt();
            exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPIfunDescontoComponente2"));
            sp.setParam(QStringLiteral("@idComponente"), componente);
            sp.setParam(QStringLiteral("@pcrDesconto"), QVariant::fromValue(desconto));
            // Null because this discount is tied to a service, given in the next parameter, and
            // not to a room.
            sp.setParam(QStringLiteral("@idComponenteSala"), QVariant());
            sp.setParam(QStringLiteral("@idServico"), servico);
            sp.ExecProc();
            // A return of -1 is a refusal without a database error. The exception is there to
            // leave the loop before the commit; its text is not shown, as the catch uses atual.
            if (sp.Retorno() == -1)
                throw exq::db::DbError(atual);
            // Written after the return is checked, so a refused discount does not add a history
            // line, and before the commit, so the line belongs to the same run.
            TfrmCadComponente::GravaHistorico(componente, historico);
        }
        tx.commit();
    } catch (const std::exception&) {
        Local->MSG_OK(QStringLiteral("Ocorreu um erro ao Incluir o Desconto pro Componente: ") + atual, true);
        return;
    }
    Local->MSG_OK(QStringLiteral("Desconto Incluido nos Componentes Selecionados"), false);
    setModalResult(mrOk);
}

// Esc is offered to the common close handler first; keys it does not take go on to the base form.
bool TfrmCadDescontoPlanoMultiplo::FormKeyDown(QKeyEvent* event)
{
    return exq::frames::FechaComEsc(this, event) || TfrmSimples::FormKeyDown(event);
}
