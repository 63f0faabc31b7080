/*
 * Appends one-line reasons to a log in the session's working folder and can also show them to the
 * user. RegistraEAvisa logs first, whatever happens next, and then shows the text if the user
 * holds the right and the subject is new to that session.
 */
#include "core/services/Diagnostico.h"

#include "core/Geral.h"
#include "core/services/RightsServices.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace exq::diagnostico {

namespace {

// The subjects already shown, per session object.
QSet<QString>& mostrados(const TGeral& sessao)
{
    static QHash<const TGeral*, QSet<QString>> porSessao;
    return porSessao[&sessao];
}

QString umaLinha(QString texto)
{
    texto.replace(u'\r', u' ').replace(u'\n', u' ');
    return texto;
}

} // namespace

void Registra(const TGeral& sessao, const QString& assunto, const QString& texto)
{
    if (sessao.PastaTemporaria.isEmpty())
        return;
    const QString nome = sessao.PastaTemporaria + QString::fromLatin1(kArquivo);
    // A missing file has size 0 and is not rotated. The old ".1" is removed first because
    // QFile::rename does not overwrite an existing file.
    if (QFileInfo(nome).size() > kMaxBytes) {
        QFile::remove(nome + QStringLiteral(".1"));
        QFile::rename(nome, nome + QStringLiteral(".1"));
    }
    QFile arquivo(nome);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    arquivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString linha = QStringLiteral("%1 %2 [%3] %4\n")
                              .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                   sessao.nmLogin.isEmpty() ? QStringLiteral("-") : umaLinha(sessao.nmLogin),
                                   umaLinha(assunto), umaLinha(texto));
    arquivo.write(linha.toUtf8());
}

bool RegistraEAvisa(const TGeral& sessao, const QString& assunto, const QString& texto, qint64 cdOperacao)
{
    Registra(sessao, assunto, texto);
    if (!direitos::TemDireito(sessao, cdOperacao) || mostrados(sessao).contains(assunto))
        return false;
    // Marked before the message is shown, so a repeat arriving while it is open stays silent.
    mostrados(sessao).insert(assunto);
    sessao.MSG_OK(texto, true);
    return true;
}

} // namespace exq::diagnostico
