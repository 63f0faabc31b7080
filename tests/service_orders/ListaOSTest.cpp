// The order list and its searches, as the screen runs them, on both engines: what each
// "Localizar por" finds, what it refuses before any query, the page and the whole count.
#include "service_orders/ListaOS.h"
#include "platform/db/Query.h"
#include "tests/service_orders/OSFixture.h"
#include "tests/support/DbFixture.h"

#include <QList>

using exq::service_orders::CriteriosListaOS;
using exq::service_orders::ListaOSMontada;
using exq::service_orders::LocalizaPor;
using exq::service_orders::MontaListaOS;

namespace {

class ListaOS : public exq::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        exq::test::OSRows r(db());
        const int joao = r.pessoa(QStringLiteral("JOÃO D'ÁVILA"));
        const int joana = r.pessoa(QStringLiteral("joana silva"));
        const int maria = r.pessoa(QStringLiteral("MARIA 100% PURA"));
        const int empresa = r.pessoa(QStringLiteral("Funerária Ômega"), false);
        const int jose = r.pessoa(QStringLiteral("JOSÉ PEREIRA"));
        const int anaSublinhado = r.pessoa(QStringLiteral("ANA_LUIZA"));
        const int anaX = r.pessoa(QStringLiteral("ANAXLUIZA"));
        const int centro = r.filial(QStringLiteral("CENTRO"));
        const int centralNorte = r.filial(QStringLiteral("Central Norte"));
        const int sul = r.filial(QStringLiteral("SUL"));
        const int c00123 = r.contrato(QStringLiteral("00123"), centro);
        const int c123 = r.contrato(QStringLiteral("123"), centralNorte);
        const int cemiterio = r.cemiterio(QStringLiteral("CEMITÉRIO DA PAZ"));
        const auto dia = [](int d, int h, int m, int s = 0) { return QDateTime(QDate(2024, 5, d), QTime(h, m, s)); };
        os1001_ = r.ordem({1001, dia(10, 0, 0), joao, jose, c00123, centro, cemiterio});
        os1002_ = r.ordem({1002, dia(10, 23, 59, 59), joana, 0, 0, sul, 0});
        os1003_ = r.ordem({1003, dia(11, 0, 0), maria, anaSublinhado, c123, centralNorte, cemiterio});
        os1004_ = r.ordem({1004, dia(9, 23, 59), empresa, anaX, 0, 0, 0});
    }

    ListaOSMontada monta(CriteriosListaOS c)
    {
        c.engine = engine();
        return MontaListaOS(c);
    }
    // The numbers of the orders the page lists, in its order.
    QList<int> numeros(const ListaOSMontada& m)
    {
        QList<int> lista;
        exq::db::Query q(db(), m.sql(), m.params);
        while (q.next())
            lista << q.integer(QStringLiteral("cdOS"));
        return lista;
    }
    int total(const ListaOSMontada& m) { return db().scalar(m.contagem, m.paramsContagem).toInt(); }
    ListaOSMontada busca(LocalizaPor por, const QString& texto, int limite = 1000, bool nomeComum = false)
    {
        CriteriosListaOS c;
        c.buscando = true;
        c.localizaPor = por;
        c.texto = texto;
        c.limite = limite;
        c.nomeComum = nomeComum;
        return monta(c);
    }

    int os1001_ = 0, os1002_ = 0, os1003_ = 0, os1004_ = 0;
};

TEST_P(ListaOS, EachSearchFindsWhatItsCriterionNames)
{
    struct Caso {
        LocalizaPor por;
        QString texto;
        QList<int> esperado; // newest first
    };
    const QList<Caso> casos = {
        {LocalizaPor::NumeroOS, QStringLiteral("1002"), {1002}},
        {LocalizaPor::NumeroOS, QStringLiteral(" 1003 "), {1003}},
        {LocalizaPor::NumeroOS, QStringLiteral("999"), {}},
        // Names begin with the text, whatever its case and accents; quotes are plain text.
        {LocalizaPor::NomeSolicitante, QStringLiteral("joao d'av"), {1001}},
        {LocalizaPor::NomeSolicitante, QStringLiteral("JOÃO"), {1001}},
        {LocalizaPor::NomeSolicitante, QStringLiteral("Jo"), {1002, 1001}},
        {LocalizaPor::NomeSolicitante, QStringLiteral("silva"), {}},
        {LocalizaPor::NomeSolicitante, QStringLiteral("FUNERARIA OME"), {1004}},
        // % and _ are the characters themselves, not wildcards.
        {LocalizaPor::NomeSolicitante, QStringLiteral("maria 100%"), {1003}},
        {LocalizaPor::NomeSolicitante, QStringLiteral("maria 1_0"), {}},
        {LocalizaPor::NomeSolicitante, QStringLiteral("%"), {}},
        {LocalizaPor::NomeFalecido, QStringLiteral("ana_"), {1003}},
        {LocalizaPor::NomeFalecido, QStringLiteral("ANA"), {1003, 1004}},
        {LocalizaPor::NomeFalecido, QStringLiteral("jose p"), {1001}},
        {LocalizaPor::NomeFalecido, QStringLiteral("joana"), {}},
        // The contract's code as text: "00123" is not "123".
        {LocalizaPor::CodigoContrato, QStringLiteral("00123"), {1001}},
        {LocalizaPor::CodigoContrato, QStringLiteral("123"), {1003}},
        {LocalizaPor::CodigoContrato, QStringLiteral("123'--"), {}},
        // One whole day: from midnight up to, not including, the next midnight.
        {LocalizaPor::DataOS, QStringLiteral("10/05/2024"), {1002, 1001}},
        {LocalizaPor::DataOS, QStringLiteral("11/05/2024"), {1003}},
        {LocalizaPor::DataOS, QStringLiteral("12/05/2024"), {}},
        // The destination branch by the beginning of its name.
        {LocalizaPor::FilialDestino, QStringLiteral("cent"), {1003, 1001}},
        {LocalizaPor::FilialDestino, QStringLiteral("CENTRAL"), {1003}},
        {LocalizaPor::FilialDestino, QStringLiteral("sul"), {1002}},
        {LocalizaPor::FilialDestino, QStringLiteral("_"), {}},
    };
    // A name that begins many names walks the orders newest first: the same rows.
    for (const bool nomeComum : {false, true}) {
        for (const Caso& caso : casos) {
            SCOPED_TRACE(caso.texto.toStdString() + (nomeComum ? " (walking the orders)" : ""));
            const ListaOSMontada m = busca(caso.por, caso.texto, 1000, nomeComum);
            ASSERT_TRUE(m.recusa.isEmpty()) << m.recusa.toStdString();
            EXPECT_EQ(numeros(m), caso.esperado);
            EXPECT_EQ(total(m), caso.esperado.size());
        }
    }
}

TEST_P(ListaOS, ANameIsCommonWhenItBeginsTwentyThousandNames)
{
    EXPECT_FALSE(exq::service_orders::NomeComum(db(), QStringLiteral("jo")));
    const auto acrescenta = [&](int quantos) {
        db().exec(QStringLiteral("WITH RECURSIVE N(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM N WHERE i < %1) "
                                 "INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) "
                                 "SELECT 'JOÃO ' || CAST(i AS VARCHAR(10)), 1 FROM N")
                      .arg(quantos));
    };
    // "João d'Ávila" of the fixture and 19,998 more.
    acrescenta(exq::service_orders::kNomesComuns - 2);
    EXPECT_FALSE(exq::service_orders::NomeComum(db(), QStringLiteral("joao")));
    acrescenta(1);
    EXPECT_TRUE(exq::service_orders::NomeComum(db(), QStringLiteral("JOÃO")));
    EXPECT_TRUE(exq::service_orders::NomeComum(db(), QStringLiteral("jo")));
    EXPECT_FALSE(exq::service_orders::NomeComum(db(), QStringLiteral("joao d")));
}

TEST_P(ListaOS, TextsThatCannotBeSearchedAreRefusedBeforeAnyQuery)
{
    struct Caso {
        LocalizaPor por;
        QString texto;
        const char* mensagem;
    };
    const QList<Caso> casos = {
        {LocalizaPor::NumeroOS, QStringLiteral("10a2"), exq::service_orders::kInformeNumero},
        {LocalizaPor::NumeroOS, QStringLiteral("1' OR '1'='1"), exq::service_orders::kInformeNumero},
        {LocalizaPor::NumeroOS, QStringLiteral("-5"), exq::service_orders::kInformeNumero},
        {LocalizaPor::NumeroOS, QStringLiteral("1234567890123456789012"), exq::service_orders::kInformeNumero},
        {LocalizaPor::DataOS, QStringLiteral("31/02/2024"), exq::service_orders::kInformeData},
        {LocalizaPor::DataOS, QStringLiteral("  /  /    "), exq::service_orders::kInformeData},
        {LocalizaPor::DataOS, QStringLiteral("10/05/24"), exq::service_orders::kInformeData},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.texto.toStdString());
        const ListaOSMontada m = busca(caso.por, caso.texto);
        EXPECT_EQ(m.recusa, QString::fromUtf8(caso.mensagem));
        EXPECT_TRUE(m.sql().isEmpty());
        EXPECT_TRUE(m.contagem.isEmpty());
    }
}

TEST_P(ListaOS, TheListShowsTheNewestOrdersAndThoseLackingContractDeceasedOrCemetery)
{
    const ListaOSMontada m = monta({});
    EXPECT_EQ(numeros(m), (QList<int>{1003, 1002, 1001, 1004}));
    exq::db::Query q(db(), m.sql(), m.params);
    while (q.next()) {
        if (q.integer(QStringLiteral("cdOS")) != 1002)
            continue;
        EXPECT_TRUE(q.isNull(QStringLiteral("cdContrato")));
        EXPECT_TRUE(q.isNull(QStringLiteral("Falecido")));
        EXPECT_TRUE(q.isNull(QStringLiteral("nmCemiterio")));
        EXPECT_EQ(q.text(QStringLiteral("nmSolicitante")), QStringLiteral("joana silva"));
        EXPECT_EQ(q.text(QStringLiteral("Servicos")), QString());
        EXPECT_EQ(q.integer(QStringLiteral("idCidadeCorpo"), -1), 0);
        EXPECT_EQ(q.integer(QStringLiteral("flOsForaAtuacao"), -1), 0);
    }
}

TEST_P(ListaOS, ThePageIsCappedWhileTheCountTellsTheWholeResult)
{
    exq::test::OSRows r(db());
    const int irmaos = r.pessoa(QStringLiteral("IRMÃOS SANTOS"));
    // Thirty orders at the same minute: the higher key is the newer.
    QList<int> esperado;
    for (int i = 0; i < 30; ++i) {
        r.ordem({2000 + i, QDateTime(QDate(2025, 1, 2), QTime(8, 0)), irmaos});
        esperado.prepend(2000 + i);
    }
    for (const bool nomeComum : {false, true}) {
        const ListaOSMontada pagina = busca(LocalizaPor::NomeSolicitante, QStringLiteral("irmaos"), 25, nomeComum);
        EXPECT_EQ(numeros(pagina), esperado.mid(0, 25));
        EXPECT_EQ(total(pagina), 30);
    }

    CriteriosListaOS primeira;
    primeira.limite = 25;
    EXPECT_EQ(numeros(monta(primeira)), esperado.mid(0, 25));
}

// The list read in two steps, as the screen reads a search: a page, then the rows after the
// page's last one (up to the cap in all), hold exactly the rows of one read of the whole list,
// in its order, wherever the page ends: among orders of one minute, on an order with a time
// below the second, on orders without a date (last on SQLite, first on PostgreSQL) and across
// them, for a text most names begin, a rare one, one no name begins and the empty text, by
// each plan of a name. On PostgreSQL each plan's thousand-odd statements take half a minute:
// each plan is a case of its own, run in a process of its own (tests/service_orders).
class ListaOSEmEtapas : public ListaOS {
protected:
    void confereLeituraEmEtapas(bool nomeComum);
};

TEST_P(ListaOSEmEtapas, TheRowsAfterAPageAreThoseOfOneReadInItsOrder)
{
    confereLeituraEmEtapas(false);
}

TEST_P(ListaOSEmEtapas, TheRowsAfterAPageAreThoseOfOneReadInItsOrderWalkingTheOrders)
{
    confereLeituraEmEtapas(true);
}

void ListaOSEmEtapas::confereLeituraEmEtapas(bool nomeComum)
{
    exq::test::OSRows r(db());
    const int marta = r.pessoa(QStringLiteral("MARTA LIMA"));
    const int mario = r.pessoa(QStringLiteral("Mário Reis"));
    const int marcos = r.pessoa(QStringLiteral("MARCOS ÁVILA"));
    const int rui = r.pessoa(QStringLiteral("RUI MATOS"));
    const int norte = r.filial(QStringLiteral("NORTE"));
    const int leste = r.filial(QStringLiteral("LESTE"));
    const int contrato = r.contrato(QStringLiteral("777"), norte);
    const int pessoas[] = {marta, mario, marcos, rui};
    int cd = 3000;
    for (int i = 0; i < 24; ++i) {
        // Ties: four orders a minute; one time below the second; every fifth order without a date.
        QDateTime quando(QDate(2024, 6, 1 + i / 4), QTime(10, 0, 0, i == 9 ? 250 : 0));
        if (i % 5 == 2)
            quando = QDateTime();
        r.ordem({cd++, quando, pessoas[i % 4], pessoas[(i + 1) % 4], i % 3 ? contrato : 0, i % 2 ? norte : leste, 0});
    }
    struct Caso {
        LocalizaPor por;
        QString texto;
    };
    const QList<Caso> casos = {
        {LocalizaPor::NomeSolicitante, QStringLiteral("mar")}, // most names
        {LocalizaPor::NomeSolicitante, QStringLiteral("rui")}, // a few
        {LocalizaPor::NomeSolicitante, QStringLiteral("zz")},  // none
        {LocalizaPor::NomeSolicitante, QString()},             // every name
        {LocalizaPor::NomeFalecido, QStringLiteral("MARIO")},
        {LocalizaPor::NomeFalecido, QStringLiteral("m")},
        {LocalizaPor::FilialDestino, QStringLiteral("norte")},
        {LocalizaPor::FilialDestino, QString()},
        {LocalizaPor::CodigoContrato, QStringLiteral("777")},
        {LocalizaPor::DataOS, QStringLiteral("02/06/2024")},
        {LocalizaPor::NumeroOS, QStringLiteral("3009")},
    };
    struct Linha {
        int cdOS;
        qlonglong idOS;
        bool semData;
    };
    const auto le = [&](const ListaOSMontada& m) {
        QList<Linha> lidas;
        exq::db::Query q(db(), m.sql(), m.params);
        while (q.next())
            lidas.append({int(q.integer(QStringLiteral("cdOS"))), q.value(QStringLiteral("idOS")).toLongLong(),
                          q.isNull(QStringLiteral("dtOS"))});
        return lidas;
    };
    const auto cds = [](const QList<Linha>& linhas) {
        QList<int> lista;
        for (const Linha& l : linhas)
            lista << l.cdOS;
        return lista;
    };
    for (const Caso& caso : casos) {
        const QList<int> inteira = cds(le(busca(caso.por, caso.texto, 1000, nomeComum)));
        // The cap above the rows and below them.
        for (const int limite : {int(inteira.size()) + 1, int(inteira.size()) - 3}) {
            if (limite < 1)
                continue;
            const QList<int> umaLeitura = cds(le(busca(caso.por, caso.texto, limite, nomeComum)));
            // An empty list is read in one step too.
            for (int pagina = 1; pagina < std::max(limite, 2); ++pagina) {
                SCOPED_TRACE(caso.texto.toStdString() + " cap " + std::to_string(limite) + " page " +
                             std::to_string(pagina) + (nomeComum ? " (walking the orders)" : ""));
                const QList<Linha> primeiras = le(busca(caso.por, caso.texto, pagina, nomeComum));
                QList<int> emEtapas = cds(primeiras);
                // A page that is not full holds every row: there is no second step.
                if (primeiras.size() == pagina && pagina < limite) {
                    CriteriosListaOS c;
                    c.buscando = true;
                    c.localizaPor = caso.por;
                    c.texto = caso.texto;
                    c.nomeComum = nomeComum;
                    c.limite = limite - pagina;
                    c.aposIdOS = primeiras.last().idOS;
                    c.aposSemData = primeiras.last().semData;
                    emEtapas << cds(le(monta(c)));
                }
                ASSERT_EQ(emEtapas, umaLeitura);
            }
        }
    }
}

// A search by a name's or a branch's beginning reads its first page's keys, then their columns:
// the same rows, every column alike, in the same order as the one statement that reads the page
// whole, for a text most names begin, a few, none and the empty text, by each plan of a name;
// with the page's ties at one minute, a time below the second and orders without a date, a page
// of one key (its slots repeating it) and a page of none (the columns without a row).
TEST_P(ListaOS, AFirstPageReadByItsKeysHoldsTheRowsOfTheWholeStatement)
{
    exq::test::OSRows r(db());
    const int marta = r.pessoa(QStringLiteral("MARTA LIMA"));
    const int mario = r.pessoa(QStringLiteral("Mário Reis"));
    const int rui = r.pessoa(QStringLiteral("RUI MATOS"));
    const int norte = r.filial(QStringLiteral("NORTE"));
    const int contrato = r.contrato(QStringLiteral("778"), norte);
    const int pessoas[] = {marta, mario, rui};
    for (int i = 0; i < 60; ++i) {
        QDateTime quando(QDate(2024, 7, 1 + i / 6), QTime(9, 0, 0, i == 13 ? 500 : 0));
        if (i % 7 == 3)
            quando = QDateTime();
        r.ordem({4000 + i, quando, pessoas[i % 3], pessoas[(i + 1) % 3], i % 2 ? contrato : 0, i % 4 ? norte : 0, 0});
    }
    struct Caso {
        LocalizaPor por;
        QString texto;
    };
    const QList<Caso> casos = {
        {LocalizaPor::NomeSolicitante, QStringLiteral("mar")}, {LocalizaPor::NomeSolicitante, QStringLiteral("RUI")},
        {LocalizaPor::NomeSolicitante, QStringLiteral("zz")},  {LocalizaPor::NomeSolicitante, QString()},
        {LocalizaPor::NomeFalecido, QStringLiteral("mário")},  {LocalizaPor::NomeFalecido, QStringLiteral("jo")},
        {LocalizaPor::FilialDestino, QStringLiteral("nor")},   {LocalizaPor::FilialDestino, QStringLiteral("cent")},
        {LocalizaPor::FilialDestino, QStringLiteral("x")},
    };
    // Every column of every row, in the statement's order.
    const auto linhas = [&](const QString& sql, const exq::db::SqlParams& params) {
        QList<QVariantList> lidas;
        exq::db::Query q(db(), sql, params);
        while (q.next()) {
            QVariantList linha;
            for (int c = 0; c < q.columnCount(); ++c)
                linha << q.value(c);
            lidas << linha;
        }
        return lidas;
    };
    const auto nomesDasColunas = [&](const QString& sql, const exq::db::SqlParams& params) {
        const QSqlRecord colunas = exq::db::Query(db(), sql, params).record();
        QStringList nomes;
        for (int c = 0; c < colunas.count(); ++c)
            nomes << colunas.fieldName(c);
        return nomes;
    };
    for (const bool nomeComum : {false, true}) {
        for (const Caso& caso : casos) {
            for (const int limite : {exq::service_orders::kChavesDaPagina, 1}) {
                SCOPED_TRACE(caso.texto.toStdString() + " page " + std::to_string(limite) +
                             (nomeComum ? " (walking the orders)" : ""));
                const ListaOSMontada m = busca(caso.por, caso.texto, limite, nomeComum);
                ASSERT_FALSE(m.chaves.isEmpty());
                QList<qlonglong> chaves;
                exq::db::Query q(db(), m.chaves, m.paramsDasChaves);
                while (q.next())
                    chaves << q.value(0).toLongLong();
                const exq::service_orders::ColunasDasOS colunas =
                    exq::service_orders::ColunasDasChaves(engine(), chaves);
                const QList<QVariantList> inteira = linhas(m.sql(), m.params);
                EXPECT_EQ(linhas(colunas.sql, colunas.params), inteira);
                EXPECT_EQ(nomesDasColunas(colunas.sql, colunas.params), nomesDasColunas(m.sql(), m.params));
            }
        }
    }
    // The other searches and the list itself read their page in one statement.
    EXPECT_TRUE(busca(LocalizaPor::NumeroOS, QStringLiteral("4001"), 51).chaves.isEmpty());
    EXPECT_TRUE(monta({}).chaves.isEmpty());
}

TEST_P(ListaOS, OpenedOnOneOrderListsItAlone)
{
    CriteriosListaOS c;
    c.idOS = os1003_;
    // A search still on the screen does not matter.
    c.buscando = true;
    c.localizaPor = LocalizaPor::NomeSolicitante;
    c.texto = QStringLiteral("jo");
    EXPECT_EQ(numeros(monta(c)), QList<int>{1003});
}

TEST_P(ListaOS, ContractServicesAndTheBranchAccountAreReadForEachRow)
{
    const int idContrato =
        db().scalar(QStringLiteral("SELECT idContrato FROM funOS WHERE idOS = :id"), {{":id", os1001_}}).toInt();
    for (const auto& [id, nome] : {std::pair{801, "PLANO OURO"}, std::pair{802, "TAXA"}}) {
        db().exec(QStringLiteral("INSERT INTO cntServico (idServico, dsServico) VALUES (:id, :nm)"),
                  {{":id", id}, {":nm", QString::fromLatin1(nome)}});
        db().exec(QStringLiteral("INSERT INTO cntServicoContrato (idContrato, idServico) VALUES (:c, :s)"),
                  {{":c", idContrato}, {":s", id}});
    }
    const int centro =
        db().scalar(QStringLiteral("SELECT idFilialDestino FROM funOS WHERE idOS = :id"), {{":id", os1001_}}).toInt();
    // Only a homologated account for the orders' instalments of the branch is taken.
    const auto conta = [&](int homologada, int tipoFatura, int filial) {
        const int id = db().scalar(QStringLiteral("INSERT INTO finContaBancaria (idBanco, flHomologada) VALUES "
                                                  "(33, :h) RETURNING idContaBancaria"),
                                   {{":h", homologada}})
                           .toInt();
        db().exec(QStringLiteral("INSERT INTO finContaBancariaTipoFatura (idContaBancaria, idTipoFatura) "
                                 "VALUES (:c, :t)"),
                  {{":c", id}, {":t", tipoFatura}});
        db().exec(QStringLiteral("INSERT INTO finContaBancariaFilial (idContaBancaria, idFilial) VALUES (:c, :f)"),
                  {{":c", id}, {":f", filial}});
        return id;
    };
    conta(0, 4, centro);
    conta(1, 1, centro);
    const int certa = conta(1, 4, centro);

    CriteriosListaOS c;
    c.idOS = os1001_;
    const ListaOSMontada m = monta(c);
    exq::db::Query q(db(), m.sql(), m.params);
    ASSERT_TRUE(q.next());
    QStringList servicos = q.text(QStringLiteral("Servicos")).split(QStringLiteral(", "));
    servicos.sort();
    EXPECT_EQ(servicos, (QStringList{QStringLiteral("PLANO OURO"), QStringLiteral("TAXA")}));
    QStringList chaves = q.text(QStringLiteral("idServicos")).split(QStringLiteral(", "));
    chaves.sort();
    EXPECT_EQ(chaves, (QStringList{QStringLiteral("801"), QStringLiteral("802")}));
    EXPECT_EQ(q.integer(QStringLiteral("idContaBancaria")), certa);
    EXPECT_EQ(q.text(QStringLiteral("nmCemiterio")), QStringLiteral("CEMITÉRIO DA PAZ"));
    EXPECT_EQ(q.text(QStringLiteral("cdCPFCNPJSolicitante")), QString());

    c.idOS = os1002_;
    const ListaOSMontada semConta = monta(c);
    exq::db::Query q2(db(), semConta.sql(), semConta.params);
    ASSERT_TRUE(q2.next());
    EXPECT_TRUE(q2.isNull(QStringLiteral("idContaBancaria")));
}

EXQ_INSTANTIATE_DB_TEST(ListaOS);
EXQ_INSTANTIATE_DB_TEST(ListaOSEmEtapas);

} // namespace
