// The order screen as its users meet it: the list and its search, the toolbar by the order's
// status, the order-type lock by state and right, an order loaded into its tabs, the lookups
// and the address cascades.
#include "core/NumericEdits.h"
#include "core/services/MaskedEdit.h"
#include "core/services/RightsServices.h"
#include "core/widgets/BoundChoices.h"
#include "platform/db/Query.h"
#include "service_orders/screens/AbaCerimonial.h"
#include "service_orders/screens/AbaComponentes.h"
#include "service_orders/screens/AbaDetalhamento.h"
#include "service_orders/screens/AbaInforExtras.h"
#include "service_orders/screens/AbaOrdemServico.h"
#include "service_orders/screens/AbaParcelas.h"
#include "service_orders/screens/AbaRegistroObito.h"
#include "service_orders/screens/AbaSolicitante.h"
#include "service_orders/screens/CascataEndereco.h"
#include "tests/registries/AoAbrir.h"
#include "tests/service_orders/CadOSFixture.h"
#include "tests/support/Usuarios.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

using exq::test::dialogs;

namespace {

bool visivelNaBarra(TfrmCadOS& frm, QToolButton* botao)
{
    for (QAction* acao : frm.ToolBar1->actions())
        if (frm.ToolBar1->widgetForAction(acao) == botao)
            return acao->isVisible();
    return false;
}

bool abaVisivel(TfrmCadOS& frm, QWidget* aba)
{
    return frm.pgcDados->isTabVisible(frm.pgcDados->indexOf(aba));
}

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
    EXPECT_EQ(frm->QRY->rowCount(), 1000);
    // The page is there before the count, which follows once the screen is back to its events.
    EXPECT_EQ(frm->lblQtdResultado->text(), QString());
    QCoreApplication::processEvents();
    EXPECT_EQ(frm->lblQtdResultado->text(), QStringLiteral("Qtd.: 1001"));
    // Ties of the date: the higher key first.
    EXPECT_EQ(numeros().first(), 6001);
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

// --- toolbar, status and the order-type lock ---

class BarraDaOS : public CadOSFixture {
protected:
    void SetUp() override
    {
        CadOSFixture::SetUp();
        if (IsSkipped())
            return;
        db().exec(QStringLiteral("INSERT INTO funTipoOS (nmTipoOS, flAssociado) VALUES ('PLANO', 1)"));
        db().exec(QStringLiteral("INSERT INTO funTipoOS (nmTipoOS, flAssociado) VALUES ('PARTICULAR', 0)"));
        auto r = linhas();
        const int p = r.pessoa(QStringLiteral("SOLICITANTE"));
        for (int status : {1, 2, 3})
            ordens_[status] = r.ordem({status, QDateTime(QDate(2024, 1, status), QTime(8, 0)), p, 0, 0, 0, 0, status});
    }
    int ordens_[4] = {};
};

TEST_P(BarraDaOS, AlteraIsRefusedForExecutedAndConcludedOrders)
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
        if (!caso.edita)
            EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Não é possível alterar uma OS quando esta estiver com o "
                                                              "status definido como 'EXECUTADA' ou 'CONCLUÍDA'."));
        EXPECT_FALSE(frm->Detalhamento->txtTransladoKgTotal1->isEnabled());
        EXPECT_FALSE(frm->tbtGrava->isEnabled());
        if (caso.edita)
            frm->tbtCancelaClick();
    }
}

TEST_P(BarraDaOS, InsertCancelAndTheButtonsOfLaterWork)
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
    // "Grava" and the items of later work are there, disabled.
    EXPECT_TRUE(frm->tbtGrava->isVisible());
    EXPECT_FALSE(frm->tbtGrava->isEnabled());
    for (QAction* acao : frm->mnuImprimir->actions())
        EXPECT_FALSE(acao->isEnabled()) << acao->text().toStdString();
    // The detail tabs wait for a saved order.
    EXPECT_FALSE(abaVisivel(*frm, frm->tbsComponentes));
    EXPECT_TRUE(abaVisivel(*frm, frm->TbsRegistroDeObito));
    // A new order: plan member's types, today's date, no kind of attendance.
    EXPECT_TRUE(frm->Ordem->chbFlAssociado->isChecked());
    EXPECT_EQ(frm->Ordem->EdtDtOS->Valor().toDate(), db().serverNow().date());
    EXPECT_EQ(frm->Ordem->rgTipoAtendimento->ItemIndex(), -1);
    EXPECT_EQ(frm->Estado.idFilialDestino, Local->idFilialUsuario);

    dialogs().answers.enqueue(mrYes);
    frm->tbtMembroClick();
    EXPECT_TRUE(frm->Estado.flOSDeMembro);
    EXPECT_EQ(frm->Obito->PgcMembro->currentWidget(), frm->Obito->TbsMembroCorpo);
    EXPECT_EQ(frm->Obito->lblEnderecoVelorio->text(), QStringLiteral("Endereço do Local do Membro  e Sepultamento"));

    frm->tbtCancelaClick();
    EXPECT_FALSE(visivelNaBarra(*frm, frm->tbtMembro));
    EXPECT_TRUE(frm->tbtImprimir->isEnabled());
    EXPECT_EQ(frm->PGC->currentWidget(), frm->tbsLista);
}

TEST_P(BarraDaOS, ClosingAsksUnlessOpenedToPickAnOrder)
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

enum class Direito { Concedido, Negado, Ausente };

EXQ_INSTANTIATE_DB_TEST(BarraDaOS);

// The lock of the order type over the state and the right 103110020.
class TravaDoTipo : public BarraDaOS {
protected:
    void aplica(Direito d)
    {
        if (d == Direito::Negado)
            exq::test::NegaOperacoes(db(), {103110020});
        if (d == Direito::Ausente) {
            db().exec(QStringLiteral("DELETE FROM segOperacaoGrupo WHERE idOperacao IN "
                                     "(SELECT idOperacao FROM segOperacao WHERE cdOperacao = 103110020)"));
            Local->SelecionaOperacoes();
        }
    }
    void confere(const char* estado, const QString& legenda, bool combo, const QString& cor, bool caixa)
    {
        SCOPED_TRACE(estado);
        EXPECT_EQ(frm->Ordem->LblTipoOS1->text(), legenda);
        EXPECT_EQ(frm->Ordem->cmbTipoOS->isEnabled(), combo);
        EXPECT_EQ(frm->Ordem->cmbTipoOS->property("CorDeFundo").toString(), cor);
        EXPECT_EQ(frm->Ordem->chbFlAssociado->isEnabled(), caixa);
    }
};

TEST_P(TravaDoTipo, FollowsTheStateAndTheRightToChooseTheType)
{
    const QString livre = QStringLiteral("Tipo de OS");
    const QString automatico = QStringLiteral("Tipo de OS (Definido automaticamente)");
    const QString bloqueado = QStringLiteral("Tipo de OS (Bloqueado para alteração)");
    const QString janela = QStringLiteral("clWindow");
    const QString face = QStringLiteral("clBtnFace");
    for (Direito d : {Direito::Concedido, Direito::Negado, Direito::Ausente}) {
        SCOPED_TRACE(static_cast<int>(d));
        frm.reset();
        aplica(d);
        abre();
        const bool pode = d == Direito::Concedido;
        EXPECT_EQ(frm->Estado.AlteraTipoOs, pode);
        confere("browse", pode ? livre : automatico, true, pode ? janela : face, true);

        frm->tbtIncluiClick();
        confere("insert, plan member", pode ? livre : automatico, pode, pode ? janela : face, true);
        EXPECT_EQ(frm->Ordem->cmbTipoOS->currentText(),
                  pode ? QStringLiteral("PLANO") : QStringLiteral("Digite o contrato e escolha o falecido."));
        frm->Ordem->chbFlAssociado->click();
        confere("insert, private", livre, true, janela, true);
        EXPECT_EQ(frm->Ordem->cmbTipoOS->currentText(), QStringLiteral("PARTICULAR"));
        frm->tbtCancelaClick();

        mostra(ordens_[1]);
        frm->tbtAlteraClick();
        confere("update", pode ? livre : bloqueado, pode, pode ? janela : face, pode);
        frm->tbtCancelaClick();
    }
}

EXQ_INSTANTIATE_DB_TEST(TravaDoTipo);

// --- an order loaded into its tabs ---

class CargaDaOS : public CadOSFixture {
protected:
    void SetUp() override
    {
        CadOSFixture::SetUp();
        if (IsSkipped())
            return;
        auto r = linhas();
        solicitante_ = r.pessoa(QStringLiteral("CARLOS ALBERTO"));
        db().exec(
            QStringLiteral("UPDATE tbgPessoaFisica SET cdCPF = '52998224725', cdRG = '123456' WHERE idPessoa = :p"),
            {{":p", solicitante_}});
        db().exec(QStringLiteral("UPDATE tbgPessoa SET cdTelefones = '(11) 3333-4444', dsEmail = 'c@a.com' "
                                 "WHERE idPessoa = :p"),
                  {{":p", solicitante_}});
        mae_ = r.pessoa(QStringLiteral("DONA ROSA"));
        falecido_ = r.pessoa(QStringLiteral("JOSÉ DE SOUZA"));
        db().exec(QStringLiteral("UPDATE tbgPessoaFisica SET dsApelido = 'ZÉ', dtNascimento = :n, dtFalecimento = :f, "
                                 "nnPeso = 70.5, nnAltura = 1.72 WHERE idPessoa = :p"),
                  {{":n", QDate(1950, 3, 4)}, {":f", QDate(2024, 5, 9)}, {":p", falecido_}});
        casa_ = r.endereco(QStringLiteral("SP"), QStringLiteral("SÃO PAULO"), QStringLiteral("CENTRO"),
                           QStringLiteral("RUA DIREITA"), QStringLiteral("01002-000"));
        velorio_ = r.endereco(QStringLiteral("MG"), QStringLiteral("BELO HORIZONTE"), QStringLiteral("SAVASSI"),
                              QStringLiteral("RUA PERNAMBUCO"), QStringLiteral("30130-150"));
        cemiterio_ = r.cemiterio(QStringLiteral("CEMITÉRIO DA SAUDADE"));
        db().exec(QStringLiteral("INSERT INTO TbgParentesco (dsParentesco) VALUES ('FILHO')"));
        parentesco_ = db().scalar(QStringLiteral("SELECT MAX(idParentesco) FROM TbgParentesco")).toInt();
        db().exec(QStringLiteral("INSERT INTO funTipoOS (nmTipoOS, flAssociado) VALUES ('PARTICULAR', 0)"));
        tipo_ = db().scalar(QStringLiteral("SELECT MAX(idTipoOS) FROM funTipoOS")).toInt();
        const int filial = Local->idFilialUsuario;
        os_ = r.ordem(
            {321, QDateTime(QDate(2024, 5, 10), QTime(14, 30)), solicitante_, falecido_, 0, filial, cemiterio_});
        db().exec(
            QStringLiteral(
                "UPDATE funOS SET idMaeSolicitante = :mae, idLogradouroSolicitante = :casa, nnEnderecoSolicitante = "
                "'100', dsComplementoEndereco = 'AP 1', idLogradouroVelorio = :vel, nnEnderecoVelorio = '5', "
                "dsComplementoVelorio = 'SALA 2', dsLocalVelorio = 'PERTO DA PRAÇA', idParentescoSolicitante = :par, "
                "nmContato1 = 'LUCIA', cdTelefoneContato1 = '9999', idTipoOS = :tipo, dtSepultamento = :sep, "
                "flAtendimentoPorTelefone = 1, flComTrasladoAereo = 1, vlCredito = 150050, dsComentario = 'OBS 1', "
                "nmCelebranteCerimonial = 'PADRE JOÃO', idEstadoCorpo = :ec, idCidadeCorpo = :cc, "
                "dsLocalFalecimento = 'HOSPITAL', idFilialCadastro = :f WHERE idOS = :id"),
            {{":mae", mae_},
             {":casa", casa_.idLogradouro},
             {":vel", velorio_.idLogradouro},
             {":par", parentesco_},
             {":tipo", tipo_},
             {":sep", QDateTime(QDate(2024, 5, 11), QTime(10, 0))},
             {":ec", velorio_.idEstado},
             {":cc", velorio_.idCidade},
             {":f", filial},
             {":id", os_}});
    }
    int solicitante_ = 0, mae_ = 0, falecido_ = 0, cemiterio_ = 0, parentesco_ = 0, tipo_ = 0, os_ = 0;
    exq::test::OSRows::Endereco casa_, velorio_;
};

TEST_P(CargaDaOS, AFullOrderFillsItsTabs)
{
    abre();
    mostra(os_);
    EXPECT_EQ(frm->Ordem->EdtCdOS->text(), QStringLiteral("321"));
    EXPECT_EQ(frm->Ordem->EdtDtOS->Texto(), QStringLiteral("10/05/2024"));
    EXPECT_EQ(frm->Ordem->EdtHrOS->Texto(), QStringLiteral("14:30"));
    EXPECT_EQ(frm->Ordem->EdtVlCredito->text(), QStringLiteral("1500,50"));
    EXPECT_EQ(frm->Ordem->edtDsComentario->toPlainText(), QStringLiteral("OBS 1"));
    EXPECT_EQ(frm->Ordem->rgTipoAtendimento->ItemIndex(), 1);
    EXPECT_EQ(frm->Ordem->cmbTipoOS->currentText(), QStringLiteral("PARTICULAR"));
    EXPECT_TRUE(frm->Ordem->lblFilialRecebedora->text().startsWith(QStringLiteral("Filial Recebedora: ")));
    EXPECT_EQ(frm->Solicitante->edtNmSolicitante->text(), QStringLiteral("CARLOS ALBERTO"));
    EXPECT_EQ(frm->Solicitante->edtRGSolicitante->text(), QStringLiteral("123456"));
    EXPECT_EQ(frm->Solicitante->edtTelefone->text(), QStringLiteral("(11) 3333-4444"));
    EXPECT_EQ(frm->Estado.EmailSolicitante, QStringLiteral("c@a.com"));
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

// Entering the observation, extra-information observation, instalment or component list makes
// its first row the current, selected one; an empty list stays as it is.
TEST_P(BarraDaOS, EnteringAListOfTheOrderSelectsItsFirstRow)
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

TEST_P(CargaDaOS, AnOrderOfABodyPartShowsThePersonAndThePart)
{
    db().exec(QStringLiteral("UPDATE funOS SET flOSDeMembro = 1, nmMembroCorpo = 'PERNA ESQUERDA', "
                             "flOsForaAtuacao = 1, flComTrasladoAereo = 0 WHERE idOS = :id"),
              {{":id", os_}});
    abre();
    mostra(os_);
    EXPECT_EQ(frm->Obito->PgcMembro->currentWidget(), frm->Obito->TbsMembroCorpo);
    EXPECT_EQ(frm->Obito->EdtPessoaMembro->text(), QStringLiteral("JOSÉ DE SOUZA"));
    EXPECT_EQ(frm->Obito->edtMembroCorpo->text(), QStringLiteral("PERNA ESQUERDA"));
    // The deceased's own data is not shown for a part.
    EXPECT_TRUE(frm->Obito->EdtDtFalecimento->Vazio());
    EXPECT_DOUBLE_EQ(frm->Obito->edtPeso->Valor(), 0.0);
    EXPECT_FALSE(abaVisivel(*frm, frm->tsTrasladoAereo));
    EXPECT_TRUE(abaVisivel(*frm, frm->tsServicosForaAtuacao));
    EXPECT_FALSE(abaVisivel(*frm, frm->tsItemAuxiliar));
    EXPECT_TRUE(frm->Ordem->cbbIntermediador->isVisibleTo(frm->tbsPrincipal));
}

// --- lookups ---

TEST_P(CargaDaOS, ARegistryLookupGivesItsKeyBackAndCancelChangesNothing)
{
    db().exec(QStringLiteral("INSERT INTO FunCausaMorte (dsCausaMorte, flNatural) VALUES ('INFARTO', 1)"));
    const int infarto = db().scalar(QStringLiteral("SELECT MAX(idCausaMorte) FROM FunCausaMorte")).toInt();
    abre();
    mostra(os_);
    frm->tbtAlteraClick();
    {
        AoAbrir<TfrmCad_SP> escolhe([&](TfrmCad_SP* tela) {
            for (int linha = 0; linha < tela->QRY->rowCount(); ++linha) {
                tela->QRY->setRecNo(linha);
                if (tela->QRY->FieldByName(QStringLiteral("idCausaMorte")).toInt() == infarto)
                    break;
            }
            tela->btnOKClick();
        });
        frm->btnCausaMorteClick();
        EXPECT_TRUE(escolhe.abriu);
    }
    EXPECT_EQ(frm->Estado.idCausaMorte, infarto);
    EXPECT_EQ(frm->Obito->cmbCausaMorte->currentText(), QStringLiteral("INFARTO"));
    {
        AoAbrir<TfrmCad_SP> cancela([](TfrmCad_SP* tela) { tela->reject(); });
        frm->btnCausaMorteClick();
        EXPECT_TRUE(cancela.abriu);
    }
    EXPECT_EQ(frm->Estado.idCausaMorte, infarto);
    frm->tbtCancelaClick();
}

TEST_P(CargaDaOS, ADeadPersonIsRefusedAndTheApplicantStays)
{
    abre();
    mostra(os_);
    frm->tbtAlteraClick();
    // The applicant's lookup opens on the applicant; the user picks the deceased instead.
    {
        AoAbrir<TfrmCad_SP> escolhe([&](TfrmCad_SP* tela) {
            tela->ChaveID = falecido_;
            tela->QRY->Close();
            tela->MontaQry(true);
            tela->QRY->Open();
            tela->btnOKClick();
        });
        frm->btnSolicitanteClick();
        EXPECT_TRUE(escolhe.abriu);
    }
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Esta pessoa já está falecida."));
    EXPECT_EQ(frm->Estado.idSolicitante, solicitante_);
    EXPECT_EQ(frm->Solicitante->edtNmSolicitante->text(), QStringLiteral("CARLOS ALBERTO"));
    frm->tbtCancelaClick();
}

// --- the address cascades ---

TEST_P(CargaDaOS, TheCascadesKeepTheStreetUntilAStreetIsChosen)
{
    abre();
    mostra(os_);
    frm->tbtAlteraClick();
    auto* cascata = frm->Solicitante->endereco;
    // A new state: the lower levels on their prompts, the stored street kept.
    cascata->estado->setCurrentIndex(cascata->estado->findText(QStringLiteral("MG")));
    EXPECT_EQ(cascata->cidade->currentText(), QStringLiteral("-- Selecione uma Cidade -"));
    EXPECT_EQ(cascata->logradouro->currentText(), QStringLiteral("-- Selecione um Logradouro -"));
    EXPECT_EQ(frm->Estado.idLogradouroSolicitante, casa_.idLogradouro);
    // The street's prompt gives 0 and no CEP; a street gives its key and CEP.
    frm->Solicitante->cmbLogradouroSolicitanteClick();
    EXPECT_EQ(frm->Estado.idLogradouroSolicitante, 0);
    EXPECT_TRUE(frm->Solicitante->EdtCEPSolicitante->Vazio());
    cascata->cidade->setCurrentIndex(1);
    cascata->bairro->setCurrentIndex(1);
    cascata->logradouro->setCurrentIndex(1);
    frm->Solicitante->cmbLogradouroSolicitanteClick();
    EXPECT_EQ(frm->Estado.idLogradouroSolicitante, velorio_.idLogradouro);
    EXPECT_EQ(frm->Solicitante->EdtCEPSolicitante->Texto(), QStringLiteral("30130-150"));
    // A street the address view does not know leaves every level on its prompt.
    frm->Estado.idLogradouroVelorio2 = 999999;
    frm->PosicionaEnderecoVelorio2();
    EXPECT_EQ(frm->Obito->velorio2->estado->currentText(), QStringLiteral("---"));
    EXPECT_EQ(frm->Obito->velorio2->logradouro->currentText(), QStringLiteral("-- Selecione um Logradouro -"));
    // The body's city is cleared with a new state while its key stays until a city is chosen.
    auto* corpo = frm->Obito->corpo;
    corpo->estado->setCurrentIndex(corpo->estado->findText(QStringLiteral("SP")));
    frm->Obito->cbbEstadoCorpoClick();
    EXPECT_EQ(frm->Estado.idEstadoCorpo, casa_.idEstado);
    EXPECT_EQ(corpo->cidade->currentText(), QStringLiteral("-- Selecione uma Cidade -"));
    EXPECT_EQ(frm->Estado.idCidadeCorpo, velorio_.idCidade);
    frm->tbtCancelaClick();
}

TEST_P(CargaDaOS, TheBurialMayNotBeLaterThan72HoursAfterTheDeath)
{
    abre();
    mostra(os_);
    frm->tbtAlteraClick();
    struct Caso {
        QString sepultamento;
        bool recusa;
    };
    for (const Caso& caso : {Caso{QStringLiteral("12/05/2024"), false}, Caso{QStringLiteral("13/05/2024"), true},
                             Caso{QStringLiteral("09/05/2024"), false}}) {
        SCOPED_TRACE(caso.sepultamento.toStdString());
        exq::test::resetDialogs();
        frm->Obito->EdtDtSepultamento->setTexto(caso.sepultamento);
        frm->Obito->EdtDtSepultamentoExit();
        EXPECT_EQ(dialogs().messages().size(), caso.recusa ? 1 : 0);
        if (caso.recusa)
            EXPECT_EQ(
                dialogs().lastMessage(),
                QStringLiteral("A Data do Sepultamento não pode ser maior que 72h a contar da Data de Falecimento!"));
    }
    frm->tbtCancelaClick();
}

EXQ_INSTANTIATE_DB_TEST(CargaDaOS);

} // namespace
