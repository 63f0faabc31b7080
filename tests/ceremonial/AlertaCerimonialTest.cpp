// The ceremonies coming up at the user's branch and their list, on both engines, from the real
// first set-up, with the server's clock pinned.
#include "ceremonial/Public.h"
#include "core/Local.h"
#include "platform/db/Connection.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/LinhasDaLista.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QTreeWidget>

using exq::ceremonial::CerimonialProximo;

namespace {

// Every test starts signed in as the first administrator, with the clock held on `hoje` and a
// second branch on file. The helpers insert rows straight into the tables and return the new keys,
// so calls nest: a component's key and an order's key make a line, and a line's key takes a
// sub-component.
class AlertaCerimonial : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // A skip in the base set-up returns only from that method, so without this check the
        // inserts below would still run.
        if (IsSkipped())
            return;
        exq::test::resetDialogs();
        // The pinned moment falls on the same day as `hoje`. The first test passes that date in,
        // but `VerificaAlertaCerimonial` takes no date, so its expected day counts hold only while
        // the clock stays here.
        db().pinClock(QDateTime(hoje, QTime(23, 30)));
        exq::test::EntraComoPrimeiroAdministrador(db());
        filial = Local->idFilialUsuario;
        outraFilial = insere(QStringLiteral("INSERT INTO tbgFilial (nmFilial) VALUES ('LONGE') RETURNING idFilial"));
    }
    int insere(const QString& sql, const exq::db::SqlParams& params = {}) { return db().scalar(sql, params).toInt(); }
    // A component of a plan service, ceremonial or not, with its execution time and warning lead.
    int componente(const QString& nome, bool cerimonial, QVariant execucao, QVariant aviso)
    {
        const int servico = insere(QStringLiteral("INSERT INTO cntServico (dsServico, flCerimonial) VALUES (:n, :c) "
                                                  "RETURNING idServico"),
                                   {{":n", nome}, {":c", cerimonial ? 1 : 0}});
        return insere(QStringLiteral("INSERT INTO funComponente (idServico, qtdTempoExecucao, qtdDiasRestanteAviso) "
                                     "VALUES (:s, :e, :a) RETURNING idComponente"),
                      {{":s", servico}, {":e", execucao}, {":a", aviso}});
    }
    // An order whose deceased died on that day, registered at one branch and destined to another.
    int ordem(int cdOS, const QString& falecido, const QDate& falecimento, int cadastro, int destino = 0)
    {
        const int pessoa =
            insere(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES (:n, 1) RETURNING idPessoa"),
                   {{":n", falecido}});
        db().exec(QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa, dtFalecimento) VALUES (:id, :d)"),
                  {{":id", pessoa}, {":d", falecimento}});
        // The person rows must exist first, since the order points at the deceased by key. A
        // `destino` of 0 is stored as a null destination, leaving the order tied to its
        // registering branch alone.
        return insere(QStringLiteral("INSERT INTO funOS (cdOS, dtOS, idStatusOS, idPessoaFalecida, idFilialCadastro, "
                                     "idFilialDestino) VALUES (:cd, :dt, 1, :p, :fc, :fd) RETURNING idOS"),
                      {{":cd", cdOS},
                       {":dt", QDateTime(falecimento, QTime(12, 0))},
                       {":p", pessoa},
                       {":fc", cadastro},
                       {":fd", destino > 0 ? QVariant(destino) : QVariant()}});
    }
    int linha(int idOS, int idComponente)
    {
        return insere(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente) "
                                     "VALUES (:o, :c, 1, 100) RETURNING idComponenteOs"),
                      {{":o", idOS}, {":c", idComponente}});
    }
    // Takes the key returned by `linha`, not the order's key: the sub-component hangs from one
    // line of the order.
    void subComponente(int idComponenteOs, int idComponente)
    {
        db().exec(QStringLiteral("INSERT INTO funSubComponenteOs (idComponenteOs, idSubComponente, qtSubComponenteOs) "
                                 "VALUES (:l, :c, 1)"),
                  {{":l", idComponenteOs}, {":c", idComponente}});
    }
    // Links the component to the order through a sale, without any order line, so the listing has
    // to reach it by this second route. The order's key doubles as the sale's code.
    void venda(int idOS, int idComponente)
    {
        const int v = insere(QStringLiteral("INSERT INTO funVenda (cdVenda, idOS) VALUES (:o, :o) RETURNING idVenda"),
                             {{":o", idOS}});
        db().exec(QStringLiteral("INSERT INTO funComponenteVenda (idVenda, idComponente) VALUES (:v, :c)"),
                  {{":v", v}, {":c", idComponente}});
    }

    const QDate hoje{2026, 3, 10};
    int filial = 0;
    int outraFilial = 0;
};

// The ceremony falls on the death date plus the execution time minus one, and is listed when it is
// between 0 days and the warning lead away, both included. NO LIMITE died on 13 March with an
// execution time of 3: the ceremony is on 15 March, 5 days from the 10th, exactly its lead. A lead
// of 0 never lists, even for a ceremony today.
TEST_P(AlertaCerimonial, TheBranchsCeremoniesWithinTheirLeadComeNearestFirstOncePerRow)
{
    EXPECT_TRUE(exq::ceremonial::CerimoniaisProximos(db(), filial, hoje).isEmpty()) << "no ceremonial component";

    const int missa = componente(QStringLiteral("MISSA DE 3 DIAS"), true, 3, 5); // ceremony two days after death
    const int velorio = componente(QStringLiteral("VELÓRIO"), true, 1, 2);       // on the day of death
    const int semAviso = componente(QStringLiteral("HOMENAGEM"), true, 1, 0);
    // An execution time of 1 and a lead of 10 would put this component in the list for a death
    // today, so the ceremonial flag alone keeps it out.
    const int urna = componente(QStringLiteral("URNA"), false, 1, 10);

    linha(ordem(1, QStringLiteral("HOJE"), hoje.addDays(-2), filial), missa);     // 0 days
    linha(ordem(2, QStringLiteral("NO LIMITE"), hoje.addDays(3), filial), missa); // 5 days, the lead
    linha(ordem(3, QStringLiteral("ALÉM"), hoje.addDays(4), filial), missa);      // 6 days
    linha(ordem(4, QStringLiteral("ONTEM"), hoje.addDays(-3), filial), missa);    // -1 day
    linha(ordem(5, QStringLiteral("SEM AVISO"), hoje, filial), semAviso);         // a lead of 0
    linha(ordem(6, QStringLiteral("URNA"), hoje, filial), urna);                  // not ceremonial
    // The same component as a line and as another line's sub-component: one row.
    const int duas = ordem(7, QStringLiteral("DUAS VEZES"), hoje.addDays(-1), filial);
    linha(duas, missa);
    subComponente(linha(duas, urna), missa);
    // A sale tied to an order destined to the branch; the deceased died today.
    venda(ordem(8, QStringLiteral("VENDA"), hoje, outraFilial, filial), velorio);
    // The ceremony is today and within its lead of 2, so only the branch excludes it: the order is
    // neither registered at nor destined to `filial`. Order 8 above is also registered elsewhere
    // but is listed, because its destination is `filial`.
    linha(ordem(9, QStringLiteral("OUTRA FILIAL"), hoje, outraFilial), velorio);
    subComponente(linha(ordem(10, QStringLiteral("SUB"), hoje.addDays(1), filial), urna), velorio); // 1 day

    const QList<CerimonialProximo> linhas = exq::ceremonial::CerimoniaisProximos(db(), filial, hoje);
    // Rows are compared by position, so the order within equal day counts matters too: 1 before 8,
    // then 7 before 10. The codes are text, yet 7 precedes 10, which a plain text sort of the
    // codes would reverse.
    const QList<CerimonialProximo> esperadas = {
        {QStringLiteral("1"), QStringLiteral("HOJE"), QStringLiteral("MISSA DE 3 DIAS"), hoje.addDays(-2), hoje, 0},
        {QStringLiteral("8"), QStringLiteral("VENDA"), QStringLiteral("VELÓRIO"), hoje, hoje, 0},
        {QStringLiteral("7"), QStringLiteral("DUAS VEZES"), QStringLiteral("MISSA DE 3 DIAS"), hoje.addDays(-1),
         hoje.addDays(1), 1},
        {QStringLiteral("10"), QStringLiteral("SUB"), QStringLiteral("VELÓRIO"), hoje.addDays(1), hoje.addDays(1), 1},
        {QStringLiteral("2"), QStringLiteral("NO LIMITE"), QStringLiteral("MISSA DE 3 DIAS"), hoje.addDays(3),
         hoje.addDays(5), 5},
    };
    // Must stop the test on a mismatch, because the loop indexes both lists by the size of the
    // first.
    ASSERT_EQ(linhas.size(), esperadas.size());
    for (int i = 0; i < linhas.size(); ++i) {
        EXPECT_EQ(linhas[i].cdOS, esperadas[i].cdOS) << i;
        EXPECT_EQ(linhas[i].nmPessoa, esperadas[i].nmPessoa) << i;
        EXPECT_EQ(linhas[i].nmComponente, esperadas[i].nmComponente) << i;
        EXPECT_EQ(linhas[i].dtFalecimento, esperadas[i].dtFalecimento) << i;
        EXPECT_EQ(linhas[i].dtCerimonial, esperadas[i].dtCerimonial) << i;
        EXPECT_EQ(linhas[i].QtdDias, esperadas[i].QtdDias) << i;
    }
}

// The check shows the list modally with the rows, as text; Esc closes it. Without rows it
// shows nothing.
TEST_P(AlertaCerimonial, TheCheckShowsTheListOnlyWhenItHasRows)
{
    QList<QStringList> vistas;
    QTimer vigia;
    // The check blocks while its modal list is open, so the test can only act from a timer that
    // fires inside the dialog's own event loop. Each tick looks for the list, copies what it shows
    // and closes it. The timer therefore has to be running before the check is called.
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto* frm = qobject_cast<TfrmListaOsCerimoniais*>(QApplication::activeModalWidget());
        if (!frm)
            return;
        QStringList linhas{frm->windowTitle()};
        linhas << exq::test::LinhasDaLista(frm->lsvLista, u'|');
        // Entering the list puts the focus on its first item.
        frm->lsvListaEnter();
        // The last entry is the first column of the current item, or an empty string when nothing
        // is current and selected, so a lost focus shows up in the comparison.
        const QTreeWidgetItem* atual = frm->lsvLista->currentItem();
        linhas << (atual && atual->isSelected() ? atual->text(0) : QString());
        vistas << linhas;
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Delivered synchronously to the form itself. If Esc did not close it, the check would not
        // return and later ticks would keep adding snapshots.
        QApplication::sendEvent(frm, &esc);
    });
    vigia.start(5);

    exq::ceremonial::VerificaAlertaCerimonial();
    EXPECT_TRUE(vistas.isEmpty());

    // With an execution time of 3, MARIA's ceremony is on 12 March, 2 days away, and JOÃO's is
    // today. Order 41 is inserted first but must come second, and the spaces around MARIA must be
    // gone in the list.
    const int missa = componente(QStringLiteral("MISSA"), true, 3, 5);
    linha(ordem(41, QStringLiteral("  MARIA  "), hoje, filial), missa);
    linha(ordem(42, QStringLiteral("JOÃO"), hoje.addDays(-2), filial), missa);
    exq::ceremonial::VerificaAlertaCerimonial();
    // One snapshot means the list opened once and closed at the first Esc; `first()` below also
    // needs an element.
    ASSERT_EQ(vistas.size(), 1);
    EXPECT_EQ(
        vistas.first(),
        (QStringList{QStringLiteral("OS's / Cerimoniais"), QStringLiteral("42|JOÃO|MISSA|08/03/2026|10/03/2026|0"),
                     QStringLiteral("41|MARIA|MISSA|10/03/2026|12/03/2026|2"), QStringLiteral("42")}));
}

EXQ_INSTANTIATE_DB_TEST(AlertaCerimonial);

} // namespace
