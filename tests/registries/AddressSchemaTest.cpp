// The address tree's tables, view and procedures on both engines: the fixed regions a new
// database starts with, what each level's procedures store and refuse, and the street view.
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "registries/Public.h"
#include "tests/support/DbFixture.h"

#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

using exq::db::StoredProc;

// Exercises the stored procedures, seeded rows and street view of the address tree through plain
// calls and SQL reads, with no screen involved. The helpers build the tree from the top down, each
// level taking the key its parent's helper returned: region, state, city, then neighbourhood or
// district, then street. States, cities, districts and neighbourhoods go in through roda, which
// runs one procedure and hands back its Retorno, 1 when done and -1 when refused; streets go in by
// direct INSERT. The tests count on the rows a new database starts with, such as region 4 being
// Sudeste, so changing that seed changes what they expect.
class AddressSchema : public exq::test::DbTest {
protected:
    // Runs a procedure with the parameters given; answers Retorno.
    int roda(const QString& nome, std::initializer_list<QPair<QString, QVariant>> params, QVariant* chave = nullptr,
             const QString& nomeChave = {})
    {
        StoredProc sp(db(), nome);
        for (const auto& [parametro, valor] : params)
            sp.setParam(parametro, valor);
        sp.ExecProc();
        // The key comes back through an output named without the @ that the input parameters
        // carry: @idEstado goes in, idEstado comes out. Calls that just want the return code leave
        // chave null.
        if (chave)
            *chave = sp.output(nomeChave);
        return sp.Retorno();
    }
    // Adds a state even when the seed already has one with the same sigla, so São Paulo ends up
    // there twice. Tests must use the key returned here, since a lookup by sigla could find the
    // seeded row instead.
    int estado(const QString& nome, const QString& sigla, int idRegiao = 4)
    {
        QVariant chave;
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and
        // cannot be used in a function that returns int. After a refusal the test goes on with
        // whatever key came back.
        EXPECT_EQ(roda(QStringLiteral("SPItbgEstado2"),
                       {{"@idEstado", 0},
                        {"@nmEstado", nome},
                        {"@sgEstado", sigla},
                        {"@flHomologado", true},
                        {"@idRegiao", idRegiao}},
                       &chave, QStringLiteral("idEstado")),
                  1);
        return chave.toInt();
    }
    // Serves the three levels whose procedures take the same four values: key, name, parent and
    // flag. The column names double as parameter names once @ is put in front, and chaveNome
    // without it reads the new key. A state also needs its sigla, so it has a helper of its own.
    int filho(const QString& procedimento, const QString& chaveNome, const QString& colunaNome, const QString& nome,
              const QString& colunaPai, int pai, const QVariant& homologado = false)
    {
        QVariant chave;
        EXPECT_EQ(roda(procedimento,
                       {{QLatin1Char('@') + chaveNome, 0},
                        {QLatin1Char('@') + colunaNome, nome},
                        {QLatin1Char('@') + colunaPai, pai},
                        {"@flHomologado", homologado}},
                       &chave, chaveNome),
                  1);
        return chave.toInt();
    }
    int cidade(const QString& nome, int idEstado)
    {
        return filho(QStringLiteral("SPItbgCidade2"), QStringLiteral("idCidade"), QStringLiteral("nmCidade"), nome,
                     QStringLiteral("idEstado"), idEstado);
    }
    int bairro(const QString& nome, int idCidade)
    {
        return filho(QStringLiteral("SPItbgBairro"), QStringLiteral("idBairro"), QStringLiteral("nmBairro"), nome,
                     QStringLiteral("idCidade"), idCidade);
    }
    int distrito(const QString& nome, int idCidade)
    {
        return filho(QStringLiteral("SPItbgDistrito"), QStringLiteral("idDistrito"), QStringLiteral("nmDistrito"), nome,
                     QStringLiteral("idCidade"), idCidade);
    }
    // The parents are QVariant so that an empty one can be stored as NULL, which the street view
    // test needs for streets without neighbourhood or district.
    int logradouro(const QString& nome, const QVariant& idBairro, const QVariant& idDistrito, const QString& cep = {})
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO tbgLogradouro (nmLogradouro, cdCEP, idBairro, idDistrito) "
                                   "VALUES (:nm, :cep, :b, :d) RETURNING idLogradouro"),
                    {{":nm", nome}, {":cep", cep}, {":b", idBairro}, {":d", idDistrito}})
            .toInt();
    }
    // A table name cannot be bound as a parameter, so it is joined into the SQL; callers pass
    // names made from literals. The count includes seeded rows.
    int conta(const QString& tabela) { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).toInt(); }
};

TEST_P(AddressSchema, NewDatabaseStartsWithTheFiveFixedRegions)
{
    // Ordering by key makes the list comparison check the order of the regions as well as their
    // names, and an extra or absent region fails it too.
    exq::db::Query q(db(), QStringLiteral("SELECT nmRegiao, flSistema FROM tbgRegiao ORDER BY idRegiao"));
    QStringList nomes;
    while (q.next()) {
        nomes << q.text("nmRegiao");
        EXPECT_TRUE(q.flag("flSistema")) << q.text("nmRegiao").toStdString();
    }
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("Norte"), QStringLiteral("Nordeste"), QStringLiteral("Centro-Oeste"),
                                  QStringLiteral("Sudeste"), QStringLiteral("Sul")}));
}

// A new database has what the first order and the first address need: Brazil's states in
// their regions, the order statuses and the order types the order's rules name by key.
TEST_P(AddressSchema, NewDatabaseStartsWithTheStatesOrderStatusesAndOrderTypes)
{
    EXPECT_EQ(conta(QStringLiteral("tbgEstado")), 27);
    // Read together with the count above: there are 27 rows, so one repeated sigla, one unapproved
    // state or one state without an existing region would bring this number down to 26.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(DISTINCT sgEstado) FROM tbgEstado E "
                                         "JOIN tbgRegiao R ON R.idRegiao = E.idRegiao WHERE E.flHomologado = 1"))
                  .toInt(),
              27);
    // One sample state for each of the five regions, enough to notice regions that were swapped in
    // the seed.
    const std::pair<const char*, const char*> regioes[] = {
        {"SP", "Sudeste"}, {"AC", "Norte"}, {"DF", "Centro-Oeste"}, {"RS", "Sul"}, {"BA", "Nordeste"}};
    for (const auto& [sigla, regiao] : regioes)
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT R.nmRegiao FROM tbgEstado E JOIN tbgRegiao R ON R.idRegiao = "
                                             "E.idRegiao WHERE E.sgEstado = :sg"),
                              {{":sg", QString::fromLatin1(sigla)}})
                      .toString(),
                  QString::fromUtf8(regiao))
            << sigla;
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT nmEstado FROM tbgEstado WHERE sgEstado = 'SP'")).toString(),
              QStringLiteral("São Paulo"));

    // Key and name are joined into one text, such as "1 ABERTA", so a status that keeps its name
    // but moves to another key fails.
    QStringList status;
    exq::db::Query q(db(), QStringLiteral("SELECT idStatusOS, nmStatusOS FROM FunStatusOS ORDER BY idStatusOS"));
    while (q.next())
        status << QStringLiteral("%1 %2").arg(q.integer("idStatusOS")).arg(q.text("nmStatusOS"));
    EXPECT_EQ(status,
              (QStringList{QStringLiteral("1 ABERTA"), QStringLiteral("2 EXECUTADA"), QStringLiteral("3 CONCLUÍDA")}));
    QList<int> tipos;
    exq::db::Query t(db(), QStringLiteral("SELECT idTipoOS FROM funTipoOS WHERE flDesativado = 0 ORDER BY idTipoOS"));
    while (t.next())
        tipos << t.integer("idTipoOS");
    // The gaps are part of the expectation: the keys must be exactly these, not merely five types
    // in some order.
    EXPECT_EQ(tipos, (QList<int>{5, 6, 7, 10, 12}));
    // Rows added later get keys after the seeded ones.
    EXPECT_GT(
        db().scalar(QStringLiteral("INSERT INTO funTipoOS (nmTipoOS) VALUES ('NOVO') RETURNING idTipoOS")).toInt(), 12);
    EXPECT_GT(db().scalar(QStringLiteral("INSERT INTO FunStatusOS (nmStatusOS) VALUES ('NOVO') RETURNING idStatusOS"))
                  .toInt(),
              3);
}

// A refused level says which field is missing or wrong.
TEST_P(AddressSchema, RefusalsNameTheField)
{
    // One refused insert: the procedure, its name and parent parameters, the bad parent value and
    // the exact message expected.
    struct Caso {
        const char* procedimento;
        const char* nome;
        const char* pai;
        QVariant valorPai;
        const char* motivo;
    };
    // A state that exists, for the blank name case at the end, where the parent must be valid so
    // that the name is what gets refused.
    const int rs = db().scalar(QStringLiteral("SELECT idEstado FROM tbgEstado WHERE sgEstado = 'RS'")).toInt();
    // A parent of 0 means none was chosen and gives the "obrigatório" message; 987654 is a key
    // with no row and gives "não existe mais". The messages carry a readable label such as Região,
    // not the column name idRegiao.
    const Caso casos[] = {
        {"SPItbgEstado2", "nmEstado", "idRegiao", 0, "O campo \"Região\" é obrigatório."},
        {"SPItbgEstado2", "nmEstado", "idRegiao", 987654, "O registro escolhido em \"Região\" não existe mais."},
        {"SPItbgCidade2", "nmCidade", "idEstado", 0, "O campo \"Estado\" é obrigatório."},
        {"SPItbgBairro", "nmBairro", "idCidade", 0, "O campo \"Cidade\" é obrigatório."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.procedimento);
        StoredProc sp(db(), QString::fromLatin1(c.procedimento));
        // Every case sends the same set of parameters, @sgEstado included, although the city and
        // neighbourhood procedures also work without it, as the calls through filho show.
        sp.setParam(QLatin1Char('@') + QString::fromLatin1(c.nome), QStringLiteral("Qualquer"))
            .setParam(QLatin1Char('@') + QString::fromLatin1(c.pai), c.valorPai)
            .setParam(QStringLiteral("@sgEstado"), QStringLiteral("XX"))
            .setParam(QStringLiteral("@flHomologado"), false);
        sp.ExecProc();
        EXPECT_EQ(sp.Retorno(), -1);
        EXPECT_EQ(exq::db::refusalReason(sp), QString::fromUtf8(c.motivo));
    }
    // Two spaces count as a blank name. The parent is valid here, so the message has to be about
    // the name.
    StoredProc cidade(db(), QStringLiteral("SPItbgCidade2"));
    cidade.setParam(QStringLiteral("@nmCidade"), QStringLiteral("  "))
        .setParam(QStringLiteral("@idEstado"), rs)
        .setParam(QStringLiteral("@flHomologado"), false);
    cidade.ExecProc();
    EXPECT_EQ(exq::db::refusalReason(cidade), QStringLiteral("O campo \"Nome da Cidade\" é obrigatório."));
}

TEST_P(AddressSchema, FixedRegionsRefuseChangeAndDeleteAndOwnRegionsDoNot)
{
    // The update sends flSistema as false and is still refused, so a caller cannot unlock a fixed
    // region by clearing its flag in the same call.
    EXPECT_EQ(roda(QStringLiteral("SPUtbgRegiao"), {{"@idRegiao", 1}, {"@nmRegiao", "Outra"}, {"@flSistema", false}}),
              -1);
    EXPECT_EQ(roda(QStringLiteral("SPDtbgRegiao"), {{"@idRegiao", 1}}), -1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT nmRegiao FROM tbgRegiao WHERE idRegiao = 1")).toString(),
              QStringLiteral("Norte"));

    QVariant chave;
    // ASSERT, because everything after this line works on the key of the new region.
    ASSERT_EQ(roda(QStringLiteral("SPItbgRegiao"), {{"@idRegiao", 0}, {"@nmRegiao", "Exterior"}, {"@flSistema", false}},
                   &chave, QStringLiteral("idRegiao")),
              1);
    // The flag goes in as null, and the read below still expects 0: an update that leaves the flag
    // out must not turn an own region into a fixed one.
    EXPECT_EQ(roda(QStringLiteral("SPUtbgRegiao"),
                   {{"@idRegiao", chave}, {"@nmRegiao", "Exterior Sul"}, {"@flSistema", QVariant()}}),
              1);
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT flSistema FROM tbgRegiao WHERE idRegiao = :id"), {{":id", chave}}).toInt(),
        0);
    // A region with states stays.
    const int idEstado = estado(QStringLiteral("Buenos Aires"), QStringLiteral("BA"), chave.toInt());
    EXPECT_EQ(roda(QStringLiteral("SPDtbgRegiao"), {{"@idRegiao", chave}}), -1);
    // The state has to go first; the same region delete that was refused above then succeeds, and
    // the count returns to the five seeded regions.
    ASSERT_EQ(roda(QStringLiteral("SPDtbgEstado"), {{"@idEstado", idEstado}}), 1);
    EXPECT_EQ(roda(QStringLiteral("SPDtbgRegiao"), {{"@idRegiao", chave}}), 1);
    EXPECT_EQ(conta(QStringLiteral("tbgRegiao")), 5);
}

// Each level below the region: stored as given, flag as 0/1, parent required and existing,
// blank name refused, delete refused while a lower level points at the row.
TEST_P(AddressSchema, LevelsStoreAsGivenAndRefuseMissingParentsBlankNamesAndRowsInUse)
{
    const int sp = estado(QStringLiteral("São Paulo"), QStringLiteral("SP"));
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT flHomologado FROM tbgEstado WHERE idEstado = :id"), {{":id", sp}}).toInt(),
        1);

    struct Caso {
        const char* insert;
        const char* update;
        const char* remove;
        const char* chave;
        const char* nome;
        const char* pai;
    };
    const Caso casos[] = {
        {"SPItbgEstado2", "SPUtbgEstado2", "SPDtbgEstado", "idEstado", "nmEstado", "idRegiao"},
        {"SPItbgCidade2", "SPUtbgCidade2", "SPDtbgCidade", "idCidade", "nmCidade", "idEstado"},
        {"SPItbgDistrito", "SPUtbgDistrito", "SPDtbgDistrito", "idDistrito", "nmDistrito", "idCidade"},
        {"SPItbgBairro", "SPUtbgBairro", "SPDtbgBairro", "idBairro", "nmBairro", "idCidade"},
    };
    // Created before the loop because the district and neighbourhood cases need an existing city
    // as their parent.
    const int campinas = cidade(QStringLiteral("Campinas"), sp);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.insert);
        const QString chave = QString::fromLatin1(c.chave);
        // Dropping the leading "id" gives the table: idCidade becomes Cidade, then tbgCidade. A
        // new case must follow this naming.
        const QString tabela = QStringLiteral("tbg") + chave.mid(2);
        // A valid parent for the level under test: region 4 for a state, the state made above for
        // a city, Campinas for a district or neighbourhood.
        const int pai = chave == QStringLiteral("idEstado") ? 4 : chave == QStringLiteral("idCidade") ? sp : campinas;
        // Runs the current case's insert or update with the same parameters; nova, when given,
        // receives the key.
        auto executa = [&](const char* procedimento, const QVariant& id, const QVariant& nome, const QVariant& idPai,
                           const QVariant& fl, QVariant* nova = nullptr) {
            StoredProc proc(db(), QString::fromLatin1(procedimento));
            proc.setParam(QLatin1Char('@') + chave, id)
                .setParam(QLatin1Char('@') + QString::fromLatin1(c.nome), nome)
                .setParam(QLatin1Char('@') + QString::fromLatin1(c.pai), idPai)
                .setParam(QStringLiteral("@flHomologado"), fl)
                .setParam(QStringLiteral("@sgEstado"), QStringLiteral("XX"));
            proc.ExecProc();
            if (nova)
                *nova = proc.output(chave);
            return proc.Retorno();
        };
        // Compared with itself later and not with a fixed number, since the tables are not empty:
        // tbgEstado holds the 27 seeded states plus the São Paulo added above.
        const int antes = conta(tabela);
        // Each of the three inserts has a single thing wrong and the rest valid, so a refusal can
        // be tied to its cause.
        EXPECT_EQ(executa(c.insert, 0, QStringLiteral("Sem Pai"), 0, true), -1) << "parent not chosen";
        EXPECT_EQ(executa(c.insert, 0, QStringLiteral("Pai Sumido"), 987654, true), -1) << "parent gone";
        EXPECT_EQ(executa(c.insert, 0, QStringLiteral("   "), pai, true), -1) << "blank name";
        EXPECT_EQ(conta(tabela), antes);

        QVariant nova;
        // The name tests several things at once: outer spaces that must survive, accents, and an
        // apostrophe that would break SQL built by joining text. The flag is null.
        ASSERT_EQ(executa(c.insert, 0, QStringLiteral(" Santa Bárbara d'Oeste "), pai, QVariant(), &nova), 1);
        const QString linha = QStringLiteral("SELECT %1 AS nome, flHomologado FROM %2 WHERE %3 = :id")
                                  .arg(QString::fromLatin1(c.nome), tabela, chave);
        {
            exq::db::Query q(db(), linha, {{":id", nova}});
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.text("nome"), QStringLiteral(" Santa Bárbara d'Oeste ")) << "names go as typed";
            EXPECT_EQ(q.integer("flHomologado"), 0) << "a Null flag is stored unapproved";
        }
        EXPECT_EQ(executa(c.update, nova, QStringLiteral("Santa Bárbara"), 0, false), -1) << "parent not chosen";
        // An update that matches no row must come back as -1, not as a success that changed
        // nothing.
        EXPECT_EQ(executa(c.update, 987654, QStringLiteral("Santa Bárbara"), pai, false), -1) << "no such row";
        ASSERT_EQ(executa(c.update, nova, QStringLiteral("Santa Bárbara"), pai, true), 1);
        {
            exq::db::Query q(db(), linha, {{":id", nova}});
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.text("nome"), QStringLiteral("Santa Bárbara"));
            EXPECT_EQ(q.integer("flHomologado"), 1);
        }
        StoredProc remove(db(), QString::fromLatin1(c.remove));
        remove.setParam(QLatin1Char('@') + chave, nova);
        remove.ExecProc();
        EXPECT_EQ(remove.Retorno(), 1);
        // The same object runs again with the key it already holds. Retorno is read between the
        // two runs because each run sets its own result: 1, then -1.
        remove.ExecProc();
        EXPECT_EQ(remove.Retorno(), -1) << "already gone";
    }

    // Rows still pointed at stay.
    const int centro = bairro(QStringLiteral("Centro"), campinas);
    const int barao = distrito(QStringLiteral("Barão Geraldo"), campinas);
    // One street points at both the neighbourhood and the district, which is what holds each of
    // them in the two deletes that follow. They in turn hold Campinas, and Campinas holds the
    // state.
    logradouro(QStringLiteral("Rua Um"), centro, barao);
    EXPECT_EQ(roda(QStringLiteral("SPDtbgBairro"), {{"@idBairro", centro}}), -1);
    EXPECT_EQ(roda(QStringLiteral("SPDtbgDistrito"), {{"@idDistrito", barao}}), -1);
    EXPECT_EQ(roda(QStringLiteral("SPDtbgCidade"), {{"@idCidade", campinas}}), -1);
    EXPECT_EQ(roda(QStringLiteral("SPDtbgEstado"), {{"@idEstado", sp}}), -1);
    // Just one row remains because the loop deleted what it added at each level, so Centro and
    // Barão Geraldo are the ones counted.
    EXPECT_EQ(conta(QStringLiteral("tbgBairro")), 1);
    EXPECT_EQ(conta(QStringLiteral("tbgDistrito")), 1);
}

TEST_P(AddressSchema, StreetViewGivesEveryColumnAndKeepsStreetsWithoutNeighbourhood)
{
    const int sp = estado(QStringLiteral("São Paulo"), QStringLiteral("SP"), 4);
    const int mg = estado(QStringLiteral("Minas Gerais"), QStringLiteral("MG"), 4);
    const int campinas = cidade(QStringLiteral("Campinas"), sp);
    const int uberaba = cidade(QStringLiteral("Uberaba"), mg);
    const int centro = bairro(QStringLiteral("Centro"), campinas);
    const int distritoMg = distrito(QStringLiteral("Peirópolis"), uberaba);
    // The neighbourhood lies in Campinas, SP, and the district in Uberaba, MG, on purpose: the
    // view reaches a city by both paths, and a column that took the wrong one would show the other
    // city's values.
    const int rua = logradouro(QStringLiteral("Rua Barão de Jaguara"), centro, distritoMg, QStringLiteral("13015-000"));
    const int semBairro = logradouro(QStringLiteral("Estrada Velha"), QVariant(), distritoMg);
    const int solta = logradouro(QStringLiteral("Rua Solta"), QVariant(), QVariant());

    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE idLogradouro = :id")
                            .arg(QString::fromLatin1(exq::registries::kVwEndereco));
    {
        exq::db::Query q(db(), sql, {{":id", rua}});
        ASSERT_TRUE(q.next());
        const QList<QPair<const char*, QVariant>> esperado = {
            {"idLogradouro", rua},
            {"nmLogradouro", QStringLiteral("Rua Barão de Jaguara")},
            {"cdCEP", QStringLiteral("13015-000")},
            {"idBairro", centro},
            {"nmBairro", QStringLiteral("Centro")},
            {"idDistrito", distritoMg},
            {"nmDistrito", QStringLiteral("Peirópolis")},
            {"idCidade", campinas},
            {"nmCidade", QStringLiteral("Campinas")},
            {"nmCidadeUF", QStringLiteral("Campinas - SP")},
            {"idEstado", sp},
            {"nmEstado", QStringLiteral("São Paulo")},
            {"sgEstado", QStringLiteral("SP")},
            {"idRegiao", 4},
            {"nmRegiao", QStringLiteral("Sudeste")},
            {"CidadeDistrito", QStringLiteral("Uberaba")},
            {"EstadoDistrito", QStringLiteral("Minas Gerais")},
            {"SiglaEstadoDistrito", QStringLiteral("MG")},
        };
        // Both sides are compared as text, so a key matches whichever integer type the driver
        // returns for it.
        for (const auto& [coluna, valor] : esperado)
            EXPECT_EQ(q.value(QString::fromLatin1(coluna)).toString(), valor.toString()) << coluna;
    }
    {
        exq::db::Query q(db(), sql, {{":id", semBairro}});
        ASSERT_TRUE(q.next()) << "a street without neighbourhood keeps its row";
        // The city columns follow the neighbourhood alone, so they are null although the district
        // has a city. nmCidadeUF must be null as a whole too, not a leftover " - ".
        EXPECT_TRUE(q.isNull("idBairro"));
        EXPECT_TRUE(q.isNull("nmCidade"));
        EXPECT_TRUE(q.isNull("nmCidadeUF"));
        EXPECT_EQ(q.text("CidadeDistrito"), QStringLiteral("Uberaba"));
        EXPECT_EQ(q.text("SiglaEstadoDistrito"), QStringLiteral("MG"));
    }
    {
        exq::db::Query q(db(), sql, {{":id", solta}});
        ASSERT_TRUE(q.next()) << "nor district";
        EXPECT_EQ(q.text("nmLogradouro"), QStringLiteral("Rua Solta"));
    }
    // Three streets were added, so a join that dropped or repeated a street would change this
    // total.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM vwEndereco")).toInt(), 3) << "one row per street";
}

// GoogleTest runs TEST_P bodies for the parameters an instantiation supplies, so the tests above
// depend on this line to run at all.
EXQ_INSTANTIATE_DB_TEST(AddressSchema);

} // namespace
