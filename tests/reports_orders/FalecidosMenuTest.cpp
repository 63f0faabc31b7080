// The deceased list as a user reaches it: signed in as the first administrator
// of a new database, from the menu item to the preview and a PDF exported from
// it; a second click brings the open window back; Esc closes it.
#include "core/Local.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "platform/app/IniFile.h"
#include "platform/report/ReportPreview.h"
#include "reports_orders/screens/ufrmImpFalecidos.h"
#include "shell/Public.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/reports_orders/FalecidosFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using exq::test::dialogs;
using exq::test::FechaPrevias;

namespace {

class Janela : public TfrmPrincipal {
public:
    using TfrmPrincipal::MontaMenus;
};

QAction* itemDoMenu(const QMenuBar* barra, const QStringList& rota)
{
    QList<QAction*> acoes = barra->actions();
    QAction* achada = nullptr;
    for (const QString& titulo : rota) {
        achada = nullptr;
        for (QAction* a : acoes)
            if (a->text() == titulo)
                achada = a;
        if (!achada)
            return nullptr;
        if (achada->menu())
            acoes = achada->menu()->actions();
    }
    return achada;
}

class FalecidosMenu : public exq::test::FalecidosFixture {
protected:
    void SetUp() override
    {
        FalecidosFixture::SetUp();
        if (IsSkipped())
            return;
        // The window creates the session object of its run.
        delete Local;
        Local = nullptr;
        janela = std::make_unique<Janela>();
        janela->MontaMenus();
        exq::test::EntraComoPrimeiroAdministrador(db());
        Local->DesabilitaOperacoes(janela.get());
        Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), QString());
        Local->dtServidor = QDateTime(QDate(2024, 3, 1), QTime(11, 0));
        Local->Nome = QStringLiteral("ADMINISTRADORA D'ÁVILA");
        // The first activation's checks (the CPF prompt of an administrator without one) are the
        // main window's own tests: the activation, which arrives when the platform delivers it,
        // runs none of them here.
        janela->PrimeiraExecucao = false;
        janela->PrimeiraMensagem = false;
        janela->show();
    }
    void TearDown() override
    {
        janela.reset();
        FalecidosFixture::TearDown();
    }

    QAction* item()
    {
        return itemDoMenu(janela->menuBar(), {QStringLiteral("Impressão"), QStringLiteral("Falecimentos"),
                                              QStringLiteral("Relatório de Falecidos")});
    }

    TfrmImpFalecidos* aberta()
    {
        const QList<QMdiSubWindow*> filhas = janela->mdiArea()->subWindowList();
        return filhas.size() == 1 ? qobject_cast<TfrmImpFalecidos*>(filhas.first()->widget()) : nullptr;
    }

    std::unique_ptr<Janela> janela;
};

TEST_P(FalecidosMenu, FromTheMenuToAPdf)
{
    QAction* acao = item();
    ASSERT_NE(acao, nullptr);
    ASSERT_TRUE(acao->isEnabled());
    acao->trigger();
    TfrmImpFalecidos* tela = aberta();
    ASSERT_NE(tela, nullptr);
    tela->lstServicoPrestado->item(2)->setCheckState(Qt::Checked); // TRASLADO
    tela->EdtDtFim->setTexto(QStringLiteral("02/03/2024"));

    // A second click brings the same window back with its filters.
    acao->trigger();
    ASSERT_EQ(aberta(), tela);
    EXPECT_EQ(tela->EdtDtFim->Texto(), QStringLiteral("02/03/2024"));
    EXPECT_EQ(tela->lstServicoPrestado->item(2)->checkState(), Qt::Checked);

    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("falecidos.pdf"));
    dialogs().paths.enqueue(pdf);
    FechaPrevias previas([](exq::report::ReportPreview& previa) { previa.exportAs(exq::report::ExportFormat::Pdf); });
    tela->btnImprimir->click();
    ASSERT_EQ(previas.abertas, 1);
    EXPECT_EQ(dialogs().messages(), QStringList());
    const QString texto = exq::test::report::pdfText(pdf);
    for (const QString& esperado :
         {QStringLiteral("Relatório de Falecidos"), QStringLiteral("Período: de 01/03/2024 a 02/03/2024"),
          QStringLiteral("Filial Prestadora: TODAS AS FILIAIS"), QStringLiteral("JOSÉ D'ÁVILA"), QStringLiteral("ANA"),
          QStringLiteral("SÃO JOÃO D'ALIANÇA"), QStringLiteral("Total de falecidos: 2"),
          QStringLiteral("ADMINISTRADORA D'ÁVILA"), QStringLiteral("Exequorio - Versão")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("MARIA SEM RELIGIÃO")));
    EXPECT_FALSE(texto.contains(QStringLiteral("CORTEJO")));

    // Esc closes the screen, not the main window.
    QTest::keyClick(tela->EdtDtIni, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(janela->mdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(janela->isVisible());
}

EXQ_INSTANTIATE_DB_TEST(FalecidosMenu);

} // namespace
