#include "reports_finance/screens/ufrmImpCaixaAnaliticoOS.h"

#include "core/ScreenRegistry.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/report/Report.h"

EXQ_REGISTER_SCREEN(TfrmImpCaixaAnaliticoOS)

TfrmImpCaixaAnaliticoOS::TfrmImpCaixaAnaliticoOS(QWidget* parent)
    : TelaPagamentos({"TODAS AS FILIAIS ADMNISTRATIVAS", ""}, parent)
{
    setObjectName(QStringLiteral("frmImpCaixaAnaliticoOS"));
    setWindowTitle(QStringLiteral("Caixa Analítico OS/Venda"));
}

QList<TfrmImpCaixaAnaliticoOS::Consulta> TfrmImpCaixaAnaliticoOS::MontaConsultas()
{
    return {{QStringLiteral("frxDBDataset1"), QString(), exq::reports_finance::ConsultaCaixaAnalitico(Filtros())}};
}

void TfrmImpCaixaAnaliticoOS::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    relatorio.setVariable(QStringLiteral("Coordenador"), Report::quoted(CmbCoordenador->currentText()));
    relatorio.setVariable(QStringLiteral("Filial"), Report::quoted(cmbFilial->currentText()));
    relatorio.setVariable(QStringLiteral("Empresa"), Report::quoted(CmbEmpresa->currentText()));
    relatorio.setVariable(QStringLiteral("Regional"), Report::quoted(CmbRegional->currentText()));
    relatorio.setVariable(QStringLiteral("Periodo"), Report::quoted(QStringLiteral("De:  ") + edtDtIni->Texto() +
                                                                    QStringLiteral("   até   ") + edtDtFim->Texto()));
}

QList<exq::report::ExportFormat> TfrmImpCaixaAnaliticoOS::FormatosDeExportacao() const
{
    return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Rtf, exq::report::ExportFormat::Jpeg};
}

exq::report::ExportSettings TfrmImpCaixaAnaliticoOS::ConfiguracaoDeExportacao() const
{
    exq::report::ExportSettings s;
    s.pdfCreator = QStringLiteral("Exequorio");
    s.rtfCreator = QStringLiteral("Exequorio");
    return s;
}
