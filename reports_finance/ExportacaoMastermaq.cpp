#include "reports_finance/ExportacaoMastermaq.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QSqlError>
#include <QSqlQuery>

namespace exq::reports_finance {

namespace {

using exq::reports::ComandoSql;
using exq::reports::ReportFilter;

// Both totals count only the live instalments (a deleted one, or one an agreement replaced, is
// marked deleted and kept): the first is the sum the order keeps of them, the second the part
// paid by a cash method. The street, city and state are those vwEndereco gives, read from the
// address tables themselves: SQLite cannot merge a view of outer joins into the right side of
// an outer join and would scan the whole view for every order.
const QString kSelecao =
    QStringLiteral("SELECT O.cdOS, O.dsNotaFiscal, O.dtOS, P.nmPessoa, PF.idPessoa AS idPF, PF.cdCPF, PJ.cdCNPJ,"
                   " L.nmLogradouro, C.nmCidade, L.cdCEP, E.sgEstado, O.vlSomaLancada AS vlTotalOS,"
                   " COALESCE((SELECT SUM(F.vlFatura) FROM funFaturaOS FO JOIN cntFatura F ON F.idFatura = FO.idFatura"
                   " WHERE FO.idOS = O.idOS AND F.flExcluida = 0 AND FO.idFormaPagamento IN"
                   " (SELECT FP.idFormaPagamento FROM tbgFormaPagamento FP WHERE FP.flAvista = 1)), 0) AS vlTotalAvista"
                   " FROM funOS O"
                   " LEFT JOIN tbgPessoa P ON P.idPessoa = O.idPessoaSolicitante"
                   " LEFT JOIN tbgPessoaFisica PF ON PF.idPessoa = O.idPessoaSolicitante"
                   " LEFT JOIN tbgPessoaJuridica PJ ON PJ.idPessoa = O.idPessoaSolicitante"
                   " LEFT JOIN tbgLogradouro L ON L.idLogradouro = O.idLogradouroSolicitante"
                   " LEFT JOIN tbgBairro B ON B.idBairro = L.idBairro"
                   " LEFT JOIN tbgCidade C ON C.idCidade = B.idCidade"
                   " LEFT JOIN tbgEstado E ON E.idEstado = C.idEstado");

// The columns of kSelecao, in its order.
struct ColunaExportada {
    enum : int {
        cdOS,
        dsNotaFiscal,
        dtOS,
        nmPessoa,
        idPF,
        cdCPF,
        cdCNPJ,
        nmLogradouro,
        nmCidade,
        cdCEP,
        sgEstado,
        vlTotalOS,
        vlTotalAvista
    };
};

ReportFilter filtros(const FiltroMastermaq& filtro)
{
    ReportFilter f;
    if (filtro.cdOS)
        f.condicao({QStringLiteral("O.cdOS = ?"), {*filtro.cdOS}});
    if (filtro.de && filtro.ate)
        f.periodo(QStringLiteral("O.dtOS"), *filtro.de, *filtro.ate);
    if (!exq::db::isNull(filtro.idFilialCadastro))
        f.condicao({QStringLiteral("O.idFilialCadastro = ?"), {filtro.idFilialCadastro}});
    return f;
}

// The order's day and time of day as stored, without a time zone: a SQLite text is read digit
// by digit (building a local date-time asks the system's zone for every row).
void instanteDaOrdem(const QVariant& valor, OrdemExportada& o)
{
    if (valor.typeId() == QMetaType::QString) {
        const QString t = valor.toString();
        const auto n = [&t](int de, int tamanho) { return QStringView(t).mid(de, tamanho).toInt(); };
        if (t.size() >= 19 && t[4] == u'-' && t[7] == u'-' && t[13] == u':' && t[16] == u':') {
            o.dtOS = QDate(n(0, 4), n(5, 2), n(8, 2));
            o.hrOS = QTime(n(11, 2), n(14, 2), n(17, 2));
            return;
        }
    }
    const QDateTime lido = exq::db::asDateTime(valor);
    o.dtOS = lido.date();
    o.hrOS = lido.time();
}

QString texto(const QSqlQuery& q, int c)
{
    const QVariant v = q.value(c);
    return exq::db::isNull(v) ? QString() : v.toString();
}

OrdemExportada ordemDaLinha(const QSqlQuery& q)
{
    using C = ColunaExportada;
    OrdemExportada o;
    if (!exq::db::isNull(q.value(C::cdOS)))
        o.cdOS = QString::number(q.value(C::cdOS).toLongLong());
    o.dsNotaFiscal = texto(q, C::dsNotaFiscal);
    instanteDaOrdem(q.value(C::dtOS), o);
    o.nmPessoa = texto(q, C::nmPessoa);
    o.nmLogradouro = texto(q, C::nmLogradouro);
    o.nmCidade = texto(q, C::nmCidade);
    o.cdCEP = texto(q, C::cdCEP);
    o.sgEstado = texto(q, C::sgEstado);
    o.temPessoaFisica = !exq::db::isNull(q.value(C::idPF));
    o.cdCPF = texto(q, C::cdCPF);
    o.cdCNPJ = texto(q, C::cdCNPJ);
    o.vlTotalOS = exq::db::asMoney(q.value(C::vlTotalOS));
    o.vlTotalAvista = exq::db::asMoney(q.value(C::vlTotalAvista));
    return o;
}

// The records of one order into the three files; an order the layout cannot hold stops all.
void escreveOrdem(ArquivosEmConjunto& arquivos, const OrdemExportada& ordem)
{
    if (const auto recusa = RecusaDaOrdem(ordem))
        throw ErroDeGravacao(*recusa + QStringLiteral(" Nenhum arquivo foi gravado."));
    arquivos.escreve(0, LinhaWindows1252(RegistroSRC(ordem)));
    arquivos.escreve(1, LinhaWindows1252(RegistroFMVIM(ordem)));
    arquivos.escreve(2, LinhaWindows1252(RegistroFMVI2(ordem)));
}

} // namespace

QStringList ArquivosMastermaq()
{
    return {QStringLiteral("SRC.txt"), QStringLiteral("FMVIM.txt"), QStringLiteral("FMVI2.txt")};
}

ComandoSql ConsultaMastermaq(const FiltroMastermaq& filtro)
{
    return filtros(filtro).comando(kSelecao, QStringLiteral("ORDER BY O.cdOS"));
}

std::optional<MastermaqEscrita> EscreveMastermaq(exq::db::Connection& conexao, const FiltroMastermaq& filtro,
                                                 const QString& pasta, const std::function<bool()>& cancelada)
{
    const auto parou = [&cancelada] { return cancelada && cancelada(); };
    auto arquivos = std::make_unique<ArquivosEmConjunto>(pasta, ArquivosMastermaq());
    // A statement of its own, read forward: SQLite steps through it as the rows are asked for
    // and PostgreSQL sends them one at a time, so the memory stays the same whatever the number
    // of orders (the connection's readers take a PostgreSQL result whole). One statement sees
    // one state of the database. Nothing else runs on the connection while it is read.
    const ComandoSql c = ConsultaMastermaq(filtro);
    conexao.usePlan(exq::db::Connection::Plan::ForValues);
    QSqlQuery q(conexao.database());
    q.setForwardOnly(true);
    if (!q.prepare(exq::db::expandListParameters(c.sql, c.params)))
        throw exq::db::DbError(exq::db::errorText(q));
    exq::db::bindParameters(q, c.params);
    if (!q.exec()) {
        if (parou())
            return std::nullopt; // interrupted as it was stopped
        throw exq::db::DbError(exq::db::errorText(q));
    }
    int ordens = 0;
    while (q.next()) {
        if (parou())
            return std::nullopt;
        escreveOrdem(*arquivos, ordemDaLinha(q));
        ++ordens;
    }
    if (parou())
        return std::nullopt;
    if (q.lastError().isValid())
        throw exq::db::DbError(exq::db::errorText(q));
    arquivos->grava();
    return MastermaqEscrita{std::move(arquivos), ordens};
}

int ExportaMastermaq(exq::db::Connection& conexao, const FiltroMastermaq& filtro, const QString& pasta)
{
    std::optional<MastermaqEscrita> escrita = EscreveMastermaq(conexao, filtro, pasta);
    escrita->arquivos->conclui();
    return escrita->ordens;
}

} // namespace exq::reports_finance
