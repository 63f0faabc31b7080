/*
 * Gives tests an open order screen on its instalments tab, along with the means to fill and
 * inspect it. Payment methods, boletos and settlements go straight to their tables, while an
 * instalment goes through the two stored procedures that write the invoice and then its link to
 * the order. The keys returned by one helper feed the next: a payment method's key goes into an
 * instalment, and the instalment's key into a boleto or a payment. What is written before the tab
 * is opened is there for it to load; guardadas() reads the tables and not the screen.
 */
#pragma once

// The order of CargaDaOS open on the tab "Parcelas", with payment methods and instalments
// written through the program's own procedures, and readers of what the tab and the tables hold.
#include "contracts/Public.h"
#include "core/Local.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "service_orders/Public.h"
#include "service_orders/screens/ordem/AbaParcelas.h"
#include "tests/registries/AoAbrir.h"
#include "tests/service_orders/ExtrasFixture.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QTimer>
#include <functional>

// The helpers work on os_, the order of the base fixture; parcela() and guardadas() take another
// order's key when it is above zero.
class ParcelasDaOS : public ExtrasDaOS {
protected:
    exq::service_orders::AbaParcelas* aba() { return frm->Parcelas; }

    // A payment method of the order screen.
    int forma(const QString& nome, bool geraNumero = false, bool exigeCPF = false, bool desativada = false)
    {
        // RETURNING hands back the new key in the same statement, so no second query has to find
        // the row.
        return db()
            .scalar(
                QStringLiteral("INSERT INTO tbgFormaPagamento (nmFormaPagamento, flGeraNumeroDocumento, flExigeCPF, "
                               "flExequorio, flDesativado) VALUES (:n, :g, :c, 1, :d) RETURNING idFormaPagamento"),
                {{":n", nome}, {":g", geraNumero ? 1 : 0}, {":c", exigeCPF ? 1 : 0}, {":d", desativada ? 1 : 0}})
            .toInt();
    }
    // One instalment of the order, as the tab stores it: the invoice, then its link.
    int parcela(const QString& referencia, const QDate& vencimento, qint64 centavos, int idFormaPagamento,
                const QVariant& nnDocumento = {}, int idOS = 0)
    {
        exq::db::StoredProc fatura(db(), QStringLiteral("SPIcntFatura"));
        exq::contracts::CamposDaFatura campos;
        campos.cdReferencia = referencia;
        campos.dtVencimento = vencimento;
        // Amounts come in as whole cents, which keeps them exact: 123456 stands for 1234.56.
        campos.vlFatura = QVariant::fromValue(exq::Money::fromCents(centavos));
        campos.flPlano = false;
        campos.idTipoFatura = exq::service_orders::kTipoFaturaOS;
        exq::contracts::preencheFatura(fatura, campos, Local->nmLogin);
        fatura.ExecProc();
        // The key is an output of the procedure, so it can be read only after ExecProc(); the link
        // below needs it.
        const int idFatura = fatura.output(QStringLiteral("idFatura")).toInt();
        exq::db::StoredProc link(db(), QString::fromLatin1(exq::service_orders::kSPIfunFaturaOS));
        // An idOS of zero, the default, means the fixture's own order.
        link.setParam(QStringLiteral("@idFatura"), idFatura)
            .setParam(QStringLiteral("@idOS"), idOS > 0 ? idOS : os_)
            .setParam(QStringLiteral("@idFormaPagamento"), idFormaPagamento)
            .setParam(QStringLiteral("@nnDocumento"), nnDocumento);
        link.ExecProc();
        // The link procedure answers 1 when it succeeds. EXPECT is used because ASSERT returns
        // without a value and cannot stand in a function that returns an int.
        EXPECT_EQ(link.Retorno(), 1);
        return idFatura;
    }
    // A boleto of the invoice in the Bradesco tables, emitted at `emissao`.
    int boleto(int idFatura, const QString& nossoNumero, const QDateTime& emissao)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO braBoleto (idFatura, nnNossoNumero, dtEmissao) VALUES (:f, :n, :e) "
                                   "RETURNING idBoleto"),
                    {{":f", idFatura}, {":n", nossoNumero}, {":e", emissao}})
            .toInt();
    }
    void paga(int idFatura, const QDateTime& quando, qint64 centavos)
    {
        // The amount paid is given apart from the invoice's value, so a test can settle with a
        // different one. The user and branch of the session are recorded as those who settled it.
        db().exec(QStringLiteral("UPDATE cntFatura SET dtPago = :d, vlPago = :v, idPessoaBaixa = :u, "
                                 "idFilialBaixa = :f WHERE idFatura = :id"),
                  {{":d", quando},
                   {":v", QVariant::fromValue(exq::Money::fromCents(centavos))},
                   {":u", Local->idUsuario},
                   {":f", Local->idFilialUsuario},
                   {":id", idFatura}});
    }
    // The order's instalments not removed, "reference=value" by due date.
    QStringList guardadas(int idOS = 0)
    {
        // The reference breaks ties between equal due dates, which gives a fixed order that a test
        // can compare as a whole list.
        QStringList l;
        exq::db::Query q(db(),
                         QStringLiteral("SELECT F.cdReferencia, F.vlFatura FROM funFaturaOS FO JOIN cntFatura F ON "
                                        "F.idFatura = FO.idFatura WHERE FO.idOS = :id AND F.flExcluida = 0 "
                                        "ORDER BY F.dtVencimento, F.cdReferencia"),
                         {{":id", idOS > 0 ? idOS : os_}});
        while (q.next())
            l << q.text(QStringLiteral("cdReferencia")) + QLatin1Char('=') +
                     q.money(QStringLiteral("vlFatura")).toPlainString();
        return l;
    }
    void abreParcelas() { abreNa(&TfrmCadOS::tbsParcelas); }
};
