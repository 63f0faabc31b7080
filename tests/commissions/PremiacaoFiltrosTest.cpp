// The premium reports' place and user filters, the lists that each choice narrows on the three
// screens, and one order shared by three attendants: each one's part of the premium is the exact
// product rounded once.
#include "commissions/PremiacaoAtendente.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/MaskedEdit.h"
#include "core/ufrmSimples.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QPushButton>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>

namespace {

using namespace exq::commissions;
using exq::QueryCombo;

// Every filter in these tests uses this period. SetUp pays its instalments on 5 and 6 March 2024
// and the BRUNO test pays one on 7 March, so the period itself excludes no row.
const QDate kInicio(2024, 3, 1);
const QDate kFim(2024, 3, 31);

// Finds a column by its name in the report's own field list, so the tests do not depend on the
// order in which the reports select their columns.
int posicao(const QStringList& campos, const char* nome)
{
    return PosicaoDoCampo(campos, QString::fromLatin1(nome));
}

// Branches CENTRO (company ALFA, regional NORTE, coordinator ANA) and SUL 1 (BETA, SUL, no
// coordinator); attendants MARIA (working at CENTRO) and JOSÉ (SUL 1), besides the administrator
// (the first set-up's branch). Order 5001, registered at CENTRO, is shared by the three: lines of
// 150,00 (MARIA), 30,00 (JOSÉ) and 20,00 (the administrator), so 3/4, 3/20 and 1/10 of it; order
// 5002, registered at SUL 1, is JOSÉ's alone. Each order has one instalment of 1,00 and one of
// 100,00 paid in March 2024 with a method that is not cash; the rate is 1,5 %.
class PremiacaoFiltros : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so the derived one has
        // to stop by itself before it touches the database.
        if (IsSkipped())
            return;
        admin_ = exq::test::EntraComoPrimeiroAdministrador(db());
        exq::test::resetDialogs();
        const int alfa =
            id(QStringLiteral("INSERT INTO tbgEmpresa (nmRazaoSocial) VALUES ('ALFA') RETURNING idEmpresa"));
        beta_ = id(QStringLiteral("INSERT INTO tbgEmpresa (nmRazaoSocial) VALUES ('BETA') RETURNING idEmpresa"));
        const int norte =
            id(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES ('NORTE') RETURNING idRegional"));
        sul_ = id(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES ('SUL') RETURNING idRegional"));
        const int pessoaAna = pessoa(QStringLiteral("ANA"));
        db().exec(QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa) VALUES (:p)"), {{":p", pessoaAna}});
        // The coordinator row refers to a natural person, so ANA needs her tbgPessoa and
        // tbgPessoaFisica rows first.
        ana_ = id(QStringLiteral("INSERT INTO tbgCoordenador (idPessoaFisica) VALUES (:p) RETURNING idCoordenador"),
                  {{":p", pessoaAna}});
        centro_ = filial(QStringLiteral("CENTRO"), alfa, norte, ana_);
        // The 0 stands for no coordinator; filial() turns it into a NULL.
        sul1_ = filial(QStringLiteral("SUL 1"), beta_, sul_, 0);
        maria_ = usuario(QStringLiteral("MARIA"), centro_);
        jose_ = usuario(QStringLiteral("JOSÉ"), sul1_);
        const int urna = id(QStringLiteral("INSERT INTO cntServico (dsServico) VALUES ('URNA') RETURNING idServico"));
        const int componente = id(
            QStringLiteral("INSERT INTO funComponente (idServico) VALUES (:s) RETURNING idComponente"), {{":s", urna}});
        // parcela() writes the key 903 literally, so this row must exist before the first
        // instalment. With flAvista 0 the premiums below follow the 1,5 % rate and not the cash
        // one.
        db().exec(QStringLiteral("INSERT INTO tbgFormaPagamento (idFormaPagamento, nmFormaPagamento, flAvista) "
                                 "VALUES (903, 'BOLETO', 0)"));
        const int compartilhada = ordem(5001, centro_, maria_);
        // The values are in cents and add up to 20000, the base of the three fractions:
        // 15000/20000, 3000/20000 and 2000/20000. Changing one line changes the expected premium
        // of all three users.
        for (const auto& [usuario_, valor] :
             {std::pair{maria_, 15000}, std::pair{jose_, 3000}, std::pair{admin_, 2000}})
            linha(compartilhada, componente, usuario_, valor);
        const int doJose = ordem(5002, sul1_, jose_);
        linha(doJose, componente, jose_, 10000);
        // The instalments add up to 101,00 while the lines add up to 200,00 and 100,00. The lines
        // only set each user's fraction; the premium is counted on the amount paid. 1,00 leaves
        // fractions of a cent, which shows how the rounding is done.
        for (const int os : {compartilhada, doJose}) {
            parcela(os, 5, 100);
            parcela(os, 6, 10000);
        }
    }

    // Runs a statement that returns a single value, here an INSERT with RETURNING, and gives back
    // the new row's key.
    int id(const QString& sql, const exq::db::SqlParams& p = {}) { return db().scalar(sql, p).toInt(); }
    int pessoa(const QString& nome)
    {
        return id(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES (:n, 1) RETURNING idPessoa"),
                  {{":n", nome}});
    }
    // A coordenador of 0 is bound as a null QVariant, so the column stays NULL instead of pointing
    // at a key 0.
    int filial(const QString& nome, int empresa, int regional, int coordenador)
    {
        return id(QStringLiteral("INSERT INTO tbgFilial (nmFilial, idEmpresa, idRegional, idCoordenador) "
                                 "VALUES (:n, :e, :r, :c) RETURNING idFilial"),
                  {{":n", nome},
                   {":e", empresa},
                   {":r", regional},
                   {":c", coordenador ? QVariant(coordenador) : QVariant()}});
    }
    // Returns the person's key, which is also how the orders and lines refer to the user. The
    // login is the name in lower case, and the screen test relies on that when it looks for
    // "maria" and "josé" in the user list.
    int usuario(const QString& nome, int filial_)
    {
        const int p = pessoa(nome);
        db().exec(
            QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, dsSenha, idFilial) VALUES (:p, :l, 'x', :f)"),
            {{":p", p}, {":l", nome.toLower()}, {":f", filial_}});
        return p;
    }
    // Returns the row's key, which linha() and parcela() need, and not codigo, the order number
    // that the reports show. All orders are dated 1 March 2024, at the start of the period.
    int ordem(int codigo, int filial_, int cadastro)
    {
        return id(
            QStringLiteral("INSERT INTO funOS (cdOS, dtOS, idFilialCadastro, idUsuarioCadastro) "
                           "VALUES (:c, :d, :f, :u) RETURNING idOS"),
            {{":c", codigo}, {":d", QDateTime(QDate(2024, 3, 1), QTime(9, 0))}, {":f", filial_}, {":u", cadastro}});
    }
    // Adds one line with quantity 1 and a value in cents, credited to usuario_. That user need not
    // be the one who registered the order, which is how an order comes to be shared.
    void linha(int os, int componente, int usuario_, qint64 valor)
    {
        db().exec(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, "
                                 "idUsuarioComissiona) VALUES (:os, :c, 1, :v, :u)"),
                  {{":os", os}, {":c", componente}, {":v", valor}, {":u", usuario_}});
    }
    // The instalment is due and paid on the same day and for the same amount, so no lateness rule
    // can lower the premium. The invoice goes in first because funFaturaOS needs its key to tie it
    // to the order and the payment method.
    void parcela(int os, int dia, qint64 valor)
    {
        const int f =
            id(QStringLiteral("INSERT INTO cntFatura (cdReferencia, dtVencimento, dtPago, vlFatura, vlPago) "
                              "VALUES ('001', :v, :p, :vl, :vl) RETURNING idFatura"),
               {{":v", QDate(2024, 3, dia)}, {":p", QDateTime(QDate(2024, 3, dia), QTime(10, 0))}, {":vl", valor}});
        db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS, idFormaPagamento) VALUES (:f, :os, 903)"),
                  {{":f", f}, {":os", os}});
    }

    // "user order instalment premium" per row of the simple report.
    QStringList premios(const FiltroPremiacaoAtendente& filtro)
    {
        // The rates are fractions written with a decimal point: 0.015 is 1,5 %. The cash rate
        // differs from the other one, so a premium computed with the wrong rate would show up in
        // the expected numbers.
        const RegrasAtendente regras{.diasTolerancia = 30,
                                     .avista = *Taxa::doTexto(QStringLiteral("0.02")),
                                     .outras = *Taxa::doTexto(QStringLiteral("0.015"))};
        auto dados = DadosPremiacaoAtendente(db(), filtro, regras);
        dados->open();
        const QStringList campos = dados->fields();
        QStringList r;
        exq::report::Row l;
        while (dados->next(l))
            r << QStringLiteral("%1 %2 %3 %4")
                     .arg(l.value(posicao(campos, "nmUsuario")).toString())
                     .arg(l.value(posicao(campos, "cdOS")).toInt())
                     .arg(l.value(posicao(campos, "vlPago")).toLongLong())
                     .arg(l.value(posicao(campos, "vlComissao")).toLongLong());
        return r;
    }
    // The users of the detailed report's rows, each once, in order.
    QStringList usuariosDetalhados(const FiltroPremiacaoAtendente& filtro)
    {
        // Wraps the report's own SQL as a subquery and binds its own parameters, so the test
        // exercises the real conditions. DISTINCT is needed because the report gives a user
        // several rows, one for each line and instalment.
        const auto comando = ComandoPremiacaoAtendenteDetalhado(filtro);
        exq::db::Query q(db(),
                         QStringLiteral("SELECT DISTINCT X.nmUsuario FROM (") + comando.sql +
                             QStringLiteral(") X ORDER BY X.nmUsuario"),
                         comando.params);
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    }

    // Keys filled in by SetUp, which runs anew for each test. They are kept because the filters
    // and expected rows need them; the keys of ALFA, NORTE and the component stay local to SetUp.
    int admin_ = 0;
    int beta_ = 0;
    int sul_ = 0;
    int ana_ = 0;
    int centro_ = 0;
    int sul1_ = 0;
    int maria_ = 0;
    int jose_ = 0;
};

TEST_P(PremiacaoFiltros, EachAttendantOfASharedOrderTakesHisPartRoundedOnce)
{
    // The parts of the shared order add up to it.
    exq::db::Query q(db(), QStringLiteral("SELECT PC.idUsuario, PC.vlParteUsuario, PC.vlBaseComissionada "
                                          "FROM vwFunPercentualComissao PC JOIN funOS OS ON OS.idOS = PC.idOS "
                                          "WHERE OS.cdOS = 5001"));
    // Holds each user's part and the order's base. A repeated row for one user would overwrite its
    // entry here but still be added to soma, so checking both the size and the sum catches
    // duplicates.
    std::map<int, std::pair<qint64, qint64>> partes;
    qint64 soma = 0;
    while (q.next()) {
        partes[q.value(0).toInt()] = {q.value(1).toLongLong(), q.value(2).toLongLong()};
        soma += q.value(1).toLongLong();
    }
    ASSERT_EQ(partes.size(), 3u);
    // 15000 over 20000 is the 3/4 that the premiums below use for MARIA.
    EXPECT_EQ(partes[maria_], std::make_pair(qint64(15000), qint64(20000)));
    EXPECT_EQ(soma, 20000);

    // 1,00 at 1,5 % is 1,5 cent: 3/4 of it 1,125 (1), 3/20 0,225 and 1/10 0,15 (0). Rounding the
    // premium first and the part after would give 2, 0 and 0. 100,00 gives 150 cents: 112,5 (113),
    // 22,5 (23) and 15.
    const QStringList esperado = {
        QStringLiteral("JOSÉ 5001 100 0"),    QStringLiteral("JOSÉ 5002 100 2"),
        QStringLiteral("JOSÉ 5001 10000 23"), QStringLiteral("JOSÉ 5002 10000 150"),
        QStringLiteral("MARIA 5001 100 1"),   QStringLiteral("MARIA 5001 10000 113"),
    };
    // The administrator's name comes from the first set-up, so his place in the sorted report is
    // not fixed here. His rows are left out and checked apart below. The others are compared in
    // order: both of JOSÉ's instalments of day 5 come before those of day 6.
    QStringList semAdmin;
    for (const QString& linha : premios({.inicio = kInicio, .fim = kFim}))
        if (linha.startsWith(QStringLiteral("JOSÉ")) || linha.startsWith(QStringLiteral("MARIA")))
            semAdmin << linha;
    EXPECT_EQ(semAdmin.join(u'\n').toStdString(), esperado.join(u'\n').toStdString());
    // The key filter leaves the administrator's two rows, with his name read from the database.
    // His tenth of 10000 cents at 1,5 % is exactly 15, while his tenth of 100 cents is 0,15 and
    // rounds to 0.
    EXPECT_EQ(
        premios({.inicio = kInicio, .fim = kFim, .idUsuario = admin_}).join(u'|'),
        QStringLiteral("%1 5001 100 0|%1 5001 10000 15")
            .arg(db().scalar(QStringLiteral("SELECT nmPessoa FROM tbgPessoa WHERE idPessoa = :p"), {{":p", admin_}})
                     .toString()));
}

TEST_P(PremiacaoFiltros, ThePlaceAndUserFiltersOfBothAttendantReports)
{
    // One filter and the names that both reports must show for it. detalhados is set just where
    // the two reports read the filter differently; otherwise usuarios holds for both.
    struct Caso {
        const char* nome;
        FiltroPremiacaoAtendente filtro;
        QStringList usuarios; // of the simple report's rows, each once
        // Of the detailed report's, when they differ: its "Usuário:" is the order's registering user.
        std::optional<QStringList> detalhados = std::nullopt;
    };
    const QString adm =
        db().scalar(QStringLiteral("SELECT nmPessoa FROM tbgPessoa WHERE idPessoa = :p"), {{":p", admin_}}).toString();
    // Company, regional, coordinator and branch go by the order's branch: BETA leaves order 5002
    // and so JOSÉ alone, while CENTRO leaves order 5001 and its three attendants. The attendant's
    // branch goes by where the user works. The last case joins BETA with a regional key that its
    // branch does not have, and an empty result shows that the conditions apply together.
    const Caso casos[] = {
        {"no filter", {.inicio = kInicio, .fim = kFim}, {adm, QStringLiteral("JOSÉ"), QStringLiteral("MARIA")}},
        {"the coordinator of the order's branch",
         {.inicio = kInicio, .fim = kFim, .idCoordenador = ana_},
         {adm, QStringLiteral("JOSÉ"), QStringLiteral("MARIA")}},
        {"the company of the order's branch",
         {.inicio = kInicio, .fim = kFim, .idEmpresa = beta_},
         {QStringLiteral("JOSÉ")}},
        {"the regional of the order's branch",
         {.inicio = kInicio, .fim = kFim, .idRegional = sul_},
         {QStringLiteral("JOSÉ")}},
        {"the order's branch",
         {.inicio = kInicio, .fim = kFim, .idFilial = centro_},
         {adm, QStringLiteral("JOSÉ"), QStringLiteral("MARIA")}},
        {"the attendant's branch",
         {.inicio = kInicio, .fim = kFim, .idFilialAtendente = sul1_},
         {QStringLiteral("JOSÉ")}},
        {"the user",
         {.inicio = kInicio, .fim = kFim, .idUsuario = maria_},
         {QStringLiteral("MARIA")},
         QStringList{adm, QStringLiteral("JOSÉ"), QStringLiteral("MARIA")}},
        {"a company and another regional",
         {.inicio = kInicio, .fim = kFim, .idEmpresa = beta_, .idRegional = sul_ + 1000},
         {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        QStringList usuarios;
        for (const QString& linha : premios(caso.filtro)) {
            // A row is the name followed by three numbers, so everything up to the fourth field
            // from the end is the name. This also holds for a name with spaces, such as the
            // administrator's may be.
            const QString nome = linha.section(u' ', 0, -4);
            if (!usuarios.contains(nome))
                usuarios << nome;
        }
        // The database may order accented names differently from std::sort, so both sides are
        // sorted the same way and the comparison is about who is listed, not the order.
        std::sort(usuarios.begin(), usuarios.end());
        QStringList esperado = caso.usuarios;
        std::sort(esperado.begin(), esperado.end());
        EXPECT_EQ(usuarios, esperado);
        QStringList detalhados = caso.detalhados.value_or(caso.usuarios);
        std::sort(detalhados.begin(), detalhados.end());
        EXPECT_EQ(usuariosDetalhados(caso.filtro), detalhados);
    }
}

// Each of the three premium screens: a regional narrows both branch lists and the users; a branch
// narrows the users to those working there.
TEST_P(PremiacaoFiltros, EachChoiceNarrowsTheListsBelowIt)
{
    for (const char* classe :
         {"TfrmImpComissaoAtendente", "TfrmImpComissaoAtendenteDetalhado", "TfrmImpComissaoVendaComponente"}) {
        SCOPED_TRACE(classe);
        // The unique_ptr destroys the screen at the end of each round, so the choices made on one
        // screen do not reach the next.
        std::unique_ptr<TfrmSimples> tela(ScreenRegistry::create(QString::fromLatin1(classe)));
        ASSERT_TRUE(tela);
        tela->show();
        // Lets any work queued by showing the screen run before the lists are read.
        QApplication::processEvents();
        auto* regional = tela->findChild<QueryCombo*>(QStringLiteral("CmbRegional"));
        auto* filial = tela->findChild<QueryCombo*>(QStringLiteral("cmbFilial"));
        auto* usuario = tela->findChild<QueryCombo*>(QStringLiteral("cmbUsuario"));
        ASSERT_TRUE(regional && filial && usuario);
        // Reads the entries from index 1 on. Entry 0 is not counted as a choice, so a size of 1
        // below means one real branch or user.
        const auto itens = [](const QueryCombo* lista) {
            QStringList r;
            for (int i = 1; i < lista->count(); ++i)
                r << lista->itemText(i);
            return r;
        };
        // Qt sends activated only when a user picks an entry, not on setCurrentIndex, so the
        // signal is emitted by hand to imitate the click. findText gives -1 for a missing text,
        // and index 0 is refused as well. A failed ASSERT leaves only this lambda, and the test
        // goes on.
        const auto escolhe = [](QueryCombo* lista, const QString& texto) {
            const int i = lista->findText(texto);
            ASSERT_GT(i, 0) << texto.toStdString();
            lista->setCurrentIndex(i);
            emit lista->activated(i);
        };
        // These checks ask for the two branches without fixing the whole list, because the
        // administrator's branch may be listed too. The three users expected are MARIA, JOSÉ and
        // the administrator.
        EXPECT_TRUE(itens(filial).contains(QStringLiteral("CENTRO")));
        EXPECT_TRUE(itens(filial).contains(QStringLiteral("SUL 1")));
        EXPECT_GE(itens(usuario).size(), 3);
        escolhe(regional, QStringLiteral("SUL"));
        EXPECT_EQ(itens(filial), QStringList{QStringLiteral("SUL 1")});
        ASSERT_EQ(itens(usuario).size(), 1);
        // The entry begins with the login, which usuario() wrote in lower case; whatever follows
        // it is not checked.
        EXPECT_TRUE(itens(usuario).constFirst().startsWith(QStringLiteral("josé")))
            << itens(usuario).join(u',').toStdString();
        // The regional has to change first: with SUL chosen the branch list holds just SUL 1, and
        // CENTRO could not be found in it.
        escolhe(regional, QStringLiteral("NORTE"));
        escolhe(filial, QStringLiteral("CENTRO"));
        ASSERT_EQ(itens(usuario).size(), 1);
        EXPECT_TRUE(itens(usuario).constFirst().startsWith(QStringLiteral("maria")))
            << itens(usuario).join(u',').toStdString();
    }
}

// The detailed report lists each attendant of an order beside each of its lines, by the
// attendant's name, then his key where two share a name; an attendant who works at no branch is
// listed too, and the attendant's branch keeps only those who work there.
TEST_P(PremiacaoFiltros, TheDetailedRowsGoByTheAttendantsNameThenKey)
{
    const int servico = id(QStringLiteral("INSERT INTO cntServico (dsServico) VALUES ('VELÓRIO') RETURNING idServico"));
    const int componente = id(
        QStringLiteral("INSERT INTO funComponente (idServico) VALUES (:s) RETURNING idComponente"), {{":s", servico}});
    // Created before the other BRUNO so that his key is the lower one, which the expected order of
    // rows depends on.
    const int semFilial = pessoa(QStringLiteral("BRUNO"));
    // Inserted directly because usuario() takes its login from the name and would give both BRUNOs
    // the same one, and because this user must have a NULL branch.
    db().exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, dsSenha, idFilial) "
                             "VALUES (:p, 'bruno.sem.filial', 'x', NULL)"),
              {{":p", semFilial}});
    const int comFilial = usuario(QStringLiteral("BRUNO"), sul1_);
    // MARIA registers the order but has no line in it, so she must not appear among its
    // attendants. Its branch is CENTRO while the second BRUNO works at SUL 1, which keeps the
    // order's branch and the attendant's branch apart.
    const int os = ordem(5003, centro_, maria_);
    linha(os, componente, comFilial, 4000);
    linha(os, componente, semFilial, 6000);
    parcela(os, 7, 1000);

    // "user name line's value user's part of the order" per row of order 5003.
    const auto linhas = [&](const FiltroPremiacaoAtendente& filtro) {
        auto dados = DadosPremiacaoAtendenteDetalhado(db(), filtro);
        dados->open();
        const QStringList campos = dados->fields();
        QStringList r;
        exq::report::Row l;
        // The orders from SetUp fall in the same period, so rows of other orders are passed over.
        while (dados->next(l))
            if (l.value(posicao(campos, "cdOS")).toInt() == 5003)
                r << QStringLiteral("%1 %2 %3 %4/%5")
                         .arg(l.value(posicao(campos, "idUsuario")).toInt())
                         .arg(l.value(posicao(campos, "nmUsuario")).toString())
                         .arg(l.value(posicao(campos, "vlComponente")).toLongLong())
                         .arg(l.value(posicao(campos, "vlParteUsuario")).toLongLong())
                         .arg(l.value(posicao(campos, "vlBaseComissionada")).toLongLong());
        return r;
    };
    // Builds an expected row. The base is always 10000, the sum of the 4000 and 6000 lines,
    // whichever attendant the row is for.
    const auto linha_ = [](int usuario_, qint64 valor, qint64 parte) {
        return QStringLiteral("%1 BRUNO %2 %3/10000").arg(usuario_).arg(valor).arg(parte);
    };
    ASSERT_LT(semFilial, comFilial);
    // Two attendants beside two lines make four rows. The first BRUNO has 6000/10000 in both of
    // his, even in the one showing the 4000 line, which is credited to the other.
    EXPECT_EQ(linhas({.inicio = kInicio, .fim = kFim}),
              (QStringList{linha_(semFilial, 4000, 6000), linha_(semFilial, 6000, 6000), linha_(comFilial, 4000, 4000),
                           linha_(comFilial, 6000, 4000)}));
    // The filter removes an attendant's rows but not the order's lines: the remaining BRUNO still
    // appears beside the 6000 line, and the base of his part stays 10000.
    EXPECT_EQ(linhas({.inicio = kInicio, .fim = kFim, .idFilialAtendente = sul1_}),
              (QStringList{linha_(comFilial, 4000, 4000), linha_(comFilial, 6000, 4000)}));
}

// The three premium screens word their date checks alike; the detailed one shows them as errors.
TEST_P(PremiacaoFiltros, TheDateChecksOfThePremiumScreens)
{
    using Icone = exq::DialogService::Icon;
    const struct {
        const char* classe;
        Icone icone;
    } telas[] = {{"TfrmImpComissaoAtendente", Icone::Information},
                 {"TfrmImpComissaoAtendenteDetalhado", Icone::Error},
                 {"TfrmImpComissaoVendaComponente", Icone::Information}};
    for (const auto& t : telas) {
        SCOPED_TRACE(t.classe);
        std::unique_ptr<TfrmSimples> tela(ScreenRegistry::create(QString::fromLatin1(t.classe)));
        ASSERT_TRUE(tela);
        tela->show();
        auto* inicio = tela->findChild<exq::MaskedEdit*>(QStringLiteral("edtDtIni"));
        auto* fim = tela->findChild<exq::MaskedEdit*>(QStringLiteral("edtDtFim"));
        auto* visualizar = tela->findChild<QPushButton*>(QStringLiteral("btnVisualizar"));
        ASSERT_TRUE(inicio && fim && visualizar);
        // An empty mask, a day that February lacks and a day 32 must all be refused. The first two
        // pair a bad initial date with a good final one; the third has a good initial date, so the
        // check has to reach the final one.
        for (const auto& [de, ate, mensagem] : {std::tuple{"  /  /    ", "31/03/2024", "Data inicial inválida."},
                                                std::tuple{"31/02/2024", "31/03/2024", "Data inicial inválida."},
                                                std::tuple{"01/03/2024", "32/03/2024", "Data final inválida."}}) {
            SCOPED_TRACE(de);
            inicio->setTexto(QString::fromLatin1(de));
            fim->setTexto(QString::fromLatin1(ate));
            // Clears the messages of the previous round, so the list compared below holds what
            // this click alone has shown.
            exq::test::resetDialogs();
            visualizar->click();
            // Exactly one message is expected. This must be an ASSERT, since the next line reads
            // the last dialog shown and there would be none if the list were empty.
            ASSERT_EQ(exq::test::dialogs().messages(), QStringList{QString::fromUtf8(mensagem)});
            EXPECT_EQ(exq::test::dialogs().shown.last().icon, t.icone);
        }
    }
}

// The tests above are parameterised, so they need this instantiation to run.
EXQ_INSTANTIATE_DB_TEST(PremiacaoFiltros);

} // namespace
