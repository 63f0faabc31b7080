// Where an order's costs fall, on both engines: the apportionment of items and services between
// providing and receiving branches with its sums, the graves and tombs of the back-office, and
// the outside providers' costs in the branches the user may see; each to PDF.
#include "core/Local.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/BackgroundRows.h"
#include "platform/db/Query.h"
#include "platform/report/Export.h"
#include "platform/report/Report.h"
#include "reports_finance/screens/ufrmImpCustosTerceiros.h"
#include "reports_finance/screens/ufrmImpRateioCovasTumulos.h"
#include "reports_finance/screens/ufrmImpRateios.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/reports_finance/RateiosFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>

using exq::test::dialogs;
using exq::test::FechaPrevias;

namespace {

// The deployment's flower groups (seeded 12 and 45).
const QString kGruposFlores = QStringLiteral("Rateios/GruposFlores");

// Leaves ticked exactly the entries whose text is in textos and unticks the others, so an empty
// list clears the whole check list. A text the list does not hold is passed over without failing,
// so a misspelt name shows up only in the rows that come back.
void marcaRateios(exq::CheckList* lista, const QStringList& textos)
{
    for (int i = 0; i < lista->count(); ++i)
        lista->item(i)->setCheckState(textos.contains(lista->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
}

// Gives the entries in the order shown, ticked or not, so a comparison with a literal list also
// checks the sorting.
QStringList textosRateios(const exq::CheckList* lista)
{
    QStringList t;
    for (int i = 0; i < lista->count(); ++i)
        t << lista->item(i)->text();
    return t;
}

// The fixed first entry ("-- TODAS AS FILIAIS --") counts as an item like the others, so an
// expected size is the number of branches plus one.
QStringList itensRateios(const exq::QueryCombo* combo)
{
    QStringList t;
    for (int i = 0; i < combo->count(); ++i)
        t << combo->itemText(i);
    return t;
}

// Chooses by visible text, as a user would. Where two entries share a text, findText stops at the
// first, and the choice has to go by key instead. The ASSERT needs a void function and leaves this
// helper alone: the calling test goes on with the old selection, already marked as failed.
void escolheRateios(exq::QueryCombo* combo, const QString& texto)
{
    const int i = combo->findText(texto);
    ASSERT_GE(i, 0) << texto.toStdString();
    combo->setCurrentIndex(i);
}

// Each row's columns joined by " ".
QStringList leLinhas(exq::db::Connection& c, const exq::reports::ComandoSql& comando, const QStringList& colunas)
{
    // Rows stay in the order the statement returns them, with no sorting here, so the tests
    // comparing these lists also pin the report's ORDER BY. Amounts come out as whole cents: R$
    // 200,00 reads "20000".
    QStringList saida;
    exq::db::Query q(c, comando.sql, comando.params);
    while (q.next()) {
        QStringList valores;
        for (const QString& coluna : colunas)
            valores << q.text(coluna);
        saida << valores.join(u' ');
    }
    return saida;
}

// Exports the report the screen last prepared and reads the text back, so a run through
// btnVisualizar has to come first. With no report, or when the export fails, the result is an
// empty string, which then fails the callers' searches for expected text.
QString textoDoPdf(const exq::reports::ReportScreen& tela)
{
    // The folder and its PDF are deleted when this goes out of scope, so the text has to be
    // extracted before the return.
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("r.pdf"));
    if (!tela.relatorio() || !tela.relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf))
        return {};
    // Runs of spaces and line breaks become one space, so expected strings are written with single
    // spaces even where the screen shows two, and a total can be matched across the report's
    // columns.
    return exq::test::report::pdfText(pdf).simplified();
}

// Runs the apportionment screen over the fixture's orders for the whole of March. The tests set
// the controls, then read the statements through principal() and resumo() or print by the button.
class Rateios : public exq::test::RateiosFixture {
protected:
    void SetUp() override
    {
        // The fixture sets the server date to 01/03/2024 and grants the branches to the
        // administrator. Both have to be in place before the screen is built, because its opening
        // date and its lists come from them.
        RateiosFixture::SetUp();
        // A skip in the base SetUp returns from that function only, so it is asked again here
        // before a screen is built on a database that was not prepared.
        if (IsSkipped())
            return;
        tela = std::make_unique<TfrmImpRateios>();
        tela->show();
        // Stretches the period to the end of the month, otherwise orders 502 (02/03) and 503
        // (03/03) could fall outside it. The tests that change the dates put this one back.
        tela->edtDtFinal->setTexto(QStringLiteral("31/03/2024"));
    }
    void TearDown() override
    {
        // The screen goes before the fixture takes down the session it works on. After a skipped
        // SetUp the pointer is null and the reset does nothing.
        tela.reset();
        RateiosFixture::TearDown();
    }
    // "receiving providing cdOS name Valor1 Valor2 Valor3" per row.
    QStringList principal()
    {
        // The statement is built from the filters collected last, not from the controls
        // themselves, so they are collected again on each call. Without this, a change of combo or
        // date would not reach the rows.
        tela->ColetaFiltros();
        return leLinhas(db(), tela->MontaPrincipal(),
                        {QStringLiteral("nmFilialRecebedora"), QStringLiteral("nmFilialPrestadora"),
                         QStringLiteral("cdOS"), QStringLiteral("Nome"), QStringLiteral("Valor1"),
                         QStringLiteral("Valor2"), QStringLiteral("Valor3")});
    }
    // The summary's rows put the providing branch first and the receiving one second, the reverse
    // of principal(): "LESTE CENTRO" here means LESTE provided and CENTRO received.
    QStringList resumo()
    {
        tela->ColetaFiltros();
        return leLinhas(db(), tela->MontaResumo(),
                        {QStringLiteral("nmFilialPrestadora"), QStringLiteral("nmFilialRecebedora"),
                         QStringLiteral("nmRazaoSocial"), QStringLiteral("Valor1"), QStringLiteral("Valor2"),
                         QStringLiteral("Valor3")});
    }
    std::unique_ptr<TfrmImpRateios> tela;
};

TEST_P(Rateios, OpensOnTodayWithItsLists)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Rateios"));
    EXPECT_EQ(tela->edtDtInicial->Texto(), QStringLiteral("01/03/2024"));
    // Only the branches flagged as providers are offered. VELHA is visible to the administrator
    // but was created without the flag, so it is missing here.
    EXPECT_EQ(
        itensRateios(tela->CmbFilialPrestadora),
        (QStringList{QStringLiteral("-- TODAS AS FILIAIS --"), QStringLiteral("CENTRO"), QStringLiteral("LESTE")}));
    // Every branch, also the first set-up's.
    EXPECT_EQ(itensRateios(tela->CmbFilialRecebedora).size(), 6);
    EXPECT_EQ(textosRateios(tela->clbServicoPrestado),
              (QStringList{QStringLiteral("CORTEJO"), QStringLiteral("TANATOPRAXIA"), QStringLiteral("TRASLADO")}));
    // Valor() joins the ticked keys with commas, so two commas mean three services. With nothing
    // ticked it is null, which the statements take as no filter on services.
    tela->chkTodos->setChecked(true);
    EXPECT_EQ(tela->clbServicoPrestado->Valor().toString().count(u',') + 1, 3);
    // "Flores": no service, the panel locked; back to "Todos" it is usable again.
    tela->rgGrupo->setItemIndex(2);
    EXPECT_FALSE(tela->chkTodos->isChecked());
    EXPECT_TRUE(tela->clbServicoPrestado->Valor().isNull());
    EXPECT_FALSE(tela->pnlServicoPrestado->isEnabled());
    tela->rgGrupo->setItemIndex(0);
    EXPECT_TRUE(tela->pnlServicoPrestado->isEnabled());
}

TEST_P(Rateios, ItemsWrittenOffAndServicesByTheirBranches)
{
    // The amounts are in cents: 2 URNA x 10000 = 20000, 4 ALÇA x 250 = 1000, 3 ROSA x 500 = 1500,
    // 1 LÍRIO x 700. CORTEJO costs 3 x 1000 = 3000 and TANATOPRAXIA 2 x 500 = 1000. Items fill
    // Valor1; services put the two commissions in Valor1 and Valor2 and the cost in Valor3. The
    // partner's price of ROSA plays no part. The cases below refer to these rows by index, so a
    // row added in the middle shifts them.
    const QStringList todas = {
        QStringLiteral("CENTRO CENTRO 501 URNA 20000 0 0"), QStringLiteral("CENTRO CENTRO 501 URNA 20000 0 0"),
        QStringLiteral("CENTRO CENTRO 501 ALÇA 1000 0 0"),  QStringLiteral("CENTRO CENTRO 501 CORTEJO 0 0 3000"),
        QStringLiteral("CENTRO LESTE 501 ROSA 1500 0 0"),   QStringLiteral("CENTRO LESTE 501 TRASLADO 3000 1500 2000"),
        QStringLiteral("CENTRO LESTE 502 LÍRIO 700 0 0"),   QStringLiteral("VELHA CENTRO 503 TANATOPRAXIA 0 0 1000"),
    };
    // One change to the screen and the rows it should leave. The name goes into the trace, so a
    // failure tells which case it belongs to.
    struct Caso {
        const char* nome;
        std::function<void()> ajusta;
        QStringList esperadas;
    };
    // Each case starts from the defaults that the end of the loop restores. The two that change
    // the flower groups come last because the loop does not restore that setting: a case added
    // after them would run with group 45 alone.
    const Caso casos[] = {
        {"everything: the URNA not written off is not listed; two identical lines both count; a service without "
         "quantity costed once",
         [] {}, todas},
        {"Exequorio: the item without group included, the flowers left out",
         [&] { tela->rgGrupo->setItemIndex(1); },
         {todas[0], todas[1], todas[2], todas[3], todas[5], todas[7]}},
        {"Flores: the groups 12 and 45, no services", [&] { tela->rgGrupo->setItemIndex(2); }, {todas[4], todas[6]}},
        {"one service ticked: its rows only",
         [&] { marcaRateios(tela->clbServicoPrestado, {QStringLiteral("TRASLADO")}); },
         {todas[5]}},
        {"a providing branch",
         [&] { escolheRateios(tela->CmbFilialPrestadora, QStringLiteral("LESTE")); },
         {todas[4], todas[5], todas[6]}},
        {"a receiving branch", [&] { escolheRateios(tela->CmbFilialRecebedora, QStringLiteral("VELHA")); }, {todas[7]}},
        {"one day",
         [&] { tela->edtDtFinal->setTexto(QStringLiteral("01/03/2024")); },
         {todas[0], todas[1], todas[2], todas[3], todas[4], todas[5]}},
        // A deployment whose flower shop has only group 45 names it in its settings.
        {"Flores of a deployment's own groups",
         [&] {
             // The setting is changed after the screen is open and still takes effect, so the
             // groups must be read when the filters are collected or the statement is built, not
             // once at opening.
             Local->Implantacao->setValue(kGruposFlores, QStringLiteral("45"));
             tela->rgGrupo->setItemIndex(2);
         },
         {todas[6]}},
        {"Exequorio of a deployment's own groups: the group 12 is not a flower group there",
         [&] {
             // Set again although the case before left the same value, so this case does not
             // depend on its neighbour. ROSA, of group 12, now counts as an ordinary item and
             // todas[4] comes back, while LÍRIO of group 45 stays out.
             Local->Implantacao->setValue(kGruposFlores, QStringLiteral("45"));
             tela->rgGrupo->setItemIndex(1);
         },
         {todas[0], todas[1], todas[2], todas[3], todas[4], todas[5], todas[7]}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.ajusta();
        EXPECT_EQ(principal(), caso.esperadas);
        // Back to the opening state. The group goes first because it unlocks the services panel
        // that "Flores" disables.
        tela->rgGrupo->setItemIndex(0);
        tela->clbServicoPrestado->MarcaTodos(false);
        tela->CmbFilialPrestadora->setCurrentIndex(0);
        tela->CmbFilialRecebedora->setCurrentIndex(0);
        tela->edtDtFinal->setTexto(QStringLiteral("31/03/2024"));
    }
    // Puts back the seeded groups once the cases have run. The checks in the loop are EXPECTs, so
    // a failing case does not jump over this line.
    Local->Implantacao->setValue(kGruposFlores, QStringLiteral("12,45"));
}

// Each line carries its order's contract services, trimmed, in the order they were joined,
// however many lines the order has; an order whose contract has no service, or that has no
// contract, carries none.
TEST_P(Rateios, EachLineCarriesItsOrdersContractServices)
{
    const auto chave = [&](const QString& sql, const exq::db::SqlParams& params = {}) {
        return db().scalar(sql, params).toInt();
    };
    const int pessoa = chave(QStringLiteral("SELECT idPessoaFalecida FROM funOS WHERE cdOS = 501"));
    const auto contrato = [&](const char* codigo) {
        return chave(
            QStringLiteral("INSERT INTO cntContrato (cdContrato, idPessoa) VALUES (:c, :p) RETURNING idContrato"),
            {{":c", QString::fromLatin1(codigo)}, {":p", pessoa}});
    };
    // Three situations, one per order: 501 gets a contract with two services, 502 a contract with
    // none, and 503 no contract at all. The last two must both read as null.
    const int comServicos = contrato("C-501");
    const int semServicos = contrato("C-502");
    // The first name ends in a space on purpose: the expected text has "PLANO OURO," with no gap
    // before the comma, which holds only if the names are trimmed before they are joined.
    for (const char* nome : {"PLANO OURO ", "TRANSLADO AÉREO"}) {
        const int doContrato =
            chave(QStringLiteral("INSERT INTO cntServico (dsServico, flAtivo, flAdministrativo, flUnico)"
                                 " VALUES (:d, 1, 0, 0) RETURNING idServico"),
                  {{":d", QString::fromUtf8(nome)}});
        db().exec(QStringLiteral("INSERT INTO cntServicoContrato (idContrato, idServico) VALUES (:c, :s)"),
                  {{":c", comServicos}, {":s", doContrato}});
    }
    db().exec(QStringLiteral("UPDATE funOS SET idContrato = :c WHERE cdOS = 501"), {{":c", comServicos}});
    db().exec(QStringLiteral("UPDATE funOS SET idContrato = :c WHERE cdOS = 502"), {{":c", semServicos}});
    db().exec(QStringLiteral("UPDATE funOS SET idContrato = NULL WHERE cdOS = 503"));
    tela->ColetaFiltros();
    QStringList linhas;
    const exq::reports::ComandoSql principal = tela->MontaPrincipal();
    // Read directly and not through leLinhas, because the column's null has to be told apart from
    // an empty text: an order without services must give null, shown here as "<nenhum>".
    exq::db::Query q(db(), principal.sql, principal.params);
    while (q.next())
        linhas << q.text(QStringLiteral("cdOS")) + u'|' + q.text(QStringLiteral("Nome")) + u'|' +
                      (q.isNull(QStringLiteral("dsServicosContrato")) ? QStringLiteral("<nenhum>")
                                                                      : q.text(QStringLiteral("dsServicosContrato")));
    const QString servicos = QStringLiteral("PLANO OURO, TRANSLADO AÉREO");
    // Order 501 keeps its six lines though its contract has two services. A plain join to the
    // services would give twelve, and the apportioned amounts would double with them.
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("501|URNA|") + servicos, QStringLiteral("501|URNA|") + servicos,
                                   QStringLiteral("501|ALÇA|") + servicos, QStringLiteral("501|CORTEJO|") + servicos,
                                   QStringLiteral("501|ROSA|") + servicos, QStringLiteral("501|TRASLADO|") + servicos,
                                   QStringLiteral("502|LÍRIO|<nenhum>"), QStringLiteral("503|TANATOPRAXIA|<nenhum>")}));
}

// The report reads its lines a receiving branch name at a time: those parts, one after the other,
// give every column of every line in the order of the lines read at once, whatever the filters;
// with two receiving branches of one name (their lines mix in that order), branches whose lines
// are of one kind only, and orders at the period's first and last instants and just outside it.
TEST_P(Rateios, TheLinesReadByReceivingBranchNameAreTheLinesReadAtOnce)
{
    // Same name as the fixture's CENTRO but another id, with the lowest company and regional ids
    // found. A part is chosen by name, so the lines of both branches have to come back in one
    // part, mixed as in the full reading.
    const int outroCentro = novaFilial(QStringLiteral("CENTRO"),
                                       id(QStringLiteral("SELECT MIN(idEmpresa) FROM "
                                                         "tbgEmpresa")),
                                       id(QStringLiteral("SELECT MIN(idRegional) FROM tbgRegional")), 0, true);
    // "CENTRO 2" is only the key in this map, so that ordem() can point at the new branch; its
    // name in the database is CENTRO.
    filial[QStringLiteral("CENTRO 2")] = outroCentro;
    filial[QStringLiteral("ZULU")] = novaFilial(QStringLiteral("ZULU"),
                                                id(QStringLiteral("SELECT MIN(idEmpresa) FROM "
                                                                  "tbgEmpresa")),
                                                id(QStringLiteral("SELECT MIN(idRegional) FROM tbgRegional")), 0, true);
    const auto componente = [&](const char* nome) {
        return id(QStringLiteral("SELECT C.idComponente FROM funComponente C JOIN estItem I ON I.idItem = C.idItem"
                                 " WHERE I.nmItem = :n"),
                  {{":n", QString::fromUtf8(nome)}});
    };
    const auto localDe = [&](const char* nome) {
        return id(QStringLiteral("SELECT IL.idItemLocal FROM estItemLocal IL JOIN estItem I ON I.idItem = IL.idItem"
                                 " WHERE I.nmItem = :n"),
                  {{":n", QString::fromUtf8(nome)}});
    };
    // The second CENTRO: an order at the period's first instant, its lines between the first
    // CENTRO's (a CENTRO line after order 501's, a LESTE service after order 502's lines).
    const int os505 = ordem(505, QDateTime(QDate(2024, 3, 1), QTime(0, 0)), "CENTRO", "CENTRO 2", "PLANO");
    // Three lines, one of each kind: a component and a sub-component provided by CENTRO and a
    // service by LESTE. They put the second CENTRO under both providers.
    const int urna505 = linha(os505, componente("URNA"), 1, 0, 0, QVariant(), baixa(os505, localDe("URNA")));
    subLinha(urna505, componente("ALÇA"), 2, baixa(os505, localDe("ALÇA")));
    servicoOS(os505, "TRASLADO", "LESTE", 100, 50, 70, 1);
    // ZULU: sub-components and components only, at the period's last instant; lines just
    // outside the period at both ends.
    const int os506 = ordem(506, QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59, 999)), "LESTE", "ZULU", "PLANO");
    const int rosa506 = linha(os506, componente("ROSA"), 2, 0, 0, QVariant(), baixa(os506, localDe("ROSA")));
    subLinha(rosa506, componente("LÍRIO"), 1, baixa(os506, localDe("LÍRIO")));
    // Midnight of 01/04 is the first instant after the period and 23:59:59.999 of 29/02 the last
    // before it. Neither order may add a line, so the expected counts below leave both out.
    const int os507 = ordem(507, QDateTime(QDate(2024, 4, 1), QTime(0, 0)), "LESTE", "ZULU", "PLANO");
    linha(os507, componente("ROSA"), 5, 0, 0, QVariant(), baixa(os507, localDe("ROSA")));
    const int os508 = ordem(508, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999)), "CENTRO", "CENTRO 2", "PLANO");
    servicoOS(os508, "CORTEJO", "CENTRO", QVariant(), QVariant(), 900, 1);
    // The combo was filled when the screen opened, before the two branches above existed. It is
    // filled again so that setChave can find the second CENTRO.
    tela->CmbFilialRecebedora->Preenche(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial ORDER BY nmFilial, "
                                                       "idFilial"),
                                        {}, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));

    // Every column of every row, in order.
    const auto linhas = [&](const exq::reports::ComandoSql& comando, const exq::db::SqlParams& mais) {
        // A copy, because the part's bounds are added to it while the command passed in stays as
        // it was. Reading the whole report passes no extra parameters.
        exq::db::SqlParams params = comando.params;
        for (const auto& [nome, valor] : mais.items())
            params.add(nome, valor);
        QStringList saida;
        exq::db::Query q(db(), comando.sql, params);
        while (q.next()) {
            QStringList valores;
            // The column's name goes in with its value, so the comparison also catches a column
            // missing, renamed or moved between the two statements.
            for (int i = 0; i < q.record().count(); ++i)
                valores << q.record().fieldName(i) + u'=' + q.text(q.record().fieldName(i));
            saida << valores.join(u'|');
        }
        return saida;
    };
    // Reads the report as a run in parts does: first the list of names, then the part statement
    // once per run of names, bound to the run's first and last name. The pieces are joined in that
    // order without sorting, since a sort would hide a part out of place.
    const auto porPartes = [&] {
        const exq::reports::ReportScreen::Partes partes = tela->PartesDoPrincipal();
        const exq::reports::ComandoSql parte = tela->MontaPrincipal(true);
        QVariantList nomes;
        exq::db::Query chaves(db(), partes.chaves.sql, partes.chaves.params);
        while (chaves.next())
            nomes << chaves.value(0);
        QStringList saida;
        // Each pair holds two positions in nomes, both included. With a run of a single name the
        // two bounds are the same.
        for (const auto& [primeiro, ultimo] : exq::db::partRuns(nomes.size(), true))
            saida << linhas(parte, {{partes.parametro, nomes.at(primeiro)}, {partes.ultimo, nomes.at(ultimo)}});
        return saida;
    };
    // The summary by another way: the lines read at once, summed per pair of branches and the
    // receiving branch's company in use (on SQLite the summary joins its lines in an order of its
    // own). Sorted: two receiving branches of one name tie in the summary's order.
    const auto ordenadas = [](QStringList l) {
        // The list is taken by value, so sorting it does not disturb the caller's copy.
        l.sort();
        return l;
    };
    const auto somaDasLinhas = [&] {
        // Wraps the full statement as X and groups by branch ids as well as names, so the two
        // CENTRO stay apart. The final 0 binds to flDesativado, which drops VELHA's lines because
        // its company INATIVA is deactivated.
        return exq::reports::envolve(
            tela->MontaPrincipal(),
            {QStringLiteral("SELECT X.idFilialPrestadora, X.nmFilialPrestadora, X.idFilialRecebedora, "
                            "X.nmFilialRecebedora, EM.idEmpresa, EM.nmRazaoSocial, SUM(X.Valor1) AS Valor1, "
                            "SUM(X.Valor2) AS Valor2, SUM(X.Valor3) AS Valor3"),
             QStringLiteral("X"),
             QStringLiteral("JOIN tbgFilial FE ON FE.idFilial = X.idFilialRecebedora\n"
                            "JOIN tbgEmpresa EM ON EM.idEmpresa = FE.idEmpresa\n"
                            "WHERE EM.flDesativado = ?\n"
                            "GROUP BY X.idFilialPrestadora, X.nmFilialPrestadora, X.idFilialRecebedora, "
                            "X.nmFilialRecebedora, EM.idEmpresa, EM.nmRazaoSocial"),
             {0}});
    };
    // Here the expected value is only the number of lines; their content is checked by comparing
    // the two ways of reading.
    struct CasoPorParte {
        const char* nome;
        std::function<void()> ajusta;
        int linhas;
    };
    // The 13 are the fixture's 8, plus 3 of order 505 and 2 of order 506. "Exequorio" loses the
    // four flower lines and gives 9. The first day has the 6 of order 501 and the 3 of 505; the
    // last day has only the 2 of 506. The second CENTRO is chosen by key, since its text would
    // find the first.
    const CasoPorParte casos[] = {
        {"everything", [] {}, 13},
        {"Exequorio", [&] { tela->rgGrupo->setItemIndex(1); }, 9},
        {"Flores", [&] { tela->rgGrupo->setItemIndex(2); }, 4},
        {"one service ticked", [&] { marcaRateios(tela->clbServicoPrestado, {QStringLiteral("TRASLADO")}); }, 2},
        {"a providing branch", [&] { escolheRateios(tela->CmbFilialPrestadora, QStringLiteral("LESTE")); }, 6},
        {"the second of two receiving branches of one name",
         [&] { ASSERT_TRUE(tela->CmbFilialRecebedora->setChave(outroCentro)); }, 3},
        {"one day, the first", [&] { tela->edtDtFinal->setTexto(QStringLiteral("01/03/2024")); }, 9},
        {"one day, the last", [&] { tela->edtDtInicial->setTexto(QStringLiteral("31/03/2024")); }, 2},
    };
    for (const CasoPorParte& caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.ajusta();
        // Collected once per case: the full statement, the parts, the summary and its check are
        // then built from the same filters.
        tela->ColetaFiltros();
        const QStringList deUmaVez = linhas(tela->MontaPrincipal(), {});
        // The fixed count keeps the next comparison honest, as two empty readings would also be
        // equal. The check that the summary is not empty does the same for the sums.
        EXPECT_EQ(deUmaVez.size(), caso.linhas) << deUmaVez.join(u'\n').toStdString();
        EXPECT_EQ(porPartes(), deUmaVez);
        const QStringList resumo = linhas(tela->MontaResumo(), {});
        EXPECT_FALSE(resumo.isEmpty());
        EXPECT_EQ(ordenadas(resumo), ordenadas(linhas(somaDasLinhas(), {})));
        tela->rgGrupo->setItemIndex(0);
        tela->clbServicoPrestado->MarcaTodos(false);
        tela->CmbFilialPrestadora->setCurrentIndex(0);
        tela->CmbFilialRecebedora->setCurrentIndex(0);
        // One case moves the start of the period, so both dates go back here.
        tela->edtDtInicial->setTexto(QStringLiteral("01/03/2024"));
        tela->edtDtFinal->setTexto(QStringLiteral("31/03/2024"));
    }
}

TEST_P(Rateios, TheSummarySumsTheSameRowsForTheCompaniesInUse)
{
    // VELHA's company is deactivated: its order is in "Principal" but not here.
    EXPECT_EQ(resumo(), (QStringList{QStringLiteral("CENTRO CENTRO ALFA 41000 0 3000"),
                                     QStringLiteral("LESTE CENTRO ALFA 5200 1500 2000")}));
    // Only ROSA and LÍRIO remain: 1500 + 700 = 2200. The commissions and cost of TRASLADO go with
    // the services, hence the two zeros.
    tela->rgGrupo->setItemIndex(2);
    EXPECT_EQ(resumo(), QStringList{QStringLiteral("LESTE CENTRO ALFA 2200 0 0")});
}

// The summary reads the orders without their contract services or type: an order of no type,
// whose contract has several services, still counts each of its lines once, in the sums as in the
// rows.
TEST_P(Rateios, TheSummaryCountsEachLineOnceWhateverTheOrdersContractAndType)
{
    const auto chave = [&](const QString& sql, const exq::db::SqlParams& params = {}) {
        return db().scalar(sql, params).toInt();
    };
    const int pessoa = chave(QStringLiteral("SELECT idPessoaFalecida FROM funOS WHERE cdOS = 501"));
    const int contrato = chave(
        QStringLiteral("INSERT INTO cntContrato (cdContrato, idPessoa) VALUES ('C-501', :p) RETURNING idContrato"),
        {{":p", pessoa}});
    // Three services, so that a join to them would show plainly: the 41000 of CENTRO would become
    // 123000.
    for (const char* nome : {"PLANO OURO", "TRANSLADO AÉREO", "VELÓRIO"}) {
        const int doContrato =
            chave(QStringLiteral("INSERT INTO cntServico (dsServico, flAtivo, flAdministrativo, flUnico)"
                                 " VALUES (:d, 1, 0, 0) RETURNING idServico"),
                  {{":d", QString::fromUtf8(nome)}});
        db().exec(QStringLiteral("INSERT INTO cntServicoContrato (idContrato, idServico) VALUES (:c, :s)"),
                  {{":c", contrato}, {":s", doContrato}});
    }
    // Takes the type away from the orders that hold seven of the eight lines. If the type were
    // required, only order 503's line would be left in the rows and the summary would be empty.
    db().exec(QStringLiteral("UPDATE funOS SET idContrato = :c, idTipoOS = NULL WHERE cdOS IN (501, 502)"),
              {{":c", contrato}});
    const QStringList somas = {QStringLiteral("CENTRO CENTRO ALFA 41000 0 3000"),
                               QStringLiteral("LESTE CENTRO ALFA 5200 1500 2000")};
    // The same sums as with a type and no contract: 20000 + 20000 + 1000 = 41000 for CENTRO, and
    // 1500 + 3000 + 700 = 5200 for LESTE.
    EXPECT_EQ(resumo(), somas);
    EXPECT_EQ(principal().size(), 8);
    tela->rgGrupo->setItemIndex(2);
    EXPECT_EQ(resumo(), QStringList{QStringLiteral("LESTE CENTRO ALFA 2200 0 0")});
    tela->rgGrupo->setItemIndex(0);
    escolheRateios(tela->CmbFilialPrestadora, QStringLiteral("LESTE"));
    EXPECT_EQ(resumo(), QStringList{somas[1]});
}

TEST_P(Rateios, DatesAreCheckedAndARunPrintsRowsAndTotals)
{
    // A complete date that no calendar has, while the second attempt below leaves the end date
    // empty. Both must stop the run with a message.
    tela->edtDtInicial->setTexto(QStringLiteral("32/03/2024"));
    FechaPrevias previas;
    tela->btnVisualizar->click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("A data inicial digitada é inválida!")});
    EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Error);
    EXPECT_EQ(tela->focusWidget(), tela->edtDtInicial);
    // Messages pile up until they are reset. Without this the list after the next click would hold
    // the start date's message too.
    exq::test::resetDialogs();
    tela->edtDtInicial->setTexto(QStringLiteral("01/03/2024"));
    tela->edtDtFinal->setTexto(QString());
    tela->btnVisualizar->click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("A data final digitada é inválida!")});
    // The counter covers both refused attempts, so the single preview expected further down is the
    // one from the valid run.
    EXPECT_EQ(previas.abertas, 0);

    exq::test::resetDialogs();
    tela->edtDtFinal->setTexto(QStringLiteral("31/03/2024"));
    tela->btnVisualizar->click();
    // An ASSERT, because the lines below use the report that the run leaves behind.
    ASSERT_EQ(previas.abertas, 1);
    EXPECT_EQ(tela->relatorio()->exportFormats(),
              (QList<exq::report::ExportFormat>{exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Xlsx}));
    // The amounts are printed in reais: 41000 cents read 410,00. The grand total follows the
    // summary, not the rows: the cost is 30,00 + 20,00 = 50,00, without the 10,00 of VELHA, whose
    // own total is still printed among the lines.
    const QString texto = textoDoPdf(*tela);
    for (const QString& esperado :
         {QStringLiteral("Período: De 01/03/2024 Até 31/03/2024"),
          QStringLiteral("Filial Prestadora: -- TODAS AS FILIAIS --"), QStringLiteral("Vl. Rateio"),
          QStringLiteral("Com. Exec."), QStringLiteral("Total CENTRO para CENTRO 410,00 0,00 30,00"),
          QStringLiteral("Total LESTE para CENTRO 52,00 15,00 20,00"),
          QStringLiteral("Total CENTRO para VELHA 0,00 0,00 10,00"),
          QStringLiteral("Resumo por Filial Prestadora e Recebedora"), QStringLiteral("ALFA"),
          QStringLiteral("Total geral 462,00 15,00 50,00")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
}

// Gives the TEST_P cases of this class their database engines; without it they would have no
// parameter to run with. Each class below needs its own.
EXQ_INSTANTIATE_DB_TEST(Rateios);

// Runs the graves and tombs screen over the three back-office rows of the fixture. Unlike the
// class above it leaves the dates untouched, because the test checks that the screen opens without
// them.
class RateioCovasTumulos : public exq::test::RateiosFixture {
protected:
    void SetUp() override
    {
        RateiosFixture::SetUp();
        if (IsSkipped())
            return;
        tela = std::make_unique<TfrmImpRateioCovasTumulos>();
        tela->show();
    }
    void TearDown() override
    {
        tela.reset();
        RateiosFixture::TearDown();
    }
    QStringList linhas()
    {
        // Collects the dates and both branches before building the statement, so the test can
        // change a control and call this again.
        tela->ColetaFiltros();
        return leLinhas(db(), tela->MontaRelatorio(),
                        {QStringLiteral("cdOS"), QStringLiteral("De"), QStringLiteral("Para")});
    }
    std::unique_ptr<TfrmImpRateioCovasTumulos> tela;
};

TEST_P(RateioCovasTumulos, OpensEmptyAndListsTheBackOfficesApportionment)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Relatório de Rateio de Covas e Túmulos"));
    // An empty masked field still returns its separators, so the slashes and blanks are taken out
    // before comparing.
    EXPECT_EQ(tela->edtDtIni->Texto().remove(u'/').trimmed(), QString());
    // "De:" from the branches the back-office's entries debit.
    EXPECT_EQ(itensRateios(tela->cmbDe),
              (QStringList{QStringLiteral("--  TODAS AS FILIAIS  --"), QStringLiteral("CENTRO")}));
    EXPECT_EQ(itensRateios(tela->cmbPara).size(), 6);
    FechaPrevias previas;
    // Both dates are empty, yet one message is expected: the check stops at the first date that
    // fails.
    tela->btnVisualizar->click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("A data inicial é inválida")});
    EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Error);
    EXPECT_EQ(previas.abertas, 0);

    tela->edtDtIni->setTexto(QStringLiteral("01/03/2024"));
    tela->edtDtFim->setTexto(QStringLiteral("31/03/2024"));
    // Order 702, at 23:59 on 31/03, is in, and order 703, at midnight of 01/04, is out.
    EXPECT_EQ(linhas(), (QStringList{QStringLiteral("701 CENTRO LESTE"), QStringLiteral("702 LESTE CENTRO")}))
        << "the whole end day";
    escolheRateios(tela->cmbDe, QStringLiteral("CENTRO"));
    EXPECT_EQ(linhas(), QStringList{QStringLiteral("701 CENTRO LESTE")});
    // The two filters apply together, so "De" is released before "Para" is chosen. Otherwise the
    // search would be for CENTRO to CENTRO, which the fixture does not have.
    tela->cmbDe->setCurrentIndex(0);
    escolheRateios(tela->cmbPara, QStringLiteral("CENTRO"));
    EXPECT_EQ(linhas(), QStringList{QStringLiteral("702 LESTE CENTRO")});

    exq::test::resetDialogs();
    tela->btnVisualizar->click();
    ASSERT_EQ(previas.abertas, 1);
    // "Para" is still CENTRO from the step before, so the page shows order 702 with its 20000 and
    // 7500 cents as 200,00 and 75,00.
    const QString texto = textoDoPdf(*tela);
    for (const QString& esperado :
         {QStringLiteral("Relatório de Rateio de Covas e Túmulos"),
          QStringLiteral("Período: de 01/03/2024 a 31/03/2024"), QStringLiteral("De: -- TODAS AS FILIAIS --"),
          QStringLiteral("Para: CENTRO"), QStringLiteral("702"), QStringLiteral("200,00"), QStringLiteral("75,00")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
}

EXQ_INSTANTIATE_DB_TEST(RateioCovasTumulos);

// Runs the outside-cost screen over the lines that came from a partner company: ROSA in order 501
// and LÍRIO in order 502, with the partner line of the hidden branch there to be left out.
class CustosTerceiros : public exq::test::RateiosFixture {
protected:
    void SetUp() override
    {
        RateiosFixture::SetUp();
        if (IsSkipped())
            return;
        // Moves the server date before the screen is built, since the screen proposes the period
        // from the first of the month to that day. On the fixture's 1 March both dates would be
        // equal and order 502, of 02/03, would fall outside.
        Local->dtServidor = QDateTime(QDate(2024, 3, 20), QTime(11, 0));
        tela = std::make_unique<TfrmImpCustosTerceiros>();
        tela->show();
    }
    void TearDown() override
    {
        // The opener is kept outside the screen and the one set by the PDF test refers to a local
        // list of that test, which no longer exists here. It is cleared before anything else can
        // call it.
        exq::report::setDesktopOpener({});
        tela.reset();
        RateiosFixture::TearDown();
    }
    QStringList analitico()
    {
        // As in the other classes, the filters are read from the controls just before the
        // statement is built.
        tela->ColetaFiltros();
        return leLinhas(db(), tela->MontaAnalitico(),
                        {QStringLiteral("nmEmpresaParceira"), QStringLiteral("cdOS"), QStringLiteral("nmComponente"),
                         QStringLiteral("qtComponente"), QStringLiteral("vlComponente"), QStringLiteral("vlDesconto"),
                         QStringLiteral("vlVendido")});
    }
    std::unique_ptr<TfrmImpCustosTerceiros> tela;
};

TEST_P(CustosTerceiros, ThePartnersLinesInTheVisibleBranches)
{
    EXPECT_EQ(tela->edtIni->Texto(), QStringLiteral("01/03/2024"));
    EXPECT_EQ(tela->edtFim->Texto(), QStringLiteral("20/03/2024"));
    EXPECT_EQ(textosRateios(tela->clbRegional), (QStringList{QStringLiteral("NORTE"), QStringLiteral("SUL")}));
    // The names come from the administrator's visible branches: OCULTA is missing, while VELHA is
    // listed although its company is deactivated.
    EXPECT_EQ(textosRateios(tela->clbFilial), (QStringList{QStringLiteral("CENTRO"), QStringLiteral("LESTE"),
                                                           QStringLiteral("MATRIZ"), QStringLiteral("VELHA")}));
    // Nothing ticked: every visible branch and type; a line of quantity 3 less its discount; the
    // hidden branch's partner and the lines without partner never.
    EXPECT_EQ(analitico(), (QStringList{QStringLiteral("FLORICULTURA D'ÁGUA 501 ROSA 3 3000 500 2500"),
                                        QStringLiteral("FLORICULTURA D'ÁGUA 502 LÍRIO 1 2000 0 2000")}));
    tela->ColetaFiltros();
    // QtdComponente counts lines, not units: the two lines hold 3 + 1 = 4 units and the result is
    // 2. The sums are 3000 + 2000 = 5000, less the 500 of discount, 4500 sold.
    EXPECT_EQ(
        leLinhas(db(), tela->MontaResumo(),
                 {QStringLiteral("nmEmpresaParceira"), QStringLiteral("QtdComponente"),
                  QStringLiteral("TotalComponente"), QStringLiteral("TotalVendido"), QStringLiteral("TotalDesconto")}),
        QStringList{QStringLiteral("FLORICULTURA D'ÁGUA 2 5000 4500 500")});
    // A branch ticked, then a regional: the branch list is rebuilt unticked.
    marcaRateios(tela->clbFilial, {QStringLiteral("CENTRO")});
    // The branch meant is the one that registered the order. Both orders were received at CENTRO
    // and both flowers written off at LESTE, but only 501 was registered at CENTRO.
    EXPECT_EQ(analitico().size(), 1);
    marcaRateios(tela->clbRegional, {QStringLiteral("SUL")});
    EXPECT_EQ(textosRateios(tela->clbFilial), (QStringList{QStringLiteral("LESTE"), QStringLiteral("VELHA")}));
    // The tick on CENTRO must not survive the rebuild: it would go on filtering by a branch no
    // longer in the list.
    EXPECT_TRUE(tela->clbFilial->Valor().isNull());
    // With no branch ticked the regional alone decides: order 502 was registered at LESTE, which
    // belongs to SUL.
    EXPECT_EQ(analitico(), QStringList{QStringLiteral("FLORICULTURA D'ÁGUA 502 LÍRIO 1 2000 0 2000")});
    marcaRateios(tela->clbRegional, {});
    // Order 501 is PLANO and 502 PARTICULAR, so one line is left. The regional was cleared first,
    // as SUL would have excluded 501 too.
    marcaRateios(tela->clbTipoOS, {QStringLiteral("PLANO")});
    EXPECT_EQ(analitico().size(), 1);
}

TEST_P(CustosTerceiros, AUserWhoSeesNoBranchGetsEmptyListsAndAnEmptyReport)
{
    const int pessoa = id(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES ('SEM FILIAL', 1) "
                                         "RETURNING idPessoa"));
    db().exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin) VALUES (:p, 'semfilial')"), {{":p", pessoa}});
    // The signed-in user is identified by the person's key. No row of branch visibility is added
    // for this one.
    Local->idUsuario = pessoa;
    // A second screen, because the one from SetUp filled its lists for the administrator before
    // the user changed.
    TfrmImpCustosTerceiros outra;
    outra.show();
    EXPECT_EQ(outra.clbRegional->count(), 0);
    EXPECT_EQ(outra.clbFilial->count(), 0);
    outra.ColetaFiltros();
    // Nothing is ticked here, and elsewhere that means every visible branch. For a user who sees
    // none it has to give no rows, not the rows of all branches.
    EXPECT_EQ(leLinhas(db(), outra.MontaAnalitico(), {QStringLiteral("cdOS")}), QStringList());
    EXPECT_EQ(leLinhas(db(), outra.MontaResumo(), {QStringLiteral("nmEmpresaParceira")}), QStringList());
}

TEST_P(CustosTerceiros, EachModePrintsItsPagesAndThePdfOpens)
{
    QStringList abertos;
    // Takes the place of the desktop's PDF viewer: it notes the path and answers that the file was
    // opened, so no window appears during the test.
    exq::report::setDesktopOpener([&](const QString& caminho) {
        abertos << caminho;
        return true;
    });
    // The item index of rgTipo and the pages it should print: 0 gives detail and summary, 1 the
    // detail alone, 2 the summary alone.
    struct Caso {
        int tipo;
        bool detalhe;
        bool resumo;
    };
    for (const Caso& caso : {Caso{0, true, true}, Caso{1, true, false}, Caso{2, false, true}}) {
        SCOPED_TRACE(caso.tipo);
        tela->rgTipo->setItemIndex(caso.tipo);
        // Declared inside the loop so that its count starts from zero for each mode.
        FechaPrevias previas;
        tela->btnVisualizar->click();
        ASSERT_EQ(previas.abertas, 1);
        EXPECT_EQ(dialogs().messages(), QStringList());
        // Emptied just before the export, so the single path counted afterwards can only come from
        // it.
        abertos.clear();
        const QString texto = textoDoPdf(*tela);
        EXPECT_EQ(abertos.size(), 1) << "the PDF opens after its export";
        EXPECT_EQ(texto.contains(QStringLiteral("Empresa Parceira: FLORICULTURA D'ÁGUA")), caso.detalhe)
            << texto.toStdString();
        EXPECT_EQ(texto.contains(QStringLiteral("Custos com Terceiros - Resumo")), caso.resumo) << texto.toStdString();
        // The partner's total in cents is 3000 + 2000 = 5000, printed as 50,00, with 5,00 of
        // discount and 45,00 sold. The summary's row has the number of lines, 2, before the same
        // amounts.
        if (caso.detalhe) {
            EXPECT_TRUE(texto.contains(QStringLiteral("Total FLORICULTURA D'ÁGUA 50,00 5,00 45,00")))
                << texto.toStdString();
        }
        if (caso.resumo) {
            EXPECT_TRUE(texto.contains(QStringLiteral("FLORICULTURA D'ÁGUA 2 50,00 5,00 45,00")))
                << texto.toStdString();
        }
        // Checked in the three modes, so the period heading has to be printed whichever pages were
        // asked for.
        EXPECT_TRUE(texto.contains(QStringLiteral("OS: De 01/03/2024 Até 20/03/2024")));
    }
    // The dates' messages speak of payment, as the screen always did.
    exq::test::resetDialogs();
    // February has no day 31, so the date is complete but does not exist. The start date is still
    // valid, so the message has to be the end date's and the focus has to go to that field.
    tela->edtFim->setTexto(QStringLiteral("31/02/2024"));
    tela->btnVisualizar->click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("A data de Pagamento Final Informada é Invalida!")});
    EXPECT_EQ(tela->focusWidget(), tela->edtFim);
}

EXQ_INSTANTIATE_DB_TEST(CustosTerceiros);

} // namespace
