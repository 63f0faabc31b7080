/*
 * Shows, read-only, the date, the attendant and the text recorded for the latest deletion request
 * of an order or a sale. The opener sets idOS or idVenda before showing; FormShow then reads one
 * row and fills the three fields. Nothing is written back, and the modal result only tells how the
 * window was closed.
 */
#include "service_orders/screens/dialogos/ufrmExibeSolicitacao.h"

#include "core/ScreenRegistry.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "platform/db/Query.h"
#include "service_orders/screens/ordem/ControlesOS.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

EXQ_REGISTER_SCREEN(TfrmExibeSolicitacao)

TfrmExibeSolicitacao::TfrmExibeSolicitacao(QWidget* parent) : TfrmSimples(parent)
{
    using namespace exq::service_orders::controles;
    setWindowTitle(QStringLiteral("Solicitação De Exclusão"));
    EdtDtOS = Edit(this, "EdtDtOS", 0, true);
    edtAtendente = Edit(this, "edtAtendente", 0, true);
    edtIndeferir = nomeado(new QPlainTextEdit(this), "edtIndeferir");
    edtIndeferir->setReadOnly(true);
    btnFechar = Botao(this, "btnFechar", QStringLiteral("Fechar"));
    auto* layout = new QVBoxLayout(this);
    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Data do Atendimento"), EdtDtOS);
    campos->addRow(QStringLiteral("Atendente"), edtAtendente);
    campos->addRow(QStringLiteral("Motivo Indeferimento"), edtIndeferir);
    layout->addLayout(campos);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnFechar);
    layout->addLayout(botoes);
    connect(btnFechar, &QPushButton::clicked, this, [this] { setModalResult(mrOk); });
}

// idOS wins when both keys are set. With neither set, or with no request found, the method returns
// early and leaves the fields as they were.
void TfrmExibeSolicitacao::FormShow()
{
    // The most recent request of the order, else of the sale.
    QString sql;
    int chave = 0;
    if (idOS > 0) {
        // The highest idSolicitacao counts as the latest, whatever its dates say. The LEFT JOIN
        // keeps a request that has no matching attendant, which then shows without a name.
        sql = QStringLiteral("SELECT S.dtAtendida, S.dsAtendimento, P.nmPessoa FROM funSolicitacao S "
                             "LEFT JOIN tbgPessoa P ON P.idPessoa = S.idUsuarioAtende "
                             "WHERE S.idOS = :chave ORDER BY S.idSolicitacao DESC LIMIT 1");
        chave = idOS;
    } else if (idVenda > 0) {
        sql = QStringLiteral("SELECT S.dtAtendida, S.dsAtendimento, P.nmPessoa FROM funSolicitacaoVenda S "
                             "LEFT JOIN tbgPessoa P ON P.idPessoa = S.idUsuarioAtende "
                             "WHERE S.idVenda = :chave ORDER BY S.idSolicitacaoVenda DESC LIMIT 1");
        chave = idVenda;
    } else {
        return;
    }
    // Both statements return the same column names and take the same :chave parameter, so the
    // reading below serves either one. A change to one SELECT must be made in the other too.
    exq::db::Query q(DM->ADOConnection1, sql, {{QStringLiteral(":chave"), chave}});
    if (!q.next())
        return;
    // An invalid date gives an empty field.
    const QDateTime quando = q.dateTime(QStringLiteral("dtAtendida"));
    EdtDtOS->setText(quando.isValid() ? quando.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    edtAtendente->setText(q.text(QStringLiteral("nmPessoa")).trimmed());
    edtIndeferir->setPlainText(q.text(QStringLiteral("dsAtendimento")).trimmed());
}

bool TfrmExibeSolicitacao::FormKeyDown(QKeyEvent* event)
{
    // Escape ends with mrCancel, while the Fechar button ends with mrOk.
    if (event->key() == Qt::Key_Escape) {
        setModalResult(mrCancel);
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}
