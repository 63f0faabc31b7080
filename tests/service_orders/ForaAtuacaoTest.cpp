// An out-of-area order on the order screen: "Incluir Comp." and "Excluir Comp." on "Serviços",
// and "Enviar Análise" on "Documentos" with the superintendency mailed through the SMTP stand-in.
#include "core/uClasses.h"
#include "service_orders/screens/ordem/AbaDocumentos.h"
#include "service_orders/screens/ordem/AbaServicos.h"
#include "supervision/Public.h"
#include "tests/net/TestPeers.h"
#include "tests/service_orders/CadOSFixture.h"
#include "tests/service_orders/ContaDeCorreio.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/SettingsOverrides.h"
#include "tests/support/WebFolderStandIn.h"

#include "core/NumericEdits.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QueryCombo.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

using exq::test::dialogs;
namespace s = exq::supervision;
using Dialogo = TfrmSimples;

namespace {

// A control of a dialog by its name.
template <class T> T* filho(QWidget* janela, const char* nome)
{
    // findChild searches the whole widget tree below the dialog, so nested controls are found too.
    // A wrong name or type is reported with the name but does not stop the test: the null pointer
    // is returned, and a caller that dereferences it crashes right after that message.
    T* controle = janela->findChild<T*>(QLatin1String(nome));
    EXPECT_TRUE(controle) << nome;
    return controle;
}

// Each test starts with the order screen open on ordens_[1], an open order flagged out of area,
// plus one bank and two partners, one with an account and one without. Tests drive the real
// buttons, then read the tables, the history and the recorded messages to see what happened.
class ForaAtuacao : public BarraDaOS {
protected:
    void SetUp() override
    {
        BarraDaOS::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so without this check
        // the code below would run on a fixture that was not prepared.
        if (IsSkipped())
            return;
        correio_ = &exq::test::SmtpTestServer::shared();
        ASSERT_TRUE(correio_->failure().isEmpty()) << correio_->failure().toStdString();
        // The mail server is shared between tests, so its messages are dropped here; a later count
        // such as the two mails of the analysis test then covers one test alone.
        ASSERT_TRUE(correio_->reset());
        // The mail settings are held as overrides in ambiente_ and last until TearDown clears
        // them. A test can point them elsewhere by calling this again with another server.
        ApontaContaPagamentos(ambiente_, correio_->server());
        ambiente_.set(QString::fromLatin1(s::kEmailSuperintendencia),
                      QStringLiteral("superintendencia@exequorio.test"));
        // There is no WHERE, so a test that moves on to ordens_[2] still works with an out-of-area
        // order. It runs before mostra() so that the screen loads the order with the flag already
        // set.
        db().exec(QStringLiteral("UPDATE funOS SET flOsForaAtuacao = 1"));
        banco_ = valor("INSERT INTO funBanco (nmBanco) VALUES ('BANCO UM') RETURNING idBanco");
        // The agency is stored with blanks around it on purpose: the dialog is expected to show
        // "0001", which proves the value is trimmed when it is copied.
        comBanco_ = valor("INSERT INTO funEmpresaParceira (nmEmpresaParceira, cdCNPJ, idBanco, cdAgencia, cdOP, "
                          "cdConta, cdDigito) VALUES ('COM BANCO', '11222333000181', :b, ' 0001 ', '013', '555', "
                          "'7') RETURNING idParceira",
                          {{":b", banco_}});
        semBanco_ = valor("INSERT INTO funEmpresaParceira (nmEmpresaParceira, cdCNPJ) VALUES ('SEM BANCO', "
                          "'11444777000161') RETURNING idParceira");
        os_ = ordens_[1];
        abre();
        mostra(os_);
    }
    void TearDown() override
    {
        // The screen is destroyed first, while the settings overrides and the base fixture are
        // still in place, so nothing it does on closing finds them already gone.
        frm.reset();
        ambiente_.clear();
        BarraDaOS::TearDown();
    }
    int valor(const char* sql, const exq::db::SqlParams& params = {})
    {
        // Serves both COUNT queries and INSERT ... RETURNING, since each gives back one value. A
        // null or non-numeric result turns into 0.
        return db().scalar(QString::fromUtf8(sql), params).toInt();
    }
    exq::service_orders::AbaServicos& servicos()
    {
        // Calling the tab's show handler reloads its list from the database, so rows written by
        // componente() appear. Call this after such inserts and before touching list items.
        frm->Servicos->tsServicosForaAtuacaoShow();
        return *frm->Servicos;
    }
    static void escolhe(QComboBox* combo, const QString& texto)
    {
        const int indice = combo->findText(texto);
        // An assertion in a void helper leaves the helper alone; the calling test goes on with the
        // combo unchanged and the failure recorded.
        ASSERT_GE(indice, 0) << texto.toStdString();
        combo->setCurrentIndex(indice);
        // Qt emits activated for a user's choice but not for setCurrentIndex, so it is emitted by
        // hand to run the handlers that react to the user picking an entry.
        Q_EMIT combo->activated(indice);
    }
    // The component "URNA", 2 x 150,00 from `empresa`, with the account when asked.
    static void preenche(Dialogo* d, const QString& empresa, bool conta)
    {
        // The company goes first because choosing it fills or clears the account fields; an
        // account typed before it would be overwritten.
        escolhe(filho<QComboBox>(d, "cbbEmpresa"), empresa);
        filho<QLineEdit>(d, "edtnmComponente")->setText(QStringLiteral("URNA"));
        filho<QLineEdit>(d, "edtNnNota")->setText(QStringLiteral("NF-77"));
        filho<TIntegerEdt>(d, "edtQuantidade")->setValor(2);
        filho<exq::MoneyEdit>(d, "edtVlNota")->setValor(exq::Money::fromCents(15000));
        if (conta) {
            escolhe(filho<QComboBox>(d, "cbbBanco"), QStringLiteral("BANCO UM"));
            filho<QLineEdit>(d, "edtAgencia")->setText(QStringLiteral("1234"));
            filho<QLineEdit>(d, "edtOP")->setText(QStringLiteral("013"));
            filho<QLineEdit>(d, "edtConta")->setText(QStringLiteral("98765"));
            filho<QLineEdit>(d, "edtDigito")->setText(QStringLiteral("0"));
        }
    }
    // Runs "Incluir Comp." with `acao` on its dialog; false when no dialog opened.
    bool inclui(const std::function<void(Dialogo*)>& acao)
    {
        // The hook has to exist before the click, since `acao` works on the dialog while it is
        // open. If no dialog opens, the expectations inside `acao` are not run at all, which is
        // why callers check the returned value.
        AoAbrir<Dialogo> dialogo(acao);
        servicos().btnIncluiServicoOsFAtuacao->click();
        return dialogo.abriu;
    }
    int componente(const QString& nome, int empresa, qint64 centavos, int quantidade, int banco = 0)
    {
        // The same test on `banco` picks both the SQL text and the parameter list, so :b is bound
        // exactly when the statement contains it. Without a bank all five account columns are NULL
        // together.
        const QString conta =
            banco > 0 ? QStringLiteral(":b, '1', '1', '1', '1'") : QStringLiteral("NULL, NULL, NULL, NULL, NULL");
        // Writes straight to the table, past the checks of the dialog and of the insert procedure,
        // so a test can give a component to an order that is no longer open. The value is the unit
        // price in cents: 5000 with quantity 2 adds 100,00 to the subtotal.
        return db()
            .scalar(
                QStringLiteral("INSERT INTO funComponenteOSForaAtuacao (idOS, nmComponente, qtComponente, idEmpresa, "
                               "nnNotaFiscal, vlComponente, idBanco, cdAgencia, cdOP, cdConta, cdDigito) VALUES (:os, "
                               ":n, :q, :e, 'NF', :v, %1) RETURNING idComponenteForaAtuacao")
                    .arg(conta),
                banco > 0 ? exq::db::SqlParams{{":os", os_},
                                               {":n", nome},
                                               {":q", quantidade},
                                               {":e", empresa},
                                               {":v", centavos},
                                               {":b", banco}}
                          : exq::db::SqlParams{{":os", os_},
                                               {":n", nome},
                                               {":q", quantidade},
                                               {":e", empresa},
                                               {":v", centavos}})
            .toInt();
    }
    // Counts the components of all orders, so an expected number includes the rows a test added
    // itself through componente().
    int componentes() { return valor("SELECT COUNT(*) FROM funComponenteOSForaAtuacao"); }
    int analises() { return valor("SELECT COUNT(*) FROM funAnaliseOS"); }

    // Points to the shared server and is not owned by the fixture.
    exq::test::SmtpTestServer* correio_ = nullptr;
    exq::test::SettingsOverrides ambiente_;
    // componente() and the history checks use os_, so a test that changes it must also call
    // mostra() to keep the screen on the same order.
    int os_ = 0, banco_ = 0, comBanco_ = 0, semBanco_ = 0;
};

// The first component: each missing value refused in order, the account required, then stored
// with its history line.
TEST_P(ForaAtuacao, TheFirstComponentNeedsEveryValueAndTheAccount)
{
    QStringList recusas;
    ASSERT_TRUE(inclui([&](Dialogo* d) {
        // No component of this order carries an account yet, so the account fields are open and
        // required.
        EXPECT_TRUE(filho<QComboBox>(d, "cbbBanco")->isEnabled());
        // Clicks OK and keeps the message that follows. A refusal leaves the dialog open, so the
        // next value can be filled in and OK tried again.
        const auto ok = [&] {
            filho<QPushButton>(d, "btnOK")->click();
            recusas << dialogs().lastMessage();
        };
        // Everything is empty here, yet one message is expected: the check stops at the first
        // missing value instead of listing them all.
        ok();
        // This partner has no account to copy, so the bank and its four fields stay empty and each
        // can be refused in its turn.
        escolhe(filho<QComboBox>(d, "cbbEmpresa"), QStringLiteral("SEM BANCO"));
        ok();
        filho<QLineEdit>(d, "edtnmComponente")->setText(QStringLiteral("URNA"));
        ok();
        filho<QLineEdit>(d, "edtNnNota")->setText(QStringLiteral("NF-77"));
        ok();
        filho<TIntegerEdt>(d, "edtQuantidade")->setValor(2);
        ok();
        filho<exq::MoneyEdit>(d, "edtVlNota")->setValor(exq::Money::fromCents(15000));
        ok();
        escolhe(filho<QComboBox>(d, "cbbBanco"), QStringLiteral("BANCO UM"));
        ok();
        filho<QLineEdit>(d, "edtAgencia")->setText(QStringLiteral("1234"));
        ok();
        filho<QLineEdit>(d, "edtOP")->setText(QStringLiteral("013"));
        ok();
        filho<QLineEdit>(d, "edtConta")->setText(QStringLiteral("98765"));
        ok();
        EXPECT_TRUE(d->isVisible());
        filho<QLineEdit>(d, "edtDigito")->setText(QStringLiteral("0"));
        // Clicked directly and not through ok(), so that the success message does not join the
        // list of refusals.
        filho<QPushButton>(d, "btnOK")->click();
    }));
    // Ten clicks, ten messages. Comparing the whole list pins the order of the checks as well as
    // their texts, and fails on an extra or a missing refusal.
    EXPECT_EQ(
        recusas,
        (QStringList{QStringLiteral("O nome da Empresa é Obrigatório!"),
                     QStringLiteral("O nome do Componente é Obrigatório!"),
                     QStringLiteral("O Número da Nota Fiscal é Obrigatório!"), QStringLiteral("A Qtd. é Obrigatória!"),
                     QStringLiteral("O Valor da Nota é Obrigatório!"), QStringLiteral("O banco é Obrigatório!"),
                     QStringLiteral("A Agência é Obrigatória!"), QStringLiteral("A OP é Obrigatório!"),
                     QStringLiteral("A Conta é Obrigatório!"), QStringLiteral("O Dígito é Obrigatório!")}));
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Serviço incluído Serviço!"));
    exq::db::Query q(db(), QStringLiteral("SELECT * FROM funComponenteOSForaAtuacao"));
    ASSERT_TRUE(q.next());
    // The account typed in the dialog belongs to the component: it is stored even though the
    // chosen partner has none in its own record.
    EXPECT_EQ(q.value(QStringLiteral("idEmpresa")).toInt(), semBanco_);
    // The stored value is the price of one unit in cents, 150,00 as 15000, and not the total for
    // the two.
    EXPECT_EQ(q.value(QStringLiteral("vlComponente")).toLongLong(), 15000);
    EXPECT_EQ(q.value(QStringLiteral("qtComponente")).toInt(), 2);
    EXPECT_EQ(q.value(QStringLiteral("idBanco")).toInt(), banco_);
    // A digit of "0" counts as filled in and is kept as text; a check that read it as a number
    // could take it for a missing value.
    EXPECT_EQ(q.text(QStringLiteral("cdDigito")), QStringLiteral("0"));
    EXPECT_EQ(historicoDe(db(), os_).last(), QStringLiteral("INCLUÍDO SERVIÇO URNA"));
    auto& aba = servicos();
    ASSERT_EQ(aba.lvServicosForaAtuacao->topLevelItemCount(), 1);
    // The subtotal multiplies price by quantity: 2 x 150,00 = 300,00.
    EXPECT_EQ(aba.lblSubTotalForaAtuacao->text(), QStringLiteral("300,00"));
    EXPECT_EQ(aba.ExisteBanco, 1);
}

// A partner with an account gives it to the first component; one without leaves the placeholder.
TEST_P(ForaAtuacao, APartnersAccountIsCopiedForTheFirstComponent)
{
    ASSERT_TRUE(inclui([&](Dialogo* d) {
        escolhe(filho<QComboBox>(d, "cbbEmpresa"), QStringLiteral("COM BANCO"));
        EXPECT_EQ(filho<QComboBox>(d, "cbbBanco")->currentData().toInt(), banco_);
        // The partner's record holds this agency with a blank on each side; the copy shows it
        // trimmed.
        EXPECT_EQ(filho<QLineEdit>(d, "edtAgencia")->text(), QStringLiteral("0001"));
        EXPECT_EQ(filho<QLineEdit>(d, "edtOP")->text(), QStringLiteral("013"));
        EXPECT_EQ(filho<QLineEdit>(d, "edtConta")->text(), QStringLiteral("555"));
        EXPECT_EQ(filho<QLineEdit>(d, "edtDigito")->text(), QStringLiteral("7"));
        // The copied account is a suggestion that can still be edited for this component.
        EXPECT_TRUE(filho<QLineEdit>(d, "edtConta")->isEnabled());
        // Changing from a partner with an account to one without must also wipe what was copied,
        // or the first partner's account would be stored for the second.
        escolhe(filho<QComboBox>(d, "cbbEmpresa"), QStringLiteral("SEM BANCO"));
        EXPECT_EQ(filho<QComboBox>(d, "cbbBanco")->currentIndex(), 0);
        EXPECT_EQ(filho<QComboBox>(d, "cbbBanco")->currentText(), QStringLiteral("- SEM INFORMAÇÃO"));
        EXPECT_FALSE(filho<QLineEdit>(d, "edtConta")->isEnabled());
        EXPECT_TRUE(filho<QLineEdit>(d, "edtConta")->text().isEmpty());
        filho<QPushButton>(d, "btnCancelar")->click();
    }));
    // Cancelling after both choices leaves the table untouched.
    EXPECT_EQ(componentes(), 0);
}

// Once a component carries the account, the next ones are stored without one.
TEST_P(ForaAtuacao, LaterComponentsGoWithoutAnAccount)
{
    // Inserted before inclui(), whose reload of the tab makes the screen aware that the order
    // already has an account.
    componente(QStringLiteral("TAXA"), comBanco_, 5000, 1, banco_);
    ASSERT_TRUE(inclui([&](Dialogo* d) {
        EXPECT_FALSE(filho<QComboBox>(d, "cbbBanco")->isEnabled());
        EXPECT_FALSE(filho<QLineEdit>(d, "edtAgencia")->isEnabled());
        // The partner chosen does have an account, so the empty agency below shows that nothing is
        // copied once the order carries one.
        preenche(d, QStringLiteral("COM BANCO"), false);
        EXPECT_TRUE(filho<QLineEdit>(d, "edtAgencia")->text().isEmpty());
        filho<QPushButton>(d, "btnOK")->click();
    }));
    EXPECT_EQ(componentes(), 2);
    // The columns must be NULL and not empty strings, hence IS NULL on each of the five.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM funComponenteOSForaAtuacao WHERE nmComponente = 'URNA' AND idBanco IS NULL "
                    "AND cdAgencia IS NULL AND cdOP IS NULL AND cdConta IS NULL AND cdDigito IS NULL"),
              1);
}

// An order that is no longer open refuses both buttons without a dialog.
TEST_P(ForaAtuacao, AnOrderNotOpenRefusesInclusionAndDeletion)
{
    os_ = ordens_[2];
    mostra(os_);
    // Written by SQL because the screen refuses to add to this order; the deletion check below
    // needs a row to tick.
    componente(QStringLiteral("TAXA"), comBanco_, 5000, 1, banco_);
    // The action is there in case a dialog does open: it cancels it, so the test fails on the
    // returned value instead of waiting on an open dialog.
    EXPECT_FALSE(inclui([](Dialogo* d) { filho<QPushButton>(d, "btnCancelar")->click(); }));
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("Não Se Pode Incluir Serviços Quando a OS não estiver mais como Aberta!"));
    auto& aba = servicos();
    // With a row ticked, the refusal can come from the order's state alone and not from an empty
    // selection.
    aba.lvServicosForaAtuacao->topLevelItem(0)->setCheckState(0, Qt::Checked);
    aba.btnExcluiServicoOsFAtuacao->click();
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("Não Se Pode Excluir Serviços Quando a OS não estiver mais como Aberta!"));
    EXPECT_EQ(componentes(), 1);
}

// A partner registered through the dialog's lookup comes back chosen.
TEST_P(ForaAtuacao, APartnerRegisteredInTheLookupComesBackChosen)
{
    exq::test::LocalWebServer web;
    ASSERT_TRUE(web.listening());
    // The folder works on the web server above and is declared after it, so it is destroyed first.
    // It takes part in storing the partner's contract file.
    exq::test::WebFolderStandIn pasta(web.server());
    QTemporaryDir local;
    const QString pdf = local.filePath(QStringLiteral("contrato.pdf"));
    QFile arquivo(pdf);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write("%PDF");
    // Closing flushes the four bytes to disk before the registration screen picks the file up.
    arquivo.close();
    // The address combos are set by key, so the state, city, district and street must exist as
    // rows before the dialog opens.
    const exq::test::OSRows::Endereco rua =
        linhas().endereco(QStringLiteral("SP"), QStringLiteral("CAMPINAS"), QStringLiteral("CENTRO"),
                          QStringLiteral("RUA NOVA"), QStringLiteral("13010-000"));
    ASSERT_TRUE(inclui([&](Dialogo* d) {
        // This hook is set inside the first dialog's action because the registration screen opens
        // on top of that dialog, which stays open underneath until the partner comes back.
        AoAbrir<TfrmCad_SP> cadastro([&](TfrmCad_SP* t) {
            EXPECT_TRUE(t->Secundaria);
            EXPECT_FALSE(t->Consulta);
            // The hook knows the screen by its base class, so the class name is read from the
            // meta-object to confirm which derived screen really opened.
            EXPECT_EQ(t->metaObject()->className(), QByteArray("TfrmCadParceiro"));
            // Starts a new record before any field is filled in.
            t->tbtIncluiClick();
            filho<QLineEdit>(t, "edtEmpresa")->setText(QStringLiteral("NOVA PARCEIRA"));
            filho<QLineEdit>(t, "edtFones")->setText(QStringLiteral("1111"));
            filho<QLineEdit>(t, "edtEmail")->setText(QStringLiteral("nova@parceira.test"));
            filho<exq::MaskedEdit>(t, "EdtcdCNPJ")->setTexto(QStringLiteral("45723174000110"));
            // The four keys come from the same address created above, so they agree with one
            // another; they are set from the state down to the street.
            filho<exq::QueryCombo>(t, "cmbEstado")->setChave(rua.idEstado);
            filho<exq::QueryCombo>(t, "cmbCidade")->setChave(rua.idCidade);
            filho<exq::QueryCombo>(t, "cmbBairro")->setChave(rua.idBairro);
            filho<exq::QueryCombo>(t, "cmbLogradouro")->setChave(rua.idLogradouro);
            filho<QLineEdit>(t, "EdtNnEndereco")->setText(QStringLiteral("1"));
            auto* banco = filho<QComboBox>(t, "cmbBanco");
            banco->setCurrentIndex(banco->findText(QStringLiteral("BANCO UM")));
            for (const char* nome : {"edtAgencia", "edtOP", "edtConta", "edtDigito"})
                filho<QLineEdit>(t, nome)->setText(QStringLiteral("9"));
            // The file prompt takes its answer from this queue, so the path must be there before
            // the action that opens the prompt is triggered.
            dialogs().paths.enqueue(pdf);
            filho<QAction>(t, "edtArquivoRightButton")->trigger();
            t->tbtGravaClick();
        });
        filho<QToolButton>(d, "btnEmpresa")->click();
        EXPECT_TRUE(cadastro.abriu);
        // Nothing in the test picks this entry: the dialog has to reload its companies and select
        // the new one by itself. The account follows as it does after a choice by hand.
        EXPECT_EQ(filho<QComboBox>(d, "cbbEmpresa")->currentText(), QStringLiteral("NOVA PARCEIRA"));
        EXPECT_EQ(filho<QComboBox>(d, "cbbBanco")->currentText(), QStringLiteral("BANCO UM"));
        EXPECT_EQ(filho<QLineEdit>(d, "edtConta")->text(), QStringLiteral("9"));
        filho<QPushButton>(d, "btnCancelar")->click();
    }));
    // Cancelling the component dialog does not undo the registration, which was saved on its own.
    // The tax number is stored as bare digits.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM funEmpresaParceira WHERE nmEmpresaParceira = 'NOVA PARCEIRA' AND "
                    "cdCNPJ = '45723174000110'"),
              1);
}

// The ticked rows go together with their history lines, the lower row's first; when one of them
// is already gone nothing goes.
TEST_P(ForaAtuacao, TickedRowsAreDeletedTogetherOrNotAtAll)
{
    const int urna = componente(QStringLiteral("URNA"), comBanco_, 30000, 1, banco_);
    const int flores = componente(QStringLiteral("FLORES"), semBanco_, 5000, 2);
    componente(QStringLiteral("TAXA"), semBanco_, 1000, 1);
    auto& aba = servicos();
    // Nothing is ticked yet, so the click must end in a message and delete nothing.
    aba.btnExcluiServicoOsFAtuacao->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Selecione um Serviço para Excluir!"));
    aba.lvServicosForaAtuacao->topLevelItem(0)->setCheckState(0, Qt::Checked);
    aba.lvServicosForaAtuacao->topLevelItem(1)->setCheckState(0, Qt::Checked);
    const int linhasAntes = historicoDe(db(), os_).size();

    // Removes URNA behind the screen's back: its row is still listed and ticked, so the coming
    // deletion works from a stale list.
    db().exec(QStringLiteral("DELETE FROM funComponenteOSForaAtuacao WHERE idComponenteForaAtuacao = :id"),
              {{":id", urna}});
    // Rows are handled from the bottom up, so FLORES (row 1) is deleted before URNA (row 0) turns
    // out to be gone. FLORES surviving therefore shows that a deletion already made was rolled
    // back.
    aba.btnExcluiServicoOsFAtuacao->click();
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("Erro ao Excluir Serviço!")));
    EXPECT_EQ(
        valor("SELECT COUNT(*) FROM funComponenteOSForaAtuacao WHERE idComponenteForaAtuacao = :id", {{":id", flores}}),
        1);
    // The history lines belong to the same transaction, so FLORES leaves no trace of a deletion
    // that was undone.
    EXPECT_EQ(historicoDe(db(), os_).size(), linhasAntes);
    // The list is reloaded after the failure too: the vanished URNA is gone from it, leaving
    // FLORES and TAXA.
    ASSERT_EQ(aba.lvServicosForaAtuacao->topLevelItemCount(), 2);

    componente(QStringLiteral("VELAS"), semBanco_, 700, 3);
    // Rebuilds the list after the insert. The rows are now FLORES, TAXA and VELAS, so ticking 0
    // and 2 leaves an unticked row between the two.
    aba.MontaServicosForaAtuacao();
    aba.lvServicosForaAtuacao->topLevelItem(0)->setCheckState(0, Qt::Checked);
    aba.lvServicosForaAtuacao->topLevelItem(2)->setCheckState(0, Qt::Checked);
    aba.btnExcluiServicoOsFAtuacao->click();
    EXPECT_EQ(componentes(), 1);
    // Skips the lines that existed before, leaving those of this deletion, and their order shows
    // the bottom-up pass.
    EXPECT_EQ(historicoDe(db(), os_).mid(linhasAntes),
              (QStringList{QStringLiteral("EXCLUÍDO SERVIÇO VELAS"), QStringLiteral("EXCLUÍDO SERVIÇO FLORES")}));
    ASSERT_EQ(aba.lvServicosForaAtuacao->topLevelItemCount(), 1);
    EXPECT_EQ(aba.lvServicosForaAtuacao->topLevelItem(0)->text(0), QStringLiteral("TAXA"));
}

// A partner leaves the registry: its components stay listed and counted, without a company.
TEST_P(ForaAtuacao, ComponentsOfADeletedPartnerStayInTheTotals)
{
    componente(QStringLiteral("URNA"), comBanco_, 30000, 1, banco_);
    componente(QStringLiteral("FLORES"), semBanco_, 5000, 2);
    // The partner is removed through the procedure and not by a plain DELETE, because what happens
    // to its components is part of what is tested. A return of 1 means success.
    exq::db::StoredProc sp(db(), QStringLiteral("SPDfunEmpresaParceira"));
    sp.setParam(QStringLiteral("@idParceira"), semBanco_);
    sp.ExecProc();
    ASSERT_EQ(sp.Retorno(), 1);
    auto& aba = servicos();
    ASSERT_EQ(aba.lvServicosForaAtuacao->topLevelItemCount(), 2);
    EXPECT_EQ(aba.lvServicosForaAtuacao->topLevelItem(1)->text(3), QString());
    // 1 x 300,00 + 2 x 50,00 = 400,00: the row without a company still counts in full.
    EXPECT_EQ(aba.lblSubTotalForaAtuacao->text(), QStringLiteral("400,00"));
}

// The insert refuses on its own what the dialog and the screen check.
TEST_P(ForaAtuacao, TheInsertRefusesAnIncompleteComponent)
{
    struct Caso {
        const char* nome;
        int idOS, idEmpresa, quantidade;
        // A QVariant, so that a case can send NULL for "no bank" instead of an id of 0.
        QVariant idBanco;
        QString digito;
    };
    // The first case is the valid one. The others each carry a reason to be refused: an order past
    // the open state, an id of 9999 that matches no partner or no bank, a bank whose account lacks
    // its digit, and a quantity of 0.
    const QList<Caso> casos = {
        {"aberta", ordens_[1], comBanco_, 1, banco_, QStringLiteral("1")},
        {"executada", ordens_[2], comBanco_, 1, banco_, QStringLiteral("1")},
        {"sem parceira", ordens_[1], 9999, 1, QVariant(), QString()},
        {"conta incompleta", ordens_[1], comBanco_, 1, banco_, QString()},
        {"banco desconhecido", ordens_[1], comBanco_, 1, 9999, QStringLiteral("1")},
        {"sem quantidade", ordens_[1], comBanco_, 0, QVariant(), QString()},
    };
    for (const Caso& caso : casos) {
        // Calls the procedure directly, with no dialog in between, so the refusals can come from
        // the database alone.
        exq::db::StoredProc sp(db(), QString::fromLatin1(s::kSPIfunComponenteOSForaAtuacao));
        sp.setParam(QStringLiteral("@idOS"), caso.idOS)
            .setParam(QStringLiteral("@idEmpresa"), caso.idEmpresa)
            .setParam(QStringLiteral("@vlComponente"), QVariant::fromValue(exq::Money::fromCents(100)))
            .setParam(QStringLiteral("@qtComponente"), caso.quantidade)
            .setParam(QStringLiteral("@nmComponente"), QStringLiteral("URNA"))
            .setParam(QStringLiteral("@nnNotaFiscal"), QStringLiteral("1"))
            .setParam(QStringLiteral("@idBanco"), caso.idBanco)
            .setParam(QStringLiteral("@cdAgencia"), QStringLiteral("1"))
            .setParam(QStringLiteral("@cdOP"), QStringLiteral("1"))
            .setParam(QStringLiteral("@cdConta"), QStringLiteral("1"))
            .setParam(QStringLiteral("@cdDigito"), caso.digito);
        sp.ExecProc();
        // The name is wrapped in a QByteArray so that the text is compared; == on two char
        // pointers would compare addresses.
        const bool aceita = QByteArray(caso.nome) == "aberta";
        EXPECT_EQ(sp.Retorno(), aceita ? 1 : -1) << caso.nome;
    }
    // One row in total: the accepted case was stored and no refused one left anything behind.
    EXPECT_EQ(componentes(), 1);
}

// --- "Enviar Análise" ---

struct PedidoDeAnalise {
    // True selects the priority period, which asks for a motive; false selects the three-day one,
    // which does not.
    bool prioridade;
    // No value means the prompt was cancelled, which is different from an answer made of blanks,
    // though both end in the same refusal.
    std::optional<QString> motivo; // the answer to the motive's prompt
    QString opcao;                 // empty: the options dialog is cancelled
    // Expected: stored, with the motive, flag and kind.
    bool grava;
    QString dsPrioridade;
    int flPrioridade;
    // The stored kind is the chosen option in capitals, "Dispensa" becoming "DISPENSA".
    QString tipo;
    QString mensagem; // the first message
};

// All cases run on the same order and screen, so each one first removes the request, the messages
// and the hidden controls left by the one before.
TEST_P(ForaAtuacao, TheRequestFollowsThePeriodAndTheKindChosen)
{
    // The start of the confirmation; the message may go on after the line break, so it is compared
    // as a prefix.
    const QString aviso =
        QStringLiteral("Sua solicitação foi enviada para a superintendência e deverá ser despachada em até 3 dias "
                       "úteis.\n");
    const QList<PedidoDeAnalise> casos = {
        {false, std::nullopt, QStringLiteral("Recibo Para Pagamento"), true, QString(), 0,
         QStringLiteral("RECIBO PARA PAGAMENTO"), aviso},
        {true, QStringLiteral("FAMÍLIA AGUARDA"), QStringLiteral("Enviar Para Análise"), true,
         QStringLiteral("FAMÍLIA AGUARDA"), 1, QStringLiteral("ENVIAR PARA ANÁLISE"), aviso},
        {true,
         QStringLiteral("   "),
         QStringLiteral("Dispensa"),
         false,
         {},
         0,
         {},
         QStringLiteral("O Motivo deve ser informado!")},
        {true,
         std::nullopt,
         QStringLiteral("Dispensa"),
         false,
         {},
         0,
         {},
         QStringLiteral("O Motivo deve ser informado!")},
        {false, std::nullopt, QString(), false, {}, 0, {}, QString()},
    };
    for (const PedidoDeAnalise& caso : casos) {
        SCOPED_TRACE(caso.tipo.toStdString() + " " + caso.mensagem.toStdString());
        // An order accepts one request, so the row of the previous case would make this one fail.
        db().exec(QStringLiteral("DELETE FROM funAnaliseOS"));
        // Empties the recorded messages, so that index 0 below is the first message of this case.
        exq::test::resetDialogs();
        auto* aba = frm->Documentos;
        aba->rgPeriodo->show();
        // A stored request hides the period and the button; both are shown again so that the next
        // case can click.
        aba->btnEnviaAnalise->show();
        aba->rbPrioridade->setChecked(caso.prioridade);
        aba->rgPeriodo->findChild<QRadioButton*>(QStringLiteral("rbTresDias"))->setChecked(!caso.prioridade);
        // The answer is queued before the click because the prompt is answered while the click is
        // still being handled.
        if (caso.prioridade)
            dialogs().inputs.enqueue(caso.motivo);
        AoAbrir<TfrmOpcaoAnalise> opcoes([&](TfrmOpcaoAnalise* o) {
            EXPECT_FALSE(o->rbAnalise->isHidden());
            if (caso.opcao.isEmpty()) {
                o->btnCancelar->click();
                return;
            }
            o->setOpcao(caso.opcao);
            o->btnOk->click();
        });
        // The prompt, the options dialog, the storing and the mail all happen within this click,
        // so the results can be checked on the next line.
        aba->btnEnviaAnalise->click();
        EXPECT_EQ(analises(), caso.grava ? 1 : 0);
        EXPECT_EQ(dialogs().messages().value(0).left(caso.mensagem.size()), caso.mensagem);
        if (!caso.grava) {
            // A refused or cancelled request keeps the button, so the user can try again. isHidden
            // looks at the widget's own flag and, unlike isVisible, does not depend on its tab
            // being the one in front.
            EXPECT_FALSE(aba->btnEnviaAnalise->isHidden());
            continue;
        }
        exq::db::Query q(db(), QStringLiteral("SELECT * FROM funAnaliseOS"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(QStringLiteral("idOS")).toInt(), os_);
        EXPECT_EQ(q.value(QStringLiteral("idStatus")).toInt(), 1);
        EXPECT_EQ(q.value(QStringLiteral("idStatusFinanceiro")).toInt(), 1);
        EXPECT_EQ(q.value(QStringLiteral("idUsuarioSolicita")).toInt(), Local->idUsuario);
        EXPECT_EQ(q.text(QStringLiteral("dsPrioridade")), caso.dsPrioridade);
        EXPECT_EQ(q.value(QStringLiteral("flPrioridade")).toInt(), caso.flPrioridade);
        EXPECT_EQ(q.text(QStringLiteral("TipoSolicitado")), caso.tipo);
        // The first message confirmed the request; the last one reports the mail, sent after it in
        // the same click.
        EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("OS Fora de Atuação: Email Enviada com Sucesso!"));
        EXPECT_EQ(historicoDe(db(), os_).last(), QStringLiteral("SOLICITAÇÃO DE ANÁLISE OS FORA DE ATUAÇÃO."));
        EXPECT_TRUE(aba->btnEnviaAnalise->isHidden());
        EXPECT_TRUE(aba->rgPeriodo->isHidden());
    }
    const QList<QByteArray> recebidas = correio_->messages();
    // Two of the five cases are stored, so two mails arrive: the refused and the cancelled ones
    // send nothing.
    ASSERT_EQ(recebidas.size(), 2);
    EXPECT_TRUE(recebidas.first().contains("Cod. OS: 1 <br />")) << recebidas.first().toStdString();
}

// The queue's inner joins keep the request: its status and financial status exist.
TEST_P(ForaAtuacao, TheRequestJoinsItsStatuses)
{
    ASSERT_TRUE(
        s::RegistraSolicitacaoAnalise(frm->Documentos->ArquivosDaOS(), QString(), false, QStringLiteral("Dispensa")));
    // An inner join drops a request whose status row is missing, so a count of 1 proves that both
    // lookup tables hold the ids the request was stored with.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM funAnaliseOS A JOIN funStatusAnalise S ON S.idStatusAnalise = A.idStatus "
                    "JOIN funStatusFinanceiro F ON F.idStatusFinanceiroOS = A.idStatusFinanceiro"),
              1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM funStatusFinanceiro WHERE idStatusFinanceiroOS IN (1, 3)"), 2);
    // A second request of the same order is refused.
    EXPECT_FALSE(
        s::GravaSolicitacaoAnalise(frm->Documentos->ArquivosDaOS(), QString(), false, QStringLiteral("Dispensa")));
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Erro ao Enviar para Análise!"));
    // The refused second request neither replaced the first nor added a row.
    EXPECT_EQ(analises(), 1);
}

// The intermediary that may not ask for the superintendency's decision sees two options, and the
// dialog wants one of them.
TEST_P(ForaAtuacao, TheIntermediaryWithoutAnalysisSeesTwoOptions)
{
    // Changed in the screen's loaded state and not in the database, so it must be set before the
    // click that builds the options dialog.
    frm->Estado.Ordem.idIntermediador = 1;
    AoAbrir<TfrmOpcaoAnalise> opcoes([&](TfrmOpcaoAnalise* o) {
        EXPECT_TRUE(o->rbAnalise->isHidden());
        // Asking for the hidden option selects nothing, so OK has no choice to work with and is
        // refused while the dialog stays open.
        o->setOpcao(QStringLiteral("Enviar Para Análise"));
        o->btnOk->click();
        EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Selecione uma das Opções!"));
        EXPECT_TRUE(o->isVisible());
        o->setOpcao(QStringLiteral("Dispensa"));
        o->btnOk->click();
    });
    frm->Documentos->btnEnviaAnalise->click();
    // The expectations above live inside the hook; this makes the test fail if the dialog did not
    // open and they were skipped.
    ASSERT_TRUE(opcoes.abriu);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT TipoSolicitado FROM funAnaliseOS")).toString(),
              QStringLiteral("DISPENSA"));
}

// A mail server that is down keeps the request and its history line.
TEST_P(ForaAtuacao, AMailServerThatIsDownKeepsTheRequest)
{
    // A server of its own that goes down: the shared one stays up for the other tests.
    exq::test::SmtpTestServer parado;
    ASSERT_TRUE(parado.failure().isEmpty()) << parado.failure().toStdString();
    // The settings take the server's details while it is still running; stopping it afterwards
    // leaves them pointing at a server that no longer answers.
    ApontaContaPagamentos(ambiente_, parado.server());
    parado.stop();
    AoAbrir<TfrmOpcaoAnalise> opcoes([](TfrmOpcaoAnalise* o) {
        o->setOpcao(QStringLiteral("Dispensa"));
        o->btnOk->click();
    });
    frm->Documentos->btnEnviaAnalise->click();
    // The request and its history line are kept although the mail fails, so a mail error must not
    // roll them back.
    EXPECT_EQ(analises(), 1);
    EXPECT_EQ(historicoDe(db(), os_).last(), QStringLiteral("SOLICITAÇÃO DE ANÁLISE OS FORA DE ATUAÇÃO."));
    // Compared as a prefix because the text after it describes the connection error and can vary.
    EXPECT_TRUE(
        dialogs().lastMessage().startsWith(QStringLiteral("OS Fora de Atuação: Erro na conexão ou autenticação: ")))
        << dialogs().lastMessage().toStdString();
}

// The TEST_P bodies run once the suite is instantiated with its parameters; without this line none
// of them would.
EXQ_INSTANTIATE_DB_TEST(ForaAtuacao);

} // namespace
