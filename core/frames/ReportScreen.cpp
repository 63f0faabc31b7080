#include "core/frames/ReportScreen.h"

#include "core/Application.h"
#include "core/Local.h"
#include "core/frames/ContagemDaLista.h"
#include "core/services/MaskedEdit.h"
#include "core/services/TextServices.h"
#include "core/uDM.h"
#include "platform/db/BackgroundReader.h"
#include "platform/db/BackgroundRows.h"
#include "platform/db/DbError.h"
#include "platform/report/BackgroundRelease.h"
#include "platform/report/ProgressLine.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPalette>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>

namespace exq::reports {

namespace {

// Closes the busy window on every path, also when a statement fails.
class Aguarde {
public:
    explicit Aguarde(const QString& texto) : ativo_(!texto.isEmpty())
    {
        if (ativo_)
            Local->MSG_Carregando(texto);
    }
    ~Aguarde() { Fecha(); }
    void Fecha()
    {
        if (ativo_)
            Local->CarregandoFechar();
        ativo_ = false;
    }
    Aguarde(const Aguarde&) = delete;
    Aguarde& operator=(const Aguarde&) = delete;

private:
    bool ativo_;
};

QString tituloDaAplicacao()
{
    const QString nome = QApplication::applicationName();
    return nome.isEmpty() ? QStringLiteral("Exequorio") : nome;
}

QDate dataDoCampo(const exq::MaskedEdit* campo)
{
    if (!campo)
        return {};
    const auto lida = exq::parseDataHora(campo->Texto());
    return lida ? lida->date() : QDate();
}

// How long a reading goes on before its progress line shows: a quick report shows none.
constexpr int kAntesDaLinhaMs = 300;

// How much of a reading AguardaLeitura waits for.
enum class Ate {
    Fim,    // every row
    Inicio, // the first statement's first rows (a report is laid out from them as the rest come)
};

// Waits with the window's thread free until `pronta` says so, checked again each time the loop
// is woken (`liga` connects what wakes it); true then, false when the user pressed "Cancelar"
// (`cancela` was called). Until the progress line shows, the user's input waits for it, so
// nothing else starts meanwhile; the line is modal.
bool Aguarda(QWidget* tela, const std::function<bool()>& pronta, const std::function<void(QEventLoop&)>& liga,
             const std::function<void()>& cancela)
{
    QEventLoop laco;
    liga(laco);
    if (pronta())
        return true;
    QTimer::singleShot(kAntesDaLinhaMs, &laco, &QEventLoop::quit);
    laco.exec(QEventLoop::ExcludeUserInputEvents);
    if (pronta())
        return true;
    QProgressDialog linha(QStringLiteral("Lendo os dados do relatório..."), QStringLiteral("Cancelar"), 0, 0, tela);
    linha.setObjectName(QStringLiteral("prgLeituraDoRelatorio"));
    linha.setWindowTitle(QStringLiteral("Aguarde"));
    linha.setWindowModality(Qt::ApplicationModal);
    linha.setAutoClose(false);
    linha.setAutoReset(false);
    linha.setMinimumDuration(0);
    bool cancelada = false;
    const auto cancelaUmaVez = [&] {
        if (cancelada)
            return;
        cancelada = true;
        cancela();
        laco.quit();
    };
    QObject::connect(&linha, &QProgressDialog::canceled, &laco, cancelaUmaVez);
    exq::report::CancelsWhenRejected(linha);
    linha.show();
    while (!pronta() && !cancelada)
        laco.exec();
    linha.hide();
    return !cancelada && pronta();
}

// Waits for the reading with the window's thread free; true once it ended (well or not) or, when
// `ate` says so, began; false when the user pressed "Cancelar" (the statement is interrupted).
bool AguardaLeitura(exq::db::BackgroundRows& leitura, QWidget* tela, Ate ate = Ate::Fim)
{
    return Aguarda(
        tela, [&] { return leitura.finished() || (ate == Ate::Inicio && leitura.hasBegun()); },
        [&](QEventLoop& laco) {
            QObject::connect(&leitura, &exq::db::BackgroundRows::read, &laco, &QEventLoop::quit);
            QObject::connect(&leitura, &exq::db::BackgroundRows::failed, &laco, &QEventLoop::quit);
            if (ate == Ate::Inicio)
                QObject::connect(&leitura, &exq::db::BackgroundRows::begun, &laco, &QEventLoop::quit);
        },
        [&] { leitura.cancel(); });
}

// Tells when a screen stops showing (closed) while its work runs.
class VigiaDeFechamento : public QObject {
public:
    VigiaDeFechamento(QWidget* tela, std::function<void()> aoFechar) : aoFechar_(std::move(aoFechar))
    {
        if (tela)
            tela->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* evento) override
    {
        if (evento->type() == QEvent::Hide)
            aoFechar_();
        return false;
    }

private:
    std::function<void()> aoFechar_;
};

// How the reading takes a statement's parts.
exq::db::RowsParts LeituraPorPartes(const ReportScreen::Partes& partes)
{
    return {partes.chaves.sql, partes.chaves.params, partes.parametro, partes.ultimo};
}

// What a statement's dump shows: its text and values, each list of keys spelled out; one read
// in parts shows its keys' statement first, then the statement run once per key.
ComandoSql Despejo(const ReportScreen::Consulta& consulta)
{
    const ComandoSql comando = consulta.comando.expandido();
    if (!consulta.partes)
        return comando;
    ComandoSql dump = consulta.partes->chaves.expandido();
    const ReportScreen::Partes& partes = *consulta.partes;
    dump.sql = QStringLiteral("-- Lida por partes: as chaves, na ordem das partes\n") + dump.sql +
               (partes.ultimo.isEmpty()
                    ? QStringLiteral(";\n-- Uma parte por chave, com %1 = a chave\n").arg(partes.parametro)
                    : QStringLiteral(";\n-- Uma parte por faixa de chaves, com %1 = a primeira e %2 = a última\n")
                          .arg(partes.parametro, partes.ultimo)) +
               comando.sql;
    for (const auto& [nome, valor] : comando.params.items())
        dump.params.add(nome, valor);
    return dump;
}

// Lets go of a run's report. A long one (its rows all in memory, laid out off the window's
// thread) holds a year's values: they are let go off the window's thread as well; it reads no
// connection then.
void Descarta(std::unique_ptr<exq::report::Report>& relatorio)
{
    if (relatorio && relatorio->laysOutInBackground())
        exq::report::releaseInBackground(std::move(relatorio));
    relatorio.reset();
}

} // namespace

ReportScreen::ReportScreen(QWidget* parent) : TfrmSimples(parent) {}

ReportScreen::~ReportScreen()
{
    // The reading first: the report then holds the last of its rows, let go off the thread.
    leitura_.reset();
    Descarta(relatorio_);
}

bool ReportScreen::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}

void ReportScreen::DefineVariaveis(exq::report::Report&) {}

void ReportScreen::OcultaPaginas(exq::report::Report&) {}

QList<exq::report::ExportFormat> ReportScreen::FormatosDeExportacao() const
{
    return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Rtf};
}

void ReportScreen::DefineDatas(exq::MaskedEdit* inicio, exq::MaskedEdit* fim, ChecagemDeDatas checagem)
{
    dtInicio_ = inicio;
    dtFim_ = fim;
    checagem_ = checagem;
}

void ReportScreen::DatasDeHoje()
{
    const QString hoje = Local->dtServidor.date().toString(QStringLiteral("dd/MM/yyyy"));
    for (exq::MaskedEdit* campo : {dtInicio_, dtFim_})
        if (campo)
            campo->setTexto(hoje);
    if (dtInicio_)
        dtInicio_->setFocus();
}

QDate ReportScreen::DataInicial() const
{
    return dataDoCampo(dtInicio_);
}

QDate ReportScreen::DataFinal() const
{
    return dataDoCampo(dtFim_);
}

void ReportScreen::Recusa(QWidget* campo, const QString& mensagem, bool iconeDeErro)
{
    Local->MSG_OK(mensagem, iconeDeErro);
    if (campo)
        campo->setFocus();
}

bool ReportScreen::ConfereDatas()
{
    const MensagensDeData mensagens = mensagensDeData(checagem_.linha);
    const bool erro = !checagem_.iconeInformacao;
    if (dtInicio_ && !DataValida(*dtInicio_, checagem_.aceitaVazia)) {
        Recusa(dtInicio_, mensagens.inicial, erro);
        return false;
    }
    if (dtFim_ && !DataValida(*dtFim_, checagem_.aceitaVazia)) {
        Recusa(dtFim_, mensagens.final_, erro);
        return false;
    }
    return true;
}

bool ReportScreen::ConfereHoras(exq::MaskedEdit* inicio, exq::MaskedEdit* fim, LinhaDeHoras linha, bool iconeDeErro)
{
    const MensagensDeHora mensagens = mensagensDeHora(linha);
    if (!HoraValida(*inicio, false)) {
        Recusa(inicio, mensagens.inicial, iconeDeErro);
        return false;
    }
    if (!HoraValida(*fim, false)) {
        Recusa(fim, mensagens.final_, iconeDeErro);
        return false;
    }
    return true;
}

void ReportScreen::HabilitaHoras(bool ligado, exq::MaskedEdit* inicio, exq::MaskedEdit* fim)
{
    for (exq::MaskedEdit* campo : {inicio, fim}) {
        campo->setEnabled(ligado);
        campo->setReadOnly(!ligado);
        // Locked fields take the colour of the window around them, as menus do.
        const QPalette padrao = QApplication::palette(campo);
        QPalette cores = campo->palette();
        cores.setColor(QPalette::Base, padrao.color(ligado ? QPalette::Base : QPalette::Window));
        campo->setPalette(cores);
    }
}

QString ReportScreen::TextoPeriodo(const QString& inicio, const QString& fim)
{
    return QStringLiteral("Período: de ") + inicio + QStringLiteral(" a ") + fim;
}

void ReportScreen::DefineVariaveisComuns(exq::report::Report& relatorio)
{
    using exq::report::Report;
    relatorio.setVariable(QStringLiteral("Aplicacao"),
                          Report::quoted(tituloDaAplicacao() + QStringLiteral(" - Versão ") + Local->Versao));
    relatorio.setVariable(QStringLiteral("Copyright"), Report::quoted(Local->Copyright));
    relatorio.setVariable(QStringLiteral("Usuario"), Report::quoted(Local->Nome));
}

void ReportScreen::Visualizar()
{
    if (!ConfereDatas() || !ConfereFiltros())
        return;
    ColetaFiltros();
    Apresenta([this] { return MontaConsultas(); });
}

void ReportScreen::Apresenta(const std::function<QList<Consulta>()>& consultas)
{
    auto relatorio = std::make_unique<exq::report::Report>();
    leitura_.reset();
    // The last run's report, when laid out off the window's thread (it reads no connection then),
    // is let go once this run's first page is out: let go as this run's reading starts, its
    // freeing (a year's rows and pages) held that reading back, the allocator and the memory map
    // being the process's. Any other goes now, before its connection serves this run.
    std::unique_ptr<exq::report::Report> anterior;
    if (relatorio_ && relatorio_->laysOutInBackground())
        anterior = std::move(relatorio_);
    Descarta(relatorio_);
    const auto largaAnterior = qScopeGuard([&anterior] { Descarta(anterior); });
    // The busy window stays up while the statements run and the report is prepared; it is
    // gone before the preview shows.
    Aguarde aguarde(TextoAguarde());
    try {
        const QList<Consulta> lista = consultas();
        for (const Consulta& consulta : lista) {
            // A statement without a file name is not dumped.
            if (!consulta.arquivo.isEmpty()) {
                const ComandoSql dump = Despejo(consulta);
                Local->SalvaTextoSQL(dump.sql, consulta.arquivo, QString(), dump.params);
            }
        }
        // The template is loaded while the statements' first rows are read.
        const auto preparaModelo = [&] {
            // A template missing from the installation leaves the report empty (the preview shows
            // no page), unless the screen cannot go on without it.
            relatorio->load(Modelo(), ModeloExigido() ? exq::report::MissingTemplate::Error
                                                      : exq::report::MissingTemplate::Empty);
            DefineVariaveisComuns(*relatorio);
            DefineVariaveis(*relatorio);
            OcultaPaginas(*relatorio);
            relatorio->setExportFormats(FormatosDeExportacao());
            relatorio->exportSettings() = ConfiguracaoDeExportacao();
        };
        if (!VinculaConsultas(*relatorio, lista, preparaModelo))
            return; // cancelled: nothing shown, the filters as they were
        // A report laid out on this thread (its detail blocks read the program's connection per
        // master row) waits for every row first, as it did before the rows came as read.
        if (leitura_ && !leitura_->finished() && !relatorio->laysOutInBackground()) {
            if (!AguardaLeitura(*leitura_, this))
                return;
        }
        if (leitura_ && leitura_->hasFailed())
            leitura_->rethrow(); // a statement refused before anything showed: as on the program's connection
        relatorio_ = std::move(relatorio);
        relatorio_->showPreview(this, [&aguarde, &anterior] {
            aguarde.Fecha();
            Descarta(anterior);
        });
    } catch (const exq::db::DbError& erro) {
        // The run ends at the failing statement; the filters stay as they were for the next.
        relatorio_.reset();
        aguarde.Fecha();
        TExequorioApplication::MostraErro(erro.text());
    } catch (const exq::report::ReportError& erro) {
        relatorio_.reset();
        aguarde.Fecha();
        Local->MSG_OK(erro.message(), true);
    }
}

bool ReportScreen::VinculaConsultas(exq::report::Report& relatorio, const QList<Consulta>& consultas,
                                    const std::function<void()>& enquantoLe)
{
    const auto vincula = [&](const Consulta& consulta, std::shared_ptr<exq::report::Dataset> linhas) {
        if (consulta.calcula)
            linhas = std::make_shared<exq::report::DerivedDataset>(std::move(linhas), consulta.calcula);
        relatorio.bindDataset(consulta.dataset, std::move(linhas));
    };
    const auto naConexao = [&] {
        for (const Consulta& consulta : consultas) {
            if (consulta.lidas)
                vincula(consulta, consulta.lidas);
            else if (consulta.partes)
                vincula(consulta, std::make_shared<exq::report::PartsDataset>(DM->ADOConnection1, consulta.comando.sql,
                                                                              consulta.comando.params,
                                                                              LeituraPorPartes(*consulta.partes)));
            else
                vincula(consulta, std::make_shared<exq::report::QueryDataset>(DM->ADOConnection1, consulta.comando.sql,
                                                                              consulta.comando.params));
        }
        return true;
    };
    const bool aLer = std::any_of(consultas.begin(), consultas.end(), [](const Consulta& c) { return !c.lidas; });
    const std::optional<exq::db::ConnectionSettings> conexao =
        aLer ? exq::frames::ConexaoEmSegundoPlano() : std::nullopt;
    if (!conexao) {
        enquantoLe();
        return naConexao();
    }
    // Two datasets of one statement (a page and another page worked out of the same rows) read it
    // once: both read its rows as they come.
    QList<exq::db::RowsStatement> lista;
    QList<qsizetype> leituraDe;
    for (const Consulta& consulta : consultas) {
        if (consulta.lidas) {
            leituraDe.append(-1); // read already
            continue;
        }
        qsizetype mesma = -1;
        for (qsizetype j = 0; j < leituraDe.size() && mesma < 0 && !consulta.partes; ++j) {
            const Consulta& antes = consultas.at(j);
            if (!antes.partes && !antes.lidas && antes.comando.sql == consulta.comando.sql &&
                antes.comando.params.items() == consulta.comando.params.items())
                mesma = leituraDe.at(j);
        }
        if (mesma >= 0) {
            leituraDe.append(mesma);
            continue;
        }
        exq::db::RowsStatement comando{consulta.comando.sql, consulta.comando.params};
        if (consulta.partes)
            comando.parts = LeituraPorPartes(*consulta.partes);
        leituraDe.append(lista.size());
        lista.append(comando);
    }
    auto leitura = std::make_unique<exq::db::BackgroundRows>(*conexao, lista);
    enquantoLe(); // a template's error ends the run: the reading is dropped with `leitura`
    // The report is laid out from the first rows while the rest are read.
    if (!AguardaLeitura(*leitura, this, Ate::Inicio))
        return false;
    if (leitura->connectionFailed())
        return naConexao(); // a connection the deployment does not allow: read as before
    if (leitura->hasFailed())
        leitura->rethrow(); // a statement the database refused: its error, as on the program's connection
    for (qsizetype i = 0; i < consultas.size(); ++i) {
        const Consulta& consulta = consultas.at(i);
        if (consulta.lidas) {
            vincula(consulta, consulta.lidas);
            continue;
        }
        vincula(consulta, std::make_shared<exq::report::IncomingDataset>(DM->ADOConnection1, consulta.comando.sql,
                                                                         consulta.comando.params,
                                                                         leitura->feed(leituraDe.at(i))));
    }
    leitura_ = std::move(leitura);
    return true;
}

std::optional<std::vector<std::shared_ptr<exq::report::Dataset>>>
ReportScreen::LeLinhasOuMostraErro(const QList<ComandoSql>& comandos)
{
    return LeLinhasDaTelaOuMostraErro(this, comandos);
}

std::optional<std::vector<std::shared_ptr<exq::report::Dataset>>>
ReportScreen::LeLinhas(const QList<ComandoSql>& comandos)
{
    return LeLinhasDaTela(this, comandos);
}

std::optional<std::vector<std::shared_ptr<exq::report::Dataset>>>
LeLinhasDaTelaOuMostraErro(QWidget* tela, const QList<ComandoSql>& comandos)
{
    try {
        return LeLinhasDaTela(tela, comandos);
    } catch (const exq::db::DbError& erro) {
        TExequorioApplication::MostraErro(erro.text());
        return std::nullopt;
    }
}

std::optional<std::vector<std::shared_ptr<exq::report::Dataset>>> LeLinhasDaTela(QWidget* tela,
                                                                                 const QList<ComandoSql>& comandos)
{
    std::vector<std::shared_ptr<exq::report::Dataset>> linhas;
    const auto naConexao = [&] {
        for (const ComandoSql& comando : comandos)
            linhas.push_back(
                std::make_shared<exq::report::QueryDataset>(DM->ADOConnection1, comando.sql, comando.params));
        return linhas;
    };
    const std::optional<exq::db::ConnectionSettings> conexao =
        comandos.isEmpty() ? std::nullopt : exq::frames::ConexaoEmSegundoPlano();
    if (!conexao)
        return naConexao();
    QList<exq::db::RowsStatement> lista;
    for (const ComandoSql& comando : comandos)
        lista.append({comando.sql, comando.params});
    exq::db::BackgroundRows leitura(*conexao, lista);
    if (!AguardaLeitura(leitura, tela))
        return std::nullopt;
    if (leitura.connectionFailed())
        return naConexao(); // a connection the deployment does not allow: read as before
    // A statement the database refused: its error, as the program's connection would give it.
    std::vector<exq::db::StatementRows> lidas = leitura.takeRows();
    if (lidas.size() != size_t(comandos.size()))
        leitura.rethrow();
    for (qsizetype i = 0; i < comandos.size(); ++i) {
        const ComandoSql& comando = comandos.at(i);
        exq::db::StatementRows& lida = lidas[size_t(i)];
        linhas.push_back(std::make_shared<exq::report::FetchedDataset>(DM->ADOConnection1, comando.sql, comando.params,
                                                                       std::move(lida.fields), std::move(lida.rows)));
    }
    return linhas;
}

bool TrabalhaDaTela(QWidget* tela, const TrabalhoNoBanco& trabalho)
{
    const auto naConexao = [&] {
        trabalho(DM->ADOConnection1, [] { return false; });
        return true;
    };
    const std::optional<exq::db::ConnectionSettings> conexao = exq::frames::ConexaoEmSegundoPlano();
    if (!conexao)
        return naConexao();
    // Declared first, ended last: the reader's end waits for the work's, so that nothing of it
    // runs once this returns.
    exq::db::BackgroundReader leitor;
    bool terminou = false;
    bool falhou = false;
    bool fechada = false;
    QEventLoop* acorda = nullptr;
    QObject::connect(&leitor, &exq::db::BackgroundReader::read, &leitor, [&] { terminou = true; });
    QObject::connect(&leitor, &exq::db::BackgroundReader::failed, &leitor, [&] { terminou = falhou = true; });
    const VigiaDeFechamento vigia(tela, [&] {
        fechada = true;
        if (acorda)
            acorda->quit();
    });
    leitor.start(*conexao, trabalho);
    const bool pronta = Aguarda(
        tela, [&] { return terminou || fechada; },
        [&](QEventLoop& laco) {
            acorda = &laco;
            QObject::connect(&leitor, &exq::db::BackgroundReader::read, &laco, &QEventLoop::quit);
            QObject::connect(&leitor, &exq::db::BackgroundReader::failed, &laco, &QEventLoop::quit);
        },
        [&] { leitor.cancel(); });
    acorda = nullptr;
    if (!pronta || fechada) {
        leitor.cancel();
        return false;
    }
    if (falhou && leitor.connectionFailed())
        return naConexao(); // a connection the deployment does not allow: as before
    if (falhou)
        leitor.rethrow(); // the work's error, as on the program's connection
    return true;
}

void ReportScreen::FormShow()
{
    if (mostrada_)
        return;
    mostrada_ = true;
    PrimeiraExibicao();
}

} // namespace exq::reports
