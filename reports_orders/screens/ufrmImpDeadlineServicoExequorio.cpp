/*
 * Reports the transfers made by vehicles in a period, as a detailed list and as totals per
 * vehicle. The constructor lays out the filters and ties the regional, administrative branch and
 * providing branch lists together in lugares_; the first showing fills every list. For a run,
 * ColetaFiltros copies the choices into members, and MontaRelatorio turns them into the detailed
 * statement. MontaResumo wraps that same statement, so both results cover the same transfers and a
 * change to its filters or column names reaches both. DefineVariaveis prints the filters, with a
 * warning when they can hide part of an order's transfers.
 */
#include "reports_orders/screens/ufrmImpDeadlineServicoExequorio.h"

#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/ScreenRegistry.h"
#include "core/frames/CascataDeFiliais.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/uDM.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/report/Report.h"
#include "service_orders/Public.h"

#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpDeadlineServicoExequorio)

namespace {

using exq::reports::ComandoSql;
using exq::reports::ReportFilter;

} // namespace

TfrmImpDeadlineServicoExequorio::TfrmImpDeadlineServicoExequorio(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpDeadlineServicoExequorio"));
    setWindowTitle(QStringLiteral("Deadline - Serviço Exequorio"));

    // Made in the tab order: the period, the lists, the order number; laid out with the order
    // number beside the period, over the lists.
    medtDtIni = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    medtDtIni->setObjectName(QStringLiteral("medtDtIni"));
    medtDtFim = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    medtDtFim->setObjectName(QStringLiteral("medtDtFim"));
    // The captions hold accented letters, so they are decoded as UTF-8; read as Latin-1,
    // "SERVIÇOS" would come out garbled. The object names are plain ASCII, for which Latin-1 is
    // enough.
    const auto combo = [this](const char* nome, const char* todos) {
        return exq::QueryCombo::DeFiltro(QString::fromLatin1(nome), QString::fromUtf8(todos), 320, this);
    };
    cbbRegional = combo("cbbRegional", "-- TODAS AS REGIONAIS --");
    cbbFilialAdministrativa = combo("cbbFilialAdministrativa", "-- TODAS AS FILIAIS ADM --");
    cmbFilialPrestadora = combo("cmbFilialPrestadora", "-- TODAS AS FILIAIS --");
    cmbFilialRecebedora = combo("cmbFilialRecebedora", "-- TODAS AS FILIAIS --");
    cmbServicoPrestado = combo("cmbServicoPrestado", "-- TODOS OS SERVIÇOS --");
    cmbVeiculo = combo("cmbVeiculo", "-- TODOS OS VEÍCULOS --");
    edtNumOS = new TIntegerEdt(this);
    edtNumOS->setObjectName(QStringLiteral("edtNumOS"));
    // btnVisualizar has no value yet when the chain starts: botao creates the button and stores it
    // there. The connect to its clicked signal therefore has to stay after this chain.
    exq::reports::FormularioDeFiltros(this)
        .colunas(3)
        .periodo(QStringLiteral("Início"), medtDtIni, QStringLiteral("Fim"), medtDtFim)
        .campo(QStringLiteral("Nº OS"), edtNumOS)
        .campo(QStringLiteral("Regional  (da filial prestadora)"), cbbRegional)
        .campo(QStringLiteral("Filial Administrativa  (da filial prestadora)"), cbbFilialAdministrativa)
        .campo(QStringLiteral("Filial Prestadora"), cmbFilialPrestadora)
        .campo(QStringLiteral("Filial Recebedora"), cmbFilialRecebedora)
        .campo(QStringLiteral("Serviço Prestado"), cmbServicoPrestado)
        .campo(QStringLiteral("Veículo"), cmbVeiculo)
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("&Visualizar"))
        .Monta();

    // Only the lists that depend on one another go into the cascade. The receiving branch is left
    // out and filled on its own, so a change of regional doesn't touch it.
    exq::reports::CascataDeFiliais::Listas cascata;
    cascata.regionais = cbbRegional;
    cascata.filiaisAdministrativas = cbbFilialAdministrativa;
    cascata.filiais = {cmbFilialPrestadora};
    lugares_ = new exq::reports::CascataDeFiliais(cascata, this);

    // Gives the base class the two edits from which the period of the statement, DataInicial() and
    // DataFinal(), is taken.
    DefineDatas(medtDtIni, medtDtFim, {exq::reports::LinhaDeDatas::B});
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
}

// The cascade fills its own three lists through lugares_; the three calls after it fill the lists
// that stand outside it and don't depend on each other.
void TfrmImpDeadlineServicoExequorio::PrimeiraExibicao()
{
    DatasDeHoje();
    lugares_->Monta();
    MontaFilialRecebedora();
    MontaServicoPrestado();
    MontaVeiculo();
}

// Lists every branch, whatever regional or administrative branch is chosen.
void TfrmImpDeadlineServicoExequorio::MontaFilialRecebedora()
{
    cmbFilialRecebedora->Preenche(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial ORDER BY nmFilial"), {},
                                  QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

void TfrmImpDeadlineServicoExequorio::MontaServicoPrestado()
{
    cmbServicoPrestado->Preenche(QStringLiteral("SELECT idServicoPrestado, nmServicoPrestado FROM funServicoPrestado"
                                                " ORDER BY nmServicoPrestado"),
                                 {}, QStringLiteral("idServicoPrestado"), QStringLiteral("nmServicoPrestado"));
}

// Joining text with || gives NULL as soon as one part is NULL, so each part falls back to an empty
// text; otherwise a vehicle without a model would have no label at all. The left joins keep
// vehicles that have no branch or model. The label reads branch, plate, model, while the sorting
// goes by branch, model, plate. Inactive vehicles can't be chosen here, yet their transfers still
// appear in the report when no vehicle is chosen, since MontaRelatorio doesn't test flInativo.
void TfrmImpDeadlineServicoExequorio::MontaVeiculo()
{
    // The vehicles in service by home branch, model and plate.
    cmbVeiculo->Preenche(
        QStringLiteral("SELECT V.idVeiculo, COALESCE(RTRIM(F.nmFilial), '') || '  -  ' || COALESCE(RTRIM(V.dsPlaca), "
                       "'') || '  -  ' || COALESCE(RTRIM(MO.nmModelo), '') AS dsVeiculo "
                       "FROM frtVeiculo V "
                       "LEFT JOIN tbgFilial F ON F.idFilial = V.idFilial "
                       "LEFT JOIN frtModelo MO ON MO.idModelo = V.idModelo "
                       "WHERE V.flInativo = 0 "
                       "ORDER BY F.nmFilial, MO.nmModelo, V.dsPlaca"),
        {}, QStringLiteral("idVeiculo"), QStringLiteral("dsVeiculo"));
}

void TfrmImpDeadlineServicoExequorio::btnVisualizarClick()
{
    Visualizar();
}

// Both statements and Aviso read these members and not the widgets, so this must run before them.
// The regional, administrative branch and providing branch come from the cascade, the other keys
// straight from their lists, and 0 stands for no choice.
void TfrmImpDeadlineServicoExequorio::ColetaFiltros()
{
    numeroOS_ = edtNumOS->Valor();
    regional_ = lugares_->Regional();
    filialAdministrativa_ = lugares_->FilialAdministrativa();
    prestadora_ = lugares_->Filial();
    recebedora_ = cmbFilialRecebedora->ChaveOuZero();
    servico_ = cmbServicoPrestado->ChaveOuZero();
    veiculo_ = cmbVeiculo->ChaveOuZero();
}

// MontaResumo asks for the statement with ordenado false, because it becomes a subquery there:
// sorting its rows would be of no use, and some databases refuse an ORDER BY in that place.
ComandoSql TfrmImpDeadlineServicoExequorio::MontaRelatorio(bool ordenado) const
{
    // A transfer counts from the start day on and while it ends before the day after the end
    // day: one still running past the end day is left out. The regional and administrative
    // filters read the order's registering branch (FF); the branch, administrative branch and
    // regional listed are the service's providing branch's. The order's kilometres and its
    // first transfer are taken over the rows that pass the filters.
    // A transfer that starts after the period is none of its transfers, also when its end was
    // typed before its start: bounding the start on both sides reads the period's stretch of
    // the start's index only.
    ReportFilter filtro;
    // For a period from 1 to 31 March the end must lie before 1 April at midnight, so a transfer
    // ending on 31 March at 23:50 counts and one ending on 1 April at 00:20 doesn't. A transfer
    // without an end time is left out too, since a comparison with NULL is never true.
    filtro.periodo(QStringLiteral("SO.dtHrInicioVeiculo"), DataInicial(), DataFinal())
        .condicao({QStringLiteral("SO.dtHrFimVeiculo < ?"), {DataFinal().addDays(1)}})
        .condicao({QStringLiteral("SP.flTraslado = ?"), {1}});
    // The order number narrows the period and doesn't replace it: an order whose transfers all lie
    // outside the dates gives no rows.
    if (numeroOS_ > 0)
        filtro.condicao({QStringLiteral("OS.cdOS = ?"), {numeroOS_}});
    // The conditions use the aliases FF, OS, SP and V of the FROM clause below, so a join can't be
    // renamed or removed there without changing them here.
    filtro.escolha(QStringLiteral("FF.idRegional"), regional_)
        .escolha(QStringLiteral("FF.idFilialAdministrativa"), filialAdministrativa_)
        .escolha(QStringLiteral("OS.idFilialCadastro"), prestadora_)
        .escolha(QStringLiteral("OS.idFilialDestino"), recebedora_)
        .escolha(QStringLiteral("SP.idServicoPrestado"), servico_)
        .escolha(QStringLiteral("V.idVeiculo"), veiculo_);
    // Databases differ in how they subtract two times, so the connection's dialect supplies the
    // expression. It goes into the SELECT as text and adds no parameter.
    const QString minutos = DM->ADOConnection1.dialect().minutesBetween(QStringLiteral("SO.dtHrInicioVeiculo"),
                                                                        QStringLiteral("SO.dtHrFimVeiculo"));
    // The window sums repeat the order's total on each of its rows: transfers of 12 and 30 km both
    // show 42 in QtdKmOS, so that column must not be added up again. With a vehicle chosen, the
    // first transfer is the first one of that vehicle. The executor and the helper come by left
    // joins, so a transfer without them stays in the list; the inner joins drop one that has no
    // vehicle, model or providing branch.
    return filtro.comando(
        QStringLiteral(
            "SELECT OS.cdOS, OS.dtOS, PS.nmPessoa AS Solicitante, PF.nmPessoa AS Falecido, F.nmFilial,\n"
            "       FA.nmFilialAdministrativa, R.nmRegional, CE.nmFuncionario AS Executante,\n"
            "       CA.nmFuncionario AS Ajudante, SO.dsDe, SO.dsPara, V.dsPlaca || ' - ' || M.nmModelo AS "
            "Veiculo,\n"
            "       V.dsPlaca, M.nmModelo, SO.dtHrInicioVeiculo, SO.dtHrFimVeiculo, SO.qtServicoPrestado,\n"
            "       SP.nmServicoPrestado, fnCalculaTempo(SO.dtHrInicioVeiculo, SO.dtHrFimVeiculo) AS dsTempo,\n"
            "       ") +
            minutos +
            QStringLiteral(" AS qtMinutos,\n"
                           "       SUM(SO.qtServicoPrestado) OVER (PARTITION BY OS.idOS) AS QtdKmOS,\n"
                           "       fnCalculaTempo(OS.dtOS, MIN(SO.dtHrInicioVeiculo) OVER (PARTITION BY SO.idOS))"
                           " AS TempoPrimeiroServico\n"
                           "FROM funServicoPrestadoOS SO\n"
                           "LEFT JOIN dbFolha.vwCarreiraAtiva CE ON CE.idCarreira = SO.idCarreiraExecutante\n"
                           "LEFT JOIN dbFolha.vwCarreiraAtiva CA ON CA.idCarreira = SO.idCarreiraAjudante\n"
                           "JOIN funServicoPrestado SP ON SP.idServicoPrestado = SO.idServicoPrestado\n"
                           "JOIN ") +
            QLatin1String(exq::service_orders::kFunOS) +
            QStringLiteral(" OS ON OS.idOS = SO.idOS\n"
                           "JOIN tbgPessoa PF ON PF.idPessoa = OS.idPessoaFalecida\n"
                           "JOIN tbgPessoa PS ON PS.idPessoa = OS.idPessoaSolicitante\n"
                           "JOIN tbgFilial F ON F.idFilial = SO.idFilialPrestadora\n"
                           "JOIN tbgFilialAdministrativa FA ON FA.idFilialAdministrativa = F.idFilialAdministrativa\n"
                           "JOIN tbgRegional R ON R.idRegional = FA.idRegional\n"
                           "JOIN frtVeiculo V ON V.idVeiculo = SO.idVeiculo\n"
                           "JOIN frtModelo M ON M.idModelo = V.idModelo\n"
                           "JOIN tbgFilial FF ON FF.idFilial = OS.idFilialCadastro\n"),
        ordenado ? QStringLiteral("ORDER BY R.nmRegional, FA.nmFilialAdministrativa, F.nmFilial, OS.cdOS,"
                                  " SO.dtHrInicioVeiculo, SO.idServicoPrestadoOS\n")
                 : QString());
}

// The X columns are the names given in MontaRelatorio's SELECT. Kilometres are summed from
// qtServicoPrestado, each transfer's own figure, because QtdKmOS would count an order's total once
// per row. An order with three transfers by one vehicle adds 3 to qtServico and 1 to qtOS. A sum
// of 135 minutes reads "2 hora(s) e 15 minuto(s)": 135 / 60 gives 2 and 135 % 60 leaves 15.
ComandoSql TfrmImpDeadlineServicoExequorio::MontaResumo() const
{
    // Per vehicle, over the rows of the list: kilometres, services, orders and the time in
    // whole hours and the minutes left.
    return exq::reports::envolve(
        MontaRelatorio(false),
        {QStringLiteral(
             "SELECT X.dsPlaca, X.nmModelo, SUM(X.qtServicoPrestado) AS qtKmPrestado, COUNT(*) AS qtServico,\n"
             "       COUNT(DISTINCT X.cdOS) AS qtOS, SUM(X.qtMinutos) AS qtMinutos,\n"
             "       CAST(SUM(X.qtMinutos) / 60 AS VARCHAR(10)) || ' hora(s) e ' ||\n"
             "       CAST(SUM(X.qtMinutos) % 60 AS VARCHAR(10)) || ' minuto(s)' AS dsTempo"),
         QStringLiteral("X"),
         QStringLiteral("GROUP BY X.dsPlaca, X.nmModelo\nORDER BY X.dsPlaca, X.nmModelo"),
         {}});
}

// The list is sorted because ordenado defaults to true. Both statements are built from the same
// collected members, which must not change between the two calls.
QList<TfrmImpDeadlineServicoExequorio::Consulta> TfrmImpDeadlineServicoExequorio::MontaConsultas()
{
    return {
        {QStringLiteral("Relatorio"), QStringLiteral("Deadline Serviço Exequorio - MontaRelatório.sql"),
         MontaRelatorio()},
        {QStringLiteral("REsumo"), QStringLiteral("Deadline Serviço Exequorio - MontaResumo.sql"), MontaResumo()},
    };
}

// Only the service and the vehicle are tested, as they pick single transfers out of an order. The
// branch, regional and order number filters test the order itself, so they keep or drop all of its
// transfers together. The text is empty when neither is chosen.
QString TfrmImpDeadlineServicoExequorio::Aviso() const
{
    const QString inicio = QStringLiteral("OBS: O relatório não irá exibir todos os serviços porque foi filtrado por ");
    // The case with both filters has to come first; after either of the single tests it would
    // never be reached, and the warning would name just one filter.
    if (servico_ > 0 && veiculo_ > 0)
        return inicio + QStringLiteral("Serviço Prestado e por Veículo");
    if (servico_ > 0)
        return inicio + QStringLiteral("Serviço Prestado");
    if (veiculo_ > 0)
        return inicio + QStringLiteral("Veículo");
    return {};
}

// The texts are read from the widgets at the moment of the call, while the statements use the
// members filled by ColetaFiltros; the two agree as long as nothing is changed in between.
void TfrmImpDeadlineServicoExequorio::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    // Aviso is in the table even when its text is empty, so the variable is set on every run and
    // can't keep an earlier warning.
    const std::pair<const char*, QString> variaveis[] = {
        {"Periodo", QStringLiteral("Período: ") + medtDtIni->Texto() + QStringLiteral(" Até ") + medtDtFim->Texto()},
        {"Regional", QStringLiteral("Regional: ") + cbbRegional->currentText()},
        {"FilialAdm", QStringLiteral("Filial ADM: ") + cbbFilialAdministrativa->currentText()},
        {"FilialPrestadora", QStringLiteral("Filial Prestadora: ") + cmbFilialPrestadora->currentText()},
        {"FilialRecebedora", QStringLiteral("Filial Recebedora: ") + cmbFilialRecebedora->currentText()},
        {"ServicoPrestado", QStringLiteral("Serviço Prestado: ") + cmbServicoPrestado->currentText()},
        {"Veiculo", QStringLiteral("Veículo: ") + cmbVeiculo->currentText()},
        {"Aviso", Aviso()},
    };
    // Every value goes through Report::quoted here, so a new entry in the table needs no quoting
    // of its own.
    for (const auto& [nome, valor] : variaveis)
        relatorio.setVariable(QString::fromLatin1(nome), Report::quoted(valor));
}

// Sets the creator for PDF and RTF alone. This class doesn't override FormatosDeExportacao, so the
// formats on offer are those of the base class.
exq::report::ExportSettings TfrmImpDeadlineServicoExequorio::ConfiguracaoDeExportacao() const
{
    exq::report::ExportSettings s;
    s.pdfCreator = QStringLiteral("Exequorio");
    s.rtfCreator = QStringLiteral("Exequorio");
    return s;
}
