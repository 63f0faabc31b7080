// The order on screen is not read again when nothing it shows was written since it was read:
// "Alterar" edits it as it stands and the rest after its save keeps what the save wrote; a write
// of the program to the order, or to a list it shows, is read at the next load; a save of the
// order, or of its deceased's person, at another desk since its row was read makes "Alterar"
// read it again.
#include "core/NumericEdits.h"
#include "service_orders/screens/ordem/AbaOrdemServico.h"
#include "service_orders/screens/ordem/AbaRegistroObito.h"
#include "service_orders/screens/ordem/AbaSolicitante.h"
#include "tests/service_orders/EscolhasDoObito.h"
#include "tests/service_orders/ExtrasFixture.h"
#include "tests/service_orders/TelaDaOS.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

class OrdemEmTela : public ExtrasDaOS {
protected:
    void SetUp() override
    {
        ExtrasDaOS::SetUp();
        if (IsSkipped())
            return;
        obito_ = EscolhasDoObito::insere(db());
        abre();
        mostra(os_);
    }
    QStringList tela() const { return TelaDaOS(*frm); }
    // What the loaded order lacks for a save, chosen on the screen.
    void completaOrdem() { obito_.escolheNa(*frm); }
    void grava()
    {
        exq::test::resetDialogs();
        frm->tbtGravaClick();
        ASSERT_EQ(frm->Op, TOperacao::b) << exq::test::dialogs().messages().join(QLatin1Char('|')).toStdString();
    }
    EscolhasDoObito obito_;
};

TEST_P(OrdemEmTela, AlterarEditsTheOrderAsItStandsAndAWriteSinceIsReadAgain)
{
    const QStringList emRepouso = tela();
    frm->tbtAlteraClick();
    ASSERT_EQ(frm->Op, TOperacao::u);
    EXPECT_EQ(tela(), emRepouso);
    frm->tbtCancelaClick();

    // The program writes the order meanwhile (another of its screens, an action at rest): the
    // edit reads again what a load reads beside the list's row.
    db().exec(QStringLiteral("UPDATE funOS SET dsComentario = 'LIGAR ANTES' WHERE idOS = :id"), {{":id", os_}});
    frm->tbtAlteraClick();
    ASSERT_EQ(frm->Op, TOperacao::u);
    EXPECT_EQ(frm->Ordem->edtDsComentario->toPlainText(), QStringLiteral("LIGAR ANTES"));
    frm->tbtCancelaClick();

    // So does a person of the order written meanwhile.
    db().exec(QStringLiteral("UPDATE tbgPessoa SET nmPessoa = 'CARLOS ALBERTO SOUZA' WHERE idPessoa = :p"),
              {{":p", solicitante_}});
    frm->tbtAlteraClick();
    EXPECT_EQ(frm->Solicitante->edtNmSolicitante->text(), QStringLiteral("CARLOS ALBERTO SOUZA"));
    frm->tbtCancelaClick();
}

TEST_P(OrdemEmTela, AfterASavedEditTheScreenShowsWhatAFullReadingShows)
{
    frm->tbtAlteraClick();
    ASSERT_EQ(frm->Op, TOperacao::u);
    completaOrdem();
    frm->Obito->edtLocalVelorio->setText(QStringLiteral("AO LADO DA IGREJA"));
    frm->Ordem->edtNotaFiscal->setText(QStringLiteral("NF 901"));
    grava();
    const QStringList aposGravar = tela();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT dsNotaFiscal FROM funOS WHERE idOS = :id"), {{":id", os_}}).toString(),
              QStringLiteral("NF 901"));
    EXPECT_EQ(frm->Obito->edtLocalVelorio->text(), QStringLiteral("AO LADO DA IGREJA"));
    EXPECT_EQ(frm->Ordem->EdtStatusOS->text(),
              frm->QRY->FieldByName(QStringLiteral("nmStatusOS")).toString().trimmed());

    // The order read whole from the database shows the same.
    frm->RelerOrdem();
    EXPECT_EQ(tela(), aposGravar);

    // A second edit of the saved order starts from it as well.
    frm->tbtAlteraClick();
    EXPECT_EQ(tela(), aposGravar);
    frm->tbtCancelaClick();
}

TEST_P(OrdemEmTela, AListRowTheProgramAddsShowsAtTheNextLoad)
{
    const auto temReligiao = [this](const QString& nome) { return frm->Obito->cmbReligiao->findText(nome) >= 0; };
    EXPECT_TRUE(temReligiao(QStringLiteral("CATOLICA")));
    db().exec(QStringLiteral("INSERT INTO TbgReligiao (nmReligiao) VALUES ('ESPIRITA')"));
    mostra(os_);
    EXPECT_TRUE(temReligiao(QStringLiteral("ESPIRITA")));
    db().exec(QStringLiteral("UPDATE TbgReligiao SET nmReligiao = 'ESPIRITISTA' WHERE nmReligiao = 'ESPIRITA'"));
    mostra(os_);
    EXPECT_TRUE(temReligiao(QStringLiteral("ESPIRITISTA")));
    EXPECT_FALSE(temReligiao(QStringLiteral("ESPIRITA")));
}

EXQ_INSTANTIATE_DB_TEST(OrdemEmTela);

// The same order opened at two desks: the other desk is a connection of its own to the same
// database (SQLite kept on disk so that both open it).
class OrdemEmDuasMesas : public OrdemEmTela {
protected:
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }
    // What the other desk saves while this one has the order on screen (:id the order, :p its
    // deceased).
    void outraMesaGrava(const QString& sql)
    {
        exq::db::Connection outra(QStringLiteral("outra_mesa"));
        outra.open(testDatabase().settings());
        exq::db::SqlParams params{{":id", os_}};
        if (sql.contains(QStringLiteral(":p")))
            params.add(QStringLiteral(":p"), falecido_);
        outra.exec(sql, params);
        outra.close();
    }
    double pesoGuardado()
    {
        return db()
            .scalar(QStringLiteral("SELECT nnPeso FROM tbgPessoaFisica WHERE idPessoa = :p"), {{":p", falecido_}})
            .toDouble();
    }
    QString guardado(const char* coluna)
    {
        return db()
            .scalar(QStringLiteral("SELECT %1 FROM funOS WHERE idOS = :id").arg(QLatin1String(coluna)), {{":id", os_}})
            .toString();
    }
};

TEST_P(OrdemEmDuasMesas, AlterarShowsWhatAnotherDeskSavedSinceAndTheSaveKeepsIt)
{
    // Saved at the other desk after this one opened the order: a field of the order's row and
    // its comment.
    outraMesaGrava(QStringLiteral("UPDATE funOS SET dsNotaFiscal = 'NF OUTRA MESA', dsComentario = 'LIGAR ANTES' "
                                  "WHERE idOS = :id"));
    frm->tbtAlteraClick();
    ASSERT_EQ(frm->Op, TOperacao::u);
    EXPECT_EQ(frm->Ordem->edtNotaFiscal->text(), QStringLiteral("NF OUTRA MESA"));
    EXPECT_EQ(frm->Ordem->edtDsComentario->toPlainText(), QStringLiteral("LIGAR ANTES"));
    completaOrdem();
    frm->Obito->edtLocalVelorio->setText(QStringLiteral("AO LADO DA IGREJA"));
    grava();
    EXPECT_EQ(guardado("dsNotaFiscal"), QStringLiteral("NF OUTRA MESA"));
    EXPECT_EQ(guardado("dsComentario"), QStringLiteral("LIGAR ANTES"));
    EXPECT_EQ(guardado("dsLocalVelorio"), QStringLiteral("AO LADO DA IGREJA"));

    // Once more after this desk's own save, and with the order on the list's page again.
    outraMesaGrava(QStringLiteral("UPDATE funOS SET dsNotaFiscal = 'NF 2' WHERE idOS = :id"));
    frm->tbtAlteraClick();
    ASSERT_EQ(frm->Op, TOperacao::u);
    EXPECT_EQ(frm->Ordem->edtNotaFiscal->text(), QStringLiteral("NF 2"));
    EXPECT_EQ(frm->Obito->edtLocalVelorio->text(), QStringLiteral("AO LADO DA IGREJA"));
    grava();
    EXPECT_EQ(guardado("dsNotaFiscal"), QStringLiteral("NF 2"));

    // With nothing saved elsewhere since, the order on screen is what is stored.
    const QStringList emRepouso = tela();
    frm->tbtAlteraClick();
    EXPECT_EQ(tela(), emRepouso);
    frm->tbtCancelaClick();
}

// The deceased's person row, which the order's save writes too (weight, height, religion...),
// saved at the other desk after this one opened the order.
TEST_P(OrdemEmDuasMesas, AlterarShowsTheDeceasedAsAnotherDeskSavedItAndTheSaveKeepsIt)
{
    outraMesaGrava(QStringLiteral(
        "UPDATE tbgPessoaFisica SET nnPeso = 81.5, nnAltura = 1.9, idEstadoCivil = NULL WHERE idPessoa = :p"));
    frm->tbtAlteraClick();
    ASSERT_EQ(frm->Op, TOperacao::u);
    EXPECT_DOUBLE_EQ(frm->Obito->edtPeso->Valor(), 81.5);
    EXPECT_DOUBLE_EQ(frm->Obito->edtAltura->Valor(), 1.9);
    completaOrdem();
    frm->Obito->edtLocalVelorio->setText(QStringLiteral("AO LADO DA IGREJA"));
    grava();
    EXPECT_DOUBLE_EQ(pesoGuardado(), 81.5);
    EXPECT_EQ(guardado("dsLocalVelorio"), QStringLiteral("AO LADO DA IGREJA"));

    // Once more after this desk's own save.
    outraMesaGrava(QStringLiteral("UPDATE tbgPessoaFisica SET nnPeso = 90 WHERE idPessoa = :p"));
    frm->tbtAlteraClick();
    ASSERT_EQ(frm->Op, TOperacao::u);
    EXPECT_DOUBLE_EQ(frm->Obito->edtPeso->Valor(), 90);
    EXPECT_EQ(frm->Obito->edtLocalVelorio->text(), QStringLiteral("AO LADO DA IGREJA"));
    grava();
    EXPECT_DOUBLE_EQ(pesoGuardado(), 90);

    // With nothing saved elsewhere since, the order on screen is what is stored.
    const QStringList emRepouso = tela();
    frm->tbtAlteraClick();
    EXPECT_EQ(tela(), emRepouso);
    frm->tbtCancelaClick();
}

EXQ_INSTANTIATE_DB_TEST(OrdemEmDuasMesas);

} // namespace
