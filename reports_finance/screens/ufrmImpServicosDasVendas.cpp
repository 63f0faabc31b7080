#include "reports_finance/screens/ufrmImpServicosDasVendas.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/report/Report.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

EXQ_REGISTER_SCREEN(TfrmImpServicosDasVendas)

namespace {

using exq::reports::ComandoSql;
using exq::reports::ReportFilter;

} // namespace

TfrmImpServicosDasVendas::TfrmImpServicosDasVendas(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpServicosDasVendas"));
    setWindowTitle(QStringLiteral("Serviços das Vendas"));

    edtDtIni = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    edtDtIni->setObjectName(QStringLiteral("edtDtIni"));
    edtDtFim = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    edtDtFim->setObjectName(QStringLiteral("edtDtFim"));
    const auto combo = [this](const char* nome, const char* todos) {
        auto* c = new exq::QueryCombo(this);
        c->setObjectName(QString::fromLatin1(nome));
        c->setEntradaNula(QString::fromUtf8(todos));
        c->setMinimumWidth(300);
        return c;
    };
    CmbEmpresa = combo("CmbEmpresa", "-- TODAS AS EMPRESAS --");
    CmbRegional = combo("CmbRegional", "-- TODAS AS REGIONAIS --");
    cbbFilialAdm = combo("cbbFilialAdm", "-- SEM FILTRO POR FILIAL ADM --");
    cmbFilial = combo("cmbFilial", "-- SEM FILTRO POR FILIAL --");
    btnVisualizar = new QPushButton(QStringLiteral("Visualizar"), this);
    btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
    btnVisualizar->setAutoDefault(false);

    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Vendas do dia"), this), 0, 0);
    campos->addWidget(edtDtIni, 0, 1);
    campos->addWidget(new QLabel(QStringLiteral("Ao dia"), this), 0, 2);
    campos->addWidget(edtDtFim, 0, 3);
    const std::pair<const char*, exq::QueryCombo*> listas[] = {{"Empresa", CmbEmpresa},
                                                               {"Regional", CmbRegional},
                                                               {"Filial Administrativa", cbbFilialAdm},
                                                               {"Filial da venda", cmbFilial}};
    int linha = 1;
    for (const auto& [rotulo, lista] : listas) {
        campos->addWidget(new QLabel(QString::fromUtf8(rotulo), this), linha, 0);
        campos->addWidget(lista, linha++, 1, 1, 3);
    }
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnVisualizar);
    auto* tela = new QVBoxLayout(this);
    tela->addLayout(campos);
    tela->addLayout(botoes);
    tela->setSizeConstraint(QLayout::SetFixedSize);

    // Empty dates are refused as invalid ones: the statement needs both.
    DefineDatas(edtDtIni, edtDtFim, {exq::reports::LinhaDeDatas::B, false, true});
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
}

void TfrmImpServicosDasVendas::PrimeiraExibicao()
{
    DatasDeHoje();
    // Filled once: a choice in one list does not narrow another.
    CmbEmpresa->Preenche(QStringLiteral("SELECT idEmpresa, nmRazaoSocial FROM tbgEmpresa WHERE flDesativado = 0"
                                        " ORDER BY nmRazaoSocial"),
                         {}, QStringLiteral("idEmpresa"), QStringLiteral("nmRazaoSocial"));
    CmbRegional->Preenche(QStringLiteral("SELECT idRegional, nmRegional FROM tbgRegional ORDER BY nmRegional"), {},
                          QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
    cbbFilialAdm->Preenche(QStringLiteral("SELECT idFilialAdministrativa, nmFilialAdministrativa"
                                          " FROM tbgFilialAdministrativa ORDER BY nmFilialAdministrativa"),
                           {}, QStringLiteral("idFilialAdministrativa"), QStringLiteral("nmFilialAdministrativa"));
    cmbFilial->Preenche(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial ORDER BY nmFilial"), {},
                        QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

void TfrmImpServicosDasVendas::btnVisualizarClick()
{
    Visualizar();
}

void TfrmImpServicosDasVendas::ColetaFiltros()
{
    empresa_ = CmbEmpresa->ChaveOuZero();
    regional_ = CmbRegional->ChaveOuZero();
    filialAdm_ = cbbFilialAdm->ChaveOuZero();
    filial_ = cmbFilial->ChaveOuZero();
}

ComandoSql TfrmImpServicosDasVendas::MontaRelatorio(bool ordenado) const
{
    // The place filters read the branch that provided the service.
    ReportFilter filtro;
    filtro.periodo(QStringLiteral("VN.dtVenda"), DataInicial(), DataFinal())
        .escolha(QStringLiteral("F.idEmpresa"), empresa_)
        .escolha(QStringLiteral("F.idRegional"), regional_)
        .escolha(QStringLiteral("F.idFilialAdministrativa"), filialAdm_)
        .escolha(QStringLiteral("F.idFilial"), filial_);
    return filtro.comando(
        QStringLiteral("SELECT VN.idVenda, VN.cdVenda, VN.dtVenda, VN.vlTotalVenda, SPV.idServicoPrestadoVenda,\n"
                       "       SPV.idServicoPrestado, SPV.idFilialPrestadora, SPV.idCarreiraExecutante,\n"
                       "       SPV.idCarreiraAjudante, SPV.nmExecutante, SPV.dsDe, SPV.dsPara, SPV.qtServicoPrestado,\n"
                       "       SPV.dtHrInicioVeiculo, SPV.dtHrFimVeiculo, SPV.idVeiculo, SPV.idUsuarioCadastro,\n"
                       "       SPV.dtCadastro, SPV.flComissaoZerada, TRIM(V.nnVeiculo) AS nnVeiculo,\n"
                       "       TRIM(V.dsPlaca) AS dsPlaca, MA.nmMarca, MO.nmModelo, F.nmFilial, SP.nmServicoPrestado,\n"
                       "       COALESCE(FE.nmFuncionario, SPV.nmExecutante) AS Executante, FA.nmFuncionario AS "
                       "Auxiliar,\n"
                       "       SP.vlCusto, SP.vlComissaoExecutante, SP.vlComissaoAjudante\n"
                       "FROM funServicoPrestadoVenda SPV\n"
                       "LEFT JOIN dbFolha.folCarreira CA ON CA.idCarreira = SPV.idCarreiraAjudante\n"
                       "LEFT JOIN dbFolha.folFuncionario FA ON FA.idFuncionario = CA.idFuncionario\n"
                       "LEFT JOIN frtVeiculo V ON V.idVeiculo = SPV.idVeiculo\n"
                       "LEFT JOIN frtMarca MA ON MA.idMarca = V.idMarca\n"
                       "LEFT JOIN frtModelo MO ON MO.idModelo = V.idModelo\n"
                       "LEFT JOIN dbFolha.folCarreira CE ON CE.idCarreira = SPV.idCarreiraExecutante\n"
                       "LEFT JOIN dbFolha.folFuncionario FE ON FE.idFuncionario = CE.idFuncionario\n"
                       "JOIN tbgFilial F ON F.idFilial = SPV.idFilialPrestadora\n"
                       "JOIN funServicoPrestado SP ON SP.idServicoPrestado = SPV.idServicoPrestado\n"
                       "JOIN funVenda VN ON VN.idVenda = SPV.idVenda\n"),
        ordenado ? QStringLiteral("ORDER BY VN.cdVenda, SP.nmServicoPrestado, SPV.idServicoPrestadoVenda\n")
                 : QString());
}

ComandoSql TfrmImpServicosDasVendas::MontaResumo() const
{
    return exq::reports::envolve(MontaRelatorio(false),
                                 {QStringLiteral("SELECT X.nmServicoPrestado, COUNT(*) AS qtServicos"),
                                  QStringLiteral("X"),
                                  QStringLiteral("GROUP BY X.nmServicoPrestado\nORDER BY X.nmServicoPrestado"),
                                  {}});
}

QList<TfrmImpServicosDasVendas::Consulta> TfrmImpServicosDasVendas::MontaConsultas()
{
    return {
        {QStringLiteral("Relatorio"), QStringLiteral("Serviços das Vendas - Relatório.sql"), MontaRelatorio()},
        {QStringLiteral("Resumo"), QStringLiteral("Serviços das Vendas - Resumo.sql"), MontaResumo()},
    };
}

void TfrmImpServicosDasVendas::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    relatorio.setVariable(QStringLiteral("Empresa"), Report::quoted(CmbEmpresa->currentText()));
    relatorio.setVariable(QStringLiteral("Regional"), Report::quoted(CmbRegional->currentText()));
    relatorio.setVariable(QStringLiteral("FilialAdm"), Report::quoted(cbbFilialAdm->currentText()));
    relatorio.setVariable(QStringLiteral("Filial"), Report::quoted(cmbFilial->currentText()));
    relatorio.setVariable(QStringLiteral("Periodo"),
                          Report::quoted(edtDtIni->Texto() + QStringLiteral(" ao dia ") + edtDtFim->Texto()));
}
