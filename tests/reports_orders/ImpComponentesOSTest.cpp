// The components used in orders and sales, on both engines: the blocks "Tipo Relatório"
// chooses, the captions and conditions of the place lists with none and with all ticked, items
// and services, the client types with a sale without an order, "Somente Componente Vendido" on a
// sub-component, the summaries against the detail, the four-sheet workbook read back (also for
// an empty period), the date checks and the template to PDF.
#include "core/Local.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/workbook/DesktopOpener.h"
#include "reports_orders/screens/ufrmImpComponentesOS.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/reports_orders/ComponentesFixture.h"
#include "tests/reports_orders/TelaDeRelatorio.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/workbook/XlsxReader.h"

#include <QCheckBox>
#include <QDir>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

using exq::test::dialogs;
using exq::test::FechaPrevias;
using exq::test::marca;
using Tela = TfrmImpComponentesOS;

namespace {

// Drives the components report screen through its own controls and compares its queries, workbook
// and PDF with figures fixed by the fixture's orders and sales. Tests tick lists or set radio
// groups, then read the SQL the screen builds through detalhe, porTipo and rodar. ColetaFiltros
// carries the controls into that SQL, so it has to run after a control changes and before a Monta
// method is called. Amounts are read in hundredths: 450000 prints as 4.500,00. The expected
// figures rest on the period SetUp leaves, 01/03/2024 to 02/03/2024.
class ImpComponentesOS : public exq::test::ComponentesFixture {
protected:
    // A skip raised in the base SetUp only leaves that function, so IsSkipped has to be asked here
    // before a screen is built. The end date is typed in; the start date stays as the screen
    // filled it, which the first test checks.
    void SetUp() override
    {
        ComponentesFixture::SetUp();
        if (IsSkipped())
            return;
        tela = std::make_unique<Tela>();
        tela->show();
        tela->edtDtFim->setTexto(QStringLiteral("02/03/2024"));
    }
    // The screen goes before the fixture it was built on. The opener is replaced because tests
    // install lambdas holding references to their own locals, and those are gone by the time this
    // runs.
    void TearDown() override
    {
        tela.reset();
        exq::workbook::setDesktopOpener({});
        ComponentesFixture::TearDown();
    }

    // One row of the detail query. It is filled by position in detalhe, and the six texts and the
    // four numbers would each swap among themselves without a compile error, so the order here and
    // there must stay the same.
    struct Linha {
        QString cdOS, nmComponente, FilialP, FilialR, TipoOS, nmTipoVenda;
        qint64 qt = 0, vl = 0, desconto = 0, subTotal = 0;
    };
    // Collects the filters before building the command, so a caller just changes a control and
    // calls this. Rows keep the query's order, which the first test relies on when it looks at row
    // 0.
    QList<Linha> detalhe()
    {
        tela->ColetaFiltros();
        const exq::reports::ComandoSql c = tela->MontaRelatorio();
        QList<Linha> saida;
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next())
            saida << Linha{q.text(QStringLiteral("cdOS")),
                           q.text(QStringLiteral("nmComponente")),
                           q.text(QStringLiteral("FilialP")),
                           q.text(QStringLiteral("FilialR")),
                           q.text(QStringLiteral("TipoOS")),
                           q.text(QStringLiteral("nmTipoVenda")),
                           q.value(QStringLiteral("qtComponente")).toLongLong(),
                           q.value(QStringLiteral("vlComponente")).toLongLong(),
                           q.value(QStringLiteral("vlDesconto")).toLongLong(),
                           q.value(QStringLiteral("SubTotal")).toLongLong()};
        return saida;
    }
    // Joins the named columns of each row with a space: OS, 5 and 1110000 become "OS 5 1110000".
    // It runs the command as given and collects no filters, so the caller must have done that
    // already.
    QStringList rodar(const exq::reports::ComandoSql& c, const QStringList& colunas)
    {
        QStringList saida;
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next()) {
            QStringList partes;
            for (const QString& coluna : colunas)
                partes << q.text(coluna);
            saida << partes.join(u' ');
        }
        return saida;
    }
    // "nmTipoVenda Qtd TotalVendido" per kind of row.
    QStringList porTipo()
    {
        tela->ColetaFiltros();
        // The callers compare the whole list, so the order of the rows, OS then SUB-COM. then
        // VENDA, is checked along with the figures.
        return rodar(tela->MontaResumoTipoVenda(),
                     {QStringLiteral("nmTipoVenda"), QStringLiteral("Qtd"), QStringLiteral("TotalVendido")});
    }

    std::unique_ptr<Tela> tela;
};

TEST_P(ImpComponentesOS, TheOrdersLinesTheirSubComponentsAndTheSalesAsTipoRelatorioChooses)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Relatório de Componentes Usados nas OS's"));
    // The month of the server's date.
    EXPECT_EQ(tela->edtDtIni->Texto(), QStringLiteral("01/03/2024"));
    // Choice 0 is the other three put together. Sub-components are counted but add nothing to the
    // money, hence "SUB-COM. 8 0".
    const struct {
        int tipo;
        QStringList esperado;
    } casos[] = {
        {0, {QStringLiteral("OS 5 1110000"), QStringLiteral("SUB-COM. 8 0"), QStringLiteral("VENDA 2 91500")}},
        {1, {QStringLiteral("OS 5 1110000")}},
        {2, {QStringLiteral("SUB-COM. 8 0")}},
        {3, {QStringLiteral("VENDA 2 91500")}},
    };
    for (const auto& caso : casos) {
        tela->rgTipoRelatorio->setItemIndex(caso.tipo);
        EXPECT_EQ(porTipo(), caso.esperado) << caso.tipo;
    }

    tela->rgTipoRelatorio->setItemIndex(0);
    const QList<Linha> linhas = detalhe();
    // 5 order lines, 8 sub-components and 2 sales make 15. The test stops here on another size,
    // since the next check reads row 0.
    ASSERT_EQ(linhas.size(), 15);
    // Ordered by component, providing branch and code; a sale's branches are its selling branch.
    EXPECT_EQ(linhas[0].nmComponente, QStringLiteral("CAFÉ"));
    // Finds the first row with this code, name and kind. All three are needed: order 101 has both
    // a main line and sub-components. Without a match it records a failure and returns an empty
    // Linha, so the remaining checks still run. Names are read as UTF-8 because some carry
    // accents.
    const auto acha = [&linhas](const char* codigo, const char* nome, const char* tipo) {
        for (const Linha& l : linhas)
            if (l.cdOS == QLatin1String(codigo) && l.nmComponente == QString::fromUtf8(nome) &&
                l.nmTipoVenda == QLatin1String(tipo))
                return l;
        ADD_FAILURE() << codigo << " " << nome;
        return Linha{};
    };
    const Linha funeral = acha("101", "FUNERAL COMPLETO", "OS");
    EXPECT_EQ(funeral.subTotal, 450000);
    // The two branches of this order differ, so swapping the providing and the receiving one would
    // be noticed here; in the sale below they are the same.
    EXPECT_EQ(funeral.FilialP, QStringLiteral("CENTRO"));
    EXPECT_EQ(funeral.FilialR, QStringLiteral("LESTE"));
    EXPECT_EQ(funeral.TipoOS, QStringLiteral("Associado"));
    const Linha urna = acha("101", "URNA LUXO", "SUB-COM.");
    // The quantity of a sub-component is kept although its amounts are zero.
    EXPECT_EQ(urna.qt, 2);
    EXPECT_EQ(urna.vl + urna.desconto + urna.subTotal, 0);
    const Linha venda = acha("5002", "URNA SIMPLES", "VENDA");
    EXPECT_EQ(venda.FilialP, QStringLiteral("SUL 1"));
    EXPECT_EQ(venda.FilialR, QStringLiteral("SUL 1"));
    EXPECT_EQ(venda.TipoOS, QStringLiteral("Associado"));
    EXPECT_EQ(venda.subTotal, 90000);
    // The 1500 of this sale is what the "Particular" case of the next test counts as its one sale.
    EXPECT_EQ(acha("5001", "VELA", "VENDA").TipoOS, QStringLiteral("Particular"));
    // The detail shows a donation under its own type, while the client filter has just two sides
    // and puts it with the private clients.
    EXPECT_EQ(acha("103", "PACOTE VELÓRIO", "OS").TipoOS, QStringLiteral("DOAÇÃO"));
}

TEST_P(ImpComponentesOS, ItemsServicesClientTypesAndTheSoldOnes)
{
    // The pairs split the unfiltered figures without overlap. Item and Serviço give 1 + 4 = 5
    // order lines and 300000 + 810000 = 1110000; Associado and Particular give 2 + 3 = 5 lines,
    // 530000 + 580000 = 1110000, and sales of 90000 + 1500 = 91500.
    const struct {
        const char* caso;
        int tipo, cliente;
        bool vendido;
        QStringList esperado;
    } casos[] = {
        // The sub-components are items but SALA COMUM.
        {"Item",
         1,
         0,
         false,
         {QStringLiteral("OS 1 300000"), QStringLiteral("SUB-COM. 7 0"), QStringLiteral("VENDA 2 91500")}},
        {"Serviço", 2, 0, false, {QStringLiteral("OS 4 810000"), QStringLiteral("SUB-COM. 1 0")}},
        {"Associado",
         0,
         1,
         false,
         {QStringLiteral("OS 2 530000"), QStringLiteral("SUB-COM. 2 0"), QStringLiteral("VENDA 1 90000")}},
        // A donation's type is not a member's; a sale without an order is a private client's.
        {"Particular",
         0,
         2,
         false,
         {QStringLiteral("OS 3 580000"), QStringLiteral("SUB-COM. 6 0"), QStringLiteral("VENDA 1 1500")}},
        // The sub-components of the line that earned a commission.
        {"Vendido",
         0,
         0,
         true,
         {QStringLiteral("OS 1 450000"), QStringLiteral("SUB-COM. 2 0"), QStringLiteral("VENDA 1 1500")}},
    };
    for (const auto& caso : casos) {
        // All three controls are set on every pass, so no case inherits a filter from the one
        // before.
        tela->rgTipo->setItemIndex(caso.tipo);
        tela->rgTipoCliente->setItemIndex(caso.cliente);
        tela->chkVendido->setChecked(caso.vendido);
        EXPECT_EQ(porTipo(), caso.esperado) << caso.caso;
    }
    // "Item" lists only items to choose from.
    tela->rgTipo->setItemIndex(1);
    // The list of components follows rgTipo at once; no filter is collected between the change and
    // this look.
    EXPECT_TRUE(tela->clbComponente->findItems(QStringLiteral("SALA VIP"), Qt::MatchExactly).isEmpty());
    EXPECT_EQ(tela->clbComponente->findItems(QStringLiteral("VELA"), Qt::MatchExactly).size(), 1);
}

TEST_P(ImpComponentesOS, TheComponentsAndPlacesTickedAndTheirCaptions)
{
    // A component ticked: the order lines of it, the sub-components that are it, its sales.
    marca(tela->clbComponente, QStringLiteral("VELA"));
    // No order line is VELA itself, so there is no OS row at all: a kind without lines is left
    // out, not shown with zero.
    EXPECT_EQ(porTipo(), (QStringList{QStringLiteral("SUB-COM. 3 0"), QStringLiteral("VENDA 1 1500")}));
    // The first click ticks the whole list and the second unticks it, which drops the lone VELA
    // tick. The three kinds coming back shows that the filter is gone.
    tela->chkComponente->click();
    tela->chkComponente->click();
    EXPECT_EQ(porTipo().size(), 3);

    // Nothing ticked and everything ticked read alike.
    EXPECT_EQ(tela->Empresa, QStringLiteral("TODAS AS EMPRESAS"));
    tela->chkEmpresa->click();
    // Called for what it does to the screen, not for its result: the captions are read only after
    // the filters have been collected again.
    porTipo();
    EXPECT_EQ(tela->Empresa, QStringLiteral("TODAS AS EMPRESAS"));
    EXPECT_EQ(tela->Prestadora, QStringLiteral("TODAS AS PRESTADORAS"));
    tela->chkEmpresa->click();
    // The click before this one emptied the list, so ALFA is the only company ticked.
    marca(tela->clbEmpresa, QStringLiteral("ALFA"));
    // One of the five order lines, three of the eight sub-components and the sale of 90000 fall
    // outside ALFA.
    EXPECT_EQ(porTipo(), (QStringList{QStringLiteral("OS 4 910000"), QStringLiteral("SUB-COM. 5 0"),
                                      QStringLiteral("VENDA 1 1500")}));
    EXPECT_EQ(tela->Empresa, QStringLiteral("ALFA"));
    tela->chkEmpresa->click();
    tela->chkEmpresa->click();

    // The receiving branch of an order; the selling branch of a sale.
    marca(tela->clbRecebedora, QStringLiteral("CENTRO"));
    // A second tick adds to the first; the caption then names both places, parted by a comma.
    marca(tela->clbRecebedora, QStringLiteral("SUL 1"));
    // The order figures equal those of the private clients in the test above, so the sales row is
    // what tells the two filters apart: both sales are here, 91500, against 1500 there.
    EXPECT_EQ(porTipo(), (QStringList{QStringLiteral("OS 3 580000"), QStringLiteral("SUB-COM. 6 0"),
                                      QStringLiteral("VENDA 2 91500")}));
    EXPECT_EQ(tela->Recebedora, QStringLiteral("CENTRO, SUL 1"));
}

TEST_P(ImpComponentesOS, TheSummariesSumTheDetail)
{
    // Checked for all clients, for members and for private clients, so the summaries must apply
    // the client filter just as the detail does.
    for (int cliente : {0, 1, 2}) {
        tela->rgTipoCliente->setItemIndex(cliente);
        // The expected summaries are counted from the detail rows rather than typed in, so they
        // follow the fixture when its data grows.
        QMap<QString, int> porComponente;
        QMap<QString, qint64> totalPorComponente;
        QMap<QString, int> porComponenteETipo;
        // detalhe also collects the filters for this client type; the two summaries below are
        // built on that same collection.
        for (const Linha& l : detalhe()) {
            ++porComponente[l.nmComponente];
            totalPorComponente[l.nmComponente] += l.subTotal;
            // The bar keeps name and type apart in one key, and the summary rows are put together
            // below in the same form.
            ++porComponenteETipo[l.nmComponente + u'|' + l.TipoOS];
        }
        QStringList esperado;
        for (auto it = porComponente.cbegin(); it != porComponente.cend(); ++it)
            esperado << QStringLiteral("%1 %2 %3").arg(it.key()).arg(it.value()).arg(totalPorComponente[it.key()]);
        QStringList lido = rodar(tela->MontaResumoComponente(), {QStringLiteral("nmComponente"), QStringLiteral("Qtd"),
                                                                 QStringLiteral("TotalVendido")});
        // Both sides are sorted the same way because the map orders its keys by code unit and the
        // database by its own rules, which may place accented names elsewhere. Comparing whole
        // lists also catches a group split into two rows.
        std::sort(lido.begin(), lido.end());
        std::sort(esperado.begin(), esperado.end());
        EXPECT_EQ(lido, esperado) << cliente;

        QStringList esperadoTipo;
        for (auto it = porComponenteETipo.cbegin(); it != porComponenteETipo.cend(); ++it)
            esperadoTipo << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
        QStringList lidoTipo;
        const exq::reports::ComandoSql resumo = tela->MontaResumo();
        // Read by hand instead of through rodar, because name and type need the bar between them
        // to match the keys above.
        exq::db::Query q(db(), resumo.sql, resumo.params);
        while (q.next())
            lidoTipo << QStringLiteral("%1|%2 %3")
                            .arg(q.text(QStringLiteral("nmComponente")), q.text(QStringLiteral("TipoOS")),
                                 q.text(QStringLiteral("Qtd")));
        std::sort(lidoTipo.begin(), lidoTipo.end());
        std::sort(esperadoTipo.begin(), esperadoTipo.end());
        EXPECT_EQ(lidoTipo, esperadoTipo) << cliente;
    }
}

TEST_P(ImpComponentesOS, ComponentsOfOneNameSumAsOneInTheSummaries)
{
    // A service named VELA, like the item: two lines of it on order 103 beside the item's four
    // lines (three sub-components and a sale). The summaries group by the name the list shows.
    const int servico = id(QStringLiteral("INSERT INTO cntServico (dsServico, vlServico, flAtivo) "
                                          "VALUES ('VELA', 700, 1) RETURNING idServico"));
    // The fixture's entry for VELA is pointed at the new service's component before the lines are
    // added, as they are added by name.
    componente[QStringLiteral("VELA")] = id(
        QStringLiteral("INSERT INTO funComponente (idServico) VALUES (:s) RETURNING idComponente"), {{":s", servico}});
    const int os103 = id(QStringLiteral("SELECT idOS FROM funOS WHERE cdOS = 103"));
    // Two at 700 make 1400; the next line, one at 700 less a discount of 100, makes 600.
    linha(os103, "VELA", 2, 700, 0, 0);
    linha(os103, "VELA", 1, 700, 100, 0);

    int linhas = 0;
    qint64 total = 0;
    QStringList esperadoPorTipo;
    QMap<QString, int> porTipoNoDetalhe;
    // The detail has no row per group, so lines of either component are gathered by name alone,
    // the way the summaries should group them.
    for (const Linha& l : detalhe())
        if (l.nmComponente == QLatin1String("VELA")) {
            ++linhas;
            total += l.subTotal;
            ++porTipoNoDetalhe[l.TipoOS];
        }
    EXPECT_EQ(linhas, 6);
    // The sale's 1500 plus the two new lines; the three sub-components add nothing.
    EXPECT_EQ(total, 1500 + 1400 + 600);
    const QStringList porComponente =
        rodar(tela->MontaResumoComponente(),
              {QStringLiteral("nmComponente"), QStringLiteral("Qtd"), QStringLiteral("TotalVendido")});
    // Grouping by component instead of by name would give two rows here, "VELA 4 1500" and "VELA 2
    // 2000".
    EXPECT_EQ(porComponente.filter(QRegularExpression(QStringLiteral("^VELA "))),
              QStringList{QStringLiteral("VELA 6 3500")});
    for (auto it = porTipoNoDetalhe.cbegin(); it != porTipoNoDetalhe.cend(); ++it)
        esperadoPorTipo << QStringLiteral("VELA %1 %2").arg(it.value()).arg(it.key());
    // The type comes last in the row, so the pattern can rest on the name at the start. This local
    // hides the helper of the same name until the end of the test.
    QStringList porTipo =
        rodar(tela->MontaResumo(), {QStringLiteral("nmComponente"), QStringLiteral("Qtd"), QStringLiteral("TipoOS")})
            .filter(QRegularExpression(QStringLiteral("^VELA ")));
    porTipo.sort();
    esperadoPorTipo.sort();
    EXPECT_EQ(porTipo, esperadoPorTipo);
}

TEST_P(ImpComponentesOS, TheFourSheetWorkbook)
{
    // A colour with three different parts: the heading cells must come back as FF123456, so parts
    // in the wrong order would show.
    Local->CorSistema = QColor(0x12, 0x34, 0x56);
    QStringList abertos;
    // Stands in for the desktop: it keeps the path of the finished workbook and reports success,
    // so no spreadsheet program starts and the file can be read back.
    exq::workbook::setDesktopOpener([&abertos](const QUrl& caminho) {
        abertos << caminho.toLocalFile();
        return true;
    });
    marca(tela->clbEmpresa, QStringLiteral("ALFA"));
    tela->btnExcel->click();
    EXPECT_EQ(dialogs().messages(), QStringList());
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_TRUE(Local->LCarregando.isNull());
    // Neither the group nor other users may read the workbook left in the temporary folder.
    EXPECT_EQ(QFileInfo(abertos[0]).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    // The tabs from the left, the first one active.
    const QByteArray livro = exq::test::XlsxReader(abertos[0]).part(QStringLiteral("xl/workbook.xml"));
    // The closing quote belongs to the search: without it "Componente" would also be found inside
    // "ComponenteAtendimento".
    const qsizetype tipo = livro.indexOf("name=\"Tipo\"");
    const qsizetype resumoComponente = livro.indexOf("name=\"Componente\"");
    const qsizetype atendimento = livro.indexOf("name=\"ComponenteAtendimento\"");
    const qsizetype analitico = livro.indexOf(QStringLiteral("name=\"Analítico\"").toUtf8());
    // A name that is not found gives -1 and breaks the rising chain, so this checks presence and
    // order together.
    EXPECT_TRUE(tipo > 0 && tipo < resumoComponente && resumoComponente < atendimento && atendimento < analitico)
        << livro.toStdString();
    // The attribute may be missing, since the first sheet is the default; when present it must be
    // 0.
    EXPECT_FALSE(livro.contains("activeTab=\"") && !livro.contains("activeTab=\"0\""));

    // The titles and headings are compared exactly as the screen writes them, down to the
    // "porTipo" without a space.
    const struct {
        int folha;
        const char* titulo;
        QStringList cabecalhos;
    } folhas[] = {
        {1, "Componentes Usados - Resumo porTipo", {"Tipo", "Qtd", "Total Vendido"}},
        {2, "Componentes Usados - Resumo por Componente", {"Componente", "Qtd", "Total Vendido"}},
        {3, "Componentes Usados - Resumo por Componente/ Tipo Atendimento", {"Tipo Atendimento", "Componente", "Qtd"}},
        {4,
         "Componentes Usados - Analítico",
         {"Componente", "Tipo", "Código", "Prestadora", "Recebedora", "Qtd", "vl.Componente", "vl.Desconto",
          "Sub-Total"}},
    };
    // All four sheets repeat the same head: title, four place captions and the period in A1 to A6,
    // then the headings in row 7 and the data from row 8.
    for (const auto& f : folhas) {
        exq::test::XlsxReader folha(abertos[0], f.folha);
        ASSERT_TRUE(folha.failure().isEmpty()) << folha.failure().toStdString();
        EXPECT_EQ(folha.cell(QStringLiteral("A1")).value, QString::fromUtf8(f.titulo));
        EXPECT_EQ(folha.cell(QStringLiteral("A1")).fontSize, 14);
        EXPECT_EQ(folha.cell(QStringLiteral("A2")).value, QStringLiteral("Empresa: ALFA"));
        EXPECT_EQ(folha.cell(QStringLiteral("A3")).value, QStringLiteral("Regional: TODAS AS REGIONAIS"));
        EXPECT_EQ(folha.cell(QStringLiteral("A4")).value, QStringLiteral("Filial Prestadora: TODAS AS PRESTADORAS"));
        EXPECT_EQ(folha.cell(QStringLiteral("A5")).value, QStringLiteral("Filial Recebedora: TODAS AS RECEBEDORAS"));
        EXPECT_EQ(folha.cell(QStringLiteral("A6")).value, QStringLiteral("Período: de 01/03/2024 a 02/03/2024"));
        EXPECT_EQ(folha.cell(QStringLiteral("A6")).fontSize, 9);
        EXPECT_EQ(folha.paperSize(), QStringLiteral("9"));
        for (int i = 0; i < f.cabecalhos.size(); ++i) {
            // Headings start in column B, so the nine of the fourth sheet run from B7 to J7, and
            // column A stays empty in that row.
            const QString ref = QChar(u'B' + i) + QStringLiteral("7");
            EXPECT_EQ(folha.cell(ref).value, f.cabecalhos[i]) << ref.toStdString();
            EXPECT_EQ(folha.cell(ref).fill, QStringLiteral("FF123456"));
            EXPECT_EQ(folha.cell(ref).fontName, QStringLiteral("Tahoma"));
        }
        EXPECT_FALSE(folha.has(QStringLiteral("A7")));
        // The first data cell has to be a stored value, not a formula.
        EXPECT_TRUE(folha.cell(QStringLiteral("B8")).formula.isEmpty());
    }
    // "Tipo": OS first, with its net total in the money format.
    exq::test::XlsxReader tipos(abertos[0], 1);
    EXPECT_EQ(tipos.cell(QStringLiteral("B8")).value, QStringLiteral("OS"));
    EXPECT_EQ(tipos.cell(QStringLiteral("C8")).value, QStringLiteral("4"));
    // 910000 hundredths are written as the number 9100, and the money format is left to the cell.
    EXPECT_EQ(tipos.cell(QStringLiteral("D8")).value, QStringLiteral("9100"));
    EXPECT_TRUE(tipos.cell(QStringLiteral("D8")).numberFormat.contains(QStringLiteral("R$")));
    EXPECT_TRUE(tipos.cell(QStringLiteral("D8")).formula.isEmpty());
    EXPECT_EQ(tipos.cell(QStringLiteral("B10")).value, QStringLiteral("VENDA"));
    // The three kinds fill rows 8 to 10, and no total row follows them.
    EXPECT_FALSE(tipos.has(QStringLiteral("B11")));
    // "Analítico": by component, the codes as they are.
    exq::test::XlsxReader analitico4(abertos[0], 4);
    EXPECT_EQ(analitico4.cell(QStringLiteral("B8")).value, QStringLiteral("CAFÉ"));
    EXPECT_EQ(analitico4.cell(QStringLiteral("D8")).value, QStringLiteral("102"));
    // J is the ninth column from B, the "Sub-Total".
    EXPECT_TRUE(analitico4.cell(QStringLiteral("J8")).numberFormat.contains(QStringLiteral("R$")));

    // An empty period: the headings and the heads alone.
    abertos.clear();
    tela->edtDtIni->setTexto(QStringLiteral("01/01/2020"));
    tela->edtDtFim->setTexto(QStringLiteral("31/01/2020"));
    tela->btnExcel->click();
    ASSERT_EQ(abertos.size(), 1);
    for (int f = 1; f <= 4; ++f) {
        // Every sheet is opened, since each is filled by a different query and all must cope with
        // no rows.
        exq::test::XlsxReader vazia(abertos[0], f);
        EXPECT_EQ(vazia.cell(QStringLiteral("B7")).value.isEmpty(), false) << f;
        EXPECT_FALSE(vazia.has(QStringLiteral("B8"))) << f;
    }
}

TEST_P(ImpComponentesOS, AFolderThatTakesNoFileOpensNothing)
{
    int abertos = 0;
    exq::workbook::setDesktopOpener([&abertos](const QUrl&) {
        ++abertos;
        return true;
    });
    // A subfolder that the test does not create, so the workbook has nowhere to be written.
    Local->PastaTemporaria = QDir(Local->PastaTemporaria).filePath(QStringLiteral("nao-existe/"));
    tela->btnExcel->click();
    EXPECT_EQ(abertos, 0);
    // One error message and no more, and the loading window must be gone on this path as well as
    // after a good run.
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(dialogs().shown[0].icon, exq::DialogService::Icon::Error);
    EXPECT_TRUE(Local->LCarregando.isNull());
}

TEST_P(ImpComponentesOS, BadDatesStopBothButtonsAndARunPrintsTheFourParts)
{
    int abertos = 0;
    exq::workbook::setDesktopOpener([&abertos](const QUrl&) {
        ++abertos;
        return true;
    });
    // Four passes, each date field with each button, because the preview and the workbook must
    // both refuse before doing any work.
    for (const auto& [campo, mensagem] :
         {std::pair{tela->edtDtIni, "Data Inicial Inválida."}, std::pair{tela->edtDtFim, "Data Final Inválida."}}) {
        for (QPushButton* botao : {tela->btnVisualizar, tela->btnExcel}) {
            exq::test::resetDialogs();
            // Kept and put back at the end of the pass, so that the other field is always valid
            // and the message can come from this one alone.
            const QString antes = campo->Texto();
            // February 2024 has 29 days, so the text is complete but names no date.
            campo->setTexto(QStringLiteral("31/02/2024"));
            FechaPrevias previas;
            botao->click();
            EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(mensagem)});
            EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Information);
            // The focus goes to the field at fault, so the user can correct it straight away.
            EXPECT_EQ(tela->focusWidget(), campo);
            EXPECT_EQ(previas.abertas, 0);
            campo->setTexto(antes);
        }
    }
    EXPECT_EQ(abertos, 0);

    exq::test::resetDialogs();
    // The apostrophe has to come through to the printed page unchanged.
    Local->Nome = QStringLiteral("OPERADORA D'ALVA");
    marca(tela->clbPrestadora, QStringLiteral("CENTRO"));
    // Has to exist before the click, as it is what counts the previews the click opens.
    FechaPrevias previas;
    tela->btnVisualizar->click();
    EXPECT_EQ(dialogs().messages(), QStringList());
    ASSERT_EQ(previas.abertas, 1);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("componentes.pdf"));
    // The report of the run just made is exported again to PDF, so its text can be searched
    // without the preview.
    ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
    const QString texto = exq::test::report::pdfText(pdf);
    // Text from the head, the detail and the summaries is looked for; "4.500,00" is the 450000 of
    // FUNERAL COMPLETO in the local format.
    for (const char* esperado : {"Relatório de Componentes Usados nas OS's", "Período: De", "01/03/2024 Até 02/03/2024",
                                 "Empresa: TODAS AS EMPRESAS", "Filial Prestadora: CENTRO",
                                 "Filial Recebedora: TODAS AS RECEBEDORAS", "FUNERAL COMPLETO", "4.500,00", "SUB-COM.",
                                 "Resumo por Tipo", "Resumo por Componente", "Tipo Atendimento", "OPERADORA D'ALVA"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
}

// A TEST_P body runs only once its suite is instantiated, which this does for the tests above.
EXQ_INSTANTIATE_DB_TEST(ImpComponentesOS);

} // namespace
