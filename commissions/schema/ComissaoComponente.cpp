// The commission of a ceremonial component per ceremonialist function (cerComissaoComponente,
// in cents): the ceremonial screen takes a ceremonialist's commission from it. One row per
// component and function; a row names a ceremonial component of the catalog and a known function.
#include "commissions/schema/TravaParaConferir.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"

#include <optional>

namespace {

using exq::db::ProcedureCall;

// The value of a call: an amount (Money or whole cents); a text is no amount.
std::optional<exq::Money> valorDaComissao(const QVariant& valor)
{
    // Text is turned away before any conversion, because QVariant would read "150" as the integer
    // 150, which here means 1.50 and not 150.00.
    if (exq::db::isNull(valor) || valor.typeId() == QMetaType::QString)
        return std::nullopt;
    if (valor.typeId() == qMetaTypeId<exq::Money>())
        return valor.value<exq::Money>();
    // A plain number counts as cents, so 1250 becomes 12.50; a value that does not convert clears
    // the flag and gives no amount.
    bool inteiro = false;
    const qlonglong centavos = valor.toLongLong(&inteiro);
    return inteiro ? std::optional(exq::Money::fromCents(centavos)) : std::nullopt;
}

// Checks the component, the function, the amount and last the duplicate, stopping at the first
// refusal. The parameters it returns fit the insert as they are; the update adds its id. An id of
// 0 stands for a new row.
std::optional<exq::db::SqlParams> comissaoDaChamada(ProcedureCall& c, int idComissaoComponente)
{
    const int componente = c.in(QStringLiteral("@idComponente"), QVariant()).toInt();
    const int funcao = c.in(QStringLiteral("@idTipoFuncao"), QVariant()).toInt();
    const auto valor = valorDaComissao(c.in(QStringLiteral("@vlComissao"), QVariant()));
    // A missing parameter reads as 0 and is refused without a query. The foreign key only asks
    // that the component exist; the flCerimonial test also demands a ceremonial one.
    if (componente <= 0 ||
        exq::db::isNull(c.scalar(QStringLiteral("SELECT idComponente FROM vwComponente WHERE idComponente = :c "
                                                "AND flCerimonial = 1"),
                                 {{QStringLiteral(":c"), componente}}))) {
        exq::db::refuse(c, QStringLiteral("Selecione um Componente!"));
        return std::nullopt;
    }
    // Looking the function up first gives the user a message where the foreign key would give a
    // database error.
    if (funcao <= 0 ||
        exq::db::isNull(c.scalar(QStringLiteral("SELECT idTipoFuncao FROM cerTipoFuncao WHERE idTipoFuncao = :f"),
                                 {{QStringLiteral(":f"), funcao}}))) {
        exq::db::refuse(c, QStringLiteral("Selecione uma Função!"));
        return std::nullopt;
    }
    // The empty test must come first, as dereferencing an empty optional is undefined. Zero is
    // accepted; only negative amounts are refused.
    if (!valor || *valor < exq::Money()) {
        exq::db::refuse(c, QStringLiteral("Informe um Valor de Comissão válido!"));
        return std::nullopt;
    }
    // Taken before the duplicate query and held through the write, so that two workstations cannot
    // both find the pair free.
    exq::commissions::TravaParaConferir(c, "cerComissaoComponente");
    // Leaving out the row's own id lets an update change just the amount of its pair. The unique
    // index enforces the same rule in the database; this query supplies the readable refusal.
    if (!exq::db::isNull(c.scalar(QStringLiteral("SELECT idComissaoComponente FROM cerComissaoComponente "
                                                 "WHERE idComponente = :c AND idTipoFuncao = :f "
                                                 "AND idComissaoComponente <> :id"),
                                  {{QStringLiteral(":c"), componente},
                                   {QStringLiteral(":f"), funcao},
                                   {QStringLiteral(":id"), idComissaoComponente}}))) {
        exq::db::refuse(c, QStringLiteral("Já existe uma comissão cadastrada para esse Componente nessa Função!"));
        return std::nullopt;
    }
    return exq::db::SqlParams{{QStringLiteral(":c"), componente},
                              {QStringLiteral(":f"), funcao},
                              {QStringLiteral(":valor"), QVariant::fromValue(*valor)}};
}

void spiComissaoComponente(ProcedureCall& c)
{
    auto comissao = comissaoDaChamada(c, 0);
    if (!comissao)
        return;
    // The key of the new row comes back through RETURNING, in the same statement as the insert.
    c.out(QStringLiteral("@idComissaoComponente"),
          c.scalar(QStringLiteral("INSERT INTO cerComissaoComponente (idComponente, idTipoFuncao, vlComissao) "
                                  "VALUES (:c, :f, :valor) RETURNING idComissaoComponente"),
                   *comissao));
    c.setRetorno(1);
}

// The component and function may change too, which is why an update passes through the full check.
void spuComissaoComponente(ProcedureCall& c)
{
    const int id = c.in(QStringLiteral("@idComissaoComponente"), QVariant()).toInt();
    auto comissao = comissaoDaChamada(c, id);
    if (!comissao)
        return;
    comissao->add(QStringLiteral(":id"), id);
    const int linhas = c.exec(QStringLiteral("UPDATE cerComissaoComponente SET idComponente = :c, idTipoFuncao = :f, "
                                             "vlComissao = :valor WHERE idComissaoComponente = :id"),
                              *comissao);
    // An id that matches no row, including the 0 of a missing parameter, gives -1.
    c.setRetorno(linhas > 0 ? 1 : -1);
}

// Deleting frees the pair of component and function for a new row; -1 tells that nothing was
// deleted.
void spdComissaoComponente(ProcedureCall& c)
{
    const int linhas = c.exec(QStringLiteral("DELETE FROM cerComissaoComponente WHERE idComissaoComponente = :id"),
                              {{QStringLiteral(":id"), c.in(QStringLiteral("@idComissaoComponente"), QVariant())}});
    c.setRetorno(linhas > 0 ? 1 : -1);
}

const bool registered = [] {
    // The unique index leads with the component, so it serves lookups by component or by the pair;
    // a search by function alone needs the second index.
    exq::db::Migrations::add({
        QStringLiteral("20261216_1123_commissions_comissao_componente"),
        QStringLiteral(
            "CREATE TABLE cerComissaoComponente ("
            " idComissaoComponente {{ID}},"
            " idComponente INTEGER NOT NULL REFERENCES funComponente (idComponente),"
            " idTipoFuncao INTEGER NOT NULL REFERENCES cerTipoFuncao (idTipoFuncao),"
            " vlComissao BIGINT NOT NULL DEFAULT 0);"
            "CREATE UNIQUE INDEX uxCerComissaoComponente ON cerComissaoComponente (idComponente, idTipoFuncao);"
            "CREATE INDEX ixCerComissaoComponente_funcao ON cerComissaoComponente (idTipoFuncao)"),
    });
    // Registered under their plain names: ";1" (the numbered-procedure suffix) is ignored on lookup.
    exq::db::ProcedureRegistry::add({QStringLiteral("SPIcerComissaoComponente"), spiComissaoComponente, true});
    // The flag gives the procedure a transaction, which the lock needs to last from the duplicate
    // check to the write.
    exq::db::ProcedureRegistry::add({QStringLiteral("SPUcerComissaoComponente"), spuComissaoComponente, true});
    // A lone delete checks nothing beforehand and goes without the flag.
    exq::db::ProcedureRegistry::add({QStringLiteral("SPDcerComissaoComponente"), spdComissaoComponente});
    return true;
}();

} // namespace
