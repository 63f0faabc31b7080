// "Solicitações Enviadas do Usuário": the requests of the branches the user sees by filter and
// order, and the double click by status and financial status: the refused order opened in the
// order screen, the waiver screen opened, the receipt printed to PDF and read back, each with
// its history line. Request statuses are set straight in the table, as the decisions leave them.
#include "core/Local.h"
#include "core/frames/ufrmCad_SP.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/ScreenFit.h"
#include "platform/db/Query.h"
#include "supervision/screens/dispensa/ufrmCadDispensa.h"
#include "supervision/screens/ufrmOpcaoAnalise.h"
#include "supervision/screens/ufrmSolicitacoesUsuario.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/registries/AoAbrir.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/service_orders/OSFixture.h"
#include "tests/supervision/MonitoresFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using exq::test::dialogs;
using exq::test::FechaPrevias;
namespace rt = exq::test::report;

namespace {

using Tela = TfrmSolicitacoesUsuario;

// Requests are inserted straight into the table and the screen is driven through its own widgets
// and handlers. Results are then read from four places: the rows of the list, the child windows of
// the MDI area, the recorded dialog messages and the history table. The receipt tests reuse these
// helpers through the derived fixture further down.
class SolicitacoesUsuario : public MonitoresTest {
protected:
    void SetUp() override
    {
        MonitoresTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so each derived SetUp
        // has to ask again before it touches the database.
        if (IsSkipped())
            return;
        // Created with false, unlike the branches the user sees: an order registered here must
        // stay out of the list, even when the user sent the request himself.
        filialOculta = filial(QStringLiteral("FILIAL OCULTA"), false);
    }
    void TearDown() override
    {
        // Deletes the temporary folder with the PDF in it. Tests that made no folder hold a null
        // pointer here, and reset does nothing.
        pasta_.reset();
        MonitoresTest::TearDown();
    }

    // Zero, an empty text or an invalid date means "not given", and pedido() puts a default or
    // NULL in its place. The tests fill this with designated initializers, which must follow the
    // order of the members, so moving a field breaks the calls that name it.
    struct Pedido {
        int cdOS = 0;
        int idFilial = 0;
        int idStatus = 1;
        int idStatusFinanceiro = 1;
        QDateTime dtSolicitacao = {};
        QDateTime dtAtendida = {};
        bool prioridade = true;
        QString dsSUPER = {};
        int idUsuarioSolicita = 0;
    };
    struct Criado {
        int idOS = 0;
        int idAnalise = 0;
    };
    // An out-of-area order of the branch with its request of analysis.
    Criado pedido(const Pedido& p)
    {
        Criado c;
        c.idOS = ordem({.cdOS = p.cdOS,
                        .dtOS = QDateTime(QDate(2026, 5, 1), QTime(8, 0)),
                        .idFilialCadastro = p.idFilial ? p.idFilial : filialA,
                        .foraAtuacao = true});
        // RETURNING makes the insert hand back its new key, which scalar() reads. Fallbacks:
        // branch A for the order, the current user as sender, one day before agora() as request
        // date. A missing decision date or reason is bound as an empty QVariant and so stored as
        // NULL, the state of a request nobody has decided yet.
        c.idAnalise =
            db().scalar(QStringLiteral("INSERT INTO funAnaliseOS (idOS, idUsuarioSolicita, dtSolicitacao, idStatus, "
                                       "flPrioridade, TipoSolicitado, idStatusFinanceiro, dtAtendida, dsSUPER) "
                                       "VALUES (:os, :u, :dt, :st, :pr, 'DISPENSA', :fin, :at, :super) "
                                       "RETURNING idAnalise"),
                        {{":os", c.idOS},
                         {":u", p.idUsuarioSolicita ? p.idUsuarioSolicita : idUsuario},
                         {":dt", p.dtSolicitacao.isValid() ? p.dtSolicitacao : agora().addDays(-1)},
                         {":st", p.idStatus},
                         {":pr", p.prioridade ? 1 : 0},
                         {":fin", p.idStatusFinanceiro},
                         {":at", p.dtAtendida.isValid() ? QVariant(p.dtAtendida) : QVariant()},
                         {":super", p.dsSUPER.isEmpty() ? QVariant() : QVariant(p.dsSUPER)}})
                .toInt();
        return c;
    }
    // Days of May 2026, at ten o'clock unless told otherwise, so that a test sets the order of the
    // rows by the day number alone: dia(3) is listed as 03/05/2026.
    static QDateTime dia(int d, int h = 10) { return QDateTime(QDate(2026, 5, d), QTime(h, 0)); }

    // The screen as the menu opens it; the open one when it is already there.
    Tela* abreTela()
    {
        // Helpers may call this several times in one test, as imprime() does for each invoice
        // case; taking the open screen keeps them working on one window instead of piling up new
        // ones.
        if (const QList<QWidget*> abertas = filhas("TfrmSolicitacoesUsuario"); !abertas.isEmpty())
            return qobject_cast<Tela*>(abertas.first());
        return abre<Tela>();
    }
    static void filtra(Tela* tela, int filtro)
    {
        tela->cbbFiltrarPor->setCurrentIndex(filtro);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the signal is sent by hand to make the screen react as it would to a real pick.
        emit tela->cbbFiltrarPor->activated(filtro);
    }
    static void digitaOS(Tela* tela, const QString& texto)
    {
        // The number edit is hidden under the other filters, so "OS" is chosen first. The text
        // then replaces whatever was there, and Return submits it.
        filtra(tela, Tela::PorOS);
        tela->medtFiltro->setText(texto);
        QTest::keyClick(tela->medtFiltro, Qt::Key_Return);
    }
    // Selects the row of that order number and double clicks it.
    static void duploClique(Tela* tela, int cdOS)
    {
        QTreeWidgetItem* item = linhaDe(tela->LSV, Tela::NumeroOS, QString::number(cdOS));
        // A fatal assertion returns from this helper and not from the test that called it, and it
        // needs a function returning void. When the row is missing the click is skipped, the
        // failure shows the order number and the test goes on to its own checks.
        ASSERT_NE(item, nullptr) << cdOS;
        tela->LSV->setCurrentItem(item);
        item->setSelected(true);
        // The handler is called directly, with no mouse event, so the result does not hang on
        // where the row is drawn. Current item and selection are both set beforehand.
        tela->LSVDblClick();
    }
    QStringList historico(int idOS)
    {
        // Sorted by key, so the lines come back in the order they were written and a test can
        // compare the whole list at once.
        QStringList linhas;
        exq::db::Query q(
            db(), QStringLiteral("SELECT dsHistorico FROM funHistoricoOS WHERE idOs = :os ORDER BY idHistoricoOs"),
            {{":os", idOS}});
        while (q.next())
            linhas << q.text(QStringLiteral("dsHistorico"));
        return linhas;
    }
    // Counts the lines of every order, which lets a test show that nothing was noted anywhere and
    // not just on the order it looks at.
    int historicos() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM funHistoricoOS")).toInt(); }
    QList<QWidget*> filhas(const char* classe) const
    {
        QList<QWidget*> telas;
        // Creation order makes first() the oldest window and last() the newest. The class name is
        // compared exactly as the meta-object reports it, so asking for a base class does not find
        // its subclasses.
        for (QMdiSubWindow* janela : area->subWindowList(QMdiArea::CreationOrder))
            if (janela->widget() && QLatin1String(janela->widget()->metaObject()->className()) == QLatin1String(classe))
                telas << janela->widget();
        return telas;
    }

    int filialOculta = 0;
    std::unique_ptr<QTemporaryDir> pasta_;
};

TEST_P(SolicitacoesUsuario, ListsTheBranchesTheUserSeesWhoeverSentThem)
{
    // Needs only to differ from the current user's id, to show that the sender plays no part in
    // what is listed.
    const int colega = idUsuario + 100;
    pedido({.cdOS = 11, .idFilial = filialA, .dtSolicitacao = dia(2)});
    pedido({.cdOS = 12, .idFilial = filialB, .dtSolicitacao = dia(3), .idUsuarioSolicita = colega});
    // Sent by the user himself, but of an order registered in a branch he does not see.
    pedido({.cdOS = 13, .idFilial = filialOculta, .dtSolicitacao = dia(4)});
    // Already decided, so the filter the screen starts with must leave it out, although its branch
    // is visible.
    pedido({.cdOS = 14, .idFilial = filialA, .idStatus = 3, .dtSolicitacao = dia(5), .dtAtendida = dia(6)});
    Tela* tela = abreTela();
    ASSERT_NE(tela, nullptr);
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Solicitações Enviadas do Usuário"));
    EXPECT_EQ(tela->cbbFiltrarPor->currentText(), QStringLiteral("NÃO ATENDIDAS"));
    EXPECT_TRUE(tela->medtFiltro->isHidden());
    // Both are priority requests, so the later date leads: 12 of 3 May, then 11 of 2 May.
    EXPECT_EQ(coluna(tela->LSV, Tela::NumeroOS), (QStringList{QStringLiteral("12"), QStringLiteral("11")}));
    // Columns in order: request date, decision date, order number, branch, status, financial
    // status, reason. The defaults of Pedido, 1 and 1, read as "NÃO ATENDIDA" and "AGUARDANDO
    // FINANCEIRO"; the two NULL columns show as empty text.
    EXPECT_EQ(linhas(tela->LSV).first(),
              (QStringList{QStringLiteral("03/05/2026"), QString(), QStringLiteral("12"), QStringLiteral("filial b"),
                           QStringLiteral("NÃO ATENDIDA"), QStringLiteral("AGUARDANDO FINANCEIRO"), QString()}));
    // The number of the hidden branch's order finds nothing either.
    digitaOS(tela, QStringLiteral("13"));
    EXPECT_EQ(tela->LSV->topLevelItemCount(), 0);
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

TEST_P(SolicitacoesUsuario, FiltersAndOrder)
{
    // Newest first within a priority: the priority ones before the others.
    pedido({.cdOS = 21, .dtSolicitacao = dia(2)});
    pedido({.cdOS = 22, .dtSolicitacao = dia(9), .prioridade = false});
    pedido({.cdOS = 23, .dtSolicitacao = dia(4)});
    pedido({.cdOS = 24,
            .idStatus = 4,
            .dtSolicitacao = dia(3),
            .dtAtendida = dia(7),
            .dsSUPER = QStringLiteral("FALTA A NOTA D'ÁGUA")});
    pedido({.cdOS = 25, .idStatus = 3, .idStatusFinanceiro = 3, .dtSolicitacao = dia(5), .dtAtendida = dia(8)});
    Tela* tela = abreTela();
    const auto numeros = [&] { return coluna(tela->LSV, Tela::NumeroOS); };
    // 22 is the newest, of 9 May, but has no priority and so comes last; 23 of 4 May goes before
    // 21 of 2 May.
    EXPECT_EQ(numeros(), (QStringList{QStringLiteral("23"), QStringLiteral("21"), QStringLiteral("22")}));

    filtra(tela, Tela::Atendidas);
    EXPECT_TRUE(tela->medtFiltro->isHidden());
    // Here 25 is ahead of 24 by the request date, 5 May against 3 May, and by the decision date as
    // well, 8 May against 7 May.
    EXPECT_EQ(numeros(), (QStringList{QStringLiteral("25"), QStringLiteral("24")}));
    EXPECT_EQ(linhas(tela->LSV).last(),
              (QStringList{QStringLiteral("03/05/2026"), QStringLiteral("07/05/2026"), QStringLiteral("24"),
                           QStringLiteral("FILIAL A"), QStringLiteral("INDEFERIDO"),
                           QStringLiteral("AGUARDANDO FINANCEIRO"), QStringLiteral("FALTA A NOTA D'ÁGUA")}));

    // "OS" waits for the number: the edit shows, empty and focused, and the list stays.
    filtra(tela, Tela::PorOS);
    EXPECT_FALSE(tela->medtFiltro->isHidden());
    EXPECT_TRUE(tela->medtFiltro->text().isEmpty());
    // Still the two rows of the previous filter: choosing "OS" runs no search until a number is
    // submitted.
    EXPECT_EQ(numeros().size(), 2);
    // A null mensagem marks an input that is accepted, and listadas then holds the exact rows
    // expected. Spaces around the number are ignored, while an unknown number and an empty edit
    // both give an empty list without a message.
    const struct {
        const char* digitado;
        QStringList listadas;
        const char* mensagem;
    } casos[] = {
        {"24", {QStringLiteral("24")}, nullptr},
        {" 21 ", {QStringLiteral("21")}, nullptr},
        {"99", {}, nullptr},
        {"", {}, nullptr},
        // Not a number: refused, the list kept as it was.
        {"21' OR 1=1 --", {}, "Informe um número de OS válido!"},
        {"abc", {}, "Informe um número de OS válido!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        // Messages pile up between cases, and each case compares the whole list of them, so it has
        // to start from none.
        exq::test::resetDialogs();
        digitaOS(tela, QString::fromUtf8(c.digitado));
        if (c.mensagem) {
            EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(c.mensagem)});
            continue;
        }
        EXPECT_TRUE(dialogs().messages().isEmpty());
        EXPECT_EQ(numeros(), c.listadas);
    }
    // Back to a listed filter: the edit hides and the list is refreshed.
    filtra(tela, Tela::NaoAtendidas);
    EXPECT_TRUE(tela->medtFiltro->isHidden());
    // The three undecided requests again: 21, 22 and 23.
    EXPECT_EQ(numeros().size(), 3);
}

TEST_P(SolicitacoesUsuario, EnteringTheListSelectsItsFirstRow)
{
    pedido({.cdOS = 31, .dtSolicitacao = dia(2)});
    pedido({.cdOS = 32, .dtSolicitacao = dia(3)});
    Tela* tela = abreTela();
    // Without a selection a double click does nothing.
    tela->LSVDblClick();
    EXPECT_TRUE(dialogs().messages().isEmpty());
    EXPECT_TRUE(tela->LSV->selectedItems().isEmpty());
    // The event is sent to the list directly, so the test does not need the window to hold the
    // real keyboard focus. sendEvent delivers it before returning, which is why the selection can
    // be checked at once and the event can live on the stack.
    QFocusEvent entrada(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(tela->LSV, &entrada);
    ASSERT_EQ(tela->LSV->selectedItems().size(), 1);
    // 32 was requested a day after 31 and is therefore the first row.
    EXPECT_EQ(tela->LSV->selectedItems().first()->text(Tela::NumeroOS), QStringLiteral("32"));
}

// What the double click does by status and financial status.
TEST_P(SolicitacoesUsuario, TheDoubleClickFollowsTheDecision)
{
    // Statuses 3 and 7 depend on the financial status: 1 gives the payment warning, 3 opens the
    // options, with the receipt for 3 and the waiver for 7. Statuses 1, 2, 5 and 6 give the other
    // message; the pair 5/1 shows that the status decides before the financial one is looked at.
    // Status 4 opens the order and has its own test below.
    const struct {
        int idStatus;
        int idStatusFinanceiro;
        const char* mensagem; // nullptr: the options dialog opens
        const char* opcao;
    } casos[] = {
        {3, 1, "Pagamento Ainda Não Liberado pelo Financeiro!", nullptr},
        {7, 1, "Pagamento Ainda Não Liberado pelo Financeiro!", nullptr},
        {3, 3, nullptr, "Recibo Para Pagamento"},
        {7, 3, nullptr, "Dispensa"},
        {1, 3, "Status da Dispensa: Não Precisa de Atendimento Opcional", nullptr},
        {2, 3, "Status da Dispensa: Não Precisa de Atendimento Opcional", nullptr},
        {5, 1, "Status da Dispensa: Não Precisa de Atendimento Opcional", nullptr},
        {6, 3, "Status da Dispensa: Não Precisa de Atendimento Opcional", nullptr},
    };
    Tela* tela = abreTela();
    int cdOS = 40;
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.idStatus << "/" << c.idStatusFinanceiro);
        exq::test::resetDialogs();
        ++cdOS;
        const Criado criado = pedido({.cdOS = cdOS,
                                      .idStatus = c.idStatus,
                                      .idStatusFinanceiro = c.idStatusFinanceiro,
                                      .dtAtendida = c.idStatus == 1 ? QDateTime() : dia(8)});
        // The search by number brings up the row whatever its status, so one path serves decided
        // and undecided requests alike. Each case has its own number, 41 onwards.
        digitaOS(tela, QString::number(cdOS));
        // Stays unset if the dialog does not open, which keeps "no dialog" apart from a dialog
        // with an empty option.
        std::optional<QString> escolhida;
        bool travada = false;
        QString legenda, titulo;
        // The hook has to exist before the double click that opens the dialog. Everything wanted
        // from the dialog is copied inside the callback, before Cancel dismisses it, and the
        // checks further down use the copies.
        AoAbrir<TfrmOpcaoAnalise> opcoes([&](TfrmOpcaoAnalise* o) {
            escolhida = o->Opcao();
            // The option follows from the status of the request and the group is disabled, so the
            // user can confirm or cancel but not pick another. That is why other tests simply
            // press OK.
            travada = !o->rgOpcoes->isEnabled();
            legenda = o->lbl7->text();
            titulo = o->windowTitle();
            // Cancel writes nothing.
            o->btnCancelar->click();
        });
        // Counts the previews that open. None may, since every case here either ends in a message
        // or is cancelled.
        FechaPrevias previas;
        duploClique(tela, cdOS);
        EXPECT_EQ(previas.abertas, 0);
        EXPECT_TRUE(historico(criado.idOS).isEmpty());
        EXPECT_TRUE(filhas("TfrmCadDispensa").isEmpty());
        EXPECT_TRUE(filhas("TfrmCadOS").isEmpty());
        if (c.mensagem) {
            EXPECT_FALSE(opcoes.abriu);
            EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(c.mensagem)});
            continue;
        }
        ASSERT_TRUE(opcoes.abriu);
        EXPECT_TRUE(dialogs().messages().isEmpty());
        EXPECT_EQ(escolhida, QString::fromUtf8(c.opcao));
        EXPECT_TRUE(travada);
        EXPECT_EQ(titulo, QStringLiteral("Opção de Análise Familiar"));
        EXPECT_EQ(legenda, QStringLiteral("Escolher a Forma que será Feita o Atendimento desta OS Dispensa de 12 "
                                          "Parcelas Pagar Valor equivalente a mensalidade vigente"));
    }
}

// A refused request opens its order in the order screen, the one already open when there is one.
TEST_P(SolicitacoesUsuario, ARefusedRequestOpensItsOrder)
{
    const Criado primeira = pedido({.cdOS = 51, .idStatus = 4, .dtAtendida = dia(8)});
    const Criado segunda = pedido({.cdOS = 52, .idStatus = 4, .dtAtendida = dia(9)});
    Tela* tela = abreTela();
    filtra(tela, Tela::Atendidas);
    // Status 4 goes straight to the order screen: no options dialog, no message.
    duploClique(tela, 51);
    ASSERT_EQ(filhas("TfrmCadOS").size(), 1);
    auto* os = qobject_cast<TfrmCad_SP*>(filhas("TfrmCadOS").first());
    ASSERT_NE(os, nullptr);
    EXPECT_EQ(os->ChaveID, primeira.idOS);
    EXPECT_EQ(os->QRY->rowCount(), 1);
    EXPECT_EQ(os->PGC->currentIndex(), 0);
    // The window count stays at one and the same pointer now holds the key of the second order, so
    // the open screen was moved to it and not replaced.
    duploClique(tela, 52);
    ASSERT_EQ(filhas("TfrmCadOS").size(), 1);
    EXPECT_EQ(os->ChaveID, segunda.idOS);
    EXPECT_EQ(os->QRY->rowCount(), 1);
    EXPECT_TRUE(dialogs().messages().isEmpty());
    // Opening an order is not a request for anything, so no history line is written for either of
    // the two.
    EXPECT_EQ(historicos(), 0);
}

// "Dispensa" opens a new waiver screen each time, with nothing preset, and notes the request.
TEST_P(SolicitacoesUsuario, TheWaiverOpensTheWaiverScreen)
{
    const Criado criado = pedido({.cdOS = 61, .idStatus = 7, .idStatusFinanceiro = 3, .dtAtendida = dia(8)});
    Tela* tela = abreTela();
    filtra(tela, Tela::Atendidas);
    // vez is also the number of waiver windows expected: one after the first pass, two after the
    // second. Each pass adds its own history line, hence the two equal lines at the end.
    for (int vez = 1; vez <= 2; ++vez) {
        AoAbrir<TfrmOpcaoAnalise> opcoes([](TfrmOpcaoAnalise* o) { o->btnOk->click(); });
        duploClique(tela, 61);
        ASSERT_TRUE(opcoes.abriu);
        const QList<QWidget*> dispensas = filhas("TfrmCadDispensa");
        ASSERT_EQ(dispensas.size(), vez);
        EXPECT_NE(qobject_cast<TfrmCadDispensa*>(dispensas.last()), nullptr);
    }
    EXPECT_EQ(historico(criado.idOS), (QStringList{QStringLiteral("SOLICITADO DISPENSA: OS FORA DE ATUAÇÃO."),
                                                   QStringLiteral("SOLICITADO DISPENSA: OS FORA DE ATUAÇÃO.")}));
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

// --- the receipt ---

// The screen with a receipt template that is not there.
class TelaSemModelo : public Tela {
protected:
    QString ModeloRecibo() const override { return QStringLiteral("ReciboOSForaAtuacaoQueNaoExiste.fr3"); }
};

// Adds what the receipt prints: a company with a logo, the receiving branch with its address, a
// contract, the applicant and the deceased, all tied to order 71. That request has status 3 and
// financial status 3, the pair that offers the receipt. Many names carry an apostrophe and
// accents, so quoting and encoding are exercised from the database to the PDF.
class ReciboForaAtuacao : public SolicitacoesUsuario {
protected:
    void SetUp() override
    {
        SolicitacoesUsuario::SetUp();
        if (IsSkipped())
            return;
        pasta_ = std::make_unique<QTemporaryDir>();
        exq::test::OSRows r(db());
        // The 64 by 32 size is what the test later looks for among the images of the PDF, as proof
        // that this logo was printed.
        const int imagem =
            db().scalar(
                    QStringLiteral("INSERT INTO tbgImagem (nmImagem, Imagem) VALUES ('logo', :b) RETURNING idImagem"),
                    {{":b", rt::png(64, 32, Qt::blue)}})
                .toInt();
        const int empresa = db().scalar(QStringLiteral("INSERT INTO tbgEmpresa (nmRazaoSocial, nmFantasia, "
                                                       "idImagemLogomarca) VALUES ('FUNERÁRIA D''ÁVILA LTDA', "
                                                       "'FUNERÁRIA', :i) RETURNING idEmpresa"),
                                        {{":i", imagem}})
                                .toInt();
        // The street is stored with trailing spaces, yet the receipt is expected to read "RUA
        // D'ÁGUA, 77 - SAVASSI", with the comma right after the name.
        const exq::test::OSRows::Endereco rua =
            r.endereco(QStringLiteral("MG"), QStringLiteral("BELO HORIZONTE"), QStringLiteral("SAVASSI"),
                       QStringLiteral("RUA D'ÁGUA   "), QStringLiteral("30140-000"));
        // The receipt is of the order's receiving branch, not of the one it was registered in.
        destino_ = filial(QStringLiteral("FILIAL D'OESTE"), false);
        // The CNPJ is stored as bare digits and expected in print as 11.222.333/0001-81.
        db().exec(QStringLiteral("UPDATE tbgFilial SET idEmpresa = :e, cdCNPJ = '11222333000181', idLogradouro = :l, "
                                 "nnEndereco = '77', cdTelefones = '(31) 3333-4444' WHERE idFilial = :f"),
                  {{":e", empresa}, {":l", rua.idLogradouro}, {":f", destino_}});
        contrato_ = r.contrato(QStringLiteral("C-1"));
        criado_ = pedido({.cdOS = 71, .idStatus = 3, .idStatusFinanceiro = 3, .dtAtendida = dia(8)});
        const int solicitante = r.pessoa(QStringLiteral("ANA D'ARC"));
        falecido_ = r.pessoa(QStringLiteral("JOSÉ FALECIDO"));
        // The date of death sets the month whose invoice gives the amount: March 2026. Being the
        // last day of the month, it also shows that invoices due earlier in March still count.
        db().exec(QStringLiteral("UPDATE tbgPessoaFisica SET dtFalecimento = :d WHERE idPessoa = :p"),
                  {{":d", QDate(2026, 3, 31)}, {":p", falecido_}});
        // The order was registered in branch A, which keeps it in the user's list although its
        // receiving branch is one he does not see.
        db().exec(QStringLiteral("UPDATE funOS SET idFilialDestino = :f, idContrato = :c, idPessoaSolicitante = :s, "
                                 "idPessoaFalecida = :p WHERE idOS = :os"),
                  {{":f", destino_}, {":c", contrato_}, {":s", solicitante}, {":p", falecido_}, {":os", criado_.idOS}});
        // Printed twice: as the attendant under the signature and as the user who issued the
        // receipt.
        Local->Nome = QStringLiteral("JOÃO D'ÁVILA");
    }
    // The amount is in whole cents, so 4550 stands for R$ 45,50. The plan flag is set for type 2
    // and cleared for the other types.
    void fatura(int idTipoFatura, const QDate& vencimento, qint64 centavos)
    {
        db().exec(QStringLiteral("INSERT INTO cntFatura (idContrato, dtVencimento, vlFatura, idTipoFatura, flPlano) "
                                 "VALUES (:c, :v, :vl, :t, :pl)"),
                  {{":c", contrato_},
                   {":v", vencimento},
                   {":vl", centavos},
                   {":t", idTipoFatura},
                   {":pl", idTipoFatura == 2 ? 1 : 0}});
    }
    // Double clicks the request, keeps "Recibo Para Pagamento" and reads the preview as PDF text;
    // empty when no preview opened. The history as it stood while the preview was up.
    QString imprime(QStringList* historicoNaPrevia = nullptr, Tela* tela = nullptr)
    {
        if (!tela)
            tela = abreTela();
        // Request 71 is already decided, so it is found under this filter and not under the one
        // the screen starts with.
        filtra(tela, Tela::Atendidas);
        const QString pdf = pasta_->filePath(QStringLiteral("recibo.pdf"));
        // The same file name serves every call in a test; without the removal, a failed export
        // could be read as the receipt of the previous call.
        QFile::remove(pdf);
        // Queued before the double click, because the export asks for a path while the preview is
        // still up, inside that call.
        dialogs().paths.enqueue(pdf);
        AoAbrir<TfrmOpcaoAnalise> opcoes([](TfrmOpcaoAnalise* o) { o->btnOk->click(); });
        // Runs with the preview open. The history is copied first, so the caller sees what had
        // been written by then, before the export starts.
        FechaPrevias previas([&](exq::report::ReportPreview& p) {
            if (historicoNaPrevia)
                *historicoNaPrevia = historico(criado_.idOS);
            p.exportAs(exq::report::ExportFormat::Pdf);
        });
        duploClique(tela, 71);
        EXPECT_TRUE(opcoes.abriu);
        if (previas.abertas == 0) {
            // With no preview nobody took the queued path, and it would otherwise be handed to the
            // next dialog that asks for one.
            dialogs().paths.clear();
            return {};
        }
        pdf_ = pdf;
        // simplified() turns line breaks and runs of spaces into single spaces, so a phrase is
        // found even when the layout splits it.
        return rt::pdfText(pdf).simplified();
    }

    int destino_ = 0;
    int contrato_ = 0;
    int falecido_ = 0;
    Criado criado_;
    QString pdf_;
};

TEST_P(ReciboForaAtuacao, PrintsTheBranchTheApplicantAndTheAttendant)
{
    // Twelve times 4550 cents is 54600, the R$ 546,00 expected below.
    fatura(2, QDate(2026, 3, 10), 4550);
    QStringList naPrevia;
    const QString texto = imprime(&naPrevia);
    ASSERT_FALSE(texto.isEmpty());
    for (const char* esperado :
         {"FUNERÁRIA D'ÁVILA LTDA", "RUA D'ÁGUA, 77 - SAVASSI", "BELO HORIZONTE - MG", "CNPJ: 11.222.333/0001-81",
          "Telefone: (31) 3333-4444", "RECIBO PARA PAGAMENTO", "R$ 546,00", "Recebemos de ANA D'ARC",
          "Ordem de Serviço nº 71", "Emitido em 10/05/2026", "JOÃO D'ÁVILA Atendente", "Usuário: JOÃO D'ÁVILA"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_EQ(rt::pdfImageSizes(pdf_), QStringList{QStringLiteral("64 32")});
    // Written once the receipt was built, before the preview showed.
    EXPECT_EQ(naPrevia, QStringList{QStringLiteral("IMPRESSO RECIBO: OS FORA DE ATUAÇÃO.")});
    // Unchanged after the preview closed: exporting and closing add no second line.
    EXPECT_EQ(historico(criado_.idOS), naPrevia);
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
}

// Twelve times the first plan invoice due in the month and year of the death; 0 without one.
TEST_P(ReciboForaAtuacao, TheAmountIsTwelvePlanInstalmentsOfTheMonthOfDeath)
{
    struct Fatura {
        int tipo;
        QDate vencimento;
        qint64 centavos;
    };
    // In the first case two type 2 invoices fall in March 2026. 8333 was inserted first and has
    // the lower key, so 8333 × 12 = 99996 gives R$ 999,96; going by due date would pick 9000 and
    // give R$ 1.080,00. March 2025 is left out by the year. In the third case the type 4 invoice
    // is passed over and 123456 × 12 = 1481472 gives R$ 14.814,72.
    const struct {
        const char* caso;
        QList<Fatura> faturas;
        const char* valor;
    } casos[] = {
        {"the lowest key of the month",
         {{2, QDate(2026, 2, 28), 1000},
          {2, QDate(2026, 3, 31), 8333},
          {2, QDate(2026, 3, 1), 9000},
          {2, QDate(2026, 4, 1), 7000},
          {2, QDate(2025, 3, 15), 6000}},
         "R$ 999,96"},
        {"other kinds of invoice only", {{4, QDate(2026, 3, 15), 5000}, {7, QDate(2026, 3, 16), 6000}}, "R$ 0,00"},
        {"a plan invoice of another kind first",
         {{4, QDate(2026, 3, 2), 5000}, {2, QDate(2026, 3, 20), 123456}},
         "R$ 14.814,72"},
        {"no invoice", {}, "R$ 0,00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Each case starts from an empty table, and its rows are inserted in the order listed, so
        // the first one gets the lowest key.
        db().exec(QStringLiteral("DELETE FROM cntFatura"));
        for (const Fatura& f : c.faturas)
            fatura(f.tipo, f.vencimento, f.centavos);
        const QString texto = imprime();
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.valor))) << texto.toStdString();
    }
    // An order without a contract.
    db().exec(QStringLiteral("UPDATE funOS SET idContrato = NULL WHERE idOS = :os"), {{":os", criado_.idOS}});
    // The invoice exists for the contract and month, so the zero comes from the order having lost
    // its link to that contract.
    fatura(2, QDate(2026, 3, 10), 4550);
    EXPECT_TRUE(imprime().contains(QStringLiteral("R$ 0,00")));
}

// A receipt that cannot be built shows why and notes nothing.
TEST_P(ReciboForaAtuacao, AReceiptThatCannotBeBuiltWritesNoHistory)
{
    // The templates' folder is shared by every test process running at once: the missing
    // template is named by the screen, never taken from the folder.
    auto* semModelo = new TelaSemModelo;
    exq::screen::MostraComoFilha(Local->AreaMDI, semModelo);
    // The screen is passed in so that imprime() uses this one and does not open the ordinary
    // screen with the real template.
    EXPECT_TRUE(imprime(nullptr, semModelo).isEmpty());
    semModelo->close();
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().messages().first().startsWith(QStringLiteral("Erro ao imprimir o recibo: \n\n")));
    EXPECT_TRUE(dialogs().messages().first().contains(QStringLiteral("ReciboOSForaAtuacaoQueNaoExiste")))
        << dialogs().messages().first().toStdString();

    exq::test::resetDialogs();
    // Also passed in explicitly. TelaSemModelo declares no Q_OBJECT and so reports the class name
    // of its base; a search by name could not tell the two apart.
    auto* tela = new Tela;
    exq::screen::MostraComoFilha(Local->AreaMDI, tela);
    // With the table renamed, reading the company fails, a second way for the receipt to break: by
    // its data and not by its template.
    db().exec(QStringLiteral("ALTER TABLE tbgEmpresa RENAME TO tbgEmpresaFora"));
    EXPECT_TRUE(imprime(nullptr, tela).isEmpty());
    // Put back before any ASSERT, which would leave the test at once and keep the table under the
    // wrong name.
    db().exec(QStringLiteral("ALTER TABLE tbgEmpresaFora RENAME TO tbgEmpresa"));
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().messages().first().startsWith(QStringLiteral("Erro ao imprimir o recibo: \n\n")));
    // Covers both failures, as they used the same request.
    EXPECT_TRUE(historico(criado_.idOS).isEmpty());
}

// A history line that cannot be written is shown and stops nothing.
TEST_P(ReciboForaAtuacao, AHistoryFailureIsShownNotPassedOn)
{
    db().exec(QStringLiteral("ALTER TABLE funHistoricoOS RENAME TO funHistoricoOSFora"));
    // No history list is asked for here: reading it during the preview would query the table that
    // has just been renamed.
    const QString texto = imprime();
    db().exec(QStringLiteral("ALTER TABLE funHistoricoOSFora RENAME TO funHistoricoOS"));
    // The receipt text is there, so the preview opened and was exported in spite of the failed
    // history line; the single message below reports that failure.
    EXPECT_TRUE(texto.contains(QStringLiteral("RECIBO PARA PAGAMENTO")));
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().messages().first().startsWith(
        QStringLiteral("Aconteceu um erro ao tentar Gerar o Histórico na OS: \n\n")));
}

// Parameterized tests run only once their suite is instantiated, and a derived fixture is a suite
// of its own, so each of the two needs its line.
EXQ_INSTANTIATE_DB_TEST(SolicitacoesUsuario);
EXQ_INSTANTIATE_DB_TEST(ReciboForaAtuacao);

} // namespace
