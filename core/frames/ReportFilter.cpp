/*
 * Builds the SQL text of report statements together with the values bound to it. A ReportFilter
 * gathers condition lines and values as its methods are called, and comando closes a statement
 * with them; envolve and uniaoTotal then combine finished statements into a derived table or a
 * union. Text and values travel together in a ComandoSql, so a placeholder renamed in one must be
 * renamed in the other. Conditions add up in call order, while comando leaves the filter
 * unchanged, ready to close the next statement.
 */
#include "core/frames/ReportFilter.h"

#include "platform/db/Connection.h"

#include <QRegularExpression>

namespace exq::reports {

ComandoSql ComandoSql::expandido() const
{
    ComandoSql aberto{exq::db::expandListParameters(sql, params), {}, plano};
    for (const auto& [nome, valor] : params.items()) {
        if (valor.typeId() != qMetaTypeId<exq::db::SqlList>()) {
            aberto.params.add(nome, valor);
            continue;
        }
        // A list bound as ":f1" with the keys 7 and 9 becomes ":f1_0" = 7 and ":f1_1" = 9. These
        // names have to match the ones expandListParameters writes into the text; an empty list
        // adds no value.
        const exq::db::SqlList lista = valor.value<exq::db::SqlList>();
        for (qsizetype i = 0; i < lista.values.size(); ++i)
            aberto.params.add(QStringLiteral("%1_%2").arg(nome).arg(i), lista.values[i]);
    }
    return aberto;
}

namespace {

// A name of the form ":w<n>" that no value of the statement has.
QString nomeLivre(const exq::db::SqlParams& params, int& proximo)
{
    // The counter is raised before each try and belongs to the caller, so a search goes on from
    // the last name given: with ":w1" already bound, a counter at 0 yields ":w2".
    for (;;) {
        const QString nome = QStringLiteral(":w%1").arg(++proximo);
        bool tomado = false;
        for (const auto& [existente, valor] : params.items())
            tomado = tomado || existente.compare(nome, Qt::CaseInsensitive) == 0;
        if (!tomado)
            return nome;
    }
}

// Names that differ only in case count as the same one, as in nomeLivre.
bool temNome(const exq::db::SqlParams& params, const QString& nome)
{
    for (const auto& [existente, valor] : params.items())
        if (existente.compare(nome, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Each "?" of the text takes the next value, bound under a free name.
QString ligaValores(const QString& texto, const QVariantList& valores, qsizetype& usado, exq::db::SqlParams& params,
                    int& proximo)
{
    // The text is walked once and the names go to a separate string, so an inserted name is not
    // scanned again. Every "?" counts as a placeholder, even one inside a quoted literal.
    QString saida;
    for (const QChar c : texto) {
        if (c != u'?') {
            saida += c;
            continue;
        }
        if (usado >= valores.size())
            throw exq::db::DbError(QStringLiteral("Faltam valores para a consulta externa: %1").arg(texto));
        const QString nome = nomeLivre(params, proximo);
        params.add(nome, valores.at(usado++));
        saida += nome;
    }
    return saida;
}

} // namespace

ComandoSql envolve(const ComandoSql& detalhe, const TabelaDerivada& externo)
{
    if (externo.alias.trimmed().isEmpty())
        throw exq::db::DbError(QStringLiteral("Uma tabela derivada precisa de um nome."));
    // Starting from the detail's values lets nomeLivre see their names, so a second wrapping finds
    // ":w1" taken and goes on to ":w2".
    ComandoSql c{{}, detalhe.params, detalhe.plano};
    qsizetype usado = 0;
    int proximo = 0;
    // Both calls share `usado` and `proximo`: with one "?" in each text, selecao takes the first
    // value as ":w1" and fim the second as ":w2", if the detail uses neither name.
    const QString selecao = ligaValores(externo.selecao, externo.valores, usado, c.params, proximo);
    const QString fim = ligaValores(externo.fim, externo.valores, usado, c.params, proximo);
    // Too few values already threw in ligaValores; this catches the opposite, so the counts must
    // match exactly.
    if (usado != externo.valores.size())
        throw exq::db::DbError(QStringLiteral("Sobram valores para a consulta externa: %1").arg(externo.fim));
    // The detail on lines of its own: a comment on its last line ends there.
    QString interno = detalhe.sql;
    if (!interno.endsWith(u'\n'))
        interno += u'\n';
    c.sql = selecao + QStringLiteral("\nFROM (\n") + interno + QStringLiteral(") ") + externo.alias;
    if (!fim.isEmpty())
        c.sql += u'\n' + fim;
    return c;
}

ComandoSql uniaoTotal(const QList<ComandoSql>& partes)
{
    ComandoSql c;
    if (partes.isEmpty())
        return c;
    c.plano = partes.first().plano;
    int proximo = 0;
    for (const ComandoSql& parte : partes) {
        QString texto = parte.sql;
        for (const auto& [nome, valor] : parte.params.items()) {
            // The first part to use a name keeps it. Two parts closed by the same filter both
            // carry ":f1": the second part's becomes ":w1" in its text and in the values.
            if (!temNome(c.params, nome)) {
                c.params.add(nome, valor);
                continue;
            }
            // A name neither the whole nor this part has; the name alone is replaced, not a
            // longer one it begins (":f1" in ":f12").
            QString livre;
            // Checking this part's own names matters too: if it also holds a ":w1", renaming ":f1"
            // to that would make two different values share one placeholder.
            do
                livre = nomeLivre(c.params, proximo);
            while (temNome(parte.params, livre));
            texto.replace(QRegularExpression(QRegularExpression::escape(nome) + QStringLiteral("(?![A-Za-z0-9_])"),
                                             QRegularExpression::CaseInsensitiveOption),
                          livre);
            c.params.add(livre, valor);
        }
        // The line break keeps the next UNION ALL out of a comment that may end this part's text.
        if (!texto.endsWith(u'\n'))
            texto += u'\n';
        if (!c.sql.isEmpty())
            c.sql += QStringLiteral("UNION ALL\n");
        c.sql += texto;
    }
    return c;
}

QString ReportFilter::novoNome()
{
    // The counter only rises, so no name is repeated within one filter: ":f1", ":f2" and so on
    // with the default prefix.
    return QStringLiteral(":%1%2").arg(prefixo_).arg(++proximo_);
}

ReportFilter& ReportFilter::linha(const QString& texto)
{
    // The text goes in without parentheses, so a condition containing OR must bring its own, or
    // the AND lines around it would bind tighter.
    linhas_ += QStringLiteral(" AND ") + texto + u'\n';
    return *this;
}

ReportFilter& ReportFilter::periodo(const QString& coluna, const QDate& inicio, const QDate& fim)
{
    // Bound as days: a DATE column ("yyyy-MM-dd") and a date-time column ("yyyy-MM-dd
    // HH:mm:ss.zzz", which sorts after its own day) both compare right on either engine, where
    // a midnight instant would leave a DATE column's first day out on SQLite and let the day
    // after the last in.
    return limites(coluna, inicio, fim.addDays(1));
}

ReportFilter& ReportFilter::periodo(const QString& coluna, const QDateTime& inicio, const QDateTime& fim)
{
    return limites(coluna, inicio, fim);
}

ReportFilter& ReportFilter::limites(const QString& coluna, const QVariant& inicio, const QVariant& fimExclusivo)
{
    // The end is exclusive for both forms of periodo. Whole days from 3 to 5 March arrive here as
    // 3 and 6 March, giving ">= :f1" and "< :f2" on a new filter.
    const QString de = novoNome();
    const QString ate = novoNome();
    params_.add(de, inicio);
    params_.add(ate, fimExclusivo);
    linha(QStringLiteral("%1 >= %2").arg(coluna, de));
    return linha(QStringLiteral("%1 < %2").arg(coluna, ate));
}

ReportFilter& ReportFilter::chaves(const QString& coluna, const QList<int>& chaves)
{
    if (chaves.isEmpty())
        return *this;
    const QString nome = novoNome();
    // The whole list is bound as one value under one name, so the text holds a single placeholder
    // whatever the number of keys; expandido spells it out for display.
    params_.add(nome, QVariant::fromValue(exq::db::SqlList::of(chaves)));
    return linha(QStringLiteral("%1 IN (%2)").arg(coluna, nome));
}

ReportFilter& ReportFilter::escolha(const QString& coluna, int chave)
{
    // Any other negative key is skipped as well, so only keys from 1 up can filter.
    if (chave <= 0)
        return *this;
    const QString nome = novoNome();
    params_.add(nome, chave);
    return linha(QStringLiteral("%1 = %2").arg(coluna, nome));
}

ReportFilter& ReportFilter::condicao(const Condicao& condicao)
{
    if (condicao.texto.isEmpty())
        return *this;
    // Each "?" takes the next value under a name of its own.
    QString texto;
    qsizetype valor = 0;
    for (const QChar c : condicao.texto) {
        if (c != u'?') {
            texto += c;
            continue;
        }
        // The values must match the "?" marks in number. Here that is asserted, not thrown as in
        // ligaValores.
        Q_ASSERT(valor < condicao.valores.size());
        const QString nome = novoNome();
        params_.add(nome, condicao.valores.value(valor++));
        texto += nome;
    }
    Q_ASSERT(valor == condicao.valores.size());
    return linha(texto);
}

ReportFilter& ReportFilter::opcao(const QList<Condicao>& itens, int indice)
{
    if (indice < 0 || indice >= itens.size())
        return *this;
    return condicao(itens.at(indice));
}

ReportFilter& ReportFilter::se(bool ligado, const Condicao& c)
{
    return ligado ? condicao(c) : *this;
}

ComandoSql ReportFilter::comando(const QString& inicio, const QString& fim) const
{
    QString sql = inicio;
    if (!sql.endsWith(u'\n'))
        sql += u'\n';
    // The constant condition gives the first " AND" line something to follow and keeps the
    // statement valid when no filter is in force. `inicio` must therefore stop before any WHERE of
    // its own at this level; `fim` starts on a fresh line, since each condition line ends in a
    // line break.
    sql += QStringLiteral("WHERE 1 = 1\n") + linhas_;
    if (!fim.isEmpty())
        sql += fim;
    // The plan is left at its default, ForValues; a caller wanting another sets it on the result,
    // and envolve then carries it on.
    return {sql, params_};
}

} // namespace exq::reports
