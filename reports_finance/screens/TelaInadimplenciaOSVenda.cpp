#include "reports_finance/screens/TelaInadimplenciaOSVenda.h"

#include "core/frames/CascataDeFiliais.h"
#include "core/services/MaskedEdit.h"
#include "core/uDM.h"
#include "core/widgets/QueryCombo.h"
#include "platform/report/Report.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TelaInadimplenciaOSVenda::TelaInadimplenciaOSVenda(const Textos& textos, QWidget* parent) : ReportScreen(parent)
{
    const auto combo = [this](const char* nome, const char* todos) {
        auto* c = new exq::QueryCombo(this);
        c->setObjectName(QString::fromLatin1(nome));
        c->setEntradaNula(QString::fromUtf8(todos));
        c->setMinimumWidth(320);
        return c;
    };
    CmbCoordenador = combo("CmbCoordenador", textos.coordenadores);
    CmbEmpresa = combo("CmbEmpresa", "TODAS AS EMPRESAS");
    CmbRegional = combo("CmbRegional", "-- SEM FILTRO POR REGIONAL --");
    cbbFilialAdm = combo("cbbFilialAdm", "-- SEM FILTRO POR FILIAL ADM--");
    CmbFilialDestino = combo("CmbFilialDestino", textos.filiaisDestino);
    dataInicial_ = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    dataFinal_ = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    btnVisualizar = new QPushButton(QStringLiteral("&Visualizar"), this);
    btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
    btnVisualizar->setAutoDefault(false);

    auto* campos = new QGridLayout;
    const std::pair<const char*, exq::QueryCombo*> listas[] = {{"Coordenador:", CmbCoordenador},
                                                               {"Empresa:", CmbEmpresa},
                                                               {"Regional:", CmbRegional},
                                                               {textos.rotuloFilialAdm, cbbFilialAdm},
                                                               {textos.rotuloFilialDestino, CmbFilialDestino}};
    int linha = 0;
    for (const auto& [rotulo, lista] : listas) {
        campos->addWidget(new QLabel(QString::fromUtf8(rotulo), this), linha, 0);
        campos->addWidget(lista, linha++, 1);
    }
    auto* periodo = new QGroupBox(QStringLiteral("Data da OS:"), this);
    auto* datas = new QHBoxLayout(periodo);
    datas->addWidget(new QLabel(QStringLiteral("Do Dia"), periodo));
    datas->addWidget(dataInicial_);
    datas->addWidget(new QLabel(QStringLiteral("Ao Dia"), periodo));
    datas->addWidget(dataFinal_);
    datas->addStretch();
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnVisualizar);
    auto* tela = new QVBoxLayout(this);
    tela->addLayout(campos);
    tela->addWidget(periodo);
    tela->addLayout(botoes);
    tela->setSizeConstraint(QLayout::SetFixedSize);

    // Each choice above narrows the administrative branches and the branches; the branch
    // columns are those of the order's receiving or the sale's selling branch.
    exq::reports::CascataDeFiliais::Listas cascata;
    cascata.empresas = CmbEmpresa;
    cascata.coordenadores = CmbCoordenador;
    cascata.regionais = CmbRegional;
    cascata.filiaisAdministrativas = cbbFilialAdm;
    cascata.filiais = {CmbFilialDestino};
    lugares_ = new exq::reports::CascataDeFiliais(cascata, this);
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { Visualizar(); });
}

void TelaInadimplenciaOSVenda::PrimeiraExibicao()
{
    lugares_->Monta();
}

exq::reports_finance::FiltrosOSVendaInadimplentes TelaInadimplenciaOSVenda::Filtros() const
{
    exq::reports_finance::FiltrosOSVendaInadimplentes f;
    f.de = DataInicial();
    f.ate = DataFinal();
    f.agora = DM->ADOConnection1.serverNow();
    f.coordenador = lugares_->Coordenador();
    f.empresa = lugares_->Empresa();
    f.regional = lugares_->Regional();
    f.filialAdministrativa = lugares_->FilialAdministrativa();
    f.filialRecebedora = lugares_->Filial();
    return f;
}

void TelaInadimplenciaOSVenda::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    relatorio.setVariable(QStringLiteral("Coordenador"), Report::quoted(CmbCoordenador->currentText()));
    relatorio.setVariable(QStringLiteral("Filial"), Report::quoted(CmbFilialDestino->currentText()));
    relatorio.setVariable(QStringLiteral("Empresa"), Report::quoted(CmbEmpresa->currentText()));
    relatorio.setVariable(QStringLiteral("Regional"), Report::quoted(CmbRegional->currentText()));
}

QList<exq::report::ExportFormat> TelaInadimplenciaOSVenda::FormatosDeExportacao() const
{
    return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Rtf, exq::report::ExportFormat::Xlsx};
}
