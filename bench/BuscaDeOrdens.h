#pragma once

// What the benchmarks of the order search dialogs share: every person given a CPF, and one
// search timed beside the fastest of the plans an expert writes by hand for its page, each plan
// counted only when it reads the very rows the dialog lists.
#include "bench/BenchSupport.h"
#include "bench/GeradorOS.h"
#include "core/frames/ListaEmEtapas.h"
#include "core/frames/QueryLista.h"

#include <QList>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace exq::bench {

// Every person of the generator a CPF: its digits are its key.
inline void CpfParaTodos(db::Connection& c)
{
    c.exec(c.engine() == db::Engine::Postgres
               ? QStringLiteral("UPDATE tbgPessoaFisica SET cdCPF = lpad(CAST(idPessoa AS TEXT), 11, '0') "
                                "WHERE idPessoa > :k")
               : QStringLiteral("UPDATE tbgPessoaFisica SET cdCPF = substr('00000000000' || idPessoa, -11) "
                                "WHERE idPessoa > :k"),
           {{":k", GeradorOS::kPrimeiraPessoa}});
    if (c.engine() == db::Engine::Postgres)
        c.exec(QStringLiteral("VACUUM ANALYZE tbgPessoaFisica"));
}

// A hand-written way to the page's keys (idOS, dtOS); an empty `pagina` is the dialog's own
// statement run by the bare driver.
struct PlanoDeBusca {
    const char* nome;
    QString pagina;
    db::SqlParams params;
};

// The dialog's statement with its page chosen by `pagina`: the same columns for those keys.
inline QString ComPagina(const QString& sql, const QString& pagina)
{
    QString s = sql;
    const qsizetype de = s.indexOf(QStringLiteral("FROM (SELECT OS.idOS, OS.dtOS"));
    const qsizetype ate = s.indexOf(QStringLiteral(") PAG"), de);
    s.replace(de, ate - de + 5, QStringLiteral("FROM (%1) PAG").arg(pagina));
    return s;
}

struct MedidaDeBusca {
    const char* rotulo;
    std::function<void()> buscar;                     // the dialog's search as the user runs it
    std::function<std::vector<qlonglong>()> listadas; // the keys its grid lists
    QString sql;                                      // the dialog's statement and its values
    db::SqlParams params;
    QList<PlanoDeBusca> planos;
};

// Ours beside the fastest valid plan, with the rows listed; on PostgreSQL the dialog's plan.
inline void MedeBusca(const char* engine, db::Connection& c, const MedidaDeBusca& m, int repeats)
{
    m.buscar();
    const std::vector<qlonglong> nossas = m.listadas();
    double piso = 1e300, nosso = 1e300;
    const char* qualPiso = "";
    for (const PlanoDeBusca& plano : m.planos) {
        const QString sql = plano.pagina.isEmpty() ? m.sql : ComPagina(m.sql, plano.pagina);
        const db::SqlParams params = plano.pagina.isEmpty() ? m.params : plano.params;
        if (!sameRows(engine, m.rotulo, nossas, floorKeys(c, sql, params)))
            continue;
        const auto [esteNosso, estePiso] = compare(
            m.buscar, [&] { bareRows(c, sql, params, true); }, repeats);
        nosso = std::min(nosso, esteNosso);
        if (estePiso < piso) {
            piso = estePiso;
            qualPiso = plano.nome;
        }
    }
    char rotulo[96];
    std::snprintf(rotulo, sizeof rotulo, "%s (%zu rows)", m.rotulo, nossas.size());
    report(engine, rotulo, nosso, piso, qualPiso);
    if (c.engine() == db::Engine::Postgres)
        printPlan(c, m.sql, m.params);
}

// One search of an order dialog: its item of "Localizar por" and the text typed; for a name,
// the order's column of the person searched.
template <class Por> struct BuscaDoDialogo {
    const char* rotulo;
    Por por;
    QString texto;
    const char* colunaDoNome = nullptr;
};

// Each search typed into the order dialog `frm` (cmbLocalizaPor, EdtTextoLocaliza, Localiza, its
// list qry) and measured by MedeBusca twice: the whole list (the search and the rest of its rows
// read), and the first page as the grid shows it before the rest (ours: the search alone).
// `consulta(busca)` gives the dialog's statements (sql, sqlPrimeiraPagina and params),
// `planosDoNome(coluna, texto, linhas)` the hand-written plans of a name for a page of `linhas`;
// the other searches measure the dialog's statement run by the bare driver.
template <class Dialogo, class Por, class Consulta, class Planos>
void MedeBuscasDoDialogo(const char* engine, db::Connection& c, Dialogo& frm, const QList<BuscaDoDialogo<Por>>& buscas,
                         Consulta consulta, Planos planosDoNome, int repeats)
{
    frm.show();
    for (const BuscaDoDialogo<Por>& busca : buscas) {
        frm.cmbLocalizaPor->setCurrentIndex(static_cast<int>(busca.por));
        const auto nossa = consulta(busca);
        const auto aMao = [&](int linhas) {
            return busca.colunaDoNome
                       ? planosDoNome(QLatin1String(busca.colunaDoNome), busca.texto, linhas)
                       : QList<PlanoDeBusca>{{"the one index of the criterion, bare driver", QString(), {}}};
        };
        const auto procura = [&] {
            frm.EdtTextoLocaliza->setTexto(busca.texto);
            frm.Localiza();
        };
        const auto listadas = [&] { return listedKeys(*frm.qry, QStringLiteral("idOS")); };
        MedeBusca(engine, c,
                  {.rotulo = busca.rotulo,
                   .buscar =
                       [&] {
                           procura();
                           frm.etapas->LerRestante();
                       },
                   .listadas = listadas,
                   .sql = nossa.sql,
                   .params = nossa.params,
                   .planos = aMao(TQueryLista::LimiteMaximo)},
                  repeats);
        const std::string pagina = std::string(busca.rotulo) + ", first page";
        MedeBusca(engine, c,
                  {.rotulo = pagina.c_str(),
                   .buscar = procura,
                   .listadas = listadas,
                   .sql = nossa.sqlPrimeiraPagina,
                   .params = nossa.params,
                   .planos = aMao(frames::ListaEmEtapas::PrimeiraPagina)},
                  repeats);
    }
}

} // namespace exq::bench
