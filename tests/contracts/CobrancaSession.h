#pragma once

#include "core/Local.h"
#include "platform/db/SqlValue.h"
#include "tests/registries/AoAbrir.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/Usuarios.h"

namespace exq::test {

// A session on the real first set-up: the first administrator, holding every registered
// right, signed in; the recorded dialogs cleared.
class CobrancaSession : public SessionTest {
protected:
    void SetUp() override;

    QVariant valor(const QString& sql, const db::SqlParams& params = {}) { return db().scalar(sql, params); }
    int insere(const QString& sql, const db::SqlParams& params = {}) { return valor(sql, params).toInt(); }

    // A payment method for service orders.
    int forma(const QString& nome, int qtMaximaDeParcelas, bool exigeCPF = false, bool exequorio = true,
              bool desativado = false);
    // A parameter row written straight into the table (the value in the type's column).
    int parametro(const QString& nome, const QString& coluna, const QVariant& valor, const QString& descricao = {},
                  const QVariant& idUsuario = {});

    // Signs in as a second user in no group (nothing granted).
    void entraComoOutroUsuario() { EntraComoOutroUsuario(db(), idFilial_, senhaDoPrimeiroAdministrador()); }
    // Puts the signed-in user in a group that denies the codes.
    void nega(const QList<qint64>& codigos) { NegaOperacoes(db(), codigos); }

    int idFilial_ = 0;
};

} // namespace exq::test
