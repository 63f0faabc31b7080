// A new deployment's first day, on both engines: the real first set-up, the repository's
// demonstration deployment loaded as a deployment loads its rows, and the main job done through
// the real screens. A new service order with its applicant and deceased, components chosen
// through the chooser, a performed service, instalments by boleto (stored with their lines), the
// save, the order opened again, its sheet printed to PDF and read back, one instalment settled;
// then a sale of components in boleto instalments, a budget, a debt agreement saved with its
// boletos, and an internal protocol. It fails the day any step of that job stops working for a
// new deployment.
#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/ScreenRegistry.h"
#include "core/frames/ReportScreen.h"
#include "core/frames/ufrmCad_SP.h"
#include "core/services/ExecutaSql.h"
#include "core/services/LoginServices.h"
#include "core/services/MaskedEdit.h"
#include "core/services/PrimeiroAcesso.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "sales/screens/AbaComponentesOrcamento.h"
#include "sales/screens/AbaComponentesVenda.h"
#include "sales/screens/AbaParcelasVenda.h"
#include "sales/screens/AbaRegistroVenda.h"
#include "sales/screens/ufrmCadOrcamento.h"
#include "sales/screens/ufrmCadVenda.h"
#include "sales/screens/ufrmGeracaoFatura.h"
#include "service_orders/screens/acordos/ufrmConfigurarAcordoPAI.h"
#include "service_orders/screens/baixas/ufrmBaixaRetroativa.h"
#include "service_orders/screens/dialogos/ufrmEscolherComponente.h"
#include "service_orders/screens/dialogos/ufrmEscolherServicoPrestado.h"
#include "service_orders/screens/dialogos/ufrmLocalizaOS.h"
#include "service_orders/screens/ordem/AbaComponentes.h"
#include "service_orders/screens/ordem/AbaDetalhamento.h"
#include "service_orders/screens/ordem/AbaOrdemServico.h"
#include "service_orders/screens/ordem/AbaParcelas.h"
#include "service_orders/screens/ordem/AbaRegistroObito.h"
#include "service_orders/screens/ordem/AbaSolicitante.h"
#include "service_orders/screens/ordem/ufrmCadOS.h"
#include "supervision/screens/ufrmCadProtocolo.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/registries/AoAbrir.h"
#include "tests/registries/EscolhePessoa.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/service_orders/OSFixture.h"
#include "tests/support/DbFixture.h"
#include "tests/support/EsperaAte.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SenhaGuardada.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <memory>

using exq::Money;
using exq::test::dialogs;
namespace rt = exq::test::report;

namespace {

// Monday 14 December 2026, ten in the morning, by the server's clock.
const QDateTime kPrimeiroDia(QDate(2026, 12, 14), QTime(10, 0));

// Sets up a new deployment in the database before each test and then drives the real screens over
// it, with dialogs answered by watchers and scripted replies. The first test is one chain: the
// order's key and number pass from stage to stage, and what one stage leaves in the database is
// what the next one needs. The other two walk the screen registry, open each screen of their kind
// and gather the messages that look like failures. The tests share the session's database, the
// recorded dialogs and, for the order, the form held in frm.
class PrimeiroDia : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so it has to be tested
        // here before the database is used.
        if (IsSkipped())
            return;
        exq::test::resetDialogs();
        // The first set-up, the deployment's file, then the first administrator's login: what a
        // new deployment does before anyone works.
        const exq::PrimeiroAcesso primeiro = exq::PreparaPrimeiroAcesso(db(), exq::test::senhaDoPrimeiroAdministrador(),
                                                                        exq::test::formaArmazenadaGuardada);
        ASSERT_TRUE(primeiro.criado);
        QString erro;
        // The script is looked for beside the test executable.
        const QString arquivo =
            QCoreApplication::applicationDirPath() + QStringLiteral("/implantacao-demonstracao.sql");
        // The result has to be above zero, so a script that ran nothing fails as well; the reason
        // comes back in erro.
        ASSERT_GT(exq::ExecutaArquivoSql(db(), arquivo, erro), 0) << erro.toStdString();
        // From here the server's clock stands still, so the dates written below keep the same
        // distance from today whenever the test runs.
        db().pinClock(kPrimeiroDia);
        // The login and the branch are those the first set-up returned, with the password it was
        // given.
        ASSERT_TRUE(Local->Fazer_Login(primeiro.login, exq::test::senhaDoPrimeiroAdministrador(), primeiro.idFilial));
        Local->SelecionaOperacoes();
    }
    void TearDown() override
    {
        // Left to the fixture's destructor, the form would outlive the base TearDown, which runs
        // before it.
        frm.reset();
        SessionTest::TearDown();
    }

    // A NULL reads as 0, so a key that was not found can be told by a check for more than zero.
    int chave(const QString& sql, const exq::db::SqlParams& params = {}) { return db().scalar(sql, params).toInt(); }
    // A key of the demonstration deployment, by its name.
    int daDemonstracao(const char* tabela, const char* coluna, const char* nomeColuna, const QString& nome)
    {
        // Table and column names cannot be bound as parameters, so they are put into the text from
        // the literals of the callers; only the name searched for is bound. MIN gives one row in
        // every case: the lowest key when a name repeats, NULL when it is missing.
        const int id = chave(QStringLiteral("SELECT MIN(%1) FROM %2 WHERE %3 = :n")
                                 .arg(QLatin1String(coluna), QLatin1String(tabela), QLatin1String(nomeColuna)),
                             {{":n", nome}});
        // A function that returns a value cannot use ASSERT, so a missing row is reported here and
        // the test goes on with key 0.
        EXPECT_GT(id, 0) << tabela << " " << nome.toStdString();
        return id;
    }
    int componenteDoItem(const QString& nmItem)
    {
        // A component has no name of its own in this query; it is found through the stock item it
        // points to.
        return chave(QStringLiteral("SELECT MIN(C.idComponente) FROM funComponente C JOIN estItem I ON I.idItem = "
                                    "C.idItem WHERE I.nmItem = :n"),
                     {{":n", nmItem}});
    }
    // The people of the order, as the person registry stores them.
    int pessoa(const QString& nome, const QString& cpf)
    {
        // The row is made first and the CPF written after it. An empty CPF goes in as NULL, not as
        // empty text, which is how the mother and the budget's person are stored.
        const int id = exq::test::OSRows(db()).pessoa(nome);
        db().exec(QStringLiteral("UPDATE tbgPessoaFisica SET cdCPF = :c WHERE idPessoa = :p"),
                  {{":c", cpf.isEmpty() ? QVariant() : QVariant(cpf)}, {":p", id}});
        return id;
    }
    QStringList historico(int idOS)
    {
        QStringList linhas;
        exq::db::Query q(db(),
                         QStringLiteral("SELECT dsHistorico FROM funHistoricoOS WHERE idOs = :id ORDER BY "
                                        "idHistoricoOs"),
                         {{":id", idOS}});
        while (q.next())
            linhas << q.text(QStringLiteral("dsHistorico"));
        return linhas;
    }
    // Streamed into the assertions, so that a failed step shows what the screens said to the user.
    QString mensagens() const { return dialogs().messages().join(u'|'); }
    // The component chooser of sales and budgets, when it opens, takes the component with the
    // first seller and says OK.
    static void escolheComponenteAoAbrir(AoAbrir<QDialog>*& escolha, int idComponente)
    {
        // The watcher is handed back through the reference and belongs to the caller, which has to
        // keep it alive until the chooser has opened.
        escolha = new AoAbrir<QDialog>([idComponente](QDialog* c) {
            auto* componente = c->findChild<QComboBox*>(QStringLiteral("cmbComponente"));
            auto* vendedor = c->findChild<QComboBox*>(QStringLiteral("cmbUsuario"));
            // A component missing from the list is a failure, but the chooser is still closed, so
            // that an open dialog does not hold up the rest of the test.
            if (!componente || componente->findData(idComponente, exq::KeyRole) < 0) {
                ADD_FAILURE() << "the chooser does not offer the component";
                c->reject();
                return;
            }
            componente->setCurrentIndex(componente->findData(idComponente, exq::KeyRole));
            // Entry 0 is passed over: with more than one entry, index 1 is the first seller.
            if (vendedor && vendedor->isEnabled() && vendedor->count() > 1)
                vendedor->setCurrentIndex(1);
            c->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
            // Still visible after OK means that the chooser refused the choice. It is closed, and
            // the checks in the caller find the component missing.
            if (c->isVisible())
                c->reject();
        });
    }

    // Held by the fixture because the first test destroys the form and builds it again halfway.
    std::unique_ptr<TfrmCadOS> frm;
    QTemporaryDir pasta;
};

// The stages depend on their order. Two components worth 215000 centavos become three instalments;
// one is settled, and the agreement takes the two left open. The ASSERT checks stop the test where
// going on would mean working on rows that do not exist.
TEST_P(PrimeiroDia, TheMainJobOfANewDeployment)
{
    // The applicant's CPF is seen again further down, as the payer's on each boleto.
    const int solicitante = pessoa(QStringLiteral("MARIA APARECIDA DEMONSTRAÇÃO"), QStringLiteral("10000000442"));
    const int mae = pessoa(QStringLiteral("ROSA MARIA DEMONSTRAÇÃO"), QString());
    const int falecido = pessoa(QStringLiteral("JOSÉ CARLOS DEMONSTRAÇÃO"), QStringLiteral("10000000523"));
    db().exec(QStringLiteral("UPDATE tbgPessoaFisica SET dtNascimento = :n WHERE idPessoa = :p"),
              {{":n", QDate(1941, 5, 20)}, {":p", falecido}});
    db().exec(QStringLiteral("UPDATE tbgPessoaFisica SET cdRG = '12345678' WHERE idPessoa = :p"),
              {{":p", solicitante}});
    db().exec(QStringLiteral("UPDATE tbgPessoa SET cdTelefones = '(11) 96666-0000', dsEmail = 'maria@exemplo.com.br' "
                             "WHERE idPessoa = :p"),
              {{":p", solicitante}});
    const int rua = daDemonstracao("tbgLogradouro", "idLogradouro", "nmLogradouro", QStringLiteral("RUA DAS ACÁCIAS"));
    const int velorio =
        daDemonstracao("tbgLogradouro", "idLogradouro", "nmLogradouro", QStringLiteral("AVENIDA DOS IPÊS"));
    const int cidade = daDemonstracao("tbgCidade", "idCidade", "nmCidade", QStringLiteral("SÃO PAULO"));
    // Read from the city's own row, so that state and city agree on the form.
    const int estado = chave(QStringLiteral("SELECT idEstado FROM tbgCidade WHERE idCidade = :c"), {{":c", cidade}});

    // --- A new order: applicant and deceased, saved and numbered.
    frm = std::make_unique<TfrmCadOS>();
    frm->show();
    frm->tbtIncluiClick();
    // The fields below are filled only once the form is in its insert state.
    ASSERT_EQ(frm->Op, TOperacao::i) << mensagens().toStdString();
    // This reference and the pointers o, s and b lead into the form and must not be used after frm
    // is reset below.
    auto& e = frm->Estado;
    auto* o = frm->Ordem;
    o->chbFlAssociado->setChecked(false);
    // setChecked does not emit clicked, so the handler is called by hand, as a user's click would
    // do.
    o->chbFlAssociadoClick();
    o->cmbTipoOS->setChave(5); // PARTICULAR, which a new database starts with
    o->cmbTipoOSClick();
    o->rgTipoAtendimento->setItemIndex(1);
    auto* s = frm->Solicitante;
    // RetornaSolicitante takes no argument: the key has to be in the form's state before the call.
    // The same pairing, key first and then the method that shows it, is used for the mother, the
    // addresses and the lists below.
    e.Solicitante.idSolicitante = solicitante;
    s->RetornaSolicitante();
    e.Solicitante.idMaeSolicitante = mae;
    s->RetornaMaeSolicitante();
    e.Solicitante.idLogradouroSolicitante = rua;
    s->RetornaEnderecoSolicitante();
    s->EdtNnEndereco->setText(QStringLiteral("100"));
    s->EdtDsComplemento->setText(QStringLiteral("CASA 2"));
    e.Solicitante.idParentesco =
        daDemonstracao("TbgParentesco", "idParentesco", "dsParentesco", QStringLiteral("FILHO(A)"));
    s->MontaParentescos();
    s->edtNmContato1->setText(QStringLiteral("PAULO"));
    s->edtTelContato1->setText(QStringLiteral("(11) 97777-0000"));
    // The order screen still takes the first entry of its lists (religions, professions...) as no
    // choice: the deceased's are later entries of the deployment's lists.
    auto* b = frm->Obito;
    e.Obito.idPessoaFalecida = falecido;
    b->RetornaFalecido();
    // Death on 13 December at 23:40 and burial on the 15th at 10:00 put the clock, the 14th at
    // 10:00, between the two.
    b->EdtDtFalecimento->setValor(kPrimeiroDia.date().addDays(-1));
    b->EdtHrFalecimento->setTexto(QStringLiteral("23:40"));
    b->edtPeso->setValor(72.0);
    b->edtAltura->setValor(1.70);
    e.Obito.idReligiao = daDemonstracao("TbgReligiao", "idReligiao", "nmReligiao", QStringLiteral("EVANGÉLICA"));
    b->MontaReligioes();
    e.Obito.idProfissao = daDemonstracao("TbgProfissao", "idProfissao", "nmProfissao", QStringLiteral("COMERCIANTE"));
    b->MontaProfissoes();
    e.Obito.idEstadoCivil = daDemonstracao("TbgEstadoCivil", "idEstadoCivil", "dsEstadoCivil", QStringLiteral("VIÚVO"));
    b->MontaEstadosCivis();
    e.Obito.idCausaMorte =
        daDemonstracao("FunCausaMorte", "idCausaMorte", "dsCausaMorte", QStringLiteral("INFARTO AGUDO DO MIOCÁRDIO"));
    b->MontaCausasMorte();
    e.Obito.idTipoAposentadoria = daDemonstracao("tbgTipoAposentadoria", "idTipoAposentadoria", "nmTipoAposentadoria",
                                                 QStringLiteral("POR IDADE"));
    b->MontaTiposAposentadoria();
    b->edtLocalFalecimento->setText(QStringLiteral("HOSPITAL MUNICIPAL"));
    // State and city are both set before the one call that places them.
    e.Obito.idEstadoCorpo = estado;
    e.Obito.idCidadeCorpo = cidade;
    b->PosicionaLocalCorpo();
    e.Obito.idLogradouroVelorio = velorio;
    b->PosicionaEnderecoVelorio();
    b->EdtNnEnderecoVelorio->setText(QStringLiteral("500"));
    b->EdtDsComplementoVelorio->setText(QStringLiteral("CAPELA 1"));
    b->edtLocalVelorio->setText(QStringLiteral("AO LADO DA ADMINISTRAÇÃO"));
    e.Obito.idCemiterio =
        daDemonstracao("FunCemiterio", "idCemiterio", "nmCemiterio", QStringLiteral("CEMITÉRIO MUNICIPAL DA PAZ"));
    b->MontaCemiterios();
    b->EdtDtSepultamento->setValor(kPrimeiroDia.date().addDays(1));
    b->EdtHrSepultamento->setTexto(QStringLiteral("10:00"));
    // Cleared just before saving, so that the messages shown by a failure are those of the save.
    exq::test::resetDialogs();
    frm->tbtGravaClick();
    // A finished save takes the form out of its insert state; a refused one is reported with the
    // screen's own messages.
    ASSERT_EQ(frm->Op, TOperacao::b) << mensagens().toStdString();
    const int os = frm->ChaveID;
    ASSERT_GT(os, 0);
    // The order has two numbers: os is the key used in the queries, numero the one users type and
    // see. The settlement and the agreement below search by numero.
    const int numero = chave(QStringLiteral("SELECT cdOS FROM funOS WHERE idOS = :os"), {{":os", os}});
    EXPECT_GT(numero, 0);

    // --- Components through the chooser: an urn and a wreath of the demonstration's stock.
    for (const QString& item : {QStringLiteral("URNA SEXTAVADA MÉDIA"), QStringLiteral("COROA DE FLORES NATURAIS")}) {
        SCOPED_TRACE(item.toStdString());
        const int componente = componenteDoItem(item);
        // componenteDoItem gives 0 for an item with no component; this stops before the chooser is
        // asked for it.
        ASSERT_GT(componente, 0);
        exq::test::resetDialogs();
        // The watcher must exist before the button is pressed, since the chooser opens during that
        // call. It goes at the end of each turn, so the next item has a new one.
        AoAbrir<exq::service_orders::TfrmEscolherComponente> escolhe(
            [componente](exq::service_orders::TfrmEscolherComponente* c) {
                const int linha = c->cmbComponente->findData(componente, exq::KeyRole);
                if (linha < 0) {
                    ADD_FAILURE() << "the chooser does not offer the component";
                    c->reject();
                    return;
                }
                c->cmbComponente->setCurrentIndex(linha);
                if (c->cmbUsuario->isEnabled() && c->cmbUsuario->count() > 1)
                    c->cmbUsuario->setCurrentIndex(1);
                c->btnOK->click();
                // A chooser that refused the choice is closed here; the count after the loop then
                // falls short of two.
                if (c->isVisible())
                    c->reject();
            });
        frm->Componentes->btnIncluirComponenteClick();
        ASSERT_TRUE(escolhe.abriu) << mensagens().toStdString();
    }
    EXPECT_EQ(chave(QStringLiteral("SELECT COUNT(*) FROM funComponenteOS WHERE idOS = :os"), {{":os", os}}), 2)
        << mensagens().toStdString();
    // The urn and the wreath make 215000 centavos, the amount the three boletos have to add up to
    // later.
    EXPECT_EQ(chave(QStringLiteral("SELECT SUM(vlComponente * qtComponente) FROM funComponenteOS WHERE idOS = :os"),
                    {{":os", os}}),
              180000 + 35000);

    // --- A performed service with its executor, a career of the payroll.
    const int tanatopraxia =
        daDemonstracao("funServicoPrestado", "idServicoPrestado", "nmServicoPrestado", QStringLiteral("TANATOPRAXIA"));
    // The executor's list is keyed by career, not by employee, so the employee's name is followed
    // to the lowest of his or her career keys.
    const int carreira = chave(QStringLiteral("SELECT MIN(C.idCarreira) FROM dbFolha.folCarreira C JOIN "
                                              "dbFolha.folFuncionario F ON F.idFuncionario = C.idFuncionario "
                                              "WHERE F.nmFuncionario = 'ANA PAULA DEMONSTRAÇÃO'"));
    exq::test::resetDialogs();
    frm->pgcDados->setCurrentWidget(frm->tbsDetalhamento);
    AoAbrir<exq::service_orders::TfrmEscolherServicoPrestado> presta(
        [&](exq::service_orders::TfrmEscolherServicoPrestado* d) {
            d->cmbServico->setChave(tanatopraxia);
            d->cmbServicoChange();
            d->V1.cmbExecutante->setChave(carreira);
            d->btnSalvarClick();
            if (d->isVisible())
                d->reject();
        });
    frm->Detalhamento->btnIncluirServicoClick();
    ASSERT_TRUE(presta.abriu) << mensagens().toStdString();
    // Service and executor are tested in the same row, so a service saved with another executor
    // counts as none.
    EXPECT_EQ(chave(QStringLiteral("SELECT COUNT(*) FROM funServicoPrestadoOS WHERE idOS = :os AND "
                                   "idServicoPrestado = :s AND idCarreiraExecutante = :c"),
                    {{":os", os}, {":s", tanatopraxia}, {":c", carreira}}),
              1)
        << mensagens().toStdString();

    // --- "Gerar Parcelas": three instalments by boleto from the payment plan.
    exq::test::resetDialogs();
    frm->pgcDados->setCurrentWidget(frm->tbsParcelas);
    // Both watchers are set before the button is pressed, because one dialog leads to the other:
    // the payment plan opens first, and its btnVerParcelas brings up the list of instalments,
    // where btnLancar confirms them.
    AoAbrirJanela lanca(QStringLiteral("Visualizar Parcelas"),
                        [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("btnLancar"))->click(); });
    AoAbrirJanela plano(QStringLiteral("Plano de Pagamento"), [](QDialog* p) {
        auto* linhas = p->findChild<QTreeWidget*>(QStringLiteral("lsvFormaDePagamento"));
        // The payment form and the number of instalments are both compared, as one form may be
        // listed with several numbers. The row is made current before the button is pressed, for
        // the button acts on the selected plan.
        for (int i = 0; i < linhas->topLevelItemCount(); ++i)
            if (linhas->topLevelItem(i)->text(0) == QStringLiteral("BOLETO BANCÁRIO") &&
                linhas->topLevelItem(i)->text(2) == QStringLiteral("3x")) {
                linhas->setCurrentItem(linhas->topLevelItem(i));
                p->findChild<QPushButton*>(QStringLiteral("btnVerParcelas"))->click();
                return;
            }
        ADD_FAILURE() << "the payment plan offers no boleto in three instalments";
        p->reject();
    });
    frm->Parcelas->btnGerarParcelasClick();
    ASSERT_TRUE(plano.abriu) << mensagens().toStdString();
    ASSERT_TRUE(lanca.abriu) << mensagens().toStdString();
    EXPECT_FALSE(mensagens().contains(QStringLiteral("ERRO"))) << mensagens().toStdString();
    // An ASSERT, since the boletos, the settlement and the agreement all build on these three
    // rows.
    ASSERT_EQ(chave(QStringLiteral("SELECT COUNT(*) FROM funFaturaOS WHERE idOS = :os"), {{":os", os}}), 3)
        << mensagens().toStdString();
    // Compared apart from the database count: the rows may be stored and the tab still not
    // refreshed.
    EXPECT_EQ(frm->Parcelas->LsvParcelas->topLevelItemCount(), 3) << "the tab lists what it generated";
    exq::db::Query boletos(db(),
                           QStringLiteral("SELECT B.idFatura, B.dsLinhaDigitavel, B.cdCodBarras, B.cdCPFSacado, "
                                          "B.vlDocumento FROM braBoleto B JOIN funFaturaOS FO ON FO.idFatura = "
                                          "B.idFatura WHERE FO.idOS = :os ORDER BY B.dtVencimento"),
                           {{":os", os}});
    // 215000 centavos do not divide by three: three times 71666 is 214998. Adding up the boletos
    // shows that the two centavos left over were not lost in the split.
    qint64 somaDosBoletos = 0;
    int quantos = 0;
    while (boletos.next()) {
        ++quantos;
        // The line may be stored with dots and spaces, so everything but digits is taken out
        // before counting.
        EXPECT_EQ(
            boletos.text(QStringLiteral("dsLinhaDigitavel")).remove(QRegularExpression(QStringLiteral("\\D"))).size(),
            47);
        EXPECT_EQ(boletos.text(QStringLiteral("cdCodBarras")).trimmed().size(), 44);
        EXPECT_EQ(boletos.text(QStringLiteral("cdCPFSacado")).trimmed(), QStringLiteral("10000000442"));
        somaDosBoletos += boletos.money(QStringLiteral("vlDocumento")).cents();
    }
    EXPECT_EQ(quantos, 3);
    EXPECT_EQ(somaDosBoletos, 180000 + 35000);

    // --- Saved and opened again: what was done is there.
    exq::test::resetDialogs();
    // The old form is destroyed before the new one is built, so what the checks below read has to
    // come from the database and not from the state of the first form.
    frm.reset();
    frm = std::make_unique<TfrmCadOS>();
    frm->show();
    bool achou = false;
    // The loop stops on the row it found without moving again, which leaves the order as the
    // current record for the double click that opens it.
    for (int linha = 0; linha < frm->QRY->rowCount() && !achou; ++linha) {
        frm->QRY->setRecNo(linha);
        achou = frm->QRY->FieldByName(QStringLiteral("idOS")).toInt() == os;
    }
    ASSERT_TRUE(achou) << "the new order is not on the order list";
    frm->dbgDblClick();
    ASSERT_EQ(frm->ChaveID, os);
    EXPECT_EQ(frm->Ordem->EdtCdOS->text(), QString::number(numero));
    // The two components, the three instalments and the one service are the rows written by the
    // stages above, now loaded by a form that did not create them.
    EXPECT_EQ(frm->Componentes->lsvComponentes->topLevelItemCount(), 2);
    frm->pgcDados->setCurrentWidget(frm->tbsParcelas);
    ASSERT_EQ(frm->Parcelas->Parcelas().size(), 3);
    for (const exq::service_orders::TParcelaOS& p : frm->Parcelas->Parcelas()) {
        // The boleto's data has to come back with the instalment, not only the amount and the
        // date.
        EXPECT_EQ(p.idBancoBoleto, 2) << p.cdReferencia.toStdString();
        EXPECT_FALSE(p.nnNossoNumero.isEmpty()) << p.cdReferencia.toStdString();
    }
    frm->pgcDados->setCurrentWidget(frm->tbsDetalhamento);
    EXPECT_EQ(frm->Detalhamento->Linhas().size(), 1u);

    // --- The order's sheet printed to PDF and read back.
    {
        const QString pdf = pasta.filePath(QStringLiteral("os.pdf"));
        // Queued before the export starts, since the preview takes its file name from the scripted
        // dialogs instead of asking for one.
        dialogs().paths.enqueue(pdf);
        exq::test::FechaPrevias previas(
            [](exq::report::ReportPreview& p) { p.exportAs(exq::report::ExportFormat::Pdf); });
        QAction* imprimir = frm->mnuImprimir->findChild<QAction*>(QStringLiteral("ImprimirOrdemdeServio1"));
        ASSERT_NE(imprimir, nullptr);
        // Triggering a disabled action does nothing, which would show only later as a preview that
        // never opened.
        ASSERT_TRUE(imprimir->isEnabled());
        imprimir->trigger();
        // One preview exactly: with none, no PDF was written for the next step to read.
        ASSERT_EQ(previas.abertas, 1) << mensagens().toStdString();
        // simplified() turns line breaks and runs of spaces into single spaces, so a name broken
        // by the page layout is still found.
        const QString texto = rt::pdfText(pdf).simplified();
        EXPECT_TRUE(texto.contains(QStringLiteral("MARIA APARECIDA DEMONSTRAÇÃO"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("JOSÉ CARLOS DEMONSTRAÇÃO"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("URNA SEXTAVADA MÉDIA"))) << texto.toStdString();
    }

    // --- The first instalment settled.
    {
        exq::test::resetDialogs();
        TfrmBaixaRetroativa baixa;
        baixa.show();
        baixa.cmbTipo->setCurrentIndex(0);
        // The screen searches by the order's number, not by its key.
        baixa.EdtCdOs->setValor(numero);
        baixa.EdtCdOs->setFocus();
        // The Return key starts the search; setting the value alone does not fill the list.
        QTest::keyClick(baixa.EdtCdOs, Qt::Key_Return);
        ASSERT_EQ(baixa.LsvFaturas->topLevelItemCount(), 3) << mensagens().toStdString();
        // Only the first of the three is ticked. The other two must stay open, as the agreement
        // below is made on them.
        baixa.LsvFaturas->topLevelItem(0)->setCheckState(0, Qt::Checked);
        baixa.btnBaixar->click();
        EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Faturas Baixadas.")) << mensagens().toStdString();
        // Exactly one, so settling the whole order by mistake fails here as well.
        EXPECT_EQ(chave(QStringLiteral("SELECT COUNT(*) FROM funFaturaOS FO JOIN cntFatura F ON F.idFatura = "
                                       "FO.idFatura WHERE FO.idOS = :os AND F.dtPago IS NOT NULL"),
                        {{":os", os}}),
                  1);
    }

    // --- A sale of components to the applicant, in two boleto instalments.
    {
        exq::test::resetDialogs();
        TfrmCadVenda venda;
        venda.show();
        venda.tbtIncluiClick();
        ASSERT_EQ(venda.Op, TOperacao::i);
        // The person and the street are given by key, and RetornaLogradouroReside then shows the
        // street on the form.
        venda.E.idPessoa = solicitante;
        venda.E.idLogradouroReside = rua;
        venda.Registro->RetornaLogradouroReside();
        venda.Registro->EdtNnReside->setText(QStringLiteral("100"));
        venda.Registro->EdtDtVenda->setValor(kPrimeiroDia.date());
        venda.tbtGravaClick();
        ASSERT_EQ(venda.Op, TOperacao::b) << mensagens().toStdString();
        // The sale is saved before its components are added; its key is what the queries and the
        // component rows refer to.
        const qint64 idVenda = venda.ChaveID;
        ASSERT_GT(idVenda, 0);
        AoAbrir<QDialog>* escolha = nullptr;
        escolheComponenteAoAbrir(escolha, componenteDoItem(QStringLiteral("KIT VELAS E CASTIÇAIS")));
        // Owns the watcher from here on, so it is also destroyed when an ASSERT leaves the test
        // early.
        std::unique_ptr<AoAbrir<QDialog>> dono(escolha);
        venda.Componentes->btnIncluirComponenteClick();
        ASSERT_TRUE(escolha->abriu) << mensagens().toStdString();
        // This watcher is for any QDialog, so it is destroyed before the instalment dialog opens
        // and cannot act on that one.
        dono.reset();
        ASSERT_EQ(venda.Componentes->lsvComponentes->topLevelItemCount(), 1) << mensagens().toStdString();
        // Two instalments from 14/01/2027, a month after the pinned day. If the dialog refuses the
        // values it is cancelled, and the count of instalments below fails instead of the test
        // waiting on it.
        AoAbrir<TfrmGeracaoFatura> gera([](TfrmGeracaoFatura* d) {
            d->EdtQtdParcelas->setValor(2);
            d->cmbFormaPagto->setCurrentIndex(d->cmbFormaPagto->findText(QStringLiteral("BOLETO BANCÁRIO")));
            d->EdtPrimeiroVencimento->setTexto(QStringLiteral("14/01/2027"));
            d->BtnOK->click();
            if (d->isVisible())
                d->BtnCancelar->click();
        });
        venda.Componentes->btnGerarParcelas->click();
        ASSERT_TRUE(gera.abriu) << mensagens().toStdString();
        EXPECT_EQ(venda.Parcelas->LsvParcelas->topLevelItemCount(), 2) << mensagens().toStdString();
        // Only invoices whose boleto already has its typed line are counted, so two instalments
        // without boletos would give 0.
        EXPECT_EQ(chave(QStringLiteral("SELECT COUNT(*) FROM funFaturaVenda FV JOIN braBoleto B ON B.idFatura = "
                                       "FV.idFatura WHERE FV.idVenda = :v AND B.dsLinhaDigitavel IS NOT NULL"),
                        {{":v", idVenda}}),
                  2)
            << mensagens().toStdString();
    }

    // --- A budget for another family: the person to be buried, the requester and an urn.
    {
        exq::test::resetDialogs();
        const int titular = pessoa(QStringLiteral("LUIZ ORÇAMENTO DEMONSTRAÇÃO"), QString());
        TfrmCadOrcamento orcamento;
        orcamento.show();
        orcamento.tbtIncluiClick();
        // The lambda presses the search button and EscolhePessoa answers the search with the given
        // key; its result tells whether the choice was made.
        ASSERT_TRUE(EscolhePessoa(titular, [&orcamento] { orcamento.btnLocalizaFalecidoClick(); }));
        // The requester is the mother created for the order at the start.
        ASSERT_TRUE(EscolhePessoa(mae, [&orcamento] { orcamento.btnLocalizaSolicitanteClick(); }));
        orcamento.tbtGravaClick();
        ASSERT_EQ(orcamento.Op, TOperacao::b) << mensagens().toStdString();
        ASSERT_GT(orcamento.ChaveID, 0);
        AoAbrir<QDialog>* escolha = nullptr;
        escolheComponenteAoAbrir(escolha, componenteDoItem(QStringLiteral("URNA LUXO VERNIZ")));
        std::unique_ptr<AoAbrir<QDialog>> dono(escolha);
        orcamento.Componentes->btnIncluirComponenteClick();
        ASSERT_TRUE(escolha->abriu) << mensagens().toStdString();
        EXPECT_EQ(chave(QStringLiteral("SELECT COUNT(*) FROM funComponenteOrcamento WHERE idOrcamento = :o"),
                        {{":o", orcamento.ChaveID}}),
                  1)
            << mensagens().toStdString();
    }

    // --- A debt agreement on the order's two open instalments: executor and manager from the
    //     payroll, boleto instalments, saved with their boletos.
    {
        exq::test::resetDialogs();
        // The agreement screen opens the order search from its own show(), so the watcher has to
        // be in place before that call.
        AoAbrir<TfrmLocalizaOS> escolhe([numero](TfrmLocalizaOS* busca) {
            busca->EdtTextoLocaliza->setText(QString::number(numero));
            busca->Localiza();
            busca->BtnOKClick();
            if (busca->isVisible())
                busca->BtnCancelarClick();
        });
        TfrmConfigurarAcordoPAI acordo;
        acordo.show();
        ASSERT_TRUE(escolhe.abriu);
        ASSERT_TRUE(acordo.BtnGravar->isVisible()) << mensagens().toStdString();
        // Three instalments less the one settled above.
        EXPECT_EQ(acordo.LSV->topLevelItemCount(), 2) << "the open instalments the agreement replaces";
        // Here the executor is chosen by the employee's key, while the performed service above
        // took the career's key.
        const int ana = chave(QStringLiteral("SELECT idFuncionario FROM dbFolha.folFuncionario WHERE nmFuncionario = "
                                             "'ANA PAULA DEMONSTRAÇÃO'"));
        ASSERT_GE(acordo.CmbExecutante->findData(ana, exq::KeyRole), 0) << "the executor list";
        acordo.CmbExecutante->setChave(ana);
        // The manager is the logged-in user, the first administrator. Each list is checked for its
        // key before the key is set, so a missing entry is reported as such and not as a failed
        // save.
        ASSERT_GE(acordo.CmbGerente->findData(Local->idUsuario, exq::KeyRole), 0) << "the manager list";
        acordo.CmbGerente->setChave(Local->idUsuario);
        ASSERT_GE(acordo.CmbFormaPagamento->findData(4, exq::KeyRole), 0) << "the payment forms of agreements";
        acordo.CmbFormaPagamento->setChave(4);
        acordo.CmbFormaPagamentoEntrada->setChave(1);
        acordo.EdtQtParcelas->setValor(2);
        acordo.EdtPrimeiroVencimento->setTexto(QStringLiteral("20/01/2027"));
        acordo.EdtDsAcordo->setText(QStringLiteral("ACORDO COM A FILHA"));
        acordo.btnLancarFaturasClick();
        // The save button is the sign that the instalments were accepted.
        ASSERT_TRUE(acordo.BtnGravar->isEnabled()) << mensagens().toStdString();
        // The next check compares the whole list of messages, so anything said while the form was
        // being filled has to be cleared first.
        exq::test::resetDialogs();
        acordo.BtnGravar->click();
        EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Operação Concluída!")});
        ASSERT_GT(acordo.idAcordo, 0);
        // Two instalments were asked for, and each counts only with a boleto that has its typed
        // line and with flExcluida at 0.
        EXPECT_EQ(chave(QStringLiteral("SELECT COUNT(*) FROM cntFatura F JOIN braBoleto B ON B.idFatura = F.idFatura "
                                       "WHERE F.idAcordo = :a AND F.flExcluida = 0 AND B.dsLinhaDigitavel IS NOT NULL"),
                        {{":a", acordo.idAcordo}}),
                  2);
    }

    // --- An internal protocol to one of the desk's destinations.
    {
        exq::test::resetDialogs();
        TfrmCadProtocolo protocolo;
        protocolo.show();
        protocolo.tbtIncluiClick();
        ASSERT_EQ(protocolo.Op, TOperacao::i);
        // The list must not offer this destination: findText gives -1 for a text it does not find.
        EXPECT_LT(protocolo.cmbDestino->findText(QStringLiteral("CENTRAL DE PROTOCOLOS (USO INTERNO)")), 0);
        const int destino = protocolo.cmbDestino->findText(QStringLiteral("TECNOLOGIA DA INFORMAÇÃO"));
        ASSERT_GT(destino, 0) << "the destination list";
        protocolo.cmbDestino->setCurrentIndex(destino);
        // Called by hand after the choice, as the subjects offered depend on the destination.
        protocolo.cmbDestinoChange();
        // The next line takes entry 1, so the list needs at least two entries.
        ASSERT_GT(protocolo.cmbAssunto->count(), 1) << "the subjects of the destination";
        protocolo.cmbAssunto->setCurrentIndex(1);
        protocolo.edtTelefone->setText(QStringLiteral("(11) 3000-0000"));
        protocolo.edtTitulo->setText(QStringLiteral("IMPRESSORA DA RECEPÇÃO"));
        protocolo.rchSolicitacao->setPlainText(QStringLiteral("A impressora da recepção não imprime as OS."));
        protocolo.tbtGravaClick();
        ASSERT_EQ(protocolo.Op, TOperacao::b) << mensagens().toStdString();
        EXPECT_GT(chave(QStringLiteral("SELECT nnProtocolo FROM proProtocolo WHERE idProtocolo = :p"),
                        {{":p", protocolo.ChaveID}}),
                  0);
    }
}

// Every report screen of the program on the demonstration base, as its first administrator
// opens it: "Visualizar" with the screen's own filters never stops for a setting or a row the
// base lacks (a parameter without a value, a template or a setting not found) and fails on
// nothing; the after-service list has no branch without a regional to report.
TEST_P(PrimeiroDia, EveryReportRunsOnTheDemonstrationBaseWithoutAMissingSetting)
{
    exq::test::FechaPrevias previas;
    // A dialog a screen opens on its own (a chooser, a question box) is cancelled.
    QTimer vigia;
    // The timer also fires inside the event loop of a modal dialog, which is how a dialog that
    // blocks the test can be closed from within. A popup menu goes first, as it lies over the
    // dialogs. Report previews are left alone because FechaPrevias deals with them.
    QObject::connect(&vigia, &QTimer::timeout, [] {
        if (QWidget* menu = QApplication::activePopupWidget())
            menu->close();
        else if (auto* dialogo = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                 dialogo && !qobject_cast<exq::report::ReportPreview*>(dialogo))
            dialogo->reject();
    });
    vigia.start(10);
    static const QRegularExpression falta(
        QStringLiteral("não tem valor|não foi encontrad|Implantacao\\.ini|ACONTECEU UM ERRO|não tem Regional"));
    QStringList falhas;
    int relatorios = 0;
    // The screens come from the registry itself, so a newly registered report is covered without a
    // change here.
    for (const QString& classe : ScreenRegistry::classNames()) {
        std::unique_ptr<TfrmSimples> tela(ScreenRegistry::create(classe));
        auto* relatorio = qobject_cast<exq::reports::ReportScreen*>(tela.get());
        if (!relatorio)
            continue;
        ++relatorios;
        // Cleared for each screen, so that a message found below belongs to the screen named
        // beside it.
        exq::test::resetDialogs();
        relatorio->show();
        // The screen's own "Visualizar", as the user presses it (a screen that lists first and
        // prints from the list has its own).
        QAbstractButton* visualizar = nullptr;
        for (QAbstractButton* botao : relatorio->findChildren<QAbstractButton*>())
            if (botao->isVisible() && botao->isEnabled() &&
                botao->text().remove(u'&').startsWith(QStringLiteral("Visualizar"), Qt::CaseInsensitive)) {
                // The first visible and enabled button that fits is taken. The ampersand marking
                // the shortcut letter is removed before comparing, and a longer caption starting
                // with the same word also counts. Without such a button, the screen's Visualizar()
                // is called directly.
                visualizar = botao;
                break;
            }
        if (visualizar)
            visualizar->click();
        else
            relatorio->Visualizar();
        // Failures are gathered instead of asserted, so one run lists every screen that has a
        // problem.
        for (const QString& mensagem : dialogs().messages())
            if (mensagem.contains(falta))
                falhas << classe + QStringLiteral(": ") + mensagem;
        relatorio->hide();
    }
    // A registry that came back empty or nearly so would leave nothing to fail; this lower bound
    // keeps the loop from passing without work.
    EXPECT_GT(relatorios, 50);
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();

    exq::test::resetDialogs();
    std::unique_ptr<TfrmSimples> posServico(ScreenRegistry::create(QStringLiteral("TfrmSolicitacaoPosServico")));
    ASSERT_NE(posServico, nullptr);
    posServico->show();
    const auto* quantidade = posServico->findChild<QLabel*>(QStringLiteral("lblQuantidade"));
    ASSERT_NE(quantidade, nullptr);
    // The list's keys, and so its count, come from a thread of their own.
    exq::test::EsperaAte([&] { return !quantidade->text().isEmpty(); }, QStringLiteral("the after-service count"),
                         std::chrono::minutes(1));
    // The count label shows text of its own, so it is searched for the same signs of failure as
    // the messages.
    EXPECT_FALSE(quantidade->text().contains(falta)) << quantidade->text().toStdString();
    EXPECT_TRUE(dialogs().messages().isEmpty()) << mensagens().toStdString();
}

// Every registry screen of the program on the demonstration base, as its first administrator
// uses it: its list on the first row, every enabled button of its toolbar pressed from rest (an
// insert or an edit it starts is cancelled, a deletion it asks about is answered No, a dialog
// it opens is closed). Nothing fails, nothing is refused and no setting or row is missing.
TEST_P(PrimeiroDia, EveryRegistryToolbarButtonWorksOnTheDemonstrationBase)
{
    exq::test::FechaPrevias previas;
    QTimer vigia;
    // As in the report test: menus and dialogs are closed from inside their own event loops, and
    // previews are left to previas.
    QObject::connect(&vigia, &QTimer::timeout, [] {
        if (QWidget* menu = QApplication::activePopupWidget())
            menu->close();
        else if (auto* dialogo = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                 dialogo && !qobject_cast<exq::report::ReportPreview*>(dialogo))
            dialogo->reject();
    });
    vigia.start(10);
    // Wider than the pattern of the report test: it adds refused permissions and the wording of
    // database errors, in any letter case. One alternative is tied to the start of the message, so
    // it matches only a message that begins with that word.
    static const QRegularExpression falha(
        QStringLiteral("ACONTECEU UM ERRO|Sem permissão|não tem valor|Implantacao\\.ini|^Erro|Erro ao|SQL|"
                       "no such|does not exist|syntax|constraint"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList falhas;
    int cadastros = 0;
    for (const QString& classe : ScreenRegistry::classNames()) {
        std::unique_ptr<TfrmSimples> tela(ScreenRegistry::create(classe));
        // A screen counts as a registry when it has a tbtInclui button; the others are passed
        // over.
        if (!tela || !tela->findChild<QToolButton*>(QStringLiteral("tbtInclui")))
            continue;
        ++cadastros;
        SCOPED_TRACE(classe.toStdString());
        exq::test::resetDialogs();
        tela->show();
        QCoreApplication::processEvents();
        // Buttons such as edit and delete need a current row. Lists that are empty or already have
        // one are left as they are.
        for (QAbstractItemView* lista : tela->findChildren<QAbstractItemView*>())
            if (lista->isVisible() && lista->model() && lista->model()->rowCount() > 0 &&
                !lista->currentIndex().isValid())
                lista->setCurrentIndex(lista->model()->index(0, 0));
        // The buttons are gathered before the first press, so the walk does not depend on how the
        // toolbars change as the screen goes from one state to another.
        QList<QToolButton*> botoes;
        for (QToolBar* barra : tela->findChildren<QToolBar*>())
            for (QToolButton* botao : barra->findChildren<QToolButton*>())
                botoes << botao;
        for (const QPointer<QToolButton> botao : botoes) {
            // A button may close the screen; the rest of its toolbar is then no longer there to
            // press.
            if (!tela->isVisible())
                break;
            // Tested at the moment of pressing, since an earlier button may have changed what is
            // shown or enabled.
            if (!botao || !botao->isVisible() || !botao->isEnabled())
                continue;
            const QString nome = botao->objectName().isEmpty() ? botao->toolTip() : botao->objectName();
            // The messages are not cleared between buttons. Counting them before the press lets
            // the loop below look only at the new ones and put them down to this button.
            const qsizetype antes = dialogs().messages().size();
            botao->click();
            QCoreApplication::processEvents();
            // A cancel button that can be pressed means that the last button started an insert or
            // an edit. It is undone here, so that the next button is pressed from rest.
            if (auto* cancela = tela->findChild<QToolButton*>(QStringLiteral("tbtCancela"));
                cancela && cancela->isVisible() && cancela->isEnabled()) {
                dialogs().answers.enqueue(mrYes); // "cancel the changes?"
                cancela->click();
                // If cancelling asked nothing, the Yes is still queued and would answer the next
                // question, which may be about a deletion.
                dialogs().answers.clear();
            }
            const QStringList mensagens = dialogs().messages();
            for (qsizetype i = antes; i < mensagens.size(); ++i)
                if (mensagens[i].contains(falha))
                    falhas << classe + QStringLiteral(" ") + nome + QStringLiteral(": ") + mensagens[i];
        }
        tela->hide();
    }
    // As with the reports, a lower bound so that the test cannot pass by finding no screens.
    EXPECT_GT(cadastros, 30);
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
}

// The tests above are written with TEST_P and run only through this instantiation, which supplies
// the database engines as their parameter.
EXQ_INSTANTIATE_DB_TEST(PrimeiroDia);

} // namespace
