/*
 * Copies the discounts of one main component to the ticked components, in one transaction. The box
 * offers only components that have discounts, and choosing one makes MontaReceptores list those
 * that can receive them. btnGravarClick calls a stored procedure once per ticked row, and the
 * copying itself happens in the database. A failure rolls everything back and leaves the form
 * open; success closes it with mrOk.
 */
#include "registries/screens/ufrmImportarDescontos.h"

#include "core/Local.h"
#include "core/frames/CadastroComum.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "core/widgets/BoundChoices.h"
#include "platform/db/DbError.h"
#include "platform/db/Procedures.h"
#include "registries/screens/ListaDetalhe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmImportarDescontos::TfrmImportarDescontos(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmImportarDescontos"));
    setWindowTitle(QStringLiteral("Importação Descontos"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Componente Principal*"), this));
    cbbComponentePrincipal = new QComboBox(this);
    cbbComponentePrincipal->setObjectName(QStringLiteral("cbbComponentePrincipal"));
    layout->addWidget(cbbComponentePrincipal);
    layout->addWidget(
        new QLabel(QStringLiteral("Componentes que Irão receber os descontos do Componente Principal"), this));
    chkMarcarTodos = new QCheckBox(QStringLiteral("Marcar / Desmarcar Todos"), this);
    chkMarcarTodos->setObjectName(QStringLiteral("chkMarcarTodos"));
    layout->addWidget(chkMarcarTodos);
    clbComponentes = new exq::CheckList(this);
    clbComponentes->setObjectName(QStringLiteral("clbComponentes"));
    layout->addWidget(clbComponentes, 1);
    const auto botoes =
        exq::registries::AdicionaBotoesOkCancelar(this, layout, QStringLiteral("Gravar"), QStringLiteral("btnGravar"));
    btnGravar = botoes.ok;
    btnCancelar = botoes.cancelar;
    resize(600, 520);

    // Each choice by the user rebuilds the recipients, because the query depends on the main
    // component.
    connect(cbbComponentePrincipal, &QComboBox::activated, this, [this] { MontaReceptores(); });
    // Acts on the rows now shown; the list filled after another choice of main component does not
    // inherit it.
    connect(chkMarcarTodos, &QCheckBox::clicked, this, [this](bool marcado) { clbComponentes->MarcaTodos(marcado); });
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
}

// EXISTS lists a component once however many discounts it has, where a join would repeat it.
// COALESCE keeps a component without a value in the list with its name instead of a null label.
// The final call brings the recipients in line with the freshly filled box.
void TfrmImportarDescontos::FormShow()
{
    // Active components with at least one discount, each as "name -  R$ value".
    Local->MontaCbb(QStringLiteral("--SELECIONE UM COMPONENTE"), QStringLiteral("idComponente"),
                    QStringLiteral("nmComponente"), cbbComponentePrincipal,
                    QStringLiteral("SELECT C.idComponente, C.nmComponente || ' -  ' || "
                                   "COALESCE(fnFormataMoeda(C.vlComponente), '') AS nmComponente FROM vwComponente C "
                                   "WHERE C.flDesativado = 0 AND C.ComponenteDesativado = 0 AND EXISTS (SELECT 1 FROM "
                                   "funDescontoComponente CC WHERE CC.idComponente = C.idComponente) "
                                   "ORDER BY C.nmComponente, C.idComponente"));
    MontaReceptores();
}

// The list is cleared before the key is tested, so that going back to the prompt entry leaves no
// recipients of the previous choice. The main component needs no exclusion of its own: it has
// discounts, and NOT EXISTS drops it. It is joined as CF only to compare flDescontoValor, so
// amounts are not copied to a component that works with percentages, or the reverse.
void TfrmImportarDescontos::MontaReceptores()
{
    const int principal = Local->CbbChave(cbbComponentePrincipal);
    clbComponentes->clear();
    if (principal <= 0)
        return;
    // Active components with no discount of either kind and the main component's discount kind.
    clbComponentes->Preenche(
        QStringLiteral("SELECT C.idComponente, C.nmComponente || ' -  ' || COALESCE(fnFormataMoeda(C.vlComponente), "
                       "'') AS nmComponente FROM vwComponente C JOIN funComponente CF ON CF.idComponente = :principal "
                       "WHERE C.flDesativado = 0 AND C.ComponenteDesativado = 0 "
                       "AND C.flDescontoValor = CF.flDescontoValor AND NOT EXISTS (SELECT 1 FROM "
                       "funDescontoComponente CC WHERE CC.idComponente = C.idComponente) "
                       "ORDER BY C.nmComponente, C.idComponente"),
        {{QStringLiteral(":principal"), principal}}, QStringLiteral("idComponente"), QStringLiteral("nmComponente"));
}

// Needs a main component and at least one ticked recipient; either one missing ends in a message
// and the focus on the widget concerned, before any transaction is opened.
void TfrmImportarDescontos::btnGravarClick()
{
    const int principal = Local->CbbChave(cbbComponentePrincipal);
    if (principal <= 0) {
        Local->MSG_OK(
            QStringLiteral("Selecione o Componente Principal Que Irá Informar quais Descontos serão Importados!"),
            false);
        cbbComponentePrincipal->setFocus();
        return;
    }
    if (Local->ChavesClbLista(clbComponentes).isEmpty()) {
        Local->MSG_OK(QStringLiteral("Selecione os Componentes Que Ião Receber os Descontos!"), false);
        clbComponentes->setFocus();
        return;
    }
    try {
        // Covers all recipients: if the third of five fails, the first two are undone as well.
        exq::db::Transaction tx(DM->ADOConnection1);
        // Walks the items themselves and not just the ticked keys, because the error messages need
        // the name of the row.
        for (int i = 0; i < clbComponentes->count(); ++i) {
            const QListWidgetItem* linha = clbComponentes->item(i);
            if (linha->checkState() != Qt::Checked)
                continue;
            // The primary is the source and stays the same for the whole loop; the secondary is
            // the recipient of this pass.
            exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPIfunDescontoComponente_Importa"));
            sp.setParam(QStringLiteral("@idComponentePrimario"), principal);
            sp.setParam(QStringLiteral("@idComponenteSecundario"), linha->data(exq::KeyRole).toInt());
            const QString nome = linha->text().trimmed();
            // The inner handler exists to put the recipient's name before the database's text. The
            // outer one then shows "ERRO: name - text", or "ERRO: name" when the procedure refuses
            // with -1.
            try {
                sp.ExecProc();
            } catch (const std::exception& erro) {
                throw exq::db::DbError(nome + QStringLiteral(" - ") + QString::fromStdString(erro.what()));
            }
            if (sp.Retorno() == -1)
                throw exq::db::DbError(nome);
        }
        // Comes after the last recipient; each throw above skips it.
        tx.commit();
    } catch (const std::exception& erro) {
        // Returning without a modal result keeps the form and its ticks, so the user can untick
        // the named component and try again.
        Local->MSG_OK(QStringLiteral("ERRO: ") + QString::fromStdString(erro.what()), true);
        return;
    }
    // Outside the try block, so success is reported only after the commit has gone through and the
    // transaction object is gone.
    Local->MSG_OK(QStringLiteral("Cadastros Finalizados com Sucesso!"), false);
    setModalResult(mrOk);
}

// Tries the shared Esc handling first and passes other keys on to the base class.
bool TfrmImportarDescontos::FormKeyDown(QKeyEvent* event)
{
    return exq::frames::FechaComEsc(this, event) || TfrmSimples::FormKeyDown(event);
}
