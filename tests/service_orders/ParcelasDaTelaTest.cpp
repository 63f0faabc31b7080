// The tab "Parcelas" reaches the prints and the links: "Imprimir > Boleto Bancário" and "Recibo"
// print the ticked instalments; "Gerar Link Boletos" and "Gerar Link Pagamentos" open their
// dialogs with the order, the applicant and the instalments with a boleto.
#include "service_orders/Public.h"
#include "service_orders/screens/ordem/AbaParcelas.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/service_orders/CadOSFixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

using exq::test::dialogs;
using exq::test::FechaPrevias;

namespace {

// Four instalments of one order, due one month apart, so the list shows them as rows 0 to 3 in the
// order they are made. Rows 0 and 3 have a boleto, rows 2 and 3 are paid. The tests tick rows by
// these indexes, so a change in the order or the dates breaks them.
class ParcelasDaTela : public CargaDaOS {
protected:
    void SetUp() override
    {
        CargaDaOS::SetUp();
        // A skip raised in the base set-up only returns from that function, so this one has to
        // leave by itself before it touches the database.
        if (IsSkipped())
            return;
        comBoleto_ = fatura(QStringLiteral("001"), QDate(2024, 6, 10), false);
        semBoleto_ = fatura(QStringLiteral("002"), QDate(2024, 7, 10), false);
        paga_ = fatura(QStringLiteral("003"), QDate(2024, 8, 10), true);
        outroBoleto_ = fatura(QStringLiteral("004"), QDate(2024, 9, 10), true);
        boleto(comBoleto_);
        boleto(outroBoleto_);
        // The screen opens after the rows are written, so that showing the order loads them.
        abre();
        mostra(os_);
        frm->pgcDados->setCurrentWidget(frm->tbsParcelas);
        // The tests index the rows directly; a short list stops here instead of reaching a null
        // item there.
        ASSERT_EQ(frm->Parcelas->LsvParcelas->topLevelItemCount(), 4);
    }
    int fatura(const QString& referencia, const QDate& vencimento, bool paga)
    {
        // An unpaid instalment binds null to both dtPago and vlPago; a paid one is settled at 9:00
        // on its own due date for the full 5000.
        const int f =
            db().scalar(QStringLiteral("INSERT INTO cntFatura (cdReferencia, dtVencimento, vlFatura, idTipoFatura, "
                                       "dtPago, vlPago) VALUES (:r, :d, 5000, 4, :p, :v) RETURNING idFatura"),
                        {{":r", referencia},
                         {":d", vencimento},
                         {":p", paga ? QVariant(QDateTime(vencimento, QTime(9, 0))) : QVariant()},
                         {":v", paga ? QVariant(5000) : QVariant()}})
                .toInt();
        // The invoice belongs to the order only through this row.
        db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS, idFormaPagamento) VALUES (:f, :o, 1)"),
                  {{":f", f}, {":o", os_}});
        return f;
    }
    void boleto(int idFatura)
    {
        // The number repeats the invoice key, which keeps the two boletos apart; the other fields
        // are the same for both. The boleto starts as not printed, so impressos() begins at zero.
        db().exec(QStringLiteral("INSERT INTO braBoleto (idFatura, nnNossoNumero, dtVencimento, vlDocumento, "
                                 "dtEmissao, cdCodBarras, flImpresso) VALUES (:f, :n, '2024-06-10', 5000, :e, "
                                 "'23791000000000050001234090000000000101234560', 0)"),
                  {{":f", idFatura}, {":n", QString::number(idFatura)}, {":e", QDateTime(QDate(2024, 5, 10), {})}});
    }
    void marca(const QList<int>& linhas)
    {
        // Sets each row both ways, so the result does not depend on earlier ticks: marca({0})
        // after marca({0, 1}) leaves row 0 alone, and an empty list clears them all.
        QTreeWidget* lista = frm->Parcelas->LsvParcelas;
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            lista->topLevelItem(i)->setCheckState(0, linhas.contains(i) ? Qt::Checked : Qt::Unchecked);
    }
    // Looks the action up by object name; a wrong name gives null, and the callers use the result
    // at once.
    QAction* item(const char* nome) { return frm->mnuImprimir->findChild<QAction*>(QLatin1String(nome)); }
    int impressos()
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM braBoleto WHERE flImpresso = 1")).toInt();
    }
    int comBoleto_ = 0, semBoleto_ = 0, paga_ = 0, outroBoleto_ = 0;
};

// A settlement made elsewhere (another screen, another desk) shows when the tab is shown again,
// and when the order's screen becomes the active one again among the main window's; the
// ticked instalments stay ticked.
TEST_P(ParcelasDaTela, TheListShowsASettlementMadeElsewhereWhenShownAgain)
{
    QTreeWidget* lista = frm->Parcelas->LsvParcelas;
    // Finds the item again at each call, since reading the list anew may replace its items.
    const auto pagamento = [lista](int linha) { return lista->topLevelItem(linha)->text(7).trimmed(); };
    // Writes to the table behind the screen's back, as another desk would; vlPago takes the full
    // value.
    const auto paga = [this](int idFatura, const QDate& dia) {
        db().exec(QStringLiteral("UPDATE cntFatura SET dtPago = :d, vlPago = vlFatura WHERE idFatura = :f"),
                  {{":d", QDateTime(dia, QTime(10, 0))}, {":f", idFatura}});
    };
    ASSERT_TRUE(pagamento(0).isEmpty());
    // The tick is on row 1 while row 0 gets the payment, so the reading has to keep ticks and
    // refresh payments at once.
    marca({1});
    paga(comBoleto_, QDate(2024, 6, 11));
    EXPECT_TRUE(pagamento(0).isEmpty()) << "nothing reads it while the tab stays on view";
    // Leaving the tab and coming back is what makes the list read the tables again.
    frm->pgcDados->setCurrentWidget(frm->tbsSolicitante);
    frm->pgcDados->setCurrentWidget(frm->tbsParcelas);
    ASSERT_EQ(lista->topLevelItemCount(), 4);
    EXPECT_EQ(pagamento(0), QStringLiteral("11/06/2024"));
    EXPECT_EQ(lista->topLevelItem(1)->checkState(0), Qt::Checked);
    EXPECT_EQ(lista->topLevelItem(0)->checkState(0), Qt::Unchecked);

    // Among the main window's screens: another one made active, then the order's again.
    QMdiArea area;
    QWidget outra;
    QMdiSubWindow* daOrdem = area.addSubWindow(frm.get());
    QMdiSubWindow* daOutra = area.addSubWindow(&outra);
    area.show();
    daOrdem->show();
    daOutra->show();
    area.setActiveSubWindow(daOutra);
    // Activation must reach the windows before the next step, otherwise the change back to the
    // order's window may not count as one.
    QCoreApplication::processEvents();
    // The list stays visible behind the other window, so the refresh below comes from the
    // activation and not from the tab being shown.
    ASSERT_TRUE(lista->isVisible());
    paga(semBoleto_, QDate(2024, 7, 12));
    area.setActiveSubWindow(daOrdem);
    QCoreApplication::processEvents();
    EXPECT_EQ(pagamento(1), QStringLiteral("12/07/2024"));
    EXPECT_EQ(lista->topLevelItem(1)->checkState(0), Qt::Checked);
    // Both widgets leave their subwindows before the area is destroyed. The fixture owns frm, and
    // the area would delete it as its child, which would end in a second deletion.
    area.removeSubWindow(&outra);
    area.removeSubWindow(frm.get());
}

TEST_P(ParcelasDaTela, TheTickedInstalmentsPrint)
{
    ASSERT_TRUE(item("BoletoBancario1")->isEnabled());
    ASSERT_TRUE(item("Recibo1")->isEnabled());
    {
        // Row 1 has no boleto, and that one row refuses the whole print, although row 0 could be
        // printed.
        marca({0, 1});
        FechaPrevias previas;
        item("BoletoBancario1")->trigger();
        EXPECT_EQ(previas.abertas, 0);
        EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Foi selecionada alguma parcela que não é de boleto "
                                                          "bancário. Verifique a forma de pagamento."));
    }
    {
        // With row 0 alone the preview opens, and just that boleto of the two becomes marked as
        // printed.
        marca({0});
        FechaPrevias previas;
        item("BoletoBancario1")->trigger();
        EXPECT_EQ(previas.abertas, 1) << dialogs().lastMessage().toStdString();
        EXPECT_EQ(impressos(), 1);
    }
    {
        // Rows 2 and 3 are the paid ones, which a receipt requires; row 2 has no boleto, so a
        // receipt does not depend on one.
        marca({2, 3});
        FechaPrevias previas;
        item("Recibo1")->trigger();
        EXPECT_EQ(previas.abertas, 1) << dialogs().lastMessage().toStdString();
    }
}

TEST_P(ParcelasDaTela, TheLinksCarryTheOrderTheApplicantAndTheBoletos)
{
    // With nothing ticked, the links still carry their data: they take the instalments with a
    // boleto, not the ticked ones.
    marca({});
    QString faturas, contrato, cliente, email;
    // The handler is set before the click, because the dialog is answered while the click is still
    // running. It copies the fields out first and then rejects, since the dialog may be gone once
    // the click returns.
    AoAbrir<TfrmEnvioEmail> boletos([&](TfrmEnvioEmail* d) {
        faturas = d->Faturas;
        contrato = d->lblContrato->text();
        cliente = d->lblCliente->text();
        email = d->edtEmail->text();
        d->reject();
    });
    frm->Parcelas->btnLink->click();
    ASSERT_TRUE(boletos.abriu);
    // The keys are joined by "@" in list order: rows 0 and 3 with keys 10 and 13 would give
    // "10@13". The instalments without a boleto stay out.
    EXPECT_EQ(faturas, QStringLiteral("%1@%2").arg(comBoleto_).arg(outroBoleto_));
    EXPECT_EQ(contrato, QStringLiteral("OS: 321"));
    EXPECT_EQ(cliente, QStringLiteral("Solicitante: CARLOS ALBERTO"));
    EXPECT_EQ(email, QStringLiteral("c@a.com"));

    QString cpf, os;
    // This dialog receives the document's digits without punctuation and the order's code, not its
    // key.
    AoAbrir<TfrmEnvioEmailOS> pagamentos([&](TfrmEnvioEmailOS* d) {
        cpf = d->cdCPF;
        os = d->cdOS;
        cliente = d->lblCliente->text();
        d->reject();
    });
    frm->Parcelas->btnLinkPagamentos->click();
    ASSERT_TRUE(pagamentos.abriu);
    EXPECT_EQ(cpf, QStringLiteral("52998224725"));
    EXPECT_EQ(os, QStringLiteral("321"));
    EXPECT_EQ(cliente, QStringLiteral("Solicitante: CARLOS ALBERTO"));
}

TEST_P(ParcelasDaTela, NoBoletoNoLink)
{
    db().exec(QStringLiteral("DELETE FROM braBoleto"));
    // The screen still holds what it loaded before the deletion, so the order is read again before
    // the click.
    frm->RelerOrdem();
    frm->pgcDados->setCurrentWidget(frm->tbsParcelas);
    AoAbrir<TfrmEnvioEmail> boletos([](TfrmEnvioEmail* d) { d->reject(); });
    frm->Parcelas->btnLink->click();
    EXPECT_FALSE(boletos.abriu);
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("Verifique a forma de pagamento. Não existe boleto para impressão."));
}

// The TEST_P cases above are only patterns until they are instantiated with their parameters, so
// each such suite needs this line.
EXQ_INSTANTIATE_DB_TEST(ParcelasDaTela);

} // namespace
