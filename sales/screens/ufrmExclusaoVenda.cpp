/*
 * Lists the requests to delete a sale and supplies the sale-specific parts of the general request
 * screen it derives from. MontaQry builds the query for the list, for a search or for one request;
 * SetVisible names the columns and SetFields copies the current row into the form. SetFields also
 * sets idVenda, which Chaves later hands over with the parameter names for the answer, so a row
 * has to be loaded before a request is answered.
 */
#include "sales/screens/ufrmExclusaoVenda.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/uDM.h"
#include "platform/db/FoldedSearch.h"
#include "platform/db/Procedures.h"
#include "sales/ListaVendas.h"
#include "sales/Public.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

EXQ_REGISTER_SCREEN(TfrmExclusaoVenda)

namespace {

// The values are positions in cmbLocalizaPor and must follow the order in which the constructor
// adds its items; the empty item is Todas.
enum Busca { PorVenda = 0, PorComprador = 1, Todas = 2 };

QLineEdit* campo(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(true);
    return e;
}

} // namespace

// The captions go in grid row 0 and their boxes in row 1, one column per field. The page and the
// grid belong to the base class, whose constructor has already run here.
TfrmExclusaoVenda::TfrmExclusaoVenda(QWidget* parent) : TfrmExclusaoSolicitacao(parent)
{
    setWindowTitle(QStringLiteral("Exclusão de Venda de Componentes"));
    setProcedimentos(QString(), QString(), QString::fromLatin1(exq::sales::kSP_Deleta_VendaComponente));
    cmbLocalizaPor->addItems({QStringLiteral("Venda"), QStringLiteral("Comprador"), QString()});
    edtCdVenda = campo(tbsDados, "edtCdVenda");
    edtNmComprador = campo(tbsDados, "edtNmComprador");
    EdtDtVenda = campo(tbsDados, "EdtDtVenda");
    CamposDoRegistro->addWidget(new QLabel(QStringLiteral("Nº da Venda"), tbsDados), 0, 0);
    CamposDoRegistro->addWidget(edtCdVenda, 1, 0);
    CamposDoRegistro->addWidget(new QLabel(QStringLiteral("Comprador"), tbsDados), 0, 1);
    CamposDoRegistro->addWidget(edtNmComprador, 1, 1);
    CamposDoRegistro->addWidget(new QLabel(QStringLiteral("Dt. Venda"), tbsDados), 0, 2);
    CamposDoRegistro->addWidget(EdtDtVenda, 1, 2);
    CamposSomenteLeitura << edtCdVenda << edtNmComprador << EdtDtVenda;
}

// Puts the query together piece by piece, binding each value beside the condition that uses it.
// The filters add up: a search still leaves out answered requests unless chkTodas is ticked, and
// PreencherCampos narrows the result to the request in ChaveID.
void TfrmExclusaoVenda::MontaQry(bool PreencherCampos)
{
    QRY->Clear();
    QRY->Add(QStringLiteral("SELECT S.idSolicitacaoVenda, S.idVenda, V.cdVenda, S.dtSolicitacao, V.dtVenda,"
                            " PC.nmPessoa, S.idStatus, S.dsAtendimento, S.dsMotivo, PS.nmPessoa AS Solicitante,"
                            " ST.nmStatus"));
    // A granted request stays listed once its sale is gone.
    QRY->Add(QStringLiteral("FROM funSolicitacaoVenda S"));
    // When the sale no longer exists, its number, date and buyer come back null. Such a request
    // appears in the plain list but cannot be found by sale number or buyer, since those
    // conditions test the null columns.
    QRY->Add(QStringLiteral("LEFT JOIN funVenda V ON V.idVenda = S.idVenda"));
    QRY->Add(QStringLiteral("LEFT JOIN tbgPessoa PC ON PC.idPessoa = V.idPessoa"));
    QRY->Add(QStringLiteral("LEFT JOIN tbgPessoa PS ON PS.idPessoa = S.idUsuarioSolicitacao"));
    QRY->Add(QStringLiteral("LEFT JOIN funStatusSolicitacao ST ON ST.idStatus = S.idStatus"));
    // Always true, so each optional condition can be added with a leading AND whether or not
    // another precedes it.
    QRY->Add(QStringLiteral("WHERE 1 = 1"));
    if (!chkTodas->isChecked())
        QRY->Add(QStringLiteral("AND S.dtAtendida IS NULL"));
    if (PreencherCampos) {
        QRY->Add(QStringLiteral("AND S.idSolicitacaoVenda = :chave"));
        QRY->Bind(QStringLiteral(":chave"), ChaveID);
    }
    if (Op == TOperacao::l) {
        const QString texto = EdtTextoLocaliza->text().trimmed();
        switch (cmbLocalizaPor->currentIndex()) {
        case PorVenda:
            QRY->Add(QStringLiteral("AND V.cdVenda = :codigo"));
            // A text without a number would be bound as 0; BtnLocalizaClick stops that case before
            // the search.
            QRY->Bind(QStringLiteral(":codigo"), exq::sales::NumeroDigitado(texto).toLongLong());
            break;
        case PorComprador:
            // Matches the beginning of the buyer's name through the folded form of the column.
            QRY->AddCondition(exq::db::FoldedSearch::startsWith(
                DM->ADOConnection1,
                exq::db::FoldedSearch::folded(QStringLiteral("tbgPessoa"), QStringLiteral("nmPessoa"),
                                              QStringLiteral("PC")),
                QStringLiteral(":comprador"), texto));
            break;
        default:
            break;
        }
    }
    // The request key breaks ties between equal dates, which keeps the order, and so the rows kept
    // by a line limit, the same from one reading to the next.
    QRY->Add(QStringLiteral("ORDER BY S.dtSolicitacao, S.idSolicitacaoVenda"));
    QRY->Limitar(Op == TOperacao::l ? 0 : kLinhasDaLista);
}

// Handles two cases itself, a sale search without a number and the empty option, and leaves the
// others to the base class.
void TfrmExclusaoVenda::BtnLocalizaClick()
{
    const int busca = cmbLocalizaPor->currentIndex();
    if (busca == PorVenda && exq::sales::NumeroDigitado(EdtTextoLocaliza->text()).isEmpty()) {
        Local->MSG_OK(QString::fromUtf8(exq::sales::kInformeNumero), false);
        EdtTextoLocaliza->setFocus();
        return;
    }
    if (busca == Todas) {
        // The empty option lists every request, without a text.
        Op = TOperacao::l;
        // Op has to be l while the list is reopened, so that MontaQry takes its search branch,
        // where Todas adds no condition and the usual line limit is not passed. It goes back to b
        // straight afterwards, or later readings would still be treated as searches.
        ReabreLista(false);
        Op = TOperacao::b;
        MostraQuantidade();
        SetVisible();
        return;
    }
    TfrmExclusaoSolicitacao::BtnLocalizaClick();
}

// The sale's own columns are added ahead of those common to all requests. The field names must
// match the ones selected in MontaQry.
void TfrmExclusaoVenda::SetVisible()
{
    Local->AdicionaColuna(QStringLiteral("cdVenda"), QStringLiteral("Venda"), 80, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("dtVenda"), QStringLiteral("Dt. Venda"), 100, dbg, TDateTimeColumn);
    AdicionaColunasDaSolicitacao();
}

// With no open query or no row it returns early, and ChaveID, idVenda and the boxes keep their
// earlier content.
void TfrmExclusaoVenda::SetFields()
{
    if (!QRY->Active() || QRY->IsEmpty())
        return;
    ChaveID = QRY->FieldByName(QStringLiteral("idSolicitacaoVenda")).toInt();
    // Selected from the request and not from funVenda, so it does not depend on the join finding
    // the sale.
    idVenda = QRY->FieldByName(QStringLiteral("idVenda")).toLongLong();
    edtCdVenda->setText(QRY->FieldByName(QStringLiteral("cdVenda")).toString().trimmed());
    edtNmComprador->setText(QRY->FieldByName(QStringLiteral("nmPessoa")).toString().trimmed());
    EdtDtVenda->setText(DataDaLinha(QStringLiteral("dtVenda")));
    MostraSolicitacao();
}

// Pairs the sale key kept by SetFields with its parameter name, then names the parameters for the
// request and the user. The order follows the members of ChavesDaResposta.
TfrmExclusaoSolicitacao::ChavesDaResposta TfrmExclusaoVenda::Chaves() const
{
    return {QStringLiteral("@idVenda"), idVenda, QStringLiteral("@idSolicitacaoVenda"), QStringLiteral("@idUsuario")};
}

QString TfrmExclusaoVenda::RespostaDeferida() const
{
    return QString::fromLatin1(exq::sales::kVendaRemovida);
}

QString TfrmExclusaoVenda::MensagemIndeferida() const
{
    return QStringLiteral("Solicitação Indeferida com sucesso!");
}

QString TfrmExclusaoVenda::MensagemDeferida() const
{
    return QStringLiteral("Venda Excluída Com Sucesso!");
}
