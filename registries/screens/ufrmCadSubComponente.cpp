/*
 * Modal dialog that adds one subcomponent to the component in idComponente, which must be set
 * before the dialog is shown. FormShow fills the two combos, btnGravarClick checks the input and
 * calls the insert procedure. The dialog ends with mrOk only after a successful insert, so the
 * caller can tell from the result whether there is something new to show.
 */
#include "registries/screens/ufrmCadSubComponente.h"

#include "core/Local.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "platform/db/Procedures.h"
#include "registries/screens/ListaDetalhe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the controls but leaves the combos empty: their contents depend on idComponente, which is
// not known yet.
TfrmCadSubComponente::TfrmCadSubComponente(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmCadSubComponente"));
    setWindowTitle(QStringLiteral("Inclusão de SubComponentes"));
    auto* layout = new QVBoxLayout(this);
    auto* formulario = new QFormLayout;
    cbbComponente = new QComboBox(this);
    cbbComponente->setObjectName(QStringLiteral("cbbComponente"));
    formulario->addRow(QStringLiteral("Sub Componente"), cbbComponente);
    cbbGrupo = new QComboBox(this);
    cbbGrupo->setObjectName(QStringLiteral("cbbGrupo"));
    formulario->addRow(QStringLiteral("Grupo"), cbbGrupo);
    chkObrigatorio = new QCheckBox(QStringLiteral("Obrigatório"), this);
    chkObrigatorio->setObjectName(QStringLiteral("chkObrigatorio"));
    formulario->addRow(QString(), chkObrigatorio);
    edtQuantidade = new QLineEdit(this);
    edtQuantidade->setObjectName(QStringLiteral("edtQuantidade"));
    formulario->addRow(QStringLiteral("Quantidade"), edtQuantidade);
    layout->addLayout(formulario);
    const auto botoes =
        exq::registries::AdicionaBotoesOkCancelar(this, layout, QStringLiteral("Gravar"), QStringLiteral("btnGravar"));
    btnGravar = botoes.ok;
    btnCancelar = botoes.cancelar;
    resize(520, 200);

    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
}

void TfrmCadSubComponente::FormShow()
{
    // Never the receiving component itself.
    Local->MontaCbb(QString(), QStringLiteral("idComponente"), QStringLiteral("Componente"), cbbComponente,
                    QStringLiteral("SELECT C.idComponente, C.nmComponente AS Componente FROM vwComponente C "
                                   "WHERE C.idComponente <> :id AND C.flDesativado = 0 AND C.ComponenteDesativado = 0 "
                                   "ORDER BY C.nmComponente, C.idComponente"),
                    {{QStringLiteral(":id"), idComponente}});
    // The extra INDEFINIDO entry lets the user choose no group; btnGravarClick takes a key that is
    // not above 0 as such.
    Local->MontaCbb(QStringLiteral("INDEFINIDO"), QStringLiteral("idGrupoComponente"),
                    QStringLiteral("nmGrupoComponente"), cbbGrupo,
                    QStringLiteral("SELECT GC.idGrupoComponente, GC.nmGrupoComponente FROM funGrupoComponente GC "
                                   "ORDER BY GC.nmGrupoComponente, GC.idGrupoComponente"));
    cbbComponente->setFocus();
}

// Checks the input in turn and stops at the first problem with the dialog still open; the database
// is reached only when all checks pass.
void TfrmCadSubComponente::btnGravarClick()
{
    const int grupo = Local->CbbChave(cbbGrupo);
    // A group requires the mandatory box; without a group the box is free.
    if (!chkObrigatorio->isChecked() && grupo > 0) {
        Local->MSG_OK(QStringLiteral("Se o subcomponente faz parte de um grupo ele deve ser obrigatório."), false);
        return;
    }
    // Nothing chosen, for instance because the list is empty: the focus moves there without a
    // message.
    if (cbbComponente->currentIndex() < 0) {
        cbbComponente->setFocus();
        return;
    }
    bool inteiro = false;
    // inteiro separates bad text from a number: "abc", "2,5" and an empty field fail the
    // conversion, "0" converts but fails the range test, and " 3 " gives 3.
    const int quantidade = edtQuantidade->text().trimmed().toInt(&inteiro);
    if (!inteiro || quantidade <= 0) {
        Local->MSG_OK(QStringLiteral("A quantidade deve ser maior que 0."), false);
        edtQuantidade->setFocus();
        return;
    }
    exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPIfunSubComponente"));
    sp.setParam(QStringLiteral("@idComponente"), idComponente);
    sp.setParam(QStringLiteral("@idSubComponente"), Local->CbbChave(cbbComponente));
    // No group is sent as a null value, not as key 0.
    sp.setParam(QStringLiteral("@idGrupoComponente"), grupo > 0 ? QVariant(grupo) : QVariant());
    sp.setParam(QStringLiteral("@flObrigatorio"), chkObrigatorio->isChecked());
    sp.setParam(QStringLiteral("@qtSubComponente"), quantidade);
    sp.ExecProc();
    // After a failure the dialog stays open with the input intact, so the user can correct it and
    // try again.
    if (sp.Retorno() == -1) {
        Local->MSG_OK(QStringLiteral("Tentativa de Inserir falhou!"), true);
        return;
    }
    setModalResult(mrOk);
}
