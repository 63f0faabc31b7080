/*
 * Builds the filter panel of the vehicle monitor, turns the filters into a query for the current
 * user and fills the list from its rows. The constructor hands the column layout to
 * MonitorLateral, and AntesDaPrimeiraAtualizacao loads the combos and sets the initial window of
 * time. After that, the button and the refresh of the base class both end in MontaQry, which reads
 * the widgets afresh at each run, so no filter value is kept outside them. The column indexes used
 * in MontaQry follow the order declared in configuracao, so the two must change together.
 */
#include "supervision/screens/ufrmMonitoraVeiculo.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/MaskedEdit.h"
#include "core/uDM.h"
#include "platform/db/Query.h"
#include "supervision/ConsultasDosMonitores.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

using exq::MaskedEdit;
using exq::supervision::ColunaDoMonitor;
using exq::supervision::ConfiguracaoDoMonitor;

namespace {

ConfiguracaoDoMonitor configuracao()
{
    using exq::SortKind;
    // The default width follows the client area with integer division: 1366 pixels give 341 + 140
    // = 481. The position of each entry in colunas is the index MontaQry writes to, from 0 for
    // "Filial Prestadora" to 7 for "Executor".
    return {
        .secao = QStringLiteral("BarraLateralVeiculo"),
        .chaveGravada = QStringLiteral("PosicaoGravadaVeiculo"),
        .larguraFixa = false,
        .larguraPosicaoPadrao = 496,
        .larguraPadrao = [](int larguraCliente) { return larguraCliente / 4 + 140; },
        .minutosAjustaveis = false,
        .alturaDoPainel = 25,
        .colunas = {ColunaDoMonitor{QStringLiteral("Filial Prestadora"), 150},
                    ColunaDoMonitor{QStringLiteral("Filial Recebedora"), 150},
                    ColunaDoMonitor{QStringLiteral("Veículo"), 150},
                    ColunaDoMonitor{QStringLiteral("OS"), 60, SortKind::Text, true},
                    ColunaDoMonitor{QStringLiteral("Data/Hora início"), 115, SortKind::DateTime},
                    ColunaDoMonitor{QStringLiteral("Data/Hora fim"), 115, SortKind::DateTime},
                    ColunaDoMonitor{QStringLiteral("Serviço"), 150}, ColunaDoMonitor{QStringLiteral("Executor"), 200}},
    };
}

// Joins a date field and a time field into one moment with zero seconds: "14:30" gives 14:30:00 on
// that date. Call it only after both fields passed validation, because text that does not fit
// HH:mm yields an invalid QTime.
QDateTime instante(const MaskedEdit* data, const MaskedEdit* hora)
{
    return QDateTime(data->Valor().toDate(), QTime::fromString(hora->Texto(), QStringLiteral("HH:mm")));
}

} // namespace

TfrmMonitoraVeiculo::TfrmMonitoraVeiculo(QWidget* parent) : MonitorLateral(configuracao(), parent)
{
    setObjectName(QStringLiteral("frmMonitoraVeiculo"));
    setWindowTitle(QStringLiteral("Monitoramento de Veículo"));
    // Labels take the even rows and their fields the odd row below, so a new filter needs a pair
    // of rows in the same column.
    auto* filtros = new QGridLayout;
    const auto combo = [this](const char* nome) {
        auto* cbb = new QComboBox(this);
        cbb->setObjectName(QLatin1String(nome));
        return cbb;
    };
    const auto campo = [this](const char* nome, MaskedEdit::Tipo tipo) {
        auto* edt = new MaskedEdit(tipo, this);
        edt->setObjectName(QLatin1String(nome));
        return edt;
    };
    cmbRegional = combo("cmbRegional");
    cmbFilial = combo("cmbFilial");
    cmbFilialVeiculo = combo("cmbFilialVeiculo");
    EdtDtInicioVeiculo = campo("EdtDtInicioVeiculo", MaskedEdit::Tipo::Data);
    EdtHrInicioVeiculo = campo("EdtHrInicioVeiculo", MaskedEdit::Tipo::Hora);
    EdtDtFimVeiculo = campo("EdtDtFimVeiculo", MaskedEdit::Tipo::Data);
    EdtHrFimVeiculo = campo("EdtHrFimVeiculo", MaskedEdit::Tipo::Hora);
    btVisualizar = new QPushButton(QStringLiteral("Visualizar"), this);
    btVisualizar->setObjectName(QStringLiteral("btVisualizar"));
    btVisualizar->setAutoDefault(false);
    filtros->addWidget(new QLabel(QStringLiteral("Regional da OS"), this), 0, 0);
    filtros->addWidget(cmbRegional, 1, 0);
    filtros->addWidget(new QLabel(QStringLiteral("Filial da OS"), this), 0, 1);
    filtros->addWidget(cmbFilial, 1, 1);
    filtros->addWidget(new QLabel(QStringLiteral("Filial Prestadora do Veículo"), this), 0, 2);
    filtros->addWidget(cmbFilialVeiculo, 1, 2);
    filtros->addWidget(new QLabel(QStringLiteral("Dt. Início"), this), 2, 0);
    filtros->addWidget(new QLabel(QStringLiteral("Hr. Início"), this), 2, 1);
    filtros->addWidget(EdtDtInicioVeiculo, 3, 0);
    filtros->addWidget(EdtHrInicioVeiculo, 3, 1);
    filtros->addWidget(new QLabel(QStringLiteral("Dt. Fim"), this), 4, 0);
    filtros->addWidget(new QLabel(QStringLiteral("Hr. Fim"), this), 4, 1);
    filtros->addWidget(EdtDtFimVeiculo, 5, 0);
    filtros->addWidget(EdtHrFimVeiculo, 5, 1);
    filtros->addWidget(btVisualizar, 5, 2);
    Corpo->addLayout(filtros);
    // activated fires only when the user picks an item, so filling cmbRegional from code does not
    // reload the branches through this connection.
    connect(cmbRegional, &QComboBox::activated, this, [this] { cmbRegionalClick(); });
    connect(btVisualizar, &QPushButton::clicked, this, [this] { btVisualizarClick(); });
}

// MontaRegional comes before MontaFilial because the latter reads the key chosen in cmbRegional.
// The window starts as the whole current day, 00:00 to 23:59.
void TfrmMonitoraVeiculo::AntesDaPrimeiraAtualizacao()
{
    MontaRegional();
    MontaFilial();
    MontaFilialVeiculo();
    // DataServidor is called only when dtServidor holds no valid date yet.
    const QDate hoje = Local->dtServidor.isValid() ? Local->dtServidor.date() : Local->DataServidor().date();
    EdtDtInicioVeiculo->setValor(hoje);
    EdtHrInicioVeiculo->setTexto(QStringLiteral("00:00"));
    EdtDtFimVeiculo->setValor(hoje);
    EdtHrFimVeiculo->setTexto(QStringLiteral("23:59"));
}

void TfrmMonitoraVeiculo::MontaRegional()
{
    Local->MontaCbb(QStringLiteral("--TODAS AS REGIONAIS"), QStringLiteral("idRegional"), QStringLiteral("nmRegional"),
                    cmbRegional, QStringLiteral("SELECT idRegional, nmRegional FROM tbgRegional ORDER BY nmRegional"));
}

// Reloads the order's branches for the chosen regional. A key of zero or less means no regional is
// chosen, and every branch is listed.
void TfrmMonitoraVeiculo::MontaFilial()
{
    const int idRegional = Local->CbbChave(cmbRegional);
    exq::db::SqlParams params;
    QString sql = QStringLiteral("SELECT F.idFilial, F.nmFilial FROM tbgFilial F");
    // The condition and its parameter are added together, so the statement never has a placeholder
    // without a value or a value without a placeholder.
    if (idRegional > 0) {
        sql += QStringLiteral(" WHERE F.idRegional = :idRegional");
        params.add(QStringLiteral(":idRegional"), idRegional);
    }
    sql += QStringLiteral(" ORDER BY F.nmFilial");
    Local->MontaCbb(QStringLiteral("--TODAS AS FILIAIS"), QStringLiteral("idFilial"), QStringLiteral("nmFilial"),
                    cmbFilial, sql, params);
}

// Not narrowed by cmbRegional: the vehicle may belong to a branch of another regional than the
// order's, so this combo is filled once and cmbRegionalClick leaves it alone.
void TfrmMonitoraVeiculo::MontaFilialVeiculo()
{
    Local->MontaCbb(QStringLiteral("--TODAS AS FILIAIS"), QStringLiteral("idFilial"), QStringLiteral("nmFilial"),
                    cmbFilialVeiculo, QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial ORDER BY nmFilial"));
}

void TfrmMonitoraVeiculo::cmbRegionalClick()
{
    MontaFilial();
}

// Checks the fields in the order of the table, dates before times, and stops at the first bad one
// with its message and the focus on it. The list is refreshed only when all four pass.
void TfrmMonitoraVeiculo::btVisualizarClick()
{
    struct Checagem {
        MaskedEdit* campo;
        bool data;
        const char* mensagem;
    };
    const Checagem checagens[] = {
        {EdtDtInicioVeiculo, true, "Informe uma data inicial valida"},
        {EdtDtFimVeiculo, true, "Informe uma data Final valida"},
        {EdtHrInicioVeiculo, false, "Informe uma hora inicial valida"},
        {EdtHrFimVeiculo, false, "Informe uma Hora Final valida"},
    };
    for (const Checagem& c : checagens) {
        const bool valido =
            c.data ? Local->ValidaData(c.campo->Texto(), true) : Local->ValidaHora(c.campo->Texto(), true);
        if (!valido) {
            Local->MSG_OK(QString::fromUtf8(c.mensagem), true);
            c.campo->setFocus();
            return;
        }
    }
    // Goes through Atualiza of the base class instead of calling MontaQry directly.
    Atualiza([this] { MontaQry(); });
}

void TfrmMonitoraVeiculo::MontaQry()
{
    // The fields are checked again here because a refresh can arrive without the button's checks.
    // No message is shown; the loop runs through all four without stopping, so two bad fields are
    // both marked and a corrected one loses its mark.
    bool todosValidos = true;
    for (MaskedEdit* campo : {EdtDtInicioVeiculo, EdtDtFimVeiculo, EdtHrInicioVeiculo, EdtHrFimVeiculo}) {
        const bool valido = campo->tipo() == MaskedEdit::Tipo::Data ? Local->ValidaData(campo->Texto(), true)
                                                                    : Local->ValidaHora(campo->Texto(), true);
        Marca(campo, !valido);
        todosValidos = todosValidos && valido;
    }
    if (!todosValidos)
        return;
    exq::supervision::monitores::FiltroDeVeiculos filtro;
    filtro.inicio = instante(EdtDtInicioVeiculo, EdtHrInicioVeiculo);
    filtro.fim = instante(EdtDtFimVeiculo, EdtHrFimVeiculo);
    // The combo keys are passed on as they are, including the one of the "--TODAS" entries.
    filtro.idRegional = Local->CbbChave(cmbRegional);
    filtro.idFilial = Local->CbbChave(cmbFilial);
    filtro.idFilialVeiculo = Local->CbbChave(cmbFilialVeiculo);
    const exq::supervision::monitores::Consulta c = exq::supervision::monitores::Veiculos(Local->idUsuario, filtro);
    // The rows read reach the list together in MostraNovos: a failure leaves the rows already shown.
    exq::db::Query q(DM->ADOConnection1, c.sql, c.params);
    while (q.next()) {
        exq::supervision::LinhaNova item = NovoItem(static_cast<int>(q.integer(QStringLiteral("idOS"))));
        item.Define(0, q.text(QStringLiteral("Prestadora")));
        item.Define(1, q.text(QStringLiteral("Recebedora")));
        // The vehicle column joins number, plate and branch, for example "12 - ABC1234 - Centro".
        item.Define(2, q.text(QStringLiteral("nnVeiculo")) + QStringLiteral(" - ") + q.text(QStringLiteral("dsPlaca")) +
                           QStringLiteral(" - ") + q.text(QStringLiteral("nmFilialVeiculo")));
        item.Define(3, q.text(QStringLiteral("cdOS")));
        // The two moments go in as values, not text, to match the DateTime sort declared for
        // columns 4 and 5.
        item.DefineValor(4, q.value(QStringLiteral("dtHrInicioVeiculo")));
        item.DefineValor(5, q.value(QStringLiteral("dtHrFimVeiculo")));
        item.Define(6, q.text(QStringLiteral("nmServicoPrestado")));
        item.Define(7, q.text(QStringLiteral("Executa")));
    }
    MostraNovos();
}

EXQ_REGISTER_SCREEN(TfrmMonitoraVeiculo)
