// The postal-code dialog against a local HTTP(S) server with canned replies, on both engines:
// the suggestions over the street's words, the replies the service may give (nothing found,
// malformed, a bad CEP, no answer at all), the lookup of a typed CEP, what "OK" stores, TLS
// and the search page link.
#include "core/services/MaskedEdit.h"
#include "platform/app/DeploymentSettings.h"
#include "registries/ConsultaCep.h"
#include "registries/Public.h"
#include "registries/screens/ufrmCadastraCEP.h"
#include "tests/registries/AddressFixture.h"
#include "tests/support/LocalHttpServer.h"

#include <QElapsedTimer>
#include <QFocusEvent>
#include <QHostAddress>
#include <QLabel>
#include <QPushButton>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>

using exq::registries::ConsultaCep;
using exq::test::dialogs;
using exq::test::LocalHttpServer;
using exq::test::TestPki;

namespace {

using namespace address_test;

// Builds one address element of a reply. The city is fixed to Campinas and the state to SP, which
// is why the expected rows built from it begin with "SP|Campinas|". The arguments go in without
// XML escaping, so they must not hold "<" or "&".
QByteArray endereco(const char* cep, const char* logradouro, const char* bairro, const char* complemento = "")
{
    return QByteArray("<endereco><cep>") + cep + "</cep><logradouro>" + logradouro + "</logradouro><complemento>" +
           complemento + "</complemento><bairro>" + bairro + "</bairro><localidade>Campinas</localidade><uf>SP</uf>" +
           "<ibge>3509502</ibge></endereco>";
}

// Joins the elements in the order given, which matters because the dialog keeps the first of
// several addresses of the same street.
QByteArray lista(const QList<QByteArray>& enderecos)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xmlcep>\n<enderecos>";
    for (const QByteArray& e : enderecos)
        xml += e;
    return xml + "</enderecos>\n</xmlcep>";
}

// A well-formed reply whose only content is the error mark. The dialog must take it as "no
// address" and stay silent, unlike a reply it cannot parse.
const QByteArray kNaoEncontrado = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xmlcep><erro>true</erro></xmlcep>";

// Asks the production code for the path, so the route matches the request byte for byte, padding
// and percent-encoding included. The exact form is pinned on its own in ConsultaCepPaths; a
// mistake there would not show in the dialog's tests, since both sides would change together.
QByteArray caminho(const QString& palavra, const QString& cidade = QStringLiteral("Campinas"))
{
    return ConsultaCep::CaminhoPorLogradouro(QStringLiteral("SP"), cidade, palavra).toUtf8();
}

// Gives each row as its columns joined by "|": state, city, neighbourhood, street, complement and
// CEP. An empty complement leaves "||" before the CEP.
QStringList linhasDa(const TfrmCadastraCEP& d)
{
    return linhas(d.lsvEnderecos);
}

// Delivers the focus loss straight to the field, so no real keyboard focus is needed offscreen.
// sendEvent returns only after the handler has run, so the tests check the outcome of the lookup
// on the next line.
void sai(QWidget* campo)
{
    QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(campo, &saida);
}

// Gives each test its own server, a configured service and a street to work on. The class has the
// same name as the public function that opens the dialog, so the tests must call that one by its
// qualified name.
class CadastraCep : public AddressFixture {
protected:
    // The certificates are made once for the suite. They must exist before the first fixture
    // object is built, because the initializer of `servidor` reads them; SetUpTestSuite runs early
    // enough, SetUp would be too late.
    static void SetUpTestSuite() { pki = new TestPki; }
    static void TearDownTestSuite()
    {
        delete pki;
        pki = nullptr;
    }

    void SetUp() override
    {
        AddressFixture::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function. Without
        // this check the inserts below would run with no database ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(servidor.listening());
        // The starting point of each test is a service that works: https, with the authority that
        // signed its certificate. Tests of failures change one of these settings afterwards.
        configura(servidor.base(), pki->caFile());
        // The loopback service is a permitted server, as the installer lists it.
        Local->Implantacao->setValue(exq::ServidoresPermitidos::kChave, QStringLiteral("127.0.0.1"));
        const int campinas = cidade(QStringLiteral("Campinas"), sp_);
        // These two keys must be set before the first call to rua(), which puts them in every
        // street it inserts.
        centro_ = bairro(QStringLiteral("Centro"), campinas);
        sousas_ = insere(QStringLiteral("INSERT INTO tbgDistrito (nmDistrito, idCidade) VALUES ('Sousas', :c) "
                                        "RETURNING idDistrito"),
                         {{":c", campinas}});
        // The double space and the trailing space are deliberate. The label must lose only the
        // trailing one, and splitting into words must give no empty word: "Rua", "Barão", "de",
        // "Jaguara".
        jaguara_ = rua(QStringLiteral("Rua  Barão de Jaguara "));
        exq::registries::setAbridorDeLinks({});
    }
    void TearDown() override
    {
        // The link test installs a function that holds a reference to a local list. Clearing it
        // here keeps a later click from writing to a list that no longer exists.
        exq::registries::setAbridorDeLinks({});
        AddressFixture::TearDown();
    }

    // Without `ca` the setting is stored empty, and the test server's certificate is then not
    // trusted. The list of permitted servers is not touched here, so a test that changes it can do
    // so before or after this call.
    void configura(const QString& servico, const QString& ca = QString())
    {
        Local->Implantacao->setValue(QStringLiteral("CEP/Servico"), servico);
        Local->Implantacao->setValue(QStringLiteral("CEP/PaginaDeBusca"), QStringLiteral("https://busca.exemplo/"));
        Local->Implantacao->setValue(QStringLiteral("CEP/CertificadoCA"), ca);
        Local->Implantacao->setValue(QStringLiteral("CEP/TempoLimite"), 2);
    }
    // Inserts an approved street with a district and no CEP. The tests depend on all three:
    // approval must drop to 0 when a CEP is stored, the district must survive, and a refused "OK"
    // must leave cdCEP Null.
    int rua(const QString& nome)
    {
        return insere(QStringLiteral("INSERT INTO tbgLogradouro (nmLogradouro, idBairro, idDistrito, flHomologado) "
                                     "VALUES (:n, :b, :d, 1) RETURNING idLogradouro"),
                      {{":n", nome}, {":b", centro_}, {":d", sousas_}});
    }
    // The key must be set before show(), since showing the dialog is what fills the labels and
    // runs the search. When this returns the requests have ended, and the rows or the error
    // message can be checked at once.
    std::unique_ptr<TfrmCadastraCEP> abreDialogo(int idLogradouro)
    {
        auto d = std::make_unique<TfrmCadastraCEP>();
        d->idLogradouro = idLogradouro;
        d->show();
        return d;
    }
    // Lists the request targets in order of arrival, still percent-encoded, so they compare with
    // the result of caminho() and not with plain names.
    QStringList caminhosRecebidos() const
    {
        QStringList caminhos;
        for (const LocalHttpServer::Request& r : servidor.requests())
            caminhos << QString::fromUtf8(r.target);
        return caminhos;
    }
    // Five addresses in two replies, of which three should be listed. "1308-000" has seven digits
    // and is dropped; 13015-001 repeats the street, neighbourhood and city of 13015-000 and is
    // dropped as the later one. The word "de" finds nothing.
    void rotasDaJaguara()
    {
        servidor.route(caminho(QStringLiteral("Barão")),
                       lista({endereco("13015-000", "Rua Barão de Jaguara", "Centro", "até 999/1000"),
                              endereco("13083-000", "Avenida Barão Geraldo", "Barão Geraldo"),
                              endereco("1308-000", "Rua Barão Errada", "Centro")}));
        servidor.route(caminho(QStringLiteral("de")), kNaoEncontrado);
        servidor.route(caminho(QStringLiteral("Jaguara")),
                       lista({endereco("13015-001", "Rua Barão de Jaguara", "Centro", "de 1001 ao fim"),
                              endereco("13010-100", "Praça Jaguara", "Botafogo")}));
    }

    // QSslKey cannot tell the algorithm by itself, so it is named here and must match the kind of
    // key that TestPki writes.
    static LocalHttpServer::Tls tlsDoServico()
    {
        LocalHttpServer::Tls tls;
        tls.certificate = QSslCertificate(pki->read(QStringLiteral("server.pem")));
        tls.key = QSslKey(pki->read(QStringLiteral("server.key")), QSsl::Ec);
        return tls;
    }

    static inline TestPki* pki = nullptr;
    // Built anew with each fixture object, so the list of requests starts empty. The tests that
    // expect no request at all rely on this.
    LocalHttpServer servidor{tlsDoServico()};
    int centro_ = 0;
    int sousas_ = 0;
    int jaguara_ = 0;
};

// A whole name is one path segment: "/" becomes %2F, or it would add a segment, and "?" and "#"
// are encoded, or they would end the path. The word also carries three trailing spaces, sent as
// %20%20%20. A CEP goes with its hyphen and no padding.
TEST(ConsultaCepPaths, EveryNameIsOneEncodedSegment)
{
    EXPECT_EQ(ConsultaCep::CaminhoPorLogradouro(QStringLiteral("SP"), QStringLiteral("São Paulo"),
                                                QStringLiteral("Paulista")),
              QStringLiteral("/ws/SP/S%C3%A3o%20Paulo/Paulista%20%20%20/xml/"));
    EXPECT_EQ(ConsultaCep::CaminhoPorLogradouro(QStringLiteral("SP"), QStringLiteral("Santa Bárbara d'Oeste"),
                                                QStringLiteral("25/Mar?o#x&y")),
              QStringLiteral("/ws/SP/Santa%20B%C3%A1rbara%20d%27Oeste/25%2FMar%3Fo%23x%26y%20%20%20/xml/"));
    EXPECT_EQ(ConsultaCep::CaminhoPorCep(QStringLiteral("13015-000")), QStringLiteral("/ws/13015-000/xml/"));
}

// A hostile reply is an error, never a crash: elements nested without end (read, and the
// tree freed, without recursion) and answers over 1 MB, plain or compressed.
TEST(ConsultaCepReplies, DeepNestingAndOversizedRepliesAreClearErrors)
{
    // About 3.5 MB of well-formed XML, given directly to the parser, so it is the depth that must
    // refuse it and not the size limit on replies.
    const QByteArray profundo = QByteArray("<a>").repeated(500000) + QByteArray("</a>").repeated(500000);
    // The second input is 33 levels deep, the first depth past the limit of 32, and so checks the
    // exact boundary.
    for (const QByteArray& xml : {profundo, QByteArray("<a>").repeated(33) + QByteArray("</a>").repeated(33)}) {
        try {
            ConsultaCep::LeEndereco(xml);
            ADD_FAILURE() << "a deep tree was read";
        } catch (const exq::registries::FalhaNaConsultaCep& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("aninhados além de 32 níveis")))
                << e.what();
        }
    }
    // Twenty levels are within the limit. The tree is read and, having no address in it, gives an
    // empty list and no exception.
    const QByteArray raso = QByteArray("<a>").repeated(20) + QByteArray("</a>").repeated(20);
    EXPECT_TRUE(ConsultaCep::LeEndereco(raso).enderecos.isEmpty());

    TestPki pki;
    ASSERT_TRUE(pki.ok());
    LocalHttpServer::Tls tls;
    tls.certificate = QSslCertificate(pki.read(QStringLiteral("server.pem")));
    tls.key = QSslKey(pki.read(QStringLiteral("server.key")), QSsl::Ec);
    LocalHttpServer servidor(tls);
    // Two megabytes of blanks between the tags are still valid XML, so nothing but the size can
    // make this reply fail.
    const QByteArray grande = QByteArray("<xmlcep>") + QByteArray(2 * 1024 * 1024, ' ') + QByteArray("</xmlcep>");
    LocalHttpServer::Route comprimida;
    // qCompress puts a four-byte length before the zlib stream. HTTP's "deflate" is the bare
    // stream, so those bytes are cut. The blanks shrink to a few kilobytes, which means that a
    // limit on the bytes received would let this reply pass; the limit must hold for the expanded
    // body.
    comprimida.body = qCompress(grande, 9).mid(4);
    comprimida.contentEncoding = "deflate";
    servidor.route(ConsultaCep::CaminhoPorCep(QStringLiteral("13015-000")).toUtf8(), grande);
    servidor.route(ConsultaCep::CaminhoPorCep(QStringLiteral("13015-001")).toUtf8(), comprimida);
    // Stands in for the settings file: it answers for the key of the permitted servers and gives
    // an empty text for any other.
    const exq::ServidoresPermitidos lista([](const QString& chave) {
        return chave == exq::ServidoresPermitidos::kChave ? QStringLiteral("127.0.0.1") : QString();
    });
    ConsultaCep consulta({servidor.base(), {}, pki.caFile(), 5, lista});
    for (const QString& cep : {QStringLiteral("13015-000"), QStringLiteral("13015-001")}) {
        try {
            consulta.PorCep(cep);
            ADD_FAILURE() << "an oversized reply was read";
        } catch (const exq::registries::FalhaNaConsultaCep& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("passa do limite de 1 MB"))) << e.what();
        }
    }
}

// Each word but the first is searched; a word the service does not know adds nothing; the
// addresses are listed once per street, neighbourhood and city (the first one returned),
// sorted, and those with a malformed CEP are left out.
TEST_P(CadastraCep, SuggestsTheAddressesOfEveryWordOnShow)
{
    rotasDaJaguara();
    auto d = abreDialogo(jaguara_);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Cadastro de CEP"));
    EXPECT_EQ(d->lblLogradouro->text(), QStringLiteral("Rua  Barão de Jaguara"));
    EXPECT_EQ(d->lblBairro->text(), QStringLiteral("Centro"));
    EXPECT_EQ(d->lblCidade->text(), QStringLiteral("Campinas - SP"));
    // One request for each word after "Rua", in the order of the street's name. The word "de" is
    // asked too: short words are not filtered out.
    EXPECT_EQ(caminhosRecebidos(), (QStringList{QString::fromUtf8(caminho(QStringLiteral("Barão"))),
                                                QString::fromUtf8(caminho(QStringLiteral("de"))),
                                                QString::fromUtf8(caminho(QStringLiteral("Jaguara")))}));
    // The Centro row shows which duplicate won: it has the complement and the CEP of the reply to
    // "Barão", not the "de 1001 ao fim" that came with "Jaguara".
    EXPECT_EQ(linhasDa(*d),
              (QStringList{QStringLiteral("SP|Campinas|Barão Geraldo|Avenida Barão Geraldo||13083-000"),
                           QStringLiteral("SP|Campinas|Botafogo|Praça Jaguara||13010-100"),
                           QStringLiteral("SP|Campinas|Centro|Rua Barão de Jaguara|até 999/1000|13015-000")}));
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();

    // Picking a row puts its CEP in the field; "OK" stores it and the street waits for approval.
    d->lsvEnderecos->topLevelItem(1)->setSelected(true);
    EXPECT_EQ(d->edtCEP->Texto(), QStringLiteral("13010-100"));
    d->btnOKClick();
    EXPECT_EQ(d->result(), mrOk);
    EXPECT_EQ(valor(QStringLiteral("SELECT cdCEP FROM tbgLogradouro WHERE idLogradouro = :id"), {{":id", jaguara_}})
                  .toString(),
              QStringLiteral("13010-100"));
    // rua() inserted the street with 1, so the 0 can only come from storing the CEP.
    EXPECT_EQ(
        valor(QStringLiteral("SELECT flHomologado FROM tbgLogradouro WHERE idLogradouro = :id"), {{":id", jaguara_}})
            .toInt(),
        0);
    EXPECT_EQ(
        valor(QStringLiteral("SELECT idDistrito FROM tbgLogradouro WHERE idLogradouro = :id"), {{":id", jaguara_}})
            .toInt(),
        sousas_)
        << "the district is kept";
}

// "Rodovia" has no word left once the first is skipped. "Rua Sem Cidade" has two words to search
// but loses its neighbourhood. Its district still belongs to Campinas, so the test also shows that
// the city is not taken from the district.
TEST_P(CadastraCep, AStreetOfOneWordOrWithoutCityAsksNothing)
{
    for (const QString& nome : {QStringLiteral("Rodovia"), QStringLiteral("Rua Sem Cidade")}) {
        const int chave = rua(nome);
        if (nome == QStringLiteral("Rua Sem Cidade"))
            db().exec(QStringLiteral("UPDATE tbgLogradouro SET idBairro = NULL WHERE idLogradouro = :id"),
                      {{":id", chave}});
        // Opened after the UPDATE, since the dialog reads the street when it is shown.
        auto d = abreDialogo(chave);
        EXPECT_EQ(d->lsvEnderecos->topLevelItemCount(), 0);
    }
    EXPECT_TRUE(servidor.requests().isEmpty());
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

// A reply that cannot be read ends the search at once: what was gathered stays, the error is
// shown and the dialog is still usable.
TEST_P(CadastraCep, AMalformedReplyStopsTheSearchAndKeepsWhatWasFound)
{
    rotasDaJaguara();
    // Replaces the reply set for "de" just above with one cut off in the middle of a CEP. It is
    // the second of three words, so there is something gathered before it and something left to
    // ask after it.
    servidor.route(caminho(QStringLiteral("de")), QByteArray("<xmlcep><enderecos><endereco><cep>130"));
    auto d = abreDialogo(jaguara_);
    EXPECT_EQ(servidor.requests().size(), 2) << "Jaguara is not asked";
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("ACONTECEU UM ERRO: \n")))
        << dialogs().lastMessage().toStdString();
    EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);
    // Both come from the reply to "Barão": 13015-000 and 13083-000. Its third address has the
    // malformed CEP.
    EXPECT_EQ(d->lsvEnderecos->topLevelItemCount(), 2);
    EXPECT_TRUE(d->isVisible());
}

// No answer within the time limit, no service configured, an https server whose certificate
// is not trusted: each is one error message and an empty list.
TEST_P(CadastraCep, UnreachableServicesAreReportedOnce)
{
    QTcpServer mudo; // accepts connections and never answers
    ASSERT_TRUE(mudo.listen(QHostAddress::LocalHost));
    LocalHttpServer seguro(tlsDoServico());
    ASSERT_TRUE(seguro.listening());
    // The routes are complete, so this server would answer properly. While its authority is not
    // configured, only the certificate stands in the way, and the last part of the test needs
    // these same replies.
    seguro.route(caminho(QStringLiteral("Barão")), lista({endereco("13015-000", "Rua Barão de Jaguara", "Centro")}));
    seguro.route(caminho(QStringLiteral("de")), kNaoEncontrado);
    seguro.route(caminho(QStringLiteral("Jaguara")), kNaoEncontrado);

    const QStringList servicos = {QStringLiteral("http://127.0.0.1:") + QString::number(mudo.serverPort()), QString(),
                                  seguro.base()};
    for (const QString& servico : servicos) {
        SCOPED_TRACE(servico.toStdString());
        // Clears the messages of the former turn, so that the count of one below holds for each
        // service by itself.
        exq::test::resetDialogs();
        configura(servico);
        QElapsedTimer relogio;
        relogio.start();
        auto d = abreDialogo(jaguara_);
        EXPECT_LT(relogio.elapsed(), 6000);
        // One message although the street has three words to search: the first failure ends the
        // search instead of being repeated for each word.
        EXPECT_EQ(dialogs().messages().size(), 1);
        EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("ACONTECEU UM ERRO: \n")));
        EXPECT_EQ(d->lsvEnderecos->topLevelItemCount(), 0);
    }
    // The certificate is checked during the TLS handshake, before any HTTP is sent, so the
    // street's name never leaves the workstation.
    EXPECT_TRUE(seguro.requests().isEmpty()) << "nothing is sent to a server that is not trusted";

    // The same server with its authority trusted.
    exq::test::resetDialogs();
    // Only the authority differs from the turn that failed, which ties that failure to trust in
    // the certificate.
    configura(seguro.base(), pki->caFile());
    auto d = abreDialogo(jaguara_);
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
    EXPECT_EQ(linhasDa(*d), QStringList{QStringLiteral("SP|Campinas|Centro|Rua Barão de Jaguara||13015-000")});
}

// The service's address must be https on a server the workstation permits: otherwise the
// payer's street and city are not sent and the message names the setting.
TEST_P(CadastraCep, AServiceOverHttpOrOnAnUnlistedServerIsAskedNothing)
{
    // Gives the https server usable replies, so an empty list below means that it was not asked,
    // not that it had nothing to say.
    rotasDaJaguara();
    LocalHttpServer plain;
    ASSERT_TRUE(plain.listening());
    const struct {
        const char* nome;
        QString servico;
        QString lista;
        QString contem;
    } casos[] = {
        {"http", plain.base(), QStringLiteral("127.0.0.1"), QStringLiteral("deve começar por https://")},
        {"another name of the same server", QStringLiteral("https://localhost:") + QString::number(servidor.port()),
         QStringLiteral("127.0.0.1"), QStringLiteral("o servidor localhost não está entre os servidores permitidos")},
        {"an empty list: the default service's server only", servidor.base(), QString(),
         QStringLiteral("o servidor 127.0.0.1 não está")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        exq::test::resetDialogs();
        // The authority is configured in each case, so a refusal cannot be put down to the
        // certificate.
        configura(c.servico, pki->caFile());
        Local->Implantacao->setValue(exq::ServidoresPermitidos::kChave, c.lista);
        auto d = abreDialogo(jaguara_);
        ASSERT_EQ(dialogs().messages().size(), 1);
        EXPECT_TRUE(
            dialogs().lastMessage().contains(QStringLiteral("Endereço recusado (CEP/Servico em Implantacao.ini): ")))
            << dialogs().lastMessage().toStdString();
        EXPECT_TRUE(dialogs().lastMessage().contains(c.contem)) << dialogs().lastMessage().toStdString();
        EXPECT_EQ(d->lsvEnderecos->topLevelItemCount(), 0);
    }
    EXPECT_TRUE(plain.requests().isEmpty());
    EXPECT_TRUE(servidor.requests().isEmpty());
}

// A typed CEP is looked up on leaving the field; one the service does not know leaves the
// list empty without a word, and "OK" then stores nothing.
TEST_P(CadastraCep, TypedCepIsLookedUpOnLeavingTheField)
{
    // A street of one word searches nothing on opening, so the requests recorded in this test are
    // those of the typed CEPs alone.
    const int unica = rua(QStringLiteral("Alameda"));
    // A lookup by CEP answers with the fields directly under the root, without the "enderecos"
    // level of a search by street. The reader has to accept both shapes.
    servidor.route("/ws/13015-000/xml/",
                   "<?xml version=\"1.0\"?><xmlcep><cep>13015-000</cep><logradouro>Rua Barão de Jaguara</logradouro>"
                   "<complemento></complemento><bairro>Centro</bairro><localidade>Campinas</localidade><uf>SP</uf>"
                   "</xmlcep>");
    servidor.route("/ws/99999-999/xml/", kNaoEncontrado);
    auto d = abreDialogo(unica);

    // The text is set as eight digits, while the request goes out as 99999-999, with the hyphen.
    d->edtCEP->setTexto(QStringLiteral("99999999"));
    sai(d->edtCEP);
    EXPECT_EQ(d->lsvEnderecos->topLevelItemCount(), 0);
    EXPECT_TRUE(dialogs().messages().isEmpty());
    // The CEP is complete, but the service did not find it. Having eight digits is therefore not
    // enough for "OK": it is refused, and the dialog stays open.
    d->btnOKClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Digite um CEP válido!")});
    EXPECT_NE(d->result(), mrOk);
    EXPECT_TRUE(
        valor(QStringLiteral("SELECT cdCEP FROM tbgLogradouro WHERE idLogradouro = :id"), {{":id", unica}}).isNull());

    exq::test::resetDialogs();
    // With four digits the field itself complains, before any request is made.
    d->edtCEP->setTexto(QStringLiteral("1301"));
    sai(d->edtCEP);
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("CEP incorreto")});
    EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);

    exq::test::resetDialogs();
    d->edtCEP->setTexto(QStringLiteral("13015000"));
    sai(d->edtCEP);
    EXPECT_EQ(linhasDa(*d), QStringList{QStringLiteral("SP|Campinas|Centro|Rua Barão de Jaguara||13015-000")});
    // Entering the list selects its first row.
    d->edtCEP->setTexto(QString());
    // The field was emptied first, so the CEP found in it afterwards can only have come from the
    // selected row.
    QFocusEvent entrada(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(d->lsvEnderecos, &entrada);
    EXPECT_EQ(d->edtCEP->Texto(), QStringLiteral("13015-000"));
    EXPECT_EQ(caminhosRecebidos(),
              (QStringList{QStringLiteral("/ws/99999-999/xml/"), QStringLiteral("/ws/13015-000/xml/")}))
        << "an incomplete CEP is never sent";
}

// The street is gone by the time "OK" is pressed: the failure is shown and the dialog stays.
TEST_P(CadastraCep, AFailedStoreKeepsTheDialogOpen)
{
    servidor.route("/ws/13015-000/xml/",
                   "<xmlcep><cep>13015-000</cep><logradouro>Rua A</logradouro><bairro>Centro</bairro>"
                   "<localidade>Campinas</localidade><uf>SP</uf></xmlcep>");
    const int unica = rua(QStringLiteral("Alameda"));
    auto d = abreDialogo(unica);
    d->edtCEP->setTexto(QStringLiteral("13015000"));
    sai(d->edtCEP);
    // The order matters: the street must exist while the dialog opens and the CEP is looked up, so
    // that the UPDATE made by "OK" is the only step that fails, finding no row to change.
    db().exec(QStringLiteral("DELETE FROM tbgLogradouro WHERE idLogradouro = :id"), {{":id", unica}});
    d->btnOKClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Tentativa de Alterar falhou!")});
    EXPECT_TRUE(d->isVisible());
    EXPECT_NE(d->result(), mrOk);
}

// Other screens reach the dialog through the registries' public function; Esc gives nothing.
TEST_P(CadastraCep, OpenersGetTheStoredCepOrNothing)
{
    rotasDaJaguara();
    {
        // Must be created before the call below, which does not return until the modal dialog
        // closes. The timer fires inside the dialog's own event loop and acts there as the user
        // would.
        AoAbrir<TfrmCadastraCEP> dialogo([](TfrmCadastraCEP* d) {
            d->lsvEnderecos->topLevelItem(2)->setSelected(true);
            d->btnOK->click();
        });
        // Row 2 is the last of the three sorted rows, the one in Centro.
        EXPECT_EQ(exq::registries::CadastraCep(jaguara_), std::optional<QString>(QStringLiteral("13015-000")));
        ASSERT_TRUE(dialogo.abriu);
    }
    {
        // The street has had a CEP since the block above, so the empty result shows that Esc
        // returns nothing even when one is already stored.
        AoAbrir<TfrmCadastraCEP> dialogo([](TfrmCadastraCEP* d) { tecla(d->edtCEP, Qt::Key_Escape); });
        EXPECT_EQ(exq::registries::CadastraCep(jaguara_), std::nullopt);
        ASSERT_TRUE(dialogo.abriu);
    }
}

// Top to bottom: the title, the street's three bold labels under their sentence, the CEP
// field's sentence, the list and the two links; no text of its own besides.
TEST_P(CadastraCep, ShowsTheTextsOfTheDialog)
{
    rotasDaJaguara();
    auto d = abreDialogo(jaguara_);
    QStringList textos;
    // findChildren follows the order of the object tree, not the position on screen. The
    // comparison therefore also fixes the order of the labels in the tree, and the places are
    // checked separately through y().
    for (const QLabel* rotulo : d->findChildren<QLabel*>())
        textos << rotulo->text();
    EXPECT_EQ(
        textos,
        (QStringList{QStringLiteral("Cadastro de CEP"), QStringLiteral("É necessário cadastrar o CEP do logradouro:"),
                     QStringLiteral("Rua  Barão de Jaguara"), QStringLiteral("Centro"), QStringLiteral("Campinas - SP"),
                     QStringLiteral("Digite o CEP correto ou selecione na lista abaixo:"),
                     QStringLiteral("<a href=\"#\">Caso a lista acima esteja vazia clique AQUI ou acesse:</a>"),
                     QStringLiteral("<a href=\"#\">https://busca.exemplo/sistemas/buscacep/</a>")}));
    for (const QLabel* rotulo : {d->lblLogradouro, d->lblBairro, d->lblCidade})
        EXPECT_TRUE(rotulo->font().bold()) << rotulo->objectName().toStdString();
    EXPECT_LT(d->lblCidade->y(), d->edtCEP->y());
    EXPECT_LT(d->edtCEP->y(), d->lsvEnderecos->y());
    EXPECT_LT(d->lsvEnderecos->y(), d->lblBuscaCEP->y());
    EXPECT_LT(d->lblBuscaCEP->y(), d->lblEnderecoBuscaCEP->y());
}

TEST_P(CadastraCep, TheLinkOpensTheConfiguredSearchPage)
{
    QList<QUrl> abertos;
    exq::registries::setAbridorDeLinks([&](const QUrl& url) {
        abertos << url;
        return true;
    });
    auto d = abreDialogo(rua(QStringLiteral("Alameda")));
    const QUrl pagina(QStringLiteral("https://busca.exemplo/sistemas/buscacep/"));
    emit d->lblBuscaCEP->linkActivated(QStringLiteral("#"));
    EXPECT_EQ(abertos, QList<QUrl>{pagina});
    emit d->lblEnderecoBuscaCEP->linkActivated(QStringLiteral("#"));
    EXPECT_EQ(abertos, (QList<QUrl>{pagina, pagina}));
}

EXQ_INSTANTIATE_DB_TEST(CadastraCep);

} // namespace
