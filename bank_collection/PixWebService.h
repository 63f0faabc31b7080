#pragma once

#include "core/services/ServidoresPermitidos.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <array>
#include <functional>
#include <stdexcept>

// The PIX web service of the Santander collection: a boleto's data goes to it as twenty
// fields in the request address, and it answers with the PIX QR-code text and a link to it.
namespace exq::boleto {

// The twenty fields of one request, in the order the service reads them.
struct TBoleto {
    QString CONVENIO_COD_BANCO;
    QString CONVENIO_COD_CONVENIO;
    QString PAGADOR_TP_DOC;
    QString PAGADOR_NUM_DOC;
    QString PAGADOR_NOME;
    QString PAGADOR_ENDER;
    QString PAGADOR_BAIRRO;
    QString PAGADOR_CIDADE;
    QString PAGADOR_UF;
    QString PAGADOR_CEP;
    QString TITULO_NOSSO_NUMERO;
    QString TITULO_SEU_NUMERO;
    QString TITULO_DT_VENCTO;
    QString TITULO_DT_EMISSAO;
    QString TITULO_ESPECIE;
    QString TITULO_VL_NOMINAL;
    QString TITULO_QT_DIAS_BAIXA;
    QString TITULO_TIPO_CHAVE_DICT;
    QString TITULO_COD_CHAVE_DICT;
    QString MENSAGEM;

    struct Campo {
        const QString* valor;
        int largura; // the leading characters the request keeps
    };
    std::array<Campo, 20> campos() const;
};

// What a boleto gives the request: the beneficiary's PIX settings, the payer and the title.
struct DadosBoletoPIX {
    QString cdConvenio;
    bool flPessoaFisica = true;
    QString cdCPFSacado;
    QString nmSacado;
    QString nmEnderecoSacado;
    QString nnEnderecoSacado;
    QString nmBairroSacado;
    QString nmCidadeSacado;
    QString cdUFSacado;
    QString cdCEPSacado; // as the boleto stores it: without "-", the default one when missing
    QString dsNossoNumero;
    QString nnDocumento;
    QDate dtVencimento;
    QDateTime dtEmissao;
    Money vlBoleto;
    QString cdTipoChavePix;
    QString cdChavePix;
    QString dsMensagemPix;
};

TBoleto PreencheTBoleto(const DadosBoletoPIX& dados);

// The value field: reais and centavos without separators (150,00 gives "15000", 0,50 "050").
QString ValorNominalPIX(Money valor);

// One field made fit for the request address: line breaks, quotes and "¡" deleted; "/", ":",
// "?", "&", "=", "+", ",", "-" and "´" read as blanks; "ª", "º" and "°" as "a", "o" and "o";
// then everything outside the unreserved characters of an address is percent-encoded (a blank
// as "%20"), so that nothing in the data can add a field or end the address.
QString LimpaTextoURLPIX(const QString& texto);

// The request address: the service's address (trimmed) followed by the fields, each cut to
// its width, its accents made plain and cleaned, joined by ",".
QString MontaEnderecoPIX(const QString& dsURLWebServicePIX, const TBoleto& boleto);

// How long the request may take, the extra certificate authority of the service, and the
// servers its address may name (an address held in the database goes nowhere else).
struct OpcoesPIX {
    int tempoConexao = 10; // seconds to connect
    int tempoLimite = 30;  // seconds for the whole request
    QString certificadoCA; // PEM file; empty: the system's authorities
    ServidoresPermitidos servidores;
    // Where the address was read (a parameter, an account's column), for the messages.
    QString origemDoEndereco = QStringLiteral("endereço do serviço PIX");
    // From the deployment settings PIX/TempoConexao, PIX/TempoLimite and PIX/CertificadoCA.
    static OpcoesPIX daImplantacao(const std::function<QString(const QString& chave)>& configuracao);
};

struct RespostaPIX {
    QString codQrCode;    // the PIX QR-code text
    QString codUrlQrCode; // the link to the QR code
};

// Any failure of the request, with its reason for the user.
class ErroPIX : public std::runtime_error {
public:
    explicit ErroPIX(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}
    QString mensagem() const { return QString::fromStdString(what()); }
};

// Empty when the service's address may receive a boleto: https, on a permitted server.
QString RecusaDoEnderecoPIX(const QString& dsURLWebServicePIX, const OpcoesPIX& opcoes);

// Sends the boleto to the PIX web service (a POST with an empty body) and reads its answer.
// Throws ErroPIX, sending nothing, when the address is refused (RecusaDoEnderecoPIX).
// Throws ErroPIX when the service cannot be reached, answers an error status, answers
// something other than a JSON object with both texts, or leaves the QR-code text empty.
// It holds nothing open meanwhile: call it with no transaction running.
RespostaPIX SolicitaPIXWebService(const QString& dsURLWebServicePIX, const TBoleto& boleto, const OpcoesPIX& opcoes);

} // namespace exq::boleto
