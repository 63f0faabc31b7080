#include "tests/shell/login/LoginFixture.h"
#include "tests/shell/mainwindow/MainWindowFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include "core/ChecagensIniciais.h"
#include "core/Local.h"
#include "core/services/CopiasDoBanco.h"
#include "core/uClasses.h"
#include "core/ufrmCarregando.h"
#include "platform/app/DeploymentSettings.h"
#include "shell/mainwindow/Encerramento.h"
#include "shell/messages/ufrmExibirMensagem.h"
#include "shell/ufrmLogin.h"
#include "shell/ufrmPrincipal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace exq::test {
namespace {

// The subsystems' start-up checks that ran, registered out of their order; the second one
// fails while falhas is above 0.
QStringList checagensFeitas;
int falhas = 0;
void registraChecagensDeTeste()
{
    exq::checagens::Registra(exq::checagens::kAlertaCerimonial, [] { checagensFeitas << QStringLiteral("terceira"); });
    exq::checagens::Registra(exq::checagens::kOSForaDeAtuacao, [] {
        if (falhas > 0) {
            --falhas;
            throw std::runtime_error("consulta falhou");
        }
        checagensFeitas << QStringLiteral("segunda");
    });
    exq::checagens::Registra(exq::checagens::kValoresOS, [] { checagensFeitas << QStringLiteral("primeira"); });
}

// A watch that counts its runs and answers vigiaPendente.
int vigiaExecutada = 0;
bool vigiaPendente = true;
void registraVigiaDeTeste()
{
    exq::checagens::RegistraVigia([] {
        ++vigiaExecutada;
        return vigiaPendente;
    });
}

// The program's main window with the login dialog replaced by a direct login with the values
// the dialog received.
class JanelaDeTeste : public TfrmPrincipal {
public:
    using TfrmPrincipal::TfrmPrincipal;
    QString senha;
    bool cancela = false;
    QStringList recebidos; // Login|Senha|Filial handed to each dialog
    using TfrmPrincipalPai::closeEvent;

protected:
    bool ExecutaLogin(TfrmLogin& frm) override
    {
        recebidos << frm.ParametroLogin + u'|' + frm.ParametroSenha + u'|' + QString::number(frm.ParametroFilial);
        if (cancela)
            return false;
        // The news window was seen for this version on this workstation.
        Local->Ini->WriteString(Local->nmSistema, QStringLiteral("MensagemUltimaVersao"), Local->Versao);
        return Local->Fazer_Login(frm.ParametroLogin.isEmpty() ? QStringLiteral("maria") : frm.ParametroLogin, senha,
                                  frm.ParametroFilial);
    }
};

// Closes every modal window of a class that opens until stopped, noting a text of each.
class FechaModais {
public:
    FechaModais(const char* classe, std::function<QString(QWidget*)> nota) : classe_(classe), nota_(std::move(nota))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && classe_ == modal->metaObject()->className()) {
                notas << nota_(modal);
                static_cast<QDialog*>(modal)->reject();
            }
        });
        timer_.start(5);
    }
    QStringList notas;

private:
    QByteArray classe_;
    std::function<QString(QWidget*)> nota_;
    QTimer timer_;
};

class MainWindowFlowTest : public DbTest {
protected:
    // Registered when these tests first start, not when the program loads: the program's other
    // suites (the menu's walk) activate a main window of their own, which must not run them.
    static void SetUpTestSuite()
    {
        static const bool registradas = [] {
            registraChecagensDeTeste();
            registraVigiaDeTeste();
            return true;
        }();
        (void)registradas;
    }
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        resetDialogs();
        exq::mainwindow::DefineSaida([this] { ++encerramentos; });
        agora = QDateTime(QDate(2026, 3, 10), QTime(9, 0));
        db().pinClock(agora);
        Cadastro c(db());
        filial = c.filial(QStringLiteral("CENTRO"));
        usuario.filiais = {filial};
        idUsuario = c.usuario(usuario);
    }
    void TearDown() override
    {
        janela.reset();
        exq::mainwindow::DefineSaida({});
        DbTest::TearDown();
    }
    JanelaDeTeste& abre(QStringList argumentos = {QStringLiteral("exequorio")})
    {
        janela = std::make_unique<JanelaDeTeste>(argumentos);
        janela->senha = usuario.senha;
        return *janela;
    }
    int mensagensCom(const QString& inicio) const
    {
        int n = 0;
        for (const QString& m : dialogs().messages())
            n += m.startsWith(inicio) ? 1 : 0;
        return n;
    }
    void mensagem(const QString& titulo, const QDateTime& cadastro, int tipo)
    {
        const int id =
            db().scalar(QStringLiteral("INSERT INTO tbgMensagem (dsTitulo, dsMensagem, dtCadastro, "
                                       "nnTipoMensagem, dtInicioCirculacao, dtFimCirculacao, flAtiva) VALUES "
                                       "(:t, 'corpo', :c, :tp, :i, :f, 1) RETURNING idMensagem"),
                        {{":t", titulo},
                         {":c", cadastro},
                         {":tp", tipo},
                         {":i", agora.addDays(-1)},
                         {":f", agora.addDays(1)}})
                .toInt();
        db().exec(QStringLiteral("INSERT INTO tbgDestinatarioMensagem (idMensagem, idUsuario) VALUES (:m, :u)"),
                  {{":m", id}, {":u", idUsuario}});
    }

    UsuarioTeste usuario;
    int idUsuario = 0;
    int filial = 0;
    int encerramentos = 0;
    QDateTime agora;
    std::unique_ptr<JanelaDeTeste> janela;
};

TEST_P(MainWindowFlowTest, CommandLineValuesReachTheLoginAndAreForgottenAfterIt)
{
    JanelaDeTeste& j = abre({QStringLiteral("exequorio"), QStringLiteral("login=outro"), QStringLiteral("Login=maria"),
                             QStringLiteral("Senha=x"), QStringLiteral("Servidor=srv"),
                             QStringLiteral("Filial=") + QString::number(filial)});
    ASSERT_TRUE(j.Iniciado());
    EXPECT_EQ(j.recebidos, QStringList{QStringLiteral("maria|x|") + QString::number(filial)});
    EXPECT_TRUE(j.ParametroLogin.isEmpty());
    EXPECT_TRUE(j.ParametroSenha.isEmpty());
    EXPECT_TRUE(j.ParametroFilial.isEmpty());
    EXPECT_EQ(j.ParametroServidor, QStringLiteral("srv"));
    EXPECT_TRUE(Local->Logado);
}

// The login pop-up's header shows the login and the name on two lines, in the login colour,
// and logs in again when clicked.
TEST_P(MainWindowFlowTest, PopUpHeaderShowsTheUserOnTwoLines)
{
    JanelaDeTeste& j = abre();
    ASSERT_TRUE(j.Iniciado());
    auto* cabecalho = j.popFazerLogin->findChild<QLabel*>(QStringLiteral("lblCabecalhoUsuario"));
    ASSERT_NE(cabecalho, nullptr);
    EXPECT_EQ(cabecalho->text(), QStringLiteral("Usuário: MARIA\nMARIA DA SILVA"));
    EXPECT_GT(cabecalho->sizeHint().height(), 2 * cabecalho->fontMetrics().height() - 1) << "two lines";
    EXPECT_EQ(cabecalho->palette().color(QPalette::WindowText), Local->CorFontesLogin);
    j.recebidos.clear();
    QMouseEvent solta(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(cabecalho, &solta);
    EXPECT_EQ(j.recebidos.size(), 1) << "clicking the header logs in again";
}

TEST_P(MainWindowFlowTest, ACancelledLoginEndsTheProgram)
{
    JanelaDeTeste& j = abre();
    j.cancela = true;
    EXPECT_FALSE(j.Iniciado());
    EXPECT_EQ(encerramentos, 1);
}

TEST_P(MainWindowFlowTest, AfterLoginLabelsStatusAndMessagesInDateOrder)
{
    mensagem(QStringLiteral("Segunda"), agora.addSecs(-3600), 2);
    mensagem(QStringLiteral("Primeira"), agora.addSecs(-7200), 1);
    mensagem(QStringLiteral("Terceira"), agora.addSecs(-60), 3);
    FechaModais fecha("TfrmExibirMensagem", [](QWidget* w) {
        auto* frm = static_cast<TfrmExibirMensagem*>(w);
        return frm->lblDsTitulo->text() + u':' + frm->lblDsTitulo->palette().color(QPalette::WindowText).name();
    });
    JanelaDeTeste& j = abre();
    ASSERT_TRUE(j.Iniciado());
    EXPECT_EQ(fecha.notas, (QStringList{QStringLiteral("Primeira:#ff0000"), QStringLiteral("Segunda:#fab11b"),
                                        QStringLiteral("Terceira:#008000")}));
    EXPECT_EQ(j.LBLUsuario->text(), QStringLiteral("MARIA"));
    EXPECT_EQ(j.lblFilial->text(), QStringLiteral("CENTRO"));
    EXPECT_EQ(j.LblNmUsuario->text(), usuario.nome);
    EXPECT_EQ(j.Painel(1)->text(), QStringLiteral("Versão: ") + Local->Versao);
    EXPECT_EQ(j.Painel(3)->text(), QStringLiteral("MARIA"));
    // No working-hours schedule: the clock stops and its panel is empty.
    EXPECT_FALSE(j.tmrRelogio->isActive());
    EXPECT_TRUE(j.Painel(5)->text().isEmpty());
}

TEST_P(MainWindowFlowTest, LoggingInBeforeTheWorkingDayEndsTheProgram)
{
    Cadastro c(db());
    c.funcionario(idUsuario, true, c.horario(QStringLiteral("10:00"), QStringLiteral("18:00"), true));
    JanelaDeTeste& j = abre();
    EXPECT_FALSE(j.Iniciado());
    EXPECT_EQ(encerramentos, 1);
    EXPECT_EQ(mensagensCom(QStringLiteral("Faltam 01:00:00 para começar seu expediente.")), 1);
}

TEST_P(MainWindowFlowTest, ASecondLoginWithAScreenOpenIsRefused)
{
    JanelaDeTeste& j = abre();
    ASSERT_TRUE(j.Iniciado());
    j.mdiArea()->addSubWindow(new QWidget)->show();
    EXPECT_FALSE(j.FazerLoginClick());
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Feche todas as janelas antes de Fazer Login."));
    EXPECT_EQ(j.recebidos.size(), 1);
}

TEST_P(MainWindowFlowTest, PendingAcceptancesLimitUseAndRunAgainAfterASecondLogin)
{
    defineParametro(db(), 9239, "vlInteger", 15);
    db().exec(
        QStringLiteral("INSERT INTO segUsuarioBloqueioAvisos (idUsuario, idTipoAviso, qtBloqueia) VALUES (:u, 2, 9)"),
        {{":u", idUsuario}});
    const int veiculo = db().scalar(QStringLiteral("INSERT INTO frtVeiculo (nnVeiculo, dsPlaca) VALUES ('1', 'P') "
                                                   "RETURNING idVeiculo"))
                            .toInt();
    db().exec(QStringLiteral("INSERT INTO frtTransferenciaVeiculo (idVeiculo, idFilialSaida, idFilialEntrada) "
                             "VALUES (:v, :f, :f)"),
              {{":v", veiculo}, {":f", filial}});
    FechaModais fecha("exq::mainwindow::TfrmPendenciaTransferenciaVeiculo",
                      [](QWidget* w) { return w->windowTitle(); });
    JanelaDeTeste& j = abre();
    ASSERT_TRUE(j.Iniciado());
    j.FormActivate();
    j.FormActivate(); // later activations do nothing
    EXPECT_EQ(fecha.notas.size(), 1);
    EXPECT_EQ(mensagensCom(QStringLiteral("Você Possui Pendências de Aceite.\nVocê Terá Apenas 15 Mintuos de Uso")), 1);
    EXPECT_EQ(j.Relogio().DataHoraFinalBloqueio, agora.addSecs(15 * 60));

    ASSERT_TRUE(j.FazerLoginClick());
    EXPECT_EQ(fecha.notas.size(), 2);
    EXPECT_EQ(encerramentos, 0);

    // The limited time runs out on the server's clock.
    db().pinClock(agora.addSecs(15 * 60));
    j.tmrRelogioTimer();
    EXPECT_EQ(encerramentos, 1);
}

// The subsystems' registered checks run in their order at the first activation, not at later
// ones nor after another login; a check that fails stops the later ones, and the next
// activation runs them all again.
TEST_P(MainWindowFlowTest, RegisteredStartUpChecksRunInTheirOrderOncePerRun)
{
    const QStringList todas = {QStringLiteral("primeira"), QStringLiteral("segunda"), QStringLiteral("terceira")};
    checagensFeitas.clear();
    JanelaDeTeste& j = abre();
    ASSERT_TRUE(j.Iniciado());
    EXPECT_TRUE(checagensFeitas.isEmpty());
    j.FormActivate();
    j.FormActivate();
    EXPECT_EQ(checagensFeitas, todas);
    EXPECT_FALSE(j.PrimeiraMensagem);

    ASSERT_TRUE(j.FazerLoginClick());
    j.FormActivate();
    EXPECT_EQ(checagensFeitas, todas);

    janela.reset();
    checagensFeitas.clear();
    falhas = 1;
    JanelaDeTeste& outra = abre();
    ASSERT_TRUE(outra.Iniciado());
    EXPECT_THROW(outra.FormActivate(), std::runtime_error);
    EXPECT_EQ(checagensFeitas, QStringList{QStringLiteral("primeira")});
    EXPECT_TRUE(outra.PrimeiraMensagem);
    outra.FormActivate();
    EXPECT_EQ(checagensFeitas, QStringList{QStringLiteral("primeira")} + todas);
    EXPECT_FALSE(outra.PrimeiraMensagem);
}

// The window's first activation may arrive inside another dialog's loop (a preview opened right
// after the window showed, on a busy machine): its checks, which open dialogs of their own, wait
// until that dialog closes, then run once.
TEST_P(MainWindowFlowTest, AnActivationInsideAnotherDialogWaitsForItToClose)
{
    const QStringList todas = {QStringLiteral("primeira"), QStringLiteral("segunda"), QStringLiteral("terceira")};
    checagensFeitas.clear();
    JanelaDeTeste& j = abre();
    ASSERT_TRUE(j.Iniciado());
    j.show();
    QDialog previa;
    previa.setWindowTitle(QStringLiteral("Visualização"));
    bool ativa = false;
    QStringList comODialogoAberto;
    QTimer::singleShot(0, &previa, [&] {
        j.activateWindow();
        QCoreApplication::processEvents();
        ativa = j.isActiveWindow();
        QCoreApplication::processEvents();
        comODialogoAberto = checagensFeitas;
        previa.reject();
    });
    previa.exec();
    EXPECT_TRUE(ativa) << "the activation arrived inside the dialog's loop";
    EXPECT_TRUE(comODialogoAberto.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(checagensFeitas, todas);

    // Later activations run nothing again.
    previa.show();
    QCoreApplication::processEvents();
    previa.hide();
    j.activateWindow();
    QCoreApplication::processEvents();
    EXPECT_EQ(checagensFeitas, todas);
}

// The watch's timer runs from the window's creation every ten minutes; its ticks run the
// watches after the login, until none has work pending; then it stops for the rest of the run.
TEST_P(MainWindowFlowTest, TheWatchTicksUntilNothingIsPendingAndThenStops)
{
    vigiaExecutada = 0;
    vigiaPendente = true;
    JanelaDeTeste& j = abre();
    EXPECT_TRUE(j.tmrDocumentosSinistro->isActive());
    EXPECT_EQ(j.tmrDocumentosSinistro->interval(), 600000);
    j.tmrDocumentosSinistroTimer(); // before the login: the user's branch is not known
    EXPECT_EQ(vigiaExecutada, 0);
    ASSERT_TRUE(j.Iniciado());
    j.tmrDocumentosSinistroTimer();
    EXPECT_EQ(vigiaExecutada, 1);
    EXPECT_TRUE(j.documentoSinistroPendente);
    EXPECT_TRUE(j.tmrDocumentosSinistro->isActive());
    vigiaPendente = false;
    j.tmrDocumentosSinistroTimer();
    EXPECT_EQ(vigiaExecutada, 2);
    EXPECT_FALSE(j.documentoSinistroPendente);
    EXPECT_FALSE(j.tmrDocumentosSinistro->isActive());
    vigiaPendente = true;
    j.tmrDocumentosSinistroTimer();
    ASSERT_TRUE(j.FazerLoginClick());
    j.tmrDocumentosSinistroTimer();
    EXPECT_EQ(vigiaExecutada, 2);
    EXPECT_FALSE(j.tmrDocumentosSinistro->isActive());
}

// A user with a concluded protocol meets its screen before the other start-up checks; a user
// without one sees nothing then, and the menu item opens the empty screen all the same.
TEST_P(MainWindowFlowTest, ConcludedProtocolsShowBeforeTheOtherStartUpChecks)
{
    const int destino =
        db().scalar(QStringLiteral("INSERT INTO proDestino (nmDestino) VALUES ('TI') RETURNING idDestino")).toInt();
    const int assunto = db().scalar(QStringLiteral("INSERT INTO proAssuntoDestino (dsAssunto, idDestino) VALUES "
                                                   "('Rede', :d) RETURNING idAssunto"),
                                    {{":d", destino}})
                            .toInt();
    const auto protocolo = [&](int producao) {
        db().exec(
            QStringLiteral("INSERT INTO proProtocolo (nnProtocolo, dtProtocolo, dsTitulo, idSolicitante, "
                           "idFilial, idStatusSolicitacao, idStatusProducao, idAssunto) "
                           "VALUES (:n, :dt, 'Rede lenta', :u, :f, 1, :p, :a)"),
            {{":n", producao}, {":dt", agora}, {":u", idUsuario}, {":f", filial}, {":p", producao}, {":a", assunto}});
    };
    protocolo(1);
    {
        FechaModais fecha("TfrmProtocolosConcluidosOuRejeitados", [](QWidget*) { return QString(); });
        checagensFeitas.clear();
        JanelaDeTeste& j = abre();
        ASSERT_TRUE(j.Iniciado());
        j.FormActivate();
        EXPECT_TRUE(fecha.notas.isEmpty());
        EXPECT_EQ(checagensFeitas.size(), 3);
        j.ProtocolosConcluidosClick();
        EXPECT_EQ(fecha.notas.size(), 1);
    }
    janela.reset();
    protocolo(6);
    FechaModais fecha("TfrmProtocolosConcluidosOuRejeitados",
                      [](QWidget* w) { return QString::number(checagensFeitas.size()) + u'|' + w->windowTitle(); });
    checagensFeitas.clear();
    JanelaDeTeste& j = abre();
    ASSERT_TRUE(j.Iniciado());
    j.FormActivate();
    EXPECT_EQ(fecha.notas, QStringList({QStringLiteral("0|Protocolos Concluídos ou Rejeitados")}));
    EXPECT_EQ(checagensFeitas.size(), 3);
}

// A maximized screen lends its title to the main window; "Fechar Todas" gives the program's
// own title back, naming no closed screen.
TEST_P(MainWindowFlowTest, ClosingEveryScreenGivesTheProgramsTitleBack)
{
    JanelaDeTeste& j = abre();
    ASSERT_TRUE(j.Iniciado());
    j.show();
    const QString titulo = j.windowTitle();
    ASSERT_FALSE(titulo.isEmpty());
    for (const QString& nome : {QStringLiteral("Primeira Tela"), QStringLiteral("Segunda Tela")}) {
        auto* tela = new QWidget;
        tela->setWindowTitle(nome);
        QMdiSubWindow* moldura = j.mdiArea()->addSubWindow(tela);
        moldura->setAttribute(Qt::WA_DeleteOnClose);
        moldura->showMaximized();
    }
    j.FecharTodas1->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return j.mdiArea()->subWindowList().isEmpty(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(j.windowTitle(), titulo);
    EXPECT_FALSE(j.windowTitle().contains(QStringLiteral("Tela")));
}

TEST_P(MainWindowFlowTest, ClosingRules)
{
    JanelaDeTeste& j = abre();
    ASSERT_TRUE(j.Iniciado());
    QMdiSubWindow* tela = j.mdiArea()->addSubWindow(new QWidget);
    tela->show();
    QCloseEvent comTela;
    j.closeEvent(&comTela);
    EXPECT_FALSE(comTela.isAccepted());
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Feche todas as janelas primeiro."));
    delete tela;

    dialogs().answers.enqueue(mrNo);
    QCloseEvent recusado;
    j.closeEvent(&recusado);
    EXPECT_FALSE(recusado.isAccepted());
    ASSERT_FALSE(dialogs().shown.isEmpty());
    EXPECT_EQ(dialogs().shown.last().text, QStringLiteral("Deseja realmente sair do programa?"));

    dialogs().answers.enqueue(mrYes);
    QCloseEvent aceito;
    j.closeEvent(&aceito);
    EXPECT_TRUE(aceito.isAccepted());
    EXPECT_EQ(encerramentos, 1) << "an accepted close ends the program";

    // A rule that ends the program closes without asking.
    const qsizetype perguntas = dialogs().shown.size();
    exq::mainwindow::EncerraPrograma();
    QCloseEvent regra;
    j.closeEvent(&regra);
    EXPECT_TRUE(regra.isAccepted());
    EXPECT_EQ(dialogs().shown.size(), perguntas);
}

// Notes each busy window as it shows: its text and how many whole copies the folder of the
// copies held at that moment.
class NotaCarregando : public QObject {
public:
    explicit NotaCarregando(QString pastaDasCopias) : pasta_(std::move(pastaDasCopias))
    {
        qApp->installEventFilter(this);
    }
    ~NotaCarregando() override { qApp->removeEventFilter(this); }
    QStringList notas;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::Show)
            if (auto* janela = qobject_cast<TfrmCarregando*>(objeto))
                notas << janela->Mensagem() + u'|' + QString::number(copias::CopiasInteiras(pasta_).size());
        return false;
    }

private:
    QString pasta_;
};

// The main window closed on an embedded database kept on disk, as a desk runs it. On
// PostgreSQL the close copies nothing: the server is copied by its own tools.
class MainWindowCloseCopyTest : public MainWindowFlowTest {
protected:
    TestDatabase::Sqlite sqliteStorage() const override { return TestDatabase::Sqlite::OnDisk; }
    // Closes the window as the user does, answering yes to the question.
    static bool fecha(JanelaDeTeste& j)
    {
        dialogs().answers.enqueue(mrYes);
        QCloseEvent evento;
        j.closeEvent(&evento);
        return evento.isAccepted();
    }
    static QString pastaDasCopias() { return copias::PastaDasCopias(*Local->Implantacao, Local->PastaTemporaria); }
    // The bytes of every file of the test's database.
    QByteArray resumoDosArquivos()
    {
        QCryptographicHash resumo(QCryptographicHash::Sha256);
        for (const QString& arquivo : db::Connection::sqliteFiles(db().database().databaseName())) {
            QFile f(arquivo);
            if (f.open(QIODevice::ReadOnly))
                resumo.addData(&f);
        }
        return resumo.result();
    }
    // A count read from the main file of a copy, opened read-only.
    static qlonglong contaNaCopia(const QString& pastaDaCopia, const QString& arquivo, const QString& sql)
    {
        qlonglong valor = -1;
        {
            QSqlDatabase copia = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("exq_copia"));
            copia.setDatabaseName(QDir(pastaDaCopia).filePath(arquivo));
            copia.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            QSqlQuery q(copia);
            if (copia.open() && q.exec(sql) && q.next())
                valor = q.value(0).toLongLong();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("exq_copia"));
        return valor;
    }
};

// The close takes the day's copy under a busy window shown before the copy is there and gone
// after it, then ends the program; the next run's close the same day copies nothing.
TEST_P(MainWindowCloseCopyTest, ClosingTakesTheDaysCopyUnderABusyWindowAndEnds)
{
    db().exec(QStringLiteral("INSERT INTO tbgFilial (nmFilial, flDesativada) VALUES ('NA COPIA', 0)"));
    JanelaDeTeste& j = abre();
    ASSERT_TRUE(j.Iniciado());
    const QString pasta = pastaDasCopias();
    NotaCarregando carregando(pasta);
    const qsizetype antes = dialogs().shown.size();
    EXPECT_TRUE(fecha(j));
    EXPECT_EQ(encerramentos, 1) << "the copy does not hold the close";
    ASSERT_EQ(dialogs().shown.size(), antes + 1) << "only the question: " << dialogs().lastMessage().toStdString();
    EXPECT_EQ(dialogs().shown.last().kind, QStringLiteral("question"));
    EXPECT_TRUE(Local->LCarregando.isNull()) << "the busy window is closed";
    if (engine() == db::Engine::Postgres) {
        EXPECT_TRUE(carregando.notas.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(pasta));
        return;
    }
    EXPECT_EQ(carregando.notas, QStringList{QStringLiteral("Copiando o banco de dados...|0")});
    const QStringList feitas = copias::CopiasInteiras(pasta);
    ASSERT_EQ(feitas.size(), 1);
    EXPECT_EQ(contaNaCopia(QDir(pasta).filePath(feitas.first()), QFileInfo(db().database().databaseName()).fileName(),
                           QStringLiteral("SELECT COUNT(*) FROM tbgFilial WHERE nmFilial = 'NA COPIA'")),
              1);

    // The program's next run, closed the same day: no copy, no busy window.
    janela.reset();
    exq::mainwindow::DefineSaida([this] { ++encerramentos; });
    JanelaDeTeste& outra = abre();
    ASSERT_TRUE(outra.Iniciado());
    EXPECT_TRUE(fecha(outra));
    EXPECT_EQ(encerramentos, 2);
    EXPECT_EQ(carregando.notas.size(), 1);
    EXPECT_EQ(copias::CopiasInteiras(pasta), feitas);
}

// A copy that cannot be made (a file where the folder of the copies should be) is said with
// its reason after the busy window closed; the database is untouched and the program ends.
TEST_P(MainWindowCloseCopyTest, AFailingCopySaysWhyAndTheProgramStillEnds)
{
    JanelaDeTeste& j = abre();
    ASSERT_TRUE(j.Iniciado());
    const QString arquivo = QDir(Local->PastaTemporaria).filePath(QStringLiteral("copias-num-arquivo"));
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("não é uma pasta");
    }
    Local->Implantacao->setValue(copias::kPasta, arquivo);
    const QByteArray antesDoFechamento = engine() == db::Engine::Sqlite ? resumoDosArquivos() : QByteArray();
    NotaCarregando carregando(arquivo);
    const qsizetype antes = dialogs().shown.size();
    EXPECT_TRUE(fecha(j));
    EXPECT_EQ(encerramentos, 1) << "the failed copy does not hold the close";
    EXPECT_TRUE(Local->LCarregando.isNull()) << "the busy window is closed";
    EXPECT_TRUE(QFileInfo(arquivo).isFile());
    if (engine() == db::Engine::Postgres) {
        EXPECT_EQ(dialogs().shown.size(), antes + 1) << "only the question";
        EXPECT_TRUE(carregando.notas.isEmpty());
        return;
    }
    EXPECT_EQ(carregando.notas, QStringList{QStringLiteral("Copiando o banco de dados...|0")});
    ASSERT_EQ(dialogs().shown.size(), antes + 2);
    const ScriptedDialogs::Shown& aviso = dialogs().shown.last();
    EXPECT_EQ(aviso.kind, QStringLiteral("message"));
    EXPECT_EQ(aviso.icon, exq::DialogService::Icon::Error);
    EXPECT_EQ(aviso.text,
              QStringLiteral("Não foi possível copiar o banco de dados ao fechar: Não foi possível criar a pasta das "
                             "cópias %1.\n\nO banco de dados não foi alterado e o programa será fechado assim mesmo. "
                             "Rode exequorio --copiar-banco para tentar de novo.")
                  .arg(arquivo));
    EXPECT_EQ(resumoDosArquivos(), antesDoFechamento) << "the database's files are as they were";
    EXPECT_EQ(db().scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

EXQ_INSTANTIATE_DB_TEST(MainWindowCloseCopyTest);

TEST_P(MainWindowFlowTest, RestartPassesLoginAndBranchButNeverThePassword)
{
    JanelaDeTeste& j = abre();
    ASSERT_TRUE(j.Iniciado());
    QStringList argumentos;
    j.IniciarProcesso = [&](const QString&, const QStringList& a) {
        argumentos = a;
        return true;
    };
    dialogs().answers.enqueue(mrNo);
    j.ReiniciarProgramaClick();
    EXPECT_TRUE(argumentos.isEmpty());
    EXPECT_EQ(encerramentos, 0);
    dialogs().answers.enqueue(mrYes);
    j.ReiniciarProgramaClick();
    EXPECT_EQ(argumentos,
              (QStringList{QStringLiteral("Login=maria"), QStringLiteral("Filial=") + QString::number(filial)}));
    EXPECT_EQ(encerramentos, 1);
}

TEST_P(MainWindowFlowTest, BaseMenusStayUsableAfterTheRightsPass)
{
    JanelaDeTeste& j = abre();
    ASSERT_TRUE(j.Iniciado());
    for (QAction* a : {j.FazerLogin1, j.AlteraMinhaSenha1, j.Reiniciarprograma1, j.Fecharprograma1, j.FecharTodas1,
                       j.Novidades1, j.Sobre1})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_EQ(j.CalculadoradoWindows1->isEnabled(), !TfrmPrincipalPai::Calculadora().isEmpty());
    EXPECT_EQ(j.FazerLogin1->shortcut(), QKeySequence(Qt::Key_F2));
}

EXQ_INSTANTIATE_DB_TEST(MainWindowFlowTest);

} // namespace
} // namespace exq::test
