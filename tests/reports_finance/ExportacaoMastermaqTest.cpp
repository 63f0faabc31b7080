// The accounting export screen on both engines over a small world of orders: the three files
// byte for byte against copies written from the accounting system's layout, the filters, the
// totals' instalments, the checks before anything runs, and the folder left as it was by every
// failure and by an export stopped while it runs off the window's thread.
#include "reports_finance/ExportacaoMastermaq.h"
#include "core/Local.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/BackgroundReader.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "reports_finance/screens/ufrmExportacaoMastermaq.h"
#include "tests/core_frames/LeituraSemFim.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SonoNoBanco.h"
#include "tests/support/Usuarios.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fcntl.h>
#include <functional>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using exq::test::dialogs;

namespace {

const QStringList kArquivos{QStringLiteral("SRC.txt"), QStringLiteral("FMVIM.txt"), QStringLiteral("FMVI2.txt")};

// Orders 123, 1001, 1002 and 1004 in March 2024, 2001 in April:
// - 123 on 15/03 00:00, asked by MARIA AMBAS (a natural and a legal person), no address,
//   registered at CENTRO, one instalment of 99,99 in cash;
// - 1001 on 01/03 09:05:07, invoice " NF123456789 ", asked by JOSÉ DA SILVA at RUA DAS FLORES
//   (CEP with its hyphen) in SÃO PAULO, registered at CENTRO; 1.000,00 in cash, 234,50 by boleto
//   (paid) and a deleted 500,00 in cash;
// - 1002 on 02/03 23:59:59, asked by a company at AVENIDA PAULISTA (CEP without hyphen),
//   registered at NORTE, no instalment;
// - 1004 on 31/03 12:00, no requester, registered at NORTE, a credit of -10,00 by boleto;
// - 2001 on 01/04 10:00, asked by a person of no kind, registered at CENTRO, 1.500.000,00 in cash.
class ExportacaoMastermaq : public exq::test::SessionTest {
protected:
    // On a file, so that the export's own connection reaches it as on PostgreSQL.
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }

    void SetUp() override
    {
        SessionTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(pasta.isValid());
        // The first administrator of the real first set-up holds the export's right.
        exq::test::EntraComoPrimeiroAdministrador(db());
        for (const char* nome : {"NORTE", "CENTRO"})
            filial[QString::fromLatin1(nome)] =
                id(QStringLiteral("INSERT INTO tbgFilial (nmFilial) VALUES (:n) RETURNING idFilial"),
                   {{":n", QString::fromLatin1(nome)}});
        const int dinheiro = id(QStringLiteral("INSERT INTO tbgFormaPagamento (nmFormaPagamento, flAvista) "
                                               "VALUES ('DINHEIRO', 1) RETURNING idFormaPagamento"));
        const int boleto = id(QStringLiteral("INSERT INTO tbgFormaPagamento (nmFormaPagamento, flAvista) "
                                             "VALUES ('BOLETO', 0) RETURNING idFormaPagamento"));
        const int sp =
            id(QStringLiteral("SELECT idEstado FROM tbgEstado WHERE sgEstado = 'SP' ORDER BY idEstado LIMIT 1"));
        const int cidade = id(QStringLiteral("INSERT INTO tbgCidade (nmCidade, idEstado) VALUES ('SÃO PAULO', :e) "
                                             "RETURNING idCidade"),
                              {{":e", sp}});
        const int bairro = id(QStringLiteral("INSERT INTO tbgBairro (nmBairro, idCidade) VALUES ('SÉ', :c) "
                                             "RETURNING idBairro"),
                              {{":c", cidade}});
        const int flores = rua(QStringLiteral("RUA DAS FLORES"), QStringLiteral("01001-000"), bairro);
        const int paulista = rua(QStringLiteral("AVENIDA PAULISTA"), QStringLiteral("01310100"), bairro);

        const int maria =
            pessoa(QStringLiteral("MARIA AMBAS"), QStringLiteral("98765432100"), QStringLiteral("11222333000181"));
        const int jose = pessoa(QStringLiteral("JOSÉ DA SILVA"), QStringLiteral("12345678909"), {});
        const int empresa = pessoa(QStringLiteral("FUNERÁRIA PAZ LTDA"), {}, QStringLiteral("12345678000195"));
        const int ninguem = pessoa(QStringLiteral("SEM DOCUMENTO"), {}, {});

        const int os123 = ordem(123, QDateTime(QDate(2024, 3, 15), QTime(0, 0)), {}, maria, 0, "CENTRO");
        parcela(os123, 9999, dinheiro);
        const int os1001 = ordem(1001, QDateTime(QDate(2024, 3, 1), QTime(9, 5, 7)), QStringLiteral(" NF123456789 "),
                                 jose, flores, "CENTRO");
        parcela(os1001, 100000, dinheiro);
        parcela(os1001, 23450, boleto, false, true);
        parcela(os1001, 50000, dinheiro, true);
        ordem(1002, QDateTime(QDate(2024, 3, 2), QTime(23, 59, 59)), {}, empresa, paulista, "NORTE");
        const int os1004 = ordem(1004, QDateTime(QDate(2024, 3, 31), QTime(12, 0)), {}, 0, 0, "NORTE");
        parcela(os1004, -1000, boleto);
        const int os2001 = ordem(2001, QDateTime(QDate(2024, 4, 1), QTime(10, 0)), {}, ninguem, 0, "CENTRO");
        parcela(os2001, 150000000, dinheiro);

        tela = std::make_unique<TfrmExportacaoMastermaq>();
        tela->show();
    }
    void TearDown() override
    {
        tela.reset();
        SessionTest::TearDown();
    }

    int id(const QString& sql, const exq::db::SqlParams& params = {}) { return db().scalar(sql, params).toInt(); }
    int rua(const QString& nome, const QString& cep, int bairro)
    {
        return id(QStringLiteral("INSERT INTO tbgLogradouro (nmLogradouro, cdCEP, idBairro) VALUES (:n, :c, :b) "
                                 "RETURNING idLogradouro"),
                  {{":n", nome}, {":c", cep}, {":b", bairro}});
    }
    int pessoa(const QString& nome, const QString& cpf, const QString& cnpj)
    {
        const int p = id(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES (:n, :f) "
                                        "RETURNING idPessoa"),
                         {{":n", nome}, {":f", cnpj.isEmpty() ? 1 : 0}});
        if (!cpf.isEmpty())
            db().exec(QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa, cdCPF) VALUES (:p, :c)"),
                      {{":p", p}, {":c", cpf}});
        if (!cnpj.isEmpty())
            db().exec(QStringLiteral("INSERT INTO tbgPessoaJuridica (idPessoa, cdCNPJ) VALUES (:p, :c)"),
                      {{":p", p}, {":c", cnpj}});
        return p;
    }
    int ordem(qlonglong cdOS, const QDateTime& quando, const QString& notaFiscal, int solicitante, int logradouro,
              const char* cadastro)
    {
        return id(QStringLiteral("INSERT INTO funOS (cdOS, dtOS, idStatusOS, dsNotaFiscal, idPessoaSolicitante, "
                                 "idLogradouroSolicitante, idFilialCadastro, idFilialDestino) "
                                 "VALUES (:cd, :dt, 1, :nf, :sol, :rua, :f, :f) RETURNING idOS"),
                  {{":cd", cdOS},
                   {":dt", quando},
                   {":nf", notaFiscal.isEmpty() ? QVariant() : QVariant(notaFiscal)},
                   {":sol", solicitante ? QVariant(solicitante) : QVariant()},
                   {":rua", logradouro ? QVariant(logradouro) : QVariant()},
                   {":f", filial.value(QString::fromLatin1(cadastro))}});
    }
    void parcela(int idOS, qint64 centavos, int forma, bool excluida = false, bool paga = false)
    {
        const int fatura = id(QStringLiteral("INSERT INTO cntFatura (dtVencimento, vlFatura, flExcluida, dtPago, "
                                             "idTipoFatura) VALUES (:v, :vl, :ex, :pg, 4) RETURNING idFatura"),
                              {{":v", QDate(2024, 4, 10)},
                               {":vl", centavos},
                               {":ex", excluida ? 1 : 0},
                               {":pg", paga ? QVariant(QDateTime(QDate(2024, 4, 10), QTime(10, 0))) : QVariant()}});
        db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS, idFormaPagamento) VALUES (:f, :o, :fp)"),
                  {{":f", fatura}, {":o", idOS}, {":fp", forma}});
    }

    // The folder chosen through "...", the period typed, "Exportar" pressed.
    void exporta(const QString& de = QStringLiteral("01/03/2024"), const QString& ate = QStringLiteral("31/03/2024"))
    {
        if (tela->edtCaminho->text().isEmpty()) {
            dialogs().paths.enqueue(pasta.path());
            tela->btn1->click();
        }
        tela->medtDe->setTexto(de);
        tela->medtAte->setTexto(ate);
        tela->btn2->click();
    }
    QByteArray le(const QString& arquivo, const QString& dir = {}) const
    {
        QFile f(QDir(dir.isEmpty() ? pasta.path() : dir).filePath(arquivo));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sem arquivo>");
    }
    static QByteArray modelo(const QString& arquivo)
    {
        return ExportacaoMastermaq::leDe(QCoreApplication::applicationDirPath() + QStringLiteral("/mastermaq"),
                                         arquivo);
    }
    static QByteArray leDe(const QString& dir, const QString& arquivo)
    {
        QFile f(QDir(dir).filePath(arquivo));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sem arquivo>");
    }
    // The complement lines: "S" and the order's code, one per order.
    QList<QByteArray> complementos() const
    {
        QList<QByteArray> linhas = le(QStringLiteral("FMVI2.txt")).split('\n');
        linhas.removeLast(); // after the last CR LF
        for (QByteArray& l : linhas)
            l.chop(1);
        return linhas;
    }
    QStringList conteudo() const
    {
        return QDir(pasta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    void antigos()
    {
        for (const QString& nome : kArquivos) {
            QFile f(pasta.filePath(nome));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("antigo " + nome.toLatin1());
        }
    }
    void esperaAntigos()
    {
        for (const QString& nome : kArquivos)
            EXPECT_EQ(le(nome), "antigo " + nome.toLatin1()) << nome.toStdString();
    }

    QTemporaryDir pasta;
    QMap<QString, int> filial;
    std::unique_ptr<TfrmExportacaoMastermaq> tela;
};

TEST_P(ExportacaoMastermaq, OpensWithTheSwitchTickedAndEveryBranch)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Exportação Exequorio / Mastermaq"));
    EXPECT_TRUE(tela->edtCaminho->text().isEmpty());
    EXPECT_TRUE(tela->edtCaminho->isReadOnly());
    EXPECT_TRUE(tela->chbFiltrarPorData->isChecked());
    EXPECT_TRUE(tela->medtDe->isEnabled());
    EXPECT_TRUE(tela->medtDe->Vazio());
    EXPECT_TRUE(tela->medtAte->Vazio());
    // Every branch by name, the first set-up's among them.
    QStringList filiais{QStringLiteral("-- SEM FILTRO POR FILIAL PRESTADORA --")};
    exq::db::Query nomes(db(), QStringLiteral("SELECT nmFilial FROM tbgFilial ORDER BY nmFilial"));
    while (nomes.next())
        filiais << nomes.text(QStringLiteral("nmFilial")).trimmed();
    ASSERT_GE(filiais.size(), 3);
    QStringList combo;
    for (int i = 0; i < tela->cbbCmbFilialOrigem->count(); ++i)
        combo << tela->cbbCmbFilialOrigem->itemText(i);
    EXPECT_EQ(combo, filiais);
    EXPECT_EQ(tela->cbbCmbFilialOrigem->currentIndex(), 0);

    tela->chbFiltrarPorData->setChecked(false);
    EXPECT_FALSE(tela->medtDe->isEnabled());
    EXPECT_FALSE(tela->medtAte->isEnabled());

    // The picker: a folder chosen ends in a separator, a cancel changes nothing.
    dialogs().paths.enqueue(pasta.path());
    tela->btn1->click();
    EXPECT_EQ(tela->edtCaminho->text(), pasta.path() + u'/');
    ASSERT_FALSE(dialogs().shown.isEmpty());
    EXPECT_EQ(dialogs().shown.last().kind, QStringLiteral("folder"));
    EXPECT_EQ(dialogs().shown.last().caption, QStringLiteral("Selecione a pasta para salvar os arquivos."));
    dialogs().paths.enqueue(QString());
    tela->btn1->click();
    EXPECT_EQ(tela->edtCaminho->text(), pasta.path() + u'/');

    // Esc does not close it.
    tela->medtDe->setFocus();
    QTest::keyClick(tela->medtDe, Qt::Key_Escape);
    EXPECT_TRUE(tela->isVisible());
}

TEST_P(ExportacaoMastermaq, TheMonthsOrdersByteForByteAndTheSameAgain)
{
    exporta();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Informações exportadas para a pasta ") + pasta.path() + u'/');
    for (const QString& nome : kArquivos)
        EXPECT_EQ(le(nome), modelo(nome)) << nome.toStdString();
    EXPECT_EQ(conteudo(),
              (QStringList{QStringLiteral("FMVI2.txt"), QStringLiteral("FMVIM.txt"), QStringLiteral("SRC.txt")}));

    // Again over the files of the first run: the same bytes.
    dialogs().shown.clear();
    tela->btn2->click();
    EXPECT_EQ(dialogs().messages().size(), 1);
    for (const QString& nome : kArquivos)
        EXPECT_EQ(le(nome), modelo(nome)) << nome.toStdString();
}

TEST_P(ExportacaoMastermaq, TotalsOfLiveInstalmentsAndTheirCashPart)
{
    exporta(QStringLiteral("01/04/2024"), QStringLiteral("30/04/2024"));
    const QByteArray movimento = le(QStringLiteral("FMVIM.txt"));
    ASSERT_EQ(movimento.size(), 343 + 2);
    EXPECT_EQ(movimento.mid(64, 26), QByteArray("   1500000.00   1500000.00"));
    // A deleted instalment stops counting, in both totals, once it is marked.
    db().exec(QStringLiteral("UPDATE cntFatura SET flExcluida = 1 WHERE vlFatura = 150000000"));
    tela->btn2->click();
    EXPECT_EQ(le(QStringLiteral("FMVIM.txt")).mid(64, 26), QByteArray("         0.00         0.00"));
    // Paid by a cash method or not: a method that stops being one leaves the second total.
    db().exec(QStringLiteral("UPDATE cntFatura SET flExcluida = 0"));
    db().exec(QStringLiteral("UPDATE tbgFormaPagamento SET flAvista = 0"));
    tela->btn2->click();
    EXPECT_EQ(le(QStringLiteral("FMVIM.txt")).mid(64, 26), QByteArray("   1500000.00         0.00"));
}

TEST_P(ExportacaoMastermaq, FiltersByRegisteringBranchNumberAndSwitch)
{
    tela->cbbCmbFilialOrigem->setChave(filial.value(QStringLiteral("NORTE")));
    exporta();
    EXPECT_EQ(complementos(), (QList<QByteArray>{"S00001002", "S00001004"}));

    tela->cbbCmbFilialOrigem->setChave(QVariant());
    tela->chbFiltrarPorData->setChecked(false);
    tela->btn2->click();
    EXPECT_EQ(complementos(), (QList<QByteArray>{"S00000123", "S00001001", "S00001002", "S00001004", "S00002001"}));
    EXPECT_EQ(le(QStringLiteral("SRC.txt")).count("\r\n"), 5);
    EXPECT_EQ(le(QStringLiteral("FMVIM.txt")).count("\r\n"), 5);

    tela->cbbCmbFilialOrigem->setChave(filial.value(QStringLiteral("CENTRO")));
    tela->btn2->click();
    EXPECT_EQ(complementos(), (QList<QByteArray>{"S00000123", "S00001001", "S00002001"}));

    tela->edtCodOs->setText(QStringLiteral(" 2001 "));
    tela->btn2->click();
    EXPECT_EQ(complementos(), QList<QByteArray>{"S00002001"});
    // The switch back on: the number within the period and branch.
    tela->chbFiltrarPorData->setChecked(true);
    tela->btn2->click();
    EXPECT_TRUE(le(QStringLiteral("FMVI2.txt")).isEmpty());
}

TEST_P(ExportacaoMastermaq, AnEmptySelectionGivesThreeEmptyFiles)
{
    antigos();
    exporta(QStringLiteral("01/01/2020"), QStringLiteral("31/01/2020"));
    for (const QString& nome : kArquivos)
        EXPECT_EQ(le(nome), QByteArray()) << nome.toStdString();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Informações exportadas para a pasta ") + pasta.path() + u'/');
}

TEST_P(ExportacaoMastermaq, ChecksBeforeAnythingRuns)
{
    using Tela = TfrmExportacaoMastermaq;
    struct Caso {
        const char* de;
        const char* ate;
        bool filtrarPorData;
        const char* numero;
        const char* mensagem;
        std::function<QWidget*(Tela&)> foco;
    };
    const Caso casos[] = {
        {"  /  /    ", "31/03/2024", true, "", "A data inicial digitada é inválida!", [](Tela& t) { return t.medtDe; }},
        {"01/03/2024", "31/02/2024", true, "", "A data final digitada é inválida!", [](Tela& t) { return t.medtAte; }},
        // Checked with the switch off too: the focus goes to the switch.
        {"01/03/20  ", "31/03/2024", false, "", "A data inicial digitada é inválida!",
         [](Tela& t) { return t.chbFiltrarPorData; }},
        {"01/03/2024", "  /  /    ", false, "", "A data final digitada é inválida!",
         [](Tela& t) { return t.chbFiltrarPorData; }},
        {"01/03/2024", "31/03/2024", true, "12a", "O número da OS deve ser um número inteiro.",
         [](Tela& t) { return t.edtCodOs; }},
        {"01/03/2024", "31/03/2024", true, "1001; DELETE FROM funOS", "O número da OS deve ser um número inteiro.",
         [](Tela& t) { return t.edtCodOs; }},
    };
    antigos();
    dialogs().paths.enqueue(pasta.path());
    tela->btn1->click();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.mensagem);
        dialogs().shown.clear();
        tela->chbFiltrarPorData->setChecked(caso.filtrarPorData);
        tela->edtCodOs->setText(QString::fromLatin1(caso.numero));
        tela->medtDe->setTexto(QString::fromLatin1(caso.de));
        tela->medtAte->setTexto(QString::fromLatin1(caso.ate));
        tela->btn2->click();
        ASSERT_EQ(dialogs().shown.size(), 1);
        EXPECT_EQ(dialogs().shown[0].text, QString::fromUtf8(caso.mensagem));
        EXPECT_EQ(dialogs().shown[0].icon, exq::DialogService::Icon::Error);
        EXPECT_EQ(tela->focusWidget(), caso.foco(*tela));
        esperaAntigos();
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM funOS")).toInt(), 5);
}

TEST_P(ExportacaoMastermaq, AUserDeniedTheRightWritesNothing)
{
    antigos();
    exq::test::NegaOperacoes(db(), {104300000});
    exporta();
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("Usuário sem permissão para exportar as informações para a Mastermaq.")});
    esperaAntigos();
}

TEST_P(ExportacaoMastermaq, NoFolderWritesNothing)
{
    const QStringList antes = QDir::current().entryList(QDir::Files);
    tela->medtDe->setTexto(QStringLiteral("01/03/2024"));
    tela->medtAte->setTexto(QStringLiteral("31/03/2024"));
    tela->btn2->click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Escolha a pasta onde os arquivos serão gravados.")});
    EXPECT_EQ(tela->focusWidget(), tela->btn1);
    EXPECT_EQ(QDir::current().entryList(QDir::Files), antes);
}

TEST_P(ExportacaoMastermaq, AFailureLeavesEveryFileAsItWas)
{
    antigos();
    // A code of nine digits would lose one in the files: the export stops naming it.
    db().exec(QStringLiteral("UPDATE funOS SET cdOS = 123456789 WHERE cdOS = 1004"));
    exporta();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("O número da OS 123456789 não cabe nos 8 dígitos dos arquivos "
                                                      "da Mastermaq. Nenhum arquivo foi gravado."));
    esperaAntigos();
    EXPECT_EQ(conteudo().size(), 3);
    // An order without a number, wherever the engine sorts it.
    db().exec(QStringLiteral("UPDATE funOS SET cdOS = NULL WHERE cdOS = 123456789"));
    tela->btn2->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Há uma OS sem número na seleção. Nenhum arquivo foi gravado."));
    esperaAntigos();
    db().exec(QStringLiteral("UPDATE funOS SET cdOS = 1004 WHERE cdOS IS NULL"));

    // FMVIM.txt cannot be replaced (a folder holds the name): SRC.txt, renamed before it, comes back.
    ASSERT_TRUE(QFile::remove(pasta.filePath(QStringLiteral("FMVIM.txt"))));
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("FMVIM.txt")));
    dialogs().shown.clear();
    tela->btn2->click();
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_TRUE(dialogs().shown[0].text.startsWith(QStringLiteral("Não foi possível gravar o arquivo FMVIM.txt")))
        << dialogs().shown[0].text.toStdString();
    EXPECT_EQ(dialogs().shown[0].icon, exq::DialogService::Icon::Error);
    EXPECT_EQ(le(QStringLiteral("SRC.txt")), QByteArray("antigo SRC.txt"));
    EXPECT_EQ(le(QStringLiteral("FMVI2.txt")), QByteArray("antigo FMVI2.txt"));
    EXPECT_EQ(conteudo(),
              (QStringList{QStringLiteral("FMVI2.txt"), QStringLiteral("FMVIM.txt"), QStringLiteral("SRC.txt")}));

    // The folder gone since it was chosen.
    const QString escolhida = tela->edtCaminho->text();
    ASSERT_TRUE(QDir(pasta.path()).removeRecursively());
    dialogs().shown.clear();
    tela->btn2->click();
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_TRUE(dialogs().shown[0].text.startsWith(QStringLiteral("Não foi possível gravar o arquivo SRC.txt")));
    EXPECT_FALSE(QDir(escolhida).exists());
}

TEST_P(ExportacaoMastermaq, ADatabaseErrorGivesItsMessageAndLeavesEveryFile)
{
    antigos();
    // The message the program's own connection gives for the same statement.
    db().exec(QStringLiteral("ALTER TABLE tbgFormaPagamento RENAME TO tbgFormaPagamento_guardada"));
    const auto devolve = qScopeGuard(
        [this] { db().exec(QStringLiteral("ALTER TABLE tbgFormaPagamento_guardada RENAME TO tbgFormaPagamento")); });
    QString esperado;
    try {
        QTemporaryDir outra;
        exq::reports_finance::FiltroMastermaq filtro;
        filtro.de = QDate(2024, 3, 1);
        filtro.ate = QDate(2024, 3, 31);
        exq::reports_finance::ExportaMastermaq(db(), filtro, outra.path());
    } catch (const exq::db::DbError& erro) {
        esperado = erro.text();
    }
    ASSERT_FALSE(esperado.isEmpty());
    exporta();
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().messages().first().startsWith(QStringLiteral("ACONTECEU UM ERRO")))
        << dialogs().messages().first().toStdString();
    EXPECT_TRUE(dialogs().messages().first().contains(esperado)) << dialogs().messages().first().toStdString();
    EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);
    esperaAntigos();
    EXPECT_EQ(conteudo().size(), 3) << conteudo().join(u' ').toStdString();
}

// Within a transaction the rows it wrote are the program's connection's alone: that connection
// writes the files, with what it sees.
TEST_P(ExportacaoMastermaq, WithinATransactionTheProgramsConnectionExportsWhatItSees)
{
    exq::db::Transaction transacao(db());
    db().exec(QStringLiteral("UPDATE funOS SET cdOS = 1003 WHERE cdOS = 1004"));
    exporta();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Informações exportadas para a pasta ") + pasta.path() + u'/');
    EXPECT_EQ(complementos(), (QList<QByteArray>{"S00000123", "S00001001", "S00001002", "S00001003"}));
}

// The export runs off the window's thread on a connection of its own. While its statement runs
// long, the progress line's "Cancelar" (or Esc on it), or the screen closed, stops it: the statement is
// interrupted in the database, its thread ends with its connection, the folder is as it was,
// nothing is said, and the screen exports again.
TEST_P(ExportacaoMastermaq, CancelarOrClosingTheScreenStopsTheExportAndLeavesEveryFile)
{
    antigos();
    dialogs().paths.enqueue(pasta.path());
    tela->btn1->click();
    const int conexoes = exq::db::BackgroundReader::connectionsOpen();
    enum class Como { Cancelar, Esc, FechaATela };
    for (const Como como : {Como::Cancelar, Como::Esc, Como::FechaATela}) {
        const bool fecha = como == Como::FechaATela;
        SCOPED_TRACE(como == Como::Cancelar ? "Cancelar" : como == Como::Esc ? "Esc" : "the screen closed");
        exq::test::resetDialogs();
        int linhas = 0;
        QString texto;
        {
            const exq::test::TabelaSemFim semFim(db(), QStringLiteral("funOS"));
            const exq::test::NaLinhaDeLeitura usuario([&](QProgressDialog& linha) {
                ++linhas;
                texto = linha.labelText();
                if (como == Como::FechaATela)
                    tela->close();
                else if (como == Como::Esc)
                    QTest::keyClick(&linha, Qt::Key_Escape);
                else
                    QTest::mouseClick(linha.findChild<QPushButton*>(), Qt::LeftButton);
            });
            // A progress line that never shows fails the test, and the screen is closed so that
            // the export ends.
            QTimer guarda;
            guarda.setSingleShot(true);
            QObject::connect(&guarda, &QTimer::timeout, [&] {
                ADD_FAILURE() << "the export's progress line never showed";
                tela->close();
            });
            guarda.start(60000);
            exporta();
        }
        EXPECT_EQ(linhas, 1);
        EXPECT_EQ(texto, QStringLiteral("Lendo os dados do relatório..."));
        EXPECT_EQ(dialogs().messages(), QStringList()) << "a stopped export says nothing";
        esperaAntigos();
        EXPECT_EQ(conteudo().size(), 3) << conteudo().join(u' ').toStdString();
        EXPECT_EQ(exq::db::BackgroundReader::connectionsOpen(), conexoes);
        if (engine() == exq::db::Engine::Postgres) {
            EXPECT_EQ(exq::test::SonosNoBanco(db()), 0) << "the statement was interrupted in the database";
        }
        EXPECT_EQ(tela->isVisible(), !fecha);

        tela->show();
        exporta();
        EXPECT_EQ(dialogs().lastMessage(),
                  QStringLiteral("Informações exportadas para a pasta ") + pasta.path() + u'/');
        for (const QString& nome : kArquivos)
            EXPECT_EQ(le(nome), modelo(nome)) << nome.toStdString();
        antigos();
    }
}

// Makes the folder refuse new names: by its permissions, or for the superuser, whom they do not
// stop, by the file system's immutable flag. False when neither holds here.
bool somenteLeitura(const QString& pasta, bool ligado)
{
    if (::geteuid() != 0)
        return QFile::setPermissions(pasta, ligado ? QFile::ReadOwner | QFile::ExeOwner
                                                   : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const int fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int marcas = 0;
    bool feito = ::ioctl(fd, FS_IOC_GETFLAGS, &marcas) == 0;
    marcas = ligado ? (marcas | FS_IMMUTABLE_FL) : (marcas & ~FS_IMMUTABLE_FL);
    feito = feito && ::ioctl(fd, FS_IOC_SETFLAGS, &marcas) == 0;
    ::close(fd);
    return feito;
}

TEST_P(ExportacaoMastermaq, AReadOnlyFolderKeepsItsFiles)
{
    antigos();
    if (!somenteLeitura(pasta.path(), true))
        GTEST_SKIP() << "this file system cannot make a folder read-only for this user";
    const auto devolve = qScopeGuard([this] { somenteLeitura(pasta.path(), false); });
    exporta();
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("Não foi possível gravar o arquivo SRC.txt")))
        << dialogs().lastMessage().toStdString();
    esperaAntigos();
    EXPECT_EQ(conteudo().size(), 3);
}

EXQ_INSTANTIATE_DB_TEST(ExportacaoMastermaq);

} // namespace
