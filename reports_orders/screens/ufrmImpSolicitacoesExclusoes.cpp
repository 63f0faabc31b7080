/*
 * Prints the requests to delete an order that were made in a period, optionally of a single
 * status, with the answer each one received. The button starts the run of the base class, which
 * works through the overrides here: the filters are collected, the statement is built from them
 * and the report gets its period and status texts. The status travels from the combo to the
 * statement through one member, where 0 stands for no status chosen.
 */
#include "reports_orders/screens/ufrmImpSolicitacoesExclusoes.h"

#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Report.h"
#include "supervision/Public.h"

#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpSolicitacaoExclusoes)

TfrmImpSolicitacaoExclusoes::TfrmImpSolicitacaoExclusoes(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpSolicitacaoExclusoes"));
    setWindowTitle(QStringLiteral("Solicitações de Exclusões"));

    // The form builder creates the fields and stores them in the members it is given. The members
    // have no value before this chain, so the date setup and the connection below have to come
    // after it.
    exq::reports::FormularioDeFiltros(this)
        .titulo(QStringLiteral("Solicitações Feita no Período:"))
        .periodo(edtDtIni, "edtDtIni", QStringLiteral("Do Dia"), edtDtFim, "edtDtFim", QStringLiteral("Ao Dia"))
        .lista(cbbStatus, "cbbStatus", QStringLiteral("Status:"), QStringLiteral("-- TODOS OS STATUS --"), 220)
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("Visualizar"))
        .Monta();

    DefineDatas(edtDtIni, edtDtFim, {exq::reports::LinhaDeDatas::C});
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
}

void TfrmImpSolicitacaoExclusoes::PrimeiraExibicao()
{
    // The dates start empty.
    cbbStatus->Preenche(QStringLiteral("SELECT idStatus, nmStatus FROM funStatusSolicitacao ORDER BY nmStatus"), {},
                        QStringLiteral("idStatus"), QStringLiteral("nmStatus"));
    edtDtIni->setFocus();
}

void TfrmImpSolicitacaoExclusoes::btnVisualizarClick()
{
    Visualizar();
}

void TfrmImpSolicitacaoExclusoes::ColetaFiltros()
{
    // The entry for all statuses has a null key, which becomes 0 here; a chosen status keeps its
    // own key.
    const QVariant chave = cbbStatus->Chave();
    status_ = exq::db::isNull(chave) ? 0 : chave.toInt();
}

exq::reports::ComandoSql TfrmImpSolicitacaoExclusoes::MontaRelatorio() const
{
    // A request not answered yet shows its answer's date, text and author empty. The request
    // stays when the order it asked to delete is gone: nothing of the order is read.
    exq::reports::ReportFilter filtro;
    filtro.periodo(QStringLiteral("S.dtSolicitacao"), DataInicial(), DataFinal())
        .escolha(QStringLiteral("S.idStatus"), status_);
    // The person who answers is joined with LEFT JOIN, since a request still waiting has none and
    // would otherwise vanish from the report. The person who asked and the status are inner joins,
    // so a request needs both to be listed. The order's number comes from the request itself. Rows
    // go by order, then by date, and the request's key settles equal dates.
    return filtro.comando(
        QStringLiteral("SELECT S.idSolicitacao, S.idOS, S.dtSolicitacao, S.dsMotivo,"
                       " PS.nmPessoa AS Solicitante,\n"
                       "       COALESCE(fnFormataData(S.dtAtendida, 'dd/MM/yyyy'), '') AS dtAtendida,\n"
                       "       COALESCE(S.dsAtendimento, '') AS dsAtendimento,"
                       " COALESCE(PA.nmPessoa, '') AS Atendente, SS.nmStatus\n"
                       "FROM ") +
            QLatin1String(exq::supervision::kFunSolicitacao) +
            QStringLiteral(" S\n"
                           "LEFT JOIN tbgPessoa PA ON S.idUsuarioAtende = PA.idPessoa\n"
                           "JOIN tbgPessoa PS ON S.idUsuarioSolicitacao = PS.idPessoa\n"
                           "JOIN funStatusSolicitacao SS ON S.idStatus = SS.idStatus\n"),
        QStringLiteral("ORDER BY S.idOS, S.dtSolicitacao, S.idSolicitacao\n"));
}

QList<TfrmImpSolicitacaoExclusoes::Consulta> TfrmImpSolicitacaoExclusoes::MontaConsultas()
{
    return {{QStringLiteral("Solicitacao"), QStringLiteral("Solicitações de Exclusões - MontaRelatorio.sql"),
             MontaRelatorio()}};
}

void TfrmImpSolicitacaoExclusoes::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    const QString formato = QStringLiteral("dd/MM/yyyy");
    relatorio.setVariable(QStringLiteral("Periodo"),
                          Report::quoted(TextoPeriodo(DataInicial().toString(formato), DataFinal().toString(formato))));
    relatorio.setVariable(QStringLiteral("Status"),
                          Report::quoted(QStringLiteral("Status: ") + cbbStatus->currentText()));
}

QList<exq::report::ExportFormat> TfrmImpSolicitacaoExclusoes::FormatosDeExportacao() const
{
    return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Rtf, exq::report::ExportFormat::Xlsx};
}
