#include "reports_finance/screens/ufrmImpVendaDeComponentes.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/CascataDeFiliais.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/report/Report.h"
#include "registries/Public.h"

#include <QComboBox>
#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpVendaDeComponentes)

namespace {

using exq::reports::ComandoSql;
using exq::reports::Condicao;
using exq::reports::ReportFilter;

// "Todos", "Em Aberto", "Pago".
const QList<Condicao> kStatus = {
    {},
    {QStringLiteral("F.dtPago IS NULL"), {}},
    {QStringLiteral("F.dtPago IS NOT NULL"), {}},
};

// Which instalments a statement joins to its sales: none, each sale's if it has any, or only
// sales with instalments (each sale once per instalment).
enum class Faturas { Nenhuma, SeHouver, Somente };

// The sale with its instalments as `faturas` says, their payment method, the buyer's city (only
// when `cidade`: a city is chosen) and the selling branch; `componentes` adds the sale's
// component lines.
QString origem(bool componentes, Faturas faturas, bool cidade)
{
    const QString juncao = faturas == Faturas::Somente ? QStringLiteral("JOIN") : QStringLiteral("LEFT JOIN");
    return QStringLiteral("FROM funVenda V\n") +
           (faturas != Faturas::Nenhuma
                ? QStringLiteral("%1 funFaturaVenda FV ON FV.idVenda = V.idVenda\n"
                                 "LEFT JOIN tbgFormaPagamento P ON P.idFormaPagamento = FV.idFormaPagamento\n"
                                 "%1 cntFatura F ON F.idFatura = FV.idFatura\n")
                      .arg(juncao)
                : QString()) +
           (componentes ? QStringLiteral("LEFT JOIN funComponenteVenda CV ON CV.idVenda = V.idVenda\n"
                                         "LEFT JOIN ") +
                              QLatin1String(exq::registries::kVwComponente) +
                              QStringLiteral(" C ON C.idComponente = CV.idComponente\n")
                        : QString()) +
           (cidade ? QStringLiteral("LEFT JOIN ") + QLatin1String(exq::registries::kVwEndereco) +
                         QStringLiteral(" E ON E.idLogradouro = V.idLogradouroReside\n"
                                        "LEFT JOIN tbgCidade CA ON CA.idCidade = E.idCidade\n")
                   : QString()) +
           QStringLiteral("JOIN tbgFilial FL ON FL.idFilial = V.idFilialVende\n");
}

} // namespace

TfrmImpVendaDeComponentes::TfrmImpVendaDeComponentes(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpVendaDeComponentes"));
    setWindowTitle(QStringLiteral("Venda de Componentes"));

    exq::reports::FormularioDeFiltros filtros(this);
    filtros
        .periodoEmGrupo(QStringLiteral("Informe o período:"), edtDtIni, "edtDtIni", QStringLiteral("Do Dia"), edtDtFim,
                        "edtDtFim", QStringLiteral("Ao Dia"), false)
        .escolha(cbbStatus, "cbbStatus", QStringLiteral("Status:"));
    cbbStatus->addItems({QStringLiteral("Todos"), QStringLiteral("Em Aberto"), QStringLiteral("Pago")});
    filtros.lista(CmbEmpresa, "CmbEmpresa", QStringLiteral("Empresa:"), QStringLiteral("-- TODAS AS EMPRESAS --"), 300)
        .lista(CmbRegional, "CmbRegional", QStringLiteral("Regional:"), QStringLiteral("-- TODAS AS REGIONAIS --"), 300)
        .lista(cbbFilialAdm, "cbbFilialAdm", QStringLiteral("Filial Administrativa:"),
               QStringLiteral("-- SEM FILTRO POR FILIAL ADM--"), 300)
        .lista(cmbFilial, "cmbFilial", QStringLiteral("Filial:"), QStringLiteral("-- SEM FILTRO POR FILIAL --"), 300)
        .lista(cbbCidade, "cbbCidade", QStringLiteral("Cidade:"), QStringLiteral("-- TODAS AS CIDADES --"), 300)
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("Visualizar"))
        .Monta();

    // The selling branch's company, regional and administrative branch narrow the branches.
    exq::reports::CascataDeFiliais::Listas cascata;
    cascata.empresas = CmbEmpresa;
    cascata.regionais = CmbRegional;
    cascata.filiaisAdministrativas = cbbFilialAdm;
    cascata.filiais = {cmbFilial};
    lugares_ = new exq::reports::CascataDeFiliais(cascata, this);

    // Empty dates are refused as invalid ones: the statements need both.
    DefineDatas(edtDtIni, edtDtFim, {exq::reports::LinhaDeDatas::B, false, true});
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
}

void TfrmImpVendaDeComponentes::PrimeiraExibicao()
{
    DatasDeHoje();
    lugares_->Monta();
    cbbCidade->Preenche(QStringLiteral("SELECT C.idCidade, RTRIM(C.nmCidade) || ' - ' || RTRIM(E.sgEstado) AS "
                                       "nmCidadeUF FROM tbgCidade C JOIN tbgEstado E ON E.idEstado = C.idEstado"
                                       " ORDER BY E.sgEstado, C.nmCidade"),
                        {}, QStringLiteral("idCidade"), QStringLiteral("nmCidadeUF"));
}

void TfrmImpVendaDeComponentes::btnVisualizarClick()
{
    Visualizar();
}

void TfrmImpVendaDeComponentes::ColetaFiltros()
{
    idStatus = cbbStatus->currentIndex();
    idEmpresa = lugares_->Empresa();
    idRegional = lugares_->Regional();
    idFilialAdm = lugares_->FilialAdministrativa();
    idFilial = lugares_->Filial();
    idCidade = cbbCidade->Chave().toInt();
}

ReportFilter TfrmImpVendaDeComponentes::Filtros() const
{
    ReportFilter filtro;
    filtro.escolha(QStringLiteral("FL.idEmpresa"), idEmpresa)
        .escolha(QStringLiteral("FL.idRegional"), idRegional)
        .escolha(QStringLiteral("FL.idFilial"), idFilial)
        .escolha(QStringLiteral("FL.idFilialAdministrativa"), idFilialAdm)
        .escolha(QStringLiteral("CA.idCidade"), idCidade)
        .opcao(kStatus, idStatus)
        .periodo(QStringLiteral("V.dtVenda"), DataInicial(), DataFinal());
    return filtro;
}

ComandoSql TfrmImpVendaDeComponentes::MontaRelatorio() const
{
    // Each component line once per instalment of its sale. PRIMEIRAPARCELA marks the line's
    // first row and TOTALLINHA carries its total there alone, so that a sum counts each line
    // once whatever the number of instalments. A line and an instalment of its sale make one
    // row already (every join is by a key), so the rows are read as they come, not grouped.
    return Filtros().comando(
        QStringLiteral("SELECT V.cdVenda AS CDVENDA, C.nmComponente AS COMPONENTE, V.dtVenda AS DTVENDA,\n"
                       "       F.dtVencimento AS DTVENCIMENTO, F.dtPago AS DTPAGO, CV.vlComponente AS VLCOMPONENTE,\n"
                       "       C.vlComponente AS VLCOMPONENTECATALOGO, CV.qtComponente AS QTCOMPONENTE,\n"
                       "       CV.vlDesconto AS VLDESCONTO,\n"
                       "       CV.qtComponente * CV.vlComponente - CV.vlDesconto AS TOTALCOMPONENTE,\n"
                       "       COALESCE(F.vlPago, 0) AS VLPAGO, P.nmFormaPagamento,\n"
                       "       CASE WHEN ROW_NUMBER() OVER (PARTITION BY V.idVenda, CV.idComponenteVenda\n"
                       "            ORDER BY F.dtVencimento, FV.idFatura) = 1 THEN 1 ELSE 0 END AS PRIMEIRAPARCELA,\n"
                       "       CASE WHEN ROW_NUMBER() OVER (PARTITION BY V.idVenda, CV.idComponenteVenda\n"
                       "            ORDER BY F.dtVencimento, FV.idFatura) = 1\n"
                       "            THEN CV.qtComponente * CV.vlComponente - CV.vlDesconto ELSE 0 END AS "
                       "TOTALLINHA\n") +
            origem(true, Faturas::SeHouver, idCidade != 0),
        QStringLiteral("ORDER BY V.dtVenda, V.cdVenda, CV.idComponenteVenda, F.dtVencimento, FV.idFatura\n"));
}

ComandoSql TfrmImpVendaDeComponentes::MontaResumo() const
{
    // Each sale once per component, under the branch of the user who sold it. The instalments
    // are read only when a status picks the sales by them.
    return Filtros().comando(QStringLiteral("SELECT COALESCE(FU.nmFilial, 'NÃO INFORMADA!') AS nmFilial,\n"
                                            "       COALESCE(C.nmComponente, 'NÃO INFORMADO!') AS nmComponente,\n"
                                            "       COUNT(DISTINCT V.idVenda) AS qtdVenda\n") +
                                 origem(true, idStatus != 0 ? Faturas::SeHouver : Faturas::Nenhuma, idCidade != 0) +
                                 QStringLiteral("LEFT JOIN segUsuario U ON U.idPessoa = V.idUsuarioVende\n"
                                                "LEFT JOIN tbgFilial FU ON FU.idFilial = U.idFilial\n"),
                             QStringLiteral("GROUP BY FU.nmFilial, C.nmComponente\nORDER BY nmFilial, nmComponente\n"));
}

ComandoSql TfrmImpVendaDeComponentes::MontaResumoPagamento() const
{
    // Each instalment's paid amount once: the sales' instalments alone (joined, not tested for
    // presence after a LEFT JOIN, so the engine may start from either side), without their lines.
    return Filtros().comando(QStringLiteral("SELECT P.nmFormaPagamento, SUM(F.vlPago) AS vlTotal\n") +
                                 origem(false, Faturas::Somente, idCidade != 0),
                             QStringLiteral("GROUP BY P.nmFormaPagamento\nORDER BY P.nmFormaPagamento\n"));
}

QList<TfrmImpVendaDeComponentes::Consulta> TfrmImpVendaDeComponentes::MontaConsultas()
{
    return {
        {QStringLiteral("frxDBDataset1"), QStringLiteral("Venda de Componentes - Relatório.sql"), MontaRelatorio()},
        {QStringLiteral("frxDBDataset2"), QStringLiteral("Venda de Componentes - Resumo.sql"), MontaResumo()},
        {QStringLiteral("frxDBDataset3"), QStringLiteral("Venda de Componentes - Resumo Pagamento.sql"),
         MontaResumoPagamento()},
    };
}

QString TfrmImpVendaDeComponentes::StatusPago() const
{
    switch (idStatus) {
    case EmAberto:
        return QStringLiteral("EM ABERTO");
    case Pago:
        return QStringLiteral("EFETUADO");
    default:
        return QStringLiteral("TODOS");
    }
}

void TfrmImpVendaDeComponentes::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    relatorio.setVariable(QStringLiteral("Empresa"), Report::quoted(CmbEmpresa->currentText()));
    relatorio.setVariable(QStringLiteral("Regional"), Report::quoted(CmbRegional->currentText()));
    relatorio.setVariable(QStringLiteral("Filial"), Report::quoted(cmbFilial->currentText()));
    relatorio.setVariable(QStringLiteral("Cidade"), Report::quoted(cbbCidade->currentText()));
    relatorio.setVariable(QStringLiteral("Periodo"),
                          Report::quoted(edtDtIni->Texto() + QStringLiteral(" ao dia ") + edtDtFim->Texto()));
    relatorio.setVariable(QStringLiteral("StatusPago"), Report::quoted(StatusPago()));
}
