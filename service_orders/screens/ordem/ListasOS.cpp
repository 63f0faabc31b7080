/*
 * Fills the reference-list combos of the order screen from fixed queries and places each on a key
 * without telling the combo's listeners. The Monta functions pair a statement with its key and
 * text columns and hand them to PreencheLista, which fills the combo and leaves the optional first
 * entry and the choice to EscolheNaLista. Kinships can also be copied from a combo already filled.
 * The statements stand as functions of their own so that a screen can name several before the
 * fillers ask for them.
 */
#include "service_orders/screens/ordem/ListasOS.h"

#include "core/services/ListServices.h"

namespace exq::service_orders {

namespace {

// The entry of a list that may be left without a choice.
const PrimeiroItem kNenhum{QString(), 0};

// The first entry, when the list has one, and the choice of `chave`, in a list just filled.
void EscolheNaLista(exq::QueryCombo* combo, int chave, const std::optional<PrimeiroItem>& primeiro)
{
    if (primeiro) {
        // Inserting into an empty combo makes the new item current, so without the block the
        // listeners would hear of a choice nobody made.
        const bool bloqueado = combo->blockSignals(true);
        combo->insertItem(0, primeiro->texto);
        combo->setItemData(0, primeiro->chave, exq::KeyRole);
        combo->blockSignals(bloqueado);
    }
    const bool bloqueado = combo->blockSignals(true);
    // With a first entry, key 0 lands on index 0; without one it gives -1. A key of 7 that the
    // list does not hold makes setChave fail and also ends at -1.
    if (chave < 1)
        combo->setCurrentIndex(primeiro && combo->count() > 0 ? 0 : -1);
    else if (!combo->setChave(chave))
        combo->setCurrentIndex(-1);
    combo->blockSignals(bloqueado);
}

} // namespace

void PreencheLista(exq::QueryCombo* combo, const QString& sql, const QString& campoChave, const QString& campoTexto,
                   int chave, const std::optional<PrimeiroItem>& primeiro, const exq::db::SqlParams& params)
{
    combo->semEntradaNula();
    combo->Preenche(sql, params, campoChave, campoTexto);
    EscolheNaLista(combo, chave, primeiro);
}

exq::db::Connection::Statement ListaDeReligioes()
{
    return {QStringLiteral("SELECT idReligiao, nmReligiao FROM TbgReligiao ORDER BY nmReligiao"), {}};
}

exq::db::Connection::Statement ListaDeProfissoes()
{
    return {QStringLiteral("SELECT idProfissao, nmProfissao FROM TbgProfissao ORDER BY nmProfissao"), {}};
}

exq::db::Connection::Statement ListaDeEstadosCivis()
{
    return {QStringLiteral("SELECT idEstadoCivil, dsEstadoCivil FROM TbgEstadoCivil ORDER BY dsEstadoCivil"), {}};
}

exq::db::Connection::Statement ListaDeParentescos()
{
    return {QStringLiteral("SELECT idParentesco, dsParentesco FROM TbgParentesco ORDER BY dsParentesco"), {}};
}

void MontaReligioes(exq::QueryCombo* combo, int idReligiao)
{
    // Just the statement's text is passed on: its parameter list is empty, which is what
    // PreencheLista assumes by default.
    PreencheLista(combo, ListaDeReligioes().sql, QStringLiteral("idReligiao"), QStringLiteral("nmReligiao"), idReligiao,
                  kNenhum);
}

void MontaProfissoes(exq::QueryCombo* combo, int idProfissao)
{
    PreencheLista(combo, ListaDeProfissoes().sql, QStringLiteral("idProfissao"), QStringLiteral("nmProfissao"),
                  idProfissao, kNenhum);
}

void MontaEstadosCivis(exq::QueryCombo* combo, int idEstadoCivil)
{
    PreencheLista(combo, ListaDeEstadosCivis().sql, QStringLiteral("idEstadoCivil"), QStringLiteral("dsEstadoCivil"),
                  idEstadoCivil, kNenhum);
}

void MontaParentescos(exq::QueryCombo* combo, int idParentesco, bool opcional, const exq::QueryCombo* lida)
{
    const std::optional<PrimeiroItem> primeiro = opcional ? std::optional<PrimeiroItem>(kNenhum) : std::nullopt;
    if (lida) {
        const bool bloqueado = combo->blockSignals(true);
        combo->semEntradaNula();
        combo->clear();
        // Text and key are what the choice needs. An empty entry in `lida` would be copied too,
        // and then doubled by the one EscolheNaLista inserts.
        for (int i = 0; i < lida->count(); ++i)
            combo->addItem(lida->itemText(i), lida->itemData(i, exq::KeyRole));
        combo->blockSignals(bloqueado);
        EscolheNaLista(combo, idParentesco, primeiro);
    } else {
        PreencheLista(combo, ListaDeParentescos().sql, QStringLiteral("idParentesco"), QStringLiteral("dsParentesco"),
                      idParentesco, primeiro);
    }
    // EscolheNaLista leaves -1 for key 0 without a first entry; here that becomes index 0. A
    // positive key missing from the list stays at -1.
    if (!opcional && idParentesco < 1 && combo->count() > 0) {
        const bool bloqueado = combo->blockSignals(true);
        combo->setCurrentIndex(0);
        combo->blockSignals(bloqueado);
    }
}

} // namespace exq::service_orders
