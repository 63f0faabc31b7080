// The export formats each report screen of the order and financial reports offers in its
// preview, read from every screen the menu opens from those two modules against the table of
// the formats each screen is meant to offer (PDF and RTF unless it says otherwise).
#include "core/ScreenRegistry.h"
#include "core/frames/ReportScreen.h"
#include "shell/menu/TabelaMenu.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"

#include <QHash>
#include <QSet>
#include <memory>

namespace {

using exq::report::ExportFormat;
using Formatos = QSet<ExportFormat>;

// The default: a screen missing from formatosEsperados is held to this set.
const Formatos kPdfRtf{ExportFormat::Pdf, ExportFormat::Rtf};
const Formatos kPdfRtfXls{ExportFormat::Pdf, ExportFormat::Rtf, ExportFormat::Xlsx};
const Formatos kPdfXls{ExportFormat::Pdf, ExportFormat::Xlsx};
const Formatos kPdfRtfJpeg{ExportFormat::Pdf, ExportFormat::Rtf, ExportFormat::Jpeg};

// The screens that offer other than PDF and RTF.
QHash<QString, Formatos> formatosEsperados()
{
    QHash<QString, Formatos> t;
    // Names must match ItemDoMenu::Classe() letter for letter. A misspelt one fails twice: the
    // real screen is compared with kPdfRtf, and the wrong name is never read.
    for (const char* tela : {"TfrmImpSolicitacaoExclusoes",
                             "TfrmImpComponentesOS",
                             "TfrmImpVeiculosOS",
                             "TfrmImpPendenciasOS",
                             "TfrmImpEmpresasParceiras",
                             "TfrmImpInadimplenciaAnalitico",
                             "TfrmImpInadimplenciaSintetico",
                             "TfrmImpInadimplenciaPosServico",
                             "TfrmImpSinteticoDasOS",
                             "TfrmImprValoresOS",
                             "TfrmImpOSTesourariaAuditoria",
                             "TfrmImpAposentadoria",
                             "TfrmImpListaClienteAposentadoriaIdade",
                             "TfrmImpServicoDpvat",
                             "TfrmImpTicketMedio",
                             "TfrmImpCustosTerceiros",
                             "TfrmImpPosServicoSintetico",
                             "TfrmImpClienteSolicitante",
                             "TfrmImpAssistenciasTerceirizadas",
                             "TfrmImpSubComponenteOS"})
        t.insert(QString::fromLatin1(tela), kPdfRtfXls);
    for (const char* tela :
         {"TfrmImpContabilOS", "TfrmImpMonitoramentoOS", "TfrmImpMonitoramentoLancamentoOS",
          "TfrmImpHistoricoContingencia", "TfrmImpOSVendaCerimonial", "TfrmImpPagamentosAvista", "TfrmImpRateios"})
        t.insert(QString::fromLatin1(tela), kPdfXls);
    for (const char* tela : {"TfrmImpFalecidosServicoPrestado", "TfrmImpCaixaAnaliticoOS", "TfrmImpAnaliticoDasOS",
                             "TfrmImpRateioCovasTumulos", "TfrmImpInadimplencia", "TfrmImpHistoricoCobrancaOS"})
        t.insert(QString::fromLatin1(tela), kPdfRtfJpeg);
    t.insert(QStringLiteral("TfrmImpAssessoriaRarez"), Formatos{ExportFormat::Pdf});
    // An empty set isn't the same as no entry: without this line value() would fall back to PDF
    // and RTF.
    t.insert(QStringLiteral("TfrmObservacoesOS"), Formatos{});
    return t;
}

class FormatosDeExportacao : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        if (IsSkipped())
            return;
        exq::test::EntraComoPrimeiroAdministrador(db());
    }
};

TEST_P(FormatosDeExportacao, EachReportScreenOffersTheFormatsItsTableNames)
{
    const QHash<QString, Formatos> esperados = formatosEsperados();
    // Does two jobs: it keeps a report class that several menu items open from being built again,
    // and it shows at the end which table names were met.
    QSet<QString> lidas;
    for (const exq::menu::ItemDoMenu& item : exq::menu::Tabela()) {
        const QString area = QString::fromLatin1(item.area);
        const QString classe = item.Classe();
        // The registry is asked before create, so an item whose class isn't registered is passed
        // over rather than built.
        if ((area != u"reports_orders" && area != u"reports_finance") || classe.isEmpty() ||
            !ScreenRegistry::contains(classe) || lidas.contains(classe))
            continue;
        // The screen is built but not shown, and unique_ptr destroys it at the end of the round,
        // so relatorio must not outlive tela.
        std::unique_ptr<TfrmSimples> tela(ScreenRegistry::create(classe));
        const auto* relatorio = dynamic_cast<const exq::reports::ReportScreen*>(tela.get());
        if (!relatorio)
            continue;
        // Recorded only after the cast succeeds, so a table name whose screen is no longer a
        // ReportScreen fails the closing check too.
        lidas.insert(classe);
        const QList<ExportFormat> oferecidos = relatorio->FormatosOferecidos();
        // Compared as sets, so the order of the list doesn't matter. For TfrmImpRateios the
        // expected set is PDF and XLSX; for a class without an entry, PDF and RTF. EXPECT lets the
        // loop go on, so one run names every screen that differs.
        EXPECT_EQ(Formatos(oferecidos.cbegin(), oferecidos.cend()), esperados.value(classe, kPdfRtf))
            << classe.toStdString();
    }
    // The table names screens the menu opens; a name no longer read is a stale line.
    for (auto it = esperados.cbegin(); it != esperados.cend(); ++it) {
        // Left out of the must-be-read check, though its empty set still applies if the loop meets
        // it.
        if (it.key() != u"TfrmObservacoesOS") {
            EXPECT_TRUE(lidas.contains(it.key())) << it.key().toStdString();
        }
    }
}

EXQ_INSTANTIATE_DB_TEST(FormatosDeExportacao);

} // namespace
