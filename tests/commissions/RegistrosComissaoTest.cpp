// The commission registries through their screens: the commission groups, the agreement table by
// days of delay and the commission of ceremonial components per function, from the real first
// set-up, with the procedures' refusals, the searches that take the typed text literally and the
// agreement table's overlap check between two workstations.
#include "commissions/Public.h"
#include "commissions/screens/ufrmCadComissaoComponente.h"
#include "commissions/screens/ufrmCadGrupoComissao.h"
#include "commissions/screens/ufrmCadTabelaComissaoAcordoOS.h"
#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/frames/QueryLista.h"
#include "core/services/RightsServices.h"
#include "core/uClasses.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Money.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "tests/support/DbFixture.h"
#include "tests/support/DuasEstacoes.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/Usuarios.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

using exq::test::dialogs;

namespace {

using Icone = exq::DialogService::Icon;

// Walks the screen's list from row 0 and returns one column, trimmed and in the list's own order;
// an empty list gives an empty result. It moves the current record and leaves it on the last row,
// which matters to a step that counts on that record.
template <class Tela> QStringList colunaDaLista(Tela& tela, const QString& coluna)
{
    QStringList valores;
    for (int linha = 0; linha < tela.QRY->rowCount(); ++linha) {
        tela.QRY->setRecNo(linha);
        valores << tela.QRY->FieldByName(coluna).toString().trimmed();
    }
    return valores;
}

// opcao is a position in the screen's own search combo, so the same number differs between
// screens: 0 searches by name in the groups and the bands but by function in the component
// commissions, where 1 is the component.
template <class Tela> void localiza(Tela& tela, int opcao, const QString& texto)
{
    tela.cmbLocalizaPor->setCurrentIndex(opcao);
    tela.EdtTextoLocaliza->setText(texto);
    tela.BtnLocalizaClick();
}

// The key travels through ChaveID, because MontaQry receives nothing but a flag, so it has to be
// set before the query is rebuilt. The list is closed first and opened again once the new query is
// in place.
template <class Tela> void abreNaChave(Tela& tela, int chave)
{
    tela.ChaveID = chave;
    tela.QRY->Close();
    tela.MontaQry(true);
    tela.QRY->Open();
}

// Each test starts with the first administrator logged in. The tests drive the screens' own
// handlers and then read the tables through db(), so both what the user sees and what was stored
// are checked. The database is on disk because the two-workstation test opens further connections
// to it.
class RegistrosComissao : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        administrador = exq::test::EntraComoPrimeiroAdministrador(db());
    }
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }

    int insere(const QString& sql, const exq::db::SqlParams& params = {}) { return db().scalar(sql, params).toInt(); }

    // A component of the catalog through a plan service, ceremonial or not.
    int componente(const QString& nome, bool cerimonial)
    {
        // The component's name is the service's description: funComponente gets nothing but the
        // service key, and the commission screen shows that description as nmComponente.
        const int servico = insere(QStringLiteral("INSERT INTO cntServico (dsServico, flCerimonial) VALUES (:n, :c) "
                                                  "RETURNING idServico"),
                                   {{":n", nome}, {":c", cerimonial ? 1 : 0}});
        return insere(QStringLiteral("INSERT INTO funComponente (idServico) VALUES (:s) RETURNING idComponente"),
                      {{":s", servico}});
    }

    // Reads the table itself, because after a save the screen's list shows just the saved band.
    // Each band becomes one line, lowest first day first, such as "Até 30 dias 0-30 12,55 0,01":
    // description, days, percentage and cost.
    QStringList faixasDeAcordo()
    {
        QStringList linhas;
        exq::db::Query q(db(), QStringLiteral("SELECT dsComissaoAcordo, qtdDe, qtdAte, vlPercentualExecutante, "
                                              "vlCustoRoderirudor FROM funComissaoAcordo ORDER BY qtdDe"));
        while (q.next())
            linhas << QStringLiteral("%1 %2-%3 %4 %5")
                          .arg(q.value(QStringLiteral("dsComissaoAcordo")).toString())
                          .arg(q.integer(QStringLiteral("qtdDe")))
                          .arg(q.integer(QStringLiteral("qtdAte")))
                          .arg(q.money(QStringLiteral("vlPercentualExecutante")).toString(),
                               q.money(QStringLiteral("vlCustoRoderirudor")).toString());
        return linhas;
    }

    static void preencheFaixa(TfrmCadTabelaComissaoAcordoOS& tela, const QString& descricao, int de, int ate)
    {
        tela.EdtDsDescricao->setText(descricao);
        tela.EdtDe->setValor(de);
        tela.EdtAte->setValor(ate);
    }

    int administrador = 0;
};

// Groups: the seeded ones listed, a new one saved with its reducer exact to the hundredth and
// shown alone, changed, deleted; the groups the reports read by key are not deleted; an empty
// name is refused with the reason. The toolbar carries its right codes, all registered.
TEST_P(RegistrosComissao, CommissionGroupsKeepTheirReducersAndTheGroupsTheReportsRead)
{
    TfrmCadGrupoComissao tela;
    tela.show();
    EXPECT_EQ(tela.windowTitle(), QStringLiteral("Cadastro Grupo de Comissão"));
    EXPECT_EQ(colunaDaLista(tela, QStringLiteral("nmGrupoComissao")),
              (QStringList{"Atendentes", "Auxiliares", "Executantes", "Tanatopraxistas"}));
    const QList<qint64> codigos{102040701, 102040702, 102040705};
    EXPECT_EQ((QList<qint64>{exq::direitos::Tag(tela.tbtInclui), exq::direitos::Tag(tela.tbtAltera),
                             exq::direitos::Tag(tela.tbtExclui)}),
              codigos);
    for (qint64 codigo : codigos)
        EXPECT_TRUE(exq::direitos::OperacoesRegistradas().contains(codigo)) << codigo;

    tela.tbtIncluiClick();
    tela.edtNmGrupoComissao->setText(QStringLiteral("Motoristas"));
    // 1234 cents is 12,34. The column is read back raw below and must hold the same integer.
    tela.edtVlRedutor->setValor(exq::Money::fromCents(1234));
    tela.tbtGravaClick();
    ASSERT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
    EXPECT_EQ(colunaDaLista(tela, QStringLiteral("nmGrupoComissao")), QStringList{"Motoristas"});
    // After a save ChaveID holds the key of the saved record. It is kept because later steps move
    // the screen to another group.
    const int motoristas = tela.ChaveID;
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT vlRedutor FROM funGrupoComissao WHERE idGrupoComissao = :g"),
                          {{":g", motoristas}})
                  .toLongLong(),
              1234);

    tela.tbtAlteraClick();
    EXPECT_EQ(tela.edtVlRedutor->Valor(), exq::Money::fromCents(1234));
    tela.edtNmGrupoComissao->clear();
    tela.tbtGravaClick();
    // The refused save leaves the change open: the name is corrected and saved below without
    // pressing the change button again.
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Tentativa de Alterar falhou!\n\nInforme o Nome do Grupo!"));
    tela.edtNmGrupoComissao->setText(QStringLiteral("Motoristas e Ajudantes"));
    tela.edtVlRedutor->setValor(exq::Money::fromCents(5));
    tela.tbtGravaClick();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT nmGrupoComissao FROM funGrupoComissao WHERE idGrupoComissao = :g"),
                          {{":g", motoristas}})
                  .toString(),
              QStringLiteral("Motoristas e Ajudantes"));

    exq::test::resetDialogs();
    abreNaChave(tela, exq::commissions::ChaveGrupoComissao(exq::commissions::GrupoComissao::Executantes));
    // The answer to the confirmation has to be queued before the click, as the handler asks for it
    // while it runs. The answer is yes, so the group survives because the delete is refused and
    // not because it was called off: 5 is the four seeded groups plus Motoristas.
    dialogs().answers.enqueue(mrYes);
    tela.tbtExcluiClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Tentativa de Excluir falhou!"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM funGrupoComissao")).toInt(), 5);
    abreNaChave(tela, motoristas);
    dialogs().answers.enqueue(mrYes);
    tela.tbtExcluiClick();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM funGrupoComissao")).toInt(), 4);
}

// Searches take the typed text literally, apostrophes and LIKE wildcards included, in each of
// the three registries.
TEST_P(RegistrosComissao, SearchesTakeQuotesAndWildcardsLiterally)
{
    // As a wildcard, a percent sign or an underscore would match all four names, and an apostrophe
    // put straight into the SQL would end the string early. AXB differs from A_B just in the
    // character an underscore would stand for.
    for (const char* nome : {"D'ÁVILA", "100% CERTO", "A_B", "AXB"})
        db().exec(QStringLiteral("INSERT INTO funGrupoComissao (nmGrupoComissao) VALUES (:n)"),
                  {{":n", QString::fromUtf8(nome)}});
    // Gives bands of ten days, 0-9, 10-19, 20-29 and 30-39, so that no two share a day.
    int de = 0;
    for (const char* descricao : {"D'ÁVILA", "100% CERTO", "A_B", "AXB"}) {
        db().exec(
            QStringLiteral("INSERT INTO funComissaoAcordo (dsComissaoAcordo, qtdDe, qtdAte) VALUES (:d, :de, :ate)"),
            {{":d", QString::fromUtf8(descricao)}, {":de", de}, {":ate", de + 9}});
        de += 10;
    }
    const int urna = componente(QStringLiteral("URNA D'OURO"), true),
              sala = componente(QStringLiteral("SALA 100%"), true), mesa = componente(QStringLiteral("MESA_A"), true),
              mesb = componente(QStringLiteral("MESAXA"), true);
    // The screen lists commissions, not components, so a component without a row here could not be
    // found. All four use function 1, which the last search relies on.
    for (int c : {urna, sala, mesa, mesb})
        db().exec(QStringLiteral("INSERT INTO cerComissaoComponente (idComponente, idTipoFuncao, vlComissao) "
                                 "VALUES (:c, 1, 100)"),
                  {{":c", c}});

    struct Caso {
        QString texto;
        QStringList grupos, faixas, componentes;
    };
    // The last case shows that letter case and accents are ignored: d'avila finds D'ÁVILA. No
    // component has that name, so an empty list is expected there.
    const QList<Caso> casos = {
        {QStringLiteral("'"), {"D'ÁVILA"}, {"D'ÁVILA"}, {"URNA D'OURO"}},
        {QStringLiteral("%"), {"100% CERTO"}, {"100% CERTO"}, {"SALA 100%"}},
        {QStringLiteral("_"), {"A_B"}, {"A_B"}, {"MESA_A"}},
        {QStringLiteral("d'avila"), {"D'ÁVILA"}, {"D'ÁVILA"}, {}},
    };
    TfrmCadGrupoComissao grupos;
    grupos.show();
    TfrmCadTabelaComissaoAcordoOS acordo;
    acordo.show();
    TfrmCadComissaoComponente comissoes;
    comissoes.show();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        localiza(grupos, 0, c.texto);
        EXPECT_EQ(colunaDaLista(grupos, QStringLiteral("nmGrupoComissao")), c.grupos);
        localiza(acordo, 0, c.texto);
        EXPECT_EQ(colunaDaLista(acordo, QStringLiteral("dsComissaoAcordo")), c.faixas);
        localiza(comissoes, 1, c.texto);
        EXPECT_EQ(colunaDaLista(comissoes, QStringLiteral("nmComponente")), c.componentes);
    }
    // Option 0 searches by function. The 4 rows are those inserted for function 1, so its name
    // must contain the typed word, in whatever case.
    localiza(comissoes, 0, QStringLiteral("supervisor"));
    EXPECT_EQ(colunaDaLista(comissoes, QStringLiteral("nmTipoFuncao")).size(), 4);
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
}

// The agreement bands: a range that shares a day with a band (touching ends, inside, around) or
// whose "De" is above its "Até" is refused naming the reason; a disjoint one and a band widened
// over its own days are saved; the percentages are exact to the hundredth.
TEST_P(RegistrosComissao, AgreementBandsNeverShareADay)
{
    TfrmCadTabelaComissaoAcordoOS tela;
    tela.show();
    EXPECT_EQ(exq::direitos::Tag(&tela), 106010000);
    for (qint64 codigo : {106010000, 104030001, 104030002, 104030005})
        EXPECT_TRUE(exq::direitos::OperacoesRegistradas().contains(codigo)) << codigo;
    tela.tbtIncluiClick();
    // This band and the next, 61 to 90, leave the gap 31 to 60, which the cases below probe from
    // both sides.
    preencheFaixa(tela, QStringLiteral("Até 30 dias"), 0, 30);
    tela.EdtVlComissaoExecutante->setValor(exq::Money::fromCents(1255));
    tela.EdtVlCustoRoderirudor->setValor(exq::Money::fromCents(1));
    tela.tbtGravaClick();
    // Kept now, because the next save puts the new band's key in ChaveID.
    const int ate30 = tela.ChaveID;
    tela.tbtIncluiClick();
    preencheFaixa(tela, QStringLiteral("De 61 a 90"), 61, 90);
    tela.tbtGravaClick();
    ASSERT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
    EXPECT_EQ(colunaDaLista(tela, QStringLiteral("dsComissaoAcordo")), QStringList{"De 61 a 90"});

    const QString sobrepoe30 =
        QStringLiteral("O intervalo de dias se sobrepõe à faixa \"Até 30 dias\" (de 0 a 30 dias)!");
    const QString sobrepoe61 =
        QStringLiteral("O intervalo de dias se sobrepõe à faixa \"De 61 a 90\" (de 61 a 90 dias)!");
    struct Caso {
        int de, ate;
        QString motivo; // empty: saved
    };
    // 30-40 and 50-61 share one day with a band, 10-20 lies inside one and 40-100 encloses one.
    // 45-40 falls in the free gap, so it is the order of its ends that gets it refused. -1 to 10
    // would also overlap the first band, yet the message about the interval comes first. 31-60
    // fills the gap exactly and has to stay last: once stored, it would itself overlap 30-40,
    // 50-61 and 40-100.
    const QList<Caso> casos = {
        {30, 40, sobrepoe30},
        {50, 61, sobrepoe61},
        {10, 20, sobrepoe30},
        {40, 100, sobrepoe61},
        {45, 40, QStringLiteral("O dia inicial (De) não pode ser maior que o final (Até)!")},
        {-1, 10, QStringLiteral("Informe o Intervalo de Dias!")},
        {31, 60, QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1-%2").arg(c.de).arg(c.ate).toStdString());
        exq::test::resetDialogs();
        tela.tbtIncluiClick();
        preencheFaixa(tela, QStringLiteral("Nova %1").arg(c.de), c.de, c.ate);
        tela.tbtGravaClick();
        if (c.motivo.isEmpty()) {
            EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
        } else {
            EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Tentativa de Inserir falhou!\n\n") + c.motivo);
            // A refused insert stays open on the screen; cancelling it gives the next round a
            // fresh start.
            tela.tbtCancelaClick();
        }
    }
    // The table holds the three accepted bands and nothing of the six refused ones; the two saved
    // without typed amounts show 0,00.
    EXPECT_EQ(faixasDeAcordo(),
              (QStringList{"Até 30 dias 0-30 12,55 0,01", "Nova 31 31-60 0,00 0,00", "De 61 a 90 61-90 0,00 0,00"}));

    // Its own days do not stop a band; another's do.
    exq::test::resetDialogs();
    abreNaChave(tela, ate30);
    tela.tbtAlteraClick();
    EXPECT_EQ(tela.EdtVlComissaoExecutante->Valor(), exq::Money::fromCents(1255));
    // The new range 5-30 overlaps the stored 0-30 of the same band. The overlap check therefore
    // has to leave out the band being changed, or no band could keep any of its days.
    tela.EdtDe->setValor(5);
    tela.tbtGravaClick();
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
    tela.tbtAlteraClick();
    tela.EdtAte->setValor(31);
    tela.tbtGravaClick();
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("Tentativa de Alterar falhou!\n\nO intervalo de dias se sobrepõe à faixa \"Nova 31\" "
                             "(de 31 a 60 dias)!"));
    tela.tbtCancelaClick();
    // The refused change left the stored range at 5-30, and the accepted one did not alter the
    // amounts.
    EXPECT_EQ(faixasDeAcordo().first(), QStringLiteral("Até 30 dias 5-30 12,55 0,01"));
}

// The user list holds the active users; a band whose user became inactive opens with none
// chosen, a band without a user on the first.
TEST_P(RegistrosComissao, AgreementBandOpensOnItsActiveUserOnly)
{
    const int inativo = insere(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES ('ZULMIRA', 1) "
                                              "RETURNING idPessoa"));
    // A filled dtInativo is what makes this user inactive; the band below still refers to the
    // user.
    db().exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, dsSenha, dtInativo) VALUES (:p, 'zulmira', "
                             "'x', '2026-01-01 00:00:00.000')"),
              {{":p", inativo}});
    const int comInativo =
        insere(QStringLiteral("INSERT INTO funComissaoAcordo (dsComissaoAcordo, qtdDe, qtdAte, idUsuarioComissionado) "
                              "VALUES ('A', 0, 10, :u) RETURNING idComissaoAcordo"),
               {{":u", inativo}});
    const int semUsuario = insere(QStringLiteral("INSERT INTO funComissaoAcordo (dsComissaoAcordo, qtdDe, qtdAte) "
                                                 "VALUES ('B', 11, 20) RETURNING idComissaoAcordo"));
    TfrmCadTabelaComissaoAcordoOS tela;
    tela.show();
    abreNaChave(tela, comInativo);
    tela.tbtAlteraClick();
    EXPECT_FALSE(tela.CmbComissionado->contemChave(inativo));
    // Index -1 means nothing is chosen. Falling back to the first entry would hand the band to
    // another user on the next save without anyone choosing it.
    EXPECT_EQ(tela.CmbComissionado->currentIndex(), -1);
    tela.tbtCancelaClick();
    abreNaChave(tela, semUsuario);
    tela.tbtAlteraClick();
    // A band that never had a user opens on the first entry, here the administrator. Saving
    // without touching the combo therefore writes that user to the band, as the query below
    // confirms.
    EXPECT_EQ(tela.CmbComissionado->currentIndex(), 0);
    EXPECT_EQ(tela.CmbComissionado->Chave().toInt(), administrador);
    tela.tbtGravaClick();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT idUsuarioComissionado FROM funComissaoAcordo WHERE "
                                         "idComissaoAcordo = :a"),
                          {{":a", semUsuario}})
                  .toInt(),
              administrador);
}

// Two workstations saving overlapping bands at once: one is saved, the other refused with the
// band it would overlap.
TEST_P(RegistrosComissao, TwoWorkstationsCannotSaveOverlappingBands)
{
    QStringList motivos;
    // Guards motivos, which both stations append to. It is taken after ExecProc: holding it around
    // the call would run the two saves one after the other, and they would no longer compete.
    std::mutex mutex;
    const QStringList falhas =
        exq::test::EmDuasEstacoes(testDatabase().settings(), [&](exq::db::Connection& conn, int estacao) {
            // The procedure's overlap check and its insert share one transaction that stays open
            // until the commit. A station that decided without regard to the other's uncommitted
            // band would let both be saved.
            exq::db::Transaction tx(conn);
            exq::db::StoredProc sp(conn, QStringLiteral("SPIfunComissaoAcordo"));
            // Each band covers 21 days and starts 5 days after that of the station numbered one
            // lower, so neighbouring numbers overlap by 16 days. Numbers 1 and 2, for example,
            // would give 5-25 and 10-30.
            sp.setParam(QStringLiteral("@dsComissaoAcordo"), QStringLiteral("Estação %1").arg(estacao))
                .setParam(QStringLiteral("@qtdDe"), estacao * 5)
                .setParam(QStringLiteral("@qtdAte"), 20 + estacao * 5);
            sp.ExecProc();
            std::lock_guard lock(mutex);
            // An empty reason means the band was saved. A refusal is not raised as a failure: the
            // refused station also goes on to its commit, with nothing stored.
            motivos << exq::db::refusalReason(sp);
            tx.commit();
        });
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM funComissaoAcordo")).toInt(), 1);
    // Either station may win. Sorting puts the empty reason first, and the other message is
    // compared up to the station number, which cannot be known beforehand.
    motivos.sort();
    ASSERT_EQ(motivos.size(), 2);
    EXPECT_TRUE(motivos[0].isEmpty());
    EXPECT_TRUE(motivos[1].startsWith(QStringLiteral("O intervalo de dias se sobrepõe à faixa \"Estação ")))
        << motivos[1].toStdString();
}

// Component commissions: the system's caption and lists; the save checks in order, each with
// its message, icon and focus; a second row of a pair refused; the saved row listed, changed
// and deleted.
TEST_P(RegistrosComissao, ComponentCommissionsOnePerComponentAndFunction)
{
    const int urna = componente(QStringLiteral("URNA CERIMONIAL"), true);
    // An ordinary component, there to show that the combo leaves it out: its 2 entries are the
    // prompt and the ceremonial component.
    componente(QStringLiteral("VEU COMUM"), false);
    TfrmCadComissaoComponente tela;
    tela.show();
    EXPECT_EQ(tela.windowTitle(), QStringLiteral("Cadastro de Salas"));
    EXPECT_EQ(tela.cbbComponente->count(), 2);
    EXPECT_EQ(tela.cbbComponente->itemText(0), QStringLiteral("-- SELECIONE UM COMPONENTE --"));
    EXPECT_EQ(tela.cbbComponente->itemText(1), QStringLiteral("URNA CERIMONIAL"));
    EXPECT_EQ(tela.cbbTipoFuncao->itemText(0), QStringLiteral("-- SELECIONE UMA FUNÇÃO --"));
    EXPECT_EQ(tela.cbbTipoFuncao->count(), 4);
    // The buttons carry no right code of their own; the handlers refuse by the menu's right, which
    // the last test covers.
    for (QToolButton* botao : {tela.tbtInclui, tela.tbtAltera, tela.tbtExclui})
        EXPECT_EQ(exq::direitos::Tag(botao), 0);

    struct Caso {
        int componente, funcao;
        QString valor, mensagem;
        QWidget* foco;
    };
    // Each case breaks a single rule, so the message and the focused field tell which check
    // refused it. Text that is not a number, an empty value and a negative one all get the same
    // message. A 0 stands for nothing selected and becomes an empty key in the loop.
    const QList<Caso> casos = {
        {0, 1, QStringLiteral("10,00"), QStringLiteral("Selecione um Componente!"), tela.cbbComponente},
        {urna, 0, QStringLiteral("10,00"), QStringLiteral("Selecione uma Função!"), tela.cbbTipoFuncao},
        {urna, 1, QStringLiteral("dez reais"), QStringLiteral("Informe um Valor de Comissão válido!"),
         tela.edtComissao},
        {urna, 1, QString(), QStringLiteral("Informe um Valor de Comissão válido!"), tela.edtComissao},
        {urna, 1, QStringLiteral("-1,00"), QStringLiteral("Informe um Valor de Comissão válido!"), tela.edtComissao},
    };
    // Pressed once for all the cases: a refused save keeps the insert open, so the loop just
    // refills the fields.
    tela.tbtIncluiClick();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        exq::test::resetDialogs();
        tela.cbbComponente->setChave(c.componente > 0 ? QVariant(c.componente) : QVariant());
        tela.cbbTipoFuncao->setChave(c.funcao > 0 ? QVariant(c.funcao) : QVariant());
        tela.edtComissao->setText(c.valor);
        tela.tbtGravaClick();
        ASSERT_EQ(dialogs().shown.size(), 1);
        EXPECT_EQ(dialogs().shown[0].text, c.mensagem);
        EXPECT_EQ(dialogs().shown[0].icon, Icone::Error);
        EXPECT_EQ(tela.focusWidget(), c.foco);
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM cerComissaoComponente")).toInt(), 0);

    exq::test::resetDialogs();
    tela.cbbComponente->setChave(urna);
    tela.cbbTipoFuncao->setChave(1);
    // The dot separates thousands and the comma cents, so 1.234,56 is stored as 123456.
    tela.edtComissao->setText(QStringLiteral("1.234,56"));
    tela.tbtGravaClick();
    ASSERT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
    EXPECT_EQ(colunaDaLista(tela, QStringLiteral("nmComponente")), QStringList{"URNA CERIMONIAL"});
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT vlComissao FROM cerComissaoComponente WHERE idComissaoComponente = :c"),
                    {{":c", tela.ChaveID}})
            .toLongLong(),
        123456);
    const int primeira = tela.ChaveID;

    tela.tbtIncluiClick();
    tela.cbbComponente->setChave(urna);
    tela.cbbTipoFuncao->setChave(1);
    tela.edtComissao->setText(QStringLiteral("5"));
    tela.tbtGravaClick();
    // The pair of component and function decides, not the value: 5 is refused although the stored
    // row holds 1.234,56.
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Tentativa de Inserir falhou!\n\nJá existe uma comissão "
                                                      "cadastrada para esse Componente nessa Função!"));
    // The insert is still open after the refusal, and function 3 is free, so the same form is now
    // accepted. The component then has rows for functions 1 and 3.
    tela.cbbTipoFuncao->setChave(3);
    exq::test::resetDialogs();
    tela.tbtGravaClick();
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();

    abreNaChave(tela, primeira);
    tela.tbtAlteraClick();
    EXPECT_EQ(tela.edtComissao->text(), QStringLiteral("1.234,56"));
    // Moving the first row to function 3 would collide with the second row, so the pair is checked
    // on changes as well as on inserts. Function 2, tried next, is free.
    tela.cbbTipoFuncao->setChave(3);
    tela.tbtGravaClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Tentativa de Alterar falhou!\n\nJá existe uma comissão "
                                                      "cadastrada para esse Componente nessa Função!"));
    tela.cbbTipoFuncao->setChave(2);
    exq::test::resetDialogs();
    tela.tbtGravaClick();
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
    dialogs().answers.enqueue(mrYes);
    tela.tbtExcluiClick();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM cerComissaoComponente")).toInt(), 1);
}

// Without the menu's right the handlers refuse to act.
TEST_P(RegistrosComissao, ComponentCommissionsNeedTheMenusRight)
{
    const int filial = insere(QStringLiteral("INSERT INTO tbgFilial (nmFilial) VALUES ('CENTRO') RETURNING idFilial"));
    // Replaces the administrator logged in by SetUp. The check below confirms that this user lacks
    // the menu's right, without which the refusals would prove nothing.
    exq::test::EntraComoOutroUsuario(db(), filial, QStringLiteral("Senha!2026"));
    EXPECT_FALSE(Local->TemDireito(TfrmCadComissaoComponente::kDireitoDoMenu));
    TfrmCadComissaoComponente tela;
    tela.show();
    exq::test::resetDialogs();
    // The handler is called directly, so the refusal has to come from inside it and not from a
    // disabled button.
    tela.tbtIncluiClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Sem permissão para Incluir nesta janela!"));
    EXPECT_EQ(tela.Op, TOperacao::b);
    // The right is checked before the fields: nothing was filled in, yet the message speaks of
    // permission and not of a component to select.
    tela.tbtGravaClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Sem permissão para Gravar nesta janela!"));
}

EXQ_INSTANTIATE_DB_TEST(RegistrosComissao);

} // namespace
