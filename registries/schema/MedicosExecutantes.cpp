// Doctors and procedure executors: each an existing natural person with one row of its own,
// keyed by the person's idPessoa.
#include "registries/Public.h"
#include "registries/Referencias.h"

#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"

#include <QStringList>

namespace {

using exq::db::ProcedureCall;

// One role a natural person can hold, and the texts it keeps.
struct Funcao {
    // Placed into the SQL text with arg, since a table name cannot be bound as a parameter, so it
    // must stay a constant of the code. It is also the name under which exclui asks for
    // references.
    QString tabela;
    // Each name serves three times: as the column, as the marker and as the procedure's parameter,
    // so cdCRM also gives :cdCRM and @cdCRM. The list must hold at least one name, or the INSERT
    // and UPDATE built from it are malformed.
    QStringList colunas;
};

// The local static is built on the first call, so it is ready while the registration below runs,
// and it outlives that call, which the lambdas of registra depend on.
const Funcao& medico()
{
    static const Funcao f{QStringLiteral("FunMedico"), {QStringLiteral("cdCRM")}};
    return f;
}

const Funcao& executante()
{
    static const Funcao f{QStringLiteral("FunExecutante"), {QStringLiteral("dsSetor"), QStringLiteral("dsFuncao")}};
    return f;
}

// Null and text that is not a number both come out as 0, which pessoaFisica refuses without a
// query.
int idPessoa(ProcedureCall& call)
{
    const QVariant valor = call.in(QStringLiteral("@idPessoa"), QVariant());
    return exq::db::isNull(valor) ? 0 : valor.toInt();
}

bool pessoaFisica(ProcedureCall& call, int id)
{
    return id > 0 && call.scalar(QStringLiteral("SELECT COUNT(*) FROM tbgPessoa WHERE idPessoa = :id "
                                                "AND flPessoaFisica = 1"),
                                 {{QStringLiteral(":id"), id}})
                             .toInt() > 0;
}

// Asked before the INSERT because idPessoa is the table's primary key: a second row for the same
// person would be a database error instead of Retorno -1.
bool temFuncao(ProcedureCall& call, const Funcao& f, int id)
{
    return call.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE idPessoa = :id").arg(f.tabela),
                       {{QStringLiteral(":id"), id}})
               .toInt() > 0;
}

// Binds the markers that both the INSERT and the UPDATE name. A parameter that comes as Null is
// written as Null, so an update replaces all the role's texts, not just the changed ones.
exq::db::SqlParams valores(ProcedureCall& call, const Funcao& f, int id)
{
    exq::db::SqlParams params;
    params.add(QStringLiteral(":idPessoa"), id);
    for (const QString& coluna : f.colunas)
        params.add(QLatin1Char(':') + coluna, call.in(QLatin1Char('@') + coluna, QVariant()));
    return params;
}

// Only an existing natural person, once.
void insere(ProcedureCall& call, const Funcao& f)
{
    const int id = idPessoa(call);
    if (!pessoaFisica(call, id) || temFuncao(call, f, id)) {
        call.setRetorno(-1);
        return;
    }
    QStringList marcadores;
    for (const QString& coluna : f.colunas)
        marcadores << QLatin1Char(':') + coluna;
    // For FunExecutante this gives INSERT INTO FunExecutante (idPessoa, dsSetor, dsFuncao) VALUES
    // (:idPessoa, :dsSetor, :dsFuncao).
    call.exec(QStringLiteral("INSERT INTO %1 (idPessoa, %2) VALUES (:idPessoa, %3)")
                  .arg(f.tabela, f.colunas.join(QStringLiteral(", ")), marcadores.join(QStringLiteral(", "))),
              valores(call, f, id));
    // No key is generated here: the id returned is the person's own, as received.
    call.out(QStringLiteral("idPessoa"), id);
    call.setRetorno(1);
}

// Needs no lookup first: a person without the role matches no row, and the count of 0 becomes
// Retorno -1.
void altera(ProcedureCall& call, const Funcao& f)
{
    const int id = idPessoa(call);
    QStringList atribuicoes;
    for (const QString& coluna : f.colunas)
        atribuicoes << coluna + QStringLiteral(" = :") + coluna;
    const int linhas = call.exec(QStringLiteral("UPDATE %1 SET %2 WHERE idPessoa = :idPessoa")
                                     .arg(f.tabela, atribuicoes.join(QStringLiteral(", "))),
                                 valores(call, f, id));
    call.setRetorno(linhas > 0 ? 1 : -1);
}

// A doctor or executor an order still names keeps the role.
void exclui(ProcedureCall& call, const Funcao& f)
{
    if (exq::registries::ReferenciaEmUso(call, f.tabela, idPessoa(call))) {
        call.setRetorno(-1);
        return;
    }
    // Removes the role alone; the person's row in tbgPessoa stays.
    const int linhas = call.exec(QStringLiteral("DELETE FROM %1 WHERE idPessoa = :id").arg(f.tabela),
                                 {{QStringLiteral(":id"), idPessoa(call)}});
    call.setRetorno(linhas > 0 ? 1 : -1);
}

// The suffix funMedico gives SPIfunMedico, SPUfunMedico and SPDfunMedico. The lambdas hold f by
// reference and run long after this returns, so f must be one of the static roles, never a local
// or a temporary.
void registra(const Funcao& f, const QString& sufixo)
{
    exq::db::ProcedureRegistry::add({QStringLiteral("SPI") + sufixo, [&f](ProcedureCall& c) { insere(c, f); }});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPU") + sufixo, [&f](ProcedureCall& c) { altera(c, f); }});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPD") + sufixo, [&f](ProcedureCall& c) { exclui(c, f); }});
}

const bool registeredMedicosExecutantes = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261212_1851_registries_medicos_executantes"),
        QStringLiteral("CREATE TABLE FunMedico ("
                       " idPessoa INTEGER PRIMARY KEY REFERENCES tbgPessoa (idPessoa),"
                       " cdCRM VARCHAR(20));"
                       "CREATE TABLE FunExecutante ("
                       " idPessoa INTEGER PRIMARY KEY REFERENCES tbgPessoa (idPessoa),"
                       " dsSetor VARCHAR(100),"
                       " dsFuncao VARCHAR(100))"),
    });
    registra(medico(), QStringLiteral("funMedico"));
    registra(executante(), QStringLiteral("funExecutante"));
    // A doctor or an executor keeps its person.
    exq::registries::RegistraColunaDePessoa(QStringLiteral("FunMedico"), QStringLiteral("idPessoa"));
    exq::registries::RegistraColunaDePessoa(QStringLiteral("FunExecutante"), QStringLiteral("idPessoa"));
    return true;
}();

} // namespace
