/*
 * Builds the screen and the two statements of the auxiliary items report. The regionals narrow the
 * administrative branches and both narrow the branches, so a change at the top is carried down by
 * refilling the lists under it. At a run, ColetaFiltros copies the ticked keys and texts into
 * members, Filtros turns the keys and the dates into one set of conditions, and MontaItens and
 * MontaResumo put that set on the same joins. Filtros and the captions of DefineVariaveis read
 * those copies, not the lists, so ColetaFiltros has to come first.
 */
#include "reports_orders/screens/ufrmImpItensAux.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "platform/report/Report.h"
#include "service_orders/Public.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalBlocker>

EXQ_REGISTER_SCREEN(TfrmImpItensAux)

namespace {

using exq::reports::ComandoSql;
using exq::reports::ReportFilter;

// The branches of the stock places the signed-in user is assigned to.
const char* const kFiliaisDoUsuarioItensAux = "SELECT L.idFilial FROM estLocal L"
                                              " JOIN estUsuarioLocal UL ON UL.idLocal = L.idLocal"
                                              " WHERE UL.idUsuario = ?";

// The item lent, its order, the order's providing branch and that branch's regional. Each
// column of the two item tables is named once: both hold idItemAuxiliar.
const char* const kItensDaOS = " ia\n"
                               "JOIN funItemAuxiliarOS iao ON iao.idItemAuxiliar = ia.idItemAuxiliar\n"
                               "JOIN %1 o ON o.idOS = iao.idOS\n"
                               "JOIN tbgFilial f ON o.idFilialCadastro = f.idFilial\n"
                               "JOIN tbgRegional r ON f.idRegional = r.idRegional\n";

// Falls back to 0 when Local is null, so the statements that filter by idUsuario still have a
// number to bind.
int usuarioItensAux()
{
    return Local ? Local->idUsuario : 0;
}

const QSize kTamanhoDasListas(260, 110);

} // namespace

TfrmImpItensAux::TfrmImpItensAux(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpItensAux"));
    setWindowTitle(QStringLiteral("Relatórios de Itens Auxiliares"));

    // The widget members hold no value until this chain has run, so the code below that uses them
    // has to stay after Monta.
    exq::reports::FormularioDeFiltros(this)
        .titulo(QStringLiteral("Data das OS:"))
        .periodo(medtEdtDtIni, "medtEdtDtIni", QStringLiteral("Do dia"), medtEdtDtFim, "medtEdtDtFim",
                 QStringLiteral("Até o dia"))
        .quadros(2)
        .marcavel(clbRegionais, "clbRegionais", QStringLiteral("Somente itens das Regionais relecionadas:"),
                  kTamanhoDasListas)
        .marcaTodos(chbRegionais, "chbRegionais", QStringLiteral("Seleciona Todas"), clbRegionais, true)
        .marcavel(clbFiliaisAdm, "clbFiliaisAdm", QStringLiteral("Somente itens das Filiais  Administrativas"),
                  kTamanhoDasListas)
        .marcaTodos(chkFilialAdm, "chkFilialAdm", QStringLiteral("Seleciona Todas"), clbFiliaisAdm, true)
        .marcavel(clbFiliais, "clbFiliais", QStringLiteral("Somente itens das Filiais selecionadas:"),
                  kTamanhoDasListas)
        .marcaTodos(chbFiliais, "chbFiliais", QStringLiteral("Seleciona Todas"), clbFiliais, true)
        .marcavel(clbTiposdeOS, "clbTiposdeOS", QStringLiteral("Somente itens dos Tipos de OS selecionados:"),
                  kTamanhoDasListas)
        .marcaTodos(chbTiposDeOS, "chbTiposDeOS", QStringLiteral("Seleciona Todos"), clbTiposdeOS, true)
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("Visualizar"))
        .Monta();
    for (exq::CheckList* lista : {clbRegionais, clbFiliaisAdm, clbFiliais, clbTiposdeOS})
        lista->setMaximumHeight(130);

    DefineDatas(medtEdtDtIni, medtEdtDtFim, {exq::reports::LinhaDeDatas::A});

    // A tick in a list above refills the lists below it, every item ticked again.
    connect(clbRegionais, &QListWidget::itemChanged, this, [this] {
        // The order matters: MontaFiliais reads the ticks that MontaFiliaisAdm has just set.
        // MontaFiliaisAdm blocks the signals of clbFiliaisAdm, so that list's own connection does
        // not fire and MontaFiliais has to be called here.
        MontaFiliaisAdm();
        MontaFiliais();
    });
    connect(clbFiliaisAdm, &QListWidget::itemChanged, this, [this] { MontaFiliais(); });
    // "Seleciona Todas" sets every item of its list to its own state, then the cascade runs.
    connect(chbRegionais, &QCheckBox::clicked, this, [this](bool marcada) {
        // MarcaTodos silences the list, so the handler above does not run and the two refills are
        // called by hand: with 12 regionals the lists below are rebuilt once instead of up to 12
        // times.
        MarcaTodos(clbRegionais, marcada);
        MontaFiliaisAdm();
        MontaFiliais();
    });
    connect(chkFilialAdm, &QCheckBox::clicked, this, [this](bool marcada) {
        MarcaTodos(clbFiliaisAdm, marcada);
        MontaFiliais();
    });
    connect(chbFiliais, &QCheckBox::clicked, this, [this](bool marcada) { MarcaTodos(clbFiliais, marcada); });
    connect(chbTiposDeOS, &QCheckBox::clicked, this, [this](bool marcada) { MarcaTodos(clbTiposdeOS, marcada); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
}

void TfrmImpItensAux::PrimeiraExibicao()
{
    // The dates start empty; the order types start unticked although their box is checked.
    MontaRegionais();
    // Goes from the top list down, as these fills read the ticks of the lists before them: the
    // administrative branches need the regionals, the branches need both.
    MontaFiliaisAdm();
    MontaFiliais();
    MontaTiposDeOS();
    medtEdtDtIni->setFocus();
}

void TfrmImpItensAux::MarcaTodos(exq::CheckList* lista, bool marcados)
{
    // Programmatic ticks do not run the cascade item by item.
    const QSignalBlocker bloqueio(lista);
    lista->MarcaTodos(marcados);
}

// Offers the regionals that have a branch with a stock place of the user. DISTINCT is needed
// because the joins give one row per stock place: a user with three places in one regional gets it
// once, not three times.
void TfrmImpItensAux::MontaRegionais()
{
    ReportFilter filtro;
    filtro.condicao({QStringLiteral("UL.idUsuario = ?"), {usuarioItensAux()}});
    const ComandoSql c = filtro.comando(QStringLiteral("SELECT DISTINCT R.nmRegional, R.idRegional FROM estLocal L\n"
                                                       "JOIN estUsuarioLocal UL ON UL.idLocal = L.idLocal\n"
                                                       "JOIN tbgFilial F ON L.idFilial = F.idFilial\n"
                                                       "JOIN tbgRegional R ON F.idRegional = R.idRegional\n"),
                                        QStringLiteral("ORDER BY R.nmRegional"));
    // Holds until the method returns, so it covers both the fill and the ticking. Without it a
    // tick set here could start the cascade while this list is still being built.
    const QSignalBlocker bloqueio(clbRegionais);
    clbRegionais->Preenche(c.sql, c.params, QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
    clbRegionais->MarcaTodos(true);
}

void TfrmImpItensAux::MontaFiliaisAdm()
{
    ReportFilter filtro;
    filtro.chaves(QStringLiteral("F.idRegional"), Local->ChavesClbLista(clbRegionais));
    const ComandoSql c = filtro.comando(QStringLiteral("SELECT F.idFilialAdministrativa, F.nmFilialAdministrativa"
                                                       " FROM tbgFilialAdministrativa F\n"),
                                        QStringLiteral("ORDER BY F.nmFilialAdministrativa"));
    const QSignalBlocker bloqueio(clbFiliaisAdm);
    clbFiliaisAdm->Preenche(c.sql, c.params, QStringLiteral("idFilialAdministrativa"),
                            QStringLiteral("nmFilialAdministrativa"));
    clbFiliaisAdm->MarcaTodos(true);
}

// Combines the user's stock places with the ticks of the two lists above, read at the moment of
// the call, so those lists have to be refilled and ticked before it runs. DISTINCT folds the rows
// of a branch where the user has several stock places.
void TfrmImpItensAux::MontaFiliais()
{
    ReportFilter filtro;
    filtro.condicao({QStringLiteral("UL.idUsuario = ?"), {usuarioItensAux()}})
        .chaves(QStringLiteral("R.idRegional"), Local->ChavesClbLista(clbRegionais))
        .chaves(QStringLiteral("F.idFilialAdministrativa"), Local->ChavesClbLista(clbFiliaisAdm));
    const ComandoSql c = filtro.comando(QStringLiteral("SELECT DISTINCT F.nmFilial, F.idFilial FROM estLocal L\n"
                                                       "JOIN estUsuarioLocal UL ON UL.idLocal = L.idLocal\n"
                                                       "JOIN tbgFilial F ON L.idFilial = F.idFilial\n"
                                                       "JOIN tbgRegional R ON F.idRegional = R.idRegional\n"),
                                        QStringLiteral("ORDER BY F.nmFilial"));
    const QSignalBlocker bloqueio(clbFiliais);
    clbFiliais->Preenche(c.sql, c.params, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
    clbFiliais->MarcaTodos(true);
}

void TfrmImpItensAux::MontaTiposDeOS()
{
    const QSignalBlocker bloqueio(clbTiposdeOS);
    clbTiposdeOS->Preenche(QStringLiteral("SELECT T.idTipoOS, T.nmTipoOS FROM funTipoOS T ORDER BY T.nmTipoOS"), {},
                           QStringLiteral("idTipoOS"), QStringLiteral("nmTipoOS"));
}

void TfrmImpItensAux::btnVisualizarClick()
{
    Visualizar();
}

// Copies the ticks so that both statements and the captions of a run work on the same choices. The
// dates are taken later, from DataInicial and DataFinal. No texts are kept for the administrative
// branches, which filter the rows but have no caption.
void TfrmImpItensAux::ColetaFiltros()
{
    Regionais = Local->ChavesClbLista(clbRegionais);
    Filiais = Local->ChavesClbLista(clbFiliais);
    FiliaisAdm = Local->ChavesClbLista(clbFiliaisAdm);
    TipoOS = Local->ChavesClbLista(clbTiposdeOS);
    textosRegionais_ = Local->TextosClbLista(clbRegionais);
    textosFiliais_ = Local->TextosClbLista(clbFiliais);
    textosTipos_ = Local->TextosClbLista(clbTiposdeOS);
}

ReportFilter TfrmImpItensAux::Filtros() const
{
    // Only the branches of the user's stock places, whatever is ticked: the lists offer no other.
    ReportFilter filtro;
    // The user's branches are tested with IN and not joined: a join to estUsuarioLocal would
    // repeat an item for each stock place the user has at the branch, and with two places
    // MontaResumo would count it twice. The aliases f, r and o are those of kItensDaOS, so a
    // rename there has to be made here too.
    filtro
        .condicao(
            {QStringLiteral("f.idFilial IN (") + QLatin1String(kFiliaisDoUsuarioItensAux) + u')', {usuarioItensAux()}})
        .chaves(QStringLiteral("r.idRegional"), Regionais)
        .chaves(QStringLiteral("f.idFilial"), Filiais)
        .chaves(QStringLiteral("f.idFilialAdministrativa"), FiliaisAdm)
        .chaves(QStringLiteral("o.idTipoOS"), TipoOS)
        .periodo(QStringLiteral("o.dtOS"), DataInicial(), DataFinal());
    return filtro;
}

ComandoSql TfrmImpItensAux::MontaItens() const
{
    // kItensDaOS opens with the alias ia, so it has to follow the table name directly, and its %1
    // takes the order table. Sorting by idOS after dtOS keeps the items of one order together when
    // several orders share a date.
    return Filtros().comando(
        QStringLiteral("SELECT iao.idItemAuxiliarOS, iao.idItemAuxiliar, iao.idOS, iao.qtdItem, ia.nmItemAuxiliar,\n"
                       "       o.cdOS, o.dtOS, f.nmFilial, f.idFilial, r.nmRegional, r.idRegional\n"
                       "FROM funItemAuxiliar") +
            QString::fromLatin1(kItensDaOS).arg(QLatin1String(exq::service_orders::kFunOS)),
        QStringLiteral("ORDER BY o.dtOS, o.idOS, iao.idItemAuxiliarOS\n"));
}

// COUNT counts the rows of funItemAuxiliarOS and not their quantities: two loans with qtdItem 3
// and 2 give 2 here, not 5, although this column is called qtdItem as well. Grouping by the key as
// well as the name keeps two items of the same name apart.
ComandoSql TfrmImpItensAux::MontaResumo() const
{
    // One row per item: how many times it was lent.
    return Filtros().comando(QStringLiteral("SELECT COUNT(ia.idItemAuxiliar) AS qtdItem, ia.nmItemAuxiliar\n"
                                            "FROM funItemAuxiliar") +
                                 QString::fromLatin1(kItensDaOS).arg(QLatin1String(exq::service_orders::kFunOS)),
                             QStringLiteral("GROUP BY ia.idItemAuxiliar, ia.nmItemAuxiliar\n"
                                            "ORDER BY ia.nmItemAuxiliar, ia.idItemAuxiliar\n"));
}

// Both statements come from the same filter and joins, so the counts of the summary add up to the
// number of rows in the list.
QList<TfrmImpItensAux::Consulta> TfrmImpItensAux::MontaConsultas()
{
    return {
        {QStringLiteral("qryItensAux"), QStringLiteral("Relatórios de Itens Auxiliares - MontaItens.sql"),
         MontaItens()},
        {QStringLiteral("qryResumo"), QStringLiteral("Relatórios de Itens Auxiliares - MontaResumo.sql"),
         MontaResumo()},
    };
}

void TfrmImpItensAux::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    const QString separador = QStringLiteral(", ");
    const QString formato = QStringLiteral("dd/MM/yyyy");
    // Joining an empty list gives an empty text, so with nothing ticked the caption is just its
    // label.
    relatorio.setVariable(QStringLiteral("Filial"),
                          Report::quoted(QStringLiteral("Filial: ") + textosFiliais_.join(separador)));
    relatorio.setVariable(QStringLiteral("Regional"),
                          Report::quoted(QStringLiteral("Regional: ") + textosRegionais_.join(separador)));
    relatorio.setVariable(QStringLiteral("TipoOS"),
                          Report::quoted(QStringLiteral("Local: ") + textosTipos_.join(separador)));
    relatorio.setVariable(QStringLiteral("Periodo"),
                          Report::quoted(TextoPeriodo(DataInicial().toString(formato), DataFinal().toString(formato))));
}
