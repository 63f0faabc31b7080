#include "commissions/screens/ufrmImpComissaoGestaoCerimonial.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/MaskedEdit.h"
#include "core/uDM.h"
#include "core/widgets/QueryCombo.h"
#include "platform/report/Dataset.h"
#include "platform/report/Report.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

EXQ_REGISTER_SCREEN(TfrmImpComissaoGestaoCerimonial)

TfrmImpComissaoGestaoCerimonial::TfrmImpComissaoGestaoCerimonial(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpComissaoGestaoCerimonial"));
    setWindowTitle(QStringLiteral("Premiação Cerimonial Gestão"));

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
    cbbRegional = combo("cbbRegional", "-- TODAS AS REGIONAIS --");
    cbbFilial = combo("cbbFilial", "-- TODAS AS FILIAIS --");
    btnVisualizar = new QPushButton(QStringLiteral("&Visualizar"), this);
    btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
    btnVisualizar->setAutoDefault(false);

    auto* titulo = new QLabel(QStringLiteral("Relatório de Premiação Cerimonial Gestão"), this);
    QFont fonte = titulo->font();
    fonte.setBold(true);
    titulo->setFont(fonte);
    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Período de:"), this), 0, 0);
    campos->addWidget(edtDtIni, 0, 1);
    campos->addWidget(new QLabel(QStringLiteral("a"), this), 0, 2);
    campos->addWidget(edtDtFim, 0, 3);
    campos->addWidget(new QLabel(QStringLiteral("Regional:"), this), 1, 0);
    campos->addWidget(cbbRegional, 1, 1, 1, 3);
    campos->addWidget(new QLabel(QStringLiteral("Filial:"), this), 2, 0);
    campos->addWidget(cbbFilial, 2, 1, 1, 3);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnVisualizar);
    auto* tela = new QVBoxLayout(this);
    tela->addWidget(titulo);
    tela->addLayout(campos);
    tela->addLayout(botoes);
    tela->setSizeConstraint(QLayout::SetFixedSize);

    DefineDatas(edtDtIni, edtDtFim, {exq::reports::LinhaDeDatas::C});
    connect(cbbRegional, &QComboBox::activated, this, [this] { MontaFilial(); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { Visualizar(); });
}

void TfrmImpComissaoGestaoCerimonial::PrimeiraExibicao()
{
    DatasDeHoje();
    cbbRegional->Preenche(QStringLiteral("SELECT R.idRegional, R.nmRegional FROM tbgRegional R"
                                         " JOIN cerGerenteServico GS ON GS.idRegional = R.idRegional"
                                         " ORDER BY R.nmRegional"),
                          {}, QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
    MontaFilial();
}

void TfrmImpComissaoGestaoCerimonial::MontaFilial()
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

void TfrmImpComissaoGestaoCerimonial::ColetaFiltros()
{
    filtro_ = {.inicio = DataInicial(),
               .fim = DataFinal(),
               .idRegional = cbbRegional->ChaveOuZero(),
               .idFilial = cbbFilial->ChaveOuZero()};
}

void TfrmImpComissaoGestaoCerimonial::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    const exq::reports::ComandoSql comando = exq::commissions::ComandoResultadoCerimonial(filtro_).expandido();
    Local->SalvaTextoSQL(comando.sql, QStringLiteral("ComissaoCerimonialGestao.sql"), QString(), comando.params);
    exq::commissions::ResultadoCerimonial dados = exq::commissions::LeResultadoCerimonial(DM->ADOConnection1, filtro_);
    relatorio.bindDataset(QStringLiteral("Relatorio"),
                          std::make_shared<exq::report::MemoryDataset>(exq::commissions::ResultadoCerimonial::campos(),
                                                                       std::move(dados.linhas)));
    relatorio.setVariable(QStringLiteral("Regional"), Report::quoted(cbbRegional->currentText()));
    relatorio.setVariable(QStringLiteral("Filial"), Report::quoted(cbbFilial->currentText()));
    relatorio.setVariable(QStringLiteral("Periodo"),
                          Report::quoted(TextoPeriodo(edtDtIni->Texto(), edtDtFim->Texto())));
}
