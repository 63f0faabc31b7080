// A debt agreement of 60 boleto instalments saved on a service order and read back, as
// "Configurar Acordo" does it on "&Gravar" (GravaAcordoOS: the agreement in place of the
// order's three open instalments, each new instalment an invoice of the order and of the
// agreement, the history lines, in one transaction; then GeraBoletosDoAcordo: a Bradesco boleto
// for each instalment through the branch's bank, each in a transaction of its own; then the
// screen's list of the agreement's instalments with their boletos), over 1,000,000 orders with
// three instalments each and a boleto for each instalment, on SQLite and (when EXQ_TEST_PG
// names a server, as scripts/bench.sh sets it) on PostgreSQL, each run on an order of its own.
// Floor (a): the bare driver writing the same rows with bound statements prepared once, one
// statement a row, in the same transactions (the agreement's, then one per boleto), every value
// computed beforehand (the boletos' texts taken from a save of ours), then reading the
// agreement's instalments with their latest boleto in one indexed query. Floor (b), printed as
// the lower bound: the same rows in multi-row statements, the boletos in one transaction. Each
// run draws its our-numbers from a counter set to a start of its own, and each floor's rows are
// checked against ours. Goal: within 1.5x floor (a).
#include "bank_collection/Public.h"
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "bench/ParcelasOS.h"
#include "bench/SemeiaBoletos.h"
#include "contracts/Public.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"
#include "service_orders/GravaAcordoOS.h"
#include "service_orders/Public.h"
#include "service_orders/screens/acordos/ufrmConfigurarAcordoPAI.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTreeWidget>
#include <cstdio>

using namespace exq;
using namespace exq::db;

namespace {

// Each round takes three orders (ours, floor (a), floor (b)) and the warm-up takes one, so 5
// rounds need 1 + 3 * 5 = 16 orders. Raising it also uses up more our-number starts, which the
// static_assert in ContadorDaRodada keeps within one width.
constexpr int kRepeats = 5;
// First key of the seeded invoices. It must stay at or above 10,000,000, because ContadorDaRodada
// asserts that the runs' seven-digit our-numbers end below it and so never meet the generated
// boletos' numbers, which are their invoices' keys.
constexpr int kPrimeiraFatura = 70000000;
constexpr int kParcelasAntigas = 3;
// In cents, as Money::fromCents takes it in Acordo. Three old instalments of 10000 make 30000,
// which divides evenly by the 60 new ones; keep that so when changing any of the three constants,
// or the instalments will no longer add up to the agreement's total.
constexpr qint64 kValorAntiga = 10000;
constexpr int kParcelas = 60;
// The bank's key. It is written to the branches so that the generation issues there, and
// SqlLeitura returns it as the bank of any boleto it finds, since that query reads only braBoleto.
constexpr int kBradesco = 2;
const QString kCpf = QStringLiteral("52998224725");
const QString kLogin = QStringLiteral("bench");
constexpr int kUsuario = 1;

// One fixed instant for the whole benchmark. The connection's clock is pinned to it for our save
// and the floors bind it directly, so the dates in the rows can be compared as plain text in
// Retrato.
QDateTime Agora()
{
    return QDateTime(QDate(2026, 12, 13), QTime(15, 0));
}

// Where a run's time goes, in milliseconds, the best of the runs: the agreement's transaction,
// the boletos' transactions, then the read back.
struct Fases {
    // Starts above any real time, so the first call of mede replaces it. Assigning a new Fases()
    // is therefore enough to forget earlier measurements, which is how the warm-up is discarded.
    double acordo = 1e300;
    double boletos = 1e300;
    double leitura = 1e300;
    // The minimum is taken phase by phase, so the three figures may come from different rounds and
    // their sum can be lower than the best whole run.
    void mede(double a, double b, double l)
    {
        acordo = std::min(acordo, a);
        boletos = std::min(boletos, b);
        leitura = std::min(leitura, l);
    }
};

// The orders the runs save on: one destination branch (the boletos name it), spread over the
// range; each run takes one that no other run touched.
QList<int> OrdensDoBench(int quantas)
{
    // A multiple of the 50 branches apart, at the run's size.
    const int passo = std::max(50, bench::escalado(19950) / 50 * 50);
    // The step is rounded down to a multiple of 50 and never falls below 50: a scaled value of
    // 1234 gives 1200, and one of 30 gives 0, raised to 50. With a step of 19950 the orders are
    // 1000, 20950, 40900 and so on.
    QList<int> ordens;
    for (int i = 0; i < quantas; ++i)
        ordens << 1000 + i * passo;
    return ordens;
}

// Describes the three open instalments seeded on the orders, with a boleto each. The payment
// method's key has to exist already, so run inserts that row before calling this.
bench::ParcelasOS Parcelas(int idForma)
{
    bench::ParcelasOS p;
    p.primeiraFatura = kPrimeiraFatura;
    p.porOrdem = kParcelasAntigas;
    p.idFormaPagamento = idForma;
    p.valor = QString::number(kValorAntiga);
    p.comBoletos = true;
    return p;
}

// The one description of the agreement for all three competitors: ours passes it to GravaAcordoOS,
// while plano turns its instalments into the lists the floors bind. A change here reaches both
// sides, which keeps the comparison fair.
service_orders::AcordoAGravar Acordo(int idOS, int idForma, int idFilial)
{
    service_orders::AcordoAGravar a;
    a.idOS = idOS;
    a.dtAcordo = Agora();
    a.dsAcordo = QStringLiteral("Renegociado em 60 vezes");
    a.dsObservacao = QStringLiteral("Boletos mensais");
    a.idUsuario = kUsuario;
    a.nmLogin = kLogin;
    a.idFuncionarioExecutante = 7;
    a.idFilialExecutante = idFilial;
    a.idUsuarioGerente = 8;
    a.vlTotalAberto = Money::fromCents(kValorAntiga * kParcelasAntigas);
    // 10000 * 3 / 60 = 500 cents an instalment, with no remainder. The due dates run monthly from
    // 10 January 2027 (i = 0) to 10 December 2031 (i = 59); day 10 exists in every month, so
    // addMonths never has to shorten a date.
    const qint64 cada = kValorAntiga * kParcelasAntigas / kParcelas;
    for (int i = 0; i < kParcelas; ++i)
        a.parcelas.append({QDate(2027, 1, 10).addMonths(i), Money::fromCents(cada), idForma});
    return a;
}

// The payer printed on the boletos. Only the street's key goes in here, so the street must be
// inserted before the first generation; the floors take the resulting address texts from the
// boletos already saved.
boleto::BoletoArguments Pagador(int idLogradouro)
{
    boleto::BoletoArguments p;
    p.idLogradouro = idLogradouro;
    p.flPessoaFisica = true;
    p.nmSacado = QStringLiteral("MARIA DA SILVA SANTOS");
    p.cdCPFSacado = kCpf;
    p.nnEnderecoSacado = QStringLiteral("10");
    return p;
}

// The columns of a boleto row the generation fills, after its invoice and our-number.
const QStringList kColunasBoleto{
    QStringLiteral("dsLocalPagamento"),    QStringLiteral("nmCedente"),        QStringLiteral("cdCNPJCedente"),
    QStringLiteral("dsAgenciaCodCedente"), QStringLiteral("cdCedente"),        QStringLiteral("dsEnderecoCedente"),
    QStringLiteral("dtEmissao"),           QStringLiteral("dtDocumento"),      QStringLiteral("cdEspecieDoc"),
    QStringLiteral("nnEspecieDoc"),        QStringLiteral("cdAceite"),         QStringLiteral("dsNossoNumero"),
    QStringLiteral("cdCarteira"),          QStringLiteral("cdEspecie"),        QStringLiteral("vlDocumento"),
    QStringLiteral("dtVencimento"),        QStringLiteral("nmSacado"),         QStringLiteral("cdCPFSacado"),
    QStringLiteral("nmEnderecoSacado"),    QStringLiteral("nnEnderecoSacado"), QStringLiteral("nmBairroSacado"),
    QStringLiteral("nmCidadeSacado"),      QStringLiteral("cdUFSacado"),       QStringLiteral("cdCEPSacado"),
    QStringLiteral("cdCodBarras"),         QStringLiteral("dsLinhaDigitavel"), QStringLiteral("dsInstrucoes1"),
    QStringLiteral("dsInstrucoes2"),       QStringLiteral("dsInstrucoes3"),    QStringLiteral("dsInstrucoes4"),
    QStringLiteral("dsInstrucoes5"),       QStringLiteral("dsInstrucoes6"),    QStringLiteral("idFilialEmite"),
    QStringLiteral("flSacadoPessoaFisica")};

// What a floor writes, computed beforehand: the order's open instalments, each new
// instalment's values and document, and each boleto's texts.
struct Plano {
    // The lists are parallel: index i is the same instalment in referencias, documentos,
    // vencimentos, valores and boletos. Both floors index them without looking anything up, so
    // boletos needs one entry for each instalment, in the order of cdReferencia.
    int idOS = 0;
    int idFilial = 0;
    QList<int> abertas;
    QList<QString> referencias, documentos;
    QList<QDate> vencimentos;
    QList<qint64> valores;
    // The counter's value before the floor's save. Boleto i gets this plus 1 plus i, so with
    // 1001000 the first of 60 boletos is 1001001 and the last 1001060.
    qint64 ultimoNossoNumero = 0;
    QList<QVariantList> boletos; // kColunasBoleto, bindable
};

// The agreement's instalments as the screen's list reads them, with the latest boleto of each
// invoice, read as a hand-written query reads them knowing where the boletos are (all at
// Bradesco): the order's links by idOS, each line's latest boleto picked by key from that table.
QString SqlLeitura()
{
    // The subquery picks one boleto key an invoice: dated ones before undated, then the latest
    // date, then the highest key on a tie. The LEFT JOIN keeps an instalment without a boleto in
    // the list, with 0 as its boleto and NULL as its bank. The caller reads six columns by
    // position, with the invoice's key first.
    return QStringLiteral("SELECT F.idFatura, F.dtVencimento, F.vlFatura, FP.nmFormaPagamento, "
                          "COALESCE(B.idBoleto, 0) AS idBoleto, CASE WHEN B.idBoleto IS NULL THEN NULL ELSE %1 END "
                          "AS idBancoBoleto FROM funFaturaOS FO JOIN cntFatura F ON F.idFatura = FO.idFatura "
                          "LEFT JOIN tbgFormaPagamento FP ON FP.idFormaPagamento = FO.idFormaPagamento "
                          "LEFT JOIN braBoleto B ON B.idBoleto = (SELECT L.idBoleto FROM braBoleto L "
                          "WHERE L.idFatura = F.idFatura ORDER BY CASE WHEN L.dtEmissao IS NULL THEN 1 ELSE 0 END, "
                          "L.dtEmissao DESC, L.idBoleto DESC LIMIT 1) "
                          "WHERE FO.idOS = :os AND F.idAcordo = :acordo ORDER BY F.cdReferencia, F.dtVencimento")
        .arg(kBradesco);
}

// A statement of the bare driver, prepared once.
class Comando {
public:
    // The statement is prepared here, so where a Comando is constructed decides whether its
    // preparation is timed: PisoLinhaALinha builds its own before the rounds, PisoEmBloco inside
    // grava. A failed prepare is printed with its SQL, and the error surfaces as a DbError when
    // the statement is run.
    Comando(Connection& c, const QString& sql) : q_(c.database())
    {
        // Qt needs forward-only set before the query is prepared or executed. It spares the driver
        // from caching rows that are read once, in order.
        q_.setForwardOnly(true);
        if (!q_.prepare(sql))
            std::printf("prepare failed: %s\n%s\n", qPrintable(errorText(q_)), qPrintable(sql));
    }
    // Runs with the values in order; the first column of the first row, when there is one.
    QVariant operator()(const QVariantList& valores)
    {
        // Values are bound by position, so the list must follow the order of the question marks in
        // the SQL and have the same length. Each value goes through toBindable first, which is why
        // callers may pass dates and Money as they are.
        for (int i = 0; i < valores.size(); ++i)
            q_.bindValue(i, toBindable(valores[i]));
        if (!q_.exec())
            throw DbError(errorText(q_));
        // The value is copied out before finish() releases the result. The release matters for
        // INSERT ... RETURNING: left standing on its row, the statement stays active, and SQLite
        // can refuse to commit while a writing statement is still in progress.
        const QVariant r = q_.next() ? q_.value(0) : QVariant();
        q_.finish();
        return r;
    }
    // For callers that need more than the first column of the first row, such as the multi-row
    // inserts returning many keys. They must bind through toBindable, execute and check for errors
    // themselves.
    QSqlQuery& query() { return q_; }

private:
    QSqlQuery q_;
};

// Uses the driver's own transaction rather than the Transaction class, so that the floors carry no
// cost of our database layer beyond binding.
void begin(Connection& c)
{
    if (!c.database().transaction())
        throw DbError(c.database().lastError().text());
}

void commit(Connection& c)
{
    if (!c.database().commit())
        throw DbError(c.database().lastError().text());
}

// Builds one row of markers: 3 gives "(?, ?, ?)". The boleto inserts ask for kColunasBoleto.size()
// + 4, that is 34 listed columns plus invoice, our-number, document and printed flag: 38 markers.
QString Marcadores(int n)
{
    QStringList m;
    for (int i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return QStringLiteral("(") + m.join(QStringLiteral(", ")) + QStringLiteral(")");
}

// The text stops after "WHERE F.idFatura " so that each floor can finish it: floor (a) adds "= ?",
// floor (b) an IN list. The two markers before that are the copy's date and user. Run it after the
// UPDATE that excludes the invoices, because the copy takes flExcluida from the invoice as it then
// stands.
const QString kCopiaDaFatura = QStringLiteral(
    "INSERT INTO cntFaturaBAK (cdOperacao, dtSeguranca, nmUsuarioSeguranca, idFatura, idContrato, cdReferencia, "
    "dtVencimento, dtPago, vlFatura, vlDesconto, vlPago, flPlano, idAcordo, idPessoaBaixa, idFilialBaixa, "
    "idTipoFatura, flExcluida, idUsuarioAudita) SELECT 'D', ?, ?, F.idFatura, F.idContrato, F.cdReferencia, "
    "F.dtVencimento, F.dtPago, F.vlFatura, F.vlDesconto, F.vlPago, F.flPlano, F.idAcordo, F.idPessoaBaixa, "
    "F.idFilialBaixa, F.idTipoFatura, F.flExcluida, F.idUsuarioAudita FROM cntFatura F WHERE F.idFatura ");
// Nine markers for ten columns, since vlDesconto is a literal 0. ValoresDoAcordo must list its
// values in this same column order; the manager comes before the branch here.
const QString kColunasAcordo = QStringLiteral(
    "INSERT INTO funAcordoOS (idOS, dtAcordo, idStatusAcordo, vlDesconto, dsAcordo, dsObservacao, idUsuario, "
    "idFuncionarioExecutante, idUsuarioGerente, idFilialExecutante) VALUES (?, ?, ?, 0, ?, ?, ?, ?, ?, ?) "
    "RETURNING idAcordo");

// Shared by both floors, so they write the same agreement row. The order and branch come from the
// plan, the texts and people from the agreement; the sequence is that of the markers in
// kColunasAcordo.
QVariantList ValoresDoAcordo(const Plano& p, const service_orders::AcordoAGravar& a)
{
    return {p.idOS,         Agora(),  service_orders::kStatusAcordoAtivo, a.dsAcordo,
            a.dsObservacao, kUsuario, a.idFuncionarioExecutante,          a.idUsuarioGerente,
            p.idFilial};
}

// Floor (a): one bound statement a row.
class PisoLinhaALinha {
public:
    // Thirteen statements are prepared once and reused for every row and round. As run constructs
    // this object before its timed loop, the floor's times hold only binding and execution. The
    // connection is kept by reference and must outlive the object.
    explicit PisoLinhaALinha(Connection& c)
        : c_(c), acordo_(c, kColunasAcordo),
          exclui_(c, QStringLiteral("UPDATE cntFatura SET flExcluida = 1, nmLoginExclusao = ?, dtExclusao = ? "
                                    "WHERE idFatura = ?")),
          copia_(c, kCopiaDaFatura + QStringLiteral("= ?")),
          substituida_(c,
                       QStringLiteral("INSERT INTO funFaturaSubstituidaAcordoOS (idAcordo, idFatura) VALUES (?, ?)")),
          fatura_(c, QStringLiteral("INSERT INTO cntFatura (cdReferencia, dtVencimento, vlFatura, flPlano, idAcordo, "
                                    "idTipoFatura, nmLoginInclusao, dtInclusao) VALUES (?, ?, ?, 0, ?, 4, ?, ?) "
                                    "RETURNING idFatura")),
          bak_(c, QStringLiteral("INSERT INTO cntFaturaBAK (cdOperacao, dtSeguranca, nmUsuarioSeguranca, idFatura, "
                                 "cdReferencia, dtVencimento, vlFatura, flPlano, idAcordo, idTipoFatura, flExcluida) "
                                 "VALUES ('I', ?, ?, ?, ?, ?, ?, 0, ?, 4, 0)")),
          link_(c, QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS, idFormaPagamento, nnDocumento) "
                                  "VALUES (?, ?, ?, ?)")),
          doAcordo_(c, QStringLiteral("INSERT INTO funFaturaAcordoOS (idFatura, idAcordo, dtVencimento, "
                                      "vlFaturaAcordo, dsJustificativa) VALUES (?, ?, ?, ?, '')")),
          historico_(c, QStringLiteral("INSERT INTO funHistoricoOS (dtHistorico, dsHistorico, idOs, idPessoa) "
                                       "VALUES (?, ?, ?, ?)")),
          cobranca_(c, QStringLiteral("INSERT INTO funHistoricoCobrancaOS (idOS, dsHistoricoCobranca, "
                                      "dtHistoricoCobranca, idUsuario) VALUES (?, ?, ?, ?)")),
          contador_(c, QStringLiteral("UPDATE boletoOurNumberCounter SET lastNumber = ? WHERE boletoTable = "
                                      "'braBoleto'")),
          boleto_(c, QStringLiteral("INSERT INTO braBoleto (idFatura, nnNossoNumero, nnDocumento, flImpresso, %1) "
                                    "VALUES %2 RETURNING idBoleto")
                         .arg(kColunasBoleto.join(QStringLiteral(", ")), Marcadores(kColunasBoleto.size() + 4))),
          movimento_(c, QStringLiteral("INSERT INTO braBoletoArquivoRemessa (idBoleto, cdMovimento, dtMovimento, "
                                       "idUsuarioMovimento) VALUES (?, '01', ?, ?)"))
    {
    }

    // Writes the agreement of the plan; its key.
    int grava(const Plano& p, const service_orders::AcordoAGravar& a, int idForma)
    {
        QElapsedTimer relogio;
        relogio.start();
        begin(c_);
        // The agreement goes first because its key is bound in the rows that follow: the
        // substitutions, the new invoices, their copies and their links.
        const int idAcordo = acordo_(ValoresDoAcordo(p, a)).toInt();
        for (int idFatura : p.abertas) {
            // The order of these three matters for the copy: the invoice is marked excluded first,
            // so the 'D' row in cntFaturaBAK carries flExcluida = 1. Retrato compares that column
            // with our save's copy.
            exclui_({kLogin, Agora(), idFatura});
            copia_({Agora(), kLogin, idFatura});
            substituida_({idAcordo, idFatura});
        }
        QList<int> faturas;
        // The invoice is inserted first and RETURNING gives its key, which its insertion copy, its
        // link to the order and its link to the agreement then need. The keys are kept in
        // instalment order for the boletos below, where faturas[i] is paired with p.boletos[i].
        for (int i = 0; i < p.referencias.size(); ++i) {
            const QVariant valor = QVariant::fromValue(Money::fromCents(p.valores[i]));
            const int idFatura =
                fatura_({p.referencias[i], p.vencimentos[i], valor, idAcordo, kLogin, Agora()}).toInt();
            bak_({Agora(), kLogin, idFatura, p.referencias[i], p.vencimentos[i], valor, idAcordo});
            link_({idFatura, p.idOS, idForma, p.documentos[i]});
            doAcordo_({idFatura, idAcordo, p.vencimentos[i], valor});
            faturas << idFatura;
        }
        // Both history rows belong to the agreement's transaction, so they are committed together
        // with the invoices or not at all. The collection line appends the agreement's description
        // to the same history text.
        historico_({Agora(), service_orders::kHistoricoAcordoOS, p.idOS, kUsuario});
        cobranca_({p.idOS, service_orders::kHistoricoAcordoOS + QStringLiteral(" - ") + a.dsAcordo, Agora(), kUsuario});
        commit(c_);
        acordoMs = relogio.nsecsElapsed() / 1e6;
        // One transaction a boleto, holding the counter's update, the boleto and its remittance
        // movement. For 60 instalments that makes 60 commits on top of the agreement's one, a cost
        // floor (b) avoids by committing the boletos together.
        for (int i = 0; i < faturas.size(); ++i) {
            begin(c_);
            const qint64 nossoNumero = p.ultimoNossoNumero + 1 + i;
            contador_({nossoNumero});
            // The four leading values match the columns the insert names before kColunasBoleto:
            // invoice, our-number, document, printed flag. The document is the invoice's key
            // padded to nine digits, so 70000123 becomes "070000123". The 34 prepared texts then
            // follow in the list's order.
            QVariantList valores{faturas[i], QString::number(nossoNumero),
                                 QStringLiteral("%1").arg(faturas[i], 9, 10, QLatin1Char('0')), 0};
            valores += p.boletos[i];
            const int idBoleto = boleto_(valores).toInt();
            movimento_({idBoleto, Agora(), kUsuario});
            commit(c_);
        }
        // The clock has run since before the agreement's transaction, so that part is subtracted
        // to leave the boletos' time alone.
        boletosMs = relogio.nsecsElapsed() / 1e6 - acordoMs;
        return idAcordo;
    }

    // The times of the last save: its agreement's transaction, then its boletos'.
    double acordoMs = 0;
    // Both times are overwritten by each call of grava, so run reads them right after the save
    // they belong to.
    double boletosMs = 0;

private:
    Connection& c_;
    Comando acordo_, exclui_, copia_, substituida_, fatura_, bak_, link_, doAcordo_, historico_, cobranca_, contador_,
        boleto_, movimento_;
};

// Floor (b): each table's rows in one multi-row statement; the boletos in one transaction.
class PisoEmBloco {
public:
    explicit PisoEmBloco(Connection& c) : c_(c) {}

    // The statements are built and prepared inside the call, because their text depends on the
    // number of instalments and on the order's keys. Their preparation therefore counts in this
    // floor's time, unlike in floor (a).
    int grava(const Plano& p, const service_orders::AcordoAGravar& a, int idForma)
    {
        const int n = p.referencias.size();
        // The instant as stored text. It is bound like any other value, and it is also placed
        // between quotes in the movements' SQL further down, where nothing is bound.
        const QString agora = storedDateTime(Agora());
        begin(c_);
        const int idAcordo = Comando(c_, kColunasAcordo)(ValoresDoAcordo(p, a)).toInt();
        // The keys are written into the SQL as numbers, giving for instance "IN (70000001,
        // 70000002, 70000003)". The order must have at least one open instalment, since an empty
        // list would make "IN ()", which PostgreSQL rejects.
        QStringList abertas;
        for (int idFatura : p.abertas)
            abertas << QString::number(idFatura);
        const QString emAbertas = QStringLiteral("IN (%1)").arg(abertas.join(QStringLiteral(", ")));
        Comando(c_, QStringLiteral("UPDATE cntFatura SET flExcluida = 1, nmLoginExclusao = ?, dtExclusao = ? "
                                   "WHERE idFatura ") +
                        emAbertas)({kLogin, agora});
        Comando(c_, kCopiaDaFatura + emAbertas)({agora, kLogin});
        Comando(c_, QStringLiteral("INSERT INTO funFaturaSubstituidaAcordoOS (idAcordo, idFatura) SELECT ?, "
                                   "F.idFatura FROM cntFatura F WHERE F.idFatura ") +
                        emAbertas)({idAcordo});
        QVariantList valores;
        QStringList linhas;
        for (int i = 0; i < n; ++i) {
            // Six markers a row, with flPlano 0 and idTipoFatura 4 as literals, and the next line
            // appends exactly six values in the same order. For 60 instalments that binds 360
            // values in one statement.
            linhas << QStringLiteral("(?, ?, ?, 0, ?, 4, ?, ?)");
            valores << p.referencias[i] << p.vencimentos[i] << p.valores[i] << idAcordo << kLogin << agora;
        }
        // SQL does not promise that RETURNING lists rows in the order they were inserted, so the
        // keys are matched back by cdReferencia, which is unique within the agreement ("001" to
        // "060"). The inner block ends the statement's life before the next ones run.
        QHash<QString, int> faturaDe;
        {
            Comando insere(c_, QStringLiteral("INSERT INTO cntFatura (cdReferencia, dtVencimento, vlFatura, flPlano, "
                                              "idAcordo, idTipoFatura, nmLoginInclusao, dtInclusao) VALUES ") +
                                   linhas.join(QStringLiteral(", ")) +
                                   QStringLiteral(" RETURNING idFatura, cdReferencia"));
            for (int i = 0; i < valores.size(); ++i)
                insere.query().bindValue(i, toBindable(valores[i]));
            if (!insere.query().exec())
                throw DbError(errorText(insere.query()));
            while (insere.query().next())
                faturaDe.insert(insere.query().value(1).toString(), insere.query().value(0).toInt());
        }
        QList<int> faturas;
        // Puts the keys back in instalment order, so that faturas[i] fits the plan's lists again
        // in the inserts below.
        for (int i = 0; i < n; ++i)
            faturas << faturaDe.value(p.referencias[i]);
        // Repeats one row's markers n times and gathers the values row by row. valoresDe(i) must
        // return as many values as linha has question marks, in the same order. The widest use
        // binds 7 values a row, so 60 rows make 420; above 142 rows it would pass the 999 limit
        // noted below for SQLite.
        const auto emBloco = [&](const QString& inicio, const QString& linha,
                                 const std::function<QVariantList(int)>& valoresDe) {
            QStringList ls;
            QVariantList vs;
            for (int i = 0; i < n; ++i) {
                ls << linha;
                vs += valoresDe(i);
            }
            Comando(c_, inicio + ls.join(QStringLiteral(", ")))(vs);
        };
        emBloco(QStringLiteral("INSERT INTO cntFaturaBAK (cdOperacao, dtSeguranca, nmUsuarioSeguranca, idFatura, "
                               "cdReferencia, dtVencimento, vlFatura, flPlano, idAcordo, idTipoFatura, flExcluida) "
                               "VALUES "),
                QStringLiteral("('I', ?, ?, ?, ?, ?, ?, 0, ?, 4, 0)"), [&](int i) -> QVariantList {
                    return {agora, kLogin, faturas[i], p.referencias[i], p.vencimentos[i], p.valores[i], idAcordo};
                });
        emBloco(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS, idFormaPagamento, nnDocumento) VALUES "),
                QStringLiteral("(?, ?, ?, ?)"), [&](int i) -> QVariantList {
                    return {faturas[i], p.idOS, idForma, p.documentos[i]};
                });
        emBloco(QStringLiteral("INSERT INTO funFaturaAcordoOS (idFatura, idAcordo, dtVencimento, vlFaturaAcordo, "
                               "dsJustificativa) VALUES "),
                QStringLiteral("(?, ?, ?, ?, '')"), [&](int i) -> QVariantList {
                    return {faturas[i], idAcordo, p.vencimentos[i], p.valores[i]};
                });
        Comando(c_,
                QStringLiteral("INSERT INTO funHistoricoOS (dtHistorico, dsHistorico, idOs, idPessoa) "
                               "VALUES (?, ?, ?, ?)"))({agora, service_orders::kHistoricoAcordoOS, p.idOS, kUsuario});
        Comando(c_, QStringLiteral("INSERT INTO funHistoricoCobrancaOS (idOS, dsHistoricoCobranca, "
                                   "dtHistoricoCobranca, idUsuario) VALUES (?, ?, ?, ?)"))(
            {p.idOS, service_orders::kHistoricoAcordoOS + QStringLiteral(" - ") + a.dsAcordo, agora, kUsuario});
        commit(c_);

        // The counter moves once, straight to its final value, instead of once a boleto. From
        // 1002000 with 60 instalments it goes to 1002060, and the boletos take 1002001 to 1002060,
        // so the end state matches that of single steps.
        begin(c_);
        Comando(c_, QStringLiteral("UPDATE boletoOurNumberCounter SET lastNumber = ? WHERE boletoTable = 'braBoleto'"))(
            {p.ultimoNossoNumero + n});
        // Twenty boletos a statement keep the values under SQLite's oldest limit of 999.
        constexpr int kPorComando = 20;
        // With 60 instalments the blocks are 0-19, 20-39 and 40-59. Each boleto binds 38 values,
        // so 20 of them bind 760; 26 would still fit with 988, while 27 would need 1026. The min
        // covers a last block that is not full. Recheck the figure when adding columns to
        // kColunasBoleto.
        for (int de = 0; de < n; de += kPorComando) {
            const int ate = std::min(n, de + kPorComando);
            QStringList ls;
            QVariantList vs;
            for (int i = de; i < ate; ++i) {
                ls << Marcadores(kColunasBoleto.size() + 4);
                const qint64 nossoNumero = p.ultimoNossoNumero + 1 + i;
                vs << faturas[i] << QString::number(nossoNumero)
                   << QStringLiteral("%1").arg(faturas[i], 9, 10, QLatin1Char('0')) << 0;
                vs += p.boletos[i];
            }
            Comando insere(c_, QStringLiteral("INSERT INTO braBoleto (idFatura, nnNossoNumero, nnDocumento, "
                                              "flImpresso, %1) VALUES %2 RETURNING idBoleto")
                                   .arg(kColunasBoleto.join(QStringLiteral(", ")), ls.join(QStringLiteral(", "))));
            for (int i = 0; i < vs.size(); ++i)
                insere.query().bindValue(i, toBindable(vs[i]));
            if (!insere.query().exec())
                throw DbError(errorText(insere.query()));
            // Each movement depends only on its boleto's key, so the order in which RETURNING
            // gives the keys does not matter here. The keys, the date and the user are written
            // into the SQL text, and the statement below runs with no bound values.
            QStringList movimentos;
            while (insere.query().next())
                movimentos << QStringLiteral("(%1, '01', '%2', %3)")
                                  .arg(insere.query().value(0).toLongLong())
                                  .arg(agora, QString::number(kUsuario));
            // The returned keys have been read by now; the insert is released before the next
            // statement runs on the same connection and before the commit.
            insere.query().finish();
            Comando(c_, QStringLiteral("INSERT INTO braBoletoArquivoRemessa (idBoleto, cdMovimento, dtMovimento, "
                                       "idUsuarioMovimento) VALUES ") +
                            movimentos.join(QStringLiteral(", ")))({});
        }
        commit(c_);
        return idAcordo;
    }

private:
    Connection& c_;
};

// Every row a save leaves for the agreement, its keys and the order's left out, its
// our-number's texts by their length: what ours and a floor must both leave.
QStringList Retrato(Connection& c, int idOS, int idAcordo)
{
    // Lines are compared as text between different orders and agreements, so keys must not appear
    // raw. The queries subtract them instead: "idOS - :os" gives 0 when the row belongs to the
    // right order, and any other number shows a wrong link.
    const SqlParams chaves{{QStringLiteral(":os"), idOS}, {QStringLiteral(":a"), idAcordo}};
    const QString os = QString::number(idOS);
    QStringList r;
    // Runs one query and adds each row as "label|value|value", binding just the keys its SQL
    // mentions. A NULL is written out as the word, so it differs from an empty text. A query that
    // fails adds a line with its error, and the later sections still run.
    const auto linhas = [&](const char* rotulo, const QString& sql) {
        QSqlQuery q(c.database());
        q.setForwardOnly(true);
        q.prepare(sql);
        for (const auto& [nome, valor] : chaves.items())
            if (sql.contains(nome))
                q.bindValue(nome, valor);
        if (!q.exec()) {
            r << QStringLiteral("%1 failed: %2").arg(QLatin1String(rotulo), errorText(q));
            return;
        }
        while (q.next()) {
            QStringList valores;
            for (int i = 0; i < q.record().count(); ++i) {
                // A text made of the order's number and three more characters becomes "OS" plus
                // those three: on order 20950, "20950001" turns into "OS001". Without this the
                // document numbers of two orders would never match, even when both were numbered
                // alike.
                QString v = q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString();
                if (v.startsWith(os) && v.size() == os.size() + 3)
                    v = QStringLiteral("OS") + v.mid(os.size());
                valores << v;
            }
            r << QLatin1String(rotulo) + u'|' + valores.join(u'|');
        }
    };
    linhas("acordo", QStringLiteral("SELECT dtAcordo, idStatusAcordo, vlDesconto, dsAcordo, dsObservacao, idUsuario, "
                                    "idFuncionarioExecutante, idFilialExecutante, idUsuarioGerente, idUsuarioGeare, "
                                    "idUsuarioSuperintendente, idOS - :os FROM funAcordoOS WHERE idAcordo = :a"));
    linhas("substituida", QStringLiteral("SELECT F.cdReferencia, F.flExcluida, F.nmLoginExclusao, F.dtExclusao FROM "
                                         "funFaturaSubstituidaAcordoOS S JOIN cntFatura F ON F.idFatura = S.idFatura "
                                         "WHERE S.idAcordo = :a ORDER BY F.cdReferencia"));
    // Looks for old instalments still open on the order. One that the save failed to exclude
    // appears as a line of its own.
    linhas("aberta", QStringLiteral("SELECT F.cdReferencia FROM funFaturaOS FO JOIN cntFatura F ON F.idFatura = "
                                    "FO.idFatura WHERE FO.idOS = :os AND F.flExcluida = 0 AND F.idAcordo IS NULL"));
    // The inner joins require both links, to the order and to the agreement. An instalment lacking
    // either one drops out of the portrait, and the comparison then reports the difference.
    linhas("parcela",
           QStringLiteral("SELECT F.cdReferencia, F.idContrato, F.dtVencimento, F.dtPago, F.vlFatura, "
                          "F.vlDesconto, F.vlPago, F.flPlano, F.idPessoaBaixa, F.idFilialBaixa, "
                          "F.idTipoFatura, F.flExcluida, F.nmLoginInclusao, F.dtInclusao, F.idUsuarioAudita, "
                          "FO.idOS - :os, FO.idFormaPagamento, FO.nnDocumento, FA.dtVencimento, "
                          "FA.vlFaturaAcordo, FA.dsJustificativa FROM cntFatura F "
                          "JOIN funFaturaOS FO ON FO.idFatura = F.idFatura "
                          "JOIN funFaturaAcordoOS FA ON FA.idFatura = F.idFatura AND FA.idAcordo = :a "
                          "WHERE F.idAcordo = :a ORDER BY F.cdReferencia"));
    // Covers the copies of the new instalments and of the replaced ones. The due date is blanked
    // for 'D' copies, so the old instalments' own dates are not compared. "idAcordo - :a" is 0 for
    // a copy made under this agreement and stays NULL for a copy that names none.
    linhas("copia", QStringLiteral("SELECT B.cdOperacao, B.dtSeguranca, B.nmUsuarioSeguranca, B.idContrato, "
                                   "B.cdReferencia, CASE WHEN B.cdOperacao = 'D' THEN NULL ELSE B.dtVencimento END, "
                                   "B.dtPago, B.vlFatura, B.vlDesconto, B.vlPago, "
                                   "B.flPlano, B.idAcordo - :a, B.idTipoFatura, B.flExcluida FROM cntFaturaBAK B "
                                   "WHERE B.idFatura IN (SELECT idFatura FROM cntFatura WHERE idAcordo = :a UNION "
                                   "SELECT idFatura FROM funFaturaSubstituidaAcordoOS WHERE idAcordo = :a) "
                                   "ORDER BY B.cdOperacao, B.cdReferencia"));
    // These three texts are compared by length alone. The floors reuse the texts of the warm-up's
    // boletos, while our run generates new ones for its own our-numbers, so their contents differ
    // although the columns are filled alike.
    QStringList colunas;
    for (const QString& coluna : kColunasBoleto)
        colunas << (coluna == QStringLiteral("dsNossoNumero") || coluna == QStringLiteral("cdCodBarras") ||
                            coluna == QStringLiteral("dsLinhaDigitavel")
                        ? QStringLiteral("LENGTH(B.%1)").arg(coluna)
                        : QStringLiteral("B.") + coluna);
    // The document number is compared as a number with the invoice's key, so "070000123" on
    // invoice 70000123 reads as 'fatura' whatever the key. The LEFT JOIN keeps a boleto that has
    // no remittance movement, showing NULLs in its place.
    linhas("boleto", QStringLiteral("SELECT F.cdReferencia, LENGTH(B.nnNossoNumero), CASE WHEN CAST(B.nnDocumento AS "
                                    "BIGINT) = B.idFatura THEN 'fatura' ELSE B.nnDocumento END, B.flImpresso, "
                                    "B.dtPago, %1, R.idArquivoRemessa, R.cdMovimento, R.dtMovimento, "
                                    "R.idUsuarioMovimento FROM cntFatura F JOIN braBoleto B ON B.idFatura = F.idFatura "
                                    "LEFT JOIN braBoletoArquivoRemessa R ON R.idBoleto = B.idBoleto "
                                    "WHERE F.idAcordo = :a ORDER BY F.cdReferencia")
                         .arg(colunas.join(QStringLiteral(", "))));
    // The histories are read by order, not by agreement, which is one more reason for giving each
    // run an order that no other run has touched.
    linhas("historico",
           QStringLiteral("SELECT dtHistorico, dsHistorico, idPessoa FROM funHistoricoOS WHERE idOs = :os"));
    linhas("cobranca", QStringLiteral("SELECT dtHistoricoCobranca, dsHistoricoCobranca, idUsuario FROM "
                                      "funHistoricoCobrancaOS WHERE idOS = :os"));
    // Every our-number drawn once, the counter at the highest.
    linhas("contador", QStringLiteral("SELECT C.lastNumber - (SELECT MAX(CAST(nnNossoNumero AS BIGINT)) FROM "
                                      "braBoleto B JOIN cntFatura F ON F.idFatura = B.idFatura WHERE F.idAcordo = :a), "
                                      "(SELECT COUNT(DISTINCT nnNossoNumero) FROM braBoleto B JOIN cntFatura F ON "
                                      "F.idFatura = B.idFatura WHERE F.idAcordo = :a) FROM boletoOurNumberCounter C "
                                      "WHERE C.boletoTable = 'braBoleto'"));
    return r;
}

// Each run (ours, floor (a), floor (b), round after round) draws its our-numbers from a counter
// of its own: the counter set before it to a start of the same width as every other run's, far
// from the generated boletos' numbers (their invoices' keys), so that every run's our-numbers
// have the same digits and end where its counter stands.
void ContadorDaRodada(Connection& c, int vez)
{
    // Rounds number their runs 0 to 14, so the starts go from 1000000 to 1014000. A run needs 60
    // numbers and has 1000 before the next start. The assertion rechecks this arithmetic at
    // compile time when the repeats, the instalments or the first invoice's key change.
    constexpr qint64 kInicio = 1000000, kDistancia = 1000;
    static_assert(kInicio + kDistancia * 3 * kRepeats < 10 * kInicio && kDistancia > kParcelas &&
                      10 * kInicio <= kPrimeiraFatura,
                  "every run's our-numbers of the same width, apart from one another and from the generated ones");
    c.exec(QStringLiteral("UPDATE boletoOurNumberCounter SET lastNumber = :n WHERE boletoTable = 'braBoleto'"),
           {{":n", kInicio + kDistancia * vez}});
}

// Compares the two portraits line by line and in order, so the sections of Retrato must always be
// written in the same sequence. On a difference it prints both sides, and the caller marks the
// result as different.
bool MesmasLinhas(const char* engine, const char* piso, const QStringList& nossas, const QStringList& doPiso)
{
    if (nossas == doPiso)
        return true;
    // Stops at the first unequal line or at the end of the shorter list. If ours has 5 lines and
    // the floor only the first 4 of them, the position is 4 and the floor's side is printed as
    // "-".
    qsizetype at = 0;
    while (at < nossas.size() && at < doPiso.size() && nossas[at] == doPiso[at])
        ++at;
    std::printf("%-10s   FLOOR INVALID (%s): ours %lld rows, floor %lld rows, first difference at %lld:\n"
                "             ours  %s\n             floor %s\n",
                engine, piso, static_cast<long long>(nossas.size()), static_cast<long long>(doPiso.size()),
                static_cast<long long>(at), at < nossas.size() ? qPrintable(nossas[at]) : "-",
                at < doPiso.size() ? qPrintable(doPiso[at]) : "-");
    return false;
}

// Runs the whole benchmark on one engine. The order of the steps counts: the seeding comes first,
// then the pinned clock, then the warm-up save, whose boletos supply the floors' texts, and only
// then the timed rounds.
void run(const char* engine, const ConnectionSettings& settings)
{
    // The orders from the benchmark base, copied for this benchmark alone; the instalments of
    // its own.
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings, bench::Ordens);
    Connection& c = DM->ADOConnection1;
    const bool pg = c.engine() == Engine::Postgres;
    // The same user and login that Acordo carries and the floors bind, so the user columns agree
    // between our rows and theirs.
    Local->idUsuario = kUsuario;
    Local->nmLogin = kLogin;
    const int idForma = c.scalar(QStringLiteral("INSERT INTO tbgFormaPagamento (nmFormaPagamento, flAcordoOS, "
                                                "flDesativado, flGeraNumeroDocumento, flExequorio) VALUES "
                                                "('BOLETO BANCÁRIO', 1, 0, 1, 1) RETURNING idFormaPagamento"))
                            .toInt();
    // The seeded instalments use the payment method just inserted, so this has to follow that
    // insert. The same key is later given to the agreement's new instalments.
    const bench::ParcelasOS parcelas = Parcelas(idForma);
    parcelas.Preenche(c);
    bench::semeiaBeneficiarios(c);
    const int bairro = bench::semeiaBairro(c);
    const int rua = c.scalar(QStringLiteral("INSERT INTO tbgLogradouro (nmLogradouro, cdCEP, idBairro) VALUES "
                                            "('RUA DAS FLORES', '60150-160', :b) RETURNING idLogradouro"),
                             {{":b", bairro}})
                        .toInt();
    // Every branch issues at Bradesco; none has an approved account of its own.
    c.exec(QStringLiteral("UPDATE tbgFilial SET idBanco = :b WHERE idFilial > :k"),
           {{":b", kBradesco}, {":k", bench::GeradorOS::kPrimeiraFilial}});
    // The same instant in every row of ours and of the floors; PostgreSQL honours a pinned clock
    // only in a database with this marker (the benchmark's own).
    if (pg)
        c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS exqRelogioDeTeste (id INTEGER)"));
    c.pinClock(Agora());

    // Ours warms up on the first order (its boletos are the floors' texts); then each run has
    // an order of its own, whose open instalments have neither boleto nor document number.
    const QList<int> ordens = OrdensDoBench(1 + 3 * kRepeats);
    {
        // The list holds the warm-up's order and those of all the rounds, so the clearing is done
        // once, before anything is timed.
        QStringList chaves;
        for (int idOS : ordens)
            chaves << QString::number(idOS);
        const QString em = chaves.join(QStringLiteral(", "));
        Transaction tx(c);
        c.exec(QStringLiteral("DELETE FROM braBoleto WHERE idFatura IN (SELECT idFatura FROM funFaturaOS WHERE idOS "
                              "IN (%1))")
                   .arg(em));
        // plano numbers the documents starting from 0, which fits an order whose old instalments
        // carry no number yet. With numbers left here, the floors' documents might not continue
        // from them as an order's numbering should.
        c.exec(QStringLiteral("UPDATE funFaturaOS SET nnDocumento = NULL WHERE idOS IN (%1)").arg(em));
        tx.commit();
    }
    // Read from the first order and used for all the others, which holds because OrdensDoBench
    // spaces the orders so that they share one destination branch.
    const int idFilial =
        c.scalar(QStringLiteral("SELECT idFilialDestino FROM funOS WHERE idOS = :os"), {{":os", ordens[0]}}).toInt();
    const boleto::BoletoArguments pagador = Pagador(rua);

    // One form serves all our runs, so its construction is never timed; a run only gives it
    // another order and agreement and fills the list again.
    TfrmConfigurarAcordoPAI frm;
    int idAcordoLido = 0;
    QList<qlonglong> lidas;
    Fases fasesNossas;
    Fases fasesA;
    // Our side of the comparison: saves the agreement, generates its boletos and fills the
    // screen's list, timing the three phases with one clock. The agreement's key leaves through
    // idAcordoLido, which the next call overwrites.
    const auto nosso = [&](int idOS) {
        QElapsedTimer relogio;
        relogio.start();
        const service_orders::AcordoGravado g = service_orders::GravaAcordoOS(c, Acordo(idOS, idForma, idFilial));
        const double acordo = relogio.nsecsElapsed() / 1e6;
        const QList<service_orders::FalhaBoletoAcordo> falhas =
            service_orders::GeraBoletosDoAcordo(c, g, idFilial, pagador);
        const double boletos = relogio.nsecsElapsed() / 1e6 - acordo;
        // A boleto that could not be generated is printed and the run goes on. The gap is still
        // noticed in the first round, where the portrait has fewer boleto lines than a floor's.
        for (const service_orders::FalhaBoletoAcordo& f : falhas)
            std::printf("%-10s   no boleto for %s: %s\n", engine, qPrintable(f.cdReferencia), qPrintable(f.erro));
        // The form takes no arguments for the list, so the order and agreement have to be set on
        // it before the call.
        frm.idOS = idOS;
        frm.idAcordo = g.idAcordo;
        frm.MontaFaturasDoAcordo();
        fasesNossas.mede(acordo, boletos, relogio.nsecsElapsed() / 1e6 - acordo - boletos);
        idAcordoLido = g.idAcordo;
    };
    nosso(ordens[0]);
    fasesNossas = Fases(); // the warm-up's times aside
    // The warm-up's agreement is kept under its own name, because idAcordoLido changes with every
    // later run. It is the model for the read check, the floors' boleto texts and the printed
    // plans.
    const int acordoModelo = idAcordoLido;
    // The invoice's key sits in the first column's user data. The list is read here, while it
    // still shows the warm-up's agreement; the next save of ours fills it again.
    for (int i = 0; i < frm.LSVFaturasDoAcordo->topLevelItemCount(); ++i)
        lidas << frm.LSVFaturasDoAcordo->topLevelItem(i)->data(0, Qt::UserRole).toLongLong();
    int comBoleto = 0;
    for (int i = 0; i < frm.LSVFaturasDoAcordo->topLevelItemCount(); ++i)
        comBoleto +=
            frm.LSVFaturasDoAcordo->topLevelItem(i)->text(TfrmConfigurarAcordoPAI::IndexColunaIdBoleto).toInt() > 0;
    std::printf("%-10s %lld instalments listed after the save, %d with a boleto\n", engine,
                static_cast<long long>(lidas.size()), comBoleto);
    // The floors' read gives the very rows the screen lists.
    // The read's markers in their order (:os once in each bank's part), bound by position.
    const QString sqlLeitura = SqlLeitura();
    // Collects the marker names in the order they occur, here "os" and then "acordo", before they
    // are replaced by question marks. The names tell le which value belongs at each position, so
    // the query's conditions can be reordered without touching the binding.
    const QRegularExpression marca(QStringLiteral(":(os|acordo)\\b"));
    QStringList marcas;
    for (auto m = marca.globalMatch(sqlLeitura); m.hasNext();)
        marcas << m.next().captured(1);
    Comando leitura(c, QString(sqlLeitura).replace(marca, QStringLiteral("?")));
    // The floors' read back, on a statement prepared once for all rounds. It returns the invoices'
    // keys in the list's order.
    const auto le = [&](int idOS, int idAcordo) {
        QSqlQuery& q = leitura.query();
        for (int i = 0; i < marcas.size(); ++i)
            q.bindValue(i, marcas[i] == QStringLiteral("os") ? idOS : idAcordo);
        std::vector<qlonglong> chaves;
        if (!q.exec())
            throw DbError(errorText(q));
        while (q.next()) {
            chaves.push_back(q.value(0).toLongLong());
            // The values are fetched and dropped on purpose: the floor should pay for reading all
            // six columns of a row, not just the key.
            for (int coluna = 1; coluna < 6; ++coluna)
                q.value(coluna);
        }
        q.finish();
        return chaves;
    };
    // Checks on the warm-up's agreement that the hand-written query gives the same invoices as the
    // screen's list, before any time of the floors is taken.
    bench::sameRows(engine, "read back", std::vector<qlonglong>(lidas.begin(), lidas.end()),
                    le(ordens[0], acordoModelo));

    // The floors' values, computed beforehand for an order.
    QList<QVariantList> textos;
    {
        // The model boletos, one list of values each. Sorting by cdReferencia makes textos[i] the
        // boleto of instalment i + 1, the index the floors use. A NULL becomes a plain empty
        // QVariant rather than the driver's own value for that column.
        QSqlQuery q(c.database());
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT %1 FROM braBoleto B JOIN cntFatura F ON F.idFatura = B.idFatura "
                                 "WHERE F.idAcordo = :a ORDER BY F.cdReferencia")
                      .arg(QStringLiteral("B.") + kColunasBoleto.join(QStringLiteral(", B."))));
        q.bindValue(QStringLiteral(":a"), acordoModelo);
        q.exec();
        while (q.next()) {
            QVariantList linha;
            for (int i = 0; i < kColunasBoleto.size(); ++i)
                linha << (q.isNull(i) ? QVariant() : q.value(i));
            textos << linha;
        }
    }
    // Gathers what a floor needs for one order. Call it after ContadorDaRodada, because it reads
    // the counter, and before the floor saves, because afterwards the old instalments are excluded
    // and abertas would come back without them.
    const auto plano = [&](int idOS) {
        Plano p;
        p.idOS = idOS;
        p.idFilial = idFilial;
        Query abertas(c,
                      QStringLiteral("SELECT F.idFatura FROM funFaturaOS FO JOIN cntFatura F ON F.idFatura = "
                                     "FO.idFatura WHERE FO.idOS = :os AND F.flExcluida = 0 AND F.dtPago IS NULL"),
                      {{":os", idOS}});
        while (abertas.next())
            p.abertas << static_cast<int>(abertas.integer(QStringLiteral("idFatura")));
        const service_orders::AcordoAGravar a = Acordo(idOS, idForma, idFilial);
        qint64 maior = 0;
        for (int i = 0; i < a.parcelas.size(); ++i) {
            p.referencias << QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0'));
            // Each number is derived from the one before it, with 0 standing for none yet, so the
            // calls must follow the order of the instalments. The reference beside it is the
            // position in three digits, "001" to "060".
            maior = contracts::ProximoNumeroDocumento(QString::number(idOS), maior).toLongLong();
            p.documentos << QString::number(maior);
            p.vencimentos << a.parcelas[i].dtVencimento;
            p.valores << a.parcelas[i].vlFatura.cents();
        }
        p.ultimoNossoNumero = c.scalar(QStringLiteral("SELECT lastNumber FROM boletoOurNumberCounter WHERE "
                                                      "boletoTable = 'braBoleto'"))
                                  .toLongLong();
        p.boletos = textos;
        return p;
    };

    // Built after the warm-up and before the loop, so that preparing floor (a)'s statements falls
    // outside its measured time.
    PisoLinhaALinha pisoA(c);
    PisoEmBloco pisoB(c);
    double nossoMs = 1e300, pisoAMs = 1e300, pisoBMs = 1e300;
    bool valido = true;
    for (int r = 0; r < kRepeats; ++r) {
        // Order 0 was the warm-up's, so round 0 uses 1, 2 and 3, and round 4 uses 13, 14 and 15,
        // the last of the 16. Taking the three competitors in turn spreads slow drifts of the
        // machine over all of them.
        const int osNossa = ordens[1 + 3 * r], osA = ordens[2 + 3 * r], osB = ordens[3 + 3 * r];
        // The rows of the first round are taken as each run ends, before the next draws.
        QStringList nossas, doPisoA, doPisoB;
        QElapsedTimer t;
        // The counter is set before the clock starts. Our run gets 3r and the floors 3r + 1 and 3r
        // + 2, so no start repeats across the rounds.
        ContadorDaRodada(c, 3 * r);
        t.start();
        nosso(osNossa);
        nossoMs = std::min(nossoMs, t.nsecsElapsed() / 1e6);
        // Has to precede the next counter reset: the portrait's last line subtracts the
        // agreement's highest our-number from the counter. After a run ending at 1000060 that is
        // 0, but once the counter stands at 1001000 it would be 940.
        if (r == 0)
            nossas = Retrato(c, osNossa, idAcordoLido);

        ContadorDaRodada(c, 3 * r + 1);
        Plano p = plano(osA);
        const service_orders::AcordoAGravar a = Acordo(osA, idForma, idFilial);
        // The plan and the agreement are computed above, outside the measured time; from here the
        // clock covers only the floor's save and its read back.
        t.restart();
        const int acordoA = pisoA.grava(p, a, idForma);
        const double gravadoA = t.nsecsElapsed() / 1e6;
        const std::vector<qlonglong> lidasA = le(osA, acordoA);
        pisoAMs = std::min(pisoAMs, t.nsecsElapsed() / 1e6);
        fasesA.mede(pisoA.acordoMs, pisoA.boletosMs, t.nsecsElapsed() / 1e6 - gravadoA);
        if (r == 0)
            doPisoA = Retrato(c, osA, acordoA);

        ContadorDaRodada(c, 3 * r + 2);
        p = plano(osB);
        const service_orders::AcordoAGravar b = Acordo(osB, idForma, idFilial);
        // Floor (b) is timed as a whole, without phases, since it serves only as the lower bound
        // printed at the end.
        t.restart();
        const int acordoB = pisoB.grava(p, b, idForma);
        const std::vector<qlonglong> lidasB = le(osB, acordoB);
        pisoBMs = std::min(pisoBMs, t.nsecsElapsed() / 1e6);
        if (r == 0)
            doPisoB = Retrato(c, osB, acordoB);

        if (r == 0) {
            // The conditions stop at the first that fails, so floor (b) is not compared when floor
            // (a) already differs. Besides equal portraits, each floor's read back must have
            // listed all 60 instalments. A failure marks the output, but the remaining rounds
            // still run.
            valido = MesmasLinhas(engine, "a", nossas, doPisoA) && MesmasLinhas(engine, "b", nossas, doPisoB) &&
                     lidasA.size() == static_cast<std::size_t>(kParcelas) &&
                     lidasB.size() == static_cast<std::size_t>(kParcelas);
            std::printf("%-10s   %lld rows of the agreement compared%s\n", engine,
                        static_cast<long long>(nossas.size()), valido ? "" : " (DIFFERENT)");
        }
    }
    // The headline figure: our best whole run against floor (a)'s, each including its read back.
    // The goal of 1.5x is judged on this pair.
    bench::report(engine, "save 60 boletos, read back", nossoMs, pisoAMs,
                  "(a) one bound statement a row, prepared once, the same transactions, then one read");
    std::printf("%-10s   lower bound (b), multi-row statements, the boletos in one transaction: %.1f ms "
                "(ours %.2fx)\n",
                engine, pisoBMs, nossoMs / pisoBMs);
    // Where the time goes, each phase's best beside floor (a)'s.
    bench::report(engine, "  agreement's transaction (a)", fasesNossas.acordo, fasesA.acordo);
    bench::report(engine, "  boletos (a)", fasesNossas.boletos, fasesA.boletos);
    bench::report(engine, "  read back (a)", fasesNossas.leitura, fasesA.leitura);
    // The plans are printed on PostgreSQL alone and after the timing, using the warm-up's order
    // and agreement, so they do not disturb the measured runs.
    if (pg) {
        std::printf("%-10s   plan of the screen's read back (over the bank of the order listed before):\n", engine);
        bench::printPlan(c, TfrmConfigurarAcordoPAI::SqlFaturasNoBancoPresumido(kBradesco),
                         {{":os", ordens[0]}, {":acordo", acordoModelo}});
        std::printf("%-10s   plan of the banks that may hold the order's boletos (read when that reads no line):\n",
                    engine);
        bench::printPlan(c, TfrmConfigurarAcordoPAI::SqlBancosDosBoletosDaOS(), {{":os", ordens[0]}});
        std::printf("%-10s   plan of the floors' read back:\n", engine);
        bench::printPlan(c, sqlLeitura, {{":os", ordens[0]}, {":acordo", acordoModelo}});
    }
    // The clock is released while the marker table still exists; the table is then dropped, so the
    // database is left without it.
    c.unpinClock();
    if (pg)
        c.exec(QStringLiteral("DROP TABLE exqRelogioDeTeste"));
    c.close();
}

} // namespace

// run is handed over as a callback and carries out one complete benchmark for the engine and
// connection settings it receives.
int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
