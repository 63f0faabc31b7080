// The team follow-up's double click as the program runs it: the order screen opens on the row's
// order, or the one already open among the main window's children shows it.
#include "core/Local.h"
#include "core/frames/ufrmCad_SP.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "reports_orders/screens/ufrmAcompanhamentoEquipeServico.h"
#include "tests/reports_orders/FrotaFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTreeWidget>

using exq::test::dialogs;
using Tela = TfrmAcompanhamentoEquipeServico;

namespace {

// Drives the follow-up screen inside a real main window and inspects which order screens appear in
// its MDI area. `SetUp` fills the list, `linhaDaOS` finds the row to double click, and `telasDaOS`
// collects the order screens to count and examine.
class AcompanhamentoAbreOS : public exq::test::FrotaFixture {
protected:
    void SetUp() override
    {
        FrotaFixture::SetUp();
        if (IsSkipped())
            return;
        equipe();
        Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), QString());
        Local->dtServidor = QDateTime(QDate(2024, 3, 1), QTime(11, 0));
        principal = std::make_unique<QMainWindow>();
        area = new QMdiArea(principal.get());
        principal->setCentralWidget(area);
        principal->resize(1200, 800);
        principal->show();
        // The area has to be published before a double click, since the tests look for the order
        // screen among its subwindows.
        Local->AreaMDI = area;
        tela = std::make_unique<Tela>();
        tela->show();
        tela->cmbExecutante->setCurrentIndex(tela->cmbExecutante->findText(QStringLiteral("ANA D'ÁVILA")));
        tela->edtDtIni->setTexto(QStringLiteral("01/02/2024"));
        tela->rbFiltroData->setItemIndex(1);
        // The list is refreshed after the executor and date filters are set, so that its rows
        // reflect them.
        tela->btnAtualizarListaClick();
    }
    void TearDown() override
    {
        // The order matters: the follow-up screen goes first, then the order screens, then the
        // window that owns the area. After a skipped setup `area` is still null, hence the check.
        tela.reset();
        if (area)
            area->closeAllSubWindows();
        principal.reset();
        FrotaFixture::TearDown();
    }

    QList<TfrmCad_SP*> telasDaOS() const
    {
        QList<TfrmCad_SP*> telas;
        // Screens are matched by class name at run time, so the concrete class need not be
        // included; callers get them through the base `TfrmCad_SP`.
        for (QMdiSubWindow* janela : area->subWindowList(QMdiArea::CreationOrder))
            if (janela->widget() && QLatin1String(janela->widget()->metaObject()->className()) == "TfrmCadOS")
                telas << qobject_cast<TfrmCad_SP*>(janela->widget());
        return telas;
    }
    QTreeWidgetItem* linhaDaOS(int cdOS) const
    {
        for (int i = 0; i < tela->LSV->topLevelItemCount(); ++i)
            if (tela->LSV->topLevelItem(i)->text(Tela::CodOS) == QString::number(cdOS))
                return tela->LSV->topLevelItem(i);
        // Null means the order isn't listed.
        return nullptr;
    }

    std::unique_ptr<QMainWindow> principal;
    // Owned by `principal` as its Qt child, so it must not be deleted separately.
    QMdiArea* area = nullptr;
    std::unique_ptr<Tela> tela;
};

TEST_P(AcompanhamentoAbreOS, OpensTheOrderScreenOnTheRowsOrder)
{
    ASSERT_NE(linhaDaOS(99), nullptr);
    tela->LSVDblClick(linhaDaOS(99));
    ASSERT_EQ(telasDaOS().size(), 1);
    TfrmCad_SP* cadastro = telasDaOS().first();
    ASSERT_NE(cadastro, nullptr);
    // `ChaveID` holds the database id, not the order number shown in the row, so `os` translates
    // 99 into its id.
    EXPECT_EQ(cadastro->ChaveID, os.value(99));
    EXPECT_EQ(cadastro->QRY->rowCount(), 1);
    EXPECT_EQ(cadastro->PGC->currentIndex(), 0);
    // The open screen shows the next order chosen.
    tela->LSVDblClick(linhaDaOS(100));
    // Still one screen, and the pointer taken earlier now shows order 100.
    ASSERT_EQ(telasDaOS().size(), 1);
    EXPECT_EQ(cadastro->ChaveID, os.value(100));
    EXPECT_EQ(cadastro->QRY->rowCount(), 1);
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

TEST_P(AcompanhamentoAbreOS, ReusesTheOrderScreenTheUserOpened)
{
    TfrmSimples* aberta = nullptr;
    Local->CriaForm(QStringLiteral("TfrmCadOS"), aberta, false);
    ASSERT_EQ(telasDaOS().size(), 1);
    tela->LSVDblClick(linhaDaOS(100));
    ASSERT_EQ(telasDaOS().size(), 1);
    // Comparing pointers proves the user's screen was kept, which a count of one alone would not.
    EXPECT_EQ(telasDaOS().first(), aberta);
    EXPECT_EQ(telasDaOS().first()->ChaveID, os.value(100));
    EXPECT_EQ(telasDaOS().first()->QRY->rowCount(), 1);
}

EXQ_INSTANTIATE_DB_TEST(AcompanhamentoAbreOS);

} // namespace
