// The ceremonial team premiums: the band test on exact shares and the premium reduced once; then,
// on both engines, the rows of both datasets over three regionals (one with no floor at all),
// the reduction by the regional's attainment, the period, the three filters and the grouping by
// administrative branch; and the screen: its cascades, the right to the management page
// (granted, denied, absent) and the report read back from PDF.
#include "commissions/PremiacaoCerimonial.h"
#include "commissions/ChavesComissao.h"
#include "commissions/screens/ufrmImpComissaoCerimonial.h"
#include "core/ScreenRegistry.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/BackgroundRows.h"
#include "platform/db/Connection.h"
#include "platform/report/Report.h"
#include "tests/ceremonial/CerimoniaisFixture.h"
#include "tests/core_frames/LeituraSemFim.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/Usuarios.h"

#include <QApplication>
#include <QCheckBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using exq::Money;
using namespace exq::commissions;
using exq::test::FechaPrevias;

Money centavos(qint64 c)
{
    return Money::fromCents(c);
}

// Bands of one function: 0 to 80 gives 1 %, 81 to 90 gives 2 %. A band holds the shares from its
// start, included, to the whole percent after its end, left out: every share from 0 to 91 of a
// floor falls in exactly one band.
TEST(FaixasCerimoniais, ABandHoldsAShareFromItsStartToTheWholePercentAfterItsEnd)
{
    const std::vector<FaixaCerimonial> faixas{{1, 1, 0, 80, 100}, {1, 1, 81, 90, 200}};
    const struct {
        qint64 valor, piso, esperado;
        const char* caso;
    } casos[] = {
        {0, 100000, 100, "0 is the first band's start"},
        {80990, 100000, 100, "80.99"},
        {80995, 100000, 100, "80.995 is below the second band's start"},
        {80999, 100000, 100, "80.999"},
        {81000, 100000, 200, "81 is the second band's start"},
        {81010, 100000, 200, "81.01"},
        {90990, 100000, 200, "90.99"},
        {90999, 100000, 200, "90.999"},
        {91000, 100000, 0, "91 is past the last band"},
        {1, 3, 100, "a share that is no exact decimal: 33.33..."},
        {50000, 0, 0, "a branch without floor reaches no band"},
        {50000, -1, 0, "a negative floor counts as none"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(PercentualDaFaixa(faixas, 1, 1, centavos(c.valor), centavos(c.piso)), c.esperado) << c.caso;
    // Another function's and another type's bands do not count.
    EXPECT_EQ(PercentualDaFaixa(faixas, 3, 1, centavos(85000), centavos(100000)), 0);
    EXPECT_EQ(PercentualDaFaixa(faixas, 1, 2, centavos(85000), centavos(100000)), 0);
    // Two bands holding a share: the one with the higher start, in whatever order they come, so
    // that bands meeting at a bound ("0 to 80" and "80 to 100") end where the next one starts.
    const std::vector<FaixaCerimonial> sobrepostas{{1, 1, 85, 95, 300}, {1, 1, 81, 90, 200}, {1, 1, 0, 80, 100}};
    EXPECT_EQ(PercentualDaFaixa(sobrepostas, 1, 1, centavos(88000), centavos(100000)), 300);
    EXPECT_EQ(PercentualDaFaixa(sobrepostas, 1, 1, centavos(83000), centavos(100000)), 200);
    const std::vector<FaixaCerimonial> encostadas{{1, 1, 0, 80, 0}, {1, 1, 80, 100, 200}};
    EXPECT_EQ(PercentualDaFaixa(encostadas, 1, 1, centavos(79999), centavos(100000)), 0);
    EXPECT_EQ(PercentualDaFaixa(encostadas, 1, 1, centavos(80000), centavos(100000)), 200);
    EXPECT_EQ(PercentualDaFaixa(encostadas, 1, 1, centavos(100999), centavos(100000)), 200);
    // Not even a band starting below 0 holds anything against a missing floor.
    EXPECT_EQ(PercentualDaFaixa({{1, 2, -1, 0, 700}}, 1, 2, centavos(10), Money()), 0);
}

TEST(FaixasCerimoniais, ThePremiumIsReducedAndRoundedOnce)
{
    // 90,000.00 at 2 %: 1,800.00; reduced by 30 %: 1,260.00; by nothing: 1,800.00.
    EXPECT_EQ(PremioCerimonialDaEquipe(centavos(9000000), 200, 3000),
              (PremioDaEquipe{centavos(180000), centavos(126000)}));
    EXPECT_EQ(PremioCerimonialDaEquipe(centavos(9000000), 200, 0),
              (PremioDaEquipe{centavos(180000), centavos(180000)}));
    // 123.45 at 2.5 % is 3.08625, reduced by 33.33 % is 2.057602875: each rounded once.
    EXPECT_EQ(PremioCerimonialDaEquipe(centavos(12345), 250, 3333), (PremioDaEquipe{centavos(309), centavos(206)}));
    EXPECT_EQ(PremioCerimonialDaEquipe(centavos(12345), 0, 3333), (PremioDaEquipe{Money(), Money()}));
}

// Regionals NORTE (CENTRO floor 100,000.00 and LESTE 50,000.00 in ADM1, SEMPISO without floor in
// ADM2), OESTE (VAZIA without floor in ADM2: the regional's floor is 0) and SUL (PORTO 40,000.00
// in ADM2, ILHA 100,000.00 in ADM3 without ceremonials). March 2024: CENTRO 60,000.00 + 30,000.00
// (and 10,000.00 in April), LESTE 45,000.00, SEMPISO 5,000.00, VAZIA 1,000.00, PORTO 36,000.00.
// NORTE reaches 140,000.00 of 150,000.00 (93.33 %), SUL 36,000.00 of 140,000.00 (25.71 %).
// Bands: supervisor 0-80 0 %, 80-100 2 %, reduction 0-50 30 %, 50-1000 0 %; coordinator 80-100
// 1 %, reduction 0-50 50 %; manager 80-100 0.5 %, reduction 0-50 10 %.
class PremiacaoCerimonialDados : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        if (IsSkipped())
            return;
        exq::test::EntraComoPrimeiroAdministrador(db());
        exq::test::Cerimoniais d(db());
        const int adm1 = d.filialAdministrativa(QStringLiteral("ADM1"));
        adm2 = d.filialAdministrativa(QStringLiteral("ADM2"));
        const int adm3 = d.filialAdministrativa(QStringLiteral("ADM3"));
        missa = d.componente(QStringLiteral("MISSA"), 10000);
        centro = d.filial(QStringLiteral("CENTRO"), 10000000, adm1);
        leste = d.filial(QStringLiteral("LESTE"), 5000000, adm1);
        const int semPiso = d.filial(QStringLiteral("SEMPISO"), std::nullopt, adm2);
        const int vazia = d.filial(QStringLiteral("VAZIA"), std::nullopt, adm2);
        porto = d.filial(QStringLiteral("PORTO"), 4000000, adm2);
        const int ilha = d.filial(QStringLiteral("ILHA"), 10000000, adm3);
        norte = d.regional(QStringLiteral("NORTE"));
        sul = d.regional(QStringLiteral("SUL"));
        const int oeste = d.regional(QStringLiteral("OESTE"));
        for (const auto& [regional, nome, filiais] :
             {std::tuple<int, const char*, QList<int>>{norte, "NORTE", {centro, leste, semPiso}},
              {oeste, "OESTE", {vazia}},
              {sul, "SUL", {porto, ilha}}}) {
            const QString n = QString::fromLatin1(nome);
            d.gerencia(regional, d.pessoa(QStringLiteral("GER ") + n), d.pessoa(QStringLiteral("SUP ") + n),
                       d.pessoa(QStringLiteral("COORD ") + n), filiais);
        }
        int codigo = 100;
        const auto vende = [&](int filial, qint64 valor, const QDate& dia) {
            d.cerimonialVendido(++codigo, missa, filial, valor, QDateTime(dia, QTime(10, 0)));
        };
        vende(centro, 6000000, QDate(2024, 3, 1));
        vende(centro, 3000000, QDate(2024, 3, 31));
        vende(centro, 1000000, QDate(2024, 4, 1));
        vende(leste, 4500000, QDate(2024, 3, 10));
        vende(semPiso, 500000, QDate(2024, 3, 10));
        vende(vazia, 100000, QDate(2024, 3, 10));
        vende(porto, 3600000, QDate(2024, 3, 10));
        const int supervisor = ChaveFuncaoCerimonial(FuncaoCerimonial::SupervisorDeServico);
        const int coordenador = ChaveFuncaoCerimonial(FuncaoCerimonial::CoordenadorDeServico);
        const int gerente = ChaveFuncaoCerimonial(FuncaoCerimonial::GerenteRegionalDeServico);
        d.faixa(supervisor, kTipoComissaoPisoFilial, 0, 80, 0);
        d.faixa(supervisor, kTipoComissaoPisoFilial, 80, 100, 200);
        d.faixa(supervisor, kTipoComissaoPisoRegional, 0, 50, 3000);
        d.faixa(supervisor, kTipoComissaoPisoRegional, 50, 1000, 0);
        d.faixa(coordenador, kTipoComissaoPisoFilial, 80, 100, 100);
        d.faixa(coordenador, kTipoComissaoPisoRegional, 0, 50, 5000);
        d.faixa(gerente, kTipoComissaoPisoFilial, 80, 100, 50);
        d.faixa(gerente, kTipoComissaoPisoRegional, 0, 50, 1000);
    }

    // "function|regional|branch|person|total|floor|regional floor|P1|row's P2|before|after".
    static QStringList texto(const std::vector<exq::report::Row>& linhas)
    {
        QStringList t;
        for (const exq::report::Row& r : linhas)
            t << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10|%11")
                     .arg(r[8].toString(), r[0].toString(), r[1].toString(), r[7].toString())
                     .arg(r[2].toLongLong())
                     .arg(r[3].toLongLong())
                     .arg(r[4].toLongLong())
                     .arg(QString::number(r[9].toDouble(), 'f', 2), QString::number(r[10].toDouble(), 'f', 2))
                     .arg(r[12].toLongLong())
                     .arg(r[11].toLongLong());
        return t;
    }
    PremiacaoCerimonial le(FiltroPremiacaoCerimonial filtro)
    {
        filtro.inicio = QDate(2024, 3, 1);
        filtro.fim = QDate(2024, 3, 31);
        return LePremiacaoCerimonial(db(), filtro);
    }

    int centro = 0, leste = 0, porto = 0, norte = 0, sul = 0, adm2 = 0, missa = 0;
};

TEST_P(PremiacaoCerimonialDados, EachBranchsPersonsWithTheirBandsAndTheRegionalsReduction)
{
    const PremiacaoCerimonial r = le({});
    EXPECT_EQ(texto(r.relatorio),
              (QStringList{
                  "Coordenador de Serviço|NORTE|CENTRO|COORD NORTE|9000000|10000000|15000000|1.00|0.00|90000|90000",
                  "Coordenador de Serviço|NORTE|LESTE|COORD NORTE|4500000|5000000|15000000|1.00|50.00|45000|45000",
                  "Coordenador de Serviço|NORTE|SEMPISO|COORD NORTE|500000|0|15000000|0.00|50.00|0|0",
                  "Coordenador de Serviço|OESTE|VAZIA|COORD OESTE|100000|0|0|0.00|0.00|0|0",
                  "Coordenador de Serviço|SUL|PORTO|COORD SUL|3600000|4000000|14000000|1.00|50.00|36000|18000",
                  "Supervisor de Serviço|NORTE|CENTRO|SUP NORTE|9000000|10000000|15000000|2.00|0.00|180000|180000",
                  "Supervisor de Serviço|NORTE|LESTE|SUP NORTE|4500000|5000000|15000000|2.00|30.00|90000|90000",
                  "Supervisor de Serviço|NORTE|SEMPISO|SUP NORTE|500000|0|15000000|0.00|30.00|0|0",
                  "Supervisor de Serviço|OESTE|VAZIA|SUP OESTE|100000|0|0|0.00|0.00|0|0",
                  "Supervisor de Serviço|SUL|PORTO|SUP SUL|3600000|4000000|14000000|2.00|30.00|72000|50400",
              }));
    EXPECT_EQ(texto(r.gestao),
              (QStringList{
                  "Gerente Regional de Serviço|NORTE|CENTRO|GER NORTE|9000000|10000000|15000000|0.50|0.00|45000|45000",
                  "Gerente Regional de Serviço|NORTE|LESTE|GER NORTE|4500000|5000000|15000000|0.50|10.00|22500|22500",
                  "Gerente Regional de Serviço|NORTE|SEMPISO|GER NORTE|500000|0|15000000|0.00|10.00|0|0",
                  "Gerente Regional de Serviço|OESTE|VAZIA|GER OESTE|100000|0|0|0.00|0.00|0|0",
                  "Gerente Regional de Serviço|SUL|PORTO|GER SUL|3600000|4000000|14000000|0.50|10.00|18000|16200",
              }));
    // The shares shown: the branch's of its floor and of the regional's.
    EXPECT_DOUBLE_EQ(r.relatorio[1][5].toDouble(), 90.0);
    EXPECT_DOUBLE_EQ(r.relatorio[1][6].toDouble(), 30.0);
}

// A branch narrows the regional's attainment (LESTE alone reaches 30 % of NORTE's floor, which
// stays whole); a regional narrows the rows; an empty period gives no rows.
TEST_P(PremiacaoCerimonialDados, TheFiltersNarrowTheRowsAndTheAttainmentButNotTheFloor)
{
    EXPECT_EQ(
        texto(le({.idFilial = leste}).relatorio),
        (QStringList{"Coordenador de Serviço|NORTE|LESTE|COORD NORTE|4500000|5000000|15000000|1.00|50.00|45000|22500",
                     "Supervisor de Serviço|NORTE|LESTE|SUP NORTE|4500000|5000000|15000000|2.00|30.00|90000|63000"}));
    QStringList sul_;
    for (const QString& l : texto(le({.idRegional = sul}).relatorio))
        sul_ << l.section(u'|', 2, 2);
    EXPECT_EQ(sul_, (QStringList{"PORTO", "PORTO"}));
    FiltroPremiacaoCerimonial vazio{.inicio = QDate(2023, 1, 1), .fim = QDate(2023, 12, 31)};
    const PremiacaoCerimonial nada = LePremiacaoCerimonial(db(), vazio);
    EXPECT_TRUE(nada.relatorio.empty());
    EXPECT_TRUE(nada.gestao.empty());
}

// By administrative branch: the floor of each within its regional (0 for NORTE's ADM2, whose
// one branch has none); the administrative-branch filter keeps ADM2's rows.
TEST_P(PremiacaoCerimonialDados, GroupedByAdministrativeBranch)
{
    const PremiacaoCerimonial r = le({.porFilialAdministrativa = true});
    QStringList supervisores;
    for (const QString& l : texto(r.relatorio))
        if (l.startsWith(QStringLiteral("Supervisor")))
            supervisores << l;
    EXPECT_EQ(
        supervisores,
        (QStringList{"Supervisor de Serviço|NORTE|ADM1|SUP NORTE|13500000|15000000|15000000|2.00|0.00|270000|270000",
                     "Supervisor de Serviço|NORTE|ADM2|SUP NORTE|500000|0|15000000|0.00|30.00|0|0",
                     "Supervisor de Serviço|OESTE|ADM2|SUP OESTE|100000|0|0|0.00|0.00|0|0",
                     "Supervisor de Serviço|SUL|ADM2|SUP SUL|3600000|4000000|14000000|2.00|30.00|72000|50400"}));
    QStringList filtrado;
    for (const QString& l : texto(le({.idFilialAdministrativa = adm2, .porFilialAdministrativa = true}).relatorio))
        filtrado << l.section(u'|', 0, 2);
    EXPECT_EQ(filtrado, (QStringList{"Coordenador de Serviço|NORTE|ADM2", "Coordenador de Serviço|OESTE|ADM2",
                                     "Coordenador de Serviço|SUL|ADM2", "Supervisor de Serviço|NORTE|ADM2",
                                     "Supervisor de Serviço|OESTE|ADM2", "Supervisor de Serviço|SUL|ADM2"}));
}

// A branch's total counts its sales' lines less their discounts and the sub-lines holding the
// component at its catalogue value (MISSA 100.00), in orders and sales alike; the line holding
// them does not count.
TEST_P(PremiacaoCerimonialDados, TheTotalsCountSalesAndSubLines)
{
    exq::test::Cerimoniais d(db());
    const int pacote = d.componente(QStringLiteral("PACOTE"), 90000);
    const QDateTime diaDeMaio(QDate(2024, 5, 10), QTime(10, 0));
    // LESTE: a sale of MISSA 2,000.00 less 200.00, and a package holding two more.
    const int venda = d.venda(301, leste);
    d.linhaVenda(venda, missa, 1, 200000, 20000);
    d.subLinhaVenda(d.linhaVenda(venda, pacote, 1, 90000, 5000), missa, 2);
    d.cerimonial(0, venda, missa, leste, diaDeMaio);
    // PORTO: an order of MISSA 1,000.00, two more at 500.00 less 10.00 on a line of their own,
    // and a package holding three.
    const int ordem = d.ordem(302, porto);
    d.linhaOS(ordem, missa, 1, 100000, 0);
    d.linhaOS(ordem, missa, 2, 50000, 1000);
    d.subLinhaOS(d.linhaOS(ordem, pacote, 1, 90000, 0), missa, 3);
    d.cerimonial(ordem, 0, missa, porto, diaDeMaio);

    QStringList totais;
    for (const bool adm : {false, true}) {
        const FiltroPremiacaoCerimonial maio{
            .inicio = QDate(2024, 5, 1), .fim = QDate(2024, 5, 31), .porFilialAdministrativa = adm};
        for (const QString& l : texto(LePremiacaoCerimonial(db(), maio).relatorio))
            if (l.startsWith(QStringLiteral("Supervisor")))
                totais << l.section(u'|', 1, 2) + u'|' + l.section(u'|', 4, 4);
    }
    EXPECT_EQ(totais, (QStringList{"NORTE|LESTE|200000", "SUL|PORTO|229000", "NORTE|ADM1|200000", "SUL|ADM2|229000"}));
}

// The lines and sub-lines a grouping could count twice or lose, in May: a line of the component
// holding sub-lines of it (the line once, each sub-line at the catalogue value), a package holding
// two sub-lines of it, another component's ceremonial on the same order, an order and a sale
// without lines, and a ceremonial of June. Each engine's statement, and the other engine's read on
// the same database, give the same rows.
TEST_P(PremiacaoCerimonialDados, ALineCountsOnceWhateverTheSubLinesItHolds)
{
    exq::test::Cerimoniais d(db());
    const int pacote = d.componente(QStringLiteral("PACOTE"), 90000);
    const int culto = d.componente(QStringLiteral("CULTO"), 20000);
    const QDateTime maio(QDate(2024, 5, 10), QTime(10, 0));
    // LESTE, one order: MISSA 1,000.00 holding MISSA 1 and 2; CULTO 200.00 holding MISSA 1; a
    // package holding CULTO 1, MISSA 4 and MISSA 1. MISSA: 1,000.00 + 9 × 100.00; CULTO: 200.00 +
    // 1 × 200.00. Another order with a package alone: MISSA 0.
    const int ordem = d.ordem(401, leste);
    const int linhaMissa = d.linhaOS(ordem, missa, 1, 100000, 0);
    d.subLinhaOS(linhaMissa, missa, 1);
    d.subLinhaOS(linhaMissa, missa, 2);
    d.subLinhaOS(d.linhaOS(ordem, culto, 1, 20000, 0), missa, 1);
    const int linhaPacote = d.linhaOS(ordem, pacote, 1, 90000, 0);
    d.subLinhaOS(linhaPacote, culto, 1);
    d.subLinhaOS(linhaPacote, missa, 4);
    d.subLinhaOS(linhaPacote, missa, 1);
    d.cerimonial(ordem, 0, missa, leste, maio);
    d.cerimonial(ordem, 0, culto, leste, maio);
    const int soPacote = d.ordem(402, leste);
    d.linhaOS(soPacote, pacote, 1, 90000, 0);
    d.cerimonial(soPacote, 0, missa, leste, maio);
    // PORTO: an order without lines, a group of 0.
    d.cerimonial(d.ordem(403, porto), 0, missa, porto, maio);
    // CENTRO: a sale of MISSA 2 × 500.00 less 10.00 holding MISSA 1 and 1, and MISSA 300.00; a
    // sale without lines; in June, an order the period leaves out.
    const int venda = d.venda(404, centro);
    const int linhaVendida = d.linhaVenda(venda, missa, 2, 50000, 1000);
    d.subLinhaVenda(linhaVendida, missa, 1);
    d.subLinhaVenda(linhaVendida, missa, 1);
    d.linhaVenda(venda, missa, 1, 30000, 0);
    d.cerimonial(0, venda, missa, centro, maio);
    d.cerimonial(0, d.venda(405, centro), missa, centro, maio);
    const int junho = d.ordem(406, centro);
    d.subLinhaOS(d.linhaOS(junho, missa, 1, 100000, 0), missa, 1);
    d.cerimonial(junho, 0, missa, centro, QDateTime(QDate(2024, 6, 1), QTime(0, 0)));

    const auto linhas = [&](const exq::reports::ComandoSql& comando) {
        exq::report::QueryDataset totais(db(), comando.sql, comando.params);
        totais.open();
        QStringList t;
        exq::report::Row r;
        while (totais.next(r)) {
            QStringList campos;
            for (const QVariant& v : r)
                campos << v.toString();
            t << campos.join(u'|');
        }
        return t;
    };
    const struct {
        FiltroPremiacaoCerimonial filtro;
        QStringList totais; // regional|branch|total of the supervisors' rows
    } casos[] = {
        {{}, {"NORTE|CENTRO|149000", "NORTE|LESTE|230000", "SUL|PORTO|0"}},
        {{.porFilialAdministrativa = true}, {"NORTE|ADM1|379000", "SUL|ADM2|0"}},
        {{.idFilial = leste}, {"NORTE|LESTE|230000"}},
    };
    for (const auto& caso : casos) {
        FiltroPremiacaoCerimonial filtro = caso.filtro;
        filtro.inicio = QDate(2024, 5, 1);
        filtro.fim = QDate(2024, 5, 31);
        SCOPED_TRACE(caso.totais.join(u','));
        QStringList totais;
        for (const QString& l : texto(LePremiacaoCerimonial(db(), filtro).relatorio))
            if (l.startsWith(QStringLiteral("Supervisor")))
                totais << l.section(u'|', 1, 2) + u'|' + l.section(u'|', 4, 4);
        EXPECT_EQ(totais, caso.totais);
        EXPECT_EQ(linhas(ComandoTotaisCerimonial(filtro, exq::db::Engine::Sqlite)),
                  linhas(ComandoTotaisCerimonial(filtro, exq::db::Engine::Postgres)));
    }
}

class TelaPremiacaoCerimonial : public PremiacaoCerimonialDados {
protected:
    // On disk, so that the report's statement is read on a connection of its own, as it is used.
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }
    std::unique_ptr<TfrmImpComissaoCerimonial> abre()
    {
        std::unique_ptr<TfrmImpComissaoCerimonial> tela(qobject_cast<TfrmImpComissaoCerimonial*>(
            ScreenRegistry::create(QStringLiteral("TfrmImpComissaoCerimonial"))));
        tela->show();
        tela->edtDtIni->setTexto(QStringLiteral("01/03/2024"));
        tela->edtDtFim->setTexto(QStringLiteral("31/03/2024"));
        return tela;
    }
    static void escolhe(QComboBox* combo, const QString& texto)
    {
        const int i = combo->findText(texto);
        ASSERT_GE(i, 0) << texto.toStdString();
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
    static QStringList itens(const QComboBox* combo)
    {
        QStringList t;
        for (int i = 0; i < combo->count(); ++i)
            t << combo->itemText(i);
        return t;
    }
    QString pdf(TfrmImpComissaoCerimonial& tela)
    {
        exq::test::resetDialogs();
        FechaPrevias previas;
        tela.btnVisualizar->click();
        EXPECT_EQ(exq::test::dialogs().messages(), QStringList());
        EXPECT_EQ(previas.abertas, 1);
        if (!tela.relatorio())
            return {};
        const QString arquivo = pasta_.filePath(QStringLiteral("premiacao.pdf"));
        EXPECT_TRUE(tela.relatorio()->exportTo(exq::report::ExportFormat::Pdf, arquivo));
        return exq::test::report::pdfText(arquivo);
    }
    QTemporaryDir pasta_;
};

TEST_P(TelaPremiacaoCerimonial, TheListsCascadeFromTheRegional)
{
    auto tela = abre();
    EXPECT_EQ(itens(tela->cmbRegional), (QStringList{"-- TODAS AS REGIONAIS--", "NORTE", "OESTE", "SUL"}));
    EXPECT_EQ(itens(tela->cbbFilialAdm), (QStringList{"-- TODAS AS FILIAIS ADM--", "ADM1", "ADM2", "ADM3"}));
    escolhe(tela->cmbRegional, QStringLiteral("SUL"));
    EXPECT_EQ(itens(tela->cbbFilialAdm), (QStringList{"-- TODAS AS FILIAIS ADM--", "ADM2", "ADM3"}));
    EXPECT_EQ(itens(tela->cmbFilial), (QStringList{"-- TODAS AS FILIAIS --", "ILHA", "PORTO"}));
    escolhe(tela->cbbFilialAdm, QStringLiteral("ADM2"));
    EXPECT_EQ(itens(tela->cmbFilial), (QStringList{"-- TODAS AS FILIAIS --", "PORTO"}));
    escolhe(tela->cmbFilial, QStringLiteral("PORTO"));
    tela->chkFilialAdm->setChecked(true);
    const QString texto = pdf(*tela);
    EXPECT_EQ(tela->Filtro().idRegional, sul);
    EXPECT_EQ(tela->Filtro().idFilialAdministrativa, adm2);
    EXPECT_TRUE(tela->Filtro().porFilialAdministrativa);
    for (const char* esperado : {"Premiação Cerimonial", "Período: de 01/03/2024 a 31/03/2024", "Regional: SUL",
                                 "Filial: PORTO", "ADM2", "SUP SUL", "720,00", "504,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("NORTE")));
}

// The first administrator holds the right: the management page comes when ticked, not otherwise.
TEST_P(TelaPremiacaoCerimonial, TheManagementPageFollowsTheBoxForThoseGrantedIt)
{
    auto tela = abre();
    ASSERT_TRUE(tela->chkComissao->isEnabled());
    QString texto = pdf(*tela);
    for (const char* esperado : {"Coordenador de Serviço", "COORD NORTE", "Supervisor de Serviço", "SUP SUL",
                                 "1.800,00", "504,00", "Total geral"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("Premiação da Gestão")));
    EXPECT_FALSE(texto.contains(QStringLiteral("GER NORTE")));

    tela->chkComissao->setChecked(true);
    texto = pdf(*tela);
    EXPECT_TRUE(tela->ComGestao());
    for (const char* esperado : {"Premiação da Gestão", "Gerente Regional de Serviço", "GER SUL", "162,00", "450,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();

    // An empty period: an empty report, no message.
    tela->edtDtIni->setTexto(QStringLiteral("01/01/2023"));
    tela->edtDtFim->setTexto(QStringLiteral("31/01/2023"));
    texto = pdf(*tela);
    EXPECT_FALSE(texto.contains(QStringLiteral("SUP NORTE")));
}

TEST_P(TelaPremiacaoCerimonial, WithoutTheRightTheManagementPageNeverComes)
{
    // Denied through a group: the box is off, and a tick left on does not bring the page.
    exq::test::NegaOperacoes(db(), {TfrmImpComissaoCerimonial::kDireitoPremiacaoGestao});
    {
        auto tela = abre();
        EXPECT_FALSE(tela->chkComissao->isEnabled());
        tela->chkComissao->setChecked(true);
        const QString texto = pdf(*tela);
        EXPECT_FALSE(tela->ComGestao());
        EXPECT_FALSE(texto.contains(QStringLiteral("Premiação da Gestão")));
        EXPECT_TRUE(texto.contains(QStringLiteral("SUP NORTE")));
    }
    // Granted to nobody: a user in no group.
    exq::test::EntraComoOutroUsuario(db(), centro, QStringLiteral("Senha#2024"));
    auto tela = abre();
    EXPECT_FALSE(tela->chkComissao->isEnabled());
    tela->chkComissao->setChecked(true);
    EXPECT_FALSE(pdf(*tela).contains(QStringLiteral("Premiação da Gestão")));
}

// The grouped statement is read off the window's thread, on a connection of its own. On
// PostgreSQL, while another desk holds the ceremonials locked, the window turns and shows the
// reading's progress line; once the lock goes, the preview opens with the premiums. (Read on the
// window's thread, the run would wait for the lock without a turn until the other desk's session
// ended, after 20 s idle.) SQLite locks the whole file, which the screen's own lists read too.
TEST_P(TelaPremiacaoCerimonial, TheGroupedStatementIsReadOffTheWindowsThread)
{
    auto tela = abre();
    const int abertasAntes = exq::db::BackgroundRows::connectionsOpened();
    const bool pg = engine() == exq::db::Engine::Postgres;
    exq::db::Connection outra(QStringLiteral("outra_mesa_premiacao"));
    if (pg) {
        outra.open(testDatabase().settings());
        outra.exec(QStringLiteral("SET idle_in_transaction_session_timeout = '20s'"));
        outra.exec(QStringLiteral("BEGIN"));
        outra.exec(QStringLiteral("LOCK TABLE cerCerimonial IN ACCESS EXCLUSIVE MODE"));
    }
    bool linhaVista = false;
    exq::test::NaLinhaDeLeitura usuario([&](QProgressDialog&) {
        if (linhaVista)
            return;
        linhaVista = true;
        if (pg)
            outra.exec(QStringLiteral("ROLLBACK"));
    });
    const QString texto = pdf(*tela);
    usuario.para();
    EXPECT_GT(exq::db::BackgroundRows::connectionsOpened(), abertasAntes) << "read on a connection of its own";
    if (pg) {
        EXPECT_TRUE(linhaVista) << "the window turned while the statement waited";
    }
    for (const char* esperado : {"Coordenador de Serviço", "COORD NORTE", "SUP SUL", "1.800,00", "504,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    if (outra.isOpen())
        outra.close();
}

EXQ_INSTANTIATE_DB_TEST(PremiacaoCerimonialDados);
EXQ_INSTANTIATE_DB_TEST(TelaPremiacaoCerimonial);

} // namespace
