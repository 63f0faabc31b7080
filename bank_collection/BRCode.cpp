/*
 * Writes, reads and judges the text of a PIX payment code. Reading goes in layers: CamposEMV cuts
 * a text into fields, LeBRCode applies it to the whole code and again to the receiver's account
 * nested inside, and RecusaDoPixDevolvido compares the result with what the boleto expects. The
 * writing functions use the same field form and the same CRC routine as the reader. A bad code
 * does not throw: it comes back as an empty optional or as a Portuguese reason, where an empty
 * reason means acceptance.
 */
#include "bank_collection/BRCode.h"

#include "core/services/TextServices.h"
#include "platform/net/Curl.h"
#include "platform/net/PermittedHosts.h"

#include <QRegularExpression>

namespace exq::boleto {

namespace {

constexpr int kLarguraDoNomeBRCode = 25; // field 59 holds at most 25 characters

// isDigit() also accepts the digits of other scripts; the limit of 128 leaves only 0 to 9, so a
// length that passes here converts to a number from 0 to 99.
bool doisDigitosEMV(QStringView texto)
{
    return texto.size() == 2 && texto[0].isDigit() && texto[0].unicode() < 128 && texto[1].isDigit() &&
           texto[1].unicode() < 128;
}

// The CRC of the code's text, taken over its UTF-8 bytes (the low byte of each Latin-1 character).
QString crcBRCode(const QString& texto)
{
    return exq::text::CRC16CCITT(QString::fromLatin1(texto.toUtf8()));
}

// Returns a pointer into `campos`, valid only while that list lives unchanged, or null when the
// tag is absent. The first match wins.
const CampoEMV* campoEMV(const QList<CampoEMV>& campos, QStringView tag)
{
    for (const CampoEMV& c : campos) {
        if (c.tag == tag)
            return &c;
    }
    return nullptr;
}

// A key as the code and the settings write it: trimmed, without regard to case (e-mail
// addresses and random keys).
bool mesmaChavePix(const QString& a, const QString& b)
{
    // A blank key matches nothing, not even another blank key, so an unconfigured key never counts
    // as agreement.
    return !a.trimmed().isEmpty() && a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// A name compared as payment apps show it: without accents or case, blanks collapsed.
QString nomeDoRecebedorComparavel(const QString& nome)
{
    return exq::text::RemoveAcento(nome).toUpper().simplified();
}

// Empty when `endereco` (with or without "https://") is on a permitted server; otherwise why not.
QString servidorPixNaoPermitido(const QString& endereco, const QStringList& servidores, const QString& oQue)
{
    QString completo = endereco.trimmed();
    if (!completo.contains(QStringLiteral("://")))
        completo.prepend(QStringLiteral("https://"));
    const std::optional<net::UrlOrigin> origem = net::urlOrigin(completo);
    if (!origem || origem->host.isEmpty())
        return QStringLiteral("%1 não é um endereço válido").arg(oQue);
    if (origem->scheme != u"https")
        return QStringLiteral("%1 não é um endereço https").arg(oQue);
    const QString servidor = net::normalizedHost(origem->host);
    // Both sides go through normalizedHost, so they are compared in the same form. An empty list
    // permits no server.
    for (const QString& permitido : servidores) {
        if (net::normalizedHost(permitido) == servidor)
            return {};
    }
    // The host came from the returned text, so it is quoted in the message only when
    // displayableHost accepts it.
    return QStringLiteral("%1 está no servidor %2, que não está entre os servidores permitidos desta estação (%3 em "
                          "Implantacao.ini)")
        .arg(oQue, net::displayableHost(servidor) ? servidor : QStringLiteral("(ilegível)"),
             QLatin1String(net::kPermittedHostsSetting));
}

} // namespace

QString CampoBRCode(const QString& tag, const QString& valor)
{
    // Tag "59" with the value "ANA" gives "5903ANA". The length counts the characters of the
    // QString, as CamposEMV does when it reads; a value above 99 characters would write three
    // length digits and shift every later field.
    return tag + QStringLiteral("%1").arg(valor.size(), 2, 10, QLatin1Char('0')) + valor;
}

QString FechaBRCode(const QString& semCrc)
{
    // The CRC covers its own tag and length, so "6304" has to be joined before the calculation.
    // LeBRCode recalculates over the same stretch.
    const QString comCampo = semCrc + QStringLiteral("6304");
    return comCampo + crcBRCode(comCampo);
}

// Walks the text from field to field without searching: "000201" gives tag 00, length 2 and value
// "01", then continues at position 6. An empty text gives an empty list, not a failure, and a
// length of 00 gives an empty value.
std::optional<QList<CampoEMV>> CamposEMV(const QString& texto)
{
    QList<CampoEMV> campos;
    qsizetype i = 0;
    while (i < texto.size()) {
        if (i + 4 > texto.size())
            return std::nullopt;
        const QStringView tag = QStringView(texto).mid(i, 2);
        const QStringView largura = QStringView(texto).mid(i + 2, 2);
        if (!doisDigitosEMV(tag) || !doisDigitosEMV(largura))
            return std::nullopt;
        const int n = largura.toInt();
        // Checked before cutting, because mid() would quietly return a shorter value when the
        // announced length runs past the end.
        if (i + 4 + n > texto.size())
            return std::nullopt;
        campos.append({tag.toString(), texto.mid(i + 4, n)});
        i += 4 + n;
    }
    return campos;
}

// Checks run from form to content: characters, field structure, first and last field, CRC,
// repeated tags, and only then the meaning of each field. The first failure ends the reading with
// its reason; `motivo` may be null and is left untouched on success.
std::optional<BRCode> LeBRCode(const QString& texto, QString* motivo)
{
    const auto recusa = [motivo](const QString& porque) -> std::optional<BRCode> {
        if (motivo)
            *motivo = porque;
        return std::nullopt;
    };
    if (texto.isEmpty())
        return recusa(QStringLiteral("o código está vazio"));
    for (const QChar c : texto) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return recusa(QStringLiteral("o código tem caracteres de controle"));
    }
    const std::optional<QList<CampoEMV>> campos = CamposEMV(texto);
    if (!campos)
        return recusa(QStringLiteral("o código não é uma sequência de campos EMV (etiqueta, tamanho e valor)"));
    // The emptiness test must come first, since first() and last() need at least one field.
    if (campos->isEmpty() || campos->first().tag != u"00" || campos->first().valor != u"01")
        return recusa(QStringLiteral("o código não começa pelo campo 00 de valor 01"));
    if (campos->last().tag != u"63" || campos->last().valor.size() != 4)
        return recusa(QStringLiteral("o código não termina pelo campo 63 do CRC, de 4 caracteres"));
    // The last field is known to hold four characters, so dropping four leaves the text up to and
    // including "6304", the stretch the CRC covers.
    const QString esperado = crcBRCode(texto.chopped(4));
    if (campos->last().valor.compare(esperado, Qt::CaseInsensitive) != 0)
        return recusa(
            QStringLiteral("o CRC do código (%1) não confere; o calculado é %2").arg(campos->last().valor, esperado));
    // With repeated tags refused, each later lookup by campoEMV has a single possible answer at
    // this level.
    QStringList vistos;
    for (const CampoEMV& c : *campos) {
        if (vistos.contains(c.tag))
            return recusa(QStringLiteral("o campo %1 aparece mais de uma vez no código").arg(c.tag));
        vistos << c.tag;
    }

    // The PIX merchant account: one of the templates 26 to 51 whose identifier is the scheme's.
    BRCode lido;
    int contasPix = 0;
    for (const CampoEMV& c : *campos) {
        const int tag = c.tag.toInt();
        if (tag < 26 || tag > 51)
            continue;
        // Every template from 26 to 51 must itself be a run of whole fields, even one belonging to
        // another scheme; only after that is a foreign identifier skipped.
        const std::optional<QList<CampoEMV>> conta = CamposEMV(c.valor);
        if (!conta)
            return recusa(QStringLiteral("a conta do recebedor (campo %1) não é uma sequência de campos").arg(c.tag));
        const CampoEMV* identificador = campoEMV(*conta, u"00");
        if (!identificador || identificador->valor.compare(kIdentificadorPix, Qt::CaseInsensitive) != 0)
            continue;
        ++contasPix;
        if (const CampoEMV* chave = campoEMV(*conta, u"01"))
            lido.chave = chave->valor;
        if (const CampoEMV* local = campoEMV(*conta, u"25"))
            lido.localizacao = local->valor;
    }
    // Two PIX accounts would leave it open which receiver is paid, so exactly one is accepted.
    if (contasPix != 1)
        return recusa(contasPix == 0 ? QStringLiteral("o código não traz a conta PIX do recebedor (br.gov.bcb.pix)")
                                     : QStringLiteral("o código traz mais de uma conta PIX de recebedor"));
    if (lido.chave.isEmpty() && lido.localizacao.isEmpty())
        return recusa(QStringLiteral("a conta PIX do código não traz chave nem localização"));
    if (const CampoEMV* moeda = campoEMV(*campos, u"53"); moeda && moeda->valor != u"986")
        return recusa(QStringLiteral("a moeda do código (%1) não é o real (986)").arg(moeda->valor));
    if (const CampoEMV* valor = campoEMV(*campos, u"54")) {
        // Up to ten whole digits keep the amount in cents well inside 64 bits. A sign, a comma or
        // a point without decimals is refused.
        static const QRegularExpression decimal(QStringLiteral("^([0-9]{1,10})(?:\\.([0-9]{1,2}))?$"));
        const QRegularExpressionMatch m = decimal.match(valor->valor);
        if (!m.hasMatch())
            return recusa(QStringLiteral("o valor do código (%1) não é um valor").arg(valor->valor));
        // The decimals are filled on the right: "12.5" becomes 12 * 100 + 50 = 1250 cents, and
        // "12" has an empty second group that becomes "00", giving 1200.
        const std::int64_t centavos =
            m.captured(1).toLongLong() * 100 + m.captured(2).leftJustified(2, QLatin1Char('0')).toLongLong();
        lido.valor = Money::fromCents(centavos);
    }
    if (const CampoEMV* nome = campoEMV(*campos, u"59"))
        lido.nome = nome->valor;
    if (lido.nome.trimmed().isEmpty())
        return recusa(QStringLiteral("o código não traz o nome do recebedor"));
    if (const CampoEMV* cidade = campoEMV(*campos, u"60"))
        lido.cidade = cidade->valor;
    return lido;
}

QString RecusaDoPixDevolvido(const QString& codigo, const QString& localizacao, const PixDoBeneficiario& esperado)
{
    // Judged before the code, so a location returned without any code is still checked.
    if (!localizacao.trimmed().isEmpty()) {
        if (QString porque = servidorPixNaoPermitido(localizacao, esperado.servidores,
                                                     QStringLiteral("a localização do PIX devolvida"));
            !porque.isEmpty())
            return porque;
    }
    if (codigo.isEmpty())
        return {};
    QString motivo;
    const std::optional<BRCode> lido = LeBRCode(codigo, &motivo);
    if (!lido)
        return QStringLiteral("o código PIX devolvido não é um BR Code válido: ") + motivo;
    // A code that carries only a location skips this comparison and is judged by its server below.
    if (!lido->chave.isEmpty() && !mesmaChavePix(lido->chave, esperado.chave))
        return esperado.chave.trimmed().isEmpty()
                   ? QStringLiteral("o código PIX devolvido traz a chave %1, e nenhuma chave PIX está configurada")
                         .arg(lido->chave)
                   : QStringLiteral("a chave do código PIX devolvido (%1) não é a configurada (%2)")
                         .arg(lido->chave, esperado.chave.trimmed());
    if (!lido->localizacao.isEmpty()) {
        if (QString porque = servidorPixNaoPermitido(lido->localizacao, esperado.servidores,
                                                     QStringLiteral("a localização do código PIX devolvido"));
            !porque.isEmpty())
            return porque;
    }
    // A code without an amount passes; one that states an amount must match the boleto to the
    // cent.
    if (lido->valor && *lido->valor != esperado.valor)
        return QStringLiteral("o valor do código PIX devolvido (R$ %1) não é o do boleto (R$ %2)")
            .arg(lido->valor->toString(), esperado.valor.toString());
    const QString recebedor = nomeDoRecebedorComparavel(lido->nome);
    const QString beneficiario = nomeDoRecebedorComparavel(esperado.nome);
    // The expected name is cut to 25 characters after normalization, and trimmed because the cut
    // may fall just after a blank. A blank beneficiary name is refused, as there would be nothing
    // to compare with.
    if (beneficiario.isEmpty() ||
        (recebedor != beneficiario && recebedor != beneficiario.left(kLarguraDoNomeBRCode).trimmed()))
        return QStringLiteral("o recebedor do código PIX devolvido (%1) não é o beneficiário do boleto (%2)")
            .arg(lido->nome.trimmed(), esperado.nome.trimmed());
    return {};
}

} // namespace exq::boleto
