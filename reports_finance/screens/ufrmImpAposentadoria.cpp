#include "reports_finance/screens/ufrmImpAposentadoria.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Report.h"
#include "service_orders/Public.h"

#include <QCheckBox>
#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpAposentadoria)

TfrmImpAposentadoria::TfrmImpAposentadoria(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpAposentadoria"));
    setWindowTitle(QStringLiteral("Relatório por Tipo de Aposentadoria"));
    exq::reports::FormularioDeFiltros filtros(this);
    filtros
        .periodo(EdtDtIni, "EdtDtIni", QStringLiteral("OS do dia:"), EdtDtFim, "EdtDtFim", QStringLiteral("Até o dia:"))
        .lista(cbbFilial, "cbbFilial", QStringLiteral("Filial:"), QStringLiteral("-- TODAS AS FILIAIS --"), 300)
        .lista(cbbAposentadoria, "cbbAposentadoria", QStringLiteral("Tipo de Aposentadoria:"),
               QStringLiteral("-- TODOS OS TIPOS --"), 0);
    chkFiltroTelefone = new QCheckBox(QStringLiteral("Somente Com Telefone Cadastrados"), this);
    chkFiltroTelefone->setObjectName(QStringLiteral("chkFiltroTelefone"));
    filtros.inteiro(chkFiltroTelefone).botao(btnVisualizar, "btnVisualizar", QStringLiteral("&Visualizar")).Monta();

    // Both dates demanded, refused with the information icon.
    DefineDatas(EdtDtIni, EdtDtFim, {exq::reports::LinhaDeDatas::B, false, true});
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
}

void TfrmImpAposentadoria::PrimeiraExibicao()
{
    // The server's month.
    const QDate hoje = Local->dtServidor.date();
    const QDate primeiro(hoje.year(), hoje.month(), 1);
    EdtDtIni->setTexto(primeiro.toString(QStringLiteral("dd/MM/yyyy")));
    EdtDtFim->setTexto(primeiro.addMonths(1).addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
    EdtDtIni->setFocus();
    cbbFilial->Preenche(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial ORDER BY nmFilial"), {},
                        QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
    cbbAposentadoria->Preenche(
        QStringLiteral("SELECT idTipoAposentadoria, nmTipoAposentadoria FROM "
                       "tbgTipoAposentadoria WHERE flDesativado = 0 ORDER BY nmTipoAposentadoria"),
        {}, QStringLiteral("idTipoAposentadoria"), QStringLiteral("nmTipoAposentadoria"));
}

void TfrmImpAposentadoria::btnVisualizarClick()
{
    Visualizar();
}

exq::reports::ComandoSql TfrmImpAposentadoria::MontaRelatorio() const
{
    exq::reports::ReportFilter filtro;
    filtro
        .periodo(QStringLiteral("O.dtOS"), DataInicial(), DataFinal())
        // The requester's phones: the deceased's own do not matter.
        .se(chkFiltroTelefone->isChecked(),
            {QStringLiteral("(COALESCE(PS.cdTelefones, '') <> '' OR COALESCE(PS.cdFoneSMS, '') <> '')"), {}})
        .escolha(QStringLiteral("F.idFilial"), cbbFilial->ChaveOuZero())
        .escolha(QStringLiteral("P.idTipoAposentadoria"), cbbAposentadoria->ChaveOuZero());
    // A deceased without a retirement type is never listed; an order without contract is.
    return filtro.comando(
        QStringLiteral("SELECT F.nmFilial, O.cdOS, fnFormataData(O.dtOS, 'dd/MM/yyyy') AS dtOS, C.cdContrato, "
                       "PP.nmPessoa,\n"
                       "       COALESCE(PP.cdTelefones, '') || '   ' || COALESCE(PP.cdFoneSMS, '') AS Contato,\n"
                       "       TA.nmTipoAposentadoria, PS.nmPessoa AS solicitante,\n"
                       "       COALESCE(PS.cdTelefones, '') || '   ' || COALESCE(PS.cdFoneSMS, '') AS ContatoSolic\n"
                       "FROM ") +
            QLatin1String(exq::service_orders::kFunOS) +
            QStringLiteral(" O\n"
                           "JOIN tbgPessoaFisica P ON O.idPessoaFalecida = P.idPessoa\n"
                           "JOIN tbgPessoa PP ON P.idPessoa = PP.idPessoa\n"
                           "JOIN tbgTipoAposentadoria TA ON P.idTipoAposentadoria = TA.idTipoAposentadoria\n"
                           "LEFT JOIN cntContrato C ON O.idContrato = C.idContrato\n"
                           "JOIN tbgPessoa PS ON O.idPessoaSolicitante = PS.idPessoa\n"
                           "JOIN tbgFilial F ON O.idFilialDestino = F.idFilial\n"),
        QStringLiteral("ORDER BY F.nmFilial, O.dtOS, O.cdOS\n"));
}

QList<TfrmImpAposentadoria::Consulta> TfrmImpAposentadoria::MontaConsultas()
{
    return {{QStringLiteral("Relatorio"), QStringLiteral("DPVAT_AposentadoriaPorMorte.sql"), MontaRelatorio()}};
}

void TfrmImpAposentadoria::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    relatorio.setVariable(QStringLiteral("Filial"),
                          Report::quoted(QStringLiteral("Filial: ") + cbbFilial->currentText()));
    relatorio.setVariable(QStringLiteral("Tipo"),
                          Report::quoted(QStringLiteral("Aposentadoria: ") + cbbAposentadoria->currentText()));
    relatorio.setVariable(QStringLiteral("Periodo"),
                          Report::quoted(TextoPeriodo(EdtDtIni->Texto(), EdtDtFim->Texto())));
}

QList<exq::report::ExportFormat> TfrmImpAposentadoria::FormatosDeExportacao() const
{
    return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Rtf, exq::report::ExportFormat::Xlsx};
}
