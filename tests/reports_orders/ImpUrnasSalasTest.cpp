// The coffins and the wake rooms used in orders, on both engines: a coffin only through its
// catalogue link of the coffins' group (and once, however often it is linked), its quantity in
// the count and in the purchase total, the registering branch and the cascade of the place lists;
// a room line with each of its sub-components, a package holding a room, the receiving branch,
// the order types and the room chosen; the date checks and both templates to PDF.
#include "core/Local.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "reports_orders/screens/ufrmImpSalaVelorio.h"
#include "reports_orders/screens/ufrmImpUrnasOS.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/reports_orders/ComponentesFixture.h"
#include "tests/reports_orders/TelaDeRelatorio.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QTemporaryDir>
#include <functional>

using exq::test::dialogs;
using exq::test::escolhe;
using exq::test::FechaPrevias;
using exq::test::linhasDe;
using exq::test::marca;
using exq::test::textoDoPdf;
using exq::test::textosDe;

namespace {

class ImpUrnasOS : public exq::test::ComponentesFixture {
protected:
    void SetUp() override
    {
        ComponentesFixture::SetUp();
        if (IsSkipped())
            return;
        tela = std::make_unique<TfrmImpUrnasOS>();
        tela->show();
        tela->EdtDtFim->setTexto(QStringLiteral("02/03/2024"));
    }
    void TearDown() override
    {
        tela.reset();
        ComponentesFixture::TearDown();
    }
    QStringList detalhe()
    {
        tela->ColetaFiltros();
        return linhasDe(db(), tela->MontaRelatorio(), [](exq::db::Query& q) {
            return QStringLiteral("%1 %2 %3 %4/%5 %6x%7")
                .arg(q.text(QStringLiteral("nmFilial")))
                .arg(q.integer(QStringLiteral("cdOS")))
                .arg(q.text(QStringLiteral("nmTipoOS")), q.text(QStringLiteral("Componente")),
                     q.text(QStringLiteral("Urna")))
                .arg(q.integer(QStringLiteral("Qtd")))
                .arg(q.integer(QStringLiteral("vlCompraUrna")));
        });
    }
    QStringList resumo()
    {
        tela->ColetaFiltros();
        return linhasDe(db(), tela->MontaResumo(), [](exq::db::Query& q) {
            return QStringLiteral("%1 %2/%3 %4 %5")
                .arg(q.text(QStringLiteral("nmTipoOS")), q.text(QStringLiteral("Componente")),
                     q.text(QStringLiteral("Urna")))
                .arg(q.integer(QStringLiteral("Qtd")))
                .arg(q.integer(QStringLiteral("vlCompraTotal")));
        });
    }
    std::unique_ptr<TfrmImpUrnasOS> tela;
};

TEST_P(ImpUrnasOS, CoffinsOnlyThroughTheirGroupsLinkCountedByQuantity)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Relatório de Urnas Usadas nas OS's"));
    EXPECT_EQ(tela->EdtDtIni->Texto(), QStringLiteral("01/03/2024"));
    // The package's URNA SIMPLES has no link of the coffins' group, and order 102's is a line of
    // its own: neither is a coffin. URNA LUXO, linked twice alike, is listed once.
    EXPECT_EQ(detalhe(), QStringList{QStringLiteral("CENTRO 101 ASSOCIADO FUNERAL COMPLETO/URNA LUXO 2x100000")});
    // Two coffins: twice the unit purchase value.
    EXPECT_EQ(resumo(), QStringList{QStringLiteral("ASSOCIADO FUNERAL COMPLETO/URNA LUXO 2 200000")});

    tela->EdtDtFim->setTexto(QStringLiteral("05/03/2024"));
    EXPECT_EQ(resumo(), QStringList{QStringLiteral("ASSOCIADO FUNERAL COMPLETO/URNA LUXO 3 300000")});
}

TEST_P(ImpUrnasOS, TheRegisteringBranchAndTheCascadeOfThePlaceLists)
{
    EXPECT_EQ(textosDe(tela->lstRegional), (QStringList{QStringLiteral("NORTE"), QStringLiteral("SUL")}));
    // MATRIZ comes with the first set-up.
    EXPECT_EQ(textosDe(tela->lstFilial), (QStringList{QStringLiteral("CENTRO"), QStringLiteral("LESTE"),
                                                      QStringLiteral("MATRIZ"), QStringLiteral("SUL 1")}));
    // Order 101 was received at LESTE but registered at CENTRO.
    marca(tela->lstFilial, QStringLiteral("LESTE"));
    EXPECT_EQ(detalhe(), QStringList());
    marca(tela->lstFilial, QStringLiteral("CENTRO"));
    EXPECT_EQ(detalhe().size(), 1);

    // A regional narrows the administrative branches and the branches, whose ticks are lost.
    marca(tela->lstRegional, QStringLiteral("SUL"));
    EXPECT_EQ(textosDe(tela->clbFilialAdm), QStringList{QStringLiteral("ADM SUL")});
    EXPECT_EQ(textosDe(tela->lstFilial), QStringList{QStringLiteral("SUL 1")});
    EXPECT_EQ(detalhe(), QStringList());
    tela->chkMarcarRegional->click();
    EXPECT_EQ(textosDe(tela->clbFilialAdm), (QStringList{QStringLiteral("ADM NORTE"), QStringLiteral("ADM SUL")}));
    marca(tela->clbFilialAdm, QStringLiteral("ADM NORTE"));
    EXPECT_EQ(textosDe(tela->lstFilial), (QStringList{QStringLiteral("CENTRO"), QStringLiteral("LESTE")}));
    tela->chkMarcarFilial->click();
    EXPECT_EQ(detalhe().size(), 1);
}

TEST_P(ImpUrnasOS, BadDatesStopTheRunAndARunPrintsBothParts)
{
    for (const auto& [campo, mensagem] : {std::pair{tela->EdtDtIni, "A Data Inicial digitada é inválida!"},
                                          std::pair{tela->EdtDtFim, "A Data Final digitada é inválida!"}}) {
        exq::test::resetDialogs();
        const QString antes = campo->Texto();
        campo->setTexto(QStringLiteral("31/02/2024"));
        FechaPrevias previas;
        tela->btnImprimirClick();
        EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(mensagem)});
        EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Error);
        EXPECT_EQ(tela->focusWidget(), campo);
        EXPECT_EQ(previas.abertas, 0);
        campo->setTexto(antes);
    }
    exq::test::resetDialogs();
    FechaPrevias previas;
    tela->btnImprimirClick();
    EXPECT_EQ(dialogs().messages(), QStringList());
    ASSERT_EQ(previas.abertas, 1);
    const QString texto = textoDoPdf(tela->relatorio());
    for (const char* esperado : {"Relatório de Urnas Usadas nas OS's", "Período: 01/03/2024 a 02/03/2024",
                                 "Filial: CENTRO", "URNA LUXO", "FUNERAL COMPLETO", "1.000,00", "2.000,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
}

EXQ_INSTANTIATE_DB_TEST(ImpUrnasOS);

class ImpSalaVelorio : public exq::test::ComponentesFixture {
protected:
    void SetUp() override
    {
        ComponentesFixture::SetUp();
        if (IsSkipped())
            return;
        tela = std::make_unique<TfrmImpSalaVelorio>();
        tela->show();
        tela->edtDtFim->setTexto(QStringLiteral("02/03/2024"));
    }
    void TearDown() override
    {
        tela.reset();
        ComponentesFixture::TearDown();
    }
    static QString uso(exq::db::Query& q)
    {
        return QStringLiteral("%1 %2 %3/%4 %5")
            .arg(q.text(QStringLiteral("nmFilial")))
            .arg(q.integer(QStringLiteral("cdOS")))
            .arg(q.text(QStringLiteral("nmComponente")), q.text(QStringLiteral("nmSubComponente")),
                 q.text(QStringLiteral("nmTipoOS")));
    }
    QStringList detalhe()
    {
        tela->ColetaFiltros();
        return linhasDe(db(), tela->MontaRelatorio(), uso);
    }
    std::unique_ptr<TfrmImpSalaVelorio> tela;
};

TEST_P(ImpSalaVelorio, EveryRoomUseByTheReceivingBranch)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Relatório de Salas de Velório"));
    EXPECT_EQ(tela->cbbSala->itemText(0), QStringLiteral("-- TODAS AS SALAS DE VELÓRIO --"));
    EXPECT_EQ(tela->cbbSala->count(), 3);
    // The room line with three sub-components gives three rows; a room line without any gives
    // one; the package is listed under its own name with the room inside it.
    const QStringList todos{
        QStringLiteral("CENTRO 102 SALA VIP/CAFÉ PARTICULAR"), QStringLiteral("CENTRO 102 SALA VIP/FLORES PARTICULAR"),
        QStringLiteral("CENTRO 102 SALA VIP/VELA PARTICULAR"), QStringLiteral("LESTE 101 SALA COMUM/ Associado"),
        QStringLiteral("SUL 1 103 PACOTE VELÓRIO/SALA COMUM DOAÇÃO")};
    QStringList lidos = detalhe();
    std::sort(lidos.begin(), lidos.end());
    EXPECT_EQ(lidos, todos);

    // The two summaries hold the same rows, by type and by room.
    tela->ColetaFiltros();
    QStringList porTipo = linhasDe(db(), tela->MontaResumoTipoOS(), uso);
    QStringList porSala = linhasDe(db(), tela->MontaResumoSalaVelorio(), uso);
    EXPECT_EQ(porTipo.first(), QStringLiteral("LESTE 101 SALA COMUM/ Associado"));
    EXPECT_EQ(porSala.first(), QStringLiteral("SUL 1 103 PACOTE VELÓRIO/SALA COMUM DOAÇÃO"));
    std::sort(porTipo.begin(), porTipo.end());
    std::sort(porSala.begin(), porSala.end());
    EXPECT_EQ(porTipo, todos);
    EXPECT_EQ(porSala, todos);

    // Order 102 was received at CENTRO and registered at LESTE.
    escolhe(tela->CmbRegional, QStringLiteral("NORTE"));
    escolhe(tela->cmbFilial, QStringLiteral("CENTRO"));
    EXPECT_EQ(detalhe().size(), 3);
}

TEST_P(ImpSalaVelorio, OrderTypesAndTheRoomChosen)
{
    const struct {
        int tipo;
        QStringList esperado;
    } casos[] = {
        {1, {QStringLiteral("LESTE 101 SALA COMUM/ Associado")}},
        {2,
         {QStringLiteral("CENTRO 102 SALA VIP/CAFÉ PARTICULAR"),
          QStringLiteral("CENTRO 102 SALA VIP/FLORES PARTICULAR"),
          QStringLiteral("CENTRO 102 SALA VIP/VELA PARTICULAR")}},
        {3, {QStringLiteral("SUL 1 103 PACOTE VELÓRIO/SALA COMUM DOAÇÃO")}},
    };
    for (const auto& caso : casos) {
        tela->rgTipoOS->setItemIndex(caso.tipo);
        EXPECT_EQ(detalhe(), caso.esperado) << caso.tipo;
    }
    // The room chosen matches only lines that are the room: the package holding it drops out.
    tela->rgTipoOS->setItemIndex(0);
    escolhe(tela->cbbSala, QStringLiteral("SALA COMUM"));
    EXPECT_EQ(detalhe(), QStringList{QStringLiteral("LESTE 101 SALA COMUM/ Associado")});
}

TEST_P(ImpSalaVelorio, BadDatesStopTheRunAndARunPrintsTheUsesAndBothSummaries)
{
    for (const auto& [campo, mensagem] : {std::pair{tela->edtDtIni, "A data inicial é inválida"},
                                          std::pair{tela->edtDtFim, "A data final é inválida"}}) {
        exq::test::resetDialogs();
        const QString antes = campo->Texto();
        campo->setTexto(QString());
        FechaPrevias previas;
        tela->btnVisualizarClick();
        EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(mensagem)});
        EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Error);
        EXPECT_EQ(tela->focusWidget(), campo);
        EXPECT_EQ(previas.abertas, 0);
        campo->setTexto(antes);
    }
    exq::test::resetDialogs();
    tela->rgTipoOS->setItemIndex(2);
    FechaPrevias previas;
    tela->btnVisualizarClick();
    EXPECT_EQ(dialogs().messages(), QStringList());
    ASSERT_EQ(previas.abertas, 1);
    const QString texto = textoDoPdf(tela->relatorio());
    for (const char* esperado :
         {"Relatório de Salas de Velório", "Período: de 01/03/2024 a 02/03/2024", "Regional: -- TODAS AS REGIONAIS --",
          "Filial ADM: -- EM FILTRO POR FILIAL ADM --", "Filial: -- SEM FILTRO POR FILIAL --",
          "Sala de Velório: -- TODAS AS SALAS DE VELÓRIO --", "Tipo de OS: Particular", "SALA VIP", "FLORES",
          "Resumo por Tipo de OS", "Resumo por Sala de Velório"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
}

EXQ_INSTANTIATE_DB_TEST(ImpSalaVelorio);

} // namespace
