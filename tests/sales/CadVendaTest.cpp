// "Venda de Componentes": the list and its six searches, the new sale with its checks and client
// pages, the history, the notes and the requests to delete a sale made from the screen.
#include "core/frames/QueryLista.h"
#include "core/services/MaskedEdit.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "sales/ListaVendas.h"
#include "sales/screens/AbaComponentesVenda.h"
#include "sales/screens/AbaDetalhamentoVenda.h"
#include "sales/screens/AbaParcelasVenda.h"
#include "sales/screens/AbaRegistroVenda.h"
#include "sales/screens/SolicitacoesVenda.h"
#include "sales/screens/ufrmCadVenda.h"
#include "sales/screens/ufrmHistoricoVenda.h"
#include "tests/sales/VendaFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

using exq::test::dialogs;

namespace {

class CadVenda : public VendaTest {
protected:
    void TearDown() override
    {
        tela.reset();
        VendaTest::TearDown();
    }
    TfrmCadVenda& abre()
    {
        tela = std::make_unique<TfrmCadVenda>();
        tela->show();
        return *tela;
    }
    qint64 codigo(qint64 idVenda)
    {
        return valor(QStringLiteral("SELECT cdVenda FROM funVenda WHERE idVenda = :v"), {{":v", idVenda}});
    }
    // The codes listed, in the list's order.
    QList<qint64> listados()
    {
        QList<qint64> codigos;
        for (int i = 0; i < tela->QRY->rowCount(); ++i)
            codigos << tela->QRY->value(i, QStringLiteral("cdVenda")).toLongLong();
        return codigos;
    }
    QList<qint64> busca(exq::sales::LocalizaVendaPor por, const QString& texto)
    {
        tela->cmbLocalizaPor->setCurrentIndex(static_cast<int>(por));
        tela->cmbLocalizaPorClick();
        tela->EdtTextoLocaliza->setText(texto);
        tela->BtnLocalizaClick();
        return listados();
    }
    // Puts the list on the sale and shows its data.
    void posiciona(qint64 idVenda)
    {
        for (int i = 0; i < tela->QRY->rowCount(); ++i)
            if (tela->QRY->value(i, QStringLiteral("idVenda")).toLongLong() == idVenda) {
                tela->QRY->setRecNo(i);
                tela->SetFields();
                return;
            }
        FAIL() << "sale not listed " << idVenda;
    }

    std::unique_ptr<TfrmCadVenda> tela;
};

TEST_P(CadVenda, EachSearchFindsItsSalesAndRefusesWhatItCannotSearch)
{
    exq::test::OSRows r = linhas();
    const int jose = r.pessoa(QStringLiteral("José D'Ávila"));
    const int ana = r.pessoa(QStringLiteral("Ana 100%_certa"));
    const int outra = r.pessoa(QStringLiteral("Ana 100 certa"));
    const int empresa = r.pessoa(QStringLiteral("Floricultura Ipê"), false);
    const int atendente = r.pessoa(QStringLiteral("Márcia Atendente"));
    const int centro = r.filial(QStringLiteral("Filial Centro"));
    const int norte = r.filial(QStringLiteral("Filial Norte"));
    const int os = exq::test::OSRows(db()).ordem({.cdOS = 777, .dtOS = QDateTime(QDate(2024, 3, 1), QTime(8, 0))});
    // The keys and the codes differ: the counter starts far from the keys.
    db().exec(QStringLiteral("UPDATE funVendaNumeracao SET nnUltimo = 5000"));
    const qint64 v1 = venda(jose, QDateTime(QDate(2024, 3, 5), QTime(0, 0)), atendente, centro, os);
    const qint64 v2 = venda(ana, QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59, 999)), 0, norte);
    const qint64 v3 = venda(outra, QDateTime(QDate(2024, 3, 6), QTime(0, 0)), atendente, norte);
    const qint64 v4 = venda(empresa, QDateTime(QDate(2024, 3, 4), QTime(23, 59, 59)), 0, centro);
    const qint64 c1 = codigo(v1), c2 = codigo(v2), c3 = codigo(v3), c4 = codigo(v4);
    ASSERT_NE(c1, v1);

    abre();
    // Browsing: newest first.
    EXPECT_EQ(listados(), (QList<qint64>{c3, c2, c1, c4}));

    using P = exq::sales::LocalizaVendaPor;
    const struct {
        P por;
        const char* texto;
        QList<qint64> esperados;
    } casos[] = {
        {P::NomeComprador, "jose d'avila", {c1}},
        {P::NomeComprador, "100%_", {c2}},
        {P::NomeComprador, "ana 100", {c3, c2}},
        {P::NomeComprador, "ipê", {c4}},
        {P::DataVenda, "05/03/2024", {c2, c1}},
        {P::DataVenda, "04/03/2024", {c4}},
        {P::NumeroOS, "777", {c1}},
        {P::NumeroOS, "778", {}},
        {P::Filial, "norte", {c3, c2}},
        {P::Atendente, "marcia", {c3, c1}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(busca(c.por, QString::fromUtf8(c.texto)), c.esperados) << static_cast<int>(c.por) << " " << c.texto;
    // The code shown finds its sale; the key, which is no code, finds none.
    EXPECT_EQ(busca(P::CodigoVenda, QStringLiteral(" %1 ").arg(c2)), QList<qint64>{c2});
    EXPECT_TRUE(busca(P::CodigoVenda, QString::number(v1)).isEmpty());

    dialogs().shown.clear();
    const QList<qint64> antes = listados();
    // A text the search bar cannot take (a null character, too long) is told as such by every
    // search, the names' included, which never reach the index with it.
    const QString nulo = QStringLiteral("O texto da busca tem um caractere nulo, que não pode ser pesquisado. "
                                        "Apague-o e digite o texto de novo.");
    const QString longo = QStringLiteral("O texto da busca pode ter no máximo 255 caracteres.");
    const QString comNulo = QStringLiteral("ana") + QChar(u'\0') + QStringLiteral(" 100");
    const struct {
        P por;
        QString texto;
        QString mensagem;
    } recusas[] = {
        {P::CodigoVenda, QStringLiteral("12a"), QStringLiteral("Informe um número válido.")},
        {P::NumeroOS, QStringLiteral("' OR 1=1 --"), QStringLiteral("Informe um número válido.")},
        {P::DataVenda, QStringLiteral("31/02/2024"), QStringLiteral("Informe uma data válida.")},
        {P::NomeComprador, comNulo, nulo},
        {P::NomeComprador, QString(256, u'a'), longo},
        {P::Atendente, comNulo, nulo},
        {P::Filial, QString(256, u'n'), longo},
    };
    for (const auto& recusa : recusas) {
        tela->cmbLocalizaPor->setCurrentIndex(static_cast<int>(recusa.por));
        tela->cmbLocalizaPorClick();
        tela->EdtTextoLocaliza->setText(recusa.texto);
        tela->BtnLocalizaClick();
        EXPECT_EQ(dialogs().lastMessage(), recusa.mensagem) << recusa.texto.left(20).toStdString();
        EXPECT_EQ(listados(), antes);
    }
}

// A search by a person's name reads its page in one of three ways on PostgreSQL (the name's
// keys first, each person's newest sales, or the sales walked newest first): each gives the same
// page, ties and names shared by several persons included, and the count binds the same text.
TEST_P(CadVenda, EveryFormOfANameSearchFindsWhatTheNamesKeysFind)
{
    exq::test::OSRows r = linhas();
    const int jose = r.pessoa(QStringLiteral("José D'Ávila"));
    const int ana = r.pessoa(QStringLiteral("Ana 100%_certa"));
    const int outra = r.pessoa(QStringLiteral("Ana 100 certa"));
    const int atendente = r.pessoa(QStringLiteral("Márcia Atendente"));
    const int segunda = r.pessoa(QStringLiteral("Márcia Segunda"));
    const int centro = r.filial(QStringLiteral("Filial Centro"));
    const QDateTime dia6(QDate(2024, 3, 6), QTime(10, 0));
    venda(jose, QDateTime(QDate(2024, 3, 5), QTime(10, 0)), atendente, centro);
    venda(ana, dia6, 0, centro);
    venda(ana, dia6, atendente, centro);
    venda(ana, QDateTime(QDate(2024, 3, 1), QTime(10, 0)), atendente, centro);
    // Another person of the same name and another attendant, their sales between and tied
    // with the first ones'.
    venda(outra, dia6, segunda, centro);
    venda(outra, QDateTime(QDate(2024, 3, 2), QTime(10, 0)), segunda, centro);
    venda(ana, dia6, segunda, centro);
    // The page's keys, and the count beside them.
    const auto pagina = [&](const exq::sales::CriteriosListaVendas& c, qint64& contadas) {
        const exq::sales::ListaVendasMontada m = exq::sales::MontaListaVendas(db(), c);
        QList<qint64> lidas;
        for (exq::db::Query q(db(), m.sql(), m.params); q.next();)
            lidas << q.integer(QStringLiteral("idVenda"));
        contadas = valor(m.contagem, m.params);
        return lidas;
    };

    using P = exq::sales::LocalizaVendaPor;
    using F = exq::sales::PaginaDoNome;
    const struct {
        P por;
        const char* texto;
        int achadas;
    } casos[] = {{P::NomeComprador, "ana 100%_", 4},
                 {P::NomeComprador, "ana 100", 6},
                 {P::NomeComprador, "d'avila", 1},
                 {P::NomeComprador, "an", 6},
                 {P::NomeComprador, "ninguém", 0},
                 {P::Atendente, "marcia", 6},
                 {P::Atendente, "marcia segunda", 3},
                 // Texts shorter than a trigram: one person's letter, a wildcard as plain text,
                 // an accented letter every name holds, and letters no name holds.
                 {P::NomeComprador, "V", 1},
                 {P::NomeComprador, "%", 4},
                 {P::NomeComprador, "0%", 4},
                 {P::NomeComprador, "Á", 7},
                 {P::NomeComprador, "qz", 0},
                 {P::Atendente, "g", 3},
                 {P::Atendente, "ž", 0}};
    for (const auto& caso : casos)
        for (const int limite : {1, 2, 3, 1000}) {
            SCOPED_TRACE(std::string(caso.texto) + ", page of " + std::to_string(limite));
            exq::sales::CriteriosListaVendas c{
                .buscando = true, .localizaPor = caso.por, .texto = QString::fromUtf8(caso.texto), .limite = limite};
            qint64 contadas = 0;
            const QList<qint64> pelasChaves = pagina(c, contadas);
            EXPECT_EQ(pelasChaves.size(), std::min(limite, caso.achadas));
            EXPECT_EQ(contadas, caso.achadas);
            for (const F forma : {F::PorPessoa, F::Caminhando}) {
                SCOPED_TRACE(forma == F::PorPessoa ? "each person's newest" : "walking the sales");
                c.paginaDoNome = forma;
                qint64 contadasAssim = 0;
                EXPECT_EQ(pagina(c, contadasAssim), pelasChaves);
                EXPECT_EQ(contadasAssim, caso.achadas);
            }
            // The form the count chooses, with the persons it found.
            exq::sales::CriteriosListaVendas escolhidos = c;
            exq::sales::EscolhePaginaDoNome(db(), escolhidos);
            qint64 contadasAssim = 0;
            EXPECT_EQ(pagina(escolhidos, contadasAssim), pelasChaves);
            EXPECT_EQ(contadasAssim, caso.achadas);
        }

    // Both engines walk a common name; PostgreSQL reads any other person by person, SQLite by
    // the keys first, as the other criteria are read.
    const bool pg = engine() == exq::db::Engine::Postgres;
    const auto forma = [&](P por, const char* texto) {
        return exq::sales::FormaDaPaginaDoNome(
            db(), {.buscando = true, .localizaPor = por, .texto = QString::fromUtf8(texto)});
    };
    EXPECT_EQ(forma(P::NomeComprador, ""), F::Caminhando);
    EXPECT_EQ(forma(P::NomeComprador, "an"), pg ? F::PorPessoa : F::PelasChaves);
    EXPECT_EQ(forma(P::NomeComprador, "ana 100"), pg ? F::PorPessoa : F::PelasChaves);
    EXPECT_EQ(forma(P::Atendente, "marcia"), pg ? F::PorPessoa : F::PelasChaves);
    EXPECT_EQ(forma(P::Filial, "centro"), F::PelasChaves);
    EXPECT_EQ(
        exq::sales::FormaDaPaginaDoNome(
            db(),
            {.idVenda = 1, .buscando = true, .localizaPor = P::NomeComprador, .texto = QStringLiteral("ana 100")}),
        F::PelasChaves);

    // Only a person's name is asked about; the empty text is common, and a text shorter than a
    // trigram is counted as a longer one is.
    EXPECT_TRUE(exq::sales::NomeComumDasVendas(
        db(), {.buscando = true, .localizaPor = P::Atendente, .texto = QStringLiteral("  ")}));
    EXPECT_FALSE(exq::sales::NomeComumDasVendas(
        db(), {.buscando = true, .localizaPor = P::NomeComprador, .texto = QStringLiteral("an")}));
    EXPECT_FALSE(exq::sales::NomeComumDasVendas(
        db(), {.buscando = true, .localizaPor = P::Atendente, .texto = QStringLiteral(" a ")}));
    EXPECT_FALSE(exq::sales::NomeComumDasVendas(
        db(), {.buscando = true, .localizaPor = P::NomeComprador, .texto = QStringLiteral("ana 100")}));
    EXPECT_FALSE(exq::sales::NomeComumDasVendas(
        db(), {.buscando = true, .localizaPor = P::Filial, .texto = QStringLiteral("c")}));

    // The screen finds a short text and counts what it found.
    abre();
    EXPECT_EQ(busca(P::NomeComprador, QStringLiteral("an")).size(), 6);
    EXPECT_EQ(tela->QRY->RecordCount(), 6);
}

// Texts that many persons hold and that few hold, short ones (one or two characters) and longer
// ones: both engines walk the sales for a common one; PostgreSQL reads a rare one person by
// person, SQLite by the names' keys first. Each page holds the sales, in the order, that the
// whole statement (every sale joined to its person, the name compared unindexed) finds, with
// the same count.
TEST_P(CadVenda, ShortNamesCommonAndRareFindWhatTheWholeStatementFinds)
{
    using P = exq::sales::LocalizaVendaPor;
    using F = exq::sales::PaginaDoNome;
    const bool pg = engine() == exq::db::Engine::Postgres;
    exq::test::OSRows r = linhas();
    // As many persons as make a name common, in one statement.
    db().exec(
        QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) SELECT 'Xq Comum ' || CAST(N.n AS "
                       "TEXT), 1 FROM (%1) N")
            .arg(pg ? QStringLiteral("SELECT generate_series(1, %1) AS n").arg(exq::sales::NomesComunsVendas(db()))
                    : QStringLiteral("WITH RECURSIVE S(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM S WHERE n < "
                                     "%1) SELECT n FROM S")
                          .arg(exq::sales::NomesComunsVendas(db()))));
    const auto comum = [&](int n) {
        return static_cast<int>(valor(QStringLiteral("SELECT idPessoa FROM tbgPessoa WHERE nmPessoa = :n"),
                                      {{":n", QStringLiteral("Xq Comum %1").arg(n)}}));
    };
    const int raro = r.pessoa(QStringLiteral("Yw Ñandú"));
    const int atendente = r.pessoa(QStringLiteral("Márcia Atendente"));
    const int outro = r.pessoa(QStringLiteral("Zé Outro"));
    const int centro = r.filial(QStringLiteral("Filial Centro"));
    // Sales of the common and the rare persons interleaved, some tied on the day.
    const QDateTime dia(QDate(2024, 3, 6), QTime(10, 0));
    for (int i = 0; i < 6; ++i) {
        venda(comum(1 + i * 3000), dia.addDays(-i), atendente, centro);
        venda(raro, dia.addDays(-i * 2), i % 2 ? atendente : outro, centro);
    }
    venda(comum(7), dia, outro, centro);

    // The whole statement's keys (the first `limite`) and its count.
    const auto inteira = [&](P por, const QString& texto, int limite, qint64& contadas) {
        const QString coluna = por == P::NomeComprador ? QStringLiteral("idPessoa") : QStringLiteral("idUsuarioVende");
        const QString base =
            QStringLiteral("FROM funVenda V JOIN tbgPessoa X ON X.idPessoa = V.%1 WHERE fnFold(X.nmPessoa) "
                           "LIKE fnFold(:t)%2")
                .arg(coluna, db().dialect().likeEscape());
        const exq::db::SqlParams params{{":t", exq::db::likeContains(texto)}};
        contadas = valor(QStringLiteral("SELECT COUNT(*) ") + base, params);
        QList<qint64> chaves;
        for (exq::db::Query q(db(),
                              QStringLiteral("SELECT V.idVenda ") + base +
                                  QStringLiteral(" ORDER BY V.dtVenda DESC, V.idVenda DESC LIMIT %1").arg(limite),
                              params);
             q.next();)
            chaves << q.integer(QStringLiteral("idVenda"));
        return chaves;
    };
    const struct {
        P por;
        const char* texto;
        bool comum;
        qint64 achadas;
    } casos[] = {
        {P::NomeComprador, "xq", true, 7},
        {P::NomeComprador, "Q", true, 7},
        {P::NomeComprador, "yw", false, 6},
        {P::NomeComprador, "ñ", false, 6},
        {P::NomeComprador, "W", false, 6},
        {P::NomeComprador, "qy", false, 0},
        {P::Atendente, "yw", false, 0},
        {P::Atendente, "á", false, 9},
        // Two letters every common name holds, side by side and apart; a common name and a rare
        // one longer than a trigram; a wildcard as plain text after a common name; a name common
        // among the persons that no attendant holds.
        {P::NomeComprador, "um", true, 7},
        {P::NomeComprador, "qx", false, 0},
        {P::NomeComprador, "Comum", true, 7},
        {P::NomeComprador, "xq co", true, 7},
        {P::NomeComprador, "ñandú", false, 6},
        {P::NomeComprador, "comum 1%", false, 0},
        {P::Atendente, "comum", true, 0},
    };
    for (const auto& caso : casos) {
        const QString texto = QString::fromUtf8(caso.texto);
        const exq::sales::CriteriosListaVendas base{.buscando = true, .localizaPor = caso.por, .texto = texto};
        SCOPED_TRACE(caso.texto);
        EXPECT_EQ(exq::sales::NomeComumDasVendas(db(), base), caso.comum);
        const F forma = exq::sales::FormaDaPaginaDoNome(db(), base);
        EXPECT_EQ(forma, caso.comum ? F::Caminhando : (pg ? F::PorPessoa : F::PelasChaves));
        // The screen's choice: the same form, and on PostgreSQL the persons the count found for
        // the page to read by their keys.
        exq::sales::CriteriosListaVendas escolhidos = base;
        exq::sales::EscolhePaginaDoNome(db(), escolhidos);
        EXPECT_EQ(escolhidos.paginaDoNome, forma);
        EXPECT_EQ(escolhidos.pessoasDoNome.isEmpty(), forma != F::PorPessoa);
        // SQLite takes a name the index narrows to its few candidates as rare without counting
        // the names, and hands the list the condition it read (the list below reads it).
        if (!escolhidos.nomeNoIndice.sql.isEmpty()) {
            EXPECT_FALSE(pg);
            EXPECT_FALSE(caso.comum);
        }
        for (const int limite : {1, 4, 1000}) {
            SCOPED_TRACE(limite);
            exq::sales::CriteriosListaVendas c = escolhidos;
            c.limite = limite;
            const exq::sales::ListaVendasMontada m = exq::sales::MontaListaVendas(db(), c);
            QList<qint64> lidas;
            for (exq::db::Query q(db(), m.sql(), m.params); q.next();)
                lidas << q.integer(QStringLiteral("idVenda"));
            qint64 contadas = 0;
            EXPECT_EQ(lidas, inteira(caso.por, texto, limite, contadas));
            EXPECT_EQ(contadas, caso.achadas);
            EXPECT_EQ(valor(m.contagem, m.params), caso.achadas);
        }
    }
    // Which names the index narrows so: a rare name, short or long; never a common one.
    const struct {
        const char* texto;
        bool estreitado;
    } estreitados[] = {{"yw", true}, {"ñandú", true}, {"W", true}, {"xq", false}, {"comum", false}, {"um", false}};
    for (const auto& caso : estreitados) {
        SCOPED_TRACE(caso.texto);
        exq::sales::CriteriosListaVendas c{
            .buscando = true, .localizaPor = P::NomeComprador, .texto = QString::fromUtf8(caso.texto)};
        exq::sales::EscolhePaginaDoNome(db(), c);
        EXPECT_EQ(!c.nomeNoIndice.sql.isEmpty(), caso.estreitado && !pg);
        // Chosen again for another criterion, the condition is not kept.
        c.localizaPor = P::Filial;
        exq::sales::EscolhePaginaDoNome(db(), c);
        EXPECT_TRUE(c.nomeNoIndice.sql.isEmpty());
    }
}

TEST_P(CadVenda, TheListShowsTheLatestHundredAndASearchTheNewestThousandWithTheWholeCount)
{
    const int cliente = linhas().pessoa(QStringLiteral("Cliente Frequente"));
    // 1,005 sales written straight, a day apart.
    db().exec(QStringLiteral("INSERT INTO funVenda (cdVenda, dtVenda, idPessoa, idUsuarioVende, idFilialVende) "
                             "SELECT 100000 + N.n, :base, :p, :u, :f FROM (%1) N")
                  .arg(engine() == exq::db::Engine::Postgres
                           ? QStringLiteral("SELECT generate_series(1, 1005) AS n")
                           : QStringLiteral("WITH RECURSIVE S(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM S "
                                            "WHERE n < 1005) SELECT n FROM S")),
              {{":base", QDateTime(QDate(2020, 1, 1), QTime(0, 0))},
               {":p", cliente},
               {":u", Local->idUsuario},
               {":f", Local->idFilialUsuario}});
    db().exec(QStringLiteral("UPDATE funVenda SET dtVenda = :d WHERE cdVenda = 101005"),
              {{":d", QDateTime(QDate(2021, 1, 1), QTime(0, 0))}});
    abre();
    EXPECT_EQ(tela->QRY->rowCount(), exq::sales::kVendasDaLista);
    EXPECT_EQ(listados().first(), 101005);
    // The page caps itself: the list runs its own statement, with no second LIMIT around it.
    EXPECT_EQ(tela->QRY->query().lastQuery(), tela->QRY->SQL());
    busca(exq::sales::LocalizaVendaPor::NomeComprador, QStringLiteral("frequente"));
    EXPECT_EQ(tela->QRY->rowCount(), TQueryLista::LimiteMaximo);
    EXPECT_EQ(tela->QRY->query().lastQuery(), tela->QRY->SQL());
    EXPECT_EQ(tela->QRY->RecordCount(), 1005);
    EXPECT_EQ(listados().first(), 101005);
}

TEST_P(CadVenda, ASaleWithoutItsAttendantOrBranchIsStillListedAndFound)
{
    const int cliente = linhas().pessoa(QStringLiteral("Cliente Sem Atendente"));
    db().exec(QStringLiteral("INSERT INTO funVenda (cdVenda, dtVenda, idPessoa) VALUES (424242, :d, :p)"),
              {{":d", QDateTime(QDate(2030, 1, 1), QTime(0, 0))}, {":p", cliente}});
    abre();
    ASSERT_FALSE(listados().isEmpty());
    EXPECT_EQ(listados().first(), 424242);
    busca(exq::sales::LocalizaVendaPor::NomeComprador, QStringLiteral("sem atendente"));
    EXPECT_EQ(listados(), QList<qint64>{424242});
    EXPECT_EQ(tela->QRY->RecordCount(), 1);
}

TEST_P(CadVenda, ANewSaleIsCheckedNumberedAndNeverChanged)
{
    const int cliente = linhas().pessoa(QStringLiteral("Beatriz Lima"));
    const int empresa = linhas().pessoa(QStringLiteral("Funerária Parceira"), false);
    const int contrato = linhas().contrato(QStringLiteral("C-900"));
    abre();
    tela->tbtIncluiClick();
    ASSERT_EQ(tela->Op, TOperacao::i);
    AbaRegistroVenda* r = tela->Registro;
    EXPECT_EQ(r->edtFilialVenda->text(), Local->nmFilial);
    EXPECT_TRUE(r->PgcPessoa->isTabVisible(0));
    EXPECT_TRUE(r->PgcPessoa->isTabVisible(1));

    // Without a client.
    tela->tbtGravaClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("O Campo 'Nome do Cliente' é obrigatório!"));
    EXPECT_EQ(tela->Op, TOperacao::i);
    // A date that is not one.
    tela->E.idPessoa = cliente;
    r->EdtDtVenda->setTexto(QStringLiteral("31/02/2026"));
    tela->tbtGravaClick();
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("O Campo 'Data da Venda' é obrigatório!\nVerifique se a data é válida."));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM funVenda")), 0);

    // A contract chosen, then the box unticked: the contract goes.
    r->EdtDtVenda->setValor(QDate(2026, 5, 2));
    r->chkUsoFuturo->setChecked(true);
    r->chkUsoFuturoClick();
    tela->E.idContrato = contrato;
    r->edtCodContrato->setText(QStringLiteral("C-900"));
    r->chkUsoFuturo->setChecked(false);
    r->chkUsoFuturoClick();
    EXPECT_EQ(tela->E.idContrato, 0);
    EXPECT_TRUE(r->edtCodContrato->text().isEmpty());
    // A future credit without contract is saved.
    r->chkUsoFuturo->setChecked(true);
    r->chkUsoFuturoClick();
    r->EdtObsVenda->setText(QStringLiteral("Entregar às 8h"));
    tela->tbtGravaClick();
    ASSERT_EQ(tela->Op, TOperacao::b);
    exq::db::Query q(db(), QStringLiteral("SELECT idVenda, cdVenda, dtVenda, flVendaUsoFuturo, idContrato, "
                                          "dsObservacao, idUsuarioVende, idFilialVende FROM funVenda"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.date(QStringLiteral("dtVenda")), QDate(2026, 5, 2));
    EXPECT_TRUE(q.flag(QStringLiteral("flVendaUsoFuturo")));
    EXPECT_TRUE(q.isNull(QStringLiteral("idContrato")));
    EXPECT_EQ(q.text(QStringLiteral("dsObservacao")), QStringLiteral("Entregar às 8h"));
    EXPECT_EQ(q.integer(QStringLiteral("idUsuarioVende")), Local->idUsuario);
    EXPECT_EQ(tela->ChaveID, q.integer(QStringLiteral("idVenda")));
    EXPECT_EQ(r->EdtCodVenda->text(), q.text(QStringLiteral("cdVenda")));
    EXPECT_EQ(tela->pgcDados->currentWidget(), tela->Componentes->Pagina());

    // "Altera" only says no.
    tela->tbtAlteraClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("NÃO É PERMITIDO ALTERAR UMA VENDA"));
    EXPECT_EQ(tela->Op, TOperacao::b);

    // A legal person's sale shows only its page.
    const qint64 v = venda(empresa);
    tela.reset();
    abre();
    posiciona(v);
    r = tela->Registro;
    EXPECT_FALSE(r->PgcPessoa->isTabVisible(0));
    EXPECT_TRUE(r->PgcPessoa->isTabVisible(1));
    EXPECT_EQ(r->EdtPessoaJuridica->text(), QStringLiteral("Funerária Parceira"));
}

TEST_P(CadVenda, HistoryNotesAndRequestsOfTheListedSale)
{
    const int cliente = linhas().pessoa(QStringLiteral("Caio Prado"));
    const qint64 v = venda(cliente);
    abre();
    posiciona(v);
    ASSERT_TRUE(tela->InsereHistoricoVenda(QStringLiteral("INCLUSÃO DE COMPONENTE: COROA")));
    TfrmHistoricoVenda historico;
    historico.idVenda = v;
    historico.cdVenda = codigo(v);
    historico.MontaHistorico();
    ASSERT_EQ(historico.lsvHistorico->topLevelItemCount(), 1);
    EXPECT_EQ(historico.lsvHistorico->topLevelItem(0)->text(1), QStringLiteral("INCLUSÃO DE COMPONENTE: COROA"));
    EXPECT_EQ(historico.lblOs->text(), QStringLiteral("Histórico da Venda Nº ") + QString::number(codigo(v)));

    // Notes: an empty one too; the ticked ones go.
    AbaDetalhamentoVenda* d = tela->Detalhamento;
    dialogs().inputs.enqueue(QStringLiteral("Primeira"));
    d->btnObservacaoIncluirClick();
    dialogs().inputs.enqueue(QString());
    d->btnObservacaoIncluirClick();
    dialogs().inputs.enqueue(std::nullopt);
    d->btnObservacaoIncluirClick();
    ASSERT_EQ(d->lsvObs->topLevelItemCount(), 2);
    d->lsvObs->topLevelItem(0)->setCheckState(0, Qt::Checked);
    dialogs().answers.enqueue(mrYes);
    d->btnObsservacaoExcluirClick();
    ASSERT_EQ(d->lsvObs->topLevelItemCount(), 1);
    EXPECT_TRUE(d->lsvObs->topLevelItem(0)->text(1).isEmpty());

    // Requests: a line stops one; without it the reason is asked and required.
    SolicitacoesVenda* s = tela->Solicitacoes;
    const Linha l = linhaVenda(v, componente(QStringLiteral("Urna"), 10000), 1, 10000);
    s->MenuSolicitcaClick();
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("A venda selecionada possui parcelas e/ou componentes lançados!"));
    db().exec(QStringLiteral("DELETE FROM funComponenteVenda WHERE idComponenteVenda = :l"), {{":l", l.id}});
    s->MenuAcompanhaClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Não existe uma solicitação pendente para a venda selecionada!"));
    dialogs().inputs.enqueue(QStringLiteral("   "));
    s->MenuSolicitcaClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("O motivo da solicitação é obrigatório!"));
    dialogs().inputs.enqueue(QStringLiteral(" Venda duplicada "));
    s->MenuSolicitcaClick();
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("Solicitação Cadastrada com Sucesso!")));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT dsMotivo FROM funSolicitacaoVenda")).toString(),
              QStringLiteral("Venda duplicada"));
    s->MenuSolicitcaClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Já existe uma solicitação pendente para a esta venda!"));
    s->MenuAcompanhaClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Solicitação ainda pendente!"));

    // An answered request lets a new one be made; the follow-up reads the latest.
    db().exec(QStringLiteral("UPDATE funSolicitacaoVenda SET dtAtendida = :d, dsAtendimento = 'Não', idStatus = 2"),
              {{":d", QDateTime(QDate(2026, 5, 3), QTime(9, 0))}});
    dialogs().inputs.enqueue(QStringLiteral("De novo"));
    s->MenuSolicitcaClick();
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("Solicitação Cadastrada com Sucesso!")));
    s->MenuAcompanhaClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Solicitação ainda pendente!"));
}

// The screen opens on its list: past the first of a run, which builds its pages to measure
// them, a screen opens at that same size with its pages unbuilt. Each is built when first shown
// (its controls on screen with it, with the rights pass of the opening) or when code needs it,
// as a sale shown fills them all.
TEST_P(CadVenda, PagesAreBuiltWhenFirstShownOrNeededAndTheScreenKeepsItsSize)
{
    abre();
    const QSize tamanho = tela->sizeHint();
    Local->Negacoes.insert(AbaParcelasVenda::kDireitoIncluiParcela);
    abre();
    const auto abas = [this] {
        return QList<AbaVenda*>{tela->Registro, tela->Componentes, tela->Parcelas, tela->Detalhamento};
    };
    for (const AbaVenda* aba : abas())
        EXPECT_FALSE(aba->Montada()) << aba->Pagina()->objectName().toStdString();
    EXPECT_EQ(tela->sizeHint(), tamanho);

    // The data tab opens on the record's page; the instalments' page is built when chosen.
    tela->PGC->setCurrentWidget(tela->tbsDados);
    EXPECT_TRUE(tela->Registro->Montada());
    EXPECT_TRUE(tela->Registro->edtNmCliente->isVisible());
    EXPECT_FALSE(tela->Parcelas->Montada());
    tela->pgcDados->setCurrentWidget(tela->Parcelas->Pagina());
    ASSERT_TRUE(tela->Parcelas->Montada());
    for (QWidget* controle : std::initializer_list<QWidget*>{
             tela->Parcelas->LsvParcelas, tela->Parcelas->chbMarcarDesmarcarTodas, tela->Parcelas->btnIncluiParc,
             tela->Parcelas->btnExcluiParc, tela->Parcelas->btnAlteraFormaPagamento})
        EXPECT_TRUE(controle->isVisible()) << controle->objectName().toStdString();
    EXPECT_FALSE(tela->Parcelas->btnIncluiParc->isEnabled());
    EXPECT_TRUE(tela->Parcelas->btnExcluiParc->isEnabled());
    EXPECT_EQ(tela->sizeHint(), tamanho);

    // A sale shown fills every page: each is built for it, whether shown or not.
    const qint64 v = venda(linhas().pessoa(QStringLiteral("Caio Prado")));
    abre();
    posiciona(v);
    for (const AbaVenda* aba : abas())
        EXPECT_TRUE(aba->Montada()) << aba->Pagina()->objectName().toStdString();
    EXPECT_EQ(tela->Registro->edtNmCliente->text().toUpper(), QStringLiteral("CAIO PRADO"));
    EXPECT_EQ(tela->Componentes->LblTotal->text(), QStringLiteral("0,00"));
    EXPECT_TRUE(tela->Componentes->btnGerarParcelas->isEnabled());
    EXPECT_EQ(tela->sizeHint(), tamanho);
}

EXQ_INSTANTIATE_DB_TEST(CadVenda);

} // namespace
