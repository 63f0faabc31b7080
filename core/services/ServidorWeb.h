#pragma once

#include <QString>

class TGeral;

// The group's web server (installers, message attachments, procedure documents, the
// subsystems' web folders). Its address is the deployment setting "ServidorWeb/Endereco"
// (environment override EXQ_SERVIDORWEB_ENDERECO), without a trailing slash.
QString EnderecoServidorWeb(const TGeral& sessao);
// The address of a path on that server; `caminho` starts with "/" and is already encoded.
QString UrlServidorWeb(const TGeral& sessao, const QString& caminho);
