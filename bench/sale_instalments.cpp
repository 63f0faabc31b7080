// "Gerar Parcelas" of 240 boleto instalments (the Bradesco member) on one sale of the sales
// generator (100,000 sales over GeradorOS's persons and branches), on SQLite and (when
// EXQ_TEST_PG names a server, as scripts/bench.sh sets it) on PostgreSQL:
//   ours:      the plan laid out, the invoices, links and history lines stored in one
//              transaction, then each boleto generated in its generator's own transaction, as the
//              sale screen does after "Geração das Faturas";
//   floor (a): the bare Qt driver inserting the very same rows (read back from ours beforehand)
//              in the same transaction shape: one for the invoices with their audit copies, the
//              links and the history lines, then one per boleto with its boleto row and movement;
//   floor (b): one multi-row statement per table in one transaction, printed as the lower bound.
// Goal: ours <= 1.5x (a). Then the instalment list (MontaParcelas: the banks of the sale's boletos,
// its query over them and the reading into lines) of those 240 rows beside the best bare query of
// the same rows (kPisoDaLista), every value read; goal <= 1.2x.
// Then "Alterar Forma de Pag." of those 240 lines and "Excluir Parcela" of all of them from the
// last (each boleto never sent, deleted with its registration), each beside a bare floor writing
// the same rows with a statement per table in one transaction.
// EXQ_BENCH_VENDAS chooses the generator's number of sales.
#include "bank_collection/Public.h"
#include "bench/BenchSupport.h"
#include "bench/FaturasDeBench.h"
#include "bench/GeradorVendas.h"
#include "bench/SemeiaBoletos.h"
#include "contracts/Public.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "sales/ParcelasVenda.h"
#include "sales/PlanoParcelasVenda.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <memory>

using namespace exq;
using namespace exq::db;

namespace {

constexpr int kParcelas = 240;
constexpr int kRepeticoes = 3;
constexpr int kUsuario = bench::GeradorOS::kPrimeiraPessoa + 11;
constexpr qint64 kVenda = bench::GeradorVendas::kPrimeiraVenda + 7777;

// The rows one generation wrote, table by table, every column with its key.
struct Tabela {
    QString nome;
    QString onde; // the rows of the sale's instalments
    QStringList colunas;
    QList<QVariantList> linhas;
};

const QString kFaturas = QStringLiteral("(SELECT idFatura FROM funFaturaVenda WHERE idVenda = :v)");

QList<Tabela> tabelas()
{
    return {
        {QStringLiteral("cntFatura"), QStringLiteral("idFatura IN ") + kFaturas, {}, {}},
        {QStringLiteral("cntFaturaBAK"), QStringLiteral("idFatura IN ") + kFaturas, {}, {}},
        {QStringLiteral("funFaturaVenda"), QStringLiteral("idVenda = :v"), {}, {}},
        {QStringLiteral("funHistoricoVenda"), QStringLiteral("idVenda = :v"), {}, {}},
        {QStringLiteral("braBoleto"), QStringLiteral("idFatura IN ") + kFaturas, {}, {}},
        {QStringLiteral("braBoletoArquivoRemessa"),
         QStringLiteral("idBoleto IN (SELECT idBoleto FROM braBoleto WHERE idFatura IN ") + kFaturas +
             QStringLiteral(")"),
         {},
         {}},
    };
}

// Removes the sale's instalments (those linked, or after a deletion those given) and what hangs
// on them, the rows that depend on others first, with the pairs of bank and invoice their
// boletos left (the boleto tables' triggers keep them past the boletos): each generation, ours
// or a floor's, then writes its pairs anew, as one on invoices of its own does. Left behind, the
// pairs of the run before found the floors' rows already paired and spared them those writes.
void limpa(Connection& c, QList<qlonglong> faturas = {})
{
    if (faturas.isEmpty()) {
        Query q(c, QStringLiteral("SELECT idFatura FROM funFaturaVenda WHERE idVenda = :v"), {{":v", kVenda}});
        while (q.next())
            faturas << q.integer(QStringLiteral("idFatura"));
    }
    const SqlParams v{{":v", kVenda}};
    const SqlParams p{{":f", QVariant::fromValue(SqlList::of(faturas))}};
    if (faturas.isEmpty())
        return;
    Transaction tx(c);
    bench::LiberaFaturas(c, QStringLiteral(":f"), p);
    c.exec(QStringLiteral("DELETE FROM braBoletoArquivoRemessa WHERE idBoleto IN "
                          "(SELECT idBoleto FROM braBoleto WHERE idFatura IN (:f))"),
           p);
    c.exec(QStringLiteral("DELETE FROM braBoleto WHERE idFatura IN (:f)"), p);
    c.exec(QStringLiteral("DELETE FROM funHistoricoVenda WHERE idVenda = :v"), v);
    c.exec(QStringLiteral("DELETE FROM funFaturaVenda WHERE idVenda = :v"), v);
    c.exec(QStringLiteral("DELETE FROM boletoBancoDaFatura WHERE idFatura IN (:f)"), p);
    c.exec(QStringLiteral("DELETE FROM cntFaturaBAK WHERE idFatura IN (:f)"), p);
    c.exec(QStringLiteral("DELETE FROM cntFatura WHERE idFatura IN (:f)"), p);
    tx.commit();
}

QList<Tabela> le(Connection& c)
{
    QList<Tabela> t = tabelas();
    for (Tabela& tabela : t) {
        QSqlQuery q(c.database());
        q.prepare(QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY 1").arg(tabela.nome, tabela.onde));
        q.bindValue(QStringLiteral(":v"), kVenda);
        if (!q.exec())
            std::printf("read back failed: %s\n", qPrintable(errorText(q)));
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            tabela.colunas << r.fieldName(i);
        while (q.next()) {
            QVariantList valores;
            for (int i = 0; i < r.count(); ++i)
                valores << q.value(i);
            tabela.linhas << valores;
        }
    }
    return t;
}

QString insercao(const Tabela& t, int linhas)
{
    QStringList marcadores;
    for (qsizetype i = 0; i < t.colunas.size(); ++i)
        marcadores << QStringLiteral("?");
    const QString uma = QLatin1Char('(') + marcadores.join(u',') + QLatin1Char(')');
    QStringList todas;
    for (int i = 0; i < linhas; ++i)
        todas << uma;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(t.nome, t.colunas.join(u','), todas.join(u','));
}

bool executa(QSqlQuery& q, const QVariantList& valores, int desde = 0)
{
    for (qsizetype j = 0; j < valores.size(); ++j)
        q.bindValue(int(desde + j), toBindable(valores[j]));
    if (q.exec())
        return true;
    std::printf("bare insert failed: %s\n", qPrintable(errorText(q)));
    return false;
}

// The time of the two phases of a generation, in milliseconds: the transaction of the invoices,
// links and history lines, then the boletos' transactions.
struct Fases {
    double faturas = 1e300;
    double boletos = 1e300;
    void mede(double f, double b)
    {
        faturas = std::min(faturas, f);
        boletos = std::min(boletos, b);
    }
};

// (a): the same transactions as ours, each row by its own prepared statement.
void pisoA(Connection& c, const QList<Tabela>& t, Fases& fases)
{
    QElapsedTimer relogio;
    relogio.start();
    QSqlDatabase banco = c.database();
    QList<std::shared_ptr<QSqlQuery>> q;
    for (const Tabela& tabela : t) {
        q << std::make_shared<QSqlQuery>(banco);
        q.last()->prepare(insercao(tabela, 1));
    }
    banco.transaction();
    for (qsizetype i = 0; i < t[0].linhas.size(); ++i)
        for (int k = 0; k < 4; ++k)
            if (i < t[k].linhas.size() && !executa(*q[k], t[k].linhas[i]))
                return (void)banco.rollback();
    banco.commit();
    const double faturas = relogio.nsecsElapsed() / 1e6;
    for (qsizetype i = 0; i < t[4].linhas.size(); ++i) {
        banco.transaction();
        if (!executa(*q[4], t[4].linhas[i]) || !executa(*q[5], t[5].linhas[i]))
            return (void)banco.rollback();
        banco.commit();
    }
    fases.mede(faturas, relogio.nsecsElapsed() / 1e6 - faturas);
}

// (b): one statement per table, one transaction.
void pisoB(Connection& c, const QList<Tabela>& t)
{
    QSqlDatabase banco = c.database();
    banco.transaction();
    for (const Tabela& tabela : t) {
        QSqlQuery q(banco);
        q.prepare(insercao(tabela, int(tabela.linhas.size())));
        int at = 0;
        for (const QVariantList& linha : tabela.linhas) {
            for (const QVariant& v : linha)
                q.bindValue(at++, toBindable(v));
        }
        if (!q.exec()) {
            std::printf("bulk insert failed: %s\n", qPrintable(errorText(q)));
            banco.rollback();
            return;
        }
    }
    banco.commit();
}

// The floor of the instalment list: the same rows as a hand-written query reads them knowing where
// the sale's boletos are (all at Bradesco): each instalment's latest boleto picked by key from that
// one table, the settling user from the user and person tables.
const QString kPisoDaLista = QStringLiteral(
    "SELECT FO.idFunFaturaVenda, B.idBoleto, FO.idFatura, FO.idVenda, FO.nnDocumento, FP.nmFormaPagamento, "
    "FP.flGeraNumeroDocumento, F.cdReferencia, F.dtVencimento, F.vlFatura, F.dtPago, F.vlPago, SU.nmLogin, "
    "P.nmPessoa AS nmUsuario, B.nnNossoNumero, CASE WHEN B.idBoleto IS NULL THEN '' ELSE 'BRADESCO' END AS "
    "BancoBoleto, CASE WHEN B.idBoleto IS NULL THEN 0 ELSE 2 END AS idBancoBoleto "
    "FROM funFaturaVenda FO JOIN cntFatura F ON F.idFatura = FO.idFatura "
    "JOIN tbgFormaPagamento FP ON FP.idFormaPagamento = FO.idFormaPagamento "
    "LEFT JOIN braBoleto B ON B.idBoleto = (SELECT L.idBoleto FROM braBoleto L WHERE L.idFatura = F.idFatura "
    "ORDER BY CASE WHEN L.dtEmissao IS NULL THEN 1 ELSE 0 END, L.dtEmissao DESC, L.idBoleto DESC LIMIT 1) "
    "LEFT JOIN segUsuario SU ON SU.idPessoa = F.idPessoaBaixa LEFT JOIN tbgPessoa P ON P.idPessoa = SU.idPessoa "
    "WHERE FO.idVenda = :idVenda AND F.flExcluida = 0 ORDER BY F.dtVencimento, F.cdReferencia");

// A floor counts only when it read the lines ours listed, each with the same boleto: says so when
// it did not.
void confereLista(const char* engine, Connection& c, const std::vector<sales::LinhaParcelaVenda>& nossas)
{
    std::vector<qlonglong> nossasChaves;
    std::vector<qlonglong> pisoChaves;
    for (const sales::LinhaParcelaVenda& l : nossas)
        nossasChaves.insert(nossasChaves.end(), {l.idFunFaturaVenda, l.idBoleto});
    QSqlQuery q(c.database());
    q.prepare(kPisoDaLista);
    q.bindValue(QStringLiteral(":idVenda"), kVenda);
    if (!q.exec())
        std::printf("floor query failed: %s\n", qPrintable(errorText(q)));
    while (q.next())
        pisoChaves.insert(pisoChaves.end(), {q.value(0).toLongLong(), q.value(1).toLongLong()});
    bench::sameRows(engine, "MontaParcelas (instalments and their boletos)", nossasChaves, pisoChaves);
}

// The change of form of every line, then the deletion of every instalment from the last with its
// boleto (each never sent: deleted with its registration), each beside a bare floor writing the
// same rows in one transaction: a statement per table, the keys known beforehand.
void formaEExclusao(const char* engine, Connection& c, const std::vector<sales::LinhaParcelaVenda>& linhas,
                    const QList<Tabela>& geradas, int idForma, int idOutraForma, const sales::AutorDaParcela& autor)
{
    QList<int> links;
    QList<int> faturas;
    QList<int> boletos;
    QList<sales::ParcelaAExcluir> excluir;
    for (auto l = linhas.rbegin(); l != linhas.rend(); ++l) {
        links << l->idFunFaturaVenda;
        faturas << l->idFatura;
        boletos << l->idBoleto;
        excluir.append({l->idFatura, l->idBoleto, l->idBancoBoleto});
    }
    const QString historico = QStringLiteral("INSERT INTO funHistoricoVenda (idVenda, idUsuario, dsHistorico, "
                                             "dtHistorico) ");
    SqlParams forma{{QStringLiteral(":forma"), idForma},
                    {QStringLiteral(":links"), QVariant::fromValue(SqlList::of(links))},
                    {QStringLiteral(":v"), kVenda},
                    {QStringLiteral(":u"), autor.idUsuario},
                    {QStringLiteral(":ds"), sales::kHistoricoFormaPagamento + QString::number(kVenda)}};
    bench::PreparedOnce muda(c,
                             QStringLiteral("UPDATE funFaturaVenda SET idFormaPagamento = :forma "
                                            "WHERE idFunFaturaVenda IN (:links)"),
                             forma);
    bench::PreparedOnce conta(c, historico + QStringLiteral("VALUES (:v, :u, :ds, fnDataServidor())"), forma);
    const auto [nossaForma, pisoForma] =
        bench::compare([&] { sales::AlteraFormaPagamento(c, kVenda, QList<int>(links), idOutraForma, autor); },
                       [&] {
                           c.database().transaction();
                           muda.run();
                           conta.run();
                           c.database().commit();
                       },
                       10);
    bench::report(engine, "Alterar Forma de Pag.", nossaForma, pisoForma,
                  "one UPDATE of the links and the history line, one transaction");

    const SqlParams exclusao{{QStringLiteral(":boletos"), QVariant::fromValue(SqlList::of(boletos))},
                             {QStringLiteral(":faturas"), QVariant::fromValue(SqlList::of(faturas))},
                             {QStringLiteral(":v"), kVenda},
                             {QStringLiteral(":u"), autor.idUsuario},
                             {QStringLiteral(":op"), QStringLiteral("D")},
                             {QStringLiteral(":nmLogin"), autor.nmLogin},
                             {QStringLiteral(":ds"), sales::kHistoricoExclusao + QString::number(kVenda)}};
    const QStringList comandos{
        QStringLiteral("DELETE FROM braBoletoArquivoRemessa WHERE idBoleto IN (:boletos) AND cdMovimento = '01' "
                       "AND idArquivoRemessa IS NULL"),
        QStringLiteral("DELETE FROM braBoleto WHERE idBoleto IN (:boletos)"),
        QStringLiteral("UPDATE cntFatura SET flExcluida = 1, nmLoginExclusao = :nmLogin, dtExclusao = "
                       "fnDataServidor() WHERE idFatura IN (:faturas) AND flExcluida = 0 AND dtPago IS NULL"),
        QStringLiteral("DELETE FROM funFaturaVenda WHERE idFatura IN (:faturas) AND idVenda = :v"),
        contracts::copiaDaFaturaSql(QStringLiteral("cntFatura F WHERE F.idFatura IN (:faturas) "
                                                   "ORDER BY F.idFatura DESC")),
        historico + QStringLiteral("SELECT :v, :u, :ds, fnDataServidor() FROM cntFatura F "
                                   "WHERE F.idFatura IN (:faturas) ORDER BY F.idFatura DESC"),
    };
    std::vector<std::unique_ptr<bench::PreparedOnce>> piso;
    for (const QString& sql : comandos)
        piso.push_back(std::make_unique<bench::PreparedOnce>(c, sql, exclusao));
    // What a deletion left: the invoices marked, their copies and history lines, boletos and
    // movements left.
    const auto deixou = [&] {
        QList<int> n;
        for (const char* sql : {"SELECT COUNT(*) FROM cntFatura WHERE idFatura IN (:faturas) AND flExcluida = 1",
                                "SELECT COUNT(*) FROM cntFaturaBAK WHERE idFatura IN (:faturas)",
                                "SELECT COUNT(*) FROM funHistoricoVenda WHERE idVenda = :v",
                                "SELECT COUNT(*) FROM funFaturaVenda WHERE idVenda = :v",
                                "SELECT COUNT(*) FROM braBoleto WHERE idFatura IN (:faturas)",
                                "SELECT COUNT(*) FROM braBoletoArquivoRemessa WHERE idBoleto IN (:boletos)"})
            n << c.scalar(QString::fromLatin1(sql), exclusao).toInt();
        return n;
    };
    const auto repoe = [&] {
        limpa(c, QList<qlonglong>(faturas.begin(), faturas.end()));
        pisoB(c, geradas);
    };
    double nossa = 1e300;
    double bare = 1e300;
    QList<int> deixadoNosso;
    QList<int> deixadoPiso;
    for (int r = 0; r < kRepeticoes; ++r) {
        repoe();
        nossa = std::min(nossa, bench::best([&] { sales::ExcluiParcelas(c, kVenda, excluir, autor); }, 1));
        deixadoNosso = deixou();
        repoe();
        bare = std::min(bare, bench::best(
                                  [&] {
                                      c.database().transaction();
                                      for (const auto& comando : piso)
                                          comando->run();
                                      c.database().commit();
                                  },
                                  1));
        deixadoPiso = deixou();
    }
    const auto texto = [](const QList<int>& n) {
        QStringList t;
        for (const int i : n)
            t << QString::number(i);
        return t.join(u'/');
    };
    std::printf("%-10s deletion left %s rows (floor %s)%s\n", engine, qPrintable(texto(deixadoNosso)),
                qPrintable(texto(deixadoPiso)), deixadoNosso == deixadoPiso ? "" : "  ROWS DIFFER");
    bench::report(engine, "Excluir Parcelas", nossa, bare,
                  "a statement per table, the boletos and their registrations deleted, one transaction");
    limpa(c, QList<qlonglong>(faturas.begin(), faturas.end()));
}

int contagem(Connection& c, const QList<Tabela>& t)
{
    int n = 0;
    for (const Tabela& tabela : t)
        n +=
            c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabela.nome, tabela.onde), {{":v", kVenda}})
                .toInt();
    return n;
}

void run(const char* engine, const ConnectionSettings& settings)
{
    Connection& c = DM->ADOConnection1;
    c.open(settings);
    upgradeSchema(c);
    bench::TamanhoOS tamanho;
    tamanho.ordens = bench::escalado(100000);
    bench::TamanhoVendas tamanhoVendas;
    tamanhoVendas.vendas = qEnvironmentVariableIntValue("EXQ_BENCH_VENDAS") > 0
                               ? qEnvironmentVariableIntValue("EXQ_BENCH_VENDAS")
                               : bench::escalado(100000);
    bench::GeradorOS ordens(c, tamanho);
    bench::GeradorVendas vendas(c, tamanho, tamanhoVendas);
    limpa(c);
    vendas.Limpa();
    ordens.Limpa();
    ordens.Preenche();
    vendas.Preenche();

    // The user at a branch of Bradesco, the boleto form, the payer's CPF and street.
    const int filial = bench::GeradorOS::kPrimeiraFilial + 3;
    int idLogradouro = 0;
    int idBairro = 0;
    int idForma = 0;
    int idOutraForma = 0;
    {
        Transaction tx(c);
        c.exec(QStringLiteral("UPDATE tbgFilial SET idBanco = 2 WHERE idFilial = :f"), {{":f", filial}});
        c.exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, idFilial) VALUES (:p, 'bench.parcelas', :f)"),
               {{":p", kUsuario}, {":f", filial}});
        bench::semeiaBeneficiarios(c);
        idBairro = bench::semeiaBairro(c);
        idLogradouro = c.scalar(QStringLiteral("INSERT INTO tbgLogradouro (nmLogradouro, cdCEP, idBairro) VALUES "
                                               "('Rua das Parcelas', '60150-160', :b) RETURNING idLogradouro"),
                                {{":b", idBairro}})
                           .toInt();
        idForma = c.scalar(QStringLiteral("INSERT INTO tbgFormaPagamento (nmFormaPagamento, flGeraNumeroDocumento, "
                                          "flExequorio) VALUES ('BOLETO BANCÁRIO', 1, 1) RETURNING idFormaPagamento"))
                      .toInt();
        idOutraForma = c.scalar(QStringLiteral("INSERT INTO tbgFormaPagamento (nmFormaPagamento, "
                                               "flGeraNumeroDocumento, flExequorio) VALUES ('CARTÃO', 0, 1) "
                                               "RETURNING idFormaPagamento"))
                           .toInt();
        c.exec(QStringLiteral("UPDATE funVenda SET idLogradouroReside = :l, nnEnderecoReside = '100' "
                              "WHERE idVenda = :v"),
               {{":l", idLogradouro}, {":v", kVenda}});
        c.exec(QStringLiteral("UPDATE tbgPessoaFisica SET cdCPF = '52998224725' "
                              "WHERE idPessoa = (SELECT idPessoa FROM funVenda WHERE idVenda = :v)"),
               {{":v", kVenda}});
        tx.commit();
    }
    Local->idUsuario = kUsuario;
    Local->nmLogin = QStringLiteral("bench.parcelas");
    Local->idFilialUsuario = filial;
    const sales::AutorDaParcela autor{kUsuario, Local->nmLogin, filial};
    const std::optional<sales::SacadoDaVenda> sacado = sales::LeSacadoDaVenda(c, kVenda);
    if (!sacado) {
        std::printf("%-10s the sale %lld is not there\n", engine, kVenda);
        return;
    }
    sales::PedidoDeParcelasVenda pedido;
    pedido.vlTotal = Money::fromCents(kParcelas * 15000LL + 137);
    pedido.qtParcelas = kParcelas;
    pedido.idFormaPagamento = idForma;
    pedido.nmFormaPagamento = QStringLiteral("BOLETO BANCÁRIO");
    pedido.idEspecie = sales::IdFormaEspecie(c);
    pedido.dtVenda = sacado->dtVenda;
    pedido.dtPrimeiroVencimento = QDate(2026, 1, 31);
    pedido.cdVenda = sacado->cdVenda;

    Fases fasesNossas;
    Fases fasesA;
    const auto nosso = [&] {
        QElapsedTimer relogio;
        relogio.start();
        pedido.nnUltimoDocumento = sales::UltimoDocumentoDaVenda(c, kVenda);
        const QList<sales::ParcelaDaVenda> parcelas = sales::PlanejaParcelasVenda(pedido);
        const QList<int> faturas = sales::LancaParcelas(c, kVenda, parcelas, autor);
        const double lancadas = relogio.nsecsElapsed() / 1e6;
        for (const sales::FalhaDoBoleto& falha :
             sales::GeraBoletosDasParcelas(c, sales::RotaBoleto::Geracao, *sacado, parcelas, faturas, autor))
            std::printf("%-10s boleto failed: %s\n", engine, qPrintable(falha.Erro));
        fasesNossas.mede(lancadas, relogio.nsecsElapsed() / 1e6 - lancadas);
    };

    double melhorNosso = 1e300;
    double melhorA = 1e300;
    double melhorB = 1e300;
    int linhasNossas = 0;
    int linhasA = 0;
    int linhasB = 0;
    for (int r = 0; r < kRepeticoes; ++r) {
        limpa(c);
        melhorNosso = std::min(melhorNosso, bench::best(nosso, 1));
        const QList<Tabela> escritas = le(c);
        linhasNossas = contagem(c, escritas);
        limpa(c);
        melhorA = std::min(melhorA, bench::best([&] { pisoA(c, escritas, fasesA); }, 1));
        linhasA = contagem(c, escritas);
        limpa(c);
        melhorB = std::min(melhorB, bench::best([&] { pisoB(c, escritas); }, 1));
        linhasB = contagem(c, escritas);
    }
    std::printf("%-10s %d instalments wrote %d rows (floor a %d, floor b %d)%s\n", engine, kParcelas, linhasNossas,
                linhasA, linhasB, linhasNossas == linhasA && linhasA == linhasB ? "" : "  ROWS DIFFER");
    bench::report(engine, "Gerar Parcelas (a)", melhorNosso, melhorA,
                  "bare inserts of the same rows, the same transactions (goal <= 1.5)");
    bench::report(engine, "Gerar Parcelas (b)", melhorNosso, melhorB,
                  "one statement per table, one transaction (lower bound)");
    // Where the time goes: the transaction of the invoices, then the boletos'.
    bench::report(engine, "  invoices (a)", fasesNossas.faturas, fasesA.faturas);
    bench::report(engine, "  boletos (a)", fasesNossas.boletos, fasesA.boletos);

    // The list of those instalments, as written by ours.
    limpa(c);
    nosso();
    const QList<Tabela> geradas = le(c);
    // The statistics a server keeps by itself after such a batch: without them PostgreSQL takes
    // the new rows' tables for empty and joins them by rereading each other.
    if (c.engine() == Engine::Postgres)
        c.exec(QStringLiteral("ANALYZE cntFatura, funFaturaVenda, braBoleto"));
    const SqlParams params{{QStringLiteral(":idVenda"), kVenda}};
    bench::PreparedOnce piso(c, kPisoDaLista, params);
    std::vector<sales::LinhaParcelaVenda> listadas;
    const auto [lista, pisoLista] =
        bench::compare([&] { listadas = sales::LeParcelasDaVenda(c, kVenda); }, [&] { piso.run(); }, 20);
    bench::report(engine, "MontaParcelas", lista, pisoLista,
                  "each instalment's latest boleto by key from the one table holding them, every value read "
                  "(goal <= 1.2)");
    std::printf("%-10s   %zu lines listed\n", engine, listadas.size());
    // Where the time goes: asking the banks, the list over the banks found, and the list over
    // every bank's table in one query (the ids without boleto tables are passed over).
    QList<int> bancos;
    QList<int> todos;
    for (int id = 0; id <= 30; ++id)
        todos << id;
    const auto [sondagem, sobreEles] = bench::compare([&] { bancos = sales::BancosDosBoletosDaVenda(c, kVenda); },
                                                      [&] { sales::LeParcelasDaVenda(c, kVenda, bancos); }, 20);
    const auto [sobreTodos, pisoDeNovo] =
        bench::compare([&] { sales::LeParcelasDaVenda(c, kVenda, todos); }, [&] { piso.run(); }, 20);
    bench::report(engine, "  banks asked", sondagem, pisoDeNovo);
    bench::report(engine, "  list over them", sobreEles, pisoDeNovo);
    bench::report(engine, "  list over every bank", sobreTodos, pisoDeNovo);
    // The list's own statement over the banks found, run by the bare driver with every value
    // read: beside the floor, what its SQL costs; beside the list, what reading into lines costs.
    bench::PreparedOnce suaConsulta(c, sales::SqlParcelasDaVenda(bancos), params);
    const auto [lidasEmLinhas, consultaNua] =
        bench::compare([&] { sales::LeParcelasDaVenda(c, kVenda, bancos); }, [&] { suaConsulta.run(); }, 20);
    const auto [consultaNuaDeNovo, pisoOutraVez] = bench::compare([&] { suaConsulta.run(); }, [&] { piso.run(); }, 20);
    bench::report(engine, "  its statement bare", consultaNuaDeNovo, pisoOutraVez);
    bench::report(engine, "  read into lines", lidasEmLinhas, consultaNua);
    confereLista(engine, c, listadas);
    if (c.engine() == Engine::Postgres)
        bench::printPlan(c, sales::SqlParcelasDaVenda(sales::BancosDosBoletosDaVenda(c, kVenda)), params);
    formaEExclusao(engine, c, listadas, geradas, idForma, idOutraForma, autor);
    limpa(c);
    {
        Transaction tx(c);
        c.exec(QStringLiteral("DELETE FROM segUsuario WHERE idPessoa = :p"), {{":p", kUsuario}});
        c.exec(QStringLiteral("DELETE FROM tbgFormaPagamento WHERE idFormaPagamento IN (:f, :g)"),
               {{":f", idForma}, {":g", idOutraForma}});
        c.exec(QStringLiteral("DELETE FROM cntParametro WHERE nmParametro LIKE 'BOLETO ADM %'"));
        tx.commit();
    }
    vendas.Limpa();
    ordens.Limpa();
    {
        Transaction tx(c);
        const QVariant cidade =
            c.scalar(QStringLiteral("SELECT idCidade FROM tbgBairro WHERE idBairro = :b"), {{":b", idBairro}});
        const QVariant estado =
            c.scalar(QStringLiteral("SELECT idEstado FROM tbgCidade WHERE idCidade = :c"), {{":c", cidade}});
        c.exec(QStringLiteral("DELETE FROM tbgLogradouro WHERE idLogradouro = :l"), {{":l", idLogradouro}});
        c.exec(QStringLiteral("DELETE FROM tbgBairro WHERE idBairro = :b"), {{":b", idBairro}});
        c.exec(QStringLiteral("DELETE FROM tbgCidade WHERE idCidade = :c"), {{":c", cidade}});
        c.exec(QStringLiteral("DELETE FROM tbgEstado WHERE idEstado = :e"), {{":e", estado}});
        tx.commit();
    }
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
