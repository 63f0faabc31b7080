/*
 * Asks a web service for the PIX code of a boleto and checks what comes back. PreencheTBoleto
 * turns the boleto's data into text fields, MontaEnderecoPIX cuts, cleans and joins them behind
 * the service's address, and SolicitaPIXWebService checks that address, posts to it and reads two
 * texts from the JSON reply. Failures found along the way are thrown as ErroPIX, and the time
 * limits, certificate file and permitted servers come from OpcoesPIX.
 */
#include "bank_collection/PixWebService.h"

#include "core/services/TextServices.h"
#include "platform/app/DeploymentSettings.h"
#include "platform/net/HttpClient.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QUrl>

namespace exq::boleto {

namespace {

const QString kTempoConexao = QStringLiteral("PIX/TempoConexao");
const QString kTempoLimite = QStringLiteral("PIX/TempoLimite");
const QString kCertificadoCA = QStringLiteral("PIX/CertificadoCA");

// Runs during static initialisation to register the settings with their defaults. It must stay
// below the three keys, since objects in one source file are initialised in the order they are
// defined.
const bool seededPixWebService = [] {
    DeploymentSettings::seed(kTempoConexao, 10);
    DeploymentSettings::seed(kTempoLimite, 30);
    DeploymentSettings::seed(kCertificadoCA, QString());
    return true;
}();

int segundos(const QString& texto, int padrao)
{
    // Text that is not a whole number, and zero or negative values, fall back to the default:
    // "abc", "0" and "-5" all keep it, while " 15 " gives 15.
    bool ok = false;
    const int valor = texto.trimmed().toInt(&ok);
    return ok && valor > 0 ? valor : padrao;
}

// A reply member that must be there as a text.
QString membro(const QJsonObject& resposta, const QString& nome)
{
    const QJsonValue valor = resposta.value(nome);
    if (!valor.isString())
        throw ErroPIX(QStringLiteral("A resposta do serviço PIX não traz o campo \"%1\".").arg(nome));
    return valor.toString();
}

} // namespace

std::array<TBoleto::Campo, 20> TBoleto::campos() const
{
    // The order here is the order of the fields in the address, so moving an entry changes what
    // the service reads. The entries point into this object, which must outlive the array.
    return {{{&CONVENIO_COD_BANCO, 4},
             {&CONVENIO_COD_CONVENIO, 9},
             {&PAGADOR_TP_DOC, 2},
             {&PAGADOR_NUM_DOC, 15},
             {&PAGADOR_NOME, 40},
             {&PAGADOR_ENDER, 40},
             {&PAGADOR_BAIRRO, 30},
             {&PAGADOR_CIDADE, 20},
             {&PAGADOR_UF, 2},
             {&PAGADOR_CEP, 8},
             {&TITULO_NOSSO_NUMERO, 13},
             {&TITULO_SEU_NUMERO, 15},
             {&TITULO_DT_VENCTO, 8},
             {&TITULO_DT_EMISSAO, 8},
             {&TITULO_ESPECIE, 3},
             {&TITULO_VL_NOMINAL, 15},
             {&TITULO_QT_DIAS_BAIXA, 2},
             {&TITULO_TIPO_CHAVE_DICT, 1},
             {&TITULO_COD_CHAVE_DICT, 77},
             {&MENSAGEM, 100}}};
}

QString ValorNominalPIX(Money valor)
{
    const std::int64_t centavos = valor.cents();
    // The sign is handled apart because integer division would lose it for small amounts: -50
    // centavos divided by 100 is 0. The remainder is padded to two digits, so 5 centavos give
    // "005" and 1234 give "1234".
    const std::int64_t absoluto = centavos < 0 ? -centavos : centavos;
    return (centavos < 0 ? QStringLiteral("-") : QString()) + QString::number(absoluto / 100) +
           QStringLiteral("%1").arg(absoluto % 100, 2, 10, QLatin1Char('0'));
}

TBoleto PreencheTBoleto(const DadosBoletoPIX& d)
{
    TBoleto b;
    b.CONVENIO_COD_BANCO = QStringLiteral("0033");
    b.CONVENIO_COD_CONVENIO = d.cdConvenio.trimmed();
    b.PAGADOR_TP_DOC = d.flPessoaFisica ? QStringLiteral("01") : QStringLiteral("02");
    b.PAGADOR_NUM_DOC = d.cdCPFSacado.trimmed();
    b.PAGADOR_NOME = d.nmSacado.trimmed();
    b.PAGADOR_ENDER = d.nmEnderecoSacado.trimmed() + QLatin1Char(' ') + d.nnEnderecoSacado.trimmed();
    // Commas separate the fields in the address, so one inside the street or number becomes a
    // blank.
    b.PAGADOR_ENDER.replace(QLatin1Char(','), QLatin1Char(' '));
    b.PAGADOR_BAIRRO = d.nmBairroSacado.trimmed();
    b.PAGADOR_CIDADE = d.nmCidadeSacado.trimmed();
    b.PAGADOR_UF = d.cdUFSacado.trimmed();
    b.PAGADOR_CEP = d.cdCEPSacado.trimmed();
    b.TITULO_NOSSO_NUMERO = d.dsNossoNumero;
    b.TITULO_SEU_NUMERO = d.nnDocumento.trimmed();
    // Day, month and year without separators fill the 8 characters of the field: 5 March 2024
    // gives "05032024". An invalid date gives an empty text.
    b.TITULO_DT_VENCTO = d.dtVencimento.toString(QStringLiteral("ddMMyyyy"));
    b.TITULO_DT_EMISSAO = d.dtEmissao.date().toString(QStringLiteral("ddMMyyyy"));
    b.TITULO_ESPECIE = QStringLiteral("04");
    b.TITULO_VL_NOMINAL = ValorNominalPIX(d.vlBoleto);
    b.TITULO_QT_DIAS_BAIXA = QStringLiteral("00");
    b.TITULO_TIPO_CHAVE_DICT = d.cdTipoChavePix.trimmed();
    b.TITULO_COD_CHAVE_DICT = d.cdChavePix.trimmed();
    b.MENSAGEM = d.dsMensagemPix.trimmed();
    return b;
}

QString LimpaTextoURLPIX(const QString& texto)
{
    QString s = texto;
    // Removes the pair as a unit; a lone carriage return or line feed passes through and is
    // percent-encoded at the end.
    s.remove(QStringLiteral("\r\n"));
    for (const QChar c : {QChar(u'\''), QChar(u'\u201D'), QChar(u'"'), QChar(u'\u00A1')})
        s.remove(c);
    // Each character is replaced by exactly one other, so this step leaves the length of the text
    // as it was.
    for (QChar& c : s) {
        switch (c.unicode()) {
        case u'/':
        case u':':
        case u'?':
        case u'&':
        case u'=':
        case u'+':
        case u',':
        case u'\u00B4': // acute accent
        case u'-':
            c = QLatin1Char(' ');
            break;
        case u'\u00AA': // ª
            c = QLatin1Char('a');
            break;
        case u'\u00BA': // º
        case u'\u00B0': // degree sign
            c = QLatin1Char('o');
            break;
        default:
            break;
        }
    }
    // The encoded result is pure ASCII, so reading it as Latin-1 loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(s));
}

QString MontaEnderecoPIX(const QString& dsURLWebServicePIX, const TBoleto& boleto)
{
    QStringList partes;
    // The cut comes before the encoding, so the width counts characters of the data and an escape
    // such as %20 is never split; the encoded field may be longer than its width. An empty field
    // still takes its place between commas, which keeps the later ones in position.
    for (const TBoleto::Campo& campo : boleto.campos())
        partes << LimpaTextoURLPIX(exq::text::TrocaCaracterEspecial(campo.valor->left(campo.largura), false));
    // Nothing is put between the address and the first field, so the configured address must
    // already end where the fields begin.
    return dsURLWebServicePIX.trimmed() + partes.join(QLatin1Char(','));
}

OpcoesPIX OpcoesPIX::daImplantacao(const std::function<QString(const QString& chave)>& configuracao)
{
    OpcoesPIX opcoes;
    // Without a function to read settings, the defaults declared in OpcoesPIX apply.
    if (!configuracao)
        return opcoes;
    // The current value is passed as the fallback, so the default is written in the struct and a
    // bad setting leaves it untouched.
    opcoes.tempoConexao = segundos(configuracao(kTempoConexao), opcoes.tempoConexao);
    opcoes.tempoLimite = segundos(configuracao(kTempoLimite), opcoes.tempoLimite);
    opcoes.certificadoCA = configuracao(kCertificadoCA).trimmed();
    opcoes.servidores = ServidoresPermitidos(configuracao);
    return opcoes;
}

QString RecusaDoEnderecoPIX(const QString& dsURLWebServicePIX, const OpcoesPIX& opcoes)
{
    return opcoes.servidores.recusa(dsURLWebServicePIX, opcoes.origemDoEndereco);
}

RespostaPIX SolicitaPIXWebService(const QString& dsURLWebServicePIX, const TBoleto& boleto, const OpcoesPIX& opcoes)
{
    // Tested apart because the joined address is never empty: its commas are there even when the
    // service's address is blank.
    if (dsURLWebServicePIX.trimmed().isEmpty())
        throw ErroPIX(QStringLiteral("O endereço do serviço PIX não está configurado."));

    // The whole address, fields included, is what is checked: the fields cannot move it to
    // another server.
    const QString endereco = MontaEnderecoPIX(dsURLWebServicePIX, boleto);
    if (const QString recusa = RecusaDoEnderecoPIX(endereco, opcoes); !recusa.isEmpty())
        throw ErroPIX(recusa);

    net::HttpOptions http;
    http.connectTimeoutSeconds = opcoes.tempoConexao;
    http.timeoutSeconds = opcoes.tempoLimite;
    http.tls.caFile = opcoes.certificadoCA;
    http.maxReplyBytes = 1024 * 1024; // the service answers two short texts
    http.headers.append({QByteArrayLiteral("Content-Encoding"), QByteArrayLiteral("utf-8")});
    // The boleto travels wholly in the address, which is why the body is empty.
    const net::HttpResponse resposta = net::HttpClient(http).postJson(endereco, QByteArray());
    if (!resposta.ok())
        throw ErroPIX(QStringLiteral("O serviço PIX não respondeu: %1").arg(resposta.text));

    // The service's texts are plain ASCII; anything else in the reply is dropped.
    QByteArray ascii;
    ascii.reserve(resposta.body.size());
    // The bytes of a multi-byte UTF-8 character all have the high bit set, so such a character
    // disappears whole and the rest remains valid for the parser.
    for (const char byte : resposta.body)
        if (static_cast<unsigned char>(byte) < 0x80)
            ascii.append(byte);
    QJsonParseError erro{};
    const QJsonDocument documento = QJsonDocument::fromJson(ascii, &erro);
    // Valid JSON is not enough: an array at the top level is refused too, since the members are
    // looked up by name.
    if (erro.error != QJsonParseError::NoError || !documento.isObject())
        throw ErroPIX(QStringLiteral("A resposta do serviço PIX não é um objeto JSON."));

    const QJsonObject objeto = documento.object();
    // Both members must be present as texts; a missing one, a null or a number makes membro throw
    // with the member's name.
    RespostaPIX pix{membro(objeto, QStringLiteral("codQrcode")), membro(objeto, QStringLiteral("codUrlQrcode"))};
    // An empty link is accepted, but without the QR-code text there is nothing to pay with, so
    // that counts as a failure.
    if (pix.codQrCode.isEmpty())
        throw ErroPIX(QStringLiteral("Boleto/PIX não foi gerado! codQrcode vazio!"));
    return pix;
}

} // namespace exq::boleto
