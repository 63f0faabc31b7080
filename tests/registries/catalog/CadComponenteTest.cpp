// The component registry: its save checks, the history line each save adds, its item and
// service lists, the list and search, duplication, delete refusals and the print.
#include "core/NumericEdits.h"
#include "core/widgets/BoundChoices.h"
#include "platform/report/Export.h"
#include "platform/report/Report.h"
#include "registries/screens/ufrmCadComponente.h"
#include "registries/screens/ufrmDuplicarComponente.h"
#include "tests/registries/catalog/CatalogoFixture.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/EsperaContagens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

using exq::test::dialogs;

namespace {

// Drives the component form through its click handlers and checks both what the screen shows and
// what the tables then hold. SetUp fills the catalogue with items and services and opens the form;
// the tests add components either through the form or straight into the database. Rows inserted
// behind the form's back appear only after the list is read again, so such tests close and show
// the form, or use abre, before they look. Dialogs are answered and read through one shared
// recorder, which is reset wherever an exact list of messages is expected.
class CadComponente : public Catalogo {
protected:
    void SetUp() override
    {
        // The base fixture comes first because the item and service helpers below write to the
        // database it prepares.
        Catalogo::SetUp();
        // A skip raised in the base SetUp ends only that function, so it has to be tested here
        // before any row is written or the form is built.
        if (IsSkipped())
            return;
        // Amounts are whole hundredths: 150000 is shown as 1.500,00. The third argument is the
        // item type, and only type 1 is within the user's groups; the final true on the old urn
        // retires it.
        urna_ = item(501, QStringLiteral("URNA CEDRO"), 1, 150000);
        vela_ = item(502, QStringLiteral("VELA"), 1, 1250);
        alheio_ = item(503, QStringLiteral("COROA DE FORA"), 2, 9000);
        velho_ = item(504, QStringLiteral("URNA ANTIGA"), 1, 100, true);
        plano_ = servico(801, QStringLiteral("PLANO OURO"), 250000);
        inativo_ = servico(802, QStringLiteral("PLANO EXTINTO"), 1000, false);
        frm = std::make_unique<TfrmCadComponente>();
        frm->show();
    }
    // The form goes before the base fixture is torn down, so its queries never outlive what they
    // were opened on. After a skipped SetUp the pointer is still null and the reset does nothing.
    void TearDown() override
    {
        frm.reset();
        Catalogo::TearDown();
    }
    // Returns the texts of the choice box in display order, the prompt at index 0 included, so a
    // test can compare the whole list and notice an extra entry as well as a missing one.
    QStringList entradas() const
    {
        QStringList textos;
        for (int i = 0; i < frm->cmbComponente->count(); ++i)
            textos << frm->cmbComponente->itemText(i);
        return textos;
    }
    // Chooses by stored key rather than by text, since service entries carry their price in the
    // text. The key must belong to the kind now listed: an item key is looked up among items only
    // while the form is on items.
    void escolhe(int chave)
    {
        const int indice = frm->cmbComponente->findData(chave, exq::KeyRole);
        // findData gives -1 for a key that is not listed, and index 0 is the prompt, so a real
        // entry starts at 1. A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_GT(indice, 0);
        frm->cmbComponente->setCurrentIndex(indice);
    }
    // Opens a component of the list on the data tab at rest.
    void abre(int idComponente)
    {
        // Closing and showing makes the form read its list again, which is how components inserted
        // directly by a test become visible here.
        frm->close();
        frm->show();
        bool achou = false;
        // The loop stops through achou and not through a break, so linha has already moved on by
        // one when it ends. The query itself still stands on the matching row, and that is the row
        // the double click opens.
        for (int linha = 0; linha < frm->QRY->rowCount() && !achou; ++linha) {
            frm->QRY->setRecNo(linha);
            achou = frm->QRY->FieldByName(QStringLiteral("idComponente")).toInt() == idComponente;
        }
        ASSERT_TRUE(achou);
        frm->dbgDblClick();
        // ChaveID is the key of the component being shown. Checking it here keeps a test from
        // editing or deleting some other record.
        ASSERT_EQ(frm->ChaveID, idComponente);
    }
    // Keys of the catalogue rows, not of components: each test creates the components it needs.
    // Zero stands for no item or no service when passed to componente.
    int urna_ = 0, vela_ = 0, alheio_ = 0, velho_ = 0, plano_ = 0, inativo_ = 0;
    std::unique_ptr<TfrmCadComponente> frm;
};

// Each refused case also breaks a later rule where it can, so the single expected message proves
// the order. The first has no item and a negative lower limit, yet only the missing item is
// reported.
TEST_P(CadComponente, SaveChecksRunInOrderAndStopTheSave)
{
    struct Caso {
        bool escolhe;
        bool limita;
        int de, ate;
        QString mensagem;
    };
    const QList<Caso> casos = {
        {false, true, -1, 0, QStringLiteral("O Item/Serviço é Obrigatório")},
        {true, true, -1, 0, QStringLiteral("O Valor de Limite \"De\" não pode ser Negativo!")},
        {true, true, 0, 0, QStringLiteral("O Valor de Limite \"Até\" é Obrigatório!")},
        {true, true, 4, 3, QStringLiteral("O Valor de Limite \"Até\" Não pode Ser Menor que o Valor \"De\"!")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        // Messages accumulate between cases, and the exact comparison below would fail on those
        // left by the previous one.
        exq::test::resetDialogs();
        frm->tbtIncluiClick();
        if (c.escolhe)
            escolhe(urna_);
        frm->chkLimitaTraslado->click();
        frm->edtDe->setValor(c.de);
        frm->edtAte->setValor(c.ate);
        frm->tbtGravaClick();
        EXPECT_EQ(dialogs().messages(), QStringList{c.mensagem});
        // The form must still be inserting after a refusal, so the user can correct the entry. The
        // cancel that follows lets the next case start a fresh record.
        EXPECT_EQ(frm->Op, TOperacao::i);
        frm->tbtCancelaClick();
    }
    // Counted before any accepted save: four refusals must have left neither a component nor a
    // history line.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funComponente")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funComponenteHistorico")), 0);

    // Limits 0 to 5, and equal limits, are accepted; unticked limits are stored as Null.
    const QList<QPair<int, int>> aceitos = {{0, 5}, {3, 3}};
    for (const auto& [de, ate] : aceitos) {
        exq::test::resetDialogs();
        frm->tbtIncluiClick();
        escolhe(de == 0 ? urna_ : vela_);
        frm->chkLimitaTraslado->click();
        frm->edtDe->setValor(de);
        frm->edtAte->setValor(ate);
        frm->tbtGravaClick();
        EXPECT_EQ(dialogs().messages(), QStringList());
        EXPECT_EQ(
            conta(QStringLiteral("SELECT nnQtdAte FROM funComponente WHERE idComponente = :c"), {{":c", frm->ChaveID}}),
            ate);
    }
    frm->tbtIncluiClick();
    frm->rdgTipo->setItemIndex(1);
    // The change signal is emitted by hand after the index is set, so that the form swaps its
    // entries to services before escolhe looks for the plan's key.
    Q_EMIT frm->rdgTipo->Alterado();
    escolhe(plano_);
    frm->chkItemOs->setChecked(true); // hidden for a service: never stored
    frm->tbtGravaClick();
    EXPECT_EQ(dialogs().messages(), QStringList());
    // Read straight from the table, because the form could show the right values while the row
    // holds others. A service row has a null item, and the ticked box must come back as false.
    exq::db::Query q(db(),
                     QStringLiteral("SELECT idItem, idServico, nnQtdDe, nnQtdAte, flItemOS FROM funComponente "
                                    "WHERE idComponente = :c"),
                     {{":c", frm->ChaveID}});
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.isNull(QStringLiteral("idItem")));
    EXPECT_EQ(q.integer(QStringLiteral("idServico")), plano_);
    EXPECT_TRUE(q.isNull(QStringLiteral("nnQtdDe")));
    EXPECT_TRUE(q.isNull(QStringLiteral("nnQtdAte")));
    EXPECT_FALSE(q.flag(QStringLiteral("flItemOS")));
}

// Follows one component through a creation, a change, a save with nothing changed and a refused
// save. The first three add one line each, so the history stands at 3 and must stay there after
// the fourth.
TEST_P(CadComponente, EachSaveAddsAHistoryLineAndAFailedOneNone)
{
    frm->tbtIncluiClick();
    escolhe(urna_);
    frm->edtQtdDias->setValor(3);
    frm->tbtGravaClick();
    const int id = frm->ChaveID;
    ASSERT_GT(id, 0);
    EXPECT_EQ(historico(id), QStringList{QStringLiteral("Novo Componente Criado")});
    EXPECT_EQ(
        conta(QStringLiteral("SELECT idUsuario FROM funComponenteHistorico WHERE idComponente = :c"), {{":c", id}}),
        Local->idUsuario);

    // The record is loaded again before the edit, so the old values quoted in the history line,
    // such as 3 days, come from the stored row and not from what was typed at creation.
    abre(id);
    frm->tbtAlteraClick();
    frm->chkDesativado->setChecked(true);
    frm->edtQtdDias->setValor(5);
    frm->tbtGravaClick();
    ASSERT_EQ(historico(id).size(), 2);
    const QString alteracao = historico(id).last();
    EXPECT_TRUE(alteracao.startsWith(QStringLiteral("Alterações: ")));
    // Each changed field adds its own sentence with the old and the new value, and tick boxes are
    // written as words. The checks use contains, so the order of the sentences is left open.
    EXPECT_TRUE(alteracao.contains(QStringLiteral("Desativado de: Desmarcado para: Marcado. ")));
    EXPECT_TRUE(alteracao.contains(QStringLiteral("Qtd. Dias Restante Aviso de: 3 para: 5. ")));
    // The stored flag round-trips through the view's ComponenteDesativado.
    frm->chkSomenteAtivos->setChecked(false);
    frm->cmbLocalizaPor->setCurrentIndex(0);
    frm->EdtTextoLocaliza->setText(QStringLiteral("URNA CEDRO"));
    frm->BtnLocalizaClick();
    ASSERT_EQ(frm->QRY->rowCount(), 1);
    frm->dbgDblClick();
    frm->tbtAlteraClick();
    EXPECT_TRUE(frm->chkDesativado->isChecked());
    frm->tbtGravaClick();
    // Saving an untouched record is not silent: it still adds a line, which says that nothing was
    // detected as changed.
    EXPECT_EQ(historico(id).last(), QStringLiteral("Não foram detectadas informações alteradas."));

    // A save the database refuses leaves the record and its history as they were.
    falhaAoInserir(QStringLiteral("funComponente"));
    exq::test::resetDialogs();
    frm->tbtAlteraClick();
    frm->edtQtdDias->setValor(9);
    frm->tbtGravaClick();
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("Aconteceu um erro ao tentar gravar: ")));
    EXPECT_EQ(historico(id).size(), 3);
    // The row keeps the 5 of the last good save and not the 9 just typed, so the record and its
    // history agree after the failure.
    EXPECT_EQ(
        conta(QStringLiteral("SELECT qtdDiasRestanteAviso FROM funComponente WHERE idComponente = :c"), {{":c", id}}),
        5);
}

// Two rules meet here. A new record may choose only active entries within the user's groups, while
// a loaded record must still show its own entry even when that entry could no longer be chosen.
TEST_P(CadComponente, ItemListKeepsToTheUsersGroupsButShowsTheLoadedRecordsOwn)
{
    frm->tbtIncluiClick();
    // The item of type 2 and the retired urn are both missing. The comparison is exact, down to
    // the blank that ends the prompt.
    EXPECT_EQ(entradas(), (QStringList{QStringLiteral("--SELECIONE UM ITEM "), QStringLiteral("URNA CEDRO"),
                                       QStringLiteral("VELA")}));
    frm->rdgTipo->setItemIndex(1);
    Q_EMIT frm->rdgTipo->Alterado();
    EXPECT_EQ(entradas(),
              (QStringList{QStringLiteral("--SELECIONE UM SERVIÇO"), QStringLiteral("PLANO OURO - 2.500,00")}));
    EXPECT_FALSE(frm->chkItemOs->isVisibleTo(frm.get()));
    frm->tbtCancelaClick();

    // Components of an item outside the user's groups and of a retired service still show them.
    const int deFora = componente(alheio_, 0);
    const int extinto = componente(0, inativo_);
    abre(deFora);
    EXPECT_EQ(frm->cmbComponente->currentText(), QStringLiteral("COROA DE FORA"));
    // On the form idComponente holds the key of the chosen item, while ChaveID holds the key of
    // the component record itself.
    EXPECT_EQ(frm->idComponente, alheio_);
    abre(extinto);
    EXPECT_EQ(frm->cmbComponente->currentText(), QStringLiteral("PLANO EXTINTO - 10,00"));
    // Nobody touched the selector: loading a component that has a service moves it to index 1 by
    // itself.
    EXPECT_EQ(frm->rdgTipo->ItemIndex(), 1);

    // A user in no group linked to an item type sees only the first entry.
    db().exec(QStringLiteral("DELETE FROM estGrupoTipoItem"));
    // The form was last on a service, yet a new record starts on items again, as the item prompt
    // shows.
    frm->tbtIncluiClick();
    EXPECT_EQ(entradas(), QStringList{QStringLiteral("--SELECIONE UM ITEM ")});
}

// 35 items and one plan make 36 active components, more than the 30 rows the list opens with; the
// retired urn comes on top of those.
TEST_P(CadComponente, ListShowsActiveComponentsAndSearchesByTheChosenName)
{
    for (int i = 0; i < 35; ++i)
        componente(item(600 + i, QStringLiteral("ITEM %1").arg(i, 2, 10, QLatin1Char('0'))), 0);
    const int retirado = componente(urna_, 0, true);
    const int plano = componente(0, plano_);
    frm->close();
    frm->show();
    EXPECT_TRUE(frm->chkSomenteAtivos->isChecked());
    EXPECT_EQ(frm->QRY->rowCount(), 30);
    struct Busca {
        int escolha;
        QString texto;
        QList<int> chaves;
    };
    // Choice 0 searches both kinds, 1 only items and 2 only services, so the plan is missed under
    // 1. Case does not matter, and a percent sign is matched as a plain character: as a wildcard
    // it would have listed everything.
    const QList<Busca> buscas =
        {
            {0, QStringLiteral("ouro"), {plano}}, {1, QStringLiteral("ouro"), {}},
            {2, QStringLiteral("OURO"), {plano}}, {0, QStringLiteral("%"), {}},
            {0, QStringLiteral("cedro"), {}}, // retired, and "Somente Ativos" is ticked
        };
    // Shared by the searches before and after the renaming. It compares the keys of all rows
    // found, so an extra match fails as surely as a missing one.
    const auto confere = [&](const QList<Busca>& lista) {
        for (const Busca& b : lista) {
            SCOPED_TRACE(b.texto.toStdString());
            frm->cmbLocalizaPor->setCurrentIndex(b.escolha);
            frm->EdtTextoLocaliza->setText(b.texto);
            frm->BtnLocalizaClick();
            QList<int> achadas;
            for (int linha = 0; linha < frm->QRY->rowCount(); ++linha)
                achadas << frm->QRY->record(linha).value(QStringLiteral("idComponente")).toInt();
            EXPECT_EQ(achadas, b.chaves);
        }
    };
    confere(buscas);
    // Renamed, an item or a plan service is found by its new name, accents aside, and no longer
    // by the old one: the folded names the search reads follow the update.
    const int vela = componente(vela_, 0);
    // The names are changed by plain updates, outside any screen, so whatever the search reads has
    // to follow the tables themselves.
    db().exec(QStringLiteral("UPDATE estItem SET nmItem = 'CÍRIO' WHERE idItem = :id"), {{":id", vela_}});
    db().exec(QStringLiteral("UPDATE cntServico SET dsServico = 'PLANO ÂMBAR' WHERE idServico = :id"),
              {{":id", plano_}});
    const QList<Busca> renomeados = {
        {0, QStringLiteral("cirio"), {vela}},  {1, QStringLiteral("CIRIO"), {vela}},  {0, QStringLiteral("vela"), {}},
        {0, QStringLiteral("ambar"), {plano}}, {2, QStringLiteral("Ambar"), {plano}}, {2, QStringLiteral("ouro"), {}},
    };
    confere(renomeados);
    // The same word found nothing while only active components were listed. Now it finds the
    // retired urn, so it was the tick box and not the name that hid it.
    frm->chkSomenteAtivos->setChecked(false);
    frm->cmbLocalizaPor->setCurrentIndex(0);
    frm->EdtTextoLocaliza->setText(QStringLiteral("cedro"));
    frm->BtnLocalizaClick();
    ASSERT_EQ(frm->QRY->rowCount(), 1);
    EXPECT_EQ(frm->QRY->record(0).value(QStringLiteral("idComponente")).toInt(), retirado);
}

TEST_P(CadComponente, ListOpensOnTheFirstThirtyOfBothKindsInNameOrder)
{
    // Stock items take the even names, plan services the odd ones, so the page ends amid both
    // kinds; a plan service ties with the item of its name on the price too, and came first.
    componente(0, servico(900, QStringLiteral("LISTA 28"), 2800));
    // Names are padded to two digits so that text order equals number order. Service keys start at
    // 901 because 900 is taken by the extra plan, and both rows named LISTA 28 cost 2800.
    for (int i = 0; i < 40; ++i) {
        const QString nome = QStringLiteral("LISTA %1").arg(i, 2, 10, QLatin1Char('0'));
        if (i % 2 == 0)
            componente(item(600 + i, nome, 1, i * 100), 0);
        else
            componente(0, servico(901 + i, nome, i * 100));
    }
    frm->close();
    frm->show();
    QStringList esperadas;
    // Names 00 to 27 give 28 rows, and the two called LISTA 28 fill the page to 30. The plan was
    // inserted first and must stay first, so the tie has one fixed order.
    for (int i = 0; i < 28; ++i)
        esperadas << QStringLiteral("LISTA %1 %2")
                         .arg(i, 2, 10, QLatin1Char('0'))
                         .arg(i % 2 == 0 ? QStringLiteral("I") : QStringLiteral("S"));
    esperadas << QStringLiteral("LISTA 28 S") << QStringLiteral("LISTA 28 I");
    QStringList listadas;
    for (int linha = 0; linha < frm->QRY->rowCount(); ++linha) {
        const QSqlRecord r = frm->QRY->record(linha);
        // The kind is read from the null item key, as a component of a plan service has none.
        // Without the suffix the two rows of the same name could not be told apart.
        listadas << r.value(QStringLiteral("nmComponente")).toString() +
                        (r.isNull(QStringLiteral("idItem")) ? QStringLiteral(" S") : QStringLiteral(" I"));
    }
    EXPECT_EQ(listadas, esperadas);
}

// Checks that the rows shown, the rows still to come and the total are separate figures: a search
// may list 1000 rows while its counter says 1200.
TEST_P(CadComponente, SearchOverTheCapListsTheFirstThousandAndCountsEveryMatch)
{
    // 600 stock items and 600 plan services whose names interleave: "CAIXA 2000" to "CAIXA 3199".
    const QString numeros =
        QStringLiteral("WITH RECURSIVE n (i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < 1599) ");
    // Keys 1000 to 1599 give items the even numbers 2000 to 3198 and services the odd ones 2001 to
    // 3199. All have four digits, so sorting them as text keeps the number order.
    db().exec(numeros + QStringLiteral("INSERT INTO estItem (idItem, nmItem, idTipoItem, vlVenda) "
                                       "SELECT i, 'CAIXA ' || (2 * i), 1, 100 FROM n"));
    db().exec(numeros + QStringLiteral("INSERT INTO cntServico (idServico, dsServico, vlServico, flAtivo, flExequorio) "
                                       "SELECT i, 'CAIXA ' || (2 * i + 1), 100, 1, 1 FROM n"));
    db().exec(QStringLiteral("INSERT INTO funComponente (idItem, flItemOS) SELECT idItem, 1 FROM estItem "
                             "WHERE idItem >= 1000"));
    db().exec(QStringLiteral("INSERT INTO funComponente (idServico) SELECT idServico FROM cntServico "
                             "WHERE idServico >= 1000"));
    struct Caso {
        int escolha;
        int linhas;
        int quantidade;
    };
    // Only the search over both kinds passes the cap, with 1200 matches for 1000 rows. Either kind
    // alone has 600 and is listed in full.
    for (const Caso& caso : {Caso{0, 1000, 1200}, Caso{1, 600, 600}, Caso{2, 600, 600}}) {
        SCOPED_TRACE(caso.escolha);
        frm->cmbLocalizaPor->setCurrentIndex(caso.escolha);
        frm->EdtTextoLocaliza->setText(QStringLiteral("caixa"));
        frm->BtnLocalizaClick();
        // The first page at once; the rows after it once the window is idle (its count answered).
        ASSERT_EQ(frm->QRY->rowCount(), TQueryLista::PrimeiraPagina);
        EXPECT_TRUE(frm->QRY->RestantePendente());
        exq::test::EsperaContagens();
        ASSERT_EQ(frm->QRY->rowCount(), caso.linhas);
        // The names in order: both kinds, or the one searched by.
        const int passo = caso.escolha == 0 ? 1 : 2;
        // Over both kinds row 999 must be CAIXA 2999. Services alone start at 2001 and step by 2,
        // so their row 599 is CAIXA 3199. A page joined out of order or with a row repeated breaks
        // this sequence.
        const int primeiro = caso.escolha == 2 ? 2001 : 2000;
        for (int linha = 0; linha < caso.linhas; ++linha)
            ASSERT_EQ(frm->QRY->record(linha).value(QStringLiteral("nmComponente")).toString(),
                      QStringLiteral("CAIXA %1").arg(primeiro + linha * passo))
                << linha;
        // The count of a list the cap cut follows its page.
        exq::test::EsperaContagens();
        EXPECT_EQ(frm->lblQtdResultado->text(), QStringLiteral("Qtd.: %1").arg(caso.quantidade));
        // RecordCount answers with every match, while rowCount gives only the rows held: 1200
        // against 1000 in the first case.
        EXPECT_EQ(frm->QRY->RecordCount(), caso.quantidade);
    }
}

// The source is an item and the copy a service, which shows what is carried over and what has to
// change with the kind.
TEST_P(CadComponente, DuplicationCopiesRulesSubComponentsAndDiscounts)
{
    const int sala = componente(0, servico(803, QStringLiteral("SALA VIP")), false, false, true);
    const int fonte = componente(urna_, 0);
    db().exec(
        QStringLiteral("UPDATE funComponente SET flPacote = 1, flItemOS = 1, nnQtdAte = 4 WHERE idComponente = :c"),
        {{":c", fonte}});
    const int vela = componente(vela_, 0);
    subComponente(fonte, vela, 2);
    // One discount is tied to a service and the other to a wake room component. The copy must have
    // both, which the sum of 1250 and 500 checks in one query.
    db().exec(QStringLiteral("INSERT INTO funDescontoComponente (idComponente, idServico, pcrDesconto) "
                             "VALUES (:c, :s, 1250)"),
              {{":c", fonte}, {":s", plano_}});
    db().exec(QStringLiteral("INSERT INTO funDescontoComponente (idComponente, idComponenteSala, pcrDesconto) "
                             "VALUES (:c, :s, 500)"),
              {{":c", fonte}, {":s", sala}});
    abre(fonte);
    // Starting from the list tab makes the later check on the data tab mean something: the
    // duplication itself has to move there.
    frm->PGC->setCurrentWidget(frm->tbsLista);

    // The first function acts on the dialog while it is open and the second opens it. The order
    // matters because the opening call returns only once the dialog has closed.
    NoModal<TfrmDuplicarComponente>(
        [&](TfrmDuplicarComponente* d) {
            // "Serviço" is the first choice; nothing chosen is refused.
            d->btnGravarClick();
            EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("O Serviço ou Item é Obrigatório!"));
            d->cbbComponente->setCurrentIndex(d->cbbComponente->findData(plano_, exq::KeyRole));
            d->btnGravarClick();
        },
        [&] { frm->Duplicar1Click(); });
    const int novo = frm->ChaveID;
    ASSERT_NE(novo, fonte);
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("Componente Duplicado com Sucesso!\nVocê Será Direcioando para o Novo Componente!"));
    ASSERT_EQ(frm->QRY->rowCount(), 1);
    EXPECT_EQ(frm->QRY->FieldByName(QStringLiteral("idComponente")).toInt(), novo);
    EXPECT_EQ(frm->PGC->currentWidget(), frm->tbsDados);
    exq::db::Query q(db(),
                     QStringLiteral("SELECT idItem, idServico, flPacote, flItemOS, nnQtdAte FROM funComponente "
                                    "WHERE idComponente = :c"),
                     {{":c", novo}});
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.isNull(QStringLiteral("idItem")));
    EXPECT_EQ(q.integer(QStringLiteral("idServico")), plano_);
    EXPECT_TRUE(q.flag(QStringLiteral("flPacote")));
    // The source had this flag set, but it applies to items only, so the copy for a service drops
    // it, just as an ordinary save does.
    EXPECT_FALSE(q.flag(QStringLiteral("flItemOS")));
    EXPECT_EQ(q.integer(QStringLiteral("nnQtdAte")), 4);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funSubComponente WHERE idComponente = :c AND "
                                   "idSubComponente = :s AND qtSubComponente = 2"),
                    {{":c", novo}, {":s", vela}}),
              1);
    EXPECT_EQ(conta(QStringLiteral("SELECT SUM(pcrDesconto) FROM funDescontoComponente WHERE idComponente = :c"),
                    {{":c", novo}}),
              1750);

    // A duplication the database refuses leaves nothing and stays on the source.
    falhaAoInserir(QStringLiteral("funDescontoComponente"));
    const int antes = conta(QStringLiteral("SELECT COUNT(*) FROM funComponente"));
    abre(fonte);
    NoModal<TfrmDuplicarComponente>(
        [&](TfrmDuplicarComponente* d) {
            // The dialog numbers the kinds the other way round from the form: here 0 is a service
            // and 1 an item.
            d->rdbGrupo->setItemIndex(1);
            Q_EMIT d->rdbGrupo->Alterado();
            d->cbbComponente->setCurrentIndex(d->cbbComponente->findData(vela_, exq::KeyRole));
            d->btnGravarClick();
        },
        [&] { frm->Duplicar1Click(); });
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Tentativa de Inserir falhou!"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funComponente")), antes);
    // One row belongs to the source and one to the first copy; a third would be left over from the
    // refused duplication.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funSubComponente")), 2);
    EXPECT_EQ(frm->ChaveID, fonte);
}

TEST_P(CadComponente, DeleteRefusesAComponentInUseAndTakesItsRowsOtherwise)
{
    const int pacote = componente(0, plano_);
    const int vela = componente(vela_, 0);
    const int sala = componente(0, servico(803, QStringLiteral("SALA VIP")), false, false, true);
    subComponente(pacote, vela);
    db().exec(QStringLiteral("INSERT INTO funDescontoComponente (idComponente, idComponenteSala, pcrDesconto) "
                             "VALUES (:c, :s, 500)"),
              {{":c", pacote}, {":s", sala}});
    db().exec(QStringLiteral("INSERT INTO funDescontoGrupo (idGrupo, idComponente, prDesconto) VALUES (:g, :c, 1000)"),
              {{":g", grupoAdmin()}, {":c", pacote}});
    exq::db::StoredProc sp(db(), QStringLiteral("dbo.SPDfunComponente"));
    // The package uses the candle as a sub-component and the room through a discount. The
    // procedure refuses each with -1, and all three components remain.
    for (const int emUso : {vela, sala}) {
        sp.setParam(QStringLiteral("@idComponente"), emUso);
        sp.ExecProc();
        EXPECT_EQ(sp.Retorno(), -1);
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funComponente")), 3);

    TfrmCadComponente::GravaHistorico(pacote, QStringLiteral("linha"));
    abre(pacote);
    // The answer is queued before the click, because the confirmation asked during the deletion
    // takes it at once.
    dialogs().answers.enqueue(mrYes);
    frm->tbtExcluiClick();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funComponente WHERE idComponente = :c"), {{":c", pacote}}), 0);
    for (const char* tabela : {"funSubComponente", "funDescontoComponente", "funDescontoGrupo"})
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabela))), 0) << tabela;
    // History outlives its component, and the deletion adds no line of its own: only the one
    // written above is left.
    EXPECT_EQ(historico(pacote), QStringList{QStringLiteral("linha")});

    // Now the wake room is used by nobody: it goes.
    abre(sala);
    exq::test::resetDialogs();
    dialogs().answers.enqueue(mrYes);
    frm->tbtExcluiClick();
    EXPECT_EQ(dialogs().messages(), QStringList());
    // What remains is the candle, which nothing deleted once the package was gone.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funComponente")), 1);
}

TEST_P(CadComponente, PrintListsTheRowsShownWithTheVariables)
{
    componente(urna_, 0);
    componente(0, plano_);
    frm->close();
    frm->show();
    // Set before the report is prepared, since these two texts are expected in the printed pages.
    Local->Nome = QStringLiteral("OPERADOR TESTE");
    Local->Copyright = QStringLiteral("Copyright Funerária");
    exq::report::Report relatorio;
    frm->PreparaImpressao(relatorio);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("componentes.pdf"));
    ASSERT_TRUE(relatorio.exportTo(exq::report::ExportFormat::Pdf, pdf));
    const QString texto = exq::test::report::pdfText(pdf);
    for (const QString& esperado :
         {QStringLiteral("URNA CEDRO"), QStringLiteral("1.500,00"), QStringLiteral("PLANO OURO"),
          QStringLiteral("2.500,00"), QStringLiteral("OPERADOR TESTE"), QStringLiteral("Copyright Funerária"),
          QStringLiteral("Total de componentes: 2")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    // The candle exists as an item but has no component here, so the print must follow the list
    // and not the catalogue.
    EXPECT_FALSE(texto.contains(QStringLiteral("VELA")));
}

// Each code must be registered exactly once, so a missing right and a doubled one both fail, and
// the user of the test must hold it.
TEST_P(CadComponente, EveryRightTheScreenUsesIsRegisteredAndGrantedToTheFirstAdministrator)
{
    const QList<qint64> codigos = {102040901, 102040902, 102040905, 113052076, 113052079, 113052222,
                                   102041001, 102041002, 102041005, 102040900, 102041000, 113052218};
    for (const qint64 codigo : codigos) {
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM segOperacao WHERE cdOperacao = :c"), {{":c", codigo}}), 1)
            << codigo;
        EXPECT_TRUE(Local->TemDireito(codigo)) << codigo;
    }
    EXPECT_TRUE(frm->tbtInclui->isEnabled());
    EXPECT_TRUE(frm->Duplicar1->isEnabled());
}

// Parameterised tests run only through an instantiation, so the suite needs this line to be run at
// all.
EXQ_INSTANTIATE_DB_TEST(CadComponente);

} // namespace
