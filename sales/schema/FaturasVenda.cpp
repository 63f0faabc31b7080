// The instalments of a sale: each is an invoice (cntFatura, type 7) linked to the sale by a row
// of funFaturaVenda with its payment form and document number. The document number is the
// sale's code followed by a three-digit sequence, so it needs 64 bits.
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"
#include "sales/Public.h"
#include "service_orders/Public.h"

namespace {

using exq::db::ProcedureCall;

// The document number arrives as text (or a number); blank is Null, anything but digits an error.
QVariant numeroDoDocumento(ProcedureCall& c)
{
    const QVariant valor = c.in(QStringLiteral("@nnDocumento"), QVariant());
    if (exq::db::isNull(valor))
        return {};
    const QString texto = valor.toString().trimmed();
    if (texto.isEmpty())
        return {};
    bool ok = false;
    const qint64 numero = texto.toLongLong(&ok);
    if (!ok || numero < 0)
        throw exq::db::DbError(QStringLiteral("Número de documento inválido: %1").arg(texto));
    return numero;
}

// A link to an invoice or a sale that is not there, or a second link to one invoice, is refused.
void spiFaturaVenda(ProcedureCall& c)
{
    const QVariant fatura = c.in(QStringLiteral("@idFatura"));
    const QVariant venda = c.in(QStringLiteral("@idVenda"));
    const QVariant documento = numeroDoDocumento(c);
    const int linhas =
        c.exec(QStringLiteral("INSERT INTO funFaturaVenda (idVenda, idFatura, idFormaPagamento, nnDocumento) "
                              "SELECT V.idVenda, F.idFatura, :forma, :doc FROM funVenda V, cntFatura F "
                              "WHERE V.idVenda = :venda AND F.idFatura = :fatura "
                              "AND NOT EXISTS (SELECT 1 FROM funFaturaVenda FV WHERE FV.idFatura = :fatura)"),
               {{QStringLiteral(":forma"), c.in(QStringLiteral("@idFormaPagamento"), QVariant())},
                {QStringLiteral(":doc"), documento},
                {QStringLiteral(":venda"), venda},
                {QStringLiteral(":fatura"), fatura}});
    // SQLite's trigger gives the key after the row is in: read it back (one link per invoice).
    const QVariant id = linhas == 1 ? c.scalar(QStringLiteral("SELECT idFunFaturaVenda FROM funFaturaVenda "
                                                              "WHERE idFatura = :fatura"),
                                               {{QStringLiteral(":fatura"), fatura}})
                                    : QVariant();
    c.out(QStringLiteral("@idFunFaturaVenda"), id);
    c.setRetorno(exq::db::isNull(id) ? -1 : 1);
}

void spdFaturaVendaPorFatura(ProcedureCall& c)
{
    const int linhas = c.exec(QStringLiteral("DELETE FROM funFaturaVenda WHERE idFatura = :f"),
                              {{QStringLiteral(":f"), c.in(QStringLiteral("@idFatura"))}});
    c.setRetorno(linhas > 0 ? 1 : -1);
}

void spuFaturaVendaFormaPagamento(ProcedureCall& c)
{
    const int linhas =
        c.exec(QStringLiteral("UPDATE funFaturaVenda SET idFormaPagamento = :forma WHERE idFunFaturaVenda = :id"),
               {{QStringLiteral(":forma"), c.in(QStringLiteral("@idFormaPagamento"))},
                {QStringLiteral(":id"), c.in(QStringLiteral("@idFaturaVenda"))}});
    c.setRetorno(linhas > 0 ? 1 : -1);
}

const bool registeredFaturasVenda = [] {
    // SQLite's integers are 64-bit already.
    exq::db::Migrations::add({
        QStringLiteral("20261213_1935_sales_documento_parcela"),
        QString(),
        QStringLiteral("ALTER TABLE funFaturaVenda ALTER COLUMN nnDocumento TYPE BIGINT"),
    });
    // A sale's live instalment keeps its link: deleting one removes the invoice first.
    exq::db::Migrations::add(
        exq::service_orders::LigacaoDeFaturaViva(QStringLiteral("20261216_2303_sales_fatura_venda_viva"),
                                                 QStringLiteral("funFaturaVenda"), QStringLiteral("idFunFaturaVenda")));
    using namespace exq::sales;
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPIfunFaturaVenda), spiFaturaVenda});
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPDfunFaturaVendaPorFatura), spdFaturaVendaPorFatura});
    exq::db::ProcedureRegistry::add(
        {QString::fromLatin1(kSPUfunFaturaVendaFormaPagamento), spuFaturaVendaFormaPagamento});
    return true;
}();

} // namespace
