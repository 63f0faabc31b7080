// "Componentes Comissionados": which lines the list shows (the user's branch only, priced lines,
// by the order's date or a part of its number), and "Atualize", which writes every tick or none
// and leaves each line's allowance as it was.
#include "commissions/screens/ufrmComissaoComponenteOS.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/MaskedEdit.h"
#include "platform/db/Query.h"
#include "tests/core_frames/LeituraSemFim.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <memory>

namespace {

using exq::test::dialogs;

// The administrator's branch holds orders 9001 (05/03/2024: URNA 2 × 150,00 less 10,00, ticked and
// with an allowance of 30,00; TRASLADO 100,00; a line of 0,00) and 9002 (20/03/2024: TRASLADO);
// 1900 (02/04/2024: URNA). Another branch holds 9003 (06/03/2024: URNA), which the list never shows.
class ComponentesComissionados : public exq::test::SessionTest {
protected:
    // Builds the same rows before each test; the ids kept in members are those that later steps
    // write to or check.
    void SetUp() override
    {
        SessionTest::SetUp();
        // A skip raised inside the base SetUp ends only that function, so without this return the
        // inserts below would run in a test already marked as skipped.
        if (IsSkipped())
            return;
        // The id is kept because gravado() compares the stored allowance user with it.
        admin_ = exq::test::EntraComoPrimeiroAdministrador(db());
        // The branch is read from the user's own row rather than assumed, since the list is
        // expected to show that branch alone.
        filial_ = db().scalar(QStringLiteral("SELECT idFilial FROM segUsuario WHERE idPessoa = :p"), {{":p", admin_}})
                      .toInt();
        const int outra =
            db().scalar(QStringLiteral("INSERT INTO tbgFilial (nmFilial) VALUES ('PORTO') RETURNING idFilial")).toInt();
        const int urna = componente(QStringLiteral("URNA"));
        const int traslado = componente(QStringLiteral("TRASLADO"));
        // Order type 5 is the one the list shows as PARTICULAR and type 6, given to order 9002,
        // the one it shows as ASSOCIADO.
        const int os9001 = ordem(9001, QDate(2024, 3, 5), filial_, 5);
        // Amounts are in cents: 2 × 15000 − 1000 = 29000, which the list shows as R$ 290,00.
        urna9001_ = linha(os9001, urna, 2, 15000, 1000, true);
        // linha() writes the tick but neither the allowance nor its user, so both are added here.
        // They are what "Atualize" must leave alone.
        db().exec(QStringLiteral("UPDATE funComponenteOS SET vlComissao = 3000, idUsuarioComissiona = :u "
                                 "WHERE idComponenteOs = :l"),
                  {{":u", admin_}, {":l", urna9001_}});
        traslado9001_ = linha(os9001, traslado, 1, 10000, 0, false);
        // A line with no value on an order that is otherwise listed: no expected list contains it,
        // and its id is not kept because no step needs it.
        linha(os9001, traslado, 1, 0, 0, false);
        traslado9002_ = linha(ordem(9002, QDate(2024, 3, 20), filial_, 6), traslado, 1, 10000, 0, false);
        // The number 1900 holds "90" just as 9001 and 9002 do, so a search by part of the number
        // finds it, while its April date keeps it out of the searches over March.
        linha(ordem(1900, QDate(2024, 4, 2), filial_, 5), urna, 1, 15000, 0, false);
        // Dated in March and with "90" in its number, this order passes the date and number
        // filters used below, so only its branch can keep it off the list.
        linha(ordem(9003, QDate(2024, 3, 6), outra, 5), urna, 1, 15000, 0, false);
        dialogs();
        // Messages are cleared last, so that what a test finds in dialogs().messages() comes from
        // its own steps and not from the login or the inserts.
        exq::test::resetDialogs();
    }

    // A component takes its name from a service, so the service row goes in first and the
    // component points to it. The id returned is the component's, which is what linha() expects.
    int componente(const QString& nome)
    {
        const int s = db().scalar(QStringLiteral("INSERT INTO cntServico (dsServico) VALUES (:n) RETURNING idServico"),
                                  {{":n", nome}})
                          .toInt();
        return db()
            .scalar(QStringLiteral("INSERT INTO funComponente (idServico) VALUES (:s) RETURNING idComponente"),
                    {{":s", s}})
            .toInt();
    }
    // Returns the row's idOS, not the number cdOS that the list shows. The order is stamped at
    // 15:00, so a filter that ended at midnight of its last day would lose it: with the end date
    // 05/03/2024, order 9001 must still be found.
    int ordem(int codigo, const QDate& dia, int filial, int tipo)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO funOS (cdOS, dtOS, idFilialCadastro, idTipoOS) VALUES (:c, :d, :f, "
                                   ":t) RETURNING idOS"),
                    {{":c", codigo}, {":d", QDateTime(dia, QTime(15, 0))}, {":f", filial}, {":t", tipo}})
            .toInt();
    }
    // The value is per unit and the discount is for the whole line, both in cents. The tick is
    // stored as 1 or 0, and the id returned is the one gravado() reads by.
    int linha(int os, int catalogo, int quantidade, qint64 valor, qint64 desconto, bool comissao)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, "
                                   "vlDesconto, flComissao) VALUES (:os, :c, :q, :v, :d, :f) RETURNING idComponenteOs"),
                    {{":os", os},
                     {":c", catalogo},
                     {":q", quantidade},
                     {":v", valor},
                     {":d", desconto},
                     {":f", comissao ? 1 : 0}})
            .toInt();
    }

    std::unique_ptr<TfrmComissaoComponenteOS> abre()
    {
        // The screen is made by its class name through the registry. qobject_cast gives null for
        // an object of another class, and the show() below would then dereference it.
        std::unique_ptr<TfrmComissaoComponenteOS> tela(qobject_cast<TfrmComissaoComponenteOS*>(
            ScreenRegistry::create(QStringLiteral("TfrmComissaoComponenteOS"))));
        tela->show();
        // Lets the events queued by show() run before a test touches the widgets.
        QApplication::processEvents();
        return tela;
    }
    // "number|type|component|total|tick" per item.
    static QStringList itens(const TfrmComissaoComponenteOS& tela)
    {
        QStringList r;
        for (int i = 0; i < tela.lsvComponentes->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = tela.lsvComponentes->topLevelItem(i);
            // The tick is the check state of column 0 and not a text, so it is added as 1 or 0.
            // Because the strings keep the order of the items, comparing the lists also checks the
            // sorting.
            r << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(item->text(0), item->text(1), item->text(2), item->text(3))
                     .arg(item->checkState(0) == Qt::Checked ? 1 : 0);
        }
        return r;
    }
    // Reads the line back from the table, not from the screen, as "tick allowance user". A null
    // becomes "-", and the user becomes 1 for the administrator or 0 for somebody else: the urn of
    // order 9001 starts as "1 3000 1" and a line without allowance as "0 - -".
    QString gravado(int l)
    {
        exq::db::Query q(db(),
                         QStringLiteral("SELECT flComissao, vlComissao, idUsuarioComissiona FROM funComponenteOS "
                                        "WHERE idComponenteOs = :l"),
                         {{":l", l}});
        EXPECT_TRUE(q.next());
        return QStringLiteral("%1 %2 %3")
            .arg(q.value(0).toInt())
            .arg(q.value(1).isNull() ? QStringLiteral("-") : q.value(1).toString())
            .arg(q.value(2).isNull() ? QStringLiteral("-") : QString::number(q.value(2).toInt() == admin_));
    }

    int admin_ = 0;
    int filial_ = 0;
    int urna9001_ = 0;
    int traslado9001_ = 0;
    int traslado9002_ = 0;
};

// These four texts follow the format of itens() and carry the ticks as SetUp() stored them; a test
// that changes a tick checks it through gravado() instead.
const QString kUrna9001 = QStringLiteral("9001|PARTICULAR|URNA|R$ 290,00|1");
const QString kTraslado9001 = QStringLiteral("9001|PARTICULAR|TRASLADO|R$ 100,00|0");
const QString kTraslado9002 = QStringLiteral("9002|ASSOCIADO|TRASLADO|R$ 100,00|0");
const QString kUrna1900 = QStringLiteral("1900|PARTICULAR|URNA|R$ 150,00|0");

// One search and the rows it must give. The dates are left empty where porData is false, and the
// number where porNumero is false.
struct CasoDeFiltro {
    const char* nome;
    bool porData;
    const char* de;
    const char* ate;
    bool porNumero;
    const char* numero;
    bool filialDoUsuario; // the branch list's second item (the user's own) chosen
    QStringList esperado;
};

TEST_P(ComponentesComissionados, TheListShowsThePricedLinesOfTheUsersBranchByDateOrNumber)
{
    // The expected rows are sorted by order number and not by date: in "the start day whole", 1900
    // of 02/04 comes before 9002 of 20/03. For "%", no number holds that character, so the list is
    // empty, whereas a LIKE wildcard would have matched every order of the branch.
    const CasoDeFiltro casos[] = {
        {"the month", true, "01/03/2024", "31/03/2024", false, "", false, {kUrna9001, kTraslado9001, kTraslado9002}},
        {"the end day whole", true, "01/03/2024", "05/03/2024", false, "", false, {kUrna9001, kTraslado9001}},
        {"the start day whole", true, "20/03/2024", "02/04/2024", false, "", false, {kUrna1900, kTraslado9002}},
        {"the user's branch chosen",
         true,
         "01/03/2024",
         "30/04/2024",
         false,
         "",
         true,
         {kUrna1900, kUrna9001, kTraslado9001, kTraslado9002}},
        {"a part of the number",
         false,
         "",
         "",
         true,
         "90",
         false,
         {kUrna1900, kUrna9001, kTraslado9001, kTraslado9002}},
        {"the number's end", false, "", "", true, "02", false, {kTraslado9002}},
        {"number and dates", true, "01/04/2024", "30/04/2024", true, "90", false, {kUrna1900}},
        {"a wildcard is a character", false, "", "", true, "%", false, {}},
        {"another branch's order by its number", false, "", "", true, "9003", false, {}},
    };
    for (const CasoDeFiltro& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each case opens a new screen, so no tick, date or list is carried over from the case
        // before.
        auto tela = abre();
        // Two items only, "no filter" and the user's own branch: PORTO exists in the table but is
        // not offered.
        ASSERT_EQ(tela->CmbFilial->count(), 2);
        EXPECT_EQ(tela->CmbFilial->itemText(0), QStringLiteral("-- SEM FILTRO POR FILIAL DE CADASTRO --"));
        EXPECT_EQ(tela->CmbFilial->itemData(1).toInt(), filial_);
        tela->ChbDataDaOS->setChecked(caso.porData);
        // The date and number fields follow their ticks, so the ticks are set before the fields
        // are filled.
        EXPECT_EQ(tela->edtOSDe->isEnabled(), caso.porData);
        tela->edtOSDe->setTexto(QString::fromLatin1(caso.de));
        tela->edtOSAte->setTexto(QString::fromLatin1(caso.ate));
        tela->ckbOs->setChecked(caso.porNumero);
        EXPECT_EQ(tela->edtOs->isEnabled(), caso.porNumero);
        // A search by number turns the branch list off, yet the branch limit still holds, as the
        // case for order 9003 shows.
        EXPECT_EQ(tela->CmbFilial->isEnabled(), !caso.porNumero);
        tela->edtOs->setText(QString::fromLatin1(caso.numero));
        tela->CmbFilial->setCurrentIndex(caso.filialDoUsuario ? 1 : 0);
        tela->btnMostre->click();
        EXPECT_EQ(dialogs().messages(), QStringList());
        // Joined into one text, the lists appear whole and in order when the comparison fails.
        EXPECT_EQ(itens(*tela).join(u'\n').toStdString(), caso.esperado.join(u'\n').toStdString());
    }
}

TEST_P(ComponentesComissionados, AnInvalidDateIsNamedAndListsNothing)
{
    auto tela = abre();
    tela->edtOSDe->setTexto(QStringLiteral("01/03/2024"));
    tela->edtOSAte->setTexto(QStringLiteral("31/03/2024"));
    tela->btnMostre->click();
    // The date tick is not touched in this test, so these three rows also show that the screen
    // opens with it on; without a date filter, order 1900 of April would be a fourth row.
    ASSERT_EQ(itens(*tela).size(), 3);
    // A day that February lacks and a date left blank are both refused as the start. In the third
    // step the start is valid, so the check goes on to the end date, 32/03.
    for (const auto& [de, ate, mensagem] : {std::tuple{"31/02/2024", "31/03/2024", "A data inicial é inválida!"},
                                            std::tuple{"  /  /    ", "31/03/2024", "A data inicial é inválida!"},
                                            std::tuple{"01/03/2024", "32/03/2024", "A data final é inválida!"}}) {
        // Cleared on each turn, so that the comparison below sees the message of this step alone.
        exq::test::resetDialogs();
        tela->edtOSDe->setTexto(QString::fromLatin1(de));
        tela->edtOSAte->setTexto(QString::fromLatin1(ate));
        tela->btnMostre->click();
        EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(mensagem)});
        // The list shown before stays as it was.
        EXPECT_EQ(itens(*tela).size(), 3);
    }
}

TEST_P(ComponentesComissionados, AtualizeWritesEveryTickAndLeavesTheAllowances)
{
    auto tela = abre();
    tela->edtOSDe->setTexto(QStringLiteral("01/03/2024"));
    tela->edtOSAte->setTexto(QStringLiteral("31/03/2024"));
    tela->btnMostre->click();
    ASSERT_EQ(itens(*tela), (QStringList{kUrna9001, kTraslado9001, kTraslado9002}));
    // Componente() leads from an item to the record behind it, here the urn with its id and its
    // discount of 1000 cents, which the list has no column for.
    EXPECT_EQ(tela->Componente(tela->lsvComponentes->topLevelItem(0)).idComponenteOS, urna9001_);
    EXPECT_EQ(tela->Componente(tela->lsvComponentes->topLevelItem(0)).vrDesconto.cents(), 1000);
    // One tick is taken off, one is put on and the middle row is left alone, so the saved rows
    // show each of the three cases.
    tela->lsvComponentes->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    tela->lsvComponentes->topLevelItem(2)->setCheckState(0, Qt::Checked);
    tela->btnAtualize->click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Comissões efetivadas!")});
    // The tick alone: the allowance and its user stay.
    EXPECT_EQ(gravado(urna9001_), QStringLiteral("0 3000 1"));
    EXPECT_EQ(gravado(traslado9001_), QStringLiteral("0 - -"));
    EXPECT_EQ(gravado(traslado9002_), QStringLiteral("1 - -"));

    // Ticking the line again finds the same 3000 cents and the same user, so unticking had not
    // merely hidden the allowance.
    tela->lsvComponentes->topLevelItem(0)->setCheckState(0, Qt::Checked);
    tela->btnAtualize->click();
    EXPECT_EQ(gravado(urna9001_), QStringLiteral("1 3000 1"));

    // An empty list writes nothing and still says so.
    exq::test::resetDialogs();
    // No order of SetUp() is dated in January 2020, so the list becomes empty.
    tela->edtOSDe->setTexto(QStringLiteral("01/01/2020"));
    tela->edtOSAte->setTexto(QStringLiteral("31/01/2020"));
    tela->btnMostre->click();
    ASSERT_TRUE(itens(*tela).isEmpty());
    tela->btnAtualize->click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Comissões efetivadas!")});
}

TEST_P(ComponentesComissionados, ALineGoneAtTheThirdRowLeavesEveryTickUnwritten)
{
    auto tela = abre();
    tela->edtOSDe->setTexto(QStringLiteral("01/03/2024"));
    tela->edtOSAte->setTexto(QStringLiteral("31/03/2024"));
    tela->btnMostre->click();
    ASSERT_EQ(itens(*tela).size(), 3);
    // Both changes are on rows ahead of the one that will be missing. A save that kept what it had
    // written before the failure would leave "0 3000 1" and "1 - -" in the table.
    tela->lsvComponentes->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    tela->lsvComponentes->topLevelItem(1)->setCheckState(0, Qt::Checked);
    // Taken off its order by another desk after "Mostre!".
    db().exec(QStringLiteral("DELETE FROM funComponenteOS WHERE idComponenteOs = :l"), {{":l", traslado9002_}});
    // The deletion went straight to the table, so the screen still shows three rows and tries to
    // save the one that is gone.
    tela->btnAtualize->click();
    ASSERT_EQ(dialogs().messages().size(), 1);
    // The message names the order and the component, which lets the user find the line that
    // stopped the save.
    EXPECT_TRUE(dialogs().messages().first().contains(QStringLiteral("OS 9002, componente TRASLADO")))
        << dialogs().messages().first().toStdString();
    EXPECT_FALSE(dialogs().messages().contains(QStringLiteral("Comissões efetivadas!")));
    // Both lines read as SetUp() left them, so the save is all or nothing.
    EXPECT_EQ(gravado(urna9001_), QStringLiteral("1 3000 1"));
    EXPECT_EQ(gravado(traslado9001_), QStringLiteral("0 - -"));
}

// A TEST_P suite runs nothing until it is instantiated.
EXQ_INSTANTIATE_DB_TEST(ComponentesComissionados);

// The list is read off the window's thread (SQLite on a file a second connection opens): a
// reading that runs long shows the progress line, whose "Cancelar" interrupts it and leaves the
// list as it was; a statement the database refuses shows its error and leaves the list too.
class ComponentesComissionadosLidos : public ComponentesComissionados {
protected:
    // By default an in-memory SQLite database belongs to the connection that created it, so a
    // second connection would not find the rows of SetUp().
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }
};

TEST_P(ComponentesComissionadosLidos, CancelarOrARefusedReadingLeavesTheListAsItWas)
{
    auto tela = abre();
    tela->edtOSDe->setTexto(QStringLiteral("01/03/2024"));
    tela->edtOSAte->setTexto(QStringLiteral("31/03/2024"));
    tela->btnMostre->click();
    const QStringList antes = itens(*tela);
    ASSERT_EQ(antes, (QStringList{kUrna9001, kTraslado9001, kTraslado9002}));
    // The longer period would bring in order 1900, so a list that was refilled in spite of the
    // cancelling would differ from the one kept in antes.
    tela->edtOSAte->setTexto(QStringLiteral("30/04/2024"));
    {
        // The block destroys both helpers, usuario first and then semFim, before the next reading
        // starts.
        const exq::test::TabelaSemFim semFim(db(), QStringLiteral("funComponenteOS"));
        exq::test::CancelaLeitura usuario;
        tela->btnMostre->click();
        EXPECT_EQ(usuario.canceladas, 1);
    }
    EXPECT_EQ(dialogs().messages(), QStringList()) << "a cancelled reading says nothing";
    EXPECT_EQ(itens(*tela), antes);

    // The click is passed as a callable so that the helper can run it under its own conditions on
    // the table. ASSERT stops the test if the helper reports false, since the comparison after it
    // would then prove nothing.
    ASSERT_TRUE(
        exq::test::ErroSemATabela(db(), QStringLiteral("funComponenteOS"), [&tela] { tela->btnMostre->click(); }));
    EXPECT_EQ(itens(*tela), antes);

    exq::test::resetDialogs();
    tela->btnMostre->click();
    // After a cancelled and a refused reading the same screen reads normally again, and the April
    // order heads the list because its number is the lowest.
    EXPECT_EQ(itens(*tela), (QStringList{kUrna1900, kUrna9001, kTraslado9001, kTraslado9002}));
    tela->edtOSAte->setTexto(QStringLiteral("31/03/2024"));
    tela->btnMostre->click();
    EXPECT_EQ(itens(*tela), antes);
    EXPECT_EQ(dialogs().messages(), QStringList());
}

// The tests of the base suite are not repeated here: TEST_P binds a test to the class it names, so
// this suite inherits only the data and the helpers.
EXQ_INSTANTIATE_DB_TEST(ComponentesComissionadosLidos);

} // namespace
