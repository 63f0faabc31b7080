// The rows hanging from a component besides the component itself: its discounts by plan
// service or wake room, the ceremonial components offered as its second option and its
// discounts for partner companies, with the procedures that add and remove them. Each target
// holds one row per component: adding one the component already has changes that row.
// Discount numbers are BIGINT hundredths (see Componentes.cpp).
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"

namespace {

using exq::db::ProcedureCall;
using exq::db::SqlParams;

// Updates the row of (component, target) when there is one, else inserts it; gives its key.
QVariant gravaUmPorAlvo(ProcedureCall& c, const QString& tabela, const QString& chave, const QString& alvo,
                        const QVariant& idComponente, const QVariant& idAlvo, const QStringList& colunas,
                        const QVariantList& valores)
{
    // Table and column names enter the statement as text, so callers must pass fixed names from
    // the code; only the values are bound. A Null idAlvo would never match, as SQL's "= NULL" is
    // not true, so callers check the target before coming here.
    const QVariant existente =
        c.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE idComponente = :c AND %3 = :a").arg(chave, tabela, alvo),
                 {{QStringLiteral(":c"), idComponente}, {QStringLiteral(":a"), idAlvo}});
    SqlParams params;
    // The two lists run in parallel: valores[i] belongs to colunas[i], and valores must be at
    // least as long. These bindings are shared by the UPDATE and the INSERT below.
    for (int i = 0; i < colunas.size(); ++i)
        params.add(QLatin1Char(':') + colunas[i], valores[i]);
    // The selected column is the table's key, which is never Null in a stored row, so a Null
    // result means that the pair has no row yet.
    if (!exq::db::isNull(existente)) {
        QStringList atribuicoes;
        // arg replaces both occurrences of %1, so prDesconto and flValor become "prDesconto =
        // :prDesconto, flValor = :flValor".
        for (const QString& coluna : colunas)
            atribuicoes << QStringLiteral("%1 = :%1").arg(coluna);
        params.add(QStringLiteral(":chave"), existente);
        c.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :chave")
                   .arg(tabela, atribuicoes.join(QStringLiteral(", ")), chave),
               params);
        // The row keeps its key when its values change, so a key the caller already holds stays
        // valid.
        return existente;
    }
    // Columns and placeholders must grow in the same order. For a discount by service the result
    // is INSERT INTO funDescontoComponente (idComponente, idServico, pcrDesconto) VALUES
    // (:idComponente, :idAlvo, :pcrDesconto) RETURNING idDescontoComponente. The target is bound
    // as :idAlvo whichever column it goes to.
    QStringList todas{QStringLiteral("idComponente"), alvo};
    QStringList marcadores{QStringLiteral(":idComponente"), QStringLiteral(":idAlvo")};
    params.add(QStringLiteral(":idComponente"), idComponente);
    params.add(QStringLiteral(":idAlvo"), idAlvo);
    for (const QString& coluna : colunas) {
        todas << coluna;
        marcadores << QLatin1Char(':') + coluna;
    }
    // Should another call insert the same pair after the lookup above, the unique index on that
    // pair makes this INSERT fail rather than leave two rows.
    return c.scalar(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                        .arg(tabela, todas.join(QStringLiteral(", ")), marcadores.join(QStringLiteral(", ")), chave),
                    params);
}

// Deletes one row by its key: Retorno 1 when it was there, -1 otherwise.
void removePorChave(ProcedureCall& c, const QString& tabela, const QString& chave, const QString& parametro)
{
    // The key matches one row at most, so the count is 0 or 1. A Null key matches nothing and
    // answers -1.
    const int linhas = c.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = :id").arg(tabela, chave),
                              {{QStringLiteral(":id"), c.in(parametro)}});
    c.setRetorno(linhas == 1 ? 1 : -1);
}

void spdSubComponente(ProcedureCall& c)
{
    removePorChave(c, QStringLiteral("funSubComponente"), QStringLiteral("idChaveSubComponente"),
                   QStringLiteral("@idChaveSubComponente"));
}

// A discount by plan service ("Associado") or by wake room ("Particular"): exactly one target.
void spiDescontoComponente(ProcedureCall& c)
{
    const QVariant componente = c.in(QStringLiteral("@idComponente"));
    const QVariant servico = c.in(QStringLiteral("@idServico"), QVariant());
    const QVariant sala = c.in(QStringLiteral("@idComponenteSala"), QVariant());
    const bool porServico = !exq::db::isNull(servico);
    // The two sides are equal when both targets are given or when neither is, and both cases are
    // refused. With service 12 and no room, true is compared with false and the call goes on; with
    // service 12 and room 7, true equals true and the answer is -1.
    if (porServico == !exq::db::isNull(sala) || exq::db::isNull(componente)) {
        c.setRetorno(-1);
        return;
    }
    // The column holds hundredths, so a discount of 12,5 % is stored as 1250.
    const QVariant desconto = QVariant::fromValue(exq::db::asMoney(c.in(QStringLiteral("@pcrDesconto"))));
    // The same flag picks the target's column and its value, so the two cannot disagree. A new row
    // names only that column and leaves the other target Null, which is how the import below tells
    // the two kinds apart.
    const QVariant id =
        gravaUmPorAlvo(c, QStringLiteral("funDescontoComponente"), QStringLiteral("idDescontoComponente"),
                       porServico ? QStringLiteral("idServico") : QStringLiteral("idComponenteSala"), componente,
                       porServico ? servico : sala, {QStringLiteral("pcrDesconto")}, {desconto});
    c.out(QStringLiteral("@idDescontoComponente"), id);
    c.setRetorno(1);
}

// Both kinds of discount share one table and one key, so this removes either.
void spdDescontoComponente(ProcedureCall& c)
{
    removePorChave(c, QStringLiteral("funDescontoComponente"), QStringLiteral("idDescontoComponente"),
                   QStringLiteral("@idDescontoComponente"));
}

// The pair has a direction: offering component 8 as the second option of 5 does not offer 5 for 8,
// which would be a row of its own.
void spiSegundoComponente(ProcedureCall& c)
{
    const QVariant componente = c.in(QStringLiteral("@idComponente"));
    const QVariant segundo = c.in(QStringLiteral("@idSegundoComponente"));
    // A component cannot be its own second option. Comparing as integers makes a key passed as the
    // text "5" equal to the number 5.
    if (exq::db::isNull(segundo) || componente.toInt() == segundo.toInt()) {
        c.setRetorno(-1);
        return;
    }
    // Null, meaning no discount, is kept apart from a discount of 0, so it is not sent through
    // asMoney. As an existing pair is updated, saving it again without a discount clears the one
    // it had.
    const QVariant informado = c.in(QStringLiteral("@prDesconto"), QVariant());
    const QVariant desconto =
        exq::db::isNull(informado) ? QVariant() : QVariant::fromValue(exq::db::asMoney(informado));
    const QVariant id = gravaUmPorAlvo(
        c, QStringLiteral("funSegundoComponente"), QStringLiteral("idChaveSegundoComponente"),
        QStringLiteral("idSegundoComponente"), componente, segundo, {QStringLiteral("prDesconto")}, {desconto});
    c.out(QStringLiteral("@idChaveSegundoComponente"), id);
    c.setRetorno(1);
}

void spdSegundoComponente(ProcedureCall& c)
{
    removePorChave(c, QStringLiteral("funSegundoComponente"), QStringLiteral("idChaveSegundoComponente"),
                   QStringLiteral("@idChaveSegundoComponente"));
}

// Saving a partner the component already has overwrites prDesconto and flValor together, so both
// must be passed each time; flValor falls back to 0 when it is not given.
void spiDescontoParceiro(ProcedureCall& c)
{
    const QVariant componente = c.in(QStringLiteral("@idComponente"));
    const QVariant parceiro = c.in(QStringLiteral("@idEmpresaParceiro"));
    if (exq::db::isNull(parceiro)) {
        c.setRetorno(-1);
        return;
    }
    // The column is idEmpresaParceiro here but references idParceira in funEmpresaParceira: the
    // names differ, the key is the same.
    const QVariant id = gravaUmPorAlvo(c, QStringLiteral("funComponenteDescontoParceiro"),
                                       QStringLiteral("idDescontoParceiro"), QStringLiteral("idEmpresaParceiro"),
                                       componente, parceiro, {QStringLiteral("prDesconto"), QStringLiteral("flValor")},
                                       {QVariant::fromValue(exq::db::asMoney(c.in(QStringLiteral("@prDesconto")))),
                                        exq::db::asBool(c.in(QStringLiteral("@flValor"), false)) ? 1 : 0});
    c.out(QStringLiteral("@idDescontoParceiro"), id);
    c.setRetorno(1);
}

void spdDescontoParceiro(ProcedureCall& c)
{
    removePorChave(c, QStringLiteral("funComponenteDescontoParceiro"), QStringLiteral("idDescontoParceiro"),
                   QStringLiteral("@idDescontoParceiro"));
}

// Copies every discount row of the primary component (both kinds, values as stored) to the
// secondary one; a target the secondary already has takes the primary's value.
void spiDescontoComponenteImporta(ProcedureCall& c)
{
    const QVariant primario = c.in(QStringLiteral("@idComponentePrimario"));
    const QVariant secundario = c.in(QStringLiteral("@idComponenteSecundario"));
    // Copying a component onto itself would only write its own values back, so it is refused like
    // a missing key.
    if (exq::db::isNull(primario) || exq::db::isNull(secundario) || primario.toInt() == secundario.toInt()) {
        c.setRetorno(-1);
        return;
    }
    struct Linha {
        QVariant servico, sala, desconto;
    };
    // All rows are read into memory before the first write, and the inner block ends the query
    // there. The copies go into the same table that is being read, so writing during the walk
    // would mix the two.
    QList<Linha> linhas;
    {
        // Reading in key order makes the copies that are inserted follow the order in which the
        // originals were added.
        exq::db::Query q(c.db(),
                         QStringLiteral("SELECT idServico, idComponenteSala, pcrDesconto FROM funDescontoComponente "
                                        "WHERE idComponente = :c ORDER BY idDescontoComponente"),
                         {{QStringLiteral(":c"), primario}});
        while (q.next())
            linhas.append({q.value(QStringLiteral("idServico")), q.value(QStringLiteral("idComponenteSala")),
                           q.value(QStringLiteral("pcrDesconto"))});
    }
    // If the primary has service 3 at 1000 and room 7 at 500, and the secondary has service 3 at
    // 800 and service 4 at 200, the secondary ends with service 3 at 1000, room 7 at 500 and
    // service 4 still at 200. Nothing is deleted from it.
    for (const Linha& linha : linhas) {
        const bool porServico = !exq::db::isNull(linha.servico);
        // The discount read from the table is already in hundredths, so it is bound as it stands,
        // without asMoney.
        gravaUmPorAlvo(c, QStringLiteral("funDescontoComponente"), QStringLiteral("idDescontoComponente"),
                       porServico ? QStringLiteral("idServico") : QStringLiteral("idComponenteSala"), secundario,
                       porServico ? linha.servico : linha.sala, {QStringLiteral("pcrDesconto")}, {linha.desconto});
    }
    // A primary component without discounts also answers 1: there was simply nothing to copy.
    c.setRetorno(1);
}

const bool registeredComponenteDetalhes = [] {
    // funComponente and funDescontoComponente must exist before this runs. The unique indexes back
    // the rule of one row per component and target that gravaUmPorAlvo follows. PostgreSQL treats
    // Nulls as distinct in them, so a component can have many room discounts, each with a Null
    // idServico, without clashing in the index by service.
    exq::db::Migrations::add({
        QStringLiteral("20261212_1950_registries_componente_detalhes"),
        QStringLiteral(
            "CREATE UNIQUE INDEX ixFunDescontoComponente_servico ON funDescontoComponente (idComponente, idServico);"
            "CREATE UNIQUE INDEX ixFunDescontoComponente_sala_unica ON funDescontoComponente "
            "(idComponente, idComponenteSala);"
            // Ceremonial components offered as a second option, with their discount (Null: none).
            "CREATE TABLE funSegundoComponente ("
            " idChaveSegundoComponente {{ID}},"
            " idComponente INTEGER NOT NULL REFERENCES funComponente (idComponente),"
            " idSegundoComponente INTEGER NOT NULL REFERENCES funComponente (idComponente),"
            " prDesconto BIGINT);"
            "CREATE UNIQUE INDEX ixFunSegundoComponente_par ON funSegundoComponente (idComponente, "
            "idSegundoComponente);"
            "CREATE INDEX ixFunSegundoComponente_segundo ON funSegundoComponente (idSegundoComponente);"
            // The partner companies of the partner registry, with what the catalog reads of
            // them; that registry adds its own columns. cdCNPJ holds the 14 digits.
            "CREATE TABLE funEmpresaParceira ("
            " idParceira {{ID}},"
            " nmEmpresaParceira VARCHAR(150),"
            " cdCNPJ VARCHAR(15));"
            "CREATE INDEX ixFunEmpresaParceira_nm ON funEmpresaParceira (nmEmpresaParceira);"
            "CREATE TABLE funComponenteDescontoParceiro ("
            " idDescontoParceiro {{ID}},"
            " idComponente INTEGER NOT NULL REFERENCES funComponente (idComponente),"
            " idEmpresaParceiro INTEGER NOT NULL REFERENCES funEmpresaParceira (idParceira),"
            " prDesconto BIGINT NOT NULL DEFAULT 0,"
            " flValor SMALLINT NOT NULL DEFAULT 0);"
            "CREATE UNIQUE INDEX ixFunComponenteDescontoParceiro_par ON funComponenteDescontoParceiro "
            "(idComponente, idEmpresaParceiro)"),
    });

    // What the partner registry keeps besides: the address, contacts, a document file, and the
    // bank account that pays the partner's out-of-area services (all five set, or none).
    exq::db::Migrations::add({
        QStringLiteral("20261213_1135_registries_empresa_parceira_conta"),
        QStringLiteral("ALTER TABLE funEmpresaParceira ADD COLUMN idLogradouro INTEGER;"
                       "ALTER TABLE funEmpresaParceira ADD COLUMN nnEndereco VARCHAR(20);"
                       "ALTER TABLE funEmpresaParceira ADD COLUMN dsComplemento VARCHAR(100);"
                       "ALTER TABLE funEmpresaParceira ADD COLUMN cdTelefones VARCHAR(100);"
                       "ALTER TABLE funEmpresaParceira ADD COLUMN cdEmail VARCHAR(100);"
                       "ALTER TABLE funEmpresaParceira ADD COLUMN nmArquivo VARCHAR(250);"
                       "ALTER TABLE funEmpresaParceira ADD COLUMN idBanco INTEGER REFERENCES funBanco (idBanco);"
                       "ALTER TABLE funEmpresaParceira ADD COLUMN cdAgencia VARCHAR(50);"
                       "ALTER TABLE funEmpresaParceira ADD COLUMN cdOP VARCHAR(5);"
                       "ALTER TABLE funEmpresaParceira ADD COLUMN cdConta VARCHAR(50);"
                       "ALTER TABLE funEmpresaParceira ADD COLUMN cdDigito VARCHAR(5);"
                       "CREATE INDEX ixFunEmpresaParceira_CNPJ ON funEmpresaParceira (cdCNPJ)"),
    });

    using exq::db::ProcedureRegistry;
    // Calls find these procedures by name, so the names must stay exactly as they are, including
    // the two that end in 2.
    ProcedureRegistry::add({QStringLiteral("SPDfunSubComponente"), spdSubComponente});
    ProcedureRegistry::add({QStringLiteral("SPIfunDescontoComponente2"), spiDescontoComponente});
    ProcedureRegistry::add({QStringLiteral("SPDfunDescontoComponente"), spdDescontoComponente});
    ProcedureRegistry::add({QStringLiteral("SPIfunSegundoComponente2"), spiSegundoComponente});
    ProcedureRegistry::add({QStringLiteral("SPDfunSegundoComponente"), spdSegundoComponente});
    ProcedureRegistry::add({QStringLiteral("SPIfunComponenteDescontoParceiro"), spiDescontoParceiro});
    ProcedureRegistry::add({QStringLiteral("SPDfunComponenteDescontoParceiro"), spdDescontoParceiro});
    // Unlike the other procedures here, this one may write many rows in a single call, one for
    // each discount of the primary component.
    ProcedureRegistry::add({QStringLiteral("SPIfunDescontoComponente_Importa"), spiDescontoComponenteImporta, true});
    return true;
}();

} // namespace
