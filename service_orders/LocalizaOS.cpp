#include "service_orders/LocalizaOS.h"

#include "core/frames/ListaEmEtapas.h"
#include "platform/db/Dialect.h"
#include "platform/db/Fold.h"
#include "platform/db/FoldedSearch.h"
#include "platform/db/Query.h"
#include "service_orders/NomesAmostrados.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlField>
#include <QSqlRecord>
#include <QStringBuilder>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace exq::service_orders {

namespace {

const QString kTabelaPessoa = QStringLiteral("tbgPessoa");
const QString kNome = QStringLiteral("nmPessoa");

// The rows a search lists, newest first: a table, its alias, its key, its date (the key
// breaks ties) and its index on (date, key).
struct Listadas {
    Listadas(QString tabela_, QString alias_, QString chave_, QString data_, QString indiceDaData_)
        : tabela(std::move(tabela_)), alias(std::move(alias_)), chave(std::move(chave_)), data(std::move(data_)),
          indiceDaData(std::move(indiceDaData_)),
          selecaoDasChaves(QStringLiteral("SELECT %1.%2, %1.%3 ").arg(alias, chave, data)),
          ordemDasChaves(QStringLiteral(" ORDER BY %1.%3 DESC, %1.%2 DESC LIMIT ").arg(alias, chave, data)),
          ordemDaPagina(QStringLiteral("PAG.%1 DESC, PAG.%2 DESC").arg(data, chave))
    {
    }

    QString tabela;
    QString alias;
    QString chave;
    QString data;
    QString indiceDaData;
    // The pieces of the statements every search makes (chavesOrdenadas, comando), made once.
    QString selecaoDasChaves;
    QString ordemDasChaves;
    QString ordemDaPagina;

    QString comAlias() const { return tabela + u' ' + alias; }
};
const Listadas kOrdens{QStringLiteral("funOS"), QStringLiteral("OS"), QStringLiteral("idOS"), QStringLiteral("dtOS"),
                       QStringLiteral("ixFunOS_dtOS")};
const Listadas kVendas{QStringLiteral("funVenda"), QStringLiteral("V"), QStringLiteral("idVenda"),
                       QStringLiteral("dtVenda"), QStringLiteral("ixFunVenda_data")};

void junta(db::SqlParams& destino, const db::SqlParams& origem)
{
    for (const auto& [nome, valor] : origem.items())
        destino.add(nome, valor);
}

// The connection a search reads while its statements are made, and the statements it ran there
// (ConsultaLocalizaOS::rodados).
struct Leitura {
    db::Connection& conexao;
    QList<ComandoRodado> rodados = {};

    db::Query roda(const QString& sql, const db::SqlParams& params,
                   db::Connection::Plan plano = db::Connection::Plan::ForValues)
    {
        rodados.append({sql, params, plano});
        return db::Query(conexao, sql, params, plano);
    }
};

// Typed codes and documents are checked character by character: every search checks its text,
// and a pattern's match cost more than making the statement.
bool digito(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The digits of a typed code; empty when it holds anything else or is too long for a number.
QString numero(const QString& texto)
{
    const QString t = texto.trimmed();
    const bool valido = !t.isEmpty() && t.size() <= 18 && std::all_of(t.cbegin(), t.cend(), digito);
    return valido ? t : QString();
}

// A CPF or CNPJ typed with or without its mask: what is stored (digits; a CNPJ's first twelve
// characters may be capital letters), or empty when it is not one. The mask's characters are
// spaces and controls that separate ("\t" to "\r"), '.', '/', '_' and '-'.
QString documento(const QString& texto, bool cnpj)
{
    QString t = texto.toUpper();
    t.removeIf([](QChar c) {
        return c == u' ' || (c >= u'\t' && c <= u'\r') || c == u'.' || c == u'/' || c == u'_' || c == u'-';
    });
    const auto letraOuDigito = [](QChar c) { return digito(c) || (c >= u'A' && c <= u'Z'); };
    const bool valido = cnpj ? t.size() == 14 && std::all_of(t.cbegin(), t.cbegin() + 12, letraOuDigito) &&
                                   digito(t[12]) && digito(t[13])
                             : t.size() == 11 && std::all_of(t.cbegin(), t.cend(), digito);
    return valido ? t : QString();
}

// Texts too short for the trigram index: the index of the characters each name holds finds
// the names of a rare one, but a common one is held by most names.
bool curto(const QString& texto)
{
    return texto.toUcs4().size() < db::FoldedSearch::kIndexedLength;
}

// The condition "this person column names someone whose name contains the text", served by
// the folded name's index.
QString pessoaComNome(db::Connection& conexao, const QString& coluna, const QString& texto, db::SqlParams& params)
{
    const db::SqlCondition c = db::FoldedSearch::contains(conexao, {.table = kTabelaPessoa,
                                                                    .column = kNome,
                                                                    .text = texto,
                                                                    .alias = QStringLiteral("PN"),
                                                                    .parameter = QStringLiteral(":nome"),
                                                                    .everyCandidate = true});
    junta(params, c.params);
    return QStringLiteral("%1 IN (SELECT PN.idPessoa FROM tbgPessoa PN WHERE %2)").arg(coluna, c.sql);
}

struct Partes {
    QString de;       // FROM and the joins the condition needs first
    QString condicao; // empty: every row
    db::SqlParams params;
    bool nada = false;    // the text cannot match anything
    bool acordos = false; // the rows come from the orders that have an agreement alone
    // The keys of the first page, when a walk found them before the statements were made
    // (PostgreSQL, "{12,40}"); empty: the first page is the statement's first rows.
    QString chavesDaPagina;
    // The rows come from the keys of the name's persons read first, or from every order that
    // has an agreement: each person's rows by the index of the person column, in no useful
    // order, so the statement gathers and sorts them all before its first.
    bool reune = false;
    // The gathered list's keys in its order, when they were read with the persons (PostgreSQL,
    // the short walk's statement); otherwise read when the statements are made (chavesDaLista).
    std::optional<QStringList> chavesLidas;
    // The statement compares the name's persons itself (pessoaComNome): its best plan depends on
    // the text, so it is planned for its values.
    bool planoDoTexto = false;
    // The first page's rows, when the statement that found their keys read them too.
    std::optional<db::ReadRows> paginaLida;
    // A gathered list whose every row that statement read: chavesLidas are the whole list's keys
    // and paginaLida its rows, all of them its first page (the list has one step).
    bool listaLida = false;
    // SQLite: the rows are the newest walked by the date's index (caminhaSqlite), also among the
    // orders with an agreement; the rest walks on after the page's last row.
    bool caminhaNovas = false;
};

// The keys and dates of the parts' first `linhas` rows of `t`, newest first (the key breaks ties).
// `limite` an expression (a number, or one worked out once before the first row).
QString chavesOrdenadas(const Partes& p, const Listadas& t, const QString& limite)
{
    // Appended, not formatted: a search makes its first page's statement each time.
    static const QString onde = QStringLiteral(" WHERE ");
    QString r;
    r.reserve(t.selecaoDasChaves.size() + p.de.size() + onde.size() + p.condicao.size() + t.ordemDasChaves.size() +
              limite.size());
    r += t.selecaoDasChaves;
    r += p.de;
    if (!p.condicao.isEmpty()) {
        r += onde;
        r += p.condicao;
    }
    r += t.ordemDasChaves;
    r += limite;
    return r;
}

QString chavesOrdenadas(const Partes& p, const Listadas& t, int linhas)
{
    return chavesOrdenadas(p, t, QString::number(linhas));
}

// The keys of the persons whose folded name holds the text, read once, so that neither step of
// the list searches the name again. On PostgreSQL, capped: fewer than kNomesComunsLocalizaOS come as the text
// of an integer array ("{12,40}"), which the page unnests and probes person by person through
// the index of the order's person column. The planner is not left to choose: it guesses how many
// persons a "contains" comparison keeps, and a middling name guessed wrong takes a plan that
// reads far too much. More: nothing read. On SQLite, every one, in their order, as a JSON array
// ("[12,40]"): one bound text however many there are (a placeholder for each, as db::SqlList
// binds a short list, would grow the statement with the name); but a text too short for the
// trigram index, capped as on PostgreSQL: most names may hold it, and the index of their
// characters then gives no candidates.
struct PessoasDoNome {
    bool lidas = false;
    int quantas = 0;
    QString chaves;
};

// `dada`, when not empty, is the name's condition on tbgPessoa P as the index gave it already.
PessoasDoNome pessoasDoNome(Leitura& leitura, const QString& texto, const db::SqlCondition& dada = {})
{
    const bool sqlite = leitura.conexao.engine() == db::Engine::Sqlite;
    const bool todas = sqlite && !curto(texto);
    const QString limite = todas ? QString() : QStringLiteral(" LIMIT %1").arg(kNomesComunsLocalizaOS);
    const db::SqlCondition c = !dada.sql.isEmpty()
                                   ? dada
                                   : db::FoldedSearch::contains(leitura.conexao, {.table = kTabelaPessoa,
                                                                                  .column = kNome,
                                                                                  .text = texto,
                                                                                  .alias = QStringLiteral("P"),
                                                                                  .everyCandidate = true});
    db::Query q = leitura.roda(
        sqlite ? QStringLiteral("SELECT COUNT(*) AS quantas, json_group_array(N.idPessoa) AS chaves"
                                " FROM (SELECT P.idPessoa FROM tbgPessoa P WHERE %1 ORDER BY P.idPessoa%2) N")
                     .arg(c.sql, limite)
               : QStringLiteral("SELECT COUNT(*) AS quantas, CASE WHEN COUNT(*) < %2 THEN"
                                " CAST(array_agg(N.idPessoa) AS TEXT) END AS chaves"
                                " FROM (SELECT P.idPessoa FROM tbgPessoa P WHERE %1%3) N")
                     .arg(c.sql, QString::number(kNomesComunsLocalizaOS), limite),
        c.params);
    q.next();
    PessoasDoNome p;
    p.quantas = static_cast<int>(q.integer(QStringLiteral("quantas")));
    p.lidas = todas || p.quantas < kNomesComunsLocalizaOS;
    p.chaves = q.text(QStringLiteral("chaves"));
    return p;
}

// The person column (with its table's alias) names one of the persons read first. On SQLite
// the persons lead the join, each one's rows read by the index of its column: the keys are
// distinct, so no row comes twice, and no temporary index of them is built, as IN would.
void pessoaDasChaves(Partes& p, db::Engine engine, const QString& tabela, const QString& coluna,
                     const PessoasDoNome& pessoas)
{
    p.nada = pessoas.quantas == 0;
    p.params.add(QStringLiteral(":pessoas"), pessoas.chaves);
    p.reune = true;
    if (engine == db::Engine::Sqlite) {
        p.de = QStringLiteral("FROM json_each(:pessoas) PK CROSS JOIN %1 ON %2 = PK.value").arg(tabela, coluna);
        return;
    }
    p.condicao =
        QStringLiteral("%1 IN (SELECT PK.idPessoa FROM unnest(CAST(:pessoas AS INTEGER[])) PK (idPessoa))").arg(coluna);
}

// SQLite: the name's condition on tbgPessoa P when the index narrows a text of a trigram or more
// to its few candidates, else empty. The index gives the candidates only when fewer than
// thousands of names may hold the text (FoldedSearch: thousands of rows read in the list's own
// order find a page sooner), far below kNomesComunsLocalizaOS; on a table of tens of thousands
// of persons a name of a few thousand is walked all the same (PessoasDeUmNomeCaminhadoSqlite),
// and this is asked only for a name that is not. The same candidates are those every candidate
// would be.
db::SqlCondition nomeEstreitadoPeloIndice(db::Connection& conexao, const QString& texto)
{
    if (curto(db::fold(texto)))
        return {};
    return db::FoldedSearch::sqliteNarrowed(
               conexao, {.table = kTabelaPessoa, .column = kNome, .text = texto, .alias = QStringLiteral("P")})
        .value_or(db::SqlCondition{});
}

// SQLite: whether at least `comum` persons' names hold the text, counted in the name's search
// indexes, which stop reading there (FoldedSearch::sqliteRowsHolding). Reading the persons to tell
// it would read every one of a common name (the index's candidates are gathered before the first
// is compared).
bool nomeComumSqlite(db::Connection& conexao, const QString& texto, qint64 comum)
{
    const db::FoldedColumn nomes{kTabelaPessoa, QStringLiteral("idPessoa"), kNome};
    const qsizetype tamanho = db::fold(texto).toUcs4().size();
    // Every name holds the empty text: its persons are counted as before, by their names.
    if (tamanho == 0 ||
        (tamanho < db::FoldedSearch::kIndexedLength && !db::FoldedSearch::charactersIndexed(nomes.table, nomes.column)))
        return false;
    return db::FoldedSearch::sqliteRowsHolding(conexao, nomes, texto, comum) >= comum;
}

// SQLite's walk of a name that many persons hold: the rows of `t` newest first by their date's
// index, each one's person looked up by its key in a correlated EXISTS and its folded name
// compared, until the page is full. Gathering the rows of every person that holds it (tens of
// thousands) and sorting them costs far more; and as a join SQLite would first build a filter
// over every person.
Partes caminhaSqlite(const db::Connection& conexao, const Listadas& t, const QString& coluna, const QString& texto)
{
    Partes p;
    p.de = QStringLiteral("FROM %1 INDEXED BY %2").arg(t.comAlias(), t.indiceDaData);
    // The pattern is bound folded (db::fold gives what fnFold gives): fnFold of a bound value
    // would be worked out again for every row walked.
    p.condicao = QStringLiteral("EXISTS (SELECT 1 FROM tbgPessoa PN WHERE PN.idPessoa = %1 AND %2 LIKE :nome%3)")
                     .arg(coluna, db::FoldedSearch::folded(kTabelaPessoa, kNome, QStringLiteral("PN")),
                          conexao.dialect().likeEscape());
    p.params.add(QStringLiteral(":nome"), db::likeContains(db::fold(texto)));
    p.caminhaNovas = true;
    return p;
}

// PostgreSQL: a sample of the persons' folded names, taken once in a while for each database the
// program reads (kAmostraDeNomes names or so, whole pages of the table at random, or every name of
// a small table), to tell a rare name before walking: the walk of the newest rows stops without a
// page for any name that fewer than one person in forty holds, and a name that fewer than one
// sampled name in four hundred holds is left to its persons at once. A sample misses by chance
// now and then; the rows found are the same either way, only the time differs.
constexpr int kAmostraDeNomes = 4000;
constexpr int kRaroNaAmostra = 400;
constexpr int kAmostraValeMinutos = 30;
constexpr int kAmostraDeNomesNoMaximo = 4 * kAmostraDeNomes;

struct AmostraDeNomes {
    // The sampled folded names, shared: a search reads them while the next sample is taken.
    std::shared_ptr<const NomesAmostrados> nomes = std::make_shared<NomesAmostrados>();
    // The persons the table held when the sample was taken, as the statistics tell (at least the
    // sampled names).
    double pessoas = 0;
    QDeadlineTimer vale;
};

AmostraDeNomes amostraDeNomes(db::Connection& conexao)
{
    static QMutex guarda;
    static QHash<QString, AmostraDeNomes> amostras;
    const QSqlDatabase base = conexao.database();
    const QString chave =
        QStringList{conexao.name(), base.hostName(), QString::number(base.port()), base.databaseName()}.join(u'\n');
    const QMutexLocker trava(&guarda);
    AmostraDeNomes& amostra = amostras[chave];
    if (!amostra.vale.hasExpired())
        return amostra;
    const double linhas =
        conexao
            .scalar(QStringLiteral("SELECT reltuples FROM pg_class WHERE oid = to_regclass('%1')").arg(kTabelaPessoa))
            .toDouble();
    const double porCento = linhas > kAmostraDeNomes ? 100.0 * kAmostraDeNomes / linhas : 100.0;
    // Bounded: a table never analysed has no count of its rows (reltuples -1), and its whole
    // table would be read and then compared at every search.
    db::Query q(conexao,
                QStringLiteral("SELECT %1 AS nome FROM tbgPessoa P TABLESAMPLE SYSTEM (%2) LIMIT %3")
                    .arg(db::FoldedSearch::folded(kTabelaPessoa, kNome, QStringLiteral("P")),
                         QString::number(porCento, 'f', 6), QString::number(kAmostraDeNomesNoMaximo)),
                {});
    auto nomes = std::make_shared<NomesAmostrados>();
    while (q.next())
        nomes->acrescenta(q.text(QStringLiteral("nome")).toUtf8());
    amostra.pessoas = std::max(linhas, static_cast<double>(nomes->quantos()));
    amostra.nomes = std::move(nomes);
    amostra.vale = QDeadlineTimer(std::chrono::minutes(kAmostraValeMinutos));
    return amostra;
}

// How often the sample's names hold a text (rare, common, or in between) on PostgreSQL; among
// the rare, those the sample tells held by so few persons (kPessoasDaListaInteira) that their
// list is short.
enum class FrequenciaDoNome { Poucas, Rara, Media, Comum };

// Those persons' orders or sales are a few each: their list is read whole at once. On a table of
// hundreds of thousands of persons, only a name no sampled name holds is told so.
constexpr double kPessoasDaListaInteira = 25;

// A name the sample says at least kComumNaAmostra times as many persons hold as make a name common
// (kNomesComunsLocalizaOS) is common: counting its persons to tell it would read thousands of them
// for nothing. The margin keeps a name near that count to the count that tells it.
constexpr double kComumNaAmostra = 1.25;

FrequenciaDoNome frequenciaPostgres(db::Connection& conexao, const QString& texto)
{
    const QString dobrado = db::fold(texto);
    if (dobrado.isEmpty())
        return FrequenciaDoNome::Media;
    const AmostraDeNomes amostra = amostraDeNomes(conexao);
    const qsizetype com = amostra.nomes->comTexto(dobrado.toUtf8());
    const qsizetype quantos = amostra.nomes->quantos();
    const double estimadas = amostra.pessoas * static_cast<double>(com) / static_cast<double>(quantos);
    if (com * kRaroNaAmostra < quantos)
        return estimadas < kPessoasDaListaInteira ? FrequenciaDoNome::Poucas : FrequenciaDoNome::Rara;
    return estimadas >= kComumNaAmostra * kNomesComunsLocalizaOS ? FrequenciaDoNome::Comum : FrequenciaDoNome::Media;
}

bool raro(FrequenciaDoNome frequencia)
{
    return frequencia == FrequenciaDoNome::Poucas || frequencia == FrequenciaDoNome::Rara;
}

// How a search by name reaches its orders: walking them (or those with an agreement), from the
// keys of the name's persons read first, or (neither) gathering the orders of the persons the
// statement itself finds. On PostgreSQL a name not limited to the orders with an agreement
// (`caminhaPrimeiro`) is walked first for its first page, and its persons are read only when
// that walk gives no full page; a name rarer than any walk stops for (`raro`) is not walked: its
// persons and their rows are read at once (listaDoRaro).
struct Plano {
    bool caminha = false;
    bool caminhaPrimeiro = false;
    bool raro = false;
    // With raro: the name's list is read whole in one step (FrequenciaDoNome::Poucas).
    bool inteira = false;
    // With raro: only the persons' orders that have an agreement; a name that proves common
    // after all is then left to the statement that compares its persons itself.
    bool acordos = false;
    PessoasDoNome pessoas;
};

// PostgreSQL's walk of a common name: the rows of `tabela` (an order's or a sale's, with its
// alias) newest first, each person `coluna` names looked up by its key and its folded name
// compared; the page fills long before the table ends. The pattern is bound folded (db::fold
// gives what fnFold gives): the walks keep one plan for every text, and in it fnFold of a bound
// value is worked out again for every row compared.
Partes caminha(const QString& tabela, const QString& coluna, const QString& texto)
{
    Partes p;
    p.condicao = db::FoldedSearch::folded(kTabelaPessoa, kNome, QStringLiteral("PN")) + QStringLiteral(" LIKE :nome") +
                 db::Dialect::forEngine(db::Engine::Postgres).likeEscape();
    p.params.add(QStringLiteral(":nome"), db::likeContains(db::fold(texto)));
    // OFFSET 0 keeps the person's lookup inside the walk: the planner cannot turn it into a
    // join that would read every person of the name first.
    p.de = QStringLiteral("FROM %1 CROSS JOIN LATERAL (SELECT PN.nmPessoaDobrado FROM tbgPessoa PN"
                          " WHERE PN.idPessoa = %2 OFFSET 0) PN")
               .arg(tabela, coluna);
    return p;
}

const QString kUltimaDaPagina = QStringLiteral(":ultimaDaPagina");

// The rows after the page's last row (its key bound as kUltimaDaPagina) in the list's order:
// the date newest first, ties by the key, highest first. Rows without a date sort where the
// engine puts them in that order: last on SQLite, first on PostgreSQL. The last row's date is
// read by its key from the table, never bound back from the page: PostgreSQL's driver would
// round its microseconds. On SQLite the unary plus keeps these tests of each row the search
// finds by its own index (the dates and keys before a row hold most of the table).
QString aposUltima(db::Engine engine, const QString& tabela, const QString& alias, const QString& data,
                   const QString& chave, bool ultimaSemData)
{
    const QString daUltima =
        QStringLiteral("(SELECT UP.%1 FROM %2 UP WHERE UP.%3 = %4)").arg(data, tabela, chave, kUltimaDaPagina);
    if (engine == db::Engine::Postgres) {
        return ultimaSemData
                   ? QStringLiteral("(%1.%2 IS NOT NULL OR %1.%3 < %4)").arg(alias, data, chave, kUltimaDaPagina)
                   : QStringLiteral("%1.%2 <= %5 AND (%1.%2 < %5 OR %1.%3 < %4)")
                         .arg(alias, data, chave, kUltimaDaPagina, daUltima);
    }
    return ultimaSemData ? QStringLiteral("+%1.%2 IS NULL AND +%1.%3 < %4").arg(alias, data, chave, kUltimaDaPagina)
                         : QStringLiteral("(+%1.%2 < %5 OR (+%1.%2 = %5 AND +%1.%3 < %4) OR +%1.%2 IS NULL)")
                               .arg(alias, data, chave, kUltimaDaPagina, daUltima);
}

// PostgreSQL's newest rows of `t` (with its alias), at most `quantas`: after the row whose key is
// bound as kUltimaDaPagina, with `depoisDe`.
QString maisNovas(const Listadas& t, const QString& coluna, int quantas, bool depoisDe, bool ultimaSemData)
{
    const QString apos = depoisDe ? QStringLiteral(" WHERE ") + aposUltima(db::Engine::Postgres, t.tabela, t.alias,
                                                                           t.data, t.chave, ultimaSemData)
                                  : QString();
    return QStringLiteral("(SELECT %1.%2, %1.%3, %4 FROM %5%7 ORDER BY %1.%3 DESC, %1.%2 DESC LIMIT %6) %1")
        .arg(t.alias, t.chave, t.data, coluna, t.comAlias(), QString::number(quantas), apos);
}

// What a walk of the newest rows found: how many rows it read, the keys of the name's rows among
// them (at most a page, newest first) and the last row it read. The short walk's, when the name
// is not walked on: its persons too (`pessoas`, as pessoasDoNome reads them), and, when they were
// read, the keys of their rows in the list's order. And the list's columns of the rows of the
// first page it knows (see caminhadaCurta).
struct Caminhada {
    int lidas = 0;
    QStringList chaves;
    QVariant ultima;
    bool ultimaSemData = false;
    std::optional<PessoasDoNome> pessoas;
    QStringList chavesDasPessoas;
    db::ReadRows pagina;
};

// The name's rows among the short walk's tell that the walk stops there: fewer than a page, and
// fewer than a page within kCaminhadaLocalizaOS rows needs (or the walk read every row). The
// condition on the aggregate `w` (lidas, achados); paginaCaminhada decides the same in C++.
QString paraNaCurta(const QString& w)
{
    const int linhas = frames::ListaEmEtapas::LinhasDaPagina(kLimiteLocalizaOS);
    return QStringLiteral("(%1.achados < %2 AND (%1.lidas < %3 OR %1.achados * %4 < %5))")
        .arg(w, QString::number(linhas), QString::number(kCaminhadaCurtaLocalizaOS),
             QString::number(kCaminhadaLocalizaOS), QString::number(linhas * kCaminhadaCurtaLocalizaOS));
}

QString comando(const Partes& p, bool venda, int linhas, bool porChave = false);
QString naOrdemDasChaves(const Listadas& t, const QString& chaves, int linhas);
QString colunasDaLista(const QString& pagina, const QString& ordem, bool venda, bool porChave = false);

// The rows of `q` from its current one on, with their columns from `primeira` on (the list's),
// but a row whose first of them (the key) is Null: the row of a statement that found no page.
db::ReadRows linhasDaLista(db::Query& q, int primeira)
{
    db::ReadRows r;
    const QSqlRecord registro = q.record();
    // The record's own fields, shared, unless some come before the list's.
    r.columns = registro;
    for (int i = 0; i < primeira; ++i)
        r.columns.remove(0);
    // The record of the current row holds its values already: that row's are taken from it, not
    // converted from the statement's text a second time.
    bool doRegistro = true;
    do {
        const auto valor = [&](int i) { return doRegistro ? registro.value(i) : q.value(i); };
        const bool semChave = valor(primeira).isNull();
        if (!semChave) {
            QVariantList linha;
            linha.reserve(registro.count() - primeira);
            for (int i = primeira; i < registro.count(); ++i)
                linha << valor(i);
            r.rows << linha;
        }
        doRegistro = false;
    } while (q.next());
    return r;
}

// PostgreSQL: the statement of the keys (idPessoa) of the name's persons, at most
// kNomesComunsLocalizaOS, its values added to `params`. A text too short for the trigram index
// finds them by the index of the characters the names hold, behind OFFSET 0, then compared: in
// the one plan kept for every text the planner would also read the trigram index for the
// comparison, which such a text reads whole.
QString pessoasPostgres(db::Connection& conexao, const QString& texto, db::SqlParams& params)
{
    const QString nComuns = QString::number(kNomesComunsLocalizaOS);
    if (curto(texto) && db::FoldedSearch::charactersIndexed(kTabelaPessoa, kNome)) {
        const QString dobrado = db::fold(texto);
        params.add(QStringLiteral(":letras"), dobrado);
        params.add(QStringLiteral(":pessoa"), db::likeContains(dobrado));
        return QStringLiteral("SELECT C.idPessoa FROM (SELECT P.idPessoa, %1 AS dobrado FROM tbgPessoa P"
                              " WHERE string_to_array(%1, NULL) @> string_to_array(:letras, NULL) OFFSET 0) C"
                              " WHERE C.dobrado LIKE :pessoa%2 LIMIT %3")
            .arg(db::FoldedSearch::folded(kTabelaPessoa, kNome, QStringLiteral("P")), conexao.dialect().likeEscape(),
                 nComuns);
    }
    const db::SqlCondition doNome = db::FoldedSearch::contains(conexao, {.table = kTabelaPessoa,
                                                                         .column = kNome,
                                                                         .text = texto,
                                                                         .alias = QStringLiteral("P"),
                                                                         .parameter = QStringLiteral(":pessoa")});
    junta(params, doNome.params);
    return QStringLiteral("SELECT P.idPessoa FROM tbgPessoa P WHERE %1 LIMIT %2").arg(doNome.sql, nComuns);
}

// The first kCaminhadaCurtaLocalizaOS rows of the walk, every one read (a page's worth of the
// name among them is a page already), and the last of them. When they tell that the walk stops
// there, the same statement reads the name's persons, at most kNomesComunsLocalizaOS ("PE"), and
// when fewer, the keys of their rows (each is read only when that walk stops: PostgreSQL runs an
// uncorrelated subquery the first time its value is asked for). The statement also reads the
// rows of the first page when it knows their keys, the name's first among the walk's rows when
// they fill a page, else the first of the persons' rows, with the list's columns, each of its
// rows one of the page's (one Null row when there is none): a name whose page it knows takes no
// further statement before the grid shows it.
Caminhada caminhadaCurta(Leitura& leitura, const Listadas& t, const QString& coluna, const QString& texto)
{
    const Partes w = caminha(maisNovas(t, coluna, kCaminhadaCurtaLocalizaOS, false, false), coluna, texto);
    const int linhas = frames::ListaEmEtapas::LinhasDaPagina(kLimiteLocalizaOS);
    // Spaced: the driver would take ":50" for a parameter.
    const QString paginaDe = QStringLiteral("[1 : %1]").arg(linhas);
    db::SqlParams params = w.params;
    // The walk's order is "newest first, then the highest key", Nulls first; its reverse, the
    // last row read first.
    const QString curta = QStringLiteral("SELECT COUNT(*) AS lidas, COUNT(*) FILTER (WHERE W.doNome) AS achados,"
                                         " array_agg(W.%1 ORDER BY W.%3 DESC, W.%1 DESC) FILTER (WHERE W.doNome)"
                                         " AS chaves, (array_agg(W.%1 ORDER BY W.%3, W.%1))[1] AS ultima,"
                                         " (array_agg(W.%3 IS NULL ORDER BY W.%3, W.%1))[1] AS ultimaSemData"
                                         " FROM (SELECT %2.%1, %2.%3, %4 AS doNome %5) W")
                              .arg(t.chave, t.alias, t.data, w.condicao, w.de);
    const QString nComuns = QString::number(kNomesComunsLocalizaOS);
    const QString pessoas = pessoasPostgres(leitura.conexao, texto, params);
    // Their rows by the index of the person column, each person probed (an array's elements).
    Partes dasPessoas;
    dasPessoas.de = QStringLiteral("FROM ") + t.comAlias();
    dasPessoas.condicao =
        coluna + QStringLiteral(" = ANY (CAST((SELECT array_agg(PE.idPessoa) FROM PE) AS INTEGER[]))");
    const QString para = paraNaCurta(QStringLiteral("WA"));
    // R is read once: each use of its columns would otherwise run their subqueries again.
    const QString comuns =
        QStringLiteral("WA AS (%1), PE AS (%2),"
                       " R AS MATERIALIZED (SELECT WA.*, CASE WHEN %4 THEN (SELECT COUNT(*) FROM PE) END"
                       " AS pessoas, CASE WHEN %4 THEN (SELECT CAST(array_agg(PE.idPessoa) AS TEXT)"
                       " FROM PE) END AS chavesDasPessoas, CASE WHEN %4 AND (SELECT COUNT(*) FROM PE) < %3"
                       " THEN (SELECT array_agg(K.%5 ORDER BY K.%6 DESC, K.%5 DESC) FROM (%7) K) END"
                       " AS lista FROM WA)")
            .arg(curta, pessoas, nComuns, para, t.chave, t.data, chavesOrdenadas(dasPessoas, t, kLimiteLocalizaOS));
    // The arrays of keys come in the first row alone (the one the code reads them from), read from
    // R once that row is known: in every row of the page they would be copied through the page's
    // sort, turned into text, sent and read again each time.
    const QString naPrimeira = QStringLiteral(
        "CASE WHEN row_number() OVER (ORDER BY PG.%1 DESC, PG.%2 DESC) = 1 THEN (SELECT %3 FROM R) END AS %4");
    const QStringList colunas{
        QStringLiteral("R.lidas"),
        QStringLiteral("R.achados"),
        naPrimeira.arg(t.data, t.chave, QStringLiteral("CAST(R.chaves AS TEXT)"), QStringLiteral("chaves")),
        QStringLiteral("R.ultima"),
        QStringLiteral("R.ultimaSemData"),
        QStringLiteral("R.pessoas"),
        naPrimeira.arg(t.data, t.chave, QStringLiteral("R.chavesDasPessoas"), QStringLiteral("chavesDasPessoas")),
        naPrimeira.arg(t.data, t.chave, QStringLiteral("CAST(R.lista AS TEXT)"), QStringLiteral("chavesDaLista"))};
    // The page's keys, in the list's order.
    const QString chavesDaPagina = QStringLiteral("CASE WHEN R.achados >= %1 THEN R.chaves%2 ELSE R.lista%2 END")
                                       .arg(QString::number(linhas), paginaDe);
    const QString sql = QStringLiteral("WITH %1 SELECT %2, PG.* FROM R LEFT JOIN LATERAL (%3) PG ON TRUE"
                                       " ORDER BY PG.%4 DESC, PG.%5 DESC")
                            .arg(comuns, colunas.join(QStringLiteral(", ")),
                                 naOrdemDasChaves(t, chavesDaPagina, linhas), t.data, t.chave);
    // Its plan is the same for every text (the walk's fixed limit, the persons from the trigram
    // index or the characters' one, keys probed by the indexes), and planning it costs more than
    // a rare name's run.
    db::Query q = leitura.roda(sql, params, db::Connection::Plan::Generic);
    q.next();
    const auto lista = [&](const QString& nome) {
        // "{12,40}", or Null when there is none.
        const QString chaves = q.text(nome);
        return chaves.mid(1, chaves.size() - 2).split(u',', Qt::SkipEmptyParts);
    };
    Caminhada c;
    c.lidas = static_cast<int>(q.integer(QStringLiteral("lidas")));
    c.chaves = lista(QStringLiteral("chaves")).mid(0, linhas);
    c.ultima = q.value(QStringLiteral("ultima"));
    c.ultimaSemData = q.value(QStringLiteral("ultimaSemData")).toBool();
    if (!q.isNull(QStringLiteral("pessoas"))) {
        PessoasDoNome p;
        p.quantas = static_cast<int>(q.integer(QStringLiteral("pessoas")));
        p.lidas = p.quantas < kNomesComunsLocalizaOS;
        p.chaves = q.text(QStringLiteral("chavesDasPessoas"));
        c.pessoas = p;
        c.chavesDasPessoas = lista(QStringLiteral("chavesDaLista"));
    }
    // The page's columns follow the walk's.
    c.pagina = linhasDaLista(q, static_cast<int>(colunas.size()));
    return c;
}

// The walk on after the short one, to at most kCaminhadaLocalizaOS rows in all, until the page is
// full: the rows of the page, the short walk's and those it finds, in the list's order, with the
// list's columns (a page that is not full: the walk did not fill it).
db::ReadRows caminhadaAposCurta(Leitura& leitura, const Listadas& t, const QString& coluna, const QString& texto,
                                const Caminhada& curta)
{
    const Partes w =
        caminha(maisNovas(t, coluna, kCaminhadaLocalizaOS - kCaminhadaCurtaLocalizaOS, true, curta.ultimaSemData),
                coluna, texto);
    db::SqlParams params = w.params;
    params.add(kUltimaDaPagina, curta.ultima);
    params.add(QStringLiteral(":curta"), u'{' + curta.chaves.join(u',') + u'}');
    const int linhas = frames::ListaEmEtapas::LinhasDaPagina(kLimiteLocalizaOS);
    const int faltam = linhas - static_cast<int>(curta.chaves.size());
    Partes pagina;
    pagina.de = QStringLiteral("FROM ") + t.comAlias();
    pagina.condicao =
        QStringLiteral("%2.%1 = ANY (CAST(:curta AS INTEGER[]) || ARRAY(SELECT %2.%1 %3 WHERE %4 ORDER BY %2.%5 DESC,"
                       " %2.%1 DESC LIMIT %6))")
            .arg(t.chave, t.alias, w.de, w.condicao, t.data, QString::number(faltam));
    // As the short walk's, its plan is the same for every text.
    db::Query q =
        leitura.roda(comando(pagina, t.tabela == kVendas.tabela, linhas, true), params, db::Connection::Plan::Generic);
    return q.next() ? linhasDaLista(q, 0) : db::ReadRows{};
}

// PostgreSQL's first page of a name from the walk of the newest rows of `t`, `coluna` (with t's
// alias) naming the person: the keys of the page's rows ("{12,40}"), or empty when the name is
// not found often enough among them. A short walk first (kCaminhadaCurtaLocalizaOS rows): a name
// found there as often as a page in kCaminhadaLocalizaOS rows needs is walked on, to at most
// kCaminhadaLocalizaOS rows; one found less often is left to its persons, which the short walk's
// statement reads then (`pessoas`, with the keys of their rows). A rare name costs a short walk,
// not the count of its persons, which reads thousands of rows for a common one.
struct PaginaCaminhada {
    QString chaves = {};
    std::optional<PessoasDoNome> pessoas = {};
    QStringList chavesDasPessoas = {};
    // The page's rows, when the short walk's statement read them.
    std::optional<db::ReadRows> linhas = {};
};

// The page's rows the short walk read, when they are the rows of the page's `quantas` keys (its
// statement and paginaCaminhada chose the same keys).
std::optional<db::ReadRows> paginaLida(const Caminhada& curta, qsizetype quantas)
{
    return curta.pagina.rows.size() == quantas ? std::optional(curta.pagina) : std::nullopt;
}

PaginaCaminhada paginaCaminhada(Leitura& leitura, const Listadas& t, const QString& coluna, const QString& texto)
{
    const int linhas = frames::ListaEmEtapas::LinhasDaPagina(kLimiteLocalizaOS);
    const Caminhada curta = caminhadaCurta(leitura, t, coluna, texto);
    QStringList chaves = curta.chaves;
    if (chaves.size() < linhas) {
        // As paraNaCurta.
        if (curta.lidas < kCaminhadaCurtaLocalizaOS ||
            chaves.size() * kCaminhadaLocalizaOS < linhas * kCaminhadaCurtaLocalizaOS)
            return {.pessoas = curta.pessoas,
                    .chavesDasPessoas = curta.chavesDasPessoas,
                    .linhas = curta.pessoas && curta.pessoas->lidas
                                  ? paginaLida(curta, std::min<qsizetype>(linhas, curta.chavesDasPessoas.size()))
                                  : std::nullopt};
        const db::ReadRows pagina = caminhadaAposCurta(leitura, t, coluna, texto, curta);
        if (pagina.rows.size() < linhas)
            return {};
        chaves.clear();
        for (const QVariantList& linha : pagina.rows)
            chaves << linha.value(0).toString();
        return {.chaves = u'{' + chaves.join(u',') + u'}', .linhas = pagina};
    }
    return {.chaves = u'{' + chaves.join(u',') + u'}', .linhas = paginaLida(curta, linhas)};
}

// What PostgreSQL's statement of a rare name read: how many persons hold it (at most
// kNomesComunsLocalizaOS; so many that their rows were not read), the keys of its list in the
// list's order, and the rows it read with the list's columns: every row of the list (`inteira`),
// or those of its first page.
struct ListaDoRaro {
    int pessoas = 0;
    QStringList chaves;
    db::ReadRows linhas;
    bool inteira = false;
};

// The text of listaDoRaro's statement, the name's persons read by `pessoas`, the list read whole
// or its first page and the rest's keys: the same for every name whose persons are read alike,
// made once for each (a few microseconds at every search).
QString sqlDaListaDoRaro(const Listadas& t, const QString& coluna, const QString& filtro, const QString& pessoas,
                         bool inteira)
{
    static QMutex guarda;
    static QHash<QString, QString> feitos;
    const QString chave =
        t.tabela % u'\n' % coluna % u'\n' % filtro % u'\n' % pessoas % u'\n' % (inteira ? u'1' : u'0');
    const QMutexLocker trava(&guarda);
    QString& feito = feitos[chave];
    if (!feito.isEmpty())
        return feito;
    const QString ordem = QStringLiteral("%1 DESC, %2 DESC");
    const QString noOrdemDe = ordem.arg(QStringLiteral("%1.") + t.data, QStringLiteral("%1.") + t.chave);
    const QString limite = QString::number(kLimiteLocalizaOS);
    const QString comuns = QString::number(kNomesComunsLocalizaOS);
    const bool venda = t.tabela == kVendas.tabela;
    const QString daPessoa =
        QStringLiteral("SELECT %1.%2, %1.%3 FROM %4 WHERE %5 = PE.idPessoa%6 ORDER BY %7 LIMIT %8")
            .arg(t.alias, t.chave, t.data, t.comAlias(), coluna,
                 filtro.isEmpty() ? QString() : QStringLiteral(" AND ") + filtro, noOrdemDe.arg(t.alias), limite);
    if (inteira) {
        // The persons counted before any row is read: a name that proves common reads none.
        const QString lista = QStringLiteral("(SELECT K.%1, K.%2 FROM PE CROSS JOIN LATERAL (%3) K WHERE N.pessoas < %4"
                                             " ORDER BY %5 LIMIT %6) PAG")
                                  .arg(t.chave, t.data, daPessoa, comuns, noOrdemDe.arg(QStringLiteral("K")), limite);
        feito = QStringLiteral("WITH PE AS MATERIALIZED (%1) SELECT N.pessoas, NULL AS restante, PG.* FROM (SELECT"
                               " COUNT(*) AS pessoas FROM PE) N LEFT JOIN LATERAL (%2) PG ON TRUE ORDER BY %3")
                    .arg(pessoas, colunasDaLista(lista, noOrdemDe.arg(QStringLiteral("PAG")), venda, true),
                         noOrdemDe.arg(QStringLiteral("PG")));
        return feito;
    }
    const int linhas = frames::ListaEmEtapas::LinhasDaPagina(kLimiteLocalizaOS);
    const QString lista =
        QStringLiteral("PE AS MATERIALIZED (%1), L AS MATERIALIZED (SELECT K.%2, K.%3 FROM PE"
                       " CROSS JOIN LATERAL (%4) K WHERE (SELECT COUNT(*) FROM PE) < %5"
                       " ORDER BY %6 LIMIT %7)")
            .arg(pessoas, t.chave, t.data, daPessoa, comuns, noOrdemDe.arg(QStringLiteral("K")), limite);
    // The rest's keys come in the first row alone: in every row of the page they would be
    // copied through its sort, turned into text, sent and read again each time.
    feito =
        QStringLiteral("WITH %1 SELECT N.pessoas, CASE WHEN row_number() OVER (ORDER BY %2) = 1 THEN"
                       " (SELECT CAST(array_agg(R.%3 ORDER BY %4) AS TEXT) FROM (SELECT L.%3, L.%5 FROM L ORDER BY %6"
                       " OFFSET %7) R) END AS restante, PG.* FROM (SELECT COUNT(*) AS pessoas FROM PE) N"
                       " LEFT JOIN LATERAL (%8) PG ON TRUE ORDER BY %2")
            .arg(lista, noOrdemDe.arg(QStringLiteral("PG")), t.chave, noOrdemDe.arg(QStringLiteral("R")), t.data,
                 noOrdemDe.arg(QStringLiteral("L")))
            .arg(QString::number(linhas),
                 colunasDaLista(QStringLiteral("(SELECT L.%1, L.%2 FROM L ORDER BY %3 LIMIT %4) PAG")
                                    .arg(t.chave, t.data, noOrdemDe.arg(QStringLiteral("L")), QString::number(linhas)),
                                noOrdemDe.arg(QStringLiteral("PAG")), venda, true));
    return feito;
}

// PostgreSQL's list of a name rarer than any walk stops for (FrequenciaDoNome), in one statement
// shaped as an expert writes it: the name's persons (pessoasPostgres) behind a fence the planner
// does not cross, then each one's newest rows of `t` by the index on (person, date) under the
// list's LIMIT (`coluna` naming the person, with t's alias; `filtro`, when not empty, a condition
// on t's alias those rows meet), the newest of those in the list's order; no row of the list is
// missing from its person's newest. A name of so few persons that its list is short (`inteira`)
// has every row read with the list's columns, the list in one step. Any other has its list's
// keys kept in the statement, its first page's rows read with the columns and, in the first of
// them, the keys of the rest: its list may run to the cap, whose columns would take as long as
// several pages before the grid shows the first. Keeping the keys costs that statement about a
// twentieth of its time when the list is a few rows. Its plan is kept for every text: planning
// it costs more than its run. A name that proves common has no row read.
ListaDoRaro listaDoRaro(Leitura& leitura, const Listadas& t, const QString& coluna, const QString& texto,
                        const QString& filtro, bool inteira)
{
    db::SqlParams params;
    const QString sql = sqlDaListaDoRaro(t, coluna, filtro, pessoasPostgres(leitura.conexao, texto, params), inteira);
    db::Query q = leitura.roda(sql, params, db::Connection::Plan::Generic);
    q.next();
    ListaDoRaro r;
    r.inteira = inteira;
    r.pessoas = static_cast<int>(q.integer(QStringLiteral("pessoas")));
    // "{12,40}", or Null when there is no rest.
    const QString restante = q.text(QStringLiteral("restante"));
    r.linhas = linhasDaLista(q, 2);
    for (const QVariantList& linha : r.linhas.rows)
        r.chaves << linha.value(0).toString();
    r.chaves << restante.mid(1, restante.size() - 2).split(u',', Qt::SkipEmptyParts);
    return r;
}

// The order OS has an agreement. On SQLite the unary plus keeps the agreements a test of each
// order the other condition finds by its index: without it SQLite walks the order of every
// agreement (tens of thousands) to find the few of a name, a CPF or a contract.
QString temAcordo(db::Engine engine)
{
    return (engine == db::Engine::Sqlite ? QStringLiteral("+") : QString()) +
           QStringLiteral("OS.idOS IN (SELECT A.idOS FROM funAcordoOS A)");
}

// A search by name of the person `coluna` names (with t's alias), as the plan says: the walk of
// `t` for a common name (on PostgreSQL also for a name whose first page the walk filled; on
// SQLite a text too short for the index that most names hold), the persons' keys read first, or
// the statement itself gathering the persons of the name (on PostgreSQL a common name among the
// orders with an agreement).
void porNomeDaPessoa(Partes& p, Leitura& leitura, Plano plano, const Listadas& t, const QString& coluna,
                     const QString& texto)
{
    if (plano.raro) {
        const ListaDoRaro rara = listaDoRaro(
            leitura, t, coluna, texto, plano.acordos ? temAcordo(leitura.conexao.engine()) : QString(), plano.inteira);
        if (rara.pessoas < kNomesComunsLocalizaOS) {
            // The list's keys and its first page are read; the whole list's statement (the one
            // step's, never run by the dialog) compares the persons itself.
            p.condicao = pessoaComNome(leitura.conexao, coluna, texto, p.params);
            p.nada = rara.pessoas == 0;
            p.reune = true;
            p.chavesLidas = rara.chaves;
            p.paginaLida = rara.linhas;
            p.listaLida = rara.inteira;
            return;
        }
        // Common after all: walked, or among the orders with an agreement compared by the
        // statement itself, as a name whose persons were counted.
        plano.pessoas = {.lidas = false, .quantas = rara.pessoas, .chaves = {}};
        plano.caminha = !plano.acordos;
    } else if (plano.caminhaPrimeiro) {
        const PaginaCaminhada pagina = paginaCaminhada(leitura, t, coluna, texto);
        if (!pagina.chaves.isEmpty()) {
            p = caminha(t.comAlias(), coluna, texto);
            p.chavesDaPagina = pagina.chaves;
            p.paginaLida = pagina.linhas;
            return;
        }
        plano.pessoas = pagina.pessoas ? *pagina.pessoas : pessoasDoNome(leitura, texto);
        plano.caminha = !plano.pessoas.lidas;
        if (pagina.pessoas && plano.pessoas.lidas) {
            pessoaDasChaves(p, leitura.conexao.engine(), t.comAlias(), coluna, plano.pessoas);
            p.chavesLidas = pagina.chavesDasPessoas;
            p.paginaLida = pagina.linhas;
            return;
        }
    }
    if (plano.caminha) {
        p = caminha(t.comAlias(), coluna, texto);
    } else if (plano.pessoas.lidas) {
        pessoaDasChaves(p, leitura.conexao.engine(), t.comAlias(), coluna, plano.pessoas);
    } else if (leitura.conexao.engine() == db::Engine::Sqlite) {
        p = caminhaSqlite(leitura.conexao, t, coluna, texto);
    } else {
        p.condicao = pessoaComNome(leitura.conexao, coluna, texto, p.params);
        p.planoDoTexto = true;
    }
}

// The person column names the holder of the typed CPF or CNPJ.
void porDocumento(Partes& p, const BuscaLocalizaOS& b, const QString& coluna)
{
    const bool cnpj = b.por == LocalizaOSPor::CNPJSolicitante;
    const QString d = documento(b.texto, cnpj);
    p.nada = d.isEmpty();
    p.condicao = QStringLiteral("%1 IN (SELECT PD.idPessoa FROM %2 PD WHERE PD.%3 = :documento)")
                     .arg(coluna, cnpj ? QStringLiteral("tbgPessoaJuridica") : QStringLiteral("tbgPessoaFisica"),
                          cnpj ? QStringLiteral("cdCNPJ") : QStringLiteral("cdCPF"));
    p.params.add(QStringLiteral(":documento"), d);
}

// The walk of the orders that have an agreement, for a text too short for the index (it holds
// in most names): each such order once, its person looked up by its key and its folded name
// compared. SQLite alone: PostgreSQL hashes every name's persons against the orders faster.
Partes caminhaAcordos(db::Connection& conexao, const QString& coluna, const QString& texto)
{
    Partes p;
    p.condicao = db::FoldedSearch::folded(kTabelaPessoa, kNome, QStringLiteral("PN")) +
                 QStringLiteral(" LIKE fnFold(:nome)") + conexao.dialect().likeEscape();
    p.params.add(QStringLiteral(":nome"), db::likeContains(texto));
    p.de = QStringLiteral("FROM (SELECT DISTINCT A.idOS FROM funAcordoOS A) AO CROSS JOIN funOS OS"
                          " ON OS.idOS = AO.idOS CROSS JOIN tbgPessoa PN ON PN.idPessoa = OS.%1")
               .arg(coluna);
    p.acordos = true;
    p.reune = true;
    return p;
}

void acrescentaCondicao(Partes& p, const QString& condicao)
{
    p.condicao = p.condicao.isEmpty() ? condicao : p.condicao + QStringLiteral(" AND ") + condicao;
}

void comAcordo(Partes& p, db::Engine engine)
{
    acrescentaCondicao(p, temAcordo(engine));
}

Partes partesDaOS(Leitura& leitura, const BuscaLocalizaOS& b, const Plano& plano)
{
    Partes p;
    p.de = QStringLiteral("FROM funOS OS");
    switch (b.por) {
    case LocalizaOSPor::CodigoContrato:
        p.condicao = QStringLiteral("OS.idContrato IN (SELECT CC.idContrato FROM cntContrato CC"
                                    " WHERE CC.cdContrato = :cdContrato)");
        p.params.add(QStringLiteral(":cdContrato"), b.texto.trimmed());
        break;
    case LocalizaOSPor::CodigoOSVenda: {
        const QString n = numero(b.texto);
        p.nada = n.isEmpty();
        p.condicao = QStringLiteral("OS.cdOS = :cdOS");
        p.params.add(QStringLiteral(":cdOS"), n.toLongLong());
        break;
    }
    case LocalizaOSPor::CPFSolicitante:
    case LocalizaOSPor::CNPJSolicitante:
        porDocumento(p, b, QStringLiteral("OS.idPessoaSolicitante"));
        break;
    case LocalizaOSPor::NomeSolicitante:
    case LocalizaOSPor::NomeFalecido: {
        const QString coluna = b.por == LocalizaOSPor::NomeSolicitante ? QStringLiteral("idPessoaSolicitante")
                                                                       : QStringLiteral("idPessoaFalecida");
        if (plano.caminha && b.comAcordo)
            return caminhaAcordos(leitura.conexao, coluna, b.texto);
        porNomeDaPessoa(p, leitura, plano, kOrdens, QStringLiteral("OS.") + coluna, b.texto);
        break;
    }
    }
    return p;
}

Partes partesOS(Leitura& leitura, const BuscaLocalizaOS& b, const Plano& plano)
{
    Partes p = partesDaOS(leitura, b, plano);
    if (b.comAcordo && !p.acordos)
        comAcordo(p, leitura.conexao.engine());
    return p;
}

Partes partesVenda(Leitura& leitura, const BuscaLocalizaOS& b, const Plano& plano)
{
    Partes p;
    p.de = QStringLiteral("FROM funVenda V");
    switch (b.por) {
    case LocalizaOSPor::CodigoContrato:
        // A sale is not found by a contract code.
        p.nada = true;
        break;
    case LocalizaOSPor::CodigoOSVenda: {
        // The sale's number as the sales store it.
        const QString n = numero(b.texto);
        p.nada = n.isEmpty();
        p.condicao = QStringLiteral("V.cdVenda = :cdVenda");
        p.params.add(QStringLiteral(":cdVenda"), n.toLongLong());
        break;
    }
    case LocalizaOSPor::CPFSolicitante:
    case LocalizaOSPor::CNPJSolicitante:
        porDocumento(p, b, QStringLiteral("V.idPessoa"));
        break;
    case LocalizaOSPor::NomeSolicitante:
    case LocalizaOSPor::NomeFalecido:
        // Both name items search the client.
        porNomeDaPessoa(p, leitura, plano, kVendas, QStringLiteral("V.idPessoa"), b.texto);
        break;
    }
    return p;
}

// The list's columns of the rows whose keys (and dates) `pagina` gives as PAG, in `ordem`.
// `porChave` (PostgreSQL, under the plan a search keeps for every text): each key's row probed by
// the table's primary key, behind a fence the planner does not turn into a join. The plan made
// without the text guesses hundreds of keys, and on a table of a hundred thousand rows it would
// join them to a scan of the whole table (16 ms for a page of three rows, against 0.3 ms
// probed); at a million rows it probes. Probed, the plan suits every size.
QString colunasDaLista(const QString& pagina, const QString& ordem, bool venda, bool porChave)
{
    // Joined, not formatted: a search makes its first page's statement each time.
    if (venda) {
        return QStringLiteral("SELECT V.idVenda, V.cdVenda, V.dtVenda, OS.cdOS, P.nmPessoa AS nmSolicitante,"
                              " PF.cdCPF, PJ.cdCNPJ"
                              " FROM ") %
               pagina %
               (porChave
                    ? QStringLiteral(" CROSS JOIN LATERAL (SELECT K.idVenda, K.cdVenda, K.dtVenda, K.idPessoa, K.idOS"
                                     " FROM funVenda K WHERE K.idVenda = PAG.idVenda OFFSET 0) V")
                    : QStringLiteral(" JOIN funVenda V ON V.idVenda = PAG.idVenda")) %
               QStringLiteral(" JOIN tbgPessoa P ON P.idPessoa = V.idPessoa"
                              " LEFT JOIN tbgPessoaFisica PF ON PF.idPessoa = V.idPessoa"
                              " LEFT JOIN tbgPessoaJuridica PJ ON PJ.idPessoa = V.idPessoa") %
               (porChave ? QStringLiteral(" LEFT JOIN LATERAL (SELECT K.cdOS FROM funOS K WHERE K.idOS = V.idOS"
                                          " OFFSET 0) OS ON TRUE")
                         : QStringLiteral(" LEFT JOIN funOS OS ON OS.idOS = V.idOS")) %
               QStringLiteral(" ORDER BY ") % ordem;
    }
    return QStringLiteral("SELECT OS.idOS, OS.cdOS, OS.dtOS, C.cdContrato, PS.nmPessoa AS nmSolicitante,"
                          " PF.nmPessoa AS nmFalecido, PSF.cdCPF, PSJ.cdCNPJ"
                          " FROM ") %
           pagina %
           (porChave ? QStringLiteral(" CROSS JOIN LATERAL (SELECT K.idOS, K.cdOS, K.dtOS, K.idContrato,"
                                      " K.idPessoaSolicitante, K.idPessoaFalecida FROM funOS K WHERE K.idOS ="
                                      " PAG.idOS OFFSET 0) OS")
                     : QStringLiteral(" JOIN funOS OS ON OS.idOS = PAG.idOS")) %
           QStringLiteral(" JOIN tbgPessoa PS ON PS.idPessoa = OS.idPessoaSolicitante"
                          " JOIN tbgPessoa PF ON PF.idPessoa = OS.idPessoaFalecida"
                          " LEFT JOIN tbgPessoaFisica PSF ON PSF.idPessoa = OS.idPessoaSolicitante"
                          " LEFT JOIN tbgPessoaJuridica PSJ ON PSJ.idPessoa = OS.idPessoaSolicitante"
                          " LEFT JOIN cntContrato C ON C.idContrato = OS.idContrato"
                          " ORDER BY ") %
           ordem;
}

// The statement of the parts, its page's keys read first under `linhas`; `porChave` as
// colunasDaLista's.
QString comando(const Partes& p, bool venda, int linhas, bool porChave)
{
    const Listadas& t = venda ? kVendas : kOrdens;
    return colunasDaLista(QStringLiteral("(") % chavesOrdenadas(p, t, linhas) % QStringLiteral(") PAG"),
                          t.ordemDaPagina, venda, porChave);
}

// The rows of `t` whose keys are bound as `parametro`: the text of an array, "[12,40]" (JSON)
// on SQLite, "{12,40}" on PostgreSQL (see arranjo); each row read by its key.
Partes dasChaves(db::Engine engine, const Listadas& t, const QString& parametro, const QString& chaves)
{
    Partes p;
    p.params.add(parametro, chaves);
    if (engine == db::Engine::Sqlite) {
        p.de = QStringLiteral("FROM json_each(%1) PK CROSS JOIN %2 ON %3.%4 = PK.value")
                   .arg(parametro, t.comAlias(), t.alias, t.chave);
        return p;
    }
    // Each key probed by the primary key, whatever number of keys the kept plan supposes.
    p.de = QStringLiteral("FROM ") + t.comAlias();
    p.condicao = QStringLiteral("%1.%2 = ANY (CAST(%3 AS INTEGER[]))").arg(t.alias, t.chave, parametro);
    return p;
}

// PostgreSQL's rows of `t` whose keys the integer array `chaves` gives in the list's order, in
// that order, at most `linhas`: each row read once by its key, and the joins keep the keys' order
// (nothing is sorted); sorting by the rows' dates would read each row twice, once for its date.
QString naOrdemDasChaves(const Listadas& t, const QString& chaves, int linhas)
{
    return colunasDaLista(QStringLiteral("unnest(%1) WITH ORDINALITY PAG (%2, n)").arg(chaves, t.chave),
                          QStringLiteral("PAG.n LIMIT %1").arg(linhas), t.tabela == kVendas.tabela, true);
}

// The text of an array of keys as dasChaves binds it.
QString arranjo(db::Engine engine, const QStringList& chaves)
{
    const QString lista = chaves.join(u',');
    return engine == db::Engine::Sqlite ? u'[' + lista + u']' : u'{' + lista + u'}';
}

// The keys of a gathered list (Partes::reune), read once in the list's order: the first page's
// and the rest's. Its rows are gathered and sorted before the first comes, so a page and a
// rest each of their own would gather them twice, and one step would read every row's columns
// before the grid shows any. A list whose every row was read with its keys (Partes::listaLida)
// has them all in its page.
struct ChavesDaLista {
    QStringList pagina;
    QStringList restante;
};

ChavesDaLista chavesDaLista(Leitura& leitura, const Partes& p, const Listadas& t)
{
    QStringList chaves;
    if (p.chavesLidas) {
        chaves = *p.chavesLidas;
    } else {
        db::Query q = leitura.roda(chavesOrdenadas(p, t, kLimiteLocalizaOS), p.params);
        while (q.next())
            chaves << QString::number(q.integer(t.chave));
    }
    if (p.listaLida)
        return {chaves, {}};
    const int linhas = frames::ListaEmEtapas::LinhasDaPagina(kLimiteLocalizaOS);
    return {chaves.mid(0, linhas), chaves.mid(linhas)};
}

// The rest of a walked name after the page's last row, when that row has a date: the newest rows
// of `t` walked on after it (`caminhada`), or the rows of the name's persons gathered and sorted
// (`reunida`), each with the condition "after the page's last row" already. The walk's cost
// grows with the rows it passes, the gathering's with the name's rows (or, on PostgreSQL among
// the orders with an agreement, with the table, which it scans): `longe`, a condition of no row
// worked out once before the first, tells from how far the page's walk went that the gathering
// costs less. The statement chooses by itself: each way under a LIMIT worked out once before the
// first row, the one not taken under LIMIT 0, which reads nothing.
QString restanteDeNomeComum(db::Engine engine, const Listadas& t, const Partes& caminhada, const Partes& reunida,
                            const QString& longe, db::SqlParams& params)
{
    junta(params, caminhada.params);
    junta(params, reunida.params);
    const int linhas = frames::ListaEmEtapas::LinhasDoRestante(kLimiteLocalizaOS);
    // Null (a date the engine cannot compare): walked, as the first page was. PostgreSQL tests a
    // condition of no row's columns once, before the rows (a gate above the plan of its part), and
    // each part keeps the page's LIMIT, after which the planner counts the rows its joins read; a
    // LIMIT it cannot work out would make it count a tenth of the walk's orders.
    QString chaves;
    if (engine == db::Engine::Sqlite) {
        const QString seLonge = QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END");
        chaves =
            QStringLiteral("SELECT * FROM (%1) RC UNION ALL SELECT * FROM (%2) RR")
                .arg(chavesOrdenadas(caminhada, t, seLonge.arg(longe, QStringLiteral("0"), QString::number(linhas))),
                     chavesOrdenadas(reunida, t, seLonge.arg(longe, QString::number(linhas), QStringLiteral("0"))));
    } else {
        Partes perto = caminhada;
        Partes distante = reunida;
        acrescentaCondicao(perto, QStringLiteral("(%1) IS NOT TRUE").arg(longe));
        acrescentaCondicao(distante, QStringLiteral("(%1) IS TRUE").arg(longe));
        chaves = QStringLiteral("SELECT * FROM (%1) RC UNION ALL SELECT * FROM (%2) RR")
                     .arg(chavesOrdenadas(perto, t, linhas), chavesOrdenadas(distante, t, linhas));
    }
    return colunasDaLista(QStringLiteral("(%1) PAG").arg(chaves), t.ordemDaPagina, t.tabela == kVendas.tabela);
}

// Among the orders with an agreement, how far the page's walk went is the span from the newest
// order's date to the last row's: the whole list would walk kLimiteLocalizaOS / a page's rows
// times that, and when that passes more than a quarter of the span of every order's date, the
// rest is gathered.
QString longeNasDatas(db::Engine engine)
{
    const Listadas& t = kOrdens;
    const QString maisNova = QStringLiteral("(SELECT MAX(X.%1) FROM %2 X)").arg(t.data, t.tabela);
    const QString maisVelha = QStringLiteral("(SELECT MIN(X.%1) FROM %2 X)").arg(t.data, t.tabela);
    const QString ultima =
        QStringLiteral("(SELECT UP.%1 FROM %2 UP WHERE UP.%3 = %4)").arg(t.data, t.tabela, t.chave, kUltimaDaPagina);
    const QString vezes =
        QString::number(4 * kLimiteLocalizaOS / frames::ListaEmEtapas::LinhasDaPagina(kLimiteLocalizaOS));
    return engine == db::Engine::Sqlite
               ? QStringLiteral("(julianday(%1) - julianday(%2)) * %4 > julianday(%1) - julianday(%3)")
                     .arg(maisNova, ultima, maisVelha, vezes)
               : QStringLiteral("EXTRACT(EPOCH FROM %1 - %2) * %4 > EXTRACT(EPOCH FROM %1 - %3)")
                     .arg(maisNova, ultima, maisVelha, vezes);
}

// SQLite, among every order or sale: the page's walk passed at least `caminhadaLonga` rows of `t`
// (the newest down to the page's last row, counted in the date's index up to that many).
QString longeNasLinhas(const Listadas& t, qint64 caminhadaLonga)
{
    return QStringLiteral("(SELECT COUNT(*) FROM (SELECT 1 FROM %1 X INDEXED BY %2 WHERE (X.%3, X.%4) >= (SELECT UP.%3,"
                          " UP.%4 FROM %1 UP WHERE UP.%4 = %5) LIMIT %6)) >= %6")
        .arg(t.tabela, t.indiceDaData, t.data, t.chave, kUltimaDaPagina, QString::number(caminhadaLonga));
}

bool porNome(const BuscaLocalizaOS& b)
{
    return b.por == LocalizaOSPor::NomeSolicitante || b.por == LocalizaOSPor::NomeFalecido;
}

QString colunaDoNome(LocalizaOSPor por)
{
    return por == LocalizaOSPor::NomeSolicitante ? QStringLiteral("idPessoaSolicitante")
                                                 : QStringLiteral("idPessoaFalecida");
}

} // namespace

// What a search's statements are made of, as MontaLocalizaOS found it.
struct ConsultaLocalizaOS::Comandos {
    db::Engine engine = db::Engine::Sqlite;
    bool venda = false;
    bool somenteComAcordo = false;
    // The list's parts: its statement, and its rest after the page's last row.
    Partes partes;
    // A gathered list (Partes::reune): its keys, read once in its order while the statement was
    // made. The statement gathers every row of the name's persons (read first, or among the
    // orders that have an agreement) and sorts them before it gives its first: a page and a rest
    // each of their own would gather them twice. The first page is the rows of its first keys,
    // and the rest the rows of the others, whatever the page's last row.
    std::optional<ChavesDaLista> chavesDaLista;
    // A common name among the orders with an agreement, or on SQLite a walked name of a
    // trigram or more among every order or sale: its rest after a row with a date walks on or
    // gathers, as far as the page's walk went (restanteDeNomeComum). The row's column of the
    // person, and on SQLite the name's condition for the gathering, as the index gave it while
    // the statement was made.
    bool nomeComum = false;
    QString colunaDoNome;
    QString texto;
    db::SqlCondition nomeReunido;
    // SQLite among every order or sale: how many rows the page's walk passed make the rest
    // gathered (caminhadaLongaSqlite); 0: as far as the dates tell (among the orders with an
    // agreement).
    qint64 caminhadaLonga = 0;

    reports::ComandoSql primeiraPagina() const;
    // The rest after the page's last row, whose key the caller binds as kUltimaDaPagina unless
    // the list was gathered.
    reports::ComandoSql restante(bool ultimaSemData) const;

private:
    const Listadas& listadas() const { return venda ? kVendas : kOrdens; }
    reports::ComandoSql restanteDoNomeComum() const;
};

reports::ComandoSql ConsultaLocalizaOS::Comandos::primeiraPagina() const
{
    const int linhas = frames::ListaEmEtapas::LinhasDaPagina(kLimiteLocalizaOS);
    // The rows the walk found, or the gathered list's first, by their keys.
    const QString chaves = chavesDaLista ? arranjo(engine, chavesDaLista->pagina) : partes.chavesDaPagina;
    if (chavesDaLista || !chaves.isEmpty()) {
        const Partes pagina = dasChaves(engine, listadas(), QStringLiteral(":pagina"), chaves);
        // A list read whole in one step has every row in its first page.
        const bool todas = chavesDaLista && chavesDaLista->pagina.size() > linhas;
        return {comando(pagina, venda, todas ? kLimiteLocalizaOS : linhas, engine == db::Engine::Postgres),
                pagina.params};
    }
    return {comando(partes, venda, linhas), partes.params};
}

reports::ComandoSql ConsultaLocalizaOS::Comandos::restante(bool ultimaSemData) const
{
    const Listadas& t = listadas();
    const int linhas = frames::ListaEmEtapas::LinhasDoRestante(kLimiteLocalizaOS);
    if (chavesDaLista) {
        // The rest's rows by their keys: the same plan for any keys (each probed by the primary key).
        const Partes restante =
            dasChaves(engine, t, QStringLiteral(":restante"), arranjo(engine, chavesDaLista->restante));
        return {engine == db::Engine::Postgres
                    ? naOrdemDasChaves(t, QStringLiteral("CAST(:restante AS INTEGER[])"), linhas)
                    : comando(restante, venda, linhas),
                restante.params, db::Connection::Plan::Generic};
    }
    if (nomeComum && !ultimaSemData)
        return restanteDoNomeComum();
    Partes depois = partes;
    if (somenteComAcordo && !partes.caminhaNovas) {
        // Among the orders that have an agreement the statement gathers (on PostgreSQL a
        // common name hashes its persons against the orders) and the page's last row bounds
        // few of them: the bound only turns the plan into a worse one (the orders read by
        // the date's index instead of in one scan). The rest reads the whole statement's
        // rows, as it plans them, and keeps those after the page's last.
        depois = Partes{};
        depois.de = QStringLiteral("FROM (%1) %2").arg(chavesOrdenadas(partes, t, kLimiteLocalizaOS), t.alias);
    }
    acrescentaCondicao(depois, aposUltima(engine, t.tabela, t.alias, t.data, t.chave, ultimaSemData));
    return {comando(depois, venda, linhas), partes.params};
}

reports::ComandoSql ConsultaLocalizaOS::Comandos::restanteDoNomeComum() const
{
    const Listadas& t = listadas();
    const QString apos = aposUltima(engine, t.tabela, t.alias, t.data, t.chave, false);
    Partes caminhada;
    Partes reunida;
    if (engine == db::Engine::Sqlite) {
        caminhada = partes;
        // The persons lead, each one's rows read by the index on (person, date).
        if (caminhadaLonga > 0) {
            // Among every order or sale the persons come from the name's trigram index alone:
            // the whole folded text (a trigram or more) as one phrase finds exactly the names that
            // hold it, as the count that made the name walked took them, and no person's row is
            // read to compare its name again (thousands of them for a walked name).
            const QString indice =
                db::FoldedSearch::sqliteIndexTable({kTabelaPessoa, QStringLiteral("idPessoa"), kNome});
            reunida.de = QStringLiteral("FROM (SELECT rowid AS idPessoa FROM %1 WHERE %1 MATCH :nomeReunido) PN"
                                        " CROSS JOIN %2 ON %3 = PN.idPessoa")
                             .arg(indice, t.comAlias(), colunaDoNome);
            QString frase = db::fold(texto);
            reunida.params.add(QStringLiteral(":nomeReunido"),
                               u'"' + frase.replace(u'"', QStringLiteral("\"\"")) + u'"');
        } else {
            reunida.de =
                QStringLiteral("FROM tbgPessoa PN CROSS JOIN %1 ON %2 = PN.idPessoa").arg(t.comAlias(), colunaDoNome);
            reunida.condicao = nomeReunido.sql;
            reunida.params = nomeReunido.params;
            comAcordo(reunida, engine);
        }
    } else {
        // Each order's agreement and person probed by their keys, behind fences the planner
        // does not turn into joins that read every agreement or person of the name first.
        caminhada.de = QStringLiteral("FROM funOS OS CROSS JOIN LATERAL (SELECT 1 FROM funAcordoOS A"
                                      " WHERE A.idOS = OS.idOS LIMIT 1) A CROSS JOIN LATERAL (SELECT %1 AS"
                                      " dobrado FROM tbgPessoa PN WHERE PN.idPessoa = %2 OFFSET 0) PN")
                           .arg(db::FoldedSearch::folded(kTabelaPessoa, kNome, QStringLiteral("PN")), colunaDoNome);
        caminhada.condicao =
            QStringLiteral("PN.dobrado LIKE :nomeCaminhado") + db::Dialect::forEngine(engine).likeEscape();
        caminhada.params.add(QStringLiteral(":nomeCaminhado"), db::likeContains(db::fold(texto)));
        reunida.de = QStringLiteral("FROM (%1) %2").arg(chavesOrdenadas(partes, t, kLimiteLocalizaOS), t.alias);
        reunida.params = partes.params;
    }
    acrescentaCondicao(caminhada, apos);
    acrescentaCondicao(reunida, apos);
    reports::ComandoSql c;
    c.sql =
        restanteDeNomeComum(engine, t, caminhada, reunida,
                            caminhadaLonga > 0 ? longeNasLinhas(t, caminhadaLonga) : longeNasDatas(engine), c.params);
    return c;
}

namespace {

// SQLite: the rows a table holds, counted once in a while for each session of the program (as
// PostgreSQL's sample of names is taken), and again after the session wrote rows of it: a count
// reads a whole index of the table (some milliseconds for a hundred thousand rows). Another
// workstation's rows are seen at the next count.
qint64 linhasSqlite(db::Connection& conexao, const QString& tabela)
{
    struct Contagem {
        qint64 linhas = 0;
        quint64 escritas = 0;
        QDeadlineTimer vale;
    };
    static QMutex guarda;
    static QHash<std::pair<quint64, QString>, Contagem> contagens;
    const quint64 escritas = conexao.writeStamp({tabela.toLower()});
    const QMutexLocker trava(&guarda);
    Contagem& c = contagens[{conexao.session(), tabela}];
    if (c.vale.hasExpired() || c.escritas != escritas) {
        c.linhas = conexao.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).toLongLong();
        c.escritas = escritas;
        c.vale = QDeadlineTimer(std::chrono::minutes(kAmostraValeMinutos));
    }
    return c.linhas;
}

// SQLite: how many of the newest rows of `t` a walked name's first page passed make its rest
// gathered. The page found a page's rows in W rows walked; the rest walks on about
// kLimiteLocalizaOS / a page's rows times as far, each row with its person looked up by its key,
// while the gathering reads the name's rows, about a page's rows times N / W of a table of N
// rows, each one's person found by the name's index and its rows by the index on (person, date),
// then sorted. The walk costs less while W * W stays under about twice N (measured with the
// persons and their rows spread as a deployment's are: the two ways cost alike near it): so a
// hundred thousand orders gather from 448 rows walked, a million walk on to 1,415.
qint64 caminhadaLongaSqlite(db::Connection& conexao, const Listadas& t)
{
    // At least one: 0 tells a search among the orders with an agreement.
    return std::max<qint64>(
        1, static_cast<qint64>(std::ceil(std::sqrt(2.0 * static_cast<double>(linhasSqlite(conexao, t.tabela))))));
}

ConsultaLocalizaOS monta(Leitura& leitura, const BuscaLocalizaOS& b, const Plano& plano)
{
    db::Connection& conexao = leitura.conexao;
    const db::Engine engine = conexao.engine();
    Partes p = b.venda ? partesVenda(leitura, b, plano) : partesOS(leitura, b, plano);
    ConsultaLocalizaOS r;
    if (p.nada) {
        r.rodados = std::move(leitura.rodados);
        return r;
    }
    const Listadas& t = b.venda ? kVendas : kOrdens;
    r.sql = comando(p, b.venda, kLimiteLocalizaOS);
    r.params = p.params;
    r.paginaLida = std::move(p.paginaLida);
    p.paginaLida.reset();
    auto comandos = std::make_shared<ConsultaLocalizaOS::Comandos>();
    comandos->engine = engine;
    comandos->venda = b.venda;
    comandos->somenteComAcordo = b.comAcordo;
    // On PostgreSQL the first page's rows are read here, with the one plan kept for any values
    // (its rows by their keys, each probed by the primary key; a code, a document or a contract by
    // its index; a walk by the date's), unless the statement that chose them read them: the grid
    // would plan its statement for its values at every search, which costs more than reading
    // those rows. A statement that compares the name's persons itself is left to the grid, planned
    // for the text, and so is a page without rows.
    bool lePagina = engine == db::Engine::Postgres && !r.paginaLida && !p.planoDoTexto;
    if (p.reune) {
        // A gathered list: its keys read here, then the page's rows and the rest's by those keys.
        comandos->chavesDaLista = chavesDaLista(leitura, p, t);
        r.emUmaEtapa = comandos->chavesDaLista->restante.isEmpty();
        lePagina = lePagina && !comandos->chavesDaLista->pagina.isEmpty();
    } else if (porNome(b) &&
               (b.comAcordo ? p.caminhaNovas || p.planoDoTexto : p.caminhaNovas && !curto(db::fold(b.texto)))) {
        // Among every order or sale SQLite walks a name of a trigram or more that many persons
        // hold; a text shorter walks on (its persons, most of them, are found by no index that
        // gathers them faster).
        comandos->nomeComum = true;
        comandos->colunaDoNome = b.venda ? QStringLiteral("V.idPessoa") : QStringLiteral("OS.") + colunaDoNome(b.por);
        comandos->texto = b.texto;
        if (!b.comAcordo)
            comandos->caminhadaLonga = caminhadaLongaSqlite(conexao, t);
        else if (engine == db::Engine::Sqlite)
            comandos->nomeReunido = db::FoldedSearch::contains(conexao, {.table = kTabelaPessoa,
                                                                         .column = kNome,
                                                                         .text = b.texto,
                                                                         .alias = QStringLiteral("PN"),
                                                                         .parameter = QStringLiteral(":nomeReunido"),
                                                                         .everyCandidate = true});
    }
    comandos->partes = std::move(p);
    r.comandos = comandos;
    if (lePagina) {
        const reports::ComandoSql pagina = comandos->primeiraPagina();
        db::Query q = leitura.roda(pagina.sql, pagina.params, db::Connection::Plan::Generic);
        if (q.next())
            r.paginaLida = linhasDaLista(q, 0);
    }
    r.rodados = std::move(leitura.rodados);
    return r;
}

} // namespace

reports::ComandoSql ConsultaLocalizaOS::PrimeiraPagina() const
{
    return comandos ? comandos->primeiraPagina() : reports::ComandoSql{};
}

reports::ComandoSql ConsultaLocalizaOS::Restante(const QSqlRecord& ultimaDaPagina) const
{
    if (!comandos)
        return {};
    if (comandos->chavesDaLista)
        return comandos->restante(false);
    const bool venda = comandos->venda;
    const bool semData = ultimaDaPagina.value(venda ? QStringLiteral("dtVenda") : QStringLiteral("dtOS")).isNull();
    reports::ComandoSql c = comandos->restante(semData);
    c.params.add(kUltimaDaPagina, ultimaDaPagina.value(venda ? QStringLiteral("idVenda") : QStringLiteral("idOS")));
    return c;
}

qint64 PessoasDeUmNomeCaminhadoSqlite(db::Connection& conexao)
{
    return std::clamp<qint64>(linhasSqlite(conexao, kTabelaPessoa) * frames::ListaEmEtapas::PrimeiraPagina /
                                  kCaminhadaLocalizaOS,
                              1, kNomesComunsLocalizaOS);
}

ConsultaLocalizaOS MontaLocalizaOS(db::Connection& conexao, const BuscaLocalizaOS& busca)
{
    Leitura leitura{conexao};
    Plano plano;
    if (porNome(busca)) {
        if (conexao.engine() == db::Engine::Sqlite) {
            // SQLite reads the persons of a name from the trigram index faster than it walks
            // the orders or the sales, unless many hold it: then the newest orders (or sales)
            // fill the page long before those persons are read, and they are walked (the
            // persons are not read), also when the index narrows the name to its few thousand
            // persons; among the orders that have an agreement too, each order walked tested
            // for one. Among those, a text too short for that index that most names hold and
            // whose characters are not indexed walks the orders with one. How many persons make
            // a name common depends on the table's size (among every order or sale; among those
            // with an agreement, the fixed count).
            if (!nomeComumSqlite(conexao, busca.texto,
                                 busca.comAcordo ? kNomesComunsLocalizaOS : PessoasDeUmNomeCaminhadoSqlite(conexao))) {
                const db::SqlCondition estreitado =
                    busca.comAcordo ? db::SqlCondition{} : nomeEstreitadoPeloIndice(conexao, busca.texto);
                plano.pessoas = pessoasDoNome(leitura, busca.texto, estreitado);
                plano.caminha = busca.comAcordo && !plano.pessoas.lidas;
            }
        } else if (busca.comAcordo) {
            // Among the orders that have an agreement the planner gathers a common name's
            // persons (it hashes them against the orders, which costs less than probing each), in
            // the statement that compares them itself: a name the sample of names tells common
            // has them not counted first. A rare one has its persons and their orders with an
            // agreement read at once, in one statement that keeps its plan, as a rare name's
            // are among every order; a name in between has its persons counted, and read when
            // fewer than common.
            switch (const FrequenciaDoNome frequencia = frequenciaPostgres(conexao, busca.texto)) {
            case FrequenciaDoNome::Poucas:
            case FrequenciaDoNome::Rara:
                plano.raro = true;
                plano.inteira = frequencia == FrequenciaDoNome::Poucas;
                plano.acordos = true;
                break;
            case FrequenciaDoNome::Media:
                plano.pessoas = pessoasDoNome(leitura, busca.texto);
                break;
            case FrequenciaDoNome::Comum:
                break;
            }
        } else {
            // A common name walks every order (or sale) newest first until the page is full; a
            // rare one has its persons and their rows read at once.
            const FrequenciaDoNome frequencia = frequenciaPostgres(conexao, busca.texto);
            plano.raro = raro(frequencia);
            plano.inteira = frequencia == FrequenciaDoNome::Poucas;
            plano.caminhaPrimeiro = !plano.raro;
        }
    }
    return monta(leitura, busca, plano);
}

} // namespace exq::service_orders
