// Budgets (funOrcamento): what a funeral would cost a plan member or a private client before
// any order exists, with the plan credit of the order type the contract would get and the
// credit of its fee services; and their component lines (funComponenteOrcamento). Money
// columns hold cents. Each procedure sets Retorno 1 when it wrote its row, -1 when it refused
// (no such budget or line, no deceased).
#include "sales/Orcamentos.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"
#include "registries/Public.h"

namespace {

using exq::db::ProcedureCall;

// A key of 0 or below stands for none.
QVariant chave(const QVariant& v)
{
    // Contract and requester are foreign keys that allow Null: a 0 would have to match a real row,
    // whereas Null passes. So 0 and -1 become Null and 57 stays 57; text that is not a number
    // reads as 0 and also ends as Null.
    return exq::db::isNull(v) || v.toLongLong() <= 0 ? QVariant() : v;
}

bool semFalecido(ProcedureCall& c)
{
    // idFalecido is NOT NULL in the table, so the insert and the update ask this first and answer
    // -1 before running any SQL.
    return chave(c.in(QStringLiteral("@idFalecido"))).isNull();
}

// Opens an active budget with both credits at 0, dated by the server's clock. The credits are
// filled afterwards by their own procedures, which need the key returned here in @idOrcamento.
void spiOrcamento(ProcedureCall& c)
{
    if (semFalecido(c)) {
        c.setRetorno(-1);
        return;
    }
    const QVariant id = c.scalar(
        QStringLiteral("INSERT INTO funOrcamento (idContrato, idFalecido, idSolicitante, idUsuario, idFilial, "
                       "dtOrcamento, vlCredito, vlCreditoTaxaDoExequorio, flAtivo) "
                       "VALUES (:contrato, :falecido, :solicitante, :usuario, :filial, fnDataServidor(), 0, 0, 1) "
                       "RETURNING idOrcamento"),
        {{":contrato", chave(c.in(QStringLiteral("@idContrato"), QVariant()))},
         {":falecido", c.in(QStringLiteral("@idFalecido"))},
         {":solicitante", chave(c.in(QStringLiteral("@idSolicitante"), QVariant()))},
         {":usuario", c.in(QStringLiteral("@idUsuario"))},
         {":filial", c.in(QStringLiteral("@idFilial"))}});
    c.out(QStringLiteral("@idOrcamento"), id);
    c.setRetorno(id.isNull() ? -1 : 1);
}

// Rewrites the budget's people, contract and branch; its date, credits and flAtivo stay as they
// were. Contract and requester are written each time, so leaving one out clears the stored value.
// A budget whose flAtivo is not 1 matches no row and gives -1, just like an unknown key.
void spuOrcamento(ProcedureCall& c)
{
    if (semFalecido(c)) {
        c.setRetorno(-1);
        return;
    }
    const int linhas = c.exec(QStringLiteral("UPDATE funOrcamento SET idContrato = :contrato, idFalecido = :falecido, "
                                             "idSolicitante = :solicitante, idUsuario = :usuario, idFilial = :filial "
                                             "WHERE idOrcamento = :id AND flAtivo = 1"),
                              {{":contrato", chave(c.in(QStringLiteral("@idContrato"), QVariant()))},
                               {":falecido", c.in(QStringLiteral("@idFalecido"))},
                               {":solicitante", chave(c.in(QStringLiteral("@idSolicitante"), QVariant()))},
                               {":usuario", c.in(QStringLiteral("@idUsuario"))},
                               {":filial", c.in(QStringLiteral("@idFilial"))},
                               {":id", c.in(QStringLiteral("@idOrcamento"))}});
    c.setRetorno(linhas == 1 ? 1 : -1);
}

// A budget goes with its lines.
void spdOrcamento(ProcedureCall& c)
{
    const QVariant id = c.in(QStringLiteral("@idOrcamento"));
    // The lines hold a foreign key to the budget, so they go first; deleting the budget while
    // lines remain would break that reference. Only the second deletion decides the result, so a
    // budget without lines still gives 1.
    c.exec(QStringLiteral("DELETE FROM funComponenteOrcamento WHERE idOrcamento = :id"), {{":id", id}});
    const int linhas = c.exec(QStringLiteral("DELETE FROM funOrcamento WHERE idOrcamento = :id"), {{":id", id}});
    c.setRetorno(linhas == 1 ? 1 : -1);
}

// The two credits: the column is one of two fixed names, never a value passed in.
void atualizaCredito(ProcedureCall& c, const QString& coluna)
{
    // A column name cannot be bound as a value, so it is put into the SQL text, and the same name
    // with @ in front is the parameter read: vlCredito takes @vlCredito. The callers below pass
    // literals, and a new one must do the same.
    const int linhas =
        c.exec(QStringLiteral("UPDATE funOrcamento SET %1 = :v WHERE idOrcamento = :id").arg(coluna),
               {{":v", c.in(QStringLiteral("@") + coluna)}, {":id", c.in(QStringLiteral("@idOrcamento"))}});
    c.setRetorno(linhas == 1 ? 1 : -1);
}

// Optional fields fall back to Null, but the discount falls back to 0 because its column is NOT
// NULL. In a united pair the second line has to be stored with @flUnirComponente true and the
// first with false, since spuComponenteOrcamentoUnir tells them apart by that flag.
void spiComponenteOrcamento(ProcedureCall& c)
{
    const QVariant id = c.scalar(
        QStringLiteral("INSERT INTO funComponenteOrcamento (idOrcamento, idComponente, qtComponente, vlComponente, "
                       "vlDesconto, idMovimento, vlComissao, idUsuarioComissiona, vlRateio, idServicoTaxaDoExequerio, "
                       "flUnirComponente, idUsuarioVenda, idFilialVenda) "
                       "VALUES (:orc, :c, :qt, :vl, :desc, :mov, :com, :usu, :rat, :taxa, :unir, :venda, :filial) "
                       "RETURNING idComponenteOrcamento"),
        {{":orc", c.in(QStringLiteral("@idOrcamento"))},
         {":c", c.in(QStringLiteral("@idComponente"))},
         {":qt", c.in(QStringLiteral("@qtComponente"))},
         {":vl", c.in(QStringLiteral("@vlComponente"))},
         {":desc", c.in(QStringLiteral("@vlDesconto"), 0)},
         {":mov", c.in(QStringLiteral("@idMovimento"), QVariant())},
         {":com", c.in(QStringLiteral("@vlComissao"), QVariant())},
         {":usu", c.in(QStringLiteral("@idUsuarioComissiona"), QVariant())},
         {":rat", c.in(QStringLiteral("@vlRateio"), QVariant())},
         {":taxa", c.in(QStringLiteral("@idServicoTaxaDoExequerio"), QVariant())},
         {":unir", c.in(QStringLiteral("@flUnirComponente"), false).toBool() ? 1 : 0},
         {":venda", c.in(QStringLiteral("@idUsuarioVenda"), QVariant())},
         {":filial", c.in(QStringLiteral("@idFilialVenda"), QVariant())}});
    c.out(QStringLiteral("@idComponenteOrcamento"), id);
    c.setRetorno(id.isNull() ? -1 : 1);
}

// funOrcamento stores no total of its lines, so removing one needs no further update; the credits
// are left as they are.
void spdComponenteOrcamento(ProcedureCall& c)
{
    const int linhas = c.exec(QStringLiteral("DELETE FROM funComponenteOrcamento WHERE idComponenteOrcamento = :id"),
                              {{":id", c.in(QStringLiteral("@idComponenteOrcamento"))}});
    c.setRetorno(linhas == 1 ? 1 : -1);
}

// Changes the discount alone, finding the line by its key; -1 means that no such line exists.
void spuComponenteOrcamentoDesconto(ProcedureCall& c)
{
    const int linhas = c.exec(
        QStringLiteral("UPDATE funComponenteOrcamento SET vlDesconto = :desc WHERE idComponenteOrcamento = :id"),
        {{":desc", c.in(QStringLiteral("@vlDesconto"))}, {":id", c.in(QStringLiteral("@idComponenteOrcamento"))}});
    c.setRetorno(linhas == 1 ? 1 : -1);
}

// The first component's line (the newest line of @idComponente not yet united) is marked as
// united with the second one just stored after it. With @flAtualizaValor the second line took half
// of the first one's value and discount: the first keeps the other half, so the pair costs what
// the first cost alone.
void spuComponenteOrcamentoUnir(ProcedureCall& c)
{
    const QVariant orcamento = c.in(QStringLiteral("@idOrcamento"));
    // MAX picks the newest matching line, and over no rows it gives Null, which the test below
    // catches. The condition on flUnirComponente skips lines already united, so the same component
    // can be paired again in one budget.
    const QVariant primeira =
        c.scalar(QStringLiteral("SELECT MAX(idComponenteOrcamento) FROM funComponenteOrcamento "
                                "WHERE idOrcamento = :orc AND idComponente = :c AND flUnirComponente = 0"),
                 {{":orc", orcamento}, {":c", c.in(QStringLiteral("@idComponente"))}});
    if (exq::db::isNull(primeira)) {
        c.setRetorno(-1);
        return;
    }
    // @flUnir counts as true when it is not passed. With it false the first line keeps its flag at
    // 0 and can still be found by a later call.
    if (c.in(QStringLiteral("@flUnir"), true).toBool())
        c.exec(QStringLiteral("UPDATE funComponenteOrcamento SET flUnirComponente = 1 "
                              "WHERE idComponenteOrcamento = :id"),
               {{":id", primeira}});
    if (c.in(QStringLiteral("@flAtualizaValor"), false).toBool()) {
        // The second line is the newest flagged one stored after the first. The first may just
        // have been flagged itself, so without the > condition it could be picked as its own
        // partner and be reduced to 0.
        const QVariant segunda =
            c.scalar(QStringLiteral("SELECT MAX(idComponenteOrcamento) FROM funComponenteOrcamento "
                                    "WHERE idOrcamento = :orc AND flUnirComponente = 1 "
                                    "AND idComponenteOrcamento > :primeira"),
                     {{":orc", orcamento}, {":primeira", primeira}});
        // With no later flagged line there is no half to take off, so the value and discount stay
        // untouched.
        if (exq::db::isNull(segunda)) {
            c.setRetorno(-1);
            return;
        }
        c.exec(QStringLiteral("UPDATE funComponenteOrcamento SET "
                              "vlComponente = vlComponente - (SELECT S.vlComponente FROM funComponenteOrcamento S "
                              "WHERE S.idComponenteOrcamento = :segunda), "
                              "vlDesconto = vlDesconto - (SELECT S.vlDesconto FROM funComponenteOrcamento S "
                              "WHERE S.idComponenteOrcamento = :segunda) "
                              "WHERE idComponenteOrcamento = :primeira"),
               {{":segunda", segunda}, {":primeira", primeira}});
    }
    c.setRetorno(1);
}

const bool registeredOrcamentos = [] {
    // funOrcamento is created before funComponenteOrcamento, which refers to it. The deceased is
    // required while contract and requester may be Null, the rule that semFalecido and chave apply
    // before a write.
    exq::db::Migrations::add({
        QStringLiteral("20261213_1722_sales_orcamentos"),
        QStringLiteral(
            "CREATE TABLE funOrcamento ("
            " idOrcamento {{ID}},"
            " idContrato INTEGER REFERENCES cntContrato (idContrato),"
            " idFalecido INTEGER NOT NULL REFERENCES tbgPessoa (idPessoa),"
            " idSolicitante INTEGER REFERENCES tbgPessoa (idPessoa),"
            " idUsuario INTEGER NOT NULL,"
            " idFilial INTEGER NOT NULL REFERENCES tbgFilial (idFilial),"
            " dtOrcamento {{DATETIME}} NOT NULL,"
            " vlCredito BIGINT NOT NULL DEFAULT 0,"
            " vlCreditoTaxaDoExequorio BIGINT NOT NULL DEFAULT 0,"
            " flAtivo SMALLINT NOT NULL DEFAULT 1);"
            "CREATE INDEX ixFunOrcamento_filial ON funOrcamento (idFilial, flAtivo, idOrcamento);"
            "CREATE INDEX ixFunOrcamento_falecido ON funOrcamento (idFalecido);"
            "CREATE INDEX ixFunOrcamento_solicitante ON funOrcamento (idSolicitante);"
            "CREATE TABLE funComponenteOrcamento ("
            " idComponenteOrcamento {{ID}},"
            " idOrcamento INTEGER NOT NULL REFERENCES funOrcamento (idOrcamento),"
            " idComponente INTEGER NOT NULL REFERENCES funComponente (idComponente),"
            " qtComponente INTEGER NOT NULL,"
            " vlComponente BIGINT NOT NULL DEFAULT 0,"
            " vlDesconto BIGINT NOT NULL DEFAULT 0,"
            " idMovimento INTEGER,"
            " vlComissao BIGINT,"
            " idUsuarioComissiona INTEGER,"
            " vlRateio BIGINT,"
            " idServicoTaxaDoExequerio INTEGER REFERENCES cntServico (idServico),"
            " flUnirComponente SMALLINT NOT NULL DEFAULT 0,"
            " idUsuarioVenda INTEGER,"
            " idFilialVenda INTEGER);"
            "CREATE INDEX ixFunComponenteOrcamento_orc ON funComponenteOrcamento (idOrcamento, idComponente);"
            "CREATE INDEX ixFunComponenteOrcamento_comp ON funComponenteOrcamento (idComponente)"),
    });

    // A person a budget names is never deleted.
    for (const char* coluna : {"idFalecido", "idSolicitante"})
        exq::registries::RegistraColunaDePessoa(QString::fromLatin1(exq::sales::kFunOrcamento),
                                                QString::fromLatin1(coluna));

    using namespace exq::sales;
    using exq::db::ProcedureRegistry;
    ProcedureRegistry::add({QString::fromLatin1(kSPIfunOrcamento3), spiOrcamento});
    ProcedureRegistry::add({QString::fromLatin1(kSPUfunOrcamento3), spuOrcamento});
    // This one and spuComponenteOrcamentoUnir, the two procedures here that can run more than one
    // write, are those registered with true as the third value.
    ProcedureRegistry::add({QString::fromLatin1(kSPDfunOrcamento), spdOrcamento, true});
    // A registered procedure receives only the call, so a lambda supplies the column name.
    ProcedureRegistry::add({QString::fromLatin1(kSPUfunOrcamento_vlCredito),
                            [](ProcedureCall& c) { atualizaCredito(c, QStringLiteral("vlCredito")); }});
    // The name must match both the column and the caller's parameter letter for letter; the
    // component lines spell theirs differently, as idServicoTaxaDoExequerio.
    ProcedureRegistry::add({QString::fromLatin1(kSPUfunOrcamento_vlCreditoTaxaDoExequorio),
                            [](ProcedureCall& c) { atualizaCredito(c, QStringLiteral("vlCreditoTaxaDoExequorio")); }});
    ProcedureRegistry::add({QString::fromLatin1(kSPIfunComponenteOrcamento), spiComponenteOrcamento});
    ProcedureRegistry::add({QString::fromLatin1(kSPDfunComponenteOrcamento), spdComponenteOrcamento});
    ProcedureRegistry::add({QString::fromLatin1(kSPUfunComponenteOrcamentoDesconto), spuComponenteOrcamentoDesconto});
    ProcedureRegistry::add({QString::fromLatin1(kSPUfunComponenteOrcamentoUnir), spuComponenteOrcamentoUnir, true});
    return true;
}();

} // namespace
