/*
 * Provides the base fixture of the sale tests, writing sales and lines through stored procedures
 * so that the rows obey the database's own rules. A test takes a person from linhas(), passes the
 * key to venda(), and passes the sale's key to linhaVenda(). A refused sale fails the test inside
 * venda(), whereas linhaVenda() hands the return code back so that refusals can be tested. The
 * remaining helpers read the tables with plain SQL to check what the procedures left there.
 */
#pragma once

// Sales from the real first set-up, logged in as its first administrator (the order's component
// fixture): persons, branches, catalog components, and sales and lines written through the sale's
// own procedures.
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "sales/Public.h"
#include "tests/service_orders/ComponentesFixture.h"

#include <QDateTime>

class VendaTest : public ComponentesTest {
protected:
    exq::test::OSRows linhas() { return exq::test::OSRows(db()); }

    // A sale recorded by the insert procedure; its key.
    qint64 venda(int idPessoa, const QDateTime& quando = QDateTime(QDate(2026, 3, 5), QTime(0, 0)), int idUsuario = 0,
                 int idFilial = 0, int idOS = 0)
    {
        // Zero stands for "not given": user and branch fall back to those logged in, and the order
        // becomes NULL, which makes a sale without an order.
        exq::db::StoredProc sp(db(), QString::fromLatin1(exq::sales::kSPIfunVenda));
        sp.setParam(QStringLiteral("@dtVenda"), quando)
            .setParam(QStringLiteral("@idOS"), idOS > 0 ? QVariant(idOS) : QVariant())
            .setParam(QStringLiteral("@idUsuarioVende"), idUsuario > 0 ? idUsuario : Local->idUsuario)
            .setParam(QStringLiteral("@idFilialVende"), idFilial > 0 ? idFilial : Local->idFilialUsuario)
            .setParam(QStringLiteral("@dsObservacao"), QVariant())
            .setParam(QStringLiteral("@idPessoa"), idPessoa)
            .setParam(QStringLiteral("@idLogradouroReside"), QVariant())
            .setParam(QStringLiteral("@nnEnderecoReside"), QVariant())
            .setParam(QStringLiteral("@dsComplementoReside"), QVariant())
            .setParam(QStringLiteral("@idContrato"), QVariant())
            .setParam(QStringLiteral("@flVendaUsoFuturo"), false);
        sp.ExecProc();
        // An EXPECT, because ASSERT macros cannot be used in a function that returns a value.
        EXPECT_EQ(sp.Retorno(), 1);
        return sp.output(QStringLiteral("@idVenda")).toLongLong();
    }

    // A line through the insert procedure; its Retorno and key.
    struct Linha {
        // 1 when the line was recorded, -1 when it was refused; id is of use only after a 1.
        int retorno = 0;
        int id = 0;
    };
    // Amounts are in cents. The discount is for the whole line, not per unit: 2 × 10000 with 3000
    // off is worth 17000.
    Linha linhaVenda(qint64 idVenda, int idComponente, int quantidade, qint64 valor, qint64 desconto = 0)
    {
        exq::db::StoredProc sp(db(), QString::fromLatin1(exq::sales::kSPIfunComponenteVenda2));
        sp.setParam(QStringLiteral("@idVenda"), idVenda)
            .setParam(QStringLiteral("@idComponente"), idComponente)
            .setParam(QStringLiteral("@qtComponente"), quantidade)
            .setParam(QStringLiteral("@vlComponente"), valor)
            .setParam(QStringLiteral("@vlDesconto"), desconto)
            .setParam(QStringLiteral("@vlComissao"), QVariant())
            .setParam(QStringLiteral("@idUsuarioVenda"), Local->idUsuario)
            .setParam(QStringLiteral("@idFilialVenda"), Local->idFilialUsuario)
            .setParam(QStringLiteral("@idUsuarioComissiona"), QVariant());
        sp.ExecProc();
        return {sp.Retorno(), sp.output(QStringLiteral("@idComponenteVenda")).toInt()};
    }

    qint64 valor(const QString& sql, const exq::db::SqlParams& params = {})
    {
        return db().scalar(sql, params).toLongLong();
    }
    // Reads the total stored in the sale's header rather than adding up the lines, so a procedure
    // that failed to update it would be noticed.
    qint64 total(qint64 idVenda)
    {
        return valor(QStringLiteral("SELECT vlTotalVenda FROM funVenda WHERE idVenda = :v"), {{":v", idVenda}});
    }
    QStringList historicoVenda(qint64 idVenda)
    {
        QStringList textos;
        exq::db::Query q(db(),
                         QStringLiteral("SELECT dsHistorico FROM funHistoricoVenda WHERE idVenda = :v "
                                        "ORDER BY idHistoricoVenda"),
                         {{":v", idVenda}});
        while (q.next())
            textos << q.text(QStringLiteral("dsHistorico"));
        return textos;
    }
};
