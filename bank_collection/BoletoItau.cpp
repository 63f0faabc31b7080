#include "bank_collection/BoletoItau.h"

#include "bank_collection/BRCode.h"
#include "bank_collection/BoletoArithmetic.h"
#include "bank_collection/BoletoGenerators.h"
#include "bank_collection/BoletoTables.h"
#include "bank_collection/webapi/BoletoPIX.h"
#include "core/services/RightsServices.h"
#include "core/services/ServidoresPermitidos.h"
#include "platform/app/DeploymentSettings.h"
#include "platform/db/Connection.h"
#include "platform/db/Procedures.h"

#include <QRegularExpression>

namespace exq::boleto {

namespace {

const bool seededBoletoItau = [] {
    DeploymentSettings::seed(kDireitoAvisosCobrancaSetting, kDireitoAvisosCobranca);
    direitos::RegistraOperacao(kDireitoAvisosCobranca, QStringLiteral("Parâmetros"));
    return true;
}();

// The beneficiary at the bank: the agency followed by the whole account without its hyphen,
// zero-filled on the left to eight characters ("1500" and "12345-6" give "150000123456").
QString idBeneficiario(const BoletoInProgress& b)
{
    QString conta = b.cdContaCedente;
    conta.remove(u'-');
    return b.cdAgencia + conta.rightJustified(8, u'0');
}

void fillRegistration(TBoletoPIX& pix, const BoletoInProgress& b)
{
    pix.flSimulacao = false;
    pix.IdBeneficiario = idBeneficiario(b);
    pix.IdBoleto = QString::number(b.idBoleto);
    pix.IdFatura = QString::number(b.arguments.idFatura);
    pix.SeuNumero = pix.IdFatura;
    pix.CdCarteira = b.cdCarteira;
    pix.CdEspecie = QString::number(b.nnEspecieDoc.toInt()).rightJustified(2, u'0');
    pix.CdChavePIX = b.extra.value(QStringLiteral("cdChavePIX"));
    pix.NossoNumero = QString::number(b.nossoNumero).rightJustified(8, u'0', true);
    pix.ValorNominal = b.vlBoleto;
    pix.DataVencimento = b.dtVencimento;
    pix.TipoPessoa = b.arguments.flPessoaFisica ? QStringLiteral("F") : QStringLiteral("J");
    pix.CpfCnpj = b.arguments.cdCPFSacado;
    pix.Nome = b.arguments.nmSacado;
    pix.Numero = b.arguments.nnEnderecoSacado;
    pix.Endereco = b.nmEnderecoSacado;
    pix.Bairro = b.nmBairroSacado;
    pix.Cidade = b.nmCidadeSacado;
    pix.UF = b.cdUFSacado;
    pix.CEP = b.cdCEPSacado; // already the default postal code when the payer has none
    pix.Linha1 = b.dsInstrucoes[0];
    pix.Linha2 = kLinha2PixItau;
}

// The bank's barcode, typeable line and PIX texts replace the computed ones.
void storeBankAnswer(const TBoletoPIX& pix, BoletoInProgress& b)
{
    db::StoredProc sp(*b.environment.connection, kSPUitauBoleto_Pix);
    sp.setParam(QStringLiteral("@idBoleto"), b.idBoleto)
        .setParam(QStringLiteral("@codQrCode"), pix.CodQrcode)
        .setParam(QStringLiteral("@codUrlQrCode"), pix.CodUrlQrCode)
        .setParam(QStringLiteral("@dsLinhaDigitavel"), pix.LinhaDigitavelFormatada)
        .setParam(QStringLiteral("@cdCodBarras"), pix.CodigoBarras);
    runProcedure(sp);
}

// The movement written as "01" becomes "PX", delivered with file id 1: no remittance file
// takes it.
void markRegistered(BoletoInProgress& b)
{
    db::StoredProc sp(*b.environment.connection, kSPUitauBoletoArquivoRemessa);
    sp.setParam(QStringLiteral("@idBoletoArquivoRemessa"), b.idBoletoArquivoRemessa)
        .setParam(QStringLiteral("@idBoleto"), b.idBoleto)
        .setParam(QStringLiteral("@idArquivoRemessa"), 1)
        .setParam(QStringLiteral("@cdMovimento"), QStringLiteral("PX"))
        .setParam(QStringLiteral("@dtMovimento"), b.dtEmissao)
        .setParam(QStringLiteral("@idUsuarioMovimento"), b.environment.idUsuario);
    runProcedure(sp);
}

// The parts of an Itaú barcode (1-based positions) that, beside the bank, must be those the
// program composed for the boleto: the currency, the due-date factor, the amount, and the
// beneficiary its free field names (carteira, agency, account, the agency and account's digit,
// the fixed zeros). The our-number (23 to 30) may be the bank's own, its digit (31) checked
// against it.
struct CampoDoCodigoItau {
    int de, ate;
    const char* nome;   // "o valor"
    const char* artigo; // "o" or "a"
};
constexpr CampoDoCodigoItau kCamposDoBeneficiarioItau[] = {
    {4, 4, "a moeda", "a"},
    {6, 9, "o fator de vencimento", "o"},
    {10, 19, "o valor", "o"},
    {20, 22, "a carteira", "a"},
    {32, 35, "a agência", "a"},
    {36, 40, "a conta", "a"},
    {41, 41, "o dígito da agência e conta", "o"},
    {42, 44, "o fim do campo livre", "o"},
};

// Why the bank's answer is not this boleto's, or nothing when it is and may replace the
// computed codes: a barcode and a typeable line all digits; the barcode the bank's own (341)
// with its general check digit right, carrying, part by part, what the program composed for
// this boleto (the factor, the amount, and the branch's own carteira, agency and account), its
// our-number digit right; the line encoding exactly that barcode; PIX texts that fit their
// columns and pay this beneficiary (a BR Code of the configured key or a location on a
// permitted server, the boleto's amount, the beneficiary's name). A reply that fails any of
// these is not kept: the boleto stays queued with its own codes.
QString answerRefusal(const TBoletoPIX& pix, const BoletoInProgress& b, const QStringList& servidores)
{
    static const QRegularExpression barcodeDigits(QStringLiteral("^[0-9]{44}$"));
    static const QRegularExpression lineDigits(QStringLiteral("^[0-9]{47}$"));
    const QString& barras = pix.CodigoBarras;
    if (!barcodeDigits.match(barras).hasMatch() || !lineDigits.match(pix.LinhaDigitavelNumerica).hasMatch())
        return QStringLiteral("a resposta do banco não traz o código de barras de 44 dígitos e a linha digitável de "
                              "47 dígitos");
    const QString banco = CodigoBanco(Banco::Itau);
    if (!barras.startsWith(banco))
        return QStringLiteral("o código de barras devolvido é do banco %1, não do Itaú (%2)")
            .arg(barras.left(3), banco);
    if (barras.mid(4, 1) != CalculaDACCodigoBarras(barras.left(4) + barras.mid(5)))
        return QStringLiteral("o dígito verificador geral do código de barras devolvido (%1) não confere")
            .arg(barras.mid(4, 1));
    const QString& proprio = b.cdCodBarras;
    for (const CampoDoCodigoItau& c : kCamposDoBeneficiarioItau) {
        const QString devolvido = barras.mid(c.de - 1, c.ate - c.de + 1);
        const QString composto = proprio.mid(c.de - 1, c.ate - c.de + 1);
        if (devolvido != composto)
            return QStringLiteral("%1 do código de barras devolvido (%2) não é %3 do boleto gerado (%4): o código "
                                  "não é deste beneficiário e deste boleto")
                .arg(QString::fromUtf8(c.nome), devolvido, QString::fromUtf8(c.artigo), composto);
    }
    // Agency, account, carteira and our-number: positions 32-35, 36-40, 20-22 and 23-30.
    if (barras.mid(30, 1) !=
        CalculaModulo10(barras.mid(31, 4) + barras.mid(35, 5) + barras.mid(19, 3) + barras.mid(22, 8)))
        return QStringLiteral("o dígito do nosso número do código de barras devolvido (%1) não confere")
            .arg(barras.mid(30, 1));
    try {
        if (CodigoBarrasDaLinha(pix.LinhaDigitavelNumerica) != barras)
            return QStringLiteral("a linha digitável devolvida não corresponde ao código de barras devolvido");
    } catch (const ErroBoleto& e) {
        return QStringLiteral("a linha digitável devolvida não corresponde ao código de barras devolvido: ") +
               e.mensagem();
    }
    if (pix.CodQrcode.size() > kLarguraCodigoPix)
        return QStringLiteral("o código PIX devolvido tem %1 caracteres; cabem %2")
            .arg(pix.CodQrcode.size())
            .arg(kLarguraCodigoPix);
    if (pix.CodUrlQrCode.size() > kLarguraLocalPix)
        return QStringLiteral("o endereço do PIX devolvido tem %1 caracteres; cabem %2")
            .arg(pix.CodUrlQrCode.size())
            .arg(kLarguraLocalPix);
    return RecusaDoPixDevolvido(pix.CodQrcode, pix.CodUrlQrCode, {pix.CdChavePIX, servidores, b.vlBoleto, b.nmCedente});
}

// Runs after the commit with the switch on; the boleto is queued as "01" already. Whatever
// happens the boleto exists: true.
bool registerWithPix(BoletoInProgress& b, QString& Erro)
{
    QString reason;
    try {
        TBoletoPIX pix(*b.environment.connection, webapi::BankApiSettings::read(b.environment.setting));
        pix.CepPadrao = defaultPostalCode(b.environment);
        pix.GetTokenPIX();
        fillRegistration(pix, b);
        pix.PostBoletoPIX();
        if (!pix.PostBoletoPIXResult) {
            reason = pix.GetTokenError.isEmpty() ? pix.PostBoletoPIXError : pix.GetTokenError;
        } else if (reason = answerRefusal(pix, b, ServidoresPermitidos(b.environment.setting).servidores());
                   reason.isEmpty()) {
            try {
                db::Transaction tx(*b.environment.connection);
                storeBankAnswer(pix, b);
                markRegistered(b);
                tx.commit();
                return true;
            } catch (const std::exception& e) {
                Erro = QStringLiteral("O boleto foi registrado no banco com PIX, mas os dados devolvidos pelo banco "
                                      "não foram gravados: ") +
                       QString::fromUtf8(e.what());
                reason = Erro;
            }
        }
    } catch (const std::exception& e) {
        reason = QString::fromUtf8(e.what()); // texts of the client and the settings, never a secret
    }
    if (b.environment.notice)
        b.environment.notice(
            kAssuntoPixItau,
            QStringLiteral("O boleto %1 do Itaú não foi registrado com PIX e vai no arquivo de remessa. "
                           "Motivo: %2")
                .arg(b.idBoleto)
                .arg(reason.trimmed().isEmpty() ? QStringLiteral("não informado") : reason.trimmed()));
    return true;
}

GeneratorDescription describeItau()
{
    GeneratorDescription d;
    d.banco = Banco::Itau;
    d.documentWidth = 10;
    d.extraSettings = {{QStringLiteral("cdChavePIX"), QStringLiteral(" - Chave PIX")}};
    d.switchParameter = kParametroPixItau;
    d.switchCallsTheBank = true;
    d.afterCommit = [](BoletoInProgress& b, QString& Erro) {
        return b.parameterSwitch.value_or(false) ? registerWithPix(b, Erro) : true;
    };
    return d;
}

} // namespace

const GeneratorDescription& itauDescription()
{
    static const GeneratorDescription description = describeItau();
    return description;
}

bool GerarBoletoItau(const BoletoArguments& arguments, QString& Erro)
{
    return generateInSession(itauDescription(), arguments, Erro);
}

} // namespace exq::boleto
