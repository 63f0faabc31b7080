// The instalments "Gerar Parcelas" lays out: their sums, references, document numbers and due
// dates, and the requests refused before anything is laid out.
#include "sales/PlanoParcelasVenda.h"

#include <gtest/gtest.h>

using exq::Money;
using exq::sales::ParcelaDaVenda;
using exq::sales::PedidoDeParcelasVenda;

namespace {

// The two keys differ, so a down payment laid out with the instalments' form, or the reverse,
// shows up in a comparison.
constexpr int kBoleto = 9;
constexpr int kEspecie = 1;

// Amounts are in cents. The sale is dated before the first due date, so a down payment due on the
// sale date can't be mistaken for an instalment.
PedidoDeParcelasVenda pedido(qint64 total, int n, qint64 entrada = 0, const QDate& primeiro = QDate(2025, 1, 10),
                             const QString& forma = QStringLiteral("BOLETO BANCÁRIO"))
{
    PedidoDeParcelasVenda p;
    p.vlTotal = Money::fromCents(total);
    p.vlEntrada = Money::fromCents(entrada);
    p.qtParcelas = n;
    p.idFormaPagamento = kBoleto;
    p.nmFormaPagamento = forma;
    p.idEspecie = kEspecie;
    p.dtVenda = QDate(2024, 12, 20);
    p.dtPrimeiroVencimento = primeiro;
    p.cdVenda = 4321;
    return p;
}

Money soma(const QList<ParcelaDaVenda>& parcelas)
{
    Money s;
    for (const ParcelaDaVenda& p : parcelas)
        s += p.vlParcela;
    return s;
}

TEST(PlanoParcelasVenda, EveryCountAddsUpToTheTotalTheRemainderOnTheFirstInstalment)
{
    // Totals smaller than the count are covered too: 1 cent in 24 instalments has a base of 0, and
    // the first carries the whole cent.
    for (const qint64 total : {1LL, 99LL, 100LL, 10000LL, 9999LL, 123457LL, 100000001LL})
        for (const qint64 entrada : {0LL, 1LL, 3333LL})
            for (int n = 1; n <= 24; ++n) {
                // A down payment that reaches the total is refused, so there is no plan to check;
                // the last test covers that refusal.
                if (entrada >= total)
                    continue;
                const PedidoDeParcelasVenda p = pedido(total, n, entrada);
                ASSERT_TRUE(exq::sales::RecusaDoPedido(p).isEmpty());
                const QList<ParcelaDaVenda> parcelas = exq::sales::PlanejaParcelasVenda(p);
                // Also the index of the first true instalment, since the down payment takes
                // position 0 when there is one.
                const int comEntrada = entrada > 0 ? 1 : 0;
                ASSERT_EQ(parcelas.size(), n + comEntrada);
                EXPECT_EQ(soma(parcelas), Money::fromCents(total)) << total << " " << entrada << " " << n;
                // Integer division rounds down: 123457 less 3333 leaves 120124, which over 24
                // gives a base of 5005. The first instalment is then 120124 - 5005 * 23 = 5009,
                // four cents above the others.
                const qint64 base = (total - entrada) / n;
                for (int i = comEntrada; i < parcelas.size(); ++i) {
                    const qint64 esperado = i == comEntrada ? total - entrada - base * (n - 1) : base;
                    EXPECT_EQ(parcelas[i].vlParcela.cents(), esperado) << total << " " << n << " " << i;
                }
            }
}

TEST(PlanoParcelasVenda, DownPaymentInCashOnTheSaleDateThenTheInstalmentsFromTheFirstDueDate)
{
    // 100000 less 10000 leaves 90000, or 30000 for each of the three. The down payment takes
    // reference "001" but no document number, so reference "002" holds the first document,
    // 4321001.
    const QList<ParcelaDaVenda> parcelas = exq::sales::PlanejaParcelasVenda(pedido(100000, 3, 10000));
    const QList<ParcelaDaVenda> esperadas{
        {"001", QDate(2024, 12, 20), Money::fromCents(10000), kEspecie, std::nullopt, true, false},
        {"002", QDate(2025, 1, 10), Money::fromCents(30000), kBoleto, 4321001, false, true},
        {"003", QDate(2025, 2, 10), Money::fromCents(30000), kBoleto, 4321002, false, true},
        {"004", QDate(2025, 3, 10), Money::fromCents(30000), kBoleto, 4321003, false, true},
    };
    EXPECT_EQ(parcelas, esperadas);
}

TEST(PlanoParcelasVenda, ReferencesDocumentsAndDueDatesStepByOne)
{
    // Starting on the 31st shows that due dates are counted from the first one and not from the
    // one before: February ends on the 28th, yet March is back on the 31st.
    PedidoDeParcelasVenda p = pedido(1000000, 120, 0, QDate(2025, 1, 31), QStringLiteral("Cartão"));
    p.nnUltimoDocumento = 4321007; // numbers the sale holds already go on
    const QList<ParcelaDaVenda> parcelas = exq::sales::PlanejaParcelasVenda(p);
    // Fatal on a wrong size, because the cases below index as far as 119.
    ASSERT_EQ(parcelas.size(), 120);
    const struct {
        int i;
        const char* referencia;
        QDate vencimento;
        qint64 documento;
    } casos[] = {
        {0, "001", QDate(2025, 1, 31), 4321008},  {1, "002", QDate(2025, 2, 28), 4321009},
        {2, "003", QDate(2025, 3, 31), 4321010},  {3, "004", QDate(2025, 4, 30), 4321011},
        {9, "010", QDate(2025, 10, 31), 4321017}, {12, "013", QDate(2026, 1, 31), 4321020},
        {13, "014", QDate(2026, 2, 28), 4321021}, {37, "038", QDate(2028, 2, 29), 4321045},
        {99, "100", QDate(2033, 4, 30), 4321107}, {119, "120", QDate(2034, 12, 31), 4321127},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(parcelas[c.i].cdReferencia, QLatin1String(c.referencia)) << c.i;
        EXPECT_EQ(parcelas[c.i].dtVencimento, c.vencimento) << c.i;
        EXPECT_EQ(parcelas[c.i].nnDocumento, c.documento) << c.i;
        // The request still carries kBoleto as the form's key and only the name was changed, so
        // the flag has to follow the name.
        EXPECT_FALSE(parcelas[c.i].flBoleto) << "a card is no boleto";
    }
}

TEST(PlanoParcelasVenda, LongSaleCodesKeepTheirDocumentNumbers)
{
    // A code whose number followed by "001" passes 2^31.
    PedidoDeParcelasVenda p = pedido(300, 3);
    p.cdVenda = 9876543;
    const QList<ParcelaDaVenda> parcelas = exq::sales::PlanejaParcelasVenda(p);
    ASSERT_EQ(parcelas.size(), 3);
    EXPECT_EQ(parcelas[0].nnDocumento, 9876543001LL);
    EXPECT_EQ(parcelas[2].nnDocumento, 9876543003LL);
}

TEST(PlanoParcelasVenda, RequestsThatCannotBeLaidOutAreRefused)
{
    // An empty text means the request is accepted. The limit lies between a down payment of 9999
    // and one of 10000 on a total of 10000: the first leaves a single cent for two instalments and
    // still passes.
    const struct {
        PedidoDeParcelasVenda p;
        const char* recusa;
    } casos[] = {
        {pedido(10000, 0), "A quantidade de parcelas deve ser no mínimo 1"},
        {pedido(10000, 2, 0, QDate()), "ERRO: A data de vencimento digitada é inválida."},
        {pedido(10000, 2, 10000), "O valor da entrada deve ser menor que o valor total da venda."},
        {pedido(10000, 2, 20000), "O valor da entrada deve ser menor que o valor total da venda."},
        {pedido(10000, 2, 9999), ""},
        {pedido(1, 1), ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(exq::sales::RecusaDoPedido(c.p), QString::fromUtf8(c.recusa));
}

} // namespace
