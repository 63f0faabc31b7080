// The allowance reports on services rendered and the services commission table, on both
// engines: which services each member lists and its amount rule, the person filters (the
// assistant report by the assistant), the place cascade, the period, the reducer and its right,
// the table's bands, and each report to PDF.
#include "commissions/screens/ufrmImpComissao.h"
#include "commissions/screens/ufrmImpServicosPrestados.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/Usuarios.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>

using exq::test::dialogs;
using exq::test::FechaPrevias;

namespace {

// Regionals NORTE (ADM NORTE: CENTRO, PORTO) and SUL (ADM SUL: SUL 1); careers JOÃO D'ÁVILA
// (MOTORISTA, working for PORTO), PEDRO (AUXILIAR, SUL 1) and RITA (TANATOPRAXISTA, CENTRO), all
// open, and an ended one of PEDRO; CARLOS, whose career has no job level. Services TRASLADO
// (listed in the executor and assistant reports), TANATO (embalming) and PLANTÃO (daily duty).
// Orders 1001 (registered at CENTRO, certificate flag Null), 1002 (SUL 1, flag 0) and 1003
// (CENTRO, flag 1), each of type NORMAL. Server date 20/03/2024.
class RelatoriosAjudaDeCusto : public exq::test::SessionTest {
protected:
    // The base rows only describe who, what and where. No service is rendered here, so each test
    // starts with empty reports and adds its own rows with prestado().
    void SetUp() override
    {
        SessionTest::SetUp();
        // The base class can only end its own SetUp when it skips, so this one has to leave as
        // well before it uses the database.
        if (IsSkipped())
            return;
        exq::test::EntraComoPrimeiroAdministrador(db());
        const int norte =
            id(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES ('NORTE') RETURNING idRegional"));
        const int sul = id(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES ('SUL') RETURNING idRegional"));
        const int admNorte = adm(QStringLiteral("ADM NORTE"), norte);
        const int admSul = adm(QStringLiteral("ADM SUL"), sul);
        centro = filial(QStringLiteral("CENTRO"), norte, admNorte);
        porto = filial(QStringLiteral("PORTO"), norte, admNorte);
        sul1 = filial(QStringLiteral("SUL 1"), sul, admSul);

        joao = carreira(QStringLiteral("JOÃO D'ÁVILA"), QStringLiteral("MOTORISTA"), 1, porto);
        pedro = carreira(QStringLiteral("PEDRO"), QStringLiteral("AUXILIAR"), 2, sul1);
        rita = carreira(QStringLiteral("RITA"), QStringLiteral("TANATOPRAXISTA"), 3, centro);
        // The null level is what keeps CARLOS out of the reports. His career is open, so the
        // person list still offers him.
        carlos = carreira(QStringLiteral("CARLOS"), QStringLiteral("MOTORISTA"), QVariant(), centro);
        // The ended career copies PEDRO's employee and branch and keeps level 2, but has no
        // position. A list that ignored dtFim would offer PEDRO twice.
        db().exec(QStringLiteral("INSERT INTO dbFolha.folCarreira (idFuncionario, idCargoNivel, idFilial, dtFim)"
                                 " SELECT idFuncionario, 2, idFilial, '2023-01-01' FROM dbFolha.folCarreira"
                                 " WHERE idCarreira = :c"),
                  {{":c", pedro}});

        // The four flags are, in order, embalming, daily duty, assistant allowance and embalmer
        // allowance. Each service sets a different combination, so each report has exactly one
        // service here that it should list.
        traslado = servico(QStringLiteral("TRASLADO"), 0, 0, 1, 0);
        tanato = servico(QStringLiteral("TANATO"), 1, 0, 0, 1);
        plantao = servico(QStringLiteral("PLANTÃO"), 0, 1, 0, 0);

        const int normal = id(QStringLiteral("INSERT INTO funTipoOS (nmTipoOS) VALUES ('NORMAL') RETURNING idTipoOS"));
        // One person serves as both the deceased and the applicant of the three orders; the
        // reports under test only need the references to be filled.
        const int pessoa = id(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES ('JOSÉ', 1)"
                                             " RETURNING idPessoa"));
        // The three orders cover the three states of the certificate flag: null, 0 and 1. Expected
        // amounts depend on it, so a test that wants the full allowance uses 1001 or 1003.
        os1001 = ordem(1001, centro, QVariant(), normal, pessoa);
        os1002 = ordem(1002, sul1, 0, normal, pessoa);
        os1003 = ordem(1003, centro, 1, normal, pessoa);

        Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), QString());
        // The screens take their default period from this date when they open, so it must be set
        // before abre(). It gives 01/03 to 20/03, which holds the dates the tests pass to em().
        Local->dtServidor = QDateTime(QDate(2024, 3, 20), QTime(11, 0));
    }
    void TearDown() override
    {
        // The screen is destroyed while the session it was opened in still exists; left to the
        // fixture's destructor, it would go only after the base TearDown.
        tela.reset();
        SessionTest::TearDown();
    }

    int id(const QString& sql, const exq::db::SqlParams& p = {}) { return db().scalar(sql, p).toInt(); }
    int adm(const QString& nome, int regional)
    {
        return id(QStringLiteral("INSERT INTO tbgFilialAdministrativa (nmFilialAdministrativa, idRegional)"
                                 " VALUES (:n, :r) RETURNING idFilialAdministrativa"),
                  {{":n", nome}, {":r", regional}});
    }
    int filial(const QString& nome, int regional, int administrativa)
    {
        return id(QStringLiteral("INSERT INTO tbgFilial (nmFilial, idRegional, idFilialAdministrativa)"
                                 " VALUES (:n, :r, :a) RETURNING idFilial"),
                  {{":n", nome}, {":r", regional}, {":a", administrativa}});
    }
    // Creates an employee and a position as well as the career, so two people with the same job
    // get two position rows of equal name. It returns the career's id, which is what a rendered
    // service refers to, and leaves dtFim null, which makes the career open.
    int carreira(const QString& nome, const QString& cargo, const QVariant& nivel, int idFilial)
    {
        const int f = id(QStringLiteral("INSERT INTO dbFolha.folFuncionario (nmFuncionario) VALUES (:n)"
                                        " RETURNING idFuncionario"),
                         {{":n", nome}});
        const int c =
            id(QStringLiteral("INSERT INTO dbFolha.folCargo (nmCargo) VALUES (:n) RETURNING idCargo"), {{":n", cargo}});
        return id(QStringLiteral("INSERT INTO dbFolha.folCarreira (idFuncionario, idCargo, idCargoNivel, idFilial)"
                                 " VALUES (:f, :c, :nv, :fi) RETURNING idCarreira"),
                  {{":f", f}, {":c", c}, {":nv", nivel}, {":fi", idFilial}});
    }
    // All services share the same default amounts, 5000 for the executor and 2500 for the
    // assistant. The allowance tests set their amounts per rendered service, while the services
    // table test falls back to these.
    int servico(const QString& nome, int tanato_, int diaria, int auxiliar, int ajudaTanato)
    {
        return id(QStringLiteral("INSERT INTO funServicoPrestado (nmServicoPrestado, flTanato, flDiaria,"
                                 " flAjudaDeCustoAuxiliar, flAjudaDeCustoTanatopraxista, vlComissaoExecutante,"
                                 " vlComissaoAjudante, vlCusto) VALUES (:n, :t, :d, :a, :at, 5000, 2500, 10000)"
                                 " RETURNING idServicoPrestado"),
                  {{":n", nome}, {":t", tanato_}, {":d", diaria}, {":a", auxiliar}, {":at", ajudaTanato}});
    }
    // The same branch is used for registration and destination, so a place filter gives the same
    // answer whichever of the two it reads. The employee's branch is kept different where the
    // tests need to tell them apart.
    int ordem(int cdOS, int cadastro, const QVariant& certidao, int tipo, int pessoa)
    {
        return id(QStringLiteral("INSERT INTO funOS (cdOS, dtOS, idStatusOS, idPessoaFalecida, idPessoaSolicitante,"
                                 " idFilialCadastro, idFilialDestino, idTipoOS, flAnexoCertidao)"
                                 " VALUES (:cd, :dt, 1, :p, :p, :f, :f, :t, :c) RETURNING idOS"),
                  {{":cd", cdOS},
                   {":dt", QDateTime(QDate(2024, 3, 1), QTime(8, 0))},
                   {":p", pessoa},
                   {":f", cadastro},
                   {":t", tipo},
                   {":c", certidao}});
    }
    // The people are careers, and either may be null. The amounts are those stored on the rendered
    // service, apart from the defaults of the service itself; zerada marks the allowance as zeroed
    // without changing the stored amounts.
    void prestado(int os, int idServico, const QVariant& executante, const QVariant& ajudante, const QDateTime& quando,
                  qint64 executanteCents, qint64 ajudanteCents, int zerada = 0)
    {
        db().exec(QStringLiteral("INSERT INTO funServicoPrestadoOS (idOS, idServicoPrestado, idCarreiraExecutante,"
                                 " idCarreiraAjudante, dtCadastro, vlComissaoExecutante, vlComissaoAjudante,"
                                 " flComissaoZerada, qtServicoPrestado) VALUES (:os, :s, :e, :a, :d, :ve, :va, :z, 1)"),
                  {{":os", os},
                   {":s", idServico},
                   {":e", executante},
                   {":a", ajudante},
                   {":d", quando},
                   {":ve", executanteCents},
                   {":va", ajudanteCents},
                   {":z", zerada}});
    }
    // The days fall in March 2024, the month of the fixture's server date. The time matters only
    // to the period test, which passes 23:59 and 0:00.
    static QDateTime em(int dia, int hora = 10, int minuto = 0)
    {
        return QDateTime(QDate(2024, 3, dia), QTime(hora, minuto));
    }

    // Replaces the screen of an earlier call, so a loop can open one class after another.
    // ASSERT_TRUE needs a function that returns void, which is why the screen is handed over
    // through the member.
    void abre(const QString& classe)
    {
        tela.reset(qobject_cast<TfrmImpComissao*>(ScreenRegistry::create(classe)));
        ASSERT_TRUE(tela);
        tela->show();
    }

    // "cdOS|person|service|amount|branch" per row.
    QStringList linhas()
    {
        // The filters are copied from the fields before the statement is built from them; without
        // this call a changed combo or date would not reach the query.
        tela->ColetaFiltros();
        const exq::reports::ComandoSql c = tela->MontaRelatorio();
        const auto& m = tela->membro();
        // The member describes its amount as an SQL expression ending in an alias. Taking the part
        // after the last " AS " gives the column name even if the expression holds another one,
        // such as a CAST: "CAST(a AS INT) AS b" gives "b".
        const QString valor = m.valor.section(QStringLiteral(" AS "), -1);
        QStringList saida;
        // The rows keep the order of the report's statement, so a test that compares the list
        // directly also checks the sorting.
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next())
            saida << QStringList{q.text(QStringLiteral("cdOS")), q.text(m.nomePessoa),
                                 q.text(QStringLiteral("nmServicoPrestado")), QString::number(q.integer(valor)),
                                 q.text(QStringLiteral("nmFilial"))}
                         .join(u'|');
        return saida;
    }
    // The assertion stops before setCurrentIndex(-1), which would silently clear the combo and
    // leave the test running without a filter. A change of index is enough to start the cascade on
    // these screens.
    static void escolhe(QComboBox* combo, const QString& texto)
    {
        const int i = combo->findText(texto);
        ASSERT_GE(i, 0) << texto.toStdString();
        combo->setCurrentIndex(i);
    }
    static QStringList itens(const QComboBox* combo)
    {
        QStringList t;
        for (int i = 0; i < combo->count(); ++i)
            t << combo->itemText(i);
        return t;
    }

    int centro = 0, porto = 0, sul1 = 0;
    int joao = 0, pedro = 0, rita = 0, carlos = 0;
    int traslado = 0, tanato = 0, plantao = 0;
    int os1001 = 0, os1002 = 0, os1003 = 0;
    std::unique_ptr<TfrmImpComissao> tela;
};

TEST_P(RelatoriosAjudaDeCusto, EachMenuClassOpensItsMember)
{
    // The pairs tie the class name used by the menu to the title of the screen it must open.
    const std::pair<const char*, const char*> casos[] = {
        {"TfrmImpComissaoExecutante", "Ajuda de Custo por Execução"},
        {"TfrmImpComissaoAuxiliar", "Ajuda de Custo Por Auxiliar"},
        {"TfrmImpComissaoTanatopraxista", "Ajuda de Custo Tanatopraxista"},
        {"TfrmImpComissaoDiaria", "Ajuda de Custo Serviços Diárias"},
    };
    for (const auto& [classe, titulo] : casos) {
        SCOPED_TRACE(classe);
        abre(QString::fromLatin1(classe));
        EXPECT_EQ(tela->windowTitle(), QString::fromUtf8(titulo));
        // Checks the real class of the object: abre() casts to the common base, so a registration
        // that built the wrong member would still pass the cast.
        EXPECT_EQ(tela->metaObject()->className(), QByteArray(classe));
        // The default period: from the first of the server's month to its date.
        EXPECT_EQ(tela->edtDtIni->Texto(), QStringLiteral("01/03/2024"));
        EXPECT_EQ(tela->edtDtFim->Texto(), QStringLiteral("20/03/2024"));
        EXPECT_EQ(tela->focusWidget(), tela->edtDtIni);
        // The daily duty report has no reducer, so its check box pointer is null. Code that
        // touches chkRedutor has to allow for that member.
        EXPECT_EQ(tela->chkRedutor == nullptr, QByteArray(classe) == "TfrmImpComissaoDiaria");
    }
    EXPECT_TRUE(ScreenRegistry::classNames().contains(QStringLiteral("TfrmImpServicosPrestados")));
}

TEST_P(RelatoriosAjudaDeCusto, EachMemberListsItsKindsWithItsAmountRule)
{
    // Each service in each order: the certificate flag Null (1001), 0 (1002) and 1 (1003).
    for (int os : {os1001, os1002, os1003}) {
        // The amounts differ by role and service, 5000 and 2500, 7000, 3000, so a report that read
        // the wrong column or the wrong service would show a figure that belongs elsewhere.
        prestado(os, traslado, joao, pedro, em(5), 5000, 2500);
        prestado(os, tanato, rita, QVariant(), em(6), 7000, 0);
        prestado(os, plantao, joao, QVariant(), em(7), 3000, 0);
    }
    // A zeroed allowance on an attached certificate of each kind.
    prestado(os1003, traslado, joao, pedro, em(8), 5000, 2500, 1);
    prestado(os1003, tanato, rita, QVariant(), em(8), 7000, 0, 1);
    prestado(os1003, plantao, joao, QVariant(), em(8), 3000, 0, 1);
    // Without level or career: not listed.
    prestado(os1001, traslado, carlos, carlos, em(5), 9900, 9900);
    prestado(os1001, traslado, QVariant(), QVariant(), em(5), 9900, 9900);

    struct Caso {
        const char* classe;
        QStringList linhas;
    };
    // A null flag or 1 keeps the stored amount, and 0 gives 0, in all four reports. The zeroed
    // mark counts only for the executor: order 1003 appears there once with 5000 and once with 0,
    // while the other reports print both rows in full.
    const Caso casos[] = {
        {"TfrmImpComissaoExecutante",
         {"1001|JOÃO D'ÁVILA|TRASLADO|5000|PORTO", "1002|JOÃO D'ÁVILA|TRASLADO|0|PORTO",
          "1003|JOÃO D'ÁVILA|TRASLADO|5000|PORTO", "1003|JOÃO D'ÁVILA|TRASLADO|0|PORTO"}},
        {"TfrmImpComissaoAuxiliar",
         {"1001|PEDRO|TRASLADO|2500|SUL 1", "1002|PEDRO|TRASLADO|0|SUL 1", "1003|PEDRO|TRASLADO|2500|SUL 1",
          "1003|PEDRO|TRASLADO|2500|SUL 1"}},
        {"TfrmImpComissaoTanatopraxista",
         {"1001|RITA|TANATO|7000|CENTRO", "1002|RITA|TANATO|0|CENTRO", "1003|RITA|TANATO|7000|CENTRO",
          "1003|RITA|TANATO|7000|CENTRO"}},
        {"TfrmImpComissaoDiaria",
         {"1001|JOÃO D'ÁVILA|PLANTÃO|3000|PORTO", "1002|JOÃO D'ÁVILA|PLANTÃO|0|PORTO",
          "1003|JOÃO D'ÁVILA|PLANTÃO|3000|PORTO", "1003|JOÃO D'ÁVILA|PLANTÃO|3000|PORTO"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.classe);
        abre(QString::fromLatin1(caso.classe));
        QStringList obtidas = linhas();
        // Both lists are sorted because this test is about which rows appear and with what amount,
        // not about their order.
        obtidas.sort();
        QStringList esperadas = caso.linhas;
        esperadas.sort();
        EXPECT_EQ(obtidas, esperadas);
    }
}

TEST_P(RelatoriosAjudaDeCusto, EachJobLevelIsNamedByTheFirstPositionHeldAtIt)
{
    // Level 1 is held as MOTORISTA (JOÃO) and, by a second career of RITA's, as AGENTE: it is
    // named AGENTE. LUÍS's level 7 is held by no career with a position: his services are not
    // listed, as executor or as assistant.
    const int agente = id(QStringLiteral("INSERT INTO dbFolha.folCargo (nmCargo) VALUES ('AGENTE') RETURNING idCargo"));
    // RITA keeps her own career at level 3 and gains one at level 1. AGENTE comes before MOTORISTA
    // by name but was inserted after it, so the expected name cannot come from the order of
    // insertion.
    db().exec(QStringLiteral("INSERT INTO dbFolha.folCarreira (idFuncionario, idCargo, idCargoNivel, idFilial)"
                             " SELECT idFuncionario, :c, 1, idFilial FROM dbFolha.folCarreira WHERE idCarreira = :r"),
              {{":c", agente}, {":r", rita}});
    const int funcionario = id(QStringLiteral("INSERT INTO dbFolha.folFuncionario (nmFuncionario) VALUES ('LUÍS')"
                                              " RETURNING idFuncionario"));
    const int luis = id(QStringLiteral("INSERT INTO dbFolha.folCarreira (idFuncionario, idCargoNivel, idFilial)"
                                       " VALUES (:f, 7, :fi) RETURNING idCarreira"),
                        {{":f", funcionario}, {":fi", centro}});
    // LUÍS is the assistant in the first service and the executor in the second. Each report
    // therefore loses one of the two rows: the executor's keeps 1001 and the assistant's keeps
    // 1002.
    prestado(os1001, traslado, joao, luis, em(5), 5000, 2500);
    prestado(os1002, traslado, luis, pedro, em(6), 5000, 2500);

    const std::pair<const char*, QStringList> casos[] = {
        {"TfrmImpComissaoExecutante", {QStringLiteral("1001|JOÃO D'ÁVILA|AGENTE")}},
        {"TfrmImpComissaoAuxiliar", {QStringLiteral("1002|PEDRO|AUXILIAR")}},
    };
    for (const auto& [classe, esperadas] : casos) {
        SCOPED_TRACE(classe);
        abre(QString::fromLatin1(classe));
        // The rows are read here instead of through linhas() because the position column is
        // needed, which that helper does not return.
        tela->ColetaFiltros();
        const exq::reports::ComandoSql c = tela->MontaRelatorio();
        QStringList obtidas;
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next())
            obtidas << QStringList{q.text(QStringLiteral("cdOS")), q.text(tela->membro().nomePessoa),
                                   q.text(QStringLiteral("Cargo"))}
                           .join(u'|');
        EXPECT_EQ(obtidas, esperadas);
    }
}

TEST_P(RelatoriosAjudaDeCusto, TheAssistantReportListsAndFiltersAssistants)
{
    // The first two services swap the roles of JOÃO and PEDRO, and the third has no assistant. Its
    // 800 must not appear, since there is nobody to list it under.
    prestado(os1001, traslado, joao, pedro, em(5), 5000, 2500);
    prestado(os1001, traslado, pedro, joao, em(6), 5000, 1200);
    prestado(os1001, traslado, joao, QVariant(), em(7), 5000, 800);
    abre(QStringLiteral("TfrmImpComissaoAuxiliar"));
    // The common pointer cmbPessoa leads to a differently named combo in this report, so the
    // object name confirms that the assistant's combo is in use.
    EXPECT_EQ(tela->cmbPessoa->objectName(), QStringLiteral("cmbAjudante"));
    // The expected order is by person, not by date: JOÃO's service of the 6th comes before PEDRO's
    // of the 5th.
    EXPECT_EQ(linhas(), (QStringList{QStringLiteral("1001|JOÃO D'ÁVILA|TRASLADO|1200|PORTO"),
                                     QStringLiteral("1001|PEDRO|TRASLADO|2500|SUL 1")}));
    escolhe(tela->cmbPessoa, QStringLiteral("PEDRO"));
    // PEDRO is also the executor of the service of the 6th. A filter that read the executor would
    // return that row, with JOÃO as its assistant and 1200, instead of this one.
    EXPECT_EQ(linhas(), QStringList{QStringLiteral("1001|PEDRO|TRASLADO|2500|SUL 1")});
}

TEST_P(RelatoriosAjudaDeCusto, FiltersCascadeAndThePeriod)
{
    prestado(os1001, traslado, joao, pedro, em(5), 5000, 2500);
    prestado(os1002, traslado, joao, pedro, em(5), 5000, 2500);
    // These two services are one minute apart, on either side of midnight, to test the end of the
    // period below.
    prestado(os1003, traslado, rita, pedro, em(9, 23, 59), 4000, 2500);
    prestado(os1003, traslado, rita, pedro, em(10, 0, 0), 4100, 2500);
    abre(QStringLiteral("TfrmImpComissaoExecutante"));
    // Only open careers are offered.
    EXPECT_EQ(itens(tela->cmbPessoa),
              (QStringList{QStringLiteral("-- TODOS"), QStringLiteral("CARLOS"), QStringLiteral("JOÃO D'ÁVILA"),
                           QStringLiteral("PEDRO"), QStringLiteral("RITA")}));
    // The service list is narrowed to the kinds this report covers: TANATO and PLANTÃO exist but
    // are not offered.
    EXPECT_EQ(itens(tela->cbbServicoPrestado),
              (QStringList{QStringLiteral("-- SEM FILTRO POR SERVIÇO"), QStringLiteral("TRASLADO")}));
    EXPECT_TRUE(itens(tela->cmbFilial).contains(QStringLiteral("SUL 1")));

    // A regional refills the administrative branches and the branches.
    escolhe(tela->CmbRegional, QStringLiteral("NORTE"));
    EXPECT_EQ(itens(tela->cbbFilialAdm),
              (QStringList{QStringLiteral("-- SEM FILTRO POR FILIAL ADM"), QStringLiteral("ADM NORTE")}));
    EXPECT_EQ(itens(tela->cmbFilial), (QStringList{QStringLiteral("-- SEM FILTRO POR FILIAL"), QStringLiteral("CENTRO"),
                                                   QStringLiteral("PORTO")}));
    // The regional reads the registering branch (CENTRO), the branch printed is the employee's.
    EXPECT_EQ(linhas(), (QStringList{QStringLiteral("1001|JOÃO D'ÁVILA|TRASLADO|5000|PORTO"),
                                     QStringLiteral("1003|RITA|TRASLADO|4000|CENTRO"),
                                     QStringLiteral("1003|RITA|TRASLADO|4100|CENTRO")}));
    escolhe(tela->cmbFilial, QStringLiteral("PORTO"));
    // PORTO is where JOÃO works, but no order was registered there, so the result is empty. A
    // filter on the employee's branch would have returned his row.
    EXPECT_EQ(linhas(), QStringList());
    // The regional has to be cleared first, because with NORTE chosen the list of administrative
    // branches does not hold ADM SUL and escolhe() would fail.
    tela->CmbRegional->setCurrentIndex(0);
    escolhe(tela->cbbFilialAdm, QStringLiteral("ADM SUL"));
    EXPECT_EQ(itens(tela->cmbFilial),
              (QStringList{QStringLiteral("-- SEM FILTRO POR FILIAL"), QStringLiteral("SUL 1")}));
    // Order 1002 was registered at SUL 1 and has the certificate flag 0, hence the amount 0. The
    // row is still listed, and under PORTO, the executor's branch.
    EXPECT_EQ(linhas(), QStringList{QStringLiteral("1002|JOÃO D'ÁVILA|TRASLADO|0|PORTO")});
    tela->cbbFilialAdm->setCurrentIndex(0);
    escolhe(tela->cmbPessoa, QStringLiteral("RITA"));
    // One day covers the whole day, and no more.
    tela->edtDtIni->setTexto(QStringLiteral("09/03/2024"));
    // With the same date at both ends, the service of the 9th at 23:59 is listed and the one at
    // 0:00 on the 10th is not. The end date thus covers its day up to, but not including, the next
    // midnight.
    tela->edtDtFim->setTexto(QStringLiteral("09/03/2024"));
    EXPECT_EQ(linhas(), QStringList{QStringLiteral("1003|RITA|TRASLADO|4000|CENTRO")});
}

TEST_P(RelatoriosAjudaDeCusto, TheReducerAndItsRight)
{
    // Each group gets a different value, so the text shows which one a report reads: 123456 for
    // the executor, 350 for the assistant and 1275 for the embalmer.
    db().exec(QStringLiteral("UPDATE funGrupoComissao SET vlRedutor = CASE idGrupoComissao"
                             " WHEN 1 THEN 350 WHEN 2 THEN 123456 WHEN 4 THEN 1275 ELSE 0 END"));
    // The embalmer's reducer is printed without its cents, so 1275 becomes "12", while the other
    // two keep theirs.
    const std::tuple<const char*, const char*, qint64> casos[] = {
        {"TfrmImpComissaoExecutante", "1.234,56", 114000064},
        {"TfrmImpComissaoAuxiliar", "3,50", 114000065},
        {"TfrmImpComissaoTanatopraxista", "12", 114000066},
    };
    for (const auto& [classe, redutor, direito] : casos) {
        SCOPED_TRACE(classe);
        abre(QString::fromLatin1(classe));
        ASSERT_TRUE(tela->chkRedutor->isEnabled());
        tela->ColetaFiltros();
        EXPECT_EQ(tela->Redutor(), QString::fromUtf8(redutor));
        // Ticking the box waives the reducer: once the filters are read again, the text is "0"
        // whatever the group's value.
        tela->chkRedutor->setChecked(true);
        tela->ColetaFiltros();
        EXPECT_EQ(tela->Redutor(), QStringLiteral("0"));
    }
    // The cents are cut off towards zero, not rounded: -12,75 gives "-12", where rounding down
    // would give "-13".
    EXPECT_EQ(exq::commissions::TextoDoRedutor(exq::Money::fromCents(-1275), true), QStringLiteral("-12"));

    // Denied through a second group: the box stays off, and a tick left on does not zero it.
    exq::test::NegaOperacoes(db(), {114000064});
    // The screen is opened again after the denial, since the one already open was built while the
    // right was still held.
    abre(QStringLiteral("TfrmImpComissaoExecutante"));
    EXPECT_FALSE(tela->chkRedutor->isEnabled());
    // setChecked works on a disabled box too, so the tick alone proves nothing. The reducer must
    // keep its value, 1.234,56, as long as the box is disabled.
    tela->chkRedutor->setChecked(true);
    tela->ColetaFiltros();
    EXPECT_EQ(tela->Redutor(), QStringLiteral("1.234,56"));
    // A user who has not been granted it.
    exq::test::EntraComoOutroUsuario(db(), centro, QStringLiteral("Senha#2024"));
    abre(QStringLiteral("TfrmImpComissaoAuxiliar"));
    EXPECT_FALSE(tela->chkRedutor->isEnabled());
}

TEST_P(RelatoriosAjudaDeCusto, BadDatesStopTheRun)
{
    abre(QStringLiteral("TfrmImpComissaoExecutante"));
    // The screen is opened once, before the loop, so the field pointers taken here stay valid for
    // both cases.
    for (const auto& [campo, mensagem] : {std::pair{tela->edtDtIni, "A data inicial é inválida"},
                                          std::pair{tela->edtDtFim, "A data final é inválida"}}) {
        exq::test::resetDialogs();
        // 31 February has the full form of a date but does not exist, so the check has to go
        // beyond the mask being filled in.
        campo->setTexto(QStringLiteral("31/02/2024"));
        FechaPrevias previas;
        tela->btnVisualizar->click();
        EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(mensagem)});
        EXPECT_EQ(tela->focusWidget(), campo);
        EXPECT_EQ(previas.abertas, 0);
        // A valid date is put back so that the next case fails on the end date alone; the start
        // date is left at 10/03/2024, before the default end of 20/03/2024.
        campo->setTexto(QStringLiteral("10/03/2024"));
    }
}

TEST_P(RelatoriosAjudaDeCusto, EachReportToPdf)
{
    // Order 1001 has a null certificate flag, so the full amounts are printed: 50,00 and 25,00 for
    // the transfer, 70,00 and 30,00 for the other two.
    prestado(os1001, traslado, joao, pedro, em(5), 5000, 2500);
    prestado(os1001, tanato, rita, QVariant(), em(6), 7000, 0);
    prestado(os1001, plantao, joao, QVariant(), em(7), 3000, 0);
    db().exec(QStringLiteral("UPDATE funGrupoComissao SET vlRedutor = 1275"));
    // The last column is the reducer line where the report has one. The daily duty report has
    // none, so the order's type, NORMAL, is looked for in its place.
    const std::tuple<const char*, const char*, const char*, const char*> casos[] = {
        {"TfrmImpComissaoExecutante", "JOÃO D'ÁVILA", "50,00", "Redutor: 12,75"},
        {"TfrmImpComissaoAuxiliar", "PEDRO", "25,00", "Redutor: 3,50"},
        {"TfrmImpComissaoTanatopraxista", "RITA", "70,00", "Redutor: 12"},
        {"TfrmImpComissaoDiaria", "JOÃO D'ÁVILA", "30,00", "NORMAL"},
    };
    // This must follow the update that gives 1275 to all groups, or it would be overwritten. It
    // leaves the assistant report alone with 3,50.
    db().exec(QStringLiteral("UPDATE funGrupoComissao SET vlRedutor = 350 WHERE idGrupoComissao = 1"));
    for (const auto& [classe, pessoa, valor, redutor] : casos) {
        SCOPED_TRACE(classe);
        abre(QString::fromLatin1(classe));
        // A new counter for each report, so that the check for one opened preview does not add up
        // over the loop.
        FechaPrevias previas;
        tela->btnVisualizar->click();
        EXPECT_EQ(dialogs().messages(), QStringList());
        ASSERT_EQ(previas.abertas, 1);
        QTemporaryDir pasta;
        const QString pdf = pasta.filePath(QStringLiteral("ajuda.pdf"));
        ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
        const QString texto = exq::test::report::pdfText(pdf);
        for (const QString& esperado :
             {tela->windowTitle(), QStringLiteral("Período: de 01/03/2024 a 20/03/2024"), QString::fromUtf8(pessoa),
              QString::fromUtf8(valor), QString::fromUtf8(redutor), QStringLiteral("-- TODAS AS REGIONAIS")})
            EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    }
}

TEST_P(RelatoriosAjudaDeCusto, TheServicesTableOneLinePerBand)
{
    // The first band has no assistant amount and the second has both, so the report must take the
    // 2500 of the service itself for the first and 4000 for the second.
    db().exec(QStringLiteral("INSERT INTO funComissaoServicoPrestado (idServicoPrestado, qtDe, qtAte,"
                             " vlComissaoExecutante, vlComissaoAjudante) VALUES (:s, 0, 50, 6000, NULL),"
                             " (:s, 51, 100, 8000, 4000)"),
              {{":s", traslado}});
    // The trailing spaces test that the name is handled as stored: the combo is expected to show
    // them, while the comparison of rows trims them. The flag set here is what gives PLANTÃO its
    // SIM.
    db().exec(QStringLiteral("UPDATE funServicoPrestado SET nmServicoPrestado = 'PLANTÃO  ', flTraslado = 1"
                             " WHERE idServicoPrestado = :s"),
              {{":s", plantao}});
    // The screen is built directly, not through the registry, and as a local it is destroyed at
    // the end of the test body, before TearDown.
    TfrmImpServicosPrestados tabela;
    tabela.show();
    EXPECT_EQ(itens(tabela.cbbServico),
              (QStringList{QStringLiteral("-- SEM FILTRO POR SERVIÇO --"), QStringLiteral("PLANTÃO  "),
                           QStringLiteral("TANATO"), QStringLiteral("TRASLADO")}));
    // The band limits are read as text, so a service without bands shows them empty instead of as
    // 0; the amounts are read as whole cents.
    const auto linhasDaTabela = [&] {
        tabela.ColetaFiltros();
        const exq::reports::ComandoSql c = tabela.MontaRelatorio();
        QStringList saida;
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next())
            saida << QStringList{q.text(QStringLiteral("nmServicoPrestado")).trimmed(),
                                 q.text(QStringLiteral("qtDe")),
                                 q.text(QStringLiteral("qtAte")),
                                 QString::number(q.integer(QStringLiteral("vlComissaoExecutante"))),
                                 QString::number(q.integer(QStringLiteral("vlComissaoAjudante"))),
                                 q.text(QStringLiteral("flTraslado")),
                                 q.text(QStringLiteral("flTanato"))}
                         .join(u'|');
        return saida;
    };
    // A service without bands still gets one line, with the amounts of the service itself.
    // TRASLADO shows NÃO in the transfer column in spite of its name, because the column follows
    // flTraslado, which servico() does not set.
    EXPECT_EQ(linhasDaTabela(),
              (QStringList{QStringLiteral("PLANTÃO|||5000|2500|SIM|NÃO"), QStringLiteral("TANATO|||5000|2500|NÃO|SIM"),
                           QStringLiteral("TRASLADO|0|50|6000|2500|NÃO|NÃO"),
                           QStringLiteral("TRASLADO|51|100|8000|4000|NÃO|NÃO")}));
    escolhe(tabela.cbbServico, QStringLiteral("TANATO"));
    EXPECT_EQ(linhasDaTabela(), QStringList{QStringLiteral("TANATO|||5000|2500|NÃO|SIM")});

    // The filter is cleared so that TRASLADO is in the printed table; with TANATO still chosen,
    // its bands would be missing from the PDF.
    tabela.cbbServico->setCurrentIndex(0);
    FechaPrevias previas;
    tabela.btnVisualizar->click();
    ASSERT_EQ(previas.abertas, 1);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("tabela.pdf"));
    ASSERT_TRUE(tabela.relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
    const QString texto = exq::test::report::pdfText(pdf);
    // 80,00 and 40,00 are the amounts of the second band, 51 to 100, so finding them shows that
    // the bands after the first are printed too.
    for (const char* esperado : {"Serviços Prestados", "TRASLADO", "80,00", "40,00", "SIM"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
}

EXQ_INSTANTIATE_DB_TEST(RelatoriosAjudaDeCusto);

} // namespace
