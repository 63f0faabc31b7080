/*
 * Gives the person-registry tests their common setup and shortcuts. SetUp signs in and clears the
 * recorded dialogs before the test body starts, and the helpers then work on the fixture's own
 * connection, db(). The two insert helpers check the return code themselves and hand back the new
 * key, while executa hands the code back, so that a test can expect a refusal.
 */
#pragma once

#include "core/Local.h"
#include "platform/db/Procedures.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDateTime>

// A new database on either engine, signed in as its first administrator (who holds every
// registered right), with helpers that record persons through their own procedures.
class PessoasFixture : public exq::test::SessionTest {
protected:
    // Procedure parameters by their "@" names.
    using Parametros = QList<QPair<QString, QVariant>>;

    void SetUp() override
    {
        SessionTest::SetUp();
        // A skip raised inside the base SetUp leaves just that function, so it is asked for here
        // before the database is used.
        if (IsSkipped())
            return;
        exq::test::EntraComoPrimeiroAdministrador(db());
        exq::test::resetDialogs();
    }

    QVariant valor(const QString& sql, const exq::db::SqlParams& params = {}) { return db().scalar(sql, params); }
    int conta(const QString& sql, const exq::db::SqlParams& params = {}) { return valor(sql, params).toInt(); }

    // A natural person recorded through the registry's insert procedure.
    int pessoaFisica(const QString& nome, const QVariant& cpf = {}, const Parametros& outros = {})
    {
        exq::db::StoredProc sp(db(), QStringLiteral("SPNItbgPessoaFisica4"));
        sp.setParam(QStringLiteral("@nmPessoa"), nome).setParam(QStringLiteral("@idGenero"), 1);
        sp.setParam(QStringLiteral("@cdCPF"), cpf);
        // Applied after the defaults, so an entry here replaces one of them: {"@idGenero", 2} wins
        // over the 1 set above.
        for (const auto& [nomeParametro, v] : outros)
            sp.setParam(nomeParametro, v);
        sp.ExecProc();
        // EXPECT and not ASSERT: an ASSERT can stand only in a function that returns void, and
        // this one returns the key.
        EXPECT_EQ(sp.Retorno(), 1);
        return sp.output(QStringLiteral("idPessoa")).toInt();
    }
    int pessoaJuridica(const QString& fantasia, const QString& razao, const QVariant& cnpj = {},
                       const QVariant& senha = {})
    {
        exq::db::StoredProc sp(db(), QStringLiteral("SPNItbgPessoaJuridica"));
        sp.setParam(QStringLiteral("@nmPessoa"), fantasia).setParam(QStringLiteral("@nmRazaoSocial"), razao);
        sp.setParam(QStringLiteral("@cdCNPJ"), cnpj).setParam(QStringLiteral("@dsSenha"), senha);
        sp.ExecProc();
        EXPECT_EQ(sp.Retorno(), 1);
        return sp.output(QStringLiteral("idPessoa")).toInt();
    }
    int executa(const QString& procedimento, const Parametros& params)
    {
        exq::db::StoredProc sp(db(), procedimento);
        for (const auto& [nome, v] : params)
            sp.setParam(nome, v);
        sp.ExecProc();
        return sp.Retorno();
    }
    // Meant for INSERT ... RETURNING, whose single returned column is the new key.
    int insere(const QString& sql, const exq::db::SqlParams& params = {}) { return valor(sql, params).toInt(); }
};
