// The after-service work list on both engines, offscreen, from the real first set-up with the
// server's clock pinned: the orders each filter and period list, the images and colour of their
// calls, the pages read as the list scrolls, the popup menu's rights and the printed call.
#include "ceremonial/screens/ufrmAtendimentoPosServico.h"
#include "ceremonial/screens/ufrmSolicitacaoPosServico.h"
#include "core/NumericEdits.h"
#include "core/services/MaskedEdit.h"
#include "platform/db/BackgroundReader.h"
#include "tests/ceremonial/PosServicoFixture.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/registries/AoAbrir.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/EsperaAte.h"
#include "tests/support/Usuarios.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <chrono>
#include <memory>

using exq::test::dialogs;
using Filtro = TfrmSolicitacaoPosServico::Filtro;

namespace {

// Each test fills the database through the inherited helpers, opens the screen into tela, sets its
// controls as a user would and compares the rows it then holds. Every opening or search has to be
// followed by a wait, because the keys arrive through the event loop and the list is not complete
// until Lendo() turns false. abre, atualiza and lista do that wait themselves; a test that calls
// show() or a handler directly waits on its own.
class SolicitacaoPosServico : public exq::test::PosServicoFixture {
protected:
    void TearDown() override
    {
        // The screen goes before the base fixture is torn down. Left to its own destructor, tela
        // would outlive the base TearDown and the screen would be destroyed after what it works
        // on.
        tela.reset();
        PosServicoFixture::TearDown();
    }
    // The pointer returned is borrowed: tela owns the screen. Assigning to tela builds the new
    // screen before the old one is destroyed, so a test that opens it twice calls tela.reset()
    // first.
    TfrmSolicitacaoPosServico* abre()
    {
        tela = std::make_unique<TfrmSolicitacaoPosServico>();
        tela->show();
        espera();
        return tela.get();
    }
    // The list's keys come from a thread of their own: the window's events run until they have.
    void espera()
    {
        exq::test::EsperaAte([this] { return !tela->Lendo(); }, QStringLiteral("the after-service list's keys"),
                             std::chrono::minutes(1));
    }
    // Calls the button's handler directly and returns only when the new keys are in, so the caller
    // can compare the list straight away.
    void atualiza()
    {
        tela->btnAtualizarClick();
        espera();
    }
    // Holds only the rows read so far, not all that the search found: on a list longer than a
    // page, compare it after LerProximaPagina has nothing left. The rows keep the order of the
    // list, so an equality check on the result tests the sorting too.
    QList<int> codigos() const
    {
        QList<int> lista;
        for (int i = 0; i < tela->Linhas(); ++i)
            lista << tela->Valor(i, QStringLiteral("cdOS")).toInt();
        return lista;
    }
    // Searches only the rows already read and gives -1 when the order is not among them.
    int linhaDe(int cdOS) const
    {
        for (int i = 0; i < tela->Linhas(); ++i)
            if (tela->Valor(i, QStringLiteral("cdOS")).toInt() == cdOS)
                return i;
        return -1;
    }
    // The ASSERT leaves only this helper, not the test that called it: the failure is recorded and
    // the test goes on with the selection it had before.
    void seleciona(int cdOS)
    {
        const int linha = linhaDe(cdOS);
        ASSERT_GE(linha, 0) << cdOS;
        tela->LSV->selectRow(linha);
    }
    // The filter's value doubles as its position in the combo box, so the enum and the box's
    // entries must keep the same order. The tests pass 0 for a regional or branch that is not
    // restricted.
    void lista(Filtro filtro, const QDate& inicio, const QDate& fim, int regionalEscolhida = 0, int filialEscolhida = 0)
    {
        tela->cbbFiltrarPor->setCurrentIndex(filtro);
        tela->edtDtInicio->setValor(inicio);
        tela->edtDtFim->setValor(fim);
        tela->cbbRegional->setCurrentIndex(tela->cbbRegional->findData(regionalEscolhida));
        // Setting the index in code is followed by the change handler, and only then is the branch
        // looked up, so that findData searches the branch box as it stands for the regional just
        // chosen.
        tela->cbbRegionalChange();
        tela->cbbFilial->setCurrentIndex(tela->cbbFilial->findData(filialEscolhida));
        atualiza();
    }

    std::unique_ptr<TfrmSolicitacaoPosServico> tela;
};

// Orders of every kind around today; each filter and period lists its own.
TEST_P(SolicitacaoPosServico, EachFilterAndPeriodListsItsOrders)
{
    // A second regional with one branch of its own. Order 10 is the only one registered there, so
    // it alone tells the regional and branch restrictions apart.
    const int sul = insere(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES ('SUL') RETURNING idRegional"));
    const int longe = insere(QStringLiteral("INSERT INTO tbgFilial (nmFilial, idRegional) VALUES ('LONGE', :r) "
                                            "RETURNING idFilial"),
                             {{":r", sul}});
    ordem({.cdOS = 1, .dia = hoje});                                                           // no call
    // Orders 2 and 9 are both concluded, but only 2 has a subject. Both therefore count as
    // attended, and 9 alone has its type pending.
    chamada(ordem({.cdOS = 2, .dia = hoje}), {.status = 1, .finalizada = true, .assunto = 9}); // concluded
    chamada(ordem({.cdOS = 3, .dia = hoje}), {.status = 7});                                   // finished elsewhere
    chamada(ordem({.cdOS = 4, .dia = hoje}), {.status = 2, .emAtendimento = true});            // being attended
    chamada(ordem({.cdOS = 5, .dia = hoje}), {.status = 6});                                   // rejected
    ordem({.cdOS = 6, .dia = hoje.addDays(-1)});                                               // yesterday
    chamada(ordem({.cdOS = 7, .dia = hoje.addDays(-1)}), {.status = 8, .reagendada = hoje});   // moved to today
    chamada(ordem({.cdOS = 8, .dia = hoje}), {.status = 8, .reagendada = hoje.addDays(2)});    // moved away
    chamada(ordem({.cdOS = 9, .dia = hoje}), {.status = 1, .finalizada = true});               // type pending
    ordem({.cdOS = 10, .dia = hoje, .filialCadastro = longe});                                 // another regional
    ordem({.cdOS = 11, .dia = hoje, .solicitante = pessoa(QStringLiteral("EMPRESA LTDA"), false)}); // a company
    ordem({.cdOS = 12, .dia = hoje, .membro = true});
    ordem({.cdOS = 13, .dia = hoje, .foraAtuacao = true});
    ordem({.cdOS = 14, .dia = hoje.addDays(2)}); // after the period

    abre();
    // On opening: today to today, every order of every branch.
    EXPECT_EQ(tela->edtDtInicio->Valor().toDate(), hoje);
    EXPECT_EQ(tela->edtDtFim->Valor().toDate(), hoje);
    EXPECT_EQ(tela->cbbFiltrarPor->currentText(), QStringLiteral("TODAS"));
    // Order 7 is dated yesterday but listed by its new date, and 8 is left out for the same
    // reason. Orders 6 and 14 fall outside the day, while 11, 12 and 13 are dated today and still
    // left out, for their company requester, membro and foraAtuacao.
    EXPECT_EQ(codigos(), (QList<int>{1, 2, 3, 4, 5, 7, 9, 10}));
    EXPECT_EQ(tela->lblQuantidade->text(), QStringLiteral("Quantidade: 8"));

    struct Caso {
        Filtro filtro;
        QDate inicio, fim;
        int regional, filial;
        QList<int> esperados;
    };
    // Widening the period to yesterday adds only order 6, since 7 already counts as today's. Two
    // days ahead lists 8 by its new date and 14 by its own. The not attended are the eight of the
    // opening less the concluded 2 and 9, so an order with no call, such as 1, is among them.
    const Caso casos[] = {
        {Filtro::Todas, hoje.addDays(-1), hoje, 0, 0, {1, 2, 3, 4, 5, 6, 7, 9, 10}},
        {Filtro::Todas, hoje.addDays(2), hoje.addDays(2), 0, 0, {8, 14}},
        {Filtro::NaoAtendidas, hoje, hoje, 0, 0, {1, 3, 4, 5, 7, 10}},
        {Filtro::Atendidas, hoje, hoje, 0, 0, {2, 9}},
        {Filtro::EmAtendimento, hoje, hoje, 0, 0, {4}},
        {Filtro::Rejeitadas, hoje, hoje, 0, 0, {5}},
        {Filtro::TipoReclamacaoPendente, hoje, hoje, 0, 0, {9}},
        {Filtro::Todas, hoje, hoje, regional, 0, {1, 2, 3, 4, 5, 7, 9}},
        {Filtro::Todas, hoje, hoje, sul, longe, {10}},
        {Filtro::Todas, hoje, hoje, 0, longe, {10}},
        // An impossible date drops the period.
        {Filtro::Todas, QDate(), hoje, 0, longe, {10}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(testing::Message() << caso.filtro << " " << caso.inicio.toString().toStdString() << " "
                                        << caso.regional << " " << caso.filial);
        // The cases share one screen, so each begins with the choices of the one before. That does
        // no harm because lista sets all five of them again.
        lista(caso.filtro, caso.inicio, caso.fim, caso.regional, caso.filial);
        EXPECT_EQ(codigos(), caso.esperados);
        EXPECT_EQ(tela->Quantidade(), caso.esperados.size());
    }

    // The filter "OS" ignores the period.
    tela->cbbFiltrarPor->setCurrentIndex(Filtro::PorOS);
    EXPECT_EQ(tela->lblFiltro->text(), QStringLiteral("Nº OS"));
    EXPECT_TRUE(tela->edtOS->isVisible());
    EXPECT_FALSE(tela->edtDtInicio->isVisible());
    // The last case left the branch box on LONGE, and order 6 belongs to another branch. The
    // regional goes back to its first entry and its handler runs before the search by number.
    tela->cbbRegional->setCurrentIndex(0);
    tela->cbbRegionalChange();
    tela->edtOS->setValor(6);
    atualiza();
    EXPECT_EQ(codigos(), QList<int>{6});
    tela->edtOS->setValor(999);
    atualiza();
    EXPECT_TRUE(codigos().isEmpty());
    // The first set-up's branch has no regional: the empty list says so.
    EXPECT_EQ(tela->lblQuantidade->text(),
              QStringLiteral("Quantidade: 0   A filial MATRIZ não tem Regional: as suas OS não aparecem nesta lista "
                             "(informe a Regional no cadastro de filiais)."));
    // The search still asks for order 999, so the list stays empty. Only the branch's regional
    // changes, which shows that the notice comes from the branches as they are at each search and
    // not from the empty list alone.
    db().exec(QStringLiteral("UPDATE tbgFilial SET idRegional = :r WHERE nmFilial = 'MATRIZ'"), {{":r", sul}});
    atualiza();
    EXPECT_EQ(tela->lblQuantidade->text(), QStringLiteral("Quantidade: 0")) << "every branch has its regional";
    // No search is made here: choosing the filter is enough to swap the label and the fields.
    tela->cbbFiltrarPor->setCurrentIndex(Filtro::Todas);
    EXPECT_EQ(tela->lblFiltro->text(), QStringLiteral("Data da OS (Reagendamento)"));
    EXPECT_FALSE(tela->edtOS->isVisible());
}

TEST_P(SolicitacaoPosServico, RowsShowTheirCallsImageColourPhonesAndNotes)
{
    const int reclamacao = assunto(QStringLiteral("ATRASO"));
    ordem({.cdOS = 1,
           .dia = hoje,
           .solicitante =
               pessoa(QStringLiteral("ANA"), true, QStringLiteral("3333-4444"), QStringLiteral("11988887777"))});
    const int concluida =
        ordem({.cdOS = 2,
               .dia = hoje,
               .solicitante = pessoa(QStringLiteral("BIA"), true, {}, QStringLiteral("11977776666"))});
    chamada(concluida, {.status = 1, .finalizada = true, .assunto = reclamacao});
    // Two notes on the same order and subject. They must raise QtdInforOS to 2 without listing the
    // order twice, which the count of 11 rows further down also checks.
    db().exec(
        QStringLiteral("INSERT INTO funInformacaoExtra (idOS, idTipoAssunto, dsInformacao) VALUES (:os, :a, 'x'), "
                       "(:os, :a, 'y')"),
        {{":os", concluida}, {":a", reclamacao}});
    // The call has subject 9 but the note is on ATRASO, so the note must not count: the column
    // says yes only when the note's subject is that of the call.
    const int outroAssunto = ordem({.cdOS = 3, .dia = hoje});
    chamada(outroAssunto, {.status = 1, .finalizada = true, .assunto = 9});
    db().exec(QStringLiteral("INSERT INTO funInformacaoExtra (idOS, idTipoAssunto) VALUES (:os, :a)"),
              {{":os", outroAssunto}, {":a", reclamacao}});
    struct Status {
        int cdOS, status, imagem;
        bool emAtendimento;
    };
    // The fields are the order, the status of its call, the image expected and whether it is being
    // attended. Statuses 3 to 6 share image 3, 7 has the same image as the concluded status 1, and
    // 8 has the same image as an order without a call.
    const Status statuses[] = {{4, 2, 2, true},  {5, 3, 3, false}, {6, 4, 3, false}, {7, 5, 3, false},
                               {8, 6, 3, false}, {9, 7, 1, false}, {10, 8, 0, false}};
    for (const Status& s : statuses)
        chamada(ordem({.cdOS = s.cdOS, .dia = hoje}), {.status = s.status, .emAtendimento = s.emAtendimento});
    // Being attended with no status shows that the row's colour follows the attendance flag and
    // not status 2.
    chamada(ordem({.cdOS = 11, .dia = hoje}), {.emAtendimento = true}); // a call without a status
    abre();
    ASSERT_EQ(tela->Linhas(), 11);
    const QAbstractItemModel* modelo = tela->LSV->model();
    // Reads what the table displays, whereas Valor reads a field by name; both count rows alike.
    // For an order not listed the row is -1, which makes an invalid index and so an empty text.
    const auto texto = [&](int cdOS, int coluna) { return modelo->index(linhaDe(cdOS), coluna).data().toString(); };
    EXPECT_EQ(modelo->headerData(7, Qt::Horizontal).toString(), QStringLiteral("Consta OS"));
    EXPECT_EQ(texto(1, 0), QStringLiteral("04/05/2026"));
    EXPECT_EQ(texto(1, 2), QStringLiteral("ANA"));
    // The two phones are joined by a bar. BIA has only the second, which must come out alone with
    // no bar before it.
    EXPECT_EQ(texto(1, 3), QStringLiteral("3333-4444 | 11988887777"));
    EXPECT_EQ(texto(2, 3), QStringLiteral("11977776666"));
    EXPECT_EQ(texto(2, 5), QStringLiteral("Concluído"));
    EXPECT_EQ(texto(2, 6), QStringLiteral("ATRASO"));
    EXPECT_EQ(texto(2, 7), QStringLiteral("SIM"));
    EXPECT_EQ(tela->Valor(linhaDe(2), QStringLiteral("QtdInforOS")).toInt(), 2);
    EXPECT_EQ(texto(3, 7), QStringLiteral("NÃO")) << "a note of another subject";
    EXPECT_EQ(texto(1, 6), QString());
    EXPECT_EQ(texto(1, 7), QStringLiteral("NÃO"));
    for (const Status& s : statuses) {
        SCOPED_TRACE(s.status);
        const int linha = linhaDe(s.cdOS);
        EXPECT_EQ(
            TfrmSolicitacaoPosServico::ImagemDoStatus(tela->Valor(linha, QStringLiteral("idPosOSStatus")).toInt()),
            s.imagem);
        // Every status draws some image, image 0 included. The colour, on the other hand, is given
        // only for a call being attended; for the others the model returns nothing and the view
        // keeps its default.
        EXPECT_FALSE(modelo->index(linha, 0).data(Qt::DecorationRole).isNull());
        const QVariant cor = modelo->index(linha, 2).data(Qt::ForegroundRole);
        EXPECT_EQ(cor.isValid(), s.emAtendimento);
        if (s.emAtendimento) {
            EXPECT_EQ(cor.value<QColor>(), QColor(0x00, 0x61, 0xc0));
        }
    }
    EXPECT_EQ(
        TfrmSolicitacaoPosServico::ImagemDoStatus(tela->Valor(linhaDe(1), QStringLiteral("idPosOSStatus")).toInt()), 0);
    EXPECT_EQ(
        TfrmSolicitacaoPosServico::ImagemDoStatus(tela->Valor(linhaDe(2), QStringLiteral("idPosOSStatus")).toInt()), 1);
    EXPECT_TRUE(modelo->index(linhaDe(11), 2).data(Qt::ForegroundRole).isValid());
    EXPECT_FALSE(tela->LSV->isColumnHidden(7));
    EXPECT_TRUE(tela->LSV->isColumnHidden(8));
}

// A long list reads a page at a time as it scrolls; the count comes whole from the server.
TEST_P(SolicitacaoPosServico, ALongListIsReadAPageAtATime)
{
    const int cliente = pessoa(QStringLiteral("CLIENTE"));
    for (int cd = 1; cd <= 120; ++cd)
        ordem({.cdOS = 1000 + cd, .dia = hoje, .solicitante = cliente});
    abre();
    // The count is already 120 while only the first page of rows has been read, so it cannot be
    // taken from the rows in the table.
    EXPECT_EQ(tela->Quantidade(), 120);
    EXPECT_EQ(tela->lblQuantidade->text(), QStringLiteral("Quantidade: 120"));
    EXPECT_EQ(tela->Linhas(), TfrmSolicitacaoPosServico::kLinhasDaPagina);
    tela->LSV->scrollToBottom();
    EXPECT_EQ(tela->Linhas(), 2 * TfrmSolicitacaoPosServico::kLinhasDaPagina) << "scrolled to its end";
    // Two pages are in by now and the third holds what is left of the 120. The call returns true
    // when it brought rows and false once there are none left, so the last page, though shorter,
    // still gives true.
    EXPECT_TRUE(tela->LerProximaPagina());
    EXPECT_EQ(tela->Linhas(), 120);
    EXPECT_FALSE(tela->LerProximaPagina());
    QList<int> esperados;
    for (int cd = 1; cd <= 120; ++cd)
        esperados << 1000 + cd;
    // The full sequence 1001 to 1120 shows that no order is skipped or repeated where one page
    // meets the next.
    EXPECT_EQ(codigos(), esperados);
}

// On a database another connection reaches, the list's keys are read off the window's thread:
// the list and its count stay empty until they come, and a search made meanwhile drops the one
// before it, whose rows never show.
class SolicitacaoPosServicoEmDisco : public SolicitacaoPosServico {
protected:
    // A plain in-memory SQLite database is seen only by the connection that created it, so a
    // second connection needs one kept in a file.
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }
};

TEST_P(SolicitacaoPosServicoEmDisco, TheKeysAreReadOffTheWindowsThreadAndTheLastSearchWins)
{
    for (int cd = 1; cd <= 60; ++cd)
        ordem({.cdOS = cd, .dia = hoje});
    ordem({.cdOS = 500, .dia = hoje.addDays(-3)});
    // Opened by hand and not through abre, which would wait for the keys: the state while they are
    // being read is what is tested. Nothing runs the event loop before the checks below, so they
    // do not depend on how fast the reader is.
    tela = std::make_unique<TfrmSolicitacaoPosServico>();
    tela->show();
    EXPECT_TRUE(tela->Lendo()) << "the keys are read on a connection of their own";
    EXPECT_EQ(tela->Linhas(), 0);
    EXPECT_TRUE(tela->lblQuantidade->text().isEmpty());
    EXPECT_FALSE(tela->LerProximaPagina());
    tela->edtDtInicio->setValor(hoje.addDays(-3));
    tela->edtDtFim->setValor(hoje.addDays(-3));
    // This search starts while the one for today's 60 orders is still pending. Only order 500 lies
    // three days back, so any other row would have come from the search that was dropped.
    atualiza();
    // One more turn of the event loop, so that a late result of the dropped search would show up
    // before the list is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(codigos(), QList<int>{500});
    EXPECT_EQ(tela->lblQuantidade->text(), QStringLiteral("Quantidade: 1"));

    tela->edtDtInicio->setValor(hoje);
    tela->edtDtFim->setValor(hoje);
    atualiza();
    EXPECT_EQ(tela->Quantidade(), 60);
    EXPECT_EQ(tela->Linhas(), TfrmSolicitacaoPosServico::kLinhasDaPagina);
    EXPECT_TRUE(tela->LerProximaPagina());
    EXPECT_FALSE(tela->LerProximaPagina());
    QList<int> esperados;
    for (int cd = 1; cd <= 60; ++cd)
        esperados << cd;
    EXPECT_EQ(codigos(), esperados);
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

// The list's connection is opened at the first search and kept for the next ones (none of them
// opens another), opened anew for a clock pinned otherwise, and closed with the screen.
TEST_P(SolicitacaoPosServicoEmDisco, TheListsConnectionIsKeptAcrossSearchesAndClosedWithTheScreen)
{
    for (int cd = 1; cd <= 3; ++cd)
        ordem({.cdOS = cd, .dia = hoje.addDays(-cd)});
    // The sessions on the test's database besides the program's own (PostgreSQL).
    const auto outrasSessoes = [this] {
        return conta(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                    "AND pid <> pg_backend_pid()"));
    };
    const bool postgres = engine() == exq::db::Engine::Postgres;
    const int sessoesAntes = postgres ? outrasSessoes() : 0;
    // Connections are compared with the number open before the screen, not with zero, so one
    // already open elsewhere does not upset the test.
    const int abertasAntes = exq::db::BackgroundReader::connectionsOpen();

    abre();
    EXPECT_EQ(tela->ConexoesAbertas(), 1);
    EXPECT_EQ(exq::db::BackgroundReader::connectionsOpen(), abertasAntes + 1);
    // The period runs from that many days ago to yesterday, so 2 lists the orders of one and two
    // days back. With 0 it is today alone, which has no order: an empty result and the search
    // after it must also use the same connection.
    const struct {
        int dias;
        QList<int> codigos;
    } buscas[] = {{1, {1}}, {2, {1, 2}}, {3, {1, 2, 3}}, {0, {}}, {3, {1, 2, 3}}};
    for (const auto& b : buscas) {
        tela->edtDtInicio->setValor(hoje.addDays(-b.dias));
        tela->edtDtFim->setValor(b.dias == 0 ? hoje : hoje.addDays(-1));
        atualiza();
        EXPECT_EQ(codigos(), b.codigos) << b.dias;
    }
    EXPECT_EQ(tela->ConexoesAbertas(), 1) << "every search read on the connection of the first";
    if (postgres) {
        EXPECT_EQ(outrasSessoes(), sessoesAntes + 1);
    }

    // Another "now" is read by a connection pinned to it; the one before is closed.
    db().pinClock(agora.addDays(1));
    atualiza();
    // The dates in the fields have not changed, so the orders are the same even though the clock
    // is a day ahead.
    EXPECT_EQ(codigos(), (QList<int>{1, 2, 3}));
    // This counter adds up the connections the screen has opened and does not fall when one
    // closes. Together with the next check it shows that a second was opened and the first closed.
    EXPECT_EQ(tela->ConexoesAbertas(), 2);
    EXPECT_EQ(exq::db::BackgroundReader::connectionsOpen(), abertasAntes + 1);

    tela.reset();
    EXPECT_EQ(exq::db::BackgroundReader::connectionsOpen(), abertasAntes) << "closed with the screen";
    if (postgres) {
        // The server may list a session for a moment after its client has gone, so the count is
        // polled for up to 30 seconds and not compared once.
        exq::test::EsperaAte([&] { return outrasSessoes() == sessoesAntes; },
                             QStringLiteral("the list's session's end"), std::chrono::seconds(30),
                             [&] { return QString::number(outrasSessoes()); });
    }
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

TEST_P(SolicitacaoPosServico, TwoWorkstationsOpeningOneOrderShareOneCall)
{
    const int os = ordem({.cdOS = 1, .dia = hoje});
    abre();
    seleciona(1);
    int chamadas = 0;
    // Set up before the double click, because its callback acts on the screen that the click
    // opens. It also has to close that screen so that the test can go on.
    AoAbrir<TfrmAtendimentoPosServico> primeira([&](TfrmAtendimentoPosServico* t) {
        // Meanwhile another screen opens the same order: the call is the same row.
        TfrmAtendimentoPosServico segunda;
        segunda.idOS = os;
        segunda.show();
        EXPECT_EQ(segunda.idPosOS, t->idPosOS);
        // Counted while both screens are open, and kept for a check after they have closed.
        chamadas = conta(QStringLiteral("SELECT COUNT(*) FROM funPosOS WHERE idOS = :os"), {{":os", os}});
        segunda.Close();
        t->Close();
    });
    tela->LSVDblClick();
    espera();
    EXPECT_TRUE(primeira.abriu);
    EXPECT_EQ(chamadas, 1);
    // Back in the list, refreshed: the call is there, paused.
    EXPECT_EQ(tela->Valor(0, QStringLiteral("idPosOS")).toInt(),
              conta(QStringLiteral("SELECT idPosOS FROM funPosOS WHERE idOS = :os"), {{":os", os}}));
}

TEST_P(SolicitacaoPosServico, ThePopupMenuFollowsItsRights)
{
    const int concluida = ordem({.cdOS = 1, .dia = hoje});
    chamada(concluida, {.status = 1, .finalizada = true, .assunto = 9});
    chamada(ordem({.cdOS = 2, .dia = hoje}), {.status = 2});

    abre();
    EXPECT_TRUE(tela->AlterarSolicitao1->isEnabled()) << "granted";
    EXPECT_TRUE(tela->ImprimirAtendimento1->isEnabled());
    EXPECT_TRUE(tela->flPermiteAlterarConcluido);
    seleciona(1);
    bool gravar = false;
    AoAbrir<TfrmAtendimentoPosServico> edicao([&](TfrmAtendimentoPosServico* t) {
        // Only noted here and checked after the screen has closed. A concluded call has to open
        // for changing, with its finishing button turned into an enabled Gravar.
        gravar = t->Alterando && t->btnFinalizar->text() == QStringLiteral("Gravar") && t->btnFinalizar->isEnabled();
        t->Close();
    });
    tela->AlterarSolicitao1Click();
    EXPECT_TRUE(edicao.abriu);
    EXPECT_TRUE(gravar);

    // Rights are changed with no screen open and checked on a new one, here and in the steps
    // below.
    tela.reset();
    exq::test::NegaOperacoes(db(), {TfrmSolicitacaoPosServico::kDireitoAlterarConcluido});
    abre();
    EXPECT_FALSE(tela->flPermiteAlterarConcluido);
    seleciona(1);
    tela->AlterarSolicitao1Click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Status Concluído Sem Permissão para Alterar!"));
    seleciona(2);
    AoAbrir<TfrmAtendimentoPosServico> pendente([](TfrmAtendimentoPosServico* t) { t->Close(); });
    tela->AlterarSolicitao1Click();
    EXPECT_TRUE(pendente.abriu) << "a call not concluded needs no more";

    tela.reset();
    exq::test::NegaOperacoes(db(),
                             {TfrmSolicitacaoPosServico::kDireitoAlterar, TfrmSolicitacaoPosServico::kDireitoImprimir});
    abre();
    EXPECT_FALSE(tela->AlterarSolicitao1->isEnabled()) << "denied";
    EXPECT_FALSE(tela->ImprimirAtendimento1->isEnabled());

    tela.reset();
    // This user was never given the rights, as opposed to having them denied; the menu must treat
    // both alike.
    exq::test::EntraComoOutroUsuario(db(), filial, QStringLiteral("Outra#Senha1"));
    abre();
    EXPECT_FALSE(tela->AlterarSolicitao1->isEnabled()) << "absent";
    EXPECT_FALSE(tela->ImprimirAtendimento1->isEnabled());
    EXPECT_FALSE(tela->flPermiteAlterarConcluido);
    // The handler tests the right again.
    seleciona(2);
    // The handler is called directly, past the disabled menu entry. Events are then run so that a
    // screen about to open would have done so before the check that none did.
    AoAbrir<TfrmAtendimentoPosServico> nenhuma([](TfrmAtendimentoPosServico* t) { t->Close(); });
    tela->AlterarSolicitao1Click();
    QApplication::processEvents();
    EXPECT_FALSE(nenhuma.abriu);
}

TEST_P(SolicitacaoPosServico, TheConcludedCallPrintsItsAnswers)
{
    const int os = ordem({.cdOS = 77, .dia = hoje});
    const int c = chamada(os, {.status = 1, .finalizada = true, .assunto = 9});
    // Questions 1, 2 and 6 get an answer and the others none. The arguments are the question, yes
    // or no, the note and, for question 6, the grade 8.
    resposta(c, 1, true, QStringLiteral("confere"));
    resposta(c, 2, false, QStringLiteral("atrasaram"));
    resposta(c, 6, true, QStringLiteral("boa"), 8);
    chamada(ordem({.cdOS = 78, .dia = hoje}), {.status = 2});
    abre();
    // Makes sure that no row is selected, whatever opening the list may have left, so that the
    // first refusal is the one tested.
    tela->LSV->clearSelection();
    tela->ImprimirAtendimento1Click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Selecione uma OS para Imprimir o Atendimento!"));
    seleciona(78);
    tela->ImprimirAtendimento1Click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("OS com Atendimento Não Concluído!"));

    seleciona(77);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("atendimento.pdf"));
    // The file name and the preview's callback are both in place before printing, because the
    // export runs inside that callback.
    dialogs().paths.enqueue(pdf);
    exq::test::FechaPrevias previas([](exq::report::ReportPreview& p) { p.exportAs(exq::report::ExportFormat::Pdf); });
    tela->ImprimirAtendimento1Click();
    ASSERT_EQ(previas.abertas, 1);
    // Runs of spaces and line breaks become single spaces, so a sentence that wraps on the page
    // still matches.
    const QString texto = exq::test::report::pdfText(pdf).simplified();
    for (const char* esperado :
         {"Atendimento Pós-Serviço", "77", "04/05/2026", "CLIENTE 77", "FALECIDO 77", "Concluído", "ELOGIO",
          "Nome Solicitante Confere?", "(x)Sim ()Não", "Atendimento dos colaboradores. Satisfeito?", "()Sim (x)Não",
          "Observação: atrasaram", "Qual a nota atribuida à qualidade do nosso serviço?", "8", "Observação: boa"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("Em relação ao tempo"))) << "no answer saved for question 3";
}

// A TEST_P belongs to the suite it names, so the on-disk class runs only its own tests and not
// those of its base. Each suite needs its own line here, or its tests would not run.
EXQ_INSTANTIATE_DB_TEST(SolicitacaoPosServico);
EXQ_INSTANTIATE_DB_TEST(SolicitacaoPosServicoEmDisco);

} // namespace
