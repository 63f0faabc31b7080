#include "reports_finance/screens/ufrmImpOSParaClientesInadimplentes.h"

#include "core/ScreenRegistry.h"
#include "core/frames/CascataDeFiliais.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/report/Report.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

EXQ_REGISTER_SCREEN(TfrmImpOSParaClientesInadimplentes)

TfrmImpOSParaClientesInadimplentes::TfrmImpOSParaClientesInadimplentes(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpOSParaClientesInadimplentes"));
    setWindowTitle(QStringLiteral("OS para Clientes Inadimplentes"));

    edtOSDe = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    edtOSDe->setObjectName(QStringLiteral("edtOSDe"));
    edtOSAte = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    edtOSAte->setObjectName(QStringLiteral("edtOSAte"));
    const auto combo = [this](const char* nome, const char* todos) {
        auto* c = new exq::QueryCombo(this);
        c->setObjectName(QString::fromLatin1(nome));
        c->setEntradaNula(QString::fromUtf8(todos));
        c->setMinimumWidth(320);
        return c;
    };
    cmbCoordenador = combo("cmbCoordenador", "TODOS OS COORDENADORES");
    cbbFilialAdm = combo("cbbFilialAdm", "-- SEM FILTRO POR FILIAL ADM--");
    cmbFilial = combo("cmbFilial", "-- SEM FILTRO POR FILIAL --");
    Button1 = new QPushButton(QStringLiteral("Visualizar"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);

    auto* titulo = new QLabel(QStringLiteral("Ordem de Serviço para clientes inadimplentes"), this);
    QFont fonte = titulo->font();
    fonte.setBold(true);
    titulo->setFont(fonte);
    auto* periodo = new QGroupBox(QStringLiteral("Data da OS:"), this);
    auto* datas = new QHBoxLayout(periodo);
    datas->addWidget(new QLabel(QStringLiteral("Do Dia"), periodo));
    datas->addWidget(edtOSDe);
    datas->addWidget(new QLabel(QStringLiteral("Ao Dia"), periodo));
    datas->addWidget(edtOSAte);
    datas->addStretch();
    auto* campos = new QGridLayout;
    const std::pair<const char*, exq::QueryCombo*> listas[] = {
        {"Coordenador", cmbCoordenador}, {"Filial Administrativa", cbbFilialAdm}, {"Filial", cmbFilial}};
    int linha = 0;
    for (const auto& [rotulo, lista] : listas) {
        campos->addWidget(new QLabel(QString::fromUtf8(rotulo), this), linha, 0);
        campos->addWidget(lista, linha++, 1);
    }
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(Button1);
    auto* tela = new QVBoxLayout(this);
    tela->addWidget(titulo);
    tela->addWidget(periodo);
    tela->addLayout(campos);
    tela->addLayout(botoes);
    tela->setSizeConstraint(QLayout::SetFixedSize);

    // The coordinator narrows the administrative branches and the branches, the administrative
    // branch the branches; they are those of the order's receiving branch.
    exq::reports::CascataDeFiliais::Listas cascata;
    cascata.coordenadores = cmbCoordenador;
    cascata.filiaisAdministrativas = cbbFilialAdm;
    cascata.filiais = {cmbFilial};
    lugares_ = new exq::reports::CascataDeFiliais(cascata, this);

    DefineDatas(edtOSDe, edtOSAte, {exq::reports::LinhaDeDatas::E, false, false});
    connect(Button1, &QPushButton::clicked, this, [this] { Visualizar(); });
}

void TfrmImpOSParaClientesInadimplentes::PrimeiraExibicao()
{
    lugares_->Monta();
    edtOSDe->setFocus();
}

exq::reports_finance::FiltrosClientesInadimplentes TfrmImpOSParaClientesInadimplentes::Filtros() const
{
    exq::reports_finance::FiltrosClientesInadimplentes f;
    f.de = DataInicial();
    f.ate = DataFinal();
    f.coordenador = lugares_->Coordenador();
    f.filialAdministrativa = lugares_->FilialAdministrativa();
    f.filial = lugares_->Filial();
    return f;
}

QList<TfrmImpOSParaClientesInadimplentes::Consulta> TfrmImpOSParaClientesInadimplentes::MontaConsultas()
{
    return {
        {QStringLiteral("Relatorio"), QString(), exq::reports_finance::ConsultaOSParaClientesInadimplentes(Filtros())}};
}

void TfrmImpOSParaClientesInadimplentes::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    relatorio.setVariable(QStringLiteral("Coordenador"),
                          Report::quoted(QStringLiteral("Coordenador: ") + cmbCoordenador->currentText()));
    relatorio.setVariable(QStringLiteral("Filial"),
                          Report::quoted(QStringLiteral("Filial: ") + cmbFilial->currentText()));
    relatorio.setVariable(QStringLiteral("Periodo"), Report::quoted(QStringLiteral("Período: de ") + edtOSDe->Texto() +
                                                                    QStringLiteral(" até ") + edtOSAte->Texto()));
}
