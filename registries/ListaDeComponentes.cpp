#include "registries/ListaDeComponentes.h"

#include "contracts/Public.h"
#include "platform/db/Connection.h"
#include "platform/db/FoldedSearch.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace exq::registries {

namespace {

using exq::db::SqlCondition;

// The list's columns, read from the kinds' merged pages under the names vwComponente gives them.
const QString kColunasLista = QStringLiteral(
    "C.idComponente, C.idItem, C.idServico, C.idItemSegundo, C.idServicoSegundo, C.flNaoComissionar, C.flPlano, "
    "C.ComponenteDesativado, C.flPossuiSegundoComponente, C.flNotificaNAFE, C.flItemOS, C.flPacote, "
    "C.flDescontoValor, C.flValorLivre, C.idItemServico, C.idItemServicoSegundo, C.nmComponente, C.vlComponente, "
    "C.flDescontoLiberado, C.flSalaVelorio, C.qtdDiasRestanteAviso, C.flComponenteUnico, C.flCustoComissao, "
    "C.flLimitaTranslado, C.nnQtdDe, C.nnQtdAte");

// One kind of component: the components (C) whose name and price come from the same table,
// with vwComponente's columns computed as the view computes them for that kind.
class Tipo {
public:
    Tipo(QString apelido, QString origem, QString nome, QString valor, QString ordem)
        : apelido_(std::move(apelido)), origem_(std::move(origem)), nome_(std::move(nome)), valor_(std::move(valor)),
          ordem_(std::move(ordem))
    {
    }

    void restringe(const QString& condicao) { condicoes_ << condicao; }
    void restringe(const SqlCondition& condicao, exq::db::SqlParams& params)
    {
        condicoes_ << condicao.sql;
        for (const auto& [nome, valor] : condicao.params.items())
            params.add(nome, valor);
    }
    // A value's name for this kind alone: each kind's conditions bind their own.
    QString parametro(const QString& nome) const { return nome + u'_' + apelido_.toLower(); }

    // The kind's first `linhas` rows in the list's order.
    QString pagina(int linhas) const
    {
        return QStringLiteral(
                   "SELECT * FROM (SELECT C.idComponente, C.idItem, C.idServico, C.idItemSegundo, C.idServicoSegundo, "
                   "C.flNaoComissionar, C.flPlano, C.flDesativado AS ComponenteDesativado, "
                   "C.flPossuiSegundoComponente, C.flNotificaNAFE, C.flItemOS, C.flPacote, C.flDescontoValor, "
                   "C.flValorLivre, COALESCE(C.idItem, C.idServico) AS idItemServico, "
                   "COALESCE(C.idItemSegundo, C.idServicoSegundo) AS idItemServicoSegundo, %1 AS nmComponente, "
                   "%2 AS vlComponente, C.flDescontoLiberado, C.flSalaVelorio, C.qtdDiasRestanteAviso, "
                   "C.flComponenteUnico, C.flCustoComissao, C.flLimitaTranslado, C.nnQtdDe, C.nnQtdAte "
                   "FROM %3%4 ORDER BY %5 LIMIT %6) %7")
            .arg(nome_, valor_, origem_, onde(), ordem_)
            .arg(linhas)
            .arg(apelido_);
    }
    QString contagem() const { return QStringLiteral("(SELECT COUNT(*) FROM %1%2)").arg(origem_, onde()); }

    // The kind's rows after `linha` in the list's order (name, price, key): the range on the
    // name is where the walk of the name's index starts. A price missing sorts first on SQLite
    // and last on PostgreSQL, as ORDER BY puts it. Each value is bound under a name of its own
    // for each place it is compared at.
    void continuaApos(const LinhaDaListaComponentes& linha, bool semValorPrimeiro, exq::db::SqlParams& params)
    {
        const auto valorEm = [&](const QString& nome, const QVariant& valor) {
            const QString p = parametro(QStringLiteral(":apos_") + nome);
            params.add(p, valor);
            return p;
        };
        const QString chaveDepois =
            QStringLiteral("C.idComponente > ") + valorEm(QStringLiteral("chave"), linha.idComponente);
        QString valorDepois;
        if (linha.valor.isNull())
            valorDepois = semValorPrimeiro ? QStringLiteral("(%1 IS NOT NULL OR %2)").arg(valor_, chaveDepois)
                                           : QStringLiteral("(%1 IS NULL AND %2)").arg(valor_, chaveDepois);
        else
            valorDepois = QStringLiteral("(%1 > %2 OR (%1 = %3 AND %4)%5)")
                              .arg(valor_, valorEm(QStringLiteral("valor"), linha.valor),
                                   valorEm(QStringLiteral("valor_igual"), linha.valor), chaveDepois,
                                   semValorPrimeiro ? QString() : QStringLiteral(" OR %1 IS NULL").arg(valor_));
        // "Not at or before the row among its name's", not "after the name or after the row
        // among its name's": PostgreSQL would count the range on the name twice, expect a
        // hundredth of the rows after it, and read the text's matches all through the trigram
        // index and sort them instead of walking on from the row.
        restringe(QStringLiteral("%1 >= %2 AND NOT (%1 = %3 AND NOT %4)")
                      .arg(nome_, valorEm(QStringLiteral("nome_de"), linha.nome),
                           valorEm(QStringLiteral("nome_igual"), linha.nome), valorDepois));
    }

private:
    QString onde() const
    {
        return condicoes_.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condicoes_.join(QStringLiteral(" AND "));
    }

    QString apelido_;
    QString origem_;
    QString nome_;
    QString valor_;
    QString ordem_; // the kind's own columns, so that an index on its name serves the order
    QStringList condicoes_;
};

// A component names an existing stock item (its name and price then come from it), or else an
// existing plan service, or neither (no name, no price).
Tipo itens()
{
    return {QStringLiteral("Itens"), QStringLiteral("funComponente C JOIN estItem I ON I.idItem = C.idItem"),
            QStringLiteral("I.nmItem"), QStringLiteral("I.vlVenda"),
            QStringLiteral("I.nmItem, I.vlVenda, C.idComponente")};
}

// The stock items through the words of their names (FoldedSearch::walkWords): the words of one
// of the text's keys read first in the name's order, whose copy of the name orders the kind and
// bounds the range of its rest. SQLite is told the tables' order.
Tipo itensPorPalavras(const QString& palavras)
{
    Tipo tipo(
        QStringLiteral("Itens"), QStringLiteral("%1 W CROSS JOIN estItem I CROSS JOIN funComponente C").arg(palavras),
        QStringLiteral("W.nome"), QStringLiteral("I.vlVenda"), QStringLiteral("W.nome, I.vlVenda, C.idComponente"));
    tipo.restringe(QStringLiteral("C.idItem = I.idItem"));
    return tipo;
}

Tipo servicos()
{
    // SQLite takes "C.idItem IS NULL" for a rare key of the components' index on idItem (half
    // of them are Null): CROSS JOIN keeps the plan services the outer table, so that their
    // name's index gives the order (PostgreSQL plans it as any join).
    Tipo tipo(QStringLiteral("Servicos"), QStringLiteral("cntServico S CROSS JOIN funComponente C"),
              QStringLiteral("S.dsServico"), QStringLiteral("S.vlServico"),
              QStringLiteral("S.dsServico, S.vlServico, C.idComponente"));
    tipo.restringe(QStringLiteral("C.idServico = S.idServico AND C.idItem IS NULL"));
    return tipo;
}

Tipo semNome(exq::db::Connection& conexao)
{
    // Their name and price are Null alike: the key orders them. The conditions are those of
    // the partial index that finds them, which SQLite is told to use: it would take the index on
    // idServico, as it takes IS NULL for a rare key.
    Tipo tipo(QStringLiteral("SemNome"),
              conexao.engine() == exq::db::Engine::Sqlite
                  ? QStringLiteral("funComponente C INDEXED BY ixFunComponente_semNome")
                  : QStringLiteral("funComponente C"),
              QStringLiteral("CAST(NULL AS VARCHAR(100))"), QStringLiteral("CAST(NULL AS BIGINT)"),
              QStringLiteral("C.idComponente"));
    tipo.restringe(QStringLiteral("C.idItem IS NULL AND C.idServico IS NULL"));
    return tipo;
}

// The kinds a search by `nome` may find, each with its condition: a kind's own name is compared
// on its table (read in the list's order, the scan stops at the page; a common text of several
// words through the items' words, FoldedSearch::walkWords); a stock item's plan service, which the
// view also names, by the services' keys. `apos`: the list goes on after a row.
std::vector<Tipo> tiposDaBusca(exq::db::Connection& conexao, NomeDoComponente nome, const QString& texto, bool apos,
                               exq::db::SqlParams& params)
{
    const QString busca = QStringLiteral(":busca");
    std::vector<Tipo> tipos;
    Tipo item = itens();
    if (nome == NomeDoComponente::Servico) {
        item.restringe(NomeDoComponenteContem(conexao, nome, texto, QStringLiteral("C"), item.parametro(busca)),
                       params);
    } else {
        const exq::db::FoldedContains buscaItem{.table = QStringLiteral("estItem"),
                                                .column = QStringLiteral("nmItem"),
                                                .text = texto,
                                                .alias = QStringLiteral("I"),
                                                .parameter = item.parametro(busca)};
        // PostgreSQL's planner takes a key and a range of names as unrelated: it would expect a
        // hundredth of the key's rows after a row, and read every match first for the rest; from
        // the page's last row on, the walk of the names' index serves the rest, as it did.
        const bool pelasPalavras = !apos || conexao.engine() == exq::db::Engine::Sqlite;
        const auto palavras =
            pelasPalavras ? exq::db::FoldedSearch::walkWords(conexao, buscaItem, QStringLiteral("W")) : std::nullopt;
        if (palavras) {
            item = itensPorPalavras(palavras->table);
            item.restringe(palavras->condition, params);
        } else {
            item.restringe(exq::db::FoldedSearch::contains(conexao, buscaItem), params);
        }
    }
    tipos.push_back(std::move(item));
    if (nome != NomeDoComponente::Item) {
        Tipo servico = servicos();
        servico.restringe(
            exq::contracts::NomeDoServicoContem(conexao, texto, QStringLiteral("S"), servico.parametro(busca), false),
            params);
        tipos.push_back(std::move(servico));
    }
    return tipos;
}

} // namespace

ListaComponentes MontaListaComponentes(exq::db::Connection& conexao, const CriteriosListaComponentes& criterios)
{
    ListaComponentes lista;
    // A component without a name is found by no search.
    std::vector<Tipo> tipos = criterios.nome ? tiposDaBusca(conexao, *criterios.nome, criterios.texto,
                                                            criterios.apos.has_value(), lista.params)
                                             : std::vector<Tipo>{itens(), servicos(), semNome(conexao)};
    QStringList paginas;
    QStringList contagens;
    for (Tipo& tipo : tipos) {
        if (criterios.somenteAtivos)
            tipo.restringe(QStringLiteral("C.flDesativado = 0"));
        if (criterios.apos)
            tipo.continuaApos(*criterios.apos, conexao.engine() == exq::db::Engine::Sqlite, lista.params);
        if (criterios.idComponente) {
            const QString chave = tipo.parametro(QStringLiteral(":chave"));
            tipo.restringe(QStringLiteral("C.idComponente = ") + chave);
            lista.params.add(chave, *criterios.idComponente);
        }
        // The page's size is a number of the program, never typed text.
        paginas << tipo.pagina(criterios.linhas);
        contagens << tipo.contagem();
    }
    lista.sql = QStringLiteral("SELECT %1 FROM (%2) C ORDER BY C.nmComponente, C.vlComponente, C.idComponente LIMIT %3")
                    .arg(kColunasLista, paginas.join(QStringLiteral(" UNION ALL ")))
                    .arg(criterios.linhas);
    lista.contagem = QStringLiteral("SELECT ") + contagens.join(QStringLiteral(" + "));
    return lista;
}

} // namespace exq::registries
