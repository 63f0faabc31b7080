// The login rules and their messages on both engines, with a pinned server clock and a
// payroll fixture; the password change; the first set-up of a new database.
#include "core/Local.h"
#include "core/services/LoginServices.h"
#include "core/services/PrimeiroAcesso.h"
#include "core/services/Senhas.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "shell/ufrmAlteraSenha.h"
#include "tests/shell/login/LoginFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QLineEdit>
#include <QPushButton>

using namespace exq;
using exq::test::Cadastro;
using exq::test::UsuarioTeste;

namespace {

// The expected timestamps, expiry dates and weekday rules below are worked out from this instant.
const QDateTime kAgora(QDate(2025, 3, 10), QTime(10, 0, 0)); // a Monday

// Shared ground for the login tests: a pinned clock and three branches, of which the default user
// sees one active and one deactivated.
class LoginBase : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // A skip in the base set-up returns from that function alone, so it has to be checked here
        // before the database is touched.
        if (IsSkipped())
            return;
        db().pinClock(kAgora);
        centro = cad().filial(QStringLiteral("CENTRO"));
        norte = cad().filial(QStringLiteral("NORTE"));
        fechada = cad().filial(QStringLiteral("ANTIGA"), true);
    }
    Cadastro cad() { return Cadastro(db()); }
    UsuarioTeste maria() const
    {
        UsuarioTeste u;
        // CENTRO comes first and so becomes the stored branch. NORTE is left out on purpose: it is
        // active but not visible, while the third is visible but deactivated, which keeps the two
        // branch refusals apart.
        u.filiais = {centro, fechada};
        return u;
    }
    // The column name is spliced into the SQL because a name cannot be bound as a parameter; pass
    // literals here. The id is bound.
    QVariant usuarioCampo(int id, const char* campo)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM segUsuario WHERE idPessoa = :id").arg(QLatin1String(campo)),
                           {{":id", id}});
    }
    int conexoes() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM segConexao")).toInt(); }

    int centro = 0, norte = 0, fechada = 0;
};

// One login rule per row: how the user is set up, what is typed, and what comes out.
struct RegraCase {
    const char* nome;
    // Runs before the insert, to alter the user's row. An empty function leaves the default user.
    std::function<void(UsuarioTeste&)> usuario;
    // Runs after the insert, for rows that need the user's id, such as an employee or a parameter.
    std::function<void(Cadastro&, int idUsuario)> depois;
    QString login;
    QString senha;
    // An index into the array in roda, not an id, because the ids are known only once SetUp has
    // run.
    int filial; // 0: the stored branch, 1: CENTRO, 2: NORTE, 3: the deactivated one
    bool entra;
    QString mensagem; // the last message shown; empty: none
    bool tentativa;   // the attempt date is stored
};

// An unknown login, a wrong password and a user without a stored password share this text, so the
// message does not tell which it was. The attempt date does differ: an unknown login has no row to
// carry it.
const QString kInvalido = QStringLiteral("Login ou senha inválido!");
const std::vector<RegraCase>& regras()
{
    // Some rows work as pairs around a limit. A deactivation at 10:00:00, the pinned time, already
    // refuses, while one at 10:00:01 still lets the user in. The wrong password differs from the
    // right one just in the case of its first letter, whereas the login ignores case. An empty
    // password is refused without a message and without an attempt date.
    static const std::vector<RegraCase> list{
        {"Entra", {}, {}, QStringLiteral("maria"), QStringLiteral("Segredo#2025"), 1, true, {}, false},
        {"LoginSemDiferencaDeCaixa",
         {},
         {},
         QStringLiteral("MARIA"),
         QStringLiteral("Segredo#2025"),
         1,
         true,
         {},
         false},
        {"FilialArmazenada", {}, {}, QStringLiteral("maria"), QStringLiteral("Segredo#2025"), 0, true, {}, false},
        {"LoginDesconhecido",
         {},
         {},
         QStringLiteral("jose"),
         QStringLiteral("Segredo#2025"),
         1,
         false,
         kInvalido,
         false},
        {"LoginComAspas",
         {},
         {},
         QStringLiteral("x' or '1'='1"),
         QStringLiteral("x' or '1'='1"),
         1,
         false,
         kInvalido,
         false},
        {"SenhaErrada", {}, {}, QStringLiteral("maria"), QStringLiteral("segredo#2025"), 1, false, kInvalido, true},
        {"SenhaVazia", {}, {}, QStringLiteral("maria"), QString(), 1, false, {}, false},
        {"SemSenhaArmazenada",
         [](UsuarioTeste& u) { u.semSenha = true; },
         {},
         QStringLiteral("maria"),
         QStringLiteral("qualquer"),
         1,
         false,
         kInvalido,
         true},
        {"DesativadoAgora",
         [](UsuarioTeste& u) { u.dtInativo = kAgora; },
         {},
         QStringLiteral("Maria"),
         QStringLiteral("Segredo#2025"),
         1,
         false,
         QStringLiteral(
             "USUÁRIO 'MARIA' DESATIVADO A PARTIR DO DIA 10/03/2025\n\nSem premissão para acessar o programa."),
         true},
        {"DesativadoUmSegundoDepois",
         [](UsuarioTeste& u) { u.dtInativo = kAgora.addSecs(1); },
         {},
         QStringLiteral("maria"),
         QStringLiteral("Segredo#2025"),
         1,
         true,
         {},
         false},
        {"FilialNaoVisivel",
         {},
         {},
         QStringLiteral("maria"),
         QStringLiteral("Segredo#2025"),
         2,
         false,
         QStringLiteral("Selecione uma filial."),
         false},
        {"FilialDesativada",
         {},
         {},
         QStringLiteral("maria"),
         QStringLiteral("Segredo#2025"),
         3,
         false,
         QStringLiteral("Selecione uma filial."),
         false},
        {"ExigeFuncionarioSemVinculo",
         {},
         [](Cadastro& c, int) { c.parametro(8915, true); },
         QStringLiteral("maria"),
         QStringLiteral("Segredo#2025"),
         1,
         false,
         QStringLiteral("ATENÇÃO!\n\nUSUÁRIO SEM VÍNCULO NO VORDA.\n\nEntre em contato com o Gestor."),
         false},
        {"ExigeFuncionarioComVinculo",
         {},
         [](Cadastro& c, int id) {
             // The same parameter as in the row before, which refused a user without an employee;
             // here the link exists and the login passes.
             c.parametro(8915, true);
             // The position demands no hours, so the missing schedule does not matter.
             c.funcionario(id, false, 0);
         },
         QStringLiteral("maria"),
         QStringLiteral("Segredo#2025"),
         1,
         true,
         {},
         false},
        {"CargoExigeHorarioSemHorario",
         {},
         [](Cadastro& c, int id) { c.funcionario(id, true, 0); },
         QStringLiteral("maria"),
         QStringLiteral("Segredo#2025"),
         1,
         false,
         QStringLiteral("ATENÇÃO!\n\nUSUÁRIO SEM HORÁRIO DE EXPEDIENTE DEFINIDO.\n\nEntre em contato com o Gestor."),
         false},
        {"CargoExigeHorarioComBurla",
         [](UsuarioTeste& u) { u.burla = true; },
         [](Cadastro& c, int id) { c.funcionario(id, true, 0); },
         QStringLiteral("maria"),
         QStringLiteral("Segredo#2025"),
         1,
         true,
         {},
         false},
    };
    return list;
}

class Regras : public LoginBase {
protected:
    // Builds the user, logs in once and compares the result, the session, the dialogs and the
    // tables with the row. It counts on empty user and connection tables and on cleared dialogs,
    // which the loop in the test provides.
    void roda(const RegraCase& c)
    {
        UsuarioTeste u = maria();
        if (c.usuario)
            c.usuario(u);
        Cadastro cadastro = cad();
        const int id = cadastro.usuario(u);
        if (c.depois)
            c.depois(cadastro, id);
        // Index 0 passes branch id 0, which makes the login fall back on the stored branch,
        // CENTRO.
        const int filiais[] = {0, centro, norte, fechada};
        const bool entrou = Local->Fazer_Login(c.login, c.senha, filiais[c.filial]);
        EXPECT_EQ(entrou, c.entra);
        EXPECT_EQ(Local->Logado, c.entra);
        const QStringList shown = exq::test::dialogs().messages();
        // A row without a message demands that no dialog at all appeared; otherwise just the last
        // one is compared.
        if (c.mensagem.isEmpty())
            EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
        else
            EXPECT_EQ(exq::test::dialogs().lastMessage(), c.mensagem);
        // The attempt date stays NULL after a good login and after refusals that come from the
        // branch or the employee rules.
        EXPECT_EQ(!exq::db::isNull(usuarioCampo(id, "dtTentativaLogin")), c.tentativa);
        EXPECT_TRUE(Local->dsSenha.isEmpty()) << "no plain password stays in the session";
        if (c.entra) {
            EXPECT_EQ(Local->idUsuario, id);
            EXPECT_EQ(Local->Nome, QStringLiteral("MARIA DA SILVA"));
            // The fixture stores the bare digits 12345678901; the session holds them formatted.
            EXPECT_EQ(Local->CPF, QStringLiteral("123.456.789-01"));
            // Rows that get in use index 0 or 1, and both lead to CENTRO.
            EXPECT_EQ(Local->idFilialUsuario, centro);
            EXPECT_EQ(Local->nmFilial, QStringLiteral("CENTRO"));
            EXPECT_EQ(exq::db::asDateTime(usuarioCampo(id, "dtUltimoAcesso")), kAgora);
            EXPECT_EQ(conexoes(), 1);
            // The connection record must agree with the session and with the pinned clock, not
            // with the time of the machine.
            exq::db::Query q(db(), QStringLiteral("SELECT * FROM segConexao"));
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.integer("idPessoa"), id);
            EXPECT_EQ(q.text("nmSistema"), QStringLiteral("Exequorio"));
            EXPECT_EQ(q.text("nnVersao"), Local->Versao);
            EXPECT_EQ(q.dateTime("dtConexao"), kAgora);
        } else {
            // A refused login leaves no trace but the attempt date.
            EXPECT_EQ(Local->idUsuario, 0);
            EXPECT_EQ(conexoes(), 0);
            EXPECT_TRUE(exq::db::isNull(usuarioCampo(id, "dtUltimoAcesso")));
            // Holds for the rows that asked for another branch too: a refused choice must not
            // replace the stored one.
            EXPECT_EQ(usuarioCampo(id, "idFilial").toInt(), centro);
        }
    }
};

TEST_P(Regras, EachRuleAndItsMessage)
{
    // The rows share one database and one session, so what a row leaves behind has to be cleared
    // before the next.
    for (const RegraCase& c : regras()) {
        SCOPED_TRACE(c.nome);
        // Each case on a clean set of users.
        db().exec(QStringLiteral("DELETE FROM dbFolha.folCarreira"));
        // Rows that refer to others go first: careers before employees, visibility before users,
        // users before persons.
        db().exec(QStringLiteral("DELETE FROM dbFolha.folFuncionario"));
        // Two rows insert this number, and the ones after them expect the rule to be off.
        db().exec(QStringLiteral("DELETE FROM cntParametro WHERE idParametro = 8915"));
        db().exec(QStringLiteral("DELETE FROM segConexao"));
        db().exec(QStringLiteral("DELETE FROM segVisibilidadeFilial"));
        db().exec(QStringLiteral("DELETE FROM segUsuario"));
        db().exec(QStringLiteral("DELETE FROM tbgPessoaFisica"));
        db().exec(QStringLiteral("DELETE FROM tbgPessoa"));
        exq::test::resetDialogs();
        // A row that got in leaves its id in the session, while a refused one is checked for 0.
        Local->idUsuario = 0;
        roda(c);
    }
}
// A parameterized suite runs only once it is instantiated; this runs the rules once per database
// engine.
EXQ_INSTANTIATE_DB_TEST(Regras);

class Login : public LoginBase {};

TEST_P(Login, ChosenBranchIsStoredOnlyAfterTheChecks)
{
    UsuarioTeste u = maria();
    // CENTRO is the stored branch and NORTE a visible one, so a change of branch can be seen in
    // the row.
    u.filiais = {centro, norte};
    const int id = cad().usuario(u);
    // A visible branch with a wrong password: the branch is valid, so only the failed check can
    // keep it from being stored.
    EXPECT_FALSE(Local->Fazer_Login(u.login, QStringLiteral("errada"), norte));
    EXPECT_EQ(usuarioCampo(id, "idFilial").toInt(), centro);
    EXPECT_TRUE(Local->Fazer_Login(u.login, u.senha, norte));
    EXPECT_EQ(usuarioCampo(id, "idFilial").toInt(), norte);
    EXPECT_EQ(Local->nmFilial, QStringLiteral("NORTE"));
}

// The login's writes go together: whichever of them the database refuses, none of them stays,
// the user is told, and the next login writes them all.
TEST_P(Login, ARefusedWriteOfTheLoginUndoesTheOthers)
{
    // Each trigger is tied to one column or table, so that a single write of the login fails while
    // the others would go through.
    const struct {
        const char* nome;
        const char* evento; // of the trigger that refuses it
        const char* tabela;
    } casos[] = {
        {"the branch", "UPDATE OF idFilial", "segUsuario"},
        {"the last access", "UPDATE OF dtUltimoAcesso", "segUsuario"},
        {"the login's record", "INSERT", "segConexao"},
    };
    // PostgreSQL triggers call a function, created once for all three cases; the other engine
    // raises the error in the trigger's own body.
    if (engine() == exq::db::Engine::Postgres)
        db().exec(QStringLiteral("CREATE FUNCTION fnRecusaEscrita() RETURNS trigger LANGUAGE plpgsql AS "
                                 "$$ BEGIN RAISE EXCEPTION 'escrita recusada'; END $$"));
    UsuarioTeste u = maria();
    u.filiais = {centro, norte};
    const int id = cad().usuario(u);
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QString evento = QString::fromUtf8(caso.evento);
        const QString tabela = QString::fromUtf8(caso.tabela);
        db().exec(engine() == exq::db::Engine::Postgres
                      ? QStringLiteral("CREATE TRIGGER trRecusa BEFORE %1 ON %2 FOR EACH ROW "
                                       "EXECUTE FUNCTION fnRecusaEscrita()")
                            .arg(evento, tabela)
                      : QStringLiteral("CREATE TRIGGER trRecusa BEFORE %1 ON %2 BEGIN "
                                       "SELECT RAISE(ABORT, 'escrita recusada'); END")
                            .arg(evento, tabela));
        exq::test::resetDialogs();
        // NORTE differs from the stored CENTRO, so a branch write that survived the failure would
        // show in the check below.
        EXPECT_FALSE(Local->Fazer_Login(u.login, u.senha, norte));
        const QString mensagem = exq::test::dialogs().lastMessage();
        // The general error text has to carry the database's own message, which proves that the
        // trigger caused the refusal.
        EXPECT_TRUE(mensagem.startsWith(QStringLiteral("ACONTECEU UM ERRO INESPERADO")) &&
                    mensagem.contains(QStringLiteral("escrita recusada")))
            << mensagem.toStdString();
        EXPECT_FALSE(Local->Logado);
        EXPECT_EQ(usuarioCampo(id, "idFilial").toInt(), centro);
        EXPECT_TRUE(exq::db::isNull(usuarioCampo(id, "dtUltimoAcesso")));
        EXPECT_EQ(conexoes(), 0);
        // Dropped within the loop, as the next case reuses the name and must meet its own trigger
        // alone. PostgreSQL needs the table in the statement.
        db().exec(engine() == exq::db::Engine::Postgres ? QStringLiteral("DROP TRIGGER trRecusa ON %1").arg(tabela)
                                                        : QStringLiteral("DROP TRIGGER trRecusa"));
    }
    // With no trigger left, the same user gets in, so the failed attempts left neither the session
    // nor the connection stuck.
    EXPECT_TRUE(Local->Fazer_Login(u.login, u.senha, norte));
    EXPECT_EQ(usuarioCampo(id, "idFilial").toInt(), norte);
    EXPECT_EQ(exq::db::asDateTime(usuarioCampo(id, "dtUltimoAcesso")), kAgora);
    EXPECT_EQ(conexoes(), 1);
}

TEST_P(Login, HolidayThatEndedBringsTheUserBack)
{
    UsuarioTeste u = maria();
    // Deactivated since 18/02/2025, which on its own would refuse the login.
    u.dtInativo = kAgora.addDays(-20);
    const int id = cad().usuario(u);
    const int func = cad().funcionario(id, false, 0);
    // The holiday ran from 07/02 to 09/03/2025 and so ended the day before the pinned date.
    const int ferias = cad().ferias(func, kAgora.date().addDays(-1));
    EXPECT_TRUE(Local->Fazer_Login(u.login, u.senha, centro));
    // The login itself lifts the deactivation and marks the holiday as dealt with, in flInativo.
    EXPECT_TRUE(exq::db::isNull(usuarioCampo(id, "dtInativo")));
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT flInativo FROM dbFolha.folFerias WHERE idFerias = :id"), {{":id", ferias}})
            .toInt(),
        1);
    EXPECT_EQ(Local->idFuncionarioLogado, func);
}

TEST_P(Login, HolidayNotOverYetKeepsTheUserOutAndChangesNothing)
{
    UsuarioTeste u = maria();
    u.dtInativo = kAgora.addDays(-20);
    const int id = cad().usuario(u);
    // Ends on 11/03/2025, one day after the pinned date. Apart from that the set-up matches the
    // test above, so the end date alone decides.
    const int ferias = cad().ferias(cad().funcionario(id, false, 0), kAgora.date().addDays(1));
    EXPECT_FALSE(Local->Fazer_Login(u.login, u.senha, centro));
    // The message shows the user's deactivation date, 20 days before 10/03/2025, and not a date of
    // the holiday.
    EXPECT_TRUE(exq::test::dialogs().lastMessage().contains(QStringLiteral("DESATIVADO A PARTIR DO DIA 18/02/2025")));
    EXPECT_FALSE(exq::db::isNull(usuarioCampo(id, "dtInativo")));
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT flInativo FROM dbFolha.folFerias WHERE idFerias = :id"), {{":id", ferias}})
            .toInt(),
        0);
}

TEST_P(Login, StoredMd5IsReplacedAtTheFirstGoodLogin)
{
    UsuarioTeste u = maria();
    // Stored in upper case here and as generated in the forced-change test below, so the
    // comparison has to accept both.
    u.dsSenha = TGeral::GeraMD5(u.senha).toUpper();
    const int id = cad().usuario(u);
    // The wrong password comes first, while the digest is still there, to show that only a
    // confirmed password triggers the replacement.
    EXPECT_FALSE(Local->Fazer_Login(u.login, QStringLiteral("errada"), centro));
    EXPECT_EQ(usuarioCampo(id, "dsSenha").toString(), u.dsSenha) << "a refused login keeps the digest";
    EXPECT_TRUE(Local->Fazer_Login(u.login, u.senha, centro));
    const QString stored = usuarioCampo(id, "dsSenha").toString();
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$"))) << stored.toStdString();
    EXPECT_TRUE(senhas::Verifica(u.senha, stored).confere);
    // This login is checked against the new form, no longer against the MD5; the wrong password
    // after it must still fail.
    EXPECT_TRUE(Local->Fazer_Login(u.login, u.senha, centro));
    EXPECT_FALSE(Local->Fazer_Login(u.login, QStringLiteral("errada"), centro));
}

TEST_P(Login, WorkingHoursOfTodayComeFromTheSchedule)
{
    const int id = cad().usuario(maria());
    // With false Sunday is off, but the pinned day is a Monday and so has a rule.
    cad().funcionario(id, true, cad().horario(QStringLiteral("08:00"), QStringLiteral("18:00"), false));
    ASSERT_TRUE(Local->Fazer_Login(QStringLiteral("maria"), QStringLiteral("Segredo#2025"), centro));
    EXPECT_TRUE(Local->FuncionarioTemHorario);
    EXPECT_TRUE(Local->DiaComRegraDefinida);
    // The schedule holds texts such as "08:00"; the login joins them to the server's date, giving
    // 10/03/2025 08:00.
    EXPECT_EQ(Local->DataHoraInicioExpediente, QDateTime(kAgora.date(), QTime(8, 0)));
    EXPECT_EQ(Local->DataHoraFimExpediente, QDateTime(kAgora.date(), QTime(18, 0)));
    EXPECT_EQ(Local->dtServidor, kAgora);
}

TEST_P(Login, BadScheduleIsReportedAndWritesNothing)
{
    const int id = cad().usuario(maria());
    // "8h" is not a time the login can read. All days are on, so today's rule is sure to be used.
    cad().funcionario(id, true, cad().horario(QStringLiteral("8h"), QStringLiteral("18:00"), true));
    EXPECT_FALSE(Local->Fazer_Login(QStringLiteral("maria"), QStringLiteral("Segredo#2025"), centro));
    EXPECT_TRUE(exq::test::dialogs().lastMessage().startsWith(
        QStringLiteral("ACONTECEU UM ERRO INESPERADO. Mensagem de erro:\n\n")));
    EXPECT_FALSE(Local->Logado);
    // The schedule is read before the login is recorded, or the record is undone; either way none
    // may remain.
    EXPECT_EQ(conexoes(), 0);
}

// Fills the password window and presses "Alterar Senha" (or closes it).
void preenche(QWidget* w, const QString& atual, const QString& nova, const QString& repete)
{
    // The fields are found by object name, so renaming one in the window makes findChild return
    // null and crashes these tests.
    w->findChild<QLineEdit*>(QStringLiteral("EdtSenhaAtual"))->setText(atual);
    w->findChild<QLineEdit*>(QStringLiteral("EdtSenhaNova"))->setText(nova);
    w->findChild<QLineEdit*>(QStringLiteral("EdtSenhaNova2"))->setText(repete);
    // A click runs the button's handler at once, so callers can check messages and the window's
    // state as soon as this returns.
    w->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
}

TEST_P(Login, ExpiredPasswordForcesAChangeAndMovesTheExpiryAYearOn)
{
    UsuarioTeste u = maria();
    u.dtVencimentoSenha = QDateTime(QDate(2025, 3, 1), QTime(0, 0));
    const int id = cad().usuario(u);
    // Armed before the login because the window opens inside Fazer_Login and holds it there.
    // Capturing by reference works since the action runs while this function is still waiting.
    exq::test::quandoAbrirModal("TfrmAlteraSenha",
                                [&](QWidget* w) { preenche(w, u.senha, "Nova#Senha9", "Nova#Senha9"); });
    ASSERT_TRUE(Local->Fazer_Login(u.login, u.senha, centro));
    // The whole list is compared, so the warning must come first and nothing else may be shown.
    EXPECT_EQ(exq::test::dialogs().messages(),
              QStringList({QStringLiteral("ATENÇÃO! SUA SENHA EXPIROU!\n\nPara poder acessar o programa é OBRIGATÓRIO "
                                          "alterar a senha.\n\nEsta é apenas uma medida de segurança."),
                           QStringLiteral("A sua senha foi alterada com sucesso!")}));
    // Counted from the old expiry, not from today: 01/03/2025 plus 12 months is 01/03/2026, which
    // still lies ahead.
    EXPECT_EQ(exq::db::asDateTime(usuarioCampo(id, "dtVencimentoSenha")), QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    EXPECT_TRUE(Local->dsSenha.isEmpty());
    EXPECT_FALSE(Local->Fazer_Login(u.login, u.senha, centro)) << "the old password no longer works";
    EXPECT_TRUE(Local->Fazer_Login(u.login, QStringLiteral("Nova#Senha9"), centro));
}

// Two writes of the stored password meet in one login: the replacement of the MD5 and the user's
// change. If the replacement came last, the old password would be back in force.
TEST_P(Login, ForcedChangeOfAnMd5PasswordKeepsTheNewPassword)
{
    UsuarioTeste u = maria();
    u.dsSenha = TGeral::GeraMD5(u.senha);
    u.dtVencimentoSenha = QDateTime(QDate(2025, 3, 1), QTime(0, 0));
    cad().usuario(u);
    exq::test::quandoAbrirModal("TfrmAlteraSenha",
                                [&](QWidget* w) { preenche(w, u.senha, "Nova#Senha9", "Nova#Senha9"); });
    ASSERT_TRUE(Local->Fazer_Login(u.login, u.senha, centro));
    EXPECT_EQ(exq::test::dialogs().lastMessage(), QStringLiteral("A sua senha foi alterada com sucesso!"));
    EXPECT_FALSE(Local->Fazer_Login(u.login, u.senha, centro)) << "the old password no longer works";
    EXPECT_TRUE(Local->Fazer_Login(u.login, QStringLiteral("Nova#Senha9"), centro));
}

TEST_P(Login, LongExpiredPasswordGetsAnExpiryAfterToday)
{
    UsuarioTeste u = maria();
    u.dtVencimentoSenha = QDateTime(QDate(2020, 1, 1), QTime(0, 0));
    const int id = cad().usuario(u);
    exq::test::quandoAbrirModal("TfrmAlteraSenha",
                                [&](QWidget* w) { preenche(w, u.senha, "Nova#Senha9", "Nova#Senha9"); });
    ASSERT_TRUE(Local->Fazer_Login(u.login, u.senha, centro));
    // One year on from 01/01/2020 is 01/01/2021, already past, so the expiry counts from now
    // instead: 10/03/2026 10:00. Otherwise the next login would force a change again.
    EXPECT_EQ(exq::db::asDateTime(usuarioCampo(id, "dtVencimentoSenha")), kAgora.addMonths(12));
}

TEST_P(Login, CancelledForcedChangeRefusesTheLogin)
{
    UsuarioTeste u = maria();
    // An expiry equal to the current time already counts as expired.
    u.dtVencimentoSenha = kAgora;
    const int id = cad().usuario(u);
    const QString antes = usuarioCampo(id, "dsSenha").toString();
    exq::test::quandoAbrirModal("TfrmAlteraSenha",
                                [](QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("btnCancelar"))->click(); });
    EXPECT_FALSE(Local->Fazer_Login(u.login, u.senha, centro));
    EXPECT_EQ(exq::test::dialogs().lastMessage(),
              QStringLiteral("Como a senha não foi alterada, o acesso ao sistema não será permitido."));
    // Comparing the stored text itself also shows that the password was not hashed again with a
    // new salt.
    EXPECT_EQ(usuarioCampo(id, "dsSenha").toString(), antes);
    EXPECT_EQ(Local->idUsuario, 0);
    EXPECT_EQ(conexoes(), 0);
}

// The password window's checks, in order, with level 2 and at least 6 characters.
struct TrocaCase {
    const char* nome;
    // What is typed into the three fields of the window, in the order preenche takes them.
    QString atual, nova, repete;
    QString mensagem;
};

TEST_P(Login, PasswordWindowChecksInOrder)
{
    // These are updates, so they count on the test database already holding both parameters.
    db().exec(
        QStringLiteral("UPDATE cntParametro SET vlInteger = 2 WHERE nmParametro = 'SENHA - Nivel de Complexidade'"));
    db().exec(QStringLiteral("UPDATE cntParametro SET vlInteger = 6 WHERE nmParametro = 'SENHA - Tamanho Minimo'"));
    UsuarioTeste u = maria();
    // Inserted directly, so the window's rules do not apply to it.
    u.senha = QStringLiteral("atual1");
    // Still in the future, so the login opens no forced window and the windows below are voluntary
    // changes.
    u.dtVencimentoSenha = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    const int id = cad().usuario(u);
    // Puts the user into the session, which the windows below work on.
    ASSERT_TRUE(Local->Fazer_Login(u.login, u.senha, centro));
    // Each row gets past the checks of the rows before it and fails the next. An empty new
    // password is also too short, yet the earlier message wins. "abc12" has 5 characters, one too
    // few; "abcdef" has the 6 but only letters, which is the easy level.
    const std::vector<TrocaCase> casos{
        {"AtualVazia", "", "nova12", "nova12", "Você deve digitar a senha atual!"},
        {"AtualErrada", "outra1", "nova12", "nova12", "A senha atual está incorreta!"},
        {"NovaVazia", "atual1", "", "", "Você deve digitar a nova senha!"},
        {"Diferentes", "atual1", "nova12", "nova13", "As Novas Senhas que foram digitadas estão diferentes!"},
        {"Igual", "atual1", "atual1", "atual1", "A Nova Senha não pode ser igual à senha atual."},
        {"Curta", "atual1", "abc12", "abc12", "ERRO: A senha deve conter no mínimo 6 caracteres."},
        {"Fraca", "atual1", "abcdef", "abcdef",
         "A senha deve ter no mínimo o nível MÉDIO de complexidade. Foi digitada uma senha de nível FÁCIL."},
    };
    for (const TrocaCase& c : casos) {
        SCOPED_TRACE(c.nome);
        exq::test::resetDialogs();
        TfrmAlteraSenha frm;
        // Shown without its own event loop, so the test goes on and can press the button itself.
        frm.show();
        preenche(&frm, c.atual, c.nova, c.repete);
        // Exactly one message: the first failed check ends the attempt.
        EXPECT_EQ(exq::test::dialogs().messages(), QStringList{c.mensagem});
        EXPECT_TRUE(frm.isVisible()) << "the window stays open after a refusal";
    }
    // A voluntary change keeps the expiry; the next one starts from the new password.
    for (const auto& [atual, nova] : {std::pair{"atual1", "nova12"}, std::pair{"nova12", "outra#9"}}) {
        exq::test::resetDialogs();
        TfrmAlteraSenha frm;
        frm.show();
        // The second round types "nova12" as the current password, so it passes only if the first
        // change really was stored.
        preenche(&frm, QString::fromUtf8(atual), QString::fromUtf8(nova), QString::fromUtf8(nova));
        EXPECT_EQ(exq::test::dialogs().lastMessage(), QStringLiteral("A sua senha foi alterada com sucesso!"));
        EXPECT_EQ(frm.result(), mrOk);
    }
    // Unlike the forced change, which moves the expiry on by a year.
    EXPECT_EQ(exq::db::asDateTime(usuarioCampo(id, "dtVencimentoSenha")), QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    EXPECT_TRUE(senhas::Verifica(QStringLiteral("outra#9"), usuarioCampo(id, "dsSenha").toString()).confere);
}

TEST_P(Login, PasswordWindowRefusesEverythingWithoutItsParameters)
{
    const int id = cad().usuario(maria());
    // Sets the session's user without a login, which is all the window needs here.
    Local->idUsuario = id;
    // Without the minimum length the window refuses the change instead of assuming a value; the
    // typed passwords would otherwise be in order.
    db().exec(QStringLiteral("DELETE FROM cntParametro WHERE nmParametro = 'SENHA - Tamanho Minimo'"));
    TfrmAlteraSenha frm;
    frm.show();
    preenche(&frm, QStringLiteral("Segredo#2025"), QStringLiteral("Nova#Senha9"), QStringLiteral("Nova#Senha9"));
    EXPECT_EQ(exq::test::dialogs().lastMessage(),
              QStringLiteral("ERRO: Não foi encontrado o parâmetro 'SENHA - Tamanho Minimo' na tabela de parâmetros. "
                             "Informe ao programador do sistema."));
    EXPECT_TRUE(senhas::Verifica(QStringLiteral("Segredo#2025"), usuarioCampo(id, "dsSenha").toString()).confere);
}

TEST_P(Login, BranchListShowsVisibleActiveBranchesByName)
{
    UsuarioTeste u = maria();
    // NORTE comes first and is thus the stored branch, while CENTRO comes first by name; the
    // checks below would notice a mix-up of the two orders.
    u.filiais = {norte, fechada, centro};
    cad().usuario(u);
    const FiliaisDoLogin f = FiliaisVisiveis(db(), QStringLiteral("MARIA"));
    // Stops the test here if the count is wrong, as the lines below index both entries.
    ASSERT_EQ(f.filiais.size(), 2);
    EXPECT_EQ(f.filiais[0].nmFilial, QStringLiteral("CENTRO"));
    EXPECT_EQ(f.filiais[1].nmFilial, QStringLiteral("NORTE"));
    EXPECT_EQ(f.idFilialAtual, norte);
    // The quotes are taken as part of the login's text, so no user matches and the list is empty.
    EXPECT_TRUE(FiliaisVisiveis(db(), QStringLiteral("x' or '1'='1")).filiais.isEmpty());
}

TEST_P(Login, ProceduresAndCpfFunction)
{
    const int id = cad().usuario(maria());
    // The procedures are called by names with a version suffix here and an owner prefix below, and
    // both have to be resolved.
    exq::db::StoredProc filial(db(), QStringLiteral("SPUsegUsuario_idFilial;1"));
    filial.setParam(QStringLiteral("@idPessoa"), id).setParam(QStringLiteral("@idFilial"), norte);
    filial.ExecProc();
    EXPECT_EQ(usuarioCampo(id, "idFilial").toInt(), norte);

    exq::db::StoredProc senha(db(), QStringLiteral("dbo.SPUsegUsuarioAlteracaoSenha"));
    senha.setParam(QStringLiteral("@idPessoa"), id)
        .setParam(QStringLiteral("@dtVencimentoSenha"), QDateTime(QDate(2026, 5, 1), QTime(0, 0)))
        .setParam(QStringLiteral("@dsSenha"), QString(101, u'x'));
    senha.ExecProc();
    EXPECT_EQ(senha.Retorno(), -1) << "a stored form that would be cut is refused";
    EXPECT_NE(usuarioCampo(id, "dsSenha").toString(), QString(101, u'x'));

    // Only a full 11-digit number is formatted; shorter text comes back unchanged and NULL stays
    // NULL.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT formatarCPF(:c)"), {{":c", QStringLiteral("12345678901")}}).toString(),
              QStringLiteral("123.456.789-01"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT formatarCPF(:c)"), {{":c", QStringLiteral("123")}}).toString(),
              QStringLiteral("123"));
    EXPECT_TRUE(exq::db::isNull(db().scalar(QStringLiteral("SELECT formatarCPF(NULL)"))));
}

TEST_P(Login, NewDatabaseGetsOneAdministratorWithEveryRight)
{
    // Registered before the set-up, so the new administrator is expected to hold it from the
    // start.
    direitos::RegistraOperacao(103110000, QStringLiteral("Ordens de Serviço"));
    // SetUp has added three branches; without them, and with no user yet, the database counts as
    // new.
    db().exec(QStringLiteral("DELETE FROM tbgFilial"));
    const PrimeiroAcesso p = PreparaPrimeiroAcesso(db(), QStringLiteral("Inicial#2025"));
    ASSERT_TRUE(p.criado);
    // A password was supplied, so none is generated and there is none to report.
    EXPECT_TRUE(p.senhaGerada.isEmpty());
    EXPECT_FALSE(PreparaPrimeiroAcesso(db(), QString()).criado) << "only a database without users";
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM segUsuario")).toInt(), 1);

    ASSERT_TRUE(Local->Fazer_Login(p.login, QStringLiteral("Inicial#2025"), p.idFilial));
    EXPECT_EQ(Local->nmFilial, FilialInicial());
    // TemDireito answers from the rights loaded into the session, so they have to be loaded first.
    Local->SelecionaOperacoes();
    EXPECT_TRUE(Local->TemDireito(103110000));
    // An operation that appears later reaches the administrators at the next connection.
    direitos::RegistraOperacao(106010000, QStringLiteral("Parâmetros"));
    // Writes the newly registered operation and its grant to the database; the session sees it
    // only after the reload that follows.
    direitos::SincronizaOperacoes(db());
    Local->SelecionaOperacoes();
    EXPECT_TRUE(Local->TemDireito(106010000));
}

// A scripted set-up's password keeps the database's own rules, or nothing is created.
TEST_P(Login, WeakAdministratorPasswordIsRefusedWithTheRule)
{
    db().exec(QStringLiteral("DELETE FROM tbgFilial"));
    // "Ab#1" mixes kinds of characters but has 4 of the 8 required; "abcdefghij" is long enough
    // but has only letters. Each row thus breaks one rule.
    const struct {
        const char* senha;
        const char* mensagem;
    } casos[] = {
        {"Ab#1", "ERRO: A senha deve conter no mínimo 8 caracteres."},
        {"abcdefghij", "A senha deve ter no mínimo o nível MÉDIO de complexidade. Foi digitada uma senha de nível "
                       "FÁCIL."},
    };
    for (const auto& caso : casos) {
        try {
            PreparaPrimeiroAcesso(db(), QString::fromUtf8(caso.senha));
            // Reached only when no exception came, which is the failure here.
            ADD_FAILURE() << caso.senha << " was accepted";
        } catch (const std::exception& e) {
            // The rule's text closes the message, and the setting's name must be in it too, so
            // that whoever runs the script knows which value to change.
            EXPECT_TRUE(QString::fromUtf8(e.what()).endsWith(QString::fromUtf8(caso.mensagem))) << e.what();
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("EXQ_ADMIN_SENHA"))) << e.what();
        }
        // Checked after each refusal, as a leftover user would make the next attempt find a
        // database already set up.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM segUsuario")).toInt(), 0);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM tbgFilial")).toInt(), 0);
    }
    // Ten characters again, but two digits lift it to the medium level, so the set-up still works
    // after the refusals.
    EXPECT_TRUE(PreparaPrimeiroAcesso(db(), QStringLiteral("abcdefgh12")).criado) << "length and level kept";
}

TEST_P(Login, GeneratedAdministratorPasswordWorks)
{
    db().exec(QStringLiteral("DELETE FROM tbgFilial"));
    // An empty password asks for a generated one, returned in senhaGerada for the caller to show.
    const PrimeiroAcesso p = PreparaPrimeiroAcesso(db(), QString());
    ASSERT_TRUE(p.criado);
    // Level 3 is above the medium level, 2, that the window test sets as its minimum.
    EXPECT_EQ(senhas::NivelDeComplexidade(p.senhaGerada), 3);
    const QString stored = db().scalar(QStringLiteral("SELECT dsSenha FROM segUsuario")).toString();
    // What is stored must not reveal the generated password, not even as part of a longer text.
    EXPECT_FALSE(stored.contains(p.senhaGerada));
    EXPECT_TRUE(Local->Fazer_Login(p.login, p.senhaGerada, p.idFilial));
}

// Runs the tests of this suite once per engine; new tests of Login are covered by it as well.
EXQ_INSTANTIATE_DB_TEST(Login);

} // namespace
