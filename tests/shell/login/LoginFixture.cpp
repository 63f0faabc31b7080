/*
 * Seeds the rows that a login reads, straight into the tables with SQL, and acts on modal windows
 * that open in the middle of a call. Ids flow from one method to the next: branches come first,
 * since a user lists their ids, then the user, then the memberships, employee and holiday that
 * hang on the returned ids. Cadastro holds just a reference to the connection, so its state is the
 * database itself. The timer helper must be armed before the call that opens the window.
 */
#include "tests/shell/login/LoginFixture.h"

#include "core/services/LoginServices.h"
#include "core/services/Senhas.h"

#include <QApplication>
#include <QTimer>

namespace exq::test {

int Cadastro::filial(const QString& nome, bool desativada)
{
    return c_
        .scalar(QStringLiteral("INSERT INTO tbgFilial (nmFilial, flDesativada) VALUES (:nm, :fl) RETURNING idFilial"),
                {{":nm", nome}, {":fl", desativada ? 1 : 0}})
        .toInt();
}

// The person row yields the id that the other inserts here share, so it has to come first.
int Cadastro::usuario(const UsuarioTeste& u)
{
    const int id =
        c_.scalar(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa) VALUES (:nm) RETURNING idPessoa"), {{":nm", u.nome}})
            .toInt();
    c_.exec(QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa, cdCPF) VALUES (:id, :cpf)"),
            {{":id", id}, {":cpf", u.cpf.isEmpty() ? QVariant() : QVariant(u.cpf)}});
    // Stays null, hence NULL in the column, when semSenha is set. Otherwise a given dsSenha goes
    // in verbatim, which lets a test store an MD5 digest, and an empty one is derived from senha.
    QVariant senha;
    if (!u.semSenha)
        senha = u.dsSenha.isEmpty() ? senhas::Gera(u.senha) : u.dsSenha;
    // Unset dates become NULL. With filiais {5, 7} the user's own branch is 5 and both get
    // visibility rows below; an empty list leaves the branch NULL.
    c_.exec(
        QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, dsSenha, dtInativo, dtVencimentoSenha, idFilial, "
                       "flBurlaLimiteHorarioExpediente) VALUES (:id, :login, :senha, :inativo, :vencimento, "
                       ":filial, :burla)"),
        {{":id", id},
         {":login", u.login},
         {":senha", senha},
         {":inativo", u.dtInativo.isValid() ? QVariant(u.dtInativo) : QVariant()},
         {":vencimento", u.dtVencimentoSenha.isValid() ? QVariant(u.dtVencimentoSenha) : QVariant()},
         {":filial", u.filiais.isEmpty() ? QVariant() : QVariant(u.filiais.first())},
         {":burla", u.burla ? 1 : 0}});
    for (int filial : u.filiais)
        c_.exec(QStringLiteral("INSERT INTO segVisibilidadeFilial (idUsuario, idFilial) VALUES (:u, :f)"),
                {{":u", id}, {":f", filial}});
    return id;
}

int Cadastro::grupo(const QString& nome, bool exclusao)
{
    return c_
        .scalar(QStringLiteral("INSERT INTO segGrupo (nmGrupo, flExclusao) VALUES (:nm, :fl) RETURNING idGrupo"),
                {{":nm", nome}, {":fl", exclusao ? 1 : 0}})
        .toInt();
}

void Cadastro::membro(int idPessoa, int idGrupo)
{
    c_.exec(QStringLiteral("INSERT INTO segUsuarioGrupo (idPessoa, idGrupo) VALUES (:p, :g)"),
            {{":p", idPessoa}, {":g", idGrupo}});
}

void Cadastro::operacao(int idGrupo, qint64 codigo)
{
    // An operation row with this code is reused, so several groups can hold the same operation.
    QVariant id =
        c_.scalar(QStringLiteral("SELECT idOperacao FROM segOperacao WHERE cdOperacao = :cd"), {{":cd", codigo}});
    if (db::isNull(id))
        id = c_.scalar(QStringLiteral("INSERT INTO segOperacao (cdOperacao) VALUES (:cd) RETURNING idOperacao"),
                       {{":cd", codigo}});
    c_.exec(QStringLiteral("INSERT INTO segOperacaoGrupo (idGrupo, idOperacao) VALUES (:g, :o)"),
            {{":g", idGrupo}, {":o", id}});
}

// Each call adds its own position, so the demand for working hours touches this employee alone. An
// idHorario of 0 or less is stored as NULL.
int Cadastro::funcionario(int idUsuario, bool exigeHorario, int idHorario)
{
    const int cargo = c_.scalar(QStringLiteral("INSERT INTO dbFolha.folCargo (nmCargo, flExigeHorarioExpediente) "
                                               "VALUES ('ATENDENTE', :fl) RETURNING idCargo"),
                                {{":fl", exigeHorario ? 1 : 0}})
                          .toInt();
    const int id = c_.scalar(QStringLiteral("INSERT INTO dbFolha.folFuncionario (nmFuncionario, idUsuario, "
                                            "idHorarioDeTrabalho) VALUES ('F', :u, :h) RETURNING idFuncionario"),
                             {{":u", idUsuario}, {":h", idHorario > 0 ? QVariant(idHorario) : QVariant()}})
                       .toInt();
    c_.exec(QStringLiteral("INSERT INTO dbFolha.folCarreira (idFuncionario, idCargo, dtInicioCarreira) "
                           "VALUES (:f, :c, :d)"),
            {{":f", id}, {":c", cargo}, {":d", QDate(2020, 1, 1)}});
    return id;
}

int Cadastro::horario(const QString& diaIni, const QString& diaFim, bool todosOsDias)
{
    QString cols, vals;
    for (const char* dia : {"Domingo", "Segunda", "Terca", "Quarta", "Quinta", "Sexta", "Sabado"}) {
        const QString d = QString::fromLatin1(dia);
        // All three %1 take the day's name, so Segunda gives flSegunda, dsHoraIniSegunda and
        // dsHoraFimSegunda. The values must be appended in the same order.
        cols += QStringLiteral(", fl%1, dsHoraIni%1, dsHoraFim%1").arg(d);
        // Sunday is switched off by its flag alone; its hours are still filled in.
        const bool on = todosOsDias || d != u"Domingo";
        vals += QStringLiteral(", %1, :ini, :fim").arg(on ? 1 : 0);
    }
    return c_
        .scalar(QStringLiteral("INSERT INTO tbgHorarioDeTrabalho (nmHorarioDeTrabalho%1) VALUES ('H'%2) "
                               "RETURNING idHorarioDeTrabalho")
                    .arg(cols, vals),
                {{":ini", diaIni}, {":fim", diaFim}})
        .toInt();
}

int Cadastro::ferias(int idFuncionario, const QDate& fim)
{
    // The start is derived as 30 days before the end, so callers choose just the end date.
    return c_
        .scalar(QStringLiteral("INSERT INTO dbFolha.folFerias (idFuncionario, dtInicioFerias, dtFimFerias) "
                               "VALUES (:f, :ini, :fim) RETURNING idFerias"),
                {{":f", idFuncionario}, {":ini", fim.addDays(-30)}, {":fim", fim}})
        .toInt();
}

void Cadastro::parametro(int id, bool valor)
{
    // An explicit number, as the program reads this parameter by number.
    c_.exec(QStringLiteral("INSERT INTO cntParametro (idParametro, nmParametro, vlBoolean) VALUES (:id, 'P', :v)"),
            {{":id", id}, {":v", valor ? 1 : 0}});
}

// A modal window blocks the code that opened it, so the action has to come from a timer that fires
// inside the window's own event loop.
void quandoAbrirModal(const char* className, std::function<void(QWidget*)> action)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    const QByteArray wanted(className);
    QObject::connect(timer, &QTimer::timeout, [timer, wanted, action = std::move(action)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && wanted == modal->metaObject()->className()) {
            // Stopped before the action runs: the action may open another event loop, where a live
            // timer would fire it a second time.
            timer->stop();
            timer->deleteLater();
            action(modal);
        }
    });
    timer->start();
}

} // namespace exq::test
