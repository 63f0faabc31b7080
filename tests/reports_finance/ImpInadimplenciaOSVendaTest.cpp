// Delinquency from the orders and sales of a period and from the contracts they were rendered
// under, on both engines, signed in as the first administrator with the server's clock on
// 15/06/2024 10:00: the detail and summary of orders and sales with an overdue instalment (each
// filter on the part's own columns), the services under contracts in a default standing, the
// after-service default at its calendar edges, each screen's lists, date checks and run to PDF.
#include "core/Local.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "reports_finance/screens/ufrmImpInadimplenciaAnalitico.h"
#include "reports_finance/screens/ufrmImpInadimplenciaPosServico.h"
#include "reports_finance/screens/ufrmImpInadimplenciaSintetico.h"
#include "reports_finance/screens/ufrmImpOSParaClientesInadimplentes.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/reports_finance/InadimplenciaFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/Usuarios.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <tuple>

using exq::test::dialogs;
using exq::test::FechaPrevias;

// Lists of rows print one row a line when a comparison fails.
static void PrintTo(const QStringList& linhas, std::ostream* os)
{
    *os << "\n  " << linhas.join(QStringLiteral("\n  ")).toStdString();
}

namespace {

// Keeps the order of the entries, so a comparison checks the sorting and the place of the "no
// filter" entry as well as the contents.
QStringList itens(const QComboBox* combo)
{
    QStringList t;
    for (int i = 0; i < combo->count(); ++i)
        t << combo->itemText(i);
    return t;
}

// Picks an entry by its exact text. setCurrentIndex emits currentIndexChanged when the index
// changes but not activated, so the cascades tested here have to follow from that alone. The
// ASSERT leaves only this function: when the text is missing the caller goes on with the old
// choice, and the failure is already recorded.
void escolhe(QComboBox* combo, const QString& texto)
{
    const int i = combo->findText(texto);
    ASSERT_GE(i, 0) << texto.toStdString();
    combo->setCurrentIndex(i);
}

// Besides the delinquency fixture's orders 5001 to 5005 (all of 01/10/2023):
// - branch LESTE (ALFA, NORTE, ADM CENTRO, no coordinator): 6101 under an agreement and 6102
//   without, each one instalment of 100,00 overdue, so that their summary rows are equal;
// - at CENTRO: 6001 with a paid and a deleted instalment only, 6002 with one due tomorrow only,
//   6201 without a deceased (300,00 overdue), 6301 on 02/10/2023 (overdue);
// - sales of 01/10/2023: 7001 at CENTRO of no order (100,00 overdue, 50,00 paid), 7002 at D'OESTE
//   of order 5001 (200,00 overdue), 7003 at CENTRO with a deleted overdue and one due tomorrow;
// - contracts in each standing 1 to 7 ("SITUAÇÃO n") held by "TITULAR n", orders 8001 to 8007
//   under them at CENTRO (8007 at SUL), none with instalments.
class InadimplenciaOSVenda : public exq::test::InadimplenciaFixture {
protected:
    void SetUp() override
    {
        InadimplenciaFixture::SetUp();
        // The base SetUp may have skipped the test, and its return does not end this one; without
        // the check the inserts below would run with no database behind them.
        if (IsSkipped())
            return;
        Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), QString());
        // The new orders borrow the deceased and the street of order 5001, so their detail rows
        // show the same "FALECIDO DA SILVA" and differ only in what each case is about.
        falecido = id(QStringLiteral("SELECT idPessoaFalecida FROM funOS WHERE idOS = :o"), {{":o", os5001}});
        rua = id(QStringLiteral("SELECT idLogradouroSolicitante FROM funOS WHERE idOS = :o"), {{":o", os5001}});
        // The order type the fixture's orders carry.
        db().exec(QStringLiteral("INSERT INTO funTipoOS (idTipoOS, nmTipoOS) VALUES (1, 'PARTICULAR')"));
        // The branch is entered in the map before any order is made, because orders, sales and
        // contracts find their branch there by name.
        filial[QStringLiteral("LESTE")] = novaFilial(QStringLiteral("LESTE"), alfa, norte, admCentro, 0, true);

        // 6101 and 6102 have the same branch, amount and due date and differ only in the
        // agreement. Their summary rows come out identical, so a UNION that removes duplicates
        // would lose one of them.
        const int o6101 = ordem(6101, joao, falecido, "LESTE", "LESTE", rua, 0);
        parcelaDeAcordo(o6101, QDate(2024, 5, 1), 10000, QDate(2024, 5, 1), 10000);
        parcela(ordem(6102, joao, falecido, "LESTE", "LESTE", rua, 0), QDate(2024, 5, 1), 10000);
        const int o6001 = ordem(6001, joao, falecido, "CENTRO", "CENTRO", rua, 0);
        // The two flags after the amount are paid and deleted: the first instalment is paid, the
        // second unpaid but deleted. Both are long past due, so only those flags keep 6001 off the
        // lists.
        parcela(o6001, QDate(2024, 1, 10), 5000, true);
        parcela(o6001, QDate(2024, 1, 10), 5000, false, true);
        // The clock stands at 15/06/2024, so this falls due on the very next day, the nearest date
        // that must not count as overdue.
        parcela(ordem(6002, joao, falecido, "CENTRO", "CENTRO", rua, 0), QDate(2024, 6, 16), 5000);
        const int o6201 = ordem(6201, joao, falecido, "CENTRO", "CENTRO", rua, 0);
        // The deceased is taken away after the order exists. The detail then leaves 6201 out while
        // the summary still counts its 300,00, so the totals of the two reports differ at CENTRO
        // by design of these rows.
        db().exec(QStringLiteral("UPDATE funOS SET idPessoaFalecida = NULL WHERE idOS = :o"), {{":o", o6201}});
        parcela(o6201, QDate(2024, 2, 1), 30000);
        const int o6301 = ordem(6301, joao, falecido, "CENTRO", "CENTRO", rua, 0);
        // Moves the order one day past the period the tests use. It must stay out of every list
        // for 01/10/2023 and be the only row for 02/10/2023.
        db().exec(QStringLiteral("UPDATE funOS SET dtOS = :d WHERE idOS = :o"),
                  {{":d", QDateTime(QDate(2023, 10, 2), QTime(9, 0))}, {":o", o6301}});
        parcela(o6301, QDate(2024, 2, 1), 4000);

        const int v7001 = venda(7001, "CENTRO", 0);
        // Of this sale only 100,00 is overdue, but its row shows 2 instalments of 15000 cents, 1
        // of them paid with 5000: once listed, a sale is reported with all its live instalments.
        parcelaDeVenda(v7001, QDate(2024, 3, 1), 10000, false, false);
        parcelaDeVenda(v7001, QDate(2024, 2, 1), 5000, true, false);
        // The sale belongs to D'OESTE while its order 5001 was received at CENTRO. A filter or a
        // heading that took the branch from the order instead of the sale would put 7002 in the
        // wrong place.
        parcelaDeVenda(venda(7002, "D'OESTE", os5001), QDate(2024, 3, 1), 20000, false, false);
        const int v7003 = venda(7003, "CENTRO", 0);
        // The overdue instalment is deleted and the live one is due tomorrow, so neither makes
        // 7003 overdue. A query that tested "deleted" and "overdue" on different instalments would
        // list it.
        parcelaDeVenda(v7003, QDate(2024, 3, 1), 10000, false, true);
        parcelaDeVenda(v7003, QDate(2024, 6, 16), 10000, false, false);

        // One standing, one holder, one contract and one order for each number, tied by the codes:
        // standing 3 belongs to "TITULAR 3", contract K-3 and order 8003. Order 8007 alone is
        // received at SUL, which gives the branch filter something to separate.
        for (int situacao = 1; situacao <= 7; ++situacao) {
            db().exec(QStringLiteral("INSERT INTO cntStatusAdimplencia (idStatusAdimplencia, nmStatusAdimplencia)"
                                     " VALUES (:s, :n)"),
                      {{":s", situacao}, {":n", QStringLiteral("SITUAÇÃO %1").arg(situacao)}});
            const int c = contrato(QStringLiteral("K-%1").arg(situacao),
                                   pessoa(QStringLiteral("TITULAR %1").arg(situacao), {}), "CENTRO", situacao);
            ordem(8000 + situacao, joao, falecido, situacao == 7 ? "SUL" : "CENTRO", "CENTRO", rua, c);
        }
    }

    // Adds a contract and returns its key, which ordem takes as its last argument. A standing of 0
    // means a contract without one, as the after-service fixture uses it.
    int contrato(const QString& codigo, int titular, const char* filialDoContrato, int situacao)
    {
        return id(QStringLiteral("INSERT INTO cntContrato (cdContrato, idPessoa, idFilial, idStatusAdimplencia)"
                                 " VALUES (:c, :p, :f, :s) RETURNING idContrato"),
                  {{":c", codigo},
                   {":p", titular},
                   {":f", filial.value(QString::fromUtf8(filialDoContrato))},
                   {":s", chave(situacao)}});
    }

    // Adds a sale made by the administrator on 01/10/2023 and returns its key; an idOS of 0 means
    // a sale of no order. The time is 16:00, so a period ending on that day has to reach past
    // midnight to include it.
    int venda(int codigo, const char* vende, int idOS)
    {
        return id(QStringLiteral("INSERT INTO funVenda (cdVenda, dtVenda, idFilialVende, idUsuarioVende, idOS)"
                                 " VALUES (:c, :d, :f, :u, :o) RETURNING idVenda"),
                  {{":c", codigo},
                   {":d", QDateTime(QDate(2023, 10, 1), QTime(16, 0))},
                   {":f", filial.value(QString::fromUtf8(vende))},
                   {":u", admin},
                   {":o", chave(idOS)}});
    }

    // Writes the invoice first, because the row that ties it to the sale needs its key. The amount
    // is in cents, 10000 being 100,00. A paid instalment is settled in full on its due date; an
    // unpaid one has both payment columns null.
    void parcelaDeVenda(int idVenda, const QDate& vencimento, qint64 centavos, bool paga, bool excluida)
    {
        const int f = id(QStringLiteral("INSERT INTO cntFatura (dtVencimento, vlFatura, dtPago, vlPago, idTipoFatura,"
                                        " flExcluida) VALUES (:v, :vl, :pg, :vp, 7, :ex) RETURNING idFatura"),
                         {{":v", vencimento},
                          {":vl", QVariant::fromValue(exq::Money::fromCents(centavos))},
                          {":pg", paga ? QVariant(QDateTime(vencimento, QTime(10, 0))) : QVariant()},
                          {":vp", paga ? QVariant::fromValue(exq::Money::fromCents(centavos)) : QVariant()},
                          {":ex", excluida ? 1 : 0}});
        db().exec(QStringLiteral("INSERT INTO funFaturaVenda (idVenda, idFatura) VALUES (:v, :f)"),
                  {{":v", idVenda}, {":f", f}});
    }

    // Runs a report's statement and turns each row into one line of text by the given function.
    // Comparing the resulting list checks the rows, their number and their order together, and
    // PrintTo shows it line by line on a failure.
    QStringList linhas(const exq::reports::ComandoSql& c, const std::function<QString(exq::db::Query&)>& linha)
    {
        QStringList saida;
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next())
            saida << linha(q);
        return saida;
    }

    // Keys read from order 5001 in SetUp; they are 0 until then, so orders can only be built from
    // them after the base SetUp has run.
    int falecido = 0;
    int rua = 0;
};

// --- orders and sales with an overdue instalment ---

class InadimplenciaAnaliticaESintetica : public InadimplenciaOSVenda {
protected:
    void SetUp() override
    {
        InadimplenciaOSVenda::SetUp();
        if (IsSkipped())
            return;
        // The screens are made once all the data is in place, because their lists are filled from
        // the database: LESTE, added above, is expected among the branches.
        analitico = std::make_unique<TfrmImpInadimplenciaAnalitico>();
        analitico->show();
        sintetico = std::make_unique<TfrmImpInadimplenciaSintetico>();
        sintetico->show();
        // Both periods are the single day of the fixture's orders and sales. The detail opens with
        // empty dates and the summary on the current day, so neither would find them unaided.
        for (exq::MaskedEdit* data : {analitico->edtOSDe, analitico->edtOSAte, sintetico->edtDe, sintetico->edtAte})
            data->setTexto(QStringLiteral("01/10/2023"));
    }
    void TearDown() override
    {
        // The screens are closed before the base takes down the database they were opened on;
        // after a skip both pointers are null and nothing happens.
        analitico.reset();
        sintetico.reset();
        InadimplenciaOSVenda::TearDown();
    }

    // "branch code type deceased contract holder counts sums" per detail row.
    QStringList detalhe()
    {
        // The sums are read as whole numbers of cents, so 13000 here is the 130,00 of the printed
        // report. Contract and holder sit between bars because they may be empty, which then shows
        // as "||".
        return linhas(exq::reports_finance::ConsultaInadimplenciaAnalitica(analitico->Filtros()),
                      [](exq::db::Query& q) {
                          return QStringLiteral("%1 %2 %3 %4|%5|%6 %7 %8 %9 %10")
                              .arg(q.text(QStringLiteral("nmFilial")))
                              .arg(q.integer(QStringLiteral("cdOS")))
                              .arg(q.text(QStringLiteral("dsTipo")), q.text(QStringLiteral("nmPessoa")),
                                   q.text(QStringLiteral("cdContrato")), q.text(QStringLiteral("nmTitular")))
                              .arg(q.integer(QStringLiteral("qtParcelas")))
                              .arg(q.integer(QStringLiteral("qtPagas")))
                              .arg(q.value(QStringLiteral("vlParcelas")).toLongLong())
                              .arg(q.value(QStringLiteral("vlPagas")).toLongLong());
                      });
    }
    // The codes listed, in the report's order.
    QStringList codigos()
    {
        // The same query as detalhe() reduced to the codes, for the filter cases. The order stays
        // significant: D'OESTE's 5002 and 7002 come before SUL's 5003, since the rows are sorted
        // by branch name first.
        return linhas(exq::reports_finance::ConsultaInadimplenciaAnalitica(analitico->Filtros()),
                      [](exq::db::Query& q) { return q.text(QStringLiteral("cdOS")); });
    }
    // "branch type count instalments paid sums" per summary row.
    QStringList resumo()
    {
        // Reads the summary through the other screen's filters, so a test that changes a date or a
        // filter must do it on both screens to compare them.
        return linhas(exq::reports_finance::ConsultaInadimplenciaSintetica(sintetico->Filtros()),
                      [](exq::db::Query& q) {
                          return QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                              .arg(q.text(QStringLiteral("nmFilial")), q.text(QStringLiteral("dsTipo")))
                              .arg(q.integer(QStringLiteral("qtOSVenda")))
                              .arg(q.integer(QStringLiteral("qtParcelas")))
                              .arg(q.integer(QStringLiteral("qtPagas")))
                              .arg(q.value(QStringLiteral("vlParcelas")).toLongLong())
                              .arg(q.value(QStringLiteral("vlPagas")).toLongLong());
                      });
    }

    // Both screens convert to TelaInadimplenciaOSVenda, which is what lets the filter cases drive
    // the two with the same code.
    std::unique_ptr<TfrmImpInadimplenciaAnalitico> analitico;
    std::unique_ptr<TfrmImpInadimplenciaSintetico> sintetico;
};

TEST_P(InadimplenciaAnaliticaESintetica, OpensWithTheirDatesAndTheCascade)
{
    EXPECT_EQ(analitico->windowTitle(), QStringLiteral("Inadimplência Analítico"));
    EXPECT_EQ(sintetico->windowTitle(), QStringLiteral("Inadimplência Sintético"));
    // Fresh screens are opened here because SetUp has already typed dates into the fixture's own.
    // The detail must open with both dates empty, the summary with the current day of the test
    // clock in both.
    TfrmImpInadimplenciaAnalitico novo;
    novo.show();
    EXPECT_TRUE(novo.edtOSDe->Vazio());
    EXPECT_TRUE(novo.edtOSAte->Vazio());
    TfrmImpInadimplenciaSintetico hoje;
    hoje.show();
    EXPECT_EQ(hoje.edtDe->Texto(), QStringLiteral("15/06/2024"));
    EXPECT_EQ(hoje.edtAte->Texto(), QStringLiteral("15/06/2024"));

    EXPECT_EQ(itens(analitico->CmbCoordenador), (QStringList{"TODOS OS COORDENADORES", "ANA GEARE"}));
    EXPECT_EQ(itens(sintetico->CmbCoordenador), (QStringList{"TODO OS COORDENADORES", "ANA GEARE"}));
    EXPECT_EQ(itens(analitico->CmbEmpresa), (QStringList{"TODAS AS EMPRESAS", "ALFA", "BETA"}));
    EXPECT_EQ(itens(analitico->CmbRegional), (QStringList{"-- SEM FILTRO POR REGIONAL --", "NORTE", "SUL"}));
    // The user does not see OCULTA.
    EXPECT_EQ(itens(analitico->CmbFilialDestino),
              (QStringList{"-- SEM FILTRO POR FILIAL RECEBEDORA --", "CENTRO", "D'OESTE", "LESTE", "MATRIZ", "SUL"}));
    EXPECT_EQ(sintetico->CmbFilialDestino->itemText(0), QStringLiteral("-- SEM FILTRO POR FILIAL DE DESTINO --"));
    // Choosing a regional narrows the two lists below it, the administrative branches and the
    // receiving ones, without a further step.
    escolhe(analitico->CmbRegional, QStringLiteral("SUL"));
    EXPECT_EQ(itens(analitico->cbbFilialAdm), (QStringList{"-- SEM FILTRO POR FILIAL ADM--", "ADM OESTE"}));
    EXPECT_EQ(itens(analitico->CmbFilialDestino),
              (QStringList{"-- SEM FILTRO POR FILIAL RECEBEDORA --", "D'OESTE", "SUL"}));
    escolhe(analitico->cbbFilialAdm, QStringLiteral("ADM OESTE"));
    EXPECT_EQ(itens(analitico->CmbFilialDestino),
              (QStringList{"-- SEM FILTRO POR FILIAL RECEBEDORA --", "D'OESTE", "SUL"}));
    // Lifting the regional has to lift ADM OESTE with it. CENTRO is under ADM CENTRO, so if the
    // old administrative choice survived, the coordinator's list expected below would come out
    // without it.
    analitico->CmbRegional->setCurrentIndex(0);
    escolhe(analitico->CmbCoordenador, QStringLiteral("ANA GEARE"));
    EXPECT_EQ(itens(analitico->CmbFilialDestino), (QStringList{"-- SEM FILTRO POR FILIAL RECEBEDORA --", "CENTRO"}));
}

TEST_P(InadimplenciaAnaliticaESintetica, EachOrderOrSaleWithAnOverdueInstalmentOnce)
{
    // Paid and deleted instalments (6001, 7003), and one due tomorrow (6002, 7003) never make an
    // order or sale overdue; one due earlier today does (5005). The agreement orders (5002,
    // 5005, 6101) come from the first part only; 6201, without a deceased, is left out; a sale
    // of no order (7001) is listed without deceased, contract or holder.
    EXPECT_EQ(detalhe(), (QStringList{
                             "CENTRO 5001 OS FALECIDO DA SILVA|C-1|TITULAR DO PLANO 9 1 87000 7000",
                             "CENTRO 5005 OS FALECIDO DA SILVA|| 1 0 1000 0",
                             "CENTRO 7001 VENDA || 2 1 15000 5000",
                             "D'OESTE 5002 OS FALECIDO DA SILVA|| 3 0 13000 0",
                             "D'OESTE 7002 VENDA FALECIDO DA SILVA|C-1|TITULAR DO PLANO 1 0 20000 0",
                             "LESTE 6101 OS FALECIDO DA SILVA|| 1 0 10000 0",
                             "LESTE 6102 OS FALECIDO DA SILVA|| 1 0 10000 0",
                             "OCULTA 5004 OS FALECIDO DA SILVA|| 1 0 40000 0",
                             "SUL 5003 OS FALECIDO DA SILVA|| 1 0 20000 0",
                         }));
    // Summed per branch and part, 6201 counted; LESTE's two equal order rows both stay.
    EXPECT_EQ(resumo(), (QStringList{
                            "CENTRO OS 1 1 0 1000 0",
                            "CENTRO OS 2 10 1 117000 7000",
                            "CENTRO VENDA 1 2 1 15000 5000",
                            "D'OESTE OS 1 3 0 13000 0",
                            "D'OESTE VENDA 1 1 0 20000 0",
                            "LESTE OS 1 1 0 10000 0",
                            "LESTE OS 1 1 0 10000 0",
                            "OCULTA OS 1 1 0 40000 0",
                            "SUL OS 1 1 0 20000 0",
                        }));
}

TEST_P(InadimplenciaAnaliticaESintetica, SeveralOverdueInstalmentsMakeOneRowOfTheLiveOnes)
{
    // Order 6401 and sale 7004 at LESTE, each with two overdue instalments, a paid one and a
    // deleted overdue one: each is one row counting its three live instalments; sale 7005, with
    // a paid instalment and one due tomorrow only, is not listed.
    const int o6401 = ordem(6401, joao, falecido, "LESTE", "LESTE", rua, 0);
    // 7004 gets the same four instalments as order 6401, so the part for orders and the part for
    // sales are held to the same counting.
    const int v7004 = venda(7004, "LESTE", 0);
    // The live instalments are 1000, 2000 and 4000, which make the 7000 cents expected of the
    // sale; the deleted 8000 would show at once in the total. With two of them overdue, a join on
    // the overdue instalments without grouping would list the order twice.
    for (const auto& [vencimento, centavos, paga, excluida] :
         {std::tuple{QDate(2024, 2, 1), 1000, false, false}, std::tuple{QDate(2024, 3, 1), 2000, false, false},
          std::tuple{QDate(2024, 4, 1), 4000, true, false}, std::tuple{QDate(2024, 4, 1), 8000, false, true}}) {
        parcela(o6401, vencimento, centavos, paga, excluida);
        parcelaDeVenda(v7004, vencimento, centavos, paga, excluida);
    }
    // A paid instalment past its date beside an unpaid one not yet due: each meets half of the
    // condition, and only an instalment that is both unpaid and past due may bring the sale in.
    const int v7005 = venda(7005, "LESTE", 0);
    parcelaDeVenda(v7005, QDate(2024, 4, 1), 4000, true, false);
    parcelaDeVenda(v7005, QDate(2024, 6, 16), 4000, false, false);
    // An order's instalments' sum is the one it keeps.
    const qint64 lancado =
        db().scalar(QStringLiteral("SELECT vlSomaLancada FROM funOS WHERE idOS = :o"), {{":o", o6401}}).toLongLong();
    // Only LESTE's rows are compared, so the test does not depend on what the other branches hold.
    QStringList leste;
    for (const QString& linha : detalhe())
        if (linha.startsWith(QStringLiteral("LESTE ")))
            leste << linha;
    EXPECT_EQ(leste, (QStringList{
                         "LESTE 6101 OS FALECIDO DA SILVA|| 1 0 10000 0",
                         "LESTE 6102 OS FALECIDO DA SILVA|| 1 0 10000 0",
                         QStringLiteral("LESTE 6401 OS FALECIDO DA SILVA|| 3 1 %1 4000").arg(lancado),
                         "LESTE 7004 VENDA || 3 1 7000 4000",
                     }));
    QStringList somas;
    for (const QString& linha : resumo())
        if (linha.startsWith(QStringLiteral("LESTE ")))
            somas << linha;
    // 6102 and 6401 share a row: 2 orders, 1 + 3 = 4 instalments, 1 paid, and the sum of 10000 and
    // what 6401 keeps. 6101 stays on a row of its own because it is under an agreement.
    EXPECT_EQ(somas, (QStringList{
                         "LESTE OS 1 1 0 10000 0",
                         QStringLiteral("LESTE OS 2 4 1 %1 4000").arg(10000 + lancado),
                         "LESTE VENDA 1 3 1 7000 4000",
                     }));
}

TEST_P(InadimplenciaAnaliticaESintetica, EachFilterOnEachPartsOwnColumns)
{
    // Each case changes one filter through the screens' common type and states the codes the
    // detail must list, in order, and how many rows the summary must have.
    struct Caso {
        const char* nome;
        std::function<void(TelaInadimplenciaOSVenda*)> ajusta;
        QStringList codigos;
        int linhasDoResumo;
    };
    // Sale 7002 tells the columns apart: it was sold at D'OESTE but its order 5001 was received at
    // CENTRO, so it must appear for D'OESTE and BETA and be missing for CENTRO. LESTE has no
    // coordinator, which leaves ANA GEARE with CENTRO only. The summary has fewer or more rows
    // than codes because orders, agreements and sales are separate rows for a branch.
    const Caso casos[] = {
        {"the receiving branch, and the selling branch of a sale",
         [](TelaInadimplenciaOSVenda* t) { escolhe(t->CmbFilialDestino, QStringLiteral("D'OESTE")); },
         {"5002", "7002"},
         2},
        {"the receiving branch CENTRO",
         [](TelaInadimplenciaOSVenda* t) { escolhe(t->CmbFilialDestino, QStringLiteral("CENTRO")); },
         {"5001", "5005", "7001"},
         3},
        {"the company",
         [](TelaInadimplenciaOSVenda* t) { escolhe(t->CmbEmpresa, QStringLiteral("BETA")); },
         {"5002", "7002"},
         2},
        {"the regional",
         [](TelaInadimplenciaOSVenda* t) { escolhe(t->CmbRegional, QStringLiteral("SUL")); },
         {"5002", "7002", "5003"},
         3},
        {"the coordinator",
         [](TelaInadimplenciaOSVenda* t) { escolhe(t->CmbCoordenador, QStringLiteral("ANA GEARE")); },
         {"5001", "5005", "7001"},
         3},
        {"the administrative branch",
         [](TelaInadimplenciaOSVenda* t) { escolhe(t->cbbFilialAdm, QStringLiteral("ADM OESTE")); },
         {"5002", "7002", "5003"},
         3},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The same choice is made on both screens, since each query reads the filters of its own.
        caso.ajusta(analitico.get());
        caso.ajusta(sintetico.get());
        EXPECT_EQ(codigos(), caso.codigos);
        EXPECT_EQ(resumo().size(), caso.linhasDoResumo);
        // All five lists of both screens go back to their first entry, from the top of the cascade
        // down, so that the next case starts from full lists and finds the text it looks for.
        for (TelaInadimplenciaOSVenda* t : {static_cast<TelaInadimplenciaOSVenda*>(analitico.get()),
                                            static_cast<TelaInadimplenciaOSVenda*>(sintetico.get())})
            for (QComboBox* c : {static_cast<QComboBox*>(t->CmbCoordenador), static_cast<QComboBox*>(t->CmbEmpresa),
                                 static_cast<QComboBox*>(t->CmbRegional), static_cast<QComboBox*>(t->cbbFilialAdm),
                                 static_cast<QComboBox*>(t->CmbFilialDestino)})
                c->setCurrentIndex(0);
    }
    // The period, on the order's or the sale's date.
    for (exq::MaskedEdit* data : {analitico->edtOSDe, analitico->edtOSAte, sintetico->edtDe, sintetico->edtAte})
        data->setTexto(QStringLiteral("02/10/2023"));
    // Only the order moved to 02/10/2023 is left, and no sale, since all of them are of the day
    // before.
    EXPECT_EQ(codigos(), QStringList{QStringLiteral("6301")});
    EXPECT_EQ(resumo(), QStringList{QStringLiteral("CENTRO OS 1 1 0 4000 0")});
}

TEST_P(InadimplenciaAnaliticaESintetica, BadDatesStopTheRun)
{
    // Pairs a screen and the field to spoil with the text typed there and the message expected, so
    // both screens go through the same checks.
    struct Caso {
        exq::reports::ReportScreen* tela;
        exq::MaskedEdit* campo;
        const char* texto;
        const char* mensagem;
    };
    // The bad texts cover a day the month does not have (31/02), a mask left blank and a month 13.
    // Each message names the field at fault, so a check made on the wrong field is noticed.
    const Caso casos[] = {
        {analitico.get(), analitico->edtOSDe, "31/02/2024", "A data inicial da OS é inválida"},
        {analitico.get(), analitico->edtOSAte, "  /  /    ", "A data final da OS é inválida"},
        {sintetico.get(), sintetico->edtDe, "  /  /    ", "A data inicial é inválida"},
        {sintetico.get(), sintetico->edtAte, "12/13/2023", "A data final é inválida"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.mensagem);
        exq::test::resetDialogs();
        // The old date is put back at the end of each round. If the start stayed invalid, the next
        // case on the same screen would be refused for it and never reach the end date.
        const QString antes = caso.campo->Texto();
        caso.campo->setTexto(QString::fromLatin1(caso.texto));
        FechaPrevias previas;
        // The run is called directly instead of through a button, so one loop can serve both kinds
        // of screen.
        caso.tela->Visualizar();
        EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(caso.mensagem)});
        EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Error);
        EXPECT_EQ(caso.tela->focusWidget(), caso.campo);
        EXPECT_EQ(previas.abertas, 0);
        caso.campo->setTexto(antes);
    }
}

TEST_P(InadimplenciaAnaliticaESintetica, BothPrintTheirRowsTotalsAndFilters)
{
    Local->Nome = QStringLiteral("OPERADORA D'ALVA");
    // BETA has only D'OESTE with overdue rows here: order 5002 with 130,00 and sale 7002 with
    // 200,00, which gives the 330,00 expected as the total in both reports.
    escolhe(analitico->CmbEmpresa, QStringLiteral("BETA"));
    escolhe(sintetico->CmbEmpresa, QStringLiteral("BETA"));
    QTemporaryDir pasta;
    // Runs a screen, exports its report and returns the text of the PDF. ASSERT macros need a
    // function that returns nothing, so EXPECT is used, and the report pointer is tested before
    // the export to keep a failed run from crashing the test.
    const auto pdf = [&](exq::reports::ReportScreen* tela, const char* nome) {
        FechaPrevias previas;
        tela->Visualizar();
        EXPECT_EQ(previas.abertas, 1);
        EXPECT_EQ(dialogs().messages(), QStringList());
        const QString arquivo = pasta.filePath(QString::fromLatin1(nome));
        EXPECT_TRUE(tela->relatorio() && tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, arquivo));
        return exq::test::report::pdfText(arquivo);
    };
    const QString detalhe = pdf(analitico.get(), "analitico.pdf");
    for (const char* esperado : {"Inadimplência Analítico", "Empresa: BETA", "Coordenador: TODOS OS COORDENADORES",
                                 "Filial Recebedora: -- SEM FILTRO POR FILIAL RECEBEDORA --", "Filial: D'OESTE", "5002",
                                 "7002", "VENDA", "TITULAR DO PLANO", "130,00", "200,00", "330,00", "OPERADORA D'ALVA"})
        EXPECT_TRUE(detalhe.contains(QString::fromUtf8(esperado))) << esperado << "\n" << detalhe.toStdString();
    // Sale 7002 takes its deceased, contract and holder from order 5001, which is of another
    // company: its data may be printed, but its code must not be.
    EXPECT_FALSE(detalhe.contains(QStringLiteral("5001")));
    const QString resumo = pdf(sintetico.get(), "sintetico.pdf");
    for (const char* esperado : {"Inadimplência Sintético", "Empresa: BETA", "Coordenador: TODO OS COORDENADORES",
                                 "D'OESTE", "VENDA", "130,00", "330,00", "OPERADORA D'ALVA"})
        EXPECT_TRUE(resumo.contains(QString::fromUtf8(esperado))) << esperado << "\n" << resumo.toStdString();
}

// Each class with tests is instantiated by itself; InadimplenciaOSVenda has none of its own and
// only serves as their base.
EXQ_INSTANTIATE_DB_TEST(InadimplenciaAnaliticaESintetica);

// --- services for contracts in default ---

class OSParaClientesInadimplentes : public InadimplenciaOSVenda {
protected:
    void SetUp() override
    {
        InadimplenciaOSVenda::SetUp();
        if (IsSkipped())
            return;
        // The screen is opened after the orders and contracts exist and is set to 01/10/2023, the
        // day of orders 8001 to 8007.
        tela = std::make_unique<TfrmImpOSParaClientesInadimplentes>();
        tela->show();
        tela->edtOSDe->setTexto(QStringLiteral("01/10/2023"));
        tela->edtOSAte->setTexto(QStringLiteral("01/10/2023"));
    }
    void TearDown() override
    {
        tela.reset();
        InadimplenciaOSVenda::TearDown();
    }
    // "code holder standing" per row.
    QStringList relatorio()
    {
        // Builds the statement anew from the fields at each call, so a test can change a filter or
        // the data and simply ask again.
        return linhas(exq::reports_finance::ConsultaOSParaClientesInadimplentes(tela->Filtros()),
                      [](exq::db::Query& q) {
                          return QStringLiteral("%1 %2 %3")
                              .arg(q.integer(QStringLiteral("cdOS")))
                              .arg(q.text(QStringLiteral("nmPessoa")), q.text(QStringLiteral("nmStatusAdimplencia")));
                      });
    }
    std::unique_ptr<TfrmImpOSParaClientesInadimplentes> tela;
};

TEST_P(OSParaClientesInadimplentes, TheDefaultStandingsOnlyByTheirFilters)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("OS para Clientes Inadimplentes"));
    EXPECT_EQ(itens(tela->cmbCoordenador), (QStringList{"TODOS OS COORDENADORES", "ANA GEARE"}));
    EXPECT_EQ(tela->cmbFilial->itemText(0), QStringLiteral("-- SEM FILTRO POR FILIAL --"));
    // Standings 3, 4, 5 and 7 whatever the debt (none of these orders has an instalment); 1, 2
    // and 6 never, nor orders under a contract without a standing or without a contract.
    const QStringList todas{"8003 TITULAR 3 SITUAÇÃO 3", "8004 TITULAR 4 SITUAÇÃO 4", "8005 TITULAR 5 SITUAÇÃO 5",
                            "8007 TITULAR 7 SITUAÇÃO 7"};
    struct Caso {
        const char* nome;
        std::function<void()> ajusta;
        QStringList linhas;
    };
    // The coordinator and ADM CENTRO both lead to the orders received at CENTRO, and SUL to 8007
    // alone. In the last case the end is before the start: the query is run without the screen's
    // date checks and has to return nothing.
    const Caso casos[] = {
        {"none", [] {}, todas},
        {"the coordinator of the receiving branch",
         [&] { escolhe(tela->cmbCoordenador, QStringLiteral("ANA GEARE")); },
         {todas[0], todas[1], todas[2]}},
        {"and back to every coordinator", [&] { tela->cmbCoordenador->setCurrentIndex(0); }, todas},
        {"the receiving branch", [&] { escolhe(tela->cmbFilial, QStringLiteral("SUL")); }, {todas[3]}},
        {"the administrative branch",
         [&] { escolhe(tela->cbbFilialAdm, QStringLiteral("ADM CENTRO")); },
         {todas[0], todas[1], todas[2]}},
        {"another day", [&] { tela->edtOSAte->setTexto(QStringLiteral("30/09/2023")); }, {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.ajusta();
        EXPECT_EQ(relatorio(), caso.linhas);
        // The coordinator is left chosen after its case because the next case is the one that
        // lifts it and expects every row back. After the others the three lists are reset.
        if (QByteArray(caso.nome) != "the coordinator of the receiving branch")
            for (QComboBox* c : {static_cast<QComboBox*>(tela->cmbCoordenador),
                                 static_cast<QComboBox*>(tela->cbbFilialAdm), static_cast<QComboBox*>(tela->cmbFilial)})
                c->setCurrentIndex(0);
    }
    // The standing that counts is the contract's current one.
    db().exec(QStringLiteral("UPDATE cntContrato SET idStatusAdimplencia = 1 WHERE cdContrato = 'K-3'"));
    // The last case left the end at 30/09/2023, so it is put back before asking again. With K-3
    // moved to standing 1 order 8003 drops out, though the order itself was not touched.
    tela->edtOSAte->setTexto(QStringLiteral("01/10/2023"));
    EXPECT_EQ(relatorio(), (QStringList{todas[1], todas[2], todas[3]}));
}

TEST_P(OSParaClientesInadimplentes, DatesAndThePdf)
{
    // Each field is blanked in turn while the other keeps a valid date, so the message can only
    // come from the field under test.
    for (const auto& [campo, mensagem] : {std::pair{tela->edtOSDe, "A data inicial da OS é inválida"},
                                          std::pair{tela->edtOSAte, "A data final da OS é inválida"}}) {
        exq::test::resetDialogs();
        campo->setTexto(QStringLiteral("  /  /    "));
        FechaPrevias previas;
        tela->Button1->click();
        EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(mensagem)});
        EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Error);
        EXPECT_EQ(tela->focusWidget(), campo);
        EXPECT_EQ(previas.abertas, 0);
        // Without this the blank start would still be there when the end date is tested, and would
        // be refused first.
        campo->setTexto(QStringLiteral("01/10/2023"));
    }
    exq::test::resetDialogs();
    Local->Nome = QStringLiteral("OPERADORA D'ALVA");
    // SUL leaves order 8007 as the one row, whose code, holder and standing are then looked for in
    // the text.
    escolhe(tela->cmbFilial, QStringLiteral("SUL"));
    FechaPrevias previas;
    tela->Button1->click();
    // The export below uses the report of this run, so the test stops if no preview was opened.
    ASSERT_EQ(previas.abertas, 1);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("clientes.pdf"));
    ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, arquivo));
    const QString texto = exq::test::report::pdfText(arquivo);
    for (const char* esperado :
         {"Ordem de Serviço para clientes inadimplentes", "Período: de 01/10/2023 até 01/10/2023",
          "Coordenador: TODOS OS COORDENADORES", "Filial: SUL", "8007", "TITULAR 7", "SITUAÇÃO 7", "OPERADORA D'ALVA"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
}

EXQ_INSTANTIATE_DB_TEST(OSParaClientesInadimplentes);

// --- after-service default ---

// Orders whose contract's first overdue instalment falls due around three months after them,
// each under a contract of its own at CENTRO (NORTE) but received at D'OESTE; 9112's contract is
// at SUL. Every contract also has a paid and a deleted instalment before, a second overdue one
// (10/06/2024, 25,00) and one not yet due.
class InadimplenciaPosServico : public InadimplenciaOSVenda {
protected:
    void SetUp() override
    {
        InadimplenciaOSVenda::SetUp();
        if (IsSkipped())
            return;
        // The cases come in pairs around the limit: the odd codes up to 9109 fall due on the last
        // day that does not count, the even ones on the day after. 9103 is an order of 23:59 and
        // 9104 one of 00:00, so a comparison that kept the time would move one across. 9108 shows
        // that 28/11 leads to 28/02 and not to the end of February: 29/02/2024 already counts.
        const struct {
            int cdOS;
            QDateTime dtOS;
            QDate primeiraVencida;
            const char* filialDoContrato;
        } casos[] = {
            {9101, QDateTime(QDate(2023, 1, 31), QTime(15, 0)), QDate(2023, 4, 30), "CENTRO"},
            {9102, QDateTime(QDate(2023, 1, 31), QTime(8, 0)), QDate(2023, 5, 1), "CENTRO"},
            {9103, QDateTime(QDate(2023, 11, 30), QTime(23, 59)), QDate(2024, 2, 29), "CENTRO"},
            {9104, QDateTime(QDate(2023, 11, 30), QTime(0, 0)), QDate(2024, 3, 1), "CENTRO"},
            {9105, QDateTime(QDate(2022, 11, 30), QTime(10, 0)), QDate(2023, 2, 28), "CENTRO"},
            {9106, QDateTime(QDate(2022, 11, 30), QTime(10, 0)), QDate(2023, 3, 1), "CENTRO"},
            {9107, QDateTime(QDate(2023, 11, 28), QTime(10, 0)), QDate(2024, 2, 28), "CENTRO"},
            {9108, QDateTime(QDate(2023, 11, 28), QTime(10, 0)), QDate(2024, 2, 29), "CENTRO"},
            {9109, QDateTime(QDate(2023, 12, 31), QTime(10, 0)), QDate(2024, 3, 31), "CENTRO"},
            {9110, QDateTime(QDate(2023, 12, 31), QTime(10, 0)), QDate(2024, 4, 1), "CENTRO"},
            {9112, QDateTime(QDate(2023, 1, 31), QTime(10, 0)), QDate(2023, 5, 1), "SUL"},
        };
        for (const auto& c : casos) {
            // The contract has no standing, as the report goes by the overdue instalments and not
            // by the standing. Each order gets a contract of its own, so the debts do not mix.
            const int k = contrato(QStringLiteral("P-%1").arg(c.cdOS), joao, c.filialDoContrato, 0);
            const int o = ordem(c.cdOS, joao, falecido, "D'OESTE", "D'OESTE", rua, k);
            // The order is created first and dated afterwards, with the time of day the case
            // needs.
            db().exec(QStringLiteral("UPDATE funOS SET dtOS = :d WHERE idOS = :o"), {{":d", c.dtOS}, {":o", o}});
            // The two overdue instalments make the expected "2 7500"; any of the three of 1000
            // counted by mistake would change both figures. The one of 10/06/2024 is more than
            // three months after every order, the excluded ones too, so the first overdue
            // instalment must decide and not just any of them.
            faturaDoContrato(k, c.primeiraVencida, 5000, false, false);
            faturaDoContrato(k, QDate(2024, 6, 10), 2500, false, false);
            faturaDoContrato(k, QDate(2022, 1, 10), 1000, true, false);
            faturaDoContrato(k, QDate(2022, 1, 11), 1000, false, true);
            // Due on the day of the test clock itself, which is not yet overdue in this report.
            faturaDoContrato(k, QDate(2024, 6, 15), 1000, false, false);
        }
        // An order without a contract never counts.
        const int semContrato = ordem(9111, joao, falecido, "D'OESTE", "D'OESTE", rua, 0);
        db().exec(QStringLiteral("UPDATE funOS SET dtOS = :d WHERE idOS = :o"),
                  {{":d", QDateTime(QDate(2023, 1, 31), QTime(10, 0))}, {":o", semContrato}});
        tela = std::make_unique<TfrmImpInadimplenciaPosServico>();
        tela->show();
        // The period takes in every order made above, from 28/11/2022 or later to 31/12/2023, so
        // that only the three-month rule separates them.
        tela->edtDtInicio->setTexto(QStringLiteral("01/11/2022"));
        tela->edtDtFim->setTexto(QStringLiteral("31/12/2023"));
    }
    void TearDown() override
    {
        tela.reset();
        InadimplenciaOSVenda::TearDown();
    }

    // These instalments hang on the contract directly, unlike those of a sale, which go through a
    // linking table. The reference is the month of the due date, 30/04/2023 giving "04/2023"; a
    // paid one is settled in full on its due date.
    void faturaDoContrato(int idContrato, const QDate& vencimento, qint64 centavos, bool paga, bool excluida)
    {
        db().exec(QStringLiteral("INSERT INTO cntFatura (idContrato, cdReferencia, dtVencimento, vlFatura, dtPago,"
                                 " vlPago, idTipoFatura, flExcluida) VALUES (:c, :r, :v, :vl, :pg, :vp, 4, :ex)"),
                  {{":c", idContrato},
                   {":r", vencimento.toString(QStringLiteral("MM/yyyy"))},
                   {":v", vencimento},
                   {":vl", QVariant::fromValue(exq::Money::fromCents(centavos))},
                   {":pg", paga ? QVariant(QDateTime(vencimento, QTime(9, 0))) : QVariant()},
                   {":vp", paga ? QVariant::fromValue(exq::Money::fromCents(centavos)) : QVariant()},
                   {":ex", excluida ? 1 : 0}});
    }

    // "regional branch code date open debt" per row.
    QStringList relatorio()
    {
        // This query also takes the dialect of the connection, while the rows expected are the
        // same for both engines. The date is compared as text, so it has to come out as day, month
        // and year without the time.
        return linhas(exq::reports_finance::ConsultaInadimplenciaPosServico(db().dialect(), tela->Filtros()),
                      [](exq::db::Query& q) {
                          return QStringLiteral("%1 %2 %3 %4 %5 %6")
                              .arg(q.text(QStringLiteral("nmRegional")), q.text(QStringLiteral("nmFilial")))
                              .arg(q.integer(QStringLiteral("cdOS")))
                              .arg(q.text(QStringLiteral("dtOS")))
                              .arg(q.integer(QStringLiteral("QtdVencidas")))
                              .arg(q.value(QStringLiteral("vlDivida")).toLongLong());
                      });
    }
    std::unique_ptr<TfrmImpInadimplenciaPosServico> tela;
};

TEST_P(InadimplenciaPosServico, OpensOnTheCurrentMonth)
{
    // A new screen is used because SetUp has already changed the dates of the fixture's own. From
    // a clock at 15/06/2024 both ends of June are expected, not the current day.
    TfrmImpInadimplenciaPosServico nova;
    nova.show();
    EXPECT_EQ(nova.windowTitle(), QStringLiteral("Inadimplência - Pós-Serviço"));
    EXPECT_EQ(nova.edtDtInicio->Texto(), QStringLiteral("01/06/2024"));
    EXPECT_EQ(nova.edtDtFim->Texto(), QStringLiteral("30/06/2024"));
    EXPECT_EQ(itens(nova.cbbRegional), (QStringList{"-- TODAS AS REGIONAIS --", "NORTE", "SUL"}));
    // The regional narrows both the administrative branches and the branches, with the "all" entry
    // kept at the top of each.
    escolhe(nova.cbbRegional, QStringLiteral("SUL"));
    EXPECT_EQ(itens(nova.cbbFilialAdm), (QStringList{"-- TODAS AS FILIAIS ADM --", "ADM OESTE"}));
    EXPECT_EQ(itens(nova.cbbFilial), (QStringList{"-- TODAS AS FILIAIS --", "D'OESTE", "SUL"}));
}

TEST_P(InadimplenciaPosServico, MoreThanThreeCalendarMonthsAfterTheOrder)
{
    // Three months after 31/01/2023 is 30/04/2023, after 30/11/2023 29/02/2024, after
    // 30/11/2022 28/02/2023, after 28/11/2023 28/02/2024, after 31/12/2023 31/03/2024: due on
    // that day does not count, the day after does; the time of the order plays no part. The
    // branch is the contract's; the counts and debt are the contract's overdue instalments.
    const QStringList todas{
        "NORTE CENTRO 9106 30/11/2022 2 7500", "NORTE CENTRO 9102 31/01/2023 2 7500",
        "NORTE CENTRO 9108 28/11/2023 2 7500", "NORTE CENTRO 9104 30/11/2023 2 7500",
        "NORTE CENTRO 9110 31/12/2023 2 7500", "SUL SUL 9112 31/01/2023 2 7500",
    };
    struct Caso {
        const char* nome;
        std::function<void()> ajusta;
        QStringList linhas;
    };
    // The rows are sorted by regional, branch and order date, so the first five of the full list
    // are CENTRO's and the last is SUL's. All of these orders were received at D'OESTE, and
    // choosing it must give nothing: the branch filter looks at the contract.
    const Caso casos[] = {
        {"none", [] {}, todas},
        {"the contract's regional", [&] { escolhe(tela->cbbRegional, QStringLiteral("SUL")); }, {todas[5]}},
        {"the contract's branch", [&] { escolhe(tela->cbbFilial, QStringLiteral("CENTRO")); }, todas.mid(0, 5)},
        {"the contract's administrative branch",
         [&] { escolhe(tela->cbbFilialAdm, QStringLiteral("ADM OESTE")); },
         {todas[5]}},
        {"the order's receiving branch is not the contract's",
         [&] { escolhe(tela->cbbFilial, QStringLiteral("D'OESTE")); },
         {}},
        {"an empty end date has no upper bound",
         [&] {
             // From 01/12/2023 on there are only 9109 and 9110, and 9109 falls due exactly on the
             // limit, which leaves 9110. The blank end is a valid choice here and not an error.
             tela->edtDtInicio->setTexto(QStringLiteral("01/12/2023"));
             tela->edtDtFim->setTexto(QStringLiteral("  /  /    "));
         },
         {todas[4]}},
        {"a period without such orders",
         [&] {
             // The end is one day before the order of 9110, so a period that ran over its last day
             // would bring it in.
             tela->edtDtInicio->setTexto(QStringLiteral("01/12/2023"));
             tela->edtDtFim->setTexto(QStringLiteral("30/12/2023"));
         },
         {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.ajusta();
        EXPECT_EQ(relatorio(), caso.linhas);
        // Lists and dates are restored after each case, because two of the cases change the period
        // and the others rely on the full one.
        for (QComboBox* c : {static_cast<QComboBox*>(tela->cbbRegional), static_cast<QComboBox*>(tela->cbbFilialAdm),
                             static_cast<QComboBox*>(tela->cbbFilial)})
            c->setCurrentIndex(0);
        tela->edtDtInicio->setTexto(QStringLiteral("01/11/2022"));
        tela->edtDtFim->setTexto(QStringLiteral("31/12/2023"));
    }
}

// Two orders of one contract in the period: each is listed, each with the contract's whole
// debt, counted once (not once per order).
TEST_P(InadimplenciaPosServico, TwoOrdersOfOneContractEachCarryItsDebtOnce)
{
    // The contract of 9102 is used again. Its first overdue instalment is of 01/05/2023, and three
    // months after the new order's 15/01/2023 is 15/04/2023, so the second order qualifies as
    // well.
    const int k = db().scalar(QStringLiteral("SELECT idContrato FROM cntContrato WHERE cdContrato = 'P-9102'")).toInt();
    const int segunda = ordem(9113, joao, falecido, "D'OESTE", "D'OESTE", rua, k);
    db().exec(QStringLiteral("UPDATE funOS SET dtOS = :d WHERE idOS = :o"),
              {{":d", QDateTime(QDate(2023, 1, 15), QTime(10, 0))}, {":o", segunda}});
    tela->edtDtInicio->setTexto(QStringLiteral("01/01/2023"));
    tela->edtDtFim->setTexto(QStringLiteral("31/01/2023"));
    // Joining orders and instalments before summing would double the contract's figures to 4 and
    // 15000; each row must still say 2 and 7500. Order 9101 is in the same month but on the limit,
    // and stays out.
    EXPECT_EQ(relatorio(), (QStringList{"NORTE CENTRO 9113 15/01/2023 2 7500", "NORTE CENTRO 9102 31/01/2023 2 7500",
                                        "SUL SUL 9112 31/01/2023 2 7500"}));
}

// The contracts of a branch the user does not see are never listed.
TEST_P(InadimplenciaPosServico, OnlyTheBranchesTheUserSees)
{
    // The right to see SUL is removed after the screen was opened, so the restriction has to be
    // applied when the query is made or run, not only when the lists are filled.
    db().exec(QStringLiteral("DELETE FROM segVisibilidadeFilial WHERE idUsuario = :u AND idFilial = :f"),
              {{":u", admin}, {":f", filial.value(QStringLiteral("SUL"))}});
    const QStringList linhas = relatorio();
    // Of the six rows of the unfiltered report only 9112 has its contract at SUL, which leaves
    // five.
    EXPECT_EQ(linhas.size(), 5) << linhas.join(u';').toStdString();
    EXPECT_FALSE(linhas.join(u';').contains(QStringLiteral("9112")));
}

// The run needs the screen's own right, granted to the administrators of a new database: denied
// or absent, nothing is read.
TEST_P(InadimplenciaPosServico, TheRunNeedsItsRight)
{
    // Clears the earlier messages, presses the button and returns how many previews opened, so
    // that each of the three runs is judged by itself.
    const auto roda = [&] {
        exq::test::resetDialogs();
        FechaPrevias previas;
        tela->btnVisualizar->click();
        return previas.abertas;
    };
    // The granted run comes first as the control: it shows that dates and data are good, so the
    // refusals after it can only be due to the right. The screen stays the same throughout, which
    // means the right has to be looked up at each run.
    EXPECT_EQ(roda(), 1) << "granted";
    EXPECT_EQ(dialogs().messages(), QStringList());

    exq::test::NegaOperacoes(db(), {exq::reports_finance::kDireitoInadimplenciaPosServico});
    EXPECT_EQ(roda(), 0) << "denied";
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("Usuário sem permissão para listar a inadimplência pós-serviço.")});

    // Another user signs in to whom the right was never given. This must end as a denial does,
    // with the same message and no preview.
    exq::test::EntraComoOutroUsuario(db(), filial.value(QStringLiteral("CENTRO")), QStringLiteral("Outra#Senha1"));
    EXPECT_EQ(roda(), 0) << "absent";
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("Usuário sem permissão para listar a inadimplência pós-serviço.")});
}

TEST_P(InadimplenciaPosServico, DatesAndThePdf)
{
    // The start is tried blank and with a day that does not exist, the end only with a bad day,
    // since a blank end is accepted by this screen.
    for (const auto& [campo, texto, mensagem] :
         {std::tuple{tela->edtDtInicio, "  /  /    ", "A data inicial digitada é inválida!"},
          std::tuple{tela->edtDtInicio, "30/02/2023", "A data inicial digitada é inválida!"},
          std::tuple{tela->edtDtFim, "32/12/2023", "A data final digitada é inválida!"}}) {
        exq::test::resetDialogs();
        campo->setTexto(QString::fromLatin1(texto));
        FechaPrevias previas;
        tela->btnVisualizar->click();
        EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(mensagem)});
        EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Error);
        EXPECT_EQ(tela->focusWidget(), campo);
        EXPECT_EQ(previas.abertas, 0);
        // Both dates are restored, so that a bad start does not hide the check of the end in the
        // next round.
        tela->edtDtInicio->setTexto(QStringLiteral("01/11/2022"));
        tela->edtDtFim->setTexto(QStringLiteral("31/12/2023"));
    }
    exq::test::resetDialogs();
    Local->Nome = QStringLiteral("OPERADORA D'ALVA");
    // Runs with an open end; the heading is therefore checked only as far as "Até".
    tela->edtDtFim->setTexto(QStringLiteral("  /  /    "));
    FechaPrevias previas;
    tela->btnVisualizar->click();
    EXPECT_EQ(dialogs().messages(), QStringList());
    ASSERT_EQ(previas.abertas, 1);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("posservico.pdf"));
    ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, arquivo));
    const QString texto = exq::test::report::pdfText(arquivo);
    // The totals follow from 75,00 for each contract: CENTRO has five rows, 375,00, which is its
    // branch total, and SUL's single row brings the grand total to 450,00.
    for (const char* esperado :
         {"Relatório de Inadimplência - Pós-Serviço", "Período De 01/11/2022 Até", "Regional: -- TODAS AS REGIONAIS --",
          "Filial Adm: -- TODAS AS FILIAIS ADM --", "Filial: -- TODAS AS FILIAIS --", "Regional: NORTE", "CENTRO",
          "9106", "P-9106", "Total Filial", "375,00", "Total Regional", "TOTAL GERAL", "450,00", "OPERADORA D'ALVA"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    // Order 9101 is inside the period but falls due exactly three months after the service, so the
    // printed report must leave it out just as the query does.
    EXPECT_FALSE(texto.contains(QStringLiteral("9101")));
}

EXQ_INSTANTIATE_DB_TEST(InadimplenciaPosServico);

} // namespace
