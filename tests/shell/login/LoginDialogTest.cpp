// The login dialog driven offscreen on a real connection chosen from Config.ini: typed
// values, the command line, the first set-up of a new database and the connection list.
#include "core/Local.h"
#include "core/services/PrimeiroAcesso.h"
#include "shell/ufrmLogin.h"
#include "tests/shell/login/LoginFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QUuid>

using namespace exq;

namespace {

// Runs the real login dialog and the set-up and password commands against a database named in
// Config.ini, then checks the session, the messages and the stored data they leave. SetUp writes
// the connection entries and the administrator's password variable, and a test points the dialog
// at its entry before exec(). Since exec() blocks, typing is queued on a timer that fires inside
// the dialog's own event loop. Config.ini, the environment and DM's connection are shared with the
// program code, so tests that change them further put back what would outlive them.
const QString kSenhaAdmin = QStringLiteral("Admin#Teste1");

class DialogoDeLogin : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // When the base has skipped the test there is no database to point Config.ini at, and the
        // skip does not leave this function by itself.
        if (IsSkipped())
            return;
        // The dialog reconnects DM's connection through ConectaBD: point a second connection
        // of Config.ini at this test's database.
        if (engine() == db::Engine::Sqlite) {
            // An empty server name stands for the embedded engine; the database name then becomes
            // the name of a .sqlite file in the temporary folder.
            servidor = QString();
            // A new embedded database file for each test.
            database = QStringLiteral("dbLogin_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        } else {
            servidor = qEnvironmentVariable("EXQ_TEST_PG");
            // On PostgreSQL the dialog connects to the database the fixture already opened, under
            // the test account taken from the environment.
            database = db().database().databaseName();
            qputenv("EXQ_POSTGRESQL_USUARIO", qgetenv("EXQ_TEST_PG_USER"));
        }
        // With Principal and Teste both present the dialog has two connections to list. Tests that
        // need a single one erase the Teste section before making the dialog.
        Local->Ini->WriteString(QStringLiteral("Conexao.Principal"), QStringLiteral("Servidor"), QString());
        Local->Ini->WriteString(QStringLiteral("Conexao.Teste"), QStringLiteral("Servidor"), servidor);
        Local->Ini->WriteString(QStringLiteral("Conexao.Teste"), QStringLiteral("Database"), database);
        // With the password given here, the first set-up need not make one up and show it, so the
        // message list stays free of that notice.
        qputenv(kVariavelSenhaAdministrador, kSenhaAdmin.toUtf8());
    }
    void TearDown() override
    {
        qunsetenv(kVariavelSenhaAdministrador);
        SessionTest::TearDown();
    }
    void escolheTeste(TfrmLogin& frm)
    {
        // These must be set before exec(). They select the entry by its server and database, not
        // by its place in the list.
        frm.ParametroServidor = servidor;
        frm.ParametroDatabase = database;
        // Removes the pause around connecting, which would only slow the tests down.
        frm.EsperaAoConectarMs = 0;
    }
    // Runs `acao` once the dialog shows its inputs, then lets exec() go on.
    static void quandoPronto(TfrmLogin& frm, std::function<void()> acao)
    {
        // The dialog owns the timer, so an action that never got its turn disappears with the
        // dialog and cannot touch it afterwards.
        auto* timer = new QTimer(&frm);
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [timer, &frm, acao = std::move(acao)] {
            // The login box is not visible until the dialog has connected, so the timer polls
            // every 5 ms and returns without acting until then.
            if (!frm.edtLogin->isVisible())
                return;
            // Stopped before the action, because the action can process events itself and a
            // further timeout would run it a second time.
            timer->stop();
            // A widget has keyboard focus only in the active window, and offscreen no window
            // manager activates the dialog.
            QApplication::setActiveWindow(&frm);
            acao();
        });
        timer->start();
    }
    // Chooses no branch itself: it depends on the dialog selecting the single visible one after
    // the first Return. The order matters, since the branch list is filled for the login already
    // typed.
    static void digita(TfrmLogin& frm, const QString& login, const QString& senha)
    {
        frm.edtLogin->setFocus();
        QTest::keyClicks(frm.edtLogin, login);
        QTest::keyClick(frm.edtLogin, Qt::Key_Return); // to the password: the branch list fills
        QTest::keyClicks(frm.edtSenha, senha);
        QTest::keyClick(frm.edtSenha, Qt::Key_Return); // the branch is chosen already: "Entrar"
    }

    QString servidor;
    QString database;
};

TEST_P(DialogoDeLogin, CommandLineLogsInWithoutTyping)
{
    TfrmLogin frm;
    escolheTeste(frm);
    frm.ParametroLogin = LoginAdministradorInicial();
    frm.ParametroSenha = kSenhaAdmin;
    frm.ParametroFilial = 999; // unknown: the first real branch is taken
    frm.exec();
    EXPECT_TRUE(frm.FecharComOK) << exq::test::dialogs().messages().join(u'|').toStdString();
    EXPECT_TRUE(Local->Logado);
    EXPECT_EQ(Local->nmLogin, LoginAdministradorInicial());
    EXPECT_EQ(Local->nmFilial, FilialInicial());
    // The name is the part of the section name after "Conexao.", which shows that the existing
    // Teste entry was used and no new one added.
    EXPECT_EQ(Local->Conexao.NomeDaConexao, QStringLiteral("Teste"));
    EXPECT_EQ(Local->DataBase, database);
    // The dialog must not keep the password once it has been used.
    EXPECT_TRUE(frm.ParametroSenha.isEmpty());
}

// A restart hands over the login and the branch, never the password: the dialog opens with
// both filled in and asks only for the password.
TEST_P(DialogoDeLogin, LoginAndBranchWithoutPasswordAreKeptAndOnlyThePasswordIsAsked)
{
    TfrmLogin frm;
    escolheTeste(frm);
    frm.ParametroLogin = LoginAdministradorInicial();
    frm.ParametroFilial = 1;
    // Recorded while the dialog is open and checked after exec(), so the values are those the user
    // would see before typing. If the action never ran, they would stay empty and the checks would
    // fail.
    QString loginMostrado, filialMostrada;
    bool focoNaSenha = false;
    quandoPronto(frm, [&] {
        loginMostrado = frm.edtLogin->text();
        filialMostrada = frm.cmbFilial->currentText();
        focoNaSenha = frm.edtSenha->hasFocus() || QApplication::focusWidget() == frm.edtSenha;
        QTest::keyClicks(frm.edtSenha, kSenhaAdmin);
        QTest::keyClick(frm.edtSenha, Qt::Key_Return); // user and branch are there: "Entrar"
    });
    frm.exec();
    EXPECT_EQ(loginMostrado, LoginAdministradorInicial());
    EXPECT_EQ(filialMostrada, FilialInicial());
    EXPECT_TRUE(focoNaSenha);
    EXPECT_TRUE(frm.FecharComOK) << exq::test::dialogs().messages().join(u'|').toStdString();
    EXPECT_EQ(Local->nmFilial, FilialInicial());
}

// What the main window loads from the database (pictures, the label colour) comes once the
// dialog has connected, so that it shows already at the first login of a run.
TEST_P(DialogoDeLogin, AfterConnectingRunsOnTheOpenDatabaseBeforeTheUserTypes)
{
    TfrmLogin frm;
    escolheTeste(frm);
    bool abertoAoConectar = false;
    frm.AoConectar = [&](TfrmLogin& login) {
        // An empty login box at this point shows that the callback comes before any typing.
        abertoAoConectar = DM->ADOConnection1.isOpen() && login.edtLogin->text().isEmpty();
        // The label is read later, when the inputs show. Finding 0x12, 0x34, 0x56 there as #123456
        // means the dialog styles it after this callback, not just on construction.
        Local->CorFontesLogin = QColor(0x12, 0x34, 0x56);
    };
    QString estiloDoRotulo;
    quandoPronto(frm, [&] {
        estiloDoRotulo = frm.lblEntrar->styleSheet();
        frm.reject();
    });
    frm.exec();
    EXPECT_TRUE(abertoAoConectar);
    EXPECT_TRUE(estiloDoRotulo.contains(QStringLiteral("#123456"))) << estiloDoRotulo.toStdString();
}

TEST_P(DialogoDeLogin, TypedValuesLogIn)
{
    TfrmLogin frm;
    escolheTeste(frm);
    // The stored login is "admin", so typing it in capitals also checks that case does not matter.
    quandoPronto(frm, [&] { digita(frm, QStringLiteral("ADMIN"), kSenhaAdmin); });
    frm.exec();
    EXPECT_TRUE(frm.FecharComOK) << exq::test::dialogs().messages().join(u'|').toStdString();
    EXPECT_EQ(frm.cmbFilial->currentText(), FilialInicial()) << "a single visible branch is selected";
    EXPECT_EQ(Local->nmFilial, FilialInicial());
}

TEST_P(DialogoDeLogin, RefusedPasswordKeepsTheDialogOpenAndEscCancels)
{
    TfrmLogin frm;
    escolheTeste(frm);
    quandoPronto(frm, [&] {
        digita(frm, LoginAdministradorInicial(), QStringLiteral("errada"));
        // Checked from inside the action, as the refusal must leave the dialog running; the Escape
        // below is what ends exec().
        EXPECT_EQ(exq::test::dialogs().lastMessage(), QStringLiteral("Login ou senha inválido!"));
        EXPECT_TRUE(frm.isVisible());
        frm.edtLogin->setFocus();
        QTest::keyClick(frm.edtLogin, Qt::Key_Escape);
    });
    EXPECT_EQ(frm.exec(), mrCancel);
    EXPECT_FALSE(frm.FecharComOK);
    EXPECT_FALSE(Local->Logado);
}

TEST_P(DialogoDeLogin, EntrarChecksItsFieldsInOrder)
{
    TfrmLogin frm;
    escolheTeste(frm);
    quandoPronto(frm, [&] {
        // Each click gets one check further: no login, then no password, then no branch. Each adds
        // one message, and the list after exec() shows the order.
        frm.lblEntrarClick();
        frm.edtLogin->setText(QStringLiteral("ninguem"));
        frm.lblEntrarClick();
        frm.edtSenha->setText(QStringLiteral("x"));
        frm.lblEntrarClick();
        // Loads the administrator's branches while the box still says "ninguem". The branch check
        // then passes and the fourth click gets as far as the refused login.
        frm.PreencheFiliais(LoginAdministradorInicial(), 0);
        frm.lblEntrarClick();
        frm.reject();
    });
    frm.exec();
    EXPECT_EQ(exq::test::dialogs().messages(),
              QStringList({QStringLiteral("Digite o login do usuário."), QStringLiteral("Digite a senha do usuário."),
                           QStringLiteral("Selecione uma filial."), QStringLiteral("Login ínválido!")}));
}

TEST_P(DialogoDeLogin, GeneratedAdministratorPasswordIsShownOnceAndWorks)
{
    // With no password in the environment the set-up has to generate one, which is the case tested
    // here.
    qunsetenv(kVariavelSenhaAdministrador);
    QString senha;
    {
        TfrmLogin frm;
        escolheTeste(frm);
        quandoPronto(frm, [&] {
            const QStringList shown = exq::test::dialogs().messages();
            ASSERT_EQ(shown.size(), 1);
            // Takes the run of non-blank characters after "Senha: ", so the test types just what
            // the message showed.
            const auto match = QRegularExpression(QStringLiteral("Senha: (\\S+)")).match(shown[0]);
            ASSERT_TRUE(match.hasMatch()) << shown[0].toStdString();
            senha = match.captured(1);
            digita(frm, LoginAdministradorInicial(), senha);
        });
        frm.exec();
        EXPECT_TRUE(frm.FecharComOK) << exq::test::dialogs().messages().join(u'|').toStdString();
    }
    // Drops the messages of the first login; the final check can then tell that the second one
    // shows nothing.
    exq::test::resetDialogs();
    TfrmLogin again;
    escolheTeste(again);
    again.ParametroLogin = LoginAdministradorInicial();
    again.ParametroSenha = senha;
    again.ParametroFilial = 1;
    again.exec();
    EXPECT_TRUE(again.FecharComOK);
    EXPECT_TRUE(exq::test::dialogs().messages().isEmpty()) << "the password is shown only at the set-up";
}

// A command line naming a connection Config.ini does not list reaches what it names (the
// PostgreSQL server, or the embedded file of that name), never another database in its place,
// and Config.ini gains the entry, which the next login lists.
TEST_P(DialogoDeLogin, CommandLineConnectionMissingFromConfigIsAddedAndReached)
{
    Local->Ini->EraseSection(QStringLiteral("Conexao.Teste"));
    // Lists the embedded database files, so a comparison of before and after reveals one opened by
    // mistake.
    const auto embutidos = [] {
        return QDir(Local->PastaTemporaria).entryList({QStringLiteral("*.sqlite")}, QDir::Files);
    };
    const QStringList antes = embutidos();
    {
        TfrmLogin frm;
        ASSERT_EQ(frm.Conexoes().size(), 1);
        escolheTeste(frm);
        frm.ParametroLogin = LoginAdministradorInicial();
        frm.ParametroSenha = kSenhaAdmin;
        frm.ParametroFilial = 1;
        frm.exec();
        EXPECT_TRUE(frm.FecharComOK) << exq::test::dialogs().messages().join(u'|').toStdString();
        ASSERT_EQ(frm.Conexoes().size(), 2);
        // The added entry is named after the database, so it is looked for under that name, in
        // second place after Principal.
        EXPECT_EQ(frm.cmbConexao->itemText(1), database);
    }
    EXPECT_EQ(Local->Servidor, servidor);
    EXPECT_EQ(Local->DataBase, database);
    EXPECT_EQ(Local->Conexao.NomeDaConexao, database);
    EXPECT_EQ(DM->ADOConnection1.engine(), engine());
    const QString secao = QStringLiteral("Conexao.") + database;
    EXPECT_EQ(Local->Ini->ReadString(secao, QStringLiteral("Servidor")), servidor);
    EXPECT_EQ(Local->Ini->ReadString(secao, QStringLiteral("Database")), database);
    if (engine() == db::Engine::Postgres) {
        EXPECT_EQ(embutidos(), antes) << "no embedded database was opened instead";
    } else {
        const QStringList depois = embutidos();
        EXPECT_TRUE(depois.contains(database + QStringLiteral(".sqlite"))) << depois.join(u' ').toStdString();
        // This is the database name that Principal carries; its file would appear if the dialog
        // had fallen back to that entry.
        EXPECT_FALSE(depois.contains(QStringLiteral("dbZuzuzorodiz.sqlite")));
    }

    // The next login lists it once and picks it again.
    exq::test::resetDialogs();
    TfrmLogin again;
    escolheTeste(again);
    again.ParametroLogin = LoginAdministradorInicial();
    again.ParametroSenha = kSenhaAdmin;
    again.ParametroFilial = 1;
    // Still two after a second dialog with the same parameters: the entry is found again by its
    // server and database and not added twice.
    EXPECT_EQ(again.Conexoes().size(), 2);
    EXPECT_FALSE(again.cmbConexao->isHidden());
    again.exec();
    EXPECT_TRUE(again.FecharComOK);
    EXPECT_EQ(Local->Conexao.NomeDaConexao, database);
}

// A named PostgreSQL database the server does not have is not reached, and nothing is opened
// in its place: no embedded file, no entry in Config.ini.
TEST_P(DialogoDeLogin, CommandLineConnectionThatDoesNotAnswerOpensNothingElse)
{
    if (engine() != db::Engine::Postgres)
        GTEST_SKIP() << "an embedded database of the given name is created";
    Local->Ini->EraseSection(QStringLiteral("Conexao.Teste"));
    const QStringList antes = QDir(Local->PastaTemporaria).entryList({QStringLiteral("*.sqlite")}, QDir::Files);
    // A random name that is never created, so the server is sure to answer that it does not exist.
    const QString ausente = QStringLiteral("exq_ausente_") + QUuid::createUuid().toString(QUuid::Id128).left(10);
    TfrmLogin frm;
    frm.ParametroServidor = servidor;
    frm.ParametroDatabase = ausente;
    frm.EsperaAoConectarMs = 0;
    // No action is queued here: the failed connection has to end exec() by itself.
    frm.exec();
    EXPECT_FALSE(frm.FecharComOK);
    // One message: the failure and its reason.
    const QStringList mensagens = exq::test::dialogs().messages();
    ASSERT_EQ(mensagens.size(), 1) << mensagens.join(u'|').toStdString();
    EXPECT_TRUE(mensagens.first().startsWith(QStringLiteral("ERRO: Não foi possível conectar ao banco de dados.\n\n")))
        << mensagens.first().toStdString();
    EXPECT_TRUE(mensagens.first().contains(ausente)) << mensagens.first().toStdString();
    EXPECT_EQ(QDir(Local->PastaTemporaria).entryList({QStringLiteral("*.sqlite")}, QDir::Files), antes);
    EXPECT_FALSE(Local->Ini->SectionExists(QStringLiteral("Conexao.") + ausente));
}

// The login opens in the middle of the screen's free area: also while the main window that
// owns it is still being made and not on screen, and without an owner.
TEST_P(DialogoDeLogin, OpensCentredOnTheScreen)
{
    QMainWindow principal;
    // The hidden owner has no useful position to centre on, so both cases must give the same place
    // on the screen.
    for (QWidget* dono : {static_cast<QWidget*>(&principal), static_cast<QWidget*>(nullptr)}) {
        SCOPED_TRACE(dono ? "owned by the hidden main window" : "without an owner");
        TfrmLogin frm(dono);
        frm.show();
        ASSERT_NE(frm.screen(), nullptr);
        const QRect area = frm.screen()->availableGeometry();
        // The frame is measured with its title bar and borders, against an area that leaves out
        // panels and taskbars.
        const QRect janela = frm.frameGeometry();
        // QRect::center() works in whole pixels, so one pixel of difference is allowed. In an area
        // 800 wide the centre is 399; a window 301 wide starting at 250 has its centre at 400.
        EXPECT_LE(std::abs(janela.center().x() - area.center().x()), 1) << janela.x() << " in " << area.width();
        EXPECT_LE(std::abs(janela.center().y() - area.center().y()), 1) << janela.y() << " in " << area.height();
        EXPECT_TRUE(area.contains(janela));
        frm.hide();
    }
}

TEST_P(DialogoDeLogin, ConnectionListShowsOnlyWithMoreThanOneEntry)
{
    {
        TfrmLogin frm;
        ASSERT_EQ(frm.Conexoes().size(), 2);
        EXPECT_EQ(frm.Conexoes()[0].NomeDaConexao, QStringLiteral("Principal"));
        EXPECT_EQ(frm.Conexoes()[1].NomeDaConexao, QStringLiteral("Teste"));
        // isHidden() tells whether the list itself was hidden. isVisible() would be false in any
        // case here, as the dialog is never shown.
        EXPECT_FALSE(frm.cmbConexao->isHidden());
    }
    Local->Ini->EraseSection(QStringLiteral("Conexao.Teste"));
    // A new dialog is needed, because the list of connections is read when the dialog is made.
    TfrmLogin frm;
    EXPECT_EQ(frm.Conexoes().size(), 1);
    EXPECT_TRUE(frm.cmbConexao->isHidden());
    EXPECT_TRUE(frm.lblConexao->isHidden());
    EXPECT_EQ(Local->Ini->ReadString(QStringLiteral("Conexao.Principal"), QStringLiteral("Database")),
              QStringLiteral("dbZuzuzorodiz"));
}

TEST_P(DialogoDeLogin, UpdateCheckRunsAfterConnectingAndCanEndTheProgram)
{
    int chamadas = 0;
    // The check is held statically, outside any one dialog. The previous one is kept and put back
    // after exec(), since this lambda refers to a local counter that is gone when the test ends.
    auto anterior = TfrmLogin::DefineVerificacaoDeAtualizacao([&](TfrmLogin&) {
        ++chamadas;
        return false;
    });
    TfrmLogin frm;
    escolheTeste(frm);
    // Nothing is typed: the false returned by the check closes the dialog and sets
    // EncerrarPrograma, which is kept apart from a successful login.
    frm.exec();
    TfrmLogin::DefineVerificacaoDeAtualizacao(std::move(anterior));
    EXPECT_EQ(chamadas, 1);
    EXPECT_TRUE(frm.EncerrarPrograma);
    EXPECT_FALSE(frm.FecharComOK);
}

TEST_P(DialogoDeLogin, SetUpCommandPreparesTheDatabaseOnce)
{
    const QStringList args{QStringLiteral("Servidor=") + servidor, QStringLiteral("Database=") + database};
    QString out, err;
    QTextStream saida(&out), erros(&err);
    EXPECT_EQ(PreparaBancoPelaLinhaDeComando(args, saida, erros), 0) << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Primeiro administrador criado. Login: admin"))) << out.toStdString();
    EXPECT_FALSE(out.contains(kSenhaAdmin)) << "a given password is never printed";
    out.clear();
    // The same command again must succeed without creating a second administrator, so running it
    // twice on a database does no harm.
    EXPECT_EQ(PreparaBancoPelaLinhaDeComando(args, saida, erros), 0);
    EXPECT_TRUE(out.contains(QStringLiteral("nenhum administrador foi criado"))) << out.toStdString();
    EXPECT_TRUE(Local->Fazer_Login(LoginAdministradorInicial(), kSenhaAdmin, 0));
}

// A lost administrator password is replaced through the deployment's database account, kept
// to the password rules.
TEST_P(DialogoDeLogin, NewAdministratorPasswordCommandReplacesTheLostOne)
{
    const QStringList args{QStringLiteral("Servidor=") + servidor, QStringLiteral("Database=") + database};
    QString out, err;
    QTextStream saida(&out), erros(&err);
    // The administrator must exist before the password can be replaced, and the set-up creates it
    // with the old password.
    ASSERT_EQ(PreparaBancoPelaLinhaDeComando(args, saida, erros), 0) << err.toStdString();

    // Five characters, under the minimum of eight, so the command returns 1.
    qputenv(kVariavelSenhaAdministrador, "curta");
    EXPECT_EQ(RedefineSenhaDoAdministrador(args, saida, erros), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("no mínimo 8 caracteres"))) << err.toStdString();
    qputenv(kVariavelSenhaAdministrador, "Outra#Senha2027");
    out.clear();
    EXPECT_EQ(RedefineSenhaDoAdministrador(args, saida, erros), 0) << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Nova senha gravada para o usuário admin"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("Outra#Senha2027"))) << "a given password is never printed";
    // Both passwords are tried: the old one must stop working, not just the new one start.
    EXPECT_FALSE(Local->Fazer_Login(LoginAdministradorInicial(), kSenhaAdmin, 0));
    EXPECT_TRUE(Local->Fazer_Login(LoginAdministradorInicial(), QStringLiteral("Outra#Senha2027"), 0));
}

// Qt warns when a connection is removed while a handle of it still lives. The set-up leaves
// none behind, also where an attempt to open fails first: a PostgreSQL database still to be
// created, an embedded file that cannot be opened.
QStringList& mensagensDoQt()
{
    // Static because Qt's message handler is a plain function pointer: the lambda that fills this
    // list cannot capture a local one. It survives between tests, so its user clears it first.
    static QStringList mensagens;
    return mensagens;
}

TEST_P(DialogoDeLogin, SetUpCommandRemovesNoConnectionThatIsStillInUse)
{
    mensagensDoQt().clear();
    struct Captura {
        // The handler is installed when the object is made and the earlier one returns when it is
        // destroyed, so the block around it sets which messages are collected.
        QtMessageHandler anterior = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& texto) { mensagensDoQt() << texto; });
        ~Captura() { qInstallMessageHandler(anterior); }
    };
    QString out, err;
    QTextStream saida(&out), erros(&err);
    const QString novo = QStringLiteral("exq_aviso_") + QUuid::createUuid().toString(QUuid::Id128).left(10);
    if (engine() == db::Engine::Postgres) {
        {
            // This block ends before the clean-up below, so that warnings from the test's own
            // connections are not counted.
            Captura captura;
            EXPECT_EQ(PreparaBancoPelaLinhaDeComando(
                          {QStringLiteral("Servidor=") + servidor, QStringLiteral("Database=") + novo}, saida, erros),
                      0)
                << err.toStdString();
        }
        EXPECT_TRUE(out.contains(QStringLiteral("Banco de dados %1 criado").arg(novo))) << out.toStdString();
        // PostgreSQL refuses to drop a database that still has a connection, and the set-up leaves
        // DM connected to the new one. For the same reason the DROP is sent from the "postgres"
        // database.
        DM->ADOConnection1.close();
        db::Connection admin(QStringLiteral("exq_test_aviso"));
        admin.open(exq::test::TestDatabase::postgresSettings(QStringLiteral("postgres")));
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + novo);
    } else {
        // A folder where the embedded file should be: SQLite cannot open it.
        ASSERT_TRUE(QDir().mkpath(Local->PastaTemporaria + novo + QStringLiteral(".sqlite")));
        Captura captura;
        EXPECT_EQ(PreparaBancoPelaLinhaDeComando({QStringLiteral("Servidor="), QStringLiteral("Database=") + novo},
                                                 saida, erros),
                  1);
        // A good database follows the failed attempt in the same capture, so a handle left over
        // from the failure would show when its connection is replaced.
        EXPECT_EQ(PreparaBancoPelaLinhaDeComando({QStringLiteral("Servidor="), QStringLiteral("Database=") + database},
                                                 saida, erros),
                  0)
            << err.toStdString();
    }
    for (const QString& mensagem : mensagensDoQt())
        EXPECT_FALSE(mensagem.contains(QStringLiteral("removeDatabase")) ||
                     mensagem.contains(QStringLiteral("still in use")))
            << mensagem.toStdString();
}

// On PostgreSQL the workstations' role may write the users' table, so the recovery checks the
// account itself: a workstation account is refused and the password stays; the schema owner's
// account, set beside the workstations' one, replaces it.
TEST_P(DialogoDeLogin, NewAdministratorPasswordIsTheSchemaOwnersToSet)
{
    if (engine() != db::Engine::Postgres)
        GTEST_SKIP() << "the embedded database has one owner";
    const QString papel = QStringLiteral("exq_estacao_") + QUuid::createUuid().toString(QUuid::Id128).left(10);
    const QString conta = papel + QStringLiteral("_conta");
    // Set before the set-up, which has to provide this role: the CREATE ROLE below makes the
    // account a member of it and would fail if it did not exist.
    qputenv("EXQ_POSTGRESQL_PAPELESTACAO", papel.toUtf8());
    const QStringList args{QStringLiteral("Servidor=") + servidor, QStringLiteral("Database=") + database};
    QString out, err;
    QTextStream saida(&out), erros(&err);
    ASSERT_EQ(PreparaBancoPelaLinhaDeComando(args, saida, erros), 0) << err.toStdString();
    db::Connection admin(QStringLiteral("exq_test_dono"));
    admin.open(exq::test::TestDatabase::postgresSettings(database));
    admin.exec(QStringLiteral("CREATE ROLE %1 LOGIN IN ROLE %2").arg(conta, papel));
    // Restores the environment and removes the roles also when an assertion leaves the test early.
    // It is declared after the admin connection, so it is destroyed first and can still use it.
    struct Limpa {
        db::Connection& admin;
        QString papel, conta;
        ~Limpa()
        {
            qunsetenv("EXQ_POSTGRESQL_PAPELESTACAO");
            qunsetenv("EXQ_POSTGRESQL_USUARIODONO");
            qputenv("EXQ_POSTGRESQL_USUARIO", qgetenv("EXQ_TEST_PG_USER"));
            DM->ADOConnection1.close();
            try {
                // PostgreSQL does not drop a role that still owns objects or holds privileges, so
                // those go first.
                admin.exec(QStringLiteral("DROP OWNED BY %1, %2").arg(papel, conta));
                admin.exec(QStringLiteral("DROP ROLE %1").arg(conta));
                admin.exec(QStringLiteral("DROP ROLE %1").arg(papel));
            } catch (...) {
            }
        }
    } limpa{admin, papel, conta};
    // Reads the stored form over the admin connection, whichever account the command under test
    // uses.
    const auto senhaGravada = [&] {
        return admin
            .scalar(QStringLiteral("SELECT dsSenha FROM segUsuario WHERE nmLogin = :login"),
                    {{":login", LoginAdministradorInicial()}})
            .toString();
    };
    const QString antes = senhaGravada();
    qputenv(kVariavelSenhaAdministrador, "Outra#Senha2027");

    qputenv("EXQ_POSTGRESQL_USUARIO", conta.toUtf8());
    err.clear();
    EXPECT_EQ(RedefineSenhaDoAdministrador(args, saida, erros), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("a conta %1 não é a dona do esquema do banco de dados").arg(conta)))
        << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("UsuarioDono"))) << err.toStdString();
    EXPECT_EQ(senhaGravada(), antes);

    // EXQ_POSTGRESQL_USUARIO still names the workstation account; adding the owner's account
    // beside it is enough for the command to succeed.
    qputenv("EXQ_POSTGRESQL_USUARIODONO", qgetenv("EXQ_TEST_PG_USER"));
    err.clear();
    out.clear();
    EXPECT_EQ(RedefineSenhaDoAdministrador(args, saida, erros), 0) << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Nova senha gravada para o usuário admin"))) << out.toStdString();
    // The stored form is compared as well as the login, as the counterpart of the unchanged value
    // after the refusal.
    EXPECT_NE(senhaGravada(), antes);
    EXPECT_TRUE(Local->Fazer_Login(LoginAdministradorInicial(), QStringLiteral("Outra#Senha2027"), 0));
}

// On PostgreSQL the set-up creates a database that is not there when the account may, and
// otherwise says what the server's administrator runs.
TEST_P(DialogoDeLogin, SetUpCommandCreatesAMissingPostgresDatabaseOrSaysWhatToRun)
{
    if (engine() != db::Engine::Postgres)
        GTEST_SKIP() << "databases are created on PostgreSQL";
    const QString novo = QStringLiteral("exq_novo_") + QUuid::createUuid().toString(QUuid::Id128).left(10);
    db::Connection admin(QStringLiteral("exq_test_cria"));
    // Connected to the "postgres" database, because the one under test does not exist yet and must
    // be dropped from outside at the end.
    admin.open(exq::test::TestDatabase::postgresSettings(QStringLiteral("postgres")));
    const QString conta = QStringLiteral("exq_sem_criar_") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    admin.exec(QStringLiteral("CREATE ROLE %1 LOGIN NOCREATEDB").arg(conta));
    const QStringList args{QStringLiteral("Servidor=") + servidor, QStringLiteral("Database=") + novo};
    QString out, err;
    QTextStream saida(&out), erros(&err);

    qputenv("EXQ_POSTGRESQL_USUARIO", conta.toUtf8());
    EXPECT_EQ(PreparaBancoPelaLinhaDeComando(args, saida, erros), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("O banco de dados %1 não existe").arg(novo))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("createdb -h "))) << err.toStdString();
    // The suggested command names the workstation's own account as owner (-O), followed by the
    // missing database.
    EXPECT_TRUE(err.contains(QStringLiteral("-O %1 %2").arg(conta, novo))) << err.toStdString();

    qputenv("EXQ_POSTGRESQL_USUARIO", qgetenv("EXQ_TEST_PG_USER"));
    err.clear();
    // The arguments are unchanged; only the account differs, so its right to create databases
    // decides between the two outcomes.
    EXPECT_EQ(PreparaBancoPelaLinhaDeComando(args, saida, erros), 0) << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Banco de dados %1 criado no servidor").arg(novo))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Primeiro administrador criado"))) << out.toStdString();
    EXPECT_TRUE(Local->Fazer_Login(LoginAdministradorInicial(), kSenhaAdmin, 0));

    // DM is still connected to the new database after the login and would block the DROP.
    DM->ADOConnection1.close();
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + novo);
    admin.exec(QStringLiteral("DROP ROLE ") + conta);
}

EXQ_INSTANTIATE_DB_TEST(DialogoDeLogin);

} // namespace
