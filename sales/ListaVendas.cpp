#include "sales/ListaVendas.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Fold.h"
#include "platform/db/FoldedSearch.h"

#include <QDateTime>
#include <QRegularExpression>

namespace exq::sales {

namespace {

// The grid's columns first, in its order: the grid shows them where they stand, no column moved
// when the list opens or is read again (each move lays the grid out anew).
const char* const kColunas =
    "SELECT V.cdVenda, V.dtVenda, O.cdOS, PV.nmPessoa AS Atendente, P.nmPessoa AS Cliente, V.flVendaUsoFuturo,"
    " V.idVenda, V.idOS, V.idFormaPagamento, V.vlTotalVenda, V.qtParcelas, V.idUsuarioVende, V.idFilialVende,"
    " V.dsObservacao, V.idPessoa, V.nnEnderecoReside, V.dsComplementoReside, V.idLogradouroReside,"
    " V.idRepresentante, V.idContrato, P.flPessoaFisica, FP.nmFormaPagamento, F.nmFilial,"
    " PR.nmPessoa AS Representante, F.idEmpresa, C.cdContrato";

// Every join is a left one: a sale whose client, attendant or branch row went missing is still
// listed, and the page's keys need no other table than the sales'.
const char* const kJuncoes = "LEFT JOIN tbgPessoa P ON P.idPessoa = V.idPessoa\n"
                             "LEFT JOIN tbgPessoa PV ON PV.idPessoa = V.idUsuarioVende\n"
                             "LEFT JOIN tbgFilial F ON F.idFilial = V.idFilialVende\n"
                             "LEFT JOIN funOS O ON O.idOS = V.idOS\n"
                             "LEFT JOIN tbgFormaPagamento FP ON FP.idFormaPagamento = V.idFormaPagamento\n"
                             "LEFT JOIN tbgPessoa PR ON PR.idPessoa = V.idRepresentante\n"
                             "LEFT JOIN cntContrato C ON C.idContrato = V.idContrato";

const char* const kNovasPrimeiro = "ORDER BY V.dtVenda DESC, V.idVenda DESC";

// "The sale's `coluna` names a row of `tabela` whose `campo` contains the text": the rows'
// keys first, by their folded index, so that each engine may read the sales of those keys by
// their (key, date) index or walk the sales newest first, whichever is cheaper.
// `dada`, when not empty, is that condition as the choice of the page's form read it already.
QString contem(db::SqlParams& params, db::Connection& conexao, const QString& coluna, const char* tabela,
               const char* chave, const char* campo, const QString& texto, QString* condicao = nullptr,
               const db::SqlCondition& dada = {})
{
    const db::SqlCondition c = !dada.sql.isEmpty()
                                   ? dada
                                   : db::FoldedSearch::contains(conexao, {.table = QString::fromLatin1(tabela),
                                                                          .column = QString::fromLatin1(campo),
                                                                          .text = texto,
                                                                          .alias = QStringLiteral("X"),
                                                                          .everyCandidate = true});
    for (const auto& [nome, valor] : c.params.items())
        params.add(nome, valor);
    if (condicao)
        *condicao = c.sql;
    return QStringLiteral("%1 IN (SELECT X.%2 FROM %3 X WHERE %4)")
        .arg(coluna, QLatin1String(chave), QLatin1String(tabela), c.sql);
}

// The page's keys of a common name: the sales newest first, each one's person looked up by its
// key and the folded name compared, until the page is full. On PostgreSQL, OFFSET 0 keeps the
// lookup inside the walk: the planner can neither flatten it into a join that reads every
// person of the name first nor hand the walk to parallel workers, whose start and merge cost
// far more than the few thousand sales the page needs. SQLite is held to the date index and
// looks each person up by a correlated EXISTS: as a join it would first build a Bloom filter
// over every person, which costs more than the walk. The count's "contains" condition binds
// likeContains(text) as :busca on both engines, which this one reads too.
QString caminhaVendas(const db::Connection& conexao, const QString& coluna, int limite)
{
    const QString dobrado =
        db::FoldedSearch::folded(QStringLiteral("tbgPessoa"), QStringLiteral("nmPessoa"), QStringLiteral("X"));
    const QString fim = QStringLiteral(" %1 LIMIT %2) K").arg(QLatin1String(kNovasPrimeiro)).arg(qMax(1, limite));
    if (conexao.engine() == db::Engine::Postgres)
        return QStringLiteral("FROM (SELECT V.idVenda FROM funVenda V CROSS JOIN LATERAL (SELECT %1 AS dobrado"
                              " FROM tbgPessoa X WHERE X.idPessoa = V.%2 OFFSET 0) X WHERE X.dobrado LIKE"
                              " fnFold(:busca)%3")
                   .arg(dobrado, coluna, conexao.dialect().likeEscape()) +
               fim;
    return QStringLiteral("FROM (SELECT V.idVenda FROM funVenda V INDEXED BY ixFunVenda_data WHERE EXISTS (SELECT 1"
                          " FROM tbgPessoa X WHERE X.idPessoa = V.%1 AND %2 LIKE fnFold(:busca)%3)")
               .arg(coluna, dobrado, conexao.dialect().likeEscape()) +
           fim;
}

// The page's keys, each person whose name meets `condicao` (on tbgPessoa X) giving at most a
// page of its newest sales by the (person, date) index: no sale of the page is missing from its
// person's newest, so the newest of them all are the page. A person gives its sales once (the
// key is unique).
QString porPessoa(const QString& coluna, const QString& condicao, int limite)
{
    const QString ordem = QStringLiteral("ORDER BY S.dtVenda DESC, S.idVenda DESC LIMIT %1").arg(qMax(1, limite));
    return QStringLiteral("FROM (SELECT S.idVenda FROM tbgPessoa X CROSS JOIN LATERAL (SELECT S.idVenda, S.dtVenda"
                          " FROM funVenda S WHERE S.%1 = X.idPessoa %2) S WHERE %3 %2) K")
        .arg(coluna, ordem, condicao);
}

bool ehBuscaPorNome(const CriteriosListaVendas& c)
{
    return c.idVenda <= 0 && c.buscando &&
           (c.localizaPor == LocalizaVendaPor::NomeComprador || c.localizaPor == LocalizaVendaPor::Atendente);
}

// SQLite: the name's condition on tbgPessoa X when the index narrows the text to its few
// candidates, else empty. The index gives the candidates only when fewer than thousands of
// names may hold the text (FoldedSearch: thousands of rows read in the list's own order find a
// page sooner), far below NomesComunsVendas: such a name is not common, and nothing is counted
// for it but what the condition itself counts (and keeps, as MatchCounts keeps it).
db::SqlCondition nomeEstreitadoPeloIndice(db::Connection& conexao, const QString& texto)
{
    return db::FoldedSearch::sqliteNarrowed(conexao, {.table = QStringLiteral("tbgPessoa"),
                                                      .column = QStringLiteral("nmPessoa"),
                                                      .text = texto,
                                                      .alias = QStringLiteral("X")})
        .value_or(db::SqlCondition{});
}

// Whether the name of a search by a person's name is common (see NomeComumDasVendas). On
// PostgreSQL, for a name that is not, `pessoas` (when given) receives the keys of the persons
// the count found, as an array's text. On SQLite, for a name the index narrows, `noIndice`
// (when given) receives the name's condition as the index gave it.
bool contaNome(db::Connection& conexao, const CriteriosListaVendas& c, QString* pessoas,
               db::SqlCondition* noIndice = nullptr)
{
    const QString texto = c.texto.trimmed();
    // Every name holds the empty text. A text shorter than a trigram is counted as a longer one
    // is when the names' characters are indexed: a rare one ("qz") would otherwise walk every
    // sale without filling the page.
    if (texto.isEmpty() ||
        (texto.toUcs4().size() < db::FoldedSearch::kIndexedLength &&
         !db::FoldedSearch::charactersIndexed(QStringLiteral("tbgPessoa"), QStringLiteral("nmPessoa"))))
        return true;
    const int comuns = NomesComunsVendas(conexao);
    if (conexao.engine() == db::Engine::Sqlite) {
        db::SqlCondition estreita = nomeEstreitadoPeloIndice(conexao, texto);
        if (!estreita.sql.isEmpty()) {
            if (noIndice)
                *noIndice = std::move(estreita);
            return false;
        }
        return db::FoldedSearch::sqliteRowsHolding(
                   conexao, {QStringLiteral("tbgPessoa"), QStringLiteral("idPessoa"), QStringLiteral("nmPessoa")},
                   texto, comuns) >= comuns;
    }
    const db::SqlCondition nome = db::FoldedSearch::contains(
        conexao, {.table = QStringLiteral("tbgPessoa"), .column = QStringLiteral("nmPessoa"), .text = texto});
    db::Query q(conexao,
                QStringLiteral("SELECT COUNT(*), CASE WHEN COUNT(*) < %2 THEN CAST(array_agg(N.idPessoa) AS TEXT) END"
                               " FROM (SELECT idPessoa FROM tbgPessoa WHERE %1 LIMIT %2) N")
                    .arg(nome.sql, QString::number(comuns)),
                nome.params);
    if (!q.next() || q.value(0).toLongLong() >= comuns)
        return true;
    if (pessoas)
        *pessoas = q.value(1).isNull() ? QStringLiteral("{}") : q.value(1).toString();
    return false;
}

} // namespace

int NomesComunsVendas(const db::Connection& conexao)
{
    return conexao.engine() == db::Engine::Postgres ? 20000 : 40000;
}

PaginaDoNome FormaDaPaginaDoNome(db::Connection& conexao, const CriteriosListaVendas& c)
{
    CriteriosListaVendas escolhidos = c;
    escolhidos.pessoasDoNome.clear();
    EscolhePaginaDoNome(conexao, escolhidos);
    return escolhidos.paginaDoNome;
}

void EscolhePaginaDoNome(db::Connection& conexao, CriteriosListaVendas& c)
{
    c.pessoasDoNome.clear();
    c.nomeNoIndice = {};
    c.paginaDoNome = PaginaDoNome::PelasChaves;
    if (!ehBuscaPorNome(c))
        return;
    if (contaNome(conexao, c, &c.pessoasDoNome, &c.nomeNoIndice))
        c.paginaDoNome = PaginaDoNome::Caminhando;
    else if (conexao.engine() == db::Engine::Postgres)
        c.paginaDoNome = PaginaDoNome::PorPessoa;
}

bool NomeComumDasVendas(db::Connection& conexao, const CriteriosListaVendas& c)
{
    return ehBuscaPorNome(c) && contaNome(conexao, c, nullptr);
}

QDate DataDigitada(const QString& texto)
{
    static const QRegularExpression formato(QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{4})$"));
    const auto m = formato.match(texto.trimmed());
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

QString NumeroDigitado(const QString& texto)
{
    static const QRegularExpression formato(QStringLiteral("^\\d{1,18}$"));
    const QString t = texto.trimmed();
    return formato.match(t).hasMatch() ? t : QString();
}

ListaVendasMontada MontaListaVendas(db::Connection& conexao, const CriteriosListaVendas& c)
{
    ListaVendasMontada r;
    QString filtro; // conditions on the sale V
    QString nome;   // a search by a person's name: the condition on that person, tbgPessoa X
    if (c.idVenda > 0) {
        filtro = QStringLiteral("V.idVenda = :idVenda");
        r.params.add(QStringLiteral(":idVenda"), c.idVenda);
    } else if (c.buscando) {
        switch (c.localizaPor) {
        case LocalizaVendaPor::CodigoVenda:
        case LocalizaVendaPor::NumeroOS: {
            const QString n = NumeroDigitado(c.texto);
            if (n.isEmpty()) {
                r.recusa = QString::fromUtf8(kInformeNumero);
                return r;
            }
            filtro = c.localizaPor == LocalizaVendaPor::CodigoVenda
                         ? QStringLiteral("V.cdVenda = :codigo")
                         : QStringLiteral("V.idOS IN (SELECT OS.idOS FROM funOS OS WHERE OS.cdOS = :codigo)");
            r.params.add(QStringLiteral(":codigo"), n.toLongLong());
            break;
        }
        case LocalizaVendaPor::DataVenda: {
            const QDate dia = DataDigitada(c.texto);
            if (!dia.isValid()) {
                r.recusa = QString::fromUtf8(kInformeData);
                return r;
            }
            // The day from its start, inclusive, to the next day's, exclusive.
            filtro = QStringLiteral("V.dtVenda >= :de AND V.dtVenda < :ate");
            r.params.add(QStringLiteral(":de"), QDateTime(dia, QTime(0, 0)));
            r.params.add(QStringLiteral(":ate"), QDateTime(dia.addDays(1), QTime(0, 0)));
            break;
        }
        case LocalizaVendaPor::NomeComprador:
            filtro = contem(r.params, conexao, QStringLiteral("V.idPessoa"), "tbgPessoa", "idPessoa", "nmPessoa",
                            c.texto.trimmed(), &nome, c.nomeNoIndice);
            break;
        case LocalizaVendaPor::Filial:
            filtro = contem(r.params, conexao, QStringLiteral("V.idFilialVende"), "tbgFilial", "idFilial", "nmFilial",
                            c.texto.trimmed());
            break;
        case LocalizaVendaPor::CpfCliente: {
            QString cpf;
            for (const QChar ch : c.texto)
                if (ch.isDigit())
                    cpf += ch;
            if (cpf.isEmpty()) {
                r.recusa = QString::fromUtf8(kInformeNumero);
                return r;
            }
            filtro = QStringLiteral("V.idPessoa IN (SELECT PF.idPessoa FROM tbgPessoaFisica PF WHERE PF.cdCPF = :cpf)");
            r.params.add(QStringLiteral(":cpf"), cpf);
            break;
        }
        case LocalizaVendaPor::NomeFalecido:
            filtro = QStringLiteral("V.idOS IN (SELECT OS.idOS FROM funOS OS WHERE ") +
                     contem(r.params, conexao, QStringLiteral("OS.idPessoaFalecida"), "tbgPessoa", "idPessoa",
                            "nmPessoa", c.texto.trimmed()) +
                     QLatin1Char(')');
            break;
        case LocalizaVendaPor::Atendente:
            filtro = contem(r.params, conexao, QStringLiteral("V.idUsuarioVende"), "tbgPessoa", "idPessoa", "nmPessoa",
                            c.texto.trimmed(), &nome, c.nomeNoIndice);
            break;
        }
    }
    const QString vendas =
        QStringLiteral("FROM funVenda V") + (filtro.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filtro);
    // The cap is a number of the program, never typed text.
    QString pagina = QStringLiteral("FROM (SELECT V.idVenda %1 %2 LIMIT %3) K")
                         .arg(vendas, QLatin1String(kNovasPrimeiro))
                         .arg(qMax(1, c.limite));
    // SQLite has no lateral join: each person's newest sales are read as the keys first.
    const bool pg = conexao.engine() == db::Engine::Postgres;
    if (ehBuscaPorNome(c) &&
        (c.paginaDoNome == PaginaDoNome::Caminhando || (pg && c.paginaDoNome == PaginaDoNome::PorPessoa))) {
        const QString coluna = c.localizaPor == LocalizaVendaPor::NomeComprador ? QStringLiteral("idPessoa")
                                                                                : QStringLiteral("idUsuarioVende");
        // The persons the name's count found, when it gave them, by their keys.
        if (c.paginaDoNome == PaginaDoNome::PorPessoa && !c.pessoasDoNome.isEmpty()) {
            nome = QStringLiteral("X.idPessoa = ANY (CAST(:pessoasDoNome AS BIGINT[]))");
            r.params.add(QStringLiteral(":pessoasDoNome"), c.pessoasDoNome);
        }
        pagina = c.paginaDoNome == PaginaDoNome::Caminhando ? caminhaVendas(conexao, coluna, c.limite)
                                                            : porPessoa(coluna, nome, c.limite);
    }
    r.linhas << QString::fromLatin1(kColunas) << pagina << QStringLiteral("JOIN funVenda V ON V.idVenda = K.idVenda")
             << QString::fromLatin1(kJuncoes) << QString::fromLatin1(kNovasPrimeiro);
    r.contagem = QStringLiteral("SELECT COUNT(*) ") + vendas;
    return r;
}

ListaVendasMontada MontaLocalizaVenda(db::Connection& conexao, int item, const QString& texto)
{
    ListaVendasMontada r;
    r.linhas << QStringLiteral("SELECT V.idVenda, V.cdVenda, V.dtVenda, O.cdOS, P.nmPessoa")
             << QStringLiteral("FROM funVenda V") << QStringLiteral("LEFT JOIN funOS O ON O.idOS = V.idOS")
             << QStringLiteral("LEFT JOIN tbgPessoa P ON P.idPessoa = V.idPessoa") << QStringLiteral("WHERE 1 = 1");
    if (item == 0 || item == 1) {
        const QString n = NumeroDigitado(texto);
        if (n.isEmpty()) {
            r.recusa = QString::fromUtf8(kInformeNumero);
            return r;
        }
        r.linhas << (item == 0 ? QStringLiteral("AND V.cdVenda = :codigo") : QStringLiteral("AND O.cdOS = :codigo"));
        r.params.add(QStringLiteral(":codigo"), n.toLongLong());
    } else if (item == 2) {
        r.linhas << QStringLiteral("AND ") + contem(r.params, conexao, QStringLiteral("V.idPessoa"), "tbgPessoa",
                                                    "idPessoa", "nmPessoa", texto.trimmed());
    }
    r.linhas << QStringLiteral("ORDER BY V.dtVenda DESC, V.idVenda DESC");
    return r;
}

} // namespace exq::sales
