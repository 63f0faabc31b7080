/*
 * Adds a number of days to the filters inherited from TelaPagamentos and reports payments by them.
 * The constructor places the extra field in the base screen's extras_ row; a run passes its value
 * to ConsultaPagamentosAVista beside the inherited Filtros. The captions are read from the
 * inherited widgets.
 */
#include "reports_finance/screens/ufrmImpPagamentosAvista.h"

#include "core/NumericEdits.h"
#include "core/ScreenRegistry.h"
#include "core/services/MaskedEdit.h"
#include "core/uDM.h"
#include "core/widgets/QueryCombo.h"
#include "platform/report/Report.h"

#include <QHBoxLayout>
#include <QLabel>

EXQ_REGISTER_SCREEN(TfrmImpPagamentosAvista)

TfrmImpPagamentosAvista::TfrmImpPagamentosAvista(QWidget* parent)
    : TelaPagamentos({"-- SEM FILTRO POR FILIAL ADM--", "-- ESCOLHA UM USUÁRIO --"}, parent)
{
    setObjectName(QStringLiteral("frmImpPagamentosAvista"));
    setWindowTitle(QStringLiteral("Pagamentos à Vista"));
    edtQtDias = new TIntegerEdt(this);
    edtQtDias->setObjectName(QStringLiteral("edtQtDias"));
    // A run with the field untouched passes 0 days to the query.
    edtQtDias->setValor(0);
    // The row reads "Acima de: 0 dias" at first. The stretch comes last to take the spare width,
    // which keeps the three widgets together.
    extras_->addWidget(new QLabel(QStringLiteral("Acima de:"), this));
    extras_->addWidget(edtQtDias);
    extras_->addWidget(new QLabel(QStringLiteral("dias"), this));
    extras_->addStretch();
}

QList<TfrmImpPagamentosAvista::Consulta> TfrmImpPagamentosAvista::MontaConsultas()
{
    // The connection's dialect goes along so that the statement can be worded for the engine in
    // use.
    return {
        {QStringLiteral("Relatorio"), QString(),
         exq::reports_finance::ConsultaPagamentosAVista(DM->ADOConnection1.dialect(), Filtros(), edtQtDias->Valor())}};
}

void TfrmImpPagamentosAvista::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    // Only the variable's name goes through Latin-1, so names must keep to it; the values are
    // already QString and keep their accents.
    const auto define = [&](const char* nome, const QString& valor) {
        relatorio.setVariable(QString::fromLatin1(nome), Report::quoted(valor));
    };
    define("Coordenador", QStringLiteral("Coordenador: ") + CmbCoordenador->currentText());
    define("Empresa", QStringLiteral("Empresa: ") + CmbEmpresa->currentText());
    define("Regional", QStringLiteral("Regional: ") + CmbRegional->currentText());
    define("Filial", QStringLiteral("Filial: ") + cmbFilial->currentText());
    // After the frame's value: the report reads the user filter's caption here.
    define("Usuario", QStringLiteral("Usuario: ") + cmbUsuario->currentText());
    define("Periodo", QStringLiteral("Período: De ") + edtDtIni->Texto() + QStringLiteral(" até ") + edtDtFim->Texto());
}

QList<exq::report::ExportFormat> TfrmImpPagamentosAvista::FormatosDeExportacao() const
{
    return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Xlsx};
}

exq::report::ExportSettings TfrmImpPagamentosAvista::ConfiguracaoDeExportacao() const
{
    // Settings not assigned here keep the values ExportSettings starts with.
    exq::report::ExportSettings s;
    s.pdfAuthor = QStringLiteral("Exequorio");
    s.pdfCreator = QStringLiteral("Exequorio");
    return s;
}
