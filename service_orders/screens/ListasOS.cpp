/*
 * Fills keyed combos from queries and selects an item by key. The four Monta functions differ only
 * in their query and column names and pass through one shared routine.
 */
#include "service_orders/screens/ListasOS.h"

#include "core/services/ListServices.h"

namespace exq::service_orders {

void PreencheLista(exq::QueryCombo* combo, const QString& sql, const QString& campoChave, const QString& campoTexto,
                   int chave, const std::optional<PrimeiroItem>& primeiro, const exq::db::SqlParams& params)
{
    // The null entry is switched off before filling, so the only extra item is the one the caller
    // asks for.
    combo->semEntradaNula();
    combo->Preenche(sql, params, campoChave, campoTexto);
    if (primeiro) {
        // The extra item goes in after the query's rows and takes index 0. Signals are held back
        // so listeners don't react to a half-built list, and the previous blocking state is
        // restored, which keeps a caller's own block in force.
        const bool bloqueado = combo->blockSignals(true);
        combo->insertItem(0, primeiro->texto);
        combo->setItemData(0, primeiro->chave, exq::KeyRole);
        combo->blockSignals(bloqueado);
    }
    const bool bloqueado = combo->blockSignals(true);
    // With a first item, key 0 selects that item; without one it selects the first row, or nothing
    // in an empty list. A key of 5 that the list lacks clears the selection instead of leaving
    // another row chosen.
    if (chave < 1)
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
    else if (!combo->setChave(chave))
        combo->setCurrentIndex(-1);
    combo->blockSignals(bloqueado);
}

void MontaReligioes(exq::QueryCombo* combo, int idReligiao)
{
    PreencheLista(combo, QStringLiteral("SELECT idReligiao, nmReligiao FROM TbgReligiao ORDER BY nmReligiao"),
                  QStringLiteral("idReligiao"), QStringLiteral("nmReligiao"), idReligiao);
}

void MontaProfissoes(exq::QueryCombo* combo, int idProfissao)
{
    PreencheLista(combo, QStringLiteral("SELECT idProfissao, nmProfissao FROM TbgProfissao ORDER BY nmProfissao"),
                  QStringLiteral("idProfissao"), QStringLiteral("nmProfissao"), idProfissao);
}

void MontaEstadosCivis(exq::QueryCombo* combo, int idEstadoCivil)
{
    PreencheLista(combo,
                  QStringLiteral("SELECT idEstadoCivil, dsEstadoCivil FROM TbgEstadoCivil ORDER BY dsEstadoCivil"),
                  QStringLiteral("idEstadoCivil"), QStringLiteral("dsEstadoCivil"), idEstadoCivil);
}

void MontaParentescos(exq::QueryCombo* combo, int idParentesco)
{
    PreencheLista(combo, QStringLiteral("SELECT idParentesco, dsParentesco FROM TbgParentesco ORDER BY dsParentesco"),
                  QStringLiteral("idParentesco"), QStringLiteral("dsParentesco"), idParentesco);
}

} // namespace exq::service_orders
