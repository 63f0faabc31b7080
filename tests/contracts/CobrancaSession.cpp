/*
 * Prepares a signed-in session for each test and writes payment-method and parameter rows straight
 * into their tables, returning the new keys. SetUp must run first: it signs in the administrator
 * and keeps that user's branch, which the switch to a second user relies on later.
 */
#include "tests/contracts/CobrancaSession.h"

namespace exq::test {

void CobrancaSession::SetUp()
{
    SessionTest::SetUp();
    if (IsSkipped())
        return;
    resetDialogs();
    EntraComoPrimeiroAdministrador(db());
    // Read after the sign-in, which is what makes the user's branch available.
    idFilial_ = Local->idFilialUsuario;
}

int CobrancaSession::forma(const QString& nome, int qtMaximaDeParcelas, bool exigeCPF, bool exequorio, bool desativado)
{
    return insere(QStringLiteral("INSERT INTO tbgFormaPagamento (nmFormaPagamento, qtMaximaDeParcelas, flExigeCPF, "
                                 "flExequorio, flDesativado) VALUES (:n, :q, :cpf, :exq, :des) "
                                 "RETURNING idFormaPagamento"),
                  {{":n", nome},
                   {":q", qtMaximaDeParcelas},
                   {":cpf", exigeCPF ? 1 : 0},
                   {":exq", exequorio ? 1 : 0},
                   {":des", desativado ? 1 : 0}});
}

// An empty description and an omitted user are stored as null. The values are bound, but a column
// name cannot be, hence its insertion into the text.
int CobrancaSession::parametro(const QString& nome, const QString& coluna, const QVariant& v, const QString& descricao,
                               const QVariant& idUsuario)
{
    // The column name comes from the test itself, never from outside.
    return insere(
        QStringLiteral("INSERT INTO cntParametro (nmParametro, dsParametro, %1, idUsuario) "
                       "VALUES (:n, :d, :v, :u) RETURNING idParametro")
            .arg(coluna),
        {{":n", nome}, {":d", descricao.isEmpty() ? QVariant() : QVariant(descricao)}, {":v", v}, {":u", idUsuario}});
}

} // namespace exq::test
