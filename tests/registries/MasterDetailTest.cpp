// The master-detail frame's tab rule on a screen with three master pages and two details.
#include "core/Local.h"
#include "core/frames/ufrmCad_SPMestreDetalhe.h"
#include "tests/registries/RegistrySession.h"
#include "tests/support/DbFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QLineEdit>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// Concrete frame for the tests, bound to TbgEstadoCivil. tbsPrincipal plus the four pages added in
// the constructor give pgcDados the indexes 0 to 4, and the tests address the pages by those
// numbers.
class TfrmCadMestreTeste : public TfrmCad_SPMestreDetalhe {
public:
    QLineEdit* edtNome = nullptr;
    // Counts SetFields calls, also those on an empty result, so a test can compare it before and
    // after an action.
    int carregamentos = 0;
    TfrmCadMestreTeste()
    {
        // Indexes 0, 1 and 2 are master pages, 3 and 4 are details. The order of the addTab calls
        // below has to match this number.
        QtdAbasFixas = 3;
        edtNome = new QLineEdit(tbsPrincipal);
        for (const char* nome : {"tbsMestre2", "tbsMestre3", "tbsDetalhe1", "tbsDetalhe2"}) {
            // Created without a parent because addTab hands the page over to the tab widget, which
            // then deletes it.
            auto* pagina = new QWidget;
            pagina->setObjectName(QLatin1String(nome));
            pgcDados->addTab(pagina, QLatin1String(nome));
        }
        setProcedimentos(QStringLiteral("SPItbgEstadoCivil"), QStringLiteral("SPUtbgEstadoCivil"),
                         QStringLiteral("SPDtbgEstadoCivil"));
    }
    // Builds either the whole list or the single row of ChaveID. The :id placeholder is bound in
    // the same branch that adds it, and ORDER BY has to follow the optional condition.
    void MontaQry(bool PreencherCampos) override
    {
        QRY->Clear();
        QRY->Add(QStringLiteral("SELECT idEstadoCivil, dsEstadoCivil FROM TbgEstadoCivil WHERE 1 = 1"));
        if (Op == TOperacao::i || Op == TOperacao::u || PreencherCampos) {
            QRY->Add(QStringLiteral("AND idEstadoCivil = :id"));
            QRY->Bind(QStringLiteral(":id"), ChaveID);
        }
        QRY->Add(QStringLiteral("ORDER BY dsEstadoCivil"));
        QRY->Limitar(25);
    }
    void SetInsert() override { SPI->setParam(QStringLiteral("@dsEstadoCivil"), edtNome->text()); }
    void SetUpdate() override
    {
        SPU->setParam(QStringLiteral("@dsEstadoCivil"), edtNome->text());
        SPU->setParam(QStringLiteral("@idEstadoCivil"), ChaveID);
    }
    // The insert procedure returns the generated key. ChaveID must hold it before MontaQry runs
    // again, or the keyed query would look for the previous record.
    void SetKey() override { ChaveID = SPI->output(QStringLiteral("@idEstadoCivil")).toInt(); }
    // On an empty result the key and the edit keep what they had; only the counter moves.
    void SetFields() override
    {
        ++carregamentos;
        if (QRY->IsEmpty())
            return;
        ChaveID = QRY->FieldByName(QStringLiteral("idEstadoCivil")).toInt();
        edtNome->setText(QRY->FieldByName(QStringLiteral("dsEstadoCivil")).toString());
    }

    bool mestreHabilitado() const
    {
        for (int i = 0; i < QtdAbasFixas; ++i)
            if (!pgcDados->widget(i)->isEnabled() || !pgcDados->isTabVisible(i))
                return false;
        return true;
    }
    // Not the negation of mestreHabilitado: with one page enabled and two disabled both return
    // false. Tab visibility is not looked at here.
    bool mestreSomenteLeitura() const
    {
        for (int i = 0; i < QtdAbasFixas; ++i)
            if (pgcDados->widget(i)->isEnabled())
                return false;
        return true;
    }
    bool detalhesVisiveis() const { return pgcDados->isTabVisible(3) && pgcDados->isTabVisible(4); }
    // Both details must be hidden, so one visible and one hidden page fails this check and
    // detalhesVisiveis alike.
    bool detalhesOcultos() const { return !pgcDados->isTabVisible(3) && !pgcDados->isTabVisible(4); }
};

class MasterDetail : public RegistrySession {
protected:
    void Prepara() override
    {
        frm = std::make_unique<TfrmCadMestreTeste>();
        frm->show();
    }
    // The frame is destroyed before the base tears the session down, so it never outlives what it
    // was opened on.
    void TearDown() override
    {
        frm.reset();
        SessionTest::TearDown();
    }
    std::unique_ptr<TfrmCadMestreTeste> frm;
};

TEST_P(MasterDetail, InsertHidesDetailsAndSaveShowsThemOnTheNewMaster)
{
    frm->tbtIncluiClick();
    EXPECT_EQ(frm->PGC->currentWidget(), frm->tbsDados);
    EXPECT_EQ(frm->pgcDados->currentIndex(), 0);
    EXPECT_TRUE(frm->mestreHabilitado());
    EXPECT_TRUE(frm->detalhesOcultos());

    frm->edtNome->setText(QStringLiteral("Casado"));
    frm->tbtGravaClick();
    EXPECT_EQ(exq::test::dialogs().messages(), QStringList());
    EXPECT_EQ(frm->PGC->currentWidget(), frm->tbsDados);
    // A disabled parent makes its children report disabled too, so without this check the
    // read-only result below could come from the whole data tab.
    EXPECT_TRUE(frm->tbsDados->isEnabled()); // never disabled
    EXPECT_TRUE(frm->mestreSomenteLeitura());
    EXPECT_TRUE(frm->detalhesVisiveis());
    // The insert made the only row of the table, so the query needs no condition to find the new
    // key.
    EXPECT_EQ(frm->ChaveID, db().scalar(QStringLiteral("SELECT idEstadoCivil FROM TbgEstadoCivil")).toInt());
    EXPECT_EQ(frm->Op, TOperacao::b);
}

// After the save the record on screen is the stored row, read again from the requeried list.
TEST_P(MasterDetail, TheSavedMasterIsLoadedFromTheRequeriedRow)
{
    frm->tbtIncluiClick();
    frm->edtNome->setText(QStringLiteral("Solteiro"));
    // Taken after the insert click, so only loads caused by the save are counted.
    const int antes = frm->carregamentos;
    frm->tbtGravaClick();
    EXPECT_GT(frm->carregamentos, antes);
    ASSERT_EQ(frm->QRY->RecordCount(), 1);
    EXPECT_EQ(frm->edtNome->text(), frm->QRY->FieldByName(QStringLiteral("dsEstadoCivil")).toString());
    EXPECT_EQ(frm->ChaveID, frm->QRY->FieldByName(QStringLiteral("idEstadoCivil")).toInt());
}

TEST_P(MasterDetail, EditingKeepsAMasterPageAndLeavesADetailPage)
{
    db().exec(QStringLiteral("INSERT INTO TbgEstadoCivil (dsEstadoCivil) VALUES ('Solteiro')"));
    frm->close();
    frm->show(); // opened again: the list is read again
    frm->dbgDblClick();
    EXPECT_TRUE(frm->mestreSomenteLeitura());
    // Index 1 is below QtdAbasFixas (3), so the change must keep this page current.
    frm->pgcDados->setCurrentIndex(1);
    frm->tbtAlteraClick();
    EXPECT_EQ(frm->pgcDados->currentIndex(), 1);
    EXPECT_TRUE(frm->mestreHabilitado());
    EXPECT_TRUE(frm->detalhesOcultos());
    frm->tbtCancelaClick();
    EXPECT_EQ(frm->PGC->currentWidget(), frm->tbsDados); // cancel stays on the data tab
    EXPECT_EQ(frm->pgcDados->currentIndex(), 0);
    EXPECT_TRUE(frm->mestreSomenteLeitura());
    EXPECT_TRUE(frm->detalhesVisiveis());

    // Index 3 is the first detail page. Editing hides it, so the frame has to fall back to page 0.
    frm->pgcDados->setCurrentIndex(3);
    frm->tbtAlteraClick();
    EXPECT_EQ(frm->pgcDados->currentIndex(), 0);
    EXPECT_EQ(frm->edtNome->text(), QStringLiteral("Solteiro"));
}

EXQ_INSTANTIATE_DB_TEST(MasterDetail);

} // namespace
