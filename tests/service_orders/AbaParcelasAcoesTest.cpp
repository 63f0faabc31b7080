// The four actions of the tab "Parcelas": a payment plan launched at once, one instalment added
// within the balance and the boleto limits, a run of instalments deleted from the end, and the
// payment method changed; each with its rights, checks, transaction and boletos.
#include "platform/db/Schema.h"
#include "service_orders/GravaParcelasOS.h"
#include "service_orders/screens/ordem/AbaSolicitante.h"
#include "tests/registries/AoAbrir.h"
#include "tests/service_orders/ParcelasFixture.h"
#include "tests/support/DuasEstacoes.h"
#include "tests/support/EsperaAte.h"
#include "tests/support/FaturasReabertas.h"
#include "tests/support/RelayedDatabase.h"
#include "tests/support/SonoNoBanco.h"
#include "tests/support/Usuarios.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>
#include <atomic>
#include <iostream>
#include <memory>
#include <thread>

#include "core/services/MaskedEdit.h"
#include "core/widgets/MoneyEdit.h"

using exq::Money;
using exq::service_orders::AbaParcelas;
using exq::test::dialogs;

namespace {

// Runs the four instalment actions through the tab's buttons and dialogs, and also through the
// functions behind them, then reads the tables directly to see what was stored. The first fixture
// prepares one order, its payment methods and helpers that set up the answers before the click,
// since the dialogs are answered while the click is still running. The second fixture inherits all
// this and adds another connection, so that what the tab read earlier can be set against data
// changed elsewhere. Overdue days and the suggested due date are measured from this pinned moment.
const QDateTime kHoje(QDate(2024, 9, 20), QTime(11, 0));

// Each test starts with an order without credit, a card method and a boleto method. Instalments,
// bank settings and limits are added by the test that needs them. The order is worth nothing until
// total() is called, and the tests on a total of zero rely on that.
class AcoesDasParcelas : public ParcelasDaOS {
protected:
    void SetUp() override
    {
        ParcelasDaOS::SetUp();
        // The base may have skipped the test, which ends only its own SetUp; the statements below
        // must then not run.
        if (IsSkipped())
            return;
        // Fixes the date that the program takes as the server's, so that the suggestion of
        // 20/09/2024 and the limit of 90 days give the same result on every run.
        db().pinClock(kHoje);
        // The order's total is its component lines alone.
        db().exec(QStringLiteral("UPDATE funOS SET vlCredito = 0 WHERE idOS = :id"), {{":id", os_}});
        cartao_ = forma(QStringLiteral("CARTÃO"));
        // Up to six instalments by card leave room for the 2x and 3x rows that gera looks for in
        // the plan.
        db().exec(QStringLiteral("UPDATE tbgFormaPagamento SET qtMaximaDeParcelas = 6 WHERE idFormaPagamento = :f"),
                  {{":f", cartao_}});
        boleto_ = forma(QStringLiteral("Boleto Bancário"), true);
    }
    // The order's total, as one component line.
    void total(qint64 centavos)
    {
        // A component line needs a component, and that needs a service, so the three are created
        // in this order. Each call adds another line, so two calls would add up. The value is in
        // cents: 100000 makes a total of 1.000,00.
        const int s =
            db().scalar(QStringLiteral("INSERT INTO cntServico (dsServico, flAtivo, flAdministrativo, flUnico) "
                                       "VALUES ('URNA', 1, 1, 1) RETURNING idServico"))
                .toInt();
        const int c =
            db().scalar(QStringLiteral("INSERT INTO funComponente (idServico) VALUES (:s) RETURNING idComponente"),
                        {{":s", s}})
                .toInt();
        db().exec(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, "
                                 "vlDesconto) VALUES (:os, :c, 1, :v, 0)"),
                  {{":os", os_}, {":c", c}, {":v", centavos}});
    }
    void limite(const QString& nome, const QString& coluna, const QVariant& valor)
    {
        // The old row goes first, so the name never has two values. An invalid value then inserts
        // nothing, and a missing row is not the same as a stored 0: with the maximum missing 12
        // boletos are allowed, with 0 none.
        db().exec(QStringLiteral("DELETE FROM cntParametro WHERE nmParametro = :n"), {{":n", nome}});
        if (valor.isValid())
            db().exec(QStringLiteral("INSERT INTO cntParametro (nmParametro, %1) VALUES (:n, :v)").arg(coluna),
                      {{":n", nome}, {":v", valor}});
    }
    void limites(const QVariant& minimoReais, const QVariant& maximo)
    {
        // The minimum is stored in reais, not in cents as elsewhere in these tests: 50.0 stands
        // for R$ 50,00. The maximum is a plain count.
        limite(exq::contracts::chave::kMinimoParticular, QStringLiteral("vlReal"), minimoReais);
        limite(exq::contracts::chave::kMaximoParticular, QStringLiteral("vlInteger"), maximo);
    }
    // "Incluir Parcela" answered with a method, due date and value; false when the dialog did
    // not open.
    bool inclui(int idForma, const QString& vencimento, qint64 centavos, QString* sugestao = nullptr,
                Money* maximo = nullptr)
    {
        // The responder has to exist before the click below, because the click returns only after
        // the dialog has closed.
        AoAbrir<TfrmEditaParcelas> responde([&](TfrmEditaParcelas* d) {
            // The suggested date and the highest value are copied out before the fields are
            // overwritten by the answer.
            if (sugestao)
                *sugestao = d->EdtVencimento->Texto();
            if (maximo)
                *maximo = d->vlMaximo;
            // The method is found by its id, so methods with similar names cannot be mixed up.
            d->cmbFormaPagamento->setCurrentIndex(d->cmbFormaPagamento->findData(idForma));
            d->EdtVencimento->setTexto(vencimento);
            d->EdtValor->setValor(Money::fromCents(centavos));
            d->btnOK->click();
            // A dialog still visible after OK has refused the values. It is closed here, or the
            // click that opened it would never return.
            if (d->isVisible())
                d->reject();
        });
        aba()->btnIncluirParcelaClick();
        // True tells only that the dialog opened. Whether an instalment was stored has to be
        // checked with guardadas(), as refusals may come after OK.
        return responde.abriu;
    }
    // "Gerar Parcelas" with the plan's row of the method and count, after the down payment.
    bool gera(const QString& nmForma, int qtParcelas, const std::function<void()>& antesDeLancar = {},
              qint64 entrada = 0)
    {
        // Prepared before the plan's responder although its window opens second, because both must
        // be waiting when the button is clicked. The callback runs with the preview on screen and
        // before the launch, which is the moment for a test to change the data underneath.
        AoAbrirJanela lanca(QStringLiteral("Visualizar Parcelas"), [&](QDialog* d) {
            if (antesDeLancar)
                antesDeLancar();
            d->findChild<QPushButton*>(QStringLiteral("btnLancar"))->click();
        });
        AoAbrirJanela plano(QStringLiteral("Plano de Pagamento"), [&](QDialog* p) {
            // The down payment has to be calculated before a row is chosen, since btnCalcular
            // works the plan out again. The rows looked up below must already be those of the
            // reduced balance.
            if (entrada > 0) {
                p->findChild<exq::MoneyEdit*>(QStringLiteral("edtVlEntrada"))->setValor(Money::fromCents(entrada));
                p->findChild<QPushButton*>(QStringLiteral("btnCalcular"))->click();
            }
            auto* linhas = p->findChild<QTreeWidget*>(QStringLiteral("lsvFormaDePagamento"));
            // A row is known by two columns, the method's name and the count written as "3x";
            // neither is enough alone, as a method may have several counts.
            for (int i = 0; i < linhas->topLevelItemCount(); ++i)
                if (linhas->topLevelItem(i)->text(0) == nmForma &&
                    linhas->topLevelItem(i)->text(2) == QStringLiteral("%1x").arg(qtParcelas)) {
                    linhas->setCurrentItem(linhas->topLevelItem(i));
                    p->findChild<QPushButton*>(QStringLiteral("btnVerParcelas"))->click();
                    // The launch has already been handled by the other responder when control
                    // comes back here, so the failure below is kept for a plan without the wanted
                    // row.
                    return;
                }
            ADD_FAILURE() << "no plan row";
            // Closing the plan lets the button's click return. The preview never opened, so gera
            // gives false.
            p->reject();
        });
        aba()->btnGerarParcelasClick();
        return plano.abriu && lanca.abriu;
    }
    // "Alterar Forma de Pag." answered with this method; false when the choice did not open.
    bool alteraPara(int idForma)
    {
        // The result tells only that the choice was offered. A change that fails afterwards and is
        // undone still gives true, so the tests look at formas() and at the message too.
        AoAbrirJanela escolhe(QStringLiteral("Forma de Pagamento"), [&](QDialog* d) {
            auto* formas = d->findChild<QComboBox*>(QStringLiteral("cmbFormaPagamento"));
            formas->setCurrentIndex(formas->findData(idForma));
            d->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        });
        aba()->btnAlteraFormaPagamentoClick();
        return escolhe.abriu;
    }
    // Ticks the rows of the list by their position.
    void marca(const QList<int>& linhas)
    {
        // Every row is written, ticked or not, so ticks from an earlier call do not remain and an
        // empty list clears them all. Positions start at 0.
        for (int i = 0; i < aba()->LsvParcelas->topLevelItemCount(); ++i)
            aba()->LsvParcelas->topLevelItem(i)->setCheckState(0, linhas.contains(i) ? Qt::Checked : Qt::Unchecked);
    }
    bool exclui(const QString& motivo = QStringLiteral("CLIENTE DESISTIU DO PLANO"))
    {
        exq::test::resetDialogs();
        // The confirmation and the reason are queued before the click, in the order in which the
        // action asks for them.
        dialogs().answers.enqueue(mrYes);
        dialogs().inputs.enqueue(motivo);
        const int antes = guardadas().size();
        aba()->btnExcluirParcelaClick();
        // Success is judged by the stored instalments and not by a message: fewer than before
        // means that the deletion was committed.
        return guardadas().size() < antes;
    }
    QStringList formas()
    {
        QStringList l;
        // Removed invoices stay in the table with flExcluida set, so they are filtered out. The
        // order by due date makes the positions agree with instalments created a month apart.
        exq::db::Query q(
            db(),
            QStringLiteral("SELECT FP.nmFormaPagamento FROM funFaturaOS FO JOIN cntFatura F ON F.idFatura = "
                           "FO.idFatura JOIN tbgFormaPagamento FP ON FP.idFormaPagamento = "
                           "FO.idFormaPagamento WHERE FO.idOS = :id AND F.flExcluida = 0 "
                           "ORDER BY F.dtVencimento"),
            {{":id", os_}});
        while (q.next())
            l << q.text(QStringLiteral("nmFormaPagamento"));
        return l;
    }
    // The user's branch issues its boletos at Bradesco, with the bank's settings.
    void bradescoNaFilial()
    {
        // These settings belong to the database and the installation, not to the form, and the
        // tests that use them make them before opening the tab.
        Local->Implantacao->setValue(QStringLiteral("Boleto/CEPPadrao"), QStringLiteral("60000-000"));
        const QString p = QStringLiteral("BOLETO ADM BRADESCO - ");
        const std::pair<const char*, const char*> textos[] = {{"Local de Pagamento", "Pagável em qualquer banco"},
                                                              {"Cedente", "Funerária Exemplo Ltda"},
                                                              {"CNPJ do Cedente", "11.222.333/0001-81"},
                                                              {"Endereço Cedente", "Rua das Flores, 100"},
                                                              {"Espécie Doc.", "DM"},
                                                              {"Aceite", "N"},
                                                              {"Cód. Agência", "1234-5"},
                                                              {"Conta do Cedente", "0012345-6"},
                                                              {"Carteira", "09"}};
        // The names and values carry accents and are kept as UTF-8 bytes, hence the conversion;
        // the name must match the parameter's exactly or the setting would not be found.
        for (const auto& [nome, valor] : textos)
            db().exec(QStringLiteral("INSERT INTO cntParametro (nmParametro, vlTexto) VALUES (:n, :v)"),
                      {{":n", p + QString::fromUtf8(nome)}, {":v", QString::fromUtf8(valor)}});
        // This one is a number and goes to vlReal, so it cannot be part of the list of texts
        // above.
        db().exec(QStringLiteral("INSERT INTO cntParametro (nmParametro, vlReal) VALUES (:n, 2)"),
                  {{":n", p + QStringLiteral("Num. Espécie Doc.")}});
        // The six instruction lines are separate parameters, named Instrucoes1 to Instrucoes6.
        for (int i = 1; i <= 6; ++i)
            db().exec(QStringLiteral("INSERT INTO cntParametro (nmParametro, vlTexto) VALUES (:n, 'Instrução')"),
                      {{":n", p + QStringLiteral("Instrucoes%1").arg(i)}});
        // Only the user's own branch gets the bank. Bank 2 is the one that the list shows as
        // BRADESCO.
        db().exec(QStringLiteral("UPDATE tbgFilial SET idBanco = 2 WHERE idFilial = :f"),
                  {{":f", Local->idFilialUsuario}});
    }
    // Ids of the payment methods, valid once SetUp has run to its end.
    int cartao_ = 0, boleto_ = 0;
};

// --- rights and statuses ---

TEST_P(AcoesDasParcelas, EachActionNeedsItsRightGrantedAndNotDenied)
{
    // An order with a balance and one unpaid instalment, so that the actions have something to
    // work on and a refusal is due to the right.
    total(100000);
    const int idFatura = parcela(QStringLiteral("001"), QDate(2024, 10, 10), 50000, cartao_);
    // Holds a member function pointer next to the right and the refusal, so one loop can run the
    // four buttons under the same checks.
    struct Acao {
        qint64 direito;
        void (AbaParcelas::*clique)();
        QString mensagem;
    };
    const Acao acoes[] = {
        {AbaParcelas::kDireitoGerarParcelas, &AbaParcelas::btnGerarParcelasClick,
         QStringLiteral("Usuário sem permissão para gerar parcelas.")},
        {AbaParcelas::kDireitoIncluirParcela, &AbaParcelas::btnIncluirParcelaClick,
         QStringLiteral("Usuário sem permissão para incluir parcelas.")},
        {AbaParcelas::kDireitoExcluirParcela, &AbaParcelas::btnExcluirParcelaClick,
         QStringLiteral("Usuário sem permissão para excluir parcelas.")},
        {AbaParcelas::kDireitoAlterarFormaPagamento, &AbaParcelas::btnAlteraFormaPagamentoClick,
         QStringLiteral("Usuário sem permissão para alterar a forma de pagamento das parcelas.")},
    };
    abreParcelas();
    // Granted: the first administrator holds every right; nothing refused for a right.
    for (const Acao& a : acoes) {
        exq::test::resetDialogs();
        marca({0});
        // Closes whatever the granted action opens, so it goes no further and the instalment is
        // the same for the next one.
        AoAbrir<QDialog> fecha([](QDialog* d) { d->reject(); });
        (aba()->*a.clique)();
        // Other messages are allowed here. With an instalment already there, generating a plan is
        // refused for that reason, which shows that the check of the right was passed.
        EXPECT_FALSE(dialogs().messages().contains(a.mensagem)) << a.mensagem.toStdString();
    }
    EXPECT_EQ(guardadas(), (QStringList{QStringLiteral("001=500.00")}));
    // Two ways of lacking a right: first it is denied to the administrator still logged in, then
    // another user enters who was never given it. The order matters, since the second step changes
    // the user for good.
    for (bool negado : {true, false}) {
        if (negado) {
            QList<qint64> codigos;
            for (const Acao& a : acoes)
                codigos << a.direito;
            exq::test::NegaOperacoes(db(), codigos);
        } else {
            exq::test::EntraComoOutroUsuario(db(), Local->idFilialUsuario, exq::test::senhaDoPrimeiroAdministrador());
        }
        for (const Acao& a : acoes) {
            SCOPED_TRACE(a.mensagem.toStdString() + (negado ? " denied" : " absent"));
            exq::test::resetDialogs();
            marca({0});
            (aba()->*a.clique)();
            // The whole list is compared, so the refusal must be the only message: the right is
            // checked before the ticks, the order's status or the balance can raise another.
            EXPECT_EQ(dialogs().messages(), QStringList{a.mensagem});
            EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);
        }
    }
    EXPECT_EQ(guardadas(), (QStringList{QStringLiteral("001=500.00")}));
    // guardadas() shows only reference and value, so the method is read separately to see that the
    // fourth action changed nothing.
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT idFormaPagamento FROM funFaturaOS WHERE idFatura = :f"), {{":f", idFatura}})
            .toInt(),
        cartao_);
}

TEST_P(AcoesDasParcelas, OnlyOpenOrdersTakeOrLoseInstalmentsButTheMethodChangesInAnyStatus)
{
    total(100000);
    parcela(QStringLiteral("001"), QDate(2024, 10, 10), 50000, cartao_);
    const int outra = forma(QStringLiteral("PIX"));
    // Both closed statuses are tried with the same order, and each must refuse the three actions
    // that add or remove instalments.
    for (int st : {2, 3}) {
        SCOPED_TRACE(st);
        status(st);
        abreParcelas();
        // The buttons are paired with the verb in their refusal, because the three messages differ
        // in that word alone.
        for (const auto& [clique, acao] :
             {std::pair{&AbaParcelas::btnGerarParcelasClick, QStringLiteral("gerar")},
              std::pair{&AbaParcelas::btnIncluirParcelaClick, QStringLiteral("incluir")},
              std::pair{&AbaParcelas::btnExcluirParcelaClick, QStringLiteral("excluir")}}) {
            exq::test::resetDialogs();
            marca({0});
            (aba()->*clique)();
            EXPECT_EQ(dialogs().lastMessage(),
                      QStringLiteral("Não é possível %1 parcelas quando a OS está com o status definido como "
                                     "EXECUTADA ou CONCLUÍDA.")
                          .arg(acao));
        }
        marca({0});
        // The first pass changes the card to PIX and the second changes it back, so both are real
        // changes and each leaves its own history line.
        EXPECT_TRUE(alteraPara(st == 2 ? outra : cartao_));
        EXPECT_EQ(formas(), QStringList{st == 2 ? QStringLiteral("PIX") : QStringLiteral("CARTÃO")});
        // The form is dropped so that the next pass opens the order with its new status.
        frm.reset();
    }
    EXPECT_EQ(guardadas(), (QStringList{QStringLiteral("001=500.00")}));
    EXPECT_EQ(historico(),
              (QStringList{QStringLiteral("ALTERAÇÃO DE FORMA DE PAGAMENTO PARCELA(S) NA OS: %1").arg(os_),
                           QStringLiteral("ALTERAÇÃO DE FORMA DE PAGAMENTO PARCELA(S) NA OS: %1").arg(os_)}));
}

// --- "Gerar Parcelas" ---

TEST_P(AcoesDasParcelas, GenerationLaunchesThePlanOnAnOrderWithoutInstalments)
{
    total(100000);
    abreParcelas();
    ASSERT_TRUE(gera(QStringLiteral("CARTÃO"), 3));
    // 100000 cents over three leave one cent, which goes to the first: 33334 + 33333 + 33333 =
    // 100000.
    EXPECT_EQ(guardadas(),
              (QStringList{QStringLiteral("001=333.34"), QStringLiteral("002=333.33"), QStringLiteral("003=333.33")}));
    EXPECT_EQ(aba()->LsvParcelas->topLevelItemCount(), 3);
    // The order's kept sum of instalments counts each once.
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT vlSomaLancada FROM funOS WHERE idOS = :o"), {{":o", os_}}).toLongLong(),
        100000);
    // A generated plan writes one history line for each instalment, three here, not one for the
    // whole plan.
    EXPECT_EQ(historico(), QStringList(3, QStringLiteral("INCLUSÃO DE PARCELA(S) NA OS: %1").arg(os_)));
    // The card method does not number documents, so the links are stored with no number instead of
    // an empty or zero one.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM funFaturaOS WHERE idOS = :o AND nnDocumento IS NULL"),
                          {{":o", os_}})
                  .toInt(),
              3);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM cntFatura WHERE idTipoFatura = 4")).toInt(), 3);
    // Each invoice with its copy as written, by the user who launched the plan.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM cntFaturaBAK B JOIN cntFatura F ON F.idFatura = "
                                         "B.idFatura AND F.cdReferencia = B.cdReferencia AND F.vlFatura = B.vlFatura "
                                         "AND F.dtVencimento = B.dtVencimento JOIN funFaturaOS FO ON FO.idFatura = "
                                         "F.idFatura WHERE FO.idOS = :o AND B.cdOperacao = 'I' "
                                         "AND B.nmUsuarioSeguranca = :login"),
                          {{":o", os_}, {":login", Local->nmLogin}})
                  .toInt(),
              3);

    // Once launched, the plan is refused; after every instalment is removed it is offered again.
    exq::test::resetDialogs();
    // The order has instalments now, so the refusal comes before the plan is shown and no
    // responder is needed.
    aba()->btnGerarParcelasClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Já existe(m) parcela(s) lançada(s) para esta Ordem de Serviço."
                                                      "\r\nFaça o lançamento manualmente."));
    exq::test::RemoveFaturas(db());
    // Giving the plan up is enough here: what counts is that it was offered once the instalments
    // had gone.
    AoAbrirJanela cancela(QStringLiteral("Plano de Pagamento"), [](QDialog* p) { p->reject(); });
    aba()->btnGerarParcelasClick();
    EXPECT_TRUE(cancela.abriu);
}

TEST_P(AcoesDasParcelas, GenerationWithTotalZeroOnlyForTheDonationType)
{
    abreParcelas();
    exq::test::resetDialogs();
    // The order has no component line, so its total is zero and there is nothing to divide.
    aba()->btnGerarParcelasClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Não há saldo a ser pago. O valor total é Zero!"));
    // The deployment's donation type opens the plan.
    Local->Implantacao->setValue(QStringLiteral("OrdemServico/TipoOSDoacao"), tipo_);
    // The form is built again after the setting has changed, so the order is opened with its type
    // already known as the donation one.
    frm.reset();
    abreParcelas();
    AoAbrirJanela cancela(QStringLiteral("Plano de Pagamento"), [](QDialog* p) { p->reject(); });
    aba()->btnGerarParcelasClick();
    EXPECT_TRUE(cancela.abriu);
    // Opening the plan stores nothing; instalments appear only when it is launched.
    EXPECT_TRUE(guardadas().isEmpty());
}

TEST_P(AcoesDasParcelas, AGenerationFailingMidwayLeavesNothing)
{
    total(100000);
    abreParcelas();
    // The down payment goes in cash, then the card instalments fail: the method was removed
    // while the plan was on screen.
    exq::test::resetDialogs();
    // A down payment of 100,00 leaves 900,00 for two instalments by card. The callback deletes the
    // card method while the preview is open, so the launch begins with a plan that was valid when
    // it was calculated.
    ASSERT_TRUE(gera(
        QStringLiteral("CARTÃO"), 2,
        [&] {
            db().exec(QStringLiteral("DELETE FROM tbgFormaPagamento WHERE idFormaPagamento = :f"), {{":f", cartao_}});
        },
        10000));
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("Erro ao lançar parcelas.\r\n\r\n")))
        << dialogs().lastMessage().toStdString();
    EXPECT_TRUE(guardadas().isEmpty());
    // Counts the invoices themselves, not only those linked to the order: an invoice left behind
    // without its link would not be seen by guardadas().
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM cntFatura")).toInt(), 0);
    EXPECT_TRUE(historico().isEmpty());
}

// --- "Incluir Parcela" ---

TEST_P(AcoesDasParcelas, InclusionNumbersReferencesAndDocumentsAndKeepsToTheBalance)
{
    // Order numbers above 2,147,483 give document numbers past 32 bits.
    db().exec(QStringLiteral("UPDATE funOS SET cdOS = 2147484 WHERE idOS = :id"), {{":id", os_}});
    total(100000);
    abreParcelas();
    QString sugestao;
    Money maximo;
    // The first inclusion has no earlier due date to follow and the whole balance ahead of it, so
    // it shows both starting values.
    ASSERT_TRUE(inclui(cartao_, QStringLiteral("15/10/2024"), 40000, &sugestao, &maximo));
    EXPECT_EQ(sugestao, QStringLiteral("20/09/2024")); // the server's date
    EXPECT_EQ(maximo, Money::fromCents(100000));
    ASSERT_TRUE(inclui(boleto_, QStringLiteral("15/11/2024"), 30000, &sugestao, &maximo));
    EXPECT_EQ(sugestao, QStringLiteral("15/11/2024")); // the last due date plus a month
    // 100000 less the 40000 of the first instalment leaves 60000 as the highest value.
    EXPECT_EQ(maximo, Money::fromCents(60000));
    ASSERT_TRUE(inclui(boleto_, QStringLiteral("15/12/2024"), 10000));
    EXPECT_EQ(guardadas(),
              (QStringList{QStringLiteral("001=400.00"), QStringLiteral("002=300.00"), QStringLiteral("003=100.00")}));
    QStringList documentos;
    exq::db::Query q(db(), QStringLiteral("SELECT nnDocumento FROM funFaturaOS WHERE idOS = :o ORDER BY idFaturaOS"),
                     {{":o", os_}});
    while (q.next())
        documentos << q.text(QStringLiteral("nnDocumento"));
    // The document number is the order's number followed by three digits: 2147484 and 001 make
    // 2147484001, past the 32-bit maximum of 2147483647. The card instalment takes no number and
    // uses none up, so the second instalment gets 001.
    EXPECT_EQ(documentos, (QStringList{QString(), QStringLiteral("2147484001"), QStringLiteral("2147484002")}));
    EXPECT_EQ(historico(), QStringList(3, QStringLiteral("INCLUSÃO DE PARCELA NA OS: %1").arg(os_)));

    // The reference follows the largest one as a number.
    db().exec(QStringLiteral("UPDATE cntFatura SET cdReferencia = '100' WHERE cdReferencia = '003'"));
    // The reference was changed directly in the table, so the tab has to read its list again
    // before the next number is taken.
    aba()->MontaParcelas();
    // 400,00, 300,00 and 100,00 leave 200,00, which this instalment uses up. Its reference is 100
    // + 1 = 101, although only four instalments exist.
    ASSERT_TRUE(inclui(cartao_, QStringLiteral("15/01/2025"), 20000));
    EXPECT_EQ(guardadas().last(), QStringLiteral("101=200.00"));

    // The balance is covered: refused before the dialog.
    exq::test::resetDialogs();
    // False from inclui means that the dialog did not open at all, so the value of 1,00 given here
    // is never looked at.
    EXPECT_FALSE(inclui(cartao_, QStringLiteral("15/02/2025"), 100));
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("Não há saldo a ser parcelado! A soma das parcelas já cobre o valor total da OS."));
    EXPECT_EQ(frm->pgcDados->currentWidget(), frm->tbsParcelas);
}

TEST_P(AcoesDasParcelas, InclusionOnATotalOfZeroIsRefused)
{
    abreParcelas();
    exq::test::resetDialogs();
    // A total of zero has its own message, different from that of a balance already covered, and
    // it is shown as information and not as an error.
    EXPECT_FALSE(inclui(cartao_, QStringLiteral("15/10/2024"), 100));
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Não há saldo a ser parcelado! O valor total da OS é zero."));
    EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Information);
}

TEST_P(AcoesDasParcelas, BoletoInclusionsKeepToTheLimits)
{
    // 10.000,00 is far more than the instalments of any case add up to, so no refusal below can
    // come from the balance.
    total(1000000);
    struct Caso {
        const char* nome;
        QVariant minimo, maximo;             // invalid: the row is missing
        QList<std::pair<int, qint64>> antes; // instalments already there: 1 boleto, 0 card
        int forma;                           // 1 boleto, 2 "bOLeto" in mixed case, 0 card
        qint64 centavos;
        QString recusa; // empty: stored
    };
    const QString minimo = QStringLiteral("ERRO: O valor mínimo para lançamento de boletos é R$ 50,00");
    // The minimum holds from the second boleto on: with R$ 50,00 set, a first one of 10,00 is
    // stored, while after another boleto 49,99 is refused and 50,00 is stored. The maximum counts
    // those already there, so with a limit of 2 and two present the third is refused, while a card
    // instalment still passes.
    const QList<Caso> casos{
        {"first boleto under the minimum", 50.0, 3, {}, 1, 1000, {}},
        {"second boleto under the minimum", 50.0, 3, {{1, 10000}}, 1, 4999, minimo},
        {"second boleto at the minimum", 50.0, 3, {{1, 10000}}, 1, 5000, {}},
        {"a card instalment under the minimum", 50.0, 3, {{1, 10000}}, 0, 100, {}},
        {"mixed case counts and is held", 50.0, 3, {{2, 10000}}, 2, 4999, minimo},
        {"maximum reached",
         0.0,
         2,
         {{1, 10000}, {2, 10000}},
         1,
         10000,
         QStringLiteral("ERRO: Só é permitido lançar até 2 boletos.")},
        {"maximum reached, card allowed", 0.0, 2, {{1, 10000}, {2, 10000}}, 0, 10000, {}},
        {"a stored 0 refuses every boleto",
         0.0,
         0,
         {},
         1,
         10000,
         QStringLiteral("ERRO: Só é permitido lançar até 0 boletos.")},
        {"missing rows: 12 boletos, no minimum",
         QVariant(),
         QVariant(),
         {{1, 100}, {1, 100}, {1, 100}, {1, 100}, {1, 100}, {1, 100}, {1, 100}, {1, 100}, {1, 100}, {1, 100}, {1, 100}},
         1,
         100,
         {}},
        {"missing rows: the thirteenth refused",
         QVariant(),
         QVariant(),
         {{1, 100},
          {1, 100},
          {1, 100},
          {1, 100},
          {1, 100},
          {1, 100},
          {1, 100},
          {1, 100},
          {1, 100},
          {1, 100},
          {1, 100},
          {1, 100}},
         1,
         100,
         QStringLiteral("ERRO: Só é permitido lançar até 12 boletos.")},
    };
    // Created without document numbering, so only the word in its name, whatever the case of its
    // letters, can make it count as a boleto.
    const int misto = forma(QStringLiteral("bOLeto cArNê"));
    abreParcelas();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts from an order without instalments, as those of the previous case would
        // count towards the limits.
        exq::test::RemoveFaturas(db());
        limites(c.minimo, c.maximo);
        int n = 0;
        // 1 picks the boleto method, any other number the mixed-case one. References are padded to
        // three digits, and the due dates run monthly from 01/11/2024.
        for (const auto& [tipo, valor] : c.antes) {
            ++n;
            parcela(QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')), QDate(2024, 10, 1).addMonths(n), valor,
                    tipo == 1 ? boleto_ : misto);
        }
        // The instalments were written straight to the tables, so the tab reads them before it
        // counts boletos.
        aba()->MontaParcelas();
        exq::test::resetDialogs();
        const int antes = guardadas().size();
        // The responder must open even in the refused cases: the limits depend on the method and
        // value, which are known only after the answer. The due date comes after those of all
        // earlier instalments.
        ASSERT_TRUE(inclui(c.forma == 0 ? cartao_ : (c.forma == 1 ? boleto_ : misto), QStringLiteral("10/10/2026"),
                           c.centavos));
        if (c.recusa.isEmpty()) {
            EXPECT_EQ(guardadas().size(), antes + 1);
            // The list of messages need not be empty. No bank is set up in this test, so an
            // accepted instalment may still be followed by a message about its boleto; only the
            // minimum must not be mentioned.
            EXPECT_FALSE(dialogs().messages().contains(minimo));
        } else {
            EXPECT_EQ(guardadas().size(), antes);
            EXPECT_EQ(dialogs().messages().first(), c.recusa);
        }
    }
}

TEST_P(AcoesDasParcelas, AMethodThatNeedsTheCpfAsksForTheCepFirst)
{
    total(100000);
    // The last argument makes the method one that demands the applicant's CPF. It is not a boleto,
    // so the demand does not depend on that.
    const int exige = forma(QStringLiteral("CREDIÁRIO"), false, true);
    abreParcelas();
    // A CEP of 7 digits: the postal-code dialog opens; giving it up stores nothing. (No postal
    // service: the dialog asks nobody.)
    Local->Implantacao->setValue(QStringLiteral("CEP/Servico"), QString());
    // The field on the first tab is changed without saving the order, so the check goes by what is
    // on screen.
    frm->Solicitante->EdtCEPSolicitante->setTexto(QStringLiteral("0100200"));
    // Prepared beforehand because it opens while the instalment's own dialog is being answered.
    AoAbrirJanela desiste(QStringLiteral("Cadastro de CEP"), [](QDialog* d) { d->reject(); });
    exq::test::resetDialogs();
    // True here only means that the instalment's dialog opened; giving up the postal code then
    // stops the inclusion.
    ASSERT_TRUE(inclui(exige, QStringLiteral("10/10/2024"), 1000));
    EXPECT_TRUE(desiste.abriu);
    EXPECT_EQ(
        dialogs().messages().first(),
        QStringLiteral("Para efeitos de cobrança, é obrigatório o fornecimento do CEP do endereço do solicitante."));
    EXPECT_TRUE(guardadas().isEmpty());

    // Eight digits and an invalid CPF: refused, naming the first tab.
    frm->Solicitante->EdtCEPSolicitante->setTexto(QStringLiteral("01002000"));
    // Nine digits 1 call for the check digits 1 and 1, so a number ending in 12 has the right
    // length and is still invalid.
    frm->Solicitante->edtCPFSolicitante->setTexto(QStringLiteral("11111111112"));
    exq::test::resetDialogs();
    ASSERT_TRUE(inclui(exige, QStringLiteral("10/10/2024"), 1000));
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("Para efeitos de cobrança, é obrigatório o fornecimento do CPF do solicitante.\r\n\r\n"
                             "Vá até a aba 'Ordem de Servico' e cadastre o CPF. Depois continue com o lançamento das "
                             "parcelas."));
    EXPECT_TRUE(guardadas().isEmpty());

    // Valid by its check digits: the weighted sum 295 gives 295 × 10 mod 11 = 2, and then 347
    // gives 347 × 10 mod 11 = 5, the final 25.
    frm->Solicitante->edtCPFSolicitante->setTexto(QStringLiteral("52998224725"));
    ASSERT_TRUE(inclui(exige, QStringLiteral("10/10/2024"), 1000));
    // Exactly one instalment, numbered 001: the two attempts given up before it left nothing and
    // used up no reference.
    EXPECT_EQ(guardadas(), QStringList{QStringLiteral("001=10.00")});
}

TEST_P(AcoesDasParcelas, ABoletoThatCannotBeGeneratedLeavesItsInstalmentWithTheMessage)
{
    total(100000);
    // The destination branch has no bank: the boleto is refused, and the message says so.
    db().exec(QStringLiteral("UPDATE tbgFilial SET idBanco = NULL"));
    // Trimmed, because the message shows the branch's name without padding.
    const QString filial = db().scalar(QStringLiteral("SELECT nmFilial FROM tbgFilial WHERE idFilial = :f"),
                                       {{":f", Local->idFilialUsuario}})
                               .toString()
                               .trimmed();
    abreParcelas();
    exq::test::resetDialogs();
    // The instalment is stored before its boleto is attempted, so a failure of the boleto does not
    // undo it. The user gets the message and keeps the instalment.
    ASSERT_TRUE(inclui(boleto_, QStringLiteral("10/10/2024"), 1000));
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("ERRO: Não foi possível gerar um boleto para esta parcela.\r\nA filial %1 não "
                                         "tem banco de boletos cadastrado.")
                              .arg(filial)});
    EXPECT_EQ(guardadas(), QStringList{QStringLiteral("001=10.00")});
    // An idBoleto of 0 marks an instalment without a boleto.
    EXPECT_EQ(aba()->Parcelas().first().idBoleto, 0);
    EXPECT_EQ(historico(), QStringList{QStringLiteral("INCLUSÃO DE PARCELA NA OS: %1").arg(os_)});
}

TEST_P(AcoesDasParcelas, APlanWhoseBoletosCannotBeGeneratedSaysWhyOnceNamingTheInstalments)
{
    total(90000);
    db().exec(QStringLiteral("UPDATE tbgFilial SET idBanco = NULL"));
    // A fixed name lets the whole message be compared as literal text.
    db().exec(QStringLiteral("UPDATE tbgFilial SET nmFilial = 'MATRIZ' WHERE idFilial = :f"),
              {{":f", Local->idFilialUsuario}});
    abreParcelas();
    exq::test::resetDialogs();
    ASSERT_TRUE(gera(QStringLiteral("Boleto Bancário"), 3));
    // Three boletos fail for one reason, and a single message names them all. Comparing the whole
    // list shows that there is not one message for each instalment.
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("ERRO: Não foi possível gerar um boleto para as parcelas 001, 002 e 003.\r\n"
                                         "A filial MATRIZ não tem banco de boletos cadastrado.")});
    EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);
    // The instalments stay, without boleto.
    EXPECT_EQ(guardadas(),
              (QStringList{QStringLiteral("001=300.00"), QStringLiteral("002=300.00"), QStringLiteral("003=300.00")}));
    for (const exq::service_orders::TParcelaOS& p : aba()->Parcelas())
        EXPECT_EQ(p.idBoleto, 0);
}

// The one message of a batch's failures: the instalments named, and the reason once when they
// share it, else each with its own.
TEST(MensagemBoletosNaoGerados, NamesTheInstalmentsAndTheirReasons)
{
    using exq::service_orders::MensagemBoletosNaoGerados;
    // No failures give an empty text, so a caller can tell that there is nothing to show.
    EXPECT_EQ(MensagemBoletosNaoGerados({}), QString());
    // With one instalment the sentence is in the singular and the reason follows without a
    // reference in front.
    EXPECT_EQ(MensagemBoletosNaoGerados({{QStringLiteral("002"), QStringLiteral("Sem banco.")}}),
              QStringLiteral("ERRO: Não foi possível gerar um boleto para a parcela 002.\r\nSem banco."));
    // The reasons differ, so each gets its own line with the reference; a shared reason would
    // stand alone on the second line.
    EXPECT_EQ(MensagemBoletosNaoGerados({{QStringLiteral("001"), QStringLiteral("CEP inválido.")},
                                         {QStringLiteral("003"), QStringLiteral("Tempo esgotado.")}}),
              QStringLiteral("ERRO: Não foi possível gerar um boleto para as parcelas 001 e 003.\r\n"
                             "Parcela 001: CEP inválido.\r\nParcela 003: Tempo esgotado."));
}

// --- the boletos at the bank ---

TEST_P(AcoesDasParcelas, ABoletoInstalmentGetsItsBoletoAtTheBranchsBankOrItsOwnAccountAndLosesItOnDeletion)
{
    total(1000000);
    // The bank has to be set before the tab opens, so the first instalment already finds it.
    bradescoNaFilial();
    abreParcelas();

    exq::test::resetDialogs();
    ASSERT_TRUE(inclui(boleto_, QStringLiteral("10/10/2024"), 12345));
    // Every failure of a boleto raises a message, so an empty list of dialogs shows that it was
    // generated; the text is printed in case it was not.
    EXPECT_TRUE(dialogs().shown.isEmpty()) << dialogs().lastMessage().toStdString();
    ASSERT_EQ(aba()->Parcelas().size(), 1);
    // A copy, not a reference: the tab builds its list again on deletion, and the boleto's id is
    // still needed afterwards to look for what was left.
    const exq::service_orders::TParcelaOS bradesco = aba()->Parcelas().first();
    EXPECT_EQ(bradesco.idBancoBoleto, 2);
    EXPECT_GT(bradesco.idBoleto, 0);
    EXPECT_EQ(aba()->LsvParcelas->topLevelItem(0)->text(AbaParcelas::colBanco), QStringLiteral("BRADESCO"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT cdCPFSacado FROM braBoleto WHERE idBoleto = :b"),
                          {{":b", bradesco.idBoleto}})
                  .toString()
                  .trimmed(),
              QStringLiteral("52998224725"));
    // Counts the registrations still waiting for a remittance file: movement '01' with no file id.
    // The prefix picks the table, as the two generators keep their boletos apart.
    const auto movimentos = [&](const QString& tabela, int idBoleto) {
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM %1ArquivoRemessa WHERE idBoleto = :b AND cdMovimento = '01' "
                                   "AND idArquivoRemessa IS NULL")
                        .arg(tabela),
                    {{":b", idBoleto}})
            .toInt();
    };
    EXPECT_EQ(movimentos(QStringLiteral("braBoleto"), bradesco.idBoleto), 1);

    // Never sent nor printed: deleting the instalment deletes the boleto and its registration.
    marca({0});
    ASSERT_TRUE(exclui());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM braBoleto")).toInt(), 0);
    EXPECT_EQ(movimentos(QStringLiteral("braBoleto"), bradesco.idBoleto), 0);

    // The branch's own approved account for order instalments takes the cemetery generator.
    const int especie = db().scalar(QStringLiteral("INSERT INTO finEspecieDoc (sgEspecie, cdEspecie) VALUES ('DS', 4) "
                                                   "RETURNING idEspecieDoc"))
                            .toInt();
    // The account refers to this row and not to the document kind itself, so it must exist first.
    const int bancoEspecie = db().scalar(QStringLiteral("INSERT INTO finEspecieDocBanco (idEspecieDoc) VALUES (:e) "
                                                        "RETURNING idBancoEspecie"),
                                         {{":e", especie}})
                                 .toInt();
    const int conta =
        db().scalar(QStringLiteral("INSERT INTO finContaBancaria (idBanco, flHomologada, idBancoEspecie, "
                                   "nmLocalPag, nmCedente, cdCNPJ, cdAgencia, cdConta, nmEnderecoCedente, "
                                   "cdAceite, cdCedente, flGeraPix, dsInstrucao1) VALUES (7, 1, :e, "
                                   "'Em qualquer banco', 'Conta Funerária', '11222333000181', '0987-6', "
                                   "'13000999-1', 'Rua Um, 2', 'S', '1234567', 0, 'Linha um') "
                                   "RETURNING idContaBancaria"),
                    {{":e", bancoEspecie}})
            .toInt();
    // The account serves the order's instalments only when it is tied to their invoice type and,
    // below, to the user's branch; both links are made here.
    db().exec(QStringLiteral("INSERT INTO finContaBancariaTipoFatura (idContaBancaria, idTipoFatura) VALUES (:c, 4)"),
              {{":c", conta}});
    db().exec(QStringLiteral("INSERT INTO finContaBancariaFilial (idContaBancaria, idFilial) VALUES (:c, :f)"),
              {{":c", conta}, {":f", Local->idFilialUsuario}});
    exq::test::resetDialogs();
    ASSERT_TRUE(inclui(boleto_, QStringLiteral("10/10/2024"), 12345));
    EXPECT_TRUE(dialogs().shown.isEmpty()) << dialogs().lastMessage().toStdString();
    ASSERT_EQ(aba()->Parcelas().size(), 1);
    const exq::service_orders::TParcelaOS cemiterio = aba()->Parcelas().first();
    // The branch still has bank 2 from the setup above, so getting bank 7 shows that the branch's
    // own account comes before its bank.
    EXPECT_EQ(cemiterio.idBancoBoleto, 7);
    EXPECT_EQ(movimentos(QStringLiteral("sanBoletoCemiterio"), cemiterio.idBoleto), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM braBoleto")).toInt(), 0);
}

// --- "Excluir Parcela" ---

TEST_P(AcoesDasParcelas, DeletionTakesATickedRunEndingAtTheLastRow)
{
    total(1000000);
    // Due on the 20th of October to January, so none is overdue and position 3 is the last row.
    for (int i = 1; i <= 4; ++i)
        parcela(QStringLiteral("00%1").arg(i), QDate(2024, 9, 20).addMonths(i), 10000, cartao_);
    abreParcelas();
    struct Caso {
        QList<int> marcadas;
        QString recusa;
    };
    const QString salto = QStringLiteral("Erro: As parcelas foram marcadas de forma incorreta!\r\nA exclusão deve ser "
                                         "feita começando da última, sem saltar nenhuma parcela.");
    // With four rows at positions 0 to 3, {1, 3} leaves out 2, while {1} and {0, 1, 2} stop short
    // of the last. All three get the same refusal, and having no tick has its own.
    for (const Caso& c : {Caso{{}, QStringLiteral("Erro: Nenhuma parcela foi marcada para exclusão.")},
                          Caso{{1, 3}, salto}, Caso{{1}, salto}, Caso{{0, 1, 2}, salto}}) {
        marca(c.marcadas);
        EXPECT_FALSE(exclui());
        EXPECT_EQ(dialogs().lastMessage(), c.recusa);
    }
    // No and a cancelled reason change nothing; a reason of 19 characters is refused.
    marca({2, 3});
    exq::test::resetDialogs();
    // Only the answer is queued, because after a No the reason is not asked for.
    dialogs().answers.enqueue(mrNo);
    aba()->btnExcluirParcelaClick();
    marca({2, 3});
    exq::test::resetDialogs();
    dialogs().answers.enqueue(mrYes);
    // An empty optional stands for the reason box being cancelled, which is not the same as a
    // reason that is too short.
    dialogs().inputs.enqueue(std::nullopt);
    aba()->btnExcluirParcelaClick();
    marca({2, 3});
    // 19 characters, one below the minimum; the run of ticks itself is valid, so only the reason
    // can cause the refusal.
    EXPECT_FALSE(exclui(QStringLiteral("1234567890123456789")));
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("O motivo da Exclusão é Obrigatória e deve Conter no Mínimo 20 Caracteres"));
    EXPECT_EQ(guardadas().size(), 4);

    marca({2, 3});
    // Exactly 20 characters is accepted, the first length that is. The reason then goes into the
    // single history line written for both instalments.
    EXPECT_TRUE(exclui(QStringLiteral("12345678901234567890")));
    EXPECT_EQ(guardadas(), (QStringList{QStringLiteral("001=100.00"), QStringLiteral("002=100.00")}));
    EXPECT_EQ(historico(),
              QStringList{QStringLiteral("EXCLUSÃO DE PARCELA(S) NA OS: %1 MOTIVO: 12345678901234567890").arg(os_)});
    EXPECT_EQ(aba()->LsvParcelas->topLevelItemCount(), 2);
    // The next inclusion numbers from the largest reference left.
    ASSERT_TRUE(inclui(cartao_, QStringLiteral("10/01/2025"), 100));
    // 003 is given out again: the number comes from the largest reference still there, 002 + 1,
    // and not from those already used.
    EXPECT_EQ(guardadas().last(), QStringLiteral("003=1.00"));
}

TEST_P(AcoesDasParcelas, DeletionRefusesPaidAgreementAndLongOverdueInstalments)
{
    total(1000000);
    struct Caso {
        const char* nome;
        int diasVencida;
        bool paga, acordo;
        QString recusa;
    };
    // A negative number of days puts the due date in the future: -10 is ten days ahead. From
    // 20/09/2024, 91 days back is 21/06/2024 and is refused, while 90 back is 22/06/2024 and may
    // still be deleted.
    const QList<Caso> casos{
        {"paid", -10, true, false,
         QStringLiteral("Erro: Não é possível efetuar a exclusão porque há parcelas pagas marcadas. Não é permitido "
                        "excluir parcelas pagas.")},
        {"agreement", -10, false, true,
         QStringLiteral(
             "Erro: Não é possível efetuar a exclusão porque há parcelas com Acordo. Não é permitido excluir "
             "parcelas com Acordo.")},
        {"91 days overdue", 91, false, false,
         QStringLiteral(
             "Erro: Não é possível efetuar a exclusão porque há parcela(s) vencida(s) com mais de 90 dias.")},
        {"90 days overdue", 90, false, false, QString()},
    };
    // The agreement is a real row whose id is then read back, so the invoice can refer to it.
    db().exec(QStringLiteral("INSERT INTO funAcordoOS (idOS) VALUES (:o)"), {{":o", os_}});
    const int acordo = db().scalar(QStringLiteral("SELECT MAX(idAcordo) FROM funAcordoOS")).toInt();
    abreParcelas();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exq::test::RemoveFaturas(db());
        // Always a single instalment, so it is also the last one, and the rule about ticked runs
        // cannot be what refuses it.
        const int f = parcela(QStringLiteral("001"), kHoje.date().addDays(-c.diasVencida), 10000, cartao_);
        if (c.paga)
            paga(f, kHoje, 10000);
        if (c.acordo)
            db().exec(QStringLiteral("UPDATE cntFatura SET idAcordo = :a WHERE idFatura = :f"),
                      {{":a", acordo}, {":f", f}});
        // Payment and agreement were written after the tab had opened, so it reads them now; here
        // the refusal is based on the list itself.
        aba()->MontaParcelas();
        marca({0});
        EXPECT_EQ(exclui(), c.recusa.isEmpty());
        if (!c.recusa.isEmpty()) {
            EXPECT_EQ(dialogs().lastMessage(), c.recusa);
        }
    }
}

TEST_P(AcoesDasParcelas, DeletionRemovesAnUnsentBoletoAndCancelsASentOne)
{
    total(1000000);
    const int primeira = parcela(QStringLiteral("001"), QDate(2024, 10, 10), 10000, boleto_);
    const int segunda = parcela(QStringLiteral("002"), QDate(2024, 11, 10), 10000, boleto_);
    const int enviado = boleto(primeira, QStringLiteral("111"), kHoje);
    const int pendente = boleto(segunda, QStringLiteral("222"), kHoje);
    // Both boletos have a registration, but only the first has a file id, which marks it as
    // already sent to the bank.
    for (const auto& [b, arquivo] : {std::pair{enviado, QVariant(7)}, std::pair{pendente, QVariant()}})
        db().exec(QStringLiteral("INSERT INTO braBoletoArquivoRemessa (idBoleto, idArquivoRemessa, cdMovimento, "
                                 "dtMovimento, idUsuarioMovimento) VALUES (:b, :a, '01', :t, 1)"),
                  {{":b", b}, {":a", arquivo}, {":t", kHoje}});
    abreParcelas();
    marca({0, 1});
    ASSERT_TRUE(exclui());
    EXPECT_TRUE(guardadas().isEmpty());
    // Nobody outside knows the unsent boleto, so it is removed altogether, and its movements with
    // it, as the next count shows.
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM braBoleto WHERE idBoleto = :b"), {{":b", pendente}}).toInt(),
        0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM braBoletoArquivoRemessa WHERE idBoleto = :b"),
                          {{":b", pendente}})
                  .toInt(),
              0);
    // The bank already has the sent one, so it is not simply dropped: a new movement '02' is left
    // without a file id, to go with a later remittance.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM braBoletoArquivoRemessa WHERE idBoleto = :b AND "
                                         "cdMovimento = '02' AND idArquivoRemessa IS NULL"),
                          {{":b", enviado}})
                  .toInt(),
              1);
}

TEST_P(AcoesDasParcelas, ADeletionFailingMidwayDeletesNothing)
{
    total(1000000);
    const int primeira = parcela(QStringLiteral("001"), QDate(2024, 10, 10), 10000, boleto_);
    const int segunda = parcela(QStringLiteral("002"), QDate(2024, 11, 10), 10000, boleto_);
    const int pendente = boleto(segunda, QStringLiteral("222"), kHoje);
    // Leaves the second boleto unsent, so the run deletes it before it reaches the paid row. Its
    // registration is what must reappear below.
    db().exec(QStringLiteral("INSERT INTO braBoletoArquivoRemessa (idBoleto, cdMovimento, dtMovimento, "
                             "idUsuarioMovimento) VALUES (:b, '01', :t, 1)"),
              {{":b", pendente}, {":t", kHoje}});
    abreParcelas();
    marca({0, 1});
    // Settled by another user after the list was read: the last row's boleto and invoice were
    // already gone inside the run, and come back.
    paga(primeira, kHoje, 10000);
    // The list on screen still shows the first instalment as unpaid, so the refusal comes from the
    // check made inside the transaction.
    EXPECT_FALSE(exclui());
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("Erro ao excluir parcelas.\r\n\r\n")));
    EXPECT_EQ(guardadas().size(), 2);
    // The registration is back as well: the boletos and the invoices are undone together, not only
    // the instalments.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM braBoletoArquivoRemessa WHERE idBoleto = :b"),
                          {{":b", pendente}})
                  .toInt(),
              1);
    EXPECT_TRUE(historico().isEmpty());
}

// --- "Alterar Forma de Pag." ---

TEST_P(AcoesDasParcelas, TheMethodChangeRefusesPaidAndLongOverdueRowsAndIsAllOrNothing)
{
    total(1000000);
    const int pix = forma(QStringLiteral("PIX"));
    // One row on each side of the limit, 91 and 90 days overdue, and a third that is not yet due
    // and has been paid.
    const int a = parcela(QStringLiteral("001"), kHoje.date().addDays(-91), 10000, cartao_);
    const int b = parcela(QStringLiteral("002"), kHoje.date().addDays(-90), 10000, cartao_);
    const int c = parcela(QStringLiteral("003"), kHoje.date().addDays(10), 10000, cartao_);
    paga(c, kHoje, 10000);
    abreParcelas();
    // Gives true when the choice of method was offered. The first three calls expect false, since
    // their refusals come before any method is asked for.
    const auto altera = [&](const QList<int>& linhas) {
        marca(linhas);
        exq::test::resetDialogs();
        return alteraPara(pix);
    };
    EXPECT_FALSE(altera({}));
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Erro: Nenhuma parcela foi marcada para Alterar."));
    EXPECT_FALSE(altera({0}));
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Erro: Não é possível alterar forma de pagamento. Existe(m) "
                                                      "parcela(s) vencida(s) com mais de 90 dias."));
    // Row 1 is 90 days overdue and would be allowed, so the paid row 2 alone stops the change.
    EXPECT_FALSE(altera({1, 2}));
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("Erro: Não é possível alterar forma de pagamento. Existe(m) parcela(s) paga(s)."));
    EXPECT_EQ(formas(), QStringList(3, QStringLiteral("CARTÃO")));

    // The first ticked row's link vanished meanwhile: the second, changed first, is undone.
    exq::test::ReabreFaturas(db(), QStringLiteral("F.idFatura = :c"), {{":c", c}});
    aba()->MontaParcelas();
    const int antigo =
        db().scalar(QStringLiteral("SELECT idFaturaOS FROM funFaturaOS WHERE idFatura = :b"), {{":b", b}}).toInt();
    // The link is replaced by an equal one under a new id. The tab has just read the old id, so
    // its update will find no row to change although the order looks the same.
    db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS, idFormaPagamento) SELECT idFatura, idOS, "
                             "idFormaPagamento FROM funFaturaOS WHERE idFaturaOS = :l"),
              {{":l", antigo}});
    db().exec(QStringLiteral("DELETE FROM funFaturaOS WHERE idFaturaOS = :l"), {{":l", antigo}});
    // True because the choice was offered; the change itself fails, as the message and the
    // unchanged methods below show.
    EXPECT_TRUE(altera({1, 2}));
    EXPECT_TRUE(dialogs().lastMessage().startsWith(
        QStringLiteral("Aconteceu um erro ao tentar Modificar a forma de Pagamento: \r\n\r\n")));
    EXPECT_EQ(formas(), QStringList(3, QStringLiteral("CARTÃO")));
    EXPECT_TRUE(historico().isEmpty());

    // The same rows now succeed without the test reading the list again, so the failed attempt
    // left the tab with the current links.
    EXPECT_TRUE(altera({1, 2}));
    EXPECT_EQ(formas(), (QStringList{QStringLiteral("CARTÃO"), QStringLiteral("PIX"), QStringLiteral("PIX")}));
    // Two rows changed together leave one history line, unlike a generated plan.
    EXPECT_EQ(historico(),
              QStringList{QStringLiteral("ALTERAÇÃO DE FORMA DE PAGAMENTO PARCELA(S) NA OS: %1").arg(os_)});
    // The first invoice's id is not needed by any check; this keeps the compiler from warning
    // about it.
    Q_UNUSED(a);
}

// --- from a distant desk ---

// A plan of three instalments by boleto, launched from a desk whose every round trip to
// PostgreSQL costs the network's round-trip time (a relay in front of the server counts them):
// the instalments, their links and the boletos within a budget of round trips.
TEST_P(AcoesDasParcelas, APlanWithBoletosFromADistantDeskKeepsToItsRoundTrips)
{
    // SQLite runs inside the process and has no server, so there are no round trips to count.
    if (engine() != exq::db::Engine::Postgres)
        GTEST_SKIP() << "round trips to a server";
    total(90000);
    bradescoNaFilial();
    // From here on db() talks to the server through the relay, which delays and counts the
    // traffic. The relay must live as long as that connection is open.
    const auto relay = exq::test::reopenThroughRelay(db(), testDatabase());
    if (!relay)
        GTEST_SKIP() << "the test cluster has no TLS port: run the tests through scripts/test.sh";
    const int ms = qEnvironmentVariableIntValue("EXQ_RELAY_RTT_MS");
    // An unset variable, or one that is not a number, reads as 0 and gives 2 ms. The delay changes
    // how long the test takes, not how many round trips it counts.
    relay->setRoundTrip(std::chrono::milliseconds(ms > 0 ? ms : 2));
    // The connection was opened anew, so the date is pinned again; SetUp did it before the relay.
    db().pinClock(kHoje);
    abreParcelas();
    exq::test::resetDialogs();
    // Starts counting after the tab has opened, so only the generation itself is measured.
    exq::test::RoundTripMeter meter(*relay);
    ASSERT_TRUE(gera(QStringLiteral("Boleto Bancário"), 3));
    // Read at once, before guardadas() below sends queries of its own through the same relay and
    // adds to the count.
    const std::int64_t idasEVoltas = meter.roundTrips();
    std::cout << "[ round trips ] generate 3 instalments with boletos: " << idasEVoltas << " ("
              << meter.elapsed().count() << " ms)\n";
    EXPECT_TRUE(dialogs().shown.isEmpty()) << dialogs().lastMessage().toStdString();
    EXPECT_EQ(guardadas(),
              (QStringList{QStringLiteral("001=300.00"), QStringLiteral("002=300.00"), QStringLiteral("003=300.00")}));
    for (const exq::service_orders::TParcelaOS& p : aba()->Parcelas())
        EXPECT_GT(p.idBoleto, 0) << p.cdReferencia.toStdString();
    // The order, its count, its boletos' route and the plan dialog's read together; the order
    // taken and checked in one round trip, then every invoice with its copy in one
    // statement, every link with its history line in another, the commit; the boletos of one bank
    // as one set: one read drawing their numbers, one statement storing them with their
    // movements, the commit; the list and its boletos read together.
    EXPECT_LE(idasEVoltas, 10);

    // Again in the session, on the same order once its instalments were removed: what the
    // session learnt the first time (the columns' sizes) is not read again.
    exq::test::RemoveFaturas(db());
    // Reads the emptied order before the second meter starts, so this is not counted either.
    aba()->MontaParcelas();
    exq::test::RoundTripMeter outraVez(*relay);
    ASSERT_TRUE(gera(QStringLiteral("Boleto Bancário"), 3));
    const std::int64_t deNovo = outraVez.roundTrips();
    std::cout << "[ round trips ] generate 3 instalments with boletos (again): " << deNovo << " ("
              << outraVez.elapsed().count() << " ms)\n";
    EXPECT_TRUE(dialogs().shown.isEmpty()) << dialogs().lastMessage().toStdString();
    EXPECT_EQ(guardadas(),
              (QStringList{QStringLiteral("001=300.00"), QStringLiteral("002=300.00"), QStringLiteral("003=300.00")}));
    for (const exq::service_orders::TParcelaOS& p : aba()->Parcelas())
        EXPECT_GT(p.idBoleto, 0) << p.cdReferencia.toStdString();
    // One less than the first time, which is the read that the session no longer repeats.
    EXPECT_LE(deNovo, 9);
    // The form and the connection are closed while the relay still exists: it is a local of this
    // test and goes at its end, before the fixture does.
    frm.reset();
    db().close();
}

// One instalment by boleto added from a distant desk, the first and the second: the order, its
// boletos' route and its list read together before the dialog; the second gets the next number.
TEST_P(AcoesDasParcelas, AnInstalmentWithItsBoletoFromADistantDeskKeepsToItsRoundTrips)
{
    if (engine() != exq::db::Engine::Postgres)
        GTEST_SKIP() << "round trips to a server";
    total(90000);
    bradescoNaFilial();
    const auto relay = exq::test::reopenThroughRelay(db(), testDatabase());
    if (!relay)
        GTEST_SKIP() << "the test cluster has no TLS port: run the tests through scripts/test.sh";
    // The same variable as in the test above, so one setting slows both down.
    const int ms = qEnvironmentVariableIntValue("EXQ_RELAY_RTT_MS");
    relay->setRoundTrip(std::chrono::milliseconds(ms > 0 ? ms : 2));
    abreParcelas();
    std::int64_t idasEVoltas[2] = {};
    // Taken by reference, so each pass leaves its count in the array for the two limits at the
    // end. The second pass runs in a session and an order that already have one instalment.
    for (std::int64_t& contadas : idasEVoltas) {
        exq::test::resetDialogs();
        exq::test::RoundTripMeter meter(*relay);
        ASSERT_TRUE(inclui(boleto_, QStringLiteral("10/10/2024"), 30000));
        // Taken before the checks, which would otherwise add their own queries.
        contadas = meter.roundTrips();
        std::cout << "[ round trips ] add an instalment with its boleto: " << contadas << " ("
                  << meter.elapsed().count() << " ms)\n";
        EXPECT_TRUE(dialogs().shown.isEmpty()) << dialogs().lastMessage().toStdString();
    }
    // 300,00 twice fits in the total of 900,00, so neither inclusion meets the balance.
    EXPECT_EQ(guardadas(), (QStringList{QStringLiteral("001=300.00"), QStringLiteral("002=300.00")}));
    for (const exq::service_orders::TParcelaOS& p : aba()->Parcelas())
        EXPECT_GT(p.idBoleto, 0) << p.cdReferencia.toStdString();
    // The order, its boletos' route, its boleto limits, its list, the dialog's methods and the
    // server's date (1), the list's boletos (1); the order taken with the checks behind it, the
    // limits read again among them (1), the invoice (1), its link with the history line (1), the
    // commit (1); the boleto: its number (1), its store (1), the commit (1); the list and its
    // boletos again, together (1).
    EXPECT_LE(idasEVoltas[0], 10);
    // The second inclusion has a boleto to read and a number to follow, and still gets no
    // allowance beyond that of the first.
    EXPECT_LE(idasEVoltas[1], 10);
    frm.reset();
    db().close();
}

EXQ_INSTANTIATE_DB_TEST(AcoesDasParcelas);

// --- two workstations on one order ---

class ParcelasEmDuasEstacoes : public AcoesDasParcelas {
protected:
    // An in-memory SQLite database belongs to the connection that opened it, so a second
    // workstation would not see it; a file can be shared.
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }

    // The other workstation's connection to the same database.
    exq::db::Connection& outra()
    {
        // Opened on first use and kept for the rest of the test, so a test that never calls it has
        // no second connection.
        if (!outra_) {
            outra_ = std::make_unique<exq::db::Connection>(QStringLiteral("outra_estacao"));
            outra_->open(testDatabase().settings());
            estacao(*outra_);
        }
        return *outra_;
    }
    // A workstation's connection as the program opens it: on SQLite the views are temporary, its
    // own, made by the schema's check.
    static void estacao(exq::db::Connection& conn)
    {
        // Must run on each new connection before it is used, as temporary views are not seen by
        // the others. On PostgreSQL there is nothing to make.
        if (conn.engine() == exq::db::Engine::Sqlite)
            exq::db::checkSchema(conn);
    }
    // A plan of `n` card instalments of `centavos` each, a month apart.
    QList<exq::contracts::TParcela> plano(int n, qint64 centavos) const
    {
        QList<exq::contracts::TParcela> l;
        // References run from 001, and the first instalment is due on 10/10/2024. The count and
        // value are free, so a plan need not add up to the order's total.
        for (int i = 1; i <= n; ++i)
            l.append({QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')), QDate(2024, 10, 10).addMonths(i - 1),
                      Money::fromCents(centavos), false, cartao_, QStringLiteral("CARTÃO")});
        return l;
    }
    // One instalment of `centavos` by a form that numbers its documents, as a workstation adds it.
    exq::service_orders::ParcelaAIncluirNaOS inclusao(qint64 centavos, const QDate& vencimento = QDate(2024, 12, 1))
    {
        exq::service_orders::ParcelaAIncluirNaOS p;
        p.idOS = os_;
        p.cdOS = QStringLiteral("321");
        // The total as this workstation saw it, and the write is refused when the order's total
        // differs by then. It fits total(100000); a test with another total has to set it.
        p.vlTotal = Money::fromCents(100000);
        p.dtVencimento = vencimento;
        p.vlFatura = Money::fromCents(centavos);
        p.idFormaPagamento = carne_;
        p.nmFormaPagamento = QStringLiteral("CARNÊ");
        // With order number 321 the documents become 321001, 321002 and so on.
        p.flGeraNumeroDocumento = true;
        return p;
    }
    // The order's links not removed: reference and document number, by due date.
    QStringList documentos()
    {
        QStringList l;
        // Inclusions share a due date unless one is given, so the reference decides between equals
        // and the result keeps a fixed order. An entry reads "001/321001".
        exq::db::Query q(db(),
                         QStringLiteral("SELECT F.cdReferencia, FO.nnDocumento FROM funFaturaOS FO JOIN cntFatura F ON "
                                        "F.idFatura = FO.idFatura WHERE FO.idOS = :o AND F.flExcluida = 0 "
                                        "ORDER BY F.dtVencimento, F.cdReferencia"),
                         {{":o", os_}});
        while (q.next())
            l << q.text(QStringLiteral("cdReferencia")) + QLatin1Char('/') + q.text(QStringLiteral("nnDocumento"));
        return l;
    }
    Money somaGuardada()
    {
        Money soma;
        // Added up from the invoices themselves and not taken from a sum kept on the order, so it
        // shows what is really stored.
        exq::db::Query q(db(),
                         QStringLiteral("SELECT F.vlFatura FROM funFaturaOS FO JOIN cntFatura F ON F.idFatura = "
                                        "FO.idFatura WHERE FO.idOS = :o AND F.flExcluida = 0"),
                         {{":o", os_}});
        while (q.next())
            soma += q.money(QStringLiteral("vlFatura"));
        return soma;
    }
    // Empty until outra() is first called.
    std::unique_ptr<exq::db::Connection> outra_;
    int carne_ = 0;

    // The base has to run first, since it opens the database and may skip the test.
    void SetUp() override
    {
        AcoesDasParcelas::SetUp();
        if (IsSkipped())
            return;
        // The second argument makes the method number its documents, which the checks for repeated
        // numbers need.
        carne_ = forma(QStringLiteral("CARNÊ"), true);
    }
    // The other workstation leaves before the test's database goes.
    void TearDown() override
    {
        outra_.reset();
        AcoesDasParcelas::TearDown();
    }
};

TEST_P(ParcelasEmDuasEstacoes, APlanConfirmedAfterTheOtherWorkstationsIsRefused)
{
    total(100000);
    abreParcelas();
    exq::test::resetDialogs();
    // Both saw an order without instalments; the other workstation launches its plan while this
    // one's is on screen.
    ASSERT_TRUE(gera(QStringLiteral("CARTÃO"), 3, [&] {
        // Runs while this form's preview is open: two instalments of 500,00 are committed before
        // this one confirms its three.
        exq::service_orders::LancaPlanoDaOS(outra(), os_, Money::fromCents(100000), plano(2, 50000),
                                            QStringLiteral("OUTRO"));
    }));
    // The check made when the button was clicked had passed, so the refusal comes from a second
    // one at the launch. It must be the only message.
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Já existe(m) parcela(s) lançada(s) para esta Ordem de "
                                                               "Serviço.\r\nFaça o lançamento manualmente.")})
        << dialogs().messages().join(u'|').toStdString();
    EXPECT_EQ(guardadas(), (QStringList{QStringLiteral("001=500.00"), QStringLiteral("002=500.00")}));
    // The refused form reads its list again and shows the other's two instalments, not an empty
    // list or its own plan.
    EXPECT_EQ(aba()->LsvParcelas->topLevelItemCount(), 2);
    EXPECT_TRUE(historico().isEmpty());
}

TEST_P(ParcelasEmDuasEstacoes, AnInstalmentOrAPlanAgainstATotalDiscountedElsewhereIsRefused)
{
    total(100000);
    abreParcelas();
    // The tab shows 1.000,00; the other workstation then gives the order 500,00 off.
    outra().exec(QStringLiteral("UPDATE funOS SET vlDesconto = 50000 WHERE idOS = :os"), {{":os", os_}});
    exq::test::resetDialogs();
    // 1.000,00 is what the tab still believes to be free, so the dialog accepts it and only the
    // write finds the total to be 500,00.
    ASSERT_TRUE(inclui(carne_, QStringLiteral("10/01/2025"), 100000));
    EXPECT_EQ(dialogs().messages(), QStringList{exq::service_orders::kMsgTotalDaOSAlterado});
    EXPECT_TRUE(guardadas().isEmpty());
    exq::test::resetDialogs();
    // A plan goes through the same comparison as a single instalment and ends in the same message,
    // although it is written by another function.
    ASSERT_TRUE(gera(QStringLiteral("CARTÃO"), 3));
    EXPECT_EQ(dialogs().messages(), QStringList{exq::service_orders::kMsgTotalDaOSAlterado});
    EXPECT_TRUE(guardadas().isEmpty());
    EXPECT_TRUE(historico().isEmpty());

    // Against the total as it stands now, the same writes go through.
    EXPECT_THROW(
        exq::service_orders::LancaPlanoDaOS(db(), os_, Money::fromCents(100000), plano(2, 50000), QStringLiteral("EU")),
        exq::service_orders::ParcelasRecusadas);
    // 100000 less the discount of 50000 is the total now. Given that figure the plan is stored, so
    // the earlier refusals were about the total and not about the order.
    exq::service_orders::LancaPlanoDaOS(db(), os_, Money::fromCents(50000), plano(2, 25000), QStringLiteral("EU"));
    EXPECT_EQ(guardadas(), (QStringList{QStringLiteral("001=250.00"), QStringLiteral("002=250.00")}));
}

TEST_P(ParcelasEmDuasEstacoes, TwoWorkstationsGeneratingAtOnceLaunchOnePlan)
{
    total(100000);
    // Both workstations run on threads of their own and may add to it at the same moment.
    std::atomic<int> recusadas = 0;
    const QStringList falhas =
        exq::test::EmDuasEstacoes(testDatabase().settings(), [&](exq::db::Connection& conn, int estacao) {
            // Written with the class name because the lambda's parameter, also called estacao,
            // hides the function.
            ParcelasEmDuasEstacoes::estacao(conn);
            try {
                // The plans differ in count and value, so the stored rows tell whose they are:
                // workstation 1 brings two of 100,00 and workstation 2 three of 200,00.
                exq::service_orders::LancaPlanoDaOS(conn, os_, Money::fromCents(100000),
                                                    plano(estacao + 1, 10000 * estacao),
                                                    QStringLiteral("ESTACAO%1").arg(estacao));
            } catch (const exq::service_orders::ParcelasRecusadas& e) {
                EXPECT_EQ(e.text(), QStringLiteral("Já existe(m) parcela(s) lançada(s) para esta Ordem de Serviço."
                                                   "\r\nFaça o lançamento manualmente."));
                ++recusadas;
            }
        });
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
    // One refused and no other failure means that the other plan was stored. Which of the two wins
    // is left open.
    EXPECT_EQ(recusadas, 1);
    // One workstation's plan whole: two of 100.00 or three of 200.00.
    const QStringList l = guardadas();
    // Only a complete plan from one side will do; a mixture, or part of either, matches neither
    // list.
    EXPECT_TRUE(
        l == (QStringList{QStringLiteral("001=100.00"), QStringLiteral("002=100.00")}) ||
        l == (QStringList{QStringLiteral("001=200.00"), QStringLiteral("002=200.00"), QStringLiteral("003=200.00")}))
        << l.join(u' ').toStdString();
}

// The other workstation holds the order, its write not committed yet, while this one launches,
// adds or deletes: this one waits for the order and then reads its instalments, total and
// document numbers as the other left them (each read after the order is held, also when they go
// to the server with the lock in one round trip).
TEST_P(ParcelasEmDuasEstacoes, AnActionThatWaitedForTheOrderSeesWhatTheOtherWorkstationWroteMeanwhile)
{
    total(100000);
    // The other's write inside its transaction, then this workstation's action on a connection of
    // its own, waiting for the order; the other commits once this one waits (PostgreSQL shows the
    // wait; SQLite's writer lock queues it the same way). This one's refusal, empty when none.
    const auto enquantoAOutraSegura = [&](const std::function<void(exq::db::Connection&)>& daOutra,
                                          const std::function<void(exq::db::Connection&)>& acao) {
        // Written by the thread and read only after the join, so it needs no lock.
        QString recusa;
        exq::db::Connection& aOutra = outra();
        // Opened before the other's write, so the write stays uncommitted and the order held until
        // the commit further down.
        exq::db::Transaction segura(aOutra);
        daOutra(aOutra);
        std::thread estaEstacao([&] {
            try {
                // The connection is made inside the thread that uses it, since Qt allows a
                // database connection to be used only from the thread that created it.
                exq::db::Connection conn(QStringLiteral("esta_estacao"));
                conn.open(testDatabase().settings());
                estacao(conn);
                acao(conn);
            } catch (const exq::service_orders::ParcelasRecusadas& e) {
                recusa = e.text();
            } catch (const std::exception& e) {
                // The prefix keeps a database error from being taken for a refusal: neither an
                // empty text nor an expected message would match it.
                recusa = QStringLiteral("(other error) ") + QString::fromUtf8(e.what());
            }
        });
        // Without this wait the commit could come before the thread has even asked for the order,
        // and the test would pass with no waiting at all. It gives up after 20 seconds.
        if (engine() == exq::db::Engine::Postgres)
            exq::test::EsperaTravaNoBanco(db(), QStringLiteral("this workstation waiting for the order"), {},
                                          std::chrono::seconds(20));
        segura.commit();
        // Joined only after the commit: the thread is waiting for the order, and joining first
        // would leave both sides stuck.
        estaEstacao.join();
        return recusa;
    };

    // A plan launched there: this one's plan is refused, the other's stands whole.
    EXPECT_EQ(enquantoAOutraSegura(
                  [&](exq::db::Connection& o) {
                      exq::service_orders::LancaPlanoDaOS(o, os_, Money::fromCents(100000), plano(2, 50000),
                                                          QStringLiteral("OUTRO"));
                  },
                  [&](exq::db::Connection& c) {
                      exq::service_orders::LancaPlanoDaOS(c, os_, Money::fromCents(100000), plano(3, 20000),
                                                          QStringLiteral("ESTA"));
                  }),
              QStringLiteral("Já existe(m) parcela(s) lançada(s) para esta Ordem de Serviço.\r\n"
                             "Faça o lançamento manualmente."));
    EXPECT_EQ(guardadas(), (QStringList{QStringLiteral("001=500.00"), QStringLiteral("002=500.00")}));

    // An instalment added there: this one keeps to the balance it leaves, and numbers after it.
    exq::test::RemoveFaturas(db());
    const auto inclui = [&](qint64 centavos) {
        // The amount is captured by value because the inner function runs after the outer one has
        // returned.
        return [this, centavos](exq::db::Connection& c) {
            exq::service_orders::IncluiParcelaNaOS(c, inclusao(centavos), c.name());
        };
    };
    // The other's 700,00 leaves 300,00 of the 1.000,00, so 400,00 is too much. Had the balance
    // been read before the wait, all of it would have seemed free.
    EXPECT_EQ(enquantoAOutraSegura(inclui(70000), inclui(40000)),
              QStringLiteral("O valor da parcela passa do saldo a ser parcelado, que agora é de R$ 300,00: outro "
                             "usuário lançou parcelas nesta OS. A lista foi atualizada."));
    EXPECT_EQ(documentos(), QStringList{QStringLiteral("001/321001")});
    // 100,00 each now fit within the 300,00 left, and the one that waited takes the number after
    // the other's: 003, not a second 002.
    EXPECT_EQ(enquantoAOutraSegura(inclui(10000), inclui(10000)), QString());
    EXPECT_EQ(documentos(),
              (QStringList{QStringLiteral("001/321001"), QStringLiteral("002/321002"), QStringLiteral("003/321003")}));

    // The last instalment deleted here while the other adds one after it: refused, nothing deleted.
    const int ultima =
        db().scalar(QStringLiteral("SELECT MAX(idFatura) FROM funFaturaOS WHERE idOS = :o"), {{":o", os_}}).toInt();
    // Instalment 003 was the last when its deletion was asked for. After the wait there is a 004
    // behind it, so deleting it would leave a gap in the run.
    EXPECT_EQ(enquantoAOutraSegura(inclui(10000),
                                   [&](exq::db::Connection& c) {
                                       exq::service_orders::ExcluiParcelasDaOS(c, os_, {ultima},
                                                                               QStringLiteral("ESTA"));
                                   }),
              exq::service_orders::kParcelaAlteradaPorOutro);
    EXPECT_EQ(documentos(), (QStringList{QStringLiteral("001/321001"), QStringLiteral("002/321002"),
                                         QStringLiteral("003/321003"), QStringLiteral("004/321004")}));
    // 700,00 and three times 100,00 make up the whole total: nothing was lost and nothing went
    // beyond it.
    EXPECT_EQ(somaGuardada(), Money::fromCents(100000));
}

TEST_P(ParcelasEmDuasEstacoes, AnInclusionConfirmedAfterTheOtherWorkstationsKeepsToTheBalanceAndNumbersAfterIt)
{
    total(100000);
    abreParcelas();
    // The dialog opened with the whole total free; meanwhile the other workstation launched 700.00.
    const auto confirma = [&](qint64 centavos, qint64 daOutra) {
        exq::test::resetDialogs();
        Money maximo;
        AoAbrir<TfrmEditaParcelas> responde([&](TfrmEditaParcelas* d) {
            // The limit is read before the other workstation writes, so it shows what this dialog
            // went on believing.
            maximo = d->vlMaximo;
            // Committed with the dialog open, between its reading of the balance and its OK.
            exq::service_orders::IncluiParcelaNaOS(outra(), inclusao(daOutra), QStringLiteral("OUTRO"));
            d->cmbFormaPagamento->setCurrentIndex(d->cmbFormaPagamento->findData(carne_));
            d->EdtVencimento->setTexto(QStringLiteral("10/01/2025"));
            d->EdtValor->setValor(Money::fromCents(centavos));
            d->btnOK->click();
            if (d->isVisible())
                d->reject();
        });
        aba()->btnIncluirParcelaClick();
        EXPECT_TRUE(responde.abriu);
        return maximo;
    };
    // The dialog allowed up to 1.000,00 and let 400,00 through, so the refusal below is the work
    // of the check made at the write.
    EXPECT_EQ(confirma(40000, 70000), Money::fromCents(100000));
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("O valor da parcela passa do saldo a ser parcelado, que agora é de R$ 300,00: "
                                         "outro usuário lançou parcelas nesta OS. A lista foi atualizada.")});
    EXPECT_EQ(documentos(), QStringList{QStringLiteral("001/321001")});
    // The one row is the other's instalment: the refusal also brought the list up to date.
    EXPECT_EQ(aba()->LsvParcelas->topLevelItemCount(), 1);

    // Within the balance left: stored after the other's, neither reference nor document repeated.
    EXPECT_EQ(confirma(10000, 10000), Money::fromCents(30000));
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
    EXPECT_EQ(documentos(),
              (QStringList{QStringLiteral("001/321001"), QStringLiteral("002/321002"), QStringLiteral("003/321003")}));
    EXPECT_EQ(somaGuardada(), Money::fromCents(90000));
}

// The boleto limits the other workstation changes while the dialog is open are the ones that
// count: lowered, the boleto is refused and nothing is stored; raised, it is stored.
TEST_P(ParcelasEmDuasEstacoes, BoletoLimitsChangedWhileTheDialogIsOpenAreTheOnesThatCount)
{
    total(100000);
    // A minimum of 0.0 keeps that rule out of the way, so only the maximum can refuse.
    limites(0.0, 3);
    abreParcelas();
    const auto confirma = [&](int maximoDaOutra) {
        exq::test::resetDialogs();
        AoAbrir<TfrmEditaParcelas> responde([&](TfrmEditaParcelas* d) {
            // Changes the row after the dialog has opened, so a maximum read before that is out of
            // date when OK is clicked.
            outra().exec(QStringLiteral("UPDATE cntParametro SET vlInteger = :m WHERE nmParametro = :n"),
                         {{":m", maximoDaOutra}, {":n", exq::contracts::chave::kMaximoParticular}});
            d->cmbFormaPagamento->setCurrentIndex(d->cmbFormaPagamento->findData(boleto_));
            d->EdtVencimento->setTexto(QStringLiteral("10/01/2025"));
            d->EdtValor->setValor(Money::fromCents(10000));
            d->btnOK->click();
            if (d->isVisible())
                d->reject();
        });
        aba()->btnIncluirParcelaClick();
        EXPECT_TRUE(responde.abriu);
    };
    confirma(0);
    // value(0) gives an empty text when there is no message, so the test reports a difference,
    // where first() on an empty list would be an error.
    EXPECT_EQ(dialogs().messages().value(0), QStringLiteral("ERRO: Só é permitido lançar até 0 boletos."));
    EXPECT_TRUE(guardadas().isEmpty());

    // Now the other way round: the tab starts from a maximum of 0, which refuses every boleto, and
    // the raise to 3 must let this one through.
    limites(0.0, 0);
    confirma(3);
    // Only this refusal must not appear. No bank is set up here, so a message about generating the
    // boleto itself is not ruled out.
    EXPECT_FALSE(dialogs().messages().contains(QStringLiteral("ERRO: Só é permitido lançar até 0 boletos.")))
        << dialogs().messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(guardadas(), QStringList{QStringLiteral("001=100.00")});
}

TEST_P(ParcelasEmDuasEstacoes, TwoWorkstationsIncludingAtOnceKeepToTheTotalAndNeverRepeatANumber)
{
    // Ten inclusions of 150.00 on a total of 1000.00: six fit.
    total(100000);
    std::atomic<int> recusadas = 0;
    const QStringList falhas =
        exq::test::EmDuasEstacoes(testDatabase().settings(), [&](exq::db::Connection& conn, int estacao) {
            ParcelasEmDuasEstacoes::estacao(conn);
            for (int i = 0; i < 5; ++i) {
                try {
                    // Each workstation spreads its five over different days, but both use the same
                    // days, so nothing but the numbering keeps their instalments apart.
                    exq::service_orders::IncluiParcelaNaOS(conn, inclusao(15000, QDate(2024, 12, 1).addDays(i)),
                                                           QStringLiteral("ESTACAO%1").arg(estacao));
                } catch (const exq::service_orders::ParcelasRecusadas&) {
                    // A refusal is expected and the loop goes on, so each side makes all of its
                    // five attempts.
                    ++recusadas;
                }
            }
        });
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
    EXPECT_EQ(recusadas, 4);
    // Six times 150,00 is 900,00, and a seventh would reach 1.050,00. Four of the ten are
    // therefore refused, whatever the order in which the two sides take turns.
    EXPECT_EQ(somaGuardada(), Money::fromCents(90000));
    QSet<QString> referencias, numeros;
    for (const QString& d : documentos()) {
        referencias.insert(d.section(u'/', 0, 0));
        numeros.insert(d.section(u'/', 1, 1));
    }
    // A repeated reference would shrink the set and a skipped one would bring in another value, so
    // equality rules out both.
    EXPECT_EQ(referencias, (QSet<QString>{QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003"),
                                          QStringLiteral("004"), QStringLiteral("005"), QStringLiteral("006")}));
    EXPECT_EQ(numeros, (QSet<QString>{QStringLiteral("321001"), QStringLiteral("321002"), QStringLiteral("321003"),
                                      QStringLiteral("321004"), QStringLiteral("321005"), QStringLiteral("321006")}));
}

TEST_P(ParcelasEmDuasEstacoes, ADeletionAfterTheOtherWorkstationSettledOrAddedIsRefused)
{
    total(1000000);
    struct Caso {
        const char* nome;
        // Receives the id of the last instalment, which is created anew for each case.
        std::function<void(int ultima)> outraEstacao;
        QString recusa;
    };
    const QList<Caso> casos{
        {"the last one settled",
         [&](int ultima) {
             // Sets the payment directly on the invoice, so the form still shows it as open.
             outra().exec(QStringLiteral("UPDATE cntFatura SET dtPago = :d, vlPago = vlFatura WHERE idFatura = :f"),
                          {{":d", kHoje}, {":f", ultima}});
         },
         QStringLiteral("Erro: Não é possível efetuar a exclusão porque há parcelas pagas marcadas. Não é permitido "
                        "excluir parcelas pagas.\r\n") +
             exq::service_orders::kParcelaAlteradaPorOutro},
        {"one added after it",
         [&](int) {
             auto p = inclusao(1000, QDate(2025, 6, 1));
             // inclusao() assumes a total of 1.000,00 while this order has 10.000,00; left as it
             // was, the addition would be refused for the total.
             p.vlTotal = Money::fromCents(1000000);
             exq::service_orders::IncluiParcelaNaOS(outra(), p, QStringLiteral("OUTRO"));
         },
         exq::service_orders::kParcelaAlteradaPorOutro},
        {"already deleted there",
         [&](int ultima) { exq::service_orders::ExcluiParcelasDaOS(outra(), os_, {ultima}, QStringLiteral("OUTRO")); },
         exq::service_orders::kParcelaAlteradaPorOutro},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exq::test::RemoveFaturas(db());
        parcela(QStringLiteral("001"), QDate(2024, 10, 10), 10000, cartao_);
        const int ultima = parcela(QStringLiteral("002"), QDate(2024, 11, 10), 10000, cartao_);
        abreParcelas();
        // Both rows are ticked, a valid run ending at the last one, so the form's own checks pass
        // and the refusal has to come from the write.
        marca({0, 1});
        // The list on screen was read before.
        c.outraEstacao(ultima);
        EXPECT_FALSE(exclui());
        EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Erro ao excluir parcelas.\r\n\r\n") + c.recusa});
        EXPECT_TRUE(historico().isEmpty());
        // The list on screen must agree with the table after the refusal: two rows when one was
        // settled, three when one was added, one when one had already been deleted.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM cntFatura WHERE flExcluida = 0 AND idFatura IN "
                                             "(SELECT idFatura FROM funFaturaOS WHERE idOS = :o)"),
                              {{":o", os_}})
                      .toInt(),
                  aba()->LsvParcelas->topLevelItemCount());
        // The next case opens its own form, so it does not start from this one's list.
        frm.reset();
    }
}

TEST_P(ParcelasEmDuasEstacoes, OfTwoWorkstationsDeletingTheLastTwoInstalmentsOnlyOneDoes)
{
    QList<int> faturas;
    // No total is set, as deleting depends only on the run of instalments and their state.
    for (int i = 1; i <= 4; ++i)
        faturas << parcela(QStringLiteral("00%1").arg(i), QDate(2024, 10, 10).addMonths(i), 10000, cartao_);
    std::atomic<int> excluiram = 0, recusadas = 0;
    const QStringList falhas =
        exq::test::EmDuasEstacoes(testDatabase().settings(), [&](exq::db::Connection& conn, int estacao) {
            ParcelasEmDuasEstacoes::estacao(conn);
            try {
                // Both sides ask for the same pair, given from the last one back. Whoever gets the
                // order second finds them gone and must not go on to delete 002 and 001.
                exq::service_orders::ExcluiParcelasDaOS(conn, os_, {faturas[3], faturas[2]},
                                                        QStringLiteral("ESTACAO%1").arg(estacao));
                ++excluiram;
            } catch (const exq::service_orders::ParcelasRecusadas& e) {
                EXPECT_EQ(e.text(), exq::service_orders::kParcelaAlteradaPorOutro);
                ++recusadas;
            }
        });
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
    EXPECT_EQ(excluiram, 1);
    EXPECT_EQ(recusadas, 1);
    // Exactly two are left, so the pair was deleted once.
    EXPECT_EQ(guardadas(), (QStringList{QStringLiteral("001=100.00"), QStringLiteral("002=100.00")}));
}

TEST_P(ParcelasEmDuasEstacoes, ADeletionRacingASettlementNeverDeletesAPaidInstalment)
{
    parcela(QStringLiteral("001"), QDate(2024, 10, 10), 10000, cartao_);
    const int ultima = parcela(QStringLiteral("002"), QDate(2024, 11, 10), 10000, cartao_);
    // A settlement that pays only an invoice still there, beside the deletion.
    const QStringList falhas =
        exq::test::EmDuasEstacoes(testDatabase().settings(), [&](exq::db::Connection& conn, int estacao) {
            ParcelasEmDuasEstacoes::estacao(conn);
            // The two sides do different work here: workstation 1 deletes while the other settles
            // the same instalment.
            if (estacao == 1) {
                try {
                    // Being refused is a proper result of this race, so it is swallowed; other
                    // errors still reach the list of failures.
                    exq::service_orders::ExcluiParcelasDaOS(conn, os_, {ultima}, QStringLiteral("ESTACAO1"));
                } catch (const exq::service_orders::ParcelasRecusadas&) {
                }
                return;
            }
            exq::db::Transaction tx(conn);
            // The condition on flExcluida makes this change nothing when the deletion came first,
            // so a deleted invoice does not become paid.
            conn.exec(QStringLiteral("UPDATE cntFatura SET dtPago = :d, vlPago = vlFatura WHERE idFatura = :f "
                                     "AND flExcluida = 0"),
                      {{":d", kHoje}, {":f", ultima}});
            tx.commit();
        });
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
    // Either deleted unpaid or paid and kept.
    exq::db::Query q(db(), QStringLiteral("SELECT flExcluida, dtPago FROM cntFatura WHERE idFatura = :f"),
                     {{":f", ultima}});
    ASSERT_TRUE(q.next());
    // The two sides of the comparison must differ: deleted and unpaid is true against false, kept
    // and paid is false against true. Deleted and paid, or kept and unpaid, would make them equal
    // and fail.
    EXPECT_NE(q.integer(QStringLiteral("flExcluida")) == 1, !exq::db::isNull(q.value(QStringLiteral("dtPago"))));
}

TEST_P(ParcelasEmDuasEstacoes, AMethodChangeAfterTheOtherWorkstationSettledIsRefused)
{
    total(100000);
    const int pix = forma(QStringLiteral("PIX"));
    parcela(QStringLiteral("001"), QDate(2024, 10, 10), 10000, cartao_);
    const int segunda = parcela(QStringLiteral("002"), QDate(2024, 11, 10), 10000, cartao_);
    abreParcelas();
    marca({0, 1});
    exq::test::resetDialogs();
    // The choice is on screen when the other workstation settles the second instalment.
    AoAbrirJanela escolhe(QStringLiteral("Forma de Pagamento"), [&](QDialog* d) {
        // Both rows were unpaid when the button was clicked, so the form's first check has passed
        // by the time this payment is stored.
        outra().exec(QStringLiteral("UPDATE cntFatura SET dtPago = :d, vlPago = vlFatura WHERE idFatura = :f"),
                     {{":d", kHoje}, {":f", segunda}});
        auto* formas = d->findChild<QComboBox*>(QStringLiteral("cmbFormaPagamento"));
        formas->setCurrentIndex(formas->findData(pix));
        d->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    });
    aba()->btnAlteraFormaPagamentoClick();
    ASSERT_TRUE(escolhe.abriu);
    // The usual refusal for paid instalments comes inside the error of the write, followed by the
    // note that someone else has changed them.
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("Aconteceu um erro ao tentar Modificar a forma de Pagamento: \r\n\r\n"
                                         "Erro: Não é possível alterar forma de pagamento. Existe(m) parcela(s) "
                                         "paga(s).\r\n") +
                          exq::service_orders::kParcelaAlteradaPorOutro});
    // The first row could have been changed, but it goes with the second: both keep the card.
    EXPECT_EQ(formas(), QStringList(2, QStringLiteral("CARTÃO")));
    EXPECT_TRUE(historico().isEmpty());
    // The list was read again after the refusal, so the tab now shows the payment made elsewhere.
    EXPECT_TRUE(aba()->Parcelas().last().Pago());
}

EXQ_INSTANTIATE_DB_TEST(ParcelasEmDuasEstacoes);

} // namespace
