#include "commissions/PremiacaoAtendente.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlValue.h"

#include <QDateTime>
#include <algorithm>

namespace exq::commissions {

namespace {

// A whole-number column as read, without a copy of the value: the drivers give integers as qlonglong
// (or int); anything else is converted as QVariant converts it.
qint64 inteiroDe(const QVariant& valor)
{
    switch (valor.typeId()) {
    case QMetaType::LongLong:
        return *static_cast<const qlonglong*>(valor.constData());
    case QMetaType::Int:
        return *static_cast<const int*>(valor.constData());
    default:
        return valor.toLongLong();
    }
}

// The value at a column's position, read in place; a null value for a column the statement lacks.
const QVariant& valorEm(const exq::report::Row& linha, int posicao)
{
    static const QVariant nulo;
    return posicao >= 0 && posicao < linha.size() ? linha[posicao] : nulo;
}

std::optional<int> inteiroOuNuloDe(const QVariant& valor)
{
    if (valor.isNull() || !valor.isValid())
        return std::nullopt;
    return static_cast<int>(inteiroDe(valor));
}

// The rows a completing dataset reads and the rows it gives: read into the caller's row when they
// come from its own statement (each read fills that row anew); read apart when they come from a
// reading held elsewhere, whose rows are handed out shared. Completing a shared row in place would
// copy it into fresh memory at every row; its values are copied instead into the row the caller
// handed back, whose memory stays from one row to the next.
class LinhasACompletar {
public:
    explicit LinhasACompletar(bool propria) : propria_(propria) {}
    // The next row read, in `linha` or apart; nullptr after the last.
    const exq::report::Row* le(exq::report::Dataset& linhas, exq::report::Row& linha)
    {
        exq::report::Row& destino = propria_ ? linha : lida_;
        return linhas.next(destino) ? &destino : nullptr;
    }
    // `linha` holding the row read and room for `extras` values after its columns: the index of the
    // first of them.
    qsizetype abre(exq::report::Row& linha, const exq::report::Row& lida, qsizetype extras)
    {
        const qsizetype colunas = lida.size();
        linha.resize(colunas + extras);
        if (&lida != &linha)
            std::copy(lida.cbegin(), lida.cend(), linha.begin());
        return colunas;
    }
    // The last row read apart is let go once the reading ends.
    void esquece() { lida_ = {}; }

private:
    bool propria_;
    exq::report::Row lida_;
};

// The statement's rows, each completed by the premium rules as it is read: read here on the
// connection, or read elsewhere (the report frame's reading off the window's thread), which it
// follows.
class DatasetPremiacaoAtendente : public exq::report::Dataset {
public:
    DatasetPremiacaoAtendente(std::unique_ptr<exq::report::Dataset> linhas, RegrasAtendente regras)
        : propria_(std::move(linhas)), linhas_(*propria_), regras_(std::move(regras)), leitura_(true)
    {
    }
    DatasetPremiacaoAtendente(exq::report::Dataset& linhas, RegrasAtendente regras)
        : linhas_(linhas), regras_(std::move(regras)), leitura_(false)
    {
    }
    void open() override
    {
        linhas_.open();
        campos_ = linhas_.fields();
        posicao_ = {};
        for (const char* nome : {"flAnexoCertidao", "nnDiasAposVencimento", "nnDiasAposOrdem", "dtPago",
                                 "idFormaPagamento", "flAvista", "vlPago", "vlParteUsuario", "vlBaseComissionada"})
            posicao_.push_back(PosicaoDoCampo(campos_, QString::fromLatin1(nome)));
        campos_ << QStringLiteral("vlComissao") << QStringLiteral("dsFormaPagamento");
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
        const exq::report::Row* lida = leitura_.le(linhas_, linha);
        if (!lida) {
            leitura_.esquece();
            return false;
        }
        const auto v = [&](int i) -> const QVariant& { return valorEm(*lida, posicao_[i]); };
        ParcelaPaga p;
        p.flAnexoCertidao = inteiroOuNuloDe(v(0));
        p.diasAposVencimento = static_cast<int>(inteiroDe(v(1)));
        p.diasAposOrdem = static_cast<int>(inteiroDe(v(2)));
        // The day paid weighs only on a payment past the days of tolerance (PremioAtendente): read
        // only then.
        if (p.diasAposVencimento > regras_.diasTolerancia)
            p.dtPago = exq::db::asDate(v(3));
        p.idFormaPagamento = static_cast<int>(inteiroDe(v(4)));
        p.flAvista = inteiroOuNuloDe(v(5));
        p.vlPago = exq::db::asMoney(v(6));
        p.parte = {inteiroDe(v(7)), qMax<qint64>(1, inteiroDe(v(8)))};
        const Premio premio = PremioAtendente(p, regras_);
        const qsizetype depois = leitura_.abre(linha, *lida, 2);
        linha[depois] = QVariant(qint64(premio.valor.cents()));
        linha[depois + 1] = QVariant(premio.regra);
        return true;
    }

private:
    std::unique_ptr<exq::report::Dataset> propria_;
    exq::report::Dataset& linhas_;
    RegrasAtendente regras_;
    QStringList campos_;
    std::vector<int> posicao_;
    LinhasACompletar leitura_;
};

// The live instalments paid in the period that count (none of a debt agreement), as `F`.
const QString kPagasNoPeriodo =
    QStringLiteral("F.flExcluida = 0 AND F.dtPago >= :inicio AND F.dtPago < :depoisDoFim\n"
                   "  AND NOT EXISTS (SELECT 1 FROM funFaturaAcordoOS FA WHERE FA.idFatura = F.idFatura)");

// The lines of the orders with an instalment paid in the period, summed once per `grupo` into
// `somas`: only those orders' lines are read, where vwFunPercentualComissao sums the lines of every
// order ever registered before the period's few are joined to it. Derived tables, not a WITH
// list: a materialized list has no statistics, and PostgreSQL then joined a year's rows to it row
// by row.
QString linhasDasOrdensPagas(const QString& somas, const QString& condicao, const QString& grupo)
{
    return QStringLiteral("(SELECT %1\n"
                          "       FROM funComponenteOS CO\n"
                          "       WHERE %2CO.idOS IN (SELECT FO.idOS FROM funFaturaOS FO\n"
                          "                         JOIN cntFatura F ON F.idFatura = FO.idFatura\n"
                          "                         WHERE ")
               .arg(somas, condicao) +
           kPagasNoPeriodo + QStringLiteral(")\n       GROUP BY %1)").arg(grupo);
}

const QString kValorDaLinha = QStringLiteral("CO.qtComponente * CO.vlComponente - CO.vlDesconto");

// Each commissioned user's part of those orders (PC), and per order (BO) the part's base and the
// order's totals, shared as vwFunPercentualComissao shares them: the value of a user's lines over
// the value of every line with a user; lines all worth nothing split the order evenly. The base
// and the totals are one grouping: PostgreSQL, which cannot tell how few orders a period keeps,
// joined a further grouping row by row.
// `ligacao`: how PC joins what comes before it (none where it comes first).
QString partesDasOrdensPagas(const QString& ligacao = QString())
{
    return linhasDasOrdensPagas(QStringLiteral("CO.idOS, CO.idUsuarioComissiona AS idUsuario, CAST(SUM(%1) AS BIGINT) "
                                               "AS vlParte")
                                    .arg(kValorDaLinha),
                                QStringLiteral("CO.idUsuarioComissiona > 0 AND "),
                                QStringLiteral("CO.idOS, CO.idUsuarioComissiona")) +
           QStringLiteral(" PC") + (ligacao.isEmpty() ? QString() : QStringLiteral(" ON ") + ligacao) +
           QStringLiteral("\nJOIN ") +
           linhasDasOrdensPagas(
               QStringLiteral(
                   "CO.idOS, CAST(SUM(CASE WHEN CO.idUsuarioComissiona > 0 THEN %1 END) AS BIGINT) AS vlBase,\n"
                   "       COUNT(DISTINCT CASE WHEN CO.idUsuarioComissiona > 0\n"
                   "                           THEN CO.idUsuarioComissiona END) AS qtUsuarios,\n"
                   "       CAST(SUM(%1) AS BIGINT) AS vlTotalComponente,\n"
                   "       CAST(SUM(CO.vlComissao) AS BIGINT) AS vlTotalComissao")
                   .arg(kValorDaLinha),
               QString(), QStringLiteral("CO.idOS")) +
           QStringLiteral(" BO ON BO.idOS = PC.idOS\n");
}

const QString kParteDoUsuario =
    QStringLiteral("CASE WHEN BO.vlBase > 0 THEN PC.vlParte ELSE 1 END AS vlParteUsuario,\n"
                   "       CASE WHEN BO.vlBase > 0 THEN BO.vlBase ELSE BO.qtUsuarios END AS vlBaseComissionada");

} // namespace

ComandoPremiacao ComandoPremiacaoAtendente(const exq::db::Connection& conexao, const FiltroPremiacaoAtendente& filtro)
{
    const exq::db::Dialect& d = conexao.dialect();
    ComandoPremiacao c;
    c.sql = QStringLiteral(
                "SELECT U.idPessoa AS idUsuario, PE.nmPessoa AS nmUsuario, OS.idOS, OS.cdOS, OS.dtOS, F.cdReferencia,\n"
                "       F.dtPago, F.vlPago,\n"
                "       PG.idFormaPagamento, PG.nmFormaPagamento, PG.flAvista, OS.vlCredito, OS.vlDesconto,\n"
                "       OS.vlCreditoTaxaDoExequorio, CA.Cargo, FCA.nmFilial, OS.flAnexoCertidao,\n       ") +
            d.daysBetween(QStringLiteral("F.dtVencimento"), QStringLiteral("F.dtPago")) +
            QStringLiteral(" AS nnDiasAposVencimento,\n       ") +
            d.daysBetween(QStringLiteral("OS.dtOS"), QStringLiteral("F.dtPago")) +
            QStringLiteral(" AS nnDiasAposOrdem,\n       ") + kParteDoUsuario +
            QStringLiteral(",\n"
                           "       CASE WHEN BO.vlBase > 0 THEN (1.0 * PC.vlParte) / BO.vlBase\n"
                           "            ELSE 1.0 / BO.qtUsuarios END AS vlPercentual,\n"
                           // An order without components counts 1,00 (the templates divide by it).
                           "       COALESCE(BO.vlTotalComponente, 100) AS vlTotalComponenteOS,\n"
                           "       CASE WHEN BO.vlTotalComissao IS NULL THEN COALESCE(BO.vlTotalComponente, 100)\n"
                           "            ELSE BO.vlTotalComissao END AS vlTotalComissaoOS\n"
                           "FROM cntFatura F\n"
                           "JOIN funFaturaOS FOS ON FOS.idFatura = F.idFatura\n"
                           "JOIN tbgFormaPagamento PG ON PG.idFormaPagamento = FOS.idFormaPagamento\n"
                           "JOIN funOS OS ON OS.idOS = FOS.idOS\n"
                           "JOIN ") +
            partesDasOrdensPagas(QStringLiteral("PC.idOS = OS.idOS")) +
            // The user and his name from their tables, as in the detailed premium below.
            QStringLiteral("JOIN segUsuario U ON U.idPessoa = PC.idUsuario\n"
                           "JOIN tbgPessoa PE ON PE.idPessoa = U.idPessoa\n"
                           "JOIN tbgFilial FL ON FL.idFilial = OS.idFilialCadastro\n"
                           // One career per user: the first of his active ones.
                           "LEFT JOIN (SELECT idUsuario, MIN(idCarreira) AS idCarreira FROM dbFolha.vwCarreiraAtiva\n"
                           "           GROUP BY idUsuario) CU ON CU.idUsuario = U.idPessoa\n"
                           "LEFT JOIN dbFolha.vwCarreiraAtiva CA ON CA.idCarreira = CU.idCarreira\n"
                           "LEFT JOIN tbgFilial FCA ON FCA.idFilial = CA.idFilial\n"
                           "WHERE ") +
            kPagasNoPeriodo + QStringLiteral("\n");
    c.params.add(QStringLiteral(":inicio"), QDateTime(filtro.inicio, QTime(0, 0)));
    c.params.add(QStringLiteral(":depoisDoFim"), QDateTime(filtro.fim.addDays(1), QTime(0, 0)));
    const struct {
        int chave;
        const char* condicao;
        const char* nome;
    } filtros[] = {{filtro.idCoordenador, "FL.idCoordenador = :coordenador", ":coordenador"},
                   {filtro.idEmpresa, "FL.idEmpresa = :empresa", ":empresa"},
                   {filtro.idRegional, "FL.idRegional = :regional", ":regional"},
                   {filtro.idFilial, "OS.idFilialCadastro = :filial", ":filial"},
                   {filtro.idFilialAtendente, "U.idFilial = :filialAtendente", ":filialAtendente"},
                   {filtro.idUsuario, "PC.idUsuario = :usuario", ":usuario"}};
    for (const auto& f : filtros)
        if (f.chave > 0) {
            c.sql += QStringLiteral("  AND ") + QString::fromLatin1(f.condicao) + QLatin1Char('\n');
            c.params.add(QString::fromLatin1(f.nome), f.chave);
        }
    c.sql += QStringLiteral("ORDER BY PE.nmPessoa, F.dtPago, U.idPessoa, F.idFatura");
    return c;
}

std::unique_ptr<exq::report::Dataset> DadosPremiacaoAtendente(exq::db::Connection& conexao,
                                                              const FiltroPremiacaoAtendente& filtro,
                                                              const RegrasAtendente& regras)
{
    const ComandoPremiacao comando = ComandoPremiacaoAtendente(conexao, filtro);
    return std::make_unique<DatasetPremiacaoAtendente>(
        std::make_unique<exq::report::QueryDataset>(conexao, comando.sql, comando.params), regras);
}

std::shared_ptr<exq::report::Dataset> PremiosDasLinhas(exq::report::Dataset& linhas, const RegrasAtendente& regras)
{
    return std::make_shared<DatasetPremiacaoAtendente>(linhas, regras);
}

} // namespace exq::commissions

namespace exq::commissions {

namespace {

// The detailed statement's rows, each completed as it is read, here or elsewhere (as above).
class DatasetPremiacaoDetalhada : public exq::report::Dataset {
public:
    explicit DatasetPremiacaoDetalhada(std::unique_ptr<exq::report::Dataset> linhas)
        : propria_(std::move(linhas)), linhas_(*propria_), leitura_(true)
    {
    }
    explicit DatasetPremiacaoDetalhada(exq::report::Dataset& linhas) : linhas_(linhas), leitura_(false) {}
    void open() override
    {
        linhas_.open();
        campos_ = linhas_.fields();
        posicao_.clear();
        for (const char* nome : {"idUsuario", "vlComissaoLinha", "idUsuarioComissiona", "flAnexoCertidao",
                                 "vlParteUsuario", "vlBaseComissionada"})
            posicao_.push_back(PosicaoDoCampo(campos_, QString::fromLatin1(nome)));
        campos_ << QStringLiteral("vlComissaoInformada") << QStringLiteral("vlComissao")
                << QStringLiteral("comissionar");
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
        const exq::report::Row* lida = leitura_.le(linhas_, linha);
        if (!lida) {
            leitura_.esquece();
            return false;
        }
        const auto v = [&](int i) -> const QVariant& { return valorEm(*lida, posicao_[i]); };
        const bool certidao = CertidaoEmOrdem(inteiroOuNuloDe(v(3)));
        const Money comissao = exq::db::isNull(v(1)) ? Money() : exq::db::asMoney(v(1));
        const bool dele = !exq::db::isNull(v(2)) && inteiroDe(v(2)) == inteiroDe(v(0));
        const Money parte = aplica(comissao, Taxa{1, 0}, Parte{inteiroDe(v(4)), qMax<qint64>(1, inteiroDe(v(5)))});
        static const QString kSim = QStringLiteral("SIM");
        static const QString kNao = QStringLiteral("NÃO");
        const qsizetype depois = leitura_.abre(linha, *lida, 3);
        linha[depois] = QVariant(qint64(certidao && dele ? comissao.cents() : 0));
        linha[depois + 1] = QVariant(qint64(certidao ? parte.cents() : 0));
        linha[depois + 2] = QVariant(certidao && comissao != Money() ? kSim : kNao);
        return true;
    }

private:
    std::unique_ptr<exq::report::Dataset> propria_;
    exq::report::Dataset& linhas_;
    QStringList campos_;
    std::vector<int> posicao_;
    LinhasACompletar leitura_;
};

} // namespace

ComandoPremiacao ComandoPremiacaoAtendenteDetalhado(const FiltroPremiacaoAtendente& filtro)
{
    ComandoPremiacao c;
    c.sql =
        QStringLiteral(
            "SELECT U.idPessoa AS idUsuario, PE.nmPessoa AS nmUsuario, OS.idOS, OS.cdOS,\n"
            "       fnFormataData(OS.dtOS, 'dd/MM/yyyy') AS dtOS,\n"
            "       CO.vlComponente, CO.vlDesconto, CO.qtComponente * (CO.vlComponente - CO.vlDesconto) AS vlTotal,\n"
            "       OS.vlCredito, S.dsServico, CO.vlComissao AS vlComissaoLinha, CO.idUsuarioComissiona,\n"
            "       OS.flAnexoCertidao, ") +
        kParteDoUsuario + QStringLiteral("\nFROM ") + partesDasOrdensPagas() +
        // The user and his name from their tables, not vwUsuario, whose joins (the user's branch)
        // made the statement too many tables for PostgreSQL to order as a whole: it then joined
        // every order line there is to the period's shares instead of looking up their orders'.
        QStringLiteral("JOIN segUsuario U ON U.idPessoa = PC.idUsuario\n"
                       "JOIN tbgPessoa PE ON PE.idPessoa = U.idPessoa\n"
                       "JOIN funOS OS ON OS.idOS = PC.idOS\n"
                       "JOIN tbgFilial FL ON FL.idFilial = OS.idFilialCadastro\n"
                       "JOIN funComponenteOS CO ON CO.idOS = OS.idOS\n"
                       "JOIN funComponente C ON C.idComponente = CO.idComponente\n"
                       "JOIN cntServico S ON S.idServico = C.idServico\n"
                       // The shares hold only the orders with a live instalment paid in the period.
                       "WHERE 1 = 1\n");
    c.params.add(QStringLiteral(":inicio"), QDateTime(filtro.inicio, QTime(0, 0)));
    c.params.add(QStringLiteral(":depoisDoFim"), QDateTime(filtro.fim.addDays(1), QTime(0, 0)));
    const struct {
        int chave;
        const char* condicao;
        const char* nome;
    } filtros[] = {{filtro.idCoordenador, "FL.idCoordenador = :coordenador", ":coordenador"},
                   {filtro.idEmpresa, "FL.idEmpresa = :empresa", ":empresa"},
                   {filtro.idRegional, "FL.idRegional = :regional", ":regional"},
                   {filtro.idFilial, "OS.idFilialCadastro = :filial", ":filial"},
                   {filtro.idFilialAtendente, "U.idFilial = :filialAtendente", ":filialAtendente"},
                   {filtro.idUsuario, "OS.idUsuarioCadastro = :usuario", ":usuario"}};
    for (const auto& f : filtros)
        if (f.chave > 0) {
            c.sql += QStringLiteral("  AND ") + QString::fromLatin1(f.condicao) + QLatin1Char('\n');
            c.params.add(QString::fromLatin1(f.nome), f.chave);
        }
    c.sql += QStringLiteral("ORDER BY PE.nmPessoa, OS.cdOS, OS.dtOS, U.idPessoa, CO.idComponenteOs");
    return c;
}

std::unique_ptr<exq::report::Dataset> DadosPremiacaoAtendenteDetalhado(exq::db::Connection& conexao,
                                                                       const FiltroPremiacaoAtendente& filtro)
{
    const ComandoPremiacao comando = ComandoPremiacaoAtendenteDetalhado(filtro);
    return std::make_unique<DatasetPremiacaoDetalhada>(
        std::make_unique<exq::report::QueryDataset>(conexao, comando.sql, comando.params));
}

std::shared_ptr<exq::report::Dataset> PremiosDetalhadosDasLinhas(exq::report::Dataset& linhas)
{
    return std::make_shared<DatasetPremiacaoDetalhada>(linhas);
}

} // namespace exq::commissions
