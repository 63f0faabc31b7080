// "Solicitações de Análises de OS's" as the superintendency uses it: the filters, the order of
// the list, deciding, reopening and auditing ticked requests, refusals of bad input and of a
// request another workstation decided meanwhile.
#include "core/services/MaskedEdit.h"
#include "supervision/screens/ufrmInformacoesAdicionaisAnalise.h"
#include "supervision/screens/ufrmSolicitacaoAnaliseOS.h"
#include "tests/core_frames/LeituraSemFim.h"
#include "tests/registries/AoAbrir.h"
#include "tests/supervision/AnaliseOSFixture.h"
#include "tests/support/LinhasDaLista.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace s = exq::supervision;
using exq::test::dialogs;
using TelaDaSolicitacao = TfrmSolicitacaoAnaliseOS;

namespace {

// Dates in May 2026, around the 10th that the screen takes as today; hour and minute alone are
// enough where the order of two requests matters.
QDateTime em(int dia, int hora, int minuto = 0, int segundo = 0)
{
    return QDateTime(QDate(2026, 5, dia), QTime(hora, minuto, segundo));
}

// The screen is opened before a test adds its requests, so a test has to load the list through
// filtra before it can see or tick them. Ticks, options and buttons are then driven as a user
// would, and estado reads what reached the database.
class SolicitacaoAnaliseOS : public AnaliseOSTest {
protected:
    void SetUp() override
    {
        AnaliseOSTest::SetUp();
        if (IsSkipped())
            return;
        tela = abre<TelaDaSolicitacao>();
        ASSERT_NE(tela, nullptr);
    }

    // A waiting (or decided) request of a new order numbered cdOS.
    int pedido(int cdOS, Analise a, int idFilial = 0, int idContrato = 0)
    {
        // The order comes first because the request refers to it; an idOS already present in a is
        // overwritten. Left at 0, the branch falls to FILIAL A and the contract to none.
        a.idOS = ordemFora({.cdOS = cdOS, .idFilialCadastro = idFilial, .idContrato = idContrato});
        return analise(a);
    }
    void filtra(TelaDaSolicitacao::Filtro filtro, const QString& inicio, const QString& fim = {})
    {
        // The filter is chosen first, as its click handler sets up the fields for it. For PorOS
        // the first field carries the order number and the second is left alone; for the others an
        // empty fim means a period of one day.
        tela->cbbFiltrarPor->setCurrentIndex(filtro);
        tela->cbbFiltrarPorClick();
        tela->edtDtIni->setTexto(inicio);
        if (filtro != TelaDaSolicitacao::PorOS)
            tela->edtDtFim->setTexto(fim.isEmpty() ? inicio : fim);
        tela->btnAtualizar->click();
    }
    QStringList numeros() { return coluna(tela->LSV, TelaDaSolicitacao::NumeroOS); }
    // Ticks the row's check box, which is separate from the selection: deciding, reopening and
    // auditing use ticks, the details use the selected row. If the number is not listed, the
    // ASSERT ends this helper only.
    void marca(const QString& cdOS)
    {
        QTreeWidgetItem* item = linhaDe(tela->LSV, TelaDaSolicitacao::NumeroOS, cdOS);
        ASSERT_NE(item, nullptr) << cdOS.toStdString();
        item->setCheckState(0, Qt::Checked);
    }

    TelaDaSolicitacao* tela = nullptr;
};

TEST_P(SolicitacaoAnaliseOS, OpensEmptyWithTodayAndTheFirstFilter)
{
    pedido(101, {.dtSolicitacao = em(10, 9)});
    EXPECT_EQ(tela->LSV->topLevelItemCount(), 0);
    EXPECT_EQ(tela->edtDtIni->Texto(), QStringLiteral("10/05/2026"));
    EXPECT_EQ(tela->edtDtFim->Texto(), QStringLiteral("10/05/2026"));
    EXPECT_EQ(tela->cbbFiltrarPor->currentText(), QStringLiteral("NÃO ATENDIDAS"));
    EXPECT_EQ(tela->lblData->text(), QStringLiteral("Data da Solicitação (Obrigatório):"));
    EXPECT_EQ(tela->cbbRegional->currentText(), QStringLiteral("-- TODAS AS REGIONAIS"));
    EXPECT_EQ(tela->cbbFilial->currentText(), QStringLiteral("-- TODAS AS FILIAIS"));
    // isHidden reports the widget's own hidden flag, whereas isVisible would also depend on the
    // window around it.
    EXPECT_TRUE(tela->rgOpcoes->isHidden());
    EXPECT_EQ(tela->height(), TelaDaSolicitacao::kAlturaLista);
    // The button toggles: the first click opens the answering area and enlarges the window, the
    // second closes it.
    tela->btnMensagens->click();
    EXPECT_FALSE(tela->rgOpcoes->isHidden());
    EXPECT_FALSE(tela->edtObs->isHidden());
    EXPECT_EQ(tela->height(), TelaDaSolicitacao::kAlturaAtendimento);
    tela->btnMensagens->click();
    EXPECT_TRUE(tela->edtObs->isHidden());
    // "OS" asks for a number and hides the second date.
    tela->cbbFiltrarPor->setCurrentIndex(TelaDaSolicitacao::PorOS);
    tela->cbbFiltrarPorClick();
    EXPECT_EQ(tela->lblData->text(), QStringLiteral("Número da OS (Obrigatório):"));
    EXPECT_TRUE(tela->edtDtFim->isHidden());
    EXPECT_TRUE(tela->lblAte->isHidden());
    // Request 101 exists by now, yet neither the toggling nor the change of filter has read it;
    // that waits for btnAtualizar.
    EXPECT_EQ(tela->LSV->topLevelItemCount(), 0);
}

TEST_P(SolicitacaoAnaliseOS, FiltersByKindRegionBranchAndDayOrByTheOrder)
{
    const int regional =
        db().scalar(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES ('NORTE') RETURNING idRegional"))
            .toInt();
    const int filialC = filial(QStringLiteral("FILIAL C"), true, regional);
    const QDateTime ontem = em(9, 10);
    // The times sit on the edges of the day: 102 at 23:59:59 belongs to the 10th, 106 at midnight
    // to the 11th, 107 at 23:59 to the 9th. 104 was requested on the 10th but answered on the 9th,
    // so finding it among the Atendidas of the 10th shows that the period goes by the request
    // date.
    pedido(101, {.dtSolicitacao = em(10, 9)});
    pedido(102, {.dtSolicitacao = em(10, 23, 59, 59), .idStatus = 2, .dtAtendida = em(10, 23, 59, 59)});
    pedido(103, {.dtSolicitacao = em(10, 12), .idStatus = 5, .flRejeitada = 1, .dtAtendida = em(10, 12)});
    pedido(104, {.dtSolicitacao = em(10, 13), .idStatus = 3, .dtAtendida = ontem, .dtAuditado = em(10, 14)});
    pedido(105, {.dtSolicitacao = em(10, 10)}, filialC);
    pedido(106, {.dtSolicitacao = em(11, 0)});
    pedido(107, {.dtSolicitacao = em(9, 23, 59)});
    pedido(108, {.dtSolicitacao = em(10, 8), .flPrioridade = 0});
    // The combos were filled when the screen opened, before NORTE and FILIAL C were inserted.
    tela->MontaRegional();
    tela->MontaFilial();

    struct Caso {
        TelaDaSolicitacao::Filtro filtro;
        const char* regional;
        const char* filial;
        const char* inicio;
        const char* fim;
        QStringList esperado;
    };
    // Order counts too: 108 is the earliest of the 10th but carries flPrioridade 0, so it follows
    // 101 and 105, and with the wider period even 106 of the next day. The PorOS rows ignore the
    // region: 106 is found with NORTE chosen although it belongs to FILIAL A.
    const Caso casos[] = {
        {TelaDaSolicitacao::NaoAtendidas, nullptr, nullptr, "10/05/2026", "10/05/2026", {"101", "105", "108"}},
        {TelaDaSolicitacao::NaoAtendidas,
         nullptr,
         nullptr,
         "09/05/2026",
         "11/05/2026",
         {"107", "101", "105", "106", "108"}},
        {TelaDaSolicitacao::Atendidas, nullptr, nullptr, "10/05/2026", "10/05/2026", {"104", "102"}},
        {TelaDaSolicitacao::Rejeitadas, nullptr, nullptr, "10/05/2026", "10/05/2026", {"103"}},
        {TelaDaSolicitacao::NaoAuditadas, nullptr, nullptr, "10/05/2026", "10/05/2026", {"103", "102"}},
        {TelaDaSolicitacao::Auditadas, nullptr, nullptr, "10/05/2026", "10/05/2026", {"104"}},
        {TelaDaSolicitacao::NaoAtendidas, "NORTE", nullptr, "10/05/2026", "10/05/2026", {"105"}},
        {TelaDaSolicitacao::NaoAtendidas, nullptr, "FILIAL A", "10/05/2026", "10/05/2026", {"101", "108"}},
        {TelaDaSolicitacao::NaoAtendidas, nullptr, nullptr, "11/05/2026", "11/05/2026", {"106"}},
        {TelaDaSolicitacao::Atendidas, nullptr, nullptr, "01/01/2026", "08/05/2026", {}},
        {TelaDaSolicitacao::PorOS, "NORTE", nullptr, "106", nullptr, {"106"}},
        {TelaDaSolicitacao::PorOS, nullptr, nullptr, "104", nullptr, {"104"}},
        {TelaDaSolicitacao::PorOS, nullptr, nullptr, "999", nullptr, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.filtro << ' ' << (c.regional ? c.regional : "-") << ' '
                                        << (c.filial ? c.filial : "-") << ' ' << c.inicio);
        tela->cbbRegional->setCurrentIndex(c.regional ? tela->cbbRegional->findText(QString::fromUtf8(c.regional)) : 0);
        // The handler refills the branches for the region, so the branch has to be looked up after
        // it; an index found earlier could point at another branch.
        tela->cbbRegionalClick();
        tela->cbbFilial->setCurrentIndex(c.filial ? tela->cbbFilial->findText(QString::fromUtf8(c.filial)) : 0);
        filtra(c.filtro, QString::fromLatin1(c.inicio), c.fim ? QString::fromLatin1(c.fim) : QString());
        EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
        EXPECT_EQ(numeros(), c.esperado);
    }
    // A region lists its own branches only.
    tela->cbbRegional->setCurrentIndex(tela->cbbRegional->findText(QStringLiteral("NORTE")));
    tela->cbbRegionalClick();
    EXPECT_EQ(tela->cbbFilial->count(), 2);
}

TEST_P(SolicitacaoAnaliseOS, RowsShowTheRequestTheOrderAndParticularWithoutContract)
{
    const int contrato =
        db().scalar(QStringLiteral("INSERT INTO cntContrato (cdContrato) VALUES ('C-77') RETURNING idContrato"))
            .toInt();
    pedido(101, {.dtSolicitacao = em(10, 9, 5)});
    pedido(102, {.dtSolicitacao = em(10, 9, 6), .idStatus = 4, .dtAtendida = em(10, 11)}, 0, contrato);
    filtra(TelaDaSolicitacao::NaoAtendidas, QStringLiteral("10/05/2026"));
    ASSERT_EQ(tela->LSV->topLevelItemCount(), 1);
    const QStringList linha = linhas(tela->LSV).constFirst();
    // With no contract the row says Particular. The user's name is read from vwUsuario and
    // trimmed, so the expectation does not depend on how the signed-in user is called.
    EXPECT_EQ(linha, (QStringList{"10/05/2026", "", "Particular", "101", "PARTICULAR", "09/05/2026 08:15",
                                  "09/05/2026 00:00", "FULANO DE TAL", "NÃO ATENDIDA",
                                  Local
                                      ->Volte(QStringLiteral("SELECT nmUsuario FROM vwUsuario WHERE idUsuario = :u"),
                                              QStringLiteral("nmUsuario"), {{":u", idUsuario}})
                                      .toString()
                                      .trimmed(),
                                  "FILIAL A", "AGUARDANDO FINANCEIRO"}));
    EXPECT_EQ(tela->LSV->topLevelItem(0)->checkState(0), Qt::Unchecked);
    // Status 4 reads Indeferida in the legend, yet it counts as answered and is listed under
    // Atendidas.
    filtra(TelaDaSolicitacao::Atendidas, QStringLiteral("10/05/2026"));
    ASSERT_EQ(numeros(), QStringList{"102"});
    EXPECT_EQ(tela->LSV->topLevelItem(0)->text(TelaDaSolicitacao::Contrato), QStringLiteral("C-77"));
    EXPECT_EQ(tela->LSV->topLevelItem(0)->text(TelaDaSolicitacao::DtAtendida), QStringLiteral("10/05/2026"));
    EXPECT_EQ(TelaDaSolicitacao::Legenda(4), QStringLiteral("Indeferida"));
    EXPECT_EQ(TelaDaSolicitacao::Legenda(6), QStringLiteral("Auditada"));
    EXPECT_TRUE(TelaDaSolicitacao::Legenda(7).isEmpty());
}

TEST_P(SolicitacaoAnaliseOS, BadFiltersAreRefusedAndTheListStays)
{
    pedido(101, {.dtSolicitacao = em(10, 9)});
    filtra(TelaDaSolicitacao::NaoAtendidas, QStringLiteral("10/05/2026"));
    ASSERT_EQ(numeros(), QStringList{"101"});
    struct Caso {
        TelaDaSolicitacao::Filtro filtro;
        const char* inicio;
        const char* fim;
        const char* mensagem;
    };
    // Each row has one thing wrong: a day that does not exist, a blank mask, a thirteenth month,
    // then an empty order number and two that are not numeric. Empty and malformed numbers get
    // different messages.
    const Caso casos[] = {
        {TelaDaSolicitacao::NaoAtendidas, "31/02/2026", "10/05/2026", "A data inicial é inválida!"},
        {TelaDaSolicitacao::NaoAtendidas, "  /  /    ", "10/05/2026", "A data inicial é inválida!"},
        {TelaDaSolicitacao::Auditadas, "10/05/2026", "10/13/2026", "A data final é inválida!"},
        {TelaDaSolicitacao::PorOS, "", nullptr, "O Número da OS é Obrigatório!"},
        {TelaDaSolicitacao::PorOS, "10a", nullptr, "Informe um número de OS válido!"},
        {TelaDaSolicitacao::PorOS, "1' OR '1'='1", nullptr, "Informe um número de OS válido!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        exq::test::resetDialogs();
        filtra(c.filtro, QString::fromUtf8(c.inicio), c.fim ? QString::fromLatin1(c.fim) : QString());
        EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(numeros(), QStringList{"101"});
    }
}

TEST_P(SolicitacaoAnaliseOS, EachOptionDecidesItsStatus)
{
    struct Caso {
        int opcao;
        int idStatus;
        int flRejeitada;
    };
    // Options 0 to 4 write statuses 2, 5, 3, 4 and 7, so the codes do not follow the button order;
    // only option 1 also sets flRejeitada.
    const Caso casos[] = {{0, 2, 0}, {1, 5, 1}, {2, 3, 0}, {3, 4, 0}, {4, 7, 0}};
    // Clicked once, outside the loop, because a second click would hide the answering area again.
    tela->btnMensagens->click();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.opcao);
        exq::test::resetDialogs();
        const int cdOS = 200 + c.opcao;
        const int id = pedido(cdOS, {.dtSolicitacao = em(10, 9)});
        filtra(TelaDaSolicitacao::NaoAtendidas, QStringLiteral("10/05/2026"));
        marca(QString::number(cdOS));
        tela->opcoes->button(c.opcao)->setChecked(true);
        tela->edtObs->setPlainText(QStringLiteral("  Conforme contrato  "));
        tela->btnFinaliza->click();
        EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Atendimento Finalizado com Sucesso!")});
        // The blanks around the text are trimmed before it is stored. Members not named keep their
        // defaults, so the comparison also requires that nothing has been audited.
        EXPECT_EQ(estado(id), (Estado{.idStatus = c.idStatus,
                                      .flRejeitada = c.flRejeitada,
                                      .atendida = true,
                                      .dsSUPER = QStringLiteral("Conforme contrato")}));
        // After a success the form is ready for the next request: no option is checked, the text
        // is empty and the list is reread, which drops the decided request from the waiting ones.
        EXPECT_EQ(tela->opcoes->checkedId(), -1);
        EXPECT_TRUE(tela->edtObs->toPlainText().isEmpty());
        EXPECT_TRUE(numeros().isEmpty());
    }
}

TEST_P(SolicitacaoAnaliseOS, ADecisionNeedsOneTickedWaitingRequestAndAnOption)
{
    const int a = pedido(101, {.dtSolicitacao = em(10, 9)});
    const int b = pedido(102, {.dtSolicitacao = em(10, 10)});
    filtra(TelaDaSolicitacao::NaoAtendidas, QStringLiteral("10/05/2026"));
    tela->btnMensagens->click();
    // The option is set from the start, so the first two refusals can only concern the number of
    // ticks.
    tela->opcoes->button(0)->setChecked(true);
    tela->btnFinaliza->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Escolha a Solicitação na qual deseja Atender!"));
    marca(QStringLiteral("101"));
    marca(QStringLiteral("102"));
    tela->btnFinaliza->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Escolha apenas UMA Solicitação na qual deseja Atender!"));
    tela->MarcarComoNoAtendida1->trigger();
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("Escolha apenas UMA Solicitação na qual deseja Marcar Como Não Atendida!"));
    // With no option chosen nothing is written.
    linhaDe(tela->LSV, TelaDaSolicitacao::NumeroOS, QStringLiteral("102"))->setCheckState(0, Qt::Unchecked);
    // An exclusive QButtonGroup does not let its checked button be unchecked, so exclusivity is
    // lifted for a moment to return to no choice.
    tela->opcoes->setExclusive(false);
    tela->opcoes->button(0)->setChecked(false);
    tela->opcoes->setExclusive(true);
    exq::test::resetDialogs();
    tela->btnFinaliza->click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Escolha uma das Opções de Atendimento!")});
    EXPECT_EQ(estado(a), (Estado{.idStatus = 1}));
    EXPECT_EQ(estado(b), (Estado{.idStatus = 1}));
    // Nothing ticked: the reopening and the audit say so.
    filtra(TelaDaSolicitacao::NaoAtendidas, QStringLiteral("10/05/2026"));
    // Rereading the list has cleared the remaining tick on 101, which is why both actions find
    // nothing.
    tela->MarcarComoNoAtendida1->trigger();
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("Escolha a Solicitação na qual deseja Marcar Como Não Atendida!"));
    tela->btnAuditar->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Escolha a Solicitação na qual deseja Atender!"));
}

TEST_P(SolicitacaoAnaliseOS, ARequestDecidedMeanwhileIsNotDecidedAgain)
{
    const int id = pedido(101, {.dtSolicitacao = em(10, 9)});
    filtra(TelaDaSolicitacao::NaoAtendidas, QStringLiteral("10/05/2026"));
    {
        // The other workstation decides through a stored procedure on its own connection, after
        // the screen loaded the row as waiting. The screen does not know until it tries to write.
        exq::db::Connection outra(QStringLiteral("outra_superintendencia"));
        outra.open(testDatabase().settings());
        exq::db::StoredProc sp(outra, QString::fromLatin1(s::kSPUFunAnaliseOS));
        sp.setParam(QStringLiteral("@idAnalise"), id)
            .setParam(QStringLiteral("@idUsuarioAtende"), idUsuario)
            .setParam(QStringLiteral("@flRejeitada"), false)
            .setParam(QStringLiteral("@idStatus"), 3)
            .setParam(QStringLiteral("@dsSUPER"), QStringLiteral("Primeira decisão"));
        sp.ExecProc();
        ASSERT_EQ(sp.Retorno(), 1);
    }
    marca(QStringLiteral("101"));
    tela->btnMensagens->click();
    // Option 3 would store status 4; finding 3 and the first text afterwards shows that the second
    // decision left no trace.
    tela->opcoes->button(3)->setChecked(true);
    tela->edtObs->setPlainText(QStringLiteral("Segunda decisão"));
    tela->btnFinaliza->click();
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("Esta Análise Já foi Atendida! Não se pode atender novamente.")});
    EXPECT_EQ(estado(id), (Estado{.idStatus = 3, .atendida = true, .dsSUPER = QStringLiteral("Primeira decisão")}));
    // The list was read again: the request is no longer waiting.
    EXPECT_TRUE(numeros().isEmpty());
    // A decided row of the loaded list is refused without a write.
    filtra(TelaDaSolicitacao::Atendidas, QStringLiteral("10/05/2026"));
    marca(QStringLiteral("101"));
    tela->opcoes->button(0)->setChecked(true);
    exq::test::resetDialogs();
    tela->btnFinaliza->click();
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("Esta Análise Já foi Atendida! Não se pode atender novamente.")});
    EXPECT_EQ(estado(id).idStatus, 3);
}

TEST_P(SolicitacaoAnaliseOS, ReopeningAndTheResentRequestComeBackAmongTheWaiting)
{
    const int decidida = pedido(101, {.dtSolicitacao = em(10, 9), .idStatus = 7, .dtAtendida = em(10, 10)});
    const int indeferida = pedido(102, {.dtSolicitacao = em(10, 9, 30), .idStatus = 4, .dtAtendida = em(10, 10)});
    // Searching by order lists answered requests as well as waiting ones, so this one can be
    // ticked for reopening.
    filtra(TelaDaSolicitacao::PorOS, QStringLiteral("101"));
    marca(QStringLiteral("101"));
    tela->MarcarComoNoAtendida1->trigger();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Atendimento Atualizado com Sucesso!")});
    // An Estado with only idStatus 1 equals that of an untouched request: the mark of having been
    // answered is gone as well.
    EXPECT_EQ(estado(decidida), (Estado{.idStatus = 1}));
    // "Reenviar Análise" on the order.
    exq::db::StoredProc sp(db(), QString::fromLatin1(s::kSPUFunRetornoAnaliseOS));
    // The procedure works on the order, not on the request, so idOS is looked up from idAnalise.
    sp.setParam(
        QStringLiteral("@idOS"),
        db().scalar(QStringLiteral("SELECT idOS FROM funAnaliseOS WHERE idAnalise = :id"), {{":id", indeferida}}));
    sp.ExecProc();
    ASSERT_EQ(sp.Retorno(), 1);
    filtra(TelaDaSolicitacao::NaoAtendidas, QStringLiteral("10/05/2026"));
    EXPECT_EQ(numeros(), (QStringList{"101", "102"}));
}

TEST_P(SolicitacaoAnaliseOS, TheAuditTakesTheTickedGrantedRowsEachWithItsMessage)
{
    // The seconds fix the order of the list, and the ids stand in the same order. The first two,
    // statuses 2 and 3, can be audited; index 2 and later must come out unaudited, which is what i
    // < 2 tests below.
    const int ids[] = {
        pedido(102, {.dtSolicitacao = em(10, 9), .idStatus = 2, .dtAtendida = em(10, 10)}),
        pedido(103, {.dtSolicitacao = em(10, 9, 1), .idStatus = 3, .dtAtendida = em(10, 10)}),
        pedido(105, {.dtSolicitacao = em(10, 9, 2), .idStatus = 5, .flRejeitada = 1, .dtAtendida = em(10, 10)}),
        pedido(107, {.dtSolicitacao = em(10, 9, 3), .idStatus = 7, .dtAtendida = em(10, 10)}),
        pedido(104, {.dtSolicitacao = em(10, 9, 4), .idStatus = 4, .dtAtendida = em(10, 10)}),
    };
    filtra(TelaDaSolicitacao::NaoAuditadas, QStringLiteral("10/05/2026"));
    ASSERT_EQ(numeros(), (QStringList{"102", "103", "105", "107", "104"}));
    // 104 stays unticked, while 105 and 107 are ticked with statuses 5 and 7, which the audit
    // passes over. Hence two messages for four ticks.
    for (const char* cd : {"102", "103", "105", "107"})
        marca(QString::fromLatin1(cd));
    tela->btnMensagens->click();
    tela->edtObs->setPlainText(QStringLiteral("Conferido com as notas"));
    tela->btnAuditar->click();
    EXPECT_EQ(dialogs().messages(), (QStringList{QStringLiteral("Atendimento Auditado com Sucesso!"),
                                                 QStringLiteral("Atendimento Auditado com Sucesso!")}));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const Estado e = estado(ids[i]);
        EXPECT_EQ(e.auditada, i < 2);
        EXPECT_EQ(e.dsAuditoria, i < 2 ? QStringLiteral("Conferido com as notas") : QString());
        EXPECT_EQ(e.idUsuarioAudita, i < 2 ? idUsuario : 0);
    }
    EXPECT_EQ(estado(ids[0]).idStatus, 2);
    EXPECT_EQ(estado(ids[1]).idStatus, 3);
    EXPECT_EQ(numeros(), (QStringList{"105", "107", "104"}));
    EXPECT_TRUE(tela->edtObs->toPlainText().isEmpty());
    filtra(TelaDaSolicitacao::Auditadas, QStringLiteral("10/05/2026"));
    EXPECT_EQ(numeros(), (QStringList{"102", "103"}));
}

TEST_P(SolicitacaoAnaliseOS, TheDetailsOpenOnTheSelectedRequestAndEscCloses)
{
    const int contrato =
        db().scalar(QStringLiteral("INSERT INTO cntContrato (cdContrato) VALUES ('C-9') RETURNING idContrato")).toInt();
    // A second request, so that details opened on the wrong row would show other ids.
    pedido(101, {.dtSolicitacao = em(10, 9)});
    const int id = pedido(102, {.dtSolicitacao = em(10, 10)}, 0, contrato);
    filtra(TelaDaSolicitacao::NaoAtendidas, QStringLiteral("10/05/2026"));
    // Nothing selected: nothing opens.
    tela->VisualizarInformaes1Click();
    QTreeWidgetItem* linha = linhaDe(tela->LSV, TelaDaSolicitacao::NumeroOS, QStringLiteral("102"));
    ASSERT_NE(linha, nullptr);
    tela->LSV->setCurrentItem(linha);
    int analiseVista = 0, osVista = 0, contratoVisto = 0;
    // The callback has to be waiting before the double click. It runs when the dialog opens,
    // copies the ids it was given and closes it with Esc, so the test can go on to compare them.
    AoAbrir<TfrmInformacoesAdicionaisAnalise> ver([&](TfrmInformacoesAdicionaisAnalise* d) {
        analiseVista = d->idAnalise;
        osVista = d->idOS;
        contratoVisto = d->idContrato;
        QTest::keyClick(d, Qt::Key_Escape);
    });
    emit tela->LSV->itemDoubleClicked(linha, 0);
    ASSERT_TRUE(ver.abriu);
    EXPECT_EQ(analiseVista, id);
    EXPECT_EQ(
        osVista,
        db().scalar(QStringLiteral("SELECT idOS FROM funAnaliseOS WHERE idAnalise = :id"), {{":id", id}}).toInt());
    EXPECT_EQ(contratoVisto, contrato);
    QTest::keyClick(tela, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(area->subWindowList().isEmpty());
}

} // namespace

// The list is read off the window's thread (SQLite on a file a second connection opens): a
// reading that runs long shows the progress line, whose "Cancelar" interrupts it and leaves the
// list as it was; a statement the database refuses shows its error and leaves the list too.
TEST_P(SolicitacaoAnaliseOS, CancelarOrARefusedReadingLeavesTheListAsItWas)
{
    const int contrato =
        db().scalar(QStringLiteral("INSERT INTO cntContrato (cdContrato) VALUES ('C-5') RETURNING idContrato")).toInt();
    pedido(101, {.dtSolicitacao = em(10, 9)});
    pedido(102, {.dtSolicitacao = em(10, 8)}, 0, contrato);
    pedido(103, {.dtSolicitacao = em(11, 9)});
    // Takes whole rows, not just the order numbers, so a change in one cell is noticed too.
    const auto linhas = [this] { return exq::test::LinhasDaLista(tela->LSV, u'|'); };
    filtra(TelaDaSolicitacao::NaoAtendidas, QStringLiteral("10/05/2026"));
    const QStringList antes = linhas();
    ASSERT_EQ(numeros(), (QStringList{"102", "101"}));
    {
        const exq::test::TabelaSemFim semFim(db(), QStringLiteral("funAnaliseOS"));
        exq::test::CancelaLeitura usuario;
        // The period is widened to the 11th, where 103 waits. If the interrupted reading were
        // applied, that row would appear, so an unchanged list is real evidence.
        filtra(TelaDaSolicitacao::NaoAtendidas, QStringLiteral("10/05/2026"), QStringLiteral("11/05/2026"));
        EXPECT_EQ(usuario.canceladas, 1);
    }
    EXPECT_EQ(dialogs().messages(), QStringList()) << "a cancelled reading says nothing";
    EXPECT_EQ(linhas(), antes);

    // The same wider period is asked for while the table cannot be read, and the rows must again
    // be the two from before.
    ASSERT_TRUE(exq::test::ErroSemATabela(db(), QStringLiteral("funAnaliseOS"), [this] {
        filtra(TelaDaSolicitacao::NaoAtendidas, QStringLiteral("10/05/2026"), QStringLiteral("11/05/2026"));
    }));
    EXPECT_EQ(linhas(), antes);

    // Drops the error message just shown, so the last check can require silence from the two
    // successful readings.
    exq::test::resetDialogs();
    filtra(TelaDaSolicitacao::NaoAtendidas, QStringLiteral("10/05/2026"), QStringLiteral("11/05/2026"));
    // The identical request now succeeds and brings 103, which shows that neither the cancelling
    // nor the error left the screen stuck.
    EXPECT_EQ(numeros(), (QStringList{"102", "101", "103"}));
    filtra(TelaDaSolicitacao::NaoAtendidas, QStringLiteral("10/05/2026"));
    EXPECT_EQ(linhas(), antes);
    EXPECT_EQ(dialogs().messages(), QStringList());
}

// The test above and those inside the anonymous namespace form one suite, so it is instantiated
// once, after the last of them.
EXQ_INSTANTIATE_DB_TEST(SolicitacaoAnaliseOS);
