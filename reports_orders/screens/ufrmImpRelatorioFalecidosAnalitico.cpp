/*
 * Lists the deceased of a period's orders under the providing or the receiving branch, with three
 * counts beside the list. MontaConsultas returns four statements, and each takes its conditions
 * from Filtros, so a filter added there reaches all of them. ColetaFiltros stores just the checked
 * order types; the other choices are read from the widgets while the statements are built. The
 * list and the counts have different FROM parts: MontaQRY follows the chosen grouping, and the
 * counts go through OrigemDosResumos, which adds the contract's services.
 */
#include "reports_orders/screens/ufrmImpRelatorioFalecidosAnalitico.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/report/Report.h"
#include "reports_orders/Public.h"
#include "reports_orders/screens/FiltrosDeFalecidos.h"
#include "service_orders/Public.h"

#include <QCheckBox>
#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpRelatorioFalecidosAnalitico)

namespace {

using exq::reports::ComandoSql;
using exq::reports::Condicao;
namespace falecidos = exq::reports_orders::falecidos;

// "Filtro por OS": "Todas", "Convencional" (an empty member flag too), "De Membro".
const QList<Condicao> kFiltroPorOSAnalitico = {
    {},
    {QStringLiteral("(OS.flOSDeMembro = ? OR OS.flOSDeMembro IS NULL)"), {0}},
    {QStringLiteral("OS.flOSDeMembro = ?"), {1}},
};

// The orders without a plan first, on both engines (PostgreSQL sorts an empty value last).
const QString kSemPlanoPrimeiro = QStringLiteral("CASE WHEN V.dsServico IS NULL THEN 0 ELSE 1 END, V.dsServico\n");

} // namespace

TfrmImpRelatorioFalecidosAnalitico::TfrmImpRelatorioFalecidosAnalitico(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpRelatorioFalecidosAnalitico"));
    setWindowTitle(QStringLiteral("Falecidos - Analítico"));

    // The widgets are created first and then handed to the form builder, which places them under
    // their labels. The connections come last because they need the finished pointers.
    medtDtIni = falecidos::novaData("medtDtIni", this);
    medtDtFim = falecidos::novaData("medtDtFim", this);
    cbbCmbCoordenador = falecidos::novoCombo("cbbCmbCoordenador", "TODOS OS COORDENADORES", this);
    cbbCmbEmpresa = falecidos::novoCombo("cbbCmbEmpresa", "TODAS AS EMPRESAS", this);
    cbbCmbRegional = falecidos::novoCombo("cbbCmbRegional", "-- TODAS AS REGIONAIS --", this);
    cbbFilial = falecidos::novoCombo("cbbFilial", "-- SEM FILTRO POR FILIAL --", this);
    cbbFilialRecebedora = falecidos::novoCombo("cbbFilialRecebedora", "-- SEM FILTRO POR FILIAL --", this);
    chklstTiposdeOS = falecidos::novaLista("chklstTiposdeOS", this);
    CmbCausaDeMorte = falecidos::novoCombo("CmbCausaDeMorte", "TODAS AS CAUSAS", this);
    cbbReligiao = falecidos::novoCombo("cbbReligiao", "-- TODAS AS RELIGIÕES --", this);
    // For these groups the position of an entry carries its meaning. Filtros uses the index of
    // rgTipo as the position in kFiltroPorOSAnalitico and that of rdgTipoAtendimento as the
    // position in falecidos::kTipoAtendimento, and PorRecebedora tests rgAgrupar for 1. Reordering
    // the captions alone would make a choice apply another one's condition.
    rgTipo = falecidos::novasOpcoes("rgTipo", "Filtro por OS", {"Todas", "Convencional", "De Membro"}, 0, this);
    rgAgrupar = falecidos::novasOpcoes("rgAgrupar", "Agrupar Por", {"Prestadora", "Recebedora"}, 0, this);
    rdgTipoAtendimento = falecidos::novasOpcoes("rdgTipoAtendimento", "Tipo de Atendimento",
                                                {"Presencial", "Por Telefone", "Ambos"}, 2, this);
    chkSeguradora = new QCheckBox(QStringLiteral("O.S de SEGURADORA"), this);
    chkSeguradora->setObjectName(QStringLiteral("chkSeguradora"));
    btnVisualizar = new QPushButton(QStringLiteral("Visualizar"), this);
    btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
    // An auto-default button in a QDialog can be pressed by Enter typed in another field; with
    // this off, Enter in a filter does not start the report that way.
    btnVisualizar->setAutoDefault(false);

    exq::reports::FormularioDeFiltros(this)
        .periodo(QStringLiteral("OS's do dia:"), medtDtIni, QStringLiteral("Até o dia:"), medtDtFim)
        .campo(QStringLiteral("Coordenador:"), cbbCmbCoordenador)
        .campo(QStringLiteral("Empresa:"), cbbCmbEmpresa)
        .campo(QStringLiteral("Regional:"), cbbCmbRegional)
        .campo(QStringLiteral("Filial Prestadora:"), cbbFilial)
        .campo(QStringLiteral("Filial Recebedora:"), cbbFilialRecebedora)
        .campo(QStringLiteral("Causa de Morte:"), CmbCausaDeMorte)
        .campo(QStringLiteral("Religião:"), cbbReligiao)
        .campo(QStringLiteral("Tipo de OS:"), chklstTiposdeOS)
        .quadros()
        .inteiro(rgTipo)
        .inteiro(rgAgrupar)
        .inteiro(rdgTipoAtendimento)
        .inteiro(chkSeguradora)
        .botao(btnVisualizar)
        .Monta();

    // Empty dates are refused as invalid ones, with the information icon.
    DefineDatas(medtDtIni, medtDtFim, {exq::reports::LinhaDeDatas::B, false, true});
    // The coordinator, the company, the regional and (as the system always did) the cause of
    // death refill the providing branches.
    for (exq::QueryCombo* acima : {cbbCmbCoordenador, cbbCmbEmpresa, cbbCmbRegional, CmbCausaDeMorte})
        connect(acima, &QComboBox::currentIndexChanged, this, [this] { MontaFilial(); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
}

// The coordinator, company and regional lists are filled before the providing branches, because
// MontaFilial reads the choice made in each of the three.
void TfrmImpRelatorioFalecidosAnalitico::PrimeiraExibicao()
{
    DatasDeHoje();
    falecidos::MontaCoordenador(cbbCmbCoordenador);
    falecidos::MontaEmpresa(cbbCmbEmpresa);
    falecidos::MontaRegional(cbbCmbRegional);
    // Filling the lists above may already have raised their signals and run MontaFilial, but that
    // depends on their index changing. This call fills the branches in either case, with all three
    // lists ready.
    MontaFilial();
    // The receiving branches are not tied to the coordinator, company or regional: the list holds
    // the whole table and is filled once.
    cbbFilialRecebedora->Preenche(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial ORDER BY nmFilial"), {},
                                  QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
    chklstTiposdeOS->Preenche(QStringLiteral("SELECT idTipoOS, nmTipoOS FROM funTipoOS ORDER BY nmTipoOS"), {},
                              QStringLiteral("idTipoOS"), QStringLiteral("nmTipoOS"));
    {
        // The cause of death is connected to MontaFilial, so filling its list would load the
        // providing branches a second time. The blocker ends with this scope, and later choices by
        // the user raise the signal as usual.
        const QSignalBlocker quieto(CmbCausaDeMorte);
        falecidos::MontaCausaDeMorte(CmbCausaDeMorte);
    }
    cbbReligiao->Preenche(QStringLiteral("SELECT idReligiao, nmReligiao FROM TbgReligiao ORDER BY nmReligiao"), {},
                          QStringLiteral("idReligiao"), QStringLiteral("nmReligiao"));
}

void TfrmImpRelatorioFalecidosAnalitico::MontaFilial()
{
    falecidos::MontaPrestadoras(cbbFilial, falecidos::chave(cbbCmbCoordenador), falecidos::chave(cbbCmbEmpresa),
                                {falecidos::chave(cbbCmbRegional)});
}

void TfrmImpRelatorioFalecidosAnalitico::btnVisualizarClick()
{
    Visualizar();
}

// Filtros passes this list to the condition on OS.idTipoOS. A statement built without a new
// collection would use the types of the previous run, or an empty list before the first one.
void TfrmImpRelatorioFalecidosAnalitico::ColetaFiltros()
{
    idTiposOS = Local->ChavesClbLista(chklstTiposdeOS);
}

// Index 1 is "Recebedora"; any other index, including -1 for no choice, means grouping by the
// providing branch.
bool TfrmImpRelatorioFalecidosAnalitico::PorRecebedora() const
{
    return rgAgrupar->ItemIndex() == 1;
}

// Returns a new filter at each call, so every statement carries its own conditions and values. The
// aliases used here (OS, C, E, R, FC, FD, PF) have to exist in the FROM part of all four
// statements. R and C take their meaning from the alias given to OrigemDasOrdens: the condition on
// R.idRegional tests the grouping branch in MontaQRY and the registering branch in the counts.
exq::reports::ReportFilter TfrmImpRelatorioFalecidosAnalitico::Filtros() const
{
    exq::reports::ReportFilter filtro;
    // For rgTipo, index 0 picks the empty condition, index 1 compares flOSDeMembro with 0 and also
    // accepts NULL, and index 2 compares it with 1.
    filtro.periodo(QStringLiteral("OS.dtOS"), DataInicial(), DataFinal())
        .opcao(falecidos::kTipoAtendimento, rdgTipoAtendimento->ItemIndex())
        .opcao(kFiltroPorOSAnalitico, rgTipo->ItemIndex())
        .se(chkSeguradora->isChecked(), falecidos::kSeguradora)
        .escolha(QStringLiteral("C.idCoordenador"), falecidos::chave(cbbCmbCoordenador))
        .escolha(QStringLiteral("E.idEmpresa"), falecidos::chave(cbbCmbEmpresa))
        .escolha(QStringLiteral("R.idRegional"), falecidos::chave(cbbCmbRegional))
        .escolha(QStringLiteral("FC.idFilial"), falecidos::chave(cbbFilial))
        .escolha(QStringLiteral("FD.idFilial"), falecidos::chave(cbbFilialRecebedora))
        .escolha(QStringLiteral("PF.idReligiao"), falecidos::chave(cbbReligiao))
        .chaves(QStringLiteral("OS.idTipoOS"), idTiposOS)
        .escolha(QStringLiteral("OS.idCausaMorte"), falecidos::chave(CmbCausaDeMorte));
    return filtro;
}

// The chosen alias goes into three places: the group caption, the joins of OrigemDasOrdens and the
// ORDER BY. They have to agree, otherwise the rows of one filialAgrupa would not come together.
ComandoSql TfrmImpRelatorioFalecidosAnalitico::MontaQRY() const
{
    // The regional and coordinator of the grouping branch; the company always the registering
    // branch's.
    const QString agrupa = PorRecebedora() ? QStringLiteral("FD") : QStringLiteral("FC");
    // The inner quotes belong to the SQL, which joins this literal to the branch name. A receiving
    // branch "Centro" gives "FILIAL RECEBEDORA: Centro" in filialAgrupa.
    const QString rotulo =
        PorRecebedora() ? QStringLiteral("'FILIAL RECEBEDORA: '") : QStringLiteral("'FILIAL PRESTADORA: '");
    // The contract is a LEFT JOIN, so an order without one stays in the list with empty cdContrato
    // and cdServico. The service is read by a subquery with LIMIT 1 and not by a join, so a
    // contract with several matching services does not repeat the deceased: of services 7 and 12,
    // the description of 7 is taken. A NULL flAtendimentoPorTelefone matches neither WHEN and
    // gives an empty text.
    return Filtros().comando(
        QStringLiteral(
            "SELECT OS.cdOS, T.nmTipoOS AS tipoOs, COALESCE(CT.cdContrato, '') AS cdContrato,\n"
            // The contract's first unique, administrative plan service that is not a fee, read
            // from the contract's services by its key (not every service tested against them).
            "       COALESCE((SELECT S.dsServico FROM cntServicoContrato SC JOIN cntServico S ON S.idServico = "
            "SC.idServico WHERE SC.idContrato = OS.idContrato AND S.flUnico = 1 AND S.flAdministrativo = 1 AND "
            "S.flTaxaDoExequorio = 0 ORDER BY S.idServico LIMIT 1), '') AS cdServico,\n"
            "       P.nmPessoa AS nmFalecido, FC.nmFilial AS nmFilialCadastro, P.idPessoa,\n"
            "       FD.nmFilial AS nmFilialDestino, PF.dtNascimento, PF.dtFalecimento,\n"
            "       R.idRegional, C.idCoordenador, E.idEmpresa,\n"
            "       ") +
            rotulo + QStringLiteral(" || ") + agrupa +
            QStringLiteral(".nmFilial AS filialAgrupa,\n"
                           "       CASE OS.flAtendimentoPorTelefone WHEN 0 THEN 'Presencial' WHEN 1 THEN 'Por "
                           "Telefone' ELSE '' END AS dsTipoAtendimento,\n"
                           "       OS.flAtendimentoPorTelefone\n") +
            falecidos::OrigemDasOrdens(agrupa, true,
                                       QStringLiteral("LEFT JOIN cntContrato CT ON CT.idContrato = OS.idContrato\n")),
        QStringLiteral("ORDER BY %1.nmFilial, PF.dtFalecimento, OS.cdOS\n").arg(agrupa));
}

// A contract with three services yields three rows for one order, which is why the counts use
// COUNT(DISTINCT OS.idOS). The text in extra follows the service joins, so it can refer to any
// alias before it, as MontaQryResumoFilial does with OS.
QString TfrmImpRelatorioFalecidosAnalitico::OrigemDosResumos(const QString& extra) const
{
    // Each service of the order's contract (V), one row without when it has none or no
    // contract, joined by the contract's key: reading them through vwOsServico joined the orders
    // a second time, and PostgreSQL read them all to make that join.
    return falecidos::OrigemDasOrdens(
        QStringLiteral("FC"), false,
        QStringLiteral("LEFT JOIN cntServicoContrato SC ON SC.idContrato = OS.idContrato\n"
                       "LEFT JOIN cntServico V ON V.idServico = SC.idServico\n") +
            extra);
}

// An order counts once under each service of its contract: order 10 of type "Associado" with
// services A and B adds 1 to "Associado - A" and 1 to "Associado - B", so the sum of QTD can
// exceed the number of orders. Without a service the label ends after the dash. Grouping is by
// description, so services with equal texts share a row.
ComandoSql TfrmImpRelatorioFalecidosAnalitico::MontaQryResumo() const
{
    return Filtros().comando(QStringLiteral("SELECT T.nmTipoOS || ' - ' || COALESCE(V.dsServico, '') AS nmTipoServico,"
                                            " COUNT(DISTINCT OS.idOS) AS QTD\n") +
                                 OrigemDosResumos({}),
                             QStringLiteral("GROUP BY T.nmTipoOS, V.dsServico\nORDER BY T.nmTipoOS, ") +
                                 kSemPlanoPrimeiro);
}

// The two extra joins are inner ones, so an order whose registering user or that user's branch is
// not found is missing from this count while the other two still include it. FU is the user's own
// branch and can differ from FC, the branch of the order.
ComandoSql TfrmImpRelatorioFalecidosAnalitico::MontaQryResumoFilial() const
{
    // The branch of the user who registered the order.
    return Filtros().comando(
        QStringLiteral("SELECT FU.nmFilial, T.nmTipoOS || ' - ' || COALESCE(V.dsServico, '') AS nmTipoServico,"
                       " COUNT(DISTINCT OS.idOS) AS QTD\n") +
            OrigemDosResumos(QStringLiteral("JOIN segUsuario U ON OS.idUsuarioCadastro = U.idPessoa\n"
                                            "JOIN tbgFilial FU ON U.idFilial = FU.idFilial\n")),
        QStringLiteral("GROUP BY FU.nmFilial, T.nmTipoOS, V.dsServico\nORDER BY FU.nmFilial, T.nmTipoOS, ") +
            kSemPlanoPrimeiro);
}

// Order types are not told apart here. Two orders without a service, of different types, give one
// row "Particular / Doação" with 2, where MontaQryResumo gives two rows with 1.
ComandoSql TfrmImpRelatorioFalecidosAnalitico::MontaQryResumoPlano() const
{
    return Filtros().comando(QStringLiteral("SELECT COALESCE(V.dsServico, 'Particular / Doação') AS nmTipoServico,"
                                            " COUNT(DISTINCT OS.idOS) AS QTD\n") +
                                 OrigemDosResumos({}),
                             QStringLiteral("GROUP BY V.dsServico\nORDER BY ") + kSemPlanoPrimeiro);
}

// The four statements are built one after the other from the same state of the widgets, so they
// agree on the filters chosen.
QList<TfrmImpRelatorioFalecidosAnalitico::Consulta> TfrmImpRelatorioFalecidosAnalitico::MontaConsultas()
{
    return {
        {QStringLiteral("Relatorio"), QStringLiteral("Relatório de Falecidos Analítico - MontaQry.sql"), MontaQRY()},
        {QStringLiteral("ResumoGeral"), QStringLiteral("Relatório de Falecidos Analítico - Monta Resumo.sql"),
         MontaQryResumo()},
        {QStringLiteral("ResumoFilial"),
         QStringLiteral("Relatório de Falecidos Analítico - Monta Resumo Por Filial.sql"), MontaQryResumoFilial()},
        {QStringLiteral("ResumoPlano"), QStringLiteral("Relatório de Falecidos Analítico - Monta Resumo por Plano.sql"),
         MontaQryResumoPlano()},
    };
}

void TfrmImpRelatorioFalecidosAnalitico::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    // The names go through fromLatin1, so they have to stay plain ASCII, as "Religiao" does; an
    // accented letter in a UTF-8 source would come out as two wrong characters.
    const std::pair<const char*, exq::QueryCombo*> legendas[] = {{"Coordenador", cbbCmbCoordenador},
                                                                 {"Filial", cbbFilial},
                                                                 {"Empresa", cbbCmbEmpresa},
                                                                 {"Regional", cbbCmbRegional},
                                                                 {"Religiao", cbbReligiao}};
    for (const auto& [nome, combo] : legendas)
        relatorio.setVariable(QString::fromLatin1(nome), Report::quoted(combo->currentText()));
    // The period is formatted from the same dates that Filtros uses, not from the text typed in
    // the fields.
    relatorio.setVariable(QStringLiteral("Periodo"),
                          Report::quoted(TextoPeriodo(DataInicial().toString(QStringLiteral("dd/MM/yyyy")),
                                                      DataFinal().toString(QStringLiteral("dd/MM/yyyy")))));
}
