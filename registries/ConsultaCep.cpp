/*
 * Asks the postal-code service for addresses and turns its XML into RespostaCep values. A lookup
 * builds an encoded path, Busca checks the configuration and the server before fetching, and a
 * reader walks the tree made by leArvore to collect addresses. Failures along that path leave as
 * FalhaNaConsultaCep, while "not found" is an ordinary result. The settings are seeded during
 * static initialisation and read from the session by DaImplantacao. Opening web pages is separate
 * and goes through a replaceable function.
 */
#include "registries/ConsultaCep.h"

#include "core/Geral.h"
#include "platform/app/DeploymentSettings.h"
#include "platform/net/HttpClient.h"
#include "registries/Cep.h"

#include <QDesktopServices>
#include <QXmlStreamReader>

#include <optional>
#include <vector>

namespace exq::registries {

namespace {

const QString kServico = QStringLiteral("CEP/Servico");
const QString kPaginaDeBusca = QStringLiteral("CEP/PaginaDeBusca");
const QString kCertificadoCA = QStringLiteral("CEP/CertificadoCA");
const QString kTempoLimite = QStringLiteral("CEP/TempoLimite");

// Variables of one source file are initialised from top to bottom, so the key constants must stay
// above this one; otherwise the seeds would use strings not yet built.
const bool seededConsultaCep = [] {
    exq::ServidoresPermitidos::semeiaEndereco(kServico, QStringLiteral("https://viacep.com.br"));
    exq::DeploymentSettings::seed(kPaginaDeBusca, QStringLiteral("https://www2.correios.com.br"));
    exq::DeploymentSettings::seed(kCertificadoCA, QString());
    exq::DeploymentSettings::seed(kTempoLimite, 8);
    return true;
}();

QString semBarraFinal(QString endereco)
{
    endereco = endereco.trimmed();
    while (endereco.endsWith(QLatin1Char('/')))
        endereco.chop(1);
    return endereco;
}

// Encodes "/" and "?" too, so "São Paulo" becomes "S%C3%A3o%20Paulo" and stays one segment. The
// encoded bytes are ASCII, so reading them as Latin-1 loses nothing.
QString segmento(const QString& texto)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(texto));
}

// The service's replies are a few elements deep and a few kilobytes long; anything beyond
// these is not its answer.
constexpr int kProfundidadeMaxima = 32;
constexpr qint64 kTamanhoMaximoDaResposta = 1024 * 1024;

// The reply as a small tree: each element's name, its own text and its child elements.
struct No {
    QString nome;
    QString texto;
    std::vector<No> filhos;

    No() = default;
    No(QString nomeDoNo) : nome(std::move(nomeDoNo)) {}
    // The destructor below would suppress the implicit moves, so they are asked for by name.
    // Declaring them also removes copying, so a node has one owner and must be moved into its
    // parent.
    No(No&&) = default;
    No& operator=(No&&) = default;
    // The children are freed one level at a time, never by recursion: however deep a tree
    // was built, its end costs no stack.
    ~No()
    {
        std::vector<No> pendentes = std::move(filhos);
        while (!pendentes.empty()) {
            No ultimo = std::move(pendentes.back());
            pendentes.pop_back();
            for (No& f : ultimo.filhos)
                pendentes.push_back(std::move(f));
            // What remains here are moved-from nodes with no children, so destroying them goes no
            // deeper.
            ultimo.filhos.clear();
        }
    }

    // Gives the first direct child with exactly this name, or null. The pointer refers into
    // `filhos` and holds only while this node lives and its list is unchanged.
    const No* filho(const QString& nomeDoFilho) const
    {
        for (const No& f : filhos)
            if (f.nome == nomeDoFilho)
                return &f;
        return nullptr;
    }
    // A missing element and an empty one both read as empty text.
    QString textoDe(const QString& nomeDoFilho) const
    {
        const No* f = filho(nomeDoFilho);
        return f ? f->texto.trimmed() : QString();
    }
};

[[noreturn]] void respostaIlegivel(const QString& motivo)
{
    throw FalhaNaConsultaCep(QStringLiteral("A resposta do serviço de CEP não pôde ser lida (%1).").arg(motivo));
}

// Keeps the open elements on a stack; a closed one moves into its parent, or becomes the root when
// the stack empties. For "<a><b>x</b></a>", a and b are pushed, b takes "x" and moves into a, and
// a becomes the root. Attributes are not kept.
No leArvore(const QByteArray& xml)
{
    QXmlStreamReader leitor(xml);
    std::vector<No> pilha;
    No raiz;
    bool temRaiz = false;
    while (!leitor.atEnd()) {
        switch (leitor.readNext()) {
        case QXmlStreamReader::StartElement:
            // Checked before pushing, so 32 levels are accepted and the 33rd throws.
            if (pilha.size() >= static_cast<std::size_t>(kProfundidadeMaxima))
                respostaIlegivel(QStringLiteral("elementos aninhados além de %1 níveis").arg(kProfundidadeMaxima));
            pilha.emplace_back(leitor.name().toString());
            break;
        case QXmlStreamReader::Characters:
            // Appended, not assigned, because the reader may deliver one element's text in several
            // pieces.
            if (!pilha.empty())
                pilha.back().texto += leitor.text();
            break;
        case QXmlStreamReader::EndElement: {
            if (pilha.empty())
                break;
            No pronto = std::move(pilha.back());
            pilha.pop_back();
            if (pilha.empty()) {
                raiz = std::move(pronto);
                temRaiz = true;
            } else {
                pilha.back().filhos.push_back(std::move(pronto));
            }
            break;
        }
        default:
            break;
        }
    }
    // A parse error ends the loop through atEnd() and is noticed only here, so even a root already
    // closed is refused when what follows it is malformed.
    if (leitor.hasError() || !temRaiz)
        respostaIlegivel(leitor.hasError() ? leitor.errorString() : QStringLiteral("vazia"));
    return raiz;
}

bool naoEncontrado(const QString& texto)
{
    return texto.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// An address element as the service writes it; nothing when its CEP is not "99999-999".
std::optional<TEndereco> endereco(const No& no)
{
    // The values are positional and must follow the field order of TEndereco; the service's
    // "localidade" fills Cidade.
    TEndereco e{no.textoDe(QStringLiteral("logradouro")),  no.textoDe(QStringLiteral("bairro")),
                no.textoDe(QStringLiteral("localidade")),  no.textoDe(QStringLiteral("uf")),
                no.textoDe(QStringLiteral("complemento")), no.textoDe(QStringLiteral("cep"))};
    if (!CepCompleto(e.CEP))
        return std::nullopt;
    return e;
}

// Returns a reference so that setAbridorDeLinks can replace the stored function; it starts empty,
// which AbreLink takes as "use the desktop".
AbridorDeLinks& abridorInstalado()
{
    static AbridorDeLinks abridor;
    return abridor;
}

} // namespace

ConfiguracaoCep ConfiguracaoCep::DaImplantacao(const TGeral& sessao)
{
    ConfiguracaoCep c;
    // The defaults have an empty service address, so a later lookup throws instead of contacting a
    // server.
    if (!sessao.Implantacao)
        return c;
    const exq::DeploymentSettings& ini = *sessao.Implantacao;
    c.servico = semBarraFinal(ini.text(kServico));
    c.paginaDeBusca = semBarraFinal(ini.text(kPaginaDeBusca));
    c.certificadoCA = ini.text(kCertificadoCA).trimmed();
    c.servidores = exq::ServidoresPermitidos::daSessao(sessao);
    bool numero = false;
    const int segundos = ini.value(kTempoLimite).toInt(&numero);
    // Text that is not a number, zero and negative values keep the default of 8 seconds.
    if (numero && segundos > 0)
        c.tempoLimite = segundos;
    return c;
}

ConsultaCep::ConsultaCep(ConfiguracaoCep configuracao) : configuracao_(std::move(configuracao))
{
    // Repeated here because a configuration can also be filled in by hand, without DaImplantacao.
    configuracao_.servico = semBarraFinal(configuracao_.servico);
    configuracao_.paginaDeBusca = semBarraFinal(configuracao_.paginaDeBusca);
}

// For "SP", "São Paulo" and "Paulista" the result is
// "/ws/SP/S%C3%A3o%20Paulo/Paulista%20%20%20/xml/".
QString ConsultaCep::CaminhoPorLogradouro(const QString& uf, const QString& cidade, const QString& palavra)
{
    const QLatin1Char barra('/');
    return QStringLiteral("/ws/") + segmento(uf) + barra + segmento(cidade) + barra +
           segmento(palavra + QStringLiteral("   ")) + QStringLiteral("/xml/");
}

QString ConsultaCep::CaminhoPorCep(const QString& cep)
{
    return QStringLiteral("/ws/") + segmento(cep) + QStringLiteral("/xml/");
}

QUrl ConsultaCep::PaginaDeBusca() const
{
    return QUrl(configuracao_.paginaDeBusca + QStringLiteral("/sistemas/buscacep/"));
}

QByteArray ConsultaCep::Busca(const QString& caminho) const
{
    if (configuracao_.servico.isEmpty())
        throw FalhaNaConsultaCep(QStringLiteral("O endereço do serviço de CEP não está configurado."));
    const QString url = configuracao_.servico + caminho;
    // The whole URL is checked before any connection is made. A non-empty text is the reason for
    // refusal and becomes the exception's message, with the setting to look at.
    if (const QString recusa = configuracao_.servidores.recusa(url, kServico + QStringLiteral(" em Implantacao.ini"));
        !recusa.isEmpty())
        throw FalhaNaConsultaCep(recusa);
    exq::net::HttpOptions opcoes;
    opcoes.tls.caFile = configuracao_.certificadoCA;
    opcoes.connectTimeoutSeconds = configuracao_.tempoLimite;
    opcoes.timeoutSeconds = configuracao_.tempoLimite;
    opcoes.maxReplyBytes = kTamanhoMaximoDaResposta;
    const exq::net::HttpResponse resposta = exq::net::HttpClient(opcoes).get(url);
    if (!resposta.ok())
        throw FalhaNaConsultaCep(QStringLiteral("O serviço de CEP não respondeu: %1").arg(resposta.text));
    return resposta.body;
}

// Expects the addresses two levels down, as children of the root's first child; later children of
// the root are not read. A root without children gives an empty list with `naoEncontrado` still
// false.
RespostaCep ConsultaCep::LeLista(const QByteArray& xml)
{
    const No raiz = leArvore(xml);
    RespostaCep r;
    if (raiz.filhos.empty())
        return r;
    const No& primeiro = raiz.filhos.front();
    // The first child counts as the "not found" mark by its text "true" and its lack of children;
    // its name is not checked.
    if (naoEncontrado(primeiro.texto) && primeiro.filhos.empty()) {
        r.naoEncontrado = true;
        return r;
    }
    for (const No& no : primeiro.filhos)
        if (const std::optional<TEndereco> e = endereco(no))
            r.enderecos.append(*e);
    return r;
}

// Here the address fields sit directly under the root. A reply with an incomplete CEP and no
// `erro` gives an empty list, not "not found", so callers must handle both.
RespostaCep ConsultaCep::LeEndereco(const QByteArray& xml)
{
    const No raiz = leArvore(xml);
    RespostaCep r;
    if (naoEncontrado(raiz.textoDe(QStringLiteral("erro")))) {
        r.naoEncontrado = true;
        return r;
    }
    if (const std::optional<TEndereco> e = endereco(raiz))
        r.enderecos.append(*e);
    return r;
}

RespostaCep ConsultaCep::PorLogradouro(const QString& uf, const QString& cidade, const QString& palavra) const
{
    return LeLista(Busca(CaminhoPorLogradouro(uf, cidade, palavra)));
}

RespostaCep ConsultaCep::PorCep(const QString& cep) const
{
    return LeEndereco(Busca(CaminhoPorCep(cep)));
}

void setAbridorDeLinks(AbridorDeLinks abridor)
{
    abridorInstalado() = std::move(abridor);
}

bool AbreLink(const QUrl& url)
{
    if (abridorInstalado())
        return abridorInstalado()(url);
    return QDesktopServices::openUrl(url);
}

} // namespace exq::registries
