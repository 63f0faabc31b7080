// "Cadastro de Parceiros" offscreen on both engines, as the first administrator of a new
// database, against a stand-in of the web server's upload page: the save's checks (CNPJ,
// duplicates, address, bank), the contract file sent before the save and the old one deleted
// after it, the address filled from a street picked in its lookup, the searches.
#include "core/ScreenRegistry.h"
#include "core/services/MaskedEdit.h"
#include "core/uClasses.h"
#include "core/widgets/QueryCombo.h"
#include "supervision/screens/ufrmCadParceiro.h"
#include "tests/registries/AddressFixture.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/WebFolderStandIn.h"

#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QToolButton>
#include <atomic>

using exq::test::dialogs;

namespace {

using namespace address_test;

// Keys in the page's file table are this folder, a slash and the name, so it must match the path
// the screen sends once the handler has trimmed its outer slashes.
const QString kPastaDoParceiro = QStringLiteral("/ArquivosAnexados/EmpresaParceira");

// The upload page: keeps the names stored per folder, records each operation, and refuses the
// operations the test asks it to.
class PaginaDeEnvio {
public:
    // The handler captures this object, so no request may reach the server after the page is
    // destroyed; the fixture's TearDown closes the screen first for that reason.
    explicit PaginaDeEnvio(exq::test::LocalHttpServer& servidor)
    {
        servidor.handle([this](const exq::test::LocalHttpServer::Request& pedido)
                            -> std::optional<exq::test::LocalHttpServer::Route> {
            QHash<QByteArray, QByteArray> campos;
            for (const auto& parte : exq::test::WebFolderStandIn::parts(pedido))
                campos.insert(parte.name, parte.body);
            const QString operacao = QString::fromUtf8(campos.value("sgOperacao"));
            const QString caminho = QString::fromUtf8(campos.value("dsCaminho"));
            const QString nome = QString::fromUtf8(campos.value("nmArquivo"));
            QMutexLocker trava(&mutex_);
            // The operation is recorded before the refusal is decided, so operacoes() also lists
            // attempts answered with an error. The path is kept as it was sent, untrimmed, which
            // lets a test compare the exact text.
            operacoes_ << operacao + u' ' + caminho + u'/' + nome;
            exq::test::LocalHttpServer::Route resposta;
            // A refused operation returns before arquivos_ is touched: a refused upload stores
            // nothing and a refused deletion leaves the file where it was.
            if ((operacao == QLatin1String("I") && recusaEnvio) || (operacao == QLatin1String("D") && recusaExclusao)) {
                resposta.status = 500;
                resposta.body = "falhou";
                return resposta;
            }
            // Skipping empty sections drops a leading or trailing slash, and one slash is put back
            // in front. Both "/A/B" and "A/B/" with the name x.pdf give "/A/B/x.pdf", the form
            // guardado() looks up.
            const QString chave =
                QStringLiteral("/") + caminho.section(u'/', 0, -1, QString::SectionSkipEmpty) + u'/' + nome;
            // Anything other than "I" is handled as a deletion. Removing a name that is not stored
            // changes nothing and is still answered "OK".
            if (operacao == QLatin1String("I"))
                arquivos_.insert(chave, campos.value("File"));
            else
                arquivos_.remove(chave);
            resposta.body = "OK";
            return resposta;
        });
    }
    // Returns a copy taken under the lock, so the test can compare it while the handler goes on
    // recording.
    QStringList operacoes() const
    {
        QMutexLocker trava(&mutex_);
        return operacoes_;
    }
    bool guardado(const QString& nome) const
    {
        QMutexLocker trava(&mutex_);
        return arquivos_.contains(kPastaDoParceiro + u'/' + nome);
    }
    // Puts a file in place without recording an operation, so operacoes() holds just what the
    // screen itself sent.
    void guarda(const QString& nome)
    {
        QMutexLocker trava(&mutex_);
        arquivos_.insert(kPastaDoParceiro + u'/' + nome, "%PDF antigo");
    }
    // The test sets these two flags without taking the mutex, and the handler reads them during a
    // request; being atomic, they can be changed between two saves from another thread.
    std::atomic<bool> recusaEnvio = false;
    std::atomic<bool> recusaExclusao = false;

private:
    mutable QMutex mutex_;
    QStringList operacoes_;
    QHash<QString, QByteArray> arquivos_;
};

// Each test gets its own web server, upload page, street in Campinas, bank and contract file on
// disk. A test opens the screen, drives its fields and button handlers, then compares the dialogs,
// the database row and the files held by the page.
class CadParceiro : public AddressFixture {
protected:
    void SetUp() override
    {
        AddressFixture::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function, so it has to be
        // checked here; otherwise the inserts below would run without a usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        web_ = std::make_unique<exq::test::LocalWebServer>();
        ASSERT_TRUE(web_->listening());
        pagina_ = std::make_unique<PaginaDeEnvio>(web_->server());
        // Each key is needed by the next insert: the city takes the state, the neighbourhood takes
        // the city and the street takes the neighbourhood.
        campinas_ = cidade(QStringLiteral("CAMPINAS"), sp_);
        centro_ = bairro(QStringLiteral("CENTRO"), campinas_);
        rua_ = insere(QStringLiteral("INSERT INTO tbgLogradouro (nmLogradouro, cdCEP, idBairro) VALUES "
                                     "('RUA BARÃO', '13010-000', :b) RETURNING idLogradouro"),
                      {{":b", centro_}});
        banco_ = insere(QStringLiteral("INSERT INTO funBanco (nmBanco) VALUES ('BANCO UM') RETURNING idBanco"));
        // The file dialog needs a real file to hand to the screen. The QFile closes at the end of
        // SetUp, which flushes the content before any test reads it.
        QFile pdf(pasta_.filePath(QStringLiteral("contrato.pdf")));
        ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
        pdf.write("%PDF contrato");
    }
    void TearDown() override
    {
        // The screen goes first because it works with the database and sends requests to the page;
        // the page and server follow, and the base fixture's own teardown comes last.
        tela_.reset();
        pagina_.reset();
        web_.reset();
        AddressFixture::TearDown();
    }
    TfrmCadParceiro& abreTela()
    {
        tela_ = abre<TfrmCadParceiro>();
        return *tela_;
    }
    // A partner stored as the registry stores one, with the contract `arquivo`.
    int parceiro(const QString& nome, const QString& cnpj, const QString& arquivo = QStringLiteral("1-antigo.pdf"))
    {
        // The file is placed on the page along with the row, so a test starts with both in step
        // and can tell whether the old contract was deleted.
        pagina_->guarda(arquivo);
        return insere(QStringLiteral("INSERT INTO funEmpresaParceira (nmEmpresaParceira, cdTelefones, cdEmail, "
                                     "idLogradouro, nnEndereco, cdCNPJ, idBanco, cdAgencia, cdOP, cdConta, cdDigito, "
                                     "nmArquivo) VALUES (:n, '1111', 'a@b.c', :r, '10', :cnpj, :b, '1', '013', '2', "
                                     "'3', :arq) RETURNING idParceira"),
                      {{":n", nome}, {":r", rua_}, {":cnpj", cnpj}, {":b", banco_}, {":arq", arquivo}});
    }
    // Everything the save asks for, the contract picked from the disk.
    void preenche(TfrmCadParceiro& t, const QString& cnpj)
    {
        t.edtEmpresa->setText(QStringLiteral("FUNERÁRIA LONGE"));
        t.edtFones->setText(QStringLiteral("(19) 3333-4444"));
        t.edtEmail->setText(QStringLiteral("longe@parceira.test"));
        t.EdtcdCNPJ->setTexto(cnpj);
        // The street is set by its key alone; RetornaLogradouro then fills the address from it, so
        // the key has to be assigned before the call.
        t.idLogradouro = rua_;
        t.RetornaLogradouro();
        t.EdtNnEndereco->setText(QStringLiteral("100"));
        // The four account fields are disabled while no bank is chosen, so the bank comes before
        // them.
        escolheBanco(t);
        t.edtAgencia->setText(QStringLiteral("1234"));
        t.edtOP->setText(QStringLiteral("013"));
        t.edtConta->setText(QStringLiteral("98765"));
        t.edtDigito->setText(QStringLiteral("0"));
        escolheArquivo(t);
    }
    void escolheBanco(TfrmCadParceiro& t)
    {
        t.cmbBanco->setCurrentIndex(t.cmbBanco->findText(QStringLiteral("BANCO UM")));
    }
    void escolheArquivo(TfrmCadParceiro& t)
    {
        // The path is queued before the click because the file dialog takes its answer from this
        // queue. The same disk file can be picked repeatedly: each pick gets a stored name of its
        // own ending in "-contrato.pdf".
        dialogs().paths.enqueue(pasta_.filePath(QStringLiteral("contrato.pdf")));
        t.edtArquivoRightButtonClick();
    }
    // Shows the partner in the data tab and starts changing it.
    void altera(TfrmCadParceiro& t, int id)
    {
        t.ChaveID = id;
        // Closing, rebuilding and reopening the query makes the screen read the row as it is now,
        // including changes a test made directly in the database.
        t.QRY->Close();
        t.MontaQry(true);
        t.QRY->Open();
        posiciona(t, QStringLiteral("idParceira"), id);
        t.tbtAlteraClick();
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller
        // carries on after the failure is reported.
        ASSERT_EQ(t.ChaveID, id);
    }
    QString arquivoDe(int id)
    {
        return valor(QStringLiteral("SELECT nmArquivo FROM funEmpresaParceira WHERE idParceira = :id"), {{":id", id}})
            .toString();
    }
    int parceiros() { return conta(QStringLiteral("SELECT COUNT(*) FROM funEmpresaParceira")); }

    std::unique_ptr<exq::test::LocalWebServer> web_;
    std::unique_ptr<PaginaDeEnvio> pagina_;
    std::unique_ptr<TfrmCadParceiro> tela_;
    QTemporaryDir pasta_;
    int campinas_ = 0, centro_ = 0, rua_ = 0, banco_ = 0;
};

TEST_P(CadParceiro, OpensFromTheMenuByItsClass)
{
    // The screen is created by class name through the registry instead of by abreTela(), so this
    // fails if the class is not registered. The registry returns a bare pointer, which the
    // unique_ptr takes over.
    std::unique_ptr<TfrmSimples> tela(ScreenRegistry::create(QStringLiteral("TfrmCadParceiro")));
    ASSERT_TRUE(tela);
    tela->show();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Cadastro de Parceiros"));
}

// The CNPJ's check digits and the duplicates, in the order the save checks them.
TEST_P(CadParceiro, TheCnpjMustBeValidAndNotAnothersPartners)
{
    const int outra = parceiro(QStringLiteral("OUTRA"), QStringLiteral("11444777000161"));
    struct Caso {
        QString cnpj;
        QString mensagem; // empty: saved
    };
    // For 112223330001 the first weighted sum is 102, remainder 3 by 11, giving digit 8; the
    // second is 120, remainder 10, giving 1. So "...81" is valid, "...82" fails on its last digit
    // and "1122233300018" is one digit short. The duplicate has valid digits, so it gets past that
    // check and reaches the search for another partner.
    const QList<Caso> casos = {
        {QString(), QStringLiteral("Informe o CNPJ!")},
        {QStringLiteral("11222333000182"), QStringLiteral("O CNPJ digitado é inválido!")},
        {QStringLiteral("11111111111111"), QStringLiteral("O CNPJ digitado é inválido!")},
        {QStringLiteral("1122233300018"), QStringLiteral("O CNPJ digitado é inválido!")},
        {QStringLiteral("11444777000161"),
         QStringLiteral("Já existe uma empresa parceira com o CNPJ cadastrado. Não é permitido cadastrar em "
                        "duplicidade!")},
        {QStringLiteral("11.222.333/0001-81"), QString()},
    };
    auto& t = abreTela();
    for (const Caso& caso : casos) {
        // One screen serves all the cases, so messages from the previous case are dropped;
        // otherwise the saved case would see the earlier refusals.
        exq::test::resetDialogs();
        const int antes = parceiros();
        t.tbtIncluiClick();
        preenche(t, caso.cnpj);
        t.tbtGravaClick();
        if (caso.mensagem.isEmpty()) {
            EXPECT_EQ(dialogs().messages().join(u'|').toStdString(), "") << caso.cnpj.toStdString();
            EXPECT_EQ(parceiros(), antes + 1);
            // The last case is typed with punctuation but stored as its 14 digits, the same form
            // the duplicate check and the CNPJ search work with.
            EXPECT_EQ(valor(QStringLiteral("SELECT cdCNPJ FROM funEmpresaParceira WHERE idParceira = :id"),
                            {{":id", t.ChaveID}})
                          .toString(),
                      QStringLiteral("11222333000181"));
        } else {
            EXPECT_EQ(dialogs().lastMessage(), caso.mensagem) << caso.cnpj.toStdString();
            EXPECT_EQ(parceiros(), antes);
            // Cancelling asks for confirmation, so the answer is queued before the click. The
            // refused insert must be abandoned before the next case can start a new one.
            dialogs().answers.enqueue(mrYes);
            t.tbtCancelaClick();
        }
    }

    // A change keeping its own CNPJ passes; one taking the other's is refused.
    const int propria = t.ChaveID;
    // The last case is the one that saves, so ChaveID now holds the partner it inserted. Changing
    // its phone shows that the duplicate check leaves out the row being edited.
    exq::test::resetDialogs();
    altera(t, propria);
    t.edtFones->setText(QStringLiteral("(19) 9999-0000"));
    t.tbtGravaClick();
    EXPECT_EQ(dialogs().messages(), QStringList());
    EXPECT_EQ(
        valor(QStringLiteral("SELECT cdTelefones FROM funEmpresaParceira WHERE idParceira = :id"), {{":id", propria}})
            .toString(),
        QStringLiteral("(19) 9999-0000"));
    altera(t, propria);
    t.EdtcdCNPJ->setTexto(QStringLiteral("11444777000161"));
    t.tbtGravaClick();
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("Já existe uma empresa parceira")));
    EXPECT_EQ(valor(QStringLiteral("SELECT cdCNPJ FROM funEmpresaParceira WHERE idParceira = :id"), {{":id", propria}})
                  .toString(),
              QStringLiteral("11222333000181"));
    EXPECT_NE(outra, propria);
}

// The street lookup fills state, city, neighbourhood, street and CEP.
TEST_P(CadParceiro, AStreetPickedFillsTheAddress)
{
    auto& t = abreTela();
    t.tbtIncluiClick();
    // The hook is set before the button is clicked because it acts on the lookup while that is
    // open. It makes the street the current record and confirms, as a user picking it would.
    AoAbrir<TfrmCad_SP> ruas([this](TfrmCad_SP* r) {
        EXPECT_TRUE(r->Secundaria);
        r->ChaveID = rua_;
        r->QRY->Close();
        r->MontaQry(true);
        r->QRY->Open();
        r->btnOKClick();
    });
    t.btnLogradouro->click();
    // Without this stop, a lookup that never opened would show up only as a series of wrong
    // address values below.
    ASSERT_TRUE(ruas.abriu);
    EXPECT_EQ(t.idLogradouro, rua_);
    EXPECT_EQ(t.cmbEstado->Chave().toInt(), sp_);
    EXPECT_EQ(t.cmbCidade->Chave().toInt(), campinas_);
    EXPECT_EQ(t.cmbBairro->Chave().toInt(), centro_);
    EXPECT_EQ(t.cmbLogradouro->Chave().toInt(), rua_);
    EXPECT_EQ(t.edtCdCEP->text(), QStringLiteral("13010-000"));

    // Another state empties the levels below it, and the street is no longer chosen.
    t.cmbEstado->setChave(mg_);
    // Index 0 is the entry that stands for no choice. Campinas belongs to the first state, so
    // neither it nor the street and CEP found through it may survive the change.
    EXPECT_EQ(t.cmbCidade->currentIndex(), 0);
    EXPECT_EQ(t.idLogradouro, 0);
    EXPECT_TRUE(t.edtCdCEP->text().isEmpty());
}

// The bank's four fields follow the bank; a partner without a bank is refused.
TEST_P(CadParceiro, TheBankAccountIsRequired)
{
    auto& t = abreTela();
    t.tbtIncluiClick();
    preenche(t, QStringLiteral("11222333000181"));
    // Everything else was filled in first, so the missing bank is the one reason left for the
    // refusal.
    t.cmbBanco->setCurrentIndex(0);
    for (QLineEdit* e : {t.edtAgencia, t.edtOP, t.edtConta, t.edtDigito})
        EXPECT_FALSE(e->isEnabled()) << e->objectName().toStdString();
    t.tbtGravaClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Informe o Banco da conta bancária!"));
    escolheBanco(t);
    for (QLineEdit* e : {t.edtAgencia, t.edtOP, t.edtConta, t.edtDigito})
        EXPECT_TRUE(e->isEnabled()) << e->objectName().toStdString();
    t.edtOP->clear();
    t.tbtGravaClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Informe a Operacao da conta bancária!"));
    // Both refusals came before any insert and before any upload: the bank checks run ahead of the
    // file being sent, so a rejected form leaves no orphan file.
    EXPECT_EQ(parceiros(), 0);
    EXPECT_TRUE(pagina_->operacoes().isEmpty());
}

// An insert sends the file; an unchanged save sends nothing; a new file is sent before the save
// and the old one deleted after it.
TEST_P(CadParceiro, TheContractGoesBeforeTheSaveAndTheOldOneAfterIt)
{
    auto& t = abreTela();
    t.tbtIncluiClick();
    preenche(t, QStringLiteral("11222333000181"));
    // The stored name is generated when the file is picked, not when it is saved, so it is read
    // here and compared later with the row and the page.
    const QString primeiro = t.edtArquivo->text();
    EXPECT_TRUE(primeiro.endsWith(QStringLiteral("-contrato.pdf"))) << primeiro.toStdString();
    t.tbtGravaClick();
    ASSERT_EQ(dialogs().messages().join(u'|').toStdString(), "");
    const int id = t.ChaveID;
    EXPECT_EQ(arquivoDe(id), primeiro);
    EXPECT_EQ(pagina_->operacoes(), QStringList{QStringLiteral("I /ArquivosAnexados/EmpresaParceira/") + primeiro});
    EXPECT_TRUE(pagina_->guardado(primeiro));

    altera(t, id);
    t.tbtGravaClick();
    // The count is still the one upload from the insert: saving without picking a new file neither
    // sends the contract again nor deletes it.
    EXPECT_EQ(pagina_->operacoes().size(), 1);

    altera(t, id);
    escolheArquivo(t);
    const QString segundo = t.edtArquivo->text();
    // The two names must differ even though the same disk file was picked. With equal names,
    // deleting the old contract after the save would remove the new one.
    ASSERT_NE(segundo, primeiro);
    t.tbtGravaClick();
    EXPECT_EQ(dialogs().messages(), QStringList());
    EXPECT_EQ(arquivoDe(id), segundo);
    // mid(1) leaves out the first insert's upload. The order matters: if the deletion came first
    // and the save then failed, the row would name a file that no longer exists.
    EXPECT_EQ(pagina_->operacoes().mid(1),
              (QStringList{QStringLiteral("I /ArquivosAnexados/EmpresaParceira/") + segundo,
                           QStringLiteral("D /ArquivosAnexados/EmpresaParceira/") + primeiro}));
    EXPECT_TRUE(pagina_->guardado(segundo));
    EXPECT_FALSE(pagina_->guardado(primeiro));
}

// A refused upload saves nothing; a refused save deletes the new file; a refused deletion of the
// old file leaves the saved row on the new one and says so.
TEST_P(CadParceiro, EachFailureLeavesRowAndFilesInStep)
{
    const QString antigo = QStringLiteral("1-antigo.pdf");
    const int id = parceiro(QStringLiteral("LONGE"), QStringLiteral("11222333000181"), antigo);
    auto& t = abreTela();

    pagina_->recusaEnvio = true;
    altera(t, id);
    escolheArquivo(t);
    t.tbtGravaClick();
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("ERRO: "))) << dialogs().lastMessage().toStdString();
    EXPECT_EQ(arquivoDe(id), antigo);
    EXPECT_TRUE(pagina_->guardado(antigo));
    // The refused save leaves the screen in edit mode, so the change is cancelled, with its
    // confirmation queued, before the next failure is staged.
    dialogs().answers.enqueue(mrYes);
    t.tbtCancelaClick();
    pagina_->recusaEnvio = false;

    // The row goes while the screen edits it: the update is refused after the upload.
    exq::test::resetDialogs();
    altera(t, id);
    escolheArquivo(t);
    const QString novo = t.edtArquivo->text();
    // Moving the key by 1000 makes the screen's update match no row. The upload has succeeded by
    // then, since it precedes the save, so the screen has to take the new file back.
    db().exec(QStringLiteral("UPDATE funEmpresaParceira SET idParceira = idParceira + 1000 WHERE idParceira = :id"),
              {{":id", id}});
    t.tbtGravaClick();
    EXPECT_EQ(dialogs().messages().value(0), QStringLiteral("Tentativa de Alterar falhou!"));
    EXPECT_FALSE(pagina_->guardado(novo));
    EXPECT_TRUE(pagina_->guardado(antigo));
    EXPECT_EQ(arquivoDe(id + 1000), antigo);
    dialogs().answers.enqueue(mrYes);
    t.tbtCancelaClick();
    // The key is put back so that the third failure can edit the same partner by its original id.
    db().exec(QStringLiteral("UPDATE funEmpresaParceira SET idParceira = :id WHERE idParceira = :id + 1000"),
              {{":id", id}});

    exq::test::resetDialogs();
    pagina_->recusaExclusao = true;
    altera(t, id);
    escolheArquivo(t);
    const QString terceiro = t.edtArquivo->text();
    t.tbtGravaClick();
    // The row is already saved when the deletion is refused, and it stays on the new file. The old
    // one remains on the page, and the single error message is what tells the user.
    EXPECT_EQ(arquivoDe(id), terceiro);
    EXPECT_TRUE(pagina_->guardado(terceiro));
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("ERRO: ")));
}

// The searches: the CNPJ by its digits, the name, city and region by their beginning; a partner
// without a street is listed.
TEST_P(CadParceiro, SearchesByCnpjDigitsNameAndPlace)
{
    const int longe = parceiro(QStringLiteral("FUNERÁRIA LONGE"), QStringLiteral("11222333000181"));
    const int perto = parceiro(QStringLiteral("PERTO"), QStringLiteral("11444777000161"));
    // This partner has neither street nor bank, so a list that required an address would lose it.
    const int semRua = insere(QStringLiteral("INSERT INTO funEmpresaParceira (nmEmpresaParceira, cdCNPJ) VALUES "
                                             "('SEM RUA', '45723174000110') RETURNING idParceira"));
    auto& t = abreTela();
    // Runs a search through the screen and collects the keys row by row, from record 0. The lists
    // are compared in order, so the expectations also check how the result is sorted.
    const auto busca = [&](int opcao, const QString& texto) {
        t.cmbLocalizaPor->setCurrentIndex(opcao);
        t.EdtTextoLocaliza->setText(texto);
        t.BtnLocalizaClick();
        QList<int> chaves;
        for (int linha = 0; linha < t.QRY->rowCount(); ++linha) {
            t.QRY->setRecNo(linha);
            chaves << t.QRY->FieldByName(QStringLiteral("idParceira")).toInt();
        }
        return chaves;
    };
    EXPECT_EQ(busca(1, QStringLiteral("11222333000181")), QList<int>{longe});
    // "funeraria" finds "FUNERÁRIA LONGE", so neither case nor accents count. "LONGE" finds
    // nothing because it is not at the start of the name.
    EXPECT_EQ(busca(0, QStringLiteral("funeraria")), QList<int>{longe});
    EXPECT_EQ(busca(0, QStringLiteral("LONGE")), QList<int>());
    EXPECT_EQ(busca(2, QStringLiteral("campi")), (QList<int>{longe, perto}));
    EXPECT_EQ(busca(4, QStringLiteral("sudes")), (QList<int>{longe, perto}));
    EXPECT_EQ(busca(0, QStringLiteral("sem")), QList<int>{semRua});
}

// "Arquivo" on a partner without a contract says so.
TEST_P(CadParceiro, ViewingAPartnerWithoutAContract)
{
    insere(QStringLiteral("INSERT INTO funEmpresaParceira (nmEmpresaParceira) VALUES ('SEM ARQUIVO') "
                          "RETURNING idParceira"));
    auto& t = abreTela();
    t.EdtTextoLocaliza->setText(QStringLiteral("SEM"));
    t.BtnLocalizaClick();
    t.btnArquivo->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Empresa Selecionada Não Possui Arquivo Anexado!"));
}

// A TEST_P body runs only once its suite is instantiated with parameters; here each test above is
// run per database engine.
EXQ_INSTANTIATE_DB_TEST(CadParceiro);

} // namespace
