#include "bank_collection/BoletoItau.h"

#include "bank_collection/BoletoGenerators.h"
#include "bank_collection/webapi/BoletoPIX.h"
#include "platform/db/Procedures.h"

namespace exq::boleto {

namespace {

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

// The movement written as "PX" goes back to "01" waiting for a remittance file.
void backToRemittanceQueue(BoletoInProgress& b)
{
    db::StoredProc sp(*b.environment.connection, kSPUitauBoletoArquivoRemessa);
    sp.setParam(QStringLiteral("@idBoletoArquivoRemessa"), b.idBoletoArquivoRemessa)
        .setParam(QStringLiteral("@idBoleto"), b.idBoleto)
        .setParam(QStringLiteral("@idArquivoRemessa"), QVariant())
        .setParam(QStringLiteral("@cdMovimento"), QStringLiteral("01"))
        .setParam(QStringLiteral("@dtMovimento"), b.dtEmissao)
        .setParam(QStringLiteral("@idUsuarioMovimento"), b.environment.idUsuario);
    runProcedure(sp);
}

// Runs after the commit with the switch on. Whatever happens the boleto exists: true.
bool registerWithPix(BoletoInProgress& b, QString& Erro)
{
    bool accepted = false;
    try {
        TBoletoPIX pix(*b.environment.connection, webapi::BankApiSettings::read(b.environment.setting));
        pix.CepPadrao = defaultPostalCode(b.environment);
        pix.GetTokenPIX();
        fillRegistration(pix, b);
        pix.PostBoletoPIX();
        accepted = pix.PostBoletoPIXResult;
        if (accepted) {
            try {
                storeBankAnswer(pix, b);
            } catch (const std::exception& e) {
                Erro = QStringLiteral("O boleto foi registrado no banco com PIX, mas os dados devolvidos pelo banco "
                                      "não foram gravados: ") +
                       QString::fromUtf8(e.what());
            }
        }
    } catch (const std::exception&) {
        accepted = false; // a refusal of any kind: the boleto goes to the remittance queue
    }
    if (!accepted) {
        try {
            backToRemittanceQueue(b);
        } catch (const std::exception& e) {
            Erro = QStringLiteral("O boleto foi gerado, mas o registro com PIX falhou e o movimento não voltou para a "
                                  "fila de remessa: ") +
                   QString::fromUtf8(e.what());
        }
    }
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
    d.movement = [](const BoletoInProgress& b) {
        Movement m;
        if (b.parameterSwitch.value_or(false)) {
            m.cdMovimento = QStringLiteral("PX");
            m.idArquivoRemessa = 1; // delivered: no remittance file takes it
        }
        return m;
    };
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
