#pragma once

#include "tests/support/DbFixture.h"

#include <QDateTime>
#include <QString>
#include <functional>

class QWidget;

namespace exq::test {

// Rows of the security, branch and payroll tables, for login and rights tests.
struct UsuarioTeste {
    QString login = QStringLiteral("maria");
    QString senha = QStringLiteral("Segredo#2025");
    QString nome = QStringLiteral("MARIA DA SILVA");
    QString cpf = QStringLiteral("12345678901");
    QString dsSenha;       // stored form; empty: derived from `senha`
    bool semSenha = false; // dsSenha NULL
    QDateTime dtInativo;
    QDateTime dtVencimentoSenha;
    bool burla = false;
    QList<int> filiais; // visible branches; the first is stored as the user's
};

class Cadastro {
public:
    explicit Cadastro(db::Connection& c) : c_(c) {}
    int filial(const QString& nome, bool desativada = false);
    int usuario(const UsuarioTeste& u);
    int grupo(const QString& nome, bool exclusao);
    void membro(int idPessoa, int idGrupo);
    void operacao(int idGrupo, qint64 codigo);
    // An employee of the payroll catalog linked to the user, with a position that may demand
    // working hours and an optional schedule.
    int funcionario(int idUsuario, bool exigeHorario, int idHorario);
    int horario(const QString& diaIni, const QString& diaFim, bool todosOsDias);
    int ferias(int idFuncionario, const QDate& fim);
    void parametro(int id, bool valor);

private:
    db::Connection& c_;
};

// Runs `action` on the next modal window of that class that opens (a password window, for instance).
void quandoAbrirModal(const char* className, std::function<void(QWidget*)> action);

} // namespace exq::test
