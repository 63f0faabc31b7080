#include "bank_collection/BoletoItau.h"

#include "bank_collection/BoletoGenerators.h"
#include "bank_collection/webapi/BoletoPIX.h"
#include "core/services/RightsServices.h"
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

// A registration the bank really made carries its barcode and typeable line, all digits.
QString missingBankCodes(const TBoletoPIX& pix)
{
    static const QRegularExpression barcode(QStringLiteral("^[0-9]{44}$"));
    static const QRegularExpression line(QStringLiteral("^[0-9]{47}$"));
    if (barcode.match(pix.CodigoBarras).hasMatch() && line.match(pix.LinhaDigitavelNumerica).hasMatch())
        return {};
    return QStringLiteral("a resposta do banco não traz o código de barras de 44 dígitos e a linha digitável de 47 "
                          "dígitos");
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
        } else if (reason = missingBankCodes(pix); reason.isEmpty()) {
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
