#include "commissions/screens/ufrmImpCustosCerimonial.h"

#include "core/Application.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/MaskedEdit.h"
#include "core/services/ReportWorkbook.h"
#include "core/uDM.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/DbError.h"
#include "platform/report/Dataset.h"
#include "platform/report/Report.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

EXQ_REGISTER_SCREEN(TfrmImpCustosCerimonial)

TfrmImpCustosCerimonial::TfrmImpCustosCerimonial(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpCustosCerimonial"));
    setWindowTitle(QStringLiteral("Custos com Cerimonial"));

    const auto combo = [this](const char* nome, const char* todos) {
        auto* c = new exq::QueryCombo(this);
        c->setObjectName(QString::fromLatin1(nome));
        c->setEntradaNula(QString::fromUtf8(todos));
        c->setMinimumWidth(300);
        return c;
    };
    cbbRegional = combo("cbbRegional", "-- TODAS AS REGIONAIS --");
    cbbFilial = combo("cbbFilial", "-- TODAS AS FILIAIS --");
    edtDtIni = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    edtDtIni->setObjectName(QStringLiteral("edtDtIni"));
    edtDtFim = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    edtDtFim->setObjectName(QStringLiteral("edtDtFim"));
    chkDetalhamento = new QCheckBox(QStringLiteral("Exibir Detalhamento"), this);
    chkDetalhamento->setObjectName(QStringLiteral("chkDetalhamento"));
    btnVisualizar = new QPushButton(QStringLiteral("&Visualizar"), this);
    btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
    btnVisualizar->setAutoDefault(false);
    btnExcell = new QPushButton(QStringLiteral("Excell"), this);
    btnExcell->setObjectName(QStringLiteral("btnExcell"));
    btnExcell->setAutoDefault(false);

    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Regional:"), this), 0, 0);
    campos->addWidget(cbbRegional, 0, 1, 1, 3);
    campos->addWidget(new QLabel(QStringLiteral("Filial:"), this), 1, 0);
    campos->addWidget(cbbFilial, 1, 1, 1, 3);
    campos->addWidget(new QLabel(QStringLiteral("Período de:"), this), 2, 0);
    campos->addWidget(edtDtIni, 2, 1);
    campos->addWidget(new QLabel(QStringLiteral("a"), this), 2, 2);
    campos->addWidget(edtDtFim, 2, 3);
    campos->addWidget(chkDetalhamento, 3, 1, 1, 3);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnVisualizar);
    botoes->addWidget(btnExcell);
    auto* tela = new QVBoxLayout(this);
    tela->addLayout(campos);
    tela->addLayout(botoes);
    tela->setSizeConstraint(QLayout::SetFixedSize);

    DefineDatas(edtDtIni, edtDtFim, {exq::reports::LinhaDeDatas::C});
    connect(cbbRegional, &QComboBox::activated, this, [this] { MontaFilial(); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { Visualizar(); });
    connect(btnExcell, &QPushButton::clicked, this, [this] { btnExcellClick(); });
}

void TfrmImpCustosCerimonial::PrimeiraExibicao()
{
    // The period starts empty: the user types it.
    cbbRegional->Preenche(QStringLiteral("SELECT R.idRegional, R.nmRegional FROM tbgRegional R"
                                         " JOIN cerGerenteServico GS ON GS.idRegional = R.idRegional"
                                         " ORDER BY R.nmRegional"),
                          {}, QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
    MontaFilial();
}

void TfrmImpCustosCerimonial::MontaFilial()
{
    exq::reports::ReportFilter filtro;
    filtro.escolha(QStringLiteral("GS.idRegional"), cbbRegional->ChaveOuZero());
    const exq::reports::ComandoSql c =
        filtro.comando(QStringLiteral("SELECT F.idFilial, F.nmFilial FROM tbgFilial F"
                                      " JOIN cerGerenteServicoFilial GSF ON GSF.idFilial = F.idFilial"
                                      " JOIN cerGerenteServico GS ON GS.idGerenteServico = GSF.idGerenteServico"),
                       QStringLiteral("ORDER BY F.nmFilial"));
    cbbFilial->Preenche(c.sql, c.params, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

void TfrmImpCustosCerimonial::ColetaFiltros()
{
    filtro_ = {.inicio = DataInicial(),
               .fim = DataFinal(),
               .idRegional = cbbRegional->ChaveOuZero(),
               .idFilial = cbbFilial->ChaveOuZero()};
}

QList<TfrmImpCustosCerimonial::Consulta> TfrmImpCustosCerimonial::MontaConsultas()
{
    if (!chkDetalhamento->isChecked())
        return {};
    return {{QStringLiteral("Relatorio"), QStringLiteral("CustosCerimonial.sql"),
             exq::commissions::ComandoCustosCerimonial(filtro_)}};
}

void TfrmImpCustosCerimonial::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    exq::commissions::ResultadoCerimonial resumo = exq::commissions::LeResultadoCerimonial(DM->ADOConnection1, filtro_);
    relatorio.bindDataset(QStringLiteral("Resumo"),
                          std::make_shared<exq::report::MemoryDataset>(exq::commissions::ResultadoCerimonial::campos(),
                                                                       std::move(resumo.linhas)));
    relatorio.setVariable(QStringLiteral("Regional"), Report::quoted(cbbRegional->currentText()));
    relatorio.setVariable(QStringLiteral("Filial"), Report::quoted(cbbFilial->currentText()));
    const QString formato = QStringLiteral("dd/MM/yyyy");
    relatorio.setVariable(QStringLiteral("Periodo"), Report::quoted(TextoPeriodo(filtro_.inicio.toString(formato),
                                                                                 filtro_.fim.toString(formato))));
}

void TfrmImpCustosCerimonial::OcultaPaginas(exq::report::Report& relatorio)
{
    if (!chkDetalhamento->isChecked())
        relatorio.hidePage(QStringLiteral("Page1"));
}

QString TfrmImpCustosCerimonial::btnExcellClick()
{
    if (!ConfereDatas())
        return {};
    ColetaFiltros();
    Local->MSG_Carregando(QStringLiteral("Gerando documento...\nAguarde..."));
    const auto fecha = qScopeGuard([] { Local->CarregandoFechar(); });
    QString caminho;
    try {
        using namespace exq::commissions;
        const bool detalhe = chkDetalhamento->isChecked();
        const QList<LinhaDetalheCustos> linhas =
            detalhe ? LeDetalheCustos(DM->ADOConnection1, filtro_) : QList<LinhaDetalheCustos>{};
        const QList<LinhaResumoCustos> resumo = LeResumoCustos(DM->ADOConnection1, filtro_);
        exq::excel::ReportWorkbook livro(QStringLiteral("Custos com Cerimonial"));
        MontaExcel(livro, resumo, detalhe ? &linhas : nullptr, edtDtIni->Texto(), edtDtFim->Texto());
        caminho = livro.save();
        exq::excel::openReportWorkbook(caminho);
    } catch (const exq::workbook::WorkbookError& erro) {
        Local->CarregandoFechar();
        Local->MSG_OK(erro.text(), true);
    } catch (const exq::db::DbError& erro) {
        Local->CarregandoFechar();
        TExequorioApplication::MostraErro(erro.text());
        return {};
    }
    return caminho;
}
