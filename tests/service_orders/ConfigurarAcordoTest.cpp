// "Configurar Acordo" on both engines, the server clock pinned: the order picked in the search,
// its debt, the discount's right, the change handler, the checks of "&Lançar Faturas" and the
// listed instalments.
#include "bank_collection/Public.h"
#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/services/MaskedEdit.h"
#include "core/uClasses.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "service_orders/screens/acordos/ufrmConfigurarAcordoPAI.h"
#include "service_orders/screens/dialogos/ufrmEnvioEmail.h"
#include "service_orders/screens/dialogos/ufrmLocalizaOS.h"
#include "tests/bank_collection/BoletoFixture.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/registries/AoAbrir.h"
#include "tests/service_orders/AcordoFixture.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FaturasReabertas.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/Usuarios.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>

using exq::Money;
using exq::test::dialogs;

namespace {

const QString kSemDebito = QStringLiteral("OS já Possui Acordo Cadastrado OU Não Possui Fatura Lançada!\nLocalize a "
                                          "mesma na opção de Acordos Feitos Ou visualize se possui fatura lançada "
                                          "pra mesma.");

class ConfigurarAcordo : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        exq::test::EntraComoPrimeiroAdministrador(db());
        db().pinClock(QDateTime(QDate(2026, 12, 13), QTime(15, 0)));
        o_ = std::make_unique<OSEmDebito>(db());
        boleto_ = forma(QStringLiteral("BOLETO BANCÁRIO"));
        dinheiro_ = forma(QStringLiteral("DINHEIRO"));
        forma(QStringLiteral("PIX DESATIVADO"), true);
        Local->Implantacao->setValue(QStringLiteral("OrdemServico/FormasBoletoAcordo"), QString::number(boleto_));
        // 1000,00 open: 400,00 overdue for a year and 600,00 to come; the order is 2 years and 7
        // months old, the table gives 12,5 % from 2 years and 900 days.
        vencida_ = o_->fatura(o_->os, QStringLiteral("001"), QDate(2025, 12, 10), 40000);
        aVencer_ = o_->fatura(o_->os, QStringLiteral("002"), QDate(2027, 1, 10), 60000);
        o_->fatura(o_->os, QStringLiteral("003"), QDate(2025, 1, 10), 5000, false, QDate(2025, 1, 9));
        db().exec(QStringLiteral("INSERT INTO funDescontoAcordoOS (qtdDiasMinimo, nnPeriodoDivida, prDesconto) "
                                 "VALUES (0, 0, 0), (900, 2, 1250), (1100, 3, 2000)"));
        db().exec(QStringLiteral("UPDATE cntParametro SET vlInteger = 30 WHERE idParametro = 741"));
    }

    int forma(const QString& nome, bool desativada = false)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO tbgFormaPagamento (nmFormaPagamento, flAcordoOS, flDesativado) "
                                   "VALUES (:n, 1, :d) RETURNING idFormaPagamento"),
                    {{":n", nome}, {":d", desativada ? 1 : 0}})
            .toInt();
    }

    // Opens the screen and picks the order of `cdOS` in the search (0: cancels the search).
    void abre(int cdOS)
    {
        AoAbrir<TfrmLocalizaOS> escolhe([cdOS](TfrmLocalizaOS* busca) {
            EXPECT_FALSE(busca->rgExequorio->isEnabled());
            if (cdOS == 0) {
                busca->BtnCancelarClick();
                return;
            }
            busca->EdtTextoLocaliza->setText(QString::number(cdOS));
            busca->Localiza();
            busca->BtnOKClick();
            if (busca->isVisible())
                busca->BtnCancelarClick();
        });
        frm = std::make_unique<TfrmConfigurarAcordoPAI>();
        frm->show();
        ASSERT_TRUE(escolhe.abriu);
    }

    QStringList linhas(const QTreeWidget* lista) const
    {
        QStringList r;
        for (int i = 0; i < lista->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = lista->topLevelItem(i);
            QStringList colunas;
            for (int c = 0; c < item->columnCount(); ++c)
                colunas << item->text(c);
            r << colunas.join(QLatin1Char('|')) + QLatin1Char('#') + item->data(0, Qt::UserRole).toString();
        }
        return r;
    }

    // The controls the screen enables, by name.
    QStringList habilitados() const
    {
        QStringList r;
        for (QWidget* w : frm->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w->isEnabled() && !w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
                r << w->objectName();
        r.sort();
        return r;
    }

    void proposta(qint64 entrada, qint64 desconto, int parcelas, const QString& vencimento, int forma)
    {
        frm->EdtValorEntrada->setValor(Money::fromCents(entrada));
        if (entrada > 0)
            frm->EdtDataEntrada->setTexto(QStringLiteral("20/12/2026"));
        frm->EdtValorDesconto->setValor(Money::fromCents(desconto));
        frm->EdtQtParcelas->setValor(parcelas);
        frm->EdtPrimeiroVencimento->setTexto(vencimento);
        frm->CmbFormaPagamento->setChave(forma);
        frm->CmbFormaPagamentoEntrada->setChave(dinheiro_);
    }

    // A manager (BIA, user 100) and an agent (ANA, employee 11) of the user's branch; the
    // destination branch issues its boletos at Bradesco.
    void equipe()
    {
        db().exec(QStringLiteral("INSERT INTO dbFolha.folCargo (idCargo, nmCargo, flGerente) VALUES "
                                 "(1, 'GERENTE', 1), (2, 'AGENTE', 0)"));
        db().exec(QStringLiteral("INSERT INTO dbFolha.folFuncionario (idFuncionario, nmFuncionario, idUsuario) "
                                 "VALUES (10, 'BIA', 100), (11, 'ANA', 101)"));
        db().exec(QStringLiteral("INSERT INTO dbFolha.folCarreira (idFuncionario, idCargo, idFilial) VALUES "
                                 "(10, 1, :f), (11, 2, :f)"),
                  {{":f", Local->idFilialUsuario}});
        exq::test::semeiaBeneficiarios(db());
        db().exec(QStringLiteral("UPDATE tbgFilial SET idBanco = 2 WHERE idFilial = :f"), {{":f", o_->filial}});
    }

    // The order opened with its team chosen and 1000,00 listed: 100,00 down in cash, then three
    // instalments by `forma` from 10/01/2027.
    void listado(int forma)
    {
        abre(o_->cdOS);
        frm->CmbGerente->setChave(100);
        frm->CmbExecutante->setChave(11);
        proposta(10000, 0, 3, QStringLiteral("10/01/2027"), forma);
        frm->EdtDsAcordo->setText(QStringLiteral("Acordo com a filha"));
        frm->btnLancarFaturasClick();
        ASSERT_TRUE(frm->BtnGravar->isEnabled()) << dialogs().lastMessage().toStdString();
        dialogs().shown.clear();
    }

    qint64 conta(const QString& sql, const exq::db::SqlParams& params = {})
    {
        return db().scalar(sql, params).toLongLong();
    }

    // A Bradesco boleto on the overdue instalment.
    int boletoVelho()
    {
        QString erro;
        EXPECT_TRUE(exq::boleto::GerarBoletoUnificado(2, o_->pagador(vencida_), erro)) << erro.toStdString();
        return static_cast<int>(
            conta(QStringLiteral("SELECT idBoleto FROM braBoleto WHERE idFatura = :f"), {{":f", vencida_}}));
    }

    std::unique_ptr<OSEmDebito> o_;
    std::unique_ptr<TfrmConfigurarAcordoPAI> frm;
    int boleto_ = 0, dinheiro_ = 0, vencida_ = 0, aVencer_ = 0;
};

} // namespace

// The order's debt on the screen: the applicant, its open instalments overdue or to come,
// the totals and the ceiling of its age; the starting state of the fields.
TEST_P(ConfigurarAcordo, LoadsTheOrdersDebt)
{
    abre(o_->cdOS);
    ASSERT_EQ(frm->idOS, o_->os);
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Configurar Acordo"));
    EXPECT_EQ(frm->LblOS->text(), QStringLiteral("OS: %1").arg(o_->os));
    EXPECT_EQ(frm->LblCliente->text(), QStringLiteral("MARIA DA SILVA"));
    EXPECT_EQ(frm->LblTelefone->text(), QStringLiteral("19 3333-4444"));
    EXPECT_EQ(frm->LblEndereco->text(), QStringLiteral("RUA DAS FLORES, 120"));
    EXPECT_EQ(frm->LblBairroCidade->text(), QStringLiteral("CENTRO, CAMPINAS/SP"));
    EXPECT_EQ(frm->LblCEP->text(), QStringLiteral("13010-000"));
    EXPECT_EQ(frm->lblContrato->text(), QStringLiteral("Associado"));
    EXPECT_EQ(frm->EmailSolicitante, QStringLiteral("maria@exemplo.com.br"));
    EXPECT_EQ(frm->cdCPFCNPJSolicitante, QStringLiteral("52998224725"));
    EXPECT_EQ(frm->idFilialAdmDestino, 4);
    EXPECT_EQ(frm->vlTotalAberto, Money::fromCents(100000));
    EXPECT_EQ(frm->prDescontoAcordo, Money::fromCents(1250));
    EXPECT_EQ(frm->vlTotalDesconto, Money::fromCents(12500));
    EXPECT_EQ(frm->lblValorTotalAberto->text(), QStringLiteral("Valor Total: R$ 1.000,00"));
    EXPECT_EQ(linhas(frm->LSV), (QStringList{QStringLiteral("12/2025|10/12/2025|400,00#%1").arg(vencida_),
                                             QStringLiteral("01/2027|10/01/2027|600,00#%1").arg(aVencer_)}));
    EXPECT_EQ(frm->EdtDtAcordo->Texto(), QStringLiteral("13/12/2026"));
    EXPECT_EQ(frm->EdtQtParcelas->Valor(), 1);
    EXPECT_EQ(frm->EdtValorParcelas->Valor(), Money::fromCents(100000));
    EXPECT_FALSE(frm->BtnGravar->isEnabled());
    EXPECT_TRUE(frm->BtnGravar->isVisible());
    EXPECT_FALSE(frm->btnImprimirBoleto->isEnabled());
    EXPECT_FALSE(frm->btnLink->isEnabled());
    EXPECT_FALSE(frm->EdtDataEntrada->isEnabled());
    EXPECT_FALSE(frm->CmbFormaPagamentoEntrada->isEnabled());
    EXPECT_TRUE(frm->EdtDsObservacao->isReadOnly());
    EXPECT_EQ(frm->EdtDsAcordo->maxLength(), 235);
    EXPECT_EQ(frm->EdtDsObservacao->maxLength(), 235);
    // The first administrator holds the discount's right.
    EXPECT_TRUE(frm->EdtValorDesconto->isVisible());
    EXPECT_FALSE(frm->EdtValorDesconto->isReadOnly());
    // The active methods offered in agreements, by name, in both combos.
    EXPECT_EQ(frm->CmbFormaPagamento->count(), 2);
    EXPECT_EQ(frm->CmbFormaPagamento->itemText(0), QStringLiteral("BOLETO BANCÁRIO"));
    EXPECT_EQ(frm->CmbFormaPagamentoEntrada->itemText(1), QStringLiteral("DINHEIRO"));
    EXPECT_EQ(frm->CmbGerente->itemText(0), QStringLiteral("--  INFORME O GERENTE  --"));

    // Esc closes the screen.
    QTest::keyClick(frm.get(), Qt::Key_Escape);
    EXPECT_FALSE(frm->isVisible());
}

// No order chosen, or an order without open debt (paid up, or with an agreement in force): every
// control but "&Outra OS" is disabled.
TEST_P(ConfigurarAcordo, WithoutDebtOnlyAnotherOrder)
{
    abre(0);
    EXPECT_EQ(habilitados(), QStringList{QStringLiteral("btnOutraOS")});
    db().exec(QStringLiteral("INSERT INTO funAcordoOS (idOS, idStatusAcordo) VALUES (:os, 1)"), {{":os", o_->os}});
    dialogs().shown.clear();
    AoAbrir<TfrmLocalizaOS> outra([this](TfrmLocalizaOS* busca) {
        busca->EdtTextoLocaliza->setText(QString::number(o_->cdOS));
        busca->Localiza();
        busca->BtnOKClick();
    });
    frm->btnOutraOSClick();
    ASSERT_TRUE(outra.abriu);
    EXPECT_EQ(dialogs().messages(), QStringList{kSemDebito});
    EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Information);
    EXPECT_EQ(habilitados(), QStringList{QStringLiteral("btnOutraOS")});
}

// The discount shows with its right granted and not denied; denied or absent, it stays hidden,
// 0, and the observation read-only.
TEST_P(ConfigurarAcordo, DiscountNeedsItsRight)
{
    struct Caso {
        const char* porque;
        std::function<void()> prepara;
        bool visivel;
    };
    const QList<Caso> casos = {
        {"granted", [] {}, true},
        {"denied", [this] { exq::test::NegaOperacoes(db(), {TfrmConfigurarAcordoPAI::kDireitoDesconto}); }, false},
        {"absent", [this] { exq::test::EntraComoOutroUsuario(db(), o_->filial, QStringLiteral("Outra#Senha123")); },
         false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        c.prepara();
        abre(o_->cdOS);
        EXPECT_EQ(frm->EdtValorDesconto->isVisible(), c.visivel);
        EXPECT_EQ(frm->lblValorDesconto->isVisible(), c.visivel);
        EXPECT_EQ(frm->EdtValorDesconto->isReadOnly(), !c.visivel);
        EXPECT_EQ(frm->EdtValorDesconto->Valor(), Money());
        EXPECT_TRUE(frm->EdtDsObservacao->isReadOnly());
    }
}

// The shared change handler: the discount opens the observation and turns red above the
// ceiling, a down payment opens its date and method, the count 0 is refused and set back to 1;
// any change empties the listed instalments.
TEST_P(ConfigurarAcordo, ChangeHandler)
{
    abre(o_->cdOS);
    frm->EdtValorDesconto->setValor(Money::fromCents(12501));
    EXPECT_FALSE(frm->EdtDsObservacao->isReadOnly());
    EXPECT_EQ(frm->EdtValorDesconto->palette().color(QPalette::Text), QColor(Qt::red));
    frm->EdtValorDescontoExit();
    EXPECT_EQ(dialogs().lastMessage(), exq::service_orders::kMsgDescontoAcimaDoTeto);
    frm->EdtValorDesconto->setValor(Money::fromCents(12500));
    EXPECT_EQ(frm->EdtValorDesconto->palette().color(QPalette::Text), QColor(Qt::black));
    frm->EdtDsObservacao->setText(QStringLiteral("pagamento à vista"));
    frm->EdtValorDesconto->setValor(Money());
    EXPECT_TRUE(frm->EdtDsObservacao->isReadOnly());
    EXPECT_TRUE(frm->EdtDsObservacao->text().isEmpty());

    frm->EdtValorEntrada->setValor(Money::fromCents(10000));
    EXPECT_TRUE(frm->EdtDataEntrada->isEnabled());
    EXPECT_FALSE(frm->EdtDataEntrada->isReadOnly());
    EXPECT_TRUE(frm->CmbFormaPagamentoEntrada->isEnabled());
    EXPECT_EQ(frm->EdtValorParcelas->Valor(), Money::fromCents(90000));
    frm->EdtDataEntrada->setTexto(QStringLiteral("20/12/2026"));
    frm->EdtValorEntrada->setValor(Money());
    EXPECT_FALSE(frm->EdtDataEntrada->isEnabled());
    EXPECT_TRUE(frm->EdtDataEntrada->Vazio());

    dialogs().shown.clear();
    frm->EdtQtParcelas->setValor(0);
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("ERRO: A quantidade de parcelas não pode ser ZERO!")});
    EXPECT_EQ(frm->EdtQtParcelas->Valor(), 1);

    proposta(0, 0, 3, QStringLiteral("10/01/2027"), boleto_);
    frm->btnLancarFaturasClick();
    ASSERT_TRUE(frm->Listado);
    frm->EdtQtParcelas->setValor(4);
    EXPECT_FALSE(frm->Listado);
    EXPECT_EQ(frm->LSVFaturasDoAcordo->topLevelItemCount(), 0);
    EXPECT_TRUE(frm->lblValorTotalAcordo->text().isEmpty());
    // A change of a payment method empties the list too.
    frm->btnLancarFaturasClick();
    ASSERT_TRUE(frm->Listado);
    frm->CmbFormaPagamento->setChave(dinheiro_);
    EXPECT_FALSE(frm->Listado);
    EXPECT_EQ(frm->LSVFaturasDoAcordo->topLevelItemCount(), 0);
    EXPECT_FALSE(frm->BtnGravar->isEnabled());
}

// The proposed instalments: the down payment first (data 0), then month after month, adding up
// to the balance; the agreement's total with the discount beside it.
TEST_P(ConfigurarAcordo, ListsTheInstalments)
{
    abre(o_->cdOS);
    proposta(10000, 12500, 7, QStringLiteral("31/01/2027"), boleto_);
    frm->EdtDsObservacao->setText(QStringLiteral("desconto de dívida antiga"));
    frm->btnLancarFaturasClick();
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
    EXPECT_EQ(linhas(frm->LSVFaturasDoAcordo),
              (QStringList{"20/12/2026|100,00|DINHEIRO#0", "31/01/2027|110,74|BOLETO BANCÁRIO#1",
                           "28/02/2027|110,71|BOLETO BANCÁRIO#2", "31/03/2027|110,71|BOLETO BANCÁRIO#3",
                           "30/04/2027|110,71|BOLETO BANCÁRIO#4", "31/05/2027|110,71|BOLETO BANCÁRIO#5",
                           "30/06/2027|110,71|BOLETO BANCÁRIO#6", "31/07/2027|110,71|BOLETO BANCÁRIO#7"}));
    EXPECT_EQ(frm->EdtValorParcelas->Valor(), Money::fromCents(11071));
    EXPECT_EQ(frm->vlTotalAcordo, Money::fromCents(87500));
    EXPECT_EQ(frm->lblValorTotalAcordo->text(), QStringLiteral("Valor Total do Acordo: R$ 875,00"));
    EXPECT_EQ(frm->lblDiferencaValores->text(), QStringLiteral("(-R$ 125,00)"));
    EXPECT_TRUE(frm->Listado);
    EXPECT_TRUE(frm->BtnGravar->isEnabled());

    proposta(0, 0, 2, QStringLiteral("10/01/2027"), dinheiro_);
    frm->btnLancarFaturasClick();
    EXPECT_EQ(linhas(frm->LSVFaturasDoAcordo),
              (QStringList{"10/01/2027|500,00|DINHEIRO#1", "10/02/2027|500,00|DINHEIRO#2"}));
    EXPECT_TRUE(frm->lblDiferencaValores->text().isEmpty());
}

// "&Lançar Faturas" reads the agreement's limits of the order's kind at each press: the
// largest count resets the count, the smallest instalment refuses, a missing row reads as 12
// boletos and no minimum; the discount above the ceiling is refused.
TEST_P(ConfigurarAcordo, ListingChecksTheAgreementsLimits)
{
    abre(o_->cdOS);
    proposta(0, 0, 13, QStringLiteral("10/01/2027"), boleto_);
    frm->btnLancarFaturasClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Quantidade máxima de parcelas para associado é 12!"));
    EXPECT_EQ(frm->EdtQtParcelas->Valor(), 12);
    EXPECT_FALSE(frm->Listado);

    db().exec(
        QStringLiteral("INSERT INTO cntParametro (nmParametro, vlReal, vlInteger) VALUES (:n, 400, NULL), "
                       "(:m, NULL, 3)"),
        {{":n", exq::contracts::chave::kMinimoAssociadoAcordo}, {":m", exq::contracts::chave::kMaximoAssociadoAcordo}});
    proposta(0, 0, 4, QStringLiteral("10/01/2027"), boleto_);
    frm->btnLancarFaturasClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Quantidade máxima de parcelas para associado é 3!"));
    EXPECT_EQ(frm->EdtQtParcelas->Valor(), 3);
    dialogs().shown.clear();
    frm->btnLancarFaturasClick();
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("ERRO: O valor mínimo de boleto para associado é R$ 400,00")});
    EXPECT_FALSE(frm->Listado);
    proposta(0, 0, 2, QStringLiteral("10/01/2027"), boleto_);
    dialogs().shown.clear();
    frm->btnLancarFaturasClick();
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
    EXPECT_TRUE(frm->Listado);

    proposta(0, 12501, 2, QStringLiteral("10/01/2027"), boleto_);
    frm->EdtDsObservacao->setText(QStringLiteral("motivo"));
    frm->btnLancarFaturasClick();
    EXPECT_EQ(dialogs().lastMessage(), exq::service_orders::kMsgDescontoAcimaDoTeto);
    EXPECT_FALSE(frm->Listado);
}

// "&Gravar": the agreement written with its instalments, the boletos of the boleto ones at the
// destination branch's bank, "Operação Concluída!", and the screen showing what was written,
// only "&Outra OS", the print and the link left enabled.
TEST_P(ConfigurarAcordo, SavesTheAgreementAndShowsWhatWasWritten)
{
    equipe();
    db().exec(QStringLiteral("UPDATE tbgPessoaFisica SET cdCPF = '11144477735' WHERE idPessoa = :p"),
              {{":p", o_->solicitante}});
    listado(boleto_);
    frm->BtnGravar->click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Operação Concluída!")});
    ASSERT_GT(frm->idAcordo, 0);
    EXPECT_EQ(habilitados(), (QStringList{"btnImprimirBoleto", "btnLink", "btnOutraOS"}));

    exq::db::Query a(db(), QStringLiteral("SELECT * FROM funAcordoOS WHERE idAcordo = :a"), {{":a", frm->idAcordo}});
    ASSERT_TRUE(a.next());
    EXPECT_EQ(a.dateTime(QStringLiteral("dtAcordo")), QDateTime(QDate(2026, 12, 13), QTime(15, 0)));
    EXPECT_EQ(a.integer(QStringLiteral("idFuncionarioExecutante")), 11);
    EXPECT_EQ(a.integer(QStringLiteral("idUsuarioGerente")), 100);
    EXPECT_EQ(a.integer(QStringLiteral("idFilialExecutante")), Local->idFilialUsuario);
    EXPECT_EQ(a.integer(QStringLiteral("idUsuario")), Local->idUsuario);
    EXPECT_EQ(a.text(QStringLiteral("dsAcordo")), QStringLiteral("Acordo com a filha"));

    QStringList esperadas;
    exq::db::Query f(db(),
                     QStringLiteral("SELECT FA.idFatura, B.idBoleto FROM funFaturaAcordoOS FA "
                                    "JOIN cntFatura F ON F.idFatura = FA.idFatura "
                                    "LEFT JOIN braBoleto B ON B.idFatura = FA.idFatura "
                                    "WHERE FA.idAcordo = :a ORDER BY F.cdReferencia"),
                     {{":a", frm->idAcordo}});
    const QStringList textos{"20/12/2026|100,00|DINHEIRO|", "10/01/2027|300,00|BOLETO BANCÁRIO|",
                             "10/02/2027|300,00|BOLETO BANCÁRIO|", "10/03/2027|300,00|BOLETO BANCÁRIO|"};
    for (int i = 0; f.next(); ++i)
        esperadas << textos.value(i) + QString::number(f.integer(QStringLiteral("idBoleto"))) + QLatin1Char('#') +
                         QString::number(f.integer(QStringLiteral("idFatura")));
    ASSERT_EQ(esperadas.size(), 4);
    EXPECT_TRUE(esperadas[0].startsWith(QStringLiteral("20/12/2026|100,00|DINHEIRO|0#")));
    EXPECT_FALSE(esperadas[1].contains(QStringLiteral("|0#")));
    EXPECT_EQ(linhas(frm->LSVFaturasDoAcordo), esperadas);
    EXPECT_TRUE(frm->LSVFaturasDoAcordo->isColumnHidden(TfrmConfigurarAcordoPAI::IndexColunaIdBoleto));
}

// What stops "&Gravar" before anything is written, each with its message and field.
TEST_P(ConfigurarAcordo, SaveRefusalsWriteNothing)
{
    equipe();
    struct Caso {
        const char* porque;
        std::function<void()> prepara;
        QString mensagem;
        const char* foco;
    };
    const QList<Caso> casos = {
        {"no executor", [this] { frm->CmbExecutante->setCurrentIndex(-1); },
         QStringLiteral("Não é possível gravar, selecione o executante."), "CmbExecutante"},
        {"no manager", [this] { frm->CmbGerente->setCurrentIndex(0); },
         QStringLiteral("Não é possível gravar, selecione o gerente."), "CmbGerente"},
        {"the list emptied by a change of form", [this] { frm->CmbFormaPagamento->setChave(dinheiro_); },
         QStringLiteral("Você deve selecionar alguma fatura!"), "EdtDtAcordo"},
        {"no agreement date", [this] { frm->EdtDtAcordo->setTexto(QStringLiteral("31/02/2026")); },
         QStringLiteral("A Data do acordo está errada!"), "EdtDtAcordo"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        listado(boleto_);
        c.prepara();
        dialogs().shown.clear();
        frm->BtnGravarClick();
        EXPECT_EQ(dialogs().messages(), QStringList{c.mensagem});
        EXPECT_EQ(frm->focusWidget() ? frm->focusWidget()->objectName() : QString(), QLatin1String(c.foco));
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funAcordoOS")), 0);
        EXPECT_TRUE(frm->btnLancarFaturas->isEnabled());
    }
}

// The billing check runs before anything is written: a postal code without 8 digits asks for
// one (cancelled: the save stops; given: it goes on), an invalid CPF or CNPJ stops it. A stopped
// save cancels no boleto.
TEST_P(ConfigurarAcordo, TheBillingCheckComesFirst)
{
    equipe();
    const int velho = boletoVelho();
    const QString cep = QStringLiteral("Para efeitos de cobrança, é obrigatório o fornecimento do CEP do endereço do "
                                       "solicitante.");
    const auto cpf = QStringLiteral("Para efeitos de cobrança, é obrigatório o fornecimento do CPF/CNP do "
                                    "Solicitante!\n\nCadastre o CPF do Solicitante. Depois continue com o lançamento "
                                    "do acordo e das parcelas.");
    const auto cnpj = QStringLiteral("Para efeitos de cobrança, é obrigatório o fornecimento do CNPJ do "
                                     "Solicitante!\n\nCadastre o CNPJ do Solicitante. Depois continue com o "
                                     "lançamento do acordo e das parcelas.");
    const auto juridica = [this](const QString& cnpjDoSolicitante) {
        db().exec(QStringLiteral("DELETE FROM tbgPessoaFisica WHERE idPessoa = :p"), {{":p", o_->solicitante}});
        db().exec(QStringLiteral("DELETE FROM tbgPessoaJuridica WHERE idPessoa = :p"), {{":p", o_->solicitante}});
        db().exec(QStringLiteral("INSERT INTO tbgPessoaJuridica (idPessoa, cdCNPJ) VALUES (:p, :c)"),
                  {{":p", o_->solicitante}, {":c", cnpjDoSolicitante}});
    };
    struct Caso {
        const char* porque;
        std::function<void()> prepara;
        QString mensagem;
        bool dialogoCep;
    };
    const QList<Caso> casos = {
        {"a postal code of 7 digits, the dialog cancelled",
         [this] {
             db().exec(QStringLiteral("UPDATE tbgLogradouro SET cdCEP = '1301-000' WHERE idLogradouro = :l"),
                       {{":l", o_->rua}});
         },
         cep, true},
        {"CPF 11144477734",
         [this] {
             db().exec(QStringLiteral("UPDATE tbgPessoaFisica SET cdCPF = '11144477734' WHERE idPessoa = :p"),
                       {{":p", o_->solicitante}});
         },
         cpf, false},
        {"CPF 11111111111",
         [this] {
             db().exec(QStringLiteral("UPDATE tbgPessoaFisica SET cdCPF = '11111111111' WHERE idPessoa = :p"),
                       {{":p", o_->solicitante}});
         },
         cpf, false},
        {"CNPJ 11222333000180", [&] { juridica(QStringLiteral("11222333000180")); }, cnpj, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        db().exec(QStringLiteral("UPDATE tbgLogradouro SET cdCEP = '13010-000' WHERE idLogradouro = :l"),
                  {{":l", o_->rua}});
        db().exec(QStringLiteral("UPDATE tbgPessoaFisica SET cdCPF = '52998224725' WHERE idPessoa = :p"),
                  {{":p", o_->solicitante}});
        c.prepara();
        listado(boleto_);
        AoAbrir<QDialog> dialogo([](QDialog* d) {
            EXPECT_NE(d->findChild<exq::MaskedEdit*>(QStringLiteral("edtCEP")), nullptr);
            d->reject();
        });
        frm->BtnGravar->click();
        EXPECT_EQ(dialogo.abriu, c.dialogoCep);
        // The dialog may tell that the postal service did not answer; the save says only its own.
        EXPECT_EQ(dialogs().messages().value(0), c.mensagem);
        if (!c.dialogoCep) {
            EXPECT_EQ(dialogs().messages().size(), 1);
        }
        EXPECT_EQ(frm->idAcordo, 0);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funAcordoOS")), 0);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM cntFatura WHERE flExcluida = 1")), 0);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM braBoleto WHERE idBoleto = :b"), {{":b", velho}}), 1);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM braBoletoArquivoRemessa WHERE cdMovimento = '02'")), 0);
        // The proposal stays as it was, to be saved again; nothing to print.
        EXPECT_TRUE(frm->BtnGravar->isEnabled());
        EXPECT_FALSE(frm->btnImprimirBoleto->isEnabled());
        EXPECT_FALSE(frm->btnLink->isEnabled());
        EXPECT_EQ(frm->LSVFaturasDoAcordo->topLevelItemCount(), 4);
    }

    // A valid CNPJ passes, and the old boleto goes with the save.
    juridica(QStringLiteral("11222333000181"));
    listado(boleto_);
    frm->BtnGravar->click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Operação Concluída!")});
    EXPECT_GT(frm->idAcordo, 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM braBoleto WHERE idBoleto = :b"), {{":b", velho}}), 0);
}

// A refused save leaves the screen as it was before "&Gravar": the proposal's fields editable,
// its instalments listed and "&Gravar" on, nothing to print nor link, whatever refused it (the
// postal-code dialog cancelled, an invalid CPF or CNPJ, the order's debt changed since it was
// read). A save that commits turns the screen to the agreement written.
TEST_P(ConfigurarAcordo, ARefusedSaveKeepsTheProposalEditable)
{
    equipe();
    const auto solicitante = [this](const QString& cep, const QString& cpf) {
        db().exec(QStringLiteral("UPDATE tbgLogradouro SET cdCEP = :c WHERE idLogradouro = :l"),
                  {{":c", cep}, {":l", o_->rua}});
        db().exec(QStringLiteral("UPDATE tbgPessoaFisica SET cdCPF = :c WHERE idPessoa = :p"),
                  {{":c", cpf}, {":p", o_->solicitante}});
    };
    const auto juridica = [this](const QString& cnpj) {
        db().exec(QStringLiteral("DELETE FROM tbgPessoaFisica WHERE idPessoa = :p"), {{":p", o_->solicitante}});
        db().exec(QStringLiteral("INSERT INTO tbgPessoaJuridica (idPessoa, cdCNPJ) VALUES (:p, :c)"),
                  {{":p", o_->solicitante}, {":c", cnpj}});
    };
    struct Caso {
        const char* porque;
        std::function<void()> antesDeAbrir;
        std::function<void()> antesDeGravar;
        const char* mensagem; // the beginning of the first message
    };
    const QList<Caso> casos = {
        {"the postal-code dialog cancelled",
         [&] { solicitante(QStringLiteral("1301-000"), QStringLiteral("52998224725")); }, [] {},
         "Para efeitos de cobrança, é obrigatório o fornecimento do CEP"},
        {"an invalid CPF", [&] { solicitante(QStringLiteral("13010-000"), QStringLiteral("11144477734")); }, [] {},
         "Para efeitos de cobrança, é obrigatório o fornecimento do CPF/CNP"},
        {"the order paid meanwhile", [&] { solicitante(QStringLiteral("13010-000"), QStringLiteral("52998224725")); },
         [this] {
             db().exec(QStringLiteral("UPDATE cntFatura SET dtPago = :d, vlPago = 60000 WHERE idFatura = :f"),
                       {{":d", QDateTime(QDate(2026, 12, 13), QTime(14, 0))}, {":f", aVencer_}});
         },
         "As faturas em aberto da OS mudaram desde que foram lidas."},
        {"an invalid CNPJ",
         [&] {
             exq::test::ReabreFaturas(db(), QStringLiteral("F.idFatura = :f"), {{":f", aVencer_}});
             juridica(QStringLiteral("11222333000180"));
         },
         [] {}, "Para efeitos de cobrança, é obrigatório o fornecimento do CNPJ"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        c.antesDeAbrir();
        listado(boleto_);
        c.antesDeGravar();
        const QStringList antes = habilitados();
        AoAbrir<QDialog> cep([](QDialog* d) { d->reject(); });
        frm->BtnGravar->click();
        EXPECT_TRUE(dialogs().messages().value(0).startsWith(QString::fromUtf8(c.mensagem)))
            << dialogs().messages().join(u'|').toStdString();
        EXPECT_EQ(frm->idAcordo, 0);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funAcordoOS")), 0);
        EXPECT_EQ(habilitados(), antes);
        EXPECT_TRUE(frm->BtnGravar->isEnabled());
        EXPECT_TRUE(frm->EdtQtParcelas->isEnabled());
        EXPECT_FALSE(frm->btnImprimirBoleto->isEnabled());
        EXPECT_FALSE(frm->btnLink->isEnabled());
        EXPECT_EQ(frm->EdtValorEntrada->Valor(), Money::fromCents(10000));
        EXPECT_EQ(frm->EdtQtParcelas->Valor(), 3);
        EXPECT_EQ(frm->LSVFaturasDoAcordo->topLevelItemCount(), 4);
    }

    // Mended (a valid CNPJ), the save commits and the screen turns to what was written.
    db().exec(QStringLiteral("UPDATE tbgPessoaJuridica SET cdCNPJ = '11222333000181' WHERE idPessoa = :p"),
              {{":p", o_->solicitante}});
    listado(boleto_);
    frm->BtnGravar->click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Operação Concluída!")});
    EXPECT_GT(frm->idAcordo, 0);
    EXPECT_EQ(habilitados(), (QStringList{"btnImprimirBoleto", "btnLink", "btnOutraOS"}));
}

// Esc, or closing the window, with a proposal changed since the order was loaded asks before it
// is thrown away: No keeps the screen and what was typed, Yes closes it. Nothing is asked for a
// proposal left as loaded, nor after a save that committed; a refused save still asks.
TEST_P(ConfigurarAcordo, ClosingAChangedProposalAsksFirst)
{
    equipe();
    const QString pergunta = QStringLiteral("Deseja cancelar as alterações?");
    const auto perguntas = [] {
        QStringList r;
        for (const auto& s : dialogs().shown)
            if (s.kind == QLatin1String("question"))
                r << s.text;
        return r;
    };

    abre(o_->cdOS);
    dialogs().shown.clear();
    QTest::keyClick(frm.get(), Qt::Key_Escape);
    EXPECT_TRUE(dialogs().shown.isEmpty());
    EXPECT_FALSE(frm->isVisible());

    struct Mudanca {
        const char* campo;
        std::function<void()> muda;
    };
    const QList<Mudanca> mudancas = {
        {"history", [this] { frm->EdtDsAcordo->setText(QStringLiteral("Acordo com a filha")); }},
        {"down payment", [this] { frm->EdtValorEntrada->setValor(Money::fromCents(10000)); }},
        {"instalment count", [this] { frm->EdtQtParcelas->setValor(3); }},
        {"first due date", [this] { frm->EdtPrimeiroVencimento->setTexto(QStringLiteral("10/01/2027")); }},
        {"manager", [this] { frm->CmbGerente->setChave(100); }},
        {"instalments' payment form", [this] { frm->CmbFormaPagamento->setChave(dinheiro_); }},
    };
    for (const Mudanca& m : mudancas) {
        SCOPED_TRACE(m.campo);
        abre(o_->cdOS);
        m.muda();
        const QStringList digitado = {frm->EdtDsAcordo->text(),       frm->EdtValorEntrada->text(),
                                      frm->EdtQtParcelas->text(),     frm->EdtPrimeiroVencimento->text(),
                                      frm->CmbGerente->currentText(), frm->CmbFormaPagamento->currentText()};
        dialogs().shown.clear();
        QTest::keyClick(frm.get(), Qt::Key_Escape);
        EXPECT_EQ(perguntas(), QStringList{pergunta});
        EXPECT_TRUE(frm->isVisible());
        EXPECT_EQ((QStringList{frm->EdtDsAcordo->text(), frm->EdtValorEntrada->text(), frm->EdtQtParcelas->text(),
                               frm->EdtPrimeiroVencimento->text(), frm->CmbGerente->currentText(),
                               frm->CmbFormaPagamento->currentText()}),
                  digitado);
        dialogs().shown.clear();
        dialogs().answers.enqueue(mrYes);
        frm->close();
        EXPECT_EQ(perguntas(), QStringList{pergunta});
        EXPECT_FALSE(frm->isVisible());
    }

    // A refused save (an invalid CPF) keeps a proposal that is still to be asked about.
    db().exec(QStringLiteral("UPDATE tbgPessoaFisica SET cdCPF = '11144477734' WHERE idPessoa = :p"),
              {{":p", o_->solicitante}});
    listado(boleto_);
    frm->BtnGravar->click();
    EXPECT_EQ(frm->idAcordo, 0);
    dialogs().shown.clear();
    frm->close();
    EXPECT_EQ(perguntas(), QStringList{pergunta});
    EXPECT_TRUE(frm->isVisible());

    // Saved: nothing left to lose.
    db().exec(QStringLiteral("UPDATE tbgPessoaFisica SET cdCPF = '52998224725' WHERE idPessoa = :p"),
              {{":p", o_->solicitante}});
    listado(boleto_);
    frm->BtnGravar->click();
    ASSERT_GT(frm->idAcordo, 0);
    dialogs().shown.clear();
    QTest::keyClick(frm.get(), Qt::Key_Escape);
    EXPECT_TRUE(perguntas().isEmpty());
    EXPECT_FALSE(frm->isVisible());
}

// A postal code given in the dialog lets the save go on.
TEST_P(ConfigurarAcordo, APostalCodeGivenInTheDialogLetsTheSaveGoOn)
{
    equipe();
    db().exec(QStringLiteral("UPDATE tbgLogradouro SET cdCEP = NULL WHERE idLogradouro = :l"), {{":l", o_->rua}});
    listado(boleto_);
    EXPECT_TRUE(frm->LblCEP->text().isEmpty());
    // The postal-code dialog of the registries, its list as the postal service would fill it.
    AoAbrir<QDialog> dialogo([](QDialog* d) {
        auto* cep = d->findChild<exq::MaskedEdit*>(QStringLiteral("edtCEP"));
        auto* lista = d->findChild<QTreeWidget*>(QStringLiteral("lsvEnderecos"));
        ASSERT_NE(cep, nullptr);
        ASSERT_NE(lista, nullptr);
        new QTreeWidgetItem(lista, {"SP", "CAMPINAS", "CENTRO", "RUA DAS FLORES", QString(), "13010-000"});
        cep->setTexto(QStringLiteral("13010000"));
        d->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    });
    frm->BtnGravar->click();
    ASSERT_TRUE(dialogo.abriu);
    EXPECT_EQ(frm->LblCEP->text(), QStringLiteral("13010-000"));
    EXPECT_EQ(dialogs().messages().value(0),
              QStringLiteral("Para efeitos de cobrança, é obrigatório o fornecimento do CEP do endereço do "
                             "solicitante."));
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Operação Concluída!"));
    EXPECT_GT(frm->idAcordo, 0);
}

// Instalments left without a boleto are named once the agreement is written.
TEST_P(ConfigurarAcordo, ABranchWithoutBankLeavesTheInstalmentsWithoutBoleto)
{
    equipe();
    db().exec(QStringLiteral("UPDATE tbgFilial SET idBanco = NULL WHERE idFilial = :f"), {{":f", o_->filial}});
    listado(boleto_);
    frm->BtnGravar->click();
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("O acordo foi gravado, mas 3 parcela(s) ficaram sem boleto.\r\n\r\n"
                                         "ERRO: Não foi possível gerar um boleto para as parcelas 002, 003 e 004.\r\n"
                                         "A filial %1 não tem banco de boletos cadastrado.")
                              .arg(db().scalar(QStringLiteral("SELECT nmFilial FROM tbgFilial WHERE idFilial = :f"),
                                               {{":f", o_->filial}})
                                       .toString()
                                       .trimmed())});
    EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Error);
    EXPECT_GT(frm->idAcordo, 0);
    EXPECT_EQ(frm->LSVFaturasDoAcordo->topLevelItemCount(), 4);
}

// The list after the save reads each instalment's latest boleto over the banks that may hold the
// order's boletos, a bank whose boleto of the order was deleted among them: its lines are those of
// the list over the banks that hold them, with no boleto (that bank alone read) and with the
// agreement's boletos at Bradesco beside it (both banks read).
TEST_P(ConfigurarAcordo, TheListAfterTheSaveReadsTheSameLinesWhateverBoletoWasDeleted)
{
    equipe();
    db().exec(QStringLiteral("UPDATE tbgFilial SET idBanco = NULL WHERE idFilial = :f"), {{":f", o_->filial}});
    const QString cemiterio = exq::boleto::bancoBoleto(7)->boleto;
    const int apagado = static_cast<int>(conta(
        QStringLiteral("INSERT INTO %1 (idFatura, nnNossoNumero) VALUES (:f, '77') RETURNING idBoleto").arg(cemiterio),
        {{":f", vencida_}}));
    db().exec(QStringLiteral("DELETE FROM %1 WHERE idBoleto = :b").arg(cemiterio), {{":b", apagado}});
    listado(boleto_);
    frm->BtnGravar->click();
    ASSERT_GT(frm->idAcordo, 0);
    // The list's rows read by `sql`, over `bancos`, and over the banks whose tables hold the
    // order's boletos.
    const auto lidasPor = [&](const QString& sql) {
        QStringList r;
        exq::db::Query q(db(), sql, {{":os", o_->os}, {":acordo", frm->idAcordo}});
        while (q.next())
            r << QStringLiteral("%1|%2|%3")
                     .arg(q.integer(QStringLiteral("idFatura")))
                     .arg(q.integer(QStringLiteral("idBoletoVerificado")))
                     .arg(q.integer(QStringLiteral("idBancoBoleto")));
        return r;
    };
    const auto lidas = [&](const QList<int>& bancos) {
        return lidasPor(TfrmConfigurarAcordoPAI::SqlFaturasDoAcordo(bancos));
    };
    const auto exatos = [&] {
        QList<int> r;
        exq::db::Query q(
            db(),
            exq::boleto::SqlBancosDasFaturas(
                QStringLiteral("SELECT FB.idFatura FROM funFaturaOS FB WHERE FB.idOS = :os"), db().engine()),
            {{":os", o_->os}});
        while (q.next())
            r << static_cast<int>(q.integer(QStringLiteral("idBanco")));
        return r;
    };
    const auto mostradas = [&] {
        QStringList r;
        for (int i = 0; i < frm->LSVFaturasDoAcordo->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = frm->LSVFaturasDoAcordo->topLevelItem(i);
            r << QStringLiteral("%1|%2|%3")
                     .arg(item->data(0, Qt::UserRole).toLongLong())
                     .arg(item->text(TfrmConfigurarAcordoPAI::IndexColunaIdBoleto).toLongLong())
                     .arg(item->data(TfrmConfigurarAcordoPAI::IndexColunaIdBoleto, Qt::UserRole).toLongLong());
        }
        return r;
    };
    EXPECT_TRUE(exatos().isEmpty());
    EXPECT_EQ(TfrmConfigurarAcordoPAI::BancosDosBoletosDaOS(o_->os), QList<int>{7});
    ASSERT_EQ(mostradas().size(), 4);
    EXPECT_EQ(mostradas(), lidas({}));
    for (const QString& linha : mostradas())
        EXPECT_TRUE(linha.endsWith(QStringLiteral("|0|0"))) << linha.toStdString();

    // The boleto instalments' boletos made at Bradesco.
    exq::db::Query f(db(),
                     QStringLiteral("SELECT FA.idFatura FROM funFaturaAcordoOS FA JOIN cntFatura F ON F.idFatura = "
                                    "FA.idFatura JOIN funFaturaOS FO ON FO.idFatura = FA.idFatura "
                                    "WHERE FA.idAcordo = :a AND FO.idFormaPagamento = :b"),
                     {{":a", frm->idAcordo}, {":b", boleto_}});
    int feitos = 0;
    while (f.next()) {
        QString erro;
        EXPECT_TRUE(exq::boleto::GerarBoletoUnificado(
            2, o_->pagador(static_cast<int>(f.integer(QStringLiteral("idFatura")))), erro))
            << erro.toStdString();
        ++feitos;
    }
    EXPECT_EQ(feitos, 3);
    frm->MontaFaturasDoAcordo();
    EXPECT_EQ(exatos(), QList<int>{2});
    EXPECT_EQ(TfrmConfigurarAcordoPAI::BancosDosBoletosDaOS(o_->os), (QList<int>{2, 7}));
    EXPECT_EQ(mostradas(), lidas({2}));
    int comBoleto = 0;
    for (const QString& linha : mostradas())
        comBoleto += linha.endsWith(QStringLiteral("|2"));
    EXPECT_EQ(comBoleto, 3);

    // Over one bank on the condition that no other may hold a boleto of the order: Bradesco's
    // lines only once the deleted cemetery boleto's pair is gone, and no line over the cemetery's
    // table while Bradesco holds some. The screen then lists over the bank it found last, with
    // the same lines.
    EXPECT_TRUE(lidasPor(TfrmConfigurarAcordoPAI::SqlFaturasNoBancoPresumido(2)).isEmpty());
    db().exec(QStringLiteral("DELETE FROM boletoBancoDaFatura WHERE idBanco = 7 AND idFatura = :f"),
              {{":f", vencida_}});
    EXPECT_EQ(TfrmConfigurarAcordoPAI::BancosDosBoletosDaOS(o_->os), QList<int>{2});
    EXPECT_EQ(lidasPor(TfrmConfigurarAcordoPAI::SqlFaturasNoBancoPresumido(2)), lidas({2}));
    EXPECT_TRUE(lidasPor(TfrmConfigurarAcordoPAI::SqlFaturasNoBancoPresumido(7)).isEmpty());
    EXPECT_TRUE(TfrmConfigurarAcordoPAI::SqlFaturasNoBancoPresumido(0).isEmpty());
    for (int vez = 0; vez < 2; ++vez) {
        frm->MontaFaturasDoAcordo();
        EXPECT_EQ(mostradas(), lidas({2}));
    }
}

// "&Imprimir Boleto" previews the agreement's boletos, each marked printed; "Gerar Link Boletos"
// carries the order's number, the applicant, the e-mail and the boleto instalments' keys.
// Without a boleto, both refuse.
TEST_P(ConfigurarAcordo, PrintsTheBoletosAndMailsTheirLink)
{
    equipe();
    listado(boleto_);
    frm->BtnGravar->click();
    ASSERT_GT(frm->idAcordo, 0);
    {
        exq::test::FechaPrevias previas;
        frm->btnImprimirBoleto->click();
        EXPECT_EQ(previas.abertas, 1) << dialogs().lastMessage().toStdString();
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM braBoleto WHERE flImpresso = 1")), 3);

    const QStringList faturas =
        ColunaDe(db(),
                 QStringLiteral("SELECT FA.idFatura FROM funFaturaAcordoOS FA JOIN cntFatura F ON "
                                "F.idFatura = FA.idFatura WHERE FA.idAcordo = :a AND F.cdReferencia <> '001' "
                                "ORDER BY F.cdReferencia"),
                 {{":a", frm->idAcordo}}, QStringLiteral("idFatura"));
    QString chaves, contrato, cliente, email;
    AoAbrir<TfrmEnvioEmail> link([&](TfrmEnvioEmail* d) {
        chaves = d->Faturas;
        contrato = d->lblContrato->text();
        cliente = d->lblCliente->text();
        email = d->edtEmail->text();
        d->reject();
    });
    frm->btnLink->click();
    ASSERT_TRUE(link.abriu);
    EXPECT_EQ(chaves, faturas.join(QLatin1Char('@')));
    EXPECT_EQ(contrato, QStringLiteral("OS: %1").arg(o_->cdOS));
    EXPECT_EQ(cliente, QStringLiteral("Solicitante: MARIA DA SILVA"));
    EXPECT_EQ(email, QStringLiteral("maria@exemplo.com.br"));

    // An agreement of another order paid in cash has nothing to print or send.
    const int os = o_->ordem(o_->solicitante);
    o_->fatura(os, QStringLiteral("001"), QDate(2025, 12, 10), 100000);
    frm.reset();
    abre(o_->cdOS);
    frm->CmbGerente->setChave(100);
    frm->CmbExecutante->setChave(11);
    proposta(10000, 0, 3, QStringLiteral("10/01/2027"), dinheiro_);
    frm->btnLancarFaturasClick();
    frm->BtnGravar->click();
    ASSERT_GT(frm->idAcordo, 0);
    for (QPushButton* botao : {frm->btnImprimirBoleto, frm->btnLink}) {
        exq::test::FechaPrevias previas;
        AoAbrir<TfrmEnvioEmail> nenhum([](TfrmEnvioEmail* d) { d->reject(); });
        dialogs().shown.clear();
        botao->click();
        EXPECT_EQ(previas.abertas, 0);
        EXPECT_FALSE(nenhum.abriu);
        EXPECT_EQ(dialogs().messages(),
                  QStringList{QStringLiteral("Verifique a forma de pagamento. Não existe boleto para impressão.")});
    }
}

EXQ_INSTANTIATE_DB_TEST(ConfigurarAcordo);
