/*
 * Gives tests of order components a signed-in session and helpers that insert rows by SQL and hand
 * back their keys. The keys chain the helpers: a component's key and an order's key go into
 * `linha`, two component keys into `subComponente`, and an order's key into `historico`. The rows
 * live in the test database; the fixture itself keeps only the administrator's group and the
 * counters for the next numbers. The template at the end drives modal windows and has to be called
 * before the step that opens one, since that step blocks until the window closes.
 */
#pragma once

// The order's components from the real first set-up, logged in as its first administrator:
// catalog rows, an order and its lines written straight. Items get keys from 500, plan
// services from 800, so that a mix-up of keys shows.
#include "core/Local.h"
#include "core/services/LoginServices.h"
#include "core/services/PrimeiroAcesso.h"
#include "platform/db/Query.h"
#include "tests/service_orders/OSFixture.h"
#include "tests/support/DbFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SenhaGuardada.h"

#include <QApplication>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

class ComponentesTest : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it is tested again here
        // before the database is used.
        if (IsSkipped())
            return;
        exq::test::resetDialogs();
        const exq::PrimeiroAcesso primeiro =
            exq::PreparaPrimeiroAcesso(db(), QStringLiteral("Inicial#2025"), exq::test::formaArmazenadaGuardada);
        ASSERT_TRUE(primeiro.criado);
        // The login and branch come from the set-up's result, and the password must be the one
        // given to it above.
        ASSERT_TRUE(Local->Fazer_Login(primeiro.login, QStringLiteral("Inicial#2025"), primeiro.idFilial));
        Local->SelecionaOperacoes();
        // This needs the login before it, which supplies `Local->idUsuario`. MIN settles on one
        // group if the user has several; with none it yields NULL, read as 0.
        grupoAdmin_ = db().scalar(QStringLiteral("SELECT MIN(idGrupo) FROM segUsuarioGrupo WHERE idPessoa = :p"),
                                  {{":p", Local->idUsuario}})
                          .toInt();
    }
    int grupoAdmin() const { return grupoAdmin_; }

    // A catalog item and its component (value in centavos).
    int componente(const QString& nome, qint64 centavos, const QString& regras = {})
    {
        // The counter is raised before use, so the first item is 501, then 502.
        const int idItem = ++proximoItem_;
        db().exec(QStringLiteral("INSERT INTO estItem (idItem, nmItem, idTipoItem, vlVenda) VALUES (:id, :nm, 1, :v)"),
                  {{":id", idItem}, {":nm", nome}, {":v", centavos}});
        const int id = db().scalar(QStringLiteral("INSERT INTO funComponente (idItem, flItemOS) VALUES (:i, 1) "
                                                  "RETURNING idComponente"),
                                   {{":i", idItem}})
                           .toInt();
        // `regras` is the text of a SET list, spliced in because column names cannot be bound as
        // parameters. Left empty, the row keeps its column defaults.
        if (!regras.isEmpty())
            db().exec(QStringLiteral("UPDATE funComponente SET %1 WHERE idComponente = :id").arg(regras),
                      {{":id", id}});
        return id;
    }
    // A plan service and a component sold through it.
    int servico(const QString& nome, qint64 centavos)
    {
        // The key returned is the service's (801 first), not a component's: pass it to
        // `componenteDoPlano` to get a key that `linha` accepts.
        const int id = ++proximoServico_;
        db().exec(QStringLiteral("INSERT INTO cntServico (idServico, dsServico, vlServico, flAtivo, flExequorio, "
                                 "flAdministrativo, flUnico) VALUES (:id, :nm, :v, 1, 1, 1, 1)"),
                  {{":id", id}, {":nm", nome}, {":v", centavos}});
        return id;
    }
    // Unlike `componente`, this fills `idServico` and leaves `idItem` and `flItemOS` to their
    // defaults.
    int componenteDoPlano(int idServico, const QString& regras = {})
    {
        const int id = db().scalar(QStringLiteral("INSERT INTO funComponente (idServico) VALUES (:s) "
                                                  "RETURNING idComponente"),
                                   {{":s", idServico}})
                           .toInt();
        if (!regras.isEmpty())
            db().exec(QStringLiteral("UPDATE funComponente SET %1 WHERE idComponente = :id").arg(regras),
                      {{":id", id}});
        return id;
    }
    // The number `cdOS` runs 7001, 7002 and so on; the value returned is the order's key, which
    // the other helpers take as `idOS`.
    int ordem(int status = 1, int idContrato = 0, int idFalecido = 0)
    {
        exq::test::OSRows linhas(db());
        return linhas.ordem({.cdOS = ++proximaOS_,
                             .dtOS = QDateTime(QDate(2026, 12, 1), QTime(10, 0)),
                             .idFalecido = idFalecido,
                             .idContrato = idContrato,
                             .idStatusOS = status});
    }
    // The price is not read from the catalog: an item of 100000 centavos gets a line of 1000
    // unless `centavos` is given. The default `movimento` is a null QVariant, stored as NULL, so
    // the line has no stock movement.
    int linha(int idOS, int idComponente, int quantidade = 1, qint64 centavos = 1000, QVariant movimento = {})
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, "
                                   "idMovimento) VALUES (:os, :c, :q, :v, :m) RETURNING idComponenteOs"),
                    {{":os", idOS}, {":c", idComponente}, {":q", quantidade}, {":v", centavos}, {":m", movimento}})
            .toInt();
    }
    int grupoComponente(const QString& nome, bool unico)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO funGrupoComponente (nmGrupoComponente, flUnico) VALUES (:n, :u) "
                                   "RETURNING idGrupoComponente"),
                    {{":n", nome}, {":u", unico ? 1 : 0}})
            .toInt();
    }
    // Both `idComponente` (the parent) and `idSub` are component keys, not item keys. A null
    // `grupo` leaves the sub-component outside any group.
    void subComponente(int idComponente, int idSub, int quantidade, QVariant grupo = {}, bool obrigatorio = false)
    {
        db().exec(
            QStringLiteral("INSERT INTO funSubComponente (idComponente, idSubComponente, idGrupoComponente, "
                           "flObrigatorio, qtSubComponente) VALUES (:c, :s, :g, :o, :q)"),
            {{":c", idComponente}, {":s", idSub}, {":g", grupo}, {":o", obrigatorio ? 1 : 0}, {":q", quantidade}});
    }
    // Reads one value as an int, be it a count or a column. NULL also comes back as 0, so a test
    // that must tell them apart should count rows.
    int conta(const QString& sql, const exq::db::SqlParams& params = {}) { return db().scalar(sql, params).toInt(); }
    QStringList historico(int idOS)
    {
        QStringList linhas;
        exq::db::Query q(db(),
                         QStringLiteral("SELECT dsHistorico FROM funHistoricoOS WHERE idOs = :os ORDER BY "
                                        "idHistoricoOs"),
                         {{":os", idOS}});
        while (q.next())
            linhas << q.text(QStringLiteral("dsHistorico"));
        return linhas;
    }

private:
    int grupoAdmin_ = 0;
    int proximoItem_ = 500;
    int proximoServico_ = 800;
    int proximaOS_ = 7000;
};

// Runs `acao` on the first modal window of type T that opens.
template <class T> void AoAbrirModal(std::function<void(T*)> acao)
{
    // The timer has no parent and outlives this call; it ticks inside the modal window's own event
    // loop, and the lambda holds its own copy of `acao`.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, acao] {
        auto* janela = qobject_cast<T*>(QApplication::activeModalWidget());
        // With no modal window, or one of another type, the timer simply tries again 5 ms later.
        if (!janela)
            return;
        // Stopped before `acao` runs, because an action that spins an event loop would otherwise
        // let the timer fire again and act twice. The timer is still emitting its signal here,
        // hence `deleteLater` and not `delete`.
        timer->stop();
        timer->deleteLater();
        acao(janela);
    });
    timer->start();
}
