// The discounts granted on both engines, signed in as the first administrator: each line's
// discount against its value (quantity times unit value, 0 for a unit value of 0), the seller or
// "Sem Informação", an order without payments, deleted instalments left out, the averages per
// component, the payment methods' shares adding to 100 within rounding and none when all
// payments are 0, the registering branch's cascade, the date checks and the run to PDF.
#include "core/Local.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "reports_orders/screens/ufrmImpDescontosConcedidos.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/Lugares.h"
#include "tests/support/ScriptedDialogs.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <functional>

using exq::test::dialogs;
using exq::test::FechaPrevias;
using Tela = TfrmImpDescontosConcedidos;

namespace {

// Companies ALFA (regional NORTE, ADM NORTE, branch CENTRO) and BETA (SUL, ADM SUL, SUL 1);
// seller ANA; components URNA and VELA; payment methods BOLETO, CARTÃO and PIX:
// - order 901 on 01/03/2024 at CENTRO: 3 URNA x R$ 100,00 with R$ 30,00 off by ANA; a VELA of
//   R$ 0,00 without seller; instalments PIX R$ 100,00, PIX R$ 50,00, BOLETO R$ 150,00 and a
//   deleted BOLETO R$ 999,00;
// - order 902 on 02/03 at CENTRO: 1 URNA x R$ 200,00 with R$ 10,00 off by ANA; CARTÃO R$ 150,00;
// - order 903 on 01/03 at SUL 1: 1 URNA x R$ 100,00 by ANA; PIX R$ 0,00;
// - order 904 on 02/03 at CENTRO: 2 VELA x R$ 5,00, no payments;
// - order 905 on 05/03 at CENTRO, outside the period: URNA with R$ 50,00 off.
class ImpDescontosConcedidos : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        if (IsSkipped())
            return;
        admin = exq::test::EntraComoPrimeiroAdministrador(db());
        exq::test::Lugares lugares(db(), admin);
        const int alfa = lugares.empresa(QStringLiteral("ALFA"));
        const int beta = lugares.empresa(QStringLiteral("BETA"));
        const int norte = lugares.regional(QStringLiteral("NORTE"));
        const int sul = lugares.regional(QStringLiteral("SUL"));
        const int centro = lugares.filial(QStringLiteral("CENTRO"), alfa, norte,
                                          lugares.administrativa(QStringLiteral("ADM NORTE"), alfa, norte));
        const int sul1 = lugares.filial(QStringLiteral("SUL 1"), beta, sul,
                                        lugares.administrativa(QStringLiteral("ADM SUL"), beta, sul));
        const int p = id(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES ('ANA VENDEDORA', 1) "
                                        "RETURNING idPessoa"));
        db().exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, idFilial) VALUES (:p, 'ana', :f)"),
                  {{":p", p}, {":f", centro}});
        const int urna = componente(QStringLiteral("URNA"));
        const int vela = componente(QStringLiteral("VELA"));
        const int boleto = forma(QStringLiteral("BOLETO"));
        const int cartao = forma(QStringLiteral("CARTÃO"));
        const int pix = forma(QStringLiteral("PIX"));

        const int os901 = ordem(901, QDate(2024, 3, 1), centro);
        linha(os901, urna, 3, 10000, 3000, p);
        linha(os901, vela, 1, 0, 0, 0);
        parcela(os901, 10000, pix);
        parcela(os901, 5000, pix);
        parcela(os901, 15000, boleto);
        parcela(os901, 99900, boleto, true);
        const int os902 = ordem(902, QDate(2024, 3, 2), centro);
        linha(os902, urna, 1, 20000, 1000, p);
        parcela(os902, 15000, cartao);
        const int os903 = ordem(903, QDate(2024, 3, 1), sul1);
        linha(os903, urna, 1, 10000, 0, p);
        parcela(os903, 0, pix);
        linha(ordem(904, QDate(2024, 3, 2), centro), vela, 2, 500, 0, 0);
        linha(ordem(905, QDate(2024, 3, 5), centro), urna, 1, 10000, 5000, p);

        Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), QString());
        Local->dtServidor = QDateTime(QDate(2024, 3, 1), QTime(11, 0));
        tela = std::make_unique<Tela>();
        tela->show();
        tela->edtDtFim->setTexto(QStringLiteral("02/03/2024"));
    }
    void TearDown() override
    {
        tela.reset();
        SessionTest::TearDown();
    }

    int id(const QString& sql, const exq::db::SqlParams& p = {}) { return db().scalar(sql, p).toInt(); }
    int componente(const QString& nome)
    {
        const int item =
            id(QStringLiteral("INSERT INTO estItem (nmItem) VALUES (:n) RETURNING idItem"), {{":n", nome}});
        return id(QStringLiteral("INSERT INTO funComponente (idItem) VALUES (:i) RETURNING idComponente"),
                  {{":i", item}});
    }
    int forma(const QString& nome)
    {
        return id(QStringLiteral("INSERT INTO tbgFormaPagamento (nmFormaPagamento) VALUES (:n) RETURNING "
                                 "idFormaPagamento"),
                  {{":n", nome}});
    }
    int ordem(int codigo, const QDate& dia, int filial)
    {
        return id(QStringLiteral("INSERT INTO funOS (cdOS, dtOS, idFilialCadastro, idFilialDestino) VALUES "
                                 "(:c, :d, :f, :f) RETURNING idOS"),
                  {{":c", codigo}, {":d", QDateTime(dia, QTime(10, 0))}, {":f", filial}});
    }
    void linha(int os, int componente, int qt, qint64 valor, qint64 desconto, int vendedor)
    {
        db().exec(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, "
                                 "vlDesconto, idUsuarioVenda) VALUES (:os, :c, :q, :v, :d, :u)"),
                  {{":os", os},
                   {":c", componente},
                   {":q", qt},
                   {":v", valor},
                   {":d", desconto},
                   {":u", vendedor ? QVariant(vendedor) : QVariant()}});
    }
    void parcela(int os, qint64 valor, int forma, bool excluida = false)
    {
        const int f = id(QStringLiteral("INSERT INTO cntFatura (dtVencimento, vlFatura, flExcluida) VALUES "
                                        "(:v, :vl, :x) RETURNING idFatura"),
                         {{":v", QDate(2024, 4, 10)}, {":vl", valor}, {":x", excluida ? 1 : 0}});
        db().exec(QStringLiteral("INSERT INTO funFaturaOS (idOS, idFatura, idFormaPagamento) VALUES (:o, :f, :m)"),
                  {{":o", os}, {":f", f}, {":m", forma}});
    }

    // Each statement is built after the filters are collected.
    QStringList rodar(const exq::reports::ComandoSql& c, const std::function<QString(exq::db::Query&)>& linha)
    {
        QStringList saida;
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next())
            saida << linha(q);
        return saida;
    }
    static QString pct(exq::db::Query& q, const QString& coluna)
    {
        const QVariant v = q.value(coluna);
        return v.isNull() ? QStringLiteral("-") : QString::number(v.toDouble(), 'f', 2);
    }
    QStringList componentes()
    {
        tela->ColetaFiltros();
        return rodar(tela->MontaComponenteOS(), [](exq::db::Query& q) {
            return QStringLiteral("%1 %2 %3 %4 %5")
                .arg(q.text(QStringLiteral("nmFilial")))
                .arg(q.integer(QStringLiteral("cdOS")))
                .arg(q.text(QStringLiteral("nmComponente")), pct(q, QStringLiteral("prDesconto")),
                     q.text(QStringLiteral("nmUsuario")));
        });
    }
    QStringList pagamentos()
    {
        tela->ColetaFiltros();
        return rodar(tela->MontaValoresOS(), [](exq::db::Query& q) {
            return QStringLiteral("%1 %2 %3 %4")
                .arg(q.text(QStringLiteral("nmFilial")))
                .arg(q.integer(QStringLiteral("cdOS")))
                .arg(q.text(QStringLiteral("nmFormaPagamento")))
                .arg(q.integer(QStringLiteral("vlFatura")));
        });
    }
    QStringList porComponente()
    {
        tela->ColetaFiltros();
        return rodar(tela->MontaResumoComponente(), [](exq::db::Query& q) {
            return QStringLiteral("%1 %2 %3 %4 %5 %6")
                .arg(q.text(QStringLiteral("nmComponente")))
                .arg(q.integer(QStringLiteral("Qtd")))
                .arg(q.integer(QStringLiteral("vlComponente")))
                .arg(q.integer(QStringLiteral("vlDesconto")))
                .arg(q.integer(QStringLiteral("VlMediaDesconto")))
                .arg(pct(q, QStringLiteral("prDescontoMedio")));
        });
    }
    QStringList porForma()
    {
        tela->ColetaFiltros();
        return rodar(tela->MontaResumoFormaPagamento(), [](exq::db::Query& q) {
            return QStringLiteral("%1 %2 %3 %4 %5")
                .arg(q.text(QStringLiteral("nmFormaPagamento")))
                .arg(q.integer(QStringLiteral("Qtd")))
                .arg(q.integer(QStringLiteral("vlFatura")))
                .arg(q.integer(QStringLiteral("VlMedio")))
                .arg(pct(q, QStringLiteral("prTotal")));
        });
    }
    static void escolhe(QComboBox* combo, const QString& texto)
    {
        const int i = combo->findText(texto);
        ASSERT_GE(i, 0) << texto.toStdString();
        combo->setCurrentIndex(i);
    }

    int admin = 0;
    std::unique_ptr<Tela> tela;
};

TEST_P(ImpDescontosConcedidos, EveryLineWithItsDiscountAndEveryOrdersPayments)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Relatório - Descontos Concedidos"));
    EXPECT_EQ(tela->cbbEmpresa->itemText(0), QStringLiteral("TODOS AS EMPRESAS"));
    EXPECT_EQ(tela->cbbFilial->itemText(0), QStringLiteral("TODOS AS FILIAIS"));
    // Three units with R$ 30,00 off: 10% of the line; a unit value of 0: 0; no seller.
    EXPECT_EQ(componentes(), (QStringList{QStringLiteral("CENTRO 901 URNA 10.00 ANA VENDEDORA"),
                                          QStringLiteral("CENTRO 901 VELA 0.00 Sem Informação"),
                                          QStringLiteral("CENTRO 902 URNA 5.00 ANA VENDEDORA"),
                                          QStringLiteral("CENTRO 904 VELA 0.00 Sem Informação"),
                                          QStringLiteral("SUL 1 903 URNA 0.00 ANA VENDEDORA")}));
    // The deleted instalment stays out; order 904 has no payment rows.
    EXPECT_EQ(pagamentos(),
              (QStringList{QStringLiteral("CENTRO 901 BOLETO 15000"), QStringLiteral("CENTRO 901 PIX 15000"),
                           QStringLiteral("CENTRO 902 CARTÃO 15000"), QStringLiteral("SUL 1 903 PIX 0")}));
    // URNA: 3 lines, R$ 600,00 of value, R$ 40,00 off, R$ 13,33 a line, 6.67%.
    EXPECT_EQ(porComponente(),
              (QStringList{QStringLiteral("URNA 3 60000 4000 1333 6.67"), QStringLiteral("VELA 2 1000 0 0 0.00")}));
    // Three equal shares: 99.99 in all, within rounding.
    const QStringList formas = porForma();
    EXPECT_EQ(formas,
              (QStringList{QStringLiteral("BOLETO 1 15000 15000 33.33"), QStringLiteral("CARTÃO 1 15000 15000 33.33"),
                           QStringLiteral("PIX 3 15000 5000 33.33")}));
    double soma = 0;
    for (const QString& f : formas)
        soma += f.section(u' ', -1).toDouble();
    EXPECT_NEAR(soma, 100.0, 0.02);
}

TEST_P(ImpDescontosConcedidos, TheFourStatementsFollowTheBranchAndThePeriod)
{
    // SUL 1's only payment is 0: its share is empty, not a division by 0.
    escolhe(tela->cbbRegional, QStringLiteral("SUL"));
    EXPECT_EQ(componentes(), QStringList{QStringLiteral("SUL 1 903 URNA 0.00 ANA VENDEDORA")});
    EXPECT_EQ(pagamentos(), QStringList{QStringLiteral("SUL 1 903 PIX 0")});
    EXPECT_EQ(porForma(), QStringList{QStringLiteral("PIX 1 0 0 -")});

    escolhe(tela->cbbRegional, QStringLiteral("NORTE"));
    escolhe(tela->cbbFilial, QStringLiteral("CENTRO"));
    tela->edtDtFim->setTexto(QStringLiteral("05/03/2024"));
    EXPECT_EQ(componentes().size(), 5);
    EXPECT_EQ(porComponente(),
              (QStringList{QStringLiteral("URNA 3 60000 9000 3000 15.00"), QStringLiteral("VELA 2 1000 0 0 0.00")}));
    EXPECT_EQ(porForma(),
              (QStringList{QStringLiteral("BOLETO 1 15000 15000 33.33"), QStringLiteral("CARTÃO 1 15000 15000 33.33"),
                           QStringLiteral("PIX 2 15000 7500 33.33")}));
    escolhe(tela->cbbEmpresa, QStringLiteral("BETA"));
    EXPECT_EQ(componentes(), QStringList{QStringLiteral("SUL 1 903 URNA 0.00 ANA VENDEDORA")});
}

// A method's share is of the total of the orders the filters keep: another regional's payments
// move the shares of the whole, not those of one regional.
TEST_P(ImpDescontosConcedidos, EachMethodsShareIsOfTheChosenOrdersTotal)
{
    const int sul1 = id(QStringLiteral("SELECT idFilial FROM tbgFilial WHERE nmFilial = 'SUL 1'"));
    const int boleto = id(QStringLiteral("SELECT idFormaPagamento FROM tbgFormaPagamento WHERE nmFormaPagamento = "
                                         "'BOLETO'"));
    parcela(ordem(906, QDate(2024, 3, 2), sul1), 45000, boleto);
    EXPECT_EQ(porForma(),
              (QStringList{QStringLiteral("BOLETO 2 60000 30000 66.67"), QStringLiteral("CARTÃO 1 15000 15000 16.67"),
                           QStringLiteral("PIX 3 15000 5000 16.67")}));
    escolhe(tela->cbbRegional, QStringLiteral("NORTE"));
    EXPECT_EQ(porForma(),
              (QStringList{QStringLiteral("BOLETO 1 15000 15000 33.33"), QStringLiteral("CARTÃO 1 15000 15000 33.33"),
                           QStringLiteral("PIX 2 15000 7500 33.33")}));
}

TEST_P(ImpDescontosConcedidos, ComponentsOfOneNameSumAsOne)
{
    // A second component named URNA (a service): its line on order 904 joins URNA's group, the
    // average and the share worked out over the four lines together.
    const int servico = id(QStringLiteral("INSERT INTO cntServico (dsServico, vlServico, flAtivo) VALUES ('URNA', "
                                          "0, 1) RETURNING idServico"));
    const int outraUrna = id(QStringLiteral("INSERT INTO funComponente (idServico) VALUES (:s) RETURNING idComponente"),
                             {{":s", servico}});
    const int os904 = id(QStringLiteral("SELECT idOS FROM funOS WHERE cdOS = 904"));
    linha(os904, outraUrna, 2, 10000, 2000, 0);
    // 4 lines, R$ 800,00 of value, R$ 60,00 off, R$ 15,00 a line, 7.50%.
    EXPECT_EQ(porComponente(),
              (QStringList{QStringLiteral("URNA 4 80000 6000 1500 7.50"), QStringLiteral("VELA 2 1000 0 0 0.00")}));
}

// An order without a registering branch counts in no statement, also under no branch chosen; the
// period's first and last instants count, the next day's first does not.
TEST_P(ImpDescontosConcedidos, AnOrderWithoutABranchAndThePeriodsEdges)
{
    const int urna = id(QStringLiteral("SELECT C.idComponente FROM funComponente C JOIN estItem I ON I.idItem = "
                                       "C.idItem WHERE I.nmItem = 'URNA'"));
    const int centro = id(QStringLiteral("SELECT idFilial FROM tbgFilial WHERE nmFilial = 'CENTRO'"));
    const auto em = [&](int codigo, const QDateTime& quando, const QVariant& filial) {
        const int os = id(QStringLiteral("INSERT INTO funOS (cdOS, dtOS, idFilialCadastro, idFilialDestino) VALUES "
                                         "(:c, :d, :f, :f) RETURNING idOS"),
                          {{":c", codigo}, {":d", quando}, {":f", filial}});
        linha(os, urna, 1, 10000, 1000, 0);
    };
    em(907, QDateTime(QDate(2024, 3, 2), QTime(12, 0)), QVariant());
    EXPECT_EQ(porComponente(),
              (QStringList{QStringLiteral("URNA 3 60000 4000 1333 6.67"), QStringLiteral("VELA 2 1000 0 0 0.00")}));
    EXPECT_EQ(componentes().size(), 5);
    em(908, QDateTime(QDate(2024, 3, 1), QTime(0, 0)), centro);
    em(909, QDateTime(QDate(2024, 3, 2), QTime(23, 59, 59)), centro);
    em(910, QDateTime(QDate(2024, 3, 3), QTime(0, 0)), centro);
    // URNA: 5 lines, R$ 800,00 of value, R$ 60,00 off, R$ 12,00 a line, 7.50%.
    EXPECT_EQ(porComponente(),
              (QStringList{QStringLiteral("URNA 5 80000 6000 1200 7.50"), QStringLiteral("VELA 2 1000 0 0 0.00")}));
    escolhe(tela->cbbFilial, QStringLiteral("CENTRO"));
    EXPECT_EQ(porComponente(),
              (QStringList{QStringLiteral("URNA 4 70000 6000 1500 8.57"), QStringLiteral("VELA 2 1000 0 0 0.00")}));
}

TEST_P(ImpDescontosConcedidos, BadOrEmptyDatesStopTheRun)
{
    for (const auto& [campo, mensagem] :
         {std::pair{tela->edtDtIni, "Data inicial inválida."}, std::pair{tela->edtDtFim, "Data final inválida."}}) {
        for (const QString& errada : {QStringLiteral("31/02/2024"), QString()}) {
            exq::test::resetDialogs();
            const QString antes = campo->Texto();
            campo->setTexto(errada);
            FechaPrevias previas;
            tela->btnVisualizarClick();
            EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(mensagem)});
            EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Information);
            EXPECT_EQ(tela->focusWidget(), campo);
            EXPECT_EQ(previas.abertas, 0);
            campo->setTexto(antes);
        }
    }
}

TEST_P(ImpDescontosConcedidos, ARunPrintsTheFourParts)
{
    Local->Nome = QStringLiteral("OPERADORA D'ALVA");
    escolhe(tela->cbbEmpresa, QStringLiteral("ALFA"));
    FechaPrevias previas;
    tela->btnVisualizarClick();
    EXPECT_EQ(dialogs().messages(), QStringList());
    ASSERT_EQ(previas.abertas, 1);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("descontos.pdf"));
    ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
    const QString texto = exq::test::report::pdfText(pdf);
    for (const char* esperado :
         {"Relatório - Descontos Concedidos", "Período: de 01/03/2024 a 02/03/2024", "Empresa: ALFA",
          "Filial: TODOS AS FILIAIS", "Sem Informação", "10,00", "Resumo por Componente", "20,00", "8,00",
          "Resumo por Forma de Pagamento", "CARTÃO", "33,33", "OPERADORA D'ALVA"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
}

EXQ_INSTANTIATE_DB_TEST(ImpDescontosConcedidos);

} // namespace
