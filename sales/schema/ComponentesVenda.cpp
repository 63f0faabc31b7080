// The components of a sale (funComponenteVenda): one row per line, money in cents. The line's
// value is qtComponente * vlComponente - vlDesconto (the discount is for the whole line); the
// sale's vlTotalVenda is kept equal to the sum of its lines by every procedure that changes one.
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "sales/Public.h"
#include "sales/schema/VendaExiste.h"

namespace {

using exq::db::ProcedureCall;

void atualizaTotalVenda(ProcedureCall& c, const QVariant& venda)
{
    c.exec(QStringLiteral("UPDATE funVenda SET vlTotalVenda = COALESCE((SELECT SUM(qtComponente * vlComponente - "
                          "vlDesconto) FROM funComponenteVenda WHERE idVenda = :v), 0) WHERE idVenda = :v"),
           {{":v", venda}});
}

// An amount as passed: Money or its cents.
qint64 centavos(const QVariant& valor)
{
    return exq::db::asMoney(valor).cents();
}

// A line at the values the screen worked out: a positive quantity, no negative amount and a
// discount no larger than the line.
void spiComponenteVenda2(ProcedureCall& c)
{
    const QVariant venda = c.in(QStringLiteral("@idVenda"));
    const qint64 quantidade = c.in(QStringLiteral("@qtComponente")).toLongLong();
    const qint64 valor = centavos(c.in(QStringLiteral("@vlComponente")));
    const qint64 desconto = centavos(c.in(QStringLiteral("@vlDesconto"), 0));
    const QVariant comissao = c.in(QStringLiteral("@vlComissao"), QVariant());
    if (quantidade <= 0 || valor < 0 || desconto < 0 || desconto > quantidade * valor || centavos(comissao) < 0 ||
        !exq::sales::VendaExiste(c, venda)) {
        c.setRetorno(-1);
        return;
    }
    const QVariant id = c.scalar(
        QStringLiteral("INSERT INTO funComponenteVenda (idVenda, idComponente, qtComponente, vlComponente, vlDesconto, "
                       "vlComissao, idUsuarioVenda, idFilialVenda, idUsuarioComissiona) "
                       "VALUES (:v, :c, :qt, :vl, :desc, :com, :venda, :filial, :usu) RETURNING idComponenteVenda"),
        {{":v", venda},
         {":c", c.in(QStringLiteral("@idComponente"))},
         {":qt", quantidade},
         {":vl", valor},
         {":desc", desconto},
         {":com", exq::db::isNull(comissao) ? QVariant() : QVariant(centavos(comissao))},
         {":venda", c.in(QStringLiteral("@idUsuarioVenda"), QVariant())},
         {":filial", c.in(QStringLiteral("@idFilialVenda"), QVariant())},
         {":usu", c.in(QStringLiteral("@idUsuarioComissiona"), QVariant())}});
    atualizaTotalVenda(c, venda);
    c.out(QStringLiteral("@idComponenteVenda"), id);
    c.setRetorno(id.isNull() ? -1 : 1);
}

QVariant vendaDaLinha(ProcedureCall& c, const QVariant& linha)
{
    return c.scalar(QStringLiteral("SELECT idVenda FROM funComponenteVenda WHERE idComponenteVenda = :id"),
                    {{":id", linha}});
}

// The line goes with its sub-components; a line whose sub-component the stock has written off
// stays, with all of them.
void spdComponenteVenda(ProcedureCall& c)
{
    const QVariant linha = c.in(QStringLiteral("@idComponenteVenda"));
    const QVariant venda = vendaDaLinha(c, linha);
    if (exq::db::isNull(venda) || exq::sales::SubComponentesBaixados(c, linha) > 0) {
        c.setRetorno(-1);
        return;
    }
    c.exec(QStringLiteral("DELETE FROM funSubComponenteVenda WHERE idComponenteVenda = :id"), {{":id", linha}});
    c.exec(QStringLiteral("DELETE FROM funComponenteVenda WHERE idComponenteVenda = :id"), {{":id", linha}});
    atualizaTotalVenda(c, venda);
    c.setRetorno(1);
}

// Only the discount changes; a discount larger than the line, or negative, is refused.
void spuComponenteVendaDesconto(ProcedureCall& c)
{
    const QVariant linha = c.in(QStringLiteral("@idComponenteVenda"));
    const qint64 desconto = centavos(c.in(QStringLiteral("@vlDesconto")));
    const QVariant venda = vendaDaLinha(c, linha);
    if (exq::db::isNull(venda) || desconto < 0) {
        c.setRetorno(-1);
        return;
    }
    const int linhas = c.exec(QStringLiteral("UPDATE funComponenteVenda SET vlDesconto = :desc "
                                             "WHERE idComponenteVenda = :id AND qtComponente * vlComponente >= :desc"),
                              {{":desc", desconto}, {":id", linha}});
    if (linhas != 1) {
        c.setRetorno(-1);
        return;
    }
    atualizaTotalVenda(c, venda);
    c.setRetorno(1);
}

// The cost allowance of a line: its user and branch, and for a cost-based component the cost
// and who typed it. An allowance outside 0 to the line's value is refused.
void spuComponenteVendaComissiona(ProcedureCall& c)
{
    const qint64 comissao = centavos(c.in(QStringLiteral("@vlComissiona")));
    if (comissao < 0) {
        c.setRetorno(-1);
        return;
    }
    const int linhas = c.exec(
        QStringLiteral("UPDATE funComponenteVenda SET vlComissao = :com, idUsuarioComissiona = :usu, "
                       "idUsuarioVenda = :venda, idFilialVenda = :filial, vlCusto = :custo, idUsuarioCusto = :autor "
                       "WHERE idComponenteVenda = :id AND qtComponente * vlComponente - vlDesconto >= :com"),
        {{":com", comissao},
         {":usu", c.in(QStringLiteral("@idUsuarioComissiona"))},
         {":venda", c.in(QStringLiteral("@idUsuarioVenda"), QVariant())},
         {":filial", c.in(QStringLiteral("@idFilialVenda"), QVariant())},
         {":custo", exq::db::isNull(c.in(QStringLiteral("@vlCusto"), QVariant()))
                        ? QVariant()
                        : QVariant(centavos(c.in(QStringLiteral("@vlCusto"))))},
         {":autor", c.in(QStringLiteral("@idUsuarioCusto"), QVariant())},
         {":id", c.in(QStringLiteral("@idComponenteVenda"))}});
    c.setRetorno(linhas == 1 ? 1 : -1);
}

const bool registeredComponentesVenda = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_0821_sales_componentes_venda"),
        QStringLiteral("CREATE TABLE funComponenteVenda ("
                       " idComponenteVenda {{ID}},"
                       " idVenda INTEGER NOT NULL,"
                       " idComponente INTEGER NOT NULL REFERENCES funComponente (idComponente));"
                       "CREATE INDEX ixFunComponenteVenda_venda ON funComponenteVenda (idVenda, idComponente)"),
    });
    // The line's quantity, values, cost allowance, seller and cost, in cents.
    exq::db::Migrations::add({
        QStringLiteral("20261213_1703_sales_componentes_venda_valores"),
        QStringLiteral("ALTER TABLE funComponenteVenda ADD COLUMN qtComponente INTEGER NOT NULL DEFAULT 1;"
                       "ALTER TABLE funComponenteVenda ADD COLUMN vlComponente BIGINT NOT NULL DEFAULT 0;"
                       "ALTER TABLE funComponenteVenda ADD COLUMN vlDesconto BIGINT NOT NULL DEFAULT 0;"
                       "ALTER TABLE funComponenteVenda ADD COLUMN vlComissao BIGINT;"
                       "ALTER TABLE funComponenteVenda ADD COLUMN idUsuarioComissiona INTEGER;"
                       "ALTER TABLE funComponenteVenda ADD COLUMN vlCusto BIGINT;"
                       "ALTER TABLE funComponenteVenda ADD COLUMN idUsuarioCusto INTEGER;"
                       "ALTER TABLE funComponenteVenda ADD COLUMN idUsuarioVenda INTEGER;"
                       "ALTER TABLE funComponenteVenda ADD COLUMN idFilialVenda INTEGER"),
        QStringLiteral("ALTER TABLE funComponenteVenda ALTER COLUMN idVenda TYPE BIGINT"),
    });
    using namespace exq::sales;
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPIfunComponenteVenda2), spiComponenteVenda2, true});
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPDfunComponenteVenda), spdComponenteVenda, true});
    exq::db::ProcedureRegistry::add(
        {QString::fromLatin1(kSPUfunComponenteVendaDesconto), spuComponenteVendaDesconto, true});
    exq::db::ProcedureRegistry::add(
        {QString::fromLatin1(kSPUfunComponenteVendaComissiona), spuComponenteVendaComissiona});
    return true;
}();

} // namespace
