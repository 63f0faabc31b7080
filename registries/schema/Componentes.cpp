// The component catalog: each component stands for one stock item or one plan service and
// carries the rules the order and sale screens apply; with it its change history, its
// sub-components, its discounts by plan service or wake room, the component groups and the
// largest discount each user group may give on a component.
//
// Discount numbers (pcrDesconto, prDesconto) are stored exactly as BIGINT hundredths: a
// percentage of 12,5 is 1250, an amount of R$ 12,50 is 1250 (exq::Money reads both).
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"

namespace {

using exq::db::ProcedureCall;
using exq::db::SqlParams;

// The rules of a component, as procedure parameters and columns of the same names. A caller
// that leaves one out (the bulk creation passes only a few) stores it unticked.
const char* const kRegras[] = {
    "flNaoComissionar",   "flPlano",       "flPossuiSegundoComponente", "flNotificaNAFE",
    "flItemOS",           "flPacote",      "flDescontoValor",           "flValorLivre",
    "flDescontoLiberado", "flSalaVelorio", "flCustoComissao",           "flLimitaTranslado",
};

int marca(const ProcedureCall& c, const QString& nome)
{
    return exq::db::asBool(c.in(nome, false)) ? 1 : 0;
}

QVariant inteiroOuNulo(const ProcedureCall& c, const QString& nome)
{
    const QVariant v = c.in(nome, QVariant());
    return exq::db::isNull(v) ? QVariant() : QVariant(v.toInt());
}

// The columns written by the insert and the update, with their values from the call. A
// service never appears as an order line of its own: its flItemOS is always 0.
SqlParams valoresDoComponente(const ProcedureCall& c, QStringList& colunas)
{
    SqlParams valores;
    const QVariant idItem = inteiroOuNulo(c, QStringLiteral("@idItem"));
    const QVariant idServico = inteiroOuNulo(c, QStringLiteral("@idServico"));
    auto adiciona = [&](const QString& coluna, const QVariant& valor) {
        colunas << coluna;
        valores.add(QLatin1Char(':') + coluna, valor);
    };
    adiciona(QStringLiteral("idItem"), idItem);
    adiciona(QStringLiteral("idServico"), idServico);
    adiciona(QStringLiteral("idItemSegundo"), inteiroOuNulo(c, QStringLiteral("@idItemSegundo")));
    adiciona(QStringLiteral("idServicoSegundo"), inteiroOuNulo(c, QStringLiteral("@idServicoSegundo")));
    for (const char* regra : kRegras) {
        const QString nome = QLatin1String(regra);
        int valor = marca(c, QLatin1Char('@') + nome);
        if (nome == QLatin1String("flItemOS") && !exq::db::isNull(idServico))
            valor = 0;
        adiciona(nome, valor);
    }
    adiciona(QStringLiteral("flDesativado"), marca(c, QStringLiteral("@flDesativado")));
    adiciona(QStringLiteral("flComponenteUnico"), marca(c, QStringLiteral("@flUnico")));
    adiciona(QStringLiteral("qtdDiasRestanteAviso"), inteiroOuNulo(c, QStringLiteral("@qtdDiasRestanteAviso")));
    adiciona(QStringLiteral("nnQtdDe"), inteiroOuNulo(c, QStringLiteral("@nnQtdDe")));
    adiciona(QStringLiteral("nnQtdAte"), inteiroOuNulo(c, QStringLiteral("@nnQtdAte")));
    return valores;
}

// Exactly one of the item and the service names what the component is.
bool itemOuServico(const ProcedureCall& c)
{
    return exq::db::isNull(inteiroOuNulo(c, QStringLiteral("@idItem"))) !=
           exq::db::isNull(inteiroOuNulo(c, QStringLiteral("@idServico")));
}

void spiComponente(ProcedureCall& c)
{
    if (!itemOuServico(c)) {
        c.setRetorno(-1);
        return;
    }
    QStringList colunas;
    const SqlParams valores = valoresDoComponente(c, colunas);
    QStringList marcadores;
    for (const QString& coluna : colunas)
        marcadores << QLatin1Char(':') + coluna;
    const QVariant id = c.scalar(QStringLiteral("INSERT INTO funComponente (%1) VALUES (%2) RETURNING idComponente")
                                     .arg(colunas.join(QStringLiteral(", ")), marcadores.join(QStringLiteral(", "))),
                                 valores);
    c.out(QStringLiteral("@idComponente"), id);
    c.setRetorno(1);
}

void spuComponente(ProcedureCall& c)
{
    if (!itemOuServico(c)) {
        c.setRetorno(-1);
        return;
    }
    QStringList colunas;
    SqlParams valores = valoresDoComponente(c, colunas);
    QStringList atribuicoes;
    for (const QString& coluna : colunas) {
        // The update never touches the second item or service: nothing on the screen writes them.
        if (coluna == QLatin1String("idItemSegundo") || coluna == QLatin1String("idServicoSegundo"))
            continue;
        atribuicoes << QStringLiteral("%1 = :%1").arg(coluna);
    }
    valores.add(QStringLiteral(":idComponente"), c.in(QStringLiteral("@idComponente")));
    const int linhas = c.exec(QStringLiteral("UPDATE funComponente SET %1 WHERE idComponente = :idComponente")
                                  .arg(atribuicoes.join(QStringLiteral(", "))),
                              valores);
    c.setRetorno(linhas == 1 ? 1 : -1);
}

// A component that another one contains, uses as its wake room or offers as its second
// component stays; otherwise it goes with its own sub-components, discounts, second components,
// partner discounts and discount limits. Its history stays.
void spdComponente(ProcedureCall& c)
{
    const QVariant id = c.in(QStringLiteral("@idComponente"));
    const SqlParams chave{{QStringLiteral(":id"), id}};
    const int usos = c.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM funSubComponente WHERE idSubComponente = :a "
                                             "AND idComponente <> :b) + (SELECT COUNT(*) FROM funDescontoComponente "
                                             "WHERE idComponenteSala = :c AND idComponente <> :d) + (SELECT COUNT(*) "
                                             "FROM funSegundoComponente WHERE idSegundoComponente = :e "
                                             "AND idComponente <> :f)"),
                              {{QStringLiteral(":a"), id},
                               {QStringLiteral(":b"), id},
                               {QStringLiteral(":c"), id},
                               {QStringLiteral(":d"), id},
                               {QStringLiteral(":e"), id},
                               {QStringLiteral(":f"), id}})
                         .toInt();
    if (usos > 0) {
        c.setRetorno(-1);
        return;
    }
    c.exec(QStringLiteral("DELETE FROM funSubComponente WHERE idComponente = :id"), chave);
    c.exec(QStringLiteral("DELETE FROM funDescontoComponente WHERE idComponente = :id"), chave);
    c.exec(QStringLiteral("DELETE FROM funDescontoGrupo WHERE idComponente = :id"), chave);
    c.exec(QStringLiteral("DELETE FROM funSegundoComponente WHERE idComponente = :id"), chave);
    c.exec(QStringLiteral("DELETE FROM funComponenteDescontoParceiro WHERE idComponente = :id"), chave);
    const int linhas = c.exec(QStringLiteral("DELETE FROM funComponente WHERE idComponente = :id"), chave);
    c.setRetorno(linhas == 1 ? 1 : -1);
}

// A new component of the chosen item or service with the source's rules, sub-components and
// discounts by plan service or wake room.
void spiDuplicaComponente(ProcedureCall& c)
{
    const QVariant origem = c.in(QStringLiteral("@idComponente"));
    const QVariant novo = c.in(QStringLiteral("@idItemServico"));
    const bool servico = exq::db::asBool(c.in(QStringLiteral("@flServico")));
    if (exq::db::isNull(novo) || novo.toInt() <= 0) {
        c.setRetorno(-1);
        return;
    }
    QStringList regras;
    for (const char* regra : kRegras)
        regras << QLatin1String(regra);
    regras << QStringLiteral("flDesativado") << QStringLiteral("flComponenteUnico")
           << QStringLiteral("qtdDiasRestanteAviso") << QStringLiteral("nnQtdDe") << QStringLiteral("nnQtdAte")
           << QStringLiteral("qtdTempoExecucao");
    exq::db::Query fonte(
        c.db(),
        QStringLiteral("SELECT %1 FROM funComponente WHERE idComponente = :id").arg(regras.join(QStringLiteral(", "))),
        {{QStringLiteral(":id"), origem}});
    if (!fonte.next()) {
        c.setRetorno(-1);
        return;
    }
    SqlParams valores;
    QStringList colunas{QStringLiteral("idItem"), QStringLiteral("idServico")};
    valores.add(QStringLiteral(":idItem"), servico ? QVariant() : QVariant(novo.toInt()));
    valores.add(QStringLiteral(":idServico"), servico ? QVariant(novo.toInt()) : QVariant());
    for (const QString& regra : regras) {
        colunas << regra;
        QVariant valor = fonte.value(regra);
        if (regra == QLatin1String("flItemOS") && servico)
            valor = 0;
        valores.add(QLatin1Char(':') + regra, valor);
    }
    QStringList marcadores;
    for (const QString& coluna : colunas)
        marcadores << QLatin1Char(':') + coluna;
    const int id = c.scalar(QStringLiteral("INSERT INTO funComponente (%1) VALUES (%2) RETURNING idComponente")
                                .arg(colunas.join(QStringLiteral(", ")), marcadores.join(QStringLiteral(", "))),
                            valores)
                       .toInt();
    const SqlParams copia{{QStringLiteral(":novo"), id}, {QStringLiteral(":origem"), origem}};
    c.exec(QStringLiteral("INSERT INTO funSubComponente (idComponente, idSubComponente, idGrupoComponente, "
                          "flObrigatorio, qtSubComponente) SELECT CAST(:novo AS INTEGER), idSubComponente, "
                          "idGrupoComponente, flObrigatorio, qtSubComponente FROM funSubComponente "
                          "WHERE idComponente = :origem ORDER BY idChaveSubComponente"),
           copia);
    c.exec(QStringLiteral("INSERT INTO funDescontoComponente (idComponente, idServico, idComponenteSala, pcrDesconto) "
                          "SELECT CAST(:novo AS INTEGER), idServico, idComponenteSala, pcrDesconto "
                          "FROM funDescontoComponente WHERE idComponente = :origem ORDER BY idDescontoComponente"),
           copia);
    c.out(QStringLiteral("@idNovoCampo"), id);
    c.setRetorno(1);
}

void spiComponenteHistorico(ProcedureCall& c)
{
    const QVariant id = c.scalar(
        QStringLiteral("INSERT INTO funComponenteHistorico (idComponente, idUsuario, dsHistorico, dtRegistro) "
                       "VALUES (:idComponente, :idUsuario, :dsHistorico, fnDataServidor()) RETURNING idRegistro"),
        {{QStringLiteral(":idComponente"), c.in(QStringLiteral("@idComponente"))},
         {QStringLiteral(":idUsuario"), c.in(QStringLiteral("@idUsuario"))},
         {QStringLiteral(":dsHistorico"), c.in(QStringLiteral("@dsHistorico"))}});
    c.out(QStringLiteral("@idRegistro"), id);
    c.setRetorno(1);
}

// One sub-component row: a whole quantity above 0, never the component inside itself, and a
// grouped one always mandatory.
void spiSubComponente(ProcedureCall& c)
{
    const QVariant componente = c.in(QStringLiteral("@idComponente"));
    const QVariant sub = c.in(QStringLiteral("@idSubComponente"));
    const QVariant grupo = inteiroOuNulo(c, QStringLiteral("@idGrupoComponente"));
    const int obrigatorio = marca(c, QStringLiteral("@flObrigatorio"));
    const QVariant quantidade = c.in(QStringLiteral("@qtSubComponente"));
    if (exq::db::isNull(quantidade) || quantidade.toInt() <= 0 || exq::db::isNull(sub) ||
        componente.toInt() == sub.toInt() || (!exq::db::isNull(grupo) && obrigatorio == 0)) {
        c.setRetorno(-1);
        return;
    }
    const QVariant id = c.scalar(
        QStringLiteral("INSERT INTO funSubComponente (idComponente, idSubComponente, idGrupoComponente, "
                       "flObrigatorio, qtSubComponente) VALUES (:c, :s, :g, :o, :q) RETURNING idChaveSubComponente"),
        {{QStringLiteral(":c"), componente},
         {QStringLiteral(":s"), sub},
         {QStringLiteral(":g"), grupo},
         {QStringLiteral(":o"), obrigatorio},
         {QStringLiteral(":q"), quantidade.toInt()}});
    c.out(QStringLiteral("@idChaveSubComponente"), id);
    c.setRetorno(1);
}

// --- component groups ---

SqlParams valoresDoGrupo(const ProcedureCall& c)
{
    return {{QStringLiteral(":nm"), c.in(QStringLiteral("@nmGrupoComponente"))},
            {QStringLiteral(":ds"), c.in(QStringLiteral("@dsGrupoComponente"))},
            {QStringLiteral(":un"), marca(c, QStringLiteral("@flUnico"))}};
}

void spiGrupoComponente(ProcedureCall& c)
{
    const QVariant id =
        c.scalar(QStringLiteral("INSERT INTO funGrupoComponente (nmGrupoComponente, dsGrupoComponente, flUnico) "
                                "VALUES (:nm, :ds, :un) RETURNING idGrupoComponente"),
                 valoresDoGrupo(c));
    c.out(QStringLiteral("@idGrupoComponente"), id);
    c.setRetorno(1);
}

void spuGrupoComponente(ProcedureCall& c)
{
    SqlParams valores = valoresDoGrupo(c);
    valores.add(QStringLiteral(":id"), c.in(QStringLiteral("@idGrupoComponente")));
    const int linhas = c.exec(QStringLiteral("UPDATE funGrupoComponente SET nmGrupoComponente = :nm, "
                                             "dsGrupoComponente = :ds, flUnico = :un WHERE idGrupoComponente = :id"),
                              valores);
    c.setRetorno(linhas == 1 ? 1 : -1);
}

// A group that sub-components still belong to stays.
void spdGrupoComponente(ProcedureCall& c)
{
    const SqlParams chave{{QStringLiteral(":id"), c.in(QStringLiteral("@idGrupoComponente"))}};
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM funSubComponente WHERE idGrupoComponente = :id"), chave).toInt() >
        0) {
        c.setRetorno(-1);
        return;
    }
    const int linhas = c.exec(QStringLiteral("DELETE FROM funGrupoComponente WHERE idGrupoComponente = :id"), chave);
    c.setRetorno(linhas == 1 ? 1 : -1);
}

// --- largest discount per user group and component ---

// One limit per group and component: inserting a pair that exists changes its limit and gives
// its key back. A negative limit is refused.
void spiDescontoGrupo(ProcedureCall& c)
{
    const QVariant desconto = c.in(QStringLiteral("@prDesconto"));
    const QVariant grupo = c.in(QStringLiteral("@idGrupo"));
    const QVariant componente = c.in(QStringLiteral("@idComponente"));
    const SqlParams par{{QStringLiteral(":g"), grupo}, {QStringLiteral(":c"), componente}};
    if (exq::db::asMoney(desconto).cents() < 0 || exq::db::isNull(grupo) || exq::db::isNull(componente)) {
        c.setRetorno(-1);
        return;
    }
    const QVariant existente = c.scalar(
        QStringLiteral("SELECT idGrupoDesconto FROM funDescontoGrupo WHERE idGrupo = :g AND idComponente = :c"), par);
    if (!exq::db::isNull(existente)) {
        c.exec(QStringLiteral("UPDATE funDescontoGrupo SET prDesconto = :p WHERE idGrupoDesconto = :id"),
               {{QStringLiteral(":p"), desconto}, {QStringLiteral(":id"), existente}});
        c.out(QStringLiteral("@idGrupoDesconto"), existente);
        c.setRetorno(1);
        return;
    }
    SqlParams valores = par;
    valores.add(QStringLiteral(":p"), desconto);
    const QVariant id = c.scalar(QStringLiteral("INSERT INTO funDescontoGrupo (idGrupo, idComponente, prDesconto) "
                                                "VALUES (:g, :c, :p) RETURNING idGrupoDesconto"),
                                 valores);
    c.out(QStringLiteral("@idGrupoDesconto"), id);
    c.setRetorno(1);
}

// Changing a limit onto a pair that another row holds is refused: the pair keeps one value.
void spuDescontoGrupo(ProcedureCall& c)
{
    const QVariant desconto = c.in(QStringLiteral("@prDesconto"));
    const QVariant grupo = c.in(QStringLiteral("@idGrupo"));
    const QVariant componente = c.in(QStringLiteral("@idComponente"));
    const QVariant id = c.in(QStringLiteral("@idGrupoDesconto"));
    if (exq::db::asMoney(desconto).cents() < 0 ||
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM funDescontoGrupo WHERE idGrupo = :g AND idComponente = :c "
                                "AND idGrupoDesconto <> :id"),
                 {{QStringLiteral(":g"), grupo}, {QStringLiteral(":c"), componente}, {QStringLiteral(":id"), id}})
                .toInt() > 0) {
        c.setRetorno(-1);
        return;
    }
    const int linhas = c.exec(QStringLiteral("UPDATE funDescontoGrupo SET idGrupo = :g, idComponente = :c, "
                                             "prDesconto = :p WHERE idGrupoDesconto = :id"),
                              {{QStringLiteral(":g"), grupo},
                               {QStringLiteral(":c"), componente},
                               {QStringLiteral(":p"), desconto},
                               {QStringLiteral(":id"), id}});
    c.setRetorno(linhas == 1 ? 1 : -1);
}

void spdDescontoGrupo(ProcedureCall& c)
{
    const int linhas = c.exec(QStringLiteral("DELETE FROM funDescontoGrupo WHERE idGrupoDesconto = :id"),
                              {{QStringLiteral(":id"), c.in(QStringLiteral("@idGrupoDesconto"))}});
    c.setRetorno(linhas == 1 ? 1 : -1);
}

const bool registeredComponentes = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261212_1848_registries_componentes"),
        QStringLiteral(
            // The stock items' columns the catalog reads are the kernel's (core/schema/SharedTables.cpp).
            "CREATE TABLE estGrupoTipoItem ("
            " idTipoItem INTEGER NOT NULL,"
            " idGrupo INTEGER NOT NULL REFERENCES segGrupo (idGrupo),"
            " PRIMARY KEY (idTipoItem, idGrupo));"
            "CREATE INDEX ixEstGrupoTipoItem_idGrupo ON estGrupoTipoItem (idGrupo, idTipoItem);"
            "CREATE TABLE funComponente ("
            " idComponente {{ID}},"
            " idItem INTEGER REFERENCES estItem (idItem),"
            " idServico INTEGER REFERENCES cntServico (idServico),"
            " idItemSegundo INTEGER,"
            " idServicoSegundo INTEGER,"
            " flNaoComissionar SMALLINT NOT NULL DEFAULT 0,"
            " flPlano SMALLINT NOT NULL DEFAULT 0,"
            " flDesativado SMALLINT NOT NULL DEFAULT 0,"
            " flPossuiSegundoComponente SMALLINT NOT NULL DEFAULT 0,"
            " flNotificaNAFE SMALLINT NOT NULL DEFAULT 0,"
            " flItemOS SMALLINT NOT NULL DEFAULT 0,"
            " flPacote SMALLINT NOT NULL DEFAULT 0,"
            " flDescontoValor SMALLINT NOT NULL DEFAULT 0,"
            " flValorLivre SMALLINT NOT NULL DEFAULT 0,"
            " flDescontoLiberado SMALLINT NOT NULL DEFAULT 0,"
            " flSalaVelorio SMALLINT NOT NULL DEFAULT 0,"
            " qtdDiasRestanteAviso INTEGER,"
            " flComponenteUnico SMALLINT NOT NULL DEFAULT 0,"
            " flCustoComissao SMALLINT NOT NULL DEFAULT 0,"
            " flLimitaTranslado SMALLINT NOT NULL DEFAULT 0,"
            " nnQtdDe INTEGER,"
            " nnQtdAte INTEGER,"
            // Days the service takes (the ceremony falls on its last day); no screen writes it yet.
            " qtdTempoExecucao INTEGER);"
            "CREATE INDEX ixFunComponente_idItem ON funComponente (idItem);"
            "CREATE INDEX ixFunComponente_idServico ON funComponente (idServico);"
            // No reference to the component: its history outlives it.
            "CREATE TABLE funComponenteHistorico ("
            " idRegistro {{ID}},"
            " idComponente INTEGER NOT NULL,"
            " idUsuario INTEGER,"
            " dsHistorico TEXT,"
            " dtRegistro {{DATETIME}} NOT NULL);"
            "CREATE INDEX ixFunComponenteHistorico_componente ON funComponenteHistorico (idComponente, dtRegistro);"
            "CREATE TABLE funGrupoComponente ("
            " idGrupoComponente {{ID}},"
            " nmGrupoComponente VARCHAR(100),"
            " dsGrupoComponente VARCHAR(255),"
            " flUnico SMALLINT NOT NULL DEFAULT 0);"
            "CREATE TABLE funSubComponente ("
            " idChaveSubComponente {{ID}},"
            " idComponente INTEGER NOT NULL REFERENCES funComponente (idComponente),"
            " idSubComponente INTEGER NOT NULL REFERENCES funComponente (idComponente),"
            " idGrupoComponente INTEGER REFERENCES funGrupoComponente (idGrupoComponente),"
            " flObrigatorio SMALLINT NOT NULL DEFAULT 0,"
            " qtSubComponente INTEGER NOT NULL CHECK (qtSubComponente > 0));"
            "CREATE INDEX ixFunSubComponente_componente ON funSubComponente (idComponente);"
            "CREATE INDEX ixFunSubComponente_sub ON funSubComponente (idSubComponente);"
            "CREATE INDEX ixFunSubComponente_grupo ON funSubComponente (idGrupoComponente);"
            // Exactly one target: a plan service (kind "Associado") or a wake-room component
            // (kind "Particular").
            "CREATE TABLE funDescontoComponente ("
            " idDescontoComponente {{ID}},"
            " idComponente INTEGER NOT NULL REFERENCES funComponente (idComponente),"
            " idServico INTEGER REFERENCES cntServico (idServico),"
            " idComponenteSala INTEGER REFERENCES funComponente (idComponente),"
            " pcrDesconto BIGINT NOT NULL DEFAULT 0,"
            " CHECK ((idServico IS NULL) <> (idComponenteSala IS NULL)));"
            "CREATE INDEX ixFunDescontoComponente_componente ON funDescontoComponente (idComponente, idServico);"
            "CREATE INDEX ixFunDescontoComponente_sala ON funDescontoComponente (idComponenteSala);"
            "CREATE TABLE funDescontoGrupo ("
            " idGrupoDesconto {{ID}},"
            " idGrupo INTEGER NOT NULL REFERENCES segGrupo (idGrupo),"
            " idComponente INTEGER NOT NULL,"
            " prDesconto BIGINT NOT NULL DEFAULT 0 CHECK (prDesconto >= 0));"
            "CREATE UNIQUE INDEX ixFunDescontoGrupo_par ON funDescontoGrupo (idGrupo, idComponente);"
            "CREATE INDEX ixFunDescontoGrupo_componente ON funDescontoGrupo (idComponente)"),
    });

    // The component list pages each kind on its own table (registries/ListaDeComponentes): the
    // few components that name neither a stock item nor a plan service are found by this index,
    // not by a walk past every other component.
    exq::db::Migrations::add({
        QStringLiteral("20261214_2000_registries_componente_sem_nome"),
        QStringLiteral("CREATE INDEX ixFunComponente_semNome ON funComponente (idComponente) "
                       "WHERE idItem IS NULL AND idServico IS NULL"),
    });

    // The component's apportionment value: what one unit of it is worth when its cost is shared
    // between the branch that provides it and the branch that receives the order (cents).
    exq::db::Migrations::add({
        QStringLiteral("20261216_1500_registries_componente_rateio"),
        QStringLiteral("ALTER TABLE funComponente ADD COLUMN vlRateio BIGINT"),
    });

    // One row per component with what its item or plan service supplies: plain joins, so that
    // order lines and reports can join to it. Both flDesativado and ComponenteDesativado give the
    // component's own flag. vlComponente is in cents; flCerimonial is the plan service's flag.
    // vlCompra is the stock item's purchase value (cents); idGrupo is the item's stock group, or
    // the plan service's group for a service (the catalogue's group list follows the kind).
    exq::db::Views::add(
        {QStringLiteral("vwComponente"),
         QStringLiteral(
             "SELECT C.idComponente, C.idItem, C.idServico, C.idItemSegundo, C.idServicoSegundo, "
             "COALESCE(C.idItem, C.idServico) AS idItemServico, "
             "COALESCE(C.idItemSegundo, C.idServicoSegundo) AS idItemServicoSegundo, "
             "COALESCE(I.nmItem, S.dsServico) AS nmComponente, I.nmItem, S.dsServico, "
             "CASE WHEN C.idItem IS NOT NULL THEN I.vlVenda ELSE S.vlServico END AS vlComponente, "
             "CASE WHEN C.idItem IS NOT NULL THEN NULL ELSE S.vlServicoAntigo END AS vlAntigo, "
             "C.flNaoComissionar, C.flPlano, C.flDesativado, C.flDesativado AS ComponenteDesativado, "
             "C.flPossuiSegundoComponente, C.flNotificaNAFE, C.flItemOS, C.flPacote, C.flDescontoValor, "
             "C.flValorLivre, C.flDescontoLiberado, C.flSalaVelorio, C.qtdDiasRestanteAviso, "
             "C.flComponenteUnico, C.flCustoComissao, C.flLimitaTranslado, C.nnQtdDe, C.nnQtdAte, "
             "C.qtdTempoExecucao, COALESCE(S.flCerimonial, 0) AS flCerimonial, "
             "CAST(NULL AS INTEGER) AS qtTaxasDoExequorio, "
             "CASE WHEN C.idItem IS NOT NULL THEN I.vlCompra END AS vlCompra, I.idTipoItem, "
             "CASE WHEN C.idItem IS NOT NULL THEN I.idGrupo ELSE S.idGrupoServico END AS idGrupo, C.vlRateio "
             "FROM funComponente C "
             "LEFT JOIN estItem I ON I.idItem = C.idItem "
             "LEFT JOIN cntServico S ON S.idServico = C.idServico")});

    using exq::db::ProcedureRegistry;
    ProcedureRegistry::add({QStringLiteral("SPIfunComponente"), spiComponente});
    ProcedureRegistry::add({QStringLiteral("SPUfunComponente"), spuComponente});
    ProcedureRegistry::add({QStringLiteral("SPDfunComponente"), spdComponente, true});
    ProcedureRegistry::add({QStringLiteral("SPI_DuplicaComponente"), spiDuplicaComponente, true});
    ProcedureRegistry::add({QStringLiteral("SPIfunComponenteHistorico"), spiComponenteHistorico});
    ProcedureRegistry::add({QStringLiteral("SPIfunSubComponente"), spiSubComponente});
    ProcedureRegistry::add({QStringLiteral("SPIfunGrupoComponente"), spiGrupoComponente});
    ProcedureRegistry::add({QStringLiteral("SPUfunGrupoComponente"), spuGrupoComponente});
    ProcedureRegistry::add({QStringLiteral("SPDfunGrupoComponente"), spdGrupoComponente});
    ProcedureRegistry::add({QStringLiteral("SPIfunDescontoGrupo"), spiDescontoGrupo});
    ProcedureRegistry::add({QStringLiteral("SPUfunDescontoGrupo"), spuDescontoGrupo});
    ProcedureRegistry::add({QStringLiteral("SPDfunDescontoGrupo"), spdDescontoGrupo});
    return true;
}();

} // namespace
