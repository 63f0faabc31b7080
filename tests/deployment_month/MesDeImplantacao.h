#pragma once

// A month of a deployment made through the program's own write paths, for the tests that check
// the reports against the books and against each other (and, at a larger size, for a benchmark).
// It starts from a database that holds the real first set-up and the demonstration deployment,
// signed in as the first administrator, and adds a second branch beside MATRIZ, persons at the
// deployment's streets and then, day by day through November 2026 with a fixed seed:
// - service orders saved by the order screen's procedure (SPIfunOS), received at either branch,
//   the death a few hours before (for the first orders, in the month before);
// - one to three catalog components each, through the components tab's service, some with a
//   line discount, most sold by one of two attendants with the allowance the component chooser
//   gives a line with a seller (the attendants' premium reports read them); an order discount through its procedure,
//   some given after the instalments;
// - a payment plan of one to four instalments, by cash or by boleto, through the plan service;
//   some orders launch less than their total (left to launch);
// - settlements on the due day, late and back-dated (recorded later with a past moment) through
//   the back-dated settlement service, oldest first as it requires;
// - reversals of the last paid instalment through SPNcntEstorno;
// - debt agreements replacing an order's open instalments through the agreement service, one in
//   three deleted again the next day through the agreements screen's deletion;
// - ceremonials on some orders' components, with cost items (some above the component's value:
//   a loss), by the ceremonial screen's procedure (SPIcerCerimonial);
// - component sales beside some orders, by the sale screen's procedures, with instalments
//   through the sale's plan service, their due ones settled or left open;
// - credits on orders: a future-use sale paid on the order's day whose credit the order takes
//   through the components tab's service (it adds to the order's discount) before its plan;
// - after-service calls a few days after the order, by the call screen's procedures: the
//   answers, the grade, the concluded call and its note, a compliment or (when an answer says
//   the service failed) a complaint with its subject; some calls left pending;
// - orders made by mistake, whose deletion is requested from the order screen and granted by
//   the supervisor's screen procedure (the order goes with everything of it).
// Every choice comes from the seeded generator, so a run makes the same month every time.
#include "ceremonial/Public.h"
#include "core/Local.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "sales/ParcelasVenda.h"
#include "sales/Public.h"
#include "service_orders/AcordosEfetuados.h"
#include "service_orders/ComponentesDaOS.h"
#include "service_orders/CreditosUsoFuturo.h"
#include "service_orders/GravaAcordoOS.h"
#include "service_orders/GravaParcelasOS.h"
#include "service_orders/PagamentoDaParcela.h"
#include "service_orders/Public.h"
#include "service_orders/RegraDescontoComponente.h"
#include "service_orders/TotaisOS.h"
#include "supervision/Public.h"
#include "supervision/SolicitacoesOS.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <random>
#include <stdexcept>

namespace exq::test {

struct TamanhoDoMes {
    int ordens = 240;
    unsigned semente = 20261101;
};

// What the month made, for the tests to name.
struct MesGerado {
    QDate primeiroDia{2026, 11, 1};
    QDate ultimoDia{2026, 11, 30};
    QList<int> filiais; // MATRIZ and the second branch
    QList<int> ordens;  // idOS
    int acordos = 0;    // agreements saved
    int acordosExcluidos = 0;
    int estornos = 0; // reversals
    int baixas = 0;   // settlements
    int baixasTardias = 0;
    int baixasRetroativas = 0;
    int curtas = 0;          // orders launched short of their total
    int descontosDepois = 0; // discounts given after the instalments
    QList<qint64> vendas;    // idVenda
    int cerimoniais = 0;
    int cerimoniaisComPrejuizo = 0;
    int creditos = 0;          // future-use credits the orders took
    QList<int> excluidas;      // idOS of the orders deleted on a granted request (not in `ordens`)
    int chamadasPendentes = 0; // after-service calls left open
    // The notes the concluded calls wrote, per kind ("ELOGIO", "RECLAMAÇÃO").
    QMap<QString, int> notasPorTipo;
    // The generator's own tally of the money that stayed received, by the payment's day (a
    // reversal takes its settlement back out).
    QMap<QDate, qint64> recebidoPorDia;
};

class MesDeImplantacao {
public:
    static constexpr int kFormaEspecie = 1; // the first set-up's cash form
    static constexpr int kFormaBoleto = 4;  // the demonstration deployment's boleto

    MesDeImplantacao(db::Connection& c, TamanhoDoMes t = {}) : c_(c), t_(t), rng_(t.semente) {}

    MesGerado Gera()
    {
        preparaCatalogo();
        for (int i = 0; i < t_.ordens; ++i)
            umaOrdem(i);
        return mes_;
    }

private:
    struct Componente {
        int id = 0;
        QString nome;
        Money valor;
        bool custoComissao = false;
        bool pacote = false;
        bool servico = false; // a plan service: once an order, one of it
    };

    int sorteia(int de, int ate) { return std::uniform_int_distribution<int>(de, ate)(rng_); }
    bool chance(int porCento) { return sorteia(1, 100) <= porCento; }

    int chave(const QString& sql, const db::SqlParams& p = {}) { return c_.scalar(sql, p).toInt(); }

    void preparaCatalogo()
    {
        const int matriz = chave(QStringLiteral("SELECT MIN(idFilial) FROM tbgFilial WHERE nmFilial = 'MATRIZ'"));
        if (matriz <= 0)
            throw std::runtime_error("the demonstration deployment's MATRIZ is missing");
        // An administrative branch over MATRIZ, where the demonstration leaves none (the
        // reports by administrative branch read only branches that have one).
        if (c_.scalar(QStringLiteral("SELECT idFilialAdministrativa FROM tbgFilial WHERE idFilial = :m"),
                      {{":m", matriz}})
                .isNull()) {
            const int adm = chave(QStringLiteral("INSERT INTO tbgFilialAdministrativa (nmFilialAdministrativa, "
                                                 "idEmpresa, idRegional, flDesativada) SELECT 'ADM MATRIZ', idEmpresa, "
                                                 "idRegional, 0 FROM tbgFilial WHERE idFilial = :m "
                                                 "RETURNING idFilialAdministrativa"),
                                  {{":m", matriz}});
            c_.exec(QStringLiteral("UPDATE tbgFilial SET idFilialAdministrativa = :a WHERE idFilial = :m"),
                    {{":a", adm}, {":m", matriz}});
        }
        // A second branch as the branch registry keeps it, under MATRIZ's company, regional and
        // administrative branch, seen by the administrator.
        const int norte =
            chave(QStringLiteral(
                      "INSERT INTO tbgFilial (nmFilial, idEmpresa, idRegional, idFilialAdministrativa, flDesativada) "
                      "SELECT 'FILIAL NORTE', idEmpresa, idRegional, idFilialAdministrativa, 0 FROM tbgFilial "
                      "WHERE idFilial = :m RETURNING idFilial"),
                  {{":m", matriz}});
        if (!c_.scalar(QStringLiteral("SELECT 1 FROM segVisibilidadeFilial WHERE idUsuario = :u AND idFilial = :f"),
                       {{":u", Local->idUsuario}, {":f", matriz}})
                 .isNull())
            c_.exec(QStringLiteral("INSERT INTO segVisibilidadeFilial (idUsuario, idFilial) VALUES (:u, :f)"),
                    {{":u", Local->idUsuario}, {":f", norte}});
        mes_.filiais = {matriz, norte};
        tipoOS_ = chave(QStringLiteral("SELECT MIN(idTipoOS) FROM funTipoOS WHERE flAssociado = 0"));
        // The catalog's items and plan services.
        db::Query q(c_,
                    QStringLiteral("SELECT C.idComponente, COALESCE(I.nmItem, S.dsServico) AS nmComponente, "
                                   "COALESCE(I.vlVenda, S.vlServico) AS vlComponente, I.nmItem, "
                                   "COALESCE(C.flCustoComissao, 0) AS flCustoComissao, COALESCE(C.flPacote, 0) "
                                   "AS flPacote FROM funComponente C LEFT JOIN estItem I ON I.idItem = C.idItem "
                                   "LEFT JOIN cntServico S ON S.idServico = C.idServico "
                                   "WHERE I.idItem IS NOT NULL OR S.idServico IS NOT NULL ORDER BY C.idComponente"));
        while (q.next())
            componentes_.append(
                {static_cast<int>(q.integer(QStringLiteral("idComponente"))), q.text(QStringLiteral("nmComponente")),
                 q.money(QStringLiteral("vlComponente")), q.integer(QStringLiteral("flCustoComissao")) != 0,
                 q.integer(QStringLiteral("flPacote")) != 0, q.value(QStringLiteral("nmItem")).isNull()});
        if (componentes_.isEmpty() || tipoOS_ <= 0)
            throw std::runtime_error("the demonstration deployment's catalog is missing");
        db::Query r(c_, QStringLiteral("SELECT idLogradouro FROM tbgLogradouro ORDER BY idLogradouro"));
        while (r.next())
            ruas_ << static_cast<int>(r.integer(QStringLiteral("idLogradouro")));
        idFuncionario_ = chave(QStringLiteral("SELECT MIN(idFuncionario) FROM dbFolha.folFuncionario"));
        causa_ = chave(QStringLiteral("SELECT MIN(idCausaMorte) FROM FunCausaMorte"));
        // The attendants who sell the components: the administrator and a second user at MATRIZ,
        // as the users' registry keeps her.
        const int atendente = pessoa(QStringLiteral("ANA PAULA ATENDENTE"));
        c_.exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, dsSenha, idFilial) VALUES (:p, "
                               "'ana.atendente', 'x', :f)"),
                {{":p", atendente}, {":f", matriz}});
        atendentes_ = {Local->idUsuario, atendente};
        // A complaint subject as the subjects' registry keeps it (the demonstration has none).
        assuntoReclamacao_ = chave(QStringLiteral("INSERT INTO funTipoAssunto (nmTipoAssunto) VALUES "
                                                  "('ATRASO NO CORTEJO') RETURNING idTipoAssunto"));
    }

    int pessoa(const QString& nome)
    {
        const int id = chave(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica, cdFoneSMS) "
                                            "VALUES (:n, 1, '11987654321') RETURNING idPessoa"),
                             {{":n", nome}});
        c_.exec(QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa) VALUES (:p)"), {{":p", id}});
        return id;
    }

    // The order screen's insert, as it calls it.
    int novaOrdem(int i, const QDateTime& dtOS, int filial)
    {
        const int solicitante = pessoa(QStringLiteral("SOLICITANTE %1").arg(i, 4, 10, QLatin1Char('0')));
        const int falecido = pessoa(QStringLiteral("FALECIDO %1").arg(i, 4, 10, QLatin1Char('0')));
        db::StoredProc sp(c_, QStringLiteral("SPIfunOS"));
        sp.setParam(QStringLiteral("@cdOS"), 0)
            .setParam(QStringLiteral("@dtOS"), dtOS)
            .setParam(QStringLiteral("@idTipoOS"), tipoOS_)
            .setParam(QStringLiteral("@idStatusOS"), service_orders::kOSAberta)
            .setParam(QStringLiteral("@idPessoaSolicitante"), solicitante)
            .setParam(QStringLiteral("@idPessoaFalecida"), falecido)
            .setParam(QStringLiteral("@idLogradouroSolicitante"), ruas_.value(i % qMax<qsizetype>(1, ruas_.size())))
            .setParam(QStringLiteral("@nnEnderecoSolicitante"), QString::number(10 + i))
            .setParam(QStringLiteral("@idFilialDestino"), filial)
            .setParam(QStringLiteral("@idFilialCadastro"), filial)
            .setParam(QStringLiteral("@idUsuarioCadastro"), Local->idUsuario)
            .setParam(QStringLiteral("@flOSDeMembro"), false)
            // The death a few hours before the order, some on the day before it.
            .setParam(QStringLiteral("@dtFalecimento"), dtOS.addSecs(-3600 * sorteia(1, 30)))
            .setParam(QStringLiteral("@idCausaMorte"), causa_ > 0 ? QVariant(causa_) : QVariant())
            .setParam(QStringLiteral("@flAtendimentoPorTelefone"), i % 5 == 0);
        sp.ExecProc();
        if (sp.Retorno() == -1)
            throw std::runtime_error("SPIfunOS refused an order");
        return sp.output(QStringLiteral("@idOS")).toInt();
    }

    Money componentes(int idOS, const QDate& dia)
    {
        service_orders::OrdemDosComponentes ordem;
        ordem.idOS = idOS;
        ordem.dtOS = dia;
        service_orders::AutorDaAcao autor{Local->idUsuario, Local->idFilialUsuario, Local->Nome, dia};
        Money soma;
        const int linhas = sorteia(1, 3);
        QList<int> servicos;
        for (int l = 0; l < linhas; ++l) {
            const Componente& k = componentes_[sorteia(0, static_cast<int>(componentes_.size()) - 1)];
            const int quantidade = sorteia(1, 2);
            if (k.servico && servicos.contains(k.id))
                continue;
            if (k.servico)
                servicos << k.id;
            service_orders::InclusaoDeComponente inc;
            inc.primeiro.idComponente = k.id;
            inc.primeiro.NomeComponente = k.nome;
            inc.primeiro.vlComponente = k.valor;
            inc.primeiro.Quantidade = k.servico ? 1 : quantidade;
            inc.primeiro.Desconto = chance(25) ? Money::fromCents(sorteia(1, 50) * 100) : Money();
            // Most lines have a seller, whose allowance the chooser works out.
            if (chance(75)) {
                inc.primeiro.idUsuarioCadastro = atendentes_[sorteia(0, 1)];
                inc.primeiro.vlComissao = service_orders::desconto::ValorComissao(
                    true, k.custoComissao, k.pacote, k.valor, inc.primeiro.Quantidade, inc.primeiro.Desconto, {});
            }
            service_orders::IncluiComponente(c_, ordem, autor, {}, inc);
            if (l == 0) {
                primeiroComponente_ = k.id;
                valorDoPrimeiro_ =
                    service_orders::ValorDaLinha(inc.primeiro.Quantidade, k.valor, inc.primeiro.Desconto);
            }
            soma += service_orders::ValorDaLinha(inc.primeiro.Quantidade, k.valor, inc.primeiro.Desconto);
        }
        return soma;
    }

    void desconto(int idOS, Money valor)
    {
        db::StoredProc sp(c_, QString::fromLatin1(service_orders::kSPUfunOs_vlDesconto));
        sp.setParam(QStringLiteral("@idOs"), idOS)
            .setParam(QStringLiteral("@idUsuarioDesconto"), Local->idUsuario)
            .setParam(QStringLiteral("@vlDesconto"), QVariant::fromValue(valor))
            .setParam(QStringLiteral("@nmUsuarioConectado"), Local->nmLogin);
        sp.ExecProc();
        if (sp.Retorno() == -1)
            throw std::runtime_error("the order's discount was refused");
    }

    struct Lancada {
        int idFatura = 0;
        QDate vencimento;
        Money valor;
        QDate pagoEm{};
    };

    QList<Lancada> plano(int idOS, const QDate& dia, Money total)
    {
        const int n = sorteia(1, 4);
        const bool boleto = chance(50);
        QList<contracts::TParcela> parcelas;
        const qint64 parte = total.cents() / n;
        for (int k = 0; k < n; ++k) {
            contracts::TParcela p;
            p.cdReferencia = QStringLiteral("%1").arg(k + 1, 3, 10, QLatin1Char('0'));
            p.dtVencimento = dia.addDays(10 * k);
            p.vlParcela = Money::fromCents(k == n - 1 ? total.cents() - parte * (n - 1) : parte);
            p.flEntrada = k == 0;
            p.idFormaPagamento = boleto ? kFormaBoleto : kFormaEspecie;
            p.nmFormaPagamento = boleto ? QStringLiteral("BOLETO BANCÁRIO") : QStringLiteral("ESPÉCIE");
            parcelas << p;
        }
        const QList<service_orders::ParcelaDaOSGravada> gravadas = service_orders::LancaPlanoDaOS(
            c_, idOS, service_orders::TotalDaOSGravado(c_, idOS), parcelas, Local->nmLogin);
        QList<Lancada> saida;
        for (qsizetype k = 0; k < gravadas.size(); ++k)
            saida.append({gravadas[k].idFatura, parcelas[k].dtVencimento, parcelas[k].vlParcela});
        return saida;
    }

    bool baixa(qint64 idOrigem, const Lancada& p, const QDateTime& momento, int filial, bool venda = false)
    {
        service_orders::BaixaRetroativaDaParcela b;
        b.idFatura = p.idFatura;
        b.venda = venda;
        b.idOrigem = idOrigem;
        b.vlFatura = p.valor;
        b.momento = momento;
        b.idPessoaBaixa = Local->idUsuario;
        b.idFilialBaixa = filial;
        b.nmLogin = Local->nmLogin;
        return service_orders::BaixaParcelaRetroativa(c_, b) == service_orders::ResultadoBaixaRetroativa::Baixada;
    }

    void estorno(int idFatura, const QDateTime& quando)
    {
        db::StoredProc sp(c_, QString::fromLatin1(service_orders::kSPNcntEstorno));
        sp.setParam(QStringLiteral("@idEstorno"), QVariant())
            .setParam(QStringLiteral("@dtEstorno"), quando)
            .setParam(QStringLiteral("@dsComentario"), QStringLiteral("Pagamento lançado em duplicidade no caixa"))
            .setParam(QStringLiteral("@idAutorizado"), Local->idUsuario)
            .setParam(QStringLiteral("@idFatura"), idFatura)
            .setParam(QStringLiteral("@nmLoginConectado"), Local->nmLogin)
            .setParam(QStringLiteral("@Retorno"), 0);
        sp.ExecProc();
        if (sp.Retorno() == -1)
            throw std::runtime_error("the reversal was refused");
    }

    void acordo(int idOS, const QDateTime& quando, int filial)
    {
        const Money aberto = db::asMoney(c_.scalar(
            QStringLiteral("SELECT COALESCE(SUM(F.vlFatura), 0) FROM funFaturaOS FO JOIN cntFatura F ON F.idFatura = "
                           "FO.idFatura WHERE FO.idOS = :os AND F.flExcluida = 0 AND F.dtPago IS NULL"),
            {{":os", idOS}}));
        if (aberto <= Money())
            return;
        service_orders::AcordoAGravar a;
        a.idOS = idOS;
        a.dtAcordo = quando;
        a.dsAcordo = QStringLiteral("ACORDO DE DÉBITO");
        a.idUsuario = Local->idUsuario;
        a.nmLogin = Local->nmLogin;
        a.idFuncionarioExecutante = idFuncionario_;
        a.idFilialExecutante = filial;
        a.idUsuarioGerente = Local->idUsuario;
        a.vlTotalAberto = aberto;
        a.vlDesconto = Money::fromCents(aberto.cents() / 10);
        const Money devido = aberto - a.vlDesconto;
        const qint64 metade = devido.cents() / 2;
        a.parcelas = {{quando.date().addDays(5), Money::fromCents(metade), kFormaEspecie},
                      {quando.date().addDays(35), Money::fromCents(devido.cents() - metade), kFormaBoleto}};
        const service_orders::AcordoGravado gravado = service_orders::GravaAcordoOS(c_, a);
        ++mes_.acordos;
        if (chance(33)) {
            c_.pinClock(quando.addDays(1));
            const QString erro =
                service_orders::ExcluiAcordoOS(c_, idOS, gravado.idAcordo, Local->idUsuario, Local->nmLogin,
                                               QString::fromLatin1(service_orders::kSssExcluiAcordoOS));
            if (!erro.isEmpty())
                throw std::runtime_error(erro.toStdString());
            ++mes_.acordosExcluidos;
        }
    }

    // A sale of components to the order's applicant, on the order's day, by the sale screen's
    // procedures; its plan through the sale's service; the instalments due by the month's end
    // paid in turn until one is left open.
    qint64 venda(int idOS, const QDate& dia, int filial, bool usoFuturo = false)
    {
        const int cliente =
            chave(QStringLiteral("SELECT idPessoaSolicitante FROM funOS WHERE idOS = :os"), {{":os", idOS}});
        const QDateTime quando(dia, QTime(16, 0));
        c_.pinClock(quando);
        db::StoredProc sp(c_, QString::fromLatin1(sales::kSPIfunVenda));
        sp.setParam(QStringLiteral("@idVenda"), QVariant())
            .setParam(QStringLiteral("@cdVenda"), QVariant())
            .setParam(QStringLiteral("@dtVenda"), quando)
            .setParam(QStringLiteral("@idOS"), idOS)
            .setParam(QStringLiteral("@idUsuarioVende"), Local->idUsuario)
            .setParam(QStringLiteral("@idFilialVende"), filial)
            .setParam(QStringLiteral("@idPessoa"), cliente)
            .setParam(QStringLiteral("@flVendaUsoFuturo"), usoFuturo);
        sp.ExecProc();
        if (sp.Retorno() == -1)
            throw std::runtime_error("SPIfunVenda refused a sale");
        const qint64 idVenda = sp.output(QStringLiteral("@idVenda")).toLongLong();
        const qint64 cdVenda = sp.output(QStringLiteral("@cdVenda")).toLongLong();
        mes_.vendas << idVenda;
        const int linhas = sorteia(1, 2);
        for (int l = 0; l < linhas; ++l) {
            const Componente& k = componentes_[sorteia(0, static_cast<int>(componentes_.size()) - 1)];
            db::StoredProc linha(c_, QString::fromLatin1(sales::kSPIfunComponenteVenda2));
            linha.setParam(QStringLiteral("@idComponenteVenda"), QVariant())
                .setParam(QStringLiteral("@idVenda"), idVenda)
                .setParam(QStringLiteral("@idComponente"), k.id)
                .setParam(QStringLiteral("@qtComponente"), 1)
                .setParam(QStringLiteral("@vlComponente"), QVariant::fromValue(k.valor))
                .setParam(QStringLiteral("@vlDesconto"), QVariant::fromValue(Money()))
                .setParam(QStringLiteral("@vlComissao"), QVariant())
                .setParam(QStringLiteral("@idUsuarioComissiona"), QVariant())
                .setParam(QStringLiteral("@idUsuarioVenda"), Local->idUsuario)
                .setParam(QStringLiteral("@idFilialVenda"), filial);
            linha.ExecProc();
            if (linha.Retorno() == -1)
                throw std::runtime_error("a sale's line was refused");
        }
        sales::PedidoDeParcelasVenda pedido;
        pedido.vlTotal = sales::TotalDaVenda(c_, idVenda);
        // A future-use sale is paid at once, in cash.
        pedido.qtParcelas = usoFuturo ? 1 : sorteia(1, 3);
        const bool boleto = !usoFuturo && chance(50);
        pedido.idFormaPagamento = boleto ? kFormaBoleto : kFormaEspecie;
        pedido.nmFormaPagamento = boleto ? QStringLiteral("BOLETO BANCÁRIO") : QStringLiteral("ESPÉCIE");
        pedido.idEspecie = kFormaEspecie;
        pedido.dtVenda = dia;
        pedido.dtPrimeiroVencimento = usoFuturo ? dia : dia.addDays(7);
        pedido.cdVenda = cdVenda;
        const sales::PlanoLancado plano =
            sales::GeraParcelasDaVenda(c_, idVenda, pedido, {Local->idUsuario, Local->nmLogin, filial});
        for (qsizetype k = 0; k < plano.faturas.size(); ++k) {
            const sales::ParcelaDaVenda& p = plano.parcelas[k];
            if (!usoFuturo && (p.dtVencimento > mes_.ultimoDia || chance(30)))
                break;
            const QDateTime momento(p.dtVencimento, QTime(15, 0));
            c_.pinClock(momento);
            if (!baixa(idVenda, {plano.faturas[k], p.dtVencimento, p.vlParcela}, momento, filial, true))
                throw std::runtime_error("a sale's settlement was refused");
            ++mes_.baixas;
            mes_.recebidoPorDia[momento.date()] += p.vlParcela.cents();
        }
        return idVenda;
    }

    // The ceremonial of the order's first component, the day after the order, with its cost
    // items; one in four costs more than the component sold.
    void cerimonial(int idOS, const QDateTime& dtOS, int filial)
    {
        const bool prejuizo = chance(25);
        const qint64 base = prejuizo ? valorDoPrimeiro_.cents() + sorteia(1, 500) * 100 : sorteia(0, 40) * 100;
        db::StoredProc sp(c_, QStringLiteral("SPIcerCerimonial"));
        sp.setParam(QStringLiteral("@idCerimonial"), QVariant())
            .setParam(QStringLiteral("@dtCerimonial"), dtOS.addDays(1))
            .setParam(QStringLiteral("@idVenda"), QVariant())
            .setParam(QStringLiteral("@idOS"), idOS)
            .setParam(QStringLiteral("@idFilial"), filial)
            .setParam(QStringLiteral("@dtCadastro"), dtOS)
            .setParam(QStringLiteral("@idComponente"), primeiroComponente_)
            .setParam(QStringLiteral("@idUsuarioCadastro"), Local->idUsuario)
            .setParam(QStringLiteral("@vlGrafica"), QVariant::fromValue(Money::fromCents(base)))
            .setParam(QStringLiteral("@vlRozorizevuzi"), QVariant::fromValue(Money::fromCents(sorteia(0, 20) * 100)))
            .setParam(QStringLiteral("@vlAdornos"), QVariant::fromValue(Money::fromCents(sorteia(0, 20) * 100)))
            .setParam(QStringLiteral("@vlDeslocamentoPadre"), QVariant::fromValue(Money()))
            .setParam(QStringLiteral("@vlOutrosCustos"), QVariant::fromValue(Money::fromCents(sorteia(0, 10) * 100)));
        sp.ExecProc();
        if (sp.Retorno() == -1)
            throw std::runtime_error("SPIcerCerimonial refused a ceremonial");
        ++mes_.cerimoniais;
        if (prejuizo)
            ++mes_.cerimoniaisComPrejuizo;
    }

    // A future-use sale of the order, paid on its day, whose credit the order takes through the
    // components tab's service; the credit taken (nothing when it would exceed what is left).
    Money credito(int idOS, const QDate& dia, int filial, Money restante)
    {
        const qint64 idVenda = venda(idOS, dia, filial, true);
        service_orders::BuscaUsoFuturo busca;
        busca.idOS = idOS;
        for (const service_orders::CandidatoUsoFuturo& c : service_orders::CandidatosUsoFuturo(c_, busca)) {
            if (c.idVenda != idVenda || c.vlCredito <= Money() || c.vlCredito >= restante)
                continue;
            c_.pinClock(QDateTime(dia, QTime(16, 30)));
            service_orders::AdicionaCreditoUsoFuturo(c_, idOS, idVenda, c.vlCredito,
                                                     {Local->idUsuario, Local->nmLogin});
            ++mes_.creditos;
            return c.vlCredito;
        }
        return {};
    }

    // The after-service call of the order, some days later, as the call screen stores it: opened,
    // answered, concluded with a grade, and its note; a complaint when an answer says the
    // service failed. One in ten is left pending (opened, not finished).
    void posServico(int idOS, const QDate& dia)
    {
        const QDateTime inicio(dia.addDays(sorteia(2, 6)), QTime(10, sorteia(0, 59)));
        c_.pinClock(inicio);
        db::StoredProc abre(c_, QString::fromLatin1(ceremonial::kSPIfunPosOS));
        abre.setParam(QStringLiteral("@idOS"), idOS).setParam(QStringLiteral("@idUsuario"), Local->idUsuario);
        abre.ExecProc();
        if (abre.Retorno() == -1)
            throw std::runtime_error("SPIfunPosOS refused a call");
        const int idPosOS = abre.output(QStringLiteral("@idPosOS")).toInt();
        if (chance(10)) {
            ++mes_.chamadasPendentes;
            return;
        }
        // Questions 1 to 3: was the service good (no: a complaint); 4: is there anything to
        // improve (yes: a complaint); 5: a plain question; 6 holds the grade.
        const bool reclamacao = chance(30);
        const int falha = reclamacao ? sorteia(1, 4) : 0;
        const int nota = reclamacao ? sorteia(0, 6) : sorteia(7, 10);
        const QDateTime fim = inicio.addSecs(60 * sorteia(3, 15));
        c_.pinClock(fim);
        db::Transaction tx(c_);
        db::StoredProc status(c_, QString::fromLatin1(ceremonial::kSPUfunPosOS));
        status.setParam(QStringLiteral("@idOS"), idOS)
            .setParam(QStringLiteral("@idUsuario"), Local->idUsuario)
            .setParam(QStringLiteral("@dtIniciado"), inicio)
            .setParam(QStringLiteral("@flAtendimento"), false)
            .setParam(QStringLiteral("@idPosOSStatus"), ceremonial::kPosOSConcluido)
            .setParam(QStringLiteral("@dtFinalizado"), fim);
        executa(status, "the call's finish was refused");
        for (int pergunta = 1; pergunta <= 5; ++pergunta) {
            const bool sim = pergunta == 4 ? falha == 4 : falha != pergunta;
            db::StoredProc r(c_, QString::fromLatin1(ceremonial::kSPIfunRespostaPosOS));
            r.setParam(QStringLiteral("@idPosOS"), idPosOS)
                .setParam(QStringLiteral("@idPerguntaPosOS"), pergunta)
                .setParam(QStringLiteral("@flResposta"), sim)
                .setParam(QStringLiteral("@dsObservacao"), falha == pergunta ? QStringLiteral("DEMOROU") : QString())
                .setParam(QStringLiteral("@vlNota"), QVariant());
            executa(r, "an answer was refused");
        }
        db::StoredProc r(c_, QString::fromLatin1(ceremonial::kSPIfunRespostaPosOS));
        r.setParam(QStringLiteral("@idPosOS"), idPosOS)
            .setParam(QStringLiteral("@idPerguntaPosOS"), 6)
            .setParam(QStringLiteral("@flResposta"), true)
            .setParam(QStringLiteral("@dsObservacao"),
                      reclamacao ? QStringLiteral("ESPERAVA MAIS") : QStringLiteral("MUITO BEM ATENDIDOS"))
            .setParam(QStringLiteral("@vlNota"), nota);
        executa(r, "the grade was refused");
        const int assunto = reclamacao ? assuntoReclamacao_ : ceremonial::AssuntoSemReclamacao();
        db::StoredProc tipo(c_, QString::fromLatin1(ceremonial::kSPUPosOS_TipoReclamacao));
        tipo.setParam(QStringLiteral("@idOS"), idOS).setParam(QStringLiteral("@idTipoAssunto"), assunto);
        executa(tipo, "the call's subject was refused");
        const QVariant filial =
            c_.scalar(QStringLiteral("SELECT idFilialCadastro FROM funOS WHERE idOS = :os"), {{":os", idOS}});
        const QString cliente = c_.scalar(QStringLiteral("SELECT P.nmPessoa FROM funOS O JOIN tbgPessoa P ON "
                                                         "P.idPessoa = O.idPessoaSolicitante WHERE O.idOS = :os"),
                                          {{":os", idOS}})
                                    .toString();
        db::StoredProc n(c_, QString::fromLatin1(service_orders::kSPIfunInformacaoExtra));
        n.setParam(QStringLiteral("@idOS"), idOS)
            .setParam(QStringLiteral("@idTipoInclusao"),
                      reclamacao ? ceremonial::TipoInclusaoReclamacao() : ceremonial::TipoInclusaoElogio())
            .setParam(QStringLiteral("@idTipoAssunto"), assunto)
            .setParam(QStringLiteral("@nmCliente"), cliente)
            .setParam(QStringLiteral("@dsInformacao"),
                      reclamacao ? QStringLiteral("ESPERAVA MAIS") : QStringLiteral("MUITO BEM ATENDIDOS"))
            .setParam(QStringLiteral("@idUsuario"), Local->idUsuario)
            .setParam(QStringLiteral("@dtRegistro"), fim)
            .setParam(QStringLiteral("@vlNota"), nota)
            .setParam(QStringLiteral("@idFilial"), filial);
        executa(n, "the call's note was refused");
        tx.commit();
        ++mes_.notasPorTipo[reclamacao ? QStringLiteral("RECLAMAÇÃO") : QStringLiteral("ELOGIO")];
    }

    // An order made by mistake: its deletion requested from the order screen and granted by the
    // supervisor (the procedure deletes the order with everything of it).
    void excluiOrdem(int idOS, const QDateTime& dtOS)
    {
        c_.pinClock(dtOS.addSecs(1800));
        db::StoredProc pede(c_, QString::fromLatin1(supervision::kSPIfunSolicitacao));
        pede.setParam(QStringLiteral("@idOS"), idOS)
            .setParam(QStringLiteral("@dtSolicitacao"), dtOS.addSecs(1800))
            .setParam(QStringLiteral("@idUsuarioSolicitacao"), Local->idUsuario)
            .setParam(QStringLiteral("@dsMotivo"), QStringLiteral("OS ABERTA EM DUPLICIDADE"));
        executa(pede, "the deletion request was refused");
        c_.pinClock(dtOS.addSecs(7200));
        db::StoredProc defere(c_, QString::fromLatin1(supervision::kSP_Deleta_OS));
        defere.setParam(QStringLiteral("@idOS"), idOS)
            .setParam(QStringLiteral("@idSolicitacao"), pede.output(QStringLiteral("@idSolicitacao")))
            .setParam(QStringLiteral("@idusuario"), Local->idUsuario)
            .setParam(QStringLiteral("@nmLoginConectado"), Local->nmLogin)
            .setParam(QStringLiteral("@flDeferido"), true)
            .setParam(QStringLiteral("@dsJustificativa"), QVariant());
        executa(defere, "the granted deletion was refused");
        mes_.excluidas << idOS;
    }

    static void executa(db::StoredProc& sp, const char* recusa)
    {
        sp.ExecProc();
        if (sp.Retorno() == -1)
            throw std::runtime_error(recusa);
    }

    void umaOrdem(int i)
    {
        const QDate dia = mes_.primeiroDia.addDays(i % 30);
        const QDateTime dtOS(dia, QTime(8 + i % 10, (i * 7) % 60));
        const int filial = mes_.filiais[sorteia(0, 1)];
        c_.pinClock(dtOS);
        const int idOS = novaOrdem(i, dtOS, filial);
        const Money bruto = componentes(idOS, dia);
        if (chance(3)) {
            excluiOrdem(idOS, dtOS);
            return;
        }
        mes_.ordens << idOS;
        if (chance(30))
            posServico(idOS, dia);
        c_.pinClock(dtOS);
        if (chance(20))
            cerimonial(idOS, dtOS, filial);
        Money desconto_;
        const bool descontoAntes = chance(20);
        const bool descontoDepois = !descontoAntes && chance(10);
        if (descontoAntes || descontoDepois)
            desconto_ = Money::fromCents(qMin<qint64>(bruto.cents() / 10, 20000));
        if (descontoAntes)
            desconto(idOS, desconto_);
        // What the plan launches: the net total, or less of it (left to launch).
        Money lancar = descontoAntes ? bruto - desconto_ : bruto;
        // (Not on an order whose discount is given later: the discount field holds both.)
        if (!descontoDepois && chance(8)) {
            lancar = lancar - credito(idOS, dia, filial, lancar);
            c_.pinClock(dtOS);
        }
        if (chance(10)) {
            lancar = Money::fromCents(lancar.cents() / 2);
            ++mes_.curtas;
        }
        if (lancar <= Money()) {
            if (chance(15))
                venda(idOS, dia, filial);
            return;
        }
        const QList<Lancada> parcelas = plano(idOS, dia, lancar);
        if (descontoDepois) {
            desconto(idOS, desconto_);
            ++mes_.descontosDepois;
        }
        // Settlements, oldest first: each due instalment in its turn is paid on its day, late,
        // back-dated (recorded days later with the due day's moment) or left open.
        const QDate fimDoMes = mes_.ultimoDia;
        QList<Lancada> pagas;
        for (const Lancada& p : parcelas) {
            if (p.vencimento > fimDoMes)
                break;
            const int sorte = sorteia(1, 100);
            if (sorte > 75)
                break; // open from here on
            QDateTime momento(p.vencimento, QTime(14, 0));
            QDateTime registro = momento;
            if (sorte > 55) {
                momento = momento.addDays(sorteia(1, 12));
                registro = momento;
                ++mes_.baixasTardias;
            } else if (sorte > 40) {
                registro = momento.addDays(sorteia(2, 6));
                ++mes_.baixasRetroativas;
            }
            c_.pinClock(registro);
            if (!baixa(idOS, p, momento, mes_.filiais[sorteia(0, 1)]))
                throw std::runtime_error("a settlement was refused");
            ++mes_.baixas;
            mes_.recebidoPorDia[momento.date()] += p.valor.cents();
            pagas << p;
            pagas.last().pagoEm = momento.date();
        }
        // A reversal of the last paid one, now and then.
        if (!pagas.isEmpty() && chance(12)) {
            c_.pinClock(QDateTime(mes_.ultimoDia, QTime(17, 0)));
            estorno(pagas.last().idFatura, QDateTime(mes_.ultimoDia, QTime(17, 0)));
            mes_.recebidoPorDia[pagas.last().pagoEm] -= pagas.last().valor.cents();
            ++mes_.estornos;
        }
        if (chance(15))
            venda(idOS, dia, filial);
        // An agreement replacing what is open on some orders of the month's first half.
        if (dia.day() <= 15 && chance(8)) {
            const QDateTime quando(mes_.ultimoDia.addDays(-3), QTime(11, 0));
            c_.pinClock(quando);
            acordo(idOS, quando, filial);
        }
    }

    db::Connection& c_;
    TamanhoDoMes t_;
    std::mt19937 rng_;
    MesGerado mes_;
    int tipoOS_ = 0;
    int idFuncionario_ = 0;
    int causa_ = 0;
    int assuntoReclamacao_ = 0;
    QList<int> atendentes_;
    int primeiroComponente_ = 0;
    Money valorDoPrimeiro_;
    QList<int> ruas_;
    QList<Componente> componentes_;
};

} // namespace exq::test
