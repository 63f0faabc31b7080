// "Cadastro de Contingência": insert, change and delete through the procedures under the
// toolbar's rights, the procedures' refusals, and the search by branch.
#include "tests/supervision/ContingenciaFixture.h"

using exq::test::dialogs;

namespace {

// An empty subclass, there to give these tests a suite name of their own, which the TEST_P bodies
// and the instantiation at the end both use. The open session, the two branches and helpers such
// as cadastra, filial and abre come with the included fixture.
class CadContingencia : public ContingenciaTest {};

} // namespace

// The registry through its toolbar: insert, change and delete with the codes the first set-up
// gives; the e-mail addresses are kept as typed and shown trimmed; an alert above the capacity
// is kept.
TEST_P(CadContingencia, RegistryInsertsChangesAndDeletes)
{
    // The codes are checked before the screen is touched, since a button without its code answers
    // with a refusal; a missing one would otherwise show up later as a puzzling wrong value. A
    // failure prints the code concerned.
    for (qint64 codigo : {106291000LL, TfrmCadContingencia::kDireitoInclui, TfrmCadContingencia::kDireitoAltera,
                          TfrmCadContingencia::kDireitoExclui})
        EXPECT_TRUE(Local->TemDireito(codigo)) << codigo;
    auto* tela = abre<TfrmCadContingencia>();
    ASSERT_NE(tela, nullptr);
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Cadastro de Contingência"));
    const QStringList filiais = combo(tela->cmbFilial);
    EXPECT_EQ(filiais.value(0), QStringLiteral("-- ESCOLHA UMA FILIAL --"));
    EXPECT_TRUE(filiais.contains(QStringLiteral("FILIAL A")) && filiais.contains(QStringLiteral("filial b")));
    // QLineEdit cuts text set beyond its maximum length, so the limit matters for the address list
    // typed below: with both outer blanks it has 35 characters and fits.
    EXPECT_EQ(tela->edtDsEmail->maxLength(), 70);
    EXPECT_TRUE(tela->lblDicaEmail->text().contains(QStringLiteral(";")));

    tela->tbtIncluiClick();
    EXPECT_EQ(tela->cmbFilial->currentIndex(), 0);
    EXPECT_EQ(tela->EdtQtSuportada->Valor(), 0);
    tela->cmbFilial->setCurrentIndex(tela->cmbFilial->findText(QStringLiteral("filial b")));
    tela->EdtQtSuportada->setValor(5);
    tela->EdtQtAlerta->setValor(9);
    tela->edtDsEmail->setText(QStringLiteral(" a@exemplo.com.br;b@exemplo.com.br "));
    tela->tbtGravaClick();
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
    // The save leaves the new row's key in ChaveID. The queries after this read the row by that
    // key, hence the ASSERT.
    const int chave = tela->ChaveID;
    ASSERT_GT(chave, 0);
    // Read by SQL and not from the screen: the edit box further down shows the text without its
    // outer blanks, so the column itself has to prove that they were stored.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT dsEmailAlerta FROM funContingencia WHERE idContingencia = :c"),
                          {{":c", chave}})
                  .toString(),
              QStringLiteral(" a@exemplo.com.br;b@exemplo.com.br "));
    ASSERT_EQ(tela->QRY->rowCount(), 1);
    EXPECT_EQ(tela->QRY->FieldByName(QStringLiteral("nmFilial")).toString(), QStringLiteral("filial b"));

    tela->tbtAlteraClick();
    EXPECT_EQ(tela->edtDsEmail->text(), QStringLiteral("a@exemplo.com.br;b@exemplo.com.br"));
    EXPECT_EQ(tela->EdtQtAlerta->Valor(), 9);
    EXPECT_EQ(tela->idFilial, filialB);
    tela->cmbFilial->setCurrentIndex(tela->cmbFilial->findText(QStringLiteral("FILIAL A")));
    tela->EdtQtSuportada->setValor(12);
    tela->tbtGravaClick();
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
    // One string holds three columns: branch key, capacity and alert. The 9 at its end was typed
    // at the insert and not touched by this edit, so it also shows that an update carries
    // unchanged fields over.
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT idFilial || '/' || qtSuportada || '/' || qtAlerta FROM funContingencia "
                                   "WHERE idContingencia = :c"),
                    {{":c", chave}})
            .toString(),
        QStringLiteral("%1/12/9").arg(filialA));

    dialogs().answers.enqueue(mrYes);
    tela->tbtExcluiClick();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM funContingencia")).toInt(), 0);
}

// Each toolbar button refuses without its code, and nothing is written.
TEST_P(CadContingencia, RegistryButtonsNeedTheirRights)
{
    const int chave = cadastra(filialA, 10, 8);
    struct Caso {
        qint64 codigo;
        QString mensagem;
        std::function<void(TfrmCadContingencia*)> clica;
    };
    const QList<Caso> casos = {
        {TfrmCadContingencia::kDireitoInclui, QStringLiteral("Sem permissão para Incluir nesta janela!"),
         [](TfrmCadContingencia* t) { t->tbtIncluiClick(); }},
        {TfrmCadContingencia::kDireitoAltera, QStringLiteral("Sem permissão para Alterar nesta janela!"),
         [](TfrmCadContingencia* t) { t->tbtAlteraClick(); }},
        {TfrmCadContingencia::kDireitoExclui, QStringLiteral("Sem permissão para Excluir nesta janela!"),
         [](TfrmCadContingencia* t) { t->tbtExcluiClick(); }},
    };
    exq::test::NegaOperacoes(db(), {TfrmCadContingencia::kDireitoInclui, TfrmCadContingencia::kDireitoAltera,
                                    TfrmCadContingencia::kDireitoExclui});
    auto* tela = abre<TfrmCadContingencia>();
    ASSERT_NE(tela, nullptr);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        // A Yes is queued although a refusal is expected: if a button got past its right, the
        // delete would then go through and the count at the end would fall to 0.
        dialogs().answers.enqueue(mrYes);
        c.clica(tela);
        EXPECT_EQ(dialogs().lastMessage(), c.mensagem);
        EXPECT_EQ(tela->Op, TOperacao::b);
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM funContingencia WHERE idContingencia = :c AND "
                                         "qtSuportada = 10"),
                          {{":c", chave}})
                  .toInt(),
              1);
}

// The procedures refuse a row without a branch, negative counts and a second row of a branch,
// in insert and in update, with the frame's message and the reason; the typed values stay.
TEST_P(CadContingencia, RegistryRefusalsKeepTheEdit)
{
    cadastra(filialA, 10, 8);
    const int deB = cadastra(filialB, 4, 2);
    auto* tela = abre<TfrmCadContingencia>();
    ASSERT_NE(tela, nullptr);
    struct Caso {
        bool inclui;
        QString filial;
        int suporta, alerta;
        QString motivo;
    };
    // Both branches have a row by now, so the two negative inserts for "filial b" are duplicates
    // as well. The message expected for them shows that the counts are tested before the branch.
    const QList<Caso> casos = {
        {true, QStringLiteral("-- ESCOLHA UMA FILIAL --"), 3, 1, QStringLiteral("Escolha uma Filial!")},
        {true, QStringLiteral("filial b"), -1, 1,
         QStringLiteral("As quantidades de serviços não podem ser negativas!")},
        {true, QStringLiteral("filial b"), 3, -2,
         QStringLiteral("As quantidades de serviços não podem ser negativas!")},
        {true, QStringLiteral("FILIAL A"), 3, 1, QStringLiteral("Esta Filial já possui um cadastro de Contingência!")},
        {false, QStringLiteral("FILIAL A"), 3, 1, QStringLiteral("Esta Filial já possui um cadastro de Contingência!")},
        {false, QStringLiteral("-- ESCOLHA UMA FILIAL --"), 3, 1, QStringLiteral("Escolha uma Filial!")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.motivo.toStdString());
        if (c.inclui) {
            tela->tbtIncluiClick();
        } else {
            // Points the screen at the row of the second branch by key and reads it again, so the
            // change does not depend on which row was current after the previous case. The query
            // is closed before its text is rebuilt.
            tela->ChaveID = deB;
            tela->QRY->Close();
            tela->MontaQry(true);
            tela->QRY->Open();
            tela->tbtAlteraClick();
        }
        tela->cmbFilial->setCurrentIndex(tela->cmbFilial->findText(c.filial));
        tela->EdtQtSuportada->setValor(c.suporta);
        tela->EdtQtAlerta->setValor(c.alerta);
        tela->tbtGravaClick();
        // The message is the frame's sentence, a blank line and the procedure's reason, as in
        // "Tentativa de Inserir falhou!" followed by "Escolha uma Filial!".
        EXPECT_EQ(dialogs().lastMessage(), (c.inclui ? QStringLiteral("Tentativa de Inserir falhou!")
                                                     : QStringLiteral("Tentativa de Alterar falhou!")) +
                                               QStringLiteral("\n\n") + c.motivo);
        EXPECT_EQ(tela->Op, c.inclui ? TOperacao::i : TOperacao::u) << "the edit goes on";
        EXPECT_EQ(tela->cmbFilial->currentText(), c.filial);
        // A refusal leaves the edit open with its values, so it is cancelled here; the next case
        // has to start from the list.
        tela->tbtCancelaClick();
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM funContingencia")).toInt(), 2);
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT idFilial FROM funContingencia WHERE idContingencia = :c"), {{":c", deB}})
            .toInt(),
        filialB);

    // A key no row has: the update and the delete find nothing.
    for (const char* nome : {"SPUfunContingencia", "SPDfunContingencia"}) {
        // Called directly, because the screen works on rows it has listed. The key is 100 above
        // the last one made here, and Retorno reports the missing row as -1 without an exception.
        exq::db::StoredProc sp(db(), QLatin1String(nome));
        sp.setParam(QStringLiteral("@idContingencia"), deB + 100)
            .setParam(QStringLiteral("@idFilial"), filialB)
            .setParam(QStringLiteral("@qtSuportada"), 1)
            .setParam(QStringLiteral("@qtAlerta"), 1)
            .setParam(QStringLiteral("@dsEmailAlerta"), QString());
        sp.ExecProc();
        EXPECT_EQ(sp.Retorno(), -1) << nome;
    }
}

// "Filial" searches contain the text without regard to case and accents; an apostrophe and "%"
// are plain text.
TEST_P(CadContingencia, RegistrySearchTakesApostropheAndPercentLiterally)
{
    // The names are picked to tell text from wildcard: read as wildcards, "%" and "_" would both
    // find the four rows, whereas as plain text they find one and none.
    const int avila = filial(QStringLiteral("D'ÁVILA CENTRO"));
    const int cem = filial(QStringLiteral("100% NORTE"));
    const int cemSul = filial(QStringLiteral("100 SUL"));
    for (int f : {avila, cem, cemSul, filialA})
        cadastra(f, 10, 8);
    auto* tela = abre<TfrmCadContingencia>();
    ASSERT_NE(tela, nullptr);
    EXPECT_EQ(tela->QRY->rowCount(), 4);
    struct Caso {
        QString busca;
        QStringList filiais;
    };
    const QList<Caso> casos = {
        {QStringLiteral("d'avila"), {QStringLiteral("D'ÁVILA CENTRO")}},
        {QStringLiteral("%"), {QStringLiteral("100% NORTE")}},
        {QStringLiteral("100"), {QStringLiteral("100 SUL"), QStringLiteral("100% NORTE")}},
        {QStringLiteral("_"), {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.busca.toStdString());
        tela->EdtTextoLocaliza->setText(c.busca);
        tela->BtnLocalizaClick();
        QStringList achadas;
        for (int i = 0; i < tela->QRY->rowCount(); ++i) {
            tela->QRY->setRecNo(i);
            achadas << tela->QRY->FieldByName(QStringLiteral("nmFilial")).toString();
        }
        // Sorted, so the list's own order does not matter. "100 SUL" is expected before "100%
        // NORTE" because a blank sorts before a percent sign.
        achadas.sort();
        EXPECT_EQ(achadas, c.filiais);
    }
}

// TEST_P only defines the bodies; GoogleTest runs them through an instantiation, which supplies
// the parameter.
EXQ_INSTANTIATE_DB_TEST(CadContingencia);
