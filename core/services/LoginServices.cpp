// The login: the user check, the record of each connection, today's working hours and the
// forced password change.
#include "core/services/LoginServices.h"
#include "core/services/GeraMD5Bytes.h"
#include "core/services/LoginDoDialogo.h"
#include "core/services/Senhas.h"

#include "core/Geral.h"
#include "core/schema/SecuritySchema.h"
#include "core/uDM.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"

#include <QRegularExpression>
#include <openssl/evp.h>
#include <utility>

namespace {

// The user a login names: compared without regard to case and accents, as names are
// compared everywhere; an exact match comes first.
const QString kUsuarioDoLogin =
    QStringLiteral("(SELECT X.idPessoa FROM segUsuario X WHERE fnFold(X.nmLogin) = fnFold(:login) "
                   "ORDER BY CASE WHEN X.nmLogin = :loginExato THEN 0 ELSE 1 END, X.idPessoa LIMIT 1)");

// Any statement that contains kUsuarioDoLogin needs both names bound: the same typed text serves
// the folded comparison and the exact one that ranks first.
exq::db::SqlParams loginParams(const QString& login)
{
    return {{":login", login}, {":loginExato", login}};
}

} // namespace

namespace exq {

namespace {

// A text without a digit, such as an empty mask "  :  ", means no limit on that side: 00:00 for a
// start, 23:59 for an end. "8:30" is read as a time, while "25:00" fits no format and throws.
QTime horaDoTexto(const QString& texto, bool inicio)
{
    static const QRegularExpression digito(QStringLiteral("[0-9]"));
    if (!texto.contains(digito))
        return inicio ? QTime(0, 0) : QTime(23, 59);
    const QString t = texto.trimmed();
    for (const char* formato : {"h:mm", "h:mm:ss", "hh:mm", "hh:mm:ss"}) {
        const QTime time = QTime::fromString(t, QString::fromLatin1(formato));
        if (time.isValid())
            return time;
    }
    throw db::DbError(QStringLiteral("Horário de expediente inválido: '%1'.").arg(texto));
}

} // namespace

// Starts from the whole day and narrows it only when today has a rule. Without a schedule, or with
// `burlaLimite`, it returns the whole day at once and the schedule's texts are not parsed. With a
// schedule but no rule for today, FuncionarioTemHorario is true and the whole day stays.
ExpedienteDoDia CalculaExpediente(const std::optional<HorarioSemanal>& horario, bool burlaLimite,
                                  const QDateTime& agora)
{
    ExpedienteDoDia e;
    const QDate hoje = agora.date();
    e.inicio = QDateTime(hoje, QTime(0, 0, 0));
    e.fim = QDateTime(hoje, QTime(23, 59, 59));
    e.FuncionarioTemHorario = horario.has_value() && !burlaLimite;
    if (!e.FuncionarioTemHorario)
        return e;
    // Every day is read, so that a bad time anywhere in the schedule is reported.
    std::array<QTime, 7> inicio, fim;
    for (int d = 0; d < 7; ++d) {
        inicio[d] = horaDoTexto(horario->inicio[d], true);
        fim[d] = horaDoTexto(horario->fim[d], false);
    }
    // Qt numbers Monday 1 to Sunday 7, so the remainder gives Sunday 0 and Saturday 6, the order
    // in which leHorario fills the arrays.
    const int diaDaSemana = hoje.dayOfWeek() % 7; // Sunday first
    if (horario->dia[diaDaSemana]) {
        e.inicio = QDateTime(hoje, inicio[diaDaSemana]);
        e.fim = QDateTime(hoje, fim[diaDaSemana]);
        e.DiaComRegraDefinida = true;
    }
    return e;
}

// Reads name=value arguments, with names in any case. The first occurrence of a name wins:
// "login=ana" followed by "LOGIN=bia" gives "ana".
ParametrosDeLogin LeParametrosDeLogin(const QStringList& argumentos)
{
    ParametrosDeLogin p;
    bool login = false, senha = false, filial = false;
    for (const QString& arg : argumentos) {
        const qsizetype igual = arg.indexOf(u'=');
        // Skips arguments without "=" and those with nothing before it. Only the first "="
        // separates, so "database=a=b" gives the value "a=b".
        if (igual <= 0)
            continue;
        const QString nome = arg.left(igual).toLower();
        const QString valor = arg.mid(igual + 1);
        if (nome == u"login" && !login) {
            p.Login = valor;
            login = true;
        } else if (nome == u"senha" && !senha) {
            p.Senha = valor;
            senha = true;
        } else if (nome == u"servidor" && !p.temServidor) {
            p.Servidor = valor;
            // Records that the argument was present, even with an empty value, which the text
            // alone would not show.
            p.temServidor = true;
        } else if (nome == u"database" && !p.temDatabase) {
            p.Database = valor;
            p.temDatabase = true;
        } else if (nome == u"filial" && !filial) {
            // Text that is not a number and negative numbers both become 0, the number Fazer_Login
            // takes for no branch chosen.
            p.Filial = std::max(0, valor.trimmed().toInt());
            filial = true;
        }
    }
    return p;
}

// The text is shared by FiliaisVisiveis and LeiturasDoLogin. It lists the active branches the user
// may see and needs the values of ParametrosDoLogin.
QString SqlFiliaisDoLogin()
{
    return QStringLiteral("SELECT F.idFilial, F.nmFilial, U.idFilial AS idFilialAtual "
                          "FROM tbgFilial F "
                          "JOIN segVisibilidadeFilial V ON V.idFilial = F.idFilial "
                          "JOIN segUsuario U ON U.idPessoa = V.idUsuario "
                          "WHERE U.idPessoa = ") +
           kUsuarioDoLogin + QStringLiteral(" AND COALESCE(F.flDesativada, 0) = 0 ORDER BY F.nmFilial, F.idFilial");
}

db::SqlParams ParametrosDoLogin(const QString& login)
{
    return loginParams(login);
}

FiliaisDoLogin FiliaisVisiveis(db::Connection& connection, const QString& login)
{
    FiliaisDoLogin result;
    db::Query q(connection, SqlFiliaisDoLogin(), loginParams(login));
    while (q.next()) {
        result.filiais.append({int(q.integer("idFilial")), q.text("nmFilial")});
        // The user's stored branch repeats on each row, so overwriting it is harmless. With no
        // visible branch there is no row, and the field keeps its initial value.
        result.idFilialAtual = int(q.integer("idFilialAtual"));
    }
    return result;
}

int UsuarioDoLogin(db::Connection& connection, const QString& login)
{
    // When no login matches, the subselect yields NULL, which converts to 0.
    return connection.scalar(QStringLiteral("SELECT ") + kUsuarioDoLogin, loginParams(login)).toInt();
}

} // namespace exq

namespace {

using exq::db::Query;

const QString kMsgInvalido = QStringLiteral("Login ou senha inválido!");

// What the login reads of one user, with the server's time and an ended holiday: one reading.
struct DadosDoUsuario {
    QDateTime agora; // the server's
    int idPessoa = 0;
    QString nmPessoa;
    QDateTime dtInativo;
    // Invalid when the user has no expiry date; the login then asks for no change.
    QDateTime dtVencimentoSenha;
    int idFilial = 0; // 0: the branch is not one the user may enter
    QString nmFilial;
    QString dsSenha;
    bool flBurla = false;
    QString cdCPF;
    bool temFuncionario = false;
    int idFuncionario = 0;
    bool flExigeHorario = false;
    bool temHorario = false;
    // Comes from a row of cntParametro, not from the user, so it applies alike to whoever logs in.
    bool flExigeFuncionario = false;
    std::optional<int> idFerias; // the user's last holiday still marked active
    QDate dtFimFerias;
};

// Gathers in one row what Fazer_Login needs to decide. The employee and branch joins are outer
// joins, so a user without either still gives a row and can be refused with the fitting message.
// NULLIF turns branch 0 into NULL, so COALESCE falls back on the stored branch; a positive number
// replaces it. When the user has several employee rows, the highest idFuncionario is taken.
exq::db::Connection::Statement leituraDoUsuario(const QString& login, int idFilial)
{
    return {QStringLiteral(
                "SELECT P.idPessoa, P.nmPessoa, U.dtInativo, U.dtVencimentoSenha, F.idFilialAdministrativa, "
                "F.idFilial, U.nmLogin, U.dsSenha, U.flBurlaLimiteHorarioExpediente, U.idDepartamento, F.nmFilial, "
                "COALESCE(formatarCPF(PF.cdCPF), '') AS cdCPF, FL.idFuncionario, FL.idCargo, FL.idCargoNivel, "
                "FL.flExigeHorarioExpediente, FL.idHorarioDeTrabalho, "
                "(SELECT PA.vlBoolean FROM cntParametro PA WHERE PA.idParametro = 8915) AS flExigeFuncionario, "
                "fnDataServidor() AS dtAgora, "
                "(SELECT VF.idFerias FROM vwUsuarioDesativadoFerias VF WHERE VF.flInativo = 0 "
                " AND VF.idPessoa = U.idPessoa ORDER BY VF.idFerias DESC LIMIT 1) AS idFerias, "
                "(SELECT VF.dtFimFerias FROM vwUsuarioDesativadoFerias VF WHERE VF.flInativo = 0 "
                " AND VF.idPessoa = U.idPessoa ORDER BY VF.idFerias DESC LIMIT 1) AS dtFimFerias "
                "FROM segUsuario U "
                // The kernel's own person tables: the person views belong to the registries.
                "JOIN tbgPessoa P ON P.idPessoa = U.idPessoa "
                "LEFT JOIN tbgPessoaFisica PF ON PF.idPessoa = P.idPessoa "
                "LEFT JOIN dbFolha.vwUltimaCarreiraFuncionario FL ON FL.idUsuario = U.idPessoa "
                // The branch chosen (or the one stored), only when the user may enter it.
                "LEFT JOIN tbgFilial F ON F.idFilial = COALESCE(NULLIF(:idFilial, 0), U.idFilial) "
                " AND COALESCE(F.flDesativada, 0) = 0 "
                " AND EXISTS (SELECT 1 FROM segVisibilidadeFilial V WHERE V.idUsuario = U.idPessoa "
                " AND V.idFilial = F.idFilial) "
                "WHERE U.idPessoa = ") +
                kUsuarioDoLogin + QStringLiteral(" ORDER BY FL.idFuncionario DESC LIMIT 1"),
            {{":login", login}, {":loginExato", login}, {":idFilial", idFilial}}};
}

// An empty result means only that no user has this login. A user without an enterable branch or an
// employee still comes back, with idFilial 0 or temFuncionario false.
std::optional<DadosDoUsuario> leUsuario(exq::db::Connection& conn, const QString& login, int idFilial)
{
    const exq::db::Connection::Statement leitura = leituraDoUsuario(login, idFilial);
    Query q(conn, leitura.sql, leitura.params);
    if (!q.next())
        return std::nullopt;
    DadosDoUsuario u;
    u.agora = exq::db::asDateTime(q.value(QStringLiteral("dtAgora")));
    u.idPessoa = int(q.integer("idPessoa"));
    u.nmPessoa = q.text("nmPessoa");
    u.dtInativo = q.dateTime("dtInativo");
    u.dtVencimentoSenha = q.dateTime("dtVencimentoSenha");
    u.idFilial = int(q.integer("idFilial"));
    u.nmFilial = q.text("nmFilial");
    u.dsSenha = q.text("dsSenha");
    u.flBurla = q.flag("flBurlaLimiteHorarioExpediente");
    u.cdCPF = q.text("cdCPF");
    // Kept apart from the number, because the null itself is what says that there is no employee.
    u.temFuncionario = !q.isNull("idFuncionario");
    u.idFuncionario = int(q.integer("idFuncionario"));
    u.flExigeHorario = q.flag("flExigeHorarioExpediente");
    u.temHorario = !q.isNull("idHorarioDeTrabalho");
    u.flExigeFuncionario = q.flag("flExigeFuncionario");
    if (!q.isNull("idFerias"))
        u.idFerias = int(q.integer("idFerias"));
    u.dtFimFerias = q.date("dtFimFerias");
    return u;
}

// A holiday that has ended brings its user back: the reactivation is written with the login.
std::optional<int> feriasEncerradas(const DadosDoUsuario& u)
{
    // The end date itself already counts as ended: with dtFimFerias on the 10th, the 9th gives
    // nothing and the 10th gives the holiday. Nothing is written here; Fazer_Login uses the result
    // twice, to ignore dtInativo and to queue the updates.
    if (!u.idFerias || !u.dtFimFerias.isValid() || u.agora.date() < u.dtFimFerias)
        return std::nullopt;
    return u.idFerias;
}

// Gives nothing when the employee has no schedule linked, which CalculaExpediente treats as a
// whole free day.
std::optional<exq::HorarioSemanal> leHorario(exq::db::Connection& conn, int idFuncionario)
{
    Query q(conn,
            QStringLiteral("SELECT H.* FROM tbgHorarioDeTrabalho H "
                           "JOIN dbFolha.folFuncionario FF ON FF.idHorarioDeTrabalho = H.idHorarioDeTrabalho "
                           "WHERE FF.idFuncionario = :idFuncionario"),
            {{":idFuncionario", idFuncionario}});
    if (!q.next())
        return std::nullopt;
    exq::HorarioSemanal h;
    int d = 0;
    // The names complete the column names (flDomingo, dsHoraIniDomingo, dsHoraFimDomingo) and
    // their order fixes the index, Sunday at 0. CalculaExpediente picks the day by that index, so
    // the order must not change.
    for (const char* dia : {"Domingo", "Segunda", "Terca", "Quarta", "Quinta", "Sexta", "Sabado"}) {
        const QString nome = QString::fromLatin1(dia);
        h.dia[d] = q.flag(QStringLiteral("fl") + nome);
        h.inicio[d] = q.text(QStringLiteral("dsHoraIni") + nome);
        h.fim[d] = q.text(QStringLiteral("dsHoraFim") + nome);
        ++d;
    }
    return h;
}

// Fazer_Login calls this before it opens its own transaction, so the rollback of that transaction
// does not take the attempt back.
void registraTentativa(exq::db::Connection& conn, int idPessoa, const QDateTime& agora)
{
    conn.exec(QStringLiteral("UPDATE segUsuario SET dtTentativaLogin = :agora WHERE idPessoa = :idPessoa"),
              {{":agora", agora}, {":idPessoa", idPessoa}});
}

// Records a connection by a call of its own. Fazer_Login does not use it: its record goes into the
// batch with the other writes, so that it stands or falls with them.
void registraConexao(exq::db::Connection& conn, int idPessoa, const QString& login, const TGeral& g)
{
    exq::db::StoredProc sp(conn, QStringLiteral("SPIsegConexao"));
    sp.setParam(QStringLiteral("@idPessoa"), idPessoa)
        .setParam(QStringLiteral("@nmLogin"), login)
        .setParam(QStringLiteral("@nmSistema"), g.nmSistema)
        .setParam(QStringLiteral("@nnVersao"), g.Versao);
    sp.ExecProc();
}

exq::login::DialogoAlteraSenha& dialogoAlteraSenha()
{
    // Created on first use, so a window can be installed from start-up code whatever the order in
    // which globals are set up. DefineDialogoAlteraSenha replaces it through the reference.
    static exq::login::DialogoAlteraSenha dialogo;
    return dialogo;
}

// The password window the shell installed, as a forced change for one user.
bool alteraSenhaDe(int idPessoa, const QString& login, const QString& nome, QString& SenhaRetorno)
{
    const exq::login::DialogoAlteraSenha& dialogo = dialogoAlteraSenha();
    // With no window installed the answer is false, so a user whose password has expired is
    // refused.
    return dialogo && dialogo(idPessoa, login, nome, SenhaRetorno);
}

} // namespace

// The two reads of a login, for a caller that wants to send them together. They come from the same
// builders FiliaisVisiveis and leUsuario use, so text and values agree with what those run.
QList<exq::db::Connection::Statement> exq::login::LeiturasDoLogin(const QString& Login, int idFilial)
{
    return {{exq::SqlFiliaisDoLogin(), loginParams(Login)}, leituraDoUsuario(Login, idFilial)};
}

// The empty text makes an unknown login show the same message as a wrong password.
bool exq::login::Fazer_Login(TGeral& g, const QString& Login, const QString& Senha, int idFilial)
{
    return Fazer_Login(g, Login, Senha, idFilial, QString());
}

// The checks run in a fixed order: password, deactivation, branch, expiry, employee link,
// schedule. The first that fails shows its message and returns false. Only then come the writes,
// in one transaction, and after the commit the session's fields. Up to that point this method has
// itself assigned only Logado and dsSenha, so a refusal leaves the other fields it fills as they
// were.
bool exq::login::Fazer_Login(TGeral& g, const QString& Login, const QString& Senha, int idFilial,
                             const QString& semUsuario)
{
    // Cleared first, so that each early return and each exception leaves the session logged out.
    g.Logado = false;
    g.dsSenha.clear(); // the session keeps no plain password
    try {
        exq::db::Connection& conn = DM->ADOConnection1;
        // A blank login or password returns without a message and without a query.
        if (Login.isEmpty() || Senha.isEmpty())
            return false;

        const std::optional<DadosDoUsuario> found = leUsuario(conn, Login, idFilial);
        if (!found) {
            g.MSG_OK(semUsuario.isEmpty() ? kMsgInvalido : semUsuario, true);
            return false;
        }
        const DadosDoUsuario& u = *found;
        const QDateTime& agora = u.agora;
        const exq::senhas::Verificacao senha = exq::senhas::Verifica(Senha, u.dsSenha);
        // The attempt is recorded with the server's time from the same reading, so no further
        // query for the clock is needed.
        if (!senha.confere) {
            registraTentativa(conn, u.idPessoa, agora);
            g.MSG_OK(kMsgInvalido, true);
            return false;
        }

        const std::optional<int> ferias = feriasEncerradas(u);
        // An ended holiday makes the stored deactivation date irrelevant for the check below,
        // though the row is changed only in the transaction. Without this the user would be
        // refused before the reactivation could be written.
        const QDateTime dtInativo = ferias ? QDateTime() : u.dtInativo;
        // A date still in the future does not block: a user to be deactivated tomorrow can enter
        // today.
        if (dtInativo.isValid() && dtInativo <= agora) {
            registraTentativa(conn, u.idPessoa, agora);
            g.MSG_OK(QStringLiteral("USUÁRIO '") + Login.toUpper() + QStringLiteral("' DESATIVADO A PARTIR DO DIA ") +
                         dtInativo.toString(QStringLiteral("dd/MM/yyyy")) +
                         QStringLiteral("\n\nSem premissão para acessar o programa."),
                     true);
            return false;
        }
        // Only a branch the user may see can be entered.
        if (u.idFilial <= 0) {
            g.MSG_OK(QStringLiteral("Selecione uma filial."), true);
            return false;
        }

        // A forced change has already stored the new password: the old one is not stored again.
        bool senhaTrocada = false;
        // A password expires at the stored instant itself, not after it.
        if (u.dtVencimentoSenha.isValid() && u.dtVencimentoSenha <= agora) {
            g.MSG_OK(QStringLiteral("ATENÇÃO! SUA SENHA EXPIROU!\n\n"
                                    "Para poder acessar o programa é OBRIGATÓRIO alterar a senha.\n\n"
                                    "Esta é apenas uma medida de segurança."),
                     false);
            QString nova;
            // The change happens before the login's transaction starts, so a refusal further down
            // does not undo it.
            senhaTrocada = alteraSenhaDe(u.idPessoa, Login, u.nmPessoa.trimmed(), nova);
            nova.clear();
            if (!senhaTrocada) {
                g.MSG_OK(QStringLiteral("Como a senha não foi alterada, o acesso ao sistema não será permitido."),
                         true);
                return false;
            }
        }
        if (u.flExigeFuncionario && !u.temFuncionario) {
            g.MSG_OK(QStringLiteral("ATENÇÃO!\n\nUSUÁRIO SEM VÍNCULO NO VORDA.\n\nEntre em contato com o Gestor."),
                     false);
            return false;
        }
        // flBurla lifts this demand and, in CalculaExpediente, the hours themselves.
        if (!u.flBurla && u.flExigeHorario && !u.temHorario) {
            g.MSG_OK(QStringLiteral("ATENÇÃO!\n\nUSUÁRIO SEM HORÁRIO DE EXPEDIENTE DEFINIDO.\n\n"
                                    "Entre em contato com o Gestor."),
                     false);
            return false;
        }
        // Read before anything is written, so that a bad schedule refuses the login cleanly.
        const std::optional<exq::HorarioSemanal> horario =
            u.temFuncionario ? leHorario(conn, u.idFuncionario) : std::nullopt;
        // The server's time again only after the forced change's window, which may stay open long.
        const QDateTime agoraHorario = senhaTrocada ? g.DataServidor() : agora;
        // A time that cannot be read throws here and ends in the catch below, still ahead of the
        // transaction.
        const exq::ExpedienteDoDia expediente = exq::CalculaExpediente(horario, u.flBurla, agoraHorario);

        // Every check has passed: the login's own writes, all or none, sent together (one round
        // trip on PostgreSQL, behind the transaction's start); any failure rolls them all back.
        {
            exq::db::Transaction tx(conn);
            QList<exq::db::Connection::Statement> escritas;
            // The branch change must stay the first statement, because its result is checked
            // through linhas.front(). It is sent only when the caller chose a branch; with 0 the
            // stored one is already in use.
            if (idFilial > 0)
                escritas.append(exq::seguranca::GravacaoDaFilial(u.idPessoa, u.idFilial));
            // Both updates belong together: the first lets the user in, the second takes the
            // holiday out of the active ones, so that later logins do not find it again.
            if (ferias) {
                escritas.append({QStringLiteral("UPDATE segUsuario SET dtInativo = NULL WHERE idPessoa = :idPessoa"),
                                 {{":idPessoa", u.idPessoa}}});
                escritas.append(
                    {QStringLiteral("UPDATE dbFolha.folFerias SET flInativo = 1 WHERE idFerias = :idFerias"),
                     {{":idFerias", *ferias}}});
            }
            escritas.append({QStringLiteral("UPDATE segUsuario SET dtUltimoAcesso = :agora WHERE idPessoa = :idPessoa"),
                             {{":agora", agora}, {":idPessoa", u.idPessoa}}});
            // Verifica asks for this when the stored form needs renewing; this is a moment when
            // the typed password is at hand to feed Gera.
            if (senha.precisaAtualizar && !senhaTrocada) {
                escritas.append({QStringLiteral("UPDATE segUsuario SET dsSenha = :dsSenha WHERE idPessoa = :idPessoa"),
                                 {{":dsSenha", exq::senhas::Gera(Senha)}, {":idPessoa", u.idPessoa}}});
            }
            escritas.append(exq::seguranca::RegistroDaConexao(u.idPessoa, Login, g.nmSistema, g.Versao));
            const std::vector<int> linhas = conn.execTogether(escritas);
            // A refused branch change (SPUsegUsuario_idFilial's Retorno) is a failed login: the
            // transaction leaves nothing behind.
            if (idFilial > 0 && linhas.front() != 1)
                throw exq::db::DbError(QStringLiteral("Não foi possível gravar a filial do usuário."));
            // Leaving the block by an exception before this line undoes the whole batch.
            tx.commit();
        }

        g.nmLogin = Login;
        g.Nome = u.nmPessoa.trimmed();
        g.idUsuario = u.idPessoa;
        g.idFilialUsuario = u.idFilial;
        g.nmFilial = u.nmFilial.trimmed();
        g.CPF = u.cdCPF.trimmed();
        // 0 stands for no employee, and CalculaHorarioDeTrabalho relies on it to skip the
        // schedule.
        g.idFuncionarioLogado = u.temFuncionario ? u.idFuncionario : 0;
        // The same instant the working hours were computed from, so the date and the limits belong
        // to the same day.
        g.dtServidor = agoraHorario;
        g.FuncionarioTemHorario = expediente.FuncionarioTemHorario;
        g.DiaComRegraDefinida = expediente.DiaComRegraDefinida;
        g.DataHoraInicioExpediente = expediente.inicio;
        g.DataHoraFimExpediente = expediente.fim;
        g.Logado = true;
        return true;
    } catch (const std::exception& e) {
        // Any std::exception from the block, a database error included, ends here as a message and
        // a false result; callers need not catch it.
        g.MSG_OK(QStringLiteral("ACONTECEU UM ERRO INESPERADO. Mensagem de erro:\n\n") + QString::fromUtf8(e.what()),
                 true);
        return false;
    }
}

// Takes the user and login from the session, so it needs one that a login has filled.
void exq::login::RegistraConexao(const TGeral& g)
{
    registraConexao(DM->ADOConnection1, g.idUsuario, g.nmLogin, g);
}

// A change for the user already logged in, through the same window the expired password uses;
// false when no window is installed or it reports no change.
bool exq::login::AlteraSenha(const TGeral& g, QString& SenhaRetorno)
{
    return alteraSenhaDe(g.idUsuario, g.nmLogin, g.Nome, SenhaRetorno);
}

// Returns the window installed before, so that a caller can put it back later; an empty function
// removes the current one.
exq::login::DialogoAlteraSenha exq::login::DefineDialogoAlteraSenha(DialogoAlteraSenha dialogo)
{
    return std::exchange(dialogoAlteraSenha(), std::move(dialogo));
}

// The text is hashed as UTF-8, so accented letters count with their UTF-8 bytes; a caller that
// needs another encoding passes the bytes itself.
QString exq::login::GeraMD5(const QString& texto)
{
    return GeraMD5(texto.toUtf8());
}

QString exq::login::GeraMD5(const QByteArray& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // EVP_Digest returns 1 on success and sets the length. For MD5 that is 16 bytes, so the result
    // has 32 lower-case hexadecimal digits.
    if (EVP_Digest(bytes.constData(), static_cast<size_t>(bytes.size()), digest, &length, EVP_md5(), nullptr) != 1)
        throw exq::db::DbError(QStringLiteral("Não foi possível calcular o MD5."));
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), static_cast<int>(length)).toHex());
}

// Works the day's hours out again for the user already in the session, by the same rule as the
// login. Unlike Fazer_Login it catches nothing, so a failing query or an unreadable time reaches
// the caller.
void exq::login::CalculaHorarioDeTrabalho(TGeral& g, bool burlaLimite)
{
    const std::optional<exq::HorarioSemanal> horario =
        g.idFuncionarioLogado > 0 ? leHorario(DM->ADOConnection1, g.idFuncionarioLogado) : std::nullopt;
    // Set before the calculation: if that throws, the session has the new time but still the
    // earlier limits.
    g.dtServidor = g.DataServidor();
    const exq::ExpedienteDoDia e = exq::CalculaExpediente(horario, burlaLimite, g.dtServidor);
    g.FuncionarioTemHorario = e.FuncionarioTemHorario;
    g.DiaComRegraDefinida = e.DiaComRegraDefinida;
    g.DataHoraInicioExpediente = e.inicio;
    g.DataHoraFimExpediente = e.fim;
}
