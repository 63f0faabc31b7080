#pragma once

// The agreements of an order written straight, as the save writes them, for the tests of the
// list, the properties and the deletion: the clock pinned, the first administrator signed in, an
// order in debt and a manager; boletos of the Bradesco table with their registration.
#include "core/Local.h"
#include "core/services/MaskedEdit.h"
#include "core/uClasses.h"
#include "platform/db/Query.h"
#include "service_orders/LocalizaOS.h"
#include "service_orders/screens/acordos/ufrmAcordo.h"
#include "service_orders/screens/acordos/ufrmLocalizaOSResgate.h"
#include "tests/registries/AoAbrir.h"
#include "tests/service_orders/AcordoFixture.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"

#include <QTreeWidget>

#include <memory>

inline const QDateTime kAgoraDosAcordos(QDate(2026, 12, 13), QTime(15, 0));

class AcordosDaOS : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        exq::test::resetDialogs();
        admin_ = exq::test::EntraComoPrimeiroAdministrador(db());
        db().pinClock(kAgoraDosAcordos);
        o_ = std::make_unique<OSEmDebito>(db());
        gerente_ = exq::test::OSRows(db()).pessoa(QStringLiteral("GERALDO GERENTE"));
    }

    struct Acordo {
        int id = 0;
        QList<int> faturas; // its own, in reference order
    };

    // An agreement of the order as the save writes it: the order's open invoices `substitui`
    // removed and recorded as replaced, and one type-4 invoice per value, linked to the order and
    // to the agreement, a month apart from 10/01/2027.
    Acordo acordo(int idOS, const QList<qint64>& valores, const QList<int>& substitui = {},
                  const QDateTime& quando = QDateTime(QDate(2026, 12, 1), QTime(9, 0)), QVariant status = 1)
    {
        Acordo a;
        a.id =
            db().scalar(QStringLiteral("INSERT INTO funAcordoOS (idOS, dtAcordo, dsAcordo, idUsuario, "
                                       "idFuncionarioExecutante, idUsuarioGerente, vlDesconto, idStatusAcordo) "
                                       "VALUES (:os, :d, 'Renegociação', :u, NULL, :g, 2550, :s) RETURNING idAcordo"),
                        {{":os", idOS}, {":d", quando}, {":u", admin_}, {":g", gerente_}, {":s", status}})
                .toInt();
        for (int f : substitui) {
            db().exec(QStringLiteral("UPDATE cntFatura SET flExcluida = 1 WHERE idFatura = :f"), {{":f", f}});
            db().exec(QStringLiteral("INSERT INTO funFaturaSubstituidaAcordoOS (idAcordo, idFatura) VALUES (:a, :f)"),
                      {{":a", a.id}, {":f", f}});
        }
        for (int i = 0; i < valores.size(); ++i) {
            const QDate vencimento = QDate(2027, 1, 10).addMonths(i);
            const int f =
                o_->fatura(idOS, QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0')), vencimento, valores[i]);
            db().exec(QStringLiteral("UPDATE cntFatura SET idTipoFatura = 4, idAcordo = :a WHERE idFatura = :f"),
                      {{":a", a.id}, {":f", f}});
            db().exec(QStringLiteral("INSERT INTO funFaturaAcordoOS (idFatura, idAcordo, dtVencimento, vlFaturaAcordo, "
                                     "dsJustificativa) VALUES (:f, :a, :v, :vl, '')"),
                      {{":f", f}, {":a", a.id}, {":v", vencimento}, {":vl", valores[i]}});
            a.faturas << f;
        }
        return a;
    }

    int flExcluida(int idFatura)
    {
        return db()
            .scalar(QStringLiteral("SELECT flExcluida FROM cntFatura WHERE idFatura = :f"), {{":f", idFatura}})
            .toInt();
    }
    int conta(const QString& sql, const exq::db::SqlParams& params = {}) { return db().scalar(sql, params).toInt(); }
    // What the order's live invoices add up to, in centavos.
    qint64 totalVivo(int idOS)
    {
        return db()
            .scalar(QStringLiteral("SELECT COALESCE(SUM(F.vlFatura), 0) FROM funFaturaOS FO JOIN cntFatura F ON "
                                   "F.idFatura = FO.idFatura WHERE FO.idOS = :os AND F.flExcluida = 0"),
                    {{":os", idOS}})
            .toLongLong();
    }
    // A boleto of the Bradesco table for the invoice, with its registration waiting or sent.
    int boleto(int idFatura, bool enviado)
    {
        const int id =
            db().scalar(QStringLiteral("INSERT INTO braBoleto (idFatura, flImpresso, dtEmissao, "
                                       "nnNossoNumero) VALUES (:f, 0, :e, :n) RETURNING idBoleto"),
                        {{":f", idFatura}, {":e", kAgoraDosAcordos}, {":n", QString::number(1000 + idFatura)}})
                .toInt();
        db().exec(QStringLiteral("INSERT INTO braBoletoArquivoRemessa (idBoleto, idArquivoRemessa, cdMovimento, "
                                 "dtMovimento, idUsuarioMovimento) VALUES (:b, :a, '01', :t, 1)"),
                  {{":b", id}, {":a", enviado ? QVariant(5) : QVariant()}, {":t", kAgoraDosAcordos}});
        return id;
    }
    QStringList movimentos(int idBoleto)
    {
        QStringList m;
        exq::db::Query q(db(),
                         QStringLiteral("SELECT cdMovimento FROM braBoletoArquivoRemessa WHERE idBoleto = :b "
                                        "ORDER BY idBoletoArquivoRemessa"),
                         {{QStringLiteral(":b"), idBoleto}});
        while (q.next())
            m << q.text(QStringLiteral("cdMovimento"));
        return m;
    }

    // The list screen on the order of `cdOS`, picked in its search (0: the search cancelled).
    std::unique_ptr<TfrmAcordo> abre(int cdOS)
    {
        AoAbrir<TfrmLocalizaOSResgate> escolhe([cdOS](TfrmLocalizaOSResgate* busca) {
            if (cdOS == 0) {
                busca->BtnCancelarClick();
                return;
            }
            busca->cmbLocalizaPor->setCurrentIndex(static_cast<int>(exq::service_orders::LocalizaOSPor::CodigoOSVenda));
            busca->EdtTextoLocaliza->setTexto(QString::number(cdOS));
            busca->Localiza();
            busca->BtnOKClick();
            if (busca->isVisible())
                busca->BtnCancelarClick();
        });
        auto tela = std::make_unique<TfrmAcordo>();
        tela->show();
        EXPECT_TRUE(escolhe.abriu);
        return tela;
    }
    int cdOS(int idOS)
    {
        return db().scalar(QStringLiteral("SELECT cdOS FROM funOS WHERE idOS = :os"), {{":os", idOS}}).toInt();
    }
    void seleciona(TfrmAcordo& tela, int linha)
    {
        tela.LSV->setCurrentItem(tela.LSV->topLevelItem(linha));
        tela.LSV->topLevelItem(linha)->setSelected(true);
    }

    int admin_ = 0, gerente_ = 0;
    std::unique_ptr<OSEmDebito> o_;
};
