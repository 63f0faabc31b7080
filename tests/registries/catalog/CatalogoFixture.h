/*
 * Gives the catalog tests a logged-in administrator, rows written straight into the tables and
 * database faults on demand. SetUp has to run first, as it opens the session that the helpers
 * write through and finds the group behind grupoAdmin(). item() and servico() return the key they
 * were given, so they nest inside componente(), whose generated key in turn feeds subComponente().
 * The triggers planted by falhaAoInserir() and falhaAoExcluir() make a dialog's write fail, so
 * that a test can check what is left afterwards with conta() and historico(). NoModal() drives a
 * dialog that blocks its caller.
 */
#pragma once

#include "core/Local.h"
#include "core/services/LoginServices.h"
#include "core/services/PrimeiroAcesso.h"
#include "platform/db/Query.h"
#include "tests/support/DbFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SenhaGuardada.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

// The component catalog's tests start from the real first set-up, logged in as its first
// administrator. Items, plan services and components get keys from different ranges (items
// from 500, services from 800, components from 1), so that a mix-up of keys shows.
class Catalogo : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // A skip inside SessionTest::SetUp returns from that function alone, so it has to be asked
        // for again here before the database is touched.
        if (IsSkipped())
            return;
        exq::test::resetDialogs();
        const exq::PrimeiroAcesso primeiro =
            exq::PreparaPrimeiroAcesso(db(), senha(), exq::test::formaArmazenadaGuardada);
        ASSERT_TRUE(primeiro.criado);
        // Logs in with the same senha() that the set-up was given, and with the login and branch
        // it reported. Local->idUsuario, used below, belongs to this login.
        ASSERT_TRUE(Local->Fazer_Login(primeiro.login, senha(), primeiro.idFilial));
        Local->SelecionaOperacoes();
        grupoAdmin_ = db().scalar(QStringLiteral("SELECT idGrupo FROM segUsuarioGrupo WHERE idPessoa = :p"),
                                  {{":p", Local->idUsuario}})
                          .toInt();
        ASSERT_GT(grupoAdmin_, 0);
        // Item type 1 belongs to the administrator's groups, type 2 to nobody's.
        db().exec(QStringLiteral("INSERT INTO estGrupoTipoItem (idTipoItem, idGrupo) VALUES (1, :g)"),
                  {{":g", grupoAdmin_}});
    }

    static QString senha() { return QStringLiteral("Inicial#2025"); }
    int grupoAdmin() const { return grupoAdmin_; }

    // Prices are in cents: the default 1000 shows as 10,00. The default type 1 is the one the
    // administrator's groups may use.
    int item(int id, const QString& nome, int tipo = 1, qint64 centavos = 1000, bool desativado = false)
    {
        db().exec(QStringLiteral("INSERT INTO estItem (idItem, nmItem, idTipoItem, vlVenda, flDesativado) "
                                 "VALUES (:id, :nm, :t, :v, :d)"),
                  {{":id", id}, {":nm", nome}, {":t", tipo}, {":v", centavos}, {":d", desativado ? 1 : 0}});
        return id;
    }
    // flAdministrativo and flUnico are fixed at 1. The default of 5000 cents shows as 50,00, and
    // some tests compare texts that contain it.
    int servico(int id, const QString& nome, qint64 centavos = 5000, bool ativo = true, bool exequorio = true,
                bool cerimonial = false)
    {
        db().exec(QStringLiteral("INSERT INTO cntServico (idServico, dsServico, vlServico, flAtivo, flExequorio, "
                                 "flAdministrativo, flUnico, flCerimonial) VALUES (:id, :nm, :v, :a, :e, 1, 1, :c)"),
                  {{":id", id},
                   {":nm", nome},
                   {":v", centavos},
                   {":a", ativo ? 1 : 0},
                   {":e", exequorio ? 1 : 0},
                   {":c", cerimonial ? 1 : 0}});
        return id;
    }
    // A component row written straight, with a few of its rules.
    int componente(int idItem, int idServico, bool desativado = false, bool itemOS = true, bool salaVelorio = false)
    {
        // A key of 0 is stored as NULL, so componente(item(...), 0) stands over an item and
        // componente(0, servico(...)) over a service. RETURNING yields the generated idComponente.
        return db()
            .scalar(QStringLiteral("INSERT INTO funComponente (idItem, idServico, flDesativado, flItemOS, "
                                   "flSalaVelorio) VALUES (:i, :s, :d, :o, :sv) RETURNING idComponente"),
                    {{":i", idItem > 0 ? QVariant(idItem) : QVariant()},
                     {":s", idServico > 0 ? QVariant(idServico) : QVariant()},
                     {":d", desativado ? 1 : 0},
                     {":o", itemOS ? 1 : 0},
                     {":sv", salaVelorio ? 1 : 0}})
            .toInt();
    }
    // Without a group the null QVariant is stored as NULL. The result is the key of the link row,
    // not of either component.
    int subComponente(int idComponente, int idSub, int quantidade = 1, QVariant grupo = {}, bool obrigatorio = true)
    {
        return db()
            .scalar(
                QStringLiteral("INSERT INTO funSubComponente (idComponente, idSubComponente, idGrupoComponente, "
                               "flObrigatorio, qtSubComponente) VALUES (:c, :s, :g, :o, :q) "
                               "RETURNING idChaveSubComponente"),
                {{":c", idComponente}, {":s", idSub}, {":g", grupo}, {":o", obrigatorio ? 1 : 0}, {":q", quantidade}})
            .toInt();
    }
    // Reads the first value of a statement as a number: a COUNT, a SUM, a stored amount or the key
    // from RETURNING. A null value converts to 0.
    int conta(const QString& sql, const exq::db::SqlParams& params = {}) { return db().scalar(sql, params).toInt(); }
    // Ordered by key, so last() is the line written most recently, whatever its date.
    QStringList historico(int idComponente)
    {
        QStringList linhas;
        exq::db::Query q(db(),
                         QStringLiteral("SELECT dsHistorico FROM funComponenteHistorico WHERE idComponente = :c "
                                        "ORDER BY idRegistro"),
                         {{":c", idComponente}});
        while (q.next())
            linhas << q.text(QStringLiteral("dsHistorico"));
        return linhas;
    }

    // Makes every insert into `tabela` fail (when `condicao`, over NEW, holds), as a fault of the
    // database would.
    void falhaAoInserir(const QString& tabela, const QString& condicao = QStringLiteral("1 = 1"))
    {
        if (engine() == exq::db::Engine::Postgres) {
            // PostgreSQL needs a function behind the trigger, hence a script of two statements.
            // RETURN NEW lets the other rows through; returning NULL would drop them silently.
            // CREATE FUNCTION has no OR REPLACE here, so a second call fails while fnTesteFalha
            // exists.
            db().execScript(QStringLiteral("CREATE FUNCTION fnTesteFalha() RETURNS trigger LANGUAGE plpgsql AS $$ "
                                           "BEGIN IF %1 THEN RAISE EXCEPTION 'falha de teste'; END IF; RETURN NEW; "
                                           "END $$; CREATE TRIGGER trgTesteFalha BEFORE INSERT OR UPDATE ON %2 "
                                           "FOR EACH ROW EXECUTE FUNCTION fnTesteFalha()")
                                .arg(condicao, tabela));
        } else {
            // ABORT undoes the failing statement but leaves the transaction open with its earlier
            // rows, so undoing a whole run is up to the code under test.
            db().exec(QStringLiteral("CREATE TRIGGER trgTesteFalha BEFORE INSERT ON %1 WHEN %2 "
                                     "BEGIN SELECT RAISE(ABORT, 'falha de teste'); END")
                          .arg(tabela, condicao));
            // A SQLite trigger serves a single event, so updates need their own, under a second
            // name.
            db().exec(QStringLiteral("CREATE TRIGGER trgTesteFalhaU BEFORE UPDATE ON %1 WHEN %2 "
                                     "BEGIN SELECT RAISE(ABORT, 'falha de teste'); END")
                          .arg(tabela, condicao));
        }
    }

    // Makes every delete from `tabela` fail, as a fault of the database would.
    void falhaAoExcluir(const QString& tabela)
    {
        // OR REPLACE allows the fault to be planted on one table after another. The trigger fires
        // per row, so a delete that matches nothing still succeeds.
        if (engine() == exq::db::Engine::Postgres) {
            db().execScript(
                QStringLiteral("CREATE OR REPLACE FUNCTION fnTesteFalhaExclusao() RETURNS trigger LANGUAGE plpgsql "
                               "AS $$ BEGIN RAISE EXCEPTION 'falha de teste'; END $$; "
                               "CREATE TRIGGER trgTesteFalhaExclusao BEFORE DELETE ON %1 "
                               "FOR EACH ROW EXECUTE FUNCTION fnTesteFalhaExclusao()")
                    .arg(tabela));
        } else {
            db().exec(QStringLiteral("CREATE TRIGGER trgTesteFalhaExclusao BEFORE DELETE ON %1 "
                                     "BEGIN SELECT RAISE(ABORT, 'falha de teste'); END")
                          .arg(tabela));
        }
    }
    // Call it before planting the fault on another table: SQLite trigger names are unique in the
    // whole database.
    void liberaExclusao(const QString& tabela)
    {
        db().exec(engine() == exq::db::Engine::Postgres
                      ? QStringLiteral("DROP TRIGGER trgTesteFalhaExclusao ON %1").arg(tabela)
                      : QStringLiteral("DROP TRIGGER trgTesteFalhaExclusao"));
    }

private:
    int grupoAdmin_ = 0;
};

// Runs `passo` on the modal dialog of type T once it shows, while `abre` blocks on it.
template <class T> void NoModal(std::function<void(T*)> passo, std::function<void()> abre)
{
    bool rodou = false;
    // Queued before abre(), because the timer fires inside the event loop that the modal dialog
    // runs. The step has to close the dialog, or abre() does not return.
    QTimer::singleShot(0, [&] {
        auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
        // The cast gives null when no modal dialog is up or it is of another type; the assertion
        // then leaves just this lambda.
        ASSERT_NE(modal, nullptr);
        rodou = true;
        passo(modal);
    });
    abre();
    // Fails the test when no dialog of type T was reached, instead of letting it pass with the
    // step left out.
    EXPECT_TRUE(rodou);
}
