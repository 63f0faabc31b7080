// Internal messages: which messages a user still has to read, the message window's list of
// attachments, the download of one into a chosen folder, and marking a message read.
#include "core/Local.h"
#include "core/uClasses.h"
#include "platform/db/Query.h"
#include "shell/messages/MensagensNaoLidas.h"
#include "shell/messages/ufrmExibirMensagem.h"
#include "tests/support/DbFixture.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

using exq::test::dialogs;
using exq::test::LocalHttpServer;

namespace {

// A stored name is a run of digits, a hyphen and then the name the user sees. The blank and the
// accent make the URL encoding matter.
const QString kRelatorio = QStringLiteral("260314091530123-Relatório final.pdf");

// Every test starts with one branch, one group and two users, of whom just `usuario` belongs to
// the group and is the one logged in.
class Mensagens : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // A skip raised in the base set-up returns from that function alone, so it has to be
        // tested here before the database is used.
        if (IsSkipped())
            return;
        dialogs();
        // The default circulation dates and the expected reading time are built around this
        // instant, so changing it means changing them too.
        db().pinClock(QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
        filial = db().scalar(QStringLiteral("INSERT INTO tbgFilial (nmFilial) VALUES ('Centro') RETURNING idFilial"))
                     .toInt();
        usuario = pessoa(QStringLiteral("maria"));
        outro = pessoa(QStringLiteral("joao"));
        grupo = db().scalar(QStringLiteral("INSERT INTO segGrupo (nmGrupo) VALUES ('Atendimento') RETURNING idGrupo"))
                    .toInt();
        db().exec(QStringLiteral("INSERT INTO segUsuarioGrupo (idPessoa, idGrupo) VALUES (:p, :g)"),
                  {{":p", usuario}, {":g", grupo}});
        // The message window is not told who is reading; the tests set the user and the branch
        // here and later expect this user's id in the reading row.
        Local->idUsuario = usuario;
        Local->idFilialUsuario = filial;
        ASSERT_TRUE(web.listening());
    }

    // The person row generates the id and the user row reuses it, so the returned number serves
    // both as person and as user.
    int pessoa(const QString& login)
    {
        const int id = db().scalar(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa) VALUES (:n) RETURNING idPessoa"),
                                   {{":n", login}})
                           .toInt();
        db().exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin) VALUES (:p, :l)"),
                  {{":p", id}, {":l", login}});
        return id;
    }

    // Both circulation dates are stored at 08:00. With the defaults the message ends at 08:00 on
    // 14 March, two hours before the pinned clock, and is still expected in the list: the last day
    // counts in full.
    int mensagem(const QString& titulo, const QString& cadastro, const QString& inicio = QStringLiteral("2026-03-01"),
                 const QString& fim = QStringLiteral("2026-03-14"), int ativa = 1)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO tbgMensagem (dsTitulo, dsMensagem, dtCadastro, nnTipoMensagem, "
                                   "dtInicioCirculacao, dtFimCirculacao, flAtiva) VALUES (:t, 'texto', :c, 1, "
                                   ":i, :f, :a) RETURNING idMensagem"),
                    {{":t", titulo},
                     {":c", QDateTime::fromString(cadastro, Qt::ISODate)},
                     {":i", QDateTime(QDate::fromString(inicio, Qt::ISODate), QTime(8, 0))},
                     {":f", QDateTime(QDate::fromString(fim, Qt::ISODate), QTime(8, 0))},
                     {":a", ativa}})
            .toInt();
    }
    // The column name is spliced in because an SQL identifier cannot be bound as a value. Each
    // call adds one recipient row with that single column filled, so a message may have several.
    void para(int idMensagem, const char* coluna, int id)
    {
        db().exec(QStringLiteral("INSERT INTO tbgDestinatarioMensagem (idMensagem, %1) VALUES (:m, :id)")
                      .arg(QLatin1String(coluna)),
                  {{":m", idMensagem}, {":id", id}});
    }
    // The name is stored exactly as given, trailing blanks included, which the encoding test
    // relies on.
    void anexo(int idMensagem, const QString& nome)
    {
        db().exec(QStringLiteral("INSERT INTO tbgArquivoMensagem (idMensagem, nmArquivo) VALUES (:m, :n)"),
                  {{":m", idMensagem}, {":n", nome}});
    }
    // The message's window, asked for its first attachment into `pasta`.
    std::unique_ptr<TfrmExibirMensagem> baixaPrimeiroAnexo(int idMensagem, const QString& pasta)
    {
        auto frm = std::make_unique<TfrmExibirMensagem>();
        // The id must be set before show(), since the list is expected to be filled as soon as the
        // window is up.
        frm->idMensagem = idMensagem;
        frm->show();
        frm->lsvArquivos->setCurrentRow(0);
        // Queued before the double click, because the folder dialog takes its answer while the
        // handler is still running.
        dialogs().paths.enqueue(pasta);
        frm->lsvArquivosDblClick();
        return frm;
    }
    // Titles stay in the order MensagensNaoLidas returns them, so comparing the lists checks the
    // sorting as well as the selection.
    QStringList naoLidas()
    {
        QStringList titulos;
        for (const TMensagemNaoLida& m : MensagensNaoLidas(db(), usuario, filial))
            titulos << m.dsTitulo;
        return titulos;
    }

    // Must stay declared before `server`: members are initialised in declaration order and the
    // reference is taken from this object.
    exq::test::LocalWebServer web;
    LocalHttpServer& server = web.server();
    int filial = 0, usuario = 0, outro = 0, grupo = 0;
};

TEST_P(Mensagens, UnreadListFollowsRecipientsCirculationAndReadings)
{
    // The three visible messages are registered on 10, 2 and 5 March, so the order of insertion
    // differs from the expected order, oldest first.
    const int porGrupo = mensagem(QStringLiteral("Para o grupo"), QStringLiteral("2026-03-10T09:00:00"));
    para(porGrupo, "idGrupo", grupo);
    const int porUsuario = mensagem(QStringLiteral("Para a usuária"), QStringLiteral("2026-03-02T09:00:00"));
    para(porUsuario, "idUsuario", usuario);
    para(porUsuario, "idFilial", filial); // two ways to reach her: listed once
    // Circulates from 14 to 20 March, so the pinned day is its first one; the default dates cover
    // the other edge, the last day.
    const int porFilial = mensagem(QStringLiteral("Para a filial"), QStringLiteral("2026-03-05T09:00:00"),
                                   QStringLiteral("2026-03-14"), QStringLiteral("2026-03-20"));
    para(porFilial, "idFilial", filial);
    para(mensagem(QStringLiteral("Para outro"), QStringLiteral("2026-03-01T09:00:00")), "idUsuario", outro);
    // Ended on 13 March, one day before the pinned date.
    para(mensagem(QStringLiteral("Encerrada"), QStringLiteral("2026-03-01T09:00:00"), QStringLiteral("2026-03-01"),
                  QStringLiteral("2026-03-13")),
         "idUsuario", usuario);
    // Starts on 15 March, one day after the pinned date.
    para(mensagem(QStringLiteral("Futura"), QStringLiteral("2026-03-01T09:00:00"), QStringLiteral("2026-03-15"),
                  QStringLiteral("2026-03-30")),
         "idUsuario", usuario);
    // The dates include the pinned day, so the zero flag alone has to keep it out.
    para(mensagem(QStringLiteral("Inativa"), QStringLiteral("2026-03-01T09:00:00"), QStringLiteral("2026-03-01"),
                  QStringLiteral("2026-03-30"), 0),
         "idUsuario", usuario);

    EXPECT_EQ(naoLidas(), QStringList({QStringLiteral("Para a usuária"), QStringLiteral("Para a filial"),
                                       QStringLiteral("Para o grupo")}));

    // Marked read: gone for her, and only for her.
    TfrmExibirMensagem frm;
    frm.idMensagem = porFilial;
    frm.show();
    frm.btnMarcarComoLidaClick();
    EXPECT_EQ(frm.result(), mrOk);
    EXPECT_EQ(naoLidas(), QStringList({QStringLiteral("Para a usuária"), QStringLiteral("Para o grupo")}));
    exq::db::Query lida(db(), QStringLiteral("SELECT idUsuario, dtLeitura FROM tbgMensagemLida WHERE idMensagem = :m"),
                        {{":m", porFilial}});
    ASSERT_TRUE(lida.next());
    EXPECT_EQ(lida.integer(QStringLiteral("idUsuario")), usuario);
    // Equal to the pinned clock to the second, so the reading time has to come from the database
    // clock and not from the machine's.
    EXPECT_EQ(lida.dateTime(QStringLiteral("dtLeitura")), QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
    // With branch 0 and no group, the other user is reached just by the message addressed to him
    // directly, and her reading leaves that one alone.
    EXPECT_EQ(MensagensNaoLidas(db(), outro, 0).size(), 1);

    // Esc closes without marking: the message comes again.
    frm.idMensagem = porGrupo;
    // The same window is shown again and still holds mrOk from the marking, so mrCancel below has
    // to come from this second closing.
    frm.show();
    // The key is sent to the list, not to the window, so Esc must work while the list has the
    // focus.
    QTest::keyClick(frm.lsvArquivos, Qt::Key_Escape);
    EXPECT_EQ(frm.result(), mrCancel);
    EXPECT_FALSE(frm.isVisible());
    EXPECT_TRUE(naoLidas().contains(QStringLiteral("Para o grupo")));
}

TEST_P(Mensagens, MarkingWithoutMessageOnlyCloses)
{
    TfrmExibirMensagem frm;
    // No idMensagem is set: the button still closes with mrOk but must not insert a reading row.
    frm.show();
    frm.btnMarcarComoLidaClick();
    EXPECT_EQ(frm.result(), mrOk);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM tbgMensagemLida")).toInt(), 0);
}

TEST_P(Mensagens, AttachmentWithBlanksAndAccentsIsListedFetchedEncodedAndSavedUnderItsStoredName)
{
    const int id = mensagem(QStringLiteral("Com anexo"), QStringLiteral("2026-03-10T09:00:00"));
    // The two trailing blanks must be gone from the caption, the requested address and the saved
    // file name.
    anexo(id, kRelatorio + QStringLiteral("  "));
    anexo(id, QStringLiteral("260314091530124-Ata.txt"));
    // Belongs to another message, so it must not raise the count of two below.
    anexo(mensagem(QStringLiteral("Outra"), QStringLiteral("2026-03-10T09:00:00")),
          QStringLiteral("260314091530125-Alheio.txt"));
    // 9 bytes of header plus 204800 of filler, 204809 in all, the figure ProgressoMax must reach.
    const QByteArray pdf = QByteArray("%PDF-1.4 ") + QByteArray(200 * 1024, 'p');
    // The route is the encoded form: the accented letter becomes the UTF-8 bytes %C3%B3 and the
    // blank becomes %20.
    server.route("/ArquivosAnexados/MensagensUsuario/260314091530123-Relat%C3%B3rio%20final.pdf", pdf);

    TfrmExibirMensagem frm;
    frm.idMensagem = id;
    frm.show();
    EXPECT_EQ(frm.lblStatus->text(), QString());
    // Stops the test here when the count is wrong, because the lines below dereference both items.
    ASSERT_EQ(frm.lsvArquivos->count(), 2);
    // In the order of the stored names, upload time first.
    EXPECT_EQ(frm.lsvArquivos->item(0)->text().toStdString(), std::string("Relatório final.pdf"));
    EXPECT_EQ(frm.lsvArquivos->item(1)->text().toStdString(), std::string("Ata.txt"));

    // Nothing selected: nothing happens.
    frm.lsvArquivosDblClick();
    EXPECT_TRUE(dialogs().shown.isEmpty());

    // No folder chosen: nothing downloaded.
    frm.lsvArquivos->setCurrentRow(0);
    // No path is queued, so the scripted folder dialog answers as if the user had cancelled.
    frm.lsvArquivosDblClick();
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(dialogs().shown[0].kind, QStringLiteral("folder"));
    EXPECT_EQ(dialogs().shown[0].caption, QStringLiteral("Selecione uma pasta para baixar os arquivos:"));
    EXPECT_TRUE(server.requests().isEmpty());

    QTemporaryDir pasta;
    // The first row is still selected from the step above, so queuing a folder is enough for the
    // download to go ahead.
    dialogs().paths.enqueue(pasta.path());
    frm.lsvArquivosDblClick();
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].target,
              QByteArray("/ArquivosAnexados/MensagensUsuario/260314091530123-Relat%C3%B3rio%20final.pdf"));
    // The file keeps its full stored name, digits included, although the list shows the shorter
    // one.
    QFile salvo(QDir(pasta.path()).filePath(kRelatorio));
    ASSERT_TRUE(salvo.open(QIODevice::ReadOnly));
    EXPECT_EQ(salvo.readAll(), pdf);
    // Exactly one file, so no partial or temporary file may be left beside it.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{kRelatorio});
    EXPECT_EQ(frm.ProgressoMax, pdf.size());
    EXPECT_EQ(frm.lblStatus->text(), QStringLiteral("Download Concluído!"));
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Download Concluído!"));
    EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Information);
}

// A file of the same name in the chosen folder is replaced only when the user says so.
TEST_P(Mensagens, AnAttachmentAsksBeforeReplacingAFile)
{
    const int id = mensagem(QStringLiteral("Com anexo"), QStringLiteral("2026-03-10T09:00:00"));
    anexo(id, QStringLiteral("260314091530124-Ata.txt"));
    server.route("/ArquivosAnexados/MensagensUsuario/260314091530124-Ata.txt", QByteArray("ata nova"));
    QTemporaryDir pasta;
    const QString existente = QDir(pasta.path()).filePath(QStringLiteral("260314091530124-Ata.txt"));
    QFile arquivo(existente);
    // The old and the new contents differ, so reading the file back tells whether it was replaced.
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write("ata do usuário");
    arquivo.close();
    // Opens the file afresh on each call. A file that cannot be opened gives an empty array, which
    // matches neither expected content.
    auto conteudo = [&] {
        QFile f(existente);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    TfrmExibirMensagem frm;
    frm.idMensagem = id;
    frm.show();
    frm.lsvArquivos->setCurrentRow(0);
    // Two dialogs follow one double click, each with its own queue: the folder comes from `paths`,
    // the reply to the question from `answers`.
    dialogs().paths.enqueue(pasta.path());
    dialogs().answers.enqueue(mrNo);
    frm.lsvArquivosDblClick();
    ASSERT_EQ(dialogs().shown.size(), 2);
    EXPECT_EQ(dialogs().shown[1].kind, QStringLiteral("question"));
    EXPECT_EQ(dialogs().shown[1].text,
              QStringLiteral("O arquivo \"260314091530124-Ata.txt\" já existe nesta pasta.\n\nDESEJA SUBSTITUÍ-LO?"));
    // The question comes before the request, so refusing costs no download.
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(conteudo(), QByteArray("ata do usuário"));

    // The first round used up both queued replies, so the second needs its own.
    dialogs().paths.enqueue(pasta.path());
    dialogs().answers.enqueue(mrYes);
    frm.lsvArquivosDblClick();
    EXPECT_EQ(conteudo(), QByteArray("ata nova"));
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Download Concluído!"));
}

TEST_P(Mensagens, FailedAttachmentDownloadReportsTheErrorAndSavesNothing)
{
    const int id = mensagem(QStringLiteral("Com anexo"), QStringLiteral("2026-03-10T09:00:00"));
    // No route is registered for this name, which is what makes the server answer 404.
    anexo(id, QStringLiteral("260314091530124-Sumiu.txt"));
    QTemporaryDir pasta;
    const auto frm = baixaPrimeiroAnexo(id, pasta.path());
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("Erro: ErroDeProtocoloHTTP | Mensagem: arquivo não encontrado no servidor (HTTP 404)."));
    EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files).isEmpty());
    // A failed download leaves the window open.
    EXPECT_TRUE(frm->isVisible());
}

TEST_P(Mensagens, AnAttachmentIsNotAskedOfAWebServerOverHttp)
{
    const int id = mensagem(QStringLiteral("Com anexo"), QStringLiteral("2026-03-10T09:00:00"));
    anexo(id, QStringLiteral("260314091530124-Ata.txt"));
    LocalHttpServer plain;
    ASSERT_TRUE(plain.listening());
    // The file is really on offer here, so its absence from the folder can be put down to the
    // refused address and not to a 404.
    plain.route("/ArquivosAnexados/MensagensUsuario/260314091530124-Ata.txt", QByteArray("ata"));
    // Set before the window is created, so that the download is pointed at the plain server
    // instead of the fixture's.
    qputenv("EXQ_SERVIDORWEB_ENDERECO", plain.base().toUtf8());
    QTemporaryDir pasta;
    // The returned window is dropped at once; the checks below need just the dialogs, the server
    // and the folder.
    baixaPrimeiroAnexo(id, pasta.path());
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Endereço recusado (ServidorWeb/Endereco em Implantacao.ini): o "
                                                      "endereço deve começar por https://; nada foi enviado."));
    EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);
    // The refusal must come before any connection is used for a request, as the message shown to
    // the user states.
    EXPECT_TRUE(plain.requests().isEmpty());
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files).isEmpty());
}

EXQ_INSTANTIATE_DB_TEST(Mensagens);

TEST(AnexoDeMensagem, StoredNamesStayInsideTheChosenFolder)
{
    // An empty `destino` means that the name gives no file to write. Otherwise just the part after
    // the last separator is kept, and a backslash counts as one: "260314091530123-..\\..\\.bashrc"
    // comes down to ".bashrc". Both ".." and "pasta/" leave no file name.
    const struct {
        const char* nome;
        const char* destino;
    } casos[] = {
        {"260314091530123-Relatório final.pdf", "/tmp/x/260314091530123-Relatório final.pdf"},
        {"260314091530123-..\\..\\.bashrc", "/tmp/x/.bashrc"},
        {"../../etc/passwd", "/tmp/x/passwd"},
        {"..", ""},
        {"pasta/", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TfrmExibirMensagem::DestinoDoAnexo(QStringLiteral("/tmp/x"), QString::fromUtf8(c.nome)).toStdString(),
                  std::string(c.destino))
            << c.nome;
    // The outer blanks go first, then the digits and their hyphen.
    EXPECT_EQ(TfrmExibirMensagem::NomeExibido(QStringLiteral(" 260314091530123-Relatório final.pdf ")).toStdString(),
              std::string("Relatório final.pdf"));
    // The whole name becomes one path segment: the blank turns into %20, the slash into %2F, and #
    // into %23, which would otherwise begin a fragment. This function just builds the address, so
    // an http base passes here.
    EXPECT_EQ(TfrmExibirMensagem::UrlDoAnexo(QStringLiteral("http://w"), QStringLiteral("a b/c#d.pdf")).toStdString(),
              std::string("http://w/ArquivosAnexados/MensagensUsuario/a%20b%2Fc%23d.pdf"));
}

} // namespace
