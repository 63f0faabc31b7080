// The address tree: regions, states, cities, districts, neighbourhoods and streets, the view
// that gives one row per street with the names above it, and the procedures of the five
// upper levels' screens.
#include "registries/Public.h"
#include "registries/Referencias.h"

#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>

namespace {

// A level of the tree as its procedures see it. Each procedure takes "@" + column for every
// column written, and the key as "@" + key (an output of the insert).
struct NivelEndereco {
    // Doubles as the lookup key for nivel() and rotulos(), and is spliced into the SQL text rather
    // than bound, so it must stay a fixed identifier and never come from a call's input.
    QString tabela;
    // Kept out of colunas in every level, so an update uses it only in the WHERE and can never
    // rewrite a row's key.
    QString chave;
    QString nome;          // refused when blank
    // Drives the INSERT column list, the UPDATE assignments and the bound values together, so a
    // column added here enters both statements at once and must exist in the table.
    QStringList colunas;   // written by insert and update, the name among them
    // Where set, it is also listed in colunas: this field only gets the parent checked, and it is
    // colunas that gets it stored.
    QString pai;           // the parent's key column (empty: none)
    QString tabelaPai;     // where the parent must exist
    // A subset of colunas; valores() walks colunas, so a name given only here would have no
    // effect.
    QStringList flags;     // stored 0/1, Null as 0
    // May be true only where the table has a flSistema column, because fixo() then queries it. Of
    // the tables created below, only tbgRegiao does.
    bool temFixos = false; // rows marked flSistema can be neither changed nor deleted
};

// The five levels the generic procedures serve. The entries are filled by position, and several
// neighbouring fields are plain strings, so swapping two of them (the parent's key and the
// parent's table, say) still compiles and shows up only as broken SQL. Streets are not here: they
// have two optional parents, which this structure cannot express.
const QList<NivelEndereco>& niveis()
{
    // Static so that the references nivel() hands out stay valid for the rest of the run.
    static const QList<NivelEndereco> lista = {
        {QStringLiteral("tbgRegiao"),
         QStringLiteral("idRegiao"),
         QStringLiteral("nmRegiao"),
         {QStringLiteral("nmRegiao"), QStringLiteral("flSistema")},
         QString(),
         QString(),
         {QStringLiteral("flSistema")},
         true},
        {QStringLiteral("tbgEstado"),
         QStringLiteral("idEstado"),
         QStringLiteral("nmEstado"),
         {QStringLiteral("nmEstado"), QStringLiteral("sgEstado"), QStringLiteral("flHomologado"),
          QStringLiteral("idRegiao")},
         QStringLiteral("idRegiao"),
         QStringLiteral("tbgRegiao"),
         {QStringLiteral("flHomologado")}},
        {QStringLiteral("tbgCidade"),
         QStringLiteral("idCidade"),
         QStringLiteral("nmCidade"),
         {QStringLiteral("nmCidade"), QStringLiteral("idEstado"), QStringLiteral("flHomologado")},
         QStringLiteral("idEstado"),
         QStringLiteral("tbgEstado"),
         {QStringLiteral("flHomologado")}},
        {QStringLiteral("tbgDistrito"),
         QStringLiteral("idDistrito"),
         QStringLiteral("nmDistrito"),
         {QStringLiteral("nmDistrito"), QStringLiteral("idCidade"), QStringLiteral("flHomologado")},
         QStringLiteral("idCidade"),
         QStringLiteral("tbgCidade"),
         {QStringLiteral("flHomologado")}},
        {QStringLiteral("tbgBairro"),
         QStringLiteral("idBairro"),
         QStringLiteral("nmBairro"),
         {QStringLiteral("nmBairro"), QStringLiteral("idCidade"), QStringLiteral("flHomologado")},
         QStringLiteral("idCidade"),
         QStringLiteral("tbgCidade"),
         {QStringLiteral("flHomologado")}},
    };
    return lista;
}

// Finds a level by its exact, case-sensitive table name. The name must be one of those in
// niveis().
const NivelEndereco& nivel(const QString& tabela)
{
    for (const NivelEndereco& n : niveis())
        if (n.tabela == tabela)
            return n;
    // Reaching this point is undefined behaviour, not an error report. The names come from the
    // registrations at the end, and since they are looked up only when a procedure runs, a
    // misspelt one would go unnoticed at startup.
    Q_UNREACHABLE();
}

// Reads the parameter belonging to a column: "nmCidade" is read from "@nmCidade".
QVariant entrada(exq::db::ProcedureCall& call, const QString& coluna)
{
    return call.in(QLatin1Char('@') + coluna);
}

// Binds each written column under its own name, matching the placeholders insere() and altera()
// build. A city gives :nmCidade, :idEstado and :flHomologado; the row's key is not among them, so
// altera() adds it.
exq::db::SqlParams valores(exq::db::ProcedureCall& call, const NivelEndereco& n)
{
    exq::db::SqlParams params;
    for (const QString& coluna : n.colunas) {
        QVariant valor = entrada(call, coluna);
        // Null is tested before the conversion and becomes 0, since the flag columns are NOT NULL
        // and an explicit Null would not fall back to their DEFAULT. Other columns pass through
        // exactly as received.
        if (n.flags.contains(coluna))
            valor = !exq::db::isNull(valor) && exq::db::asBool(valor) ? 1 : 0;
        params.add(QLatin1Char(':') + coluna, valor);
    }
    return params;
}

// The captions the level's screen gives its name and its parent, for the refusals.
QPair<QString, QString> rotulos(const NivelEndereco& n)
{
    // A level added to niveis() needs an entry here too: value() answers an unknown table with two
    // empty captions, and the refusal would then name no field.
    static const QHash<QString, QPair<QString, QString>> porTabela = {
        {QStringLiteral("tbgRegiao"), {QStringLiteral("Nome da Região"), QString()}},
        {QStringLiteral("tbgEstado"), {QStringLiteral("Nome do Estado"), QStringLiteral("Região")}},
        {QStringLiteral("tbgCidade"), {QStringLiteral("Nome da Cidade"), QStringLiteral("Estado")}},
        {QStringLiteral("tbgDistrito"), {QStringLiteral("Nome do Distrito"), QStringLiteral("Cidade")}},
        {QStringLiteral("tbgBairro"), {QStringLiteral("Nome do Bairro"), QStringLiteral("Cidade")}},
    };
    return porTabela.value(n.tabela);
}

// What insert and update refuse alike, and why: a blank name, and a parent not chosen (key 0)
// or gone. Empty when the values are accepted.
QString recusaDosValores(exq::db::ProcedureCall& call, const NivelEndereco& n)
{
    const auto [rotuloNome, rotuloPai] = rotulos(n);
    // Trimming serves the test only. A name of blanks is refused, but " Centro " is accepted and
    // stored with its spaces.
    if (entrada(call, n.nome).toString().trimmed().isEmpty())
        return QStringLiteral("O campo \"%1\" é obrigatório.").arg(rotuloNome);
    // A region has no parent, so a name that is not blank is enough for it.
    if (n.pai.isEmpty())
        return {};
    const QVariant pai = entrada(call, n.pai);
    // Text that is not a number converts to 0 and is refused here as well, before any query runs.
    if (exq::db::isNull(pai) || pai.toLongLong() <= 0)
        return QStringLiteral("O campo \"%1\" é obrigatório.").arg(rotuloPai);
    // The parent may have been deleted while the screen was open. Asking first gives the user a
    // message naming the field, where the write alone would run into the foreign key.
    if (call.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :pai").arg(n.tabelaPai, n.pai),
                    {{QStringLiteral(":pai"), pai}})
            .toInt() == 0)
        return QStringLiteral("O registro escolhido em \"%1\" não existe mais.").arg(rotuloPai);
    return {};
}

// Tells whether the stored row is marked, whatever flSistema the call itself carries. temFixos is
// tested first so that tables without that column are never queried for it. A Null key matches no
// row and gives false.
bool fixo(exq::db::ProcedureCall& call, const NivelEndereco& n, const QVariant& chave)
{
    return n.temFixos &&
           call.scalar(
                   QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :chave AND flSistema = 1").arg(n.tabela, n.chave),
                   {{QStringLiteral(":chave"), chave}})
                   .toInt() > 0;
}

// Builds the INSERT from the level's description. For a region it reads: INSERT INTO tbgRegiao
// (nmRegiao, flSistema) VALUES (:nmRegiao, :flSistema) RETURNING idRegiao. The new key goes back
// as an output and the return code is 1.
void insere(exq::db::ProcedureCall& call, const NivelEndereco& n)
{
    // Nothing has been written yet when the values are refused, so leaving here needs no undoing.
    if (const QString recusa = recusaDosValores(call, n); !recusa.isEmpty()) {
        exq::db::refuse(call, recusa);
        return;
    }
    QStringList marcadores;
    for (const QString& coluna : n.colunas)
        marcadores << QLatin1Char(':') + coluna;
    call.out(n.chave, call.scalar(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                                      .arg(n.tabela, n.colunas.join(QStringLiteral(", ")),
                                           marcadores.join(QStringLiteral(", ")), n.chave),
                                  valores(call, n)));
    call.setRetorno(1);
}

// Rewrites every column in colunas, so the caller has to send the full row and not just what
// changed. Bad values are refused with a message, while a fixed row gives a bare -1.
void altera(exq::db::ProcedureCall& call, const NivelEndereco& n)
{
    const QVariant chave = entrada(call, n.chave);
    if (const QString recusa = recusaDosValores(call, n); !recusa.isEmpty()) {
        exq::db::refuse(call, recusa);
        return;
    }
    if (fixo(call, n, chave)) {
        call.setRetorno(-1);
        return;
    }
    QStringList atribuicoes;
    // For a neighbourhood this yields "nmBairro = :nmBairro, idCidade = :idCidade, flHomologado =
    // :flHomologado".
    for (const QString& coluna : n.colunas)
        atribuicoes << coluna + QStringLiteral(" = :") + coluna;
    exq::db::SqlParams params = valores(call, n);
    // The row's key is bound under a name of its own, which no column in colunas shares.
    params.add(QStringLiteral(":chave"), chave);
    const int linhas = call.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :chave")
                                     .arg(n.tabela, atribuicoes.join(QStringLiteral(", ")), n.chave),
                                 params);
    // No row touched means the key is not in the table, for instance because the record was
    // deleted meanwhile.
    call.setRetorno(linhas > 0 ? 1 : -1);
}

// Deletes one row by key. A fixed row, a row in use and a row already gone all answer -1, so the
// caller cannot tell them apart by the code.
void exclui(exq::db::ProcedureCall& call, const NivelEndereco& n)
{
    const QVariant chave = entrada(call, n.chave);
    // The use check relies on the columns declared with RegistraColunaDeReferencia. A new table
    // pointing at a level must be declared too, or its rows will not count here.
    if (fixo(call, n, chave) || exq::registries::ReferenciaEmUso(call, n.tabela, chave)) {
        call.setRetorno(-1);
        return;
    }
    const int linhas = call.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = :chave").arg(n.tabela, n.chave),
                                 {{QStringLiteral(":chave"), chave}});
    call.setRetorno(linhas > 0 ? 1 : -1);
}

// Registers a level's three procedures. The names are plain strings in the order insert, update,
// remove, so a swap would compile and bind the wrong action.
void registraProcedimentos(const QString& tabela, const QString& insert, const QString& update, const QString& remove)
{
    // The table name is captured by value because the lambda outlives this function's parameters.
    exq::db::ProcedureRegistry::add({insert, [tabela](exq::db::ProcedureCall& call) { insere(call, nivel(tabela)); }});
    exq::db::ProcedureRegistry::add({update, [tabela](exq::db::ProcedureCall& call) { altera(call, nivel(tabela)); }});
    exq::db::ProcedureRegistry::add({remove, [tabela](exq::db::ProcedureCall& call) { exclui(call, nivel(tabela)); }});
}

// The constant exists for its initialiser, which performs all the registrations as the program's
// static objects are set up.
const bool registeredEnderecos = [] {
    // Tables are created parent first, since each REFERENCES needs its target to exist. The region
    // names inserted at the end are also what the starting states are joined on, so a different
    // spelling would silently leave that region's states out.
    exq::db::Migrations::add({
        QStringLiteral("20261212_1559_registries_enderecos"),
        QStringLiteral(
            "CREATE TABLE tbgRegiao ("
            " idRegiao {{ID}},"
            " nmRegiao VARCHAR(100) NOT NULL,"
            " flSistema SMALLINT NOT NULL DEFAULT 0);"
            "CREATE INDEX ixTbgRegiao_nm ON tbgRegiao (nmRegiao);"
            "CREATE TABLE tbgEstado ("
            " idEstado {{ID}},"
            " sgEstado VARCHAR(2) NOT NULL,"
            " nmEstado VARCHAR(40) NOT NULL,"
            " flHomologado SMALLINT NOT NULL DEFAULT 0,"
            " idRegiao INTEGER NOT NULL REFERENCES tbgRegiao (idRegiao));"
            "CREATE INDEX ixTbgEstado_Regiao ON tbgEstado (idRegiao);"
            "CREATE INDEX ixTbgEstado_nm ON tbgEstado (nmEstado);"
            "CREATE INDEX ixTbgEstado_sg ON tbgEstado (sgEstado);"
            "CREATE TABLE tbgCidade ("
            " idCidade {{ID}},"
            " nmCidade VARCHAR(100) NOT NULL,"
            " idEstado INTEGER NOT NULL REFERENCES tbgEstado (idEstado),"
            " flHomologado SMALLINT NOT NULL DEFAULT 0);"
            // The duplicate and similar-name checks look inside one state by the folded name.
            "CREATE INDEX ixTbgCidade_EstadoNome ON tbgCidade (idEstado, fnFold(TRIM(nmCidade)));"
            "CREATE INDEX ixTbgCidade_nm ON tbgCidade (nmCidade);"
            "CREATE TABLE tbgDistrito ("
            " idDistrito {{ID}},"
            " nmDistrito VARCHAR(100) NOT NULL,"
            " idCidade INTEGER NOT NULL REFERENCES tbgCidade (idCidade),"
            " flHomologado SMALLINT NOT NULL DEFAULT 0);"
            "CREATE INDEX ixTbgDistrito_Cidade ON tbgDistrito (idCidade);"
            "CREATE INDEX ixTbgDistrito_nm ON tbgDistrito (nmDistrito);"
            "CREATE TABLE tbgBairro ("
            " idBairro {{ID}},"
            " nmBairro VARCHAR(100) NOT NULL,"
            " idCidade INTEGER NOT NULL REFERENCES tbgCidade (idCidade),"
            " flHomologado SMALLINT NOT NULL DEFAULT 0);"
            "CREATE INDEX ixTbgBairro_CidadeNome ON tbgBairro (idCidade, fnFold(TRIM(nmBairro)));"
            "CREATE INDEX ixTbgBairro_nm ON tbgBairro (nmBairro);"
            "CREATE TABLE tbgLogradouro ("
            " idLogradouro {{ID}},"
            " nmLogradouro VARCHAR(150) NOT NULL,"
            " cdCEP VARCHAR(9),"
            " idBairro INTEGER REFERENCES tbgBairro (idBairro),"
            " idDistrito INTEGER REFERENCES tbgDistrito (idDistrito),"
            " flHomologado SMALLINT NOT NULL DEFAULT 0);"
            "CREATE INDEX ixTbgLogradouro_BairroNome ON tbgLogradouro (idBairro, fnFold(TRIM(nmLogradouro)));"
            "CREATE INDEX ixTbgLogradouro_Distrito ON tbgLogradouro (idDistrito);"
            "CREATE INDEX ixTbgLogradouro_CEP ON tbgLogradouro (cdCEP);"
            "CREATE INDEX ixTbgLogradouro_nm ON tbgLogradouro (nmLogradouro);"
            // The five regions of Brazil, fixed: no screen changes or deletes them.
            "INSERT INTO tbgRegiao (nmRegiao, flSistema) VALUES ('Norte', 1);"
            "INSERT INTO tbgRegiao (nmRegiao, flSistema) VALUES ('Nordeste', 1);"
            "INSERT INTO tbgRegiao (nmRegiao, flSistema) VALUES ('Centro-Oeste', 1);"
            "INSERT INTO tbgRegiao (nmRegiao, flSistema) VALUES ('Sudeste', 1);"
            "INSERT INTO tbgRegiao (nmRegiao, flSistema) VALUES ('Sul', 1)"),
    });
    // The street list's "starts with" on a neighbourhood or city: on PostgreSQL the folded
    // name's prefix is looked up in an index, whose statistics also tell the planner how few
    // neighbourhoods match (without them it read every street). SQLite plans it well as is.
    exq::db::Migrations::add({
        .id = QStringLiteral("20261213_1300_registries_prefixo_bairro_cidade"),
        .sql = QString(),
        .postgresSql = QStringLiteral("CREATE INDEX ixTbgBairro_NomeDobrado ON tbgBairro (fnFold(nmBairro) "
                                      "text_pattern_ops);"
                                      "CREATE INDEX ixTbgCidade_NomeDobrado ON tbgCidade (fnFold(nmCidade) "
                                      "text_pattern_ops)"),
    });

    // One row per street, also for a street without neighbourhood or district; the city,
    // state and region come through the neighbourhood, the district's own city and state
    // apart.
    exq::db::Views::add(
        {QString::fromLatin1(exq::registries::kVwEndereco),
         QStringLiteral(
             "SELECT L.idLogradouro, L.nmLogradouro, L.cdCEP, L.flHomologado,"
             " B.idBairro, B.nmBairro, D.idDistrito, D.nmDistrito,"
             " C.idCidade, C.nmCidade, TRIM(C.nmCidade) || ' - ' || TRIM(E.sgEstado) AS nmCidadeUF,"
             " E.idEstado, E.nmEstado, E.sgEstado, R.idRegiao, R.nmRegiao,"
             " CD.nmCidade AS CidadeDistrito, ED.nmEstado AS EstadoDistrito, ED.sgEstado AS SiglaEstadoDistrito "
             "FROM tbgLogradouro L"
             " LEFT JOIN tbgBairro B ON B.idBairro = L.idBairro"
             " LEFT JOIN tbgCidade C ON C.idCidade = B.idCidade"
             " LEFT JOIN tbgEstado E ON E.idEstado = C.idEstado"
             " LEFT JOIN tbgRegiao R ON R.idRegiao = E.idRegiao"
             " LEFT JOIN tbgDistrito D ON D.idDistrito = L.idDistrito"
             " LEFT JOIN tbgCidade CD ON CD.idCidade = D.idCidade"
             " LEFT JOIN tbgEstado ED ON ED.idEstado = CD.idEstado")});

    // Each level is in use while a level below it names it.
    using exq::registries::RegistraColunaDeReferencia;
    // The arguments are the table referred to, then the table and column that refer to it: a
    // region cannot be deleted while some state carries its key.
    RegistraColunaDeReferencia(QStringLiteral("tbgRegiao"), QStringLiteral("tbgEstado"), QStringLiteral("idRegiao"));
    RegistraColunaDeReferencia(QString::fromLatin1(exq::registries::kTbgEstado), QStringLiteral("tbgCidade"),
                               QStringLiteral("idEstado"));
    // A city has two kinds of children, and either is enough to keep it: one with no
    // neighbourhoods but a single district is still in use.
    for (const char* tabela : {"tbgBairro", "tbgDistrito"})
        RegistraColunaDeReferencia(QString::fromLatin1(exq::registries::kTbgCidade), QString::fromLatin1(tabela),
                                   QStringLiteral("idCidade"));
    // A street may name a district, a neighbourhood or both, so each link is declared separately.
    RegistraColunaDeReferencia(QStringLiteral("tbgDistrito"), QStringLiteral("tbgLogradouro"),
                               QStringLiteral("idDistrito"));
    RegistraColunaDeReferencia(QStringLiteral("tbgBairro"), QStringLiteral("tbgLogradouro"),
                               QStringLiteral("idBairro"));

    registraProcedimentos(QStringLiteral("tbgRegiao"), QStringLiteral("SPItbgRegiao"), QStringLiteral("SPUtbgRegiao"),
                          QStringLiteral("SPDtbgRegiao"));
    // For states and cities the insert and update names end in 2 but the delete's does not; the
    // names are registered exactly as written.
    registraProcedimentos(QStringLiteral("tbgEstado"), QStringLiteral("SPItbgEstado2"), QStringLiteral("SPUtbgEstado2"),
                          QStringLiteral("SPDtbgEstado"));
    registraProcedimentos(QStringLiteral("tbgCidade"), QStringLiteral("SPItbgCidade2"), QStringLiteral("SPUtbgCidade2"),
                          QStringLiteral("SPDtbgCidade"));
    registraProcedimentos(QStringLiteral("tbgDistrito"), QStringLiteral("SPItbgDistrito"),
                          QStringLiteral("SPUtbgDistrito"), QStringLiteral("SPDtbgDistrito"));
    registraProcedimentos(QStringLiteral("tbgBairro"), QStringLiteral("SPItbgBairro"), QStringLiteral("SPUtbgBairro"),
                          QStringLiteral("SPDtbgBairro"));
    return true;
}();

} // namespace
