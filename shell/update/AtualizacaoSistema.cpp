/*
 * Finds program versions in the database, downloads the installer of the chosen one and starts it
 * in place of the running program. The login check (VerificaAtualizacao) takes the newest version
 * above the local one, while the menu installs (InstalarVersao) take a version by its position,
 * and both then go through BaixaEInicia. There the destination path and the row's signature are
 * checked first, then each address is tried in turn, and the installer starts only after its
 * digest has matched. Failures come back as empty values or false and end in one message to the
 * user. The session object supplies the local version, the program's name, the dialogs and the
 * login passed on to the installer.
 */
#include "shell/update/AtualizacaoSistema.h"

#include "core/Geral.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "platform/app/BrazilianFormat.h"
#include "platform/app/FileSignature.h"
#include "platform/db/Query.h"
#include "platform/net/HttpClient.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

namespace {

// The version as one number in SQL, equal to the four parts padded and concatenated (each
// part is kept below 100 by the table).
const QString kNumeroSql =
    QStringLiteral("(V.nnVersao1 * 1000000 + V.nnVersao2 * 10000 + V.nnVersao3 * 100 + V.nnVersao4)");

// Both queries select this list, so lerVersao can read either result by column name. It relies on
// the aliases V (segVersaoSistema) and S (segSistema).
const QString kColunas = QStringLiteral(
    "S.idSistema, S.nmSistema, V.idVersaoSistema, V.nnVersao1, V.nnVersao2, V.nnVersao3, V.nnVersao4, V.dsVersao, "
    "V.dtLancamento, V.flAtiva, V.flVersaoMinima, V.dsArquivoOrigem1, V.dsArquivoOrigem2, V.dsArquivoDestino, "
    "V.dsParametros, V.dsWebOrigem1, V.dsWebOrigem2, V.dsDigestoSHA256, V.dsAssinatura");

// Expects q to stand on a row already, so callers run q.next() first. Setting existe is what tells
// a real row from a default Versao.
TAtualizacaoSistema::Versao lerVersao(exq::db::Query& q)
{
    TAtualizacaoSistema::Versao v;
    v.existe = true;
    v.nnVersao = QStringList{QString::number(q.integer(QStringLiteral("nnVersao1"))),
                             QString::number(q.integer(QStringLiteral("nnVersao2"))),
                             QString::number(q.integer(QStringLiteral("nnVersao3"))),
                             QString::number(q.integer(QStringLiteral("nnVersao4")))}
                     .join(u'.');
    v.flVersaoMinima = q.integer(QStringLiteral("flVersaoMinima")) == 1;
    v.dsArquivoOrigem1 = q.text(QStringLiteral("dsArquivoOrigem1")).trimmed();
    v.dsArquivoOrigem2 = q.text(QStringLiteral("dsArquivoOrigem2")).trimmed();
    v.dsArquivoDestino = q.text(QStringLiteral("dsArquivoDestino")).trimmed();
    v.dsParametros = q.text(QStringLiteral("dsParametros")).trimmed();
    // Lower case matters twice: Baixa accepts only lower-case hex and compares it with the
    // lower-case output of sha256(), and Manifesto puts this same text under the signature.
    v.dsDigestoSHA256 = q.text(QStringLiteral("dsDigestoSHA256")).trimmed().toLower();
    v.dsAssinatura = q.text(QStringLiteral("dsAssinatura")).trimmed();
    // ProcuraNovaVersao selects this computed column and VersaoAtiva does not; without it the
    // field keeps its default of true.
    if (q.hasColumn(QStringLiteral("PossuiUltimaObrigatoria")))
        v.PossuiUltimaObrigatoria = q.text(QStringLiteral("PossuiUltimaObrigatoria")) == QStringLiteral("TRUE");
    return v;
}

QString pastaPadrao()
{
    QString pasta = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (pasta.isEmpty())
        pasta = QCoreApplication::applicationDirPath();
    if (!pasta.endsWith(u'/'))
        pasta += u'/';
    return pasta;
}

// Hashes the file as a stream, without loading it whole. An unreadable file gives an empty result,
// which cannot equal a digest because Baixa insists on 64 hex digits beforehand.
QByteArray sha256(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return {};
    return hash.result().toHex();
}

} // namespace

TAtualizacaoSistema::TAtualizacaoSistema(TGeral& sessao) : sessao_(sessao)
{
    // A nested event loop keeps the window repainting during the pause, while clicks and keys are
    // held back so the user cannot start something else meanwhile.
    Aguardar = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    };
    // Detached, so the installer outlives this program, which ends right after. Its working
    // directory is the folder it was downloaded into.
    IniciarProcesso = [](const QString& programa, const QStringList& argumentos) {
        return QProcess::startDetached(programa, argumentos, QFileInfo(programa).absolutePath());
    };
    EncerrarPrograma = [] { QCoreApplication::exit(0); };
    PastaDeAtualizacao = pastaPadrao();
    ChavePublica = ChavePublicaDaVersao();
}

QByteArray TAtualizacaoSistema::ChavePublicaDaVersao()
{
    // Set at build time (CMake EXQ_RELEASE_PUBLIC_KEY); the private half never enters the repository.
    return QByteArray::fromBase64(QByteArrayLiteral(EXQ_RELEASE_PUBLIC_KEY));
}

qint64 TAtualizacaoSistema::NumeroDaVersao(int v1, int v2, int v3, int v4)
{
    const QString texto = QStringLiteral("%1%2%3%4")
                              .arg(v1, 2, 10, QLatin1Char('0'))
                              .arg(v2, 2, 10, QLatin1Char('0'))
                              .arg(v3, 2, 10, QLatin1Char('0'))
                              .arg(v4, 2, 10, QLatin1Char('0'));
    return texto.toLongLong();
}

qint64 TAtualizacaoSistema::NumeroDaVersaoLocal() const
{
    return NumeroDaVersao(sessao_.nnVersao1.toInt(), sessao_.nnVersao2.toInt(), sessao_.nnVersao3.toInt(),
                          sessao_.nnVersao4.toInt());
}

TAtualizacaoSistema::Versao TAtualizacaoSistema::ProcuraNovaVersao() const
{
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT ") + kColunas +
                         QStringLiteral(", CASE WHEN (SELECT MAX(V.nnVersao1 * 1000000 + V.nnVersao2 * 10000 + "
                                        "V.nnVersao3 * 100 + V.nnVersao4) FROM segVersaoSistema V "
                                        "WHERE V.idSistema = S.idSistema AND V.flVersaoMinima = 1) > :nuLocal "
                                        "THEN 'FALSE' ELSE 'TRUE' END AS PossuiUltimaObrigatoria "
                                        "FROM segVersaoSistema V JOIN segSistema S ON S.idSistema = V.idSistema "
                                        "WHERE fnFold(S.nmSistema) = fnFold(:nmSistema) AND ") +
                         kNumeroSql +
                         QStringLiteral(" > :nuLocal AND S.flAtiva = 1 AND V.flAtiva = 1 "
                                        "ORDER BY V.nnVersao1 DESC, V.nnVersao2 DESC, V.nnVersao3 DESC, "
                                        "V.nnVersao4 DESC LIMIT 1"),
                     {{":nuLocal", NumeroDaVersaoLocal()}, {":nmSistema", sessao_.nmSistema}});
    return q.next() ? lerVersao(q) : Versao{};
}

// The local version plays no part here, so this can return the version already installed or an
// older one. LIMIT 2 bounds posicao to 0 and 1; with too few rows the result has existe = false.
TAtualizacaoSistema::Versao TAtualizacaoSistema::VersaoAtiva(int posicao) const
{
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT ") + kColunas +
                         QStringLiteral(" FROM segVersaoSistema V JOIN segSistema S ON S.idSistema = V.idSistema "
                                        "WHERE fnFold(S.nmSistema) = fnFold(:nmSistema) AND S.flAtiva = 1 "
                                        "AND V.flAtiva = 1 ORDER BY V.nnVersao1 DESC, V.nnVersao2 DESC, "
                                        "V.nnVersao3 DESC, V.nnVersao4 DESC LIMIT 2"),
                     {{":nmSistema", sessao_.nmSistema}});
    for (int linha = 0; q.next(); ++linha) {
        if (linha == posicao)
            return lerVersao(q);
    }
    return {};
}

bool TAtualizacaoSistema::VerificaAtualizacao(bool& Obrigatoria)
{
    Obrigatoria = false;
    MostraStatus(QStringLiteral("Procurando atualizações..."));
    const Versao nova = ProcuraNovaVersao();
    if (!nova.existe)
        return true;

    // An optional version still counts as mandatory when it skips over a mandatory one the user
    // never installed. In that case no question is asked.
    if (nova.flVersaoMinima || !nova.PossuiUltimaObrigatoria) {
        Obrigatoria = true;
    } else if (sessao_.MSG_SIM_NAO(QStringLiteral("Existe uma nova versão deste programa: ") + nova.nnVersao +
                                   QStringLiteral("\n\nDESEJA ATUALIZAR?")) != mrYes) {
        return false;
    }

    // The pause lets the user read this status before BaixaEInicia replaces it with the download
    // text.
    if (Obrigatoria) {
        MostraStatus(QStringLiteral("Atualização obrigatória encontrada!"));
        if (Aguardar)
            Aguardar(2000);
    }
    BaixaEInicia(nova);
    // Either the installer runs and the program ends, or nothing could be installed; both
    // stop this login (a mandatory update ends the program at the caller).
    return false;
}

bool TAtualizacaoSistema::InstalarVersao(int posicao)
{
    const Versao versao = VersaoAtiva(posicao);
    if (sessao_.MSG_SIM_NAO(QStringLiteral("A versão que será instalada é: ") + versao.nnVersao +
                            QStringLiteral("\n\nDESEJA INSTALAR?")) != mrYes)
        return false;
    return BaixaEInicia(versao);
}

// The signature covers these exact bytes, so a change to the order, a label or a line ending
// invalidates every row already signed. The values are the trimmed ones from lerVersao. The
// download addresses are not included: the digest ties the row to the file's content, wherever it
// is fetched from.
QByteArray TAtualizacaoSistema::Manifesto(const Versao& versao)
{
    return QByteArrayLiteral("exequorio-atualizacao 1\nversao=") + versao.nnVersao.toUtf8() +
           QByteArrayLiteral("\nobrigatoria=") + (versao.flVersaoMinima ? "1" : "0") + QByteArrayLiteral("\nsha256=") +
           versao.dsDigestoSHA256.toUtf8() + QByteArrayLiteral("\nparametros=") + versao.dsParametros.toUtf8() + '\n';
}

bool TAtualizacaoSistema::ManifestoValido(const Versao& versao) const
{
    return exq::signatureValid(Manifesto(versao), versao.dsAssinatura, ChavePublica);
}

// The && and || order matters: an empty path or an invalid signature stops before any network
// access, and the second address is tried only if the first gave no valid file.
bool TAtualizacaoSistema::BaixaEInicia(const Versao& versao)
{
    const QString destino = CaminhoDoInstalador(PastaDeAtualizacao, versao.dsArquivoDestino);
    MostraStatus(QStringLiteral("Baixando o arquivo de instalação..."));
    // What the row offers (version, mandatory flag, digest, arguments) is what the release
    // key signed, or nothing is downloaded.
    const bool baixado =
        !destino.isEmpty() && ManifestoValido(versao) &&
        (Baixa(versao.dsArquivoOrigem1, destino, versao) || Baixa(versao.dsArquivoOrigem2, destino, versao));
    // A failed start is reported like a failed download. The empty status clears the progress text
    // before the message opens.
    if (!baixado || !IniciarProcesso || !IniciarProcesso(destino, ArgumentosDoInstalador(versao.dsParametros))) {
        MostraStatus(QString());
        sessao_.MSG_OK(MensagemFalhaDownload(), true);
        return false;
    }
    // Set before EncerrarPrograma because the default one merely asks the event loops to quit and
    // then returns, so callers keep running and can consult this flag.
    InstaladorIniciado = true;
    if (EncerrarPrograma)
        EncerrarPrograma();
    return true;
}

bool TAtualizacaoSistema::Baixa(const QString& url, const QString& destino, const Versao& versao)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    const QString& digesto = versao.dsDigestoSHA256;
    if (url.isEmpty() || !hex.match(digesto).hasMatch())
        return false;
    const QFileInfo alvo(destino);
    if (!QDir().mkpath(alvo.absolutePath()))
        return false;
    // The download goes to a temporary name, so an installer already at destino stays untouched
    // until the new file has passed the digest check.
    const QString parcial = destino + QStringLiteral(".parcial");
    const exq::net::HttpResponse resposta =
        exq::net::HttpClient().download(url, parcial, [this](qint64 recebido, qint64 total) {
            if (Progresso)
                Progresso(recebido, total);
            // An unknown total arrives as 0; skipping it avoids a division by zero. With 5 of 8
            // bytes received the value formatted is 62.5.
            if (total > 0)
                MostraStatus(QStringLiteral("Baixando o arquivo de instalação...  ") +
                             exq::formatDecimal(static_cast<double>(recebido) * 100.0 / static_cast<double>(total), 2) +
                             u'%');
            return true;
        });
    // A download that reports success but leaves no file, or a file that is not the one
    // the signed manifest describes, is a failed download.
    if (!resposta.ok() || !QFileInfo(parcial).isFile() || sha256(parcial) != digesto.toLatin1()) {
        QFile::remove(parcial);
        return false;
    }
    // QFile::rename does not overwrite, so the earlier installer has to go first. If it cannot be
    // removed, the rename fails and the partial file is deleted.
    QFile::remove(destino);
    if (!QFile::rename(parcial, destino)) {
        QFile::remove(parcial);
        return false;
    }
    // On Unix a newly written file is not executable, and IniciarProcesso runs it directly, so the
    // owner needs the execute permission.
    QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return QFileInfo(destino).isFile();
}

// "pasta\\a.exe" becomes pasta/a.exe under the base folder, while "a/b/c.exe" has three parts and
// gives an empty result, which BaixaEInicia treats as a failure. Rejecting ':' rules out drive
// letters, and a trailing '/' would leave no file name.
QString TAtualizacaoSistema::CaminhoDoInstalador(const QString& pasta, const QString& dsArquivoDestino)
{
    QString relativo = dsArquivoDestino.trimmed();
    relativo.replace(u'\\', u'/');
    if (relativo.isEmpty() || relativo.startsWith(u'/') || relativo.endsWith(u'/') || relativo.contains(u':'))
        return {};
    const QStringList partes = relativo.split(u'/', Qt::SkipEmptyParts);
    // The installer's own folder, one level at most, and never "." or "..".
    if (partes.isEmpty() || partes.size() > 2)
        return {};
    for (const QString& parte : partes) {
        if (parte == QStringLiteral(".") || parte == QStringLiteral(".."))
            return {};
    }
    // cleanPath drops the separator that PastaDeAtualizacao ends in, so joining with '/' does not
    // double it.
    QString base = QDir::cleanPath(pasta);
    return base + u'/' + partes.join(u'/');
}

QStringList TAtualizacaoSistema::ArgumentosDoInstalador(const QString& dsParametros) const
{
    // splitCommand separates at spaces and honours double quotes: /S /D="a b" gives two arguments,
    // /S and /D=a b. The login is appended as its own element afterwards, so spaces or quotes in
    // it are not split.
    QStringList argumentos = QProcess::splitCommand(dsParametros.trimmed());
    argumentos << QStringLiteral("Login=") + sessao_.nmLogin
               << QStringLiteral("Filial=") + QString::number(sessao_.idFilialUsuario);
    return argumentos;
}

QString TAtualizacaoSistema::MensagemFalhaDownload() const
{
    return QStringLiteral("Não foi possível baixar o arquivo de instalação.\n"
                          "Baixe da internet e faça a instalação manualmente.\n\nEndereço: ") +
           sessao_.PaginaDeSuporte;
}

// Calling an empty std::function throws, so the callback is tested here once for all the status
// messages.
void TAtualizacaoSistema::MostraStatus(const QString& texto) const
{
    if (Status)
        Status(texto);
}
