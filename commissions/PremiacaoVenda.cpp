#include "commissions/PremiacaoVenda.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlValue.h"

#include <QDateTime>

namespace exq::commissions {

namespace {

const QStringList kCamposDaSaida = {QStringLiteral("idUsuario"),        QStringLiteral("nmUsuario"),
                                    QStringLiteral("cdVenda"),          QStringLiteral("cdReferencia"),
                                    QStringLiteral("dtPago"),           QStringLiteral("vlPago"),
                                    QStringLiteral("nmFormaPagamento"), QStringLiteral("vlCom"),
                                    QStringLiteral("dsFormaPagamento"), QStringLiteral("Cargo"),
                                    QStringLiteral("nmFilial"),         QStringLiteral("vlComissao")};

// The statement's component rows, summed per user and instalment as they come (the statement
// orders them so): read here on the connection, or read elsewhere (the report frame's reading off
// the window's thread), which it follows.
class DatasetPremiacaoVenda : public exq::report::Dataset {
public:
    DatasetPremiacaoVenda(std::unique_ptr<exq::report::Dataset> linhas, RegrasVenda regras)
        : propria_(std::move(linhas)), linhas_(*propria_), regras_(std::move(regras))
    {
    }
    DatasetPremiacaoVenda(exq::report::Dataset& linhas, RegrasVenda regras)
        : linhas_(linhas), regras_(std::move(regras))
    {
    }
    void open() override
    {
        linhas_.open();
        const QStringList campos = linhas_.fields();
        auto pos = [&](const char* nome) { return PosicaoDoCampo(campos, QString::fromLatin1(nome)); };
        p_ = {pos("idUsuario"),
              pos("nmUsuario"),
              pos("cdVenda"),
              pos("cdReferencia"),
              pos("dtPago"),
              pos("vlPago"),
              pos("nmFormaPagamento"),
              pos("vlComissao"),
              pos("Cargo"),
              pos("nmFilial"),
              pos("idFatura"),
              pos("flAnexoCertidao"),
              pos("flAvista"),
              pos("flCerimonial"),
              pos("vlTotal"),
              pos("vlParteUsuario"),
              pos("vlBaseComissionada"),
              pos("nnDiasAposVenda")};
        temPendente_ = linhas_.next(pendente_);
    }
    QStringList fields() const override { return kCamposDaSaida; }
    std::optional<qsizetype> rowsInMemory(bool reopenedByMaster) const override
    {
        return linhas_.rowsInMemory(reopenedByMaster);
    }
    bool stillReading() const override { return linhas_.stillReading(); }
    void stopReading() override { linhas_.stopReading(); }
    bool next(exq::report::Row& linha) override
    {
        if (!temPendente_)
            return false;
        const exq::report::Row primeira = pendente_;
        auto v = [](const exq::report::Row& r, int i) { return r.value(i); };
        qint64 allowances = 0;
        Centavos premio;
        exq::report::Row atual = primeira;
        do {
            atual = pendente_;
            const QVariant comissao = v(atual, p_.vlComissao);
            ComponentePago c;
            if (!exq::db::isNull(comissao)) {
                c.vlComissao = exq::db::asMoney(comissao);
                allowances += c.vlComissao->cents();
            }
            c.flCerimonial = inteiroOuNulo(v(atual, p_.flCerimonial));
            c.flAvista = inteiroOuNulo(v(atual, p_.flAvista));
            c.vlPago = exq::db::asMoney(v(atual, p_.vlPago));
            c.vlTotal = exq::db::asMoney(v(atual, p_.vlTotal));
            c.parte = {v(atual, p_.vlParteUsuario).toLongLong(),
                       qMax<qint64>(1, v(atual, p_.vlBaseComissionada).toLongLong())};
            premio += PremioComponenteVendaExato(c, regras_);
            temPendente_ = linhas_.next(pendente_);
        } while (temPendente_ && mesmoGrupo(primeira, pendente_));
        if (!CertidaoEmOrdem(inteiroOuNulo(v(primeira, p_.flAnexoCertidao))))
            premio = {};
        linha = {v(primeira, p_.idUsuario),
                 v(primeira, p_.nmUsuario),
                 v(primeira, p_.cdVenda),
                 v(primeira, p_.cdReferencia),
                 v(primeira, p_.dtPago),
                 v(primeira, p_.vlPago),
                 v(primeira, p_.nmFormaPagamento),
                 QVariant(allowances),
                 RegraDaVenda(inteiroOuNulo(v(primeira, p_.flAvista)), v(primeira, p_.nnDiasAposVenda).toInt()),
                 v(primeira, p_.Cargo),
                 v(primeira, p_.nmFilial),
                 QVariant(qint64(premio.arredondado().cents()))};
        return true;
    }

private:
    bool mesmoGrupo(const exq::report::Row& a, const exq::report::Row& b) const
    {
        return a.value(p_.idUsuario) == b.value(p_.idUsuario) && a.value(p_.idFatura) == b.value(p_.idFatura);
    }

    struct Posicoes {
        int idUsuario, nmUsuario, cdVenda, cdReferencia, dtPago, vlPago, nmFormaPagamento, vlComissao, Cargo, nmFilial,
            idFatura, flAnexoCertidao, flAvista, flCerimonial, vlTotal, vlParteUsuario, vlBaseComissionada,
            nnDiasAposVenda;
    };

    std::unique_ptr<exq::report::Dataset> propria_;
    exq::report::Dataset& linhas_;
    RegrasVenda regras_;
    Posicoes p_{};
    exq::report::Row pendente_;
    bool temPendente_ = false;
};

// The live instalments of sales paid in the period, as `F`.
const QString kPagasNoPeriodo = QStringLiteral("F.flExcluida = 0 AND F.dtPago >= :inicio AND F.dtPago < :depoisDoFim");

// The sales with an instalment paid in the period.
QString vendasPagas()
{
    return QStringLiteral("SELECT FV.idVenda FROM funFaturaVenda FV JOIN cntFatura F ON F.idFatura = FV.idFatura "
                          "WHERE ") +
           kPagasNoPeriodo;
}

// Each commissioned user's part of the sales with an instalment paid in the period (PC), with the
// part's base and the number of users sharing the sale (vlBase, qtUsuarios), and what the sale's
// live instalments were invoiced at (TV): only those sales' lines and instalments are read,
// shared as vwFunPercentualComissaoVenda shares them (the value of a user's lines over the value
// of every line with a user; lines all worth nothing split the sale evenly). The view sums every
// sale ever made before the period's few are joined to it. Derived tables, not a WITH list: a
// materialized list has no statistics, and the engines then joined a year's rows to it row by row.
// On PostgreSQL the base is summed over the parts as they are grouped: from a grouping of its own
// the planner could not tell that both hold the same sales, expected one row of their join, and
// compared every part with every other (a month of 823 parts: 677,000 pairs). SQLite keeps the
// grouping of its own, which it looks up by the sale: the parts with their window sums it read as
// a table with no index on the sale, every part of the period for each row (a year 22 times as
// long).
// `ligacao`: how PC joins what comes before it.
struct PartesDasVendas {
    QString sql;
    QString base;     // the column of the part's base
    QString usuarios; // the column of the number of users sharing the sale
};

PartesDasVendas partesDasVendasPagas(const exq::db::Dialect& d, const QString& ligacao)
{
    const QString valor = QStringLiteral("CV.qtComponente * CV.vlComponente - CV.vlDesconto");
    const QString faturas =
        QStringLiteral("LEFT JOIN (SELECT FV.idVenda, CAST(SUM(F.vlFatura) AS BIGINT) AS vlTotal\n"
                       "           FROM funFaturaVenda FV JOIN cntFatura F ON F.idFatura = FV.idFatura\n"
                       "           WHERE F.flExcluida = 0 AND FV.idVenda IN (%1)\n"
                       "           GROUP BY FV.idVenda) TV ON TV.idVenda = PC.idVenda\n")
            .arg(vendasPagas());
    if (d.engine() == exq::db::Engine::Postgres)
        return {QStringLiteral(
                    "(SELECT CV.idVenda, CV.idUsuarioComissiona AS idUsuario, CAST(SUM(%1) AS BIGINT) AS vlParte,\n"
                    "       CAST(SUM(SUM(%1)) OVER (PARTITION BY CV.idVenda) AS BIGINT) AS vlBase,\n"
                    "       COUNT(*) OVER (PARTITION BY CV.idVenda) AS qtUsuarios\n"
                    "       FROM funComponenteVenda CV\n"
                    "       WHERE CV.idUsuarioComissiona > 0 AND CV.idVenda IN (%2)\n"
                    "       GROUP BY CV.idVenda, CV.idUsuarioComissiona) PC ON %3\n")
                        .arg(valor, vendasPagas(), ligacao) +
                    faturas,
                QStringLiteral("PC.vlBase"), QStringLiteral("PC.qtUsuarios")};
    return {
        QStringLiteral("(SELECT CV.idVenda, CV.idUsuarioComissiona AS idUsuario, CAST(SUM(%1) AS BIGINT) AS vlParte\n"
                       "       FROM funComponenteVenda CV\n"
                       "       WHERE CV.idUsuarioComissiona > 0 AND CV.idVenda IN (%2)\n"
                       "       GROUP BY CV.idVenda, CV.idUsuarioComissiona) PC ON %3\n"
                       "JOIN (SELECT CV.idVenda, CAST(SUM(%1) AS BIGINT) AS vlBase,\n"
                       "             COUNT(DISTINCT CV.idUsuarioComissiona) AS qtUsuarios\n"
                       "      FROM funComponenteVenda CV\n"
                       "      WHERE CV.idUsuarioComissiona > 0 AND CV.idVenda IN (%2)\n"
                       "      GROUP BY CV.idVenda) BV ON BV.idVenda = PC.idVenda\n")
                .arg(valor, vendasPagas(), ligacao) +
            faturas,
        QStringLiteral("BV.vlBase"), QStringLiteral("BV.qtUsuarios")};
}

} // namespace

ComandoPremiacao ComandoPremiacaoVenda(const exq::db::Connection& conexao, const FiltroPremiacaoVenda& filtro)
{
    const exq::db::Dialect& d = conexao.dialect();
    const PartesDasVendas parte = partesDasVendasPagas(d, QStringLiteral("PC.idVenda = V.idVenda"));
    ComandoPremiacao c;
    c.sql =
        QStringLiteral("SELECT U.idPessoa AS idUsuario, PE.nmPessoa AS nmUsuario, V.idVenda, V.cdVenda, V.dtVenda,\n"
                       "       F.idFatura, F.cdReferencia, F.dtPago, F.vlPago, CV.vlComissao, OS.flAnexoCertidao,\n"
                       "       PG.idFormaPagamento, PG.nmFormaPagamento, PG.flAvista,\n"
                       "       COALESCE(S.flCerimonial, 0) AS flCerimonial, CA.Cargo, FCA.nmFilial,\n"
                       "       COALESCE(TV.vlTotal, 0) AS vlTotal,\n"
                       "       CASE WHEN %1 > 0 THEN PC.vlParte ELSE 1 END AS vlParteUsuario,\n"
                       "       CASE WHEN %1 > 0 THEN %1 ELSE %2 END AS vlBaseComissionada,\n"
                       "       ")
            .arg(parte.base, parte.usuarios) +
        d.daysBetween(QStringLiteral("V.dtVenda"), QStringLiteral("F.dtPago")) +
        QStringLiteral(" AS nnDiasAposVenda\n"
                       "FROM cntFatura F\n"
                       "JOIN funFaturaVenda FV ON FV.idFatura = F.idFatura\n"
                       "JOIN tbgFormaPagamento PG ON PG.idFormaPagamento = FV.idFormaPagamento\n"
                       "JOIN funVenda V ON V.idVenda = FV.idVenda\n"
                       "LEFT JOIN funOS OS ON OS.idOS = V.idOS\n"
                       "JOIN funComponenteVenda CV ON CV.idVenda = V.idVenda\n"
                       // The component's service (whether it is ceremonial) from their tables.
                       "JOIN funComponente C ON C.idComponente = CV.idComponente\n"
                       "LEFT JOIN cntServico S ON S.idServico = C.idServico\n"
                       "JOIN ") +
        parte.sql +
        // The user and his name from their tables, as the attendant premiums read them.
        QStringLiteral("JOIN segUsuario U ON U.idPessoa = PC.idUsuario\n"
                       "JOIN tbgPessoa PE ON PE.idPessoa = U.idPessoa\n"
                       "JOIN tbgFilial FL ON FL.idFilial = CV.idFilialVenda\n"
                       "LEFT JOIN (SELECT idUsuario, MIN(idCarreira) AS idCarreira FROM dbFolha.vwCarreiraAtiva\n"
                       "           GROUP BY idUsuario) CU ON CU.idUsuario = U.idPessoa\n"
                       "LEFT JOIN dbFolha.vwCarreiraAtiva CA ON CA.idCarreira = CU.idCarreira\n"
                       "LEFT JOIN tbgFilial FCA ON FCA.idFilial = CA.idFilial\n"
                       "WHERE ") +
        kPagasNoPeriodo + QStringLiteral("\n  AND CV.idUsuarioComissiona IS NOT NULL\n");
    c.params.add(QStringLiteral(":inicio"), QDateTime(filtro.inicio, QTime(0, 0)));
    c.params.add(QStringLiteral(":depoisDoFim"), QDateTime(filtro.fim.addDays(1), QTime(0, 0)));
    const struct {
        int chave;
        const char* condicao;
        const char* nome;
    } filtros[] = {{filtro.idCoordenador, "FL.idCoordenador = :coordenador", ":coordenador"},
                   {filtro.idEmpresa, "FL.idEmpresa = :empresa", ":empresa"},
                   {filtro.idRegional, "FL.idRegional = :regional", ":regional"},
                   {filtro.idFilial, "V.idFilialVende = :filial", ":filial"},
                   {filtro.idFilialAtendente, "U.idFilial = :filialAtendente", ":filialAtendente"},
                   {filtro.idUsuario, "V.idUsuarioVende = :usuario", ":usuario"},
                   {filtro.idUsuarioPremia, "CV.idUsuarioComissiona = :premiado", ":premiado"}};
    for (const auto& f : filtros)
        if (f.chave > 0) {
            c.sql += QStringLiteral("  AND ") + QString::fromLatin1(f.condicao) + QLatin1Char('\n');
            c.params.add(QString::fromLatin1(f.nome), f.chave);
        }
    c.sql += QStringLiteral("ORDER BY PE.nmPessoa, U.idPessoa, F.dtPago, F.idFatura");
    return c;
}

std::unique_ptr<exq::report::Dataset> DadosPremiacaoVenda(exq::db::Connection& conexao,
                                                          const FiltroPremiacaoVenda& filtro, const RegrasVenda& regras)
{
    const ComandoPremiacao comando = ComandoPremiacaoVenda(conexao, filtro);
    return std::make_unique<DatasetPremiacaoVenda>(
        std::make_unique<exq::report::QueryDataset>(conexao, comando.sql, comando.params), regras);
}

std::shared_ptr<exq::report::Dataset> PremiosDeVendaDasLinhas(exq::report::Dataset& linhas, const RegrasVenda& regras)
{
    return std::make_shared<DatasetPremiacaoVenda>(linhas, regras);
}

} // namespace exq::commissions
