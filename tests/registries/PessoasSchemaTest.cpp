// The person tables, views and procedures on both engines: what the views give for each
// kind of person, what the procedures refuse, and the name search behind the lists.
#include "platform/db/FoldedSearch.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "registries/Public.h"
#include "tests/registries/PessoasFixture.h"

#include <QSet>
#include <QSqlRecord>

namespace {

// Gives the suite a name of its own, which the TEST_P cases and the instantiation at the end of
// the file refer to.
class PessoasSchema : public PessoasFixture {};

// Reads the column names from the description of a result without rows: WHERE 1 = 0 fetches
// nothing, yet the record still lists its fields. Names are put in lower case because PostgreSQL
// reports unquoted names that way, while SQLite keeps the case they were declared in.
QSet<QString> colunasDe(exq::db::Connection& c, const QString& visao)
{
    exq::db::Query q(c, QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(visao));
    QSet<QString> colunas;
    const QSqlRecord registro = q.record();
    for (int i = 0; i < registro.count(); ++i)
        colunas << registro.fieldName(i).toLower();
    return colunas;
}

TEST_P(PessoasSchema, ViewsGiveEveryColumnForBothKindsOfPerson)
{
    // Compared as sets: the order of the columns is free, but a column too many fails just as a
    // missing one does.
    const QSet<QString> esperadas = {"idpessoa",
                                     "nmpessoa",
                                     "nmpessoaoriginal",
                                     "flpessoafisica",
                                     "cdtelefones",
                                     "cdfonesms",
                                     "dsemail",
                                     "dsnomesocial",
                                     "dsapelido",
                                     "idgenero",
                                     "flmasculino",
                                     "dtnascimento",
                                     "dtfalecimento",
                                     "cdcpf",
                                     "cdrg",
                                     "idestadocivil",
                                     "idprofissao",
                                     "idtipoaposentadoria",
                                     "idcidadenascimento",
                                     "idreligiao",
                                     "nmrazaosocial",
                                     "cdcnpj",
                                     "nmpessoadobrado"};
    EXPECT_EQ(colunasDe(db(), QStringLiteral("vwPessoa")), esperadas);
    EXPECT_EQ(colunasDe(db(), QStringLiteral("vwPessoaChar")),
              (QSet<QString>{"idpessoa", "nmpessoa", "nmpessoadobrado"}));

    // The helper sets gender 1 first and the list then replaces it with 2, which the check on
    // idGenero below relies on.
    const int maria = pessoaFisica(
        QStringLiteral("Maria D'Ávila"), QStringLiteral("52998224725"),
        {{"@cdRG", "123"}, {"@dtNascimento", QDate(1950, 3, 4)}, {"@cdTelefones", "3333-4444"}, {"@idGenero", 2}});
    const int empresa = pessoaJuridica(QStringLiteral("Flores Ltda"), QStringLiteral("Flores Comércio Ltda"),
                                       QStringLiteral("11222333000181"));

    // The columns of the other kind of person must come out Null, not empty or zero, so cdCNPJ is
    // tested with isNull here and cdCPF in the same way for the company.
    exq::db::Query fisica(db(), QStringLiteral("SELECT * FROM vwPessoa WHERE idPessoa = :id"), {{":id", maria}});
    ASSERT_TRUE(fisica.next());
    EXPECT_EQ(fisica.text("nmPessoa"), QStringLiteral("Maria D'Ávila"));
    EXPECT_EQ(fisica.text("nmPessoaOriginal"), QStringLiteral("Maria D'Ávila"));
    // Folding takes away case and accents and nothing else: the apostrophe and the blank stay, so
    // "Maria D'Ávila" becomes "maria d'avila".
    EXPECT_EQ(fisica.text("nmPessoaDobrado"), QStringLiteral("maria d'avila"));
    EXPECT_EQ(fisica.value("flPessoaFisica").toInt(), 1);
    EXPECT_EQ(fisica.text("cdCPF"), QStringLiteral("52998224725"));
    EXPECT_EQ(fisica.text("cdRG"), QStringLiteral("123"));
    EXPECT_EQ(exq::db::asDate(fisica.value("dtNascimento")), QDate(1950, 3, 4));
    EXPECT_EQ(fisica.text("cdTelefones"), QStringLiteral("3333-4444"));
    EXPECT_EQ(fisica.value("idGenero").toInt(), 2);
    EXPECT_TRUE(exq::db::isNull(fisica.value("cdCNPJ")));

    exq::db::Query juridica(db(), QStringLiteral("SELECT * FROM vwPessoa WHERE idPessoa = :id"), {{":id", empresa}});
    ASSERT_TRUE(juridica.next());
    EXPECT_EQ(juridica.value("flPessoaFisica").toInt(), 0);
    EXPECT_EQ(juridica.text("nmPessoa"), QStringLiteral("Flores Ltda"));
    EXPECT_EQ(juridica.text("nmRazaoSocial"), QStringLiteral("Flores Comércio Ltda"));
    EXPECT_EQ(juridica.text("cdCNPJ"), QStringLiteral("11222333000181"));
    EXPECT_TRUE(exq::db::isNull(juridica.value("cdCPF")));

    // The folded name follows every change of the name, whichever way it is written.
    db().exec(QStringLiteral("UPDATE tbgPessoa SET nmPessoa = 'JOÃO Ç. Müller' WHERE idPessoa = :id"),
              {{":id", maria}});
    // The name was written straight to the table, past the procedures, and must still reach the
    // folded column. 'JOÃO Ç. Müller' loses its capitals, tilde, cedilla and umlaut and keeps its
    // full stop.
    EXPECT_EQ(valor(QStringLiteral("SELECT nmPessoaDobrado FROM vwPessoaChar WHERE idPessoa = :id"), {{":id", maria}})
                  .toString(),
              QStringLiteral("joao c. muller"));
    // The SQL function must agree with the stored folded column; otherwise a search on one would
    // find other rows than a comparison on the other.
    EXPECT_EQ(valor(QStringLiteral("SELECT fnFold(nmPessoa) FROM tbgPessoa WHERE idPessoa = :id"), {{":id", maria}})
                  .toString(),
              QStringLiteral("joao c. muller"));
    // PostgreSQL samples a thousand folded names for its plans of a name search.
    if (engine() == exq::db::Engine::Postgres) {
        // The catalog holds unquoted names in lower case, hence the lower-case table and column
        // names inside the text.
        EXPECT_EQ(conta(QStringLiteral("SELECT attstattarget FROM pg_attribute WHERE attrelid = "
                                       "'tbgpessoa'::regclass AND attname = 'nmpessoadobrado'")),
                  1000);
    }

    // One row for the natural person and one for the company: this view does not tell the kinds
    // apart, so a search through it has to filter on the kind elsewhere.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM vwPessoaChar WHERE idPessoa IN (:a, :b)"),
                    {{":a", maria}, {":b", empresa}}),
              2);
}

// The search by name the lists run: folded, bound, wildcards taken as typed.
TEST_P(PessoasSchema, NameSearchFoldsAccentsAndCaseAndTakesWildcardsLiterally)
{
    const int davila = pessoaFisica(QStringLiteral("Joana D'Ávila"));
    // Set against the next name to catch a live wildcard. Taken literally, "0%" is held by "100%"
    // alone; taken as a wildcard, it would also match the 0 in "1000".
    const int porcento = pessoaFisica(QStringLiteral("Ana 100% Silva"));
    pessoaFisica(QStringLiteral("Ana 1000 Silva"));
    // Both names of this company fold to text that holds "avila", so the search for "ávila" would
    // return it too if the query did not filter on flPessoaFisica.
    pessoaJuridica(QStringLiteral("Funerária Ávila"), QStringLiteral("Ávila Serviços"));
    // Runs one search the way a caller of FoldedSearch must: the condition's SQL goes into the
    // statement, and the typed text travels apart in c.params. The alias given to contains() has
    // to be the one the subquery uses, here PC.
    auto busca = [this](const QString& texto) {
        const exq::db::SqlCondition c = exq::db::FoldedSearch::contains(db(), {.table = QStringLiteral("tbgPessoa"),
                                                                               .column = QStringLiteral("nmPessoa"),
                                                                               .text = texto,
                                                                               .alias = QStringLiteral("PC")});
        // The subquery finds the names, and the outer query filters the kind of person. Ordering
        // by key makes the result a fixed list that can be compared directly.
        exq::db::Query q(db(),
                         QStringLiteral("SELECT P.idPessoa FROM vwPessoa P WHERE P.flPessoaFisica = 1 AND P.idPessoa "
                                        "IN (SELECT PC.idPessoa FROM vwPessoaChar PC WHERE %1) ORDER BY P.idPessoa")
                             .arg(c.sql),
                         c.params);
        QList<int> ids;
        while (q.next())
            ids << q.value("idPessoa").toInt();
        return ids;
    };
    // Three spellings of one search: without accent, in capitals with accent, and a part of the
    // name. All fold to text found inside "joana d'avila".
    EXPECT_EQ(busca(QStringLiteral("d'avila")), QList<int>{davila});
    EXPECT_EQ(busca(QStringLiteral("D'ÁVILA")), QList<int>{davila});
    EXPECT_EQ(busca(QStringLiteral("ávila")), QList<int>{davila}) << "the company is not a natural person";
    EXPECT_EQ(busca(QStringLiteral("0%")), QList<int>{porcento});
    // The text is a bound value, so its quote ends no literal and it is simply a name nobody has.
    // The count after it shows that the table is still there with its rows.
    EXPECT_TRUE(busca(QStringLiteral("'; DROP TABLE tbgPessoa; --")).isEmpty());
    EXPECT_GT(conta(QStringLiteral("SELECT COUNT(*) FROM tbgPessoa")), 0);
}

// The company-name search of the legal persons: folded, indexed, and kept in step with changes.
TEST_P(PessoasSchema, CompanyNameSearchFoldsAndFollowsChanges)
{
    // The trade name is plain "Funerária", so a hit on "avila" can come only from the company
    // name.
    const int avila = pessoaJuridica(QStringLiteral("Funerária"), QStringLiteral("Ávila Serviços Póstumos Ltda"));
    const int outra = pessoaJuridica(QStringLiteral("Flores"), QStringLiteral("Flores 100% Comércio"));
    pessoaFisica(QStringLiteral("Avila Serviços")); // a natural person has no company name
    auto busca = [this](const QString& texto) {
        // The condition names the table that holds the company name, and the query below reads
        // that table directly, with no view or filter on the kind of person.
        const exq::db::SqlCondition c =
            exq::db::FoldedSearch::contains(db(), {.table = QStringLiteral("tbgPessoaJuridica"),
                                                   .column = QStringLiteral("nmRazaoSocial"),
                                                   .text = texto,
                                                   .alias = QStringLiteral("J")});
        exq::db::Query q(
            db(), QStringLiteral("SELECT J.idPessoa FROM tbgPessoaJuridica J WHERE %1 ORDER BY J.idPessoa").arg(c.sql),
            c.params);
        QList<int> ids;
        while (q.next())
            ids << q.value("idPessoa").toInt();
        return ids;
    };
    // The text runs across a word boundary and stops inside a word: "avila serv" is part of "avila
    // servicos postumos ltda".
    EXPECT_EQ(busca(QStringLiteral("AVILA SERV")), QList<int>{avila});
    EXPECT_EQ(busca(QStringLiteral("póstumos")), QList<int>{avila});
    EXPECT_EQ(busca(QStringLiteral("0%")), QList<int>{outra});
    // "ço" folds to "co", found in "servicos" and in "comercio". Text this short must still give
    // complete results, although a trigram index has no three letters to look up.
    EXPECT_EQ(busca(QStringLiteral("ço")), (QList<int>{avila, outra})) << "shorter than a trigram";
    EXPECT_TRUE(busca(QStringLiteral("'; DELETE FROM tbgPessoaJuridica; --")).isEmpty());

    db().exec(QStringLiteral("UPDATE tbgPessoaJuridica SET nmRazaoSocial = 'Nova Época SA' WHERE idPessoa = :id"),
              {{":id", avila}});
    // Both directions are needed: the old name must no longer match and the new one must. An index
    // entry left behind would show in the first check, a missing one in the second.
    EXPECT_TRUE(busca(QStringLiteral("avila")).isEmpty());
    EXPECT_EQ(busca(QStringLiteral("nova epoca")), QList<int>{avila});
    EXPECT_EQ(valor(QStringLiteral("SELECT nmRazaoSocialDobrada FROM tbgPessoaJuridica WHERE idPessoa = :id"),
                    {{":id", avila}})
                  .toString(),
              QStringLiteral("nova epoca sa"));
}

// The company row's copy of its person's trade name, which orders the legal persons' list, follows
// every write that changes the name or the kind of person, and is Null while the person is not a
// legal person.
TEST_P(PessoasSchema, CompanyKeepsItsPersonsTradeNameWhileItIsALegalPerson)
{
    // The three persons have separate parts: flores goes through the changes of name and kind,
    // natural gets a company row while still a natural person, and outra is left alone as a
    // control.
    const int flores = pessoaJuridica(QStringLiteral("Flores"), QStringLiteral("Flores Comércio Ltda"));
    const int natural = pessoaFisica(QStringLiteral("Natural com Empresa"));
    const int outra = pessoaJuridica(QStringLiteral("Outra"), QStringLiteral("Outra SA"));
    auto fantasia = [this](int id) {
        return valor(QStringLiteral("SELECT nmFantasia FROM tbgPessoaJuridica WHERE idPessoa = :id"), {{":id", id}});
    };
    // The steps run in order on the same rows, each starting from what the one before left, so
    // they cannot be reordered. The rename made while flores is a natural person shows up only two
    // steps later as "Flores Outra Vez", once the person is legal again.
    const struct {
        const char* caso;
        const char* sql;
        int pessoa;
        const char* esperado; // nullptr: Null
    } passos[] = {
        {"recorded through the procedure", "SELECT 1", flores, "Flores"},
        {"renamed", "UPDATE tbgPessoa SET nmPessoa = 'Flores do Campo' WHERE idPessoa = :id", flores,
         "Flores do Campo"},
        {"saved with the same name", "UPDATE tbgPessoa SET nmPessoa = nmPessoa, cdTelefones = '1' WHERE idPessoa = :id",
         flores, "Flores do Campo"},
        {"turned natural", "UPDATE tbgPessoa SET flPessoaFisica = 1 WHERE idPessoa = :id", flores, nullptr},
        {"renamed while natural", "UPDATE tbgPessoa SET nmPessoa = 'Flores Outra Vez' WHERE idPessoa = :id", flores,
         nullptr},
        {"a legal person again", "UPDATE tbgPessoa SET flPessoaFisica = 0 WHERE idPessoa = :id", flores,
         "Flores Outra Vez"},
        {"a company row written for a natural person",
         "INSERT INTO tbgPessoaJuridica (idPessoa, nmRazaoSocial) VALUES (:id, 'Natural SA')", natural, nullptr},
        {"that person turned legal", "UPDATE tbgPessoa SET flPessoaFisica = 0 WHERE idPessoa = :id", natural,
         "Natural com Empresa"},
        {"another company's name untouched", "SELECT 1", outra, "Outra"},
    };
    for (const auto& passo : passos) {
        SCOPED_TRACE(passo.caso);
        // A step whose SQL has no :id only looks at the present state. It is not run, as there
        // would be no placeholder to bind the key to.
        if (QString::fromLatin1(passo.sql).contains(QLatin1String(":id")))
            db().exec(QString::fromLatin1(passo.sql), {{":id", passo.pessoa}});
        const QVariant atual = fantasia(passo.pessoa);
        // Null needs its own check: toString() on a Null gives an empty string, which could not be
        // told from a trade name stored as empty text.
        if (passo.esperado)
            EXPECT_EQ(atual.toString(), QString::fromLatin1(passo.esperado));
        else
            EXPECT_TRUE(exq::db::isNull(atual)) << atual.toString().toStdString();
    }
}

// One call that must answer -1. The person is given as a small code because the keys are known
// only once the test has recorded its persons.
struct Recusa {
    const char* caso;
    const char* procedimento;
    // The person given: 0 none, -1 unknown, 1 a natural person, 2 a company, 3 a doctor or
    // executor already, 4 a natural person with last wishes.
    int pessoa;
};

TEST_P(PessoasSchema, ProceduresRefuseWhatTheyCannotKeep)
{
    const int fisica = pessoaFisica(QStringLiteral("Pedro Médico"));
    const int empresa = pessoaJuridica(QStringLiteral("Empresa"), QStringLiteral("Empresa SA"));
    // ASSERT, because the "twice" cases and the refused delete mean nothing unless this person
    // really is a doctor and an executor already.
    ASSERT_EQ(executa(QStringLiteral("SPIfunMedico"), {{"@idPessoa", fisica}, {"@cdCRM", "1"}}), 1);
    ASSERT_EQ(executa(QStringLiteral("SPIfunExecutante"), {{"@idPessoa", fisica}, {"@dsSetor", "A"}}), 1);
    // This person has last wishes but no doctor's row and no company row, so it also serves for
    // the change of a doctor not recorded and for the delete as a company.
    const int comDesejo = pessoaFisica(QStringLiteral("Com Desejo"));
    ASSERT_EQ(executa(QStringLiteral("SPItbgUltimoDesejo"), {{"@idPessoa", comDesejo}}), 1);

    const Recusa casos[] = {
        {"doctor without a person", "SPIfunMedico", 0},
        {"doctor of an unknown person", "SPIfunMedico", -1},
        {"doctor of a company", "SPIfunMedico", 2},
        {"doctor twice", "SPIfunMedico", 3},
        {"executor without a person", "SPIfunExecutante", 0},
        {"executor of a company", "SPIfunExecutante", 2},
        {"executor twice", "SPIfunExecutante", 3},
        {"change of a doctor not recorded", "SPUfunMedico", 4},
        {"last wishes of an unknown person", "SPItbgUltimoDesejo", -1},
        {"last wishes twice", "SPItbgUltimoDesejo", 4},
        {"change of last wishes never recorded", "SPUtbgUltimoDesejo", 1},
        {"delete of a natural person who is a doctor", "SPNDtbgPessoaFisica", 3},
        {"delete of a company as a natural person", "SPNDtbgPessoaFisica", 2},
        {"delete of a natural person as a company", "SPNDtbgPessoaJuridica", 4},
        {"change of a company as a natural person", "SPNUtbgPessoaFisica4", 2},
    };
    // Recorded for code 1 alone: a person with no role and no last wishes, so that changing last
    // wishes has nothing to change.
    const int semFuncao = pessoaFisica(QStringLiteral("Sem Função"));
    for (const Recusa& c : casos) {
        SCOPED_TRACE(c.caso);
        // Turns the code into a key. A new database has nobody under 0 or 999999. Whatever is not
        // listed falls through to comDesejo, so a new code needs a branch of its own here.
        const int id = c.pessoa == 0    ? 0
                       : c.pessoa == -1 ? 999999
                       : c.pessoa == 1  ? semFuncao
                       : c.pessoa == 2  ? empresa
                       : c.pessoa == 3  ? fisica
                                        : comDesejo;
        // One parameter list serves all the cases. Name, gender and CRM are filled in, which
        // leaves the person as the reason for the refusal, and the CRM "9" differs from the stored
        // "1", so a write that slipped through would show below.
        EXPECT_EQ(executa(QString::fromLatin1(c.procedimento),
                          {{"@idPessoa", id}, {"@nmPessoa", "X"}, {"@idGenero", 1}, {"@cdCRM", "9"}}),
                  -1);
    }
    // The refused calls offered "9"; the doctor must still have the "1" recorded at the start.
    EXPECT_EQ(valor(QStringLiteral("SELECT cdCRM FROM FunMedico WHERE idPessoa = :id"), {{":id", fisica}}).toString(),
              QStringLiteral("1"));
    // Just the doctor recorded at the start: the refused inserts left no row behind, not even for
    // the company or the unknown person.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FunMedico")), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM tbgPessoa WHERE idPessoa IN (:a, :b)"),
                    {{":a", fisica}, {":b", empresa}}),
              2);
}

TEST_P(PessoasSchema, PersonsRefusedWhenTheirDataCannotBeKept)
{
    // Every case spoils one thing in a call that is otherwise acceptable. The CPF has the digits
    // of a valid number, 52998224725, so its punctuation is what gets it refused.
    const struct {
        const char* caso;
        Parametros params;
    } casos[] = {
        {"blank name", {{"@nmPessoa", "   "}, {"@idGenero", 1}}},
        {"no gender", {{"@nmPessoa", "Ana"}}},
        {"unknown gender", {{"@nmPessoa", "Ana"}, {"@idGenero", 7}}},
        {"CPF with punctuation", {{"@nmPessoa", "Ana"}, {"@idGenero", 1}, {"@cdCPF", "529.982.247-25"}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(executa(QStringLiteral("SPNItbgPessoaFisica4"), c.params), -1);
    }
    // A refusal must not leave half a person, a row in the general table without its
    // natural-person row. The pattern covers the three cases that use the name Ana.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM tbgPessoa WHERE nmPessoa LIKE 'Ana%'")), 0);
    EXPECT_EQ(executa(QStringLiteral("SPNItbgPessoaJuridica"), {{"@nmPessoa", " "}}), -1);
}

// Every write of a natural person's row moves its version by one, whoever writes and whatever
// column; a statement that sets the version itself keeps what it set; a write rolled back leaves
// it; a database from before the version gets it at 0 for every row, and moving from then on.
TEST_P(PessoasSchema, EveryWriteOfANaturalPersonMovesItsVersion)
{
    const int ana = pessoaFisica(QStringLiteral("Ana")), bia = pessoaFisica(QStringLiteral("Bia"));
    // Reads the stored version anew at each call, so that it sees what the triggers did and not a
    // value kept by the test.
    const auto versao = [this](int pessoa) {
        return conta(QStringLiteral("SELECT nnVersao FROM tbgPessoaFisica WHERE idPessoa = :p"), {{":p", pessoa}});
    };
    // Writes with plain SQL, past the registry's procedures, to show that the counting belongs to
    // the table and not to one caller.
    const auto escreve = [this](const char* sql, const exq::db::SqlParams& params) {
        db().exec(QString::fromLatin1(sql), params);
    };
    // Recording a person is not counted: the row starts at 0 and its first update brings it to 1.
    EXPECT_EQ(versao(ana), 0);
    escreve("UPDATE tbgPessoaFisica SET nnPeso = 70.5 WHERE idPessoa = :p", {{":p", ana}});
    EXPECT_EQ(versao(ana), 1);
    // Bia's row was not part of the update, so her version stays where it was.
    EXPECT_EQ(versao(bia), 0);
    // The same value written again is a write too; two rows at once move each.
    escreve("UPDATE tbgPessoaFisica SET nnPeso = 70.5 WHERE idPessoa = :p", {{":p", ana}});
    escreve("UPDATE tbgPessoaFisica SET idReligiao = NULL WHERE idPessoa IN (:a, :b)", {{":a", ana}, {":b", bia}});
    // Ana has had three updates: the first weight, the same weight again and the change of
    // religion. Bia took part in the last one alone, hence 1.
    EXPECT_EQ(versao(ana), 3);
    EXPECT_EQ(versao(bia), 1);
    // The registry's own save moves it as well.
    EXPECT_EQ(executa(QStringLiteral("SPNUtbgPessoaFisica4"),
                      {{"@idPessoa", bia}, {"@nmPessoa", "Bia"}, {"@idGenero", 2}, {"@nmUsuarioConectado", "maria"}}),
              1);
    // From 1 to 2: the save as a whole counts as one step, and a reader that compares versions
    // sees a single change.
    EXPECT_EQ(versao(bia), 2);
    // The statement sets the version and another column together. The result must be 40, not 41:
    // the trigger steps aside when the version itself was changed.
    escreve("UPDATE tbgPessoaFisica SET nnVersao = 40, nnAltura = 1.8 WHERE idPessoa = :p", {{":p", bia}});
    EXPECT_EQ(versao(bia), 40);
    {
        // The transaction is not committed, so leaving the block rolls it back. Inside, the same
        // connection already sees 41; afterwards the version is 40 again together with the rest of
        // the row.
        exq::db::Transaction tx(db());
        escreve("UPDATE tbgPessoaFisica SET nnAltura = 1.7 WHERE idPessoa = :p", {{":p", bia}});
        EXPECT_EQ(versao(bia), 41);
    }
    EXPECT_EQ(versao(bia), 40);

    // A database from before the version.
    const bool pg = engine() == exq::db::Engine::Postgres;
    // Takes the table back to its earlier shape. The trigger goes first because it uses the
    // column. PostgreSQL keeps the trigger's code in a separate function, which can be dropped
    // once the trigger is gone; SQLite has no such function.
    db().execScript(pg ? QStringLiteral("DROP TRIGGER trTbgPessoaFisica_versao ON tbgPessoaFisica;"
                                        "DROP FUNCTION fnVersao_tbgPessoaFisica();"
                                        "ALTER TABLE tbgPessoaFisica DROP COLUMN nnVersao")
                       : QStringLiteral("DROP TRIGGER trTbgPessoaFisica_versao;"
                                        "ALTER TABLE tbgPessoaFisica DROP COLUMN nnVersao"));
    // upgradeSchema skips what is recorded as done, so the record has to go for this step to run
    // again.
    db().exec(QStringLiteral("DELETE FROM exqMigracao WHERE idMigracao = '20261217_1100_core_pessoa_fisica_versao'"));
    exq::db::upgradeSchema(db());
    // The old counts, 3 and 40, went with the column. Zero for both shows that rows already
    // present get the starting value.
    EXPECT_EQ(versao(ana), 0);
    EXPECT_EQ(versao(bia), 0);
    // Shows that the upgrade brought back the trigger as well as the column, and that it still
    // moves one row at a time.
    escreve("UPDATE tbgPessoaFisica SET nnPeso = 60 WHERE idPessoa = :p", {{":p", bia}});
    EXPECT_EQ(versao(bia), 1);
    EXPECT_EQ(versao(ana), 0);
}

TEST_P(PessoasSchema, DeletingAPersonTakesItsLastWishesAndKeepsPersonsInUse)
{
    const int ana = pessoaFisica(QStringLiteral("Ana"));
    // ASSERT, because the delete below shows nothing about last wishes unless there is a row to
    // take along.
    ASSERT_EQ(executa(QStringLiteral("SPItbgUltimoDesejo"), {{"@idPessoa", ana}, {"@dsMusica", "Ave Maria"}}), 1);
    // Last wishes do not hold a person back: the procedure answers 1 and removes them with the
    // person, unlike a doctor's row, which makes it refuse.
    EXPECT_EQ(executa(QStringLiteral("SPNDtbgPessoaFisica"), {{"@idPessoa", ana}}), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM tbgUltimoDesejo WHERE idPessoa = :id"), {{":id", ana}}), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM vwPessoa WHERE idPessoa = :id"), {{":id", ana}}), 0);

    // The signed-in administrator is a person too.
    EXPECT_EQ(executa(QStringLiteral("SPNDtbgPessoaFisica"), {{"@idPessoa", Local->idUsuario}}), -1);
    // The same path for a company, which has its own procedure and its own table to clear.
    const int empresa = pessoaJuridica(QStringLiteral("Empresa"), QStringLiteral("Empresa SA"));
    EXPECT_EQ(executa(QStringLiteral("SPNDtbgPessoaJuridica"), {{"@idPessoa", empresa}}), 1);
    // The whole table can be counted because this was the one company recorded in a new database.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM tbgPessoaJuridica")), 0);
}

TEST_P(PessoasSchema, LastWishesRegisteredAtTheServersTimeAndUpdatedWhole)
{
    const QDateTime agora(QDate(2026, 5, 10), QTime(14, 30, 0));
    // Fixes the time the database takes as now, so the registration time can be compared for
    // equality and not within a tolerance.
    db().pinClock(agora);
    const int ana = pessoaFisica(QStringLiteral("Ana"));
    // The date is passed, but as Null. The row must then carry the pinned time, 14:30 on 10 May
    // 2026, and not a Null.
    ASSERT_EQ(executa(QStringLiteral("SPItbgUltimoDesejo"), {{"@idPessoa", ana}, {"@dtRegistro", QVariant()}}), 1);
    EXPECT_EQ(exq::db::asDateTime(
                  valor(QStringLiteral("SELECT dtRegistro FROM tbgUltimoDesejo WHERE idPessoa = :id"), {{":id", ana}})),
              agora);
    // The order screen records the notice through the update.
    const QDateTime aviso(QDate(2026, 6, 1), QTime(9, 0, 0));
    ASSERT_EQ(executa(QStringLiteral("SPUtbgUltimoDesejo"), {{"@idPessoa", ana},
                                                             {"@dtRegistro", agora},
                                                             {"@dtAviso", aviso},
                                                             {"@nmPessoaAvisada", "José"},
                                                             {"@dsRoupa", "Terno"}}),
              1);
    // Reads the row back from the table, since the return code 1 alone does not show which columns
    // were written.
    exq::db::Query q(db(), QStringLiteral("SELECT * FROM tbgUltimoDesejo WHERE idPessoa = :id"), {{":id", ana}});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(exq::db::asDateTime(q.value("dtAviso")), aviso);
    EXPECT_EQ(q.text("nmPessoaAvisada"), QStringLiteral("José"));
    EXPECT_EQ(q.text("dsRoupa"), QStringLiteral("Terno"));
    db().unpinClock();
}

// A TEST_P does not run by itself; this line supplies the engines to run the suite on.
EXQ_INSTANTIATE_DB_TEST(PessoasSchema);

} // namespace
