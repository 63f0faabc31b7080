/*
 * Prints how many after-service calls each user made, per status, for the orders of a period. The
 * constructor builds the filter form and links the three place lists, and PrimeiraExibicao fills
 * dates and lists from the server's date and the database. A click hands over to the base class's
 * Visualizar. ColetaFiltros copies the chosen keys into fields, and MontaRelatorio builds its SQL
 * from those fields, so the collection has to come before the statement. DefineVariaveis takes its
 * captions from the widgets themselves, not from the fields.
 */
#include "reports_orders/screens/ufrmImpPosServicoSintetico.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Report.h"

#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpPosServicoSintetico)

TfrmImpPosServicoSintetico::TfrmImpPosServicoSintetico(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpPosServicoSintetico"));
    setWindowTitle(QStringLiteral("Pós-Serviço Sintético"));

    // The member pointers have no initial value in the class. This chain gives them their widgets,
    // so whatever uses them, such as the connections below, has to stay after it.
    exq::reports::FormularioDeFiltros(this)
        .periodo(medtDtIni, "medtDtIni", QStringLiteral("OS's Do dia:"), medtDtFim, "medtDtFim",
                 QStringLiteral("Até o dia:"))
        .lista(cbbRegional, "cbbRegional", QStringLiteral("Regional:"), QStringLiteral("-- TODAS AS REGIONAIS --"), 300)
        .lista(cbbFilialAdministrativa, "cbbFilialAdministrativa", QStringLiteral("Filial Administrativa:"),
               QStringLiteral("-- TODAS AS FILIAIS ADM --"), 300)
        .lista(cbbFilial, "cbbFilial", QStringLiteral("Filial:"), QStringLiteral("-- TODAS AS FILIAIS --"), 300)
        .lista(cbbUsuario, "cbbUsuario", QStringLiteral("Usuário Audita"), QStringLiteral("-- TODOS OS USUÁRIOS --"),
               300)
        .lista(cbbStatus, "cbbStatus", QStringLiteral("Status"), QStringLiteral("-- TODOS OS STATUS --"), 300)
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("&Visualizar"))
        .Monta();

    DefineDatas(medtDtIni, medtDtFim, {exq::reports::LinhaDeDatas::B});
    // The administrative branches are refilled first because MontaFiliais reads the key chosen
    // there. In the other order the branches would be filtered by an administrative branch of the
    // previous regional. MontaFiliais is called directly, as a refill that leaves the index where
    // it was raises no currentIndexChanged.
    connect(cbbRegional, &QComboBox::currentIndexChanged, this, [this] {
        MontaFiliaisAdministrativas();
        MontaFiliais();
    });
    // Choices narrow downwards: an administrative branch changes the branches below it and leaves
    // the regional as it is.
    connect(cbbFilialAdministrativa, &QComboBox::currentIndexChanged, this, [this] { MontaFiliais(); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
}

void TfrmImpPosServicoSintetico::PrimeiraExibicao()
{
    // The whole month of the server's date.
    const QDate hoje = Local->dtServidor.date();
    const QDate primeiro(hoje.year(), hoje.month(), 1);
    medtDtIni->setTexto(primeiro.toString(QStringLiteral("dd/MM/yyyy")));
    // A month added to day 1, less one day, gives the last day for any month length: 01/02/2024
    // becomes 01/03/2024, then 29/02/2024. In December the step passes through 1 January of the
    // next year and comes back to 31/12.
    medtDtFim->setTexto(primeiro.addMonths(1).addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
    // The place lists are filled from the widest to the narrowest, as each of the next two reads
    // the choices made above it. Users and statuses depend on no other list.
    MontaRegionais();
    MontaFiliaisAdministrativas();
    MontaFiliais();
    MontaUsuarios();
    MontaStatus();
}

void TfrmImpPosServicoSintetico::MontaRegionais()
{
    cbbRegional->Preenche(QStringLiteral("SELECT R.idRegional, R.nmRegional FROM tbgRegional R ORDER BY R.nmRegional"),
                          {}, QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
}

void TfrmImpPosServicoSintetico::MontaFiliaisAdministrativas()
{
    exq::reports::ReportFilter filtro(QStringLiteral("a"));
    filtro.escolha(QStringLiteral("idRegional"), cbbRegional->ChaveOuZero());
    const exq::reports::ComandoSql c = filtro.comando(
        QStringLiteral("SELECT idFilialAdministrativa, nmFilialAdministrativa FROM tbgFilialAdministrativa"),
        QStringLiteral("\nORDER BY nmFilialAdministrativa"));
    cbbFilialAdministrativa->Preenche(c.sql, c.params, QStringLiteral("idFilialAdministrativa"),
                                      QStringLiteral("nmFilialAdministrativa"));
}

// Both place keys are given to the filter, so a branch has to satisfy the regional and the
// administrative branch together. With no administrative branch chosen, the regional alone narrows
// the list.
void TfrmImpPosServicoSintetico::MontaFiliais()
{
    exq::reports::ReportFilter filtro(QStringLiteral("b"));
    filtro.escolha(QStringLiteral("F.idRegional"), cbbRegional->ChaveOuZero())
        .escolha(QStringLiteral("F.idFilialAdministrativa"), cbbFilialAdministrativa->ChaveOuZero());
    const exq::reports::ComandoSql c = filtro.comando(QStringLiteral("SELECT F.idFilial, F.nmFilial FROM tbgFilial F"),
                                                      QStringLiteral("\nORDER BY F.nmFilial"));
    cbbFilial->Preenche(c.sql, c.params, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

// The entries show Usuario but are sorted by nmLogin, so their order follows the login and may
// differ from the order of the visible texts.
void TfrmImpPosServicoSintetico::MontaUsuarios()
{
    // Active users only; the calls of inactive ones still count when no user is chosen.
    cbbUsuario->Preenche(QStringLiteral("SELECT R.idUsuario, R.Usuario FROM vwUsuario R WHERE R.dtInativo IS NULL"
                                        " ORDER BY R.nmLogin"),
                         {}, QStringLiteral("idUsuario"), QStringLiteral("Usuario"));
}

void TfrmImpPosServicoSintetico::MontaStatus()
{
    cbbStatus->Preenche(QStringLiteral("SELECT S.idPosOSStatus, S.nmStatus FROM funPOSOSStatus S ORDER BY S.nmStatus"),
                        {}, QStringLiteral("idPosOSStatus"), QStringLiteral("nmStatus"));
}

void TfrmImpPosServicoSintetico::btnVisualizarClick()
{
    Visualizar();
}

// The keys are copied once per run, which lets MontaRelatorio be const and leave the combos alone.
// The period is not copied here; the statement takes it from DataInicial and DataFinal.
void TfrmImpPosServicoSintetico::ColetaFiltros()
{
    regional_ = cbbRegional->ChaveOuZero();
    filialAdministrativa_ = cbbFilialAdministrativa->ChaveOuZero();
    filial_ = cbbFilial->ChaveOuZero();
    usuario_ = cbbUsuario->ChaveOuZero();
    status_ = cbbStatus->ChaveOuZero();
}

exq::reports::ComandoSql TfrmImpPosServicoSintetico::MontaRelatorio() const
{
    // One row per status and user, the place being the order's registering branch. Users are
    // told apart by their key.
    exq::reports::ReportFilter filtro;
    // The aliases in these conditions are those of the joins below, so renaming one there means
    // renaming it here too.
    filtro.periodo(QStringLiteral("OS.dtOS"), DataInicial(), DataFinal())
        .escolha(QStringLiteral("F.idRegional"), regional_)
        .escolha(QStringLiteral("F.idFilialAdministrativa"), filialAdministrativa_)
        .escolha(QStringLiteral("F.idFilial"), filial_)
        .escolha(QStringLiteral("U.idUsuario"), usuario_)
        .escolha(QStringLiteral("S.idPosOSStatus"), status_);
    // COUNT(P.idOS) counts calls, not orders: two calls on one order by the same user with the
    // same status add 2. The joins are inner, so a call without a matching status, order, user or
    // branch is left out. In the ordering, idUsuario stands before nmStatus to keep namesakes
    // apart: users 4 and 9, both "Ana", give all rows of 4 and then those of 9, instead of rows
    // mixed by status.
    return filtro.comando(QStringLiteral("SELECT S.nmStatus, U.nmUsuario, COUNT(P.idOS) AS Qtd\n"
                                         "FROM funPosOS P\n"
                                         "JOIN funPOSOSStatus S ON S.idPosOSStatus = P.idPosOSStatus\n"
                                         "JOIN funOS OS ON OS.idOS = P.idOS\n"
                                         "JOIN vwUsuario U ON U.idUsuario = P.idUsuario\n"
                                         "JOIN tbgFilial F ON F.idFilial = OS.idFilialCadastro"),
                          QStringLiteral("\nGROUP BY S.nmStatus, U.idUsuario, U.nmUsuario\n"
                                         "ORDER BY U.nmUsuario, U.idUsuario, S.nmStatus"));
}

QList<TfrmImpPosServicoSintetico::Consulta> TfrmImpPosServicoSintetico::MontaConsultas()
{
    return {{QStringLiteral("Relatorio"), QStringLiteral("Exequorio_PosServicoSintetico.SQL"), MontaRelatorio()}};
}

// The texts are those in the widgets at the moment of the call, so they describe the run as long
// as the filters have not changed since ColetaFiltros. The period reads, for example, "OS de:
// 01/05/2024 Até 31/05/2024".
void TfrmImpPosServicoSintetico::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    relatorio.setVariable(QStringLiteral("Regional"), Report::quoted(cbbRegional->currentText()));
    relatorio.setVariable(QStringLiteral("FilialAdm"), Report::quoted(cbbFilialAdministrativa->currentText()));
    relatorio.setVariable(QStringLiteral("Filial"), Report::quoted(cbbFilial->currentText()));
    relatorio.setVariable(QStringLiteral("Audita"), Report::quoted(cbbUsuario->currentText()));
    relatorio.setVariable(QStringLiteral("Status"), Report::quoted(cbbStatus->currentText()));
    relatorio.setVariable(QStringLiteral("Periodo"), Report::quoted(QStringLiteral("OS de: ") + medtDtIni->Texto() +
                                                                    QStringLiteral(" Até ") + medtDtFim->Texto()));
}

QList<exq::report::ExportFormat> TfrmImpPosServicoSintetico::FormatosDeExportacao() const
{
    return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Rtf, exq::report::ExportFormat::Xlsx};
}

// Starts from the default settings and changes the creator of PDF and RTF; XLSX, which is offered
// too, keeps its defaults.
exq::report::ExportSettings TfrmImpPosServicoSintetico::ConfiguracaoDeExportacao() const
{
    exq::report::ExportSettings s;
    s.pdfCreator = QStringLiteral("Exequorio");
    s.rtfCreator = QStringLiteral("Exequorio");
    return s;
}
