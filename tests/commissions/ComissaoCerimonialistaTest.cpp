// The ceremonialists' commissions and the management's share of the ceremonial result, on both
// engines: the staff premiums on the surplus over the floor, rounded once; the commission rows
// under each filter with none, some and all ticked; the three summaries (the component's
// counting each ceremonial once); the result share of branches above, at and below their floor,
// without floor and with a loss; and both screens to PDF.
#include "commissions/ComissaoCerimonialista.h"
#include "commissions/ResultadoCerimonial.h"
#include "commissions/screens/ufrmImpComissaoCerimonialista.h"
#include "commissions/screens/ufrmImpComissaoGestaoCerimonial.h"
#include "core/ScreenRegistry.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/BackgroundRows.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "tests/ceremonial/CerimoniaisFixture.h"
#include "tests/core_frames/LeituraSemFim.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using exq::Money;
using namespace exq::commissions;
using exq::test::FechaPrevias;

Money centavos(qint64 c)
{
    return Money::fromCents(c);
}

TEST(PremiosSobreOPiso, OnlyTheSurplusEarnsEachPremiumRoundedOnce)
{
    // 9,000.00 above the floor: 135.00, 90.00 and 45.00.
    EXPECT_EQ(PremiosDaEquipeSobreOPiso(centavos(5900000), centavos(5000000)),
              (PremiosSobreOPiso{centavos(13500), centavos(9000), centavos(4500)}));
    // 123.45 above it: 1.85175, 1.2345 and 0.61725, each rounded half away from zero.
    EXPECT_EQ(PremiosDaEquipeSobreOPiso(centavos(112345), centavos(100000)),
              (PremiosSobreOPiso{centavos(185), centavos(123), centavos(62)}));
    EXPECT_EQ(PremiosDaEquipeSobreOPiso(centavos(100000), centavos(100000)), PremiosSobreOPiso{});
    EXPECT_EQ(PremiosDaEquipeSobreOPiso(centavos(90000), centavos(100000)), PremiosSobreOPiso{});
    // Without floor the whole weighted total is surplus.
    EXPECT_EQ(PremiosDaEquipeSobreOPiso(centavos(300000), Money()).soma(), centavos(9000));
    // The management's share is not floored: a loss gives a negative share.
    EXPECT_EQ(ParticipacaoDaGestao(centavos(5865800)), centavos(586580));
    EXPECT_EQ(ParticipacaoDaGestao(centavos(-12345)), centavos(-1235));
}

// NORTE covers CENTRO (floor 50,000.00) and LESTE (none); SUL covers PORTO (10,000.00) and ILHA
// (20,000.00). March 2024:
// - order 101 at CENTRO: MISSA 60,000.00 less 1,000.00, costs 1, 2, 3, 4 and 5.00 (15.00), ANA
//   50.00 and BETO not commissioned with 7.00 stored;
// - sale 201 at LESTE: COROA 3,000.00, ornaments 10.00, ANA 30.00;
// - order 102 at PORTO: MISSA 10,000.00, BETO 20.00;
// - order 104 at ILHA: MISSA 1,000.00 with other costs of 1,500.00: a loss;
// and order 103 at CENTRO in April.
class CerimonialistasDados : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        if (IsSkipped())
            return;
        exq::test::EntraComoPrimeiroAdministrador(db());
        exq::test::Cerimoniais d(db());
        centro = d.filial(QStringLiteral("CENTRO"), 5000000);
        leste = d.filial(QStringLiteral("LESTE"), std::nullopt);
        porto = d.filial(QStringLiteral("PORTO"), 1000000);
        const int ilha = d.filial(QStringLiteral("ILHA"), 2000000);
        norte = d.regional(QStringLiteral("NORTE"));
        sul = d.regional(QStringLiteral("SUL"));
        const int p = d.pessoa(QStringLiteral("GESTOR"));
        d.gerencia(norte, p, p, p, {centro, leste});
        d.gerencia(sul, p, p, p, {porto, ilha});
        missa = d.componente(QStringLiteral("MISSA"), 10000);
        coroa = d.componente(QStringLiteral("COROA"), 3000);
        const int cerimonialista = d.funcao(QStringLiteral("Cerimonialista"));
        const int recepcionista = d.funcao(QStringLiteral("Recepcionista"));
        ana = d.cerimonialista(d.pessoa(QStringLiteral("ANA")), cerimonialista);
        beto = d.cerimonialista(d.pessoa(QStringLiteral("BETO")), recepcionista);
        d.comissaoComponente(missa, cerimonialista, 5000);
        d.comissaoComponente(coroa, cerimonialista, 3000);
        d.comissaoComponente(missa, recepcionista, 2000);
        const QDateTime diaDeMarco(QDate(2024, 3, 10), QTime(10, 0));

        const int os101 = d.ordem(101, centro);
        d.linhaOS(os101, missa, 1, 6000000, 100000);
        const int c1 =
            d.cerimonial(os101, 0, missa, centro, diaDeMarco,
                         {.grafica = 100, .rozorizevuzi = 200, .adornos = 300, .deslocamento = 400, .outros = 500});
        d.trabalha(c1, ana, 5000);
        d.trabalha(c1, beto, 700, true);
        const int v201 = d.venda(201, leste);
        d.linhaVenda(v201, coroa, 1, 300000, 0);
        d.trabalha(d.cerimonial(0, v201, coroa, leste, diaDeMarco, {.adornos = 1000}), ana, 3000);
        d.trabalha(d.cerimonialVendido(102, missa, porto, 1000000, diaDeMarco), beto, 2000);
        d.cerimonialVendido(104, missa, ilha, 100000, diaDeMarco, {.outros = 150000});
        d.trabalha(d.cerimonialVendido(103, missa, centro, 900000, QDateTime(QDate(2024, 4, 1), QTime(9, 0))), ana,
                   9900);
    }

    // The statement's rows, the named columns joined by "|".
    QStringList linhas(const exq::reports::ComandoSql& c, const QStringList& colunas)
    {
        QStringList t;
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next()) {
            QStringList l;
            for (const QString& coluna : colunas)
                l << q.value(coluna).toString();
            t << l.join(u'|');
        }
        return t;
    }
    FiltroComissaoCerimonialista marco(FiltroComissaoCerimonialista f = {})
    {
        f.inicio = QDate(2024, 3, 1);
        f.fim = QDate(2024, 3, 31);
        return f;
    }

    int centro = 0, leste = 0, porto = 0, norte = 0, sul = 0, missa = 0, coroa = 0, ana = 0, beto = 0;
};

TEST_P(CerimonialistasDados, OneRowPerCeremonialistAndCeremonialUnderEachFilter)
{
    const QStringList colunas{"nmRegional", "nmFilial", "Tipo",         "Codigo",     "TipoCodigo",  "dtCerimonial",
                              "vlTotal",    "nmPessoa", "nmTipoFuncao", "vlComissao", "nmComponente"};
    const QString c1Ana = QStringLiteral("NORTE|CENTRO|OS|101|OS: 101|10/03/2024|1500|ANA|Cerimonialista|5000|MISSA");
    const QString c1Beto =
        QStringLiteral("NORTE|CENTRO|OS|101|OS: 101|10/03/2024|1500|BETO|Recepcionista (Não Comissionado)|700|MISSA");
    const QString v201 =
        QStringLiteral("NORTE|LESTE|Venda|201|Venda: 201|10/03/2024|1000|ANA|Cerimonialista|3000|COROA");
    const QString c102 = QStringLiteral("SUL|PORTO|OS|102|OS: 102|10/03/2024|0|BETO|Recepcionista|2000|MISSA");
    const struct {
        const char* caso;
        FiltroComissaoCerimonialista filtro;
        QStringList esperado;
    } casos[] = {
        {"nothing ticked", {}, {c1Ana, c1Beto, v201, c102}},
        {"one regional", {.regionais = {sul}}, {c102}},
        {"every regional", {.regionais = {norte, sul}}, {c1Ana, c1Beto, v201, c102}},
        {"one branch", {.filiais = {centro}}, {c1Ana, c1Beto}},
        {"two branches", {.filiais = {leste, porto}}, {v201, c102}},
        {"one component", {.componentes = {coroa}}, {v201}},
        {"every component", {.componentes = {missa, coroa}}, {c1Ana, c1Beto, v201, c102}},
        {"one ceremonialist", {.cerimonialistas = {beto}}, {c1Beto, c102}},
        {"a regional and a ceremonialist", {.regionais = {norte}, .cerimonialistas = {ana}}, {c1Ana, v201}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(linhas(ComandoComissaoCerimonialista(marco(c.filtro)), colunas), c.esperado) << c.caso;
}

TEST_P(CerimonialistasDados, TheSummariesAddTheSameRowsAndCountEachCeremonialOnce)
{
    EXPECT_EQ(linhas(ComandoResumoCerimonialista(marco()), {"nmPessoa", "nmTipoFuncao", "TipoCodigo", "vlComissao"}),
              (QStringList{"ANA|Cerimonialista|OS: 101|5000", "ANA|Cerimonialista|Venda: 201|3000",
                           "BETO|Recepcionista|OS: 102|2000", "BETO|Recepcionista (Não Comissionado)|OS: 101|700"}));
    EXPECT_EQ(linhas(ComandoResumoFuncao(marco()), {"nmRegional", "nmFilial", "nmTipoFuncao", "Qtd", "vlTotal"}),
              (QStringList{"NORTE|CENTRO|Cerimonialista|1|5000", "NORTE|CENTRO|Recepcionista (Não Comissionado)|1|700",
                           "NORTE|LESTE|Cerimonialista|1|3000", "SUL|PORTO|Recepcionista|1|2000"}));
    const QStringList componentes{"nmRegional", "nmFilial", "nmComponente", "qtd", "vlTotal"};
    // Order 101 has two ceremonialists and counts once; order 104 has none and still counts.
    EXPECT_EQ(linhas(ComandoResumoComponente(marco()), componentes),
              (QStringList{"NORTE|CENTRO|MISSA|1|1500", "NORTE|LESTE|COROA|1|1000", "SUL|ILHA|MISSA|1|150000",
                           "SUL|PORTO|MISSA|1|0"}));
    EXPECT_EQ(linhas(ComandoResumoComponente(marco({.cerimonialistas = {ana, beto}})), componentes),
              (QStringList{"NORTE|CENTRO|MISSA|1|1500", "NORTE|LESTE|COROA|1|1000", "SUL|PORTO|MISSA|1|0"}));
    EXPECT_EQ(linhas(ComandoResumoComponente(marco({.cerimonialistas = {ana}})), componentes),
              (QStringList{"NORTE|CENTRO|MISSA|1|1500", "NORTE|LESTE|COROA|1|1000"}));
}

// The detail read in parts, one regional and branch name pair at a time, or in runs of pairs
// growing as the frame reads them (1, 1, 2, ...; and all the pairs in one run), gives the whole
// detail's rows in its order: another NORTE covers another CENTRO, whose orders'
// codes fall before and after order 101 of the first (their rows mix in the detail), and a branch
// whose one ceremonial is just after the period; ceremonials on the period's first and last
// instants and just before it.
TEST_P(CerimonialistasDados, TheDetailReadInPartsIsTheWholeDetail)
{
    exq::test::Cerimoniais d(db());
    const int outroNorte = d.regional(QStringLiteral("NORTE"));
    const int outroCentro = d.filial(QStringLiteral("CENTRO"), std::nullopt);
    const int vazia = d.filial(QStringLiteral("VAZIA"), 100000);
    const int p = d.pessoa(QStringLiteral("OUTRO GESTOR"));
    d.gerencia(outroNorte, p, p, p, {outroCentro, vazia});
    const auto em = [](int mes, int dia, QTime hora) { return QDateTime(QDate(2024, mes, dia), hora); };
    d.trabalha(d.cerimonialVendido(100, missa, outroCentro, 100000, em(3, 1, QTime(0, 0))), beto, 1100);
    d.trabalha(d.cerimonialVendido(150, coroa, outroCentro, 100000, em(3, 31, QTime(23, 59, 59))), ana, 1200);
    d.trabalha(d.cerimonialVendido(99, missa, outroCentro, 100000, em(2, 29, QTime(23, 59, 59))), ana, 1300);
    d.trabalha(d.cerimonialVendido(160, missa, vazia, 100000, em(4, 1, QTime(0, 0))), ana, 1400);

    const QStringList colunas{"nmRegional",     "nmFilial",     "Tipo",           "Codigo",
                              "TipoCodigo",     "dtCerimonial", "vlAdornos",      "vlDeslocamentoPadre",
                              "vlRozorizevuzi", "vlGrafica",    "vlOutrosCustos", "vlTotal",
                              "idPessoa",       "nmPessoa",     "nmTipoFuncao",   "vlComissao",
                              "nmComponente"};
    // The ways of reading in parts: the keys, the part's statement, its key's name, the names a
    // key stands for (empty: the keys statement gives them beside the key) and the name of a
    // run's last key (empty: one key a part).
    struct Forma {
        const char* nome;
        exq::reports::ComandoSql (*chaves)(const FiltroComissaoCerimonialista&);
        exq::reports::ComandoSql (*parte)(const FiltroComissaoCerimonialista&);
        QString chave;
        QString nomes;
        QString ultima = {};
    };
    const Forma formas[] = {
        {"by branch", ComandoFiliaisDaComissaoCerimonialista, ComandoComissaoCerimonialistaDaFilial, kChaveDaFilial,
         QStringLiteral(
             "SELECT R.nmRegional || '|' || F.nmFilial FROM tbgFilial F JOIN cerGerenteServicoFilial GF "
             "ON GF.idFilial = F.idFilial JOIN cerGerenteServico GS ON GS.idGerenteServico = "
             "GF.idGerenteServico JOIN tbgRegional R ON R.idRegional = GS.idRegional WHERE F.idFilial = :k")},
        {"by pairs in runs", ComandoParesDaComissaoCerimonialista, ComandoComissaoCerimonialistaDosPares, kPrimeiroPar,
         QString(), kUltimoPar},
    };
    // Every part's rows, one part after the other: a part per key, or the runs the frame reads
    // (`todas`: every key in one run).
    const auto porPartes = [&](const Forma& forma, const FiltroComissaoCerimonialista& filtro, QStringList* nomes,
                               bool todas = false) {
        QVariantList chaves;
        {
            const exq::reports::ComandoSql c = forma.chaves(filtro);
            exq::db::Query q(db(), c.sql, c.params);
            while (q.next()) {
                chaves << q.value(0);
                *nomes << (forma.nomes.isEmpty() ? q.value(1).toString() + u'|' + q.value(2).toString()
                                                 : db().scalar(forma.nomes, {{":k", q.value(0)}}).toString());
            }
        }
        QList<std::pair<qsizetype, qsizetype>> partes = exq::db::partRuns(chaves.size(), !forma.ultima.isEmpty());
        if (todas && !chaves.isEmpty())
            partes = {{0, chaves.size() - 1}};
        QStringList t;
        for (const auto& [primeira, ultima] : partes) {
            exq::reports::ComandoSql parte = forma.parte(filtro);
            parte.params.add(forma.chave, chaves.at(primeira));
            if (!forma.ultima.isEmpty())
                parte.params.add(forma.ultima, chaves.at(ultima));
            t << linhas(parte, colunas);
        }
        return t;
    };
    const struct {
        const char* caso;
        FiltroComissaoCerimonialista filtro;
        QStringList pares;
    } casos[] = {
        {"nothing ticked", {}, {"NORTE|CENTRO", "NORTE|LESTE", "SUL|ILHA", "SUL|PORTO"}},
        {"the other NORTE", {.regionais = {outroNorte}}, {"NORTE|CENTRO"}},
        {"both CENTRO", {.filiais = {centro, outroCentro}}, {"NORTE|CENTRO"}},
        {"the branch without ceremonials in the period", {.filiais = {vazia}}, {}},
        {"PORTO", {.filiais = {porto}}, {"SUL|PORTO"}},
        {"one ceremonialist", {.cerimonialistas = {beto}}, {"NORTE|CENTRO", "NORTE|LESTE", "SUL|ILHA", "SUL|PORTO"}},
        {"one component", {.componentes = {coroa}}, {"NORTE|CENTRO", "NORTE|LESTE", "SUL|ILHA", "SUL|PORTO"}},
    };
    for (const Forma& forma : formas) {
        for (const auto& c : casos) {
            QStringList nomes;
            const QStringList partes = porPartes(forma, marco(c.filtro), &nomes);
            EXPECT_EQ(nomes, c.pares) << forma.nome << ", " << c.caso;
            const QStringList todo = linhas(ComandoComissaoCerimonialista(marco(c.filtro)), colunas);
            EXPECT_EQ(partes, todo) << forma.nome << ", " << c.caso;
            if (!forma.ultima.isEmpty()) {
                QStringList outrosNomes;
                EXPECT_EQ(porPartes(forma, marco(c.filtro), &outrosNomes, true), todo)
                    << forma.nome << ", in one run, " << c.caso;
            }
        }
        // The rows of both CENTRO mix by code; the period's first and last instants are in it.
        QStringList nomes;
        QStringList centros;
        for (const QString& l : porPartes(forma, marco({.filiais = {centro, outroCentro}}), &nomes))
            centros << l.section(u'|', 4, 4) + u' ' + l.section(u'|', 13, 13);
        EXPECT_EQ(centros, (QStringList{"OS: 100 BETO", "OS: 101 ANA", "OS: 101 BETO", "OS: 150 ANA"})) << forma.nome;
        // No key at all: the frame describes the part's statement with NULL keys, which match no row.
        exq::reports::ComandoSql nula = forma.parte(marco());
        nula.params.add(forma.chave, QVariant());
        if (!forma.ultima.isEmpty())
            nula.params.add(forma.ultima, QVariant());
        EXPECT_TRUE(linhas(nula, colunas).isEmpty()) << forma.nome;
    }
}

// Each branch's row of the result: regional, branch and the amounts, joined by "|".
QStringList textoDoResultado(const ResultadoCerimonial& r)
{
    QStringList t;
    for (const exq::report::Row& l : r.linhas) {
        QStringList c{l[1].toString(), l[3].toString()};
        for (int i = 5; i < l.size(); ++i)
            c << QString::number(l[i].toLongLong());
        t << c.join(u'|');
    }
    return t;
}

// CENTRO is above its floor, LESTE has none, PORTO is at it, ILHA below it with a loss.
TEST_P(CerimonialistasDados, TheManagementsShareOfEachBranchsResult)
{
    const auto texto = textoDoResultado;
    FiltroResultadoCerimonial f{.inicio = QDate(2024, 3, 1), .fim = QDate(2024, 3, 31)};
    EXPECT_EQ(texto(LeResultadoCerimonial(db(), f)),
              (QStringList{"NORTE|CENTRO|6000000|100000|1500|5700|13500|9000|4500|27000|5865800|586580",
                           "NORTE|LESTE|300000|0|1000|3000|4500|3000|1500|9000|287000|28700",
                           "SUL|ILHA|100000|0|150000|0|0|0|0|0|-50000|-5000",
                           "SUL|PORTO|1000000|0|0|2000|0|0|0|0|998000|99800"}));
    f.idRegional = sul;
    EXPECT_EQ(texto(LeResultadoCerimonial(db(), f)).size(), 2);
    f.idRegional = 0;
    f.idFilial = leste;
    EXPECT_EQ(texto(LeResultadoCerimonial(db(), f)),
              (QStringList{"NORTE|LESTE|300000|0|1000|3000|4500|3000|1500|9000|287000|28700"}));
    EXPECT_EQ(ResultadoCerimonial::campos().indexOf(QStringLiteral("vlGestao")), 14);
}

// A sub-line holding the ceremonial's component counts its catalogue value times its quantity,
// without discount, in an order or a sale; the line that holds it, and what else it holds, do
// not count.
TEST_P(CerimonialistasDados, TheResultCountsTheSubLinesHoldingTheComponent)
{
    exq::test::Cerimoniais d(db());
    const int pacote = d.componente(QStringLiteral("PACOTE"), 50000);
    const QDateTime diaDeMaio(QDate(2024, 5, 10), QTime(10, 0));
    // Order 105 at PORTO: MISSA 2,000.00 less 50.00, and a package holding two MISSA and a COROA.
    const int os105 = d.ordem(105, porto);
    d.linhaOS(os105, missa, 1, 200000, 5000);
    const int pacoteDaOrdem = d.linhaOS(os105, pacote, 1, 50000, 0);
    d.subLinhaOS(pacoteDaOrdem, missa, 2);
    d.subLinhaOS(pacoteDaOrdem, coroa, 1);
    d.cerimonial(os105, 0, missa, porto, diaDeMaio);
    // Sale 202 at LESTE: only a package (10.00 off) holding three COROA.
    const int v202 = d.venda(202, leste);
    d.subLinhaVenda(d.linhaVenda(v202, pacote, 1, 50000, 1000), coroa, 3);
    d.cerimonial(0, v202, coroa, leste, diaDeMaio, {.grafica = 100});

    // LESTE: 90.00 of sub-lines, no floor: premiums on the whole of it.
    const FiltroResultadoCerimonial maio{.inicio = QDate(2024, 5, 1), .fim = QDate(2024, 5, 31)};
    EXPECT_EQ(textoDoResultado(LeResultadoCerimonial(db(), maio)),
              (QStringList{"NORTE|LESTE|9000|0|100|0|135|90|45|270|8630|863",
                           "SUL|PORTO|220000|5000|0|0|0|0|0|0|215000|21500"}));
    // The branch and regional filters keep the same sums.
    EXPECT_EQ(
        textoDoResultado(LeResultadoCerimonial(db(), {.inicio = maio.inicio, .fim = maio.fim, .idFilial = porto})),
        (QStringList{"SUL|PORTO|220000|5000|0|0|0|0|0|0|215000|21500"}));
    EXPECT_EQ(
        textoDoResultado(LeResultadoCerimonial(db(), {.inicio = maio.inicio, .fim = maio.fim, .idRegional = norte})),
        (QStringList{"NORTE|LESTE|9000|0|100|0|135|90|45|270|8630|863"}));
}

class TelasCerimonialistas : public CerimonialistasDados {
protected:
    // A database another connection reaches: the reports read their rows off the window's thread.
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }

    template <class Tela> std::unique_ptr<Tela> abre(const char* classe)
    {
        std::unique_ptr<Tela> tela(qobject_cast<Tela*>(ScreenRegistry::create(QString::fromLatin1(classe))));
        tela->show();
        tela->edtDtIni->setTexto(QStringLiteral("01/03/2024"));
        tela->edtDtFim->setTexto(QStringLiteral("31/03/2024"));
        return tela;
    }
    template <class Tela> QString pdf(Tela& tela)
    {
        exq::test::resetDialogs();
        FechaPrevias previas;
        tela.btnVisualizar->click();
        EXPECT_EQ(exq::test::dialogs().messages(), QStringList());
        EXPECT_EQ(previas.abertas, 1);
        if (!tela.relatorio())
            return {};
        const QString arquivo = pasta_.filePath(QStringLiteral("relatorio.pdf"));
        EXPECT_TRUE(tela.relatorio()->exportTo(exq::report::ExportFormat::Pdf, arquivo));
        return exq::test::report::pdfText(arquivo);
    }
    static QStringList itens(const QListWidget* lista, bool soMarcados = false)
    {
        QStringList t;
        for (int i = 0; i < lista->count(); ++i)
            if (!soMarcados || lista->item(i)->checkState() == Qt::Checked)
                t << lista->item(i)->text();
        return t;
    }
    QTemporaryDir pasta_;
};

TEST_P(TelasCerimonialistas, TheListsAndTheirCascade)
{
    auto tela = abre<TfrmImpComissaoCerimonialista>("TfrmImpComissaoCerimonialista");
    EXPECT_EQ(itens(tela->clbRegionais), (QStringList{"NORTE", "SUL"}));
    EXPECT_EQ(itens(tela->clbFiliais), (QStringList{"CENTRO", "ILHA", "LESTE", "PORTO"}));
    EXPECT_EQ(itens(tela->clbComponente), (QStringList{"COROA", "MISSA"}));
    EXPECT_EQ(itens(tela->clbCerimoniasta), (QStringList{"ANA | Cerimonialista", "BETO | Recepcionista"}));
    // Ticking a regional refills the branches and drops their ticks.
    tela->clbFiliais->MarcaTodos(true);
    tela->clbRegionais->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(itens(tela->clbFiliais), (QStringList{"ILHA", "PORTO"}));
    EXPECT_TRUE(itens(tela->clbFiliais, true).isEmpty());
    tela->chbMarcaTodasRegionais->click();
    EXPECT_EQ(itens(tela->clbRegionais, true), (QStringList{"NORTE", "SUL"}));
    EXPECT_EQ(itens(tela->clbFiliais), (QStringList{"CENTRO", "ILHA", "LESTE", "PORTO"}));
    tela->chkCerimonialista->click();
    EXPECT_EQ(itens(tela->clbCerimoniasta, true).size(), 2);
    tela->chkCerimonialista->click();
    EXPECT_TRUE(itens(tela->clbCerimoniasta, true).isEmpty());
    tela->clbCerimoniasta->item(0)->setCheckState(Qt::Checked);
    pdf(*tela);
    EXPECT_EQ(tela->Filtro().regionais, (QList<int>{norte, sul}));
    EXPECT_EQ(tela->Filtro().cerimonialistas, QList<int>{ana});
    EXPECT_TRUE(tela->Filtro().filiais.isEmpty());
}

TEST_P(TelasCerimonialistas, TheSummaryPagesComeOnlyWhenTicked)
{
    auto tela = abre<TfrmImpComissaoCerimonialista>("TfrmImpComissaoCerimonialista");
    QString texto = pdf(*tela);
    for (const char* esperado :
         {"Premiação Cerimonial", "Período: de 01/03/2024 a 31/03/2024", "Regional: NORTE", "Filial: CENTRO", "OS: 101",
          "Venda: 201", "Recepcionista (Não Comissionado)", "15,00", "50,00", "Comissões por Filial", "107,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    for (const char* ausente : {"Resumo por Cerimonialistas", "Resumo por Componente", "Resumo por Função", "OS: 103"})
        EXPECT_FALSE(texto.contains(QString::fromUtf8(ausente))) << ausente;

    tela->chkResumoCerimonialista->setChecked(true);
    tela->chkResumoServico->setChecked(true);
    tela->chkResumoFuncao->setChecked(true);
    texto = pdf(*tela);
    for (const char* esperado :
         {"Resumo por Cerimonialistas", "Resumo por Componente", "Resumo por Função", "1.525,00", "COROA"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();

    tela->chkResumoCerimonialista->setChecked(false);
    tela->chkResumoFuncao->setChecked(false);
    texto = pdf(*tela);
    EXPECT_TRUE(texto.contains(QStringLiteral("Resumo por Componente")));
    EXPECT_FALSE(texto.contains(QStringLiteral("Resumo por Cerimonialistas")));
    EXPECT_FALSE(texto.contains(QStringLiteral("Resumo por Função")));
}

// The screen reads the detail in parts: the orders of two CENTRO under two NORTE
// print mixed by code, as the whole detail orders them, before LESTE's sale.
TEST_P(TelasCerimonialistas, TheDetailOfTwoBranchesOfOneNamePrintsInTheDetailsOrder)
{
    exq::test::Cerimoniais d(db());
    const int outroNorte = d.regional(QStringLiteral("NORTE"));
    const int outroCentro = d.filial(QStringLiteral("CENTRO"), std::nullopt);
    const int p = d.pessoa(QStringLiteral("OUTRO GESTOR"));
    d.gerencia(outroNorte, p, p, p, {outroCentro});
    const QDateTime diaDeMarco(QDate(2024, 3, 12), QTime(10, 0));
    d.trabalha(d.cerimonialVendido(100, missa, outroCentro, 100000, diaDeMarco), beto, 1100);
    d.trabalha(d.cerimonialVendido(150, missa, outroCentro, 100000, diaDeMarco), ana, 1200);

    auto tela = abre<TfrmImpComissaoCerimonialista>("TfrmImpComissaoCerimonialista");
    const QString texto = pdf(*tela);
    qsizetype antes = -1;
    for (const char* codigo : {"OS: 100", "OS: 101", "OS: 150", "Venda: 201", "OS: 102"}) {
        const qsizetype onde = texto.indexOf(QString::fromLatin1(codigo));
        EXPECT_GT(onde, antes) << codigo << "\n" << texto.toStdString();
        antes = onde;
    }
}

TEST_P(TelasCerimonialistas, TheManagementReportPerBranch)
{
    auto tela = abre<TfrmImpComissaoGestaoCerimonial>("TfrmImpComissaoGestaoCerimonial");
    QStringList regionais;
    for (int i = 0; i < tela->cbbRegional->count(); ++i)
        regionais << tela->cbbRegional->itemText(i);
    EXPECT_EQ(regionais, (QStringList{"-- TODAS AS REGIONAIS --", "NORTE", "SUL"}));
    QString texto = pdf(*tela);
    for (const char* esperado : {"Premiação Cerimonial Gestão", "Período: de 01/03/2024 a 31/03/2024", "CENTRO",
                                 "58.658,00", "5.865,80", "270,00", "-500,00", "-50,00", "Total geral"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();

    const int sulNaLista = tela->cbbRegional->findText(QStringLiteral("SUL"));
    tela->cbbRegional->setCurrentIndex(sulNaLista);
    emit tela->cbbRegional->activated(sulNaLista);
    QStringList filiais;
    for (int i = 0; i < tela->cbbFilial->count(); ++i)
        filiais << tela->cbbFilial->itemText(i);
    EXPECT_EQ(filiais, (QStringList{"-- TODAS AS FILIAIS --", "ILHA", "PORTO"}));
    texto = pdf(*tela);
    EXPECT_EQ(tela->Filtro().idRegional, sul);
    EXPECT_TRUE(texto.contains(QStringLiteral("Regional: SUL")));
    EXPECT_FALSE(texto.contains(QStringLiteral("CENTRO")));
}

// The management's result per branch is worked out of rows read off the window's thread: a
// reading that runs long shows the progress line, whose "Cancelar" ends the run with no preview
// and nothing said; the next run shows the result.
TEST_P(TelasCerimonialistas, CancelarWhileTheManagementsResultIsReadShowsNothing)
{
    auto tela = abre<TfrmImpComissaoGestaoCerimonial>("TfrmImpComissaoGestaoCerimonial");
    exq::test::resetDialogs();
    {
        const exq::test::TabelaSemFim semFim(db(), QStringLiteral("cerGerenteServicoFilial"));
        exq::test::CancelaLeitura usuario;
        FechaPrevias previas;
        tela->btnVisualizar->click();
        EXPECT_EQ(usuario.canceladas, 1);
        EXPECT_EQ(previas.abertas, 0);
    }
    EXPECT_EQ(exq::test::dialogs().messages(), QStringList()) << "a cancelled run says nothing";
    EXPECT_EQ(tela->relatorio(), nullptr);
    const QString texto = pdf(*tela);
    for (const char* esperado : {"CENTRO", "58.658,00", "5.865,80"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
}

EXQ_INSTANTIATE_DB_TEST(CerimonialistasDados);
EXQ_INSTANTIATE_DB_TEST(TelasCerimonialistas);

} // namespace
