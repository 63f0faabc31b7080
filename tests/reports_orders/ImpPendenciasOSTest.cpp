// The orders with items pending write-off on both engines: a pending component and a pending
// sub-component give one order, written-off items none; the status images; an order's pending
// items on a double click; the tabs refused without a chosen order; the branch lists narrowed
// by the ticks above them; "Imprimir" hidden until a valid run and printing the list then built.
#include "core/Local.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "platform/report/Report.h"
#include "reports_orders/screens/ufrmImpPendenciasOS.h"
#include "tests/core_frames/LeituraSemFim.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/reports_orders/FrotaFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

using exq::test::dialogs;
using exq::test::FechaPrevias;
using Tela = TfrmImpPendenciasOS;

namespace {

// Beside the fleet's orders 1001 (CENTRO, open) and 1002 (SUL 1), of the stock items URNA, KIT
// and VELA and a component of no item (TAXA):
// - 1001: URNA (2) not written off, TAXA, and VELA as a sub-component of the written-off KIT,
//   not written off;
// - 1002: URNA and its sub-component VELA both written off;
// - 1003 (PORTO, status 4, 02/03): URNA not written off, twice alike;
// - 1004 (CENTRO, executed, 02/03): VELA as a sub-component of the written-off URNA, not written off;
// - 1005 (CENTRO, concluded, 05/04): URNA not written off, outside March.
class ImpPendenciasOS : public exq::test::FrotaFixture {
protected:
    void SetUp() override
    {
        FrotaFixture::SetUp();
        if (IsSkipped())
            return;
        db().exec(QStringLiteral("INSERT INTO FunStatusOS (idStatusOS, nmStatusOS) VALUES (4, 'CANCELADA')"));
        const int urna = componente(QStringLiteral("URNA"));
        const int vela = componente(QStringLiteral("VELA"));
        const int kit = componente(QStringLiteral("KIT"));
        const int taxa = id(QStringLiteral("INSERT INTO funComponente (idItem) VALUES (NULL) RETURNING idComponente"));
        const int p = pessoa(QStringLiteral("FALECIDO DAS PENDÊNCIAS"));
        const int os1003 =
            ordem(1003, QStringLiteral("02/03/2024 10:00"), QStringLiteral("PORTO"), QStringLiteral("PORTO"), p, p);
        const int os1004 =
            ordem(1004, QStringLiteral("02/03/2024 11:00"), QStringLiteral("CENTRO"), QStringLiteral("PORTO"), p, p);
        const int os1005 =
            ordem(1005, QStringLiteral("05/04/2024 11:00"), QStringLiteral("CENTRO"), QStringLiteral("PORTO"), p, p);
        for (const auto& [idOS, status] : {std::pair{os1003, 4}, std::pair{os1004, 2}, std::pair{os1005, 3}})
            db().exec(QStringLiteral("UPDATE funOS SET idStatusOS = :s WHERE idOS = :os"),
                      {{":s", status}, {":os", idOS}});
        linhaComponente(os.value(1001), urna, QVariant(), 2);
        linhaComponente(os.value(1001), taxa, QVariant(), 1);
        const int kit1001 = linhaComponente(os.value(1001), kit, 58, 1);
        subComponente(kit1001, vela, QVariant());
        const int urna1002 = linhaComponente(os.value(1002), urna, 55, 1);
        subComponente(urna1002, vela, 56);
        linhaComponente(os1003, urna, QVariant(), 1);
        linhaComponente(os1003, urna, QVariant(), 1);
        const int urna1004 = linhaComponente(os1004, urna, 57, 3);
        subComponente(urna1004, vela, QVariant());
        linhaComponente(os1005, urna, QVariant(), 1);

        Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), QString());
        Local->dtServidor = QDateTime(QDate(2024, 3, 1), QTime(11, 0));
        tela = std::make_unique<Tela>();
        tela->show();
    }
    void TearDown() override
    {
        tela.reset();
        FrotaFixture::TearDown();
    }

    int componente(const QString& nome)
    {
        const int item =
            id(QStringLiteral("INSERT INTO estItem (nmItem) VALUES (:n) RETURNING idItem"), {{":n", nome}});
        return id(QStringLiteral("INSERT INTO funComponente (idItem) VALUES (:i) RETURNING idComponente"),
                  {{":i", item}});
    }
    int linhaComponente(int idOS, int idComponente, const QVariant& movimento, int quantidade)
    {
        return id(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, idMovimento)"
                                 " VALUES (:os, :c, :q, :m) RETURNING idComponenteOs"),
                  {{":os", idOS}, {":c", idComponente}, {":q", quantidade}, {":m", movimento}});
    }
    void subComponente(int idComponenteOs, int idSubComponente, const QVariant& movimento)
    {
        db().exec(QStringLiteral("INSERT INTO funSubComponenteOs (idComponenteOs, idSubComponente,"
                                 " qtSubComponenteOs, idMovimento) VALUES (:l, :s, 1, :m)"),
                  {{":l", idComponenteOs}, {":s", idSubComponente}, {":m", movimento}});
    }

    // "branch cdOS date status" per row.
    QStringList lista()
    {
        QStringList linhas;
        for (int i = 0; i < tela->LSV->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* l = tela->LSV->topLevelItem(i);
            linhas << QStringList{l->text(Tela::Filial), l->text(Tela::CodOS), l->text(Tela::DtOS),
                                  l->text(Tela::Status)}
                          .join(u' ');
        }
        return linhas;
    }
    QTreeWidgetItem* linhaDaOS(int cdOS)
    {
        for (int i = 0; i < tela->LSV->topLevelItemCount(); ++i)
            if (tela->LSV->topLevelItem(i)->text(Tela::CodOS) == QString::number(cdOS))
                return tela->LSV->topLevelItem(i);
        return nullptr;
    }
    static void marca(exq::CheckList* lista, const QStringList& textos)
    {
        for (int i = 0; i < lista->count(); ++i)
            lista->item(i)->setCheckState(textos.contains(lista->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
    }
    static QStringList textos(const exq::CheckList* lista)
    {
        QStringList t;
        for (int i = 0; i < lista->count(); ++i)
            t << lista->item(i)->text();
        return t;
    }

    std::unique_ptr<Tela> tela;
};

TEST_P(ImpPendenciasOS, OrdersHoldingItemsNotWrittenOff)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Pendências de OS"));
    EXPECT_EQ(tela->edtInicial->Texto(), QStringLiteral("01/03/2024"));
    EXPECT_EQ(tela->edtFinal->Texto(), QStringLiteral("31/03/2024"));
    EXPECT_TRUE(tela->btnImprimir->isHidden());
    tela->btnVisualizarClick();
    EXPECT_FALSE(tela->btnImprimir->isHidden());
    // By branch, then order; 1001 once for its component and sub-component.
    EXPECT_EQ(lista(), (QStringList{QStringLiteral("CENTRO 1001 01/03/2024 ABERTA"),
                                    QStringLiteral("CENTRO 1004 02/03/2024 EXECUTADA"),
                                    QStringLiteral("PORTO 1003 02/03/2024 CANCELADA")}));
    EXPECT_FALSE(linhaDaOS(1001)->icon(Tela::Filial).isNull());
    EXPECT_FALSE(linhaDaOS(1004)->icon(Tela::Filial).isNull());
    EXPECT_TRUE(linhaDaOS(1003)->icon(Tela::Filial).isNull()) << "status 4 has no image";
    const QImage aberta = linhaDaOS(1001)->icon(Tela::Filial).pixmap(16).toImage();
    const QImage executada = linhaDaOS(1004)->icon(Tela::Filial).pixmap(16).toImage();
    EXPECT_NE(aberta.pixelColor(8, 8), executada.pixelColor(8, 8));

    // The branches ticked: the registering branch.
    marca(tela->clbFilial, {QStringLiteral("PORTO")});
    tela->btnVisualizarClick();
    EXPECT_EQ(lista(), QStringList{QStringLiteral("PORTO 1003 02/03/2024 CANCELADA")});
    EXPECT_EQ(dialogs().messages(), QStringList());
}

// A sub-component counts by its own component: a service under a written-off item is no
// pending, a stock item under a service is.
TEST_P(ImpPendenciasOS, ASubComponentCountsByItsOwnComponent)
{
    const int caixa = componente(QStringLiteral("CAIXA"));
    const int semItem = id(QStringLiteral("INSERT INTO funComponente (idItem) VALUES (NULL) RETURNING idComponente"));
    const int p = pessoa(QStringLiteral("FALECIDO DOS SUBCOMPONENTES"));
    const int os1006 =
        ordem(1006, QStringLiteral("03/03/2024 10:00"), QStringLiteral("CENTRO"), QStringLiteral("CENTRO"), p, p);
    subComponente(linhaComponente(os1006, caixa, 59, 1), semItem, QVariant());
    const int os1007 =
        ordem(1007, QStringLiteral("03/03/2024 11:00"), QStringLiteral("CENTRO"), QStringLiteral("CENTRO"), p, p);
    subComponente(linhaComponente(os1007, semItem, QVariant(), 1), caixa, QVariant());
    tela->btnVisualizarClick();
    EXPECT_EQ(lista(), (QStringList{QStringLiteral("CENTRO 1001 01/03/2024 ABERTA"),
                                    QStringLiteral("CENTRO 1004 02/03/2024 EXECUTADA"),
                                    QStringLiteral("CENTRO 1007 03/03/2024 ABERTA"),
                                    QStringLiteral("PORTO 1003 02/03/2024 CANCELADA")}));
}

TEST_P(ImpPendenciasOS, TheListsNarrowByTheTicksAbove)
{
    EXPECT_EQ(textos(tela->clbRegional), (QStringList{QStringLiteral("NORTE"), QStringLiteral("SUL")}));
    marca(tela->clbRegional, {QStringLiteral("SUL")});
    EXPECT_EQ(textos(tela->clbFilialAdm), QStringList{QStringLiteral("ADM SUL")});
    EXPECT_EQ(textos(tela->clbFilial), QStringList{QStringLiteral("SUL 1")});
    marca(tela->clbRegional, {});
    marca(tela->clbFilialAdm, {QStringLiteral("ADM NORTE")});
    EXPECT_EQ(textos(tela->clbFilial), (QStringList{QStringLiteral("CENTRO"), QStringLiteral("PORTO")}));
    tela->btnVisualizarClick();
    EXPECT_EQ(lista().size(), 3);
    // A regional ticked again refills the administrative branches unticked: they narrow
    // nothing any more.
    marca(tela->clbRegional, {QStringLiteral("NORTE")});
    EXPECT_EQ(textos(tela->clbFilial), (QStringList{QStringLiteral("CENTRO"), QStringLiteral("PORTO")}));
}

TEST_P(ImpPendenciasOS, AnOrdersPendingItemsAndTheTabs)
{
    tela->btnVisualizarClick();
    // No order chosen: the tab stays.
    tela->PC->setCurrentIndex(1);
    EXPECT_EQ(tela->PC->currentIndex(), 0);
    QTreeWidgetItem* linha = linhaDaOS(1001);
    ASSERT_NE(linha, nullptr);
    tela->LSV->setCurrentItem(linha);
    tela->LSVDblClick(linha);
    EXPECT_EQ(tela->PC->currentIndex(), 1);
    EXPECT_EQ(tela->lblOS->text(), QStringLiteral("OS ") + QString::number(os.value(1001)));
    QStringList itens;
    for (int i = 0; i < tela->LSVItens->topLevelItemCount(); ++i)
        itens << tela->LSVItens->topLevelItem(i)->text(0) + u' ' + tela->LSVItens->topLevelItem(i)->text(1);
    // The sub-component named after its line's component, with the line's quantity; the
    // component of no item is not pending.
    EXPECT_EQ(itens, (QStringList{QStringLiteral("KIT - VELA 1"), QStringLiteral("URNA 2")}));
    tela->btnVoltarClick();
    EXPECT_EQ(tela->PC->currentIndex(), 0);

    tela->LSV->setCurrentItem(linhaDaOS(1003));
    tela->LSVDblClick(linhaDaOS(1003));
    itens.clear();
    for (int i = 0; i < tela->LSVItens->topLevelItemCount(); ++i)
        itens << tela->LSVItens->topLevelItem(i)->text(0) + u' ' + tela->LSVItens->topLevelItem(i)->text(1);
    EXPECT_EQ(itens, (QStringList{QStringLiteral("URNA 1"), QStringLiteral("URNA 1")})) << "each line";
    tela->LSV->setCurrentItem(linhaDaOS(1004));
    tela->LSVDblClick(linhaDaOS(1004));
    EXPECT_EQ(tela->LSVItens->topLevelItem(0)->text(0), QStringLiteral("URNA - VELA"));
    EXPECT_EQ(tela->LSVItens->topLevelItem(0)->text(1), QStringLiteral("3"));
    // A new list leaves no order chosen: the tab stays again.
    tela->btnVoltarClick();
    tela->btnVisualizarClick();
    tela->LSV->clearSelection();
    tela->PC->setCurrentIndex(1);
    EXPECT_EQ(tela->PC->currentIndex(), 0);
}

TEST_P(ImpPendenciasOS, PrintsTheListLastBuilt)
{
    // A refused run leaves "Imprimir" hidden.
    tela->edtInicial->setTexto(QString());
    tela->btnVisualizarClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("A Data Inicial Informada é inválida.")});
    EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Information);
    EXPECT_EQ(tela->focusWidget(), tela->edtInicial);
    EXPECT_TRUE(tela->btnImprimir->isHidden());
    exq::test::resetDialogs();
    tela->edtInicial->setTexto(QStringLiteral("01/03/2024"));
    tela->edtFinal->setTexto(QStringLiteral("31/02/2024"));
    tela->btnVisualizarClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("A Data Final Informada é inválida.")});
    EXPECT_TRUE(tela->btnImprimir->isHidden());

    // A list without orders prints nothing.
    tela->edtFinal->setTexto(QStringLiteral("31/03/2024"));
    marca(tela->clbFilial, {QStringLiteral("SUL 1")});
    tela->btnVisualizarClick();
    {
        FechaPrevias previas;
        tela->btnImprimirClick();
        EXPECT_EQ(previas.abertas, 0);
    }
    marca(tela->clbFilial, {});
    tela->btnVisualizarClick();
    // Dates changed after the list print the list's period.
    tela->edtFinal->setTexto(QStringLiteral("30/04/2024"));
    Local->Nome = QStringLiteral("OPERADORA D'ALVA");
    FechaPrevias previas;
    tela->btnImprimirClick();
    ASSERT_EQ(previas.abertas, 1);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("pendencias.pdf"));
    ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
    const QString texto = exq::test::report::pdfText(pdf);
    for (const char* esperado : {"Período: de 01/03/2024 a 31/03/2024", "1001", "1004", "1003", "CANCELADA",
                                 "Total de OS com pendência: 3", "OPERADORA D'ALVA"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("1005")));
}

EXQ_INSTANTIATE_DB_TEST(ImpPendenciasOS);

// The list is read off the window's thread (SQLite on a file a second connection opens): a reading
// that runs long shows the progress line, whose "Cancelar" interrupts it and leaves the list as it
// was; the next run lists the orders.
class ImpPendenciasOSLida : public ImpPendenciasOS {
protected:
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }
};

TEST_P(ImpPendenciasOSLida, CancelarLeavesTheListAsItWas)
{
    tela->btnVisualizarClick();
    const QStringList antes = lista();
    ASSERT_EQ(antes.size(), 3);
    marca(tela->clbFilial, {QStringLiteral("PORTO")});
    {
        const exq::test::TabelaSemFim semFim(db(), QStringLiteral("funStatusOS"));
        exq::test::CancelaLeitura usuario;
        tela->btnVisualizarClick();
        EXPECT_EQ(usuario.canceladas, 1);
    }
    EXPECT_EQ(dialogs().messages(), QStringList()) << "a cancelled run says nothing";
    EXPECT_EQ(lista(), antes);
    tela->btnVisualizarClick();
    EXPECT_EQ(lista(), QStringList{QStringLiteral("PORTO 1003 02/03/2024 CANCELADA")});
}

EXQ_INSTANTIATE_DB_TEST(ImpPendenciasOSLida);

} // namespace
