/*
 * Lets the user find a sale and previews its printed form, reusing the search dialog's grid and
 * controls. MontaBusca replaces the base search with this screen's own items, and Localiza in the
 * base class runs it. BtnOKClick takes the listed row, prepares both parameter sets with
 * MontaQryPrincipal and MontaQryParcelas, then calls Visualizar. Code that previews without the
 * list must keep that order, because Visualizar uses whatever sale was prepared last.
 */
#include "sales/screens/ufrmImpFichaDeVenda.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/QueryLista.h"
#include "core/frames/ReportScreen.h"
#include "core/uDM.h"
#include "platform/report/Report.h"
#include "sales/FichaDeVenda.h"
#include "sales/ImpressaoParcelasVenda.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <exception>

EXQ_REGISTER_SCREEN(TfrmImpFichaDeVenda)

TfrmImpFichaDeVenda::TfrmImpFichaDeVenda(QWidget* parent) : TfrmLocalizaVenda(parent)
{
    setWindowTitle(QStringLiteral("Imprimir Ficha de Venda"));
    // Undoes the stay-on-top flag set by the base constructor.
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    // The base items give way to this screen's. Their order must follow the Item enum, since
    // MontaBusca switches on the index; the final blank one is Todas.
    cmbLocalizaPor->clear();
    cmbLocalizaPor->addItems({QStringLiteral("Nº da Venda"), QStringLiteral("Nº da OS"),
                              QStringLiteral("CPF do Cliente"), QStringLiteral("Nome do Cliente"),
                              QStringLiteral("Nome do Falecido"), QStringLiteral("Data da Venda"), QString()});
    cmbLocalizaPor->setCurrentIndex(NumeroVenda);
    BtnOK->setText(QStringLiteral("Visualizar"));
    // A screen of its own: "Cancelar" closes it.
    disconnect(BtnCancelar, nullptr, this, nullptr);
    // The base connection, which ends the dialog with mrCancel, had to go first, or one click
    // would run both.
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { Close(); });
}

exq::sales::ListaVendasMontada TfrmImpFichaDeVenda::MontaBusca()
{
    using exq::sales::LocalizaVendaPor;
    exq::sales::CriteriosListaVendas c;
    c.texto = EdtTextoLocaliza->text();
    c.limite = TQueryLista::LimiteMaximo;
    c.buscando = true;
    switch (cmbLocalizaPor->currentIndex()) {
    case NumeroVenda:
        c.localizaPor = LocalizaVendaPor::CodigoVenda;
        break;
    case NumeroOS:
        c.localizaPor = LocalizaVendaPor::NumeroOS;
        break;
    case CpfCliente:
        c.localizaPor = LocalizaVendaPor::CpfCliente;
        break;
    case NomeCliente:
        c.localizaPor = LocalizaVendaPor::NomeComprador;
        break;
    case NomeFalecido:
        c.localizaPor = LocalizaVendaPor::NomeFalecido;
        break;
    case DataVenda:
        c.localizaPor = LocalizaVendaPor::DataVenda;
        break;
    // Reached by the blank item and by a combo with nothing selected.
    default:
        c.buscando = false;
        break;
    }
    // A client's name reads its page as the sale list does: a common one by the walk.
    exq::sales::EscolhePaginaDoNome(DM->ADOConnection1, c);
    // Only an accepted search has its first line, the SELECT list, replaced. Localiza hides column
    // 0 and titles columns 1 to 4 by position, and BtnOKClick reads idVenda by name, so the
    // replacement must keep these five columns in this order.
    exq::sales::ListaVendasMontada busca = exq::sales::MontaListaVendas(DM->ADOConnection1, c);
    // The columns of "Localizar Venda"'s grid over the page's keys.
    if (busca.recusa.isEmpty())
        busca.linhas[0] = QStringLiteral("SELECT V.idVenda, V.cdVenda, V.dtVenda, O.cdOS, P.nmPessoa");
    return busca;
}

void TfrmImpFichaDeVenda::MontaQryPrincipal(qint64 idVenda)
{
    // Only the parameter is kept here; the report runs the query itself when Visualizar binds it.
    principal_ = {{QStringLiteral(":idVenda"), idVenda}};
    cdVenda_ = exq::sales::NumeroDaVenda(DM->ADOConnection1, idVenda);
}

void TfrmImpFichaDeVenda::MontaQryParcelas(qint64 idVenda)
{
    parcelas_ = {{QStringLiteral(":idVenda"), idVenda}};
}

void TfrmImpFichaDeVenda::Visualizar()
{
    // Any std::exception from loading, binding or previewing ends in one message instead of
    // leaving the click handler.
    try {
        exq::report::Report relatorio;
        relatorio.load(QString::fromLatin1(exq::sales::kModeloFichaDeVenda), exq::report::MissingTemplate::Error);
        relatorio.setRecordNumber(cdVenda_);
        relatorio.bindQuery(QStringLiteral("Principal"), DM->ADOConnection1, exq::sales::SqlFichaPrincipal(),
                            principal_);
        relatorio.bindQuery(QStringLiteral("Parcelas"), DM->ADOConnection1, exq::sales::SqlFichaParcelas(), parcelas_);
        // Comes before the Usuario assignment, so that the blank is the last value given to that
        // variable.
        exq::reports::ReportScreen::DefineVariaveisComuns(relatorio);
        // The form names no user.
        relatorio.setVariable(QStringLiteral("Usuario"), exq::report::Report::quoted(QString()));
        // When the sale screen uses this object unshown, the preview is given the parent widget
        // instead of an invisible one.
        relatorio.showPreview(isVisible() ? this : parentWidget());
    } catch (const std::exception& e) {
        Local->MSG_OK(QStringLiteral("Erro ao imprimir a ficha de venda: \n\n") + QString::fromUtf8(e.what()), true);
    }
}

void TfrmImpFichaDeVenda::BtnOKClick()
{
    // Without a listed sale there is nothing to show.
    const int linha = dbg->currentIndex().isValid() ? dbg->currentIndex().row() : 0;
    // With no current cell, linha is 0 and the first listed sale is previewed. The last test
    // rejects a row number beyond the rows now loaded.
    if (!qry->Active() || qry->IsEmpty() || linha >= qry->rowCount())
        return;
    const qint64 idVenda = qry->value(linha, QStringLiteral("idVenda")).toLongLong();
    MontaQryPrincipal(idVenda);
    MontaQryParcelas(idVenda);
    Visualizar();
}

void TfrmImpFichaDeVenda::dbgEscolhe()
{
    // A choice of row prints nothing on this screen: "Visualizar" does.
}

bool TfrmImpFichaDeVenda::FormKeyDown(QKeyEvent* event)
{
    // Closes the screen where the base class would set mrCancel. Other keys go on to the base,
    // where Enter in the grid reaches the empty dbgEscolhe and so does nothing.
    if (event->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    return TfrmLocalizaVenda::FormKeyDown(event);
}
