// The agreement discount table through its registry screen, the agreement tables as a fresh
// database has them, and the payroll views the agreement offers its staff from.
#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/frames/QueryLista.h"
#include "core/uClasses.h"
#include "platform/db/DbError.h"
#include "platform/db/Money.h"
#include "platform/db/Query.h"
#include "service_orders/Public.h"
#include "service_orders/screens/acordos/ufrmCadDescontoAcordoOS.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

using exq::test::dialogs;

namespace {

// Presses the registry form's buttons by calling its click handlers and compares what reaches
// funDescontoAcordoOS, read back through faixas(), with plain strings. A band travels from
// preenche() into the three edits, through tbtGravaClick to the table, while refusals come back as
// messages recorded by the scripted dialogs. The session and the first administrator must exist
// before a form is built, so SetUp prepares both. The search test fills the table by SQL to have
// more rows than the list holds, and the last test uses no form: it writes rows directly and reads
// the views over them.
class DescontoAcordoOS : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        // The base class goes first because the administrator's entry on the next line works on
        // the database it prepares.
        SessionTest::SetUp();
        exq::test::EntraComoPrimeiroAdministrador(db());
    }

    // The table's rows as "days/period/percentage", by period.
    QStringList faixas()
    {
        // Each row becomes one string so that a whole table is compared in a single expectation.
        // The percentage goes through the money type's text, with two decimals and a comma: a band
        // of 400 days, period 1 and 12.5 per cent reads "400/1/12,50".
        QStringList linhas;
        exq::db::Query q(db(), QStringLiteral("SELECT qtdDiasMinimo, nnPeriodoDivida, prDesconto FROM "
                                              "funDescontoAcordoOS ORDER BY nnPeriodoDivida"));
        while (q.next())
            linhas << QStringLiteral("%1/%2/%3")
                          .arg(q.integer(QStringLiteral("qtdDiasMinimo")))
                          .arg(q.integer(QStringLiteral("nnPeriodoDivida")))
                          .arg(q.money(QStringLiteral("prDesconto")).toString());
        return linhas;
    }

    // Fills the edits and saves nothing. It has to come after tbtIncluiClick or tbtAlteraClick,
    // since those set the edits themselves (to zeros or to the record's values), and before
    // tbtGravaClick.
    static void preenche(TfrmCadDescontoAcordoOS& frm, int dias, int periodo, double percentual)
    {
        frm.edtDias->setValor(dias);
        frm.edtPeriodo->setValor(periodo);
        frm.edtDesconto->setValor(percentual);
    }
};

} // namespace

// Bands are kept as typed, 0 included, the percentage exact to the hundredth; the list shows
// them by period with the decimal comma; a band is changed and deleted.
TEST_P(DescontoAcordoOS, RegistryKeepsOneBandPerPeriod)
{
    EXPECT_TRUE(Local->TemDireito(113052235));
    TfrmCadDescontoAcordoOS frm;
    frm.show();
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("Cadastro de Desconto Acordo OS por Ano"));
    EXPECT_EQ(frm.cmbLocalizaPor->count(), 1);
    EXPECT_EQ(frm.cmbLocalizaPor->itemText(0), QStringLiteral("Período(Anos)"));
    struct Faixa {
        int dias, periodo;
        double percentual;
    };
    // The periods go in as 1, 0, 2 so that the sorted result differs from the order of entry. The
    // band of zeros follows one of 400 days, so a value left in the edits from the previous band
    // would show. 20.05 has no exact binary form and must still come back as 20,05.
    for (const Faixa& f : {Faixa{400, 1, 12.5}, Faixa{0, 0, 0}, Faixa{900, 2, 20.05}}) {
        frm.tbtIncluiClick();
        EXPECT_EQ(frm.edtDias->Valor(), 0);
        EXPECT_EQ(frm.edtPeriodo->Valor(), 0);
        EXPECT_EQ(frm.edtDesconto->Valor(), 0.0);
        preenche(frm, f.dias, f.periodo, f.percentual);
        frm.tbtGravaClick();
        EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
        EXPECT_GT(frm.ChaveID, 0);
    }
    EXPECT_EQ(faixas(), (QStringList{"0/0/0,00", "400/1/12,50", "900/2/20,05"}));

    // Changed: the period may stay or move to a free one.
    const int chave = db().scalar(QStringLiteral("SELECT idDescontoAcordoOS FROM funDescontoAcordoOS "
                                                 "WHERE nnPeriodoDivida = 2"))
                          .toInt();
    // The key alone does not change what the form has loaded: the query is closed, rebuilt and
    // opened again so that tbtAlteraClick fills the edits from this band, which the three
    // expectations after it confirm.
    frm.ChaveID = chave;
    frm.QRY->Close();
    frm.MontaQry(true);
    frm.QRY->Open();
    frm.tbtAlteraClick();
    EXPECT_EQ(frm.edtDias->Valor(), 900);
    EXPECT_EQ(frm.edtPeriodo->Valor(), 2);
    EXPECT_DOUBLE_EQ(frm.edtDesconto->Valor(), 20.05);
    // The period moves from 2 to 3, which no other band holds, and 100 is the highest percentage
    // accepted.
    preenche(frm, 730, 3, 100);
    frm.tbtGravaClick();
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
    EXPECT_EQ(faixas(), (QStringList{"0/0/0,00", "400/1/12,50", "730/3/100,00"}));

    // The answer is queued before the click because the question is asked while tbtExcluiClick
    // runs. The band deleted is the one just changed, 730/3.
    dialogs().answers.enqueue(mrYes);
    frm.tbtExcluiClick();
    EXPECT_EQ(faixas(), (QStringList{"0/0/0,00", "400/1/12,50"}));
}

// The procedures refuse what the agreement could not read, in insert and in update, and the
// frame shows why; nothing changes.
TEST_P(DescontoAcordoOS, RegistryRefusesWhatTheAgreementCannotRead)
{
    TfrmCadDescontoAcordoOS frm;
    frm.show();
    frm.tbtIncluiClick();
    preenche(frm, 30, 1, 10);
    frm.tbtGravaClick();
    frm.tbtIncluiClick();
    preenche(frm, 60, 2, 15);
    frm.tbtGravaClick();
    // After a save ChaveID holds the key of the band written, here 60 days for period 2. The
    // update cases below load that band again by this key.
    const int segunda = frm.ChaveID;
    ASSERT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
    struct Caso {
        bool inclui;
        int dias, periodo;
        double percentual;
        QString motivo;
    };
    // The percentages -0.01 and 100.01 lie one hundredth outside each limit. The update cases work
    // on the second band: moving it to period 1 collides with the first band, while the last case
    // keeps its own period 2, so that the negative days are what is refused.
    const QList<Caso> casos = {
        {true, -1, 3, 5, QStringLiteral("A quantidade mínima de dias não pode ser negativa!")},
        {true, 10, -1, 5, QStringLiteral("O período não pode ser negativo!")},
        {true, 10, 3, -0.01, QStringLiteral("O campo \"Desconto (%)\" deve estar entre 0 e 100%.")},
        {true, 10, 3, 100.01, QStringLiteral("O campo \"Desconto (%)\" deve estar entre 0 e 100%.")},
        {true, 10, 1, 5, QStringLiteral("Já existe um desconto cadastrado para o período de 1 ano(s)!")},
        {false, 10, 1, 5, QStringLiteral("Já existe um desconto cadastrado para o período de 1 ano(s)!")},
        {false, -5, 2, 5, QStringLiteral("A quantidade mínima de dias não pode ser negativa!")},
    };
    // Each round clears the recorded dialogs, so that the message compared belongs to this case,
    // and ends with tbtCancelaClick, so that the form leaves the refused edit before the next one
    // begins.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.motivo.toStdString());
        exq::test::resetDialogs();
        if (c.inclui) {
            frm.tbtIncluiClick();
        } else {
            frm.ChaveID = segunda;
            frm.QRY->Close();
            frm.MontaQry(true);
            frm.QRY->Open();
            frm.tbtAlteraClick();
        }
        preenche(frm, c.dias, c.periodo, c.percentual);
        frm.tbtGravaClick();
        // The message has two parts with a blank line between them: which operation failed, chosen
        // here by c.inclui, and the reason for the refusal.
        EXPECT_EQ(dialogs().lastMessage(), (c.inclui ? QStringLiteral("Tentativa de Inserir falhou!")
                                                     : QStringLiteral("Tentativa de Alterar falhou!")) +
                                               QStringLiteral("\n\n") + c.motivo);
        frm.tbtCancelaClick();
    }
    EXPECT_EQ(faixas(), (QStringList{"30/1/10,00", "60/2/15,00"}));
    // The table itself refuses a second band of a period, whoever writes it.
    EXPECT_THROW(
        db().exec(QStringLiteral("INSERT INTO funDescontoAcordoOS (qtdDiasMinimo, nnPeriodoDivida, prDesconto) "
                                 "VALUES (0, 2, 0)")),
        exq::db::DbError);
}

// The search binds the period as a number: an exact period finds its band, a text that is not a
// number finds none; the list holds at most 30 rows, searching or not.
TEST_P(DescontoAcordoOS, SearchByPeriodAndThirtyRows)
{
    // Periods 0 to 34 make 35 bands, five more than the list holds. Days and percentage derive
    // from the period, so a row can be recognised by them: period 12 has 12 * 365 = 4380 days and
    // 12,00 per cent.
    for (int periodo = 0; periodo < 35; ++periodo)
        db().exec(QStringLiteral("INSERT INTO funDescontoAcordoOS (qtdDiasMinimo, nnPeriodoDivida, prDesconto) "
                                 "VALUES (:d, :p, :pr)"),
                  {{":d", periodo * 365},
                   {":p", periodo},
                   {":pr", QVariant::fromValue(exq::Money::fromCents(periodo * 100))}});
    TfrmCadDescontoAcordoOS frm;
    frm.show();
    EXPECT_EQ(frm.QRY->rowCount(), 30);
    EXPECT_EQ(frm.QRY->FieldByName(QStringLiteral("nnPeriodoDivida")).toInt(), 0);
    struct Caso {
        QString texto;
        int linhas;
    };
    // " 3 " finds its band because the blanks around a number do not count. 99 is a valid number
    // past the last period, 34, while the two texts that are no number must also give an empty
    // list and no error.
    for (const Caso& c : {Caso{QStringLiteral("12"), 1}, Caso{QStringLiteral(" 3 "), 1}, Caso{QStringLiteral("99"), 0},
                          Caso{QStringLiteral("1' OR '1'='1"), 0}, Caso{QStringLiteral("um"), 0}}) {
        SCOPED_TRACE(c.texto.toStdString());
        frm.EdtTextoLocaliza->setText(c.texto);
        frm.BtnLocalizaClick();
        EXPECT_EQ(frm.QRY->rowCount(), c.linhas);
    }
    frm.EdtTextoLocaliza->setText(QStringLiteral("12"));
    frm.BtnLocalizaClick();
    // One row found does not yet say which: 4380 days belong to period 12 and to no other band.
    EXPECT_EQ(frm.QRY->FieldByName(QStringLiteral("qtdDiasMinimo")).toInt(), 12 * 365);
}

// A fresh database: the status "Ativo" is 1, an agreement takes every column its screens write,
// and the payroll views give each active career's branch and the managers by branch.
TEST_P(DescontoAcordoOS, AgreementTablesAndStaffViews)
{
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT dsStatus FROM funStatusAcordo WHERE idStatusAcordo = :s"),
                          {{":s", exq::service_orders::kStatusAcordoAtivo}})
                  .toString(),
              QStringLiteral("Ativo"));
    const int os =
        db().scalar(QStringLiteral("INSERT INTO funOS (cdOS, dtOS, idStatusOS) VALUES (1, :d, 1) RETURNING idOS"),
                    {{":d", QDateTime(QDate(2026, 1, 2), QTime(10, 0))}})
            .toInt();
    // The columns for users, employee and branch get different numbers from 1 to 7, and both texts
    // are 250 characters long, so a narrower column would fail the insert on an engine that
    // enforces lengths.
    db().exec(QStringLiteral("INSERT INTO funAcordoOS (idOS, dtAcordo, dsAcordo, dsObservacao, idUsuario, "
                             "idUsuarioExecutante, idFuncionarioExecutante, idFilialExecutante, idUsuarioGerente, "
                             "idUsuarioGeare, idUsuarioSuperintendente, vlDesconto, idStatusAcordo) VALUES "
                             "(:os, :d, :h, :o, 1, 2, 3, 4, 5, 6, 7, :v, 1)"),
              {{":os", os},
               {":d", QDateTime(QDate(2026, 3, 4), QTime(11, 0))},
               {":h", QString(250, QLatin1Char('h'))},
               {":o", QString(250, QLatin1Char('o'))},
               {":v", QVariant::fromValue(exq::Money::fromCents(12345))}});
    // The view gives the discount of the order's agreement in hundredths: 12345 stands for 123,45.
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT vlDescontoAcordo FROM vwTotalLiquidoOS WHERE idOS = :os"), {{":os", os}})
            .toLongLong(),
        12345);

    db().exec(QStringLiteral("INSERT INTO dbFolha.folCargo (idCargo, nmCargo, flGerente) VALUES (1, 'GERENTE', 1), "
                             "(2, 'AGENTE', 0)"));
    db().exec(QStringLiteral("INSERT INTO dbFolha.folFuncionario (idFuncionario, nmFuncionario, idUsuario) VALUES "
                             "(10, 'BIA', 100), (11, 'ANA', 101), (12, 'CAIO', NULL)"));
    // Three careers tell the views' conditions apart: BIA manages branch 7, ANA works there
    // without being a manager, and CAIO managed branch 8 until an end date. The managers' view
    // must therefore give BIA alone, and branch 7 gives ANA and BIA.
    db().exec(QStringLiteral("INSERT INTO dbFolha.folCarreira (idFuncionario, idCargo, idFilial, dtFim) VALUES "
                             "(10, 1, 7, NULL), (11, 2, 7, NULL), (12, 1, 8, :fim)"),
              {{":fim", QDate(2025, 1, 1)}});
    QStringList gerentes;
    exq::db::Query g(db(), QStringLiteral("SELECT idFuncionario, idUnidadeFilial, nmFuncionario, idUsuario FROM "
                                          "dbFolha.vwCarreiraAtivaGerente ORDER BY nmFuncionario"));
    while (g.next())
        gerentes << QStringLiteral("%1/%2/%3/%4")
                        .arg(g.integer(QStringLiteral("idFuncionario")))
                        .arg(g.integer(QStringLiteral("idUnidadeFilial")))
                        .arg(g.text(QStringLiteral("nmFuncionario")))
                        .arg(g.integer(QStringLiteral("idUsuario")));
    EXPECT_EQ(gerentes, QStringList{QStringLiteral("10/7/BIA/100")});
    QStringList daFilial;
    exq::db::Query a(db(), QStringLiteral("SELECT nmFuncionario FROM dbFolha.vwCarreiraAtiva WHERE idFilial = 7 "
                                          "ORDER BY nmFuncionario"));
    while (a.next())
        daFilial << a.text(QStringLiteral("nmFuncionario"));
    EXPECT_EQ(daFilial, (QStringList{"ANA", "BIA"}));
}

// GoogleTest runs a TEST_P body only for the parameters its suite is instantiated with, so without
// this line none of the tests above would run.
EXQ_INSTANTIATE_DB_TEST(DescontoAcordoOS);
