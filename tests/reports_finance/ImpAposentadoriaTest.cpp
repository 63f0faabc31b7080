// The retirement lead lists on both engines, the server's clock pinned: the death-pension list
// (a deceased without retirement type never listed, the requester's phones, an order without
// contract) and the age list (ages as bounds on the birth date around a birthday, retired
// professions, professions and statuses, a person holder of one contract and dependant of
// another), the BPC list (the 65th birthday's month, deceased persons, contracts without overdue
// invoices, the retirement answer) and the advisory registrations (the branches the user may
// see, the ticks together), each to PDF.
#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "reports_finance/screens/ufrmImpAposentadoria.h"
#include "reports_finance/screens/ufrmImpAssessoriaRarez.h"
#include "reports_finance/screens/ufrmImpBPCPopUp.h"
#include "reports_finance/screens/ufrmImpClienteAposentadoriaIdade.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>
#include <functional>

using exq::test::dialogs;
using exq::test::FechaPrevias;

namespace {

// Base of the four screen fixtures. It pins the clock, writes the lookup rows (branches,
// retirement types, professions, one address, two statuses) and offers helpers to add people,
// contracts and dependants. Each derived SetUp adds its own rows and only then opens its screen.
class AposentadoriaFixture : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // A GTEST_SKIP in the base SetUp leaves only that function, so each level has to ask again
        // before it touches the database.
        if (IsSkipped())
            return;
        Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), QString());
        // The program's copy of the server date and the database clock get the same instant. If
        // they differed, dates worked out in C++ and in SQL would disagree.
        Local->dtServidor = QDateTime(QDate(2025, 5, 20), QTime(9, 0));
        db().pinClock(Local->dtServidor);
        centro = insere("INSERT INTO tbgFilial (nmFilial) VALUES ('CENTRO')", "tbgFilial", "idFilial");
        // The doubled quote is SQL escaping; the stored name is NORTE D'OESTE. Names with an
        // apostrophe recur in these tests to show that they come through the queries and the PDF
        // whole.
        oeste = insere("INSERT INTO tbgFilial (nmFilial) VALUES ('NORTE D''OESTE')", "tbgFilial", "idFilial");
        invalidez = insere("INSERT INTO tbgTipoAposentadoria (nmTipoAposentadoria) VALUES ('INVALIDEZ')",
                           "tbgTipoAposentadoria", "idTipoAposentadoria");
        insere("INSERT INTO tbgTipoAposentadoria (nmTipoAposentadoria) VALUES ('IDADE')", "tbgTipoAposentadoria",
               "idTipoAposentadoria");
        // The two professions differ in flAposentado, which decides whether the age list drops a
        // person while chbRemoveAposentados is ticked.
        pedreiro = insere("INSERT INTO TbgProfissao (nmProfissao, flAposentado) VALUES ('PEDREIRO', 0)", "TbgProfissao",
                          "idProfissao");
        aposentado = insere("INSERT INTO TbgProfissao (nmProfissao, flAposentado) VALUES ('APOSENTADO', 1)",
                            "TbgProfissao", "idProfissao");
        const int regiao = db().scalar(QStringLiteral("SELECT MIN(idRegiao) FROM tbgRegiao")).toInt();
        db().exec(QStringLiteral("INSERT INTO tbgEstado (sgEstado, nmEstado, idRegiao) VALUES ('GO', 'GOIÁS', :r)"),
                  {{":r", regiao}});
        // From here each insert hangs on the highest id of the row just written: state, city,
        // district, street. Only the street's id, the end of the chain, goes into contracts and
        // dependants.
        const int estado = db().scalar(QStringLiteral("SELECT MAX(idEstado) FROM tbgEstado")).toInt();
        db().exec(QStringLiteral("INSERT INTO tbgCidade (nmCidade, idEstado) VALUES ('GOIÂNIA', :e)"),
                  {{":e", estado}});
        cidade = db().scalar(QStringLiteral("SELECT MAX(idCidade) FROM tbgCidade")).toInt();
        db().exec(QStringLiteral("INSERT INTO tbgBairro (nmBairro, idCidade) VALUES ('SETOR D''OESTE', :c)"),
                  {{":c", cidade}});
        const int bairro = db().scalar(QStringLiteral("SELECT MAX(idBairro) FROM tbgBairro")).toInt();
        db().exec(QStringLiteral("INSERT INTO tbgLogradouro (nmLogradouro, idBairro) VALUES ('RUA DAS FLORES', :b)"),
                  {{":b", bairro}});
        rua = db().scalar(QStringLiteral("SELECT MAX(idLogradouro) FROM tbgLogradouro")).toInt();
        // These ids are chosen by hand, not read back: 901 is the default of contrato(), and 902
        // is passed where a contract must have the other status.
        db().exec(QStringLiteral("INSERT INTO cntStatus (idStatus, nmStatus) VALUES (901, 'ATIVO TESTE'), "
                                 "(902, 'CANCELADO TESTE')"));
    }

    // Runs the insert and returns the highest key of the table. That is the new row's key only
    // while keys grow and nothing else writes in between. The table and key names are spliced into
    // the SQL text, so pass literals; values go through `p`.
    int insere(const char* sql, const char* tabela, const char* chave, const exq::db::SqlParams& p = {})
    {
        db().exec(QString::fromUtf8(sql), p);
        return db()
            .scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(QLatin1String(chave), QLatin1String(tabela)))
            .toInt();
    }

    // Writes a person as two rows sharing one idPessoa, the general one first because its id is
    // read back for the second. Arguments left out are null QVariants and so become SQL nulls: no
    // birth date, profession, retirement type, phone or SMS number.
    int pessoa(const QString& nome, const QVariant& nascimento, const QVariant& profissao = {},
               const QVariant& aposentadoria = {}, const QVariant& fone = {}, const QVariant& sms = {})
    {
        db().exec(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica, cdTelefones, cdFoneSMS) "
                                 "VALUES (:n, 1, :f, :s)"),
                  {{":n", nome}, {":f", fone}, {":s", sms}});
        const int id = db().scalar(QStringLiteral("SELECT MAX(idPessoa) FROM tbgPessoa")).toInt();
        db().exec(QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa, dtNascimento, idProfissao, "
                                 "idTipoAposentadoria) VALUES (:id, :d, :p, :a)"),
                  {{":id", id}, {":d", nascimento}, {":p", profissao}, {":a", aposentadoria}});
        return id;
    }

    // The contract is always of branch CENTRO and on the fixture's street at number 12, which the
    // age report prints as "RUA DAS FLORES, 12". `codigo` is read as Latin-1, so keep it to plain
    // ASCII.
    int contrato(const char* codigo, int titular, int status = 901)
    {
        db().exec(QStringLiteral("INSERT INTO cntContrato (cdContrato, idPessoa, idFilial, idStatus, "
                                 "idLogradouroReside, nnEnderecoCobra) VALUES (:c, :p, :f, :s, :r, '12')"),
                  {{":c", QString::fromLatin1(codigo)}, {":p", titular}, {":f", centro}, {":s", status}, {":r", rua}});
        return db().scalar(QStringLiteral("SELECT MAX(idContrato) FROM cntContrato")).toInt();
    }

    // Nothing here limits a person to one contract: the age list makes a holder of C-1 a dependant
    // of C-2. The kinship is not written, and the BPC list then shows NÃO INFORMADO.
    void dependente(int idContrato, int idPessoa)
    {
        db().exec(QStringLiteral("INSERT INTO cntDependente (idContrato, idPessoa, idLogradouroReside) "
                                 "VALUES (:c, :p, :r)"),
                  {{":c", idContrato}, {":p", idPessoa}, {":r", rua}});
    }

    // Runs the screen's own command with its parameters and turns each row into one text, the
    // columns joined by " | ". A null column gives an empty piece, as in "1003 | CENTRO |  | ANA".
    // Rows keep the query's order, so a test that does not sort checks the order too.
    QStringList linhas(const exq::reports::ComandoSql& c, const QStringList& colunas)
    {
        QStringList saida;
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next()) {
            QStringList v;
            for (const QString& coluna : colunas)
                v << q.value(coluna).toString();
            saida << v.join(QStringLiteral(" | "));
        }
        return saida;
    }

    int centro = 0, oeste = 0, invalidez = 0, pedreiro = 0, aposentado = 0, cidade = 0, rua = 0;
};

// Four service orders, each set against one condition of the list: 1001 passes with a contract,
// 1002 has a deceased without type, 1003 falls in the last hour of the month and 1004 on the first
// instant of the next.
class ImpAposentadoria : public AposentadoriaFixture {
protected:
    void SetUp() override
    {
        AposentadoriaFixture::SetUp();
        if (IsSkipped())
            return;
        const int jose =
            pessoa(QStringLiteral("JOSÉ D'ÁVILA"), QDate(1940, 1, 1), {}, invalidez, QStringLiteral("6232223344"));
        // Died in the same period and has an order like the others; the missing retirement type is
        // the one reason for order 1002 to stay out.
        const int semTipo = pessoa(QStringLiteral("SEM TIPO"), QDate(1940, 1, 1));
        const int ana = pessoa(QStringLiteral("ANA"), QDate(1945, 1, 1), {}, invalidez);
        // Has an SMS number and no cdTelefones, so when the phone filter keeps this requester's
        // order it can only be through cdFoneSMS.
        const int filhoSms = pessoa(QStringLiteral("FILHO SMS"), {}, {}, {}, {}, QStringLiteral("62999998888"));
        const int filhoSemFone = pessoa(QStringLiteral("FILHO SEM FONE"), {});
        const int c = contrato("C-1", jose);
        ordem(1001, QDateTime(QDate(2025, 5, 2), QTime(10, 0)), jose, filhoSms, oeste, c);
        ordem(1002, QDateTime(QDate(2025, 5, 3), QTime(10, 0)), semTipo, filhoSms, oeste, 0);
        // 23:00 on 31/05 and 00:00 on 01/06 bracket the end of the period. An end compared as
        // midnight of the 31st would lose 1003; one that took in the next midnight would let 1004
        // through.
        ordem(1003, QDateTime(QDate(2025, 5, 31), QTime(23, 0)), ana, filhoSemFone, centro, 0);
        ordem(1004, QDateTime(QDate(2025, 6, 1), QTime(0, 0)), ana, filhoSemFone, centro, 0);
        // Opened last: the default period comes from the pinned date, and the combos are later
        // searched for the branch and type inserted above.
        tela = std::make_unique<TfrmImpAposentadoria>();
        tela->show();
    }
    void TearDown() override
    {
        // The screen goes before the base tears the session down. Left to the member's destructor
        // it would outlive TearDown.
        tela.reset();
        AposentadoriaFixture::TearDown();
    }
    // Writes `destino` as both the registering and the destination branch, so these rows cannot
    // tell which of the two a filter reads. An `idContrato` of 0 stands for no contract and is
    // stored as null.
    void ordem(int cd, const QDateTime& quando, int falecido, int solicitante, int destino, int idContrato)
    {
        db().exec(QStringLiteral("INSERT INTO funOS (cdOS, dtOS, idStatusOS, idPessoaFalecida, idPessoaSolicitante, "
                                 "idFilialCadastro, idFilialDestino, idContrato) VALUES (:cd, :dt, 1, :f, :s, :d, :d, "
                                 ":c)"),
                  {{":cd", cd},
                   {":dt", quando},
                   {":f", falecido},
                   {":s", solicitante},
                   {":d", destino},
                   {":c", idContrato ? QVariant(idContrato) : QVariant()}});
    }
    QStringList ordens() { return linhas(tela->MontaRelatorio(), {QStringLiteral("cdOS")}); }

    std::unique_ptr<TfrmImpAposentadoria> tela;
};

// Of the four orders two remain: 1002 lacks a retirement type and 1004 is in June.
TEST_P(ImpAposentadoria, ListsTheOrdersOfDeceasedWithARetirementType)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Relatório por Tipo de Aposentadoria"));
    // The server's month, its last day whole.
    EXPECT_EQ(tela->EdtDtIni->Texto(), QStringLiteral("01/05/2025"));
    EXPECT_EQ(tela->EdtDtFim->Texto(), QStringLiteral("31/05/2025"));
    // Compared in query order, 1003 of CENTRO before 1001 of NORTE D'OESTE. The contact column
    // keeps its blanks: three spaces for a requester without phones, and three spaces before the
    // number when there is only an SMS one.
    EXPECT_EQ(linhas(tela->MontaRelatorio(),
                     {QStringLiteral("cdOS"), QStringLiteral("nmFilial"), QStringLiteral("cdContrato"),
                      QStringLiteral("nmPessoa"), QStringLiteral("nmTipoAposentadoria"), QStringLiteral("solicitante"),
                      QStringLiteral("ContatoSolic")}),
              (QStringList{QStringLiteral("1003 | CENTRO |  | ANA | INVALIDEZ | FILHO SEM FONE |    "),
                           QStringLiteral("1001 | NORTE D'OESTE | C-1 | JOSÉ D'ÁVILA | INVALIDEZ | FILHO SMS |    "
                                          "62999998888")}));
    // `ajusta` moves one filter away from its default and the loop puts all three back, so each
    // case tests a single filter.
    struct Caso {
        const char* nome;
        std::function<void()> ajusta;
        QStringList esperadas;
    };
    const Caso casos[] = {
        // An SMS number alone keeps the row; the deceased's own phone does not count.
        {"requesters with a phone", [&] { tela->chkFiltroTelefone->setChecked(true); }, {"1001"}},
        {"a branch",
         [&] { tela->cbbFilial->setCurrentIndex(tela->cbbFilial->findText(QStringLiteral("CENTRO"))); },
         {"1003"}},
        {"another type",
         [&] { tela->cbbAposentadoria->setCurrentIndex(tela->cbbAposentadoria->findText("IDADE")); },
         {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.ajusta();
        QStringList esperadas;
        for (const QString& e : caso.esperadas)
            esperadas << e;
        EXPECT_EQ(ordens(), esperadas);
        // Undoes whatever the case changed. Without this the branch case would still narrow the
        // type case, whose empty result would then prove nothing.
        tela->chkFiltroTelefone->setChecked(false);
        tela->cbbFilial->setCurrentIndex(0);
        tela->cbbAposentadoria->setCurrentIndex(0);
    }
}

TEST_P(ImpAposentadoria, ARunPrintsTheListAndRefusesAnEmptyDate)
{
    tela->EdtDtFim->setTexto(QString());
    {
        // The block ends this FechaPrevias before another is made for the accepted run, so the two
        // counts stay apart.
        FechaPrevias previas;
        tela->btnVisualizarClick();
        EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Data final inválida.")});
        EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Information);
        EXPECT_EQ(previas.abertas, 0);
    }
    exq::test::resetDialogs();
    tela->EdtDtFim->setTexto(QStringLiteral("31/05/2025"));
    // Made before the click so that the preview opened by it is counted.
    FechaPrevias previas;
    tela->btnVisualizarClick();
    // An ASSERT, not an EXPECT: the export below needs the report that this run leaves in
    // relatorio().
    ASSERT_EQ(previas.abertas, 1);
    // The folder and the PDF in it are deleted when `pasta` goes out of scope, so the text has to
    // be read within the test.
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("aposentadoria.pdf"));
    ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
    const QString texto = exq::test::report::pdfText(pdf);
    // Filters left alone are printed by the name of their "all" entry, so the heading is checked
    // along with the rows. On failure the whole extracted text is shown.
    for (const QString& esperado :
         {QStringLiteral("Relatório por Tipo de Aposentadoria"), QStringLiteral("Período: de 01/05/2025 a 31/05/2025"),
          QStringLiteral("Filial: -- TODAS AS FILIAIS --"), QStringLiteral("Aposentadoria: -- TODOS OS TIPOS --"),
          QStringLiteral("JOSÉ D'ÁVILA"), QStringLiteral("NORTE D'OESTE"), QStringLiteral("62999998888")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("SEM TIPO")));
}

// A TEST_P suite runs nothing until it is instantiated; each fixture needs its own line of this
// kind.
EXQ_INSTANTIATE_DB_TEST(ImpAposentadoria);

// Four people on three contracts, placed so that the 65-year line falls between two birthdays one
// day apart, one person is retired and one is aged 0. MARIA appears twice, as holder of C-1 and
// dependant of C-2, and both rows are expected.
class ImpAposentadoriaIdade : public AposentadoriaFixture {
protected:
    void SetUp() override
    {
        AposentadoriaFixture::SetUp();
        if (IsSkipped())
            return;
        // 65 on 20/05/2025 (today), 64 the day before.
        const int maria =
            pessoa(QStringLiteral("MARIA D'ÁGUA"), QDate(1960, 5, 20), pedreiro, {}, QStringLiteral("6232223344"));
        // One day younger than MARIA, so on the pinned 20/05/2025 he is still 64 while she is
        // already 65.
        const int joao = pessoa(QStringLiteral("JOÃO"), QDate(1960, 5, 21), pedreiro);
        // Left out by his profession while the retired are removed, yet his contract C-2 still
        // brings in its dependant MARIA.
        const int velho = pessoa(QStringLiteral("VELHO APOSENTADO"), QDate(1940, 1, 1), aposentado);
        // Aged 0 on the pinned day: shows that a person of age zero is listed when no lower bound
        // applies.
        const int crianca = pessoa(QStringLiteral("CRIANÇA"), QDate(2025, 1, 1), pedreiro);
        const int c1 = contrato("C-1", maria);
        const int c2 = contrato("C-2", velho, 902);
        contrato("C-3", crianca);
        dependente(c1, joao);
        // Maria is also a dependant of C-2.
        dependente(c2, maria);
        tela = std::make_unique<TfrmImpListaClienteAposentadoriaIdade>();
        tela->show();
    }
    void TearDown() override
    {
        tela.reset();
        AposentadoriaFixture::TearDown();
    }
    // ColetaFiltros reads the fields and MontaRelatorio builds the query from what was read, so a
    // change on the screen counts only after a new ColetaFiltros.
    QStringList pessoas()
    {
        tela->ColetaFiltros();
        return linhas(tela->MontaRelatorio(), {QStringLiteral("nmPessoa"), QStringLiteral("Tipo"),
                                               QStringLiteral("cdContrato"), QStringLiteral("Idade")});
    }
    // Sets every item of the list, so each call replaces the earlier ticks. A text that is not in
    // the list is passed over silently, leaving fewer ticks than asked for.
    static void marca(exq::CheckList* lista, const QStringList& textos)
    {
        for (int i = 0; i < lista->count(); ++i)
            lista->item(i)->setCheckState(textos.contains(lista->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
    }

    std::unique_ptr<TfrmImpListaClienteAposentadoriaIdade> tela;
};

// VELHO APOSENTADO is in none of the expected lists, not even the one without an age condition,
// because the box that removes the retired starts ticked.
TEST_P(ImpAposentadoriaIdade, AgesAreBoundsOnTheBirthDate)
{
    EXPECT_EQ(tela->EdtDtIni->Texto(), QStringLiteral("01/01/1900"));
    EXPECT_EQ(tela->EdtDtFim->Texto(), QStringLiteral("20/05/2025"));
    EXPECT_TRUE(tela->chbRemoveAposentados->isChecked());
    const QString criancaT = QStringLiteral("CRIANÇA | Titular | C-3 | 0");
    const QString joaoD = QStringLiteral("JOÃO | Dependente | C-1 | 64");
    const QString mariaT = QStringLiteral("MARIA D'ÁGUA | Titular | C-1 | 65");
    const QString mariaD = QStringLiteral("MARIA D'ÁGUA | Dependente | C-2 | 65");
    struct Caso {
        const char* nome;
        // A 0 switches that bound off: 0 and 64 still lists CRIANÇA, and 65 and 0 has no upper
        // limit.
        int inicial, final_;
        QStringList esperadas;
    };
    // For 64 to 64 on 20/05/2025 the births wanted run from 21/05/1960 to 20/05/1961. JOÃO is on
    // the first of those days and MARIA one day before it.
    const Caso casos[] = {
        {"ages 0 and 0: no age condition; a holder and a dependant apart", 0, 0, {criancaT, joaoD, mariaD, mariaT}},
        {"only the final age", 0, 64, {criancaT, joaoD}},
        {"65 from the birthday on", 65, 0, {mariaD, mariaT}},
        {"64 up to the birthday's eve", 64, 64, {joaoD}},
        {"65 to 65", 65, 65, {mariaD, mariaT}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        tela->EdtIdadeIni->setValor(caso.inicial);
        tela->EdtIdadeFim->setValor(caso.final_);
        QStringList obtidas = pessoas();
        QStringList esperadas = caso.esperadas;
        // Both sides are sorted, so these cases check who is listed and not in which order.
        obtidas.sort();
        esperadas.sort();
        EXPECT_EQ(obtidas, esperadas);
    }
}

// The ages shown are counted to the day the filters were read, from which the age band's bounds
// were worked out: a run that crosses midnight shows nobody outside the band asked for.
TEST_P(ImpAposentadoriaIdade, TheAgesAreCountedToTheDayTheBandWasReadOn)
{
    tela->EdtIdadeIni->setValor(64);
    tela->EdtIdadeFim->setValor(64);
    // Called directly and not through pessoas(), which would read the filters again after the
    // clock has moved and hide what is being tested.
    tela->ColetaFiltros();
    // Midnight passes: JOÃO turns 65.
    db().pinClock(QDateTime(QDate(2025, 5, 21), QTime(0, 0, 1)));
    // By the new clock JOÃO, born on 21/05/1960, is 65. He must still be listed, and with 64, the
    // age on the day the band was read.
    EXPECT_EQ(linhas(tela->MontaRelatorio(), {QStringLiteral("nmPessoa"), QStringLiteral("Idade")}),
              QStringList{QStringLiteral("JOÃO | 64")});
}

TEST_P(ImpAposentadoriaIdade, RetiredProfessionsProfessionsAndStatuses)
{
    // Distinct names, sorted. MARIA has one row per contract she is on, so the rows are cut to
    // their first field and repeats dropped before counting.
    const auto nomes = [&] {
        QStringList n;
        for (const QString& l : pessoas())
            if (!n.contains(l.section(QStringLiteral(" | "), 0, 0)))
                n << l.section(QStringLiteral(" | "), 0, 0);
        n.sort();
        return n;
    };
    // Stays unticked for the rest of the test; otherwise VELHO APOSENTADO could not appear in any
    // of the lists below.
    tela->chbRemoveAposentados->setChecked(false);
    EXPECT_EQ(nomes(), (QStringList{QStringLiteral("CRIANÇA"), QStringLiteral("JOÃO"), QStringLiteral("MARIA D'ÁGUA"),
                                    QStringLiteral("VELHO APOSENTADO")}));
    marca(tela->chklstProfissao, {QStringLiteral("APOSENTADO")});
    EXPECT_EQ(nomes(), QStringList{QStringLiteral("VELHO APOSENTADO")});
    // Undoes the choice of a single profession: all four names are back. Unticking it next must
    // not leave a profession filter either, since the status check that follows expects people of
    // both professions.
    tela->chbMarcarDesmarcar->setChecked(true);
    EXPECT_EQ(nomes().size(), 4);
    tela->chbMarcarDesmarcar->setChecked(false);
    marca(tela->clbStatus, {QStringLiteral("CANCELADO TESTE")});
    // C-2's holder and its dependant.
    EXPECT_EQ(nomes(), (QStringList{QStringLiteral("MARIA D'ÁGUA"), QStringLiteral("VELHO APOSENTADO")}));
    tela->chbTodosStatus->setChecked(true);
    EXPECT_EQ(nomes().size(), 4);
    tela->chbTodosStatus->setChecked(false);
    // MARIA is the one person created with a phone here, so hers is the only name left.
    tela->chkFiltroTelefone->setChecked(true);
    EXPECT_EQ(nomes(), QStringList{QStringLiteral("MARIA D'ÁGUA")});
}

TEST_P(ImpAposentadoriaIdade, ARunPrintsThePersonsWithTheirAgesAndAddress)
{
    FechaPrevias previas;
    // No ColetaFiltros first, unlike pessoas(): the click has to read the filters itself.
    tela->btnVisualizarClick();
    ASSERT_EQ(previas.abertas, 1);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("idade.pdf"));
    ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
    const QString texto = exq::test::report::pdfText(pdf);
    // "Dependente" and the street with its number come from the contract and dependant rows, the
    // birth date from the person, so the joins are checked through to the printed page.
    for (const QString& esperado :
         {QStringLiteral("Aposentadoria Clientes por Idade"), QStringLiteral("Nascidos: de 01/01/1900 a 20/05/2025"),
          QStringLiteral("Filial: -- TODAS AS FILIAIS --"), QStringLiteral("MARIA D'ÁGUA"),
          QStringLiteral("20/05/1960"), QStringLiteral("Dependente"), QStringLiteral("SETOR D'OESTE"),
          QStringLiteral("RUA DAS FLORES, 12")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
}

EXQ_INSTANTIATE_DB_TEST(ImpAposentadoriaIdade);

// Only opens the screen; each test sets its own day and writes its own people. The screen is
// opened with the date at 20/05/2025 and the day is changed afterwards, so the list has to take
// its day when the filters are read.
class ImpBPCPopUp : public AposentadoriaFixture {
protected:
    void SetUp() override
    {
        AposentadoriaFixture::SetUp();
        if (IsSkipped())
            return;
        tela = std::make_unique<TfrmImpBPCPopUp>();
        tela->show();
    }
    void TearDown() override
    {
        tela.reset();
        AposentadoriaFixture::TearDown();
    }
    // Moves both clocks together, as the base SetUp does. Call it before nomes() or ColetaFiltros,
    // which work from the current day.
    void hoje(const QDate& dia)
    {
        db().pinClock(QDateTime(dia, QTime(9, 0)));
        Local->dtServidor = QDateTime(dia, QTime(9, 0));
    }
    // An unpaid invoice of the contract due on `vencimento`.
    void fatura(int idContrato, const QDate& vencimento, qint64 valor, bool paga = false)
    {
        // `valor` is in cents: 123456 is printed as R$ 1.234,56. With `paga` the full value is
        // paid at 10:00 on the due date; otherwise both payment columns stay null.
        db().exec(
            QStringLiteral("INSERT INTO cntFatura (idContrato, cdReferencia, dtVencimento, dtPago, vlFatura, "
                           "vlPago, flPlano, idTipoFatura, flExcluida) VALUES (:c, '001', :v, :p, :vl, :vp, 1, 2, "
                           "0)"),
            {{":c", idContrato},
             {":v", vencimento},
             {":p", paga ? QVariant(QDateTime(vencimento, QTime(10, 0))) : QVariant()},
             {":vl", valor},
             {":vp", paga ? QVariant(valor) : QVariant()}});
    }
    // Reads the filters anew and lists in query order, unsorted, so the expectations below fix the
    // order as well.
    QStringList nomes()
    {
        tela->ColetaFiltros();
        return linhas(tela->MontaRelatorio(), {QStringLiteral("nmPessoa"), QStringLiteral("Relacao")});
    }

    std::unique_ptr<TfrmImpBPCPopUp> tela;
};

// Everyone who must stay out misses by one condition alone: a birth just outside the month, a
// death, or a contract with nothing overdue.
TEST_P(ImpBPCPopUp, ThoseTurning65InTheMonthNMonthsAheadWithOverdueInvoices)
{
    EXPECT_EQ(tela->edtNrMeses->Valor(), 3);
    EXPECT_EQ(tela->cbTipo->currentText(), QStringLiteral("-- TODOS --"));
    hoje(QDate(2025, 3, 15));
    // Three months ahead is June 2025: births in June 1960, whatever the day.
    const int primeiro = pessoa(QStringLiteral("PRIMEIRO DE JUNHO"), QDate(1960, 6, 1), pedreiro);
    // With PRIMEIRO DE JUNHO this covers both ends of the month; the next two were born one day
    // beyond each end.
    const int ultimo = pessoa(QStringLiteral("ÚLTIMO D'JUNHO"), QDate(1960, 6, 30));
    const int julho = pessoa(QStringLiteral("PRIMEIRO DE JULHO"), QDate(1960, 7, 1));
    const int maio = pessoa(QStringLiteral("FIM DE MAIO"), QDate(1960, 5, 31));
    // Born in June and on the contract in arrears, so the date of death alone takes him off the
    // list.
    const int falecido = pessoa(QStringLiteral("FALECIDO"), QDate(1960, 6, 15));
    db().exec(QStringLiteral("UPDATE tbgPessoaFisica SET dtFalecimento = '2025-01-01' WHERE idPessoa = :p"),
              {{":p", falecido}});
    // Has the right month of birth, but the single invoice of his contract C-2 is due on the
    // pinned day itself.
    const int emDia = pessoa(QStringLiteral("EM DIA"), QDate(1960, 6, 10));
    // This answer belongs to the person and is separate from the profession's flAposentado:
    // PRIMEIRO DE JUNHO is a PEDREIRO, whose profession has 0, and here answers 1.
    db().exec(QStringLiteral("UPDATE tbgPessoaFisica SET flAposentado = 1 WHERE idPessoa = :p"), {{":p", primeiro}});
    db().exec(QStringLiteral("UPDATE tbgPessoaFisica SET flAposentado = 0 WHERE idPessoa = :p"), {{":p", ultimo}});
    // One contract for all five: its overdue invoices count for the dependants too, which is why
    // ÚLTIMO D'JUNHO is listed without holding a contract.
    const int c1 = contrato("C-1", primeiro);
    for (const int d : {ultimo, julho, maio, falecido})
        dependente(c1, d);
    fatura(c1, QDate(2025, 1, 10), 5000);
    fatura(c1, QDate(2025, 2, 10), 5000);
    // Due today: not yet overdue; paid: not counted.
    fatura(c1, QDate(2025, 3, 15), 5000);
    // If this one were counted, the first due date below would be 10/12/2024 and there would be
    // three invoices.
    fatura(c1, QDate(2024, 12, 10), 5000, true);
    const int c2 = contrato("C-2", emDia);
    fatura(c2, QDate(2025, 3, 15), 5000);
    EXPECT_EQ(nomes(), (QStringList{QStringLiteral("PRIMEIRO DE JUNHO | Titular da conta"),
                                    QStringLiteral("ÚLTIMO D'JUNHO | NÃO INFORMADO")}));
    tela->ColetaFiltros();
    // The first row is PRIMEIRO DE JUNHO: two invoices of 5000 cents make R$ 100,00, due from
    // 10/01 to 10/02. The age is today's, 64 on 15/03/2025, not the 65 reached in June.
    EXPECT_EQ(linhas(tela->MontaRelatorio(),
                     {QStringLiteral("qtVencidas"), QStringLiteral("vlVencido"), QStringLiteral("dtPrimeiroVencimento"),
                      QStringLiteral("dtUltimoVencimento"), QStringLiteral("Idade")})
                  .value(0),
              QStringLiteral("2 | R$ 100,00 | 10/01/2025 | 10/02/2025 | 64"));
    // The retirement answer: 0, 1, never asked.
    const std::pair<int, QStringList> tipos[] = {
        {1, {QStringLiteral("ÚLTIMO D'JUNHO | NÃO INFORMADO")}},
        {2, {QStringLiteral("PRIMEIRO DE JUNHO | Titular da conta")}},
        {3, {}},
    };
    // The last entry gives nobody because both people who pass the other conditions have been
    // given an answer.
    for (const auto& [indice, esperadas] : tipos) {
        tela->cbTipo->setCurrentIndex(indice);
        EXPECT_EQ(nomes(), esperadas) << indice;
    }
    // Back to all answers, so that the empty list for April comes from the month and not from the
    // filter on answers.
    tela->cbTipo->setCurrentIndex(0);
    // One month ahead is April: nobody.
    tela->edtNrMeses->setValor(1);
    EXPECT_EQ(nomes(), QStringList());
}

TEST_P(ImpBPCPopUp, TheCalendarFacts)
{
    // Born on 29/02/1960, turning 65 in February 2025.
    hoje(QDate(2024, 11, 15));
    // Three months after 15/11/2024 is February 2025, which has no day 29. He is expected all the
    // same, as the month of birth decides and not the exact anniversary.
    const int bissexto = pessoa(QStringLiteral("BISSEXTO"), QDate(1960, 2, 29));
    const int c = contrato("C-9", bissexto);
    fatura(c, QDate(2024, 10, 1), 1000);
    EXPECT_EQ(nomes(), QStringList{QStringLiteral("BISSEXTO | Titular da conta")});
    // Born on 20/05/1960: 64 on 19/05/2025, 65 on 20/05/2025.
    const int maio = pessoa(QStringLiteral("VINTE DE MAIO"), QDate(1960, 5, 20));
    const int c2 = contrato("C-10", maio);
    fatura(c2, QDate(2024, 10, 1), 1000);
    // Twelve months from either day is May 2026, which calls for births in May 1961, so the list
    // is empty both times. The age on the eve and on the birthday is therefore checked on the SQL
    // function itself.
    for (const auto& [dia, idade] : {std::pair{QDate(2025, 5, 19), 64}, std::pair{QDate(2025, 5, 20), 65}}) {
        hoje(dia);
        tela->edtNrMeses->setValor(12);
        tela->ColetaFiltros();
        EXPECT_EQ(linhas(tela->MontaRelatorio(), {QStringLiteral("nmPessoa"), QStringLiteral("Idade")}), QStringList())
            << "May 2026 is not 1960's month";
        // fnDataServidor follows the clock pinned by hoje(), so the same query gives 64 on the
        // 19th and 65 on the 20th.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT fnCalculaIdade(dtNascimento, fnDataServidor()) FROM "
                                             "tbgPessoaFisica WHERE idPessoa = :p"),
                              {{":p", maio}})
                      .toInt(),
                  idade);
    }
}

TEST_P(ImpBPCPopUp, ZeroMonthsIsRefusedAndARunPrintsTheList)
{
    hoje(QDate(2025, 3, 15));
    tela->edtNrMeses->setValor(0);
    {
        FechaPrevias previas;
        tela->btnVisualizarClick();
        EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("A quantidade de meses deve ser maior que zero.")});
        EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Information);
        // The refusal also has to put the cursor back in the field to be corrected.
        EXPECT_EQ(tela->focusWidget(), tela->edtNrMeses);
        EXPECT_EQ(previas.abertas, 0);
    }
    exq::test::resetDialogs();
    tela->edtNrMeses->setValor(3);
    const int primeiro = pessoa(QStringLiteral("PRIMEIRO D'JUNHO"), QDate(1960, 6, 1), pedreiro);
    const int c1 = contrato("C-1", primeiro);
    // A value above one thousand, to show the thousands point and the decimal comma in the PDF.
    fatura(c1, QDate(2025, 1, 10), 123456);
    FechaPrevias previas;
    tela->btnVisualizarClick();
    ASSERT_EQ(previas.abertas, 1);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("bpc.pdf"));
    ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
    const QString texto = exq::test::report::pdfText(pdf);
    for (const QString& esperado :
         {QStringLiteral("PRIMEIRO D'JUNHO"), QStringLiteral("R$ 1.234,56"), QStringLiteral("01/06/1960"),
          QStringLiteral("PEDREIRO"), QStringLiteral("RUA DAS FLORES"), QStringLiteral("Tipo: -- TODOS --")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
}

EXQ_INSTANTIATE_DB_TEST(ImpBPCPopUp);

// One registration in each of four branches, all on the same day and by the same user. Three of
// the branches are visible to that user and the fourth is not.
class ImpAssessoriaRarez : public AposentadoriaFixture {
protected:
    void SetUp() override
    {
        AposentadoriaFixture::SetUp();
        if (IsSkipped())
            return;
        // Comes before the rows below, which are written for the user in Local->idUsuario: the
        // visibility of the branches and the registrations themselves.
        exq::test::EntraComoPrimeiroAdministrador(db());
        const int r1 = regional("REGIONAL UM");
        const int r2 = regional("REGIONAL D'OESTE");
        const int r3 = regional("REGIONAL TRÊS");
        const int adm = insere("INSERT INTO tbgFilialAdministrativa (nmFilialAdministrativa) VALUES ('ADM')",
                               "tbgFilialAdministrativa", "idFilialAdministrativa");
        const int tipo = insere("INSERT INTO comTipoAssessoriaRarez (nmTipoAssessiaRarez) VALUES ('APOSENTADORIA')",
                                "comTipoAssessoriaRarez", "idTipoAssessoriaRarez");
        // FILIAL OCULTA shares REGIONAL UM with FILIAL UM and has a registration like the others,
        // so only the missing visibility row keeps it out. The first entry fixes the tuple type
        // that the other braces convert to.
        for (const auto& [nome, r, visivel] : {std::tuple{"FILIAL UM", r1, true},
                                               {"FILIAL DOIS", r2, true},
                                               {"FILIAL TRÊS", r3, true},
                                               {"FILIAL OCULTA", r1, false}}) {
            db().exec(QStringLiteral("INSERT INTO tbgFilial (nmFilial, idRegional, idFilialAdministrativa) "
                                     "VALUES (:n, :r, :a)"),
                      {{":n", QString::fromUtf8(nome)}, {":r", r}, {":a", adm}});
            const int f = db().scalar(QStringLiteral("SELECT MAX(idFilial) FROM tbgFilial")).toInt();
            if (visivel)
                db().exec(QStringLiteral("INSERT INTO segVisibilidadeFilial (idUsuario, idFilial) VALUES (:u, :f)"),
                          {{":u", Local->idUsuario}, {":f", f}});
            // Registered at 14:00 on 10/05/2025, the end day set below. An end date taken as
            // midnight would lose all of these rows.
            db().exec(QStringLiteral("INSERT INTO comAssessoriaRarez (idUsuario, dtRegistro, idTipoAssessoriaRarez, "
                                     "nmPessoa, dtNascimento, cdCPF, idFilial) VALUES (:u, :d, :t, :n, '1960-01-01', "
                                     "'12345678909', :f)"),
                      {{":u", Local->idUsuario},
                       {":d", QDateTime(QDate(2025, 5, 10), QTime(14, 0))},
                       {":t", tipo},
                       {":n", QStringLiteral("CLIENTE DA ") + QString::fromUtf8(nome)},
                       {":f", f}});
        }
        tela = std::make_unique<TfrmImpAssessoriaRarez>();
        tela->show();
        tela->edtDtRegistroDe->setTexto(QStringLiteral("01/05/2025"));
        tela->edtDtRegistroAte->setTexto(QStringLiteral("10/05/2025"));
    }
    void TearDown() override
    {
        // The PDF test installs an opener that refers to its own local list. Clearing it here
        // keeps a later export from calling it after that list is gone.
        exq::report::setDesktopOpener({});
        tela.reset();
        AposentadoriaFixture::TearDown();
    }
    // The name is bound as a parameter, so REGIONAL D'OESTE needs no doubled quote, unlike the
    // literals given to insere().
    int regional(const char* nome)
    {
        db().exec(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES (:n)"),
                  {{":n", QString::fromUtf8(nome)}});
        return db().scalar(QStringLiteral("SELECT MAX(idRegional) FROM tbgRegional")).toInt();
    }
    // An empty list clears every tick, which the test uses to return to no filter.
    static void marca(exq::CheckList* lista, const QStringList& textos)
    {
        for (int i = 0; i < lista->count(); ++i)
            lista->item(i)->setCheckState(textos.contains(lista->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
    }
    // Sorted, so the tests on this screen do not depend on the query's order.
    QStringList nomes()
    {
        tela->ColetaFiltros();
        QStringList n = linhas(tela->MontaRelatorio(), {QStringLiteral("nmPessoa")});
        n.sort();
        return n;
    }

    std::unique_ptr<TfrmImpAssessoriaRarez> tela;
};

TEST_P(ImpAssessoriaRarez, OnlyTheBranchesTheUserSeesNarrowedByTheTicksTogether)
{
    QStringList filiais;
    for (int i = 0; i < tela->clbFilial->count(); ++i)
        filiais << tela->clbFilial->item(i)->text();
    // The first set-up's own branch is among those the administrator sees; the hidden one is not.
    for (const char* nome : {"FILIAL DOIS", "FILIAL TRÊS", "FILIAL UM"})
        EXPECT_TRUE(filiais.contains(QString::fromUtf8(nome))) << nome;
    EXPECT_FALSE(filiais.contains(QStringLiteral("FILIAL OCULTA")));
    // Nothing ticked: the visible branches' registrations, the hidden branch's left out.
    EXPECT_EQ(nomes(), (QStringList{QStringLiteral("CLIENTE DA FILIAL DOIS"), QStringLiteral("CLIENTE DA FILIAL TRÊS"),
                                    QStringLiteral("CLIENTE DA FILIAL UM")}));
    // Two regionals and a branch of a third: nothing outside the intersection.
    marca(tela->clbRegional, {QStringLiteral("REGIONAL UM"), QStringLiteral("REGIONAL D'OESTE")});
    // FILIAL TRÊS belongs to REGIONAL TRÊS, which is not ticked. Adding the two lists up instead
    // of intersecting them would give three names here.
    marca(tela->clbFilial, {QStringLiteral("FILIAL TRÊS")});
    EXPECT_EQ(nomes(), QStringList());
    // FILIAL UM alone meets both lists. FILIAL DOIS has its regional ticked but not its branch,
    // and FILIAL TRÊS the reverse.
    marca(tela->clbFilial, {QStringLiteral("FILIAL UM"), QStringLiteral("FILIAL TRÊS")});
    EXPECT_EQ(nomes(), QStringList{QStringLiteral("CLIENTE DA FILIAL UM")});
    // The registration's day is the end day.
    marca(tela->clbRegional, {});
    // Both lists are cleared so that the empty result below can come only from the date.
    marca(tela->clbFilial, {});
    // One day earlier leaves out all the registrations of the 10th, while the first check, with
    // the 10th as end day, had them all.
    tela->edtDtRegistroAte->setTexto(QStringLiteral("09/05/2025"));
    EXPECT_EQ(nomes(), QStringList());
}

TEST_P(ImpAssessoriaRarez, TheDatesAreDemandedAndThePdfOpensOnceWritten)
{
    tela->edtDtRegistroDe->setTexto(QString());
    {
        FechaPrevias previas;
        tela->btnVisualizarClick();
        EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("A data inicial digitada é inválida!")});
        // This screen refuses with the Error icon, where the retirement-type and BPC screens use
        // Information.
        EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Error);
        EXPECT_EQ(previas.abertas, 0);
    }
    exq::test::resetDialogs();
    tela->edtDtRegistroDe->setTexto(QStringLiteral("01/05/2025"));
    // Has to outlive the exports made in this test, as the opener holds it by reference.
    QStringList abertos;
    // Stands in for the desktop: it notes the path and answers true, so no PDF viewer is started.
    exq::report::setDesktopOpener([&](const QString& caminho) {
        abertos << caminho;
        return true;
    });
    FechaPrevias previas;
    tela->btnVisualizarClick();
    ASSERT_EQ(previas.abertas, 1);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("rarez.pdf"));
    ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
    // Exactly one entry: the preview opened nothing, and the export opened the file it wrote,
    // once.
    EXPECT_EQ(abertos, QStringList{pdf});
    const QString texto = exq::test::report::pdfText(pdf);
    for (const QString& esperado :
         {QStringLiteral("Relatório de Zozaverezi Zazar"), QStringLiteral("CLIENTE DA FILIAL UM"),
          QStringLiteral("10/05/2025"), QStringLiteral("REGIONAL D'OESTE")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    // The hidden branch must be missing from the printed page too, not just from the query's rows.
    EXPECT_FALSE(texto.contains(QStringLiteral("OCULTA")));
}

EXQ_INSTANTIATE_DB_TEST(ImpAssessoriaRarez);

} // namespace
