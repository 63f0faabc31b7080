#include "sales/ParcelasVenda.h"

#include "bank_collection/Public.h"
#include "contracts/Public.h"
#include "core/services/TextServices.h"
#include "platform/db/Connection.h"
#include "platform/db/KeysInOrder.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "sales/Public.h"

#include <QHash>
#include <atomic>

namespace exq::sales {

namespace {

void executa(db::StoredProc& sp, const QString& recusa)
{
    sp.ExecProc();
    if (sp.Retorno() == -1)
        throw db::DbError(recusa);
}

void historico(db::Connection& conexao, qint64 idVenda, int idUsuario, const QString& texto)
{
    db::StoredProc sp(conexao, QString::fromLatin1(kSPIfunHistoricoVenda));
    sp.setParam(QStringLiteral("@idVenda"), idVenda)
        .setParam(QStringLiteral("@idUsuario"), idUsuario)
        .setParam(QStringLiteral("@dsHistorico"), texto + QString::number(idVenda));
    executa(sp, QStringLiteral("Venda não encontrada."));
}

QString semFilial(db::Connection& conexao, const QVariant& idFilial)
{
    const QVariant nome =
        conexao.scalar(QStringLiteral("SELECT nmFilial FROM tbgFilial WHERE idFilial = :f"), {{":f", idFilial}});
    if (db::isNull(nome))
        return QStringLiteral("O usuário não tem filial cadastrada para a emissão de boletos.");
    return QStringLiteral("A filial %1 não tem banco de boletos cadastrado.").arg(nome.toString().trimmed());
}

} // namespace

namespace {

// The sale's invoices, the deleted ones too: the boleto queries' subquery.
const QString kFaturasDaVenda = QStringLiteral("SELECT FV.idFatura FROM funFaturaVenda FV WHERE FV.idVenda = :idVenda");

} // namespace

QList<int> BancosDosBoletosDaVenda(db::Connection& conexao, qint64 idVenda)
{
    QList<int> bancos;
    db::Query q(conexao, boleto::SqlBancosPossiveisDasFaturas(kFaturasDaVenda),
                {{QStringLiteral(":idVenda"), idVenda}});
    while (q.next())
        bancos << static_cast<int>(q.integer(QStringLiteral("idBanco")));
    return bancos;
}

namespace {

// What every form of the list reads of a line, from where, and which lines.
const QString kColunasDaLinha = QStringLiteral(
    "FO.idFunFaturaVenda, FO.idFatura, FO.idVenda, FO.nnDocumento, FP.nmFormaPagamento, FP.flGeraNumeroDocumento, "
    "F.cdReferencia, F.dtVencimento, F.vlFatura, F.dtPago, F.vlPago, U.nmLogin, UP.nmPessoa AS nmUsuario");
const QString kLinhas = QStringLiteral("funFaturaVenda FO JOIN cntFatura F ON F.idFatura = FO.idFatura "
                                       "JOIN tbgFormaPagamento FP ON FP.idFormaPagamento = FO.idFormaPagamento");
// The settling user from the user and person tables themselves: SQLite builds a view of joins
// whole where it stands on the right of a LEFT JOIN, every user for each list.
const QString kQuemBaixou = QStringLiteral("LEFT JOIN segUsuario U ON U.idPessoa = F.idPessoaBaixa "
                                           "LEFT JOIN tbgPessoa UP ON UP.idPessoa = U.idPessoa "
                                           "WHERE F.flExcluida = 0 AND FO.idVenda = :idVenda");

// The list over the boletos of one bank's table, `condicao` added to the lines' own.
QString sqlNumBanco(const boleto::UltimoBoletoNoBanco& banco, const QString& condicao = QString())
{
    return QStringLiteral("SELECT %1, %2 FROM %3 %4 %5%6 ORDER BY F.dtVencimento, F.cdReferencia")
        .arg(kColunasDaLinha, banco.colunas, kLinhas, banco.juncao, kQuemBaixou, condicao);
}

} // namespace

QString SqlParcelasDaVenda(const QList<int>& bancos)
{
    QList<boleto::UltimoBoletoNoBanco> emTabelas;
    for (const int idBanco : bancos) {
        boleto::UltimoBoletoNoBanco b =
            boleto::SqlUltimoBoletoNoBanco(idBanco, QStringLiteral("F.idFatura"), QStringLiteral("UB"));
        if (!b.juncao.isEmpty())
            emTabelas.append(std::move(b));
    }
    // No boleto anywhere: the lines alone.
    if (emTabelas.isEmpty())
        return QStringLiteral("SELECT %1, CAST(NULL AS INTEGER) AS idBoleto, CAST(NULL AS VARCHAR(40)) AS "
                              "nnNossoNumero, '' AS BancoBoleto, 0 AS idBancoBoleto FROM %2 %3 "
                              "ORDER BY F.dtVencimento, F.cdReferencia")
            .arg(kColunasDaLinha, kLinhas, kQuemBaixou);
    // The usual sale, its boletos at one bank: each line's latest by key from that one table.
    if (emTabelas.size() == 1)
        return sqlNumBanco(emTabelas[0]);
    // Boletos at several banks: those of the sale's invoices alone, in the tables of its banks,
    // joined to the lines and the latest of each line kept. The server joins and ranks the few
    // rows as they are, where a pick of the latest made apart was taken for a row and rescanned
    // for every line.
    const QString boletos = boleto::SqlBoletosDasFaturas(kFaturasDaVenda, bancos);
    return QStringLiteral(
               "SELECT idFunFaturaVenda, idFatura, idVenda, nnDocumento, nmFormaPagamento, flGeraNumeroDocumento, "
               "cdReferencia, dtVencimento, vlFatura, dtPago, vlPago, nmLogin, nmUsuario, idBoleto, nnNossoNumero, "
               "BancoBoleto, idBancoBoleto FROM ("
               "SELECT %1, UB.idBoleto, UB.nnNossoNumero, COALESCE(UB.BancoBoleto, '') AS BancoBoleto, "
               "COALESCE(UB.idBancoBoleto, 0) AS idBancoBoleto, "
               "ROW_NUMBER() OVER (PARTITION BY FO.idFunFaturaVenda ORDER BY %2) AS nrBoleto "
               "FROM %3 LEFT JOIN (%4) UB ON UB.idFatura = F.idFatura %5) L "
               "WHERE L.nrBoleto = 1 ORDER BY L.dtVencimento, L.cdReferencia")
        .arg(kColunasDaLinha, boleto::OrdemDoUltimoBoleto(QStringLiteral("UB")), kLinhas, boletos, kQuemBaixou);
}

namespace {

// Reads the lines of the list `sql` gives.
std::vector<LinhaParcelaVenda> leLinhas(db::Connection& conexao, qint64 idVenda, const QString& sql)
{
    std::vector<LinhaParcelaVenda> linhas;
    db::Query q(conexao, sql, {{QStringLiteral(":idVenda"), idVenda}});
    // The columns' places, found on the first row.
    struct Colunas {
        explicit Colunas(const db::Query& q)
            : parcela(q), idFunFaturaVenda(parcela.Coluna(QStringLiteral("idFunFaturaVenda"))),
              idVenda(parcela.Coluna(QStringLiteral("idVenda"))), idBoleto(parcela.Coluna(QStringLiteral("idBoleto"))),
              idBancoBoleto(parcela.Coluna(QStringLiteral("idBancoBoleto"))),
              nnNossoNumero(parcela.Coluna(QStringLiteral("nnNossoNumero"))),
              BancoBoleto(parcela.Coluna(QStringLiteral("BancoBoleto")))
        {
        }
        ColunasDaParcela parcela;
        int idFunFaturaVenda, idVenda, idBoleto, idBancoBoleto, nnNossoNumero, BancoBoleto;
    };
    std::optional<Colunas> c;
    while (q.next()) {
        if (!c)
            c.emplace(q);
        // Built where it stays: a line moved in afterwards cost the list a move and a destruction
        // of its dozen members, row after row.
        LinhaParcelaVenda& l = linhas.emplace_back();
        c->parcela.Le(q, l);
        l.idFunFaturaVenda = static_cast<int>(ColunasDaParcela::Inteiro(q, c->idFunFaturaVenda));
        l.idVenda = ColunasDaParcela::Inteiro(q, c->idVenda);
        l.idBoleto = static_cast<int>(ColunasDaParcela::Inteiro(q, c->idBoleto));
        l.idBancoBoleto = static_cast<int>(ColunasDaParcela::Inteiro(q, c->idBancoBoleto));
        l.nnNossoNumero = ColunasDaParcela::Texto(q, c->nnNossoNumero);
        l.BancoBoleto = ColunasDaParcela::Texto(q, c->BancoBoleto);
    }
    return linhas;
}

// The bank whose table held every boleto of the sale listed last (0: none yet). A sale's
// boletos most often lie where the previous sale's do, so a list is first read over that bank
// alone, on the condition that no other bank's table may hold one of the sale's boletos; only
// when it reads no line are the sale's banks sought and the list read again over them.
std::atomic<int> bancoDaUltimaLista{0};

// The list over the one bank `idBanco`, its lines only when no other bank may hold a boleto of one
// of the sale's invoices: their keys' range asked of the kept banks of the invoices (no other
// bank's table opened), once for the statement. Empty for an id without boleto tables.
QString sqlNoBancoPresumido(int idBanco)
{
    thread_local QHash<int, QString> textos;
    const auto feito = textos.constFind(idBanco);
    if (feito != textos.cend())
        return *feito;
    const boleto::UltimoBoletoNoBanco banco =
        boleto::SqlUltimoBoletoNoBanco(idBanco, QStringLiteral("F.idFatura"), QStringLiteral("UB"));
    QString sql;
    // A condition of no row, where a column of the answer cost every line a value more to read.
    // The range's ends each by one seek of the links' key: MIN and MAX in one aggregate read
    // every link of the sale.
    if (!banco.juncao.isEmpty())
        sql = sqlNumBanco(banco, QStringLiteral(" AND NOT (%1)")
                                     .arg(boleto::SqlOutroBancoNaFaixa(
                                         idBanco,
                                         QStringLiteral("(SELECT MIN(FX.idFatura) FROM funFaturaVenda FX "
                                                        "WHERE FX.idVenda = :idVenda)"),
                                         QStringLiteral("(SELECT MAX(FX.idFatura) FROM funFaturaVenda FX "
                                                        "WHERE FX.idVenda = :idVenda)"))));
    textos.insert(idBanco, sql);
    return sql;
}

} // namespace

std::vector<LinhaParcelaVenda> LeParcelasDaVenda(db::Connection& conexao, qint64 idVenda, QString* sql)
{
    // No line: another bank may hold a boleto of the sale, or the sale has no instalment; the
    // banks tell.
    if (const QString noBanco = sqlNoBancoPresumido(bancoDaUltimaLista.load()); !noBanco.isEmpty()) {
        std::vector<LinhaParcelaVenda> linhas = leLinhas(conexao, idVenda, noBanco);
        if (!linhas.empty()) {
            if (sql)
                *sql = noBanco;
            return linhas;
        }
    }
    const QList<int> bancos = BancosDosBoletosDaVenda(conexao, idVenda);
    if (bancos.size() == 1)
        bancoDaUltimaLista.store(bancos[0]);
    if (sql)
        *sql = SqlParcelasDaVenda(bancos);
    return LeParcelasDaVenda(conexao, idVenda, bancos);
}

std::vector<LinhaParcelaVenda> LeParcelasDaVenda(db::Connection& conexao, qint64 idVenda, const QList<int>& bancos)
{
    return leLinhas(conexao, idVenda, SqlParcelasDaVenda(bancos));
}

std::optional<SacadoDaVenda> LeSacadoDaVenda(db::Connection& conexao, qint64 idVenda)
{
    db::Query q(conexao,
                QStringLiteral("SELECT V.idVenda, V.cdVenda, V.dtVenda, V.idFilialVende, V.idLogradouroReside, "
                               "V.nnEnderecoReside, P.nmPessoa, P.flPessoaFisica, P.cdCPF, P.cdCNPJ "
                               "FROM funVenda V JOIN vwPessoa P ON P.idPessoa = V.idPessoa "
                               "WHERE V.idVenda = :v"),
                {{QStringLiteral(":v"), idVenda}});
    if (!q.next())
        return std::nullopt;
    SacadoDaVenda s;
    s.idVenda = q.integer(QStringLiteral("idVenda"));
    s.cdVenda = q.integer(QStringLiteral("cdVenda"));
    s.dtVenda = q.date(QStringLiteral("dtVenda"));
    s.idFilialVende = static_cast<int>(q.integer(QStringLiteral("idFilialVende")));
    s.idLogradouro = static_cast<int>(q.integer(QStringLiteral("idLogradouroReside")));
    s.nnEndereco = q.text(QStringLiteral("nnEnderecoReside")).trimmed();
    s.nmSacado = q.text(QStringLiteral("nmPessoa")).trimmed();
    s.flPessoaFisica = q.flag(QStringLiteral("flPessoaFisica"));
    s.cdDocumento = text::RetornaNumeros(q.text(s.flPessoaFisica ? QStringLiteral("cdCPF") : QStringLiteral("cdCNPJ")));
    return s;
}

QString EmailDoCliente(db::Connection& conexao, qint64 idVenda)
{
    return conexao
        .scalar(QStringLiteral("SELECT P.dsEmail FROM funVenda V JOIN tbgPessoa P ON P.idPessoa = V.idPessoa "
                               "WHERE V.idVenda = :v"),
                {{QStringLiteral(":v"), idVenda}})
        .toString()
        .trimmed();
}

int IdFormaEspecie(db::Connection& conexao)
{
    return static_cast<int>(
        conexao
            .scalar(QStringLiteral(
                        "SELECT idFormaPagamento FROM tbgFormaPagamento WHERE fnFold(nmFormaPagamento) = fnFold(:n) "
                        "ORDER BY idFormaPagamento LIMIT 1"),
                    {{QStringLiteral(":n"), QStringLiteral("ESPÉCIE")}})
            .toLongLong());
}

int QtdParcelasDaVenda(db::Connection& conexao, qint64 idVenda)
{
    return conexao
        .scalar(QStringLiteral("SELECT COUNT(*) FROM funFaturaVenda FV JOIN cntFatura F ON F.idFatura = FV.idFatura "
                               "WHERE FV.idVenda = :v AND F.flExcluida = 0"),
                {{QStringLiteral(":v"), idVenda}})
        .toInt();
}

qint64 UltimoDocumentoDaVenda(db::Connection& conexao, qint64 idVenda)
{
    return conexao
        .scalar(QStringLiteral("SELECT COALESCE(MAX(nnDocumento), 0) FROM funFaturaVenda WHERE idVenda = :v"),
                {{QStringLiteral(":v"), idVenda}})
        .toLongLong();
}

namespace {

// The inputs of one instalment's statements: its invoice (type 7), its link and its history line.
db::SqlParams parametrosDaParcela(qint64 idVenda, const ParcelaDaVenda& p, const QString& nmLogin)
{
    if (p.nnDocumento && *p.nnDocumento < 0)
        throw db::DbError(QStringLiteral("Número de documento inválido: %1").arg(*p.nnDocumento));
    // A new instalment is unpaid, of no contract.
    contracts::CamposDaFatura campos;
    campos.cdReferencia = p.cdReferencia;
    campos.dtVencimento = p.dtVencimento;
    campos.vlFatura = QVariant::fromValue(p.vlParcela);
    campos.flPlano = 0;
    campos.idTipoFatura = kTipoFaturaVenda;
    db::SqlParams params = contracts::parametrosDaFatura(campos, nmLogin);
    params.add(QStringLiteral(":op"), QStringLiteral("I"));
    params.add(QStringLiteral(":venda"), idVenda);
    params.add(QStringLiteral(":forma"), p.idFormaPagamento);
    params.add(QStringLiteral(":doc"), p.nnDocumento ? QVariant(*p.nnDocumento) : QVariant());
    return params;
}

// The link of invoice `F` to the sale, when the sale is there; as SPIfunFaturaVenda writes it.
const QString kLigacaoSql =
    QStringLiteral("INSERT INTO funFaturaVenda (idVenda, idFatura, idFormaPagamento, nnDocumento) "
                   "SELECT V.idVenda, F.idFatura, :forma, :doc FROM %1 JOIN funVenda V ON V.idVenda = :venda");
// The history line of the sale linked in `L`; as SPIfunHistoricoVenda writes it.
const QString kHistoricoSql =
    QStringLiteral("INSERT INTO funHistoricoVenda (idVenda, idUsuario, dsHistorico, dtHistorico) "
                   "SELECT L.idVenda, :idUsuario, :dsHistorico, fnDataServidor() FROM %1");

// PostgreSQL's one statement for an instalment: the invoice, its copy, the link when the sale is
// there and, `comHistorico`, the history line; it gives the invoice's key and the links made.
const QString& sqlNoServidor(bool comHistorico)
{
    static const auto monta = [](bool historico) {
        QString sql = contracts::insercaoComCopiaSql() +
                      QStringLiteral(", L AS (%1 RETURNING idVenda)").arg(kLigacaoSql.arg(QStringLiteral("F")));
        if (historico)
            sql += QStringLiteral(", H AS (%1)").arg(kHistoricoSql.arg(QStringLiteral("L")));
        return sql + QStringLiteral(" SELECT F.idFatura, (SELECT COUNT(*) FROM L) AS qtLigada FROM F");
    };
    static const QString com = monta(true);
    static const QString sem = monta(false);
    return comHistorico ? com : sem;
}

// Stores one instalment as SPIcntFatura (with its audit copy), SPIfunFaturaVenda and, when
// `historico` names its author, SPIfunHistoricoVenda would, without their savepoints: inside a
// generation, its transaction undoes all on a throw. PostgreSQL writes all in one statement.
int gravaParcela(db::Connection& conexao, qint64 idVenda, const ParcelaDaVenda& p, const QString& nmLogin,
                 const AutorDaParcela* historico)
{
    db::SqlParams params = parametrosDaParcela(idVenda, p, nmLogin);
    if (historico) {
        params.add(QStringLiteral(":idUsuario"), historico->idUsuario);
        params.add(QStringLiteral(":dsHistorico"), kHistoricoGeracao + QString::number(idVenda));
    }
    QVariant idFatura;
    bool ligada = false;
    // A refused link undoes the invoice also when no transaction of the caller's holds it.
    std::optional<db::Transaction> propria;
    if (conexao.transactionDepth() == 0)
        propria.emplace(conexao);
    if (conexao.engine() == db::Engine::Postgres) {
        db::Query q(conexao, sqlNoServidor(historico != nullptr), params);
        if (q.next()) {
            idFatura = q.value(QStringLiteral("idFatura"));
            ligada = q.integer(QStringLiteral("qtLigada")) == 1;
        }
    } else {
        static const QString ligacao =
            kLigacaoSql.arg(QStringLiteral("cntFatura F")) + QStringLiteral(" WHERE F.idFatura = :id");
        static const QString linha = kHistoricoSql.arg(QStringLiteral("funVenda L WHERE L.idVenda = :venda"));
        idFatura = contracts::insereFaturaComCopia(conexao, params, nmLogin);
        if (!db::isNull(idFatura)) {
            params.add(QStringLiteral(":id"), idFatura);
            ligada = conexao.exec(ligacao, params) == 1;
        }
        if (ligada && historico)
            conexao.exec(linha, params);
    }
    if (db::isNull(idFatura))
        throw db::DbError(QStringLiteral("Tentativa de Inserir a parcela %1 falhou!").arg(p.cdReferencia));
    if (!ligada)
        throw db::DbError(QStringLiteral("A parcela %1 não pôde ser ligada à venda.").arg(p.cdReferencia));
    if (propria)
        propria->commit();
    return idFatura.toInt();
}

} // namespace

int InsereParcela(db::Connection& conexao, qint64 idVenda, const ParcelaDaVenda& p, const QString& nmLogin)
{
    return gravaParcela(conexao, idVenda, p, nmLogin, nullptr);
}

QList<int> LancaParcelas(db::Connection& conexao, qint64 idVenda, const QList<ParcelaDaVenda>& parcelas,
                         const AutorDaParcela& autor)
{
    QList<int> faturas;
    db::Transaction tx(conexao);
    for (const ParcelaDaVenda& p : parcelas)
        faturas.append(gravaParcela(conexao, idVenda, p, autor.nmLogin, p.flEntrada ? nullptr : &autor));
    tx.commit();
    return faturas;
}

Money TotalDaVenda(db::Connection& conexao, qint64 idVenda)
{
    return db::asMoney(
        conexao.scalar(QStringLiteral("SELECT COALESCE(SUM(qtComponente * vlComponente - vlDesconto), 0) "
                                      "FROM funComponenteVenda WHERE idVenda = :v"),
                       {{QStringLiteral(":v"), idVenda}}));
}

namespace {

// Locks the sale's row for the rest of the caller's transaction, so that a second workstation
// writing instalments of the sale waits here until the first commits (SQLite's begin took the
// writer lock already). The sale's code; a sale not there throws.
qint64 travaVenda(db::Connection& conexao, qint64 idVenda)
{
    static const QString sql = QStringLiteral("SELECT cdVenda FROM funVenda WHERE idVenda = :v");
    static const QString travando = sql + QStringLiteral(" FOR UPDATE");
    const QVariant cdVenda =
        conexao.scalar(conexao.engine() == db::Engine::Postgres ? travando : sql, {{QStringLiteral(":v"), idVenda}});
    if (db::isNull(cdVenda))
        throw db::DbError(QStringLiteral("Venda não encontrada."));
    return cdVenda.toLongLong();
}

// The sale's live instalments as a list shows them: their sum and references.
struct ParcelasAtuais {
    Money vlSoma;
    QStringList referencias;
};

ParcelasAtuais parcelasAtuais(db::Connection& conexao, qint64 idVenda)
{
    ParcelasAtuais atuais;
    db::Query q(conexao,
                QStringLiteral("SELECT F.cdReferencia, F.vlFatura FROM funFaturaVenda FV "
                               "JOIN cntFatura F ON F.idFatura = FV.idFatura WHERE FV.idVenda = :v "
                               "AND F.flExcluida = 0"),
                {{QStringLiteral(":v"), idVenda}});
    while (q.next()) {
        atuais.vlSoma += q.money(QStringLiteral("vlFatura"));
        atuais.referencias << q.text(QStringLiteral("cdReferencia")).trimmed();
    }
    return atuais;
}

} // namespace

PlanoLancado GeraParcelasDaVenda(db::Connection& conexao, qint64 idVenda, PedidoDeParcelasVenda pedido,
                                 const AutorDaParcela& autor)
{
    PlanoLancado plano;
    db::Transaction tx(conexao);
    pedido.cdVenda = travaVenda(conexao, idVenda);
    if (QtdParcelasDaVenda(conexao, idVenda) > 0)
        throw ParcelaRecusada(kMsgJaExistemParcelas);
    const Money total = TotalDaVenda(conexao, idVenda);
    if (total <= Money())
        throw ParcelaRecusada(kMsgVendaSemValor);
    if (total != pedido.vlTotal)
        throw ParcelaRecusada(kMsgTotalAlterado);
    const QString recusa = RecusaDoPedido(pedido);
    if (!recusa.isEmpty())
        throw ParcelaRecusada(recusa);
    pedido.nnUltimoDocumento = UltimoDocumentoDaVenda(conexao, idVenda);
    plano.parcelas = PlanejaParcelasVenda(pedido);
    for (const ParcelaDaVenda& p : plano.parcelas)
        plano.faturas.append(gravaParcela(conexao, idVenda, p, autor.nmLogin, p.flEntrada ? nullptr : &autor));
    tx.commit();
    return plano;
}

ParcelaIncluida IncluiParcelaNaVenda(db::Connection& conexao, qint64 idVenda, const InclusaoNaVenda& inclusao,
                                     const AutorDaParcela& autor)
{
    db::Transaction tx(conexao);
    const qint64 cdVenda = travaVenda(conexao, idVenda);
    const ParcelasAtuais atuais = parcelasAtuais(conexao, idVenda);
    if (atuais.vlSoma != inclusao.vlSomaListada ||
        contracts::ProximaReferencia(atuais.referencias) != inclusao.cdReferencia)
        throw ParcelaRecusada(kMsgParcelaAlterada);
    const Money total = TotalDaVenda(conexao, idVenda);
    if (total <= Money())
        throw ParcelaRecusada(kMsgSemSaldoVendaZero);
    if (atuais.vlSoma >= total)
        throw ParcelaRecusada(kMsgSemSaldoCoberto);
    if (inclusao.vlParcela <= Money())
        throw db::DbError(QStringLiteral("O valor da parcela deve ser maior que zero."));
    if (atuais.vlSoma + inclusao.vlParcela > total)
        throw ParcelaRecusada(QStringLiteral("O valor da parcela passa do saldo a ser parcelado da Venda (%1).")
                                  .arg((total - atuais.vlSoma).toString()));
    ParcelaIncluida incluida;
    ParcelaDaVenda& p = incluida.parcela;
    p.cdReferencia = inclusao.cdReferencia;
    p.dtVencimento = inclusao.dtVencimento;
    p.vlParcela = inclusao.vlParcela;
    p.idFormaPagamento = inclusao.idFormaPagamento;
    p.flBoleto = inclusao.flBoleto;
    if (inclusao.flGeraNumeroDocumento) {
        bool ok = false;
        p.nnDocumento =
            contracts::ProximoNumeroDocumento(QString::number(cdVenda), UltimoDocumentoDaVenda(conexao, idVenda))
                .toLongLong(&ok);
        if (!ok)
            throw db::DbError(QStringLiteral("O código da venda %1 não forma um número de documento.").arg(cdVenda));
    }
    incluida.idFatura = gravaParcela(conexao, idVenda, p, autor.nmLogin, &autor);
    tx.commit();
    return incluida;
}

namespace {

// Where the boletos of a route go: the approved sale account of an inclusion (the cemetery
// generator with that account), else the bank of a branch; Erro when there is none.
struct DestinoDoBoleto {
    QVariant conta;
    QVariant banco;
    int idFilialEmite = 0;
    QString Erro;
};

DestinoDoBoleto leDestino(db::Connection& conexao, RotaBoleto rota, const SacadoDaVenda& s, const AutorDaParcela& autor)
{
    DestinoDoBoleto d;
    d.idFilialEmite = autor.idFilialUsuario;
    if (rota == RotaBoleto::Geracao) {
        db::Query q(conexao,
                    QStringLiteral("SELECT F.idFilial, F.idBanco FROM tbgFilial F "
                                   "JOIN segUsuario U ON U.idFilial = F.idFilial WHERE U.idPessoa = :u"),
                    {{QStringLiteral(":u"), autor.idUsuario}});
        if (q.next()) {
            d.banco = q.value(QStringLiteral("idBanco"));
            if (db::isNull(d.banco))
                d.Erro = semFilial(conexao, q.value(QStringLiteral("idFilial")));
        } else {
            d.Erro = semFilial(conexao, QVariant());
        }
        return d;
    }
    d.conta =
        conexao.scalar(QStringLiteral("SELECT C.idContaBancaria FROM finContaBancaria C "
                                      "JOIN finContaBancariaTipoFatura CT ON CT.idContaBancaria = "
                                      "C.idContaBancaria AND CT.idTipoFatura = :tipo "
                                      "JOIN finContaBancariaFilial CF ON CF.idContaBancaria = "
                                      "C.idContaBancaria AND CF.idFilial = :filial "
                                      "WHERE C.flHomologada = 1 ORDER BY C.idContaBancaria LIMIT 1"),
                       {{QStringLiteral(":tipo"), kTipoFaturaVenda}, {QStringLiteral(":filial"), s.idFilialVende}});
    if (!db::isNull(d.conta)) {
        d.idFilialEmite = s.idFilialVende;
        return d;
    }
    d.banco = conexao.scalar(QStringLiteral("SELECT idBanco FROM tbgFilial WHERE idFilial = :f"),
                             {{QStringLiteral(":f"), autor.idFilialUsuario}});
    if (db::isNull(d.banco))
        d.Erro = semFilial(conexao, autor.idFilialUsuario);
    return d;
}

// The payer's boleto of an invoice at the route's branch; the prefix is the generator's.
boleto::BoletoArguments argumentosDoBoleto(const DestinoDoBoleto& d, const SacadoDaVenda& s, int idFatura)
{
    boleto::BoletoArguments a;
    a.idFatura = idFatura;
    a.idLogradouro = s.idLogradouro;
    a.flPessoaFisica = s.flPessoaFisica;
    a.nmSacado = s.nmSacado;
    a.cdCPFSacado = s.cdDocumento;
    a.nnEnderecoSacado = s.nnEndereco;
    a.idFilialEmite = d.idFilialEmite;
    return a;
}

bool geraNoDestino(const DestinoDoBoleto& d, const SacadoDaVenda& s, int idFatura, boleto::GenerationBatch& lote,
                   QString& Erro)
{
    Erro = d.Erro;
    if (!Erro.isEmpty())
        return false;
    boleto::BoletoArguments a = argumentosDoBoleto(d, s, idFatura);
    if (!db::isNull(d.conta))
        return boleto::GerarBoletoSantanderCemiterio(a, d.conta.toInt(), Erro);
    if (d.banco.toInt() == kBancoSantanderCemiterio) {
        a.Prefixo = kPrefixoCemiterioVenda;
        return boleto::GerarBoletoSantanderCemiterioVenda(a, Money(), QDate(), Erro);
    }
    a.Prefixo = kPrefixoBoletoAdm;
    const bool gerou = boleto::GerarBoletoUnificado(d.banco.toInt(), a, lote, Erro);
    if (!gerou && Erro.isEmpty())
        Erro = QStringLiteral("O banco %1 não emite boletos por este programa.").arg(d.banco.toInt());
    return gerou;
}

QList<FalhaDoBoleto> geraBoletos(db::Connection& conexao, RotaBoleto rota, const SacadoDaVenda& s,
                                 const QList<int>& faturas, const AutorDaParcela& autor)
{
    QList<FalhaDoBoleto> falhas;
    if (faturas.isEmpty())
        return falhas;
    const DestinoDoBoleto destino = leDestino(conexao, rota, s, autor);
    if (destino.Erro.isEmpty() && db::isNull(destino.conta) && destino.banco.toInt() != kBancoSantanderCemiterio) {
        // One payer at one bank: the boletos go as one set.
        QList<boleto::BoletoArguments> argumentos;
        for (const int idFatura : faturas) {
            argumentos << argumentosDoBoleto(destino, s, idFatura);
            argumentos.last().Prefixo = kPrefixoBoletoAdm;
        }
        const QList<boleto::GenerationResult> resultados =
            boleto::GerarBoletosUnificado(destino.banco.toInt(), argumentos);
        for (qsizetype i = 0; i < faturas.size(); ++i) {
            if (!resultados[i].generated)
                falhas.append(
                    {faturas[i],
                     resultados[i].Erro.isEmpty()
                         ? QStringLiteral("O banco %1 não emite boletos por este programa.").arg(destino.banco.toInt())
                         : resultados[i].Erro});
        }
        return falhas;
    }
    boleto::GenerationBatch lote;
    for (const int idFatura : faturas) {
        QString erro;
        if (!geraNoDestino(destino, s, idFatura, lote, erro))
            falhas.append({idFatura, erro});
    }
    return falhas;
}

} // namespace

QList<FalhaDoBoleto> GeraBoletosDasParcelas(db::Connection& conexao, RotaBoleto rota, const SacadoDaVenda& s,
                                            const QList<ParcelaDaVenda>& parcelas, const QList<int>& faturas,
                                            const AutorDaParcela& autor)
{
    QList<int> comBoleto;
    for (qsizetype i = 0; i < parcelas.size() && i < faturas.size(); ++i) {
        if (parcelas[i].flBoleto)
            comBoleto.append(faturas[i]);
    }
    return geraBoletos(conexao, rota, s, comBoleto, autor);
}

bool GeraBoletoDaParcela(db::Connection& conexao, RotaBoleto rota, const SacadoDaVenda& s, int idFatura,
                         const AutorDaParcela& autor, QString& Erro)
{
    const QList<FalhaDoBoleto> falhas = geraBoletos(conexao, rota, s, {idFatura}, autor);
    Erro = falhas.isEmpty() ? QString() : falhas.first().Erro;
    return falhas.isEmpty();
}

namespace {

// Each boleto's cancellation, the boletos of a bank together in the order given.
void cancelaBoletos(const QList<ParcelaAExcluir>& parcelas)
{
    QList<int> bancos;
    QHash<int, QList<int>> boletos;
    for (const ParcelaAExcluir& p : parcelas) {
        if (p.idBoleto <= 0)
            continue;
        if (!boletos.contains(p.idBancoBoleto))
            bancos.append(p.idBancoBoleto);
        boletos[p.idBancoBoleto].append(p.idBoleto);
    }
    for (const int idBanco : bancos)
        boleto::CancelarBoletosUnificadosOuLanca(idBanco, boletos.value(idBanco));
}

} // namespace

void ExcluiParcelas(db::Connection& conexao, qint64 idVenda, const QList<ParcelaAExcluir>& parcelas,
                    const AutorDaParcela& autor)
{
    if (parcelas.isEmpty())
        return;
    QList<int> faturas;
    for (const ParcelaAExcluir& p : parcelas)
        faturas.append(p.idFatura);
    const qsizetype n = faturas.size();
    db::SqlParams params{{QStringLiteral(":faturas"), QVariant::fromValue(db::SqlList::of(faturas))},
                         {QStringLiteral(":v"), idVenda},
                         {QStringLiteral(":op"), QStringLiteral("D")},
                         {QStringLiteral(":nmLogin"), autor.nmLogin},
                         {QStringLiteral(":idUsuario"), autor.idUsuario},
                         {QStringLiteral(":dsHistorico"), kHistoricoExclusao + QString::number(idVenda)}};
    const QString emOrdem = db::keysInOrder(QStringLiteral(":fatura"), faturas, params);
    db::Transaction tx(conexao);
    // The sale's row first: a settlement or another deletion of its instalments waits for this
    // transaction, and this one sees what they committed.
    travaVenda(conexao, idVenda);
    if (conexao
            .scalar(QStringLiteral("SELECT COUNT(*) FROM cntFatura F JOIN funFaturaVenda FV ON FV.idFatura = "
                                   "F.idFatura WHERE F.idFatura IN (:faturas) AND FV.idVenda = :v "
                                   "AND F.flExcluida = 0 AND F.dtPago IS NOT NULL"),
                    params)
            .toInt() > 0)
        throw ParcelaRecusada(QStringLiteral("A parcela foi paga e não pode ser excluída.\n") + kMsgParcelaAlterada);
    cancelaBoletos(parcelas);
    // As SPDcntFatura with its audit copies, SPDfunFaturaVendaPorFatura and SPIfunHistoricoVenda
    // write them one instalment after another: a statement for each table, the rows in the
    // order given, and an instalment twice, not there or no longer open undoes all. The invoice
    // goes before its link: a live invoice keeps its sale.
    if (conexao.exec(QStringLiteral("UPDATE cntFatura SET flExcluida = 1, nmLoginExclusao = :nmLogin, "
                                    "dtExclusao = fnDataServidor() WHERE idFatura IN (:faturas) "
                                    "AND flExcluida = 0 AND dtPago IS NULL AND idFatura IN "
                                    "(SELECT FV.idFatura FROM funFaturaVenda FV WHERE FV.idVenda = :v)"),
                     params) != n)
        throw ParcelaRecusada(kMsgParcelaAlterada);
    if (conexao.exec(QStringLiteral("DELETE FROM funFaturaVenda WHERE idFatura IN (:faturas) AND idVenda = :v"),
                     params) != n)
        throw ParcelaRecusada(kMsgParcelaAlterada);
    conexao.exec(contracts::copiaDaFaturaSql(
                     QStringLiteral("%1 P JOIN cntFatura F ON F.idFatura = P.column1 ORDER BY P.column2").arg(emOrdem)),
                 params);
    const QString linhas =
        QStringLiteral("funVenda L CROSS JOIN %1 P WHERE L.idVenda = :v ORDER BY P.column2").arg(emOrdem);
    if (conexao.exec(kHistoricoSql.arg(linhas), params) != n)
        throw db::DbError(QStringLiteral("Venda não encontrada."));
    tx.commit();
}

void AlteraFormaPagamento(db::Connection& conexao, qint64 idVenda, const QList<int>& idFunFaturaVenda,
                          int idFormaPagamento, const AutorDaParcela& autor)
{
    // The links once each, in one statement: one not there undoes all.
    QList<int> links;
    for (const int id : idFunFaturaVenda) {
        if (!links.contains(id))
            links.append(id);
    }
    db::Transaction tx(conexao);
    if (!links.isEmpty() &&
        conexao.exec(QStringLiteral("UPDATE funFaturaVenda SET idFormaPagamento = :forma WHERE idFunFaturaVenda IN "
                                    "(:links)"),
                     {{QStringLiteral(":forma"), idFormaPagamento},
                      {QStringLiteral(":links"), QVariant::fromValue(db::SqlList::of(links))}}) != links.size())
        throw db::DbError(QStringLiteral("A parcela não existe mais."));
    historico(conexao, idVenda, autor.idUsuario, kHistoricoFormaPagamento);
    tx.commit();
}

} // namespace exq::sales
