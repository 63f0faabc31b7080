/*
 * Lists the orders that used a wake room, as one set of rows in three different orders.
 * CascataDeFiliais looks after the regional, administrative branch and branch lists, and
 * ColetaFiltros takes their keys and the room's before a run. Usos builds the single statement
 * with all joins and conditions, and EmOrdem wraps it once per ordering. A change to the filters
 * or columns therefore belongs in Usos, and a sort column has to be among those it selects.
 */
#include "reports_orders/screens/ufrmImpSalaVelorio.h"

#include "core/ScreenRegistry.h"
#include "core/frames/CascataDeFiliais.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/QueryCombo.h"
#include "platform/report/Report.h"
#include "registries/Public.h"
#include "service_orders/Public.h"

#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpSalaVelorio)

namespace {

using exq::reports::ComandoSql;
using exq::reports::Condicao;
using exq::reports::ReportFilter;

// The captions of "Tipo de OS", in order.
const QStringList kTiposDeOS = {QStringLiteral("Todos"), QStringLiteral("Associado"), QStringLiteral("Particular"),
                                QStringLiteral("Doação")};

} // namespace

TfrmImpSalaVelorio::TfrmImpSalaVelorio(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpSalaVelorio"));
    setWindowTitle(QStringLiteral("Relatório de Salas de Velório"));

    exq::RadioGroup::Itens tipos;
    for (const QString& tipo : kTiposDeOS)
        tipos.append({tipo, int(tipos.size())});
    exq::reports::FormularioDeFiltros(this)
        .lista(CmbRegional, "CmbRegional", QStringLiteral("Regional:"), QStringLiteral("-- TODAS AS REGIONAIS --"), 320)
        .lista(cbbFilialAdm, "cbbFilialAdm", QStringLiteral("Filial Administrativa:"),
               QStringLiteral("-- EM FILTRO POR FILIAL ADM --"), 320)
        .lista(cmbFilial, "cmbFilial", QStringLiteral("Filial:"), QStringLiteral("-- SEM FILTRO POR FILIAL --"), 320)
        .lista(cbbSala, "cbbSala", QStringLiteral("Sala de Velório"), QStringLiteral("-- TODAS AS SALAS DE VELÓRIO --"),
               320)
        .titulo(QStringLiteral("Informe o período:"))
        .periodo(edtDtIni, "edtDtIni", QStringLiteral("Do Dia"), edtDtFim, "edtDtFim", QStringLiteral("Ao Dia"))
        .quadros()
        .opcoes(rgTipoOS, "rgTipoOS", QStringLiteral("Tipo de OS"), tipos, 0)
        .botoesAoLado()
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("Visualizar"))
        .Monta();

    // The cascade receives copies of the combo pointers, so it has to be set up after the form
    // builder has given them their widgets.
    exq::reports::CascataDeFiliais::Listas cascata;
    cascata.regionais = CmbRegional;
    cascata.filiaisAdministrativas = cbbFilialAdm;
    cascata.filiais = {cmbFilial};
    lugares_ = new exq::reports::CascataDeFiliais(cascata, this);

    DefineDatas(edtDtIni, edtDtFim, {exq::reports::LinhaDeDatas::C});
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
}

// The room list does not depend on the place chosen, so it is filled once here and stays outside
// the cascade.
void TfrmImpSalaVelorio::PrimeiraExibicao()
{
    lugares_->Monta();
    MontaSalaVelorio();
    DatasDeHoje();
}

// Reads the same component view that Usos joins as C, so the key chosen here can be compared with
// C.idComponente.
void TfrmImpSalaVelorio::MontaSalaVelorio()
{
    cbbSala->Preenche(QStringLiteral("SELECT idComponente, nmComponente FROM ") +
                          QLatin1String(exq::registries::kVwComponente) +
                          QStringLiteral(" WHERE flSalaVelorio = 1 ORDER BY nmComponente"),
                      {}, QStringLiteral("idComponente"), QStringLiteral("nmComponente"));
}

void TfrmImpSalaVelorio::btnVisualizarClick()
{
    Visualizar();
}

// The places come through the cascade and the room from its own combo. The order type and the
// dates are not copied; Usos reads them when it builds the statement.
void TfrmImpSalaVelorio::ColetaFiltros()
{
    idRegional = lugares_->Regional();
    idFilialAdm = lugares_->FilialAdministrativa();
    idFilial = lugares_->Filial();
    idSala = cbbSala->ChaveOuZero();
}

// Gives one row per component of an order, or one per sub-component where it has them: a component
// with two sub-components gives two rows, and one with none gives a single row with the S and SCO
// columns NULL.
ComandoSql TfrmImpSalaVelorio::Usos() const
{
    // "Todos", "Associado" (by the type's flag), "Particular" and "Doação" (the deployment's
    // private and donation types).
    const QList<Condicao> tiposDeOS = {
        {},
        {QStringLiteral("T.flAssociado = ?"), {1}},
        {QStringLiteral("T.idTipoOS = ?"), {exq::service_orders::TipoOSParticular()}},
        {QStringLiteral("T.idTipoOS = ?"), {exq::service_orders::TipoOSDoacao()}},
    };
    // A room chosen matches the order components that are that room themselves.
    ReportFilter f;
    // A room can be the component itself or a part of it. If the component is a room, all its
    // sub-component rows stay; if it is not, just the rows whose sub-component is a room do.
    // Without sub-components S is NULL and the component's flag decides alone. The two values
    // answer the two placeholders.
    f.condicao({QStringLiteral("(C.flSalaVelorio = ? OR S.flSalaVelorio = ?)"), {1, 1}})
        .escolha(QStringLiteral("F.idRegional"), idRegional)
        .escolha(QStringLiteral("F.idFilialAdministrativa"), idFilialAdm)
        .escolha(QStringLiteral("F.idFilial"), idFilial)
        .escolha(QStringLiteral("C.idComponente"), idSala)
        .opcao(tiposDeOS, rgTipoOS->ItemIndex())
        .periodo(QStringLiteral("O.dtOS"), DataInicial(), DataFinal());
    const QString componente = QLatin1String(exq::registries::kVwComponente);
    // The component view is joined twice, as C for the component and S for the sub-component. F is
    // the order's destination branch, so the three place filters follow that branch and not the
    // registering one. Types with flAssociado = 1 all read "Associado", so the orderings by
    // nmTipoOS bring them together.
    return f.comando(
        QStringLiteral("SELECT R.nmRegional, FA.nmFilialAdministrativa, F.nmFilial, C.nmComponente,\n"
                       "       S.nmComponente AS nmSubComponente,\n"
                       "       CASE WHEN T.flAssociado = 1 THEN 'Associado' ELSE T.nmTipoOS END AS nmTipoOS,\n"
                       "       O.cdOS, O.dtOS, SCO.idSubComponenteOs\n"
                       "FROM ") +
        QLatin1String(exq::service_orders::kFunOS) +
        QStringLiteral(" O\n"
                       "JOIN funComponenteOS CO ON CO.idOS = O.idOS\n"
                       "JOIN ") +
        componente +
        QStringLiteral(" C ON C.idComponente = CO.idComponente\n"
                       "JOIN tbgFilial F ON F.idFilial = O.idFilialDestino\n"
                       "JOIN tbgFilialAdministrativa FA ON FA.idFilialAdministrativa = F.idFilialAdministrativa\n"
                       "JOIN tbgRegional R ON R.idRegional = F.idRegional\n"
                       "JOIN funTipoOS T ON T.idTipoOS = O.idTipoOS\n"
                       "LEFT JOIN funSubComponenteOs SCO ON SCO.idComponenteOs = CO.idComponenteOs\n"
                       "LEFT JOIN ") +
        componente + QStringLiteral(" S ON S.idComponente = SCO.idSubComponente\n"));
}

// Wrapping the statement as X lets the ordering use the selected names, so X.nmTipoOS is the
// result of the CASE and not the column of T. The text in ordem goes into the SQL as it is, so
// callers pass column names of X.
ComandoSql TfrmImpSalaVelorio::EmOrdem(const QString& ordem) const
{
    return exq::reports::envolve(Usos(), {QStringLiteral("SELECT X.*"),
                                          QStringLiteral("X"),
                                          QStringLiteral("\nORDER BY ") + ordem + QStringLiteral("\n"),
                                          {}});
}

// Sorts by place, then room and type. X.cdOS precedes the sub-component to keep an order's rows
// together, and idSubComponenteOs settles the order of sub-components with equal names.
ComandoSql TfrmImpSalaVelorio::MontaRelatorio() const
{
    return EmOrdem(QStringLiteral("X.nmRegional, X.nmFilialAdministrativa, X.nmFilial, X.nmComponente, X.nmTipoOS, "
                                  "X.cdOS, X.nmSubComponente, X.idSubComponenteOs"));
}

// No totals are computed in SQL; the detail rows come back sorted by type and then by room,
// without regard to the place.
ComandoSql TfrmImpSalaVelorio::MontaResumoTipoOS() const
{
    return EmOrdem(QStringLiteral("X.nmTipoOS, X.nmComponente, X.cdOS, X.nmSubComponente, X.idSubComponenteOs"));
}

// The same rows with room before type. Given Sala 1 with Associado and Particular, and Sala 2 with
// Associado, this returns both rows of Sala 1 first, while MontaResumoTipoOS returns both
// Associado rows first.
ComandoSql TfrmImpSalaVelorio::MontaResumoSalaVelorio() const
{
    return EmOrdem(QStringLiteral("X.nmComponente, X.nmTipoOS, X.cdOS, X.nmSubComponente, X.idSubComponenteOs"));
}

QList<TfrmImpSalaVelorio::Consulta> TfrmImpSalaVelorio::MontaConsultas()
{
    return {
        {QStringLiteral("Relatorio"), QStringLiteral("Exequorio_LocaçõesSalaVelorio.SQL"), MontaRelatorio()},
        {QStringLiteral("ResumoTipoOS"), QString(), MontaResumoTipoOS()},
        {QStringLiteral("ResumoSalaVelorio"), QString(), MontaResumoSalaVelorio()},
    };
}

void TfrmImpSalaVelorio::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    // Keeps the name conversion and the quoting in one place for the six variables. The names pass
    // through fromLatin1 and have to stay ASCII, while the values are QStrings and may hold
    // accents.
    const auto define = [&relatorio](const char* nome, const QString& valor) {
        relatorio.setVariable(QString::fromLatin1(nome), Report::quoted(valor));
    };
    define("Periodo", TextoPeriodo(edtDtIni->Texto(), edtDtFim->Texto()));
    define("Regional", QStringLiteral("Regional: ") + CmbRegional->currentText());
    define("FilialAdm", QStringLiteral("Filial ADM: ") + cbbFilialAdm->currentText());
    define("Filial", QStringLiteral("Filial: ") + cmbFilial->currentText());
    define("Sala", QStringLiteral("Sala de Velório: ") + cbbSala->currentText());
    // QStringList::value returns an empty text for an index outside the list, such as -1 for no
    // choice, where at() would assert. Index 2 gives "Tipo de OS: Particular".
    define("TipoOS", QStringLiteral("Tipo de OS: ") + kTiposDeOS.value(rgTipoOS->ItemIndex()));
}
