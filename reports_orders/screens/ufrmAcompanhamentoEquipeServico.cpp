#include "reports_orders/screens/ufrmAcompanhamentoEquipeServico.h"

#include "core/Application.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/CascataDeFiliais.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/frames/LinhasLidas.h"
#include "core/services/MaskedEdit.h"
#include "core/uDM.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Report.h"
#include "service_orders/Public.h"
#include "supervision/Public.h"

#include <QEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <limits>

EXQ_REGISTER_SCREEN(TfrmAcompanhamentoEquipeServico)

namespace {

using exq::reports::ComandoSql;
using exq::reports::Condicao;
using exq::reports::ReportFilter;

// An instant of a row as the list shows it and the key it sorts by (milliseconds from a fixed
// day; an empty one sorts first).
struct Instante {
    QString texto;
    qint64 chave = std::numeric_limits<qint64>::min();
};

Instante instante(const QDate& dia, const QTime& hora)
{
    return {dia.toString(QStringLiteral("dd/MM/yyyy")) + u' ' + hora.toString(QStringLiteral("HH:mm")),
            dia.toJulianDay() * 86400000LL + hora.msecsSinceStartOfDay()};
}

// SQLite gives the stored text "yyyy-MM-dd HH:mm:ss.zzz", read from its digits: a local date-time
// built for each cell asks the system's zone every time. PostgreSQL gives a date-time.
Instante instante(const QVariant& valor)
{
    if (exq::db::isNull(valor))
        return {};
    if (valor.typeId() == QMetaType::QString) {
        const QString s = valor.toString();
        const auto numero = [&s](qsizetype de, qsizetype n) {
            bool ok = false;
            const int v = s.mid(de, n).toInt(&ok);
            return ok ? v : -1;
        };
        if (s.size() >= 19 && s[4] == u'-' && s[7] == u'-' && s[13] == u':' && s[16] == u':') {
            const QDate dia(numero(0, 4), numero(5, 2), numero(8, 2));
            const QTime hora(numero(11, 2), numero(14, 2), numero(17, 2), s.size() >= 23 ? numero(20, 3) : 0);
            if (dia.isValid() && hora.isValid())
                return instante(dia, hora);
        }
    }
    const QDateTime lido = exq::db::asDateTime(valor);
    return lido.isValid() ? instante(lido.date(), lido.time()) : Instante{};
}

} // namespace

TfrmAcompanhamentoEquipeServico::TfrmAcompanhamentoEquipeServico(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmAcompanhamentoEquipeServico"));
    setWindowTitle(QStringLiteral("Acompanhamento da Equipe de Serviço"));

    exq::reports::FormularioDeFiltros filtros(this);
    filtros
        .lista(cmbExecutante, "cmbExecutante", QStringLiteral("Executante, Ajudante ou Atendente:"),
               QStringLiteral("--  ESCOLHA O EXECUTANTE/AJUDANTE  --"), 320)
        .periodo(edtDtIni, "edtDtIni", QStringLiteral("Período de:"), edtDtFim, "edtDtFim", QStringLiteral("a"))
        .lista(CmbRegional, "CmbRegional", QStringLiteral("Regional:"), QString(), 0)
        .lista(cmbFilialPrestadora, "cmbFilialPrestadora", QStringLiteral("Filial Prestadora:"),
               QStringLiteral("-- SEM FILTRO POR FILIAL --"), 0)
        .lista(cmbFilialRecebedora, "cmbFilialRecebedora", QStringLiteral("Filial Recebedora:"),
               QStringLiteral("-- SEM FILTRO POR FILIAL --"), 0)
        .opcoes(rbFiltroData, "rbFiltroData", QStringLiteral("Filtrar por:"),
                {{QStringLiteral("Data do Serviço"), 0}, {QStringLiteral("Data da OS"), 1}}, 0)
        .aDireita(3)
        .botao(btnAtualizarLista, "btnAtualizarLista", QStringLiteral("&Atualizar Lista"))
        .botao(btnImprimir, "btnImprimir", QStringLiteral("&Imprimir"));
    LSV = new QTreeWidget(this);
    LSV->setObjectName(QStringLiteral("LSV"));
    LSV->setRootIsDecorated(false);
    LSV->setSelectionBehavior(QAbstractItemView::SelectRows);
    LSV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LSV->setHeaderLabels({QStringLiteral("Data da OS"), QStringLiteral("Cód. OS"), QStringLiteral("Filial Recebedora"),
                          QStringLiteral("Filial Prestadora"), QStringLiteral("Serviço"), QStringLiteral("Dt. Início"),
                          QStringLiteral("Dt. Fim")});
    LSV->headerItem()->setTextAlignment(CodOS, Qt::AlignRight | Qt::AlignVCenter);
    LSV->setMinimumSize(900, 320);
    LSV->installEventFilter(this);
    // Dates in time order (by their instants' keys) and the order number as a number, whatever
    // their text.
    exq::EnableListViewSort(LSV,
                            {exq::SortKind::Number, exq::SortKind::Number, exq::SortKind::Text, exq::SortKind::Text,
                             exq::SortKind::Text, exq::SortKind::Number, exq::SortKind::Number},
                            OrdenarPelaColuna);

    // The list of results stands under the form, growing with the window.
    auto* tela = new QVBoxLayout(this);
    tela->addLayout(filtros.Separado());
    tela->addWidget(LSV);

    exq::reports::CascataDeFiliais::Listas listas;
    listas.regionais = CmbRegional;
    listas.filiais = {cmbFilialPrestadora, cmbFilialRecebedora};
    lugares_ = new exq::reports::CascataDeFiliais(listas, this);

    // Empty dates are refused as invalid ones: the statement needs both.
    DefineDatas(edtDtIni, edtDtFim, {exq::reports::LinhaDeDatas::B, false, true});
    connect(btnAtualizarLista, &QPushButton::clicked, this, [this] { btnAtualizarListaClick(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(LSV, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* linha) { LSVDblClick(linha); });
}

void TfrmAcompanhamentoEquipeServico::PrimeiraExibicao()
{
    OrdenarPelaColuna = {};
    // Each employee by the latest career.
    cmbExecutante->Preenche(QStringLiteral("SELECT idCarreira, nmFuncionario FROM dbFolha.vwUltimaCarreiraFuncionario"
                                           " WHERE idCarreira IS NOT NULL ORDER BY nmFuncionario"),
                            {}, QStringLiteral("idCarreira"), QStringLiteral("nmFuncionario"));
    lugares_->Monta();
    // The month of the server's date.
    const QDate hoje = Local->dtServidor.date();
    const QDate primeiro(hoje.year(), hoje.month(), 1);
    edtDtIni->setTexto(primeiro.toString(QStringLiteral("dd/MM/yyyy")));
    edtDtFim->setTexto(primeiro.addMonths(1).addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
}

bool TfrmAcompanhamentoEquipeServico::ConfereFiltros()
{
    if (cmbExecutante->currentIndex() <= 0) {
        Recusa(cmbExecutante, QStringLiteral("Selecione um Executante/Ajudante!"), false);
        return false;
    }
    return true;
}

void TfrmAcompanhamentoEquipeServico::ColetaFiltros()
{
    carreira_ = cmbExecutante->Chave().toInt();
    regional_ = lugares_->Regional();
    prestadora_ = lugares_->Filial(0);
    recebedora_ = lugares_->Filial(1);
    pelaDataDaOS_ = rbFiltroData->ItemIndex() == 1;
}

ComandoSql TfrmAcompanhamentoEquipeServico::MontaQry() const
{
    // The period on the service SPO or its order O.
    const auto noPeriodo = [this](ReportFilter& filtro) {
        if (pelaDataDaOS_)
            filtro.periodo(QStringLiteral("O.dtOS"), DataInicial(), DataFinal());
        else
            // The start of the vehicle bounds the start, its end the end: a service running past
            // the end date is left out. A service starting after the period is none of its own,
            // also when its end was typed before its start; so bounded, the start's index reads
            // the period's stretch only.
            filtro.periodo(QStringLiteral("SPO.dtHrInicioVeiculo"), DataInicial(), DataFinal())
                .condicao({QStringLiteral("SPO.dtHrFimVeiculo < ?"), {DataFinal().addDays(1)}});
    };
    const auto lugares = [this](ReportFilter& filtro) {
        filtro.escolha(QStringLiteral("F.idRegional"), regional_)
            .escolha(QStringLiteral("F.idFilial"), prestadora_)
            .escolha(QStringLiteral("FR.idFilial"), recebedora_);
    };
    const QString ordens = QLatin1String(exq::service_orders::kFunOS);
    // The member's orders: those a user of the member's employee registered (any of the
    // employee's careers).
    const QString usuariosDoMembro =
        QStringLiteral("SELECT FC.idUsuario FROM dbFolha.folFuncionario FC"
                       " JOIN dbFolha.folCarreira CC ON CC.idFuncionario = FC.idFuncionario WHERE CC.idCarreira = ?");
    const QString colunas = QStringLiteral(
        "SELECT SPO.idServicoPrestadoOS, SPO.idServicoPrestado, SPO.idOS, SPO.idFilialPrestadora,\n"
        "       SPO.idCarreiraExecutante, SPO.idCarreiraAjudante, SPO.dtHrInicioVeiculo,\n"
        "       SPO.dtHrFimVeiculo, O.dtOS, O.cdOS, F.nmFilial AS Prestadora, FR.nmFilial AS Recebedora,\n"
        "       SP.nmServicoPrestado, COALESCE(FE.nmFuncionario, SPO.nmExecutante) AS Executa,\n"
        "       FA.nmFuncionario AS Auxilia,\n"
        "       (SELECT MIN(FC.nmFuncionario) FROM dbFolha.folFuncionario FC"
        " WHERE FC.idUsuario = O.idUsuarioCadastro) AS Atendente\n");
    const QString nomes =
        QStringLiteral(" O ON O.idOS = SPO.idOS\n"
                       "JOIN tbgFilial F ON F.idFilial = SPO.idFilialPrestadora\n"
                       "JOIN tbgFilial FR ON FR.idFilial = O.idFilialDestino\n"
                       "JOIN funServicoPrestado SP ON SP.idServicoPrestado = SPO.idServicoPrestado\n"
                       "JOIN segUsuario U ON U.idPessoa = SPO.idUsuarioCadastro\n"
                       "LEFT JOIN dbFolha.folCarreira CA ON CA.idCarreira = SPO.idCarreiraAjudante\n"
                       "LEFT JOIN dbFolha.folFuncionario FA ON FA.idFuncionario = CA.idFuncionario\n"
                       "LEFT JOIN dbFolha.folCarreira CE ON CE.idCarreira = SPO.idCarreiraExecutante\n"
                       "LEFT JOIN dbFolha.folFuncionario FE ON FE.idFuncionario = CE.idFuncionario\n");
    const QString ordem = QStringLiteral("ORDER BY O.dtOS, F.nmFilial, FR.nmFilial, SPO.idServicoPrestadoOS\n");

    if (DM->ADOConnection1.engine() != exq::db::Engine::Postgres) {
        // SQLite reads the period's services by the date's index and tests each for the member:
        // found by the member's keys instead, a busy member's services of every year are read
        // to keep a month's (at a tenth of the full base, a month 8.5 ms against 1.4 ms).
        ReportFilter filtro;
        filtro.condicao({QStringLiteral("(SPO.idCarreiraExecutante = ? OR SPO.idCarreiraAjudante = ?"
                                        " OR EXISTS (SELECT 1 FROM dbFolha.folFuncionario FC"
                                        " JOIN dbFolha.folCarreira CC ON CC.idFuncionario = FC.idFuncionario"
                                        " WHERE FC.idUsuario = O.idUsuarioCadastro AND CC.idCarreira = ?))"),
                         {carreira_, carreira_, carreira_}});
        noPeriodo(filtro);
        lugares(filtro);
        return filtro.comando(colunas + QStringLiteral("FROM funServicoPrestadoOS SPO\nJOIN ") + ordens + nomes, ordem);
    }

    // PostgreSQL finds the member's services of the period by key, as executor, as assistant and
    // on the member's orders, each service once, then reads their order and names: tested one by
    // one, the period's services of every member were read (a month 31 ms against 10 ms).
    const auto parte = [&](const QString& prefixo, const QString& origem, const Condicao& membro) {
        ReportFilter filtro(prefixo);
        filtro.condicao(membro);
        noPeriodo(filtro);
        return std::make_pair(QStringLiteral("SELECT SPO.idServicoPrestadoOS FROM ") + origem +
                                  QStringLiteral(" WHERE 1 = 1") + filtro.texto(),
                              filtro.parametros());
    };
    const QString servicos =
        QStringLiteral("funServicoPrestadoOS SPO") +
        (pelaDataDaOS_ ? QStringLiteral(" JOIN ") + ordens + QStringLiteral(" O ON O.idOS = SPO.idOS") : QString());
    const auto executante =
        parte(QStringLiteral("e"), servicos, {QStringLiteral("SPO.idCarreiraExecutante = ?"), {carreira_}});
    const auto ajudante =
        parte(QStringLiteral("a"), servicos, {QStringLiteral("SPO.idCarreiraAjudante = ?"), {carreira_}});
    const auto atendente =
        parte(QStringLiteral("u"), ordens + QStringLiteral(" O JOIN funServicoPrestadoOS SPO ON SPO.idOS = O.idOS"),
              {QStringLiteral("O.idUsuarioCadastro IN (") + usuariosDoMembro + u')', {carreira_}});
    ReportFilter filtro;
    lugares(filtro);
    ComandoSql c = filtro.comando(
        QStringLiteral("WITH X AS MATERIALIZED (\n  ") + executante.first + QStringLiteral("\n  UNION ") +
            ajudante.first + QStringLiteral("\n  UNION ") + atendente.first + QStringLiteral(")\n") + colunas +
            QStringLiteral("FROM X\nJOIN funServicoPrestadoOS SPO ON SPO.idServicoPrestadoOS = "
                           "X.idServicoPrestadoOS\nJOIN ") +
            ordens + nomes,
        ordem);
    for (const auto* parametros : {&executante.second, &ajudante.second, &atendente.second})
        for (const auto& [nome, valor] : parametros->items())
            c.params.add(nome, valor);
    return c;
}

void TfrmAcompanhamentoEquipeServico::PreencheLista(exq::report::Dataset& lidas)
{
    exq::reports::LinhasLidas q(lidas);
    LSV->setSortingEnabled(false);
    LSV->clear();
    QList<QTreeWidgetItem*> linhas;
    while (q.next()) {
        auto* linha = new exq::SortableItem;
        const Instante dtOS = instante(q.value(QStringLiteral("dtOS")));
        const Instante inicio = instante(q.value(QStringLiteral("dtHrInicioVeiculo")));
        const Instante fim = instante(q.value(QStringLiteral("dtHrFimVeiculo")));
        const int cdOS = q.integer(QStringLiteral("cdOS"));
        linha->setText(DataOS, dtOS.texto);
        linha->setData(DataOS, Qt::UserRole, q.integer(QStringLiteral("idOS")));
        linha->setText(CodOS, QString::number(cdOS));
        linha->setTextAlignment(CodOS, Qt::AlignRight | Qt::AlignVCenter);
        linha->setText(FilialRecebedora, q.text(QStringLiteral("Recebedora")));
        linha->setText(FilialPrestadora, q.text(QStringLiteral("Prestadora")));
        linha->setText(Servico, q.text(QStringLiteral("nmServicoPrestado")));
        linha->setText(DtInicio, inicio.texto);
        linha->setText(DtFim, fim.texto);
        exq::SetSortValue(linha, DataOS, dtOS.chave);
        exq::SetSortValue(linha, CodOS, cdOS);
        exq::SetSortValue(linha, DtInicio, inicio.chave);
        exq::SetSortValue(linha, DtFim, fim.chave);
        linhas << linha;
    }
    LSV->addTopLevelItems(linhas);
    // The column the user sorted by last keeps its order.
    LSV->setSortingEnabled(true);
    LSV->sortItems(OrdenarPelaColuna.column, OrdenarPelaColuna.order);
}

void TfrmAcompanhamentoEquipeServico::btnAtualizarListaClick()
{
    if (!ConfereDatas() || !ConfereFiltros())
        return;
    ColetaFiltros();
    try {
        // Read off the window's thread, with the progress line and "Cancelar" of a report's
        // reading: a cancelled reading leaves the list as it was.
        const auto lidas = LeLinhas({MontaQry()});
        if (lidas)
            PreencheLista(*lidas->front());
    } catch (const exq::db::DbError& erro) {
        TExequorioApplication::MostraErro(erro.text());
    }
}

void TfrmAcompanhamentoEquipeServico::btnImprimirClick()
{
    if (!ConfereDatas() || !ConfereFiltros())
        return;
    ColetaFiltros();
    // The period is read once, off the window's thread with the progress line and "Cancelar": a
    // cancelled or refused reading leaves the list as it was and prints nothing. The list is built
    // from the rows, and the report is printed from the same rows.
    const auto lidas = LeLinhasOuMostraErro({MontaQry()});
    if (!lidas)
        return;
    PreencheLista(*lidas->front());
    Apresenta([&] {
        QList<Consulta> consultas = MontaConsultas();
        consultas.front().lidas = lidas->front();
        return consultas;
    });
}

QList<TfrmAcompanhamentoEquipeServico::Consulta> TfrmAcompanhamentoEquipeServico::MontaConsultas()
{
    return {{QStringLiteral("Relatorio"), QStringLiteral("Acompanhamento da Equipe de Serviço - MontaQry.sql"),
             MontaQry()}};
}

void TfrmAcompanhamentoEquipeServico::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    relatorio.setVariable(QStringLiteral("Executante"), Report::quoted(cmbExecutante->currentText()));
    relatorio.setVariable(QStringLiteral("Regional"), Report::quoted(CmbRegional->currentText()));
    relatorio.setVariable(QStringLiteral("FilialPrestadora"), Report::quoted(cmbFilialPrestadora->currentText()));
    relatorio.setVariable(QStringLiteral("FilialRecebedora"), Report::quoted(cmbFilialRecebedora->currentText()));
    relatorio.setVariable(QStringLiteral("Periodo"),
                          Report::quoted(QStringLiteral("Período: De  ") + edtDtIni->Texto() + QStringLiteral(" até ") +
                                         edtDtFim->Texto()));
}

exq::report::ExportSettings TfrmAcompanhamentoEquipeServico::ConfiguracaoDeExportacao() const
{
    exq::report::ExportSettings s;
    s.pdfCreator = QStringLiteral("Exequorio");
    s.rtfCreator = QStringLiteral("Exequorio");
    return s;
}

bool TfrmAcompanhamentoEquipeServico::eventFilter(QObject* objeto, QEvent* evento)
{
    // Entering the list with rows selects its first row.
    if (objeto == LSV && evento->type() == QEvent::FocusIn && LSV->topLevelItemCount() > 0 && !LSV->currentItem()) {
        LSV->setCurrentItem(LSV->topLevelItem(0));
        LSV->topLevelItem(0)->setSelected(true);
    }
    return ReportScreen::eventFilter(objeto, evento);
}

void TfrmAcompanhamentoEquipeServico::LSVDblClick(QTreeWidgetItem* linha)
{
    if (!linha)
        return;
    // The order screen opens only for whom the menu would open it.
    if (!Local->TemDireito(kDireitoOrdens)) {
        Local->MSG_OK(QStringLiteral("Sem permissão para abrir o Cadastro de Ordens de Serviço!"), false);
        return;
    }
    exq::supervision::AbreOSNaLista(linha->data(DataOS, Qt::UserRole).toInt());
}
