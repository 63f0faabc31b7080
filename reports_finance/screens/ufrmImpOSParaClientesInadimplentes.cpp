/*
 * Turns the filters of a form into one query and the caption texts of its report. The constructor
 * builds the widgets and the cascade of lists, the first display sets the cascade up, and the
 * button starts a run through Visualizar, inherited from ReportScreen. For a run, Filtros gathers
 * dates and places into one structure and MontaConsultas hands it to
 * ConsultaOSParaClientesInadimplentes. The conditions are worded there, so this screen holds no
 * SQL of its own.
 */
#include "reports_finance/screens/ufrmImpOSParaClientesInadimplentes.h"

#include "core/ScreenRegistry.h"
#include "core/frames/CascataDeFiliais.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/report/Report.h"

#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpOSParaClientesInadimplentes)

TfrmImpOSParaClientesInadimplentes::TfrmImpOSParaClientesInadimplentes(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpOSParaClientesInadimplentes"));
    setWindowTitle(QStringLiteral("OS para Clientes Inadimplentes"));

    // The widget members have no initial value in the class: this chain fills them. It must
    // therefore come before the cascade, DefineDatas and the connection of the button, which all
    // use those pointers.
    exq::reports::FormularioDeFiltros(this)
        .cabecalho(QStringLiteral("Ordem de Serviço para clientes inadimplentes"))
        .periodoEmGrupo(QStringLiteral("Data da OS:"), edtOSDe, "edtOSDe", QStringLiteral("Do Dia"), edtOSAte,
                        "edtOSAte", QStringLiteral("Ao Dia"), true)
        .lista(cmbCoordenador, "cmbCoordenador", QStringLiteral("Coordenador"),
               QStringLiteral("TODOS OS COORDENADORES"), 320)
        .lista(cbbFilialAdm, "cbbFilialAdm", QStringLiteral("Filial Administrativa"),
               QStringLiteral("-- SEM FILTRO POR FILIAL ADM--"), 320)
        .lista(cmbFilial, "cmbFilial", QStringLiteral("Filial"), QStringLiteral("-- SEM FILTRO POR FILIAL --"), 320)
        .botao(Button1, "Button1", QStringLiteral("Visualizar"))
        .Monta();

    // The coordinator narrows the administrative branches and the branches, the administrative
    // branch the branches; they are those of the order's receiving branch.
    exq::reports::CascataDeFiliais::Listas cascata;
    cascata.coordenadores = cmbCoordenador;
    cascata.filiaisAdministrativas = cbbFilialAdm;
    cascata.filiais = {cmbFilial};
    // Null until here, and then used without a check by PrimeiraExibicao and Filtros.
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
    // The dates come through the base class, which was given both edits by DefineDatas. The three
    // places come from the cascade and not from the combos.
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
