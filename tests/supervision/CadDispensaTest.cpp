// "Cadastro de Dispensa": the list (its order, the status filter and the six searches), the
// request of a waiver with its invoices written by difference in the save's one transaction,
// the guards of the save, the requester kept by edits, done waivers kept, the status change and
// its right, and the attachments kept on the web server (against the stand-in of its folder).
#include "bank_collection/Public.h"
#include "contracts/Public.h"
#include "core/Local.h"
#include "core/services/ListServices.h"
#include "core/services/MaskedEdit.h"
#include "platform/db/Query.h"
#include "supervision/DecisaoDaDispensa.h"
#include "supervision/Dispensas.h"
#include "supervision/VariaveisDaDispensa.h"
#include "supervision/screens/dispensa/AbaAnexosDispensa.h"
#include "supervision/screens/dispensa/AbaDadosDispensa.h"
#include "supervision/screens/dispensa/AbaFaturasDispensa.h"
#include "supervision/screens/dispensa/AbaVariaveisDispensa.h"
#include "supervision/screens/dispensa/ufrmCadDispensa.h"
#include "tests/contracts/DispensaRows.h"
#include "tests/support/DbFixture.h"
#include "tests/support/DuasEstacoes.h"
#include "tests/support/EsperaContagens.h"
#include "tests/support/FaturasReabertas.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SettingsOverrides.h"
#include "tests/support/Usuarios.h"
#include "tests/support/WebFolderStandIn.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

using exq::test::dialogs;
namespace dispensa = exq::supervision::dispensa;

namespace {

// NomeListado takes off a leading run of digits and its hyphen when the run has 15 digits (date
// and time to the millisecond) or 12 (to the second). 13 digits, as in "2612131010101-treze.jpg",
// are taken as part of the file's own name and stay. A stored name that is nothing but its prefix
// gives an empty text.
TEST(Dispensas, ListedNamesDropTheTimePrefix)
{
    const struct {
        const char* armazenado;
        const char* listado;
    } casos[] = {{"261213101010123-Laudo médico.pdf", "Laudo médico.pdf"},
                 {"261213101010-antigo.jpg", "antigo.jpg"},
                 {"2612131010101-treze.jpg", "2612131010101-treze.jpg"},
                 {"sem prefixo.png", "sem prefixo.png"},
                 {"261213101010123-", ""}};
    // The names hold accents and the literals are read as UTF-8, hence fromUtf8; fromLatin1 would
    // turn "é" into two characters.
    for (const auto& c : casos)
        EXPECT_EQ(dispensa::NomeListado(QString::fromUtf8(c.armazenado)), QString::fromUtf8(c.listado)) << c.armazenado;
}

// DiferencaDosMarcados sets the stored keys against the ticks on screen: a ticked key that is not
// stored is inserted, an unticked one that is stored is deleted, and a key whose tick agrees with
// the table is left alone. Leaving it alone keeps the link row's own key through an edit.
TEST(Dispensas, TheChecksAreWrittenByDifference)
{
    using L = QList<int>;
    const struct {
        L antes;
        QList<dispensa::ItemMarcado> itens;
        L inserir;
        L excluir;
    } casos[] = {
        {{}, {{1, true}, {2, false}, {3, true}}, {1, 3}, {}},
        {{1, 2}, {{1, true}, {2, true}}, {}, {}},
        {{1, 2}, {{1, false}, {2, true}, {3, true}}, {3}, {1}},
        {{1, 2}, {{1, false}, {2, false}}, {}, {1, 2}},
        // A key listed twice is written once, as first shown.
        {{}, {{4, true}, {4, true}}, {4}, {}},
    };
    // With 1 and 2 stored, and 1 unticked, 2 ticked and 3 ticked on screen, the outcome is insert
    // 3 and delete 1; 2 appears in neither list.
    for (const auto& c : casos) {
        const dispensa::Diferenca d = dispensa::DiferencaDosMarcados(c.antes, c.itens);
        EXPECT_EQ(d.inserir, c.inserir);
        EXPECT_EQ(d.excluir, c.excluir);
    }
}

// PassaNaComparacao compares as numbers when both sides read as numbers with a decimal comma, and
// otherwise character by character with case kept. So "5" is less than "10" and "1234,5" is above
// "999", which a text comparison would deny; "B" is not above "a" because capitals have lower
// codes. "Está em" looks for the whole value in a list split at commas or blanks, where quotes
// hold "São Paulo" together.
TEST(Dispensas, AVariableComparesNumbersTheBrazilianWayAndTextsByCharacter)
{
    // An operator the function does not know, such as "LIKE" or "==", answers false and does not
    // throw. The bare digits "1,2" are not taken as a list that contains "2".
    const struct {
        const char* encontrado;
        const char* operador;
        const char* esperado;
        bool passa;
    } casos[] = {
        {"10", "=", "10,0", true},
        {"abc", "=", "ABC", false},
        {"B", "Está em", "A,B", true},
        {"B", "Está em", "A, B", true},
        {"São Paulo", "Está em", "\"São Paulo\",Rio", true},
        {"Paulo", "Está em", "\"São Paulo\" Rio", false},
        {"Rio", "Está em", "\"São Paulo\" Rio", true},
        {"2", "Está em", "1,2", false},
        {"5", "<", "10", true},
        {"1234,5", ">", "999", true},
        {"3", "<=", "3", true},
        {"3", ">=", "3,01", false},
        {"7", "<>", "7,0", false},
        {"b", ">", "a", true},
        {"B", ">", "a", false},
        {"x", "<>", "y", true},
        {"x", "LIKE", "x", false},
        {"10", "==", "10", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(dispensa::PassaNaComparacao(QString::fromUtf8(c.encontrado), QString::fromUtf8(c.operador),
                                              QString::fromUtf8(c.esperado)),
                  c.passa)
            << c.encontrado << " " << c.operador << " " << c.esperado;
    // Values that cannot be compared stop the evaluation.
    const std::array<std::array<const char*, 3>, 5> erros = {{
        {"", "=", "5"},
        {"1.234,5", ">", "999"},
        {"1,2,3", "=", "1"},
        {"", "=", ""},
        {"a", "Está em", "\"aberto"},
    }};
    // An empty side, a thousands point, a second comma or a quote left open throws. A plain false
    // would count as a variable that failed and have a new waiver denied, while an error leaves it
    // open for the audit.
    for (const auto& e : erros)
        EXPECT_THROW(
            dispensa::PassaNaComparacao(QString::fromUtf8(e[0]), QString::fromUtf8(e[1]), QString::fromUtf8(e[2])),
            dispensa::ErroDeVariavel)
            << e[0] << " " << e[1] << " " << e[2];
    // EhTexto goes with the throw for "1.234,5": made of digits and separators, it does not count
    // as text, yet it is no usable number either, so it is not compared by characters. A blank
    // inside, as in "12 5", makes it text.
    EXPECT_FALSE(dispensa::EhTexto(QString()));
    EXPECT_FALSE(dispensa::EhTexto(QStringLiteral("1.234,5")));
    EXPECT_TRUE(dispensa::EhTexto(QStringLiteral("12 5")));
}

// ValoresDoComando gives two values for a command, chosen by the parameter names in it. With
// :idContrato the contract comes first and the second place goes to :idContrato2 or :idDispensa.
// For :idPessoa the second place stays null even when :idDispensa is named too. Names match
// without regard to case, and an unknown one such as :a is passed over.
TEST(Dispensas, TheCommandsValuesFollowTheFirstParameterItNames)
{
    // Four different values, so a result such as {1, 4} tells at once that it holds the contract
    // and the waiver.
    const dispensa::ContextoDasVariaveis x{.idDispensa = 4, .idContrato = 1, .idMotivo = 3, .idUsuario = 2};
    const struct {
        const char* comando;
        QList<QVariant> valores;
    } casos[] = {
        {"SELECT :idContrato", {1, QVariant()}},      {"SELECT :a WHERE :IDPESSOA", {2, QVariant()}},
        {"SELECT :idContrato, :idContrato2", {1, 1}}, {"SELECT :idContrato, :idDispensa, :idMotivo", {1, 4}},
        {"SELECT :idMotivo", {3, QVariant()}},        {"SELECT :idPessoa, :idDispensa", {2, QVariant()}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(dispensa::ValoresDoComando(QString::fromUtf8(c.comando), x), c.valores) << c.comando;
}

// Adds a variable and hands back its key from the same statement. The last argument is written to
// flAtivo as 1 for an inactive variable: in this table 1 switches it off and 0 leaves it on, so
// passing the flag the other way round would empty the lists the tests read.
int variavel(exq::db::Connection& c, const QString& nome, const QString& comando, bool manual = false,
             bool especial = false, bool inativa = false)
{
    return c
        .scalar(
            QStringLiteral("INSERT INTO audVariavel (nmVariavel, dsComando, flAutorizacaoManual,"
                           " flAutorizacaoEspecial, flAtivo) VALUES (:n, :c, :m, :e, :a) RETURNING idVariavel"),
            {{":n", nome}, {":c", comando}, {":m", manual ? 1 : 0}, {":e", especial ? 1 : 0}, {":a", inativa ? 1 : 0}})
        .toInt();
}

// Ties a variable to a reason with its operator and expected value. The key returned is that of
// the link and not of the variable: the note of a denied waiver and the stored outcomes refer to
// it. desativada switches the variable off for this reason alone.
int doMotivo(exq::db::Connection& c, int idVariavel, int idMotivo, const QString& operador, const QString& esperado,
             bool desativada = false)
{
    return c
        .scalar(QStringLiteral("INSERT INTO audVariavelMotivo (idVariavel, idMotivo, cdOperador, dsValorEsperado,"
                               " flDesativado) VALUES (:v, :m, :o, :e, :d) RETURNING idVariavelMotivo"),
                {{":v", idVariavel}, {":m", idMotivo}, {":o", operador}, {":e", esperado}, {":d", desativada ? 1 : 0}})
        .toInt();
}

// The boleto table of each bank key of the boleto views.
struct TabelaDeBoleto {
    int idBanco;
    const char* boleto;
};
// The keys have gaps, such as 8 and 10 to 12, so a table is found by searching for its key and not
// by position.
constexpr TabelaDeBoleto kTabelasDeBoleto[] = {
    {2, "braBoleto"},         {3, "itauBoleto"},          {4, "bbBoleto"},
    {5, "sanBoleto"},         {6, "braBoletoCemiterio"},  {7, "sanBoletoCemiterio"},
    {9, "graBoleto"},         {13, "safraBoleto"},        {14, "sofisaBoleto"},
    {15, "c6Boleto"},         {17, "itauBoletoQuorvane"}, {18, "sanBoletoQuorvane"},
    {19, "caixaBoletoOpcao"},
};
// An unknown key gives an empty name. The callers put the name straight into their SQL, so the key
// has to be one of the table above.
QString tabelaDeBoleto(int idBanco)
{
    for (const TabelaDeBoleto& t : kTabelasDeBoleto)
        if (t.idBanco == idBanco)
            return QString::fromLatin1(t.boleto);
    return {};
}

// A manual variable keeps a new waiver of the reason open for the audit.
void pendente(exq::db::Connection& c, int idMotivo)
{
    // The command finds 1 and 1 is expected, so the comparison would pass. What holds the waiver
    // back is the manual flag alone, which waits for an auditor.
    doMotivo(c, variavel(c, QStringLiteral("Conferência"), QStringLiteral("SELECT 1 AS resultado"), true), idMotivo,
             QStringLiteral("="), QStringLiteral("1"));
}

// The base of the suites below: it signs in as the first administrator, pins the clock and makes
// two contracts of one holder, a reason and three invoices. A test opens the screen itself with
// abre, so that rows added before are in the list it reads. The other suites derive from this
// class and add to its SetUp or its helpers.
class CadDispensa : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // A skip in the base SetUp returns from that function only, and this one would go on
        // without a usable database.
        if (IsSkipped())
            return;
        exq::test::resetDialogs();
        admin = exq::test::EntraComoPrimeiroAdministrador(db());
        // Several expected values come from this moment: the request date 13/12/2026, the
        // attachment prefix 261213103015123, which invoices are overdue and which reasons are in
        // force.
        db().pinClock(QDateTime(QDate(2026, 12, 13), QTime(10, 30, 15, 123)));
        exq::test::DispensaRows r(db());
        rua = r.logradouro(QStringLiteral("Rua das Flores"), QStringLiteral("São Paulo"), QStringLiteral("SP"));
        const int sul = r.regional(QStringLiteral("Regional Sul"));
        filial = r.filial(QStringLiteral("Filial Conceição"), sul);
        // One branch belongs to a region and the other does not, so the search by region can be
        // seen to find a waiver of the first and pass over the second.
        semRegional = r.filial(QStringLiteral("Filial Nova"));
        titular = r.pessoaFisica(QStringLiteral("JOÃO D'ÁVILA"), QStringLiteral("11144477735"));
        contrato = r.contrato({.cd = QStringLiteral("1001"), .titular = titular, .filial = filial, .logradouro = rua});
        outro =
            r.contrato({.cd = QStringLiteral("2002"), .titular = titular, .filial = semRegional, .logradouro = rua});
        motivo = r.motivo(QStringLiteral("Óbito do titular"));
        // Due in October, November and December 2026; under the pinned clock the three count as
        // overdue. Their keys rise in this order, which the comparisons with lists read by key
        // rely on.
        f1 = r.fatura(contrato, QStringLiteral("10/2026"), QDate(2026, 10, 10));
        f2 = r.fatura(contrato, QStringLiteral("11/2026"), QDate(2026, 11, 10));
        f3 = r.fatura(contrato, QStringLiteral("12/2026"), QDate(2026, 12, 10));
    }
    void TearDown() override
    {
        // The screen works on the session, so it has to go before the base class ends it. Left to
        // the member's own destructor, the screen would outlive it.
        tela.reset();
        SessionTest::TearDown();
    }
    // Opens a new screen that reads its list afresh. The new one is built before the assignment
    // destroys the old one, and a reference taken into the old screen is dead after that.
    TfrmCadDispensa& abre()
    {
        tela = std::make_unique<TfrmCadDispensa>();
        tela->show();
        return *tela;
    }
    // "Inclui", the contract found by its code, the reason.
    void novaDispensa(const QString& cdContrato)
    {
        // Goes through the steps of a user without showing the search window: the search is run by
        // code and EscolheContrato takes the contract from it. A screen has to be open in tela.
        tela->tbtIncluiClick();
        TfrmLocalizaContrato busca;
        busca.edtLocaliza->setText(cdContrato);
        busca.Localiza();
        // In a helper an ASSERT ends the helper and not the test that called it.
        ASSERT_GT(busca.qry->rowCount(), 0);
        tela->Dados->EscolheContrato(busca);
        // Setting the index from code is no user's choice, so the handler is called by hand
        // afterwards; it brings in the reason's rules and the employee list.
        tela->Dados->CmbMotivo->setCurrentIndex(exq::lists::RetornaIndexComboBox(tela->Dados->CmbMotivo, motivo));
        tela->Dados->CmbMotivoChange();
    }
    // Checks the invoices of the open list ("Exibir Todas" ticked) by key.
    void marca(const QList<int>& chaves)
    {
        // Sets the tick of each listed item both ways: a key missing from chaves is unticked. So
        // marca({f2, f3}) on a waiver with f1 and f2 takes f1 off and adds f3.
        QTreeWidget* lista = tela->Faturas->lvFaturas;
        for (int i = 0; i < lista->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = lista->topLevelItem(i);
            item->setCheckState(0, chaves.contains(item->data(0, exq::KeyRole).toInt()) ? Qt::Checked : Qt::Unchecked);
        }
    }
    void todasAsFaturas()
    {
        tela->pgcDados->setCurrentWidget(tela->Faturas->Pagina());
        // setChecked does not emit clicked, so the click handler is called after it. The page is
        // made current first, because its controls are built when it is first shown.
        tela->Faturas->chkExibirTodasAsFaturas->setChecked(true);
        tela->Faturas->chkExibirTodasAsFaturasClick();
    }
    QList<int> faturasDe(int idDispensa)
    {
        // Read from the table in key order, so the expected lists are written f1, f2, f3 whatever
        // order they were ticked in.
        QList<int> chaves;
        exq::db::Query q(db(),
                         QStringLiteral("SELECT idFatura FROM audFaturaDispensa WHERE idDispensa = :d "
                                        "ORDER BY idFatura"),
                         {{":d", idDispensa}});
        while (q.next())
            chaves << static_cast<int>(q.integer(QStringLiteral("idFatura")));
        return chaves;
    }
    int quantas(const QString& sql = QStringLiteral("SELECT COUNT(*) FROM audDispensa"))
    {
        return db().scalar(sql).toInt();
    }
    // Puts the listed waiver `id` on the list's current row.
    void seleciona(int id)
    {
        // A waiver that is not listed gives -1 and stops here. Both the query's record and the
        // grid's row are moved, so that a step reading either one meets the same waiver.
        const int linha = listados().indexOf(id);
        ASSERT_GE(linha, 0);
        tela->QRY->setRecNo(linha);
        tela->dbg->setCurrentIndex(tela->QRY->index(linha, 0));
    }
    // Reads by row number and does not move the query's record, so it can be called between
    // selecting a waiver and clicking a button.
    QList<int> listados()
    {
        QList<int> chaves;
        for (int i = 0; i < tela->QRY->rowCount(); ++i)
            chaves << tela->QRY->value(i, QStringLiteral("idDispensa")).toInt();
        return chaves;
    }

    std::unique_ptr<TfrmCadDispensa> tela;
    int admin = 0, rua = 0, filial = 0, semRegional = 0, titular = 0, contrato = 0, outro = 0, motivo = 0;
    int f1 = 0, f2 = 0, f3 = 0;
};

// The expected order is worked out with a sort of the test's own and compared with what the screen
// lists. After that the status filter and the search by code are used together.
TEST_P(CadDispensa, TheListShowsThirtyOpenOnesFirstAndTheLatestFirstWithinAStatus)
{
    exq::test::DispensaRows r(db());
    struct Linha {
        int id, status;
        QDateTime ordem;
    };
    QList<Linha> linhas;
    // 36 waivers, twelve of each status, are more than the list shows, so its page ends inside the
    // third status: with thirty rows, twelve open, twelve of status 2 and six of status 3.
    for (int i = 0; i < 36; ++i) {
        const int status = i % 3 == 0 ? 1 : (i % 3 == 1 ? 2 : 3);
        // Only one open waiver per contract: each open one on a contract of its own.
        const int c =
            status == 1
                ? r.contrato(
                      {.cd = QStringLiteral("9%1").arg(i), .titular = titular, .filial = filial, .logradouro = rua})
                : contrato;
        // Steps of 7 within 50 days scatter the request dates, so they do not follow the keys: i =
        // 6 falls on day 42 and i = 9 on day 13. Since 7 and 50 share no factor, no two of the 36
        // dates are equal.
        const QDate pedido = QDate(2026, 1, 1).addDays(i * 7 % 50);
        const QDateTime concluida = status == 1 ? QDateTime() : QDateTime(QDate(2026, 6, 1).addDays(i), QTime(8, 0));
        const int id = r.dispensa({.contrato = c,
                                   .status = status,
                                   .motivo = motivo,
                                   .usuario = admin,
                                   .pedido = pedido,
                                   .concluida = concluida});
        // ordem is the date a waiver is placed by: the conclusion when there is one, else the
        // start of the request's day.
        linhas.append({id, status, concluida.isValid() ? concluida : QDateTime(pedido, QTime(0, 0))});
    }
    // Status rises, date and key fall. The comparison by key gives waivers with equal dates a
    // fixed place; without it their order would be open.
    std::sort(linhas.begin(), linhas.end(), [](const Linha& a, const Linha& b) {
        if (a.status != b.status)
            return a.status < b.status;
        if (a.ordem != b.ordem)
            return a.ordem > b.ordem;
        return a.id > b.id;
    });
    QList<int> esperados;
    for (int i = 0; i < TfrmCadDispensa::kLinhasDaLista; ++i)
        esperados << linhas[i].id;
    abre();
    EXPECT_EQ(listados(), esperados);
    // The status filter: "Negada" alone; the first item adds no condition. Its statuses come by
    // name after "-- TODOS OS STATUS --" when the user opens it.
    tela->CmbStatusPesquisa->showPopup();
    tela->CmbStatusPesquisa->hidePopup();
    QStringList itens;
    for (int i = 0; i < tela->CmbStatusPesquisa->count(); ++i)
        itens << tela->CmbStatusPesquisa->itemText(i);
    EXPECT_EQ(itens, (QStringList{QStringLiteral("-- TODOS OS STATUS --"), QStringLiteral("Aberta"),
                                  QStringLiteral("Negada"), QStringLiteral("Realizada")}));
    tela->CmbStatusPesquisa->setCurrentIndex(
        exq::lists::RetornaIndexComboBox(tela->CmbStatusPesquisa, exq::contracts::kStatusDispensaNegada));
    tela->CmbStatusPesquisaChange();
    // The filter and the search text apply together. The open waivers are on contracts 90, 93 and
    // so on; contract 1001 holds the 24 others, of which the filter keeps the twelve denied.
    tela->EdtTextoLocaliza->setText(QStringLiteral("1001"));
    tela->BtnLocalizaClick();
    EXPECT_EQ(tela->QRY->rowCount(), 12);
    for (int i = 0; i < tela->QRY->rowCount(); ++i)
        EXPECT_EQ(tela->QRY->value(i, QStringLiteral("idStatusDispensa")).toInt(),
                  exq::contracts::kStatusDispensaNegada);
    EXPECT_EQ(tela->lblQtdResultado->text(), QStringLiteral("Qtd.: 12"));
}

// The status filter shows "-- TODOS OS STATUS --" as the screen opens; stepped through by keyboard
// or wheel before it was ever opened, it steps through the statuses by name.
TEST_P(CadDispensa, TheStatusFilterStepsThroughTheStatusesByKeyboardAndWheel)
{
    // Sends events to the closed combo box as a user's key or wheel would. An angle of -120 is one
    // wheel notch towards the user, which moves one item down, as Key_Down does.
    const auto passo = [](QComboBox& filtro, int vezes, bool roda) {
        for (int i = 0; i < vezes; ++i) {
            if (roda) {
                QWheelEvent evento(QPointF(5, 5), filtro.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(&filtro, &evento);
            } else {
                QKeyEvent evento(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
                QApplication::sendEvent(&filtro, &evento);
            }
        }
    };
    // A new screen for each round, because the filter of the first one has been filled and moved
    // by then.
    for (const bool roda : {false, true}) {
        abre();
        QComboBox& filtro = *tela->CmbStatusPesquisa;
        EXPECT_EQ(filtro.currentText(), QStringLiteral("-- TODOS OS STATUS --"));
        EXPECT_EQ(exq::lists::CbbChave(&filtro), 0);
        passo(filtro, 1, roda);
        EXPECT_EQ(filtro.currentText(), QStringLiteral("Aberta")) << roda;
        // After "Aberta" two more steps pass "Negada" and reach "Realizada". Four items at the
        // end, the neutral one and three statuses, show that the statuses were filled in once and
        // not again by the later steps.
        passo(filtro, 2, roda);
        EXPECT_EQ(filtro.currentText(), QStringLiteral("Realizada")) << roda;
        EXPECT_EQ(exq::lists::CbbChave(&filtro), exq::contracts::kStatusDispensaRealizada) << roda;
        EXPECT_EQ(filtro.count(), 4) << roda;
    }
}

// With no waiver listed, the data page shows the reasons by name, the status "Aberta" and no
// employee list, as it does beside a listed waiver.
TEST_P(CadDispensa, AnEmptyListsDataPageShowsTheReasonsByName)
{
    exq::test::DispensaRows r(db());
    // Made after the fixture's reason, yet expected before it: the list goes by name and not by
    // key.
    r.motivo(QStringLiteral("Acordo comercial"));
    abre();
    ASSERT_EQ(tela->QRY->rowCount(), 0);
    tela->PGC->setCurrentWidget(tela->tbsDados);
    const AbaDadosDispensa& dados = *tela->Dados;
    QStringList motivos;
    for (int i = 0; i < dados.CmbMotivo->count(); ++i)
        motivos << dados.CmbMotivo->itemText(i);
    EXPECT_EQ(motivos, (QStringList{QStringLiteral("-- SELECIONE UM MOTIVO --"), QStringLiteral("Acordo comercial"),
                                    QStringLiteral("Óbito do titular")}));
    EXPECT_EQ(dados.CmbMotivo->currentIndex(), 0);
    EXPECT_EQ(dados.EdtStatus->text(), QStringLiteral("Aberta"));
    EXPECT_TRUE(dados.EdtCdContrato->text().isEmpty());
    // isVisibleTo asks whether the control would show along with the window, so it sees a control
    // hidden on purpose without depending on the window being on screen.
    EXPECT_FALSE(dados.CmbFuncionarioComissao->isVisibleTo(tela.get()));
    EXPECT_EQ(dialogs().messages(), QStringList());
}

// Each page of a listed waiver, the pages built when first shown included, has its controls in a
// scrolled page: on a small monitor (1366x768) what does not fit is reached by scrolling.
TEST_P(CadDispensa, EveryPageOfAWaiverScrollsItsControls)
{
    exq::test::DispensaRows r(db());
    r.dispensa({.contrato = contrato, .status = 1, .motivo = motivo, .usuario = admin});
    abre();
    tela->dbg->setCurrentIndex(tela->QRY->index(0, 0));
    tela->dbgDblClick();
    // Climbs from the control's parent to the page and returns the nearest scroll area on the way.
    // It stops at the page, so a scroll area around the whole page does not count.
    const auto rolagem = [](QWidget* controle, QWidget* pagina) -> QScrollArea* {
        for (QWidget* w = controle->parentWidget(); w && w != pagina; w = w->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(w))
                return area;
        return nullptr;
    };
    // The controls are given as functions and not as pointers: a page may build its controls when
    // first shown, and a pointer put into this table would be read too early. They are called
    // after the page is made current.
    const struct {
        QWidget* pagina;
        std::function<QWidget*()> controle;
    } paginas[] = {
        {tela->Dados->Pagina(), [this] { return tela->Dados->EdtCdContrato; }},
        {tela->Faturas->Pagina(), [this] { return tela->Faturas->lvFaturas; }},
        {tela->Variaveis->Pagina(), [this] { return tela->Variaveis->lvVariaveis; }},
        {tela->Anexos->Pagina(), [this] { return tela->Anexos->lvAnexos; }},
    };
    for (const auto& p : paginas) {
        SCOPED_TRACE(p.pagina->objectName().toStdString());
        tela->pgcDados->setCurrentWidget(p.pagina);
        QWidget* controle = p.controle();
        ASSERT_NE(controle, nullptr);
        EXPECT_TRUE(controle->isVisible());
        EXPECT_NE(rolagem(controle, p.pagina), nullptr) << "the page's controls are not in a scrolled page";
    }
}

// The screen opens on its list: its data page builds its controls when first shown or used,
// and the screen opens at the size it has with them built.
TEST_P(CadDispensa, TheScreenOpensOnItsListWithoutBuildingItsDataPageAtItsBuiltSize)
{
    exq::test::DispensaRows r(db());
    r.dispensa({.contrato = contrato, .status = 1, .motivo = motivo, .usuario = admin});
    abre();
    // The first screen is moved aside and kept alive, and its data page is built by hand to be the
    // measure; the second is opened without building. Equal size hints mean that the window does
    // not have to grow when the page is first used.
    std::unique_ptr<TfrmCadDispensa> construida = std::move(tela);
    construida->Dados->Monta();
    abre();
    EXPECT_FALSE(tela->Dados->Montada());
    EXPECT_EQ(tela->sizeHint(), construida->sizeHint());
    EXPECT_EQ(tela->minimumSizeHint(), construida->minimumSizeHint());
    tela->dbg->setCurrentIndex(tela->QRY->index(0, 0));
    tela->dbgDblClick();
    ASSERT_TRUE(tela->Dados->Montada());
    EXPECT_TRUE(tela->Dados->EdtCdContrato->isVisible());
    EXPECT_EQ(tela->Dados->EdtCdContrato->text(), QStringLiteral("1001 - JOÃO D'ÁVILA"));
    EXPECT_EQ(exq::lists::CbbChave(tela->Dados->CmbMotivo), motivo);
}

// The list carries what its grid shows; the waiver opened from it shows its whole record as
// stored when it is opened: the audit's note, the adhesion and conclusion dates and the holder,
// also after the list was read.
TEST_P(CadDispensa, AListedWaiverOpensOnItsWholeRecordAsStoredNow)
{
    exq::test::DispensaRows r(db());
    const int id = r.dispensa({.contrato = contrato,
                               .status = 2,
                               .motivo = motivo,
                               .usuario = admin,
                               .concluida = QDateTime(QDate(2026, 12, 3), QTime(9, 0)),
                               .observacao = QStringLiteral("pedido")});
    // The audit's note is set before the list is read and changed after it. The record shows the
    // later text, so opening a waiver reads its row again and does not use what was listed.
    db().exec(QStringLiteral("UPDATE audDispensa SET dsObservacaoAuditoria = 'antes', dtAdesao = :a "
                             "WHERE idDispensa = :d"),
              {{":a", QDate(2020, 3, 1)}, {":d", id}});
    abre();
    ASSERT_EQ(listados(), QList<int>{id});
    db().exec(QStringLiteral("UPDATE audDispensa SET dsObservacaoAuditoria = 'conferido' WHERE idDispensa = :d"),
              {{":d", id}});
    tela->dbg->setCurrentIndex(tela->QRY->index(0, 0));
    tela->dbgDblClick();
    EXPECT_EQ(tela->Dados->EdtCdContrato->text(), QStringLiteral("1001 - JOÃO D'ÁVILA"));
    EXPECT_EQ(tela->Dados->EdtDsObservacao->text(), QStringLiteral("pedido"));
    EXPECT_EQ(tela->Dados->EdtDsObservacaoAuditoria->text(), QStringLiteral("conferido"));
    EXPECT_EQ(tela->Dados->edtDtAdesao->text(), QStringLiteral("01/03/2020"));
    EXPECT_EQ(tela->Dados->EdtDtConcluida->text(), QStringLiteral("03/12/2026"));
    // No request date was given for this row, so the date shown is the one the row helper puts in
    // by itself.
    EXPECT_EQ(tela->Dados->EdtDtDispensa->text(), QStringLiteral("01/12/2026"));
}

// A request typed while the data page was never shown (the screen hidden: its controls are
// built by the steps that need them) is stored as the same request typed on screen.
TEST_P(CadDispensa, ARequestTypedWithoutItsDataPageEverShownIsStoredAsOneTypedOnScreen)
{
    // With a pending manual variable the save leaves the waiver open, so both rows can be compared
    // in the state in which they were asked for.
    pendente(db(), motivo);
    // Makes the same request in either of two ways. For the hidden one the screen is hidden before
    // its data page has been built, which the assertion makes sure of; otherwise both rounds would
    // test a page that was there from the start.
    const auto pede = [&](bool naTela) {
        abre();
        if (!naTela) {
            tela->hide();
            ASSERT_FALSE(tela->Dados->Montada()) << "the screen before measured the page";
        }
        novaDispensa(QStringLiteral("1001"));
        EXPECT_EQ(tela->Dados->Pagina()->isVisible(), naTela);
        tela->Dados->EdtDsObservacao->setText(QStringLiteral("pedido do cliente"));
        todasAsFaturas();
        marca({f1, f2});
        dialogs().answers.enqueue(mrYes);
        tela->Faturas->btnGravaFaturas->click();
        EXPECT_EQ(dialogs().messages(), QStringList());
    };
    // Turns the stored row into texts such as "idMotivo=7", followed by its invoice keys. The
    // waiver's own key is left out because it differs between the two; the dates can be compared
    // because the clock is pinned.
    const auto gravada = [&](int id) {
        exq::db::Query q(db(),
                         QStringLiteral("SELECT dtDispensa, dtAdesao, dtConcluida, dsObservacao, dsObservacaoAuditoria,"
                                        " idContrato, idStatusDispensa, idMotivo, idUsuario, idFuncionarioComissao,"
                                        " idUsuarioAprovouNegou FROM audDispensa WHERE idDispensa = :d"),
                         {{":d", id}});
        QStringList valores;
        if (q.next())
            for (const char* coluna :
                 {"dtDispensa", "dtAdesao", "dtConcluida", "dsObservacao", "dsObservacaoAuditoria", "idContrato",
                  "idStatusDispensa", "idMotivo", "idUsuario", "idFuncionarioComissao", "idUsuarioAprovouNegou"})
                valores << QStringLiteral("%1=%2").arg(QLatin1String(coluna),
                                                       q.value(QString::fromLatin1(coluna)).toString());
        for (const int fatura : faturasDe(id))
            valores << QString::number(fatura);
        return valores;
    };
    pede(true);
    const int naTela = tela->ChaveID;
    ASSERT_GT(naTela, 0);
    const QStringList esperada = gravada(naTela);
    // Denied, it leaves the contract free for the next request.
    db().exec(QStringLiteral("UPDATE audDispensa SET idStatusDispensa = :negada WHERE idDispensa = :d"),
              {{":negada", exq::contracts::kStatusDispensaNegada}, {":d", naTela}});
    pede(false);
    const int oculta = tela->ChaveID;
    // A larger key proves that the hidden screen wrote a row of its own; with the same key the
    // comparison would set a waiver against itself.
    ASSERT_GT(oculta, naTela);
    EXPECT_EQ(gravada(oculta), esperada);
}

// The status changed from the list, the data page never shown: the page built afterwards shows
// the new status.
TEST_P(CadDispensa, AStatusChangedFromTheListShowsOnTheDataPageBuiltAfterwards)
{
    exq::test::DispensaRows r(db());
    const int id = r.dispensa({.contrato = contrato, .status = 1, .motivo = motivo, .usuario = admin});
    abre();
    // If the screen just opened has built its data page already, another is opened, and the
    // assertion demands that this one has not.
    if (tela->Dados->Montada())
        abre();
    ASSERT_FALSE(tela->Dados->Montada());
    seleciona(id);
    // The status dialog holds up the click until it is closed, so its answer is set up first. The
    // timer fires once the dialog's event loop runs, finds the visible dialog among the top-level
    // windows, picks the status and presses OK.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TfrmEscolherStatusDispensa*>(w); d && d->isVisible()) {
                d->cmbStatusDispensa->setCurrentIndex(
                    exq::lists::RetornaIndexComboBox(d->cmbStatusDispensa, exq::contracts::kStatusDispensaNegada));
                d->btnOK->click();
            }
    });
    tela->mniAlteraroStatusClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Status alterado com sucesso!")});
    const QString negada =
        db().scalar(QStringLiteral("SELECT nmStatusDispensa FROM audStatusDispensa WHERE idStatusDispensa = :s"),
                    {{":s", exq::contracts::kStatusDispensaNegada}})
            .toString()
            .trimmed();
    // The change itself has built the page, without showing it. The text is checked at this point
    // and again with the page on screen.
    ASSERT_TRUE(tela->Dados->Montada());
    EXPECT_EQ(tela->Dados->EdtStatus->text(), negada);
    seleciona(id);
    tela->dbgDblClick();
    EXPECT_TRUE(tela->Dados->EdtStatus->isVisible());
    EXPECT_EQ(tela->Dados->EdtStatus->text(), negada);
    EXPECT_EQ(exq::lists::CbbChave(tela->Dados->CmbStatus), exq::contracts::kStatusDispensaNegada);
}

// The type is the position in the "search by" box: contract code, reason, branch, region, then
// login and name of the requester. Folding lets "obito" find "Óbito" and "conceicao" find
// "Conceição". As text, "0_" finds nothing, although a wildcard "_" would match inside "100%".
TEST_P(CadDispensa, TheSixSearchesFindByFoldedContainsWithWildcardsAsText)
{
    exq::test::DispensaRows r(db());
    const int outroMotivo = r.motivo(QStringLiteral("Cliente 100% isento_"));
    const int a = r.dispensa({.contrato = contrato, .status = 2, .motivo = motivo, .usuario = admin});
    const int b = r.dispensa({.contrato = outro, .status = 3, .motivo = outroMotivo, .usuario = admin});
    abre();
    // The login and the name belong to the administrator the helper signed in, so they are read
    // from the tables; the cases search for a part of each.
    const QString login =
        db().scalar(QStringLiteral("SELECT nmLogin FROM segUsuario WHERE idPessoa = :p"), {{":p", admin}}).toString();
    const QString nome =
        db().scalar(QStringLiteral("SELECT nmPessoa FROM tbgPessoa WHERE idPessoa = :p"), {{":p", admin}}).toString();
    const struct {
        int tipo;
        QString texto;
        QList<int> esperados;
    } casos[] = {
        {0, QStringLiteral("00"), {a, b}},     {0, QStringLiteral("200"), {b}},
        {1, QStringLiteral("obito"), {a}},     {1, QStringLiteral("100%"), {b}},
        {1, QStringLiteral("0_"), {}},         {1, QStringLiteral("isento_"), {b}},
        {2, QStringLiteral("conceicao"), {a}}, {2, QStringLiteral("%"), {}},
        {3, QStringLiteral("SUL"), {a}},       {3, QStringLiteral("d'"), {}},
        {4, login.left(3).toLower(), {a, b}},  {5, nome.right(3), {a, b}},
        {5, QStringLiteral("x'y"), {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        tela->cmbLocalizaPor->setCurrentIndex(c.tipo);
        tela->EdtTextoLocaliza->setText(c.texto);
        tela->BtnLocalizaClick();
        QList<int> achados = listados();
        // Put in key order, since this test is about what is found; the next one is about the
        // order.
        std::sort(achados.begin(), achados.end());
        EXPECT_EQ(achados, c.esperados);
    }
}

// A search lists in the list's order: open ones first, then by the latest date, a tie going to
// the latest waiver; each row with its own waiver's columns.
TEST_P(CadDispensa, ASearchListsInTheListsOrderWithTiesByTheLatestWaiver)
{
    exq::test::DispensaRows r(db());
    const QDate dia(2026, 3, 1);
    const QDateTime concluida(QDate(2026, 5, 2), QTime(9, 0));
    const int segundo =
        r.contrato({.cd = QStringLiteral("3003"), .titular = titular, .filial = filial, .logradouro = rua});
    const struct {
        int contrato, status;
        QDate pedido;
        QDateTime concluida;
        const char* observacao;
    } linhas[] = {
        {contrato, 2, dia, concluida, "feita antes"},
        {contrato, 3, dia, concluida, "negada"},
        {contrato, 2, dia, concluida, "feita depois"},
        {outro, 1, dia, {}, "aberta antes"},
        {segundo, 1, dia, {}, "aberta depois"},
        {contrato, 2, dia.addDays(-1), {}, "feita sem data"},
        {contrato, 2, dia, concluida.addDays(1), "mais recente"},
    };
    QList<int> ids;
    for (const auto& l : linhas)
        ids << r.dispensa({.contrato = l.contrato,
                           .status = l.status,
                           .motivo = motivo,
                           .usuario = admin,
                           .pedido = l.pedido,
                           .concluida = l.concluida,
                           .observacao = QString::fromLatin1(l.observacao)});
    abre();
    tela->cmbLocalizaPor->setCurrentIndex(1);
    tela->EdtTextoLocaliza->setText(QStringLiteral("obito"));
    tela->BtnLocalizaClick();
    // Open ones come first, the later key leading as their dates are equal. Then status 2: 3 May,
    // the two tied on 2 May with the later key first, and the one without a conclusion date. The
    // denied one is last, although its date equals that of the tied pair.
    EXPECT_EQ(listados(), (QList<int>{ids[4], ids[3], ids[6], ids[2], ids[0], ids[5], ids[1]}));
    // Goes back from each listed key to the row it was made from, so a list with the right keys
    // beside another waiver's text would fail.
    for (int i = 0; i < tela->QRY->rowCount(); ++i) {
        const int linha = ids.indexOf(tela->QRY->value(i, QStringLiteral("idDispensa")).toInt());
        EXPECT_EQ(tela->QRY->value(i, QStringLiteral("dsObservacao")).toString(),
                  QString::fromLatin1(linhas[linha].observacao));
        EXPECT_EQ(tela->QRY->value(i, QStringLiteral("idStatusDispensa")).toInt(), linhas[linha].status);
    }
}

TEST_P(CadDispensa, TheCountOfALongSearchIsReadOnTheServer)
{
    // One statement makes 1026 waivers: the three invoices joined with themselves twice give 27
    // rows, times the 38 of N. Separate inserts would be a thousand round trips.
    db().exec(
        QStringLiteral("INSERT INTO audDispensa (idContrato, idStatusDispensa, idMotivo, dtDispensa) "
                       "SELECT :c, 2, :m, :d FROM cntFatura F1 CROSS JOIN cntFatura F2 CROSS JOIN cntFatura F3 "
                       "CROSS JOIN (SELECT 1 AS n UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 "
                       "UNION ALL SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 UNION ALL "
                       "SELECT 9 UNION ALL SELECT 10 UNION ALL SELECT 11 UNION ALL SELECT 12 UNION ALL SELECT 13 "
                       "UNION ALL SELECT 14 UNION ALL SELECT 15 UNION ALL SELECT 16 UNION ALL SELECT 17 UNION ALL "
                       "SELECT 18 UNION ALL SELECT 19 UNION ALL SELECT 20 UNION ALL SELECT 21 UNION ALL SELECT 22 "
                       "UNION ALL SELECT 23 UNION ALL SELECT 24 UNION ALL SELECT 25 UNION ALL SELECT 26 UNION ALL "
                       "SELECT 27 UNION ALL SELECT 28 UNION ALL SELECT 29 UNION ALL SELECT 30 UNION ALL SELECT 31 "
                       "UNION ALL SELECT 32 UNION ALL SELECT 33 UNION ALL SELECT 34 UNION ALL SELECT 35 UNION ALL "
                       "SELECT 36 UNION ALL SELECT 37 UNION ALL SELECT 38) N"),
        {{":c", contrato}, {":m", motivo}, {":d", QDate(2026, 1, 1)}});
    ASSERT_EQ(quantas(), 27 * 38);
    abre();
    EXPECT_EQ(tela->QRY->rowCount(), TfrmCadDispensa::kLinhasDaLista);
    tela->EdtTextoLocaliza->setText(QStringLiteral("1001"));
    tela->BtnLocalizaClick();
    // The page is on screen first; its count follows.
    EXPECT_EQ(tela->QRY->rowCount(), TQueryLista::LimiteMaximo);
    // The total arrives after the page is shown, so the label is read once the counts have come
    // in. It then gives 1026 and not the number of rows fetched.
    exq::test::EsperaContagens();
    EXPECT_EQ(tela->lblQtdResultado->text(), QStringLiteral("Qtd.: %1").arg(27 * 38));
}

TEST_P(CadDispensa, ARequestIsSavedOpenWithItsInvoicesAndTheChecksAreWrittenByDifference)
{
    // Without this pending variable the save would decide the waiver at once, and there would be
    // no open one to edit.
    pendente(db(), motivo);
    abre();
    novaDispensa(QStringLiteral("1001"));
    EXPECT_EQ(tela->Dados->EdtDtDispensa->text(), QStringLiteral("13/12/2026"));
    EXPECT_EQ(tela->Dados->edtCidade->text(), QStringLiteral("São Paulo - SP"));
    tela->Dados->EdtDsObservacao->setText(QStringLiteral("pedido do cliente"));
    todasAsFaturas();
    ASSERT_EQ(tela->Faturas->lvFaturas->topLevelItemCount(), 3);
    marca({f1, f2});
    // The save of a new waiver asks a question. The answer is queued beforehand because the click
    // does not return before the save is over.
    dialogs().answers.enqueue(mrYes);
    tela->Faturas->btnGravaFaturas->click();
    EXPECT_EQ(dialogs().messages(), QStringList());
    const int id = tela->ChaveID;
    ASSERT_GT(id, 0);
    EXPECT_EQ(tela->Op, TOperacao::b);
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT idStatusDispensa FROM audDispensa WHERE idDispensa = :d"), {{":d", id}})
            .toInt(),
        exq::contracts::kStatusDispensaAberta);
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT idUsuario FROM audDispensa WHERE idDispensa = :d"), {{":d", id}}).toInt(),
        admin);
    EXPECT_EQ(faturasDe(id), (QList<int>{f1, f2}));
    EXPECT_TRUE(tela->DispensaGravada);
    EXPECT_TRUE(tela->FaturasGravadas);

    // Edits: one unchecked, one checked; the one kept is not written again.
    const int antes = db().scalar(QStringLiteral("SELECT MAX(idFaturaDispensa) FROM audFaturaDispensa")).toInt();
    // antes, read just above, is the highest link key and belongs to f2, which was written last.
    // If the edit deleted and rewrote the links, f2 would come out with a higher one.
    tela->tbtAlteraClick();
    ASSERT_EQ(tela->Op, TOperacao::u);
    todasAsFaturas();
    marca({f2, f3});
    tela->tbtGravaClick();
    EXPECT_EQ(dialogs().messages(), QStringList());
    EXPECT_EQ(faturasDe(id), (QList<int>{f2, f3}));
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT idFaturaDispensa FROM audFaturaDispensa WHERE idFatura = :f"), {{":f", f2}})
            .toInt(),
        antes);
    EXPECT_EQ(tela->Faturas->idFatura, f1);
    // Unticked, the list shows the waiver's own invoices, all checked.
    tela->pgcDados->setCurrentWidget(tela->Faturas->Pagina());
    // Saving has put the box back to unticked, and showing the page again reads its list anew.
    // DetalheAntes now holds the stored keys, the starting point for the next difference.
    EXPECT_FALSE(tela->Faturas->chkExibirTodasAsFaturas->isChecked());
    EXPECT_EQ(tela->Faturas->lvFaturas->topLevelItemCount(), 2);
    EXPECT_EQ(tela->Faturas->DetalheAntes, (QList<int>{f2, f3}));
}

TEST_P(CadDispensa, TheSaveGuardsComeInOrderAndARefusedSaveWritesNothing)
{
    exq::test::DispensaRows r(db());
    abre();
    tela->tbtIncluiClick();
    // Busy with an attachment: nothing else is looked at.
    tela->FTPEmProcesso = true;
    // No contract has been chosen either, so the single message shows that the busy check comes
    // first and ends the save.
    tela->tbtGravaClick();
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("O sistema está processando arquivos em anexo. Por favor aguarde.")});
    tela->FTPEmProcesso = false;
    // The scripted dialogs keep their messages until they are reset, so this is done before a step
    // whose full list is compared.
    exq::test::resetDialogs();
    tela->tbtGravaClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Nenhum contrato selecionado!")});
    tela->tbtCancelaClick();
    // A contract with an open waiver gets no second one.
    const int aberta = r.dispensa({.contrato = contrato, .status = 1, .motivo = motivo, .usuario = admin});
    exq::test::resetDialogs();
    novaDispensa(QStringLiteral("1001"));
    tela->tbtGravaClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(exq::contracts::kMsgDispensaAberta)});
    EXPECT_EQ(quantas(), 1);
    tela->tbtCancelaClick();
    db().exec(QStringLiteral("UPDATE audDispensa SET idStatusDispensa = 3 WHERE idDispensa = :d"), {{":d", aberta}});
    // An invoice that went away meanwhile: the save fails and writes neither the waiver nor a link.
    exq::test::resetDialogs();
    novaDispensa(QStringLiteral("1001"));
    todasAsFaturas();
    marca({f1, f3});
    // The row goes after the list was filled, so the tick still names it. f1 exists and is a good
    // link in the same save; no links in the table at the end shows that nothing of it was kept
    // either.
    db().exec(QStringLiteral("DELETE FROM cntFatura WHERE idFatura = :f"), {{":f", f3}});
    dialogs().answers.enqueue(mrYes);
    tela->tbtGravaClick();
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("Aconteceu um erro ao tentar gravar")))
        << dialogs().lastMessage().toStdString();
    EXPECT_EQ(quantas(), 1);
    EXPECT_EQ(quantas(QStringLiteral("SELECT COUNT(*) FROM audFaturaDispensa")), 0);
    EXPECT_EQ(tela->Op, TOperacao::i);
}

TEST_P(CadDispensa, EditsKeepTheRequesterAndADoneWaiverStays)
{
    exq::test::DispensaRows r(db());
    // The requester is someone other than the signed-in administrator; otherwise a save that put
    // the current user in would go unseen.
    const int outraPessoa = r.pessoaFisica(QStringLiteral("SOLICITANTE"));
    const int aberta = r.dispensa({.contrato = contrato, .status = 1, .motivo = motivo, .usuario = outraPessoa});
    const int feita = r.dispensa({.contrato = outro,
                                  .status = 2,
                                  .motivo = motivo,
                                  .usuario = outraPessoa,
                                  .concluida = QDateTime(QDate(2026, 12, 1), QTime(9, 0))});
    abre();
    ASSERT_EQ(listados().first(), aberta);
    tela->dbg->setCurrentIndex(tela->QRY->index(0, 0));
    tela->dbgDblClick();
    EXPECT_EQ(tela->Dados->lblUsuarioSolicitante->text(), QStringLiteral("Usuário solicitante: SOLICITANTE"));
    tela->tbtAlteraClick();
    tela->Dados->EdtDsObservacao->setText(QStringLiteral("revisto"));
    tela->tbtGravaClick();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT idUsuario FROM audDispensa WHERE idDispensa = :d"), {{":d", aberta}})
                  .toInt(),
              outraPessoa);
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT dsObservacao FROM audDispensa WHERE idDispensa = :d"), {{":d", aberta}})
            .toString(),
        QStringLiteral("revisto"));
    // The done one cannot be deleted.
    tela->cmbLocalizaPor->setCurrentIndex(0);
    // Both contract codes, 1001 and 2002, contain a 0, so this search lists both waivers.
    tela->EdtTextoLocaliza->setText(QStringLiteral("0"));
    tela->BtnLocalizaClick();
    seleciona(feita);
    exq::test::resetDialogs();
    tela->tbtExcluiClick();
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("Não é possível excluir porque a dispensa já foi REALIZADA pela Auditoria.")});
    EXPECT_EQ(quantas(), 2);
}

TEST_P(CadDispensa, TheEmployeesToCommissionFollowTheReasonsPosition)
{
    exq::test::DispensaRows r(db());
    const auto cargo = [&](int id, const QString& nome) {
        db().exec(QStringLiteral("INSERT INTO dbFolha.folCargo (idCargo, nmCargo) VALUES (:id, :n)"),
                  {{":id", id}, {":n", nome}});
    };
    // Positions numbered unlike the group's, as a deployment may number them.
    cargo(501, QStringLiteral("VENDEDOR "));
    cargo(502, QStringLiteral("GERENTE"));
    cargo(503, QStringLiteral("AGENTE"));
    // An employee's position comes from the career row: with dtFim in the past there is no current
    // position, so DIEGO is expected in no list. The trailing blanks in "ANA " and "VENDEDOR "
    // have to be gone from what is shown.
    const auto funcionario = [&](const QString& nome, int idCargo, bool encerrada = false) {
        const int id = db().scalar(QStringLiteral("INSERT INTO dbFolha.folFuncionario (nmFuncionario) VALUES (:n) "
                                                  "RETURNING idFuncionario"),
                                   {{":n", nome}})
                           .toInt();
        db().exec(QStringLiteral("INSERT INTO dbFolha.folCarreira (idFuncionario, idCargo, dtInicioCarreira, dtFim) "
                                 "VALUES (:f, :c, :ini, :fim)"),
                  {{":f", id},
                   {":c", idCargo},
                   {":ini", QDate(2020, 1, 1)},
                   {":fim", encerrada ? QVariant(QDate(2025, 1, 1)) : QVariant()}});
        return id;
    };
    // Made first but listed last, which shows the sort by name.
    const int carla = funcionario(QStringLiteral("CARLA"), 503);
    funcionario(QStringLiteral("ANA "), 501);
    funcionario(QStringLiteral("BRUNO"), 502);
    funcionario(QStringLiteral("DIEGO"), 501, true);
    // The second argument makes the reason commission an employee. Two of these three are bound to
    // a position in the settings below, and the third has no such rule.
    const int soDoCargo = r.motivo(QStringLiteral("Venda nova"), true);
    const int excetoCargo = r.motivo(QStringLiteral("Retenção"), true);
    const int qualquer = r.motivo(QStringLiteral("Campanha"), true);
    // The reasons and positions concerned are read from settings, so the test can bind its own
    // rows whatever their numbers.
    exq::test::SettingsOverrides ajustes;
    ajustes.set(dispensa::kMotivoApenasDoCargo, QString::number(soDoCargo));
    ajustes.set(dispensa::kCargoDoMotivo, QStringLiteral("501"));
    ajustes.set(dispensa::kMotivoExcetoCargo, QString::number(excetoCargo));
    ajustes.set(dispensa::kCargoExcluidoDoMotivo, QStringLiteral("502"));

    const QString primeiro = QStringLiteral("-- SELECIONE UM FUNCIONÁRIO --");
    // For the reason without commission the box is hidden and holds the prompt alone. The reason
    // bound to position 501 lists ANA; the one that excludes 502 lists ANA and CARLA; the unbound
    // one lists the three with a current position.
    const struct {
        int motivo;
        bool visivel;
        QStringList itens;
    } casos[] = {
        {motivo, false, {primeiro}},
        {soDoCargo, true, {primeiro, QStringLiteral("ANA - VENDEDOR")}},
        {excetoCargo, true, {primeiro, QStringLiteral("ANA - VENDEDOR"), QStringLiteral("CARLA - AGENTE")}},
        {qualquer,
         true,
         {primeiro, QStringLiteral("ANA - VENDEDOR"), QStringLiteral("BRUNO - GERENTE"),
          QStringLiteral("CARLA - AGENTE")}},
    };
    abre();
    novaDispensa(QStringLiteral("1001"));
    // dados refers into the current screen and stays good because abre is not called again in this
    // test.
    AbaDadosDispensa& dados = *tela->Dados;
    for (const auto& c : casos) {
        dados.CmbMotivo->setCurrentIndex(exq::lists::RetornaIndexComboBox(dados.CmbMotivo, c.motivo));
        dados.CmbMotivoChange();
        QStringList itens;
        for (int i = 0; i < dados.CmbFuncionarioComissao->count(); ++i)
            itens << dados.CmbFuncionarioComissao->itemText(i);
        EXPECT_EQ(itens, c.itens) << c.motivo;
        EXPECT_EQ(dados.CmbFuncionarioComissao->isVisibleTo(tela.get()), c.visivel) << c.motivo;
    }
    // The chosen employee is saved and selected again when the waiver is edited.
    dados.CmbFuncionarioComissao->setCurrentIndex(
        exq::lists::RetornaIndexComboBox(dados.CmbFuncionarioComissao, carla));
    // The last case left the unbound reason selected, so CARLA can be chosen. The same reason gets
    // the pending variable below, so that the save leaves the waiver open.
    todasAsFaturas();
    marca({f1});
    pendente(db(), qualquer);
    dialogs().answers.enqueue(mrYes);
    tela->tbtGravaClick();
    EXPECT_EQ(dialogs().messages(), QStringList());
    const int id = tela->ChaveID;
    ASSERT_GT(id, 0);
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT idFuncionarioComissao FROM audDispensa WHERE idDispensa = :d"), {{":d", id}})
            .toInt(),
        carla);
    tela->tbtAlteraClick();
    EXPECT_EQ(exq::lists::CbbChave(tela->Dados->CmbFuncionarioComissao), carla);
}

TEST_P(CadDispensa, TheStatusChangeNeedsItsRightGrantedAndNotDenied)
{
    exq::test::DispensaRows r(db());
    const int id = r.dispensa({.contrato = contrato, .status = 1, .motivo = motivo, .usuario = admin});
    // Each call opens a new screen, so it meets the rights as they stand then. A waiver missing
    // from the list leaves the selection as the screen opened it.
    const auto muda = [&](int status) {
        abre();
        const int linha = listados().indexOf(id);
        if (linha >= 0) {
            tela->QRY->setRecNo(linha);
            tela->dbg->setCurrentIndex(tela->QRY->index(linha, 0));
        }
        // Reset after the opening, so that the messages compared are those of the status change
        // alone.
        exq::test::resetDialogs();
        // The dialog answers by itself once it shows: the chosen status, then OK.
        QTimer::singleShot(0, [status] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<TfrmEscolherStatusDispensa*>(w); d && d->isVisible()) {
                    d->cmbStatusDispensa->setCurrentIndex(
                        exq::lists::RetornaIndexComboBox(d->cmbStatusDispensa, status));
                    d->btnOK->click();
                }
        });
        // When the right is missing no dialog appears, and the timer set above finds nothing to
        // answer. It holds its own copy of the status, because it may fire after this function has
        // returned.
        tela->mniAlteraroStatusClick();
    };
    // Granted: the status changes, nothing else.
    muda(exq::contracts::kStatusDispensaNegada);
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Status alterado com sucesso!")});
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT idStatusDispensa FROM audDispensa WHERE idDispensa = :d"), {{":d", id}})
            .toInt(),
        exq::contracts::kStatusDispensaNegada);
    // Opening it again while another is open is refused.
    r.dispensa({.contrato = contrato, .status = 1, .motivo = motivo, .usuario = admin});
    muda(exq::contracts::kStatusDispensaAberta);
    EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(exq::contracts::kMsgDispensaAberta)});
    // Denied.
    exq::test::NegaOperacoes(db(), {TfrmCadDispensa::kDireitoAlterarStatus});
    // The same administrator could make the change above; the denial added since has to win over
    // that.
    muda(exq::contracts::kStatusDispensaRealizada);
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("Usuário sem permissão para alterar Status da Dispensa.")});
    // Absent: a user in no group.
    exq::test::EntraComoOutroUsuario(db(), filial, QStringLiteral("Outro#12345678"));
    muda(exq::contracts::kStatusDispensaRealizada);
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("Usuário sem permissão para alterar Status da Dispensa.")});
    // The waiver is still denied: the change back to "Aberta" and the two to "Realizada" wrote
    // nothing.
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT idStatusDispensa FROM audDispensa WHERE idDispensa = :d"), {{":d", id}})
            .toInt(),
        exq::contracts::kStatusDispensaNegada);
}

// The rules a reason carries, set straight in its row.
void regras(exq::db::Connection& c, int idMotivo, const QString& atribuicoes, const exq::db::SqlParams& params = {})
{
    // atribuicoes goes into the statement as text, so it has to be fixed SQL written in the test;
    // values go through params. The name :motivo is taken by the key added here, so a caller must
    // not use it. params is const, hence the copy to add to.
    exq::db::SqlParams p = params;
    p.add(QStringLiteral(":motivo"), idMotivo);
    c.exec(QStringLiteral("UPDATE audMotivo SET %1 WHERE idMotivo = :motivo").arg(atribuicoes), p);
}

// Adds a delay band to a reason: for a count of overdue invoices from ini to fim, both included,
// so many are left to be paid (receber) and so many are waived (dispensar).
void faixa(exq::db::Connection& c, int idMotivo, int ini, int fim, int receber, int dispensar)
{
    c.exec(QStringLiteral("INSERT INTO audMotivoReceberDispensar (idMotivo, qtdAtrasoIni, qtdAtrasoFim, qtdReceber,"
                          " qtdDispensar) VALUES (:m, :i, :f, :r, :d)"),
           {{":m", idMotivo}, {":i", ini}, {":f", fim}, {":r", receber}, {":d", dispensar}});
}

TEST_P(CadDispensa, AReasonOutOfForceOrReservedToDataProcessingIsRefusedAndItsRulesCleared)
{
    exq::test::DispensaRows r(db());
    const int desativado = r.motivo(QStringLiteral("Desativado"), true);
    const int futuro = r.motivo(QStringLiteral("Futuro"), true);
    const int vencido = r.motivo(QStringLiteral("Vencido"), true);
    const int semVigencia = r.motivo(QStringLiteral("Sem vigência"), true);
    const int cpd = r.motivo(QStringLiteral("PEA"), true);
    regras(db(), desativado, QStringLiteral("flDesativado = 1"));
    regras(db(), futuro, QStringLiteral("dtInicioVigencia = :d"),
           {{":d", QDateTime(QDate(2026, 12, 14), QTime(0, 0))}});
    // Ends at 10:00 on the pinned day, whose clock stands at 10:30, so the end is compared with
    // its time and not just its date. The future one starts at midnight of the next day.
    regras(db(), vencido, QStringLiteral("dtFimVigencia = :d"), {{":d", QDateTime(QDate(2026, 12, 13), QTime(10, 0))}});
    // No dates means no limit: this reason is the one accepted in the cases below.
    regras(db(), semVigencia, QStringLiteral("dtInicioVigencia = NULL, dtFimVigencia = NULL"));
    regras(db(), cpd, QStringLiteral("flApenasCPD = 1"));
    // Every reason is listed while editing: the rules decide.
    r.dispensa({.contrato = contrato, .status = 1, .motivo = motivo, .usuario = admin});
    // Kept for the last part of the test: a done waiver may carry a reason that can no longer be
    // chosen.
    const int feita = r.dispensa({.contrato = outro,
                                  .status = 2,
                                  .motivo = desativado,
                                  .usuario = admin,
                                  .concluida = QDateTime(QDate(2026, 12, 1), QTime(9, 0))});
    abre();
    AbaDadosDispensa& dados = *tela->Dados;
    // Both references belong to this one screen, which stays open to the end of the test.
    auto& decisao = tela->Decisao();
    const QString foraDaVigencia = QString::fromUtf8(dispensa::kMsgMotivoForaDaVigencia);
    const QString apenasCPD = QString::fromUtf8(dispensa::kMsgApenasCPD);
    tela->dbg->setCurrentIndex(tela->QRY->index(0, 0));
    tela->dbgDblClick();
    tela->tbtAlteraClick();
    ASSERT_EQ(tela->Op, TOperacao::u);
    const struct {
        int motivo;
        QString mensagem;
    } casos[] = {
        {desativado, foraDaVigencia}, {futuro, foraDaVigencia}, {vencido, foraDaVigencia},
        {semVigencia, QString()},     {cpd, apenasCPD},
    };
    // A refused reason puts the box back on its first item and clears the rules, so nothing of it
    // can reach a save. An accepted one shows the employee box, since it was made to commission.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.motivo);
        exq::test::resetDialogs();
        dados.CmbMotivo->setCurrentIndex(exq::lists::RetornaIndexComboBox(dados.CmbMotivo, c.motivo));
        dados.CmbMotivoChange();
        EXPECT_EQ(dialogs().messages(), c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem});
        const bool aceito = c.mensagem.isEmpty();
        EXPECT_EQ(exq::lists::CbbChave(dados.CmbMotivo), aceito ? c.motivo : 0);
        EXPECT_EQ(decisao.Regras.idMotivo, aceito ? c.motivo : 0);
        EXPECT_EQ(decisao.Regras.Comissiona, aceito);
        EXPECT_EQ(dados.CmbFuncionarioComissao->isVisibleTo(tela.get()), aceito);
    }
    // Saving without a reason is refused.
    exq::test::resetDialogs();
    tela->tbtGravaClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(dispensa::kMsgInformeOMotivo)});
    EXPECT_EQ(tela->Op, TOperacao::u);
    tela->tbtCancelaClick();

    // A member of a data-processing group, numbered as the deployment numbers it, may ask.
    const int grupo =
        db().scalar(QStringLiteral("INSERT INTO segGrupo (nmGrupo) VALUES ('CPD') RETURNING idGrupo")).toInt();
    db().exec(QStringLiteral("INSERT INTO segUsuarioGrupo (idPessoa, idGrupo) VALUES (:p, :g)"),
              {{":p", admin}, {":g", grupo}});
    exq::test::SettingsOverrides ajustes;
    // The setting is a list of group keys separated by commas. With 900 alone the answer turns to
    // false, so here it was the second entry that matched.
    ajustes.set(dispensa::kGruposDoCPD, QStringLiteral("900,%1").arg(grupo));
    EXPECT_TRUE(decisao.PodePedirPEA(admin));
    ajustes.set(dispensa::kGruposDoCPD, QStringLiteral("900"));
    EXPECT_FALSE(decisao.PodePedirPEA(admin));
    ajustes.set(dispensa::kGruposDoCPD, QString::number(grupo));
    tela->tbtAlteraClick();
    exq::test::resetDialogs();
    dados.CmbMotivo->setCurrentIndex(exq::lists::RetornaIndexComboBox(dados.CmbMotivo, cpd));
    dados.CmbMotivoChange();
    EXPECT_EQ(dialogs().messages(), QStringList());
    EXPECT_TRUE(decisao.Regras.ApenasCPD);
    tela->tbtCancelaClick();

    // Shown, not asked for: a done waiver of a reason out of force shows its rules.
    tela->EdtTextoLocaliza->setText(QStringLiteral("2002"));
    tela->BtnLocalizaClick();
    seleciona(feita);
    exq::test::resetDialogs();
    // Opening a waiver loads its reason's rules for display without the checks made on a choice,
    // so MotivoDesativado is known and no message appears.
    tela->dbgDblClick();
    EXPECT_EQ(dialogs().messages(), QStringList());
    EXPECT_EQ(exq::lists::CbbChave(dados.CmbMotivo), desativado);
    EXPECT_TRUE(decisao.Regras.MotivoDesativado);
}

TEST_P(CadDispensa, ANewRequestNeedsInvoicesNonePaidAndTheEmployeeItsReasonCommissions)
{
    exq::test::DispensaRows r(db());
    const int comissiona = r.motivo(QStringLiteral("Venda nova"), true);
    abre();
    novaDispensa(QStringLiteral("1001"));
    exq::test::resetDialogs();
    tela->tbtGravaClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(dispensa::kMsgSemFaturas)});
    // With an invoice ticked the save gets past that refusal and stops at the next one: the reason
    // now commissions and no employee is chosen.
    todasAsFaturas();
    marca({f1});
    tela->Dados->CmbMotivo->setCurrentIndex(exq::lists::RetornaIndexComboBox(tela->Dados->CmbMotivo, comissiona));
    tela->Dados->CmbMotivoChange();
    exq::test::resetDialogs();
    tela->tbtGravaClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(dispensa::kMsgInformeORepresentante)});
    EXPECT_EQ(quantas(), 0);
    EXPECT_EQ(tela->Op, TOperacao::i);
    // A waiver whose invoice was paid meanwhile.
    const int id = r.dispensa({.contrato = outro, .status = 3, .motivo = motivo, .usuario = admin});
    db().exec(QStringLiteral("INSERT INTO audFaturaDispensa (idFatura, idDispensa) VALUES (:f, :d)"),
              {{":f", f2}, {":d", id}});
    // The link is written by SQL and the decision object is asked directly; the answer turns from
    // false to true through dtPago alone.
    EXPECT_FALSE(tela->Decisao().ExistemFaturasPagas(id));
    db().exec(QStringLiteral("UPDATE cntFatura SET dtPago = :d WHERE idFatura = :f"),
              {{":d", QDateTime(QDate(2026, 12, 2), QTime(8, 0))}, {":f", f2}});
    EXPECT_TRUE(tela->Decisao().ExistemFaturas(id, false));
    EXPECT_TRUE(tela->Decisao().ExistemFaturasPagas(id));
}

TEST_P(CadDispensa, DelayBandsChooseTheInvoicesOfANewWaiverByTheOverdueCount)
{
    exq::test::DispensaRows r(db());
    // The contract has f1..f3 due by December (overdue, as the month counts), two to come, one
    // paid, one deleted, one of another type and one waived by a done waiver.
    const int jan = r.fatura(contrato, QStringLiteral("01/2027"), QDate(2027, 1, 10));
    const int fev = r.fatura(contrato, QStringLiteral("02/2027"), QDate(2027, 2, 10));
    const int mar = r.fatura(contrato, QStringLiteral("03/2027"), QDate(2027, 3, 10));
    const int paga = r.fatura(contrato, QStringLiteral("09/2026"), QDate(2026, 9, 10));
    db().exec(QStringLiteral("UPDATE cntFatura SET dtPago = :d WHERE idFatura = :f"),
              {{":d", QDateTime(QDate(2026, 9, 9), QTime(8, 0))}, {":f", paga}});
    const int excluida = r.fatura(contrato, QStringLiteral("08/2026"), QDate(2026, 8, 10));
    db().exec(QStringLiteral("UPDATE cntFatura SET flExcluida = 1 WHERE idFatura = :f"), {{":f", excluida}});
    // The last argument gives the invoice another type, which keeps it out of the count.
    r.fatura(contrato, QStringLiteral("07/2026"), QDate(2026, 7, 10), 4);
    const int dispensada = r.fatura(contrato, QStringLiteral("06/2026"), QDate(2026, 6, 10));
    const int feita = r.dispensa({.contrato = contrato, .status = 2, .motivo = motivo, .usuario = admin});
    db().exec(QStringLiteral("INSERT INTO audFaturaDispensa (idFatura, idDispensa) VALUES (:f, :d)"),
              {{":f", dispensada}, {":d", feita}});
    // The last day of the month is still this month's.
    const int ultimoDia = r.fatura(contrato, QStringLiteral("12/2026"), QDate(2026, 12, 31));

    const int adiantamento = r.motivo(QStringLiteral("Adiantamento"));
    // The 9 in the reason is there to be replaced: when a band applies, its own number to leave
    // open takes over, which the expected 2 below shows.
    regras(db(), adiantamento, QStringLiteral("flAdiantamento = 1, qtdParcelasAbertas = 9"));
    const int atraso = r.motivo(QStringLiteral("Atraso"));
    regras(db(), atraso, QStringLiteral("qtdParcelasAbertas = 9"));
    const int semFaixas = r.motivo(QStringLiteral("Sem faixas"));
    regras(db(), semFaixas, QStringLiteral("qtdParcelasAbertas = 7"));

    abre();
    // The overdue count asked for next is five: the three of the fixture, the one due on the last
    // day of December and the waived one of June. Those due from January on, the paid one, the
    // deleted one and the one of another type stay out.
    auto& decisao = tela->Decisao();
    // The waived one, left to be paid by its done waiver, still counts as overdue.
    EXPECT_EQ(decisao.QtdAtrasadas(contrato), 5);
    // Bands at their edges: n in [ini, fim].
    faixa(db(), atraso, 0, 3, 1, 0);
    faixa(db(), atraso, 4, 4, 2, 0);
    faixa(db(), atraso, 5, 9, 3, 0);
    // Both ends of the wider bands are tried: 0 and 3 fall in the first, 4 is a band by itself, 5
    // and 9 fall in the third, and 10 is past the last and finds none.
    for (const auto& [n, receber] :
         {std::pair{0, 1}, std::pair{3, 1}, std::pair{4, 2}, std::pair{5, 3}, std::pair{9, 3}}) {
        ASSERT_TRUE(decisao.FaixaDe(atraso, n).has_value()) << n;
        EXPECT_EQ(decisao.FaixaDe(atraso, n)->qtdReceber, receber) << n;
    }
    EXPECT_FALSE(decisao.FaixaDe(atraso, 10).has_value());
    // The advance band for five overdue invoices gives three to waive and two to pay: the next
    // five by due date, the future ones included, the waived one left out; four of them are
    // overdue, and the band of four gives the number left to pay.
    faixa(db(), adiantamento, 4, 6, 2, 3);
    faixa(db(), adiantamento, 0, 3, 1, 0);

    // Besides collecting the keys, this checks that each listed invoice is ticked: the list of an
    // automatic choice holds what was chosen and not the candidates left out.
    const auto escolhidas = [&] {
        QList<int> chaves;
        for (int i = 0; i < tela->Faturas->lvFaturas->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = tela->Faturas->lvFaturas->topLevelItem(i);
            EXPECT_EQ(item->checkState(0), Qt::Checked);
            chaves << item->data(0, exq::KeyRole).toInt();
        }
        return chaves;
    };
    // Advance: 5 overdue falls in 4 to 6, and 3 + 2 makes five invoices; four of them are overdue,
    // and 4 falls in the same band, so 2 stay open. Delay: the four overdue ones not yet waived,
    // and the band of 4 leaves 2. Without bands nothing is chosen and the reason's own 7 stands.
    const struct {
        int motivo;
        QList<int> faturas;
        int vencidas;
        int abertas;
        bool automatica;
    } casos[] = {
        {adiantamento, {f1, f2, f3, ultimoDia, jan}, 4, 2, true},
        {atraso, {f1, f2, f3, ultimoDia}, 4, 2, true},
        {semFaixas, {}, 0, 7, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.motivo);
        novaDispensa(QStringLiteral("1001"));
        tela->Dados->CmbMotivo->setCurrentIndex(exq::lists::RetornaIndexComboBox(tela->Dados->CmbMotivo, c.motivo));
        tela->Dados->CmbMotivoChange();
        tela->pgcDados->setCurrentWidget(tela->Faturas->Pagina());
        EXPECT_EQ(escolhidas(), c.faturas);
        EXPECT_EQ(decisao.QtdParcelasVencidas, c.vencidas);
        EXPECT_EQ(decisao.QtdParcelasAbertas, c.abertas);
        // An automatic choice is locked: the list and its box are disabled. DetalheAntes is empty
        // because nothing is stored for a new waiver yet, so a save would insert what is ticked.
        EXPECT_EQ(tela->Faturas->lvFaturas->isEnabled(), !c.automatica);
        EXPECT_EQ(tela->Faturas->chkExibirTodasAsFaturas->isChecked(), c.automatica);
        EXPECT_EQ(tela->Faturas->chkExibirTodasAsFaturas->isEnabled(), !c.automatica);
        EXPECT_TRUE(tela->Faturas->DetalheAntes.isEmpty());
        // Back on the data page before cancelling, so that the next round enters the invoice page
        // anew and has it filled for its own reason.
        tela->pgcDados->setCurrentWidget(tela->Dados->Pagina());
        tela->tbtCancelaClick();
    }
    Q_UNUSED(fev);
    Q_UNUSED(mar);
    // No band for the overdue count: the list is empty and the save stops.
    db().exec(QStringLiteral("DELETE FROM audMotivoReceberDispensar WHERE idMotivo = :m AND qtdAtrasoIni = 4"),
              {{":m", adiantamento}});
    // The band left covers 0 to 3 and the overdue count is still 5, so none fits.
    novaDispensa(QStringLiteral("1001"));
    tela->Dados->CmbMotivo->setCurrentIndex(exq::lists::RetornaIndexComboBox(tela->Dados->CmbMotivo, adiantamento));
    tela->Dados->CmbMotivoChange();
    tela->pgcDados->setCurrentWidget(tela->Faturas->Pagina());
    EXPECT_EQ(escolhidas(), QList<int>());
    exq::test::resetDialogs();
    tela->tbtGravaClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(dispensa::kMsgSemFaturas)});
    // The bands choose nothing outside a new waiver.
    tela->tbtCancelaClick();
}

// Adds to the fixture the reading of the variables page and a way to have it evaluated again. The
// helpers work on tela, so abre or abreDispensa has to come first.
class VariaveisDispensa : public CadDispensa {
protected:
    struct Linha {
        QString nome;
        QString encontrado;
        int estado;
        // The generated comparison goes field by field and lets whole lists be compared in one
        // expectation.
        bool operator==(const Linha&) const = default;
    };
    QList<Linha> linhas()
    {
        QList<Linha> l;
        QTreeWidget* lista = tela->Variaveis->lvVariaveis;
        // The name and the found value are columns of the list; the state is kept in the item's
        // data under kEstadoRole.
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            l.append({lista->topLevelItem(i)->text(0), lista->topLevelItem(i)->text(1),
                      lista->topLevelItem(i)->data(0, AbaVariaveisDispensa::kEstadoRole).toInt()});
        return l;
    }
    void mostraVariaveis()
    {
        // The variables are evaluated when their page becomes current, and choosing a page that is
        // current already changes nothing. Going by way of the data page makes the change happen
        // in either case.
        tela->pgcDados->setCurrentWidget(tela->Dados->Pagina());
        tela->pgcDados->setCurrentWidget(tela->Variaveis->Pagina());
    }
    // The open waiver `id` on screen.
    void abreDispensa(int id)
    {
        abre();
        seleciona(id);
        tela->dbgDblClick();
    }
};

TEST_P(VariaveisDispensa, TheReasonsVariablesAreEvaluatedWithTheirParametersAndShownByState)
{
    exq::test::DispensaRows r(db());
    const int id = r.dispensa({.contrato = contrato, .status = 1, .motivo = motivo, .usuario = admin});
    const QString c = QString::number(contrato), d = QString::number(id), m = QString::number(motivo),
                  u = QString::number(admin);
    // Found values that tell which value went to which parameter.
    doMotivo(db(),
             variavel(db(), QStringLiteral("Faturas"),
                      QStringLiteral("SELECT COUNT(*) AS resultado FROM cntFatura WHERE idContrato = :idContrato")),
             motivo, QStringLiteral("="), QStringLiteral("3"));
    doMotivo(db(),
             variavel(db(), QStringLiteral("Contrato duas vezes"),
                      QStringLiteral("SELECT CAST(:idContrato AS VARCHAR(10)) || '-' ||"
                                     " CAST(:idContrato2 AS VARCHAR(10)) AS resultado")),
             motivo, QStringLiteral("="), c + u'-' + c);
    doMotivo(db(),
             variavel(db(), QStringLiteral("Dispensa"),
                      QStringLiteral("SELECT CAST(:idContrato AS VARCHAR(10)) || '-' ||"
                                     " CAST(:idDispensa AS VARCHAR(10)) AS resultado")),
             motivo, QStringLiteral("<>"), c + u'-' + d);
    doMotivo(db(),
             variavel(db(), QStringLiteral("Pessoa"), QStringLiteral("SELECT CAST(:idPessoa AS INTEGER) AS resultado")),
             motivo, QStringLiteral(">"), QStringLiteral("0"));
    doMotivo(db(),
             variavel(db(), QStringLiteral("Motivo"), QStringLiteral("SELECT CAST(:idMotivo AS INTEGER) AS resultado")),
             motivo, QStringLiteral("Está em"), QStringLiteral("x ") + m);
    doMotivo(db(), variavel(db(), QStringLiteral("Aprovar à mão"), QStringLiteral("SELECT 1 AS resultado"), true),
             motivo, QStringLiteral("="), QStringLiteral("1"));
    // Manual and special at once, and its found 0 differs from the expected 1. The state expected
    // below is the special one, so that flag is decided before the other two.
    const int superintendente =
        variavel(db(), QStringLiteral("Superintendente"), QStringLiteral("SELECT 0 AS resultado"), true, true);
    doMotivo(db(), superintendente, motivo, QStringLiteral("="), QStringLiteral("1"));
    // Left out: switched off for the reason, or with flAtivo 1.
    doMotivo(db(), variavel(db(), QStringLiteral("Desligada"), QStringLiteral("SELECT 1 AS resultado")), motivo,
             QStringLiteral("="), QStringLiteral("1"), true);
    doMotivo(db(),
             variavel(db(), QStringLiteral("Inativa"), QStringLiteral("SELECT 1 AS resultado"), false, false, true),
             motivo, QStringLiteral("="), QStringLiteral("1"));
    exq::test::SettingsOverrides ajustes;
    // Ties the variable to the role at position 1 of the table; PapelDaAutorizacao has to find the
    // role through it.
    ajustes.set(dispensa::kPapeisDeAutorizacao[1].chave, QString::number(superintendente));

    abreDispensa(id);
    mostraVariaveis();
    EXPECT_EQ(dialogs().messages(), QStringList());
    const int aprovada = 3, reprovada = 4, manual = 7, especial = 10;
    // The order expected is by name among the ordinary variables, with the manual one after them
    // and the special one last.
    EXPECT_EQ(linhas(), (QList<Linha>{
                            {QStringLiteral("Contrato duas vezes"), c + u'-' + c, aprovada},
                            {QStringLiteral("Dispensa"), c + u'-' + d, reprovada},
                            {QStringLiteral("Faturas"), QStringLiteral("3"), aprovada},
                            {QStringLiteral("Motivo"), m, aprovada},
                            {QStringLiteral("Pessoa"), u, aprovada},
                            {QStringLiteral("Aprovar à mão"), QStringLiteral("1"), manual},
                            {QStringLiteral("Superintendente"), QStringLiteral("0"), especial},
                        }));
    EXPECT_EQ(tela->Variaveis->lblMotivo->text(), QStringLiteral("Óbito do titular"));
    auto& decisao = tela->Decisao();
    EXPECT_TRUE(decisao.VariaveisCompletas);
    EXPECT_TRUE(decisao.VariavelManualPendente());
    // One variable failed, the second in the list, so the text is the single key of its link with
    // the reason.
    EXPECT_EQ(decisao.IDsNegados(), QString::number(decisao.Variaveis[1].idVariavelMotivo));
    ASSERT_NE(decisao.PapelDaAutorizacao(), nullptr);
    EXPECT_EQ(decisao.PapelDaAutorizacao()->direito, 103082100);

    // "Aprovar Variável": only a manual one, and only in the list.
    QTreeWidget* lista = tela->Variaveis->lvVariaveis;
    lista->setCurrentItem(lista->topLevelItem(0));
    // Rows 0 and 6 are refused: one has passed already and the other waits for the special
    // authorisation. Row 5 is the manual one.
    tela->Variaveis->btnAprovarVariavelClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Selecione uma Variável com Aprovação Manual!")});
    lista->setCurrentItem(lista->topLevelItem(6));
    exq::test::resetDialogs();
    tela->Variaveis->btnAprovarVariavelClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Selecione uma Variável com Aprovação Manual!")});
    lista->setCurrentItem(lista->topLevelItem(5));
    exq::test::resetDialogs();
    tela->Variaveis->btnAprovarVariavelClick();
    EXPECT_EQ(dialogs().messages(), QStringList());
    EXPECT_EQ(linhas()[5].estado, aprovada);
    // The approval lives in the screen's list for now; the table of outcomes is still empty.
    EXPECT_EQ(quantas(QStringLiteral("SELECT COUNT(*) FROM audVariavelDispensa")), 0);
    // Shown again, it is evaluated anew: the approval is gone.
    mostraVariaveis();
    EXPECT_EQ(linhas()[5].estado, manual);
    // Without the audit's right nobody approves.
    exq::test::NegaOperacoes(db(), {AbaDadosDispensa::kDireitoEfetuarDispensa});
    lista->setCurrentItem(lista->topLevelItem(5));
    exq::test::resetDialogs();
    tela->Variaveis->btnAprovarVariavelClick();
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("Usuário sem permissão para aprovar variável da dispensa.")});
    EXPECT_EQ(linhas()[5].estado, manual);

    // The special authorisation decided: authorised passes, refused fails.
    db().exec(QStringLiteral("UPDATE audDispensa SET flAutorizacaoEspecial = 1, idUsuarioAutorizacaoEspecial = :u"
                             " WHERE idDispensa = :d"),
              {{":u", admin}, {":d", id}});
    // The waiver's row carries the decision, so the waiver is opened again to read it. A 1 makes
    // the special variable pass and a 0 makes it fail; before either was set it waited.
    abreDispensa(id);
    mostraVariaveis();
    EXPECT_EQ(linhas()[6].estado, aprovada);
    db().exec(QStringLiteral("UPDATE audDispensa SET flAutorizacaoEspecial = 0 WHERE idDispensa = :d"), {{":d", id}});
    abreDispensa(id);
    mostraVariaveis();
    EXPECT_EQ(linhas()[6].estado, reprovada);

    // Stored outcomes are shown as stored; nothing is run.
    db().exec(QStringLiteral("UPDATE audVariavel SET dsComando = 'INSERT INTO x VALUES (1)'"));
    // After the statement above, running one of the commands would be refused with a message. The
    // empty message list below thus shows that the stored row was read instead; it alone is
    // listed, with its found value 1 and its failed state.
    db().exec(QStringLiteral("INSERT INTO audVariavelDispensa (idVariavelMotivo, idDispensa, cdOperador,"
                             " dsValorEsperado, dsValorEncontrado, flAprovada) VALUES (:vm, :d, '=', '2', '1', 0)"),
              {{":vm", tela->Decisao().Variaveis.value(0).idVariavelMotivo}, {":d", id}});
    exq::test::resetDialogs();
    mostraVariaveis();
    EXPECT_EQ(dialogs().messages(), QStringList());
    EXPECT_EQ(linhas(), (QList<Linha>{{QStringLiteral("Contrato duas vezes"), QStringLiteral("1"), reprovada}}));
}

TEST_P(VariaveisDispensa, ACommandInErrorOrAValueThatCannotBeComparedStopsTheEvaluation)
{
    exq::test::DispensaRows r(db());
    const int id = r.dispensa({.contrato = contrato, .status = 1, .motivo = motivo, .usuario = admin});
    // The names set the order of evaluation: A passes, B is the one broken in the cases, C comes
    // after it. One row in the list at the end shows that C was not reached.
    doMotivo(db(), variavel(db(), QStringLiteral("A primeira"), QStringLiteral("SELECT 1 AS resultado")), motivo,
             QStringLiteral("="), QStringLiteral("1"));
    const int comando = variavel(db(), QStringLiteral("B com erro"), QStringLiteral("SELECT 1 AS resultado"));
    doMotivo(db(), comando, motivo, QStringLiteral("="), QStringLiteral("1"));
    doMotivo(db(), variavel(db(), QStringLiteral("C depois"), QStringLiteral("SELECT 1 AS resultado")), motivo,
             QStringLiteral("="), QStringLiteral("1"));
    // A command that is not a single query is turned away before it runs; an unknown column fails
    // in the database; a null result is no number; a result without the column "resultado" cannot
    // be read. Where the second text is empty, the opening of the message alone is tested.
    const struct {
        const char* comando;
        const char* motivoDoErro;
    } casos[] = {
        {"DELETE FROM cntFatura", "Comando recusado: "},
        {"SELECT 1 AS resultado; DELETE FROM cntFatura", "Comando recusado: "},
        {"SELECT semColuna AS resultado FROM cntFatura", ""},
        {"SELECT NULL AS resultado", "não é um valor numérico válido"},
        {"SELECT 1 AS outraColuna", "resultado"},
    };
    abreDispensa(id);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.comando);
        db().exec(QStringLiteral("UPDATE audVariavel SET dsComando = :c WHERE idVariavel = :v"),
                  {{":c", QString::fromUtf8(c.comando)}, {":v", comando}});
        exq::test::resetDialogs();
        mostraVariaveis();
        ASSERT_EQ(dialogs().messages().size(), 1);
        EXPECT_TRUE(dialogs().lastMessage().startsWith(
            QStringLiteral("Aconteceu um erro ao analisar a variável! B com erro: ")))
            << dialogs().lastMessage().toStdString();
        EXPECT_TRUE(dialogs().lastMessage().contains(QString::fromUtf8(c.motivoDoErro)))
            << dialogs().lastMessage().toStdString();
        EXPECT_FALSE(tela->Decisao().VariaveisCompletas);
        EXPECT_EQ(linhas().size(), 1);
        // The three invoices are still there after the two commands that would have deleted them.
        EXPECT_EQ(quantas(QStringLiteral("SELECT COUNT(*) FROM cntFatura")), 3);
    }
}

TEST_P(VariaveisDispensa, TheSpecialAuthorisationGoesToTheFirstRolePresentAndIsEvaluatedAgainAfter)
{
    exq::test::DispensaRows r(db());
    const int id = r.dispensa({.contrato = contrato, .status = 1, .motivo = motivo, .usuario = admin});
    const int coordenador =
        variavel(db(), QStringLiteral("Coordenador"), QStringLiteral("SELECT 1 AS resultado"), false, true);
    const int gerente = variavel(db(), QStringLiteral("Gerente"), QStringLiteral("SELECT 1 AS resultado"), false, true);
    doMotivo(db(), coordenador, motivo, QStringLiteral("="), QStringLiteral("1"));
    exq::test::SettingsOverrides ajustes;
    // The roles are tried in the order of their table: the one at position 2 comes before the one
    // at position 4 when the reason has variables of both.
    ajustes.set(dispensa::kPapeisDeAutorizacao[4].chave, QString::number(coordenador));
    ajustes.set(dispensa::kPapeisDeAutorizacao[2].chave, QString::number(gerente));
    // Answers the modal dialog from a timer and reports its title and whether it could be
    // answered. When authorising is disabled the dialog is closed with mrCancel, as a click would
    // do nothing and the call below would not return. The captures by reference hold because the
    // timer fires while that call is running.
    const auto dialogo = [&](bool autoriza) {
        QString titulo;
        bool habilitado = false;
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<TfrmAutorizacaoEspecialDispensa*>(w); d && d->isVisible()) {
                    titulo = d->windowTitle();
                    habilitado = d->btnAutorizar->isEnabled();
                    if (habilitado)
                        (autoriza ? d->btnAutorizar : d->btnNegar)->click();
                    else
                        d->setModalResult(mrCancel);
                }
        });
        tela->Variaveis->btnAutorizarDispensaClick();
        return std::pair{titulo, habilitado};
    };
    abreDispensa(id);
    mostraVariaveis();
    EXPECT_EQ(linhas().value(0).estado, 10);
    // The coordinator's role alone: its caption; refused, the variable waits until shown again.
    EXPECT_EQ(dialogo(false), std::pair(QStringLiteral("Autorização Especial do Coordenador de Cobrança"), true));
    EXPECT_EQ(linhas().value(0).estado, 10);
    abreDispensa(id);
    mostraVariaveis();
    EXPECT_EQ(linhas().value(0).estado, 4);
    // With the commercial manager's too, the manager comes first; authorised, both pass.
    doMotivo(db(), gerente, motivo, QStringLiteral("="), QStringLiteral("1"));
    mostraVariaveis();
    EXPECT_EQ(dialogo(true), std::pair(QStringLiteral("Autorização Especial da Dispensa - Gerente Comercial"), true));
    // One authorisation settles both special variables, including the one refused before, because
    // the waiver's row holds a single answer.
    EXPECT_EQ(linhas().value(0).estado, 3);
    EXPECT_EQ(linhas().value(1).estado, 3);
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT flAutorizacaoEspecial FROM audDispensa WHERE idDispensa = :d"), {{":d", id}})
            .toInt(),
        1);
    // Without the role's right the dialog offers nothing.
    exq::test::NegaOperacoes(db(), {103082200});
    EXPECT_EQ(dialogo(true), std::pair(QStringLiteral("Autorização Especial da Dispensa - Gerente Comercial"), false));
}

// Execution needs invoices with service lines: this fixture adds two invoices due in 2027 and
// gives the five of them a line of 5000 each. Its helpers make boletos and debits and read back
// what became of them.
class ExecucaoDispensa : public VariaveisDispensa {
protected:
    void SetUp() override
    {
        VariaveisDispensa::SetUp();
        if (IsSkipped())
            return;
        exq::test::DispensaRows r(db());
        f4 = r.fatura(contrato, QStringLiteral("01/2027"), QDate(2027, 1, 10));
        f5 = r.fatura(contrato, QStringLiteral("02/2027"), QDate(2027, 2, 10));
        // Amounts are stored in cents, so 5000 is 50,00.
        servico = db().scalar(QStringLiteral("INSERT INTO cntServico (dsServico, vlServico, flAtivo, flAdministrativo)"
                                             " VALUES ('Plano', 5000, 1, 1) RETURNING idServico"))
                      .toInt();
        for (const int f : {f1, f2, f3, f4, f5})
            db().exec(
                QStringLiteral("INSERT INTO cntServicoFatura (idFatura, idServico, vlServico) VALUES (:f, :s, 5000)"),
                {{":f", f}, {":s", servico}});
    }
    // An open waiver with its invoices, written straight to the tables past the checks of the
    // screen. idContrato 0 stands for the fixture's first contract.
    int aberta(const QList<int>& faturas, int idMotivo, int idContrato = 0)
    {
        const int id = exq::test::DispensaRows(db()).dispensa(
            {.contrato = idContrato ? idContrato : contrato, .status = 1, .motivo = idMotivo, .usuario = admin});
        for (const int f : faturas)
            db().exec(QStringLiteral("INSERT INTO audFaturaDispensa (idFatura, idDispensa) VALUES (:f, :d)"),
                      {{":f", f}, {":d", id}});
        return id;
    }
    QVariant campo(const QString& sql, int id) { return db().scalar(sql, {{":id", id}}); }
    // An invoice counts as paid when dtPago is set, even with a paid value of 0, which is how a
    // waived one ends.
    QList<int> pagas()
    {
        QList<int> l;
        exq::db::Query q(db(),
                         QStringLiteral("SELECT idFatura FROM cntFatura WHERE dtPago IS NOT NULL ORDER BY idFatura"));
        while (q.next())
            l << static_cast<int>(q.integer(QStringLiteral("idFatura")));
        return l;
    }
    // A debit with no movement row, which a cancellation deletes instead of queueing.
    int caixa(int fatura)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO caixaDebito (idFatura) VALUES (:f) RETURNING idDebito"),
                    {{":f", fatura}})
            .toInt();
    }
    // A boleto of the bank for the invoice with its registration, sent in file 5 or waiting.
    int boletoEm(int idBanco, int fatura, bool enviado,
                 const QDateTime& emissao = QDateTime(QDate(2026, 11, 1), QTime(9, 0)))
    {
        const QString tabela = tabelaDeBoleto(idBanco);
        // Static, so that the numbers go on rising across calls and tests and no two boletos of a
        // run share one.
        static int numero = 500;
        const int id = db().scalar(QStringLiteral("INSERT INTO %1 (idFatura, flImpresso, dtEmissao, nnNossoNumero)"
                                                  " VALUES (:f, 0, :e, :n) RETURNING idBoleto")
                                       .arg(tabela),
                                   {{":f", fatura}, {":e", emissao}, {":n", QString::number(++numero)}})
                           .toInt();
        // The movement table has the boleto table's name with "ArquivoRemessa" added. A null file
        // marks the registration as still waiting to be sent.
        db().exec(QStringLiteral("INSERT INTO %1 (idBoleto, idArquivoRemessa, cdMovimento, dtMovimento,"
                                 " idUsuarioMovimento) VALUES (:b, :a, '01', :t, 1)")
                      .arg(tabela + QStringLiteral("ArquivoRemessa")),
                  {{":b", id}, {":a", enviado ? QVariant(5) : QVariant()}, {":t", emissao}});
        return id;
    }
    // A direct debit of the bank for the invoice; its inclusion sent in file 7, or none.
    int debitoEm(const exq::debito::BancoDebito& banco, int fatura, bool enviado)
    {
        const int id = db().scalar(QStringLiteral("INSERT INTO %1 (idFatura) VALUES (:f) RETURNING idDebito")
                                       .arg(banco.tabelaDebito()),
                                   {{":f", fatura}})
                           .toInt();
        // Without a movement row the debit counts as not sent, which decides between deleting it
        // and queueing a cancellation.
        if (enviado)
            db().exec(QStringLiteral("INSERT INTO %1 (idDebito, idArquivoRemessa, cdMovimento, dtMovimento,"
                                     " idUsuarioMovimento) VALUES (:d, 7, '0', :t, 1)")
                          .arg(banco.tabelaMovimento()),
                      {{":d", id}, {":t", QDateTime(QDate(2026, 11, 1), QTime(9, 0))}});
        return id;
    }
    // The movements of a boleto or debit as "code/file" ("01/-" waiting, "01/5" sent in file 5);
    // "excluído" when the row itself is gone.
    QStringList cobranca(const QString& tabela, const QString& movimentos, const QString& chave, int id)
    {
        // The row is looked for first, because a deleted one and one without movements both give
        // an empty movement list.
        if (db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :id").arg(tabela, chave), {{":id", id}})
                .toInt() == 0)
            return {QStringLiteral("excluído")};
        QStringList out;
        exq::db::Query q(db(),
                         QStringLiteral("SELECT cdMovimento, idArquivoRemessa FROM %1 WHERE %2 = :id"
                                        " ORDER BY cdMovimento, idArquivoRemessa")
                             .arg(movimentos, chave),
                         {{":id", id}});
        while (q.next())
            out << q.text(QStringLiteral("cdMovimento")) + QLatin1Char('/') +
                       (q.isNull(QStringLiteral("idArquivoRemessa")) ? QStringLiteral("-")
                                                                     : q.text(QStringLiteral("idArquivoRemessa")));
        return out.isEmpty() ? QStringList{QStringLiteral("sem movimento")} : out;
    }
    QStringList doBoleto(int idBanco, int id)
    {
        const QString tabela = tabelaDeBoleto(idBanco);
        return cobranca(tabela, tabela + QStringLiteral("ArquivoRemessa"), QStringLiteral("idBoleto"), id);
    }
    QStringList doDebito(const exq::debito::BancoDebito& banco, int id)
    {
        return cobranca(banco.tabelaDebito(), banco.tabelaMovimento(), QStringLiteral("idDebito"), id);
    }
    // "Efetuar Dispensa" answered Yes on the open waiver `id`.
    void efetua(int id)
    {
        // The messages are reset after the opening, so that the callers compare those of the
        // execution alone.
        abreDispensa(id);
        exq::test::resetDialogs();
        dialogs().answers.enqueue(mrYes);
        tela->btnEfetuarDispensaClick();
    }
    int f4 = 0, f5 = 0, servico = 0;
};

// Makes each write of `evento` on `tabela` fail with an error, or (`ignora`) skip its row, so
// that the procedure that writes it answers Retorno -1.
class FalhaEm {
public:
    // SQLite takes the outcome in the trigger itself: RAISE(IGNORE) drops the row quietly,
    // RAISE(ABORT) fails the statement. PostgreSQL needs a function, where a BEFORE trigger
    // returning NULL drops the row. The table and the event go in as text, so they have to be
    // fixed names.
    FalhaEm(exq::db::Connection& c, const QString& tabela, const QString& evento, bool ignora) : c_(c), tabela_(tabela)
    {
        if (c.engine() == exq::db::Engine::Sqlite) {
            c.exec(QStringLiteral("CREATE TRIGGER trFalhaDispensa BEFORE %1 ON %2 BEGIN SELECT RAISE(%3); END")
                       .arg(evento, tabela,
                            ignora ? QStringLiteral("IGNORE") : QStringLiteral("ABORT, 'falha provocada'")));
        } else {
            c.exec(QStringLiteral("CREATE OR REPLACE FUNCTION fnFalhaDispensa() RETURNS trigger LANGUAGE plpgsql"
                                  " AS $$ BEGIN %1 END $$")
                       .arg(ignora ? QStringLiteral("RETURN NULL;")
                                   : QStringLiteral("RAISE EXCEPTION 'falha provocada';")));
            c.exec(QStringLiteral("CREATE TRIGGER trFalhaDispensa BEFORE %1 ON %2 FOR EACH ROW"
                                  " EXECUTE FUNCTION fnFalhaDispensa()")
                       .arg(evento, tabela));
        }
    }
    // Takes the trigger away, also when an assertion leaves the scope early. PostgreSQL wants the
    // trigger's table named when dropping it, hence tabela_. The function stays behind there and
    // is replaced the next time.
    ~FalhaEm()
    {
        c_.exec(c_.engine() == exq::db::Engine::Sqlite
                    ? QStringLiteral("DROP TRIGGER trFalhaDispensa")
                    : QStringLiteral("DROP TRIGGER trFalhaDispensa ON %1").arg(tabela_));
    }
    // A copy would drop the same trigger a second time, and that statement would fail.
    FalhaEm(const FalhaEm&) = delete;
    FalhaEm& operator=(const FalhaEm&) = delete;

private:
    // A reference, so the connection has to outlive this object.
    exq::db::Connection& c_;
    QString tabela_;
};

TEST_P(ExecucaoDispensa, TheAuditExecutesSettlingAllButTheLatestAndCancellingTheirDebits)
{
    // Two invoices are to stay open, so of the five the three earliest due are settled;
    // flAlteraCarencia is what moves the contract's grace date.
    regras(db(), motivo, QStringLiteral("qtdParcelasAbertas = 2, flAlteraCarencia = 1"));
    exq::test::SettingsOverrides ajustes;
    // The tests here that expect a collection note in comHistoricoCobranca name the reason in this
    // setting first.
    ajustes.set(dispensa::kMotivoExcetoCargo, QString::number(motivo));
    // f5, the latest due, is linked first, so a choice by order of linking would settle it and
    // fail the test.
    const int id = aberta({f5, f1, f2, f3, f4}, motivo);
    const int debito = caixa(f2), outroDebito = caixa(f5);
    abreDispensa(id);
    tela->Dados->EdtDsObservacaoAuditoria->setText(QStringLiteral("conferido"));
    // Refused without the question while the list holds a manual variable.
    pendente(db(), motivo);
    exq::test::resetDialogs();
    tela->btnEfetuarDispensaClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Esta dispensa possui variável de aprovação manual "
                                                               "pendente! Efetue a aprovação manual da variável!")});
    // The variable was added after the waiver was opened, so the page is shown again to get it
    // into the list before it is approved.
    mostraVariaveis();
    tela->Variaveis->lvVariaveis->setCurrentItem(tela->Variaveis->lvVariaveis->topLevelItem(0));
    tela->Variaveis->btnAprovarVariavelClick();
    // Answered No: nothing.
    exq::test::resetDialogs();
    // No answer was queued, and the scripted question then counts as answered No.
    tela->btnEfetuarDispensaClick();
    EXPECT_EQ(campo(QStringLiteral("SELECT idStatusDispensa FROM audDispensa WHERE idDispensa = :id"), id).toInt(), 1);
    dialogs().answers.enqueue(mrYes);
    tela->btnEfetuarDispensaClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Dispensa efetuada com sucesso!")});
    EXPECT_EQ(campo(QStringLiteral("SELECT idStatusDispensa FROM audDispensa WHERE idDispensa = :id"), id).toInt(), 2);
    EXPECT_EQ(campo(QStringLiteral("SELECT idUsuarioAprovouNegou FROM audDispensa WHERE idDispensa = :id"), id).toInt(),
              admin);
    EXPECT_EQ(campo(QStringLiteral("SELECT idUsuario FROM audDispensa WHERE idDispensa = :id"), id).toInt(), admin);
    EXPECT_EQ(
        campo(QStringLiteral("SELECT dsObservacaoAuditoria FROM audDispensa WHERE idDispensa = :id"), id).toString(),
        QStringLiteral("conferido"));
    // The three earliest-due settled with 0 on the server's day, their lines paid 0; the two
    // latest stay open.
    EXPECT_EQ(pagas(), (QList<int>{f1, f2, f3}));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM cntFatura WHERE vlPago = 0 AND dtPago >= :d"),
                          {{":d", QDateTime(QDate(2026, 12, 13), QTime(0, 0))}})
                  .toInt(),
              3);
    // One line for each settled invoice; the count of three also shows that the lines of the two
    // open ones were left alone.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM cntServicoFatura WHERE vlPago = 0")).toInt(), 3);
    // Only the waived invoice's debit is cancelled (a debit never sent is deleted).
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM caixaDebito WHERE idDebito = :d"), {{":d", debito}}).toInt(),
        0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM caixaDebito WHERE idDebito = :d"), {{":d", outroDebito}})
                  .toInt(),
              1);
    // The variables stored as listed; the grace moved to the waiver's date; the note written.
    EXPECT_EQ(quantas(QStringLiteral("SELECT COUNT(*) FROM audVariavelDispensa WHERE flAprovada = 1")), 1);
    EXPECT_EQ(exq::db::asDate(db().scalar(QStringLiteral("SELECT dtCarencia FROM cntContrato WHERE idContrato = :c"),
                                          {{":c", contrato}})),
              QDate(2026, 12, 1));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT dsHistoricoCobranca FROM comHistoricoCobranca WHERE idContrato = :c"),
                          {{":c", contrato}})
                  .toString(),
              QStringLiteral("Óbito do titular - "));
    // Done: executed again, it is stopped by its paid invoices.
    exq::test::resetDialogs();
    tela->btnEfetuarDispensaClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(dispensa::kMsgFaturaPaga)});
}

TEST_P(ExecucaoDispensa, AFailedStepLeavesNothingAndTheAdhesionDateCanBeThePaymentDate)
{
    regras(db(), motivo, QStringLiteral("flDtBaixaDtAdesao = 1"));
    const int id = aberta({f1, f2, f3}, motivo);
    db().exec(QStringLiteral("UPDATE audDispensa SET dtAdesao = :d WHERE idDispensa = :id"),
              {{":d", QDate(2020, 3, 1)}, {":id", id}});
    const int debito = caixa(f1);
    abreDispensa(id);
    // Paid meanwhile by somebody else: the settle refuses it and the whole execution is undone.
    exq::test::resetDialogs();
    // The payment comes in after the screen has read the waiver, as from another station.
    db().exec(QStringLiteral("UPDATE cntFatura SET dtPago = :d, vlPago = 5000 WHERE idFatura = :f"),
              {{":d", QDateTime(QDate(2026, 12, 13), QTime(9, 0))}, {":f", f3}});
    // With 0 to leave open, the three invoices are to be settled, and the paid one cannot be
    // passed over as one of the latest.
    tela->Decisao().QtdParcelasAbertas = 0;
    try {
        // Efetua is called past the button, whose own check stops at a paid invoice before
        // anything is written. Here the failure has to come in the middle, while the invoices are
        // being settled.
        tela->Decisao().Efetua(tela->ADecidir());
        ADD_FAILURE() << "executed";
    } catch (const dispensa::ErroDaDecisao& e) {
        EXPECT_TRUE(e.texto().startsWith(QString::fromUtf8(dispensa::kMsgErroNasFaturas))) << e.texto().toStdString();
    }
    EXPECT_EQ(campo(QStringLiteral("SELECT idStatusDispensa FROM audDispensa WHERE idDispensa = :id"), id).toInt(), 1);
    // f3 is paid by the other station. f1 and f2 are open: whatever had been settled was taken
    // back, and the debit of f1 is still there for the same reason.
    EXPECT_EQ(pagas(), QList<int>{f3});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM caixaDebito")).toInt(), 1);
    EXPECT_EQ(quantas(QStringLiteral("SELECT COUNT(*) FROM audVariavelDispensa")), 0);
    Q_UNUSED(debito);
    // Back to unpaid: the adhesion date is the payment date.
    exq::test::ReabreFaturas(db(), QStringLiteral("F.idFatura = :f"), {{":f", f3}});
    dialogs().answers.enqueue(mrYes);
    tela->btnEfetuarDispensaClick();
    EXPECT_EQ(pagas(), (QList<int>{f1, f2, f3}));
    EXPECT_EQ(
        exq::db::asDate(db().scalar(QStringLiteral("SELECT dtPago FROM cntFatura WHERE idFatura = :f"), {{":f", f1}})),
        QDate(2020, 3, 1));
}

TEST_P(ExecucaoDispensa, ANewWaiverIsDecidedAtOnceByItsVariables)
{
    // Starts each round from nothing: outcomes and links are deleted before the waivers they name,
    // and invoices settled by the round before are opened again. The waiver is then saved through
    // the screen with one variable, whose command and manual flag decide the outcome.
    const auto novaCom = [&](const QString& comando, bool manual) {
        db().exec(QStringLiteral("DELETE FROM audVariavelDispensa"));
        db().exec(QStringLiteral("DELETE FROM audVariavelMotivo"));
        doMotivo(db(), variavel(db(), QStringLiteral("V"), comando, manual), motivo, QStringLiteral("="),
                 QStringLiteral("1"));
        db().exec(QStringLiteral("DELETE FROM audFaturaDispensa"));
        db().exec(QStringLiteral("DELETE FROM audDispensa"));
        exq::test::ReabreFaturas(db());
        abre();
        novaDispensa(QStringLiteral("1001"));
        tela->Dados->EdtDsObservacaoAuditoria->setText(QStringLiteral("nota"));
        todasAsFaturas();
        marca({f1, f2});
        exq::test::resetDialogs();
        dialogs().answers.enqueue(mrYes);
        tela->tbtGravaClick();
        // The table was emptied before, so the highest key is that of the waiver just saved; had
        // nothing been saved, the null would turn into 0.
        return db().scalar(QStringLiteral("SELECT MAX(idDispensa) FROM audDispensa")).toInt();
    };
    // All pass: done.
    int id = novaCom(QStringLiteral("SELECT 1 AS resultado"), false);
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Dispensa efetuada com sucesso!")});
    EXPECT_EQ(campo(QStringLiteral("SELECT idStatusDispensa FROM audDispensa WHERE idDispensa = :id"), id).toInt(), 2);
    // The auditor's note typed at the request is kept behind an automatic prefix, which tells a
    // decision of the variables from one of a person.
    EXPECT_EQ(
        campo(QStringLiteral("SELECT dsObservacaoAuditoria FROM audDispensa WHERE idDispensa = :id"), id).toString(),
        QStringLiteral("Aprovação automática - nota"));
    EXPECT_EQ(pagas(), (QList<int>{f1, f2}));
    // One fails: denied, its key in the note; nothing settled.
    id = novaCom(QStringLiteral("SELECT 2 AS resultado"), false);
    // novaCom leaves a single link, so the query without a condition gives its key, the one the
    // note has to name.
    const int chave = db().scalar(QStringLiteral("SELECT idVariavelMotivo FROM audVariavelMotivo")).toInt();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Dispensa negada!")});
    EXPECT_EQ(campo(QStringLiteral("SELECT idStatusDispensa FROM audDispensa WHERE idDispensa = :id"), id).toInt(), 3);
    EXPECT_EQ(
        campo(QStringLiteral("SELECT dsObservacaoAuditoria FROM audDispensa WHERE idDispensa = :id"), id).toString(),
        QStringLiteral("Reprovação automática - nota (IDs: %1)").arg(chave));
    EXPECT_EQ(pagas(), QList<int>());
    EXPECT_EQ(quantas(QStringLiteral("SELECT COUNT(*) FROM audVariavelDispensa")), 0);
    // Pending: open.
    id = novaCom(QStringLiteral("SELECT 1 AS resultado"), true);
    EXPECT_EQ(dialogs().messages(), QStringList());
    EXPECT_EQ(campo(QStringLiteral("SELECT idStatusDispensa FROM audDispensa WHERE idDispensa = :id"), id).toInt(), 1);
    // An evaluation error: open, with the error shown.
    id = novaCom(QStringLiteral("DELETE FROM cntFatura"), false);
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QString::fromUtf8(dispensa::kMsgErroAoAnalisar)));
    EXPECT_EQ(campo(QStringLiteral("SELECT idStatusDispensa FROM audDispensa WHERE idDispensa = :id"), id).toInt(), 1);
    // And the audit cannot execute it while the list is incomplete.
    tela->dbg->setCurrentIndex(tela->QRY->index(0, 0));
    tela->dbgDblClick();
    exq::test::resetDialogs();
    // The variable still carries the refused command, so its evaluation stops again, and the
    // execution with it.
    tela->btnEfetuarDispensaClick();
    ASSERT_GE(dialogs().messages().size(), 1);
    EXPECT_EQ(campo(QStringLiteral("SELECT idStatusDispensa FROM audDispensa WHERE idDispensa = :id"), id).toInt(), 1);
    // Answered No: nothing is written.
    db().exec(QStringLiteral("DELETE FROM audFaturaDispensa"));
    db().exec(QStringLiteral("DELETE FROM audDispensa"));
    abre();
    novaDispensa(QStringLiteral("1001"));
    todasAsFaturas();
    marca({f1});
    tela->tbtGravaClick();
    EXPECT_EQ(quantas(), 0);
    EXPECT_TRUE(tela->FaturasGravadas);
    EXPECT_FALSE(tela->DispensaGravada);
}

// The waived lines are written back at their value to the cent, where a trip through floating
// point strays: a sum such as 0,10 + 0,20, a million and more, amounts ending in 5 cents, and one
// with more digits than a double holds.
TEST_P(ExecucaoDispensa, TheWaivedLinesKeepTheirValuesToTheCent)
{
    // In cents: 30 is 0,30, 123456789 is 1.234.567,89 and 105 ends in five cents.
    // 12345678901234565 is odd and above 2 to the power of 53, so a double cannot hold it and
    // would give a neighbour.
    const QList<std::pair<int, qint64>> linhas = {{f1, 30}, {f2, 123456789}, {f3, 105}, {f4, 12345678901234565}};
    for (const auto& [fatura, centavos] : linhas)
        db().exec(QStringLiteral("UPDATE cntServicoFatura SET vlServico = :v WHERE idFatura = :f"),
                  {{":v", centavos}, {":f", fatura}});
    efetua(aberta({f1, f2, f3, f4}, motivo));
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Dispensa efetuada com sucesso!")});
    EXPECT_EQ(pagas(), (QList<int>{f1, f2, f3, f4}));
    for (const auto& [fatura, centavos] : linhas) {
        SCOPED_TRACE(centavos);
        exq::db::Query q(db(),
                         QStringLiteral("SELECT SF.vlServico, SF.vlPago, F.vlPago AS vlPagoFatura FROM cntServicoFatura"
                                        " SF JOIN cntFatura F ON F.idFatura = SF.idFatura WHERE SF.idFatura = :f"),
                         {{":f", fatura}});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.money(QStringLiteral("vlServico")).cents(), centavos);
        EXPECT_EQ(q.money(QStringLiteral("vlPago")), exq::Money());
        // Checked apart from the zero, so that a column left null cannot pass for a paid value of
        // 0.
        EXPECT_FALSE(q.isNull(QStringLiteral("vlPago")));
        EXPECT_EQ(q.money(QStringLiteral("vlPagoFatura")), exq::Money());
    }
}

TEST_P(ExecucaoDispensa, TheRegenerationFollowsTheCommitAndItsFailureLeavesTheWaiverDone)
{
    regras(db(), motivo, QStringLiteral("flAtualizarFaturas = 1"));
    // Every open plan invoice waived: nothing to regenerate, nothing shown.
    int id = aberta({f1, f2, f3, f4, f5}, motivo);
    abreDispensa(id);
    dialogs().answers.enqueue(mrYes);
    tela->btnEfetuarDispensaClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Dispensa efetuada com sucesso!")});
    // Open plan invoices left, but no administrative service: the generation fails, the waiver
    // stays done.
    exq::test::DispensaRows r(db());
    const int g1 = r.fatura(outro, QStringLiteral("11/2026"), QDate(2026, 11, 10));
    r.fatura(outro, QStringLiteral("12/2026"), QDate(2026, 12, 10));
    id = aberta({g1}, motivo, outro);
    abreDispensa(id);
    exq::test::resetDialogs();
    dialogs().answers.enqueue(mrYes);
    tela->btnEfetuarDispensaClick();
    EXPECT_EQ(dialogs().messages(),
              (QStringList{QStringLiteral("Dispensa efetuada com sucesso!"),
                           QStringLiteral("Não foi possível atualizar as faturas do contrato.")}));
    EXPECT_EQ(campo(QStringLiteral("SELECT idStatusDispensa FROM audDispensa WHERE idDispensa = :id"), id).toInt(), 2);
    // The settlement is in the table although the regeneration failed, because the regeneration
    // runs after the commit.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM cntFatura WHERE idContrato = :c AND dtPago IS NOT NULL"),
                          {{":c", outro}})
                  .toInt(),
              1);
}

TEST_P(ExecucaoDispensa, TheRegenerationRewritesTheOpenPlanInvoicesAtTheServicesValue)
{
    regras(db(), motivo, QStringLiteral("flAtualizarFaturas = 1, qtdParcelasAbertas = 2"));
    db().exec(QStringLiteral("UPDATE cntContrato SET ddVencimento = 10, flGeraBoleto = 1 WHERE idContrato = :c"),
              {{":c", contrato}});
    db().exec(QStringLiteral("INSERT INTO cntServicoContrato (idContrato, idServico) VALUES (:c, :s)"),
              {{":c", contrato}, {":s", servico}});
    // The service goes up from 5000 to 6200 after the lines were made, so the amounts tell which
    // invoices were written again.
    db().exec(QStringLiteral("UPDATE cntServico SET vlServico = 6200 WHERE idServico = :s"), {{":s", servico}});
    efetua(aberta({f1, f2, f3, f4, f5}, motivo));
    EXPECT_EQ(dialogs().messages(),
              (QStringList{
                  QStringLiteral("Dispensa efetuada com sucesso!"), QStringLiteral("Faturas atualizadas com sucesso!"),
                  QStringLiteral("Caso os valores tenham sido atualizados, lembre-se de atualizar os Boletos!")}));
    // The three waived keep their value; the two left open take the service's new one, on
    // their own due dates, and no month is added.
    QStringList faturas;
    // Both the invoice's own value and the sum of its lines are read, since the regeneration has
    // to change the two together. The order by due date fixes the expected rows.
    exq::db::Query q(
        db(),
        QStringLiteral("SELECT F.idFatura, F.cdReferencia, F.dtVencimento, F.vlFatura, F.dtPago,"
                       " (SELECT SUM(SF.vlServico) FROM cntServicoFatura SF WHERE SF.idFatura = F.idFatura)"
                       " AS vlLinhas FROM cntFatura F WHERE F.idContrato = :c ORDER BY F.dtVencimento"),
        {{":c", contrato}});
    while (q.next())
        faturas << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(q.text(QStringLiteral("cdReferencia")).trimmed(),
                            q.date(QStringLiteral("dtVencimento")).toString(Qt::ISODate),
                            QString::number(q.money(QStringLiteral("vlFatura")).cents()),
                            QString::number(q.money(QStringLiteral("vlLinhas")).cents()),
                            q.isNull(QStringLiteral("dtPago")) ? QStringLiteral("aberta") : QStringLiteral("paga"));
    EXPECT_EQ(faturas, (QStringList{"10/2026 2026-10-10 5000 5000 paga", "11/2026 2026-11-10 5000 5000 paga",
                                    "12/2026 2026-12-10 5000 5000 paga", "01/2027 2027-01-10 6200 6200 aberta",
                                    "02/2027 2027-02-10 6200 6200 aberta"}));
    // Without boletos on the contract, no reminder of them.
    db().exec(QStringLiteral("UPDATE cntContrato SET flGeraBoleto = 0 WHERE idContrato = :c"), {{":c", contrato}});
    exq::test::ReabreFaturas(db(), QStringLiteral("F.idFatura = :f"), {{":f", f3}});
    // With 0 to leave open, the one invoice of the new waiver is settled; the two of 2027 are
    // still open, so there is something to update again.
    regras(db(), motivo, QStringLiteral("qtdParcelasAbertas = 0"));
    efetua(aberta({f3}, motivo));
    EXPECT_EQ(dialogs().messages(), (QStringList{QStringLiteral("Dispensa efetuada com sucesso!"),
                                                 QStringLiteral("Faturas atualizadas com sucesso!")}));
}

TEST_P(ExecucaoDispensa, EachWaivedInvoicesLatestBoletoAndDebitAreCancelledAtTheirBank)
{
    // One waived invoice per boleto bank, its registration sent: a cancellation "02" is queued
    // at that bank; a debit sent at the debit banks in turn: a cancellation "1" is queued.
    exq::test::DispensaRows r(db());
    // One entry per waived invoice: the boleto bank with the boleto's key and the debit bank with
    // the debit's key, to look both up after the execution.
    struct Cobranca {
        int idBanco;
        int boleto;
        const exq::debito::BancoDebito* bancoDebito;
        int debito;
    };
    QList<Cobranca> cobrancas;
    QList<int> faturas;
    // Held by reference: cobrancas keeps pointers into it, which have to stay good until the
    // checks.
    const auto& bancosDebito = exq::debito::bancosDeDebito();
    for (const TabelaDeBoleto& b : kTabelasDeBoleto) {
        // One month later for each bank from January 2025, thirteen in all, so they fall due
        // before the fixture's invoices and none of them can be the one left open.
        const QDate vencimento = QDate(2025, 1, 10).addMonths(static_cast<int>(faturas.size()));
        const int f = r.fatura(contrato, vencimento.toString(QStringLiteral("MM/yyyy")), vencimento);
        // The remainder goes round the debit banks as often as needed, since they need not be as
        // many as the boleto banks.
        const exq::debito::BancoDebito& d = bancosDebito[static_cast<size_t>(faturas.size()) % bancosDebito.size()];
        cobrancas.append({b.idBanco, boletoEm(b.idBanco, f, true), &d, debitoEm(d, f, true)});
        faturas << f;
    }
    // An older boleto of the first invoice at another bank stays as it is; the latest, never
    // sent, is deleted, and so is a Caixa debit with nothing sent.
    const int antigo = boletoEm(2, f1, false, QDateTime(QDate(2026, 9, 1), QTime(9, 0)));
    // The default issue date, 1 November, is later than the 1 September of the other boleto, which
    // makes this the latest one of f1 and the one to be cancelled.
    const int naoEnviado = boletoEm(5, f1, false);
    const exq::debito::BancoDebito& caixaEconomica = *exq::debito::bancoDeDebito(1);
    const int semMovimento = debitoEm(caixaEconomica, f1, false);
    // The invoice left open keeps its boleto and debit.
    const int aberto = boletoEm(3, f5, true);
    const int debitoAberto = debitoEm(*exq::debito::bancoDeDebito(3), f5, true);
    // One invoice stays open, and f5 with its due date in February 2027 is the latest.
    regras(db(), motivo, QStringLiteral("qtdParcelasAbertas = 1"));
    const int id = aberta(faturas + QList<int>{f1, f5}, motivo);

    efetua(id);
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Dispensa efetuada com sucesso!")});
    for (const Cobranca& c : cobrancas) {
        SCOPED_TRACE(c.idBanco);
        // The movement already sent is not altered: the cancellation is a further one without a
        // file, waiting to be sent.
        EXPECT_EQ(doBoleto(c.idBanco, c.boleto), (QStringList{"01/5", "02/-"}));
        EXPECT_EQ(doDebito(*c.bancoDebito, c.debito), (QStringList{"0/7", "1/-"}));
    }
    EXPECT_EQ(doBoleto(2, antigo), QStringList{"01/-"});
    EXPECT_EQ(doBoleto(5, naoEnviado), QStringList{"excluído"});
    EXPECT_EQ(doDebito(caixaEconomica, semMovimento), QStringList{"excluído"});
    EXPECT_EQ(doBoleto(3, aberto), QStringList{"01/5"});
    EXPECT_EQ(doDebito(*exq::debito::bancoDeDebito(3), debitoAberto), QStringList{"0/7"});
    // pagas is in key order, and f1 of the fixture was made before the thirteen.
    EXPECT_EQ(pagas(), QList<int>{f1} + faturas);
}

// Makes one step after another fail and compares the whole state before and after. The execution
// has to stand or fall as one, so a failure in a late step must take back the early ones too.
TEST_P(ExecucaoDispensa, AFailureAtAnyStepOfTheExecutionLeavesNothingWritten)
{
    regras(db(), motivo, QStringLiteral("flAlteraCarencia = 1"));
    exq::test::SettingsOverrides ajustes;
    ajustes.set(dispensa::kMotivoExcetoCargo, QString::number(motivo));
    doMotivo(db(), variavel(db(), QStringLiteral("V"), QStringLiteral("SELECT 1 AS resultado")), motivo,
             QStringLiteral("="), QStringLiteral("1"));
    const int id = aberta({f1, f2}, motivo);
    // Each kind of cancellation: a cancellation queued and a boleto deleted, a debit's
    // cancellation queued and a debit deleted.
    const int enviado = boletoEm(2, f1, true), naoEnviado = boletoEm(5, f2, false);
    const exq::debito::BancoDebito &itau = *exq::debito::bancoDeDebito(3),
                                   &caixaEconomica = *exq::debito::bancoDeDebito(1);
    const int debitoEnviado = debitoEm(itau, f1, true), semMovimento = debitoEm(caixaEconomica, f2, false);
    // A picture of what the execution writes: status, conclusion date and auditor, one entry for
    // each paid invoice, three counts, the grace date, then the movements of the four charges. The
    // number of entries grows with the paid invoices, which the positions used at the end allow
    // for.
    const auto estado = [&] {
        QStringList e;
        exq::db::Query q(db(),
                         QStringLiteral("SELECT idStatusDispensa, dtConcluida, idUsuarioAprovouNegou FROM audDispensa"
                                        " WHERE idDispensa = :id"),
                         {{":id", id}});
        EXPECT_TRUE(q.next());
        e << q.text(QStringLiteral("idStatusDispensa")) << q.text(QStringLiteral("dtConcluida"))
          << q.text(QStringLiteral("idUsuarioAprovouNegou"));
        for (const int f : pagas())
            e << QStringLiteral("paga %1").arg(f);
        e << db().scalar(QStringLiteral("SELECT COUNT(*) FROM cntServicoFatura WHERE vlPago IS NOT NULL")).toString()
          << db().scalar(QStringLiteral("SELECT COUNT(*) FROM audVariavelDispensa")).toString()
          << db().scalar(QStringLiteral("SELECT COUNT(*) FROM comHistoricoCobranca")).toString()
          << db().scalar(QStringLiteral("SELECT dtCarencia FROM cntContrato WHERE idContrato = :c"), {{":c", contrato}})
                 .toString();
        e << doBoleto(2, enviado) << doBoleto(5, naoEnviado) << doDebito(itau, debitoEnviado)
          << doDebito(caixaEconomica, semMovimento);
        return e;
    };
    const QStringList antes = estado();
    struct Caso {
        const char* tabela;
        const char* evento;
        bool ignora; // the row skipped: the procedure answers Retorno -1
        const char* mensagem;
    };
    // The four rows on charges go with the four made above: a cancellation to be queued fails at
    // the insert of its movement, an unsent charge at its delete. A row skipped with Retorno -1
    // has to give the same message as an error on that table.
    const Caso casos[] = {
        {"audDispensa", "UPDATE", false, dispensa::kMsgErroAoEfetuar},
        {"audVariavelDispensa", "INSERT", false, dispensa::kMsgErroNasVariaveis},
        {"cntFatura", "UPDATE", false, dispensa::kMsgErroNasFaturas},
        {"cntFatura", "UPDATE", true, dispensa::kMsgErroNasFaturas},
        {"cntServicoFatura", "UPDATE", false, dispensa::kMsgErroNasFaturas},
        {"cntServicoFatura", "UPDATE", true, dispensa::kMsgErroNasFaturas},
        {"braBoletoArquivoRemessa", "INSERT", false, dispensa::kMsgErroNasFaturas},
        {"sanBoleto", "DELETE", false, dispensa::kMsgErroNasFaturas},
        {"itauDebitoArquivoRemessa", "INSERT", false, dispensa::kMsgErroNasFaturas},
        {"caixaDebito", "DELETE", false, dispensa::kMsgErroNasFaturas},
        {"cntContrato", "UPDATE", false, "ERRO ao alterar a carência do contrato!"},
        {"cntContrato", "UPDATE", true, "ERRO ao alterar a carência do contrato!"},
        {"comHistoricoCobranca", "INSERT", false, "ERRO ao gravar o histórico de cobrança do contrato!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tabela) + " " + c.evento + (c.ignora ? " ignorado" : " com erro"));
        {
            // The trigger has to be gone before the next round makes one of the same name and
            // before the last run without a failure, hence the block around these two lines.
            FalhaEm falha(db(), QString::fromLatin1(c.tabela), QString::fromLatin1(c.evento), c.ignora);
            efetua(id);
        }
        ASSERT_EQ(dialogs().messages().size(), 1) << dialogs().messages().join(u'|').toStdString();
        EXPECT_TRUE(dialogs().lastMessage().startsWith(QString::fromUtf8(c.mensagem)))
            << dialogs().lastMessage().toStdString();
        EXPECT_EQ(estado(), antes);
    }
    // Without a failure every step is written.
    efetua(id);
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Dispensa efetuada com sucesso!")});
    const QStringList depois = estado();
    // Three fields, two paid invoices, three counts, the grace date and six charge entries: 3 + 2
    // + 3 + 1 + 6 = 15. The size is asserted because at() below needs it.
    ASSERT_EQ(depois.size(), 15) << depois.join(u'|').toStdString();
    // Positions 1 and 8, the conclusion date and the grace date, are put in from the result itself
    // and checked apart below.
    EXPECT_EQ(depois, (QStringList{"2", depois.at(1), QString::number(admin), QStringLiteral("paga %1").arg(f1),
                                   QStringLiteral("paga %1").arg(f2), "2", "1", "1", depois.at(8), "01/5", "02/-",
                                   "excluído", "0/7", "1/-", "excluído"}));
    EXPECT_FALSE(depois.at(1).isEmpty());
    // The grace date is at 8 afterwards and was at 6 before, because the two paid invoices have
    // come in ahead of it.
    EXPECT_NE(depois.at(8), antes.at(6));
}

TEST_P(ExecucaoDispensa, TwoAuditorsExecutingTheSameWaiverAtOnceDoItOnce)
{
    if (engine() != exq::db::Engine::Postgres)
        GTEST_SKIP() << "two connections at once are a PostgreSQL server's affair";
    exq::test::SettingsOverrides ajustes;
    ajustes.set(dispensa::kMotivoExcetoCargo, QString::number(motivo));
    regras(db(), motivo, QStringLiteral("flAlteraCarencia = 1"));
    struct Caso {
        const char* nome;
        int qtdParcelasAbertas;
        bool comVariavel;
    };
    // Invoices settled and a variable stored; and nothing settled, no variable: the note alone.
    const Caso casos[] = {{"faturas baixadas", 0, true}, {"nada baixado", 5, false}};
    // 0 left open settles the three invoices, 5 left open settles none. In the second case there
    // is no paid invoice and no stored outcome to stop the second auditor, so the status of the
    // waiver has to do it alone.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db().exec(QStringLiteral("DELETE FROM audVariavelDispensa"));
        db().exec(QStringLiteral("DELETE FROM audVariavelMotivo"));
        db().exec(QStringLiteral("DELETE FROM comHistoricoCobranca"));
        exq::test::ReabreFaturas(db());
        if (c.comVariavel)
            doMotivo(db(), variavel(db(), QStringLiteral("V"), QStringLiteral("SELECT 1 AS resultado")), motivo,
                     QStringLiteral("="), QStringLiteral("1"));
        regras(db(), motivo, QStringLiteral("qtdParcelasAbertas = :q"), {{":q", c.qtdParcelasAbertas}});
        const int id = aberta({f1, f2, f3}, motivo);
        std::atomic<int> feitas = 0;
        QStringList recusas;
        std::mutex mutex;
        std::atomic<int> prontas = 0;
        const QStringList falhas =
            exq::test::EmDuasEstacoes(testDatabase().settings(), [&](exq::db::Connection& conn, int) {
                // Each station has its own connection and its own decision object, as two auditors
                // at two machines would; what they have in common is the database.
                dispensa::DecisaoDaDispensa decisao(conn, *Local->Implantacao);
                decisao.EscolheMotivo(motivo, admin, false);
                // The evaluation comes before the race, so both have a complete list and reach
                // Efetua in the same state.
                EXPECT_TRUE(decisao.AvaliaVariaveis({id, contrato, motivo, admin, false, 0}).isEmpty());
                dispensa::DispensaADecidir d;
                d.idDispensa = id;
                d.dtDispensa = QDate(2026, 12, 1);
                d.idContrato = contrato;
                d.idMotivo = motivo;
                d.idUsuarioSolicitante = admin;
                d.idUsuario = admin;
                d.idFilialUsuario = filial;
                d.nmLogin = QStringLiteral("auditor");
                // Both ready before either starts.
                ++prontas;
                // Waits until the other has counted itself in too, so that both call Efetua at
                // about the same time. yield lets the other thread run meanwhile.
                while (prontas < 2)
                    std::this_thread::yield();
                try {
                    decisao.Efetua(d);
                    ++feitas;
                } catch (const dispensa::ErroDaDecisao& e) {
                    // Two threads may add to the same list, which QStringList does not allow by
                    // itself; feitas is atomic and needs no lock.
                    std::lock_guard lock(mutex);
                    recusas << e.texto();
                }
            });
        EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
        // One goes through and the other is refused for the stored status. falhas is empty, so
        // neither ended in some other error, such as a deadlock.
        EXPECT_EQ(feitas, 1);
        ASSERT_EQ(recusas.size(), 1);
        EXPECT_EQ(recusas.front(), QString::fromUtf8(dispensa::kMsgDispensaJaRealizada));
        EXPECT_EQ(campo(QStringLiteral("SELECT idStatusDispensa FROM audDispensa WHERE idDispensa = :id"), id).toInt(),
                  2);
        EXPECT_EQ(pagas(), (c.qtdParcelasAbertas ? QList<int>() : QList<int>{f1, f2, f3}));
        EXPECT_EQ(quantas(QStringLiteral("SELECT COUNT(*) FROM audVariavelDispensa")), c.comVariavel ? 1 : 0);
        EXPECT_EQ(quantas(QStringLiteral("SELECT COUNT(*) FROM comHistoricoCobranca")), 1);
    }
}

TEST_P(ExecucaoDispensa, ADoneWaiverIsNeitherExecutedAgainNorDenied)
{
    // Nothing settled (all invoices left open), so no paid invoice stops a second execution:
    // the stored status does, and a screen that still shows it open cannot deny it.
    exq::test::SettingsOverrides ajustes;
    ajustes.set(dispensa::kMotivoExcetoCargo, QString::number(motivo));
    regras(db(), motivo, QStringLiteral("qtdParcelasAbertas = 5"));
    const int id = aberta({f1, f2}, motivo);
    abreDispensa(id);
    // efetua opens another screen, and the assignment in abre would destroy this one. Released
    // from tela and held by guarda, it stays alive with the waiver still shown as open.
    TfrmCadDispensa& primeira = *tela.release();
    std::unique_ptr<TfrmCadDispensa> guarda(&primeira);
    efetua(id);
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Dispensa efetuada com sucesso!")});
    exq::test::resetDialogs();
    dialogs().answers.enqueue(mrYes);
    // tela is the second screen by now. It runs the execution again and is refused; the first
    // screen then tries the denial.
    tela->btnEfetuarDispensaClick();
    primeira.btnNegarDispensaClick();
    EXPECT_EQ(dialogs().messages(), (QStringList{QString::fromUtf8(dispensa::kMsgDispensaJaRealizada),
                                                 QStringLiteral("Não é possível negar a Dispensa porque esta já foi "
                                                                "REALIZADA.")}));
    EXPECT_EQ(campo(QStringLiteral("SELECT idStatusDispensa FROM audDispensa WHERE idDispensa = :id"), id).toInt(), 2);
    EXPECT_EQ(quantas(QStringLiteral("SELECT COUNT(*) FROM comHistoricoCobranca")), 1);
}

TEST_P(ExecucaoDispensa, TheQueriesThatChooseWaiveAndRegenerateAreCopiedForDiagnosis)
{
    QTemporaryDir pasta;
    // The queries are copied to the folder named in this setting. A temporary one keeps the copies
    // apart and is removed at the end of the test.
    Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), pasta.path());
    // Takes the setting out again, also when an assertion ends the test early. Declared after the
    // folder, it is destroyed before it, so the setting does not point to a folder that is gone.
    struct SemPasta {
        ~SemPasta() { Local->Ini->EraseSection(QStringLiteral("ZPK")); }
    } semPasta;
    // An advance reason: the band of the three overdue invoices waives two and leaves one.
    regras(db(), motivo, QStringLiteral("flAdiantamento = 1, flAtualizarFaturas = 1"));
    faixa(db(), motivo, 0, 10, 1, 2);
    doMotivo(db(), variavel(db(), QStringLiteral("V"), QStringLiteral("SELECT 1 AS resultado")), motivo,
             QStringLiteral("="), QStringLiteral("1"));
    abre();
    novaDispensa(QStringLiteral("1001"));
    tela->pgcDados->setCurrentWidget(tela->Faturas->Pagina());
    tela->pgcDados->setCurrentWidget(tela->Dados->Pagina());
    exq::test::resetDialogs();
    dialogs().answers.enqueue(mrYes);
    tela->tbtGravaClick();
    EXPECT_EQ(dialogs().messages().value(0), QStringLiteral("Dispensa efetuada com sucesso!"));
    EXPECT_EQ(pagas(), (QList<int>{f1, f2}));
    const int id = db().scalar(QStringLiteral("SELECT MAX(idDispensa) FROM audDispensa")).toInt();
    // A copy is named after the system, with the query's name behind an underscore. A file that is
    // missing gives an empty text, and the checks below then fail with its name in the trace.
    const auto copia = [&](const QString& nome) {
        QFile f(pasta.filePath(Local->Sistema + QStringLiteral("_") + nome));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    // For each copy, a piece of its query and one of its parameters, written as a comment line
    // with the value, as in "-- :qtd = 3". Here 3 is the number of overdue invoices the band was
    // chosen by.
    const struct {
        const char* arquivo;
        const char* consulta;
        QString valor;
    } casos[] = {
        {"Dispensa_MontaFaturaVencidasA.SQL", "FROM audMotivoReceberDispensar", QStringLiteral("-- :qtd = 3")},
        {"Dispensa_MontaFaturaVencidasB.SQL", "FROM cntFatura F", QStringLiteral("-- :contrato = %1").arg(contrato)},
        {"Dispensa_MontaVariaveis.SQL", "JOIN audVariavel V", QStringLiteral("-- :")},
        {"Dispensa_DispensaFaturas.SQL", "FROM audFaturaDispensa FD", QStringLiteral("-- :dispensa = %1").arg(id)},
        {"Dispensa_AtualizaFaturaAbertaA.SQL", "MIN(F.dtVencimento)",
         QStringLiteral("-- :contrato = %1").arg(contrato)},
        {"Dispensa_AtualizaFaturaAbertaB.SQL", "FROM cntServico S", QStringLiteral("-- :c3 = %1").arg(contrato)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.arquivo);
        const QString texto = copia(QString::fromLatin1(c.arquivo));
        EXPECT_TRUE(texto.contains(QString::fromLatin1(c.consulta))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(c.valor)) << texto.toStdString();
    }
}

TEST_P(ExecucaoDispensa, TheAuditsButtonsNeedTheirRightAndADenialWritesOnlyItsStatus)
{
    const int id = aberta({f1}, motivo);
    abreDispensa(id);
    const QString observacao =
        campo(QStringLiteral("SELECT dsObservacao FROM audDispensa WHERE idDispensa = :id"), id).toString();
    exq::test::resetDialogs();
    // No answer is queued: the denial goes through without a question, unlike the execution.
    tela->btnNegarDispensaClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Dispensa negada!")});
    EXPECT_EQ(campo(QStringLiteral("SELECT idStatusDispensa FROM audDispensa WHERE idDispensa = :id"), id).toInt(), 3);
    EXPECT_EQ(campo(QStringLiteral("SELECT idUsuarioAprovouNegou FROM audDispensa WHERE idDispensa = :id"), id).toInt(),
              admin);
    EXPECT_FALSE(campo(QStringLiteral("SELECT dtConcluida FROM audDispensa WHERE idDispensa = :id"), id).isNull());
    EXPECT_EQ(campo(QStringLiteral("SELECT dsObservacao FROM audDispensa WHERE idDispensa = :id"), id).toString(),
              observacao);
    EXPECT_EQ(pagas(), QList<int>());
    // Denied, it can still be executed; without the right, in any mode, neither.
    exq::test::NegaOperacoes(db(), {AbaDadosDispensa::kDireitoEfetuarDispensa});
    abreDispensa(id);
    exq::test::resetDialogs();
    // The two buttons are pressed with the waiver on view and again after the change button, which
    // gives the two refusals twice.
    tela->btnEfetuarDispensaClick();
    tela->btnNegarDispensaClick();
    tela->tbtAlteraClick();
    tela->btnEfetuarDispensaClick();
    tela->btnNegarDispensaClick();
    EXPECT_EQ(dialogs().messages(), (QStringList{QStringLiteral("Você não possui permissão para EFETUAR Dispensa!"),
                                                 QStringLiteral("Você não possui permissão para NEGAR Dispensa!"),
                                                 QStringLiteral("Você não possui permissão para EFETUAR Dispensa!"),
                                                 QStringLiteral("Você não possui permissão para NEGAR Dispensa!")}));
    EXPECT_EQ(campo(QStringLiteral("SELECT idStatusDispensa FROM audDispensa WHERE idDispensa = :id"), id).toInt(), 3);
}

class AnexosDispensa : public CadDispensa {
protected:
    void SetUp() override
    {
        CadDispensa::SetUp();
        if (IsSkipped())
            return;
        web = std::make_unique<exq::test::LocalWebServer>();
        ASSERT_TRUE(web->listening());
        pasta = std::make_unique<exq::test::WebFolderStandIn>(web->server());
        exq::test::DispensaRows r(db());
        id = r.dispensa({.contrato = contrato, .status = 1, .motivo = motivo, .usuario = admin});
        abre();
        tela->dbg->setCurrentIndex(tela->QRY->index(0, 0));
        tela->dbgDblClick();
        tela->pgcDados->setCurrentWidget(tela->Anexos->Pagina());
    }
    void TearDown() override
    {
        // Taken down in the reverse order of making: first the screen, whose page talks to the
        // server, then the folder, then the server itself.
        tela.reset();
        pasta.reset();
        web.reset();
        CadDispensa::TearDown();
    }
    QString arquivo(const QString& nome, const QByteArray& bytes)
    {
        // The file is closed as f goes out of scope, so its bytes are on disk before the caller
        // attaches it.
        const QString caminho = local.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return caminho;
    }
    int linhas() { return quantas(QStringLiteral("SELECT COUNT(*) FROM audArquivoDispensa")); }

    std::unique_ptr<exq::test::LocalWebServer> web;
    std::unique_ptr<exq::test::WebFolderStandIn> pasta;
    QTemporaryDir local;
    int id = 0;
};

TEST_P(AnexosDispensa, AFileGoesToTheFolderUnderTheServerTimeAndIsListedWithoutIt)
{
    // 1025 bytes are one more than a kilobyte and come out as "1 KB": the size is given in whole
    // kilobytes and not rounded up.
    const QString primeiro = arquivo(QStringLiteral("Laudo Médico.pdf"), QByteArray(1025, 'x'));
    const QString segundo = arquivo(QStringLiteral("outro.pdf"), "y");
    dialogs().fileLists.enqueue({primeiro, segundo});
    tela->Anexos->btnAnexarClick();
    EXPECT_EQ(dialogs().messages(), QStringList());
    // The name goes through the same clean-up that the stored name is expected to have had, so the
    // test does not repeat the rule.
    const QString limpo = Local->TrocaCaracterEspecial(QStringLiteral("Laudo Médico.pdf"), true);
    // The prefix is the pinned server time, 13 December 2026, 10:30:15 and 123 thousandths,
    // written with two digits for each part and three for the last.
    const QString armazenado = QStringLiteral("261213103015123-") + limpo;
    EXPECT_TRUE(pasta->exists(QStringLiteral("ArquivosAnexados/ArquivosDispensa"), armazenado));
    EXPECT_EQ(linhas(), 1); // only the first file picked
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT nmArquivo FROM audArquivoDispensa")).toString(), armazenado);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT dsTamanho FROM audArquivoDispensa")).toString(),
              QStringLiteral("1 KB"));
    EXPECT_FALSE(tela->FTPEmProcesso);
    // Listed again from the table: the older 12-digit prefix goes too.
    db().exec(QStringLiteral("INSERT INTO audArquivoDispensa (idDispensa, nmArquivo, dsTamanho) "
                             "VALUES (:d, '240101120000-antigo.jpg', '3 KB')"),
              {{":d", id}});
    // Mostra reads the table anew, so the row written by SQL comes in beside the uploaded one.
    tela->Anexos->Mostra();
    QStringList nomes;
    for (int i = 0; i < tela->Anexos->lvAnexos->topLevelItemCount(); ++i)
        nomes << tela->Anexos->lvAnexos->topLevelItem(i)->text(0);
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("antigo.jpg"), limpo}));
}

// The page's controls, built when it was first shown on the open screen, are on screen with it;
// its context menu is not.
TEST_P(AnexosDispensa, APageBuiltWhenFirstShownShowsItsControls)
{
    ASSERT_TRUE(tela->Anexos->Pagina()->isVisible());
    for (QWidget* controle :
         {static_cast<QWidget*>(tela->Anexos->lvAnexos), static_cast<QWidget*>(tela->Anexos->btnAnexar),
          static_cast<QWidget*>(tela->Anexos->btnExcluiAnexo)})
        EXPECT_TRUE(controle->isVisible()) << controle->objectName().toStdString();
    EXPECT_FALSE(tela->Anexos->popAnexos->isVisible());
}

TEST_P(AnexosDispensa, ViewingAndDownloadingUseTheFolderAddressAndStayInsideTheChosenFolder)
{
    // Two stored files: one with blanks, one whose stored name would leave the folder. The server
    // answers their encoded addresses.
    web->server().handle({});
    // Puts a file in both places: the route under the encoded address, where a blank is %20 and a
    // backslash %5C, and the row under the plain name. The screen has to do the encoding itself
    // for the two to meet.
    const auto guarda = [&](const QString& nome, const QByteArray& endereco, const QByteArray& bytes) {
        web->server().route("/ArquivosAnexados/ArquivosDispensa/" + endereco, bytes);
        db().exec(QStringLiteral("INSERT INTO audArquivoDispensa (idDispensa, nmArquivo, dsTamanho) "
                                 "VALUES (:d, :n, '1 KB')"),
                  {{":d", id}, {":n", nome}});
    };
    guarda(QStringLiteral("261213103015123-com espaco.png"), "261213103015123-com%20espaco.png", "png");
    guarda(QStringLiteral("..\\fora.png"), "..%5Cfora.png", "fora");
    tela->Anexos->Mostra();
    QTreeWidget* lista = tela->Anexos->lvAnexos;
    ASSERT_EQ(lista->topLevelItemCount(), 2);
    // Finds a row by its stored name, since the visible column has the prefix taken off.
    const auto item = [&](const QString& nome) {
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            if (lista->topLevelItem(i)->text(AbaAnexosDispensa::kColunaArmazenado) == nome)
                return lista->topLevelItem(i);
        // The cast gives both returns of the lambda the same type, which its deduced return type
        // demands.
        return static_cast<QTreeWidgetItem*>(nullptr);
    };
    lista->setCurrentItem(item(QStringLiteral("261213103015123-com espaco.png")));
    EXPECT_EQ(lista->currentItem()->text(0), QStringLiteral("com espaco.png"));
    tela->Anexos->Visualizar1Click();
    ASSERT_TRUE(tela->Anexos->UltimoVisualizador);
    EXPECT_TRUE(tela->Anexos->UltimoVisualizador->urlArquivo.endsWith(
        QStringLiteral("/ArquivosAnexados/ArquivosDispensa/261213103015123-com%20espaco.png")));
    EXPECT_EQ(tela->Anexos->UltimoVisualizador->windowTitle(), QStringLiteral("Arquivo da Dispensa"));
    delete tela->Anexos->UltimoVisualizador.data();
    // Downloaded under the stored name, time prefix kept.
    QTemporaryDir destino;
    exq::test::resetDialogs();
    dialogs().paths.enqueue(destino.path());
    tela->Anexos->Baixar1Click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Download Concluído!")});
    EXPECT_TRUE(QFile::exists(QDir(destino.path()).filePath(QStringLiteral("261213103015123-com espaco.png"))));
    // The name from the database lands as its base name inside the chosen folder.
    lista->setCurrentItem(item(QStringLiteral("..\\fora.png")));
    exq::test::resetDialogs();
    dialogs().paths.enqueue(destino.path());
    tela->Anexos->Baixar1Click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Download Concluído!")});
    // In the stored name the backslash would lead one folder up, so it is treated as a separator
    // and "fora.png" alone is kept.
    QFile baixado(QDir(destino.path()).filePath(QStringLiteral("fora.png")));
    ASSERT_TRUE(baixado.open(QIODevice::ReadOnly));
    EXPECT_EQ(baixado.readAll(), QByteArray("fora"));
    // Looks one folder above the chosen one, where the name taken as it stands would have put the
    // file.
    EXPECT_FALSE(QFile::exists(QFileInfo(destino.path()).dir().filePath(QStringLiteral("fora.png"))));
    // A file the server does not have: the error, no confirmation.
    web->server().route("/ArquivosAnexados/ArquivosDispensa/261213103015123-com%20espaco.png", QByteArray(), 404);
    lista->setCurrentItem(item(QStringLiteral("261213103015123-com espaco.png")));
    exq::test::resetDialogs();
    dialogs().paths.enqueue(destino.path());
    tela->Anexos->Baixar1Click();
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("Erro: "))) << dialogs().lastMessage().toStdString();
}

TEST_P(AnexosDispensa, AFailedPostOrRowDeleteKeepsBothTheFileAndTheRow)
{
    for (const char* nome : {"a.pdf", "b.pdf"}) {
        dialogs().fileLists.enqueue({arquivo(QString::fromLatin1(nome), "conteudo")});
        tela->Anexos->btnAnexarClick();
    }
    ASSERT_EQ(linhas(), 2);
    QTreeWidget* lista = tela->Anexos->lvAnexos;
    // Reads the list again, selects the row whose visible name is given and returns its stored
    // name, by which the folder knows the file. The listed key is renewed too, which the step
    // after the shifted keys needs.
    const auto seleciona = [&](const QString& listado) {
        tela->Anexos->Mostra();
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            if (lista->topLevelItem(i)->text(0) == listado)
                lista->setCurrentItem(lista->topLevelItem(i));
        return lista->currentItem()->text(AbaAnexosDispensa::kColunaArmazenado);
    };
    const QString pastaDoServidor = QStringLiteral("ArquivosAnexados/ArquivosDispensa");
    // Both sides agree: both go.
    const QString a = seleciona(QStringLiteral("a.pdf"));
    exq::test::resetDialogs();
    tela->Anexos->btnExcluiAnexoClick();
    EXPECT_EQ(dialogs().messages(), QStringList());
    EXPECT_EQ(linhas(), 1);
    EXPECT_FALSE(pasta->exists(pastaDoServidor, a));
    // The row cannot be deleted: the file stays on the server.
    const QString b = seleciona(QStringLiteral("b.pdf"));
    // The list still holds the old key, so the delete finds no row. If the file were removed all
    // the same, the row would point to nothing; the check on the folder rules that out.
    db().exec(QStringLiteral("UPDATE audArquivoDispensa SET idArquivoDispensa = idArquivoDispensa + 1000"));
    exq::test::resetDialogs();
    tela->Anexos->btnExcluiAnexoClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Erro ao Excluir o Arquivo")});
    EXPECT_TRUE(pasta->exists(pastaDoServidor, b));
    EXPECT_EQ(linhas(), 1);
    EXPECT_FALSE(tela->FTPEmProcesso);
    // The server refuses "D": the row stays.
    seleciona(QStringLiteral("b.pdf"));
    web->server().handle({});
    exq::test::LocalHttpServer::Route erro;
    erro.status = 500;
    // One scripted answer of 500. The delete goes to the same address as the upload, so it meets
    // this answer.
    web->server().script("/adm/Upload.aspx", {erro});
    exq::test::resetDialogs();
    tela->Anexos->btnExcluiAnexoClick();
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("ERRO: ")));
    EXPECT_EQ(linhas(), 1);
    EXPECT_EQ(lista->topLevelItemCount(), 1);
    EXPECT_FALSE(tela->FTPEmProcesso);
    // A failed upload leaves no row and no list item.
    web->server().script("/adm/Upload.aspx", {erro});
    exq::test::resetDialogs();
    dialogs().fileLists.enqueue({arquivo(QStringLiteral("c.pdf"), "c")});
    tela->Anexos->btnAnexarClick();
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("ERRO: ")));
    EXPECT_EQ(linhas(), 1);
    EXPECT_EQ(lista->topLevelItemCount(), 1);
    // Nothing selected.
    lista->clearSelection();
    // Clearing the selection does not clear the current item, so both are done; the button is then
    // without a target.
    lista->setCurrentItem(nullptr);
    exq::test::resetDialogs();
    tela->Anexos->btnExcluiAnexoClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Selecione o Anexo que deseja excluir!"));
}

TEST_P(AnexosDispensa, WhileAFileIsInTransitTheScreenRefusesToMove)
{
    // Set by hand: no transfer is running, and the flag alone has to stop the buttons.
    tela->FTPEmProcesso = true;
    const TOperacao antes = tela->Op;
    tela->tbtIncluiClick();
    tela->tbtAlteraClick();
    tela->tbtCancelaClick();
    tela->tbtGravaClick();
    tela->Anexos->btnAnexarClick();
    tela->Anexos->btnExcluiAnexoClick();
    // Six buttons, six refusals with the same text, and the state of the screen is as before.
    EXPECT_EQ(dialogs().messages(),
              QStringList(6, QStringLiteral("O sistema está processando arquivos em anexo. Por favor aguarde.")));
    EXPECT_EQ(tela->Op, antes);
}

// Each class needs a line of its own: tests are tied to the class they name, and a derived fixture
// does not bring those of its base along.
EXQ_INSTANTIATE_DB_TEST(CadDispensa);
EXQ_INSTANTIATE_DB_TEST(AnexosDispensa);
EXQ_INSTANTIATE_DB_TEST(VariaveisDispensa);
EXQ_INSTANTIATE_DB_TEST(ExecucaoDispensa);

} // namespace
