/*
 * Builds the PIX code of a Safra boleto in two steps, with no request to a server. The first
 * checks the configured host and joins it to a fixed path and the boleto's free field, which gives
 * the location. The second wraps that location in length-prefixed fields and closes the code. The
 * host's form and the location's length are checked in the first step, so the second expects a
 * location made there.
 */
#include "bank_collection/SafraPix.h"

#include "bank_collection/BRCode.h"

namespace exq::boleto {

namespace {

constexpr int kMaximoDoValor = 99; // a field's length has two decimal digits
const QString kCaminho = QStringLiteral("/qr/c/cobv/0");

bool letraOuDigito(QChar c)
{
    // The ranges are spelled out because QChar's own letter and digit tests also accept accented
    // letters and the digits of other scripts.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// A host name: labels of letters, digits and inner hyphens, joined by dots.
bool nomeDeServidor(QStringView host)
{
    if (host.isEmpty() || host.size() > 253)
        return false;
    for (const QStringView rotulo : host.split(u'.')) {
        // A leading, trailing or doubled dot leaves an empty label ("a..b"), which must be refused
        // before front() and back() are called on it.
        if (rotulo.isEmpty() || rotulo.size() > 63 || rotulo.front() == u'-' || rotulo.back() == u'-')
            return false;
        for (const QChar c : rotulo) {
            if (!letraOuDigito(c) && c != u'-')
                return false;
        }
    }
    return true;
}

// A path of plain segments: letters, digits, "-", ".", "_", "~" and "/".
bool caminhoSimples(QStringView caminho)
{
    for (const QChar c : caminho) {
        if (!letraOuDigito(c) && c != u'-' && c != u'.' && c != u'_' && c != u'~' && c != u'/')
            return false;
    }
    // An empty path passes, since the path is optional.
    return !caminho.contains(u"//");
}

} // namespace

QString LocalizacaoPixSafra(const QString& host, const QString& campoLivre)
{
    QString texto = host.trimmed();
    if (texto.isEmpty())
        throw ErroPix(QStringLiteral("O endereço do PIX dos boletos do Safra não está configurado (\"HostPixSafra\" "
                                     "na seção [Boleto] de Implantacao.ini)."));
    for (const QChar c : texto) {
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7F)
            throw ErroPix(QStringLiteral("O endereço do PIX dos boletos do Safra (\"%1\") deve ter somente letras, "
                                         "dígitos e sinais sem acento, sem espaços.")
                              .arg(texto));
    }
    // Without this, "qr.banco.com.br/pix/" would get a double slash before the fixed path. A host
    // made only of slashes ends up empty here and is refused as a server name.
    while (texto.endsWith(u'/'))
        texto.chop(1);
    const qsizetype barra = texto.indexOf(u'/');
    const QStringView servidor = QStringView(texto).left(barra < 0 ? texto.size() : barra);
    const QStringView caminho = barra < 0 ? QStringView() : QStringView(texto).mid(barra);
    if (!nomeDeServidor(servidor) || !caminhoSimples(caminho))
        throw ErroPix(QStringLiteral("O endereço do PIX dos boletos do Safra (\"%1\") deve ser um nome de servidor, "
                                     "com um caminho opcional (\"qr.banco.com.br/pix\"), sem \"https://\", porta, "
                                     "consulta (\"?\") ou fragmento (\"#\").")
                          .arg(host.trimmed()));
    const QString localizacao = texto + kCaminho + campoLivre;
    // The location goes in subfield 25 inside field 26, whose whole value must fit 99 characters.
    const int maximo = kMaximoDoValor - int(CampoBRCode(QStringLiteral("00"), kIdentificadorPix).size()) - 4;
    // With the 14-character scheme id, its subfield takes 18 characters, and 4 more go to the tag
    // and length of subfield 25: 99 - 18 - 4 = 77. The fixed path (12) and a 25-digit free field
    // leave 40 for the host and its path.
    if (localizacao.size() > maximo)
        throw ErroPix(QStringLiteral("O endereço do PIX dos boletos do Safra (\"%1\") é longo demais: a localização "
                                     "do boleto teria %2 caracteres, e cabem %3.")
                          .arg(texto)
                          .arg(localizacao.size())
                          .arg(maximo));
    return localizacao;
}

QString MontaBRCodeSafra(const QString& localizacao)
{
    // The inner fields are joined first because the length prefix of field 26 counts both of them
    // whole.
    const QString conta =
        CampoBRCode(QStringLiteral("00"), kIdentificadorPix) + CampoBRCode(QStringLiteral("25"), localizacao);
    const QString semCrc = CampoBRCode(QStringLiteral("00"), QStringLiteral("01")) +
                           CampoBRCode(QStringLiteral("01"), QStringLiteral("12")) +
                           CampoBRCode(QStringLiteral("26"), conta) +
                           CampoBRCode(QStringLiteral("52"), QStringLiteral("0000")) +
                           CampoBRCode(QStringLiteral("53"), QStringLiteral("986")) +
                           CampoBRCode(QStringLiteral("58"), QStringLiteral("BR")) +
                           CampoBRCode(QStringLiteral("59"), QStringLiteral("TZ MORVALE")) +
                           CampoBRCode(QStringLiteral("60"), QStringLiteral("TIRVAU")) +
                           CampoBRCode(QStringLiteral("62"), CampoBRCode(QStringLiteral("05"), QStringLiteral("***")));
    // The closing comes last because the checksum covers all the fields before it.
    return FechaBRCode(semCrc);
}

} // namespace exq::boleto
