/*
 * Writes test rows one INSERT at a time through a borrowed connection, and hands back generated
 * ids so that later calls can refer to earlier rows. Ids flow from parents to children: people,
 * regionals and branches first, then components, then orders or sales with their lines, and last
 * the ceremonials with the work and commissions attached to them. Nothing is cached or checked
 * here, so the tables hold exactly what a test wrote, in the order it called. An id of 0 stands
 * for "none" where a link is optional and is stored as NULL.
 */
#pragma once

// Rows of ceremonials for the tests of what reads them (vwCerimonial and the premium and cost
// reports): regionals with their service management, branches with floors, ceremonial
// components, orders and sales with their lines, the ceremonials with their costs, the
// ceremonialists and the premium bands, written straight into the tables.
#include "platform/db/Connection.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace exq::test {

// The five costs of a ceremonial, in cents.
struct CustosCerimonial {
    // Costs left out stay 0, and `cerimonial` binds all five, so an omitted cost is stored as 0
    // and not as NULL.
    qint64 grafica = 0, rozorizevuzi = 0, adornos = 0, deslocamento = 0, outros = 0;
};

// Keeps no state but the connection, so several instances over one connection write to the same
// tables and differ in nothing.
class Cerimoniais {
public:
    explicit Cerimoniais(db::Connection& c) : c_(c) {}

    // Runs an INSERT whose RETURNING clause yields the new key as the one value of the result. A
    // value that doesn't convert to an integer comes back as 0, which optional parameters further
    // down would take as "none". It also serves any query that gives a single integer.
    int id(const QString& sql, const db::SqlParams& p = {}) { return c_.scalar(sql, p).toInt(); }

    int pessoa(const QString& nome)
    {
        return id(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES (:n, 1) RETURNING idPessoa"),
                  {{":n", nome}});
    }
    int regional(const QString& nome)
    {
        return id(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES (:n) RETURNING idRegional"),
                  {{":n", nome}});
    }
    int filialAdministrativa(const QString& nome)
    {
        return id(QStringLiteral("INSERT INTO tbgFilialAdministrativa (nmFilialAdministrativa) VALUES (:n) "
                                 "RETURNING idFilialAdministrativa"),
                  {{":n", nome}});
    }
    // A branch with its floor in cents (empty: none).
    int filial(const QString& nome, std::optional<qint64> piso, int filialAdministrativa = 0)
    {
        // A missing floor and a floor of zero are different rows: `std::nullopt` binds an invalid
        // QVariant, stored as NULL, while 0 is stored as 0. The administrative branch has no such
        // distinction, since its 0 means no link.
        return id(QStringLiteral("INSERT INTO tbgFilial (nmFilial, vlPisoCerimonial, idFilialAdministrativa) "
                                 "VALUES (:n, :p, :fa) RETURNING idFilial"),
                  {{":n", nome},
                   {":p", piso ? QVariant(*piso) : QVariant()},
                   {":fa", filialAdministrativa ? QVariant(filialAdministrativa) : QVariant()}});
    }
    // The regional's service management covering `filiais`.
    int gerencia(int regional, int gerente, int supervisor, int coordenador, const QList<int>& filiais)
    {
        // The management row goes in first because each branch link needs its key. The same
        // placeholder `:g` means the manager in this statement and the management row in the
        // loop's statement.
        const int g = id(QStringLiteral("INSERT INTO cerGerenteServico (idUsuario, idRegional, idSupervisor, "
                                        "idCoordenador) VALUES (:g, :r, :s, :c) RETURNING idGerenteServico"),
                         {{":g", gerente}, {":r", regional}, {":s", supervisor}, {":c", coordenador}});
        // One link row per branch. An empty list leaves a management that covers no branch, and a
        // repeated branch is sent to the table twice.
        for (int f : filiais)
            c_.exec(QStringLiteral("INSERT INTO cerGerenteServicoFilial (idGerenteServico, idFilial) VALUES (:g, :f)"),
                    {{":g", g}, {":f", f}});
        // Returns the key of the management, not that of the manager.
        return g;
    }
    // A ceremonial service of the catalogue at `valor` cents, as a component.
    int componente(const QString& nome, qint64 valor)
    {
        // A component takes its name and price from a service, so the service is written first,
        // flagged as ceremonial. The key returned is the component's, which is the one the order
        // and sale lines expect; the service's key is not given out.
        const int servico = id(QStringLiteral("INSERT INTO cntServico (dsServico, vlServico, flCerimonial) "
                                              "VALUES (:n, :v, 1) RETURNING idServico"),
                               {{":n", nome}, {":v", valor}});
        return id(QStringLiteral("INSERT INTO funComponente (idServico) VALUES (:s) RETURNING idComponente"),
                  {{":s", servico}});
    }
    int ordem(int codigo, int filial)
    {
        // The branch is bound once and used as both the registering and the destination branch.
        // The order's date is fixed at 1 January 2024, 08:00, so an order does not follow the date
        // of its ceremonial.
        return id(QStringLiteral("INSERT INTO funOS (cdOS, dtOS, idFilialCadastro, idFilialDestino) VALUES "
                                 "(:c, :d, :f, :f) RETURNING idOS"),
                  {{":c", codigo}, {":d", QDateTime(QDate(2024, 1, 1), QTime(8, 0))}, {":f", filial}});
    }
    int linhaOS(int os, int componente, int qt, qint64 valor, qint64 desconto)
    {
        // Value and discount go in separately, as given; no total is worked out or stored here.
        return id(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, "
                                 "vlDesconto) VALUES (:os, :c, :q, :v, :d) RETURNING idComponenteOs"),
                  {{":os", os}, {":c", componente}, {":q", qt}, {":v", valor}, {":d", desconto}});
    }
    void subLinhaOS(int linha, int componente, int qt)
    {
        // Hangs a component under an existing order line, whose key comes from `linhaOS`. It
        // carries a quantity but no price, and its own key is not returned.
        c_.exec(QStringLiteral("INSERT INTO funSubComponenteOs (idComponenteOs, idSubComponente, qtSubComponenteOs) "
                               "VALUES (:l, :c, :q)"),
                {{":l", linha}, {":c", componente}, {":q", qt}});
    }
    int venda(int codigo, int filial)
    {
        // Sales share the fixed day of the orders, one hour later, and name only the selling
        // branch.
        return id(QStringLiteral("INSERT INTO funVenda (cdVenda, dtVenda, idFilialVende) VALUES (:c, :d, :f) "
                                 "RETURNING idVenda"),
                  {{":c", codigo}, {":d", QDateTime(QDate(2024, 1, 1), QTime(9, 0))}, {":f", filial}});
    }
    int linhaVenda(int venda, int componente, int qt, qint64 valor, qint64 desconto)
    {
        // The sale counterpart of `linhaOS`. The value is bound as `:vl` because `:v` already
        // holds the sale.
        return id(QStringLiteral("INSERT INTO funComponenteVenda (idVenda, idComponente, qtComponente, vlComponente, "
                                 "vlDesconto) VALUES (:v, :c, :q, :vl, :d) RETURNING idComponenteVenda"),
                  {{":v", venda}, {":c", componente}, {":q", qt}, {":vl", valor}, {":d", desconto}});
    }
    void subLinhaVenda(int linha, int componente, int qt)
    {
        c_.exec(QStringLiteral("INSERT INTO funSubComponenteVenda (idComponenteVenda, idSubComponente, "
                               "qtSubComponenteVenda) VALUES (:l, :c, :q)"),
                {{":l", linha}, {":c", componente}, {":q", qt}});
    }
    // The ceremonial of `componente` in an order (`os`) or a sale (`venda`), at `filial`.
    int cerimonial(int os, int venda, int componente, int filial, const QDateTime& quando,
                   const CustosCerimonial& custos = {})
    {
        // One of `os` and `venda` is normally 0 and becomes NULL, which tells an order's
        // ceremonial from a sale's. `quando` fills both the ceremonial's date and its registration
        // date, and the registering user is always 1.
        return id(QStringLiteral("INSERT INTO cerCerimonial (dtCerimonial, idOS, idVenda, idFilial, dtCadastro, "
                                 "idComponente, idUsuarioCadastro, vlGrafica, vlRozorizevuzi, vlAdornos, "
                                 "vlDeslocamentoPadre, vlOutrosCustos) VALUES (:dt, :os, :v, :f, :dt, :c, 1, :g, "
                                 ":r, :a, :d, :o) RETURNING idCerimonial"),
                  {{":dt", quando},
                   {":os", os ? QVariant(os) : QVariant()},
                   {":v", venda ? QVariant(venda) : QVariant()},
                   {":f", filial},
                   {":c", componente},
                   {":g", custos.grafica},
                   {":r", custos.rozorizevuzi},
                   {":a", custos.adornos},
                   {":d", custos.deslocamento},
                   {":o", custos.outros}});
    }
    // An order at `filial` whose one line sells `componente` for `valor` cents, with its
    // ceremonial on `quando`.
    int cerimonialVendido(int codigo, int componente, int filial, qint64 valor, const QDateTime& quando,
                          const CustosCerimonial& custos = {})
    {
        // The order has to exist before its line and its ceremonial can point to it. With quantity
        // 1 and discount 0, a `valor` of 150000 leaves a single line of 1500.00. Only the
        // ceremonial's key is returned, so a test that needs the order's key has to make the three
        // calls itself.
        const int os = ordem(codigo, filial);
        linhaOS(os, componente, 1, valor, 0);
        return cerimonial(os, 0, componente, filial, quando, custos);
    }
    // A ceremonialists' function, a ceremonialist in it and his work on a ceremonial.
    int funcao(const QString& nome)
    {
        return id(QStringLiteral("INSERT INTO cerTipoFuncao (nmTipoFuncao) VALUES (:n) RETURNING idTipoFuncao"),
                  {{":n", nome}});
    }
    int cerimonialista(int pessoa, int funcao)
    {
        // Ties a person to one function; a second function for the same person takes a second row
        // with a key of its own.
        return id(QStringLiteral("INSERT INTO cerCerimonialista (idPessoa, idTipoFuncao) VALUES (:p, :f) "
                                 "RETURNING idCerimonialista"),
                  {{":p", pessoa}, {":f", funcao}});
    }
    void trabalha(int cerimonial, int cerimonialista, qint64 comissao, bool naoComissionado = false)
    {
        // The commission is written even when the work is marked as not commissioned, so a test
        // can check that the flag, and not a zero amount, is what counts. The flag is bound as 1
        // or 0.
        c_.exec(QStringLiteral("INSERT INTO cerCerimonialistaCerimonial (idCerimonialista, idCerimonial, vlComissao, "
                               "flNaoComissionar) VALUES (:c, :ce, :v, :n)"),
                {{":c", cerimonialista}, {":ce", cerimonial}, {":v", comissao}, {":n", naoComissionado ? 1 : 0}});
    }
    // The component's commission for a function (the components the reports list).
    void comissaoComponente(int componente, int funcao, qint64 valor)
    {
        c_.exec(QStringLiteral("INSERT INTO cerComissaoComponente (idComponente, idTipoFuncao, vlComissao) "
                               "VALUES (:c, :f, :v)"),
                {{":c", componente}, {":f", funcao}, {":v", valor}});
    }
    // A premium band: shares above `inicio` up to `fim` + 0.99 whole percent give `percentual`
    // hundredths of a percent.
    void faixa(int funcao, int tipo, int inicio, int fim, qint64 percentual)
    {
        // The limits are whole percents while the premium is in hundredths: with 10, 20 and 250,
        // shares above 10 and up to 20.99 percent give 2.50 percent. Gaps and overlaps between
        // bands are stored as given.
        c_.exec(QStringLiteral("INSERT INTO funComissaoCerimonial (idFuncaoCerimonial, idTipoComissao, prInicio, "
                               "prFinal, prComissao) VALUES (:f, :t, :i, :fi, :p)"),
                {{":f", funcao}, {":t", tipo}, {":i", inicio}, {":fi", fim}, {":p", percentual}});
    }

private:
    // Borrowed, so the connection has to outlive this object.
    db::Connection& c_;
};

} // namespace exq::test
