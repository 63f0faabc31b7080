// A sale's instalments in the database: the link procedures, a generation stored in one
// transaction, the boleto of each route with its registration queued, the deletion with the
// boletos' cancellation, and the change of payment form.
#include "contracts/Public.h"
#include "core/services/TextServices.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "sales/BaixaParcelasVenda.h"
#include "tests/sales/ParcelasFixture.h"
#include "tests/support/DuasEstacoes.h"

#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

using exq::Money;
using exq::sales::ParcelaDaVenda;
using exq::sales::RotaBoleto;

namespace {

class ParcelasVenda : public ParcelasTest {
protected:
    // The Part's example: 1.000,00 with 100,00 down and three boleto instalments from 10/01/2025.
    QList<ParcelaDaVenda> plano(qint64 venda, int n = 3, qint64 entrada = 10000, int formaId = 0)
    {
        exq::sales::PedidoDeParcelasVenda p;
        p.vlTotal = Money::fromCents(100000);
        p.vlEntrada = Money::fromCents(entrada);
        p.qtParcelas = n;
        p.idFormaPagamento = formaId ? formaId : boleto;
        p.nmFormaPagamento = formaId == cartao ? QStringLiteral("CARTÃO") : QStringLiteral("BOLETO BANCÁRIO");
        p.idEspecie = especie;
        p.dtVenda = QDate(2025, 2, 20);
        p.dtPrimeiroVencimento = QDate(2025, 1, 10);
        p.cdVenda = valor(QStringLiteral("SELECT cdVenda FROM funVenda WHERE idVenda = :v"), {{":v", venda}});
        p.nnUltimoDocumento = exq::sales::UltimoDocumentoDaVenda(db(), venda);
        return exq::sales::PlanejaParcelasVenda(p);
    }
    QList<int> lanca(qint64 venda, const QList<ParcelaDaVenda>& parcelas)
    {
        return exq::sales::LancaParcelas(db(), venda, parcelas, autor());
    }
    bool gera(RotaBoleto rota, qint64 venda, int idFatura, QString& erro)
    {
        const auto sacado = exq::sales::LeSacadoDaVenda(db(), venda);
        EXPECT_TRUE(sacado.has_value());
        return exq::sales::GeraBoletoDaParcela(db(), rota, *sacado, idFatura, autor(), erro);
    }
    qint64 cdVenda(qint64 venda)
    {
        return valor(QStringLiteral("SELECT cdVenda FROM funVenda WHERE idVenda = :v"), {{":v", venda}});
    }
    // A bare boleto of the invoice at that bank, emitted then (Null: undated), its our-number new.
    int boletoEm(int idBanco, int idFatura, const QVariant& emissao)
    {
        const QString tabela = exq::boleto::bancoBoleto(idBanco)->boleto;
        return static_cast<int>(valor(QStringLiteral("INSERT INTO %1 (idFatura, dtEmissao, nnNossoNumero) "
                                                     "VALUES (:f, :e, :n) RETURNING idBoleto")
                                          .arg(tabela),
                                      {{":f", idFatura}, {":e", emissao}, {":n", QString::number(++nossoNumero)}}));
    }
    static QDateTime em(int dia) { return QDateTime(QDate(2025, 3, dia), QTime(9, 0)); }
    // Each line shows the boleto the view of every bank's latest boleto picks for its invoice, or
    // none when the view has none.
    void confereComAVista(const std::vector<exq::sales::LinhaParcelaVenda>& linhas)
    {
        for (const exq::sales::LinhaParcelaVenda& l : linhas) {
            SCOPED_TRACE(l.idFatura);
            exq::db::Query v(db(),
                             QStringLiteral("SELECT idBoleto, idBancoBoleto, BancoBoleto, nnNossoNumero "
                                            "FROM vwUltimoBoletoUnificado WHERE idFatura = :f"),
                             {{":f", l.idFatura}});
            if (!v.next()) {
                EXPECT_FALSE(l.TemBoleto());
                EXPECT_EQ(l.idBancoBoleto, 0);
                EXPECT_TRUE(l.BancoBoleto.isEmpty());
                EXPECT_TRUE(l.nnNossoNumero.isEmpty());
                continue;
            }
            EXPECT_EQ(v.integer(QStringLiteral("idBoleto")), l.idBoleto);
            EXPECT_EQ(v.integer(QStringLiteral("idBancoBoleto")), l.idBancoBoleto);
            EXPECT_EQ(v.text(QStringLiteral("BancoBoleto")).trimmed(), l.BancoBoleto);
            EXPECT_EQ(v.text(QStringLiteral("nnNossoNumero")).trimmed(), l.nnNossoNumero);
        }
    }
    int nossoNumero = 0;
};

TEST_P(ParcelasVenda, LinkProceduresRefuseWhatIsNotThereAndKeepLongDocumentNumbers)
{
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM cntTipoFatura WHERE idTipoFatura = 7")), 1);
    const int fatura = db().scalar(QStringLiteral("INSERT INTO cntFatura (vlFatura, idTipoFatura) VALUES (100, 7) "
                                                  "RETURNING idFatura"))
                           .toInt();
    const auto liga = [&](const QVariant& f, const QVariant& v, const QVariant& doc) {
        exq::db::StoredProc sp(db(), QString::fromLatin1(exq::sales::kSPIfunFaturaVenda));
        sp.setParam(QStringLiteral("@idFatura"), f)
            .setParam(QStringLiteral("@idVenda"), v)
            .setParam(QStringLiteral("@idFormaPagamento"), boleto)
            .setParam(QStringLiteral("@nnDocumento"), doc);
        sp.ExecProc();
        return sp.Retorno();
    };
    EXPECT_EQ(liga(fatura + 1000, idVenda, QVariant()), -1);
    EXPECT_EQ(liga(fatura, idVenda + 1000, QVariant()), -1);
    EXPECT_THROW(liga(fatura, idVenda, QStringLiteral("12a")), exq::db::DbError);
    EXPECT_EQ(liga(fatura, idVenda, QStringLiteral("98765432101")), 1);
    EXPECT_EQ(liga(fatura, idVenda, QStringLiteral("1")), -1) << "one link per invoice";
    EXPECT_EQ(valor(QStringLiteral("SELECT nnDocumento FROM funFaturaVenda WHERE idFatura = :f"), {{":f", fatura}}),
              98765432101LL);
    EXPECT_EQ(exq::sales::UltimoDocumentoDaVenda(db(), idVenda), 98765432101LL);

    exq::db::StoredProc altera(db(), QString::fromLatin1(exq::sales::kSPUfunFaturaVendaFormaPagamento));
    altera.setParam(QStringLiteral("@idFaturaVenda"), 999999).setParam(QStringLiteral("@idFormaPagamento"), cartao);
    altera.ExecProc();
    EXPECT_EQ(altera.Retorno(), -1);
    // A live instalment keeps its link: the database refuses to delete it until the invoice goes.
    exq::db::StoredProc exclui(db(), QString::fromLatin1(exq::sales::kSPDfunFaturaVendaPorFatura));
    exclui.setParam(QStringLiteral("@idFatura"), fatura);
    EXPECT_THROW(exclui.ExecProc(), exq::db::DbError);
    db().exec(QStringLiteral("UPDATE cntFatura SET flExcluida = 1 WHERE idFatura = :f"), {{":f", fatura}});
    exclui.ExecProc();
    EXPECT_EQ(exclui.Retorno(), 1);
    exclui.ExecProc();
    EXPECT_EQ(exclui.Retorno(), -1);
}

TEST_P(ParcelasVenda, AGenerationStoresItsInstalmentsAndHistoryThenEachBoletoIsRegistered)
{
    const QList<int> faturas = lanca(idVenda, plano(idVenda));
    ASSERT_EQ(faturas.size(), 4);
    const qint64 c = cdVenda(idVenda);
    using G = Guardada;
    EXPECT_EQ(guardadas(idVenda), (QList<G>{{"001", QDate(2025, 2, 20), 10000, especie, 0, 7, 0},
                                            {"002", QDate(2025, 1, 10), 30000, boleto, c * 1000 + 1, 7, 0},
                                            {"003", QDate(2025, 2, 10), 30000, boleto, c * 1000 + 2, 7, 0},
                                            {"004", QDate(2025, 3, 10), 30000, boleto, c * 1000 + 3, 7, 0}}));
    const QString linha = exq::sales::kHistoricoGeracao + QString::number(idVenda);
    EXPECT_EQ(historicoVenda(idVenda), (QStringList{linha, linha, linha})) << "the down payment has no line";

    for (int i = 1; i < faturas.size(); ++i) {
        QString erro;
        EXPECT_TRUE(gera(RotaBoleto::Geracao, idVenda, faturas[i], erro)) << erro.toStdString();
    }
    EXPECT_EQ(guardadas(idVenda)[1].idBancoBoleto, kBradesco);
    EXPECT_EQ(guardadas(idVenda)[3].idBancoBoleto, kBradesco);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM braBoleto")), 3);
    EXPECT_EQ(movimentos(QStringLiteral("braBoleto")), (QStringList{"01", "01", "01"}));
    // The payer is the sale's client at the sale's address.
    exq::db::Query b(db(),
                     QStringLiteral("SELECT nmSacado, cdCPFSacado, nmEnderecoSacado, vlDocumento FROM braBoleto "
                                    "WHERE idFatura = :f"),
                     {{":f", faturas[1]}});
    ASSERT_TRUE(b.next());
    EXPECT_EQ(b.text(QStringLiteral("nmSacado")).trimmed(), QStringLiteral("Maria da Silva"));
    EXPECT_EQ(exq::text::RetornaNumeros(b.text(QStringLiteral("cdCPFSacado"))), QStringLiteral("52998224725"));
    EXPECT_TRUE(b.text(QStringLiteral("nmEnderecoSacado")).contains(QStringLiteral("Paulista")));
    EXPECT_EQ(b.money(QStringLiteral("vlDocumento")), Money::fromCents(30000));
}

// Each instalment of a generation leaves its invoice's audit copy as written and, the down payment
// aside, a history line of its author, all at the server's time.
TEST_P(ParcelasVenda, AGenerationLeavesEachInvoicesAuditCopyAndTheAuthorsHistoryLines)
{
    const QList<int> faturas = lanca(idVenda, plano(idVenda));
    ASSERT_EQ(faturas.size(), 4);
    for (const int f : faturas) {
        SCOPED_TRACE(f);
        exq::db::Query b(db(),
                         QStringLiteral("SELECT B.cdOperacao, B.dtSeguranca, B.nmUsuarioSeguranca, B.cdReferencia, "
                                        "B.dtVencimento, B.vlFatura, B.idTipoFatura, B.flPlano, B.flExcluida, "
                                        "F.cdReferencia AS cdFatura, F.dtVencimento AS dtFatura, F.vlFatura AS "
                                        "vlDaFatura, F.nmLoginInclusao, F.dtInclusao FROM cntFaturaBAK B "
                                        "JOIN cntFatura F ON F.idFatura = B.idFatura WHERE B.idFatura = :f"),
                         {{":f", f}});
        ASSERT_TRUE(b.next());
        EXPECT_EQ(b.text(QStringLiteral("cdOperacao")), QStringLiteral("I"));
        EXPECT_EQ(b.dateTime(QStringLiteral("dtSeguranca")), kAgora);
        EXPECT_EQ(b.text(QStringLiteral("nmUsuarioSeguranca")).trimmed(), Local->nmLogin);
        EXPECT_EQ(b.text(QStringLiteral("cdReferencia")), b.text(QStringLiteral("cdFatura")));
        EXPECT_EQ(b.date(QStringLiteral("dtVencimento")), b.date(QStringLiteral("dtFatura")));
        EXPECT_EQ(b.money(QStringLiteral("vlFatura")), b.money(QStringLiteral("vlDaFatura")));
        EXPECT_EQ(b.integer(QStringLiteral("idTipoFatura")), exq::sales::kTipoFaturaVenda);
        EXPECT_EQ(b.integer(QStringLiteral("flPlano")), 0);
        EXPECT_EQ(b.integer(QStringLiteral("flExcluida")), 0);
        EXPECT_EQ(b.text(QStringLiteral("nmLoginInclusao")).trimmed(), Local->nmLogin);
        EXPECT_EQ(b.dateTime(QStringLiteral("dtInclusao")), kAgora);
        EXPECT_FALSE(b.next()) << "one copy an invoice";
    }
    exq::db::Query h(db(), QStringLiteral("SELECT idUsuario, dtHistorico FROM funHistoricoVenda WHERE idVenda = :v"),
                     {{":v", idVenda}});
    int linhas = 0;
    while (h.next()) {
        ++linhas;
        EXPECT_EQ(h.integer(QStringLiteral("idUsuario")), Local->idUsuario);
        EXPECT_EQ(h.dateTime(QStringLiteral("dtHistorico")), kAgora);
    }
    EXPECT_EQ(linhas, 3);
}

// An instalment of a sale that is not there is refused once its invoice is written: nothing of it
// stays, in a generation or alone outside any transaction of the caller's. One alone on the sale
// gets its invoice, copy and link, and no history line.
TEST_P(ParcelasVenda, AnInstalmentOfASaleNotThereLeavesNothing)
{
    const qint64 ausente = idVenda + 1000;
    const QList<ParcelaDaVenda> parcelas = plano(idVenda);
    EXPECT_THROW(lanca(ausente, parcelas), exq::db::DbError);
    EXPECT_THROW(exq::sales::InsereParcela(db(), ausente, parcelas[1], Local->nmLogin), exq::db::DbError);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM cntFatura WHERE idTipoFatura = 7")), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM cntFaturaBAK WHERE idTipoFatura = 7")), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM funFaturaVenda")), 0);
    EXPECT_TRUE(historicoVenda(ausente).isEmpty());

    const int f = exq::sales::InsereParcela(db(), idVenda, parcelas[1], Local->nmLogin);
    EXPECT_EQ(guardadas(idVenda),
              (QList<Guardada>{{"002", QDate(2025, 1, 10), 30000, boleto, cdVenda(idVenda) * 1000 + 1, 7, 0}}));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM cntFaturaBAK WHERE idFatura = :f"), {{":f", f}}), 1);
    EXPECT_TRUE(historicoVenda(idVenda).isEmpty());
}

// "Gerar Parcelas" hands its boleto instalments over together: each gets the boleto of its own
// invoice, the down payment none; without a bank at the user's branch every one of them is
// listed with the reason.
TEST_P(ParcelasVenda, AGenerationsBoletosGoTogetherAndEachFailureIsListed)
{
    const auto boletosDe = [this](const QList<ParcelaDaVenda>& parcelas, const QList<int>& faturas, qint64 venda) {
        const auto sacado = exq::sales::LeSacadoDaVenda(db(), venda);
        EXPECT_TRUE(sacado.has_value());
        return exq::sales::GeraBoletosDasParcelas(db(), RotaBoleto::Geracao, *sacado, parcelas, faturas, autor());
    };
    const QList<ParcelaDaVenda> parcelas = plano(idVenda);
    const QList<int> faturas = lanca(idVenda, parcelas);
    ASSERT_EQ(faturas.size(), 4);
    EXPECT_TRUE(boletosDe(parcelas, faturas, idVenda).isEmpty());
    for (int i = 0; i < faturas.size(); ++i) {
        SCOPED_TRACE(i);
        exq::db::Query b(db(),
                         QStringLiteral("SELECT B.vlDocumento, B.dtVencimento, B.nnEnderecoSacado, F.vlFatura, "
                                        "F.dtVencimento AS dtFatura FROM braBoleto B "
                                        "JOIN cntFatura F ON F.idFatura = B.idFatura WHERE B.idFatura = :f"),
                         {{":f", faturas[i]}});
        ASSERT_EQ(b.next(), parcelas[i].flBoleto);
        if (!parcelas[i].flBoleto)
            continue;
        EXPECT_EQ(b.money(QStringLiteral("vlDocumento")), b.money(QStringLiteral("vlFatura")));
        EXPECT_EQ(b.date(QStringLiteral("dtVencimento")), b.date(QStringLiteral("dtFatura")));
        EXPECT_EQ(b.text(QStringLiteral("nnEnderecoSacado")).trimmed(), QStringLiteral("45"));
        EXPECT_FALSE(b.next());
    }
    EXPECT_EQ(movimentos(QStringLiteral("braBoleto")), (QStringList{"01", "01", "01"}));

    bancoDaFilial(Local->idFilialUsuario, QVariant());
    const qint64 semBanco = vendaCom(Local->idFilialUsuario, 100000);
    const QList<ParcelaDaVenda> outras = plano(semBanco);
    const QList<int> outrasFaturas = lanca(semBanco, outras);
    QList<int> falharam;
    for (const exq::sales::FalhaDoBoleto& f : boletosDe(outras, outrasFaturas, semBanco)) {
        falharam << f.idFatura;
        EXPECT_TRUE(f.Erro.contains(QStringLiteral("não tem banco de boletos"))) << f.Erro.toStdString();
    }
    EXPECT_EQ(falharam, outrasFaturas.mid(1));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM braBoleto")), 3);
}

TEST_P(ParcelasVenda, AFailureInTheMiddleOfAGenerationLeavesNothingOfIt)
{
    QList<ParcelaDaVenda> parcelas = plano(idVenda);
    parcelas[2].nnDocumento = -1; // refused by the link procedure
    EXPECT_THROW(lanca(idVenda, parcelas), exq::db::DbError);
    EXPECT_TRUE(guardadas(idVenda).isEmpty());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM cntFatura WHERE idTipoFatura = 7")), 0);
    EXPECT_TRUE(historicoVenda(idVenda).isEmpty());
}

TEST_P(ParcelasVenda, EachRouteReachesItsGenerator)
{
    exq::test::OSRows r = linhas();
    const int outra = r.filial(QStringLiteral("Filial Cemitério"));
    const struct {
        const char* caso;
        RotaBoleto rota;
        QVariant bancoDoUsuario; // the user's registered branch, which is also the session's
        bool contaNaFilialDaVenda;
        int tipoDaConta;
        bool homologada;
        int banco;          // the boleto's bank id, 0: none
        const char* tabela; // where the boleto is
        const char* erro;   // what the failure says (contains)
    } casos[] = {
        {"generation, Bradesco", RotaBoleto::Geracao, kBradesco, true, 7, true, kBradesco, "braBoleto", ""},
        {"generation, cemetery of sales", RotaBoleto::Geracao, kCemiterio, false, 7, true, kCemiterio,
         "sanBoletoCemiterio", ""},
        {"generation, no bank", RotaBoleto::Geracao, QVariant(), false, 7, true, 0, "", "não tem banco de boletos"},
        {"inclusion, the sale branch's account", RotaBoleto::Inclusao, kBradesco, true, 7, true, kCemiterio,
         "sanBoletoCemiterio", ""},
        {"inclusion, an agreement's account", RotaBoleto::Inclusao, kBradesco, true, 4, true, kBradesco, "braBoleto",
         ""},
        {"inclusion, an account not approved", RotaBoleto::Inclusao, kBradesco, true, 7, false, kBradesco, "braBoleto",
         ""},
        {"inclusion, session branch at the cemetery", RotaBoleto::Inclusao, kCemiterio, false, 7, true, kCemiterio,
         "sanBoletoCemiterio", ""},
        {"inclusion, no bank", RotaBoleto::Inclusao, QVariant(), false, 7, true, 0, "", "não tem banco de boletos"},
        {"a bank the dispatch does not know", RotaBoleto::Geracao, 99, false, 7, true, 0, "",
         "não emite boletos por este programa"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        db().exec(QStringLiteral("DELETE FROM finContaBancariaFilial"));
        bancoDaFilial(Local->idFilialUsuario, c.bancoDoUsuario);
        const qint64 venda = vendaCom(outra, 5000);
        if (c.contaNaFilialDaVenda)
            contaDaFilial(outra, c.tipoDaConta, c.homologada);
        const QList<int> faturas = lanca(venda, plano(venda, 1, 0));
        QString erro;
        const bool gerou = gera(c.rota, venda, faturas[0], erro);
        EXPECT_EQ(gerou, c.banco != 0) << erro.toStdString();
        EXPECT_TRUE(erro.contains(QString::fromUtf8(c.erro))) << erro.toStdString();
        EXPECT_EQ(guardadas(venda)[0].idBancoBoleto, c.banco);
        if (c.banco != 0) {
            EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE idFatura = :f").arg(QLatin1String(c.tabela)),
                            {{":f", faturas[0]}}),
                      1);
        }
    }
}

TEST_P(ParcelasVenda, ItauGoesThroughTheDispatchWithTheAdministrativePrefix)
{
    bancoDaFilial(Local->idFilialUsuario, kItau);
    db().exec(QStringLiteral("UPDATE cntParametro SET vlBoolean = 0 WHERE idParametro = 9054"));
    const QList<int> faturas = lanca(idVenda, plano(idVenda, 1, 0));
    QString erro;
    // Without the Itaú beneficiary the dispatch's generator refuses, naming its own settings.
    EXPECT_FALSE(gera(RotaBoleto::Inclusao, idVenda, faturas[0], erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("BOLETO ADM ITAU"))) << erro.toStdString();
    EXPECT_EQ(guardadas(idVenda)[0].idBancoBoleto, 0);
}

// The list seeks each instalment's latest boleto only at the banks the sale's boletos are at: with
// boletos at two banks (and another sale's at a third), each line shows the latest emission of its
// own invoice whichever bank it is at; on a tie the higher bank; an undated boleto comes last.
TEST_P(ParcelasVenda, TheListShowsEachInstalmentsLatestBoletoWhicheverBankItIsAt)
{
    const QList<int> faturas = lanca(idVenda, plano(idVenda, 4, 0));
    ASSERT_EQ(faturas.size(), 4);
    const qint64 outraVenda = vendaCom(Local->idFilialUsuario, 5000);
    const QList<int> daOutra = lanca(outraVenda, plano(outraVenda, 1, 0));
    const int novoBradesco = boletoEm(kBradesco, faturas[0], em(5));
    boletoEm(kCemiterio, faturas[0], em(4));
    boletoEm(kBradesco, faturas[1], em(4));
    const int novoCemiterio = boletoEm(kCemiterio, faturas[1], em(5));
    boletoEm(kBradesco, faturas[2], em(6));
    const int empate = boletoEm(kCemiterio, faturas[2], em(6));
    boletoEm(kBradesco, faturas[3], QVariant());
    const int datado = boletoEm(kCemiterio, faturas[3], em(1));
    boletoEm(kItau, daOutra[0], em(9));

    EXPECT_EQ(exq::sales::BancosDosBoletosDaVenda(db(), idVenda), (QList<int>{kBradesco, kCemiterio}));
    EXPECT_EQ(exq::sales::BancosDosBoletosDaVenda(db(), outraVenda), (QList<int>{kItau}));
    const std::vector<exq::sales::LinhaParcelaVenda> linhas = exq::sales::LeParcelasDaVenda(db(), idVenda);
    QList<QList<qlonglong>> lidas;
    QStringList nomes;
    for (const exq::sales::LinhaParcelaVenda& l : linhas) {
        lidas.append({l.idFatura, l.idBancoBoleto, l.idBoleto});
        nomes << l.BancoBoleto;
    }
    EXPECT_EQ(lidas, (QList<QList<qlonglong>>{{faturas[0], kBradesco, novoBradesco},
                                              {faturas[1], kCemiterio, novoCemiterio},
                                              {faturas[2], kCemiterio, empate},
                                              {faturas[3], kCemiterio, datado}}));
    EXPECT_EQ(nomes.size(), 4);
    EXPECT_EQ(nomes.value(0), QStringLiteral("BRADESCO"));
    EXPECT_NE(nomes.value(1), QStringLiteral("BRADESCO"));
    EXPECT_EQ(nomes.value(1), nomes.value(2));
    // The same picks as the view of every bank's latest boleto, our-numbers included.
    confereComAVista(linhas);
    // Without boletos the lines come without one; told banks that hold none, too.
    const qint64 semBoletos = vendaCom(Local->idFilialUsuario, 5000);
    lanca(semBoletos, plano(semBoletos, 2, 0));
    EXPECT_TRUE(exq::sales::BancosDosBoletosDaVenda(db(), semBoletos).isEmpty());
    for (const QList<int>& bancos : {QList<int>{}, QList<int>{kItau, 99}}) {
        const std::vector<exq::sales::LinhaParcelaVenda> vazias =
            exq::sales::LeParcelasDaVenda(db(), semBoletos, bancos);
        ASSERT_EQ(vazias.size(), 2u);
        for (const exq::sales::LinhaParcelaVenda& l : vazias) {
            EXPECT_FALSE(l.TemBoleto());
            EXPECT_EQ(l.idBancoBoleto, 0);
            EXPECT_TRUE(l.BancoBoleto.isEmpty());
        }
    }
}

// A sale whose boletos all lie at one bank (the usual one) gets each line's latest boleto picked
// from that bank's table alone: the latest emission, on a tie the higher key, an undated one
// after a dated one, and a line without boleto beside them; the due-date order stays. Without any
// boleto, the lines alone.
TEST_P(ParcelasVenda, TheListOfASaleWithItsBoletosAtOneBankPicksTheViewsBoletos)
{
    const QList<int> faturas = lanca(idVenda, plano(idVenda, 4, 0));
    ASSERT_EQ(faturas.size(), 4);
    boletoEm(kBradesco, faturas[0], em(4));
    const int ultimo = boletoEm(kBradesco, faturas[0], em(5));
    boletoEm(kBradesco, faturas[0], em(3));
    boletoEm(kBradesco, faturas[1], em(6));
    const int empate = boletoEm(kBradesco, faturas[1], em(6));
    const int datado = boletoEm(kBradesco, faturas[2], em(1));
    boletoEm(kBradesco, faturas[2], QVariant());
    // Another sale's boleto at a second bank stays out of this sale's banks.
    const qint64 outraVenda = vendaCom(Local->idFilialUsuario, 5000);
    boletoEm(kCemiterio, lanca(outraVenda, plano(outraVenda, 1, 0))[0], em(9));

    ASSERT_EQ(exq::sales::BancosDosBoletosDaVenda(db(), idVenda), (QList<int>{kBradesco}));
    const std::vector<exq::sales::LinhaParcelaVenda> linhas = exq::sales::LeParcelasDaVenda(db(), idVenda);
    QList<QList<qlonglong>> lidas;
    for (const exq::sales::LinhaParcelaVenda& l : linhas)
        lidas.append({l.idFatura, l.idBancoBoleto, l.idBoleto});
    EXPECT_EQ(lidas, (QList<QList<qlonglong>>{{faturas[0], kBradesco, ultimo},
                                              {faturas[1], kBradesco, empate},
                                              {faturas[2], kBradesco, datado},
                                              {faturas[3], 0, 0}}));
    confereComAVista(linhas);
    // Told of that one bank with an id that has no boleto tables, the same lines.
    std::vector<exq::sales::LinhaParcelaVenda> comOutro = exq::sales::LeParcelasDaVenda(db(), idVenda, {99, kBradesco});
    ASSERT_EQ(comOutro.size(), linhas.size());
    for (std::size_t i = 0; i < linhas.size(); ++i)
        EXPECT_EQ(comOutro[i].idBoleto, linhas[i].idBoleto);

    // A sale without boletos, asked the usual way: its lines in due-date order, none with a boleto.
    const qint64 semBoletos = vendaCom(Local->idFilialUsuario, 5000);
    const QList<int> suas = lanca(semBoletos, plano(semBoletos, 3, 0));
    const std::vector<exq::sales::LinhaParcelaVenda> vazias = exq::sales::LeParcelasDaVenda(db(), semBoletos);
    QList<qlonglong> ordem;
    for (const exq::sales::LinhaParcelaVenda& l : vazias)
        ordem << l.idFatura;
    EXPECT_EQ(ordem, (QList<qlonglong>{suas[0], suas[1], suas[2]}));
    confereComAVista(vazias);
}

// Read without its banks, a list is first read over the bank of the sale listed before, and that
// one statement tells whether another bank may hold a boleto of the sale. Whichever sale came
// before, each list gives the very lines of the list over the sale's own banks: sales with their
// boletos at Bradesco, at the cemetery bank, at both, without any, and one whose two instalments
// enclose another sale's invoice with a boleto at Itaú.
TEST_P(ParcelasVenda, AListReadOverThePreviousSalesBankIsTheListOverItsOwnBanks)
{
    const auto venda = [&](int parcelas) {
        const qint64 v = vendaCom(Local->idFilialUsuario, 5000);
        return std::pair{v, lanca(v, plano(v, parcelas, 0))};
    };
    const auto [bradesco, deBradesco] = venda(3);
    boletoEm(kBradesco, deBradesco[0], em(4));
    boletoEm(kBradesco, deBradesco[2], em(5));
    const auto [cemiterio, doCemiterio] = venda(2);
    boletoEm(kCemiterio, doCemiterio[1], em(3));
    const auto [ambos, deAmbos] = venda(2);
    boletoEm(kBradesco, deAmbos[0], em(2));
    boletoEm(kCemiterio, deAmbos[0], em(6));
    boletoEm(kCemiterio, deAmbos[1], em(2));
    const qint64 nenhum = venda(2).first;
    const qint64 cercada = vendaCom(Local->idFilialUsuario, 5000);
    const QList<ParcelaDaVenda> suas = plano(cercada, 2, 0);
    exq::sales::InsereParcela(db(), cercada, suas[0], autor().nmLogin);
    const auto [noMeio, doMeio] = venda(1);
    boletoEm(kItau, doMeio[0], em(7));
    boletoEm(kBradesco, exq::sales::InsereParcela(db(), cercada, suas[1], autor().nmLogin), em(8));
    // Deleted boletos leave their banks' pairs: a sale whose one boleto went (its bank's list
    // without boletos), and one whose boleto at a second bank went.
    const auto apaga = [&](int idBanco, int idBoleto) {
        db().exec(QStringLiteral("DELETE FROM %1 WHERE idBoleto = :b").arg(exq::boleto::bancoBoleto(idBanco)->boleto),
                  {{":b", idBoleto}});
    };
    const auto [apagada, daApagada] = venda(2);
    apaga(kBradesco, boletoEm(kBradesco, daApagada[1], em(3)));
    const auto [meioApagada, daMeioApagada] = venda(2);
    boletoEm(kBradesco, daMeioApagada[0], em(3));
    apaga(kCemiterio, boletoEm(kCemiterio, daMeioApagada[1], em(4)));
    // The banks the sale's boletos are at now, each bank's table asked.
    const auto bancosExatos = [&](qint64 v) {
        QList<int> r;
        exq::db::Query q(
            db(),
            exq::boleto::SqlBancosDasFaturas(
                QStringLiteral("SELECT FV.idFatura FROM funFaturaVenda FV WHERE FV.idVenda = :v"), db().engine()),
            {{":v", v}});
        while (q.next())
            r << static_cast<int>(q.integer(QStringLiteral("idBanco")));
        return r;
    };
    EXPECT_TRUE(bancosExatos(apagada).isEmpty());
    EXPECT_EQ(exq::sales::BancosDosBoletosDaVenda(db(), apagada), QList<int>{kBradesco});
    EXPECT_EQ(bancosExatos(meioApagada), QList<int>{kBradesco});
    EXPECT_EQ(exq::sales::BancosDosBoletosDaVenda(db(), meioApagada), (QList<int>{kBradesco, kCemiterio}));

    const auto linhas = [](const std::vector<exq::sales::LinhaParcelaVenda>& lidas) {
        QStringList r;
        for (const exq::sales::LinhaParcelaVenda& l : lidas)
            r << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                     .arg(l.idFunFaturaVenda)
                     .arg(l.idFatura)
                     .arg(l.cdReferencia)
                     .arg(l.idBoleto)
                     .arg(l.idBancoBoleto)
                     .arg(l.nnNossoNumero, l.BancoBoleto);
        return r;
    };
    const QList<qint64> vendas{bradesco, cemiterio, ambos, nenhum, cercada, noMeio, apagada, meioApagada};
    for (const qint64 antes : vendas) {
        for (const qint64 v : vendas) {
            SCOPED_TRACE(QStringLiteral("%1 after %2").arg(v).arg(antes).toStdString());
            exq::sales::LeParcelasDaVenda(db(), antes);
            QString sql;
            const std::vector<exq::sales::LinhaParcelaVenda> lidas = exq::sales::LeParcelasDaVenda(db(), v, &sql);
            const std::vector<exq::sales::LinhaParcelaVenda> pelosBancos =
                exq::sales::LeParcelasDaVenda(db(), v, bancosExatos(v));
            EXPECT_FALSE(lidas.empty());
            EXPECT_EQ(linhas(lidas), linhas(pelosBancos));
            EXPECT_EQ(linhas(exq::sales::LeParcelasDaVenda(db(), v, exq::sales::BancosDosBoletosDaVenda(db(), v))),
                      linhas(pelosBancos));
            confereComAVista(lidas);
            EXPECT_FALSE(sql.isEmpty());
        }
    }
    // Over the bank found last, one statement: that bank's list on a condition of its own; another
    // bank's boleto in the range, the banks first.
    const QString umBanco = exq::sales::SqlParcelasDaVenda({kBradesco});
    const qsizetype ordem = umBanco.lastIndexOf(QStringLiteral(" ORDER BY "));
    const auto noBancoPresumido = [&](const QString& sql) {
        return sql.size() > umBanco.size() && sql.startsWith(umBanco.left(ordem)) && sql.endsWith(umBanco.mid(ordem));
    };
    QString sql;
    exq::sales::LeParcelasDaVenda(db(), bradesco);
    exq::sales::LeParcelasDaVenda(db(), nenhum, &sql);
    EXPECT_TRUE(noBancoPresumido(sql)) << sql.toStdString();
    exq::sales::LeParcelasDaVenda(db(), bradesco, &sql);
    EXPECT_TRUE(noBancoPresumido(sql)) << sql.toStdString();
    exq::sales::LeParcelasDaVenda(db(), cercada, &sql);
    EXPECT_EQ(sql, exq::sales::SqlParcelasDaVenda({kBradesco}));
    exq::sales::LeParcelasDaVenda(db(), ambos, &sql);
    EXPECT_EQ(sql, exq::sales::SqlParcelasDaVenda({kBradesco, kCemiterio}));
    // A sale without instalments reads no line over the bank found last, nor over its own (none),
    // and leaves the next list over that bank.
    const qint64 semParcelas = vendaCom(Local->idFilialUsuario, 5000);
    exq::sales::LeParcelasDaVenda(db(), bradesco);
    EXPECT_TRUE(exq::sales::LeParcelasDaVenda(db(), semParcelas, &sql).empty());
    EXPECT_EQ(sql, exq::sales::SqlParcelasDaVenda({}));
    EXPECT_EQ(linhas(exq::sales::LeParcelasDaVenda(db(), bradesco, &sql)),
              linhas(exq::sales::LeParcelasDaVenda(db(), bradesco, QList<int>{kBradesco})));
    EXPECT_TRUE(noBancoPresumido(sql)) << sql.toStdString();
}

TEST_P(ParcelasVenda, DeletionCancelsEachBoletoByWhatTheBankKnowsOfIt)
{
    const QList<int> faturas = lanca(idVenda, plano(idVenda, 3, 0));
    QList<exq::sales::ParcelaAExcluir> excluir;
    for (const int f : faturas) {
        QString erro;
        ASSERT_TRUE(gera(RotaBoleto::Geracao, idVenda, f, erro)) << erro.toStdString();
    }
    const auto boletoDe = [&](int f) {
        return static_cast<int>(
            valor(QStringLiteral("SELECT idBoleto FROM braBoleto WHERE idFatura = :f"), {{":f", f}}));
    };
    // The first sent to the bank, the second printed, the third still waiting.
    db().exec(QStringLiteral("UPDATE braBoletoArquivoRemessa SET idArquivoRemessa = 1 WHERE idBoleto = :b"),
              {{":b", boletoDe(faturas[0])}});
    exq::boleto::MarcarBoletoImpresso(kBradesco, boletoDe(faturas[1]));
    for (qsizetype i = faturas.size() - 1; i >= 0; --i)
        excluir.append({faturas[i], boletoDe(faturas[i]), kBradesco});

    // A cancellation that fails undoes the whole deletion.
    db().exec(QStringLiteral("ALTER TABLE braBoletoArquivoRemessa RENAME TO braRemessaFora"));
    EXPECT_ANY_THROW(exq::sales::ExcluiParcelas(db(), idVenda, excluir, autor()));
    db().exec(QStringLiteral("ALTER TABLE braRemessaFora RENAME TO braBoletoArquivoRemessa"));
    EXPECT_EQ(guardadas(idVenda).size(), 3);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM braBoleto")), 3);
    EXPECT_EQ(historicoVenda(idVenda).size(), 3);

    exq::sales::ExcluiParcelas(db(), idVenda, excluir, autor());
    EXPECT_TRUE(guardadas(idVenda).isEmpty());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM cntFatura WHERE idTipoFatura = 7 AND flExcluida = 1")), 3);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM funFaturaVenda WHERE idVenda = :v"), {{":v", idVenda}}), 0);
    // The waiting one is gone with its registration; the two the bank may know get a cancellation.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM braBoleto")), 2);
    EXPECT_EQ(movimentos(QStringLiteral("braBoleto")), (QStringList{"01", "01", "02", "02"}));
    const QString linha = exq::sales::kHistoricoExclusao + QString::number(idVenda);
    EXPECT_EQ(historicoVenda(idVenda).mid(3), (QStringList{linha, linha, linha}));
}

TEST_P(ParcelasVenda, APaidInstalmentIsNeverDeleted)
{
    const QList<int> faturas = lanca(idVenda, plano(idVenda, 2, 0, cartao));
    db().exec(QStringLiteral("UPDATE cntFatura SET dtPago = :d, vlPago = 50000 WHERE idFatura = :f"),
              {{":d", kAgora}, {":f", faturas[0]}});
    EXPECT_THROW(exq::sales::ExcluiParcelas(db(), idVenda, {{faturas[1], 0, 0}, {faturas[0], 0, 0}}, autor()),
                 exq::db::DbError);
    EXPECT_EQ(guardadas(idVenda).size(), 2);
}

TEST_P(ParcelasVenda, AFormChangeIsOneTransactionWithOneHistoryLine)
{
    lanca(idVenda, plano(idVenda, 3, 0));
    const std::vector<exq::sales::LinhaParcelaVenda> lidas = exq::sales::LeParcelasDaVenda(db(), idVenda);
    ASSERT_EQ(lidas.size(), 3u);
    EXPECT_THROW(exq::sales::AlteraFormaPagamento(db(), idVenda, {lidas[2].idFunFaturaVenda, 999999}, cartao, autor()),
                 exq::db::DbError);
    EXPECT_EQ(guardadas(idVenda)[2].idFormaPagamento, boleto);
    EXPECT_EQ(historicoVenda(idVenda).size(), 3);

    exq::sales::AlteraFormaPagamento(db(), idVenda, {lidas[2].idFunFaturaVenda, lidas[1].idFunFaturaVenda}, cartao,
                                     autor());
    const QList<Guardada> depois = guardadas(idVenda);
    EXPECT_EQ(depois[0].idFormaPagamento, boleto);
    EXPECT_EQ(depois[1].idFormaPagamento, cartao);
    EXPECT_EQ(depois[2].idFormaPagamento, cartao);
    EXPECT_EQ(historicoVenda(idVenda).last(), exq::sales::kHistoricoFormaPagamento + QString::number(idVenda));
    EXPECT_EQ(historicoVenda(idVenda).size(), 4);
}

// A change of form and a deletion leave, table by table and row by row (every column; of the keys
// the server draws for new rows, their order), what the single procedures leave when called
// instalment by instalment in the order given: the audit copies, history lines and boleto
// movements in that order, the boletos the bank never saw gone, at two banks.
TEST_P(ParcelasVenda, FormChangeAndDeletionLeaveTheRowsTheSingleProceduresLeave)
{
    const QList<int> faturas = lanca(idVenda, plano(idVenda, 4, 10000));
    ASSERT_EQ(faturas.size(), 5);
    for (int i = 1; i < 5; ++i) {
        if (i == 4)
            bancoDaFilial(Local->idFilialUsuario, kCemiterio);
        QString erro;
        ASSERT_TRUE(gera(RotaBoleto::Geracao, idVenda, faturas[i], erro)) << erro.toStdString();
    }
    // The first boleto sent to the bank, the second printed, the third and the cemetery's waiting.
    const auto boletoDe = [&](int f) {
        return static_cast<int>(
            valor(QStringLiteral("SELECT idBoleto FROM vwUltimoBoletoUnificado WHERE idFatura = :f"), {{":f", f}}));
    };
    db().exec(QStringLiteral("UPDATE braBoletoArquivoRemessa SET idArquivoRemessa = 1 WHERE idBoleto = :b"),
              {{":b", boletoDe(faturas[1])}});
    exq::boleto::MarcarBoletoImpresso(kBradesco, boletoDe(faturas[2]));
    const std::vector<exq::sales::LinhaParcelaVenda> linhas = exq::sales::LeParcelasDaVenda(db(), idVenda);
    ASSERT_EQ(linhas.size(), 5u);
    // Three links, one of them twice, out of order; then every instalment from the last.
    const QList<int> links{linhas[3].idFunFaturaVenda, linhas[1].idFunFaturaVenda, linhas[3].idFunFaturaVenda,
                           linhas[2].idFunFaturaVenda};
    QList<exq::sales::ParcelaAExcluir> excluir;
    for (auto l = linhas.rbegin(); l != linhas.rend(); ++l)
        excluir.append({l->idFatura, l->idBoleto, l->idBancoBoleto});
    ASSERT_EQ(excluir[0].idBancoBoleto, kCemiterio);

    const QString cemiterio = exq::boleto::bancoBoleto(kCemiterio)->boleto;
    const struct {
        QString tabela;
        bool chaveNova; // its key is drawn for new rows: compared by order only
    } tabelas[] = {{QStringLiteral("cntFatura"), false},
                   {QStringLiteral("cntFaturaBAK"), true},
                   {QStringLiteral("funFaturaVenda"), false},
                   {QStringLiteral("funHistoricoVenda"), true},
                   {QStringLiteral("braBoleto"), false},
                   {QStringLiteral("braBoletoArquivoRemessa"), true},
                   {cemiterio, false},
                   {cemiterio + QStringLiteral("ArquivoRemessa"), true}};
    const auto fotografia = [&] {
        QMap<QString, QList<QVariantList>> todas;
        for (const auto& t : tabelas) {
            QSqlQuery q(db().database());
            EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(t.tabela))) << t.tabela.toStdString();
            while (q.next()) {
                QVariantList linha;
                for (int c = t.chaveNova ? 1 : 0; c < q.record().count(); ++c)
                    linha << q.value(c);
                todas[t.tabela] << linha;
            }
        }
        return todas;
    };
    const auto executa = [&](const char* nome, const exq::db::SqlParams& params) {
        exq::db::StoredProc sp(db(), QString::fromLatin1(nome));
        for (const auto& [parametro, v] : params.items())
            sp.setParam(QStringLiteral("@") + parametro.mid(1), v);
        sp.ExecProc();
        ASSERT_EQ(sp.Retorno(), 1) << nome;
    };
    const auto historico = [&](const QString& texto) {
        executa(exq::sales::kSPIfunHistoricoVenda, {{":idVenda", idVenda},
                                                    {":idUsuario", Local->idUsuario},
                                                    {":dsHistorico", texto + QString::number(idVenda)}});
    };
    // Today's single procedures, one instalment after another.
    const auto pelosProcedimentos = [&] {
        for (const int id : links)
            executa(exq::sales::kSPUfunFaturaVendaFormaPagamento,
                    {{":idFaturaVenda", id}, {":idFormaPagamento", cartao}});
        historico(exq::sales::kHistoricoFormaPagamento);
    };
    const auto excluindoUmaAUma = [&] {
        for (const exq::sales::ParcelaAExcluir& p : excluir) {
            if (p.idBoleto > 0)
                exq::boleto::CancelarBoletoUnificadoOuLanca(p.idBancoBoleto, p.idBoleto);
            // The invoice before its link: a live one keeps it.
            executa("SPDcntFatura", {{":idFatura", p.idFatura}, {":nmLoginConectado", Local->nmLogin}});
            executa(exq::sales::kSPDfunFaturaVendaPorFatura, {{":idFatura", p.idFatura}});
            historico(exq::sales::kHistoricoExclusao);
        }
    };
    const auto nossa = [&] { exq::sales::AlteraFormaPagamento(db(), idVenda, links, cartao, autor()); };
    const auto nossaExclusao = [&] { exq::sales::ExcluiParcelas(db(), idVenda, excluir, autor()); };
    // Each way from the same rows, undone afterwards.
    const auto roda = [&](const std::function<void()>& forma, const std::function<void()>& exclusao) {
        exq::db::Transaction tx(db());
        forma();
        const auto depoisDaForma = fotografia();
        exclusao();
        return std::make_pair(depoisDaForma, fotografia());
    };
    const auto antes = fotografia();
    const auto [formaDeHoje, exclusaoDeHoje] = roda(pelosProcedimentos, excluindoUmaAUma);
    EXPECT_EQ(fotografia(), antes);
    const auto [formaNossa, exclusaoNossa] = roda(nossa, nossaExclusao);
    EXPECT_NE(formaDeHoje, antes);
    EXPECT_NE(exclusaoDeHoje, formaDeHoje);
    for (const auto& t : tabelas) {
        SCOPED_TRACE(t.tabela.toStdString());
        EXPECT_EQ(formaNossa.value(t.tabela), formaDeHoje.value(t.tabela));
        EXPECT_EQ(exclusaoNossa.value(t.tabela), exclusaoDeHoje.value(t.tabela));
    }
}

// Two workstations on one sale, each on a connection of its own (SQLite kept on disk, so that
// both open it): what one read before its dialog, the other may change before the first writes.
class ParcelasVendaDuasEstacoes : public ParcelasVenda {
protected:
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }

    // "Gerar Parcelas" as the screen asks it of the sale it listed: 100,00 down and three boleto
    // instalments of the 1.000,00 total.
    exq::sales::PedidoDeParcelasVenda pedido(qint64 venda, int idForma, const QString& nmForma)
    {
        exq::sales::PedidoDeParcelasVenda p;
        p.vlTotal = exq::sales::TotalDaVenda(db(), venda);
        p.vlEntrada = Money::fromCents(10000);
        p.qtParcelas = 3;
        p.idFormaPagamento = idForma;
        p.nmFormaPagamento = nmForma;
        p.idEspecie = especie;
        p.dtVenda = QDate(2025, 2, 20);
        p.dtPrimeiroVencimento = QDate(2025, 3, 10);
        p.cdVenda = cdVenda(venda);
        return p;
    }
    // "Incluir Parcela" of `centavos` from the sale's list as `conexao` reads it now.
    static exq::sales::InclusaoNaVenda inclusao(exq::db::Connection& conexao, qint64 venda, qint64 centavos,
                                                int idForma, bool numera)
    {
        exq::sales::InclusaoNaVenda i;
        QStringList referencias;
        for (const exq::sales::LinhaParcelaVenda& l : exq::sales::LeParcelasDaVenda(conexao, venda)) {
            i.vlSomaListada += l.vlFatura;
            referencias << l.cdReferencia;
        }
        i.cdReferencia = exq::contracts::ProximaReferencia(referencias);
        i.dtVencimento = QDate(2025, 4, 10).addMonths(static_cast<int>(referencias.size()));
        i.vlParcela = Money::fromCents(centavos);
        i.idFormaPagamento = idForma;
        i.flGeraNumeroDocumento = numera;
        return i;
    }
    // Two instalments of 300,00 on the sale: 400,00 left.
    void seiscentos(qint64 venda)
    {
        ParcelaDaVenda p;
        p.idFormaPagamento = cartao;
        p.vlParcela = Money::fromCents(30000);
        p.cdReferencia = QStringLiteral("001");
        p.dtVencimento = QDate(2025, 3, 10);
        ParcelaDaVenda q = p;
        q.cdReferencia = QStringLiteral("002");
        q.dtVencimento = QDate(2025, 4, 10);
        lanca(venda, {p, q});
    }
    // What the refusal of `escrita` says; empty when it wrote.
    static QString recusa(const std::function<void()>& escrita)
    {
        try {
            escrita();
        } catch (const exq::sales::ParcelaRecusada& e) {
            return e.text();
        }
        return {};
    }
    int linhaDaVenda(qint64 venda)
    {
        return static_cast<int>(
            valor(QStringLiteral("SELECT MIN(idComponenteVenda) FROM funComponenteVenda WHERE idVenda = :v"),
                  {{":v", venda}}));
    }
    // The other workstation gives the sale's line that discount, or removes it.
    static void descontoNaLinha(exq::db::Connection& conexao, int linha, qint64 centavos)
    {
        exq::db::StoredProc sp(conexao, QString::fromLatin1(exq::sales::kSPUfunComponenteVendaDesconto));
        sp.setParam(QStringLiteral("@idComponenteVenda"), linha).setParam(QStringLiteral("@vlDesconto"), centavos);
        sp.ExecProc();
        ASSERT_EQ(sp.Retorno(), 1);
    }
    static void removeLinha(exq::db::Connection& conexao, int linha)
    {
        exq::db::StoredProc sp(conexao, QString::fromLatin1(exq::sales::kSPDfunComponenteVenda));
        sp.setParam(QStringLiteral("@idComponenteVenda"), linha);
        sp.ExecProc();
        ASSERT_EQ(sp.Retorno(), 1);
    }
    // The stored instalments' sum, and whether a reference or a document number repeats.
    struct Resumo {
        qint64 soma = 0;
        bool repete = false;
    };
    Resumo resumo(qint64 venda)
    {
        Resumo r;
        QStringList referencias;
        QList<qint64> documentos;
        for (const Guardada& g : guardadas(venda)) {
            r.soma += g.vlFatura;
            r.repete = r.repete || referencias.contains(g.cdReferencia) ||
                       (g.nnDocumento != 0 && documentos.contains(g.nnDocumento));
            referencias << g.cdReferencia;
            documentos << g.nnDocumento;
        }
        return r;
    }
};

TEST_P(ParcelasVendaDuasEstacoes, OfTwoGenerationsAtOnceOneLaysOutThePlanAndTheOtherIsRefused)
{
    // Both workstations listed the sale without instalments and had their dialogs answered.
    const exq::sales::PedidoDeParcelasVenda p = pedido(idVenda, boleto, QStringLiteral("BOLETO BANCÁRIO"));
    const exq::sales::AutorDaParcela quem = autor();
    std::mutex mutex;
    QList<exq::sales::PlanoLancado> planos;
    QStringList recusas;
    std::atomic<int> prontas = 0;
    const QStringList falhas =
        exq::test::EmDuasEstacoes(testDatabase().settings(), [&](exq::db::Connection& conn, int) {
            ++prontas;
            while (prontas < 2)
                std::this_thread::yield();
            try {
                exq::sales::PlanoLancado plano = exq::sales::GeraParcelasDaVenda(conn, idVenda, p, quem);
                std::lock_guard lock(mutex);
                planos << plano;
            } catch (const exq::sales::ParcelaRecusada& e) {
                std::lock_guard lock(mutex);
                recusas << e.text();
            }
        });
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
    ASSERT_EQ(planos.size(), 1);
    EXPECT_EQ(recusas, QStringList{exq::sales::kMsgJaExistemParcelas});
    const qint64 c = cdVenda(idVenda);
    using G = Guardada;
    EXPECT_EQ(guardadas(idVenda), (QList<G>{{"001", QDate(2025, 2, 20), 10000, especie, 0, 7, 0},
                                            {"002", QDate(2025, 3, 10), 30000, boleto, c * 1000 + 1, 7, 0},
                                            {"003", QDate(2025, 4, 10), 30000, boleto, c * 1000 + 2, 7, 0},
                                            {"004", QDate(2025, 5, 10), 30000, boleto, c * 1000 + 3, 7, 0}}));
    EXPECT_EQ(historicoVenda(idVenda).size(), 3);

    // The boletos follow the winner's commit, its plan's alone.
    const auto sacado = exq::sales::LeSacadoDaVenda(db(), idVenda);
    ASSERT_TRUE(sacado.has_value());
    EXPECT_TRUE(exq::sales::GeraBoletosDasParcelas(db(), RotaBoleto::Geracao, *sacado, planos[0].parcelas,
                                                   planos[0].faturas, quem)
                    .isEmpty());
    QList<int> bancos;
    for (const Guardada& g : guardadas(idVenda))
        bancos << g.idBancoBoleto;
    EXPECT_EQ(bancos, (QList<int>{0, kBradesco, kBradesco, kBradesco}));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM vwBoletoUnificado")), 3);
}

// What the other workstation did after this one read the sale and before it wrote: each
// generation or inclusion is refused with its reason and stores nothing.
TEST_P(ParcelasVendaDuasEstacoes, AWriteFromWhatAnotherWorkstationChangedSinceIsRefused)
{
    exq::db::Connection outra(QStringLiteral("outra_estacao"));
    outra.open(testDatabase().settings());
    const exq::sales::AutorDaParcela quem = autor();
    const struct {
        const char* caso;
        bool geracao; // else an inclusion of 400,00 after two instalments of 300,00
        std::function<void(qint64 venda, int linha)> outraFaz;
        QString mensagem; // empty: written
    } casos[] = {
        {"a generation, nothing changed", true, [](qint64, int) {}, QString()},
        {"a generation after the other's", true,
         [&](qint64 v, int) {
             exq::sales::GeraParcelasDaVenda(outra, v, pedido(v, cartao, QStringLiteral("CARTÃO")), quem);
         },
         exq::sales::kMsgJaExistemParcelas},
        {"a generation after a discount", true, [&](qint64, int l) { descontoNaLinha(outra, l, 10000); },
         exq::sales::kMsgTotalAlterado},
        {"a generation after the line's removal", true, [&](qint64, int l) { removeLinha(outra, l); },
         exq::sales::kMsgVendaSemValor},
        {"an inclusion, nothing changed", false, [](qint64, int) {}, QString()},
        {"an inclusion after the other's", false,
         [&](qint64 v, int) {
             exq::sales::IncluiParcelaNaVenda(outra, v, inclusao(outra, v, 10000, cartao, false), quem);
         },
         exq::sales::kMsgParcelaAlterada},
        {"an inclusion after a deletion", false,
         [&](qint64 v, int) {
             exq::sales::ExcluiParcelas(outra, v, {{exq::sales::LeParcelasDaVenda(outra, v).back().idFatura, 0, 0}},
                                        quem);
         },
         exq::sales::kMsgParcelaAlterada},
        {"an inclusion past the lowered total", false, [&](qint64, int l) { descontoNaLinha(outra, l, 20000); },
         QStringLiteral("O valor da parcela passa do saldo a ser parcelado da Venda (200,00).")},
        {"an inclusion after the line's removal", false, [&](qint64, int l) { removeLinha(outra, l); },
         exq::sales::kMsgSemSaldoVendaZero},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const qint64 v = vendaCom(Local->idFilialUsuario, 100000);
        if (!c.geracao)
            seiscentos(v);
        // What this workstation read before its dialog.
        const exq::sales::PedidoDeParcelasVenda p = pedido(v, boleto, QStringLiteral("BOLETO BANCÁRIO"));
        const exq::sales::InclusaoNaVenda i = inclusao(db(), v, 40000, boleto, true);
        c.outraFaz(v, linhaDaVenda(v));
        const QList<Guardada> antes = guardadas(v);
        const QString dita = recusa([&] {
            if (c.geracao)
                exq::sales::GeraParcelasDaVenda(db(), v, p, quem);
            else
                exq::sales::IncluiParcelaNaVenda(db(), v, i, quem);
        });
        EXPECT_EQ(dita, c.mensagem);
        if (c.mensagem.isEmpty()) {
            EXPECT_EQ(resumo(v).soma, 100000);
            EXPECT_FALSE(resumo(v).repete);
        } else {
            EXPECT_EQ(guardadas(v), antes);
        }
    }
}

// Each workstation includes instalments of 150,00 (the balance's rest at the end) from the list
// as it reads it, with a form that numbers documents, until the total is laid out; a refusal has
// it read the list again. However the two interleave, the total is never passed and no
// reference or document number is given twice.
TEST_P(ParcelasVendaDuasEstacoes, InclusionsFromTwoWorkstationsNeverPassTheTotalNorRepeatANumber)
{
    const int carne = forma(QStringLiteral("CARNÊ"), true);
    const exq::sales::AutorDaParcela quem = autor();
    const Money total = exq::sales::TotalDaVenda(db(), idVenda);
    std::mutex mutex;
    QStringList inesperadas;
    const QStringList falhas =
        exq::test::EmDuasEstacoes(testDatabase().settings(), [&](exq::db::Connection& conn, int) {
            for (int vez = 0; vez < 100; ++vez) {
                exq::sales::InclusaoNaVenda i = inclusao(conn, idVenda, 15000, carne, true);
                if (i.vlSomaListada >= total)
                    return;
                i.vlParcela = std::min(i.vlParcela, total - i.vlSomaListada);
                try {
                    exq::sales::IncluiParcelaNaVenda(conn, idVenda, i, quem);
                } catch (const exq::sales::ParcelaRecusada& e) {
                    if (e.text() != exq::sales::kMsgParcelaAlterada) {
                        std::lock_guard lock(mutex);
                        inesperadas << e.text();
                    }
                }
            }
            throw std::runtime_error("a workstation went on including");
        });
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
    EXPECT_TRUE(inesperadas.isEmpty()) << inesperadas.join(u'\n').toStdString();
    const QList<Guardada> g = guardadas(idVenda);
    ASSERT_EQ(g.size(), 7);
    const qint64 c = cdVenda(idVenda);
    for (int k = 0; k < g.size(); ++k) {
        EXPECT_EQ(g[k].cdReferencia, QStringLiteral("%1").arg(k + 1, 3, 10, QLatin1Char('0')));
        EXPECT_EQ(g[k].vlFatura, k < 6 ? 15000 : 10000);
    }
    QList<qint64> documentos;
    for (const Guardada& x : g)
        documentos << x.nnDocumento;
    std::sort(documentos.begin(), documentos.end());
    for (int k = 0; k < documentos.size(); ++k)
        EXPECT_EQ(documentos[k], c * 1000 + k + 1);
}

EXQ_INSTANTIATE_DB_TEST(ParcelasVenda);
// "Excluir Parcela" at one desk while the other settles that instalment at the counter, started
// together, round after round: the instalment ends paid and kept, or removed and unpaid, never
// both, and its payment never leaves the sale.
TEST_P(ParcelasVendaDuasEstacoes, AnInstalmentDeletedWhileSettledAtTheCounterIsNeverRemovedPaid)
{
    const exq::sales::AutorDaParcela quem = autor();
    for (int rodada = 0; rodada < 20; ++rodada) {
        SCOPED_TRACE(rodada);
        ParcelaDaVenda p;
        p.idFormaPagamento = cartao;
        p.vlParcela = Money::fromCents(1000);
        p.cdReferencia = QStringLiteral("%1").arg(rodada + 1, 3, 10, QLatin1Char('0'));
        p.dtVencimento = QDate(2025, 3, 10).addMonths(rodada);
        const int fatura = lanca(idVenda, {p}).first();
        std::atomic<int> prontas = 0, baixadas = 0, excluidas = 0;
        std::mutex mutex;
        QStringList recusas;
        const QStringList falhas =
            exq::test::EmDuasEstacoes(testDatabase().settings(), [&](exq::db::Connection& conn, int estacao) {
                exq::db::prepareFurtherConnection(conn); // the boleto views the settlement reads
                ++prontas;
                while (prontas < 2)
                    std::this_thread::yield();
                try {
                    if (estacao == 1) {
                        exq::sales::ExcluiParcelas(conn, idVenda, {{fatura, 0, 0}}, quem);
                        ++excluidas;
                    } else if (exq::sales::BaixaParcela(conn, idVenda, fatura,
                                                        QDateTime(QDate(2025, 3, 1), QTime(9, 0)), quem, 0)) {
                        ++baixadas;
                    }
                } catch (const exq::sales::ParcelaRecusada& e) {
                    std::lock_guard lock(mutex);
                    recusas << e.text();
                }
            });
        EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
        const bool paga =
            valor(QStringLiteral("SELECT COUNT(*) FROM cntFatura WHERE idFatura = :f AND dtPago IS NOT NULL"),
                  {{":f", fatura}}) == 1;
        const bool removida =
            valor(QStringLiteral("SELECT flExcluida FROM cntFatura WHERE idFatura = :f"), {{":f", fatura}}) == 1;
        EXPECT_NE(paga, removida);
        EXPECT_EQ(baixadas + excluidas, 1);
        EXPECT_EQ(paga, baixadas == 1);
        // A live instalment keeps its link to the sale, a removed one loses it.
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM funFaturaVenda WHERE idFatura = :f"), {{":f", fatura}}),
                  removida ? 0 : 1);
        for (const QString& r : recusas)
            EXPECT_TRUE(r.endsWith(exq::sales::kMsgParcelaAlterada)) << r.toStdString();
    }
}

EXQ_INSTANTIATE_DB_TEST(ParcelasVendaDuasEstacoes);

} // namespace
