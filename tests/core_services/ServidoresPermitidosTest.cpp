// Where payment and personal data may be sent: https only, on a server of the workstation's
// own list, or of the defaults' servers while the list is empty; a refusal names where the
// address came from and never repeats the address.
#include "core/services/ServidoresPermitidos.h"

#include <QHash>
#include <gtest/gtest.h>

using exq::ServidoresPermitidos;

namespace {

const bool semeado = [] {
    ServidoresPermitidos::semeiaEndereco(QStringLiteral("Teste/Servico"), QStringLiteral("https://Padrao.Exemplo/ws"));
    return true;
}();

ServidoresPermitidos comLista(const QString& lista)
{
    const QHash<QString, QString> implantacao{{ServidoresPermitidos::kChave, lista}};
    return ServidoresPermitidos([&implantacao](const QString& chave) { return implantacao.value(chave); });
}

const QString kOrigem = QStringLiteral("Teste/Servico em Implantacao.ini");

TEST(ServidoresPermitidos, OnlyHttpsOnAListedServerPasses)
{
    const ServidoresPermitidos lista =
        comLista(QStringLiteral(" banco.exemplo  API.Exemplo.; pix.exemplo,cep.exemplo "));
    struct Caso {
        const char* endereco;
        const char* recusa; // empty: accepted; otherwise words of the message
    };
    const Caso casos[] = {
        {"https://banco.exemplo/api/oauth/token", ""},
        {"https://BANCO.exemplo:8443/x", ""},
        {"https://api.exemplo./boletos", ""},
        {"https://pix.exemplo/pix/0033,123", ""},
        {"https://cep.exemplo", ""},
        {"http://banco.exemplo/api/oauth/token", "deve começar por https://"},
        {"HTTP://banco.exemplo/", "deve começar por https://"},
        {"ftp://banco.exemplo/", "deve começar por https://"},
        {"banco.exemplo/api", "não é um endereço https:// válido"},
        {"", "não é um endereço https:// válido"},
        {"https://outro.exemplo/api", "o servidor outro.exemplo não está entre os servidores permitidos"},
        {"https://banco.exemplo.outro.exemplo/", "o servidor banco.exemplo.outro.exemplo não está"},
        {"https://127.0.0.1:4443/", "o servidor 127.0.0.1 não está"},
        // The host is what libcurl would connect to, not what the address starts with.
        {"https://banco.exemplo@outro.exemplo/", "o servidor outro.exemplo não está"},
        {"https://banco.exemplo:x@outro.exemplo/", "o servidor outro.exemplo não está"},
        // The defaults count only while the list is empty.
        {"https://padrao.exemplo/ws", "o servidor padrao.exemplo não está"},
    };
    for (const Caso& c : casos) {
        const QString recusa = lista.recusa(QString::fromUtf8(c.endereco), kOrigem);
        if (!*c.recusa) {
            EXPECT_TRUE(recusa.isEmpty()) << c.endereco << ": " << recusa.toStdString();
            continue;
        }
        EXPECT_TRUE(recusa.contains(QString::fromUtf8(c.recusa))) << c.endereco << ": " << recusa.toStdString();
        EXPECT_TRUE(recusa.startsWith(QStringLiteral("Endereço recusado (Teste/Servico em Implantacao.ini): ")))
            << recusa.toStdString();
        EXPECT_TRUE(recusa.endsWith(QStringLiteral("nada foi enviado."))) << recusa.toStdString();
    }
}

TEST(ServidoresPermitidos, AnEmptyListPermitsTheServersOfTheSeededDefaults)
{
    for (const QString& vazia : {QString(), QStringLiteral("   "), QStringLiteral(" , ; ")}) {
        const ServidoresPermitidos padrao = comLista(vazia);
        EXPECT_TRUE(padrao.servidores().contains(QStringLiteral("padrao.exemplo")));
        EXPECT_TRUE(padrao.recusa(QStringLiteral("https://padrao.exemplo/ws/01001000/xml/"), kOrigem).isEmpty());
        EXPECT_FALSE(padrao.recusa(QStringLiteral("https://127.0.0.1/"), kOrigem).isEmpty());
    }
    EXPECT_EQ(ServidoresPermitidos().servidores(), comLista(QString()).servidores());
    EXPECT_FALSE(ServidoresPermitidos().recusa(QStringLiteral("http://padrao.exemplo/ws"), kOrigem).isEmpty());
}

TEST(ServidoresPermitidos, TheMessageNeverCarriesTheDataOfTheAddress)
{
    const ServidoresPermitidos lista = comLista(QStringLiteral("pix.exemplo"));
    // A service address without its slash: the fields run into the host name.
    const QStringList enderecos = {
        QStringLiteral("https://pix.exemplo0033,123456789,01,12345678909,MARIA%20DA%20SILVA"),
        QStringLiteral("http://pix.exemplo/0033,12345678909,MARIA%20DA%20SILVA"),
        QStringLiteral("https://outro.exemplo/0033,12345678909,MARIA%20DA%20SILVA"),
    };
    for (const QString& endereco : enderecos) {
        const QString recusa = lista.recusa(endereco, kOrigem);
        EXPECT_FALSE(recusa.isEmpty()) << endereco.toStdString();
        EXPECT_FALSE(recusa.contains(QStringLiteral("12345678909"))) << recusa.toStdString();
        EXPECT_FALSE(recusa.contains(QStringLiteral("MARIA"))) << recusa.toStdString();
    }
}

} // namespace
