// The registries the plan-service catalog opens: service groups with the page that moves
// services between them, accounting accounts, contract print files and the claim-document
// dialog; deletions refused while a service uses the row.
#include "contracts/screens/ufrmAdicionarDocumento.h"
#include "contracts/screens/ufrmCadArquivoImpressao.h"
#include "contracts/screens/ufrmCadContaContabil.h"
#include "contracts/screens/ufrmCadGrupoServico.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/DbError.h"
#include "platform/db/Procedures.h"
#include "tests/contracts/CadServicoFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>

using exq::test::dialogs;

namespace {

// Each test here seeds its own services in the groups the base fixture provides, drives a screen
// by calling its handlers, then checks both what the widgets show and what the tables hold. The
// helpers find list rows by their text, so service names must differ within a test.
class CadastrosDoServico : public exq::test::CadServicoFixture {
protected:
    // The texts come back in row order, so comparing them with a QStringList checks the order as
    // well as the content. With soMarcados, rows that are not fully checked are left out.
    static QStringList itens(const QListWidget* lista, bool soMarcados = false)
    {
        QStringList textos;
        for (int i = 0; i < lista->count(); ++i)
            if (!soMarcados || lista->item(i)->checkState() == Qt::Checked)
                textos << lista->item(i)->text();
        return textos;
    }
    // A text that is not in the list changes nothing and raises no error, so a misspelt name shows
    // up only in a later expectation.
    static void marca(QListWidget* lista, const QString& texto, bool marcado)
    {
        for (int i = 0; i < lista->count(); ++i)
            if (lista->item(i)->text() == texto)
                lista->item(i)->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
    }
    // The group is read from the table, not from the screen, so it tells what was really saved.
    int grupoDe(int servico)
    {
        return conta(QStringLiteral("SELECT idGrupoServico FROM cntServico WHERE idServico = :s"), {{":s", servico}});
    }
};

// B1 starts in the other group, so it must be absent from the first list and appear only once
// every service is shown.
TEST_P(CadastrosDoServico, ServicesOfTheGroupMoveWhenTickedAndSaved)
{
    const int a1 = servico(QStringLiteral("A1"), grupoA_);
    const int a2 = servico(QStringLiteral("A2"), grupoA_);
    const int b1 = servico(QStringLiteral("B1"), grupoB_);
    TfrmCadGrupoServico tela;
    tela.show();
    // An assertion, not an expectation, because everything below works on the row selected here:
    // on another group the later checks would mean nothing.
    ASSERT_TRUE(posiciona(&tela, QStringLiteral("idGrupoServico"), grupoA_));
    tela.dbgDblClick();
    tela.pgcDados->setCurrentWidget(tela.tbsServicosDoGrupo);
    EXPECT_EQ(tela.GrupoEscolhido, grupoA_);
    EXPECT_EQ(itens(tela.lstGrupos), (QStringList{QStringLiteral("GRUPO A"), QStringLiteral("GRUPO B")}));
    EXPECT_EQ(itens(tela.lstServicos), (QStringList{QStringLiteral("A1"), QStringLiteral("A2")}));
    EXPECT_EQ(itens(tela.lstServicos, true), (QStringList{QStringLiteral("A1"), QStringLiteral("A2")}));

    // Unticking every service changes nothing: a service leaves a group only for another.
    tela.chkMarcarTodos->click();
    // Two clicks are needed: the first turns the box on, the second turns it off and clears the
    // tick of every row.
    tela.chkMarcarTodos->click();
    EXPECT_EQ(itens(tela.lstServicos, true), QStringList());
    tela.btnGravarClick();
    EXPECT_EQ(grupoDe(a1), grupoA_);
    EXPECT_EQ(grupoDe(a2), grupoA_);

    // With every service shown, ticking one of another group moves it here.
    tela.chkExibirTodos->click();
    // The ticks follow the saved groups: A1 and A2 are ticked again although they were cleared a
    // moment ago, and B1 arrives unticked because it still belongs to group B.
    EXPECT_EQ(itens(tela.lstServicos), (QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("B1")}));
    EXPECT_EQ(itens(tela.lstServicos, true), (QStringList{QStringLiteral("A1"), QStringLiteral("A2")}));
    marca(tela.lstServicos, QStringLiteral("B1"), true);
    tela.btnGravarClick();
    EXPECT_EQ(grupoDe(b1), grupoA_);

    // Clicking a group unticks both boxes and shows its services.
    tela.lstGrupos->setCurrentRow(1);
    // Row 1 is GRUPO B in the order checked above. Its handler is called directly after the row is
    // selected, as a click would do.
    tela.lstGruposClick();
    EXPECT_FALSE(tela.chkExibirTodos->isChecked());
    EXPECT_EQ(tela.GrupoEscolhido, grupoB_);
    // Group B is empty now, since its only service, B1, was moved to group A by the save above.
    EXPECT_EQ(itens(tela.lstServicos), QStringList());
}

// Covers the all-or-nothing rule of the save: two services are sent from group A to group B, and
// the failure of one must undo the other.
TEST_P(CadastrosDoServico, AFailedMoveMovesNone)
{
    const int a1 = servico(QStringLiteral("A1"), grupoA_);
    const int a2 = servico(QStringLiteral("A2"), grupoA_);
    TfrmCadGrupoServico tela;
    tela.show();
    ASSERT_TRUE(posiciona(&tela, QStringLiteral("idGrupoServico"), grupoB_));
    tela.dbgDblClick();
    tela.pgcDados->setCurrentWidget(tela.tbsServicosDoGrupo);
    // Both services belong to group A, so the page of group B lists them only with this box
    // ticked.
    tela.chkExibirTodos->click();
    marca(tela.lstServicos, QStringLiteral("A1"), true);
    marca(tela.lstServicos, QStringLiteral("A2"), true);
    // The second one is gone before the save: its move fails, and the first stays too.
    db().exec(QStringLiteral("DELETE FROM cntServico WHERE idServico = :s"), {{":s", a2}});
    EXPECT_THROW(tela.btnGravarClick(), exq::db::DbError);
    // Only A1 can be checked, as the row of A2 no longer exists. Finding it in group A shows that
    // no half of the save was kept.
    EXPECT_EQ(grupoDe(a1), grupoA_);
}

TEST_P(CadastrosDoServico, GroupsAccountsAndPrintFilesInUseAreNotDeleted)
{
    const int s = servico(QStringLiteral("S"), grupoA_);
    // The service already names its group; this ties it to the print file as well, so that the
    // delete in the third block has a reason to be refused.
    db().exec(QStringLiteral("UPDATE cntServico SET idArquivoImpressao = :a WHERE idServico = :s"),
              {{":a", arquivo_}, {":s", s}});
    {
        TfrmCadGrupoServico tela;
        tela.show();
        ASSERT_TRUE(posiciona(&tela, QStringLiteral("idGrupoServico"), grupoA_));
        // The answer is queued before the click because the confirmation is asked, and answered,
        // within the call.
        dialogs().answers.enqueue(mrYes);
        tela.tbtExcluiClick();
        EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Tentativa de Excluir falhou!"));
    }
    {
        TfrmCadContaContabil tela;
        tela.show();
        ASSERT_TRUE(posiciona(&tela, QStringLiteral("idConta"), conta_));
        // All three blocks expect the same text, so the recorded dialogs are cleared first;
        // otherwise the message of the block before could satisfy this check.
        exq::test::resetDialogs();
        dialogs().answers.enqueue(mrYes);
        tela.tbtExcluiClick();
        EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Tentativa de Excluir falhou!"));
    }
    {
        TfrmCadArquivoImpressao tela;
        tela.show();
        exq::test::resetDialogs();
        dialogs().answers.enqueue(mrYes);
        tela.tbtExcluiClick();
        EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Tentativa de Excluir falhou!"));
    }
    // The message alone would not prove that the rows survived. The counts do: groups A and B, one
    // account and one print file.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM cntGrupoServico")), 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM finContaContabil")), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM cntArquivoImpressao")), 1);
    // A service that a coverage of the registries names stays too.
    const int cobertura =
        insere(QStringLiteral("INSERT INTO funCoberturaPlano (nmCobertura) VALUES ('VIDA') RETURNING idCobertura"));
    db().exec(QStringLiteral("INSERT INTO funServicoCobertura (idCobertura, idServico) VALUES (:c, :s)"),
              {{":c", cobertura}, {":s", s}});
    // The procedure is run directly, without a screen, and reports the refusal as a return value
    // of -1 instead of throwing.
    exq::db::StoredProc sp(db(), QStringLiteral("SPDcntServico"));
    sp.setParam(QStringLiteral("@idServico"), s);
    sp.ExecProc();
    EXPECT_EQ(sp.Retorno(), -1);
}

TEST_P(CadastrosDoServico, AccountsAndPrintFilesAreSavedAsTyped)
{
    {
        TfrmCadContaContabil tela;
        tela.show();
        tela.tbtIncluiClick();
        tela.edtCdConta->setText(QStringLiteral("4.2.07"));
        tela.edtDsConta->setText(QStringLiteral("Taxas"));
        tela.tbtGravaClick();
        // Asking for the typed texts and ChaveID together proves that, after saving, the screen
        // holds the key of the very row it inserted.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM finContaContabil WHERE cdConta = '4.2.07' AND "
                                       "dsConta = 'Taxas' AND idConta = :id"),
                        {{":id", tela.ChaveID}}),
                  1);
    }
    TfrmCadArquivoImpressao tela;
    tela.show();
    tela.tbtIncluiClick();
    // A file picked in another folder is kept by its bare name.
    dialogs().paths.enqueue(QStringLiteral("/modelos/contratos/Contrato Ouro.fr3"));
    tela.btnArquivoClick();
    EXPECT_EQ(tela.edtNmArquivoImpressao->text(), QStringLiteral("Contrato Ouro.fr3"));
    tela.tbtGravaClick();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM cntArquivoImpressao WHERE nmArquivoImpressao = "
                                   "'Contrato Ouro.fr3' AND idArquivoImpressao = :id"),
                    {{":id", tela.ChaveID}}),
              1);
}

// Three saves are made from one open dialog: the first with its initial choices, the next two with
// RG, the beneficiary and the second kind.
TEST_P(CadastrosDoServico, ClaimDocumentsKeepWhatWasChosenEachTime)
{
    const int s = servico(QStringLiteral("SEGURO"), grupoA_);
    const int rg = insere(QStringLiteral("INSERT INTO tbgDocumento (nmDocumento) VALUES ('RG') RETURNING idDocumento"));
    const int certidao = insere(
        QStringLiteral("INSERT INTO tbgDocumento (nmDocumento) VALUES (' Certidão de Óbito ') RETURNING idDocumento"));
    TfrmAdicionarDocumento d;
    d.idServico = s;
    d.show();
    ASSERT_EQ(d.cmbDocumento->count(), 2);
    // The name was stored with spaces around it and after RG, yet it is shown trimmed and comes
    // first, so the list does not follow the order of insertion.
    EXPECT_EQ(d.cmbDocumento->itemText(0), QStringLiteral("Certidão de Óbito"));
    EXPECT_TRUE(d.rbAssegurado->isChecked());
    EXPECT_EQ(d.cmbTipoOS->currentText(), QStringLiteral("Morte Acidental"));
    d.btnOKClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Documento Associado."));
    // RG is chosen by its key, which keeps this step independent of its position in the list.
    d.cmbDocumento->setChave(rg);
    d.rbBeneficiario->setChecked(true);
    d.cmbTipoOS->setCurrentIndex(1);
    d.btnOKClick();
    d.btnOKClick(); // the same document twice is kept
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM cntServicoDocumento WHERE idServico = :s AND idDocumento = :d "
                                   "AND flAssegurado = 1 AND flNatural = 0"),
                    {{":s", s}, {":d", certidao}}),
              1);
    // Choosing the beneficiary turns flAssegurado from 1 to 0, and index 1 of the kind turns
    // flNatural from 0 to 1. The count is 2 because OK was pressed twice.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM cntServicoDocumento WHERE idServico = :s AND idDocumento = :d "
                                   "AND flAssegurado = 0 AND flNatural = 1"),
                    {{":s", s}, {":d", rg}}),
              2);
    // The dialog stays open after each OK, which is what lets several documents be added in a row.
    EXPECT_TRUE(d.isVisible());
}

// Tests written with TEST_P run only once their suite is instantiated, so this line must stay for
// the suite to run.
EXQ_INSTANTIATE_DB_TEST(CadastrosDoServico);

} // namespace
