#pragma once

#include "platform/net/HttpClient.h"

#include <QString>

class TGeral;

// The group's web server (installers, message attachments, procedure documents, the
// subsystems' web folders). Its address is the deployment setting "ServidorWeb/Endereco"
// (environment override EXQ_SERVIDORWEB_ENDERECO), without a trailing slash; a bare host name
// is reached over https.
QString EnderecoServidorWeb(const TGeral& sessao);
// The address of a path on that server; `caminho` starts with "/" and is already encoded.
QString UrlServidorWeb(const TGeral& sessao, const QString& caminho);
// How a request reaches the server: the extra authority of its certificate,
// "ServidorWeb/CertificadoCA" (a PEM file; empty: the system's authorities).
exq::net::HttpOptions OpcoesDoServidorWeb(const TGeral& sessao);
// Empty when `url`, an address on the web server, may be asked for; otherwise why not (see
// ServidoresPermitidos), and nothing is to be sent.
QString RecusaDoServidorWeb(const TGeral& sessao, const QString& url);
