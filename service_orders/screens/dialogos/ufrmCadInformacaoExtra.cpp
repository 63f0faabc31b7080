/*
 * Collects one remark about an order: its type, subject, branch, client name, text and grade.
 * FormShow fills the lists, then starts a new entry or loads the stored row according to GetOP,
 * and locks the fields when the remark is only viewed. Saving here means checking the text and the
 * grade and closing with mrOk; nothing is written to the database, so the opener takes the values
 * from the controls. GetOP, id and idFilialDestino must be set before the dialog is shown.
 */
#include "service_orders/screens/dialogos/ufrmCadInformacaoExtra.h"

#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/services/Colors.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "platform/db/Query.h"
#include "service_orders/RegrasPosServico.h"
#include "service_orders/screens/ordem/ControlesOS.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace exq::service_orders::controles;

TfrmCadInformacaoExtra::TfrmCadInformacaoExtra(QWidget* parent) : TfrmSimples(parent)
{
    setWindowTitle(QStringLiteral("Informações Registarda"));
    edtData = Mascara(this, "edtData", exq::MaskedEdit::Tipo::Data);
    // The registration date is filled by FormShow and stays locked in every mode.
    edtData->setEnabled(false);
    cbbTIpo = Lista(this, "cbbTIpo");
    cbbAssunto = Lista(this, "cbbAssunto");
    cbbFilial = Lista(this, "cbbFilial");
    edtCliente = Edit(this, "edtCliente", 250);
    edtDescricao = nomeado(new QPlainTextEdit(this), "edtDescricao");
    edtNota = nomeado(new TIntegerEdt(this), "edtNota");
    btnGravar = Botao(this, "btnGravar", QStringLiteral("Gravar"));
    btnCancelar = Botao(this, "btnCancelar", QStringLiteral("Cancelar"));
    auto* layout = new QVBoxLayout(this);
    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Data do Registro:"), edtData);
    campos->addRow(QStringLiteral("Tipo de Inclusão: "), cbbTIpo);
    campos->addRow(QStringLiteral("Assunto: "), cbbAssunto);
    campos->addRow(QStringLiteral("Filial: "), cbbFilial);
    campos->addRow(QStringLiteral("Nome do Cliente:"), edtCliente);
    campos->addRow(QStringLiteral("Informação: "), edtDescricao);
    campos->addRow(QStringLiteral("Nota: "), edtNota);
    layout->addLayout(campos);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnCancelar);
    layout->addLayout(botoes);
    connect(cbbTIpo, &QComboBox::currentIndexChanged, this, [this] { cbbTIpoChange(); });
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
}

void TfrmCadInformacaoExtra::FormShow()
{
    // The lists are filled before any setChave, since a key can only be selected once its entry is
    // there.
    cbbTIpo->Preenche(
        QStringLiteral("SELECT idTipoInclusao, nmTipoInclusao FROM FunTipoInclusao ORDER BY nmTipoInclusao"), {},
        QStringLiteral("idTipoInclusao"), QStringLiteral("nmTipoInclusao"));
    cbbAssunto->Preenche(
        QStringLiteral("SELECT idTipoAssunto, nmTipoAssunto FROM funTipoAssunto ORDER BY nmTipoAssunto"), {},
        QStringLiteral("idTipoAssunto"), QStringLiteral("nmTipoAssunto"));
    cbbFilial->Preenche(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial ORDER BY nmFilial"), {},
                        QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
    // The destination branch is the starting choice; for a stored remark, the branch of its row
    // replaces it below.
    cbbFilial->setChave(idFilialDestino);
    if (GetOP == 1) {
        // A new remark takes its date from the database server, so a wrong clock on the
        // workstation does not matter.
        edtData->setValor(DM->ADOConnection1.serverNow().date());
    } else {
        exq::db::Query q(DM->ADOConnection1,
                         QStringLiteral("SELECT dtRegistro, nmCliente, dsInformacao, idTipoInclusao, idTipoAssunto, "
                                        "idFilial, vlNota FROM funInformacaoExtra WHERE idInforExtra = :id"),
                         {{QStringLiteral(":id"), id}});
        // If the row is not found, the fields are left as they are and no message appears.
        if (q.next()) {
            edtData->setValor(q.dateTime(QStringLiteral("dtRegistro")).date());
            edtCliente->setText(q.text(QStringLiteral("nmCliente")));
            edtDescricao->setPlainText(q.text(QStringLiteral("dsInformacao")));
            cbbTIpo->setChave(q.value(QStringLiteral("idTipoInclusao")));
            cbbAssunto->setChave(q.value(QStringLiteral("idTipoAssunto")));
            cbbFilial->setChave(q.value(QStringLiteral("idFilial")));
            edtNota->setValor(static_cast<int>(q.integer(QStringLiteral("vlNota"))));
        }
    }
    // Run once by hand so that the text colour fits the type now selected, even if filling and
    // positioning the list raised no index change.
    cbbTIpoChange();
    // Locking comes after loading. With the save button hidden, a viewed remark can be left only
    // by cancelling or closing.
    if (GetOP == 3) {
        for (QWidget* w :
             std::initializer_list<QWidget*>{cbbTIpo, cbbAssunto, edtCliente, edtDescricao, edtNota, cbbFilial})
            w->setEnabled(false);
        btnGravar->hide();
    }
}

// Reads the colour of the selected type from the database each time the selection changes and
// applies it to the description's text only.
void TfrmCadInformacaoExtra::cbbTIpoChange()
{
    const QVariant chave = cbbTIpo->Chave();
    // With no type selected the query is skipped and the colour name stays empty.
    const QString cor =
        exq::db::isNull(chave)
            ? QString()
            : DM->ADOConnection1
                  .scalar(QStringLiteral("SELECT dsCor FROM FunTipoInclusao WHERE idTipoInclusao = :id"),
                          {{QStringLiteral(":id"), chave}})
                  .toString();
    const QColor texto = exq::StringToColor(cor.trimmed());
    QPalette paleta = edtDescricao->palette();
    // A name that gives no valid colour falls back to the form's own text colour; otherwise the
    // colour of the previously selected type would remain.
    paleta.setColor(QPalette::Text, texto.isValid() ? texto : palette().color(QPalette::Text));
    edtDescricao->setPalette(paleta);
}

// Tests the text first and the grade second, and puts the focus on the field that failed. Type,
// subject, branch and client name are not tested here, so the opener can receive them empty.
void TfrmCadInformacaoExtra::btnGravarClick()
{
    if (!exq::service_orders::InformacaoSuficiente(edtDescricao->toPlainText())) {
        Local->MSG_OK(QStringLiteral("A informação deve conter no mínimo 5 palavras!"), true);
        edtDescricao->setFocus();
        return;
    }
    if (!exq::service_orders::NotaValida(edtNota->Valor())) {
        Local->MSG_OK(QStringLiteral("A nota deve ser entre 0 e 10!"), true);
        edtNota->setFocus();
        return;
    }
    setModalResult(mrOk);
}

bool TfrmCadInformacaoExtra::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        setModalResult(mrCancel);
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}
