// The order's "Documentos", "Serviços", "Sinistro Anexos" and "Traslado Aéreo" tabs on an order
// opened in the screen: their lists, the analysis re-sent, the claim documents' rules, views,
// downloads and deletions against a stand-in of the web server, and the air-transfer documents.
#include "core/services/ServidorWeb.h"
#include "core/uClasses.h"
#include "core/ufrmEscolherItens.h"
#include "core/visualizador/VisualizadorArquivo.h"
#include "platform/db/Procedures.h"
#include "platform/report/Report.h"
#include "platform/report/TemplateLoader.h"
#include "service_orders/screens/ordem/AbaDocumentos.h"
#include "service_orders/screens/ordem/AbaServicos.h"
#include "service_orders/screens/ordem/AbaSinistroAnexos.h"
#include "service_orders/screens/ordem/AbaTrasladoAereo.h"
#include "supervision/Public.h"
#include "tests/service_orders/CadOSFixture.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/WebFolderStandIn.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

using exq::test::dialogs;
namespace s = exq::supervision;

namespace {

// Opens one order in the order screen and checks its tabs against three records of the same
// action: the tables, the order's history and the files on a local web server. A test writes rows
// by SQL, sets the cause of death in the screen's state, calls the tab's Show method to reload it,
// and then reads lists, buttons and messages. Modal dialogs block the click that opens them, so
// their answers are prepared beforehand, as timer callbacks or queued paths and replies. Tests
// that transfer files call servidor() first. The second fixture adds an air-transfer catalog and a
// database that a second connection can open.
const QString kPasta = QStringLiteral("/ArquivosAnexados/ArquivosDocumentos");

// An order with a plan service that requires documents of the insured and of the
// beneficiaries, a natural and a violent cause of death, and the order's analysis tables.
class DocumentosOS : public CargaDaOS {
protected:
    void SetUp() override
    {
        // A skip raised in the base SetUp leaves that function alone and does not stop this one,
        // hence the IsSkipped() test: without it the inserts below would run on a fixture that was
        // not prepared.
        CargaDaOS::SetUp();
        if (IsSkipped())
            return;
        servico_ = valor("INSERT INTO cntServico (dsServico) VALUES ('PLANO OURO') RETURNING idServico");
        natural_ = valor("INSERT INTO FunCausaMorte (dsCausaMorte, flNatural) VALUES ('INFARTO', 1) "
                         "RETURNING idCausaMorte");
        violenta_ = valor("INSERT INTO FunCausaMorte (dsCausaMorte, flNatural) VALUES ('ACIDENTE', 0) "
                          "RETURNING idCausaMorte");
        // These calls need servico_, already set above. The two flags say whose document it is
        // (insured or beneficiary) and under which kind of death it is required: a natural cause
        // asks for the RG and the CPF, a violent one for the BOLETIM alone. Only the RG has a
        // model file.
        rg_ = exigido(QStringLiteral("RG DO SEGURADO"), true, true, QStringLiteral("modelo rg.pdf"));
        bo_ = exigido(QStringLiteral("BOLETIM DE OCORRÊNCIA"), true, false, QString());
        cpf_ = exigido(QStringLiteral("CPF DO BENEFICIÁRIO"), false, true, QString());
        // The order must carry its service and cause before abre() and mostra() load it into the
        // screen. The 10000 released is 100,00, the amount the out-of-area tab later takes off its
        // total.
        db().exec(QStringLiteral("UPDATE funOS SET idServico = :s, idCausaMorte = :c, vlLiberadoOS = 10000 "
                                 "WHERE idOS = :os"),
                  {{":s", servico_}, {":c", natural_}, {":os", os_}});
        abre();
        mostra(os_);
    }
    void TearDown() override
    {
        frm.reset();
        pasta_web_.reset();
        web_.reset();
        CargaDaOS::TearDown();
    }
    // Serves both counts and inserts: with RETURNING the scalar is the new row's key. A null or
    // missing value becomes 0, which no test takes for a key.
    int valor(const char* sql, const exq::db::SqlParams& params = {})
    {
        return db().scalar(QString::fromUtf8(sql), params).toInt();
    }
    // Writes the document and its link to the service, and returns the key of the link,
    // idServicoDocumento, not that of the document. rg_, bo_ and cpf_ therefore hold link keys,
    // which is what the tab's list of missing documents and funDocumentoSinistro work with.
    int exigido(const QString& documento, bool segurado, bool natural, const QString& modelo)
    {
        const int id = valor("INSERT INTO tbgDocumento (nmDocumento, dsCaminho) VALUES (:n, :m) RETURNING idDocumento",
                             {{":n", documento}, {":m", modelo}});
        return valor("INSERT INTO cntServicoDocumento (idServico, idDocumento, flAssegurado, flNatural) "
                     "VALUES (:s, :d, :a, :n) RETURNING idServicoDocumento",
                     {{":s", servico_}, {":d", id}, {":a", segurado ? 1 : 0}, {":n", natural ? 1 : 0}});
    }
    // A file attached for a required document, as "Anexar" stores it.
    int anexa(int idServicoDocumento, const QString& nome, int status = s::kDocumentoSinistroAnexado)
    {
        // Writes the row alone: no file reaches the web folder and no history line is added, so a
        // test that downloads the file also calls guarda(). The fixed date is the one the list
        // later shows as 13/12/2026 10:00.
        const int id =
            valor("INSERT INTO funDocumentoSinistro (idOS, idServicoDocumento, nmArquivo, dsTamanho, "
                  "idUsuarioRegistro, dtRegistro, idStatusDocumentoSinistro) VALUES (:os, :d, :n, '1 KB', "
                  ":u, '2026-12-13 10:00:00.000', :st) RETURNING idDocumentoSinistro",
                  {{":os", os_}, {":d", idServicoDocumento}, {":n", nome}, {":u", Local->idUsuario}, {":st", status}});
        return id;
    }
    void analiseDoSinistro(int status, const QString& nome)
    {
        // The status is one a fresh database holds; the test names it as the deployment might.
        db().exec(QStringLiteral("UPDATE funSinistroStatus SET nmStatus = :n WHERE idStatus = :s"),
                  {{":s", status}, {":n", nome}});
        db().exec(QStringLiteral("INSERT INTO funAnaliseSinistro (idOS, idStatus) VALUES (:os, :s)"),
                  {{":os", os_}, {":s", status}});
    }
    // Changes the cause in the open screen and leaves funOS as it was. The claim tab follows it at
    // its next tsSinistroAnexosShow(), so the two calls go together.
    void causa(int idCausaMorte) { frm->Estado.Obito.idCausaMorte = idCausaMorte; }
    // The web server standing in, with the claim documents' folder.
    void servidor()
    {
        web_ = std::make_unique<exq::test::LocalWebServer>();
        ASSERT_TRUE(web_->listening());
        pasta_web_ = std::make_unique<exq::test::WebFolderStandIn>(web_->server());
    }
    void guarda(const QString& nome, const QByteArray& bytes)
    {
        const QString caminho = pasta_web_->root() + kPasta + u'/' + nome;
        QDir().mkpath(QFileInfo(caminho).path());
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Finds a row by the document name in column 0 and returns null when there is none. Look the
    // row up again after the tab has been reloaded, since the rebuilt list has new items.
    static QTreeWidgetItem* linhaDe(QTreeWidget* lista, const QString& documento)
    {
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            if (lista->topLevelItem(i)->text(0) == documento)
                return lista->topLevelItem(i);
        return nullptr;
    }
    // A null row is how the tests ask for a list with nothing selected. For a real row both the
    // current item and the selection are set, so it does not matter which of the two the tab
    // reads.
    static void seleciona(QTreeWidget* lista, QTreeWidgetItem* linha)
    {
        lista->setCurrentItem(linha);
        if (linha)
            linha->setSelected(true);
    }
    static QStringList documentos(QTreeWidget* lista)
    {
        QStringList nomes;
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            nomes << lista->topLevelItem(i)->text(0);
        return nomes;
    }
    int contaDocumentosSinistro()
    {
        return valor("SELECT COUNT(*) FROM funDocumentoSinistro WHERE idOS = :os", {{":os", os_}});
    }
    exq::service_orders::AbaSinistroAnexos& sinistro() { return *frm->SinistroAnexos; }
    // A local file to attach, offered by the open dialog.
    QString arquivoLocal(const QString& nome, const QByteArray& bytes)
    {
        // Creates the file and also queues its path, so the next file dialog takes it. The tests
        // that call resetDialogs() afterwards queue the path again.
        const QString caminho = local_.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        dialogs().paths.enqueue(caminho);
        return caminho;
    }
    // "Anexar" pressed; `escolhe` answers "Associar Arquivo" while it shows.
    void anexaPelaAba(const std::function<void(TfrmAssociarArquivo*)>& escolhe)
    {
        // The click blocks while the dialog is open, so the callback is posted first and fires
        // from the event loop that runs meanwhile. Capturing locals by reference is sound because
        // the click returns after the callback has run. If escolhe leaves the dialog open it is
        // rejected here, otherwise the click would not return. mostrou separates a dialog that was
        // answered from one that did not appear.
        bool mostrou = false;
        QTimer::singleShot(0, [&] {
            auto* associar = qobject_cast<TfrmAssociarArquivo*>(QApplication::activeModalWidget());
            ASSERT_NE(associar, nullptr);
            mostrou = true;
            escolhe(associar);
            if (associar->isVisible())
                associar->reject();
        });
        sinistro().btnAnexarDS->click();
        EXPECT_TRUE(mostrou);
    }
    // The item is found by its full text, with the "Segurado - " or "Beneficiário - " prefix. A
    // text not in the list gives index -1, which means no choice.
    static void escolheItem(TfrmAssociarArquivo* associar, const QString& texto)
    {
        associar->cbbDocumentos->setCurrentIndex(associar->cbbDocumentos->findText(texto));
        associar->btnOk->click();
    }
    // The upload page's requests: each one's parts by name, in order.
    QList<QList<exq::test::WebFolderStandIn::Part>> envios() const
    {
        // Uploads and deletions both arrive as POST requests and differ in their sgOperacao part,
        // "I" or "D". Downloads are GET requests and are left out, so the positions in the result
        // follow the order of the writes.
        QList<QList<exq::test::WebFolderStandIn::Part>> todos;
        for (const auto& pedido : web_->server().requests())
            if (pedido.method == "POST")
                todos << exq::test::WebFolderStandIn::parts(pedido);
        return todos;
    }
    // An absent part and an empty one both give an empty result; a test that must tell them apart
    // compares the list of part names.
    static QByteArray parte(const QList<exq::test::WebFolderStandIn::Part>& partes, const QByteArray& nome)
    {
        for (const auto& p : partes)
            if (p.name == nome)
                return p.body;
        return {};
    }
    QTemporaryDir local_;

    int servico_ = 0, natural_ = 0, violenta_ = 0, rg_ = 0, bo_ = 0, cpf_ = 0;
    std::unique_ptr<exq::test::LocalWebServer> web_;
    std::unique_ptr<exq::test::WebFolderStandIn> pasta_web_;
};

// A stored name is fifteen digits of date and time, a hyphen and the file's own name. Column 0
// drops the prefix for the reader, and column 3 keeps the full name, which is the one the server
// knows. The type column shows the name that belongs to idTipoArquivo 1 or 2.
TEST_P(DocumentosOS, TheFilesTabListsTheOrdersFilesWithoutTheirTimeStamp)
{
    for (const auto& [nome, tipo] :
         {std::pair{"261213101010123-certidao joao.pdf", 1}, std::pair{"261213101011000-foto.jpg", 2}})
        db().exec(QStringLiteral("INSERT INTO funArquivoOS (idOS, nmArquivo, dsTamanho, idTipoArquivo) "
                                 "VALUES (:os, :n, '2 KB', :t)"),
                  {{":os", os_}, {":n", QString::fromUtf8(nome)}, {":t", tipo}});
    frm->Documentos->tsDocumentosShow();
    QTreeWidget* lista = frm->Documentos->lvAnexos;
    ASSERT_EQ(lista->topLevelItemCount(), 2);
    EXPECT_EQ(lista->topLevelItem(0)->text(0), QStringLiteral("certidao joao.pdf"));
    EXPECT_EQ(lista->topLevelItem(0)->text(2), QStringLiteral("CERTIDÃO DE ÓBITO"));
    EXPECT_EQ(lista->topLevelItem(0)->text(3), QStringLiteral("261213101010123-certidao joao.pdf"));
    EXPECT_EQ(lista->topLevelItem(1)->text(0), QStringLiteral("foto.jpg"));
    EXPECT_EQ(lista->topLevelItem(1)->text(2), QStringLiteral("IMAGEM DO FALECIDO"));
}

// Takes one order through the states of funAnaliseOS: no row, granted (status 2), refused (status
// 4 with flRejeitada 1) and sent again (status 1). The handler is also called while its button is
// hidden, which proves that it checks the stored state itself and does not rely on the button.
TEST_P(DocumentosOS, ARefusedAnalysisIsSentAgainOnceAndOtherwiseNothingIsWritten)
{
    auto& aba = *frm->Documentos;
    // Without a request the three controls stay as they were.
    aba.tsDocumentosShow();
    EXPECT_FALSE(aba.btnEnviaAnalise->isHidden());
    EXPECT_TRUE(aba.btnrenviaAnalise->isHidden());

    // A request that was granted: "Reenviar Análise" stays hidden.
    db().exec(QStringLiteral("INSERT INTO funAnaliseOS (idOS, idStatus, dtAtendida, dsSUPER, flRejeitada) "
                             "VALUES (:os, 2, '2026-12-01 09:00:00.000', 'ok', 0)"),
              {{":os", os_}});
    aba.tsDocumentosShow();
    EXPECT_TRUE(aba.btnEnviaAnalise->isHidden());
    EXPECT_TRUE(aba.rgPeriodo->isHidden());
    EXPECT_TRUE(aba.btnrenviaAnalise->isHidden());
    // The history is copied before the press so that a refused action can be shown to have left
    // neither a line nor a changed status.
    const QStringList antes = historicoDe(db(), os_);
    aba.btnrenviaAnaliseClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Erro ao Reenviar para Análise!"));
    EXPECT_EQ(historicoDe(db(), os_), antes);
    EXPECT_EQ(valor("SELECT idStatus FROM funAnaliseOS WHERE idOS = :os", {{":os", os_}}), 2);

    // Refused: the button shows; pressing it returns the request and notes it.
    db().exec(QStringLiteral("UPDATE funAnaliseOS SET idStatus = 4, flRejeitada = 1 WHERE idOS = :os"), {{":os", os_}});
    // The row was changed behind the screen's back; the button appears once the tab is shown again
    // and reads it.
    aba.tsDocumentosShow();
    EXPECT_FALSE(aba.btnrenviaAnalise->isHidden());
    exq::test::resetDialogs();
    aba.btnrenviaAnaliseClick();
    // No mail server is set here: the notice fails with its message, and nothing else does.
    ASSERT_EQ(dialogs().messages().size(), 2);
    EXPECT_EQ(dialogs().messages().first(), QStringLiteral("OS Reenviada para Análise!"));
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("OS Fora de Atuação: Erro na conexão")));
    EXPECT_TRUE(aba.btnrenviaAnalise->isHidden());
    EXPECT_TRUE(aba.btnEnviaAnalise->isHidden());
    EXPECT_TRUE(aba.rgPeriodo->isHidden());
    exq::db::Query q(db(),
                     QStringLiteral("SELECT idStatus, dtAtendida, dsSUPER, flRejeitada FROM funAnaliseOS "
                                    "WHERE idOS = :os"),
                     {{":os", os_}});
    ASSERT_TRUE(q.next());
    // Sending again does more than change the status: the answer's date and text become null and
    // the refusal flag returns to 0, so the request looks as if it had not been answered yet.
    EXPECT_EQ(q.value(QStringLiteral("idStatus")).toInt(), 1);
    EXPECT_TRUE(q.value(QStringLiteral("dtAtendida")).isNull());
    EXPECT_TRUE(q.value(QStringLiteral("dsSUPER")).isNull());
    EXPECT_EQ(q.value(QStringLiteral("flRejeitada")).toInt(), 0);
    EXPECT_EQ(historicoDe(db(), os_).last(), QStringLiteral("RE-SOLICITAÇÃO DE ANÁLISE OS FORA DE ATUAÇÃO."));

    // Pressed again: nothing refused is left, and no second line is written.
    const int linhas = historicoDe(db(), os_).size();
    // The status is now 1, so the handler finds no refused request to return. The count of history
    // lines stays the same, which is how a double press is kept from noting the request twice.
    aba.btnrenviaAnaliseClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Erro ao Reenviar para Análise!"));
    EXPECT_EQ(historicoDe(db(), os_).size(), linhas);
}

// The subtotal multiplies quantity by unit price: 2 * 150,00 + 1 * 80,00 = 380,00. Taking off the
// 100,00 released in SetUp leaves 280,00. The blanks stored around the company name and the
// invoice number must not reach the list.
TEST_P(DocumentosOS, TheOutOfAreaTabTotalsTheComponentsLessTheAmountReleased)
{
    const int parceiro = valor("INSERT INTO funEmpresaParceira (nmEmpresaParceira) VALUES ('FUNERÁRIA LONGE ') "
                               "RETURNING idParceira");
    const int banco = valor("INSERT INTO funBanco (nmBanco) VALUES ('BANCO') RETURNING idBanco");
    // One component is paid through a bank and the other has none: the 0 in the tuple is turned
    // into a null column below. With that pair ExisteBanco must come out as 1.
    for (const auto& [nome, qt, vl, bancoDoPagamento] :
         {std::tuple{"URNA", 2, 15000, banco}, std::tuple{"TRANSLADO", 1, 8000, 0}})
        db().exec(QStringLiteral("INSERT INTO funComponenteOSForaAtuacao (idOS, nmComponente, qtComponente, idEmpresa, "
                                 "nnNotaFiscal, vlComponente, idBanco) VALUES (:os, :n, :q, :e, ' 123 ', :v, :b)"),
                  {{":os", os_},
                   {":n", QString::fromUtf8(nome)},
                   {":q", qt},
                   {":e", parceiro},
                   {":v", vl},
                   {":b", bancoDoPagamento ? QVariant(bancoDoPagamento) : QVariant()}});
    auto& aba = *frm->Servicos;
    aba.tsServicosForaAtuacaoShow();
    ASSERT_EQ(aba.lvServicosForaAtuacao->topLevelItemCount(), 2);
    QTreeWidgetItem* urna = aba.lvServicosForaAtuacao->topLevelItem(0);
    EXPECT_EQ(urna->text(0), QStringLiteral("URNA"));
    EXPECT_EQ(urna->text(1), QStringLiteral("2"));
    EXPECT_EQ(urna->text(2), QStringLiteral("150,00"));
    EXPECT_EQ(urna->text(3), QStringLiteral("FUNERÁRIA LONGE"));
    EXPECT_EQ(urna->text(4), QStringLiteral("123"));
    EXPECT_EQ(aba.lblPagamentolForaAtuacao->text(), QStringLiteral("100,00"));
    EXPECT_EQ(aba.lblSubTotalForaAtuacao->text(), QStringLiteral("380,00"));
    EXPECT_EQ(aba.lblTotalForaAtuacao->text(), QStringLiteral("280,00"));
    EXPECT_EQ(aba.ExisteBanco, 1);
    EXPECT_TRUE(aba.btnIncluiServicoOsFAtuacao->isEnabled());
    EXPECT_TRUE(aba.btnExcluiServicoOsFAtuacao->isEnabled());
}

// The tab's two lists, its missing documents and its two permissions are compared for each cause
// with the same attached file, and then again as the order changes: everything attached, and the
// analysis finished.
TEST_P(DocumentosOS, TheClaimListsFollowTheCauseOfDeathAndTheSendingWaitsForEveryDocument)
{
    auto& aba = sinistro();
    anexa(rg_, QStringLiteral("261213101010123-rg frente.pdf"));
    struct Caso {
        int causa;
        QStringList segurado, beneficiarios, pendentes;
        bool enviar;
    };
    // The RG is attached, so under the natural cause the CPF alone is missing. Under the violent
    // cause the RG is not required and its file counts for nothing: the BOLETIM is missing.
    const QList<Caso> casos = {
        {natural_, {"RG DO SEGURADO"}, {"CPF DO BENEFICIÁRIO"}, {QString::number(cpf_)}, false},
        {violenta_, {"BOLETIM DE OCORRÊNCIA"}, {}, {QString::number(bo_)}, false},
        // No cause chosen: no document is required, so nothing holds the sending back.
        {0, {}, {}, {}, true},
    };
    for (const Caso& c : casos) {
        // The cause has to be set before the tab is shown, because showing it is what rebuilds the
        // lists and the permissions. Envio and the buttons are compared separately so that the
        // rule and its display cannot drift apart.
        causa(c.causa);
        aba.tsSinistroAnexosShow();
        EXPECT_EQ(documentos(aba.lvDocumentosSegurado), c.segurado) << c.causa;
        EXPECT_EQ(documentos(aba.lvDocumentosBeneficiarios), c.beneficiarios) << c.causa;
        EXPECT_EQ(aba.DocumentosNecessarios, c.pendentes) << c.causa;
        EXPECT_EQ(aba.Envio.enviar, c.enviar) << c.causa;
        EXPECT_TRUE(aba.Envio.anexar);
        EXPECT_EQ(aba.btnEnviarSinistro->isEnabled(), c.enviar) << c.causa;
        EXPECT_TRUE(aba.btnAnexarDS->isEnabled());
        EXPECT_TRUE(aba.lblEmAnalise->isHidden());
    }
    causa(natural_);
    aba.tsSinistroAnexosShow();
    QTreeWidgetItem* rg = linhaDe(aba.lvDocumentosSegurado, QStringLiteral("RG DO SEGURADO"));
    ASSERT_TRUE(rg);
    // The key kept in the row is that of the attached file, and 0 marks a document still pending.
    // Deleting and viewing act on this difference, so a rebuilt row must carry the right one.
    EXPECT_GT(rg->data(0, s::kChaveDaLinha).toInt(), 0);
    EXPECT_EQ(rg->text(1), QStringLiteral("Anexado"));
    EXPECT_EQ(rg->text(3), QStringLiteral("rg frente.pdf"));
    EXPECT_EQ(rg->text(5), QStringLiteral("13/12/2026 10:00"));
    // Column 3 shows the name without its time stamp, while this column keeps the stored name that
    // a request to the server needs.
    EXPECT_EQ(rg->text(s::kColunaArquivoCompleto), QStringLiteral("261213101010123-rg frente.pdf"));
    EXPECT_EQ(rg->text(s::kColunaModelo), QStringLiteral("modelo rg.pdf"));
    QTreeWidgetItem* cpf = linhaDe(aba.lvDocumentosBeneficiarios, QStringLiteral("CPF DO BENEFICIÁRIO"));
    ASSERT_TRUE(cpf);
    EXPECT_EQ(cpf->data(0, s::kChaveDaLinha).toInt(), 0);
    EXPECT_EQ(cpf->text(1), QStringLiteral("Pendente"));
    EXPECT_EQ(cpf->data(0, s::kStatusDaLinha).toInt(), s::kDocumentoSinistroPendente);

    // Every document attached: the sending may go.
    anexa(cpf_, QStringLiteral("261213101010999-cpf.pdf"));
    // The CPF was the last one missing. DocumentosNecessarios becomes empty at this reload, and
    // that is what turns the sending on.
    aba.tsSinistroAnexosShow();
    EXPECT_TRUE(aba.DocumentosNecessarios.isEmpty());
    EXPECT_TRUE(aba.Envio.enviar);
    EXPECT_TRUE(aba.btnEnviarSinistro->isEnabled());

    // A finished analysis allows neither.
    analiseDoSinistro(s::kSinistroFinalizado, QStringLiteral(" FINALIZADO "));
    aba.tsSinistroAnexosShow();
    EXPECT_TRUE(aba.EmAnalise);
    EXPECT_TRUE(aba.Finalizado);
    EXPECT_FALSE(aba.Envio.enviar);
    EXPECT_FALSE(aba.Envio.anexar);
    EXPECT_FALSE(aba.btnAnexarDS->isEnabled());
    EXPECT_FALSE(aba.btnEnviarSinistro->isEnabled());
    EXPECT_FALSE(aba.lblEmAnalise->isHidden());
    EXPECT_EQ(aba.lblEmAnalise->text(), QStringLiteral("FINALIZADO"));
}

// Works on the dialog without showing it, calling its methods directly. nmArquivo, idOS and
// lstDocumentos are its input and must be set before MontaDocumentos(), which fills the combo from
// them; the chosen key is read after "Ok" has accepted.
TEST_P(DocumentosOS, TheAssociationListsOnlyTheDocumentsStillMissingAndTakesOneOfThem)
{
    causa(natural_);
    anexa(rg_, QStringLiteral("261213101010123-rg.pdf"));
    TfrmAssociarArquivo associar;
    associar.nmArquivo = QStringLiteral("cpf.pdf");
    associar.idOS = os_;
    auto itens = [&] {
        QStringList textos;
        for (int i = 0; i < associar.cbbDocumentos->count(); ++i)
            textos << associar.cbbDocumentos->itemText(i);
        return textos;
    };
    // Nothing missing: the one item says so, and "Ok" refuses it.
    associar.MontaDocumentos();
    EXPECT_EQ(itens(), QStringList{QStringLiteral("--SEM DOCUMENTO PARA ANEXAR")});
    EXPECT_EQ(associar.lblArquivo->text(), QStringLiteral("cpf.pdf"));
    exq::test::resetDialogs();
    // With only the notice in the combo there is nothing to choose, so the dialog stays rejected
    // and the caller would not associate the file.
    associar.btnOkClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Selecione o Documento")});
    EXPECT_EQ(associar.result(), QDialog::Rejected);

    // The list given, less what the order already holds a file for (attached meanwhile), insured
    // first; a key that is not a number is ignored.
    associar.lstDocumentos = QStringLiteral("%1,%2,%3,x").arg(cpf_).arg(rg_).arg(bo_);
    associar.MontaDocumentos();
    EXPECT_EQ(itens(),
              (QStringList{QStringLiteral("--ESCOLHA UM DOCUMENTO"), QStringLiteral("Segurado - BOLETIM DE OCORRÊNCIA"),
                           QStringLiteral("Beneficiário - CPF DO BENEFICIÁRIO")}));
    exq::test::resetDialogs();
    associar.btnOkClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Selecione o Documento")});
    // Index 0 is the prompt, which "Ok" has just refused, and index 1 the insured's BOLETIM; index
    // 2 is the beneficiary's CPF.
    associar.cbbDocumentos->setCurrentIndex(2);
    associar.btnOkClick();
    EXPECT_EQ(associar.result(), QDialog::Accepted);
    EXPECT_EQ(associar.GetIdDocumento(), cpf_);
    EXPECT_EQ(associar.GetNomeDocumento(), QStringLiteral("Beneficiário - CPF DO BENEFICIÁRIO"));
}

// The upload happens before the user says which document the file is, so a cancelled choice has to
// undo it on the server. Both outcomes are run with the same file, and the table, the history, the
// stored file and the busy flag are checked after each.
TEST_P(DocumentosOS, AnAttachedFileIsUploadedAssociatedAndRecordedOrElseTakenAwayAgain)
{
    servidor();
    auto& aba = sinistro();
    causa(natural_);
    aba.tsSinistroAnexosShow();
    ASSERT_TRUE(aba.btnAnexarDS->isEnabled());
    // The stored name begins with the time down to the millisecond: 13/12/2026 10:20:30.456 gives
    // 261213102030456. Without a pinned clock the name could not be written down beforehand. The
    // rest is the file's name without its blanks and accents.
    db().pinClock(QDateTime(QDate(2026, 12, 13), QTime(10, 20, 30, 456)));
    const QString armazenado = QStringLiteral("261213102030456-cpfdobeneficiario.pdf");

    // Cancelled: the upload is deleted again (folder without its leading slash), nothing written.
    arquivoLocal(QStringLiteral("cpf do beneficiário.pdf"), "%PDF cpf");
    const QStringList antes = historicoDe(db(), os_);
    exq::test::resetDialogs();
    dialogs().paths.enqueue(local_.filePath(QStringLiteral("cpf do beneficiário.pdf")));
    anexaPelaAba([&](TfrmAssociarArquivo* associar) {
        EXPECT_EQ(associar->lblArquivo->text(), QStringLiteral("cpfdobeneficiario.pdf"));
        associar->btnCancelar->click();
    });
    EXPECT_EQ(dialogs().messages(), QStringList());
    QList<QList<exq::test::WebFolderStandIn::Part>> pedidos = envios();
    // Two writes for a cancelled attachment: the upload ("I") and its removal ("D"), both for the
    // same stored name.
    ASSERT_EQ(pedidos.size(), 2);
    QList<QByteArray> nomes;
    for (const auto& p : pedidos[0])
        nomes << p.name;
    EXPECT_EQ(nomes, (QList<QByteArray>{"File", "nmArquivo", "dsCaminho", "sgOperacao"}));
    EXPECT_EQ(parte(pedidos[0], "nmArquivo"), armazenado.toUtf8());
    EXPECT_EQ(parte(pedidos[0], "dsCaminho"), kPasta.toUtf8());
    EXPECT_EQ(parte(pedidos[0], "sgOperacao"), "I");
    EXPECT_EQ(parte(pedidos[1], "nmArquivo"), armazenado.toUtf8());
    EXPECT_EQ(parte(pedidos[1], "dsCaminho"), "ArquivosAnexados/ArquivosDocumentos");
    EXPECT_EQ(parte(pedidos[1], "sgOperacao"), "D");
    EXPECT_FALSE(pasta_web_->exists(kPasta, armazenado));
    EXPECT_EQ(contaDocumentosSinistro(), 0);
    EXPECT_EQ(historicoDe(db(), os_), antes);
    // The flag must fall on the cancelled path too, since a flag left set would have the next
    // attachment refused.
    EXPECT_FALSE(*aba.AnexoEmProcesso);

    // Chosen: the file stays, its row and the history line are written, the tab is rebuilt.
    exq::test::resetDialogs();
    // The clock is still pinned, so the stored name is the same as in the cancelled round; the
    // file found below can only come from this second upload, because the first was seen to be
    // gone.
    dialogs().paths.enqueue(local_.filePath(QStringLiteral("cpf do beneficiário.pdf")));
    anexaPelaAba([&](TfrmAssociarArquivo* associar) {
        escolheItem(associar, QStringLiteral("Beneficiário - CPF DO BENEFICIÁRIO"));
    });
    EXPECT_EQ(dialogs().messages(), QStringList());
    EXPECT_EQ(pasta_web_->stored(kPasta, armazenado), QByteArray("%PDF cpf"));
    exq::db::Query q(db(),
                     QStringLiteral("SELECT idServicoDocumento, nmArquivo, dsTamanho, idUsuarioRegistro, "
                                    "idStatusDocumentoSinistro FROM funDocumentoSinistro WHERE idOS = :os"),
                     {{":os", os_}});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(QStringLiteral("idServicoDocumento")).toInt(), cpf_);
    EXPECT_EQ(q.value(QStringLiteral("nmArquivo")).toString(), armazenado);
    EXPECT_FALSE(q.value(QStringLiteral("dsTamanho")).toString().isEmpty());
    EXPECT_EQ(q.value(QStringLiteral("idUsuarioRegistro")).toInt(), Local->idUsuario);
    EXPECT_EQ(q.value(QStringLiteral("idStatusDocumentoSinistro")).toInt(), s::kDocumentoSinistroAnexado);
    // Exactly one row: the cancelled round must not have left one either.
    EXPECT_FALSE(q.next());
    EXPECT_EQ(historicoDe(db(), os_).last(), QStringLiteral("INCLUSÃO DE ANEXO: Beneficiário - CPF DO BENEFICIÁRIO"));
    // The reload after attaching takes the document off the missing list, and the row shows the
    // cleaned file name without its time stamp.
    EXPECT_FALSE(aba.DocumentosNecessarios.contains(QString::number(cpf_)));
    EXPECT_EQ(linhaDe(aba.lvDocumentosBeneficiarios, QStringLiteral("CPF DO BENEFICIÁRIO"))->text(3),
              QStringLiteral("cpfdobeneficiario.pdf"));
    EXPECT_FALSE(*aba.AnexoEmProcesso);
}

// Covers a failure on each side of the transfer, the row refused after a good upload and the
// upload itself refused, and then the lock that the two tabs share. After each failure the history
// must equal the copy taken at the start.
TEST_P(DocumentosOS, AnAttachThatFailsLeavesNoFileNoRowAndNoHistoryLine)
{
    servidor();
    auto& aba = sinistro();
    causa(natural_);
    anexa(rg_, QStringLiteral("261213101010123-rg.pdf"));
    aba.tsSinistroAnexosShow();
    const QString arquivo = arquivoLocal(QStringLiteral("rg verso.pdf"), "%PDF verso");
    const QStringList antes = historicoDe(db(), os_);
    db().pinClock(QDateTime(QDate(2026, 12, 13), QTime(11, 0, 0, 1)));
    const QString armazenado = QStringLiteral("261213110000001-rgverso.pdf");

    // The row refused (another workstation attached the document while the dialog showed): the
    // upload is taken away and the refusal shown.
    exq::test::resetDialogs();
    dialogs().paths.enqueue(arquivo);
    anexaPelaAba([&](TfrmAssociarArquivo* associar) {
        // The row is written while the dialog is open, after its combo was filled, so the CPF can
        // still be chosen and the refusal comes at the insert. This row and the RG's make the two
        // counted below.
        anexa(cpf_, QStringLiteral("261213101010124-cpf.pdf"));
        escolheItem(associar, QStringLiteral("Beneficiário - CPF DO BENEFICIÁRIO"));
    });
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("ERRO: "))) << dialogs().lastMessage().toStdString();
    EXPECT_FALSE(pasta_web_->exists(kPasta, armazenado));
    EXPECT_EQ(contaDocumentosSinistro(), 2);
    EXPECT_EQ(historicoDe(db(), os_), antes);
    EXPECT_FALSE(*aba.AnexoEmProcesso);

    // The server refuses the upload: nothing asked, nothing written, the error shown by the tab.
    web_->server().handle([](const exq::test::LocalHttpServer::Request&) {
        exq::test::LocalHttpServer::Route falha;
        falha.status = 500;
        falha.body = "falhou";
        return std::optional<exq::test::LocalHttpServer::Route>(falha);
    });
    exq::test::resetDialogs();
    dialogs().paths.enqueue(arquivo);
    aba.btnAnexarDS->click();
    pasta_web_ = std::make_unique<exq::test::WebFolderStandIn>(web_->server());
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("ERRO: ")));
    EXPECT_EQ(contaDocumentosSinistro(), 2);
    EXPECT_EQ(historicoDe(db(), os_), antes);
    EXPECT_FALSE(*aba.AnexoEmProcesso);

    // One transfer at a time across the two tabs: while the "Documentos" tab attaches, "Anexar"
    // here is refused before anything is asked...
    bool& emProcesso = frm->Documentos->Arquivos->AnexoEmProcesso;
    // The claim tab holds a pointer to the other tab's flag, not a flag of its own. That sharing
    // is what makes one tab's transfer block the other, so the address is compared and not just
    // the value.
    EXPECT_EQ(aba.AnexoEmProcesso, &emProcesso);
    emProcesso = true;
    exq::test::resetDialogs();
    // The count is taken before the click to show that a refused attachment sends nothing; the
    // loop below shows that it does not ask for a file either.
    const int pedidos = web_->server().requests().size();
    aba.btnAnexarDS->click();
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("O sistema está processando arquivos em anexo. Por favor aguarde.")});
    for (const auto& mostrado : dialogs().shown)
        EXPECT_NE(mostrado.kind, QStringLiteral("open"));
    EXPECT_EQ(web_->server().requests().size(), pedidos);
    emProcesso = false;

    // ... and while a claim document waits for its association, the other tab's "Anexar" is.
    exq::test::resetDialogs();
    dialogs().paths.enqueue(arquivo);
    anexaPelaAba([&](TfrmAssociarArquivo* associar) {
        EXPECT_TRUE(emProcesso);
        // Clicked from inside the open association dialog, while the first attachment is still
        // unfinished. The message is compared here, before the cancel, so that it can belong to
        // nothing else.
        frm->Documentos->Arquivos->btnAnexarArquivo->click();
        EXPECT_EQ(dialogs().messages(),
                  QStringList{QStringLiteral("O sistema está processando arquivos em anexo. Por favor aguarde.")});
        associar->btnCancelar->click();
    });
    EXPECT_FALSE(emProcesso);
}

// The checks run in a fixed order and the first that fails decides the message: a row must be
// selected, it must have a file, and the analysis must allow the deletion. Each case is set up to
// pass the checks before its own.
TEST_P(DocumentosOS, AClaimDocumentIsDeletedOnlyPastItsChecksInTheirOrder)
{
    auto& aba = sinistro();
    causa(natural_);
    anexa(rg_, QStringLiteral("261213101010123-rg.pdf"), s::kDocumentoSinistroAprovado);
    analiseDoSinistro(3, QStringLiteral("EM ANÁLISE"));
    aba.tsSinistroAnexosShow();
    ASSERT_TRUE(aba.EmAnalise);
    struct Caso {
        QTreeWidget* lista;
        QString documento; // empty: nothing selected
        QString mensagem;
    };
    // The pending CPF is refused for having no file even though the order is under analysis. The
    // approved RG passes the first two checks and stops at the third, because under analysis only
    // a rejected document may go.
    const QList<Caso> casos = {
        {aba.lvDocumentosSegurado, QString(), QStringLiteral("Selecione o Arquivo que Deseja Baixar!")},
        {aba.lvDocumentosBeneficiarios, QStringLiteral("CPF DO BENEFICIÁRIO"),
         QStringLiteral("Documento Pendente de Anexo!")},
        {aba.lvDocumentosSegurado, QStringLiteral("RG DO SEGURADO"),
         QStringLiteral("Documento Em Análise, Somente em caso de reprovação, pode se excluir o mesmor!")},
    };
    for (const Caso& c : casos) {
        exq::test::resetDialogs();
        seleciona(c.lista, c.documento.isEmpty() ? nullptr : linhaDe(c.lista, c.documento));
        aba.ExcluirAnexo(c.lista, QStringLiteral("Associado"));
        EXPECT_EQ(dialogs().messages(), QStringList{c.mensagem}) << c.documento.toStdString();
    }
    // The Delete key asks the same of a list with nothing selected.
    exq::test::resetDialogs();
    seleciona(aba.lvDocumentosBeneficiarios, nullptr);
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // sendEvent delivers the key to the list at once, with no need for focus or a running event
    // loop, so the message can be read on the next line.
    QApplication::sendEvent(aba.lvDocumentosBeneficiarios, &tecla);
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Selecione o Arquivo que Deseja Baixar!")});

    // Finished: a rejected document is refused as finished, one under review as under review.
    db().exec(QStringLiteral("UPDATE funDocumentoSinistro SET idStatusDocumentoSinistro = 3"));
    db().exec(QStringLiteral("UPDATE funAnaliseSinistro SET idStatus = 5"));
    aba.tsSinistroAnexosShow();
    exq::test::resetDialogs();
    seleciona(aba.lvDocumentosSegurado, linhaDe(aba.lvDocumentosSegurado, QStringLiteral("RG DO SEGURADO")));
    aba.ExcluirAnexo(aba.lvDocumentosSegurado, QStringLiteral("Associado"));
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("A OS já foi Finalizada!")});
    EXPECT_EQ(contaDocumentosSinistro(), 1);
}

// The deletion touches three places: the row, the history and the file. The second half makes the
// server fail to show that the database part stands without it.
TEST_P(DocumentosOS, ADeletedClaimDocumentLeavesItsHistoryAndItsFileGoesFromTheServer)
{
    servidor();
    auto& aba = sinistro();
    causa(natural_);
    const QString nome = QStringLiteral("261213101010123-rg frente.pdf");
    anexa(rg_, nome);
    anexa(cpf_, QStringLiteral("261213101010124-cpf.pdf"));
    guarda(nome, "%PDF rg");
    aba.tsSinistroAnexosShow();
    seleciona(aba.lvDocumentosSegurado, linhaDe(aba.lvDocumentosSegurado, QStringLiteral("RG DO SEGURADO")));
    aba.ExcluirAnexo(aba.lvDocumentosSegurado, QStringLiteral("Associado"));
    EXPECT_EQ(dialogs().messages(), QStringList());
    EXPECT_EQ(contaDocumentosSinistro(), 1);
    EXPECT_EQ(historicoDe(db(), os_).last(), QStringLiteral("EXCLUSÃO DE ANEXO: Associado - RG DO SEGURADO"));
    EXPECT_FALSE(pasta_web_->exists(kPasta, nome));
    // The tab was rebuilt: the document is pending again.
    EXPECT_EQ(linhaDe(aba.lvDocumentosSegurado, QStringLiteral("RG DO SEGURADO"))->data(0, s::kChaveDaLinha).toInt(),
              0);

    // The server refuses: the row and its history line are gone all the same, and the user is told.
    exq::test::LocalHttpServer::Route recusa;
    recusa.status = 500;
    recusa.body = "falhou";
    // The scripted answer applies to the upload page, which also takes the deletions, so the
    // removal of the CPF's file gets the 500.
    web_->server().script("/adm/Upload.aspx", {recusa});
    seleciona(aba.lvDocumentosBeneficiarios,
              linhaDe(aba.lvDocumentosBeneficiarios, QStringLiteral("CPF DO BENEFICIÁRIO")));
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(aba.lvDocumentosBeneficiarios, &tecla);
    EXPECT_EQ(contaDocumentosSinistro(), 0);
    // The Delete key on the beneficiaries' list reaches the same deletion as ExcluirAnexo and
    // supplies the label "Beneficiario" for the history line by itself.
    EXPECT_EQ(historicoDe(db(), os_).last(), QStringLiteral("EXCLUSÃO DE ANEXO: Beneficiario - CPF DO BENEFICIÁRIO"));
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("ERRO: "))) << dialogs().lastMessage().toStdString();
}

// Follows the stored name to two destinations: the address requested, where a blank must be
// encoded, and the local path, which must stay below the folder the user chose.
TEST_P(DocumentosOS, DownloadsKeepTheirNamesInsideTheChosenFolderAndAskBeforeReplacing)
{
    servidor();
    auto& aba = sinistro();
    causa(natural_);
    const QString nome = QStringLiteral("261213101010123-rg frente.pdf");
    anexa(rg_, nome);
    // Two steps up from the destination a/b, prepared below, lead to the root of the temporary
    // folder. That is why the expectations further down look for cpf.pdf both in the root and in
    // "a".
    anexa(cpf_, QStringLiteral("../../cpf.pdf"));
    guarda(nome, "%PDF rg");
    aba.tsSinistroAnexosShow();
    QTemporaryDir raiz;
    const QString destino = raiz.filePath(QStringLiteral("a/b"));
    QDir().mkpath(destino);

    seleciona(aba.lvDocumentosSegurado, linhaDe(aba.lvDocumentosSegurado, QStringLiteral("RG DO SEGURADO")));
    dialogs().paths.enqueue(destino);
    aba.BaixarAnexo(aba.lvDocumentosSegurado);
    QFile baixado(destino + u'/' + nome);
    ASSERT_TRUE(baixado.open(QIODevice::ReadOnly));
    EXPECT_EQ(baixado.readAll(), QByteArray("%PDF rg"));
    baixado.close();
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("Arquivo(s) baixado(s) em:\n") + QDir::toNativeSeparators(destino));
    bool comEspacos = false;
    for (const auto& pedido : web_->server().requests())
        comEspacos |= pedido.target.endsWith("rg%20frente.pdf");
    EXPECT_TRUE(comEspacos);

    // The same file again: the user keeps the one there.
    QFile::remove(destino + u'/' + nome);
    QFile meu(destino + u'/' + nome);
    ASSERT_TRUE(meu.open(QIODevice::WriteOnly));
    meu.write("meu");
    meu.close();
    exq::test::resetDialogs();
    dialogs().paths.enqueue(destino);
    dialogs().answers.enqueue(mrNo);
    aba.BaixarAnexo(aba.lvDocumentosSegurado);
    // Three dialogs in order: the choice of folder, the question about the existing file and the
    // closing message. The "No" keeps the file and does not stop the operation from reporting.
    ASSERT_EQ(dialogs().shown.size(), 3);
    EXPECT_EQ(dialogs().shown[1].kind, QStringLiteral("question"));
    ASSERT_TRUE(meu.open(QIODevice::ReadOnly));
    EXPECT_EQ(meu.readAll(), QByteArray("meu"));
    meu.close();

    // A stored name that climbs out of the folder stays in it, under its own base name.
    exq::test::resetDialogs();
    dialogs().paths.enqueue(destino);
    dialogs().answers.enqueue(mrYes);
    aba.BaixarTodosAnexos(aba.lvDocumentosBeneficiarios);
    EXPECT_FALSE(QFile::exists(raiz.filePath(QStringLiteral("cpf.pdf"))));
    EXPECT_FALSE(QFile::exists(raiz.filePath(QStringLiteral("a/cpf.pdf"))));
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("Arquivo(s) baixado(s) em:\n") + QDir::toNativeSeparators(destino));
    // The parent steps must be gone from the requests as well, not just from the local path, so
    // every address sent so far is searched.
    for (const auto& pedido : web_->server().requests())
        EXPECT_FALSE(pedido.target.contains("../")) << pedido.target.toStdString();

    // Cancelling the folder says nothing.
    exq::test::resetDialogs();
    // No path is queued this time, which the scripted folder dialog gives back as a cancelled
    // choice.
    aba.BaixarAnexo(aba.lvDocumentosSegurado);
    EXPECT_EQ(dialogs().messages(), QStringList());
}

// The viewer is modal, so its checks run in a callback posted before the call that opens it, and
// the callback has to close it for that call to return.
TEST_P(DocumentosOS, AViewedDocumentIsShownInTheViewerWithItsNameAndStatus)
{
    servidor();
    auto& aba = sinistro();
    causa(natural_);
    const QString nome = QStringLiteral("261213101010123-rg frente.png");
    anexa(rg_, nome);
    // The picture has an unusual size, 30 by 10, so that finding it in the viewer proves that the
    // bytes came from the server and were decoded as an image.
    QImage figura(30, 10, QImage::Format_RGB32);
    figura.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    figura.save(&buffer, "PNG");
    guarda(nome, png);
    aba.tsSinistroAnexosShow();
    // A pending document is not asked for.
    seleciona(aba.lvDocumentosBeneficiarios,
              linhaDe(aba.lvDocumentosBeneficiarios, QStringLiteral("CPF DO BENEFICIÁRIO")));
    aba.VisualizarAnexo(aba.lvDocumentosBeneficiarios);
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Documento Pendente de Anexo!")});

    seleciona(aba.lvDocumentosSegurado, linhaDe(aba.lvDocumentosSegurado, QStringLiteral("RG DO SEGURADO")));
    bool mostrou = false;
    QTimer::singleShot(0, [&] {
        auto* viewer = qobject_cast<TfrmVisualizaArquivo*>(QApplication::activeModalWidget());
        ASSERT_NE(viewer, nullptr);
        mostrou = true;
        EXPECT_EQ(viewer->pnlNomeArquivo->text(), QStringLiteral("RG DO SEGURADO - Anexado"));
        // Opened from this tab, the viewer shows the strip with the document's name and status and
        // the buttons, and hides the options panel.
        EXPECT_FALSE(viewer->pnlNomeArquivo->isHidden());
        EXPECT_TRUE(viewer->pnlOpcoes->isHidden());
        EXPECT_EQ(viewer->NomeArquivo, nome);
        EXPECT_EQ(viewer->wbArquivo->Imagem().size(), QSize(30, 10));
        EXPECT_FALSE(viewer->pnlBotoes->isHidden());
        // Escape closes the viewer. Without it VisualizarAnexo() would not return.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(viewer, &esc);
    });
    exq::test::resetDialogs();
    aba.VisualizarAnexo(aba.lvDocumentosSegurado);
    EXPECT_TRUE(mostrou);
    EXPECT_EQ(dialogs().messages(), QStringList());
    // The name was asked for with its blank encoded.
    bool pedido = false;
    for (const auto& r : web_->server().requests())
        pedido |= r.method == "GET" && r.target.endsWith("rg%20frente.png");
    EXPECT_TRUE(pedido);
}

// Here a missing cause counts as a natural death, unlike the claim tab, where no cause means that
// no document is required. Anyone changing one of the two rules should not expect the other to
// follow.
TEST_P(DocumentosOS, TheChecklistFallsBackToANaturalDeathWhenNoCauseIsChosen)
{
    const int rg = anexa(rg_, QStringLiteral("261213101010123-rg.pdf"));
    // What the checklist's dataset reads of the order, as the screen hands it over.
    struct Host final : s::HostDocumentosOS {
        int os = 0, causa = 0;
        int idOS() const override { return os; }
        int idStatusOS() const override { return 1; }
        QVariant Campo(const QString& nome) const override
        {
            // Answers the one field the dataset needs and null for any other. The service key is
            // given with blanks around it, so the code that reads it has to cope with them.
            return nome == QStringLiteral("idServicoGerouOS") ? QVariant(servicos) : QVariant();
        }
        int idCausaMorte() const override { return causa; }
        void GravaHistorico(const QString&) override {}
        QWidget* Tela() const override { return nullptr; }
        QString servicos;
    } host;
    host.os = os_;
    host.servicos = QStringLiteral(" %1 ").arg(servico_);
    // ObterDocumentos() fills the statement and its parameters, which are then run against the
    // database. Each row is read as name, insured flag and key of the attached file, where 0 means
    // that none is attached: "CPF DO BENEFICIÁRIO|0|0".
    auto linhas = [&](int causaMorte) {
        host.causa = causaMorte;
        QString sql;
        exq::db::SqlParams params;
        s::ObterDocumentos(host, sql, params);
        QStringList lidas;
        exq::db::Query q(db(), sql, params);
        while (q.next())
            lidas << QStringLiteral("%1|%2|%3")
                         .arg(q.text(QStringLiteral("nmDocumento")), q.value(QStringLiteral("flAssegurado")).toString(),
                              q.value(QStringLiteral("idDocumentoSinistro")).toString());
        return lidas;
    };
    const QStringList naturais = {QStringLiteral("RG DO SEGURADO|1|%1").arg(rg),
                                  QStringLiteral("CPF DO BENEFICIÁRIO|0|0")};
    EXPECT_EQ(linhas(0), naturais);
    EXPECT_EQ(linhas(natural_), naturais);
    EXPECT_EQ(linhas(violenta_), QStringList{QStringLiteral("BOLETIM DE OCORRÊNCIA|1|0")});
}

// The removal is guarded twice, by the number of ticked documents (at least one, but not all) and
// by a question. Each guard is met in turn, with the rows counted to show that nothing was
// removed.
TEST_P(DocumentosOS, AirTransferDocumentsAreRemovedTickedButNeverAll)
{
    const int tipo = valor("INSERT INTO funTipoDocumentoTrasladoAereo (nmTipoDocumento) VALUES ('FALECIDO') "
                           "RETURNING idTipoDocumento");
    QList<int> daOrdem;
    for (const char* nome : {"PASSAPORTE", "CERTIDÃO"}) {
        const int doc = valor("INSERT INTO funDocumentoTrasladoAereo (nmDocumento, idTipoDocumento) VALUES (:n, :t) "
                              "RETURNING idDocumento",
                              {{":n", QString::fromUtf8(nome)}, {":t", tipo}});
        // The keys are kept in the order of the inserts, which is also the order of the rows in
        // the group, so daOrdem[0] belongs to the first child.
        daOrdem << valor("INSERT INTO funDocumentoTrasladoAereoOS (idOS, idDocumento) VALUES (:os, :d) "
                         "RETURNING idDocumentoOs",
                         {{":os", os_}, {":d", doc}});
    }
    auto& aba = *frm->TrasladoAereo;
    aba.tbsTrasladoAereoShow();
    QTreeWidget* lista = aba.lsvDocumentosTrasladoAereo;
    ASSERT_EQ(lista->topLevelItemCount(), 1) << "one group per type";
    QTreeWidgetItem* grupo = lista->topLevelItem(0);
    EXPECT_EQ(grupo->text(0), QStringLiteral("FALECIDO"));
    ASSERT_EQ(grupo->childCount(), 2);
    auto conta = [&] {
        return valor("SELECT COUNT(*) FROM funDocumentoTrasladoAereoOS WHERE idOS = :os", {{":os", os_}});
    };

    aba.btnExcluirDocClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Marque na lista os documentos a serem removidos."));
    for (int i = 0; i < 2; ++i)
        grupo->child(i)->setCheckState(0, Qt::Checked);
    aba.btnExcluirDocClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Não é permitido remover todos os documentos."));
    EXPECT_EQ(conta(), 2);

    // Unticking the first document leaves the second to be removed, so the key that must survive
    // is daOrdem[0].
    grupo->child(0)->setCheckState(0, Qt::Unchecked);
    exq::test::resetDialogs();
    // No answer is queued, which the scripted dialogs take as a No: the question appears and both
    // rows stay.
    aba.btnExcluirDocClick();
    EXPECT_EQ(dialogs().shown.size(), 1) << "the question, answered No";
    EXPECT_EQ(conta(), 2);
    dialogs().answers.enqueue(mrYes);
    aba.btnExcluirDocClick();
    EXPECT_EQ(conta(), 1);
    EXPECT_EQ(valor("SELECT idDocumentoOs FROM funDocumentoTrasladoAereoOS WHERE idOS = :os", {{":os", os_}}),
              daOrdem[0]);
    ASSERT_EQ(lista->topLevelItemCount(), 1);
    EXPECT_EQ(lista->topLevelItem(0)->childCount(), 1);
}

// The heading comes from a chain of rows, branch to company to logo image, with the city reached
// through the branch's street. Since the report reads one flat dataset, the heading is repeated on
// each document's row, and the loop checks it on each one.
TEST_P(DocumentosOS, TheTransferListCarriesTheDestinationCompanysHeadingOnEveryDocument)
{
    const int imagem = valor("INSERT INTO tbgImagem (nmImagem, Imagem) VALUES ('logo', :b) RETURNING idImagem",
                             {{":b", QByteArray("\x89PNG")}});
    const int empresa = valor("INSERT INTO tbgEmpresa (nmRazaoSocial, nmFantasia, idImagemLogomarca) "
                              "VALUES ('FUNERARIA S.A.', 'FUNERÁRIA', :i) RETURNING idEmpresa",
                              {{":i", imagem}});
    db().exec(QStringLiteral("UPDATE tbgFilial SET idEmpresa = :e, cdCNPJ = '11222333000181', idLogradouro = :l, "
                             "nnEndereco = '10', cdTelefones = '(11) 4000-0000' WHERE idFilial = :f"),
              {{":e", empresa}, {":l", casa_.idLogradouro}, {":f", Local->idFilialUsuario}});
    const int tipo = valor("INSERT INTO funTipoDocumentoTrasladoAereo (nmTipoDocumento) VALUES ('FALECIDO') "
                           "RETURNING idTipoDocumento");
    for (const char* nome : {"PASSAPORTE", "CERTIDÃO"}) {
        const int doc = valor("INSERT INTO funDocumentoTrasladoAereo (nmDocumento, idTipoDocumento) VALUES (:n, :t) "
                              "RETURNING idDocumento",
                              {{":n", QString::fromUtf8(nome)}, {":t", tipo}});
        db().exec(QStringLiteral("INSERT INTO funDocumentoTrasladoAereoOS (idOS, idDocumento) VALUES (:os, :d)"),
                  {{":os", os_}, {":d", doc}});
    }
    exq::db::Query q(db(), s::MontaListaDocumentosTrasladoAereo(), {{":os", os_}});
    QStringList documentosLidos;
    while (q.next()) {
        EXPECT_EQ(q.text(QStringLiteral("nmFantasia")), QStringLiteral("FUNERÁRIA"));
        // The branch stores the fourteen digits alone and the query returns them punctuated:
        // 11222333000181 becomes 11.222.333/0001-81.
        EXPECT_EQ(q.text(QStringLiteral("cdCNPJEmpresa")), QStringLiteral("11.222.333/0001-81"));
        EXPECT_EQ(q.text(QStringLiteral("nmCidadeEmpresa")), QStringLiteral("SÃO PAULO"));
        EXPECT_EQ(q.value(QStringLiteral("ImagemEmpresa")).toByteArray(), QByteArray("\x89PNG"));
        documentosLidos << q.text(QStringLiteral("nmDocumento"));
    }
    EXPECT_EQ(documentosLidos, (QStringList{QStringLiteral("PASSAPORTE"), QStringLiteral("CERTIDÃO")}));
}

// The templates the tabs print (the program's, beside the test program) are read and laid out
// over their datasets.
TEST_P(DocumentosOS, TheTabsTemplatesLayOutTheirDatasets)
{
    const QString pasta = exq::report::TemplateLoader::templateFolder();
    struct Caso {
        const char* arquivo;
        const char* conjunto;
        QString sql;
    };
    // The checklist gets a made-up single row with the column names its template reads, taken from
    // funOS so that it accepts the same :os parameter as the other statement. The transfer list
    // uses the program's own statement, on an order that holds no such document in this test.
    const QList<Caso> casos = {
        {"ChecklistSinistro.xml", "DocumentosSinistro",
         QStringLiteral("SELECT 1 AS idServicoDocumento, 'RG' AS nmDocumento, 1 AS flAssegurado, "
                        "0 AS idDocumentoSinistro, '' AS dsCaminho FROM funOS WHERE idOS = :os")},
        {"ListaDeDocumentosParaTrasladoAereo.xml", "DocTrasladoAereo", s::MontaListaDocumentosTrasladoAereo()},
    };
    for (const Caso& c : casos) {
        exq::report::Report relatorio;
        relatorio.loadFile(QDir(pasta).filePath(QString::fromLatin1(c.arquivo)));
        relatorio.bindQuery(QString::fromLatin1(c.conjunto), db(), c.sql, {{":os", os_}});
        // The values are quoted because they are set as expressions; the names are the ones both
        // templates are given before the layout is prepared.
        for (const char* variavel : {"Aplicacao", "Copyright", "Usuario"})
            relatorio.setVariable(QString::fromLatin1(variavel), exq::report::Report::quoted(QStringLiteral("x")));
        // prepare() does the layout, so a template that fails to load or to bind its dataset is
        // caught by this point, and each must fit on one page.
        EXPECT_EQ(relatorio.prepare().pages.size(), 1u) << c.arquivo;
    }
}

// --- "Traslado Aéreo": documents chosen in the dialog ---

// A catalog of two types, one document already on the order and another order holding a second
// one. SQLite is kept on disk so that a second workstation opens the database.
class TrasladoAereoOS : public DocumentosOS {
protected:
    // An in-memory SQLite database belongs to the connection that opened it, so a second
    // connection would find none of these tables.
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }
    void SetUp() override
    {
        DocumentosOS::SetUp();
        if (IsSkipped())
            return;
        // The LAUDO is added last although it shares the PASSAPORTE's type, so a list sorted by
        // type differs from one in the order of entry. This order holds the CERTIDÃO and another
        // the PASSAPORTE; the tab is shown at the end, once the rows it reads exist.
        const int falecido = tipo("FALECIDO");
        const int familia = tipo("FAMÍLIA");
        passaporte_ = documento("PASSAPORTE", falecido);
        certidao_ = documento("CERTIDÃO DE ÓBITO", falecido);
        rg_familiar_ = documento("RG DO FAMILIAR", familia);
        laudo_ = documento("LAUDO DE EMBALSAMAMENTO", falecido);
        inclui(os_, certidao_);
        const int outra = linhas().ordem({654, QDateTime(QDate(2024, 5, 10), QTime(15, 0)), solicitante_, mae_, 0,
                                          Local->idFilialUsuario, cemiterio_});
        inclui(outra, passaporte_);
        aba().tbsTrasladoAereoShow();
    }
    int tipo(const char* nome)
    {
        return valor(
            "INSERT INTO funTipoDocumentoTrasladoAereo (nmTipoDocumento) VALUES (:n) RETURNING idTipoDocumento",
            {{":n", QString::fromUtf8(nome)}});
    }
    int documento(const char* nome, int tipo)
    {
        return valor("INSERT INTO funDocumentoTrasladoAereo (nmDocumento, idTipoDocumento) VALUES (:n, :t) "
                     "RETURNING idDocumento",
                     {{":n", QString::fromUtf8(nome)}, {":t", tipo}});
    }
    void inclui(int os, int doc)
    {
        db().exec(QStringLiteral("INSERT INTO funDocumentoTrasladoAereoOS (idOS, idDocumento) VALUES (:os, :d)"),
                  {{":os", os}, {":d", doc}});
    }
    exq::service_orders::AbaTrasladoAereo& aba() { return *frm->TrasladoAereo; }
    // "Incluir Documento" with `acao` on the dialog; false when none opened.
    bool incluir(std::function<void(TfrmEscolherItens*)> acao)
    {
        // The watcher is created before the click, which blocks while the dialog is open, and has
        // to live until the click returns because it also records whether the dialog opened.
        AoAbrir<TfrmEscolherItens> dialogo(std::move(acao));
        aba().btnIncluirDoc->click();
        return dialogo.abriu;
    }
    static void marca(TfrmEscolherItens* dlg, const QStringList& documentos)
    {
        // Ticks the rows by document name and leaves "OK" to the caller. A name that is not
        // offered is passed over in silence, so the tests check the result afterwards.
        for (int i = 0; i < dlg->lsvItens->topLevelItemCount(); ++i)
            if (documentos.contains(dlg->lsvItens->topLevelItem(i)->text(0)))
                dlg->lsvItens->topLevelItem(i)->setCheckState(0, Qt::Checked);
    }
    // The list on the tab: "type: document" per row, in order.
    QStringList naLista()
    {
        // Flattens the two levels of the tree: the top rows are types and their children are
        // documents. A type without documents would add nothing here, which is why the number of
        // headers is compared separately.
        QStringList linhas;
        QTreeWidget* lista = aba().lsvDocumentosTrasladoAereo;
        for (int g = 0; g < lista->topLevelItemCount(); ++g)
            for (int i = 0; i < lista->topLevelItem(g)->childCount(); ++i)
                linhas << lista->topLevelItem(g)->text(0) + QStringLiteral(": ") +
                              lista->topLevelItem(g)->child(i)->text(0);
        return linhas;
    }
    int daOrdem() { return valor("SELECT COUNT(*) FROM funDocumentoTrasladoAereoOS WHERE idOS = :os", {{":os", os_}}); }
    int passaporte_ = 0, certidao_ = 0, rg_familiar_ = 0, laudo_ = 0;
};

// The dialog lists the catalog's documents the order does not hold, by type; the ticked ones
// join the list under their type's header; Esc adds nothing.
TEST_P(TrasladoAereoOS, TheDialogOffersTheDocumentsNotChosenAndAddsTheTickedOnes)
{
    ASSERT_TRUE(aba().btnIncluirDoc->isEnabled());
    // Closing the dialog must leave the one document from SetUp on the order.
    EXPECT_TRUE(incluir([](TfrmEscolherItens* dlg) { dlg->reject(); }));
    EXPECT_EQ(daOrdem(), 1);

    QStringList oferecidos;
    EXPECT_TRUE(incluir([&](TfrmEscolherItens* dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Documentos do Traslado Aéreo"));
        EXPECT_EQ(dlg->lblTitulo->text(), QStringLiteral("Selecione os documentos para incluir"));
        EXPECT_EQ(dlg->lsvItens->headerItem()->text(0), QStringLiteral("Documento"));
        EXPECT_EQ(dlg->lsvItens->headerItem()->text(1), QStringLiteral("Tipo"));
        EXPECT_EQ(dlg->lsvItens->header()->sectionSize(0), 450);
        EXPECT_EQ(dlg->lsvItens->header()->sectionSize(1), 250);
        for (int i = 0; i < dlg->lsvItens->topLevelItemCount(); ++i)
            oferecidos << dlg->lsvItens->topLevelItem(i)->text(0) + QLatin1Char('|') +
                              dlg->lsvItens->topLevelItem(i)->text(1);
        marca(dlg, {QStringLiteral("PASSAPORTE"), QStringLiteral("LAUDO DE EMBALSAMAMENTO")});
        dlg->btnOK->click();
    }));
    // The other order's passport is offered: only this order's documents are left out.
    EXPECT_EQ(oferecidos,
              (QStringList{QStringLiteral("PASSAPORTE|FALECIDO"), QStringLiteral("LAUDO DE EMBALSAMAMENTO|FALECIDO"),
                           QStringLiteral("RG DO FAMILIAR|FAMÍLIA")}));
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join(u'|').toStdString();
    // The PASSAPORTE stands before the CERTIDÃO although it joined the order later: the rows
    // follow the catalog's order within the type, not the order of adding.
    EXPECT_EQ(naLista(),
              (QStringList{QStringLiteral("FALECIDO: PASSAPORTE"), QStringLiteral("FALECIDO: CERTIDÃO DE ÓBITO"),
                           QStringLiteral("FALECIDO: LAUDO DE EMBALSAMAMENTO")}));
    EXPECT_EQ(aba().lsvDocumentosTrasladoAereo->topLevelItemCount(), 1) << "one header for the type";

    // Offered next time: what is still missing.
    oferecidos.clear();
    EXPECT_TRUE(incluir([&](TfrmEscolherItens* dlg) {
        for (int i = 0; i < dlg->lsvItens->topLevelItemCount(); ++i)
            oferecidos << dlg->lsvItens->topLevelItem(i)->text(0);
        dlg->reject();
    }));
    EXPECT_EQ(oferecidos, QStringList{QStringLiteral("RG DO FAMILIAR")});
}

// A document another workstation added while the dialog was open refuses the whole choice: the
// document ticked before it is not added either, and the user reads which one.
TEST_P(TrasladoAereoOS, AChoiceThatFailsAddsNone)
{
    EXPECT_TRUE(incluir([&](TfrmEscolherItens* dlg) {
        // A second connection to the same database plays the other workstation. It adds the RG
        // through the stored procedure while this dialog still offers it, so the conflict appears
        // when "OK" tries to add it.
        exq::db::Connection outra(QStringLiteral("outraEstacao"));
        outra.open(testDatabase().settings());
        exq::db::StoredProc sp(outra, QString::fromLatin1(s::kSPIfunDocumentoTrasladoAereoOS));
        sp.setParam(QStringLiteral("@idOS"), os_).setParam(QStringLiteral("@idDocumento"), rg_familiar_);
        sp.ExecProc();
        EXPECT_EQ(sp.Retorno(), 1);
        // The PASSAPORTE comes before the RG in the dialog and could be added by itself. That it
        // is missing afterwards shows that the choice is applied as a whole or not at all.
        marca(dlg, {QStringLiteral("PASSAPORTE"), QStringLiteral("RG DO FAMILIAR")});
        dlg->btnOK->click();
    }));
    EXPECT_EQ(
        dialogs().messages(),
        QStringList{QStringLiteral("Nenhum documento foi incluído. O documento \"RG DO FAMILIAR\" já está na OS.")});
    // Two documents: the CERTIDÃO from SetUp and the RG added by the other connection. The tab
    // lists both, so it was read again even though the choice failed.
    EXPECT_EQ(daOrdem(), 2);
    EXPECT_EQ(naLista(),
              (QStringList{QStringLiteral("FALECIDO: CERTIDÃO DE ÓBITO"), QStringLiteral("FAMÍLIA: RG DO FAMILIAR")}));

    // A document taken out of the catalog meanwhile: the database refuses it, nothing is added.
    dialogs().shown.clear();
    EXPECT_TRUE(incluir([&](TfrmEscolherItens* dlg) {
        // Deleted after the dialog was filled, so the LAUDO can still be ticked. This refusal
        // comes from the database, and the message carries its error text instead of naming a
        // document already on the order.
        db().exec(QStringLiteral("DELETE FROM funDocumentoTrasladoAereo WHERE idDocumento = :d"), {{":d", laudo_}});
        marca(dlg, {QStringLiteral("PASSAPORTE"), QStringLiteral("LAUDO DE EMBALSAMAMENTO")});
        dlg->btnOK->click();
    }));
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().messages().first().startsWith(QStringLiteral("Nenhum documento foi incluído. ERRO: ")))
        << dialogs().messages().first().toStdString();
    EXPECT_EQ(daOrdem(), 2);
}

// With the CERTIDÃO from SetUp the order has three documents under two types. The count must be 3
// and not 5, so the type headers are not taken for documents.
TEST_P(TrasladoAereoOS, MarkAllTicksEveryRowOrNone)
{
    inclui(os_, passaporte_);
    inclui(os_, rg_familiar_);
    aba().tbsTrasladoAereoShow();
    QCheckBox* todos = aba().chbMarcarTodosDocumentosTrasladoAereo;
    EXPECT_EQ(todos->text(), QStringLiteral("Marcar todos/nenhum"));
    auto marcados = [&] { return s::DocumentosTrasladoAereoMarcados(aba().lsvDocumentosTrasladoAereo).size(); };
    // One row is ticked by hand first, so that the first click starts from a mixed list: it must
    // tick the rest and not invert what is there.
    aba().lsvDocumentosTrasladoAereo->topLevelItem(0)->child(0)->setCheckState(0, Qt::Checked);
    todos->click();
    EXPECT_TRUE(todos->isChecked());
    EXPECT_EQ(marcados(), 3);
    todos->click();
    EXPECT_EQ(marcados(), 0);
}

EXQ_INSTANTIATE_DB_TEST(DocumentosOS);
// The derived fixture is a suite of its own and needs its own instantiation. It inherits the
// helpers of DocumentosOS, not its tests, so those are not run a second time.
EXQ_INSTANTIATE_DB_TEST(TrasladoAereoOS);

} // namespace
