/*
 * Builds the goal-tracking statement for a view and adds each row's band label as it is read.
 * ComandoAcompanhamentoMeta writes a common row set X, one row per order and age band of the
 * month, narrows it by the filters and groups it by branch, by regional or by band alone.
 * DadosAcompanhamentoMeta runs that statement on a connection, while MetasDasLinhas takes rows
 * already being read elsewhere. Both wrap their source in DatasetAcompanhamentoMeta, so the label
 * is made in one place and the SQL carries only the band's number.
 */
#include "commissions/AcompanhamentoMeta.h"

#include "commissions/FaixasInadimplencia.h"
#include "platform/db/Connection.h"

#include <QDateTime>
#include <QStringList>

namespace exq::commissions {

namespace {

// A band as the tracking names it: "60 DIAS", "1 ANO", then the number of years, "5 ANOS" for the
// last band as well.
QString rotuloDaFaixa(int faixa)
{
    // Band 0 gives "60 DIAS" and band 1 the singular "1 ANO"; from 2 on the number itself is the
    // years, so 3 gives "3 ANOS".
    switch (faixa) {
    case 0:
        return QStringLiteral("60 DIAS");
    case 1:
        return QStringLiteral("1 ANO");
    default:
        return QStringLiteral("%1 ANOS").arg(faixa);
    }
}

// The labelled rows: read here on the connection, or read elsewhere (the report frame's reading
// off the window's thread), which it follows.
class DatasetAcompanhamentoMeta : public exq::report::Dataset {
public:
    // Owns the source: linhas_ refers to the object that propria_ holds, so both forms read
    // through the same reference.
    explicit DatasetAcompanhamentoMeta(std::unique_ptr<exq::report::Dataset> linhas)
        : propria_(std::move(linhas)), linhas_(*propria_)
    {
    }
    // Leaves propria_ empty: the source stays the caller's and is not freed here.
    explicit DatasetAcompanhamentoMeta(exq::report::Dataset& linhas) : linhas_(linhas) {}
    void open() override
    {
        // The band's position is looked up before the label's column is appended, so faixa_ is an
        // index into the source's own row. campos_ is taken afresh at each opening, so reopening
        // does not add QtdAnoVencido twice.
        linhas_.open();
        campos_ = linhas_.fields();
        faixa_ = PosicaoDoCampo(campos_, QStringLiteral("nnFaixa"));
        campos_ << QStringLiteral("QtdAnoVencido");
    }
    // Empty until open() has run; afterwards the source's columns with the label last.
    QStringList fields() const override { return campos_; }
    std::optional<qsizetype> rowsInMemory(bool reopenedByMaster) const override
    {
        // Labelling neither adds nor drops a row, so the source's count holds here too.
        return linhas_.rowsInMemory(reopenedByMaster);
    }
    // Nothing is read ahead here, so the state of the reading, and the request to stop it, belong
    // to the source.
    bool stillReading() const override { return linhas_.stillReading(); }
    void stopReading() override { linhas_.stopReading(); }
    bool next(exq::report::Row& linha) override
    {
        if (!linhas_.next(linha))
            return false;
        // Appended last, to match the place of QtdAnoVencido in campos_ and leave the source's
        // columns where they were.
        linha << rotuloDaFaixa(linha.value(faixa_).toInt());
        return true;
    }

private:
    // Must stay declared before linhas_: members are initialised in declaration order, and the
    // owning constructor binds linhas_ to *propria_.
    std::unique_ptr<exq::report::Dataset> propria_;
    exq::report::Dataset& linhas_;
    QStringList campos_;
    int faixa_ = -1;
};

// The sum of a goal row's six bands.
QString somaDasFaixas(const QString& alias)
{
    // One term per band, joined with " + " into a single SQL expression over the goal table's
    // alias.
    QStringList colunas;
    for (int f = 0; f < kFaixasInadimplencia; ++f)
        colunas << alias + u'.' + colunaDaFaixa(f);
    return colunas.join(QStringLiteral(" + "));
}

} // namespace

ComandoPremiacao ComandoAcompanhamentoMeta(VisaoDaMeta visao, const FiltroAcompanhamentoMeta& filtro)
{
    // Example: an order with debts in bands 1 and 3 and agreements of 500 gives two rows, each
    // with its own debt, but the 500 only on band 3 and 0 on band 1. The month's condition has to
    // stay inside X, because the window's MAX sees only the rows that pass the WHERE. The left
    // joins keep the debt of an order without agreements, and an instalment without an invoice
    // counts as agreed but not as paid.
    ComandoPremiacao c;
    // The month's overdue orders, each with its agreements of status 1 made in the period summed:
    // what was agreed and what was paid on them (live invoices paid with more than 0). An order
    // counted in several age bands has its agreements counted once, in the band of its oldest debt
    // (the month is one competence, so the order's rows are its bands), so that every total adds up
    // to the sum of the agreements.
    const QString linhas = QStringLiteral(
        "WITH AG AS (\n"
        "  SELECT AO.idOS, SUM(FA.vlFaturaAcordo) AS vlTotalAcordo,\n"
        "         SUM(CASE WHEN F.flExcluida = 0 AND F.vlPago > 0 THEN F.vlPago ELSE 0 END) AS vlTotalAcordoPago\n"
        "  FROM funAcordoOS AO\n"
        "  JOIN funFaturaAcordoOS FA ON FA.idAcordo = AO.idAcordo\n"
        "  LEFT JOIN cntFatura F ON F.idFatura = FA.idFatura\n"
        "  WHERE AO.idStatusAcordo = 1 AND AO.dtAcordo >= :inicio AND AO.dtAcordo < :depoisDoFim\n"
        "  GROUP BY AO.idOS),\n"
        "X AS (\n"
        "  SELECT CA.idCompetencia, CA.idOS, CA.idFilial, CA.idRegional, CA.QtdAnoVencido AS nnFaixa, CA.vlDivida,\n"
        "         CASE WHEN CA.QtdAnoVencido = MAX(CA.QtdAnoVencido) OVER (PARTITION BY CA.idOS)\n"
        "              THEN COALESCE(AG.vlTotalAcordo, 0) ELSE 0 END AS vlTotalAcordo,\n"
        "         CASE WHEN CA.QtdAnoVencido = MAX(CA.QtdAnoVencido) OVER (PARTITION BY CA.idOS)\n"
        "              THEN COALESCE(AG.vlTotalAcordoPago, 0) ELSE 0 END AS vlTotalAcordoPago,\n"
        "         F.nmFilial, F.idFilialAdministrativa, FI.nmFilialAdministrativa, R.nmRegional\n"
        "  FROM funComissaoAdimplencia CA\n"
        "  JOIN funCompetenciaComissaoInadimplencia C ON C.idCompetencia = CA.idCompetencia\n"
        "  JOIN tbgFilial F ON F.idFilial = CA.idFilial\n"
        "  LEFT JOIN tbgFilialAdministrativa FI ON FI.idFilialAdministrativa = F.idFilialAdministrativa\n"
        "  LEFT JOIN tbgRegional R ON R.idRegional = CA.idRegional\n"
        "  LEFT JOIN AG ON AG.idOS = CA.idOS\n"
        "  WHERE C.dtCompetencia = :competencia\n");
    c.params.add(QStringLiteral(":inicio"), QDateTime(filtro.inicio, QTime(0, 0)));
    // The end is exclusive at the next midnight, so an agreement made at 18:00 on the last day
    // still counts.
    c.params.add(QStringLiteral(":depoisDoFim"), QDateTime(filtro.fim.addDays(1), QTime(0, 0)));
    c.params.add(QStringLiteral(":competencia"), filtro.competencia);
    QString filtros;
    // Adds the condition and its value together, so a parameter is bound only when the statement
    // names it; a key of 0 or less adds neither. Each condition starts with AND and relies on the
    // WHERE that ends `linhas`.
    const auto filtra = [&](int chave, const char* condicao, const char* nome) {
        if (chave <= 0)
            return;
        filtros += QStringLiteral("    AND ") + QString::fromLatin1(condicao) + QLatin1Char('\n');
        c.params.add(QString::fromLatin1(nome), chave);
    };
    filtra(filtro.idRegional, "CA.idRegional = :regional", ":regional");
    // The group's view is narrowed by the regional only; a branch or administrative branch in the
    // filter is ignored there.
    if (visao != VisaoDaMeta::EstrategicoGeral) {
        filtra(filtro.idFilialAdministrativa, "F.idFilialAdministrativa = :filialAdm", ":filialAdm");
        filtra(filtro.idFilial, "CA.idFilial = :filial", ":filial");
    }
    const QString somas = QStringLiteral("SUM(X.vlDivida) AS TotalAcordoDivida, SUM(X.vlTotalAcordo) AS "
                                         "TotalAcordoLancado, SUM(X.vlTotalAcordoPago) AS TotalAcordoPago");
    QString externo;
    switch (visao) {
    // The join repeats the goal on each order's row, hence MAX: with 40 rows and a goal of 1000,
    // SUM would give 40000. vlMeta is the total of the six bands and comes out the same on each
    // band's row of a branch, so it must not be added up across bands. It is 0 when the branch has
    // no goal row.
    case VisaoDaMeta::Analitico:
        // The branch's goal row of the month, one per group.
        externo = QStringLiteral("SELECT X.nmFilialAdministrativa, X.nmFilial, X.idFilial, X.nnFaixa, %1,\n"
                                 "       COALESCE(MAX(%2), 0) AS vlMeta\n"
                                 "FROM X LEFT JOIN funComissaoInadimplenciaFilial M\n"
                                 "  ON M.idFilial = X.idFilial AND M.idCompetencia = X.idCompetencia\n"
                                 "GROUP BY X.nmFilialAdministrativa, X.nmFilial, X.idFilial, X.nnFaixa, "
                                 "X.idCompetencia\n"
                                 "ORDER BY X.nmFilialAdministrativa, X.nmFilial, X.idFilial, X.nnFaixa")
                      .arg(somas, somaDasFaixas(QStringLiteral("M")));
        break;
    // As in Analitico, with the regional's goal row; orders without a regional match none and get
    // 0.
    case VisaoDaMeta::Estrategico:
        externo = QStringLiteral("SELECT X.nmRegional, X.idRegional, X.nnFaixa, %1,\n"
                                 "       COALESCE(MAX(%2), 0) AS vlMeta\n"
                                 "FROM X LEFT JOIN funComissaoInadimplenciaRegional M\n"
                                 "  ON M.idRegional = X.idRegional AND M.idCompetencia = X.idCompetencia\n"
                                 "GROUP BY X.nmRegional, X.idRegional, X.nnFaixa, X.idCompetencia\n"
                                 "ORDER BY X.nmRegional, X.idRegional, X.nnFaixa")
                      .arg(somas, somaDasFaixas(QStringLiteral("M")));
        break;
    // The goals are summed per month before the join, which then adds one row at most; joined
    // directly, five regionals would count each debt five times.
    case VisaoDaMeta::EstrategicoGeral:
        // The goal of every regional of the month, whatever the regional chosen.
        externo =
            QStringLiteral("SELECT X.nnFaixa, %1,\n"
                           "       COALESCE(MAX(G.vlMeta), 0) AS vlMeta\n"
                           "FROM X LEFT JOIN (SELECT M.idCompetencia, SUM(%2) AS vlMeta\n"
                           "                  FROM funComissaoInadimplenciaRegional M GROUP BY M.idCompetencia) G\n"
                           "  ON G.idCompetencia = X.idCompetencia\n"
                           "GROUP BY X.nnFaixa, X.idCompetencia\n"
                           "ORDER BY X.nnFaixa")
                .arg(somas, somaDasFaixas(QStringLiteral("M")));
        break;
    }
    // The filters must come before the parenthesis, which closes X: they narrow the orders, not
    // the grouped result.
    c.sql = linhas + filtros + QStringLiteral(")\n") + externo;
    return c;
}

std::unique_ptr<exq::report::Dataset> DadosAcompanhamentoMeta(exq::db::Connection& conexao, VisaoDaMeta visao,
                                                              const FiltroAcompanhamentoMeta& filtro)
{
    const ComandoPremiacao comando = ComandoAcompanhamentoMeta(visao, filtro);
    // The labelled dataset takes ownership of the query, so the caller has a single object to
    // keep.
    return std::make_unique<DatasetAcompanhamentoMeta>(
        std::make_unique<exq::report::QueryDataset>(conexao, comando.sql, comando.params));
}

std::shared_ptr<exq::report::Dataset> MetasDasLinhas(exq::report::Dataset& linhas)
{
    // Sharing the result prolongs the life of the wrapper only, not that of `linhas`.
    return std::make_shared<DatasetAcompanhamentoMeta>(linhas);
}

} // namespace exq::commissions
