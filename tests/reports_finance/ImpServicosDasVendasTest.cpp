// The services rendered for sales on both engines: the lists filled once, the rows of a period
// with executor (from the payroll, else as typed), assistant, vehicle and the service's
// catalogue values, the providing-branch filters, the count per service, the date checks and
// the run to PDF.
#include "core/Local.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "reports_finance/screens/ufrmImpServicosDasVendas.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/DbFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QTemporaryDir>

using exq::test::dialogs;
using exq::test::FechaPrevias;

namespace {

// Companies ALFA D'OESTE and BETA (deactivated); regionals NORTE (ADM NORTE: CENTRO, of ALFA) and
// SUL (SUL 1, of no company); services TRASLADO (cost R$ 150,00, commissions R$ 20,00 and
// R$ 10,00) and CORTEJO; sales 501 on 01/03/2024 (R$ 300,00: a TRASLADO by CENTRO with the
// FIAT " ABC1234 " FURGÃO, executor JOÃO and assistant PEDRO of the payroll; a CORTEJO by SUL 1
// whose executor was typed, FULANO), 502 on 02/03 (a TRASLADO by SUL 1 without vehicle) and 503
// on 05/03 (a TRASLADO by CENTRO).
class ImpServicosDasVendas : public exq::test::SessionTest {
protected:
    // Seeds from the outside in, since each row needs the keys of earlier ones: companies and
    // regionals, branches, services and people, then sales and their services. The screen comes
    // last, to find its lists in the tables.
    void SetUp() override
    {
        SessionTest::SetUp();
        // The base SetUp may have skipped the test, and its return does not end this function.
        if (IsSkipped())
            return;
        // The doubled apostrophe is SQL's escape for one inside a literal; the stored name is ALFA
        // D'OESTE.
        const int alfa = id(QStringLiteral("INSERT INTO tbgEmpresa (nmRazaoSocial) VALUES ('ALFA D''OESTE') "
                                           "RETURNING idEmpresa"));
        // The key is dropped because nothing refers to this company. It exists to be missing from
        // the screen's list.
        id(QStringLiteral("INSERT INTO tbgEmpresa (nmRazaoSocial, flDesativado) VALUES ('BETA', 1) RETURNING "
                          "idEmpresa"));
        const int norte = id(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES ('NORTE') RETURNING "
                                            "idRegional"));
        const int sul = id(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES ('SUL') RETURNING idRegional"));
        const int adm = id(QStringLiteral("INSERT INTO tbgFilialAdministrativa (nmFilialAdministrativa, idRegional) "
                                          "VALUES ('ADM NORTE', :r) RETURNING idFilialAdministrativa"),
                           {{":r", norte}});
        centro = id(QStringLiteral("INSERT INTO tbgFilial (nmFilial, idEmpresa, idRegional, idFilialAdministrativa) "
                                   "VALUES ('CENTRO', :e, :r, :a) RETURNING idFilial"),
                    {{":e", alfa}, {":r", norte}, {":a", adm}});
        // Company and administrative branch stay NULL, so filtering by either of them leaves this
        // branch's services out.
        sul1 =
            id(QStringLiteral("INSERT INTO tbgFilial (nmFilial, idRegional) VALUES ('SUL 1', :r) RETURNING idFilial"),
               {{":r", sul}});
        // Values are in cents: 15000 is the 150,00 expected on the printed page.
        const int traslado = id(QStringLiteral("INSERT INTO funServicoPrestado (nmServicoPrestado, vlCusto, "
                                               "vlComissaoExecutante, vlComissaoAjudante) VALUES ('TRASLADO', 15000, "
                                               "2000, 1000) RETURNING idServicoPrestado"));
        // No values given, which the row test sees as a cost of 0.
        const int cortejo = id(QStringLiteral("INSERT INTO funServicoPrestado (nmServicoPrestado) VALUES ('CORTEJO') "
                                              "RETURNING idServicoPrestado"));
        const int joao = carreira(QStringLiteral("JOÃO D'ÁVILA"));
        const int pedro = carreira(QStringLiteral("PEDRO AJUDANTE"));
        const int marca = id(QStringLiteral("INSERT INTO frtMarca (nmMarca) VALUES ('FIAT') RETURNING idMarca"));
        const int modelo = id(QStringLiteral("INSERT INTO frtModelo (nmModelo) VALUES ('FURGÃO') RETURNING idModelo"));
        // Number and plate are stored with blanks around them on purpose: the rows are expected to
        // show "12" and "ABC1234" trimmed.
        const int veiculo = id(QStringLiteral("INSERT INTO frtVeiculo (nnVeiculo, dsPlaca, idMarca, idModelo) VALUES "
                                              "(' 12 ', ' ABC1234 ', :m, :mo) RETURNING idVeiculo"),
                               {{":m", marca}, {":mo", modelo}});
        const int v501 = venda(QStringLiteral("501"), QDateTime(QDate(2024, 3, 1), QTime(10, 0)), 30000);
        // At 23:00 on the last day of the period used below, so a period that ended at midnight
        // when that day begins would lose this sale.
        const int v502 = venda(QStringLiteral("502"), QDateTime(QDate(2024, 3, 2), QTime(23, 0)), 10000);
        const int v503 = venda(QStringLiteral("503"), QDateTime(QDate(2024, 3, 5), QTime(9, 0)), 10000);
        servico(v501, traslado, centro, veiculo, joao, pedro, QVariant());
        // No career key, just a typed name: the case where the executor cannot come from the
        // payroll.
        servico(v501, cortejo, sul1, QVariant(), QVariant(), QVariant(), QStringLiteral("FULANO"));
        servico(v502, traslado, sul1, QVariant(), QVariant(), QVariant(), QVariant());
        servico(v503, traslado, centro, QVariant(), QVariant(), QVariant(), QVariant());

        Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), QString());
        // Set before the screen is constructed, as its initial date is expected to open on
        // 01/03/2024.
        Local->dtServidor = QDateTime(QDate(2024, 3, 1), QTime(11, 0));
        tela = std::make_unique<TfrmImpServicosDasVendas>();
        tela->show();
        // Closes the period on 02/03/2024, which takes in sales 501 and 502 and leaves out 503 of
        // 05/03.
        tela->edtDtFim->setTexto(QStringLiteral("02/03/2024"));
    }
    void TearDown() override
    {
        // Destroyed before the base class takes down the session the screen works on.
        tela.reset();
        SessionTest::TearDown();
    }

    int id(const QString& sql, const exq::db::SqlParams& p = {}) { return db().scalar(sql, p).toInt(); }
    // The payroll tables sit under dbFolha. The employee comes first because the career refers to
    // it, and the key returned is the career's, the one a service row stores for its executor and
    // assistant.
    int carreira(const QString& nome)
    {
        const int f = id(QStringLiteral("INSERT INTO dbFolha.folFuncionario (nmFuncionario) VALUES (:n) RETURNING "
                                        "idFuncionario"),
                         {{":n", nome}});
        return id(QStringLiteral("INSERT INTO dbFolha.folCarreira (idFuncionario) VALUES (:f) RETURNING idCarreira"),
                  {{":f", f}});
    }
    // Every sale is sold by CENTRO, so centro must be set before the first call. With a single
    // selling branch, differences between the filtered results can only come from the branch that
    // provides the service.
    int venda(const QString& codigo, const QDateTime& quando, qint64 total)
    {
        return id(QStringLiteral("INSERT INTO funVenda (cdVenda, dtVenda, vlTotalVenda, idFilialVende) VALUES (:c, "
                                 ":d, :t, :f) RETURNING idVenda"),
                  {{":c", codigo}, {":d", quando}, {":t", total}, {":f", centro}});
    }
    // An empty QVariant is bound as NULL, so a service can lack its vehicle, executor, assistant
    // or typed name independently. Origin, destination and the quantity of 1 are the same for all.
    void servico(int idVenda, int idServico, int filial, const QVariant& veiculo, const QVariant& executante,
                 const QVariant& ajudante, const QVariant& digitado)
    {
        db().exec(QStringLiteral("INSERT INTO funServicoPrestadoVenda (idVenda, idServicoPrestado, idFilialPrestadora, "
                                 "idVeiculo, idCarreiraExecutante, idCarreiraAjudante, nmExecutante, dsDe, dsPara, "
                                 "qtServicoPrestado) VALUES (:v, :s, :f, :ve, :e, :a, :d, 'HOSPITAL', 'CEMITÉRIO', 1)"),
                  {{":v", idVenda},
                   {":s", idServico},
                   {":f", filial},
                   {":ve", veiculo},
                   {":e", executante},
                   {":a", ajudante},
                   {":d", digitado}});
    }

    // "cdVenda service branch executor assistant plate make model cost" per row.
    QStringList linhas()
    {
        // The filters must be collected first: the statement is built from what ColetaFiltros took
        // from the screen, so a choice made since the last collection would otherwise be missed.
        tela->ColetaFiltros();
        const exq::reports::ComandoSql c = tela->MontaRelatorio();
        QStringList saida;
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next())
            saida << QStringList{q.text(QStringLiteral("cdVenda")),
                                 q.text(QStringLiteral("nmServicoPrestado")),
                                 q.text(QStringLiteral("nmFilial")),
                                 q.text(QStringLiteral("Executante")),
                                 q.text(QStringLiteral("Auxiliar")),
                                 q.text(QStringLiteral("dsPlaca")),
                                 q.text(QStringLiteral("nmMarca")),
                                 q.text(QStringLiteral("nmModelo")),
                                 q.text(QStringLiteral("nnVeiculo")),
                                 QString::number(q.integer(QStringLiteral("vlCusto")))}
                         .join(u'|');
        return saida;
    }
    // The same two steps as linhas(), but for the count per service, giving texts such as
    // "TRASLADO 2".
    QStringList resumo()
    {
        tela->ColetaFiltros();
        const exq::reports::ComandoSql c = tela->MontaResumo();
        QStringList saida;
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next())
            saida << q.text(QStringLiteral("nmServicoPrestado")) + u' ' +
                         QString::number(q.integer(QStringLiteral("qtServicos")));
        return saida;
    }
    // findText gives -1 for an unknown text, and setting that index leaves the list with nothing
    // selected.
    static void escolhe(QComboBox* combo, const QString& texto) { combo->setCurrentIndex(combo->findText(texto)); }
    static QStringList itens(const QComboBox* combo)
    {
        QStringList t;
        for (int i = 0; i < combo->count(); ++i)
            t << combo->itemText(i);
        return t;
    }

    // Filled by SetUp and read by venda() as the selling branch.
    int centro = 0;
    int sul1 = 0;
    std::unique_ptr<TfrmImpServicosDasVendas> tela;
};

// Checks what the lists hold once the screen is shown, and that a later choice in one does not
// refill another.
TEST_P(ImpServicosDasVendas, ListsFilledOnceWhenShown)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Serviços das Vendas"));
    EXPECT_EQ(tela->edtDtIni->Texto(), QStringLiteral("01/03/2024"));
    EXPECT_EQ(tela->focusWidget(), tela->edtDtIni);
    // BETA is missing because it is deactivated; the first entry stands for no filter.
    EXPECT_EQ(itens(tela->CmbEmpresa),
              (QStringList{QStringLiteral("-- TODAS AS EMPRESAS --"), QStringLiteral("ALFA D'OESTE")}));
    EXPECT_EQ(itens(tela->cbbFilialAdm),
              (QStringList{QStringLiteral("-- SEM FILTRO POR FILIAL ADM --"), QStringLiteral("ADM NORTE")}));
    // Kept for the comparison further down, after a regional has been chosen.
    const QStringList filiais = itens(tela->cmbFilial);
    EXPECT_EQ(filiais.first(), QStringLiteral("-- SEM FILTRO POR FILIAL --"));
    EXPECT_TRUE(filiais.contains(QStringLiteral("SUL 1")));
    // A regional chosen after the screen opened narrows no other list.
    escolhe(tela->CmbRegional, QStringLiteral("NORTE"));
    // SUL 1 belongs to the other regional, so a list narrowed by NORTE would have lost it.
    EXPECT_EQ(itens(tela->cmbFilial), filiais);
    EXPECT_EQ(tela->cbbFilialAdm->count(), 2);
}

TEST_P(ImpServicosDasVendas, TheServicesOfThePeriodWithTheirPeople)
{
    // Sorted by sale and then by service name: CORTEJO precedes TRASLADO in sale 501 although it
    // was inserted second. Sale 502 shows the empty fields of a service with no people and no
    // vehicle.
    EXPECT_EQ(linhas(), (QStringList{QStringLiteral("501|CORTEJO|SUL 1|FULANO||||||0"),
                                     QStringLiteral("501|TRASLADO|CENTRO|JOÃO D'ÁVILA|PEDRO AJUDANTE|ABC1234|FIAT|"
                                                    "FURGÃO|12|15000"),
                                     QStringLiteral("502|TRASLADO|SUL 1|||||||15000")}));
    // One CORTEJO from sale 501, and a TRASLADO from each of 501 and 502.
    EXPECT_EQ(resumo(), (QStringList{QStringLiteral("CORTEJO 1"), QStringLiteral("TRASLADO 2")}));

    // The providing branch's company, regional, administrative branch and name.
    struct Caso {
        // A plain QComboBox pointer lets the four lists share one table of cases.
        QComboBox* lista;
        const char* escolha;
        QStringList servicos;
    };
    // All sales were sold by CENTRO, so a filter on the selling branch could not separate these
    // rows. ALFA D'OESTE owns only CENTRO, which leaves the one TRASLADO it provided in sale 501;
    // SUL 1 provided the CORTEJO of 501 and the TRASLADO of 502.
    const Caso casos[] = {
        {tela->CmbEmpresa, "ALFA D'OESTE", {QStringLiteral("TRASLADO 1")}},
        {tela->CmbRegional, "SUL", {QStringLiteral("CORTEJO 1"), QStringLiteral("TRASLADO 1")}},
        {tela->cbbFilialAdm, "ADM NORTE", {QStringLiteral("TRASLADO 1")}},
        {tela->cmbFilial, "SUL 1", {QStringLiteral("CORTEJO 1"), QStringLiteral("TRASLADO 1")}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.escolha);
        escolhe(caso.lista, QString::fromUtf8(caso.escolha));
        EXPECT_EQ(resumo(), caso.servicos);
        // Back to the entry that filters nothing, so that the next case is tested alone.
        caso.lista->setCurrentIndex(0);
    }
    tela->edtDtFim->setTexto(QStringLiteral("05/03/2024"));
    // Three days more bring in sale 503 and its TRASLADO, so the count goes from 2 to 3.
    EXPECT_EQ(resumo(), (QStringList{QStringLiteral("CORTEJO 1"), QStringLiteral("TRASLADO 3")}));
}

// Empties one date at a time and expects a message, the focus on that field and no preview.
TEST_P(ImpServicosDasVendas, BadDatesStopTheRun)
{
    for (const auto& [campo, mensagem] :
         {std::pair{tela->edtDtIni, "Data inicial inválida."}, std::pair{tela->edtDtFim, "Data final inválida."}}) {
        // Forgets the previous pass's message, so the list compared below holds this pass's alone.
        exq::test::resetDialogs();
        campo->setTexto(QString());
        FechaPrevias previas;
        tela->btnVisualizarClick();
        EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(mensagem)});
        // value(0) gives a default entry when no dialog was shown, so a missing message fails the
        // check instead of reading past the end.
        EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Information);
        EXPECT_EQ(tela->focusWidget(), campo);
        EXPECT_EQ(previas.abertas, 0);
        // Without a valid initial date put back, the second pass would stop at that field again
        // and never reach the final one. Both dates are then 02/03/2024, a valid period of one
        // day.
        campo->setTexto(QStringLiteral("02/03/2024"));
    }
}

// Prints with the company filter on, which leaves one service: the TRASLADO that CENTRO provided
// in sale 501.
TEST_P(ImpServicosDasVendas, ARunPrintsTheServicesAndTheirCount)
{
    // Set before the run, because the operator's name is expected on the printed page.
    Local->Nome = QStringLiteral("OPERADORA D'ALVA");
    escolhe(tela->CmbEmpresa, QStringLiteral("ALFA D'OESTE"));
    FechaPrevias previas;
    tela->btnVisualizarClick();
    EXPECT_EQ(dialogs().messages(), QStringList());
    // An ASSERT, since the export below needs the report that this run creates.
    ASSERT_EQ(previas.abertas, 1);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("servicos.pdf"));
    ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
    const QString texto = exq::test::report::pdfText(pdf);
    // 150,00 is the service's cost and 300,00 the total of sale 501, seeded as 15000 and 30000
    // cents. "Serviços por tipo" shows that the count is printed in the same document.
    for (const char* esperado :
         {"Serviços das Vendas", "01/03/2024 ao dia 02/03/2024", "Empresa: ALFA D'OESTE", "JOÃO D'ÁVILA",
          "PEDRO AJUDANTE", "ABC1234", "150,00", "300,00", "Serviços por tipo", "OPERADORA D'ALVA"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    // FULANO carried out the CORTEJO of the same sale, but for SUL 1, which has no company. His
    // absence shows that the filter works on the service and not on the whole sale.
    EXPECT_FALSE(texto.contains(QStringLiteral("FULANO")));
}

// Supplies the parameters the TEST_P bodies run with; without it they would be defined but not
// run.
EXQ_INSTANTIATE_DB_TEST(ImpServicosDasVendas);

} // namespace
