// The complaint e-mail of an after-service call on both engines, against the SMTP stand-in on
// loopback (STARTTLS required, the test authority): the message as received with the call's
// PDF (gone from the working folder once sent), the recipients, the settings, which account a
// company row may use (a second stand-in with an account of its own), the permitted servers, and
// the failures that leave nothing recorded.
#include "ceremonial/screens/ufrmAtendimentoPosServico.h"
#include "tests/ceremonial/PosServicoFixture.h"
#include "tests/net/MailReading.h"
#include "tests/net/TestPeers.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/SettingsOverrides.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <functional>
#include <memory>

using exq::test::dialogs;
using exq::test::SmtpTestServer;

namespace {

class EmailPosServico : public exq::test::PosServicoFixture {
protected:
    void SetUp() override
    {
        PosServicoFixture::SetUp();
        // A skip raised in the base setup only returns from that function, so it has to be checked
        // here before the database is used.
        if (IsSkipped())
            return;
        correio = &SmtpTestServer::shared();
        ASSERT_TRUE(correio->failure().isEmpty()) << correio->failure().toStdString();
        ASSERT_TRUE(correio->reset());
        // The row repeats the server, port and sender of the deployment's account. They have to
        // agree, or the form refuses to send. The port is bound as text.
        empresa = insere(QStringLiteral("INSERT INTO tbgEmpresa (nmRazaoSocial, nmFantasia, dsHost, dsPorta, "
                                        "dsEmailPosVenda) VALUES ('LUMIVELA LTDA', 'LUMIVELA', '127.0.0.1', :p, :e) "
                                        "RETURNING idEmpresa"),
                         {{":p", QString::number(correio->port())}, {":e", QLatin1String(SmtpTestServer::kUser)}});
        db().exec(QStringLiteral("UPDATE tbgFilial SET idEmpresa = :e, dsEmailPosServico = 'filial@exequorio.test' "
                                 "WHERE idFilial = :f"),
                  {{":e", empresa}, {":f", filial}});
        // The deployment's after-sales account is that server's, which the company row repeats.
        conta(QStringLiteral("Servidor"), QStringLiteral("127.0.0.1"));
        conta(QStringLiteral("Porta"), QString::number(correio->port()));
        conta(QStringLiteral("Endereco"), QLatin1String(SmtpTestServer::kUser));
        conta(QStringLiteral("Senha"), QLatin1String(SmtpTestServer::kPassword));
        conta(QStringLiteral("CertificadoCA"), correio->server().tls.caFile);
        // One person fills all three roles, but only the manager and the supervisor get an
        // address, so the row adds two recipients.
        const int gerente = pessoa(QStringLiteral("GERENTE"));
        const int g = insere(QStringLiteral("INSERT INTO cerGerenteServico (idUsuario, idRegional, idSupervisor, "
                                            "idCoordenador, dsEmailGerente, dsEmailSupervisor) VALUES (:p, :r, :p, :p, "
                                            "'gerente@exequorio.test', 'supervisor@exequorio.test') "
                                            "RETURNING idGerenteServico"),
                             {{":p", gerente}, {":r", regional}});
        db().exec(QStringLiteral("INSERT INTO cerGerenteServicoFilial (idGerenteServico, idFilial) VALUES (:g, :f)"),
                  {{":g", g}, {":f", filial}});
        // A second regional, whose script address must never turn up among the recipients of this
        // branch.
        const int outra =
            insere(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES ('SUL') RETURNING idRegional"));
        // Three script rows for three outcomes: the branch's own regional, no regional at all,
        // which applies to every branch, and the other regional.
        db().exec(QStringLiteral("INSERT INTO tbgEmailScript (dsEmail, idRegional) VALUES "
                                 "('script@exequorio.test', :r), ('todas@exequorio.test', NULL), "
                                 "('outra@exequorio.test', :o)"),
                  {{":r", regional}, {":o", outra}});
        atraso = assunto(QStringLiteral("ATRASO"));
        os = ordem({.cdOS = 321, .dia = hoje.addDays(-2), .solicitante = pessoa(QStringLiteral("JOSÉ DA SILVA"))});
        // A finished call with three answers: a yes, a no, and a yes with a score of 4. The PDF is
        // later searched for these remarks and this score.
        const int c = chamada(os, {.status = 1, .finalizada = true});
        resposta(c, 1, true, QStringLiteral("confere"));
        resposta(c, 3, false, QStringLiteral("demoraram duas horas"));
        resposta(c, 6, true, QStringLiteral("regular"), 4);
    }
    // Runs after a skipped setup too, when the form is still null. The form goes first, while its
    // settings and database are still in place, and the base fixture goes last.
    void TearDown() override
    {
        tela.reset();
        ambiente.clear();
        PosServicoFixture::TearDown();
    }
    // Overrides one key of the deployment's after-sales section for the current test; `TearDown`
    // clears the overrides.
    void conta(const QString& chave, const QString& valor)
    {
        ambiente.set(QLatin1String(exq::ceremonial::kContaPosVenda) + u'/' + chave, valor);
    }
    // The port of the deployment's account and of the company row together.
    void porta(int numero)
    {
        // Both places have to change together: if only one did, the send would be refused as a
        // mismatch and never reach the connection the test wants to see fail. The update has no
        // filter, so it touches every company row.
        conta(QStringLiteral("Porta"), QString::number(numero));
        db().exec(QStringLiteral("UPDATE tbgEmpresa SET dsPorta = :p"), {{":p", QString::number(numero)}});
    }
    // The PDFs left in the working folder.
    QStringList pdfsNaPasta() const
    {
        // The trailing wildcard also catches names that go on after ".pdf", such as a partly
        // written file.
        return QDir(Local->PastaTemporaria).entryList({QStringLiteral("*.pdf*")}, QDir::Files);
    }
    // The text of the PDF a received message carries, and the name it carries it under.
    static QString textoDoAnexo(const QByteArray& mensagem, QString* nome = nullptr)
    {
        // Cutting the message at this header lets the attachment be parsed as if it were a message
        // of its own. A Content-Disposition placed before it would be missed. A message without a
        // PDF gives an empty text, which fails the callers' checks.
        const qsizetype parte = mensagem.indexOf("Content-Type: application/pdf");
        if (parte < 0)
            return {};
        const exq::test::mail::Parsed anexo = exq::test::mail::parse(mensagem.mid(parte));
        // The file name has accents and travels as encoded words, so it is decoded before being
        // compared.
        if (nome)
            *nome = exq::test::mail::decodeWords(anexo.headers.value("content-disposition"));
        // A folder of its own, removed on return, so the extracted copy never shows up in
        // `pdfsNaPasta`.
        QTemporaryDir pasta;
        QFile arquivo(pasta.filePath(QStringLiteral("anexo.pdf")));
        if (!arquivo.open(QIODevice::WriteOnly))
            return {};
        // Base64 has no hyphen, so the first "--" can only be the boundary after the attachment.
        // Line breaks inside the data are skipped by the decoder.
        arquivo.write(QByteArray::fromBase64(anexo.body.left(anexo.body.indexOf("--"))));
        // Closing flushes the data before the reader opens the file by name.
        arquivo.close();
        // Runs of blanks and line breaks become single spaces, so a searched phrase matches
        // wherever the PDF wraps it.
        return exq::test::report::pdfText(arquivo.fileName()).simplified();
    }
    TfrmAtendimentoPosServico* abre(bool alterando = false)
    {
        // The new form is built before the old one is destroyed by the assignment. Tests that open
        // it again therefore call `tela.reset()` first, so that two forms never exist at once.
        tela = std::make_unique<TfrmAtendimentoPosServico>();
        // The order and the mode are set before showing, because the form is expected to have its
        // recipients and mail settings loaded by the time this returns.
        tela->idOS = os;
        tela->Alterando = alterando;
        tela->show();
        return tela.get();
    }
    void envia()
    {
        // Chooses the subject by its key, not by its position in the list, and calls the handler
        // directly, so a disabled button would not stop it. Needs an open form. The handler
        // returns when the sending has ended, so results can be checked at once.
        tela->cbbTipoReclamacao->setCurrentIndex(tela->cbbTipoReclamacao->findData(atraso));
        tela->btnSalvarTipoClick();
    }
    // Null means that no subject was recorded, which is how the tests tell that a refused or
    // failed send left the call untouched.
    QVariant assuntoGravado()
    {
        return db().scalar(QStringLiteral("SELECT idTipoAssunto FROM funPosOS WHERE idOS = :os"), {{":os", os}});
    }
    // Counts the notes of the whole table, which has none before a send. The one-argument `conta`
    // is the base fixture's; the two-argument one above would hide it without the using
    // declaration that follows.
    int notas() { return conta(QStringLiteral("SELECT COUNT(*) FROM funInformacaoExtra")); }
    using PosServicoFixture::conta;

    // Not owned: the shared server outlives the fixture. It stays null when the setup was skipped.
    SmtpTestServer* correio = nullptr;
    exq::test::SettingsOverrides ambiente;
    std::unique_ptr<TfrmAtendimentoPosServico> tela;
    int empresa = 0, atraso = 0, os = 0;
};

TEST_P(EmailPosServico, TheComplaintIsMailedWithTheCallsPdfToTheBranchItsManagersAndTheScriptRecipients)
{
    abre();
    ASSERT_TRUE(tela->btnSalvarTipo->isEnabled());
    envia();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Email ATRASO Enviado com Sucesso!")});
    // A successful send closes the form; after a refusal or a failure it stays open.
    EXPECT_FALSE(tela->isVisible());
    EXPECT_EQ(assuntoGravado().toInt(), atraso);
    exq::db::Query n(db(), QStringLiteral("SELECT idTipoInclusao, idTipoAssunto, vlNota FROM funInformacaoExtra"));
    ASSERT_TRUE(n.next());
    EXPECT_EQ(n.value(QStringLiteral("idTipoInclusao")).toInt(), 2);
    EXPECT_EQ(n.value(QStringLiteral("idTipoAssunto")).toInt(), atraso);

    // Fatal on a mismatch, because `first()` is not valid on an empty list.
    ASSERT_EQ(correio->messages().size(), 1);
    const QString envelope = QString::fromUtf8(correio->envelopes().first());
    EXPECT_TRUE(envelope.contains(QStringLiteral("MAIL FROM:<") + QLatin1String(SmtpTestServer::kUser)));
    QStringList destinos;
    // The marker is nine characters long, so `mid(9)` begins at the address and `section` ends it
    // before the closing bracket. The list keeps the order in which the server was given the
    // recipients.
    for (const QString& linha : envelope.split(u'\n'))
        if (linha.startsWith(QStringLiteral("RCPT TO:<")))
            destinos << linha.mid(9).section(u'>', 0, 0);
    // The order is part of the check: the branch, its manager and supervisor, then the script
    // rows. The other regional's address is missing, as it should be.
    EXPECT_EQ(destinos, (QStringList{"filial@exequorio.test", "gerente@exequorio.test", "supervisor@exequorio.test",
                                     "script@exequorio.test", "todas@exequorio.test"}));
    const QByteArray mensagem = correio->messages().first();
    // Answers are to go to the after-sales account.
    EXPECT_TRUE(mensagem.contains("Reply-To: <" + QByteArray(SmtpTestServer::kUser) + ">"))
        << mensagem.left(600).constData();
    EXPECT_TRUE(mensagem.contains("text/html")) << mensagem.left(600).constData();
    EXPECT_TRUE(mensagem.contains("application/pdf"));
    // The subject as the recipient reads it.
    QString assunto;
    // The subject is long enough to take two encoded words, one on the header line and one on its
    // continuation. "\nSubject: " is ten characters. Each word then loses its ten-character prefix
    // "=?UTF-8?B?" and its closing "?=" before decoding. A subject short enough for one word would
    // bring the next header into the result.
    for (const QByteArray& palavra : mensagem.mid(mensagem.indexOf("\nSubject: ") + 10).split('\n').mid(0, 2))
        assunto += QString::fromUtf8(QByteArray::fromBase64(palavra.trimmed().mid(10).chopped(2)));
    EXPECT_EQ(assunto, QStringLiteral("Script do Atendimento Pós Serviço - LUMIVELA | OS : 321"));
    // The HTML part, quoted-printable in UTF-8: five lines, each padded to 95 characters.
    QByteArray qp = mensagem.mid(mensagem.indexOf("text/html"));
    // Steps over the part's own headers, which end at the first blank line; the next cut stops at
    // the boundary.
    qp = qp.mid(qp.indexOf("\r\n\r\n") + 4);
    qp = qp.left(qp.indexOf("\r\n--"));
    // Soft line breaks go before the decoding, or their "=" would be read as the start of an
    // escape.
    qp.replace("=\r\n", "");
    QByteArray bytes;
    // Collects bytes, not characters, since an accented letter takes several escapes: "=C3=A1"
    // gives the bytes C3 and A1, which become "á" only when the whole is read as UTF-8.
    for (int i = 0; i < qp.size(); ++i) {
        // An escape needs two more bytes; a "=" too near the end is copied as it stands.
        if (qp[i] == '=' && i + 2 < qp.size()) {
            bytes += char(qp.mid(i + 1, 2).toInt(nullptr, 16));
            // Skips the two hexadecimal digits; the loop's own step passes the "=".
            i += 2;
        } else {
            bytes += qp[i];
        }
    }
    // Blank lines are dropped, so the count below is of lines with content.
    const QStringList linhas =
        QString::fromUtf8(bytes).split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 5) << bytes.constData();
    EXPECT_EQ(linhas[0], QStringLiteral(" Prezados(as), segue em anexo documento em PDF para análise, referente ao "
                                        "relato de <br />")
                             .leftJustified(95, u' '));
    // Measured after decoding, so an accented letter counts once, although it takes two bytes in
    // the message.
    for (const QString& linha : linhas)
        EXPECT_EQ(linha.size(), 95) << linha.toStdString();
    EXPECT_TRUE(linhas[3].startsWith(QStringLiteral(" a sua insatisfação e assim saná-la.")));

    // The PDF goes with the message, with the new subject and one block per answer, under the
    // order's and the applicant's name; it does not stay in the working folder.
    QString nome;
    const QString texto = textoDoAnexo(mensagem, &nome);
    // The name begins with the order's key, while the text inside shows its code, 321; the two are
    // different numbers.
    EXPECT_EQ(nome, QStringLiteral("attachment; filename=\"%1-JOSÉ DA SILVA.pdf\"").arg(os));
    EXPECT_TRUE(pdfsNaPasta().isEmpty()) << pdfsNaPasta().join(u' ').toStdString();
    // Covers the order's data, the chosen subject and each answer with its remark. The subject
    // appears although it was not recorded when the form was opened.
    for (const char* esperado :
         {"Dados do Atendimento", "321", "JOSÉ DA SILVA", "FALECIDO 321", "Concluído", "ATRASO", "CENTRO", "Respostas",
          "Nome Confere?", "Resposta: Sim", "B - Em relação ao tempo de atendimento", "Resposta: Não",
          "demoraram duas horas", "Nota: 4", "regular"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
}

// What the recipients come from: the branch's address, its manager row, the script rows of its
// regional and of every regional.
TEST_P(EmailPosServico, RecipientsByBranchManagerAndRegional)
{
    abre();
    // Read straight after opening, without sending: the list is made when the form loads.
    EXPECT_EQ(tela->ListaDosEmailsDestinatarios,
              (QStringList{"filial@exequorio.test", "gerente@exequorio.test", "supervisor@exequorio.test",
                           "script@exequorio.test", "todas@exequorio.test"}));
    // The list belongs to the open form, so changed rows need a new one to be seen.
    tela.reset();
    // A branch without its address, its manager, or a regional: the rows of every regional.
    db().exec(QStringLiteral("UPDATE tbgFilial SET dsEmailPosServico = NULL, idRegional = NULL WHERE idFilial = :f"),
              {{":f", filial}});
    db().exec(QStringLiteral("DELETE FROM cerGerenteServicoFilial"));
    abre();
    // With no regional on the branch, only the script row that has none itself still applies.
    EXPECT_EQ(tela->ListaDosEmailsDestinatarios, QStringList{"todas@exequorio.test"});
    // An address with a line break is left out of the envelope.
    db().exec(QStringLiteral("UPDATE tbgEmailScript SET dsEmail = :e WHERE idRegional IS NULL"),
              {{":e", QStringLiteral("todas@exequorio.test\r\nBcc: x@y.test")}});
    // A second, valid address, so that the send still has a recipient once the broken one is left
    // out; otherwise it would be refused as a whole.
    db().exec(QStringLiteral("INSERT INTO tbgEmailScript (dsEmail) VALUES ('ultima@exequorio.test')"));
    tela.reset();
    abre();
    envia();
    ASSERT_EQ(correio->envelopes().size(), 1);
    // The text after the line break must not become a recipient either.
    EXPECT_FALSE(correio->envelopes().first().contains("x@y.test"));
    EXPECT_TRUE(correio->envelopes().first().contains("RCPT TO:<ultima@exequorio.test>"));
}

TEST_P(EmailPosServico, TheSettingsComeFromTheCompanyElseTheDeployment)
{
    // Clears the first source; the next three lines clear the second, so the form has neither to
    // read from.
    db().exec(QStringLiteral("UPDATE tbgEmpresa SET dsHost = NULL, dsPorta = NULL, dsEmailPosVenda = NULL"));
    conta(QStringLiteral("Servidor"), QString());
    conta(QStringLiteral("Porta"), QString());
    conta(QStringLiteral("Endereco"), QString());
    abre();
    // With no port from either source the standard submission port is used. Server and sender have
    // no such default, and one message names both as missing.
    EXPECT_EQ(tela->dsPorta, 587);
    EXPECT_TRUE(tela->dsHost.isEmpty());
    envia();
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("Erro na configuração de e-mail: falta o servidor e o remetente."));
    EXPECT_TRUE(assuntoGravado().isNull());
    EXPECT_EQ(notas(), 0);
    tela.reset();
    conta(QStringLiteral("Servidor"), QStringLiteral("127.0.0.1"));
    conta(QStringLiteral("Porta"), QString::number(correio->port()));
    conta(QStringLiteral("Endereco"), QLatin1String(SmtpTestServer::kUser));
    // Drops the error of the first half, so the last message checked below belongs to the second
    // send.
    exq::test::resetDialogs();
    abre();
    // The company row is still empty here, so these values can only come from the deployment's
    // account.
    EXPECT_EQ(tela->dsHost, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(tela->dsPorta, correio->port());
    envia();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Email ATRASO Enviado com Sucesso!"));
    EXPECT_EQ(correio->messages().size(), 1);
}

// Without a valid sender, or without one valid recipient, nothing is written or sent.
TEST_P(EmailPosServico, NothingIsWrittenWithoutAValidSenderOrRecipient)
{
    // The sender has a space and a domain without a dot.
    db().exec(QStringLiteral("UPDATE tbgEmpresa SET dsEmailPosVenda = 'pos venda@exequorio'"));
    abre();
    envia();
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("ATENÇÃO! E-mail inválido!\nE-mail inválido, verifique as configurações de e-mail!"));
    EXPECT_TRUE(assuntoGravado().isNull());
    tela.reset();
    // The sender is valid again, so the second refusal can only be about the recipients.
    db().exec(QStringLiteral("UPDATE tbgEmpresa SET dsEmailPosVenda = :e"),
              {{":e", QLatin1String(SmtpTestServer::kUser)}});
    // Leaves the branch with no at sign, no manager row, and script rows whose domain has no dot.
    // The list is then not empty, but holds no valid address.
    db().exec(QStringLiteral("UPDATE tbgFilial SET dsEmailPosServico = 'filial sem arroba'"));
    db().exec(QStringLiteral("DELETE FROM cerGerenteServicoFilial"));
    db().exec(QStringLiteral("UPDATE tbgEmailScript SET dsEmail = 'x@y'"));
    exq::test::resetDialogs();
    abre();
    envia();
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("Erro na configuração de e-mail: nenhum destinatário válido para a filial da OS."));
    EXPECT_TRUE(assuntoGravado().isNull());
    EXPECT_EQ(notas(), 0);
    EXPECT_TRUE(correio->messages().isEmpty());
    // The form stays open after the refusal.
    EXPECT_TRUE(tela->isVisible());
}

// A message that does not go leaves neither the subject nor the note.
TEST_P(EmailPosServico, AFailedSendingLeavesNothingRecorded)
{
    // Each case breaks one thing in a working configuration and gives the start of the first
    // dialog expected. The rest of that dialog is left unchecked.
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        QString primeira;
    };
    // Declared outside the loop so that the server started by one case lives through the sending;
    // it ends with the test.
    std::unique_ptr<SmtpTestServer> semTls;
    const Caso casos[] = {
        {"wrong password", [&] { conta(QStringLiteral("Senha"), QStringLiteral("errada")); },
         QStringLiteral("Erro na conexão ou autenticação: ")},
        {"untrusted certificate", [&] { conta(QStringLiteral("CertificadoCA"), QString()); },
         QStringLiteral("Erro na conexão ou autenticação: ")},
        {"no STARTTLS",
         [&] {
             // Runs only when its case comes up. This server offers no STARTTLS, so the sending
             // has to stop before the password is given.
             semTls = std::make_unique<SmtpTestServer>(SmtpTestServer::Tls::Plain);
             porta(semTls->port());
         },
         QStringLiteral("Erro na conexão ou autenticação: ")},
        {"no server on the port", [&] { porta(1); }, QStringLiteral("Erro na conexão ou autenticação: ")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        exq::test::resetDialogs();
        // Has to come before the form opens, which reads the settings.
        caso.prepara();
        abre();
        envia();
        ASSERT_FALSE(dialogs().messages().isEmpty());
        EXPECT_TRUE(dialogs().messages().first().startsWith(caso.primeira))
            << dialogs().messages().first().toStdString();
        // Two dialogs come in turn: the cause first, then the general message that nothing was
        // sent.
        EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Erro ao alterar o Tipo de Reclamação! \n"
                                                          "Atenção, falha de comunicação a mensagem não pode ser "
                                                          "enviada."));
        EXPECT_TRUE(tela->isVisible());
        EXPECT_TRUE(assuntoGravado().isNull());
        EXPECT_EQ(notas(), 0);
        // Asks the shared server, which in every case here must have received no message.
        EXPECT_TRUE(correio->messages().isEmpty());
        EXPECT_TRUE(pdfsNaPasta().isEmpty()) << pdfsNaPasta().join(u' ').toStdString();
        tela.reset();
        // Restores all that a case may have changed. Without this, the certificate case would fail
        // on the wrong password left by the one before it and prove nothing.
        conta(QStringLiteral("Senha"), QLatin1String(SmtpTestServer::kPassword));
        conta(QStringLiteral("CertificadoCA"), correio->server().tls.caFile);
        porta(correio->port());
    }
}

// A concluded call whose answers were lost still gives its report: the heading and one empty
// block.
TEST_P(EmailPosServico, ACallWithoutAnswersGivesOneEmptyBlock)
{
    // The call itself stays finished; only its answers and its subject are removed.
    db().exec(QStringLiteral("DELETE FROM funRespostaPosOS"));
    db().exec(QStringLiteral("UPDATE funPosOS SET idTipoAssunto = NULL"));
    abre(true);
    envia();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Email ATRASO Enviado com Sucesso!"));
    ASSERT_EQ(correio->messages().size(), 1);
    const QString texto = textoDoAnexo(correio->messages().first());
    // The subject column was emptied, so this text shows that the report uses the subject just
    // chosen.
    EXPECT_TRUE(texto.contains(QStringLiteral("Tipo Assunto: ATRASO"))) << texto.toStdString();
    // Normally there is one block per answer; with none, exactly one block still appears, with its
    // labels and no content.
    EXPECT_EQ(texto.count(QStringLiteral("Resposta:")), 1) << texto.toStdString();
    EXPECT_EQ(texto.count(QStringLiteral("Observação:")), 1) << texto.toStdString();
}

// A server that accepts the connection and never answers ends the sending at the account's time
// limit, and nothing stays recorded.
TEST_P(EmailPosServico, AServerThatNeverAnswersLeavesNothingRecorded)
{
    // Listens but never handles a connection. The system completes the connection by itself, so
    // the client gets through and then waits for a greeting that does not come.
    QTcpServer mudo;
    ASSERT_TRUE(mudo.listen(QHostAddress::LocalHost));
    porta(mudo.serverPort());
    // A low limit, so the test does not have to wait long.
    conta(QStringLiteral("TempoLimite"), QStringLiteral("2"));
    abre();
    envia();
    ASSERT_FALSE(dialogs().messages().isEmpty());
    // Running out of time is reported as a connection failure, like the cases above.
    EXPECT_TRUE(dialogs().messages().first().startsWith(QStringLiteral("Erro na conexão ou autenticação: ")))
        << dialogs().messages().first().toStdString();
    EXPECT_TRUE(assuntoGravado().isNull());
    EXPECT_EQ(notas(), 0);
    EXPECT_TRUE(tela->isVisible());
    EXPECT_TRUE(pdfsNaPasta().isEmpty()) << pdfsNaPasta().join(u' ').toStdString();
}

TEST_P(EmailPosServico, ThePdfsNameIsAPlainBaseName)
{
    struct Caso {
        QString cliente, nome;
    };
    // In the first name each slash and the pair of dots turn into one underscore, which makes
    // three. A name of only dots becomes a single underscore, so the file name never lacks a name
    // part. In the last one the outer blanks go and the tab becomes an underscore, while accents
    // stay.
    for (const Caso& caso : {Caso{QStringLiteral("ANA/../SOUZA"), QStringLiteral("7-ANA___SOUZA.pdf")},
                             Caso{QStringLiteral(".."), QStringLiteral("7-_.pdf")},
                             Caso{QStringLiteral(" CONCEIÇÃO\tÁVILA "), QStringLiteral("7-CONCEIÇÃO_ÁVILA.pdf")}})
        EXPECT_EQ(TfrmAtendimentoPosServico::NomeDoPdf(7, caso.cliente), caso.nome) << caso.cliente.toStdString();
    // Each complaint of the order goes with its own PDF under that name; none stays behind, not
    // even one an earlier run left under the same name.
    QFile velho(QDir(Local->PastaTemporaria).filePath(QStringLiteral("%1-JOSÉ DA SILVA.pdf").arg(os)));
    // The folder may not exist yet when no PDF has been written.
    ASSERT_TRUE(QDir().mkpath(Local->PastaTemporaria));
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    velho.write("%PDF-1.4 velho");
    // Closed so that the file is complete on disk and no longer held when the form replaces and
    // removes it.
    velho.close();
    // The second round sends the same order again, when its subject is already recorded and the
    // first PDF has come and gone.
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        tela.reset();
        abre(true);
        envia();
        // The server isn't reset between rounds, so its record grows by one message each time.
        ASSERT_EQ(correio->messages().size(), vez);
        QString nome;
        EXPECT_TRUE(textoDoAnexo(correio->messages().last(), &nome).contains(QStringLiteral("Dados do Atendimento")));
        EXPECT_EQ(nome, QStringLiteral("attachment; filename=\"%1-JOSÉ DA SILVA.pdf\"").arg(os));
        EXPECT_TRUE(pdfsNaPasta().isEmpty()) << pdfsNaPasta().join(u' ').toStdString();
    }
}

// A company row (which any workstation account can write) that names another server, port or
// sender does not take the deployment's after-sales password there: the send is refused before
// anything is written or any server reached, naming the company's own section. With that
// section, the company's mail goes through its own account, and the deployment's password
// nowhere.
TEST_P(EmailPosServico, ACompanyNamingAnotherServerNeedsItsOwnSection)
{
    const SmtpTestServer::Account contaSul{QStringLiteral("posvenda.sul@exequorio.test"),
                                           QStringLiteral("Outra.Senha-29")};
    // Lives as long as the test and accepts only its own account, so a login with the deployment's
    // password would show in its record.
    SmtpTestServer segundo(SmtpTestServer::Tls::Required, contaSul);
    ASSERT_TRUE(segundo.failure().isEmpty()) << segundo.failure().toStdString();
    // The section's name ends in the company's key: company 5 would use "EmailPosVenda5/", to
    // which the setting's name is added.
    const QString secao = QStringLiteral("EmailPosVenda%1/").arg(empresa);
    // The closing part shared by the three refusals; each case adds only its own beginning.
    const QString recusa = QStringLiteral("Para esta empresa usar o seu, configure a seção [EmailPosVenda%1] de "
                                          "Implantacao.ini (Servidor, Porta, Usuario, Senha, Endereco). Nada foi "
                                          "enviado.")
                               .arg(empresa);
    struct Caso {
        const char* nome;
        QString porta, remetente; // the company row's
        QString comeca;
    };
    const Caso casos[] = {
        {"the second server with its sender", QString::number(segundo.port()), contaSul.user,
         QStringLiteral("Erro na configuração de e-mail: o servidor de e-mail da empresa (tbgEmpresa.dsHost e "
                        "dsPorta) não é o da conta [EmailPosVenda]")},
        {"the second server with the deployment's sender", QString::number(segundo.port()),
         QLatin1String(SmtpTestServer::kUser), QStringLiteral("Erro na configuração de e-mail: o servidor de e-mail")},
        {"the deployment's server with another sender", QString::number(correio->port()), contaSul.user,
         QStringLiteral("Erro na configuração de e-mail: o remetente da empresa (tbgEmpresa.dsEmailPosVenda) não é "
                        "o da conta [EmailPosVenda]")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exq::test::resetDialogs();
        db().exec(QStringLiteral("UPDATE tbgEmpresa SET dsPorta = :p, dsEmailPosVenda = :e"),
                  {{":p", c.porta}, {":e", c.remetente}});
        tela.reset();
        abre();
        envia();
        // A single dialog, unlike a failed sending, which shows two.
        ASSERT_EQ(dialogs().messages().size(), 1) << dialogs().messages().join(u'\n').toStdString();
        EXPECT_TRUE(dialogs().lastMessage().startsWith(c.comeca)) << dialogs().lastMessage().toStdString();
        EXPECT_TRUE(dialogs().lastMessage().endsWith(recusa)) << dialogs().lastMessage().toStdString();
        EXPECT_TRUE(tela->isVisible());
        EXPECT_TRUE(assuntoGravado().isNull());
        EXPECT_EQ(notas(), 0);
        EXPECT_TRUE(pdfsNaPasta().isEmpty());
    }
    // Checked after all three cases: neither server was even connected to, so no password can have
    // been given.
    EXPECT_EQ(segundo.sessions(), 0);
    EXPECT_TRUE(segundo.logins().isEmpty());
    EXPECT_EQ(correio->sessions(), 0);

    // The company's own section: its server, login and password.
    ambiente.set(secao + QStringLiteral("Servidor"), QStringLiteral("127.0.0.1"));
    ambiente.set(secao + QStringLiteral("Porta"), QString::number(segundo.port()));
    ambiente.set(secao + QStringLiteral("Usuario"), contaSul.user);
    ambiente.set(secao + QStringLiteral("Senha"), contaSul.password);
    // The section has its own authority setting; the one set for the deployment's account is not
    // relied on for this server.
    ambiente.set(secao + QStringLiteral("CertificadoCA"), segundo.server().tls.caFile);
    // The loop left the row with the deployment's port, so it is brought into line with the new
    // section.
    db().exec(QStringLiteral("UPDATE tbgEmpresa SET dsPorta = :p, dsEmailPosVenda = :e"),
              {{":p", QString::number(segundo.port())}, {":e", contaSul.user}});
    exq::test::resetDialogs();
    tela.reset();
    abre();
    envia();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Email ATRASO Enviado com Sucesso!")});
    EXPECT_EQ(assuntoGravado().toInt(), atraso);
    ASSERT_EQ(segundo.messages().size(), 1);
    // One login, with the company's own user. The deployment's server still has no session, so its
    // account took no part.
    EXPECT_EQ(segundo.logins(), QStringList{contaSul.user});
    EXPECT_TRUE(segundo.envelopes().first().contains("MAIL FROM:<" + contaSul.user.toUtf8() + ">"));
    EXPECT_EQ(correio->sessions(), 0);
    EXPECT_TRUE(pdfsNaPasta().isEmpty());

    // With its own section, the company row cannot name the deployment's server instead.
    db().exec(QStringLiteral("UPDATE funPosOS SET idTipoAssunto = NULL"));
    // Only the row changes; the section still names the second server. The match is required
    // against the section that applies, not against either of the two accounts.
    db().exec(QStringLiteral("UPDATE tbgEmpresa SET dsPorta = :p"), {{":p", QString::number(correio->port())}});
    exq::test::resetDialogs();
    tela.reset();
    abre(true);
    envia();
    EXPECT_TRUE(dialogs().lastMessage().contains(QStringLiteral("não é o da seção [EmailPosVenda%1]").arg(empresa)))
        << dialogs().lastMessage().toStdString();
    EXPECT_EQ(correio->sessions(), 0);
    // Still the one message of the earlier send.
    EXPECT_EQ(segundo.messages().size(), 1);
}

// Every mail server the program reaches is one the workstation permits
// (Rede/ServidoresPermitidos): with a list that does not name it, the send is refused before
// anything is written or the server reached.
TEST_P(EmailPosServico, TheMailServerMustBeAPermittedOne)
{
    // A list that leaves out the loopback address, although the account and the company row agree
    // on it.
    ambiente.set(QStringLiteral("Rede/ServidoresPermitidos"), QStringLiteral("smtp.exemplo.com.br"));
    abre();
    envia();
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("Erro na configuração de e-mail: o servidor de e-mail 127.0.0.1 não está entre os "
                             "servidores permitidos desta estação (Rede/ServidoresPermitidos em Implantacao.ini); "
                             "nada foi enviado."));
    EXPECT_TRUE(assuntoGravado().isNull());
    EXPECT_EQ(notas(), 0);
    // No session at all: the refusal comes before the connection, not from the server.
    EXPECT_EQ(correio->sessions(), 0);
    EXPECT_TRUE(pdfsNaPasta().isEmpty());

    // Names are separated by a space. Adding the server to the list is the only change, so the
    // list alone caused the refusal above.
    ambiente.set(QStringLiteral("Rede/ServidoresPermitidos"), QStringLiteral("smtp.exemplo.com.br 127.0.0.1"));
    exq::test::resetDialogs();
    tela.reset();
    abre();
    envia();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Email ATRASO Enviado com Sucesso!"));
    EXPECT_EQ(correio->messages().size(), 1);
}

// The tests above are parameterised and run only through this instantiation.
EXQ_INSTANTIATE_DB_TEST(EmailPosServico);

} // namespace
