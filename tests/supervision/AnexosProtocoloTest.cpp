// A protocol's attachments: uploaded by FTP (main host, then the internal address) under
// names the server reserves, downloaded over HTTPS with their progress, and a transfer the
// user stops by closing the screen.
#include "tests/supervision/ProtocolosFixture.h"

#include "core/services/TamanhoArquivo.h"
#include "platform/db/Query.h"
#include "supervision/screens/ufrmCadProtocolo.h"
#include "tests/net/FtpTestServer.h"
#include "tests/support/LocalHttpServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

using exq::test::dialogs;
using exq::test::FtpTestServer;

namespace {

// Fixture of the attachment tests. Prepara starts two FTP servers that differ in their password, a
// web server, a pinned clock and one protocol, then opens the screen on its attachments tab. The
// tests queue the answers to the dialogs first and click after, because a click runs the whole
// operation before it returns. They then compare the database rows, the files on the servers, the
// list on the screen and the messages shown.
class AnexosProtocolo : public ProtocolosTest {
protected:
    void Prepara() override
    {
        ftp = &FtpTestServer::shared();
        ASSERT_TRUE(ftp->failure().isEmpty()) << ftp->failure().toStdString();
        ASSERT_TRUE(ftp->reset());
        ftp->makeFolder(QStringLiteral("protocolo/Arquivos"));
        // The main host refuses the account: every file goes through the internal address.
        principal = &FtpTestServer::shared(QStringLiteral("public"), FtpTestServer::Tls::Offered,
                                           QStringLiteral("outra-senha"));
        ASSERT_TRUE(principal->failure().isEmpty());
        ASSERT_TRUE(principal->reset());
        // The folder is made here too, so that the refused login, and not a missing folder, is
        // what sends the files to the internal address.
        principal->makeFolder(QStringLiteral("protocolo/Arquivos"));
        setEnv("EXQ_FTP_SERVIDOR", principal->address());
        setEnv("EXQ_FTP_SERVIDORINTERNO", ftp->address());
        setEnv("EXQ_FTP_USUARIO", QString::fromLatin1(FtpTestServer::kUser));
        // One user and password serve both addresses: ftp accepts them, while principal was
        // started with another password.
        setEnv("EXQ_FTP_SENHA", QString::fromLatin1(FtpTestServer::kPassword));
        setEnv("EXQ_FTP_CERTIFICADOCA", ftp->certificate());
        web = std::make_unique<exq::test::LocalWebServer>();
        ASSERT_TRUE(web->listening());

        // This instant is the prefix the tests expect in stored names: day, month, year, hour,
        // minute and second in two digits each, so 10/12/2026 14:30:05 gives 101226143005.
        agora = QDateTime(QDate(2026, 12, 10), QTime(14, 30, 5));
        db().pinClock(agora);
        // Kept because some tests insert attachment rows directly and need the protocol they
        // belong to.
        idProtocolo = novoProtocolo(QStringLiteral("com anexos"));
        frm = std::make_unique<TfrmCadProtocolo>();
        frm->show();
        frm->dbgDblClick();
        frm->pgcDados->setCurrentWidget(frm->tbsAnexos);
    }
    // The screen is destroyed first, while the web server and the database still exist. When an
    // ASSERT in Prepara ended it early, frm and web may still be null, and reset() does nothing on
    // them. The variables are removed, not put back to an earlier value.
    void TearDown() override
    {
        frm.reset();
        web.reset();
        for (const QByteArray& name : touched)
            qunsetenv(name.constData());
        ProtocolosTest::TearDown();
    }
    // Each name is remembered so that TearDown can remove it. A name set twice, as the web folder
    // test does, is listed twice, and the second removal has no effect.
    void setEnv(const char* name, const QString& value)
    {
        qputenv(name, value.toUtf8());
        touched.append(name);
    }
    // Writes a file for the user to pick and returns its path. The subfolder lets two files carry
    // the same name. The check is an EXPECT because an ASSERT can't be used in a function that
    // returns a value. The content is flushed when f is destroyed on return, so the upload finds
    // it whole.
    QString arquivo(const QString& nome, const QByteArray& conteudo, const QString& subpasta = QString())
    {
        QDir(pasta.path()).mkpath(subpasta.isEmpty() ? QStringLiteral(".") : subpasta);
        const QString caminho = QDir(pasta.path()).filePath(subpasta.isEmpty() ? nome : subpasta + u'/' + nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return caminho;
    }
    // Reads the rows of the whole table, not just those of idProtocolo, so a row stored under the
    // wrong protocol would not be noticed here. The order is fixed by name to allow comparison
    // with a list.
    QStringList guardados()
    {
        QStringList nomes;
        exq::db::Query q(db(), QStringLiteral("SELECT nmArquivo FROM proArquivoProtocolo ORDER BY nmArquivo"));
        while (q.next())
            nomes << q.text(QStringLiteral("nmArquivo"));
        return nomes;
    }
    // Column 0 holds the name as shown; column 1 holds the size, replaced by the progress during a
    // download.
    QStringList legendas()
    {
        QStringList l;
        for (int i = 0; i < frm->lsvAnexos->topLevelItemCount(); ++i)
            l << frm->lsvAnexos->topLevelItem(i)->text(0);
        return l;
    }
    // The stored attachment `nome` on the web server.
    void publica(const QString& nmArquivo, const exq::test::LocalHttpServer::Route& rota)
    {
        // The route is registered in its encoded form because that is how the request's target
        // arrives: "ata n 1 #final.pdf" is asked as ata%20n%201%20%23final.pdf. Left bare, the #
        // would start a fragment and cut the name.
        web->server().route("/protocolo/Arquivos/" + QUrl::toPercentEncoding(nmArquivo), rota);
    }

    // Both FTP servers are shared instances that the fixture doesn't own, hence plain pointers and
    // a reset before use.
    FtpTestServer* ftp = nullptr;
    FtpTestServer* principal = nullptr;
    std::unique_ptr<exq::test::LocalWebServer> web;
    std::unique_ptr<TfrmCadProtocolo> frm;
    QList<QByteArray> touched;
    QTemporaryDir pasta;
    QDateTime agora;
    int idProtocolo = 0;
};

TEST_P(AnexosProtocolo, AFailureStopsTheUploadKeepingWhatWasSentAndNamingTheCause)
{
    // This path is never written, so the third of the five files can't be read.
    const QString perdido = QDir(pasta.path()).filePath(QStringLiteral("sumiu.txt"));
    // One queued list answers one file dialog. Good files stand on both sides of the missing one:
    // the first two must be kept, and the last two show that the upload stops there instead of
    // skipping to the next.
    dialogs().fileLists.enqueue({arquivo(QStringLiteral("Ofício.pdf"), "um"), arquivo(QStringLiteral("b.txt"), "dois"),
                                 perdido, arquivo(QStringLiteral("d.txt"), "quatro"),
                                 arquivo(QStringLiteral("e.txt"), "cinco")});
    frm->btnAnexarClick();

    // Both names carry the same second, since the clock is pinned and the names differ without the
    // prefix.
    EXPECT_EQ(guardados(),
              QStringList({QStringLiteral("101226143005-Oficio.pdf"), QStringLiteral("101226143005-b.txt")}));
    EXPECT_EQ(ftp->read(QStringLiteral("protocolo/Arquivos/101226143005-Oficio.pdf")), QByteArray("um"));
    EXPECT_EQ(ftp->read(QStringLiteral("protocolo/Arquivos/101226143005-b.txt")), QByteArray("dois"));
    EXPECT_FALSE(principal->exists(QStringLiteral("protocolo/Arquivos/101226143005-b.txt")));
    EXPECT_FALSE(ftp->exists(QStringLiteral("protocolo/Arquivos/101226143005-d.txt")));
    const QString mensagem = dialogs().lastMessage();
    EXPECT_TRUE(mensagem.startsWith(
        QStringLiteral("Falha ao anexar arquivos! Verifique o tamanho dos mesmos. Máximo de 5Mb!\n")))
        << mensagem.toStdString();
    EXPECT_TRUE(mensagem.contains(perdido)) << mensagem.toStdString();
    // The list shows the files already sent, without the 13 characters of the prefix and its
    // hyphen.
    EXPECT_EQ(legendas(), QStringList({QStringLiteral("Oficio.pdf"), QStringLiteral("b.txt")}));
    // After a failure the screen must be ready for another upload: the flag is down and the button
    // is enabled with its usual caption.
    EXPECT_FALSE(frm->FTPEmProcesso);
    EXPECT_TRUE(frm->btnAnexar->isEnabled());
    EXPECT_EQ(frm->btnAnexar->text(), QStringLiteral("Anexar"));
}

TEST_P(AnexosProtocolo, TwoFilesOfOneNameInOneSecondGetTwoNames)
{
    const QString a = arquivo(QStringLiteral("relatório.pdf"), "primeiro", QStringLiteral("a"));
    const QString b = arquivo(QStringLiteral("relatório.pdf"), "segundo", QStringLiteral("b"));
    dialogs().fileLists.enqueue({a});
    dialogs().fileLists.enqueue({b});
    frm->btnAnexarClick();
    frm->btnAnexarClick();
    // The clock stands still, so both uploads start from 143005. That name is taken when the
    // second asks for it, and it gets the next second, 143006, instead of overwriting the first
    // file.
    EXPECT_EQ(guardados(), QStringList({QStringLiteral("101226143005-relatorio.pdf"),
                                        QStringLiteral("101226143006-relatorio.pdf")}));
    EXPECT_EQ(ftp->read(QStringLiteral("protocolo/Arquivos/101226143005-relatorio.pdf")), QByteArray("primeiro"));
    EXPECT_EQ(ftp->read(QStringLiteral("protocolo/Arquivos/101226143006-relatorio.pdf")), QByteArray("segundo"));
    // The size is stored as text; "primeiro" has 8 bytes.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT dsTamanho FROM proArquivoProtocolo WHERE nmArquivo = :n"),
                          {{":n", QStringLiteral("101226143005-relatorio.pdf")}})
                  .toString(),
              exq::text::FormataTamanhoArquivo(8));
}

TEST_P(AnexosProtocolo, DownloadsTheTickedRowsWithTheirProgressAndLeavesNothingOfAFailure)
{
    // Spaces and # test the encoding of the address. The second name gets a row but no route, so
    // its download fails.
    const QString nome = QStringLiteral("101226143005-ata n 1 #final.pdf");
    const QString falho = QStringLiteral("101226143005-falta.pdf");
    // The stored size is deliberately not that of the 200000 bytes served: the final check can
    // then tell the text from the row from one computed during the transfer.
    db().exec(QStringLiteral("INSERT INTO proArquivoProtocolo (idProtocolo, nmArquivo, dsTamanho) "
                             "VALUES (:p, :a, '10 bytes'), (:p, :b, '3 bytes')"),
              {{":p", idProtocolo}, {":a", nome}, {":b", falho}});
    exq::test::LocalHttpServer::Route grande;
    grande.body = QByteArray(200000, 'x');
    publica(nome, grande);
    // The rows were inserted behind the screen's back, so the list has to be built again.
    frm->MontaAnexos();
    ASSERT_EQ(frm->lsvAnexos->topLevelItemCount(), 2);

    // Nothing ticked: nothing asked, nothing fetched.
    frm->btnDownloadClick();
    EXPECT_TRUE(dialogs().shown.isEmpty());

    QStringList progresso;
    QObject::connect(frm->lsvAnexos, &QTreeWidget::itemChanged, [&](QTreeWidgetItem* item, int coluna) {
        // Ticking a row also emits itemChanged, for column 0, and the failing row changes its own
        // texts; both are left out.
        if (coluna == 1 && item->text(0) == QStringLiteral("ata n 1 #final.pdf"))
            progresso << item->text(1);
    });
    for (int i = 0; i < 2; ++i)
        frm->lsvAnexos->topLevelItem(i)->setCheckState(0, Qt::Checked);
    QTemporaryDir destino;
    dialogs().paths.enqueue(destino.path());
    frm->btnDownloadClick();

    const QList<exq::test::LocalHttpServer::Request> pedidos = web->server().requests();
    // Both files were asked for, so a failed download, unlike a failed upload, doesn't end the
    // run; an error message and the closing message both appear below.
    ASSERT_EQ(pedidos.size(), 2);
    EXPECT_EQ(pedidos[0].target, QByteArray("/protocolo/Arquivos/101226143005-ata%20n%201%20%23final.pdf"));
    QFile baixado(QDir(destino.path()).filePath(QStringLiteral("ata n 1 #final.pdf")));
    ASSERT_TRUE(baixado.open(QIODevice::ReadOnly));
    EXPECT_EQ(baixado.readAll().size(), 200000);
    EXPECT_FALSE(QFile::exists(QDir(destino.path()).filePath(QStringLiteral("falta.pdf"))));
    // Guards the indexes below. The texts run from 0% through 100,00% to "Concluído!", and the row
    // then gets its stored size back.
    ASSERT_GE(progresso.size(), 3);
    EXPECT_EQ(progresso.first(), QStringLiteral("0%"));
    EXPECT_TRUE(progresso.contains(QStringLiteral("100,00%")));
    EXPECT_EQ(progresso.at(progresso.size() - 2), QStringLiteral("Concluído!"));
    EXPECT_EQ(progresso.last(), QStringLiteral("10 bytes"));
    const QStringList mensagens = dialogs().messages();
    ASSERT_EQ(mensagens.size(), 2);
    EXPECT_TRUE(mensagens[0].startsWith(QStringLiteral("ERRO: "))) << mensagens[0].toStdString();
    EXPECT_EQ(mensagens[1], QStringLiteral("Download concluído!"));

    // Again into the same folder: the file there is replaced only when the user says so.
    frm->lsvAnexos->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    dialogs().paths.enqueue(destino.path());
    dialogs().answers.enqueue(mrNo);
    frm->btnDownloadClick();
    // Still the two earlier requests: the question comes before the request, so a refusal costs no
    // transfer.
    EXPECT_EQ(web->server().requests().size(), 2);
}

TEST_P(AnexosProtocolo, ClosingDuringADownloadAsksAndYesStopsIt)
{
    const QString nome = QStringLiteral("101226143005-lento.pdf");
    db().exec(QStringLiteral("INSERT INTO proArquivoProtocolo (idProtocolo, nmArquivo, dsTamanho) "
                             "VALUES (:p, :a, '1 KB')"),
              {{":p", idProtocolo}, {":a", nome}});
    exq::test::LocalHttpServer::Route lenta;
    lenta.body = QByteArray(1000, 'x');
    // The answer takes 4 s, the timer fires after 0.2 s and the limit below is 3.5 s. A download
    // that waited for the server would exceed the limit.
    lenta.delayMs = 4000;
    publica(nome, lenta);
    frm->MontaAnexos();
    frm->lsvAnexos->topLevelItem(0)->setCheckState(0, Qt::Checked);
    QTemporaryDir destino;
    dialogs().paths.enqueue(destino.path());
    dialogs().answers.enqueue(mrNo);
    dialogs().answers.enqueue(mrYes);
    // Receives isVisible() after the second close, so true means the window was still open at that
    // moment.
    bool fechouNoMeio = true;
    // The window keeps handling events: the first close is refused, the second stops the transfer.
    QTimer::singleShot(200, frm.get(), [&] {
        // The flag covers HTTPS downloads as well as FTP uploads.
        EXPECT_TRUE(frm->FTPEmProcesso);
        // Moving between tabs meanwhile leaves the transfer's row alone.
        frm->pgcDados->setCurrentWidget(frm->tbsHistorico);
        frm->pgcDados->setCurrentWidget(frm->tbsAnexos);
        // ItemProgresso points to a row of the list. Rebuilding the list on a tab change would
        // destroy that row while the transfer still writes its progress to it.
        EXPECT_EQ(frm->ItemProgresso, frm->lsvAnexos->topLevelItem(0));
        frm->close();
        EXPECT_TRUE(frm->isVisible());
        frm->close();
        fechouNoMeio = frm->isVisible();
    });
    QElapsedTimer relogio;
    relogio.start();
    frm->btnDownloadClick();
    EXPECT_LT(relogio.elapsed(), 3500);
    EXPECT_TRUE(fechouNoMeio); // still open until the transfer has stopped
    EXPECT_FALSE(QFile::exists(QDir(destino.path()).filePath(QStringLiteral("lento.pdf"))));
    // Lets a close still waiting in the event queue take place before the window is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(frm->isVisible());
    EXPECT_EQ(dialogs().shown.at(1).text,
              QStringLiteral("O sistema está processando arquivos em anexo. Se fechar esta tela o processamento será "
                             "encerrado.\n\nDeseja realmente fechar esta tela?"));
    EXPECT_FALSE(dialogs().messages().contains(QStringLiteral("Download concluído!")));
}

// The protocols' own web folder (Protocolo/EnderecoWeb) gets the web server's rule: an https
// address on a permitted server, or nothing is asked and the refusal names that setting.
TEST_P(AnexosProtocolo, TheProtocolsOwnWebFolderIsAskedOnlyOnAPermittedHttpsServer)
{
    const QString nome = QStringLiteral("101226143005-certidao.pdf");
    db().exec(QStringLiteral("INSERT INTO proArquivoProtocolo (idProtocolo, nmArquivo, dsTamanho) "
                             "VALUES (:p, :a, '3 bytes')"),
              {{":p", idProtocolo}, {":a", nome}});
    exq::test::LocalHttpServer::Route pdf;
    pdf.body = "PDF";
    // The file is available on both servers, so a request that got past the check would succeed
    // and be seen in the counts below.
    publica(nome, pdf);
    exq::test::LocalHttpServer claro;
    claro.routePrefix("/", pdf);
    ASSERT_TRUE(claro.listening());
    const QString https = web->server().base();
    struct Caso {
        const char* oque;
        QString pasta;
        QString diz;
    };
    // The second case reaches the same machine under another name: only the text of the host
    // differs from the permitted one, which shows that names are compared, not the addresses they
    // resolve to.
    const Caso casos[] = {
        {"http", claro.base() + QStringLiteral("/protocolo/"), QStringLiteral("o endereço deve começar por https://")},
        {"outro servidor",
         QString(https).replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost")) +
             QStringLiteral("/protocolo/"),
         QStringLiteral("o servidor localhost não está entre os servidores permitidos desta estação")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.oque);
        // Set before the new screen is built, so that the screen works with this case's folder.
        setEnv("EXQ_PROTOCOLO_ENDERECOWEB", c.pasta);
        frm = std::make_unique<TfrmCadProtocolo>();
        frm->show();
        frm->dbgDblClick();
        frm->pgcDados->setCurrentWidget(frm->tbsAnexos);
        frm->MontaAnexos();
        ASSERT_EQ(frm->lsvAnexos->topLevelItemCount(), 1);
        frm->lsvAnexos->topLevelItem(0)->setCheckState(0, Qt::Checked);
        QTemporaryDir destino;
        dialogs().paths.enqueue(destino.path());
        // Removes the messages of the previous case, so that mensagens[0] belongs to this one.
        dialogs().shown.clear();
        frm->btnDownloadClick();
        const QStringList mensagens = dialogs().messages();
        ASSERT_FALSE(mensagens.isEmpty());
        EXPECT_TRUE(mensagens[0].startsWith(
            QStringLiteral("ERRO: Endereço recusado (Protocolo/EnderecoWeb em Implantacao.ini): ")))
            << mensagens[0].toStdString();
        EXPECT_TRUE(mensagens[0].contains(c.diz)) << mensagens[0].toStdString();
        EXPECT_TRUE(claro.requests().isEmpty());
        EXPECT_TRUE(web->server().requests().isEmpty());
        EXPECT_FALSE(QFile::exists(QDir(destino.path()).filePath(QStringLiteral("certidao.pdf"))));
    }
}

// TEST_P only declares the tests; this supplies the databases they run on.
EXQ_INSTANTIATE_DB_TEST(AnexosProtocolo);

} // namespace
