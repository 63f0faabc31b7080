/*
 * Reports the services done with the company's own vehicles in a period, with a count per vehicle,
 * or instead the own vehicles that had no such service. ConfereFiltros checks the hours and the
 * plate, and ColetaFiltros then copies the choices into members that the query builders read.
 * Periodo is the exception: it reads dates and hours when a query is built. The flag naoUsados_
 * picks both the queries in MontaConsultas and the page hidden in OcultaPaginas, and the two must
 * stay in step.
 */
#include "reports_orders/screens/ufrmImpVeiculosOS.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/CascataDeFiliais.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/services/TextServices.h"
#include "core/widgets/QueryCombo.h"
#include "platform/report/Report.h"
#include "service_orders/Public.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

EXQ_REGISTER_SCREEN(TfrmImpVeiculosOS)

namespace {

using exq::reports::ComandoSql;
using exq::reports::Condicao;
using exq::reports::ReportFilter;

// Only the company's own fleet is listed.
const Condicao kFrotaPropria = {QStringLiteral("V.idTipoFrota = ?"), {1}};

// Text that cannot be parsed gives a null QTime. A QDateTime built from a valid date and a null
// time takes midnight, so such a field would count as 00:00 in Periodo.
QTime horaDoCampo(const exq::MaskedEdit* campo)
{
    const auto lida = exq::parseDataHora(campo->Texto());
    return lida ? lida->time() : QTime();
}

// A plate of both forms: "ABC1234" and the Mercosur "ABC1D23". The validator takes every
// beginning of one while it is typed.
const QRegularExpression& formaDaPlaca()
{
    // The fifth character may be a digit or a letter, which covers both forms: in "ABC1D23" the D
    // takes the place of the 2 in "ABC1234". The pattern has no anchors, but it needs seven
    // characters and edtPlaca holds at most seven, so a match is the whole field. Raising that
    // maximum would let longer texts through ConfereFiltros.
    static const QRegularExpression forma(QStringLiteral("[A-Z]{3}[0-9][A-Z0-9][0-9]{2}"));
    return forma;
}

// The joins of the services with their order, vehicle and branches that the list and its
// summary share; a service is listed only when each of them exists.
const char* const kServicosComVeiculo = " O\n"
                                        "JOIN funServicoPrestadoOS SPO ON SPO.idOS = O.idOS\n"
                                        "JOIN funServicoPrestado SP ON SP.idServicoPrestado = SPO.idServicoPrestado\n"
                                        "JOIN frtVeiculo V ON V.idVeiculo = SPO.idVeiculo\n"
                                        "JOIN frtMarca M ON M.idMarca = V.idMarca\n"
                                        "JOIN tbgFilial FP ON FP.idFilial = SPO.idFilialPrestadora\n"
                                        "JOIN tbgFilial FR ON FR.idFilial = O.idFilialDestino\n";

} // namespace

TfrmImpVeiculosOS::TfrmImpVeiculosOS(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpVeiculosOS"));
    setWindowTitle(QStringLiteral("Veículos Utilizados em Serviço"));

    EdtDtIni = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    EdtDtIni->setObjectName(QStringLiteral("EdtDtIni"));
    EdtDtFim = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    EdtDtFim->setObjectName(QStringLiteral("EdtDtFim"));
    chkFiltraHora = new QCheckBox(QStringLiteral("Filtrar por Hora "), this);
    chkFiltraHora->setObjectName(QStringLiteral("chkFiltraHora"));
    EdtHrInicio = new exq::MaskedEdit(QStringLiteral("!90:00;1;_"), this);
    EdtHrInicio->setObjectName(QStringLiteral("EdtHrInicio"));
    EdtHrFim = new exq::MaskedEdit(QStringLiteral("!90:00;1;_"), this);
    EdtHrFim->setObjectName(QStringLiteral("EdtHrFim"));
    cbbRegional = new exq::QueryCombo(this);
    cbbRegional->setObjectName(QStringLiteral("cbbRegional"));
    cbbFilialPrest = new exq::QueryCombo(this);
    cbbFilialPrest->setObjectName(QStringLiteral("cbbFilialPrest"));
    cbbFilialReceb = new exq::QueryCombo(this);
    cbbFilialReceb->setObjectName(QStringLiteral("cbbFilialReceb"));
    chkVeiculosNaoUsados = new QCheckBox(QStringLiteral("Somente Veículos não Utilizados"), this);
    chkVeiculosNaoUsados->setObjectName(QStringLiteral("chkVeiculosNaoUsados"));
    chkPlaca = new QCheckBox(QStringLiteral("Pesquisar por Placa"), this);
    chkPlaca->setObjectName(QStringLiteral("chkPlaca"));
    edtPlaca = new QLineEdit(this);
    edtPlaca->setObjectName(QStringLiteral("edtPlaca"));
    edtPlaca->setMaxLength(7);
    // Small letters are taken, and turned into capitals as they are typed.
    edtPlaca->setValidator(new QRegularExpressionValidator(
        QRegularExpression(formaDaPlaca().pattern(), QRegularExpression::CaseInsensitiveOption), edtPlaca));
    btnImprimir = new QPushButton(QStringLiteral("Visualizar"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    // In a dialog, Enter presses an auto-default button; this keeps Enter in a filter field from
    // starting the report.
    btnImprimir->setAutoDefault(false);

    exq::reports::FormularioDeFiltros(this)
        .periodo(QStringLiteral("Veículo usado do dia:"), EdtDtIni, QStringLiteral("Até o dia:"), EdtDtFim)
        .inteiro(chkFiltraHora)
        .periodo(QStringLiteral("Hora Inicial"), EdtHrInicio, QStringLiteral("Hora Final"), EdtHrFim)
        .campo(QStringLiteral("Regional:"), cbbRegional)
        .campo(QStringLiteral("Filial Prestadora:"), cbbFilialPrest)
        .campo(QStringLiteral("Filial Recebedora:"), cbbFilialReceb)
        .inteiro(chkVeiculosNaoUsados)
        .metades(chkPlaca, edtPlaca)
        .botao(btnImprimir)
        .Monta();

    exq::reports::CascataDeFiliais::Listas listas;
    listas.regionais = cbbRegional;
    // The order matters: ColetaFiltros reads the rendering branch as Filial(0) and the receiving
    // one as Filial(1). Swapping them here would swap the two filters without any error.
    listas.filiais = {cbbFilialPrest, cbbFilialReceb};
    lugares_ = new exq::reports::CascataDeFiliais(listas, this);

    DefineDatas(EdtDtIni, EdtDtFim, {exq::reports::LinhaDeDatas::A});
    connect(chkFiltraHora, &QCheckBox::toggled, this, [this] { chkFiltraHoraClick(); });
    connect(chkPlaca, &QCheckBox::toggled, this, [this] { chkPlacaClick(); });
    // textEdited is emitted for the user's typing and not for setText(), so the correction below
    // does not call this handler again.
    connect(edtPlaca, &QLineEdit::textEdited, this, [this](const QString& texto) {
        // Plates are kept in capitals.
        if (texto != texto.toUpper()) {
            // setText() moves the cursor to the end. After a small "c" is typed as the third
            // letter of "ABc1234", the cursor would jump from 3 to 7 and the next letter would
            // land in the wrong place, so the position is saved and put back.
            const int cursor = edtPlaca->cursorPosition();
            edtPlaca->setText(texto.toUpper());
            edtPlaca->setCursorPosition(cursor);
        }
    });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    // The boxes start unticked, and toggled is emitted only on a change, so both handlers are
    // called once by hand to bring the hour and plate fields into their initial state.
    chkFiltraHoraClick();
    chkPlacaClick();
}

void TfrmImpVeiculosOS::PrimeiraExibicao()
{
    DatasDeHoje();
    lugares_->Monta();
}

// Unticking also empties the hours, so ticking the box again starts from blank fields instead of
// bringing back old values.
void TfrmImpVeiculosOS::chkFiltraHoraClick()
{
    const bool ligado = chkFiltraHora->isChecked();
    HabilitaHoras(ligado, EdtHrInicio, EdtHrFim);
    if (!ligado) {
        EdtHrInicio->setTexto(QString());
        EdtHrFim->setTexto(QString());
    }
}

void TfrmImpVeiculosOS::chkPlacaClick()
{
    edtPlaca->setEnabled(chkPlaca->isChecked());
    if (!chkPlaca->isChecked())
        edtPlaca->clear();
}

void TfrmImpVeiculosOS::btnImprimirClick()
{
    Visualizar();
}

// A field is checked only while its box is ticked; with both boxes off the filters are accepted.
// The hours come first, so a wrong hour is refused before the plate is looked at.
bool TfrmImpVeiculosOS::ConfereFiltros()
{
    if (chkFiltraHora->isChecked() && !ConfereHoras(EdtHrInicio, EdtHrFim, exq::reports::LinhaDeHoras::Padrao, true))
        return false;
    // Part of a plate finds no vehicle: it is asked for whole.
    if (chkPlaca->isChecked() && !formaDaPlaca().match(edtPlaca->text()).hasMatch()) {
        // Reached for an empty field as well as for a partial plate: "ABC12" is refused, "ABC1D23"
        // passes.
        Recusa(edtPlaca, QStringLiteral("Informe a Placa do Veículo!"), true);
        return false;
    }
    return true;
}

// Holds the choices still for the queries built afterwards. Of the hours only the flag porHora_ is
// kept; their values stay in the fields, where Periodo reads them.
void TfrmImpVeiculosOS::ColetaFiltros()
{
    porHora_ = chkFiltraHora->isChecked();
    naoUsados_ = chkVeiculosNaoUsados->isChecked();
    // An empty plate stands for "no plate filter" in both query builders. ConfereFiltros refuses a
    // ticked box without a full plate, so the two cases do not mix.
    placa_ = chkPlaca->isChecked() ? edtPlaca->text() : QString();
    regional_ = lugares_->Regional();
    prestadora_ = lugares_->Filial(0);
    recebedora_ = lugares_->Filial(1);
}

// The hours bound one continuous span, not a window repeated each day. With days 1 to 3 and hours
// 08:00 to 18:00, the span runs from day 1 at 08:00 to day 3 at 18:00, so a start at 20:00 on day
// 2 is included and one at 19:00 on day 3 is not.
void TfrmImpVeiculosOS::Periodo(ReportFilter& filtro) const
{
    // Always on the vehicle's start: with hours, from the first instant up to the last one
    // (the end day is not advanced); without, whole days.
    if (porHora_)
        filtro.periodo(QStringLiteral("SPO.dtHrInicioVeiculo"), QDateTime(DataInicial(), horaDoCampo(EdtHrInicio)),
                       QDateTime(DataFinal(), horaDoCampo(EdtHrFim)));
    else
        filtro.periodo(QStringLiteral("SPO.dtHrInicioVeiculo"), DataInicial(), DataFinal());
}

// Conditions for the list and the summary, written for the aliases V, FP and FR of
// kServicosComVeiculo and SPO inside Periodo. The regional is tested on the rendering branch
// alone, so a service received by a branch of another regional still passes.
ReportFilter TfrmImpVeiculosOS::Filtros() const
{
    ReportFilter filtro;
    filtro.condicao(kFrotaPropria)
        .escolha(QStringLiteral("FP.idRegional"), regional_)
        .escolha(QStringLiteral("FP.idFilial"), prestadora_)
        .escolha(QStringLiteral("FR.idFilial"), recebedora_);
    Periodo(filtro);
    if (!placa_.isEmpty())
        filtro.condicao({QStringLiteral("V.dsPlaca = ?"), {placa_}});
    return filtro;
}

// The executor's name comes from the payroll tables when the service points to a career there, and
// otherwise from the name written on the service. Those two joins are LEFT so that a service
// without a career stays in the list. The service key at the end of the ordering fixes the order
// of services that share vehicle and date.
ComandoSql TfrmImpVeiculosOS::MontaRelatorio() const
{
    // A service is listed only with its vehicle's home branch and plate city.
    return Filtros().comando(
        QStringLiteral("SELECT V.idVeiculo, M.nmMarca || ' - ' || V.dsPlaca AS Veiculo, O.cdOS, O.dtOS,\n"
                       "       FP.nmFilial AS FilialP, FR.nmFilial AS FilialR, SP.nmServicoPrestado, CV.nmCidade,\n"
                       "       FV.nmFilial, SPO.dtHrInicioVeiculo, SPO.dtHrFimVeiculo, SPO.qtServicoPrestado,\n"
                       "       COALESCE(FE.nmFuncionario, SPO.nmExecutante) AS nmExecutante\n"
                       "FROM ") +
            QLatin1String(exq::service_orders::kFunOS) + QLatin1String(kServicosComVeiculo) +
            QStringLiteral("JOIN tbgFilial FV ON FV.idFilial = V.idFilial\n"
                           "JOIN tbgCidade CV ON CV.idCidade = V.idCidadePlaca\n"
                           "LEFT JOIN dbFolha.folCarreira CE ON CE.idCarreira = SPO.idCarreiraExecutante\n"
                           "LEFT JOIN dbFolha.folFuncionario FE ON FE.idFuncionario = CE.idFuncionario\n"),
        QStringLiteral("ORDER BY Veiculo, O.dtOS, SPO.idServicoPrestadoOS\n"));
}

// Counts service lines, not orders: an order with two services by the same vehicle adds 2. Because
// the home branch and plate city are not joined here, a vehicle lacking either can show a count of
// 3 while the list has no line for it.
ComandoSql TfrmImpVeiculosOS::MontaResumo() const
{
    // One count per service line, also of a vehicle without home branch or plate city.
    return Filtros().comando(QStringLiteral("SELECT M.nmMarca || ' - ' || V.dsPlaca AS Veiculo, COUNT(O.idOS) AS Qtd\n"
                                            "FROM ") +
                                 QLatin1String(exq::service_orders::kFunOS) + QLatin1String(kServicosComVeiculo),
                             QStringLiteral("GROUP BY M.nmMarca, V.dsPlaca\nORDER BY Veiculo\n"));
}

// "Not used" is relative to the filters: with rendering branch 3 chosen, a vehicle whose home is
// branch 3 but which only served for branch 5 in the period is still listed.
ComandoSql TfrmImpVeiculosOS::MontaVeiculosNaoUsados() const
{
    // One filter names every value: first the services of the period that pass the place
    // filters (a vehicle used in one of them is left out), then the vehicle's own place.
    ReportFilter filtro;
    // Neither fleet nor plate is tested on the services, because the subquery is already tied to
    // one vehicle through VE.idVeiculo, and that vehicle is tested outside.
    filtro.escolha(QStringLiteral("FP.idRegional"), regional_)
        .escolha(QStringLiteral("FP.idFilial"), prestadora_)
        .escolha(QStringLiteral("FR.idFilial"), recebedora_);
    Periodo(filtro);
    // Must be taken after the last service condition and before the first vehicle condition, since
    // its length marks where the text is cut below.
    const QString servicos = filtro.texto();
    // Its plate, its home branch's regional and, when branches are chosen, a home in either.
    filtro.condicao({QStringLiteral("VE.idTipoFrota = ?"), {1}});
    if (!placa_.isEmpty())
        filtro.condicao({QStringLiteral("VE.dsPlaca = ?"), {placa_}});
    filtro.escolha(QStringLiteral("FV.idRegional"), regional_);
    // With rendering branch 3 and receiving branch 7, a vehicle based in 3 or in 7 is listed. With
    // just one of them chosen, that one is used for the home branch.
    if (prestadora_ > 0 && recebedora_ > 0)
        filtro.condicao({QStringLiteral("(FV.idFilial = ? OR FV.idFilial = ?)"), {prestadora_, recebedora_}});
    else
        filtro.escolha(QStringLiteral("FV.idFilial"), prestadora_ > 0 ? prestadora_ : recebedora_);
    // The filter adds conditions at the end, so what follows the service part is the vehicle part:
    // if `servicos` has 120 characters, the vehicle conditions start at position 120. Building
    // them in a second filter would split the parameters, which must all come from the single
    // parametros() returned below.
    const QString veiculo = filtro.texto().mid(servicos.size());
    // Each half of the conditions goes behind a WHERE that already has a first test: the service
    // half inside the subquery, the vehicle half after it. Vehicles marked inactive are left out,
    // and so are those without a brand, plate city or home branch, since these are inner joins.
    return {QStringLiteral("SELECT M.nmMarca || ' - ' || VE.dsPlaca AS Veiculo, CV.nmCidade, FV.nmFilial\n"
                           "FROM frtVeiculo VE\n"
                           "JOIN frtMarca M ON M.idMarca = VE.idMarca\n"
                           "JOIN tbgCidade CV ON CV.idCidade = VE.idCidadePlaca\n"
                           "JOIN tbgFilial FV ON FV.idFilial = VE.idFilial\n"
                           "WHERE VE.flInativo = 0\n"
                           "  AND NOT EXISTS (SELECT 1 FROM ") +
                QLatin1String(exq::service_orders::kFunOS) +
                QStringLiteral(" O\n"
                               "    JOIN funServicoPrestadoOS SPO ON SPO.idOS = O.idOS\n"
                               "    JOIN tbgFilial FP ON FP.idFilial = SPO.idFilialPrestadora\n"
                               "    JOIN tbgFilial FR ON FR.idFilial = O.idFilialDestino\n"
                               "    WHERE SPO.idVeiculo = VE.idVeiculo\n") +
                servicos + QStringLiteral(")\n") + veiculo + QStringLiteral("ORDER BY FV.nmFilial, Veiculo\n"),
            filtro.parametros()};
}

QList<TfrmImpVeiculosOS::Consulta> TfrmImpVeiculosOS::MontaConsultas()
{
    // Only the queries of the chosen kind are built; OcultaPaginas hides the page that belongs to
    // the other kind.
    if (naoUsados_)
        return {{QStringLiteral("VeiculosNaoUsados"), QStringLiteral("Veículos Utilizados em Serviço - Não Usados.sql"),
                 MontaVeiculosNaoUsados()}};
    return {
        {QStringLiteral("Relatorio"), QStringLiteral("Veículos Utilizados em Serviço - Relatório.sql"),
         MontaRelatorio()},
        {QStringLiteral("Resumo"), QStringLiteral("Veículos Utilizados em Serviço - Resumo.sql"), MontaResumo()},
    };
}

void TfrmImpVeiculosOS::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    // In Qt formats capital MM is the month and mm the minutes; 5 March 2024 comes out as
    // 05/03/2024.
    const QString formato = QStringLiteral("dd/MM/yyyy");
    // The headings take the visible text of the combos, while the queries filter by the keys that
    // ColetaFiltros stored.
    relatorio.setVariable(QStringLiteral("Regional"),
                          Report::quoted(QStringLiteral("Regional: ") + cbbRegional->currentText()));
    relatorio.setVariable(QStringLiteral("Periodo"),
                          Report::quoted(TextoPeriodo(DataInicial().toString(formato), DataFinal().toString(formato))));
    relatorio.setVariable(QStringLiteral("FilialP"),
                          Report::quoted(QStringLiteral("Filial Prestadora: ") + cbbFilialPrest->currentText()));
    relatorio.setVariable(QStringLiteral("FilialR"),
                          Report::quoted(QStringLiteral("Filial Recebedora: ") + cbbFilialReceb->currentText()));
}

// Tests the same flag as MontaConsultas, so the page left visible is the one whose data was
// queried. A new page or query has to be added to both methods.
void TfrmImpVeiculosOS::OcultaPaginas(exq::report::Report& relatorio)
{
    // "Page1" holds the services and their count, "Page2" the vehicles not used.
    relatorio.hidePage(naoUsados_ ? QStringLiteral("Page1") : QStringLiteral("Page2"));
}

QList<exq::report::ExportFormat> TfrmImpVeiculosOS::FormatosDeExportacao() const
{
    return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Rtf, exq::report::ExportFormat::Xlsx};
}
