#include "reports_finance/ExportacaoMastermaq.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "reports_finance/ArquivosEmConjunto.h"

namespace exq::reports_finance {

namespace {

using exq::reports::ComandoSql;
using exq::reports::ReportFilter;

// Rows a page of PostgreSQL holds: its whole result comes at once, and pages keep the memory
// the same whatever the number of orders.
constexpr int kLinhasPorPagina = 10000;

// Both totals count only the live instalments (a deleted one, or one an agreement replaced, is
// marked deleted and kept): the first is the sum the order keeps of them, the second the part
// paid by a cash method.
const QString kSelecao = QStringLiteral(
    "SELECT O.idOS, O.cdOS, O.dsNotaFiscal, O.dtOS, P.nmPessoa, PF.idPessoa AS idPF, PF.cdCPF, PJ.cdCNPJ,"
    " E.nmLogradouro, E.nmCidade, E.cdCEP, E.sgEstado, O.vlSomaLancada AS vlTotalOS,"
    " COALESCE((SELECT SUM(F.vlFatura) FROM funFaturaOS FO JOIN cntFatura F ON F.idFatura = FO.idFatura"
    " WHERE FO.idOS = O.idOS AND F.flExcluida = 0 AND FO.idFormaPagamento IN"
    " (SELECT FP.idFormaPagamento FROM tbgFormaPagamento FP WHERE FP.flAvista = 1)), 0) AS vlTotalAvista"
    " FROM funOS O"
    " LEFT JOIN tbgPessoa P ON P.idPessoa = O.idPessoaSolicitante"
    " LEFT JOIN tbgPessoaFisica PF ON PF.idPessoa = O.idPessoaSolicitante"
    " LEFT JOIN tbgPessoaJuridica PJ ON PJ.idPessoa = O.idPessoaSolicitante"
    " LEFT JOIN vwEndereco E ON E.idLogradouro = O.idLogradouroSolicitante");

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

// The records of one order into the three files; an order the layout cannot hold stops all.
void escreveOrdem(ArquivosEmConjunto& arquivos, const OrdemExportada& ordem)
{
    if (const auto recusa = RecusaDaOrdem(ordem))
        throw ErroDeGravacao(*recusa + QStringLiteral(" Nenhum arquivo foi gravado."));
    arquivos.escreve(0, LinhaWindows1252(RegistroSRC(ordem)));
    arquivos.escreve(1, LinhaWindows1252(RegistroFMVIM(ordem)));
    arquivos.escreve(2, LinhaWindows1252(RegistroFMVI2(ordem)));
}

// An order without a number has no place in the files; the pages, which go by the numbers,
// would not even meet it.
void recusaOrdemSemNumero(exq::db::Connection& conexao, const FiltroMastermaq& filtro)
{
    ReportFilter f = filtros(filtro);
    f.condicao({QStringLiteral("O.cdOS IS NULL"), {}});
    const ComandoSql c = f.comando(QStringLiteral("SELECT O.idOS FROM funOS O"), QStringLiteral("LIMIT 1"));
    if (!exq::db::isNull(conexao.scalar(c.sql, c.params)))
        throw ErroDeGravacao(RecusaDaOrdem(OrdemExportada{}).value() + QStringLiteral(" Nenhum arquivo foi gravado."));
}

} // namespace

QStringList ArquivosMastermaq()
{
    return {QStringLiteral("SRC.txt"), QStringLiteral("FMVIM.txt"), QStringLiteral("FMVI2.txt")};
}

ComandoSql ConsultaMastermaq(const FiltroMastermaq& filtro, std::optional<qlonglong> depoisDe, int limite)
{
    ReportFilter f = filtros(filtro);
    if (depoisDe)
        f.condicao({QStringLiteral("O.cdOS > ?"), {*depoisDe}});
    QString fim = QStringLiteral("ORDER BY O.cdOS");
    if (limite > 0)
        fim += QStringLiteral(" LIMIT %1").arg(limite);
    return f.comando(kSelecao, fim);
}

OrdemExportada OrdemDaLinha(const exq::db::Query& linha)
{
    OrdemExportada o;
    if (!linha.isNull(QStringLiteral("cdOS")))
        o.cdOS = QString::number(linha.integer(QStringLiteral("cdOS")));
    o.dsNotaFiscal = linha.text(QStringLiteral("dsNotaFiscal"));
    o.dtOS = linha.dateTime(QStringLiteral("dtOS"));
    o.nmPessoa = linha.text(QStringLiteral("nmPessoa"));
    o.nmLogradouro = linha.text(QStringLiteral("nmLogradouro"));
    o.nmCidade = linha.text(QStringLiteral("nmCidade"));
    o.cdCEP = linha.text(QStringLiteral("cdCEP"));
    o.sgEstado = linha.text(QStringLiteral("sgEstado"));
    o.temPessoaFisica = !linha.isNull(QStringLiteral("idPF"));
    o.cdCPF = linha.text(QStringLiteral("cdCPF"));
    o.cdCNPJ = linha.text(QStringLiteral("cdCNPJ"));
    o.vlTotalOS = linha.money(QStringLiteral("vlTotalOS"));
    o.vlTotalAvista = linha.money(QStringLiteral("vlTotalAvista"));
    return o;
}

int ExportaMastermaq(exq::db::Connection& conexao, const FiltroMastermaq& filtro, const QString& pasta)
{
    ArquivosEmConjunto arquivos(pasta, ArquivosMastermaq());
    int ordens = 0;
    if (conexao.engine() == exq::db::Engine::Sqlite) {
        // SQLite reads forward as the rows are asked for, and one statement sees one state.
        recusaOrdemSemNumero(conexao, filtro);
        const ComandoSql c = ConsultaMastermaq(filtro);
        exq::db::Query q(conexao, c.sql, c.params);
        while (q.next()) {
            escreveOrdem(arquivos, OrdemDaLinha(q));
            ++ordens;
        }
    } else {
        // The pages see one state of the database, as a single statement would.
        exq::db::Transaction leitura(conexao);
        if (conexao.transactionDepth() == 1)
            conexao.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
        recusaOrdemSemNumero(conexao, filtro);
        std::optional<qlonglong> ultimo;
        for (;;) {
            const ComandoSql c = ConsultaMastermaq(filtro, ultimo, kLinhasPorPagina);
            exq::db::Query q(conexao, c.sql, c.params);
            int naPagina = 0;
            while (q.next()) {
                const OrdemExportada ordem = OrdemDaLinha(q);
                escreveOrdem(arquivos, ordem);
                ultimo = q.integer(QStringLiteral("cdOS"));
                ++naPagina;
            }
            ordens += naPagina;
            if (naPagina < kLinhasPorPagina)
                break;
        }
        leitura.commit();
    }
    arquivos.conclui();
    return ordens;
}

} // namespace exq::reports_finance
