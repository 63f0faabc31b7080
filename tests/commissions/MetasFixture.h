/*
 * Seeds rows with plain SQL and reads the resulting goals back, so that the tests compare stored
 * data. Ids chain from one helper to the next: a regional's id goes into its branches, a branch's
 * into its orders, an order's into its instalments, and all of them have to exist before gera
 * gathers the month. Amounts per band travel as one array indexed from band 0, the shape that
 * faixas reads and reais builds for the expected side.
 */
#pragma once

// Regionals, branches, orders and their instalments for the debt-recovery goals, on the real
// first set-up, with the server clock pinned.
#include "commissions/MetasInadimplencia.h"
#include "platform/db/Query.h"
#include "tests/support/DbFixture.h"

namespace exq::test {

class MetasTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // The base set-up comes first because db() is used here. The tests expect this very moment
        // as the month's registration time.
        db().pinClock(QDateTime(QDate(2024, 4, 2), QTime(9, 30)));
    }

    static Money R(qint64 centavos) { return Money::fromCents(centavos); }

    int regional(const QString& nome)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES (:n) RETURNING idRegional"),
                    {{QStringLiteral(":n"), nome}})
            .toInt();
    }
    int filial(const QString& nome, int idRegional)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO tbgFilial (nmFilial, idRegional) VALUES (:n, :r) RETURNING idFilial"),
                    {{QStringLiteral(":n"), nome}, {QStringLiteral(":r"), idRegional}})
            .toInt();
    }
    int ordem(int idFilialDestino)
    {
        // Counted per fixture object, so the first order of each test gets 1001 and no two orders
        // of a test share a code.
        ++codigo_;
        return db()
            .scalar(QStringLiteral("INSERT INTO funOS (cdOS, idFilialDestino) VALUES (:c, :f) RETURNING idOS"),
                    {{QStringLiteral(":c"), codigo_}, {QStringLiteral(":f"), idFilialDestino}})
            .toInt();
    }
    struct Fatura {
        QDate vencimento;
        qint64 centavos = 0;
        bool excluida = false;
        bool paga = false;
    };
    // An invoice not yet linked to anything.
    int fatura(const Fatura& f)
    {
        // A paid invoice is stamped 10:00 on its due date; an unpaid one gets a null dtPago.
        return db()
            .scalar(QStringLiteral("INSERT INTO cntFatura (dtVencimento, vlFatura, flExcluida, dtPago, idTipoFatura) "
                                   "VALUES (:v, :vl, :ex, :pg, 4) RETURNING idFatura"),
                    {{QStringLiteral(":v"), f.vencimento},
                     {QStringLiteral(":vl"), f.centavos},
                     {QStringLiteral(":ex"), f.excluida ? 1 : 0},
                     {QStringLiteral(":pg"), f.paga ? QVariant(QDateTime(f.vencimento, QTime(10, 0))) : QVariant()}})
            .toInt();
    }
    // An instalment of the order.
    int parcela(int idOS, const Fatura& f)
    {
        const int id = fatura(f);
        db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS) VALUES (:f, :o)"),
                  {{QStringLiteral(":f"), id}, {QStringLiteral(":o"), idOS}});
        return id;
    }
    int gera(const QDate& mes, const QList<int>& regionais)
    {
        return exq::commissions::GeraCompetencia(db(), mes, Local->idUsuario, regionais);
    }
    int conta(const QString& tabela) { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).toInt(); }
    exq::commissions::ValoresPorFaixa faixas(const QString& tabela, const QString& chave, int id)
    {
        // Table and column names cannot be bound as parameters, so they are put into the text;
        // only the id is bound.
        exq::db::Query q(db(), QStringLiteral("SELECT * FROM %1 WHERE %2 = :k").arg(tabela, chave),
                         {{QStringLiteral(":k"), id}});
        exq::commissions::ValoresPorFaixa v{};
        EXPECT_TRUE(q.next()) << tabela.toStdString() << " " << id;
        for (int f = 0; f < exq::commissions::kFaixasInadimplencia; ++f)
            v[f] = q.money(exq::commissions::colunaDaFaixa(f));
        return v;
    }
    static exq::commissions::ValoresPorFaixa reais(std::initializer_list<qint64> doZeroAoCinco)
    {
        // Bands left out stay at zero: reais({30}) is 30,00 in band 0 and nothing elsewhere. The
        // list may not hold more values than there are bands.
        exq::commissions::ValoresPorFaixa v{};
        int f = 0;
        for (const qint64 r : doZeroAoCinco)
            v[f++] = Money::fromCents(r * 100);
        return v;
    }

private:
    int codigo_ = 1000;
};

} // namespace exq::test
