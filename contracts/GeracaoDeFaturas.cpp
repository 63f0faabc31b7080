#include "contracts/GeracaoDeFaturas.h"

#include "contracts/CamposDaFatura.h"
#include "contracts/ChavesDosContratos.h"
#include "contracts/Referencia.h"
#include "contracts/Vencimentos.h"
#include "core/Geral.h"
#include "core/uDM.h"
#include "platform/app/IniFile.h"
#include "platform/db/Connection.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"

#include <QHash>
#include <QSet>
#include <stdexcept>

namespace exq::contracts {

namespace {

// A write that the procedure refused (Retorno -1): the run stops and is undone.
class EscritaRecusada : public std::runtime_error {
public:
    explicit EscritaRecusada(const QString& message) : std::runtime_error(message.toStdString()) {}
};

const QDate kMenorDataPossivel(2005, 1, 1);

// A month the run gives a new invoice.
struct FaturaNova {
    QString referencia;
    QDate vencimento;
    Money valor;
};

// An open month the run rewrites: its invoice with the new due date and value.
struct FaturaReescrita {
    int idFatura = 0;
    QString referencia;
    QDate vencimento;
    Money valor;
};

struct FaturaDoPlano {
    int idFatura = 0;
    QVariant idContrato;
    QVariant idTipoFatura;
    QString cdReferencia;
    bool paga = false;
    bool excluida = false;
};

// One run over one contract: what it reads in one query, what it writes as sets (Grava), the rows
// as the shared invoice procedures write them.
class Geracao {
public:
    Geracao(SessaoDaGeracao& sessao, int idContrato, int idTipoFatura, const QList<TServico*>& servicos)
        : sessao_(sessao), db_(sessao.db), idContrato_(idContrato), idTipoFatura_(idTipoFatura), itens_(servicos)
    {
    }

    // False when the contract or none of the services was found: nothing is written then.
    bool executa(const QDate& DataIni, const QDate& DataFim, bool AposUltimaPaga, bool LancarComValorAntigo,
                 bool LancarComValorNovo)
    {
        if (!leContrato())
            return false;
        DadosDoPrimeiroVencimento dados;
        dados.dt_Inicial = DataIni;
        dados.dt_Adesao = dtAdesao_;
        dados.MenorDataPossivel = kMenorDataPossivel;
        dados.ddVencimento = ddVencimento_;
        dados.AposUltimaPaga = AposUltimaPaga;
        const QDate primeiro = Data_inicial_para_lancamento(
            dados, [this] { return ultimaReferenciaPaga(); }, [this] { return qtdVendasDeReadesao(); });
        const QDate ultimo = CorrigirData(31, DataFim);

        QDate vencimento = primeiro;
        QList<FaturaReescrita> reescritas;
        QList<FaturaNova> novas;
        for (int n = 1; vencimento <= ultimo; ++n) {
            const Money valor =
                Valor_de_faturas_a_gerar(servicos_, dependentes_, vencimento, LancarComValorAntigo, LancarComValorNovo);
            const QString referencia = referenciaDoMes(vencimento);
            const auto existente = porReferencia_.constFind(referencia);
            if (existente == porReferencia_.cend()) {
                novas.append({referencia, vencimento, valor});
            } else if (const FaturaDoPlano& f = faturas_.at(*existente); !f.paga) {
                reescritas.append({f.idFatura, f.cdReferencia.trimmed(), vencimento, valor});
            }
            // Always counted from the first due date, so a day clamped in a short month comes
            // back in the next long one.
            vencimento = CorrigirData(ddVencimento_, primeiro.addMonths(n));
        }
        Grava(reescritas, novas);
        return true;
    }

private:
    // The contract with its living dependants, the listed services and its plan invoices
    // (removed ones included), in one query: a row per service, by key, then a row per invoice
    // in month order, where the first of each month is the one a run rewrites. The window of
    // each temporary service comes from the caller's list (the first item of that key).
    bool leContrato()
    {
        QList<int> ids;
        ids.reserve(itens_.size());
        for (const TServico* item : itens_)
            ids.append(item->idServico);
        db::Query q(
            db_,
            QStringLiteral(
                "SELECT 0 AS tipo, COALESCE(V.dtNovaAdesao, C.dtAdesao) AS dtAdesao, C.ddVencimento, "
                "S.idServico, S.vlServico, S.vlServicoAntigo, S.vlServicoNovo, S.flPorDependente, "
                "S.vlDependenteAdicional, S.vlDependenteAdicionalAntigo, S.vlDependenteAdicionalNovo, "
                "S.flTaxaTemporaria, "
                "(SELECT COUNT(*) FROM cntDependente D JOIN tbgPessoaFisica PF ON PF.idPessoa = D.idPessoa "
                " WHERE D.idContrato = C.idContrato AND PF.dtFalecimento IS NULL) AS qtdVivos, "
                "(SELECT COUNT(*) FROM cntDependente D JOIN tbgPessoaFisica PF ON PF.idPessoa = D.idPessoa "
                " WHERE D.idContrato = C.idContrato AND PF.dtFalecimento IS NULL AND D.flAdicional = 1) "
                " AS qtdAdicionaisVivos, "
                "NULL AS ordem, NULL AS idFatura, NULL AS idContrato, NULL AS idTipoFatura, NULL AS cdReferencia, "
                "NULL AS dtPago, NULL AS flExcluida "
                "FROM cntContrato C JOIN tbgFilial F ON F.idFilial = C.idFilial "
                "LEFT JOIN vwContratoNovaAdesao V ON V.idContrato = C.idContrato "
                "CROSS JOIN cntServico S "
                "WHERE C.idContrato = :idContrato AND S.idServico IN (:ids) "
                "UNION ALL "
                "SELECT 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, %1, "
                "F.idFatura, F.idContrato, F.idTipoFatura, F.cdReferencia, F.dtPago, F.flExcluida "
                "FROM cntFatura F WHERE F.idContrato = :idContrato AND F.flPlano = 1 "
                "ORDER BY tipo, idServico, ordem, idFatura")
                .arg(ordemDoMesSql(QStringLiteral("F.cdReferencia"))),
            {{QStringLiteral(":idContrato"), idContrato_},
             {QStringLiteral(":ids"), QVariant::fromValue(db::SqlList::of(ids))}});
        while (q.next()) {
            if (q.integer(QStringLiteral("tipo")) == 1) {
                FaturaDoPlano f;
                f.idFatura = static_cast<int>(q.integer(QStringLiteral("idFatura")));
                f.idContrato = q.value(QStringLiteral("idContrato"));
                f.idTipoFatura = q.value(QStringLiteral("idTipoFatura"));
                f.cdReferencia = q.text(QStringLiteral("cdReferencia"));
                f.paga = !q.isNull(QStringLiteral("dtPago"));
                f.excluida = q.flag(QStringLiteral("flExcluida"));
                faturas_.append(f);
                if (!porReferencia_.contains(f.cdReferencia))
                    porReferencia_.insert(f.cdReferencia, faturas_.size() - 1);
                continue;
            }
            if (servicos_.isEmpty()) {
                dtAdesao_ = q.date(QStringLiteral("dtAdesao"));
                ddVencimento_ = std::min<int>(static_cast<int>(q.integer(QStringLiteral("ddVencimento"))), 31);
                dependentes_.vivos = static_cast<int>(q.integer(QStringLiteral("qtdVivos")));
                dependentes_.adicionaisVivos = static_cast<int>(q.integer(QStringLiteral("qtdAdicionaisVivos")));
            }
            ServicoDaFatura s;
            s.idServico = static_cast<int>(q.integer(QStringLiteral("idServico")));
            s.vlServico = q.money(QStringLiteral("vlServico"));
            s.vlServicoAntigo = q.money(QStringLiteral("vlServicoAntigo"));
            s.vlServicoNovo = q.money(QStringLiteral("vlServicoNovo"));
            s.vlDependenteAdicional = q.money(QStringLiteral("vlDependenteAdicional"));
            s.vlDependenteAdicionalAntigo = q.money(QStringLiteral("vlDependenteAdicionalAntigo"));
            s.vlDependenteAdicionalNovo = q.money(QStringLiteral("vlDependenteAdicionalNovo"));
            s.flPorDependente = q.flag(QStringLiteral("flPorDependente"));
            s.flTaxaTemporaria = q.flag(QStringLiteral("flTaxaTemporaria"));
            for (const TServico* item : itens_) {
                if (item->idServico == s.idServico) {
                    s.cdRefInicio = item->cdRefInicio;
                    s.cdRefFim = item->cdRefFim;
                    break;
                }
            }
            servicos_.append(s);
        }
        if (!servicos_.isEmpty() && !dtAdesao_.isValid())
            throw std::invalid_argument(
                QStringLiteral("O contrato %1 não tem data de adesão.").arg(idContrato_).toStdString());
        return !servicos_.isEmpty();
    }

    // The month of the paid, not removed plan invoice of the latest month: the rule of the
    // view vwUltimaFaturaPaga, over the invoices already read.
    QString ultimaReferenciaPaga() const
    {
        const FaturaDoPlano* ultima = nullptr;
        for (const FaturaDoPlano& f : faturas_) {
            if (!f.paga || f.excluida)
                continue;
            if (!ultima || ordemDoMes(f.cdReferencia) > ordemDoMes(ultima->cdReferencia) ||
                (ordemDoMes(f.cdReferencia) == ordemDoMes(ultima->cdReferencia) && f.idFatura > ultima->idFatura))
                ultima = &f;
        }
        return ultima ? ultima->cdReferencia : QString();
    }

    int qtdVendasDeReadesao()
    {
        return db_
            .scalar(QStringLiteral("SELECT COUNT(V.idTipoVenda) FROM vwComVenda V "
                                   "JOIN cntContrato C ON V.cdContrato = C.cdContrato "
                                   "WHERE V.idTipoVenda IN (:tipos) AND C.idContrato = :idContrato"),
                    {{QStringLiteral(":tipos"), QVariant::fromValue(exq::db::SqlList::of(TiposVendaReadesao()))},
                     {QStringLiteral(":idContrato"), idContrato_}})
            .toInt();
    }

    static void recusa(const QString& procedimento, const QString& referencia)
    {
        throw EscritaRecusada(
            QStringLiteral("%1 recusou a gravação da fatura de %2 (Retorno -1).").arg(procedimento, referencia));
    }

    // The services billed in a month: each with its current value whatever priced the invoice; a
    // temporary service only inside its window.
    QList<const ServicoDaFatura*> servicosDoMes(const QDate& vencimento) const
    {
        QList<const ServicoDaFatura*> doMes;
        for (const ServicoDaFatura& s : servicos_)
            if (!s.flTaxaTemporaria || s.cobradoNoMes(vencimento))
                doMes.append(&s);
        return doMes;
    }

    // The run's writes as sets, whatever number of months it covers: the open months' lines
    // removed, their invoices rewritten with their copies, the new months' invoices with their
    // copies, then the lines of every month written, each as SPUcntFatura, SPIcntFatura and
    // SPIcntServicoFatura_Lista write them, without savepoints of their own (the run's is
    // enough). A month whose invoice or lines were not all written stops the run, named as the
    // months written one by one named it: each open month's invoice, then its lines, in month
    // order; then the new months' invoices, then their lines.
    void Grava(const QList<FaturaReescrita>& reescritas, const QList<FaturaNova>& novas)
    {
        const QSet<int> alteradas = ReescreveFaturas(reescritas);
        const QHash<QString, int> chavePorReferencia = InsereFaturas(novas);
        QList<QPair<int, QDate>> meses; // each invoice written, with its month's due date
        for (const FaturaReescrita& r : reescritas)
            if (alteradas.contains(r.idFatura))
                meses.append({r.idFatura, r.vencimento});
        for (const FaturaNova& nova : novas)
            if (chavePorReferencia.contains(nova.referencia))
                meses.append({chavePorReferencia.value(nova.referencia), nova.vencimento});
        const QSet<int> incompletas = GravaLinhas(meses);
        for (const FaturaReescrita& r : reescritas) {
            if (!alteradas.contains(r.idFatura))
                recusa(QStringLiteral("SPUcntFatura"), r.referencia);
            if (incompletas.contains(r.idFatura))
                recusa(QString::fromLatin1(kSPIcntServicoFatura_Lista), r.referencia);
        }
        for (const FaturaNova& nova : novas)
            if (!chavePorReferencia.contains(nova.referencia))
                recusa(QStringLiteral("SPIcntFatura"), nova.referencia);
        for (const FaturaNova& nova : novas)
            if (incompletas.contains(chavePorReferencia.value(nova.referencia)))
                recusa(QString::fromLatin1(kSPIcntServicoFatura_Lista), nova.referencia);
    }

    // The open months: every line of their invoices goes (also those of services not in the
    // list), then each invoice keeps its own contract and type and takes its month's due date
    // and value, its payment fields empty, with its copy; one statement each on PostgreSQL (the
    // copies in one with the invoices), the copies in one more on SQLite. The keys rewritten.
    QSet<int> ReescreveFaturas(const QList<FaturaReescrita>& reescritas)
    {
        QSet<int> alteradas;
        if (reescritas.isEmpty())
            return alteradas;
        const bool servidor = db_.engine() == db::Engine::Postgres;
        QList<int> chaves;
        QStringList linhas;
        db::SqlParams params;
        for (qsizetype i = 0; i < reescritas.size(); ++i) {
            const FaturaReescrita& r = reescritas[i];
            const QString n = QString::number(i);
            chaves.append(r.idFatura);
            linhas << (servidor
                           ? QStringLiteral("(CAST(:rf%1 AS INTEGER), CAST(:rr%1 AS VARCHAR), CAST(:rv%1 AS DATE), "
                                            "CAST(:rx%1 AS BIGINT), %1)")
                           : QStringLiteral("(:rf%1, :rr%1, :rv%1, :rx%1, %1)"))
                          .arg(n);
            params.add(QStringLiteral(":rf") + n, r.idFatura);
            params.add(QStringLiteral(":rr") + n, r.referencia);
            params.add(QStringLiteral(":rv") + n, r.vencimento);
            params.add(QStringLiteral(":rx") + n, QVariant::fromValue(r.valor));
        }
        params.add(QStringLiteral(":nmLogin"), sessao_.nmLogin);
        const QVariant lista = QVariant::fromValue(db::SqlList::of(chaves));
        db_.exec(QStringLiteral("DELETE FROM cntServicoFatura WHERE idFatura IN (:chaves)"),
                 {{QStringLiteral(":chaves"), lista}});
        // V: key, month, due date, value, the month's place in the run (the copies' order).
        const QString alteracao =
            QStringLiteral("UPDATE cntFatura SET cdReferencia = V.column2, dtVencimento = V.column3, dtPago = NULL, "
                           "vlFatura = V.column4, vlDesconto = NULL, vlPago = NULL, flPlano = 1, idAcordo = NULL, "
                           "idPessoaBaixa = NULL, idFilialBaixa = NULL, nmLoginAlteracao = :nmLogin, "
                           "dtAlteracao = fnDataServidor() FROM (VALUES %1) V WHERE cntFatura.idFatura = V.column1")
                .arg(linhas.join(QStringLiteral(", ")));
        if (servidor) {
            params.add(QStringLiteral(":op"), QStringLiteral("U"));
            db::Query q(db_,
                        QStringLiteral("WITH F AS (%1 RETURNING cntFatura.*, V.column5 AS nnOrdem), B AS (%2) "
                                       "SELECT F.idFatura FROM F")
                            .arg(alteracao, copiaDaFaturaSql(QStringLiteral("F ORDER BY F.nnOrdem"))),
                        params);
            while (q.next())
                alteradas.insert(static_cast<int>(q.integer(QStringLiteral("idFatura"))));
            return alteradas;
        }
        {
            db::Query q(db_, alteracao + QStringLiteral(" RETURNING cntFatura.idFatura"), params);
            while (q.next())
                alteradas.insert(static_cast<int>(q.integer(QStringLiteral("idFatura"))));
        }
        // The copies in the run's month order.
        QStringList ordem;
        db::SqlParams deCopias{{QStringLiteral(":op"), QStringLiteral("U")},
                               {QStringLiteral(":nmLogin"), sessao_.nmLogin}};
        for (qsizetype i = 0; i < reescritas.size(); ++i) {
            const QString n = QString::number(i);
            ordem << QStringLiteral("(:of%1, %1)").arg(n);
            deCopias.add(QStringLiteral(":of") + n, reescritas[i].idFatura);
        }
        db_.exec(copiaDaFaturaSql(QStringLiteral("cntFatura F JOIN (VALUES %1) O ON O.column1 = F.idFatura "
                                                 "ORDER BY O.column2")
                                      .arg(ordem.join(QStringLiteral(", ")))),
                 deCopias);
        return alteradas;
    }

    // The months without an invoice: their invoices with their copies, as SPIcntFatura writes
    // them: one statement (two on SQLite) however many months the run covers. The keys written,
    // by month.
    QHash<QString, int> InsereFaturas(const QList<FaturaNova>& novas)
    {
        QHash<QString, int> chavePorReferencia;
        if (novas.isEmpty())
            return chavePorReferencia;
        QList<CamposDaFatura> faturas;
        for (const FaturaNova& nova : novas) {
            CamposDaFatura campos;
            campos.idContrato = idContrato_;
            campos.cdReferencia = nova.referencia;
            campos.dtVencimento = nova.vencimento;
            campos.vlFatura = QVariant::fromValue(nova.valor);
            campos.flPlano = 1;
            campos.idTipoFatura = idTipoFatura_;
            faturas.append(campos);
        }
        db::SqlParams params;
        const QString insercao = insercaoDeFaturasSql(faturas, sessao_.nmLogin, params);
        const bool servidor = db_.engine() == db::Engine::Postgres;
        {
            if (servidor)
                params.add(QStringLiteral(":op"), QStringLiteral("I"));
            db::Query q(db_,
                        servidor ? QStringLiteral("WITH F AS (%1 RETURNING *), B AS (%2) "
                                                  "SELECT F.idFatura, F.cdReferencia FROM F")
                                       .arg(insercao, copiaDaFaturaSql(QStringLiteral("F")))
                                 : insercao + QStringLiteral(" RETURNING idFatura, cdReferencia"),
                        params);
            while (q.next())
                chavePorReferencia.insert(q.text(QStringLiteral("cdReferencia")),
                                          static_cast<int>(q.integer(QStringLiteral("idFatura"))));
        }
        if (!servidor && !chavePorReferencia.isEmpty()) {
            QList<int> chaves;
            for (const FaturaNova& nova : novas)
                if (chavePorReferencia.contains(nova.referencia))
                    chaves.append(chavePorReferencia.value(nova.referencia));
            db_.exec(copiaDaFaturaSql(QStringLiteral("cntFatura F WHERE F.idFatura IN (:chaves)")),
                     {{QStringLiteral(":op"), QStringLiteral("I")},
                      {QStringLiteral(":nmLogin"), sessao_.nmLogin},
                      {QStringLiteral(":chaves"), QVariant::fromValue(db::SqlList::of(chaves))}});
        }
        return chavePorReferencia;
    }

    // The lines of every month written, each by its invoice's key (one per service, with its
    // current value whatever priced the invoice; a temporary service only inside its window),
    // as SPIcntServicoFatura_Lista writes them, in one statement. The invoices whose lines were
    // not all written.
    QSet<int> GravaLinhas(const QList<QPair<int, QDate>>& meses)
    {
        QStringList linhas;
        QList<int> chaves;
        db::SqlParams deLinhas;
        QHash<int, int> esperadas; // by invoice
        for (const auto& [chave, vencimento] : meses) {
            chaves.append(chave);
            for (const ServicoDaFatura* s : servicosDoMes(vencimento)) {
                const QString n = QString::number(linhas.size());
                linhas
                    << QStringLiteral("(CAST(:lf%1 AS INTEGER), CAST(:ls%1 AS INTEGER), CAST(:lv%1 AS BIGINT))").arg(n);
                deLinhas.add(QStringLiteral(":lf") + n, chave);
                deLinhas.add(QStringLiteral(":ls") + n, s->idServico);
                deLinhas.add(QStringLiteral(":lv") + n, QVariant::fromValue(s->vlServico));
                ++esperadas[chave];
            }
        }
        QSet<int> incompletas;
        if (linhas.isEmpty())
            return incompletas;
        deLinhas.add(QStringLiteral(":chaves"), QVariant::fromValue(db::SqlList::of(chaves)));
        QHash<int, int> escritas;
        db::Query q(db_,
                    QStringLiteral("INSERT INTO cntServicoFatura (idFatura, idServico, vlServico, vlPago) SELECT "
                                   "F.idFatura, V.column2, V.column3, NULL FROM cntFatura F JOIN (VALUES %1) V "
                                   "ON V.column1 = F.idFatura WHERE F.idFatura IN (:chaves) RETURNING idFatura")
                        .arg(linhas.join(QStringLiteral(", "))),
                    deLinhas);
        while (q.next())
            ++escritas[static_cast<int>(q.integer(QStringLiteral("idFatura")))];
        for (const auto& [chave, vencimento] : meses)
            if (escritas.value(chave) != esperadas.value(chave))
                incompletas.insert(chave);
        return incompletas;
    }

    SessaoDaGeracao& sessao_;
    db::Connection& db_;
    int idContrato_;
    int idTipoFatura_;
    const QList<TServico*>& itens_;
    QDate dtAdesao_;
    int ddVencimento_ = 0;
    Dependentes dependentes_;
    QList<ServicoDaFatura> servicos_;
    QList<FaturaDoPlano> faturas_;
    QHash<QString, qsizetype> porReferencia_;
};

// One line per failed run: the server's time when it can be read, else the workstation's.
void registraErro(SessaoDaGeracao& sessao, const QString& mensagem)
{
    if (!sessao.Ini)
        return;
    QDateTime quando;
    try {
        quando = sessao.db.serverNow();
    } catch (const std::exception&) {
    }
    if (!quando.isValid())
        quando = QDateTime::currentDateTime();
    sessao.Ini->WriteString(QStringLiteral("Administrativo"),
                            QStringLiteral("Erro em ") + quando.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")),
                            QStringLiteral("HOUVE UM ERRO: \r\r") + mensagem);
}

} // namespace

bool GeraFaturas(SessaoDaGeracao sessao, int idContrato, int idTipoFatura, const QDate& DataIni, const QDate& DataFim,
                 bool AposUltimaPaga, const QList<TServico*>& ServicosAGerar, bool LancarComValorAntigo,
                 bool LancarComValorNovo)
{
    if (ServicosAGerar.isEmpty()) {
        registraErro(sessao, QStringLiteral("A lista de serviços a gerar do contrato %1 está vazia.").arg(idContrato));
        return false;
    }
    try {
        // Left through an error, the transaction (a savepoint inside the caller's) is undone
        // before the line is written: PostgreSQL refuses every statement until then.
        db::Transaction tx(sessao.db);
        // Two desks generating one contract's months at once would each find a month missing
        // and both write it: the contract's row is held to the commit, so the second desk
        // waits and then finds the first one's invoices. SQLite admits one writer at a time.
        if (sessao.db.engine() == db::Engine::Postgres)
            sessao.db.scalar(QStringLiteral("SELECT idContrato FROM cntContrato WHERE idContrato = :c FOR UPDATE"),
                             {{QStringLiteral(":c"), idContrato}});
        Geracao geracao(sessao, idContrato, idTipoFatura, ServicosAGerar);
        if (!geracao.executa(DataIni, DataFim, AposUltimaPaga, LancarComValorAntigo, LancarComValorNovo))
            return false;
        tx.commit();
        return true;
    } catch (const std::exception& e) {
        registraErro(sessao, QString::fromStdString(e.what()));
        return false;
    }
}

bool GeraFaturas(TGeral& sessao, int idContrato, int idTipoFatura, const QDate& DataIni, const QDate& DataFim,
                 bool AposUltimaPaga, const QList<TServico*>& ServicosAGerar, bool LancarComValorAntigo,
                 bool LancarComValorNovo)
{
    return GeraFaturas(SessaoDaGeracao{DM->ADOConnection1, sessao.nmLogin, sessao.Ini.get()}, idContrato, idTipoFatura,
                       DataIni, DataFim, AposUltimaPaga, ServicosAGerar, LancarComValorAntigo, LancarComValorNovo);
}

} // namespace exq::contracts
