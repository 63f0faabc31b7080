// "Acordos Efetuados" on both engines, the server clock pinned: the search among the orders that
// have an agreement, the list, the properties (roles left empty, cancelled invoices in red) and
// the answers of the deletion that undo its transaction. Agreements are written straight, as the
// save writes them.
#include "service_orders/AcordosEfetuados.h"
#include "core/Local.h"
#include "core/frames/ListaEmEtapas.h"
#include "core/frames/QueryLista.h"
#include "core/services/MaskedEdit.h"
#include "core/services/RightsServices.h"
#include "core/uClasses.h"
#include "core/widgets/BoundChoices.h"
#include "platform/db/DbError.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "service_orders/LocalizaOS.h"
#include "service_orders/Public.h"
#include "service_orders/screens/acordos/ufrmAcordo.h"
#include "service_orders/screens/acordos/ufrmLocalizaOSResgate.h"
#include "service_orders/screens/acordos/ufrmPropAcordo.h"
#include "tests/registries/AoAbrir.h"
#include "tests/service_orders/AcordosEfetuadosFixture.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/Usuarios.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

using exq::service_orders::LocalizaOSPor;
using exq::test::dialogs;

namespace {

// Procedures that answer as the deletion would, after writing: their writes must not stay.
int gRespostaDeTeste = 0;
// Runs while the program's statics are initialised, before the tests, so the name is already
// registered when the deletion calls it. The constant exists only to trigger that.
const bool registrado = [] {
    exq::db::ProcedureRegistry::add({QStringLiteral("sssExcluiAcordoOS_Teste"), [](exq::db::ProcedureCall& c) {
                                         // Deletes before answering, so that each answer finds a
                                         // write to keep or to undo.
                                         c.exec(QStringLiteral("DELETE FROM funAcordoOS WHERE idAcordo = :a"),
                                                {{":a", c.in(QStringLiteral("@idAcordo"))}});
                                         // Zero is not given back as an answer: it stands for a
                                         // procedure that fails halfway, after its DELETE.
                                         if (gRespostaDeTeste == 0)
                                             throw exq::db::DbError(QStringLiteral("falha de teste"));
                                         c.setRetorno(gRespostaDeTeste);
                                     }});
    return true;
}();

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class AcordosEfetuados : public AcordosDaOS {};

// --- the search ---

TEST_P(AcordosEfetuados, TheSearchFindsOnlyOrdersWithAnAgreementByEachCriterion)
{
    // The applicant's two orders: the first with two agreements, the second with none; a third
    // order of a company with one.
    acordo(o_->os, {10000});
    // A second agreement on the same order: the results below list its code once, so the search
    // must not give one row per agreement.
    acordo(o_->os, {5000});
    const int semAcordo = o_->ordem(o_->solicitante);
    exq::test::OSRows r(db());
    // The name holds a literal percent sign. Searching \"100%\" must find it and \"1%0\" must not,
    // though as a wildcard pattern the latter would match the \"100\".
    const int empresa = r.pessoa(QStringLiteral("FUNERÁRIA 100% LTDA"), false);
    db().exec(QStringLiteral("UPDATE tbgPessoaJuridica SET cdCNPJ = '11222333000181' WHERE idPessoa = :p"),
              {{":p", empresa}});
    // This order is expected ahead of the first one wherever both are listed, which is how the
    // cases see the newest-first order.
    const int daEmpresa = o_->ordem(empresa, 0, 0, QDateTime(QDate(2025, 1, 2), QTime(9, 0)));
    acordo(daEmpresa, {3000});
    const QString com = QString::number(cdOS(o_->os)), sem = QString::number(cdOS(semAcordo)),
                  empresaOS = QString::number(cdOS(daEmpresa));
    // The codes are compared as a list, so a repeated order or a wrong sequence fails as much as a
    // missing one. The CPF is typed with its punctuation and the CNPJ as bare digits; an empty
    // name lists every order with an agreement.
    const struct {
        LocalizaOSPor por;
        QString texto;
        QStringList codigos;
    } casos[] = {
        {LocalizaOSPor::CodigoContrato, QStringLiteral("C-77"), {com}},
        {LocalizaOSPor::CodigoOSVenda, com, {com}},
        {LocalizaOSPor::CodigoOSVenda, sem, {}},
        {LocalizaOSPor::CPFSolicitante, QStringLiteral("529.982.247-25"), {com}},
        {LocalizaOSPor::CNPJSolicitante, QStringLiteral("11222333000181"), {empresaOS}},
        // Names: the rare ones through the persons' index, the short ones walking the orders with
        // an agreement; each order once, newest first; quotes and wildcards are plain text.
        {LocalizaOSPor::NomeSolicitante, QStringLiteral("maria da sil"), {com}},
        {LocalizaOSPor::NomeSolicitante, QStringLiteral("MA"), {com}},
        {LocalizaOSPor::NomeSolicitante, QStringLiteral("100%"), {empresaOS}},
        {LocalizaOSPor::NomeSolicitante, QStringLiteral("1%0"), {}},
        {LocalizaOSPor::NomeSolicitante, QStringLiteral("' OR 1=1 --"), {}},
        {LocalizaOSPor::NomeFalecido, QStringLiteral("josé"), {empresaOS, com}},
        {LocalizaOSPor::NomeFalecido, QStringLiteral("jo"), {empresaOS, com}},
        {LocalizaOSPor::NomeFalecido, QString(), {empresaOS, com}},
    };
    for (const auto& c : casos) {
        const auto consulta =
            exq::service_orders::MontaLocalizaOS(db(), {.comAcordo = true, .por = c.por, .texto = c.texto});
        QStringList codigos;
        // The search may come back without any SQL; that counts as finding nothing, and no query
        // is run.
        if (!consulta.sql.isEmpty()) {
            exq::db::Query q(db(), consulta.sql, consulta.params);
            while (q.next())
                codigos << q.text(QStringLiteral("cdOS"));
        }
        EXPECT_EQ(codigos, c.codigos) << static_cast<int>(c.por) << " [" << c.texto.toStdString() << "]";
    }
}

// A name held by many orders lists the newest thousand of those with an agreement, each once,
// ties on the same moment by the order's key, whether the search gathers the name's persons
// (a text the index serves) or walks the orders that have an agreement (a shorter one); the
// dialog's grid shows the first page of them, then the rest after it.
TEST_P(AcordosEfetuados, ANameOfManyOrdersListsTheNewestThousandWithAnAgreementInEveryForm)
{
    // The applicant is a person apart, so the name searched is found through the deceased alone.
    // The two Zuleicas differ in case and accent and must be gathered by the same text.
    exq::test::OSRows r(db());
    const int solicitante = r.pessoa(QStringLiteral("Solicitante"));
    const int primeira = r.pessoa(QStringLiteral("Zuleica Silva")), segunda = r.pessoa(QStringLiteral("ZULÉICA SOUZA"));
    const int outra = r.pessoa(QStringLiteral("Outra Pessoa"));
    // What the expected order is built from: the moment, then the key to break ties, and the code
    // the search shows.
    struct Linha {
        QDateTime dtOS;
        int idOS, cdOS;
    };
    QList<Linha> esperadas;
    {
        exq::db::Transaction tx(db());
        // Two orders a moment, one of each person; two in three have an agreement, one in five of
        // those a second one.
        for (int i = 0; i < 1620; ++i) {
            // The integer division gives the same hour to a pair: orders 4 and 5 are both at
            // 02:00, and as neither is a multiple of 3 both have an agreement, which makes a real
            // tie.
            const QDateTime quando = QDateTime(QDate(2020, 1, 1), QTime(0, 0)).addSecs(3600LL * (i / 2));
            const int cd = 20000 + i;
            const int os = r.ordem({.cdOS = cd,
                                    .dtOS = quando,
                                    .idSolicitante = solicitante,
                                    .idFalecido = i % 2 == 0 ? primeira : segunda});
            // A third of the orders, 540, carry the name but no agreement. The 1080 left are more
            // than the limit, and those skipped must not take up places in it.
            if (i % 3 == 0)
                continue;
            acordo(os, {});
            // The duplicate a plain join would produce: such an order must still take one place
            // among the listed.
            if (i % 5 == 0)
                acordo(os, {});
            esperadas.append({quando, os, cd});
        }
        // The newest order with an agreement is another name's.
        acordo(r.ordem({.cdOS = 30000,
                        .dtOS = QDateTime(QDate(2026, 1, 1), QTime(0, 0)),
                        .idSolicitante = solicitante,
                        .idFalecido = outra}),
               {});
        tx.commit();
    }
    // The same rule the search has to follow, newest moment first and then the higher key. The
    // extra order of 2026 is left out on purpose: it is newer than every Zuleica order, so a
    // search that cut the list before testing the name would come out one short.
    std::sort(esperadas.begin(), esperadas.end(),
              [](const Linha& a, const Linha& b) { return a.dtOS != b.dtOS ? a.dtOS > b.dtOS : a.idOS > b.idOS; });
    QStringList codigos;
    // Cut only after sorting, so the ones dropped are the oldest.
    for (const Linha& l : esperadas.mid(0, exq::service_orders::kLimiteLocalizaOS))
        codigos << QString::number(l.cdOS);
    // Guards the test itself: with no more orders than the limit, the cut would not be exercised
    // and the comparison would prove little.
    ASSERT_GT(esperadas.size(), exq::service_orders::kLimiteLocalizaOS);
    // All three texts fit the same two persons, so the lists must be identical in content and
    // order whichever way the search is built.
    for (const QString& texto : {QStringLiteral("zuleica"), QStringLiteral("ZULEI"), QStringLiteral("zu")}) {
        const auto consulta = exq::service_orders::MontaLocalizaOS(
            db(), {.comAcordo = true, .por = LocalizaOSPor::NomeFalecido, .texto = texto});
        QStringList listados;
        exq::db::Query q(db(), consulta.sql, consulta.params);
        while (q.next())
            listados << q.text(QStringLiteral("cdOS"));
        EXPECT_EQ(listados, codigos) << texto.toStdString();
    }
    TfrmLocalizaOSResgate tela;
    tela.show();
    // The enumerator's number is used as the position in the combo, so the two must be kept in the
    // same order.
    tela.cmbLocalizaPor->setCurrentIndex(static_cast<int>(LocalizaOSPor::NomeFalecido));
    // Reads the rows loaded behind the grid, which shows how far the reading in stages has gone.
    const auto listadas = [&tela] {
        QStringList naGrade;
        for (int linha = 0; linha < tela.qry->rowCount(); ++linha)
            naGrade << tela.qry->value(linha, QStringLiteral("cdOS")).toString();
        return naGrade;
    };
    // The second text reuses the dialog after a full reading, so the new search must drop the old
    // rows and start again from a first page.
    for (const QString& texto : {QStringLiteral("zuleica"), QStringLiteral("zu")}) {
        tela.EdtTextoLocaliza->setTexto(texto);
        tela.Localiza();
        EXPECT_EQ(listadas(), codigos.mid(0, exq::frames::ListaEmEtapas::PrimeiraPagina)) << texto.toStdString();
        // Reading the rest must continue right after the first page: a row lost or repeated at the
        // join would break the comparison with the full list.
        tela.etapas->LerRestante();
        EXPECT_EQ(listadas(), codigos) << texto.toStdString();
    }
}

// A search that names a few orders (a CPF, a contract, a rare name) reads those by their index
// and tests each for an agreement: it never walks the orders of every agreement.
TEST_P(AcordosEfetuados, TheSearchStartsFromWhatItNamesNotFromTheAgreements)
{
    // EXPLAIN QUERY PLAN and the wording of its answer belong to SQLite; on another engine there
    // is nothing here to compare.
    if (db().engine() != exq::db::Engine::Sqlite)
        GTEST_SKIP() << "the plan checked is SQLite's";
    const struct {
        LocalizaOSPor por;
        QString texto;
    } casos[] = {
        {LocalizaOSPor::CPFSolicitante, QStringLiteral("529.982.247-25")},
        {LocalizaOSPor::CodigoContrato, QStringLiteral("C-77")},
        {LocalizaOSPor::NomeSolicitante, QStringLiteral("maria da sil")},
    };
    for (const auto& c : casos) {
        const auto consulta =
            exq::service_orders::MontaLocalizaOS(db(), {.comAcordo = true, .por = c.por, .texto = c.texto});
        // The very SQL of the search is explained, with its own parameters, so the plan is that of
        // the statement the dialog runs and not of a copy kept in the test.
        exq::db::Query plano(db(), QStringLiteral("EXPLAIN QUERY PLAN ") + consulta.sql, consulta.params);
        QStringList passos;
        while (plano.next())
            passos << plano.text(QStringLiteral("detail"));
        EXPECT_FALSE(passos.join(u'\n').contains(QStringLiteral("SCAN A "))) << c.texto.toStdString() << "\n"
                                                                             << passos.join(u'\n').toStdString();
    }
}

TEST_P(AcordosEfetuados, TheSearchDialogOffersOrdersOnlyAndGivesTheChosenOrder)
{
    acordo(o_->os, {10000});
    TfrmLocalizaOSResgate tela;
    tela.show();
    EXPECT_EQ(tela.windowTitle(), QStringLiteral("Localizar Ordem de Serviço e Resgate de Promissórias"));
    // A widget in a window not yet shown is not visible either, so this check only means something
    // after the show() above.
    EXPECT_FALSE(tela.rgExequorio->isVisible());
    EXPECT_EQ(tela.cmbLocalizaPor->currentText(), QStringLiteral("Código do Contrato"));
    EXPECT_EQ(tela.cmbLocalizaPor->itemText(1), QStringLiteral("Código da OS"));

    // An order without agreement is not found.
    tela.cmbLocalizaPor->setCurrentIndex(static_cast<int>(LocalizaOSPor::CodigoOSVenda));
    // The order is created on the spot: its code exists, and only the lack of an agreement keeps
    // it from being found.
    tela.EdtTextoLocaliza->setTexto(QString::number(cdOS(o_->ordem(o_->solicitante))));
    tela.Localiza();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Não foi localizada nenhuma OS."));
    // OK with an empty list must not accept the dialog, so the result stays at 0.
    tela.BtnOKClick();
    EXPECT_EQ(tela.result(), 0);

    tela.cmbLocalizaPor->setCurrentIndex(static_cast<int>(LocalizaOSPor::NomeFalecido));
    // Typed without accent or capitals. The order created above has no agreement and must stay
    // out, hence a single row.
    tela.EdtTextoLocaliza->setTexto(QStringLiteral("jose da"));
    tela.Localiza();
    ASSERT_EQ(tela.qry->rowCount(), 1);
    tela.BtnOKClick();
    EXPECT_EQ(tela.result(), mrOk);
    // What the caller receives is the order's key, not the code shown to the user.
    EXPECT_EQ(tela.idOS(), o_->os);
}

// --- the list and the properties ---

TEST_P(AcordosEfetuados, TheListShowsTheOrdersAgreementsByDate)
{
    const int funcionario =
        db().scalar(QStringLiteral("INSERT INTO dbFolha.folFuncionario (nmFuncionario) VALUES ('ELISA EXECUTANTE') "
                                   "RETURNING idFuncionario"))
            .toInt();
    // Written first but dated later, so a list in order of insertion would come out reversed. Its
    // status is Null, the case that must read \"Ativo\".
    const Acordo segundo = acordo(o_->os, {10000}, {}, QDateTime(QDate(2026, 12, 5), QTime(9, 0)), QVariant());
    const Acordo primeiro = acordo(o_->os, {5000}, {}, QDateTime(QDate(2026, 11, 20), QTime(9, 0)));
    db().exec(QStringLiteral("UPDATE funAcordoOS SET idFuncionarioExecutante = :f WHERE idAcordo = :a"),
              {{":f", funcionario}, {":a", primeiro.id}});
    // This agreement names both a person and an employee, and the list must prefer the person; the
    // other has only the employee to show.
    db().exec(QStringLiteral("UPDATE funAcordoOS SET idUsuarioExecutante = :p, idFuncionarioExecutante = :f "
                             "WHERE idAcordo = :a"),
              {{":p", gerente_}, {":f", funcionario}, {":a", segundo.id}});
    // The status needs its own row, since the list shows the description and not the number.
    db().exec(QStringLiteral("INSERT INTO funStatusAcordo (idStatusAcordo, dsStatus) VALUES (2, 'Quebrado')"));
    db().exec(QStringLiteral("UPDATE funAcordoOS SET idStatusAcordo = 2 WHERE idAcordo = :a"), {{":a", primeiro.id}});
    acordo(o_->ordem(o_->solicitante), {7000}); // another order's

    auto tela = abre(cdOS(o_->os));
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Acordos Efetuados"));
    EXPECT_EQ(tela->idOS, o_->os);
    EXPECT_EQ(tela->LblCdOS->text(), QString::number(cdOS(o_->os)));
    ASSERT_EQ(tela->LSV->topLevelItemCount(), 2);
    const auto linha = [&](int i) {
        const QTreeWidgetItem* item = tela->LSV->topLevelItem(i);
        return QStringList{item->text(0), item->text(1), item->text(2), item->text(3)};
    };
    // The expected name is read from the register, so the test does not depend on what the first
    // administrator is called.
    const QString cadastro =
        db().scalar(QStringLiteral("SELECT nmPessoa FROM tbgPessoa WHERE idPessoa = :p"), {{":p", admin_}}).toString();
    // The executor: the person when the agreement names one, else the employee; no status is
    // "Ativo".
    EXPECT_EQ(linha(0), (QStringList{"20/11/2026", "ELISA EXECUTANTE", cadastro, "Quebrado"}));
    EXPECT_EQ(linha(1), (QStringList{"05/12/2026", "GERALDO GERENTE", cadastro, "Ativo"}));
    // Each line carries its agreement's key, so the line can be tied to its agreement without
    // relying on the texts shown.
    EXPECT_EQ(tela->LSV->topLevelItem(0)->data(0, Qt::UserRole).toInt(), primeiro.id);
    EXPECT_EQ(exq::direitos::Tag(tela->LSV), 103040000);
    EXPECT_EQ(exq::direitos::Tag(tela->btnExcluirAcordo), 104230003);

    // Another search, cancelled: the list is emptied.
    AoAbrir<TfrmLocalizaOSResgate> cancela([](TfrmLocalizaOSResgate* busca) { busca->BtnCancelarClick(); });
    // The reply to the search is set up before the click, because the dialog opens within it.
    // Cancelling clears the order as well as the lines, so the screen does not keep pointing to
    // the previous one.
    tela->BtnOutraOSClick();
    EXPECT_EQ(tela->LSV->topLevelItemCount(), 0);
    EXPECT_EQ(tela->idOS, 0);
}

TEST_P(AcordosEfetuados, ThePropertiesShowTheHeaderWithEmptyRolesAndCancelledInvoicesInRed)
{
    const int funcionario =
        db().scalar(QStringLiteral("INSERT INTO dbFolha.folFuncionario (nmFuncionario) VALUES ('ELISA EXECUTANTE') "
                                   "RETURNING idFuncionario"))
            .toInt();
    const Acordo a = acordo(o_->os, {33333, 20000});
    // The employee's name comes before the person's; GEARE and superintendent stay Null.
    db().exec(QStringLiteral("UPDATE funAcordoOS SET idUsuarioExecutante = :p, idFuncionarioExecutante = :f "
                             "WHERE idAcordo = :a"),
              {{":p", gerente_}, {":f", funcionario}, {":a", a.id}});
    // Only the invoice changes to 400,00; the agreement's own record still says 200,00. The two
    // values differ so that the column checked below shows which one it reads.
    db().exec(QStringLiteral("UPDATE cntFatura SET flExcluida = 1, vlFatura = 40000 WHERE idFatura = :f"),
              {{":f", a.faturas[1]}});
    db().exec(QStringLiteral("UPDATE cntFatura SET dtPago = :d, vlPago = 33333 WHERE idFatura = :f"),
              {{":d", QDateTime(QDate(2027, 1, 9), QTime(10, 0))}, {":f", a.faturas[0]}});

    auto tela = abre(cdOS(o_->os));
    ASSERT_EQ(tela->LSV->topLevelItemCount(), 1);
    // The double click acts on the selected line, so the selection has to come first.
    seleciona(*tela, 0);
    // These checks run while the properties are open, inside the call to LSVDblClick, and the
    // dialog has to be closed at their end for that call to return.
    AoAbrir<TfrmPropAcordo> ve([&](TfrmPropAcordo* p) {
        EXPECT_EQ(p->idAcordo, a.id);
        EXPECT_EQ(p->windowTitle(), QStringLiteral("Propriedades do Acordo"));
        // Today comes from the pinned server clock, so it does not follow the machine's date.
        EXPECT_EQ(p->Hoje, kAgoraDosAcordos.date());
        EXPECT_EQ(p->LblDtAcordo->text(), QStringLiteral("01/12/2026"));
        EXPECT_EQ(p->LblExecutante->text(), QStringLiteral("ELISA EXECUTANTE"));
        EXPECT_EQ(p->LblDescricao->text(), QStringLiteral("Renegociação"));
        EXPECT_EQ(p->LblGerente->text(), QStringLiteral("GERALDO GERENTE"));
        // Two roles left Null are shown in different ways: this one as an empty text, the
        // superintendent's with its label hidden.
        EXPECT_EQ(p->LblGeare->text(), QString());
        EXPECT_FALSE(p->LblSuperintendente->isVisible());
        EXPECT_EQ(p->lblDesconto->text(), QStringLiteral("25,50"));
        ASSERT_EQ(p->LsvFaturas->topLevelItemCount(), 2);
        const QTreeWidgetItem* paga = p->LsvFaturas->topLevelItem(0);
        QStringList textos;
        // The whole line is compared: number, then due date and value twice, then the payment's
        // date and value. The payment of 09/01 falls a day before the due date, so the dates
        // cannot be mistaken for each other.
        for (int c = 0; c < 8; ++c)
            textos << paga->text(c);
        EXPECT_EQ(textos,
                  (QStringList{"001", "10/01/2027", "333,33", "10/01/2027", "333,33", "09/01/2027", "333,33", ""}));
        EXPECT_EQ(paga->foreground(0).color(), QColor(Qt::black));
        const QTreeWidgetItem* cancelada = p->LsvFaturas->topLevelItem(1);
        EXPECT_EQ(cancelada->text(4), QStringLiteral("400,00"));
        // An invoice not paid leaves its payment columns blank rather than showing 0,00.
        EXPECT_EQ(cancelada->text(5), QString());
        EXPECT_EQ(cancelada->text(6), QString());
        EXPECT_EQ(cancelada->foreground(0).color(), QColor(Qt::red));
        EXPECT_EQ(cancelada->data(0, Qt::UserRole).toInt(), a.faturas[1]);
        EXPECT_TRUE(p->LsvFaturas->isColumnHidden(TfrmPropAcordo::kColunaExcluida));
        p->Close();
    });
    tela->LSVDblClick();
    // Were the dialog not to open, none of the checks inside would run and the test would pass
    // without them; this line prevents that.
    EXPECT_TRUE(ve.abriu);
}

TEST_P(AcordosEfetuados, ThePropertiesNeedTheirRight)
{
    acordo(o_->os, {10000});
    auto tela = abre(cdOS(o_->os));
    // Without a selection nothing opens.
    tela->LSV->clearSelection();
    tela->LSVDblClick();
    // Neither the properties nor a warning about the missing selection.
    EXPECT_TRUE(dialogs().shown.isEmpty());

    // The right is taken away with the list already open, so the refusal shows that it is tested
    // at the double click.
    exq::test::NegaOperacoes(db(), {TfrmAcordo::kDireitoVisualizar});
    seleciona(*tela, 0);
    tela->LSVDblClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Seu usuário não tem permissões para visualizar acordos!"));
}

// --- what the deletion answers ---

// Every answer but 1 undoes what the procedure wrote, and says which it was.
TEST_P(AcordosEfetuados, EveryAnswerButOneRollsBack)
{
    // One agreement serves all the cases. Each failed deletion has to put it back, or the count
    // would be wrong for that case.
    const Acordo a = acordo(o_->os, {20000});
    const QString prefixo = QStringLiteral("ERRO AO EXCLUIR O ACORDO: \n");
    // The first four answers have their own texts; -7 and 2 stand for any other number, which is
    // reported with its value. The failure of answer 0 comes back with the exception's text alone,
    // without the prefix.
    const struct {
        int resposta;
        QString erro;
    } casos[] = {
        {-1, prefixo + QStringLiteral("Não foi possível remover as faturas do acordo.")},
        {-2, prefixo + QStringLiteral("Não foi possível excluir o Acordo.")},
        {-3, prefixo + QStringLiteral("Não foi possível incluir histórico de exclusão na OS.")},
        {-4, prefixo + QStringLiteral("Não foi possível alterar o idAcordo nas faturas.")},
        {-7, prefixo + QStringLiteral("Resultado inesperado da exclusão: -7.")},
        {2, prefixo + QStringLiteral("Resultado inesperado da exclusão: 2.")},
        {0, QStringLiteral("falha de teste")},
    };
    for (const auto& c : casos) {
        // Set before the call, as the test procedure reads it when it runs.
        gRespostaDeTeste = c.resposta;
        // The last argument puts the test procedure in place of the real one, so the transaction
        // and the messages are tested apart from the deletion's own rules.
        EXPECT_EQ(exq::service_orders::ExcluiAcordoOS(db(), o_->os, a.id, admin_, QStringLiteral("admin"),
                                                      QStringLiteral("sssExcluiAcordoOS_Teste")),
                  c.erro);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funAcordoOS")), 1) << c.resposta;
    }
    // The counterpart of the cases above: an empty text means success, and the agreement is now
    // gone. It shows that the procedure's DELETE does reach the table, so the count of 1 before
    // was due to the rollback.
    gRespostaDeTeste = 1;
    EXPECT_EQ(exq::service_orders::ExcluiAcordoOS(db(), o_->os, a.id, admin_, QStringLiteral("admin"),
                                                  QStringLiteral("sssExcluiAcordoOS_Teste")),
              QString());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funAcordoOS")), 0);
}

TEST_P(AcordosEfetuados, TheListScreenClosesOnEsc)
{
    // Zero cancels the search, which leaves the screen open with no order; Esc must work in that
    // state too.
    auto tela = abre(0);
    EXPECT_EQ(tela->LSV->topLevelItemCount(), 0);
    // The key is handed straight to the handler, so the test does not depend on which widget has
    // the focus.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(tela->FormKeyDown(&esc));
    EXPECT_FALSE(tela->isVisible());
}

} // namespace

// Tests written with TEST_P run only once their suite is instantiated with its parameters, so
// without this line none of the above would be executed.
EXQ_INSTANTIATE_DB_TEST(AcordosEfetuados);
