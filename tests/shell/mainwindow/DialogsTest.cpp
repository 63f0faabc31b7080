/*
 * Tests three dialogs: the request for extra time, the update of a CPF, and the viewer of company
 * procedures. The tests fill the widgets, call the button handlers directly or press keys, then
 * check the last message shown, the dialog's result and the rows written. The viewer also fetches
 * files, so its tests run local web servers and look at which requests arrived. Rules that need no
 * database, such as line endings and file names, are checked on static functions with plain TEST.
 */
#include "tests/shell/mainwindow/MainWindowFixture.h"

#include "core/uClasses.h"
#include "platform/db/Query.h"
#include "shell/mainwindow/ufrmAtualizaCPF.h"
#include "shell/mainwindow/ufrmSolicitarTempoExtra.h"
#include "shell/mainwindow/ufrmVisualizaProcedimentos.h"
#include "tests/support/LocalHttpServer.h"

#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBrowser>

namespace exq::test {
namespace {

class ExtraTimeTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (IsSkipped())
            return;
        entra();
        // Has to be stored before show(), which is when the form reads the limit. The end of the
        // day set next is the instant the extra time is added to.
        parametroTexto(8979, QStringLiteral("04:00"));
        Local->DataHoraFimExpediente = QDateTime(QDate(2026, 3, 10), QTime(18, 0));
        frm = std::make_unique<TfrmSolicitarTempoExtra>();
        frm->show(); // reads the limit
    }
    int pedidos() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM tbgSolicitacaoHoraExtra")).toInt(); }
    std::unique_ptr<TfrmSolicitarTempoExtra> frm;
};

// Each case passes the checks before the one it is to fail: time, empty justification, length,
// then maximum. 25:00 is no valid time and counts as missing. A lone line break is not empty but
// too short, and 17 characters plus CR and LF make 19, one below the 20 required.
TEST_P(ExtraTimeTest, ChecksInOrder)
{
    struct Caso {
        const char* hora;
        const char* justificativa;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"", "uma justificativa longa o bastante", "O Tempo Extra é Obrigatório"},
        {"25:00", "uma justificativa longa o bastante", "O Tempo Extra é Obrigatório"},
        {"01:00", "", "A justificativa é Obrigatória"},
        {"01:00", "\n", "A justificativa deve contér pelo menos 20 Caracteres"},
        {"01:00", "12345678901234567", "A justificativa deve contér pelo menos 20 Caracteres"},
        {"04:01", "uma justificativa longa o bastante", "O tempo extra informado excede o máximo permitido."},
    };
    for (const Caso& c : casos) {
        // Clears the message of the case before, which could otherwise satisfy the check when
        // nothing was shown.
        resetDialogs();
        frm->EdtHora->setText(QString::fromUtf8(c.hora));
        frm->edtJustificativa->setPlainText(QString::fromUtf8(c.justificativa));
        frm->btnGravarClick();
        EXPECT_EQ(dialogs().lastMessage(), QString::fromUtf8(c.mensagem)) << c.hora << "|" << c.justificativa;
    }
    EXPECT_EQ(pedidos(), 0);
    EXPECT_EQ(frm->lblInfor->text(), QStringLiteral("Obs.: Limite Horário Extra permitido é de 04:00 horas"));
}

// Both limits are inclusive: 04:00 equals the maximum, and 18 characters plus CR and LF reach 20.
// The stored value is an instant, 18:00 + 04:00 = 22:00 on the same day.
TEST_P(ExtraTimeTest, TheMaximumIsAcceptedAndCountedFromTheEndOfTheDay)
{
    frm->EdtHora->setText(QStringLiteral("04:00"));
    frm->edtJustificativa->setPlainText(QStringLiteral("123456789012345678")); // 18 + CRLF = 20
    frm->btnGravarClick();
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("SOLICITAÇÃO CADASTRADA COM SUCESSO\n"
                             "Entre em Contato com o Gestor pro mesmo Atender a Solicitação."));
    EXPECT_EQ(frm->result(), mrOk);
    exq::db::Query q(db(), QStringLiteral("SELECT tempoSolicitado, idUsuarioSolicita, idFilialSolicita, idStatus, "
                                          "dsJustificativa FROM tbgSolicitacaoHoraExtra"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.dateTime(QStringLiteral("tempoSolicitado")), QDateTime(QDate(2026, 3, 10), QTime(22, 0)));
    EXPECT_EQ(q.integer(QStringLiteral("idUsuarioSolicita")), Local->idUsuario);
    EXPECT_EQ(q.integer(QStringLiteral("idFilialSolicita")), filial);
    // A new request has status 1, which the clock tests treat as not approved; they expect 3
    // before the end of day moves.
    EXPECT_EQ(q.integer(QStringLiteral("idStatus")), 1);
}

// The last line gets its CRLF even without a break after it, and a final break adds no empty line,
// so "a" followed by a break gives one line.
TEST(ExtraTimeMemo, LinesEachEndWithCrLf)
{
    EXPECT_EQ(TfrmSolicitarTempoExtra::TextoDoMemo(QString()), QString());
    EXPECT_EQ(TfrmSolicitarTempoExtra::TextoDoMemo(QStringLiteral("\n")), QStringLiteral("\r\n"));
    EXPECT_EQ(TfrmSolicitarTempoExtra::TextoDoMemo(QStringLiteral("a\nb")), QStringLiteral("a\r\nb\r\n"));
    EXPECT_EQ(TfrmSolicitarTempoExtra::TextoDoMemo(QStringLiteral("a\n")), QStringLiteral("a\r\n"));
}

class CpfTest : public MainWindowTest {};

TEST_P(CpfTest, OnlyAValidCpfIsStoredAsElevenDigitsWithItsEvent)
{
    const int id = entra();
    // Empties the column for all persons, so that a value found later can come from the dialog
    // alone and a refused CPF is seen to leave it NULL.
    db().exec(QStringLiteral("UPDATE tbgPessoaFisica SET cdCPF = NULL"));
    const int funcionario = db().scalar(QStringLiteral("INSERT INTO dbFolha.folFuncionario (nmFuncionario, idUsuario) "
                                                       "VALUES ('M', :u) RETURNING idFuncionario"),
                                        {{":u", id}})
                                .toInt();
    TfrmAtualizaCPF frm;
    // The login's id serves as the person's key too. The flag below asks for the employee's copy
    // of the CPF to be updated along with the person's.
    frm.idPessoa = id;
    frm.AtualizaFuncionario = true;
    // The first is empty. The second has a wrong last check digit: for 529.982.247-2 the weighted
    // sum is 347, 347 mod 11 = 6, and 11 - 6 = 5, not 4. The third passes that arithmetic, so
    // repeated digits have to be refused by a rule of their own.
    for (const char* errado : {"", "529.982.247-24", "111.111.111-11"}) {
        resetDialogs();
        frm.EdtCdCPF->setText(QString::fromLatin1(errado));
        frm.btnConfirmaClick();
        EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("O CPF é Obrigatório E/OU foi Informado Errado!")) << errado;
    }
    EXPECT_TRUE(exq::db::isNull(
        db().scalar(QStringLiteral("SELECT cdCPF FROM tbgPessoaFisica WHERE idPessoa = :id"), {{":id", id}})));

    frm.EdtCdCPF->setText(QStringLiteral("52998224725"));
    EXPECT_EQ(frm.CPF(), QStringLiteral("52998224725"));
    frm.btnConfirmaClick();
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("CPF atualizado com sucesso!\nIMPRIMIR BOLETOS E ENTREGAR AO CLIENTE!"));
    EXPECT_EQ(frm.result(), mrOk);
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT cdCPF FROM tbgPessoaFisica WHERE idPessoa = :id"), {{":id", id}}).toString(),
        QStringLiteral("52998224725"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT cdCPF FROM dbFolha.folFuncionario WHERE idFuncionario = :id"),
                          {{":id", funcionario}})
                  .toString(),
              QStringLiteral("52998224725"));
    exq::db::Query q(db(), QStringLiteral("SELECT dsSuma, idTipoEvento, idContrato, idPessoa FROM cntEventoContrato"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("dsSuma")), QStringLiteral("ATUALIZAÇÃO DO CPF(TELA LOGIN)"));
    EXPECT_EQ(q.integer(QStringLiteral("idTipoEvento")), 10);
    EXPECT_EQ(q.integer(QStringLiteral("idPessoa")), id);
}

TEST_P(CpfTest, TheDialogCannotBeLeftWithoutSaving)
{
    entra();
    TfrmAtualizaCPF frm;
    frm.show();
    QKeyEvent altF4(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
    // True means the key was consumed, so neither Alt+F4 nor Escape goes on to close the window.
    // close() and reject() are tried as well, since they do not pass through the key handler.
    EXPECT_TRUE(frm.FormKeyDown(&altF4));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(frm.FormKeyDown(&esc));
    frm.close();
    EXPECT_TRUE(frm.isVisible());
    // Called by name through Qt's meta-object, which reaches the slot whatever its access level.
    QMetaObject::invokeMethod(&frm, "reject");
    EXPECT_TRUE(frm.isVisible());
}

// Enter in the CPF confirms it, as the button does: a wrong CPF is refused, a valid one saved.
TEST_P(CpfTest, EnterConfirms)
{
    const int id = entra();
    db().exec(QStringLiteral("UPDATE tbgPessoaFisica SET cdCPF = NULL"));
    TfrmAtualizaCPF frm;
    frm.idPessoa = id;
    frm.show();
    frm.EdtCdCPF->setFocus();
    frm.EdtCdCPF->setText(QStringLiteral("111.111.111-11"));
    QTest::keyClick(frm.EdtCdCPF, Qt::Key_Return);
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("O CPF é Obrigatório E/OU foi Informado Errado!"));
    EXPECT_TRUE(frm.isVisible());
    frm.EdtCdCPF->setText(QStringLiteral("52998224725"));
    // Key_Enter is the keypad's key and Key_Return the main one; between them the two attempts
    // cover both.
    QTest::keyClick(frm.EdtCdCPF, Qt::Key_Enter);
    EXPECT_EQ(frm.result(), mrOk);
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT cdCPF FROM tbgPessoaFisica WHERE idPessoa = :id"), {{":id", id}}).toString(),
        QStringLiteral("52998224725"));
}

class ProceduresTest : public MainWindowTest {
protected:
    int departamento(const QString& nome)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO tbgDepartamento (nmDepartamento) VALUES (:n) "
                                   "RETURNING idDepartamento"),
                    {{":n", nome}})
            .toInt();
    }
    void procedimento(int dep, const QString& nome, bool desativado = false)
    {
        db().exec(QStringLiteral("INSERT INTO tbgArquivosProcedimentos (nmProcedimento, nmArquivo, idDepartamento, "
                                 "flDesativado) VALUES (:n, :a, :d, :f)"),
                  {{":n", nome}, {":a", nome + QStringLiteral(".pdf")}, {":d", dep}, {":f", desativado ? 1 : 0}});
    }
};

// Rows go in out of order, so the lists have to be sorted by name: ADMINISTRATIVO, RH, VAZIO, and
// Admissao before Ferias. A department without procedures is still listed, while a deactivated
// procedure is not.
TEST_P(ProceduresTest, DepartmentsListTheirActiveProceduresFirstSelected)
{
    entra();
    const int rh = departamento(QStringLiteral("RH"));
    const int adm = departamento(QStringLiteral("ADMINISTRATIVO"));
    departamento(QStringLiteral("VAZIO"));
    procedimento(rh, QStringLiteral("Ferias"));
    procedimento(rh, QStringLiteral("Admissao"));
    procedimento(rh, QStringLiteral("Antigo"), true);
    procedimento(adm, QStringLiteral("Compras"));
    TfrmVisualizaProcedimentosEmpresa frm;
    frm.show();
    ASSERT_EQ(frm.cbbDepartamento->count(), 3);
    EXPECT_EQ(frm.cbbDepartamento->currentText(), QStringLiteral("ADMINISTRATIVO"));
    EXPECT_EQ(frm.cbbProcedimento->currentText(), QStringLiteral("Compras"));
    frm.cbbDepartamento->setCurrentIndex(1); // RH
    ASSERT_EQ(frm.cbbProcedimento->count(), 2);
    EXPECT_EQ(frm.cbbProcedimento->currentText(), QStringLiteral("Admissao"));
    frm.cbbDepartamento->setCurrentIndex(2); // VAZIO
    EXPECT_EQ(frm.cbbProcedimento->count(), 0);
    frm.btnVisualizarClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Não Há Procedimentos para Visualizar!"));
}

TEST_P(ProceduresTest, TheDocumentComesFromTheWebServerAndShowsInTheWindow)
{
    entra();
    LocalWebServer web;
    ASSERT_TRUE(web.listening());
    LocalHttpServer& servidor = web.server();
    // The route is the encoded form of the name: a space becomes %20 and é its two UTF-8 bytes,
    // %C3%A9.
    servidor.route("/ArquivosAnexados/ProcedimentosEmpresa/Norma%20de%20F%C3%A9rias.html",
                   QByteArray("<html><body><p>Pedir com 30 dias</p></body></html>"));
    const int rh = departamento(QStringLiteral("RH"));
    // The spaces around the first file name have to be trimmed, or the request would miss the
    // route. 'faltas.html' is given no route, which makes it the missing file.
    db().exec(QStringLiteral("INSERT INTO tbgArquivosProcedimentos (nmProcedimento, nmArquivo, idDepartamento) "
                             "VALUES ('Férias', ' Norma de Férias.html ', :d), ('Faltas', 'faltas.html', :d)"),
              {{":d", rh}});
    TfrmVisualizaProcedimentosEmpresa frm;
    frm.show();
    frm.cbbProcedimento->setCurrentIndex(1); // Férias
    frm.btnVisualizarClick();
    EXPECT_TRUE(frm.WebBrowser1->toPlainText().contains(QStringLiteral("Pedir com 30 dias")));
    EXPECT_TRUE(dialogs().messages().isEmpty());

    // A file missing on the server is told, and the window keeps what it showed.
    frm.cbbProcedimento->setCurrentIndex(0); // Faltas
    frm.btnVisualizarClick();
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("Não foi possível obter o procedimento")));
    EXPECT_TRUE(frm.WebBrowser1->toPlainText().contains(QStringLiteral("Pedir com 30 dias")));
}

TEST(ProceduresAddress, FileNamesAreEncodedAndKeptInsideTheFolder)
{
    // The # has to become %23, or the rest of the name would be read as a fragment of the address
    // and never sent to the server.
    EXPECT_EQ(TfrmVisualizaProcedimentosEmpresa::UrlDoProcedimento(QStringLiteral("web.exemplo"),
                                                                   QStringLiteral(" Férias 2026#1.pdf ")),
              QStringLiteral("https://web.exemplo/ArquivosAnexados/ProcedimentosEmpresa/F%C3%A9rias%202026%231.pdf"));
    // Backslashes count as separators on any platform, and the last part alone is kept, so the
    // file cannot land outside the folder. A name that is just ".." leaves nothing and gives an
    // empty path.
    EXPECT_EQ(TfrmVisualizaProcedimentosEmpresa::DestinoDoProcedimento(QStringLiteral("/tmp/p"),
                                                                       QStringLiteral("..\\..\\x.pdf")),
              QStringLiteral("/tmp/p/x.pdf"));
    EXPECT_TRUE(TfrmVisualizaProcedimentosEmpresa::DestinoDoProcedimento(QStringLiteral("/tmp/p"), QStringLiteral(".."))
                    .isEmpty());
    EXPECT_TRUE(TfrmVisualizaProcedimentosEmpresa::ExibeNaJanela(QStringLiteral("a.HTML")));
    EXPECT_FALSE(TfrmVisualizaProcedimentosEmpresa::ExibeNaJanela(QStringLiteral("a.pdf")));
    EXPECT_TRUE(TfrmVisualizaProcedimentosEmpresa::AbreNoProgramaPadrao(QStringLiteral("a.PDF")));
    EXPECT_TRUE(TfrmVisualizaProcedimentosEmpresa::AbreNoProgramaPadrao(QStringLiteral("a.docx")));
    // The last extension decides, so a.pdf.sh is refused in spite of its .pdf, and so is a name
    // without extension.
    for (const char* programa : {"a.sh", "a.desktop", "a.exe", "a.jar", "a", "a.pdf.sh"})
        EXPECT_FALSE(TfrmVisualizaProcedimentosEmpresa::AbreNoProgramaPadrao(QString::fromLatin1(programa)))
            << programa;
}

// The .sh file is downloaded, but the window shows a notice with the path it was saved to, and
// ArquivoExibido holds that same path.
TEST_P(ProceduresTest, AFileThatIsNotADocumentIsOnlySavedAndItsPlaceShown)
{
    entra();
    LocalWebServer web;
    ASSERT_TRUE(web.listening());
    LocalHttpServer& servidor = web.server();
    servidor.route("/ArquivosAnexados/ProcedimentosEmpresa/instalar.sh", QByteArray("#!/bin/sh\necho oi\n"));
    const int rh = departamento(QStringLiteral("RH"));
    db().exec(QStringLiteral("INSERT INTO tbgArquivosProcedimentos (nmProcedimento, nmArquivo, idDepartamento) "
                             "VALUES ('Instalar', 'instalar.sh', :d)"),
              {{":d", rh}});
    TfrmVisualizaProcedimentosEmpresa frm;
    frm.show();
    frm.cbbProcedimento->setCurrentIndex(0);
    frm.btnVisualizarClick();
    EXPECT_TRUE(frm.WebBrowser1->toPlainText().startsWith(QStringLiteral("Este tipo de arquivo não é aberto")));
    EXPECT_TRUE(frm.WebBrowser1->toPlainText().contains(frm.ArquivoExibido));
    EXPECT_TRUE(QFile::exists(frm.ArquivoExibido));
}

// The web server's address is https on a permitted server, or nothing is asked of it.
TEST_P(ProceduresTest, AWebServerOverHttpOrOnAnUnlistedServerIsAskedNothing)
{
    entra();
    LocalWebServer web;
    ASSERT_TRUE(web.listening());
    LocalHttpServer plain;
    ASSERT_TRUE(plain.listening());
    // Both servers offer the file, so an empty list of requests can be put down to the refusal and
    // not to a missing route.
    for (LocalHttpServer* s : {&web.server(), &plain})
        s->route("/ArquivosAnexados/ProcedimentosEmpresa/ferias.html", QByteArray("<p>Pedir com 30 dias</p>"));
    db().exec(QStringLiteral("INSERT INTO tbgArquivosProcedimentos (nmProcedimento, nmArquivo, idDepartamento) "
                             "VALUES ('Férias', 'ferias.html', :d)"),
              {{":d", departamento(QStringLiteral("RH"))}});
    // Each case breaks one rule. The first address is plain http; the second is https and has the
    // right port, but names the server localhost, which is not on the list of permitted ones.
    const struct {
        QString endereco;
        QString contem;
    } casos[] = {
        {plain.base(), QStringLiteral("o endereço deve começar por https://")},
        {QStringLiteral("https://localhost:") + QString::number(web.server().port()),
         QStringLiteral("o servidor localhost não está entre os servidores permitidos")},
    };
    for (const auto& c : casos) {
        // Set before the form is built, and a new form is made per case, so that each one works
        // with its own address.
        qputenv("EXQ_SERVIDORWEB_ENDERECO", c.endereco.toUtf8());
        TfrmVisualizaProcedimentosEmpresa frm;
        frm.show();
        frm.cbbProcedimento->setCurrentIndex(0);
        frm.btnVisualizarClick();
        EXPECT_TRUE(dialogs().lastMessage().startsWith(
            QStringLiteral("Endereço recusado (ServidorWeb/Endereco em Implantacao.ini): ")))
            << dialogs().lastMessage().toStdString();
        EXPECT_TRUE(dialogs().lastMessage().contains(c.contem)) << dialogs().lastMessage().toStdString();
        EXPECT_TRUE(frm.ArquivoExibido.isEmpty());
    }
    EXPECT_TRUE(plain.requests().isEmpty());
    EXPECT_TRUE(web.server().requests().isEmpty());
}

// TEST_P bodies do not run until their fixture is instantiated, so a new fixture needs a line
// here; the plain TEST cases do not.
EXQ_INSTANTIATE_DB_TEST(ExtraTimeTest);
EXQ_INSTANTIATE_DB_TEST(CpfTest);
EXQ_INSTANTIATE_DB_TEST(ProceduresTest);

} // namespace
} // namespace exq::test
