// Round trips to PostgreSQL of the login, from the dialog connecting to the main window ready
// with its first activation's checks, counted at a relay that stands for a distant desk: each
// one costs the network's round-trip time, so the login has a budget of them.
#include "tests/shell/login/LoginFixture.h"
#include "tests/support/RelayedDatabase.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SettingsOverrides.h"

#include "core/Local.h"
#include "core/uClasses.h"
#include "shell/mainwindow/Encerramento.h"
#include "shell/ufrmLogin.h"
#include "shell/ufrmPrincipal.h"

#include <iostream>

namespace exq::test {
namespace {

// The right whose holder's first activation counts the out-of-area orders waiting for analysis.
constexpr qint64 kDireitoForaDeAtuacao = 114000067;

// The program's main window; its login dialog connects at once, without the pause that keeps
// its status on screen.
class JanelaAoLonge : public TfrmPrincipal {
public:
    using TfrmPrincipal::TfrmPrincipal;

protected:
    bool ExecutaLogin(TfrmLogin& frm) override
    {
        frm.EsperaAoConectarMs = 0;
        return TfrmPrincipal::ExecutaLogin(frm);
    }
};

class LoginAoLonge : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        const int porta = postgresTlsPort();
        if (porta == 0)
            GTEST_SKIP() << "the test cluster has no TLS port: run the tests through scripts/test.sh";
        resetDialogs();
        exq::mainwindow::DefineSaida([this] { ++encerramentos; });
        Cadastro c(db());
        const int filial = c.filial(QStringLiteral("CENTRO"));
        c.filial(QStringLiteral("NORTE"));
        usuario.filiais = {filial};
        idUsuario = c.usuario(usuario);
        // Rights through two groups, one of them denying.
        const int atendentes = c.grupo(QStringLiteral("ATENDENTES"), false);
        const int bloqueio = c.grupo(QStringLiteral("BLOQUEIO"), true);
        for (const int grupo : {atendentes, bloqueio})
            c.membro(idUsuario, grupo);
        // With the right that shows the out-of-area orders, whose check reads their count.
        for (const qint64 codigo : {qint64(1001), qint64(1002), qint64(1003), kDireitoForaDeAtuacao})
            c.operacao(atendentes, codigo);
        c.operacao(bloqueio, 1003);
        relay_ = std::make_unique<DelayingRelay>(porta);
        // A little distance, so that what the program sends at once counts as one round trip
        // however its writes fall; a round-trip time given shows the times at that distance.
        const int ms = qEnvironmentVariableIntValue("EXQ_RELAY_RTT_MS");
        relay_->setRoundTrip(std::chrono::milliseconds(ms > 0 ? ms : 2));
        // The program reaches the server through the relay, over TLS, as a branch's desk does.
        ajustes.set("PostgreSQL/Usuario", qEnvironmentVariable("EXQ_TEST_PG_USER"));
        ajustes.set("PostgreSQL/CertificadoRaiz", qEnvironmentVariable("EXQ_TEST_PG_CA"));
        argumentos = {QStringLiteral("exequorio"),
                      QStringLiteral("Login=") + usuario.login,
                      QStringLiteral("Senha=") + usuario.senha,
                      QStringLiteral("Filial=") + QString::number(filial),
                      QStringLiteral("Servidor=127.0.0.1:") + QString::number(relay_->port()),
                      QStringLiteral("Database=") + db().database().databaseName()};
    }
    void TearDown() override
    {
        janela.reset();
        exq::mainwindow::DefineSaida({});
        if (relay_)
            db().close();
        relay_.reset();
        DbTest::TearDown();
    }
    // The round trips of `action`, shown beside its name.
    std::int64_t idasEVoltas(const char* acao, const std::function<void()>& action)
    {
        RoundTripMeter meter(*relay_);
        action();
        const std::int64_t trips = meter.roundTrips();
        std::cout << "[ round trips ] " << acao << ": " << trips << " (" << meter.elapsed().count() << " ms)\n";
        return trips;
    }

    SettingsOverrides ajustes;
    UsuarioTeste usuario;
    int idUsuario = 0;
    int encerramentos = 0;
    QStringList argumentos;
    std::unique_ptr<DelayingRelay> relay_;
    std::unique_ptr<JanelaAoLonge> janela;
};

TEST_P(LoginAoLonge, TheLoginReachesTheMainWindowInAFewRoundTrips)
{
    std::int64_t login = 0, ativacao = 0;
    login = idasEVoltas("login to the main window", [&] {
        janela = std::make_unique<JanelaAoLonge>(argumentos);
        // The news window was seen for this version on this workstation.
        Local->Ini->WriteString(Local->nmSistema, QStringLiteral("MensagemUltimaVersao"), Local->Versao);
        ASSERT_TRUE(janela->Iniciado()) << dialogs().messages().join(u'|').toStdString();
    });
    ativacao = idasEVoltas("the main window's first activation", [&] { janela->FormActivate(); });
    std::cout << "[ round trips ] login with the first activation: " << login + ativacao << "\n";
    ASSERT_TRUE(Local->Logado);
    EXPECT_TRUE(Local->TemDireito(kDireitoForaDeAtuacao));
    EXPECT_EQ(Local->idUsuario, idUsuario);
    EXPECT_EQ(Local->nmFilial, QStringLiteral("CENTRO"));
    EXPECT_TRUE(Local->TemDireito(1001));
    EXPECT_FALSE(Local->TemDireito(1003)) << "denied by a group";
    EXPECT_EQ(encerramentos, 0);
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join(u'|').toStdString();
    // TLS and the session, the schema checked under its lock, the rights' codes read once; the
    // pictures, the branches and the user's own reading (with the server's time and the user's
    // holidays, the login name resolved by it) together; its writes together in one transaction;
    // the messages and the rights together. Then every check of the first activation reads in
    // one round trip: what the desk waits for before it can work.
    EXPECT_LE(login + ativacao, 20);
    EXPECT_LE(ativacao, 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, LoginAoLonge, ::testing::Values(db::Engine::Postgres), engineName);

} // namespace
} // namespace exq::test
