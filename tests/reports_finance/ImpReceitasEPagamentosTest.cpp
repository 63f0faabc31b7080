// What orders and sales were worth, invoiced and paid, and the payments each user recorded, on
// both engines, signed in as the first administrator: the summary per branch against each of its
// filters and "Tipo", the detail's values, the cash report and the cash-payment audit on the
// recording user's branch, each screen's lists and run to PDF.
#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "reports_finance/screens/ufrmImpAnaliticoDasOS.h"
#include "reports_finance/screens/ufrmImpCaixaAnaliticoOS.h"
#include "reports_finance/screens/ufrmImpPagamentosAvista.h"
#include "reports_finance/screens/ufrmImpSinteticoDasOS.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/reports_finance/InadimplenciaFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QTemporaryDir>
#include <functional>

using exq::test::dialogs;
using exq::test::FechaPrevias;

// Lists of rows print one row a line when a comparison fails.
static void PrintTo(const QStringList& linhas, std::ostream* os)
{
    *os << "\n  " << linhas.join(QStringLiteral("\n  ")).toStdString();
}

namespace {

// Reads the texts by index, so a comparison with the result checks the order of the entries as
// well as their presence.
QStringList itens(const QComboBox* combo)
{
    QStringList t;
    for (int i = 0; i < combo->count(); ++i)
        t << combo->itemText(i);
    return t;
}

// Picks an entry as a user would. setCurrentIndex alone does not emit activated, which Qt keeps
// for the user's own choice, so it is emitted by hand for the handlers that refill the dependent
// lists. A failed ASSERT_GE leaves only this helper: the test goes on with the old choice.
void escolhe(QComboBox* combo, const QString& texto)
{
    const int i = combo->findText(texto);
    ASSERT_GE(i, 0) << texto.toStdString();
    combo->setCurrentIndex(i);
    Q_EMIT combo->activated(i);
}

// Sets every item, not just the named ones: whatever is absent from textos is unchecked, so an
// empty list clears all the boxes. A text the list does not have is ignored without an error, so a
// misspelt one shows up only in the rows that come back.
void marca(QListWidget* lista, const QStringList& textos)
{
    for (int i = 0; i < lista->count(); ++i)
        lista->item(i)->setCheckState(textos.contains(lista->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
}

// Besides the delinquency fixture's orders 5001 to 5005 of 01/10/2023 (type PARTICULAR, status
// ABERTA, registered by the administrator; CENTRO and D'OESTE provide services):
// - 5001 taken by telephone; 5002 of type ASSOCIADO; 5005 EXECUTADA;
// - 6001 at CENTRO on 01/10/2023 without instalments, with a line of 3 x 100,00 less 5,00 and
//   20,00 of credit and 10,00 of discount (worth 255,00);
// - sales at CENTRO: 7001 on 01/10/2023 (400,00 gross; 100,00 open and 50,00 paid, sold by the
//   administrator), 7002 at 23:59 of that day and 7003 at midnight of the next;
// - cash users CAIXA A at CENTRO and CAIXA B at D'OESTE; DINHEIRO is a cash method, BOLETO not;
// - payments: CAIXA A 150,00 DINHEIRO on 01/03/2024 for 5002 (an order of D'OESTE); CAIXA B two
//   equal 50,00 DINHEIRO payments of 5001 with one reference the same day, 20,00 BOLETO for sale
//   7001 and 30,00 DINHEIRO of a deleted instalment of 5003; an unpaid instalment of 5003;
// - 6101 on 01/02/2024 with three 150,00 DINHEIRO payments 29, 30 and 31 days after, and one
//   BOLETO, all by CAIXA A.
class ReceitasEPagamentos : public exq::test::InadimplenciaFixture {
protected:
    // Builds on the base fixture's rows, so the order counts: the base runs first, the updates
    // that touch every order come before those for a single one, and persons, users and payment
    // methods exist before the payments that refer to them.
    void SetUp() override
    {
        InadimplenciaFixture::SetUp();
        // A skip raised in the base SetUp ends only that function. Without this check the
        // statements below would still run after the base had given up.
        if (IsSkipped())
            return;
        Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), QString());
        // The ELSE overwrites the flag of every other branch too, so the lists of providing
        // branches hold just these two. The apostrophe is doubled because the name is a literal in
        // the SQL here, not a bound value.
        db().exec(QStringLiteral("UPDATE tbgFilial SET flFilialPrestadoraServico = CASE WHEN nmFilial IN ('CENTRO',"
                                 " 'D''OESTE') THEN 1 ELSE 0 END"));
        // Has no WHERE, so it must come before the update that gives 5002 its own type. Orders
        // added further down are not reached by it and set idTipoOS themselves.
        db().exec(QStringLiteral("UPDATE funOS SET idTipoOS = 5"));
        db().exec(QStringLiteral("UPDATE funOS SET flAtendimentoPorTelefone = 1 WHERE idOS = :o"), {{":o", os5001}});
        db().exec(QStringLiteral("UPDATE funOS SET idTipoOS = 6 WHERE idOS = :o"), {{":o", os5002}});
        db().exec(QStringLiteral("UPDATE funOS SET idStatusOS = 2 WHERE idOS = :o"), {{":o", os5005}});
        // The deceased and the street of 5001 are reused for the orders added here and in the
        // tests, which saves creating further rows for them.
        falecido = id(QStringLiteral("SELECT idPessoaFalecida FROM funOS WHERE idOS = :o"), {{":o", os5001}});
        rua = id(QStringLiteral("SELECT idLogradouroSolicitante FROM funOS WHERE idOS = :o"), {{":o", os5001}});

        const int o6001 = ordem(6001, joao, falecido, "CENTRO", "CENTRO", rua, 0);
        // Amounts are in cents. With the line inserted below, the detail expects 3 x 10000 - 500 -
        // 2000 - 1000 = 26500 for this order: the line's discount is taken once, not per unit.
        db().exec(QStringLiteral("UPDATE funOS SET idTipoOS = 5, vlCredito = 2000, vlDesconto = 1000 WHERE idOS = :o"),
                  {{":o", o6001}});
        const int item = id(QStringLiteral("INSERT INTO estItem (nmItem) VALUES ('URNA') RETURNING idItem"));
        const int urna =
            id(QStringLiteral("INSERT INTO funComponente (idItem) VALUES (:i) RETURNING idComponente"), {{":i", item}});
        db().exec(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente,"
                                 " vlDesconto) VALUES (:o, :c, 3, 10000, 500)"),
                  {{":o", o6001}, {":c", urna}});

        // With the BOLETO payment added further down, this sale has three instalments, 10000 +
        // 5000 + 2000 = 17000, of which 5000 + 2000 = 7000 are paid. These are the sale's figures
        // in both the summary and the detail.
        const int v7001 = venda(7001, QDateTime(QDate(2023, 10, 1), QTime(16, 0)), 40000);
        parcelaDeVenda(v7001, 10000, QDateTime(), 0, 0);
        parcelaDeVenda(v7001, 5000, QDateTime(QDate(2023, 10, 5), QTime(9, 0)), 0, 0);
        // This sale and the next lie one minute apart on either side of midnight. They show that a
        // period's last day counts to its end and that the following midnight is already outside
        // it.
        venda(7002, QDateTime(QDate(2023, 10, 1), QTime(23, 59)), 1000);
        venda(7003, QDateTime(QDate(2023, 10, 2), QTime(0, 0)), 1000);

        // The flAvista flag decides what the cash audit lists; the cash report lists both methods
        // and only shows the flag.
        dinheiro = id(QStringLiteral("INSERT INTO tbgFormaPagamento (nmFormaPagamento, flAvista) VALUES"
                                     " ('DINHEIRO', 1) RETURNING idFormaPagamento"));
        boleto = id(QStringLiteral("INSERT INTO tbgFormaPagamento (nmFormaPagamento, flAvista) VALUES"
                                   " ('BOLETO', 0) RETURNING idFormaPagamento"));
        caixaA = usuario(QStringLiteral("CAIXA A"), QStringLiteral("caixaa"), "CENTRO");
        // The apostrophe and the accented letter in the name run through the lists, the queries
        // and the PDF, so a quoting or encoding mistake would show there.
        caixaB = usuario(QStringLiteral("CAIXA D'ÁGUA"), QStringLiteral("caixab"), "D'OESTE");
        // One moment shared by several payments, 152 days after the orders of 01/10/2023 (30 days
        // left in October, then 30, 31, 31 and 29, and one more to the 1st of March). The audit
        // expects that number for 5002.
        const QDateTime marco(QDate(2024, 3, 1), QTime(10, 0));
        pagamentoDeOrdem(os5002, 15000, marco, caixaA, dinheiro);
        // This payment and the next are alike in every value but their keys. A query that merged
        // equal rows would lose one of them.
        pagamentoDeOrdem(os5001, 5000, marco, caixaB, dinheiro);
        pagamentoDeOrdem(os5001, 5000, marco, caixaB, dinheiro);
        // Deleted but paid: it counts in the cash report and is left out of the instalment sums of
        // the summary and the detail.
        pagamentoDeOrdem(os5003, 3000, marco, caixaB, dinheiro, true);
        // An invalid QDateTime makes an instalment without payment. It raises what 5003 was
        // invoiced but never what it was paid, and it has no place in the cash report.
        pagamentoDeOrdem(os5003, 3000, QDateTime(), caixaB, dinheiro);
        parcelaDeVenda(v7001, 2000, marco.addSecs(3600), caixaB, boleto);
        const int o6101 = ordem(6101, joao, falecido, "CENTRO", "CENTRO", rua, 0);
        // 2024 is a leap year, so 29 days after 01/02 is 01/03. The order is at 10:00 and its
        // payments at 09:00, which makes the first one a little less than 29 full days later: the
        // audit's 29 comes from calendar dates, not elapsed hours.
        db().exec(QStringLiteral("UPDATE funOS SET dtOS = :d, idTipoOS = 5 WHERE idOS = :o"),
                  {{":d", QDateTime(QDate(2024, 2, 1), QTime(10, 0))}, {":o", o6101}});
        for (int dia = 1; dia <= 3; ++dia)
            pagamentoDeOrdem(o6101, 15000, QDateTime(QDate(2024, 3, dia), QTime(9, 0)), caixaA, dinheiro);
        // Paid on the same day and by the same user as the third cash payment, so only its method
        // can keep it out of the audit.
        pagamentoDeOrdem(o6101, 15000, QDateTime(QDate(2024, 3, 3), QTime(9, 0)), caixaA, boleto);
    }

    // Every sale is sold at CENTRO by the administrator; only code, moment and total vary. The
    // total is in cents, so 40000 is 400,00. Returns the new key, which the instalments need.
    int venda(int codigo, const QDateTime& quando, qint64 total)
    {
        return id(QStringLiteral("INSERT INTO funVenda (cdVenda, dtVenda, idFilialVende, idUsuarioVende, vlTotalVenda)"
                                 " VALUES (:c, :d, :f, :u, :t) RETURNING idVenda"),
                  {{":c", codigo},
                   {":d", quando},
                   {":f", filial.value(QStringLiteral("CENTRO"))},
                   {":u", admin},
                   {":t", total}});
    }

    // Inserts an instalment and returns its key. An invalid pago leaves both the payment date and
    // the paid value null; a valid one pays the whole amount, so partial payments cannot be made
    // here. Reference, due date and type are the same for all, which is what makes two payments of
    // one order indistinguishable.
    int fatura(qint64 centavos, const QDateTime& pago, int quem, bool excluida)
    {
        return id(QStringLiteral("INSERT INTO cntFatura (cdReferencia, dtVencimento, vlFatura, dtPago, vlPago,"
                                 " idPessoaBaixa, idTipoFatura, flExcluida) VALUES ('03/2024', :v, :vl, :pg, :vp, :q,"
                                 " 4, :ex) RETURNING idFatura"),
                  {{":v", QDate(2024, 3, 1)},
                   {":vl", QVariant::fromValue(exq::Money::fromCents(centavos))},
                   {":pg", pago.isValid() ? QVariant(pago) : QVariant()},
                   {":vp", pago.isValid() ? QVariant::fromValue(exq::Money::fromCents(centavos)) : QVariant()},
                   {":q", chave(quem)},
                   {":ex", excluida ? 1 : 0}});
    }

    // The instalment is inserted first because the link row needs its key. The method is bound as
    // it comes, so callers must pass the key of an existing one.
    void pagamentoDeOrdem(int idOS, qint64 centavos, const QDateTime& pago, int quem, int forma, bool excluida = false)
    {
        const int f = fatura(centavos, pago, quem, excluida);
        db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS, idFormaPagamento) VALUES (:f, :o, :m)"),
                  {{":f", f}, {":o", idOS}, {":m", forma}});
    }

    // The sale's counterpart of pagamentoDeOrdem, without deleted instalments. Callers may pass 0
    // for an instalment that has no recording user or no method, hence chave around the method
    // here as well as around the user in fatura.
    void parcelaDeVenda(int idVenda, qint64 centavos, const QDateTime& pago, int quem, int forma)
    {
        const int f = fatura(centavos, pago, quem, false);
        db().exec(
            QStringLiteral("INSERT INTO funFaturaVenda (idVenda, idFatura, idFormaPagamento) VALUES (:v, :f, :m)"),
            {{":v", idVenda}, {":f", f}, {":m", chave(forma)}});
    }

    // Creates the person and then the user on top of it. The key returned is the person's, because
    // idPessoaBaixa on an instalment refers to the person who recorded the payment and not to a
    // user row.
    int usuario(const QString& nome, const QString& login, const char* daFilial)
    {
        const int p = pessoa(nome, {});
        db().exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, idFilial) VALUES (:p, :l, :f)"),
                  {{":p", p}, {":l", login}, {":f", filial.value(QString::fromUtf8(daFilial))}});
        return p;
    }

    // Runs a report's statement with its own parameters and turns each row into one string through
    // the callback, which reads the current row only. Rows keep the order of the statement, so
    // comparing the lists also checks the sorting.
    QStringList linhas(const exq::reports::ComandoSql& c, const std::function<QString(exq::db::Query&)>& linha)
    {
        QStringList saida;
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next())
            saida << linha(q);
        return saida;
    }

    // Runs the screen once and returns the text of the exported PDF. It expects that no message
    // was shown so far, so a test that raised one must reset the dialogs first. Being a function
    // with a result, it can use only EXPECT checks, since the ASSERT ones return without a value.
    QString pdf(exq::reports::ReportScreen& tela, const char* nome)
    {
        // Has to exist before Visualizar, so that the preview opened by that call is counted.
        FechaPrevias previas;
        tela.Visualizar();
        EXPECT_EQ(previas.abertas, 1);
        EXPECT_EQ(dialogs().messages(), QStringList());
        const QString arquivo = pasta.filePath(QString::fromLatin1(nome));
        // The report is tested for null before the export, so a run that produced none fails the
        // check instead of crashing.
        EXPECT_TRUE(tela.relatorio() && tela.relatorio()->exportTo(exq::report::ExportFormat::Pdf, arquivo));
        return exq::test::report::pdfText(arquivo);
    }

    // Keys filled in by SetUp. The three persons are in falecido, caixaA and caixaB, and the two
    // payment methods in dinheiro and boleto.
    int falecido = 0, rua = 0, dinheiro = 0, boleto = 0, caixaA = 0, caixaB = 0;
    // Each test has its own fixture object and so its own folder, removed together with the PDFs
    // when the test ends.
    QTemporaryDir pasta;
};

// --- summary ---

TEST_P(ReceitasEPagamentos, TheSummaryPerBranchByEachFilter)
{
    TfrmImpSinteticoDasOS tela;
    tela.show();
    EXPECT_EQ(tela.windowTitle(), QStringLiteral("Relatório Sintético das OS / Venda"));
    EXPECT_TRUE(tela.edtDe->Vazio());
    EXPECT_EQ(itens(tela.CmbFilialOrigem), (QStringList{"-- TODAS AS FILIAIS PRESTADORA", "CENTRO", "D'OESTE"}));
    tela.edtDe->setTexto(QStringLiteral("01/10/2023"));
    tela.edtAte->setTexto(QStringLiteral("01/10/2023"));
    // Asks the screen for its filters at every call, so the same lambda serves after each change.
    // A row reads as branch, instalments, paid instalments, invoiced and paid, with the values in
    // cents.
    const auto resumo = [&] {
        return linhas(exq::reports_finance::ConsultaSinteticoDasOS(tela.Filtros()), [](exq::db::Query& q) {
            return QStringLiteral("%1 %2 %3 %4 %5")
                .arg(q.text(QStringLiteral("nmFilial")))
                .arg(q.integer(QStringLiteral("qtParcelas")))
                .arg(q.integer(QStringLiteral("qtPagas")))
                .arg(q.value(QStringLiteral("vlParcelas")).toLongLong())
                .arg(q.value(QStringLiteral("vlPagas")).toLongLong());
        });
    };
    // By the branch that registered the order (5003 received at SUL counts at CENTRO); CENTRO's
    // orders and sale in one row. 6001 has no instalment.
    const QString vendaCentro = QStringLiteral("CENTRO 3 2 17000 7000");
    // One filter setting and what it must give: the name marks failures, ajusta changes the screen
    // from its default state, and the rest are the expected rows and the two captions that the
    // report prints.
    struct Caso {
        const char* nome;
        std::function<void()> ajusta;
        QStringList linhas;
        const char* status;
        const char* tipos;
    };
    // The rows add up from the single orders. CENTRO's orders are 5001 (97000), 5003 (23000) and
    // 5005 (1000), together 121000; the sale's 17000 makes 138000. Filters on status, type,
    // telephone and receiving branch apart let the sale through, so its 3 instalments stay in
    // those rows: EXECUTADA gives 1000 + 17000 = 18000. Picking a receiving branch drops it,
    // leaving the 23000 of 5003.
    const Caso casos[] = {
        {"Todos",
         [] {},
         {"CENTRO 17 5 138000 24000", "D'OESTE 4 1 28000 15000", "OCULTA 1 0 40000 0"},
         "TODOS OS STATUS",
         "TODOS OS TIPOS DE OS"},
        {"OS",
         [&] { tela.rgTipo->setItemIndex(1); },
         {"CENTRO 14 3 121000 17000", "D'OESTE 4 1 28000 15000", "OCULTA 1 0 40000 0"},
         "TODOS OS STATUS",
         "TODOS OS TIPOS DE OS"},
        {"Venda, whatever the orders' filters",
         [&] {
             // With sales only, the three settings that follow must change nothing in the rows.
             // The status caption still says EXECUTADA, as it reflects the checked boxes and not
             // whether they had an effect.
             tela.rgTipo->setItemIndex(2);
             marca(tela.clbStatusOS, {QStringLiteral("EXECUTADA")});
             tela.rdgTipoAtendimento->setItemIndex(0);
             tela.cbRecebedora->setChecked(false);
         },
         {vendaCentro},
         "EXECUTADA",
         "TODOS OS TIPOS DE OS"},
        {"the providing branch, a sale's selling branch",
         [&] { escolhe(tela.CmbFilialOrigem, QStringLiteral("D'OESTE")); },
         {"D'OESTE 4 1 28000 15000"},
         "TODOS OS STATUS",
         "TODOS OS TIPOS DE OS"},
        {"the receiving branch",
         [&] { escolhe(tela.CmbFilialDestino, QStringLiteral("SUL")); },
         {"CENTRO 2 0 23000 0"},
         "TODOS OS STATUS",
         "TODOS OS TIPOS DE OS"},
        {"providing and receiving branches apart",
         [&] { tela.cbRecebedora->setChecked(false); },
         {"CENTRO 5 2 40000 7000"},
         "TODOS OS STATUS",
         "TODOS OS TIPOS DE OS"},
        {"a status",
         [&] { marca(tela.clbStatusOS, {QStringLiteral("EXECUTADA")}); },
         {"CENTRO 4 2 18000 7000"},
         "EXECUTADA",
         "TODOS OS TIPOS DE OS"},
        {"every status",
         [&] {
             // All boxes checked must equal none checked, in the rows as well as in the caption,
             // which says all statuses instead of listing them.
             marca(tela.clbStatusOS,
                   {QStringLiteral("ABERTA"), QStringLiteral("EXECUTADA"), QStringLiteral("CONCLUÍDA")});
         },
         {"CENTRO 17 5 138000 24000", "D'OESTE 4 1 28000 15000", "OCULTA 1 0 40000 0"},
         "TODOS OS STATUS",
         "TODOS OS TIPOS DE OS"},
        {"a type",
         [&] { marca(tela.clbTipoOS, {QStringLiteral("ASSOCIADO")}); },
         {vendaCentro, "D'OESTE 4 1 28000 15000"},
         "TODOS OS STATUS",
         "ASSOCIADO"},
        {"by telephone",
         [&] { tela.rdgTipoAtendimento->setItemIndex(1); },
         {"CENTRO 14 5 114000 24000"},
         "TODOS OS STATUS",
         "TODOS OS TIPOS DE OS"},
        {"in person",
         [&] { tela.rdgTipoAtendimento->setItemIndex(0); },
         {"CENTRO 6 2 41000 7000", "D'OESTE 4 1 28000 15000", "OCULTA 1 0 40000 0"},
         "TODOS OS STATUS",
         "TODOS OS TIPOS DE OS"},
        {"the coordinator",
         [&] { escolhe(tela.CmbCoordenador, QStringLiteral("ANA GEARE")); },
         {"CENTRO 17 5 138000 24000"},
         "TODOS OS STATUS",
         "TODOS OS TIPOS DE OS"},
    };
    // The checks are EXPECT ones, so the reset at the end of the round is reached even when a case
    // fails and the next case still starts clean.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.ajusta();
        EXPECT_EQ(resumo(), caso.linhas);
        EXPECT_EQ(tela.TextoStatus(), QString::fromUtf8(caso.status));
        EXPECT_EQ(tela.TextoTipoOS(), QString::fromUtf8(caso.tipos));
        // Back to the defaults: both kinds, either way of attendance, all branches. A control that
        // a new case changes must be reset here too, or it leaks into the cases after it.
        tela.rgTipo->setItemIndex(0);
        tela.rdgTipoAtendimento->setItemIndex(2);
        tela.cbRecebedora->setChecked(true);
        marca(tela.clbStatusOS, {});
        marca(tela.clbTipoOS, {});
        // The combos are of different classes, so the casts give the list one element type. Index
        // 0 is the entry that means no filter.
        for (QComboBox* c : {static_cast<QComboBox*>(tela.CmbCoordenador), static_cast<QComboBox*>(tela.CmbEmpresa),
                             static_cast<QComboBox*>(tela.CmbRegional), static_cast<QComboBox*>(tela.CmbFilialOrigem),
                             static_cast<QComboBox*>(tela.CmbFilialDestino)})
            c->setCurrentIndex(0);
    }
    // The company narrows the providing branches.
    escolhe(tela.CmbEmpresa, QStringLiteral("BETA"));
    // The new list comes from the activated signal sent by escolhe. ALFA-side branches aside, only
    // the providing branch of the chosen company is left.
    EXPECT_EQ(itens(tela.CmbFilialOrigem), (QStringList{"-- TODAS AS FILIAIS PRESTADORA", "D'OESTE"}));

    Local->Nome = QStringLiteral("OPERADORA D'ALVA");
    // Two of the three statuses, so that the caption has to list them by name. The chosen company
    // stays in force for the PDF: its one row is D'OESTE with 28000 cents, printed as 280,00.
    marca(tela.clbStatusOS, {QStringLiteral("ABERTA"), QStringLiteral("EXECUTADA")});
    const QString texto = pdf(tela, "sintetico.pdf");
    for (const char* esperado :
         {"Relatório Sintético das OS / Venda", "Empresa: BETA", "Filial Prestadora: -- TODAS AS FILIAIS PRESTADORA",
          "Status: ABERTA, EXECUTADA", "Tipos de Os: TODOS OS TIPOS DE OS", "D'OESTE", "280,00", "OPERADORA D'ALVA"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
}

// --- detail ---

TEST_P(ReceitasEPagamentos, TheDetailWorthInvoicedAndPaid)
{
    TfrmImpAnaliticoDasOS tela;
    tela.show();
    EXPECT_EQ(tela.windowTitle(), QStringLiteral("Analítico das OS/Venda"));
    EXPECT_EQ(tela.cmbUsuario->itemText(0), QStringLiteral("-- SEM FILTRO POR USUARIO"));
    tela.edtOSDe->setTexto(QStringLiteral("01/10/2023"));
    tela.edtOSAte->setTexto(QStringLiteral("01/10/2023"));
    // Values are in cents. vlAberto holds the worth of 6001, which has no instalments, and is 0
    // for orders 5001 to 5005; for a sale it is the gross total whether it has instalments or not,
    // as 7001 shows.
    const auto detalhe = [&] {
        return linhas(exq::reports_finance::ConsultaAnaliticoDasOS(tela.Filtros()), [](exq::db::Query& q) {
            return QStringLiteral("%1 %2 %3 %4 %5")
                .arg(q.integer(QStringLiteral("cdOS")))
                .arg(q.text(QStringLiteral("dsTipo")))
                .arg(q.value(QStringLiteral("vlAberto")).toLongLong())
                .arg(q.value(QStringLiteral("vlTotal")).toLongLong())
                .arg(q.value(QStringLiteral("vlPago")).toLongLong());
        });
    };
    // 5001's deleted instalment in neither sum; 6001 without instalments, its line of 3 less the
    // line's discount, its credit and discount; a sale's gross total; 7002 at 23:59 of the last
    // day, 7003 at midnight after it.
    EXPECT_EQ(detalhe(), (QStringList{"5001 OS 0 97000 17000", "5002 OS 0 28000 15000", "5003 OS 0 23000 0",
                                      "5004 OS 0 40000 0", "5005 OS 0 1000 0", "6001 OS 26500 0 0",
                                      "7001 VENDA 40000 17000 7000", "7002 VENDA 1000 0 0"}));
    // Each line's date, registering (selling) branch and user, looked up per line as it is read.
    const QString administrador =
        db().scalar(QStringLiteral("SELECT nmPessoa FROM tbgPessoa WHERE idPessoa = :p"), {{":p", admin}}).toString();
    // An empty name here would let lines with a blank user pass the comparison below.
    ASSERT_FALSE(administrador.isEmpty());
    const auto quemEOnde = linhas(exq::reports_finance::ConsultaAnaliticoDasOS(tela.Filtros()), [](exq::db::Query& q) {
        return QStringLiteral("%1 %2 %3 %4")
            .arg(q.integer(QStringLiteral("cdOS")))
            .arg(q.dateTime(QStringLiteral("dtOS")).toString(QStringLiteral("dd/MM/yyyy HH:mm")),
                 q.text(QStringLiteral("nmFilial")), q.text(QStringLiteral("nmUsuario")));
    });
    QStringList esperadas;
    // The administrator registered all these orders and made both sales, so one name completes
    // every line.
    for (const char* linha :
         {"5001 01/10/2023 08:00 CENTRO", "5002 01/10/2023 08:00 D'OESTE", "5003 01/10/2023 08:00 CENTRO",
          "5004 01/10/2023 08:00 OCULTA", "5005 01/10/2023 08:00 CENTRO", "6001 01/10/2023 08:00 CENTRO",
          "7001 01/10/2023 16:00 CENTRO", "7002 01/10/2023 23:59 CENTRO"})
        esperadas << QString::fromUtf8(linha) + u' ' + administrador;
    EXPECT_EQ(quemEOnde, esperadas);
    // Index 2 is sales only: 7001 and 7002 remain.
    tela.rgTipo->setItemIndex(2);
    EXPECT_EQ(detalhe().size(), 2);
    // Orders only and by telephone, set together, leave just 5001.
    tela.rgTipo->setItemIndex(1);
    tela.rdgTipoAtendimento->setItemIndex(1);
    EXPECT_EQ(detalhe(), QStringList{QStringLiteral("5001 OS 0 97000 17000")});
    tela.rgTipo->setItemIndex(0);
    tela.rdgTipoAtendimento->setItemIndex(2);
    // The administrative branch narrows the branch list, the user list and the rows at once,
    // although no single branch is picked: of its two branches only D'OESTE has an order on this
    // day.
    escolhe(tela.cbbFilialAdm, QStringLiteral("ADM OESTE"));
    EXPECT_EQ(itens(tela.CmbFilial), (QStringList{"-- SEM FILTRO POR FILIAL", "D'OESTE", "SUL"}));
    EXPECT_EQ(detalhe(), QStringList{QStringLiteral("5002 OS 0 28000 15000")});
    EXPECT_EQ(itens(tela.cmbUsuario), (QStringList{"-- SEM FILTRO POR USUARIO", "caixab - CAIXA D'ÁGUA"}));

    // Set to a name found nowhere else in the data, so that its absence from the PDF can be
    // checked below.
    Local->Nome = QStringLiteral("OPERADORA D'ALVA");
    const QString texto = pdf(tela, "analitico.pdf");
    for (const char* esperado : {"Analítico das OS / Venda", "Usuário: -- SEM FILTRO POR USUARIO", "5002", "280,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("OPERADORA D'ALVA"))) << "the user filter's caption takes its place";
}

// Each order's and sale's branch is joined by its key: one without its registering (selling)
// branch is in neither the summary nor the detail, and every other one is there once, at its own.
TEST_P(ReceitasEPagamentos, AnOrderOrSaleWithoutItsBranchIsInNeitherSummaryNorDetail)
{
    // Created complete, with a branch and a paid instalment inside the period, and stripped of the
    // branch afterwards. The missing branch is then the only reason for it to be left out; the
    // sale below is treated the same way.
    const int o6201 = ordem(6201, joao, falecido, "CENTRO", "CENTRO", rua, 0);
    pagamentoDeOrdem(o6201, 9000, QDateTime(QDate(2023, 10, 1), QTime(12, 0)), caixaA, dinheiro);
    db().exec(QStringLiteral("UPDATE funOS SET idFilialCadastro = NULL WHERE idOS = :o"), {{":o", o6201}});
    const int v7004 = venda(7004, QDateTime(QDate(2023, 10, 1), QTime(12, 0)), 9000);
    parcelaDeVenda(v7004, 9000, QDateTime(QDate(2023, 10, 1), QTime(12, 0)), caixaA, dinheiro);
    db().exec(QStringLiteral("UPDATE funVenda SET idFilialVende = NULL WHERE idVenda = :v"), {{":v", v7004}});

    const QDate dia(2023, 10, 1);
    // The filters are filled in directly, without a screen, and everything but the period keeps
    // its default. The result must equal the unfiltered case of the summary test, with no trace of
    // the two amounts of 9000.
    exq::reports_finance::FiltrosSinteticoDasOS s;
    s.de = dia;
    s.ate = dia;
    EXPECT_EQ(linhas(exq::reports_finance::ConsultaSinteticoDasOS(s),
                     [](exq::db::Query& q) {
                         return QStringLiteral("%1 %2 %3 %4 %5")
                             .arg(q.text(QStringLiteral("nmFilial")))
                             .arg(q.integer(QStringLiteral("qtParcelas")))
                             .arg(q.integer(QStringLiteral("qtPagas")))
                             .arg(q.value(QStringLiteral("vlParcelas")).toLongLong())
                             .arg(q.value(QStringLiteral("vlPagas")).toLongLong());
                     }),
              (QStringList{"CENTRO 17 5 138000 24000", "D'OESTE 4 1 28000 15000", "OCULTA 1 0 40000 0"}));
    exq::reports_finance::FiltrosAnaliticoDasOS a;
    a.de = dia;
    a.ate = dia;
    EXPECT_EQ(linhas(exq::reports_finance::ConsultaAnaliticoDasOS(a),
                     [](exq::db::Query& q) {
                         return QStringLiteral("%1 %2 %3")
                             .arg(q.integer(QStringLiteral("cdOS")))
                             .arg(q.text(QStringLiteral("dsTipo")), q.text(QStringLiteral("nmFilial")));
                     }),
              (QStringList{"5001 OS CENTRO", "5002 OS D'OESTE", "5003 OS CENTRO", "5004 OS OCULTA", "5005 OS CENTRO",
                           "6001 OS CENTRO", "7001 VENDA CENTRO", "7002 VENDA CENTRO"}));
}

// With only orders or only sales picked, the detail gives the lines of that kind of the detail of
// both, every column alike and in the same order: each statement sorts its period's lines by code
// before it works out their sums, whether one kind is read or both.
TEST_P(ReceitasEPagamentos, TheDetailOfOneKindGivesTheLinesOfThatKindOfBoth)
{
    TfrmImpAnaliticoDasOS tela;
    tela.show();
    tela.edtOSDe->setTexto(QStringLiteral("01/10/2023"));
    // Two days, so that 7003 at midnight of the second takes part as well.
    tela.edtOSAte->setTexto(QStringLiteral("02/10/2023"));
    const auto detalhe = [&] {
        return linhas(exq::reports_finance::ConsultaAnaliticoDasOS(tela.Filtros()), [](exq::db::Query& q) {
            // Takes every column by position, so one added to the statement is compared without a
            // change here. Nulls get a mark of their own, otherwise a null and an empty text would
            // look alike.
            QStringList valores;
            for (int i = 0; i < q.columnCount(); ++i)
                valores << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            return valores.join(u'|');
        });
    };
    tela.rgTipo->setItemIndex(0);
    const QStringList ambas = detalhe();
    // Two empty lists would be equal and prove nothing; the same goes for the check inside the
    // loop.
    ASSERT_FALSE(ambas.isEmpty());
    // The bars on both sides make the word match a whole column and not part of a name. This needs
    // the kind to be neither the first nor the last column of the statement.
    const std::pair<int, const char*> tipos[] = {{1, "|OS|"}, {2, "|VENDA|"}};
    for (const auto& [indice, tipo] : tipos) {
        SCOPED_TRACE(tipo);
        QStringList desse;
        for (const QString& linha : ambas)
            if (linha.contains(QLatin1String(tipo)))
                desse << linha;
        ASSERT_FALSE(desse.isEmpty());
        tela.rgTipo->setItemIndex(indice);
        EXPECT_EQ(detalhe(), desse);
    }
}

// --- payments ---

TEST_P(ReceitasEPagamentos, EveryPaymentByTheRecordingUsersBranch)
{
    TfrmImpCaixaAnaliticoOS tela;
    tela.show();
    EXPECT_EQ(tela.windowTitle(), QStringLiteral("Caixa Analítico OS/Venda"));
    EXPECT_EQ(tela.edtDtIni->Texto(), QStringLiteral("15/06/2024"));
    EXPECT_EQ(tela.cbbFilialAdm->itemText(0), QStringLiteral("TODAS AS FILIAIS ADMNISTRATIVAS"));
    EXPECT_EQ(itens(tela.cmbUsuario), (QStringList{"-- SEM FILTRO POR USUÁRIO --", "admin - ADMINISTRADOR",
                                                   "caixaa - CAIXA A", "caixab - CAIXA D'ÁGUA"}));
    // Choosing a branch leaves only its own users and changes the caption of the first entry,
    // which now names the branch.
    escolhe(tela.cmbFilial, QStringLiteral("CENTRO"));
    EXPECT_EQ(itens(tela.cmbUsuario), (QStringList{"-- Todos os usuários de CENTRO --", "caixaa - CAIXA A"}));
    // Going back by index does not emit activated, so it is sent by hand to bring back the full
    // user list.
    tela.cmbFilial->setCurrentIndex(0);
    Q_EMIT tela.cmbFilial->activated(0);
    tela.edtDtIni->setTexto(QStringLiteral("01/03/2024"));
    tela.edtDtFim->setTexto(QStringLiteral("01/03/2024"));
    // The cd column already carries its kind, as in "OS: 6101" or "Venda: 7001", so one list can
    // hold both.
    const auto caixa = [&] {
        return linhas(exq::reports_finance::ConsultaCaixaAnalitico(tela.Filtros()), [](exq::db::Query& q) {
            return QStringLiteral("%1 %2 %3 %4 %5")
                .arg(q.text(QStringLiteral("nmUsuario")), q.text(QStringLiteral("cd")),
                     q.text(QStringLiteral("nmFormaPagamento")))
                .arg(q.value(QStringLiteral("vlPago")).toLongLong())
                .arg(q.integer(QStringLiteral("flAvista")));
        });
    };
    // Payments recorded by a person who is not a user, and by a user without a branch: in no
    // branch's cash.
    const int avulso = id(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES ('AVULSO', 1) "
                                         "RETURNING idPessoa"));
    const int semFilial = id(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES ('SEM FILIAL', "
                                            "1) RETURNING idPessoa"));
    // The branch column is left out, so this user exists but belongs to no branch.
    db().exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin) VALUES (:p, 'semfilial')"),
              {{":p", semFilial}});
    for (const int quem : {avulso, semFilial}) {
        // Both payments fall on the day asked for and use the cash method. Only the missing user
        // or branch can keep their 700 cents out of the list.
        const int f =
            id(QStringLiteral("INSERT INTO cntFatura (cdReferencia, dtVencimento, vlFatura, dtPago, vlPago,"
                              " idPessoaBaixa, idTipoFatura, flExcluida) VALUES ('03/2024', :v, 700, :pg,"
                              " 700, :q, 4, 0) RETURNING idFatura"),
               {{":v", QDate(2024, 3, 1)}, {":pg", QDateTime(QDate(2024, 3, 1), QTime(11, 0))}, {":q", quem}});
        db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS, idFormaPagamento) VALUES (:f, :o, :m)"),
                  {{":f", f}, {":o", os5001}, {":m", dinheiro}});
    }
    // Two equal payments both; the deleted instalment's payment too; the unpaid one never.
    const QStringList todos{"CAIXA A OS: 6101 DINHEIRO 15000 1",     "CAIXA A OS: 5002 DINHEIRO 15000 1",
                            "CAIXA D'ÁGUA OS: 5001 DINHEIRO 5000 1", "CAIXA D'ÁGUA OS: 5001 DINHEIRO 5000 1",
                            "CAIXA D'ÁGUA OS: 5003 DINHEIRO 3000 1", "CAIXA D'ÁGUA Venda: 7001 BOLETO 2000 0"};
    // CAIXA A's payments come first, the one of 09:00 before that of 10:00, and then those of the
    // other user, ending with the one of 11:00. The slices below rely on this order: the first two
    // rows are CAIXA A's, the other four CAIXA D'ÁGUA's.
    EXPECT_EQ(caixa(), todos);
    // 5002 is D'OESTE's order; CAIXA A records at CENTRO.
    escolhe(tela.cmbFilial, QStringLiteral("CENTRO"));
    EXPECT_EQ(caixa(), todos.mid(0, 2));
    escolhe(tela.cmbUsuario, QStringLiteral("caixaa - CAIXA A"));
    EXPECT_EQ(caixa(), todos.mid(0, 2));
    // The pick of CAIXA A must not outlive this return to all branches, or the company chosen next
    // would give no rows.
    tela.cmbFilial->setCurrentIndex(0);
    Q_EMIT tela.cmbFilial->activated(0);
    escolhe(tela.CmbEmpresa, QStringLiteral("BETA"));
    EXPECT_EQ(caixa(), todos.mid(2));

    Local->Nome = QStringLiteral("OPERADORA D'ALVA");
    // Only CAIXA D'ÁGUA's payments are left, so the 150,00 looked for is their sum, 50 + 50 + 30 +
    // 20; no single one has that value.
    const QString texto = pdf(tela, "caixa.pdf");
    for (const char* esperado : {"Caixa Analítico OS / Venda", "Empresa: BETA", "Usuário: CAIXA D'ÁGUA", "Venda: 7001",
                                 "150,00", "OPERADORA D'ALVA"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
}

TEST_P(ReceitasEPagamentos, TheCashAuditByDaysAfterTheOrder)
{
    TfrmImpPagamentosAvista tela;
    tela.show();
    EXPECT_EQ(tela.windowTitle(), QStringLiteral("Pagamentos à Vista"));
    EXPECT_EQ(tela.edtQtDias->Valor(), 0);
    // The first entry of the user list depends on the branch: with one chosen it asks for a user,
    // and without one it stands for no user filter.
    escolhe(tela.cmbFilial, QStringLiteral("CENTRO"));
    EXPECT_EQ(tela.cmbUsuario->itemText(0), QStringLiteral("-- ESCOLHA UM USUÁRIO --"));
    tela.cmbFilial->setCurrentIndex(0);
    Q_EMIT tela.cmbFilial->activated(0);
    EXPECT_EQ(tela.cmbUsuario->itemText(0), QStringLiteral("-- SEM FILTRO POR USUÁRIO --"));
    tela.edtDtIni->setTexto(QStringLiteral("01/03/2024"));
    tela.edtDtFim->setTexto(QStringLiteral("03/03/2024"));
    // The only one of the four queries that is given the engine's dialect. The minimum number of
    // days is passed apart from the filters, read from its field at each call.
    const auto auditoria = [&] {
        return linhas(
            exq::reports_finance::ConsultaPagamentosAVista(db().dialect(), tela.Filtros(), tela.edtQtDias->Valor()),
            [](exq::db::Query& q) {
                return QStringLiteral("%1 %2 %3 %4")
                    .arg(q.integer(QStringLiteral("cdOs")))
                    .arg(q.integer(QStringLiteral("qtDias")))
                    .arg(q.value(QStringLiteral("vlPago")).toLongLong())
                    .arg(q.value(QStringLiteral("vlComissao")).toLongLong());
            });
    };
    escolhe(tela.cmbUsuario, QStringLiteral("caixaa - CAIXA A"));
    // Cash methods only; 150,00 gives 15,00.
    EXPECT_EQ(auditoria(),
              (QStringList{"6101 29 15000 1500", "5002 152 15000 1500", "6101 30 15000 1500", "6101 31 15000 1500"}));
    // The minimum is inclusive: the payment after 30 days stays and the one after 29 goes.
    tela.edtQtDias->setValor(30);
    EXPECT_EQ(auditoria(), (QStringList{"5002 152 15000 1500", "6101 30 15000 1500", "6101 31 15000 1500"}));

    Local->Nome = QStringLiteral("OPERADORA D'ALVA");
    // Three payments are left under the minimum of 30 days, and 3 x 15,00 makes the 45,00 looked
    // for.
    const QString texto = pdf(tela, "avista.pdf");
    for (const char* esperado : {"Auditoria de Pagamentos à Vista", "Período: De 01/03/2024 até 03/03/2024",
                                 "Usuario: caixaa - CAIXA A", "Usuário: CAIXA A", "6101", "45,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("OPERADORA D'ALVA"))) << "the user filter's caption takes its place";
}

TEST_P(ReceitasEPagamentos, BadDatesStopEachRun)
{
    TfrmImpSinteticoDasOS sintetico;
    TfrmImpAnaliticoDasOS analitico;
    TfrmImpCaixaAnaliticoOS caixa;
    TfrmImpPagamentosAvista avista;
    for (QWidget* w : std::initializer_list<QWidget*>{&sintetico, &analitico, &caixa, &avista})
        w->show();
    // The screens are of four classes but run through their common base, so one loop can serve
    // them all. campo is the field that is blanked and that must receive the focus.
    struct Caso {
        exq::reports::ReportScreen* tela;
        exq::MaskedEdit* campo;
        const char* mensagem;
        exq::DialogService::Icon icone;
    };
    // The first two screens report a bad date as an error and the other two as information. The
    // last case blanks the final date, so its initial date has to be valid as the screen opens, or
    // another message would come first.
    const Caso casos[] = {
        {&sintetico, sintetico.edtDe, "A data inicial da OS é inválida", exq::DialogService::Icon::Error},
        {&analitico, analitico.edtOSDe, "A data inicial da OS é inválida", exq::DialogService::Icon::Error},
        {&caixa, caixa.edtDtIni, "Data inicial inválida.", exq::DialogService::Icon::Information},
        {&avista, avista.edtDtFim, "Data final inválida.", exq::DialogService::Icon::Information},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.mensagem);
        // Messages add up across runs, and each case expects exactly one.
        exq::test::resetDialogs();
        // The blank form of the date mask: the separators stay and the digits are spaces.
        caso.campo->setTexto(QStringLiteral("  /  /    "));
        FechaPrevias previas;
        caso.tela->Visualizar();
        EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(caso.mensagem)});
        EXPECT_EQ(dialogs().shown.value(0).icon, caso.icone);
        EXPECT_EQ(caso.tela->focusWidget(), caso.campo);
        // The run must end at the message, before a preview opens.
        EXPECT_EQ(previas.abertas, 0);
    }
}

// Tests written with TEST_P run only once they are instantiated; this gives each of them its run
// per engine.
EXQ_INSTANTIATE_DB_TEST(ReceitasEPagamentos);

} // namespace
