// Eight workstations at once, each on a connection of its own, doing money operations at random
// on three orders and three sales for a fixed number of rounds: plans generated, instalments
// included and deleted, settled at the counter and back-dated, reversed, agreements made and
// deleted (at the workstation whose connection is the program's own, which they run on),
// discounts given and order deletions granted. Each workstation reads what it acts on as its
// screen would, just before acting, so that the others' writes come in between. At the end:
//   - no paid instalment was removed or had its amount, due date or settlement rewritten;
//   - an order's or a sale's live instalments never pass its net total;
//   - each instalment was settled at most once more than it was reversed;
//   - no live instalment outlived its order or sale;
//   - every refusal was the program's own message, never a database error.
// It prints how often each operation ran and was refused.
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "sales/BaixaParcelasVenda.h"
#include "sales/ParcelasVenda.h"
#include "service_orders/AcordosEfetuados.h"
#include "service_orders/GravaAcordoOS.h"
#include "service_orders/GravaParcelasOS.h"
#include "service_orders/PagamentoDaParcela.h"
#include "service_orders/Public.h"
#include "supervision/Public.h"
#include "supervision/SolicitacoesOS.h"
#include "tests/sales/ParcelasFixture.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <latch>
#include <mutex>
#include <random>
#include <thread>

namespace {

using exq::Money;
using exq::db::Connection;

// Eight workstations of forty rounds make 320 operations, and each round adds one to either the
// done or the refused count of its operation.
constexpr int kEstacoes = 8;
constexpr int kRodadas = 40;

// The values index kNomes and contagens_ and are what a round draws, from 0 to 13; kOperacoes must
// stay last, since it is their number.
enum Operacao {
    GeraOS,
    IncluiOS,
    ExcluiOS,
    BaixaOS,
    EstornaOS,
    DescontoOS,
    GeraVenda,
    IncluiVenda,
    ExcluiVenda,
    BaixaVenda,
    EstornaVenda,
    ConcedeExclusaoOS,
    FazAcordo,
    ExcluiAcordo,
    kOperacoes
};
// One name for each operation, in the order of the enum. A new operation without its name here
// would leave a null pointer at the end, which the printed table would read.
const char* const kNomes[kOperacoes] = {
    "Gerar Parcelas (OS)",
    "Incluir Parcela (OS)",
    "Excluir Parcela (OS)",
    "Baixa Retroativa",
    "Estorno (OS)",
    "Desconto na OS",
    "Gerar Parcelas (venda)",
    "Incluir Parcela (venda)",
    "Excluir Parcela (venda)",
    "Baixa no balcão",
    "Estorno (venda)",
    "Exclusão de OS deferida",
    "Acordo",
    "Exclusão de acordo",
};

// Atomic because all the workstations add to the same counters without a lock. An operation that
// found nothing to act on counts as refused as well.
struct Contagem {
    std::atomic<int> feitas = 0;
    std::atomic<int> recusadas = 0;
};

// An instalment as a list shows it, in due-date order.
struct ParcelaListada {
    // The lists fill these by position, so the order of the fields must match the append calls
    // below.
    int idFatura = 0;
    Money vlFatura;
    bool paga = false;
    bool acordo = false;
};

// SetUp makes the orders and sales, estacao() draws operations for one workstation, executa()
// carries out each one, and historicoViolado() reads the recorded history once all have stopped.
// The threads share this one object: the counters are atomic, the error list has its mutex, and
// the lists of orders and sales are no longer written once the threads start.
class VariasEstacoes : public ParcelasTest {
protected:
    // Each workstation opens a connection of its own to the same database; a plain in-memory
    // SQLite database belongs to the one connection that made it.
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }

    void SetUp() override
    {
        ParcelasTest::SetUp();
        // A skip in the base SetUp returns only from the base, so it has to be asked for here
        // before anything is inserted.
        if (IsSkipped())
            return;
        exq::test::OSRows r = linhas();
        for (int i = 0; i < 3; ++i) {
            const int os = r.ordem({.cdOS = 900 + i, .dtOS = QDateTime(QDate(2025, 1, 5), QTime(8, 0))});
            // The order's total, one component line of 1.000,00.
            const int servico =
                db().scalar(QStringLiteral("INSERT INTO cntServico (dsServico, flAtivo, flAdministrativo, flUnico) "
                                           "VALUES ('URNA', 1, 1, 1) RETURNING idServico"))
                    .toInt();
            const int componente = db().scalar(QStringLiteral("INSERT INTO funComponente (idServico) VALUES (:s) "
                                                              "RETURNING idComponente"),
                                               {{":s", servico}})
                                       .toInt();
            db().exec(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, "
                                     "vlDesconto) VALUES (:os, :c, 1, 100000, 0)"),
                      {{":os", os}, {":c", componente}});
            ordens_ << os;
            // The first sale is the one the base fixture holds; the other two are made here.
            vendas_ << (i == 0 ? idVenda : vendaCom(Local->idFilialUsuario, 100000));
        }
    }

    // What an operation's refusal or failure said: the program's own words, or a database's.
    void anota(Operacao op, bool feita) { (feita ? contagens_[op].feitas : contagens_[op].recusadas) += 1; }
    // Tells a refusal from a database error by its text: the database's heading, or no text at
    // all, goes to the list that fails the test. Both kinds count as refused.
    void falhou(Operacao op, const QString& texto)
    {
        if (texto.contains(QStringLiteral("Mensagem do banco de dados")) || texto.isEmpty()) {
            std::lock_guard lock(mutex_);
            errosDoBanco_ << QStringLiteral("%1: %2").arg(QLatin1String(kNomes[op]), texto);
        }
        contagens_[op].recusadas += 1;
    }

    // The order's live instalments; one is paid when it has a payment date. The reference and the
    // id break ties between equal due dates, so that "the last" and "the first open one" are
    // definite choices.
    static QList<ParcelaListada> linhasDaOS(Connection& c, int os)
    {
        QList<ParcelaListada> l;
        exq::db::Query q(c,
                         QStringLiteral("SELECT F.idFatura, F.vlFatura, F.dtPago, F.idAcordo FROM funFaturaOS FO "
                                        "JOIN cntFatura F ON F.idFatura = FO.idFatura WHERE FO.idOS = :os "
                                        "AND F.flExcluida = 0 ORDER BY F.dtVencimento, F.cdReferencia, FO.idFatura"),
                         {{":os", os}});
        while (q.next())
            l.append({static_cast<int>(q.integer(QStringLiteral("idFatura"))), q.money(QStringLiteral("vlFatura")),
                      !q.isNull(QStringLiteral("dtPago")), !q.isNull(QStringLiteral("idAcordo"))});
        return l;
    }
    // The same list for a sale, which has no agreements to read.
    static QList<ParcelaListada> linhasDaVenda(Connection& c, qint64 venda)
    {
        QList<ParcelaListada> l;
        exq::db::Query q(c,
                         QStringLiteral("SELECT F.idFatura, F.vlFatura, F.dtPago FROM funFaturaVenda FV "
                                        "JOIN cntFatura F ON F.idFatura = FV.idFatura WHERE FV.idVenda = :v "
                                        "AND F.flExcluida = 0 ORDER BY F.dtVencimento, F.cdReferencia, F.idFatura"),
                         {{":v", venda}});
        while (q.next())
            l.append({static_cast<int>(q.integer(QStringLiteral("idFatura"))), q.money(QStringLiteral("vlFatura")),
                      !q.isNull(QStringLiteral("dtPago")), false});
        return l;
    }
    // Paid and open instalments both count, since both take up part of the total.
    static Money soma(const QList<ParcelaListada>& l)
    {
        Money s;
        for (const ParcelaListada& x : l)
            s += x.vlFatura;
        return s;
    }
    // Reverses the paid instalment latest in due-date order, which need not be the one settled
    // last. With none paid it calls nothing and returns false; otherwise only a return of 1 from
    // the procedure counts as done.
    static bool estorna(Connection& c, const QList<ParcelaListada>& l)
    {
        int ultimaPaga = 0;
        for (const ParcelaListada& x : l)
            if (x.paga)
                ultimaPaga = x.idFatura;
        if (ultimaPaga == 0)
            return false;
        exq::db::StoredProc sp(c, QString::fromLatin1(exq::service_orders::kSPNcntEstorno));
        sp.setParam(QStringLiteral("@dtEstorno"), QVariant())
            .setParam(QStringLiteral("@dsComentario"), QStringLiteral("Pagamento lançado em duplicidade"))
            .setParam(QStringLiteral("@idAutorizado"), QVariant())
            .setParam(QStringLiteral("@idFatura"), ultimaPaga)
            .setParam(QStringLiteral("@nmLoginConectado"), QStringLiteral("estacao"));
        sp.ExecProc();
        return sp.Retorno() == 1;
    }
    // A plan of three card instalments of the total.
    QList<exq::contracts::TParcela> planoDe(Money total) const
    {
        QList<exq::contracts::TParcela> p;
        // The first instalment takes what the division leaves over, so the plan adds up exactly:
        // 100000 cents give a third of 33333, hence 33334, 33333 and 33333. They are numbered 001
        // to 003 and fall due on the 10th of February, March and April.
        const qint64 terco = total.cents() / 3;
        for (int i = 1; i <= 3; ++i)
            p.append({QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')), QDate(2025, 2, 10).addMonths(i - 1),
                      Money::fromCents(i == 1 ? total.cents() - 2 * terco : terco), false, cartao,
                      QStringLiteral("CARTÃO")});
        return p;
    }

    // One operation of workstation `c` (the program's connection when `programa`).
    bool executa(Operacao op, Connection& c, std::mt19937& sorte, bool programa)
    {
        // A number from 0 to n - 1; n must be above zero.
        const auto escolhe = [&](int n) { return static_cast<int>(sorte() % static_cast<unsigned>(n)); };
        const int os = ordens_[escolhe(static_cast<int>(ordens_.size()))];
        const qint64 venda = vendas_[escolhe(static_cast<int>(vendas_.size()))];
        // All the workstations act as the same signed-in user and under the same login; what sets
        // them apart is their connection and their draws.
        const exq::sales::AutorDaParcela autor{Local->idUsuario, QStringLiteral("estacao"), Local->idFilialUsuario};
        const QDateTime agora = c.serverNow();
        switch (op) {
        case GeraOS: {
            const Money total = exq::service_orders::TotalDaOSGravado(c, os);
            // Without a positive total there is nothing to divide into a plan.
            if (total <= Money())
                return false;
            exq::service_orders::LancaPlanoDaOS(c, os, total, planoDe(total), autor.nmLogin);
            return true;
        }
        case IncluiOS: {
            const Money total = exq::service_orders::TotalDaOSGravado(c, os);
            const Money saldo = total - soma(linhasDaOS(c, os));
            exq::service_orders::ParcelaAIncluirNaOS p;
            p.idOS = os;
            p.cdOS = QString::number(os);
            p.vlTotal = total;
            p.dtVencimento = QDate(2025, 6, 1).addDays(escolhe(60));
            // The draw lies between 100,00 and 399,99 and is cut to the balance: a balance of
            // 250,00 with a draw of 310,00 gives 250,00. With no balance left it is still 1,00, so
            // an instalment beyond the total is attempted and the program has to turn it down.
            p.vlFatura =
                Money::fromCents(std::max<qint64>(100, std::min<qint64>(saldo.cents(), 10000 + escolhe(30000))));
            p.idFormaPagamento = cartao;
            p.nmFormaPagamento = QStringLiteral("CARTÃO");
            exq::service_orders::IncluiParcelaNaOS(c, p, autor.nmLogin);
            return true;
        }
        case ExcluiOS: {
            const QList<ParcelaListada> l = linhasDaOS(c, os);
            if (l.isEmpty())
                return false;
            // The last one is asked for whether it is paid or not, so the rule that a paid
            // instalment stays is put to the test too.
            exq::service_orders::ExcluiParcelasDaOS(c, os, {l.last().idFatura}, autor.nmLogin);
            return true;
        }
        case BaixaOS:
            // Takes the first open instalment, dates its payment 0 to 9 days back and returns at
            // once, so a round settles one at most.
            for (const ParcelaListada& x : linhasDaOS(c, os)) {
                if (x.paga)
                    continue;
                exq::service_orders::BaixaRetroativaDaParcela b;
                b.idFatura = x.idFatura;
                b.idOrigem = os;
                b.vlFatura = x.vlFatura;
                b.momento = agora.addDays(-escolhe(10));
                b.idPessoaBaixa = Local->idUsuario;
                b.nmLogin = autor.nmLogin;
                return exq::service_orders::BaixaParcelaRetroativa(c, b) ==
                       exq::service_orders::ResultadoBaixaRetroativa::Baixada;
            }
            return false;
        case EstornaOS:
            return estorna(c, linhasDaOS(c, os));
        case DescontoOS: {
            // The order's discount, given under its lock only while its live instalments still
            // fit the total it leaves.
            const qint64 desconto = 5000 * escolhe(11);
            // The lock and the update share this transaction, so the lock lasts until the commit.
            exq::db::Transaction tx(c);
            // SQLite has no FOR UPDATE; it lets one connection write at a time instead.
            if (c.engine() == exq::db::Engine::Postgres)
                c.scalar(QStringLiteral("SELECT idOS FROM funOS WHERE idOS = :os FOR UPDATE"), {{":os", os}});
            // The view's total is already net, so adding its discount back gives the gross amount,
            // from which the new discount is taken. With a net of 950,00 after a discount of
            // 50,00, a new discount of 500,00 leaves 500,00; if 600,00 is in live instalments, no
            // row changes and the operation counts as refused.
            const int linhas =
                c.exec(QStringLiteral("UPDATE funOS SET vlDesconto = :d WHERE idOS = :os AND (SELECT T.vlLancado "
                                      "FROM vwTotalLiquidoOS T WHERE T.idOS = :os) <= (SELECT T.vlTotal + "
                                      "T.vlDesconto FROM vwTotalLiquidoOS T WHERE T.idOS = :os) - :d"),
                       {{":d", desconto}, {":os", os}});
            tx.commit();
            return linhas == 1;
        }
        case GeraVenda: {
            // A plan is asked for only when the list looks empty; another workstation may still
            // add an instalment between this reading and the call.
            if (!linhasDaVenda(c, venda).isEmpty())
                return false;
            exq::sales::PedidoDeParcelasVenda p;
            p.vlTotal = exq::sales::TotalDaVenda(c, venda);
            p.qtParcelas = 3;
            p.idFormaPagamento = cartao;
            p.nmFormaPagamento = QStringLiteral("CARTÃO");
            p.idEspecie = especie;
            p.dtVenda = QDate(2025, 2, 20);
            p.dtPrimeiroVencimento = QDate(2025, 3, 10);
            p.cdVenda = c.scalar(QStringLiteral("SELECT cdVenda FROM funVenda WHERE idVenda = :v"), {{":v", venda}})
                            .toLongLong();
            exq::sales::GeraParcelasDaVenda(c, venda, p, autor);
            return true;
        }
        case IncluiVenda: {
            const QList<ParcelaListada> l = linhasDaVenda(c, venda);
            // The references come from a second reading, so another workstation's instalment may
            // appear here and not in the list above.
            QStringList referencias;
            exq::db::Query q(c,
                             QStringLiteral("SELECT F.cdReferencia FROM funFaturaVenda FV JOIN cntFatura F ON "
                                            "F.idFatura = FV.idFatura WHERE FV.idVenda = :v AND F.flExcluida = 0"),
                             {{":v", venda}});
            while (q.next())
                referencias << q.text(QStringLiteral("cdReferencia")).trimmed();
            // The balance comes from the same list whose sum is sent as vlSomaListada, so both
            // reflect one reading even if the sale has changed since.
            const Money saldo = exq::sales::TotalDaVenda(c, venda) - soma(l);
            exq::sales::InclusaoNaVenda i;
            i.vlSomaListada = soma(l);
            i.cdReferencia = exq::contracts::ProximaReferencia(referencias);
            i.dtVencimento = QDate(2025, 6, 1).addDays(escolhe(60));
            // The same limits as for an order: a balance of 50,00 with a draw of 200,00 gives
            // 50,00, and no balance still gives 1,00.
            i.vlParcela =
                Money::fromCents(std::max<qint64>(100, std::min<qint64>(saldo.cents(), 10000 + escolhe(30000))));
            i.idFormaPagamento = cartao;
            exq::sales::IncluiParcelaNaVenda(c, venda, i, autor);
            return true;
        }
        case ExcluiVenda: {
            const QList<ParcelaListada> l = linhasDaVenda(c, venda);
            if (l.isEmpty())
                return false;
            // As with the orders, the last instalment is asked for even when it is paid.
            exq::sales::ExcluiParcelas(c, venda, {{l.last().idFatura, 0, 0}}, autor);
            return true;
        }
        case BaixaVenda:
            // The first open instalment is settled at the present time, without going back any
            // days; the loop ends with it, whatever the answer.
            for (const ParcelaListada& x : linhasDaVenda(c, venda))
                if (!x.paga)
                    return exq::sales::BaixaParcela(c, venda, x.idFatura, agora, autor, 0);
            return false;
        case EstornaVenda:
            return estorna(c, linhasDaVenda(c, venda));
        // Two procedures in a row: the first records the request and gives its number, which the
        // second needs to grant it. The order's id stays in ordens_ afterwards, so later rounds go
        // on drawing it and try their operations on an order that may be gone.
        case ConcedeExclusaoOS: {
            exq::db::StoredProc pede(c, QString::fromLatin1(exq::supervision::kSPIfunSolicitacao));
            pede.setParam(QStringLiteral("@idOS"), os)
                .setParam(QStringLiteral("@dtSolicitacao"), agora)
                .setParam(QStringLiteral("@idUsuarioSolicitacao"), Local->idUsuario)
                .setParam(QStringLiteral("@dsMotivo"), QStringLiteral("OS lançada em duplicidade"));
            pede.ExecProc();
            exq::db::StoredProc responde(c, QString::fromLatin1(exq::supervision::kSP_Deleta_OS));
            responde.setParam(QStringLiteral("@idOS"), os)
                .setParam(QStringLiteral("@idSolicitacao"), pede.output(QStringLiteral("@idSolicitacao")))
                .setParam(QStringLiteral("@idusuario"), Local->idUsuario)
                .setParam(QStringLiteral("@nmLoginConectado"), autor.nmLogin)
                .setParam(QStringLiteral("@flDeferido"), true)
                .setParam(QStringLiteral("@dsJustificativa"), QVariant());
            responde.ExecProc();
            return responde.Retorno() == 1;
        }
        case FazAcordo: {
            // estacao() already keeps agreements away from the other workstations; this holds the
            // rule for any other caller.
            if (!programa)
                return false;
            Money aberto;
            for (const ParcelaListada& x : linhasDaOS(c, os))
                if (!x.paga)
                    aberto += x.vlFatura;
            if (aberto <= Money())
                return false;
            exq::service_orders::AcordoAGravar a;
            a.idOS = os;
            a.dtAcordo = agora;
            a.dsAcordo = QStringLiteral("Renegociação");
            a.idUsuario = Local->idUsuario;
            a.nmLogin = autor.nmLogin;
            a.vlTotalAberto = aberto;
            // The second half is rounded down and the first takes the odd cent, so that the two
            // add up to the open amount: 100001 cents give 50001 and 50000.
            const qint64 metade = aberto.cents() / 2;
            a.parcelas = {{QDate(2025, 8, 10), Money::fromCents(aberto.cents() - metade), cartao},
                          {QDate(2025, 9, 10), Money::fromCents(metade), cartao}};
            exq::service_orders::GravaAcordoOS(c, a);
            return true;
        }
        case ExcluiAcordo: {
            if (!programa)
                return false;
            // The order's newest agreement. MAX over no rows gives one null value, which means
            // there is none to delete.
            const QVariant acordo =
                c.scalar(QStringLiteral("SELECT MAX(idAcordo) FROM funAcordoOS WHERE idOS = :os"), {{":os", os}});
            if (acordo.isNull())
                return false;
            const QString erro = exq::service_orders::ExcluiAcordoOS(
                c, os, acordo.toInt(), Local->idUsuario, autor.nmLogin, exq::service_orders::kSssExcluiAcordoOS);
            // ExcluiAcordoOS hands its error back as text. One from the database is thrown on, so
            // that falhou() lists it; returned as false, it would pass for an ordinary refusal.
            if (!erro.isEmpty() && erro.contains(QStringLiteral("Mensagem do banco de dados")))
                throw exq::db::DbError(erro);
            return erro.isEmpty();
        }
        // Not an operation: named here so that the switch covers every value of the enum.
        case kOperacoes:
            break;
        }
        return false;
    }

    // Runs one workstation's rounds on its connection. An operation replaced by another is counted
    // under the one that ran.
    void estacao(Connection& c, int n, bool programa)
    {
        // The seed is fixed for each workstation, 1000 to 1007, but a run is not repeated exactly:
        // some operations draw again only when they find something to act on, and that depends on
        // what the others have written.
        std::mt19937 sorte(static_cast<unsigned>(1000 + n));
        for (int rodada = 0; rodada < kRodadas; ++rodada) {
            // The deletion grant seldom, so that orders live long enough to be worked on.
            int op = static_cast<int>(sorte() % kOperacoes);
            // Three in four of the drawn grants become a settlement, so a grant comes about once
            // in 56 rounds (1 in 14, then 1 in 4).
            if (op == ConcedeExclusaoOS && sorte() % 4 != 0)
                op = BaixaOS;
            // The agreements at the program's own connection alone.
            if (!programa && op == FazAcordo)
                op = IncluiOS;
            // Replaced rather than skipped, so that every workstation does its full number of
            // rounds.
            if (!programa && op == ExcluiAcordo)
                op = BaixaVenda;
            // The exception is caught within the round, so a refusal ends that operation and the
            // workstation goes on to the next. When executa() throws, anota() is not reached and
            // the round is counted once, by falhou().
            try {
                anota(static_cast<Operacao>(op), executa(static_cast<Operacao>(op), c, sorte, programa));
            } catch (const exq::db::DbError& e) {
                falhou(static_cast<Operacao>(op), e.text());
            } catch (const std::exception& e) {
                falhou(static_cast<Operacao>(op), QString::fromUtf8(e.what()));
            }
        }
    }

    // Violations of the paid instalments' rules in the invoices' recorded history: a copy that
    // rewrote or removed a paid one, and more settlements than reversals allow.
    QStringList historicoViolado()
    {
        // Goes through the copies one instalment at a time, in the order of idBak, and compares
        // each with the one before it.
        QStringList violacoes;
        exq::db::Query q(db(),
                         QStringLiteral("SELECT B.idFatura, B.dtPago, B.vlPago, B.vlFatura, B.dtVencimento, "
                                        "B.flExcluida, (SELECT COUNT(*) FROM cntEstorno E WHERE E.idFatura = "
                                        "B.idFatura) AS estornos FROM cntFaturaBAK B ORDER BY B.idFatura, B.idBak"));
        int atual = 0, baixas = 0;
        QVariantList anterior;
        while (q.next()) {
            const int f = static_cast<int>(q.integer(QStringLiteral("idFatura")));
            // Kept by position, and the checks below rely on it: 0 payment date, 1 amount paid, 2
            // amount, 3 due date, 4 deleted.
            const QVariantList linha{q.value(QStringLiteral("dtPago")), q.value(QStringLiteral("vlPago")),
                                     q.value(QStringLiteral("vlFatura")), q.value(QStringLiteral("dtVencimento")),
                                     q.value(QStringLiteral("flExcluida"))};
            const bool paga = !linha[0].isNull();
            // A new instalment starts afresh; otherwise its first copy would be compared with the
            // last copy of another.
            if (f != atual) {
                atual = f;
                baixas = 0;
                anterior.clear();
            }
            // True when the copy before was paid and not deleted; false at an instalment's first
            // copy, which has nothing before it.
            const bool eraPaga = !anterior.isEmpty() && !anterior[0].isNull() && anterior[4].toInt() == 0;
            // From paid to paid, nothing of the five may change, and the deleted mark must stay
            // off.
            if (eraPaga && paga &&
                (linha[0] != anterior[0] || linha[1] != anterior[1] || linha[2] != anterior[2] ||
                 linha[3] != anterior[3] || linha[4].toInt() != 0))
                violacoes << QStringLiteral("fatura %1 paga reescrita").arg(f);
            // From paid to open is a reversal: it may clear the payment, but the amount and the
            // due date must stay.
            if (eraPaga && !paga && (linha[2] != anterior[2] || linha[3] != anterior[3]))
                violacoes << QStringLiteral("fatura %1 reaberta com outro valor").arg(f);
            // Counts the changes from open to paid, not the paid copies; a first copy that is
            // already paid counts as one settlement.
            if (paga && (anterior.isEmpty() || anterior[0].isNull()))
                ++baixas;
            // The number of reversals is the final one, the same on each copy of the instalment.
            // With one reversal, paid, open, paid gives 2 settlements and is allowed; a third one
            // would be a violation.
            if (baixas > q.integer(QStringLiteral("estornos")) + 1)
                violacoes << QStringLiteral("fatura %1 baixada %2 vezes").arg(f).arg(baixas);
            anterior = linha;
        }
        // Once past the limit, each further copy of the instalment adds the same message again.
        violacoes.removeDuplicates();
        return violacoes;
    }

    QList<int> ordens_;
    QList<qint64> vendas_;
    std::array<Contagem, kOperacoes> contagens_;
    // Guards errosDoBanco_ while the threads run; after they are joined the test reads the list
    // without it.
    std::mutex mutex_;
    QStringList errosDoBanco_;
};

TEST_P(VariasEstacoes, EightWorkstationsAtRandomKeepEverySumAndEveryPaidInstalment)
{
    // Counts the seven threads and this one, so that no operation starts until every connection is
    // ready or has failed.
    std::latch largada(kEstacoes);
    std::vector<std::thread> outras;
    // n is captured by value because the loop changes it; the rest, taken by reference, lives
    // until the threads are joined.
    for (int n = 1; n < kEstacoes; ++n)
        outras.emplace_back([&, n] {
            bool chegou = false;
            try {
                Connection c(QStringLiteral("estacao%1").arg(n));
                c.open(testDatabase().settings());
                exq::db::prepareFurtherConnection(c);
                // Set before the wait, because arriving already counts at the latch: an exception
                // after this point must not count a second time.
                chegou = true;
                largada.arrive_and_wait();
                estacao(c, n, false);
            } catch (const std::exception& e) {
                // A workstation that could not connect still counts at the latch, or the others
                // would wait for it forever. Its error is listed and fails the test; nothing may
                // leave the lambda, since an exception escaping a thread ends the program.
                if (!chegou)
                    largada.count_down();
                std::lock_guard lock(mutex_);
                errosDoBanco_ << QString::fromUtf8(e.what());
            }
        });
    // Workstation 0 is this one, on the program's connection: the agreements run there.
    largada.arrive_and_wait();
    estacao(db(), 0, true);
    // Everything below reads the counters, the errors and the tables as final, so all the threads
    // must have ended first.
    for (std::thread& t : outras)
        t.join();

    std::printf("%-26s %8s %10s\n", "operação", "feitas", "recusadas");
    for (int op = 0; op < kOperacoes; ++op)
        std::printf("%-26s %8d %10d\n", kNomes[op], contagens_[op].feitas.load(), contagens_[op].recusadas.load());
    EXPECT_TRUE(errosDoBanco_.isEmpty()) << errosDoBanco_.join(u'\n').toStdString();

    // No paid instalment removed; none rewritten or settled twice in its history.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM cntFatura WHERE dtPago IS NOT NULL AND flExcluida <> 0")), 0);
    const QStringList violacoes = historicoViolado();
    EXPECT_TRUE(violacoes.isEmpty()) << violacoes.join(u'\n').toStdString();
    // The live instalments of each order and sale within its net total.
    exq::db::Query ordens(db(), QStringLiteral("SELECT idOS, vlTotal, vlLancado FROM vwTotalLiquidoOS"));
    // EXPECT rather than ASSERT, so that each order over its total is reported, and not just the
    // first.
    while (ordens.next())
        EXPECT_LE(ordens.money(QStringLiteral("vlLancado")), ordens.money(QStringLiteral("vlTotal")))
            << "OS " << ordens.integer(QStringLiteral("idOS"));
    for (const qint64 venda : vendas_)
        EXPECT_LE(soma(linhasDaVenda(db(), venda)), exq::sales::TotalDaVenda(db(), venda)) << "venda " << venda;
    // No live instalment without its order or sale.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM cntFatura F WHERE F.flExcluida = 0 AND NOT EXISTS "
                                   "(SELECT 1 FROM funFaturaOS FO WHERE FO.idFatura = F.idFatura) AND NOT EXISTS "
                                   "(SELECT 1 FROM funFaturaVenda FV WHERE FV.idFatura = F.idFatura)")),
              0);
    // Had every operation been refused, the checks above would hold without having tested
    // anything.
    int feitas = 0;
    // By reference, since atomic counters cannot be copied.
    for (const Contagem& c : contagens_)
        feitas += c.feitas;
    EXPECT_GT(feitas, 0);
}

// A TEST_P runs only once it is instantiated with its parameters, which this macro does.
EXQ_INSTANTIATE_DB_TEST(VariasEstacoes);

} // namespace
