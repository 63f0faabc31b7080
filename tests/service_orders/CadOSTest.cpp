// The order screen as its users meet it: the list and its search, the toolbar by the order's
// status, an order loaded into every tab, and the events that cross tabs.
#include "core/NumericEdits.h"
#include "core/services/MaskedEdit.h"
#include "core/services/RightsServices.h"
#include "core/widgets/BoundChoices.h"
#include "platform/db/Query.h"
#include "service_orders/screens/ordem/AbaCerimonial.h"
#include "service_orders/screens/ordem/AbaComponentes.h"
#include "service_orders/screens/ordem/AbaDetalhamento.h"
#include "service_orders/screens/ordem/AbaInforExtras.h"
#include "service_orders/screens/ordem/AbaOrdemServico.h"
#include "service_orders/screens/ordem/AbaParcelas.h"
#include "service_orders/screens/ordem/AbaRegistroObito.h"
#include "service_orders/screens/ordem/AbaServicos.h"
#include "service_orders/screens/ordem/AbaSolicitante.h"
#include "service_orders/screens/ordem/CascataEndereco.h"
#include "service_orders/screens/ordem/ControlesOS.h"
#include "service_orders/screens/ordem/PendentesOS.h"
#include "tests/registries/AoAbrir.h"
#include "tests/service_orders/CadOSFixture.h"
#include "tests/service_orders/OrdemEmOutrosLugares.h"
#include "tests/support/EsperaContagens.h"
#include "tests/support/Usuarios.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

using exq::test::dialogs;

namespace {

// --- the list and its search ---

class ListaDaTela : public CadOSFixture {
protected:
    void SetUp() override
    {
        CadOSFixture::SetUp();
        if (IsSkipped())
            return;
        auto r = linhas();
        const int joao = r.pessoa(QStringLiteral("JOÃO DA SILVA"));
        const int maria = r.pessoa(QStringLiteral("MARIA SOUZA"));
        for (int i = 0; i < 30; ++i)
            r.ordem({100 + i, QDateTime(QDate(2024, 5, 1).addDays(i), QTime(9, 0)), i % 2 ? joao : maria});
    }
    void busca(int por, const QString& texto)
    {
        frm->cmbLocalizaPor->setCurrentIndex(por);
        frm->cmbLocalizaPorClick();
        frm->EdtTextoLocaliza->setText(texto);
        frm->BtnLocalizaClick();
    }
    QList<int> numeros()
    {
        QList<int> lista;
        for (int linha = 0; linha < frm->QRY->rowCount(); ++linha)
            lista << frm->QRY->value(linha, QStringLiteral("cdOS")).toInt();
        return lista;
    }
};

TEST_P(ListaDaTela, StartsWithTheNewestOrdersAndSearchesTellTheirCount)
{
    abre();
    ASSERT_EQ(frm->QRY->rowCount(), 25);
    EXPECT_EQ(frm->QRY->query().lastQuery(), frm->QRY->SQL()) << "the page caps itself";
    EXPECT_EQ(numeros().first(), 129);
    EXPECT_EQ(numeros().last(), 105);

    busca(1, QStringLiteral("joao"));
    EXPECT_EQ(frm->QRY->rowCount(), 15);
    EXPECT_EQ(frm->lblQtdResultado->text(), QStringLiteral("Qtd.: 15"));
    EXPECT_EQ(frm->Op, TOperacao::b);

    busca(4, QStringLiteral("03/05/2024"));
    EXPECT_EQ(numeros(), QList<int>{102});
}

TEST_P(ListaDaTela, TextsThatCannotBeSearchedAreRefusedAndTheListStays)
{
    abre();
    struct Caso {
        int por;
        QString texto;
        QString mensagem;
    };
    const QList<Caso> casos = {
        {0, QStringLiteral("12a"), QStringLiteral("Informe um número válido.")},
        {4, QStringLiteral("31/02/2024"), QStringLiteral("Informe uma data válida.")},
        {4, QString(), QStringLiteral("Informe uma data válida.")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.texto.toStdString());
        exq::test::resetDialogs();
        busca(caso.por, caso.texto);
        EXPECT_EQ(dialogs().lastMessage(), caso.mensagem);
        EXPECT_EQ(frm->QRY->rowCount(), 25);
    }
}

TEST_P(ListaDaTela, OnlyDigitsAreTypedIntoTheNumberOfTheOrder)
{
    abre();
    frm->cmbLocalizaPor->setCurrentIndex(0);
    frm->cmbLocalizaPorClick();
    for (const QString& tecla : {QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("2"), QStringLiteral("%")}) {
        QKeyEvent evento(QEvent::KeyPress, 0, Qt::NoModifier, tecla);
        QApplication::sendEvent(frm->EdtTextoLocaliza, &evento);
    }
    EXPECT_EQ(frm->EdtTextoLocaliza->text(), QStringLiteral("12"));
    // Other criteria take any text.
    frm->cmbLocalizaPor->setCurrentIndex(1);
    frm->cmbLocalizaPorClick();
    QKeyEvent letra(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(frm->EdtTextoLocaliza, &letra);
    EXPECT_EQ(frm->EdtTextoLocaliza->text(), QStringLiteral("a"));
}

TEST_P(ListaDaTela, ASearchListsTheCapAndCountsTheWholeResult)
{
    // 1,001 orders of one applicant, written in one statement.
    const int ana = linhas().pessoa(QStringLiteral("ANA PAULA"));
    db().exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1001) "
                             "INSERT INTO funOS (cdOS, dtOS, idStatusOS, idPessoaSolicitante) "
                             "SELECT 5000 + i, :dt, 1, :p FROM n"),
              {{":dt", QDateTime(QDate(2023, 1, 1), QTime(8, 0))}, {":p", ana}});
    abre();
    busca(1, QStringLiteral("ana"));
    // The first page is on screen at once; the rows after it follow once the screen is back to
    // its events.
    EXPECT_EQ(frm->QRY->rowCount(), TQueryLista::PrimeiraPagina);
    EXPECT_TRUE(frm->QRY->RestantePendente());
    // The page caps itself: the list runs its own statement, with no second LIMIT around it
    // (the grid shows the page's rows alone, without the statement's extra row).
    EXPECT_FALSE(frm->QRY->SQL().section(QLatin1Char('\n'), -1).startsWith(QStringLiteral("LIMIT")));
    // The page is there before the count, which follows the rest.
    EXPECT_EQ(frm->lblQtdResultado->text(), QString());
    exq::test::EsperaContagens();
    EXPECT_EQ(frm->QRY->rowCount(), 1000);
    EXPECT_EQ(frm->lblQtdResultado->text(), QStringLiteral("Qtd.: 1001"));
    // Ties of the date: the higher key first, the page and the rest in one run of keys.
    QList<int> esperado;
    for (int cd = 6001; cd > 5001; --cd)
        esperado << cd;
    EXPECT_EQ(numeros(), esperado);
}

TEST_P(ListaDaTela, ANewSearchWhileTheRestIsPendingNeverMixesRows)
{
    // Two applicants with more orders than a page: 70 of Ana, 60 of Beto, in turns by the day.
    auto r = linhas();
    const int ana = r.pessoa(QStringLiteral("ANA PAULA"));
    const int beto = r.pessoa(QStringLiteral("BETO LIMA"));
    QList<int> deAna, deBeto;
    for (int i = 0; i < 130; ++i) {
        const bool daAna = i % 2 == 0 || i >= 120;
        r.ordem({7000 + i, QDateTime(QDate(2022, 1, 1).addDays(i), QTime(8, 0)), daAna ? ana : beto});
        (daAna ? deAna : deBeto).prepend(7000 + i);
    }
    ASSERT_EQ(deAna.size(), 70);
    abre();
    struct Caso {
        QString primeira; // searched, its rest left pending
        QString segunda;  // searched before the screen is back to its events
        QList<int> esperado;
        QString quantidade;
    };
    const QList<Caso> casos = {
        {QStringLiteral("ana"), QStringLiteral("beto"), deBeto, QStringLiteral("Qtd.: 60")},
        {QStringLiteral("beto"), QStringLiteral("ana"), deAna, QStringLiteral("Qtd.: 70")},
        // A list that fits its page replaces one still to be completed.
        {QStringLiteral("ana"),
         QStringLiteral("joao"),
         {129, 127, 125, 123, 121, 119, 117, 115, 113, 111, 109, 107, 105, 103, 101},
         QStringLiteral("Qtd.: 15")},
        {QStringLiteral("ana"), QStringLiteral("ana"), deAna, QStringLiteral("Qtd.: 70")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE((caso.primeira + QStringLiteral(" then ") + caso.segunda).toStdString());
        busca(1, caso.primeira);
        ASSERT_TRUE(frm->QRY->RestantePendente());
        busca(1, caso.segunda);
        exq::test::EsperaContagens();
        EXPECT_FALSE(frm->QRY->RestantePendente());
        EXPECT_EQ(numeros(), caso.esperado);
        EXPECT_EQ(frm->lblQtdResultado->text(), caso.quantidade);
    }
}

TEST_P(ListaDaTela, OpenedOnOneOrderItListsThatOrderAlone)
{
    abre();
    const int id = db().scalar(QStringLiteral("SELECT idOS FROM funOS WHERE cdOS = 107")).toInt();
    frm->ChaveID = id;
    frm->QRY->Close();
    frm->MontaQry(true);
    frm->QRY->Open();
    frm->SetVisible();
    ASSERT_EQ(frm->QRY->rowCount(), 1);
    EXPECT_EQ(frm->QRY->FieldByName(QStringLiteral("cdOS")).toInt(), 107);
}

EXQ_INSTANTIATE_DB_TEST(ListaDaTela);

// --- toolbar and status ---

class BarraDaTela : public BarraDaOS {};

TEST_P(BarraDaTela, AlteraIsRefusedForExecutedAndConcludedOrders)
{
    abre();
    struct Caso {
        int status;
        bool edita;
    };
    for (const Caso caso : {Caso{1, true}, Caso{2, false}, Caso{3, false}}) {
        SCOPED_TRACE(caso.status);
        exq::test::resetDialogs();
        mostra(ordens_[caso.status]);
        frm->tbtAlteraClick();
        EXPECT_EQ(frm->Op == TOperacao::u, caso.edita);
        EXPECT_EQ(frm->tbsPrincipal->isEnabled(), caso.edita);
        EXPECT_EQ(dialogs().messages().isEmpty(), caso.edita);
        if (!caso.edita) {
            EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Não é possível alterar uma OS quando esta estiver com o "
                                                              "status definido como 'EXECUTADA' ou 'CONCLUÍDA'."));
        }
        EXPECT_FALSE(frm->Detalhamento->txtTransladoKgTotal1->isEnabled());
        // "Grava" follows the frame: enabled while editing only.
        EXPECT_EQ(frm->tbtGrava->isEnabled(), caso.edita);
        if (caso.edita)
            frm->tbtCancelaClick();
    }
}

TEST_P(BarraDaTela, InsertCancelAndTheButtonsOfLaterWork)
{
    abre();
    EXPECT_FALSE(visivelNaBarra(*frm, frm->tbtMembro));
    EXPECT_FALSE(visivelNaBarra(*frm, frm->btnOrcamento));
    EXPECT_EQ(frm->tbtExclui->text(), QStringLiteral("S&olicitação"));
    frm->tbtIncluiClick();
    ASSERT_EQ(frm->Op, TOperacao::i);
    EXPECT_TRUE(visivelNaBarra(*frm, frm->tbtMembro));
    EXPECT_FALSE(frm->tbtImprimir->isEnabled());
    EXPECT_FALSE(frm->tbtOpcoes->isEnabled());
    // "Grava" saves; the items of later work are there, disabled.
    EXPECT_TRUE(frm->tbtGrava->isVisible());
    EXPECT_TRUE(frm->tbtGrava->isEnabled());
    for (QAction* acao : frm->mnuImprimir->actions())
        if (exq::service_orders::ItensPendentes().contains(acao->objectName())) {
            EXPECT_FALSE(acao->isEnabled()) << acao->text().toStdString();
        }
    // The detail tabs wait for a saved order.
    EXPECT_FALSE(abaVisivel(*frm, frm->tbsComponentes));
    EXPECT_TRUE(abaVisivel(*frm, frm->TbsRegistroDeObito));
    // A new order: plan member's types, today's date, no kind of attendance.
    EXPECT_TRUE(frm->Ordem->chbFlAssociado->isChecked());
    EXPECT_EQ(frm->Ordem->EdtDtOS->Valor().toDate(), db().serverNow().date());
    EXPECT_EQ(frm->Ordem->rgTipoAtendimento->ItemIndex(), -1);
    EXPECT_EQ(frm->Estado.Ordem.idFilialDestino, Local->idFilialUsuario);

    dialogs().answers.enqueue(mrYes);
    frm->tbtMembroClick();
    EXPECT_TRUE(frm->Estado.Obito.flOSDeMembro);
    EXPECT_EQ(frm->Obito->PgcMembro->currentWidget(), frm->Obito->TbsMembroCorpo);
    EXPECT_EQ(frm->Obito->lblEnderecoVelorio->text(), QStringLiteral("Endereço do Local do Membro  e Sepultamento"));

    // The order became one of a body part: dropping it is asked first.
    exq::test::resetDialogs();
    dialogs().answers.enqueue(mrYes);
    frm->tbtCancelaClick();
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(dialogs().shown[0].text, QStringLiteral("Deseja cancelar as alterações?"));
    EXPECT_FALSE(visivelNaBarra(*frm, frm->tbtMembro));
    EXPECT_TRUE(frm->tbtImprimir->isEnabled());
    EXPECT_EQ(frm->PGC->currentWidget(), frm->tbsLista);
}

TEST_P(BarraDaTela, ClosingAsksUnlessOpenedToPickAnOrder)
{
    abre();
    dialogs().answers.enqueue(mrNo);
    EXPECT_FALSE(frm->FormCloseQuery());
    EXPECT_EQ(dialogs().shown.last().text, QStringLiteral("Deseja fechar a tela do Cadastro de OS?"));
    frm->Secundaria = true;
    exq::test::resetDialogs();
    EXPECT_TRUE(frm->FormCloseQuery());
    EXPECT_TRUE(dialogs().shown.isEmpty());
}

// Entering the observation, extra-information observation, instalment or component list makes
// its first row the current, selected one; an empty list stays as it is.
TEST_P(BarraDaTela, EnteringAListOfTheOrderSelectsItsFirstRow)
{
    abre();
    const QList<QTreeWidget*> listas = {frm->Ordem->LsvObservacao, frm->InforExtras->lvObservacoesInforExtras,
                                        frm->Parcelas->LsvParcelas, frm->Componentes->lsvComponentes};
    for (QTreeWidget* lista : listas) {
        SCOPED_TRACE(lista->objectName().toStdString());
        const auto entra = [lista] {
            QFocusEvent entrada(QEvent::FocusIn, Qt::TabFocusReason);
            QCoreApplication::sendEvent(lista, &entrada);
        };
        lista->clear();
        entra();
        EXPECT_EQ(lista->currentItem(), nullptr) << "no rows, nothing chosen";

        new QTreeWidgetItem(lista, {QStringLiteral("primeira")});
        auto* segunda = new QTreeWidgetItem(lista, {QStringLiteral("segunda")});
        lista->setCurrentItem(segunda);
        entra();
        ASSERT_NE(lista->currentItem(), nullptr);
        EXPECT_EQ(lista->currentItem()->text(0), QStringLiteral("primeira"));
        EXPECT_TRUE(lista->currentItem()->isSelected());
    }
}

// The window opens at the top left of the main window's client area, unless another screen
// opened it to pick an order.
TEST_P(BarraDaTela, OpensAtTheTopLeftOfTheMainWindowOutsideLookupMode)
{
    QMdiArea area;
    area.resize(900, 700);
    Local->AreaMDI = &area;
    for (const bool secundaria : {false, true}) {
        SCOPED_TRACE(secundaria);
        frm = std::make_unique<TfrmCadOS>();
        frm->Secundaria = secundaria;
        QMdiSubWindow* moldura = area.addSubWindow(frm.get());
        moldura->move(40, 30);
        area.show();
        moldura->show();
        EXPECT_EQ(moldura->pos(), secundaria ? QPoint(40, 30) : QPoint(0, 0));
        // The window frees the screen with it.
        frm.release();
        delete moldura;
    }
}

// The first tab's show handler runs on opening: the right of "Ajuda de Custo" is read then.
TEST_P(BarraDaTela, TheRightOfCostAllowanceIsReadOnOpening)
{
    abre();
    EXPECT_FALSE(frm->Estado.Componentes.NaoConfigurarComissionamento);
    frm.reset();
    exq::test::NegaOperacoes(db(), {104260000});
    abre();
    EXPECT_TRUE(frm->Estado.Componentes.NaoConfigurarComissionamento);
}

// The buttons and items whose work is not built are shown and stay disabled after every step,
// whatever the rights pass of the opening enabled.
TEST_P(BarraDaTela, ItemsNotBuiltStayDisabledAfterEveryStep)
{
    abre();
    ASSERT_TRUE(exq::service_orders::DesabilitaItensPendentes(frm.get())) << "a pending item's name names nothing";
    const auto confere = [this](const char* passo) {
        SCOPED_TRACE(passo);
        for (const QString& nome : exq::service_orders::ItensPendentes()) {
            if (auto* menu = frm->findChild<QMenu*>(nome)) {
                for (QAction* item : menu->actions())
                    EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
            } else if (auto* item = frm->findChild<QAction*>(nome)) {
                EXPECT_FALSE(item->isEnabled()) << nome.toStdString();
            } else {
                auto* controle = frm->findChild<QWidget*>(nome);
                ASSERT_NE(controle, nullptr) << nome.toStdString();
                EXPECT_FALSE(controle->isEnabled()) << nome.toStdString();
            }
        }
    };
    confere("opening");
    frm->tbtIncluiClick();
    confere("insert");
    frm->tbtCancelaClick();
    mostra(ordens_[1]);
    frm->tbtAlteraClick();
    confere("update");
    frm->tbtCancelaClick();
    confere("cancel");
}

// --- events that cross tabs ---

// The order type's list reaches the captions of the components' and the services' tabs.
TEST_P(BarraDaTela, TheOrderTypeReachesTheComponentsAndServicesTabs)
{
    abre();
    QSignalSpy tipo(frm->Ordem, &exq::service_orders::AbaOrdemServico::TipoOSMudou);
    frm->tbtIncluiClick();
    ASSERT_FALSE(tipo.isEmpty());
    // A new order has no type until one is chosen (or the contract's rules decide it).
    EXPECT_EQ(frm->Ordem->cmbTipoOS->currentIndex(), -1);
    EXPECT_EQ(frm->Componentes->lblTipoOs->text(), QString());
    const auto escolhe = [this](const QString& nome) {
        auto* lista = frm->Ordem->cmbTipoOS;
        lista->setCurrentIndex(lista->findText(nome));
        Q_EMIT lista->activated(lista->currentIndex());
    };
    escolhe(QStringLiteral("PLANO"));
    EXPECT_EQ(frm->Componentes->lblTipoOs->text(), QStringLiteral("PLANO"));
    EXPECT_EQ(frm->Servicos->lblTiposOsForaAtuacao->text(), QStringLiteral("PLANO"));
    frm->Ordem->chbFlAssociado->click();
    EXPECT_EQ(tipo.last().at(0).toString(), QString());
    escolhe(QStringLiteral("PARTICULAR"));
    EXPECT_EQ(tipo.last().at(0).toString(), QStringLiteral("PARTICULAR"));
    EXPECT_EQ(frm->Componentes->lblTipoOs->text(), QStringLiteral("PARTICULAR"));
    EXPECT_EQ(frm->Servicos->lblTiposOsForaAtuacao->text(), QStringLiteral("PARTICULAR"));
    frm->AbandonaEdicao();
}

// A plan member's deceased needs the contract first: the first tab comes forward.
TEST_P(BarraDaTela, TheDeceasedOfAPlanMembersOrderAsksForTheContractOnTheFirstTab)
{
    abre();
    frm->tbtIncluiClick();
    frm->pgcDados->setCurrentWidget(frm->TbsRegistroDeObito);
    frm->Obito->btnNmPessoaFalecidaClick();
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("Você deve primeiro digitar o número do contrato na aba 'Ordem de Serviço'."));
    EXPECT_EQ(frm->pgcDados->currentWidget(), frm->tbsPrincipal);
    frm->tbtCancelaClick();
}

// A detail tab that the order's kind hides stays hidden when an edit is cancelled.
TEST_P(BarraDaTela, CancellingAnEditKeepsTheTabsOfTheOrdersKind)
{
    db().exec(QStringLiteral("UPDATE funOS SET flOsForaAtuacao = 1, flComTrasladoAereo = 0 WHERE idOS = :id"),
              {{":id", ordens_[1]}});
    abre();
    mostra(ordens_[1]);
    ASSERT_TRUE(abaVisivel(*frm, frm->tsServicosForaAtuacao));
    frm->tbtAlteraClick();
    frm->tbtCancelaClick();
    EXPECT_TRUE(abaVisivel(*frm, frm->tsServicosForaAtuacao));
    EXPECT_FALSE(abaVisivel(*frm, frm->tsItemAuxiliar));
    EXPECT_FALSE(abaVisivel(*frm, frm->tsTrasladoAereo));
}

EXQ_INSTANTIATE_DB_TEST(BarraDaTela);

// --- an order loaded into its tabs ---

class CargaDaTela : public CargaDaOS {};

TEST_P(CargaDaTela, AFullOrderFillsItsTabs)
{
    abre();
    mostra(os_);
    EXPECT_EQ(frm->Ordem->EdtCdOS->text(), QStringLiteral("321"));
    EXPECT_EQ(frm->Ordem->EdtDtOS->Texto(), QStringLiteral("10/05/2024"));
    EXPECT_EQ(frm->Ordem->EdtHrOS->Texto(), QStringLiteral("14:30"));
    EXPECT_EQ(frm->Ordem->EdtVlCredito->text(), QStringLiteral("1.500,50"));
    EXPECT_EQ(frm->Ordem->edtDsComentario->toPlainText(), QStringLiteral("OBS 1"));
    EXPECT_EQ(frm->Ordem->rgTipoAtendimento->ItemIndex(), 1);
    EXPECT_EQ(frm->Ordem->cmbTipoOS->currentText(), QStringLiteral("PARTICULAR"));
    EXPECT_TRUE(frm->Ordem->lblFilialRecebedora->text().startsWith(QStringLiteral("Filial Recebedora: ")));
    EXPECT_EQ(frm->Solicitante->edtNmSolicitante->text(), QStringLiteral("CARLOS ALBERTO"));
    EXPECT_EQ(frm->Solicitante->edtRGSolicitante->text(), QStringLiteral("123456"));
    EXPECT_EQ(frm->Solicitante->edtTelefone->text(), QStringLiteral("(11) 3333-4444"));
    EXPECT_EQ(frm->Estado.Solicitante.EmailSolicitante, QStringLiteral("c@a.com"));
    EXPECT_EQ(frm->Solicitante->edtNmMaeSolicitante->text(), QStringLiteral("DONA ROSA"));
    EXPECT_EQ(frm->Solicitante->cmbParentesco->currentText(), QStringLiteral("FILHO"));
    EXPECT_EQ(frm->Solicitante->endereco->logradouro->currentText(), QStringLiteral("RUA DIREITA"));
    EXPECT_EQ(frm->Solicitante->endereco->estado->currentText(), QStringLiteral("SP"));
    EXPECT_EQ(frm->Solicitante->EdtCEPSolicitante->Texto(), QStringLiteral("01002-000"));
    EXPECT_EQ(frm->Solicitante->EdtNnEndereco->text(), QStringLiteral("100"));
    // The nickname follows the deceased's name.
    EXPECT_EQ(frm->Obito->edtNmFalecido->text(), QStringLiteral("JOSÉ DE SOUZA - ZÉ"));
    EXPECT_EQ(frm->Obito->EdtDtNascimento->Texto(), QStringLiteral("04/03/1950"));
    EXPECT_EQ(frm->Obito->EdtDtFalecimento->Texto(), QStringLiteral("09/05/2024"));
    EXPECT_DOUBLE_EQ(frm->Obito->edtPeso->Valor(), 70.5);
    EXPECT_EQ(frm->Obito->edtLocalFalecimento->text(), QStringLiteral("HOSPITAL"));
    EXPECT_EQ(frm->Obito->corpo->cidade->currentText(), QStringLiteral("BELO HORIZONTE"));
    EXPECT_EQ(frm->Obito->EdtDtSepultamento->Texto(), QStringLiteral("11/05/2024"));
    EXPECT_EQ(frm->Obito->cmbCemiterio->currentText(), QStringLiteral("CEMITÉRIO DA SAUDADE"));
    EXPECT_EQ(frm->Obito->velorio->logradouro->currentText(), QStringLiteral("RUA PERNAMBUCO"));
    EXPECT_EQ(frm->Obito->EdtCEPVelorio->Texto(), QStringLiteral("30130-150"));
    EXPECT_EQ(frm->Obito->edtLocalVelorio->text(), QStringLiteral("PERTO DA PRAÇA"));
    EXPECT_EQ(frm->Obito->PgcMembro->currentWidget(), frm->Obito->TbsFalecido);
    EXPECT_EQ(frm->Obito->cmbCausaMorte->currentText(), QStringLiteral("-- SELECIONE UMA --"));
    EXPECT_EQ(frm->Obito->cmbMedico->currentText(), QStringLiteral("-- NENHUM --"));
    EXPECT_EQ(frm->Cerimonial->edtCelebrante->text(), QStringLiteral("PADRE JOÃO"));
    // Tabs: the air transfer's shows, the out-of-area's does not.
    EXPECT_TRUE(abaVisivel(*frm, frm->tsTrasladoAereo));
    EXPECT_FALSE(abaVisivel(*frm, frm->tsServicosForaAtuacao));
    EXPECT_TRUE(abaVisivel(*frm, frm->tsItemAuxiliar));
    EXPECT_FALSE(frm->tbsPrincipal->isEnabled());
}

// The lists of registries the screen fills, read together when it opens: each holds its own
// registry's rows after its prompt, whichever list the reads came back in; a row the program adds
// to a registry is listed when the screen opens again, beside the rows of the lists it kept.
TEST_P(CargaDaTela, TheListsReadTogetherAtTheOpeningHoldTheirRegistriesRows)
{
    db().exec(QStringLiteral("INSERT INTO TbgReligiao (nmReligiao) VALUES ('CATOLICA')"));
    db().exec(QStringLiteral("INSERT INTO TbgEstadoCivil (dsEstadoCivil) VALUES ('CASADO')"));
    db().exec(QStringLiteral("INSERT INTO funIntermediador (nmIntermediador) VALUES ('AGÊNCIA NORTE')"));
    const auto itens = [](const QComboBox* combo) {
        QStringList textos;
        for (int i = 0; i < combo->count(); ++i)
            textos << combo->itemText(i);
        return textos;
    };
    abre();
    EXPECT_EQ(itens(frm->Obito->cmbReligiao), (QStringList{QString(), QStringLiteral("CATOLICA")}));
    EXPECT_EQ(itens(frm->Obito->cmbEstadoCivil), (QStringList{QString(), QStringLiteral("CASADO")}));
    EXPECT_EQ(itens(frm->Solicitante->cmbParentesco), QStringList{QStringLiteral("FILHO")});
    EXPECT_EQ(itens(frm->Ordem->cmbTipoOS), QStringList{QStringLiteral("PARTICULAR")});
    EXPECT_EQ(itens(frm->Ordem->cbbIntermediador),
              (QStringList{QStringLiteral("-- ESCOLHA UM INTERMEDIADOR --"), QStringLiteral("AGÊNCIA NORTE")}));
    EXPECT_EQ(itens(frm->Obito->cmbCemiterio), QStringList{QStringLiteral("CEMITÉRIO DA SAUDADE")});
    EXPECT_EQ(itens(frm->Obito->cmbMedico), QStringList{QStringLiteral("-- NENHUM --")});
    EXPECT_TRUE(itens(frm->Solicitante->endereco->estado).contains(QStringLiteral("SP")));

    db().exec(QStringLiteral("INSERT INTO TbgReligiao (nmReligiao) VALUES ('BATISTA')"));
    frm.reset();
    abre();
    EXPECT_EQ(itens(frm->Obito->cmbReligiao),
              (QStringList{QString(), QStringLiteral("BATISTA"), QStringLiteral("CATOLICA")}));
    EXPECT_EQ(itens(frm->Obito->cmbEstadoCivil), (QStringList{QString(), QStringLiteral("CASADO")}));
    EXPECT_EQ(itens(frm->Ordem->cbbIntermediador),
              (QStringList{QStringLiteral("-- ESCOLHA UM INTERMEDIADOR --"), QStringLiteral("AGÊNCIA NORTE")}));
    mostra(os_);
    EXPECT_EQ(frm->Ordem->cmbTipoOS->currentText(), QStringLiteral("PARTICULAR"));
    EXPECT_EQ(frm->Obito->cmbCemiterio->currentText(), QStringLiteral("CEMITÉRIO DA SAUDADE"));
}

// An order whose streets lie in places the session has not shown: each cascade shows its street
// with every level listing its rows; back on the first order its places show as before; a street
// the program adds to such a neighbourhood is listed the next time an order there is shown.
TEST_P(CargaDaTela, StreetsInPlacesNewToTheSessionShowEveryLevelsRows)
{
    const auto outra = OrdemEmOutrosLugares::insere(db(), solicitante_, Local->idFilialUsuario);
    const auto linhas = [](const exq::QueryCombo* combo) {
        QStringList textos;
        for (int i = combo->temEntradaNula() ? 1 : 0; i < combo->count(); ++i)
            textos << combo->itemText(i);
        return textos;
    };
    const auto escolhas = [](const exq::service_orders::CascataEndereco* c) {
        return QStringList{c->estado->currentText(), c->cidade->currentText(), c->bairro->currentText(),
                           c->logradouro->currentText()};
    };
    abre();
    mostra(os_);
    mostra(outra.os);
    const auto* casa = frm->Solicitante->endereco;
    const auto* velorio = frm->Obito->velorio;
    EXPECT_EQ(escolhas(casa), (QStringList{QStringLiteral("RJ"), QStringLiteral("NITERÓI"), QStringLiteral("ICARAÍ"),
                                           QStringLiteral("RUA MORAES E VALE")}));
    EXPECT_EQ(escolhas(velorio), (QStringList{QStringLiteral("RJ"), QStringLiteral("NITERÓI"), QStringLiteral("INGÁ"),
                                              QStringLiteral("RUA PRESIDENTE PEDREIRA")}));
    EXPECT_EQ(frm->Solicitante->EdtCEPSolicitante->Texto(), QStringLiteral("24220-000"));
    EXPECT_EQ(frm->Obito->EdtCEPVelorio->Texto(), QStringLiteral("24210-470"));
    EXPECT_EQ(linhas(casa->cidade), QStringList{QStringLiteral("NITERÓI")});
    EXPECT_EQ(linhas(casa->bairro), (QStringList{QStringLiteral("ICARAÍ"), QStringLiteral("INGÁ")}));
    EXPECT_EQ(linhas(casa->logradouro),
              (QStringList{QStringLiteral("AVENIDA ROBERTO SILVEIRA"), QStringLiteral("RUA MORAES E VALE")}));
    EXPECT_EQ(linhas(velorio->bairro), (QStringList{QStringLiteral("ICARAÍ"), QStringLiteral("INGÁ")}));
    EXPECT_EQ(linhas(velorio->logradouro), QStringList{QStringLiteral("RUA PRESIDENTE PEDREIRA")});

    mostra(os_);
    EXPECT_EQ(escolhas(casa), (QStringList{QStringLiteral("SP"), QStringLiteral("SÃO PAULO"), QStringLiteral("CENTRO"),
                                           QStringLiteral("RUA DIREITA")}));
    EXPECT_EQ(linhas(casa->logradouro), QStringList{QStringLiteral("RUA DIREITA")});
    EXPECT_EQ(velorio->logradouro->currentText(), QStringLiteral("RUA PERNAMBUCO"));

    db().exec(QStringLiteral("INSERT INTO tbgLogradouro (nmLogradouro, cdCEP, idBairro) VALUES "
                             "('RUA GAVIÃO PEIXOTO', '24230-100', :b)"),
              {{":b", outra.casa.idBairro}});
    mostra(outra.os);
    EXPECT_EQ(linhas(casa->logradouro),
              (QStringList{QStringLiteral("AVENIDA ROBERTO SILVEIRA"), QStringLiteral("RUA GAVIÃO PEIXOTO"),
                           QStringLiteral("RUA MORAES E VALE")}));
    EXPECT_EQ(casa->logradouro->currentText(), QStringLiteral("RUA MORAES E VALE"));
}

// Choosing an applicant reaches the instalments' tab, also when the person is refused.
TEST_P(CargaDaTela, TheApplicantChoiceReachesTheInstalmentsTab)
{
    abre();
    mostra(os_);
    frm->tbtAlteraClick();
    QSignalSpy escolhido(frm->Solicitante, &exq::service_orders::AbaSolicitante::SolicitanteEscolhido);
    for (const int pessoa : {mae_, falecido_})
        ASSERT_TRUE(EscolhePessoa(pessoa, [this] { frm->Solicitante->btnSolicitanteClick(); }));
    EXPECT_EQ(escolhido.count(), 2);
    EXPECT_TRUE(QObject::disconnect(frm->Solicitante, &exq::service_orders::AbaSolicitante::SolicitanteEscolhido,
                                    frm->Parcelas,
                                    &exq::service_orders::AbaParcelas::VerificaFaturasAbertasSolicitante));
    frm->tbtCancelaClick();
}

// A new order's state holds the keys its lists show, the first items included.
TEST_P(CargaDaTela, ANewOrdersKeysAreTheItemsItsListsShow)
{
    db().exec(QStringLiteral("INSERT INTO TbgReligiao (nmReligiao) VALUES ('CATÓLICA')"));
    db().exec(QStringLiteral("INSERT INTO TbgProfissao (nmProfissao) VALUES ('PEDREIRO')"));
    db().exec(QStringLiteral("INSERT INTO TbgEstadoCivil (dsEstadoCivil) VALUES ('CASADO')"));
    abre();
    mostra(os_);
    frm->tbtIncluiClick();
    using exq::service_orders::controles::Chave;
    const auto& e = frm->Estado;
    const QList<QPair<const exq::QueryCombo*, int>> pares = {
        {frm->Obito->cmbReligiao, e.Obito.idReligiao},
        {frm->Obito->cmbProfissao, e.Obito.idProfissao},
        {frm->Obito->cmbEstadoCivil, e.Obito.idEstadoCivil},
        {frm->Obito->cmbCausaMorte, e.Obito.idCausaMorte},
        {frm->Obito->cmbMedico, e.Obito.idMedico},
        {frm->Obito->cmbCemiterio, e.Obito.idCemiterio},
        {frm->Obito->cmbTipoFalecido, e.Obito.idTipoFalecido},
        {frm->Obito->cmbTipoAposentadoria, e.Obito.idTipoAposentadoria},
        {frm->Solicitante->cmbParentesco, e.Solicitante.idParentesco},
        {frm->Solicitante->cmbParentescoContato1, e.Solicitante.idParentescoContato1},
        {frm->Solicitante->cmbParentescoContato2, e.Solicitante.idParentescoContato2},
        {frm->Cerimonial->cbbReligiaoCerimonial, e.Cerimonial.idReligiaoCerimonial},
        {frm->Ordem->cbbIntermediador, e.Ordem.idIntermediador},
    };
    for (const auto& [lista, chave] : pares) {
        SCOPED_TRACE(lista->objectName().toStdString());
        EXPECT_EQ(chave, Chave(lista));
    }
    // The lists a new order may leave without a choice start on their empty entry or prompt.
    EXPECT_EQ(e.Obito.idReligiao, 0);
    EXPECT_EQ(e.Obito.idCemiterio, 0);
    EXPECT_EQ(e.Obito.idCausaMorte, 10);
    frm->tbtCancelaClick();
}

EXQ_INSTANTIATE_DB_TEST(CargaDaTela);

} // namespace
