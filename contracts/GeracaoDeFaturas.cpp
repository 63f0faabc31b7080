#include "contracts/GeracaoDeFaturas.h"

#include "contracts/CamposDaFatura.h"
#include "contracts/Referencia.h"
#include "contracts/Vencimentos.h"
#include "core/Geral.h"
#include "core/uDM.h"
#include "platform/app/IniFile.h"
#include "platform/db/Connection.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"

#include <QHash>
#include <stdexcept>

namespace exq::contracts {

namespace {

// A write that the procedure refused (Retorno -1): the run stops and is undone.
class EscritaRecusada : public std::runtime_error {
public:
    explicit EscritaRecusada(const QString& message) : std::runtime_error(message.toStdString()) {}
};

const QDate kMenorDataPossivel(2005, 1, 1);

struct FaturaDoPlano {
    int idFatura = 0;
    QVariant idContrato;
    QVariant idTipoFatura;
    QString cdReferencia;
    bool paga = false;
    bool excluida = false;
};

// One run over one contract. The procedures are the shared invoice writers; each call sets
// every input, the unused ones empty.
class Geracao {
public:
    Geracao(SessaoDaGeracao& sessao, int idContrato, int idTipoFatura, const QList<TServico*>& servicos)
        : sessao_(sessao), db_(sessao.db), idContrato_(idContrato), idTipoFatura_(idTipoFatura), itens_(servicos),
          spIFatura_(db_, QStringLiteral("dbo.SPIcntFatura")), spUFatura_(db_, QStringLiteral("dbo.SPUcntFatura")),
          spIServico_(db_, QStringLiteral("dbo.SPIcntServicoFatura")),
          spDServico_(db_, QStringLiteral("dbo.SPDcntServicoFatura"))
    {
    }

    // False when the contract or none of the services was found: nothing is written then.
    bool executa(const QDate& DataIni, const QDate& DataFim, bool AposUltimaPaga, bool LancarComValorAntigo,
                 bool LancarComValorNovo)
    {
        if (!leContratoEServicos())
            return false;
        leFaturas();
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
        for (int n = 1; vencimento <= ultimo; ++n) {
            const Money valor =
                Valor_de_faturas_a_gerar(servicos_, dependentes_, vencimento, LancarComValorAntigo, LancarComValorNovo);
            const QString referencia = referenciaDoMes(vencimento);
            const auto existente = porReferencia_.constFind(referencia);
            if (existente == porReferencia_.cend()) {
                const int idFatura = InsereFatura(referencia, vencimento, valor);
                GeraServicos(idFatura, vencimento, referencia);
            } else if (const FaturaDoPlano& f = faturas_.at(*existente); !f.paga) {
                ExcluiServicosDaFatura(f.idFatura, referencia);
                AlteraFatura(f, vencimento, valor);
                GeraServicos(f.idFatura, vencimento, referencia);
            }
            // Always counted from the first due date, so a day clamped in a short month comes
            // back in the next long one.
            vencimento = CorrigirData(ddVencimento_, primeiro.addMonths(n));
        }
        return true;
    }

private:
    // The contract, the listed services and its living dependants, in one query. The window
    // of each temporary service comes from the caller's list (the first item of that key).
    bool leContratoEServicos()
    {
        QList<int> ids;
        ids.reserve(itens_.size());
        for (const TServico* item : itens_)
            ids.append(item->idServico);
        db::Query q(
            db_,
            QStringLiteral("SELECT COALESCE(V.dtNovaAdesao, C.dtAdesao) AS dtAdesao, C.idFilial, C.ddVencimento, "
                           "S.idServico, S.vlServico, S.vlServicoAntigo, S.vlServicoNovo, S.flPorDependente, "
                           "S.vlDependenteAdicional, S.vlDependenteAdicionalAntigo, S.vlDependenteAdicionalNovo, "
                           "S.flTaxaTemporaria, "
                           "(SELECT COUNT(*) FROM cntDependente D JOIN tbgPessoaFisica PF ON PF.idPessoa = D.idPessoa "
                           " WHERE D.idContrato = C.idContrato AND PF.dtFalecimento IS NULL) AS qtdVivos, "
                           "(SELECT COUNT(*) FROM cntDependente D JOIN tbgPessoaFisica PF ON PF.idPessoa = D.idPessoa "
                           " WHERE D.idContrato = C.idContrato AND PF.dtFalecimento IS NULL AND D.flAdicional = 1) "
                           " AS qtdAdicionaisVivos "
                           "FROM cntContrato C JOIN tbgFilial F ON F.idFilial = C.idFilial "
                           "LEFT JOIN vwContratoNovaAdesao V ON V.idContrato = C.idContrato "
                           "CROSS JOIN cntServico S "
                           "WHERE C.idContrato = :idContrato AND S.idServico IN (:ids) ORDER BY S.idServico"),
            {{QStringLiteral(":idContrato"), idContrato_},
             {QStringLiteral(":ids"), QVariant::fromValue(db::SqlList::of(ids))}});
        while (q.next()) {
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

    // The contract's plan invoices, removed ones included, in month order; the first of each
    // month is the one a run rewrites.
    void leFaturas()
    {
        db::Query q(db_,
                    QStringLiteral("SELECT idFatura, idContrato, idTipoFatura, cdReferencia, dtPago, flExcluida "
                                   "FROM cntFatura WHERE idContrato = :idContrato AND flPlano = 1 "
                                   "ORDER BY %1, idFatura")
                        .arg(ordemDoMesSql(QStringLiteral("cdReferencia"))),
                    {{QStringLiteral(":idContrato"), idContrato_}});
        while (q.next()) {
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
        }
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
                                   "WHERE V.idTipoVenda IN (122, 125) AND C.idContrato = :idContrato"),
                    {{QStringLiteral(":idContrato"), idContrato_}})
            .toInt();
    }

    // A plan invoice: its payment fields empty, also on update.
    void parametrosDaFatura(db::StoredProc& sp, const QVariant& idContrato, const QVariant& idTipoFatura,
                            const QString& referencia, const QDate& vencimento, Money valor)
    {
        CamposDaFatura campos;
        campos.idContrato = idContrato;
        campos.cdReferencia = referencia;
        campos.dtVencimento = vencimento;
        campos.vlFatura = QVariant::fromValue(valor);
        campos.flPlano = true;
        campos.idTipoFatura = idTipoFatura;
        preencheFatura(sp, campos, sessao_.nmLogin);
    }

    static void exige(const db::StoredProc& sp, const QString& referencia)
    {
        if (sp.Retorno() == -1)
            throw EscritaRecusada(
                QStringLiteral("%1 recusou a gravação da fatura de %2 (Retorno -1).").arg(sp.name(), referencia));
    }

    int InsereFatura(const QString& referencia, const QDate& vencimento, Money valor)
    {
        parametrosDaFatura(spIFatura_, idContrato_, idTipoFatura_, referencia, vencimento, valor);
        spIFatura_.ExecProc();
        exige(spIFatura_, referencia);
        return spIFatura_.output(QStringLiteral("@idFatura")).toInt();
    }

    // An open invoice keeps its own contract and type; the payment fields go empty.
    void AlteraFatura(const FaturaDoPlano& f, const QDate& vencimento, Money valor)
    {
        spUFatura_.setParam(QStringLiteral("@idFatura"), f.idFatura);
        parametrosDaFatura(spUFatura_, f.idContrato, f.idTipoFatura, f.cdReferencia.trimmed(), vencimento, valor);
        spUFatura_.ExecProc();
        exige(spUFatura_, f.cdReferencia.trimmed());
    }

    // Every line of the invoice goes, also those of services not in the list.
    void ExcluiServicosDaFatura(int idFatura, const QString& referencia)
    {
        QList<QVariant> servicos;
        {
            db::Query q(db_,
                        QStringLiteral("SELECT S.idServico FROM cntServicoFatura S "
                                       "JOIN cntFatura F ON S.idFatura = F.idFatura WHERE F.idFatura = :idFatura"),
                        {{QStringLiteral(":idFatura"), idFatura}});
            while (q.next())
                servicos.append(q.value(QStringLiteral("idServico")));
        }
        for (const QVariant& idServico : servicos) {
            spDServico_.setParam(QStringLiteral("@idFatura"), idFatura)
                .setParam(QStringLiteral("@idServico"), idServico);
            spDServico_.ExecProc();
            exige(spDServico_, referencia);
        }
    }

    // One line per service, with its current value whatever priced the invoice; a temporary
    // service only inside its window.
    void GeraServicos(int idFatura, const QDate& vencimento, const QString& referencia)
    {
        for (const ServicoDaFatura& s : servicos_) {
            if (s.flTaxaTemporaria && !s.cobradoNoMes(vencimento))
                continue;
            spIServico_.setParam(QStringLiteral("@idServico"), s.idServico)
                .setParam(QStringLiteral("@idFatura"), idFatura)
                .setParam(QStringLiteral("@vlServico"), QVariant::fromValue(s.vlServico))
                .setParam(QStringLiteral("@vlPago"), QVariant());
            spIServico_.ExecProc();
            exige(spIServico_, referencia);
        }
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
    db::StoredProc spIFatura_;
    db::StoredProc spUFatura_;
    db::StoredProc spIServico_;
    db::StoredProc spDServico_;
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
