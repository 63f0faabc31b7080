/*
 * Turns agreement instalments paid in a period into premium rows for four roles.
 * ComandoPremiacaoAcordo builds one bound statement, and DatasetPremiacaoAcordo wraps its rows,
 * drops the surplus band rows and appends the premium worked out by PremioDeAcordo. The wrapper
 * either owns a query on the connection or follows rows read elsewhere. Both ways depend on the
 * statement's ORDER BY, because surplus rows are recognised only by comparison with the row
 * before. CompetenciaDoPeriodo stands apart: it checks a period and derives the competence that a
 * filter can carry.
 */
#include "commissions/PremiacaoAcordo.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlValue.h"

#include <QDateTime>
#include <QStringList>

namespace exq::commissions {

Competencia CompetenciaDoPeriodo(const QDate& inicio, const QDate& fim)
{
    // An invalid date is refused first, so the month and year comparison below works on real
    // dates.
    if (!inicio.isValid() || !fim.isValid())
        return {std::nullopt, QStringLiteral("Informe o período.")};
    // The month of the same year: a period of thirteen months is not one competence.
    if (inicio.month() != fim.month() || inicio.year() != fim.year())
        return {std::nullopt, QStringLiteral("Somente Período na Mesma Competência!")};
    // Built from day 1 before going back a month, so the day of the start has no effect: 15 to 31
    // January 2024 gives 1 December 2023.
    return {QDate(inicio.year(), inicio.month(), 1).addMonths(-1), QString()};
}

Money PremioDeAcordo(Money vlPago, qint64 percentual)
{
    // Four decimal places hold both the hundredths of a percent and the division by 100. 500
    // becomes 500 / 10^4 = 0.05, so 12350 cents give 617.5, rounded to 618.
    return aplica(vlPago, Taxa{percentual, 4});
}

namespace {

// What differs between the four SELECTs of the statement. These texts are pasted into the SQL
// unescaped, so they must stay constants of the code; values from the filter are bound instead.
struct Papel {
    // Goes out as nmPapel, and is part of the key by which next() tells one role's rows from
    // another's.
    const char* nome;
    const char* percentual; // the band's column
    const char* pessoa;     // the role's person on the agreement
};
// The name "Executante" is also tested in ComandoPremiacaoAcordo to choose the career joins, so
// changing it here alone would send the executor through the joins of the other roles. The
// superintendent's percentage is read from vlCustoRoderirudor.
constexpr Papel kPapeis[] = {{"Executante", "vlPercentualExecutante", "idUsuarioExecutante"},
                             {"Gerente", "vlPercentualGerente", "idUsuarioGerente"},
                             {"Geare", "vlPercentualGeare", "idUsuarioGeare"},
                             {"Superintendente", "vlCustoRoderirudor", "idUsuarioSuperintendente"}};

// The rows, one per instalment and role: the first of each (the band with the higher start, as
// the statement orders them) completed by the premium. Read here on the connection, or read
// elsewhere (the report frame's reading off the window's thread), which it follows.
class DatasetPremiacaoAcordo : public exq::report::Dataset {
public:
    explicit DatasetPremiacaoAcordo(std::unique_ptr<exq::report::Dataset> linhas)
        : propria_(std::move(linhas)), linhas_(*propria_)
    {
    }
    // Takes no ownership: propria_ stays empty and the caller keeps the source alive.
    explicit DatasetPremiacaoAcordo(exq::report::Dataset& linhas) : linhas_(linhas) {}
    void open() override
    {
        // The source is opened before its columns are asked for. Positions are looked up among its
        // own columns, before vlComissao is added at the end, where next() appends the value.
        linhas_.open();
        campos_ = linhas_.fields();
        posicao_.clear();
        // The order of this list is the index that next() passes to v: 0 instalment, 1 role, 2
        // amount paid, 3 percentage.
        for (const char* nome : {"idFatura", "nmPapel", "vlPago", "vlPercentual"})
            posicao_.push_back(PosicaoDoCampo(campos_, QString::fromLatin1(nome)));
        campos_ << QStringLiteral("vlComissao");
        // Without this, a reopened reading whose first row has the key of the last one read would
        // lose that row.
        anterior_.clear();
    }
    QStringList fields() const override { return campos_; }
    std::optional<qsizetype> rowsInMemory(bool reopenedByMaster) const override
    {
        return linhas_.rowsInMemory(reopenedByMaster);
    }
    bool stillReading() const override { return linhas_.stillReading(); }
    void stopReading() override { linhas_.stopReading(); }
    bool next(exq::report::Row& linha) override
    {
        // Rows of one instalment and role arrive together, the band with the higher qtdDe first,
        // so the first is kept and its followers skipped. With bands 0 to 30 and 30 to 60, a delay
        // of 30 gives two rows and the one starting at 30 remains. The key needs the role, since
        // one instalment yields rows for several roles.
        while (linhas_.next(linha)) {
            auto v = [&](int i) { return linha.value(posicao_[i]); };
            const QString chave = v(0).toString() + u'|' + v(1).toString();
            if (chave == anterior_)
                continue;
            anterior_ = chave;
            const QVariant percentual = v(3);
            // Without a band the premium stays Null, which keeps it distinct from a premium of 0
            // cents.
            linha << (exq::db::isNull(percentual)
                          ? QVariant()
                          : QVariant(qint64(PremioDeAcordo(exq::db::asMoney(v(2)), percentual.toLongLong()).cents())));
            return true;
        }
        return false;
    }

private:
    // Declared before linhas_ because members are initialised in this order: the owning
    // constructor binds linhas_ to *propria_, which must already hold the dataset.
    std::unique_ptr<exq::report::Dataset> propria_;
    exq::report::Dataset& linhas_;
    QStringList campos_;
    std::vector<int> posicao_;
    QString anterior_;
};

} // namespace

ComandoPremiacao ComandoPremiacaoAcordo(const exq::db::Connection& conexao, const FiltroPremiacaoAcordo& filtro)
{
    const exq::db::Dialect& d = conexao.dialect();
    // The delay counts from the due date on the agreement's instalment (FAO), not from one on the
    // invoice.
    const QString atraso = d.daysBetween(QStringLiteral("FAO.dtVencimento"), QStringLiteral("F.dtPago"));
    ComandoPremiacao c;
    // The paid instalments of the period, read once for the four roles.
    QString pagas =
        QStringLiteral("SELECT AO.idAcordo, AO.idFuncionarioExecutante, AO.idUsuarioExecutante, AO.idUsuarioGerente,\n"
                       "       AO.idUsuarioGeare, AO.idUsuarioSuperintendente, AO.idFilialExecutante,\n"
                       "       O.cdOS, F.idFatura, F.vlFatura, F.cdReferencia, F.dtPago, F.vlPago,\n"
                       "       ") +
        atraso +
        QStringLiteral(" AS qtdDiasAtraso,\n"
                       "       FL.nmFilial, FL.idRegional, FR.nmFilial AS nmFilialRecebedora,\n"
                       "       E.nmCidade AS nmCidadeSolicitante\n"
                       "FROM funFaturaAcordoOS FAO\n"
                       "JOIN cntFatura F ON F.idFatura = FAO.idFatura\n"
                       "JOIN funAcordoOS AO ON AO.idAcordo = FAO.idAcordo\n"
                       "JOIN funOS O ON O.idOS = AO.idOS\n"
                       "JOIN tbgFilial FL ON FL.idFilial = AO.idFilialExecutante\n"
                       "LEFT JOIN tbgFilial FR ON FR.idFilial = O.idFilialDestino\n"
                       "LEFT JOIN vwEndereco E ON E.idLogradouro = O.idLogradouroSolicitante\n"
                       "WHERE F.flExcluida = 0 AND F.dtPago IS NOT NULL AND F.vlPago > 0\n"
                       "  AND F.dtPago >= :inicio AND F.dtPago < :depoisDoFim\n");
    // A half-open range, so a payment at any hour of the last day counts: a period ending on 31
    // March takes everything before 1 April 00:00.
    c.params.add(QStringLiteral(":inicio"), QDateTime(filtro.inicio, QTime(0, 0)));
    c.params.add(QStringLiteral(":depoisDoFim"), QDateTime(filtro.fim.addDays(1), QTime(0, 0)));
    const struct {
        int chave;
        const char* condicao;
        const char* nome;
    } filtros[] = {{filtro.idCoordenador, "FL.idCoordenador = :coordenador", ":coordenador"},
                   {filtro.idEmpresa, "FL.idEmpresa = :empresa", ":empresa"},
                   {filtro.idRegional, "FL.idRegional = :regional", ":regional"},
                   {filtro.idFilialExecutante, "AO.idFilialExecutante = :filialExecutante", ":filialExecutante"},
                   {filtro.idFilialRateio, "O.idFilialDestino = :filialRateio", ":filialRateio"}};
    // A key of 0 or less adds neither condition nor parameter, so the bound names match the
    // placeholders in the text. These conditions go inside PG and so narrow all four roles at
    // once.
    for (const auto& f : filtros)
        if (f.chave > 0) {
            pagas += QStringLiteral("  AND ") + QString::fromLatin1(f.condicao) + QLatin1Char('\n');
            c.params.add(QString::fromLatin1(f.nome), f.chave);
        }
    // A payment before its due date takes the band that holds 0.
    const QString dias = QStringLiteral("CASE WHEN PG.qtdDiasAtraso < 0 THEN 0 ELSE PG.qtdDiasAtraso END");
    QStringList partes;
    // One SELECT per role over PG. UNION ALL matches columns by position, so the list must keep
    // the same order and number for the executor and the others.
    for (const Papel& papel : kPapeis) {
        const bool executante = QLatin1String(papel.nome) == QLatin1String("Executante");
        QString parte =
            QStringLiteral("SELECT PG.qtdDiasAtraso, PG.cdOS, PG.idFatura, PG.vlFatura, PG.cdReferencia, PG.dtPago,\n"
                           "       PG.vlPago, CB.%1 AS vlPercentual, CB.qtdDe, PG.idFilialExecutante, PG.nmFilial,\n"
                           "       PG.nmFilialRecebedora, %2 AS idUsuario, %3 AS nmPessoa, '%4' AS nmPapel,\n"
                           "       %5 AS chPessoa,\n"
                           "       PG.nmCidadeSolicitante, FU.nmFilial AS nmFilialUsuario, PR.vlPremiacao\n"
                           "FROM PG\n")
                .arg(QLatin1String(papel.percentual),
                     executante ? QStringLiteral("CA.idUsuario") : QStringLiteral("PG.") + QLatin1String(papel.pessoa),
                     executante ? QStringLiteral("CA.nmFuncionario") : QStringLiteral("P.nmPessoa"),
                     QLatin1String(papel.nome),
                     // The person's key the report groups by: two people of one name stay apart, one
                     // person in two roles stays one. An executor without a user, by his payroll key.
                     executante ? QStringLiteral("CASE WHEN CA.idUsuario IS NOT NULL THEN 'P' || CAST(CA.idUsuario "
                                                 "AS VARCHAR(20)) ELSE 'F' || CAST(CA.idFuncionario AS VARCHAR(20)) "
                                                 "END")
                                : QStringLiteral("'P' || CAST(PG.%1 AS VARCHAR(20))").arg(QLatin1String(papel.pessoa)));
        // Grouping to one career per employee keeps an executor with several open careers from
        // multiplying his rows. These are inner joins: an instalment whose executor has no active
        // career gives no executor row.
        if (executante) {
            // The executor's active career: the first of his open ones.
            parte += QStringLiteral(
                "JOIN (SELECT idFuncionario, MIN(idCarreira) AS idCarreira FROM dbFolha.vwCarreiraAtiva\n"
                "      GROUP BY idFuncionario) CF ON CF.idFuncionario = PG.idFuncionarioExecutante\n"
                "JOIN dbFolha.vwCarreiraAtiva CA ON CA.idCarreira = CF.idCarreira\n"
                "LEFT JOIN tbgFilial FU ON FU.idFilial = CA.idFilial\n");
        } else {
            // The inner join leaves out a role with no person on the agreement. The user and
            // branch are optional, so a person without them still gets a row unless the paying
            // branch is filtered.
            parte += QStringLiteral("JOIN tbgPessoa P ON P.idPessoa = PG.%1\n"
                                    "LEFT JOIN vwUsuario U ON U.idUsuario = PG.%1\n"
                                    "LEFT JOIN tbgFilial FU ON FU.idFilial = U.idFilial\n")
                         .arg(QLatin1String(papel.pessoa));
        }
        // Both ends of a band are inclusive, and the left join keeps an instalment whose delay no
        // band holds. The regional's premium is matched by equal date, so filtro.competencia must
        // be the exact day stored. WHERE 1 = 1 lets the optional conditions below all begin with
        // AND.
        parte += QStringLiteral("LEFT JOIN funComissaoAcordo CB ON CB.qtdDe <= %1 AND CB.qtdAte >= %1\n"
                                "LEFT JOIN funPremiacaoAcordoRegional PR ON PR.idRegional = PG.idRegional\n"
                                "     AND PR.dtCompetencia = :competencia\n"
                                "WHERE 1 = 1\n")
                     .arg(dias);
        // The branch of the role's person: the career's for the executor, the user's for the
        // others. CA and U exist only in their own variant of the joins above.
        if (filtro.idFilialPagadora > 0)
            parte += executante ? QStringLiteral("  AND CA.idFilial = :filialPagadora\n")
                                : QStringLiteral("  AND U.idFilial = :filialPagadora\n");
        if (filtro.idUsuario > 0)
            parte += executante ? QStringLiteral("  AND CA.idUsuario = :usuario\n")
                                : QStringLiteral("  AND PG.%1 = :usuario\n").arg(QLatin1String(papel.pessoa));
        partes << parte;
    }
    // Added once, though the placeholder stands in each of the four SELECTs. The two conditional
    // parameters below repeat the tests made in the loop, and must change together with them.
    c.params.add(QStringLiteral(":competencia"), filtro.competencia);
    if (filtro.idFilialPagadora > 0)
        c.params.add(QStringLiteral(":filialPagadora"), filtro.idFilialPagadora);
    if (filtro.idUsuario > 0)
        c.params.add(QStringLiteral(":usuario"), filtro.idUsuario);
    // The last three sort keys serve next(): idFatura and nmPapel bring the rows of one key
    // together, and qtdDe DESC puts the band to keep first. Changing them would let surplus bands
    // through or keep the wrong one.
    c.sql = QStringLiteral("WITH PG AS (\n") + pagas + QStringLiteral(")\n") +
            partes.join(QStringLiteral("UNION ALL\n")) +
            QStringLiteral("ORDER BY nmPessoa, chPessoa, cdOS, dtPago, idFatura, nmPapel, qtdDe DESC");
    return c;
}

std::unique_ptr<exq::report::Dataset> DadosPremiacaoAcordo(exq::db::Connection& conexao,
                                                           const FiltroPremiacaoAcordo& filtro)
{
    const ComandoPremiacao comando = ComandoPremiacaoAcordo(conexao, filtro);
    // The returned dataset owns the query it reads from, so the caller holds a single object.
    return std::make_unique<DatasetPremiacaoAcordo>(
        std::make_unique<exq::report::QueryDataset>(conexao, comando.sql, comando.params));
}

std::shared_ptr<exq::report::Dataset> PremiosDeAcordoDasLinhas(exq::report::Dataset& linhas)
{
    // The rows must come in the order ComandoPremiacaoAcordo gives them, since the same comparison
    // with the previous row drops the surplus bands here.
    return std::make_shared<DatasetPremiacaoAcordo>(linhas);
}

} // namespace exq::commissions
