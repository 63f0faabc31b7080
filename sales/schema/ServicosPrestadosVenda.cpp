// The services performed for a sale, one row per service and vehicle: what the daily-rate
// replacement chooser lists of them. The sale's service screen adds its columns as it comes.
#include "platform/db/Schema.h"
#include "registries/Public.h"

namespace {

const bool registered = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_1400_sales_servico_prestado_venda"),
        QStringLiteral("CREATE TABLE funServicoPrestadoVenda ("
                       " idServicoPrestadoVenda {{ID}},"
                       " idVenda BIGINT NOT NULL,"
                       " idServicoPrestado INTEGER NOT NULL REFERENCES funServicoPrestado (idServicoPrestado),"
                       " idCarreiraExecutante INTEGER,"
                       " flComissaoZerada SMALLINT NOT NULL DEFAULT 0);"
                       "CREATE INDEX ixFunServicoPrestadoVenda_venda ON funServicoPrestadoVenda (idVenda)"),
    });
    // A kind of service performed for a sale stays in the registry.
    exq::registries::RegistraColunaDeReferencia(QString::fromLatin1(exq::registries::kFunServicoPrestado),
                                                QStringLiteral("funServicoPrestadoVenda"),
                                                QStringLiteral("idServicoPrestado"));
    return true;
}();

} // namespace
