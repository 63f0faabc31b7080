// "Localizar Contrato": each kind of search, holders alone or with dependants (the holder shown
// as Titular on a dependant's row, identical rows once), masked CPF and CNPJ typed as digits,
// the overdue count and adhesion date of the contracts found, and the refusals.
#include "contracts/screens/ufrmLocalizaContrato.h"
#include "core/services/MaskedEdit.h"
#include "platform/db/SqlGridModel.h"
#include "tests/contracts/DispensaRows.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTableView>

using exq::test::dialogs;

namespace {

// Runs the contract search form against a real database and compares the rows, messages and field
// values it gives with expected ones. SetUp() stores two contracts, one held by a person and one
// by a company, each with a dependant, and pins the database clock. Most tests then go through
// busca(), which builds a form, runs one search and returns its rows as text. The form stays in
// tela, so a test can read further columns after the search, until the next busca() replaces it.
// The expected names, numbers and overdue counts rest on SetUp()'s rows and date, so a change
// there reaches nearly every test.
class LocalizaContrato : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // A skip raised in the base SetUp() only leaves that function, so without this check the
        // code below would go on with no usable database.
        if (IsSkipped())
            return;
        exq::test::resetDialogs();
        exq::test::EntraComoPrimeiroAdministrador(db());
        // The pinned day decides what is overdue: of the three invoices below, those due on 10
        // October and 10 November 2026 are past on 13 December, and the one due on 10 January 2027
        // is not.
        db().pinClock(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
        exq::test::DispensaRows r(db());
        const int rua =
            r.logradouro(QStringLiteral("Rua das Flores"), QStringLiteral("São Paulo"), QStringLiteral("SP"));
        const int filial = r.filial(QStringLiteral("Filial Centro"));
        // The third argument is the social name. João's is "Joana" while Maria has it only in her
        // ordinary name, so a social name search for "joa" must return him and not her.
        joao = r.pessoaFisica(QStringLiteral("JOÃO D'ÁVILA"), QStringLiteral("11144477735"), QStringLiteral("Joana"));
        maria = r.pessoaFisica(QStringLiteral("MARIA JOANA"), QStringLiteral("52998224725"));
        empresa = r.pessoaJuridica(QStringLiteral("FUNERÁRIA LTDA"), QStringLiteral("11222333000181"));
        // The client number 777 is what the ContratoAntigo search finds. Contract 1002 gets none,
        // so that kind can be tried on contract 1001 alone.
        c1 = r.contrato(
            {.cd = QStringLiteral("1001"), .titular = joao, .filial = filial, .logradouro = rua, .idCliente = 777});
        c2 = r.contrato({.cd = QStringLiteral("1002"), .titular = empresa, .filial = filial, .logradouro = rua});
        r.dependente(c1, maria);
        // A dependant of the company's contract, found by the holder's CNPJ or by her social name.
        r.dependente(
            c2, r.pessoaFisica(QStringLiteral("ANA PRADO"), QStringLiteral("39053344705"), QStringLiteral("Beatriz")));
        // The same person a dependant twice on one contract lists once.
        r.dependente(c1, maria);
        // Three invoices on one contract would also multiply its rows if the search joined them
        // plainly; the tests expect a single holder row.
        r.fatura(c1, QStringLiteral("10/2026"), QDate(2026, 10, 10));
        r.fatura(c1, QStringLiteral("11/2026"), QDate(2026, 11, 10));
        r.fatura(c1, QStringLiteral("01/2027"), QDate(2027, 1, 10));
    }

    // The rows found: contract code, name, type and holder.
    QStringList busca(int tipo, const QString& texto, bool dependentes)
    {
        // Each search gets a new form, so no rows, text or mask carry over from the one before.
        // The previous form is destroyed here, along with its qry.
        tela = std::make_unique<TfrmLocalizaContrato>();
        // The enum value serves as the combo box index, so the two must keep the same order. The
        // kind is chosen before the text is set because the CPF kind puts a mask on the edit, and
        // the text has to arrive in the field as that kind takes it.
        tela->cmbLocalizaPor->setCurrentIndex(tipo);
        (dependentes ? tela->RdbAssociadosEDependentes : tela->RdbSomenteAssociados)->setChecked(true);
        tela->edtLocaliza->setText(texto);
        // Called directly, without showing the form or pressing a button.
        tela->Localiza();
        QStringList linhas;
        // Rows are kept in the order the query gives them, and the tests compare whole lists, so a
        // change of sort order fails them as a missing row would.
        for (int i = 0; i < tela->qry->rowCount(); ++i)
            linhas << tela->qry->value(i, QStringLiteral("cdContrato")).toString() + u'|' +
                          tela->qry->value(i, QStringLiteral("nmPessoa")).toString() + u'|' +
                          tela->qry->value(i, QStringLiteral("Tipo")).toString() + u'|' +
                          tela->qry->value(i, QStringLiteral("Titular")).toString();
        return linhas;
    }

    // The rows of contract 1001 as busca() gives them: the holder's and the dependant's.
    const QString holder = QStringLiteral("1001|JOÃO D'ÁVILA|Titular|JOÃO D'ÁVILA");
    const QString dependente = QStringLiteral("1001|MARIA JOANA|Dependente|JOÃO D'ÁVILA");
    // Owned by the fixture rather than by busca(), so that Campo() and qry can still be read once
    // busca() has returned. It is null until the first search.
    std::unique_ptr<TfrmLocalizaContrato> tela;
    // Database ids filled in by SetUp(), for tests that add rows of their own or compare an id.
    int joao = 0, maria = 0, empresa = 0, c1 = 0, c2 = 0;
};

// Runs one search per table row and checks both the list found and the message shown. Where two
// rows are expected they stand in order of name: JOÃO before MARIA, ANA before FUNERÁRIA.
TEST_P(LocalizaContrato, EachKindFindsItsContracts)
{
    const QString empresaTitular = QStringLiteral("1002|FUNERÁRIA LTDA|Titular|FUNERÁRIA LTDA");
    const QString anaDependente = QStringLiteral("1002|ANA PRADO|Dependente|FUNERÁRIA LTDA");
    // Contract codes match whole, so "100" finds neither 1001 nor 1002. Names ignore case and
    // accents: "joao d'av" finds JOÃO D'ÁVILA, apostrophe included. "%" and "_OAO" are taken as
    // plain characters; as wildcards the first would list everybody and the second would reach
    // João. A dependant's name, social name or CPF finds nothing when only holders are asked for.
    // A CNPJ belongs to the holder, so with dependants it brings Ana as well as the company. "abc"
    // is no number, yet it ends as an ordinary search without results.
    const struct {
        int tipo;
        const char* texto;
        bool dependentes;
        QStringList esperado;
    } casos[] = {
        {TfrmLocalizaContrato::Contrato, "1001", false, {holder}},
        {TfrmLocalizaContrato::Contrato, "1001", true, {holder, dependente}},
        {TfrmLocalizaContrato::Contrato, "100", false, {}},
        {TfrmLocalizaContrato::Nome, "joao d'av", false, {holder}},
        {TfrmLocalizaContrato::Nome, "MARIA", false, {}},
        {TfrmLocalizaContrato::Nome, "maria", true, {dependente}},
        {TfrmLocalizaContrato::Nome, "%", true, {}},
        {TfrmLocalizaContrato::Nome, "_OAO", true, {}},
        {TfrmLocalizaContrato::NomeSocial, "jOa", false, {holder}},
        {TfrmLocalizaContrato::NomeSocial, "jOa", true, {holder}},
        {TfrmLocalizaContrato::NomeSocial, "beat", false, {}},
        {TfrmLocalizaContrato::NomeSocial, "beat", true, {anaDependente}},
        {TfrmLocalizaContrato::CPF, "390.533.447-05", false, {}},
        {TfrmLocalizaContrato::CPF, "390.533.447-05", true, {anaDependente}},
        {TfrmLocalizaContrato::CPF, "111.444.777-35", false, {holder}},
        {TfrmLocalizaContrato::CPF, "52998224725", true, {dependente}},
        {TfrmLocalizaContrato::CNPJ, "11.222.333/0001-81", false, {empresaTitular}},
        {TfrmLocalizaContrato::CNPJ, "11.222.333/0001-81", true, {anaDependente, empresaTitular}},
        {TfrmLocalizaContrato::CNPJ, "11.222.333/0001-82", true, {}},
        {TfrmLocalizaContrato::ContratoAntigo, "777", true, {holder, dependente}},
        {TfrmLocalizaContrato::ContratoAntigo, "abc", false, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.texto) + " kind " + std::to_string(c.tipo));
        // Messages pile up across searches, so without this reset the notice of one empty search
        // would be counted against the next case.
        exq::test::resetDialogs();
        EXPECT_EQ(busca(c.tipo, QString::fromUtf8(c.texto), c.dependentes), c.esperado);
        // An empty result must show exactly one notice, and a result with rows must show none.
        EXPECT_EQ(dialogs().messages(), c.esperado.isEmpty()
                                            ? QStringList{QStringLiteral("Nenhum Contrato foi localizado!")}
                                            : QStringList());
    }
}

TEST_P(LocalizaContrato, TheRowCarriesWhatTheCallersRead)
{
    // Campo() takes a field name and no row, so the search is narrowed to a single row before the
    // fields are read.
    ASSERT_EQ(busca(TfrmLocalizaContrato::Contrato, QStringLiteral("1001"), false).size(), 1);
    EXPECT_EQ(tela->Campo(QStringLiteral("idContrato")).toInt(), c1);
    EXPECT_EQ(tela->Campo(QStringLiteral("nmCidade")).toString(), QStringLiteral("São Paulo"));
    EXPECT_EQ(tela->Campo(QStringLiteral("sgEstado")).toString(), QStringLiteral("SP"));
    EXPECT_EQ(tela->Campo(QStringLiteral("nmFilial")).toString(), QStringLiteral("Filial Centro"));
    // SetUp() passes no adhesion date, so this value comes from the defaults behind r.contrato()
    // and changes with them.
    EXPECT_EQ(tela->Campo(QStringLiteral("dtNovaAdesao")).toDate(), QDate(2020, 3, 1));
    // Two invoices were due before the server's day.
    EXPECT_EQ(tela->Campo(QStringLiteral("QtdVencidas")).toInt(), 2);
    EXPECT_EQ(tela->Campo(QStringLiteral("cdCPF")).toString(), QStringLiteral("11144477735"));
    EXPECT_EQ(tela->Campo(QStringLiteral("TipoDePessoa")).toString(), QStringLiteral("Pes. Física"));
    // This search replaces tela, so the two checks below read the company's row. The column cdCPF
    // carries the holder's CNPJ when the holder is a company, in digits without the mask.
    ASSERT_EQ(busca(TfrmLocalizaContrato::CNPJ, QStringLiteral("11222333000181"), false).size(), 1);
    EXPECT_EQ(tela->Campo(QStringLiteral("cdCPF")).toString(), QStringLiteral("11222333000181"));
    EXPECT_EQ(tela->Campo(QStringLiteral("TipoDePessoa")).toString(), QStringLiteral("Pes. Jurídica"));
}

// Each kind of search reads a row's details its own way (a name search by joins, the others on
// PostgreSQL by lookups of their own): whichever kind finds a row, every column reads the same,
// the holder's on a dependant's row too.
TEST_P(LocalizaContrato, ARowReadsTheSameWhicheverKindFindsIt)
{
    // Searches with dependants and returns the named person's row as a map from lower-case column
    // name to text. Lower case makes the comparison independent of how each query spells its
    // columns, and the text form makes it independent of their types; a NULL and an empty string
    // therefore look alike. A person who isn't found gives an empty map.
    const auto linha = [&](int tipo, const QString& texto, const QString& nome) {
        busca(tipo, texto, true);
        QVariantMap campos;
        for (int i = 0; i < tela->qry->rowCount(); ++i) {
            const QSqlRecord registro = tela->qry->record(i);
            if (registro.value(QStringLiteral("nmPessoa")).toString() != nome)
                continue;
            // If several rows bear the same name, the later one overwrites the earlier. The
            // searches used here give one row per person.
            for (int campo = 0; campo < registro.count(); ++campo)
                campos.insert(registro.fieldName(campo).toLower(), registro.value(campo).toString());
        }
        return campos;
    };
    // Rows found by name are the reference that the other kinds are compared with below.
    const QVariantMap linhaDaAna =
        linha(TfrmLocalizaContrato::Nome, QStringLiteral("ana pr"), QStringLiteral("ANA PRADO"));
    // Two empty maps are equal, so without this check a search that found nobody could pass as a
    // match.
    ASSERT_FALSE(linhaDaAna.isEmpty());
    EXPECT_EQ(linhaDaAna.value(QStringLiteral("titular")).toString(), QStringLiteral("FUNERÁRIA LTDA"));
    // Type and cdCPF describe the holder even on a dependant's row: Ana is a person, but her row
    // reads "Pes. Jurídica" and shows the company's CNPJ. Her own CPF stands in cdCPFDaPessoa.
    EXPECT_EQ(linhaDaAna.value(QStringLiteral("tipodepessoa")).toString(), QStringLiteral("Pes. Jurídica"));
    EXPECT_EQ(linhaDaAna.value(QStringLiteral("cdcpf")).toString(), QStringLiteral("11222333000181"));
    EXPECT_EQ(linhaDaAna.value(QStringLiteral("cdcpfdapessoa")).toString(), QStringLiteral("39053344705"));
    EXPECT_EQ(linhaDaAna.value(QStringLiteral("nmlogradouro")).toString(), QStringLiteral("Rua das Flores"));
    EXPECT_EQ(linhaDaAna.value(QStringLiteral("nmcidade")).toString(), QStringLiteral("São Paulo"));
    EXPECT_EQ(linhaDaAna.value(QStringLiteral("nmfilial")).toString(), QStringLiteral("Filial Centro"));
    const QVariantMap linhaDoJoao =
        linha(TfrmLocalizaContrato::Nome, QStringLiteral("joao"), QStringLiteral("JOÃO D'ÁVILA"));
    const QVariantMap linhaDaMaria =
        linha(TfrmLocalizaContrato::Nome, QStringLiteral("maria"), QStringLiteral("MARIA JOANA"));
    ASSERT_FALSE(linhaDoJoao.isEmpty());
    ASSERT_FALSE(linhaDaMaria.isEmpty());
    EXPECT_EQ(linhaDaMaria.value(QStringLiteral("cdcpf")).toString(), QStringLiteral("11144477735"));
    EXPECT_EQ(linhaDaMaria.value(QStringLiteral("titular")).toString(), QStringLiteral("JOÃO D'ÁVILA"));
    // Each kind appears where the data allows it. Ana has no ContratoAntigo case because contract
    // 1002 has no client number, João and Maria have no CNPJ case because their holder is a
    // person, and Maria has no social name. The member esperada is a reference, so the three maps
    // above must outlive the table.
    const struct {
        int tipo;
        const char* texto;
        const char* nome;
        const QVariantMap& esperada;
    } casos[] = {
        {TfrmLocalizaContrato::Contrato, "1002", "ANA PRADO", linhaDaAna},
        {TfrmLocalizaContrato::CPF, "39053344705", "ANA PRADO", linhaDaAna},
        {TfrmLocalizaContrato::CNPJ, "11222333000181", "ANA PRADO", linhaDaAna},
        {TfrmLocalizaContrato::NomeSocial, "beat", "ANA PRADO", linhaDaAna},
        {TfrmLocalizaContrato::Contrato, "1001", "JOÃO D'ÁVILA", linhaDoJoao},
        {TfrmLocalizaContrato::ContratoAntigo, "777", "JOÃO D'ÁVILA", linhaDoJoao},
        {TfrmLocalizaContrato::CPF, "11144477735", "JOÃO D'ÁVILA", linhaDoJoao},
        {TfrmLocalizaContrato::Contrato, "1001", "MARIA JOANA", linhaDaMaria},
        {TfrmLocalizaContrato::ContratoAntigo, "777", "MARIA JOANA", linhaDaMaria},
        {TfrmLocalizaContrato::CPF, "52998224725", "MARIA JOANA", linhaDaMaria},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.texto) + " kind " + std::to_string(c.tipo));
        // Whole maps are compared, so a column that one kind lacks, adds or fills differently
        // fails the test even if no check above names it.
        EXPECT_EQ(linha(c.tipo, QString::fromUtf8(c.texto), QString::fromUtf8(c.nome)), c.esperada);
    }
}

// A contract whose residence street or branch is missing is listed by no kind of search.
TEST_P(LocalizaContrato, AContractWithoutStreetOrBranchIsNotListed)
{
    exq::test::DispensaRows r(db());
    const int rua = r.logradouro(QStringLiteral("Rua B"), QStringLiteral("Campinas"), QStringLiteral("SP"));
    const int filial = r.filial(QStringLiteral("Filial Norte"));
    // Both contracts are first stored complete, then each loses one link: 2001 its branch, 2002
    // its street. Either gap alone must be enough to keep a contract out of the list.
    const int semFilial = r.contrato(
        {.cd = QStringLiteral("2001"), .titular = joao, .filial = filial, .logradouro = rua, .idCliente = 888});
    const int semRua = r.contrato(
        {.cd = QStringLiteral("2002"), .titular = joao, .filial = filial, .logradouro = rua, .idCliente = 889});
    db().exec(QStringLiteral("UPDATE cntContrato SET idFilial = NULL WHERE idContrato = :c"), {{":c", semFilial}});
    db().exec(QStringLiteral("UPDATE cntContrato SET idLogradouroReside = NULL WHERE idContrato = :c"),
              {{":c", semRua}});
    // With Maria as a dependant on both, the dependants' side of the search has to leave them out
    // too, not just the holders' side.
    r.dependente(semFilial, maria);
    r.dependente(semRua, maria);
    // João and Maria now belong to three contracts each. Searches by contract code or client
    // number find nothing, and searches by person must still give contract 1001 and only that one.
    const struct {
        int tipo;
        const char* texto;
        QStringList esperado;
    } casos[] = {
        {TfrmLocalizaContrato::Contrato, "2001", {}},         {TfrmLocalizaContrato::Contrato, "2002", {}},
        {TfrmLocalizaContrato::ContratoAntigo, "888", {}},    {TfrmLocalizaContrato::ContratoAntigo, "889", {}},
        {TfrmLocalizaContrato::Nome, "joao", {holder}},       {TfrmLocalizaContrato::Nome, "maria", {dependente}},
        {TfrmLocalizaContrato::CPF, "11144477735", {holder}}, {TfrmLocalizaContrato::CPF, "52998224725", {dependente}},
        {TfrmLocalizaContrato::NomeSocial, "joa", {holder}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.texto) + " kind " + std::to_string(c.tipo));
        EXPECT_EQ(busca(c.tipo, QString::fromUtf8(c.texto), true), c.esperado);
    }
}

// The overdue count is the contract's as its view counts it, at the server day's bounds: due
// yesterday counts, due today does not, a paid or deleted invoice never does, whatever the hour.
TEST_P(LocalizaContrato, TheOverdueCountIsTheContractViewsAtTheDaysBounds)
{
    exq::test::DispensaRows r(db());
    // With the two from SetUp(), the invoice due on the 12th makes three overdue. The one due on
    // the 13th falls on the pinned day and is not counted yet. References past month 12 are mere
    // labels; the due date decides.
    r.fatura(c1, QStringLiteral("12/2026"), QDate(2026, 12, 12));
    r.fatura(c1, QStringLiteral("13/2026"), QDate(2026, 12, 13));
    // The inner r.fatura() call stores the invoice and hands its id to the UPDATE. Its due date is
    // long past, so only the payment keeps it out of the count; the next statement does the same
    // with the deleted flag.
    db().exec(QStringLiteral("UPDATE cntFatura SET dtPago = :pago WHERE idFatura = :f"),
              {{":pago", QDateTime(QDate(2026, 12, 1), QTime(9, 0))},
               {":f", r.fatura(c1, QStringLiteral("14/2026"), QDate(2026, 12, 1))}});
    db().exec(QStringLiteral("UPDATE cntFatura SET flExcluida = 1 WHERE idFatura = :f"),
              {{":f", r.fatura(c1, QStringLiteral("15/2026"), QDate(2026, 12, 2))}});
    // The first and last moments of the day must give the same 3 as mid-morning. Comparing due
    // dates with the full time instead of the day would let the invoice of the 13th in after
    // midnight.
    const struct {
        QTime hora;
        int vencidas;
    } casos[] = {{QTime(0, 0), 3}, {QTime(10, 0), 3}, {QTime(23, 59, 59, 999), 3}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.hora.toString().toStdString());
        db().pinClock(QDateTime(QDate(2026, 12, 13), caso.hora));
        // The view is read separately, so the search is held both to a fixed number and to the
        // view's own count.
        const int daVisao = db().scalar(QStringLiteral("SELECT QtdVencidas FROM vwQtdFaturaAbertaContrato "
                                                       "WHERE idContrato = :c"),
                                        {{":c", c1}})
                                .toInt();
        for (const bool dependentes : {false, true}) {
            // Without rows the loop below would check nothing and pass.
            ASSERT_FALSE(busca(TfrmLocalizaContrato::Contrato, QStringLiteral("1001"), dependentes).isEmpty());
            for (int linha = 0; linha < tela->qry->rowCount(); ++linha) {
                EXPECT_EQ(tela->qry->value(linha, QStringLiteral("QtdVencidas")).toInt(), caso.vencidas);
                EXPECT_EQ(tela->qry->value(linha, QStringLiteral("QtdVencidas")).toInt(), daVisao);
            }
        }
    }
    // From the next day on, the invoice due on the 13th counts too.
    db().pinClock(QDateTime(QDate(2026, 12, 14), QTime(0, 0)));
    ASSERT_EQ(busca(TfrmLocalizaContrato::Contrato, QStringLiteral("1001"), false).size(), 1);
    // Four are now due before the 14th: 10 October, 10 November, 12 December and 13 December.
    EXPECT_EQ(tela->Campo(QStringLiteral("QtdVencidas")).toInt(), 4);
}

TEST_P(LocalizaContrato, AnEmptyTextIsRefusedAndEscCancels)
{
    TfrmLocalizaContrato t;
    t.show();
    // Blanks alone count as no text. The refusal shows its own message, not the one for an empty
    // result, and leaves the grid without rows.
    t.edtLocaliza->setText(QStringLiteral("   "));
    t.Localiza();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Digite a informação a ser pesquisada.")});
    EXPECT_EQ(t.qry->rowCount(), 0);
    // The CPF kind takes the mask; its text is the digits only.
    t.cmbLocalizaPor->setCurrentIndex(TfrmLocalizaContrato::CPF);
    t.edtLocaliza->setText(QStringLiteral("11144477735"));
    EXPECT_EQ(t.edtLocaliza->Texto(), QStringLiteral("11144477735"));
    // The key event goes straight to the form's handler, so the check depends on neither focus nor
    // the event loop. A true return means that the form took the key.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(t.FormKeyDown(&esc));
    EXPECT_EQ(t.result(), 2);
}

// TEST_P only defines test patterns; this line gives the suite its database parameters, without
// which none of the tests above would run.
EXQ_INSTANTIATE_DB_TEST(LocalizaContrato);

} // namespace
