// The registries' rows an order or a person names are not deleted while they name them, on
// both engines: cities, states, streets, cemeteries and the lists an order chooses from. The
// delete answers Retorno -1 and keeps the row; a row nothing names is deleted.
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "tests/support/DbFixture.h"

#include <gtest/gtest.h>

namespace {

// Builds a small set of rows that name one another, runs the delete procedures on them and checks
// both the answer and the table. The insert helpers return the new key, exclui runs a procedure
// and returns its Retorno, and existe looks for the row afterwards. Rows in use are tried first;
// then the references are cleared and the same keys are deleted, which shows that the reference
// was the obstacle. Two further tests cover a kind of service with its bands and the view of
// running careers.
class ReferenciasOS : public exq::test::DbTest {
protected:
    // The statements passed here end in RETURNING, so the single value read back is the new row's
    // key.
    int insere(const QString& sql, const exq::db::SqlParams& params = {}) { return db().scalar(sql, params).toInt(); }
    // The one parameter :s fills both the abbreviation and the name, so the two are equal in these
    // rows.
    int estado(const char* sigla)
    {
        return insere(QStringLiteral("INSERT INTO tbgEstado (sgEstado, nmEstado, idRegiao) VALUES (:s, :s, 4) "
                                     "RETURNING idEstado"),
                      {{":s", QString::fromLatin1(sigla)}});
    }
    int cidade(const char* nome, int idEstado)
    {
        return insere(QStringLiteral("INSERT INTO tbgCidade (nmCidade, idEstado) VALUES (:n, :e) RETURNING idCidade"),
                      {{":n", QString::fromLatin1(nome)}, {":e", idEstado}});
    }
    int rua(const char* nome)
    {
        return insere(QStringLiteral("INSERT INTO tbgLogradouro (nmLogradouro) VALUES (:n) RETURNING idLogradouro"),
                      {{":n", QString::fromLatin1(nome)}});
    }
    int cemiterio(const char* nome)
    {
        return insere(QStringLiteral("INSERT INTO FunCemiterio (nmCemiterio) VALUES (:n) RETURNING idCemiterio"),
                      {{":n", QString::fromLatin1(nome)}});
    }
    int tipoOS(const char* nome)
    {
        return insere(QStringLiteral("INSERT INTO funTipoOS (nmTipoOS) VALUES (:n) RETURNING idTipoOS"),
                      {{":n", QString::fromLatin1(nome)}});
    }
    // The parameter's name is the key column's name with "@" in front, which lets one helper serve
    // every table. Retorno has to be read after ExecProc, because it is the run that produces it.
    int exclui(const QString& procedimento, const QString& chave, int id)
    {
        exq::db::StoredProc sp(db(), procedimento);
        sp.setParam(QLatin1Char('@') + chave, id);
        sp.ExecProc();
        return sp.Retorno();
    }
    // Table and column names cannot be bound as parameters, so they are put into the text, while
    // the id is bound. The key picks out at most one row, hence the comparison with 1.
    bool existe(const QString& tabela, const QString& chave, int id)
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :id").arg(tabela, chave), {{":id", id}})
                   .toInt() == 1;
    }
};

TEST_P(ReferenciasOS, ARowAnOrderOrAPersonNamesIsNotDeleted)
{
    // The three cities below belong to this state, so a refused delete would not tell which
    // reference stopped it. No case deletes it.
    const int sp = estado("SP");
    const int mg = estado("MG"); // no city: only the order's body state names it
    const int nascimento = cidade("Campinas", sp);
    const int corpo = cidade("Jundiaí", sp);
    const int livre = cidade("Sumaré", sp);
    const int solicitante = rua("Rua A");
    const int velorio2 = rua("Rua B");
    const int ruaLivre = rua("Rua C");
    const int sepultura = cemiterio("Saudade");
    const int cemiterioLivre = cemiterio("Paz");
    const int tipo = tipoOS("Particular");
    const int tipoLivre = tipoOS("Outro");

    // The person takes two rows: the general one gives the key, and the one for natural persons
    // carries the birth city.
    const int pessoa = insere(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES ('Ana', 1) "
                                             "RETURNING idPessoa"));
    db().exec(QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa, idCidadeNascimento) VALUES (:p, :c)"),
              {{":p", pessoa}, {":c", nascimento}});
    // Each column names a different row, so each refusal below rests on one reference alone. The
    // body's city lies in SP while its state is MG, which leaves the order as the only row that
    // names MG.
    const int ordem =
        insere(QStringLiteral("INSERT INTO funOS (cdOS, idCidadeCorpo, idEstadoCorpo, idLogradouroSolicitante, "
                              "idLogradouroVelorio2, idCemiterio, idTipoOS) VALUES (1, :corpo, :mg, :sol, :vel, :cem, "
                              ":tipo) RETURNING idOS"),
               {{":corpo", corpo},
                {":mg", mg},
                {":sol", solicitante},
                {":vel", velorio2},
                {":cem", sepultura},
                {":tipo", tipo}});

    struct Caso {
        const char* nome;
        const char* procedimento;
        const char* tabela;
        const char* chave;
        int id;
        // -1 when the row must stay, 1 when it must go; the expected presence of the row is
        // derived from it.
        int retorno;
    };
    // Next to the refusals, a free row of the same table shows that the procedure does delete. The
    // state has no free row here: its successful delete comes after the references are cleared.
    const Caso casos[] = {
        {"a person's birth city", "SPDtbgCidade", "tbgCidade", "idCidade", nascimento, -1},
        {"the city of an order's body", "SPDtbgCidade", "tbgCidade", "idCidade", corpo, -1},
        {"the state of an order's body", "SPDtbgEstado", "tbgEstado", "idEstado", mg, -1},
        {"the applicant's street", "SPDtbgLogradouro2", "tbgLogradouro", "idLogradouro", solicitante, -1},
        {"the second wake's street", "SPDtbgLogradouro2", "tbgLogradouro", "idLogradouro", velorio2, -1},
        {"an order's cemetery", "SPDfunCemiterio", "FunCemiterio", "idCemiterio", sepultura, -1},
        {"an order's type", "SPDfunTipoOS", "funTipoOS", "idTipoOS", tipo, -1},
        {"a city nothing names", "SPDtbgCidade", "tbgCidade", "idCidade", livre, 1},
        {"a street nothing names", "SPDtbgLogradouro2", "tbgLogradouro", "idLogradouro", ruaLivre, 1},
        {"a cemetery nothing names", "SPDfunCemiterio", "FunCemiterio", "idCemiterio", cemiterioLivre, 1},
        {"a type nothing names", "SPDfunTipoOS", "funTipoOS", "idTipoOS", tipoLivre, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString tabela = QString::fromLatin1(c.tabela);
        const QString chave = QString::fromLatin1(c.chave);
        EXPECT_EQ(exclui(QString::fromLatin1(c.procedimento), chave, c.id), c.retorno);
        // Looks in the table itself, so a procedure that answered -1 after deleting, or 1 without
        // deleting, would fail here.
        EXPECT_EQ(existe(tabela, chave, c.id), c.retorno == -1);
    }

    // Once the order and the person name other rows, the ones they left go.
    db().exec(QStringLiteral("UPDATE funOS SET idCidadeCorpo = NULL, idEstadoCorpo = NULL, idCemiterio = NULL, "
                             "idLogradouroVelorio2 = NULL WHERE idOS = :id"),
              {{":id", ordem}});
    // The references are set to NULL and the person and the order stay, so the deletes below
    // succeed because nothing names the rows and not because their owners are gone.
    db().exec(QStringLiteral("UPDATE tbgPessoaFisica SET idCidadeNascimento = NULL WHERE idPessoa = :id"),
              {{":id", pessoa}});
    // The same key answered -1 in the table of cases above, as did the four that follow.
    EXPECT_EQ(exclui(QStringLiteral("SPDtbgCidade"), QStringLiteral("idCidade"), nascimento), 1);
    EXPECT_EQ(exclui(QStringLiteral("SPDtbgCidade"), QStringLiteral("idCidade"), corpo), 1);
    EXPECT_EQ(exclui(QStringLiteral("SPDtbgEstado"), QStringLiteral("idEstado"), mg), 1);
    EXPECT_EQ(exclui(QStringLiteral("SPDfunCemiterio"), QStringLiteral("idCemiterio"), sepultura), 1);
    EXPECT_EQ(exclui(QStringLiteral("SPDtbgLogradouro2"), QStringLiteral("idLogradouro"), velorio2), 1);
    // The applicant's street is still the order's.
    EXPECT_EQ(exclui(QStringLiteral("SPDtbgLogradouro2"), QStringLiteral("idLogradouro"), solicitante), -1);
}

// A kind of performed service stays while an order's service names it; a kind nothing names
// goes with its bands.
TEST_P(ReferenciasOS, AKindOfServiceAnOrderPerformedIsNotDeleted)
{
    const int usado = insere(QStringLiteral("INSERT INTO funServicoPrestado (nmServicoPrestado) VALUES ('TRASLADO') "
                                            "RETURNING idServicoPrestado"));
    const int livre = insere(QStringLiteral("INSERT INTO funServicoPrestado (nmServicoPrestado) VALUES ('CORTEJO') "
                                            "RETURNING idServicoPrestado"));
    // Both kinds get one band, so the counts further down start from 1 for each of them.
    db().exec(
        QStringLiteral("INSERT INTO funComissaoServicoPrestado (idServicoPrestado, qtDe, qtAte) VALUES (:a, 0, 10), "
                       "(:b, 0, 10)"),
        {{":a", usado}, {":b", livre}});
    const int ordem = insere(QStringLiteral("INSERT INTO funOS (cdOS) VALUES (7) RETURNING idOS"));
    // This row is the only difference between the two kinds: it puts the first one in use.
    db().exec(QStringLiteral("INSERT INTO funServicoPrestadoOS (idServicoPrestado, idOS) VALUES (:s, :o)"),
              {{":s", usado}, {":o", ordem}});

    const QString tabela = QStringLiteral("funServicoPrestado");
    const QString chave = QStringLiteral("idServicoPrestado");
    EXPECT_EQ(exclui(QStringLiteral("SPDfunServicoPrestado"), chave, usado), -1);
    EXPECT_TRUE(existe(tabela, chave, usado));
    // A refusal must leave the bands too. Were they removed before the order's service was
    // noticed, the kind would survive with a count of 0.
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM funComissaoServicoPrestado WHERE idServicoPrestado = :s"),
                    {{":s", usado}})
            .toInt(),
        1);
    EXPECT_EQ(exclui(QStringLiteral("SPDfunServicoPrestado"), chave, livre), 1);
    EXPECT_FALSE(existe(tabela, chave, livre));
    // The band inserted above went with its kind, so the count falls from 1 to 0.
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM funComissaoServicoPrestado WHERE idServicoPrestado = :s"),
                    {{":s", livre}})
            .toInt(),
        0);
}

// The running careers: an ended career leaves the list; the pay flags come with each.
TEST_P(ReferenciasOS, TheActiveCareersAreThoseWithoutAnEnd)
{
    const int ana = insere(QStringLiteral("INSERT INTO dbFolha.folFuncionario (nmFuncionario) VALUES ('ANA') "
                                          "RETURNING idFuncionario"));
    // Two careers of one employee, the first ended and the second open. Their flags are opposite,
    // 0 and 0 against 1 and 1, so the values read below also tell which row they came from.
    db().exec(QStringLiteral("INSERT INTO dbFolha.folCarreira (idCarreira, idFuncionario, dtFim, flPorHora, "
                             "flTercoSalarioBase) VALUES (1, :f, '2026-01-31', 0, 0), (2, :f, NULL, 1, 1)"),
              {{":f", ana}});
    exq::db::Query q(
        db(), QStringLiteral("SELECT idCarreira, idFuncionario, nmFuncionario, dtFim, flPorHora, flTercoSalarioBase "
                             "FROM dbFolha.vwCarreiraAtiva ORDER BY idCarreira"));
    ASSERT_TRUE(q.next());
    // With the rows ordered by idCarreira, the ended career 1 would come first if the view still
    // listed it.
    EXPECT_EQ(q.value("idCarreira").toInt(), 2);
    EXPECT_EQ(q.value("idFuncionario").toInt(), ana);
    EXPECT_EQ(q.value("nmFuncionario").toString(), QStringLiteral("ANA"));
    EXPECT_TRUE(q.value("dtFim").isNull());
    EXPECT_EQ(q.value("flPorHora").toInt(), 1);
    EXPECT_EQ(q.value("flTercoSalarioBase").toInt(), 1);
    // The open career is the only row, so the view neither keeps the ended one nor repeats the
    // employee.
    EXPECT_FALSE(q.next());
}

// TEST_P only defines the tests; without this instantiation none of them would run.
EXQ_INSTANTIATE_DB_TEST(ReferenciasOS);

} // namespace
