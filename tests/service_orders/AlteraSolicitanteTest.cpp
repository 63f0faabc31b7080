// A new applicant of a stored order and the update of the applicant's phone and address:
// the dialogs' checks, what they store, and what the order screen copies back and notes.
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "service_orders/screens/dialogos/ufrmAlteraSolicitanteOS.h"
#include "service_orders/screens/dialogos/ufrmAtualizaDadosSolicitante.h"
#include "service_orders/screens/ordem/AbaHistoricoCobranca.h"
#include "service_orders/screens/ordem/AbaSolicitante.h"
#include "service_orders/screens/ordem/CascataEndereco.h"
#include "tests/registries/AoAbrir.h"
#include "tests/service_orders/CadOSFixture.h"
#include "tests/support/Usuarios.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

using exq::test::dialogs;

namespace {

// Adds two possible new applicants, a person and a company, to the data of the base fixture. The
// order, its present applicant, the mother, the kinship and the two addresses come from the base.
// SetUp leaves the screen closed, so each test calls abre() and mostra(os_) itself and can still
// change rows or rights before that.
class AlteraSolicitante : public CargaDaOS {
protected:
    void SetUp() override
    {
        CargaDaOS::SetUp();
        // A skip raised in the base SetUp ends just that function, so it has to be asked for here.
        // Without the return the inserts below would run on a setup the base gave up.
        if (IsSkipped())
            return;
        auto r = linhas();
        novo_ = r.pessoa(QStringLiteral("PEDRO NOVO"));
        // The false makes this one a company, and the update below relies on its row in
        // tbgPessoaJuridica. The legal name is given as "S/A" while the person's name says "SA",
        // so a test can tell which of the two the screen shows.
        empresa_ = r.pessoa(QStringLiteral("SEGURADORA SA"), false);
        db().exec(QStringLiteral("UPDATE tbgPessoaJuridica SET nmRazaoSocial = 'SEGURADORA S/A', cdCNPJ = "
                                 "'11222333000181' WHERE idPessoa = :p"),
                  {{":p", empresa_}});
    }
    // Runs "Alterar Solicitante da OS" with `acao` on its dialog; false when none opened.
    bool altera(std::function<void(TfrmAlterarSolicitanteOS*)> acao)
    {
        // The watcher has to exist before the action is triggered: the dialog is modal, so
        // trigger() comes back after it has closed and `acao` must run while it is open. For the
        // same reason `acao` has to end with the dialog closed, by a successful store or by
        // setModalResult.
        AoAbrir<TfrmAlterarSolicitanteOS> dialogo(std::move(acao));
        frm->mnuOpcoes->findChild<QAction*>(QStringLiteral("AlterarSolicitantedaOS1"))->trigger();
        return dialogo.abriu;
    }
    QVariant daOS(const char* coluna)
    {
        // Reads the stored row and not the screen, so a value that was copied back but never
        // written is noticed. A column name cannot be bound as a parameter and is put into the SQL
        // text, so callers pass literals.
        return db().scalar(QStringLiteral("SELECT %1 FROM funOS WHERE idOS = :id").arg(QLatin1String(coluna)),
                           {{":id", os_}});
    }
    int novo_ = 0, empresa_ = 0;
};

// Each check in its order: the dialog says what is missing and stores only when all pass.
TEST_P(AlteraSolicitante, ChecksInOrderThenStoresCopiesBackAndNotes)
{
    abre();
    mostra(os_);
    QStringList mensagens;
    // One press of "Alterar" with what is filled in so far. The recorded dialogs are cleared
    // first, so the first one afterwards belongs to this press; a press that shows nothing adds an
    // empty string, which keeps the later entries in step with the expected list.
    const auto tenta = [&mensagens](TfrmAlterarSolicitanteOS* d) {
        exq::test::resetDialogs();
        d->btnAlterar->click();
        mensagens << (dialogs().shown.isEmpty() ? QString() : dialogs().shown.first().text);
    };
    // Between two presses a single missing value is supplied, so each message proves that the
    // check before it now passes. The eleven presses give the eleven entries of `esperado`.
    ASSERT_TRUE(altera([&](TfrmAlterarSolicitanteOS* d) {
        tenta(d);
        d->idSolicitante = novo_;
        tenta(d);
        d->idMaeSolicitante = mae_;
        tenta(d);
        // The first number has a wrong last check digit: 529982247 gives 2 and 5, so 25 is right
        // and 24 is not. Eleven zeros satisfy the check digit sums and need a refusal of their
        // own. The third number is valid, so its press already asks for the RG.
        for (const char* cpf : {"52998224724", "00000000000", "52998224725"}) {
            d->edtCPFSolicitante->setValor(QString::fromLatin1(cpf));
            tenta(d);
        }
        d->edtRGSolicitante->setText(QStringLiteral("7654321"));
        tenta(d);
        d->edtTelefone->setText(QStringLiteral("(21) 2222-1111"));
        tenta(d);
        // PosicionaLogradouro selects the street and its result fills the CEP field. The press
        // that follows asks for the number, which shows that the street was accepted.
        d->EdtCEPSolicitante->setValor(d->endereco->PosicionaLogradouro(velorio_.idLogradouro));
        tenta(d);
        d->EdtNnEndereco->setText(QStringLiteral("77"));
        tenta(d);
        d->EdtDsComplemento->setText(QStringLiteral("CASA"));
        // The kinship is set together with the complement, with no press between them, so the list
        // of messages says nothing about whether it is required. Its column is checked further
        // down.
        d->cmbParentesco->setChave(parentesco_);
        tenta(d);
    }));
    // The CPF message stands three times: for the empty field, for the wrong check digit and for
    // the zeros. Comparing the whole list fixes the order of the checks as well as their texts.
    const QStringList esperado = {
        QStringLiteral("O Campo 'Nome do Solicitante' é obrigatório!"),
        QStringLiteral("O Campo 'Nome da Mãe do Solicitante' é obrigatório!"),
        QStringLiteral("O CPF do Solicitante é Obrigatório E/OU foi Informado Errado!"),
        QStringLiteral("O CPF do Solicitante é Obrigatório E/OU foi Informado Errado!"),
        QStringLiteral("O CPF do Solicitante é Obrigatório E/OU foi Informado Errado!"),
        QStringLiteral("O RG  do Solicitante é Obrigatório!"),
        QStringLiteral("O Telefone do Solicitante é Obrigatório!"),
        QStringLiteral("ERRO: É obrigatório a escolha do Logradouro do endereço do solicitante."),
        QStringLiteral("ERRO: É obrigatório o número Logradouro do endereço do solicitante."),
        QStringLiteral("ERRO: É obrigatório o Complemento Logradouro do endereço do solicitante."),
        QStringLiteral("Solicitante Alterado com Sucesso"),
    };
    EXPECT_EQ(mensagens, esperado);
    EXPECT_EQ(daOS("idPessoaSolicitante").toInt(), novo_);
    EXPECT_EQ(daOS("idMaeSolicitante").toInt(), mae_);
    EXPECT_EQ(daOS("idParentescoSolicitante").toInt(), parentesco_);
    EXPECT_EQ(daOS("cdCPFSolicitante").toString(), QStringLiteral("52998224725"));
    EXPECT_EQ(daOS("cdRGSolicitante").toString(), QStringLiteral("7654321"));
    EXPECT_EQ(daOS("idLogradouroSolicitante").toInt(), velorio_.idLogradouro);
    EXPECT_EQ(daOS("nnEnderecoSolicitante").toString(), QStringLiteral("77"));
    // Copied back into the screen, noted once, the list on the order.
    EXPECT_EQ(frm->Estado.Solicitante.idSolicitante, novo_);
    EXPECT_EQ(frm->Solicitante->edtNmSolicitante->text(), QStringLiteral("PEDRO NOVO"));
    EXPECT_EQ(frm->Estado.Solicitante.idLogradouroSolicitante, velorio_.idLogradouro);
    EXPECT_EQ(frm->Solicitante->EdtNnEndereco->text(), QStringLiteral("77"));
    EXPECT_EQ(frm->Solicitante->EdtDsComplemento->text(), QStringLiteral("CASA"));
    EXPECT_EQ(historicoDe(db(), os_), QStringList{QStringLiteral("ALTERADO SOLICITANTE DA OS")});
    EXPECT_EQ(frm->QRY->FieldByName(QStringLiteral("idOS")).toInt(), os_);
}

TEST_P(AlteraSolicitante, ACompanySendsNoMotherNorDocuments)
{
    abre();
    mostra(os_);
    ASSERT_TRUE(altera([&](TfrmAlterarSolicitanteOS* d) {
        // The mother and a valid CPF are filled in before the page changes, so there is something
        // that could wrongly be stored. The columns must still end up null: the page in front at
        // the press decides what is sent, not what the fields of the other page hold.
        d->idMaeSolicitante = mae_;
        d->edtCPFSolicitante->setValor(QStringLiteral("52998224725"));
        d->PgcPessoa->setCurrentWidget(d->TbsPessoaJuridica);
        d->idSolicitante = empresa_;
        d->endereco->PosicionaLogradouro(casa_.idLogradouro);
        // No phone, RG or kinship is entered, and the order is stored all the same. For a company
        // the street, number and complement are enough besides the company itself.
        d->EdtNnEndereco->setText(QStringLiteral("1"));
        d->EdtDsComplemento->setText(QStringLiteral("SALA"));
        d->btnAlterar->click();
    }));
    EXPECT_EQ(daOS("idPessoaSolicitante").toInt(), empresa_);
    EXPECT_TRUE(daOS("idMaeSolicitante").isNull());
    EXPECT_TRUE(daOS("idParentescoSolicitante").isNull());
    EXPECT_TRUE(daOS("cdCPFSolicitante").isNull());
    EXPECT_FALSE(frm->Estado.Solicitante.flPessoaFisica);
    EXPECT_EQ(frm->Solicitante->EdtRazaoSocial->text(), QStringLiteral("SEGURADORA S/A"));
    // Page 1 of the order screen is the company's and page 0 the person's; copying back a company
    // has to swap them.
    EXPECT_TRUE(frm->Solicitante->PgcPessoa->isTabVisible(1));
    EXPECT_FALSE(frm->Solicitante->PgcPessoa->isTabVisible(0));
}

// A dead person is refused and nothing of the choice stays; the lookup is a real one.
TEST_P(AlteraSolicitante, ADeadPersonLeavesKeyAndFieldsUnchanged)
{
    abre();
    mostra(os_);
    // The start value is no possible result of the choice, so a callback that never reached the
    // reading cannot pass for an unchanged key.
    int chave = -1;
    QString nome;
    ASSERT_TRUE(altera([&](TfrmAlterarSolicitanteOS* d) {
        // A living person is chosen first. Otherwise the refused choice would have nothing to
        // overwrite, and a dialog that cleared its fields would look the same as one that kept
        // them.
        EXPECT_TRUE(EscolhePessoa(novo_, [d] { d->btnSolicitanteClick(); }));
        EXPECT_TRUE(EscolhePessoa(falecido_, [d] { d->btnSolicitanteClick(); }));
        // Key and name are copied out while the dialog is open, since `d` is not to be used once
        // altera() has returned.
        chave = d->idSolicitante;
        nome = d->edtNmSolicitante->text();
        d->setModalResult(mrCancel);
    }));
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Esta pessoa já está falecida."));
    EXPECT_EQ(chave, novo_);
    EXPECT_EQ(nome, QStringLiteral("PEDRO NOVO"));
    EXPECT_EQ(daOS("idPessoaSolicitante").toInt(), solicitante_) << "Cancel stores nothing";
    EXPECT_TRUE(historicoDe(db(), os_).isEmpty());
}

// Choosing an applicant tells of the open invoices of the person's orders, a line per order in
// one message: neither paid nor deleted ones count.
TEST_P(AlteraSolicitante, ChoosingTheApplicantTellsItsOpenInvoices)
{
    // Stores one invoice and ties it to an order through funFaturaOS. An unpaid one gets an empty
    // QVariant, which is stored as a null dtPago.
    const auto fatura = [this](int os, bool paga, bool excluida) {
        const int f = db().scalar(QStringLiteral("INSERT INTO cntFatura (idTipoFatura, vlFatura, dtPago, flExcluida) "
                                                 "VALUES (4, 500, :pago, :ex) RETURNING idFatura"),
                                  {{":pago", paga ? QVariant(QDateTime(QDate(2024, 6, 1), QTime(9, 0))) : QVariant()},
                                   {":ex", excluida ? 1 : 0}})
                          .toInt();
        db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS) VALUES (:f, :os)"),
                  {{":f", f}, {":os", os}});
    };
    // Four invoices on the first order, of which the paid and the deleted one drop out: 2 remain.
    // The order 400 of the same applicant adds 1, so the message must carry both counts.
    fatura(os_, false, false);
    fatura(os_, false, false);
    fatura(os_, true, false);
    fatura(os_, false, true);
    // The second order belongs to the same person but is not the one on the screen. It proves that
    // the search goes by applicant and not by the order shown.
    const int outra = linhas().ordem({400, QDateTime(QDate(2024, 7, 1), QTime(8, 0)), solicitante_});
    fatura(outra, false, false);
    abre();
    mostra(os_);
    ASSERT_TRUE(altera([&](TfrmAlterarSolicitanteOS* d) {
        // Leaves just what the choice itself shows, so the whole list of messages can be compared
        // below.
        exq::test::resetDialogs();
        EXPECT_TRUE(EscolhePessoa(solicitante_, [d] { d->btnSolicitanteClick(); }));
        d->setModalResult(mrCancel);
    }));
    // The two literals join into one string, so this expects a single message with a CRLF after
    // each order, the last one included.
    EXPECT_EQ(dialogs().messages(),
              QStringList({QStringLiteral("O Solicitante possui 2 Faturas Abertas da OS 321\r\n"
                                          "O Solicitante possui 1 Faturas Abertas da OS 400\r\n")}));
}

TEST_P(AlteraSolicitante, RefusedWithoutTheRightAndForExecutedOrConcludedOrders)
{
    for (int status : {2, 3}) {
        SCOPED_TRACE(status);
        db().exec(QStringLiteral("UPDATE funOS SET idStatusOS = :s WHERE idOS = :id"), {{":s", status}, {":id", os_}});
        // The old screen is destroyed and a new one opened after each change of status, so that
        // the test does not depend on a screen loaded with the former value.
        frm.reset();
        abre();
        mostra(os_);
        exq::test::resetDialogs();
        // The dialog is expected not to open. The callback still cancels it, because a dialog that
        // did open would otherwise wait for ever and hang the run instead of failing it.
        EXPECT_FALSE(altera([](TfrmAlterarSolicitanteOS* d) { d->setModalResult(mrCancel); }));
        EXPECT_EQ(dialogs().lastMessage(),
                  QStringLiteral("Não é possível alterar o Solicitante da OS quando esta estiver com o status definido "
                                 "como 'EXECUTADA' ou 'CONCLUÍDA'."));
    }
    // Back to a status that allows the change, so that the denied right is the one reason left for
    // a refusal.
    db().exec(QStringLiteral("UPDATE funOS SET idStatusOS = 1 WHERE idOS = :id"), {{":id", os_}});
    exq::test::NegaOperacoes(db(), {exq::service_orders::AbaSolicitante::kDireitoAlterarSolicitante});
    frm.reset();
    abre();
    mostra(os_);
    exq::test::resetDialogs();
    // The rights pass disabled the item; its handler refuses by itself too.
    AoAbrir<TfrmAlterarSolicitanteOS> dialogo([](TfrmAlterarSolicitanteOS* d) { d->setModalResult(mrCancel); });
    // Called directly because trigger() does nothing on a disabled QAction. altera() would then
    // report that no dialog opened without the handler's own check having run.
    frm->Solicitante->AlterarSolicitantedaOS1Click();
    EXPECT_FALSE(dialogo.abriu);
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Usuário Sem Permissão para Alterar Solicitante da OS."));
}

TEST_P(AlteraSolicitante, AFailedWriteKeepsTheDialogOpen)
{
    abre();
    mostra(os_);
    bool aberto = false;
    ASSERT_TRUE(altera([&](TfrmAlterarSolicitanteOS* d) {
        // The order is gone meanwhile.
        db().exec(QStringLiteral("DELETE FROM funOS WHERE idOS = :id"), {{":id", os_}});
        // The dialog is filled as in the company test, so the input passes the checks and the
        // failure can come from nothing but the store, whose order has just been deleted.
        d->PgcPessoa->setCurrentWidget(d->TbsPessoaJuridica);
        d->idSolicitante = empresa_;
        d->endereco->PosicionaLogradouro(casa_.idLogradouro);
        d->EdtNnEndereco->setText(QStringLiteral("1"));
        d->EdtDsComplemento->setText(QStringLiteral("SALA"));
        d->btnAlterar->click();
        // Has to be read before the cancel below, which closes the dialog whatever the store did.
        aberto = d->isVisible();
        d->setModalResult(mrCancel);
    }));
    EXPECT_TRUE(aberto);
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Erro Ao Alterar o Solicitante!"));
    // The screen takes over the new applicant after a successful store alone; here it keeps the
    // former one.
    EXPECT_EQ(frm->Estado.Solicitante.idSolicitante, solicitante_);
}

// A fixture with TEST_P cases runs through its own instantiation. The class derived below inherits
// the helpers but not these tests, and has an instantiation of its own.
EXQ_INSTANTIATE_DB_TEST(AlteraSolicitante);

// --- "Atualizar Dados Solicitante" ---

class DadosDoSolicitante : public AlteraSolicitante {
protected:
    bool atualiza(std::function<void(TfrmAtualizaDadosSolicitante*)> acao)
    {
        AoAbrir<TfrmAtualizaDadosSolicitante> dialogo(std::move(acao));
        // A click on a disabled button does nothing, so the button is enabled by hand. This lets
        // the tests reach its handler whatever the screen decided about the button, which the test
        // of the denied right depends on.
        frm->HistoricoCobranca->btnDadosSolicitante->setEnabled(true);
        frm->HistoricoCobranca->btnDadosSolicitante->click();
        return dialogo.abriu;
    }
    QString telefone()
    {
        // The phone belongs to the person's row in tbgPessoa, while the address read through
        // daOS() belongs to the order. One update from this dialog can therefore touch two tables.
        return db()
            .scalar(QStringLiteral("SELECT cdTelefones FROM tbgPessoa WHERE idPessoa = :p"), {{":p", solicitante_}})
            .toString();
    }
};

TEST_P(DadosDoSolicitante, ThePhoneAloneLeavesTheAddress)
{
    abre();
    mostra(os_);
    QString cep;
    ASSERT_TRUE(atualiza([&](TfrmAtualizaDadosSolicitante* d) {
        // Noted before anything is changed, to show that the dialog opens with the order's present
        // address.
        cep = d->EdtCEPSolicitante->Texto();
        EXPECT_EQ(d->edtTelefone->text(), QStringLiteral("(11) 3333-4444"));
        EXPECT_FALSE(d->edtTelefone->isEnabled());
        // The phone field stays locked until its box is ticked. The address box is left alone
        // throughout, so street and number must come out as they were.
        d->chkContatos->setChecked(true);
        EXPECT_TRUE(d->edtTelefone->isEnabled());
        d->edtTelefone->setText(QStringLiteral("(11) 98888-7777"));
        d->btnAtualizar->click();
    }));
    EXPECT_EQ(cep, QStringLiteral("01002-000"));
    EXPECT_EQ(telefone(), QStringLiteral("(11) 98888-7777"));
    EXPECT_EQ(daOS("idLogradouroSolicitante").toInt(), casa_.idLogradouro);
    EXPECT_EQ(frm->Solicitante->edtTelefone->text(), QStringLiteral("(11) 98888-7777"));
    EXPECT_EQ(frm->Estado.Solicitante.idLogradouroSolicitante, casa_.idLogradouro);
    EXPECT_EQ(frm->Solicitante->EdtNnEndereco->text(), QStringLiteral("100"));
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Dados Atualizados com Sucesso!"));
    EXPECT_EQ(historicoDe(db(), os_), QStringList{QStringLiteral("ALTERADO DADOS DO SOLICITANTE.")});
}

TEST_P(DadosDoSolicitante, ANewStreetIsRequiredAndABlankComplementIsStoredNull)
{
    abre();
    mostra(os_);
    QStringList recusas;
    ASSERT_TRUE(atualiza([&](TfrmAtualizaDadosSolicitante* d) {
        // With neither box ticked there is nothing to store, and the dialog says so and stays open
        // for the next steps.
        d->btnAtualizar->click();
        recusas << dialogs().lastMessage();
        d->chkEndereco->setChecked(true);
        // A number without a newly chosen street is refused, although the dialog opened with the
        // present address filled in.
        d->EdtNnEndereco->setText(QStringLiteral("200"));
        d->btnAtualizar->click();
        recusas << dialogs().lastMessage();
        d->endereco->PosicionaLogradouro(velorio_.idLogradouro);
        // Runs the combo's click handler in turn after the street was selected from code, as a
        // user's choice would do.
        d->cbbLogradouroClick();
        // Unlike the dialog for a new applicant, this one accepts an empty complement. It must
        // reach the column as null and not as an empty string, which isNull() below tells apart.
        d->EdtDsComplemento->clear();
        d->btnAtualizar->click();
    }));
    EXPECT_EQ(
        recusas,
        QStringList({QStringLiteral("Não Foi feito Nenhuma Alteração de Dados, clique em Cancelar se deseja Sair!"),
                     QStringLiteral("informe o Endereço de Contato do Solicitante!")}));
    EXPECT_EQ(daOS("idLogradouroSolicitante").toInt(), velorio_.idLogradouro);
    EXPECT_EQ(daOS("nnEnderecoSolicitante").toString(), QStringLiteral("200"));
    EXPECT_TRUE(daOS("dsComplementoEndereco").isNull());
    // The contacts box was never ticked, so the phone of the person is untouched.
    EXPECT_EQ(telefone(), QStringLiteral("(11) 3333-4444"));
    EXPECT_EQ(frm->Estado.Solicitante.idLogradouroSolicitante, velorio_.idLogradouro);
    EXPECT_EQ(frm->Solicitante->EdtCEPSolicitante->Texto(), QStringLiteral("30130-150"));
}

// Phone and address are written together or not at all; the dialog stays open.
TEST_P(DadosDoSolicitante, AFailingWriteLeavesBothParts)
{
    abre();
    mostra(os_);
    bool aberto = false;
    ASSERT_TRUE(atualiza([&](TfrmAtualizaDadosSolicitante* d) {
        d->chkContatos->setChecked(true);
        d->edtTelefone->setText(QStringLiteral("(11) 98888-7777"));
        d->chkEndereco->setChecked(true);
        d->endereco->PosicionaLogradouro(velorio_.idLogradouro);
        d->cbbLogradouroClick();
        // With the order gone the address has no row to go to, but the person's row is still there
        // and could take the phone. The old number found afterwards therefore shows that the phone
        // was not kept on its own.
        db().exec(QStringLiteral("DELETE FROM funOS WHERE idOS = :id"), {{":id", os_}});
        d->btnAtualizar->click();
        aberto = d->isVisible();
        d->setModalResult(mrCancel);
    }));
    EXPECT_TRUE(aberto);
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Erro ao Alterar os Dados!"));
    EXPECT_EQ(telefone(), QStringLiteral("(11) 3333-4444"));
    EXPECT_EQ(frm->Solicitante->edtTelefone->text(), QStringLiteral("(11) 3333-4444"));
}

// The history line that cannot be written is told; what the user changed stays.
TEST_P(DadosDoSolicitante, AFailingHistoryLineIsShownAndTheUpdateStands)
{
    abre();
    mostra(os_);
    // Makes the history insert fail with a database error while the tables of phone and address
    // stay whole.
    db().exec(QStringLiteral("DROP TABLE funHistoricoOS"));
    ASSERT_TRUE(atualiza([](TfrmAtualizaDadosSolicitante* d) {
        d->chkContatos->setChecked(true);
        d->edtTelefone->setText(QStringLiteral("(11) 98888-7777"));
        d->btnAtualizar->click();
    }));
    EXPECT_EQ(telefone(), QStringLiteral("(11) 98888-7777"));
    EXPECT_EQ(frm->Solicitante->edtTelefone->text(), QStringLiteral("(11) 98888-7777"));
    // Just the start of the text is compared, since what follows the colon depends on the error.
    EXPECT_TRUE(
        dialogs().lastMessage().startsWith(QStringLiteral("Aconteceu um erro ao tentar Gerar o Histórico na OS: ")));
}

TEST_P(DadosDoSolicitante, TheButtonTestsItsRightAgain)
{
    // The right is taken away before the screen opens. atualiza() then enables the button
    // regardless, so the refusal has to come from the click handler.
    exq::test::NegaOperacoes(db(), {exq::service_orders::AbaSolicitante::kDireitoDadosSolicitante});
    abre();
    mostra(os_);
    EXPECT_FALSE(atualiza([](TfrmAtualizaDadosSolicitante* d) { d->setModalResult(mrCancel); }));
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Sem permissão para Atualizar Dados Solicitante nesta janela!"));
}

EXQ_INSTANTIATE_DB_TEST(DadosDoSolicitante);

} // namespace
