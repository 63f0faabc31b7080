/*
 * Lists the observations written on the orders of a period, filtered by company, coordinator,
 * administrative branch and branch. The combos form a chain in which each refill reads the
 * selections above it, so they are filled from the company down. For a run, ColetaFiltros copies
 * the chosen keys into members, MontaRelatorio turns these and the two dates into one statement,
 * and MontaConsultas hands it over under the name Relatorio. DefineVariaveis takes the heading's
 * texts from the widgets themselves.
 */
#include "reports_orders/screens/ufrmImpObservacoesOS.h"

#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Report.h"
#include "reports_orders/Public.h"
#include "service_orders/Public.h"

#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmObservacoesOS)

TfrmObservacoesOS::TfrmObservacoesOS(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmObservacoesOS"));
    setWindowTitle(QStringLiteral("Observações OS"));

    exq::reports::FormularioDeFiltros(this)
        .periodo(edtInicio, "edtInicio", QStringLiteral("Início"), edtFim, "edtFim", QStringLiteral("Fim"))
        .lista(cbbEmpresa, "cbbEmpresa", QStringLiteral("Empresa"), QStringLiteral("-- TODAS AS EMPRESAS --"), 280)
        .lista(cbbCoordenador, "cbbCoordenador", QStringLiteral("Coordenador"),
               QStringLiteral("-- TODOS OS COORDENADORES --"), 280)
        .lista(cbbFilialAdministrativa, "cbbFilialAdministrativa", QStringLiteral("Filial Administrativa"),
               QStringLiteral("-- TODAS AS FILIAIS ADM. --"), 280)
        .lista(cbbFilial, "cbbFilial", QStringLiteral("Filial"), QStringLiteral("-- TODAS AS FILIAIS --"), 280)
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("Visualizar"))
        .Monta();

    // Both dates are needed: an empty one is refused like a wrong one.
    DefineDatas(edtInicio, edtFim, {exq::reports::LinhaDeDatas::L, false, true});
    // A company refills the administrative branches and the branches; an administrative branch
    // the branches. The coordinator acts on the lists at the next of those changes.
    connect(cbbEmpresa, &QComboBox::currentIndexChanged, this, [this] {
        // The administrative branches must be refilled first, because MontaFiliais filters by the
        // one selected there; the other way round the branches would follow a selection of the
        // previous company. Unlike activated, currentIndexChanged also reports changes made in
        // code, so a selection set by the program can start these refills too.
        MontaFiliaisAdministrativas();
        MontaFiliais();
    });
    connect(cbbFilialAdministrativa, &QComboBox::currentIndexChanged, this, [this] { MontaFiliais(); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
}

void TfrmObservacoesOS::PrimeiraExibicao()
{
    // The dates start empty.
    MontaEmpresas();
    // Loaded before the two branch lists, which read the coordinator when they build their
    // filters.
    MontaCoordenadores();
    MontaFiliaisAdministrativas();
    MontaFiliais();
    edtInicio->setFocus();
}

void TfrmObservacoesOS::MontaEmpresas()
{
    // Deactivated companies are not offered.
    cbbEmpresa->Preenche(QStringLiteral("SELECT idEmpresa, nmRazaoSocial FROM tbgEmpresa WHERE flDesativado = 0"
                                        " ORDER BY nmRazaoSocial"),
                         {}, QStringLiteral("idEmpresa"), QStringLiteral("nmRazaoSocial"));
}

void TfrmObservacoesOS::MontaCoordenadores()
{
    // A coordinator's own row holds no name here: it is read from the person that idPessoaFisica
    // points to. The inner join leaves out a coordinator without such a person, and inactive ones
    // are left out by the flag.
    cbbCoordenador->Preenche(QStringLiteral("SELECT CO.idCoordenador, PE.nmPessoa FROM tbgCoordenador CO"
                                            " JOIN tbgPessoa PE ON PE.idPessoa = CO.idPessoaFisica"
                                            " WHERE CO.flAtivo = 1 ORDER BY PE.nmPessoa"),
                             {}, QStringLiteral("idCoordenador"), QStringLiteral("nmPessoa"));
}

void TfrmObservacoesOS::MontaFiliaisAdministrativas()
{
    // The conditions are gathered apart from the SELECT and the ORDER BY, so that comando can set
    // them between the two, where SQL needs them. Their values travel in c.params and are not
    // written into the text.
    exq::reports::ReportFilter filtro;
    filtro.escolha(QStringLiteral("idEmpresa"), cbbEmpresa->ChaveOuZero())
        .escolha(QStringLiteral("idCoordenador"), cbbCoordenador->ChaveOuZero());
    const exq::reports::ComandoSql c =
        filtro.comando(QStringLiteral("SELECT idFilialAdministrativa, nmFilialAdministrativa"
                                      " FROM tbgFilialAdministrativa"),
                       QStringLiteral(" ORDER BY nmFilialAdministrativa"));
    cbbFilialAdministrativa->Preenche(c.sql, c.params, QStringLiteral("idFilialAdministrativa"),
                                      QStringLiteral("nmFilialAdministrativa"));
}

void TfrmObservacoesOS::MontaFiliais()
{
    exq::reports::ReportFilter filtro;
    // The company and the coordinator are tested on the branch itself, not through its
    // administrative branch, so the list still follows them when no administrative branch is
    // chosen. No deactivation flag is tested, so deactivated branches are offered as well.
    filtro.escolha(QStringLiteral("idEmpresa"), cbbEmpresa->ChaveOuZero())
        .escolha(QStringLiteral("idCoordenador"), cbbCoordenador->ChaveOuZero())
        .escolha(QStringLiteral("idFilialAdministrativa"), cbbFilialAdministrativa->ChaveOuZero());
    const exq::reports::ComandoSql c = filtro.comando(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial"),
                                                      QStringLiteral(" ORDER BY nmFilial"));
    cbbFilial->Preenche(c.sql, c.params, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

void TfrmObservacoesOS::btnVisualizarClick()
{
    Visualizar();
}

void TfrmObservacoesOS::ColetaFiltros()
{
    // Copies the keys so that the statement depends on the members and not on the combos' later
    // state. The dates are not copied here; MontaRelatorio takes them from DataInicial and
    // DataFinal.
    empresa_ = cbbEmpresa->ChaveOuZero();
    coordenador_ = cbbCoordenador->ChaveOuZero();
    filialAdministrativa_ = cbbFilialAdministrativa->ChaveOuZero();
    filial_ = cbbFilial->ChaveOuZero();
}

exq::reports::ComandoSql TfrmObservacoesOS::MontaRelatorio() const
{
    // One row per observation, under the order's receiving branch; an order without
    // observations gives none.
    exq::reports::ReportFilter filtro;
    // The columns carry their table's alias because idEmpresa and idCoordenador exist both in the
    // branches and in the administrative branches and would be ambiguous after the join. As in the
    // combos, company and coordinator are those of the branch. FI is joined by idFilialDestino, so
    // every one of these filters concerns the branch that receives the order.
    filtro.periodo(QStringLiteral("OS.dtOS"), DataInicial(), DataFinal())
        .escolha(QStringLiteral("FI.idEmpresa"), empresa_)
        .escolha(QStringLiteral("FI.idCoordenador"), coordenador_)
        .escolha(QStringLiteral("FA.idFilialAdministrativa"), filialAdministrativa_)
        .escolha(QStringLiteral("FI.idFilial"), filial_);
    // All joins are inner: an observation is listed when its order, its author's login and the
    // author's person record are all found. The user's key is also the person's key, hence the
    // join of US.idPessoa with IE.idUsuario. The two names at the head of the ORDER BY keep each
    // group's rows together. The user's name sorts before the order's key, so on equal order dates
    // one order's rows can be apart: orders 10 and 11, with user A on both and user B on 10, come
    // out as 10/A, 11/A, 10/B. The line break closing each piece separates it from the next.
    return filtro.comando(
        QStringLiteral("SELECT OS.cdOS, OS.dtOS, FA.nmFilialAdministrativa, FI.nmFilial, IE.dsObservacao,"
                       " US.nmLogin, UP.nmPessoa AS nmUsuario\n"
                       "FROM ") +
            QLatin1String(exq::service_orders::kFunOS) +
            QStringLiteral(" OS\n"
                           "JOIN tbgFilial FI ON FI.idFilial = OS.idFilialDestino\n"
                           "JOIN tbgFilialAdministrativa FA ON FA.idFilialAdministrativa = FI.idFilialAdministrativa\n"
                           "JOIN ") +
            QLatin1String(exq::reports_orders::kFunObsInforExtra) +
            QStringLiteral(" IE ON IE.idOS = OS.idOS\n"
                           "JOIN segUsuario US ON US.idPessoa = IE.idUsuario\n"
                           "JOIN tbgPessoa UP ON UP.idPessoa = US.idPessoa\n"),
        QStringLiteral("ORDER BY FA.nmFilialAdministrativa, FI.nmFilial, OS.dtOS, UP.nmPessoa, OS.idOS,"
                       " IE.dtObservacao\n"));
}

QList<TfrmObservacoesOS::Consulta> TfrmObservacoesOS::MontaConsultas()
{
    // The first text names the result, the second is the name given to its SQL, and the statement
    // is built from the keys last collected.
    return {{QStringLiteral("Relatorio"), QStringLiteral("Observações OS - MontaRelatorio.sql"), MontaRelatorio()}};
}

void TfrmObservacoesOS::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    // The heading shows the dates as they stand in the fields, and the combos' current captions.
    // With no particular choice, a combo's own "all" caption is what gets printed, so no separate
    // text is needed for that case.
    relatorio.setVariable(QStringLiteral("Periodo"), Report::quoted(QStringLiteral("De: ") + edtInicio->Texto() +
                                                                    QStringLiteral(" até ") + edtFim->Texto()));
    relatorio.setVariable(QStringLiteral("Empresa"),
                          Report::quoted(QStringLiteral("Empresa: ") + cbbEmpresa->currentText()));
    relatorio.setVariable(QStringLiteral("Coordenador"),
                          Report::quoted(QStringLiteral("Coordenador: ") + cbbCoordenador->currentText()));
    relatorio.setVariable(QStringLiteral("FilialAdministrativa"),
                          Report::quoted(QStringLiteral("Filial Adm.: ") + cbbFilialAdministrativa->currentText()));
    relatorio.setVariable(QStringLiteral("Filial"),
                          Report::quoted(QStringLiteral("Filial: ") + cbbFilial->currentText()));
}

QString TfrmObservacoesOS::TextoAguarde() const
{
    return QStringLiteral("Gerando relatório...\nAguarde...");
}
