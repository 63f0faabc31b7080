/*
 * Lists orders with the value of their instalments summed per payment method. The constructor
 * builds the form and the helper that works the regional and the two branch lists; the first
 * display sets the dates and then the lists. A click reaches Visualizar, and MontaConsultas passes
 * on the statement that MontaRelatorio builds. That statement takes its dates through the base
 * class and its keys through the helper, so both must be set up before it is asked for.
 */
#include "reports_finance/screens/ufrmImpOSTesourariaAuditoria.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "platform/report/Report.h"
#include "reports_finance/screens/RegionalEFiliais.h"

#include <QComboBox>
#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpOSTesourariaAuditoria)

TfrmImpOSTesourariaAuditoria::TfrmImpOSTesourariaAuditoria(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpOSTesourariaAuditoria"));
    setWindowTitle(QStringLiteral("Relatório de OS - Tesouraria / Auditoria"));

    exq::reports::FormularioDeFiltros(this)
        .periodoJunto(edtDtIni, "edtDtIni", QStringLiteral("Período de:"), edtDtFim, "edtDtFim", QStringLiteral("a"))
        .escolha(CmbRegional, "CmbRegional", QStringLiteral("Regional:"), 320)
        .escolha(cmbFilialP, "cmbFilialP", QStringLiteral("Filial Prestadora:"), 320)
        .escolha(cbbFilialR, "cbbFilialR", QStringLiteral("Filial Recebedora:"), 320)
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("Visualizar"))
        .Monta();

    // The class gives lugares no initial value, so it must be created before the first display or
    // a run uses it. It takes the three combos, which exist only after the form chain above.
    lugares = new exq::reports_finance::RegionalEFiliais(CmbRegional, cmbFilialP, cbbFilialR, true, this);
    DefineDatas(edtDtIni, edtDtFim, {exq::reports::LinhaDeDatas::B, false, true});
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
}

void TfrmImpOSTesourariaAuditoria::PrimeiraExibicao()
{
    DatasDeHoje();
    lugares->Monta();
}

void TfrmImpOSTesourariaAuditoria::btnVisualizarClick()
{
    Visualizar();
}

QString TfrmImpOSTesourariaAuditoria::TextoAguarde() const
{
    return QStringLiteral("Gerando relatório...\nAguarde...");
}

QList<exq::report::ExportFormat> TfrmImpOSTesourariaAuditoria::FormatosDeExportacao() const
{
    return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Rtf, exq::report::ExportFormat::Xlsx};
}

exq::reports::ComandoSql TfrmImpOSTesourariaAuditoria::MontaRelatorio() const
{
    // Each order's instalments not deleted, its agreements' included, per payment method.
    exq::reports::ReportFilter filtro;
    // The 0 is bound to the question mark, so instalments flagged as deleted stay out of the sums.
    // F is joined on O.idFilialCadastro, so the regional is that of the branch in that column; the
    // branch in idFilialDestino has no part in it.
    filtro.condicao({QStringLiteral("FA.flExcluida = ?"), {0}})
        .periodo(QStringLiteral("O.dtOS"), DataInicial(), DataFinal())
        .escolha(QStringLiteral("F.idRegional"), lugares->Regional())
        .escolha(QStringLiteral("O.idFilialCadastro"), lugares->Prestadora())
        .escolha(QStringLiteral("O.idFilialDestino"), lugares->Recebedora());
    // The conditions belong between the two texts, after the joins and before GROUP BY. All joins
    // are inner: an order without an instalment left, or whose payment method or user finds no
    // row, is not listed. An order with instalments of 100 and 50 in one method and 30 in another
    // gives two rows, 150 and 30. The cast fixes the type of the sum, since PostgreSQL returns
    // numeric for SUM over a bigint column; it also relies on whole values, as a fraction would
    // not survive it.
    return filtro.comando(QStringLiteral("SELECT F.nmFilial, O.cdOS, FP.nmFormaPagamento, CAST(SUM(FA.vlFatura) AS "
                                         "BIGINT) AS vlFatura, U.nmUsuario\n"
                                         "FROM funOS O\n"
                                         "JOIN tbgFilial F ON O.idFilialCadastro = F.idFilial\n"
                                         "JOIN vwFaturaComAcordoOS FA ON FA.idOS = O.idOS\n"
                                         "JOIN tbgFormaPagamento FP ON FA.idFormaPagamento = FP.idFormaPagamento\n"
                                         "JOIN vwUsuario U ON O.idUsuarioCadastro = U.idUsuario\n"),
                          QStringLiteral("GROUP BY F.nmFilial, O.cdOS, FP.nmFormaPagamento, U.nmUsuario\n"
                                         "ORDER BY F.nmFilial, O.cdOS, FP.nmFormaPagamento\n"));
}

QList<TfrmImpOSTesourariaAuditoria::Consulta> TfrmImpOSTesourariaAuditoria::MontaConsultas()
{
    return {{QStringLiteral("Lista"), QStringLiteral("Relatório de OS - Tesouraria - MontaQry.sql"), MontaRelatorio()}};
}

void TfrmImpOSTesourariaAuditoria::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    // The captions take the names on display, while the statement takes keys from lugares. Both
    // are read when they are asked for, with no copy kept in this class.
    relatorio.setVariable(QStringLiteral("FilialP"),
                          Report::quoted(QStringLiteral("Filial Prestadora: ") + cmbFilialP->currentText()));
    relatorio.setVariable(QStringLiteral("FilialR"),
                          Report::quoted(QStringLiteral("Filial Recebedora: ") + cbbFilialR->currentText()));
    relatorio.setVariable(QStringLiteral("Regional"),
                          Report::quoted(QStringLiteral("Regional: ") + CmbRegional->currentText()));
    relatorio.setVariable(QStringLiteral("Periodo"),
                          Report::quoted(QStringLiteral("Período De:  ") + edtDtIni->Texto() +
                                         QStringLiteral("   até   ") + edtDtFim->Texto()));
}
