// The files of a service order kept in the cloud bucket (funArquivoOS: the stored name only;
// the object is the order folder, "/" and that name) and their kinds (funTipoArquivo).
#include "core/TabelasDaOS.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "platform/db/TableProcedures.h"
#include "supervision/Public.h"

namespace {

using exq::db::ProcedureCall;

// The death certificate of the order named: another order's file, or a file of another kind,
// is left alone (-1). @nmLogin names who removed it.
void spdArquivoCertidaoOS(ProcedureCall& c)
{
    const int linhas = c.exec(
        QStringLiteral("DELETE FROM funArquivoOS WHERE idArquivoOS = :id AND idOS = :os AND idTipoArquivo = :tipo"),
        {{":id", c.in(QStringLiteral("@idArquivoOS"))},
         {":os", c.in(QStringLiteral("@idOS"))},
         {":tipo", exq::supervision::kTipoArquivoCertidao}});
    c.setRetorno(linhas > 0 ? 1 : -1);
}

const bool registeredArquivosOS = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_1130_supervision_arquivo_os"),
        QStringLiteral("CREATE TABLE funTipoArquivo ("
                       " idTipoArquivo INTEGER PRIMARY KEY,"
                       " nmTipoArquivo VARCHAR(100) NOT NULL);"
                       "INSERT INTO funTipoArquivo (idTipoArquivo, nmTipoArquivo) VALUES"
                       " (1, 'CERTIDÃO DE ÓBITO'), (2, 'IMAGEM DO FALECIDO'), (3, 'ARQUIVOS DIVERSOS');"
                       "CREATE TABLE funArquivoOS ("
                       " idArquivoOS {{ID}},"
                       " idOS INTEGER NOT NULL,"
                       " nmArquivo VARCHAR(250) NOT NULL,"
                       " dsTamanho VARCHAR(150),"
                       " idTipoArquivo INTEGER NOT NULL REFERENCES funTipoArquivo (idTipoArquivo));"
                       "CREATE INDEX ixFunArquivoOS_OS ON funArquivoOS (idOS, idTipoArquivo, idArquivoOS)"),
    });
    namespace s = exq::supervision;
    exq::db::registerTableProcedures({QStringLiteral("funArquivoOS"),
                                      QStringLiteral("idArquivoOS"),
                                      {QStringLiteral("idOS"), QStringLiteral("nmArquivo"), QStringLiteral("dsTamanho"),
                                       QStringLiteral("idTipoArquivo")},
                                      QString::fromLatin1(s::kSPIfunArquivoOS),
                                      QString(),
                                      QString::fromLatin1(s::kSPDfunArquivoOS)});
    exq::db::ProcedureRegistry::add({QString::fromLatin1(s::kSPDfunArquivoCertidaoOS), spdArquivoCertidaoOS});
    // The rows go with the order; the files already stored in the bucket stay.
    exq::ordens::RegistraTabelaDaOS(QStringLiteral("funArquivoOS"));
    return true;
}();

} // namespace
