// The catalog's dialogs and small registries: one sub-component, the import from packages,
// the bulk creation, the component groups, the group discount limits and their bulk dialog.
#include "core/NumericEdits.h"
#include "core/widgets/BoundChoices.h"
#include "registries/screens/ufrmCadComponente.h"
#include "registries/screens/ufrmCadComponenteMultiplo.h"
#include "registries/screens/ufrmCadDescontoGrupo.h"
#include "registries/screens/ufrmCadGrupoComponente.h"
#include "registries/screens/ufrmCadMultiploDesconto.h"
#include "registries/screens/ufrmCadSubComponente.h"
#include "registries/screens/ufrmHistoricoComponente.h"
#include "registries/screens/ufrmImportaSubComponentes.h"
#include "tests/registries/catalog/CatalogoFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlRecord>
#include <QTreeWidget>

#include <memory>

using exq::test::dialogs;

namespace {

// Gives the texts in row order, so a comparison with a QStringList checks the choices and their
// order together.
QStringList itensDoCombo(const QComboBox* combo)
{
    QStringList lista;
    for (int i = 0; i < combo->count(); ++i)
        lista << combo->itemText(i);
    return lista;
}

// Matches the whole text, which in the bulk creation list includes the price. A text that is not
// found ticks nothing and reports nothing, so a misspelt name shows up in the test's later counts.
void marcaNaLista(QListWidget* lista, const QString& texto)
{
    for (int i = 0; i < lista->count(); ++i)
        if (lista->item(i)->text() == texto)
            lista->item(i)->setCheckState(Qt::Checked);
}

// Adds three active components over items, a retired one and two over services, so that lists can
// be checked for what they leave out as well as for what they hold. The members are the generated
// idComponente keys, not the item keys 501 to 504 or the service keys 801 and 802.
class CatalogoDialogos : public Catalogo {
protected:
    void SetUp() override
    {
        Catalogo::SetUp();
        // A skip in the base SetUp leaves that function alone, so without this check the inserts
        // below would still run, without the session they need.
        if (IsSkipped())
            return;
        // item() writes its row and hands back the key, which componente() then links; the 0 for
        // the service is stored as NULL.
        urna_ = componente(item(501, QStringLiteral("URNA")), 0);
        vela_ = componente(item(502, QStringLiteral("VELA")), 0);
        flor_ = componente(item(503, QStringLiteral("FLOR")), 0);
        retirado_ = componente(item(504, QStringLiteral("ANTIGO")), 0, true);
        // These stand over a service instead of an item. Nothing but the name marks them as
        // packages: flPacote is not written here.
        pacoteA_ = componente(0, servico(801, QStringLiteral("PACOTE A")));
        pacoteB_ = componente(0, servico(802, QStringLiteral("PACOTE B")));
    }
    int urna_ = 0, vela_ = 0, flor_ = 0, retirado_ = 0, pacoteA_ = 0, pacoteB_ = 0;
};

// Fills the dialog wrongly in five ways, checks that it stays open without writing, then saves a
// valid row from the same dialog. The component stays on VELA throughout, so the cases differ just
// in group, mandatory mark and quantity.
TEST_P(CatalogoDialogos, SubComponentDialogChecksAndWritesOneRow)
{
    // RETURNING makes the insert yield the new key, which conta() reads as it would a count. The
    // last query needs it, while the combo is driven by position.
    const int grupo = conta(QStringLiteral("INSERT INTO funGrupoComponente (nmGrupoComponente, flUnico) VALUES "
                                           "('ALTERNATIVAS', 0) RETURNING idGrupoComponente"));
    TfrmCadSubComponente d;
    // Set before show(), because the choices read right after it must already leave URNA out.
    d.idComponente = urna_;
    d.show();
    // Never the receiving component itself, nor a retired one.
    EXPECT_EQ(itensDoCombo(d.cbbComponente), (QStringList{QStringLiteral("FLOR"), QStringLiteral("PACOTE A"),
                                                          QStringLiteral("PACOTE B"), QStringLiteral("VELA")}));
    EXPECT_EQ(itensDoCombo(d.cbbGrupo), (QStringList{QStringLiteral("INDEFINIDO"), QStringLiteral("ALTERNATIVAS")}));
    d.cbbComponente->setCurrentIndex(d.cbbComponente->findText(QStringLiteral("VELA")));
    // grupo picks entry 1 (ALTERNATIVAS) or entry 0 (INDEFINIDO). The quantity is raw text, so
    // that input that is no number can be tried too.
    struct Caso {
        bool grupo, obrigatorio;
        QString quantidade, mensagem;
    };
    // The "x" of the first case would fail the quantity check as well, so the group message proves
    // which check runs first. "1,5" is above 0 yet gets the same message, so the quantity has to
    // be a whole number. The last case satisfies the group rule and so reaches the check on -2.
    const QList<Caso> casos = {
        // A grouped sub-component that is not mandatory is refused before the quantity is looked at.
        {true, false, QStringLiteral("x"),
         QStringLiteral("Se o subcomponente faz parte de um grupo ele deve ser obrigatório.")},
        {false, false, QString(), QStringLiteral("A quantidade deve ser maior que 0.")},
        {false, false, QStringLiteral("0"), QStringLiteral("A quantidade deve ser maior que 0.")},
        {false, false, QStringLiteral("1,5"), QStringLiteral("A quantidade deve ser maior que 0.")},
        {true, true, QStringLiteral("-2"), QStringLiteral("A quantidade deve ser maior que 0.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.quantidade.toStdString());
        // Clears the messages of the previous case; otherwise the comparison with a single message
        // would fail from the second case on.
        exq::test::resetDialogs();
        d.cbbGrupo->setCurrentIndex(c.grupo ? 1 : 0);
        d.chkObrigatorio->setChecked(c.obrigatorio);
        d.edtQuantidade->setText(c.quantidade);
        d.btnGravarClick();
        EXPECT_EQ(dialogs().messages(), QStringList{c.mensagem});
        EXPECT_TRUE(d.isVisible());
    }
    // Counts the whole table, which the fixture leaves empty, so a row written by a refused case
    // would show.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funSubComponente")), 0);
    exq::test::resetDialogs();
    d.cbbGrupo->setCurrentIndex(1);
    d.chkObrigatorio->setChecked(true);
    d.edtQuantidade->setText(QStringLiteral("3"));
    d.btnGravarClick();
    EXPECT_EQ(dialogs().messages(), QStringList());
    EXPECT_EQ(d.result(), mrOk);
    // Group, flag and quantity are part of the condition, so a row with one wrong value counts as
    // missing.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funSubComponente WHERE idComponente = :c AND "
                                   "idSubComponente = :s AND idGrupoComponente = :g AND flObrigatorio = 1 AND "
                                   "qtSubComponente = 3"),
                    {{":c", urna_}, {":s", vela_}, {":g", grupo}}),
              1);
}

// Of the five rows below, three are offered: A/FLOR, A/VELA and B/VELA. Importing them adds two
// rows to URNA, VELA with quantity 1 and VELA with quantity 2, and skips FLOR. The same choice
// runs twice, first with a trigger that refuses one row and then without it, so the fault alone
// accounts for the different results.
TEST_P(CatalogoDialogos, ImportCopiesDistinctRowsAllOrNothing)
{
    // Both packages hold VELA (in different quantities) and FLOR; the receiver already has FLOR.
    subComponente(pacoteA_, vela_, 1);
    subComponente(pacoteB_, vela_, 2);
    subComponente(pacoteA_, flor_, 1);
    // Makes the receiver a sub-component of a package; importing this row would make URNA a part
    // of itself.
    subComponente(pacoteB_, urna_, 1);
    // The quantity 5 differs from the 1 in PACOTE A, so the later skip of FLOR shows that a
    // component already held is recognised whatever its quantity.
    subComponente(urna_, flor_, 5);
    const int receptor = urna_;

    // Runs one import on a fresh dialog: show() fills the list, escolhe ticks rows, and the result
    // is read before the dialog is destroyed. No ticks carry over from one run to the next.
    auto importa = [&](const std::function<void(TfrmImportaSubComponentes&)>& escolhe) {
        TfrmImportaSubComponentes d;
        d.idComponenteNovo = receptor;
        d.show();
        escolhe(d);
        d.btnImportarClick();
        return d.result();
    };
    // The receiver's own sub-component rows and the receiver itself are not offered.
    {
        TfrmImportaSubComponentes d;
        d.idComponenteNovo = receptor;
        d.show();
        EXPECT_EQ(d.cbbComponentePai->itemText(0), QStringLiteral(" -- TODOS OS COMPONENTES --"));
        QStringList linhas;
        // Joins package and sub-component, as in "PACOTE A/FLOR", so one comparison covers both
        // columns and the order.
        for (int i = 0; i < d.lsvSubComponentes->topLevelItemCount(); ++i)
            linhas << d.lsvSubComponentes->topLevelItem(i)->text(0) + u'/' +
                          d.lsvSubComponentes->topLevelItem(i)->text(1);
        EXPECT_EQ(linhas, (QStringList{QStringLiteral("PACOTE A/FLOR"), QStringLiteral("PACOTE A/VELA"),
                                       QStringLiteral("PACOTE B/VELA")}));
        // The entry is found by its key, then the list is rebuilt by a direct call. PACOTE B holds
        // VELA and URNA, and the receiver is left out, hence the count of 1.
        d.cbbComponentePai->setCurrentIndex(d.cbbComponentePai->findData(pacoteB_, exq::KeyRole));
        d.MontaSubComponentes();
        EXPECT_EQ(d.lsvSubComponentes->topLevelItemCount(), 1);
        // Nothing ticked: refused, the dialog stays open.
        d.btnImportarClick();
        EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Selecione pelo menos um Componente que será importado!"));
        EXPECT_TRUE(d.isVisible());
    }

    // A failing row undoes the whole run; the dialog still closes with OK.
    falhaAoInserir(QStringLiteral("funSubComponente"), QStringLiteral("NEW.qtSubComponente = 2"));
    exq::test::resetDialogs();
    // Ticks the three rows; the trigger accepts VELA with quantity 1 and refuses it with 2. mrOk
    // comes back in spite of the failure, so a caller cannot tell from the result whether anything
    // was imported.
    EXPECT_EQ(importa([](TfrmImportaSubComponentes& d) { d.chkMarcarTodos->click(); }), mrOk);
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("Erro Ao Gerar a Importação \n")));
    EXPECT_TRUE(dialogs().lastMessage().contains(QStringLiteral("VELA")));
    // The one row left is FLOR with quantity 5, which was there before the run.
    EXPECT_EQ(
        conta(QStringLiteral("SELECT COUNT(*) FROM funSubComponente WHERE idComponente = :c"), {{":c", receptor}}), 1);
    EXPECT_EQ(historico(receptor), QStringList());

    // PostgreSQL wants the table in DROP TRIGGER, while SQLite finds a trigger by its name alone
    // and takes no ON part.
    db().exec(engine() == exq::db::Engine::Postgres ? QStringLiteral("DROP TRIGGER trgTesteFalha ON funSubComponente")
                                                    : QStringLiteral("DROP TRIGGER trgTesteFalha"));
    exq::test::resetDialogs();
    EXPECT_EQ(importa([](TfrmImportaSubComponentes& d) { d.chkMarcarTodos->click(); }), mrOk);
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Importação Finalizada com Sucesso!")});
    // VELA once per distinct quantity; FLOR, which it had, not again.
    EXPECT_EQ(
        conta(QStringLiteral("SELECT COUNT(*) FROM funSubComponente WHERE idComponente = :c AND idSubComponente = :s"),
              {{":c", receptor}, {":s", vela_}}),
        2);
    EXPECT_EQ(
        conta(QStringLiteral("SELECT COUNT(*) FROM funSubComponente WHERE idComponente = :c AND idSubComponente = :s"),
              {{":c", receptor}, {":s", flor_}}),
        1);
    // One line for each inserted row, without the quantity, so the two VELA rows leave two equal
    // lines.
    EXPECT_EQ(historico(receptor), (QStringList{QStringLiteral("INCLUSÃO SUB-COMPONENTE IMPORTAÇÃO: VELA"),
                                                QStringLiteral("INCLUSÃO SUB-COMPONENTE IMPORTAÇÃO: VELA")}));
}

// Two services are turned into components in a single run, and a trigger refuses one of them. The
// same dialog then runs again without the fault, and a second dialog runs with nothing ticked.
TEST_P(CatalogoDialogos, BulkCreationIsAllOrNothing)
{
    servico(803, QStringLiteral("TAXA"));
    servico(804, QStringLiteral("TRASLADO"));
    TfrmCadComponenteMultiplo d;
    d.show();
    // servico() stores 5000 cents by default, shown as 50,00. Another default price would stop
    // these texts from matching, and nothing would be ticked.
    marcaNaLista(d.clbNome, QStringLiteral("TAXA - 50,00"));
    marcaNaLista(d.clbNome, QStringLiteral("TRASLADO - 50,00"));
    d.chkPacote->setChecked(true);
    falhaAoInserir(QStringLiteral("funComponente"), QStringLiteral("NEW.idServico = 804"));
    d.btnGravarClick();
    // The failure shows in three places: the flag is false, the message starts with ERRO, and the
    // dialog stays open for another try.
    EXPECT_FALSE(d.ConcluidoExito);
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("ERRO: ")));
    EXPECT_TRUE(d.isVisible());
    // The trigger has nothing against TAXA, so a count of 0 shows that the failure of TRASLADO
    // held for it too.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funComponente WHERE idServico IN (803, 804)")), 0);

    db().exec(engine() == exq::db::Engine::Postgres ? QStringLiteral("DROP TRIGGER trgTesteFalha ON funComponente")
                                                    : QStringLiteral("DROP TRIGGER trgTesteFalha"));
    exq::test::resetDialogs();
    // Nothing is ticked again, yet both components are created: the choices outlive the failed
    // run.
    d.btnGravarClick();
    EXPECT_TRUE(d.ConcluidoExito);
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Cadastros Finalizados com Sucesso!")});
    // The rules it does not pass are stored unticked or Null; no history line is written.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funComponente WHERE idServico IN (803, 804) AND flPacote = 1 "
                                   "AND flItemOS = 0 AND flDescontoValor = 0 AND flSalaVelorio = 0 "
                                   "AND nnQtdAte IS NULL AND qtdDiasRestanteAviso IS NULL")),
              2);
    // The fixture inserts its components directly, without GravaHistorico, so a line found here
    // would come from the dialog.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funComponenteHistorico")), 0);

    // Nothing ticked: an empty run that reports success.
    TfrmCadComponenteMultiplo vazio;
    vazio.show();
    // Setting the index and raising Alterado by hand stands for the user's choice; the check box
    // is read right afterwards.
    vazio.rdgTipo->setItemIndex(1);
    Q_EMIT vazio.rdgTipo->Alterado();
    EXPECT_TRUE(vazio.chkItemOs->isVisibleTo(&vazio));
    exq::test::resetDialogs();
    // The success message therefore does not prove that a component was created.
    vazio.btnGravarClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Cadastros Finalizados com Sucesso!"));
}

// Three rows are stored for URNA but two are listed: user 999999 has no person, so that line is
// left out although its component matches.
TEST_P(CatalogoDialogos, HistoryListsLinesOfKnownUsersOldestFirst)
{
    // Fixes the time that the next history line is stamped with, so the date column can be
    // compared exactly: 2026-03-01 09:30 is shown as 01/03/2026 09:30.
    db().pinClock(QDateTime(QDate(2026, 3, 1), QTime(9, 30)));
    // The blanks around the text are expected to be gone from the list, which shows "primeira".
    TfrmCadComponente::GravaHistorico(urna_, QStringLiteral("  primeira  "));
    db().pinClock(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
    TfrmCadComponente::GravaHistorico(urna_, QStringLiteral("segunda"));
    db().exec(QStringLiteral("INSERT INTO funComponenteHistorico (idComponente, idUsuario, dsHistorico, dtRegistro) "
                             "VALUES (:c, 999999, 'sem pessoa', '2026-03-03 00:00:00.000')"),
              {{":c", urna_}});
    TfrmHistoricoComponente d;
    d.idComponente = urna_;
    d.show();
    // Stops on a wrong count, since the lines below use rows 0 and 1 without a null check.
    ASSERT_EQ(d.lsvHistorico->topLevelItemCount(), 2);
    EXPECT_EQ(d.lsvHistorico->topLevelItem(0)->text(0), QStringLiteral("01/03/2026 09:30"));
    EXPECT_EQ(d.lsvHistorico->topLevelItem(0)->text(2), QStringLiteral("primeira"));
    EXPECT_EQ(d.lsvHistorico->topLevelItem(1)->text(2), QStringLiteral("segunda"));
    TfrmHistoricoComponente vazio;
    vazio.idComponente = vela_;
    vazio.show();
    EXPECT_EQ(vazio.lsvHistorico->topLevelItemCount(), 0);
}

// Creates a group through the form, ties a sub-component to it and tries to delete it, then
// removes the tie and deletes it. The confirmation is answered with yes both times, so the
// reference is what makes the difference.
TEST_P(CatalogoDialogos, GroupInUseIsNotDeleted)
{
    TfrmCadGrupoComponente frm;
    frm.show();
    frm.tbtIncluiClick();
    frm.edtNome->setText(QStringLiteral("ALTERNATIVAS"));
    frm.chkUnico->setChecked(true);
    frm.tbtGravaClick();
    // After the save ChaveID holds the key of the new group, which the sub-component row below
    // refers to.
    const int grupo = frm.ChaveID;
    ASSERT_GT(grupo, 0);
    EXPECT_EQ(frm.QRY->FieldByName(QStringLiteral("Único")).toString(), QStringLiteral("SIM"));
    subComponente(pacoteA_, vela_, 1, grupo);
    // Queued before the click, because the delete asks for its confirmation while the click is
    // still running.
    dialogs().answers.enqueue(mrYes);
    frm.tbtExcluiClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Tentativa de Excluir falhou!"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funGrupoComponente")), 1);
    db().exec(QStringLiteral("DELETE FROM funSubComponente"));
    // Showing the form again reloads its list, and the double click opens the row, so the second
    // delete acts on a loaded group.
    frm.close();
    frm.show();
    frm.dbgDblClick();
    dialogs().answers.enqueue(mrYes);
    frm.tbtExcluiClick();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funGrupoComponente")), 0);
}

// Goes from the form's refusals to its saving, listing and two searches. Discounts are entered in
// percent and stored in hundredths: 12.5 becomes 1250, and a stored 300 loads as 3.0.
TEST_P(CatalogoDialogos, LimitsAreOnePerGroupAndComponentAndListEvenRetired)
{
    TfrmCadDescontoGrupo frm;
    frm.show();
    // Items outside the order are not offered; retired components neither.
    EXPECT_EQ(frm.cbbComponente->findText(QStringLiteral("ANTIGO")), -1);
    struct Caso {
        bool grupo, componente;
        double desconto;
        QString mensagem;
    };
    // The first two cases have an acceptable 5, so the missing choice is what gets refused. The
    // last two choose both group and component, so the range checks are reached.
    const QList<Caso> casos = {
        {false, true, 5, QStringLiteral("Escolha um Grupo!")},
        {true, false, 5, QStringLiteral("Escolha um Componente!")},
        {true, true, -0.01, QStringLiteral("O valor do Desconto não pode ser Negativo!")},
        {true, true, 150, QStringLiteral("O campo \"Desconto(%)\" não pode passar de 100%.")},
    };
    for (const Caso& c : casos) {
        exq::test::resetDialogs();
        // Every case starts a new record and cancels it at the end, so that the next one begins
        // from a clean form.
        frm.tbtIncluiClick();
        frm.cbbGrupo->setCurrentIndex(c.grupo ? frm.cbbGrupo->findData(grupoAdmin(), exq::KeyRole) : 0);
        frm.cbbComponente->setCurrentIndex(c.componente ? frm.cbbComponente->findData(urna_, exq::KeyRole) : 0);
        frm.edtDesconto->setValor(c.desconto);
        frm.tbtGravaClick();
        EXPECT_EQ(dialogs().messages(), QStringList{c.mensagem});
        frm.tbtCancelaClick();
    }
    // 0 is accepted; saving the same pair again changes its one row.
    for (const double desconto : {0.0, 12.5}) {
        exq::test::resetDialogs();
        frm.tbtIncluiClick();
        frm.cbbGrupo->setCurrentIndex(frm.cbbGrupo->findData(grupoAdmin(), exq::KeyRole));
        frm.cbbComponente->setCurrentIndex(frm.cbbComponente->findData(urna_, exq::KeyRole));
        frm.edtDesconto->setValor(desconto);
        frm.tbtGravaClick();
        EXPECT_EQ(dialogs().messages(), QStringList());
    }
    // Two saves, one row: the second found the pair and changed it, so the value read next is 1250
    // and not 0.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funDescontoGrupo")), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT prDesconto FROM funDescontoGrupo")), 1250);

    // A retired component's limit still lists, without a name, and loads without a selection.
    db().exec(QStringLiteral("INSERT INTO funDescontoGrupo (idGrupo, idComponente, prDesconto) VALUES (:g, :c, 300)"),
              {{":g", grupoAdmin()}, {":c", retirado_}});
    // The component's row is deleted outright; the limit stays behind with a key that no longer
    // leads to a name.
    db().exec(QStringLiteral("DELETE FROM funComponente WHERE idComponente = :c"), {{":c", retirado_}});
    frm.close();
    frm.show();
    ASSERT_EQ(frm.QRY->rowCount(), 2);
    // The order of the list is not relied on: the row is found by its null name. The count
    // asserted above keeps the indexes 0 and 1 valid.
    int semNome = -1;
    for (int linha = 0; linha < 2; ++linha)
        if (exq::db::isNull(frm.QRY->record(linha).value(QStringLiteral("nmComponente"))))
            semNome = linha;
    ASSERT_GE(semNome, 0);
    frm.QRY->setRecNo(semNome);
    frm.dbgDblClick();
    // No entry of the combo carries the deleted component's key, hence -1; the discount loads all
    // the same.
    EXPECT_EQ(frm.cbbComponente->currentIndex(), -1);
    EXPECT_EQ(frm.edtDesconto->Valor(), 3.0);

    // Searches never give more than 30 rows.
    for (int i = 0; i < 40; ++i)
        db().exec(QStringLiteral("INSERT INTO funDescontoGrupo (idGrupo, idComponente, prDesconto) VALUES (:g, :c, 0)"),
                  {{":g", grupoAdmin()}, {":c", 1000 + i}});
    // The group now has 42 limits: the two from before and 40 with component keys from 1000 to
    // 1039. Entry 0 searches by the group's name.
    frm.cmbLocalizaPor->setCurrentIndex(0);
    frm.EdtTextoLocaliza->setText(
        db().scalar(QStringLiteral("SELECT nmGrupo FROM segGrupo WHERE idGrupo = :g"), {{":g", grupoAdmin()}})
            .toString());
    frm.BtnLocalizaClick();
    EXPECT_EQ(frm.QRY->rowCount(), 30);
    // By the component's name: the limit of the component that holds it, accents aside.
    frm.cmbLocalizaPor->setCurrentIndex(1);
    // The text has an accent that URNA lacks and stops before its last letter, so a partial match
    // is enough. The limits without a component name cannot match, which leaves one row.
    frm.EdtTextoLocaliza->setText(QStringLiteral("ÚRN"));
    frm.BtnLocalizaClick();
    ASSERT_EQ(frm.QRY->rowCount(), 1);
    EXPECT_EQ(frm.QRY->record(0).value(QStringLiteral("idComponente")).toInt(), urna_);
}

// Clicks through the checks in their order, putting right one thing at a time: group, sign, upper
// bound, ticked rows. Then one run fails on VELA, and the last one succeeds in the same dialog
// with its ticks kept.
TEST_P(CatalogoDialogos, MultipleLimitsAreAllOrNothing)
{
    // A new group has no limits yet, so those counted for it at the end come from this dialog.
    const int outro = conta(QStringLiteral("INSERT INTO segGrupo (nmGrupo) VALUES ('CAIXAS') RETURNING idGrupo"));
    TfrmCadMultiploDesconto d;
    d.show();
    EXPECT_EQ(d.cbbTipo->itemText(0), QStringLiteral("--SELECIONE UM TIPO"));
    d.btnGravarClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Escolha um Tipo!"));
    d.cbbTipo->setCurrentIndex(d.cbbTipo->findData(outro, exq::KeyRole));
    d.edtDesconto->setValor(-1);
    d.btnGravarClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("O valor do Desconto não pode ser Negativo!"));
    d.edtDesconto->setValor(100.01);
    d.btnGravarClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("O campo \"Desconto(%)\" não pode passar de 100%."));
    d.edtDesconto->setValor(7.5);
    d.btnGravarClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Nenhum Registro foi selecionado na Lista !"));

    d.chkMarcarTodos->click();
    // The key is joined into the condition as text, since a trigger definition takes no bound
    // parameters.
    falhaAoInserir(QStringLiteral("funDescontoGrupo"), QStringLiteral("NEW.idComponente = ") + QString::number(vela_));
    exq::test::resetDialogs();
    d.btnGravarClick();
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().lastMessage().contains(QStringLiteral("VELA")));
    EXPECT_TRUE(d.isVisible());
    // Counts the whole table, so limits for the components that the trigger accepts must be gone
    // as well.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funDescontoGrupo")), 0);

    db().exec(engine() == exq::db::Engine::Postgres ? QStringLiteral("DROP TRIGGER trgTesteFalha ON funDescontoGrupo")
                                                    : QStringLiteral("DROP TRIGGER trgTesteFalha"));
    exq::test::resetDialogs();
    // 7.5 is stored as 750 for five of the six components of the fixture; ANTIGO, the retired one,
    // gets none.
    d.btnGravarClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Itens Salvo com Sucesso")});
    EXPECT_EQ(d.result(), mrOk);
    // Every active component an order shows: the three active items and the two packages.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funDescontoGrupo WHERE idGrupo = :g AND prDesconto = 750"),
                    {{":g", outro}}),
              5);
}

// TEST_P bodies run only for an instantiated suite; this supplies the database parameter for them.
EXQ_INSTANTIATE_DB_TEST(CatalogoDialogos);

} // namespace
