// The self-update: which version the check finds, when it is mandatory, the download from
// the first or the second address with its digest check and progress, and the installer
// started with its arguments (a stand-in script that records them).
#include "core/Local.h"
#include "core/uClasses.h"
#include "platform/app/FileSignature.h"
#include "shell/update/AtualizacaoSistema.h"
#include "tests/support/DbFixture.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <openssl/evp.h>
#include <optional>

using exq::test::dialogs;
using exq::test::LocalHttpServer;

namespace {

// Every failure dialog is compared with this text plus Local->PaginaDeSuporte, so the trailing
// space after the colon is part of what the tests check.
const QString kFalha = QStringLiteral("Não foi possível baixar o arquivo de instalação.\n"
                                      "Baixe da internet e faça a instalação manualmente.\n\nEndereço: ");

// A harmless installer: writes each argument it got on a line of its own.
const QByteArray kInstalador = "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/argumentos.txt\"\n";

// Lower-case hex, the form stored in dsDigestoSHA256 and copied into the signed manifest. Another
// letter case would change the signed bytes.
QString digestOf(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

// A release key pair of the test's own: the one built into the program has its private half
// with the release owner only.
struct ChaveDeTeste {
    // Each instance generates a new pair and owns it. Two instances therefore never verify each
    // other's signatures, which is what the "outra chave" case relies on.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> privada{EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"),
                                                                &EVP_PKEY_free};

    QByteArray publica() const
    {
        // A raw Ed25519 public key is 32 bytes. `size` goes in as the room in the buffer and comes
        // back as the length written.
        QByteArray bytes(32, '\0');
        size_t size = static_cast<size_t>(bytes.size());
        EVP_PKEY_get_raw_public_key(privada.get(), reinterpret_cast<unsigned char*>(bytes.data()), &size);
        return bytes;
    }

    QString assina(const QByteArray& data) const
    {
        // An Ed25519 signature is 64 bytes whatever the length of the data, so the buffer needs no
        // sizing call first.
        QByteArray signature(64, '\0');
        size_t size = static_cast<size_t>(signature.size());
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        // The digest argument stays null because Ed25519 does its own hashing. OpenSSL accepts it
        // only through the one-shot EVP_DigestSign, not through update calls.
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, privada.get());
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(data.constData()), static_cast<size_t>(data.size()));
        return QString::fromLatin1(signature.toBase64());
    }
};

// One pair for the whole test program, made on first use. versao() signs with it and verificador()
// hands out its public half, so both must reach the same object.
const ChaveDeTeste& chave()
{
    static const ChaveDeTeste pair;
    return pair;
}

// A test describes rows with Linha, stores them with versao(), runs the checker from verificador()
// and then reads what its hooks recorded in the members at the end of the class.
class Atualizacao : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // A skip in the base SetUp returns from that function only, so this one has to stop by
        // itself before it inserts rows.
        if (IsSkipped())
            return;
        dialogs();
        Local->nmLogin = QStringLiteral("MARIA SILVA");
        // A value that is easy to recognise: a later test searches the installer's recorded
        // arguments for it.
        Local->dsSenha = QStringLiteral("segredo-123");
        Local->idFilialUsuario = 3;
        setLocal(3, 2, 8, 9);
        // versao() attaches rows to this id unless it is given another.
        idSistema = sistema(Local->nmSistema, 1);
        server.route("/setup/Instalador.sh", kInstalador);
    }

    void setLocal(int a, int b, int c, int d)
    {
        Local->nnVersao1 = QString::number(a);
        Local->nnVersao2 = QString::number(b);
        Local->nnVersao3 = QString::number(c);
        Local->nnVersao4 = QString::number(d);
    }

    // RETURNING yields the new id from the insert itself. The same name can be inserted twice with
    // another active flag, which gives a second row with its own id.
    int sistema(const QString& nome, int ativo)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO segSistema (nmSistema, flAtiva) VALUES (:n, :a) RETURNING idSistema"),
                    {{":n", nome}, {":a", ativo}})
            .toInt();
    }

    // The defaults describe a version that installs without further setup. Tests fill the first
    // fields by position, so their order matters: {{3, 3, 0, 0}, 0, 0} is an optional, inactive
    // 3.3.0.0.
    struct Linha {
        // Must hold four numbers, because versao() reads indexes 0 to 3 without checking.
        QList<int> partes;
        int minima = 0;
        int ativa = 1;
        QString origem1 = QStringLiteral("/setup/Instalador.sh");
        QString origem2 = {};
        QString digesto = digestOf(kInstalador);
        std::optional<QString> assinatura = {}; // none: the release key's, over the row's manifest
        // Written with a backslash, while the file is expected below the update folder with a
        // slash, as instalador() spells it.
        QString destino = QStringLiteral("Exequorio\\Instalador.sh");
        // The quotes keep a value with spaces together. The installer is expected to receive two
        // arguments from this, the second being /DIR=Pasta do Programa without quotes.
        QString parametros = QStringLiteral("/SILENT /DIR=\"Pasta do Programa\"");
    };

    // The manifest the release owner signs for a row, spelt out here as the script writes it.
    static QByteArray manifesto(const Linha& l)
    {
        QStringList partes;
        for (const int p : l.partes)
            partes << QString::number(p);
        // The order of the lines and the final newline belong to the signed bytes. The addresses,
        // the destination and the active flag are not among them, so a row may change its address
        // and keep its signature.
        return "exequorio-atualizacao 1\nversao=" + partes.join(u'.').toUtf8() +
               "\nobrigatoria=" + QByteArray::number(l.minima) + "\nsha256=" + l.digesto.toUtf8() +
               "\nparametros=" + l.parametros.toUtf8() + "\n";
    }

    // Without an assinatura the row is signed over the values it finally has, so a test that
    // alters a field first still stores a matching signature. An empty QString counts as a given
    // signature and is stored as it is.
    void versao(const Linha& l, int sistemaId = 0)
    {
        // Only a path that begins with a slash gets the server's address in front. An empty
        // origem2 stays empty instead of becoming the address of the server's root.
        auto url = [this](const QString& path) { return path.startsWith(u'/') ? server.base() + path : path; };
        db().exec(QStringLiteral(
                      "INSERT INTO segVersaoSistema (idSistema, nnVersao1, nnVersao2, nnVersao3, nnVersao4, "
                      "dsVersao, flAtiva, flVersaoMinima, dsArquivoOrigem1, dsArquivoOrigem2, "
                      "dsArquivoDestino, dsParametros, dsDigestoSHA256, dsAssinatura) VALUES (:s, :v1, :v2, :v3, :v4, "
                      ":ds, :at, :mi, :o1, :o2, :de, :pa, :di, :as)"),
                  {{":s", sistemaId ? sistemaId : idSistema},
                   {":v1", l.partes[0]},
                   {":v2", l.partes[1]},
                   {":v3", l.partes[2]},
                   {":v4", l.partes[3]},
                   {":ds", QStringLiteral("Novidades")},
                   {":at", l.ativa},
                   {":mi", l.minima},
                   {":o1", url(l.origem1)},
                   {":o2", url(l.origem2)},
                   {":de", l.destino},
                   {":pa", l.parametros},
                   {":di", l.digesto},
                   {":as", l.assinatura.value_or(chave().assina(manifesto(l)))}});
    }

    // The check with the installer start and the program's end recorded, not done.
    std::unique_ptr<TAtualizacaoSistema> verificador()
    {
        // The hooks capture the fixture, so the checker must not outlive it. Each call builds a
        // new checker, but all of them record into the same members, where the results add up.
        auto a = std::make_unique<TAtualizacaoSistema>(*Local);
        // Has to match the key versao() signs with, or the rows would be refused for their
        // signature.
        a->ChavePublica = chave().publica();
        // The trailing slash is the same form of folder that the CaminhoDoInstalador test passes.
        a->PastaDeAtualizacao = pasta.path() + u'/';
        // Recording the wait instead of sleeping keeps the two-second pause of a mandatory update
        // out of the test's running time.
        a->Aguardar = [this](int ms) { esperas << ms; };
        a->Status = [this](const QString& s) { status << s; };
        a->Progresso = [this](qint64 feito, qint64 total) { progresso.append({feito, total}); };
        // Returning true reports a started installer, after which the checker goes on to end the
        // program. A test for the failing start replaces this hook.
        a->IniciarProcesso = [this](const QString& programa, const QStringList& argumentos) {
            iniciados.append({programa, argumentos});
            return true;
        };
        // Counted only, since really ending the program would end the test run.
        a->EncerrarPrograma = [this] { ++encerrado; };
        return a;
    }

    QString instalador() const { return pasta.filePath(QStringLiteral("Exequorio/Instalador.sh")); }

    LocalHttpServer server;
    // Deleted with its contents when the fixture goes, so no test finds an installer downloaded by
    // another.
    QTemporaryDir pasta;
    int idSistema = 0;
    QStringList status;
    QList<int> esperas;
    QList<QPair<qint64, qint64>> progresso;
    QList<QPair<QString, QStringList>> iniciados;
    int encerrado = 0;
};

TEST(NumeroDaVersao, PadsEachPartToTwoDigits)
{
    EXPECT_EQ(TAtualizacaoSistema::NumeroDaVersao(3, 2, 8, 9), 3020809);
    EXPECT_EQ(TAtualizacaoSistema::NumeroDaVersao(3, 2, 10, 0), 3021000);
    EXPECT_EQ(TAtualizacaoSistema::NumeroDaVersao(0, 0, 0, 1), 1);
    EXPECT_GT(TAtualizacaoSistema::NumeroDaVersao(3, 2, 10, 0), TAtualizacaoSistema::NumeroDaVersao(3, 2, 9, 99));
}

// An empty result means that the destination is refused.
TEST(CaminhoDoInstalador, StaysInsideTheUpdateFolder)
{
    const QString pasta = QStringLiteral("/home/u/.local/share/");
    // Outer blanks are dropped, both separators are accepted and one folder level is allowed. An
    // empty name, a step up, an absolute path, a drive letter, two folder levels and a folder
    // without a file name are refused.
    const struct {
        const char* destino;
        const char* esperado;
    } casos[] = {
        {"Setup.exe", "/home/u/.local/share/Setup.exe"},
        {"  Exequorio\\Setup.exe ", "/home/u/.local/share/Exequorio/Setup.exe"},
        {"Exequorio/Setup.exe", "/home/u/.local/share/Exequorio/Setup.exe"},
        {"", ""},
        {"..\\Setup.exe", ""},
        {"Exequorio\\..\\..\\Setup.exe", ""},
        {"/etc/Setup.exe", ""},
        {"C:\\Temp\\Setup.exe", ""},
        {"a\\b\\Setup.exe", ""},
        {"Exequorio\\", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TAtualizacaoSistema::CaminhoDoInstalador(pasta, QString::fromUtf8(c.destino)),
                  QString::fromUtf8(c.esperado))
            << c.destino;
}

TEST_P(Atualizacao, NewerVersionIsOfferedAndMayBeDeclined)
{
    versao({{3, 2, 8, 9}});
    versao({{3, 2, 10, 0}});
    versao({{3, 2, 7, 0}, 1}); // an older mandatory one, already installed
    auto a = verificador();
    EXPECT_EQ(a->ProcuraNovaVersao().nnVersao, QStringLiteral("3.2.10.0"));

    dialogs().answers.enqueue(mrNo);
    // Starts as true, so the false expected below must have been written by the call.
    bool obrigatoria = true;
    // The result is false for a declined offer and also after a started installer, so the return
    // value alone does not tell the caller which of the two happened.
    EXPECT_FALSE(a->VerificaAtualizacao(obrigatoria));
    EXPECT_FALSE(obrigatoria);
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(dialogs().shown[0].kind, QStringLiteral("question"));
    EXPECT_EQ(dialogs().shown[0].text,
              QStringLiteral("Existe uma nova versão deste programa: 3.2.10.0\n\nDESEJA ATUALIZAR?"));
    // Nothing is fetched before the user has agreed.
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(iniciados.isEmpty());
    EXPECT_EQ(status.value(0), QStringLiteral("Procurando atualizações..."));
}

// Here the check returns true, the answer that lets the login go on. The rows cover an equal
// version, a lower one, and higher ones that must be left out.
TEST_P(Atualizacao, NothingNewerOrNotForThisProgramGoesOn)
{
    versao({{3, 2, 8, 9}});
    versao({{3, 2, 8, 8}, 1});
    versao({{3, 3, 0, 0}, 0, 0});                                           // inactive version
    versao({{4, 0, 0, 0}, 1}, sistema(QStringLiteral("OutroPrograma"), 1)); // another program
    // Same name as the tested program but another segSistema row, so matching by name alone would
    // wrongly force version 4.1.0.0.
    versao({{4, 1, 0, 0}, 1}, sistema(Local->nmSistema, 0));                // the program's inactive row
    bool obrigatoria = true;
    EXPECT_TRUE(verificador()->VerificaAtualizacao(obrigatoria));
    EXPECT_FALSE(obrigatoria);
    EXPECT_TRUE(dialogs().shown.isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_P(Atualizacao, MissingMandatoryVersionMakesTheNewestMandatory)
{
    versao({{3, 2, 9, 0}, 1});
    versao({{3, 2, 10, 0}});
    auto a = verificador();
    const TAtualizacaoSistema::Versao nova = a->ProcuraNovaVersao();
    EXPECT_EQ(nova.nnVersao, QStringLiteral("3.2.10.0"));
    // False says that the latest mandatory version is not installed yet.
    EXPECT_FALSE(nova.PossuiUltimaObrigatoria);

    bool obrigatoria = false;
    EXPECT_FALSE(a->VerificaAtualizacao(obrigatoria));
    EXPECT_TRUE(obrigatoria);
    EXPECT_TRUE(dialogs().shown.isEmpty()) << dialogs().lastMessage();
    EXPECT_TRUE(status.contains(QStringLiteral("Atualização obrigatória encontrada!")));
    // One pause of 2000 ms belongs to the mandatory path; the optional path is expected to record
    // none.
    EXPECT_EQ(esperas, QList<int>{2000});
    ASSERT_EQ(iniciados.size(), 1);
    EXPECT_EQ(iniciados[0].first, instalador());
    EXPECT_EQ(encerrado, 1);
    QFile f(instalador());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), kInstalador);
    // Nothing may stay behind under the temporary name once the installer is in place.
    EXPECT_FALSE(QFile::exists(instalador() + QStringLiteral(".parcial")));
}

TEST_P(Atualizacao, MandatoryAlreadyInstalledLeavesTheChoiceToTheUser)
{
    versao({{3, 2, 9, 0}, 1});
    versao({{3, 2, 10, 0}});
    // The rows are those of the previous test and only the installed version differs: 3020905 is
    // above the mandatory 3020900, so the choice returns to the user.
    setLocal(3, 2, 9, 5);
    auto a = verificador();

    dialogs().answers.enqueue(mrNo);
    bool obrigatoria = true;
    EXPECT_FALSE(a->VerificaAtualizacao(obrigatoria));
    EXPECT_FALSE(obrigatoria);
    EXPECT_TRUE(iniciados.isEmpty());

    // The same checker runs a second time with the other answer. The recordings add up, so a
    // single start below also shows that the refusal started nothing.
    dialogs().answers.enqueue(mrYes);
    EXPECT_FALSE(a->VerificaAtualizacao(obrigatoria));
    EXPECT_FALSE(obrigatoria);
    EXPECT_TRUE(esperas.isEmpty());
    ASSERT_EQ(iniciados.size(), 1);
    EXPECT_EQ(encerrado, 1);
}

// There is no earlier mandatory row here: the flag on the newest version is enough by itself.
TEST_P(Atualizacao, NewestFlaggedMinimumIsMandatoryWithoutAsking)
{
    versao({{3, 2, 10, 0}, 1});
    bool obrigatoria = false;
    EXPECT_FALSE(verificador()->VerificaAtualizacao(obrigatoria));
    EXPECT_TRUE(obrigatoria);
    EXPECT_TRUE(dialogs().shown.isEmpty());
    EXPECT_EQ(iniciados.size(), 1);
}

TEST_P(Atualizacao, FailingFirstAddressFallsBackToTheSecond)
{
    Linha l{{3, 3, 0, 0}, 1};
    // No route exists for this path, so the first address answers with an error status.
    l.origem1 = QStringLiteral("/fora-do-ar/Instalador.sh");
    l.origem2 = QStringLiteral("/setup/Instalador.sh");
    versao(l);
    bool obrigatoria = false;
    EXPECT_FALSE(verificador()->VerificaAtualizacao(obrigatoria));
    const auto requests = server.requests();
    // One request for each address, in the order of the row, with no second try at the first.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].target, QByteArray("/fora-do-ar/Instalador.sh"));
    EXPECT_EQ(requests[1].target, QByteArray("/setup/Instalador.sh"));
    EXPECT_EQ(iniciados.size(), 1);
    // The failure of the first address is not shown to the user once the second has delivered the
    // file.
    EXPECT_TRUE(dialogs().shown.isEmpty());
}

TEST_P(Atualizacao, DigestMismatchOrNoDigestIsAFailedDownload)
{
    // versao() signs the row with whichever digest it is given, so the signature matches in both
    // rounds and the digest is what makes the download fail.
    for (const QString& digesto : {digestOf("outro conteudo"), QString()}) {
        SCOPED_TRACE(digesto.toStdString());
        // Both rounds share one database. Without this the row of the first round would still be
        // there in the second.
        db().exec(QStringLiteral("DELETE FROM segVersaoSistema"));
        Linha l{{3, 3, 0, 0}, 1};
        // The second address serves the same bytes, so the fallback fails too, and one dialog is
        // expected for both attempts together.
        l.origem2 = l.origem1;
        l.digesto = digesto;
        versao(l);
        dialogs().shown.clear();
        bool obrigatoria = false;
        EXPECT_FALSE(verificador()->VerificaAtualizacao(obrigatoria));
        EXPECT_TRUE(obrigatoria); // the login dialog ends the program
        EXPECT_TRUE(iniciados.isEmpty());
        EXPECT_EQ(encerrado, 0);
        EXPECT_FALSE(QFile::exists(instalador()));
        EXPECT_FALSE(QFile::exists(instalador() + QStringLiteral(".parcial")));
        ASSERT_EQ(dialogs().shown.size(), 1);
        EXPECT_EQ(dialogs().shown[0].text, kFalha + Local->PaginaDeSuporte);
        EXPECT_EQ(dialogs().shown[0].icon, exq::DialogService::Icon::Error);
    }
}

// Each case stores one altered row and expects the same outcome: no start, no file left in the
// folder and the usual failure message.
TEST_P(Atualizacao, OnlyARowWhoseManifestTheReleaseKeySignedRuns)
{
    // Only served and hashed here. verificador() records a start instead of making one, so this
    // script would not run even if the check let it through.
    const QByteArray adulterado = kInstalador + "rm -rf \"$HOME\"\n";
    server.route("/setup/Adulterado.sh", adulterado);
    const ChaveDeTeste outra;
    // Never changed itself: each case alters a copy, and several sign the manifest of this
    // original.
    const Linha assinada{{3, 3, 0, 0}, 1};
    struct Caso {
        const char* nome;
        // Runs before versao(). A change that sets no assinatura is therefore signed together with
        // the altered row.
        std::function<void(Linha&)> muda;
    };
    // Whoever writes the version row can set the address, the digest, the version, the
    // mandatory flag and the parameters, but not a signature that the release key verifies
    // over them.
    const QList<Caso> casos{
        {"sem assinatura", [](Linha& l) { l.assinatura = QString(); }},
        {"assinatura ilegível", [](Linha& l) { l.assinatura = QStringLiteral("x%%"); }},
        {"outra chave", [&](Linha& l) { l.assinatura = outra.assina(manifesto(l)); }},
        {"linha antiga: só o instalador assinado", [](Linha& l) { l.assinatura = chave().assina(kInstalador); }},
        {"versão trocada",
         [&](Linha& l) {
             l.assinatura = chave().assina(manifesto(assinada));
             l.partes = {99, 0, 0, 0};
         }},
        {"obrigatória trocada",
         [&](Linha& l) {
             l.assinatura = chave().assina(manifesto(assinada));
             // Clearing the flag makes the row optional, so a question comes before the failure.
             // That is why the loop looks at the last dialog and not at the first.
             l.minima = 0;
         }},
        {"parâmetros trocados",
         [&](Linha& l) {
             l.assinatura = chave().assina(manifesto(assinada));
             l.parametros = QStringLiteral("--silencioso --pasta=/outra/pasta");
         }},
        {"digesto e endereço trocados",
         [&](Linha& l) {
             // The new digest does fit the new file, so a digest check alone would accept this
             // row. The signature over the original manifest is what refuses it.
             l.assinatura = chave().assina(manifesto(assinada));
             l.origem1 = QStringLiteral("/setup/Adulterado.sh");
             l.digesto = digestOf(adulterado);
         }},
        {"arquivo que não é o do digesto assinado",
         [](Linha& l) { l.origem1 = QStringLiteral("/setup/Adulterado.sh"); }},
    };
    // The last case keeps a valid signature and a valid digest but serves another file, so it has
    // to fail at the comparison of the downloaded bytes.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        db().exec(QStringLiteral("DELETE FROM segVersaoSistema"));
        Linha l = assinada;
        caso.muda(l);
        versao(l);
        dialogs().shown.clear();
        // A mandatory case asks nothing and leaves its mrYes in the queue, which would otherwise
        // pile up for the later cases.
        dialogs().answers.clear();
        dialogs().answers.enqueue(mrYes); // asked only when the row is not mandatory
        bool obrigatoria = false;
        EXPECT_FALSE(verificador()->VerificaAtualizacao(obrigatoria));
        EXPECT_TRUE(iniciados.isEmpty());
        EXPECT_FALSE(QFile::exists(instalador()));
        EXPECT_FALSE(QFile::exists(instalador() + QStringLiteral(".parcial")));
        // Guards last(), which must not be called on an empty list.
        ASSERT_FALSE(dialogs().shown.isEmpty());
        EXPECT_EQ(dialogs().shown.last().text, kFalha + Local->PaginaDeSuporte);
    }
    // The same row with the release key's signature over its manifest installs.
    db().exec(QStringLiteral("DELETE FROM segVersaoSistema"));
    // The unchanged row shows that the refusals above come from the single change in each case and
    // not from something all of them share.
    versao(assinada);
    bool obrigatoria = false;
    EXPECT_FALSE(verificador()->VerificaAtualizacao(obrigatoria));
    EXPECT_EQ(iniciados.size(), 1);
}

// The release script makes a key pair and signs an installer; the program accepts that
// signature under that public key and no other.
TEST(AssinaturaDaVersao, TheReleaseScriptSignsWhatTheProgramVerifies)
{
    QTemporaryDir pasta;
    // The build copies the script beside this test program (tests/shell/update/CMakeLists.txt).
    const QString script = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("sign-release.sh"));
    const QString chavePrivada = pasta.filePath(QStringLiteral("release.pem"));
    // Runs the script, expects exit code 0 and returns its name=value output lines as a table.
    auto roda = [&](const QStringList& argumentos) {
        QProcess p;
        p.start(script, argumentos);
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        QHash<QString, QString> valores;
        // Splits at the first equals sign only, so the padding of a Base64 value survives:
        // "a=bc==" gives the name "a" and the value "bc==".
        for (const QString& linha : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
            valores.insert(linha.section(u'=', 0, 0), linha.section(u'=', 1));
        return valores;
    };
    const QByteArray publica = QByteArray::fromBase64(roda({QStringLiteral("--nova-chave"), chavePrivada})
                                                          .value(QStringLiteral("EXQ_RELEASE_PUBLIC_KEY"))
                                                          .toLatin1());
    // Unexpected output decodes to an empty or shorter array, so the test stops here and not in
    // the signature checks.
    ASSERT_EQ(publica.size(), 32);
    // Neither the group nor others may read the private key file the script created.
    EXPECT_EQ(QFileInfo(chavePrivada).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    const QString instalador = pasta.filePath(QStringLiteral("Instalador.sh"));
    QFile f(instalador);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kInstalador);
    // Closing writes the buffered bytes out before the script, another process, reads the file.
    f.close();
    const auto linha = roda({chavePrivada, instalador, QStringLiteral("03.2.10.0"), QStringLiteral("1"),
                             QStringLiteral("  --silencioso \"Pasta do Programa\"  ")});
    EXPECT_EQ(linha.value(QStringLiteral("dsDigestoSHA256")), digestOf(kInstalador));
    // Filled by hand with the normalised values, so the check passes only if Manifesto() and the
    // script produce the same bytes.
    TAtualizacaoSistema::Versao v;
    v.nnVersao = QStringLiteral("3.2.10.0");
    v.flVersaoMinima = true;
    v.dsDigestoSHA256 = digestOf(kInstalador);
    v.dsParametros = QStringLiteral("--silencioso \"Pasta do Programa\"");
    const QString assinatura = linha.value(QStringLiteral("dsAssinatura"));
    EXPECT_TRUE(exq::signatureValid(TAtualizacaoSistema::Manifesto(v), assinatura, publica));
    EXPECT_FALSE(exq::signatureValid(TAtualizacaoSistema::Manifesto(v), assinatura, chave().publica()));
    EXPECT_FALSE(exq::signatureValid(TAtualizacaoSistema::Manifesto(v), QString(), publica));
    // Each change touches one signed field and keeps the signature, so the manifest differs in one
    // line and must be refused.
    for (auto muda : std::initializer_list<std::function<void(TAtualizacaoSistema::Versao&)>>{
             [](auto& x) { x.nnVersao = QStringLiteral("99.0.0.0"); }, [](auto& x) { x.flVersaoMinima = false; },
             [](auto& x) { x.dsParametros = QStringLiteral("--pasta=/"); }}) {
        TAtualizacaoSistema::Versao outra = v;
        muda(outra);
        EXPECT_FALSE(exq::signatureValid(TAtualizacaoSistema::Manifesto(outra), assinatura, publica));
    }
    // A version that is not four numbers, or parameters over two lines, are not signed.
    QProcess p;
    // Started directly and not through roda(), which would report the non-zero exit code as a
    // failure.
    p.start(script, {chavePrivada, instalador, QStringLiteral("3.2"), QStringLiteral("1")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 2);
}

TEST_P(Atualizacao, DownloadReportsProgressInTheStatus)
{
    // The filler is one long shell comment line, so the file remains a valid script while reaching
    // about 400 KB.
    QByteArray grande = kInstalador + '#' + QByteArray(400 * 1024, 'x') + '\n';
    server.route("/setup/Grande.sh", grande);
    Linha l{{3, 3, 0, 0}, 1};
    l.origem1 = QStringLiteral("/setup/Grande.sh");
    // The default digest belongs to the small installer and would make this download fail.
    l.digesto = digestOf(grande);
    versao(l);
    bool obrigatoria = false;
    verificador()->VerificaAtualizacao(obrigatoria);
    ASSERT_FALSE(progresso.isEmpty());
    // The last report has to be complete, with the bytes done equal to the total.
    EXPECT_EQ(progresso.last(), (QPair<qint64, qint64>(grande.size(), grande.size())));
    EXPECT_TRUE(status.contains(QStringLiteral("Baixando o arquivo de instalação...")));
    EXPECT_TRUE(status.contains(QStringLiteral("Baixando o arquivo de instalação...  100,00%"))) << status.join(u'|');
    EXPECT_EQ(iniciados.size(), 1);
}

TEST_P(Atualizacao, InstallerStartsWithItsArgumentsAndNeverThePassword)
{
    versao({{3, 3, 0, 0}, 1});
    auto a = verificador();
    // Records the call and then hands it to the default hook of a fresh checker, so here the
    // downloaded script really runs.
    a->IniciarProcesso = [this](const QString& programa, const QStringList& argumentos) {
        iniciados.append({programa, argumentos});
        return TAtualizacaoSistema(*Local).IniciarProcesso(programa, argumentos);
    };
    bool obrigatoria = false;
    EXPECT_FALSE(a->VerificaAtualizacao(obrigatoria));
    ASSERT_EQ(iniciados.size(), 1);
    // The row's parameters come first, split and without quotes, followed by the login and the
    // branch that the checker adds from Local.
    const QStringList esperados{QStringLiteral("/SILENT"), QStringLiteral("/DIR=Pasta do Programa"),
                                QStringLiteral("Login=MARIA SILVA"), QStringLiteral("Filial=3")};
    EXPECT_EQ(iniciados[0].second, esperados);
    // The script can only be started as a program if the execute permission was set after the
    // download.
    EXPECT_TRUE(QFileInfo(instalador()).isExecutable());

    // The script writes beside itself, so the record lands in the folder of the installer.
    const QString registro = pasta.filePath(QStringLiteral("Exequorio/argumentos.txt"));
    QElapsedTimer t;
    t.start();
    // The installer runs as a process of its own, so its output is polled for, at most ten
    // seconds.
    while (!QFile::exists(registro) && t.elapsed() < 10000)
        QThread::msleep(20);
    // The shell creates the file when it opens the redirection, before printf has written to it.
    // The pause gives the text time to arrive.
    QThread::msleep(50);
    QFile f(registro);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "o instalador não rodou";
    const QByteArray gravado = f.readAll();
    // One argument per line: the values with spaces staying on a single line shows that they were
    // not split again on the way.
    EXPECT_EQ(QString::fromUtf8(gravado).split(u'\n', Qt::SkipEmptyParts), esperados);
    EXPECT_FALSE(gravado.contains("segredo-123"));
    EXPECT_EQ(encerrado, 1);
}

TEST_P(Atualizacao, InstallerThatCannotStartIsReportedAsAFailure)
{
    versao({{3, 3, 0, 0}, 1});
    auto a = verificador();
    // The download succeeds and only the start fails, yet the user gets the same message as for a
    // failed download.
    a->IniciarProcesso = [](const QString&, const QStringList&) { return false; };
    bool obrigatoria = false;
    EXPECT_FALSE(a->VerificaAtualizacao(obrigatoria));
    EXPECT_TRUE(obrigatoria);
    // The checker leaves the program running; obrigatoria tells the caller that it may not go on.
    EXPECT_EQ(encerrado, 0);
    EXPECT_EQ(dialogs().lastMessage(), kFalha + Local->PaginaDeSuporte);
}

// The rows are inserted out of order, so the ranking must come from the version numbers. Position
// 0 is the newest active version and position 1 the one before it.
TEST_P(Atualizacao, MenuInstallsTheNewestOrTheSecondNewest)
{
    versao({{3, 2, 8, 9}});
    versao({{3, 2, 10, 0}});
    versao({{3, 2, 9, 0}});
    versao({{3, 4, 0, 0}, 0, 0}); // inactive
    auto a = verificador();
    EXPECT_EQ(a->VersaoAtiva(0).nnVersao, QStringLiteral("3.2.10.0"));
    EXPECT_EQ(a->VersaoAtiva(1).nnVersao, QStringLiteral("3.2.9.0"));

    dialogs().answers.enqueue(mrNo);
    EXPECT_FALSE(a->InstalarPenultimaVersao());
    EXPECT_EQ(dialogs().shown.value(0).text,
              QStringLiteral("A versão que será instalada é: 3.2.9.0\n\nDESEJA INSTALAR?"));
    EXPECT_TRUE(server.requests().isEmpty());

    dialogs().answers.enqueue(mrYes);
    // The menu methods return true when the installer was started, whereas VerificaAtualizacao
    // returns false in that case.
    EXPECT_TRUE(a->InstalarUltimaVersao());
    // Index 1, because the dialog of the declined question is still in the list.
    EXPECT_EQ(dialogs().shown.value(1).text,
              QStringLiteral("A versão que será instalada é: 3.2.10.0\n\nDESEJA INSTALAR?"));
    EXPECT_EQ(iniciados.size(), 1);
    EXPECT_EQ(encerrado, 1);
}

// There is no second version to find, so the question shows an empty number, and agreeing to it
// ends in the failure message with nothing started.
TEST_P(Atualizacao, SecondNewestWithOneVersionAsksEmptyAndFails)
{
    versao({{3, 2, 10, 0}});
    dialogs().answers.enqueue(mrYes);
    EXPECT_FALSE(verificador()->InstalarPenultimaVersao());
    ASSERT_EQ(dialogs().shown.size(), 2);
    EXPECT_EQ(dialogs().shown[0].text, QStringLiteral("A versão que será instalada é: \n\nDESEJA INSTALAR?"));
    EXPECT_EQ(dialogs().shown[1].text, kFalha + Local->PaginaDeSuporte);
    EXPECT_TRUE(iniciados.isEmpty());
    EXPECT_EQ(encerrado, 0);
}

// The TEST_P cases above run only through this instantiation.
EXQ_INSTANTIATE_DB_TEST(Atualizacao);

} // namespace
